/*
 * Gives the angles, azimuths, offsets and clothoid coordinates of the route axis. Each function
 * works from its arguments alone and keeps no state. Directions are in grads, while the clothoid
 * series and the tangent work in radians.
 */
#include "compute/route/routegeometry.h"

#include <cmath>

#include "compute/route/routemodel.h"
#include "core/services/geometry/geometry.h"

namespace kavro::route {

double VertexAngle(const PointRecord& a, const PointRecord& b, const PointRecord& c) {
    return geometry::AngleAtPoint(a.X, a.Y, b.X, b.Y, c.X, c.Y);
}

double PointAzimuth(const PointRecord& a, const PointRecord& b) {
    const double dx = b.X - a.X, dy = b.Y - a.Y;
    // Due east gives 100 and due west 300, without asking for an azimuth where dx is 0.
    if (dx == 0) return dy > 0 ? 100 : 300;
    const double az = geometry::AzimuthOfDelta(dx, dy);
    return az >= 400 ? az - 400 : az;
}

void PointOnLine(const PointRecord& a, const PointRecord& b, double along, double across, PointRecord& out) {
    const double d = geometry::PointDistance(a, b);
    double c = 1, s = 1;
    if (d > 0) {
        c = (b.X - a.X) / d;
        s = (b.Y - a.Y) / d;
    }
    // From A (0, 0) toward B (10, 0), 4 along and 2 across give X = 4, Y = 2: heading north, the
    // right side is east.
    out.X = a.X + along * c - across * s;
    out.Y = a.Y + along * s + across * c;
}

PointRecord PointOnLine(const PointRecord& a, const PointRecord& b, double along, double across) {
    PointRecord p;
    PointOnLine(a, b, along, across, p);
    return p;
}

void EmptyPoint(PointRecord& p) {
    p.number.clear();
    p.code.clear();
    p.X = p.Y = p.H = NoValue;
}

LocalXY ClothoidPoint(double A, double l) {
    // With tau = l^2 / (2 A^2): x = l * sum (-1)^n tau^2n / ((2n)! (4n+1)),
    // y = l * sum (-1)^n tau^(2n+1) / ((2n+1)! (4n+3)).
    LocalXY r;
    // Written as a negation so that a NaN parameter also returns the origin.
    if (!(A > 0) || l == 0) return r;
    const double tau = l * l / (2 * A * A);
    // Term k is tau^k / k! / (2k + 1); even k go to x, odd to y, the signs
    // alternating in pairs.
    double power = 1;
    double sx = 0, sy = 0;
    for (int k = 0; k < 200; ++k) {
        const double term = ((k / 2) % 2 == 0 ? power : -power) / (2 * k + 1);
        (k % 2 == 0 ? sx : sy) += term;
        if (k > 2 && std::fabs(term) < 1e-17 * std::fabs(sx)) break;
        // Turns tau^k / k! into the next power over its factorial, so no large factorial is ever
        // formed.
        power *= tau / (k + 1);
    }
    r.x = l * sx;
    r.y = l * sy;
    return r;
}

double TanGuarded(double radians) {
    const double c = std::cos(radians);
    if (c == 0) return 1e38;
    return std::sin(radians) / c;
}

std::int32_t NearestHalfDown(double x) {
    const double t = std::trunc(x);
    // 2.5 gives 2 here; -2.5 leaves a difference of -0.5 and goes to lround, which gives -3, so
    // both halves go down.
    if (x - t == 0.5) return static_cast<std::int32_t>(t);
    return static_cast<std::int32_t>(std::lround(x));
}

}  // namespace kavro::route
