/*
 * Fills in the derived values of a section task in place. ComputeSections drives the run: it
 * counts and, if asked, sorts the points of each layer, then works out distances, then slopes or
 * heights, and last the break angles of coordinate tasks. Distances must come first because slopes
 * and heights are worked out from ds. These steps cover only the counted points, and NoValue marks
 * an absent number. PastePoints and OrderTableRows stand outside that run and do not start it.
 */
#include "compute/sections/sectioncalc.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "core/services/geometry/geometry.h"

namespace kavro::sections {

namespace {

constexpr double kRadToGrad = 63.6619772;

// Truncation goes toward zero, so the sign stays: 1234.5 gives 34.5 and -130 gives -30.
double hundredsRemainder(double v) { return v - 100.0 * std::trunc(v / 100.0); }

int countedPoints(const SectionLayer& l) {
    return std::max(0, std::min<int>(l.count, static_cast<int>(l.points.size())));
}

double chainageStart(const SectionTask& task) { return task.hektPocz >= NoValue ? 0 : task.hektPocz; }

}  // namespace

double BreakAngle(double ax, double ay, double bx, double by, double cx, double cy) {
    const double aX = bx - cx, aY = by - cy;  // towards B
    const double bX = ax - cx, bY = ay - cy;  // towards A
    if ((aX == 0 && aY == 0) || (bX == 0 && bY == 0)) return 100;
    const double cross = aX * bY - aY * bX;
    const double dot = bX * aX + bY * aY;
    // r is the clockwise angle from B to A, and 400 - r turns it into the one from A to B. atan
    // covers only -100 to 100 grads, so the signs of cross and dot choose the quadrant. A = (1,0),
    // B = (1,1), C = (0,0) give cross -1, dot 1, atan -50, r = 350 and the result 50.
    double r;
    if (dot != 0) {
        r = std::atan(cross / dot) * kRadToGrad;
    } else {
        r = cross > 0 ? 100 : 300;
    }
    if (dot != 0) {
        if (cross < 0 && dot < 0)
            r = r + 200;
        else if (cross <= 0 && dot > 0)
            r = 400 - std::fabs(r);
        else if (cross >= 0 && dot < 0)
            r = 200 - std::fabs(r);
    }
    double out = 400 - r;
    if (out >= 400) out -= 400;
    return out;
}

std::optional<int> CountLayerPoints(const SectionTask& task, int L) {
    const SectionLayer& l = task.layer(L);
    // The first unusable point ends the count, even with good ones after it. With typOdl 2 a slope
    // may stand in for the height, since HeightsFromSlopes can supply it.
    auto usable = [&](const SectionPoint& p) {
        if (task.coordinates) return p.x != NoValue && p.y != NoValue && p.h != NoValue;
        if (task.typOdl == 1) return p.ds != NoValue && p.h != NoValue;
        return p.dk != NoValue && (p.h != NoValue || p.sp != NoValue);
    };
    if (!task.coordinates && task.typOdl != 1 && task.typOdl != 2) return std::nullopt;
    int n = 0;
    while (n < static_cast<int>(l.points.size()) && usable(l.points[static_cast<std::size_t>(n)])) ++n;
    return n;
}

void SortLayerByDistance(SectionTask& task, int L) {
    SectionLayer& l = task.layer(L);
    const int n = countedPoints(l);
    for (int i = 1; i < n; ++i)
        for (int k = n - 1; k >= i; --k)
            if (l.points[static_cast<std::size_t>(k - 1)].dk > l.points[static_cast<std::size_t>(k)].dk)
                std::swap(l.points[static_cast<std::size_t>(k - 1)], l.points[static_cast<std::size_t>(k)]);
}

int PreviousUsedPoint(const SectionLayer& l, int i, double& d) {
    // With ds 5 at point i, 3 at a passed-over point i - 1 and a used point before that, d is 8
    // and the result i - 2.
    d = l.points[static_cast<std::size_t>(i)].ds;
    for (int j = i - 1; j >= 0; --j) {
        const SectionPoint& p = l.points[static_cast<std::size_t>(j)];
        if (!p.t) return j;
        d += p.ds;
    }
    return -1;
}

void ComputeDistances(SectionTask& task, int L) {
    SectionLayer& l = task.layer(L);
    const int n = countedPoints(l);
    auto P = [&](int i) -> SectionPoint& { return l.points[static_cast<std::size_t>(i)]; };
    const double C = chainageStart(task);
    if (task.coordinates) {
        // Offset against layer 1: where this layer's first point lies along its
        // own direction from layer 1's first point.
        double e = 0;
        if (L >= 2 && n >= 2 && !task.wPkt) {
            const SectionPoint& A = task.layer(1).points.front();
            const SectionPoint& B = P(0);
            const SectionPoint& B1 = P(1);
            e = std::hypot(A.x - B.x, A.y - B.y);
            // Written this way so that NaN fails the test as well and the offset falls back to 0.
            if (!(e <= 10000)) {
                e = 0;
            } else if (e > 0) {
                const double ang = kavro::geometry::AngleAtPoint(B1.x, B1.y, A.x, A.y, B.x, B.y);
                if (ang < NoValue && (ang < 100 || ang > 300)) e = -e;
            }
        }
        if (n >= 1) {
            P(0).ds = 0;
            P(0).dk = e;
            P(0).dh = hundredsRemainder(e + C);
        }
        for (int i = 0; i + 1 < n; ++i) {
            SectionPoint& a = P(i);
            SectionPoint& b = P(i + 1);
            b.ds = std::hypot(b.x - a.x, b.y - a.y);
            b.dk = a.dk + b.ds;
            b.dh = hundredsRemainder(b.dk + C);
        }
        if (l.osiowy >= 1 && l.osiowy <= n) {
            // The axis dk is copied first because the loop changes it too: dk 0, 4, 9 with osiowy
            // 2 become -4, 0, 5. dh keeps the value taken from the unshifted dk.
            const double axis = P(l.osiowy - 1).dk;
            for (int i = 0; i < n; ++i) P(i).dk -= axis;
        }
        return;
    }
    if (n < 1) return;
    if (task.typOdl == 1) {
        P(0).dk = P(0).ds;
        P(0).dh = hundredsRemainder(C);
        for (int i = 0; i + 1 < n; ++i) {
            const double prev = P(i).dk >= NoValue ? 0 : P(i).dk;
            P(i + 1).dk = P(i + 1).ds + prev;
            P(i + 1).dh = hundredsRemainder(P(i + 1).dk + C);
        }
    } else if (task.typOdl == 2) {
        P(0).ds = P(0).dk;
        P(0).dh = hundredsRemainder(C);
        for (int i = 0; i + 1 < n; ++i) {
            P(i + 1).ds = P(i + 1).dk - P(i).dk;
            P(i + 1).dh = hundredsRemainder(P(i + 1).dk + C);
        }
    }
}

void ComputeSlopes(SectionTask& task, int L) {
    SectionLayer& l = task.layer(L);
    const int n = countedPoints(l);
    if (n < 1) return;
    l.points[0].sp = NoValue;
    for (int i = 1; i < n; ++i) {
        SectionPoint& p = l.points[static_cast<std::size_t>(i)];
        // A point without a height keeps the slope it has, which may be the only value entered for
        // it.
        if (!(p.h < NoValue)) continue;
        if (p.t) {
            p.sp = NoValue;
            continue;
        }
        double d = 0;
        const int j = PreviousUsedPoint(l, i, d);
        const SectionPoint* q = j >= 0 ? &l.points[static_cast<std::size_t>(j)] : nullptr;
        if (q && d != 0 && d < NoValue && q->h < NoValue)
            p.sp = (p.h - q->h) / d * 100;
        else
            p.sp = NoValue;
    }
}

void HeightsFromSlopes(SectionTask& task, int L) {
    SectionLayer& l = task.layer(L);
    const int n = countedPoints(l);
    if (n == 0) return;
    auto P = [&](int i) -> SectionPoint& { return l.points[static_cast<std::size_t>(i)]; };
    // The base is the first used point without a slope, and its own height is taken as given.
    // Points before it are worked out backward, points after it forward. With no such point the
    // forward run starts from height 0.
    int k = -1;
    for (int i = 0; i < n; ++i)
        if (!P(i).t && !(P(i).sp < NoValue)) {
            k = i;
            break;
        }
    double base = 0;
    if (k < 0)
        k = 0;
    else
        base = P(k).h;
    auto fromSlope = [](double sp, double d, double R) {
        if (!(R < NoValue) || !(d < NoValue)) return NoValue;
        return sp / 100 * d + R;
    };
    double R = base;
    for (int i = k - 1; i >= 0; --i) {
        if (P(i).t) continue;
        const double d = P(i + 1).ds;
        if (P(i).sp < NoValue) P(i).h = fromSlope(P(i).sp, d, R);
        R = P(i).h;
    }
    R = base;
    for (int i = k + 1; i < n; ++i) {
        if (P(i).t) continue;
        double d = 0;
        PreviousUsedPoint(l, i, d);
        if (P(i).sp < NoValue) P(i).h = fromSlope(P(i).sp, d, R);
        // A point without a slope passes on its own height and so becomes the new base. If that
        // height is absent, the slopes after it give NoValue until a given height follows.
        R = P(i).h;
    }
}

void ComputeBreakAngles(SectionTask& task, int L) {
    SectionLayer& l = task.layer(L);
    const int n = countedPoints(l);
    for (int i = 1; i + 1 < n; ++i) {
        const SectionPoint& a = l.points[static_cast<std::size_t>(i + 1)];
        const SectionPoint& b = l.points[static_cast<std::size_t>(i - 1)];
        SectionPoint& c = l.points[static_cast<std::size_t>(i)];
        // The angle runs from the next point to the previous one, so a straight run gives 200. The
        // first and last points keep their katy.
        c.katy = BreakAngle(a.x, a.y, b.x, b.y, c.x, c.y);
    }
}

void ComputeSections(SectionTask& task) {
    for (int L = 1; L <= LayerCount; ++L) {
        if (auto c = CountLayerPoints(task, L)) task.layer(L).count = *c;
        // Sorting needs the fresh count and must precede ComputeDistances, which takes ds from
        // neighbouring dk values.
        if (!task.coordinates && task.typOdl == 2 && task.sort && task.layer(L).count > 1) SortLayerByDistance(task, L);
    }
    for (int L = 1; L <= LayerCount; ++L) {
        ComputeDistances(task, L);
        if (task.hsp)
            HeightsFromSlopes(task, L);
        else
            ComputeSlopes(task, L);
        if (task.coordinates) ComputeBreakAngles(task, L);
    }
}

void PastePoints(SectionTask& task, int L, int row, const std::vector<SectionPoint>& points) {
    SectionLayer& l = task.layer(L);
    const int n = countedPoints(l);
    const int m = static_cast<int>(points.size());
    if (m == 0) return;
    if (static_cast<int>(l.points.size()) < n + m) l.points.resize(l.points.size() + static_cast<std::size_t>(m));
    const int a = std::max(1, row);
    // Copying starts at the last point, since the other direction would overwrite points not yet
    // moved. With n = 5, row 3 and m = 2, indexes 4, 3, 2 go to 6, 5, 4, the new points fill 2 and
    // 3, and count becomes 7.
    if (a <= n)
        for (int i = n - 1; i >= a - 1; --i)
            l.points[static_cast<std::size_t>(i + m)] = l.points[static_cast<std::size_t>(i)];
    // A row past the end is pulled back to n, so no gap opens after the counted points.
    const int s = std::min(n, a - 1);
    for (int i = 0; i < m; ++i) {
        SectionPoint& p = l.points[static_cast<std::size_t>(s + i)];
        const SectionPoint& q = points[static_cast<std::size_t>(i)];
        ClearSectionPoint(p);
        p.nr = q.nr.substr(0, 12);
        p.x = q.x;
        p.y = q.y;
        p.h = q.h;
    }
    l.count = n + m;
}

void OrderTableRows(SectionTask& task) {
    for (SectionLayer& l : task.layers) {
        l.order.fill(0);
        for (int j = 1; j <= TableRowCount; ++j) {
            // When two rows share a numer, the later one takes the place and the earlier is not
            // listed.
            const int pos = l.rows[static_cast<std::size_t>(j - 1)].numer;
            if (pos >= 1 && pos <= TableRowCount) l.order[static_cast<std::size_t>(pos - 1)] = j;
        }
        std::size_t free = 0;
        for (std::size_t i = 0; i < l.order.size(); ++i)
            if (l.order[i] != 0) {
                const int v = l.order[i];
                // Cleared before the write because free may equal i. An order starting 2, 0, 1
                // becomes 2, 1, 0.
                l.order[i] = 0;
                l.order[free++] = v;
            }
        std::array<LevelEntry, TableRowCount> levels{};
        std::size_t next = 0;
        for (const LevelEntry& e : l.levels)
            if (!e.nrPoz.empty() && e.poziom != NoValue) levels[next++] = e;
        l.levels = levels;
    }
}

}  // namespace kavro::sections
