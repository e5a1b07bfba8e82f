/*
 * Reduces a free-hand list of points in one of two ways. Simplifying marks the points to keep in a
 * flag vector, splitting the list again and again at the point farthest from the current chord,
 * then copies the marked ones out in order. Smoothing first boils the list down to the places
 * where its direction changes and then samples a spline over those corners. ThinPoints picks the
 * way and replaces the caller's list.
 */
#include "rastereditor/surface/thinning.h"

#include <cmath>

namespace kavro::rsurface {

using rdraw::TSGPoint;

namespace {

double Sq(double x, double y) { return x * x + y * y; }

// Decides the points strictly between first and last; the two ends must already be marked by the
// caller. Works on squared distances, so t2 is the squared tolerance.
void SimplifyRange(const PointVec& p, std::vector<bool>& keep, int first, int last, double t2) {
    if (first + 1 >= last) return;
    const double vx = p[last].X - p[first].X, vy = p[last].Y - p[first].Y;
    const double c = vx * vx + vy * vy;
    double best = -1;
    int at = -1;
    for (int i = first + 1; i < last; ++i) {
        const double wx = p[i].X - p[first].X, wy = p[i].Y - p[first].Y;
        const double s = wx * vx + wy * vy;
        double d;
        // Also catches a chord of no length, where c and s are both 0, so the division by c below
        // is not reached.
        if (s <= 0) {
            d = Sq(wx, wy);
        } else if (s > c) {
            d = Sq(p[i].X - p[last].X, p[i].Y - p[last].Y);
        } else {
            // The foot of the perpendicular is rounded to whole coordinates, so the distance is
            // measured to a grid point and not to the exact line.
            const double fx = std::nearbyint(p[first].X + s / c * vx), fy = std::nearbyint(p[first].Y + s / c * vy);
            d = Sq(p[i].X - fx, p[i].Y - fy);
        }
        if (d > best) {
            best = d;
            at = i;
        }
    }
    if (best > t2) {
        keep[static_cast<std::size_t>(at)] = true;
        // Both halves share the point just kept, which is an end of each.
        SimplifyRange(p, keep, first, at, t2);
        SimplifyRange(p, keep, at, last, t2);
    }
}

// Knot j of the open uniform knot vector of order 3 over m corners.
double Knot(int j, int m) {
    // For m = 5 the knots run 0 0 0 1 2 3 3 3, so the parameter goes from 0 to m - 2.
    constexpr int k = 3;
    if (j < k) return 0;
    if (j <= m - 1) return j - k + 1;
    return m - k + 1;
}

double Basis(int i, int k, double u, int m) {
    // The spans are half open, so at u = m - 2 all weights are 0.
    if (k == 1) return (Knot(i, m) <= u && u < Knot(i + 1, m)) ? 1 : 0;
    double r = 0;
    const double d1 = Knot(i + k - 1, m) - Knot(i, m);
    // Repeated knots give a span of 0, whose term is left out to avoid dividing by it.
    if (d1 != 0) r += (u - Knot(i, m)) * Basis(i, k - 1, u, m) / d1;
    const double d2 = Knot(i + k, m) - Knot(i + 1, m);
    if (d2 != 0) r += (Knot(i + k, m) - u) * Basis(i + 1, k - 1, u, m) / d2;
    return r;
}

}  // namespace

PointVec SimplifyPoints(const PointVec& source, double tolerance) {
    const int n = static_cast<int>(source.size());
    if (n < 2) return {};
    std::vector<bool> keep(source.size(), false);
    keep.front() = keep.back() = true;
    SimplifyRange(source, keep, 0, n - 1, tolerance * tolerance);
    PointVec out;
    for (int i = 0; i < n; ++i)
        if (keep[static_cast<std::size_t>(i)]) out.push_back(source[static_cast<std::size_t>(i)]);
    return out;
}

void SmoothPoints(PointVec& pts) {
    const int n = static_cast<int>(pts.size());
    if (n < 3) return;
    auto dir = [](const TSGPoint& a, const TSGPoint& b) { return std::atan2(b.Y - a.Y, b.X - a.X); };
    PointVec corners{pts[0]};
    double heading = dir(pts[0], pts[1]);
    for (int i = 1; i < n; ++i) {
        if (dir(corners.back(), pts[static_cast<std::size_t>(i)]) != heading) {
            corners.push_back(pts[static_cast<std::size_t>(i - 1)]);
            heading = dir(corners.back(), pts[static_cast<std::size_t>(i)]);
        }
    }
    for (std::size_t i = 0; i + 1 < corners.size();) {
        // Equal neighbours would pull the curve onto that corner.
        if (corners[i].X == corners[i + 1].X && corners[i].Y == corners[i + 1].Y) {
            corners.erase(corners.begin() + static_cast<std::ptrdiff_t>(i + 1));
            i = 0;
        } else {
            ++i;
        }
    }
    const int m = static_cast<int>(corners.size());
    int r = static_cast<int>(std::nearbyint(m * 1.25));
    if (m >= r) r = m * 10;
    PointVec out;
    out.reserve(static_cast<std::size_t>(r) + 1);
    for (int s = 0; s < r; ++s) {
        // With 8 corners there are 10 samples, and s = 5 gives u = 3. The end value m - 2 is not
        // sampled.
        const double u = static_cast<double>(s) / r * (m - 2);
        TSGPoint p{0, 0};
        for (int i = 0; i < m; ++i) {
            const double b = Basis(i, 3, u, m);
            p.X += b * corners[static_cast<std::size_t>(i)].X;
            p.Y += b * corners[static_cast<std::size_t>(i)].Y;
        }
        out.push_back(p);
    }
    if (3 < m) out.push_back(corners.back());
    pts = std::move(out);
}

void ThinPoints(PointVec& points, bool smooth, double tolerance) {
    if (smooth) {
        SmoothPoints(points);
        return;
    }
    // SimplifyPoints returns nothing for a single point, so short lists stay out of it.
    if (points.size() < 3) return;
    points = SimplifyPoints(points, tolerance);
}

}  // namespace kavro::rsurface
