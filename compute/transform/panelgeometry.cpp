/*
 * Computes points on the map from a base line P-K, measured distances, turns and a second line
 * A-B. Each construction checks its inputs, builds a starting point and a direction, and then
 * either steps along that direction or hands both to meet for the intersection. Distances entered
 * by the user pass through TerrainDistanceToPlane, which multiplies them by the local scale of the
 * projection and the height reduction. Constructions that only join given points and directions
 * take no options, since nothing is measured in them. IntersectTurnedLines works apart from meet
 * and uses the azimuth and intersection functions of the geometry service.
 */
#include "compute/transform/panelgeometry.h"

#include <cmath>
#include <memory>

#include "compute/coords/TPrzeliczenia.h"
#include "compute/coords/nationalsystems.h"

namespace kavro::transform {

namespace {

constexpr double kTiny = 1e-15;
constexpr double kPi = 3.14159265358979323846;

// Also refuses NaN and infinities, so callers need no separate test for them.
bool given(double v) { return std::isfinite(v) && present(v); }
bool given(PlanePoint p) { return given(p.X) && given(p.Y); }

double dot(PlanePoint a, PlanePoint b) { return a.X * b.X + a.Y * b.Y; }
double crossProduct(PlanePoint a, PlanePoint b) { return a.X * b.Y - a.Y * b.X; }
PlanePoint minus(PlanePoint a, PlanePoint b) { return {a.X - b.X, a.Y - b.Y}; }
PlanePoint along(PlanePoint z, PlanePoint w, double r) { return {z.X + r * w.X, z.Y + r * w.Y}; }
// With X to the north and Y to the east, a positive angle turns clockwise: (1, 0) turned by pi/2
// becomes (0, 1).
PlanePoint turned(PlanePoint d, double a) {
    const double c = std::cos(a), s = std::sin(a);
    return {c * d.X - s * d.Y, s * d.X + c * d.Y};
}

// The point scale of the system (type, index) at the plane point; false when
// the system cannot carry the point.
bool systemScale(int type, int index, double X, double Y, double& scale) {
    std::unique_ptr<TPrzeliczenia> s = kavro::coords::CreateSystem(type, index);
    if (!s) return false;
    // Both plane coordinates must be set before Geodetic is read, since the latitude and longitude
    // are taken from the system object after these calls.
    s->SetX(X);
    s->SetY(Y);
    const double phi = s->Geodetic[0], lambda = s->Geodetic[1];
    if (!std::isfinite(phi) || !std::isfinite(lambda) || std::fabs(phi) > 1.6) return false;
    const double m = s->PointScale(phi, lambda);
    if (!std::isfinite(m) || m <= 0) return false;
    scale = m;
    return true;
}

// Both ends belong to the range, and NaN is outside it.
bool inside(double v, double from, double to) { return v >= from && v <= to; }

// The system of compute/coords whose scale applies at (X, Y), if any.
bool scaleSystem(const PanelOptions& o, double X, double Y, int& type, int& index) {
    // Projections 4 and 3 return false outside their own areas and do not fall through to the 1965
    // boxes; every other projection value does use them.
    if (o.Projection == 4) {
        if (!inside(X, 0, 1e6) || !inside(Y, 0, 1e6)) return false;
        type = kavro::coords::System1992;
        index = 0;
        return true;
    }
    if (o.Projection == 3) {
        if (o.Zone2000 < 0 || o.Zone2000 > 4) return false;
        // Each zone has its own million in Y: Zone2000 = 2 gives west = 7,000,000, so Y must lie
        // between 7,000,000 and 8,000,000.
        const double west = (5 + o.Zone2000) * 1e6;
        if (!inside(X, 5.3e6, 6.3e6) || !inside(Y, west, west + 1e6)) return false;
        type = kavro::coords::System2000;
        index = o.Zone2000;
        return true;
    }
    struct Box {
        double x1, x2, y1, y2;
    };
    // Entry i belongs to zone i + 1. The boxes overlap, for example the first two for X from
    // 5,600,000 to 5,680,000, so the zone has to come from the options and cannot be found from
    // the point.
    static const Box boxes[] = {{5280000, 5680000, 4352000, 4992000},
                                {5600000, 6000000, 4352000, 4992000},
                                {5760000, 6160000, 3264000, 3904000},
                                {5400000, 5800000, 3520000, 4160000},
                                {600000, 1000000, 128000, 768000}};
    if (o.Zone1965 < 1 || o.Zone1965 > 5) return false;
    const Box& b = boxes[o.Zone1965 - 1];
    if (!inside(X, b.x1, b.x2) || !inside(Y, b.y1, b.y2)) return false;
    type = kavro::coords::System1965;
    index = o.Zone1965 - 1;
    return true;
}

// Two directions closer to parallel than 1e-15 (the sine of their angle):
// the rounding of a turn by a quarter or a half must not give a point far
// off the map.
bool nearlyParallel(PlanePoint w, PlanePoint v) {
    // The cross product equals both lengths times the sine of the angle, so the test does not
    // depend on the lengths. The negated comparison makes NaN count as parallel. A zero vector is
    // not caught, as 0 >= 0 holds, so callers must rule it out first.
    return !(std::fabs(crossProduct(w, v)) >= kTiny * std::hypot(w.X, w.Y) * std::hypot(v.X, v.Y));
}

// Z + r·w meeting the infinite line A-B.
bool meet(PlanePoint z, PlanePoint w, PlanePoint a, PlanePoint b, PlanePoint& out) {
    if (!given(z) || !given(a) || !given(b)) return false;
    const PlanePoint ab = minus(b, a);
    if (!(std::hypot(w.X, w.Y) >= kTiny) || !(std::hypot(ab.X, ab.Y) >= kTiny) || nearlyParallel(w, ab))
        return false;
    // Solves for the multiple r of w at which the point lies on A-B; w need not be a unit vector.
    // For z = (0, 0), w = (1, 0), a = (5, -1), b = (5, 1) it is 10 / 2 = 5, which gives (5, 0). r
    // may be negative, and the point may lie beyond A or B.
    const PlanePoint r = along(z, w, crossProduct(minus(a, z), ab) / crossProduct(w, ab));
    if (!std::isfinite(r.X) || !std::isfinite(r.Y)) return false;
    out = r;
    return true;
}

// d = K - P and its length; false for absent ends.
bool lineOf(PlanePoint p, PlanePoint k, PlanePoint& d, double& length) {
    // Coinciding ends still give true, with length 0. Callers that divide by the length must test
    // it, while those that pass d to meet rely on the test there.
    if (!given(p) || !given(k)) return false;
    d = minus(k, p);
    length = std::hypot(d.X, d.Y);
    return true;
}

PlanePoint unitOr(PlanePoint v) {
    const double l = std::hypot(v.X, v.Y);
    if (!(l >= kTiny)) return v;
    return {v.X / l, v.Y / l};
}

}  // namespace

double PlaneScaleFactor(const PanelOptions& o, double X, double Y) {
    double f = 1;
    int type = 0, index = 0;
    double m = 0;
    // Any failure along this chain leaves the factor at 1, so a point outside the known areas is
    // measured without projection scale.
    if (given(X) && given(Y) && scaleSystem(o, X, Y, type, index) && systemScale(type, index, X, Y, m)) f = m;
    const double h = o.HeightAboveSeaLevel;
    // At a height of 1000 the factor is multiplied by about 0.999843. Heights outside the range,
    // an absent height among them, give no reduction. The limits also keep the factor above zero,
    // which the division in PlaneDistanceToTerrain needs.
    if (h > -1000 && h <= 10000) f *= 1 - h / kavro::geometry::EarthRadius;
    return f;
}

double TerrainDistanceToPlane(const PanelOptions& o, double X, double Y, double s) {
    return s * PlaneScaleFactor(o, X, Y);
}

// Reverses TerrainDistanceToPlane only when the same options and the same point are given, because
// the factor changes with the place.
double PlaneDistanceToTerrain(const PanelOptions& o, double X, double Y, double s) {
    return s / PlaneScaleFactor(o, X, Y);
}

// 100 grads and 90 degrees both give pi / 2.
double AngleToRadians(const PanelOptions& o, double a) { return a * kPi / (o.AnglesInGrads ? 200 : 180); }

bool PointFromOrthogonalMeasures(const PanelOptions& o, PlanePoint p, PlanePoint k, double measure, double offset,
                                 PlanePoint& out) {
    PlanePoint d;
    double l = 0;
    if (!lineOf(p, k, d, l) || !(l >= kTiny) || !given(measure) || !given(offset)) return false;
    // Both measures use the scale at P, not at the foot of the offset. With a factor of 1, P = (0,
    // 0), K = (10, 0), measure 4 and offset 3 give (4, 3); a negative offset goes to the left.
    const double m = TerrainDistanceToPlane(o, p.X, p.Y, measure), s = TerrainDistanceToPlane(o, p.X, p.Y, offset);
    const PlanePoint e{d.X / l, d.Y / l}, n{-d.Y / l, d.X / l};
    out = {p.X + m * e.X + s * n.X, p.Y + m * e.Y + s * n.Y};
    return true;
}

bool ProjectPointOnLine(PlanePoint p, PlanePoint k, PlanePoint q, PlanePoint& out) {
    PlanePoint d;
    double l = 0;
    if (!lineOf(p, k, d, l) || !given(q)) return false;
    const double l2 = dot(d, d);
    if (!(l2 >= kTiny)) return false;
    // Dividing by the squared length avoids a unit vector. For P = (0, 0), K = (10, 0), Q = (4, 3)
    // the ratio is 40 / 100 and the foot is (4, 0). The ratio is not limited to 0..1, so the foot
    // may lie beyond either end.
    out = along(p, d, dot(minus(q, p), d) / l2);
    return true;
}

bool IntersectPerpendicularAtDistance(const PanelOptions& o, PlanePoint p, PlanePoint k, double s, PlanePoint a,
                                      PlanePoint b, PlanePoint& out) {
    PlanePoint d;
    double l = 0;
    if (!lineOf(p, k, d, l) || !(l >= kTiny) || !given(s) || !given(a) || !given(b)) return false;
    const PlanePoint e{d.X / l, d.Y / l}, n{-d.Y / l, d.X / l};
    // Finds the foot on P-K first; a negative s puts it before P. The sign of n does not matter to
    // meet, which follows the line both ways.
    const PlanePoint f = along(p, e, TerrainDistanceToPlane(o, p.X, p.Y, s));
    return meet(f, n, a, b, out);
}

bool IntersectPerpendicularThroughPoint(PlanePoint q, PlanePoint p, PlanePoint k, PlanePoint a, PlanePoint b,
                                        PlanePoint& out) {
    PlanePoint d;
    double l = 0;
    if (!lineOf(p, k, d, l) || !given(a) || !given(b)) return false;
    // q and the length of the direction are checked in meet, so d is passed without being
    // normalised.
    return meet(q, {-d.Y, d.X}, a, b, out);
}

bool PointOnPerpendicularAtDistance(const PanelOptions& o, PlanePoint q, PlanePoint p, PlanePoint k, double s,
                                    PlanePoint& out) {
    PlanePoint d;
    double l = 0;
    if (!lineOf(p, k, d, l) || !(l >= kTiny) || !given(q) || !given(s)) return false;
    // P-K supplies only the direction here. The distance starts at Q, so the scale is taken at Q
    // too.
    out = along(q, {-d.Y / l, d.X / l}, TerrainDistanceToPlane(o, q.X, q.Y, s));
    return true;
}

bool IntersectParallelAtDistance(const PanelOptions& o, PlanePoint p, PlanePoint k, double s, PlanePoint a,
                                 PlanePoint b, PlanePoint& out) {
    PlanePoint d;
    double l = 0;
    if (!lineOf(p, k, d, l) || !(l >= kTiny) || !given(s) || !given(a) || !given(b)) return false;
    const PlanePoint e{d.X / l, d.Y / l}, n{-d.Y / l, d.X / l};
    // The line is moved sideways by stepping from P along n, and is then followed along e.
    const PlanePoint g = along(p, n, TerrainDistanceToPlane(o, p.X, p.Y, s));
    return meet(g, e, a, b, out);
}

bool IntersectParallelThroughPoint(PlanePoint q, PlanePoint p, PlanePoint k, PlanePoint a, PlanePoint b,
                                   PlanePoint& out) {
    PlanePoint d;
    double l = 0;
    if (!lineOf(p, k, d, l) || !given(a) || !given(b)) return false;
    return meet(q, d, a, b, out);
}

bool PointOnParallelAtDistance(const PanelOptions& o, PlanePoint q, PlanePoint p, PlanePoint k, double s,
                               PlanePoint& out) {
    PlanePoint d;
    double l = 0;
    if (!lineOf(p, k, d, l) || !(l >= kTiny) || !given(q) || !given(s)) return false;
    out = along(q, {d.X / l, d.Y / l}, TerrainDistanceToPlane(o, q.X, q.Y, s));
    return true;
}

bool IntersectTurnedLineThroughPoint(PlanePoint q, PlanePoint p, PlanePoint k, double radians, PlanePoint a,
                                     PlanePoint b, PlanePoint& out) {
    PlanePoint d;
    double l = 0;
    if (!lineOf(p, k, d, l) || !given(radians) || !given(a) || !given(b)) return false;
    // The turned vector keeps the length of P-K, which meet accepts as it is.
    const PlanePoint w = turned(d, radians);
    return meet(q, w, a, b, out);
}

bool PointOnTurnedLineAtDistance(const PanelOptions& o, PlanePoint q, PlanePoint p, PlanePoint k, double radians,
                                 double s, PlanePoint& out) {
    PlanePoint d;
    double l = 0;
    if (!lineOf(p, k, d, l) || !given(radians) || !given(q) || !given(s)) return false;
    const PlanePoint w = turned(d, radians);
    const double lw = std::hypot(w.X, w.Y);
    // This also catches coinciding P and K, which lineOf lets through.
    if (!(lw >= kTiny)) return false;
    out = along(q, {w.X / lw, w.Y / lw}, TerrainDistanceToPlane(o, q.X, q.Y, s));
    return true;
}

// Unlike the constructions, these three report no failure and do not test for absent coordinates,
// so the caller must pass points that are present.
PlanePoint PerpendicularDirection(PlanePoint p, PlanePoint k) { return unitOr({-(k.Y - p.Y), k.X - p.X}); }
PlanePoint ParallelDirection(PlanePoint p, PlanePoint k) { return unitOr(minus(k, p)); }
PlanePoint TurnedDirection(PlanePoint p, PlanePoint k, double radians) {
    return unitOr(turned(minus(k, p), radians));
}

bool IntersectTurnedLines(const PanelOptions& o, PlanePoint s1, PlanePoint e1, PlanePoint s2, PlanePoint e2,
                          bool pivotAtStart, double angle1, double angle2, double offset1, double offset2,
                          PlanePoint& out) {
    struct Line {
        PlanePoint s, e;
        double offset;
    };
    const auto make = [&](PlanePoint s, PlanePoint e, double angle, double offset, Line& line) {
        if (!given(s) || !given(e)) return false;
        const double az = kavro::geometry::AzimuthGrads(s.X, s.Y, e.X, e.Y);
        if (az < 0) return false;  // the ends coincide
        const double len = kavro::geometry::Distance(true, s.X, s.Y, e.X, e.Y, 0, 0);
        const double azr = az / kavro::geometry::Rho;
        // The middle is reached by going half the length along the azimuth from the start.
        const PlanePoint pivot =
            pivotAtStart ? s : PlanePoint{s.X + len / 2 * std::cos(azr), s.Y + len / 2 * std::sin(azr)};
        line = {s, e, 0};
        // NaN has to be refused before the next comparison, which is false for it and would leave
        // the line unturned as if no angle had been given.
        if (std::isnan(angle)) return false;
        if (angle < 1e15) {
            const double g = kavro::geometry::AngleToGrads(o, o.AnglesInGrads, angle);
            if (!given(g)) return false;
            const double beta = (az + g) / kavro::geometry::Rho;
            // The turned line is rebuilt from the pivot with the old length, also when the pivot
            // is the middle; its position and direction matter, not its ends. A line from (0, 0)
            // to (0, 10) has azimuth 100 grads, and turned by 100 grads about its start it ends at
            // (-10, 0).
            line.s = pivot;
            line.e = {pivot.X + len * std::cos(beta), pivot.Y + len * std::sin(beta)};
        }
        if (given(offset)) line.offset = TerrainDistanceToPlane(o, pivot.X, pivot.Y, offset);
        return true;
    };
    Line a, b;
    if (!make(s1, e1, angle1, offset1, a) || !make(s2, e2, angle2, offset2, b)) return false;
    // Both lines have distinct ends by now, which nearlyParallel needs to give a meaningful
    // answer.
    if (nearlyParallel(minus(a.e, a.s), minus(b.e, b.s))) return false;
    double x = 0, y = 0;
    if (!kavro::geometry::IntersectOffsetLines(a.s.X, a.s.Y, a.e.X, a.e.Y, b.s.X, b.s.Y, b.e.X, b.e.Y, x, y, false,
                                               a.offset, b.offset))
        return false;
    if (!std::isfinite(x) || !std::isfinite(y)) return false;
    out = {x, y};
    return true;
}

}  // namespace kavro::transform
