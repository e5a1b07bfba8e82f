#pragma once
// The planar graph of a map's boundary segments of one kind: nodes by point
// id, two half-edges per segment, the crossing and free-end checks, the
// owners taken over from existing objects and the tracing of every face.
// It works in memory and writes no table.
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <tuple>
#include <unordered_map>
#include <vector>

namespace kavro::cadastre {

struct SegmentNode {
    double X = 0;
    double Y = 0;
    std::int32_t PointId = 0;
};

struct HalfEdge {
    const SegmentNode* Start = nullptr;
    const SegmentNode* End = nullptr;
    std::int32_t Face = 0;      // 0 while unassigned
    std::int32_t Segment = 0;   // Id of the cz row
    std::int32_t Owner = 0;     // Id_o of the object running along it clockwise
    std::int32_t Position = 0;  // 1-based place in its face's walk
};

// One segment of an existing object's boundary as read from cz.
struct ChainSegment {
    std::int32_t Id_p1 = 0;
    std::int32_t Id_p2 = 0;
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};

// The most segments an object's chain is read with; longer chains are cut
// there (ReadChain callers stop reading at it).
inline constexpr int MaxChainSegments = 5201;

// Whether a cz row takes part in a run of kind 'd' or 'u': the type letter
// matches the kind (any case) or is 'W', the ends differ and do not coincide.
bool SegmentAccepted(char typeLetter, char kind, std::int32_t idP1, std::int32_t idP2, double x1, double y1,
                     double x2, double y2);

// True when v and w cross strictly inside both; shared nodes, touching and
// parallel segments do not cross.
bool SegmentsCross(const HalfEdge& v, const HalfEdge& w);

// Turns the segments of a chain so that each continues the one before.
void OrientChain(std::vector<ChainSegment>& chain);
// Sign of the chain's first points taken as a ring: true when s >= 0.
bool ChainIsCounterClockwise(const std::vector<ChainSegment>& chain);

struct TracedFace {
    std::int32_t Number = 0;
    std::vector<HalfEdge> Edges;      // in walk order
    double AreaSum = 0;               // sum of start.X*end.Y - end.X*start.Y
    std::vector<std::int32_t> Owners; // distinct, 0 included, at most 10
    bool Closed = true;               // false when the walk never came back
    bool Bounded() const { return Closed && AreaSum < 0; }
};

class SegmentGraph {
public:
    SegmentGraph() = default;
    SegmentGraph(const SegmentGraph&) = delete;
    SegmentGraph& operator=(const SegmentGraph&) = delete;

    // The node of a point id, made at (x, y) when new.
    const SegmentNode& GetNode(std::int32_t pointId, double x, double y);

    // The two half-edges of a segment, not yet in the set.
    std::pair<HalfEdge, HalfEdge> MakeHalfEdges(std::int32_t idP1, double x1, double y1, std::int32_t idP2, double x2,
                                                double y2, std::int32_t segmentId);
    // Puts both half-edges in the set; false (and nothing put) when either
    // repeats the ends of one already there.
    bool Insert(const std::pair<HalfEdge, HalfEdge>& pair);
    // MakeHalfEdges and Insert.
    bool AddSegment(std::int32_t idP1, double x1, double y1, std::int32_t idP2, double x2, double y2,
                    std::int32_t segmentId);

    // The first half-edge of the set in order A that crosses h.
    std::optional<HalfEdge> CrossingHalfEdge(const HalfEdge& h) const;
    // Every half-edge that is the only one leaving its node, in order A.
    std::vector<HalfEdge> FreeEnds() const;

    void MarkHalfEdgeOwner(std::int32_t fromPoint, std::int32_t toPoint, std::int32_t idO);
    // Orients the chain and marks its half-edges in the clockwise sense.
    void MarkOwner(std::int32_t idO, std::vector<ChainSegment> chain);

    std::optional<HalfEdge> FirstUnassignedHalfEdge() const;
    // The unassigned half-edge after (startPoint, endPoint) in order A that
    // leaves the same node.
    std::optional<HalfEdge> NextHalfEdgeAtNode(std::int32_t startPoint, std::int32_t endPoint) const;

    // Numbers every half-edge with a face and position; returns the number
    // of faces. `cancelled` is asked before each face.
    int TraceFaces(const std::function<bool()>& cancelled = {});
    // The faces in order B.
    std::vector<TracedFace> Faces() const;

    std::size_t NodeCount() const { return nodes_.size(); }
    std::size_t HalfEdgeCount() const { return edges_.size(); }

private:
    using Key = std::tuple<std::int32_t, std::int32_t, std::int32_t>;  // face, start id, end id
    struct CellKey {
        std::int64_t Cx, Cy;
        bool operator==(const CellKey&) const = default;
    };
    struct CellHash {
        std::size_t operator()(const CellKey& k) const {
            return std::hash<std::int64_t>()(k.Cx * 73856093LL ^ k.Cy * 19349663LL);
        }
    };
    static Key keyOf(const HalfEdge& h) { return {h.Face, h.Start->PointId, h.End->PointId}; }
    void indexSegment(std::size_t edge);
    void reassign(std::size_t edge, std::int32_t face, std::int32_t position);

    std::map<std::int32_t, SegmentNode> nodes_;
    std::vector<HalfEdge> edges_;          // stable storage
    std::map<Key, std::size_t> order_;     // order A (face, start, end) -> edge
    std::set<std::pair<std::int32_t, std::int32_t>> ends_;  // every (start, end) ever inserted
    std::unordered_map<CellKey, std::vector<std::size_t>, CellHash> grid_;
    std::vector<std::size_t> wide_;        // segments spanning too many cells
    double cell_ = 0;
    std::set<std::int32_t> openFaces_;
};

}  // namespace kavro::cadastre
