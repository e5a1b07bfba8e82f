#pragma once
// The magnifier's picture: the raster around the pointer enlarged, with a
// cross-hair, read from the few raster pixels it shows.
#include <QImage>
#include <QRect>

#include "rastereditor/surface/rasterbox.h"

namespace kavro::roverview {

inline constexpr const char* kOutsideRaster = "Kursor poza obazem";

struct BlowupResult {
    bool Inside = false;
    // Raster pixels shown, left and top included, right and bottom not.
    QRect Source;
};

// The pointer at device (x, y) of box, enlarged `factor` times over the whole
// buffer, which is first filled with `brush`. Outside the raster (or without
// one) the buffer is only filled; the caller writes the notice.
BlowupResult RenderBlowup(const rsurface::TSGDrawBox& box, int factor, int x, int y, QImage& buffer,
                          QRgb brush = qRgb(255, 255, 255), QRgb pen = qRgb(0, 0, 0));

}  // namespace kavro::roverview
