// Geometric constructions: the routines on textbook cases, "Oblicz" on the
// pages, and what a press stores in the map.
#include <gtest/gtest.h>

#include <cmath>

#include "core/store/Ttabele.h"
#include "core/store/testsupport/mapconsistency.h"
#include "map/control/constructions.h"
#include "map/control/drawtool.h"
#include "map/control/mapcontroller.h"
#include "map/control/tests/window_fixture.h"
#include "platform/ui/ui.h"

using namespace kavro::mapwindow;

namespace {

// Tolerance for computed coordinates, in map units. Points read back from the tables are compared
// more loosely, see at().
constexpr double kEps = 1e-9;

// X grows to the north and Y to the east, so a positive offset, to the right of a line pointing
// north, makes Y larger.
MapPoint M(double x, double y) { return {x, y}; }

TEST(ConstructionGeometry, TextbookCases) {
    // With grads on, 100 is a quarter turn and 50 half of that. With no reduction, a typed length
    // of 3 moves a point by exactly 3, which keeps the expected values round.
    ConstructionGeometry g;  // grads, no reduction
    MapPoint o{0, 0};
    const MapPoint P = M(0, 0), K = M(10, 0);  // a line pointing north
    // One row is one call. `run` fills its argument and returns whether there was a result, and
    // `expected` is read only where `found` is true. For the turned lines the fifth argument turns
    // the first line and the eighth shifts the second, with 1e20 standing for "not given". Turning
    // P-K by 100 grads about its start gives X = 0, which meets Y = 5 at (0, 5); about its middle
    // it gives X = 5, hence (5, 5).
    struct Case {
        const char* what;
        bool found;
        MapPoint expected;
        std::function<bool(MapPoint&)> run;
    } cases[] = {
        {"offset to the right", true, M(4, 3), [&](MapPoint& out) { return g.PointFromOrthogonalMeasures(P, K, out, 4, 3); }},
        {"negative offset lies left", true, M(4, -3),
         [&](MapPoint& out) { return g.PointFromOrthogonalMeasures(P, K, out, 4, -3); }},
        {"offset on a line of no length", false, {}, [&](MapPoint& out) { return g.PointFromOrthogonalMeasures(P, P, out, 4, 3); }},
        {"perpendicular at 5 meets Y = 2", true, M(5, 2),
         [&](MapPoint& out) { return g.IntersectPerpendicularAtDistance(P, K, M(0, 2), M(10, 2), 5, out); }},
        {"perpendicular through (3, 7) meets Y = 5", true, M(3, 5),
         [&](MapPoint& out) { return g.IntersectPerpendicularThroughPoint(M(3, 7), P, K, M(-10, 5), M(10, 5), out); }},
        {"perpendicular parallel to the line crossed", false, {},
         [&](MapPoint& out) { return g.IntersectPerpendicularThroughPoint(M(3, 7), P, K, M(0, -5), M(0, 5), out); }},
        {"2 along the perpendicular", true, M(3, 9),
         [&](MapPoint& out) { return g.PointOnPerpendicularAtDistance(M(3, 7), P, K, 2, out); }},
        {"parallel at 2 meets X = 5", true, M(5, 2),
         [&](MapPoint& out) { return g.IntersectParallelAtDistance(P, K, M(5, -10), M(5, 10), 2, out); }},
        {"parallel through (1, 1)", true, M(5, 1),
         [&](MapPoint& out) { return g.IntersectParallelThroughPoint(M(1, 1), P, K, M(5, -10), M(5, 10), out); }},
        {"3 along the parallel", true, M(4, 1), [&](MapPoint& out) { return g.PointOnParallelAtDistance(M(1, 1), P, K, 3, out); }},
        {"turned by 100 grads meets Y = 4", true, M(0, 4),
         [&](MapPoint& out) { return g.IntersectTurnedLineThroughPoint(o, P, K, M(-5, 4), M(5, 4), g.AngleToRadians(100), out); }},
        {"2 along the line turned by 50 grads", true, M(std::sqrt(2.0), std::sqrt(2.0)),
         [&](MapPoint& out) { return g.PointOnTurnedLineAtDistance(o, P, K, 2, g.AngleToRadians(50), out); }},
        {"foot of (4, 3)", true, M(4, 0), [&](MapPoint& out) { return g.ProjectPointOnLine(P, K, M(4, 3), out); }},
        {"lines crossing unturned", true, M(5, 0),
         [&](MapPoint& out) { return g.IntersectTurnedLines(P, K, M(5, -5), M(5, 5), 1e20, 1e20, 1e20, 1e20, false, out); }},
        {"parallel lines do not meet", false, {},
         [&](MapPoint& out) { return g.IntersectTurnedLines(P, K, M(-5, 5), M(5, 5), 1e20, 1e20, 1e20, 1e20, true, out); }},
        {"turned about the start", true, M(0, 5),
         [&](MapPoint& out) { return g.IntersectTurnedLines(P, K, M(-5, 5), M(5, 5), 100, 1e20, 1e20, 1e20, true, out); }},
        {"turned about the middle", true, M(5, 5),
         [&](MapPoint& out) { return g.IntersectTurnedLines(P, K, M(-5, 5), M(5, 5), 100, 1e20, 1e20, 1e20, false, out); }},
        {"second line shifted right by 1", true, M(0, 6),
         [&](MapPoint& out) { return g.IntersectTurnedLines(P, K, M(-5, 5), M(5, 5), 100, 1e20, 1e20, 1, true, out); }},
    };
    for (const Case& c : cases) {
        // The output starts at the empty value, so a routine that finds nothing must also leave it
        // alone: the else branch below would notice a half-computed X. A wrong return value ends
        // the test at once, since the coordinates mean nothing then.
        MapPoint out{1e20, 1e20};
        ASSERT_EQ(c.run(out), c.found) << c.what;
        if (c.found) {
            EXPECT_NEAR(out.X, c.expected.X, kEps) << c.what;
            EXPECT_NEAR(out.Y, c.expected.Y, kEps) << c.what;
        } else {
            EXPECT_EQ(out.X, 1e20) << c.what;
        }
    }
    double dx = 0, dy = 0;
    // The direction is a unit vector to the right of the line: for a line pointing north it is (0,
    // 1), due east, whatever the length of P-K.
    ASSERT_TRUE(g.PerpendicularDirection(P, K, dx, dy));
    EXPECT_NEAR(dx, 0, kEps);
    EXPECT_NEAR(dy, 1, kEps);
    // Degrees when grads are off: 90 degrees is a quarter turn.
    g.Options.AnglesInGrads = false;
    // Set together with AnglesInGrads off, so that 90 is read as plain decimal degrees.
    g.Options.DecimalDegrees = true;
    EXPECT_NEAR(g.AngleToRadians(90), std::acos(-1.0) / 2, 1e-12);
}

TEST(ConstructionGeometry, TypedLengthsAreReducedToThePlane) {
    ConstructionGeometry g;
    // Choosing a zone switches the reduction on, and it depends on the place. That is why the
    // points have full coordinates here and not small round ones.
    g.Options.Zone1965 = 3;
    const MapPoint p{5999255.79, 3550110.08}, k{5999355.79, 3550110.08};
    MapPoint out;
    ASSERT_TRUE(g.PointOnParallelAtDistance(p, p, k, 100, out));
    // The plane length that reads back as 100 m on the terrain.
    EXPECT_NEAR(PlaneDistanceToTerrain(g.Options, out.X - p.X, p.Y, p.X), 100, 1e-9);
    // The plane length must differ from the typed 100 by more than a millimetre. Without this
    // check the test would also pass if neither direction reduced anything.
    EXPECT_GT(std::fabs(out.X - p.X - 100), 1e-3);
}

// Works in systems 1992 and 2000 reduce by their own scale: 0.9993 and
// 0.999923 on the central meridian (proj -V of EPSG:2180 and EPSG:2177).
TEST(ConstructionGeometry, LengthsReducedInSystems1992And2000) {
    struct Case {
        int projection, meridian;
        MapPoint p;
        double scale;
    } cases[] = {{4, 0, {459309.21, 500000.00}, 0.9993}, {3, 1, {5762899.77, 6500000.00}, 0.999923}};
    // The baseline points east, so an offset of -1000 lies to its left, which is north, and the
    // whole length shows up in X. In the first case X grows by 1000 * 0.9993 = 999.3, and the way
    // back from 999.3 must give 1000 again.
    for (const Case& c : cases) {
        ConstructionGeometry g;
        g.Options.Projection = c.projection;
        g.Options.Zone2000 = c.meridian;
        MapPoint out;
        ASSERT_TRUE(g.PointFromOrthogonalMeasures(c.p, {c.p.X, c.p.Y + 10}, out, 0, -1000));
        EXPECT_NEAR(out.X - c.p.X, 1000 * c.scale, 1e-5) << c.projection;  // north, left of east
        EXPECT_NEAR(PlaneDistanceToTerrain(g.Options, 1000 * c.scale, c.p.Y, c.p.X), 1000, 1e-5);
    }
}

// A map with five numbered points: 1 (0, 0), 2 (10, 0) and 3 (5, 0) on one line pointing north, 4
// (0, 5) and 5 (10, 5) on the parallel 5 to the east. The tests type these numbers into the panel,
// press "Oblicz" through Compute() and then look at the panel fields and at the tables.
class ComputeTest : public window_test::WindowFixture {
protected:
    void SetUp() override {
        WindowFixture::SetUp();
        // The scripted interface replaces the installed one for the length of the test. The old
        // one is kept, because TearDown has to put it back before ui_ is destroyed.
        previousUi_ = kavro::ui::install(&ui_);
        layer(1, "");
        layer(2, "d");
        number({0, 0}, "1");
        number({10, 0}, "2");
        number({5, 0}, "3");
        number({0, 5}, "4");
        number({10, 5}, "5");
        open();
        // The commands are built on the controller, so the map has to be open first.
        commands_ = std::make_unique<ConstructionCommands>(*controller_);
    }
    void TearDown() override {
        // The commands go before the controller they were built on. The tables are then checked
        // for consistency after every test of this fixture, so a test that stores something broken
        // fails here even if its own checks pass.
        commands_.reset();
        if (controller_) {
            EXPECT_TRUE(kavro::store::testing::MapConsistencyFaults(controller_->Table()).empty());
        }
        kavro::ui::install(previousUi_);
        WindowFixture::TearDown();
    }
    void layer(std::int32_t nr, const std::string& kind) {
        addLayer(nr, nr, drawmap_test::kRed, drawmap_test::kThin, kind);
        setLayerFlag(nr, "Wybieralna", true);
    }
    // Makes one of the two layers editable and the other not; the flags are written to the layers
    // first and the controller is told to look at them afterwards. Tests that don't call this run
    // with no layer chosen for editing.
    void editable(std::int32_t nr) {
        for (std::int32_t l : {1, 2}) setLayerFlag(l, "Edytowalna", l == nr);
        controller_->UpdateEditableLayerInfo();
    }
    void number(MapPoint at, const std::string& n) {
        // The tables hold hundredths, east first and with north negated: point 2 at (10, 0) goes
        // in as (0, -1000). at() looks points up in panel coordinates, so a wrong sign here would
        // show in every test.
        const std::int32_t id = addPoints({{at.Y * 100, -at.X * 100}}, 1)[0];
        kavro::db::Table p = table().Points.openAnother();
        ASSERT_TRUE(p.findRowId(id));
        p.edit();
        p.field("Numer").setString(n);
        p.post();
    }
    // Returns the one panel the commands own, so references taken for several pages in a test are
    // the same object. Pressing the button of a page again empties its point numbers, so call this
    // before filling in the fields.
    ConstructionPanel& page(const char* button) {
        ConstructionPanel& p = commands_->Panel();
        PressJobButton(p, *FindJobButton(button));
        return p;
    }
    int objects() {
        kavro::db::Table o = table().O.openAnother();
        int n = 0;
        for (o.first(); !o.eof(); o.next()) ++n;
        return n;
    }
    // False also when no point has the number, so it checks both that the point was stored and
    // where.
    bool at(const std::string& n, double x, double y) {
        double px = 0, py = 0;
        return LookupPanelPoint(table(), n, px, py) && std::fabs(px - x) < 1e-6 && std::fabs(py - y) < 1e-6;
    }

    kavro::ui::ScriptedUi ui_;
    kavro::ui::UserInterface* previousUi_ = nullptr;
    std::unique_ptr<ConstructionCommands> commands_;
};

TEST_F(ComputeTest, OffsetPointIsShownAndStored) {
    ConstructionPanel& p = page("sbt11");
    p.SetText("p0", "1");
    p.SetText("k0", "2");
    p.SetValue("b0", 4);
    // Line and distance along it are given, but the offset is still missing.
    EXPECT_FALSE(p.ComputeEnabled);
    p.SetValue("d0", -3);
    EXPECT_TRUE(p.ComputeEnabled);
    EXPECT_TRUE(p.ComputeVisible);
    p.SetText("nro0", "100");
    // 0 means no line object was written; this page gives a point. It lies 4 along 1-2 and 3 to
    // the left, at (4, -3).
    EXPECT_EQ(commands_->Compute(), 0);
    EXPECT_NEAR(p.Value("p_x0"), 4, kEps);
    EXPECT_NEAR(p.Value("p_y0"), -3, kEps);
    EXPECT_TRUE(at("100", 4, -3));
    // The press disables "Oblicz"; the next change enables it again.
    EXPECT_FALSE(p.ComputeEnabled);
    EXPECT_TRUE(p.ComputeVisible);
    p.SetValue("d0", 3);
    EXPECT_TRUE(p.ComputeEnabled);
    // A line of no length gives the empty value and stores nothing.
    p.SetText("k0", "1");
    p.SetText("nro0", "101");
    // The earlier result must not stay in the field when the new one cannot be computed.
    commands_->Compute();
    EXPECT_EQ(p.Value("p_x0"), 1e20);
    double x = 0, y = 0;
    EXPECT_FALSE(LookupPanelPoint(table(), "101", x, y));
}

TEST_F(ComputeTest, PerpendicularWritesTheLineOnTheEditableLayer) {
    editable(1);
    const int before = objects();
    ConstructionPanel& p = page("sbt12");
    p.SetText("p_p1", "1");
    p.SetText("p_k1", "2");
    p.SetText("nr1", "3");  // "Nr": the existing point 3 starts the line
    // The end is given by a length: 4 along the perpendicular from point 3 at (5, 0) leads to (5,
    // 4).
    p.SetChecked("rb14", true);
    EXPECT_FALSE(p.ComputeEnabled);
    p.SetValue("p_c1", 4);
    EXPECT_TRUE(p.ComputeEnabled);
    // The start is an existing point, so there is no new start point to number.
    EXPECT_FALSE(p.StartNumberEnabled[0]);
    p.SetText("nrk1", "E1");
    const std::int32_t line = commands_->Compute();
    EXPECT_GT(line, 0);
    EXPECT_NEAR(p.Value("xp1"), 5, kEps);
    EXPECT_NEAR(p.Value("xk1"), 5, kEps);
    EXPECT_NEAR(p.Value("yk1"), 4, kEps);
    EXPECT_TRUE(at("E1", 5, 4));
    EXPECT_EQ(objects(), before + 1);
    // Point 3 was not stored again.
    kavro::db::Table pts = table().Points.openAnother();
    // Counts the points numbered 3, because a lookup by number would not reveal a duplicate.
    int threes = 0;
    for (pts.first(); !pts.eof(); pts.next()) threes += pts.field("Numer").asString() == "3";
    EXPECT_EQ(threes, 1);
    // With an empty "Nr K:" the end is shown but neither stored nor joined.
    p.SetText("nrk1", "");
    p.SetValue("p_c1", 6);
    EXPECT_EQ(commands_->Compute(), 0);
    EXPECT_NEAR(p.Value("yk1"), 6, kEps);
    EXPECT_EQ(objects(), before + 1);
}

TEST_F(ComputeTest, StartOnALineAndEndOnALine) {
    editable(2);  // a parcel layer: points but no line object
    const int before = objects();
    ConstructionPanel& p = page("sbt13");
    p.SetText("p_p2", "1");
    p.SetText("p_k2", "2");
    p.SetChecked("rb22", true);
    p.SetText("pl2", "3");
    p.SetText("kl2", "3");
    // The new line runs 2 to the right of 1-2, along Y = 2. Its start is where it crosses the line
    // pl2-kl2, its end where it meets pk2-kk2.
    p.SetValue("prz2", 2);
    EXPECT_TRUE(p.StartNumberEnabled[1]);
    p.SetText("pk2", "2");
    p.SetText("kk2", "5");
    p.SetText("nrop2", "S");
    p.SetText("nrok2", "E");
    // The start line 3-3 has no length: no start, nothing stored.
    commands_->Compute();
    EXPECT_EQ(p.Value("xp2"), 1e20);
    p.SetText("kl2", "4");  // line 3 (5, 0) to 4 (0, 5) crosses Y = 2 at (3, 2)
    commands_->Compute();
    EXPECT_NEAR(p.Value("xp2"), 3, kEps);
    EXPECT_NEAR(p.Value("yp2"), 2, kEps);
    // Through the start parallel to 1-2 (north) onto 2-5 (X = 10).
    EXPECT_NEAR(p.Value("xk2"), 10, kEps);
    EXPECT_NEAR(p.Value("yk2"), 2, kEps);
    EXPECT_TRUE(at("S", 3, 2));
    EXPECT_TRUE(at("E", 10, 2));
    EXPECT_EQ(objects(), before);
}

TEST_F(ComputeTest, RunningMeasureLabelNeedsAnEditableLayer) {
    std::vector<ConstructionLabel> written;
    commands_->WriteConstructionLabel = [&](const ConstructionLabel& l) { written.push_back(l); };
    ConstructionPanel& p = page("sbt23");
    p.SetText("p8", "1");
    p.SetText("k8", "2");
    p.SetValue("b8", 4);
    // Refused without an editable layer. The size check below covers this call too: had it written
    // a label, there would be two.
    EXPECT_FALSE(commands_->InsertRunningMeasure());
    editable(1);
    EXPECT_TRUE(commands_->InsertRunningMeasure());
    ASSERT_EQ(written.size(), 1u);
    EXPECT_NEAR(written[0].X, 4, kEps);
    EXPECT_NEAR(written[0].Y, 0, kEps);
}

TEST_F(ComputeTest, AzimuthProjectionAndIntersection) {
    ConstructionPanel& p = page("sbt15");
    p.SetText("nr4", "3");
    p.SetValue("az4", 0);
    p.SetChecked("rb44", true);
    p.SetValue("c4", 10);
    EXPECT_TRUE(p.ComputeEnabled);
    commands_->Compute();
    // Azimuth 0 is north, so 10 from point 3 at (5, 0) ends at (15, 0).
    EXPECT_NEAR(p.Value("xk4"), 15, kEps);
    EXPECT_NEAR(p.Value("yk4"), 0, kEps);

    ConstructionPanel& q = page("sbt16");
    q.SetText("p5", "1");
    q.SetText("k6", "2");
    q.SetText("nr6", "5");
    commands_->Compute();
    EXPECT_NEAR(q.Value("xo6"), 10, kEps);
    EXPECT_NEAR(q.Value("yo6"), 0, kEps);

    ConstructionPanel& r = page("sbt17");
    r.SetText("p_p14_1", "1");
    r.SetText("p_k14_1", "2");
    r.SetText("p_p14_2", "4");
    r.SetText("p_k14_2", "3");
    EXPECT_FALSE(r.ComputeEnabled);
    r.SetText("nr14", "X");
    EXPECT_TRUE(r.ComputeEnabled);
    commands_->Compute();
    EXPECT_NEAR(r.Value("x14"), 5, kEps);
    EXPECT_NEAR(r.Value("y14"), 0, kEps);
    EXPECT_TRUE(at("X", 5, 0));
}

}  // namespace

namespace {

// "graficznie": the press leaves tool 26 with the start point and the
// direction; one click along the direction gives the end point, which is
// stored under "Nr K:" with the line, and the select tool comes back.
TEST_F(ComputeTest, GraphicEndPointIsTakenOnTheMapAlongTheDirection) {
    editable(1);
    MapController& c = *controller_;
    c.SetView({0.05, 6, -1, 0});
    c.Settings().SnapFreeClicks = true;
    const int before = objects();
    ConstructionPanel& p = page("sbt12");
    p.SetText("p_p1", "1");
    p.SetText("p_k1", "2");
    p.SetText("nr1", "3");
    p.SetChecked("rb15", true);
    p.SetText("nrk1", "G1");
    ASSERT_TRUE(p.ComputeEnabled);
    // Nothing is written yet: the press only hands the start point to the map tool, hence 0 and an
    // unchanged object count below.
    EXPECT_EQ(commands_->Compute(), 0);
    EXPECT_EQ(c.CurrentTool(), tool::ComputedLine);
    ASSERT_EQ(c.VertexCount, 1);
    EXPECT_EQ(c.Drawing().Vertex(0).Number, "3");
    EXPECT_EQ(objects(), before);
    // A press off the perpendicular at (5, 0) is pulled onto it.
    const double col = c.Renderer().ScreenXF(5.4, 3), row = c.Renderer().ScreenYF(5.4, 3);
    // The position is rounded to whole pixels, so the Y read back later is only near 3. X is
    // exact, because the click is projected onto the perpendicular X = 5.
    const MouseEvent e{MouseButton::Left, 0, static_cast<int>(std::lround(col)), static_cast<int>(std::lround(row))};
    c.MouseMove(e);
    c.MouseDown(e);
    c.MouseUp(e);
    EXPECT_EQ(c.CurrentTool(), tool::Select);
    EXPECT_EQ(c.VertexCount, 0);
    EXPECT_EQ(objects(), before + 1);
    double x = 0, y = 0;
    std::int32_t id = 0;
    ASSERT_TRUE(LookupPanelPoint(table(), "G1", x, y, &id));
    EXPECT_NEAR(x, 5, 1e-9);
    EXPECT_NEAR(y, 3, 0.1);
    // The line runs from point 3 to the new end point.
    kavro::db::Table o = table().O.openAnother(kavro::db::OpenMode::ReadOnly);
    std::int64_t first = 0;
    std::string typ;
    // The loop leaves the values of the last row, taken to be the object just written.
    for (o.first(); !o.eof(); o.next()) first = o.field("Id").asInteger(), typ = o.field("Typ").asString();
    EXPECT_EQ(typ, "o");
    kavro::db::Table l = table().L.openAnother(kavro::db::OpenMode::ReadOnly);
    // The object's Id is also the Id of its first vertex row; Next leads from there to the second,
    // and Id_p names the point of a vertex.
    ASSERT_TRUE(l.findRowId(first));
    double sx = 0, sy = 0;
    std::int32_t three = 0;
    ASSERT_TRUE(LookupPanelPoint(table(), "3", sx, sy, &three));
    EXPECT_EQ(l.field("Id_p").asInteger(), three);
    ASSERT_TRUE(l.findRowId(l.field("Next").asInteger()));
    EXPECT_EQ(l.field("Id_p").asInteger(), id);
}

// A tool change before the click drops the graphic end point.
TEST_F(ComputeTest, GraphicEndPointNotTakenLeavesNothing) {
    editable(1);
    MapController& c = *controller_;
    const int before = objects();
    ConstructionPanel& p = page("sbt12");
    p.SetText("p_p1", "1");
    p.SetText("p_k1", "2");
    p.SetText("nr1", "3");
    p.SetChecked("rb15", true);
    p.SetText("nrk1", "G2");
    commands_->Compute();
    // Makes sure the graphic pick had really begun; otherwise the checks below would hold without
    // testing anything.
    ASSERT_EQ(c.CurrentTool(), tool::ComputedLine);
    c.SetTool(tool::Select);
    // The start vertex handed over by Compute() must go as well, or the next drawing would begin
    // with it.
    EXPECT_EQ(c.VertexCount, 0);
    EXPECT_EQ(objects(), before);
    double x = 0, y = 0;
    EXPECT_FALSE(LookupPanelPoint(table(), "G2", x, y));
}

}  // namespace
