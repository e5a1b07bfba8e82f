/*
 * Builds small section tasks in memory, runs the calculations on them and reads the results back
 * from the same task. ComputeSections works in place: it fills distances, slopes, angles or
 * heights into the points of the layers, depending on the mode switches set beforehand. Several
 * tests change one task and compute again, so a setting such as the axis row stays in force until
 * the test sets it anew. Break angles, table order and pasting are also tested by direct calls to
 * their own functions.
 */
#include <gtest/gtest.h>

#include <initializer_list>
#include <tuple>

#include "compute/sections/sectioncalc.h"

using namespace kavro::sections;

namespace {

SectionPoint xyh(double x, double y, double h) {
    SectionPoint p;
    p.x = x;
    p.y = y;
    p.h = h;
    return p;
}

// Replaces the whole list, so flags and results of an earlier run vanish with the old points, and
// keeps count equal to the list size. Layer settings outside the list, such as osiowy, are left as
// they were.
void setPoints(SectionTask& t, int L, std::initializer_list<SectionPoint> pts) {
    t.layer(L).points.assign(pts);
    t.layer(L).count = static_cast<int>(pts.size());
}

}  // namespace

TEST(SectionCalcTest, CoordinateDistancesChainageAndAxis) {
    SectionTask t;
    t.hektPocz = 1250;
    // dh is the position within the current hectometre: 1250 + 30 = 1280 gives 80, and 1250 + 60 =
    // 1310 gives 10. The slope is in percent, 1.5 m over 30 m being 5, and angles are in gon, so
    // 200 means no break.
    setPoints(t, 1, {xyh(0, 0, 100), xyh(0, 30, 101.5), xyh(0, 60, 101.5)});
    ComputeSections(t);
    const auto& p = t.layer(1).points;
    EXPECT_DOUBLE_EQ(p[0].dk, 0);
    EXPECT_DOUBLE_EQ(p[1].dk, 30);
    EXPECT_DOUBLE_EQ(p[2].dk, 60);
    EXPECT_DOUBLE_EQ(p[1].dh, 80);
    EXPECT_DOUBLE_EQ(p[2].dh, 10);
    EXPECT_DOUBLE_EQ(p[1].ds, 30);
    EXPECT_NEAR(p[1].sp, 5, 1e-12);
    EXPECT_NEAR(p[1].katy, 200, 1e-9) << "a straight section";

    // The axis on the third of five points.
    setPoints(t, 1, {xyh(0, 0, 1), xyh(0, 10, 1), xyh(0, 25, 1), xyh(0, 30, 1), xyh(0, 50, 1)});
    // The row is counted from 1, so 3 is points[2], which lies 25 m from the start. That 25 is
    // taken off each distance: 0, 10, 25, 30, 50 become -25, -15, 0, 5, 25.
    t.layer(1).osiowy = 3;
    ComputeSections(t);
    EXPECT_DOUBLE_EQ(t.layer(1).points[0].dk, -25);
    EXPECT_DOUBLE_EQ(t.layer(1).points[1].dk, -15);
    EXPECT_DOUBLE_EQ(t.layer(1).points[2].dk, 0);
    EXPECT_DOUBLE_EQ(t.layer(1).points[4].dk, 25);
    // An axis row past the points means no axis.
    t.layer(1).osiowy = 9;
    ComputeSections(t);
    EXPECT_DOUBLE_EQ(t.layer(1).points[0].dk, 0);
}

TEST(SectionCalcTest, LayerOffsetAgainstLayerOne) {
    const std::tuple<double, bool, double> cases[] = {
        {-5, false, -5},  // starts 5 m before layer 1
        {5, false, 5},    // 5 m after
        {-5, true, 0},    // "W_pkt": all start at the same point
        {5, true, 0},
    };
    for (const auto& [start, same, want] : cases) {
        SectionTask t;
        t.wPkt = same;
        setPoints(t, 1, {xyh(0, 0, 1), xyh(0, 30, 1)});
        // Both layers run along y, so the start value is the signed gap between their first
        // points. The offset shifts the whole layer: with -5 its points get -5 and 25, and with
        // wPkt set they get 0 and 30.
        setPoints(t, 2, {xyh(0, start, 1), xyh(0, start + 30, 1)});
        ComputeSections(t);
        EXPECT_DOUBLE_EQ(t.layer(2).points[0].dk, want) << start << " " << same;
        EXPECT_DOUBLE_EQ(t.layer(2).points[1].dk, want + 30);
    }
    // Layer 1 without points gives the others no offset.
    SectionTask t;
    // The start at y = 7 would show up as dk = 7 if an offset were taken from the empty layer 1.
    setPoints(t, 2, {xyh(0, 7, 1), xyh(0, 30, 1)});
    ComputeSections(t);
    EXPECT_DOUBLE_EQ(t.layer(2).points[0].dk, 0);
}

TEST(SectionCalcTest, LayerOfOnePointReadsNoSecondPoint) {
    SectionTask t;
    t.hektPocz = 1250;
    setPoints(t, 1, {xyh(0, 0, 1), xyh(0, 30, 1)});
    // A list of exactly one point: nothing behind it to read.
    setPoints(t, 2, {xyh(0, 10, 5)});
    // Asks the vector to drop spare capacity, so that a read of points[1] would leave the
    // allocation instead of hitting unused room inside it. The standard lets the library ignore
    // the request.
    t.layer(2).points.shrink_to_fit();
    ComputeSections(t);
    const SectionPoint& p = t.layer(2).points[0];
    // A single point has no neighbour, so slope and angle hold NoValue instead of 0, which would
    // read as a level stretch. The chainage part still works: 1250 + 0 leaves 50.
    EXPECT_DOUBLE_EQ(p.ds, 0);
    EXPECT_DOUBLE_EQ(p.dk, 0);
    EXPECT_DOUBLE_EQ(p.dh, 50);
    EXPECT_EQ(p.sp, NoValue);
    EXPECT_EQ(p.katy, NoValue);
}

TEST(SectionCalcTest, DistanceModeAdjacentAndCumulative) {
    SectionTask t;
    t.coordinates = false;
    t.typOdl = 1;
    // Puts the same number in ds and dk, so one helper serves both modes: kind 1 reads the
    // distances as steps between neighbours, kind 2 as distances from the start.
    auto dh = [](double d, double h) {
        SectionPoint p;
        p.ds = d;
        p.dk = d;
        p.h = h;
        return p;
    };
    // The empty point ends the list, which is why count comes out as 3 although the test never
    // sets it. The steps 10, 20, 5 add up to 10, 30, 35.
    t.layer(1).points = {dh(10, 1), dh(20, 1), dh(5, 1), SectionPoint{}};
    ComputeSections(t);
    EXPECT_EQ(t.layer(1).count, 3);
    EXPECT_DOUBLE_EQ(t.layer(1).points[0].dk, 10);
    EXPECT_DOUBLE_EQ(t.layer(1).points[1].dk, 30);
    EXPECT_DOUBLE_EQ(t.layer(1).points[2].dk, 35);

    t.typOdl = 2;
    // Sorting turns 0, 30, 12 into 0, 12, 30, and only then are the steps taken: 0, 12, 18.
    // Without the sort the last step would be negative.
    t.layer(1).points = {dh(0, 1), dh(30, 1), dh(12, 1)};  // sorted by distance first
    ComputeSections(t);
    EXPECT_DOUBLE_EQ(t.layer(1).points[1].dk, 12);
    EXPECT_DOUBLE_EQ(t.layer(1).points[0].ds, 0);
    EXPECT_DOUBLE_EQ(t.layer(1).points[1].ds, 12);
    EXPECT_DOUBLE_EQ(t.layer(1).points[2].ds, 18);

    // No distance kind: nothing is counted or computed.
    t.typOdl = 0;
    // A count of 2 for three filled points and a ds of 99 are both wrong on purpose: a run that
    // counted or computed would overwrite them.
    t.layer(1).count = 2;
    t.layer(1).points[2].ds = 99;
    ComputeSections(t);
    EXPECT_EQ(t.layer(1).count, 2);
    EXPECT_DOUBLE_EQ(t.layer(1).points[2].ds, 99);
}

TEST(SectionCalcTest, SlopesSkipPassedOverPoints) {
    SectionTask t;
    setPoints(t, 1, {xyh(0, 0, 100), xyh(0, 10, 130), xyh(0, 30, 103)});
    // The flag t takes the point out of the slope calculation but leaves it in the list. Measured
    // from this point, the last slope would be 27 m down over 20 m; measured from points[0] it is
    // 3 m up over 10 + 20 = 30 m, hence 10 percent.
    t.layer(1).points[1].t = true;
    ComputeSections(t);
    EXPECT_EQ(t.layer(1).points[0].sp, NoValue);
    EXPECT_EQ(t.layer(1).points[1].sp, NoValue);
    EXPECT_NEAR(t.layer(1).points[2].sp, 10, 1e-12) << "3 m over both distances, 30 m";
    double d = 0;
    // Returns the index of the nearest earlier point without the flag and puts the summed distance
    // to it in d, here across both stretches.
    EXPECT_EQ(PreviousUsedPoint(t.layer(1), 2, d), 0);
    EXPECT_DOUBLE_EQ(d, 30);
    // A zero distance gives no slope.
    setPoints(t, 1, {xyh(0, 0, 100), xyh(0, 0, 101)});
    ComputeSections(t);
    EXPECT_EQ(t.layer(1).points[1].sp, NoValue);
}

TEST(SectionCalcTest, HeightsFromSlopes) {
    SectionTask t;
    // Reverses the calculation: slopes are input and heights are output. The point without a slope
    // is the base and keeps its height, so the heights of 1 given here are overwritten: 50 - 2% of
    // 10 m = 49.8, then 49.6.
    t.hsp = true;
    setPoints(t, 1, {xyh(0, 0, 50), xyh(0, 10, 1), xyh(0, 20, 1)});
    t.layer(1).points[1].sp = -2;
    t.layer(1).points[2].sp = -2;
    ComputeSections(t);
    EXPECT_NEAR(t.layer(1).points[1].h, 49.8, 1e-12);
    EXPECT_NEAR(t.layer(1).points[2].h, 49.6, 1e-12);
    // A base in the middle: the slopes before it go backwards.
    setPoints(t, 1, {xyh(0, 0, 1), xyh(0, 10, 50), xyh(0, 20, 1)});
    t.layer(1).points[0].sp = 3;
    // NoValue marks this point as the base. Slopes on both sides count outwards from it, so 3
    // percent before the base raises the first point to 50 + 0.3 and does not lower it.
    t.layer(1).points[1].sp = NoValue;
    t.layer(1).points[2].sp = 1;
    ComputeSections(t);
    EXPECT_NEAR(t.layer(1).points[0].h, 50.3, 1e-12);
    EXPECT_NEAR(t.layer(1).points[2].h, 50.1, 1e-12);
}

TEST(SectionCalcTest, BreakAngles) {
    // The vertex is the last pair of arguments. Swapping the two outer points gives the rest of
    // the 400 gon circle, 300 here and 100 in the next call.
    EXPECT_NEAR(BreakAngle(0, 1, 1, 0, 0, 0), 300, 1e-12);
    EXPECT_NEAR(BreakAngle(1, 0, 0, 1, 0, 0), 100, 1e-12);
    EXPECT_NEAR(BreakAngle(0, 1, 0, 0, 0, 0), 100, 1e-12) << "C on B";
    // Both points lie on one ray from the vertex, so only direction counts, not length. The narrow
    // tolerance also rules out a result just under 400.
    EXPECT_NEAR(BreakAngle(1, 1, 2, 2, 0, 0), 0, 1e-9) << "same direction";
    SectionTask t;
    setPoints(t, 1, {xyh(0, 0, 1), xyh(0, 10, 1), xyh(10, 10, 1)});
    setPoints(t, 2, {xyh(0, 0, 1), xyh(0, 10, 1), xyh(-10, 10, 1)});
    ComputeSections(t);
    const double a = t.layer(1).points[1].katy, b = t.layer(2).points[1].katy;
    // The two layers are mirror images, turning to opposite sides at y = 10. Comparing the smaller
    // and the larger angle checks that they complement each other without fixing which side gets
    // 100.
    EXPECT_NEAR(std::min(a, b), 100, 1e-9);
    EXPECT_NEAR(std::max(a, b), 300, 1e-9);
    EXPECT_EQ(t.layer(1).points[0].katy, NoValue);
}

TEST(SectionCalcTest, TableOrderAndLevels) {
    SectionTask t;
    SectionLayer& l = t.layer(1);
    // numer is the place wanted in the table and the row's index plus one is its kind. Places 1
    // and 3 close up to order[0] = 5 and order[1] = 2, while the row with 40 gets no place. Zero
    // in order means an empty place.
    l.rows[1].numer = 3;  // kind 2
    l.rows[4].numer = 1;  // kind 5
    l.rows[6].numer = 40;
    l.levels[1] = {"A", 100};
    l.levels[4] = {"B", 90};
    l.levels[6] = {"", 80};  // no number: dropped
    OrderTableRows(t);
    EXPECT_EQ(l.order[0], 5);
    EXPECT_EQ(l.order[1], 2);
    EXPECT_EQ(l.order[2], 0);
    EXPECT_EQ(l.levels[0], (LevelEntry{"A", 100}));
    EXPECT_EQ(l.levels[1], (LevelEntry{"B", 90}));
    for (int j = 2; j < TableRowCount; ++j) EXPECT_EQ(l.levels[static_cast<std::size_t>(j)], LevelEntry{});
}

TEST(SectionCalcTest, PastedPointsMoveTheRestDownAndStartClear) {
    SectionTask t;
    setPoints(t, 1, {xyh(0, 1, 1), xyh(0, 2, 1), xyh(0, 3, 1), xyh(0, 4, 1), xyh(0, 5, 1)});
    for (int i = 0; i < 5; ++i) {
        t.layer(1).points[static_cast<std::size_t>(i)].nr = "r" + std::to_string(i + 1);
        // The old points are loaded with text, a flag and a slope so that anything left behind in
        // the slots taken over by the pasted points would show.
        t.layer(1).points[static_cast<std::size_t>(i)].o[0] = "opis";
        t.layer(1).points[static_cast<std::size_t>(i)].t = true;
        t.layer(1).points[static_cast<std::size_t>(i)].sp = 3;
    }
    std::vector<SectionPoint> clip;
    for (int i = 0; i < 3; ++i) {
        SectionPoint p = xyh(10 + i, 20, 30);
        p.nr = "nowy_numer_dlugi" + std::to_string(i);
        clip.push_back(p);
    }
    // Row 2 is counted from 1, so the clip goes in before r2, and r2 to r5 move down by three.
    // Numbers are cut to 12 characters, which makes the three pasted ones equal; the x of 11 below
    // tells the second one apart.
    PastePoints(t, 1, 2, clip);
    // Refers to the vector itself, not to its elements, so it stays usable when the second paste
    // makes the vector grow.
    const auto& pts = t.layer(1).points;
    EXPECT_EQ(t.layer(1).count, 8);
    const char* order[] = {"r1", "nowy_numer_d", "nowy_numer_d", "nowy_numer_d", "r2", "r3", "r4", "r5"};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(pts[static_cast<std::size_t>(i)].nr, order[i]) << i;
    EXPECT_DOUBLE_EQ(pts[7].y, 5);
    EXPECT_DOUBLE_EQ(pts[2].x, 11);
    // The pasted points keep nothing of the points that stood there.
    EXPECT_TRUE(pts[1].o[0].empty());
    EXPECT_FALSE(pts[1].t);
    EXPECT_EQ(pts[1].sp, NoValue);
    EXPECT_EQ(pts[1].ds, NoValue);
    // Past the last point: appended.
    PastePoints(t, 1, 20, {xyh(1, 1, 1)});
    EXPECT_EQ(t.layer(1).count, 9);
    EXPECT_DOUBLE_EQ(pts[8].x, 1);
}
