/*
 * Checks the geometry routines against figures small enough to work out by hand, such as 3-4-5
 * triangles, and against point scales computed with PROJ. Most tests walk a table of cases; where
 * a routine has an inverse, its result is fed back and must return the input. The line and circle
 * tests run on a fixture that puts a scripted user interface in place, because those intersections
 * report failure with a message as well as by returning false. They therefore check which messages
 * appeared, and that none did on success. Coordinates follow the survey order throughout: X north
 * first, then Y east.
 */
#include "core/services/geometry/geometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/ui/ui.h"
#include "settings/options.h"

using namespace kavro::geometry;

namespace {

// Sets the plane coordinates only; number, height and the rest stay as a new PointRecord has them.
PointRecord pt(double X, double Y) {
    PointRecord p;
    p.X = X;
    p.Y = Y;
    return p;
}

// Fills in the system and the 2000 zone and leaves the other options at their defaults. The 1965
// zone is not set here because the scale and reduction routines take it as an argument of their
// own.
GeometryOptions projection(int system, int zone2000 = 0) {
    GeometryOptions o;
    o.Projection = system;
    o.Zone2000 = zone2000;
    return o;
}

// Catches the messages of the intersection routines. GoogleTest builds a new fixture for each
// test, so the list of shown messages starts empty every time.
class GeometryUi : public ::testing::Test {
protected:
    kavro::ui::ScriptedUi ui_;
    // Must stay declared after ui_: members are destroyed in reverse order, so the installation
    // ends before the object it points to goes away.
    kavro::ui::ScopedInstall install_{&ui_};
    // Returns the texts in the order they are listed by the scripted interface, so comparing the
    // whole vector checks wording, number and order of the messages at once.
    std::vector<std::string> shownTexts() const {
        std::vector<std::string> t;
        for (const auto& s : ui_.shown()) t.push_back(s.message.text);
        return t;
    }
};

}  // namespace

TEST(Geometry, CoordinatesEqualAtTheDisplayDecimals) {
    // Rounding comes before comparing: 100.006 and 100.001 differ by only 0.005, but round to
    // 100.01 and 100.00, one full unit apart, so they are unequal. 10.4 and 9.6 differ by 0.8 and
    // both round to 10, so they are equal at 0 decimals. Two absent values count as equal.
    struct Case {
        int decimals;
        double a, b;
        bool equal;
    } cases[] = {
        {2, 100.004, 100.001, true},  {2, 100.006, 100.001, false}, {0, 10.4, 9.6, true},
        {3, 5.0004, 5.0001, true},    {3, 5.0006, 5.0001, false},   {2, -0.004, 0.004, true},
        {2, 1e20, 1e20, true},        {2, 1e20, 0, false},          {5, 1.000004, 1.000001, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CoordinatesEqual(c.decimals, c.a, c.b), c.equal) << c.decimals << " " << c.a << " " << c.b;
}

TEST(Geometry, AzimuthsByQuadrant) {
    // The point at Y = -1e-9 lies a hair west of north: the angle is 1e-10 radians, about 6.4e-9
    // grads, so the azimuth must stay just below 400 and not fall to 0. The tolerance of 1e-9 is
    // fine enough to tell the two apart.
    struct Case {
        double x2, y2, azimuth;
    } cases[] = {
        {10, 0, 0},      {0, 10, 100},       {-10, 0, 200},      {0, -10, 300},      {-10, -10, 250},
        {10, 10, 50},    {-10, 10, 150},     {10, -10, 350},     {10, -1e-9, 400 - 1e-10 * Rho},
        {0, 0, -1},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(AzimuthGrads(0, 0, c.x2, c.y2), c.azimuth, 1e-9) << c.x2 << " " << c.y2;
        EXPECT_NEAR(AzimuthOfDelta(c.x2, c.y2), c.azimuth, 1e-9);
        EXPECT_NEAR(static_cast<double>(AzimuthOfDeltaExt(c.x2, c.y2)), c.azimuth, 1e-9);
        // The same differences from a start at (5, 7) must give the same azimuths, since only the
        // difference of the points counts.
        EXPECT_NEAR(AzimuthBetween(pt(5, 7), pt(5 + c.x2, 7 + c.y2)), c.azimuth, 1e-9);
    }
    // Always in [0, 400).
    for (double a = 0; a < 6.3; a += 0.01) {
        // The loop angle is in radians and runs a little past the full circle of 6.2832, so
        // directions on both sides of north are tried, where a result could slip to 400 or below
        // 0.
        const double az = AzimuthOfDelta(std::cos(a), std::sin(a));
        EXPECT_GE(az, 0);
        EXPECT_LT(az, 400);
    }
}

TEST(Geometry, AnglesClockwiseAtTheVertex) {
    // The angle is the azimuth of B less the azimuth of A, brought into the circle. For A east and
    // B north that is 0 - 100 = -100, which becomes 300.
    struct Case {
        double xa, ya, xb, yb, angle;
    } cases[] = {
        {10, 0, 20, 0, 0},      // same direction
        {10, 0, 0, 10, 100},    // B 90 degrees clockwise of A
        {10, 0, 0, -10, 300},
        {10, 0, -5, 0, 200},
        {0, 10, 10, 0, 300},
        {10, 10, -10, 10, 100},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(AngleAtPoint(c.xa, c.ya, c.xb, c.yb, 0, 0), c.angle, 1e-9);
        // The whole figure is moved by (3, -2), vertex included, which must not change the angle.
        EXPECT_NEAR(AngleBetween(pt(c.xa + 3, c.ya - 2), pt(c.xb + 3, c.yb - 2), pt(3, -2)), c.angle, 1e-9);
    }
    // With A or B on the vertex there is no direction. The -1 that the azimuth routines give for
    // coincident points must not enter the subtraction, so the answer is NoValue.
    EXPECT_EQ(AngleAtPoint(0, 0, 10, 0, 0, 0), NoValue);
    EXPECT_EQ(AngleAtPoint(10, 0, 0, 0, 0, 0), NoValue);
}

TEST(Geometry, Distances) {
    // The points are 5 apart in plan and 12 in height, so the spatial distance is 13. One absent
    // height is enough to fall back to the horizontal 5.
    EXPECT_DOUBLE_EQ(Distance(true, 0, 0, 3, 4, 0, 12), 5);
    EXPECT_DOUBLE_EQ(Distance(false, 0, 0, 3, 4, 0, 12), 13);
    EXPECT_DOUBLE_EQ(Distance(false, 0, 0, 3, 4, 0, NoValue), 5);
    EXPECT_DOUBLE_EQ(Distance(false, 0, 0, 3, 4, NoValue, 12), 5);
    // An absent coordinate gives 0, not NoValue, so a zero result alone does not tell a caller
    // that the points coincide.
    EXPECT_EQ(Distance(true, NoValue, 0, 3, 4, 0, 0), 0);
    EXPECT_EQ(Distance(true, 0, 0, 3, NoValue, 0, 0), 0);
    EXPECT_DOUBLE_EQ(PointDistance(pt(1, 1), pt(4, 5)), 5);
}

TEST(Geometry, AngleUnitsToGrads) {
    GeometryOptions dms;
    dms.AnglesInGrads = false;
    GeometryOptions decimal = dms;
    decimal.DecimalDegrees = true;
    // In d.mmss, 45.3 reads as 45°30', which is 45.5 degrees, and 45.5 / 0.9 = 50.5556 grads; the
    // decimal case therefore needs 45.5 for the same result. The sign applies to the whole angle,
    // minutes included. The grads argument decides, not the option: with it set, the degree
    // options pass 123.4567 through unchanged.
    struct Case {
        const GeometryOptions* o;
        bool grads;
        double value, expected;
    } cases[] = {
        {&dms, false, 90.0, 100},
        {&dms, false, -45.3, -50.5555555555},
        {&dms, false, 45.3, 50.5555555555},
        {&dms, false, 1000.5, NoValue},
        {&dms, false, 10.0130, (10 + 1.0 / 60 + 30.0 / 3600) / 0.9},
        {&dms, false, 359.5959, (359 + 59.0 / 60 + 59.0 / 3600) / 0.9},
        {&decimal, false, 90, 100},
        {&decimal, false, -45.5, -50.5555555555},
        {&dms, true, 123.4567, 123.4567},
        {&dms, true, 1e20, NoValue},
    };
    for (const Case& c : cases) {
        const double g = AngleToGrads(*c.o, c.grads, c.value);
        if (c.expected == NoValue) EXPECT_EQ(g, NoValue) << c.value;
        else EXPECT_NEAR(g, c.expected, 1e-9) << c.value;
    }
    EXPECT_NEAR(AngleToGrads(dms, false, -45.3), -50.5556, 5e-5);
}

TEST(Geometry, GradsToTheUsersUnit) {
    GeometryOptions dms;
    dms.AnglesInGrads = false;
    GeometryOptions decimal = dms;
    decimal.DecimalDegrees = true;
    // 100 grads are 90 degrees. 50.5556 grads are 45.5 degrees, written 45.3 as degrees and
    // minutes.
    EXPECT_NEAR(GradsToAngle(dms, false, 100), 90.0, 1e-12);
    EXPECT_NEAR(GradsToAngle(dms, false, 50.5555555556), 45.3, 1e-9);
    EXPECT_NEAR(GradsToAngle(dms, false, -50.5555555556), -45.3, 1e-9);
    EXPECT_NEAR(GradsToAngle(decimal, false, 100), 90, 1e-12);
    // The tolerance of 0 asks for the very same value: with grads as the unit nothing is
    // converted.
    EXPECT_NEAR(GradsToAngle(dms, true, 321.5), 321.5, 0);
    EXPECT_EQ(GradsToAngle(dms, false, 1000.5), NoValue);
    // 10°0'59.8" has seconds that round to 60: they carry into the minutes.
    EXPECT_NEAR(GradsToAngle(dms, false, (10 + 59.8 / 3600) / 0.9), 10.01, 1e-9);
    // 10°59'59.8": seconds carry, then minutes carry into the degrees.
    EXPECT_NEAR(GradsToAngle(dms, false, (10 + 59.0 / 60 + 59.8 / 3600) / 0.9), 11.0, 1e-9);
    // 359°59'59.9" comes back as 0.
    EXPECT_NEAR(GradsToAngle(dms, false, (359 + 59.0 / 60 + 59.9 / 3600) / 0.9), 0, 1e-9);
    // Whole seconds survive the round trip through grads.
    for (double v : {0.0001, 12.3456, 89.5959, 179.0001, 271.4530, -33.2015}) {
        // The way back rounds to whole seconds, so only values without a fraction of a second can
        // return unchanged. One second is 0.0001 in this notation, so 1e-8 allows a ten-thousandth
        // of a second.
        const double back = GradsToAngle(dms, false, AngleToGrads(dms, false, v));
        EXPECT_NEAR(back, v, 1e-8) << v;
    }
}

// Point scale factors from PROJ (proj -I then proj -V, 8 decimals) at plane
// points: EPSG 2180 for 1992, the 2000 zone of 21°, the 1965 zone 5
// (transverse Mercator) and zone 1 (double stereographic).
TEST(Geometry, ScaleDistortionAgreesWithProj) {
    struct Case {
        int projection, zone1965, zone2000;
        double X, Y, scale;
    } cases[] = {
        {4, 0, 0, 500000, 500000, 0.99930000},   {4, 0, 0, 450000, 250000, 1.00006759},
        {4, 0, 0, 600000, 750000, 1.00006736},   {4, 0, 0, 700000, 150000, 1.00080390},
        {4, 0, 0, 300000, 620000, 0.99947689},   {3, 0, 2, 5800000, 7500000, 0.99992300},
        {3, 0, 2, 5600000, 7400000, 1.00004576}, {3, 0, 2, 6000000, 7650000, 1.00019900},
        {1, 5, 0, 300000, 237000, 0.99998300},   {1, 5, 0, 250000, 300000, 1.00003179},
        {1, 5, 0, 200000, 180000, 1.00002294},   {1, 1, 0, 5467000, 4637000, 0.99980000},
        {1, 1, 0, 5400000, 4700000, 0.99985192}, {1, 1, 0, 5550000, 4550000, 0.99988875},
    };
    for (const Case& c : cases) {
        // The zone of the 2000 system travels in the options, that of 1965 as an argument. Each
        // system reads its own, so the other is 0 in the table.
        GeometryOptions o = projection(c.projection, c.zone2000);
        // Starts at a value no case can expect, so a routine that returned true without writing k
        // would fail the comparison.
        double k = 99;
        ASSERT_TRUE(GetScaleDistortion(o, c.zone1965, c.X, c.Y, k)) << c.X << " " << c.Y;
        // k is the departure from 1, hence the addition. The reference values have 8 decimals, so
        // they alone can be off by 5e-9.
        EXPECT_NEAR(1 + k, c.scale, 2e-8) << c.projection << " " << c.X << " " << c.Y;
        // The instructions' closed forms agree to a few millionths.
        double approx = 99;
        ASSERT_TRUE(ApproximateScaleDistortion(o, c.zone1965, c.X, c.Y, approx));
        // A difference of 1.5e-5 amounts to 15 mm on a kilometre.
        EXPECT_NEAR(approx, k, 1.5e-5) << c.projection << " " << c.X << " " << c.Y;
    }
}

TEST(Geometry, ScaleDistortionAreas) {
    double k = 99;
    // 1992 on the central meridian: 1 - 0.0007.
    ASSERT_TRUE(GetScaleDistortion(projection(4), 0, 500000, 500000, k));
    EXPECT_NEAR(k, -0.0007, 1e-9);
    // One metre below X = 0 is already outside the area, and k must then be set to 0, overwriting
    // the -0.0007 left by the call above.
    EXPECT_FALSE(GetScaleDistortion(projection(4), 0, -1, 500000, k));
    EXPECT_EQ(k, 0);
    EXPECT_FALSE(GetScaleDistortion(projection(4), 0, 500000, 1000001, k));
    // 1965 zone 1 with a 6-digit Y: no distortion.
    EXPECT_FALSE(GetScaleDistortion(projection(1), 1, 5467000, 463700, k));
    EXPECT_EQ(k, 0);
    EXPECT_FALSE(GetScaleDistortion(projection(1), 1, 4999000, 4637000, k));
    // Zones of the 1965 system run from 1 to 5; 0 and 6 are tried with a point that zone 1
    // accepts, so the zone alone causes the refusal.
    EXPECT_FALSE(GetScaleDistortion(projection(1), 0, 5467000, 4637000, k));
    EXPECT_FALSE(GetScaleDistortion(projection(1), 6, 5467000, 4637000, k));
    EXPECT_FALSE(GetScaleDistortion(projection(1), 5, 300000, 99000, k));
    // 2000: the zone offset of the chosen meridian, none for 27°.
    EXPECT_TRUE(GetScaleDistortion(projection(3, 0), 0, 5800000, 5500000, k));
    // The 2000 system has the scale 0.999923 on its central meridian, which is 77 millionths short
    // of 1.
    EXPECT_NEAR(k, -77e-6, 1e-9);
    // A Y of 7500000 belongs to the 21° meridian, zone 2. With zone 0 chosen, the meridian of 15°
    // around Y = 5500000, the same point lies outside.
    EXPECT_FALSE(GetScaleDistortion(projection(3, 0), 0, 5800000, 7500000, k));
    EXPECT_FALSE(GetScaleDistortion(projection(3, 4), 0, 5800000, 9500000, k));
    EXPECT_FALSE(GetScaleDistortion(projection(3, 2), 0, 5200000, 7500000, k));
    // A fixed factor.
    GeometryOptions f = projection(2);
    f.ProjectionFactor = 0.9995;
    EXPECT_TRUE(GetScaleDistortion(f, 0, 1, 2, k));
    // For the fixed factor k comes back as the factor itself, 0.9995, and not as the departure
    // -0.0005. Code that uses k has to treat this projection apart from the map systems, where the
    // scale is 1 + k.
    EXPECT_EQ(k, 0.9995);
}

TEST(Geometry, ReductionsToThePlaneAndBack) {
    // With no projection and no height the distance must come back bit for bit, so the comparison
    // is exact.
    EXPECT_EQ(ReduceDistanceToPlane(projection(0), 0, 1, 2, 0, 123.456), 123.456);
    // 1992 central meridian at sea level.
    EXPECT_NEAR(ReduceDistanceToPlane(projection(4), 0, 500000, 500000, 0, 1000), 999.3, 1e-6);
    // Height: d·(1 − H/R).
    EXPECT_NEAR(ReduceDistanceToPlane(projection(0), 0, 1, 2, 636.765, 1000), 999.9, 1e-9);
    // Outside the area the reduction keeps only the height part.
    EXPECT_NEAR(ReduceDistanceToPlane(projection(4), 0, -5, 500000, 0, 1000), 1000, 1e-12);
    GeometryOptions f = projection(2);
    f.ProjectionFactor = 0.9995;
    EXPECT_NEAR(ReduceDistanceToPlane(f, 0, 0, 0, 0, 1000), 999.5, 1e-9);

    // The map points lie inside their systems' areas and the heights are not 0, so for the map
    // systems and the fixed factor both the scale and the height part have to be undone on the way
    // back.
    struct Case {
        GeometryOptions o;
        int zone;
        double X, Y, H;
    } cases[] = {
        {projection(0), 0, 1, 2, 350},
        {projection(1), 1, 5400000, 4700000, 210},
        {projection(1), 5, 250000, 300000, 120},
        {projection(3, 2), 0, 5600000, 7400000, 500},
        {projection(4), 0, 700000, 150000, 80},
        {f, 0, 0, 0, 300},
    };
    for (const Case& c : cases) {
        for (double d : {1.0, 250.0, 4321.5}) {
            const double p = ReduceDistanceToPlane(c.o, c.zone, c.X, c.Y, c.H, d);
            // The tolerance grows with the length: 1e-9 of it, or about 0.004 mm at 4321.5 m.
            EXPECT_NEAR(ReduceDistanceToTerrain(c.o, c.zone, c.X, c.Y, c.H, p), d, 1e-9 * d)
                << c.o.Projection << " " << d;
        }
    }
    // Going back to the terrain divides by the scale. A factor of 0 cannot be divided by, so the
    // plane distance is returned as it came.
    GeometryOptions zero = projection(2);
    zero.ProjectionFactor = 0;
    EXPECT_EQ(ReduceDistanceToTerrain(zero, 0, 0, 0, 0, 77), 77);
}

TEST(Geometry, PolarPointsComputedAndSetOut) {
    GeometryOptions o;
    const PointRecord s = pt(1000, 2000);
    const PointRecord r1 = pt(1100, 2000);  // azimuth 0
    PointRecord out;
    out.number = "7";
    double misclosure = 0;
    // One reference read at 0: a reading of 100 points east.
    PolarPoint(o, s, r1, PointRecord{}, 0, NoValue, 100, 50, true, out, misclosure);
    // Reference azimuth 0 less reading 0 leaves no turn, so the reading 100 is the azimuth 100: 50
    // m due east.
    EXPECT_NEAR(out.X, 1000, 1e-9);
    EXPECT_NEAR(out.Y, 2050, 1e-9);
    // The caller's number must survive, because only X and Y of the output are written.
    EXPECT_EQ(out.number, "7");
    EXPECT_EQ(misclosure, NoValue);

    // Reference read at 30: every direction turns by -30.
    PolarPoint(o, s, r1, PointRecord{}, 30, NoValue, 130, 50, true, out, misclosure);
    // The turn is 0 - 30, so the reading 130 becomes azimuth 100 and the point is the same as
    // before.
    EXPECT_NEAR(out.X, 1000, 1e-9);
    EXPECT_NEAR(out.Y, 2050, 1e-9);

    // Two references with readings off by 0.002 g: half goes into the orientation.
    const PointRecord r2 = pt(1000, 2100);  // azimuth 100
    // The eastern point is passed as the first reference here. It gives a turn of 100 - 100.002 =
    // -0.002, the northern one 0 - 0 = 0. The misclosure is first less second, -0.002, and the
    // mean turn of -0.001 takes the reading 200 to azimuth 199.999.
    PolarPoint(o, s, r2, r1, 100.002, 0, 200, 10, true, out, misclosure);
    EXPECT_NEAR(misclosure, -0.002, 1e-9);
    const double az = AzimuthGrads(s.X, s.Y, out.X, out.Y);
    EXPECT_NEAR(az, 199.999, 1e-7);
    EXPECT_NEAR(PointDistance(s, out), 10, 1e-9);

    // An absent distance or reading leaves the point as it was.
    PointRecord untouched = pt(1, 2);
    PolarPoint(o, s, r1, PointRecord{}, 0, NoValue, 100, NoValue, true, untouched, misclosure);
    EXPECT_EQ(untouched.X, 1);
    PolarPoint(o, s, r1, PointRecord{}, 0, NoValue, 1e20, 5, true, untouched, misclosure);
    EXPECT_EQ(untouched.Y, 2);

    // Setting out gives back the reading and the distance.
    PointRecord so;
    // The target lies 30 north and 40 east of the station, at azimuth 59.03 and distance 50.
    // Adding the reference reading of 30 gives a reading of about 89.03.
    PolarPoint(o, s, r1, PointRecord{}, 30, NoValue, 1000 + 30, 2040, false, so, misclosure);
    EXPECT_NEAR(so.X, 30 + AngleAtPoint(1100, 2000, 1030, 2040, 1000, 2000), 1e-9);
    EXPECT_NEAR(so.Y, 50, 1e-9);
    PolarPoint(o, s, r1, PointRecord{}, 350, NoValue, 1000, 2050, false, so, misclosure);
    EXPECT_NEAR(so.X, 50, 1e-9);  // 350 + 100 less 400
    // A target on the station has no direction to set out, and the distance is then marked NoValue
    // instead of 0.
    PolarPoint(o, s, r1, PointRecord{}, 0, NoValue, 1000, 2000, false, so, misclosure);
    EXPECT_EQ(so.Y, NoValue);

    // With the reductions on, the plane distance is the reduced one and
    // setting out takes it back to the terrain.
    GeometryOptions red = projection(4);
    red.ProjectionReductions = true;
    const PointRecord s92 = pt(500000, 500000), r92 = pt(500100, 500000);
    PolarPoint(red, s92, r92, PointRecord{}, 0, NoValue, 100, 1000, true, out, misclosure);
    EXPECT_NEAR(out.Y - 500000, 999.3, 1e-6);
    // The point just computed becomes the target, so the call has to return the reading 100 and
    // the terrain distance 1000 it was made from.
    PolarPoint(red, s92, r92, PointRecord{}, 0, NoValue, out.X, out.Y, false, so, misclosure);
    EXPECT_NEAR(so.X, 100, 1e-9);
    EXPECT_NEAR(so.Y, 1000, 1e-6);
}

TEST(Geometry, PolarPointInDegreesMinutesSeconds) {
    GeometryOptions o;
    o.AnglesInGrads = false;
    PointRecord out;
    double mis = 0;
    // The reading 90.0000 means 90 degrees, which is 100 grads and due east. Taken as 90 grads it
    // would put the point at X = 3.13 instead of 0.
    PolarPoint(o, pt(0, 0), pt(100, 0), PointRecord{}, 0, NoValue, 90.0000, 20, true, out, mis);
    EXPECT_NEAR(out.X, 0, 1e-9);
    EXPECT_NEAR(out.Y, 20, 1e-9);
}

TEST(Geometry, OrthogonalOffsetsForwardAndBackward) {
    GeometryOptions o;
    const PointRecord a = pt(0, 0), b = pt(30, 40);  // length 50
    PointRecord out;
    OrthogonalResult r;
    // Chainage 25, offset 10 to the right.
    OrthogonalOffsets(o, a, b, true, NoValue, 25, 10, NoValue, out, r);
    // The direction of A->B is (0.6, 0.8) and its right-hand normal (-0.8, 0.6). 25 along gives
    // (15, 20) and 10 to the right adds (-8, 6), which makes (7, 26).
    EXPECT_NEAR(out.X, 15 - 8, 1e-9);
    EXPECT_NEAR(out.Y, 20 + 6, 1e-9);
    EXPECT_NEAR(r.Computed, 50, 1e-12);
    // Without a measured chainage the computed length stands in for it, so the difference is
    // exactly 0.
    EXPECT_NEAR(r.ReducedMeasured, 50, 1e-12);
    EXPECT_EQ(r.Difference, 0);
    // For the length 50 this is the root of 0.0017405 + 0.01, about 0.108. Rule 2 further down
    // uses the same coefficient, as 3.481e-5 is 0.0059 squared, but without the constant term, and
    // gives about 0.042.
    EXPECT_NEAR(r.Allowed, std::sqrt(3.481e-5 * 50 + 0.01), 1e-12);
    // Backward gives the chainage and offset back.
    PointRecord back;
    OrthogonalOffsets(o, a, b, false, NoValue, out.X, out.Y, NoValue, back, r);
    EXPECT_NEAR(back.X, 25, 1e-9);
    EXPECT_NEAR(back.Y, 10, 1e-9);
    // A measured 50.05: the chainages are scaled to the measured line.
    OrthogonalOffsets(o, a, b, true, 50.05, 50.05, 0, NoValue, out, r);
    // The chainage 50.05 is scaled by 50 / 50.05 and lands on B. The difference is measured less
    // computed.
    EXPECT_NEAR(out.X, 30, 1e-9);
    EXPECT_NEAR(out.Y, 40, 1e-9);
    EXPECT_NEAR(r.Difference, 0.05, 1e-9);
    o.MisclosureRule = 2;
    // A measured chainage of 0 means none, just as NoValue does, so nothing is scaled.
    OrthogonalOffsets(o, a, b, true, 0, 0, 0, NoValue, out, r);
    EXPECT_NEAR(r.Allowed, 0.0059 * std::sqrt(50.0), 1e-12);
    o.MisclosureRule = 7;
    // The rule 7 is unknown, and then Allowed is not written. A caller that reuses the result
    // keeps the former value, here the -3 set as a marker.
    r.Allowed = -3;
    OrthogonalOffsets(o, a, b, true, 0, 0, 0, NoValue, out, r);
    EXPECT_EQ(r.Allowed, -3);
    // Absent values count as 0: the point is A.
    OrthogonalOffsets(o, a, b, true, NoValue, 1e16, 1e16, NoValue, out, r);
    // 1e16 is far below NoValue and still counts as absent, so the limit for a missing value is
    // lower than the marker itself.
    EXPECT_NEAR(out.X, 0, 1e-12);
    EXPECT_NEAR(out.Y, 0, 1e-12);
    // A degenerate line leaves no direction.
    OrthogonalOffsets(o, a, a, true, NoValue, 5, 5, NoValue, out, r);
    // The line has length 0. The exact comparison would also fail for a NaN from dividing by that
    // length.
    EXPECT_EQ(out.X, 0);
    EXPECT_EQ(out.Y, 0);
}

TEST(Geometry, OrthogonalOffsetsWithAChainageOfA) {
    GeometryOptions o;
    const PointRecord a = pt(0, 0), b = pt(30, 40);
    PointRecord out;
    OrthogonalResult r;
    // A lies at chainage 100: a chainage of 125 is 25 along the line.
    OrthogonalOffsets(o, a, b, true, 150, 125, 10, 100, out, r);
    EXPECT_NEAR(out.X, 7, 1e-9);
    EXPECT_NEAR(out.Y, 26, 1e-9);
    // A's 100 plus the line's 50 make 150, equal to the measured value, so the chainages are not
    // scaled in this test.
    EXPECT_NEAR(r.Computed, 150, 1e-12);
    // Backward: the point's chainage includes A's.
    PointRecord back;
    OrthogonalOffsets(o, a, b, false, 150, 7, 26, 100, back, r);
    EXPECT_NEAR(back.X, 125, 1e-9);
    EXPECT_NEAR(back.Y, 10, 1e-9);
}

TEST_F(GeometryUi, LineAndCircle) {
    GeometryOptions o;
    PointRecord p1, p2;
    // The line runs north along Y = 5, so half the chord is the root of 13² - 5², which is 12.
    ASSERT_TRUE(IntersectLineCircle(o, pt(0, 0), pt(-10, 5), pt(10, 5), 13, p1, p2, false, NoValue));
    EXPECT_NEAR(p1.X, 12, 1e-9);  // towards Q
    EXPECT_NEAR(p1.Y, 5, 1e-9);
    EXPECT_NEAR(p2.X, -12, 1e-9);
    EXPECT_NEAR(p2.Y, 5, 1e-9);
    // The line moved 5 to the right of its direction (north: east) runs through Y = 10.
    ASSERT_TRUE(IntersectLineCircle(o, pt(0, 0), pt(-10, 5), pt(10, 5), 26, p1, p2, false, 5));
    // With Y = 10 and radius 26 half the chord is the root of 676 - 100, which is 24.
    EXPECT_NEAR(p1.Y, 10, 1e-9);
    EXPECT_NEAR(p1.X, 24, 1e-9);
    // A tangent line: one point twice.
    ASSERT_TRUE(IntersectLineCircle(o, pt(0, 0), pt(-10, 5), pt(10, 5), 5, p1, p2, false, NoValue));
    // At the tangent the half chord is the root of a difference near 0. A rounding error of 1e-14
    // there grows to 1e-7 in the result, hence the wide tolerance.
    EXPECT_NEAR(p1.X, p2.X, 1e-6);
    EXPECT_TRUE(ui_.shown().empty());

    // The radius 4 falls short of the line at distance 5. The flag before the offset only picks
    // the wording of the message.
    EXPECT_FALSE(IntersectLineCircle(o, pt(0, 0), pt(-10, 5), pt(10, 5), 4, p1, p2, true, NoValue));
    EXPECT_FALSE(IntersectLineCircle(o, pt(0, 0), pt(-10, 5), pt(10, 5), 4, p1, p2, false, NoValue));
    // P and Q coincide and define no line, so the call fails with the same message although the
    // circle is large enough to contain the point.
    EXPECT_FALSE(IntersectLineCircle(o, pt(0, 0), pt(3, 5), pt(3, 5), 40, p1, p2, false, NoValue));
    EXPECT_EQ(shownTexts(), (std::vector<std::string>{"Figury nie przecinają się", "Okręgi nie przecinają się",
                                                      "Okręgi nie przecinają się"}));
}

TEST_F(GeometryUi, TwoCircles) {
    PointRecord p1, p2;
    // A at (0,0) r 5, B at (0,8) r 5: crossings at X = ±3, Y = 4.
    ASSERT_TRUE(IntersectCircles(pt(0, 0), pt(0, 8), 5, 5, p1, p2));
    // The chord lies halfway between the centres at Y = 4, and half its length is the root of 5² -
    // 4², which is 3.
    EXPECT_NEAR(p1.Y, 4, 1e-9);
    EXPECT_NEAR(p2.Y, 4, 1e-9);
    // Point 1 lies left of B->A (B->A heads west: left is south).
    EXPECT_NEAR(p1.X, -3, 1e-9);
    EXPECT_NEAR(p2.X, 3, 1e-9);
    // Tangent circles, also where rounding leaves a tiny negative.
    ASSERT_TRUE(IntersectCircles(pt(0, 0), pt(10, 0), 4, 6, p1, p2));
    EXPECT_NEAR(p1.X, 4, 1e-9);
    EXPECT_NEAR(p1.X, p2.X, 1e-12);
    EXPECT_NEAR(p1.Y, p2.Y, 1e-12);
    // The centres are 0.5 apart, the sum of the radii, but at coordinates in the millions a double
    // resolves only about 1e-9. That error can make the term under the root slightly negative,
    // which must still count as touching, or part the two crossings by some 0.00003, which the
    // tolerance below allows for.
    const PointRecord a = pt(5512345.678, 4612345.671), b = pt(5512345.678 + 0.3, 4612345.671 + 0.4);
    ASSERT_TRUE(IntersectCircles(a, b, 0.1, 0.4, p1, p2));
    EXPECT_NEAR(PointDistance(p1, p2), 0, 1e-4);
    EXPECT_TRUE(ui_.shown().empty());

    EXPECT_FALSE(IntersectCircles(pt(0, 0), pt(0, 20), 5, 5, p1, p2));   // too far apart
    EXPECT_FALSE(IntersectCircles(pt(0, 0), pt(0, 1), 10, 2, p1, p2));   // one inside the other
    EXPECT_FALSE(IntersectCircles(pt(0, 0), pt(0, 0), 5, 5, p1, p2));    // one centre
    // One message for each of the three refusals.
    EXPECT_EQ(shownTexts(), std::vector<std::string>(3, "Okręgi nie przecinają się"));
}

TEST_F(GeometryUi, StraightLines) {
    long double m = 0, b = 0;
    // Y is the independent variable: from Y = 0 to Y = 1 X rises from 1 to 3, so the slope is 2
    // and X at Y = 0 is 1.
    EXPECT_TRUE(LineThroughPoints(1, 0, 3, 1, m, b));
    EXPECT_EQ(m, 2);
    EXPECT_EQ(b, 1);
    EXPECT_FALSE(LineThroughPoints(1, 7, 3, 7, m, b));
    // False still fills the outputs. This pair, passed to IntersectLines with its constantY flag
    // set, describes the line Y = 7, as the calls below do.
    EXPECT_EQ(m, 1e13L);
    EXPECT_EQ(b, 7);

    double X = 0, Y = 0;
    // 2Y + 1 = -Y + 4 gives Y = 1 and X = 3.
    ASSERT_TRUE(IntersectLines(2, 1, false, -1, 4, false, true, X, Y));
    EXPECT_NEAR(Y, 1, 1e-12);
    EXPECT_NEAR(X, 3, 1e-12);
    ASSERT_TRUE(IntersectLines(1e13L, 7, true, 2, 1, false, true, X, Y));
    EXPECT_EQ(Y, 7);
    EXPECT_EQ(X, 15);
    EXPECT_TRUE(ui_.shown().empty());
    EXPECT_FALSE(IntersectLines(2, 1, false, 2, 5, false, false, X, Y));
    EXPECT_TRUE(ui_.shown().empty());
    // Two lines of constant Y are parallel as well, and this time the message is asked for.
    EXPECT_FALSE(IntersectLines(1e13L, 1, true, 1e13L, 5, true, true, X, Y));
    ASSERT_EQ(ui_.shown().size(), 1u);
    // The message is a numbered error, so only the phrase is looked for, not the whole text.
    EXPECT_NE(ui_.shown()[0].message.text.find("Proste równoległe"), std::string::npos);
}

TEST_F(GeometryUi, OffsetLines) {
    struct Case {
        double x1, y1, x2, y2, x3, y3, x4, y4, off1, off2, X, Y;
    } cases[] = {
        // A north-going line and an east-going one cross at the origin.
        {-10, 0, 10, 0, 0, -10, 0, 10, 1e20, 1e20, 0, 0},
        // Moved right: the north line to Y = 2, the east line to X = -3.
        {-10, 0, 10, 0, 0, -10, 0, 10, 2, 3, -3, 2},
        // Reversed directions move the other way.
        {10, 0, -10, 0, 0, 10, 0, -10, 2, 3, 3, -2},
        // A diagonal line moved by √2 to the right of its direction (north-east: south-east).
        {0, 0, 10, 10, 0, 5, 10, 5, std::sqrt(2.0), 0, 3, 5},
    };
    // In the last case the move of √2 is 1 south and 1 east, which turns X = Y into X = Y - 2. The
    // second line stays at Y = 5 with its offset of 0, so they cross at X = 3.
    for (const Case& c : cases) {
        double X = 99, Y = 99;
        ASSERT_TRUE(IntersectOffsetLines(c.x1, c.y1, c.x2, c.y2, c.x3, c.y3, c.x4, c.y4, X, Y, true, c.off1, c.off2));
        EXPECT_NEAR(X, c.X, 1e-9) << c.off1 << " " << c.off2;
        EXPECT_NEAR(Y, c.Y, 1e-9) << c.off1 << " " << c.off2;
    }
    double X = 0, Y = 0;
    // Equal directions stay parallel whatever the offsets. The first pair asks for the message and
    // the second, of constant Y, does not, so one message in all is expected.
    EXPECT_FALSE(IntersectOffsetLines(0, 0, 10, 10, 0, 5, 10, 15, X, Y, true, 1, 1));
    EXPECT_FALSE(IntersectOffsetLines(0, 0, 10, 0, 0, 5, 10, 5, X, Y, false, 1, 1));
    EXPECT_EQ(ui_.shown().size(), 1u);
}

// Sets and checks every field of GeometryOptions. A field added there needs its two lines here
// too, or a From that leaves it at its default would pass unnoticed.
TEST(Geometry, OptionsFromTheRecord) {
    Topcja t;
    t.Projection = 3;
    t.Zone2000 = 2;
    t.Zone1965 = 4;
    t.HeightAboveSeaLevel = 123;
    t.AnglesInGrads = false;
    t.DecimalDegrees = true;
    t.ProjectionReductions = true;
    t.MisclosureRule = 2;
    t.ProjectionFactor = 0.5;
    const GeometryOptions g = GeometryOptions::From(t);
    EXPECT_EQ(g.Projection, 3);
    EXPECT_EQ(g.Zone2000, 2);
    EXPECT_EQ(g.Zone1965, 4);
    EXPECT_EQ(g.HeightAboveSeaLevel, 123);
    EXPECT_FALSE(g.AnglesInGrads);
    EXPECT_TRUE(g.DecimalDegrees);
    EXPECT_TRUE(g.ProjectionReductions);
    EXPECT_EQ(g.MisclosureRule, 2);
    EXPECT_EQ(g.ProjectionFactor, 0.5);
}
