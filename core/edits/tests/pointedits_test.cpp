// Point and object edits: detaching, deleting, moving and recoding points
// keep the map's objects, segments, helper points and data sets in step.
#include "core/edits/pointedits.h"

#include <gtest/gtest.h>

#include <utility>

#include "core/codes/samplecodes.h"
#include "core/store/objectgeometry.h"
#include "edits_fixture.h"

namespace edits_test {
namespace {

using namespace kavro::edits;

class PointEdits : public EditsFixture {};

// ---------------------------------------------------------------- DetachPoint

TEST_F(PointEdits, DetachingAPolygonVertexDeletesThePolygonAndTheHelpersOnlyItUsed) {
    // Helpers a (only the polygon), b (the polygon and a polyline), c (Kod
    // -2, before the polygon's last row), d (Kod -2, on its last row).
    addPoints(pointFile(), {{"@a", 5, 0, -1, HelperPointMark}, {"@b", 5, 5, -1, HelperPointMark},
                            {"@c", 7, 7, -2, HelperPointMark},
                            {"@d", 8, 1, -2, HelperPointMark}});
    const std::int32_t h10 = idOf("@a"), h11 = idOf("@b"), h12 = idOf("@c"), h13 = idOf("@d");
    const std::int32_t polygon =
        store('z', {at(1), {h10, 5, 0, 0}, {h12, 7, 7, 0}, {h11, 5, 5, 0}, at(4), {h13, 8, 1, 0}});
    const std::int32_t polyline = store('o', {{h11, 5, 5, 0}, at(9)});

    DetachPoint(t(), 1, 1, false);
    deletePointRow(1);

    EXPECT_FALSE(hasObject(polygon));
    EXPECT_TRUE(hasObject(polyline));
    EXPECT_FALSE(hasPoint(h10));
    EXPECT_TRUE(hasPoint(h11));
    EXPECT_TRUE(hasPoint(h12));
    EXPECT_FALSE(hasPoint(h13));  // Kod -2 spares only helpers before the chain's end
    EXPECT_TRUE(hasPoint(4));  // surveyed points never go with their objects
    EXPECT_EQ(count(mapFile("l")), 2);
}

TEST_F(PointEdits, DetachingTheCornerOfTwoParcelsKeepsWhatTheyShareWithAThird) {
    const std::int32_t a = ring('d', {1, 2, 5, 4});
    const std::int32_t b = ring('d', {2, 3, 6, 5});
    const std::int32_t c = ring('d', {4, 5, 8, 7});

    DetachPoint(t(), 2, 1, false);
    deletePointRow(2);

    EXPECT_FALSE(hasObject(a));
    EXPECT_FALSE(hasObject(b));
    EXPECT_TRUE(hasObject(c));
    EXPECT_EQ(segmentKind(4, 5), "d");
    EXPECT_EQ(segmentKind(5, 8), "d");
    EXPECT_EQ(segmentKind(1, 2), "");
    EXPECT_EQ(segmentKind(2, 5), "");
    EXPECT_EQ(segmentKind(5, 6), "");
    EXPECT_EQ(count(mapFile("cz")), 4);
    EXPECT_EQ(count(mapFile("dp")), 4);
}

TEST_F(PointEdits, AStrayLinkRowDeletesNoRing) {
    const std::int32_t a = ring('d', {1, 2, 5, 4});
    const std::int32_t bystander = ring('d', {5, 6, 9, 8});
    // A link row after the bystander's chain naming a segment that ends at 4.
    sql("INSERT INTO \"T1.map/dp.db\" (Next, Id_cz) SELECT 0, Id FROM \"T1.map/cz.db\" "
        "WHERE Id_p1 = 1 AND Id_p2 = 4");
    const std::int64_t stray = sql("SELECT max(Id) FROM \"T1.map/dp.db\"");

    DetachPoint(t(), 4, 1, false);

    EXPECT_FALSE(hasObject(a));
    EXPECT_TRUE(hasObject(bystander));
    EXPECT_EQ(count(mapFile("dp")), 5);  // the bystander's four and the stray row
    sql("DELETE FROM \"T1.map/dp.db\" WHERE Id = ?", {Value(stray)});
}

TEST_F(PointEdits, DetachingDeletesTheOwnerOfEveryChainLetterAndEndsOnRowsNobodyOwns) {
    std::vector<std::int32_t> owners;
    owners.push_back(store('a', {at(1), at(5), at(3)}));
    owners.push_back(store('w', {at(7), at(1), at(8), at(9)}));
    for (char typ : {'o', 'h', 'b', 'S', 's'}) owners.push_back(store(typ, {at(4), at(1)}));
    const std::int32_t bystander = store('z', {at(4), at(5), at(8), at(7)});
    // A stray vertex row on point 1 after the bystander's chain, and an o row
    // of an unknown letter whose Id is a row on point 1: neither may delete
    // the bystander or keep the loop going.
    const std::int64_t stray = sql("INSERT INTO \"T1.map/l.db\" (Id_p, x, y, Next) VALUES (1, 0, 0, 0)");
    ASSERT_EQ(stray, 1);
    const std::int64_t strayId = sql("SELECT max(Id) FROM \"T1.map/l.db\"");
    sql("INSERT INTO \"T1.map/o.db\" (Typ, Warstwa, Id) VALUES ('Q', 1, ?)", {Value(strayId)});

    DetachPoint(t(), 1, 1, false);

    for (std::int32_t idO : owners) EXPECT_FALSE(hasObject(idO)) << idO;
    EXPECT_TRUE(hasObject(bystander));
    EXPECT_EQ(fieldOf(mapFile("l"), strayId, "Id_p").asInteger(), -1);
    EXPECT_EQ(sql("SELECT count(*) FROM \"T1.map/l.db\" WHERE Id_p = 1"), 0);
    EXPECT_EQ(sql("SELECT count(*) FROM \"T1.map/l.db\""), 5);  // the bystander's 4 and the stray row
    sql("DELETE FROM \"T1.map/l.db\" WHERE Id = ?", {Value(strayId)});
    sql("DELETE FROM \"T1.map/o.db\" WHERE Typ = 'Q'");
}

TEST_F(PointEdits, DetachingACircleCentreDeletesTheCircle) {
    const std::int32_t circle = store('e', {free(50, 50), free(3, 0)});
    const std::int32_t other = store('e', {free(60, 60), free(3, 0)});
    const std::int32_t centre = objectId(circle);
    DetachPoint(t(), centre, 1, false);
    EXPECT_FALSE(hasObject(circle));
    EXPECT_FALSE(hasPoint(centre));
    EXPECT_TRUE(hasObject(other));
    EXPECT_TRUE(hasPoint(objectId(other)));
}

TEST_F(PointEdits, DetachingWithTheDataSetRemovesThePointsRow) {
    addLayer(2, "punkty", "", true, true);
    addDataSet(2, {{"numer", kavro::db::FieldType::Text, 20}});
    insert(dataSetFile(2), {{"id_o", Value(3)}, {"numer", Value("3")}});
    insert(dataSetFile(2), {{"id_o", Value(4)}, {"numer", Value("4")}});
    DetachPoint(t(), 3, 2, false);
    EXPECT_TRUE(hasRow(dataSetFile(2), 3));
    DetachPoint(t(), 3, 2, true);
    EXPECT_FALSE(hasRow(dataSetFile(2), 3));
    EXPECT_TRUE(hasRow(dataSetFile(2), 4));
}

// A point deleted on the map loses its data-set row either way; kept
// without its symbol it stays with code -1 and so do the objects on it,
// deleted it takes them along. Another point's row stays.
TEST_F(PointEdits, PointDeletedOnTheMapOrOnlyItsSymbol) {
    addLayer(2, "punkty", "", true, true);
    addDataSet(2, {{"numer", kavro::db::FieldType::Text, 20}});
    for (const bool keep : {true, false}) {
        SCOPED_TRACE(keep ? "symbol only" : "point");
        insert(dataSetFile(2), {{"id_o", Value(3)}, {"numer", Value("3")}});
        insert(dataSetFile(2), {{"id_o", Value(4)}, {"numer", Value("4")}});
        {
            Table p = Table::open(pointFile());
            ASSERT_TRUE(p.findKey({Value(3)}));
            p.edit();
            p["Kod"].setInteger(5);
            p.post();
        }
        const std::int32_t line = store('o', {at(3), at(6)});
        DeletePointFromMap(t(), 3, 2, keep);
        EXPECT_FALSE(hasRow(dataSetFile(2), 3));
        EXPECT_TRUE(hasRow(dataSetFile(2), 4));
        EXPECT_EQ(hasPoint(3), keep);
        EXPECT_EQ(hasObject(line), keep);
        if (keep) {
            EXPECT_EQ(fieldOf(pointFile(), 3, "Kod").asInteger(), -1);
            DeleteObject(t(), line, true, false);
        }
        sql("DELETE FROM \"T1.map/" + std::string("2.db\""));
    }
    // A missing point: nothing happens.
    DeletePointFromMap(t(), 3, 2, false);
    EXPECT_TRUE(hasPoint(4));
}

// ---------------------------------------------------------------- DeleteObject

class SharedSegments : public PointEdits {
protected:
    // Parcels A (1 2 5 4) and B (2 3 6 5), land use U (4 5 8 7): A and B
    // share 2-5 (d), A and U share 4-5 (w).
    void SetUp() override {
        PointEdits::SetUp();
        a_ = ring('d', {1, 2, 5, 4});
        b_ = ring('d', {2, 3, 6, 5});
        u_ = ring('u', {4, 5, 8, 7});
        ASSERT_EQ(segmentKind(2, 5), "d");
        ASSERT_EQ(segmentKind(4, 5), "w");
    }
    std::int32_t a_ = 0, b_ = 0, u_ = 0;
};

TEST_F(SharedSegments, DeletingARingRetypesOrDeletesItsSegments) {
    DeleteObject(t(), a_, true, true);
    EXPECT_FALSE(hasObject(a_));
    EXPECT_EQ(segmentKind(2, 5), "d");  // B still uses it
    EXPECT_EQ(segmentKind(4, 5), "u");  // only the land use now
    EXPECT_EQ(segmentKind(1, 2), "");
    EXPECT_EQ(segmentKind(1, 4), "");

    DeleteObject(t(), b_, true, true);
    EXPECT_EQ(segmentKind(2, 5), "");  // its last user went

    DeleteObject(t(), u_, true, true);
    EXPECT_EQ(count(mapFile("cz")), 0);
    EXPECT_EQ(count(mapFile("dp")), 0);
}

TEST_F(SharedSegments, DeletingLandUseLeavesSharedSegmentsToTheParcels) {
    DeleteObject(t(), u_, true, true);
    EXPECT_EQ(segmentKind(4, 5), "d");
    EXPECT_EQ(segmentKind(5, 8), "");
}

TEST_F(SharedSegments, WithoutRetypingNoSegmentIsTouched) {
    const std::int64_t segments = count(mapFile("cz"));
    DeleteObject(t(), a_, true, true, kavro::edits::SharedSegments::Keep);
    EXPECT_EQ(count(mapFile("cz")), segments);
    EXPECT_EQ(segmentKind(4, 5), "w");
    EXPECT_EQ(segmentKind(1, 2), "d");
}

TEST_F(SharedSegments, KeepingTheRowLeavesAnEmptyPolygon) {
    DeleteObject(t(), b_, false, true);
    ASSERT_TRUE(hasObject(b_));
    EXPECT_EQ(fieldOf(mapFile("o"), b_, "Typ").asString(), "z");
    EXPECT_EQ(objectId(b_), -1);
    EXPECT_EQ(count(mapFile("dp")), 8);  // A's and U's links only
}

TEST_F(PointEdits, DeletingAnObjectTakesItsDataSetRowAndFreesItsTexts) {
    addLayer(2, "budynki", "", true, false);
    addDataSet(2, {{"pole", kavro::db::FieldType::Float}});
    const std::int32_t house = store('z', {at(1), at(2), at(5), at(4)}, 2);
    const std::int32_t other = store('o', {at(7), at(8)}, 2);
    insert(dataSetFile(2), {{"id_o", Value(house)}});
    insert(dataSetFile(2), {{"id_o", Value(other)}});
    const std::int64_t label = insert(mapFile("n"), {{"Warstwa", Value(2)}, {"Napis", Value("B1")},
                                                     {"Id_o", Value(house)}, {"Typ_o", Value("e")}});
    // Side labels name l rows: one of the house, one of the other object.
    const std::int64_t side = insert(mapFile("n"), {{"Warstwa", Value(2)}, {"Napis", Value("10.00")},
                                                    {"Id_o", Value(objectId(house) + 1)}, {"Typ_o", Value("L")}});
    const std::int64_t otherSide = insert(mapFile("n"), {{"Warstwa", Value(2)}, {"Napis", Value("5.00")},
                                                         {"Id_o", Value(objectId(other))}, {"Typ_o", Value("L")}});

    DeleteObject(t(), house, true, true);

    EXPECT_FALSE(hasObject(house));
    EXPECT_FALSE(hasRow(dataSetFile(2), house));
    EXPECT_TRUE(hasRow(dataSetFile(2), other));
    EXPECT_EQ(fieldOf(mapFile("n"), label, "Id_o").asInteger(), 0);
    EXPECT_EQ(fieldOf(mapFile("n"), label, "Napis").asString(), "B1");
    EXPECT_EQ(fieldOf(mapFile("n"), side, "Id_o").asInteger(), 0);
    EXPECT_EQ(fieldOf(mapFile("n"), otherSide, "Id_o").asInteger(), objectId(other));
}

TEST_F(PointEdits, DeletingACircleTakesItsCentreAlong) {
    const std::int32_t circle = store('e', {free(50, 50), free(3, 0)});
    const std::int32_t centre = objectId(circle);
    ASSERT_TRUE(hasPoint(centre));
    DeleteObject(t(), circle, true, false);
    EXPECT_TRUE(hasPoint(centre));  // helpers stay unless asked
    sql("DELETE FROM \"T1.db\" WHERE Id_p = ?", {Value(centre)});

    const std::int32_t second = store('e', {free(50, 50), free(3, 0)});
    const std::int32_t centre2 = objectId(second);
    DeleteObject(t(), second, true, true);
    EXPECT_FALSE(hasObject(second));
    EXPECT_FALSE(hasPoint(centre2));
}

TEST_F(PointEdits, DeletingAMissingObjectChangesNothing) {
    const std::int32_t polygon = ring('z', {1, 2, 5});
    DeleteObject(t(), polygon + 100, true, true);
    EXPECT_TRUE(hasObject(polygon));
    EXPECT_EQ(count(mapFile("l")), 3);
}

// ---------------------------------------------------------------- MovePoint

MapExtent boxOf(std::initializer_list<std::pair<double, double>> points) {
    MapExtent e{1e300, -1e300, 1e300, -1e300};
    for (auto [x, y] : points) {
        e.MinX = std::min(e.MinX, x);
        e.MaxX = std::max(e.MaxX, x);
        e.MinY = std::min(e.MinY, y);
        e.MaxY = std::max(e.MaxY, y);
    }
    return e;
}

void expectExtent(const MapExtent& got, const MapExtent& want, const std::string& what) {
    EXPECT_DOUBLE_EQ(got.MinX, want.MinX) << what;
    EXPECT_DOUBLE_EQ(got.MaxX, want.MaxX) << what;
    EXPECT_DOUBLE_EQ(got.MinY, want.MinY) << what;
    EXPECT_DOUBLE_EQ(got.MaxY, want.MaxY) << what;
}

TEST_F(PointEdits, MovingAPointRefreshesThePolygonWhicheverVertexItIs) {
    const std::int32_t polygon = ring('z', {1, 2, 5, 4});
    const std::pair<std::int32_t, std::pair<double, double>> moves[] = {
        {1, {-3, -4}}, {2, {-1, 25}}, {5, {30, 12}}, {4, {12, -6}}};
    std::map<std::int32_t, std::pair<double, double>> where = {{1, {0, 0}}, {2, {0, 10}}, {5, {10, 10}}, {4, {10, 0}}};
    for (const auto& [id, xy] : moves) {
        setPointXY(id, xy.first, xy.second);
        MovePoint(t(), id, xy.first, xy.second);
        where[id] = xy;
        expectExtent(extentOf(polygon), boxOf({where[1], where[2], where[5], where[4]}),
                     "after moving point " + std::to_string(id));
    }
    EXPECT_EQ(sql("SELECT count(*) FROM \"T1.map/l.db\" WHERE Id_p = 5 AND x = 30 AND y = 12"), 1);
}

TEST_F(PointEdits, MovingAPointRefreshesEveryObjectThatUsesIt) {
    const std::int32_t polyline = store('o', {at(1), at(5), at(9)});
    const std::int32_t segments = store('w', {at(1), at(2), at(5), at(6)});
    const std::int32_t contour = store('h', {at(4), at(5)});
    const std::int32_t arc = store('a', {at(4), at(6), at(5)});
    const std::int32_t parcel = ring('d', {2, 3, 6, 5});
    const std::int32_t elsewhere = ring('z', {7, 8, 9});
    const MapExtent before = extentOf(elsewhere);

    setPointXY(5, 14, 12);
    MovePoint(t(), 5, 14, 12);

    expectExtent(extentOf(polyline), boxOf({{0, 0}, {14, 12}, {20, 20}}), "o");
    expectExtent(extentOf(segments), boxOf({{0, 0}, {0, 10}, {14, 12}, {10, 20}}), "w");
    expectExtent(extentOf(contour), boxOf({{10, 0}, {14, 12}}), "h");
    expectExtent(extentOf(arc), kavro::store::ArcExtents({4, 10, 0, 0}, {6, 10, 20, 0}, {5, 14, 12, 0}), "a");
    expectExtent(extentOf(parcel), boxOf({{0, 10}, {0, 20}, {10, 20}, {14, 12}}), "d");
    expectExtent(extentOf(elsewhere), before, "untouched");
    EXPECT_EQ(sql("SELECT count(*) FROM \"T1.map/cz.db\" WHERE (Id_p1 = 5 AND x1 = 14 AND y1 = 12) OR "
                  "(Id_p2 = 5 AND x2 = 14 AND y2 = 12)"),
              2);
}

TEST_F(PointEdits, MovingACircleCentreKeepsItsRadius) {
    const std::int32_t circle = store('e', {free(50, 50), free(3, 0)});
    const std::int32_t centre = objectId(circle);
    setPointXY(centre, 60, 40);
    MovePoint(t(), centre, 60, 40);
    expectExtent(extentOf(circle), {57, 63, 37, 43}, "e");
}

TEST_F(PointEdits, MovingGivesVerticesWithoutAPointHelperPoints) {
    const std::int32_t polyline = store('o', {at(1), free(3, 7), at(5)});
    const std::int64_t points = count(pointFile());
    setPointXY(1, 1, 1);
    MovePoint(t(), 1, 1, 1);
    ASSERT_EQ(count(pointFile()), points + 1);
    const std::int64_t helper = sql("SELECT Id_p FROM \"T1.map/l.db\" WHERE x = 3 AND y = 7");
    ASSERT_GT(helper, 9);
    EXPECT_EQ(fieldOf(pointFile(), helper, "pomoc").asInteger(), HelperPointMark);
    EXPECT_EQ(fieldOf(pointFile(), helper, "Numer").asString(), "@" + std::to_string(helper));
    EXPECT_EQ(fieldOf(pointFile(), helper, "warstwa").asInteger(), 1);
    EXPECT_EQ(fieldOf(pointFile(), helper, "x").asFloat(), 3);
    EXPECT_EQ(fieldOf(pointFile(), helper, "y").asFloat(), 7);
    expectExtent(extentOf(polyline), boxOf({{1, 1}, {3, 7}, {10, 10}}), "o");
}

TEST_F(PointEdits, AVertexWithoutAPositionGetsNoHelperPoint) {
    const std::int32_t polyline = store('o', {at(1), free(NoValue, NoValue), at(5)});
    const std::int64_t points = count(pointFile());
    setPointXY(5, 12, 12);
    MovePoint(t(), 5, 12, 12);
    EXPECT_EQ(count(pointFile()), points);
    EXPECT_EQ(sql("SELECT count(*) FROM \"T1.map/l.db\" WHERE Id_p = -1"), 1);
    expectExtent(extentOf(polyline), boxOf({{0, 0}, {12, 12}}), "o");
}

TEST_F(PointEdits, AFailedEditLeavesEveryTableAsItWas) {
    // The layer's data set cannot be opened: its file is no table. The
    // object's chain is deleted before the set is needed.
    addLayer(2, "budynki", "", true, false);
    store_test::writeFile(dataSetFile(2), std::string(4096, 'x'));
    const std::int32_t house = store('z', {at(1), at(2), at(5), at(4)}, 2);
    const std::int32_t parcel = ring('d', {2, 3, 6, 5}, 2);
    const std::int64_t rows[] = {count(mapFile("l")), count(mapFile("dp")), count(mapFile("cz"))};
    EXPECT_THROW(DeleteObject(t(), house, true, true), DbError);
    EXPECT_THROW(DetachPoint(t(), 5, 1, false), DbError);
    EXPECT_TRUE(hasObject(house));
    EXPECT_TRUE(hasObject(parcel));
    EXPECT_EQ(count(mapFile("l")), rows[0]);
    EXPECT_EQ(count(mapFile("dp")), rows[1]);
    EXPECT_EQ(count(mapFile("cz")), rows[2]);
    // The table object goes on working after the rollback.
    std::filesystem::remove(dataSetFile(2));
    DeleteObject(t(), house, true, true);
    EXPECT_FALSE(hasObject(house));
    EXPECT_EQ(count(mapFile("l")), 0);
}

TEST_F(PointEdits, APointWithoutAPositionIsDetachedAndKeepsItsRow) {
    const std::int32_t polygon = ring('z', {1, 2, 5});
    const std::int32_t other = ring('z', {5, 6, 9});
    for (const auto& [x, y] : {std::pair{NoValue, 5.0}, std::pair{5.0, NoValue}}) {
        MovePoint(t(), 1, x, y);
        EXPECT_FALSE(hasObject(polygon));
        EXPECT_TRUE(hasObject(other));
        EXPECT_EQ(fieldOf(pointFile(), 1, "x").asFloat(), 0);  // the stored position is left alone
        EXPECT_EQ(fieldOf(pointFile(), 1, "y").asFloat(), 0);
        EXPECT_EQ(sql("SELECT count(*) FROM \"T1.map/l.db\" WHERE x >= 1e20 OR y >= 1e20"), 0);
    }
}

// ---------------------------------------------------------------- SetPointCode

class PointCodes : public PointEdits {
protected:
    void SetUp() override {
        PointEdits::SetUp();
        const std::vector<CodeRecord> codes = SampleK1Codes();
        ASSERT_GE(codes.size(), 3u);
        known_ = codes[0].id_k;  // owik maps it to layer 2
        newCode_ = codes[1].id_k;
        zero_ = codes[2].id_k;   // owik maps it to no layer
        addLayer(2, "drzewa", "", true, true);
        addLayer(3, "slupy", "", true, true, "NR");
        addDataSet(2, {{"numer", kavro::db::FieldType::Text, 20}, {"x", kavro::db::FieldType::Float}});
        addDataSet(3, {{"numer", kavro::db::FieldType::Text, 20},
                       {"NR", kavro::db::FieldType::Text, 20},
                       {"x", kavro::db::FieldType::Float},
                       {"y", kavro::db::FieldType::Float},
                       {"h", kavro::db::FieldType::Float}});
        insert(mapFile("owik"), {{"Kod", Value(known_)}, {"Id_w", Value(2)}});
        insert(mapFile("owik"), {{"Kod", Value(zero_)}, {"Id_w", Value(0)}});
    }
    std::int32_t known_ = 0, newCode_ = 0, zero_ = 0;
};

TEST_F(PointCodes, TheCodesLayerComesFromOwik) {
    const std::int64_t owik = count(mapFile("owik"));
    struct Case {
        std::int32_t code;
        std::int32_t layer;
        std::int64_t owikRows;
    };
    for (const Case& c : {Case{known_, 2, owik}, Case{zero_, 0, owik}, Case{-1, 1, owik}, Case{newCode_, 1, owik + 1}}) {
        EXPECT_EQ(SetPointCode(t(), 4, c.code, true), c.layer) << c.code;
        EXPECT_EQ(count(mapFile("owik")), c.owikRows) << c.code;
        EXPECT_EQ(t().LastPointId, 4);
    }
    EXPECT_EQ(fieldOf(mapFile("owik"), newCode_, "Id_w").asInteger(), 1);
    EXPECT_EQ(fieldOf(pointFile(), 4, "Kod").asInteger(), -1);  // a lookup changes no point
    EXPECT_EQ(fieldOf(pointFile(), 4, "warstwa").asInteger(), 1);
}

TEST_F(PointCodes, ANewCodeMovesThePointBetweenPointDataSets) {
    sql("UPDATE \"T1.db\" SET warstwa = 2, h = 101.5 WHERE Id_p = 6");
    insert(dataSetFile(2), {{"id_o", Value(6)}, {"numer", Value("6")}});
    insert(mapFile("owik"), {{"Kod", Value(newCode_)}, {"Id_w", Value(3)}});

    EXPECT_EQ(SetPointCode(t(), 6, newCode_, false), 3);

    EXPECT_EQ(fieldOf(pointFile(), 6, "Kod").asInteger(), newCode_);
    EXPECT_EQ(fieldOf(pointFile(), 6, "warstwa").asInteger(), 3);
    EXPECT_FALSE(hasRow(dataSetFile(2), 6));
    EXPECT_EQ(fieldOf(dataSetFile(3), 6, "numer").asString(), "6");
    EXPECT_EQ(fieldOf(dataSetFile(3), 6, "NR").asString(), "6");
    EXPECT_EQ(fieldOf(dataSetFile(3), 6, "x").asFloat(), 10);
    EXPECT_EQ(fieldOf(dataSetFile(3), 6, "y").asFloat(), 20);
    EXPECT_EQ(fieldOf(dataSetFile(3), 6, "h").asFloat(), 101.5);

    // Back on layer 2, whose set has no y: the same layer twice moves nothing.
    EXPECT_EQ(SetPointCode(t(), 6, known_, false), 2);
    EXPECT_FALSE(hasRow(dataSetFile(3), 6));
    EXPECT_EQ(fieldOf(dataSetFile(2), 6, "x").asFloat(), 10);
    EXPECT_EQ(SetPointCode(t(), 6, known_, false), 2);
    EXPECT_EQ(count(dataSetFile(2)), 1);
}

TEST_F(PointCodes, AnAbsentHeightIsNotWrittenIntoTheDataSet) {
    insert(mapFile("owik"), {{"Kod", Value(newCode_)}, {"Id_w", Value(3)}});
    EXPECT_EQ(SetPointCode(t(), 7, newCode_, false), 3);
    EXPECT_TRUE(fieldOf(dataSetFile(3), 7, "h").isNull());
    EXPECT_EQ(fieldOf(dataSetFile(3), 7, "x").asFloat(), 20);
}

TEST_F(PointCodes, ACodeThatNobodyKnowsIsRefused) {
    const std::int64_t owik = count(mapFile("owik"));
    try {
        SetPointCode(t(), 4, 987654321, false);
        FAIL() << "no error";
    } catch (const DbError& e) {
        EXPECT_NE(e.message().find("nie występuje w słowniku kodów"), std::string::npos) << e.message();
    }
    EXPECT_EQ(count(mapFile("owik")), owik);
    EXPECT_EQ(fieldOf(pointFile(), 4, "Kod").asInteger(), -1);
}

TEST_F(PointCodes, AFailedDataSetWriteTakesBackTheCodeAndTheNewOwikRow) {
    // Layer 1 keeps a point data set whose file is no table: the point's new
    // code and the owik row of a code owik did not know go back with it.
    ASSERT_TRUE(t().Opis.findKey({Value(1)}));
    t().Opis.edit();
    t().Opis.field("Zbior").setBool(true);
    t().Opis.field("Typ_z").setBool(true);
    t().Opis.post();
    store_test::writeFile(dataSetFile(1), std::string(4096, 'x'));
    sql("UPDATE \"T1.db\" SET warstwa = 2 WHERE Id_p = 5");
    const std::int64_t owik = count(mapFile("owik"));
    EXPECT_THROW(SetPointCode(t(), 5, newCode_, false), DbError);
    EXPECT_EQ(count(mapFile("owik")), owik);
    EXPECT_EQ(fieldOf(pointFile(), 5, "Kod").asInteger(), -1);
    EXPECT_EQ(fieldOf(pointFile(), 5, "warstwa").asInteger(), 2);

    // A known code whose layer's set is broken: the point keeps its code.
    insert(mapFile("owik"), {{"Kod", Value(newCode_)}, {"Id_w", Value(1)}});
    EXPECT_THROW(SetPointCode(t(), 5, newCode_, false), DbError);
    EXPECT_EQ(fieldOf(pointFile(), 5, "Kod").asInteger(), -1);
    EXPECT_EQ(fieldOf(pointFile(), 5, "warstwa").asInteger(), 2);

    std::filesystem::remove(dataSetFile(1));
    EXPECT_EQ(SetPointCode(t(), 5, newCode_, false), 1);
    EXPECT_EQ(fieldOf(pointFile(), 5, "Kod").asInteger(), newCode_);
    EXPECT_EQ(fieldOf(pointFile(), 5, "warstwa").asInteger(), 1);
    EXPECT_FALSE(hasRow(dataSetFile(2), 5));
}

TEST_F(PointCodes, TheTablesOwnCursorsKeepTheirIndexAndRow) {
    insert(mapFile("owik"), {{"Kod", Value(newCode_)}, {"Id_w", Value(3)}});
    t().Points.setIndex("numer");
    ASSERT_TRUE(t().Points.findKey({Value("8")}));
    t().Owik.setIndex("");
    t().Owik.last();
    const std::int64_t owikRow = t().Owik.rowId();
    t().Opis.setIndex("");
    t().Opis.first();
    const std::int64_t opisRow = t().Opis.rowId();

    EXPECT_EQ(SetPointCode(t(), 6, newCode_, false), 3);  // moves between data sets
    EXPECT_EQ(SetPointCode(t(), 6, newCode_, false), 3);  // changes nothing
    EXPECT_EQ(SetPointCode(t(), 2, known_, true), 2);
    EXPECT_EQ(t().Points.indexName(), "numer");
    EXPECT_EQ(t().Points.field("Numer").asString(), "8");
    EXPECT_EQ(t().Owik.indexName(), "");
    EXPECT_EQ(t().Owik.rowId(), owikRow);
    EXPECT_EQ(t().Opis.rowId(), opisRow);
    EXPECT_EQ(fieldOf(pointFile(), 6, "warstwa").asInteger(), 3);
    EXPECT_TRUE(hasRow(dataSetFile(3), 6));

    // A cursor within a range is not lent; the edit reads through its own.
    t().Points.setRange({Value("1")}, {Value("3")});
    EXPECT_EQ(SetPointCode(t(), 7, known_, false), 2);
    EXPECT_TRUE(t().Points.hasRange());
    EXPECT_EQ(fieldOf(pointFile(), 7, "Kod").asInteger(), known_);
    EXPECT_EQ(fieldOf(pointFile(), 7, "warstwa").asInteger(), 2);
    EXPECT_EQ(fieldOf(dataSetFile(2), 7, "x").asFloat(), 20);
}

// ---------------------------------------------------------------- data sets, marks

TEST_F(PointCodes, UpdatingThePointsDataSetRow) {
    insert(dataSetFile(3), {{"id_o", Value(8)}, {"numer", Value("8")}, {"NR", Value("8")}, {"x", Value(20.0)},
                            {"y", Value(10.0)}});
    UpdatePointDataSetRow(t(), 8, 3, "8a", 0, 0, 0, true);
    EXPECT_EQ(fieldOf(dataSetFile(3), 8, "NR").asString(), "8a");
    EXPECT_EQ(fieldOf(dataSetFile(3), 8, "numer").asString(), "8a");
    EXPECT_EQ(fieldOf(dataSetFile(3), 8, "x").asFloat(), 20);

    UpdatePointDataSetRow(t(), 8, 3, "", 21, NoValue, 99, false);
    EXPECT_EQ(fieldOf(dataSetFile(3), 8, "x").asFloat(), 21);
    EXPECT_EQ(fieldOf(dataSetFile(3), 8, "y").asFloat(), 10);  // absent: kept
    EXPECT_EQ(fieldOf(dataSetFile(3), 8, "h").asFloat(), 99);
    EXPECT_EQ(fieldOf(dataSetFile(3), 8, "numer").asString(), "8a");

    UpdatePointDataSetRow(t(), 9, 3, "9a", 0, 0, 0, true);  // no row: nothing
    UpdatePointDataSetRow(t(), 8, 0, "x", 0, 0, 0, true);   // no layer: nothing
    EXPECT_FALSE(hasRow(dataSetFile(3), 9));
    EXPECT_EQ(fieldOf(dataSetFile(3), 8, "numer").asString(), "8a");
}

TEST_F(PointEdits, MarkedHelperPointsAreNotCounted) {
    addPoints(pointFile(), {{"@10", 1, 1, -1, HelperPointMark, 1, true}});
    EXPECT_EQ(CountMarkedPoints(t()), 0);
    sql("UPDATE \"T1.db\" SET Ozn = 1 WHERE Id_p IN (2, 4, 6)");
    sql("UPDATE \"T1.db\" SET pomoc = NULL WHERE Id_p = 6");
    EXPECT_EQ(CountMarkedPoints(t()), 3);
}

// ---------------------------------------------------------------- refusals

TEST_F(PointEdits, AReadOnlyMapIsRefusedBeforeAnythingChanges) {
    const std::int32_t polygon = ring('z', {1, 2, 5});
    const std::int32_t parcel = ring('d', {4, 5, 8, 7});
    Table readOnly = Table::open(mapFile("l"), OpenMode::ReadOnly);
    std::swap(t().L, readOnly);
    const auto expectRefused = [&](auto&& edit, const char* what) {
        try {
            edit();
            ADD_FAILURE() << what << ": no error";
        } catch (const DbError& e) {
            EXPECT_EQ(e.kind(), DbError::Kind::ReadOnly) << what;
            EXPECT_NE(e.message().find("tylko do odczytu"), std::string::npos) << e.message();
        }
    };
    expectRefused([&] { DetachPoint(t(), 5, 1, false); }, "DetachPoint");
    expectRefused([&] { DeleteObject(t(), parcel, true, true); }, "DeleteObject");
    expectRefused([&] { MovePoint(t(), 5, 1, 1); }, "MovePoint");
    std::swap(t().L, readOnly);
    EXPECT_TRUE(hasObject(polygon));
    EXPECT_TRUE(hasObject(parcel));
    EXPECT_EQ(count(mapFile("dp")), 4);
    EXPECT_EQ(sql("SELECT count(*) FROM \"T1.map/l.db\" WHERE x = 1"), 0);
}

TEST_F(PointEdits, ATableWithoutAMapIsLeftAlone) {
    checkConsistency_ = false;
    ASSERT_TRUE(CreatePointTable(project(), "T2"));
    addPoints(pointFile("T2"), {{"1", 0, 0, -1, 0, 1, true}});
    std::shared_ptr<Ttabele> plain = list().AcquireTable("T2");
    ASSERT_TRUE(plain);
    ASSERT_FALSE(plain->HasMapTables());
    EXPECT_EQ(SetPointCode(*plain, 1, -1, false), -1);
    MovePoint(*plain, 1, 5, 5);
    DetachPoint(*plain, 1, 1, true);
    DeleteObject(*plain, 1, true, true);
    EXPECT_EQ(CountMarkedPoints(*plain), 1);
    EXPECT_EQ(fieldOf(pointFile("T2"), 1, "x").asFloat(), 0);
}

}  // namespace
}  // namespace edits_test
