// Layer statistics: the counts of points, objects and texts of each layer
// and the report made of them.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/edits/layeredits.h"
#include "core/layers/layerstatistics.h"
#include "core/store/tests/store_fixture.h"

namespace {

using kavro::layers::LayerCount;
using store_test::PointRow;

// Builds a fresh table with a map for each test. The helpers write into that map, and the tests
// compare what CountLayerContents finds there.
class LayerStatisticsTest : public store_test::StoreFixture {
protected:
    void SetUp() override {
        StoreFixture::SetUp();
        makeTableWithMap();
    }
    void TearDown() override {
        // The table must go before the base fixture tears down the store it was opened from.
        table_.reset();
        StoreFixture::TearDown();
    }
    Ttabele& t() {
        // Opened on first use, and the same object is returned until TearDown, so the helpers and
        // the counting code work on one table.
        if (!table_) table_ = std::make_unique<ScopedTable>(list(), "T1");
        return **table_;
    }
    std::int32_t layer(const std::string& name) {
        std::int32_t nr = 0;
        EXPECT_TRUE(AddLayer(t(), name, 0, 257, nr));
        return nr;
    }
    // Stores one three-vertex object of the given type. It overwrites the first three entries of
    // the shared Vertices, so nothing may rely on them across calls.
    void object(char typ, std::int32_t layer) {
        t().VertexCount = 3;
        t().Vertices[0] = {-1, 0, 0, 0};
        t().Vertices[1] = {-1, 0, 10, 0};
        t().Vertices[2] = {-1, 10, 10, 0};
        double area = 0;
        t().StoreObject(-1, layer, 0, typ, true, area);
    }
    void text(std::int32_t layer) {
        kavro::db::Table n = t().N.openAnother();
        n.append();
        n["Warstwa"].setInteger(layer);
        n["X"].setFloat(1);
        n["Y"].setFloat(2);
        n.post();
    }
    std::unique_ptr<ScopedTable> table_;
};

TEST_F(LayerStatisticsTest, AMapWithoutLayersReportsOnlyTheRoot) {
    {
        kavro::db::Table opis = t().Opis.openAnother();
        while (!opis.isEmpty()) {
            // Each pass goes back to the first row and deletes it, so the loop ends once the table
            // is empty.
            opis.first();
            opis.deleteRow();
        }
    }
    // Layer 1 has no row any more, so this object must not bring an entry into the counts.
    object('z', 1);
    const std::vector<LayerCount> counts = kavro::layers::CountLayerContents(t());
    EXPECT_TRUE(counts.empty());
    EXPECT_EQ(kavro::layers::LayerStatisticsLines(counts), std::vector<std::string>{"Warstwy"});
}

TEST_F(LayerStatisticsTest, EachLayerCountsItsPointsHelpersTooItsObjectsOfAnyTypeAndItsTexts) {
    // The new map may already hold layers, so the check below covers just the three added here.
    const std::vector<LayerCount> before = kavro::layers::CountLayerContents(t());
    const std::int32_t a = layer("budynki"), b = layer("puste"), c = layer("drogi");
    // Layer a gets points 1 and 2, which differ in their fifth value yet both count; c gets point
    // 3, and point 4 lies on no known layer.
    addPoints(pointFile(), {PointRow{"1", 0, 0, -1, 0, a}, PointRow{"2", 1, 0, -1, 1, a}, PointRow{"3", 2, 0, -1, 0, c},
                            PointRow{"4", 3, 0, -1, 0, 999}});
    object('z', a);
    object('o', a);
    object('d', c);
    object('z', 999);  // on no layer of the layer table
    text(c);
    text(c);
    text(a);
    const std::vector<LayerCount> counts = kavro::layers::CountLayerContents(t());
    ASSERT_EQ(counts.size(), before.size() + 3);
    // Stepping back three entries is valid because the ASSERT above has ended the test if fewer
    // exist.
    const std::vector<LayerCount> added(counts.end() - 3, counts.end());
    EXPECT_EQ(added, (std::vector<LayerCount>{{a, "budynki", 2, 2, 1}, {b, "puste", 0, 0, 0}, {c, "drogi", 1, 1, 2}}));
    const std::vector<std::string> lines = kavro::layers::LayerStatisticsLines(added);
    EXPECT_EQ(lines, (std::vector<std::string>{"Warstwy", "budynki", "Punktów : 2", "Obiektów : 2", "Napisów : 1",
                                               "puste", "Punktów : 0", "Obiektów : 0", "Napisów : 0", "drogi",
                                               "Punktów : 1", "Obiektów : 1", "Napisów : 2"}));
}

TEST_F(LayerStatisticsTest, ALayerNameIsDataNotSql) {
    const std::int32_t a = layer("\"; DROP TABLE o; --'");
    object('z', a);
    const std::vector<LayerCount> counts = kavro::layers::CountLayerContents(t());
    ASSERT_FALSE(counts.empty());
    EXPECT_EQ(counts.back().Name, "\"; DROP TABLE o; --'");
    // The count of 1 also shows that the object table is still there and readable.
    EXPECT_EQ(counts.back().Objects, 1);
}

TEST_F(LayerStatisticsTest, TheReportIsWrittenInCodePage1250) {
    const std::string path = root_ + "/wyniki.tmp";
    ASSERT_TRUE(kavro::layers::WriteLayerStatistics({{1, "Łąka", 3, 0, 1}}, path));
    // In code page 1250 the letters Ł, ą and ó are the single bytes a3, b9 and f3. Every line ends
    // in CR LF, the last one too.
    EXPECT_EQ(store_test::readFile(path),
              "Warstwy\r\n\xa3\xb9ka\r\nPunkt\xf3w : 3\r\nObiekt\xf3w : 0\r\nNapis\xf3w : 1\r\n");
    EXPECT_FALSE(kavro::layers::WriteLayerStatistics({}, root_ + "/no/such/folder/wyniki.tmp"));
}

}  // namespace
