#pragma once
// The logic of the dialogs "Promień" (the radius of a circle drawn by its
// centre, in millimetres of the map or metres of the terrain) and
// "Kąt obrotu" (the view's rotation in degrees), without their widgets.
#include <string>

namespace kavro::mapwindow {

class RadiusForm {
public:
    // `scale`: the map's scale denominator. The field starts empty, in
    // metres of the terrain.
    explicit RadiusForm(double scale) : scale_(scale) {}
    std::string Value;
    bool MapMillimetres = false;  // "mm (mapa)"; else "m (teren)"
    // OK: the radius in metres of the terrain; a field that reads as no
    // number gives 0 (no radius).
    double Radius() const;

private:
    double scale_;
};

class RotationForm {
public:
    // The field shows the angle in degrees.
    explicit RotationForm(double degrees);
    std::string Text;
    // OK: true with the angle when the text is a whole number; else the
    // dialog stays open.
    bool Accept(double& degrees) const;
};

}  // namespace kavro::mapwindow
