// Next point, perpendicular closing and closing to fronts on textbook figures.
#include "map/control/fronts.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace kavro::mapwindow;

namespace {

TEST(NextPoint, DirectionsAfterANorthwardSide) {
    const MapPoint a{0, 0}, b{10, 0};
    struct Case {
        std::uint8_t direction;
        bool rightAngle;
        double angle;
        MapPoint expected;
    } cases[] = {
        {1, true, 90, {10, 5}},    // right of north is east
        {2, true, 90, {10, -5}},
        {0, true, 90, {15, 0}},
        {1, false, 90, {10, 5}},   // the same turn as an angle
        {2, false, 90, {10, -5}},
        {1, false, 45, {10 + 5 / std::sqrt(2.0), 5 / std::sqrt(2.0)}},
    };
    for (const Case& c : cases) {
        NextPointRecord r;
        r.Length = 5;
        r.Direction = c.direction;
        r.RightAngle = c.rightAngle;
        r.Angle = c.angle;
        MapPoint out;
        ASSERT_TRUE(NextPointPosition(r, a, b, out));
        EXPECT_NEAR(out.X, c.expected.X, 1e-9) << int(c.direction) << " " << c.angle;
        EXPECT_NEAR(out.Y, c.expected.Y, 1e-9) << int(c.direction) << " " << c.angle;
    }
    // Cumulative: from 10 to 25 is a side of 15.
    NextPointRecord r;
    r.Cumulative = true;
    r.Start = 10;
    r.Length = 25;
    MapPoint out;
    ASSERT_TRUE(NextPointPosition(r, a, b, out));
    EXPECT_NEAR(out.X, 25, 1e-9);
    // A side of no length gives no direction.
    EXPECT_FALSE(NextPointPosition(r, b, b, out));
}

TEST(ClosingCorners, PerpendicularAndFronts) {
    MapPoint p;
    ASSERT_TRUE(PerpendicularCorner({0, 0}, {10, 0}, {10, 0}, {10, 10}, p));
    EXPECT_NEAR(p.X, 0, 1e-9);
    EXPECT_NEAR(p.Y, 10, 1e-9);
    // A skewed quadrilateral: the corner is perpendicular to both sides.
    const MapPoint v0{0, 0}, v1{8, 1}, vm{9, 7}, vn{3, 9};
    ASSERT_TRUE(PerpendicularCorner(v0, v1, vm, vn, p));
    EXPECT_NEAR((p.X - vn.X) * (vn.X - vm.X) + (p.Y - vn.Y) * (vn.Y - vm.Y), 0, 1e-9);
    EXPECT_NEAR((p.X - v0.X) * (v1.X - v0.X) + (p.Y - v0.Y) * (v1.Y - v0.Y), 0, 1e-9);
    // Parallel first and last sides give none.
    EXPECT_FALSE(PerpendicularCorner({0, 0}, {10, 0}, {10, 5}, {0, 5}, p));

    FrontsRecord f{10, 10, 10, 0, 0, 10, 0, true};
    ASSERT_TRUE(FrontsCorner(f, p));
    EXPECT_NEAR(p.X, 5, 1e-9);
    EXPECT_NEAR(p.Y, 5 * std::sqrt(3.0), 1e-9);
    f.Side = false;
    ASSERT_TRUE(FrontsCorner(f, p));
    EXPECT_NEAR(p.Y, -5 * std::sqrt(3.0), 1e-9);
    // A 3-4-5 triangle: 4 from the first vertex, 3 from the last.
    FrontsRecord t{3, 4, 5, 0, 0, 5, 0, true};
    ASSERT_TRUE(FrontsCorner(t, p));
    EXPECT_NEAR(std::hypot(p.X, p.Y), 4, 1e-9);
    EXPECT_NEAR(std::hypot(p.X - 5, p.Y), 3, 1e-9);
}

TEST(ClosingCorners, FrontsThatMakeNoTriangle) {
    struct Case {
        double a, b, d;
        const char* message;
    } cases[] = {
        {3, 4, 8, "Za mała suma dlugości czołowek."},
        {9, 2, 5, "Za duża różnica czołówek (pierwsza - druga)."},
        {2, 9, 5, "Za duża różnica czołówek (druga - pierwsza)."},
        {3, 4, 5, ""},
        {3, 4, 7, ""},  // flat: the corner lies on the base
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FrontsRefusal(c.a, c.b, c.d), c.message) << c.a << " " << c.b << " " << c.d;
        MapPoint p;
        EXPECT_EQ(FrontsCorner({c.a, c.b, c.d, 0, 0, c.d, 0, true}, p), *c.message == 0);
    }
}

}  // namespace
