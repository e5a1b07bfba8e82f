/*
 * Builds a planar graph from boundary segments and walks it into faces. Each segment becomes two
 * opposite half-edges, stored side by side in edges_, while order_ sorts their indexes by face,
 * start and end, so unassigned ones (face 0) come first. Owner marking looks up face 0 keys and
 * the free-end check groups by face, so both belong after insertion and before TraceFaces; Faces
 * then reads the numbering back. Half-edges handed out point into nodes_ and are usable only while
 * the graph lives.
 */
#include "cadastre/segmentgraph.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>

namespace kavro::cadastre {

namespace {

constexpr double SegGraphBig = 1e20;
constexpr std::int64_t SegGraphMaxCells = 4096;

double segGraphCross(double ax, double ay, double bx, double by) { return ax * by - ay * bx; }

// cot of half the counter-clockwise angle from a to b; larger is a smaller turn.
double segGraphTurnValue(double ax, double ay, double bx, double by) {
    // c / d is sin / (1 - cos) of the angle; the lengths cancel. From a = (1, 0), the direction
    // (0, 1) gives 1, (-1, 0) gives 0 and (0, -1) gives -1.
    const double c = segGraphCross(ax, ay, bx, by);
    const double d = std::sqrt((ax * ax + ay * ay) * (bx * bx + by * by)) - (ax * bx + ay * by);
    if (d > 1e-20) return c / d;
    // The directions coincide here: a turn just above zero ranks highest, while an exact or
    // slightly negative one counts as a full turn and ranks lowest.
    return c > 0 ? SegGraphBig : -SegGraphBig;
}

void segGraphReverse(ChainSegment& s) {
    std::swap(s.Id_p1, s.Id_p2);
    std::swap(s.x1, s.x2);
    std::swap(s.y1, s.y2);
}

}  // namespace

bool SegmentAccepted(char typeLetter, char kind, std::int32_t idP1, std::int32_t idP2, double x1, double y1,
                     double x2, double y2) {
    const char t = static_cast<char>(std::tolower(static_cast<unsigned char>(typeLetter)));
    const char k = static_cast<char>(std::tolower(static_cast<unsigned char>(kind)));
    if (t != k && t != 'w') return false;
    if (idP1 == idP2) return false;
    return std::fabs(x1 - x2) > 1e-20 || std::fabs(y1 - y2) > 1e-20;
}

bool SegmentsCross(const HalfEdge& v, const HalfEdge& w) {
    if (!v.Start || !v.End || !w.Start || !w.End) return false;
    // Shared nodes are recognised by point id, not by coordinates.
    const std::int32_t a = v.Start->PointId, b = v.End->PointId, c = w.Start->PointId, d = w.End->PointId;
    if (a == c || a == d || b == c || b == d) return false;
    if (std::min(v.Start->X, v.End->X) > std::max(w.Start->X, w.End->X)) return false;
    if (std::min(w.Start->X, w.End->X) > std::max(v.Start->X, v.End->X)) return false;
    if (std::min(v.Start->Y, v.End->Y) > std::max(w.Start->Y, w.End->Y)) return false;
    if (std::min(w.Start->Y, w.End->Y) > std::max(v.Start->Y, v.End->Y)) return false;
    const double dvx = v.End->X - v.Start->X, dvy = v.End->Y - v.Start->Y;
    const double dwx = w.End->X - w.Start->X, dwy = w.End->Y - w.Start->Y;
    // sx, sy is twice the vector between the midpoints, so a crossing strictly inside both
    // segments means both products stay below D. For (0,0)-(4,0) and (2,0)-(2,2), D is 8 and 8 < 8
    // fails, so touching does not count; parallel segments have D = 0 and fail too.
    const double sx = (v.Start->X + v.End->X) - (w.Start->X + w.End->X);
    const double sy = (v.Start->Y + v.End->Y) - (w.Start->Y + w.End->Y);
    const double D = std::fabs(segGraphCross(dvx, dvy, dwx, dwy));
    return std::fabs(segGraphCross(dvx, dvy, sx, sy)) < D && std::fabs(segGraphCross(dwx, dwy, sx, sy)) < D;
}

void OrientChain(std::vector<ChainSegment>& chain) {
    if (chain.size() < 2) return;
    const ChainSegment& last = chain.back();
    // The first segment has no predecessor, so it is turned to start where the last one touches
    // it. The chain 1-2, 3-2, 3-1 ends as 1-2, 2-3, 3-1.
    if (chain[0].Id_p2 == last.Id_p1 || chain[0].Id_p2 == last.Id_p2) segGraphReverse(chain[0]);
    for (std::size_t i = 1; i < chain.size(); ++i)
        if (chain[i].Id_p2 == chain[i - 1].Id_p1 || chain[i].Id_p2 == chain[i - 1].Id_p2) segGraphReverse(chain[i]);
}

// Shoelace sum over the first points only, so the chain must have gone through OrientChain. The
// square (0,0), (1,0), (1,1), (0,1) gives 2; an empty or flat chain gives 0 and counts as
// counter-clockwise.
bool ChainIsCounterClockwise(const std::vector<ChainSegment>& chain) {
    double s = 0;
    const std::size_t n = chain.size();
    for (std::size_t i = 0; i < n; ++i) {
        const ChainSegment& p = chain[(i + n - 1) % n];
        const ChainSegment& q = chain[i];
        s += p.x1 * q.y1 - q.x1 * p.y1;
    }
    return s >= 0;
}

// The coordinates of the first call for an id win; later ones are ignored. std::map keeps its
// elements in place, which lets half-edges hold plain pointers to them.
const SegmentNode& SegmentGraph::GetNode(std::int32_t pointId, double x, double y) {
    auto it = nodes_.find(pointId);
    if (it == nodes_.end()) it = nodes_.emplace(pointId, SegmentNode{x, y, pointId}).first;
    return it->second;
}

std::pair<HalfEdge, HalfEdge> SegmentGraph::MakeHalfEdges(std::int32_t idP1, double x1, double y1,
                                                           std::int32_t idP2, double x2, double y2,
                                                           std::int32_t segmentId) {
    const SegmentNode* n1 = &GetNode(idP1, x1, y1);
    const SegmentNode* n2 = &GetNode(idP2, x2, y2);
    HalfEdge f;
    f.Start = n1;
    f.End = n2;
    f.Segment = segmentId;
    HalfEdge b = f;
    b.Start = n2;
    b.End = n1;
    return {f, b};
}

void SegmentGraph::indexSegment(std::size_t edge) {
    const HalfEdge& h = edges_[edge];
    const double minX = std::min(h.Start->X, h.End->X), maxX = std::max(h.Start->X, h.End->X);
    const double minY = std::min(h.Start->Y, h.End->Y), maxY = std::max(h.Start->Y, h.End->Y);
    // The first segment indexed fixes the cell size for good, since stored cell keys depend on it:
    // an extent of 30 by 10 gives 60. The 1e-6 minimum keeps it above zero.
    if (cell_ <= 0) cell_ = std::max({maxX - minX, maxY - minY, 1e-6}) * 2;
    const double lx = std::floor(minX / cell_), hx = std::floor(maxX / cell_);
    const double ly = std::floor(minY / cell_), hy = std::floor(maxY / cell_);
    // The negated form also sends a NaN range to wide_.
    if (!(hx - lx < SegGraphMaxCells && hy - ly < SegGraphMaxCells && (hx - lx + 1) * (hy - ly + 1) <= SegGraphMaxCells)) {
        wide_.push_back(edge);
        return;
    }
    for (auto cx = static_cast<std::int64_t>(lx); cx <= static_cast<std::int64_t>(hx); ++cx)
        for (auto cy = static_cast<std::int64_t>(ly); cy <= static_cast<std::int64_t>(hy); ++cy)
            grid_[CellKey{cx, cy}].push_back(edge);
}

// Both directions are checked, so a second segment between the same two points is refused even
// with another id or swapped ends. Crossings are not tested here; CrossingHalfEdge can take a half
// from MakeHalfEdges before it is inserted.
bool SegmentGraph::Insert(const std::pair<HalfEdge, HalfEdge>& pair) {
    const auto fk = std::make_pair(pair.first.Start->PointId, pair.first.End->PointId);
    const auto bk = std::make_pair(pair.second.Start->PointId, pair.second.End->PointId);
    if (ends_.count(fk) || ends_.count(bk)) return false;
    ends_.insert(fk);
    ends_.insert(bk);
    for (const HalfEdge& h : {pair.first, pair.second}) {
        edges_.push_back(h);
        order_.emplace(keyOf(h), edges_.size() - 1);
    }
    indexSegment(edges_.size() - 2);  // the forward half stands for the segment
    return true;
}

bool SegmentGraph::AddSegment(std::int32_t idP1, double x1, double y1, std::int32_t idP2, double x2, double y2,
                               std::int32_t segmentId) {
    return Insert(MakeHalfEdges(idP1, x1, y1, idP2, x2, y2, segmentId));
}

std::optional<HalfEdge> SegmentGraph::CrossingHalfEdge(const HalfEdge& h) const {
    // With no edges cell_ is still 0, and the divisions below rely on this exit.
    if (!h.Start || !h.End || edges_.empty()) return std::nullopt;
    // Both halves of a crossing segment cross h; the first in order A is
    // the smaller key among them, found over the candidates of the cells.
    std::optional<Key> best;
    std::size_t bestEdge = 0;
    auto consider = [&](std::size_t forward) {
        for (std::size_t e : {forward, forward + 1}) {
            const HalfEdge& w = edges_[e];
            const Key k = keyOf(w);
            // A segment listed in several cells arrives repeatedly; comparing keys first spares
            // the geometry when the result could not improve.
            if (best && !(k < *best)) continue;
            if (SegmentsCross(w, h)) {
                best = k;
                bestEdge = e;
            }
        }
    };
    const double minX = std::min(h.Start->X, h.End->X), maxX = std::max(h.Start->X, h.End->X);
    const double minY = std::min(h.Start->Y, h.End->Y), maxY = std::max(h.Start->Y, h.End->Y);
    const double lx = std::floor(minX / cell_), hx = std::floor(maxX / cell_);
    const double ly = std::floor(minY / cell_), hy = std::floor(maxY / cell_);
    // A crossing point lies within both bounding boxes, so the cells of h lead to every gridded
    // segment that crosses it.
    if (hx - lx < SegGraphMaxCells && hy - ly < SegGraphMaxCells && (hx - lx + 1) * (hy - ly + 1) <= SegGraphMaxCells) {
        for (auto cx = static_cast<std::int64_t>(lx); cx <= static_cast<std::int64_t>(hx); ++cx)
            for (auto cy = static_cast<std::int64_t>(ly); cy <= static_cast<std::int64_t>(hy); ++cy) {
                const auto it = grid_.find(CellKey{cx, cy});
                if (it == grid_.end()) continue;
                for (std::size_t e : it->second) consider(e);
            }
    } else {
        // h covers too many cells, so all segments are scanned by their even forward index. That
        // already includes wide_, hence the direct return.
        for (std::size_t e = 0; e < edges_.size(); e += 2) consider(e);
        return best ? std::optional<HalfEdge>(edges_[bestEdge]) : std::nullopt;
    }
    for (std::size_t e : wide_) consider(e);
    return best ? std::optional<HalfEdge>(edges_[bestEdge]) : std::nullopt;
}

std::vector<HalfEdge> SegmentGraph::FreeEnds() const {
    std::vector<HalfEdge> out;
    auto it = order_.begin();
    while (it != order_.end()) {
        const std::int32_t face = std::get<0>(it->first), start = std::get<1>(it->first);
        auto next = it;
        int count = 0;
        // Equal face and start are neighbours in order_, so one pass counts each group. Before
        // tracing, a group is everything leaving one node; afterwards it is split by face.
        while (next != order_.end() && std::get<0>(next->first) == face && std::get<1>(next->first) == start) {
            ++count;
            ++next;
        }
        if (count == 1) out.push_back(edges_[it->second]);
        it = next;
    }
    return out;
}

// The key carries face 0, so a half-edge already traced is not found and nothing happens. The
// first non-zero owner stays.
void SegmentGraph::MarkHalfEdgeOwner(std::int32_t fromPoint, std::int32_t toPoint, std::int32_t idO) {
    const auto it = order_.find(Key{0, fromPoint, toPoint});
    if (it == order_.end()) return;
    HalfEdge& h = edges_[it->second];
    if (h.Owner == 0) h.Owner = idO;
}

void SegmentGraph::MarkOwner(std::int32_t idO, std::vector<ChainSegment> chain) {
    if (chain.size() > static_cast<std::size_t>(MaxChainSegments)) chain.resize(MaxChainSegments);
    OrientChain(chain);
    const bool ccw = ChainIsCounterClockwise(chain);
    for (const ChainSegment& s : chain) {
        // A counter-clockwise chain is marked through the opposite halves: step 1-2 marks 2-1.
        // These are the halves TraceFaces walks around a bounded face, whose AreaSum is negative.
        if (ccw)
            MarkHalfEdgeOwner(s.Id_p2, s.Id_p1, idO);
        else
            MarkHalfEdgeOwner(s.Id_p1, s.Id_p2, idO);
    }
}

std::optional<HalfEdge> SegmentGraph::FirstUnassignedHalfEdge() const {
    if (order_.empty() || std::get<0>(order_.begin()->first) != 0) return std::nullopt;
    return edges_[order_.begin()->second];
}

std::optional<HalfEdge> SegmentGraph::NextHalfEdgeAtNode(std::int32_t startPoint, std::int32_t endPoint) const {
    // The pair passed in need not exist. Feeding back each returned end id steps through the
    // node's unassigned half-edges.
    const auto it = order_.upper_bound(Key{0, startPoint, endPoint});
    if (it == order_.end() || std::get<0>(it->first) != 0 || std::get<1>(it->first) != startPoint) return std::nullopt;
    return edges_[it->second];
}

void SegmentGraph::reassign(std::size_t edge, std::int32_t face, std::int32_t position) {
    HalfEdge& h = edges_[edge];
    // keyOf reads Face, so the entry must go before Face changes, or the old key would stay
    // behind.
    order_.erase(keyOf(h));
    h.Face = face;
    h.Position = position;
    order_.emplace(keyOf(h), edge);
}

int SegmentGraph::TraceFaces(const std::function<bool()>& cancelled) {
    std::int32_t face = 1;
    openFaces_.clear();
    while (!order_.empty() && std::get<0>(order_.begin()->first) == 0) {
        if (cancelled && cancelled()) break;
        // h0 is numbered only when the walk returns to it, so it gets the last position: in a
        // triangle started at 1-2, the positions are 2-3, 3-1, 1-2. Each step uses up one
        // unassigned half-edge, so the walk ends.
        const std::size_t h0 = order_.begin()->second;
        std::size_t current = h0;
        std::int32_t count = 0;
        bool complete = false;
        for (;;) {
            const HalfEdge& cur = edges_[current];
            const std::int32_t node = cur.End->PointId;
            const double ax = cur.Start->X - cur.End->X, ay = cur.Start->Y - cur.End->Y;
            std::optional<std::size_t> taken;
            double best = 0;
            for (auto it = order_.lower_bound(Key{0, node, std::numeric_limits<std::int32_t>::min()});
                 it != order_.end() && std::get<0>(it->first) == 0 && std::get<1>(it->first) == node; ++it) {
                const HalfEdge& c = edges_[it->second];
                // Turning back along the same segment ranks lowest, so it is taken only when
                // nothing better leaves the node, as at a free end. On equal values the later key
                // wins.
                const double value = c.Segment == cur.Segment && c.End->PointId == cur.Start->PointId
                                         ? -SegGraphBig
                                         : segGraphTurnValue(ax, ay, c.End->X - c.Start->X, c.End->Y - c.Start->Y);
                if (!taken || value >= best) {
                    taken = it->second;
                    best = value;
                }
            }
            if (!taken) break;
            ++count;
            reassign(*taken, face, count);
            current = *taken;
            if (current == h0) {
                complete = true;
                break;
            }
        }
        if (!complete) {
            // The walk ran into a dead end: the first half-edge closes it so
            // that tracing moves on; the face is open.
            if (edges_[h0].Face == 0) reassign(h0, face, count + 1);
            openFaces_.insert(face);
        }
        ++face;
    }
    return face - 1;
}

std::vector<TracedFace> SegmentGraph::Faces() const {
    std::vector<std::size_t> assigned;
    assigned.reserve(edges_.size());
    for (std::size_t e = 0; e < edges_.size(); ++e)
        if (edges_[e].Face != 0) assigned.push_back(e);
    std::sort(assigned.begin(), assigned.end(), [&](std::size_t a, std::size_t b) {
        return std::make_pair(edges_[a].Face, edges_[a].Position) < std::make_pair(edges_[b].Face, edges_[b].Position);
    });
    std::vector<TracedFace> out;
    for (std::size_t e : assigned) {
        const HalfEdge& h = edges_[e];
        if (out.empty() || out.back().Number != h.Face) {
            out.emplace_back();
            out.back().Number = h.Face;
            out.back().Closed = !openFaces_.count(h.Face);
        }
        TracedFace& f = out.back();
        f.Edges.push_back(h);
        // The terms add up to twice the signed area: a unit square walked clockwise gives -2.
        f.AreaSum += h.Start->X * h.End->Y - h.End->X * h.Start->Y;
        if (f.Owners.size() < 10 && std::find(f.Owners.begin(), f.Owners.end(), h.Owner) == f.Owners.end())
            f.Owners.push_back(h.Owner);
    }
    return out;
}

}  // namespace kavro::cadastre
