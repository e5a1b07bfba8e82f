/*
 * Checks the section tools on small layers whose results can be worked out by hand. The helpers
 * build points either from a cumulative distance and a height or from coordinates and a height.
 * Each test fills layers of a SectionTask, runs a tool on them and reads the changed layer back.
 * Calls that must do nothing or report an outcome are checked beside the normal ones.
 */
#include <gtest/gtest.h>

#include "compute/sections/sectioncalc.h"
#include "compute/sections/sectiontools.h"

using namespace kavro::sections;

namespace {

SectionPoint toolDh(const std::string& nr, double dk, double h) {
    SectionPoint p;
    p.nr = nr;
    p.dk = dk;
    p.h = h;
    return p;
}

SectionPoint toolXyh(const std::string& nr, double x, double y, double h) {
    SectionPoint p;
    p.nr = nr;
    p.x = x;
    p.y = y;
    p.h = h;
    return p;
}

}  // namespace

TEST(SectionToolsTest, IntersectionWithAnotherLayer) {
    SectionTask t;
    t.coordinates = false;
    t.typOdl = 2;
    t.sort = false;
    // Layer 1 rises from 100 to 104 between points 4 and 5; layer 2 lies level at 102.
    t.layer(1).points = {toolDh("2", 0, 100), toolDh("3", 10, 100), toolDh("4", 20, 100), toolDh("5", 30, 104), toolDh("6", 40, 104)};
    t.layer(2).points = {toolDh("a", 0, 102), toolDh("b", 40, 102)};
    // The rise from 100 at 20 to 104 at 30 passes 102 halfway, so one point is added at distance
    // 25.
    EXPECT_EQ(AddIntersectionPoints(t, 1, 2), 1);
    const SectionLayer& l = t.layer(1);
    ASSERT_EQ(l.count, 6);
    EXPECT_EQ(l.points[3].nr, "4p");
    EXPECT_NEAR(l.points[3].dk, 25, 1e-9);
    EXPECT_NEAR(l.points[3].h, 102, 1e-9);
    EXPECT_EQ(l.points[4].nr, "5");
    // The adjacent distance of the following point shrinks with the insertion: 30 - 25 = 5, where
    // it was 10 from point 4.
    EXPECT_NEAR(l.points[4].ds, 5, 1e-9);
    // The same layer or a layer out of range: nothing.
    EXPECT_EQ(AddIntersectionPoints(t, 1, 1), 0);
    EXPECT_EQ(AddIntersectionPoints(t, 1, 16), 0);

    // With coordinates the new point lies on the line between its neighbours.
    SectionTask c;
    c.layer(1).points = {toolXyh("4", 0, 0, 100), toolXyh("5", 0, 30, 103)};
    c.layer(2).points = {toolXyh("a", 0, 0, 101), toolXyh("b", 0, 30, 101)};
    EXPECT_EQ(AddIntersectionPoints(c, 1, 2), 1);
    EXPECT_EQ(c.layer(1).points[1].nr, "4p");
    // Height 101 is a third of the way from 100 to 103, and a third of the 30 along y is 10.
    EXPECT_NEAR(c.layer(1).points[1].y, 10, 1e-9);
    EXPECT_NEAR(c.layer(1).points[1].x, 0, 1e-9);
}

TEST(SectionToolsTest, ProjectionOntoALine) {
    SectionTask t;
    t.layer(1).points = {toolXyh("1", 5, 30, 100), toolXyh("2", -3, 60, 100)};
    t.layer(2).points = {toolXyh("1", 7, 7, 100)};
    // The line runs along the y axis, so projecting sets x to 0 and leaves y as it was.
    ASSERT_TRUE(ProjectLayerPointsOnLine(t, 1, 0, 0, 0, 100));
    EXPECT_NEAR(t.layer(1).points[0].x, 0, 1e-12);
    EXPECT_NEAR(t.layer(1).points[0].y, 30, 1e-12);
    EXPECT_NEAR(t.layer(1).points[1].y, 60, 1e-12);
    EXPECT_DOUBLE_EQ(t.layer(2).points[0].x, 7) << "only the current layer";
    // Layer 0 stands for all layers, which is why layer 2 moves this time.
    ASSERT_TRUE(ProjectLayerPointsOnLine(t, 0, 0, 0, 0, 100));
    EXPECT_NEAR(t.layer(2).points[0].x, 0, 1e-12);
    // Distance data or a line without length: nothing.
    EXPECT_FALSE(ProjectLayerPointsOnLine(t, 1, 1, 1, 1, 1));
    t.coordinates = false;
    EXPECT_FALSE(ProjectLayerPointsOnLine(t, 1, 0, 0, 0, 100));
}

TEST(SectionToolsTest, ThicknessLayer) {
    SectionTask t;
    t.coordinates = false;
    t.typOdl = 2;
    t.layer(1).points = {toolDh("1", 0, 100), toolDh("2", 10, 100), toolDh("3", 20, 100)};
    ASSERT_EQ(BuildThicknessLayer(t, 1, 2, 0.5, "m"), ThicknessOutcome::Done);
    const SectionLayer& l = t.layer(2);
    ASSERT_EQ(l.count, 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(l.points[static_cast<std::size_t>(i)].h, 100.5, 1e-9) << i;
        EXPECT_NEAR(l.points[static_cast<std::size_t>(i)].dk, 10 * i, 1e-9) << i;
    }
    EXPECT_EQ(l.points[2].nr, "3m");
    EXPECT_NEAR(l.points[2].ds, 10, 1e-9);
    // A sloping line: the new one is parallel at a perpendicular distance m.
    t.layer(3).points = {toolDh("1", 0, 100), toolDh("2", 10, 110), toolDh("3", 20, 120)};
    ASSERT_EQ(BuildThicknessLayer(t, 3, 4, 1, ""), ThicknessOutcome::Done);
    const SectionPoint& mid = t.layer(4).points[1];
    // The source line satisfies h - 100 = dk. At 45 degrees a perpendicular distance of 1 is a
    // vertical one of 1 / cos 45° = sqrt(2), wherever along the line the point falls.
    EXPECT_NEAR((mid.h - 100) - (mid.dk - 0), std::sqrt(2.0), 1e-9);
    EXPECT_EQ(BuildThicknessLayer(t, 1, 1, 0.5, ""), ThicknessOutcome::SameLayer);
    EXPECT_EQ(BuildThicknessLayer(t, 5, 6, 0.5, ""), ThicknessOutcome::NoSourceData);
}

TEST(SectionToolsTest, IncrementsAndAxis) {
    SectionTask t;
    t.coordinates = false;
    t.typOdl = 2;
    t.layer(1).points = {toolDh("1", 0, 100), toolDh("2", 10, 101)};
    t.layer(1).count = 2;
    t.layer(1).incH = 0.25;
    t.layer(1).incD = 5;
    ApplyIncrements(t);
    EXPECT_DOUBLE_EQ(t.layer(1).points[1].h, 101.25);
    EXPECT_DOUBLE_EQ(t.layer(1).points[1].dk, 15);
    // The increment returns to NoValue once it has been added, so it is no longer pending.
    EXPECT_EQ(t.layer(1).incH, NoValue);
    // The point is given by its number counted from 1, and the mark must survive the recalculation
    // that follows.
    MarkAxisPoint(t, 1, 2);
    ComputeSections(t);
    EXPECT_EQ(t.layer(1).osiowy, 2);
}
