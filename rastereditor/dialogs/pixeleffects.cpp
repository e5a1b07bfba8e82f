/*
 * Holds the pixel arithmetic behind the effect windows and the steps that apply it to a target.
 * Tone changes go through a 256-entry table, blurs average shifted pixels, and RunMoreEffect picks
 * the routine for a MoreEffect. The preview and the real run share this code: ReducedCopy makes
 * the small picture, PreviewScale gives its ratio, and ScaledLength shrinks offsets and cell sizes
 * to match. CommitEffect stores an undo state before it lets an effect change the target.
 */
#include "rastereditor/dialogs/pixeleffects.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "rastereditor/drawing/effects.h"
#include "rastereditor/surface/rasterbox.h"
#include "rastereditor/transform/turns.h"

namespace kavro::rdialogs {

namespace pixeleffects_detail {

int Clamp(int v) { return v < 0 ? 0 : (v > 255 ? 255 : v); }

// Bytes a pixel after MakeTrueColour: 3 or 4.
int PreparedBytes(QImage& bitmap) {
    // The conversion must come before the depth is read and before any row pointer is taken, as it
    // may replace the pixel data.
    rdraw::MakeTrueColour(bitmap);
    return bitmap.depth() == 24 ? 3 : 4;
}

// Every channel through one table.
void MapChannels(QImage& bitmap, const std::array<std::uint8_t, 256>& lut) {
    if (bitmap.isNull()) return;
    const int bpp = PreparedBytes(bitmap);
    const int w = bitmap.width();
    for (int y = 0; y < bitmap.height(); ++y) {
        std::uint8_t* p = bitmap.scanLine(y);
        if (bpp == 3) {
            for (int i = 0; i < w * 3; ++i) p[i] = lut[p[i]];
        } else {
            // With four bytes a pixel the fourth is stepped over, so a tone change leaves it
            // alone.
            for (int x = 0; x < w; ++x, p += 4) {
                p[0] = lut[p[0]];
                p[1] = lut[p[1]];
                p[2] = lut[p[2]];
            }
        }
    }
}

// Works out f once for each possible channel value, so a pixel costs only a lookup. Clamping comes
// before the narrowing cast, without which 260 would wrap round to 4.
template <class F>
std::array<std::uint8_t, 256> Table(F f) {
    std::array<std::uint8_t, 256> t{};
    for (int c = 0; c < 256; ++c) t[static_cast<std::size_t>(c)] = static_cast<std::uint8_t>(Clamp(f(c)));
    return t;
}

}  // namespace pixeleffects_detail

using namespace pixeleffects_detail;

// Pushes each channel away from 127 in proportion to its distance. With a = 100, 200 gains 73 *
// 100 / 255 = 28 and becomes 228, while 50 loses 30 and becomes 20.
void ContrastBitmap(QImage& bitmap, int a) {
    MapChannels(bitmap, Table([a](int c) {
                    const int d = std::abs(127 - c) * a / 255;
                    return c > 127 ? c + d : c - d;
                }));
}

// Closes part of the gap to white, so 255 stays put and dark values move most. With a = 100, 50
// gains 100 * 205 / 255 = 80 and becomes 130.
void LightenBitmap(QImage& bitmap, int a) {
    MapChannels(bitmap, Table([a](int c) { return c + a * (255 - c) / 255; }));
}

// Takes away a share of the value itself, so 0 stays put. With a = 100, 200 loses 78 and becomes
// 122.
void DarkenBitmap(QImage& bitmap, int a) {
    MapChannels(bitmap, Table([a](int c) { return c - a * c / 255; }));
}

// Scales each channel's distance from the pixel's mean by a / 255, so 255 keeps the pixel and 0
// makes it grey. With a = 100, the channels 200, 100 and 60 have a mean of 120 and become 151, 113
// and 97. A table cannot do this, as the result depends on all three channels.
void SaturateBitmap(QImage& bitmap, int a) {
    if (bitmap.isNull()) return;
    const int bpp = PreparedBytes(bitmap);
    const int w = bitmap.width();
    for (int y = 0; y < bitmap.height(); ++y) {
        std::uint8_t* p = bitmap.scanLine(y);
        for (int x = 0; x < w; ++x, p += bpp) {
            const int m = (p[0] + p[1] + p[2]) / 3;
            for (int c = 0; c < 3; ++c) p[c] = static_cast<std::uint8_t>(Clamp(m + a * (p[c] - m) / 255));
        }
    }
}

// Replaces each pixel by the mean of four pixels lying a columns and a rows away on the diagonals.
// It works in place, so the row above has often been blurred already when it is read. An offset
// below 1 changes nothing.
void SplitBlur(QImage& bitmap, int a) {
    if (bitmap.isNull() || a < 1) return;
    const int bpp = PreparedBytes(bitmap);
    const int w = bitmap.width(), h = bitmap.height();
    std::vector<int> left(static_cast<std::size_t>(w)), right(static_cast<std::size_t>(w));
    for (int x = 0; x < w; ++x) {
        // Byte offsets of the two source columns, worked out once for all rows. A column that
        // would fall off the left uses x itself, and one off the right uses the last column. With
        // w = 10, a = 3 and 3 bytes a pixel, x = 2 reads left at byte 6 and x = 8 reads right at
        // byte 27.
        left[static_cast<std::size_t>(x)] = (x - a < 0 ? x : x - a) * bpp;
        right[static_cast<std::size_t>(x)] = (x + a >= w ? w - 1 : x + a) * bpp;
    }
    for (int y = 0; y < h; ++y) {
        // scanLine() may detach; the rows read are taken after it.
        std::uint8_t* p = bitmap.scanLine(y);
        const std::uint8_t* up = bitmap.constScanLine(y - a < 0 ? y : y - a);
        const std::uint8_t* down = bitmap.constScanLine(y + a >= h ? h - 1 : y + a);
        for (int x = 0; x < w; ++x) {
            const int l = left[static_cast<std::size_t>(x)], r = right[static_cast<std::size_t>(x)];
            for (int c = 0; c < 3; ++c)
                p[x * bpp + c] = static_cast<std::uint8_t>((up[l + c] + down[l + c] + up[r + c] + down[r + c]) >> 2);
        }
    }
}

void RepeatedBlur(QImage& bitmap, int count) {
    if (bitmap.width() < 4 || bitmap.height() < 4) return;
    // The bound is inclusive, so a count of 0 still makes one pass.
    for (int i = 0; i <= count; ++i) SplitBlur(bitmap, 3);
}

// Returns a reference into the box, which is good only while the box keeps that selection or
// raster.
const QImage& EffectTarget(const rsurface::TSGDrawBox& box) { return box.FloatSel ? box.FloatSel->Bitmap : box.Raster; }

// Takes the tighter of the two ratios and never enlarges: 1000 by 500 in a box of 300 by 300 gives
// 0.3. Empty sizes give 1.0, which also avoids dividing by zero.
double PreviewScale(QSize picture, QSize box) {
    if (picture.isEmpty() || box.isEmpty()) return 1.0;
    const double s = std::min(static_cast<double>(box.width()) / picture.width(),
                              static_cast<double>(box.height()) / picture.height());
    return std::min(1.0, s);
}

// Picks source pixels without blending, which keeps the format and the colour table valid for
// palette pictures too. Sides are rounded but are at least 1 pixel. At 1000 columns reduced to
// 300, column 299 reads source column 996, so the index stays inside the picture.
QImage ReducedCopy(const QImage& picture, QSize box) {
    const double s = PreviewScale(picture.size(), box);
    if (s >= 1.0) return picture.copy();
    const int w = std::max(1, static_cast<int>(std::lround(picture.width() * s)));
    const int h = std::max(1, static_cast<int>(std::lround(picture.height() * s)));
    QImage out(w, h, picture.format());
    if (out.isNull()) return out;
    out.setColorTable(picture.colorTable());
    std::vector<int> cols(static_cast<std::size_t>(w));
    for (int x = 0; x < w; ++x)
        cols[static_cast<std::size_t>(x)] = static_cast<int>(static_cast<long long>(x) * picture.width() / w);
    const int depth = picture.depth();
    for (int y = 0; y < h; ++y) {
        const int sy = static_cast<int>(static_cast<long long>(y) * picture.height() / h);
        if (depth >= 8) {
            const int bpp = depth / 8;
            const uchar* src = picture.constScanLine(sy);
            uchar* dst = out.scanLine(y);
            for (int x = 0; x < w; ++x)
                std::memcpy(dst + x * bpp, src + cols[static_cast<std::size_t>(x)] * bpp, static_cast<std::size_t>(bpp));
        } else {
            // Below 8 bits several pixels share a byte, so they are copied one index at a time.
            for (int x = 0; x < w; ++x) out.setPixel(x, y, picture.pixelIndex(cols[static_cast<std::size_t>(x)], sy));
        }
    }
    return out;
}

// Zero and negative lengths pass through, so an effect that is off stays off. A positive length
// never drops below 1: 3 at a scale of 0.3 gives 1, and 50 gives 15.
int ScaledLength(int length, double scale) {
    if (length <= 0) return length;
    return std::max(1, static_cast<int>(std::lround(length * scale)));
}

void CommitEffect(rsurface::TSGDrawBox& box, const std::function<void(QImage&)>& effect, bool mergeOnOrigin) {
    if (box.FloatSel) {
        if (mergeOnOrigin && !box.FloatSel->OriginRect.isNull() && box.FloatSel->Bounds() == box.FloatSel->OriginRect)
            box.MergeSelection();
        auto& sel = *box.FloatSel;
        sel.UndoList.Push(sel.Bitmap);
        effect(sel.Bitmap);
        sel.Edited = true;
    } else {
        box.PushRasterUndo();
        effect(box.Raster);
    }
    box.Repaint();
}

void RunMoreEffect(QImage& picture, const MoreEffect& e, double scale) {
    switch (e.kind) {
    case MoreEffect::None:
        break;
    case MoreEffect::Picture:
        // Each step works on the result of the one before, so the order affects the picture. The
        // tests for 0 matter most for saturation, where an amount of 0 would turn the picture grey
        // instead of leaving it alone.
        if (e.contrast > 0) ContrastBitmap(picture, e.contrast);
        if (e.lighten > 0) LightenBitmap(picture, e.lighten);
        if (e.saturate > 0) SaturateBitmap(picture, e.saturate);
        if (e.darken > 0) DarkenBitmap(picture, e.darken);
        break;
    case MoreEffect::Blur:
        if (!e.gauss) {
            SplitBlur(picture, ScaledLength(e.blur, scale));
        } else if (scale >= 1.0) {
            RepeatedBlur(picture, e.blur);
        } else if (picture.width() >= 4 * scale && picture.height() >= 4 * scale) {
            // The passes of the repeated blur at the reduced offset.
            for (int i = 0; i <= e.blur; ++i) SplitBlur(picture, ScaledLength(3, scale));
        }
        break;
    case MoreEffect::Mosaic:
        rdraw::MosaicBitmap(picture, ScaledLength(e.cellWidth, scale), ScaledLength(e.cellHeight, scale));
        break;
    case MoreEffect::Invert:
        rdraw::InvertBitmap(picture);
        break;
    case MoreEffect::Colorize:
        rdraw::ColorizeBitmap(picture, e.colour);
        break;
    case MoreEffect::Noise:
        rdraw::AddNoise(picture, e.noise, e.mono, e.seed);
        break;
    }
}

// Brings the angle into 0 to 360 first, so -90 becomes 270 and 360 becomes 0, which returns a
// plain copy, as does an angle that is not finite. Right angles use the exact turns and need no
// background. The comparisons can be exact because the rotation window passes whole tens of
// degrees.
QImage TurnedPicture(const QImage& picture, double degrees, QRgb background) {
    double d = std::fmod(degrees, 360.0);
    if (d < 0) d += 360.0;
    if (d == 0 || !std::isfinite(d)) return picture.copy();
    if (d == 90) return rastereditor::RotateBitmap90(picture);
    if (d == 180) return rastereditor::RotateBitmap180(picture);
    if (d == 270) return rastereditor::RotateBitmap270(picture);
    return rastereditor::RotateBilinear(picture, d, background);
}

}  // namespace kavro::rdialogs
