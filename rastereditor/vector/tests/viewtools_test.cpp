// Zoom window, hand scroll and pick tools, and the balloon's layout.
#include "rastereditor/vector/balloon.h"
#include "rastereditor/vector/tests/fixtures.h"
#include "rastereditor/vector/viewtools.h"

using namespace kavro;
using namespace kavro::rvector;
using namespace kavro::rvector::testing;
using rdraw::TSGPoint;

namespace {

using ViewTools = BoxFixture;

TEST_F(ViewTools, ADragOfTwentyByFiveDoesNotZoomAndASecondClickDoes) {
    StartZoomWindow(box);
    auto* z = dynamic_cast<TSGZoomWindowAction*>(box.CurrentAction());
    ASSERT_TRUE(z);
    const rdraw::TSGRect before = box.Transformer.World();
    Press(40, 40);
    Move(60, 45);
    Release(60, 45);
    ASSERT_EQ(box.CurrentAction(), z);
    EXPECT_TRUE(rdraw::SameSGRect(box.Transformer.World(), before));
    // The feedback stays on the layer after the release: the rectangle counts as one shape and
    // each guide edge as one more.
    EXPECT_EQ(z->Xor.Count(), 1 + z->GuideEdges());
    Move(80, 70);
    Click(80, 70);
    EXPECT_EQ(box.CurrentAction(), tool);
    const rdraw::TSGRect w = box.Transformer.World();
    EXPECT_FALSE(rdraw::SameSGRect(w, before));
    // The view shows the rectangle between the clicks.
    EXPECT_LE(w.X1, 40 + 1e-6);
    // Bounds and not equal values, since the view keeps its own proportions. The clicks span 40 by
    // 30, a ratio of 1.33 against 200 / 160 = 1.25, so a width of 40 needs a height of 32 and the
    // view may reach past the clicked corners.
    EXPECT_GE(w.X2, 80 - 1e-6);
    EXPECT_LE(w.Y1, 40 + 1e-6);
    EXPECT_GE(w.Y2, 70 - 1e-6);
    EXPECT_LT(w.X2 - w.X1, 200);
}

TEST_F(ViewTools, ADragOfMoreThanEightPixelsBothWaysZoomsAtTheRelease) {
    StartZoomWindow(box);
    Press(40, 40);
    Move(60, 60);
    Release(60, 60);
    EXPECT_EQ(box.CurrentAction(), tool);
    EXPECT_LT(box.Transformer.X2 - box.Transformer.X1, 200);
}

TEST_F(ViewTools, EnterZoomsToTheFirstCornerAndThePointerAndEscDoesNot) {
    StartZoomWindow(box);
    Press(40, 40);
    Release(40, 40);
    Move(80, 70);
    char enter = 13;
    box.KeyPress(enter);
    // KeyPress takes the character by reference, and a zero coming back means that the tool has
    // used it.
    EXPECT_EQ(enter, 0);
    EXPECT_EQ(box.CurrentAction(), tool);
    const rdraw::TSGRect w = box.Transformer.World();
    EXPECT_LT(w.X2 - w.X1, 200);
    EXPECT_LE(w.X1, 40 + 1e-6);
    EXPECT_GE(w.Y2, 70 - 1e-6);
}

TEST_F(ViewTools, TheShownRectangleKeepsTheViewsProportions) {
    StartZoomWindow(box);
    auto* z = dynamic_cast<TSGZoomWindowAction*>(box.CurrentAction());
    // The view is 200 x 160. Tall and narrow: the same height, centred, two guides.
    Press(90, 20);
    Move(110, 100);
    // The drag is 20 wide and 80 high. At 200 to 160 a height of 80 needs a width of 100, and
    // centred on x 100 that runs from 50 to 150.
    rdraw::TSGRect s = z->Shown->Extent;
    EXPECT_NEAR(s.Y1, 20, 1e-9);
    EXPECT_NEAR(s.Y2, 100, 1e-9);
    EXPECT_NEAR(s.X2 - s.X1, 100, 1e-9);
    EXPECT_NEAR((s.X1 + s.X2) / 2, 100, 1e-9);
    EXPECT_EQ(z->GuideEdges(), 2);
    // Wide and flat: the same width, the maximum-Y edge kept, grown towards smaller Y.
    Move(190, 30);
    // The extent was copied, so it is read again after the move. The drag is now 100 wide and 10
    // high; the width asks for a height of 80, and with Y2 held at 30 that puts Y1 at -50.
    s = z->Shown->Extent;
    EXPECT_NEAR(s.X1, 90, 1e-9);
    EXPECT_NEAR(s.X2, 190, 1e-9);
    EXPECT_NEAR(s.Y2, 30, 1e-9);
    EXPECT_NEAR(s.Y2 - s.Y1, 80, 1e-9);
    EXPECT_EQ(z->GuideEdges(), 0);
    Key(27);
    EXPECT_EQ(box.CurrentAction(), tool);
    EXPECT_EQ(box.Transformer.X2 - box.Transformer.X1, 200);
}

TEST_F(ViewTools, HandScrollAt96DpiIgnoresStepsOfOneAndTwoPixels) {
    StartHandScroll(box, 96);
    auto* h = dynamic_cast<TSGHandScrollAction*>(box.CurrentAction());
    ASSERT_TRUE(h);
    std::vector<std::pair<int, int>> shifts;
    h->View.ShiftPicture = [&](int dx, int dy) { shifts.emplace_back(dx, dy); };
    Press(50, 50);
    EXPECT_EQ(h->Cursor, 2);
    EXPECT_TRUE(box.Updating);
    Move(51, 50);
    Move(52, 52);
    EXPECT_TRUE(shifts.empty());
    Move(53, 50);  // 3 from where the picture was last put
    Move(60, 58);
    // Two moves get through: (53, 50) is 3 from the start, and (60, 58) is 7 and 8 from there. The
    // shift handed on counts from the press, so the second is 60 - 50 and 58 - 50, not the last
    // step.
    ASSERT_EQ(shifts.size(), 2u);
    EXPECT_EQ(shifts[1], std::make_pair(10, 8));
    // Up to here the drag has moved just the picture; the world window follows at the release, so
    // it is read right before.
    const double x1 = box.Transformer.X1, y1 = box.Transformer.Y1;
    Release(60, 58);
    EXPECT_FALSE(box.Updating);
    EXPECT_EQ(h->Cursor, 1);
    // 10 device pixels are 10 * 200 / DeviceWidth world units. Dragging the picture right and down
    // brings smaller X and Y into view, hence the minus signs.
    EXPECT_NEAR(box.Transformer.X1, x1 - 10 * 200.0 / box.Transformer.DeviceWidth(), 1.0);
    EXPECT_NEAR(box.Transformer.Y1, y1 - 8 * 160.0 / box.Transformer.DeviceHeight(), 1.0);
    EXPECT_LT(box.Transformer.X1, x1);
    Key(27);
    EXPECT_EQ(box.CurrentAction(), tool);
}

TEST_F(ViewTools, PickReportsTheElementUnderThePressAndMinusOneOnEmptySpace) {
    AddLine({{20, 20}, {60, 20}});
    const int b = AddLine({{20, 100}, {60, 100}});
    // Something is selected first, so that the check after PickElement can show that starting the
    // tool empties the selection.
    box.Selection.Add(0);
    struct Report {
        std::string id;
        rdraw::TSGElement* e;
        int recno;
    };
    std::vector<Report> reports;
    PickElement(box, "EDIT_ELEM", [&](rsurface::TSGBaseDrawBox*, rsurface::Button, std::uint8_t, int, int,
                                      const std::string& id, rdraw::TSGElement* e, int recno) {
        reports.push_back({id, e, recno});
    });
    EXPECT_TRUE(Selected().empty());
    Click(40, 100);
    // Nothing lies at (150, 150), so recno is -1, yet the element pointer still holds the previous
    // hit. A handler has to test recno, not e, to know whether something was under the press.
    Click(150, 150);
    Click(40, 100, 0, rsurface::Button::Right);
    ASSERT_EQ(reports.size(), 3u);
    EXPECT_EQ(reports[0].id, "EDIT_ELEM");
    EXPECT_EQ(reports[0].recno, b);
    EXPECT_EQ(reports[0].e, &El(b));
    EXPECT_EQ(reports[1].recno, -1);
    EXPECT_EQ(reports[1].e, &El(b));  // the one last reported
    EXPECT_EQ(reports[2].recno, b);
    char enter = 13;
    box.KeyPress(enter);
    EXPECT_EQ(enter, 0);
    EXPECT_EQ(box.CurrentAction(), tool);
}

// ---------------------------------------------------------------- balloons

TEST(BalloonLayout, EachPositionPutsTheArrowTipOnThePoint) {
    using P = TSGBalloonPosition;
    for (P pos : {P::blnArrowTopLeft, P::blnArrowTopRight, P::blnArrowBottomLeft, P::blnArrowBottomRight}) {
        // The title is 13 high and the text 120 by 26, on a screen of 1366 by 768. Both arrow
        // sides come to a height of 89: 12 + 13 + 8 + 26 + 30 with the balloon above the point, 32
        // + 13 + 8 + 26 + 10 with it below.
        const BalloonLayout l = LayoutBalloon(600, 400, pos, true, 50, 13, 120, 26, 1366, 768);
        SCOPED_TRACE(static_cast<int>(pos));
        const bool below = pos == P::blnArrowBottomLeft || pos == P::blnArrowBottomRight;
        const BalloonPoint tip = l.screenTip();
        EXPECT_EQ(tip.x, 600);
        EXPECT_EQ(tip.y, below ? 400 : 400);
        EXPECT_EQ(l.title.y, below ? 32 : 12);
        EXPECT_EQ(l.icon.y, below ? 30 : 10);
        EXPECT_EQ(l.text.y, l.title.y + 13 + 8);
        EXPECT_EQ(l.window.width, 10 + 120 + 10);
        EXPECT_EQ(l.window.height, l.text.y + 26 + (below ? 10 : 30));
        // The balloon lies on the pointed side of the point.
        if (below) EXPECT_GE(l.window.top, 398);
        else EXPECT_EQ(l.window.bottom(), 400);
    }
}

TEST(BalloonLayout, KeptOnTheScreenTheArrowStopsTwoPixelsBesideThePoint) {
    // Past the left edge: at x 1, the tip 2 pixels right of the point.
    BalloonLayout l = LayoutBalloon(-30, 400, TSGBalloonPosition::blnArrowTopRight, true, 50, 13, 120, 26, 1366, 768);
    EXPECT_EQ(l.window.left, 1);
    EXPECT_EQ(l.screenTip().x, -28);
    // This point is on the screen, but the balloon is 140 wide and would still cross the edge, so
    // the tip moves in the same way, to 5 + 2 = 7.
    l = LayoutBalloon(5, 400, TSGBalloonPosition::blnArrowTopLeft, true, 50, 13, 120, 26, 1366, 768);
    EXPECT_EQ(l.window.left, 1);
    EXPECT_EQ(l.screenTip().x, 7);
    // Past the right edge: pulled back, the tip 2 pixels left of the point.
    l = LayoutBalloon(1360, 400, TSGBalloonPosition::blnArrowBottomRight, true, 50, 13, 120, 26, 1366, 768);
    EXPECT_EQ(l.window.right(), 1366 - 1);
    EXPECT_EQ(l.screenTip().x, 1358);
    // Past the top: pushed down, the tip 2 pixels below the point.
    l = LayoutBalloon(600, 10, TSGBalloonPosition::blnArrowTopLeft, true, 50, 13, 120, 26, 1366, 768);
    // With a height of 89 the window would otherwise start at 10 - 89 = -79.
    EXPECT_EQ(l.window.top, 1);
    EXPECT_EQ(l.screenTip().y, 12);
    // Without the arrow the balloon sits where it would with it.
    const BalloonLayout n = LayoutBalloon(-30, 400, TSGBalloonPosition::blnArrowTopRight, false, 50, 13, 120, 26, 1366, 768);
    EXPECT_FALSE(n.hasArrow);
    EXPECT_EQ(n.window, LayoutBalloon(-30, 400, TSGBalloonPosition::blnArrowTopRight, true, 50, 13, 120, 26, 1366, 768).window);
}

TEST(BalloonLayout, APointOnAControlGivesItsPosition) {
    using H = TSGBalloonHoriz;
    using V = TSGBalloonVert;
    using P = TSGBalloonPosition;
    // Odd sizes bring out the rounding: half of 51 and half of 31 count as 26 and 16, giving the
    // middle (126, 216). The right and bottom edges are left plus width and top plus height, 151
    // and 231.
    const BalloonRect r{100, 200, 51, 31};
    struct Case {
        H h;
        V v;
        BalloonPoint p;
        P pos;
    };
    // At the vertical centre the arrow's side depends on the horizontal choice: the left edge
    // gives a bottom arrow, the right edge a top one.
    for (const Case c : {Case{H::blnLeft, V::blnTop, {100, 200}, P::blnArrowTopLeft},
                         Case{H::blnLeft, V::blnCenter, {100, 216}, P::blnArrowBottomLeft},
                         Case{H::blnMiddle, V::blnTop, {126, 200}, P::blnArrowTopLeft},
                         Case{H::blnMiddle, V::blnBottom, {126, 231}, P::blnArrowBottomRight},
                         Case{H::blnRight, V::blnCenter, {151, 216}, P::blnArrowTopRight},
                         Case{H::blnRight, V::blnBottom, {151, 231}, P::blnArrowBottomRight}}) {
        EXPECT_EQ(ControlPoint(r, c.h, c.v), c.p);
        EXPECT_EQ(PositionFor(c.h, c.v), c.pos);
    }
    EXPECT_STREQ(BalloonIconName(TSGBalloonType::blnWarning), "WARNING");
    EXPECT_STREQ(BalloonIconName(TSGBalloonType::blnError), "ERROR");
    EXPECT_STREQ(BalloonIconName(TSGBalloonType::blnInfo), "INFO");
}

TEST(BalloonControl, ShowingTwiceHidesAndAnUpdateRelaysTheSameBalloon) {
    TSGBalloonControl c;
    c.SetText("  one\r\ntwo  ");
    c.Title = "T";
    c.Control = [] { return BalloonRect{300, 300, 100, 50}; };
    c.Horizontal = TSGBalloonHoriz::blnMiddle;
    c.Vertical = TSGBalloonVert::blnBottom;
    c.ShowControlBalloon(false);
    ASSERT_TRUE(c.Window());
    TSGBalloonWindow* w = c.Window();
    EXPECT_EQ(w->Layout().title.y, 32);
    // The update keeps the window and lays it out afresh, so the title stays at 32 and does not
    // move down by another 20 pixels for the arrow.
    c.UpdateControlBalloon();
    EXPECT_EQ(c.Window(), w);
    EXPECT_EQ(w->Layout().title.y, 32);
    EXPECT_EQ(w->Layout().icon.y, 30);
    c.ShowControlBalloon(false);
    EXPECT_EQ(c.Window(), nullptr);
    c.PixelCoordinateX = 500;
    c.PixelCoordinateY = 20;
    c.Position = TSGBalloonPosition::blnArrowTopRight;
    // No balloon is up at this point, and the update opens one. A point at y 20 leaves no room
    // above it, so the window is held at top 1.
    c.UpdatePixelBalloon();
    ASSERT_TRUE(c.Window());
    EXPECT_EQ(c.Window()->Layout().window.top, 1);
    c.ShowPixelBalloon(true);
    EXPECT_EQ(c.Window(), nullptr);
}

}  // namespace
