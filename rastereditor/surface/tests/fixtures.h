#pragma once
// Small elements and rasters the surface tests share.
#include <QImage>
#include <memory>

#include "rastereditor/drawing/elements.h"

namespace kavro::rsurface::testing {

// A two-point line tagged with its number.
inline std::unique_ptr<rdraw::TSGElement> TaggedLine(int tag) {
    auto e = rdraw::NewElement(rdraw::kTypePolyLine, 0, true);
    e->Points.AddXY(tag, 0);
    e->Points.AddXY(tag + 1, 2);
    e->Tag = tag;
    e->EndUpdate();
    return e;
}

// Every pixel distinct enough to show a shift by one.
inline QImage PatternRaster(int w, int h, QImage::Format f = QImage::Format_RGB888) {
    QImage img(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) img.setPixel(x, y, qRgb((x * 13) & 255, (y * 29) & 255, ((x + y) * 7) & 255));
    return img.convertToFormat(f);
}

}  // namespace kavro::rsurface::testing
