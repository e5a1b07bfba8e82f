// The measuring window's computations: intersections, angle, fitted line,
// area, offset line and division, against worked cases and GEOS references.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>

#include "compute/tachymetry/mapmeasure.h"

namespace {

using namespace kavro::tachy;
using kavro::geometry::GeometryOptions;

GeometryOptions plainOptions() {
    GeometryOptions o;
    o.Projection = 0;
    o.HeightAboveSeaLevel = 0;
    o.AnglesInGrads = true;
    o.ProjectionReductions = false;
    return o;
}

PointRecord pt(const std::string& n, double x, double y, double h = 1e20) {
    PointRecord p;
    p.number = n;
    p.X = x;
    p.Y = y;
    p.H = h;
    return p;
}

TEST(MapMeasureIntersectionTest, LinearAndAngularCasesAndTheirFailures) {
    const GeometryOptions o = plainOptions();
    const MeasureCrossing r = MeasureLinearIntersection(o, pt("1", 100, 200), pt("2", 100, 260), 50, 30);
    ASSERT_TRUE(r.Computed);
    EXPECT_NEAR(r.X, 124.9444, 5e-5);
    EXPECT_NEAR(r.Y, 243.3333, 5e-5);
    // Sides adding up to the base, or shorter: no triangle.
    for (const auto& [s1, s2] : std::vector<std::pair<double, double>>{{40, 20}, {10, 20}, {100, 30}}) {
        const MeasureCrossing bad = MeasureLinearIntersection(o, pt("1", 100, 200), pt("2", 100, 260), s1, s2);
        EXPECT_FALSE(bad.Computed) << s1 << " " << s2;
        EXPECT_EQ(bad.ErrorCode, 300);
        EXPECT_EQ(bad.Message, kBadSides);
    }
    // Angular: a point seen at 50 g from both ends of a 100 m base lies on
    // its perpendicular bisector, 50 m off (to the left of left -> right).
    const MeasureCrossing a = MeasureAngularIntersection(pt("1", 0, 0), pt("2", 0, 100), 50, 50);
    ASSERT_TRUE(a.Computed);
    EXPECT_NEAR(std::fabs(a.X), 50, 1e-9);
    EXPECT_NEAR(a.Y, 50, 1e-9);
    // Angles that give no crossing: nothing, and a message.
    for (const auto& [al, be] : std::vector<std::pair<double, double>>{{0, 50}, {50, 200}, {150, 50}, {250, 350}}) {
        const MeasureCrossing bad = MeasureAngularIntersection(pt("1", 0, 0), pt("2", 0, 100), al, be);
        EXPECT_FALSE(bad.Computed) << al << " " << be;
        EXPECT_FALSE(bad.Message.empty());
        EXPECT_FALSE(std::isfinite(bad.X) && bad.X < 1e13);
    }
}

TEST(MapMeasureIntersectionTest, ShiftedLinesAndParallels) {
    // Line 1 along X, line 2 along Y through (50, 0): plain crossing at (50, 0);
    // line 1 shifted 5 to its right (east) gives (50, 5).
    const auto plain = MeasureLineIntersection(pt("a", 0, 0), pt("b", 100, 0), 1e20, pt("c", 50, -50),
                                               pt("d", 50, 50), 1e20);
    ASSERT_TRUE(plain);
    EXPECT_NEAR(plain->X, 50, 1e-9);
    EXPECT_NEAR(plain->Y, 0, 1e-9);
    const auto moved = MeasureLineIntersection(pt("a", 0, 0), pt("b", 100, 0), 5, pt("c", 50, -50), pt("d", 50, 50),
                                               1e20);
    ASSERT_TRUE(moved);
    EXPECT_NEAR(moved->X, 50, 1e-9);
    EXPECT_NEAR(moved->Y, 5, 1e-9);
    EXPECT_FALSE(MeasureLineIntersection(pt("a", 0, 0), pt("b", 100, 0), 0, pt("c", 0, 10), pt("d", 100, 10), 0));
}

TEST(MapMeasureAngleTest, AngleSidesAndTextDirection) {
    const GeometryOptions o = plainOptions();
    // Vertex at the origin, left arm north, right arm east: 100 g.
    const MeasureAngleResult r = MeasureAngle(o, pt("L", 10, 0), pt("P", 0, 20), pt("C", 0, 0));
    ASSERT_TRUE(r.Computed);
    EXPECT_NEAR(r.Angle, 100, 1e-9);
    EXPECT_NEAR(r.SideLeft, 10, 1e-12);
    EXPECT_NEAR(r.SideRight, 20, 1e-12);
    // Bisector north-east (azimuth 50 g = 45°): text at 90° - 45° = 45°.
    EXPECT_EQ(r.TextAngle, 450);
    // A bisector pointing south-west (225°): g = 900 - 2250 = -1350, turned by 180°.
    EXPECT_EQ(AngleTextDirection(200, 100), 450);
    const MeasureAngleResult sw = MeasureAngle(o, pt("L", -10, 0), pt("P", 0, -10), pt("C", 0, 0));
    ASSERT_TRUE(sw.Computed);
    EXPECT_EQ(sw.TextAngle, -1350 + 1800);
    // Not turned where it reads upright.
    EXPECT_EQ(AngleTextDirection(0, 100), 450);
    EXPECT_EQ(AngleTextDirection(100, 0), 0);
    // West reads upside down: turned to east.
    EXPECT_EQ(AngleTextDirection(300, 0), 0);
}

TEST(MapMeasurePolarTest, HeightDifferenceAboveTheDistanceStoresNothing) {
    const GeometryOptions o = plainOptions();
    MeasurePolarInput in;
    in.Station = pt("S", 0, 0);
    in.Reference1 = pt("R", 100, 0);
    in.Reading1 = 0;
    in.Direction = 100;
    in.Distance = 10;
    in.HeightDifference = true;
    in.Third = 12;
    MeasurePolarResult r = MeasurePolar(o, in);
    EXPECT_FALSE(r.Computed);
    EXPECT_EQ(r.Message, kHeightAboveDistance);
    EXPECT_GT(r.Point.X, 1e15);
    in.Third = 6;
    r = MeasurePolar(o, in);
    ASSERT_TRUE(r.Computed);
    EXPECT_NEAR(r.Point.X, 0, 1e-9);
    EXPECT_NEAR(r.Point.Y, 8, 1e-9);
    EXPECT_GT(r.Misclosure, 1e15);
    in.Third = 10;
    r = MeasurePolar(o, in);
    ASSERT_TRUE(r.Computed);
    EXPECT_NEAR(r.Point.Y, 0, 1e-9);
}

TEST(MapMeasureFitTest, ExactFitTwoPointFitAndTheWeightedShift) {
    const GeometryOptions o = plainOptions();
    // The line from (1000, 2000) at azimuth 100 g (east); points on offsets.
    auto row = [](double b, double d) {
        MeasureFitRow r;
        r.Running = b;
        r.Offset = d;
        r.X = 1000 - d;  // right of an eastward line is south
        r.Y = 2000 + b;
        return r;
    };
    MeasureFitResult exact = MeasureFittedLine(o, {row(10, 3), row(40, -2), row(70, 5)}, 100);
    ASSERT_TRUE(exact.Computed);
    ASSERT_TRUE(exact.HasErrors);
    EXPECT_NEAR(exact.mx, 0, 1e-9);
    EXPECT_NEAR(exact.my, 0, 1e-9);
    EXPECT_NEAR(exact.mt, 0, 1e-9);
    EXPECT_NEAR(exact.StartX, 1000, 1e-8);
    EXPECT_NEAR(exact.StartY, 2000, 1e-8);
    EXPECT_NEAR(exact.EndX, 1000, 1e-8);
    EXPECT_NEAR(exact.EndY, 2100, 1e-8);
    EXPECT_NE(FitMessage(exact).find("mt = 0.00000"), std::string::npos);

    // Two points: through both exactly, and no mx, my, mt in the message.
    MeasureFitResult two = MeasureFittedLine(o, {row(10, 3), row(70, 5), MeasureFitRow{}}, 1e20);
    ASSERT_TRUE(two.Computed);
    EXPECT_FALSE(two.HasErrors);
    EXPECT_EQ(FitMessage(two).find("mx"), std::string::npos);
    EXPECT_NEAR(two.EndY, 2070, 1e-8);  // end = the largest running measure

    // A point given at the line's start pulls the start onto it.
    MeasureFitRow atStart = row(0, 0);
    atStart.X += 0.05;
    const MeasureFitResult pulled = MeasureFittedLine(o, {atStart, row(50, 2), row(90, -1)}, 1e20);
    ASSERT_TRUE(pulled.Computed);
    EXPECT_GT(pulled.mt, 0.001);
    EXPECT_NEAR(pulled.StartX, atStart.X, 1e-4);
    EXPECT_NEAR(pulled.StartY, atStart.Y, 1e-4);

    // Coincident points: no line.
    EXPECT_FALSE(MeasureFittedLine(o, {row(10, 3), row(10, 3)}, 1e20).Computed);
    EXPECT_FALSE(MeasureFittedLine(o, {row(10, 3)}, 1e20).Computed);
}

// GEOS references (mapmeasure_reference.py).
struct ReferenceLine {
    std::string kind;
    std::vector<double> values;
};

std::vector<ReferenceLine> references() {
    std::ifstream in(std::string(KAVRO_TACHY_TEST_DATA) + "/mapmeasure_reference.txt");
    std::vector<ReferenceLine> out;
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream s(line);
        ReferenceLine r;
        s >> r.kind;
        double v;
        while (s >> v) r.values.push_back(v);
        out.push_back(r);
    }
    return out;
}

std::vector<PointRecord> takePoints(const std::vector<double>& v, std::size_t& at, int n) {
    std::vector<PointRecord> pts;
    for (int i = 0; i < n; ++i, at += 2) pts.push_back(pt(std::to_string(i + 1), v[at], v[at + 1]));
    return pts;
}

TEST(MapMeasureAreaTest, ClosingTheRingUnitsAndGeosAreas) {
    // A, B, C gains a fourth row A; the same area as A, B, C, A typed.
    const std::vector<PointRecord> abc = {pt("A", 0, 0), pt("B", 0, 30), pt("C", 40, 0)};
    const MeasureAreaResult r = MeasureArea(abc);
    ASSERT_TRUE(r.Computed);
    EXPECT_TRUE(r.Appended);
    EXPECT_EQ(r.Rows, 4);
    EXPECT_DOUBLE_EQ(r.SquareMetres, 600);
    const MeasureAreaResult typed = MeasureArea({pt("A", 0, 0), pt("B", 0, 30), pt("C", 40, 0), pt("A", 0, 0)});
    EXPECT_FALSE(typed.Appended);
    EXPECT_DOUBLE_EQ(typed.SquareMetres, 600);
    // Reversed order: the same positive area.
    EXPECT_DOUBLE_EQ(MeasureArea({pt("C", 40, 0), pt("B", 0, 30), pt("A", 0, 0)}).SquareMetres, 600);
    EXPECT_FALSE(MeasureArea({pt("A", 0, 0), pt("B", 0, 30)}).Computed);
    EXPECT_DOUBLE_EQ(AreaInUnit(25000, "ha"), 2.5);
    EXPECT_DOUBLE_EQ(AreaInUnit(25000, " a"), 250);
    EXPECT_DOUBLE_EQ(AreaInUnit(25000, "a"), 25000);
    int checked = 0;
    for (const ReferenceLine& ref : references()) {
        if (ref.kind != "area") continue;
        std::size_t at = 1;
        const auto pts = takePoints(ref.values, at, static_cast<int>(ref.values[0]));
        const MeasureAreaResult a = MeasureArea(pts);
        ASSERT_TRUE(a.Computed);
        EXPECT_NEAR(a.SquareMetres, ref.values[at], 1e-4);
        ++checked;
    }
    EXPECT_GT(checked, 0);
}

double gap(const PointRecord& a, double x, double y) { return std::hypot(a.X - x, a.Y - y); }

TEST(MapMeasureOffsetLineTest, GeosMitreOffsetsTurnBacksAndRings) {
    int checked = 0;
    for (const ReferenceLine& ref : references()) {
        if (ref.kind != "offset") continue;
        const double d = ref.values[0];
        std::size_t at = 2;
        const int n = static_cast<int>(ref.values[1]);
        const auto pts = takePoints(ref.values, at, n);
        const int m = static_cast<int>(ref.values[at++]);
        const auto line = MeasureOffsetLine(pts, d);
        ASSERT_TRUE(line);
        EXPECT_EQ(line->Kind, 'o');
        ASSERT_EQ(static_cast<int>(line->Vertices.size()), m);
        for (int i = 0; i < m; ++i, at += 2)
            EXPECT_LT(gap(line->Vertices[static_cast<std::size_t>(i)], ref.values[at], ref.values[at + 1]), 1e-4)
                << "vertex " << i << " of line " << checked;
        ++checked;
    }
    EXPECT_GT(checked, 0);
    // Three collinear points: the middle vertex is an offset point.
    auto straight = MeasureOffsetLine({pt("1", 0, 0), pt("2", 10, 0), pt("3", 20, 0)}, 2);
    ASSERT_TRUE(straight);
    EXPECT_LT(gap(straight->Vertices[1], 10, 2), 1e-9);
    // Turning back on itself: the vertex is offset square to the outgoing leg,
    // never left without coordinates.
    auto back = MeasureOffsetLine({pt("1", 0, 0), pt("2", 10, 0), pt("3", 5, 0)}, 2);
    ASSERT_TRUE(back);
    ASSERT_EQ(back->Vertices.size(), 3u);
    EXPECT_LT(gap(back->Vertices[1], 10, -2), 1e-9);
    for (const PointRecord& v : back->Vertices) EXPECT_TRUE(std::isfinite(v.X) && v.X < 1e13);
    // A closed square: a ring of four corners, all offset alike (to the
    // inside of a clockwise square: X north, Y east).
    auto ring = MeasureOffsetLine({pt("1", 0, 0), pt("2", 10, 0), pt("3", 10, 10), pt("4", 0, 10), pt("1", 0, 0)}, 1);
    ASSERT_TRUE(ring);
    EXPECT_EQ(ring->Kind, 'z');
    ASSERT_EQ(ring->Vertices.size(), 4u);
    EXPECT_LT(gap(ring->Vertices[0], 1, 1), 1e-9);
    EXPECT_LT(gap(ring->Vertices[2], 9, 9), 1e-9);
    // Negative: to the left.
    auto left = MeasureOffsetLine({pt("1", 0, 0), pt("2", 10, 0)}, -3);
    ASSERT_TRUE(left);
    EXPECT_LT(gap(left->Vertices[0], 0, -3), 1e-9);
    EXPECT_LT(gap(left->Vertices[1], 10, -3), 1e-9);
    EXPECT_FALSE(MeasureOffsetLine({pt("1", 0, 0)}, 1));
}

TEST(MapMeasureDivisionTest, ChainagesHeightsAndGeosPoints) {
    const std::vector<PointRecord> line = {pt("1", 0, 0, 10), pt("2", 100, 0, 20)};
    EXPECT_DOUBLE_EQ(PolylineLength(line), 100);
    EXPECT_EQ(DivisionByParts(100, 4, false), (std::vector<double>{25, 50, 75}));
    EXPECT_EQ(DivisionByParts(100, 4, true), (std::vector<double>{25}));
    EXPECT_TRUE(DivisionByParts(100, 1, false).empty());
    EXPECT_EQ(DivisionByLength(100, 30, 10, false), (std::vector<double>{20, 50, 80}));
    EXPECT_EQ(DivisionByLength(100, 30, 10, true), (std::vector<double>{20}));
    // A part length of 0 or less divides nothing (and ends).
    EXPECT_TRUE(DivisionByLength(100, 0, 0, false).empty());
    EXPECT_TRUE(DivisionByLength(100, -5, 0, false).empty());
    const auto mid = PointAtChainage(line, 25);
    ASSERT_TRUE(mid);
    EXPECT_DOUBLE_EQ(mid->X, 25);
    EXPECT_DOUBLE_EQ(mid->H, 12.5);
    // A leg without heights gives no height.
    const auto bare = PointAtChainage({pt("1", 0, 0, 10), pt("2", 50, 0, 20), pt("3", 100, 0)}, 75);
    ASSERT_TRUE(bare);
    EXPECT_EQ(bare->Leg, 1);
    EXPECT_GT(bare->H, 1e15);
    EXPECT_FALSE(PointAtChainage(line, 100.5));
    int checked = 0;
    for (const ReferenceLine& ref : references()) {
        if (ref.kind != "divide") continue;
        std::size_t at = 1;
        const auto pts = takePoints(ref.values, at, static_cast<int>(ref.values[0]));
        const int k = static_cast<int>(ref.values[at++]);
        std::vector<double> cs(ref.values.begin() + static_cast<long>(at), ref.values.begin() + static_cast<long>(at) + k);
        at += static_cast<std::size_t>(k);
        for (int i = 0; i < k; ++i, at += 2) {
            const auto p = PointAtChainage(pts, cs[static_cast<std::size_t>(i)]);
            ASSERT_TRUE(p);
            EXPECT_LT(std::hypot(p->X - ref.values[at], p->Y - ref.values[at + 1]), 1e-4);
        }
        ++checked;
    }
    EXPECT_GT(checked, 0);
}

TEST(MapMeasureDistanceTest, AzimuthAndTerrainDistance) {
    GeometryOptions o = plainOptions();
    const MeasureDistanceResult r = MeasureDistance(o, pt("1", 0, 0), pt("2", 30, 40));
    EXPECT_DOUBLE_EQ(r.Distance, 50);
    EXPECT_NEAR(r.Azimuth, std::atan2(40.0, 30.0) * 200 / M_PI, 1e-9);
    o.HeightAboveSeaLevel = 300;
    o.ProjectionReductions = true;
    const MeasureDistanceResult t = MeasureDistance(o, pt("1", 0, 0), pt("2", 30, 40));
    EXPECT_NEAR(t.Distance, 50 * 6367650 / (6367650 - 300.0), 1e-9);
    EXPECT_DOUBLE_EQ(MeasureDistance(o, pt("1", 0, 0), pt("2", 1e20, 1e20)).Distance, 0);
}

}  // namespace
