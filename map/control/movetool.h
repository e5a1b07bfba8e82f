#pragma once
// Moving and turning the highlighted object by typed values ("Przesuń",
// "Obróć w lewo", "Obróć w prawo"), optionally as a copy, through
// kavro::edits::TransformObject.
#include <array>
#include <cstdint>
#include <functional>

#include "core/edits/objectmoves.h"

namespace kavro::mapwindow {

class MapController;

// The affine parameters (a0 .. a5: x' = a0 + a2 x + a4 y,
// y' = a1 + a3 x + a5 y) of a turn by `angle` (grads or degrees) about
// (x0, y0); a positive angle turns counter-clockwise on the map.
std::array<double, 6> RotationParameters(double x0, double y0, double angle, bool grads);

class MoveCommands {
public:
    explicit MoveCommands(MapController& map) : map_(map) {}

    // "Przesuń": a field holding more than 1e19 in magnitude (empty) counts as 0.
    void Shift(double dx, double dy, bool copy);
    // "Obróć w lewo" (`right` false) and "Obróć w prawo" about (x0, y0).
    void Rotate(double x0, double y0, double angle, bool right, bool copy, bool grads);

private:
    bool check(bool rotation);
    void transform(const kavro::edits::PointFunction& f, bool copy);

    MapController& map_;
};

}  // namespace kavro::mapwindow
