#pragma once
// Objects moved or turned as a whole, optionally as a copy. A vertex that
// moves off its point gets a helper point of its own at the new place;
// ordinary points never move, and helper points the object no longer uses
// go.
#include <cstdint>
#include <functional>

#include "core/edits/planepolygon.h"

class Ttabele;

namespace kavro::edits {

// Maps a map point (x, y) to its new place.
using PointFunction = std::function<PlanePoint(double x, double y)>;

// True when a vertex row, a boundary segment end or a circle's centre names
// the point.
bool IsPointReferenced(Ttabele& t, std::int32_t pointId);

// Maps the object through `f` (kinds a b e h l o w z; others are left):
// with `copy` a duplicate (a chain of its own on the same points, every
// vertex copied, no data-set row) is mapped and its Id_o returned, else the
// object itself (its Id_o returned). 0 when the object is missing. One
// transaction; errors reach the caller as kavro::db::DbError.
std::int32_t TransformObject(Ttabele& t, std::int32_t idO, char kind, const PointFunction& f, bool copy);

}  // namespace kavro::edits
