// The boundary-segment graph: faces of small maps, dangling and repeated
// segments, crossings against a plain walk of the set, owners, and the
// faces of random networks against shapely's polygonize_full.
#include "cadastre/segmentgraph.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

using kavro::cadastre::ChainSegment;
using kavro::cadastre::HalfEdge;
using kavro::cadastre::SegmentGraph;
using kavro::cadastre::TracedFace;

// A point of the test maps. The graph tells nodes apart by Id, so two points with equal
// coordinates and different ids are two nodes.
struct SegGraphPoint {
    int Id;
    double X, Y;
};

// Takes the segment id first, while AddSegment takes it last. The result is dropped, so a segment
// the graph refuses goes unnoticed here and shows up later in the face counts.
void addSeg(SegmentGraph& g, int id, const SegGraphPoint& a, const SegGraphPoint& b) {
    g.AddSegment(a.Id, a.X, a.Y, b.Id, b.X, b.Y, id);
}

std::vector<TracedFace> boundedOf(const std::vector<TracedFace>& faces) {
    std::vector<TracedFace> out;
    for (const TracedFace& f : faces)
        if (f.Bounded()) out.push_back(f);
    return out;
}

// Compares the nodes themselves and not their coordinates. The modulo joins the last edge to the
// first, and an empty walk counts as closed.
bool walkIsClosed(const TracedFace& f) {
    for (std::size_t i = 0; i < f.Edges.size(); ++i)
        if (f.Edges[i].End != f.Edges[(i + 1) % f.Edges.size()].Start) return false;
    return true;
}

// Two squares of 10 by 10 side by side: 1-2-3-4 on the left and 4-3-5-6 on the right, sharing the
// side 3-4. With Y upwards both lists run clockwise.
const SegGraphPoint P1{1, 0, 0}, P2{2, 0, 10}, P3{3, 10, 10}, P4{4, 10, 0}, P5{5, 20, 10}, P6{6, 20, 0};

TEST(SegmentGraph, TwoParcelsSharingASideGiveTwoBoundedFacesAndOneOuterWalkedTheOtherWay) {
    SegmentGraph g;
    addSeg(g, 1, P1, P2);
    addSeg(g, 2, P2, P3);
    addSeg(g, 3, P3, P4);
    addSeg(g, 4, P4, P1);
    addSeg(g, 5, P3, P5);
    addSeg(g, 6, P5, P6);
    addSeg(g, 7, P6, P4);
    EXPECT_EQ(g.TraceFaces(), 3);
    const std::vector<TracedFace> faces = g.Faces();
    ASSERT_EQ(faces.size(), 3u);
    const std::vector<TracedFace> bounded = boundedOf(faces);
    ASSERT_EQ(bounded.size(), 2u);
    for (const TracedFace& f : faces) {
        EXPECT_TRUE(walkIsClosed(f)) << f.Number;
        EXPECT_TRUE(f.Closed);
    }
    // For the left square the terms x1 * y2 - x2 * y1 are 0, -100, -100 and 0, which gives -200.
    for (const TracedFace& f : bounded) EXPECT_DOUBLE_EQ(f.AreaSum, -200);  // clockwise, 2 x area
    // The result can be dereferenced without a check because the asserts above leave exactly one
    // of the three faces unbounded.
    const TracedFace& outer = *std::find_if(faces.begin(), faces.end(), [](const TracedFace& f) { return !f.Bounded(); });
    EXPECT_DOUBLE_EQ(outer.AreaSum, 400);
    // Seven segments less the shared one: the outer face does not touch the side 3-4.
    EXPECT_EQ(outer.Edges.size(), 6u);
    // The shared side 3-4 runs once in each parcel, in opposite directions.
    std::vector<std::pair<int, int>> shared;
    for (const TracedFace& f : bounded)
        for (const HalfEdge& h : f.Edges)
            if (h.Segment == 3) shared.emplace_back(h.Start->PointId, h.End->PointId);
    ASSERT_EQ(shared.size(), 2u);
    EXPECT_EQ(shared[0].first, shared[1].second);
    EXPECT_EQ(shared[0].second, shared[1].first);
    // Positions run 1.. in each face.
    for (const TracedFace& f : faces)
        for (std::size_t i = 0; i < f.Edges.size(); ++i) EXPECT_EQ(f.Edges[i].Position, static_cast<int>(i + 1));
}

TEST(SegmentGraph, AHangingSegmentIsWalkedThereAndBackInsideItsFaceAndIsAFreeEnd) {
    SegmentGraph g;
    addSeg(g, 1, P1, P2);
    addSeg(g, 2, P2, P3);
    addSeg(g, 3, P3, P4);
    addSeg(g, 4, P4, P1);
    const SegGraphPoint inside{9, 4, 5};
    addSeg(g, 5, P1, inside);
    // Point 9 ends a single segment, while point 1 now has three. The half-edge returned starts at
    // the loose point, not at the one joined to the map.
    const std::vector<HalfEdge> free = g.FreeEnds();
    ASSERT_EQ(free.size(), 1u);
    EXPECT_EQ(free[0].Start->PointId, 9);
    EXPECT_EQ(free[0].Segment, 5);
    EXPECT_EQ(g.TraceFaces(), 2);
    const std::vector<TracedFace> bounded = boundedOf(g.Faces());
    ASSERT_EQ(bounded.size(), 1u);
    // Four sides plus the hanging segment out and back. Its two directions cancel in the area sum,
    // so the area below stays -200.
    EXPECT_EQ(bounded[0].Edges.size(), 6u);
    EXPECT_DOUBLE_EQ(bounded[0].AreaSum, -200);
    EXPECT_TRUE(walkIsClosed(bounded[0]));
    int hanging = 0;
    for (const HalfEdge& h : bounded[0].Edges) hanging += h.Segment == 5;
    EXPECT_EQ(hanging, 2);
}

TEST(SegmentGraph, RepeatedSegmentsInEitherDirectionAndDegenerateOnesAreNotTaken) {
    SegmentGraph g;
    EXPECT_TRUE(g.AddSegment(1, 0, 0, 2, 0, 10, 1));
    EXPECT_FALSE(g.AddSegment(1, 0, 0, 2, 0, 10, 2));
    EXPECT_FALSE(g.AddSegment(2, 0, 10, 1, 0, 0, 3));
    // One accepted segment is stored as two half-edges, 1-2 and 2-1. The reversed segment is
    // therefore already there and is refused like the plain repeat.
    EXPECT_EQ(g.HalfEdgeCount(), 2u);
    EXPECT_EQ(g.NodeCount(), 2u);

    struct Case {
        char Type, Kind;
        int P1, P2;
        double X1, Y1, X2, Y2;
        bool Accepted;
    };
    // Type decides and Kind does not: 'u' is refused as the type but accepted as the kind. A
    // segment is also refused when its two ids are equal, whatever the coordinates, or when its
    // coordinates are equal, whatever the ids. That comparison is exact, so a length of 1e-9 is
    // accepted.
    for (const Case& c : std::vector<Case>{{'d', 'd', 1, 2, 0, 0, 1, 1, true},
                                           {'D', 'd', 1, 2, 0, 0, 1, 1, true},
                                           {'W', 'u', 1, 2, 0, 0, 1, 1, true},
                                           {'w', 'd', 1, 2, 0, 0, 1, 1, true},
                                           {'u', 'd', 1, 2, 0, 0, 1, 1, false},
                                           {'d', 'd', 3, 3, 0, 0, 1, 1, false},
                                           {'d', 'd', 1, 2, 5, 5, 5, 5, false},
                                           {'d', 'd', 1, 2, 5, 5, 5, 5 + 1e-9, true}})
        EXPECT_EQ(kavro::cadastre::SegmentAccepted(c.Type, c.Kind, c.P1, c.P2, c.X1, c.Y1, c.X2, c.Y2), c.Accepted)
            << c.Type << c.Kind << c.P1 << c.P2;
}

TEST(SegmentGraph, TouchingSharedAndParallelSegmentsDoNotCrossAndTheFirstCrossingIsTheWalksFirst) {
    SegmentGraph g;
    g.AddSegment(1, 0, 0, 2, 10, 0, 1);
    // An end on the other's inside, a shared node, a parallel overlap.
    const auto touch = g.MakeHalfEdges(3, 5, 0, 4, 5, 5, 2);
    EXPECT_FALSE(g.CrossingHalfEdge(touch.first));
    const auto shared = g.MakeHalfEdges(1, 0, 0, 5, 5, -5, 3);
    EXPECT_FALSE(g.CrossingHalfEdge(shared.first));
    const auto parallel = g.MakeHalfEdges(6, 2, 0, 7, 12, 0, 4);
    EXPECT_FALSE(g.CrossingHalfEdge(parallel.first));
    // Runs from (5, -1) to (5, 1) and meets segment 1 in the inside of both, at (5, 0).
    const auto cross = g.MakeHalfEdges(8, 5, -1, 9, 5, 1, 5);
    const auto hit = g.CrossingHalfEdge(cross.first);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->Segment, 1);
    EXPECT_EQ(hit->Start->PointId, 1);  // (1,2) comes before (2,1) in the set

    // Random segments: the indexed check names the same half-edge as a walk
    // of the whole set in order.
    std::mt19937 rng(49);
    std::uniform_real_distribution<double> u(0, 1000), len(-60, 60);
    SegmentGraph big;
    std::vector<HalfEdge> all;
    int id = 10;
    int found = 0;
    for (int i = 0; i < 600; ++i) {
        const double x = u(rng), y = u(rng);
        // A long segment can reach 900 units along an axis of a map 1000 wide, while the others
        // stay within 60, so both extents of search are tried.
        const double l = i % 50 == 0 ? 15 : 1;  // a few long ones
        const auto pair = big.MakeHalfEdges(id, x, y, id + 1, x + l * len(rng), y + l * len(rng), i + 1);
        // Two fresh ids for each segment mean that no two segments share a node, so a shared node
        // never hides a crossing.
        id += 2;
        const auto indexed = big.CrossingHalfEdge(pair.first);
        // The copy is sorted by start id and then end id, the order of the graph's own set, so the
        // first hit of the plain walk is the one the indexed search has to name.
        std::vector<HalfEdge> sorted = all;
        std::sort(sorted.begin(), sorted.end(), [](const HalfEdge& a, const HalfEdge& b) {
            return std::make_pair(a.Start->PointId, a.End->PointId) < std::make_pair(b.Start->PointId, b.End->PointId);
        });
        const HalfEdge* walked = nullptr;
        for (const HalfEdge& h : sorted)
            if (kavro::cadastre::SegmentsCross(h, pair.first)) {
                walked = &h;
                break;
            }
        ASSERT_EQ(indexed.has_value(), walked != nullptr) << i;
        if (walked) {
            ++found;
            EXPECT_EQ(indexed->Start->PointId, walked->Start->PointId) << i;
            EXPECT_EQ(indexed->End->PointId, walked->End->PointId) << i;
        }
        // A crossing segment is left out of both the graph and the list. The two must hold the
        // same half-edges, or the comparison in the next rounds means nothing.
        if (!indexed && big.Insert(pair)) {
            all.push_back(pair.first);
            all.push_back(pair.second);
        }
    }
    EXPECT_GT(found, 50);
}

TEST(SegmentGraph, OwnersFollowTheClockwiseSenseOfTheirChainAndTheFirstObjectWinsASharedSide) {
    SegmentGraph g;
    addSeg(g, 1, P1, P2);
    addSeg(g, 2, P2, P3);
    addSeg(g, 3, P3, P4);
    addSeg(g, 4, P4, P1);
    addSeg(g, 5, P3, P5);
    addSeg(g, 6, P5, P6);
    addSeg(g, 7, P6, P4);
    auto seg = [](const SegGraphPoint& a, const SegGraphPoint& b) { return ChainSegment{a.Id, b.Id, a.X, a.Y, b.X, b.Y}; };
    // Left square given counter-clockwise with mixed directions.
    const std::vector<ChainSegment> left{seg(P1, P4), seg(P3, P4), seg(P3, P2), seg(P1, P2)};
    // OrientChain works in place, so it gets a copy. MarkOwner below receives the chain as it was
    // given and has to cope with the mixed directions itself.
    std::vector<ChainSegment> oriented = left;
    kavro::cadastre::OrientChain(oriented);
    for (std::size_t i = 1; i < oriented.size(); ++i) EXPECT_EQ(oriented[i].Id_p1, oriented[i - 1].Id_p2);
    EXPECT_TRUE(kavro::cadastre::ChainIsCounterClockwise(oriented));
    g.MarkOwner(501, left);
    // The right square claims the shared side 3-4 too; its owner stays 501.
    g.MarkOwner(502, {seg(P4, P3), seg(P3, P5), seg(P5, P6), seg(P6, P4)});
    g.MarkOwner(503, {seg(P1, P2), seg(P2, P3), seg(P3, P4), seg(P4, P1)});  // same square, later: loses all
    // A chain longer than any object holds is cut, not overrun.
    std::vector<ChainSegment> longChain(kavro::cadastre::MaxChainSegments + 800, seg(P1, P2));
    g.MarkOwner(504, longChain);
    g.TraceFaces();
    // A multiset makes the check independent of the order in which the faces are numbered, and
    // still shows two faces with the same owners.
    std::multiset<std::vector<int>> owners;
    for (const TracedFace& f : boundedOf(g.Faces())) {
        std::vector<int> o(f.Owners.begin(), f.Owners.end());
        std::sort(o.begin(), o.end());
        owners.insert(o);
    }
    // The right parcel's side 4-3 runs clockwise for the right face too,
    // so the right face holds 502 only; the left holds 501 only.
    EXPECT_EQ(owners, (std::multiset<std::vector<int>>{{501}, {502}}));
}

TEST(SegmentGraph, TracingEndsOnOverlappingSegmentsFromOnePointAndLeavesNothingUnassigned) {
    // Segments leaving one point in the same direction (they overlap and do
    // not count as crossing) in several random fans.
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> pick(0, 5);
    const double dirs[6][2] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}, {1, 1}, {-1, 1}};
    for (int run = 0; run < 200; ++run) {
        SegmentGraph g;
        int id = 2;
        for (int k = 0; k < 8; ++k) {
            const int d = pick(rng);
            const double r = 1 + pick(rng);
            g.AddSegment(1, 0, 0, id, dirs[d][0] * r, dirs[d][1] * r, k + 1);
            ++id;
        }
        g.AddSegment(2, 0, 0, id, 50, 50, 99);  // wherever node 2 lies
        const int faces = g.TraceFaces();
        EXPECT_GE(faces, 1);
        EXPECT_FALSE(g.FirstUnassignedHalfEdge());
        std::size_t edges = 0;
        for (const TracedFace& f : g.Faces()) edges += f.Edges.size();
        // As no half-edge is left unassigned, equal counts mean that each one lies in exactly one
        // face.
        EXPECT_EQ(edges, g.HalfEdgeCount());
    }
}

TEST(SegmentGraph, FacesOfRandomNetworksMatchShapelysPolygonizeAndFreeEndsAreItsDanglesOrCuts) {
    std::ifstream in(std::string(KAVRO_SOURCE_DIR) + "/cadastre/tests/data/segmentfaces.txt");
    ASSERT_TRUE(in);
    // One network of the data file: its segment lines as read, the areas of its faces, and the ids
    // of the segments that bound no face.
    struct Net {
        std::vector<std::string> Segments;
        std::vector<double> Areas;
        std::set<int> Loose;
    };
    std::vector<Net> nets;
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream s(line);
        std::string tag;
        s >> tag;
        // An "N" line opens a network and the S, F and E lines go to the last one opened, so "N"
        // must come first.
        if (tag == "N") nets.emplace_back();
        else if (tag == "S") nets.back().Segments.push_back(line);
        else if (tag == "F") {
            double a;
            s >> a;
            nets.back().Areas.push_back(a);
        } else if (tag == "E") {
            int id;
            s >> id;
            nets.back().Loose.insert(id);
        }
    }
    ASSERT_EQ(nets.size(), 12u);
    for (std::size_t n = 0; n < nets.size(); ++n) {
        SegmentGraph g;
        for (const std::string& l : nets[n].Segments) {
            std::istringstream s(l);
            std::string tag;
            int id, p1, p2;
            double x1, y1, x2, y2;
            s >> tag >> id >> p1 >> x1 >> y1 >> p2 >> x2 >> y2;
            const auto pair = g.MakeHalfEdges(p1, x1, y1, p2, x2, y2, id);
            // Checked before the insertion, so each segment is tested against those already in the
            // graph.
            EXPECT_FALSE(g.CrossingHalfEdge(pair.first)) << n << " " << id;
            EXPECT_TRUE(g.Insert(pair));
        }
        // This holds in one direction: a free end must be a loose segment, but a loose segment
        // joined at both ends has no free end.
        for (const HalfEdge& h : g.FreeEnds()) EXPECT_TRUE(nets[n].Loose.count(h.Segment)) << n << " " << h.Segment;
        g.TraceFaces();
        std::vector<double> areas;
        // Bounded faces are walked clockwise and AreaSum is twice the area, hence the sign and the
        // half.
        for (const TracedFace& f : boundedOf(g.Faces())) areas.push_back(-f.AreaSum / 2);
        std::sort(areas.begin(), areas.end());
        ASSERT_EQ(areas.size(), nets[n].Areas.size()) << n;
        // The computed areas are sorted but those from the file are not, so the F lines of a
        // network have to be in ascending order.
        for (std::size_t i = 0; i < areas.size(); ++i) EXPECT_NEAR(areas[i], nets[n].Areas[i], 1e-6) << n << " " << i;
    }
}

}  // namespace
