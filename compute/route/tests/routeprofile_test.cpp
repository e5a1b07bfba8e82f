/*
 * Covers the heights of a route: the grade line with its vertical curves, the heights of the point
 * tables, the edge points, and the check of measured points against the design. Tests fill the
 * tables of a RouteData, and the helper compute() runs ComputeRoute and then ComputeProfile on it.
 * The order matters, because the second step puts heights on points that the first one lays.
 * Results land in the same RouteData, and texts for the user collect in the message list. The
 * grade line tests skip both steps and build a GradeLine straight from the vertices.
 */
#include "compute/route/routeprofile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "compute/route/routeaxis.h"
#include "compute/route/routecompute.h"
#include "compute/route/routemodel.h"
#include "core/services/geometry/geometry.h"

using namespace kavro::route;

namespace {

kavro::geometry::GeometryOptions gradOptions() {
    kavro::geometry::GeometryOptions o;
    o.AnglesInGrads = true;
    return o;
}

void setVertex(RouteData& d, int row, double x, double y) {
    // Rows count from 0 and numbers from 1, so row 0 becomes W1.
    d.vertices[row].point.number = "W" + std::to_string(row + 1);
    d.vertices[row].point.X = x;
    d.vertices[row].point.Y = y;
}

// A straight route heading north (X grows) from (0, 0) at station 0 to
// (1000, 0); a grade line over it.
RouteData straightRoute() {
    RouteData d;
    setVertex(d, 0, 0, 0);
    // An empty station is NoValue, so the start at 0 has to be set outright.
    d.vertices[0].hekt = 0;
    d.vertices[0].metr = 0;
    setVertex(d, 1, 1000, 0);
    d.options.OD_PROSTA = 50;
    return d;
}

void setGrade(RouteData& d, int row, double station, double H, double r = NoValue) {
    // The vertex is given by its station and its coordinates stay empty. Without r there is no
    // vertical curve, and the grades meet at a point.
    SplitStation(station, d.vertical[row].hekt, d.vertical[row].metr);
    d.vertical[row].point.number = "N" + std::to_string(row + 1);
    d.vertical[row].point.H = H;
    d.vertical[row].r = r;
}

std::vector<RouteMessage> compute(RouteData& d, ProfileInputs in = {}) {
    // The list of messages from the route is handed on to ComputeProfile, so a test sees the texts
    // of both steps in one list.
    RouteResult r = ComputeRoute(d, gradOptions());
    std::vector<ProfileChartPoint> chart = ComputeProfile(d, in, r.messages);
    (void)chart;
    return r.messages;
}

bool said(const std::vector<RouteMessage>& m, const std::string& part) {
    return std::any_of(m.begin(), m.end(), [&](const RouteMessage& x) { return x.text.find(part) != std::string::npos; });
}

GradeLine gradeOf(RouteData& d) {
    std::vector<RouteMessage> m;
    // There are no route vertices here, so the stations come from the rows themselves. They have
    // to be found before the GradeLine can be built from them.
    const RouteAxis axis(d);
    return GradeLine(d, GradeVertexStations(d, axis, {}, m));
}

TEST(RouteGrade, StraightGradesAreLinearBetweenVerticesAndEmptyOutside) {
    RouteData d;
    setGrade(d, 0, 0, 100);
    setGrade(d, 1, 100, 104);
    setGrade(d, 2, 300, 100);
    const GradeLine g = gradeOf(d);
    ASSERT_EQ(g.Vertices(), 3);
    struct Case {
        double s, H;
    } cases[] = {{0, 100}, {50, 102}, {100, 104}, {200, 102}, {300, 100}};
    for (const Case& c : cases) EXPECT_NEAR(g.HeightAt(c.s), c.H, 1e-12) << c.s;
    EXPECT_EQ(g.HeightAt(-0.01), NoValue);
    EXPECT_EQ(g.HeightAt(300.01), NoValue);
}

// Grades +8 % and -8 % meeting at station 1000, H 100, with R 2000: every
// height lies on the circle of radius R tangent to both grades.
TEST(RouteGrade, VerticalCurveLiesOnTheCircleTangentToBothGrades) {
    for (double sign : {1.0, -1.0}) {  // crest, then sag
        RouteData d;
        setGrade(d, 0, 0, 100 - sign * 80);
        setGrade(d, 1, 1000, 100, 2000);
        setGrade(d, 2, 2000, 100 - sign * 80);
        const GradeLine g = gradeOf(d);
        const double t1 = std::atan(sign * 0.08), t2 = std::atan(-sign * 0.08);
        // The tangent length is T = R * tan(half the turn) = 2000 * 0.08 = 160.
        const double T = 2000 * std::tan(std::fabs(t2 - t1) / 2);
        // T is measured along the slope and stations are horizontal, hence the cosine: the curve
        // runs from about 840.51 to 1159.49.
        const double sA = 1000 - T * std::cos(t1), sB = 1000 + T * std::cos(t2);
        auto gradeIn = [&](double s) { return 100 + sign * 0.08 * (s - 1000); };
        auto gradeOut = [&](double s) { return 100 - sign * 0.08 * (s - 1000); };
        // Meets the grades at its ends with their slopes.
        EXPECT_NEAR(g.HeightAt(sA), gradeIn(sA), 1e-9);
        EXPECT_NEAR(g.HeightAt(sB), gradeOut(sB), 1e-9);
        // The difference takes one height on the grade and one on the curve, so a kink at the
        // joint would show as a wrong slope.
        EXPECT_NEAR((g.HeightAt(sA + 1e-4) - g.HeightAt(sA - 1e-4)) / 2e-4, sign * 0.08, 1e-5);
        EXPECT_NEAR((g.HeightAt(sB + 1e-4) - g.HeightAt(sB - 1e-4)) / 2e-4, -sign * 0.08, 1e-5);
        // The centre is square to the first grade at its tangent point.
        const double cs = sA + sign * 2000 * std::sin(t1), cH = gradeIn(sA) - sign * 2000 * std::cos(t1);
        for (double s = sA; s <= sB; s += (sB - sA) / 20)
            EXPECT_NEAR(std::hypot(s - cs, g.HeightAt(s) - cH), 2000, 1e-6) << s;
        // Below a crest, above a sag, by about T^2 / 2R at the vertex.
        EXPECT_NEAR(sign * (100 - g.HeightAt(1000)), T * T / 4000, 0.005 * T * T / 4000);
        EXPECT_NEAR(g.HeightAt(sA - 10), gradeIn(sA - 10), 1e-9);
    }
}

TEST(RouteGrade, FewerThanThreeVerticesGiveNoHeights) {
    RouteData d = straightRoute();
    setGrade(d, 0, 0, 100);
    // The two vertices span the whole route, so the missing heights come from their number and not
    // from points lying outside the grade line.
    setGrade(d, 1, 1000, 110);
    d.additional[0].hekt = 1;
    d.additional[0].metr = 0;
    compute(d);
    // The loop below would pass on an empty table and prove nothing.
    ASSERT_FALSE(d.intermediate.empty());
    for (const RoutePoint& p : d.intermediate) EXPECT_EQ(p.point.H, NoValue);
    EXPECT_EQ(d.additional[0].point.H, NoValue);
}

TEST(RouteHeights, PointTablesTakeTheGradeAndTheirCrossFalls) {
    RouteData d = straightRoute();
    setGrade(d, 0, 0, 100);
    setGrade(d, 1, 500, 100);
    setGrade(d, 2, 1000, 110);
    // 3.5 m right at -2 %.
    d.additional[0].hekt = 1;
    d.additional[0].metr = 0;
    d.additional[0].przes = 3.5;
    d.additional[0].spadek = -2;
    // A height offset counts for an additional point only with its cross-fall.
    d.additional[1].hekt = 2;
    d.additional[1].metr = 0;
    d.additional[1].przes = 3.5;
    d.additional[1].przesH = 0.15;
    // The fields are hekt, metr, przes, spadek and przesH. The cross-fall is empty here, yet an
    // edge point still gets its height offset: 100 + 0.15.
    d.edgeDefinitions[0] = {0, 0, 3.5, NoValue, 0.15};
    d.edgeDefinitions[1] = {10, 0, 3.5, NoValue, 0.15};
    compute(d);
    EXPECT_NEAR(d.additional[0].point.H, 100 - 0.07, 1e-12);
    EXPECT_NEAR(d.additional[1].point.H, 100, 1e-12);
    ASSERT_GE(d.edgePoints.size(), 3u);
    EXPECT_NEAR(d.edgePoints[2].point.H, 100.15, 1e-12);  // station 100
    for (const RoutePoint& p : d.intermediate) {
        const double s = StationOf(p.hekt, p.metr);
        // From 500 on the grade climbs 10 m in 500 m, which is 1 in 50.
        EXPECT_NEAR(p.point.H, s <= 500 ? 100 : 100 + (s - 500) / 50, 1e-9) << s;
    }

    // The cross-fall then acts on the width from the grade line and not from the axis: (3.5 - 1.5)
    // * -2 % = -0.04, where it was -0.07.
    d.options.PRZES_NIW = 1.5;  // the grade line lies 1.5 m off the axis
    compute(d);
    EXPECT_NEAR(d.additional[0].point.H, 100 - 0.04, 1e-12);
}

TEST(RouteHeights, AProfileWithoutRouteFillsRowsEverySpacing) {
    RouteData d;
    d.options.OD_PROSTA = 50;
    setGrade(d, 0, 0, 100);
    setGrade(d, 1, 60, 106);
    // Its station from the distance to the row before.
    d.vertical[2].point.X = 0;
    d.vertical[2].point.Y = 60;
    d.vertical[2].point.H = 100;
    d.vertical[1].point.X = 0;
    d.vertical[1].point.Y = 0;
    std::vector<RouteMessage> m;
    const std::vector<ProfileChartPoint> chart = ComputeProfile(d, {}, m);
    EXPECT_DOUBLE_EQ(d.vertical[2].hektObl, 120);
    ASSERT_EQ(d.intermediate.size(), 3u);
    // At 50 the height is 100 + 6 * 50 / 60 = 105, and at 100 it is 106 - 6 * 40 / 60 = 102. The
    // rows stop at 100, the last multiple of 50 before the end at 120, which gets no row of its
    // own.
    const double H[] = {100, 105, 102};
    for (int i = 0; i < 3; ++i) {
        EXPECT_DOUBLE_EQ(StationOf(d.intermediate[i].hekt, d.intermediate[i].metr), 50.0 * i);
        EXPECT_NEAR(d.intermediate[i].point.H, H[i], 1e-12);
    }
    ASSERT_EQ(chart.size(), 3u);
    EXPECT_EQ(chart[1].label, "0+50");
    EXPECT_DOUBLE_EQ(chart[2].H, 102);
}

TEST(RouteHeights, GradeVerticesByCoordinatesAskOnceAboutTheirDeviation) {
    RouteData d = straightRoute();
    setGrade(d, 0, 0, 100);
    d.vertical[1].point = {"N2", 400, 0.5, 102, ""};  // 0.5 m off the axis
    d.vertical[2].point = {"N3", 600, -0.2, 103, ""};
    setGrade(d, 3, 1000, 104);
    d.vertical[4].point = {"N5", 1500, 20, 105, ""};  // beyond the end
    std::vector<std::string> asked;
    ProfileInputs in;
    in.askDeviation = [&](const std::string& q) {
        asked.push_back(q);
        // The answer ends the questions but not the computation: both N2 and N3 still get their
        // stations.
        return false;  // Cancel: no more questions
    };
    const auto m = compute(d, in);
    EXPECT_NEAR(d.vertical[1].hektObl, 400, 1e-6);
    EXPECT_NEAR(d.vertical[2].hektObl, 600, 1e-6);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0], "Odchylenie od trasy na pkt N2: 0.500");
    EXPECT_EQ(d.vertical[4].hektObl, NoValue);
    EXPECT_TRUE(said(m, "Punkt N5 jest poza trasą!"));
}

TEST(RouteEdges, BreaksInterpolateOffsetAndFallOnceAtEachStation) {
    RouteData d = straightRoute();
    // Width and cross-fall change linearly between two breaks, so at 50 they are (3.5 + 5.5) / 2 =
    // 4.5 and -3. The height offset is not interpolated: it holds from its break up to the next,
    // 0.10 before 100 and 0.20 from there on.
    d.edgeDefinitions[0] = {0, 0, 3.5, -2, 0.10};
    d.edgeDefinitions[1] = {1, 0, 5.5, -4, 0.20};
    d.edgeDefinitions[2] = {2, 0, 5.5, -4, NoValue};
    d.options.nr_hekt = false;
    ProfileInputs in;
    in.edgePrefix = "K";
    compute(d, in);
    // Station 100 ends one stretch and begins the next, and must give a single point.
    ASSERT_EQ(d.edgePoints.size(), 5u);  // 0, 50, 100, 150, 200: 100 once
    struct Row {
        double s, przes, spadek, przesH;
        const char* number;
    } rows[] = {{0, 3.5, -2, 0.10, "K1"},
                {50, 4.5, -3, 0.10, "K2"},
                {100, 5.5, -4, 0.20, "K3"},  // the break that begins there
                {150, 5.5, -4, 0.20, "K4"},
                {200, 5.5, -4, 0.20, "K5"}};
    for (int i = 0; i < 5; ++i) {
        const EdgePoint& e = d.edgePoints[i];
        EXPECT_DOUBLE_EQ(StationOf(e.hekt, e.metr), rows[i].s);
        EXPECT_NEAR(e.przes, rows[i].przes, 1e-12);
        EXPECT_NEAR(e.spadek, rows[i].spadek, 1e-12);
        EXPECT_EQ(e.przesH, rows[i].przesH);
        EXPECT_EQ(e.point.number, rows[i].number);
        // Right of a route heading north is east.
        EXPECT_NEAR(e.point.X, rows[i].s, 1e-9);
        EXPECT_NEAR(e.point.Y, rows[i].przes, 1e-9);
        EXPECT_EQ(e.uwagi, "Prosta");
    }
}

TEST(RouteEdges, StationNumbersRoundingAndEnds) {
    RouteData d = straightRoute();
    setVertex(d, 1, 2000, 0);
    // From 1200 to 1217 there are exactly four steps of 4.25, so the end point must come out once,
    // neither lost nor doubled.
    d.options.OD_PROSTA = 4.25;
    d.options.okr = false;
    d.options.nr_hekt = true;
    d.options.nr_dok = true;
    d.edgeDefinitions[0] = {12, 0, 3, 0, NoValue};
    d.edgeDefinitions[1] = {12, 17, 3, 0, NoValue};
    ProfileInputs in;
    in.edgePrefix = "K";
    compute(d, in);
    std::vector<std::string> numbers;
    for (const EdgePoint& e : d.edgePoints) numbers.push_back(e.point.number);
    const std::vector<std::string> expected = {"K1200.00", "K1204.25", "K1208.50", "K1212.75", "K1217.00"};
    EXPECT_EQ(numbers, expected);

    d.options.OD_PROSTA = 50;
    d.edgeDefinitions[0] = {12, 9.5, 3, 0, NoValue};  // 1209.50, not K129.50
    d.edgeDefinitions[1] = {13, 15.5, 3, 0, NoValue};
    d.options.okr = false;
    compute(d, in);
    ASSERT_GE(d.edgePoints.size(), 1u);
    EXPECT_EQ(d.edgePoints[0].point.number, "K1209.50");

    // With okr the first point lies on the next multiple of the spacing.
    d.options.okr = true;
    // The edge begins at 12, but its first point moves to 50; with 100, 150 and 200 that makes
    // four points.
    d.edgeDefinitions[0] = {0, 12, 3, 0, NoValue};
    d.edgeDefinitions[1] = {2, 0, 3, 0, NoValue};
    compute(d, in);
    ASSERT_EQ(d.edgePoints.size(), 4u);
    EXPECT_DOUBLE_EQ(StationOf(d.edgePoints[0].hekt, d.edgePoints[0].metr), 50);

    // Beyond the route's end: on the last straight extended.
    d.edgeDefinitions[0] = {19, 50, 0, 0, NoValue};
    d.edgeDefinitions[1] = {20, 50, 0, 0, NoValue};
    compute(d, in);
    ASSERT_EQ(d.edgePoints.size(), 3u);
    EXPECT_NEAR(d.edgePoints[2].point.X, 2050, 1e-9);
    EXPECT_NEAR(d.edgePoints[2].point.Y, 0, 1e-9);
}

TEST(RouteEdges, BreaksOfOneStationAndATooLongEdgeAreSaid) {
    RouteData d = straightRoute();
    d.edgeDefinitions[0] = {0, 0, 3, -2, NoValue};
    d.edgeDefinitions[1] = {1, 0, 3, -2, NoValue};
    // Rows 2 and 3 make a stretch of zero length. Interpolating over it would divide by zero,
    // hence the checks below that width and fall are finite.
    d.edgeDefinitions[2] = {1, 0, 6, -4, NoValue};  // a step at 100
    d.edgeDefinitions[3] = {2, 0, 6, -4, NoValue};
    auto m = compute(d);
    EXPECT_TRUE(said(m, "Wiersze 2 i 3 krawędzi mają ten sam kilometraż"));
    for (const EdgePoint& e : d.edgePoints) {
        EXPECT_TRUE(std::isfinite(e.przes));
        EXPECT_TRUE(std::isfinite(e.spadek));
    }
    ASSERT_EQ(d.edgePoints.size(), 5u);
    EXPECT_DOUBLE_EQ(d.edgePoints[2].przes, 6);  // from 100 on the new break holds

    // At 0.1 m the edge of 1000 m would need 10001 points. The table stops at its limit, and a
    // message must say that the edge was cut.
    d.options.OD_PROSTA = 0.1;
    d.edgeDefinitions[2] = {10, 0, 6, -4, NoValue};
    // Emptied so that the old break at station 200 does not stand after the one at 1000.
    d.edgeDefinitions[3] = {};
    m = compute(d);
    EXPECT_EQ(static_cast<int>(d.edgePoints.size()), EdgePointLimit);
    EXPECT_TRUE(said(m, "Krawędź nie zmieściła się w tabeli punktów krawędzi (4999 punktów)"));
}

void setControl(RouteData& d, int row, const char* number, double x, double y, double H) {
    d.controlPoints[row].point = {number, x, y, H, ""};
}

TEST(RouteControl, DesignHeightsCrossFallsAndDeviations) {
    RouteData d = straightRoute();
    setGrade(d, 0, 0, 100);
    setGrade(d, 1, 500, 100);
    setGrade(d, 2, 1000, 100);
    // The first two values are the station for the left side, the next two the station for the
    // right side, then come the left and the right cross-fall. The left side falls from -2 % at 0
    // to -4 % at 100, which makes -3 % at 50.
    d.controlSections[0] = {0, 0, 0, 0, -2, -2};
    d.controlSections[1] = {1, 0, 1, 0, -4, -2};
    setControl(d, 0, "P1", 50, -3, 99.95);   // 3 m left at 50: -3 %
    setControl(d, 1, "P2", 1500, 0, 99.0);   // off the route
    setControl(d, 2, "P3", 100, -3, 99.95);  // after it: still computed
    setControl(d, 3, "P4", 300, 2, 99.9);    // beyond every section
    auto m = compute(d);
    const ControlPoint& p1 = d.controlPoints[0];
    EXPECT_NEAR(StationOf(p1.hekt, p1.metr), 50, 1e-6);
    EXPECT_NEAR(p1.domiar, -3, 1e-9);
    EXPECT_NEAR(p1.spadek, -3, 1e-9);
    // The design height is 100 - 3 * 0.03 = 99.91. The deviation is measured minus design, 99.95 -
    // 99.91 = 0.04, so a positive value means the point lies too high.
    EXPECT_NEAR(p1.hTeor, 99.91, 1e-9);
    EXPECT_NEAR(p1.odch, 0.04, 1e-9);
    EXPECT_TRUE(said(m, "Punkt P2 jest poza trasą!"));
    // A point off the route is left without values, and the loop must go on to P3 behind it.
    EXPECT_EQ(d.controlPoints[1].hekt, NoValue);
    EXPECT_EQ(d.controlPoints[1].hTeor, NoValue);
    EXPECT_EQ(d.controlPoints[1].odch, NoValue);
    EXPECT_NEAR(d.controlPoints[2].hTeor, 100 - 3 * 0.04, 1e-9);
    // P4 lies at 300 and the sections end at 100. The last cross-fall is not carried on, so there
    // is no design height and no deviation.
    EXPECT_EQ(d.controlPoints[3].spadek, NoValue);
    EXPECT_EQ(d.controlPoints[3].hTeor, NoValue);
    EXPECT_EQ(d.controlPoints[3].odch, NoValue);

    // A lowering of the grade line lowers the design height.
    ProfileInputs in;
    // The design height falls by 0.30 to 99.61, so the deviation of the same measured point grows
    // to 0.34.
    in.lowering = 0.30;
    compute(d, in);
    EXPECT_NEAR(d.controlPoints[0].hTeor, 99.61, 1e-9);
    EXPECT_NEAR(d.controlPoints[0].odch, 0.34, 1e-9);
}

TEST(RouteControl, SectionsOfOneStationAreRefusedByRow) {
    RouteData d = straightRoute();
    setGrade(d, 0, 0, 100);
    setGrade(d, 1, 500, 100);
    setGrade(d, 2, 1000, 100);
    d.controlSections[0] = {0, 0, 0, 0, -2, -2};
    // Each side has its own stations. On the right, rows 1 and 2 both stand at 0 while the left
    // moves on to 100, so the message must name the side as well as the rows.
    d.controlSections[1] = {1, 0, 0, 0, -4, -2};
    d.controlSections[2] = {1, 0, 5, 0, -4, -2};
    setControl(d, 0, "P1", 0, 2, 100);  // right, at the right side's double station 0
    auto m = compute(d);
    EXPECT_TRUE(said(m, "Wiersze 1 i 2 przekrojów mają ten sam kilometraż (prawa strona)"));
    EXPECT_EQ(d.controlPoints[0].spadek, NoValue);
}

TEST(RouteProfile, ComputingTwiceGivesTheSameTables) {
    RouteData d = straightRoute();
    setGrade(d, 0, 0, 100);
    setGrade(d, 1, 500, 108, 3000);
    setGrade(d, 2, 1000, 101);
    d.edgeDefinitions[0] = {0, 0, 3.5, -2, NoValue};
    d.edgeDefinitions[1] = {10, 0, 3.5, -2, NoValue};
    d.controlSections[0] = {0, 0, 0, 0, -2, -2};
    d.controlSections[1] = {10, 0, 10, 0, -2, -2};
    setControl(d, 0, "P1", 480, 3, 107);
    compute(d);
    // A copy by value, since the second run writes into the same tables.
    const RouteData first = d;
    // The tables now hold the results of the first run. They must be replaced and not added to or
    // used as input, so the heights are compared exactly.
    compute(d);
    ASSERT_EQ(d.intermediate.size(), first.intermediate.size());
    for (std::size_t i = 0; i < d.intermediate.size(); ++i)
        EXPECT_EQ(d.intermediate[i].point.H, first.intermediate[i].point.H);
    ASSERT_EQ(d.edgePoints.size(), first.edgePoints.size());
    for (std::size_t i = 0; i < d.edgePoints.size(); ++i) EXPECT_EQ(d.edgePoints[i].point.H, first.edgePoints[i].point.H);
    EXPECT_EQ(d.controlPoints[0].odch, first.controlPoints[0].odch);
    // Two empty deviations would be equal as well; this shows that a real one was compared.
    EXPECT_TRUE(IsGiven(d.controlPoints[0].odch));
}

}  // namespace
