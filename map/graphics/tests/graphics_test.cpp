/*
 * Checks the drawing helpers against tables of fixed values, and the polygon overlap also against
 * an independent calculation with Qt's path clipping. Two tests touch state shared by the whole
 * process: the screen metrics are global variables, and the locale fixture switches the C locale
 * and puts it back. Polygons are passed as point lists that may end with the End mark, which the
 * area routines must stop at.
 */
#include "map/graphics/graphics.h"

#include <gtest/gtest.h>

#include <QPainterPath>
#include <QPolygonF>

#include <clocale>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

namespace {

TEST(RoundToInt, RoundsHalfToEvenAndClamps) {
    // The limit is one below the int32 maximum, so 2147483647 fits the type and is still clamped
    // to 2147483646. The tie 2147483645.5 reaches the same value by rounding to even.
    const struct {
        double in;
        std::int32_t out;
    } cases[] = {
        {2.5, 2}, {3.5, 4}, {-2.5, -2}, {-3.5, -4}, {0.5, 0}, {1.5, 2}, {0.49999999, 0}, {2.5000001, 3},
        {-0.5, 0}, {-1.2, -1}, {1e12, 2147483646}, {-1e12, -2147483646}, {2147483646.4, 2147483646},
        {2147483647.0, 2147483646}, {-2147483647.0, -2147483646}, {2147483645.5, 2147483646},
        {std::numeric_limits<double>::infinity(), 2147483646}, {-std::numeric_limits<double>::infinity(), -2147483646},
        {std::numeric_limits<double>::quiet_NaN(), 0},
    };
    for (const auto& c : cases) EXPECT_EQ(RoundToInt(c.in), c.out) << c.in;
}

TEST(ScreenMetrics, FromMonitorTypeAndScreenWidth) {
    SetScreenMetrics(1, 1024);
    EXPECT_EQ(ScreenPixelsPerInch, 95);
    // Derived from the rounded 95 pixels per inch: 95 x 39.37 = 3740.15 per metre, and 1.5 mm of
    // that is 5.610225 pixels.
    EXPECT_NEAR(ScreenPixelsPerMetre, 3740.15, 1e-9);
    EXPECT_NEAR(ScreenMarkPixels, 5.610225, 1e-9);

    // Types 4 and 255 are out of range and must give the result of type 0. The products are
    // 101.58, 83.66 and 71.17 before rounding.
    const struct {
        std::uint8_t type;
        std::int32_t ppi;
    } cases[] = {{0, 102}, {2, 84}, {3, 71}, {4, 102}, {255, 102}};  // 1024 x 0.0992, 0.0817, 0.0695
    for (const auto& c : cases) {
        SetScreenMetrics(c.type, 1024);
        EXPECT_EQ(ScreenPixelsPerInch, c.ppi) << int(c.type);
    }
    // The metrics are globals, so this fixes what code running after this test finds in them.
    SetScreenMetrics(0, 1024);
}

// Runs with the decimal comma of the Polish locale in force.
class CommaLocale : public ::testing::Test {
protected:
    void SetUp() override {
        // A null locale queries without changing anything. The name is copied into a string
        // because a later setlocale call may overwrite the returned text, and it is taken before
        // the skip because TearDown runs after a skipped SetUp too.
        saved_ = std::setlocale(LC_ALL, nullptr);
        if (!std::setlocale(LC_ALL, "pl_PL.UTF-8")) GTEST_SKIP() << "pl_PL.UTF-8 is not installed";
        char buf[16];
        // Proves that the comma is really in force; otherwise the dot test would pass without
        // testing anything.
        std::snprintf(buf, sizeof buf, "%.1f", 0.5);
        ASSERT_STREQ(buf, "0,5");
    }
    void TearDown() override { std::setlocale(LC_ALL, saved_.c_str()); }
    std::string saved_;
};

TEST_F(CommaLocale, FloatToStrDotUsesADotAndFifteenDigits) {
    // Fifteen digits hide the binary error: 0.1 + 0.2 is 0.30000000000000004 and prints as 0.3. In
    // 123456789012345678 the digits after the fifteenth round it up to ...346.
    const struct {
        double in;
        const char* out;
    } cases[] = {
        {0.5, "0.5"}, {100, "100"}, {-2.25, "-2.25"}, {0, "0"}, {0.1 + 0.2, "0.3"}, {1.0 / 3, "0.333333333333333"},
        {123456.789, "123456.789"}, {1e20, "1E20"}, {1.5e-6, "1.5E-6"}, {0.0001, "0.0001"},
        {123456789012345678.0, "1.23456789012346E17"}, {-1e-10, "-1E-10"},
    };
    for (const auto& c : cases) EXPECT_EQ(FloatToStrDot(c.in), c.out) << c.out;
}

TEST(IndexOfTextCI, LastMatchIgnoringAsciiCase) {
    const std::vector<std::string> list = {"ABC", "x", "Abc", "Łódź"};
    // Items 0 and 2 both match, and the later one wins.
    EXPECT_EQ(IndexOfTextCI(list, "abc"), 2);
    EXPECT_EQ(IndexOfTextCI(list, "X"), 1);
    EXPECT_EQ(IndexOfTextCI(list, "Łódź"), 3);
    // The letter Ł is two bytes outside ASCII in UTF-8, so its case is not folded and the bytes
    // differ.
    EXPECT_EQ(IndexOfTextCI(list, "łódź"), -1);  // ASCII letters only
    // The whole text must be equal; the start of an item is not enough.
    EXPECT_EQ(IndexOfTextCI(list, "ab"), -1);
    EXPECT_EQ(IndexOfTextCI({}, "abc"), -1);
}

TEST(PointBuffer, AllocatesZeroedPointsAndFreesToNone) {
    EXPECT_EQ(AllocPointBuffer(0), nullptr);
    EXPECT_EQ(AllocPointBuffer(-5), nullptr);
    std::int32_t count = 3;
    PointBuffer buffer = AllocPointBuffer(count);
    ASSERT_NE(buffer, nullptr);
    for (int i = 0; i < count; ++i) EXPECT_EQ(buffer[i], (kavro::gdi::Point{0, 0}));
    // A changed point makes sure the buffer is writable before it is freed.
    buffer[2] = {7, -7};
    FreePointBuffer(buffer, count);
    EXPECT_EQ(buffer, nullptr);
    EXPECT_EQ(count, 0);
}

const AreaPoint End{NoValue, NoValue};

TEST(PolygonArea, ShoelaceUpToTheEndMark) {
    EXPECT_DOUBLE_EQ(PolygonArea(std::vector<AreaPoint>{{0, 0}, {1, 0}, {1, 1}, {0, 1}, End}), 1.0);
    EXPECT_DOUBLE_EQ(PolygonArea(std::vector<AreaPoint>{{0, 0}, {0, 1}, {1, 1}, {1, 0}}), 1.0);  // either turn
    EXPECT_DOUBLE_EQ(PolygonArea(std::vector<AreaPoint>{End, {0, 0}, {1, 0}, {1, 1}}), 0.0);
    // The mark leaves two points. Reading past it would give a triangle of area 8.
    EXPECT_DOUBLE_EQ(PolygonArea(std::vector<AreaPoint>{{0, 0}, {4, 0}, End, {4, 4}}), 0.0);
    // An L shape: 3 x 3 less 2 x 2.
    EXPECT_DOUBLE_EQ(PolygonArea(std::vector<AreaPoint>{{0, 0}, {3, 0}, {3, 1}, {1, 1}, {1, 3}, {0, 3}}), 5.0);
    // A y of 1e20 ends the list as well.
    EXPECT_DOUBLE_EQ(PolygonArea(std::vector<AreaPoint>{{0, 0}, {1, 0}, {1, 1}, {0, 1}, {5, 1e20}, {9, 9}}), 1.0);
}

std::vector<AreaPoint> square(double x, double y, double side) {
    return {{x, y}, {x + side, y}, {x + side, y + side}, {x, y + side}, End};
}

TEST(PolygonOverlapArea, SquaresAndSelf) {
    EXPECT_NEAR(PolygonOverlapArea(square(0, 0, 1), square(0.5, 0, 1)), 0.5, 1e-12);
    EXPECT_NEAR(PolygonOverlapArea(square(0, 0, 1), square(0.5, 0.5, 1)), 0.25, 1e-12);
    EXPECT_NEAR(PolygonOverlapArea(square(0, 0, 1), square(1, 0, 1)), 0.0, 1e-12);  // touching along an edge
    EXPECT_NEAR(PolygonOverlapArea(square(0, 0, 1), square(3, 3, 1)), 0.0, 1e-12);
    EXPECT_NEAR(PolygonOverlapArea(square(0, 0, 4), square(1, 1, 1)), 1.0, 1e-12);  // one inside the other
    const std::vector<AreaPoint> l = {{0, 0}, {3, 0}, {3, 1}, {1, 1}, {1, 3}, {0, 3}, End};
    EXPECT_NEAR(PolygonOverlapArea(l, l), 5.0, 1e-12);
    // The square covers 2 x 0.5 of the lower arm and 0.5 x 2 of the left arm, and these share 0.5
    // x 0.5: 1 + 1 - 0.25 = 1.75.
    EXPECT_NEAR(PolygonOverlapArea(l, square(0.5, 0.5, 2)), 0.5 * 2.5 + 0.5 * 1.5 - 0.5 * 0.5, 1e-12);
    EXPECT_EQ(PolygonOverlapArea(std::vector<AreaPoint>{End}, l), 0.0);
}

// The overlap as Qt's path clipping makes it: the pieces of the intersection
// of two simple polygons have no holes, so their areas add up.
double qtOverlap(const std::vector<AreaPoint>& a, const std::vector<AreaPoint>& b) {
    auto toPath = [](const std::vector<AreaPoint>& p) {
        QPolygonF q;
        // Stops before the End mark, which would otherwise become a vertex at 1e20.
        for (std::size_t i = 0; i < AreaPointCount(p); ++i) q << QPointF(p[i].X, p[i].Y);
        QPainterPath path;
        path.addPolygon(q);
        path.closeSubpath();
        return path;
    };
    double total = 0;
    for (const QPolygonF& piece : toPath(a).intersected(toPath(b)).toSubpathPolygons()) {
        double sum = 0;
        for (int i = 0; i < piece.size(); ++i) {
            const QPointF& p = piece[i];
            // The remainder closes the ring from the last point to the first. If the piece already
            // repeats its first point, that step adds zero.
            const QPointF& q = piece[(i + 1) % piece.size()];
            sum += p.x() * q.y() - q.x() * p.y();
        }
        // The absolute value is taken per piece, so pieces turning in opposite directions cannot
        // cancel out.
        total += std::fabs(sum) / 2;
    }
    return total;
}

TEST(PolygonOverlapArea, AgreesWithQtClippingOnRandomStarPolygons) {
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> radius(0.3, 1.0), shift(-0.8, 0.8);
    auto star = [&](double cx, double cy, int n) {
        std::vector<AreaPoint> p;
        for (int i = 0; i < n; ++i) {
            // The angle grows steadily and the radius stays positive, so the outline goes once
            // round its centre without crossing itself, however ragged it is.
            const double a = 2 * M_PI * i / n, r = radius(rng);
            // Near (100, 200) the shoelace products are about 20000 while the areas are of the
            // order of 1, so lost digits would show.
            p.push_back({100 + cx + r * std::cos(a), 200 + cy + r * std::sin(a)});
        }
        p.push_back(End);
        return p;
    };
    for (int round = 0; round < 200; ++round) {
        // The first polygon has 5 to 13 corners and the second 4 to 10; a pair of counts comes
        // back after 63 rounds.
        const auto a = star(0, 0, 5 + round % 9);
        const auto b = star(shift(rng), shift(rng), 4 + round % 7);
        EXPECT_NEAR(PolygonOverlapArea(a, b), qtOverlap(a, b), 1e-9) << "round " << round;
        // With itself, a polygon has all its edges coinciding, and the overlap must still be the
        // full area.
        EXPECT_NEAR(PolygonOverlapArea(a, a), PolygonArea(a), 1e-9) << "round " << round;
    }
}

}  // namespace
