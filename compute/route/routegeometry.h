#pragma once
// Plane geometry of the route axis. X is the northing, Y the easting;
// azimuths run clockwise from X; angles are grads unless named radians.
#include <cstdint>

#include "core/pointstore/pointstore.h"

namespace kavro::route {

// Clockwise angle at C from C->A to C->B in [0, 400); NoValue when A or B
// coincides with C.
double VertexAngle(const PointRecord& a, const PointRecord& b, const PointRecord& c);
// Azimuth from A to B in [0, 400); coincident points give 300.
double PointAzimuth(const PointRecord& a, const PointRecord& b);
// X and Y of `out` set to the point `along` metres from A toward B and
// `across` metres to the right of that direction; coincident A and B lay off
// along the diagonal. The other fields of `out` stay.
void PointOnLine(const PointRecord& a, const PointRecord& b, double along, double across, PointRecord& out);
PointRecord PointOnLine(const PointRecord& a, const PointRecord& b, double along, double across);
// Number and code emptied, X, Y, H NoValue.
void EmptyPoint(PointRecord& p);

struct LocalXY {
    double x = 0;  // along the tangent at the clothoid's origin
    double y = 0;  // across it, toward the turn
};
// The clothoid point at arc length l of parameter A, from the series of the
// Fresnel integrals summed until its terms vanish.
LocalXY ClothoidPoint(double A, double l);
// The tangent; 1e38 where the cosine is 0.
double TanGuarded(double radians);
// The nearest integer; an exact half rounds down.
std::int32_t NearestHalfDown(double x);

}  // namespace kavro::route
