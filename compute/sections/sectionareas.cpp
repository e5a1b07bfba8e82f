/*
 * Measures cut and fill as the overlap of two polygons, one closed below its layer line and the
 * other above. AreasBetweenLayers first runs ComputeSections, which rewrites the caller's task,
 * then checks the point counts and builds both pairs of polygons with the closing heights
 * exchanged. PolygonIntersectionArea collects the heights where an edge ends or crosses another
 * and sums the strips between them. For each strip border, crossingsAt finds where a polygon meets
 * that height and overlapLengthAt merges the two results.
 */
#include "compute/sections/sectionareas.h"

#include <algorithm>
#include <cmath>

#include "compute/sections/sectioncalc.h"

namespace kavro::sections {

namespace {

int countedOf(const SectionTask& task, int L) {
    if (L < 1 || L > LayerCount) return 0;
    const SectionLayer& l = task.layer(L);
    return std::min(l.count, static_cast<int>(l.points.size()));
}

// Keeps the list ascending without exact duplicates, so every strip has some width.
void insertUnique(std::vector<double>& list, double v) {
    auto it = std::lower_bound(list.begin(), list.end(), v);
    if (it != list.end() && *it == v) return;
    list.insert(it, v);
}

// The first coordinate of a crossing strictly inside the edge (w,u)-(A,v)
// of P and the edge (m,t)-(r,o) of Q; parallel edges never cross.
void addEdgeCrossing(const AreaVertex& p0, const AreaVertex& p1, const AreaVertex& q0, const AreaVertex& q1,
                     std::vector<double>& breaks) {
    const double w = p0.a, u = p0.b, A = p1.a, v = p1.b;
    const double m = q0.a, t = q0.b, r = q1.a, o = q1.b;
    // B is 0 for parallel edges. tauB / B and sigmaB / B place the crossing on each edge, with the
    // ends at -1 and 1, so comparing with B needs no division. Crossings at an end are left out
    // because vertices are in breaks already. Edges (0,0)-(2,2) and (0,2)-(2,0) give B = 8, both
    // terms 0 and the value 16 / 16 = 1.
    const double B = (o - t) * (w - A) - (r - m) * (u - v);
    if (B == 0) return;
    const double tauB = 2 * m * o - 2 * r * t + (u + v) * (r - m) - (w + A) * (o - t);
    if (std::fabs(tauB) >= std::fabs(B)) return;
    const double sigmaB = 2 * v * w - 2 * u * A - (o + t) * (w - A) + (m + r) * (u - v);
    if (std::fabs(sigmaB) >= std::fabs(B)) return;
    insertUnique(breaks, (r * (B + sigmaB) + m * (B - sigmaB)) / (2 * B));
}

// Second coordinates where the edges of `poly` meet the line of first
// coordinate c, taken just to the right (right) or left of c, ascending.
void crossingsAt(const std::vector<AreaVertex>& poly, double c, bool right, std::vector<double>& out) {
    out.clear();
    const std::size_t n = poly.size();
    for (std::size_t i = 0; i < n; ++i) {
        const AreaVertex& p = poly[i];
        const AreaVertex& q = poly[(i + 1) % n];
        const double f = p.a, g = q.a;
        // An edge touching c counts only if its other end is on the wanted side; one lying along c
        // never counts. Triangle (0,0), (2,0), (2,4) gives {0, 4} just left of 2 and nothing to
        // the right.
        if (g == c && f != c) {
            if (right ? f > c : f < c) out.push_back(q.b);
        } else if (f == c && g != c) {
            if (right ? g > c : g < c) out.push_back(p.b);
        } else if (f != c && g != c && ((f < c) != (g < c))) {
            out.push_back((p.b * (c - g) + (f - c) * q.b) / (f - g));
        }
    }
    std::stable_sort(out.begin(), out.end());
}

double overlapLengthAt(const std::vector<AreaVertex>& p, const std::vector<AreaVertex>& q, double c, bool right,
                       std::vector<double>& lp, std::vector<double>& lq) {
    crossingsAt(p, c, right, lp);
    crossingsAt(q, c, right, lq);
    bool inP = false, inQ = false;
    double last = 0, length = 0;
    std::size_t i = 0, j = 0;
    // Each value switches its polygon between outside and inside: lp {0, 4} and lq {1, 6} give 4 -
    // 1 = 3. A closed polygon has an even number of values, so when one list runs out no overlap
    // can follow.
    while (i < lp.size() && j < lq.size()) {
        const bool takeQ = lq[j] <= lp[i];
        const double v = takeQ ? lq[j] : lp[i];
        if (inP && inQ) length += v - last;
        last = v;
        if (takeQ) {
            inQ = !inQ;
            ++j;
        } else {
            inP = !inP;
            ++i;
        }
    }
    return length;
}

}  // namespace

std::vector<AreaVertex> BuildLayerPolygon(const SectionTask& task, int L, double z) {
    std::vector<AreaVertex> poly;
    const int n = countedOf(task, L);
    if (n == 0) return poly;
    const auto& pts = task.layer(L).points;
    poly.reserve(static_cast<std::size_t>(n) + 2);
    poly.push_back({z, pts[0].dk});
    for (int k = 0; k < n; ++k) poly.push_back({pts[static_cast<std::size_t>(k)].h, pts[static_cast<std::size_t>(k)].dk});
    poly.push_back({z, pts[static_cast<std::size_t>(n - 1)].dk});
    return poly;
}

double PolygonIntersectionArea(const std::vector<AreaVertex>& p, const std::vector<AreaVertex>& q) {
    if (p.size() < 3 || q.size() < 3) return 0;
    // Room for every vertex of both polygons and every crossing found.
    std::vector<double> breaks;
    breaks.reserve(p.size() + q.size());
    for (const AreaVertex& v : p) insertUnique(breaks, v.a);
    for (const AreaVertex& v : q) insertUnique(breaks, v.a);
    for (std::size_t i = 0; i < p.size(); ++i) {
        const AreaVertex& p0 = p[i == 0 ? p.size() - 1 : i - 1];
        for (std::size_t j = 0; j < q.size(); ++j)
            addEdgeCrossing(p0, p[i], q[j == 0 ? q.size() - 1 : j - 1], q[j], breaks);
    }
    std::vector<double> lp, lq;
    lp.reserve(p.size());
    lq.reserve(q.size());
    double area = 0;
    for (std::size_t k = 1; k < breaks.size(); ++k) {
        const double a = breaks[k - 1], b = breaks[k];
        // Within a strip the overlap length is linear, so the trapezoid is exact. Both ends are
        // taken from inside the strip because an edge of constant height makes the length jump at
        // a break.
        area += (overlapLengthAt(p, q, a, true, lp, lq) + overlapLengthAt(p, q, b, false, lp, lq)) * (b - a);
    }
    return area * 0.5;
}

LayerAreas AreasBetweenLayers(SectionTask& task, int lower, int upper) {
    LayerAreas r;
    if (lower == upper) {
        r.status = AreaStatus::SameLayer;
        return r;
    }
    ComputeSections(task);
    const int a = countedOf(task, lower), b = countedOf(task, upper);
    if (a > MaxAreaLayerPoints || b > MaxAreaLayerPoints) {
        r.status = AreaStatus::TooManyPoints;
        return r;
    }
    if (a < 2 || b < 2) {
        r.status = AreaStatus::TooFewPoints;
        return r;
    }
    double hmax = -NoValue, hmin = NoValue;
    for (int L : {lower, upper})
        for (int k = 0; k < countedOf(task, L); ++k) {
            const double h = task.layer(L).points[static_cast<std::size_t>(k)].h;
            hmax = std::max(hmax, h);
            hmin = std::min(hmin, h);
        }
    // The margin keeps the closing lines clear of the points. Level lines at 5 (lower) and 3
    // (upper), 10 m long, give lo = 2 and hi = 6: cut covers heights 3 to 5, area 20, and fill
    // pairs 5..6 with 2..3, area 0.
    const double lo = hmin - 1, hi = hmax + 1;
    r.cut = PolygonIntersectionArea(BuildLayerPolygon(task, lower, lo), BuildLayerPolygon(task, upper, hi));
    r.fill = PolygonIntersectionArea(BuildLayerPolygon(task, lower, hi), BuildLayerPolygon(task, upper, lo));
    return r;
}

std::string AreaStatusMessage(AreaStatus s) {
    switch (s) {
    case AreaStatus::TooManyPoints: return "Za dużo punktów przekroju na jednej z warstw";
    case AreaStatus::TooFewPoints: return "Za mało punktów przekroju na jednej z warstw";
    default: return {};
    }
}

}  // namespace kavro::sections
