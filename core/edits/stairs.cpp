/*
 * Cuts an outline with lines parallel to one of its sides and stores the pieces as a single map
 * object. StairSteps walks outward from the base side and asks StairStepAt for each distance; that
 * shifts the base line, crosses it with the other sides and keeps two crossings as a step.
 * Geometry works on a closed ring, as StairsRing makes it, and touches no table. StoreStairs alone
 * writes, passing the step ends through the table's shared vertex buffer.
 */
#include "core/edits/stairs.h"

#include <algorithm>
#include <cmath>

#include "core/edits/editcontext.h"
#include "core/store/Ttabele.h"

namespace kavro::edits {
namespace {

// A side's line: Y = M X + C, or X = C when the side runs east-west.
struct StairLine {
    bool eastWest = false;
    double m = 0, c = 0;
};

StairLine stairLineOf(const PlanePoint& p, const PlanePoint& q) {
    // Exact equality is enough here: it only keeps the slope's division from having a zero
    // divisor.
    if (q.X == p.X) return {true, 0, p.X};
    const double m = (q.Y - p.Y) / (q.X - p.X);
    return {false, m, p.Y - m * p.X};
}

double stairBearingGrads(const PlanePoint& p, const PlanePoint& q) {
    if (q.X == p.X) return q.Y > p.Y ? 100 : 300;
    double a = std::atan2(q.Y - p.Y, q.X - p.X) * 200 / M_PI;
    // atan2 gives -200 to 200 grads, so -50 becomes 350.
    if (a < 0) a += 400;
    return a;
}

std::optional<PlanePoint> stairCrossing(const StairLine& a, const StairLine& b) {
    if (a.eastWest && b.eastWest) return std::nullopt;
    if (a.eastWest) return PlanePoint{a.c, b.m * a.c + b.c};
    if (b.eastWest) return PlanePoint{b.c, a.m * b.c + a.c};
    // Nearly equal slopes count as parallel, which also keeps the division below away from zero.
    if (std::fabs(a.m - b.m) < 1e-9) return std::nullopt;
    const double x = (b.c - a.c) / (a.m - b.m);
    return PlanePoint{x, a.c + a.m * x};
}

double stairDistance(const PlanePoint& a, const PlanePoint& b) { return std::hypot(a.X - b.X, a.Y - b.Y); }

}  // namespace

std::vector<PlanePoint> StairsRing(const std::vector<PlanePoint>& vertices) {
    std::vector<PlanePoint> ring = vertices;
    if (!ring.empty()) ring.push_back(ring.front());
    return ring;
}

std::optional<StairStep> StairStepAt(const std::vector<PlanePoint>& ring, int base, double distanceMm, double scale) {
    const int sides = static_cast<int>(ring.size()) - 1;
    // An empty ring gives -1 sides and stops here, before any indexing.
    if (sides < 2 || base < 0 || base >= sides) return std::nullopt;
    // Paper millimetres to map units: 5 mm at scale 500 gives 2.5.
    const double L = distanceMm / 1000 * scale;
    const PlanePoint& p = ring[static_cast<std::size_t>(base)];
    const PlanePoint& q = ring[static_cast<std::size_t>(base) + 1];
    StairLine shifted = stairLineOf(p, q);
    const double bearing = stairBearingGrads(p, q);
    const double g = bearing > 0 && bearing <= 200 ? -1 : 1;
    // C is measured along Y, so a perpendicular shift L must be stretched by the slope: with m =
    // 1, L = 1 moves C by about 1.414. An east-west line holds X itself and takes L unchanged.
    if (shifted.eastWest)
        shifted.c += g * L;
    else if (shifted.m < 1e13)
        shifted.c += g * L / std::cos(std::atan(shifted.m));
    else
        shifted.c += g * L;
    std::vector<std::optional<PlanePoint>> on(static_cast<std::size_t>(sides));
    for (int k = 0; k < sides; ++k) {
        if (k == base) continue;
        const PlanePoint& a = ring[static_cast<std::size_t>(k)];
        const PlanePoint& b = ring[static_cast<std::size_t>(k) + 1];
        const std::optional<PlanePoint> x = stairCrossing(shifted, stairLineOf(a, b));
        // The crossing lies on the side, not just on its extension, when the distances to both
        // ends add up to the side's length, within 1e-4.
        if (x && std::fabs(stairDistance(a, b) - (stairDistance(a, *x) + stairDistance(b, *x))) <= 1e-4)
            on[static_cast<std::size_t>(k)] = x;
    }
    for (int k = 0; k < sides; ++k) {
        if (!on[static_cast<std::size_t>(k)]) continue;
        for (int j = 0; j < sides; ++j) {
            if (j == k || !on[static_cast<std::size_t>(j)]) continue;
            const PlanePoint& a = *on[static_cast<std::size_t>(k)];
            const PlanePoint& b = *on[static_cast<std::size_t>(j)];
            // Lowest side numbers win, so an outline crossed four times still yields one step,
            // between the first two sides found.
            return StairStep{a.X, a.Y, b.X, b.Y};
        }
    }
    return std::nullopt;
}

std::vector<StairStep> StairSteps(const std::vector<PlanePoint>& ring, int base, double offsetMm, double spacingMm,
                                  int count, double scale) {
    std::vector<StairStep> out;
    count = std::clamp(count, 0, kMaxStairSteps);
    double e = spacingMm;
    double d = offsetMm + e;
    // Only the first distance decides the direction. Offset 2 and spacing 5 try 7, then 12, 17; if
    // 7 misses, the steps run at -7, -12, -17.
    if (!StairStepAt(ring, base, d, scale)) {
        e = -e;
        d = e - offsetMm;
    }
    // A missed distance still uses up one of the count.
    for (int k = 0; k < count; ++k, d += e)
        if (const std::optional<StairStep> s = StairStepAt(ring, base, d, scale)) out.push_back(*s);
    return out;
}

std::int32_t StoreStairs(Ttabele& table, std::int32_t layer, const std::vector<StairStep>& steps) {
    if (steps.empty() || !detail::hasMap(table)) return 0;
    detail::requireWritable(table);
    // The cap bounds the writes below to 1024 vertices, two a step.
    const std::size_t n = std::min(steps.size(), static_cast<std::size_t>(kMaxStairSteps));
    detail::EditContext ctx(table);
    for (std::size_t k = 0; k < n; ++k) {
        table.Vertices[2 * k] = {-1, steps[k].X1, steps[k].Y1, 0};
        table.Vertices[2 * k + 1] = {-1, steps[k].X2, steps[k].Y2, 0};
    }
    table.VertexCount = static_cast<int>(2 * n);
    double area = 0;
    const std::int32_t id = table.StoreObject(-1, layer, 257, 'w', true, area);
    table.VertexCount = 0;
    ctx.commit();
    return id;
}

}  // namespace kavro::edits
