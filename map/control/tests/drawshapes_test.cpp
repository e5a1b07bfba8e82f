// The drawing tools' circles, arcs, contours and marking polygon through the
// controller's events, the groups and data-set rows of stored objects, and
// the tools' sounds. After every edit the map's rows agree with each other.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "core/layers/TLista_Obiektow.h"
#include "core/store/Ttabele.h"
#include "core/store/tablefiles.h"
#include "core/store/testsupport/mapconsistency.h"
#include "map/control/drawtool.h"
#include "map/control/mapcontroller.h"
#include "map/control/tests/window_fixture.h"
#include "platform/db/table.h"
#include "platform/ui/ui.h"

using namespace kavro::mapwindow;
using kavro::db::Table;
using kavro::db::Value;
using window_test::Px;
using window_test::WindowFixture;

namespace {

// One row of the O table copied out by value, so a test can keep it after the table is closed.
// What id refers to depends on typ: the centre point of a circle ('e'), 0 for a circle through
// three points, and the first l row of an arc ('a') or contour ('h').
struct ObjectRow {
    std::int64_t idO = 0;
    std::string typ;
    std::int32_t layer = 0, id = 0, lineType = 0;
    double maxX = 0, maxY = 0, minX = 0, minY = 0;
};

// One row of the point table, copied the same way. helper is the field pomoc: the tests expect
// 2147483647, the largest 32-bit signed integer, in a point the tools made for themselves, and the
// point's own row id in a numbered one.
struct PointRowRead {
    std::int64_t id = 0;
    std::string number;
    std::int32_t code = 0, layer = 0, helper = 0;
    double x = 0, y = 0, h = 0;
    bool marked = false;
};

// The fixture opens a map with one layer, drives the tools with mouse and key events and reads the
// stored rows back through tables opened for each check, so a test sees what was written and not
// only what the controller holds.
class DrawShapesTest : public WindowFixture {
protected:
    // The base is set up first, because the layer calls work on its project. Layer 1 is made
    // selectable and editable here; the tools store their objects on it and the marking polygon
    // finds its points there.
    void SetUp() override {
        WindowFixture::SetUp();
        previousUi_ = kavro::ui::install(&ui_);
        addLayer(1, 1, drawmap_test::kRed, drawmap_test::kThin);
        setLayerFlag(1, "Wybieralna", true);
        setLayerFlag(1, "Edytowalna", true);
    }
    void TearDown() override {
        // ui_ is a member of this fixture, so the previous interface has to be back in place
        // before the fixture is destroyed; otherwise the installed pointer would outlive its
        // object.
        kavro::ui::install(previousUi_);
        WindowFixture::TearDown();
    }
    // 1 px = 1 cm, map (0, 0) at the top-left pixel: X = -row / 100,
    // Y = column / 100.
    MapController& openView(bool freeClicks = true) {
        MapController& c = open();
        // With this view a click at column 20, row 50 lies at X = -0.5, Y = 0.2. The expected
        // coordinates in the tests below are worked out this way from their pixels.
        c.SetView({0.01, 0, 0, 0});
        c.Settings().SnapFreeClicks = freeClicks;
        return c;
    }
    // The move comes before the press, so the tool has already followed the pointer to the pixel
    // when the button goes down.
    static void click(MapController& c, int x, int y) {
        c.MouseMove({MouseButton::Left, 0, x, y});
        c.MouseDown({MouseButton::Left, 0, x, y});
        c.MouseUp({MouseButton::Left, 0, x, y});
    }
    static void move(MapController& c, int x, int y) { c.MouseMove({MouseButton::Left, 0, x, y}); }
    static void key(MapController& c, MapKey k) { c.KeyDown({k, 0, 0, 0}); }

    // Adds a point at a pixel and then writes its height in a second step through a table of its
    // own. Returns the row id, not the height.
    std::int32_t heightPoint(Px at, double h, std::int32_t layer = 1) {
        const std::int32_t id = addPoints({at}, layer)[0];
        Table p = table().Points.openAnother();
        EXPECT_TRUE(p.findRowId(id));
        p.edit();
        p.field("h").setFloat(h);
        p.post();
        return id;
    }
    // Callers rely on the newest object coming last: the circle test takes back(), and the arc
    // test takes o[1] after the circle stored before it.
    std::vector<ObjectRow> objects() {
        std::vector<ObjectRow> out;
        Table o = table().O.openAnother(kavro::db::OpenMode::ReadOnly);
        o.setIndex("");
        for (o.first(); !o.eof(); o.next())
            out.push_back({o.rowId(), o.field("Typ").asString(), static_cast<std::int32_t>(o.field("Warstwa").asInteger()),
                           static_cast<std::int32_t>(o.field("Id").asInteger()),
                           static_cast<std::int32_t>(o.field("Typ_l").asInteger()), o.field("Max_x").asFloat(),
                           o.field("Max_y").asFloat(), o.field("Min_x").asFloat(), o.field("Min_y").asFloat()});
        return out;
    }
    std::vector<PointRowRead> points() {
        std::vector<PointRowRead> out;
        Table p = table().Points.openAnother(kavro::db::OpenMode::ReadOnly);
        p.setIndex("");
        for (p.first(); !p.eof(); p.next())
            out.push_back({p.rowId(), p.field("Numer").asString(), static_cast<std::int32_t>(p.field("Kod").asInteger()),
                           static_cast<std::int32_t>(p.field("warstwa").asInteger()),
                           static_cast<std::int32_t>(p.field("pomoc").asInteger()), p.field("x").asFloat(),
                           p.field("y").asFloat(), p.field("h").asFloat(), p.field("Ozn").asBool()});
        return out;
    }
    // The (Id_p, Next) of the l rows from `first` on.
    std::vector<std::pair<std::int64_t, std::int64_t>> chain(std::int64_t first) {
        // An open chain ends at the row whose Next is 0. A closed one ends when Next leads back to
        // the first row, which is not added again, so a ring of three gives three pairs, the last
        // with Next equal to `first`. The limit of 100 ends the walk if the links loop without
        // passing through `first`.
        std::vector<std::pair<std::int64_t, std::int64_t>> out;
        Table l = table().L.openAnother(kavro::db::OpenMode::ReadOnly);
        std::int64_t id = first;
        while (id != 0 && out.size() < 100 && l.findRowId(id)) {
            out.push_back({l.field("Id_p").asInteger(), l.field("Next").asInteger()});
            id = out.back().second;
            if (id == first) break;
        }
        return out;
    }
    // Prints just the first disagreement found. It reads the stored tables, so it can be called
    // after any step, with the map open.
    void expectConsistent() {
        const std::vector<std::string> faults = kavro::store::testing::MapConsistencyFaults(table());
        EXPECT_TRUE(faults.empty()) << (faults.empty() ? "" : faults.front());
    }
    // Copies the whole image row by row, so that two states of it can be compared with == and a
    // single pixel left over shows.
    std::vector<kavro::gdi::Colour> pixels(MapController& c) {
        std::vector<kavro::gdi::Colour> out;
        for (int y = 0; y < c.Image().height(); ++y)
            for (int x = 0; x < c.Image().width(); ++x) out.push_back(c.Image().pixel(x, y));
        return out;
    }
    // Layer 1 carries an object data set.
    std::string giveLayerADataSet() {
        // The table is a file named after the layer's number in the map's folder, keyed by Id_o.
        // It has to exist before objects are stored if they are to get their rows; the test calls
        // this before it opens the view.
        setLayerFlag(1, "Zbior", true);
        setLayerFlag(1, "Typ_z", false);
        kavro::db::TableDef def;
        def.fields = {{"Id_o", kavro::db::FieldType::Int32, 0, true}, {"Nazwa_obiektu", kavro::db::FieldType::Text, 15}};
        def.indexes = {kavro::db::primaryIndex("Id_o", "Id_o")};
        const std::string path = kavro::store::TableFilePath(table().MapFolder(), "1");
        kavro::db::createTable(path, def);
        return path;
    }
    // Opens the file by its path, independently of the controller, and returns the object ids in
    // the order the table yields them.
    std::vector<std::int64_t> dataSetIds(const std::string& path) {
        std::vector<std::int64_t> out;
        Table t = Table::open(path, kavro::db::OpenMode::ReadOnly);
        for (t.first(); !t.eof(); t.next()) out.push_back(t.field("Id_o").asInteger());
        return out;
    }

    kavro::ui::ScriptedUi ui_;
    kavro::ui::UserInterface* previousUi_ = nullptr;
};

// Both ends are left out, so 101.3 to 104 gives 102 and 103 but not 104, and 7 to 8 gives nothing.
// Levels come out ascending whichever height is first, and a step of 0 gives an empty list.
TEST(ContourLevels, WholeMultiplesStrictlyBetweenTheHeights) {
    struct Case {
        double h1, h2, d;
        std::vector<double> levels;
    } cases[] = {
        {101.3, 104.0, 1, {102, 103}},
        {104.0, 101.3, 1, {102, 103}},
        {-2.5, 0.5, 1, {-2, -1, 0}},
        {-3, -1, 1, {-2}},
        {-0.5, 0.5, 1, {0}},
        {100, 102, 0.5, {100.5, 101, 101.5}},
        {5, 5, 1, {}},
        {5.2, 5.8, 1, {}},
        {7, 8, 1, {}},
        {1, 3, 0, {}},
    };
    for (const Case& c : cases) {
        const std::vector<double> got = ContourLevels(c.h1, c.h2, c.d);
        // A wrong count stops the test here, because the loop below indexes c.levels by the size
        // of got.
        ASSERT_EQ(got.size(), c.levels.size()) << c.h1 << " " << c.h2;
        for (std::size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], c.levels[i], 1e-9) << c.h1 << " " << c.h2;
    }
}

TEST(CircleThrough, CentreRadiusAndTheCollinearityTest) {
    double cx = 0, cy = 0, r = 0;
    // The right angle is at (0, 0), so the side from (2, 0) to (0, 2) is a diameter: its middle
    // (1, 1) is the centre and half its length, the root of 2, the radius.
    ASSERT_TRUE(CircleThrough(0, 0, 2, 0, 0, 2, cx, cy, r));
    EXPECT_NEAR(cx, 1, 1e-12);
    EXPECT_NEAR(cy, 1, 1e-12);
    EXPECT_NEAR(r, std::sqrt(2.0), 1e-12);
    // Far from the origin the digits stay.
    ASSERT_TRUE(CircleThrough(5600000, 7400000 - 3, 5600000 + 3, 7400000, 5600000, 7400000 + 3, cx, cy, r));
    // The three points lie 3 from the centre. Squares of such coordinates reach about 5.5e13,
    // where neighbouring doubles are 0.0078 apart, so working with the raw squares could not keep
    // this tolerance.
    EXPECT_NEAR(cx, 5600000, 1e-6);
    EXPECT_NEAR(cy, 7400000, 1e-6);
    EXPECT_NEAR(r, 3, 1e-6);
    EXPECT_FALSE(CircleThrough(0, 0, 1, 1, 2, 2, cx, cy, r));
    // Twice the area 0.01 against 0.01 x 2.00005: nearly in a line, refused.
    EXPECT_FALSE(CircleThrough(0, 0, 2, 0, 1, 0.005, cx, cy, r));
    // With the third point 0.1 off the line, twice the area is 2 x 0.1 = 0.2, twenty times that of
    // the refused case, and a circle is found.
    EXPECT_TRUE(CircleThrough(0, 0, 2, 0, 1, 0.1, cx, cy, r));
}

// A circle by centre and radius: a free centre gets a helper point on layer
// 1, a snapped one is the circle's point; the second click needs no target.
TEST_F(DrawShapesTest, CircleByCentreAndRadius) {
    const std::int32_t existing = heightPoint({50, 50}, 1e20);
    // The order matters, since both passes use one project: the snapped circle must find a single
    // point in the table, and the free one then adds the second.
    for (bool snapped : {true, false}) {
        SCOPED_TRACE(snapped);
        MapController& c = openView(false);
        c.Drawing().ChooseTool(tool::Circle);
        ASSERT_EQ(c.CurrentTool(), tool::Circle);
        // The snapped click is 2 px right of and 1 px above the existing point at (50, 50), near
        // enough to be caught by it.
        const int cx = snapped ? 52 : 150, cy = snapped ? 49 : 50;
        if (!snapped) c.Settings().SnapFreeClicks = true;  // a free centre
        click(c, cx, cy);
        ASSERT_EQ(c.VertexCount, 1);
        // Free clicks go off again, so the second click has nothing to hold on to. It sounds as
        // rejected (1) and yet gives the radius and ends the circle.
        c.Settings().SnapFreeClicks = false;
        click(c, (snapped ? 50 : cx) + 30, snapped ? 50 : cy);  // nothing there: rejected, still taken
        EXPECT_EQ(c.Drawing().LastSound, 1);
        EXPECT_EQ(c.VertexCount, 0);
        const std::vector<ObjectRow> o = objects();
        ASSERT_FALSE(o.empty());
        const ObjectRow& e = o.back();
        EXPECT_EQ(e.typ, "e");
        EXPECT_EQ(e.layer, 1);
        // A snapped centre is the point's own position, not the clicked pixel. The radius click is
        // 30 px from that centre, so the box is 2 x 0.30 = 0.6 wide.
        const MapPoint centre = snapped ? MapPoint{-0.5, 0.5} : c.PixelToMap(cx, cy);
        EXPECT_NEAR(e.maxX - e.minX, 0.6, 1e-9);
        EXPECT_NEAR(e.maxY - e.minY, 0.6, 1e-9);
        EXPECT_NEAR((e.maxX + e.minX) / 2, centre.X, 1e-9);
        EXPECT_NEAR((e.maxY + e.minY) / 2, centre.Y, 1e-9);
        if (snapped) {
            EXPECT_EQ(e.id, existing);
            EXPECT_EQ(points().size(), 1u);
        } else {
            const std::vector<PointRowRead> p = points();
            ASSERT_EQ(p.size(), 2u);
            EXPECT_EQ(e.id, p.back().id);
            // A helper point is numbered "@" followed by its own row id, so the number can only be
            // checked against the stored row.
            EXPECT_EQ(p.back().number, "@" + std::to_string(p.back().id));
            EXPECT_EQ(p.back().layer, 1);
            EXPECT_EQ(p.back().helper, 2147483647);
            EXPECT_EQ(p.back().code, -1);
        }
        expectConsistent();
        close();
    }
}

// Three clicks of the circle tool make a circle with no point of its own;
// of the arc tool an arc from the first to the second click through the
// third, its box reaching the circle's top only.
TEST_F(DrawShapesTest, CircleThroughThreePointsAndArc) {
    // The clicks lie on a circle about column 50, row 50 with a radius of 30 px, which gives Y
    // from 0.2 to 0.8 and X from -0.8 to -0.2.
    MapController& c = openView();
    c.Drawing().ChooseTool(tool::Circle3);
    click(c, 20, 50);
    click(c, 80, 50);
    click(c, 50, 20);
    std::vector<ObjectRow> o = objects();
    ASSERT_EQ(o.size(), 1u);
    EXPECT_EQ(o[0].typ, "e");
    EXPECT_EQ(o[0].id, 0);
    EXPECT_NEAR(o[0].maxX, -0.2, 1e-9);
    EXPECT_NEAR(o[0].minX, -0.8, 1e-9);
    EXPECT_NEAR(o[0].maxY, 0.8, 1e-9);
    EXPECT_NEAR(o[0].minY, 0.2, 1e-9);
    EXPECT_TRUE(points().empty());
    expectConsistent();

    c.Drawing().ChooseTool(tool::Arc);
    // The same three clicks now give only the upper half. Its ends are on row 50, so the box
    // starts at X = -0.5 and not at the circle's -0.8.
    click(c, 20, 50);
    click(c, 80, 50);
    click(c, 50, 20);
    o = objects();
    ASSERT_EQ(o.size(), 2u);
    const ObjectRow& a = o[1];
    EXPECT_EQ(a.typ, "a");
    EXPECT_NEAR(a.maxX, -0.2, 1e-9);
    EXPECT_NEAR(a.minX, -0.5, 1e-9);
    EXPECT_NEAR(a.maxY, 0.8, 1e-9);
    EXPECT_NEAR(a.minY, 0.2, 1e-9);
    const auto l = chain(a.id);
    // Unlike the circle, the arc keeps its three points: one l row for each, the last with Next 0,
    // and a helper point behind every row.
    ASSERT_EQ(l.size(), 3u);
    EXPECT_EQ(l.back().second, 0);
    const std::vector<PointRowRead> p = points();
    ASSERT_EQ(p.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(l[i].first, p[i].id);
        EXPECT_EQ(p[i].number, "@" + std::to_string(p[i].id));
        EXPECT_EQ(p[i].layer, 1);
    }
    expectConsistent();
}

// Every way a circle or arc input ends without storing leaves the image as
// it was: Esc, a tool change, three clicks nearly in a line.
TEST_F(DrawShapesTest, CircleAndArcFeedbackIsReversible) {
    struct Case {
        const char* name;
        int tool;
        std::vector<std::pair<int, int>> clicks;
        bool escape;
    } cases[] = {
        {"circle, Esc", tool::Circle, {{60, 60}}, true},
        {"circle, tool change", tool::Circle, {{60, 60}}, false},
        {"three points, Esc after two", tool::Circle3, {{20, 50}, {80, 50}}, true},
        {"three points, tool change after one", tool::Circle3, {{20, 50}}, false},
        {"three points in a line", tool::Circle3, {{20, 50}, {80, 50}, {140, 51}}, false},
        {"arc, Esc after two", tool::Arc, {{20, 50}, {80, 50}}, true},
        {"arc in a line", tool::Arc, {{20, 20}, {60, 60}, {100, 100}}, false},
    };
    MapController& c = openView();
    // Taken before any input. Each case is compared with this one picture, so whatever a case left
    // behind would also show in the cases after it.
    const std::vector<kavro::gdi::Colour> clean = pixels(c);
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        c.Drawing().ChooseTool(k.tool);
        for (auto [x, y] : k.clicks) {
            click(c, x, y);
            // Two moves, so that the shape drawn for the first position has to be taken away again
            // when the second is drawn.
            move(c, x + 17, y + 40);
            move(c, x + 33, y + 9);
        }
        // Feedback is visible only while the input is unfinished. The cases with three clicks have
        // already been ended by the third one, so they are not checked here.
        if (k.clicks.size() < 3) {
            EXPECT_NE(pixels(c), clean);
        }
        if (k.escape) key(c, MapKey::Escape);
        // In the cases without Esc and with fewer than three clicks, this tool change is what ends
        // the input; after Esc it must change nothing more.
        c.SetTool(tool::Select);
        EXPECT_EQ(c.VertexCount, 0);
        EXPECT_EQ(pixels(c), clean);
        EXPECT_TRUE(objects().empty());
        EXPECT_TRUE(points().empty());
    }
}

// Two points with heights 101.3 and 104 give points at 102 and 103 on the
// line between them, in either order; numbered when numbering is on,
// helper points when it is off.
TEST_F(DrawShapesTest, ContourPointsAtTheLevelsBetweenTwoPoints) {
    // The points are 1.08 apart in Y and 2.7 in height, so one unit of height is 0.4 along the
    // line: 102 falls at 0.2 + 0.7 x 0.4 = 0.48 and 103 at 0.88.
    const std::int32_t low = heightPoint({20, 20}, 101.3), high = heightPoint({128, 20}, 104);
    struct Case {
        bool lowFirst, numbering;
    } cases[] = {{true, false}, {false, true}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.lowFirst);
        MapController& c = openView();
        AutoNumberSettings& a = c.Settings().AutoNumber;
        a.NumbersOn = k.numbering;
        a.NextNumber = "P009";
        c.Drawing().ChooseTool(tool::ContourPoints);
        ASSERT_EQ(c.CurrentTool(), tool::ContourPoints);
        // The second pass works on the map that already holds the first pass's points, so new rows
        // are counted from here.
        const std::size_t before = points().size();
        click(c, k.lowFirst ? 21 : 127, 21);
        EXPECT_EQ(c.VertexCount, 1);
        // After the first click the controller holds that point's height; when the pair is done
        // the value goes back to 2e20.
        EXPECT_DOUBLE_EQ(c.ContourHeight, k.lowFirst ? 101.3 : 104);
        move(c, 60, 60);
        click(c, k.lowFirst ? 127 : 21, 19);
        EXPECT_EQ(c.VertexCount, 0);
        EXPECT_EQ(c.ContourHeight, 2e20);
        const std::vector<PointRowRead> p = points();
        ASSERT_EQ(p.size(), before + 2);
        for (int i = 0; i < 2; ++i) {
            const PointRowRead& r = p[before + static_cast<std::size_t>(i)];
            // The lower level is stored first even when the higher point was clicked first, so
            // P009 goes to 102 and P010 to 103. Counting on from P009 keeps the three digits.
            const double h = 102 + i;
            EXPECT_DOUBLE_EQ(r.h, h);
            EXPECT_NEAR(r.x, -0.2, 1e-9);
            EXPECT_NEAR(r.y, 0.2 + 1.08 * (h - 101.3) / 2.7, 1e-9);
            EXPECT_EQ(r.layer, 1);
            if (k.numbering) {
                EXPECT_EQ(r.number, i == 0 ? "P009" : "P010");
                EXPECT_EQ(r.helper, r.id);
            } else {
                EXPECT_EQ(r.number, "@" + std::to_string(r.id));
                EXPECT_EQ(r.helper, 2147483647);
            }
        }
        expectConsistent();
        close();
    }
    // low and high are row ids, not heights: the point added later has the larger id.
    EXPECT_GT(high, low);
}

// Contour links join points of one height; a click back on the first point
// closes the contour through it once; Enter leaves one open.
TEST_F(DrawShapesTest, ContourLinksJoinPointsOfOneHeight) {
    // Three points share the height 100; the fourth, at 99, is there to be refused once the first
    // click has set the contour's height.
    const std::int32_t a = heightPoint({20, 20}, 100), b = heightPoint({100, 20}, 100), d = heightPoint({100, 100}, 100);
    heightPoint({20, 100}, 99);
    MapController& c = openView();
    c.Drawing().ChooseTool(tool::ContourLinks);
    click(c, 21, 21);
    EXPECT_DOUBLE_EQ(c.ContourHeight, 100);
    click(c, 20, 100);  // another height: nothing
    EXPECT_EQ(c.VertexCount, 1);
    click(c, 99, 21);
    click(c, 101, 99);
    // This click snaps onto the first point again and ends the input without Enter. No fourth row
    // is stored: the third row's Next leads back to the first, whose id the object holds.
    click(c, 19, 19);
    EXPECT_EQ(c.VertexCount, 0);
    std::vector<ObjectRow> o = objects();
    ASSERT_EQ(o.size(), 1u);
    EXPECT_EQ(o[0].typ, "h");
    auto l = chain(o[0].id);
    ASSERT_EQ(l.size(), 3u);
    EXPECT_EQ(l[0].first, a);
    EXPECT_EQ(l[1].first, b);
    EXPECT_EQ(l[2].first, d);
    EXPECT_EQ(l[2].second, o[0].id);
    expectConsistent();

    // The open contour runs over two points the closed one already uses, and its last row has Next
    // 0 instead of a link back.
    click(c, 99, 21);
    click(c, 101, 99);
    key(c, MapKey::Enter);
    o = objects();
    ASSERT_EQ(o.size(), 2u);
    l = chain(o[1].id);
    ASSERT_EQ(l.size(), 2u);
    EXPECT_EQ(l[1].second, 0);
    expectConsistent();
}

// The marking polygon marks the points inside it on selectable layers, and
// takes clicks where nothing is even without free clicks.
TEST_F(DrawShapesTest, MarkingPolygonMarksPointsOfSelectableLayers) {
    addLayer(2, 2, drawmap_test::kBlue, drawmap_test::kThin);
    const std::int32_t inside = addPoints({{50, 50}}, 1)[0];
    // This point lies inside the polygon too, but layer 2 was never made selectable, so it must
    // stay unmarked.
    const std::int32_t hidden = addPoints({{60, 60}}, 2)[0];
    const std::int32_t outside = addPoints({{150, 50}}, 1)[0];
    MapController& c = openView(false);
    c.Drawing().ChooseTool(tool::MarkByArea);
    ASSERT_EQ(c.CurrentTool(), tool::MarkByArea);
    for (auto [x, y] : std::vector<std::pair<int, int>>{{10, 10}, {100, 10}, {100, 100}, {10, 100}}) click(c, x, y);
    ASSERT_EQ(c.VertexCount, 4);
    // The square spans 0.1 to 1.0 in Y, so 0.5 is inside and 1.5 outside. This has to be asked
    // before Enter, which empties the input.
    EXPECT_TRUE(c.Drawing().PointInInputPolygon(-0.5, 0.5));
    EXPECT_FALSE(c.Drawing().PointInInputPolygon(-0.5, 1.5));
    key(c, MapKey::Enter);
    EXPECT_EQ(c.CurrentTool(), tool::Select);
    EXPECT_EQ(c.VertexCount, 0);
    for (const PointRowRead& p : points()) EXPECT_EQ(p.marked, p.id == inside) << p.id;
    EXPECT_EQ(points().size(), 3u);
    EXPECT_TRUE(objects().empty());
    EXPECT_NE(hidden, outside);
    expectConsistent();
}

// Objects drawn from a preset join one group with its kind and member
// value until the tool changes; every new object gets its data-set row.
TEST_F(DrawShapesTest, StoredObjectsJoinTheirGroupAndDataSet) {
    const std::string dataSet = giveLayerADataSet();
    table().ElementGroups = std::make_shared<TLista_Obiektow>(project() + "/T1.k2");
    MapController& c = openView();
    // Draws a closed object of three corners, ended by Enter, and returns its row id. The x values
    // used, 10, 60 and 110, keep the triangles apart, as each is 40 px wide.
    const auto triangle = [&](int x) {
        click(c, x, 20);
        click(c, x + 40, 20);
        click(c, x + 40, 60);
        key(c, MapKey::Enter);
        return c.Drawing().LastStoredObject;
    };
    // The preset carries the kind 'z', the line type 513, the group code 5 and the member value 7,
    // and it chooses the closed-object tool itself.
    c.Drawing().StartObjectFromCode('z', 513, 5, 7, -1);
    EXPECT_EQ(c.CurrentTool(), tool::ClosedObject);
    const std::int32_t first = triangle(10), second = triangle(60);
    ASSERT_GT(first, 0);
    ASSERT_GT(second, 0);
    EXPECT_EQ(objects()[0].lineType, 513);
    const ElementGroup* g = table().ElementGroups->FindGroupOf(first, 'z');
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g, table().ElementGroups->FindGroupOf(second, 'z'));
    EXPECT_EQ(g->GroupCode, 5);
    ASSERT_EQ(g->Members.size(), 2u);
    EXPECT_EQ(g->Members[1].MemberValue, 7);
    // The controller remembers the group made for the first object; the second one joined that
    // group instead of starting another.
    EXPECT_EQ(c.PresetOwner, g->GroupId);
    // The circle tool kept, its circles join a group of their own kind.
    c.Drawing().ChooseTool(tool::Circle);
    // The circle tool is chosen before the preset, because choosing a tool afterwards would drop
    // it, as the third triangle shows.
    c.Drawing().StartObjectFromCode('e', 257, 9, 0, -1);
    EXPECT_EQ(c.CurrentTool(), tool::Circle);
    click(c, 150, 100);
    click(c, 170, 100);
    const std::int32_t circle = c.Drawing().LastStoredObject;
    ASSERT_GT(circle, 0);
    const ElementGroup* cg = table().ElementGroups->FindGroupOf(circle, 'e');
    ASSERT_NE(cg, nullptr);
    EXPECT_EQ(cg->GroupCode, 9);
    // A tool change drops the preset.
    c.Drawing().ChooseTool(tool::ClosedObject);
    const std::int32_t third = triangle(110);
    EXPECT_EQ(table().ElementGroups->FindGroupOf(third, 'z'), nullptr);
    // The triangle without a group has its row as well: the data set takes each new object on the
    // layer, whether or not a preset was active.
    EXPECT_EQ(dataSetIds(dataSet), (std::vector<std::int64_t>{first, second, circle, third}));
    c.Drawing().ChooseTool(tool::Arc);
    click(c, 20, 130);
    click(c, 80, 130);
    click(c, 50, 110);
    const std::int32_t arc = c.Drawing().LastStoredObject;
    ASSERT_GT(arc, 0);
    EXPECT_EQ(dataSetIds(dataSet).back(), arc);
    expectConsistent();
}

// The sound of a click plays its file from the sound folder while sounds are
// on; the device errors 296 and 326 turn them off.
TEST_F(DrawShapesTest, ToolSoundsPlayTheirFiles) {
    const std::string folder = project() + "/wavy";
    std::filesystem::create_directories(folder);
    // The files only need to exist under these names, as the Player set below receives the path
    // and nothing is really played. The upper-case ending has to be found as well.
    std::ofstream(folder + "/2.wav") << "RIFF";
    std::ofstream(folder + "/4.WAV") << "RIFF";
    heightPoint({50, 50}, 1e20);
    struct Case {
        const char* name;
        bool on;
        int error;
        int x, y;  // the click
        bool played, onAfter;
    } cases[] = {
        {"off", false, 0, 52, 51, false, false},
        {"on a point", true, 0, 52, 51, true, true},
        {"free, file in upper case", true, 0, 150, 120, true, true},
        {"device error 296", true, 296, 52, 51, true, false},
        {"device error 326", true, 326, 52, 51, true, false},
        {"other device error", true, 263, 52, 51, true, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        MapController& c = openView();
        DrawInput& d = c.Drawing();
        d.SoundFolder = folder;
        d.SoundsOn = k.on;
        std::vector<std::string> played;
        // Takes the place of the sound device: it records the path it is given and returns the
        // case's error code, 0 meaning that it played.
        d.Player = [&](const std::string& f) {
            played.push_back(f);
            return k.error;
        };
        d.ChooseTool(tool::OpenObject);
        click(c, k.x, k.y);
        ASSERT_EQ(played.size(), k.played ? 1u : 0u);
        // The click at (52, 51) snaps onto the point at (50, 50) and sounds 2; the one at (150,
        // 120) is free and sounds 4.
        if (k.played) {
            EXPECT_EQ(std::filesystem::path(played[0]).filename().string().substr(0, 1), k.x == 52 ? "2" : "4");
        }
        EXPECT_EQ(d.SoundsOn, k.onAfter);
        // No file for sound 3 or 1: nothing, whatever the option.
        d.SoundsOn = true;
        played.clear();
        d.PlayToolSound(1);
        d.PlayToolSound(3);
        d.PlayToolSound(5);
        EXPECT_TRUE(played.empty());
        key(c, MapKey::Escape);
        close();
    }
}

// The print-area polygon takes every click (also beside every point, with
// free clicks off), snapped onto a point where one is; Backspace takes its
// last corner back; Enter opens the print dialog with the area and goes
// back to the select tool. Nothing is written to the map.
TEST_F(DrawShapesTest, PrintAreaOpensThePrintDialogWithItsPolygon) {
    const std::int32_t corner = addPoints({{100, 100}}, 1)[0];
    (void)corner;
    const std::int64_t pointsBefore = points().size();
    MapController& c = openView(false);
    std::vector<std::vector<MapPoint>> shown;
    // Stands in for the dialog and keeps the polygon it is handed. The print-area mode must still
    // be on while it is called.
    c.Drawing().ShowMapPrintDialog = [&](const std::vector<MapPoint>& area) {
        EXPECT_TRUE(c.Drawing().PrintAreaMode);
        shown.push_back(area);
    };
    c.SetTool(tool::PrintArea);
    // The second click, at (101, 99), is caught by the point at (100, 100). The fourth is there
    // only to be taken back by Backspace.
    for (auto [x, y] : std::vector<std::pair<int, int>>{{10, 10}, {101, 99}, {10, 100}, {50, 150}}) click(c, x, y);
    ASSERT_EQ(c.VertexCount, 4);
    key(c, MapKey::Backspace);
    ASSERT_EQ(c.VertexCount, 3);
    key(c, MapKey::Enter);
    ASSERT_EQ(shown.size(), 1u);
    // The second corner is the point's own position. One pixel is 0.01 on the map, far above the
    // tolerance of 1e-9, so an unsnapped corner would not pass.
    const std::vector<std::pair<double, double>> expected = {
        {mapX({10, 10}), mapY({10, 10})}, {mapX({100, 100}), mapY({100, 100})}, {mapX({10, 100}), mapY({10, 100})}};
    ASSERT_EQ(shown[0].size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_NEAR(shown[0][i].X, expected[i].first, 1e-9) << i;
        EXPECT_NEAR(shown[0][i].Y, expected[i].second, 1e-9) << i;
    }
    EXPECT_EQ(c.CurrentTool(), tool::Select);
    EXPECT_EQ(c.VertexCount, 0);
    // The free corners lived only in the input: no helper points were stored for them, unlike
    // those of a drawn arc.
    EXPECT_EQ(static_cast<std::int64_t>(points().size()), pointsBefore);
    EXPECT_TRUE(objects().empty());
    expectConsistent();
}

}  // namespace
