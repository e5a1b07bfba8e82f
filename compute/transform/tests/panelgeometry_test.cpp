#include <gtest/gtest.h>

#include <cmath>

#include "compute/transform/panelgeometry.h"

namespace {

using kavro::transform::PanelOptions;
using kavro::transform::PlanePoint;
namespace tr = kavro::transform;

constexpr double kPi = 3.14159265358979323846;

PanelOptions zone(int z, double height = 0) {
    PanelOptions o;
    o.Zone1965 = z;
    o.HeightAboveSeaLevel = height;
    return o;
}

TEST(PlaneScaleFactor, HeightReductionWithoutZone) {
    struct Case {
        double height, factor;
    } cases[] = {
        {0, 1},
        {636.765, 1 - 636.765 / 6367650},
        {10000, 1 - 10000 / 6367650.0},
        {10000.01, 1},
        {-1000, 1},
        {-999, 1 + 999 / 6367650.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.height);
        EXPECT_DOUBLE_EQ(tr::PlaneScaleFactor(zone(0, c.height), 5500000, 4500000), c.factor);
    }
    EXPECT_EQ(tr::PlaneScaleFactor(zone(0), 5500000, 4500000), 1.0);
}

TEST(PlaneScaleFactor, ZonesOf1965AtTheirCentresAndCorners) {
    // Centres: the zones' own scale; corner of zone 1 against the survey
    // instructions' closed form, which the point scale follows to 1e-6.
    EXPECT_NEAR(tr::PlaneScaleFactor(zone(1), 5467000, 4637000), 0.9998, 1e-9);
    EXPECT_NEAR(tr::PlaneScaleFactor(zone(2), 5806000, 4603000), 0.9998, 1e-9);
    EXPECT_NEAR(tr::PlaneScaleFactor(zone(3), 5999000, 3501000), 0.9998, 1e-9);
    EXPECT_NEAR(tr::PlaneScaleFactor(zone(4), 5627000, 3703000), 0.9998, 1e-9);
    const double corner = 0.9998 + 6.13164706e-15 * (187000.0 * 187000 + 285000.0 * 285000);
    EXPECT_NEAR(tr::PlaneScaleFactor(zone(1), 5280000, 4352000), corner, 2e-6);
    EXPECT_NEAR(tr::PlaneScaleFactor(zone(5), 800000, 237000), 0.999983, 1e-9);
    EXPECT_NEAR(tr::PlaneScaleFactor(zone(5), 650000, 237000), 0.999983, 1e-9);
    // With a height both apply.
    EXPECT_NEAR(tr::PlaneScaleFactor(zone(1, 636.765), 5467000, 4637000), 0.9998 * (1 - 1e-4), 1e-9);
}

TEST(PlaneScaleFactor, OutsideTheBoxOnlyTheHeight) {
    struct Case {
        int zone;
        double X, Y;
    } cases[] = {
        {1, 5279999, 4637000}, {1, 5467000, 4992001}, {2, 6000001, 4603000}, {3, 5999000, 3263999},
        {4, 5800001, 3703000}, {5, 599999, 237000},   {5, 800000, 768001},   {6, 5467000, 4637000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.zone << " " << c.X << " " << c.Y);
        EXPECT_EQ(tr::PlaneScaleFactor(zone(c.zone), c.X, c.Y), 1.0);
        EXPECT_DOUBLE_EQ(tr::PlaneScaleFactor(zone(c.zone, 636.765), c.X, c.Y), 1 - 1e-4);
    }
    EXPECT_EQ(tr::PlaneScaleFactor(zone(1), 1e20, 1e20), 1.0);
}

// Point scales from PROJ 9 (proj -V, 8 decimals) at geographic points
// carried to the plane by the same command, e.g.
//   echo 23.5 50.5 | proj -V +proj=tmerc +lat_0=0 +lon_0=19 +k=0.9993
//       +x_0=500000 +y_0=-5300000 +ellps=GRS80   (one line)
// 1965 zones 1 and 4 as EPSG:3120 and EPSG:2174 (+proj=sterea ...
// +ellps=krass), zone 5 as EPSG:2175, 2000 as EPSG:2177 and EPSG:2178.
TEST(PlaneScaleFactor, EverySystemAgreesWithProj) {
    struct Case {
        int projection, zone;  // zone: 1965 zone, or 2000 meridian index
        double X, Y, scale, tolerance;
    } cases[] = {
        // System 1992: -700 ppm on the central meridian.
        {4, 0, 459309.21, 500000.00, 0.99930000, 1e-8},      // 19°00' 52°00'
        {4, 0, 302221.30, 818986.45, 1.00055015, 1e-7},      // 23°30' 50°30'
        {4, 0, 635540.06, 201683.02, 1.00039261, 1e-7},      // 14°30' 53°30'
        // System 2000, meridians 18° and 21°.
        {3, 1, 5762899.77, 6500000.00, 0.99992300, 1e-8},    // 18°00' 52°00'
        {3, 1, 6008620.09, 6591355.56, 1.00002537, 1e-7},    // 19°24' 54°12'
        {3, 2, 5574725.04, 7599738.58, 1.00004513, 1e-7},    // 22°24' 50°18'
        // System 1965 (stereographic zones to the third order, see coords).
        {1, 1, 5554760.88, 4763400.14, 0.99994535, 1e-6},    // 22°54' 51°24'
        {1, 4, 5731323.15, 3799724.83, 0.99992420, 1e-6},    // 18°06' 52°36'
        {1, 5, 952088.96, 237000.00, 0.99998300, 1e-8},      // 18°57'30" 51°00'
        {1, 5, 975327.05, 337763.64, 1.00010761, 1e-7},      // 20°24' 51°12'
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.projection << "/" << c.zone << " " << c.X << " " << c.Y);
        PanelOptions o;
        o.Projection = c.projection;
        if (c.projection == 3) o.Zone2000 = c.zone;
        else o.Zone1965 = c.zone;
        EXPECT_NEAR(tr::PlaneScaleFactor(o, c.X, c.Y), c.scale, c.tolerance);
        // The distances follow the factor both ways.
        const double f = tr::PlaneScaleFactor(o, c.X, c.Y);
        EXPECT_DOUBLE_EQ(tr::TerrainDistanceToPlane(o, c.X, c.Y, 100), 100 * f);
        EXPECT_DOUBLE_EQ(tr::PlaneDistanceToTerrain(o, c.X, c.Y, 100), 100 / f);
    }
    // The work's system wins over a 1965 zone left in the options; outside
    // its area the factor is 1.
    PanelOptions o;
    o.Projection = 4;
    o.Zone1965 = 1;
    EXPECT_NEAR(tr::PlaneScaleFactor(o, 459309.21, 500000.00), 0.9993, 1e-8);
    EXPECT_EQ(tr::PlaneScaleFactor(o, 5467000, 4637000), 1.0);
    o.Projection = 3;
    o.Zone2000 = 1;
    EXPECT_EQ(tr::PlaneScaleFactor(o, 5762899.77, 7500000), 1.0);
}

TEST(PanelGeometry, AngleUnits) {
    PanelOptions o;
    EXPECT_DOUBLE_EQ(tr::AngleToRadians(o, 100), kPi / 2);
    o.AnglesInGrads = false;
    EXPECT_DOUBLE_EQ(tr::AngleToRadians(o, 90), kPi / 2);
}

void expectPoint(PlanePoint p, double X, double Y) {
    EXPECT_NEAR(p.X, X, 1e-9);
    EXPECT_NEAR(p.Y, Y, 1e-9);
}

TEST(PanelGeometry, PointsAtDistances) {
    const PanelOptions flat;
    const PlanePoint p{0, 0}, north{100, 0}, east{0, 100}, q{50, 50};
    PlanePoint out{1, 1};
    ASSERT_TRUE(tr::PointFromOrthogonalMeasures(flat, p, north, 10, 5, out));
    expectPoint(out, 10, 5);  // the offset lies east of a line pointing north
    ASSERT_TRUE(tr::PointFromOrthogonalMeasures(flat, p, east, 10, 5, out));
    expectPoint(out, -5, 10);  // ... and south of a line pointing east
    ASSERT_TRUE(tr::PointOnPerpendicularAtDistance(flat, q, p, north, 7, out));
    expectPoint(out, 50, 57);
    ASSERT_TRUE(tr::PointOnParallelAtDistance(flat, q, p, north, -7, out));
    expectPoint(out, 43, 50);
    ASSERT_TRUE(tr::PointOnTurnedLineAtDistance(flat, q, p, north, kPi / 2, 10, out));
    expectPoint(out, 50, 60);  // a quarter turn clockwise: east of Q
    ASSERT_TRUE(tr::PointOnTurnedLineAtDistance(flat, q, p, north, -kPi / 4, std::sqrt(2.0), out));
    expectPoint(out, 51, 49);

    // Terrain lengths are scaled at the point they start from.
    const PanelOptions z1 = zone(1);
    const PlanePoint centre{5467000, 4637000}, far{5467100, 4637000};
    ASSERT_TRUE(tr::PointFromOrthogonalMeasures(z1, centre, far, 1000, 0, out));
    EXPECT_NEAR(out.X - centre.X, 1000 * tr::PlaneScaleFactor(z1, centre.X, centre.Y), 1e-9);
    EXPECT_NEAR(out.X - centre.X, 999.8, 1e-6);
    const PlanePoint q1{5300000, 4400000};
    ASSERT_TRUE(tr::PointOnParallelAtDistance(z1, q1, centre, far, 1000, out));
    EXPECT_NEAR(out.X - q1.X, 1000 * tr::PlaneScaleFactor(z1, q1.X, q1.Y), 1e-9);
    EXPECT_GT(out.X - q1.X, 1000);
}

TEST(PanelGeometry, IntersectionsWithALine) {
    const PanelOptions flat;
    const PlanePoint p{0, 0}, k{100, 0}, q{20, 30};
    // A-B: the line Y = 40 - X / 2 ... through (0, 40) and (80, 0).
    const PlanePoint a{0, 40}, b{80, 0};
    PlanePoint out;
    ASSERT_TRUE(tr::IntersectPerpendicularAtDistance(flat, p, k, 20, a, b, out));
    expectPoint(out, 20, 30);
    ASSERT_TRUE(tr::IntersectPerpendicularThroughPoint(q, p, k, a, b, out));
    expectPoint(out, 20, 30);
    ASSERT_TRUE(tr::IntersectParallelAtDistance(flat, p, k, 10, a, b, out));
    expectPoint(out, 60, 10);
    ASSERT_TRUE(tr::IntersectParallelThroughPoint({0, 10}, p, k, a, b, out));
    expectPoint(out, 60, 10);
    // Turned by 50 grads: the line through the origin along (1, 1) meets A-B at X = Y.
    ASSERT_TRUE(tr::IntersectTurnedLineThroughPoint({0, 0}, p, k, kPi / 4, a, b, out));
    expectPoint(out, 80.0 / 3, 80.0 / 3);
    ASSERT_TRUE(tr::ProjectPointOnLine(p, k, q, out));
    expectPoint(out, 20, 0);
    ASSERT_TRUE(tr::ProjectPointOnLine({0, 0}, {10, 10}, {10, 0}, out));
    expectPoint(out, 5, 5);
}

TEST(PanelGeometry, NoResultKeepsTheOutput) {
    const PanelOptions flat;
    const PlanePoint p{0, 0}, k{100, 0}, q{20, 30}, none{1e20, 1e20};
    const PlanePoint parallelA{0, 10}, parallelB{50, 10};  // parallel to P-K
    const PlanePoint acrossA{10, 0}, acrossB{10, 50};     // perpendicular to P-K
    struct Case {
        const char* what;
        bool result;
    };
    PlanePoint out{7, 8};
    const Case cases[] = {
        {"project on P = K", tr::ProjectPointOnLine(p, p, q, out)},
        {"orthogonal on P = K", tr::PointFromOrthogonalMeasures(flat, p, p, 1, 1, out)},
        {"orthogonal absent measure", tr::PointFromOrthogonalMeasures(flat, p, k, 1e20, 1, out)},
        {"parallel through, A-B parallel", tr::IntersectParallelThroughPoint(q, p, k, parallelA, parallelB, out)},
        {"parallel at distance, A-B parallel",
         tr::IntersectParallelAtDistance(flat, p, k, 3, parallelA, parallelB, out)},
        {"perpendicular through, A-B perpendicular",
         tr::IntersectPerpendicularThroughPoint(q, p, k, acrossA, acrossB, out)},
        {"perpendicular at distance, A-B perpendicular",
         tr::IntersectPerpendicularAtDistance(flat, p, k, 3, acrossA, acrossB, out)},
        {"perpendicular at distance on P = K", tr::IntersectPerpendicularAtDistance(flat, p, p, 3, q, k, out)},
        {"turned, meeting A-B along it",
         tr::IntersectTurnedLineThroughPoint(q, p, k, kPi / 2, acrossA, acrossB, out)},
        {"turned at distance on P = K", tr::PointOnTurnedLineAtDistance(flat, q, p, p, 1, 5, out)},
        {"perpendicular point on P = K", tr::PointOnPerpendicularAtDistance(flat, q, p, p, 5, out)},
        {"parallel point absent Q", tr::PointOnParallelAtDistance(flat, none, p, k, 5, out)},
        {"A = B", tr::IntersectPerpendicularThroughPoint(q, p, k, q, q, out)},
        {"turned lines, parallel",
         tr::IntersectTurnedLines(flat, p, k, parallelA, parallelB, true, 1e15, 1e15, 1e20, 1e20, out)},
        {"turned lines, coinciding ends",
         tr::IntersectTurnedLines(flat, p, p, acrossA, acrossB, true, 1e15, 1e15, 1e20, 1e20, out)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(c.result);
    }
    EXPECT_EQ(out.X, 7);
    EXPECT_EQ(out.Y, 8);
}

TEST(PanelGeometry, Directions) {
    const PlanePoint p{1, 1}, k{1, 11};  // pointing east
    expectPoint(tr::ParallelDirection(p, k), 0, 1);
    expectPoint(tr::PerpendicularDirection(p, k), -1, 0);  // right of east is south
    expectPoint(tr::TurnedDirection(p, k, kPi / 2), -1, 0);
    expectPoint(tr::TurnedDirection(p, k, kPi), 0, -1);
    // Below 1e-15 the vector comes back as it is.
    const PlanePoint r = tr::ParallelDirection({0, 0}, {1e-16, 0});
    EXPECT_EQ(r.X, 1e-16);
    EXPECT_EQ(r.Y, 0);
    const PlanePoint zero = tr::PerpendicularDirection(p, p);
    EXPECT_EQ(zero.X, 0);
    EXPECT_EQ(zero.Y, 0);
}

TEST(PanelGeometry, IntersectTurnedLines) {
    const PanelOptions grads;
    // Line 1 from (0, 0) to (100, 0) (north), line 2 from (50, -50) to (50, 50) (east).
    const PlanePoint s1{0, 0}, e1{100, 0}, s2{50, -50}, e2{50, 50};
    PlanePoint out;
    // Not turned: the plain intersection.
    ASSERT_TRUE(tr::IntersectTurnedLines(grads, s1, e1, s2, e2, true, 1e15, 1e15, 1e20, 1e20, out));
    expectPoint(out, 50, 0);
    // Offsets to the right: line 1 east by 10, line 2 south by 5.
    ASSERT_TRUE(tr::IntersectTurnedLines(grads, s1, e1, s2, e2, true, 1e15, 1e15, 10, 5, out));
    expectPoint(out, 45, 10);
    // Line 2 turned a quarter turn about its middle (50, 0): now it runs
    // south along Y = 0, on top of line 1 -> parallel, no point.
    EXPECT_FALSE(tr::IntersectTurnedLines(grads, s1, e1, s2, e2, false, 1e15, 100, 1e20, 1e20, out));
    // Line 1 turned 100 grads (a quarter turn clockwise) about its middle
    // (50, 0) runs east along X = 50; about its start along X = 0. Line 2
    // runs north along Y = 30.
    const PlanePoint s3{0, 30}, e3{100, 30};
    ASSERT_TRUE(tr::IntersectTurnedLines(grads, s1, e1, s3, e3, false, 100, 1e15, 1e20, 1e20, out));
    expectPoint(out, 50, 30);
    ASSERT_TRUE(tr::IntersectTurnedLines(grads, s1, e1, s3, e3, true, 100, 1e15, 1e20, 1e20, out));
    expectPoint(out, 0, 30);
    // In degrees the same turn is 90.
    PanelOptions degrees;
    degrees.AnglesInGrads = false;
    degrees.DecimalDegrees = true;
    ASSERT_TRUE(tr::IntersectTurnedLines(degrees, s1, e1, s3, e3, false, 90, 1e15, 1e20, 1e20, out));
    expectPoint(out, 50, 30);
}

}  // namespace
