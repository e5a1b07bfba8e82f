/*
 * Builds a Delaunay triangulation by inserting points in X order into one huge enclosing triangle.
 * AddPoint collects points and turns away near duplicates through a grid of cells; Run then sorts
 * them, moves them to local centred coordinates and inserts them one by one. For each point,
 * inCircle picks the triangles whose circumcircle holds it, and these are replaced by a fan around
 * the point. Points are added before Run, since it reorders them and drops the grid; result
 * triangles index the sorted points.
 */
#include "compute/terrain/view3d/delaunay.h"

#include <algorithm>
#include <cmath>

namespace kavro::terrain::view3d {

namespace {

// How far out the super-triangle lies, in multiples of the larger side of the
// points' box: far enough that no circle through a hull edge reaches it.
constexpr double delaunaySuperFactor = 1e5;

// Wrapping arithmetic: the cells of national coordinates overflow a signed product.
long long delaunayCellKey(long long cx, long long cy) {
    // Different cells may share a key. That only lengthens a list, because AddPoint compares the
    // real coordinates of what it finds.
    return static_cast<long long>((static_cast<unsigned long long>(cx) * 0x9E3779B1ULL) ^
                                  static_cast<unsigned long long>(cy));
}

}  // namespace

// Rounds down, not toward zero, so cells are equally wide on both sides of 0: with Tolerance 0.5,
// -0.2 falls in cell -1 and 0.2 in cell 0.
long long TDelaunay::cellOf(double v) { return static_cast<long long>(std::floor(v / Tolerance)); }

bool TDelaunay::AddPoint(double x, double y, double z) {
    if (!std::isfinite(x) || !std::isfinite(y)) return false;
    const long long cx = cellOf(x), cy = cellOf(y);
    // A cell is one Tolerance wide, so a point closer than that on both axes lies in this cell or
    // one of its eight neighbours.
    for (long long i = cx - 1; i <= cx + 1; ++i)
        for (long long j = cy - 1; j <= cy + 1; ++j) {
            const auto it = cells_.find(delaunayCellKey(i, j));
            if (it == cells_.end()) continue;
            for (std::int32_t k : it->second) {
                const DelaunayPoint& p = points_[static_cast<std::size_t>(k)];
                // The first point wins and the height plays no part. A point exactly Tolerance
                // away on either axis is accepted.
                if (std::fabs(x - p.X) < Tolerance && std::fabs(y - p.Y) < Tolerance) return false;
            }
        }
    cells_[delaunayCellKey(cx, cy)].push_back(static_cast<std::int32_t>(points_.size()));
    points_.push_back({x, y, z});
    return true;
}

bool TDelaunay::inCircle(Tri& t, double xp, double yp) {
    // The circle is worked out on the first call and kept in the triangle, as its corners do not
    // change afterwards.
    if (!t.Circle) {
        // Measured from the corner of the lowest number, a point of the set
        // where there is one: differences to the far super-triangle corners
        // then keep their digits.
        const int first = t.V[0] <= t.V[1] && t.V[0] <= t.V[2] ? 0 : (t.V[1] <= t.V[2] ? 1 : 2);
        const DelaunayPoint& a = local_[static_cast<std::size_t>(t.V[static_cast<std::size_t>(first)])];
        const DelaunayPoint& b = local_[static_cast<std::size_t>(t.V[static_cast<std::size_t>((first + 1) % 3)])];
        const DelaunayPoint& c = local_[static_cast<std::size_t>(t.V[static_cast<std::size_t>((first + 2) % 3)])];
        const double bx = b.X - a.X, by = b.Y - a.Y, cx = c.X - a.X, cy = c.Y - a.Y;
        const double d = 2 * (bx * cy - by * cx);
        const double scale = std::max({std::fabs(bx), std::fabs(by), std::fabs(cx), std::fabs(cy)});
        t.Circle = true;
        // Collinear corners: no circle; the triangle takes no point.
        if (std::fabs(d) <= 1e-14 * scale * scale) {
            t.Degenerate = true;
            return false;
        }
        // Centre relative to corner a. With b at (4, 0) and c at (0, 2) from a, d = 16, b2 = 16
        // and c2 = 4, so the centre is (2, 1) and R2 = 5.
        const double b2 = bx * bx + by * by, c2 = cx * cx + cy * cy;
        const double ux = (cy * b2 - by * c2) / d, uy = (bx * c2 - cx * b2) / d;
        t.Xc = a.X + ux;
        t.Yc = a.Y + uy;
        t.R2 = ux * ux + uy * uy;
    }
    if (t.Degenerate) return false;
    const double dx = xp - t.Xc, dy = yp - t.Yc;
    // Points on the circle count as inside, with a small slack in squared units, so rounding
    // matters less for cocircular points such as the corners of a square.
    return dx * dx + dy * dy <= t.R2 + onCircle_;
}

void TDelaunay::Run() {
    result_.clear();
    std::sort(points_.begin(), points_.end(), [](const DelaunayPoint& a, const DelaunayPoint& b) {
        return a.X < b.X || (a.X == b.X && a.Y < b.Y);
    });
    // The cells hold indexes from before the sort, which now name other points.
    cells_.clear();
    const auto n = static_cast<std::int32_t>(points_.size());
    if (n < 3) return;
    double xmin = points_[0].X, xmax = xmin, ymin = points_[0].Y, ymax = ymin;
    for (const DelaunayPoint& p : points_) {
        xmin = std::min(xmin, p.X);
        xmax = std::max(xmax, p.X);
        ymin = std::min(ymin, p.Y);
        ymax = std::max(ymax, p.Y);
    }
    // Centred in double, no truncation, so far coordinates keep their digits.
    const double xmid = (xmin + xmax) / 2, ymid = (ymin + ymax) / 2;
    // Tolerance is the lower bound, so the enclosing triangle keeps a size even for a tiny box.
    const double dmax = std::max({xmax - xmin, ymax - ymin, Tolerance});
    local_.resize(static_cast<std::size_t>(n) + 3);
    for (std::int32_t i = 0; i < n; ++i)
        local_[static_cast<std::size_t>(i)] = {points_[static_cast<std::size_t>(i)].X - xmid,
                                                points_[static_cast<std::size_t>(i)].Y - ymid, 0};
    onCircle_ = 1e-9 * dmax * dmax;
    const double f = delaunaySuperFactor * dmax;
    local_[static_cast<std::size_t>(n)] = {-2 * f, -f, 0};
    local_[static_cast<std::size_t>(n) + 1] = {0, 2 * f, 0};
    local_[static_cast<std::size_t>(n) + 2] = {2 * f, -f, 0};

    std::vector<Tri> tris;
    tris.reserve(static_cast<std::size_t>(n) * 2 + 8);
    std::vector<Tri> done;  // complete triangles, out of the walk
    done.reserve(static_cast<std::size_t>(n) * 2 + 8);
    // The enclosing corners take the numbers n to n + 2, above every real point, which is how they
    // are recognised at the end.
    tris.push_back({{n, n + 1, n + 2}});
    std::vector<std::array<std::int32_t, 2>> edges;
    for (std::int32_t p = 0; p < n; ++p) {
        const double xp = local_[static_cast<std::size_t>(p)].X, yp = local_[static_cast<std::size_t>(p)].Y;
        edges.clear();
        for (std::size_t j = 0; j < tris.size();) {
            Tri& t = tris[j];
            // Has to run before the next test, since it fills in Xc, R2 and Degenerate. A
            // degenerate triangle has no centre and so stays in the walk.
            const bool inside = inCircle(t, xp, yp);
            if (!t.Degenerate && t.Xc + std::sqrt(t.R2) < xp) {
                // Points come in x order: no later point reaches this circle.
                done.push_back(t);
                // The last triangle fills the gap, so j stays put and that triangle is tested
                // next.
                tris[j] = tris.back();
                tris.pop_back();
                continue;
            }
            if (inside) {
                edges.push_back({t.V[0], t.V[1]});
                edges.push_back({t.V[1], t.V[2]});
                edges.push_back({t.V[2], t.V[0]});
                tris[j] = tris.back();
                tris.pop_back();
                continue;
            }
            ++j;
        }
        for (std::size_t j = 0; j < edges.size(); ++j)
            for (std::size_t k = j + 1; k < edges.size(); ++k)
                if (edges[j][0] == edges[k][1] && edges[j][1] == edges[k][0]) {
                    edges[j] = {-1, -1};
                    edges[k] = {-1, -1};
                }
        // The remaining edges border the hole. Putting p last keeps the edge direction, and with
        // it the turning sense the cancelling relies on.
        for (const auto& e : edges)
            if (e[0] >= 0) tris.push_back({{e[0], e[1], p}});
    }
    // Triangles still in the walk after the last point are final too.
    done.insert(done.end(), tris.begin(), tris.end());
    for (const Tri& t : done) {
        if (t.V[0] >= n || t.V[1] >= n || t.V[2] >= n) continue;
        const DelaunayPoint &a = local_[static_cast<std::size_t>(t.V[0])], &b = local_[static_cast<std::size_t>(t.V[1])],
                            &c = local_[static_cast<std::size_t>(t.V[2])];
        // Twice the signed area; its sign gives the turning sense, and the last two corners are
        // swapped when it is negative, so the results all turn the same way.
        const double area2 = (b.X - a.X) * (c.Y - a.Y) - (b.Y - a.Y) * (c.X - a.X);
        if (std::fabs(area2) <= 1e-12 * dmax * dmax) continue;  // no degenerate triangle
        result_.push_back(area2 > 0 ? t.V : std::array<std::int32_t, 3>{t.V[0], t.V[2], t.V[1]});
    }
    local_.clear();
    local_.shrink_to_fit();
}

}  // namespace kavro::terrain::view3d
