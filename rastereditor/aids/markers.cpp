/*
 * Builds the small snap marker and mode bitmaps in memory with plain line, circle and dot strokes,
 * and copies them to a canvas. A Painter starts from a bitmap filled with the key colour, the Make
 * functions stroke a figure into it, and Take hands the result over. The three accessors build
 * their bitmaps on first use and keep them in function statics, so the references they return stay
 * valid and later calls only look up. DrawTransparent then leaves out the pixels that hold the
 * bitmap's transparent colour.
 */
#include "rastereditor/aids/markers.h"

#include <array>
#include <cmath>
#include <cstdlib>

#include "platform/gdi/canvas.h"

namespace kavro::raids {

namespace markers_detail {

constexpr std::uint32_t kKey = 0xC0C0C0;  // silver: the transparent colour
constexpr std::uint32_t kInk = 0x000000;
// Red is the low byte and blue the high one, so yellow is 0x00FFFF and navy 0x800000.
constexpr std::uint32_t kYellow = 0x00FFFF;
constexpr std::uint32_t kNavy = 0x800000;

class Painter {
public:
    Painter(int w, int h) {
        b_.Width = w;
        b_.Height = h;
        b_.Pixels.assign(static_cast<std::size_t>(w * h), kKey);
    }
    // Clips to the bitmap, so figures may run over its edge. Pixels are stored row by row: (9, 8)
    // in a bitmap 19 wide is index 8 * 19 + 9 = 161.
    void Dot(int x, int y, std::uint32_t c) {
        if (x >= 0 && y >= 0 && x < b_.Width && y < b_.Height) b_.Pixels[static_cast<std::size_t>(y * b_.Width + x)] = c;
    }
    // Both ends drawn; every second pixel when dotted.
    void Line(int x0, int y0, int x1, int y1, std::uint32_t c, bool dotted = false) {
        const int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
        const int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
        int err = dx + dy, n = 0;
        for (;;) {
            if (!dotted || n % 2 == 0) Dot(x0, y0, c);
            ++n;
            if (x0 == x1 && y0 == y1) break;
            // Both tests must use the error from before this step, hence the copy. From (9, 2) to
            // (16, 14), dx = 7, dy = -12 and err = -5: e2 = -10 passes both tests and moves to
            // (10, 3), then err = -10 gives e2 = -20, which moves y alone to (10, 4).
            const int e2 = 2 * err;
            if (e2 >= dy) {
                err += dy;
                x0 += sx;
            }
            if (e2 <= dx) {
                err += dx;
                y0 += sy;
            }
        }
    }
    // The 64 fixed angles lie about 0.6 pixel apart at radius 6, so the outline closes. Above a
    // radius of about 10 the spacing exceeds a pixel and gaps can appear.
    void Circle(int cx, int cy, int r, std::uint32_t c) {
        for (int a = 0; a < 64; ++a) {
            const double t = a * 2 * M_PI / 64;
            Dot(cx + static_cast<int>(std::lround(r * std::cos(t))), cy + static_cast<int>(std::lround(r * std::sin(t))), c);
        }
    }
    void Box(int x0, int y0, int x1, int y1, std::uint32_t c) {
        Line(x0, y0, x1, y0, c);
        Line(x1, y0, x1, y1, c);
        Line(x1, y1, x0, y1, c);
        Line(x0, y1, x0, y0, c);
    }
    // Moves the bitmap out, so this must be the last call on a painter.
    SnapBitmap Take() { return std::move(b_); }

private:
    SnapBitmap b_;
};

SnapBitmap MakeFocused() {
    Painter p(19, 19);
    // A yellow X with a dark rim so that it shows on light and dark maps.
    for (int o = -1; o <= 1; ++o) {
        p.Line(2 + o, 2, 16 + o, 16, o == 0 ? kYellow : kInk);
        p.Line(16 + o, 2, 2 + o, 16, o == 0 ? kYellow : kInk);
    }
    p.Line(2, 2, 16, 16, kYellow);
    p.Line(16, 2, 2, 16, kYellow);
    return p.Take();
}

SnapBitmap MakeUnfocused() {
    Painter p(19, 19);
    // Each stroke has 17 pixels, an odd number, so the dots fall on 1, 3 and so on to 17: both
    // ends and the shared centre (9, 9) are drawn.
    p.Line(9, 1, 9, 17, kInk, true);
    p.Line(1, 9, 17, 9, kInk, true);
    return p.Take();
}

// A mode without a case here yields a bitmap of nothing but the key colour.
SnapBitmap MakeGlyph(TSGOsnapSetting m) {
    Painter p(19, 17);
    const std::uint32_t c = kNavy;
    switch (m) {
        case osEndPoint:  // a square on a line's end
            p.Line(2, 14, 9, 8, c);
            p.Box(9, 3, 15, 9, c);
            break;
        case osMidPoint:  // a triangle
            p.Line(9, 2, 16, 14, c);
            p.Line(16, 14, 2, 14, c);
            p.Line(2, 14, 9, 2, c);
            break;
        case osCenter:  // a circle with its centre
            p.Circle(9, 8, 6, c);
            p.Dot(9, 8, c);
            break;
        case osIntersect:  // crossing lines
            p.Line(2, 2, 16, 14, c);
            p.Line(16, 2, 2, 14, c);
            break;
        case osPerpend:  // a foot on a line
            p.Line(2, 14, 16, 14, c);
            p.Line(9, 2, 9, 14, c);
            p.Box(9, 10, 13, 14, c);
            break;
        case osTangent:  // a circle with a line on top
            // The circle's top row is 10 - 5 = 5, so the line at row 4 rests directly on it.
            p.Circle(9, 10, 5, c);
            p.Line(1, 4, 17, 4, c);
            break;
        case osNearest:  // an hourglass
            p.Line(3, 2, 15, 2, c);
            p.Line(3, 14, 15, 14, c);
            p.Line(3, 2, 15, 14, c);
            p.Line(15, 2, 3, 14, c);
            break;
        case osOrigin:  // a plus in a square
            p.Box(3, 2, 15, 14, c);
            p.Line(9, 5, 9, 11, c);
            p.Line(6, 8, 12, 8, c);
            break;
        case osParallel:  // two slanted lines
            p.Line(2, 13, 10, 3, c);
            p.Line(8, 13, 16, 3, c);
            break;
        case osKeyPoint:  // a diamond on a line
            p.Line(1, 8, 17, 8, c);
            p.Line(9, 3, 14, 8, c);
            p.Line(14, 8, 9, 13, c);
            p.Line(9, 13, 4, 8, c);
            p.Line(4, 8, 9, 3, c);
            break;
        case osBisector:  // a line with a tick halfway
            p.Line(1, 8, 17, 8, c);
            p.Line(9, 3, 9, 13, c);
            p.Dot(1, 7, c);
            p.Dot(17, 7, c);
            break;
    }
    return p.Take();
}

}  // namespace markers_detail

const SnapBitmap& FocusedMarker() {
    static const SnapBitmap b = markers_detail::MakeFocused();
    return b;
}

const SnapBitmap& UnfocusedMarker() {
    static const SnapBitmap b = markers_detail::MakeUnfocused();
    return b;
}

const SnapBitmap& ModeGlyph(TSGOsnapSetting mode) {
    static const std::array<SnapBitmap, kSnapModeCount> glyphs = [] {
        std::array<SnapBitmap, kSnapModeCount> g;
        for (int i = 0; i < kSnapModeCount; ++i) g[static_cast<std::size_t>(i)] = markers_detail::MakeGlyph(static_cast<TSGOsnapSetting>(i));
        return g;
    }();
    // The array index is the mode's numeric value; one at or beyond kSnapModeCount falls back to
    // the first glyph.
    const int i = static_cast<int>(mode) < kSnapModeCount ? static_cast<int>(mode) : 0;
    return glyphs[static_cast<std::size_t>(i)];
}

// Bitmap pixel (0, 0) lands on (x, y), so the middle of a 19 by 19 marker appears at (x + 9, y +
// 9).
void DrawTransparent(gdi::Canvas& canvas, const SnapBitmap& b, int x, int y) {
    const std::uint32_t key = b.Transparent();
    for (int j = 0; j < b.Height; ++j)
        for (int i = 0; i < b.Width; ++i)
            if (b.At(i, j) != key) canvas.setPixel(x + i, y + j, b.At(i, j));
}

}  // namespace kavro::raids
