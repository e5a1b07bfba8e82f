/*
 * Converts between geodetic and geocentric coordinates: directly one way, by iteration on the foot
 * point of the normal the other way.
 */
#include "compute/coords/ellipsoid.h"

#include <cmath>

#include "compute/coords/coordtypes.h"

namespace kavro::coords::detail {

void GeodeticToGeocentric(const EllipsoidShape& e, double phi, double lambda, double H,
                          double& X, double& Y, double& Z) {
    const double c = std::cos(phi), s = std::sin(phi);
    const double w = std::sqrt((e.a * c) * (e.a * c) + (e.b * s) * (e.b * s));
    // p and z are the point's distances from the axis and from the equatorial plane; at the
    // equator w equals a, giving p = a and z = 0.
    double p = e.a * e.a * c / w;
    double z = e.b * e.b * s / w;
    if (present(H)) {
        p += H * c;
        z += H * s;
    }
    X = p * std::cos(lambda);
    Y = p * std::sin(lambda);
    Z = z;
}

void GeocentricToGeodetic(const EllipsoidShape& e, double X, double Y, double Z,
                          double& phi, double& lambda, double& H) {
    const double a = e.a, q = e.q, e2 = e.e2;
    const double p = std::sqrt(X * X + Y * Y);
    const double zAbs = std::fabs(Z);
    lambda = std::atan2(Y, X);
    if (p < 1e-6) {  // on the axis
        phi = Z < 0 ? -M_PI / 2 : M_PI / 2;
        H = zAbs - e.b;
        return;
    }
    // With Z = 0 the starting t would equal a, where the root is 0 and the step divides by it.
    if (zAbs == 0) {
        phi = 0;
        H = p - a;
        return;
    }
    auto s = [a](double t) { return std::sqrt((a - t) * (a + t)); };
    auto step = [&](double t) {
        const double st = s(t);
        const double g = p - e2 * t;
        // Zero when the line from the ellipse point at distance t to the given point is normal to
        // the ellipse.
        const double f = g * st - t * zAbs * q;
        const double d = -e2 * st - t * g / st - q * zAbs;
        return f / d;
    };
    // Start on the ellipse along the direction of the point: strictly inside (0, a).
    double t = a * p / std::sqrt(p * p + (zAbs / q) * (zAbs / q));
    for (int i = 0; i < 100; ++i) {
        const double d = step(t);
        t -= d;
        // Both limits keep t strictly between 0 and a, so the root stays real and nonzero.
        if (t >= a) t = a * (1 - 1e-15);
        if (t <= 0) t = 1e-9;
        if (std::fabs(d) < 1e-5) break;
    }
    for (int i = 0; i < 3; ++i) {
        const double d = step(t);
        if (!std::isfinite(d)) break;
        t -= d;
        if (t >= a) t = a * (1 - 1e-15);
    }
    const double z = s(t) * q;
    phi = std::atan2(z / q, q * t);
    if (Z < 0) phi = -phi;
    // The square root over q equals 1/cos(phi), so this is (p - t)/cos(phi), negative below the
    // ellipsoid.
    H = std::sqrt((a / t) * (a / t) - e2) * (p - t) / q;
}

}  // namespace kavro::coords::detail
