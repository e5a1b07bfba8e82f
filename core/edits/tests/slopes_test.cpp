// Slope hachures and retaining walls: the strokes of an outline's top edge
// and their objects.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "core/edits/objectedits.h"
#include "core/edits/slopes.h"
#include "edits_fixture.h"

namespace edits_test {
namespace {

using namespace kavro::edits;

// 10 m east-west by 4 m north-south; side 0 runs east along X = 0.
const std::vector<PlanePoint> kSlopeBox{{0, 0}, {0, 10}, {4, 10}, {4, 0}};
// The same walked the other way round; side 0 runs west along X = 0.
const std::vector<PlanePoint> kSlopeBoxTurned{{0, 10}, {0, 0}, {4, 0}, {4, 10}};

double strokeLength(const HachureStroke& s) { return std::hypot(s.X2 - s.X1, s.Y2 - s.Y1); }

// Whether two strokes cross strictly inside both.
bool strokesCross(const HachureStroke& a, const HachureStroke& b) {
    const double dax = a.X2 - a.X1, day = a.Y2 - a.Y1, dbx = b.X2 - b.X1, dby = b.Y2 - b.Y1;
    const double c = dax * dby - day * dbx;
    if (std::fabs(c) < 1e-12) return false;
    const double wx = b.X1 - a.X1, wy = b.Y1 - a.Y1;
    const double s = (wx * dby - wy * dbx) / c, t = (wx * day - wy * dax) / c;
    return s > 1e-9 && s < 1 - 1e-9 && t > 1e-9 && t < 1 - 1e-9;
}

TEST(HachureRing, ClosesTheChainOnceAndDropsRepeatedVertices) {
    const std::vector<PlanePoint> ring = HachureRing({{0, 0}, {0, 0}, {0, 10}, {4, 10}, {4, 10}, {4, 0}});
    ASSERT_EQ(ring.size(), 5u);
    EXPECT_EQ(HachureSides(ring), 4);
    EXPECT_EQ(ring.back().X, 0);
    EXPECT_EQ(ring.back().Y, 0);
    // A chain that already ends on its first vertex is not doubled.
    EXPECT_EQ(HachureRing({{0, 0}, {0, 10}, {4, 10}, {0, 0}}).size(), 4u);
    EXPECT_LT(HachureSides(HachureRing({{1, 1}, {1, 1}, {2, 2}})), 3);
    EXPECT_TRUE(HachureRing({}).empty());
}

TEST(HachureRing, FarthestPairOrientationAndDefaultSpacing) {
    const std::vector<PlanePoint> ring = HachureRing(kSlopeBox);
    const HachureEnds ends = FarthestVertices(ring);
    EXPECT_EQ(ends.Start, 0);  // the first of the two equal diagonals
    EXPECT_EQ(ends.End, 2);
    EXPECT_DOUBLE_EQ(HachureDoubleArea(ring), 80);
    EXPECT_DOUBLE_EQ(HachureDoubleArea(HachureRing(kSlopeBoxTurned)), -80);
    // 80 * 2000 / (28 * 500) = 11.4: 5.5 mm.
    EXPECT_DOUBLE_EQ(DefaultHachureSpacing(ring, 500), 5.5);
    EXPECT_DOUBLE_EQ(DefaultHachureSpacing(ring, 100000), 0.5);
    const std::vector<PlanePoint> wide = HachureRing({{0, 0}, {0, 1000}, {1000, 1000}, {1000, 0}});
    EXPECT_DOUBLE_EQ(DefaultHachureSpacing(wide, 500), 20);
}

TEST(SlopeHachures, LongAndShortStrokesStandOnTheTopEdgeAndReachTheFoot) {
    for (const auto& box : {kSlopeBox, kSlopeBoxTurned}) {
        const std::vector<PlanePoint> ring = HachureRing(box);
        // 2 mm at 1:500 is 1 m: strokes at 0.5, 1.5 ... 9.5 m along side 0.
        const std::vector<HachureStroke> s = SlopeHachures(ring, 0, 1, 2, SlopePattern::Slope, 500).Strokes;
        ASSERT_EQ(s.size(), 10u);
        for (std::size_t k = 0; k < s.size(); ++k) {
            const double along = box[0].Y == 0 ? 0.5 + double(k) : 9.5 - double(k);
            EXPECT_NEAR(s[k].X1, 0, 1e-9) << k;
            EXPECT_NEAR(s[k].Y1, along, 1e-9) << k;
            EXPECT_NEAR(s[k].Y2, along, 1e-9) << k;
            EXPECT_NEAR(s[k].X2, k % 2 == 0 ? 4 : 2, 1e-9) << "inward, long then short: " << k;
        }
    }
}

TEST(SlopeHachures, TopEdgeLimitsSpacingAndCounts) {
    const std::vector<PlanePoint> ring = HachureRing(kSlopeBox);
    struct Case {
        const char* what;
        int start, end;
        double spacingMm;
        std::size_t strokes;
    } cases[] = {
        {"the top edge is side 0 of 10 m", 0, 1, 2, 10},
        {"two sides: 14 m", 0, 2, 2, 14},
        {"start equal to end: the whole outline of 28 m", 2, 2, 2, 28},
        {"spacing of 20.2 m, above twice the top edge", 0, 1, 40.4, 0},
        {"spacing of 19.8 m: one stroke", 0, 1, 39.6, 1},
        {"spacing 0: the count limit ends the walk", 0, 1, 0, 1024},
        {"a negative spacing gives none", 0, 1, -2, 0},
        {"nor does one that is no number", 0, 1, std::numeric_limits<double>::quiet_NaN(), 0},
    };
    for (const Case& c : cases) {
        const std::vector<HachureStroke> s =
            SlopeHachures(ring, c.start, c.end, c.spacingMm, SlopePattern::Slope, 500).Strokes;
        EXPECT_EQ(s.size(), c.strokes) << c.what;
    }
    // Round the whole outline from vertex 2: strokes on every side, the last
    // one just before vertex 2 again, all pointing inside.
    const std::vector<HachureStroke> round = SlopeHachures(ring, 2, 2, 2, SlopePattern::Slope, 500).Strokes;
    ASSERT_EQ(round.size(), 28u);
    EXPECT_NEAR(round.front().X1, 4, 1e-9);
    EXPECT_NEAR(round.front().Y1, 9.5, 1e-9);
    EXPECT_NEAR(round.back().X1, 3.5, 1e-9);
    EXPECT_NEAR(round.back().Y1, 10, 1e-9);
    for (const HachureStroke& h : round) {
        EXPECT_TRUE(h.X2 > -1e-9 && h.X2 < 4 + 1e-9 && h.Y2 > -1e-9 && h.Y2 < 10 + 1e-9) << h.X2 << " " << h.Y2;
        EXPECT_GT(strokeLength(h), 0.1);
    }
    // Spacing 0: every stroke at the start vertex.
    const std::vector<HachureStroke> zero = SlopeHachures(ring, 1, 3, 0, SlopePattern::Slope, 500).Strokes;
    ASSERT_EQ(zero.size(), 1024u);
    EXPECT_NEAR(zero.back().X1, 0, 1e-9);
    EXPECT_NEAR(zero.back().Y1, 10, 1e-9);
}

TEST(SlopeHachures, StrokesConvergingAtABendMeetAndOutlinesOfAnyLengthAreTaken) {
    // 700 vertices round a circle of radius 50: every stroke points at the
    // centre and the strokes are cut where they meet round it.
    std::vector<PlanePoint> circle;
    for (int k = 0; k < 700; ++k)
        circle.push_back({50 * std::cos(2 * M_PI * k / 700), 50 * std::sin(2 * M_PI * k / 700)});
    const std::vector<PlanePoint> ring = HachureRing(circle);
    ASSERT_EQ(HachureSides(ring), 700);
    const std::vector<HachureStroke> s = SlopeHachures(ring, 0, 0, 2, SlopePattern::Slope, 500).Strokes;
    EXPECT_EQ(s.size(), 314u);  // 2 pi 50 m, less a little for the chords
    for (std::size_t k = 0; k < s.size(); ++k) {
        EXPECT_NEAR(std::hypot(s[k].X1, s[k].Y1), 50, 0.01) << k;
        // Uncut they would reach 100 m across; the long ones end round the
        // centre, the short ones halfway there.
        if (k % 2 == 0)
            EXPECT_LT(std::hypot(s[k].X2, s[k].Y2), 15) << k;
        else
            EXPECT_TRUE(strokeLength(s[k]) > 15 && strokeLength(s[k]) < 30) << k << " " << strokeLength(s[k]);
    }
}

TEST(SlopeHachures, PatternsMakeGroupsOfPiecesWithinTheOutline) {
    const std::vector<PlanePoint> ring = HachureRing(kSlopeBox);
    // Strokes of 4 m at 0.5 ... 9.5 m along side 0.
    const SlopeHachuresResult cutting = SlopeHachures(ring, 0, 1, 2, SlopePattern::Cutting, 500);
    ASSERT_EQ(cutting.Strokes.size(), 20u);
    for (std::size_t k = 0; k < cutting.Strokes.size(); ++k) {
        const HachureStroke& h = cutting.Strokes[k];
        EXPECT_NEAR(h.X2, 4, 1e-9) << "both meet at the far end: " << k;
        EXPECT_NEAR(h.Y2, 0.5 + double(k / 2), 1e-9) << k;
        EXPECT_TRUE(InsideHachureRing(ring, {h.X1, h.Y1})) << k;
    }
    // The first piece began 4/3 m before the box and was moved onto its side.
    EXPECT_EQ(cutting.MovedStarts, 2);
    EXPECT_NEAR(cutting.Strokes[0].X1, 2.5, 1e-6);
    EXPECT_NEAR(cutting.Strokes[0].Y1, 0, 1e-6);

    const SlopeHachuresResult spoil = SlopeHachures(ring, 0, 1, 2, SlopePattern::Spoil, 500);
    ASSERT_EQ(spoil.Strokes.size(), 30u);
    // Group 4 stands at 4.5 m: its stem from the middle to the foot, and two
    // legs that form an equilateral triangle with their feet on the edge.
    const HachureStroke* g = &spoil.Strokes[12];
    EXPECT_NEAR(g[0].X1, 2, 1e-9);
    EXPECT_NEAR(g[0].X2, 4, 1e-9);
    EXPECT_NEAR(g[0].Y1, 4.5, 1e-9);
    const double base = std::hypot(g[1].X1 - g[2].X1, g[1].Y1 - g[2].Y1);
    EXPECT_NEAR(strokeLength(g[1]), base, 1e-9);
    EXPECT_NEAR(strokeLength(g[2]), base, 1e-9);
    EXPECT_NEAR(g[1].X1, 0, 1e-9);

    const SlopeHachuresResult embankment = SlopeHachures(ring, 0, 1, 2, SlopePattern::Embankment, 500);
    ASSERT_EQ(embankment.Strokes.size(), 30u);
    g = &embankment.Strokes[12];
    EXPECT_NEAR(strokeLength(g[0]), 4.0 / 3, 1e-9) << "the short middle stroke";
    for (int k : {1, 2}) {
        EXPECT_NEAR(strokeLength(g[k]), 4, 1e-9) << "full strokes beside it";
        EXPECT_NEAR(std::fabs(g[k].Y1 - 4.5), 4.0 / 3, 1e-9);
    }
    // More places than a pattern takes are cut: 341 groups of three.
    const std::vector<PlanePoint> longBox = HachureRing({{0, 0}, {0, 1000}, {4, 1000}, {4, 0}});
    EXPECT_EQ(SlopeHachures(longBox, 0, 1, 1, SlopePattern::Spoil, 500).Strokes.size(), 1023u);
    EXPECT_EQ(SlopeHachures(longBox, 0, 1, 1, SlopePattern::Cutting, 500).Strokes.size(), 1024u);
}

TEST(RetainingWallStrokes, OneStrokeThenPairsOneMillimetreApartSlantingInwards) {
    for (const auto& box : {kSlopeBox, kSlopeBoxTurned}) {
        const std::vector<PlanePoint> ring = HachureRing(box);
        const bool east = box[0].Y == 0;
        // 4 mm at 1:500 is 2 m between the pairs, 0.5 m within them.
        const std::vector<HachureStroke> s = RetainingWallStrokes(ring, 0, 1, 4, 500);
        const double at[] = {1, 3, 3.5, 5.5, 6, 8, 8.5};
        ASSERT_EQ(s.size(), 7u);
        for (std::size_t k = 0; k < s.size(); ++k) {
            const double along = east ? at[k] : 10 - at[k];
            EXPECT_NEAR(s[k].Y1, along, 1e-9) << k;
            EXPECT_NEAR(s[k].X1, 0, 1e-9) << k;
            // Half a right angle off the inward normal, up to the far side or
            // to the end of the box.
            EXPECT_GT(s[k].X2, 0) << k;
            EXPECT_NEAR(std::fabs(s[k].Y2 - s[k].Y1), s[k].X2, 1e-9) << k;
            EXPECT_TRUE(std::fabs(s[k].X2 - 4) < 1e-9 || std::fabs(s[k].Y2 - (s[k].Y2 > 5 ? 10 : 0)) < 1e-9) << k;
        }
        // A spacing of 1 mm spaces them evenly.
        const std::vector<HachureStroke> even = RetainingWallStrokes(ring, 0, 1, 1, 500);
        ASSERT_EQ(even.size(), 20u);
        for (std::size_t k = 1; k < even.size(); ++k) EXPECT_NEAR(std::fabs(even[k].Y1 - even[k - 1].Y1), 0.5, 1e-9);
    }
    EXPECT_TRUE(RetainingWallStrokes(HachureRing(kSlopeBox), 0, 1, -1, 500).empty());
}

TEST(RetainingWallStrokes, StrokesCrossingANeighbourAtABendAreDropped) {
    for (const auto& box : {kSlopeBox, kSlopeBoxTurned}) {
        const std::vector<PlanePoint> ring = HachureRing(box);
        const bool turned = HachureDoubleArea(ring) < 0;
        // The face line over two sides, round the corner at vertex 1: 10 m
        // with 20 places, then 4 m with 8.
        const std::vector<HachureStroke> s = RetainingWallStrokes(ring, 0, 2, 1, 500);
        EXPECT_LT(s.size(), 28u) << turned;
        std::size_t first = 0, second = 0;
        for (const HachureStroke& h : s) (std::fabs(h.X1) < 1e-9 && std::fabs(h.Y1 - box[1].Y) > 1e-9 ? first : second)++;
        // Leaning with the walk a stroke goes when it crosses a later one, so
        // the second side keeps all; leaning against it, when it crosses an
        // earlier one, so the first side keeps all.
        if (turned)
            EXPECT_EQ(first, 20u);
        else
            EXPECT_EQ(second, 8u);
        for (std::size_t i = 0; i < s.size(); ++i)
            for (std::size_t j = i + 1; j < s.size(); ++j) EXPECT_FALSE(strokesCross(s[i], s[j])) << i << " " << j;
    }
}

TEST(InsideHachureRing, BoundaryIsInsideAndVerticesOnTheRayCountOnce) {
    // A notched outline: a tooth reaching in from the north.
    const std::vector<PlanePoint> ring = HachureRing({{0, 0}, {0, 10}, {10, 10}, {10, 6}, {4, 5}, {10, 4}, {10, 0}});
    struct Case {
        PlanePoint q;
        bool inside;
    } cases[] = {
        {{2, 2}, true},   {{8, 5}, false},  {{8, 2}, true},   {{8, 8}, true},   {{11, 5}, false},
        {{-1, 5}, false}, {{0, 5}, true},   {{5, 10}, true},  {{4, 5}, true},   {{4, 2}, true},
        {{10, 2}, true},  {{4, -1}, false}, {{4, 11}, false}, {{2, 12}, false},
        // On the lines of sides along the ray, beyond their ends.
        {{0, -1}, false}, {{10, 5}, false}, {{10, 12}, false}, {{0, 11}, false},
    };
    for (const Case& c : cases) EXPECT_EQ(InsideHachureRing(ring, c.q), c.inside) << c.q.X << " " << c.q.Y;
}

class Slopes : public EditsFixture {};

TEST_F(Slopes, StrokesAreOneObjectOfPairsOrSeparateLinesAndNoneStoreNothing) {
    addLayer(6, "skarpy", "", true, false);
    addDataSet(6, {});
    const std::int32_t outline = store('z', {free(0, 0), free(0, 10), free(4, 10), free(4, 0)});
    const std::vector<PlanePoint> ring = HachureRing(FillOutline(t(), outline));
    const std::vector<HachureStroke> strokes = SlopeHachures(ring, 0, 1, 2, SlopePattern::Slope, 500).Strokes;
    ASSERT_EQ(strokes.size(), 10u);
    const std::int64_t objects = count(mapFile("o")), vertices = count(mapFile("l"));
    EXPECT_EQ(StoreHachures(t(), 6, {}, false), 0);
    EXPECT_EQ(count(mapFile("o")), objects);
    EXPECT_EQ(count(mapFile("l")), vertices);

    const std::int32_t id = StoreHachures(t(), 6, strokes, false);
    ASSERT_GT(id, 0);
    EXPECT_EQ(fieldOf(mapFile("o"), id, "Typ").asString(), "w");
    EXPECT_EQ(fieldOf(mapFile("o"), id, "Warstwa").asInteger(), 6);
    EXPECT_EQ(fieldOf(mapFile("o"), id, "Typ_l").asInteger(), 1);
    EXPECT_TRUE(hasRow(dataSetFile(6), id));
    EXPECT_EQ(count(mapFile("l")), vertices + 20);
    const MapExtent e = extentOf(id);
    EXPECT_NEAR(e.MinY, 0.5, 1e-9);
    EXPECT_NEAR(e.MaxY, 9.5, 1e-9);
    EXPECT_NEAR(e.MaxX, 4, 1e-9);

    EXPECT_EQ(StoreHachures(t(), 6, strokes, true), -1);
    EXPECT_EQ(count(mapFile("o")), objects + 1 + 10);
}

}  // namespace
}  // namespace edits_test
