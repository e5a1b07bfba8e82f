// The compass, guidelines and grid: where the tools' point goes.
#include <cmath>

#include "rastereditor/aids/tests/aids_fixture.h"

using namespace aids_test;
using namespace kavro::raids;
using kavro::rsurface::ssAlt;
using kavro::rsurface::ssCtrl;
using kavro::rsurface::ssLeft;

namespace {

class Compass : public AidsBox {
protected:
    // The compass at the origin, unrotated, after a segment of length `last` along X.
    void PlaceAtOrigin(double last = 0) {
        aids.ToolStarted(true, true);
        // The segment ends at the origin, so the compass lands there; `last` is the length the
        // distance pull compares with. With the default 0 both ends coincide and the compass must
        // still come up unrotated.
        aids.SegmentEntered(TSGPoint{-last, 0}, TSGPoint{0, 0}, false);
        ASSERT_TRUE(aids.AccuDraw.Active);
        ASSERT_EQ(aids.AccuDraw.Rotation, 0);
    }
};

// The cases bracket the tolerance: 7 pixels off the Y axis is still pulled, 9 off the X axis is
// not. For (5, 7) the X deviation of 5 is the smaller, so X becomes 0 and Y stays 7.
TEST_F(Compass, PullsTheCursorOntoTheOriginAndTheAxes) {
    PlaceAtOrigin();
    struct Case {
        double x, y, ex, ey;
    } cases[] = {
        {3, -3, 0, 0},     // within half the tolerance of the origin
        {50, 6, 50, 0},    // onto the X axis
        {50, 9, 50, 9},    // beyond the tolerance
        {-7, -80, 0, -80}, // onto the Y axis
        {5, 7, 0, 7},      // both within: the smaller deviation goes
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
        ExpectPoint(Move(c.x, c.y), c.ex, c.ey);
    }
}

TEST_F(Compass, TurnedCompassSnapsToItsOwnAxesAndTheUnrotatedOnes) {
    aids.ToolStarted(true, true);
    aids.SegmentEntered(TSGPoint{0, 0}, TSGPoint{100, 100}, false);  // origin (100, 100), turned 45°
    ASSERT_NEAR(aids.AccuDraw.Rotation, M_PI / 4, 1e-12);
    // 60 along the turned X axis, 5 off it.
    const double c = std::cos(M_PI / 4), s = std::sin(M_PI / 4);
    // The move adds 5 times (s, -c), a unit vector square to the turned X axis, to the point 60
    // along it: about (145.96, 138.89) must come back as (142.43, 142.43).
    ExpectPoint(Move(100 + 60 * c - 5 * -s, 100 + 60 * s - 5 * c), 100 + 60 * c, 100 + 60 * s);
    // Far from the turned axes, 4 below the unrotated X axis.
    ExpectPoint(Move(300, 104), 300, 100);
    aids.AccuDraw.SnapUnRotated = false;
    ExpectPoint(Move(300, 104), 300, 104);
}

// At 0.7 radians a point 95 out lies more than 60 from either axis, so the distance pull acts
// alone. 95 is 5 short of the last length 100 and is pulled out to it; 90 is 10 short and stays.
TEST_F(Compass, LastDistancePullsOntoTheSameLength) {
    PlaceAtOrigin(100);
    const double a = 0.7;  // away from both axes
    ExpectPoint(Move(95 * std::cos(a), 95 * std::sin(a)), 100 * std::cos(a), 100 * std::sin(a));
    EXPECT_TRUE(aids.AccuDraw.DistanceHint);
    ExpectPoint(Move(90 * std::cos(a), 90 * std::sin(a)), 90 * std::cos(a), 90 * std::sin(a));
    aids.AccuDraw.SnapSameDistance = false;
    ExpectPoint(Move(95 * std::cos(a), 95 * std::sin(a)), 95 * std::cos(a), 95 * std::sin(a));
}

TEST_F(Compass, CtrlAndAltTogetherSuspendIt) {
    PlaceAtOrigin();
    ExpectPoint(Move(50, 6, ssCtrl | ssAlt), 50, 6);
    ExpectPoint(Move(50, 6, ssCtrl), 50, 0);
    aids.AccuDraw.CtrlAltSuspend = false;
    ExpectPoint(Move(50, 6, ssCtrl | ssAlt), 50, 0);
}

TEST_F(Compass, LocksHoldTheOffsets) {
    PlaceAtOrigin();
    aids.AccuDraw.LockX = true;
    // Offsets count from the compass origin, here (0, 0), so they read as world coordinates. With
    // both axes held the pointer's position has no effect.
    aids.AccuDraw.ValueX = 20;
    ExpectPoint(Move(70, -130), 20, -130);
    aids.AccuDraw.LockY = true;
    aids.AccuDraw.ValueY = -5;
    ExpectPoint(Move(300, 300), 20, -5);
}

TEST_F(Compass, InactiveOrDisabledCompassLeavesThePoint) {
    ExpectPoint(Move(50, 6), 50, 6);  // never placed
    aids.AccuDraw.Enabled = false;
    aids.SegmentEntered(TSGPoint{-10, 0}, TSGPoint{0, 0}, false);
    EXPECT_FALSE(aids.AccuDraw.Active);
    ExpectPoint(Move(50, 6), 50, 6);
}

TEST_F(Compass, ACompassWithoutAnOriginKeepsTheGridSnap) {
    aids.GridInfo.SnapToGrid = true;
    // The arguments describe the next tool, so the compass becomes active with no point entered.
    // (1.3, 1.3) goes to the grid: 1.3 / 0.5 = 2.6, rounded to 3, gives 1.5.
    aids.ToolEnded(true, true);  // a drawing tool before its first point
    ASSERT_TRUE(aids.AccuDraw.Active);
    ExpectPoint(Move(1.3, 1.3), 1.5, 1.5);
}

TEST_F(Compass, ToolEndDeactivatesAndReleasesTheLocks) {
    PlaceAtOrigin();
    aids.AccuDraw.LockX = true;
    aids.ToolEnded(false, false);
    EXPECT_FALSE(aids.AccuDraw.Active);
    EXPECT_FALSE(aids.AccuDraw.LockX);
    ExpectPoint(Move(50, 6), 50, 6);
    aids.ToolEnded(true, true);  // the next tool shows the compass again
    EXPECT_TRUE(aids.AccuDraw.Active);
    // The origin outlives the deactivation: no new segment was entered, yet the axis through (0,
    // 0) pulls again.
    ExpectPoint(Move(50, 6), 50, 0);
}

TEST_F(Compass, FeedbackMarksTheAxisAndTheDistance) {
    PlaceAtOrigin(100);
    Move(60, 4);
    ASSERT_EQ(aids.AccuDraw.Feedback.size(), 2u);  // the double line along the axis
    for (const auto& l : aids.AccuDraw.Feedback) {
        EXPECT_TRUE(l.Solid);
        EXPECT_NEAR(std::fabs(l.A.Y), 1, 1e-9);
        EXPECT_NEAR(l.B.X, 60, 1e-9);
    }
    // The length 97 is pulled to 100, which moves the point from (58.2, 77.6) to (60, 80), where
    // the tick is centred.
    Move(0.6 * 97, 0.8 * 97);  // the same length, no axis
    ASSERT_EQ(aids.AccuDraw.Feedback.size(), 1u);
    const AidLine tick = aids.AccuDraw.Feedback[0];
    ExpectPoint(TSGPoint{(tick.A.X + tick.B.X) / 2, (tick.A.Y + tick.B.Y) / 2}, 60, 80);
    EXPECT_NEAR(kavro::rdraw::Distance(tick.A, tick.B), 2 * 96 / 8.0, 1e-9);
}

// The step is 0.5, so 1.25 is 2.5 steps and goes to 2, while 1.75 is 3.5 steps and goes to 4. The
// offset is taken off first and added back: (1.0 - 0.1) / 0.5 = 1.8, then 2 steps plus 0.1 is 1.1.
TEST_F(AidsBox, GridSnapRoundsHalvesToEven) {
    aids.GridInfo.SnapToGrid = true;
    struct Case {
        double offset, x, ex;
    } cases[] = {{0, 1.25, 1.0}, {0, 1.75, 2.0}, {0, -1.25, -1.0}, {0.1, 1.0, 1.1}, {0, 0.2, 0}};
    for (const auto& c : cases) {
        aids.GridInfo.GridOffset = TSGPointTool{c.offset, 0};
        ExpectPoint(Move(c.x, 3.3), c.ex, 3.5);
    }
    aids.GridInfo.GridSnap = TSGPointTool{0, 0};  // a zero step snaps nothing
    ExpectPoint(Move(1.25, 3.3), 1.25, 3.3);
}

TEST_F(AidsBox, GridAssignKeepsTheSnapSettings) {
    TSGGridInfo other;
    other.ShowGrid = true;
    other.Grid = TSGPointTool{5, 6};
    other.GridOffset = TSGPointTool{1, 2};
    other.SnapToGrid = true;
    other.GridSnap = TSGPointTool{3, 3};
    other.GridColor = 7;
    other.DrawAsCross = false;
    aids.GridInfo.Assign(other);
    EXPECT_TRUE(aids.GridInfo.ShowGrid);
    EXPECT_EQ(aids.GridInfo.Grid.X, 5);
    EXPECT_EQ(aids.GridInfo.GridOffset.Y, 2);
    EXPECT_EQ(aids.GridInfo.GridColor, 7u);
    EXPECT_FALSE(aids.GridInfo.DrawAsCross);
    EXPECT_FALSE(aids.GridInfo.SnapToGrid);
    EXPECT_EQ(aids.GridInfo.GridSnap.X, 0.5);
}

TEST_F(AidsBox, GuidelinesInTheWindowWinOverTheGrid) {
    aids.SnapToGuidelines = true;
    aids.VerticalGuidelines = {505, 40.5};  // the first lies outside the window
    aids.HorizontalGuidelines = {-20};
    aids.GridInfo.SnapToGrid = true;
    // The axes are matched separately: 40.5 is 4.5 away and -20 is 10 away. In the next move Y is
    // 20 from its guideline and falls to the grid while X keeps its guideline.
    ExpectPoint(Move(45, -30), 40.5, -20);
    ExpectPoint(Move(45, -40), 40.5, -40);  // beyond 12 pixels: the grid
    // 505 is 5.8 away, within reach, but lies outside the window, so the grid decides: 998.4 steps
    // round to 998, which is 499.
    ExpectPoint(Move(499.2, 0), 499, 0);
    EXPECT_TRUE(aids.AnySnapActive());
    // The compass wins over both.
    aids.ToolStarted(true, true);
    aids.SegmentEntered(TSGPoint{-100, 0}, TSGPoint{0, 0}, false);
    ExpectPoint(Move(45, -30), 45, -30);
    ExpectPoint(Move(45, -3), 45, 0);
}

TEST_F(AidsBox, ThePointFilterBelongsToTheAttachedAids) {
    EXPECT_EQ(AttachedAids(box), &aids);
    int repaints = 0;
    box.OnRepaint = [&] { ++repaints; };
    aids.ToolStarted(true, true);
    aids.SegmentEntered(TSGPoint{0, 0}, TSGPoint{10, 0}, false);
    EXPECT_GT(repaints, 0);  // the compass appeared
    aids.GridInfo.SnapToGrid = true;
    // X stays 40.3 rather than the grid's 40.5, so the grid is skipped, not applied after the
    // compass.
    ExpectPoint(box.FilterPoint(TSGPoint{40.3, 1.3}, ssLeft), 40.3, 0);  // the compass wins
    aids.ToolEnded(false, false);
    ExpectPoint(box.FilterPoint(TSGPoint{40.3, 1.3}, ssLeft), 40.5, 1.5);
    DetachDrawingAids(box);
    EXPECT_EQ(AttachedAids(box), nullptr);
    ExpectPoint(box.FilterPoint(TSGPoint{1.3, 1.3}, ssLeft), 1.3, 1.3);
}

}  // namespace
