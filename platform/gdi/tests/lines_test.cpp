/*
 * Draws lines on small canvases and compares the pixels with text pictures, with counts or with a
 * second canvas painted another way. Thin lines are checked pixel by pixel: which end is drawn,
 * how slopes round and how a dash pattern carries on from one segment to the next. Wide lines are
 * checked against regions from the detail functions, which paintExpected puts on a canvas through
 * its clip and pen mode, or against the same runs drawn singly. The random cases start from fixed
 * seeds, so a failure can be repeated.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "platform/gdi/canvas.h"
#include "platform/gdi/raster.h"
#include "testutil.h"

using namespace kavro::gdi;
using namespace kavro::gdi::test;

namespace {

// Red sits in the low byte of a Colour; picture shows it as r.
constexpr Colour kRed = 0x0000FF;

TEST(Lines, OneLineStopsBeforeItsEndInEveryDirection) {
    struct Case {
        int dx, dy;
    };
    // The cases cover both axes, both diagonals' kinds of slope and shallow and steep lines. With
    // the start at (8, 8) they stay between 2 and 14, well on the canvas, so no pixel is lost to
    // its edge.
    const Case cases[] = {{6, 0}, {-6, 0}, {0, 6}, {0, -6}, {6, 6}, {-6, -6}, {6, -3}, {-3, 6}, {-5, 2}, {1, 1}};
    for (const Case& c : cases) {
        auto canvas = blank(20, 20);
        canvas->moveTo(8, 8);
        canvas->lineTo(8 + c.dx, 8 + c.dy);
        SCOPED_TRACE(testing::Message() << c.dx << "," << c.dy);
        EXPECT_EQ(canvas->pixel(8, 8), kBlack) << "the start is drawn";
        EXPECT_EQ(canvas->pixel(8 + c.dx, 8 + c.dy), kWhite) << "the end is not";
        // A line has one pixel for each step along its longer axis, and the end is left out: {6,
        // -3} gives 6 pixels, {1, 1} gives 1.
        EXPECT_EQ(countNot(*canvas, kWhite), std::max(std::abs(c.dx), std::abs(c.dy)));
        // The position moves to the end although that pixel is not drawn, so a following lineTo
        // draws it as its own start.
        EXPECT_EQ(canvas->currentPosition(), (Point{8 + c.dx, 8 + c.dy}));
    }
}

TEST(Lines, SlopedLineTakesTheNearestRow) {
    auto canvas = blank(7, 4);
    canvas->moveTo(0, 0);
    // For x from 0 to 5 the exact heights are 0, 0.33, 0.67, 1, 1.33 and 1.67, which round to rows
    // 0, 0, 1, 1, 1 and 2. The end (6, 2) stays white.
    canvas->lineTo(6, 2);  // y = x / 3 rounded
    EXPECT_EQ(picture(*canvas), rows({
                                    "##.....",
                                    "..###..",
                                    ".....#.",
                                    ".......",
                                }));
}

TEST(Lines, PolylineDrawsEveryVertexOnceAndNotTheLast) {
    // In XOR mode a vertex drawn twice would vanish.
    auto canvas = blank(8, 6);
    // White XOR white is black, so one visit shows as # and a second visit would turn the pixel
    // white again.
    canvas->setPen(Pen{kWhite, 1, PenStyle::Solid, PenMode::Xor});
    Point pts[] = {{1, 1}, {5, 1}, {5, 4}, {2, 4}};
    // The three segments have 4, 3 and 3 pixels. Each starts on its first vertex and stops before
    // its second, so the corners (5, 1) and (5, 4) belong to one segment only, and (2, 4) to none.
    canvas->polyline(pts);
    EXPECT_EQ(picture(*canvas), rows({
                                    "........",
                                    ".#####..",
                                    ".....#..",
                                    ".....#..",
                                    "...###..",
                                    "........",
                                }));
}

TEST(Lines, PenStylesLayTheirPatternAlongTheLine) {
    struct Case {
        PenStyle style;
        const char* row;
    };
    // The dash rows hold a period of 24 pixels and the first 6 of the next one. Dash is 18 on and
    // 6 off; DashDot is 9 on, 6 off, 3 on, 6 off; DashDotDot is 9 on followed by gaps and dots of
    // 3.
    const Case cases[] = {
        {PenStyle::Solid, "##############################"},
        {PenStyle::Dot, "#.#.#.#.#.#.#.#.#.#.#.#.#.#.#."},
        {PenStyle::Dash, "##################......######"},
        {PenStyle::DashDot, "#########......###......######"},
        {PenStyle::DashDotDot, "#########...###...###...######"},
        {PenStyle::Null, ".............................."},
    };
    for (const Case& c : cases) {
        auto canvas = blank(31, 1);
        canvas->setPenStyle(c.style);
        Point pts[] = {{0, 0}, {30, 0}};
        canvas->polyline(pts);
        // The polyline leaves out its last point at x = 30, so only columns 0 to 29 are compared.
        EXPECT_EQ(picture(*canvas, Rect{0, 0, 30, 1}), c.row) << static_cast<int>(c.style);
    }
}

TEST(Lines, DotPatternRunsOnOverVerticesAndLineToCalls) {
    auto canvas = blank(6, 6);
    canvas->setPenStyle(PenStyle::Dot);
    Point pts[] = {{0, 0}, {3, 0}, {3, 5}};  // 3 pixels along, then down: the 4th pixel is a gap
    // Counting steps from 0, the even ones are dots. The corner (3, 0) is step 3 and a gap, so
    // going down (3, 1) is step 4 and drawn, (3, 2) is a gap and (3, 3) is drawn.
    canvas->polyline(pts);
    EXPECT_EQ(picture(*canvas, Rect{0, 0, 5, 5}), rows({
                                                      "#.#..",
                                                      "...#.",
                                                      ".....",
                                                      "...#.",
                                                      ".....",
                                                  }));
    auto byCalls = blank(6, 6);
    byCalls->setPenStyle(PenStyle::Dot);
    byCalls->moveTo(0, 0);
    // The canvas has to remember the pattern position between these two calls; starting afresh at
    // (3, 0) would put a dot on the corner.
    byCalls->lineTo(3, 0);
    byCalls->lineTo(3, 5);
    EXPECT_EQ(picture(*byCalls), picture(*canvas));
    // moveTo starts the pattern again.
    byCalls->moveTo(0, 5);
    byCalls->lineTo(3, 5);
    EXPECT_EQ(picture(*byCalls, Rect{0, 5, 3, 6}), "#.#");
}

TEST(Lines, OpaqueBackgroundFillsTheGapsOfStyledLines) {
    auto canvas = blank(8, 1);
    canvas->setPenStyle(PenStyle::Dot);
    canvas->setBackgroundMode(BackgroundMode::Opaque);
    canvas->setBackgroundColour(kRed);
    canvas->moveTo(0, 0);
    // Pixels 0 to 6 alternate between pen and background colour; the end at 7 gets neither, so the
    // filling of gaps stops where the line stops.
    canvas->lineTo(7, 0);
    EXPECT_EQ(picture(*canvas), "#r#r#r#.");
    // A solid line has no gaps to fill.
    canvas->setPenStyle(PenStyle::Solid);
    // The background is still opaque and red here, and the earlier line left red pixels behind, so
    // blue shows that the solid pen covers them.
    canvas->setPenColour(rgb(0, 0, 255));
    canvas->moveTo(0, 0);
    canvas->lineTo(7, 0);
    EXPECT_EQ(picture(*canvas), "bbbbbbb.");
}

TEST(Lines, WidePenIsASolidBandWithRoundEnds) {
    auto canvas = blank(16, 11);
    canvas->setPen(Pen{kBlack, 5, PenStyle::Dot, PenMode::Copy});  // styles exist only at width 1
    canvas->moveTo(3, 5);
    // Width 5 covers two pixels on each side of row 5, rows 3 to 7. Unlike a thin line, the wide
    // one covers its end point at x = 12 as well.
    canvas->lineTo(12, 5);
    for (int x = 3; x <= 12; ++x) {
        std::string column;
        for (int y = 0; y < 11; ++y) column += canvas->pixel(x, y) == kBlack ? '#' : '.';
        EXPECT_EQ(column, "...#####...") << "a full cross-section at " << x;
    }
    // The round ends reach half the width beyond the end points, without the corners.
    EXPECT_EQ(picture(*canvas, Rect{0, 5, 16, 6}), ".##############.");
    // These are the corners of the square that encloses each round end; a square cap would blacken
    // them.
    for (Point p : {Point{1, 3}, Point{1, 7}, Point{14, 3}, Point{14, 7}}) EXPECT_EQ(canvas->pixel(p.x, p.y), kWhite);

    auto vertical = blank(16, 11);
    // An even width cannot be centred on a column: 4 pixels around x = 8 are columns 6 to 9, with
    // the extra one on the left.
    vertical->setPenWidth(4);
    // Both ends lie far enough off the canvas that their round caps stay out of view and every row
    // shows the full width.
    vertical->moveTo(8, -5);
    vertical->lineTo(8, 20);
    for (int y = 0; y < 11; ++y) EXPECT_EQ(picture(*vertical, Rect{0, y, 16, y + 1}), "......####......") << y;
}

// What a wide pen must draw: the pixels of the stroked outline computed
// where the segments lie, inside the clip, combined by the pen mode.
void paintExpected(Canvas& c, const detail::Region& band) {
    // The pen comes from the canvas itself, so the caller must set pen and clip before this call.
    const Pen pen = c.pen();
    // Rows and spans are half open, so bottom and x1 are not painted. A pixel listed twice in the
    // region would cancel itself in Xor mode.
    for (int y = band.top(); y < band.bottom(); ++y)
        for (const detail::Span& s : band.row(y))
            for (int x = s.x0; x < s.x1; ++x) {
                if (!c.isVisible(x, y)) continue;
                const Colour d = c.pixel(x, y);
                // The pen mode is worked out here by hand; only Xor is treated apart, and any
                // other mode is painted as a plain copy. The mask keeps the result to 24 bits.
                c.setPixel(x, y, pen.mode == PenMode::Xor ? (pen.colour ^ d) & 0xFFFFFF : pen.colour);
            }
}

TEST(Lines, WideSegmentsCoverTheirStrokedOutlineWhereverTheyLie) {
    // Directions the outline rounds differently in, a segment longer than
    // the bands kept, ends off the device.
    struct Case {
        const char* what;
        Point a, b;
    };
    const Case cases[] = {
        {"level", {10, 20}, {40, 20}},
        {"upright, upward", {30, 50}, {30, 3}},
        {"diagonal", {5, 5}, {35, 35}},
        {"steep", {50, 10}, {53, 45}},
        {"shallow, leftward", {70, 30}, {22, 27}},
        {"one pixel long", {60, 40}, {61, 40}},
        {"one pixel aslant", {60, 44}, {61, 45}},
        {"longer than kept", {-20, 5}, {100, 55}},
        {"ends off the device", {-6, 30}, {8, -4}},
    };
    const Point clip[] = {{3, 3}, {75, 12}, {40, 58}};
    // Even and odd widths are both needed, since only odd ones can lie evenly about the line.
    for (int width : {2, 3, 4, 7}) {
        for (PenMode mode : {PenMode::Copy, PenMode::Xor}) {
            for (bool clipped : {false, true}) {
                for (const Case& k : cases) {
                    SCOPED_TRACE(testing::Message() << k.what << ", width " << width
                                                    << (mode == PenMode::Xor ? ", xor" : "")
                                                    << (clipped ? ", clipped" : ""));
                    auto drawn = blank(80, 60);
                    // The result of Xor depends on what lies below, so a varied background tests
                    // more than plain white. The copies must be taken before anything is drawn.
                    noise(*drawn, 3);
                    auto expected = copyOf(*drawn);
                    auto before = copyOf(*drawn);
                    for (Canvas* c : {drawn.get(), expected.get()}) {
                        c->setPen(Pen{kRed, width, PenStyle::Solid, mode});
                        if (clipped) c->setClipPolygon(clip);
                    }
                    drawn->moveTo(k.a.x, k.a.y);
                    drawn->lineTo(k.b.x, k.b.y);
                    const Point seg[2] = {k.a, k.b};
                    // The region is computed at the segment's real place and bounded by the 80 x
                    // 60 device, while the canvas is free to reuse bands; both must agree to the
                    // pixel.
                    paintExpected(*expected, detail::wideLineRegion(seg, false, width, Rect{0, 0, 80, 60}));
                    EXPECT_EQ(countDifferent(*drawn, *expected), 0);
                    // With the clip a segment may rightly draw nothing: in row 40 the triangle
                    // ends near x = 54, and the short segment there starts at x = 60.
                    if (!clipped) {
                        EXPECT_GT(countDifferent(*drawn, *before), 0) << "the segment drew nothing";
                    }
                }
            }
        }
    }
}

TEST(Lines, WideDashesCoverTheUnionOfTheirStrokedOutlines) {
    // The two-point runs of a styled line, short and long, some repeated or
    // off the device, drawn together in one call.
    std::mt19937 rng(9);
    // Both bounds are included. The generator is shared, so adding or moving a call changes every
    // later value; the braced initialisers below evaluate left to right, which keeps the order of
    // draws fixed.
    auto any = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    for (int width : {2, 3, 5}) {
        for (bool clipped : {false, true}) {
            SCOPED_TRACE(testing::Message() << "width " << width << (clipped ? ", clipped" : ""));
            std::vector<Point> pairs;
            for (int i = 0; i < 300; ++i) {
                const Point p{any(-20, 140), any(-20, 100)};
                // About one run in five may reach 90 pixels each way, longer than the device is
                // high; the others stay within 8.
                const int reach = any(0, 4) == 0 ? 90 : 8;
                pairs.push_back(p);
                pairs.push_back({p.x + any(-reach, reach), p.y + any(-reach, reach)});
            }
            std::vector<Point> distinct;  // the union below is of runs with two different ends
            for (std::size_t i = 0; i < pairs.size(); i += 2)
                if (pairs[i] != pairs[i + 1]) distinct.insert(distinct.end(), {pairs[i], pairs[i + 1]});
            const std::vector<int> counts(pairs.size() / 2, 2);
            auto drawn = blank(120, 80);
            auto expected = blank(120, 80);
            for (Canvas* c : {drawn.get(), expected.get()}) {
                // Copy mode makes overlaps harmless: a pixel covered by several runs is simply
                // red, whatever the order they are painted in.
                c->setPen(Pen{kRed, width, PenStyle::Solid, PenMode::Copy});
                if (clipped) {
                    const Point clip[] = {{5, 5}, {110, 20}, {60, 75}};
                    c->setClipPolygon(clip);
                }
            }
            drawn->polyPolyline(pairs, counts);
            paintExpected(*expected, detail::wideSegmentsRegion(distinct, width, Rect{0, 0, 120, 80}));
            // Runs with equal ends were kept out of the region, so they are added by a polyline
            // call each, or the expected canvas would lack them.
            for (std::size_t i = 0; i < pairs.size(); i += 2)
                if (pairs[i] == pairs[i + 1]) expected->polyline(std::span<const Point>(pairs).subspan(i, 2));
            // Guards against two blank canvases that agree with each other.
            EXPECT_GT(countNot(*drawn, kWhite), 1000);
            EXPECT_EQ(countDifferent(*drawn, *expected), 0);
        }
    }
}

TEST(Lines, FarAwayEndsAreCutWithoutWalkingThem) {
    auto canvas = blank(20, 20);
    // The ends are 4,000,000,000 apart, more than a 32-bit int holds, so the difference needs a
    // wider type. Stepping along the line pixel by pixel would take as many steps for 20 visible
    // pixels.
    canvas->moveTo(-2000000000, 3);
    canvas->lineTo(2000000000, 3);
    canvas->moveTo(-1000000000, -1000000000);
    canvas->lineTo(1000000000, 1000000000);
    // The row and the diagonal have 20 pixels each and share (3, 3), which makes 39.
    EXPECT_EQ(countNot(*canvas, kWhite), 20 + 20 - 1);
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(canvas->pixel(i, 3), kBlack);
        EXPECT_EQ(canvas->pixel(i, i), kBlack);
    }
    // A steep line from far above: the pixels in view are those of the exact line.
    auto steep = blank(20, 20);
    steep->moveTo(0, -2000000000);
    steep->lineTo(10, 2000000000);  // x = 10 (y + 2e9) / 4e9: x = 5 around y = 0
    // Over these 20 rows x moves by only 10 * 20 / 4e9, far less than a pixel, so the whole
    // visible part stays in column 5.
    for (int y = 0; y < 20; ++y) EXPECT_EQ(steep->pixel(5, y), kBlack) << y;
    EXPECT_EQ(countNot(*steep, kWhite), 20);
}

TEST(Lines, PolyPolylineDrawsEachRunBySelf) {
    auto canvas = blank(6, 4);
    Point pts[] = {{0, 0}, {3, 0}, {9, 9}, {0, 2}, {2, 2}, {4, 2}, {5, 3}};
    // The first run takes points 0 and 1, the second only (9, 9), the third (0, 2) to (4, 2). The
    // count of 5 then finds just (5, 3) left and draws nothing, so a count too large must not read
    // past the points.
    int counts[] = {2, 1, 3, 5};  // the lone point draws nothing; the last count is cut to what is left
    canvas->polyPolyline(pts, counts);
    EXPECT_EQ(picture(*canvas), rows({
                                    "###...",
                                    "......",
                                    "####..",
                                    "......",
                                }));
}

TEST(Lines, WidePolyPolylineCoversWhatItsRunsCoverOneByOne) {
    // Short and long runs in every direction, runs of one pixel, repeated
    // points and runs far outside the device, with and without a clip.
    std::mt19937 rng(5);
    auto any = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    for (int width : {2, 3, 4, 7}) {
        for (bool clipped : {false, true}) {
            SCOPED_TRACE(testing::Message() << "width " << width << (clipped ? ", clipped" : ""));
            std::vector<Point> pts;
            std::vector<int> counts;
            for (int i = 0; i < 400; ++i) {
                const int n = any(1, 3);
                counts.push_back(n);
                Point p{any(-30, 150), any(-30, 110)};
                for (int k = 0; k < n; ++k) {
                    pts.push_back(p);
                    const int reach = any(0, 3) == 0 ? 2 : 60;
                    // One step in ten repeats the point, which gives runs with a segment of no
                    // length; otherwise the next point lies up to 2 or up to 60 pixels away on
                    // each axis.
                    p = any(0, 9) == 0 ? p : Point{p.x + any(-reach, reach), p.y + any(-reach, reach)};
                }
            }
            auto together = blank(120, 80);
            auto oneByOne = blank(120, 80);
            for (Canvas* c : {together.get(), oneByOne.get()}) {
                // One colour in Copy mode lets overlapping runs be compared as a union; in Xor
                // mode, drawing them one by one would cancel the overlaps.
                c->setPen(Pen{kRed, width, PenStyle::Solid, PenMode::Copy});
                if (clipped) {
                    const Point clip[] = {{5, 5}, {110, 20}, {60, 75}};
                    c->setClipPolygon(clip);
                }
            }
            together->polyPolyline(pts, counts);
            // Offset of the current run in pts. The counts add up to the number of points, so each
            // subspan stays in range.
            std::size_t at = 0;
            for (int n : counts) {
                // This includes runs of a single point: whatever polyline draws for one,
                // polyPolyline has to draw too.
                oneByOne->polyline(std::span<const Point>(pts).subspan(at, static_cast<std::size_t>(n)));
                at += static_cast<std::size_t>(n);
            }
            EXPECT_GT(countNot(*oneByOne, kWhite), 1000);
            EXPECT_EQ(countDifferent(*together, *oneByOne), 0);
        }
    }
}

}  // namespace
