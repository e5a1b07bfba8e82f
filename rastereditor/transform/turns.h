#pragma once
// Turning a raster in its own pixel format: quarter turns by moving pixels
// (1 bit stays 1 bit, the palette stays), any angle by bilinear resampling
// done tile by tile, so that no 32-bit copy of the whole raster is made.
#include <QImage>
#include <functional>

#include "rastereditor/drawing/geometry.h"

namespace kavro::rastereditor {

// A quarter turn counter-clockwise: the top row A B C over D E F becomes
// the rows C F, B E, A D. Null when the new image cannot be had.
QImage RotateBitmap90(const QImage& src);
// A half turn and a quarter turn clockwise.
QImage RotateBitmap180(const QImage& src);
QImage RotateBitmap270(const QImage& src);

// The size of a w x h raster turned by `degrees` counter-clockwise: the
// bounding box of the turned picture, whole pixels.
QSize RotatedSize(int w, int h, double degrees);

// Where a point of the w x h raster (one unit a pixel, y down) goes when the
// raster is turned by `degrees` counter-clockwise into RotatedSize(w, h).
// Exact for quarter turns.
rdraw::TSGMatrix RotationPointMatrix(int w, int h, double degrees);

// The raster turned by `degrees` counter-clockwise with bilinear
// resampling, the uncovered area in `background`, in the source's format
// (indexed rasters take the nearest palette entry). `progress` gets the
// rows of tiles done out of their count. Null when the new image cannot be had.
QImage RotateBilinear(const QImage& src, double degrees, QRgb background,
                      const std::function<void(int done, int total)>& progress = {});

}  // namespace kavro::rastereditor
