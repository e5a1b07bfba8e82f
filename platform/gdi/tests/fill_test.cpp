/*
 * Draws with hatch, pattern and solid brushes on small canvases and reads the pixels back,
 * comparing them with a formula, a text picture or a second canvas painted a simpler way. Clip
 * tests use a plain solid polygon fill as the reference for which pixels a clip of the same shape
 * lets through. Drawing goes through the canvas's current clip, pen, brush and background, so the
 * order of the set calls matters. Reads are clipped as well, which is why tests call clearClip()
 * before they compare whole canvases.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "platform/gdi/canvas.h"
#include "testutil.h"

using namespace kavro::gdi;
using namespace kavro::gdi::test;

namespace {

// Red sits in the low byte and blue in the third, the reverse of the usual RRGGBB notation.
constexpr Colour kRed = 0x0000FF;
constexpr Colour kBlue = 0xFF0000;

// Pairs a hatch style with a test that tells whether a pixel lies on one of its lines, so expected
// pixels are computed apart from the canvas.
struct HatchCase {
    BrushStyle style;
    std::function<bool(int x, int y)> on;  // x, y relative to the brush origin
};

// The patterns repeat every 8 pixels; & 7 also wraps negative offsets, e.g. -3 & 7 is 5. Keep the
// order of the entries: the polygon hatch test picks Cross by its index, 4.
std::vector<HatchCase> hatchCases() {
    auto h = [](int, int y) { return (y & 7) == 3; };
    auto v = [](int x, int) { return (x & 7) == 4; };
    auto f = [](int x, int y) { return (x & 7) == (y & 7); };
    // The sum of the two remainders runs from 0 to 14, so 7 picks a single up-right diagonal per
    // cell: (7,0), (6,1) down to (0,7).
    auto b = [](int x, int y) { return (x & 7) + (y & 7) == 7; };
    return {
        {BrushStyle::Horizontal, h},
        {BrushStyle::Vertical, v},
        {BrushStyle::FDiagonal, f},
        {BrushStyle::BDiagonal, b},
        {BrushStyle::Cross, [=](int x, int y) { return h(x, y) || v(x, y); }},
        {BrushStyle::DiagCross, [=](int x, int y) { return f(x, y) || b(x, y); }},
    };
}

TEST(Hatches, LinesEightPixelsApartFromTheDeviceOrigin) {
    for (const HatchCase& c : hatchCases()) {
        auto canvas = blank(24, 20);
        // Two neighbouring shapes: the hatch runs on across their common edge.
        canvas->fillRect(Rect{0, 0, 11, 20}, Brush::hatch(c.style, kBlue));
        // The seam at x = 11 is deliberately no multiple of 8. A vertical hatch counted from the
        // device has its next line at x = 12; one restarted at the shape's own edge would put it
        // at 15.
        canvas->fillRect(Rect{11, 0, 24, 20}, Brush::hatch(c.style, kBlue));
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 24; ++x)
                ASSERT_EQ(canvas->pixel(x, y), c.on(x, y) ? kBlue : kWhite)
                    << "style " << static_cast<int>(c.style) << " at " << x << "," << y;
    }
    // Down-right diagonals look like this:
    auto canvas = blank(10, 3);
    canvas->fillRect(Rect{0, 0, 10, 3}, Brush::hatch(BrushStyle::FDiagonal, kBlack));
    EXPECT_EQ(picture(*canvas), rows({"#.......#.", ".#.......#", "..#......."}));
}

TEST(Hatches, PolygonFillHatchesAtDevicePositionsWithOpaqueGaps) {
    auto canvas = blank(30, 30);
    // Without a pen no outline covers the edge pixels, so the result can be compared with a bare
    // fill.
    canvas->setPenStyle(PenStyle::Null);
    canvas->setBrush(Brush::hatch(BrushStyle::Cross, kBlue));
    canvas->setBackgroundMode(BackgroundMode::Opaque);
    canvas->setBackgroundColour(kRed);
    Point tri[] = {{3, 5}, {27, 9}, {9, 26}};
    canvas->polygon(tri);
    // A solid fill of the same triangle serves as the mask: black where the hatch fill must have
    // painted, white where it must have left the ground alone.
    auto inside = blank(30, 30);
    inside->setBrush(Brush::solid(kBlack));
    inside->fillPolygon(tri);
    // Copies the function out of the temporary vector, which is gone after this statement.
    auto cross = hatchCases()[4].on;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 30; ++x) {
            Colour want = inside->pixel(x, y) != kBlack ? kWhite : (cross(x, y) ? kBlue : kRed);
            ASSERT_EQ(canvas->pixel(x, y), want) << x << "," << y;
        }
}

TEST(Hatches, BrushOriginShiftsThePattern) {
    auto canvas = blank(16, 16);
    // A pixel's place in the pattern is its position minus the origin, so the lines fall at x = 7
    // and 15, where x - 3 is 4 and 12. The vertical shift of 1 cannot show in a vertical hatch.
    canvas->setBrushOrigin({3, 1});
    canvas->setBrush(Brush::hatch(BrushStyle::Vertical, kBlack));
    canvas->setPenStyle(PenStyle::Null);
    // Column 15 is expected black, so even with a null pen the fill has to reach the last column
    // before the right edge.
    canvas->rectangle(0, 0, 16, 16);
    for (int x = 0; x < 16; ++x) EXPECT_EQ(canvas->pixel(x, 5), ((x - 3) & 7) == 4 ? kBlack : kWhite) << x;
}

TEST(Hatches, PatternBrushRepeatsItsEightByEightPixels) {
    std::array<std::uint8_t, 8> rowsOf{0xF0, 0x80, 0x80, 0x80, 0, 0, 0, 0};  // a corner mark
    auto canvas = blank(12, 10);
    canvas->setBrushOrigin({2, 1});
    // Set bits take the first colour, clear bits the second, with the highest bit leftmost. With
    // the origin at (2, 1) the first pattern row lands on y = 1 and again on y = 9, and y = 0
    // shows the last row, wrapped round from above.
    canvas->fillRect(Rect{0, 0, 12, 10}, Brush::monoPattern(rowsOf, kBlack, kRed));
    EXPECT_EQ(picture(*canvas), rows({
                                    "rrrrrrrrrrrr",
                                    "rr####rrrr##",
                                    "rr#rrrrrrr#r",
                                    "rr#rrrrrrr#r",
                                    "rr#rrrrrrr#r",
                                    "rrrrrrrrrrrr",
                                    "rrrrrrrrrrrr",
                                    "rrrrrrrrrrrr",
                                    "rrrrrrrrrrrr",
                                    "rr####rrrr##",
                                }));
}

TEST(Clip, PolygonClipLimitsEveryPrimitiveToTheFillPixels) {
    Point tri[] = {{2, 3}, {28, 8}, {10, 25}};
    auto expected = blank(30, 30);
    expected->setBrush(Brush::solid(kBlack));
    expected->fillPolygon(tri);

    auto canvas = blank(30, 30);
    ASSERT_TRUE(canvas->setClipPolygon(tri));
    EXPECT_TRUE(canvas->hasClip());
    // Starts inside out, so the first black pixel replaces all four sides. Right and bottom are
    // exclusive, hence the x + 1 and y + 1 below.
    Rect bounds{30, 30, 0, 0};
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 30; ++x)
            if (expected->pixel(x, y) == kBlack)
                bounds = Rect{std::min(bounds.left, x), std::min(bounds.top, y), std::max(bounds.right, x + 1),
                              std::max(bounds.bottom, y + 1)};
    EXPECT_EQ(canvas->clipBox(), bounds);
    // A box over the whole canvas, cut by the clip, must leave exactly the pixels of the direct
    // polygon fill.
    canvas->fillRect(Rect{0, 0, 30, 30}, Brush::solid(kBlack));
    canvas->clearClip();
    EXPECT_EQ(picture(*canvas), picture(*expected));

    // Lines, ellipses, pixels and blits are clipped alike: draw everything in black.
    auto all = blank(30, 30);
    all->setClipPolygon(tri);
    // Lines start and end off the canvas and drop one row on the way, so they meet the clip's
    // edges at many places.
    for (int y = -3; y < 33; y += 2) {
        all->moveTo(-5, y);
        all->lineTo(40, y + 1);
    }
    // A wide pen takes in strokes whose body, not just their centre line, has to be cut.
    all->setPenWidth(7);
    all->moveTo(0, 29);
    all->lineTo(29, 0);
    all->setBrush(Brush::solid(kBlack));
    all->ellipse(-10, -10, 20, 20);
    for (int x = 0; x < 30; ++x) all->setPixel(x, 12, kBlack);
    auto black = blank(30, 30, kBlack);
    all->bitBlt(0, 20, 30, 10, *black, 0, 0);
    EXPECT_EQ(all->pixel(0, 0), kInvalidColour) << "outside the clip";
    EXPECT_FALSE(all->setPixel(0, 0, kBlack));
    all->clearClip();
    // Checked one way only: black outside the expected fill is an error, white inside it is not,
    // as the shapes need not cover the whole triangle. The count below keeps an empty canvas from
    // passing.
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 30; ++x)
            if (all->pixel(x, y) == kBlack) { ASSERT_EQ(expected->pixel(x, y), kBlack) << x << "," << y; }
    EXPECT_GT(countNot(*all, kWhite), 100);
}

TEST(Clip, SetIntersectAndClear) {
    auto canvas = blank(40, 30);
    EXPECT_FALSE(canvas->hasClip());
    EXPECT_EQ(canvas->clipBox(), (Rect{0, 0, 40, 30}));
    canvas->setClipRect(Rect{-10, 5, 20, 50});  // cut to the device
    EXPECT_EQ(canvas->clipBox(), (Rect{0, 5, 20, 30}));
    // Intersecting keeps the larger left and top and the smaller right and bottom: (0,5,20,30)
    // with (10,0,40,10) gives (10,5,20,10).
    canvas->intersectClipRect(Rect{10, 0, 40, 10});
    EXPECT_EQ(canvas->clipBox(), (Rect{10, 5, 20, 10}));
    // The polygon's lower edge at y = 7 is exclusive like a rectangle's, so row 6 is the last one
    // visible.
    Point big[] = {{0, 0}, {40, 0}, {40, 7}, {0, 7}};
    ASSERT_TRUE(canvas->intersectClipPolygon(big));
    EXPECT_EQ(canvas->clipBox(), (Rect{10, 5, 20, 7}));
    EXPECT_TRUE(canvas->isVisible(10, 6));
    EXPECT_FALSE(canvas->isVisible(10, 7));

    Point two[] = {{0, 0}, {5, 5}};
    EXPECT_FALSE(canvas->setClipPolygon(two)) << "no region from two points";
    EXPECT_EQ(canvas->clipBox(), (Rect{10, 5, 20, 7})) << "clip unchanged";

    // Three points on one line are accepted, unlike two points: the clip is replaced by an empty
    // region, which blocks all drawing, instead of staying as it was.
    Point flat[] = {{0, 0}, {10, 10}, {20, 20}};
    EXPECT_TRUE(canvas->setClipPolygon(flat));
    EXPECT_TRUE(canvas->clipBox().isEmpty()) << "a polygon without inside lets nothing through";
    canvas->fillRect(Rect{0, 0, 40, 30}, Brush::solid(kBlack));
    canvas->clearClip();
    EXPECT_EQ(countNot(*canvas, kWhite), 0);
    EXPECT_EQ(canvas->clipBox(), (Rect{0, 0, 40, 30}));
}

TEST(Clip, SaveAndRestoreBringBackTheDrawingState) {
    // A hatch fill replaces the clip by its polygon; the printout's clip rectangle must come back.
    auto canvas = blank(40, 30);
    canvas->setClipRect(Rect{5, 5, 35, 25});
    canvas->setPen(Pen{kRed, 2, PenStyle::Dot, PenMode::Xor});
    // save() returns the depth of the stack after the push, and that number can later be given to
    // restore().
    EXPECT_EQ(canvas->save(), 1);
    canvas->setBrush(Brush::hatch(BrushStyle::Cross, kBlue));
    canvas->setBackgroundMode(BackgroundMode::Opaque);
    Point tri[] = {{0, 0}, {40, 0}, {0, 30}};
    canvas->setClipPolygon(tri);
    canvas->setPen(Pen{});
    EXPECT_EQ(canvas->save(), 2);
    canvas->clearClip();
    canvas->moveTo(7, 7);
    // A positive argument names a saved state by its number; that state and those above it leave
    // the stack, which is why restore(-1), the latest state, then fails.
    EXPECT_TRUE(canvas->restore(1)) << "back to the first state, dropping the second";
    EXPECT_EQ(canvas->clipBox(), (Rect{5, 5, 35, 25}));
    EXPECT_EQ(canvas->pen().colour, kRed);
    EXPECT_EQ(canvas->pen().mode, PenMode::Xor);
    // The brush, background mode and position were never set before the first save, so their
    // starting values must return.
    EXPECT_EQ(canvas->brush().style, BrushStyle::Solid);
    EXPECT_EQ(canvas->backgroundMode(), BackgroundMode::Transparent);
    EXPECT_EQ(canvas->currentPosition(), (Point{0, 0}));
    EXPECT_FALSE(canvas->restore(-1)) << "nothing left on the stack";
    EXPECT_FALSE(canvas->restore(0));
    // Failed restores must leave the current state as it was.
    EXPECT_EQ(canvas->clipBox(), (Rect{5, 5, 35, 25}));
}

TEST(Clip, HatchLinesThroughAPolygonClip) {
    // Scalable hatching draws full lines over the box and lets the clip keep the inside.
    Point square[] = {{4, 4}, {20, 4}, {20, 20}, {4, 20}};
    auto canvas = blank(24, 24);
    canvas->setClipPolygon(square);
    for (int y = 0; y <= 24; y += 5) {
        canvas->moveTo(0, y);
        canvas->lineTo(24, y);
    }
    canvas->clearClip();
    for (int y = 0; y < 24; ++y) {
        std::string want(24, '.');
        // Of the lines at 0, 5, 10, 15 and 20 just 5, 10 and 15 survive: the square's bottom and
        // right edges at 20 are exclusive, so y = 20 is cut and columns 4 to 19 remain.
        if (y % 5 == 0 && y >= 4 && y < 20) std::fill(want.begin() + 4, want.begin() + 20, '#');
        EXPECT_EQ(picture(*canvas, Rect{0, y, 24, y + 1}), want) << y;
    }
}

TEST(PatBlt, BrushAndTargetOperations) {
    auto canvas = blank(6, 2);
    noise(*canvas);
    auto before = copyOf(*canvas);
    canvas->patBlt(Rect{0, 0, 6, 2}, RasterOp::DstInvert);
    // The mask drops the top byte that ~ sets, leaving a plain 24-bit colour.
    for (int x = 0; x < 6; ++x) EXPECT_EQ(canvas->pixel(x, 0), ~before->pixel(x, 0) & 0xFFFFFF);
    // Inverting twice must give back the noise exactly, which also readies the canvas for the
    // comparisons with `before` below.
    canvas->patBlt(Rect{0, 0, 6, 2}, RasterOp::DstInvert);
    EXPECT_EQ(countDifferent(*canvas, *before), 0);
    canvas->setBrush(Brush::solid(kRed));
    canvas->patBlt(Rect{1, 0, 3, 1}, RasterOp::PatCopy);
    canvas->patBlt(Rect{3, 0, 5, 1}, RasterOp::PatInvert);
    EXPECT_EQ(canvas->pixel(1, 0), kRed);
    EXPECT_EQ(canvas->pixel(3, 0), kRed ^ before->pixel(3, 0));
    // The right edge of the second box, x = 5, is exclusive and keeps its old colour.
    EXPECT_EQ(canvas->pixel(5, 0), before->pixel(5, 0));
    canvas->patBlt(Rect{0, 1, 6, 2}, RasterOp::Blackness);
    EXPECT_EQ(picture(*canvas, Rect{0, 1, 6, 2}), "######");
}

}  // namespace
