#pragma once
// The object editor's map preview: its own renderer on a picture at 72
// pixels per inch, the map drawn around a centre point (1:100 to start,
// symbols of the 1:500 scale, point labels off) with a red circle marking
// the centre.
#include <QImage>
#include <memory>

#include "map/render/trysujoptions.h"

class Ttabele;
class Trysuj;
namespace kavro::gdi {
class Canvas;
}

namespace kavro::mapwindow {

class ObjectPreview {
public:
    ObjectPreview(Ttabele& table, const TrysujOptions& options, int width, int height);
    ~ObjectPreview();
    ObjectPreview(const ObjectPreview&) = delete;
    ObjectPreview& operator=(const ObjectPreview&) = delete;

    double ScaleDenominator = 100;
    double CentreX = 0, CentreY = 0;
    bool HasCentre = false;

    void SetCentre(double x, double y);
    // The zoom buttons: the denominator divided by 1.5 while it is at least
    // 1, multiplied by 1.5 while it is at most 10000.
    void ZoomIn();
    void ZoomOut();
    // "Opis punktów": the renderer's point labels on or off.
    void ToggleLabels();
    bool LabelsOn() const;
    // Draws the map around the centre into the picture.
    const QImage& Draw();
    const QImage& Picture() const { return picture_; }

private:
    QImage picture_;
    std::unique_ptr<kavro::gdi::Canvas> canvas_;
    std::unique_ptr<Trysuj> renderer_;
};

}  // namespace kavro::mapwindow
