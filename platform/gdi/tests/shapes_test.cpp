/*
 * Draws rectangles, polygons, ellipses and arcs and checks which pixels the pen and the brush
 * take, mostly against small text pictures. The later tests send one shared list of shapes through
 * the pen modes, to show that a drawing touches each of its pixels exactly once and that the
 * inverting modes undo themselves. Those shapes change the pen, brush or background of the canvas
 * they are given, so the tests set pen and brush up before each drawing.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/gdi/canvas.h"
#include "testutil.h"

using namespace kavro::gdi;
using namespace kavro::gdi::test;

namespace {

constexpr Colour kRed = 0x0000FF;

TEST(Shapes, RectangleExcludesItsRightAndBottomEdge) {
    auto canvas = blank(8, 6);
    canvas->setBrush(Brush::solid(kRed));
    // The box covers columns 1 to 5 and rows 1 to 4. The one-pixel border takes its outermost
    // pixels, which leaves 3 x 2 for the brush.
    canvas->rectangle(1, 1, 6, 5);
    EXPECT_EQ(picture(*canvas), rows({
                                    "........",
                                    ".#####..",
                                    ".#rrr#..",
                                    ".#rrr#..",
                                    ".#####..",
                                    "........",
                                }));
    // Without a pen the fill takes the whole box; given the wrong way round it is put right.
    auto bare = blank(8, 6);
    bare->setPenStyle(PenStyle::Null);
    bare->setBrush(Brush::solid(kRed));
    // The corners are swapped but name the same box, now filled in full: 5 x 4 pixels.
    bare->rectangle(6, 5, 1, 1);
    EXPECT_EQ(picture(*bare), rows({
                                  "........",
                                  ".rrrrr..",
                                  ".rrrrr..",
                                  ".rrrrr..",
                                  ".rrrrr..",
                                  "........",
                              }));
    // The dot of a tiny text: rectangle (x-1, y-1, x+1, y+1) is 2 x 2 pixels.
    auto dot = blank(4, 4);
    dot->setBrush(Brush::solid(kBlack));
    // In a box of 2 x 2 each pixel is border, so nothing is left inside to fill.
    dot->rectangle(1, 1, 3, 3);
    EXPECT_EQ(picture(*dot), rows({"....", ".##.", ".##.", "...."}));
}

TEST(Shapes, RectangleBorderOfWidePensAndDottedPens) {
    auto wide = blank(10, 8);
    wide->setPen(Pen{kBlack, 3, PenStyle::Solid, PenMode::Copy});
    wide->setBrush(Brush::solid(kRed));
    // The thin border would run along columns 2 and 7 and rows 2 and 6. A width of 3 adds one
    // pixel on either side, so the frame covers columns 1 to 8 and rows 1 to 7 with square
    // corners, and only two pixels in row 4 are left to the brush.
    wide->rectangle(2, 2, 8, 7);  // centred on the one-pixel border
    EXPECT_EQ(picture(*wide), rows({
                                  "..........",
                                  ".########.",
                                  ".########.",
                                  ".########.",
                                  ".###rr###.",
                                  ".########.",
                                  ".########.",
                                  ".########.",
                              }));
    auto inside = blank(10, 8);
    // InsideFrame grows inward only: the outside stays at columns 1 to 8 and rows 1 to 6, and the
    // fill shrinks to 4 x 2.
    inside->setPen(Pen{kBlack, 2, PenStyle::InsideFrame, PenMode::Copy});
    inside->setBrush(Brush::solid(kRed));
    inside->rectangle(1, 1, 9, 7);
    EXPECT_EQ(picture(*inside), rows({
                                    "..........",
                                    ".########.",
                                    ".########.",
                                    ".##rrrr##.",
                                    ".##rrrr##.",
                                    ".########.",
                                    ".########.",
                                    "..........",
                                }));
    auto dotted = blank(7, 5);
    dotted->setPenStyle(PenStyle::Dot);
    dotted->setBrush(Brush::clear());
    // The sides are 6 and 4 steps long, both even, so each corner falls on a dot and the pattern
    // closes after 20 steps without two dots or two gaps meeting.
    dotted->rectangle(0, 0, 7, 5);
    EXPECT_EQ(picture(*dotted), rows({
                                    "#.#.#.#",
                                    ".......",
                                    "#.....#",
                                    ".......",
                                    "#.#.#.#",
                                }));
}

TEST(Shapes, PolygonFillCoversPixelsInsideLeftAndTopEdgesIncluded) {
    auto canvas = blank(8, 8);
    canvas->setBrush(Brush::solid(kBlack));
    Point square[] = {{1, 1}, {5, 1}, {5, 5}, {1, 5}};
    // fillPolygon uses the brush alone. The right edge x = 5 and the bottom edge y = 5 are left
    // out, so the square fills 4 x 4 pixels and polygons that share an edge would not overlap.
    canvas->fillPolygon(square);
    // Its apex (0, 5) is a single point; the hypotenuse, a right edge, passes through (1, 6).
    Point triangle[] = {{0, 7}, {0, 5}, {2, 7}};
    // Row 5 has no width, row 6 spans from 0 up to but not including 1, and row 7 is the bottom
    // edge, so a single pixel remains.
    canvas->fillPolygon(triangle);
    EXPECT_EQ(picture(*canvas), rows({
                                    "........",
                                    ".####...",
                                    ".####...",
                                    ".####...",
                                    ".####...",
                                    "........",
                                    "#.......",
                                    "........",
                                }));
}

TEST(Shapes, PolygonBorderTakesTheVerticesAndFillTheRest) {
    auto canvas = blank(8, 7);
    canvas->setBrush(Brush::solid(kRed));
    Point square[] = {{1, 1}, {5, 1}, {5, 5}, {1, 5}};
    // These are the points that filled 4 x 4 above. Here the pen also draws the edges at x = 5 and
    // y = 5, so the shape is 5 x 5 with 3 x 3 of fill. The last vertex is joined to the first
    // without being repeated.
    canvas->polygon(square);
    EXPECT_EQ(picture(*canvas), rows({
                                    "........",
                                    ".#####..",
                                    ".#rrr#..",
                                    ".#rrr#..",
                                    ".#rrr#..",
                                    ".#####..",
                                    "........",
                                }));
}

TEST(Shapes, SelfCrossingPolygonFillsByEvenOddOrWinding) {
    // A five-pointed star drawn in one stroke: its centre is covered twice.
    Point star[] = {{10, 0}, {16, 19}, {0, 7}, {20, 7}, {4, 19}};
    auto alternate = blank(21, 21);
    // Without a pen only the fill is seen; border lines would cross the inside of the star and
    // hide the difference between the two modes.
    alternate->setPenStyle(PenStyle::Null);
    alternate->setBrush(Brush::solid(kBlack));
    alternate->polygon(star, FillMode::Alternate);
    auto winding = blank(21, 21);
    winding->setPenStyle(PenStyle::Null);
    winding->setBrush(Brush::solid(kBlack));
    winding->polygon(star, FillMode::Winding);
    // The outline goes round the centre twice. Two is even, so Alternate counts it as outside,
    // while Winding fills wherever the count is not zero.
    EXPECT_EQ(alternate->pixel(10, 11), kWhite) << "centre: even-odd leaves it out";
    EXPECT_EQ(winding->pixel(10, 11), kBlack);
    EXPECT_EQ(alternate->pixel(10, 3), kBlack) << "a point of the star";
    EXPECT_EQ(alternate->pixel(3, 8), kBlack);
    // Winding fill is the even-odd fill plus the centre pentagon.
    for (int y = 0; y < 21; ++y)
        for (int x = 0; x < 21; ++x)
            if (alternate->pixel(x, y) == kBlack) { EXPECT_EQ(winding->pixel(x, y), kBlack) << x << "," << y; }
    // The margin of 20 pixels asks for a whole filled centre, not just a few pixels of difference
    // along the edges.
    EXPECT_GT(countNot(*winding, kWhite), countNot(*alternate, kWhite) + 20);
}

TEST(Shapes, EllipseLiesInsideItsBoxAndIsSymmetric) {
    auto canvas = blank(12, 9);
    canvas->setBrush(Brush::solid(kRed));
    canvas->ellipse(1, 1, 10, 8);  // 9 x 7 pixels: columns 1..9, rows 1..7
    EXPECT_EQ(picture(*canvas), rows({
                                    "............",
                                    "...#####....",
                                    "..#rrrrr#...",
                                    ".#rrrrrrr#..",
                                    ".#rrrrrrr#..",
                                    ".#rrrrrrr#..",
                                    "..#rrrrr#...",
                                    "...#####....",
                                    "............",
                                }));
    // The point stamp of radius r: ellipse (x - r, y - r, x + r + 1, y + r + 1) is centred on x, y.
    auto dot = blank(7, 7);
    dot->setBrush(Brush::solid(kBlack));
    // Here r is 2 and the centre (3, 3), so the box runs from 1 to 6 and the stamp is 5 x 5 pixels
    // without its four corners.
    dot->ellipse(1, 1, 6, 6);
    EXPECT_EQ(picture(*dot), rows({
                                 ".......",
                                 "..###..",
                                 ".#####.",
                                 ".#####.",
                                 ".#####.",
                                 "..###..",
                                 ".......",
                             }));
}

TEST(Shapes, ArcRunsCounterClockwiseFromStartToEnd) {
    // Circle in (0, 0, 21, 21), centre pixel (10, 10).
    auto upperRight = blank(21, 21);
    // After the box come a start and an end point, which set directions from the centre: (20, 10)
    // lies east and (10, 0) north. Counter-clockwise is meant as seen on the screen, where y grows
    // downward.
    upperRight->arc(0, 0, 21, 21, 20, 10, 10, 0);  // from east to north
    auto rest = blank(21, 21);
    rest->arc(0, 0, 21, 21, 10, 0, 20, 10);  // from north round the west and south back to east
    auto whole = blank(21, 21);
    // A clear brush leaves only the ring, which the two arcs together have to match.
    whole->setBrush(Brush::clear());
    whole->ellipse(0, 0, 21, 21);
    int arcPixels = 0;
    for (int y = 0; y < 21; ++y)
        for (int x = 0; x < 21; ++x) {
            bool a = upperRight->pixel(x, y) == kBlack, b = rest->pixel(x, y) == kBlack;
            bool ring = whole->pixel(x, y) == kBlack;
            if (a) {
                ++arcPixels;
                EXPECT_TRUE(x >= 10 && y <= 10) << "outside the upper right quarter: " << x << "," << y;
            }
            // Either arc may hold a joint pixel, or both may, hence the or. The braces keep the
            // else with this if, because the EXPECT macros contain an if and else of their own.
            if (ring) { EXPECT_TRUE(a || b) << "the two arcs make the circle: " << x << "," << y; }
            else { EXPECT_FALSE(a || b); }
        }
    EXPECT_GT(arcPixels, 10);
    EXPECT_EQ(upperRight->pixel(20, 10), kBlack);
    EXPECT_EQ(upperRight->pixel(10, 0), kBlack);
    EXPECT_EQ(rest->pixel(0, 10), kBlack);
    EXPECT_EQ(rest->pixel(10, 20), kBlack);
    // The same ray twice is the whole ellipse; an arc fills nothing.
    auto full = blank(21, 21);
    full->setBrush(Brush::solid(kRed));
    // Start and end lie in the same direction, which could also mean an arc of no length; here it
    // means the full turn. The red brush would show up if the arc were filled.
    full->arc(0, 0, 21, 21, 3, 3, 3, 3);
    EXPECT_EQ(picture(*full), picture(*whole));
}

// Shapes drawn with the pen and brush of the canvas, for the raster operation tests.
struct Shape {
    const char* name;
    // The function may change pen width, pen style, background mode or brush and does not put them
    // back.
    std::function<void(Canvas&)> draw;
};

std::vector<Shape> shapes() {
    return {
        {"rectangle", [](Canvas& c) { c.rectangle(3, 4, 30, 22); }},
        {"wide rectangle",
         [](Canvas& c) {
             // Only the width is changed, so the mode and colour the test has set stay in force.
             c.setPenWidth(4);
             c.rectangle(3, 4, 30, 22);
         }},
        {"ellipse", [](Canvas& c) { c.ellipse(2, 3, 33, 24); }},
        {"wide ellipse",
         [](Canvas& c) {
             c.setPenWidth(3);
             c.ellipse(2, 3, 33, 24);
         }},
        {"polygon",
         [](Canvas& c) {
             // The edges cross one another, so border pixels are reached more than once and fill
             // and border meet in many places.
             Point p[] = {{2, 2}, {30, 6}, {12, 24}, {20, 1}, {5, 20}};
             c.polygon(p);
         }},
        {"dotted polygon",
         [](Canvas& c) {
             c.setPenStyle(PenStyle::Dot);
             // In opaque mode the gaps between the dots are painted as well, so they too must be
             // touched only once.
             c.setBackgroundMode(BackgroundMode::Opaque);
             Point p[] = {{2, 2}, {30, 6}, {12, 24}};
             c.polygon(p);
         }},
        {"wide polyline",
         [](Canvas& c) {
             c.setPenWidth(5);
             // The segments overlap at their joints and the last crosses the first, where a wide
             // line drawn piece by piece would cancel itself.
             Point p[] = {{2, 2}, {30, 20}, {30, 3}, {4, 22}};
             c.polyline(p);
         }},
        {"arc", [](Canvas& c) { c.arc(1, 1, 30, 24, 30, 12, 2, 2); }},
        {"hatched ellipse",
         [](Canvas& c) {
             c.setBrush(Brush::hatch(BrushStyle::DiagCross, 0x00FF00));
             c.ellipse(2, 3, 33, 24);
         }},
    };
}

TEST(PenModes, InvertingModesDrawTwiceRestoreEveryPixel) {
    // Each of these modes is its own inverse. For NotXor, ~(p ^ ~(p ^ d)) gives d back; a mode
    // such as Copy loses the old pixel and cannot be undone.
    for (PenMode mode : {PenMode::Xor, PenMode::NotXor, PenMode::Not}) {
        for (const Shape& s : shapes()) {
            auto canvas = blank(36, 28);
            noise(*canvas);
            auto before = copyOf(*canvas);
            // Pen and brush are set again on each pass, because the shape may have changed them
            // and both passes must start alike.
            for (int i = 0; i < 2; ++i) {
                canvas->setPen(Pen{0x3366CC, 1, PenStyle::Solid, mode});
                canvas->setBrush(Brush::solid(0xC08040));
                s.draw(*canvas);
                // The first pass has to change something, or the comparison after the second would
                // pass for a shape that draws nothing.
                if (i == 0) { EXPECT_GT(countDifferent(*canvas, *before), 20) << s.name; }
            }
            EXPECT_EQ(countDifferent(*canvas, *before), 0) << s.name << " mode " << static_cast<int>(mode);
        }
    }
}

TEST(PenModes, OneDrawingNeverCancelsItselfWhereFillAndBorderMeet) {
    // Every pixel that the shape covers in copy mode is inverted exactly once in NOT mode.
    for (const Shape& s : shapes()) {
        auto copy = blank(36, 28);
        copy->setBrush(Brush::solid(kBlack));
        copy->setBackgroundColour(kRed);  // so that the gaps of opaque styled lines show
        s.draw(*copy);
        auto inverted = blank(36, 28);
        // Not ignores the colours and turns white into black. A pixel touched twice would be white
        // again and so differ from the copy.
        inverted->setPenMode(PenMode::Not);
        inverted->setBrush(Brush::solid(kBlack));
        s.draw(*inverted);
        int covered = 0;
        for (int y = 0; y < 28; ++y)
            for (int x = 0; x < 36; ++x) {
                // Anything but white counts as covered: black border and fill, the red gaps of the
                // dotted line and the green hatch lines.
                bool drawn = copy->pixel(x, y) != kWhite;
                covered += drawn;
                // ASSERT ends the test at the first wrong pixel instead of reporting hundreds of
                // them.
                ASSERT_EQ(inverted->pixel(x, y), drawn ? kBlack : kWhite) << s.name << " at " << x << "," << y;
            }
        EXPECT_GT(covered, 20) << s.name;
    }
}

TEST(PenModes, EachModeCombinesPenAndTargetBitByBit) {
    // The top bytes 0x5A and 0x0F already contain all four pairings of a pen bit with a target
    // bit, so a mode with one wrong entry in its truth table gives a wrong colour.
    const Colour target = 0x5A3CF0;
    const Colour pen = 0x0FF0AA;
    struct Case {
        PenMode mode;
        Colour expected;
    };
    // For example Mask gives 0x0A30A0 and Xor 0x55CC5A. The inverting entries are masked because ~
    // would also set the unused top byte.
    const Case cases[] = {
        {PenMode::Copy, pen},
        {PenMode::Not, ~target & 0xFFFFFF},
        {PenMode::Xor, pen ^ target},
        {PenMode::NotXor, ~(pen ^ target) & 0xFFFFFF},
        {PenMode::NotCopy, ~pen & 0xFFFFFF},
        {PenMode::Mask, pen & target},
        {PenMode::Merge, pen | target},
        {PenMode::MaskNotPen, ~pen & target},
        {PenMode::Nop, target},
        {PenMode::Black, 0},
        {PenMode::White, 0xFFFFFF},
    };
    for (const Case& c : cases) {
        auto canvas = blank(4, 3, target);
        canvas->setPen(Pen{pen, 1, PenStyle::Solid, c.mode});
        // The line covers pixels 0 to 2 of row 1; its end at 3 must keep the target colour.
        canvas->moveTo(0, 1);
        canvas->lineTo(3, 1);
        // With the pen off the polygon shows the brush alone, and the brush has to obey the pen's
        // mode too.
        canvas->setPenStyle(PenStyle::Null);
        canvas->setBrush(Brush::solid(pen));
        Point tri[] = {{0, 2}, {4, 2}, {4, 3}, {0, 3}};  // row 2 by the brush
        canvas->polygon(tri);
        EXPECT_EQ(canvas->pixel(1, 1), c.expected) << "line, mode " << static_cast<int>(c.mode);
        EXPECT_EQ(canvas->pixel(2, 2), c.expected) << "fill, mode " << static_cast<int>(c.mode);
        EXPECT_EQ(canvas->pixel(1, 0), target);
        EXPECT_EQ(canvas->pixel(3, 1), target) << "last pixel";
    }
    // Marks of the map window: white or black pen, NOT-XOR on a white map shows black and goes again.
    auto map = blank(20, 20);
    map->setPen(Pen{kBlack, 1, PenStyle::Solid, PenMode::NotXor});
    map->setBrush(Brush::solid(kRed));
    map->ellipse(6, 6, 14, 14);
    EXPECT_EQ(map->pixel(9, 6), kBlack) << "border: ~(0 ^ white) is black";
    EXPECT_EQ(map->pixel(10, 10), kRed) << "fill: ~(red ^ white) is red";
    // Now each target pixel equals the colour drawn on it, and ~(c ^ c) is white, so border and
    // fill both vanish.
    map->ellipse(6, 6, 14, 14);
    EXPECT_EQ(countNot(*map, kWhite), 0);
}

}  // namespace
