#pragma once
// Pixel effects on bitmaps, the blend modes, rotation, screen capture and the
// two polygon fills of the figure drawing.
//
// Bitmaps are QImages. The depths the routines know:
//   1 bit    Format_Mono, Format_MonoLSB (two-entry colour table);
//   4 bits   Format_Indexed8 whose colour table holds at most 16 entries
//            (a 4-bit bitmap is kept one index a byte, as 8 bits);
//   8 bits   Format_Indexed8 with more entries, Format_Grayscale8;
//   24 bits  Format_BGR888 (bytes blue, green, red), Format_RGB888;
//   32 bits  Format_RGB32, Format_ARGB32, Format_RGBX8888, Format_RGBA8888:
//            the fourth byte is never changed.
// Routines that need 24/32 bits either make any other bitmap Format_BGR888
// first or leave it alone, as each says. All work in place unless stated and
// run on the GUI thread.
#include <cstdint>
#include <span>
#include <stdexcept>
#include <vector>

#include <QImage>
#include <QPoint>
#include <QRect>

#include "platform/gdi/canvas.h"
#include "rastereditor/drawing/patterns.h"

class QRegion;

namespace kavro::rdraw {

// The colour value that means "no colour".
inline constexpr gdi::Colour kEffectNoColour = 0x1FFFFFFF;

// 1, 4, 8, 16, 24 or 32 as above; 16 for the 15- and 16-bit formats; 0 for a
// null image or a format with no whole bytes a pixel that is none of these.
int BitmapDepth(const QImage& bitmap);
// 24 or 32 bits.
bool IsTrueColour(const QImage& bitmap);
// Makes the bitmap Format_BGR888 unless it is 24/32-bit already.
void MakeTrueColour(QImage& bitmap);

// ------------------------------------------------------------ blend modes

enum BlendMode : std::uint8_t {
    bmNormal, bmAverage, bmStamp, bmOverlay, bmSoftLight, bmHardLight, bmInterpolation, bmSoftDodge,
    bmSoftBurn, bmReflect, bmGlow, bmFreeze, bmHeat, bmMultiply, bmDarken, bmColorBurn,
    bmInverseColorBurn, bmSubtractive, bmScreen, bmLighten, bmColorDodge, bmInverseColorDodge,
    bmAdditive, bmDifference, bmNegation, bmExclusion, bmXor, bmRed, bmGreen, bmBlue,
};
inline constexpr int kBlendModeCount = 30;
// The names the blend dialog lists, in mode order.
std::span<const char* const> BlendModeNames();

// One channel of modes 0 to 26: a the target's value, b the source's. Modes
// 27 to 29 take whole channels (BlendBitmaps); any other mode gives 0.
int BlendChannel(int mode, int a, int b);

// Blends the source into the target with its top-left at origin. Nothing
// unless both are 24/32-bit.
void BlendBitmaps(QImage& target, const QImage& source, QPoint origin, int mode);

// The transparency blend: alpha 0 copies the source, the larger alpha the
// more of the target shows through. With a region, only target pixels inside
// it change. Nothing unless both are 24/32-bit.
void AlphaBlendBitmap(QImage& target, const QImage& source, QPoint point, std::uint8_t alpha,
                      const QRegion* region = nullptr);

// ------------------------------------------------------------ pixel effects

// Softens colour edges; amount 0 (or below) changes nothing. Made 24-bit first.
void AntialiasBitmap(QImage& bitmap, int amount);

// Rotated copy of the source into the target (angle in radians, a positive
// angle turns the picture counter-clockwise on the screen), nearest pixel.
// Uncovered pixels take the background colour (24/32 bits) or the source's
// bottom-left pixel (8 and 16 bits). A 1-bit source gives a 1-bit target with
// the same colour table; every other source keeps its format. outPoint gets
// the target pixel where the source pixel `point` lands. A turn of at most
// one pixel at the rim (|angle| x max(w, h) <= 1) or an angle that is no
// number gives an unrotated copy. Throws
// std::runtime_error("Out of resources") when the target cannot be made.
void RotateBitmap(const QImage& source, QImage& target, QPoint point, double angle, QPoint& outPoint,
                  gdi::Colour background);

// Adds uniform noise of `amount` levels, one value a pixel (mono) or one a
// channel; made 24-bit first; amount 0 or below changes nothing. The first
// form seeds from the clock, the second from `seed`.
void AddNoise(QImage& bitmap, int amount, bool mono);
void AddNoise(QImage& bitmap, int amount, bool mono, std::uint32_t seed);

// Tints by luminance with the colour's components (factors round(c x 2.55),
// kept whole: a larger component never tints less). Made 24-bit first.
void ColorizeBitmap(QImage& bitmap, gdi::Colour colour);

// Negative. 1-, 4- and 8-bit bitmaps keep their format: their indices are
// mapped when the colour table holds every inverted colour, else the colour
// table itself is inverted. 24/32 bits invert each channel; other formats are
// made 24-bit first.
void InvertBitmap(QImage& bitmap);

// Horizontal mirror (true) or vertical flip (false). 1-, 4- and 8-bit
// bitmaps keep their format; other formats but 24/32 bits are made 24-bit.
void FlipBitmap(QImage& bitmap, bool horizontal);

// Pixelation in cells of cw x ch; each cell's average is taken over the cell
// and one more column and row. Made 24-bit first; nothing more for 1 x 1
// cells or a cell size below 1.
void MosaicBitmap(QImage& bitmap, int cw, int ch);

// Grey scale, 0.3 R + 0.59 G + 0.11 B. Only 24/32-bit bitmaps; others stay.
void GrayscaleBitmap(QImage& bitmap);

// Adds delta to every channel, clamped. Made 24-bit first.
void ChangeBrightness(QImage& bitmap, int delta);

// ------------------------------------------------------------ screen

// A new Format_BGR888 bitmap with the screen's pixels of the rectangle
// (global coordinates). Throws std::runtime_error with
// kScreenCaptureRefused when the platform gives no picture of it (a
// platform without a screen to read, a rectangle outside every screen) and
// with kScreenCaptureEmpty for an empty rectangle.
inline constexpr const char* kScreenCaptureRefused = "The screen cannot be captured here";
inline constexpr const char* kScreenCaptureEmpty = "The capture rectangle is empty";
QImage CaptureScreenRect(const QRect& rectangle);

// The displays here have no system palette: every one is true colour, so
// there is nothing to copy and the palette is empty. A captured bitmap gets
// none.
std::vector<gdi::Colour> SystemPaletteCopy();

// ------------------------------------------------------------ drawing on a canvas

// Stretches the part (sx, sy, sw, sh) of the bitmap onto (x, y, w, h) of the
// canvas by nearest pixels, leaving out the pixels of the transparent colour:
// the canvas is ANDed with the mask (white where transparent) and XORed with
// the bitmap made black there.
void MaskedStretchBlt(gdi::Canvas& canvas, int x, int y, int width, int height, const QImage& bitmap, int sx, int sy,
                      int sw, int sh, gdi::Colour transparentColour);
// MaskedStretchBlt with the bitmap's transparent colour: the colour of its
// bottom-left pixel.
void DrawTransparent(gdi::Canvas& canvas, int x, int y, int width, int height, const QImage& bitmap, int sx, int sy,
                     int sw, int sh);
// Copies the rectangle-sized part of the bitmap from its top-left 1:1 into the
// rectangle, leaving out the transparent colour.
void DrawTransparentRect(gdi::Canvas& canvas, const QImage& bitmap, const gdi::Rect& rectangle);

// Fills the polygon (even-odd) with the two-colour 8 x 8 pattern: its 0 bits
// in c0, its 1 bits in c1, repeated from the device origin and bordered with
// the canvas's pen. With c1 kEffectNoColour the canvas is ANDed with c0 under
// the 0 bits and stays as it was under the 1 bits, the pattern repeated from
// the polygon's top-left corner, and no border is drawn.
void FillPolygonPattern(gdi::Canvas& canvas, std::span<const gdi::Point> points, const PatternBits& pattern,
                        gdi::Colour c0, gdi::Colour c1);

// Fills the polygon (even-odd) with the image repeated 1:1 from the top-left
// corner of the polygon's bounding box. An empty image fills nothing.
void FillPolygonTiled(gdi::Canvas& canvas, std::span<const gdi::Point> points, const QImage& image);

}  // namespace kavro::rdraw
