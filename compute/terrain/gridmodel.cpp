/*
 * Turns scattered terrain points into a regular height grid and reads heights back from it.
 * BuildGrid walks the nodes column by column, asks the spline for each height, falls back to
 * inverse distance where the spline has no answer, and flags nodes against the outline. Both
 * interpolators search a k-d tree over the caller's point vector, which they refer to without
 * copying, so it must outlive them unchanged. ClipGrid may then limit the heights, and
 * GridAccuracy compares measured points with GridHeightAt. The spline keeps its last solved system
 * between calls, so one instance must not be shared by threads.
 */
#include "compute/terrain/gridmodel.h"

#include <algorithm>
#include <cmath>
#include <nanoflann.hpp>
#include <atomic>
#include <thread>

namespace kavro::terrain {

namespace gridmodel_detail {

// Adapter through which nanoflann reads X and Y straight from the caller's vector; H takes no part
// in the search.
struct Cloud {
    const std::vector<TerrainPoint>* pts = nullptr;
    std::size_t kdtree_get_point_count() const { return pts->size(); }
    double kdtree_get_pt(std::size_t i, std::size_t dim) const { return dim == 0 ? (*pts)[i].X : (*pts)[i].Y; }
    // False makes nanoflann compute the bounding box from the points itself.
    template <class B>
    bool kdtree_get_bbox(B&) const { return false; }
};

using Tree = nanoflann::KDTreeSingleIndexAdaptor<nanoflann::L2_Simple_Adaptor<double, Cloud>, Cloud, 2, std::size_t>;

// The tree refers to the member cloud, so cloud must be declared before it, and a copied or moved
// object would leave the tree tied to the old cloud.
struct Neighbours {
    Cloud cloud;
    Tree tree;
    explicit Neighbours(const std::vector<TerrainPoint>& p)
        : cloud{&p}, tree(2, cloud, nanoflann::KDTreeSingleIndexAdaptorParams(16, nanoflann::KDTreeSingleIndexAdaptorFlags::SkipInitialBuildIndex)) {
        tree.buildIndex();
    }
    // The k nearest (fewer when there are fewer points), nearest first.
    std::size_t Find(double x, double y, std::size_t k, std::vector<std::size_t>& idx, std::vector<double>& d2) const {
        // The buffers are sized before the search because knnSearch writes through raw pointers.
        // The distances it returns are squared.
        k = std::min(k, cloud.pts->size());
        idx.resize(k);
        d2.resize(k);
        if (k == 0) return 0;
        const double q[2] = {x, y};
        const std::size_t n = tree.knnSearch(q, k, idx.data(), d2.data());
        idx.resize(n);
        d2.resize(n);
        return n;
    }
};

// 0.5 r^2 ln r^2.
double kernel(double r2) { return r2 > 0 ? 0.5 * r2 * std::log(r2) : 0.0; }

}  // namespace gridmodel_detail

using gridmodel_detail::Neighbours;

Extent ExtentOf(const std::vector<TerrainPoint>& points) {
    // An empty input gives an extent of zeros. Otherwise the range is seeded from the first point,
    // since starting from the zeros would stretch it to the origin: points with X from 5000 to
    // 5100 would get Xmin 0.
    Extent e;
    if (points.empty()) return e;
    e.Xmin = e.Xmax = points[0].X;
    e.Ymin = e.Ymax = points[0].Y;
    e.Hmin = e.Hmax = points[0].H;
    for (const TerrainPoint& p : points) {
        e.Xmin = std::min(e.Xmin, p.X);
        e.Xmax = std::max(e.Xmax, p.X);
        e.Ymin = std::min(e.Ymin, p.Y);
        e.Ymax = std::max(e.Ymax, p.Y);
        e.Hmin = std::min(e.Hmin, p.H);
        e.Hmax = std::max(e.Hmax, p.H);
    }
    return e;
}

// Casts a ray from the point towards larger Y and counts the edges it meets; an odd count means
// inside. For the square 0..10 and the point 5, 5, the edge at Y 0 lies behind, the two edges
// along Y are skipped as parallel, and the edge at Y 10 counts once, so the point is inside.
bool InsideOutline(const std::vector<PlanePoint>& closed, double x, double y, const Extent& ext) {
    // Nodes on the extent's border are nudged inwards by a millionth, so their ray does not run
    // exactly through the outline's extreme vertices.
    if (x == ext.Xmin) x += 0.000001;
    if (x == ext.Xmax) x -= 0.000001;
    if (y == ext.Ymin) y += 0.000001;
    if (y == ext.Ymax) y -= 0.000001;
    const std::size_t m = closed.size();
    if (m < 2) return false;
    int count = 0;
    for (std::size_t e = 0; e + 1 < m; ++e) {
        const PlanePoint& a = closed[e];
        const PlanePoint& b = closed[e + 1];
        double cy;
        // An edge of constant Y is handled apart because the slope dX/dY below would divide by
        // zero.
        if (b.Y == a.Y) {
            cy = a.Y;
        } else {
            const double k = (b.X - a.X) / (b.Y - a.Y);
            if (std::fabs(k) < 0.000000001) continue;  // parallel to the ray
            const double q = a.X - k * a.Y;
            cy = (x - q) / k;
        }
        const double cx = x;
        // The crossing lies behind the start of the ray.
        if (cy < y - 0.000001) continue;
        // The ray passes through the edge's first vertex. If both neighbouring vertices lie on the
        // same side in X, the ray touches the corner without crossing and 2 keeps the parity;
        // otherwise it counts as one crossing. For the first edge the preceding vertex is closed[m
        // - 2], as closed[m - 1] repeats the first one.
        if (std::fabs(cx - a.X) < 0.0000001 && std::fabs(cy - a.Y) < 0.0000001) {
            const PlanePoint& before = e == 0 ? closed[m - 2] : closed[e - 1];
            const bool sameSide = (before.X > a.X && b.X > a.X) || (before.X < a.X && b.X < a.X);
            count += sameSide ? 2 : 1;
            continue;
        }
        // A hit on the second vertex is left to the next edge, which has it as its first vertex;
        // counting it here too would count it twice.
        if (std::fabs(cx - b.X) < 0.0000001 && std::fabs(cy - b.Y) < 0.0000001) continue;
        const double len = std::hypot(b.X - a.X, b.Y - a.Y);
        const double sum = std::hypot(cx - a.X, cy - a.Y) + std::hypot(cx - b.X, cy - b.Y);
        // The crossing was found on the edge's infinite line; it lies on the edge itself when its
        // distances to the two ends add up to the edge's length. If it also coincides with the
        // tested point, the point is on the outline and counts as inside.
        if (std::fabs(sum - len) < 0.0000015) {
            if (std::fabs(cx - x) < 0.00001 && std::fabs(cy - y) < 0.00001) return true;
            ++count;
        }
    }
    return count % 2 == 1;
}

// Defined here so that the header needs only a forward declaration and does not pull in nanoflann;
// the destructor is defined below for the same reason, as it needs the complete type.
struct IdwInterpolator::Index : Neighbours {
    using Neighbours::Neighbours;
};

IdwInterpolator::IdwInterpolator(const std::vector<TerrainPoint>& points)
    : points_(points), index_(std::make_unique<Index>(points)) {}
IdwInterpolator::~IdwInterpolator() = default;

double IdwInterpolator::At(double x, double y) const {
    // Scratch buffers per thread save an allocation per node and keep concurrent calls from
    // overwriting each other.
    thread_local std::vector<std::size_t> idx;
    thread_local std::vector<double> d2;
    const std::size_t n = index_->Find(x, y, 10, idx, d2);
    double sw = 0, swh = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const double d = std::sqrt(d2[i]);
        // The distance is already squared, so its reciprocal is the inverse square: points at 1
        // and 2 with heights 10 and 20 weigh 1 and 0.25 and give 15 / 1.25 = 12. The fixed weight
        // avoids a division by zero on a measured point.
        const double w = d <= 0.00001 ? 100.0 : 1.0 / d2[i];
        sw += w;
        swh += w * points_[idx[i]].H;
    }
    // Without any points the height is 0.
    return sw > 0 ? swh / sw : 0.0;
}

namespace gridmodel_detail {

// At most 50 neighbours and the three coefficients of the linear part, in
// column-major storage of a fixed stride: no allocation per solve.
constexpr int SplineStride = 53;

// LU with partial pivoting (the first row of largest magnitude), in place.
struct SplineLu {
    // Row r of column c is a[c * SplineStride + r]. After factor the upper triangle with the
    // diagonal holds U, and below it lies L, whose unit diagonal is not stored.
    double a[SplineStride * SplineStride];
    int piv[SplineStride];
    int n = 0;

    // False on a zero or non-finite pivot.
    [[gnu::always_inline]] bool factor(int size) {
        n = size;
        for (int c = 0; c < n; ++c) {
            int p = c;
            double best = std::fabs(a[c * SplineStride + c]);
            for (int r = c + 1; r < n; ++r) {
                const double v = std::fabs(a[c * SplineStride + r]);
                if (v > best) {
                    best = v;
                    p = r;
                }
            }
            piv[c] = p;
            // Written as a negation so that a NaN pivot fails as well. The matrix is then partly
            // overwritten and must not be used for solving.
            if (!(best > 0) || !std::isfinite(best)) return false;
            // Whole rows are swapped, including the finished columns of L, which lets solve apply
            // all the swaps to b before it starts substituting.
            if (p != c)
                for (int j = 0; j < n; ++j) std::swap(a[j * SplineStride + c], a[j * SplineStride + p]);
            const double inv = 1.0 / a[c * SplineStride + c];
            for (int r = c + 1; r < n; ++r) a[c * SplineStride + r] *= inv;
            const double* l = a + c * SplineStride;
            for (int j = c + 1; j < n; ++j) {
                double* col = a + j * SplineStride;
                const double f = col[c];
                for (int r = c + 1; r < n; ++r) col[r] -= f * l[r];
            }
        }
        return true;
    }
    // Replaces b by the solution: row swaps in the order they were made, forward through L, then
    // backward through U.
    [[gnu::always_inline]] void solve(double* b) const {
        for (int c = 0; c < n; ++c)
            if (piv[c] != c) std::swap(b[c], b[piv[c]]);
        for (int c = 0; c < n; ++c) {
            const double v = b[c];
            for (int r = c + 1; r < n; ++r) b[r] -= a[c * SplineStride + r] * v;
        }
        for (int c = n - 1; c >= 0; --c) {
            b[c] /= a[c * SplineStride + c];
            const double v = b[c];
            for (int r = 0; r < c; ++r) b[r] -= a[c * SplineStride + r] * v;
        }
    }
    // Solves A^T x = b.
    [[gnu::always_inline]] void solveTransposed(double* b) const {
        for (int c = 0; c < n; ++c) {
            double v = b[c];
            for (int r = 0; r < c; ++r) v -= a[c * SplineStride + r] * b[r];
            b[c] = v / a[c * SplineStride + c];
        }
        for (int c = n - 1; c >= 0; --c) {
            double v = b[c];
            for (int r = c + 1; r < n; ++r) v -= a[c * SplineStride + r] * b[r];
            b[c] = v;
        }
        for (int c = n - 1; c >= 0; --c)
            if (piv[c] != c) std::swap(b[c], b[piv[c]]);
    }
    // The reciprocal condition number in the 1-norm, with the inverse's
    // norm estimated (Hager, Higham's alternating vector).
    [[gnu::always_inline]] double rcond(double norm1) const {
        if (!(norm1 > 0)) return 0;
        double x[SplineStride], y[SplineStride];
        const auto l1 = [&](const double* v) {
            double s = 0;
            for (int i = 0; i < n; ++i) s += std::fabs(v[i]);
            return s;
        };
        // Starts from the uniform vector. Each round uses the transposed solve to pick the column
        // of the inverse likely to have the largest sum, measures it with a unit vector, and stops
        // when the column repeats or the estimate no longer grows.
        for (int i = 0; i < n; ++i) x[i] = 1.0 / n;
        solve(x);
        double est = l1(x);
        int last = -1;
        for (int it = 0; it < 2; ++it) {
            for (int i = 0; i < n; ++i) y[i] = x[i] >= 0 ? 1.0 : -1.0;
            solveTransposed(y);
            int j = 0;
            for (int i = 1; i < n; ++i)
                if (std::fabs(y[i]) > std::fabs(y[j])) j = i;
            if (j == last) break;
            last = j;
            for (int i = 0; i < n; ++i) x[i] = i == j ? 1.0 : 0.0;
            solve(x);
            const double e = l1(x);
            if (!(e > est)) break;
            est = e;
        }
        // A second estimate from a vector of alternating signs, for matrices where the rounds
        // above stall too low; the larger of the two is kept. For n = 3 the vector is 1, -1.5, 2.
        for (int i = 0; i < n; ++i) x[i] = (i % 2 ? -1.0 : 1.0) * (1.0 + static_cast<double>(i) / std::max(1, n - 1));
        solve(x);
        est = std::max(est, 2 * l1(x) / (3.0 * n));
        if (!std::isfinite(est) || !(est > 0)) return 0;
        return 1.0 / (norm1 * est);
    }
};

// Factors the system in `lu.a` and solves it for `b`; false when singular
// (reciprocal condition 1e-13 or less). Element by element, so the result
// is the same at any vector width; built twice, the AVX2 copy taken where
// the processor has it.
[[gnu::always_inline]] inline bool splineSolve(SplineLu& lu, int n, double norm1, double* b) {
    // The order matters: rcond solves with the factors, so it may run only after factor succeeds,
    // and norm1 must have been taken before factor overwrote the matrix.
    if (!lu.factor(n) || !(lu.rcond(norm1) > 1e-13)) return false;
    lu.solve(b);
    for (int i = 0; i < n; ++i)
        if (!std::isfinite(b[i])) return false;
    return true;
}
// The inlined body is compiled here with AVX2 instructions, which other processors cannot execute,
// so callers test splineHasAvx2 first.
[[gnu::target("avx2")]] bool splineSolveAvx2(SplineLu& lu, int n, double norm1, double* b) {
    return splineSolve(lu, n, norm1, b);
}
bool splineSolvePlain(SplineLu& lu, int n, double norm1, double* b) { return splineSolve(lu, n, norm1, b); }
const bool splineHasAvx2 = __builtin_cpu_supports("avx2");

}  // namespace gridmodel_detail

// Working state of one spline. `idx` holds the current node's neighbours and `last` those the
// stored solution belongs to, both in ascending order. kern points into the object itself, so a
// State must not be copied.
struct SplineInterpolator::State {
    static constexpr int S = gridmodel_detail::SplineStride;
    const std::vector<TerrainPoint>& pts;
    Neighbours index;
    std::size_t k;
    std::vector<std::size_t> idx, last;
    std::vector<double> d2;
    // Kernel values between the neighbours of `last`, kept so that the next
    // system computes only those of the points that came in.
    double kernA[S * S], kernB[S * S];
    // Two buffers take turns, because old values are still being read from kern while the new set
    // is written to nextKern.
    double* kern = kernA;  // symmetric, column-major
    double* nextKern = kernB;
    // For each new neighbour its position in `last`, or -1 when it has just come in.
    int from[S];
    gridmodel_detail::SplineLu lu;
    double solution[S];
    // The node the system was solved at; the linear part of the solution is relative to it.
    double cx = 0, cy = 0;
    bool singular = false;
    bool solved = false;
    State(const std::vector<TerrainPoint>& p, std::size_t kk) : pts(p), index(p), k(kk) {}

    // Fewer than three points, or all on one line: the linear part is not
    // determined.
    bool collinear() const {
        if (last.size() < 3) return true;
        double mx = 0, my = 0;
        for (std::size_t i : last) mx += pts[i].X, my += pts[i].Y;
        mx /= static_cast<double>(last.size());
        my /= static_cast<double>(last.size());
        double sxx = 0, syy = 0, sxy = 0;
        for (std::size_t i : last) {
            const double dx = pts[i].X - mx, dy = pts[i].Y - my;
            sxx += dx * dx;
            syy += dy * dy;
            sxy += dx * dy;
        }
        // The smaller eigenvalue of the scatter against the larger.
        const double tr = sxx + syy, det = sxx * syy - sxy * sxy;
        // The maximum keeps rounding from putting a negative number under the root. For 0,0 1,1
        // and 2,2 the sums are all 2, so tr is 4, det 0, big 4 and small 0: collinear. The negated
        // test below also catches points that all coincide.
        const double disc = std::sqrt(std::max(0.0, tr * tr / 4 - det));
        const double big = tr / 2 + disc, small = tr / 2 - disc;
        return !(big > 0) || small <= 1e-12 * big;
    }

    // `idx` (sorted) becomes `last`; the kernel values of pairs that both
    // were in the previous set are taken over.
    void takeNeighbours(bool reuse) {
        const int n = static_cast<int>(idx.size());
        const int m = reuse ? static_cast<int>(last.size()) : 0;
        // Both lists ascend, so one pass matches them: with `last` 2, 5, 9 and `idx` 5, 7, 9, from
        // becomes 1, -1, 2, and only the pairs with 7 are computed anew.
        for (int i = 0, o = 0; i < n; ++i) {
            while (o < m && last[static_cast<std::size_t>(o)] < idx[static_cast<std::size_t>(i)]) ++o;
            from[i] = o < m && last[static_cast<std::size_t>(o)] == idx[static_cast<std::size_t>(i)] ? o : -1;
        }
        for (int j = 0; j < n; ++j) {
            const TerrainPoint& pj = pts[idx[static_cast<std::size_t>(j)]];
            nextKern[j * S + j] = 0;
            for (int i = 0; i < j; ++i) {
                double u;
                if (from[i] >= 0 && from[j] >= 0) {
                    u = kern[from[j] * S + from[i]];
                } else {
                    const TerrainPoint& pi = pts[idx[static_cast<std::size_t>(i)]];
                    double dx = pj.X - pi.X, dy = pj.Y - pi.Y;
                    // Two points at the same place are treated as slightly apart; with a kernel
                    // value of zero their matrix rows would be identical and the system singular.
                    if (dx == 0 && dy == 0) dx = dy = 0.0000001;
                    u = gridmodel_detail::kernel(dx * dx + dy * dy);
                }
                nextKern[j * S + i] = nextKern[i * S + j] = u;
            }
        }
        // Only now may `last` change, since the matching above still needed the previous set.
        std::swap(kern, nextKern);
        last.assign(idx.begin(), idx.end());
    }

    // Expects takeNeighbours to have filled kern and `last`. The system is the kernel matrix
    // bordered by X, Y and 1, with zeros in the corner; its unknowns are one coefficient per
    // neighbour and three for the linear part.
    void solve(double x, double y) {
        const int n = static_cast<int>(last.size());
        cx = x;
        cy = y;
        singular = collinear();
        // Set for a singular set too, so later nodes with the same neighbours fail at once without
        // another attempt.
        solved = true;
        if (singular) return;
        double* a = lu.a;
        // Factoring works in place, so it gets a copy; kern has to survive for the next set of
        // neighbours.
        for (int j = 0; j < n; ++j) std::copy(kern + j * S, kern + j * S + n, a + j * S);
        for (int i = 0; i < n; ++i) {
            const TerrainPoint& pi = pts[last[static_cast<std::size_t>(i)]];
            // Centring keeps large map coordinates from swamping the column of ones and spoiling
            // the condition number.
            const double xi = pi.X - cx, yi = pi.Y - cy;
            a[n * S + i] = a[i * S + n] = xi;
            a[(n + 1) * S + i] = a[i * S + n + 1] = yi;
            a[(n + 2) * S + i] = a[i * S + n + 2] = 1;
            solution[i] = pi.H;
        }
        for (int j = n; j < n + 3; ++j)
            for (int i = n; i < n + 3; ++i) a[j * S + i] = 0;
        solution[n] = solution[n + 1] = solution[n + 2] = 0;
        double norm1 = 0;
        for (int j = 0; j < n + 3; ++j) {
            double s = 0;
            for (int i = 0; i < n + 3; ++i) s += std::fabs(a[j * S + i]);
            norm1 = std::max(norm1, s);
        }
        singular = !(gridmodel_detail::splineHasAvx2 ? gridmodel_detail::splineSolveAvx2(lu, n + 3, norm1, solution)
                                                       : gridmodel_detail::splineSolvePlain(lu, n + 3, norm1, solution));
    }
};

// The upper limit of 50 plus the three linear terms fills SplineStride exactly. With k below 3
// every call to At returns nullopt.
SplineInterpolator::SplineInterpolator(const std::vector<TerrainPoint>& points, int k)
    : s_(std::make_unique<State>(points, static_cast<std::size_t>(std::clamp(k, 1, 50)))) {}
SplineInterpolator::~SplineInterpolator() = default;

void SplineInterpolator::Restart() { s_->solved = false; }

std::optional<double> SplineInterpolator::At(double x, double y) {
    State& s = *s_;
    s.index.Find(x, y, s.k, s.idx, s.d2);
    // Sorting by index lets equal sets compare equal whatever their order of distance, and the
    // matching in takeNeighbours relies on it. The distances in d2 no longer line up afterwards
    // and are not read.
    std::sort(s.idx.begin(), s.idx.end());
    if (!s.solved || s.idx != s.last) {
        s.takeNeighbours(s.solved);
        s.solve(x, y);
    }
    if (s.singular) return std::nullopt;
    const int n = static_cast<int>(s.last.size());
    // Offsets are taken from the centre the system was solved at, which may be an earlier node.
    double h = s.solution[n] * (x - s.cx) + s.solution[n + 1] * (y - s.cy) + s.solution[n + 2];
    for (int i = 0; i < n; ++i) {
        const TerrainPoint& p = s.pts[s.last[static_cast<std::size_t>(i)]];
        const double dx = p.X - x, dy = p.Y - y;
        h += s.solution[i] * gridmodel_detail::kernel(dx * dx + dy * dy);
    }
    return h;
}

// An extent of 10 with step 4 gives 2.5 and so 2 intervals; 14 gives 3.5 and so 4.
int GridIntervals(double extent, double step) {
    return static_cast<int>(std::nearbyint(extent / step));
}

GridBuild BuildGrid(const std::vector<TerrainPoint>& points, const std::vector<PlanePoint>& closedOutline,
                    const ModelSettings& settings, const Extent& extent, int nx, int ny,
                    const ColumnProgress& progress) {
    GridBuild out;
    GridModel& m = out.Model;
    NmtHeader& h = m.Header;
    h.Step = settings.Step;
    h.Nx = nx;
    h.Ny = ny;
    h.Xmin = extent.Xmin;
    h.Xmax = extent.Xmax;
    h.Ymin = extent.Ymin;
    h.Ymax = extent.Ymax;
    double lo = 1e20, hi = -1e20;
    // There is one more node than intervals in each direction.
    m.Nodes.resize((static_cast<std::size_t>(nx) + 1) * (static_cast<std::size_t>(ny) + 1));
    const double dx = m.Dx(), dy = m.Dy();
    const bool withOutline = !closedOutline.empty();
    // Columns are computed apart (each starts its spline afresh, so the
    // result does not depend on how they are shared out), in batches on
    // worker threads; progress and the stop request are seen between batches.
    struct Worker {
        // Needed with the spline as well, as the fallback for singular nodes.
        std::unique_ptr<IdwInterpolator> idw;
        std::unique_ptr<SplineInterpolator> spline;
        int singular = 0;
    };
    const unsigned hw = std::thread::hardware_concurrency();
    // hardware_concurrency may return 0 when the count is unknown; one thread is used then.
    const int threads = static_cast<int>(std::clamp(hw == 0 ? 1u : hw, 1u, 8u));
    std::vector<Worker> workers(static_cast<std::size_t>(threads));
    for (Worker& w : workers) {
        w.idw = std::make_unique<IdwInterpolator>(points);
        if (settings.Spline) w.spline = std::make_unique<SplineInterpolator>(points, std::min(settings.SplinePoints, 50));
    }
    const auto column = [&](Worker& w, int i) {
        const double x = extent.Xmin + i * dx;
        if (w.spline) w.spline->Restart();
        for (int j = 0; j <= ny; ++j) {
            const double y = extent.Ymin + j * dy;
            double z;
            if (w.spline) {
                const std::optional<double> s = w.spline->At(x, y);
                if (s) {
                    z = *s;
                } else {
                    z = w.idw->At(x, y);
                    ++w.singular;
                }
            } else {
                z = w.idw->At(x, y);
            }
            // Each column belongs to one worker, so threads write to different nodes and need no
            // lock.
            GridNode& node = m.Node(i, j);
            node.H = static_cast<float>(z);
            node.Inside = withOutline ? InsideOutline(closedOutline, x, y, extent) : true;
        }
    };
    const int batch = threads * 2;
    for (int first = 0; first <= nx; first += batch) {
        const int last = std::min(nx, first + batch - 1);
        if (threads == 1) {
            for (int i = first; i <= last; ++i) column(workers[0], i);
        } else {
            std::atomic<int> next{first};
            std::vector<std::thread> pool;
            for (int t = 0; t < threads; ++t)
                pool.emplace_back([&, t] {
                    // The shared counter hands every column to exactly one thread, and a slow
                    // column does not hold up the others. With 8 threads the first batch is
                    // columns 0 to 15.
                    for (int i = next++; i <= last; i = next++) column(workers[static_cast<std::size_t>(t)], i);
                });
            for (std::thread& t : pool) t.join();
        }
        // All threads are joined by now, so each reported column is complete. On a stop the model
        // is returned partly filled, with Hmin, Hmax and SingularNodes not yet set.
        for (int i = first; i <= last; ++i)
            if (progress && !progress(i, nx + 1)) {
                out.Stopped = true;
                return out;
            }
    }
    for (const Worker& w : workers) out.SingularNodes += w.singular;
    for (const GridNode& node : m.Nodes)
        if (node.Inside) {
            // Taken from the stored float, so the range matches the node heights exactly. If no
            // node is inside, Hmin stays 1e20 and Hmax -1e20.
            lo = std::min(lo, static_cast<double>(node.H));
            hi = std::max(hi, static_cast<double>(node.H));
        }
    h.Hmin = lo;
    h.Hmax = hi;
    return out;
}

// A NaN height passes through unchanged, as both comparisons are false.
void ClipGrid(GridModel& m, double hmin, double hmax) {
    for (GridNode& n : m.Nodes) {
        if (n.H > hmax) n.H = static_cast<float>(hmax);
        if (n.H < hmin) n.H = static_cast<float>(hmin);
    }
}

int CellIndex(double offset, double size, int n) {
    // Rounding up puts a point on an inner grid line into the lower cell: with size 10 and n 3,
    // offset 10 gives 1, 10.1 gives 2 and 35 gives 3. The limits are tested before the cast, so a
    // huge quotient cannot overflow int.
    const double a = std::ceil(offset / size);
    if (!(a >= 1)) return 1;  // also NaN
    return a >= n ? std::max(n, 1) : static_cast<int>(a);
}

std::optional<double> GridHeightAt(const GridModel& m, double x, double y) {
    const NmtHeader& h = m.Header;
    if (h.Nx <= 0 || h.Ny <= 0) return std::nullopt;
    // NaN coordinates pass this test; CellIndex then picks cell 1, so the node indices stay in
    // range and the result is NaN.
    if (x < h.Xmin || x > h.Xmax || y < h.Ymin || y > h.Ymax) return std::nullopt;
    const double dx = m.Dx(), dy = m.Dy();
    const int a = CellIndex(x - h.Xmin, dx, h.Nx);
    const int b = CellIndex(y - h.Ymin, dy, h.Ny);
    const double z00 = m.Node(a - 1, b - 1).H, z01 = m.Node(a - 1, b).H;
    const double z10 = m.Node(a, b - 1).H, z11 = m.Node(a, b).H;
    const double hx = x - (h.Xmin + (a - 1) * dx), hy = y - (h.Ymin + (b - 1) * dy);
    const double ex = dx - hx, ey = dy - hy;
    // Each corner is weighted by the area of the rectangle opposite it. In a 10 by 10 cell at hx
    // 2.5 and hy 5, z00 and z01 get 0.375 each, z10 and z11 0.125 each. The Inside flags are not
    // consulted.
    return (z00 * ex * ey + z10 * hx * ey + z11 * hx * hy + z01 * ex * hy) / (dx * dy);
}

Accuracy GridAccuracy(const GridModel& m, const std::vector<PointRecord>& points) {
    Accuracy a;
    std::vector<double> d;
    for (const PointRecord& p : points) {
        // Points with a NaN height or one of 1e19 and above count neither as compared nor as
        // outside.
        if (!(p.H < 1e19)) continue;
        const std::optional<double> z = GridHeightAt(m, p.X, p.Y);
        if (!z) {
            ++a.Outside;
            continue;
        }
        d.push_back(p.H - *z);
    }
    a.Count = static_cast<int>(d.size());
    if (d.empty()) return a;
    double s = 0;
    for (double v : d) s += v;
    a.Mean = s / a.Count;
    double q = 0;
    for (double v : d) q += (a.Mean - v) * (a.Mean - v);
    // Divides by the full count: differences of 0.1 and 0.3 give a mean of 0.2 and a deviation of
    // 0.1.
    a.Deviation = std::sqrt(q / a.Count);
    return a;
}

}  // namespace kavro::terrain
