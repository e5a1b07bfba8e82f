// Circles, arcs and smooth curves: plain and dashed, clipped, and the guard for huge boxes.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "fixture.h"

using kavro::gdi::Point;
using kavro::gdi::Rect;
using rendertest::Fixture;

namespace {
constexpr double kPi = std::numbers::pi;

// Changes of ink along a ring of radius r about the pixel (cx, cy).
int inkChanges(const Fixture& f, double cx, double cy, double r) {
    int changes = 0;
    bool last = false;
    for (int i = 0; i <= 2000; ++i) {
        const double t = 2 * kPi * i / 2000;
        const int x = static_cast<int>(std::lround(cx + r * std::cos(t)));
        const int y = static_cast<int>(std::lround(cy + r * std::sin(t)));
        bool on = false;
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) on = on || f.ink(x + dx, y + dy);
        if (i > 0 && on != last) ++changes;
        last = on;
    }
    return changes;
}

void circle(Fixture& f, std::uint16_t type, double cRow, double cCol, double rPixels, const Rect& clip) {
    const double X = f.X(cRow), Y = f.Y(cCol), R = rPixels * f.r->MetresPerPixelY;
    f.r->DrawEllipse(0, type, clip, X - R, Y - R, X + R, Y + R);
}
}  // namespace

TEST(Circle, DashedUnlessOver200MillimetresOnPaper) {
    auto sets = rendertest::testSets();
    // Pattern sizes at the nominal 1:10 while the view shows 1:100 (1 cm a pixel):
    // 200 mm on paper at 1:10 is 2 m, 200 pixels.
    struct { double radius; bool dashed; } cases[] = {{150, true}, {250, false}};
    for (auto c : cases) {
        Fixture dashed(600, 600), plain(600, 600);
        for (Fixture* f : {&dashed, &plain}) {
            f->r->SetLineStyleSets(sets);
            f->r->StylesAtCurrentScale = false;
            f->r->NominalScale = 10;
        }
        circle(dashed, 4, 300, 300, c.radius, {0, 0, 600, 600});
        circle(plain, 1, 300, 300, c.radius, {0, 0, 600, 600});
        EXPECT_EQ(inkChanges(plain, 300, 300, c.radius), 0);
        EXPECT_TRUE(plain.ink(300 + static_cast<int>(c.radius) - 1, 300));
        if (c.dashed) {
            EXPECT_GT(inkChanges(dashed, 300, 300, c.radius), 20) << c.radius;
        } else {
            EXPECT_EQ(inkChanges(dashed, 300, 300, c.radius), 0) << c.radius;
            int differ = 0;
            for (int y = 0; y < 600; ++y)
                for (int x = 0; x < 600; ++x) differ += dashed.ink(x, y) != plain.ink(x, y);
            EXPECT_EQ(differ, 0);
        }
        EXPECT_EQ(dashed.canvas->pen().width, 1);
    }
}

TEST(Circle, DashPiecesAtTheViewEdgeAreLeftOut) {
    auto sets = rendertest::testSets();
    Fixture f(400, 400);
    f.r->SetLineStyleSets(sets);
    // 3 mm dashes and gaps of the current scale: 30 pixels of the ring.
    circle(f, 4, 200, 200, 150, {0, 0, 400, 300});
    EXPECT_GT(inkChanges(f, 200, 200, 150), 20);
    // The canvas itself does not clip: pieces crossing row 300 would show below it.
    for (int y = 300; y < 400; ++y)
        for (int x = 0; x < 400; ++x) ASSERT_FALSE(f.ink(x, y)) << x << "," << y;
    // Nothing at all when the box lies outside the view shrunk by a pixel.
    Fixture g(400, 400);
    circle(g, 1, 200, 200, 50, {251, 0, 400, 400});
    EXPECT_EQ(g.inkCount(), 0);
}

TEST(Circle, HugeBoxDrawsTheVisiblePartUpToTheEdges) {
    Fixture f(200, 200);
    // Radius 30000 pixels, top of the circle at row 100: a nearly straight arc across the view.
    circle(f, 1, 30100, 100, 30000, {0, 0, 200, 200});
    EXPECT_TRUE(f.ink(0, 100));
    EXPECT_TRUE(f.ink(100, 100));
    EXPECT_TRUE(f.ink(199, 100));
    EXPECT_GE(f.inkCount(), 200);
    EXPECT_LE(f.inkCount(), 204);
    for (int x = 0; x < 200; ++x) EXPECT_FALSE(f.ink(x, 98) || f.ink(x, 102)) << x;
}

TEST(Arc, HugeArcKeepsToItsSide) {
    // The circle of the test above, from its west point to its east point through the
    // north point (the top, crossing the view) or through the south point (far below).
    for (bool north : {true, false}) {
        Fixture f(200, 200);
        const double cX = f.X(30100), cY = f.Y(100), R = 300;  // 30000 pixels
        f.r->DrawArc(0, 1, {0, 0, 200, 200}, cX, cY - R, cX, cY + R, north ? cX + R : cX - R, cY);
        if (north) {
            EXPECT_TRUE(f.ink(0, 100) && f.ink(100, 100) && f.ink(199, 100));
            EXPECT_LE(f.inkCount(), 204);
        } else {
            EXPECT_EQ(f.inkCount(), 0);
        }
    }
}

TEST(Arc, CollinearPointsGiveAStraightLine) {
    Fixture f(200, 100);
    f.r->DrawArc(0, 1, {0, 0, 200, 100}, f.X(50), f.Y(10), f.X(50), f.Y(150), f.X(50), f.Y(80));
    EXPECT_EQ(f.runStarts(50), std::vector<int>{10});
    EXPECT_TRUE(f.ink(149, 50));
    EXPECT_EQ(f.inkCount(), 140);
}

TEST(Arc, ThroughPointPicksTheSide) {
    // Half circle of radius 50 pixels about (100, 100) from the north point to the south point.
    for (bool east : {true, false}) {
        Fixture f(200, 200);
        const double R = 0.5;  // m
        const double cx = f.X(100), cy = f.Y(100);
        f.r->DrawArc(0, 1, {0, 0, 200, 200}, cx + R, cy, cx - R, cy, cx, east ? cy + R : cy - R);
        EXPECT_EQ(f.ink(149, 100), east);
        EXPECT_EQ(f.ink(50, 100), !east);
    }
}

TEST(Arc, EndsOnOnePixel) {
    // Start and end a tenth of a pixel apart: more than half a turn is a whole circle, less is nothing.
    const double R = 0.5, tiny = 0.001;  // 50 pixels; 0.1 pixel
    for (bool wide : {true, false}) {
        Fixture f(200, 200), whole(200, 200);
        const double cx = f.X(100), cy = f.Y(100);
        const double tx = wide ? cx - R : cx + R * std::cos(tiny / 2), ty = wide ? cy : cy + R * std::sin(tiny / 2);
        f.r->DrawArc(0, 1, {0, 0, 200, 200}, cx + R, cy, cx + R * std::cos(tiny), cy + R * std::sin(tiny), tx, ty);
        circle(whole, 1, 100, 100, 50, {0, 0, 200, 200});
        if (wide) {
            EXPECT_GT(f.inkCount(), 250);
            EXPECT_EQ(f.inkCount(), whole.inkCount());
        } else {
            EXPECT_EQ(f.inkCount(), 0);
        }
    }
}

TEST(Circle3, CollinearIsTwoSegmentsElseTheCircumcircle) {
    Fixture f(200, 100);
    // First (col 20), second (col 60), third (col 180): first to third, then third back to second.
    f.r->DrawCircle3(0, 1, {0, 0, 200, 100}, f.X(50), f.Y(20), f.X(50), f.Y(60), f.X(50), f.Y(180));
    EXPECT_TRUE(f.ink(20, 50));
    EXPECT_TRUE(f.ink(179, 50));
    EXPECT_TRUE(f.ink(61, 50));

    Fixture g(200, 200), h(200, 200);
    const double cx = g.X(100), cy = g.Y(100), R = 0.6;
    g.r->DrawCircle3(0, 1, {0, 0, 200, 200}, cx + R, cy, cx, cy + R, cx - R * 0.6, cy - R * 0.8);
    circle(h, 1, 100, 100, 60, {0, 0, 200, 200});
    int differ = 0;
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 200; ++x) differ += g.ink(x, y) != h.ink(x, y);
    EXPECT_EQ(differ, 0);
}

TEST(Curve, PassesThroughItsPointsWithZeroEndTangents) {
    Fixture f(200, 200);
    const Point pts[] = {{20, 150}, {100, 40}, {180, 150}};
    f.r->DrawCurve(pts, 3, false, 1, 0);
    EXPECT_TRUE(f.ink(20, 150));
    EXPECT_TRUE(f.ink(100, 40));
    EXPECT_TRUE(f.ink(179, 149) || f.ink(179, 148) || f.ink(178, 149));
    // Symmetric about column 100, smooth at the apex: nothing above row 40.
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 200; ++x) ASSERT_FALSE(f.ink(x, y));
    // Halfway along the first piece: (A + B) / 2 - tB / 8 with the zero tangent at A and the
    // tangent at B along the row, of length |AB| = 136.01: pixel (43, 95).
    bool nearby = false;
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) nearby = nearby || f.ink(43 + dx, 95 + dy);
    EXPECT_TRUE(nearby);
    EXPECT_FALSE(f.ink(60, 95));  // not the chord
}

TEST(Curve, ClosedTriangleIsThreeBulgingPiecesAndShortCurvesDrawLittle) {
    Fixture f(200, 200);
    const Point pts[] = {{40, 160}, {100, 40}, {160, 160}};
    f.r->DrawCurve(pts, 3, true, 1, 0);
    for (Point p : pts) EXPECT_TRUE(f.ink(p.x, p.y)) << p.x << "," << p.y;
    EXPECT_FALSE(f.ink(100, 160));  // the bottom piece bulges below its chord
    bool below = false;
    for (int y = 161; y < 200; ++y) below = below || f.ink(100, y);
    EXPECT_TRUE(below);

    Fixture g(200, 200);
    g.r->DrawCurve(pts, 2, true, 1, 0);
    g.r->DrawCurve(pts, 1, false, 1, 0);
    EXPECT_EQ(g.inkCount(), 0);
    g.r->DrawCurve(pts, 2, false, 1, 0);
    EXPECT_TRUE(g.ink(70, 100));  // a straight line
}

TEST(Curve, VertexMarksNeedTheSwitchAndTheOption) {
    const Point pts[] = {{40, 50}, {100, 60}, {160, 50}};
    for (bool on : {false, true}) {
        TrysujOptions options;
        options.ContourMarkers = on;
        Fixture f(200, 100, 254, 100, options);
        f.r->CurveVertexMarks = true;
        f.r->DrawCurve(pts, 3, false, 1, 0);
        // One millimetre of the nominal map is 10 pixels, held to 5.
        for (Point p : pts) {
            EXPECT_EQ(f.ink(p.x + 4, p.y + 4), on);
            EXPECT_EQ(f.ink(p.x - 4, p.y + 4), on);
            EXPECT_FALSE(f.ink(p.x + 6, p.y + 6));
        }
    }
}

TEST(Curve, DashRunsCarryOverPieces) {
    auto sets = rendertest::testSets();
    Fixture f(300, 100);
    f.r->SetLineStyleSets(sets);
    const Point pts[] = {{10, 50}, {85, 50}, {250, 50}};
    f.r->DrawCurve(pts, 3, false, 4, 0);  // 3 mm drawn, 3 mm gap: 30 pixels each
    const std::vector<int> starts = f.runStarts(50);
    // Dashes from 10, 70, 130, 190 (the run measure drifts a little on the way); the
    // dash begun in the first piece runs on over the vertex at column 85.
    ASSERT_GE(starts.size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) EXPECT_NEAR(starts[i], 10 + 60 * int(i), 3) << i;
    for (int x : {75, 84, 85, 86, 95}) EXPECT_TRUE(f.ink(x, 50)) << x;
    EXPECT_FALSE(f.ink(110, 50));

    Fixture g(300, 100);
    g.r->SetLineStyleSets(sets);
    g.r->SetThinLines(true);
    const std::uint16_t wide = 1 | (6 << 8);
    g.r->DrawCurve(pts, 3, false, wide, 0);
    EXPECT_FALSE(g.ink(50, 49));
    EXPECT_FALSE(g.ink(50, 51));
    EXPECT_EQ(g.canvas->pen().width, 1);
}
