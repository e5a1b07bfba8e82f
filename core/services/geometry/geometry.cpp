/*
 * Computes plane survey geometry: azimuths, angles, distances, intersections, and points from
 * polar or orthogonal measurements. Angles are handled in grads inside, with azimuths counted from
 * +X towards +Y; readings in the user's unit pass through AngleToGrads first. Distances go between
 * terrain and plane by a height reduction and a projection factor, which comes from the options or
 * from the scale distortion at the point. The polar and orthogonal calculations are built on these
 * basic functions. NoValue marks an absent number, and functions that can fail return false, some
 * after showing a message.
 */
#include "core/services/geometry/geometry.h"

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <utility>

#include "compute/coords/TPrzeliczenia.h"
#include "compute/coords/nationalsystems.h"
#include "core/pointstore/pointstore.h"
#include "platform/ui/ui.h"
#include "settings/options.h"

namespace kavro::geometry {

GeometryOptions GeometryOptions::From(const Topcja& o) {
    GeometryOptions g;
    g.Projection = o.Projection;
    g.ProjectionFactor = o.ProjectionFactor;
    g.Zone1965 = o.Zone1965;
    g.Zone2000 = o.Zone2000;
    g.HeightAboveSeaLevel = o.HeightAboveSeaLevel;
    g.AnglesInGrads = o.AnglesInGrads;
    g.DecimalDegrees = o.DecimalDegrees;
    g.MisclosureRule = o.MisclosureRule;
    g.ProjectionReductions = o.ProjectionReductions;
    return g;
}

bool CoordinatesEqual(int decimals, double a, double b) {
    // Two absent values are equal and an absent one differs from a present one; without this the
    // rounding would compare the marker as a number.
    if (a >= NoValue || b >= NoValue) return a >= NoValue && b >= NoValue;
    return EqualAtDecimals(decimals, a, b);
}

namespace {

// The azimuth in grads, from 0 to below 400, or -1 when both differences are 0. The arctangent
// covers just -100 to 100, so the signs pick the quadrant. For dX = -1, dY = 1 it gives -50 and
// the result is 200 - 50 = 150; for dX = -1, dY = -1 it gives 50 and the result is 250.
template <typename T>
T quadrantRule(T dX, T dY) {
    if (dX == 0 && dY == 0) return -1;
    if (dX == 0) return dY > 0 ? 100 : 300;
    const T a = dY == 0 ? T(0) : std::atan(dY / dX) * T(Rho);
    T r;
    if (dY < 0 && dX < 0) r = a + 200;
    else if (dY < 0) r = 400 - std::fabs(a);
    else if (dX < 0) r = 200 - std::fabs(a);
    else r = a;
    // With a tiny negative dY, 400 - |a| can round to 400 itself, which is direction 0.
    if (r >= 400) r -= 400;
    return r;
}

// (c, s) brought to an angle by the quadrant rule; c = 0 gives 100 for s > 0, else 300.
double angleOfCosSin(double c, double s) {
    // Here the undefined case is NoValue and not -1, because the callers compare angles with
    // NoValue.
    if (c == 0 && s == 0) return NoValue;
    return quadrantRule(c, s);
}

PointRecord at(double X, double Y) {
    PointRecord p;
    p.X = X;
    p.Y = Y;
    return p;
}

void showFailure(const char* text) { kavro::ui::showError(text); }

// The numbered error 400 as the warning dialog shows it.
void showParallelLines() {
    kavro::ui::Message m;
    m.caption = "UWAGA !!";
    m.text = "\n\nProste równoległe";
    m.icon = kavro::ui::Icon::Warning;
    m.buttons = {kavro::ui::Button::Ok};
    m.escapeAnswer = kavro::ui::Button::Ok;
    m.style = kavro::ui::Style::WarningDialog;
    m.fontPointSize = 12;
    kavro::ui::current().message(m);
}

// The point scale minus 1 of a national system at a plane point; false when
// the system cannot carry the point.
bool systemDistortion(int systemType, int index, double X, double Y, double& k) {
    std::unique_ptr<TPrzeliczenia> s = kavro::coords::CreateSystem(systemType, index);
    if (!s) return false;
    s->SetX(X);
    s->SetY(Y);
    const double phi = s->Geodetic[0], lambda = s->Geodetic[1];
    // k is written only after the checks have passed. A point the transformation cannot handle
    // returns false, and GetScaleDistortion then uses the closed form.
    if (!std::isfinite(phi) || !std::isfinite(lambda) || std::fabs(phi) > 1.6) return false;
    const double scale = s->PointScale(phi, lambda);
    if (!std::isfinite(scale) || scale <= 0) return false;
    k = scale - 1;
    return true;
}

// The area of each system where the distortion is defined, and the
// instructions' closed forms. systemType/index name the system of
// compute/coords for the point.
bool distortionArea(const GeometryOptions& o, int zone, double X, double Y, int& systemType, int& index,
                    double& approx) {
    // The limits and the closed forms below are in kilometres, the coordinates in metres.
    const double x = X / 1000, y = Y / 1000;
    switch (o.Projection) {
    case 3: {
        static const double offsets[] = {5000, 6000, 7000, 8000};
        if (o.Zone2000 < 0 || o.Zone2000 > 3) return false;
        const double off = offsets[o.Zone2000];
        if (x < 5300 || x > 6300 || y - off < 0 || y - off > 1000) return false;
        systemType = kavro::coords::System2000;
        index = o.Zone2000;
        // For zone index 1 and Y = 6400000, y - off is 400, so the form gives (100 * 100 * 0.01228
        // - 77) / 1e6 = 4.58e-5.
        approx = ((y - off - 500) * (y - off - 500) * 0.01228 - 77) / 1e6;
        return true;
    }
    case 4:
        if (x < 0 || x > 1000 || y < 0 || y > 1000) return false;
        systemType = kavro::coords::System1992;
        index = 0;
        approx = ((y - 500) * (y - 500) * 0.01228 - 700) / 1e6;
        return true;
    default:
        break;
    }
    struct Zone {
        double x0, y0, m;
    };
    static const Zone zones[] = {{5467, 4637, 6.13164706},
                                 {5806, 4603, 6.13514556},
                                 {5999, 3501, 6.13434346},
                                 {5627, 3703, 6.13699929}};
    // Projections other than 3 and 4 come here and go by the `zone` argument, from 1 to 5; another
    // zone has no distortion.
    if (zone >= 1 && zone <= 4) {
        char bx[64], by[64];
        std::snprintf(bx, sizeof bx, "%.0f", X);
        std::snprintf(by, sizeof by, "%.0f", Y);
        // The digits are counted on the rounded number, so 9999999.6 becomes 10000000 with eight
        // digits and is refused.
        if (x < 5000 || y < 3000 || std::string(bx).size() != 7 || std::string(by).size() != 7) return false;
        const Zone& z = zones[zone - 1];
        // The distortion grows with the square of the distance from the zone's centre: -200 / 1e6
        // at the centre, and 100 km from it in zone 1 (61.3 - 200) / 1e6 = -1.387e-4.
        approx = (((x - z.x0) * (x - z.x0) + (y - z.y0) * (y - z.y0)) * z.m / 1000 - 200) / 1e6;
    } else if (zone == 5) {
        if (y < 100) return false;
        approx = ((y - 237) * (y - 237) * 0.01227 - 17) / 1e6;
    } else {
        return false;
    }
    systemType = kavro::coords::System1965;
    // Zones count from 1, the systems' indexes from 0.
    index = zone - 1;
    return true;
}

// k of the reductions: none, the fixed factor, or the distortion (0 outside
// the area).
double reductionFactor(const GeometryOptions& o, int zone, double X, double Y) {
    // The result has two meanings. For projection 2 it is the whole factor to multiply by,
    // otherwise the scale minus 1, to be added. The callers must branch on the projection in the
    // same way.
    if (o.Projection == 0) return 0;
    if (o.Projection == 2) return o.ProjectionFactor;
    double k = 0;
    if (!GetScaleDistortion(o, zone, X, Y, k)) k = 0;
    return k;
}

}  // namespace

// Coinciding points give -1 here, not NoValue, so a caller has to test for that value.
double AzimuthOfDelta(double dX, double dY) { return quadrantRule(dX, dY); }
long double AzimuthOfDeltaExt(long double dX, long double dY) { return quadrantRule(dX, dY); }
double AzimuthGrads(double X1, double Y1, double X2, double Y2) { return quadrantRule(X2 - X1, Y2 - Y1); }
double AzimuthBetween(const PointRecord& a, const PointRecord& b) { return AzimuthGrads(a.X, a.Y, b.X, b.Y); }

// The angle at C from the arm CA to the arm CB, in the direction of growing azimuth, 0 to below
// 400. The scalar and the cross product serve as cosine and sine; they need no scaling, as just
// their ratio and signs matter. With C at (0, 0), A at (1, 0) and B at (0, 1) they are 0 and 1,
// which gives 100. An arm of no length gives NoValue.
double AngleAtPoint(double XA, double YA, double XB, double YB, double XC, double YC) {
    const double a1 = XA - XC, b1 = YA - YC, a2 = XB - XC, b2 = YB - YC;
    if ((a1 == 0 && b1 == 0) || (a2 == 0 && b2 == 0)) return NoValue;
    return angleOfCosSin(a1 * a2 + b1 * b2, a1 * b2 - b1 * a2);
}

double AngleBetween(const PointRecord& a, const PointRecord& b, const PointRecord& v) {
    return AngleAtPoint(a.X, a.Y, b.X, b.Y, v.X, v.Y);
}

double Distance(bool horizontalOnly, double X1, double Y1, double X2, double Y2, double H1, double H2) {
    // An absent coordinate gives 0, the same result as two coinciding points.
    if (X1 == NoValue || Y1 == NoValue || X2 == NoValue || Y2 == NoValue) return 0;
    const double dX = X2 - X1, dY = Y2 - Y1;
    // The sloping distance needs both heights; if one is absent, the horizontal distance is
    // returned.
    if (!horizontalOnly && H1 < NoValue && H2 < NoValue) {
        const double dH = H2 - H1;
        return std::sqrt(dX * dX + dY * dY + dH * dH);
    }
    return std::sqrt(dX * dX + dY * dY);
}

double PointDistance(const PointRecord& a, const PointRecord& b) { return Distance(true, a.X, a.Y, b.X, b.Y, 0, 0); }

double AngleToGrads(const GeometryOptions& o, bool anglesInGrads, double value) {
    // Written with the negation so that NaN is refused too, along with values over 1000.
    if (!(value <= 1000)) return NoValue;
    if (anglesInGrads) return value;
    if (o.DecimalDegrees) return value / 0.9;
    // d.mmss: the text of |value| with 4 decimals.
    char buf[64];
    // 45.3015 is read as 45 degrees, 30 minutes and 15 seconds: 45.50417 / 0.9 = 50.56019 grads.
    // Cutting the parts from rounded text keeps binary fractions from turning 30 minutes into 29.
    // The sign is set aside and put back at the end, since -0.3000 has no sign left in its whole
    // degrees.
    std::snprintf(buf, sizeof buf, "%.4f", std::fabs(value));
    const std::string t = buf;
    const std::size_t dot = t.find('.');
    const double degrees = std::stod(t.substr(0, dot));
    const double minutes = std::stod(t.substr(dot + 1, 2));
    const double seconds = std::stod(t.substr(t.size() - 2));
    const double g = (degrees + minutes / 60 + seconds / 3600) / 0.9;
    return value < 0 ? -g : g;
}

// The opposite of AngleToGrads, with the result in the user's unit; degrees, minutes and seconds
// are packed as d.mmss.
double GradsToAngle(const GeometryOptions& o, bool anglesInGrads, double value) {
    if (!(value <= 1000)) return NoValue;
    if (anglesInGrads) return value;
    if (o.DecimalDegrees) return value * 0.9;
    const double a = value * 0.9;
    double degrees = std::trunc(a);
    const double m = (a - degrees) * 60;
    double minutes = std::trunc(m);
    double seconds = (m - minutes) * 60;
    // Carries by the magnitude, so that negative angles carry alike.
    if (std::fabs(std::round(seconds)) >= 60) {
        // Without the carries a text with 60 seconds could come out. 99.99999 grads are 89
        // degrees, 59 minutes and 59.97 seconds; the seconds round to 60, the minutes become 60 in
        // turn, and the result is 90.
        seconds = 0;
        minutes += a < 0 ? -1 : 1;
    }
    if (std::fabs(std::round(minutes)) >= 60) {
        minutes = 0;
        degrees += a < 0 ? -1 : 1;
    }
    if (std::fabs(std::round(degrees)) >= 360) degrees = 0;
    return degrees + minutes / 100 + seconds / 10000;
}

// Uses the closed form alone and does not build the coordinate system, unlike GetScaleDistortion.
// Outside the area k is 0 and the result false. For projection 2, k is the fixed factor itself,
// not a scale minus 1.
bool ApproximateScaleDistortion(const GeometryOptions& o, int zone, double X, double Y, double& k) {
    k = 0;
    if (o.Projection == 2) {
        k = o.ProjectionFactor;
        return true;
    }
    int type = 0, index = 0;
    double approx = 0;
    if (!distortionArea(o, zone, X, Y, type, index, approx)) return false;
    k = approx;
    return true;
}

bool GetScaleDistortion(const GeometryOptions& o, int zone, double X, double Y, double& k) {
    k = 0;
    if (o.Projection == 2) {
        k = o.ProjectionFactor;
        return true;
    }
    int type = 0, index = 0;
    double approx = 0;
    if (!distortionArea(o, zone, X, Y, type, index, approx)) return false;
    double exact = 0;
    // The area test decides between true and false; a failed transformation inside the area just
    // falls back to the closed form.
    k = systemDistortion(type, index, X, Y, exact) ? exact : approx;
    return true;
}

double ReduceDistanceToPlane(const GeometryOptions& o, int zone, double X, double Y, double H, double d) {
    const double k = reductionFactor(o, zone, X, Y);
    // The height reduction comes first and applies under every projection, also without one. With
    // H = 0 and k = 0 the distance stays as it was.
    d = d - d * H / EarthRadius;
    return o.Projection == 2 ? d * k : d + d * k;
}

// Undoes ReduceDistanceToPlane at the same point, so a change to one formula needs the matching
// change in the other. A zero divisor gives the distance back unchanged.
double ReduceDistanceToTerrain(const GeometryOptions& o, int zone, double X, double Y, double H, double p) {
    const double k = reductionFactor(o, zone, X, Y);
    if (o.Projection == 2) {
        const double r = k - H * k / EarthRadius;
        return r == 0 ? p : p / r;
    }
    // This is (EarthRadius - H) * (1 + k) multiplied out, the factor of the plane reduction times
    // the radius.
    const double den = EarthRadius - H + k * EarthRadius - H * k;
    return den == 0 ? p : p * EarthRadius / den;
}

// Works both ways from station s. With `compute`, third and fourth are a direction reading and a
// distance, and out gets the point. Without it they are the point's X and Y, and out.X gets the
// direction in grads, out.Y the distance. The reference points come by value because they may be
// swapped here. misclosure stays NoValue unless a second reference is used.
void PolarPoint(const GeometryOptions& o, const PointRecord& s, PointRecord r1, PointRecord r2, double reading1,
                double reading2, double third, double fourth, bool compute, PointRecord& out, double& misclosure) {
    const bool g = o.AnglesInGrads;
    misclosure = NoValue;
    if (!compute) {
        const PointRecord p = at(third, fourth);
        const double angle = AngleBetween(r1, p, s);
        const double first = AngleToGrads(o, g, reading1);
        if (angle >= NoValue || first >= NoValue) {
            out.X = NoValue;
            out.Y = NoValue;
            return;
        }
        double direction = first + angle;
        // One subtraction is enough, since the angle is below 400 and the reading is expected to
        // be as well.
        if (direction >= 400) direction -= 400;
        out.X = direction;
        double d = PointDistance(s, p);
        if (o.ProjectionReductions) d = ReduceDistanceToTerrain(o, o.Zone1965, s.X, s.Y, o.HeightAboveSeaLevel, d);
        out.Y = d;
        return;
    }
    double orientation;
    if (reading2 != NoValue) {
        // The reference with the smaller reading leads, and its point must move along with it.
        if (reading1 > reading2) {
            std::swap(r1, r2);
            std::swap(reading1, reading2);
        }
        // The orientation is the azimuth of the instrument's zero direction; added to a reading,
        // it gives an azimuth.
        orientation = AzimuthOfDelta(r1.X - s.X, r1.Y - s.Y) - AngleToGrads(o, g, reading1);
        const double t = (AngleToGrads(o, g, reading2) + orientation) / Rho;
        // A point 100 units along the direction in which the second reference should lie; the
        // angle from it to the real reference is the misclosure.
        const PointRecord predicted = at(s.X + 100 * std::cos(t), s.Y + 100 * std::sin(t));
        double u = AngleBetween(predicted, r2, s);
        if (u < NoValue) {
            // Brings the angle to a signed one: 399.998 becomes -0.002, and the orientation then
            // turns by -0.001, sharing the error equally between both references.
            if (u >= 200) u -= 400;
            misclosure = u;
            orientation += u / 2;
        }
    } else {
        orientation = AzimuthBetween(s, r1) - AngleToGrads(o, g, reading1);
    }
    const double direction = AngleToGrads(o, g, third);
    // An absent reading or distance leaves the point as it was.
    if (std::fabs(orientation) >= 1e10 || direction >= NoValue || !(fourth < NoValue)) return;
    const double d = ReduceDistanceToPlane(o, o.Zone1965, s.X, s.Y, o.HeightAboveSeaLevel, fourth);
    const double t = (direction + orientation) / Rho;
    out.X = s.X + d * std::cos(t);
    out.Y = s.Y + d * std::sin(t);
}

// Works both ways on the baseline from a to b. Forward, e and c are a chainage and an offset and
// out gets the coordinates; backward, e and c are X and Y and out gets the chainage and the
// offset. m is the measured length and a0 the chainage of a, counted as absent from 1e13 up.
// Lengths are reduced at point a.
void OrthogonalOffsets(const GeometryOptions& o, const PointRecord& a, const PointRecord& b, bool forward,
                       double m, double e, double c, double a0, PointRecord& out, OrthogonalResult& r) {
    const int zone = o.Zone1965;
    const double H = o.HeightAboveSeaLevel;
    auto reduce = [&](double v) { return ReduceDistanceToPlane(o, zone, a.X, a.Y, H, v); };
    auto toTerrain = [&](double v) { return ReduceDistanceToTerrain(o, zone, a.X, a.Y, H, v); };
    if (e > 1e15) e = 0;
    if (c > 1e15) c = 0;
    const double dX = b.X - a.X, dY = b.Y - a.Y;
    double L = std::sqrt(dX * dX + dY * dY);
    r.Computed = L;
    const bool withA0 = a0 < 1e13;
    if (withA0) {
        // A point's X in the backward direction is no chainage: A's chainage
        // goes onto the computed chainage instead.
        if (forward) e -= a0;
        // From here L is the chainage of the baseline's end and no longer its bare length.
        L += a0;
    }
    r.ReducedMeasured = reduce(m);
    if (m == NoValue || m == 0) {
        // Without a measured length the computed one takes its place, so the difference is 0 and
        // nothing is stretched.
        m = L;
        r.ReducedMeasured = L;
    }
    r.Difference = m != 0 ? r.ReducedMeasured - L : 0;
    // For L = 100 rule 1 allows sqrt(0.013481) = 0.116 and rule 2 allows 0.059. Under another rule
    // r.Allowed keeps the caller's value.
    if (o.MisclosureRule == 1) r.Allowed = std::sqrt(3.481e-5 * L + 0.01);
    else if (o.MisclosureRule == 2) r.Allowed = 0.0059 * std::sqrt(L);
    // Dividing by the measured length spreads the misclosure evenly. With 100.00 computed and
    // 100.02 measured, chainage 50.01 lands 50.00 from a. Backward the divisor is 99.98, which
    // turns 50.00 into 50.01 again.
    const double q = forward ? r.ReducedMeasured : L - r.Difference;
    // Zero direction numbers remain for a baseline of no length, so the division is skipped and a
    // forward point falls on a.
    double cs = 0, sn = 0;
    if (L != 0) {
        if (withA0) {
            // The measured length runs from the chainage's zero, so a0 is taken off to get the
            // baseline itself.
            const double q2 = m - a0 == 0 ? 0 : reduce(m - a0);
            if (q2 != 0) {
                cs = dX / q2;
                sn = dY / q2;
            }
        } else if (q != 0) {
            cs = dX / q;
            sn = dY / q;
        }
    }
    if (e != NoValue && c != NoValue) {
        if (forward) {
            // On a baseline along +X, cs is 1 and sn is 0, so a positive offset goes towards +Y,
            // the side of growing azimuth.
            out.X = a.X + reduce(e) * cs - reduce(c) * sn;
            out.Y = a.Y + reduce(e) * sn + reduce(c) * cs;
        } else {
            double chainage = (e - a.X) * cs + (c - a.Y) * sn;
            double offset = -(e - a.X) * sn + (c - a.Y) * cs;
            if (o.ProjectionReductions) {
                chainage = toTerrain(chainage);
                offset = toTerrain(offset);
            }
            out.X = withA0 ? chainage + a0 : chainage;
            out.Y = offset;
        }
    }
    // Includes a0 when one is given, unlike the bare length stored at the start.
    r.Computed = L;
}

// Drops a perpendicular from the centre onto the line and goes half the chord both ways. p1 lies
// towards q and p2 towards p. With centre (0, 0), r = 5 and the line from (3, -10) to (3, 10), h
// is 3, the half chord 4 and the points are (3, 4) and (3, -4).
bool IntersectLineCircle(const GeometryOptions& o, const PointRecord& c, const PointRecord& pIn,
                         const PointRecord& qIn, double r, PointRecord& p1, PointRecord& p2, bool figures,
                         double offset) {
    const char* failure = figures ? "Figury nie przecinają się" : "Okręgi nie przecinają się";
    PointRecord p = pIn, q = qIn;
    if (offset < NoValue) {
        OrthogonalResult res;
        PointRecord moved = pIn;
        OrthogonalOffsets(o, pIn, qIn, true, NoValue, 0, offset, 0, moved, res);
        PointRecord movedQ = qIn;
        // The far end is moved at the chainage the first call computed, so the two calls must stay
        // in this order.
        OrthogonalOffsets(o, pIn, qIn, true, NoValue, res.Computed, offset, 0, movedQ, res);
        p.X = moved.X;
        p.Y = moved.Y;
        q.X = movedQ.X;
        q.Y = movedQ.Y;
    }
    // The signs differ on purpose: the direction from p to q is (-dX, dY), and the formulas below
    // count on it.
    const double dX = p.X - q.X, dY = q.Y - p.Y;
    const double L = std::sqrt(dX * dX + dY * dY);
    if (L == 0) {
        showFailure(failure);
        return false;
    }
    const double h = ((p.Y - c.Y) * (p.X - q.X) - (p.Y - q.Y) * (p.X - c.X)) / L;
    double under = r * r - h * h;
    // A tangent line is not lost to rounding.
    if (under < 0 && under > -1e-12 * r * r) under = 0;
    if (under < 0) {
        showFailure(failure);
        return false;
    }
    const double s = std::sqrt(under);
    const double fX = c.X + h * dY / L, fY = c.Y + h * dX / L;
    p1.X = fX - s * dX / L;
    p1.Y = fY + s * dY / L;
    p2.X = fX + s * dX / L;
    p2.Y = fY - s * dY / L;
    return true;
}

bool IntersectCircles(const PointRecord& a, const PointRecord& b, double ra, double rb, PointRecord& p1,
                      PointRecord& p2) {
    const double dX = a.X - b.X, dY = a.Y - b.Y;
    const double d = std::sqrt(dX * dX + dY * dY);
    // Rounding of the coordinates and radii must not part tangent circles.
    const double slack = 1e-12 * (d + ra + rb) +
                         1e-15 * (std::fabs(a.X) + std::fabs(a.Y) + std::fabs(b.X) + std::fabs(b.Y));
    // Catches circles too far apart and those with one centre, where the division by d would fail.
    if (ra + rb < d - slack || d == 0) {
        showFailure("Okręgi nie przecinają się");
        return false;
    }
    // The distance from b towards a at which the common chord crosses. With b at (0, 0), a at (8,
    // 0) and both radii 5 it is 4, the half chord is 3, and the points are (4, -3) and (4, 3).
    const double aa = (rb * rb - ra * ra + d * d) / (2 * d);
    double under = rb * rb - aa * aa;
    if (under < 0 && under > -4 * (rb + ra) * slack - 1e-12 * rb * rb) under = 0;
    // This catches one circle inside the other, which the sum of the radii does not show: radii 10
    // and 1 at a distance of 2 give aa = -23.75.
    if (under < 0) {
        showFailure("Okręgi nie przecinają się");
        return false;
    }
    const double h = std::sqrt(under);
    p1.X = b.X + aa * dX / d + h * dY / d;
    p1.Y = b.Y + aa * dY / d - h * dX / d;
    p2.X = b.X + aa * dX / d - h * dY / d;
    p2.Y = b.Y + aa * dY / d + h * dX / d;
    return true;
}

// The line is X = slope * Y + intercept, so the slope is dX / dY; (0, 0) and (10, 5) give slope 2
// and intercept 0. When Y is constant the result is false and the intercept holds that Y instead
// of an X. Callers need the result to read the intercept rightly.
bool LineThroughPoints(long double X1, long double Y1, long double X2, long double Y2, long double& slope,
                       long double& intercept) {
    if (Y2 != Y1) {
        slope = (X2 - X1) / (Y2 - Y1);
        intercept = X1 - Y1 * slope;
        return true;
    }
    slope = 1e13L;
    intercept = Y1;
    return false;
}

// f1 and f2 mark lines of constant Y, whose b is a Y. Two such lines, or slopes closer than 1e-9,
// count as parallel; X and Y are then left untouched.
bool IntersectLines(long double m1, long double b1, bool f1, long double m2, long double b2, bool f2, bool message,
                    double& X, double& Y) {
    if ((std::fabs(m1 - m2) < 1e-9L && !f1 && !f2) || (f1 && f2)) {
        if (message) showParallelLines();
        return false;
    }
    long double x, y;
    if (f1) {
        y = b1;
        x = b2 + m2 * y;
    } else if (f2) {
        y = b2;
        x = b1 + m1 * y;
    } else {
        // X = 2Y and X = -Y + 6 give y = 6 / 3 = 2 and x = 4.
        y = (b2 - b1) / (m1 - m2);
        x = b1 + m1 * y;
    }
    X = static_cast<double>(x);
    Y = static_cast<double>(y);
    return true;
}

bool IntersectOffsetLines(double X1, double Y1, double X2, double Y2, double X3, double Y3, double X4, double Y4,
                          double& X, double& Y, bool message, double offset1, double offset2) {
    struct Line {
        long double slope = 0, intercept = 0;
        bool constantY = false;
    };
    auto moved = [](double xa, double ya, double xb, double yb, double offset) {
        if (offset > 1e15) offset = 0;
        Line l;
        l.constantY = !LineThroughPoints(xa, ya, xb, yb, l.slope, l.intercept);
        const long double az = AzimuthOfDeltaExt((long double)xb - xa, (long double)yb - ya);
        long double off = offset;
        // The sign follows the direction of the line, so that a positive offset falls on the same
        // side as in OrthogonalOffsets, whichever way the line runs.
        if (az > 0 && az <= 200) off = -off;
        // With a constant Y the offset adds straight to that Y. Otherwise the perpendicular offset
        // is turned into a shift along X: at slope 1 an offset of 1 moves the intercept by 1.414.
        if (l.slope >= 1e13L) l.intercept += off;
        else l.intercept += off / std::cos(std::atan(l.slope));
        return l;
    };
    const Line l1 = moved(X1, Y1, X2, Y2, offset1);
    const Line l2 = moved(X3, Y3, X4, Y4, offset2);
    return IntersectLines(l1.slope, l1.intercept, l1.constantY, l2.slope, l2.intercept, l2.constantY, message, X, Y);
}

}  // namespace kavro::geometry
