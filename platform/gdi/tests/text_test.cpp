/*
 * Draws short strings on small white canvases and checks where the ink lands, not how single
 * glyphs look. Limits come from textExtent() and textMetrics() of the same font, so the tests hold
 * for differing glyph shapes. inkBox() finds the drawn pixels and inside() compares them with the
 * cell the alignment or rotation should give. Minimum ink counts and sizes keep a blank canvas
 * from passing.
 */
#include <gtest/gtest.h>

#include "platform/gdi/canvas.h"
#include "testutil.h"

using namespace kavro::gdi;
using namespace kavro::gdi::test;

namespace {

constexpr Colour kRed = 0x0000FF;

Font sans(int height) {
    Font f;
    f.family = "DejaVu Sans";
    f.height = height;
    return f;
}

// The box of the pixels that are not white; empty when there are none.
Rect inkBox(const Canvas& c) {
    // Starts inverted, so the first inked pixel sets all four edges. On a 120 x 80 canvas it
    // begins as {120, 80, 0, 0}, and ink at (5, 7) makes it {5, 7, 6, 8}, with right and bottom
    // exclusive.
    Rect r{c.width(), c.height(), 0, 0};
    for (int y = 0; y < c.height(); ++y)
        for (int x = 0; x < c.width(); ++x)
            if (c.pixel(x, y) != kWhite)
                r = Rect{std::min(r.left, x), std::min(r.top, y), std::max(r.right, x + 1), std::max(r.bottom, y + 1)};
    return r.isEmpty() ? Rect{} : r;
}

// Shared edges count as inside, since both rectangles have exclusive right and bottom edges.
bool inside(const Rect& inner, const Rect& outer) {
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}

TEST(Text, DrawnInsideItsExtentFromEachAlignment) {
    // One pixel is enough here: measuring depends on the font and the resolution, not on the
    // canvas size.
    auto probe = blank(1, 1);
    probe->setFont(sans(-20));
    const Size ext = probe->textExtent("Hgq");
    const TextMetrics m = probe->textMetrics();
    ASSERT_GT(ext.cx, 20);
    ASSERT_EQ(ext.cy, m.ascent + m.descent);
    EXPECT_GE(m.height, 20);
    const int x = 60, y = 40;
    // Each cell is where the text must fall when the point (60, 40) is read with that alignment.
    // The centred cell adds the full width to its left edge, so an odd width loses nothing: 41
    // gives 40 to 81.
    const struct {
        unsigned align;
        Rect cell;
    } cases[] = {
        {align::Left | align::Top, {x, y, x + ext.cx, y + ext.cy}},
        {align::Right | align::Bottom, {x - ext.cx, y - ext.cy, x, y}},
        {align::Center | align::Baseline, {x - ext.cx / 2, y - m.ascent, x - ext.cx / 2 + ext.cx, y + m.descent}},
    };
    for (const auto& c : cases) {
        auto canvas = blank(120, 80);
        canvas->setFont(sans(-20));
        canvas->setTextAlign(c.align);
        canvas->textOut(x, y, "Hgq");
        Rect ink = inkBox(*canvas);
        SCOPED_TRACE(c.align);
        EXPECT_GT(countNot(*canvas, kWhite), 60);
        EXPECT_TRUE(inside(ink, c.cell)) << ink.left << "," << ink.top << "," << ink.right << "," << ink.bottom;
        // The glyphs fill most of the cell's width and reach below the baseline ('g', 'q').
        EXPECT_GT(ink.width(), ext.cx * 3 / 4);
        EXPECT_GT(ink.bottom, c.cell.top + m.ascent);
        // Glyph pixels are either painted in full or not at all, so a blended grey anywhere fails
        // the test.
        for (int yy = 0; yy < 80; ++yy)
            for (int xx = 0; xx < 120; ++xx) {
                Colour p = canvas->pixel(xx, yy);
                ASSERT_TRUE(p == kWhite || p == kBlack) << "no antialiasing";
            }
    }
}

TEST(Text, EscapementTurnsTheTextCounterClockwise) {
    auto probe = blank(1, 1);
    probe->setFont(sans(-18));
    const Size ext = probe->textExtent("Lorem");
    auto canvas = blank(100, 100);
    Font f = sans(-18);
    // Escapement counts tenths of a degree, so 900 is a quarter turn.
    f.escapement = 900;  // writing upward
    canvas->setFont(f);
    canvas->textOut(40, 80, "Lorem");
    Rect ink = inkBox(*canvas);
    // After the turn the advance runs up from y = 80 and the cell's height runs right from x = 40.
    // The bottom limit of 81 leaves one pixel for rounding.
    EXPECT_TRUE(inside(ink, Rect{40, 80 - ext.cx, 40 + ext.cy, 81}))
        << ink.left << "," << ink.top << "," << ink.right << "," << ink.bottom;
    EXPECT_GT(ink.height(), ext.cx * 3 / 4);
    EXPECT_LT(ink.width(), ext.cy + 1);
    // Half a turn: upside down, to the left of and above the point.
    auto turned = blank(100, 100);
    f.escapement = 1800;
    turned->setFont(f);
    turned->textOut(80, 60, "Lorem");
    Rect t = inkBox(*turned);
    EXPECT_TRUE(inside(t, Rect{80 - ext.cx, 60 - ext.cy, 81, 61})) << t.left << "," << t.top;
}

TEST(Text, OpaqueBackgroundFillsTheCellAndClipCutsTheText) {
    auto canvas = blank(100, 50);
    canvas->setFont(sans(-16));
    canvas->setTextColour(kRed);
    canvas->setBackgroundMode(BackgroundMode::Opaque);
    canvas->setBackgroundColour(kBlack);
    canvas->textOut(10, 10, "Opaque");
    const Size ext = canvas->textExtent("Opaque");
    int red = 0;
    for (int y = 0; y < 50; ++y)
        for (int x = 0; x < 100; ++x) {
            // The same half-open cell that textOut() fills: background or text colour inside it,
            // untouched white outside.
            bool inCell = x >= 10 && x < 10 + ext.cx && y >= 10 && y < 10 + ext.cy;
            Colour p = canvas->pixel(x, y);
            if (inCell) { ASSERT_TRUE(p == kRed || p == kBlack) << x << "," << y; }
            else { ASSERT_EQ(p, kWhite) << x << "," << y; }
            red += p == kRed;
        }
    EXPECT_GT(red, 50);

    auto clipped = blank(100, 50);
    clipped->setFont(sans(-16));
    clipped->setClipRect(Rect{0, 0, 30, 50});
    clipped->textOut(10, 10, "Opaque");
    clipped->clearClip();
    EXPECT_GT(countNot(*clipped, kWhite), 10);
    // The clip's right edge is exclusive, so the last column that may hold ink is 29, which
    // inkBox() reports as 30.
    EXPECT_LE(inkBox(*clipped).right, 30);
}

TEST(Text, SizesInPointsPixelsAndCellHeight) {
    auto canvas = blank(10, 10);  // 96 dpi
    Font points = sans(0);
    points.pointSize = 15;  // 20 pixels at 96 dpi
    canvas->setFont(points);
    const Size byPoints = canvas->textExtent("Measure");
    canvas->setFont(sans(-20));
    EXPECT_EQ(canvas->textExtent("Measure"), byPoints);
    canvas->setLogicalDpi(192, 192);
    canvas->setFont(points);
    // At 192 dpi the 15 points become 40 pixels. The width should about double; asking for more
    // than one and a half times leaves room for hinting.
    EXPECT_GT(canvas->textExtent("Measure").cx, byPoints.cx * 3 / 2);
    canvas->setFont(sans(30));  // a cell of 30 pixels
    // A positive height limits ascent plus descent, so the cell may fall slightly short of 30
    // because the em is a whole number of pixels.
    EXPECT_LE(canvas->textExtent("x").cy, 30);
    EXPECT_GE(canvas->textExtent("x").cy, 28);
    EXPECT_EQ(canvas->textExtent("").cx, 0);
    EXPECT_GT(canvas->textExtent("ab").cx, canvas->textExtent("a").cx);
    // Polish letters are text like any other.
    EXPECT_GT(canvas->textExtent("Zażółć").cx, canvas->textExtent("Zaz").cx);
}

}  // namespace
