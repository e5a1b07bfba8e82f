// Layer changes with the layer data sets of core/datasets installed.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/datasets/datasethooks.h"
#include "core/datasets/layerdatasets.h"
#include "core/edits/layeredits.h"
#include "core/edits/layerhooks.h"
#include "core/store/testsupport/mapconsistency.h"
#include "core/store/tests/store_fixture.h"

namespace {

using kavro::db::OpenMode;
using kavro::db::Table;
using kavro::db::Value;
using store_test::PointRow;

// Stands in for the window that shows a data set. Free only adds one to an int owned by the test
// and destroys nothing, so a Frame can live on the stack and the count can be read after the call.
class Frame final : public kavro::datasets::DataSetFrameView {
public:
    Frame(const Ttabele* table, std::int32_t nr, int& freed) : table_(table), nr_(nr), freed_(freed) {}
    const Ttabele* Table() const override { return table_; }
    std::int32_t LayerNumber() const override { return nr_; }
    void Free() override { ++freed_; }

private:
    const Ttabele* table_;
    std::int32_t nr_;
    int& freed_;
};

class LayerDataSetsTest : public store_test::StoreFixture {
protected:
    // The hooks in force are shared by the whole process, so they are copied before the install
    // replaces them, and TearDown puts the copy back.
    void SetUp() override {
        StoreFixture::SetUp();
        saved_ = kavro::layers::DataSetHooksInForce();
        kavro::datasets::InstallDataSetHooks();
        makeTableWithMap();
        for (auto [x, y] : std::vector<std::pair<double, double>>{{0, 0}, {0, 10}, {10, 10}, {10, 0}, {20, 0}})
            coords_.push_back({x, y});
        std::vector<PointRow> points;
        // Ids run from 1, so index 4 is point 5 at (20, 0). It alone carries code 1; the others
        // have -1, and every point starts on layer 1.
        for (std::size_t i = 0; i < coords_.size(); ++i)
            points.push_back(PointRow{std::to_string(i + 1), coords_[i].first, coords_[i].second, i == 4 ? 1 : -1, 0, 1});
        addPoints(pointFile(), points);  // code 1 (BUD) on the last point
        table_ = std::make_unique<ScopedTable>(list(), "T1");
    }
    // The order matters. A test's Frame objects are already gone here, so the global pointer is
    // cleared first. The table then closes while the installed hooks still stand, and only
    // afterwards do the saved ones return.
    void TearDown() override {
        DataSetFrame = nullptr;
        table_.reset();
        kavro::layers::DataSetHooksInForce() = saved_;
        StoreFixture::TearDown();
    }
    Ttabele& t() { return **table_; }

    // Point ids count from 1 while coords_ counts from 0, so id 5 reads coords_[4]. The corners go
    // through the table's own vertex buffer, and the result is the new object's Id_o.
    std::int32_t store(char typ, std::int32_t layer, const std::vector<std::int32_t>& ids) {
        t().VertexCount = static_cast<int>(ids.size());
        for (std::size_t i = 0; i < ids.size(); ++i) {
            const auto& c = coords_[static_cast<std::size_t>(ids[i] - 1)];
            t().Vertices[i] = {ids[i], c.first, c.second, 0};
        }
        double area = 0;
        return t().StoreObject(-1, layer, 0, typ, true, area);
    }

    std::vector<std::string> rows(const std::string& sql) {
        kavro::db::Query q(project());
        q.exec(sql);
        std::vector<std::string> out;
        while (q.next()) {
            std::string line;
            for (int c = 0; c < q.columnCount(); ++c) line += (c ? " " : "") + q.asString(c);
            out.push_back(line);
        }
        return out;
    }

    std::vector<std::pair<double, double>> coords_;
    std::unique_ptr<ScopedTable> table_;

private:
    kavro::layers::DataSetHooks saved_;
};

TEST_F(LayerDataSetsTest, ParcelLayerGetsAParcelSetThatFollowsTheConversion) {
    std::int32_t nr = 0;
    ASSERT_TRUE(AddLayer(t(), "Działki", 0, 257, nr));
    const std::int32_t polygon = store('z', nr, {1, 2, 3, 4});
    store('o', nr, {4, 5});
    ASSERT_TRUE(MakeParcelLayer(t(), "Działki"));

    // Zbior 1 with Typ_z 0 marks a set for objects rather than points, and the two names are the
    // columns chosen for number and area.
    EXPECT_EQ(rows("SELECT Zbior, Typ_z, N_n, N_p, Typ_w FROM \"T1.map/opis.db\" WHERE Nr = " + std::to_string(nr)),
              (std::vector<std::string>{"1 0 Numer_dzialki Powierzchnia d"}));
    // The polygon kept its Id_o as a parcel and its row; the line became a
    // free boundary and lost its row.
    const std::string set = "\"T1.map/" + std::to_string(nr) + ".db\"";
    EXPECT_EQ(rows("SELECT Id_o FROM " + set), (std::vector<std::string>{std::to_string(polygon)}));
    EXPECT_EQ(rows("SELECT Typ FROM \"T1.map/o.db\""), (std::vector<std::string>{"d"}));
    EXPECT_TRUE(kavro::store::testing::MapConsistencyFaults(t()).empty());
}

TEST_F(LayerDataSetsTest, CodeOnALayerWithAPointSetTopsItUpAndDeletingTheLayerFreesItsFrame) {
    std::int32_t nr = 0;
    ASSERT_TRUE(AddLayer(t(), "Budynki", 0, 257, nr));
    ASSERT_TRUE(CreateLayerDataSet(t(), nr, kavro::datasets::PointSet));
    const std::string set = "\"T1.map/" + std::to_string(nr) + ".db\"";
    EXPECT_TRUE(rows("SELECT Id_o FROM " + set).empty());

    // Only point 5 has code 1, so the assignment moves that one point and adds one row: its id in
    // Id_o and its number in Numer.
    ASSERT_TRUE(AssignCodeToLayer(t(), 1, "Budynki"));
    EXPECT_EQ(rows("SELECT Id_o, Numer FROM " + set), (std::vector<std::string>{"5 5"}));

    ASSERT_TRUE(UnassignCode(t(), 1));
    EXPECT_TRUE(rows("SELECT Id_o FROM " + set).empty());

    int freed = 0;
    // Same table but layer 1, so the layer number alone must keep this frame from being freed.
    Frame other(&t(), 1, freed);
    DataSetFrame = &other;
    ASSERT_TRUE(DeleteLayer(t(), "Budynki"));
    EXPECT_EQ(freed, 0);  // it shows another layer
    // The layer was just deleted, so it is made again, and nr is filled in before the second frame
    // copies it.
    ASSERT_TRUE(AddLayer(t(), "Budynki", 0, 257, nr));
    Frame shown(&t(), nr, freed);
    DataSetFrame = &shown;
    ASSERT_TRUE(DeleteLayer(t(), "Budynki"));
    EXPECT_EQ(freed, 1);
    // The global pointer is cleared along with the free, so nothing later reaches the frame
    // through it.
    EXPECT_EQ(DataSetFrame, nullptr);
}

}  // namespace
