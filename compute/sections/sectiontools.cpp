/*
 * Edits the points of a task's layers in place. The crossing and thickness tools first call
 * ComputeSections and then work in the plane of height and cumulative distance, while the
 * projection works on x and y. They share two small helpers: one places a point along a directed
 * line at an offset, the other measures how far along the line the foot of a point lies. Values
 * that are missing or absurdly large are sorted out by comparison with kTooLarge or NoValue.
 */
#include "compute/sections/sectiontools.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "compute/sections/sectioncalc.h"
#include "core/services/geometry/geometry.h"

namespace kavro::sections {

namespace {

// Tests against it are written as !(fabs(v) <= kTooLarge), so that a NaN, for which the comparison
// is false, is rejected together with the huge values.
constexpr double kTooLarge = 1e13;

// The point at distance s along A->B with offset o to the right (first
// coordinate north, second east); false for A equal to B.
bool pointAlong(double ax, double ay, double bx, double by, double s, double o, double& x, double& y) {
    const double len = std::hypot(bx - ax, by - ay);
    if (!(len > 0)) return false;
    const double ux = (bx - ax) / len, uy = (by - ay) / len;
    x = ax + s * ux - o * uy;
    y = ay + s * uy + o * ux;
    return true;
}

// Distance along A->B of the foot of P.
double distanceAlong(double ax, double ay, double bx, double by, double px, double py) {
    const double len = std::hypot(bx - ax, by - ay);
    if (!(len > 0)) return 0;
    return ((px - ax) * (bx - ax) + (py - ay) * (by - ay)) / len;
}

// Clamped at both ends, so loops bound by it stay inside the vector even when the stored count is
// negative or exceeds the rows.
int counted(const SectionLayer& l) { return std::max(0, std::min<int>(l.count, static_cast<int>(l.points.size()))); }

// Inserted points carry dk but no ds, so the layer is measured as cumulative distance data (typOdl
// 2) for the moment. The two settings belong to the whole task and are put back afterwards.
void recountAndMeasure(SectionTask& task, int L) {
    const bool coordinates = task.coordinates;
    const int typOdl = task.typOdl;
    task.coordinates = false;
    task.typOdl = 2;
    if (auto c = CountLayerPoints(task, L)) task.layer(L).count = *c;
    ComputeDistances(task, L);
    task.coordinates = coordinates;
    task.typOdl = typOdl;
}

}  // namespace

bool PointOnSegment(double ph, double pd, double ah, double ad, double bh, double bd) {
    const double ab = std::hypot(bh - ah, bd - ad), pa = std::hypot(ph - ah, pd - ad), pb = std::hypot(ph - bh, pd - bd);
    // The tolerance is on lengths, not on the offset from the line: on a segment of 10, a point
    // 0.01 beside the middle adds about 0.00002 and passes, while an overshoot past an end counts
    // twice.
    return std::fabs(ab - pa - pb) <= 0.0001;
}

int AddIntersectionPoints(SectionTask& task, int L, int other) {
    if (other < 1 || other > LayerCount || other == L) return 0;
    ComputeSections(task);
    struct Entry {
        std::string nr;
        double dk, h;
    };
    // Crossings are collected before the first insertion, because both layers are walked by index
    // here. An entry keeps the start point's number, as indexes shift with each insertion.
    std::vector<Entry> entries;
    const SectionLayer& o = task.layer(other);
    const SectionLayer& c = task.layer(L);
    for (int i = 1; i < counted(o); ++i)
        for (int k = 1; k < counted(c); ++k) {
            const SectionPoint &a = o.points[static_cast<std::size_t>(i - 1)], &b = o.points[static_cast<std::size_t>(i)];
            const SectionPoint &p = c.points[static_cast<std::size_t>(k - 1)], &q = c.points[static_cast<std::size_t>(k)];
            double h = 0, d = 0;
            if (!kavro::geometry::IntersectOffsetLines(a.h, a.dk, b.h, b.dk, p.h, p.dk, q.h, q.dk, h, d, false, 0, 0))
                continue;
            // The crossing found may lie on the extension of a segment, so it has to pass the test
            // on both.
            if (PointOnSegment(h, d, a.h, a.dk, b.h, b.dk) && PointOnSegment(h, d, p.h, p.dk, q.h, q.dk) &&
                entries.size() < 256)
                entries.push_back({p.nr, d, h});
        }
    int inserted = 0;
    SectionLayer& l = task.layer(L);
    for (const Entry& e : entries) {
        const int n = counted(l);
        int at = -1;
        for (int i = 0; i < n; ++i)
            if (l.points[static_cast<std::size_t>(i)].nr == e.nr) {
                at = i;
                break;
            }
        if (at < 0) continue;
        SectionPoint p;
        p.nr = (e.nr + "p").substr(0, 12);
        p.dk = e.dk;
        p.h = e.h;
        // The distance from the start point, e.dk - prev.dk, is laid off towards the next row to
        // get x and y; a start point in the last counted row has no such direction.
        if (task.coordinates && at + 1 < n) {
            const SectionPoint &prev = l.points[static_cast<std::size_t>(at)], &next = l.points[static_cast<std::size_t>(at + 1)];
            pointAlong(prev.x, prev.y, next.x, next.y, e.dk - prev.dk, 0, p.x, p.y);
        }
        l.points.insert(l.points.begin() + at + 1, p);
        l.count = n + 1;
        ++inserted;
    }
    if (inserted > 0) recountAndMeasure(task, L);
    return inserted;
}

void MarkAxisPoint(SectionTask& task, int L, int row) { task.layer(L).osiowy = row; }

bool ProjectLayerPointsOnLine(SectionTask& task, int L, double ax, double ay, double bx, double by) {
    if (!task.coordinates) return false;
    for (int k = 1; k <= LayerCount; ++k)
        if (auto c = CountLayerPoints(task, k)) task.layer(k).count = *c;
    for (double v : {ax, ay, bx, by})
        if (!(std::fabs(v) <= kTooLarge)) return false;
    if (ax == bx && ay == by) return false;
    for (int k = (L == 0 ? 1 : L); k <= (L == 0 ? LayerCount : L); ++k) {
        SectionLayer& l = task.layer(k);
        for (int i = 0; i < counted(l); ++i) {
            SectionPoint& p = l.points[static_cast<std::size_t>(i)];
            if (!(std::fabs(p.x) <= kTooLarge) || !(std::fabs(p.y) <= kTooLarge)) return true;
            // With A (0, 0), B (10, 0) and P (3, 4) the distance is 30 / 10 = 3 and P moves to (3,
            // 0). The foot may also fall before A or beyond B.
            const double s = distanceAlong(ax, ay, bx, by, p.x, p.y);
            pointAlong(ax, ay, bx, by, s, 0, p.x, p.y);
        }
    }
    return true;
}

ThicknessOutcome BuildThicknessLayer(SectionTask& task, int source, int target, double m, const std::string& suffix) {
    ComputeSections(task);
    if (source == target) return ThicknessOutcome::SameLayer;
    const SectionLayer& s = task.layer(source);
    const int n = counted(s);
    if (n < 2) return ThicknessOutcome::NoSourceData;
    const std::vector<SectionPoint> src(s.points.begin(), s.points.begin() + n);
    std::vector<SectionPoint> made;
    auto big = [](double v) { return !(std::fabs(v) <= kTooLarge); };
    double prevDk = NoValue;
    for (int i = 0; i < n; ++i) {
        const SectionPoint& p = src[static_cast<std::size_t>(i)];
        double h = NoValue, d = NoValue;
        bool ok = false;
        if (i == 0) {
            const SectionPoint& q = src[1];
            if (big(p.h) || big(p.dk) || big(q.h) || big(q.dk) || big(m)) break;
            // Height is the first axis here, so offset -m points upwards on a line of growing
            // distance: from (100, 0) towards (100, 10) with m = 0.5 the point gets height 100.5
            // at distance 0.
            ok = pointAlong(p.h, p.dk, q.h, q.dk, 0, -m, h, d);
        } else if (i == n - 1) {
            const SectionPoint& a = src[static_cast<std::size_t>(i - 1)];
            if (big(p.h) || big(p.dk) || big(a.h) || big(a.dk) || big(m)) break;
            ok = pointAlong(a.h, a.dk, p.h, p.dk, std::hypot(p.h - a.h, p.dk - a.dk), -m, h, d);
        } else {
            const SectionPoint &a = src[static_cast<std::size_t>(i - 1)], &b = src[static_cast<std::size_t>(i + 1)];
            if (big(p.h) || big(p.dk) || big(a.h) || big(a.dk) || big(b.h) || big(b.dk) || big(m)) break;
            ok = kavro::geometry::IntersectOffsetLines(a.h, a.dk, p.h, p.dk, p.h, p.dk, b.h, b.dk, h, d, false, -m, -m);
            // Collinear neighbours: the point moved square off the line.
            if (!ok) ok = pointAlong(a.h, a.dk, p.h, p.dk, std::hypot(p.h - a.h, p.dk - a.dk), -m, h, d);
        }
        // Points made before the stop are kept, so the target can end up shorter than the source.
        if (!ok || big(h) || big(d)) break;
        SectionPoint np;
        np.nr = (p.nr + suffix).substr(0, 12);
        np.h = h;
        np.dk = d;
        if (task.coordinates) {
            const SectionPoint &first = src.front(), &last = src.back();
            pointAlong(first.x, first.y, last.x, last.y, d - first.dk, 0, np.x, np.y);
        } else if (prevDk < NoValue) {
            np.ds = d - prevDk;
        }
        prevDk = d;
        made.push_back(np);
    }
    SectionLayer& t = task.layer(target);
    t.points = made;
    t.count = static_cast<int>(made.size());
    if (t.points.size() < 15) t.points.resize(15);
    return ThicknessOutcome::Done;
}

void ApplyIncrements(SectionTask& task) {
    for (SectionLayer& l : task.layers) {
        if (!(l.incH < NoValue) && !(l.incD < NoValue)) continue;
        for (int i = 0; i < counted(l); ++i) {
            SectionPoint& p = l.points[static_cast<std::size_t>(i)];
            if (l.incH < NoValue && p.h < NoValue) p.h += l.incH;
            if (l.incD < NoValue) {
                if (task.typOdl == 2 && p.dk < NoValue) p.dk += l.incD;
                // Changing the first neighbour distance shifts the whole layer: 0, 5, 5 with an
                // increment of 2 becomes 2, 5, 5, which is 2, 7, 12 cumulatively.
                if (task.typOdl == 1 && i == 0 && p.ds < NoValue) p.ds += l.incD;
            }
        }
        // Cleared so that a second call does not add the same increments again.
        l.incH = l.incD = NoValue;
    }
}

}  // namespace kavro::sections
