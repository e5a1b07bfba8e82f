/*
 * Converts a point along a chain of numbered levels: 0 plane, 1 stereographic, 2 Gauss, 3
 * spherical Mercator, 4 conformal, 5 geodetic, 6 geocentric. The constructor fixes the ellipsoid,
 * the series and the projection; each step then reads one level's array and writes its
 * neighbour's. CarryUp runs from NativeLevel towards geocentric and CarryDown runs back to
 * NativeLevel. Setting the last coordinate starts the pass, so X goes before Y, and the height
 * after both. The levels are shared state, so an object holds one point at a time, and NoValue
 * marks what is absent.
 */
#include "compute/coords/TPrzeliczenia.h"

#include <cmath>
#include <complex>

#include "compute/coords/ellipsoid.h"
#include "compute/coords/globalcorrections.h"

using kavro::coords::NoValue;
using kavro::coords::present;

namespace {

// The reciprocals of about 298.257 and 298.3.
constexpr double Grs80Flattening = 0.003352810681182319;
constexpr double KrasowskiFlattening = 0.003352329869259135;

// sum of a[k-1]·sin(2k(xi + i·eta)), k = 1..4, by Clenshaw's recurrence on the
// complex angle; returns the real and imaginary parts.
void sineSeries(const double a[4], double xi, double eta, double& re, double& im) {
    const double s2 = std::sin(2 * xi), c2 = std::cos(2 * xi);
    const double e = std::exp(2 * eta), ei = 1 / e;
    const double sh = (e - ei) / 2, ch = (e + ei) / 2;
    // 2·cos(2ζ) and sin(2ζ)
    const double rr = 2 * c2 * ch, ri = -2 * s2 * sh;
    const double sr = s2 * ch, si = c2 * sh;
    double b1r = 0, b1i = 0, b2r = 0, b2i = 0;
    // Runs from the highest term down. With only a[0] non-zero, b1 stays 0 until the last turn,
    // ends as a[0], and the result is a[0]·sin(2ζ).
    for (int k = 3; k >= 0; --k) {
        const double nr = a[k] + (rr * b1r - ri * b1i) - b2r;
        const double ni = (rr * b1i + ri * b1r) - b2i;
        // Shifted only after both parts are computed, because ni still needs the old b1r.
        b2r = b1r;
        b2i = b1i;
        b1r = nr;
        b1i = ni;
    }
    re = b1r * sr - b1i * si;
    im = b1r * si + b1i * sr;
}

}  // namespace

// Angles are in radians; a phi0 of 1e19 or more means no centre latitude and selects the Gauss
// projection instead of the stereographic one. The inDegrees flag is just stored here.
TPrzeliczenia::TPrzeliczenia(bool grs80, double X0, double Y0, double phi0, double lambda0, double m0,
                             bool inDegrees, int nativeLevel)
    : Grs80(grs80), InDegrees(inDegrees), NativeLevel(nativeLevel) {
    HalfPi = M_PI / 2;
    SemiMajor = grs80 ? 6378137.0 : 6378245.0;
    Flattening = grs80 ? Grs80Flattening : KrasowskiFlattening;
    // The series run in long double and are rounded once at the end. n is about 0.00168, so the
    // powers left out after n4 start near 1.3e-14.
    const long double f = Flattening;
    const long double n = f / (2 - f);
    const long double n2 = n * n, n3 = n2 * n, n4 = n3 * n;
    ThirdFlattening = static_cast<double>(n);
    EccentricitySq = static_cast<double>(f * (2 - f));
    Eccentricity = static_cast<double>(std::sqrt(f * (2 - f)));
    // Radius of the circle whose circumference equals the meridian ellipse's; it scales the
    // spherical Mercator and Gauss levels.
    RectifyingRadius = static_cast<double>(SemiMajor / (1 + n) *
                                           (1 + n2 / 4 + n4 / 64 + n4 * n2 / 256 + 25 * n4 * n4 / 16384));
    // Alpha leads from spherical Mercator to Gauss, Beta back, and Delta from conformal to
    // geodetic latitude. Alpha and Beta are inverses to the same order, so changing one alone
    // breaks the round trip.
    Alpha[0] = static_cast<double>(n / 2 - 2 * n2 / 3 + 5 * n3 / 16 + 41 * n4 / 180);
    Alpha[1] = static_cast<double>(13 * n2 / 48 - 3 * n3 / 5 + 557 * n4 / 1440);
    Alpha[2] = static_cast<double>(61 * n3 / 240 - 103 * n4 / 140);
    Alpha[3] = static_cast<double>(49561 * n4 / 161280);
    Beta[0] = static_cast<double>(-n / 2 + 2 * n2 / 3 - 37 * n3 / 96 + n4 / 360);
    Beta[1] = static_cast<double>(-n2 / 48 - n3 / 15 + 437 * n4 / 1440);
    Beta[2] = static_cast<double>(-17 * n3 / 480 + 37 * n4 / 840);
    Beta[3] = static_cast<double>(-4397 * n4 / 161280);
    Delta[0] = static_cast<double>(2 * n - 2 * n2 / 3 - 2 * n3 + 116 * n4 / 45);
    Delta[1] = static_cast<double>(7 * n2 / 3 - 8 * n3 / 5 - 227 * n4 / 45);
    Delta[2] = static_cast<double>(56 * n3 / 15 - 136 * n4 / 35);
    Delta[3] = static_cast<double>(4279 * n4 / 630);

    Stereographic = phi0 < 1e19;
    Scale = m0;
    FalseNorthing = X0;
    FalseEasting = Y0;
    Centre[0] = 0;
    // Must be set before the centre is converted below, because GeodeticToConformal subtracts this
    // meridian.
    Centre[1] = lambda0;
    Centre[2] = 0;
    SphereRadius = SemiMajor;
    CentreGaussX = 0;
    if (Stereographic) {
        Centre[0] = phi0;
        const double s = std::sin(phi0);
        // Mean radius of curvature at the centre latitude, the geometric mean of the meridian and
        // prime vertical radii.
        SphereRadius = SemiMajor * std::sqrt(1 - EccentricitySq) / (1 - EccentricitySq * s * s);
        // Sends the projection centre itself down the chain to find its Gauss X, which the
        // stereographic steps subtract and add back.
        Geodetic[0] = phi0;
        Geodetic[1] = lambda0;
        GeodeticToConformal();
        ConformalToSphericalMercator();
        SphericalMercatorToGauss();
        CentreGaussX = Gauss[0];
    }
    // Clears what the centre left in the levels; otherwise validEntry would take it for an entered
    // point.
    for (double* level : {Geocentric, Geodetic, Conformal, SphericalMercator, Gauss, StereoPlane, Plane})
        level[0] = level[1] = NoValue;
    Geocentric[2] = NoValue;
    Height = NoValue;
    UseGlobalCorrections = false;
}

// Entry is possible at levels 0, 5 and 6 only. At level 6 the third coordinate is not checked.
bool TPrzeliczenia::validEntry() const {
    switch (NativeLevel) {
        case 0: return present(Plane[0]) && present(Plane[1]);
        case 5: return present(Geodetic[0]) && present(Geodetic[1]);
        case 6: return present(Geocentric[0]) && present(Geocentric[1]);
        default: return false;
    }
}

// Reads the native level, so it gives back the entered value after SetX and the converted one
// after CarryDown.
double TPrzeliczenia::GetX() const {
    switch (NativeLevel) {
        case 0: return Plane[0];
        case 1: return StereoPlane[0];
        case 2: return Gauss[0];
        case 3: return SphericalMercator[0];
        case 4: return Conformal[0];
        case 5: return Geodetic[0];
        case 6: return Geocentric[0];
        default: return NoValue;
    }
}

double TPrzeliczenia::GetY() const {
    switch (NativeLevel) {
        case 0: return Plane[1];
        case 1: return StereoPlane[1];
        case 2: return Gauss[1];
        case 3: return SphericalMercator[1];
        case 4: return Conformal[1];
        case 5: return Geodetic[1];
        case 6: return Geocentric[1];
        default: return NoValue;
    }
}

// Stores without converting; the pass waits for the second coordinate. At levels 1 to 4 the value
// is dropped silently.
void TPrzeliczenia::SetX(double value) {
    switch (NativeLevel) {
        case 0: Plane[0] = value; break;
        case 5: Geodetic[0] = value; break;
        case 6: Geocentric[0] = value; break;
        default: break;
    }
}

void TPrzeliczenia::StoreY(double value) {
    switch (NativeLevel) {
        case 0: Plane[1] = value; break;
        case 5: Geodetic[1] = value; break;
        case 6: Geocentric[1] = value; break;
        default: break;
    }
}

void TPrzeliczenia::SetY(double value) {
    StoreY(value);
    // Geocentric entry has nothing above it to carry to. If X is absent, the Y is kept but the
    // higher levels stay as they were.
    if (NativeLevel == 6 || !validEntry()) return;
    CarryUp(6);
}

double TPrzeliczenia::GetH() const {
    if (NativeLevel >= 0 && NativeLevel <= 5) return Height;
    if (NativeLevel == 6) return Geocentric[2];
    return NoValue;
}

// At the geocentric level this is just the third coordinate and starts no pass. Elsewhere both
// plane or geodetic coordinates must be present, or the height is ignored.
void TPrzeliczenia::SetH(double value) {
    if (NativeLevel == 6) {
        Geocentric[2] = value;
        return;
    }
    if (!validEntry()) return;
    CarryUp(5);
    // Has to come after CarryUp, since ConformalToGeodetic resets Height to NoValue, and before
    // the geocentric step, which uses it.
    Height = value;
    GeodeticToGeocentric();
}

// Meant as the last of the three geocentric coordinates: the pass down starts once X, Y and Z are
// present.
void TPrzeliczenia::SetGeocentricZ(double value) {
    Geocentric[2] = value;
    if (present(Geocentric[0]) && present(Geocentric[1]) && present(Geocentric[2])) CarryDown(6);
}

// Starts the pass down, so the latitude must already be in place.
void TPrzeliczenia::SetLongitude(double value) {
    Geodetic[1] = value;
    if (present(Geodetic[0]) && present(Geodetic[1])) CarryDown(5);
}

// Goes from the native level up to the given one, where level gates just the last two steps. From
// the plane in a Gauss projection, level 6 takes Gauss, spherical Mercator, conformal, geodetic
// and geocentric in turn; from level 5 only the geocentric step runs. Each step reads what the one
// before wrote, so the order is fixed.
void TPrzeliczenia::CarryUp(int level) {
    const int L = NativeLevel;
    if (L <= 1) {
        if (Stereographic) {
            if (L == 0) PlaneToStereographic();
            StereographicToGauss();
        } else {
            PlaneToGauss();
        }
    }
    if (L <= 2) GaussToSphericalMercator();
    if (L <= 3) SphericalMercatorToConformal();
    if (level >= 5 && L <= 4) ConformalToGeodetic();
    if (level >= 6 && L <= 5) GeodeticToGeocentric();
}

// Here level is where the input stands and the native level is where the pass stops. With level 5
// and a plane object it starts at GeodeticToConformal and leaves the geocentric values alone.
void TPrzeliczenia::CarryDown(int level) {
    const int L = NativeLevel;
    if (level >= 6 && L <= 5) GeocentricToGeodetic();
    if (level >= 5 && L <= 4) GeodeticToConformal();
    if (L <= 3) ConformalToSphericalMercator();
    if (L <= 2) SphericalMercatorToGauss();
    if (L <= 1) {
        if (Stereographic) {
            GaussToStereographic();
            if (L < 1) StereographicToPlane();
        } else {
            GaussToPlane();
        }
    }
}

void TPrzeliczenia::GeocentricToGeodetic() {
    const kavro::coords::detail::EllipsoidShape e{SemiMajor, semiMinor(), EccentricitySq, 1 - Flattening};
    // Height is an output too, so a later GetH on a plane or geodetic object returns it.
    kavro::coords::detail::GeocentricToGeodetic(e, Geocentric[0], Geocentric[1], Geocentric[2], Geodetic[0],
                                                Geodetic[1], Height);
}

void TPrzeliczenia::GeodeticToGeocentric() {
    const kavro::coords::detail::EllipsoidShape e{SemiMajor, semiMinor(), EccentricitySq, 1 - Flattening};
    kavro::coords::detail::GeodeticToGeocentric(e, Geodetic[0], Geodetic[1], Height, Geocentric[0], Geocentric[1],
                                                Geocentric[2]);
}

// The latitude is mapped conformally onto a sphere, with 0 staying 0. From here down the longitude
// is relative to the central meridian; ConformalToGeodetic adds it back.
void TPrzeliczenia::GeodeticToConformal() {
    const double phi = Geodetic[0];
    const double es = Eccentricity * std::sin(phi);
    Conformal[0] = 2 * std::atan(std::tan(phi / 2 + M_PI / 4) * std::pow((1 - es) / (1 + es), Eccentricity / 2)) -
                   HalfPi;
    Conformal[1] = Geodetic[1] - Centre[1];
}

// Transverse Mercator on the sphere. On the central meridian it gives A·chi and 0; the second
// coordinate grows without bound towards 90° from it on the equator.
void TPrzeliczenia::ConformalToSphericalMercator() {
    const double chi = Conformal[0], dl = Conformal[1];
    const double A = RectifyingRadius;
    SphericalMercator[0] = A * std::atan2(std::sin(chi), std::cos(chi) * std::cos(dl));
    SphericalMercator[1] = A * std::atanh(std::cos(chi) * std::sin(dl));
}

void TPrzeliczenia::SphericalMercatorToGauss() {
    const double A = RectifyingRadius;
    double re, im;
    sineSeries(Alpha, SphericalMercator[0] / A, SphericalMercator[1] / A, re, im);
    // The series is a small correction in units of A, added to the input. Scale and false origin
    // are not part of this level; projectionToPlane applies them.
    Gauss[0] = A * re + SphericalMercator[0];
    Gauss[1] = A * im + SphericalMercator[1];
}

// Direct inverse by its own series, with no iteration.
void TPrzeliczenia::GaussToSphericalMercator() {
    const double A = RectifyingRadius;
    double re, im;
    sineSeries(Beta, Gauss[0] / A, Gauss[1] / A, re, im);
    SphericalMercator[0] = A * re + Gauss[0];
    SphericalMercator[1] = A * im + Gauss[1];
}

void TPrzeliczenia::SphericalMercatorToConformal() {
    const double A = RectifyingRadius;
    const double xi = SphericalMercator[0] / A, eta = SphericalMercator[1] / A;
    const double e = std::exp(eta), ei = 1 / e;
    const double sh = (e - ei) / 2, ch = (e + ei) / 2;
    // ch is at least 1, so the argument of asin stays within -1 to 1.
    Conformal[0] = std::asin(std::sin(xi) / ch);
    Conformal[1] = std::atan2(sh, std::cos(xi));
}

void TPrzeliczenia::ConformalToGeodetic() {
    const double chi = Conformal[0];
    // Clenshaw on sin(2k·chi)
    const double s2 = std::sin(2 * chi), c2 = 2 * std::cos(2 * chi);
    double b1 = 0, b2 = 0;
    // The recurrence of sineSeries for a real angle; c2 already holds the factor 2.
    for (int k = 3; k >= 0; --k) {
        const double b = Delta[k] + c2 * b1 - b2;
        b2 = b1;
        b1 = b;
    }
    Geodetic[0] = chi + b1 * s2;
    Geodetic[1] = Conformal[1] + Centre[1];
    // Plane coordinates carry no height, so one from an earlier point must not survive.
    Height = NoValue;
}

// Equals 2R·tan(z/2R) for the complex Gauss coordinate z taken from the centre. On the axis y = 0
// it reduces to 2R·tan(dx/2R).
void TPrzeliczenia::GaussToStereographic() {
    const double R = SphereRadius;
    const double dx = Gauss[0] - CentreGaussX, y = Gauss[1];
    const double d = std::cosh(y / R) + std::cos(dx / R);
    StereoPlane[0] = 2 * R * std::sin(dx / R) / d;
    StereoPlane[1] = 2 * R * std::sinh(y / R) / d;
}

// Power series to the seventh degree for the inverse, 2R·atan(w/2R), so its accuracy falls with
// distance from the centre. For u = 100 km, v = 0 and R near 6380 km the first term takes off
// about 2.05 m.
void TPrzeliczenia::StereographicToGauss() {
    const double R2 = SphereRadius * SphereRadius;
    const double u = StereoPlane[0], v = StereoPlane[1];
    const double a = u * u / R2, b = v * v / R2;  // u²/R², v²/R²
    Gauss[0] = u * (1 - a / 12 + b / 4 + a * a / 80 - a * b / 8 + b * b / 16 - a * a * a / 448 +
                    3 * a * a * b / 64 - 5 * a * b * b / 64 + b * b * b / 64) +
               CentreGaussX;
    Gauss[1] = v * (1 - a / 4 + b / 12 + a * a / 16 - a * b / 8 + b * b / 80 - a * a * a / 64 +
                    5 * a * a * b / 64 - 3 * a * b * b / 64 + b * b * b / 448);
}

void TPrzeliczenia::projectionToPlane(double x, double y, double& X, double& Y) const {
    // Scale and false origin come first and the corrections work on finished plane coordinates;
    // planeToProjection undoes them in the opposite order.
    const long double px = static_cast<long double>(Scale) * x + FalseNorthing;
    const long double py = static_cast<long double>(Scale) * y + FalseEasting;
    if (UseGlobalCorrections) {
        long double cx, cy;
        Correct1965Plane(px, py, cx, cy, ZoneIndex + 1, 0);
        X = static_cast<double>(cx);
        Y = static_cast<double>(cy);
    } else {
        X = static_cast<double>(px);
        Y = static_cast<double>(py);
    }
}

void TPrzeliczenia::planeToProjection(double X, double Y, double& x, double& y) const {
    long double px = X, py = Y;
    // The last argument selects the direction, 1 here and 0 in projectionToPlane; the zone is
    // passed counted from one.
    if (UseGlobalCorrections) Correct1965Plane(X, Y, px, py, ZoneIndex + 1, 1);
    x = static_cast<double>((px - FalseNorthing) / Scale);
    y = static_cast<double>((py - FalseEasting) / Scale);
}

void TPrzeliczenia::GaussToPlane() { projectionToPlane(Gauss[0], Gauss[1], Plane[0], Plane[1]); }
void TPrzeliczenia::StereographicToPlane() { projectionToPlane(StereoPlane[0], StereoPlane[1], Plane[0], Plane[1]); }
void TPrzeliczenia::PlaneToStereographic() { planeToProjection(Plane[0], Plane[1], StereoPlane[0], StereoPlane[1]); }
void TPrzeliczenia::PlaneToGauss() { planeToProjection(Plane[0], Plane[1], Gauss[0], Gauss[1]); }

// Product of the scales of the successive mappings at the given point, in radians. Objects whose
// native level is not the plane give 1.
double TPrzeliczenia::projectionScale(double phi, double lambda) const {
    if (NativeLevel != 0) return 1;
    // Works on a copy, so the levels of the point held by this object stay untouched.
    TPrzeliczenia p(*this);
    p.Geodetic[0] = phi;
    p.Geodetic[1] = lambda;
    p.GeodeticToConformal();
    p.ConformalToSphericalMercator();
    p.SphericalMercatorToGauss();
    const double A = RectifyingRadius;
    // d(Gauss)/d(spherical Mercator) = 1 + sum 2k·alpha_k·cos(2k·zeta')
    const std::complex<double> zeta(p.SphericalMercator[0] / A, p.SphericalMercator[1] / A);
    std::complex<double> d = 1;
    for (int k = 1; k <= 4; ++k) d += 2.0 * k * Alpha[k - 1] * std::cos(2.0 * k * zeta);
    const double chi = p.Conformal[0], dl = p.Conformal[1];
    // The spherical Mercator scale already multiplied by cos(chi); divided by the parallel's
    // radius nCos below, it gives the scale relative to the ellipsoid.
    const double sphere = 1 / std::sqrt(std::tan(chi) * std::tan(chi) + std::cos(dl) * std::cos(dl));
    const double s = std::sin(phi);
    const double nCos = SemiMajor / std::sqrt(1 - EccentricitySq * s * s) * std::cos(phi);
    double k = A * std::abs(d) * sphere / nCos;
    if (Stereographic) {
        const double R = SphereRadius;
        const double dx = p.Gauss[0] - CentreGaussX, y = p.Gauss[1];
        const double c = std::cos(dx / (2 * R)), sh = std::sinh(y / (2 * R));
        // Derivative of 2R·tan(z/2R): |cos(z/2R)|² equals c² + sh². At the centre it is 1 and
        // changes nothing.
        k /= c * c + sh * sh;
    }
    return Scale * k;
}

double TPrzeliczenia::PointScale(double phi, double lambda) const { return projectionScale(phi, lambda); }
