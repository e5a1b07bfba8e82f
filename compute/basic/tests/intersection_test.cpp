/*
 * Checks the intersection functions on small figures whose answers can be worked out by hand. A
 * test fills a page struct, passes it in with the options and reads the new point back from the
 * same struct, because the functions write into it and return nothing but notices. An empty list
 * means there is nothing to report. X runs north and Y east, so azimuths come from atan2(dy, dx),
 * and a point left of a northward base has a negative Y.
 */
#include "compute/basic/intersection.h"

#include <gtest/gtest.h>

#include <cmath>

namespace kavro::isect {
namespace {

PointRecord Pt(const char* n, double x, double y, double h = NoValue) {
    PointRecord p;
    p.number = n;
    p.X = x;
    p.Y = y;
    p.H = h;
    return p;
}

GeometryOptions Grads() { return GeometryOptions{}; }

// The base runs 100 m north from L to P. For sides 60 and 80 the foot of the height lies (60² +
// 100² - 80²) / 200 = 36 from L, and the height is sqrt(60² - 36²) = 48, so W is (36, -48).
TEST(LinearIntersection, TextbookTrianglesLieLeftOfTheBase) {
    struct Case {
        double left, right, x, y;
    } cases[] = {
        {std::sqrt(5000.0), std::sqrt(5000.0), 50, -50},
        {60, 80, 36, -48},
        {80, 60, 64, -48},
    };
    for (const Case& c : cases) {
        LinearPage p;
        p.L = Pt("L", 0, 0);
        p.P = Pt("P", 100, 0);
        p.lewy = c.left;
        p.prawy = c.right;
        EXPECT_TRUE(LinearIntersection(Grads(), p).empty());
        EXPECT_NEAR(p.W.X, c.x, 1e-9) << c.left << " " << c.right;
        EXPECT_NEAR(p.W.Y, c.y, 1e-9);
    }
}

TEST(LinearIntersection, SidesThatDoNotCloseGiveError300AndNoPoint) {
    for (double right : {40.0, 30.0, 200.0}) {  // sum equal to the base, shorter, one side too long
        LinearPage p;
        p.L = Pt("L", 0, 0);
        p.P = Pt("P", 100, 0);
        // W starts with coordinates so that the test can see them wiped: a failed computation must
        // not leave an old point behind.
        p.W = Pt("W", 5, 5);
        p.lewy = 60;
        p.prawy = right;
        const Notices n = LinearIntersection(Grads(), p);
        ASSERT_EQ(n.size(), 1u) << right;
        EXPECT_EQ(n[0].kind, Notice::ErrorCode);
        EXPECT_EQ(n[0].code, 300);
        EXPECT_EQ(p.W.X, NoValue);
        EXPECT_EQ(p.W.Y, NoValue);
    }
}

TEST(AngularIntersection, FiftyGradsAtBothEnds) {
    AngularPage p;
    p.L = Pt("L", 0, 0);
    p.P = Pt("P", 100, 0);
    // 50 grads are half a right angle, so the height over the base equals half its length, 50.
    p.lewy_kat = 50;
    p.prawy_kat = 50;
    EXPECT_TRUE(AngularIntersection(Grads(), p).empty());
    EXPECT_NEAR(p.W.X, 50, 1e-9);
    EXPECT_NEAR(p.W.Y, -50, 1e-9);
}

TEST(AngularIntersection, DegreesAreTurnedIntoGrads) {
    GeometryOptions o;
    // 45 degrees are 45 * 400 / 360 = 50 grads, so the result must be that of the test above.
    o.AnglesInGrads = false;
    o.DecimalDegrees = false;
    AngularPage p;
    p.L = Pt("L", 0, 0);
    p.P = Pt("P", 100, 0);
    p.lewy_kat = 45.0;  // 45°00'00"
    p.prawy_kat = 45.0;
    EXPECT_TRUE(AngularIntersection(o, p).empty());
    EXPECT_NEAR(p.W.X, 50, 1e-9);
    EXPECT_NEAR(p.W.Y, -50, 1e-9);
}

TEST(AngularIntersection, DegenerateAnglesLeaveNoPointAndSaySo) {
    struct Case {
        // An angle of 0 or 200 grads lays a ray along the base, and 150 + 50 = 200 makes the two
        // rays parallel. Either way there is no single crossing off the base.
        double a, b;
    } cases[] = {{0, 50}, {50, 0}, {200, 50}, {50, 200}, {150, 50}, {0, 0}};
    for (const Case& c : cases) {
        AngularPage p;
        p.L = Pt("L", 0, 0);
        p.P = Pt("P", 100, 0);
        p.W = Pt("W", 1, 1);
        p.lewy_kat = c.a;
        p.prawy_kat = c.b;
        const Notices n = AngularIntersection(Grads(), p);
        // ASSERT ends the test here when the list is empty, since n[0] below would read past its
        // end.
        ASSERT_EQ(n.size(), 1u) << c.a << " " << c.b;
        EXPECT_EQ(n[0].text, BadDataText);
        EXPECT_EQ(p.W.X, NoValue);
        EXPECT_EQ(p.W.Y, NoValue);
    }
}

// W is (10, 20). Both angles are taken clockwise at W from point 1, kat_a to point 2 and kat_b to
// point 3. The azimuths from W are about 9.97, 76.17 and 122.84 grads, and 76.17 - 9.97 = 66.20.
ResectionPage TextbookResection() {
    ResectionPage p;
    p.points[0] = Pt("1", 200, 50);
    p.points[1] = Pt("2", 120, 300);
    p.points[2] = Pt("3", -80, 260);
    p.points[3].number = "W";
    p.kat_a = 66.19959673;
    p.kat_b = 112.87046512;
    return p;
}

TEST(Resection, TextbookPointComesBack) {
    ResectionPage p = TextbookResection();
    EXPECT_TRUE(Resection(Grads(), p).empty());
    EXPECT_NEAR(p.points[3].X, 10, 1e-6);
    EXPECT_NEAR(p.points[3].Y, 20, 1e-6);
}

TEST(Resection, PointDueEastOfPointOneIsFound) {
    // W at (200, 0), straight west of point 1 (200, 50): the closed form's
    // denominator vanishes there.
    ResectionPage p;
    p.points[0] = Pt("1", 200, 50);
    p.points[1] = Pt("2", 300, 10);
    p.points[2] = Pt("3", 120, 30);
    const double W[2] = {200, 0};
    // Clockwise angle at W from a to b, in grads, brought into 0 to 400. For point 2 it is 6.35 -
    // 100 = -93.65, which the loop turns into 306.35.
    auto ang = [&](const PointRecord& a, const PointRecord& b) {
        double g = (std::atan2(b.Y - W[1], b.X - W[0]) - std::atan2(a.Y - W[1], a.X - W[0])) * kavro::geometry::Rho;
        while (g < 0) g += 400;
        return g;
    };
    p.kat_a = ang(p.points[0], p.points[1]);
    p.kat_b = ang(p.points[0], p.points[2]);
    EXPECT_TRUE(Resection(Grads(), p).empty());
    EXPECT_NEAR(p.points[3].X, 200, 1e-6);
    EXPECT_NEAR(p.points[3].Y, 0, 1e-6);
}

TEST(Resection, DegenerateAnglesLeaveNoPointAndSaySo) {
    // The first pair fixes the element type and the other braces convert to it. At 0 or 200 grads
    // the two points are seen in the same or in opposite directions, so no circle runs through
    // them and W.
    for (auto [a, b] : {std::pair{0.0, 112.87}, {66.2, 200.0}, {200.0, 112.87}, {66.2, 0.0}}) {
        ResectionPage p = TextbookResection();
        p.kat_a = a;
        p.kat_b = b;
        const Notices n = Resection(Grads(), p);
        ASSERT_EQ(n.size(), 1u) << a << " " << b;
        EXPECT_EQ(n[0].text, BadDataText);
        EXPECT_EQ(p.points[3].X, NoValue);
        EXPECT_EQ(p.points[3].Y, NoValue);
        EXPECT_FALSE(std::isnan(p.points[3].X));
    }
}

TEST(SpatialIntersection, PlanePositionAndMeanHeight) {
    SpatialPage p;
    p.rows[0].point = Pt("1", 0, 0, 100);
    p.rows[1].point = Pt("2", 100, 0, 102);
    p.rows[0].hi = 1.5;
    p.rows[1].hi = 1.4;
    p.rows[0].horizontal = 50;
    p.rows[1].horizontal = 50;
    // W (50, -50) lies 70.711 m from each; zenith angles that give heights 110 and 110.02.
    const double d = std::sqrt(5000.0);
    // A zenith angle counts from straight up, so it is atan2(distance, rise). The rise starts at
    // the instrument: 100 + 1.5 = 101.5 in the first row, 102 + 1.4 = 103.4 in the second.
    p.rows[0].zenith = std::atan2(d, 110 - 101.5) * kavro::geometry::Rho;
    p.rows[1].zenith = std::atan2(d, 110.02 - 103.4) * kavro::geometry::Rho;
    EXPECT_TRUE(SpatialIntersection(Grads(), p).empty());
    EXPECT_NEAR(p.rows[2].point.X, 50, 1e-9);
    EXPECT_NEAR(p.rows[2].point.Y, -50, 1e-9);
    EXPECT_NEAR(p.rows[2].point.H, 110.01, 1e-9);
    // First height minus second, 110 - 110.02, while the point itself gets the mean.
    EXPECT_NEAR(p.heightDifference, -0.02, 1e-9);
}

TEST(SpatialIntersection, ZeroZenithComputesNothingAndBadAnglesSaySo) {
    SpatialPage p;
    p.rows[0].point = Pt("1", 0, 0, 100);
    p.rows[1].point = Pt("2", 100, 0, 100);
    p.rows[0].horizontal = p.rows[1].horizontal = 50;
    // A zero zenith angle ends the computation without a notice, unlike the straight horizontal
    // angle tried below.
    p.rows[0].zenith = 0;
    p.rows[1].zenith = 100;
    EXPECT_TRUE(SpatialIntersection(Grads(), p).empty());
    EXPECT_EQ(p.rows[2].point.X, NoValue);
    p.rows[0].zenith = 100;
    p.rows[0].horizontal = 200;
    const Notices n = SpatialIntersection(Grads(), p);
    ASSERT_EQ(n.size(), 1u);
    EXPECT_EQ(n[0].text, BadDataText);
    EXPECT_EQ(p.rows[2].point.X, NoValue);
}

// A free station at S seeing the references with its circle turned by `turn`.
CombinedPage Station(double SX, double SY, double turn, const std::vector<std::pair<double, double>>& refs) {
    CombinedPage p;
    // Row 5 belongs to the station, so refs may hold five entries at most.
    for (std::size_t i = 0; i < refs.size(); ++i) {
        CombinedRow& r = p.rows[i];
        r.point = Pt(std::to_string(i + 1).c_str(), refs[i].first, refs[i].second);
        const double dx = refs[i].first - SX, dy = refs[i].second - SY;
        r.distance = std::hypot(dx, dy);
        // The turn is taken off after atan2 has given -200 to 200 grads, so the loop may have to
        // lift the value above 0 again.
        double az = std::atan2(dy, dx) * kavro::geometry::Rho - turn;
        while (az < 0) az += 400;
        r.direction = az;
    }
    p.rows[5].point.number = "S";
    return p;
}

TEST(CombinedIntersection, ExactObservationsGiveTheStation) {
    for (std::size_t n : {2u, 3u, 5u}) {
        std::vector<std::pair<double, double>> refs{{1100, 2050}, {960, 2120}, {1010, 1900}, {1150, 1980}, {900, 1990}};
        refs.resize(n);
        CombinedPage p = Station(1000, 2000, 37.5, refs);
        EXPECT_TRUE(CombinedIntersection(Grads(), p).empty());
        EXPECT_NEAR(p.rows[5].point.X, 1000, 1e-6) << n;
        EXPECT_NEAR(p.rows[5].point.Y, 2000, 1e-6) << n;
        // u = sin and v = cos of the circle's turn, scale 1.
        EXPECT_EQ(p.labels[0], FormatFixed5(std::sin(37.5 / kavro::geometry::Rho)));
        EXPECT_EQ(p.labels[1], FormatFixed5(std::cos(37.5 / kavro::geometry::Rho)));
        // Two references give four equations for four unknowns (u, v and two shifts). Nothing is
        // left over, so these labels print as zero.
        if (n == 2) {
            EXPECT_EQ(p.labels[2], "0.00000");
            EXPECT_EQ(p.labels[4], "0.00000");
        }
    }
}

TEST(CombinedIntersection, StationMovesTowardsTheGivenCoordinatesOfANearReference) {
    // Reference 1 stands at the station itself (distance 0); its given
    // coordinates are 3 cm off the others' fit. The station must follow the
    // given coordinates of that reference, not move away from them.
    CombinedPage p = Station(1000, 2000, 12.0, {{1000, 2000}, {1100, 2050}, {960, 2120}, {1010, 1900}});
    // At distance 0 a direction has no meaning. Station had left 400 - 12 = 388 here.
    p.rows[0].direction = 0;
    p.rows[0].point.X += 0.03;
    EXPECT_TRUE(CombinedIntersection(Grads(), p).empty());
    // A tolerance of 1 mm asks for nearly all of the 3 cm, so the reference at the station has to
    // outweigh the three others.
    EXPECT_NEAR(p.rows[5].point.X, 1000.03, 1e-3);
    EXPECT_NEAR(p.rows[5].point.Y, 2000, 1e-3);
    // Fitted minus given: the perturbed reference's residual is negative.
    EXPECT_LT(p.rows[0].corrX, 0);
}

TEST(CombinedIntersection, GapInRowTwoLeavesTooFewRowsButHeightsAreComputed) {
    CombinedPage p = Station(1000, 2000, 0, {{1100, 2050}, {960, 2120}, {1010, 1900}, {1150, 1980}});
    // Rows are read up to the first incomplete one, so rows 3 and 4 do not count although they are
    // complete.
    p.rows[1].distance = NoValue;
    p.hi_sf = 1.5;
    p.rows[0].point.H = 200;
    p.rows[0].targetH = 1.8;
    p.rows[0].dh = 0.3;
    p.rows[5].point.X = 7;
    const Notices n = CombinedIntersection(Grads(), p);
    ASSERT_EQ(n.size(), 1u);
    EXPECT_EQ(n[0].text, TooFewDataText);
    EXPECT_EQ(p.rows[5].point.X, 7);  // kept
    // 200 less the instrument height 1.5, plus the target height 1.8, less the height difference
    // 0.3, gives 200. No other row has a height, so the station takes this number.
    EXPECT_NEAR(p.rows[0].computedH, 200 - 1.5 + 1.8 - 0.3, 1e-12);
    EXPECT_NEAR(p.rows[5].point.H, 200 - 1.5 + 1.8 - 0.3, 1e-12);
}

}  // namespace
}  // namespace kavro::isect
