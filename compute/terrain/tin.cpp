/*
 * Builds a triangulated terrain surface from points, an optional outline and breaklines, and reads
 * heights from the finished model. Build lays a first triangle or cuts the outline polygon into
 * triangles, inserts the points one by one, improves the mesh by flipping edges, forces the
 * breaklines in and flips again. Until Finish runs, a triangle holds three edge indices and an
 * edge holds the triangles on its right and left, with negative values where there is none; the
 * editing methods keep both directions in step. Finish replaces the edge indices by corner
 * indices, so edge-based methods must not run after it, and Model needs it to have run. Trouble in
 * the geometry is reported through Error, not through Build's return value.
 */
#include "compute/terrain/tin.h"

#include <algorithm>
#include <cmath>

#include "core/services/textformat.h"

namespace kavro::terrain {

namespace tin_detail {

double crossOf(double ax, double ay, double bx, double by) { return ax * by - ay * bx; }

// cross(b - a, c - a)
double side(const TinVertex& a, const TinVertex& b, const TinVertex& c) {
    // Positive when c lies to the left of the way from a to b, with X to the right and Y up:
    // (0,0), (1,0), (0,1) gives 1. It is twice the signed triangle area and zero for points on one
    // line.
    return crossOf(b.X - a.X, b.Y - a.Y, c.X - a.X, c.Y - a.Y);
}

// True for points inside or on the border. The three products share a sign only then, and only
// then does the sum of magnitudes equal the magnitude of the sum. For (0,0), (4,0), (0,4) the
// point (1,1) gives 4, 8, 4 and 16 - 16 = 0, while (3,3) gives 12, -8, 12 and 32 - 16 = 16.
bool contains(const TinVertex& A, const TinVertex& B, const TinVertex& C, double x, double y) {
    if ((x < A.X && x < B.X && x < C.X) || (x > A.X && x > B.X && x > C.X)) return false;
    if ((y < A.Y && y < B.Y && y < C.Y) || (y > A.Y && y > B.Y && y > C.Y)) return false;
    // volatile makes each product go through a stored double, so both sums in the exact comparison
    // with zero start from the same rounded values.
    const volatile double a = crossOf(A.X - x, A.Y - y, B.X - x, B.Y - y);
    const volatile double b = crossOf(B.X - x, B.Y - y, C.X - x, C.Y - y);
    const volatile double c = crossOf(C.X - x, C.Y - y, A.X - x, A.Y - y);
    return std::fabs(a) + std::fabs(b) + std::fabs(c) - std::fabs(a + b + c) == 0.0;
}

}  // namespace tin_detail

using tin_detail::crossOf;
using tin_detail::side;

// Vertices and Numbers grow together and share an index. A height above 1e19 in magnitude means
// none was given and becomes 0; vertexOfPoint repeats this rule to find the vertex again.
int TinBuilder::appendVertex(const PointRecord& r) {
    TinVertex v;
    v.X = r.X;
    v.Y = r.Y;
    v.H = std::fabs(r.H) > 1e19 ? 0.0 : r.H;
    Vertices.push_back(v);
    Numbers.push_back(r.number);
    return static_cast<int>(Vertices.size()) - 1;
}

// Callers pass the lower vertex index first, because FindEdge looks for sorted pairs and the
// meaning of right and left depends on that direction. Flags has to stay as long as Edges.
int TinBuilder::appendEdge(std::int32_t v1, std::int32_t v2, std::int32_t right, std::int32_t left) {
    Edges.push_back({v1, v2, right, left});
    Flags.push_back(0);
    return static_cast<int>(Edges.size()) - 1;
}

// Returns the vertex two edges share, or -1 when they do not meet.
int TinBuilder::common(int e, int f) const {
    const TinEdge& a = Edges[static_cast<std::size_t>(e)];
    const TinEdge& b = Edges[static_cast<std::size_t>(f)];
    if (a.V1 == b.V1 || a.V1 == b.V2) return a.V1;
    if (a.V2 == b.V1 || a.V2 == b.V2) return a.V2;
    return -1;
}

// v has to be an end of the edge; for another vertex the result is simply V1.
int TinBuilder::other(int e, int v) const {
    const TinEdge& a = Edges[static_cast<std::size_t>(e)];
    return a.V1 == v ? a.V2 : a.V1;
}

// The three edges follow each other around the triangle, clockwise with X to the right and Y up,
// so neighbouring edges meet in a corner. Edge 0 runs between corners 0 and 1, edge 1 between 1
// and 2, edge 2 between 2 and 0. A corner of -1 marks edges that do not join.
std::array<std::int32_t, 3> TinBuilder::Corners(int t) const {
    const auto& tr = Triangles[static_cast<std::size_t>(t)];
    return {common(tr[0], tr[2]), common(tr[0], tr[1]), common(tr[1], tr[2])};
}

// Returns the highest-numbered triangle holding the point, the same answer locateScan gives, but
// looks only at the triangles listed in the point's cell. Flips and splits add entries without
// removing old ones, so a list may name a triangle twice or one that has moved away; the current
// corners decide.
int TinBuilder::LocateTriangle(const TinVertex& p) const {
    if (!buckets_.On) return locateScan(p);
    // Points beyond the grid fall into the nearest border cell. listTriangle clamps in the same
    // way, so both sides meet in the same cell.
    const int i = std::clamp(static_cast<int>((p.X - buckets_.X0) / buckets_.Dx), 0, buckets_.Nx - 1);
    const int j = std::clamp(static_cast<int>((p.Y - buckets_.Y0) / buckets_.Dy), 0, buckets_.Ny - 1);
    int best = -1;
    for (const std::int32_t t : buckets_.Cells[static_cast<std::size_t>(i) * buckets_.Ny + j]) {
        if (t <= best) continue;
        const auto c = Corners(t);
        if (c[0] < 0 || c[1] < 0 || c[2] < 0) continue;
        if (tin_detail::contains(Vertices[static_cast<std::size_t>(c[0])], Vertices[static_cast<std::size_t>(c[1])],
                                 Vertices[static_cast<std::size_t>(c[2])], p.X, p.Y))
            best = t;
    }
    return best;
}

// Enters the triangle in the cells its bounding box touches. It has to be called again whenever a
// triangle changes shape, or LocateTriangle would miss it.
void TinBuilder::listTriangle(int t) {
    if (!buckets_.On) return;
    const auto c = Corners(t);
    if (c[0] < 0 || c[1] < 0 || c[2] < 0) return;
    double x0 = 1e300, x1 = -1e300, y0 = 1e300, y1 = -1e300;
    for (int v : c) {
        const TinVertex& q = Vertices[static_cast<std::size_t>(v)];
        x0 = std::min(x0, q.X), x1 = std::max(x1, q.X), y0 = std::min(y0, q.Y), y1 = std::max(y1, q.Y);
    }
    // The limits are applied while the value is still a double, so a far-off coordinate cannot
    // overflow the conversion to int.
    const auto cell = [](double v, double o, double d, int n) {
        const double k = std::floor((v - o) / d);
        return k < 0 ? 0 : k >= n ? n - 1 : static_cast<int>(k);
    };
    const int i0 = cell(x0, buckets_.X0, buckets_.Dx, buckets_.Nx), i1 = cell(x1, buckets_.X0, buckets_.Dx, buckets_.Nx);
    const int j0 = cell(y0, buckets_.Y0, buckets_.Dy, buckets_.Ny), j1 = cell(y1, buckets_.Y0, buckets_.Dy, buckets_.Ny);
    for (int i = i0; i <= i1; ++i)
        for (int j = j0; j <= j1; ++j) buckets_.Cells[static_cast<std::size_t>(i) * buckets_.Ny + j].push_back(t);
}

// Goes from the newest triangle to the oldest, so a point on a shared edge belongs to the higher
// index.
int TinBuilder::locateScan(const TinVertex& p) const {
    for (int t = static_cast<int>(Triangles.size()) - 1; t >= 0; --t) {
        const auto c = Corners(t);
        if (c[0] < 0 || c[1] < 0 || c[2] < 0) continue;
        if (tin_detail::contains(Vertices[static_cast<std::size_t>(c[0])], Vertices[static_cast<std::size_t>(c[1])],
                                 Vertices[static_cast<std::size_t>(c[2])], p.X, p.Y))
            return t;
    }
    return -1;
}

// Tells whether segment P-Q crosses V-W. Jm equals the difference of the two signed areas of P and
// Q about V-W, and Hm their sum, so Hm < Jm holds just when P and Q lie strictly on opposite
// sides. Im does the same for V and W about P-Q, where touching counts. For (0,0)-(2,2) and
// (0,2)-(2,0), Hm and Im are 0 and Jm is 8.
bool TinBuilder::DiagonalTest(const TinVertex& P, const TinVertex& Q, const TinVertex& V, const TinVertex& W,
                              bool proper) {
    // Segments with separate bounding boxes leave here without setting Hm, Im and Jm, so these are
    // valid only after a true result.
    if (std::max(P.X, Q.X) < std::min(V.X, W.X) || std::max(V.X, W.X) < std::min(P.X, Q.X)) return false;
    if (std::max(P.Y, Q.Y) < std::min(V.Y, W.Y) || std::max(V.Y, W.Y) < std::min(P.Y, Q.Y)) return false;
    Hm = std::fabs(side(V, W, P) + side(V, W, Q));
    Im = std::fabs(side(P, Q, V) + side(P, Q, W));
    Jm = std::fabs(crossOf(P.X - Q.X, P.Y - Q.Y, V.X - W.X, V.Y - W.Y));
    if (!proper) return Hm < Jm;
    return Hm < Jm && Im <= Jm;
}

// Replaces edge k by the other diagonal of the two triangles beside it, reusing both triangle
// slots and the edge slot. Flags are looked at only in the forced case, so other callers have to
// keep flagged edges away themselves.
bool TinBuilder::LegaliseEdge(int k, bool forced) {
    TinEdge& e = Edges[static_cast<std::size_t>(k)];
    // On a breakline a forced call only lifts the protection; a further call is needed to turn the
    // edge.
    if (forced && (Flags[static_cast<std::size_t>(k)] & FlagBreakline)) {
        Flags[static_cast<std::size_t>(k)] &= ~FlagBreakline;
        return true;
    }
    const int R = e.Right, L = e.Left;
    if (R < 0 || L < 0) return false;
    auto& tr = Triangles[static_cast<std::size_t>(R)];
    auto& tl = Triangles[static_cast<std::size_t>(L)];
    const auto posR = std::find(tr.begin(), tr.end(), k) - tr.begin();
    const auto posL = std::find(tl.begin(), tl.end(), k) - tl.begin();
    if (posR == 3 || posL == 3) return false;
    // V and W are the corners opposite k in the right and the left triangle, found as the end of
    // the following edge that does not lie on k.
    const int o = tr[static_cast<std::size_t>((posR + 1) % 3)];
    const int u = tl[static_cast<std::size_t>((posL + 1) % 3)];
    const int P = e.V1, Q = e.V2;
    const TinEdge& eo = Edges[static_cast<std::size_t>(o)];
    const TinEdge& eu = Edges[static_cast<std::size_t>(u)];
    const int V = (eo.V1 != P && eo.V1 != Q) ? eo.V1 : eo.V2;
    const int W = (eu.V1 != P && eu.V1 != Q) ? eu.V1 : eu.V2;
    const TinVertex &vp = Vertices[static_cast<std::size_t>(P)], &vq = Vertices[static_cast<std::size_t>(Q)];
    const TinVertex &vv = Vertices[static_cast<std::size_t>(V)], &vw = Vertices[static_cast<std::size_t>(W)];
    // The new diagonal has to separate P and Q. Otherwise the four corners form no convex shape
    // and the new triangles would overlap.
    if (!DiagonalTest(vp, vq, vv, vw, false)) return false;
    if (!forced) {
        const volatile double pq = (vp.X - vq.X) * (vp.X - vq.X) + (vp.Y - vq.Y) * (vp.Y - vq.Y);
        const volatile double vw2 = (vv.X - vw.X) * (vv.X - vw.X) + (vv.Y - vw.Y) * (vv.Y - vw.Y);
        // Jm - Im is proportional to the smaller present triangle and Jm - Hm to the smaller new
        // one. This test asks that the new one exceed (1 - D) times the old: with D = 1 any
        // positive area will do, with D = 0.5 it has to be more than half.
        if (!((Jm - Im) * D > Hm - Im)) return false;
        // The flip goes ahead if the new diagonal is not longer, or if the smaller new triangle is
        // large enough: above half the old one for D = 1, above two thirds for D = 0.5.
        if (!(D * (Jm - Hm) > Hm - Im || pq >= vw2)) return false;
    }
    // Each triangle gives up one outer edge to the other. The positions are chosen so that both
    // triples stay in clockwise order.
    tr[static_cast<std::size_t>(posR)] = u;
    tr[static_cast<std::size_t>((posR + 1) % 3)] = k;
    tl[static_cast<std::size_t>(posL)] = o;
    tl[static_cast<std::size_t>((posL + 1) % 3)] = k;
    e.V1 = std::min(V, W);
    e.V2 = std::max(V, W);
    // An edge runs from its lower to its higher vertex index, so right and left change places when
    // V is the lower one.
    if (V < W) {
        e.Right = L;
        e.Left = R;
    }
    // Edge o has moved to triangle L and u to R, so their side entries follow.
    TinEdge& so = Edges[static_cast<std::size_t>(o)];
    if (so.Right == R) so.Right = L;
    else if (so.Left == R) so.Left = L;
    TinEdge& su = Edges[static_cast<std::size_t>(u)];
    if (su.Right == L) su.Right = R;
    else if (su.Left == L) su.Left = R;
    listTriangle(R);
    listTriangle(L);
    return true;
}

// Edges with any flag, outer edges and breaklines among them, are left alone.
int TinBuilder::FlipPass() {
    int flips = 0;
    for (int e = 0; e < static_cast<int>(Edges.size()); ++e)
        if (Flags[static_cast<std::size_t>(e)] == 0 && LegaliseEdge(e, false)) ++flips;
    return flips;
}

// An edge may qualify in both directions: in a square Hm and Im are 0 for either diagonal, so both
// tests pass each time. The limit of 16 rounds is what ends the loop then.
void TinBuilder::passes(double d) {
    D = d;
    for (int i = 0; i < 16; ++i)
        if (FlipPass() == 0) break;
}

// Accepts the ends in any order and searches linearly; -1 means the edge does not exist.
int TinBuilder::FindEdge(int a, int b) const {
    if (a > b) std::swap(a, b);
    for (int e = 0; e < static_cast<int>(Edges.size()); ++e)
        if (Edges[static_cast<std::size_t>(e)].V1 == a && Edges[static_cast<std::size_t>(e)].V2 == b) return e;
    return -1;
}

// Copies an edge into another slot and redirects the triangles that name it. The content of the
// target slot is lost, so the caller has to move it away first; a target past the end makes the
// arrays grow. The source slot keeps its old data until it is overwritten or removed.
void TinBuilder::MoveEdge(int from, int to) {
    if (from == to) return;
    if (to >= static_cast<int>(Edges.size())) {
        Edges.resize(static_cast<std::size_t>(to) + 1);
        Flags.resize(static_cast<std::size_t>(to) + 1, 0);
    }
    Edges[static_cast<std::size_t>(to)] = Edges[static_cast<std::size_t>(from)];
    Flags[static_cast<std::size_t>(to)] = Flags[static_cast<std::size_t>(from)];
    const TinEdge& e = Edges[static_cast<std::size_t>(to)];
    for (int t : {e.Right, e.Left}) {
        if (t < 0 || t >= static_cast<int>(Triangles.size())) continue;
        for (auto& x : Triangles[static_cast<std::size_t>(t)])
            if (x == from) {
                x = to;
                break;
            }
    }
}

// The counterpart for triangles: the three edges are told the new number, while the old slot is
// left for the caller to reuse or drop.
void TinBuilder::MoveTriangle(int from, int to) {
    if (from == to) return;
    Triangles[static_cast<std::size_t>(to)] = Triangles[static_cast<std::size_t>(from)];
    for (int e : Triangles[static_cast<std::size_t>(to)]) {
        TinEdge& x = Edges[static_cast<std::size_t>(e)];
        if (x.Right == from) x.Right = to;
        if (x.Left == from) x.Left = to;
    }
}

// Opens the sides that faced the triangle, then closes the gap, so triangles above t move down by
// one. Indices held elsewhere, the cell lists among them, are not adjusted.
void TinBuilder::DeleteTriangle(int t) {
    for (int e : Triangles[static_cast<std::size_t>(t)]) {
        TinEdge& x = Edges[static_cast<std::size_t>(e)];
        if (x.Right == t) x.Right = SideOpen;
        if (x.Left == t) x.Left = SideOpen;
    }
    const int n = static_cast<int>(Triangles.size());
    for (int i = t + 1; i < n; ++i) MoveTriangle(i, i - 1);
    Triangles.pop_back();
}

void TinBuilder::DeleteEdge(int e) {
    const int r = Edges[static_cast<std::size_t>(e)].Right;
    const int l = Edges[static_cast<std::size_t>(e)].Left;
    if (r >= 0) DeleteTriangle(r);
    // Removing the right triangle shifts the higher ones down: with right 3 and left 7, the left
    // one is now 6.
    const int l2 = (l >= 0 && r >= 0 && l > r) ? l - 1 : l;
    if (l2 >= 0 && l != r) DeleteTriangle(l2);
    const int n = static_cast<int>(Edges.size());
    for (int i = e + 1; i < n; ++i) MoveEdge(i, i - 1);
    Edges.pop_back();
    Flags.pop_back();
}

// Goes through a spare slot at the end. If a triangle holds both edges, a direct move would leave
// it with the same number twice, and the second move could not tell them apart.
void TinBuilder::exchangeEdges(int i, int j) {
    if (i == j) return;
    const int spare = static_cast<int>(Edges.size());
    MoveEdge(i, spare);
    MoveEdge(j, i);
    MoveEdge(spare, j);
    Edges.pop_back();
    Flags.pop_back();
}

// The polygon is the ring of edges in slots 0 to n - 1, running counterclockwise. The corner e
// between edges prev and i can be cut off if it does not bend inwards and the diagonal from a to c
// stays within the polygon; its length is returned for the choice.
bool TinBuilder::earTest(int n, int i, double& diagonal) {
    const int prev = i == 0 ? n - 1 : i - 1;
    const int before = prev == 0 ? n - 1 : prev - 1;
    const int next = i == n - 1 ? 0 : i + 1;
    const int e = common(prev, i);
    if (e < 0) return false;
    const int a = other(prev, e), c = other(i, e);
    const int f = other(before, a), h = other(next, c);
    const TinVertex &A = Vertices[static_cast<std::size_t>(a)], &C = Vertices[static_cast<std::size_t>(c)];
    const TinVertex &Ev = Vertices[static_cast<std::size_t>(e)], &F = Vertices[static_cast<std::size_t>(f)];
    const TinVertex& Hv = Vertices[static_cast<std::size_t>(h)];
    if (!(side(Ev, A, C) <= 0)) return false;
    // Rejects the corner when the neighbouring edge at a runs into it, and the next line does the
    // same at c. The crossing loop skips edges that touch a or c, so it would not notice this.
    if (side(A, F, C) >= 0 && side(A, Ev, F) >= 0) return false;
    if (side(C, Hv, Ev) >= 0 && side(C, A, Hv) >= 0) return false;
    for (int z = 0; z < static_cast<int>(Edges.size()); ++z) {
        if (z == prev || z == before || z == i || z == next) continue;
        const TinEdge& x = Edges[static_cast<std::size_t>(z)];
        // Of the remaining edges, only those on the outside of the surface are tested against the
        // diagonal.
        if (x.Right != SideOutside && x.Left != SideOutside) continue;
        if (x.V1 == a || x.V2 == a || x.V1 == c || x.V2 == c) continue;
        if (DiagonalTest(A, C, Vertices[static_cast<std::size_t>(x.V1)], Vertices[static_cast<std::size_t>(x.V2)], true))
            return false;
    }
    diagonal = std::hypot(A.X - C.X, A.Y - C.Y);
    return true;
}

// Takes corner e off the polygon while keeping the shorter ring in slots 0 to n - 2, still in
// order. With n = 5, i = 2 and five edges, edge 2 goes to slot 5, edges 3 and 4 move down to 2 and
// 3, edge 1 goes to slot 4, and the diagonal takes slot 1.
void TinBuilder::cutEar(int n, int i) {
    const int prev0 = i == 0 ? n - 1 : i - 1;
    const int e = common(prev0, i);
    const int a = other(prev0, e), c = other(i, e);
    const int E = static_cast<int>(Edges.size());
    MoveEdge(i, E);  // the count grows to E + 1
    for (int s = i + 1; s < E; ++s) MoveEdge(s, s - 1);
    const int prev = prev0 > i ? prev0 - 1 : prev0;
    MoveEdge(prev, E - 1);
    const int T = static_cast<int>(Triangles.size());
    TinEdge d;
    d.V1 = std::min(a, c);
    d.V2 = std::max(a, c);
    // The cut triangle lies to the right of the way from a to c and the rest of the polygon to the
    // left, so the sides depend on which index is lower.
    d.Right = a < c ? T : SideOpen;
    d.Left = a < c ? SideOpen : T;
    Edges[static_cast<std::size_t>(prev)] = d;
    Flags[static_cast<std::size_t>(prev)] = 0;
    for (int s : {E, E - 1}) {
        TinEdge& x = Edges[static_cast<std::size_t>(s)];
        if (x.Right == SideOpen) x.Right = T;
        if (x.Left == SideOpen) x.Left = T;
    }
    Triangles.push_back({prev, E, E - 1});
}

// Cuts the corner with the shortest diagonal until three edges are left, which form the last
// triangle. If no corner can be cut, Error is set and the rest stays open, with the triangles cut
// so far kept. Fewer than three edges produce nothing.
void TinBuilder::TriangulatePolygon(int n) {
    while (n > 3) {
        int best = -1;
        double bestLen = 0;
        for (int i = 0; i < n; ++i) {
            double len = 0;
            if (!earTest(n, i, len)) continue;
            if (best < 0 || len < bestLen) {
                best = i;
                bestLen = len;
            }
        }
        if (best < 0) {
            Error = "error 1";
            return;
        }
        cutEar(n, best);
        --n;
    }
    if (n == 3) {
        const int T = static_cast<int>(Triangles.size());
        for (int s = 0; s < 3; ++s) {
            TinEdge& x = Edges[static_cast<std::size_t>(s)];
            if (x.Right == SideOpen) x.Right = T;
            if (x.Left == SideOpen) x.Left = T;
        }
        Triangles.push_back({0, 2, 1});
    }
}

// Joins vertex p to the three corners of triangle t. Slot t keeps the first edge, and the new
// triangles T and T + 1 take the second and third.
void TinBuilder::split(int t, int p) {
    // A copy is needed: the slot is overwritten below, and adding triangles may move the storage.
    const auto tri = Triangles[static_cast<std::size_t>(t)];
    const auto c = Corners(t);
    const int T = static_cast<int>(Triangles.size());
    const int E = static_cast<int>(Edges.size());
    // The new vertex is normally the newest (V2); one inserted again after a
    // breakline may be older than a corner.
    const auto spoke = [&](int v, std::int32_t right, std::int32_t left) {
        if (v < p) appendEdge(v, p, right, left);
        else appendEdge(p, v, left, right);
    };
    spoke(c[0], T + 1, t);
    spoke(c[1], t, T);
    spoke(c[2], T, T + 1);
    Triangles.push_back({tri[1], E + 2, E + 1});
    Triangles.push_back({tri[2], E, E + 2});
    Triangles[static_cast<std::size_t>(t)] = {tri[0], E + 1, E};
    listTriangle(T);
    listTriangle(T + 1);
    // The second and third edges still name t as their neighbour and have to be pointed at the new
    // triangles before the flips, which rely on these entries.
    TinEdge& e1 = Edges[static_cast<std::size_t>(tri[1])];
    if (e1.Right == t) e1.Right = T;
    else if (e1.Left == t) e1.Left = T;
    TinEdge& e2 = Edges[static_cast<std::size_t>(tri[2])];
    if (e2.Right == t) e2.Right = T + 1;
    else if (e2.Left == t) e2.Left = T + 1;
    // While the points are inserted no edge carries a flag.
    for (int e : tri)
        if (Flags[static_cast<std::size_t>(e)] == 0) LegaliseEdge(e);
}

// Joins an outside point to the open edges that face it. For the triangle (0,0), (4,0), (0,4) and
// the point (6,-1), the two edges meeting at (4,0) face it, so two triangles arise that share the
// spoke from (4,0).
void TinBuilder::extendHull(int p) {
    const int E0 = static_cast<int>(Edges.size());
    const TinVertex pv = Vertices[static_cast<std::size_t>(p)];
    const auto findNew = [&](int v) {
        for (int e = E0; e < static_cast<int>(Edges.size()); ++e)
            if (Edges[static_cast<std::size_t>(e)].V1 == v && Edges[static_cast<std::size_t>(e)].V2 == p) return e;
        return -1;
    };
    // Sets the side of a found edge; a side already taken is a clash.
    const auto setSide = [&](int e, bool right, int T) {
        std::int32_t& s = right ? Edges[static_cast<std::size_t>(e)].Right : Edges[static_cast<std::size_t>(e)].Left;
        if (s >= 0) Error = "error";
        else s = T;
    };
    // Only edges that existed before the call are visited, so the new spokes do not get triangles
    // of their own. An edge exactly in line with p has s = 0 and is passed over.
    for (int z = 0; z < E0; ++z) {
        // Taken by value, because appendEdge may move the edge storage.
        const TinEdge ez = Edges[static_cast<std::size_t>(z)];
        const double s = side(Vertices[static_cast<std::size_t>(ez.V1)], Vertices[static_cast<std::size_t>(ez.V2)], pv);
        const int T = static_cast<int>(Triangles.size());
        if (ez.Right < 0 && s < 0) {
            int e2 = findNew(ez.V2);
            if (e2 >= 0) setSide(e2, true, T);
            else e2 = appendEdge(ez.V2, p, T, SideOpen);
            int e1 = findNew(ez.V1);
            if (e1 >= 0) setSide(e1, false, T);
            else e1 = appendEdge(ez.V1, p, SideOpen, T);
            Edges[static_cast<std::size_t>(z)].Right = T;
            Triangles.push_back({z, e2, e1});
            listTriangle(T);
            LegaliseEdge(z);
        } else if (ez.Left < 0 && s > 0) {
            int e1 = findNew(ez.V1);
            if (e1 >= 0) setSide(e1, true, T);
            else e1 = appendEdge(ez.V1, p, T, SideOpen);
            int e2 = findNew(ez.V2);
            if (e2 >= 0) setSide(e2, false, T);
            else e2 = appendEdge(ez.V2, p, SideOpen, T);
            Edges[static_cast<std::size_t>(z)].Left = T;
            Triangles.push_back({z, e1, e2});
            listTriangle(T);
            LegaliseEdge(z);
        }
    }
}

// Makes a-b an edge of the mesh: removes the triangles it crosses, puts the breakline into the
// hole, and fills the part on each side as a polygon of its own. An edge that already exists is
// only flagged.
void TinBuilder::InsertBreakline(int a, int b) {
    if (a == b) return;
    if (a > b) std::swap(a, b);
    if (const int e = FindEdge(a, b); e >= 0) {
        Flags[static_cast<std::size_t>(e)] |= FlagBreakline;
        return;
    }
    const TinVertex va = Vertices[static_cast<std::size_t>(a)], vb = Vertices[static_cast<std::size_t>(b)];
    std::vector<int> crossed;
    for (int t = 0; t < static_cast<int>(Edges.size()); ++t) {
        const TinEdge& x = Edges[static_cast<std::size_t>(t)];
        if (x.V1 == a || x.V2 == a || x.V1 == b || x.V2 == b) continue;
        if (!DiagonalTest(va, vb, Vertices[static_cast<std::size_t>(x.V1)], Vertices[static_cast<std::size_t>(x.V2)], true))
            continue;
        // A line that would cross an outer edge or an earlier breakline is given up without an
        // error. The marks set so far are taken back and the mesh stays as it was.
        if (Flags[static_cast<std::size_t>(t)] != 0) {
            for (int c : crossed) Flags[static_cast<std::size_t>(c)] &= ~FlagCrossed;
            return;
        }
        Flags[static_cast<std::size_t>(t)] = FlagCrossed;
        crossed.push_back(t);
    }
    // The hole: the triangles on the crossed edges.
    std::vector<int> hole;
    for (int c : crossed)
        for (int t : {Edges[static_cast<std::size_t>(c)].Right, Edges[static_cast<std::size_t>(c)].Left})
            if (t >= 0) hole.push_back(t);
    std::sort(hole.begin(), hole.end());
    hole.erase(std::unique(hole.begin(), hole.end()), hole.end());
    // An edge with the hole on both sides runs into the hole from its border
    // (the breakline passes close by its inner end): it goes with the hole,
    // and the vertices left without an edge are inserted again afterwards.
    const auto inHole = [&](int t) { return t >= 0 && std::binary_search(hole.begin(), hole.end(), t); };
    for (int t : hole)
        for (int e : Triangles[static_cast<std::size_t>(t)]) {
            const TinEdge& x = Edges[static_cast<std::size_t>(e)];
            if (!(Flags[static_cast<std::size_t>(e)] & FlagCrossed) && inHole(x.Right) && inHole(x.Left))
                Flags[static_cast<std::size_t>(e)] = FlagCrossed;
        }
    // The corners have to be collected now, while the triangles of the hole still exist.
    std::vector<int> touched;
    for (int t : hole)
        for (int v : Corners(t)) touched.push_back(v);
    std::sort(touched.begin(), touched.end());
    touched.erase(std::unique(touched.begin(), touched.end()), touched.end());
    for (int t : hole)
        for (int e : Triangles[static_cast<std::size_t>(t)])
            if (!(Flags[static_cast<std::size_t>(e)] & FlagCrossed)) Flags[static_cast<std::size_t>(e)] |= FlagBorder;
    // Working from the highest index down keeps the remaining numbers valid, since a removal
    // shifts only those above it. The same holds for the edges below.
    for (auto it = hole.rbegin(); it != hole.rend(); ++it) DeleteTriangle(*it);
    for (int e = static_cast<int>(Edges.size()) - 1; e >= 0; --e)
        if (Flags[static_cast<std::size_t>(e)] & FlagCrossed) DeleteEdge(e);
    // The border to slots 0.., then 1..A with the breakline in slot 0.
    int A = 0;
    for (int s = 0; s < static_cast<int>(Edges.size()); ++s)
        if (Flags[static_cast<std::size_t>(s)] & FlagBorder) exchangeEdges(s, A++);
    // Moves whatever is in slot A to the end, so that the border edge from slot 0 can go there and
    // slot 0 is free for the breakline.
    MoveEdge(A, static_cast<int>(Edges.size()));
    MoveEdge(0, A);
    // Only the right side is open at first. The far side has its own mark, so filling the first
    // polygon does not attach a triangle there, and the breakline can be found again by it.
    Edges[0] = {a, b, SideOpen, SideBreakFar};
    Flags[0] = FlagBreakline | FlagBorder;
    const auto startOf = [&](int e) {
        const TinEdge& x = Edges[static_cast<std::size_t>(e)];
        // The walk keeps the hole on its left, so an edge whose right side is open is walked
        // backwards, from V2.
        return x.Right == SideOpen ? x.V2 : x.V1;
    };
    // Walks from `from` to `to` over slots 1..last; the chain length, -1 on a break.
    const auto walk = [&](int from, int to, int last) {
        int at = from, len = 0;
        while (at != to) {
            int found = -1;
            for (int s = len + 1; s <= last; ++s)
                if (startOf(s) == at) {
                    found = s;
                    break;
                }
            if (found < 0) return -1;
            // Each edge found goes to the next slot, so slots 0 to len become the closed ring
            // TriangulatePolygon expects.
            exchangeEdges(found, len + 1);
            ++len;
            at = other(len, at);
        }
        return len;
    };
    const int first = walk(a, b, A);
    if (first < 0) {
        Error = "error 2";
        return;
    }
    // Without the border mark these edges are left out when the second polygon is gathered.
    for (int s = 1; s <= first; ++s) Flags[static_cast<std::size_t>(s)] &= ~FlagBorder;
    TriangulatePolygon(first + 1);
    int bl = -1;
    // Cutting corners moves edges between slots, so the breakline is no longer sure to be in slot
    // 0.
    for (int s = 0; s < static_cast<int>(Edges.size()); ++s)
        if (Edges[static_cast<std::size_t>(s)].Left == SideBreakFar) {
            bl = s;
            break;
        }
    if (bl < 0) {
        Error = "error 3";
        return;
    }
    exchangeEdges(bl, 0);
    int H = 1;
    for (int s = 1; s < static_cast<int>(Edges.size()); ++s)
        if (Flags[static_cast<std::size_t>(s)] & FlagBorder) exchangeEdges(s, H++);
    // Now the far side becomes the open one, and the walk runs from b back to a.
    Edges[0].Left = SideOpen;
    const int second = walk(b, a, H - 1);
    if (second < 0) {
        Error = "error 4";
        return;
    }
    Flags[0] &= ~FlagBorder;
    for (int s = 1; s <= second; ++s) Flags[static_cast<std::size_t>(s)] &= ~FlagBorder;
    TriangulatePolygon(second + 1);
    if (!Error.empty()) return;
    // Vertices that lost their last edge with the hole are put back into the triangle that now
    // covers them, so their heights stay in the surface.
    std::vector<char> hasEdge(Vertices.size(), 0);
    for (const TinEdge& x : Edges) hasEdge[static_cast<std::size_t>(x.V1)] = hasEdge[static_cast<std::size_t>(x.V2)] = 1;
    for (int v : touched)
        if (!hasEdge[static_cast<std::size_t>(v)])
            if (const int t = LocateTriangle(Vertices[static_cast<std::size_t>(v)]); t >= 0) split(t, v);
}

// The first row with this number decides. Its vertex is then found by exact coordinates and
// height, so the result is -1 both for an unknown number and for a point that never became a
// vertex.
int TinBuilder::vertexOfPoint(const std::vector<PointRecord>& terrain, const std::string& number) const {
    const std::string key = TrimSpaces(number);
    for (const PointRecord& r : terrain) {
        if (TrimSpaces(r.number) != key) continue;
        const double h = std::fabs(r.H) > 1e19 ? 0.0 : r.H;
        for (int v = 0; v < static_cast<int>(Vertices.size()); ++v) {
            const TinVertex& x = Vertices[static_cast<std::size_t>(v)];
            if (x.X == r.X && x.Y == r.Y && x.H == h) return v;
        }
        return -1;
    }
    return -1;
}

// Returns false only for fewer than three points. Otherwise it returns true even if Error is set,
// so the caller has to look at both.
bool TinBuilder::Build(const std::vector<PointRecord>& terrain, const std::vector<PointRecord>& outline,
                       const std::vector<std::pair<std::string, std::string>>& breaklines,
                       const std::function<void(TinBuilder&)>& edit,
                       const std::function<void(int row, int rows)>& progress) {
    // The setting has to survive the reset, which clears everything from an earlier run.
    const bool buckets = UseBuckets;
    *this = TinBuilder{};
    UseBuckets = buckets;
    const int n = static_cast<int>(terrain.size());
    if (n < 3) return false;
    const int m = static_cast<int>(outline.size());
    // The last outline row repeats the first and is skipped below, so four rows are the least that
    // give a triangle.
    bool withOutline = m >= 4;
    int start = 0;
    const auto findTerrain = [&](const std::string& number) -> const PointRecord* {
        const std::string key = TrimSpaces(number);
        for (const PointRecord& r : terrain)
            if (TrimSpaces(r.number) == key) return &r;
        return nullptr;
    };
    if (withOutline) {
        for (int k = 0; k + 1 < m; ++k) {
            const PointRecord* t = findTerrain(outline[static_cast<std::size_t>(k)].number);
            // An outline point found by number in the terrain takes that row, height included, so
            // that breaklines can find its vertex.
            appendVertex(t ? *t : outline[static_cast<std::size_t>(k)]);
        }
        const int v = static_cast<int>(Vertices.size());
        if (v < 3) {
            withOutline = false;
            Vertices.clear();
            Numbers.clear();
        } else {
            // S is twice the signed area, summed as a fan from vertex 0: a counterclockwise square
            // of side 2 gives 4 + 4 = 8. Its sign decides the slot order and the outer side, so
            // that the ring runs counterclockwise either way.
            double S = 0;
            for (int k = 2; k < v; ++k) S += side(Vertices[0], Vertices[static_cast<std::size_t>(k - 1)], Vertices[static_cast<std::size_t>(k)]);
            if (S > 0)
                for (int k = 1; k < v; ++k) appendEdge(k - 1, k, SideOutside, SideOpen);
            else
                for (int k = v - 1; k >= 1; --k) appendEdge(k - 1, k, SideOpen, SideOutside);
            // The closing edge is stored from 0 to v - 1, against the direction of the others, so
            // its sides are the other way round.
            if (S > 0) appendEdge(0, v - 1, SideOpen, SideOutside);
            else appendEdge(0, v - 1, SideOutside, SideOpen);
            TriangulatePolygon(v);
        }
    }
    if (!withOutline) {
        for (int k = 0; k < 3; ++k) appendVertex(terrain[static_cast<std::size_t>(k)]);
        // The turn of the first three points decides on which side of the edges the first triangle
        // lies, and in which order they are listed so that it runs clockwise.
        const double c = side(Vertices[0], Vertices[1], Vertices[2]);
        if (c >= 0) {
            appendEdge(0, 1, SideOpen, 0);
            appendEdge(1, 2, SideOpen, 0);
            appendEdge(0, 2, 0, SideOpen);
            Triangles.push_back({0, 2, 1});
        } else {
            appendEdge(0, 1, 0, SideOpen);
            appendEdge(1, 2, 0, SideOpen);
            appendEdge(0, 2, SideOpen, 0);
            Triangles.push_back({0, 1, 2});
        }
        start = 3;
    }
    const auto isOutlinePoint = [&](const std::string& number) {
        const std::string key = TrimSpaces(number);
        for (int k = 0; k + 1 < m; ++k)
            if (TrimSpaces(outline[static_cast<std::size_t>(k)].number) == key) return true;
        return false;
    };
    {
        double x0 = terrain[0].X, x1 = x0, y0 = terrain[0].Y, y1 = y0;
        for (const PointRecord& r : terrain) {
            if (!std::isfinite(r.X) || !std::isfinite(r.Y)) continue;
            x0 = std::min(x0, r.X), x1 = std::max(x1, r.X), y0 = std::min(y0, r.Y), y1 = std::max(y1, r.Y);
        }
        // Gives about two points per cell: 20 000 points make 100 by 100 cells. The upper limit
        // bounds the memory for very large inputs.
        const int side = std::clamp(static_cast<int>(std::sqrt(static_cast<double>(n) / 2)), 1, 1024);
        if (UseBuckets && std::isfinite(x1 - x0) && std::isfinite(y1 - y0)) {
            buckets_.On = true;
            buckets_.X0 = x0;
            buckets_.Y0 = y0;
            buckets_.Nx = buckets_.Ny = side;
            // The lower bound avoids a division by zero when the points share one X or Y.
            buckets_.Dx = std::max((x1 - x0) / side, 1e-9);
            buckets_.Dy = std::max((y1 - y0) / side, 1e-9);
            buckets_.Cells.assign(static_cast<std::size_t>(side) * side, {});
            for (int t = 0; t < static_cast<int>(Triangles.size()); ++t) listTriangle(t);
        }
    }
    for (int r = start; r < n; ++r) {
        if (progress) progress(r, n);
        const PointRecord& row = terrain[static_cast<std::size_t>(r)];
        // These points are already vertices from the outline; inserting them again would give
        // triangles without area.
        if (withOutline && isOutlinePoint(row.number)) continue;
        const int p = appendVertex(row);
        const int t = LocateTriangle(Vertices[static_cast<std::size_t>(p)]);
        // Without an outline the surface grows to reach an outside point. With one, the point
        // stays in the vertex list but gets no edges.
        if (t >= 0) split(t, p);
        else if (!withOutline) extendHull(p);
    }
    // Dropped before the breaklines, because DeleteTriangle renumbers triangles and the lists
    // would point to wrong ones.
    buckets_ = Buckets{};
    for (std::size_t e = 0; e < Edges.size(); ++e) {
        TinEdge& x = Edges[e];
        Flags[e] = 0;
        if (x.Right < 0 || x.Left < 0) {
            // The flag keeps the border out of FlipPass and stops breaklines from crossing it.
            Flags[e] = FlagOuter;
            if (x.Right < 0) x.Right = SideOutside;
            if (x.Left < 0) x.Left = SideOutside;
        }
    }
    // The looser rule goes first and the stricter one settles the result.
    passes(1.0);
    passes(0.5);
    for (const auto& [first, second] : breaklines) {
        // The first pair with both names blank ends the list, even if filled rows follow.
        if (TrimSpaces(first).empty() && TrimSpaces(second).empty()) break;
        const int a = vertexOfPoint(terrain, first), b = vertexOfPoint(terrain, second);
        if (a < 0 || b < 0 || a == b) continue;
        if (const int e = FindEdge(a, b); e >= 0) Flags[static_cast<std::size_t>(e)] |= FlagBreakline;
        else InsertBreakline(a, b);
    }
    // Lets the edges around the new breaklines adapt; the flagged ones stay.
    passes(0.5);
    // The callback runs before Finish, while triangles still hold edges and the editing methods
    // work.
    if (edit) edit(*this);
    Finish();
    return true;
}

// Must run once only: a second call would take the corner numbers for edge numbers.
void TinBuilder::Finish() {
    std::vector<std::array<std::int32_t, 3>> v(Triangles.size());
    for (std::size_t t = 0; t < Triangles.size(); ++t) v[t] = Corners(static_cast<int>(t));
    Triangles = std::move(v);
}

TinModel TinBuilder::Model() const {
    TinModel m;
    m.Vertices = Vertices;
    m.Edges = Edges;
    m.Triangles.reserve(Triangles.size());
    for (const auto& t : Triangles) m.Triangles.push_back({t});
    FillTinHeader(m);
    return m;
}

// Weights the corner heights by the areas opposite them. With heights 10, 14 and 18 at (0,0),
// (4,0) and (0,4), the point (1,1) has weights 8, 4 and 4, which gives 208 / 16 = 13. Points on
// the border count as inside, and no value is returned outside the surface.
std::optional<double> TinHeightAt(const TinModel& m, double x, double y) {
    for (auto t = m.Triangles.rbegin(); t != m.Triangles.rend(); ++t) {
        const TinVertex& A = m.Vertices[static_cast<std::size_t>(t->V[0])];
        const TinVertex& B = m.Vertices[static_cast<std::size_t>(t->V[1])];
        const TinVertex& C = m.Vertices[static_cast<std::size_t>(t->V[2])];
        const volatile double wa = crossOf(B.X - x, B.Y - y, C.X - x, C.Y - y);
        const volatile double wb = crossOf(C.X - x, C.Y - y, A.X - x, A.Y - y);
        const volatile double wc = crossOf(A.X - x, A.Y - y, B.X - x, B.Y - y);
        if (std::fabs(wa) + std::fabs(wb) + std::fabs(wc) - std::fabs(wa + wb + wc) != 0.0) continue;
        const double s = wa + wb + wc;
        // A flat triangle passes the sign test with a zero sum. It is skipped to avoid the
        // division, and a neighbour can still supply the height.
        if (s == 0) continue;
        return (wa * A.H + wb * B.H + wc * C.H) / s;
    }
    return std::nullopt;
}

}  // namespace kavro::terrain
