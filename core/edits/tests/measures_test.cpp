// Areas and lengths written into a layer's object data set.
#include "core/edits/measures.h"

#include <gtest/gtest.h>

#include "edits_fixture.h"

namespace edits_test {
namespace {

using namespace kavro::edits;

// Checks the two functions that fill a data set field with the areas or lengths of a layer's
// objects. Each test stores geometry, adds data set rows keyed by object id, runs the calculation
// and reads the field back; the rows must exist first, because the calculation fills rows and does
// not add them. The layers differ in their data set: one of objects, none, one of points, and one
// on a parcel layer. Objects that the rules leave out are expected to keep a null, not a zero.
class Measures : public EditsFixture {
protected:
    void SetUp() override {
        EditsFixture::SetUp();
        addLayer(2, "budynki", "", true, false);
        addLayer(3, "bez zbioru", "", false, false);
        addLayer(4, "punkty", "", true, true);
        addLayer(5, "dzialki", "d", true, false);
        addDataSet(2, {{"pole", kavro::db::FieldType::Float}, {"dl", kavro::db::FieldType::Float}});
        addDataSet(4, {{"pole", kavro::db::FieldType::Float}});
        addDataSet(5, {{"pole", kavro::db::FieldType::Float}});
    }
    double value(std::int32_t layer, std::int32_t idO, const char* field) {
        return fieldOf(dataSetFile(layer), idO, field).asFloat();
    }
    // Tells a field that was never written from a computed zero.
    bool isBlank(std::int32_t layer, std::int32_t idO, const char* field) {
        return fieldOf(dataSetFile(layer), idO, field).isNull();
    }
};

TEST_F(Measures, AreaResultsTellWhatIsMissing) {
    struct Case {
        std::int32_t layer;
        const char* field;
        AreaResult result;
    };
    // A layer that does not exist (99) gets the same answer as a field that does not exist; there
    // is no result of its own for it.
    for (const Case& c : {Case{99, "pole", AreaResult::NoSuchField}, Case{3, "pole", AreaResult::NoDataSet},
                          Case{4, "pole", AreaResult::PointDataSet}, Case{2, "nie_ma", AreaResult::NoSuchField},
                          Case{2, "pole", AreaResult::Done}})
        EXPECT_EQ(ComputeAreasToField(t(), c.field, c.layer), c.result) << c.layer << " " << c.field;
}

TEST_F(Measures, AreasOfPolygonsAndRingsWithADataSetRow) {
    const std::int32_t square = store('z', {at(1), at(2), at(5), at(4)}, 2);
    const std::int32_t triangle = store('z', {free(0, 0), free(3, 0), free(3, 4)}, 2);
    const std::int32_t noRow = store('z', {at(4), at(5), at(8), at(7)}, 2);
    const std::int32_t polyline = store('o', {at(1), at(2), at(5)}, 2);
    // Lies on layer 5 but gets its row in the data set of layer 2, and is still measured.
    const std::int32_t parcel = ring('d', {2, 3, 6, 5}, 5);
    for (std::int32_t idO : {square, triangle, polyline, parcel}) insert(dataSetFile(2), {{"id_o", Value(idO)}});

    ASSERT_EQ(ComputeAreasToField(t(), "pole", 2), AreaResult::Done);

    EXPECT_DOUBLE_EQ(value(2, square, "pole"), 100);
    // A right triangle with legs 3 and 4: 3 * 4 / 2 = 6.
    EXPECT_DOUBLE_EQ(value(2, triangle, "pole"), 6);
    EXPECT_DOUBLE_EQ(value(2, parcel, "pole"), 100);  // every o row with a row in the set counts
    // An open line has no area, so its field stays null.
    EXPECT_TRUE(isBlank(2, polyline, "pole"));
    EXPECT_FALSE(hasRow(dataSetFile(2), noRow));
}

TEST_F(Measures, AReadOnlyPointTableStillTakesAreasIntoTheDataSet) {
    const std::int32_t square = store('z', {at(1), at(2), at(5), at(4)}, 2);
    const std::int32_t parcel = ring('d', {2, 3, 6, 5}, 2);
    insert(dataSetFile(2), {{"id_o", Value(square)}});
    insert(dataSetFile(2), {{"id_o", Value(parcel)}});
    Table readOnly = Table::open(pointFile(), OpenMode::ReadOnly);
    std::swap(t().Points, readOnly);
    // Both results are kept in variables and checked after the swap back, so the fixture has its
    // own point table again whatever the outcome.
    const AreaResult r = ComputeAreasToField(t(), "pole", 2);
    const bool lengths = ComputeLengthsToField(t(), "dl", 2);
    std::swap(t().Points, readOnly);
    EXPECT_EQ(r, AreaResult::Done);
    EXPECT_TRUE(lengths);
    EXPECT_DOUBLE_EQ(value(2, square, "pole"), 100);
    EXPECT_DOUBLE_EQ(value(2, parcel, "pole"), 100);
    EXPECT_DOUBLE_EQ(value(2, parcel, "dl"), 40);
}

TEST_F(Measures, ARingCornerWithoutAPointIsLeftOut) {
    checkConsistency_ = false;  // the point under a corner is deleted on purpose
    const std::int32_t parcel = ring('d', {2, 3, 6, 5}, 5);
    insert(dataSetFile(5), {{"id_o", Value(parcel)}});
    deletePointRow(6);
    ASSERT_EQ(ComputeAreasToField(t(), "pole", 5), AreaResult::Done);
    // The ring 2, 3, 6, 5 is a square of 10 by 10. Without corner 6 the triangle 2, 3, 5 is left,
    // which is half of 100.
    EXPECT_DOUBLE_EQ(value(5, parcel, "pole"), 50);
}

TEST_F(Measures, LengthsCloseRingsAndPolygonsAndRoundToTheCentimetre) {
    const std::int32_t triangle = store('z', {free(0, 0), free(3, 0), free(3, 4)}, 2);
    const std::int32_t open = store('o', {free(0, 0), free(3, 0), free(3, 4)}, 2);
    const std::int32_t diagonal = store('o', {free(0, 0), free(1, 1)}, 2);
    const std::int32_t parcel = ring('d', {1, 2, 5, 4}, 2);
    const std::int32_t selected = store('o', {free(0, 0), free(5, 0)}, 2);
    const std::int32_t contour = store('h', {free(0, 0), free(5, 0)}, 2);
    // On layer 3 with a row in layer 2's data set. Lengths keep to the objects of the layer
    // itself, unlike areas, where such a row is enough.
    const std::int32_t elsewhere = store('o', {free(0, 0), free(5, 0)}, 3);
    sql("UPDATE \"T1.map/o.db\" SET wyb = 1 WHERE Id_o = ?", {Value(selected)});
    for (std::int32_t idO : {triangle, open, diagonal, parcel, selected, contour, elsewhere})
        insert(dataSetFile(2), {{"id_o", Value(idO)}});

    EXPECT_TRUE(ComputeLengthsToField(t(), "dl", 2));

    // The closing side counts: 3 + 4 + 5 = 12. The same points as an open line give 3 + 4 = 7.
    EXPECT_DOUBLE_EQ(value(2, triangle, "dl"), 12.00);
    EXPECT_DOUBLE_EQ(value(2, open, "dl"), 7.00);
    // The square root of 2 is 1.4142..., stored as 1.41.
    EXPECT_DOUBLE_EQ(value(2, diagonal, "dl"), 1.41);
    EXPECT_DOUBLE_EQ(value(2, parcel, "dl"), 40.00);
    // Three reasons to be left out: marked with wyb, of the contour kind 'h', and on another
    // layer.
    for (std::int32_t idO : {selected, contour, elsewhere}) EXPECT_TRUE(isBlank(2, idO, "dl")) << idO;
}

TEST_F(Measures, LengthsNeedAnObjectDataSetWithTheField) {
    const std::int32_t open = store('o', {free(0, 0), free(3, 0)}, 4);
    insert(dataSetFile(4), {{"id_o", Value(open)}});
    EXPECT_FALSE(ComputeLengthsToField(t(), "pole", 4));  // a point data set
    // A field, a data set or a layer that is not there all give a plain false; only the area
    // function says which one it was.
    EXPECT_FALSE(ComputeLengthsToField(t(), "nie_ma", 2));
    EXPECT_FALSE(ComputeLengthsToField(t(), "pole", 3));
    EXPECT_FALSE(ComputeLengthsToField(t(), "pole", 99));
    EXPECT_TRUE(isBlank(4, open, "pole"));
}

}  // namespace
}  // namespace edits_test
