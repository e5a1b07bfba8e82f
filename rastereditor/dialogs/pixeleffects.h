#pragma once
// The pixel effects of the more-effects window and what the effect windows
// share without widgets: the target of a box, the reduced preview copy and
// the one undo step an applied effect makes.
//
// The five pixel effects work on 24-bit (blue, green, red) and 32-bit
// bitmaps in place, the fourth byte untouched; other formats are made
// Format_BGR888 first. Channels are clamped to 0..255; divisions truncate
// toward zero.
#include <QImage>
#include <QSize>
#include <cstdint>
#include <functional>

#include "platform/gdi/canvas.h"

namespace kavro::rsurface {
class TSGDrawBox;
}

namespace kavro::rdialogs {

// d = |127 - c| * a / 255 added above 127, taken off at and below it.
void ContrastBitmap(QImage& bitmap, int amount);
// c + a * (255 - c) / 255.
void LightenBitmap(QImage& bitmap, int amount);
// c - a * c / 255.
void DarkenBitmap(QImage& bitmap, int amount);
// m + a * (c - m) / 255 with m the mean of the pixel's three channels.
void SaturateBitmap(QImage& bitmap, int amount);
// Each pixel the mean (shifted right by 2) of the four pixels `offset` away
// diagonally, worked in place row by row, so that a pixel reads the blurred
// pixels above and to its left. Near the left and top edges the pixel's own
// column or row stands in, near the right and bottom edges the last one.
// Nothing for an offset below 1.
void SplitBlur(QImage& bitmap, int offset);
// SplitBlur with offset 3, count + 1 times; nothing for a bitmap with fewer
// than 4 rows or columns.
void RepeatedBlur(QImage& bitmap, int count);

// ------------------------------------------------------------ targets and previews

// The floating selection's bitmap, else the raster.
const QImage& EffectTarget(const rsurface::TSGDrawBox& box);

// How far a preview copy is reduced: 1 when the picture fits the box.
double PreviewScale(QSize picture, QSize box);
// A copy of the picture reduced by nearest pixels to fit the box, in the
// picture's own format; a plain copy when it fits. Reads only the pixels it keeps.
QImage ReducedCopy(const QImage& picture, QSize box);
// A length in target pixels as it shows on the reduced copy: at least 1
// when it is above 0.
int ScaledLength(int length, double scale);

// The effect run on the target as one undo step: with a floating selection
// its bitmap goes on the selection's undo list (after the selection is drawn
// into the raster when `mergeOnOrigin` and it sits on its origin); without
// one the raster goes on the box's raster undo. The box is repainted.
void CommitEffect(rsurface::TSGDrawBox& box, const std::function<void(QImage&)>& effect, bool mergeOnOrigin);

// ------------------------------------------------------------ the more-effects window's choice

struct MoreEffect {
    enum Kind { None, Picture, Blur, Mosaic, Invert, Colorize, Noise };
    Kind kind = None;
    // "Obraz": amounts 0 to 250, each run only above 0.
    int contrast = 0, lighten = 0, saturate = 0, darken = 0;
    // "Rozmycie": the split blur's offset, or passes - 1 of the repeated blur.
    bool gauss = false;
    int blur = 0;
    int cellWidth = 5, cellHeight = 5;
    gdi::Colour colour = 0;
    int noise = 100;
    bool mono = false;
    std::uint32_t seed = 1;
};
// The effect on a picture reduced by `scale` (1 for the target itself):
// lengths in pixels shrink with it.
void RunMoreEffect(QImage& picture, const MoreEffect& effect, double scale = 1.0);

// ------------------------------------------------------------ rotation

// The picture turned counter-clockwise: quarter turns exactly, other angles
// resampled with `background` in the uncovered corners; a copy for 0.
QImage TurnedPicture(const QImage& picture, double degrees, QRgb background);

}  // namespace kavro::rdialogs
