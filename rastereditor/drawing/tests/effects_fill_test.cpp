// The pattern and tile fills of polygons and the transparent drawing of
// bitmaps on a canvas.
#include <gtest/gtest.h>

#include <QImage>

#include <array>
#include <memory>
#include <vector>

#include "platform/gdi/canvas.h"
#include "rastereditor/drawing/effects.h"
#include "rastereditor/drawing/patterns.h"
#include "rastereditor/drawing/tests/effects_testutil.h"

namespace kavro::rdraw::effects_test {
namespace fill_detail {

using gdi::Point;

// The bounding box starts at (3, 2). Neither number is a multiple of 8, so a pattern counted from
// the box corner is shifted against one counted from the canvas origin. The expectations below use
// 3 and 2 as literals and must change along with these points.
const std::vector<Point> kTriangle = {{3, 2}, {17, 5}, {6, 14}};

// The pixels the canvas itself fills for the polygon (even-odd).
std::vector<std::vector<bool>> insideMask(const std::vector<Point>& pts, int w, int h) {
    // The canvas's own fill serves as the reference, so its rule for edge pixels is taken over
    // instead of being worked out again here. A pixel counts as inside when it has turned black.
    // The mask is indexed row first, [y][x].
    auto c = gdi::Canvas::bitmap(w, h, gdi::kWhite);
    c->setBrush(gdi::Brush::solid(gdi::kBlack));
    c->fillPolygon(pts, gdi::FillMode::Alternate);
    std::vector<std::vector<bool>> m(static_cast<std::size_t>(h), std::vector<bool>(static_cast<std::size_t>(w)));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) m[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] = c->pixel(x, y) == gdi::kBlack;
    return m;
}

// A pattern is eight rows of one byte, with the leftmost pixel in the top bit: x = 3 shifts by 4,
// and x = 11 reads the same bit. Masking with 7 rather than taking a remainder also keeps negative
// coordinates in range. The parameters are long long to take large distances from a far box
// corner.
bool bit(const PatternBits& p, long long x, long long y) { return (p[static_cast<std::size_t>(y & 7)] >> (7 - (x & 7))) & 1; }

}  // namespace fill_detail

using fill_detail::kTriangle;

TEST(FillPolygonPattern, TwoColoursFromTheDeviceOriginInsideThePolygon) {
    const PatternBits& pat = *PatternResource(150);
    auto canvas = gdi::Canvas::bitmap(20, 16, gdi::rgb(9, 9, 9));
    // Without this the pen would draw the outline over edge pixels that the mask counts as inside,
    // and they would not show a pattern colour.
    canvas->setPenStyle(gdi::PenStyle::Null);
    FillPolygonPattern(*canvas, kTriangle, pat, gdi::rgb(255, 0, 0), gdi::rgb(0, 0, 255));
    const auto inside = fill_detail::insideMask(kTriangle, 20, 16);
    int filled = 0;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 20; ++x) {
            // With two colours given, one bits take the second and zero bits the first. The
            // pattern is looked up at (x, y) itself, so neighbouring polygons filled this way
            // would join without a seam.
            const gdi::Colour expected = !inside[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)]
                                             ? gdi::rgb(9, 9, 9)
                                             : fill_detail::bit(pat, x, y) ? gdi::rgb(0, 0, 255) : gdi::rgb(255, 0, 0);
            EXPECT_EQ(canvas->pixel(x, y), expected) << x << "," << y;
            filled += inside[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)];
        }
    // Guards against an empty mask, for which the loop would pass by expecting background
    // everywhere. The triangle's area is (14 x 12 - 3 x 3) / 2 = 79.5 pixels, well above 50.
    EXPECT_GT(filled, 50);
}

TEST(FillPolygonPattern, BorderIsTheCanvasPen) {
    const PatternBits& pat = *PatternResource(100);
    auto canvas = gdi::Canvas::bitmap(20, 16, gdi::kWhite);
    canvas->setPen(gdi::Pen{gdi::rgb(0, 255, 0), 1, gdi::PenStyle::Solid, gdi::PenMode::Copy});
    FillPolygonPattern(*canvas, kTriangle, pat, gdi::kWhite, gdi::kBlack);
    // (3, 2) is a corner of the triangle, so the outline passes through it. Green is neither of
    // the two pattern colours and can come from the pen alone.
    EXPECT_EQ(canvas->pixel(3, 2), gdi::rgb(0, 255, 0));
    EXPECT_EQ(canvas->brush().style, gdi::BrushStyle::Solid) << "the canvas brush is given back";
}

TEST(FillPolygonPattern, WithoutSecondColourAndsUnderZeroBitsFromTheBoxCorner) {
    const PatternBits& pat = *PatternResource(149);  // herringbone: no shift of the box corner repeats it
    // Chosen so that the AND differs from both inputs: 0xF0 & 0x0F = 0, 0x3C & 0xFF = 0x3C and
    // 0xAA & 0 = 0, giving (0, 0x3C, 0). Painting c0 directly would fail.
    const gdi::Colour under = gdi::rgb(0xF0, 0x3C, 0xAA), c0 = gdi::rgb(0x0F, 0xFF, 0x00);
    auto canvas = gdi::Canvas::bitmap(20, 16, under);
    // In this form no outline is drawn, although the pen is solid: the expectation below has no
    // green anywhere, not even at the corners.
    canvas->setPen(gdi::Pen{gdi::rgb(0, 255, 0), 1, gdi::PenStyle::Solid, gdi::PenMode::Copy});
    FillPolygonPattern(*canvas, kTriangle, pat, c0, kEffectNoColour);
    const auto inside = fill_detail::insideMask(kTriangle, 20, 16);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 20; ++x) {
            // One bits leave the canvas as it was, and so does everything outside the triangle.
            // Under zero bits the old colour is ANDed with c0.
            const bool in = inside[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)];
            // The box of the triangle starts at (3, 2).
            const gdi::Colour expected = in && !fill_detail::bit(pat, x - 3, y - 2) ? (under & c0) : under;
            EXPECT_EQ(canvas->pixel(x, y), expected) << x << "," << y;
        }
}

TEST(FillPolygonPattern, ThinBoxesAndHugePolygons) {
    const PatternBits& pat = *PatternResource(101);
    auto canvas = gdi::Canvas::bitmap(10, 10, gdi::kWhite);
    const std::vector<gdi::Point> line = {{1, 1}, {8, 1}, {4, 1}};
    // The three points share y = 1, so the box has no height and nothing may be painted. The check
    // after it also makes sure that the canvas is still white for the second fill.
    FillPolygonPattern(*canvas, line, pat, gdi::kBlack, kEffectNoColour);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x) ASSERT_EQ(canvas->pixel(x, y), gdi::kWhite);
    // A polygon two billion pixels wide fills the canvas without a bitmap of its size.
    const std::vector<gdi::Point> huge = {{-1000000000, -1000000000}, {1000000000, -1000000000},
                                          {1000000000, 1000000000}, {-1000000000, 1000000000}};
    const PatternBits& solid = *PatternResource(112);  // every other row
    FillPolygonPattern(*canvas, huge, solid, gdi::kBlack, kEffectNoColour);
    // Canvas pixel (5, y) lies 1000000005 columns from the box corner, hence the long long sums.
    // 1000000000 is a multiple of 8, so the pattern starts with its row 0 at canvas row 0, and
    // rows 8 and 9 repeat rows 0 and 1. On white, a zero bit ANDs to black.
    for (int y = 0; y < 10; ++y) EXPECT_EQ(canvas->pixel(5, y), fill_detail::bit(solid, 5 + 1000000000LL, y + 1000000000LL) ? gdi::kWhite : gdi::kBlack) << y;
}

TEST(FillPolygonPattern, KeepsTheCallersClip) {
    const PatternBits& pat = *PatternResource(100);
    auto canvas = gdi::Canvas::bitmap(20, 16, gdi::kWhite);
    canvas->setClipRect(gdi::Rect{0, 0, 8, 16});
    FillPolygonPattern(*canvas, kTriangle, pat, gdi::kBlack, kEffectNoColour);
    // The fill must hand back the clip it found, not just clear its own. The triangle reaches
    // column 17, so without the caller's clip, columns from 8 on would have been painted.
    EXPECT_EQ(canvas->clipBox(), (gdi::Rect{0, 0, 8, 16}));
    canvas->clearClip();
    for (int y = 0; y < 16; ++y)
        for (int x = 8; x < 20; ++x) ASSERT_EQ(canvas->pixel(x, y), gdi::kWhite) << x << "," << y;
}

TEST(FillPolygonTiled, TilesFromTheBoxCornerInsideThePolygon) {
    // The six pixels have six different colours, so a wrong row or column within the tile shows.
    const QImage tile = makeBitmap(QImage::Format_BGR888, 3, 2, [](int x, int y) { return qRgb(x * 80, y * 200, 7); });
    auto canvas = gdi::Canvas::bitmap(20, 16, gdi::rgb(1, 1, 1));
    FillPolygonTiled(*canvas, kTriangle, tile);
    const auto inside = fill_detail::insideMask(kTriangle, 20, 16);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 20; ++x) {
            // The tile is read for inside pixels alone. There x - 3 and y - 2 are not negative, so
            // the remainders are valid tile coordinates; left of the box C++ would give negative
            // ones.
            const gdi::Colour expected = inside[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)]
                                             ? gdi::fromQRgb(tile.pixel((x - 3) % 3, (y - 2) % 2))
                                             : gdi::rgb(1, 1, 1);
            EXPECT_EQ(canvas->pixel(x, y), expected) << x << "," << y;
        }
    // The counterpart of KeepsTheCallersClip: a canvas that came without a clip must leave without
    // one.
    EXPECT_FALSE(canvas->hasClip());
}

TEST(FillPolygonTiled, EmptyImageFillsNothing) {
    auto canvas = gdi::Canvas::bitmap(20, 16, gdi::kWhite);
    // Neither image has a width or any pixels to repeat, so both calls must return with the canvas
    // untouched.
    FillPolygonTiled(*canvas, kTriangle, QImage());
    FillPolygonTiled(*canvas, kTriangle, QImage(0, 5, QImage::Format_RGB32));
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 20; ++x) ASSERT_EQ(canvas->pixel(x, y), gdi::kWhite);
}

TEST(FillPolygonTiled, PolygonFarOutsideTheCanvasStartsAtTheVisibleTile) {
    const QImage tile = makeBitmap(QImage::Format_RGB32, 5, 3, [](int x, int y) { return qRgb(x * 50, y * 100, 0); });
    auto canvas = gdi::Canvas::bitmap(12, 9, gdi::kWhite);
    const std::vector<gdi::Point> huge = {{-100000003, -70000001}, {100000000, -70000001}, {100000000, 90000000},
                                          {-100000003, 90000000}};
    FillPolygonTiled(*canvas, huge, tile);
    // The tiles are still counted from the far corner: canvas (0, 0) shows tile pixel (100000003 %
    // 5, 70000001 % 3) = (3, 2). The box is about 40 million tiles wide and 53 million high, so
    // drawing has to begin near the canvas to finish at all.
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 12; ++x)
            EXPECT_EQ(canvas->pixel(x, y), gdi::fromQRgb(tile.pixel((x + 100000003) % 5, (y + 70000001) % 3))) << x << "," << y;
}

TEST(DrawTransparent, LeavesOutTheBottomLeftColourAtOneToOneAndStretched) {
    const QRgb clear = qRgb(255, 0, 255);
    const QImage bmp = makeBitmap(QImage::Format_BGR888, 4, 3, [&](int x, int y) {
        return (x + y) % 2 == 0 ? clear : qRgb(x * 60, y * 100, 3);
    });
    // The transparent colour is not passed in; it is read from the bottom-left pixel, here (0, 2).
    // The other bitmap pixels are either this same colour or have blue 3, so none is left out by
    // accident.
    ASSERT_EQ(bmp.pixel(0, 2), clear);
    auto canvas = gdi::Canvas::bitmap(12, 10, gdi::rgb(7, 7, 7));
    // The rectangle holds left, top, right and bottom, the last two exclusive: 4 x 3 pixels, the
    // size of the bitmap, so nothing is stretched.
    DrawTransparentRect(*canvas, bmp, gdi::Rect{2, 1, 6, 4});
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 12; ++x) {
            const bool on = x >= 2 && x < 6 && y >= 1 && y < 4;
            const QRgb src = on ? bmp.pixel(x - 2, y - 1) : clear;
            EXPECT_EQ(canvas->pixel(x, y), src == clear ? gdi::rgb(7, 7, 7) : gdi::fromQRgb(src)) << x << "," << y;
        }
    auto big = gdi::Canvas::bitmap(8, 6, gdi::rgb(7, 7, 7));
    DrawTransparent(*big, 0, 0, 8, 6, bmp, 0, 0, 4, 3);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 8; ++x) {
            // At double size a source pixel covers a 2 x 2 block: canvas (5, 3) shows source (2,
            // 1). Left-out pixels are left out as whole blocks.
            const QRgb src = bmp.pixel(x / 2, y / 2);
            EXPECT_EQ(big->pixel(x, y), src == clear ? gdi::rgb(7, 7, 7) : gdi::fromQRgb(src)) << x << "," << y;
        }
}

TEST(DrawTransparent, PartsOfTheBitmapStretchedOrReachingPastIt) {
    const QRgb clear = qRgb(255, 0, 255);
    const QImage bmp = makeBitmap(QImage::Format_RGB32, 5, 4, [&](int x, int y) {
        return x == 0 && y == 3 ? clear : qRgb(x * 50, y * 60, 9);
    });
    // Source (1, 1, 2, 2) doubled onto (0, 0, 4, 4).
    auto canvas = gdi::Canvas::bitmap(6, 6, gdi::rgb(7, 7, 7));
    // The transparent colour still comes from the corner of the whole bitmap, (0, 3), which lies
    // outside the part drawn. Taking it from the part's own corner, (1, 2), would leave holes at
    // canvas (0, 2) to (1, 3), which are expected to be drawn.
    DrawTransparent(*canvas, 0, 0, 4, 4, bmp, 1, 1, 2, 2);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 6; ++x) {
            const gdi::Colour expected =
                x < 4 && y < 4 ? gdi::fromQRgb(bmp.pixel(1 + x / 2, 1 + y / 2)) : gdi::rgb(7, 7, 7);
            EXPECT_EQ(canvas->pixel(x, y), expected) << x << "," << y;
        }
    // Source (3, 2, 4, 4) at 1:1: only columns 3, 4 and rows 2, 3 exist.
    auto past = gdi::Canvas::bitmap(6, 6, gdi::rgb(7, 7, 7));
    // What the source lacks is skipped and the rest is not stretched to fill the gap: canvas (1,
    // 1) to (2, 2) shows source (3, 2) to (4, 3), and the remainder of the 4 x 4 target keeps its
    // colour.
    DrawTransparent(*past, 1, 1, 4, 4, bmp, 3, 2, 4, 4);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 6; ++x) {
            const bool on = x >= 1 && x < 3 && y >= 1 && y < 3;
            const gdi::Colour expected = on ? gdi::fromQRgb(bmp.pixel(x + 2, y + 1)) : gdi::rgb(7, 7, 7);
            EXPECT_EQ(past->pixel(x, y), expected) << x << "," << y;
        }
}

TEST(MaskedStretchBlt, LeavesOutTheGivenColourAndKeepsEveryOther) {
    // Black and white pixels of the bitmap are drawn as they are; only the
    // chosen colour lets the canvas through.
    const QImage bmp = makeBitmap(QImage::Format_BGR888, 3, 1, [](int x, int) {
        return x == 0 ? qRgb(0, 0, 0) : x == 1 ? qRgb(255, 255, 255) : qRgb(0, 128, 0);
    });
    auto canvas = gdi::Canvas::bitmap(3, 1, gdi::rgb(40, 50, 60));
    // Here the caller names the colour to leave out. The bottom-left pixel of this one-row bitmap
    // is black and must still be drawn, which tells this call apart from DrawTransparent.
    MaskedStretchBlt(*canvas, 0, 0, 3, 1, bmp, 0, 0, 3, 1, gdi::rgb(0, 128, 0));
    EXPECT_EQ(canvas->pixel(0, 0), gdi::kBlack);
    EXPECT_EQ(canvas->pixel(1, 0), gdi::kWhite);
    EXPECT_EQ(canvas->pixel(2, 0), gdi::rgb(40, 50, 60));
}

}  // namespace kavro::rdraw::effects_test
