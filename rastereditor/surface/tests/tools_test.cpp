// The raster tools driven by mouse and key events as plain data.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "platform/ui/ui.h"
#include "rastereditor/drawing/preferences.h"
#include "rastereditor/surface/tests/fixtures.h"
#include "rastereditor/surface/tools.h"

using namespace kavro::rsurface;
using namespace kavro::rsurface::testing;

namespace {

// A white raster shown at `d` screen pixels per raster pixel from the origin.
struct Board {
    // The body runs after both members are built, so Load can already use d and box. The raster
    // starts white, which lets Black() report exactly what a tool has drawn.
    explicit Board(int w, int h, int d = 1) : d(d) {
        QImage img(w, h, QImage::Format_RGB888);
        img.fill(Qt::white);
        Load(img);
    }
    // SetBitmap shows the raster 1:1 centred; the tests look from the origin.
    void Load(const QImage& img) {
        // The client size goes in before SetBitmap, which places the raster in the view. The
        // transformer is set last because SetBitmap would otherwise replace the view chosen here.
        // Calling Load again with another image gives the same view.
        box.ClientWidth = 200;
        box.ClientHeight = 200;
        box.SetBitmap(img);
        box.Transformer.SetDeviceRect(0, 0, 199, 199);
        // The window spans 200 / d raster pixels over 200 device pixels. At d = 4 that is 50
        // raster pixels across, so each covers 4 device pixels, the PixelSize the scroll test
        // asserts first.
        box.Transformer.SetWorldWindow(0, 200.0 / d, 0, 200.0 / d);
    }
    int d;
    // Device point of the centre of raster pixel (x, y) is x * d at d = 1.
    void Drag(int x1, int y1, int x2, int y2, std::uint8_t shift = 0) {
        // Coordinates are device pixels, not raster pixels. There is a single move, already at the
        // end point, so tests that need a path, such as the lasso or a long stroke, send their own
        // moves. The same shift state goes with all three events.
        box.MouseDown(Button::Left, shift, x1, y1);
        box.MouseMove(shift, x2, y2);
        box.MouseUp(Button::Left, shift, x2, y2);
    }
    // Scans row by row, so the result is ordered by y and then x. Tests that compare whole lists
    // must build theirs in that order. A pixel counts when it is exactly black, so fills in other
    // colours are ignored.
    std::vector<QPoint> Black() const {
        std::vector<QPoint> out;
        for (int y = 0; y < box.Raster.height(); ++y)
            for (int x = 0; x < box.Raster.width(); ++x)
                if (box.Raster.pixel(x, y) == qRgb(0, 0, 0)) out.emplace_back(x, y);
        return out;
    }
    TSGDrawBox box;
};

}  // namespace

// A press and release on one spot must paint one pixel and take one undo step. The stroke that
// follows checks that the step belongs to the press and not to the moves.
TEST(SurfaceTools, PencilClickSetsOnePixelWithOneUndoStep) {
    Board b(20, 20);
    b.box.StartAction(std::make_unique<TFreeHandAction>(&b.box), true);
    b.box.MouseDown(Button::Left, 0, 7, 4);
    b.box.MouseUp(Button::Left, 0, 7, 4);
    EXPECT_EQ(b.Black(), std::vector<QPoint>{QPoint(7, 4)});
    EXPECT_EQ(b.box.RasterStepCount(), 1);
    // A stroke is one step however long.
    b.box.MouseDown(Button::Left, 0, 1, 1);
    // The stroke covers x = 1 to 14 on row 1, which is 14 pixels. With the earlier click that
    // makes 15, and a single undo takes the whole stroke away and leaves 1.
    for (int x = 2; x < 15; ++x) b.box.MouseMove(0, x, 1);
    b.box.MouseUp(Button::Left, 0, 14, 1);
    EXPECT_EQ(b.box.RasterStepCount(), 2);
    EXPECT_EQ(b.Black().size(), 15u);
    ASSERT_TRUE(b.box.Undo());
    EXPECT_EQ(b.Black().size(), 1u);
}

// The drag runs from the bottom-right corner to the top-left, so the tool has to put the corners
// in order itself. Both corner pixels belong to the figure.
TEST(SurfaceTools, RectangleDraggedBackwardsOutlinesItsPixels) {
    Board b(10, 10);
    b.box.StartAction(std::make_unique<TDrawShapeAction>(&b.box, 1), true);
    b.Drag(5, 5, 2, 2);
    std::vector<QPoint> expect;
    // Bounds are inclusive: 4 by 4 pixels, of which the 12 on the border are expected. The loop
    // order matches that of Black().
    for (int y = 2; y <= 5; ++y)
        for (int x = 2; x <= 5; ++x)
            if (x == 2 || x == 5 || y == 2 || y == 5) expect.emplace_back(x, y);
    EXPECT_EQ(b.Black(), expect);
    EXPECT_EQ(b.box.RasterStepCount(), 1);
}

// Kind 1 must come out square and kind 0 horizontal, vertical or diagonal. For the end (-10, 3)
// the offsets are -10 and 3; the larger by sign is 3, so the square lies right of the start
// although the pointer went left. A line to (5, -5) is already diagonal and passes unchanged.
TEST(SurfaceTools, CtrlConstrainsFigures) {
    struct Case {
        std::uint8_t kind;
        QPoint end, expect;
    };
    const Case cases[] = {
        {1, {-10, 3}, {3, 3}},  // the larger signed offset
        {0, {10, 3}, {10, 0}},
        {0, {3, 10}, {0, 10}},
        {0, {5, -5}, {5, -5}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TDrawShapeAction::Constrain(c.kind, QPoint(0, 0), c.end), c.expect) << c.end.x() << "," << c.end.y();
}

// The press counts as the first position and the release adds none. Press plus two moves is three
// positions and selects nothing; press plus three moves is four and selects.
TEST(SurfaceTools, LassoOfFourPositionsSelectsOfThreeNot) {
    for (int positions : {3, 4}) {
        Board b(20, 20);
        b.box.StartAction(std::make_unique<TSelectionAction>(&b.box, 1), true);
        const QPoint path[] = {{2, 2}, {10, 2}, {10, 10}, {2, 2}};
        b.box.MouseDown(Button::Left, 0, 2, 2);
        if (positions == 3) {
            b.box.MouseMove(0, 10, 2);
            b.box.MouseMove(0, 2, 2);
        } else {
            // Starts at 1 because path[0] was the press.
            for (int i = 1; i < 4; ++i) b.box.MouseMove(0, path[i].x(), path[i].y());
        }
        b.box.MouseUp(Button::Left, 0, 2, 2);
        EXPECT_EQ(b.box.FloatSel != nullptr, positions == 4) << positions;
        if (b.box.FloatSel) {
            // The four points include the return to (2, 2). The bounds take in both extreme
            // pixels: 2 to 10 is 9 wide.
            EXPECT_EQ(b.box.FloatSel->Outline.size(), 4u);
            EXPECT_EQ(b.box.FloatSel->Bounds(), QRect(2, 2, 9, 9));
        }
    }
}

// Follows a selection through its whole life: marked, moved with Ctrl, then merged when the tool
// ends. The pattern raster makes the pixels tell where they came from.
TEST(SurfaceTools, SelectionMovedWithCtrlLiftsAndFinishingMerges) {
    Board b(30, 30);
    QImage img = PatternRaster(30, 30);
    b.Load(img);
    b.box.StartAction(std::make_unique<TSelectionAction>(&b.box, 0), true);
    b.Drag(2, 2, 8, 6);
    ASSERT_TRUE(b.box.FloatSel);
    // Unlike the lasso, the rectangle treats the far end of the drag as exclusive at this scale: 2
    // to 8 gives 6 columns and 2 to 6 gives 4 rows.
    EXPECT_EQ(b.box.FloatSel->Bounds(), QRect(2, 2, 6, 4));
    // The press lies inside the selection, so the drag moves it instead of starting a new one. The
    // pointer goes (10, 10) on, and so does the position, from (2, 2) to (12, 12).
    b.Drag(4, 4, 14, 14, ssCtrl);
    EXPECT_TRUE(b.box.FloatSel->Lifted);
    EXPECT_EQ(b.box.FloatSel->Position, QPoint(12, 12));
    char esc = 27;
    b.box.KeyPress(esc);  // the tool finishes and merges the moved pixels
    EXPECT_EQ(b.box.FloatSel, nullptr);
    EXPECT_EQ(b.box.Raster.pixel(12, 12), img.pixel(2, 2));
    // Pixel (3, 3) was inside the lifted area, so it must be white now; the pattern would show
    // here if the lift had merely copied.
    EXPECT_EQ(b.box.Raster.pixel(3, 3), qRgb(255, 255, 255));
    // Lifting and merging take two steps together, while the stretched selection in
    // ResizeReselectsOrStretches takes one.
    EXPECT_EQ(b.box.RasterStepCount(), 2);
}

// A zero-sized window would have no usable scale, so a click must leave the view as it was. The
// second drag, 50 by 50 device pixels, shows that the tool still zooms after such a click.
TEST(SurfaceTools, ZoomWindowClickWithoutDragKeepsTheView) {
    Board b(50, 50);
    b.box.StartAction(std::make_unique<TZoomWindowAction>(&b.box), false);
    const auto before = b.box.Transformer.World();
    b.Drag(10, 10, 10, 10);
    EXPECT_EQ(b.box.Transformer.World().X2, before.X2);
    b.Drag(10, 10, 60, 60);
    EXPECT_LT(b.box.Transformer.World().X2 - b.box.Transformer.World().X1, before.X2 - before.X1);
}

// At 4 device pixels per raster pixel the drag is divided by 4 and the rest dropped: 3 gives 0, 4
// gives 1, 9 gives 2. The window moves against the drag, so dragging right lowers X1.
TEST(SurfaceTools, ScrollMovesWholeRasterPixelsOnly) {
    for (auto [drag, moved] : {std::pair{3, 0}, std::pair{4, 1}, std::pair{9, 2}}) {
        Board b(100, 100, 4);
        ASSERT_EQ(b.box.PixelSize(), 4);
        b.box.StartAction(std::make_unique<TScrollingAction>(&b.box), false);
        const double x1 = b.box.Transformer.X1;
        b.Drag(40, 40, 40 + drag, 40);
        EXPECT_DOUBLE_EQ(b.box.Transformer.X1, x1 - moved) << drag;
    }
}

// The step is a tenth of the height, 20 for a box of 200. Upward drags count as positive, and a
// half step rounds to the even number.
TEST(SurfaceTools, RealTimeZoomStepsByTenthsOfTheHeight) {
    EXPECT_EQ(TRealTimeZoomAction::Steps(20, 200), 1);
    EXPECT_EQ(TRealTimeZoomAction::Steps(10, 200), 0);  // round(0.5) is 0
    EXPECT_EQ(TRealTimeZoomAction::Steps(-60, 200), -3);
    Board b(400, 400);
    b.box.Transformer.SetWorldWindow(0, 400, 0, 400);  // zoomed out: steps are not whole
    const double w0 = b.box.Transformer.X2 - b.box.Transformer.X1;
    b.box.StartAction(std::make_unique<TRealTimeZoomAction>(&b.box), false);
    // Moving from y = 100 to 80 is one step up, which multiplies the visible width by 0.85: 400
    // becomes 340.
    b.Drag(100, 100, 100, 80);
    const double w1 = b.box.Transformer.X2 - b.box.Transformer.X1;
    EXPECT_NEAR(w1, w0 * 0.85, 1e-9);
    b.Drag(100, 100, 100, 260);  // released below the box: the view stays
    EXPECT_DOUBLE_EQ(b.box.Transformer.X2 - b.box.Transformer.X1, w1);
}

// Pulling a handle plain marks a larger part of the raster; with Ctrl it stretches the pixels
// already held. Both give the same bounds, so the bitmap and OriginRect tell them apart.
TEST(SurfaceTools, ResizeReselectsOrStretches) {
    for (bool ctrl : {false, true}) {
        Board b(40, 40);
        const QImage img = PatternRaster(40, 40);
        b.Load(img);
        b.box.StartAction(std::make_unique<TSelectionAction>(&b.box, 0), true);
        b.Drag(4, 4, 10, 10);  // pixels 4..9
        ASSERT_EQ(b.box.FloatSel->Bounds(), QRect(4, 4, 6, 6));
        // Handle 8 sits on the bottom-right corner, one pixel out.
        b.Drag(11, 11, 16, 16, ctrl ? ssCtrl : 0);
        ASSERT_TRUE(b.box.FloatSel);
        // The corner goes to the pointer instead of moving by the drag distance: 16 - 4 = 12.
        // Adding the 5 pixels dragged to the old size of 6 would give 11.
        EXPECT_EQ(b.box.FloatSel->Bounds(), QRect(4, 4, 12, 12)) << ctrl;
        if (!ctrl) {
            EXPECT_EQ(b.box.FloatSel->OriginRect, QRect(4, 4, 12, 12));
            // Offset 11 from the corner at 4 is raster pixel 15, which lay outside the first
            // selection.
            EXPECT_EQ(b.box.FloatSel->Bitmap.pixel(11, 11), img.pixel(15, 15));  // more of the raster
        } else {
            // A stretched bitmap no longer matches a rectangle of the raster, hence the null
            // OriginRect. Six pixels now fill twelve, so column 11 shows old column 5, raster
            // pixel 4 + 5 = 9.
            EXPECT_TRUE(b.box.FloatSel->OriginRect.isNull());
            EXPECT_EQ(b.box.FloatSel->Bitmap.pixel(11, 11), img.pixel(9, 9));  // the old pixels, stretched
        }
        char esc = 27;
        b.box.KeyPress(esc);
        EXPECT_EQ(b.box.RasterStepCount(), ctrl ? 1 : 0);  // only the stretched one merges
    }
}

// The exact dots are not checked, just that something was painted, that a far corner stayed white
// and that the undo steps match the presses.
TEST(SurfaceTools, SprayTakesOneUndoStepAPress) {
    Board b(80, 80);
    // QImage shares its data until one side is written, so this copy keeps the white pixels while
    // the tool paints in box.Raster.
    const QImage white = b.box.Raster;
    b.box.StartAction(std::make_unique<TAirSprayAction>(&b.box), true);
    for (int press = 1; press <= 2; ++press) {
        b.box.MouseDown(Button::Left, 0, 40, 40);
        for (int i = 0; i < 5; ++i) b.box.MouseMove(0, 40 + i, 40);
        b.box.MouseUp(Button::Left, 0, 45, 40);
        EXPECT_EQ(b.box.RasterStepCount(), press);
    }
    EXPECT_NE(b.box.Raster, white);
    EXPECT_EQ(b.box.Raster.pixel(0, 0), qRgb(255, 255, 255));  // beyond the brush
    // Two presses need two undos, and the result must equal the untouched raster, so no dot may
    // fall outside what the steps recorded.
    ASSERT_TRUE(b.box.Undo());
    ASSERT_TRUE(b.box.Undo());
    EXPECT_EQ(b.box.Raster, white);
}

// Enter with too few points reports a message and keeps the tool running. Esc first takes back
// points and ends the tool when none are left, which StackDepth shows.
TEST(SurfaceTools, PolygonNeedsTwoPointsAndEscTakesThemBack) {
    // Messages are recorded here instead of waiting for a user. Declared before the board, so they
    // outlive it.
    kavro::ui::ScriptedUi ui;
    kavro::ui::ScopedInstall installed(&ui);
    Board b(20, 20);
    b.box.StartAction(std::make_unique<TDrawPolyAction>(&b.box, true), true);
    b.box.MouseDown(Button::Left, 0, 2, 2);
    b.box.MouseUp(Button::Left, 0, 2, 2);
    char enter = 13, esc = 27;
    b.box.KeyPress(enter);
    ASSERT_EQ(ui.shown().size(), 1u);
    EXPECT_EQ(ui.shown()[0].message.text, "Not enough data");
    EXPECT_EQ(b.box.StackDepth(), 1);
    b.box.KeyPress(esc);  // the point goes
    EXPECT_EQ(b.box.StackDepth(), 1);
    b.box.KeyPress(esc);  // nothing left: finished
    EXPECT_EQ(b.box.StackDepth(), 0);
    // Three clicks and Enter draw the closed outline.
    b.box.StartAction(std::make_unique<TDrawPolyAction>(&b.box, true), true);
    // Each click is a press and a release on the same spot, and adds one corner.
    for (QPoint p : {QPoint(2, 2), QPoint(10, 2), QPoint(2, 10)}) {
        b.box.MouseDown(Button::Left, 0, p.x(), p.y());
        b.box.MouseUp(Button::Left, 0, p.x(), p.y());
    }
    // A move without a button shifts the floating corner that follows the pointer. Enter must
    // close the outline from the clicked corners alone.
    b.box.MouseMove(0, 15, 15);
    // Set again so that this press is Enter whatever the earlier call left in the variable.
    enter = 13;
    b.box.KeyPress(enter);
    EXPECT_EQ(b.box.StackDepth(), 0);
    EXPECT_EQ(b.box.Raster.pixel(6, 2), qRgb(0, 0, 0));
    // (6, 6) is the middle of the edge from (10, 2) to (2, 10).
    EXPECT_EQ(b.box.Raster.pixel(6, 6), qRgb(0, 0, 0));  // the closing diagonal
    EXPECT_EQ(b.box.Raster.pixel(15, 15), qRgb(255, 255, 255));  // the floating point is left out
    EXPECT_EQ(b.box.RasterStepCount(), 1);
}

// The polygon tool collects corners by clicks, and then a selection tool in lasso mode takes its
// place so that the result can be moved like a drawn lasso.
TEST(SurfaceTools, PolygonSelectionHandsOverToTheLasso) {
    Board b(30, 30);
    b.box.StartAction(std::make_unique<TPolygonSelectionAction>(&b.box), true);
    for (QPoint p : {QPoint(3, 3), QPoint(20, 3), QPoint(20, 12)}) {
        b.box.MouseDown(Button::Left, 0, p.x(), p.y());
        b.box.MouseUp(Button::Left, 0, p.x(), p.y());
    }
    b.box.MouseDown(Button::Right, 0, 20, 12);  // another button acts as Enter
    ASSERT_TRUE(b.box.FloatSel);
    // Both extreme pixels count, as with the lasso: 3 to 20 is 18 wide and 3 to 12 is 10 high. The
    // outline has the three corners plus the closing point.
    EXPECT_EQ(b.box.FloatSel->Bounds(), QRect(3, 3, 18, 10));
    EXPECT_EQ(b.box.FloatSel->Outline.size(), 4u);
    // Still one action on the stack: the new tool replaces the polygon tool and does not sit on
    // top of it.
    ASSERT_EQ(b.box.StackDepth(), 1);
    auto* next = dynamic_cast<TSelectionAction*>(b.box.CurrentAction());
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->Mode, 1);
}

// Filling the held bitmap with red on a black raster shows which pixels the merge writes. The
// bitmap is rectangular, so the outline has to keep its corners out.
TEST(SurfaceTools, EllipseSelectionMergesOnlyInsideItsOutline) {
    Board b(40, 40);
    QImage black(40, 40, QImage::Format_RGB888);
    black.fill(Qt::black);
    b.Load(black);
    b.box.StartAction(std::make_unique<TSelectionAction>(&b.box, 2), true);
    b.Drag(0, 0, 20, 20);
    ASSERT_TRUE(b.box.FloatSel);
    // The ellipse is held as a polygon, so it needs many more points than a rectangle.
    EXPECT_GT(b.box.FloatSel->Outline.size(), 8u);
    b.box.FloatSel->Bitmap.fill(Qt::red);
    b.Drag(10, 10, 30, 30);  // moved by (20, 20)
    char esc = 27;
    b.box.KeyPress(esc);
    // The centre moves from (10, 10) to (30, 30). Pixel (21, 21) was (1, 1), 9 off the centre both
    // ways, a distance of about 12.7 against a radius of 10, so it stays black.
    EXPECT_EQ(b.box.Raster.pixel(30, 30), qRgb(255, 0, 0));  // the centre
    EXPECT_EQ(b.box.Raster.pixel(21, 21), qRgb(0, 0, 0));    // a corner of the bounds, outside the ellipse
}

// The left button picks for the pen and the right one for the brush. Neither may touch the other
// colour, and a position outside the raster has no pixel to pick.
TEST(SurfaceTools, ColourPickerStopsAtTheRasterEdge) {
    Board b(10, 10);
    b.box.Raster.setPixel(8, 5, qRgb(10, 20, 30));
    b.box.Raster.setPixel(3, 3, qRgb(1, 2, 3));
    b.box.StartAction(std::make_unique<TPickColorAction>(&b.box), true);
    b.box.MouseDown(Button::Left, 0, 7, 5);
    // The move carries no button flag, so picking goes on because of the earlier press.
    b.box.MouseMove(0, 8, 5);
    EXPECT_EQ(b.box.PenColor, qRgb(10, 20, 30));
    b.box.MouseMove(0, 12, 5);  // beyond the right edge: the pen keeps its colour
    EXPECT_EQ(b.box.PenColor, qRgb(10, 20, 30));
    b.box.MouseUp(Button::Left, 0, 12, 5);
    b.box.MouseDown(Button::Right, 0, 3, 3);
    EXPECT_EQ(b.box.BrushColor, qRgb(1, 2, 3));
    EXPECT_EQ(b.box.PenColor, qRgb(10, 20, 30));
}

// Stamps counts how often the bitmap is put down. Standing still adds nothing, and a jump is
// filled in pixel by pixel so that a fast stroke has no gaps.
TEST(SurfaceTools, BitmapStampNeverStampsOnePixelTwiceInARow) {
    Board b(40, 40);
    QImage stamp(3, 3, QImage::Format_RGB32);
    stamp.fill(qRgb(0, 0, 255));
    auto tool = std::make_unique<TDrawBitmapAction>(&b.box, stamp, false, 0, 0);
    // Taken before the move empties tool. It stays usable while the box holds the action.
    TDrawBitmapAction* t = tool.get();
    b.box.StartAction(std::move(tool), true);
    b.box.MouseDown(Button::Left, 0, 10, 10);
    EXPECT_EQ(t->Stamps, 1);
    b.box.MouseMove(ssLeft, 11, 10);  // one pixel on: one stamp more
    EXPECT_EQ(t->Stamps, 2);
    b.box.MouseMove(ssLeft, 11, 10);
    EXPECT_EQ(t->Stamps, 2);
    b.box.MouseMove(ssLeft, 15, 10);
    // From 11 to 15 come four more stamps, at 12, 13, 14 and 15, so 2 becomes 6.
    EXPECT_EQ(t->Stamps, 6);
    b.box.MouseUp(Button::Left, 0, 15, 10);
    b.box.MouseMove(0, 30, 30);  // no button: only the preview moves
    EXPECT_EQ(t->Stamps, 6);
    // The 3 by 3 stamp is centred on the pointer. The last one, at x = 15, covers columns 14 to
    // 16, so 17 stays white.
    EXPECT_EQ(b.box.Raster.pixel(16, 11), qRgb(0, 0, 255));
    EXPECT_EQ(b.box.Raster.pixel(17, 11), qRgb(255, 255, 255));
    EXPECT_EQ(b.box.RasterStepCount(), 1);
}

// The fourth argument is 1 here and 0 in the test above. In this mode a held move of ten pixels
// adds no stamps, since blending the same place repeatedly would build up.
TEST(SurfaceTools, BlendingStampPaintsOnlyOnPresses) {
    Board b(40, 40);
    QImage stamp(3, 3, QImage::Format_RGB32);
    stamp.fill(qRgb(0, 0, 255));
    auto tool = std::make_unique<TDrawBitmapAction>(&b.box, stamp, false, 1, 0);
    TDrawBitmapAction* t = tool.get();
    b.box.StartAction(std::move(tool), true);
    b.box.MouseDown(Button::Left, 0, 10, 10);
    b.box.MouseMove(ssLeft, 20, 10);
    EXPECT_EQ(t->Stamps, 1);
}

// When raster pixels are large, the bands have to run along their borders. The start snaps to the
// near grid corner of its pixel and the end to the far one, so that the band encloses the pixels
// that will be taken.
TEST(SurfaceTools, BandsAndZoomCornersFollowThePixelGridAtLargeZoom) {
    Board b(40, 40, 8);
    ASSERT_EQ(b.box.PixelSize(), 8);
    ASSERT_TRUE(b.box.SnapsToPixelGrid());
    auto* sel = new TSelectionAction(&b.box, 0);
    b.box.StartAction(std::unique_ptr<TSGBaseAction>(sel), true);
    // Pressed inside pixel (3, 4), released inside pixel (6, 8).
    b.box.MouseDown(Button::Left, 0, 3 * 8 + 5, 4 * 8 + 2);
    // Pressed at (29, 34): rounding down to multiples of 8 gives (24, 32).
    EXPECT_EQ(sel->BandStart, QPoint(24, 32));
    b.box.MouseMove(0, 6 * 8 + 3, 8 * 8 + 6);
    // Released at (51, 70), inside pixel (6, 8), whose far corner is (7 * 8, 9 * 8) = (56, 72).
    EXPECT_EQ(sel->BandEnd, QPoint(56, 72));  // the pixel's far grid corner
    b.box.MouseUp(Button::Left, 0, 6 * 8 + 3, 8 * 8 + 6);
    ASSERT_NE(b.box.FloatSel, nullptr);
    // The band divided by 8 runs from (3, 4) to (7, 9), which is 4 by 5 pixels.
    EXPECT_EQ(b.box.FloatSel->Bounds(), QRect(3, 4, 4, 5));  // pixels 3..6, 4..8 as the band showed

    // Below the limit nothing snaps.
    Board small(40, 40, 2);
    EXPECT_FALSE(small.box.SnapsToPixelGrid());
    auto* zoomSmall = new TZoomWindowAction(&small.box);
    small.box.StartAction(std::unique_ptr<TSGBaseAction>(zoomSmall), false);
    small.box.MouseDown(Button::Left, 0, 7, 9);
    EXPECT_EQ(QPoint(zoomSmall->Left, zoomSmall->Top), QPoint(7, 9));

    Board z(40, 40, 8);
    auto* zoom = new TZoomWindowAction(&z.box);
    z.box.StartAction(std::unique_ptr<TSGBaseAction>(zoom), false);
    z.box.MouseDown(Button::Left, 0, 13, 17);
    // (13, 17) lies in raster pixel (1, 2), whose near corner is (8, 16). The end (30, 33) lies in
    // pixel (3, 4), whose far corner is (32, 40).
    EXPECT_EQ(QPoint(zoom->Left, zoom->Top), QPoint(8, 16));
    z.box.MouseMove(0, 30, 33);
    EXPECT_EQ(QPoint(zoom->Right, zoom->Bottom), QPoint(32, 40));
    z.box.MouseUp(Button::Left, 0, 30, 33);
    // Raster pixels 1 .. 3 and 2 .. 4 are shown, larger.
    EXPECT_LE(z.box.Transformer.X1, 1);
    EXPECT_GT(z.box.Transformer.X2, 3.9);  // the last device pixel's left edge
    EXPECT_LE(z.box.Transformer.Y1, 2);
    EXPECT_GT(z.box.Transformer.Y2, 4.9);
    // The window was 200 / 8 = 25 raster pixels wide before the zoom.
    EXPECT_LT(z.box.Transformer.X2 - z.box.Transformer.X1, 25);
}

// While dragging, the changed view lives in DragView and the box's Transformer keeps the old one.
// The release copies it over once, and a release outside the box or Esc throws it away.
TEST(SurfaceTools, ViewDragsShowTheirViewAndChangeTheBoxOnceAtTheRelease) {
    Board b(400, 400);
    b.box.Transformer.SetWorldWindow(0, 400, 0, 400);
    const double w0 = b.box.Transformer.X2 - b.box.Transformer.X1;
    b.box.StartAction(std::make_unique<TRealTimeZoomAction>(&b.box), false);
    int repaints = 0;
    b.box.OnRepaint = [&] { ++repaints; };
    b.box.MouseDown(Button::Left, 0, 100, 100);
    b.box.MouseMove(0, 100, 60);  // two steps up
    ASSERT_NE(b.box.DragView, nullptr);
    // 40 pixels up is two steps: 400 * 0.85 * 0.85 = 289. The Transformer still has to show 400.
    EXPECT_NEAR(b.box.DragView->X2 - b.box.DragView->X1, w0 * 0.85 * 0.85, 1e-9);
    EXPECT_DOUBLE_EQ(b.box.Transformer.X2 - b.box.Transformer.X1, w0);
    EXPECT_GT(repaints, 0);
    b.box.MouseMove(0, 100, 80);  // back to one step
    // The view is worked out from the one at the press, not from the last move, so going back to
    // one step gives 340 again.
    EXPECT_NEAR(b.box.DragView->X2 - b.box.DragView->X1, w0 * 0.85, 1e-9);
    b.box.MouseUp(Button::Left, 0, 100, 80);
    EXPECT_EQ(b.box.DragView, nullptr);
    EXPECT_NEAR(b.box.Transformer.X2 - b.box.Transformer.X1, w0 * 0.85, 1e-9);
    // Released outside: the drag view goes and the box keeps its view.
    b.box.MouseDown(Button::Left, 0, 100, 100);
    b.box.MouseMove(0, 100, 50);
    ASSERT_NE(b.box.DragView, nullptr);
    // y = 260 is below the box, which is 200 high. The width stays at the 340 from the first drag.
    b.box.MouseUp(Button::Left, 0, 100, 260);
    EXPECT_EQ(b.box.DragView, nullptr);
    EXPECT_NEAR(b.box.Transformer.X2 - b.box.Transformer.X1, w0 * 0.85, 1e-9);

    Board s(100, 100, 4);
    s.box.StartAction(std::make_unique<TScrollingAction>(&s.box), false);
    const double x1 = s.box.Transformer.X1;
    s.box.MouseDown(Button::Left, 0, 40, 40);
    s.box.MouseMove(0, 48, 40);
    ASSERT_NE(s.box.DragView, nullptr);
    // 8 device pixels at 4 per raster pixel move the window by 2.
    EXPECT_DOUBLE_EQ(s.box.DragView->X1, x1 - 2);
    EXPECT_DOUBLE_EQ(s.box.Transformer.X1, x1);
    char esc = 27;
    s.box.KeyPress(esc);  // Esc mid-drag finishes the tool and drops its view
    EXPECT_EQ(s.box.DragView, nullptr);
}

// Checks the figure by position: corners missing, sides on the plain rectangle's pixels and
// nothing inside. The preferences are shared by the tests, so the old value is put back at the
// end.
TEST(SurfaceTools, RoundedRectangleRoundsItsCornersOnly) {
    auto& prefs = kavro::rdraw::SGPreferences();
    const int saved = prefs.CornerRoundness;
    prefs.CornerRoundness = 4;
    Board b(30, 30);
    b.box.DrawShape(3);
    ASSERT_NE(dynamic_cast<TDrawShapeAction*>(b.box.CurrentAction()), nullptr);
    b.Drag(20, 16, 2, 3);  // backwards, as the rectangle
    const auto black = b.Black();
    auto inked = [&](int x, int y) { return std::find(black.begin(), black.end(), QPoint(x, y)) != black.end(); };
    EXPECT_FALSE(inked(2, 3));    // corners cut
    EXPECT_FALSE(inked(20, 16));
    EXPECT_TRUE(inked(11, 3));    // sides on the rectangle's pixels
    EXPECT_TRUE(inked(2, 10));
    EXPECT_TRUE(inked(20, 10));
    EXPECT_TRUE(inked(11, 16));
    for (const QPoint& p : black) {
        // The drag spans x = 2 to 20 and y = 3 to 16, 19 by 14 pixels. The inner rectangle begins
        // two pixels in, which leaves room for the bend at the corners.
        EXPECT_TRUE(QRect(2, 3, 19, 14).contains(p)) << p.x() << "," << p.y();
        EXPECT_FALSE(QRect(4, 5, 15, 10).contains(p)) << p.x() << "," << p.y();  // only the outline
    }
    EXPECT_EQ(b.box.RasterStepCount(), 1);
    // Corners too large for the figure give the plain rectangle.
    prefs.CornerRoundness = 50;
    // A roundness of 50 does not fit into 5 by 4, so the corners come back unrounded, with the
    // first point repeated to close the outline.
    EXPECT_EQ(TDrawShapeAction::RoundRectPoints({0, 0}, {5, 4}, 50),
              (std::vector<QPoint>{{0, 0}, {5, 0}, {5, 4}, {0, 4}, {0, 0}}));
    prefs.CornerRoundness = saved;
}

// Selection and drawing tools clear the stack, while view tools and the colour picker go on top of
// the running tool and leave it below.
TEST(SurfaceTools, BoxStartersPickTheToolAndTheStackRule) {
    Board b(30, 30);
    struct Case {
        std::function<void(TSGDrawBox&)> start;
        std::function<bool(TSGBaseAction*)> is;
        bool clears;
    };
    auto mode = [](int m) {
        // m is captured by value because the check runs after mode has returned.
        return [m](TSGBaseAction* a) {
            auto* s = dynamic_cast<TSelectionAction*>(a);
            return s && s->Mode == m;
        };
    };
    const Case cases[] = {
        {[](TSGDrawBox& x) { x.SelectRectangle(); }, mode(0), true},
        {[](TSGDrawBox& x) { x.SelectFreeHand(); }, mode(1), true},
        {[](TSGDrawBox& x) { x.SelectEllipse(); }, mode(2), true},
        {[](TSGDrawBox& x) { x.SelectPolygon(); }, [](TSGBaseAction* a) { return dynamic_cast<TPolygonSelectionAction*>(a) != nullptr; }, true},
        {[](TSGDrawBox& x) { x.StartFreeHand(); }, [](TSGBaseAction* a) { return dynamic_cast<TFreeHandAction*>(a) != nullptr; }, true},
        {[](TSGDrawBox& x) { x.StartAirSpray(); }, [](TSGBaseAction* a) { return dynamic_cast<TAirSprayAction*>(a) != nullptr; }, true},
        {[](TSGDrawBox& x) { x.DrawShape(5); },
         [](TSGBaseAction* a) {
             auto* p = dynamic_cast<TDrawPolyAction*>(a);
             return p && p->Closed;
         },
         true},
        {[](TSGDrawBox& x) { x.StartZoomWindow(); }, [](TSGBaseAction* a) { return dynamic_cast<TZoomWindowAction*>(a) != nullptr; }, false},
        {[](TSGDrawBox& x) { x.StartScrolling(); }, [](TSGBaseAction* a) { return dynamic_cast<TScrollingAction*>(a) != nullptr; }, false},
        {[](TSGDrawBox& x) { x.StartRealTimeZoom(); }, [](TSGBaseAction* a) { return dynamic_cast<TRealTimeZoomAction*>(a) != nullptr; }, false},
        {[](TSGDrawBox& x) { x.StartPickColor(); }, [](TSGBaseAction* a) { return dynamic_cast<TPickColorAction*>(a) != nullptr; }, false},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        // A cleared stack with one shape tool on it makes the depth tell the rule: 1 if the
        // starter cleared that tool, 2 if it was kept.
        b.box.CancelActions();
        b.box.DrawShape(1);
        cases[i].start(b.box);
        EXPECT_TRUE(cases[i].is(b.box.CurrentAction())) << i;
        EXPECT_EQ(b.box.StackDepth(), cases[i].clears ? 1 : 2) << i;
    }
}

// HoverCursor is asked directly and again through MouseMove, which must set BoxCursor to the same
// value.
TEST(SurfaceTools, HoverCursorsOfTheSelectionTool) {
    Board b(40, 40);
    b.box.SelectRectangle();
    auto* sel = dynamic_cast<TSelectionAction*>(b.box.CurrentAction());
    ASSERT_NE(sel, nullptr);
    EXPECT_EQ(sel->HoverCursor(10, 10), 6);  // no selection yet
    b.Drag(10, 10, 30, 20);
    ASSERT_NE(b.box.FloatSel, nullptr);
    // The bounds are (10, 10) with size 20 by 10. Handles sit one pixel outside, so the far ones
    // are at left + width + 1 = 31 and top + height + 1 = 21. QRect::right() would be one less
    // than left + width.
    const QRect d = b.box.FloatSel->Bounds();  // one device pixel a raster pixel
    struct Case {
        QPoint at;
        int cursor;
    };
    const Case cases[] = {
        {{d.left() - 1, d.top() - 1}, crSizeNWSE}, {{d.left() + d.width() + 1, d.top() + d.height() + 1}, crSizeNWSE},
        {{(d.left() + d.left() + d.width()) / 2, d.top() - 1}, crSizeNS}, {{d.left() + d.width() + 1, d.top() - 1}, crSizeNESW},
        {{d.left() - 1, (d.top() + d.top() + d.height()) / 2}, crSizeWE}, {{20, 15}, crSizeAll}, {{35, 35}, 6},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(sel->HoverCursor(c.at.x(), c.at.y()), c.cursor) << c.at.x() << "," << c.at.y();
        b.box.MouseMove(0, c.at.x(), c.at.y());
        EXPECT_EQ(b.box.BoxCursor, c.cursor);
    }
    // Lasso and ellipse modes: inside the outline only.
    Board e(60, 60);
    e.box.SelectEllipse();
    e.Drag(10, 10, 50, 50);
    auto* ell = dynamic_cast<TSelectionAction*>(e.box.CurrentAction());
    ASSERT_NE(e.box.FloatSel, nullptr);
    // The ellipse has centre (30, 30) and radius 20. (12, 12) is 18 off both ways, about 25.5
    // away, so it is outside although the bounds contain it.
    EXPECT_EQ(ell->HoverCursor(30, 30), crSizeAll);
    EXPECT_EQ(ell->HoverCursor(12, 12), 6);  // inside the bounds, outside the ellipse
}

// Style 0 leaves the inside as it was, and style 1 fills it with BrushColor. The outline takes the
// pen colour in both cases, and one undo removes fill and outline together.
TEST(SurfaceTools, ClosedFiguresTakeTheBrushUnlessItIsClear) {
    auto& prefs = kavro::rdraw::SGPreferences();
    const auto saved = prefs.DefaultBrush.Style;
    for (int style : {0, 1}) {
        prefs.DefaultBrush.Style = static_cast<std::uint8_t>(style);
        Board b(20, 20);
        b.box.BrushColor = qRgb(0, 200, 0);
        b.box.DrawShape(1);
        b.Drag(2, 2, 9, 7);
        EXPECT_EQ(b.box.Raster.pixel(2, 5), qRgb(0, 0, 0));  // the outline in the pen colour
        EXPECT_EQ(b.box.Raster.pixel(5, 4), style ? qRgb(0, 200, 0) : qRgb(255, 255, 255)) << style;
        EXPECT_EQ(b.box.Raster.pixel(12, 4), qRgb(255, 255, 255));
        ASSERT_TRUE(b.box.Undo());  // fill and outline are one step
        EXPECT_EQ(b.box.Raster.pixel(5, 4), qRgb(255, 255, 255));
        EXPECT_EQ(b.box.Raster.pixel(2, 5), qRgb(255, 255, 255));
    }
    prefs.DefaultBrush.Style = saved;
}

// Width 0 draws like width 1. Widths 2 and 3 give 4 and 9 pixels, full squares; 5 gives 21, fewer
// than the 25 of a square, so the wide tip loses some.
TEST(SurfaceTools, PencilAndFiguresDrawWithThePenWidth) {
    auto& prefs = kavro::rdraw::SGPreferences();
    const double saved = prefs.DefaultPen.Width;
    struct Case {
        double width;
        std::size_t pixels;  // of a click
    };
    for (const Case c : {Case{0, 1}, Case{1, 1}, Case{2, 4}, Case{3, 9}, Case{5, 21}}) {
        prefs.DefaultPen.Width = c.width;
        Board b(30, 30);
        b.box.StartFreeHand();
        b.box.MouseDown(Button::Left, 0, 10, 10);
        b.box.MouseUp(Button::Left, 0, 10, 10);
        const auto black = b.Black();
        EXPECT_EQ(black.size(), c.pixels) << c.width;
        for (const QPoint& p : black) EXPECT_LE(std::abs(p.x() - 10) + std::abs(p.y() - 10), 4) << c.width;
    }
    prefs.DefaultPen.Width = 3;
    Board b(30, 30);
    b.box.DrawShape(0);
    b.Drag(5, 10, 20, 10);
    // A line of width 3 along y = 10 reaches one row to each side, so row 12 must stay white.
    for (int y : {9, 10, 11}) EXPECT_EQ(b.box.Raster.pixel(12, y), qRgb(0, 0, 0)) << y;
    EXPECT_EQ(b.box.Raster.pixel(12, 12), qRgb(255, 255, 255));
    prefs.DefaultPen.Width = saved;
}

// Two rectangles at different heights must show hatch lines on the same raster rows. A pattern
// starting at each figure's own corner would be three rows off in the second.
TEST(SurfaceTools, HatchedFillsRunFromTheRastersCorner) {
    auto& prefs = kavro::rdraw::SGPreferences();
    const auto saved = prefs.DefaultBrush.Style;
    prefs.DefaultBrush.Style = 2;  // horizontal hatch
    Board b(60, 30);
    b.box.BrushColor = qRgb(0, 0, 255);
    b.box.DrawShape(1);
    b.Drag(2, 2, 20, 20);
    b.Drag(34, 5, 52, 24);  // three rows lower, 32 columns on
    int hatched = 0, open = 0;
    for (int y = 8; y < 20; ++y) {
        const bool a = b.box.Raster.pixel(10, y) == qRgb(0, 0, 255);
        // Column 42 is column 10 moved by 32, and rows 8 to 19 lie inside both figures.
        EXPECT_EQ(b.box.Raster.pixel(42, y) == qRgb(0, 0, 255), a) << y;
        (a ? hatched : open)++;
    }
    // Both kinds of row must occur, or the comparison above would also pass for a solid or an
    // empty fill.
    EXPECT_GT(hatched, 0);
    EXPECT_GT(open, 0);
    prefs.DefaultBrush.Style = saved;
}

// The brush is clear throughout, so black pixels can come from the outline alone.
TEST(SurfaceTools, FigureOutlinesFollowThePenStyle) {
    auto& prefs = kavro::rdraw::SGPreferences();
    const auto saved = prefs.DefaultPen.Style;
    const auto savedBrush = prefs.DefaultBrush.Style;
    prefs.DefaultBrush.Style = 0;
    {
        prefs.DefaultPen.Style = 0;  // a clear pen: no outline
        Board b(40, 30);
        b.box.DrawShape(1);
        b.Drag(2, 2, 30, 20);
        EXPECT_TRUE(b.Black().empty());
    }
    {
        prefs.DefaultPen.Style = 2;  // dashes along the outline, nothing off it
        Board b(40, 30);
        b.box.DrawShape(1);
        b.Drag(2, 2, 30, 20);
        int on = 0, off = 0;
        // The top side has to have inked and open pixels, which a solid line or no line would
        // fail.
        for (int x = 2; x <= 30; ++x) (b.box.Raster.pixel(x, 2) == qRgb(0, 0, 0) ? on : off)++;
        EXPECT_GT(on, 0);
        EXPECT_GT(off, 0);
        for (const QPoint& p : b.Black()) EXPECT_TRUE(p.x() == 2 || p.x() == 30 || p.y() == 2 || p.y() == 20) << p.x() << "," << p.y();
        ASSERT_TRUE(b.box.Undo());
        EXPECT_TRUE(b.Black().empty());
    }
    prefs.DefaultPen.Style = saved;
    prefs.DefaultBrush.Style = savedBrush;
}

// The outline must reach the middle of all four sides, stay out of the corners and never leave the
// box. Running it with and without a fill shows that the fill does not disturb it.
TEST(SurfaceTools, EllipseTouchesTheSidesOfItsBoxOnly) {
    auto& prefs = kavro::rdraw::SGPreferences();
    const auto savedBrush = prefs.DefaultBrush.Style;
    for (int brush : {0, 1}) {
        prefs.DefaultBrush.Style = static_cast<std::uint8_t>(brush);
        Board b(30, 25);
        b.box.BrushColor = qRgb(0, 200, 0);
        b.box.DrawShape(2);
        b.Drag(20, 15, 4, 5);  // backwards
        // Built from two corners, QRect includes both: 17 by 11 pixels with the centre at (12,
        // 10).
        const QRect box(QPoint(4, 5), QPoint(20, 15));
        const auto black = b.Black();
        auto inked = [&](int x, int y) { return std::find(black.begin(), black.end(), QPoint(x, y)) != black.end(); };
        EXPECT_TRUE(inked(4, 10));
        EXPECT_TRUE(inked(20, 10));
        EXPECT_TRUE(inked(12, 5));
        EXPECT_TRUE(inked(12, 15));
        EXPECT_FALSE(inked(4, 5));
        EXPECT_FALSE(inked(20, 15));
        for (const QPoint& p : black) EXPECT_TRUE(box.contains(p)) << p.x() << "," << p.y();
        EXPECT_EQ(b.box.Raster.pixel(12, 10), brush ? qRgb(0, 200, 0) : qRgb(255, 255, 255));
        EXPECT_EQ(b.box.RasterStepCount(), 1);
    }
    prefs.DefaultBrush.Style = savedBrush;
}

// The callback gets the pressed pixel as origin even when the drag goes up and left, and sizes
// count both end pixels: 20 - 12 + 1 = 9 and 15 - 5 + 1 = 11.
TEST(SurfaceTools, DraggingUpAndLeftReportsAPositiveSize) {
    Board b(40, 40);
    std::vector<std::tuple<QPoint, int, int>> seen;
    b.box.OnSelectionChanging = [&](QPoint o, int w, int h) { seen.emplace_back(o, w, h); };
    b.box.SelectRectangle();
    b.Drag(20, 15, 12, 5);
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.back(), std::make_tuple(QPoint(20, 15), 9, 11));
    // Moving reports the pointer's pixel and the selection's size.
    ASSERT_NE(b.box.FloatSel, nullptr);
    // (14, 8) is inside the new selection, so this drag moves it. The report is read before the
    // release, with the pointer still at (16, 9).
    b.box.MouseDown(Button::Left, 0, 14, 8);
    b.box.MouseMove(0, 16, 9);
    EXPECT_EQ(seen.back(), std::make_tuple(QPoint(16, 9), b.box.FloatSel->Bitmap.width(), b.box.FloatSel->Bitmap.height()));
    b.box.MouseUp(Button::Left, 0, 16, 9);
}
