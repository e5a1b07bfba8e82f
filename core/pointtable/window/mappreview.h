#pragma once
// The point-table window's map preview without its widget: a bitmap with the
// map renderer at 72 pixels per inch and 1:100, centred on the current
// point, which is ringed in red; zooming within 1 and 10000, point labels on
// or off.
#include <memory>

#include "map/render/trysujoptions.h"

class QImage;
class Trysuj;
class Ttabele;

namespace kavro::gdi {
class Canvas;
}

namespace kavro::pointtable {

class PointMapPreview {
public:
    static constexpr int PixelsPerInch = 72;
    static constexpr double StartScale = 100;

    PointMapPreview(Ttabele& table, const TrysujOptions& options, int width, int height);
    ~PointMapPreview();
    PointMapPreview(const PointMapPreview&) = delete;
    PointMapPreview& operator=(const PointMapPreview&) = delete;

    // A new bitmap of that size (at least 1 by 1); the view is kept.
    void Resize(int width, int height);
    // Draws the map with (x, y) on the image centre and the red ring.
    void Draw(double x, double y);
    // Denominator / 1.5 while it is 1 or more; x 1.5 while at most 10000.
    void ZoomIn();
    void ZoomOut();
    double Scale() const;
    bool LabelsOn() const;
    void SetLabelsOn(bool on);

    const QImage& Image() const;
    Trysuj& Renderer() { return *renderer_; }

private:
    Ttabele& table_;
    TrysujOptions options_;
    std::unique_ptr<kavro::gdi::Canvas> canvas_;
    std::unique_ptr<Trysuj> renderer_;
};

}  // namespace kavro::pointtable
