// Blits: stretched DIB drawing and copies between canvases.
#include <QImage>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <optional>

#include "platform/gdi/canvas.h"
#include "platform/gdi/canvasimpl.h"
#include "platform/gdi/raster.h"
#include "platform/gdi/recorder.h"

namespace kavro::gdi {

using detail::Region;
using detail::Span;

// Rows are padded to whole groups of 32 bits: 10 pixels of 24 bits are 240 bits, (240 + 31) / 32 =
// 8 groups, so 32 bytes. A width or depth of zero or less gives 0, which stretchDIBits refuses.
std::size_t DibSource::stride(int width, int bitsPerPixel) {
    if (width <= 0 || bitsPerPixel <= 0) return 0;
    return ((static_cast<std::size_t>(width) * static_cast<std::size_t>(bitsPerPixel) + 31) / 32) * 4;
}

namespace {

// One axis of a stretch, with both ranges stored as a lowest pixel and a positive count; direction
// survives only in mirror. A blit uses two of these, one for columns and one for rows.
struct Mapping {
    long long t0 = 0, tn = 0;  // first target pixel and count
    long long s0 = 0, sn = 0;  // first source pixel and count
    bool mirror = false;
    // Source pixel of target pixel t (t0 <= t < t0 + tn), by nearest pixel centres.
    long long source(long long t) const {
        long long i = t - t0;
        // Doubling keeps the half pixel of the centre in whole numbers. Stretching 2 pixels to 4
        // gives 0, 0, 1, 1; shrinking 4 to 2 gives 1 and 3. As 2 * i + 1 is less than 2 * tn, the
        // result stays below sn.
        long long j = ((2 * i + 1) * sn) / (2 * tn);
        if (mirror) j = sn - 1 - j;
        return s0 + j;
    }
};

// Turns signed extents into a Mapping: d = 10 with dn = -4 covers pixels 6 to 9. Two negative
// extents cancel out, so the picture is mirrored when just one is negative. A zero extent is
// refused, which also keeps tn from being a zero divisor in source().
bool makeMapping(int d, int dn, int s, int sn, Mapping& m) {
    if (dn == 0 || sn == 0) return false;
    m.t0 = dn < 0 ? static_cast<long long>(d) + dn : d;
    m.tn = std::llabs(static_cast<long long>(dn));
    m.s0 = sn < 0 ? static_cast<long long>(s) + sn : s;
    m.sn = std::llabs(static_cast<long long>(sn));
    m.mirror = (dn < 0) != (sn < 0);
    return true;
}

}  // namespace

// Draws the source through the mapping; read(col, row, rgb) gives a source
// pixel (row counted from the top) or false when there is none.
template <typename Read>
static void blitThrough(Canvas::Impl& d, const Mapping& mx, const Mapping& my, std::uint8_t code, Read read) {
    // Only the rectangle is cut to the range of int. The mappings keep their full values, so
    // cutting the target does not shift which source pixel lands where.
    Rect target{static_cast<int>(std::max<long long>(mx.t0, -(1LL << 31) + 1)),
                static_cast<int>(std::max<long long>(my.t0, -(1LL << 31) + 1)),
                static_cast<int>(std::min<long long>(mx.t0 + mx.tn, (1LL << 31) - 1)),
                static_cast<int>(std::min<long long>(my.t0 + my.tn, (1LL << 31) - 1))};
    const Rect box = detail::intersect(target, d.visibleBounds());
    if (box.isEmpty()) return;
    // Asked once for the whole blit, so that an operation that ignores the source or the brush
    // does not fetch them for each pixel.
    bool usesP = detail::rop3UsesPattern(code);
    bool usesS = detail::rop3UsesSource(code);
    const Canvas::Impl::Rows lines = d.rows();
    auto blitSpan = [&](int y, long long sy, int x0, int x1) {
        std::uint32_t* line = lines[y];
        for (int x = x0; x < x1; ++x) {
            std::uint32_t src = 0, pat = 0;
            // A source pixel outside the picture leaves the target pixel as it was, and so does a
            // brush that gives no pixel there.
            if (usesS && !read(mx.source(x), sy, src)) continue;
            if (usesP && !d.brushPixel(d.brush, x, y, pat)) continue;
            // 0xCC is the plain source copy and skips the general formula. The top byte is set to
            // FF in either case, so the target stays opaque whatever the operation did to those
            // bits.
            line[x] = (code == 0xCC ? src : detail::rop3(code, pat, src, line[x])) | 0xFF000000u;
        }
    };
    if (!d.clip) {  // the box is all there is to draw: no region to build
        d.dirty = true;
        for (int y = box.top; y < box.bottom; ++y) blitSpan(y, my.source(y), box.left, box.right);
        return;
    }
    Region v = Region::fromRect(box).intersected(*d.clip);
    if (v.isEmpty()) return;
    // Set after the empty checks, so a blit that is clipped away does not mark the canvas.
    d.dirty = true;
    for (int y = v.top(); y < v.bottom(); ++y) {
        long long sy = my.source(y);
        for (const Span& s : v.row(y)) blitSpan(y, sy, s.x0, s.x1);
    }
}

namespace {

// Largest picture a recording canvas hands on for one blit.
constexpr long long kMaxRecordedPixels = 4LL << 20;

// A blit on a recording canvas: the source drawn at the smaller of its own
// and the target's size (within a pixel budget) into a scratch picture, which
// the recorder gets with the target rectangle.
void recordStretch(Canvas::Impl& d, const Canvas& self, int dx, int dy, int dw, int dh,
                   const std::function<void(Canvas&, int, int)>& paint, int sw, int sh, RasterOp op) {
    // Each side takes the smaller size by itself: a 10 x 10 source stretched to 500 x 5 is
    // recorded as 10 x 5, and the recorder's target rectangle carries the full size.
    long long w = std::min<long long>(std::llabs(static_cast<long long>(dw)), std::llabs(static_cast<long long>(sw)));
    long long h = std::min<long long>(std::llabs(static_cast<long long>(dh)), std::llabs(static_cast<long long>(sh)));
    if (w <= 0 || h <= 0) return;
    if (w * h > kMaxRecordedPixels) {
        // The root spreads the cut over both sides: 4096 x 4096 is four times the budget, f is 0.5
        // and the picture becomes 2048 x 2048. The floor of 1 keeps a very long, thin picture from
        // losing its short side.
        const double f = std::sqrt(static_cast<double>(kMaxRecordedPixels) / static_cast<double>(w * h));
        w = std::max<long long>(1, static_cast<long long>(static_cast<double>(w) * f));
        h = std::max<long long>(1, static_cast<long long>(static_cast<double>(h) * f));
    }
    auto scratch = Canvas::bitmap(static_cast<int>(w), static_cast<int>(h), kWhite, d.dpiX);
    // An image that could not be allocated records nothing.
    if (scratch->image()->isNull()) return;
    paint(*scratch, static_cast<int>(w), static_cast<int>(h));
    // Negative extents are put in order here. The scratch is painted unmirrored, so the direction
    // goes to the recorder as the two flags.
    const long long x0 = std::min<long long>(dx, static_cast<long long>(dx) + dw);
    const long long y0 = std::min<long long>(dy, static_cast<long long>(dy) + dh);
    const long long x1 = std::max<long long>(dx, static_cast<long long>(dx) + dw);
    const long long y1 = std::max<long long>(dy, static_cast<long long>(dy) + dh);
    const auto fit = [](long long v) { return static_cast<int>(std::clamp<long long>(v, -(1LL << 30), 1LL << 30)); };
    const Rect target{fit(x0), fit(y0), fit(x1), fit(y1)};
    d.recorder->image(self, target, (dw < 0) != (sw < 0), (dh < 0) != (sh < 0), *scratch->image(), op);
}

}  // namespace

bool Canvas::stretchDIBits(int dx, int dy, int dw, int dh, int sx, int sy, int sw, int sh, const DibSource& dib,
                           RasterOp op) {
    const int bpp = dib.bitsPerPixel;
    if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 24 && bpp != 32) return false;
    if (dib.width <= 0 || dib.height == 0 || !dib.bits) return false;
    if (bpp <= 8 && dib.palette.empty()) return false;
    const long long h = std::llabs(static_cast<long long>(dib.height));
    const std::size_t stride = DibSource::stride(dib.width, bpp);
    // Dividing instead of multiplying avoids an overflow of stride * h. With a stride of 32, 100
    // bytes hold 3 full rows, so a height of 4 is refused before anything is read.
    if (stride == 0 || dib.size / stride < static_cast<std::size_t>(h)) return false;
    Mapping mx, my;
    if (!makeMapping(dx, dw, sx, sw, mx) || !makeMapping(dy, dh, sy, sh, my)) return false;
    // The callback calls this method again on the scratch canvas, with the source rectangle in
    // positive form: sx = 10 and sw = -4 become 6 and 4, the same pixels that makeMapping selects.
    // The raster operation goes to the recorder with the picture.
    if (d_->recorder) {
        recordStretch(*d_, *this, dx, dy, dw, dh, [&](Canvas& scratch, int w, int h) {
            scratch.stretchDIBits(0, 0, w, h, std::min(sx, sx + sw), std::min(sy, sy + sh), std::abs(sw), std::abs(sh),
                                  dib);
        }, sw, sh, op);
        return true;
    }
    const bool bottomUp = dib.height > 0;
    auto read = [&](long long col, long long rowFromTop, std::uint32_t& out) {
        if (col < 0 || col >= dib.width || rowFromTop < 0 || rowFromTop >= h) return false;
        // A positive height means that the last row comes first in memory: with 3 rows, row 0 from
        // the top is memory row 2.
        long long memRow = bottomUp ? h - 1 - rowFromTop : rowFromTop;
        const std::uint8_t* line = dib.bits + static_cast<std::size_t>(memRow) * stride;
        std::size_t index = 0;
        switch (bpp) {
        // The leftmost pixel is in the highest bit: column 10 is in byte 1, shifted down by 5.
        // With 4 bits, the even column has the upper half of the byte.
        case 1: index = (line[col / 8] >> (7 - col % 8)) & 1; break;
        case 4: index = (col % 2 == 0) ? (line[col / 2] >> 4) : (line[col / 2] & 0x0F); break;
        case 8: index = line[col]; break;
        case 24: {
            const std::uint8_t* p = line + col * 3;
            // The bytes lie in the order blue, green, red. The top byte is cleared here, and
            // blitThrough sets it when it stores the pixel.
            out = toQRgb(rgb(p[2], p[1], p[0])) & 0x00FFFFFFu;
            return true;
        }
        default: {
            const std::uint8_t* p = line + col * 4;
            out = toQRgb(rgb(p[2], p[1], p[0])) & 0x00FFFFFFu;
            return true;
        }
        }
        // A palette may be shorter than the depth allows; indexes past its end read as black.
        Colour c = index < dib.palette.size() ? dib.palette[index] : kBlack;
        out = toQRgb(c) & 0x00FFFFFFu;
        return true;
    };
    // The operation's index is in bits 16 to 23 of its value: 0x00CC0020 gives 0xCC.
    blitThrough(*d_, mx, my, static_cast<std::uint8_t>((static_cast<std::uint32_t>(op) >> 16) & 0xFF), read);
    return true;
}

void Canvas::bitBlt(int dx, int dy, int w, int h, const Canvas& source, int sx, int sy, RasterOp op) {
    // The same extents for source and target mean that no scaling takes place, and a negative one
    // has the same sign on both sides, so nothing is mirrored.
    stretchBlt(dx, dy, w, h, source, sx, sy, w, h, op);
}

void Canvas::stretchBlt(int dx, int dy, int dw, int dh, const Canvas& source, int sx, int sy, int sw, int sh,
                        RasterOp op) {
    Mapping mx, my;
    if (!makeMapping(dx, dw, sx, sw, mx) || !makeMapping(dy, dh, sy, sh, my)) return;
    if (d_->recorder) {
        if (&source == this || source.isRecording()) return;  // no pixels to read
        recordStretch(*d_, *this, dx, dy, dw, dh, [&](Canvas& scratch, int w, int h) {
            scratch.stretchBlt(0, 0, w, h, source, std::min(sx, sx + sw), std::min(sy, sy + sh), std::abs(sw),
                               std::abs(sh));
        }, sw, sh, op);
        return;
    }
    // A blit within one canvas reads a copy, so that overlapping rectangles work.
    std::optional<QImage> copy;
    const QImage* src = source.d_->img;
    // The copy is held by the optional above, so src and the bits taken from it stay valid to the
    // end of the method.
    if (&source == this) {
        copy = src->copy();
        src = &*copy;
    }
    if (!src || src->isNull()) return;
    const int sw0 = src->width(), sh0 = src->height();
    const uchar* bits = src->constBits();
    const qsizetype stride = src->bytesPerLine();
    const auto code = static_cast<std::uint8_t>((static_cast<std::uint32_t>(op) >> 16) & 0xFF);
    // Needs positive extents; a same-size copy with negative ones goes through the mappings below.
    if (code == 0xCC && dw == sw && dh == sh && dw > 0 && dh > 0) {
        // A copy at the same size: each target pixel takes the source pixel
        // at its offset (what the nearest-pixel mapping gives), row by row.
        const Rect target{dx, dy, static_cast<int>(std::min<long long>(static_cast<long long>(dx) + dw, (1LL << 31) - 1)),
                          static_cast<int>(std::min<long long>(static_cast<long long>(dy) + dh, (1LL << 31) - 1))};
        const Rect box = detail::intersect(target, d_->visibleBounds());
        if (box.isEmpty()) return;
        // Added to a target position, the shift gives the source position: dx = 10 and sx = 3 make
        // shiftX -7, so column 10 reads column 3. For a source 5 pixels wide, the columns that can
        // be read then end before target column 12.
        const long long shiftX = static_cast<long long>(sx) - dx, shiftY = static_cast<long long>(sy) - dy;
        // Target columns whose source column lies in the picture.
        const long long firstX = std::max<long long>(box.left, -shiftX), endX = std::min<long long>(box.right, sw0 - shiftX);
        const Impl::Rows lines = d_->rows();
        auto copySpan = [&](int y, int x0, int x1) {
            const long long row = y + shiftY;
            // Rows and columns outside the source are left untouched, as in the general path.
            if (row < 0 || row >= sh0) return;
            const long long a = std::max<long long>(x0, firstX), b = std::min<long long>(x1, endX);
            if (a >= b) return;
            // The shift is already in the pointer, so the same x indexes both rows.
            const std::uint32_t* from = reinterpret_cast<const std::uint32_t*>(bits + row * stride) + shiftX;
            std::uint32_t* to = lines[y];
            for (long long x = a; x < b; ++x) to[x] = (from[x] & 0x00FFFFFFu) | 0xFF000000u;
        };
        if (!d_->clip) {
            d_->dirty = true;
            for (int y = box.top; y < box.bottom; ++y) copySpan(y, box.left, box.right);
            return;
        }
        const Region v = Region::fromRect(box).intersected(*d_->clip);
        if (v.isEmpty()) return;
        d_->dirty = true;
        for (int y = v.top(); y < v.bottom(); ++y)
            for (const Span& k : v.row(y)) copySpan(y, k.x0, k.x1);
        return;
    }
    // Source coordinates may lie outside the picture, since the caller's rectangle is not cut to
    // it; such pixels are reported as missing and blitThrough skips them.
    auto read = [&](long long col, long long row, std::uint32_t& out) {
        if (col < 0 || col >= sw0 || row < 0 || row >= sh0) return false;
        out = reinterpret_cast<const std::uint32_t*>(bits + row * stride)[col] & 0x00FFFFFFu;
        return true;
    };
    blitThrough(*d_, mx, my, code, read);
}

}  // namespace kavro::gdi
