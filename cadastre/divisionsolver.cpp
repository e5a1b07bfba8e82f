/*
 * Finds a dividing line by measuring side areas, without cutting the polygon up. Both solvers take
 * the same path: they measure the area with the line laid through the vertices, pick the two
 * vertices whose areas enclose the target, measure once more halfway between them and interpolate
 * a parameter f from the three areas. The result is measured again with SideArea, and a miss goes
 * on to bisection. Nothing is kept between calls, and a solver that finds no line returns its
 * initial no-line values.
 */
#include "cadastre/divisionsolver.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace kavro::cadastre {

namespace {

struct DivisionBracket {
    double Area = 0;
    // -1 means no vertex was accepted; both solvers give up if either end still holds it.
    int Vertex = -1;
};

// How far a solution's side area may lie from the target.
double divisionTolerance(double total) { return std::max(1e-6, 1e-10 * total); }

// Brackets the target among the areas `areaAt(i)` of the vertices: the
// later of equal areas wins, as the comparisons are inclusive.
template <class AreaAt>
void bracketTarget(std::size_t n, double total, double target, AreaAt areaAt, DivisionBracket& lower,
                   DivisionBracket& upper) {
    // The start values lie outside the range 0 to total, so a vertex area on the proper side of
    // the target replaces them. A vertex that hits the target exactly becomes both ends.
    lower = {-total, -1};
    upper = {2 * total, -1};
    for (std::size_t i = 0; i < n; ++i) {
        double a = 0;
        if (!areaAt(i, a)) continue;
        if (target <= a && a <= upper.Area) upper = {a, static_cast<int>(i)};
        if (lower.Area <= a && a <= target) lower = {a, static_cast<int>(i)};
    }
}

bool nearlyOne(double ratio) { return std::fabs(ratio - 1) <= 1e-10; }

// The two half-steps of area between the bracketing vertices are equal, so
// the area runs linearly between them.
bool equalHalves(double h, double g) { return h == g || (h != 0 && nearlyOne(g / h)) || (g != 0 && nearlyOne(h / g)); }

// The parameter in [0, 1] between the bracketing vertices where `areaAt`
// meets the target, by halving: areaAt(0) <= target <= areaAt(1).
template <class AreaAt>
double bisectDivision(double target, AreaAt areaAt) {
    double lo = 0, hi = 1;
    for (int k = 0; k < 200; ++k) {
        const double mid = 0.5 * (lo + hi);
        // Normally the loop ends here, when no double is left between lo and hi. A solution at 0
        // would go on halving ever smaller numbers, which the count of 200 cuts short.
        if (mid <= lo || mid >= hi) break;
        if (areaAt(mid) < target)
            lo = mid;
        else
            hi = mid;
    }
    // Where the area jumps past the target, lo and hi close in on the jump and neither end meets
    // the target, so the callers measure the returned value again.
    const double fl = std::fabs(areaAt(lo) - target), fh = std::fabs(areaAt(hi) - target);
    return fl <= fh ? lo : hi;
}

}  // namespace

const char* DivisionWarningText(DivisionWarning w) {
    switch (w) {
        case DivisionWarning::OutsideBracket: return "Błąd #0001";
        case DivisionWarning::NoRoot: return "Błąd #0002";
        case DivisionWarning::None: break;
    }
    return "";
}

// Sums the triangles from (x0, y0) to each side, counting only the share of each that lies right
// of the line. For the square (0,0), (0,10), (10,10), (10,0) and the line through (0,4) with
// direction (1,0), the four sides give 0, -60, -60 and 0, so the area is 120 / 2 = 60.
double TPodzial_obiektow::SideArea(std::span<const DivisionVertex> polygon, double x0, double y0, double dX,
                                   double dY) {
    const std::size_t n = polygon.size();
    double sum = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const DivisionVertex& a = polygon[i];
        const DivisionVertex& b = polygon[(i + 1) % n];
        const double vx = a.X - x0, vy = a.Y - y0, wx = b.X - x0, wy = b.Y - y0;
        const double c = vx * wy - wx * vy;
        // Positive for an end right of the line, negative for one left of it, and proportional to
        // its distance.
        const double sv = vy * dX - vx * dY, sw = wy * dX - wx * dY;
        const double r = std::fabs(sv) + std::fabs(sw);
        const double t = std::max(sv, 0.0) + std::max(sw, 0.0);
        // Ends at 6 and -4 give t = 6 and r = 10, so 6/10 of the triangle counts. With both ends
        // on the line t and r are 0, and the comparison keeps 0/0 out.
        sum += t != r ? c * t / r : c;
    }
    return std::fabs(sum) / 2;
}

double TPodzial_obiektow::TotalArea(std::span<const DivisionVertex> polygon) {
    const std::size_t n = polygon.size();
    if (n < 3) return 0;
    double sum = 0;
    // Differences from a vertex keep digits that products of large map coordinates would lose.
    const double x0 = polygon[0].X, y0 = polygon[0].Y;
    for (std::size_t i = 0; i < n; ++i) {
        const DivisionVertex& a = polygon[i];
        const DivisionVertex& b = polygon[(i + 1) % n];
        sum += (a.X - x0) * (b.Y - y0) - (b.X - x0) * (a.Y - y0);
    }
    return std::fabs(sum) / 2;
}

double TPodzial_obiektow::PolygonArea(std::span<const DivisionVertex> v) {
    const std::size_t k = v.size();
    if (k < 3) return 0;
    double sum = 0;
    // The two sides that touch v[0] span no area with it, so the fan leaves them out; four
    // vertices need two triangles.
    for (std::size_t i = 1; i + 1 < k; ++i)
        sum += (v[i].X - v[0].X) * (v[i + 1].Y - v[0].Y) - (v[i].Y - v[0].Y) * (v[i + 1].X - v[0].X);
    return std::fabs(sum) / 2;
}

ParallelDivision SolveParallelDivision(std::span<const DivisionVertex> polygon, double dX, double dY,
                                       double target) {
    ParallelDivision out;
    const std::size_t n = polygon.size();
    if (n < 3 || (dX == 0 && dY == 0) || !std::isfinite(target)) return out;
    const double total = TPodzial_obiektow::TotalArea(polygon);
    if (target <= 0 || target > total) return out;
    DivisionBracket lower, upper;
    bracketTarget(n, total, target,
                  [&](std::size_t i, double& a) {
                      a = TPodzial_obiektow::SideArea(polygon, polygon[i].X, polygon[i].Y, dX, dY);
                      return true;
                  },
                  lower, upper);
    if (lower.Vertex < 0 || upper.Vertex < 0) return out;
    const DivisionVertex& lv = polygon[static_cast<std::size_t>(lower.Vertex)];
    const DivisionVertex& uv = polygon[static_cast<std::size_t>(upper.Vertex)];
    const auto areaAt = [&](double f) {
        return TPodzial_obiektow::SideArea(polygon, (1 - f) * lv.X + f * uv.X, (1 - f) * lv.Y + f * uv.Y, dX, dY);
    };
    const double am = areaAt(0.5);
    const double d = target - lower.Area, h = am - lower.Area, g = upper.Area - am;
    if (d < 0 || h + g < d) out.Warning = DivisionWarning::OutsideBracket;
    // f runs from 0 at the lower vertex to 1 at the upper one.
    double f = 0;
    if (equalHalves(h, g)) {
        // A zero step means both ends have the same area, as when one vertex meets the target; 0.5
        // then avoids 0/0.
        f = h + g == 0 ? 0.5 : d / (h + g);
    } else {
        const double nn = g - h;
        // Between the vertices the area above the lower one is taken as 2(g - h)f² + (3h - g)f,
        // which gives h at f = 0.5 and h + g at f = 1. For h = 1, g = 3 and d = 2.25, q is 6 and
        // f1 is 6/8 = 0.75.
        const double q = std::sqrt(std::max(0.0, (3 * h - g) * (3 * h - g) + 8 * nn * d));
        const double f1 = (g - 3 * h + q) / (4 * nn), f2 = (g - 3 * h - q) / (4 * nn);
        if (f1 >= 0 && f1 <= 1)
            f = f1;
        else if (f2 >= 0 && f2 <= 1)
            f = f2;
        else {
            out.Warning = DivisionWarning::NoRoot;
            return out;
        }
    }
    // The interpolation assumes a smooth area between the two vertices;
    // where the polygon's shape breaks it, the line is found by halving.
    if (!(std::fabs(areaAt(f) - target) <= divisionTolerance(total))) f = bisectDivision(target, areaAt);
    // Written as a negated <= so that a NaN also counts as a miss.
    if (!(std::fabs(areaAt(f) - target) <= divisionTolerance(total))) return out;
    out.X0 = (1 - f) * lv.X + f * uv.X;
    out.Y0 = (1 - f) * lv.Y + f * uv.Y;
    return out;
}

RotatedDivision SolveDivisionThroughPoint(std::span<const DivisionVertex> polygon, double x0, double y0,
                                          double target, bool reverse) {
    RotatedDivision out;
    const std::size_t n = polygon.size();
    if (n < 3 || !std::isfinite(target) || !std::isfinite(x0) || !std::isfinite(y0)) return out;
    const double total = TPodzial_obiektow::TotalArea(polygon);
    if (target <= 0 || target >= total) return out;
    // With 100 m2 in all and a target of 30, `reverse` solves for 70 on the right; turning the
    // direction round at the end puts the other 30 there.
    const double s = reverse ? total - target : target;
    DivisionBracket lower, upper;
    bracketTarget(n, total, s,
                  [&](std::size_t i, double& a) {
                      const double dx = polygon[i].X - x0, dy = polygon[i].Y - y0;
                      // A vertex on the fixed point gives no direction to measure.
                      if (std::fabs(dx) <= 1e-20 && std::fabs(dy) <= 1e-20) return false;
                      a = TPodzial_obiektow::SideArea(polygon, x0, y0, dx, dy);
                      return true;
                  },
                  lower, upper);
    if (lower.Vertex < 0 || upper.Vertex < 0) return out;
    const int gap = std::abs(lower.Vertex - upper.Vertex);
    // The direction is swept along one side, so the two vertices must be the same or neighbours.
    // Of five vertices, 0 and 4 differ by n - 1 = 4 and share the closing side.
    if (gap > 1 && gap != static_cast<int>(n) - 1) return out;
    const DivisionVertex& lv = polygon[static_cast<std::size_t>(lower.Vertex)];
    const DivisionVertex& uv = polygon[static_cast<std::size_t>(upper.Vertex)];
    const auto directionAt = [&](double f, double& dx, double& dy) {
        dx = (1 - f) * lv.X + f * uv.X - x0;
        dy = (1 - f) * lv.Y + f * uv.Y - y0;
    };
    const auto areaAt = [&](double f) {
        double dx, dy;
        directionAt(f, dx, dy);
        return TPodzial_obiektow::SideArea(polygon, x0, y0, dx, dy);
    };
    const double am = areaAt(0.5);
    const double d = s - lower.Area, h = am - lower.Area, g = upper.Area - am;
    if (d < 0 || h + g < d) out.Warning = DivisionWarning::OutsideBracket;
    double f = 0;
    if (equalHalves(h, g)) {
        f = h + g == 0 ? 0.5 : d / (h + g);
    } else {
        // A line turning about a point gives a ratio of two linear terms in f, not a parabola. For
        // h = 1, g = 3 and d = 2, den is 8 and f is 6/8 = 0.75.
        const double den = h * (h + g) + (g - h) * d;
        f = den != 0 ? g * d / den : 0.5;
    }
    // The linear-fractional curve holds for a convex polygon only: a
    // direction that misses the target is found by halving between the two.
    if (!(f >= 0 && f <= 1) || !(std::fabs(areaAt(f) - s) <= divisionTolerance(total)))
        f = bisectDivision(s, areaAt);
    double dx, dy;
    directionAt(f, dx, dy);
    if ((dx == 0 && dy == 0) || !(std::fabs(areaAt(f) - s) <= divisionTolerance(total))) return out;
    out.dX = reverse ? -dx : dx;
    out.dY = reverse ? -dy : dy;
    return out;
}

}  // namespace kavro::cadastre
