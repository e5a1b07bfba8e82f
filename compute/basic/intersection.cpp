/*
 * Finds the plane position, and on two pages the height, of an unknown point from distances,
 * angles or directions tied to known points. Each page function reads the typed values from its
 * page struct, converts them, computes, and writes the result into the same struct. Problems come
 * back as notices, but an empty list does not prove that a result was written: some degenerate
 * cases return early without one. ForwardIntersection serves the angular and spatial pages and
 * ForwardPoint, while Resection rests on ResectionPoint. Directions grow from +X towards +Y, and
 * no state is kept between calls.
 */
#include "compute/basic/intersection.h"

#include <cmath>
#include <cstdio>

namespace kavro::isect {

using kavro::geometry::AngleToGrads;
using kavro::geometry::ReduceDistanceToPlane;
using kavro::geometry::Rho;

namespace {

// Sines below this are taken as 0: an angle of 0 or 200 g as typed.
constexpr double kZeroSine = 1e-12;

// The result is in grads whatever unit was typed; it still has to be divided by Rho before it goes
// to sin or cos.
double Grads(const GeometryOptions& o, double typed) { return AngleToGrads(o, o.AnglesInGrads, typed); }

bool Finite(double a, double b) { return std::isfinite(a) && std::isfinite(b); }

Notices Bad() { return {Notice{Notice::Warning, 0, BadDataText}}; }

// The forward intersection from angles alpha at L and beta at P (radians),
// W left of L->P. False for an angle whose sine is 0 or rays that do not meet.
bool ForwardIntersection(double XL, double YL, double XP, double YP, double alpha, double beta, double& XW,
                         double& YW) {
    const double sa = std::sin(alpha), sb = std::sin(beta);
    if (std::fabs(sa) < kZeroSine || std::fabs(sb) < kZeroSine) return false;
    const double ca = std::cos(alpha) / sa, cb = std::cos(beta) / sb;
    const double sum = ca + cb;
    // cot a + cot b = sin(a + b) / (sin a sin b): zero for rays that are parallel.
    if (std::fabs(std::sin(alpha + beta)) < kZeroSine || sum == 0) return false;
    // With L = (0, 0), P = (0, 100) and both angles 50 g, the cotangents are 1 and sum is 2, so x
    // = 100 / 2 = 50 and y = 100 / 2 = 50. Two angles of 150 g make sum -2 and give (-50, 50),
    // right of L->P: they are not rejected here.
    const double x = (XP * ca + YP + XL * cb - YL) / sum;
    const double y = (XL + YP * ca - XP + YL * cb) / sum;
    // XW and YW are written only past this test, so on false the caller's values stay as they
    // were.
    if (!Finite(x, y)) return false;
    XW = x;
    YW = y;
    return true;
}

// The resection of the closed form; false when its denominator vanishes.
bool ResectionFormula(double X1, double Y1, double X2, double Y2, double X3, double Y3, double a, double b,
                      double& XW, double& YW) {
    // a is the clockwise angle at W from point 1 to point 2, b the one from point 1 to point 3.
    // The caller must have ruled out zero sines, since both cotangents divide by them. Example:
    // points (100, 0), (0, 100), (-100, -100) with a = 100 g, b = 250 g give A = -100, B = 100, C
    // = 400, t = 0 and W = (0, 0).
    const double dX12 = X2 - X1, dY12 = Y2 - Y1, dX13 = X3 - X1, dY13 = Y3 - Y1;
    const double cta = std::cos(a) / std::sin(a), ctb = std::cos(b) / std::sin(b);
    const double A = dX12 - dY12 * cta;
    const double B = dY12 + dX12 * cta;
    const double C = B - dX13 * ctb - dY13;
    const double scale = std::fabs(B) + std::fabs(dX13 * ctb) + std::fabs(dY13) + 1e-300;
    // C is what remains after terms of coordinate size cancel, so it is judged against the size of
    // those terms and not against a fixed limit.
    if (std::fabs(C) <= 1e-12 * scale) return false;
    const double t = (dY13 * ctb + A - dX13) / C;
    const double x = X1 + (A - B * t) / (t * t + 1);
    // -t is the slope of the line from point 1 to W. It has no finite value when W has the same X
    // as point 1, which is the case where C vanishes although W exists.
    const double y = Y1 - t * (x - X1);
    if (!Finite(x, y)) return false;
    XW = x;
    YW = y;
    return true;
}

// Clockwise angle in radians in [0, 2pi) from the direction W->A to W->B.
double ClockwiseAngle(double XW, double YW, double XA, double YA, double XB, double YB) {
    // Each atan2 lies in [-pi, pi], so the raw difference can be a turn off: from 3 to -3 it is
    // -6, and one added turn makes it about 0.283.
    const double a1 = std::atan2(YA - YW, XA - XW), a2 = std::atan2(YB - YW, XB - XW);
    double d = a2 - a1;
    while (d < 0) d += 2 * M_PI;
    while (d >= 2 * M_PI) d -= 2 * M_PI;
    return d;
}

// Signed difference in [-pi, pi], so angles on both sides of zero compare as close: 6.283 against
// 0 gives about -0.0002, not almost a whole turn. It also lets a typed angle above 400 g match.
double AngleDiff(double a, double b) {
    double d = std::fmod(a - b, 2 * M_PI);
    if (d > M_PI) d -= 2 * M_PI;
    if (d < -M_PI) d += 2 * M_PI;
    return d;
}

}  // namespace

void ClearPoint(PointRecord& p) { p = PointRecord{}; }

// Gives five decimals, 1.5 as "1.50000"; snprintf bounds the text to the buffer.
std::string FormatFixed5(double value) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.5f", value);
    return buf;
}

// Cuts the circle of radius lewy about L with the circle of radius prawy about P and keeps the
// crossing left of L->P. W is cleared first, so a notice never comes with an older position.
Notices LinearIntersection(const GeometryOptions& o, LinearPage& page) {
    page.W.X = NoValue;
    page.W.Y = NoValue;
    const PointRecord& L = page.L;
    const PointRecord& P = page.P;
    if (!HasXY(L) || !HasXY(P) || !HasValue(page.lewy) || !HasValue(page.prawy))
        return {Notice{Notice::ErrorCode, 300, {}}};
    const double dL = ReduceDistanceToPlane(o, o.Zone1965, L.X, L.Y, o.HeightAboveSeaLevel, page.lewy);
    const double dP = ReduceDistanceToPlane(o, o.Zone1965, L.X, L.Y, o.HeightAboveSeaLevel, page.prawy);
    const double s = std::hypot(P.X - L.X, P.Y - L.Y);
    // Written as a negated comparison so that an undefined sum is refused too, along with circles
    // too far apart to cross.
    if (!(dL + dP > s)) return {Notice{Notice::ErrorCode, 300, {}}};
    const double F = dP * dP + s * s - dL * dL;
    const double G = dL * dL + s * s - dP * dP;
    const double H = dL * dL + dP * dP - s * s;
    const double K = F * G + F * H + G * H;
    // K is 16 times the squared area of the triangle L, P, W. It is not positive when one circle
    // lies inside the other or only touches it; F + G equals 2 s^2, which is 0 when L and P
    // coincide.
    if (!(K > 0) || F + G == 0) return {Notice{Notice::ErrorCode, 300, {}}};
    const double S = std::sqrt(K);
    // Example with reduced distances 30 and 40, L = (0, 0), P = (0, 50): F = 3200, G = 1800, H =
    // 0, S = 2400, so W = (2400 * 50 / 5000, 50 * 1800 / 5000) = (24, 18). Swapping the signs of
    // the S terms would give the crossing on the right.
    page.W.X = (P.X * G + L.X * F + S * (P.Y - L.Y)) / (F + G);
    page.W.Y = (P.Y * G + L.Y * F - S * (P.X - L.X)) / (F + G);
    return {};
}

Notices AngularIntersection(const GeometryOptions& o, AngularPage& page) {
    // A result is written only when it exists: a degenerate case must not
    // leave infinite or undefined coordinates for the store.
    page.W.X = NoValue;
    page.W.Y = NoValue;
    if (!HasXY(page.L) || !HasXY(page.P) || !HasValue(page.lewy_kat) || !HasValue(page.prawy_kat)) return Bad();
    const double ga = Grads(o, page.lewy_kat), gb = Grads(o, page.prawy_kat);
    if (!HasValue(ga) || !HasValue(gb)) return Bad();
    double x = NoValue, y = NoValue;
    if (!ForwardIntersection(page.L.X, page.L.Y, page.P.X, page.P.Y, ga / Rho, gb / Rho, x, y)) return Bad();
    page.W.X = x;
    page.W.Y = y;
    return {};
}

// The forward intersection for callers without a page. Angles must already be in grads, and X and
// Y change only when it returns true.
bool ForwardPoint(double XL, double YL, double XP, double YP, double alphaGrads, double betaGrads, double& X,
                  double& Y) {
    return ForwardIntersection(XL, YL, XP, YP, alphaGrads / Rho, betaGrads / Rho, X, Y);
}

// Solves the resection, retries in a turned frame when the formula fails, then checks the answer
// against the measured angles. X and Y are written only on true.
bool ResectionPoint(const PointRecord& p1, const PointRecord& p2, const PointRecord& p3, double aGrads,
                    double bGrads, double& X, double& Y) {
    if (!HasXY(p1) || !HasXY(p2) || !HasXY(p3) || !HasValue(aGrads) || !HasValue(bGrads)) return false;
    const double a = aGrads / Rho, b = bGrads / Rho;
    if (std::fabs(std::sin(a)) < kZeroSine || std::fabs(std::sin(b)) < kZeroSine) return false;
    double x = NoValue, y = NoValue;
    if (!ResectionFormula(p1.X, p1.Y, p2.X, p2.Y, p3.X, p3.Y, a, b, x, y)) {
        // W due east or west of point 1: the angles do not depend on the
        // frame, so the same formula in a frame turned by 50 g about point 1.
        const double c = std::cos(M_PI / 4), s = std::sin(M_PI / 4);
        // Moves point 1 to the origin and turns the others by 50 g; a W that had the same X as
        // point 1 then no longer has it.
        auto turn = [&](const PointRecord& p, double& tx, double& ty) {
            const double dx = p.X - p1.X, dy = p.Y - p1.Y;
            tx = c * dx - s * dy;
            ty = s * dx + c * dy;
        };
        double x2, y2, x3, y3;
        turn(p2, x2, y2);
        turn(p3, x3, y3);
        double tx, ty;
        if (!ResectionFormula(0, 0, x2, y2, x3, y3, a, b, tx, ty)) return false;
        // The inverse turn, then the shift back to point 1. Its signs must stay opposite to those
        // in turn.
        x = p1.X + c * tx + s * ty;
        y = p1.Y - s * tx + c * ty;
    }
    // W on the circle through the three points has no single solution: the
    // formula then gives a point whose angles are not the ones measured.
    const double ca = ClockwiseAngle(x, y, p1.X, p1.Y, p2.X, p2.Y);
    const double cb = ClockwiseAngle(x, y, p1.X, p1.Y, p3.X, p3.Y);
    // The limit of 1e-7 radians is about 0.0000064 g. AngleDiff is needed because the computed
    // angle lies in [0, 2pi) while the typed one may not.
    if (!Finite(x, y) || std::fabs(AngleDiff(ca, a)) > 1e-7 || std::fabs(AngleDiff(cb, b)) > 1e-7) return false;
    X = x;
    Y = y;
    return true;
}

// Points 0 to 2 are the known ones in the order the angles refer to; point 3 receives the result
// and is cleared before anything can fail.
Notices Resection(const GeometryOptions& o, ResectionPage& page) {
    PointRecord& W = page.points[3];
    W.X = NoValue;
    W.Y = NoValue;
    if (!HasValue(page.kat_a) || !HasValue(page.kat_b)) return Bad();
    double x = NoValue, y = NoValue;
    if (!ResectionPoint(page.points[0], page.points[1], page.points[2], Grads(o, page.kat_a), Grads(o, page.kat_b),
                        x, y))
        return Bad();
    W.X = x;
    W.Y = y;
    return {};
}

Notices SpatialIntersection(const GeometryOptions& o, SpatialPage& page) {
    SpatialRow& s1 = page.rows[0];
    SpatialRow& s2 = page.rows[1];
    SpatialRow& w = page.rows[2];
    const double z1g = Grads(o, s1.zenith), z2g = Grads(o, s2.zenith);
    // A zenith angle of exactly 0 ends the call here with the page untouched, whereas an absent
    // one only costs the height further down.
    if (z1g == 0 || z2g == 0) return {};
    if (!HasXY(s1.point) || !HasXY(s2.point) || !HasValue(s1.horizontal) || !HasValue(s2.horizontal)) return Bad();
    const double a1 = Grads(o, s1.horizontal) / Rho, a2 = Grads(o, s2.horizontal) / Rho;
    double x = NoValue, y = NoValue;
    if (!ForwardIntersection(s1.point.X, s1.point.Y, s2.point.X, s2.point.Y, a1, a2, x, y)) return Bad();
    w.point.X = x;
    w.point.Y = y;
    // Without both zenith angles, station heights and instrument heights the
    // new point has no height and no height difference.
    w.point.H = NoValue;
    page.heightDifference = NoValue;
    if (!HasValue(z1g) || !HasValue(z2g) || !HasValue(s1.point.H) || !HasValue(s2.point.H) || !HasValue(s1.hi) ||
        !HasValue(s2.hi))
        return {};
    const double z1 = z1g / Rho, z2 = z2g / Rho;
    if (std::fabs(std::sin(z1)) < kZeroSine || std::fabs(std::sin(z2)) < kZeroSine) return {};
    const double d1 = std::hypot(s1.point.X - x, s1.point.Y - y);
    const double d2 = std::hypot(s2.point.X - x, s2.point.Y - y);
    // Height carried from station 1: with H = 100, hi = 1.5, a plane distance of 50 and a zenith
    // angle of 50 g it is 100 + 1.5 + 50 = 151.5. If station 2 gives 151.3, the difference is 0.2
    // and the new point gets the mean, 151.4.
    const double h1 = s1.point.H + s1.hi + d1 * std::cos(z1) / std::sin(z1);
    const double h2 = s2.point.H + s2.hi + d2 * std::cos(z2) / std::sin(z2);
    page.heightDifference = h1 - h2;
    w.point.H = (h1 + h2) / 2;
    return {};
}

// Rows 0 to 4 are references and row 5 is the station. Only the unbroken run of complete rows from
// the top counts: with rows 0, 1 and 3 filled, n is 2. The negligible-looking order matters: the
// height is settled before the test for two rows.
Notices CombinedIntersection(const GeometryOptions& o, CombinedPage& page) {
    auto rowOk = [](const CombinedRow& r) {
        return r.direction <= 1e15 && r.distance <= 1e15 && r.point.X <= 1e15 && r.point.Y <= 1e15;
    };
    int n = 0;
    while (n < 5 && rowOk(page.rows[n])) ++n;
    for (auto& r : page.rows) r.computedH = NoValue;

    // Station height from every row with a height difference.
    double sumH = 0;
    int nh = 0;
    for (int i = 0; i < n; ++i) {
        CombinedRow& r = page.rows[i];
        if (HasValue(r.dh) && HasValue(r.point.H) && HasValue(r.targetH) && HasValue(page.hi_sf)) {
            // Example: H = 120, hi_sf = 1.5, targetH = 2 and dh = 10 give 120 - 1.5 + 2 - 10 =
            // 110.5.
            r.computedH = r.point.H - page.hi_sf + r.targetH - r.dh;
            sumH += r.computedH;
            ++nh;
        }
    }
    CombinedRow& station = page.rows[5];
    // One usable row is enough for a height, so it can be set even when the call then warns of too
    // few data. With none, the height is left as it was.
    if (nh > 0) station.point.H = sumH / nh;
    if (n < 2) return {Notice{Notice::Warning, 0, TooFewDataText}};

    std::array<double, 5> x{}, y{};
    for (int i = 0; i < n; ++i) {
        const CombinedRow& r = page.rows[i];
        const double d = ReduceDistanceToPlane(o, o.Zone1965, r.point.X, r.point.Y, o.HeightAboveSeaLevel, r.distance);
        const double t = Grads(o, r.direction) / Rho;
        // Local coordinates with the station at the origin and the zero direction along +x; the
        // fit below carries this frame onto the given coordinates.
        x[i] = d * std::cos(t);
        y[i] = d * std::sin(t);
    }
    double a, b, x0, y0, X0, Y0, mx = 0, my = 0;
    if (n == 2) {
        x0 = x[0];
        y0 = y[0];
        X0 = page.rows[0].point.X;
        Y0 = page.rows[0].point.Y;
        const double dx = x[1] - x[0], dy = y[1] - y[0];
        const double dX = page.rows[1].point.X - X0, dY = page.rows[1].point.Y - Y0;
        const double D = dx * dx + dy * dy;
        if (D == 0) return {};
        // a and b are the scale times the cosine and sine of the rotation; two references fix them
        // exactly. Local points (100, 0) and (0, 100) given as (200, 100) and (100, 200) yield a =
        // 1, b = 0.
        a = (dx * dX + dy * dY) / D;
        b = (dx * dY - dy * dX) / D;
    } else {
        x0 = y0 = X0 = Y0 = 0;
        for (int i = 0; i < n; ++i) {
            x0 += x[i];
            y0 += y[i];
            X0 += page.rows[i].point.X;
            Y0 += page.rows[i].point.Y;
        }
        x0 /= n;
        y0 /= n;
        X0 /= n;
        Y0 /= n;
        double Q = 0, sa = 0, sb = 0;
        for (int i = 0; i < n; ++i) {
            // Three or more references are fitted by least squares. Measuring from the centroids
            // takes the shift out, leaving only a and b to find.
            const double dx = x[i] - x0, dy = y[i] - y0;
            const double dX = page.rows[i].point.X - X0, dY = page.rows[i].point.Y - Y0;
            Q += dx * dx + dy * dy;
            sa += dx * dX + dy * dY;
            sb += dx * dY - dX * dy;
        }
        if (Q == 0) return {};
        a = sa / Q;
        b = sb / Q;
    }
    // The station is the local origin, so its position is the transform at (0, 0). In the
    // two-point example XS = 200 - 100 = 100 and YS = 100.
    double XS = X0 - a * x0 + b * y0;
    double YS = Y0 - b * x0 - a * y0;
    if (n >= 3) {
        for (auto& r : page.rows) r.corrX = r.corrY = NoValue;
        double svx = 0, svy = 0, sw = 0, swvx = 0, swvy = 0;
        for (int i = 0; i < n; ++i) {
            CombinedRow& r = page.rows[i];
            const double dx = x[i] - x0, dy = y[i] - y0;
            const double vX = X0 + a * dx - b * dy - r.point.X;
            const double vY = Y0 + b * dx + a * dy - r.point.Y;
            r.corrX = vX;
            r.corrY = vY;
            svx += vX * vX;
            svy += vY * vY;
            const double q = x[i] * x[i] + y[i] * y[i];
            // Distances of 10 and 100 weigh 0.01 and 0.0001. The fixed weight avoids a division by
            // zero for a reference at the station itself.
            const double w = q == 0 ? 1000 : 1 / q;
            sw += w;
            swvx += w * vX;
            swvy += w * vY;
        }
        // The divisor n - 2 is at least 1 here; with two references the fit is exact and mx and my
        // keep their 0.
        mx = std::sqrt(svx / (n - 2));
        my = std::sqrt(svy / (n - 2));
        // The station takes the residuals of the references spread by the
        // inverse squared distance, towards the given coordinates: the
        // residuals are fitted minus given, so they are subtracted.
        XS -= swvx / sw;
        YS -= swvy / sw;
    }
    station.point.X = XS;
    station.point.Y = YS;
    // The order is fixed: b comes before a, then the errors in X and Y and their combined value.
    page.labels = {FormatFixed5(b), FormatFixed5(a), FormatFixed5(mx), FormatFixed5(my),
                   FormatFixed5(std::sqrt(mx * mx + my * my))};
    return {};
}

}  // namespace kavro::isect
