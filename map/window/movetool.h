#pragma once
// Moving and turning the highlighted object by typed values ("Przesuń",
// "Obróć w lewo", "Obróć w prawo"), optionally as a copy. A vertex that
// moves off its point gets a helper point of its own at the new place;
// ordinary points never move, and helper points the object no longer uses
// go. Each command writes in one transaction.
#include <array>
#include <cstdint>
#include <functional>

#include "map/render/trysuj.h"

class Ttabele;

namespace kavro::mapwindow {

class MapController;

// Maps a map point (x, y) to its new place.
using PointFunction = std::function<MapPoint(double x, double y)>;

// The affine parameters (a0 .. a5: x' = a0 + a2 x + a4 y,
// y' = a1 + a3 x + a5 y) of a turn by `angle` (grads or degrees) about
// (x0, y0); a positive angle turns counter-clockwise on the map.
std::array<double, 6> RotationParameters(double x0, double y0, double angle, bool grads);

// True when a vertex row, a boundary segment end or a circle's centre names
// the point.
bool IsPointReferenced(Ttabele& t, std::int32_t pointId);

// A copy of the object (kinds a b e h l o w z) with a chain of its own
// (the same points) and no data-set row; the new Id_o. Other kinds give
// the id back, a missing object 0. Every vertex is copied. Inside the
// caller's transaction.
std::int32_t DuplicateObject(Ttabele& t, std::int32_t idO, char kind);

// Maps the object through `f` (kinds a b e h l o w z; others are left):
// with `copy` a duplicate is mapped and its Id_o returned, else the object
// itself (its Id_o returned). 0 when the object is missing. One transaction;
// errors reach the caller as kavro::db::DbError.
std::int32_t TransformObject(Ttabele& t, std::int32_t idO, char kind, const PointFunction& f, bool copy);

class MoveCommands {
public:
    explicit MoveCommands(MapController& map) : map_(map) {}

    // "Przesuń": a field holding more than 1e19 in magnitude (empty) counts as 0.
    void Shift(double dx, double dy, bool copy);
    // "Obróć w lewo" (`right` false) and "Obróć w prawo" about (x0, y0).
    void Rotate(double x0, double y0, double angle, bool right, bool copy, bool grads);

private:
    bool check(bool rotation);
    void transform(const PointFunction& f, bool copy);

    MapController& map_;
};

}  // namespace kavro::mapwindow
