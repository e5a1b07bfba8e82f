// The element drawing tools: points by press, Enter and Esc, circles,
// sketches, pictures and the measuring balloon.
#include <QImage>

#include "platform/ui/ui.h"
#include "rastereditor/drawing/blocks.h"
#include "rastereditor/vector/drawtools.h"
#include "rastereditor/vector/tests/fixtures.h"

using namespace kavro;
using namespace kavro::rvector;
using namespace kavro::rvector::testing;
using rdraw::TSGPoint;

namespace {

// Adding() gives null once the current action is no longer an adding tool, so the tests use it to
// check that drawing goes on. The scripted UI is declared before its installer, which holds its
// address and is therefore destroyed first.
struct DrawTools : BoxFixture {
    TSGAddElementAction* Adding() { return dynamic_cast<TSGAddElementAction*>(box.CurrentAction()); }
    ui::ScriptedUi ui;
    ui::ScopedInstall installed{&ui};
};

// Follows the point count through a step back: three clicks, Esc leaves two, and the click at
// (50,20) becomes the new third point.
TEST_F(DrawTools, PolylinePressesAndEnterGiveItsPointsAndEscTakesTheLastBack) {
    DrawPolyline(box);
    ASSERT_TRUE(Adding());
    EXPECT_EQ(ConstructionElement, Adding()->Element.get());
    Click(10, 10);
    Move(30, 10);
    Click(30, 10);
    Move(30, 40);
    Click(30, 40);
    Move(60, 40);
    // Esc drops the third point and the line goes on from the second.
    Key(27);
    ASSERT_TRUE(Adding());
    // Counts the points already put down, (10,10) and (30,10); it is also the index of the one now
    // following the pointer.
    EXPECT_EQ(Adding()->PointIndex, 2);
    Move(50, 20);
    Click(50, 20);
    // This position is never clicked, and Enter must leave it out: the line ends with three
    // points, not four.
    Move(70, 70);
    char enter = 13;
    box.KeyPress(enter);
    EXPECT_EQ(enter, 0);  // swallowed
    EXPECT_EQ(box.CurrentAction(), tool);
    EXPECT_EQ(ConstructionElement, nullptr);
    ASSERT_EQ(box.Elements.Count(), 1);
    const auto& pts = El(0).Points;
    ASSERT_EQ(pts.Count(), 3);
    ExpectPoint(pts[0], 10, 10);
    ExpectPoint(pts[1], 30, 10);
    ExpectPoint(pts[2], 50, 20);
    EXPECT_EQ(El(0).ElementType(), rdraw::kTypePolyLine);
    // One step of the box's history takes the new line out again.
    EXPECT_EQ(box.UndoPool.StepCount(), 1);
    ASSERT_TRUE(box.Undo());
    EXPECT_EQ(box.Elements.Count(), 0);
}

// One click and a moved pointer are still one point, since Enter does not count the floating
// position. The refusal is a message, and the tool stays so that drawing can go on.
TEST_F(DrawTools, EnterWithTooFewPointsSaysSoAndKeepsTheTool) {
    DrawPolyline(box);
    Click(10, 10);
    Move(20, 20);
    Key(13);
    ASSERT_EQ(ui.shown().size(), 1u);
    EXPECT_EQ(ui.shown()[0].message.text, "Not enough data");
    EXPECT_TRUE(Adding());
    EXPECT_EQ(box.Elements.Count(), 0);
}

// Three clicks get a closing point added, while a fourth click on the first point already closes
// the ring. Both ways must end with four points, not five.
TEST_F(DrawTools, PolygonIsClosedOnceWhetherOrNotItsLastPointIsOnTheFirst) {
    for (bool backToFirst : {false, true}) {
        SCOPED_TRACE(backToFirst);
        // Both rounds share one box, so the polygon of the first must go before the count of 1 is
        // checked again.
        box.Elements.Clear();
        DrawPolygon(box);
        for (auto [x, y] : {std::pair{10, 10}, {60, 10}, {60, 50}}) {
            Move(x, y);
            Click(x, y);
        }
        if (backToFirst) {
            Move(10, 10);
            Click(10, 10);
        }
        Key(13);
        ASSERT_EQ(box.Elements.Count(), 1);
        const auto& pts = El(0).Points;
        ASSERT_EQ(pts.Count(), 4);
        ExpectPoint(pts[3], 10, 10);
        EXPECT_EQ(El(0).ElementType(), rdraw::kTypePolygon);
    }
}

// Unlike the polyline above, which steps back a point, Esc here has just the first corner to take
// back and so ends the tool.
TEST_F(DrawTools, RectangleTakesTwoPressesAndEscAfterTheFirstDiscardsIt) {
    DrawRectangle(box);
    Click(10, 10);
    Move(50, 30);
    Key(27);
    EXPECT_EQ(box.CurrentAction(), tool);
    EXPECT_EQ(box.Elements.Count(), 0);
    EXPECT_EQ(ConstructionElement, nullptr);

    DrawRectangle(box);
    Click(10, 10);
    Move(50, 30);
    Click(50, 30);
    ASSERT_EQ(box.Elements.Count(), 1);
    const rdraw::TSGRect e = El(0).Extent;
    EXPECT_NEAR(e.X1, 10, 1e-9);
    EXPECT_NEAR(e.Y2, 30, 1e-9);
    EXPECT_EQ(box.CurrentAction(), tool);
}

// The bitmap is 200 by 100, so the height is half the width. The pointer's X gives the width and
// its Y just the side: 40 across from (100,80) means 20 down to 100, or 20 up to 60.
TEST_F(DrawTools, PictureKeepsTheBitmapsProportionsOnThePointersSide) {
    QImage bitmap(200, 100, QImage::Format_RGB32);
    bitmap.fill(Qt::red);
    InsertPicture(box, bitmap);
    ASSERT_TRUE(Adding());
    EXPECT_TRUE(Adding()->KeepAspect);
    Click(100, 80);
    Move(140, 95);  // below: half of 40 further down
    ExpectPoint(Adding()->Element->Points[1], 140, 100);
    Move(60, 20);  // above
    ExpectPoint(Adding()->Element->Points[1], 60, 60);
    Click(60, 20);
    ASSERT_EQ(box.Elements.Count(), 1);
    EXPECT_EQ(El(0).ElementType(), rdraw::kTypeImage);
    EXPECT_FALSE(static_cast<rdraw::TSGImage&>(El(0)).Bitmap.Empty());
}

TEST_F(DrawTools, ABlockFollowsThePointerBeforeAnyClickAndOneClickPlacesIt) {
    rdraw::SGBlocks().EnsureDefault();
    rdraw::SGPreferences().CurrentBlock = 0;
    rdraw::SGPreferences().CurrentBlockHeight = 40;
    InsertBlock(box);
    ASSERT_TRUE(Adding());
    EXPECT_TRUE(Adding()->IsBlockInsert);
    Move(70, 60);
    // The insert is already drawn as feedback although no click has been made.
    EXPECT_EQ(Adding()->Xor.Count(), 1);
    ExpectPoint(Adding()->Element->Points[0], 70, 60);
    Click(90, 80);
    EXPECT_EQ(box.CurrentAction(), tool);
    ASSERT_EQ(box.Elements.Count(), 1);
    auto& insert = static_cast<rdraw::TSGBlockInsert&>(El(0));
    ExpectPoint(insert.Points[0], 90, 80);
    const double h = rdraw::SGBlocks().GetBlock(0).Height();
    // The scale is the wanted height over the block's own, so their product must give back the 40
    // set in the preferences.
    EXPECT_NEAR(insert.ScaleY * h, 40, 1e-9);
    EXPECT_DOUBLE_EQ(insert.ScaleX, insert.ScaleY);
}

// Each row gives the clicks and the circle expected from them. For three points, (20,50), (60,10)
// and (100,50) all lie 40 from (60,50).
TEST_F(DrawTools, CirclesByTheirThreeModesAndNoneFromPointsThatDefineNothing) {
    struct Case {
        const char* name;
        void (*start)(rsurface::TSGBaseDrawBox&);
        std::vector<std::pair<int, int>> clicks;
        bool added;
        double cx, cy, r;
    };
    const std::vector<Case> cases = {
        {"diameter", DrawCircle2Points, {{40, 50}, {80, 50}}, true, 60, 50, 20},
        {"centre and radius", DrawCircleCenterRadius, {{40, 50}, {40, 80}}, true, 40, 50, 30},
        {"three points", DrawCircle3Points, {{20, 50}, {60, 10}, {100, 50}}, true, 60, 50, 40},
        {"diameter of one point", DrawCircle2Points, {{40, 50}, {40, 50}}, false, 0, 0, 0},
        {"radius 0", DrawCircleCenterRadius, {{40, 50}, {40, 50}}, false, 0, 0, 0},
        {"three collinear", DrawCircle3Points, {{20, 20}, {40, 40}, {60, 60}}, false, 0, 0, 0},
        {"three with two equal", DrawCircle3Points, {{20, 20}, {20, 20}, {60, 60}}, false, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        box.Elements.Clear();
        c.start(box);
        for (auto [x, y] : c.clicks) {
            Move(x, y);
            Click(x, y);
        }
        // The tool ends after its last click even when the points define no circle and nothing is
        // added.
        EXPECT_EQ(box.CurrentAction(), tool);
        ASSERT_EQ(box.Elements.Count(), c.added ? 1 : 0);
        if (!c.added) continue;
        const rdraw::TSGRect e = El(0).Extent;
        // Centre and radius are read back from the extent: X from 40 to 80 gives centre 60 and
        // radius 20.
        EXPECT_NEAR((e.X1 + e.X2) / 2, c.cx, 1e-6);
        EXPECT_NEAR((e.Y1 + e.Y2) / 2, c.cy, 1e-6);
        EXPECT_NEAR((e.X2 - e.X1) / 2, c.r, 1e-6);
        EXPECT_EQ(El(0).ElementType(), rdraw::kTypeEllipse);
    }
}

// With one point down there is no preview yet; from the second on it comes and goes with the
// pointer, as long as a circle exists.
TEST_F(DrawTools, CircleFeedbackShowsOnlyWhileTheLastPointIsPlacedAndOnlyWhenItExists) {
    DrawCircle3Points(box);
    auto* c = dynamic_cast<TSGDrawCircleAction*>(box.CurrentAction());
    ASSERT_TRUE(c);
    Click(20, 50);
    Move(60, 10);
    EXPECT_EQ(c->Xor.Count(), 0);
    Click(60, 10);
    Move(100, 50);
    EXPECT_EQ(c->Xor.Count(), 1);
    // The first two points fall 40 in Y for every 40 in X, and (100,-30) continues that line.
    Move(100, -30);  // collinear with the first two: no circle to show
    EXPECT_EQ(c->Xor.Count(), 0);
    Move(100, 50);
    EXPECT_EQ(c->Xor.Count(), 1);
    Key(27);
    EXPECT_EQ(box.Elements.Count(), 0);
}

TEST_F(DrawTools, SketchAddsAPointForEveryMotionAndThinsTheLineOnce) {
    DrawSketch(box);
    auto* s = dynamic_cast<TSGSketchAction*>(box.CurrentAction());
    ASSERT_TRUE(s);
    Click(10, 10);
    for (int x = 11; x <= 40; ++x) Move(x, 10);  // a straight run
    Move(40, 40);
    // The first click, 30 motions from x = 11 to 40 and the move to (40,40) make 32 points, before
    // any thinning.
    EXPECT_EQ(s->PointCount, 1 + 30 + 1);
    Click(40, 60);
    ASSERT_EQ(box.Elements.Count(), 1);
    // Thinned: the corners of the run are left.
    const auto& pts = El(0).Points;
    // Points lying on a straight run are dropped, (40,40) among them, because it is between
    // (40,10) and (40,60).
    ASSERT_EQ(pts.Count(), 3);
    ExpectPoint(pts[0], 10, 10);
    ExpectPoint(pts[1], 40, 10);
    ExpectPoint(pts[2], 40, 60);
    EXPECT_EQ(box.CurrentAction(), tool);
}

// A right press before any point ends the tool, and so does Esc after some. The count at the end
// covers both runs.
TEST_F(DrawTools, SketchEndsWithoutALineOnEscOrAFirstRightPress) {
    DrawSketch(box);
    Click(10, 10, 0, Button::Right);
    EXPECT_EQ(box.CurrentAction(), tool);
    DrawSketch(box);
    Click(10, 10);
    Move(20, 20);
    Key(27);
    EXPECT_EQ(box.CurrentAction(), tool);
    EXPECT_EQ(box.Elements.Count(), 0);
}

TEST_F(DrawTools, MeasuringShowsLengthAndLastDirectionInTheBalloon) {
    TSGMeasuresAction* m = Measure(box);
    ASSERT_TRUE(m);
    // A fixed rectangle stands in for the box's place on screen, so the balloon's position can be
    // compared with its 300 and 200.
    m->BoxScreenRect = [] { return BalloonRect{300, 200, 200, 160}; };
    Click(10, 10);
    Move(13, 10);
    Click(13, 10);
    Move(13, 14);
    Click(13, 14);
    ASSERT_TRUE(m->Balloon.Window());
    EXPECT_EQ(m->Balloon.Title, "Pomiary");
    EXPECT_FALSE(m->Balloon.ShowArrow);
    ASSERT_EQ(m->Balloon.Text.size(), 2u);
    // The length is the sum of the segments, 3 + 4, while the angle is that of the last segment
    // alone.
    EXPECT_EQ(m->Balloon.Text[0], "Długość = 7.00 Pixels");
    EXPECT_EQ(m->Balloon.Text[1], "Kąt = 90.00");
    EXPECT_EQ(m->Balloon.PixelCoordinateX, 300);
    EXPECT_EQ(m->Balloon.PixelCoordinateY, 200);
    // The georeference's units: half a metre a pixel.
    box.Transformer.UnitsPerPixel = 0.5;
    box.Transformer.UnitName = "m";
    box.Transformer.Decimals = 3;
    Move(10, 14);
    Click(10, 14);
    EXPECT_EQ(m->Balloon.Text[0], "Długość = 5.000 m");
    EXPECT_EQ(m->Balloon.Text[1], "Kąt = 180.00");
    Click(10, 14, 0, Button::Right);
    EXPECT_EQ(box.CurrentAction(), tool);
}

TEST_F(DrawTools, NumbersOfTheBalloonHaveThousandsAndAPointWhateverTheLocale) {
    struct Case {
        double v;
        int decimals;
        const char* text;
    };
    // Rounding comes before grouping, so 999.999 gains a thousands group. A negative number that
    // rounds to zero loses its sign, and -90 gets no separator after the minus.
    for (const Case& c : {Case{7, 2, "7.00"}, Case{1234.567, 2, "1 234.57"}, Case{1234567.5, 0, "1 234 568"},
                          Case{-1234.5, 1, "-1 234.5"}, Case{-0.001, 2, "0.00"}, Case{999.999, 2, "1 000.00"},
                          Case{-90, 2, "-90.00"}}) {
        EXPECT_EQ(FormatThousands(c.v, c.decimals), c.text) << c.v;
    }
}

// The tool stays active after each click, so two clicks give two texts, and it takes Esc to end
// it.
TEST_F(DrawTools, TextToolPlacesTheEditorsTextAtEveryClick) {
    TSGAddTextAction* t = DrawText(box);
    ASSERT_TRUE(t);
    int prepared = 0;
    // Stands in for the editor: each call returns a new text at the point it is handed.
    t->PrepareText = [&](const TSGPoint& p) {
        ++prepared;
        return std::make_unique<rdraw::TSGText>(p, 10, 5, 20, "Działka");
    };
    Click(30, 40);
    Move(60, 70);
    Click(60, 70);
    ASSERT_EQ(box.Elements.Count(), 2);
    EXPECT_EQ(El(0).Text, "Działka");
    ExpectPoint(El(0).Points[0], 30, 40);
    ExpectPoint(El(1).Points[0], 60, 70);
    Key(27);
    EXPECT_EQ(box.CurrentAction(), tool);
}

// The filter moves X by 0.5, which shows whether it ran and how often: 10 must become 10.5, while
// a second pass would give 11.
TEST_F(DrawTools, EveryPointPutDownPassesThePointFilter) {
    box.PointFilter = [](const TSGPoint& p, std::uint8_t) { return TSGPoint{p.X + 0.5, p.Y}; };
    DrawPolyline(box);
    Click(10, 10);
    Move(20, 10);
    Click(20, 10);
    Key(13);
    ASSERT_EQ(box.Elements.Count(), 1);
    ExpectPoint(El(0).Points[0], 10.5, 10);
    ExpectPoint(El(0).Points[1], 20.5, 10);
}

}  // namespace
