// The direct paths of the canvas against the general ones they stand in for:
// one-pixel lines plotted onto the rows against the pixels of linePixels,
// polygon rows against an exact test of each pixel, kept segment bands
// against their stroked outline after the store has turned over, solid
// fills painted span by span against their regions.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <random>
#include <set>
#include <utility>
#include <vector>

#include "platform/gdi/canvas.h"
#include "platform/gdi/raster.h"
#include "platform/gdi/region.h"

using namespace kavro::gdi;

namespace {

// The pixels plotLine sets on a w x h grid, as (x, y) pairs.
std::set<std::pair<int, int>> plotted(Point a, Point b, const Rect& bounds, int w, int h,
                                      const detail::Region* clip, long long& phase, bool& any) {
    std::vector<std::uint32_t> bits(static_cast<std::size_t>(w) * h, 0);
    any = detail::plotLine(a, b, phase, bounds, bits.data(), w, 1, clip);
    std::set<std::pair<int, int>> out;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (bits[static_cast<std::size_t>(y) * w + x]) out.insert({x, y});
    return out;
}

TEST(FastPaths, PlottedLinesSetThePixelsOfTheWalk) {
    // Ends in view and off it, every octant, halves of a pixel on both sides
    // of the minor axis, with and without a clip.
    constexpr int w = 48, h = 40;
    const Rect bounds{2, 3, 45, 37};
    const detail::Region clip = detail::polygonRegion(std::vector<Point>{{0, 0}, {40, 6}, {20, 39}}, FillMode::Alternate,
                                                      Rect{0, 0, w, h});
    std::mt19937 rng(11);
    std::uniform_int_distribution<int> inView(bounds.left, bounds.right - 1), inRows(bounds.top, bounds.bottom - 1);
    std::uniform_int_distribution<int> anywhere(-30, 80);
    std::vector<std::pair<Point, Point>> lines = {
        {{10, 10}, {20, 10}}, {{20, 10}, {10, 10}}, {{10, 10}, {10, 30}}, {{10, 30}, {10, 10}},
        {{10, 10}, {30, 30}}, {{30, 30}, {10, 10}}, {{30, 10}, {10, 30}}, {{10, 30}, {30, 10}},
        {{10, 20}, {20, 21}}, {{20, 21}, {10, 20}}, {{10, 21}, {20, 20}}, {{20, 20}, {10, 21}},  // halves
        {{10, 10}, {11, 30}}, {{11, 30}, {10, 10}}, {{11, 10}, {10, 30}}, {{10, 30}, {11, 10}},
        {{5, 5}, {6, 5}},     {{5, 5}, {5, 5}},     {{44, 36}, {2, 3}},   {{2, 36}, {44, 3}},
    };
    for (int i = 0; i < 400; ++i) lines.push_back({{inView(rng), inRows(rng)}, {inView(rng), inRows(rng)}});
    for (int i = 0; i < 400; ++i) lines.push_back({{anywhere(rng), anywhere(rng)}, {anywhere(rng), anywhere(rng)}});
    for (bool clipped : {false, true}) {
        for (const auto& [a, b] : lines) {
            SCOPED_TRACE(testing::Message() << a.x << "," << a.y << " - " << b.x << "," << b.y
                                            << (clipped ? ", clipped" : ""));
            long long phase = 5, walked = 5;
            std::vector<Point> on;
            detail::linePixels(a, b, {}, walked, bounds, on, nullptr);
            std::set<std::pair<int, int>> expected;
            for (Point p : on)
                if (!clipped || clip.contains(p.x, p.y)) expected.insert({p.x, p.y});
            bool any = false;
            EXPECT_EQ(plotted(a, b, bounds, w, h, clipped ? &clip : nullptr, phase, any), expected);
            EXPECT_EQ(any, !on.empty()) << "whether anything was in reach";
            EXPECT_EQ(phase, walked) << "the phase moves on by the line's length";
        }
    }
}

// Pixels whose centres (integer points here) a polygon takes by the even-odd
// rule: an edge counts on row y when y0 <= y < y1 and its crossing lies at
// or left of x, decided exactly in 128 bits.
bool insideExactly(const std::vector<Point>& poly, long long x, long long y) {
    bool in = false;
    const std::size_t n = poly.size();
    for (std::size_t i = 0; i < n; ++i) {
        Point a = poly[i], b = poly[(i + 1) % n];
        if (a.y == b.y) continue;
        if (a.y > b.y) std::swap(a, b);
        if (y < a.y || y >= b.y) continue;
        // crossing = a.x + (y - a.y)(b.x - a.x)/(b.y - a.y) <= x
        const __int128 lhs = static_cast<__int128>(y - a.y) * (static_cast<long long>(b.x) - a.x);
        const __int128 rhs = static_cast<__int128>(x - a.x) * (static_cast<long long>(b.y) - a.y);
        if (lhs <= rhs) in = !in;
    }
    return in;
}

TEST(FastPaths, PolygonRowsTakeThePixelsAnExactTestTakes) {
    // Small outlines, and edges long enough that a crossing's product does
    // not fit 32 bits by 32 bits, seen through a small window.
    struct Case {
        std::vector<Point> polygon;
        Rect window;
    };
    const Rect near{-40, -30, 60, 50};
    const Rect far{2147482900, 2147482900, 2147482980, 2147482970};
    const Case cases[] = {
        {{{0, 0}, {30, 7}, {11, 40}}, near},
        {{{-20, -10}, {50, -25}, {45, 45}, {5, 20}, {-35, 40}}, near},
        {{{3, -2000000000}, {9, 2000000000}, {-30, 10}}, near},
        {{{-2100000000, -29}, {2100000000, 3}, {2000000000, 48}, {-5, 20}}, near},
        {{{-1500000000, -1500000000}, {1500000000, -1400000000}, {1400000000, 1500000000}, {-7, 13}}, near},
        // a crossing's product beyond 64 bits
        {{{-2147483000, -2147483000}, {2147483000, 2147483000}, {-2147483000, 2147483000}}, far},
        {{{2147483000, -2147483000}, {-2147483000, 2147483000}, {2147483600, 2147483000}}, far},
    };
    for (std::size_t k = 0; k < std::size(cases); ++k) {
        SCOPED_TRACE(testing::Message() << "polygon " << k);
        const Rect& window = cases[k].window;
        const std::vector<Point>& polygon = cases[k].polygon;
        const detail::Region r = detail::polygonRegion(polygon, FillMode::Alternate, window);
        int differ = 0, taken = 0;
        for (int y = window.top; y < window.bottom; ++y)
            for (int x = window.left; x < window.right; ++x) {
                const bool want = insideExactly(polygon, x, y);
                taken += want;
                if (r.contains(x, y) != want) ++differ;
            }
        EXPECT_EQ(differ, 0);
        EXPECT_GT(taken, 0) << "the window sees part of the polygon";
    }
}

TEST(FastPaths, KeptBandsStayTheStrokedOutlineAfterTheStoreTurnsOver) {
    // Every direction of five widths is more bands than the store keeps, so
    // the first ones have gone and come back by the end.
    const Rect bounds{-200, -200, 200, 200};
    auto sameAsStroked = [&](int width, Point b) {
        const detail::SegmentBand* band = detail::wideSegmentBand({0, 0}, b, width);
        const Point seg[2] = {{0, 0}, b};
        const detail::Region stroked = detail::wideLineRegion(seg, false, width, bounds);
        if (!band) {
            // Only a band that is not one span a row is left to the stroke.
            for (int y = stroked.top(); y < stroked.bottom(); ++y)
                if (stroked.row(y).size() != 1) return true;
            return false;
        }
        if (band->top != stroked.top() || static_cast<int>(band->rows.size()) != stroked.rowCount()) return false;
        for (int y = stroked.top(); y < stroked.bottom(); ++y) {
            const auto spans = stroked.row(y);
            const detail::SegmentBand::Row& row = band->rows[static_cast<std::size_t>(y - band->top)];
            if (spans.size() != 1 || spans[0].x0 != row.x0 || spans[0].x1 != row.x1) return false;
        }
        return true;
    };
    const Point probes[] = {{64, 0}, {-64, 64}, {3, -1}, {0, 1}, {-17, 40}, {64, -64}};
    for (int width : {2, 3, 7})
        for (Point p : probes) EXPECT_TRUE(sameAsStroked(width, p)) << "width " << width << " to " << p.x << "," << p.y;
    for (int width = 2; width <= 6; ++width)
        for (int dy = -64; dy <= 64; ++dy)
            for (int dx = -64; dx <= 64; ++dx)
                if (dx != 0 || dy != 0) detail::wideSegmentBand({dx, dy}, {2 * dx, 2 * dy}, width);
    for (int width : {2, 3, 7})
        for (Point p : probes) EXPECT_TRUE(sameAsStroked(width, p)) << "width " << width << " to " << p.x << "," << p.y;
}

}  // namespace

namespace {

// The value a pixel takes from a solid fill of colour c in `mode` over d,
// as the canvas's pixel sets paint it.
Colour painted(PenMode mode, Colour c, Colour d) {
    const std::uint32_t p = toQRgb(c) & 0x00FFFFFFu, q = toQRgb(d) & 0x00FFFFFFu;
    return fromQRgb(detail::rop2(mode, p, q) | 0xFF000000u);
}

TEST(FastPaths, SolidFillsPaintThePixelsOfTheirRegions) {
    // fillPolygon and fillRect with a solid brush paint span by span; the
    // pixels must be those of the polygon's (or box's) region cut to the
    // device and the clip, in the pen mode for polygons, copy for boxes.
    constexpr int w = 40, h = 30;
    const Colour ground = rgb(0x12, 0x34, 0x56), ink = rgb(0xC0, 0x0F, 0xEE);
    const std::vector<Point> star{{20, -8}, {31, 36}, {-6, 8}, {46, 8}, {9, 36}};  // crosses itself, off the device
    const std::vector<Point> clipShape{{0, 2}, {38, 0}, {30, 29}, {3, 25}};
    const Rect device{0, 0, w, h};
    const detail::Region clipRegion = detail::polygonRegion(clipShape, FillMode::Alternate, device);
    for (FillMode fill : {FillMode::Alternate, FillMode::Winding})
        for (PenMode mode : {PenMode::Copy, PenMode::Xor, PenMode::MaskPenNot})
            for (bool clipped : {false, true}) {
                SCOPED_TRACE(testing::Message() << "fill " << int(fill) << ", mode " << int(mode)
                                                << (clipped ? ", clipped" : ""));
                auto canvas = Canvas::bitmap(w, h, ground);
                if (clipped) canvas->setClipPolygon(clipShape);
                canvas->setBrush(Brush::solid(ink));
                canvas->setPenMode(mode);
                canvas->fillPolygon(star, fill);
                canvas->clearClip();  // pixel() reads only where the clip lets it
                const detail::Region shape = detail::polygonRegion(star, fill, device);
                int differ = 0, inked = 0;
                for (int y = 0; y < h; ++y)
                    for (int x = 0; x < w; ++x) {
                        const bool in = shape.contains(x, y) && (!clipped || clipRegion.contains(x, y));
                        inked += in;
                        if (canvas->pixel(x, y) != (in ? painted(mode, ink, ground) : ground)) ++differ;
                    }
                EXPECT_EQ(differ, 0);
                EXPECT_GT(inked, 100) << "the star covers part of the view";
            }
    struct Box {
        Rect r;
        bool clipped;
    } boxes[] = {{{5, 4, 8, 7}, false}, {{-2, -3, 1, 2}, false}, {{37, 27, 44, 33}, false}, {{9, 7, 3, 1}, false},
                 {{-5, -5, 45, 35}, true}, {{1, 0, 4, 3}, true}, {{20, 20, 20, 25}, false}};
    for (const Box& b : boxes)
        for (bool asRect : {false, true}) {
            SCOPED_TRACE(testing::Message() << b.r.left << "," << b.r.top << "," << b.r.right << "," << b.r.bottom
                                            << (b.clipped ? ", clipped" : "") << (asRect ? ", fillRect" : ""));
            auto canvas = Canvas::bitmap(w, h, ground);
            if (b.clipped) canvas->setClipPolygon(clipShape);
            canvas->setPenMode(PenMode::Xor);  // boxes ignore it
            if (asRect) canvas->fillRect(b.r, Brush::solid(ink));
            else canvas->fillSolidRect(b.r, ink);
            canvas->clearClip();
            const Rect box{std::min(b.r.left, b.r.right), std::min(b.r.top, b.r.bottom), std::max(b.r.left, b.r.right),
                           std::max(b.r.top, b.r.bottom)};
            int differ = 0;
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    const bool in = box.contains(x, y) && (!b.clipped || clipRegion.contains(x, y));
                    if (canvas->pixel(x, y) != (in ? ink : ground)) ++differ;
                }
            EXPECT_EQ(differ, 0);
        }
}

}  // namespace
