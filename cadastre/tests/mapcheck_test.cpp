// The map consistency check on maps whose points, segments, chains and
// texts drifted apart (made with low-level writes): repaired to a consistent
// map, a second run plans nothing, chains followed by Next, and a stopped
// run writes nothing.
#include <gtest/gtest.h>

#include <string>

#include "cadastre/mapcheck.h"
#include "core/edits/tests/edits_fixture.h"
#include "core/store/testsupport/sweepmap.h"

namespace {

using edits_test::EditsFixture;
using kavro::db::FieldType;
using kavro::db::OpenMode;
using kavro::db::Table;
using kavro::db::Value;
using namespace kavro::cadastre;

class MapCheck : public EditsFixture {
protected:
    MapCheckResult run(const MapCheckSteps& steps = {}, MapCheckHooks hooks = {}) {
        return RunMapCheck(t(), steps, 2, hooks);
    }
    std::int64_t helperCount() { return sql("SELECT count(*) FROM \"T1.db\" WHERE pomoc = 2147483647"); }
    std::int32_t appendHelper(double x, double y) {
        Table p = Table::open(pointFile());
        return kavro::store::AppendHelperPoint(p, x, y);
    }
    std::int64_t nextOf(std::int64_t row) { return fieldOf(mapFile("l"), row, "Next").asInteger(); }
};

TEST_F(MapCheck, ADriftedMapIsRepairedUntilTheCheckFindsNothing) {
    addLayer(4, "dzialki", "d", true, false, "Numer");
    addDataSet(4, {{"Numer", FieldType::Text, 20}});
    addLayer(5, "punkty", "", true, true, "Numer");
    addDataSet(5, {{"Numer", FieldType::Text, 20}});
    const std::int32_t left = ring('d', {1, 2, 5, 4}, 4);
    const std::int32_t right = ring('d', {2, 3, 6, 5}, 4);
    const std::int32_t line = store('o', {at(1), at(9)}, 1);
    const std::int32_t contour = ring('z', {4, 5, 8, 7}, 1);
    const std::int32_t circle = store('e', {at(7), {-1, 2, 0, 0}}, 1);
    const std::int32_t broken = ring('d', {5, 6, 9, 8}, 4);
    sql("INSERT INTO \"T1.map/4.db\" (id_o, Numer) VALUES (?, '1'), (?, '2'), (?, '3')",
        {Value(left), Value(right), Value(broken)});
    ASSERT_EQ(kavro::store::testing::MapConsistencyFaults(t()), std::vector<std::string>{});

    // Point 5 is gone: its segment ends and vertices name a missing point.
    deletePointRow(5);
    // Point 3 moved away: the ends at its old place lose it.
    setPointXY(3, 0, 25);
    // A reversed duplicate of side 1-2 that the left parcel's link uses.
    sql("INSERT INTO \"T1.map/cz.db\" (Id_p1, Id_p2, x1, y1, x2, y2, Typ) VALUES (2, 1, 0, 10, 0, 0, 'd')");
    const std::int64_t reversed = sql("SELECT max(Id) FROM \"T1.map/cz.db\"");
    const std::int64_t side = sql("SELECT Id FROM \"T1.map/cz.db\" WHERE Id_p1 = 1 AND Id_p2 = 2");
    ASSERT_EQ(sql("UPDATE \"T1.map/dp.db\" SET Id_cz = ? WHERE Id_cz = ?", {Value(reversed), Value(side)}), 1);
    // The open line's chain closed, the contour's opened.
    const std::int32_t lineFirst = objectId(line), contourFirst = objectId(contour);
    sql("UPDATE \"T1.map/l.db\" SET Next = ? WHERE Id = ?", {Value(lineFirst), Value(lineFirst + 1)});
    sql("UPDATE \"T1.map/l.db\" SET Next = 0 WHERE Id = ?", {Value(contourFirst + 3)});
    // A parcel of an impossible extent.
    sql("UPDATE \"T1.map/o.db\" SET Max_x = Min_x - 1 WHERE Id_o = ?", {Value(broken)});
    // A text whose extent is wrong.
    sql("INSERT INTO \"T1.map/n.db\" (Warstwa, X, Y, W, D, Napis, Font, Max_x, Max_y, Min_x, Min_y, Id_o, Typ_o)"
            " VALUES (1, 50, 60, 2, 1, 'AB', 'Arialn', 0, 0, 0, 0, 0, '')");
    // A helper point that nothing uses.
    const std::int32_t unused = appendHelper(70, 70);
    // A point without a layer, and one of the point set's layer without a row.
    sql("UPDATE \"T1.db\" SET Warstwa = NULL WHERE Id_p = 9");
    sql("UPDATE \"T1.db\" SET Warstwa = 5 WHERE Id_p = 6");
    const std::int32_t setHelper = appendHelper(80, 80);
    sql("UPDATE \"T1.db\" SET Warstwa = 5 WHERE Id_p = ?", {Value(setHelper)});
    EXPECT_FALSE(kavro::store::testing::MapConsistencyFaults(t()).empty());

    const std::int64_t dataRows = count(dataSetFile(4));
    const MapCheckResult r = run();
    ASSERT_TRUE(r.Done);
    // Every fault mended.
    EXPECT_EQ(kavro::store::testing::MapConsistencyFaults(t()), std::vector<std::string>{});
    // The ends at (10,10) on one new helper point there; those at (0,20) on
    // another (point 3 kept its new place).
    const std::int64_t at55 = sql("SELECT count(*) FROM \"T1.db\" WHERE pomoc = 2147483647 AND x = 10 AND y = 10");
    const std::int64_t at3 = sql("SELECT count(*) FROM \"T1.db\" WHERE pomoc = 2147483647 AND x = 0 AND y = 20");
    EXPECT_EQ(at55, 1);
    EXPECT_EQ(at3, 1);
    EXPECT_EQ(fieldOf(pointFile(), 3, "y").asFloat(), 25);
    EXPECT_EQ(sql("SELECT count(*) FROM \"T1.map/cz.db\" WHERE Id_p1 = 3 OR Id_p2 = 3"), 0);
    EXPECT_EQ(sql("SELECT count(*) FROM \"T1.map/cz.db\" WHERE Id_p1 > Id_p2"), 0);
    // The duplicate merged into side 1-2.
    EXPECT_FALSE(hasRow(mapFile("cz"), reversed));
    EXPECT_EQ(sql("SELECT count(*) FROM \"T1.map/dp.db\" WHERE Id_cz = ?", {Value(side)}), 1);
    // Chains: the line open again, the contour closed.
    EXPECT_EQ(nextOf(lineFirst + 1), 0);
    EXPECT_EQ(nextOf(contourFirst + 3), contourFirst);
    // The broken parcel went with its links and data-set row.
    EXPECT_FALSE(hasObject(broken));
    EXPECT_EQ(count(dataSetFile(4)), dataRows - 1);
    EXPECT_EQ(sql("SELECT count(*) FROM \"T1.map/4.db\" WHERE id_o = ?", {Value(broken)}), 0);
    EXPECT_TRUE(hasObject(left));
    EXPECT_TRUE(hasObject(right));
    EXPECT_TRUE(hasObject(circle));
    // The text's extent recomputed around its anchor.
    {
        Table n = Table::open(mapFile("n"), OpenMode::ReadOnly);
        n.last();
        const double r1 = n["Max_x"].asFloat() - 50;
        EXPECT_GT(r1, 0);
        EXPECT_DOUBLE_EQ(50 - n["Min_x"].asFloat(), r1);
        EXPECT_DOUBLE_EQ(n["Max_y"].asFloat() - 60, r1);
    }
    // The unused helper went; the circle's centre (point 7) stays.
    EXPECT_FALSE(hasPoint(unused));
    EXPECT_TRUE(hasPoint(7));
    EXPECT_EQ(fieldOf(pointFile(), 9, "Warstwa").asInteger(), 1);
    // The point set got a row for point 6, none for the helper on its layer.
    EXPECT_EQ(sql("SELECT count(*) FROM \"T1.map/5.db\" WHERE id_o = 6 AND Numer = '6'"), 1);
    EXPECT_EQ(sql("SELECT count(*) FROM \"T1.map/5.db\" WHERE id_o = ?", {Value(setHelper)}), 0);

    // Once repaired, a second run finds nothing to change.
    const std::string before = kavro::store::testing::MapRowsDigest(project());
    const MapCheckResult again = run();
    ASSERT_TRUE(again.Done);
    EXPECT_TRUE(again.Repair.empty());
    EXPECT_EQ(kavro::store::testing::MapRowsDigest(project()), before);
}

// Segment ends and vertices near a numbered point of a higher layer move
// from a helper point onto it; a point farther than the tolerance is left.
TEST_F(MapCheck, HelperEndsMoveOntoANumberedPointWithinTheTolerance) {
    addLayer(4, "dzialki", "d");
    addLayer(6, "punkty");
    const std::int32_t helper = appendHelper(30.004, 30.003);
    sql("INSERT INTO \"T1.db\" (Numer, x, y, Warstwa, Kod) VALUES ('P', 30, 30, 6, -1)");
    const std::int32_t numbered = idOf("P");
    sql("INSERT INTO \"T1.db\" (Numer, x, y, Warstwa, Kod) VALUES ('Q', 40.02, 40, 6, -1)");
    const std::int32_t far = idOf("Q");
    const std::int32_t line = store('o', {at(1), {helper, 30.004, 30.003, 0}}, 1);
    const std::int32_t line2 = store('o', {at(1), {-1, 40, 40, 0}}, 1);
    const MapCheckResult r = run();
    ASSERT_TRUE(r.Done);
    const std::int32_t first = objectId(line);
    EXPECT_EQ(fieldOf(mapFile("l"), first + 1, "Id_p").asInteger(), numbered);
    EXPECT_EQ(fieldOf(mapFile("l"), first + 1, "x").asFloat(), 30);
    EXPECT_EQ(fieldOf(mapFile("l"), first + 1, "y").asFloat(), 30);
    EXPECT_FALSE(hasPoint(helper));  // nothing uses it any more
    // (40,40) lies 0.02 from Q: a new helper point there.
    const std::int32_t second = objectId(line2);
    const std::int64_t tied = fieldOf(mapFile("l"), second + 1, "Id_p").asInteger();
    EXPECT_NE(tied, far);
    EXPECT_EQ(fieldOf(pointFile(), tied, "pomoc").asInteger(), kavro::store::HelperPointMark);
    EXPECT_EQ(fieldOf(pointFile(), tied, "Numer").asString(), "@" + std::to_string(tied));
}

// An edited closed object whose vertex rows are out of Id order: its chain
// runs 1 -> 2 -> 7 -> 1 while rows 3 .. 6 are an open line's. Walking by Id
// from row 1 would close the line into it; following Next changes nothing.
TEST_F(MapCheck, AChainIsFollowedByNextNotByIdOrder) {
    const std::int32_t closed = ring('z', {1, 2, 5}, 1);
    const std::int32_t first = objectId(closed);
    const std::int32_t open = store('o', {at(6), at(9), at(8)}, 1);
    const std::int32_t openFirst = objectId(open);
    ASSERT_EQ(openFirst, first + 3);
    // The last vertex of the closed object moved to a row of its own at the end.
    sql("INSERT INTO \"T1.map/l.db\" (Id, Id_p, x, y, Next) VALUES (?, 5, 10, 10, ?)",
        {Value(openFirst + 3), Value(first)});
    sql("DELETE FROM \"T1.map/l.db\" WHERE Id = ?", {Value(first + 2)});
    sql("UPDATE \"T1.map/l.db\" SET Next = ? WHERE Id = ?", {Value(openFirst + 3), Value(first + 1)});
    ASSERT_EQ(kavro::store::testing::MapConsistencyFaults(t()), std::vector<std::string>{});
    const std::string before = kavro::store::testing::MapRowsDigest(project());
    const MapCheckResult r = run();
    ASSERT_TRUE(r.Done);
    EXPECT_TRUE(r.Repair.ChainEnds.empty());
    EXPECT_EQ(nextOf(openFirst + 2), 0);
    EXPECT_EQ(nextOf(openFirst + 3), first);
    EXPECT_EQ(kavro::store::testing::MapRowsDigest(project()), before);

    // A chain that loops without coming back to its first row is left alone.
    sql("UPDATE \"T1.map/l.db\" SET Next = ? WHERE Id = ?", {Value(openFirst + 1), Value(openFirst + 2)});
    const MapCheckResult loop = run();
    ASSERT_TRUE(loop.Done);
    EXPECT_TRUE(loop.Repair.ChainEnds.empty());
    EXPECT_EQ(nextOf(openFirst + 2), openFirst + 1);
    sql("UPDATE \"T1.map/l.db\" SET Next = 0 WHERE Id = ?", {Value(openFirst + 2)});
}

// A stop during the segments or the vertices writes nothing; the steps
// unticked are not run, but points without a layer still get layer 1.
TEST_F(MapCheck, AStoppedRunWritesNothingAndUntickedStepsDoNotRun) {
    addLayer(4, "dzialki", "d");
    ring('d', {1, 2, 5, 4}, 4);
    store('o', {at(3), at(6)}, 1);
    deletePointRow(5);
    deletePointRow(6);
    sql("UPDATE \"T1.db\" SET Warstwa = NULL WHERE Id_p = 9");
    const std::string before = kavro::store::testing::MapRowsDigest(project());
    for (const bool segments : {true, false}) {
        SCOPED_TRACE(segments ? "stopped in the segments" : "stopped in the vertices");
        MapCheckSteps steps;
        steps.Boundaries = segments;
        MapCheckHooks hooks;
        std::string labels;
        hooks.Label = [&](const std::string& l) { labels += l + ";"; };
        int ticks = 0;
        hooks.Stopped = [&] { return ++ticks == 1; };
        const MapCheckResult r = run(steps, hooks);
        EXPECT_FALSE(r.Done);
        EXPECT_EQ(ticks, 1);
        EXPECT_EQ(kavro::store::testing::MapRowsDigest(project()), before);
        EXPECT_EQ(labels, segments ? "Kontrola zbiorów danych;Kontrola działek i użytków;"
                                   : "Kontrola zbiorów danych;Kontrola innych obiektów;");
    }
    MapCheckSteps none;
    none.PointDataSets = none.Boundaries = none.Chains = none.ObjectChains = none.TextExtents = none.HelperPoints = false;
    const MapCheckResult r = run(none);
    ASSERT_TRUE(r.Done);
    EXPECT_EQ(r.Repair.PointsToLayerOne, std::vector<std::int32_t>{9});
    EXPECT_TRUE(r.Repair.Segments.empty());
    EXPECT_TRUE(r.Repair.Vertices.empty());
    EXPECT_EQ(fieldOf(pointFile(), 9, "Warstwa").asInteger(), 1);
    // The rest mended by a full run, for the fixture's closing check.
    ASSERT_TRUE(run().Done);
}

// A reversed duplicate of a parcel side that a land use's link uses: merged
// into the side, which then serves both kinds ("w").
TEST_F(MapCheck, AReversedDuplicateOfTheOtherKindMergesIntoASharedSide) {
    addLayer(4, "dzialki", "d");
    addLayer(5, "uzytki", "u");
    ring('d', {1, 2, 5, 4}, 4);
    const std::int32_t use = ring('u', {1, 2, 3, 9, 7}, 5);
    const std::int64_t side = sql("SELECT Id FROM \"T1.map/cz.db\" WHERE Id_p1 = 1 AND Id_p2 = 2");
    sql("UPDATE \"T1.map/cz.db\" SET Typ = 'd' WHERE Id = ?", {Value(side)});
    sql("INSERT INTO \"T1.map/cz.db\" (Id_p1, Id_p2, x1, y1, x2, y2, Typ) VALUES (2, 1, 0, 10, 0, 0, 'u')");
    const std::int64_t reversed = sql("SELECT max(Id) FROM \"T1.map/cz.db\"");
    ASSERT_EQ(sql("UPDATE \"T1.map/dp.db\" SET Id_cz = ? WHERE Id_cz = ? AND Id >= ?",
                  {Value(reversed), Value(side), Value(objectId(use))}),
              1);
    ASSERT_EQ(kavro::store::testing::MapConsistencyFaults(t()), std::vector<std::string>{});
    const MapCheckResult r = run();
    ASSERT_TRUE(r.Done);
    ASSERT_EQ(r.Repair.Merges.size(), 1u);
    EXPECT_FALSE(hasRow(mapFile("cz"), reversed));
    EXPECT_EQ(segmentKind(1, 2), "w");
    EXPECT_EQ(sql("SELECT count(*) FROM \"T1.map/dp.db\" WHERE Id_cz = ?", {Value(side)}), 2);
}

}  // namespace
