// Pen widths, clipped segments and line styles laid along segments.
#include <gtest/gtest.h>

#include "fixture.h"

using kavro::gdi::Rect;
using rendertest::Fixture;

TEST(PenWidth, ClassesAt96And600Dpi) {
    struct { int dpi; int w[7]; } cases[] = {{96, {1, 1, 1, 1, 2, 3, 4}}, {600, {3, 4, 6, 8, 12, 17, 24}}};
    for (auto c : cases) {
        Fixture f(4, 4, c.dpi, 500);
        for (int cls = 0; cls < 7; ++cls) EXPECT_EQ(f.r->PenWidth(cls), c.w[cls]) << c.dpi << " dpi class " << cls;
        EXPECT_EQ(f.r->PenWidth(7), c.w[6]);
        EXPECT_EQ(f.r->PenWidth(127), c.w[6]);
        EXPECT_EQ(f.r->PenWidth(128), c.w[6]);  // 1 mm, no factor
        EXPECT_EQ(f.r->PenWidth(255), c.dpi == 96 ? 1 : 3);  // grid pen, 0.13 mm without options
    }
}

TEST(PenWidth, ThinLinesAndOptionFactors) {
    Fixture f(4, 4, 600, 500);
    f.r->SetThinLines(true);
    for (int cls : {0, 3, 6, 100, 200, 255}) EXPECT_EQ(f.r->PenWidth(cls), 1) << cls;
    f.r->SetThinLines(false);

    TrysujOptions options;
    options.LineWidthFactors = {2, 1, 1, 1, 1, 1, 0.1};
    options.GridLineWidth = 0.5;
    f.r->Options = options;
    EXPECT_EQ(f.r->PenWidth(0), 6);
    EXPECT_EQ(f.r->PenWidth(6), 2);    // 2.36 rounds to 2
    EXPECT_EQ(f.r->PenWidth(255), 12); // 0.5 mm
    Fixture low(4, 4, 96, 500, options);
    EXPECT_EQ(low.r->PenWidth(6), 2);  // 0.378 rounds to 0, raised to 2 for the wide classes
}

namespace {
// A segment of the test set along row 50 from column x1 to column x2, with the
// line type's style and a 1 pixel pen.
void segmentAlongRow(Fixture& f, int style, double x1, double x2, const Rect& clip) {
    f.r->DrawSegment(0, static_cast<std::uint16_t>(style), f.X(50), f.Y(x1), f.X(50), f.Y(x2), clip);
}
}  // namespace

TEST(StyledSegment, OwnLayoutStretchesRepetitionsAndAnchorsTheEnd) {
    // 43 mm = 430 px: start tick at 0, three middle ticks 11 mm apart from 5 mm, end tick at 43 mm.
    Fixture f(500, 100);
    auto sets = rendertest::testSets();
    f.r->SetLineStyleSets(sets);
    segmentAlongRow(f, 2, 20, 450, {0, 0, 500, 100});
    EXPECT_EQ(f.runStarts(45), (std::vector<int>{20, 70, 180, 290, 450}));
    EXPECT_EQ(f.runStarts(55), (std::vector<int>{20, 70, 180, 290, 450}));
    EXPECT_FALSE(f.ink(100, 50));  // no base line: the style has only ticks
    EXPECT_LT(f.r->DashPhase, 0);  // per-segment layout leaves the phase alone

    // Cut at the left edge (column 100): no start part; 35 mm less the end part
    // give three repetitions of 10 mm from the edge; the end stays at the end point.
    Fixture g(500, 100);
    g.r->SetLineStyleSets(sets);
    segmentAlongRow(g, 2, -50, 450, {100, 0, 499, 99});
    EXPECT_EQ(g.runStarts(45), (std::vector<int>{100, 200, 300, 450}));
    EXPECT_TRUE(g.r->StartFree);
}

TEST(StyledSegment, ShorterThanStartAndEndGetsBothEndsOnly) {
    Fixture f(200, 100);
    auto sets = rendertest::testSets();
    f.r->SetLineStyleSets(sets);
    segmentAlongRow(f, 2, 20, 100, {0, 0, 200, 100});  // 8 mm < 5 + 5
    EXPECT_EQ(f.runStarts(45), (std::vector<int>{20, 100}));
}

TEST(Segment, StyleBeyondTheSetIsSolidAndOutsideDrawsNothing) {
    auto sets = rendertest::testSets();
    Fixture f(200, 100);
    f.r->SetLineStyleSets(sets);
    f.r->DashPhase = 2.5;
    segmentAlongRow(f, 9 | (6 << 8), 10, 150, {0, 0, 200, 100});  // style 9 > LastStyleNo 4, class 6
    // Solid 1 mm = 10 px band from column 10 to 150.
    for (int x : {10, 40, 80, 149}) EXPECT_TRUE(f.ink(x, 50)) << x;
    EXPECT_TRUE(f.ink(80, 46));
    EXPECT_TRUE(f.ink(80, 54));
    EXPECT_FALSE(f.ink(80, 40));
    EXPECT_DOUBLE_EQ(f.r->DashPhase, 2.5);
    EXPECT_EQ(f.canvas->pen().width, 1);  // width restored

    Fixture g(200, 100);
    g.r->SetLineStyleSets(sets);
    g.r->DashPhase = 2.5;
    segmentAlongRow(g, 3, -300, -10, {0, 0, 199, 99});
    EXPECT_EQ(g.inkCount(), 0);
    EXPECT_DOUBLE_EQ(g.r->DashPhase, 2.5);
}

TEST(Segment, ClipsToTheRectangleBoundsIncluded) {
    Fixture f(200, 100);
    f.r->DrawSegment(0, 1, f.X(-1000), f.Y(-1000), f.X(1000), f.Y(1000), {20, 10, 80, 90});
    // The diagonal runs from (20, 20) to (80, 80); the last pixel is not drawn.
    EXPECT_TRUE(f.ink(20, 20));
    EXPECT_TRUE(f.ink(79, 79));
    EXPECT_FALSE(f.ink(19, 19));
    EXPECT_FALSE(f.ink(81, 81));
    EXPECT_EQ(f.inkCount(), 60);
}

TEST(Segment, RubberBandInvertsAndUndoesItself) {
    auto sets = rendertest::testSets();
    Fixture g(100, 100);
    g.r->SetLineStyleSets(sets);
    g.r->DrawSegment(0, 0, g.X(50), g.Y(10), g.X(50), g.Y(90), {0, 0, 100, 100});
    EXPECT_EQ(g.canvas->pixel(50, 50), kavro::gdi::kBlack);  // inverted white
    g.r->DrawSegment(0, 0, g.X(50), g.Y(10), g.X(50), g.Y(90), {0, 0, 100, 100});
    EXPECT_EQ(g.inkCount(), 0);
    EXPECT_EQ(g.canvas->pen().mode, kavro::gdi::PenMode::Copy);
}

TEST(ContinuousPattern, RunsOnAcrossVerticesAndRestartsAtTheEdge) {
    // Style 3: 4 mm dash, 2 mm gap. Two segments of 25 mm and 20 mm along one row.
    auto sets = rendertest::testSets();
    Fixture f(600, 100);
    f.r->SetLineStyleSets(sets);
    const Rect view{0, 0, 600, 100};
    f.r->DashPhase = 0;
    segmentAlongRow(f, 3, 10, 260, view);
    EXPECT_NEAR(f.r->DashPhase, 1, 1e-9);  // 25 = 4 x 6 + 1
    segmentAlongRow(f, 3, 260, 460, view);
    EXPECT_NEAR(f.r->DashPhase, 3, 1e-9);
    // Dashes every 60 px from column 10 across the vertex at 260: the dash begun at 250 goes on to 290.
    EXPECT_EQ(f.runStarts(50), (std::vector<int>{10, 70, 130, 190, 250, 310, 370, 430}));
    EXPECT_TRUE(f.ink(289, 50));
    EXPECT_FALSE(f.ink(291, 50));

    // The same polyline with the second segment cut by the view at column 300: restart there.
    Fixture g(600, 100);
    g.r->SetLineStyleSets(sets);
    g.r->DashPhase = 0;
    segmentAlongRow(g, 3, 10, 260, view);
    segmentAlongRow(g, 3, 260, 460, {300, 0, 599, 99});
    EXPECT_EQ(g.runStarts(50), (std::vector<int>{10, 70, 130, 190, 250, 300, 360, 420}));
}

TEST(ContinuousPattern, OffsetLineMeetsItsContinuationWithJoints) {
    // An L-shaped polyline: right along row 60 from column 20 to 120, then up to row 0 ... the
    // offset line at y = 1 mm (10 px to the left of the direction) lies inside the corner.
    auto sets = rendertest::testSets();
    for (bool joints : {false, true}) {
        Fixture f(200, 100);
        f.r->SetLineStyleSets(sets);
        f.r->JointMode = joints;
        const Rect view{0, 0, 200, 100};
        f.r->DashPhase = 0;
        f.r->PrevVertexX = 1e20;
        f.r->NextVertexX = f.X(0), f.r->NextVertexY = f.Y(120);
        f.r->DrawSegment(0, 3, f.X(60), f.Y(20), f.X(60), f.Y(120), view);
        f.r->PrevVertexX = f.X(60), f.r->PrevVertexY = f.Y(20);
        f.r->NextVertexX = 1e20;
        f.r->DrawSegment(0, 3, f.X(60), f.Y(120), f.X(0), f.Y(120), view);
        // Offset line of the first segment on row 50; of the second on column 110.
        // With joints the first ends at column 110 and the second starts at row 50.
        if (joints) {
            EXPECT_TRUE(f.ink(109, 50));
            EXPECT_FALSE(f.ink(112, 50));
            EXPECT_TRUE(f.ink(110, 49));
            EXPECT_FALSE(f.ink(110, 52));
        } else {
            EXPECT_TRUE(f.ink(119, 50));
            EXPECT_TRUE(f.ink(110, 59));
        }
    }
}

TEST(ContinuousPattern, OffsetStaysOnTheSameSideOfTheMapWhenMirrored) {
    // West to east along row 50: the offset line at y = 1 mm lies north of the line (above it).
    auto sets = rendertest::testSets();
    for (bool mirrored : {false, true}) {
        Fixture f(300, 100);
        f.r->SetLineStyleSets(sets);
        f.r->Mirrored = mirrored;
        // Map Y 0.5 to 2.8 m (west to east) lands on columns 20..250 either way round.
        f.r->OriginY = mirrored ? 3 : 0.3;
        f.r->SetScale(100);
        f.r->DashPhase = 0;
        f.r->DrawSegment(0, 3, f.r->OriginX - 0.5, 0.5, f.r->OriginX - 0.5, 2.8, {0, 0, 300, 100});
        int above = 0, below = 0;
        for (int x = 0; x < 300; ++x) above += f.ink(x, 40), below += f.ink(x, 60);
        EXPECT_GT(above, 150) << mirrored;
        EXPECT_EQ(below, 0) << mirrored;
    }
}

TEST(Marks, DrawLineIsRedAndMarksUndoThemselves) {
    Fixture f(100, 100);
    f.r->DrawLine(f.X(50), f.Y(10), f.X(50), f.Y(90));
    EXPECT_EQ(f.canvas->pixel(50, 50), kavro::gdi::rgb(255, 0, 0));
    EXPECT_EQ(f.canvas->pixel(50, 51), kavro::gdi::rgb(255, 0, 0));
    Fixture g(100, 100);
    g.r->MarkPointLarge(g.X(50), g.Y(50));
    EXPECT_GT(g.inkCount(), 0);
    EXPECT_NE(g.canvas->pixel(50, 50), kavro::gdi::kWhite);
    g.r->MarkPointLarge(g.X(50), g.Y(50));
    EXPECT_EQ(g.inkCount(), 0);
}
