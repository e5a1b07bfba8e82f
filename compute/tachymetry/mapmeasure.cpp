/*
 * Computes what is measured on the map: distances, polar and offset points, projections, angles,
 * intersections, a fitted line, areas, shifted lines and divisions of a polyline. A missing value
 * is a very large number, so inputs are compared with a limit before use. The functions keep no
 * state between calls; a result struct is returned with its defaults when the input is incomplete,
 * and where it has a Computed flag, that flag tells whether the figures count. Distances pass
 * between terrain and map plane through planeAt and terrainAt, while measureAlong works on plain
 * map coordinates.
 */
#include "compute/tachymetry/mapmeasure.h"

#include <cmath>
#include <cstdio>

#include "core/services/textformat.h"

namespace kavro::tachy {

namespace g = kavro::geometry;

namespace {

// Only the upper side is tested, since a missing coordinate is a huge positive number. NaN fails
// both comparisons and so counts as missing too.
bool measureHasXY(const PointRecord& p, double limit = 1e13) { return p.X <= limit && p.Y <= limit; }

double planeAt(const g::GeometryOptions& o, const PointRecord& at, double d) {
    return g::ReduceDistanceToPlane(o, o.Zone1965, at.X, at.Y, o.HeightAboveSeaLevel, d);
}

double terrainAt(const g::GeometryOptions& o, const PointRecord& at, double d) {
    return g::ReduceDistanceToTerrain(o, o.Zone1965, at.X, at.Y, o.HeightAboveSeaLevel, d);
}

// The point at chainage t and offset e (to the right) of a -> b, plain
// geometry: what the map shows, without reductions.
PointRecord measureAlong(const PointRecord& a, const PointRecord& b, double t, double e) {
    PointRecord p;
    const double dX = b.X - a.X, dY = b.Y - a.Y;
    const double L = std::hypot(dX, dY);
    // Equal points give no direction, so a itself is returned and both t and e are ignored.
    // Otherwise, from (0, 0) to (10, 0) with t = 5 and e = 1, cs is 1 and sn is 0, which gives X =
    // 5, Y = 1.
    if (L == 0) {
        p.X = a.X;
        p.Y = a.Y;
        return p;
    }
    const double cs = dX / L, sn = dY / L;
    p.X = a.X + t * cs - e * sn;
    p.Y = a.Y + t * sn + e * cs;
    return p;
}

}  // namespace

// Counts rows up to the first one without coordinates. Rows after such a gap are ignored by the
// callers, even when they are complete.
int LeadingRows(const std::vector<PointRecord>& rows) {
    int n = 0;
    while (n < static_cast<int>(rows.size()) && measureHasXY(rows[static_cast<std::size_t>(n)], 1e15)) ++n;
    return n;
}

MeasureDistanceResult MeasureDistance(const g::GeometryOptions& o, const PointRecord& a, const PointRecord& b) {
    MeasureDistanceResult r;
    if (!measureHasXY(a, 1e15) || !measureHasXY(b, 1e15)) return r;
    r.Azimuth = g::AzimuthGrads(a.X, a.Y, b.X, b.Y);
    if (r.Azimuth < 0) r.Azimuth = 0;
    // No heights are passed, so they play no part in the distance. The reduction to the terrain
    // below is taken at point a, so swapping a and b may change the result slightly.
    r.Distance = g::Distance(true, a.X, a.Y, b.X, b.Y, kMeasureNoValue, kMeasureNoValue);
    if (o.ProjectionReductions) r.Distance = terrainAt(o, a, r.Distance);
    return r;
}

// Turns a slope distance into a horizontal one. With a zenith angle it is d * sin(z), so 100 grads
// leaves d unchanged; with a height difference it is the other leg of the right triangle, so 5 and
// 3 give 4. Without a third value d is returned as it came.
double PolarHorizontal(const g::GeometryOptions& o, const MeasurePolarInput& in) {
    double d = in.Distance;
    if (in.Third < 1e15 && d <= 1e13) {
        if (!in.HeightDifference) {
            const double z = g::AngleToGrads(o, o.AnglesInGrads, in.Third);
            if (z < 1e15) d = d * std::sin(z / g::Rho);
        } else {
            // This return is the signal MeasurePolar turns into a message; it also keeps the
            // square root from a negative argument.
            if (d < std::fabs(in.Third)) return kMeasureNoValue;
            d = std::sqrt(d * d - in.Third * in.Third);
        }
    }
    return d;
}

MeasurePolarResult MeasurePolar(const g::GeometryOptions& o, const MeasurePolarInput& in) {
    MeasurePolarResult r;
    const double d = PolarHorizontal(o, in);
    // A missing distance also comes back as a huge d. The test of in.Distance separates the two
    // cases: only a distance that was given can be shorter than its height difference.
    if (d >= kMeasureNoValue && in.Distance <= 1e13) {
        // A height difference above the slope distance gives no point at all.
        r.Message = kHeightAboveDistance;
        return r;
    }
    if (!MeasureHas(in.Direction) || !MeasureHas(d) || !measureHasXY(in.Station) || !measureHasXY(in.Reference1) ||
        !MeasureHas(in.Reading1))
        return r;
    // The second reference counts only as a pair of point and reading. If either is missing both
    // are dropped, so half a reference never reaches PolarPoint.
    PointRecord r2 = in.Reference2;
    double reading2 = in.Reading2;
    if (!measureHasXY(r2) || !MeasureHas(reading2)) {
        r2 = PointRecord{};
        reading2 = g::NoValue;
    }
    r.Horizontal = d;
    r.Point = PointRecord{};
    g::PolarPoint(o, in.Station, in.Reference1, r2, in.Reading1, reading2, in.Direction, d, true, r.Point,
                  r.Misclosure);
    r.Computed = r.Point.X < 1e15 && r.Point.Y < 1e15 && std::isfinite(r.Point.X) && std::isfinite(r.Point.Y);
    return r;
}

MeasureOffsetResult MeasureOffsetPoint(const g::GeometryOptions& o, const PointRecord& start, const PointRecord& end,
                                double measuredLength, double startMeasure, double running, double offset) {
    MeasureOffsetResult r;
    if (!MeasureHas(running) || !MeasureHas(offset) || !measureHasXY(start) || !measureHasXY(end)) return r;
    g::OrthogonalResult res;
    // The flag true asks for coordinates from running and offset; MeasureProjection passes false
    // for the way back. Measures that are absent go in as g::NoValue, whatever large number the
    // caller used for them.
    g::OrthogonalOffsets(o, start, end, true, measuredLength <= 1e13 ? measuredLength : g::NoValue, running, offset,
                         startMeasure <= 1e13 ? startMeasure : g::NoValue, r.Point, res);
    r.Length = res.Computed;
    // Without a measured length there is nothing to compare, so the deviation is 0 and not a
    // difference from NoValue.
    r.Deviation = measuredLength <= 1e13 && measuredLength != 0 ? res.Difference : 0;
    r.Allowed = res.Allowed;
    r.Computed = std::isfinite(r.Point.X) && std::isfinite(r.Point.Y) && r.Point.X < 1e15;
    return r;
}

MeasureProjectionResult MeasureProjection(const g::GeometryOptions& o, const PointRecord& start, const PointRecord& end,
                                   const PointRecord& p) {
    MeasureProjectionResult r;
    if (!measureHasXY(p) || !measureHasXY(start) || !measureHasXY(end)) return r;
    // A line whose ends coincide has no direction to project on.
    if (start.X == end.X && start.Y == end.Y) return r;
    g::OrthogonalResult res;
    PointRecord back;
    g::OrthogonalOffsets(o, start, end, false, g::NoValue, p.X, p.Y, g::NoValue, back, res);
    r.Running = back.X;
    r.Offset = back.Y;
    // The foot from the plane chainage, whatever the reverse reduction shows.
    g::GeometryOptions plane = o;
    // Works on a copy, so Running and Offset above keep the reductions the caller asked for. For a
    // line from (0, 0) to (100, 0) and a point at (30, 5) the plane chainage is 30 and the foot
    // lies at (30, 0).
    plane.ProjectionReductions = false;
    PointRecord planeBack;
    g::OrthogonalOffsets(plane, start, end, false, g::NoValue, p.X, p.Y, g::NoValue, planeBack, res);
    const PointRecord foot = measureAlong(start, end, planeBack.X, 0);
    r.X = foot.X;
    r.Y = foot.Y;
    r.Computed = true;
    return r;
}

std::optional<PointRecord> MeasureLineIntersection(const PointRecord& a1, const PointRecord& a2, double shift1,
                                                   const PointRecord& b1, const PointRecord& b2, double shift2) {
    if (!measureHasXY(a1) || !measureHasXY(a2) || !measureHasXY(b1) || !measureHasXY(b2)) return std::nullopt;
    double X = 0, Y = 0;
    if (!g::IntersectOffsetLines(a1.X, a1.Y, a2.X, a2.Y, b1.X, b1.Y, b2.X, b2.Y, X, Y, false, shift1, shift2))
        return std::nullopt;
    // A crossing that comes out as infinity or NaN is treated like lines that do not meet.
    if (!std::isfinite(X) || !std::isfinite(Y)) return std::nullopt;
    PointRecord p;
    p.X = X;
    p.Y = Y;
    return p;
}

std::int32_t AngleTextDirection(double azimuthLeft, double angle) {
    // The text runs along the bisector of the angle. Its azimuth is in grads, and the factor 0.9
    // makes degrees of it.
    const double r = std::nearbyint(0.9 * (azimuthLeft + angle / 2));  // halves to even
    std::int32_t gdir = 900 - 10 * static_cast<std::int32_t>(r);
    // Turns text that would stand upside down by half a turn. Azimuth 200 and angle 100 give a
    // bisector of 225 degrees, so 900 - 2250 = -1350 becomes 450. Values of -2700 and below are
    // upright again, a full turn away, and stay as they are.
    if (gdir > -2700 && gdir < -900) gdir += 1800;
    return gdir;
}

MeasureAngleResult MeasureAngle(const g::GeometryOptions& o, const PointRecord& left, const PointRecord& right,
                         const PointRecord& vertex) {
    MeasureAngleResult r;
    if (!measureHasXY(left, 1e15) || !measureHasXY(right, 1e15) || !measureHasXY(vertex, 1e15)) return r;
    r.Angle = g::AngleAtPoint(left.X, left.Y, right.X, right.Y, vertex.X, vertex.Y);
    if (r.Angle >= g::NoValue) return r;
    r.SideLeft = g::PointDistance(vertex, left);
    r.SideRight = g::PointDistance(vertex, right);
    if (o.ProjectionReductions) {
        // Both sides are reduced at the left point, the same place MeasureLinearIntersection uses
        // for its two sides.
        r.SideLeft = terrainAt(o, left, r.SideLeft);
        r.SideRight = terrainAt(o, left, r.SideRight);
    }
    r.AzimuthLeft = g::AzimuthGrads(vertex.X, vertex.Y, left.X, left.Y);
    r.TextAngle = AngleTextDirection(r.AzimuthLeft, r.Angle);
    r.Computed = true;
    return r;
}

MeasureCrossing MeasureLinearIntersection(const g::GeometryOptions& o, const PointRecord& left,
                                          const PointRecord& right, double s1, double s2) {
    MeasureCrossing r;
    if (!measureHasXY(left, 1e15) || !measureHasXY(right, 1e15) || !MeasureHas(s1, 1e15) || !MeasureHas(s2, 1e15))
        return r;
    // The crossing is not known yet, so both sides are reduced at the left base point.
    s1 = planeAt(o, left, s1);
    s2 = planeAt(o, left, s2);
    const double d = g::PointDistance(left, right);
    // J + K equals 2 * d * d, so it is zero only for coinciding base points. P is 16 times the
    // squared area of the triangle, and s1 is the side from the left point.
    const double J = s2 * s2 + d * d - s1 * s1, K = s1 * s1 + d * d - s2 * s2, L = s1 * s1 + s2 * s2 - d * d;
    const double P = J * K + J * L + K * L;
    // P catches what the sum of the sides does not: with s1 = 10, s2 = 1 and d = 5 the sum is long
    // enough, but P is -5376. The negated comparisons also refuse NaN.
    if (!(s1 + s2 > d) || !(P > 0) || J + K == 0) {
        r.ErrorCode = 300;
        r.Message = kBadSides;
        return r;
    }
    const double Q = std::sqrt(P);
    const double X1 = left.X, Y1 = left.Y, X2 = right.X, Y2 = right.Y;
    // The solution lies to the left of the line from left to right. With left (0, 0), right (0, 5)
    // and plane sides 3 and 4: J = 32, K = 18, Q = 24, which gives X = 120 / 50 = 2.4 and Y = 90 /
    // 50 = 1.8. Swapping the base points together with their sides gives the mirror point.
    r.X = (X2 * K + Y2 * Q + X1 * J - Y1 * Q) / (J + K);
    r.Y = (Y2 * K - X2 * Q + X1 * Q + Y1 * J) / (J + K);
    r.Computed = std::isfinite(r.X) && std::isfinite(r.Y);
    return r;
}

MeasureCrossing MeasureAngularIntersection(const PointRecord& left, const PointRecord& right, double alpha,
                                           double beta) {
    MeasureCrossing r;
    if (!measureHasXY(left, 1e15) || !measureHasXY(right, 1e15) || !MeasureHas(alpha, 1e15) ||
        !MeasureHas(beta, 1e15))
        return r;
    // An angle of 0 or 200 grads, or angles adding up to 200, give rays that
    // never meet.
    auto straight = [](double a) {
        // The remainder may fall just above 0 or just below 200 for an angle meant as a multiple
        // of 200, so both ends are tested.
        const double m = std::fmod(std::fabs(a), 200.0);
        return m < 1e-9 || 200.0 - m < 1e-9;
    };
    const double ca = 1 / std::tan(alpha / g::Rho), cb = 1 / std::tan(beta / g::Rho);
    const double den = ca + cb;
    // den is the sum of the cotangents and vanishes when the angles add up to 200. It has to be
    // tested before the divisions below.
    if (straight(alpha) || straight(beta) || !std::isfinite(den) || std::fabs(den) < 1e-12) {
        r.ErrorCode = 300;
        r.Message = kBadAngles;
        return r;
    }
    const double X1 = left.X, Y1 = left.Y, X2 = right.X, Y2 = right.Y;
    // alpha is the angle at the left point and beta the one at the right. With 50 grads at both,
    // left (0, 0) and right (0, 10), both cotangents are 1 and the point is X = 5, Y = 5, on the
    // same side as in MeasureLinearIntersection.
    r.X = (X2 * ca + X1 * cb + Y2 - Y1) / den;
    r.Y = (Y2 * ca + Y1 * cb + X1 - X2) / den;
    // Nearly parallel rays can pass the test above and still meet absurdly far away. The
    // coordinates are reset, so no such value stays in the result.
    if (!std::isfinite(r.X) || !std::isfinite(r.Y) || std::fabs(r.X) > 1e13 || std::fabs(r.Y) > 1e13) {
        r.X = r.Y = kMeasureNoValue;
        r.ErrorCode = 300;
        r.Message = kBadAngles;
        return r;
    }
    r.Computed = true;
    return r;
}

// Fits a line measured by running and offset to map coordinates, using the first two or three
// complete rows. Two points fix shift, turn and scale exactly; three are adjusted by least
// squares, and their residuals give the errors and the corrections of the line ends.
MeasureFitResult MeasureFittedLine(const g::GeometryOptions& o, const std::vector<MeasureFitRow>& rows, double endMeasure) {
    MeasureFitResult r;
    if (rows.empty()) return r;
    PointRecord at;
    at.X = rows[0].X;
    at.Y = rows[0].Y;
    struct P {
        double b, d, X, Y;
    };
    std::vector<P> pts;
    double maxB = -1e300;
    for (const MeasureFitRow& row : rows) {
        if (!(row.X <= 1e13 && row.Y <= 1e13 && row.Running <= 1e13 && row.Offset <= 1e13)) continue;
        // Distances are reduced at the first row. If that row has no coordinates, each row is
        // reduced at its own place, and the end measure later at the first point used.
        const PointRecord here = measureHasXY(at) ? at : PointRecord{"", row.X, row.Y, kMeasureNoValue, ""};
        P p{planeAt(o, here, row.Running), planeAt(o, here, row.Offset), row.X, row.Y};
        maxB = std::max(maxB, p.b);
        pts.push_back(p);
        if (pts.size() == 3) break;
    }
    const int n = static_cast<int>(pts.size());
    r.Used = n;
    if (n < 2) return r;
    if (!measureHasXY(at)) {
        at.X = pts[0].X;
        at.Y = pts[0].Y;
    }
    // Without an end measure the line ends at the largest running measure among the points used.
    const double E = endMeasure <= 1e13 ? planeAt(o, at, endMeasure) : maxB;
    P ref = pts[0];
    double num_u = 0, num_v = 0, den = 0;
    if (n == 2) {
        const double db = pts[1].b - pts[0].b, dd = pts[1].d - pts[0].d;
        const double dX = pts[1].X - pts[0].X, dY = pts[1].Y - pts[0].Y;
        num_u = db * dY - dd * dX;
        num_v = db * dX + dd * dY;
        den = db * db + dd * dd;
    } else {
        // For three points the reference is their centroid, so the shift drops out of the sums and
        // only u and v remain to be solved.
        ref = P{0, 0, 0, 0};
        for (const P& p : pts) {
            ref.b += p.b / n;
            ref.d += p.d / n;
            ref.X += p.X / n;
            ref.Y += p.Y / n;
        }
        for (const P& p : pts) {
            const double db = p.b - ref.b, dd = p.d - ref.d, dX = p.X - ref.X, dY = p.Y - ref.Y;
            num_u += db * dY - dd * dX;
            num_v += db * dX + dd * dY;
            den += db * db + dd * dd;
        }
    }
    // den is zero when the measured positions coincide; turn and scale then cannot be found.
    if (den == 0) return r;
    // u carries the sine and v the cosine of the turn, both times the scale. For (0, 0) at (0, 0)
    // and running 10, offset 0 at X = 0, Y = 10, u is 1 and v is 0, so running 5 maps to (0, 5).
    r.u = num_u / den;
    r.v = num_v / den;
    auto toXY = [&](double b, double d, double& X, double& Y) {
        X = ref.X + r.v * (b - ref.b) - r.u * (d - ref.d);
        Y = ref.Y + r.u * (b - ref.b) + r.v * (d - ref.d);
    };
    toXY(0, 0, r.StartX, r.StartY);
    toXY(E, 0, r.EndX, r.EndY);
    if (n == 3) {
        double svx = 0, svy = 0;
        std::vector<double> vx(3), vy(3);
        for (int i = 0; i < 3; ++i) {
            double X, Y;
            toXY(pts[static_cast<std::size_t>(i)].b, pts[static_cast<std::size_t>(i)].d, X, Y);
            // The residual is computed minus given, which is why shift subtracts its weighted
            // mean.
            vx[static_cast<std::size_t>(i)] = X - pts[static_cast<std::size_t>(i)].X;
            vy[static_cast<std::size_t>(i)] = Y - pts[static_cast<std::size_t>(i)].Y;
            svx += vx[static_cast<std::size_t>(i)] * vx[static_cast<std::size_t>(i)];
            svy += vy[static_cast<std::size_t>(i)] * vy[static_cast<std::size_t>(i)];
        }
        r.HasErrors = true;
        // With three points n - 2 is 1. Two points would make it 0, so the errors belong inside
        // this branch.
        r.mx = std::sqrt(svx / (n - 2));
        r.my = std::sqrt(svy / (n - 2));
        r.mt = std::hypot(r.mx, r.my);
        // Each line point takes the given-minus-computed of the points near it.
        auto shift = [&](double b, double d, double& X, double& Y) {
            double sw = 0, sx = 0, sy = 0;
            for (int i = 0; i < 3; ++i) {
                const P& p = pts[static_cast<std::size_t>(i)];
                const double q = (p.b - b) * (p.b - b) + (p.d - d) * (p.d - d);
                // The weight is the inverse square of the distance in the measured system. A point
                // exactly at the line end gets 1000, which avoids a division by zero.
                const double w = q == 0 ? 1000 : 1 / q;
                sw += w;
                sx += w * vx[static_cast<std::size_t>(i)];
                sy += w * vy[static_cast<std::size_t>(i)];
            }
            X -= sx / sw;
            Y -= sy / sw;
        };
        shift(0, 0, r.StartX, r.StartY);
        shift(E, 0, r.EndX, r.EndY);
    }
    r.Computed = true;
    return r;
}

std::string FitMessage(const MeasureFitResult& r) {
    std::string m = "PARAMETRY TRANSFORMACJI:\n" + std::string(55, '-') + "\n";
    m += "u = " + FloatToText(5, r.u) + "\tv = " + FloatToText(5, r.v);
    if (r.HasErrors) {
        m += "\nmx = " + FloatToText(5, r.mx) + "\tmy = " + FloatToText(5, r.my);
        m += "\nmt = " + FloatToText(5, r.mt);
    }
    return m;
}

// Sums Y times the difference of the neighbouring X values over a closed ring. For the square (0,
// 0), (0, 10), (10, 10), (10, 0) the terms are 0, 100, 100 and 0, so the area is 200 / 2 = 100.
// The direction of the ring only changes the sign, which fabs removes.
MeasureAreaResult MeasureArea(const std::vector<PointRecord>& rowsIn) {
    MeasureAreaResult r;
    std::vector<PointRecord> rows;
    for (const PointRecord& p : rowsIn) {
        if (p.X > 1e15) break;
        rows.push_back(p);
    }
    if (rows.empty()) return r;
    // The ring is closed by point number. A single row equals itself, so it needs its own test to
    // count as not closed.
    if (rows.back().number != rows.front().number || rows.size() == 1) {
        rows.push_back(rows.front());
        r.Appended = true;
    } else {
        // The closing row takes the coordinates of the first, so small differences between the two
        // leave no gap.
        rows.back() = rows.front();
    }
    r.Rows = static_cast<int>(rows.size());
    // The closing row is counted, so 4 rows are a triangle.
    if (r.Rows < 4) return r;
    const int n = r.Rows;
    auto at = [&](int i) -> const PointRecord& { return rows[static_cast<std::size_t>(i)]; };
    double S = 0;
    for (int i = 0; i < n - 1; ++i) {
        // The last row repeats the first, so the row before the first corner is n - 2 and not n -
        // 1.
        const PointRecord& prev = i == 0 ? at(n - 2) : at(i - 1);
        const PointRecord& next = at(i + 1);
        if (at(i).Y > 1e15 || next.X > 1e15 || prev.X > 1e15) continue;
        S += at(i).Y * (next.X - prev.X);
    }
    r.SquareMetres = std::fabs(S / 2);
    r.Computed = true;
    return r;
}

double AreaInUnit(double squareMetres, const std::string& unit) {
    if (unit == "ha") return squareMetres / 10000;
    // The unit is matched with its leading blank; a text that is neither of the two leaves the
    // square metres as they are.
    if (unit == " a") return squareMetres / 100;
    return squareMetres;
}

std::optional<MeasureOffsetLineResult> MeasureOffsetLine(const std::vector<PointRecord>& rowsIn, double d) {
    const int n = LeadingRows(rowsIn);
    if (n <= 1 || d > 1e15) return std::nullopt;
    const std::vector<PointRecord> P(rowsIn.begin(), rowsIn.begin() + n);
    // Closed means equal coordinates, not equal numbers as in MeasureArea. Two rows are never
    // closed.
    const bool closed = n > 2 && P[0].X == P[static_cast<std::size_t>(n - 1)].X &&
                        P[0].Y == P[static_cast<std::size_t>(n - 1)].Y;
    // The corner at b of a -> b -> c: where the two shifted legs meet, or,
    // where they do not (straight on, or turning back), b shifted square to
    // the outgoing leg.
    auto corner = [d](const PointRecord& a, const PointRecord& b, const PointRecord& c) {
        PointRecord v;
        double X = 0, Y = 0;
        const bool same = g::AzimuthGrads(a.X, a.Y, b.X, b.Y) == g::AzimuthGrads(b.X, b.Y, c.X, c.Y);
        if (!same && g::IntersectOffsetLines(a.X, a.Y, b.X, b.Y, b.X, b.Y, c.X, c.Y, X, Y, false, d, d) &&
            std::isfinite(X) && std::isfinite(Y)) {
            v.X = X;
            v.Y = Y;
            return v;
        }
        return measureAlong(b, c, 0, d);
    };
    MeasureOffsetLineResult line;
    auto at = [&](int i) -> const PointRecord& { return P[static_cast<std::size_t>(i)]; };
    if (closed) {
        line.Kind = 'z';
        // The closing row repeats the first corner and gets no vertex, so a closed line has n - 1
        // vertices and an open one n.
        line.Vertices.push_back(corner(at(n - 2), at(0), at(1)));
        for (int i = 1; i < n - 1; ++i) line.Vertices.push_back(corner(at(i - 1), at(i), at(i + 1)));
    } else {
        line.Kind = 'o';
        line.Vertices.push_back(measureAlong(at(0), at(1), 0, d));
        for (int i = 1; i < n - 1; ++i) line.Vertices.push_back(corner(at(i - 1), at(i), at(i + 1)));
        // The last leg is taken backwards from its end, which swaps left and right, so the offset
        // changes sign. For (0, 0) to (10, 0) and d = 1 the ends become (0, 1) and (10, 1).
        line.Vertices.push_back(measureAlong(at(n - 1), at(n - 2), 0, -d));
    }
    return line;
}

double PolylineLength(const std::vector<PointRecord>& rows) {
    const int n = LeadingRows(rows);
    double L = 0;
    for (int i = 0; i + 1 < n; ++i)
        L += g::PointDistance(rows[static_cast<std::size_t>(i)], rows[static_cast<std::size_t>(i + 1)]);
    return L;
}

// Gives the inner division points only: length 100 in 4 parts gives 25, 50 and 75.
std::vector<double> DivisionByParts(double length, int parts, bool firstOnly) {
    std::vector<double> out;
    if (parts < 2 || !(length > 0)) return out;
    for (int k = 1; k < parts; ++k) {
        out.push_back(k * length / parts);
        if (firstOnly) break;
    }
    return out;
}

std::vector<double> DivisionByLength(double length, double partLength, double startMeasure, bool firstOnly) {
    std::vector<double> out;
    if (!(partLength > 0) || partLength > 1e15 || !(length > 0)) return out;
    if (!(startMeasure <= 1e15)) startMeasure = 0;
    // Counted, not summed: a tiny part length ends after a bounded count.
    const double first = partLength - startMeasure;
    for (long long k = 0;; ++k) {
        const double c = first + static_cast<double>(k) * partLength;
        // Strictly less, so the end of the line is not a division point.
        if (!(c < length)) break;
        if (c >= 0) out.push_back(c);
        if (firstOnly && !out.empty()) break;
        if (out.size() > 1000000) break;
    }
    return out;
}

std::optional<MeasureChainagePoint> PointAtChainage(const std::vector<PointRecord>& rows, double a) {
    const int n = LeadingRows(rows);
    double before = 0;
    for (int i = 0; i + 1 < n; ++i) {
        const PointRecord& p = rows[static_cast<std::size_t>(i)];
        const PointRecord& q = rows[static_cast<std::size_t>(i + 1)];
        const double leg = g::PointDistance(p, q);
        // A chainage on a joint belongs to the earlier leg. A negative one falls on the first leg
        // and is extended backwards from its start; one past the last leg gives no point.
        if (a <= before + leg) {
            const double t = a - before;
            MeasureChainagePoint c;
            const PointRecord at = measureAlong(p, q, t, 0);
            c.X = at.X;
            c.Y = at.Y;
            // Interpolated only when both ends have a height. On legs of 10 and 20, chainage 15
            // lies 5 into the second; heights 100 and 104 give 101. A leg of zero length takes the
            // height of its start, as t / leg would divide by zero.
            if (p.H < 1e15 && q.H < 1e15) c.H = leg == 0 ? p.H : p.H + (q.H - p.H) * t / leg;
            c.Leg = i;
            return c;
        }
        before += leg;
    }
    return std::nullopt;
}

}  // namespace kavro::tachy
