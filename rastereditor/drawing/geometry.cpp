/*
 * Computes on world points, rectangles and matrices passed in as plain values; the one thing kept
 * between calls is a constant identity matrix. Comparisons are either tolerant, for computed
 * positions, or bitwise, and the matrix code uses the bitwise kind to skip work for the identity.
 * Points act as column vectors, so in a product the right-hand matrix applies first.
 * Point-in-rectangle tests read the edge bits of OutCode, while clipping narrows a parameter range
 * from 0 to 1 along the segment. Functions with an output reference leave it untouched when they
 * report a miss.
 */
#include "rastereditor/drawing/geometry.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace kavro::rdraw {

void RaiseSGError(const std::string& message) { throw SGError(message); }

// NaN and infinities give 0 and values beyond int's range saturate, which keeps the final cast
// defined. Ties: 2.5 gives 2, 3.5 gives 4.
int RoundEven(double v) {
    if (!std::isfinite(v)) return 0;
    const double r = std::nearbyint(v);  // default rounding mode: ties to even
    if (r >= 2147483647.0) return std::numeric_limits<int>::max();
    if (r <= -2147483648.0) return std::numeric_limits<int>::min();
    return static_cast<int>(r);
}

bool IsUnsetPoint(const TSGPoint& p) { return p.X == kUnset && p.Y == kUnset; }

double ZeroIfTiny(double v) { return std::fabs(v) < kEqualEps ? 0.0 : v; }
bool SameValue6(double a, double b) { return std::fabs(b - a) < kEqualEps; }
bool SameValueEps(double a, double b) { return std::fabs(b - a) <= 1e-8; }
double Distance(const TSGPoint& p, const TSGPoint& q) { return std::hypot(q.X - p.X, q.Y - p.Y); }
bool PointsCoincide(const TSGPoint& p, const TSGPoint& q) { return ZeroIfTiny(Distance(p, q)) == 0; }
bool SameSGPointExact(const TSGPoint& p, const TSGPoint& q) { return std::memcmp(&p, &q, sizeof p) == 0; }
bool SameSGRect(const TSGRect& a, const TSGRect& b) { return std::memcmp(&a, &b, sizeof a) == 0; }
bool IsZeroRect(const TSGRect& r) { return SameSGRect(r, TSGRect{}); }

TSGRect NormalizeSGRect(const TSGRect& r) {
    return TSGRect{std::min(r.X1, r.X2), std::min(r.Y1, r.Y2), std::max(r.X1, r.X2), std::max(r.Y1, r.Y2)};
}

// Expects both rectangles with X1 <= X2 and Y1 <= Y2. Disjoint input gives the all-zero rectangle;
// rectangles that merely touch give one of zero width or height on the shared edge.
TSGRect IntersectSGRect(const TSGRect& a, const TSGRect& b) {
    TSGRect r{std::max(a.X1, b.X1), std::max(a.Y1, b.Y1), std::min(a.X2, b.X2), std::min(a.Y2, b.Y2)};
    if (r.X1 > r.X2 || r.Y1 > r.Y2) return TSGRect{};
    return r;
}

// Touching edges don't count: X ranges 0..10 and 10..20 give false here, though RectIsVisible
// accepts such contact.
bool RectsOverlap(const TSGRect& a, const TSGRect& b) {
    return !(a.X1 >= b.X2 || b.X1 >= a.X2 || a.Y1 >= b.Y2 || b.Y1 >= a.Y2);
}

// EmptyExtent() is not neutral here: normalising swaps its corners, and the union then spans
// -1e100 to 1e100.
TSGRect UnionSGRect(const TSGRect& a, const TSGRect& b) {
    const TSGRect p = NormalizeSGRect(a), q = NormalizeSGRect(b);
    return TSGRect{std::min(p.X1, q.X1), std::min(p.Y1, q.Y1), std::max(p.X2, q.X2), std::max(p.Y2, q.Y2)};
}

// With LowerCorner, grows an extent point by point. Starting from EmptyExtent(), the first
// ordinary point replaces both corners.
void RaiseCorner(TSGPoint& p, const TSGPoint& q) {
    if (q.X > p.X) p.X = q.X;
    if (q.Y > p.Y) p.Y = q.Y;
}
void LowerCorner(TSGPoint& p, const TSGPoint& q) {
    if (q.X < p.X) p.X = q.X;
    if (q.Y < p.Y) p.Y = q.Y;
}

// Each axis is tested in its own direction, so swapped corners work too: with X1 = 10 and X2 = 0,
// X = 12 lies beyond X1 and sets bit 1.
int OutCode(const TSGRect& r, const TSGPoint& p) {
    int code = 0;
    if (r.X1 <= r.X2) {
        if (p.X < r.X1) code |= 1;
        if (p.X > r.X2) code |= 4;
    } else {
        if (p.X > r.X1) code |= 1;
        if (p.X < r.X2) code |= 4;
    }
    if (r.Y1 <= r.Y2) {
        if (p.Y < r.Y1) code |= 2;
        if (p.Y > r.Y2) code |= 8;
    } else {
        if (p.Y > r.Y1) code |= 2;
        if (p.Y < r.Y2) code |= 8;
    }
    return code;
}

bool PointInSGRect(const TSGPoint& p, const TSGRect& r) { return OutCode(r, p) == 0; }

// The hit area is a square of half side h, edges included, but d is the straight distance and can
// exceed h: an offset of (3, 3) with h = 3 hits with d about 4.24.
bool PointInAperture(const TSGPoint& p, const TSGPoint& q, double h, double& d) {
    if (q.X < p.X - h || q.X > p.X + h || q.Y < p.Y - h || q.Y > p.Y + h) return false;
    d = Distance(p, q);
    return true;
}

// The foot lies on the infinite line through a and b, so it may fall outside the segment.
TSGPoint PerpendicularFoot(const TSGPoint& p, const TSGPoint& a, const TSGPoint& b) {
    const double dx = b.X - a.X, dy = b.Y - a.Y;
    const double len2 = dx * dx + dy * dy;
    if (len2 == 0) return a;
    const double t = ((p.X - a.X) * dx + (p.Y - a.Y) * dy) / len2;
    return TSGPoint{a.X + t * dx, a.Y + t * dy};
}

bool RectInsideRect(const TSGRect& inner, const TSGRect& outer) {
    return OutCode(outer, TSGPoint{inner.X1, inner.Y1}) == 0 && OutCode(outer, TSGPoint{inner.X2, inner.Y2}) == 0;
}

// A quick rejection only: false proves both ends lie beyond one common edge, while true may still
// be a miss, as when a segment passes a corner diagonally.
bool SegmentMayCross(const TSGPoint& a, const TSGPoint& b, const TSGRect& r) {
    return (OutCode(r, a) & OutCode(r, b)) == 0;
}

std::uint32_t SpectrumColor(double f) {
    f = std::clamp(f, 0.0, 1.0);
    const double w = 380 + 400 * f;
    // The whole number n picks the band while w drives the ramps, so green reaches 0 just as the
    // band ending at 644 gives way to 645. For f = 0.5, w is 580, red and green are both 1, and
    // the result is 0x0000FFFF, yellow.
    const int n = static_cast<int>(std::trunc(w));
    double r = 0, g = 0, b = 0;
    if (n >= 380 && n < 440) {
        r = (440 - w) / 60; b = 1;
    } else if (n >= 440 && n < 490) {
        g = (w - 440) / 50; b = 1;
    } else if (n >= 490 && n < 510) {
        g = 1; b = (510 - w) / 20;
    } else if (n >= 510 && n < 580) {
        r = (w - 510) / 70; g = 1;
    } else if (n >= 580 && n <= 644) {
        r = 1; g = (645 - w) / 65;
    } else if (n >= 645 && n <= 780) {
        r = 1;
    }
    // Brightness falls to 0.3 at both ends of the range; the exponent 0.8 in channel then lifts
    // the middle tones.
    double s = 0;
    if (n >= 380 && n < 420) s = 0.3 + 0.7 * (w - 380) / 40;
    else if (n >= 420 && n <= 700) s = 1;
    else if (n > 700 && n <= 780) s = 0.3 + 0.7 * (780 - w) / 80;
    auto channel = [s](double c) { return c == 0 ? 0 : RoundEven(255 * std::pow(c * s, 0.8)); };
    return static_cast<std::uint32_t>(channel(r) | (channel(g) << 8) | (channel(b) << 16));
}

// ---------------------------------------------------------------- matrices

const TSGMatrix& IdentityMatrix() {
    static const TSGMatrix identity{};
    return identity;
}
bool SameMatrix(const TSGMatrix& a, const TSGMatrix& b) { return std::memcmp(a.m.data(), b.m.data(), sizeof a.m) == 0; }
bool IsIdentity(const TSGMatrix& m) { return SameMatrix(m, IdentityMatrix()); }

TSGPoint TransformSGPoint(const TSGPoint& p, const TSGMatrix& m) {
    // Returning p itself keeps its exact bits, -0 included, which the general formula would turn
    // into +0.
    if (IsIdentity(m)) return p;
    return TSGPoint{m[0] * p.X + m[1] * p.Y + m[2], m[3] * p.X + m[4] * p.Y + m[5]};
}

// All four corners are needed because after a rotation any of them can be the extreme one. The
// result is an upright, ordered box: a unit square turned by 45 degrees gives sides of about
// 1.414.
TSGRect TransformSGRect(const TSGRect& r, const TSGMatrix& m) {
    const TSGPoint c[4] = {TransformSGPoint({r.X1, r.Y1}, m), TransformSGPoint({r.X2, r.Y1}, m),
                           TransformSGPoint({r.X2, r.Y2}, m), TransformSGPoint({r.X1, r.Y2}, m)};
    TSGRect out{c[0].X, c[0].Y, c[0].X, c[0].Y};
    for (const TSGPoint& p : c) {
        out.X1 = std::min(out.X1, p.X);
        out.Y1 = std::min(out.Y1, p.Y);
        out.X2 = std::max(out.X2, p.X);
        out.Y2 = std::max(out.Y2, p.Y);
    }
    return out;
}

TSGMatrix MultiplyMatrix(const TSGMatrix& a, const TSGMatrix& b) {
    if (IsIdentity(a)) return b;
    if (IsIdentity(b)) return a;
    TSGMatrix r;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            double s = 0;
            for (int k = 0; k < 3; ++k) s += a[i * 3 + k] * b[k * 3 + j];
            r.m[static_cast<std::size_t>(i * 3 + j)] = s;
        }
    return r;
}

void PreMultiplyMatrix(const TSGMatrix& a, TSGMatrix& m) { m = MultiplyMatrix(a, m); }

TSGMatrix TranslationMatrix(double dx, double dy) {
    TSGMatrix r;
    r.m[2] = dx;
    r.m[5] = dy;
    return r;
}

// The third column keeps c in place. A quarter turn about (1, 0) takes (2, 0) to (1, 1), so
// positive angles run from +X towards +Y.
TSGMatrix RotationMatrix(const TSGPoint& c, double angle) {
    const double co = std::cos(angle), si = std::sin(angle);
    TSGMatrix r;
    r.m = {co, -si, (1 - co) * c.X + si * c.Y, si, co, (1 - co) * c.Y - si * c.X, 0, 0, 1};
    return r;
}

TSGMatrix ScalingMatrix(const TSGPoint& c, double sx, double sy) {
    TSGMatrix r;
    r.m = {sx, 0, (1 - sx) * c.X, 0, sy, (1 - sy) * c.Y, 0, 0, 1};
    return r;
}

// Each step is multiplied on the left and so acts after the ones before it. Neutral steps are
// skipped to keep the matrix bit-identical to the identity: a rotation by 0 would store -0 and
// IsIdentity would fail.
TSGMatrix BuildTransformMatrix(const TSGPoint& centre, double sx, double sy, double angle, double dx, double dy) {
    TSGMatrix m;
    if (sx != 1 || sy != 1) PreMultiplyMatrix(ScalingMatrix(centre, sx, sy), m);
    if (angle != 0) PreMultiplyMatrix(RotationMatrix(centre, angle), m);
    if (dx != 0 || dy != 0) PreMultiplyMatrix(TranslationMatrix(dx, dy), m);
    return m;
}

// Twice the signed area of triangle abc: positive when c is on the left of a to b with Y pointing
// up, 0 when the three are in line.
double CrossProduct(const TSGPoint& a, const TSGPoint& b, const TSGPoint& c) {
    return (b.X - a.X) * (c.Y - a.Y) - (c.X - a.X) * (b.Y - a.Y);
}

double SegmentAngle(const TSGPoint& a, const TSGPoint& b) {
    const double dx = b.X - a.X, dy = b.Y - a.Y;
    if (dx == 0 && dy == 0) return 0;
    if (dx == 0) return dy > 0 ? M_PI / 2 : -M_PI / 2;
    return std::atan2(dy, dx);
}

// Keeps the larger of the two moves; on a tie the move in Y wins.
TSGPoint OrthoSnapPoint(const TSGPoint& a, const TSGPoint& b) {
    if (std::fabs(b.X - a.X) > std::fabs(b.Y - a.Y)) return TSGPoint{b.X, a.Y};
    return TSGPoint{a.X, b.Y};
}

// Succeeds only when the perpendicular foot falls on the segment. Near an end but past it the
// answer is false, as it is for a segment of zero length, so callers must test the end points
// separately.
bool DistanceToSegment(const TSGPoint& p, const TSGPoint& a, const TSGPoint& b, double& d) {
    const double dx = b.X - a.X, dy = b.Y - a.Y;
    const double len2 = dx * dx + dy * dy;
    if (len2 == 0) return false;
    const double t = ((p.X - a.X) * dx + (p.Y - a.Y) * dy) / len2;
    if (t < 0 || t > 1) return false;
    d = std::fabs(dx * (p.Y - a.Y) - dy * (p.X - a.X)) / std::sqrt(len2);
    return true;
}

// The larger side in thousandths of the view: 5 by 2 in a 1000 by 1000 view gives 5. A view side
// of zero contributes 0, and a non-finite ratio counts as full size.
int SizeRatio(const TSGRect& r, const TSGRect& view) {
    const double vw = view.X2 - view.X1, vh = view.Y2 - view.Y1;
    const double a = vw == 0 ? 0 : 1000 * std::fabs(r.X2 - r.X1) / std::fabs(vw);
    const double b = vh == 0 ? 0 : 1000 * std::fabs(r.Y2 - r.Y1) / std::fabs(vh);
    if (!std::isfinite(a) || !std::isfinite(b)) return 1000;
    return std::max(RoundEven(a), RoundEven(b));
}

bool RectIsVisible(const TSGRect& r, const TSGRect& view, int minDrawLimit) {
    const TSGRect n = NormalizeSGRect(r), v = NormalizeSGRect(view);
    if (n.X1 > v.X2 || v.X1 > n.X2 || n.Y1 > v.Y2 || v.Y1 > n.Y2) return false;
    // A single point has size ratio 0, so it is judged by position alone; otherwise a positive
    // limit would hide it.
    if (SameSGPointExact({r.X1, r.Y1}, {r.X2, r.Y2})) return PointInSGRect({r.X1, r.Y1}, view);
    return SizeRatio(r, view) >= minDrawLimit;
}

// ---------------------------------------------------------------- clipping

namespace {

// Handles one edge, with num > 0 meaning the start is outside it. A positive den means the segment
// is entering and may raise tE, a negative one that it is leaving and may lower tL; the segment is
// lost once the two cross.
bool ClipT(double num, double den, double& tE, double& tL) {
    if (den > 0) {
        const double t = num / den;
        if (t > tL) return false;
        tE = std::max(tE, t);
    } else if (den < 0) {
        const double t = num / den;
        if (t < tE) return false;
        tL = std::min(tL, t);
    } else if (num > 0) {
        return false;
    }
    return true;
}

// Needs r in ascending order on the axes it clips. For (-5, 0) to (15, 0) against X 0..10, tE is
// 0.25 and tL 0.75, the ends become 0 and 10, and the result is 3.
int ClipWith(TSGPoint& p0, TSGPoint& p1, const TSGRect& r, bool xs, bool ys) {
    const double dx = p1.X - p0.X, dy = p1.Y - p0.Y;
    if (dx == 0 && dy == 0) {
        const bool inX = !xs || (p0.X >= r.X1 && p0.X <= r.X2);
        const bool inY = !ys || (p0.Y >= r.Y1 && p0.Y <= r.Y2);
        return inX && inY ? kClipKept : kClipRejected;
    }
    double tE = 0, tL = 1;
    bool ok = true;
    if (xs) ok = ClipT(r.X1 - p0.X, dx, tE, tL) && ClipT(p0.X - r.X2, -dx, tE, tL);
    if (ok && ys) ok = ClipT(r.Y1 - p0.Y, dy, tE, tL) && ClipT(p0.Y - r.Y2, -dy, tE, tL);
    if (!ok) return kClipRejected;
    int result = 0;
    const TSGPoint start = p0;
    if (tL < 1) {
        p1 = TSGPoint{start.X + tL * dx, start.Y + tL * dy};
        result |= kClipEndMoved;
    }
    if (tE > 0) {
        p0 = TSGPoint{start.X + tE * dx, start.Y + tE * dy};
        result |= kClipStartMoved;
    }
    return result == 0 ? kClipKept : result;
}

}  // namespace

int ClipSegment(TSGPoint& p0, TSGPoint& p1, const TSGRect& r) { return ClipWith(p0, p1, r, true, true); }
int ClipSegmentX(TSGPoint& p0, TSGPoint& p1, const TSGRect& r) { return ClipWith(p0, p1, r, true, false); }
int ClipSegmentY(TSGPoint& p0, TSGPoint& p1, const TSGRect& r) { return ClipWith(p0, p1, r, false, true); }

std::uint16_t IntersectSegments(const TSGPoint& a, const TSGPoint& b, const TSGPoint& c, const TSGPoint& d,
                                TSGPoint& p) {
    const double den = (d.Y - c.Y) * (b.X - a.X) - (d.X - c.X) * (b.Y - a.Y);
    const double numU = (b.X - a.X) * (a.Y - c.Y) - (b.Y - a.Y) * (a.X - c.X);
    const double numT = (d.X - c.X) * (a.Y - c.Y) - (d.Y - c.Y) * (a.X - c.X);
    std::uint16_t flags = 0;
    // Parallel lines leave p unset. Bit 1 or 2 then tells on which side of AB the line CD runs,
    // and neither is set when they coincide within the tolerance.
    if (SameValueEps(den, 0)) {
        flags |= 0x4000;
        if (!SameValueEps(numU, 0)) flags |= numU > 0 ? 0x1 : 0x2;
        return flags;
    }
    // u runs along CD and t along AB. Snapping them to exactly 0 or 1 near an end point is what
    // lets the equality tests below recognise the ends.
    double u = numU / den, t = numT / den;
    p = TSGPoint{c.X + u * (d.X - c.X), c.Y + u * (d.Y - c.Y)};
    bool uSnapped = false;
    if (SameValueEps(p.X, c.X) && SameValueEps(p.Y, c.Y)) {
        uSnapped = u > 0;
        u = 0;
    } else if (SameValueEps(p.X, d.X) && SameValueEps(p.Y, d.Y)) {
        u = 1;
    }
    if (SameValueEps(p.X, a.X) && SameValueEps(p.Y, a.Y)) t = 0;
    else if (SameValueEps(p.X, b.X) && SameValueEps(p.Y, b.Y)) t = 1;
    auto side = [&](double num, bool reversed, std::uint16_t pos, std::uint16_t neg) -> std::uint16_t {
        double s = num;
        // C exactly on AB has no side of its own, so -den supplies the side of D; likewise B
        // stands in for A. uSnapped gives the same answer when C was only nearly on AB.
        if (num == 0) s = -den;
        if (s == 0) return 0;
        bool positive = s > 0;
        if (reversed) positive = !positive;
        return positive ? pos : neg;
    };
    flags |= side(numU, uSnapped, 0x01, 0x02);
    // For A(0, 0), B(10, 0), C(5, -5), D(5, 5), u and t are 0.5 and the flags are 0x01 | 0x10 |
    // 0x80 | 0x800 = 0x891.
    flags |= u < 0 ? 0x20 : u == 0 ? 0x04 : u < 1 ? 0x10 : u == 1 ? 0x08 : 0x40;
    flags |= side(numT, false, 0x80, 0x100);
    flags |= t < 0 ? 0x1000 : t == 0 ? 0x200 : t < 1 ? 0x800 : t == 1 ? 0x400 : 0x2000;
    return flags;
}

}  // namespace kavro::rdraw
