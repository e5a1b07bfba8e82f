// AccuSnap's marker, the tracked points with their tracking lines, and the
// clicks that lock the compass.
#include <cmath>

#include "platform/gdi/canvas.h"
#include "rastereditor/aids/markers.h"
#include "rastereditor/aids/tests/aids_fixture.h"

using namespace aids_test;
using namespace kavro::raids;
using kavro::rsurface::Button;
using kavro::rsurface::ssAlt;
using kavro::rsurface::ssCtrl;
using kavro::rsurface::ssShift;

namespace {

class AccuSnapBox : public AidsBox {
protected:
    void SetUp() override {
        AidsBox::SetUp();
        aids.ToolStarted(true, false);
        aids.AccuSnap.SetOsnapSetting(osEndPoint);
    }
    // Two moves over the same point: the marker appears, then focuses.
    TSGPoint Hover(double x, double y, std::uint8_t shift = 0) {
        Move(x + 0.5, y + 0.5, shift);
        return Move(x, y, shift);
    }
    void Away() { Move(-400, 400); }
    // Shift over the vertex.
    void Track(double x, double y) {
        Hover(x, y, ssShift);
        Away();
    }
};

TEST_F(AccuSnapBox, AMarkerFocusesOnTheSecondMoveAndThenGivesThePoint) {
    box.Elements.Add(Line({{0, 0}, {100, 0}}));
    ExpectPoint(Move(3, 2), 3, 2);
    EXPECT_EQ(aids.AccuSnap.Marker, MarkerKind::Unfocused);
    ExpectPoint(Move(2.5, 2), 0, 0);
    EXPECT_EQ(aids.AccuSnap.Marker, MarkerKind::Focused);
    EXPECT_TRUE(aids.AccuSnap.Highlighted);
    EXPECT_EQ(aids.AccuSnap.SnapElement, 0);
    EXPECT_EQ(aids.AccuSnap.MarkerX, 500 - 9);
    EXPECT_TRUE(aids.AnySnapActive());
    Away();
    EXPECT_EQ(aids.AccuSnap.Marker, MarkerKind::None);
    EXPECT_EQ(aids.AccuSnap.SnapElement, -1);
}

TEST_F(AccuSnapBox, NoSnapWhenSwitchedOffSuspendedOrUnusedByTheTool) {
    box.Elements.Add(Line({{0, 0}, {100, 0}}));
    ExpectPoint(Hover(3, 2, ssCtrl | ssShift), 3, 2);
    ExpectPoint(Hover(3, 2), 0, 0);
    aids.AccuSnap.SetEnabled(false);
    EXPECT_EQ(aids.AccuSnap.Marker, MarkerKind::None);
    ExpectPoint(Hover(3, 2), 3, 2);
    aids.AccuSnap.SetEnabled(true);
    aids.ToolStarted(false, false);
    ExpectPoint(Hover(3, 2), 3, 2);
}

TEST_F(AccuSnapBox, ShiftOverAVertexTracksItAndAgainForgetsIt) {
    box.Elements.Add(Line({{0, 0}, {40, 40}}));
    Track(0, 0);
    ASSERT_EQ(aids.AccuSnap.TrackedPoints.Count(), 1);
    const TSGVertexRef& r = *aids.AccuSnap.TrackedPoints.Item(0);
    EXPECT_EQ(r.ElementIndex, 0);
    EXPECT_EQ(r.VertexIndex, 0);
    // Along the horizontal through it.
    ExpectPoint(Move(200, 4), 200, 0);
    ASSERT_EQ(aids.AccuSnap.TrackingLines.size(), 1u);
    // On the element's extension beyond (40, 40), cut at the foot.
    ExpectPoint(Move(100, 103), 101.5, 101.5);
    ASSERT_EQ(aids.AccuSnap.TrackingLines.size(), 1u);
    ExpectPoint(aids.AccuSnap.TrackingLines[0].A, 0, 0);
    ExpectPoint(aids.AccuSnap.TrackingLines[0].B, 101.5, 101.5);
    ExpectPoint(Move(200, 60), 200, 60);  // near nothing
    EXPECT_TRUE(aids.AccuSnap.TrackingLines.empty());
    Track(0, 0);
    EXPECT_EQ(aids.AccuSnap.TrackedPoints.Count(), 0);
    ExpectPoint(Move(200, 4), 200, 4);
}

TEST_F(AccuSnapBox, TwoTrackedPointsCrossTheirAxesOrGuideAlongThem) {
    box.Elements.Add(Line({{0, 0}, {40, 40}}));
    Track(0, 0);
    Track(40, 40);
    ASSERT_EQ(aids.AccuSnap.TrackedPoints.Count(), 2);
    ExpectPoint(Move(3, 38), 0, 40);
    EXPECT_EQ(aids.AccuSnap.TrackingLines.size(), 2u);
    // Ctrl: parallel to the first-to-second direction through the last press;
    // Alt: perpendicular to it.
    box.LastDownPoint = TSGPoint{100, 200};
    ExpectPoint(Move(150, 240, ssCtrl), 145, 245);
    ExpectPoint(Move(150, 240, ssAlt), 105, 195);
}

TEST_F(AccuSnapBox, TrackedPointsAreForgottenWhenTheElementListChanges) {
    box.Elements.Add(Line({{0, 0}, {40, 40}}));
    box.Elements.Add(Line({{300, 300}, {340, 300}}));
    Track(0, 0);
    ASSERT_EQ(aids.AccuSnap.TrackedPoints.Count(), 1);
    // Another element now stands at index 0.
    box.Elements.Delete(0);
    box.Elements.Add(Line({{-100, -100}, {-60, -60}}));
    box.Elements.Exchange(0, 1);
    ExpectPoint(Move(200, 4), 200, 4);
    EXPECT_EQ(aids.AccuSnap.TrackedPoints.Count(), 0);
    // A vertex moved in place.
    Track(-100, -100);
    ASSERT_EQ(aids.AccuSnap.TrackedPoints.Count(), 1);
    box.Elements.Get(0)->Points.SetPoint(0, TSGPoint{-90, -100});
    ExpectPoint(Move(200, -96), 200, -96);
    EXPECT_EQ(aids.AccuSnap.TrackedPoints.Count(), 0);
    // The index past the end of the list.
    Track(340, 300);
    ASSERT_EQ(aids.AccuSnap.TrackedPoints.Count(), 1);
    box.Elements.Delete(1);
    ExpectPoint(Move(340, 200), 340, 200);
    EXPECT_EQ(aids.AccuSnap.TrackedPoints.Count(), 0);
    // And the tools' own notice.
    Track(-90, -100);
    ASSERT_EQ(aids.AccuSnap.TrackedPoints.Count(), 1);
    aids.ElementsChanged();
    EXPECT_EQ(aids.AccuSnap.TrackedPoints.Count(), 0);
}

TEST_F(AccuSnapBox, APressForgetsTrackedPoints) {
    box.Elements.Add(Line({{0, 0}, {40, 40}}));
    Track(0, 0);
    EXPECT_FALSE(aids.PressBegins(Button::Left, 0, kavro::rdraw::UnsetPoint()));
    EXPECT_EQ(aids.AccuSnap.TrackedPoints.Count(), 0);
}

TEST_F(AccuSnapBox, APerpendicularClickLocksTheCompassAcrossTheSegment) {
    box.Elements.Add(Line({{0, 0}, {100, 0}}));
    aids.ToolStarted(true, true);
    aids.SegmentEntered(TSGPoint{-300, -200}, TSGPoint{-200, -200}, false);
    aids.AccuSnap.SetOsnapSetting(osPerpend);
    ExpectPoint(Hover(50, 2), 50, 0);
    EXPECT_FALSE(aids.PressBegins(Button::Left, 0, kavro::rdraw::UnsetPoint()));
    aids.PressEnded(Button::Left);
    EXPECT_TRUE(aids.AccuDraw.LockX);
    ExpectPoint(aids.AccuDraw.Origin, 50, 0);
    ExpectPoint(Move(80, -30), 50, -30);
}

TEST_F(AccuSnapBox, AParallelClickTurnsTheCompassAlongTheSegment) {
    box.Elements.Add(Line({{0, 0}, {100, 100}}));
    aids.ToolStarted(true, true);
    aids.SegmentEntered(TSGPoint{-100, -100}, TSGPoint{0, -100}, false);
    aids.AccuSnap.SetOsnapSetting(osParallel);
    Hover(50, 52);
    // A later press of the tool: consumed, turned and locked onto the new X axis.
    ASSERT_TRUE(aids.PressBegins(Button::Left, 0, TSGPoint{0, -100}));
    EXPECT_NEAR(aids.AccuDraw.Rotation, M_PI / 4, 1e-12);
    EXPECT_TRUE(aids.AccuDraw.LockY);
    ExpectPoint(Move(150, -50), 100, 0, 1e-9);
    // Before the tool's first point: the press is the aids' own, and the
    // compass turns when the tool takes its next point, nothing locked.
    aids.ToolEnded(true, true);
    Hover(50, 52);
    ASSERT_TRUE(aids.PressBegins(Button::Left, 0, kavro::rdraw::UnsetPoint()));
    EXPECT_TRUE(aids.AccuSnap.ParallelPending);
    Away();
    EXPECT_FALSE(aids.PressBegins(Button::Left, 0, kavro::rdraw::UnsetPoint()));
    aids.SegmentEntered(TSGPoint{-400, 400}, TSGPoint{-400, 400}, false);
    EXPECT_EQ(aids.AccuDraw.Rotation, 0);
    aids.PressEnded(Button::Left);
    EXPECT_NEAR(aids.AccuDraw.Rotation, M_PI / 4, 1e-12);
    ExpectPoint(aids.AccuDraw.Origin, -400, 400);
    EXPECT_FALSE(aids.AccuDraw.LockY);
    EXPECT_FALSE(aids.AccuSnap.ParallelPending);
}

TEST(VertexRefList, SortsByKeyAndFindsBothWays) {
    EXPECT_EQ(TSGVertexRefList::Key(-1, 12), "-000000000001000000000012");
    TSGVertexRefList l;
    l.Add(3, 1, TSGPoint{});
    l.Add(-1, 0, TSGPoint{});
    l.Add(0, 10, TSGPoint{});
    l.Add(0, 2, TSGPoint{});
    EXPECT_EQ(l.Find(0, 2), 3);  // unsorted: linear
    l.Sort();
    ASSERT_TRUE(l.Sorted());
    // Ordinal order of the keys: the minus sign sorts first.
    EXPECT_EQ(l.Item(0)->ElementIndex, -1);
    EXPECT_EQ(l.Item(1)->VertexIndex, 2);
    EXPECT_EQ(l.Item(2)->VertexIndex, 10);
    EXPECT_EQ(l.Find(3, 1), 3);
    EXPECT_EQ(l.Find(0, 10), 2);
    EXPECT_EQ(l.Find(5, 5), -1);
    EXPECT_EQ(l.Item(4), nullptr);
    l.Delete(0);
    EXPECT_FALSE(l.Sorted());
}

TEST(SnapMarkers, EveryBitmapIsInkedOverItsTransparentCornerAndTheGlyphsDiffer) {
    EXPECT_EQ(FocusedMarker().Width, 19);
    EXPECT_EQ(FocusedMarker().Height, 19);
    EXPECT_EQ(FocusedMarker().At(9, 9), 0x00FFFFu);  // yellow
    EXPECT_EQ(UnfocusedMarker().Height, 19);
    for (int i = 0; i < kSnapModeCount; ++i) {
        const SnapBitmap& g = ModeGlyph(static_cast<TSGOsnapSetting>(i));
        EXPECT_EQ(g.Width, 19);
        EXPECT_EQ(g.Height, 17);
        int ink = 0;
        for (auto p : g.Pixels) ink += p != g.Transparent();
        EXPECT_GT(ink, 5) << i;
        for (int j = 0; j < i; ++j) EXPECT_NE(g.Pixels, ModeGlyph(static_cast<TSGOsnapSetting>(j)).Pixels) << i << " " << j;
    }
}

TEST_F(AccuSnapBox, PaintShowsTheMarkerGlyphAndCompassInXor) {
    box.Elements.Add(Line({{0, 0}, {100, 0}}));
    aids.AccuSnap.SetOsnapSetting(osMidPoint);
    Hover(50, 2);
    aids.ToolStarted(true, true);
    aids.SegmentEntered(TSGPoint{-300, 200}, TSGPoint{-200, 200}, false);
    auto canvas = kavro::gdi::Canvas::bitmap(1000, 1000);
    PaintDrawingAids(aids, *canvas);
    // The marker centred on the midpoint's pixel, the glyph at its upper right.
    EXPECT_EQ(canvas->pixel(550, 500), 0x00FFFFu);
    const SnapBitmap& g = ModeGlyph(osMidPoint);
    int glyph = 0;
    for (int y = 0; y < g.Height; ++y)
        for (int x = 0; x < g.Width; ++x)
            glyph += canvas->pixel(550 - 9 + 19 + x, 500 - 9 - g.Height + y) == g.At(x, y) && g.At(x, y) != g.Transparent();
    EXPECT_GT(glyph, 5);
    // The compass frame in blue over white; the highlighted line XORed in black's inverse.
    int blue = 0;
    for (int y = 700 - 40; y <= 700 + 40; ++y)
        for (int x = 300 - 40; x <= 300 + 40; ++x) blue += canvas->pixel(x, y) == 0xFF0000u;
    EXPECT_GT(blue, 100);
    EXPECT_EQ(canvas->pixel(520, 500), 0x000000u);
    // Painting again over the same picture takes the XOR figures away.
    PaintAttachedAids(box, *canvas);
    EXPECT_EQ(canvas->pixel(300 + 30, 700), 0xFFFFFFu);
    EXPECT_EQ(canvas->pixel(520, 500), 0xFFFFFFu);
}

}  // namespace

namespace {

// A tool as the vector tools use the aids: moves and presses through the box's hook.
struct PointTool : kavro::rsurface::TSGBaseAction {
    PointTool(kavro::rsurface::TSGBaseDrawBox* b, TSGDrawingAids& a) : TSGBaseAction(b), aids(a) {
        aids.ToolStarted(true, true);
    }
    void MouseMove(std::uint8_t shift, int, int) override { Owner->FilterPoint(Owner->CurrentPoint, shift); }
    void MouseDown(Button b, std::uint8_t shift, int, int) override {
        if (aids.PressBegins(b, shift, points.empty() ? kavro::rdraw::UnsetPoint() : points.back())) return;
        const TSGPoint p = Owner->FilterPoint(Owner->CurrentPoint, shift);
        aids.SegmentEntered(points.empty() ? p : points.back(), p, false);
        points.push_back(p);
        aids.PressEnded(b);
    }
    TSGDrawingAids& aids;
    std::vector<TSGPoint> points;
};

TEST_F(AccuSnapBox, AToolTakesItsPointsThroughTheBoxEvents) {
    box.Elements.Add(Line({{0, 0}, {100, 0}}));
    auto tool = std::make_unique<PointTool>(&box, aids);
    PointTool* t = tool.get();
    box.StartAction(std::move(tool), true);
    // Pixel (x, y) is world (x - 500, y - 500). The line's end, focused on the second move.
    box.MouseMove(0, 603, 502);
    box.MouseMove(0, 602, 502);
    box.MouseDown(Button::Left, kavro::rsurface::ssLeft, 602, 502);
    box.MouseUp(Button::Left, 0, 602, 502);
    // Onto the compass's Y axis.
    box.MouseMove(0, 604, 306);
    box.MouseDown(Button::Left, kavro::rsurface::ssLeft, 604, 306);
    // The compass now turned along the last segment: its axis and that segment's length.
    box.MouseMove(0, 408, 310);
    box.MouseDown(Button::Left, kavro::rsurface::ssLeft, 408, 310);
    ASSERT_EQ(t->points.size(), 3u);
    ExpectPoint(t->points[0], 100, 0);
    ExpectPoint(t->points[1], 100, -194);
    ExpectPoint(t->points[2], -94, -194);
}

}  // namespace
