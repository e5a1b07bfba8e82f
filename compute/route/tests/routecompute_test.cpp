/*
 * Checks the route computation from the vertices through to the printed curve block. A test fills
 * a RouteData and passes it to ComputeRoute, which writes the main points, segments, intermediate
 * points and end station into or beside that data and reports problems as messages. Where
 * positions matter, a RouteAxis is built from the same data after the computation, because it
 * needs the computed results, and is asked for points by station or for stations by coordinates.
 * Expected values come from a reference text file or from closed formulas worked out in the test.
 * Angles go in and out in grads unless a test says otherwise, while the trigonometry here runs in
 * radians.
 */
#include "compute/route/routecompute.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <cmath>
#include <fstream>
#include <map>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

#include "compute/route/routeaxis.h"
#include "compute/route/routegeometry.h"
#include "compute/route/routemodel.h"
#include "core/services/geometry/geometry.h"

using namespace kavro::route;

namespace {

constexpr double Pi = std::numbers::pi;
// Radians in one grad: 200 g is half a turn, so 40 * Grad is 0.6283 rad, or 36 degrees.
constexpr double Grad = Pi / 200;

// Sets only the name and coordinates. Radius, shares, station and typed deflection keep their
// defaults, so a test states just the values it depends on.
RouteVertex vertex(const char* number, double x, double y) {
    RouteVertex v;
    v.point.number = number;
    v.point.X = x;
    v.point.Y = y;
    return v;
}

kavro::geometry::GeometryOptions grads() {
    kavro::geometry::GeometryOptions o;
    o.AnglesInGrads = true;
    return o;
}

// Compares the whole text, so it suits the fixed messages. Messages with names or numbers built in
// are searched or compared in the tests themselves.
bool said(const RouteResult& r, const std::string& text) {
    return std::any_of(r.messages.begin(), r.messages.end(), [&](const RouteMessage& m) { return m.text == text; });
}

// The reference: V1 (1000, 1000) at station 0, V2 (1500, 1000), V3 500 m
// from V2 at azimuth 40 g; R 300, shares 1:1:1.
struct Reference {
    // Numbers of the "route" and "main" lines by name, in file order. For a main point, index 0 is
    // the station, 1 is X and 2 is Y.
    std::map<std::string, std::vector<double>> values;
    struct AxisRow {
        double s, x, y, heading;
    };
    std::vector<AxisRow> axis;

    Reference() {
        // A file that cannot be opened raises no error here: the loop does not run and both
        // containers stay empty. The test that walks the axis rows therefore asserts first that
        // there are some.
        std::ifstream in(std::string(KAVRO_SOURCE_DIR) + "/compute/route/tests/data/route_reference.txt");
        std::string line;
        while (std::getline(in, line)) {
            std::istringstream s(line);
            std::string tag, name;
            s >> tag;
            if (tag == "axis") {
                AxisRow r;
                s >> r.s >> r.x >> r.y >> r.heading;
                axis.push_back(r);
                continue;
            }
            // Blank lines and lines with other tags are skipped, so the data file can hold
            // remarks.
            if (tag != "route" && tag != "main") continue;
            s >> name;
            double v;
            while (s >> v) values[name].push_back(v);
        }
    }
    // Both lookups are checked, so a missing name or index throws instead of comparing against a
    // silent zero.
    double at(const std::string& k, int i = 0) const { return values.at(k).at(i); }
};

RouteData referenceRoute() {
    RouteData d;
    d.vertices[0] = vertex("V1", 1000, 1000);
    d.vertices[0].hekt = 0;
    d.vertices[0].metr = 0;
    d.vertices[1] = vertex("V2", 1500, 1000);
    // Shares, not metres. A clothoid of length L turns L / 2R and an arc L / R, so equal lengths
    // turn 2L / R together: 0.6283 rad at R 300 gives L = 94.25 for each of the three.
    d.vertices[1].k1 = d.vertices[1].k2 = d.vertices[1].luk = 1;
    d.vertices[1].r = 300;
    // The first leg runs along X at azimuth 0 and azimuths grow towards Y, so this leg turns the
    // polygon 40 g to the right.
    d.vertices[2] = vertex("V3", 1500 + 500 * std::cos(40 * Grad), 1000 + 500 * std::sin(40 * Grad));
    return d;
}

// nth counts from zero and goes down only on a matching description, because && skips the
// decrement for other rows. The pointer refers into d.mainPoints and must not be kept across
// another ComputeRoute on the same data.
const RoutePoint* mainPoint(const RouteData& d, const std::string& description, int nth = 0) {
    for (const RoutePoint& p : d.mainPoints)
        if (p.uwagi == description && nth-- == 0) return &p;
    return nullptr;
}

TEST(RouteCurve, ClothoidArcClothoidMatchesTheIntegratedReference) {
    const Reference ref;
    ASSERT_FALSE(ref.axis.empty()) << "route_reference.txt";
    RouteData d = referenceRoute();
    const RouteResult r = ComputeRoute(d, grads());
    EXPECT_TRUE(r.messages.empty());
    ASSERT_EQ(r.curves.size(), 1u);
    const CurveValues& c = r.curves[0];
    EXPECT_NEAR(c.T1, ref.at("T1"), 1e-4);
    EXPECT_NEAR(c.T2, ref.at("T2"), 1e-4);
    EXPECT_NEAR(c.L1, ref.at("L1"), 1e-4);
    EXPECT_NEAR(c.L2, ref.at("L2"), 1e-4);
    EXPECT_NEAR(c.Lc, ref.at("Lc"), 1e-4);

    // Main points in route order: PK1, KK1, arc end, tangent point.
    ASSERT_EQ(d.mainPoints.size(), 4u);
    // The first list holds the keys of the reference file, the second the numbers the computation
    // gives. With default options one counter runs through all four points, whatever their kind.
    const char* names[] = {"PK1", "KK1", "KK2", "PK2"};
    const char* numbers[] = {"PK-1", "KK-2", "KK-3", "PK-4"};
    for (int k = 0; k < 4; ++k) {
        const RoutePoint& p = d.mainPoints[k];
        SCOPED_TRACE(names[k]);
        EXPECT_NEAR(StationOf(p.hekt, p.metr), ref.at(names[k], 0), 1e-4);
        EXPECT_NEAR(p.point.X, ref.at(names[k], 1), 1e-4);
        EXPECT_NEAR(p.point.Y, ref.at(names[k], 2), 1e-4);
        EXPECT_EQ(p.point.number, numbers[k]);
    }
    EXPECT_NEAR(r.endStation, ref.at("end"), 1e-4);
    EXPECT_NEAR(StationOf(d.vertices[2].hekt, d.vertices[2].metr), ref.at("end"), 1e-4);
    // The end station of about 992.82 is split into 9 hektometres and 92.82 m.
    EXPECT_DOUBLE_EQ(d.vertices[2].hekt, 9);

    // Every 10 m along the curve: position and direction.
    const RouteAxis axis(d);
    for (const Reference::AxisRow& row : ref.axis) {
        const AxisPoint p = axis.At(row.s);
        ASSERT_TRUE(p.found);
        EXPECT_NEAR(p.X, row.x, 1e-4) << row.s;
        EXPECT_NEAR(p.Y, row.y, 1e-4) << row.s;
        // The remainder folds the difference into half a turn either way, so headings of nearly 0
        // and nearly 2 Pi count as equal.
        EXPECT_NEAR(std::remainder(p.azimuth - row.heading, 2 * Pi), 0, 1e-9) << row.s;
    }
}

TEST(RouteCurve, MissingLengthIsFilledFromTheDeflectionTheCurveTurns) {
    // The coordinates turn 40 g; a typed Gamma of 30 g is the one deflection.
    struct Case {
        double gamma;
        double deflection;
    } cases[] = {{NoValue, 40}, {30, 30}};
    for (const Case& c : cases) {
        RouteData d = referenceRoute();
        // With one of the three values left empty, the other two are lengths in metres, not
        // shares.
        d.vertices[1].k1 = 20;
        d.vertices[1].k2 = 30;
        d.vertices[1].luk = NoValue;
        d.vertices[1].gamma = c.gamma;
        const RouteResult r = ComputeRoute(d, grads());
        ASSERT_EQ(r.curves.size(), 1u);
        EXPECT_NEAR(r.curves[0].L1, 20, 1e-9) << c.gamma;
        EXPECT_NEAR(r.curves[0].L2, 30, 1e-9) << c.gamma;
        EXPECT_NEAR(r.curves[0].deflection, c.deflection, 1e-9);
        // Each clothoid turns half of what an arc of its length would, so the two take 20 / 2 + 30
        // / 2 = 25 m from the arc. For 40 g that leaves 188.50 - 25 = 163.50 m.
        EXPECT_NEAR(r.curves[0].Lc, c.deflection * Grad * 300 - 25, 1e-9);
        // Typed values stay as typed.
        EXPECT_EQ(d.vertices[1].luk, NoValue);
        EXPECT_EQ(d.vertices[1].k1, 20);
    }
}

TEST(RouteCurve, ClothoidsLongerThanTheDeflectionGiveNoCurve) {
    // 40 g at R 300 turn 188.5 m of arc; clothoids of 200 m each take 200 m.
    struct Case {
        // Each row leaves a different value to be filled in. In the second, the arc of 150 m and
        // half of the 100 m clothoid already need 200 m of the 188.5 m, so nothing is left for the
        // first clothoid. The third row mirrors it.
        double k1, luk, k2;
    } cases[] = {{200, NoValue, 200}, {NoValue, 150, 100}, {100, 150, NoValue}};
    for (const Case& c : cases) {
        RouteData d = referenceRoute();
        d.vertices[1].k1 = c.k1;
        d.vertices[1].luk = c.luk;
        d.vertices[1].k2 = c.k2;
        const RouteResult r = ComputeRoute(d, grads());
        EXPECT_TRUE(said(r, MsgClothoidsTooLong)) << c.k1 << " " << c.luk << " " << c.k2;
        EXPECT_TRUE(r.curves.empty());
        EXPECT_TRUE(d.mainPoints.empty());
        EXPECT_TRUE(d.segments.empty());
        // The axis runs straight from V1 to V3.
        EXPECT_NEAR(r.endStation, std::hypot(d.vertices[2].point.X - 1000, d.vertices[2].point.Y - 1000), 1e-9);
    }
}

TEST(RouteCurve, EmptyRadiusZeroSharesAndNoDeflection) {
    RouteData d = referenceRoute();
    // The shares stay set, so the missing radius alone must stop the curve.
    d.vertices[1].r = NoValue;
    RouteResult r = ComputeRoute(d, grads());
    EXPECT_TRUE(said(r, MsgNoRadius));
    EXPECT_TRUE(d.mainPoints.empty());
    // A radius of 0 outside the break limit is no radius either.
    d = referenceRoute();
    d.vertices[1].r = 0;
    r = ComputeRoute(d, grads());
    EXPECT_TRUE(said(r, MsgNoRadius));
    EXPECT_TRUE(d.mainPoints.empty());
    // All three zero is a plain arc.
    d = referenceRoute();
    d.vertices[1].k1 = d.vertices[1].luk = d.vertices[1].k2 = 0;
    r = ComputeRoute(d, grads());
    ASSERT_EQ(r.curves.size(), 1u);
    // Tangent of a plain arc: R times the tangent of half the deflection, 300 * tan(20 g) = 97.48
    // m.
    EXPECT_NEAR(r.curves[0].T1, 300 * std::tan(20 * Grad), 1e-9);
    EXPECT_NEAR(r.curves[0].Lc, 300 * 40 * Grad, 1e-9);
    // Straight through the vertex.
    d = referenceRoute();
    // V3 on the line through V1 and V2 leaves no angle for a curve to turn, though radius and
    // shares are still given.
    d.vertices[2] = vertex("V3", 2000, 1000);
    r = ComputeRoute(d, grads());
    EXPECT_TRUE(said(r, MsgZeroDeflection));
}

TEST(RouteCurve, BreakWithinTheLimitAngleHasBothPointsAtTheVertex) {
    RouteData d = referenceRoute();
    // The limit is read in grads like the other angles, so the 40 g deflection falls within it.
    // The radius of 300 is still set but moves neither point away from the vertex.
    d.options.PRZELOMY = 45;
    const RouteResult r = ComputeRoute(d, grads());
    ASSERT_EQ(d.mainPoints.size(), 2u);
    for (const RoutePoint& p : d.mainPoints) {
        EXPECT_NEAR(p.point.X, 1500, 1e-9);
        EXPECT_NEAR(p.point.Y, 1000, 1e-9);
        EXPECT_NEAR(StationOf(p.hekt, p.metr), 500, 1e-9);
    }
    // Nothing is cut off at a break, so the length is the two full legs, 500 + 500.
    EXPECT_NEAR(r.endStation, 1000, 1e-9);
    // The axis turns at the vertex.
    const RouteAxis axis(d);
    const AxisPoint after = axis.At(600);
    EXPECT_NEAR(after.X, 1500 + 100 * std::cos(40 * Grad), 1e-9);
    EXPECT_NEAR(after.Y, 1000 + 100 * std::sin(40 * Grad), 1e-9);
}

TEST(RouteCurve, BiclothoidMeetsInOnePoint) {
    RouteData d = referenceRoute();
    // A zero share for the arc alone differs from all three being zero: the clothoids take the
    // whole deflection, each 0.6283 * 300 = 188.5 m long.
    d.vertices[1].luk = 0;
    const RouteResult r = ComputeRoute(d, grads());
    ASSERT_EQ(r.curves.size(), 1u);
    EXPECT_EQ(r.curves[0].Lc, 0);
    // Without an arc there is no circle, and the centre is reported as zero.
    EXPECT_EQ(r.curves[0].centreX, 0);
    ASSERT_EQ(d.mainPoints.size(), 4u);
    // The main points at the two ends of the missing arc are still both stored and coincide, so
    // the count stays at four.
    EXPECT_NEAR(d.mainPoints[1].point.X, d.mainPoints[2].point.X, 1e-6);
    EXPECT_NEAR(d.mainPoints[1].point.Y, d.mainPoints[2].point.Y, 1e-6);
    // The outgoing clothoid ends on the outgoing tangent.
    const RoutePoint& pk = d.mainPoints[3];
    const double across = kavro::geometry::Distance(true, 1500, 1000, pk.point.X, pk.point.Y, 0, 0);
    EXPECT_NEAR(PointAzimuth(d.vertices[1].point, pk.point), 40, 1e-9);
    EXPECT_NEAR(across, r.curves[0].T2, 1e-6);
}

// The loop: the polygon turns left by 40 g at V2, the arc turns right the
// long way round, past the vertex, and leaves through it.
TEST(RouteCurve, LoopTurnsRightTheLongWayRound) {
    RouteData d = referenceRoute();
    d.vertices[2] = vertex("V3", 1500 + 500 * std::cos(-40 * Grad), 1000 + 500 * std::sin(-40 * Grad));
    d.vertices[1].k1 = d.vertices[1].luk = d.vertices[1].k2 = NoValue;
    // The negative radius asks for the loop. The circle itself has radius 100, as the distances
    // from the centre below confirm.
    d.vertices[1].r = -100;
    const RouteResult r = ComputeRoute(d, grads());
    EXPECT_TRUE(r.messages.empty());
    ASSERT_EQ(r.curves.size(), 1u);
    const double T = 100 * std::tan(20 * Grad);
    // The arc turns the full circle less the polygon's deflection, 400 - 40 = 360 g, which makes
    // 565.49 m at R 100.
    EXPECT_NEAR(r.curves[0].Lc, (2 * Pi - 40 * Grad) * 100, 1e-9);
    ASSERT_EQ(d.mainPoints.size(), 3u);  // with the arc midpoint
    const RoutePoint* pl = mainPoint(d, "Początek łuku");
    const RoutePoint* kl = mainPoint(d, "Koniec łuku");
    ASSERT_TRUE(pl && kl);
    // The start of the arc lies T = 32.49 m beyond the vertex on the incoming line, not before it
    // as on an ordinary curve. Its station is therefore larger than the vertex's 500.
    EXPECT_NEAR(pl->point.X, 1500 + T, 1e-9);
    EXPECT_NEAR(pl->point.Y, 1000, 1e-9);
    EXPECT_NEAR(StationOf(pl->hekt, pl->metr), 500 + T, 1e-9);
    EXPECT_NEAR(StationOf(kl->hekt, kl->metr), 500 + T + r.curves[0].Lc, 1e-9);
    // The end comes back through V2: KL lies T before it on the outgoing line.
    EXPECT_NEAR(r.endStation, 500 + T + r.curves[0].Lc + T + 500, 1e-9);
    const RouteAxis axis(d);
    // The last 500 m are the whole leg from V2 to V3, so this station is the second passage
    // through the vertex.
    const AxisPoint back = axis.At(r.endStation - 500);
    EXPECT_NEAR(back.X, 1500, 1e-9);
    EXPECT_NEAR(back.Y, 1000, 1e-9);
    // Along the arc the axis keeps its radius about the centre and turns right.
    const double cx = d.vertices[1].centreX, cy = d.vertices[1].centreY;
    EXPECT_NEAR(cx, 1500 + T, 1e-9);
    // Right of a heading along X is towards +Y, so the centre lies 100 m that way from the start
    // of the arc.
    EXPECT_NEAR(cy, 1100, 1e-9);
    for (double f : {0.1, 0.5, 0.9}) {
        const double s = StationOf(pl->hekt, pl->metr) + f * r.curves[0].Lc;
        const AxisPoint p = axis.At(s);
        EXPECT_NEAR(std::hypot(p.X - cx, p.Y - cy), 100, 1e-9);
        EXPECT_GT(axis.WithOffset(s, 1).X, 0);
        // The centre is on the right, so 1 m to the right brings the point closer to it, from 100
        // m to 99 m.
        EXPECT_NEAR(std::hypot(axis.WithOffset(s, 1).X - cx, axis.WithOffset(s, 1).Y - cy), 99, 1e-9);
    }
}

TEST(RouteCurve, LoopsOtherThanARightArcAreRefused) {
    struct Case {
        double turn;  // of the polygon, grads: positive right
        double k1;
        const char* message;
    } cases[] = {{40, NoValue, MsgLoopRightOnly}, {-40, 1, MsgLoopArcOnly}};
    for (const Case& c : cases) {
        RouteData d = referenceRoute();
        d.vertices[2] = vertex("V3", 1500 + 500 * std::cos(c.turn * Grad), 1000 + 500 * std::sin(c.turn * Grad));
        // One value serves all three shares: empty makes a plain arc, 1 asks for clothoids. The
        // first case thus fails only for its turn direction and the second only for its clothoids.
        d.vertices[1].k1 = c.k1;
        d.vertices[1].k2 = c.k1;
        d.vertices[1].luk = c.k1;
        d.vertices[1].r = -300;
        const RouteResult r = ComputeRoute(d, grads());
        EXPECT_TRUE(said(r, c.message)) << c.turn;
        EXPECT_TRUE(d.mainPoints.empty());
        EXPECT_TRUE(d.segments.empty());
    }
}

TEST(RouteCurve, OverlappingTangentsAreReportedOnTheSecondCurve) {
    RouteData d;
    d.vertices[0] = vertex("A", 0, 0);
    d.vertices[1] = vertex("B", 100, 0);
    d.vertices[2] = vertex("C", 100, 100);
    d.vertices[3] = vertex("D", 200, 100);
    for (int i : {1, 2}) {
        // Both corners are right angles, so each tangent equals the radius, 80 m. The outer legs
        // of 100 m have room for one tangent, but the leg from B to C would need 160 m.
        d.vertices[i].r = 80;
        d.vertices[i].k1 = d.vertices[i].k2 = d.vertices[i].luk = NoValue;
    }
    const RouteResult r = ComputeRoute(d, grads());
    ASSERT_EQ(r.messages.size(), 1u);
    // Message rows count from one: C is vertices[2] and is reported as row 3.
    EXPECT_EQ(r.messages[0].vertexRow, 3);
    EXPECT_EQ(r.messages[0].text,
              "Wierzchołek: C\r\nOdległość między wierzchołkami (100.00 m) jest mniejsza od sumy długości stycznych "
              "(160.00 m)");
}

// Where the first clothoid meets the arc the station belongs to the curve:
// 3.5 m right lies 3.5 m right of the curve's tangent there.
TEST(RouteStations, OffsetWhereTwoCurveElementsMeet) {
    const Reference ref;
    RouteData d = referenceRoute();
    ComputeRoute(d, grads());
    const RouteAxis axis(d);
    // Each clothoid of 94.25 m turns 94.25 / 600 rad, which is 10 g, and the arc turns 20 g. The
    // heading is therefore 10 g at the first join and 30 g at the second.
    const double tau = 10 * Grad;
    for (const char* name : {"KK1", "KK2"}) {
        SCOPED_TRACE(name);
        // The join's own station, as the computation holds it.
        const RoutePoint& join = d.mainPoints[std::string(name) == "KK1" ? 1 : 2];
        // The file's value may differ in the last decimals and fall on the other side of the join,
        // so it is only compared, not used for the query.
        const double s = StationOf(join.hekt, join.metr);
        EXPECT_NEAR(s, ref.at(name, 0), 1e-4);
        const double heading = std::string(name) == "KK1" ? tau : 3 * tau;
        const AxisPoint on = axis.At(s);
        EXPECT_NE(on.kind, KindStraight);
        const AxisPoint p = axis.WithOffset(s, 3.5);
        ASSERT_TRUE(p.found);
        // For a heading t the unit vector to the right is (-sin t, cos t), which gives the signs
        // in these two lines.
        EXPECT_NEAR(p.X, ref.at(name, 1) - 3.5 * std::sin(heading), 1e-4);
        EXPECT_NEAR(p.Y, ref.at(name, 2) + 3.5 * std::cos(heading), 1e-4);
        // And back from the coordinates.
        const AxisFoot f = axis.Locate(p.X, p.Y, 0, axis.EndStation());
        ASSERT_TRUE(f.onRoute);
        EXPECT_NEAR(f.station, s, 1e-4);
        EXPECT_NEAR(f.offset, 3.5, 1e-6);
    }
    // On every element, the offset point lies square to the axis direction.
    for (double s = 300; s < 700; s += 7.3) {
        // The walk from 300 to 700 takes in both straights and the whole curve from 355.04 to
        // 637.78. The negative offset tests the left side.
        const AxisPoint a = axis.At(s), b = axis.WithOffset(s, -2);
        // Component of the offset along the axis direction. It vanishes when the offset is square
        // to the axis.
        const double along = (b.X - a.X) * std::cos(a.azimuth) + (b.Y - a.Y) * std::sin(a.azimuth);
        EXPECT_NEAR(along, 0, 1e-9) << s;
        EXPECT_NEAR(std::hypot(b.X - a.X, b.Y - a.Y), 2, 1e-9) << s;
    }
}

TEST(RouteStations, PointAtStationOnStraightsAndBeyondTheEnds) {
    RouteData d;
    d.vertices[0] = vertex("A", 0, 0);
    d.vertices[0].metr = 12.3;
    d.vertices[1] = vertex("B", 100, 0);
    const RouteResult r = ComputeRoute(d, grads());
    EXPECT_NEAR(r.endStation, 112.3, 1e-12);
    const RouteAxis axis(d);
    // The two ends behave differently: a station before the start is not found, while one past the
    // end is extended along the last straight. Station 212.3 lies 200 m from the start at 12.3.
    EXPECT_FALSE(axis.At(12.2).found);
    const AxisPoint beyond = axis.At(212.3);
    EXPECT_NEAR(beyond.X, 200, 1e-9);
    // +2 on a straight heading north lies 2 m east.
    const AxisPoint east = axis.WithOffset(62.3, 2);
    EXPECT_NEAR(east.X, 50, 1e-9);
    EXPECT_NEAR(east.Y, 2, 1e-9);
}

TEST(RouteStations, RoundIntermediateStations) {
    struct Case {
        double start, length;
        // With okr set, stations are whole multiples of the spacing, and an uneven start or end
        // such as 12.3 or 230 gets no point. Without it they are counted from the start station.
        // The 50 m spacing is the default, as the test sets none.
        bool okr;
        std::vector<double> stations;
    } cases[] = {
        {12.3, 200, true, {50, 100, 150, 200}},
        {0, 230, true, {0, 50, 100, 150, 200}},
        {12.3, 200, false, {12.3, 62.3, 112.3, 162.3, 212.3}},
    };
    for (const Case& c : cases) {
        RouteData d;
        d.vertices[0] = vertex("A", 0, 0);
        d.vertices[0].metr = c.start;
        d.vertices[1] = vertex("B", c.length, 0);
        d.options.okr = c.okr;
        ComputeRoute(d, grads());
        std::vector<double> got;
        for (const RoutePoint& p : d.intermediate) got.push_back(StationOf(p.hekt, p.metr));
        ASSERT_EQ(got.size(), c.stations.size()) << c.start << " " << c.okr;
        for (std::size_t k = 0; k < got.size(); ++k) EXPECT_NEAR(got[k], c.stations[k], 1e-9);
        EXPECT_EQ(d.intermediate[0].point.number, "1");
    }
}

TEST(RouteStations, ArcMidpointAndSortedTables) {
    // Arc from 100 to 160: R 100, deflection 0.6 rad.
    const double alpha = 0.6, T = 100 * std::tan(alpha / 2);
    RouteData d;
    d.vertices[0] = vertex("A", 0, 0);
    d.vertices[1] = vertex("B", 100 + T, 0);
    d.vertices[1].r = 100;
    d.vertices[2] = vertex("C", 100 + T + 200 * std::cos(alpha), 200 * std::sin(alpha));
    d.options.OD_PROSTA = 25;
    ComputeRoute(d, grads());
    const RoutePoint* mid = mainPoint(d, "Środek łuku");
    ASSERT_TRUE(mid);
    EXPECT_NEAR(StationOf(mid->hekt, mid->metr), 130, 1e-9);
    // The midpoint has its own numbering and takes no number from the main counter: the arc end
    // after it is still KL-2.
    EXPECT_EQ(mid->point.number, "S1");
    ASSERT_EQ(d.mainPoints.size(), 3u);
    EXPECT_EQ(d.mainPoints[1].uwagi, "Środek łuku");
    // The intermediate table in station order, main points among them once.
    double prev = -1;
    int mains = 0;
    for (const RoutePoint& p : d.intermediate) {
        const double s = StationOf(p.hekt, p.metr);
        // Equal stations are allowed, since different points may share one. Only a step backwards
        // fails.
        EXPECT_GE(s, prev);
        prev = s;
        if (p.point.number == "PL-1" || p.point.number == "KL-2" || p.point.number == "S1") ++mains;
        // The two ends are left out because they belong to a straight as well as to the arc.
        if (s > 100 && s < 160) {
            EXPECT_EQ(p.kind, KindArc) << s;
        }
    }
    EXPECT_EQ(mains, 3);
    // An unnamed arc point is named "L-" and its row.
    const auto named = std::find_if(d.intermediate.begin(), d.intermediate.end(),
                                    [](const RoutePoint& p) { return p.point.number.rfind("L-", 0) == 0; });
    ASSERT_NE(named, d.intermediate.end());
    EXPECT_EQ(named->uwagi, "Łuk kołowy");
}

TEST(RouteStations, ComputingTwiceGivesTheSameTables) {
    RouteData d = referenceRoute();
    d.options.OD_PROSTA = 20;
    // An offset line is switched on so that its points are compared between the two runs too.
    d.options.ODS_K[0] = 3.5;
    ComputeRoute(d, grads());
    const RouteData first = d;
    ComputeRoute(d, grads());
    // The second run starts from data that already holds results. It has to replace the tables, as
    // appending would double their sizes.
    ASSERT_EQ(first.intermediate.size(), d.intermediate.size());
    for (std::size_t k = 0; k < d.intermediate.size(); ++k) {
        EXPECT_EQ(first.intermediate[k].point.number, d.intermediate[k].point.number);
        EXPECT_EQ(first.intermediate[k].point.X, d.intermediate[k].point.X);
    }
    EXPECT_EQ(first.mainPoints.size(), d.mainPoints.size());
}

TEST(RouteStations, OffsetLineFollowsTheAxis) {
    RouteData d = referenceRoute();
    d.options.OD_PROSTA = 50;
    d.options.ODS_K[0] = 3.5;
    ComputeRoute(d, grads());
    const RouteAxis axis(d);
    int offsets = 0;
    for (const RoutePoint& p : d.intermediate) {
        // Points of the first offset line carry the base kind plus one, and the same 1 shows in
        // their number and remark.
        if (p.kind != KindOffsetBase + 1) continue;
        ++offsets;
        EXPECT_EQ(p.point.number.rfind("O1-", 0), 0u);
        EXPECT_EQ(p.uwagi, "Krawędź - 1");
        // Takes the point back to the axis from its coordinates alone, so it checks the position
        // without trusting the stored station.
        const AxisFoot f = axis.Locate(p.point.X, p.point.Y, 0, axis.EndStation());
        ASSERT_TRUE(f.onRoute);
        EXPECT_NEAR(f.offset, 3.5, 1e-6);
    }
    // Keeps the test from passing when no offset point was made and the checks in the loop never
    // ran.
    EXPECT_GT(offsets, 20);
}

TEST(RouteStations, AdditionalPointsOnAndBesideTheAxis) {
    RouteData d = referenceRoute();
    d.options.OD_PROSTA = 0;
    d.additional[0].hekt = 4;
    d.additional[0].metr = 0;
    d.additional[0].point.number = "D1";
    // No metres are entered here, and the comparison with station 400 below shows that they count
    // as zero.
    d.additional[1].hekt = 4;
    d.additional[1].przes = -5;
    d.additional[1].point.number = "D2";
    ComputeRoute(d, grads());
    const RouteAxis axis(d);
    const AxisPoint on = axis.At(400), off = axis.WithOffset(400, -5);
    EXPECT_NEAR(d.additional[0].point.X, on.X, 1e-9);
    EXPECT_NEAR(d.additional[1].point.Y, off.Y, 1e-9);
    // Station 400 lies between 355.04 and 449.29, on the first clothoid, and the remark names that
    // element.
    EXPECT_EQ(d.additional[0].uwagi, "Klotoida");
    const int entered = static_cast<int>(std::count_if(d.intermediate.begin(), d.intermediate.end(),
                                                       [](const RoutePoint& p) { return p.point.number[0] == 'D'; }));
    // Both points get coordinates in their own table, but only one of the two is entered among the
    // intermediate points.
    EXPECT_EQ(entered, 1);
}

// A hairpin: out along X, round two right curves, back 40 m beside the
// way out. Points beside either branch find their own branch.
TEST(RouteLookup, RouteThatDoublesBackFindsTheNearestFoot) {
    RouteData d;
    d.vertices[0] = vertex("A", 0, 0);
    d.vertices[1] = vertex("B", 1000, 0);
    d.vertices[2] = vertex("C", 1000, 40);
    d.vertices[3] = vertex("D", 0, 40);
    // Each right-angle curve has a tangent of 20 m, so together they fill the 40 m leg exactly.
    // The absence of messages shows that tangents which just touch do not count as overlapping.
    for (int i : {1, 2}) d.vertices[i].r = 20;
    const RouteResult r = ComputeRoute(d, grads());
    ASSERT_TRUE(r.messages.empty());
    const RouteAxis axis(d);
    for (double s = 1; s < r.endStation - 1; s += 13.7) {
        // Offsets to the right point inwards. They stay below both the radius of 20 m and half the
        // 40 m between the branches, so each point has one nearest foot.
        for (double o : {-15.0, -3.5, 0.0, 4.0, 12.0}) {
            const AxisPoint p = axis.WithOffset(s, o);
            const AxisFoot f = axis.Locate(p.X, p.Y, 0, axis.EndStation());
            ASSERT_TRUE(f.onRoute) << s << " " << o;
            EXPECT_NEAR(f.station, s, 1e-4) << o;
            EXPECT_NEAR(f.offset, o, 1e-6) << s;
        }
    }
    // Beside the start, before vertex 1: off the route.
    EXPECT_FALSE(axis.Locate(-5, 1, 0, axis.EndStation()).onRoute);
    // The station queries of the route.
    d.stationQueries[0].point = vertex("Q1", 500, 38).point;
    // This point lies behind the start, so its query has no foot on the route.
    d.stationQueries[1].point = vertex("Q2", -3, -1).point;
    const RouteResult again = ComputeRoute(d, grads());
    EXPECT_NEAR(d.stationQueries[0].hektObl, r.endStation - 500, 1e-4);
    // The way back heads against X, so its right side is towards smaller Y: the point at Y 38 lies
    // 2 m right of the line at Y 40. Going by the outward branch would give 38 m instead.
    EXPECT_NEAR(d.stationQueries[0].odsuniecie, 2, 1e-6);
    // A point off the route gets an empty station, not zero, which would be a valid station, and
    // the message names it.
    EXPECT_EQ(d.stationQueries[1].hektObl, NoValue);
    EXPECT_TRUE(said(again, "Punkt Q2 jest poza trasą!"));
}

TEST(RouteLimits, RoutesThatDoNotFitSaySo) {
    // 40 km at 1 m spacing: more than the intermediate table holds.
    RouteData d;
    d.vertices[0] = vertex("A", 0, 0);
    d.vertices[1] = vertex("B", 40000, 0);
    d.options.OD_PROSTA = 1;
    RouteResult r = ComputeRoute(d, grads());
    // The table is filled up to its capacity and then cut, so the points that fit remain usable
    // beside the message.
    EXPECT_EQ(d.intermediate.size(), static_cast<std::size_t>(IntermediateCapacity));
    ASSERT_FALSE(r.messages.empty());
    EXPECT_NE(r.messages[0].text.find("punktów pośrednich"), std::string::npos);

    // 400 vertices with transitions: four main points each overflow 999.
    RouteData z;
    // A zigzag with a corner at each inner vertex. Its first and last vertices only bound the
    // route, which leaves 398 curves.
    for (int i = 0; i < 400; ++i) z.vertices[i] = vertex("Z", i * 100.0, (i % 2) * 30.0);
    for (int i = 1; i < 399; ++i) {
        z.vertices[i].r = 50;
        z.vertices[i].k1 = z.vertices[i].k2 = z.vertices[i].luk = 1;
    }
    z.options.OD_PROSTA = 0;
    r = ComputeRoute(z, grads());
    EXPECT_EQ(z.mainPoints.size(), static_cast<std::size_t>(MainPointLimit));
    EXPECT_TRUE(std::any_of(r.messages.begin(), r.messages.end(), [](const RouteMessage& m) {
        return m.text.find("punktów głównych") != std::string::npos;
    }));
    // The stations keep running past the last stored main point.
    EXPECT_EQ(z.segments.size(), 398u * 3);
    // The vertices span 39900 m along X, so a route that reaches the last one must be longer than
    // that.
    EXPECT_GT(r.endStation, 39900);
}

}  // namespace

namespace {

TEST(RouteReport, CurveBlockOfTheReferenceCurve) {
    RouteData d = referenceRoute();
    const RouteResult r = ComputeRoute(d, grads());
    ASSERT_EQ(r.curves.size(), 1u);
    // Lines are compared character by character, padding included. Lengths take the decimals
    // passed in the call, two here, while angles print with four.
    const std::vector<std::string> expected = {
        "^j\"1\"a\"0\"^===========================================================",
        "^a\"0\"^|     Wierzchołek:           V2                           |",
        "^j\"2\"a\"0\"^===========================================================",
        "^a\"0\"^|Klotoida 1: TAU1= |      10.0000|",
        "^a\"0\"^|            L1=   |        94.25|",
        "^a\"0\"^|Łuk kołowy L=     |        94.25| Styczna: T1=|    144.96|",
        "^a\"0\"^|Promień R=        |       300.00| Styczna: T2=|    144.96|",
        "^a\"0\"^|Środek okręgu (XY)|      1402.12|      1301.23|",
        "^a\"0\"^|Klotoida 2: TAU2= |      10.0000|",
        "^a\"0\"^|            L2=   |        94.25|",
        "^a\"0\"^|Kąt zwrotu gamma= |      40.0000|",
        "^a\"0\"^-----------------------------------------------------------",
        "^a\"1\"^",
    };
    EXPECT_EQ(CurveReportBlock(r.curves[0], 2, grads()), expected);
    // A plain arc has no clothoid lines; angles in the user's decimal degrees.
    d = referenceRoute();
    d.vertices[1].k1 = d.vertices[1].k2 = d.vertices[1].luk = NoValue;
    const RouteResult arc = ComputeRoute(d, grads());
    kavro::geometry::GeometryOptions degrees;
    degrees.AnglesInGrads = false;
    degrees.DecimalDegrees = true;
    const std::vector<std::string> lines = CurveReportBlock(arc.curves.at(0), 3, degrees);
    // Thirteen lines less the four for the two clothoids. The later lines move up, so the arc is
    // at index 3 and the deflection at index 6.
    ASSERT_EQ(lines.size(), 9u);
    EXPECT_EQ(lines[3], "^a\"0\"^|Łuk kołowy L=     |      188.496| Styczna: T1=|    97.476|");
    // The same 40 g deflection shown in degrees: 40 * 0.9 = 36.
    EXPECT_EQ(lines[6], "^a\"0\"^|Kąt zwrotu gamma= |      36.0000|");
}

TEST(RouteReport, FormatReportNumber) {
    struct Case {
        // Short text is padded on the left and long text cut on the right without rounding:
        // 123456.79 in width 5 becomes 12345. Width 0 means neither padding nor cutting, and an
        // empty value gives blanks over the whole width.
        double v;
        int dec, width;
        const char* text;
    } cases[] = {{1.005, 1, 6, "   1.0"}, {123456.789, 2, 5, "12345"}, {NoValue, 2, 4, "    "}, {NoValue, 2, 0, ""},
                 {-3.14159, 3, 0, "-3.142"}};
    for (const Case& c : cases) EXPECT_EQ(FormatReportNumber(c.v, c.dec, c.width), c.text) << c.v;
}

}  // namespace

namespace {

TEST(RouteReport, NumbersKeepTheirPointUnderACommaLocale) {
    const char* saved = std::setlocale(LC_NUMERIC, nullptr);
    // The name is copied because a later setlocale call may overwrite the string the pointer
    // refers to.
    const std::string restore = saved ? saved : "C";
    // The second locale is tried only when the first is not installed. A failed call leaves the
    // current locale as it was, so skipping here needs no restore.
    if (!std::setlocale(LC_NUMERIC, "pl_PL.UTF-8") && !std::setlocale(LC_NUMERIC, "de_DE.UTF-8"))
        GTEST_SKIP() << "no locale with a decimal comma installed";
    const std::string text = FormatReportNumber(144.9616, 2, 8);
    RouteData d;
    d.vertices[0] = vertex("A", 0, 0);
    d.vertices[1] = vertex("B", 100, 0);
    d.options.nr_hekt_posr = true;
    ComputeRoute(d, grads());
    // The locale belongs to the whole process. It is put back before the checks, as a failing
    // ASSERT returns at once and would leave the comma to later tests.
    std::setlocale(LC_NUMERIC, restore.c_str());
    EXPECT_EQ(text, "  144.96");
    ASSERT_EQ(d.intermediate.size(), 3u);
    // The point number is built from the station, so it passes through number formatting too and
    // could pick up a comma.
    EXPECT_EQ(d.intermediate[1].point.number, "50.00");
}

}  // namespace

namespace {

TEST(RouteCurve, MainPointNumbering) {
    struct Case {
        // One running counter gives PK-1, KK-2, KK-3, PK-4, while separate counters give each
        // prefix its own sequence. Numbering by station takes precedence over both, as the last
        // case shows. There, without centimetres, stations are rounded and not cut: 543.53 becomes
        // 544.
        bool consecutive, byStation, centimetres;
        std::vector<std::string> numbers;
    } cases[] = {
        {true, false, true, {"PK-1", "KK-2", "KK-3", "PK-4"}},
        {false, false, true, {"PK-1", "KK-1", "KK-2", "PK-2"}},
        {false, true, true, {"PK-355.04", "KK-449.29", "KK-543.53", "PK-637.78"}},
        {true, true, false, {"PK-355", "KK-449", "KK-544", "PK-638"}},
    };
    for (const Case& c : cases) {
        RouteData d = referenceRoute();
        d.options.ArcConsecutiveNumbering = c.consecutive;
        d.options.nr_hekt_gl = c.byStation;
        d.options.nr_dok = c.centimetres;
        ComputeRoute(d, grads());
        ASSERT_EQ(d.mainPoints.size(), 4u);
        for (std::size_t k = 0; k < 4; ++k) EXPECT_EQ(d.mainPoints[k].point.number, c.numbers[k]);
        // The main points enter the intermediate points under their own numbers.
        for (const std::string& n : c.numbers)
            EXPECT_TRUE(std::any_of(d.intermediate.begin(), d.intermediate.end(),
                                    [&](const RoutePoint& p) { return p.point.number == n; }))
                << n;
    }
}

}  // namespace
