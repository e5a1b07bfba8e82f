// The select-and-move tool driven by mouse and key events on a raster box.
#include <cmath>

#include "rastereditor/vector/tests/fixtures.h"

using namespace kavro;
using namespace kavro::rvector;
using namespace kavro::rvector::testing;
using rdraw::TSGPoint;

namespace {

using SelectTool = BoxFixture;

TEST_F(SelectTool, ADragOfMoreThanTwoPixelsAfterSelectingMovesTheElement) {
    struct Case {
        int dx, dy;
        bool moves;
    };
    // The limit is per axis, not along the diagonal: (2, 2) is about 2.8 pixels away and still
    // does not move, while 3 on one axis is enough.
    for (const Case c : {Case{2, 0, false}, Case{0, 2, false}, Case{2, 2, false}, Case{3, 0, true}, Case{0, 3, true},
                         Case{-3, 1, true}}) {
        SCOPED_TRACE(::testing::Message() << c.dx << "," << c.dy);
        // The selection holds element indexes, so it is emptied together with the elements; a kept
        // index would name the next round's line.
        box.Elements.Clear();
        box.Selection.Clear();
        const int i = AddLine({{50, 50}, {90, 50}});
        Press(60, 50);
        // The element is selected by the press already, so one gesture can both select and move
        // it.
        EXPECT_EQ(Selected(), std::vector<std::int32_t>{i});
        Move(60 + c.dx, 50 + c.dy);
        Release(60 + c.dx, 50 + c.dy);
        const TSGPoint p0 = El(i).Points[0];
        if (c.moves) ExpectPoint(p0, 50 + c.dx, 50 + c.dy);
        else ExpectPoint(p0, 50, 50);
        EXPECT_EQ(box.UndoPool.StepCount(), c.moves ? 1 : 0);
        // The history outlives the round, so it is emptied to let the next count start from zero.
        box.UndoPool.Clear(true);
    }
}

TEST_F(SelectTool, AMoveIsOneStepOfTheBoxHistoryAndItsFeedbackIsErased) {
    const int i = AddLine({{50, 50}, {90, 50}});
    const int j = AddLine({{50, 80}, {90, 80}});
    Click(60, 50);
    Click(60, 80, rsurface::ssShift);
    // The extra brackets keep the macro from splitting its arguments at the comma inside the
    // braces.
    EXPECT_EQ(Selected(), (std::vector<std::int32_t>{i, j}));
    // A press on a selected element moves the whole selection.
    Press(80, 80);
    // The offset is (10, 10): the end of the first line goes from (90, 50) to (100, 60) and the
    // start of the second from (50, 80) to (60, 90).
    Move(90, 90);
    EXPECT_TRUE(tool->FeedbackShown());
    EXPECT_EQ(tool->Xor.Count(), 3);  // two outlines and the frame
    Release(90, 90);
    ExpectPoint(El(i).Points[1], 100, 60);
    ExpectPoint(El(j).Points[0], 60, 90);
    // The finished move is worked into the points themselves, so no transform is left to be
    // applied a second time.
    EXPECT_FALSE(El(i).HasTransform());
    // Only the new frame is left on the screen.
    EXPECT_TRUE(tool->FrameShown());
    EXPECT_EQ(tool->Xor.Count(), 1);
    ASSERT_TRUE(box.Undo());
    ExpectPoint(El(i).Points[1], 90, 50);
    ExpectPoint(El(j).Points[0], 50, 80);
    // Both lines moved in a single step, so there is nothing more to undo.
    EXPECT_FALSE(box.Undo());
}

TEST_F(SelectTool, ShiftTogglesShiftCtrlIsAPlainClickAndWithoutTransformNothingMoves) {
    const int a = AddLine({{20, 20}, {60, 20}});
    const int b = AddLine({{20, 100}, {60, 100}});
    Click(30, 20);
    Click(30, 100, rsurface::ssShift);
    EXPECT_EQ(Selected(), (std::vector<std::int32_t>{a, b}));
    Click(30, 20, rsurface::ssShift);
    EXPECT_EQ(Selected(), std::vector<std::int32_t>{b});
    // Shift alone would have added the first line to the selection; with Ctrl as well the click
    // replaces the selection.
    Click(30, 20, rsurface::ssShift | rsurface::ssCtrl);
    EXPECT_EQ(Selected(), std::vector<std::int32_t>{a});

    tool->DefaultCanTransform = false;
    Click(30, 100, rsurface::ssShift);
    // With transforming off, a plain press selects just the element under it, and the 20 pixel
    // drag that follows gives no frame and no undo step.
    Press(30, 100);
    Move(50, 120);
    Release(50, 120);
    EXPECT_EQ(Selected(), std::vector<std::int32_t>{b});
    ExpectPoint(El(b).Points[0], 20, 100);
    EXPECT_EQ(box.UndoPool.StepCount(), 0);
    EXPECT_EQ(tool->Frame, nullptr);
}

TEST_F(SelectTool, CornerHandleScalesUniformlyByTheLargerFactorUnlessAnAidSnaps) {
    const int r = AddRectangle(40, 40, 80, 60);
    Click(40, 50);  // on the left edge
    ASSERT_TRUE(tool->FrameShown());
    // Handle 4, the corner (80, 60), dragged to (120, 70): factors 2 and 1.5.
    Drag(80, 60, 120, 70);
    EXPECT_EQ(tool->TransformKind, 3);
    const rdraw::TSGRect e = El(r).Extent;
    EXPECT_NEAR(e.X1, 40, 1e-9);
    EXPECT_NEAR(e.Y1, 40, 1e-9);
    EXPECT_NEAR(e.X2, 120, 1e-9);
    EXPECT_NEAR(e.Y2, 80, 1e-9);

    // With a snapping aid on, the two factors stay apart.
    SGVectorOptions().SnapAidsActive = [] { return true; };
    Drag(120, 80, 160, 100);
    const rdraw::TSGRect f = El(r).Extent;
    EXPECT_NEAR(f.X2, 160, 1e-9);
    EXPECT_NEAR(f.Y2, 100, 1e-9);
    EXPECT_NEAR(f.X1, 40, 1e-9);
    EXPECT_NEAR(f.Y1, 40, 1e-9);
    EXPECT_EQ(box.UndoPool.StepCount(), 2);
}

TEST_F(SelectTool, SideHandleChangesOneAxisAndNeverMirrors) {
    const int r = AddRectangle(40, 40, 80, 60);
    Click(40, 50);
    // Handle 3, the right side's middle (80, 50).
    Drag(80, 50, 100, 58);
    rdraw::TSGRect e = El(r).Extent;
    EXPECT_NEAR(e.X1, 40, 1e-9);
    EXPECT_NEAR(e.X2, 100, 1e-9);
    EXPECT_NEAR(e.Y1, 40, 1e-9);
    EXPECT_NEAR(e.Y2, 60, 1e-9);
    // Past the anchor the factor stays positive: the width is what the distance says.
    Drag(100, 50, 10, 50);
    e = El(r).Extent;
    EXPECT_NEAR(e.X1, 40, 1e-9);
    EXPECT_NEAR(e.X2, 70, 1e-9);
}

TEST_F(SelectTool, RotationWithCtrlTurnsInStepsOf15Degrees) {
    box.Transformer.ScreenWidth = 120;  // the rotation handle 40 pixels right of the centre
    const int i = AddLine({{60, 80}, {100, 80}});
    Click(70, 80);
    ASSERT_TRUE(tool->Frame);
    const TSGPoint handle = tool->Frame->GetControlPoints(&box.Transformer)[9];
    ExpectPoint(handle, 120, 80, 1e-9);
    const int hx = static_cast<int>(std::lround(handle.X)), hy = static_cast<int>(handle.Y);
    // 20 degrees off the handle's ray with Ctrl: turned by 15.
    const double a = 20 * M_PI / 180;
    // The target rounds to pixel (118, 94), about 20.2 degrees from the handle's ray. The nearest
    // multiple of 15 is 15, so the pixel rounding leaves no trace in the result.
    const int tx = static_cast<int>(std::lround(80 + 40 * std::cos(a))), ty = static_cast<int>(std::lround(80 + 40 * std::sin(a)));
    Press(hx, hy);
    Move(tx, ty, rsurface::ssCtrl);
    Release(tx, ty, rsurface::ssCtrl);
    const TSGPoint p1 = El(i).Points[1];
    const double turned = std::atan2(p1.Y - 80, p1.X - 80) * 180 / M_PI;
    EXPECT_NEAR(turned, 15, 1e-9);
    // The end started 20 from the centre and must still be there, since a turn may not change the
    // size.
    EXPECT_NEAR(rdraw::Distance(p1, TSGPoint{80, 80}), 20, 1e-9);
}

TEST_F(SelectTool, TheCursorOverTheFrameNamesWhatAPressThereWouldDo) {
    box.Transformer.ScreenWidth = 120;
    AddRectangle(40, 40, 80, 60);
    Click(40, 50);
    struct Case {
        int x, y, cursor;
    };
    // The frame runs from (40, 40) to (80, 60). Its centre is at (60, 50), and the rotation handle
    // at (100, 50) has cursor 15.
    for (const Case c : {Case{40, 40, crSizeNWSE}, Case{60, 40, crSizeNS}, Case{80, 40, crSizeNESW},
                         Case{80, 50, crSizeWE}, Case{60, 50, crSizeAll}, Case{100, 50, 15}, Case{150, 120, crDefault}}) {
        // No button is down, so the cursor has to come from hovering alone, and the box must take
        // over the tool's choice.
        Move(c.x, c.y);
        EXPECT_EQ(tool->Cursor, c.cursor) << c.x << "," << c.y;
        EXPECT_EQ(box.BoxCursor, c.cursor);
    }
}

TEST_F(SelectTool, ShiftCtrlReleaseAppendsTransformedCopiesAndSelectsOnlyThem) {
    const int a = AddLine({{20, 20}, {60, 20}});
    const int b = AddLine({{20, 40}, {60, 40}});
    Click(30, 20);
    Click(30, 40, rsurface::ssShift);
    const std::uint8_t sc = rsurface::ssShift | rsurface::ssCtrl;
    Press(50, 20, sc);  // off the frame's handles
    // The offset is (30, 50), so the copies start at (50, 70) and (50, 90) while the originals
    // keep their points.
    Move(80, 70, sc);
    Release(80, 70, sc);
    ASSERT_EQ(box.Elements.Count(), 4);
    ExpectPoint(El(a).Points[0], 20, 20);
    ExpectPoint(El(b).Points[0], 20, 40);
    EXPECT_FALSE(El(a).HasTransform());
    // Copies go to the end of the list in the order of their originals, so the indexes of a and b
    // stay valid.
    ExpectPoint(El(2).Points[0], 50, 70);
    ExpectPoint(El(3).Points[0], 50, 90);
    EXPECT_EQ(Selected(), (std::vector<std::int32_t>{2, 3}));
    EXPECT_EQ(box.UndoPool.StepCount(), 1);
    // Undone, the copies go and the originals stay where they were.
    ASSERT_TRUE(box.Undo());
    ASSERT_EQ(box.Elements.Count(), 2);
    ExpectPoint(El(a).Points[0], 20, 20);
    ExpectPoint(El(b).Points[0], 20, 40);
    // The selection named elements 2 and 3, which no longer exist after the undo, so it has to be
    // empty.
    EXPECT_TRUE(Selected().empty());
}

TEST_F(SelectTool, ABandSelectsTheSameElementsWhicheverWayItIsDrawn) {
    AddLine({{20, 20}, {40, 30}});
    const int inside = AddLine({{60, 60}, {80, 70}});
    AddLine({{60, 60}, {150, 70}});  // reaches out of the band
    // The band covers 50 to 100 on both axes. An element must lie wholly within it: the third line
    // starts inside but ends at X 150, so it is left out.
    Drag(50, 50, 100, 100);
    const auto ltr = Selected();
    EXPECT_EQ(ltr, std::vector<std::int32_t>{inside});
    // Emptying the selection between bands makes sure the next result comes from the new band and
    // is not left over.
    Key(27);
    EXPECT_TRUE(Selected().empty());
    Drag(100, 100, 50, 50);
    EXPECT_EQ(Selected(), ltr);
    Key(27);
    Drag(100, 50, 50, 100);
    EXPECT_EQ(Selected(), ltr);
    // A plain click on empty space empties the selection.
    Click(150, 20);
    EXPECT_TRUE(Selected().empty());
    EXPECT_EQ(tool->Xor.Count(), 0);
}

TEST_F(SelectTool, TheBandOnTheScreenIsItsOutlineInDevicePixels) {
    Press(150, 120);
    Move(100, 110);
    // One figure must remain after this move, so the band drawn for (100, 110) has been replaced
    // and not added to.
    Move(-1, 100);  // past the box's edge
    ASSERT_EQ(tool->Xor.Count(), 1);
    const XorFigure f = FigureOf(*tool->Xor.Shapes().begin(), box.Transformer);
    // The ring starts at the pressed corner, runs along Y first and repeats its first point to
    // close. X stays at -1 and is not cut off at the box's edge.
    const std::vector<kavro::gdi::Point> ring{{150, 120}, {150, 100}, {-1, 100}, {-1, 120}, {150, 120}};
    ASSERT_EQ(f.Outline.size(), ring.size());
    for (std::size_t k = 0; k < ring.size(); ++k) {
        EXPECT_EQ(f.Outline[k].x, ring[k].x);
        EXPECT_EQ(f.Outline[k].y, ring[k].y);
    }
    EXPECT_TRUE(f.Handles.empty());
    Release(-1, 100);
    EXPECT_EQ(tool->Xor.Count(), 0);
}

TEST_F(SelectTool, EscDuringAMoveKeepsNothingOfItAndEscIdleEmptiesTheSelection) {
    const int i = AddLine({{50, 50}, {90, 50}});
    Click(60, 50);
    Press(60, 50);
    Move(80, 80);
    // Mode is 2 while the selection is being moved and 0 once the tool is idle again.
    ASSERT_EQ(tool->Mode, 2);
    Key(27);
    EXPECT_EQ(tool->Mode, 0);
    EXPECT_EQ(tool->Xor.Count(), 0);
    // The button is still down when Esc is pressed, so this late release must not complete the
    // cancelled move.
    Release(80, 80);
    ExpectPoint(El(i).Points[0], 50, 50);
    EXPECT_EQ(box.UndoPool.StepCount(), 0);
    EXPECT_TRUE(Selected().empty());
}

TEST_F(SelectTool, AMoveWithAnAidSnapsTheSelectionsCornerNotThePointer) {
    const int i = AddLine({{50, 50}, {90, 60}});
    SGVectorOptions().SnapAidsActive = [] { return true; };
    // A grid of 10: the corner (minimum X, maximum Y) lands on it.
    box.PointFilter = [](const TSGPoint& p, std::uint8_t) {
        return TSGPoint{std::round(p.X / 10) * 10, std::round(p.Y / 10) * 10};
    };
    Press(70, 55);
    Move(74, 58);
    Move(77, 58);
    Release(77, 58);
    // The corner (50, 60) moved by (7, 3) to (57, 63), snapped to (60, 60).
    ExpectPoint(El(i).Points[0], 60, 50);
    // The offset becomes (10, 0), from the corner (50, 60) to (60, 60). Snapping the pointer
    // instead would take (77, 58) to (80, 60), an offset of (10, 5), and put this end at (100,
    // 65).
    ExpectPoint(El(i).Points[1], 100, 60);
}

TEST_F(SelectTool, ElementsThatCannotMoveStaySelectedAndUnmoved) {
    const int a = AddLine({{20, 20}, {40, 20}});
    const int b = AddLine({{20, 40}, {40, 40}});
    El(b).Movable = false;
    Click(30, 20);
    Click(30, 40, rsurface::ssShift);
    // The drag starts on the movable line with both selected. The offset (10, 10) takes that line
    // to (30, 30), while the other keeps its place and stays selected.
    Drag(25, 20, 35, 30);
    ExpectPoint(El(a).Points[0], 30, 30);
    ExpectPoint(El(b).Points[0], 20, 40);
    EXPECT_EQ(Selected(), (std::vector<std::int32_t>{a, b}));
}

}  // namespace
