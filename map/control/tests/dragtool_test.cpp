// Vertex drags of the select tool through the controller's events: the press
// on the highlighted object grabs a vertex or a side, the release moves the
// vertex (also onto empty map), pulls a new vertex out of a side, or removes
// the vertex dropped onto a neighbour; a tool change during the drag leaves
// the object as it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/edits/pointedits.h"
#include "core/store/Ttabele.h"
#include "core/store/testsupport/mapconsistency.h"
#include "map/control/dragtool.h"
#include "map/control/mapcontroller.h"
#include "map/control/tests/window_fixture.h"
#include "platform/ui/ui.h"

using namespace kavro::mapwindow;
using kavro::db::Table;
using window_test::WindowFixture;

namespace {

struct Vertex {
    std::int64_t Id = 0, IdP = 0, Next = 0;
    double X = 0, Y = 0;
};

class DragToolTest : public WindowFixture {
protected:
    void SetUp() override {
        WindowFixture::SetUp();
        previousUi_ = kavro::ui::install(&ui_);
        addLayer(1, 1, drawmap_test::kRed, drawmap_test::kThin);
        setLayerFlag(1, "Wybieralna", true);
        setLayerFlag(1, "Edytowalna", true);
    }
    void TearDown() override {
        kavro::ui::install(previousUi_);
        WindowFixture::TearDown();
    }
    MapController& openView() {
        MapController& c = open(geometry(400, 400));
        c.SetView({0.01, 0, 0, 0});
        c.SetTool(tool::Select);
        return c;
    }
    // The object's chain in Next order from its first row; empty when the o
    // row or its first vertex is gone.
    std::vector<Vertex> chain(std::int32_t idO) {
        Table o = table().O.openAnother(kavro::db::OpenMode::ReadOnly);
        if (!o.findKey({kavro::db::Value(idO)})) return {};
        const std::int64_t first = o.field("Id").asInteger();
        Table l = table().L.openAnother(kavro::db::OpenMode::ReadOnly);
        std::vector<Vertex> out;
        std::int64_t at = first;
        while (at != 0 && out.size() < 100) {
            if (!l.findRowId(at)) break;
            Vertex v{at, l.field("Id_p").asInteger(), l.field("Next").asInteger(), l.field("x").asFloat(),
                     l.field("y").asFloat()};
            out.push_back(v);
            at = v.Next;
            if (at == first) break;
        }
        return out;
    }
    // An object on layer 1 with a point of layer 1 under every vertex.
    std::int32_t addWithPoints(char typ, const std::vector<drawmap_test::Px>& pixels) {
        return addObject(typ, 1, pixels, -1, 0, addPoints(pixels, 1));
    }
    void expectAt(const Vertex& v, drawmap_test::Px p) {
        EXPECT_NEAR(v.X, mapX(p), 1e-9);
        EXPECT_NEAR(v.Y, mapY(p), 1e-9);
    }
    static void drag(MapController& c, int x0, int y0, int x1, int y1) {
        c.MouseDown({MouseButton::Left, 0, x0, y0});
        c.MouseMove({MouseButton::Left, 0, (x0 + x1) / 2, (y0 + y1) / 2});
        c.MouseMove({MouseButton::Left, 0, x1, y1});
        c.MouseUp({MouseButton::Left, 0, x1, y1});
    }
    // A side-length label on the vertex row `row`.
    std::int32_t addSideLabel(std::int64_t row) {
        const std::int32_t id = addText(1, {390, 390}, "1.00");
        Table n = table().N.openAnother();
        EXPECT_TRUE(n.findRowId(id));
        n.edit();
        n.field("Typ_o").setString("L");
        n.field("Id_o").setInteger(row);
        n.post();
        return id;
    }
    std::int64_t labelOwner(std::int32_t text) {
        Table n = table().N.openAnother(kavro::db::OpenMode::ReadOnly);
        return n.findRowId(text) ? n.field("Id_o").asInteger() : -1;
    }
    void expectConsistent() {
        const std::vector<std::string> faults = kavro::store::testing::MapConsistencyFaults(table());
        EXPECT_TRUE(faults.empty()) << (faults.empty() ? "" : faults.front());
    }

    kavro::ui::ScriptedUi ui_;
    kavro::ui::UserInterface* previousUi_ = nullptr;
};

// The press decides the rubber lines: a closed object's first vertex has
// the last and the second as neighbours, an open object's first only the
// second, a side both of its ends; Ctrl never drags.
TEST_F(DragToolTest, PressOnAPartSetsUpTheRubberLines) {
    const std::int32_t square = addWithPoints('z', {{100, 100}, {200, 100}, {200, 200}, {100, 200}});
    const std::int32_t line = addWithPoints('o', {{100, 300}, {200, 300}, {300, 300}});
    MapController& c = openView();
    struct Case {
        std::int32_t object;
        int x, y, shift;
        bool drags;
        char part;
        drawmap_test::Px a, b;
        bool hasB;
    } cases[] = {
        {square, 100, 100, 0, true, 'p', {100, 200}, {200, 100}, true},
        {square, 200, 150, 0, true, 'l', {200, 100}, {200, 200}, true},
        {line, 100, 300, 0, true, 'p', {200, 300}, {}, false},
        {line, 300, 300, 0, true, 'p', {200, 300}, {}, false},
        {line, 200, 300, 0, true, 'p', {100, 300}, {300, 300}, true},
        {square, 100, 100, kCtrl, false, 0, {}, {}, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::to_string(k.x) + "," + std::to_string(k.y));
        c.HighlightElement(k.object, k.object == square ? 'z' : 'o');
        c.MouseDown({MouseButton::Left, k.shift, k.x, k.y});
        DragInput& d = c.Dragging();
        EXPECT_EQ(d.Dragging(), k.drags);
        if (k.drags) {
            EXPECT_EQ(c.CurrentTool(), tool::VertexDrag);
            EXPECT_EQ(d.PartKind, k.part);
            EXPECT_TRUE(d.HasNeighbourA);
            EXPECT_DOUBLE_EQ(d.NeighbourA.X, mapX(k.a));
            EXPECT_DOUBLE_EQ(d.NeighbourA.Y, mapY(k.a));
            EXPECT_EQ(d.HasNeighbourB, k.hasB);
            if (k.hasB) {
                EXPECT_DOUBLE_EQ(d.NeighbourB.X, mapX(k.b));
                EXPECT_DOUBLE_EQ(d.NeighbourB.Y, mapY(k.b));
            }
            // A vertex released where it was grabbed, a side onto one of
            // its ends: nothing changes.
            if (k.part == 'l') c.MouseUp({MouseButton::Left, 0, static_cast<int>(k.a.col), static_cast<int>(k.a.row)});
            else c.MouseUp({MouseButton::Left, 0, k.x, k.y});
            EXPECT_FALSE(d.Dragging());
        } else {
            EXPECT_NE(c.CurrentTool(), tool::VertexDrag);
            c.MouseUp({MouseButton::Left, k.shift, k.x, k.y});
        }
        EXPECT_EQ(c.CurrentTool(), tool::Select);
    }
    EXPECT_EQ(chain(square).size(), 4u);
    EXPECT_EQ(chain(line).size(), 3u);
    expectConsistent();
}

// A vertex dropped on empty map moves there with a point of its own; it is
// not removed. Dropped near a point, it takes the point. The labels of its
// two sides go, the third side keeps its label.
TEST_F(DragToolTest, DroppedVertexMovesAlsoOntoEmptyMap) {
    const std::int32_t square = addWithPoints('z', {{100, 100}, {200, 100}, {200, 200}, {100, 200}});
    const std::int32_t target = addPoints({{330, 60}}, 1)[0];
    std::vector<Vertex> before = chain(square);
    ASSERT_EQ(before.size(), 4u);
    const std::int32_t ofMoved = addSideLabel(before[1].Id);
    const std::int32_t ofBefore = addSideLabel(before[0].Id);
    const std::int32_t ofOther = addSideLabel(before[2].Id);
    MapController& c = openView();
    c.HighlightElement(square, 'z');
    const std::uint64_t redraws = c.RedrawCount();
    drag(c, 200, 100, 300, 250);
    EXPECT_EQ(c.CurrentTool(), tool::Select);
    EXPECT_GT(c.RedrawCount(), redraws);
    std::vector<Vertex> after = chain(square);
    ASSERT_EQ(after.size(), 4u);
    EXPECT_EQ(after[1].Id, before[1].Id);
    expectAt(after[1], {300, 250});
    ASSERT_GT(after[1].IdP, 0);
    {
        Table p = table().Points.openAnother(kavro::db::OpenMode::ReadOnly);
        ASSERT_TRUE(p.findRowId(after[1].IdP));
        EXPECT_DOUBLE_EQ(p.field("x").asFloat(), mapX({300, 250}));
        EXPECT_DOUBLE_EQ(p.field("y").asFloat(), mapY({300, 250}));
        EXPECT_EQ(p.field("Numer").asString(), "@" + std::to_string(after[1].IdP));
    }
    EXPECT_EQ(after[3].Next, after[0].Id);  // still closed
    EXPECT_EQ(labelOwner(ofMoved), -1);
    EXPECT_EQ(labelOwner(ofBefore), -1);
    EXPECT_EQ(labelOwner(ofOther), before[2].Id);
    {
        // The box takes the moved vertex in.
        Table o = table().O.openAnother(kavro::db::OpenMode::ReadOnly);
        ASSERT_TRUE(o.findKey({kavro::db::Value(square)}));
        EXPECT_DOUBLE_EQ(o.field("Min_x").asFloat(), mapX({0, 250}));
        EXPECT_DOUBLE_EQ(o.field("Max_y").asFloat(), mapY({300, 0}));
    }
    expectConsistent();
    // Released 5 pixels beside a point: the vertex sits on the point.
    c.HighlightElement(square, 'z');
    drag(c, 300, 250, 325, 65);
    after = chain(square);
    ASSERT_EQ(after.size(), 4u);
    EXPECT_EQ(after[1].IdP, target);
    expectAt(after[1], {330, 60});
    expectConsistent();
}

// A side pulled out gives a new vertex between its ends; out of the closing
// side it comes after the last vertex. The records stay consecutive and the
// labels of the other sides follow their vertices.
TEST_F(DragToolTest, NewVertexOutOfASide) {
    const std::int32_t square = addWithPoints('z', {{100, 100}, {200, 100}, {200, 200}, {100, 200}});
    const std::vector<Vertex> before = chain(square);
    const std::int32_t ofSplit = addSideLabel(before[1].Id);  // the side 2-3
    const std::int32_t ofThird = addSideLabel(before[2].Id);
    MapController& c = openView();
    c.HighlightElement(square, 'z');
    drag(c, 200, 150, 260, 150);
    std::vector<Vertex> after = chain(square);
    ASSERT_EQ(after.size(), 5u);
    expectAt(after[2], {260, 150});
    expectAt(after[3], {200, 200});
    for (std::size_t i = 1; i < after.size(); ++i) EXPECT_EQ(after[i].Id, after[0].Id + static_cast<std::int64_t>(i));
    EXPECT_EQ(after[4].Next, after[0].Id);
    EXPECT_EQ(labelOwner(ofSplit), -1);
    EXPECT_EQ(labelOwner(ofThird), after[3].Id);
    expectConsistent();
    // The closing side, from the last vertex back to the first.
    c.HighlightElement(square, 'z');
    drag(c, 100, 150, 40, 150);
    after = chain(square);
    ASSERT_EQ(after.size(), 6u);
    expectAt(after[0], {100, 100});
    expectAt(after[4], {100, 200});
    expectAt(after[5], {40, 150});
    EXPECT_EQ(after[5].Next, after[0].Id);
    expectConsistent();
    // Released onto an end of the side: nothing is added.
    c.HighlightElement(square, 'z');
    drag(c, 150, 100, 102, 102);
    EXPECT_EQ(chain(square).size(), 6u);
    expectConsistent();
}

// Only a drop onto a neighbour removes the vertex; an object left with too
// few vertices is deleted. The first vertex of a closed object can go: the
// chain stays closed.
TEST_F(DragToolTest, DropOntoANeighbourRemovesTheVertex) {
    const std::int32_t square = addWithPoints('z', {{100, 100}, {200, 100}, {200, 200}, {100, 200}});
    const std::int32_t triangle = addWithPoints('z', {{250, 250}, {350, 250}, {300, 350}});
    const std::int32_t line = addWithPoints('o', {{50, 380}, {150, 380}});
    MapController& c = openView();
    c.HighlightElement(square, 'z');
    drag(c, 100, 100, 198, 102);  // onto the second vertex
    std::vector<Vertex> after = chain(square);
    ASSERT_EQ(after.size(), 3u);
    expectAt(after[0], {200, 100});
    expectAt(after[2], {100, 200});
    EXPECT_EQ(after[2].Next, after[0].Id);
    expectConsistent();
    c.HighlightElement(triangle, 'z');
    drag(c, 300, 350, 350, 252);
    EXPECT_TRUE(chain(triangle).empty());
    EXPECT_FALSE(c.Selection().HasHighlight);
    expectConsistent();
    // A two-vertex line counts three: its end onto the other end deletes it.
    c.HighlightElement(line, 'o');
    drag(c, 150, 380, 52, 380);
    EXPECT_TRUE(chain(line).empty());
    expectConsistent();
}

// A tool change during a drag ends it: the rubber lines leave the image and
// the object stays as it was.
TEST_F(DragToolTest, ToolChangeDuringADragLeavesTheObject) {
    const std::int32_t square = addWithPoints('z', {{100, 100}, {200, 100}, {200, 200}, {100, 200}});
    const std::vector<Vertex> before = chain(square);
    MapController& c = openView();
    c.HighlightElement(square, 'z');
    const auto picture = [&] {
        std::vector<kavro::gdi::Colour> px;
        for (int y = 0; y < 400; ++y)
            for (int x = 0; x < 400; ++x) px.push_back(c.Image().pixel(x, y));
        return px;
    };
    const std::vector<kavro::gdi::Colour> shown = picture();
    c.MouseDown({MouseButton::Left, 0, 200, 100});
    c.MouseMove({MouseButton::Left, 0, 320, 40});
    ASSERT_EQ(c.CurrentTool(), tool::VertexDrag);
    EXPECT_NE(picture(), shown);
    c.SetTool(tool::ClosedObject);
    EXPECT_EQ(c.CurrentTool(), tool::ClosedObject);
    EXPECT_FALSE(c.Dragging().Dragging());
    c.SetTool(tool::Select);
    c.HighlightElement(square, 'z');
    EXPECT_EQ(picture(), shown);
    c.MouseUp({MouseButton::Left, 0, 320, 40});
    const std::vector<Vertex> after = chain(square);
    ASSERT_EQ(after.size(), before.size());
    for (std::size_t i = 0; i < after.size(); ++i) {
        EXPECT_EQ(after[i].Id, before[i].Id);
        EXPECT_DOUBLE_EQ(after[i].X, before[i].X);
        EXPECT_DOUBLE_EQ(after[i].Y, before[i].Y);
    }
    expectConsistent();
}

// A text pressed inside its box moves by the way of the mouse and keeps its
// layer; a tool change during the drag leaves it where and as it was.
TEST_F(DragToolTest, TextMovesAndKeepsItsLayer) {
    const std::int32_t text = addText(1, {100, 100}, "A");
    const auto read = [&](const char* f) {
        Table n = table().N.openAnother(kavro::db::OpenMode::ReadOnly);
        EXPECT_TRUE(n.findRowId(text));
        return n.field(f).asFloat();
    };
    MapController& c = openView();
    c.HighlightElement(text, 'n');
    drag(c, 105, 100, 165, 140);
    EXPECT_EQ(c.CurrentTool(), tool::Select);
    EXPECT_NEAR(read("X"), mapX({160, 140}), 1e-9);
    EXPECT_NEAR(read("Y"), mapY({160, 140}), 1e-9);
    EXPECT_NEAR(read("Max_x"), mapX({160, 140}) + 0.5, 1e-9);
    EXPECT_NEAR(read("Min_y"), mapY({160, 140}) - 0.5, 1e-9);
    EXPECT_EQ(read("Warstwa"), 1);
    expectConsistent();
    c.HighlightElement(text, 'n');
    c.MouseDown({MouseButton::Left, 0, 160, 140});
    c.MouseMove({MouseButton::Left, 0, 300, 300});
    ASSERT_EQ(c.CurrentTool(), tool::TextDrag);
    c.SetTool(tool::ZoomIn);
    EXPECT_EQ(c.CurrentTool(), tool::ZoomIn);
    c.SetTool(tool::Select);
    c.MouseUp({MouseButton::Left, 0, 300, 300});
    EXPECT_NEAR(read("X"), mapX({160, 140}), 1e-9);
    EXPECT_EQ(read("Warstwa"), 1);
    expectConsistent();
}

// Boundary drags: a parcel (layer 2) and a land use (layer 3) share the
// side from (200, 100) to (200, 200), with points under every corner.
class BoundaryDragTest : public DragToolTest {
protected:
    void SetUp() override {
        DragToolTest::SetUp();
        addLayer(2, 2, drawmap_test::kRed, drawmap_test::kThin, "d");
        addLayer(3, 3, drawmap_test::kRed, drawmap_test::kThin, "u");
        for (std::int32_t nr : {2, 3}) {
            setLayerFlag(nr, "Wybieralna", true);
            setLayerFlag(nr, "Edytowalna", true);
        }
        const std::vector<std::int32_t> p =
            addPoints({{100, 100}, {200, 100}, {200, 200}, {100, 200}, {300, 100}, {300, 200}}, 1);
        corner_ = p[1];
        parcel_ = addObject('d', 2, {{100, 100}, {200, 100}, {200, 200}, {100, 200}}, -1, 0, {p[0], p[1], p[2], p[3]});
        landUse_ = addObject('u', 3, {{200, 100}, {300, 100}, {300, 200}, {200, 200}}, -1, 0, {p[1], p[4], p[5], p[2]});
    }
    // The ring's segments in chain order as point pairs.
    std::vector<std::pair<std::int64_t, std::int64_t>> ring(std::int32_t idO) {
        Table o = table().O.openAnother(kavro::db::OpenMode::ReadOnly);
        if (!o.findKey({kavro::db::Value(idO)})) return {};
        Table dp = table().DP.openAnother(kavro::db::OpenMode::ReadOnly);
        Table cz = table().CZ.openAnother(kavro::db::OpenMode::ReadOnly);
        std::vector<std::pair<std::int64_t, std::int64_t>> out;
        for (std::int64_t at = o.field("Id").asInteger(); at != 0 && out.size() < 50;) {
            if (!dp.findRowId(at) || !cz.findRowId(dp.field("Id_cz").asInteger())) break;
            out.push_back({cz.field("Id_p1").asInteger(), cz.field("Id_p2").asInteger()});
            at = dp.field("Next").asInteger();
        }
        return out;
    }
    static bool uses(const std::vector<std::pair<std::int64_t, std::int64_t>>& r, std::int64_t point) {
        return std::any_of(r.begin(), r.end(), [&](const auto& s) { return s.first == point || s.second == point; });
    }
    double extent(std::int32_t idO, const char* field) {
        Table o = table().O.openAnother(kavro::db::OpenMode::ReadOnly);
        EXPECT_TRUE(o.findKey({kavro::db::Value(idO)}));
        return o.field(field).asFloat();
    }
    std::int32_t corner_ = 0, parcel_ = 0, landUse_ = 0;
};

// The shared corner dragged onto empty map (free clicks taken): a helper
// point is made there, and the parcel and the land use both run through
// it; their boxes follow. Dragged onto an existing point, the corner takes
// that point.
TEST_F(BoundaryDragTest, CornerMovesWithEveryRingThatUsesIt) {
    const std::int32_t target = addPoints({{330, 40}}, 1)[0];
    MapController& c = openView();
    c.Settings().SnapFreeClicks = true;
    c.HighlightElement(parcel_, 'd');
    c.MouseDown({MouseButton::Left, 0, 200, 100});
    ASSERT_EQ(c.CurrentTool(), tool::BoundaryDrag);
    EXPECT_EQ(c.Dragging().PartKind, 'w');
    c.MouseMove({MouseButton::Left, 0, 240, 60});
    c.MouseUp({MouseButton::Left, 0, 250, 50});
    EXPECT_EQ(c.CurrentTool(), tool::Select);
    const auto rp = ring(parcel_), ru = ring(landUse_);
    ASSERT_EQ(rp.size(), 4u);
    ASSERT_EQ(ru.size(), 4u);
    EXPECT_FALSE(uses(rp, corner_));
    EXPECT_FALSE(uses(ru, corner_));
    Table points = table().Points.openAnother(kavro::db::OpenMode::ReadOnly);
    points.last();
    ASSERT_TRUE(points.hasCurrent());
    const std::int64_t helper = points.rowId();
    EXPECT_NE(helper, target);
    EXPECT_EQ(points.field("Numer").asString(), "@" + std::to_string(helper));
    EXPECT_NEAR(points.field("x").asFloat(), mapX({250, 50}), 1e-9);
    EXPECT_TRUE(uses(rp, helper));
    EXPECT_TRUE(uses(ru, helper));
    EXPECT_NEAR(extent(parcel_, "Max_x"), mapX({250, 50}), 1e-9);
    EXPECT_NEAR(extent(landUse_, "Max_x"), mapX({250, 50}), 1e-9);
    expectConsistent();

    c.HighlightElement(landUse_, 'u');
    drag(c, 250, 50, 330, 40);
    EXPECT_TRUE(uses(ring(parcel_), target));
    EXPECT_TRUE(uses(ring(landUse_), target));
    EXPECT_FALSE(uses(ring(parcel_), helper));
    expectConsistent();
}

// A new corner pulled out of the shared segment: with both layers shown
// both rings take it; with the land use hidden only the parcel does, and
// the old segment stays for the land use.
TEST_F(BoundaryDragTest, NewCornerInASegmentForTheVisibleKinds) {
    struct Case {
        bool landUseShown;
        std::size_t parcelSides, landUseSides;
    } cases[] = {{true, 5, 5}, {false, 5, 4}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.landUseShown);
        setLayerVisible(3, k.landUseShown);
        MapController& c = openView();
        c.Settings().SnapFreeClicks = true;
        c.HighlightElement(parcel_, 'd');
        c.MouseDown({MouseButton::Left, 0, 200, 150});
        ASSERT_EQ(c.CurrentTool(), tool::BoundaryDrag);
        EXPECT_EQ(c.Dragging().PartKind, 'c');
        EXPECT_TRUE(c.Dragging().HasNeighbourB);
        c.MouseMove({MouseButton::Left, 0, 220, 150});
        c.MouseUp({MouseButton::Left, 0, 230, 150});
        EXPECT_EQ(ring(parcel_).size(), k.parcelSides);
        EXPECT_EQ(ring(landUse_).size(), k.landUseSides);
        EXPECT_NEAR(extent(parcel_, "Max_y"), mapY({230, 150}), 1e-9);
        expectConsistent();
        close();
        // The next case starts from the shared side again.
        table().DP.setIndex("");
        table().CZ.setIndex("");
        for (std::int32_t id : {parcel_, landUse_}) kavro::edits::DeleteObject(table(), id, true, false);
        const std::vector<std::int32_t> p =
            addPoints({{100, 100}, {200, 100}, {200, 200}, {100, 200}, {300, 100}, {300, 200}}, 1);
        corner_ = p[1];
        parcel_ = addObject('d', 2, {{100, 100}, {200, 100}, {200, 200}, {100, 200}}, -1, 0, {p[0], p[1], p[2], p[3]});
        landUse_ = addObject('u', 3, {{200, 100}, {300, 100}, {300, 200}, {200, 200}}, -1, 0, {p[1], p[4], p[5], p[2]});
    }
}

// Released where it was pressed, onto an end of the held segment, onto
// empty map the snapping refuses (free clicks off), or cut short by a tool
// change: the boundary stays as it was.
TEST_F(BoundaryDragTest, DropsThatLeaveTheBoundary) {
    const auto before = std::pair{ring(parcel_), ring(landUse_)};
    const std::int64_t points = table().Points.recordCount();
    MapController& c = openView();
    c.HighlightElement(parcel_, 'd');
    drag(c, 200, 100, 250, 50);
    drag(c, 200, 150, 230, 150);
    c.Settings().SnapFreeClicks = true;
    drag(c, 200, 100, 200, 100);
    drag(c, 200, 150, 200, 200);
    c.MouseDown({MouseButton::Left, 0, 200, 100});
    c.MouseMove({MouseButton::Left, 0, 260, 60});
    ASSERT_EQ(c.CurrentTool(), tool::BoundaryDrag);
    c.SetTool(tool::ClosedObject);
    EXPECT_FALSE(c.Dragging().Dragging());
    c.SetTool(tool::Select);
    c.MouseUp({MouseButton::Left, 0, 260, 60});
    EXPECT_EQ(ring(parcel_), before.first);
    EXPECT_EQ(ring(landUse_), before.second);
    EXPECT_EQ(table().Points.recordCount(), points);
    expectConsistent();
}

}  // namespace
