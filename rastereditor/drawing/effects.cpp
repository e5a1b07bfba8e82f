/*
 * Blends, filters, turns, mirrors and captures QImage pictures, and paints masked bitmaps and
 * polygon fills on a gdi canvas. The pixel loops share one path: trueColourLayout gives the byte
 * offsets of the channels, and MakeTrueColour first converts a bitmap whose format has no layout,
 * while the blends and the grey filter leave such a bitmap alone. Inverting, flipping and turning
 * also handle 1-bit and 8-bit bitmaps in their own format. The canvas functions copy their pixels
 * into a Dib32 and combine them with the canvas by raster operations, under a clip that SavedState
 * removes again.
 */
#include "rastereditor/drawing/effects.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPixmap>
#include <QRegion>
#include <QScreen>

#include <algorithm>
#include <array>
#include <bit>
#include <chrono>
#include <cmath>
#include <cstring>
#include <limits>
#include <numbers>
#include <optional>
#include <random>
#include <utility>

namespace kavro::rdraw {

// A QRgb is a 32-bit number, so the place of red in memory depends on byte order. The offsets 2,
// 1, 0 for the RGB32 formats hold on little-endian machines, where blue comes first.
static_assert(std::endian::native == std::endian::little, "32-bit QImage pixels are read as bytes");

namespace effects_detail {

// Where the channels of a 24/32-bit pixel lie.
struct Layout {
    int bytes;
    int r, g, b;
};

// An empty result means that the pixel loops can't address the format directly. Premultiplied and
// 16-bit formats fall there, so callers must either convert with MakeTrueColour or return before
// they use the offsets.
std::optional<Layout> trueColourLayout(QImage::Format f) {
    switch (f) {
    case QImage::Format_BGR888: return Layout{3, 2, 1, 0};
    case QImage::Format_RGB888: return Layout{3, 0, 1, 2};
    case QImage::Format_RGB32:
    case QImage::Format_ARGB32: return Layout{4, 2, 1, 0};
    case QImage::Format_RGBX8888:
    case QImage::Format_RGBA8888: return Layout{4, 0, 1, 2};
    default: return std::nullopt;
    }
}

bool isMono(const QImage& b) {
    return b.format() == QImage::Format_Mono || b.format() == QImage::Format_MonoLSB;
}
bool isByteIndexed(const QImage& b) {
    return b.format() == QImage::Format_Indexed8 || b.format() == QImage::Format_Grayscale8;
}

// Takes long long so that callers can pass sums and products wider than an int; the narrowing cast
// is reached just for values from 0 to 255.
constexpr int clamp255(long long v) { return v < 0 ? 0 : v > 255 ? 255 : static_cast<int>(v); }

// Round to nearest, ties to even (the default rounding mode).
long long roundEven(double v) { return std::llrint(v); }

// The interpolation mode's cosine table.
const std::array<int, 256>& interpolationTable() {
    // Built on first use and kept. The entries rise along half a cosine wave from 0 at index 0 to
    // 128 at index 255, so the sum of two entries can reach 256 and the caller has to cap it at
    // 255.
    static const std::array<int, 256> t = [] {
        std::array<int, 256> a{};
        for (int x = 0; x < 256; ++x)
            a[static_cast<std::size_t>(x)] =
                static_cast<int>(roundEven(64.0 - 64.0 * std::cos(x * std::numbers::pi / 255.0)));
        return a;
    }();
    return t;
}

// The non-const overload calls scanLine, which detaches a shared QImage and copies its pixels; the
// const one reads without a copy. Passing a const image is what selects the cheaper call.
uchar* row(QImage& img, int y) { return img.scanLine(y); }
const uchar* row(const QImage& img, int y) { return img.constScanLine(y); }

}  // namespace effects_detail

using effects_detail::clamp255;
using effects_detail::Layout;
using effects_detail::roundEven;
using effects_detail::trueColourLayout;

int BitmapDepth(const QImage& bitmap) {
    if (bitmap.isNull()) return 0;
    switch (bitmap.format()) {
    case QImage::Format_Mono:
    case QImage::Format_MonoLSB: return 1;
    // QImage has no 4-bit format, so an indexed bitmap with at most 16 colours is reported as 4
    // although each pixel still takes a whole byte. Don't compute row offsets from this result.
    case QImage::Format_Indexed8: return bitmap.colorCount() <= 16 ? 4 : 8;
    case QImage::Format_Grayscale8: return 8;
    case QImage::Format_RGB16:
    case QImage::Format_RGB555:
    case QImage::Format_RGB444:
    case QImage::Format_ARGB4444_Premultiplied:
    case QImage::Format_Grayscale16: return 16;
    default: break;
    }
    if (const auto l = trueColourLayout(bitmap.format())) return l->bytes * 8;
    return bitmap.depth() % 8 == 0 ? bitmap.depth() : 0;
}

bool IsTrueColour(const QImage& bitmap) { return !bitmap.isNull() && trueColourLayout(bitmap.format()).has_value(); }

// Formats that already have a layout stay as they are, so the result may have 3 or 4 bytes per
// pixel and either channel order. Code that follows must take its offsets from the layout and not
// assume BGR888.
void MakeTrueColour(QImage& bitmap) {
    if (bitmap.isNull() || IsTrueColour(bitmap)) return;
    bitmap = bitmap.convertToFormat(QImage::Format_BGR888);
}

// ------------------------------------------------------------------ blend modes

std::span<const char* const> BlendModeNames() {
    // The static array outlives the call, so the returned span stays valid. Its size is
    // kBlendModeCount: a missing string would leave a null pointer at the end, so the list and the
    // count must change together.
    static constexpr const char* names[kBlendModeCount] = {
        "Normal", "Average", "Stamp", "Overlay", "Soft light", "Hard light", "Interpolation", "Soft dodge",
        "Soft burn", "Reflect", "Glow", "Freeze", "Heat", "Multiply", "Darken", "Color burn",
        "Inverse color burn", "Subtractive", "Screen", "Lighten", "Color dodge", "Inverse color dodge",
        "Additive", "Difference", "Negation", "Exclusion", "Xor", "Red", "Green", "Blue",
    };
    return names;
}

// Blends one channel, with a from the target and b from the source, both 0 to 255. The three modes
// that take a whole channel from one picture need the full pixel, so they end in the default
// branch here and BlendBitmaps handles them itself.
int BlendChannel(int mode, int a, int b) {
    switch (mode) {
    case bmNormal: return b;
    case bmAverage: return (a + b) >> 1;
    // Capped at both ends: a = 100 with b = 150 gives 100 + 300 - 256 = 144, while b = 50 would
    // give -56 and becomes 0.
    case bmStamp: return clamp255(a + 2 * b - 256);
    case bmOverlay: return a < 128 ? (a * b) >> 7 : 255 - (((255 - a) * (255 - b)) >> 7);
    // A source value of 128 or more leaves the target as it is; darker ones pull it down, most
    // strongly in the middle tones. With a = 128 and b = 0 the term is 128 * 128 * 128 >> 15 = 64,
    // so the result is 64.
    case bmSoftLight: return b < 128 ? a - ((a * (256 - a) * (128 - b)) >> 15) : a;
    case bmHardLight: return b < 128 ? (a * b) >> 7 : 255 - (((255 - b) * (255 - a)) >> 7);
    case bmInterpolation: {
        const auto& t = effects_detail::interpolationTable();
        return std::min(255, t[static_cast<std::size_t>(a)] + t[static_cast<std::size_t>(b)]);
    }
    case bmSoftDodge:
        // The test on the sum also guards both divisions. Below 256 the divisor 255 - b is zero
        // just for b = 255, caught here; from 256 up, a is at least 1. Example: a = 100, b = 55
        // gives 12800 / 200 = 64. The next mode does the same with a and b exchanged.
        if (a + b < 256) return b == 255 ? 255 : std::min(255, (a * 128) / (255 - b));
        return std::max(0, 255 - ((255 - b) * 128) / a);
    case bmSoftBurn:
        if (a + b < 256) return a == 255 ? 255 : std::min(255, (b * 128) / (255 - a));
        return std::max(0, 255 - ((255 - a) * 128) / b);
    // In this and the other dividing modes below, the value that would make the divisor zero is
    // answered first with the limit the formula runs to, 255 or 0. The min or max then caps the
    // large quotients near that limit.
    case bmReflect: return b == 255 ? 255 : std::min(255, (a * a) / (255 - b));
    case bmGlow: return a == 255 ? 255 : std::min(255, (b * b) / (255 - a));
    case bmFreeze: return b == 0 ? 0 : std::max(0, 255 - ((255 - a) * (255 - a)) / b);
    case bmHeat: return a == 0 ? 0 : std::max(0, 255 - ((255 - b) * (255 - b)) / a);
    case bmMultiply: return (a * b) >> 8;
    case bmDarken: return std::min(a, b);
    case bmColorBurn: return b == 0 ? 0 : std::max(0, 255 - ((255 - a) * 256) / b);
    case bmInverseColorBurn: return a == 0 ? 0 : std::max(0, 255 - ((255 - b) * 256) / a);
    case bmSubtractive: return std::max(0, a + b - 256);
    case bmScreen: return 255 - (((255 - a) * (255 - b)) >> 8);
    case bmLighten: return std::max(a, b);
    // Example: a = 50, b = 155 gives 12800 / 100 = 128. As b nears 255 the quotient passes 255 and
    // is capped.
    case bmColorDodge: return b == 255 ? 255 : std::min(255, (a * 256) / (255 - b));
    case bmInverseColorDodge: return a == 255 ? 255 : std::min(255, (b * 256) / (255 - a));
    case bmAdditive: return std::min(255, a + b);
    case bmDifference: return std::abs(a - b);
    case bmNegation: return 255 - std::abs(255 - a - b);
    case bmExclusion: return clamp255(a + b - ((a * b) >> 7));
    case bmXor: return a ^ b;
    default: return 0;
    }
}

namespace effects_detail {

// The rows and columns of the target that pair with source pixels when the
// source's top-left lies at origin: [x0, x1) x [y0, y1).
struct Overlap {
    int x0, y0, x1, y1;
    bool empty() const { return x0 >= x1 || y0 >= y1; }
};

// Works in long long because origin plus size could pass the int range. With origin x = -5 and a
// source 10 wide, the target columns are 0 to 4 and pair with source columns 5 to 9. An origin
// beyond the right edge leaves x0 above x1, which empty() reports.
Overlap overlap(const QImage& target, const QImage& source, QPoint origin) {
    const long long ox = origin.x(), oy = origin.y();
    Overlap o;
    o.x0 = static_cast<int>(std::max<long long>(ox, 0));
    o.y0 = static_cast<int>(std::max<long long>(oy, 0));
    o.x1 = static_cast<int>(std::clamp<long long>(ox + source.width(), 0, target.width()));
    o.y1 = static_cast<int>(std::clamp<long long>(oy + source.height(), 0, target.height()));
    return o;
}

}  // namespace effects_detail

// The two pictures may have different layouts, so each pixel is read and written through its own
// offsets. Without a layout on both sides nothing happens, and no conversion is tried. A fourth
// byte in the target keeps its value.
void BlendBitmaps(QImage& target, const QImage& source, QPoint origin, int mode) {
    const auto lt = trueColourLayout(target.format()), ls = trueColourLayout(source.format());
    if (target.isNull() || source.isNull() || !lt || !ls) return;
    const auto o = effects_detail::overlap(target, source, origin);
    if (o.empty()) return;
    for (int y = o.y0; y < o.y1; ++y) {
        uchar* t = effects_detail::row(target, y);
        const uchar* s = effects_detail::row(source, y - origin.y());
        for (int x = o.x0; x < o.x1; ++x) {
            uchar* tp = t + static_cast<std::ptrdiff_t>(x) * lt->bytes;
            const uchar* sp = s + static_cast<std::ptrdiff_t>(x - origin.x()) * ls->bytes;
            const int ar = tp[lt->r], ag = tp[lt->g], ab = tp[lt->b];
            const int br = sp[ls->r], bg = sp[ls->g], bb = sp[ls->b];
            int r, g, b;
            // Modes up to bmXor treat the channels independently and go through BlendChannel. The
            // three after it copy one channel from the source and keep the target's other two; any
            // other number paints the overlap black.
            if (mode >= 0 && mode <= bmXor) {
                r = BlendChannel(mode, ar, br);
                g = BlendChannel(mode, ag, bg);
                b = BlendChannel(mode, ab, bb);
            } else if (mode == bmRed) {
                r = br, g = ag, b = ab;
            } else if (mode == bmGreen) {
                r = ar, g = bg, b = ab;
            } else if (mode == bmBlue) {
                r = ar, g = ag, b = bb;
            } else {
                r = g = b = 0;
            }
            tp[lt->r] = static_cast<uchar>(r);
            tp[lt->g] = static_cast<uchar>(g);
            tp[lt->b] = static_cast<uchar>(b);
        }
    }
}

// The alpha is the weight of the target, not of the source: 0 copies the source, and higher values
// keep more of what was there. A null region means the whole overlap; otherwise its rectangles are
// in target coordinates and are cut to the overlap.
void AlphaBlendBitmap(QImage& target, const QImage& source, QPoint point, std::uint8_t alpha, const QRegion* region) {
    const auto lt = trueColourLayout(target.format()), ls = trueColourLayout(source.format());
    if (target.isNull() || source.isNull() || !lt || !ls) return;
    const auto o = effects_detail::overlap(target, source, point);
    if (o.empty()) return;
    // Entry i: ((i - 255) * alpha) shifted right by 8, the sign kept.
    std::array<std::int16_t, 511> table{};
    // The difference p - s runs from -255 to 255, so adding 255 makes it an index from 0 to 510.
    // The table spares a multiplication for each channel.
    for (int i = 0; i < 511; ++i) table[static_cast<std::size_t>(i)] = static_cast<std::int16_t>(((i - 255) * alpha) >> 8);
    auto mix = [&](uchar s, uchar p) {
        // Target 200, source 100 and alpha 128 give 100 + (100 * 128 >> 8) = 150. The result lies
        // between s and p, so the mask cuts nothing off.
        return static_cast<uchar>((s + table[static_cast<std::size_t>(p - s + 255)]) & 0xFF);
    };
    // Each target pixel pairs with the source pixel at the same offset, so a
    // region is processed rectangle by rectangle.
    auto blendRect = [&](int x0, int y0, int x1, int y1) {
        for (int y = y0; y < y1; ++y) {
            uchar* t = effects_detail::row(target, y);
            const uchar* s = effects_detail::row(source, y - point.y());
            for (int x = x0; x < x1; ++x) {
                uchar* tp = t + static_cast<std::ptrdiff_t>(x) * lt->bytes;
                const uchar* sp = s + static_cast<std::ptrdiff_t>(x - point.x()) * ls->bytes;
                tp[lt->r] = mix(sp[ls->r], tp[lt->r]);
                tp[lt->g] = mix(sp[ls->g], tp[lt->g]);
                tp[lt->b] = mix(sp[ls->b], tp[lt->b]);
            }
        }
    };
    if (!region) {
        blendRect(o.x0, o.y0, o.x1, o.y1);
        return;
    }
    // QRect corners given as points are inclusive, hence the - 1 here and the + 1 when a piece is
    // passed to blendRect, which takes half-open ranges.
    const QRect box(QPoint(o.x0, o.y0), QPoint(o.x1 - 1, o.y1 - 1));
    for (const QRect& r : *region) {
        const QRect c = r.intersected(box);
        if (!c.isEmpty()) blendRect(c.left(), c.top(), c.right() + 1, c.bottom() + 1);
    }
}

// ------------------------------------------------------------------ pixel effects

void AntialiasBitmap(QImage& bitmap, int amount) {
    if (bitmap.isNull() || amount < 0) return;
    MakeTrueColour(bitmap);
    if (amount == 0) return;
    const Layout l = *trueColourLayout(bitmap.format());
    const int w = bitmap.width(), h = bitmap.height();
    // A neighbour keeps 50 / (amount + 50) of its difference from the centre. With amount 50 that
    // is half: centre 100 and neighbour 200 give 150. Amount 0 would keep all of it, which is why
    // the function returns before the loop.
    const double divisor = amount + 50.0;
    for (int y = 1; y < h - 1; ++y) {
        uchar* rows[3] = {effects_detail::row(bitmap, y - 1), effects_detail::row(bitmap, y),
                          effects_detail::row(bitmap, y + 1)};
        for (int x = 1; x < w - 1; ++x) {
            const uchar* cp = rows[1] + static_cast<std::ptrdiff_t>(x) * l.bytes;
            const int c[3] = {cp[l.r], cp[l.g], cp[l.b]};
            uchar* neighbours[4] = {rows[1] + static_cast<std::ptrdiff_t>(x - 1) * l.bytes,
                                    rows[1] + static_cast<std::ptrdiff_t>(x + 1) * l.bytes,
                                    rows[0] + static_cast<std::ptrdiff_t>(x) * l.bytes,
                                    rows[2] + static_cast<std::ptrdiff_t>(x) * l.bytes};
            for (uchar* n : neighbours) {
                const int offs[3] = {l.r, l.g, l.b};
                if (n[l.r] == c[0] && n[l.g] == c[1] && n[l.b] == c[2]) continue;
                for (int i = 0; i < 3; ++i) {
                    const int nv = n[offs[i]];
                    n[offs[i]] = static_cast<uchar>(clamp255(roundEven(c[i] + (nv - c[i]) * 50.0 / divisor)));
                }
            }
        }
    }
}

namespace effects_detail {

// Copies 8-bit indices (0 or 1) into a 1-bit bitmap of the given format.
QImage indicesToMono(const QImage& indices, QImage::Format format, const QList<QRgb>& colours) {
    // Mono rows start at the high bit of each byte and MonoLSB rows at the low bit, so pixel 0 is
    // mask 0x80 in one and 0x01 in the other. The rows are cleared first because the loop just
    // sets bits, and that also zeroes the padding.
    QImage out(indices.size(), format);
    if (out.isNull()) return out;
    out.setColorTable(colours);
    const bool lsb = format == QImage::Format_MonoLSB;
    for (int y = 0; y < indices.height(); ++y) {
        const uchar* s = indices.constScanLine(y);
        uchar* d = out.scanLine(y);
        std::memset(d, 0, static_cast<std::size_t>(out.bytesPerLine()));
        for (int x = 0; x < indices.width(); ++x)
            if (s[x] & 1) d[x >> 3] |= static_cast<uchar>(lsb ? 1u << (x & 7) : 0x80u >> (x & 7));
    }
    return out;
}

[[noreturn]] void outOfResources() { throw std::runtime_error("Out of resources"); }

}  // namespace effects_detail

// Turns the picture by an angle in radians, counter-clockwise on screen when positive, into a
// target large enough for the turned corners, and reports where the given point lands. For each
// target pixel it looks up the nearest source pixel, so the result has no holes and no mixed
// colours. The source isn't read after target is assigned, so both may be the same image.
void RotateBitmap(const QImage& source, QImage& target, QPoint point, double angle, QPoint& outPoint,
                  gdi::Colour background) {
    // Set first so that the early returns, which leave the picture unturned, hand the point back
    // unchanged.
    outPoint = point;
    if (source.isNull()) {
        target = QImage();
        return;
    }
    const bool mono = effects_detail::isMono(source);
    // Single bits can't be copied by address, so a 1-bit picture is turned as one byte per pixel
    // with the same colour table and packed again at the end.
    QImage src = mono ? source.convertToFormat(QImage::Format_Indexed8, source.colorTable()) : source;
    if (src.isNull()) effects_detail::outOfResources();
    if (src.depth() % 8 != 0) return;
    const int ps = src.depth() / 8;
    const int w = src.width(), h = src.height();
    // The angle times the longer side is about how far the edge would move. At one pixel or less
    // the picture is just copied: 100 pixels at 0.01 radians is such a case. Infinite and NaN
    // angles take this way too.
    if (!std::isfinite(angle) || !(std::abs(angle) * std::max(w, h) > 1.0)) {
        target = source.copy();
        if (target.isNull()) effects_detail::outOfResources();
        return;
    }
    const float s = static_cast<float>(std::sin(angle));
    const float c = static_cast<float>(std::cos(angle));
    // A 100 x 50 picture turned by a quarter has sine 1 and cosine about 0, so the width is 50 + 0
    // and the height 100 + 0. Each product is rounded before the sum, and the absolute values
    // cover angles in the other quadrants.
    const long long nw = std::llabs(roundEven(static_cast<double>(h) * s)) + std::llabs(roundEven(static_cast<double>(w) * c));
    const long long nh = std::llabs(roundEven(static_cast<double>(w) * s)) + std::llabs(roundEven(static_cast<double>(h) * c));
    if (nw < 1 || nh < 1 || nw > std::numeric_limits<int>::max() / 8 || nh > std::numeric_limits<int>::max() / 8)
        effects_detail::outOfResources();
    const int W = static_cast<int>(nw), H = static_cast<int>(nh);
    QImage out(W, H, src.format());
    if (out.isNull()) effects_detail::outOfResources();
    if (src.format() == QImage::Format_Indexed8) out.setColorTable(src.colorTable());

    // The background pixel.
    std::array<uchar, 16> bg{};
    // In 3 and 4 byte pixels the exposed corners get the background colour, and the first fill
    // with 0xFF makes a fourth byte opaque. For other sizes the argument isn't used: the first
    // pixel of the bottom row supplies the fill.
    if (ps == 3 || ps == 4) {
        const Layout l = trueColourLayout(src.format()).value_or(Layout{ps, 2, 1, 0});
        std::fill(bg.begin(), bg.begin() + ps, uchar{0xFF});
        bg[static_cast<std::size_t>(l.r)] = static_cast<uchar>(gdi::redOf(background));
        bg[static_cast<std::size_t>(l.g)] = static_cast<uchar>(gdi::greenOf(background));
        bg[static_cast<std::size_t>(l.b)] = static_cast<uchar>(gdi::blueOf(background));
    } else if (ps <= static_cast<int>(bg.size())) {
        std::memcpy(bg.data(), src.constScanLine(h - 1), static_cast<std::size_t>(ps));
    }
    std::vector<const uchar*> rows(static_cast<std::size_t>(h));
    // The pointers point into src, which must stay alive and unmodified until the copy loop ends.
    for (int y = 0; y < h; ++y) rows[static_cast<std::size_t>(y)] = src.constScanLine(y);
    // The column products, the same for every row.
    std::vector<double> xc(static_cast<std::size_t>(W)), xs(static_cast<std::size_t>(W));
    for (int x = 0; x < W; ++x) {
        // Positions are counted from the centre in half pixels, which keeps them whole for odd and
        // even sizes alike. For W = 100 they run from -99 to 99 in steps of 2.
        const auto xm = static_cast<double>(2LL * x - W + 1);
        xc[static_cast<std::size_t>(x)] = xm * c;
        xs[static_cast<std::size_t>(x)] = xm * s;
    }
    // Blocks of 64 x 64 target pixels: a turned picture is read across its
    // rows, and a block keeps the rows it reads in the cache.
    constexpr int kBlock = 64;
    for (int by = 0; by < H; by += kBlock) {
        for (int bx = 0; bx < W; bx += kBlock) {
            for (int y = by; y < std::min(H, by + kBlock); ++y) {
                uchar* d = out.scanLine(y);
                const auto ym = static_cast<double>(2LL * y - H + 1);
                const double ys = ym * s, yc = ym * c;
                for (int x = bx; x < std::min(W, bx + kBlock); ++x) {
                    // Turns the target position back into the source, then goes from half pixels
                    // around the centre to a column. Unturned with w = W = 100, x = 0 gives (-99 +
                    // 99) / 2 = 0 and x = 99 gives (99 + 99) / 2 = 99. Division truncates towards
                    // zero, so -1 still reads column 0 while -2 falls outside.
                    const long long sx = (roundEven(xc[static_cast<std::size_t>(x)] - ys) + w - 1) / 2;
                    const long long sy = (roundEven(xs[static_cast<std::size_t>(x)] + yc) + h - 1) / 2;
                    uchar* dp = d + static_cast<std::ptrdiff_t>(x) * ps;
                    const bool outside = sx < 0 || sy < 0 || sx >= w || sy >= h;
                    const uchar* sp = outside ? bg.data() : rows[static_cast<std::size_t>(sy)] + sx * ps;
                    // The fixed sizes let the compiler replace memcpy by plain moves in this
                    // innermost loop. The default branch checks the size because the background
                    // buffer holds 16 bytes.
                    switch (ps) {
                    case 1: *dp = *sp; break;
                    case 2: std::memcpy(dp, sp, 2); break;
                    case 3: std::memcpy(dp, sp, 3); break;
                    case 4: std::memcpy(dp, sp, 4); break;
                    default:
                        if (!outside || ps <= static_cast<int>(bg.size()))
                            std::memcpy(dp, sp, static_cast<std::size_t>(ps));
                        break;
                    }
                }
            }
        }
    }
    target = mono ? effects_detail::indicesToMono(out, source.format(), source.colorTable()) : out;
    if (target.isNull()) effects_detail::outOfResources();

    // Where `point` lands: its offset from the centre turned as the pixels are.
    double dx = point.x() - w / 2, dy = point.y() - h / 2;
    double len = std::hypot(dx, dy);
    // The offset is whole, so a length below 1 means the centre itself; length 1 then avoids
    // dividing 0 by 0.
    if (len < 1) dx = dy = 0, len = 1;
    const double ux = dx / len, uy = dy / len;
    // This is the inverse of the lookup in the loop, since it goes from source to target. In a 100
    // x 50 picture turned by a quarter, point (60, 25) is 10 right of the centre and lands 10
    // above the centre of the 50 x 100 target, at (25, 40).
    outPoint = QPoint(static_cast<int>(roundEven((c * ux + s * uy) * len)) + W / 2,
                      static_cast<int>(roundEven((c * uy - s * ux) * len)) + H / 2);
}

void AddNoise(QImage& bitmap, int amount, bool mono) {
    // The clock supplies the seed, so results differ from call to call; pass a seed to the other
    // overload for repeatable noise.
    AddNoise(bitmap, amount, mono,
             static_cast<std::uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
}

void AddNoise(QImage& bitmap, int amount, bool mono, std::uint32_t seed) {
    if (bitmap.isNull()) return;
    MakeTrueColour(bitmap);
    // The return must precede the distribution, whose upper bound amount - 1 may not be below its
    // lower bound 0. The bitmap has been converted by then, so its format can change even without
    // noise.
    if (amount <= 0) return;
    const Layout l = *trueColourLayout(bitmap.format());
    std::mt19937 gen(seed);
    std::uniform_int_distribution<int> dist(0, amount - 1);
    // Centres the noise around zero: amount 10 draws 0 to 9 and shifts them to -5 to 4.
    const int half = amount >> 1;
    for (int y = 0; y < bitmap.height(); ++y) {
        uchar* p = effects_detail::row(bitmap, y);
        for (int x = 0; x < bitmap.width(); ++x, p += l.bytes) {
            if (mono) {
                // One draw is shared by the three channels, so the pixel gets lighter or darker by
                // the same step; the other branch draws for each channel and shifts the hue as
                // well.
                const int r = dist(gen) - half;
                for (int off : {l.r, l.g, l.b}) p[off] = static_cast<uchar>(clamp255(p[off] + r));
            } else {
                for (int off : {l.r, l.g, l.b}) p[off] = static_cast<uchar>(clamp255(p[off] + dist(gen) - half));
            }
        }
    }
}

void ColorizeBitmap(QImage& bitmap, gdi::Colour colour) {
    if (bitmap.isNull()) return;
    MakeTrueColour(bitmap);
    const Layout l = *trueColourLayout(bitmap.format());
    const long long kr = roundEven(gdi::redOf(colour) * 2.55);
    const long long kg = roundEven(gdi::greenOf(colour) * 2.55);
    const long long kb = roundEven(gdi::blueOf(colour) * 2.55);
    for (int y = 0; y < bitmap.height(); ++y) {
        uchar* p = effects_detail::row(bitmap, y);
        for (int x = 0; x < bitmap.width(); ++x, p += l.bytes) {
            // The brightness is the channel sum over 300, so a grey of 100 counts as 1.0. A red of
            // 40 is scaled to 102 above; that grey then gets red 102, and a white pixel, at 2.55,
            // reaches 260 and is capped at 255. Black stays black.
            const double lum = (p[l.r] + p[l.g] + p[l.b]) / 300.0;
            p[l.r] = static_cast<uchar>(clamp255(roundEven(static_cast<double>(kr) * lum)));
            p[l.g] = static_cast<uchar>(clamp255(roundEven(static_cast<double>(kg) * lum)));
            p[l.b] = static_cast<uchar>(clamp255(roundEven(static_cast<double>(kb) * lum)));
        }
    }
}

namespace effects_detail {

// Needs a bitmap with a layout, which InvertBitmap ensures by converting first. A fourth byte
// isn't touched.
void invertChannels(QImage& bitmap) {
    const Layout l = *trueColourLayout(bitmap.format());
    for (int y = 0; y < bitmap.height(); ++y) {
        uchar* p = row(bitmap, y);
        for (int x = 0; x < bitmap.width(); ++x, p += l.bytes) {
            p[l.r] = static_cast<uchar>(255 - p[l.r]);
            p[l.g] = static_cast<uchar>(255 - p[l.g]);
            p[l.b] = static_cast<uchar>(255 - p[l.b]);
        }
    }
}

// Inverts 1-bit and 8-bit bitmaps without changing their format. Greyscale bytes hold the level
// itself and are negated. For indexed pictures, the indices are remapped if the table already
// holds each colour's negative; otherwise the pixels stay and the table is replaced.
void invertIndexed(QImage& bitmap) {
    if (bitmap.format() == QImage::Format_Grayscale8) {
        for (int y = 0; y < bitmap.height(); ++y) {
            uchar* p = row(bitmap, y);
            for (int x = 0; x < bitmap.width(); ++x) p[x] = static_cast<uchar>(255 - p[x]);
        }
        return;
    }
    QList<QRgb> table = bitmap.colorTable();
    QList<QRgb> inverted = table;
    // Negates the three colour channels and keeps the alpha byte, so the search below matches
    // entries of equal alpha.
    for (QRgb& c : inverted) c = (c & 0xFF000000u) | (~c & 0x00FFFFFFu);
    // Each index's negative as another index of the table, when all are there.
    std::vector<int> map(static_cast<std::size_t>(table.size()), -1);
    bool all = true;
    for (qsizetype i = 0; i < table.size() && all; ++i) {
        // The search returns the first match, so a colour that occurs twice in the table is mapped
        // to its lower index.
        const auto it = std::find(table.begin(), table.end(), inverted[i]);
        if (it == table.end()) all = false;
        else map[static_cast<std::size_t>(i)] = static_cast<int>(it - table.begin());
    }
    if (!all || table.isEmpty()) {
        bitmap.setColorTable(inverted);
        return;
    }
    if (isMono(bitmap)) {
        // Two colours, each the other's negative: every bit flips.
        const int bytes = (bitmap.width() + 7) / 8;
        // No colour is its own negative, because 255 - v never equals v for a whole number. With
        // both negatives present, the two entries must therefore be each other's partner. The
        // padding bits flip along, which doesn't show.
        for (int y = 0; y < bitmap.height(); ++y) {
            uchar* p = row(bitmap, y);
            for (int i = 0; i < bytes; ++i) p[i] = static_cast<uchar>(~p[i]);
        }
        return;
    }
    std::array<uchar, 256> lut{};
    // Indices beyond the end of the table have no negative and map to themselves, so the lookup is
    // defined for any byte value.
    for (int i = 0; i < 256; ++i)
        lut[static_cast<std::size_t>(i)] =
            static_cast<uchar>(i < static_cast<int>(map.size()) ? map[static_cast<std::size_t>(i)] : i);
    for (int y = 0; y < bitmap.height(); ++y) {
        uchar* p = row(bitmap, y);
        for (int x = 0; x < bitmap.width(); ++x) p[x] = lut[p[x]];
    }
}

}  // namespace effects_detail

void InvertBitmap(QImage& bitmap) {
    if (bitmap.isNull()) return;
    if (effects_detail::isMono(bitmap) || effects_detail::isByteIndexed(bitmap)) {
        effects_detail::invertIndexed(bitmap);
        return;
    }
    MakeTrueColour(bitmap);
    effects_detail::invertChannels(bitmap);
}

namespace effects_detail {

// Computed at compile time. Bit b moves to bit 7 - b, so 0x01 becomes 0x80 and 0x06 becomes 0x60.
constexpr std::array<uchar, 256> kReversedBits = [] {
    std::array<uchar, 256> t{};
    for (int i = 0; i < 256; ++i) {
        int r = 0;
        for (int b = 0; b < 8; ++b)
            if (i & (1 << b)) r |= 0x80 >> b;
        t[static_cast<std::size_t>(i)] = static_cast<uchar>(r);
    }
    return t;
}();

// Mirrors each row of a 1-bit bitmap: bytes and their bits reversed, then the
// row shifted by the padding bits that now lead it.
void mirrorMono(QImage& bitmap) {
    const int w = bitmap.width();
    const int bytes = (w + 7) / 8;
    const int pad = bytes * 8 - w;
    const bool lsb = bitmap.format() == QImage::Format_MonoLSB;
    // The extra zero byte lets the shifting loops read one past the last byte, and feeds zeros
    // into the padding. A separate buffer is needed because the row is written while its reversed
    // form is still being read.
    std::vector<uchar> rev(static_cast<std::size_t>(bytes) + 1, 0);
    for (int y = 0; y < bitmap.height(); ++y) {
        uchar* p = row(bitmap, y);
        for (int i = 0; i < bytes; ++i) rev[static_cast<std::size_t>(i)] = kReversedBits[p[bytes - 1 - i]];
        if (pad == 0) {
            std::memcpy(p, rev.data(), static_cast<std::size_t>(bytes));
        } else if (!lsb) {
            // For a width of 10 there are 2 bytes and 6 padding bits, which lead the row after
            // reversal. Each output byte takes the low 2 bits of its own reversed byte, shifted up
            // by 6, and the top 6 bits of the next. With the low bit first, the same move runs in
            // the opposite direction below.
            for (int i = 0; i < bytes; ++i)
                p[i] = static_cast<uchar>((rev[static_cast<std::size_t>(i)] << pad) |
                                          (rev[static_cast<std::size_t>(i) + 1] >> (8 - pad)));
        } else {
            for (int i = 0; i < bytes; ++i)
                p[i] = static_cast<uchar>((rev[static_cast<std::size_t>(i)] >> pad) |
                                          (rev[static_cast<std::size_t>(i) + 1] << (8 - pad)));
        }
    }
}

void mirrorBytes(QImage& bitmap, int ps) {
    const int w = bitmap.width();
    for (int y = 0; y < bitmap.height(); ++y) {
        uchar* p = row(bitmap, y);
        if (ps == 1) {
            std::reverse(p, p + w);
            continue;
        }
        // Pixels are swapped whole, so the order of channels inside each one is kept. The two
        // indices stop when they meet, leaving the middle pixel of an odd width in place.
        for (int i = 0, j = w - 1; i < j; ++i, --j)
            std::swap_ranges(p + static_cast<std::ptrdiff_t>(i) * ps, p + static_cast<std::ptrdiff_t>(i + 1) * ps,
                             p + static_cast<std::ptrdiff_t>(j) * ps);
    }
}

void flipRows(QImage& bitmap) {
    // Whole scan lines are swapped, padding included, so this works for any pixel format, 1-bit
    // pictures among them.
    const auto n = static_cast<std::size_t>(bitmap.bytesPerLine());
    for (int r = 0, s = bitmap.height() - 1; r < s; ++r, --s) {
        uchar* a = row(bitmap, r);
        uchar* b = row(bitmap, s);
        std::swap_ranges(a, a + n, b);
    }
}

}  // namespace effects_detail

// Horizontal mirrors left to right; otherwise top and bottom are exchanged. The 1-bit and byte
// formats are left as they are, and anything else is converted first so that mirrorBytes can be
// given a pixel size from the layout.
void FlipBitmap(QImage& bitmap, bool horizontal) {
    if (bitmap.isNull()) return;
    const bool mono = effects_detail::isMono(bitmap), indexed = effects_detail::isByteIndexed(bitmap);
    if (!mono && !indexed) MakeTrueColour(bitmap);
    if (!horizontal) {
        effects_detail::flipRows(bitmap);
    } else if (mono) {
        effects_detail::mirrorMono(bitmap);
    } else {
        effects_detail::mirrorBytes(bitmap, indexed ? 1 : trueColourLayout(bitmap.format())->bytes);
    }
}

void MosaicBitmap(QImage& bitmap, int cw, int ch) {
    if (bitmap.isNull()) return;
    MakeTrueColour(bitmap);
    // Cells of one pixel would change nothing, and sizes below 1 would divide by zero in the loop
    // bounds. The return comes after the conversion, so the format may have changed even so.
    if ((cw == 1 && ch == 1) || cw < 1 || ch < 1) return;
    const Layout l = *trueColourLayout(bitmap.format());
    const long long w = bitmap.width(), h = bitmap.height();
    // Counts a partly filled last cell too: width 10 with cells of 4 gives i = 0 to 2, and the
    // third cell is cut to columns 8 and 9. The bounds x2 and y2 are inclusive, which is why the
    // pixel count n adds 1 to each side.
    for (long long i = 0; i <= (w - 1) / cw; ++i) {
        for (long long j = 0; j <= (h - 1) / ch; ++j) {
            const long long x1 = cw * i, y1 = ch * j;
            const long long x2 = std::min(cw * (i + 1), w - 1), y2 = std::min(ch * (j + 1), h - 1);
            long long sr = 0, sg = 0, sb = 0;
            for (long long y = y1; y <= y2; ++y) {
                const uchar* p = effects_detail::row(std::as_const(bitmap), static_cast<int>(y)) + x1 * l.bytes;
                for (long long x = x1; x <= x2; ++x, p += l.bytes) sr += p[l.r], sg += p[l.g], sb += p[l.b];
            }
            const long long n = (x2 - x1 + 1) * (y2 - y1 + 1);
            const auto r = static_cast<uchar>(sr / n), g = static_cast<uchar>(sg / n), b = static_cast<uchar>(sb / n);
            for (long long y = y1; y <= y2; ++y) {
                uchar* p = effects_detail::row(bitmap, static_cast<int>(y)) + x1 * l.bytes;
                for (long long x = x1; x <= x2; ++x, p += l.bytes) p[l.r] = r, p[l.g] = g, p[l.b] = b;
            }
        }
    }
}

void GrayscaleBitmap(QImage& bitmap) {
    // No conversion here: a bitmap without a layout, an indexed one for example, is left as it is.
    const auto l = trueColourLayout(bitmap.format());
    if (bitmap.isNull() || !l) return;
    for (int y = 0; y < bitmap.height(); ++y) {
        uchar* p = effects_detail::row(bitmap, y);
        for (int x = 0; x < bitmap.width(); ++x, p += l->bytes) {
            // The weights add up to 1, so white stays 255 and a grey keeps its level. Red 200,
            // green 100 and blue 0 give 60 + 59 = 119.
            const auto v = static_cast<uchar>(clamp255(roundEven(0.3 * p[l->r] + 0.59 * p[l->g] + 0.11 * p[l->b])));
            p[l->r] = p[l->g] = p[l->b] = v;
        }
    }
}

void ChangeBrightness(QImage& bitmap, int delta) {
    if (bitmap.isNull()) return;
    MakeTrueColour(bitmap);
    const Layout l = *trueColourLayout(bitmap.format());
    // Widened so that adding a channel value can't overflow for any int delta; the sum is then
    // clamped, so 250 + 10 becomes 255.
    const long long d = delta;
    for (int y = 0; y < bitmap.height(); ++y) {
        uchar* p = effects_detail::row(bitmap, y);
        for (int x = 0; x < bitmap.width(); ++x, p += l.bytes)
            for (int off : {l.r, l.g, l.b}) p[off] = static_cast<uchar>(clamp255(p[off] + d));
    }
}

// ------------------------------------------------------------------ screen

QImage CaptureScreenRect(const QRect& rectangle) {
    if (rectangle.width() < 1 || rectangle.height() < 1) throw std::runtime_error(kScreenCaptureEmpty);
    // Screens can be asked for just with a QGuiApplication running. With a plain core application,
    // or none, the cast gives null and the call ends in an exception.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        throw std::runtime_error(kScreenCaptureRefused);
    // One screen serves the whole request: the one under the rectangle's centre, or the primary
    // one if the centre is on none. Parts of the rectangle outside that screen stay black in the
    // result, which still has the full size requested.
    QScreen* screen = QGuiApplication::screenAt(rectangle.center());
    if (!screen) screen = QGuiApplication::primaryScreen();
    if (!screen) throw std::runtime_error(kScreenCaptureRefused);
    const QRect part = rectangle.intersected(screen->geometry());
    if (part.isEmpty()) throw std::runtime_error(kScreenCaptureRefused);
    // grabWindow takes coordinates relative to its screen, while the rectangle is in desktop
    // coordinates. On a screen that starts at x = 1920, column 2000 becomes 80.
    const QRect local = part.translated(-screen->geometry().topLeft());
    const QPixmap grab = screen->grabWindow(0, local.x(), local.y(), local.width(), local.height());
    if (grab.isNull()) throw std::runtime_error(kScreenCaptureRefused);
    QImage picture = grab.toImage();
    // On a display with a scale factor the grab holds device pixels and is larger than the
    // rectangle, so it is brought back to the requested size.
    if (picture.size() != part.size()) picture = picture.scaled(part.size(), Qt::IgnoreAspectRatio, Qt::FastTransformation);
    QImage out(rectangle.size(), QImage::Format_BGR888);
    if (out.isNull()) effects_detail::outOfResources();
    out.fill(Qt::black);
    QPainter painter(&out);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(part.topLeft() - rectangle.topLeft(), picture);
    painter.end();
    return out;
}

// The list is empty in any case, so callers have to manage without palette entries.
std::vector<gdi::Colour> SystemPaletteCopy() { return {}; }

// ------------------------------------------------------------------ drawing on a canvas

namespace effects_detail {

// A top-down 32-bit DIB in memory.
struct Dib32 {
    int width = 0, height = 0;
    std::vector<std::uint32_t> pixels;
    // The result points into pixels and doesn't own them. It is valid while this Dib32 exists and
    // its vector isn't resized. The negative height marks the rows as stored from the top down.
    gdi::DibSource source() const {
        gdi::DibSource d;
        d.width = width;
        d.height = -height;
        d.bitsPerPixel = 32;
        d.bits = reinterpret_cast<const std::uint8_t*>(pixels.data());
        d.size = pixels.size() * sizeof(std::uint32_t);
        return d;
    }
};

Dib32 dibOf(const QImage& image) {
    Dib32 d;
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    // A failed conversion returns a Dib32 without pixels; callers test for that and raise the out
    // of resources error.
    if (rgb.isNull()) return d;
    d.width = rgb.width();
    d.height = rgb.height();
    d.pixels.resize(static_cast<std::size_t>(d.width) * static_cast<std::size_t>(d.height));
    for (int y = 0; y < d.height; ++y)
        std::memcpy(d.pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(d.width),
                    rgb.constScanLine(y), static_cast<std::size_t>(d.width) * 4);
    return d;
}

// The bounding box of the points, [left, right) x [top, bottom) as the fill
// covers it.
struct Box {
    long long left = 0, top = 0, right = 0, bottom = 0;
};

// The points must not be empty, as the starting values would then come back and the width computed
// from them would overflow. Both polygon fills return on an empty span before they call this.
Box boundsOf(std::span<const gdi::Point> points) {
    Box b{std::numeric_limits<long long>::max(), std::numeric_limits<long long>::max(),
          std::numeric_limits<long long>::min(), std::numeric_limits<long long>::min()};
    for (const gdi::Point& p : points) {
        b.left = std::min<long long>(b.left, p.x);
        b.top = std::min<long long>(b.top, p.y);
        b.right = std::max<long long>(b.right, p.x);
        b.bottom = std::max<long long>(b.bottom, p.y);
    }
    return b;
}

// Restores the canvas state saved on construction.
class SavedState {
public:
    explicit SavedState(gdi::Canvas& c) : canvas_(c), depth_(c.save()) {}
    ~SavedState() { canvas_.restore(depth_); }
    SavedState(const SavedState&) = delete;
    SavedState& operator=(const SavedState&) = delete;

private:
    gdi::Canvas& canvas_;
    int depth_;
};

}  // namespace effects_detail

void MaskedStretchBlt(gdi::Canvas& canvas, int x, int y, int width, int height, const QImage& bitmap, int sx, int sy,
                      int sw, int sh, gdi::Colour transparentColour) {
    if (bitmap.isNull() || width == 0 || height == 0 || sw == 0 || sh == 0) return;
    // The top byte is masked off here and in the comparison below, so the match depends on colour
    // alone and not on alpha.
    const std::uint32_t transparent = gdi::toQRgb(transparentColour) & 0xFFFFFFu;
    // Only the part of the bitmap that the source rectangle takes is copied:
    // pixels outside the bitmap are not drawn either way.
    QRect part = bitmap.rect();
    // Negative source sizes skip the cropping and use the whole bitmap, since QRect can't
    // intersect them meaningfully. After cropping, the source origin is counted from the piece: sx
    // = 20 becomes 0, while sx = -5 stays -5 because the piece starts at column 0.
    if (sw > 0 && sh > 0) {
        part = QRect(sx, sy, sw, sh).intersected(bitmap.rect());
        if (part.isEmpty()) return;
        sx -= part.x();
        sy -= part.y();
    }
    effects_detail::Dib32 picture = effects_detail::dibOf(part == bitmap.rect() ? bitmap : bitmap.copy(part));
    if (picture.pixels.empty()) effects_detail::outOfResources();
    // The mask is white where the picture is transparent; the picture black there.
    effects_detail::Dib32 mask = picture;
    for (std::size_t i = 0; i < picture.pixels.size(); ++i) {
        const bool clear = (picture.pixels[i] & 0xFFFFFFu) == transparent;
        mask.pixels[i] = clear ? 0xFFFFFFFFu : 0xFF000000u;
        if (clear) picture.pixels[i] = 0xFF000000u;
    }
    // The order matters. The AND with the mask blackens the canvas where the picture will show and
    // keeps the rest; the XOR then puts the picture on black and changes nothing where the picture
    // itself was made black.
    canvas.stretchDIBits(x, y, width, height, sx, sy, sw, sh, mask.source(), gdi::RasterOp::SrcAnd);
    canvas.stretchDIBits(x, y, width, height, sx, sy, sw, sh, picture.source(), gdi::RasterOp::SrcInvert);
}

void DrawTransparent(gdi::Canvas& canvas, int x, int y, int width, int height, const QImage& bitmap, int sx, int sy,
                     int sw, int sh) {
    if (bitmap.isNull()) return;
    // The bottom left pixel decides which colour is transparent, so that corner has to show the
    // background. The null test above must come first, since a null image has no pixel to read.
    MaskedStretchBlt(canvas, x, y, width, height, bitmap, sx, sy, sw, sh,
                     gdi::fromQRgb(bitmap.pixel(0, bitmap.height() - 1)));
}

void DrawTransparentRect(gdi::Canvas& canvas, const QImage& bitmap, const gdi::Rect& r) {
    // Source and destination sizes are equal, so the bitmap is drawn without scaling: a larger one
    // is cut to the rectangle, and a smaller one leaves the remainder of it as it was.
    DrawTransparent(canvas, r.left, r.top, r.width(), r.height(), bitmap, 0, 0, r.width(), r.height());
}

void FillPolygonPattern(gdi::Canvas& canvas, std::span<const gdi::Point> points, const PatternBits& pattern,
                        gdi::Colour c0, gdi::Colour c1) {
    if (points.empty()) return;
    // With two colours a pattern brush does the work, and the old brush is put back. Without a
    // second colour the set bits must let the canvas show through, which the code below does with
    // a bitmap and an AND.
    if (c1 != kEffectNoColour) {
        const gdi::Brush old = canvas.brush();
        canvas.setBrush(gdi::Brush::monoPattern(pattern, c1, c0));
        canvas.polygon(points, gdi::FillMode::Alternate);
        canvas.setBrush(old);
        return;
    }
    const effects_detail::Box box = effects_detail::boundsOf(points);
    if (box.right - box.left < 1 || box.bottom - box.top < 1) return;
    // Saved before the clip is narrowed to the polygon, so that each return from here on undoes
    // the clip.
    effects_detail::SavedState saved(canvas);
    if (!canvas.intersectClipPolygon(points, gdi::FillMode::Alternate)) return;
    // Only the part of the box that can be drawn is made; the pattern keeps
    // its phase from the box's top-left corner.
    const gdi::Rect visible = canvas.clipBox();
    const long long left = std::max<long long>(box.left, visible.left);
    const long long top = std::max<long long>(box.top, visible.top);
    const long long right = std::min<long long>(box.right, visible.right);
    const long long bottom = std::min<long long>(box.bottom, visible.bottom);
    if (left >= right || top >= bottom) return;
    effects_detail::Dib32 fill;
    fill.width = static_cast<int>(right - left);
    fill.height = static_cast<int>(bottom - top);
    fill.pixels.resize(static_cast<std::size_t>(fill.width) * static_cast<std::size_t>(fill.height));
    // White in an AND leaves the canvas as it is, so set bits are see-through. Clear bits combine
    // c0 with the canvas, which gives exactly c0 on white and something darker or equal elsewhere.
    const std::uint32_t zero = gdi::toQRgb(c0), one = 0xFFFFFFFFu;
    for (int y = 0; y < fill.height; ++y) {
        const std::uint8_t bits = pattern[static_cast<std::size_t>((top + y - box.top) & 7)];
        std::uint32_t* p = fill.pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(fill.width);
        // Bit 7 is the leftmost pixel of a pattern row. If the box starts at 10 and the visible
        // part at 13, the first pixel drawn reads bit 4, just as it would if the whole box were
        // drawn.
        for (int x = 0; x < fill.width; ++x) p[x] = (bits >> (7 - ((left + x - box.left) & 7))) & 1 ? one : zero;
    }
    canvas.stretchDIBits(static_cast<int>(left), static_cast<int>(top), fill.width, fill.height, 0, 0, fill.width,
                         fill.height, fill.source(), gdi::RasterOp::SrcAnd);
}

void FillPolygonTiled(gdi::Canvas& canvas, std::span<const gdi::Point> points, const QImage& image) {
    if (points.empty() || image.isNull() || image.width() < 1 || image.height() < 1) return;
    const effects_detail::Box box = effects_detail::boundsOf(points);
    if (box.right - box.left < 1 || box.bottom - box.top < 1) return;
    effects_detail::SavedState saved(canvas);
    if (!canvas.intersectClipPolygon(points, gdi::FillMode::Alternate)) return;
    const gdi::Rect visible = canvas.clipBox();
    const long long right = std::min<long long>(box.right, visible.right);
    const long long bottom = std::min<long long>(box.bottom, visible.bottom);
    const effects_detail::Dib32 tile = effects_detail::dibOf(image);
    if (tile.pixels.empty()) effects_detail::outOfResources();
    const long long iw = tile.width, ih = tile.height;
    // The first tile column and row that reach the visible part.
    const long long x0 = box.left + std::max<long long>(0, (visible.left - box.left) / iw) * iw;
    const long long y0 = box.top + std::max<long long>(0, (visible.top - box.top) / ih) * ih;
    // Points into tile, which therefore has to live until the loop is done. Tiles are drawn at
    // full size even at the right and bottom, where the clip cuts off what hangs over.
    const gdi::DibSource dib = tile.source();
    for (long long x = x0; x < right; x += iw)
        for (long long y = y0; y < bottom; y += ih)
            canvas.stretchDIBits(static_cast<int>(x), static_cast<int>(y), tile.width, tile.height, 0, 0, tile.width,
                                 tile.height, dib);
}

}  // namespace kavro::rdraw
