// Snapping: the radius of a range, points by the sum of the coordinate
// differences, helper points, lines and their crossings, pair mode, and
// which clicks are refused.
#include <gtest/gtest.h>

#include <cmath>

#include "interact_fixture.h"
#include "map/interact/snapping.h"

using namespace interact_test;
using drawmap_test::kRed;
using drawmap_test::kThin;
using kavro::interact::SearchTolerance;
using kavro::interact::SnapPositionEx;
using kavro::interact::SnapRadiusMm;
using kavro::interact::SnapRadiusPx;
using kavro::interact::SnapRequest;
using kavro::interact::SnapSettings;
using kavro::interact::SnapToHeightPoint;
using kavro::interact::SnapToLine;

namespace {

Px P(double x, double y) { return {y * 100, -x * 100}; }

TEST(SnapRadius, RangesBecomeRadii) {
    const std::pair<double, double> cases[] = {{0, 1.5}, {-2, 1.5}, {0.3, 0.5}, {0.5, 0.5}, {4, 4},
                                               {10, 10}, {25, 10}};
    for (auto [range, radius] : cases) EXPECT_DOUBLE_EQ(SnapRadiusMm(range), radius) << range;
    EXPECT_DOUBLE_EQ(SnapRadiusPx(0, 4000), 6);  // 4 pixels a millimetre
    EXPECT_DOUBLE_EQ(SearchTolerance(6, 0.1), 0.6);
    EXPECT_DOUBLE_EQ(SearchTolerance(6, 0.1, true, 0.25), 0.25);
    EXPECT_DOUBLE_EQ(SearchTolerance(6, 0.1, true, 0), 0.6);
}

class Snapping : public InteractFixture {
protected:
    void SetUp() override {
        InteractFixture::SetUp();
        addLayer(1, 1, kRed, kThin);
        setLayerFlag(1, "Wybieralna", true);
    }
    std::int32_t point(double x, double y, const std::string& number = "1", std::int32_t code = -1,
                       double h = kavro::store::NoValue, std::int32_t layer = 1) {
        const std::int32_t id = addPoints({P(x, y)}, layer)[0];
        kavro::db::Table p = table().Points.openAnother();
        EXPECT_TRUE(p.findRowId(id));
        p.edit();
        p.field("Numer").setString(number);
        p.field("Kod").setInteger(code);
        p.field("h").setFloat(h);
        p.post();
        return id;
    }
    SnapRequest at(double x, double y, double tolerance) {
        SnapRequest q;
        q.X = x;
        q.Y = y;
        q.Tolerance = tolerance;
        return q;
    }
    SnapSettings settings;
};

// Defaults (1.5 mm, points only, no free clicks): a click 2 mm from every
// point is refused and keeps its position; 1 mm away it takes the point.
TEST_F(Snapping, DefaultsRefuseAClickAwayFromPoints) {
    const std::int32_t id = point(100, 100);
    const double tolerance = SearchTolerance(SnapRadiusPx(settings.RangeMm, 4000), 0.1);  // 0.6 m
    auto r = SnapPositionEx(table(), settings, at(100.8, 100, tolerance));
    EXPECT_FALSE(r.Accepted);
    EXPECT_EQ(r.X, 100.8);
    EXPECT_EQ(r.PointId, 0);
    r = SnapPositionEx(table(), settings, at(100.4, 100, tolerance));
    EXPECT_TRUE(r.Accepted);
    EXPECT_EQ(r.PointId, id);
    EXPECT_EQ(r.X, 100);
    EXPECT_FALSE(r.OnLine);
    SnapRequest once = at(100.8, 100, tolerance);
    once.AcceptNextClick = true;
    EXPECT_TRUE(SnapPositionEx(table(), settings, once).Accepted);
    settings.FreeClicks = true;
    r = SnapPositionEx(table(), settings, at(100.8, 100, tolerance));
    EXPECT_TRUE(r.Accepted);
    EXPECT_EQ(r.X, 100.8);
}

// Straight distances 1.0 and 1.1, sums of differences 1.41 and 1.1: the second.
TEST_F(Snapping, PointsByTheSumOfDifferences) {
    point(100 + std::sqrt(0.5), 100 + std::sqrt(0.5), "near");
    const std::int32_t second = point(101.1, 100, "far");
    EXPECT_EQ(SnapPositionEx(table(), settings, at(100, 100, 1.5)).PointId, second);
}

// Which points are snap targets: helper points only when asked for, coded
// points not when only codeless ones are, points of hidden layers yes, of
// unselectable layers no, rows outside the display range no.
TEST_F(Snapping, WhichPointsAreTargets) {
    const std::int32_t helper = point(100, 100, "@17");
    EXPECT_EQ(SnapPositionEx(table(), settings, at(100.1, 100, 0.5)).PointId, 0);
    settings.HelperPoints = true;
    EXPECT_EQ(SnapPositionEx(table(), settings, at(100.1, 100, 0.5)).PointId, helper);

    const std::int32_t coded = point(200, 200, "5", 12);
    SnapRequest q = at(200.1, 200, 0.5);
    EXPECT_EQ(SnapPositionEx(table(), settings, q).PointId, coded);
    q.AllPoints = false;
    EXPECT_EQ(SnapPositionEx(table(), settings, q).PointId, 0);

    const std::int32_t onHidden = point(300, 300, "7");
    setLayerVisible(1, false);
    EXPECT_EQ(SnapPositionEx(table(), settings, at(300.1, 300, 0.5)).PointId, onHidden);
    setLayerFlag(1, "Wybieralna", false);
    EXPECT_EQ(SnapPositionEx(table(), settings, at(300.1, 300, 0.5)).PointId, 0);
    setLayerFlag(1, "Wybieralna", true);
    setHidden(table().Points, onHidden, true);
    EXPECT_EQ(SnapPositionEx(table(), settings, at(300.1, 300, 0.5)).PointId, 0);
}

// Lines count only with free clicks and "to lines"; near a corner without a
// point the crossing of the two sides wins; beyond a side's end nothing.
TEST_F(Snapping, LinesAndTheirCrossings) {
    addObject('o', 1, {P(0, 0), P(10, 0), P(10, 10)});
    const SnapRequest nearCorner = at(9.7, 0.3, 0.4);
    EXPECT_FALSE(SnapPositionEx(table(), settings, nearCorner).Accepted);
    settings.ToLines = true;
    EXPECT_FALSE(SnapPositionEx(table(), settings, nearCorner).Accepted);  // lines need free clicks
    settings.FreeClicks = true;
    auto r = SnapPositionEx(table(), settings, nearCorner);
    EXPECT_TRUE(r.Accepted);
    EXPECT_TRUE(r.OnLine);
    EXPECT_NEAR(r.X, 10, 1e-12);
    EXPECT_NEAR(r.Y, 0, 1e-12);
    // Near one side only: the foot on it.
    r = SnapPositionEx(table(), settings, at(5, 0.3, 0.4));
    EXPECT_TRUE(r.OnLine);
    EXPECT_NEAR(r.X, 5, 1e-12);
    EXPECT_NEAR(r.Y, 0, 1e-12);
    // Beyond the end of the last side: accepted where clicked, not on a line.
    r = SnapPositionEx(table(), settings, at(10.2, 10.3, 0.4));
    EXPECT_TRUE(r.Accepted);
    EXPECT_FALSE(r.OnLine);
    EXPECT_EQ(r.Y, 10.3);
    const auto foot = SnapToLine(table(), 5, 0.3, 0.4);
    ASSERT_TRUE(foot);
    EXPECT_NEAR(foot->Y, 0, 1e-12);
    EXPECT_FALSE(SnapToLine(table(), 5, 0.5, 0.4));
}

// Pair mode: near a side whose ends are points with heights, both ends come back.
TEST_F(Snapping, PairModeGivesBothEnds) {
    const std::int32_t a = point(0, 0, "1", -1, 101.5), b = point(10, 0, "2", -1, 102.5);
    addObject('o', 1, {P(0, 0), P(10, 0)}, -1, 0, {a, b});
    SnapRequest q = at(5, 0.3, 0.4);
    q.PairMode = true;
    auto r = SnapPositionEx(table(), settings, q);
    EXPECT_TRUE(r.Accepted);
    EXPECT_TRUE(r.OnLine);
    EXPECT_EQ(r.PointId, a);
    EXPECT_EQ(r.SecondPointId, b);
    EXPECT_EQ(r.X, 0);
    EXPECT_EQ(r.SecondX, 10);
    // A side with an end without height does not count in pair mode.
    const std::int32_t c = point(0, 20, "3"), d = point(10, 20, "4", -1, 99);
    addObject('o', 1, {P(0, 20), P(10, 20)}, -1, 0, {c, d});
    q.Y = 20.3;
    EXPECT_FALSE(SnapPositionEx(table(), settings, q).Accepted);
}

// Height points: within half a unit of the last decimal of a given height.
TEST_F(Snapping, HeightPointsByDecimals) {
    const std::int32_t id = point(100, 100, "1", -1, 12.34);
    point(100.05, 100, "2");  // nearer, without a height
    const auto any = SnapToHeightPoint(table(), 100.06, 100, 1e20, 0.5, 2);
    ASSERT_TRUE(any);
    EXPECT_EQ(any->PointId, id);
    EXPECT_DOUBLE_EQ(any->H, 12.34);
    EXPECT_TRUE(SnapToHeightPoint(table(), 100.06, 100, 12.344, 0.5, 2));
    EXPECT_FALSE(SnapToHeightPoint(table(), 100.06, 100, 12.35, 0.5, 2));
    EXPECT_TRUE(SnapToHeightPoint(table(), 100.06, 100, 12.35, 0.5, 1));
}

}  // namespace
