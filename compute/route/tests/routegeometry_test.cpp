/*
 * Pins the plane geometry of a route and the switch between two ways of writing a station. X
 * points north and Y east; azimuths are in grads, clockwise from north. The geometry tests pass
 * bare points to the functions and compare with values worked out by hand or read from a reference
 * table. The station tests switch one RouteData on and then off again, so their second half
 * depends on the state left by the first.
 */
#include "compute/route/routegeometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>

#include "compute/route/routemodel.h"

using namespace kavro::route;

namespace {

PointRecord at(double x, double y) {
    PointRecord p;
    p.X = x;
    p.Y = y;
    return p;
}

TEST(RouteGeometry, VertexAngleIsClockwiseFromFirstToSecondDirection) {
    struct Case {
        PointRecord a, b, c;
        double expected;
    } cases[] = {
        {at(0, 100), at(100, 0), at(0, 0), 300},
        {at(100, 0), at(0, 100), at(0, 0), 100},
        {at(-10, 0), at(10, 0), at(0, 0), 200},
        {at(0, 0), at(10, 0), at(0, 0), NoValue},
    };
    for (const Case& c : cases) EXPECT_NEAR(VertexAngle(c.a, c.b, c.c), c.expected, 1e-9);
}

TEST(RouteGeometry, PointAzimuthByQuadrant) {
    struct Case {
        double x, y, expected;
    } cases[] = {{10, 0, 0}, {0, 10, 100}, {-10, 0, 200}, {0, -10, 300}, {10, -10, 350}, {-10, 10, 150}, {0, 0, 300}};
    for (const Case& c : cases) EXPECT_NEAR(PointAzimuth(at(0, 0), at(c.x, c.y)), c.expected, 1e-9) << c.x << " " << c.y;
}

TEST(RouteGeometry, PointOnLineLaysAcrossToTheRight) {
    PointRecord out;
    out.number = "kept";
    // 5 is the distance along the line and 2 the distance across. The overload with an output
    // argument sets the coordinates and leaves the number of the point alone.
    PointOnLine(at(0, 0), at(10, 0), 5, 2, out);
    EXPECT_DOUBLE_EQ(out.X, 5);
    EXPECT_DOUBLE_EQ(out.Y, 2);
    EXPECT_EQ(out.number, "kept");
    // Heading east: right is south.
    const PointRecord east = PointOnLine(at(0, 0), at(0, 10), 5, 2);
    EXPECT_DOUBLE_EQ(east.X, -2);
    EXPECT_DOUBLE_EQ(east.Y, 5);
}

TEST(RouteGeometry, ClothoidPointAtLengthEqualToParameter) {
    // With A = l = 100 the end radius is A * A / l = 100 and the tangent angle l / 2R = 0.5 rad.
    // The series then gives x = 100 * (1 - 0.025 + 0.00029) = 97.529.
    const LocalXY p = ClothoidPoint(100, 100);
    EXPECT_NEAR(p.x, 97.529, 5e-4);
    EXPECT_NEAR(p.y, 16.371, 5e-4);
}

// Points from scipy.special.fresnel (make_route_reference.py) up to a
// tangent angle of 100 grads, where a series cut after four terms is 50 mm off.
TEST(RouteGeometry, ClothoidPointMatchesFresnelIntegrals) {
    std::ifstream in(std::string(KAVRO_SOURCE_DIR) + "/compute/route/tests/data/route_reference.txt");
    ASSERT_TRUE(in) << "route_reference.txt";
    std::string line;
    int rows = 0;
    while (std::getline(in, line)) {
        std::istringstream s(line);
        std::string tag;
        double A, l, x, y;
        // Lines with another tag and empty lines are skipped.
        if (!(s >> tag) || tag != "clothoid") continue;
        s >> A >> l >> x >> y;
        const LocalXY p = ClothoidPoint(A, l);
        EXPECT_NEAR(p.x, x, 1e-6) << "A " << A << " l " << l;
        EXPECT_NEAR(p.y, y, 1e-6) << "A " << A << " l " << l;
        ++rows;
    }
    // Without this check a table with no clothoid lines would pass, as the loop would compare
    // nothing.
    EXPECT_GT(rows, 0);
}

TEST(RouteGeometry, NearestHalfDownRoundsAnExactHalfDown) {
    struct Case {
        double x;
        int expected;
    } cases[] = {{2.5, 2}, {2.6, 3}, {2.4, 2}, {3.0, 3}, {0.2460, 0}};
    for (const Case& c : cases) EXPECT_EQ(NearestHalfDown(c.x), c.expected) << c.x;
}

TEST(RouteGeometry, TanGuarded) {
    EXPECT_NEAR(TanGuarded(std::atan(0.5)), 0.5, 1e-15);
    // A tolerance of 0 asks for exactly 0.
    EXPECT_NEAR(TanGuarded(0), 0, 0);
}

TEST(RouteModel, StationFormSwitchesBothWays) {
    RouteData d;
    d.vertices[0].hekt = 0;
    d.vertices[0].metr = 1587.25;
    d.vertices[1].hekt = 3;
    d.vertices[1].metr = 0;  // left alone when switched on
    d.additional[0].metr = 250;
    // Switching on moves the whole hundreds of metr into hekt: 1587.25 becomes 15 and 87.25. A row
    // that already has hundreds, like 3 and 0, is not split again.
    SetStationForm(d, true);
    EXPECT_DOUBLE_EQ(d.vertices[0].hekt, 15);
    EXPECT_NEAR(d.vertices[0].metr, 87.25, 1e-9);
    EXPECT_DOUBLE_EQ(d.vertices[1].hekt, 3);
    EXPECT_DOUBLE_EQ(d.vertices[1].metr, 0);
    EXPECT_DOUBLE_EQ(d.additional[0].hekt, 2);
    EXPECT_DOUBLE_EQ(d.additional[0].metr, 50);
    // Switching off adds the hundreds back and sets hekt to 0, so the row that was left alone now
    // reads 0 and 300.
    SetStationForm(d, false);
    EXPECT_DOUBLE_EQ(d.vertices[0].hekt, 0);
    EXPECT_NEAR(d.vertices[0].metr, 1587.25, 1e-9);
    EXPECT_DOUBLE_EQ(d.vertices[1].metr, 300);
    // Empty rows stay empty.
    EXPECT_EQ(d.vertices[2].metr, NoValue);
    EXPECT_EQ(d.vertices[2].hekt, NoValue);
}

TEST(RouteModel, StationFormSwitchesTheGradeLineAndEdgeBreaksToo) {
    RouteData d;
    d.vertical[0].metr = 1250.5;
    d.edgeDefinitions[0].metr = 340;
    // Computed stations and the controlled points stay outside the switch in both directions;
    // their values must come through unchanged.
    d.stationQueries[0].hektObl = 1234;  // a computed station: not switched
    d.controlPoints[0].metr = 777;
    SetStationForm(d, true);
    EXPECT_DOUBLE_EQ(d.vertical[0].hekt, 12);
    EXPECT_NEAR(d.vertical[0].metr, 50.5, 1e-9);
    EXPECT_DOUBLE_EQ(d.edgeDefinitions[0].hekt, 3);
    EXPECT_NEAR(d.edgeDefinitions[0].metr, 40, 1e-9);
    EXPECT_EQ(d.stationQueries[0].hektObl, 1234);
    EXPECT_EQ(d.controlPoints[0].metr, 777);
    EXPECT_EQ(d.controlPoints[0].hekt, NoValue);
    SetStationForm(d, false);
    EXPECT_NEAR(d.vertical[0].metr, 1250.5, 1e-9);
    EXPECT_DOUBLE_EQ(d.edgeDefinitions[0].hekt, 0);
    EXPECT_NEAR(d.edgeDefinitions[0].metr, 340, 1e-9);
}

}  // namespace
