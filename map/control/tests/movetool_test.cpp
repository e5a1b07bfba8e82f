// Moving and turning the highlighted object by typed values, and restyling
// the selected elements, through the controller's selection: the object's
// vertices leave their ordinary points for helper points of their own, a
// copy keeps the source, unused helpers go, and the map stays consistent.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/store/Ttabele.h"
#include "core/store/pointtable.h"
#include "core/store/testsupport/mapconsistency.h"
#include "map/control/mapcontroller.h"
#include "map/control/movetool.h"
#include "map/control/restyle.h"
#include "map/control/tests/window_fixture.h"
#include "platform/ui/ui.h"

using namespace kavro::mapwindow;
using kavro::db::Table;
using window_test::WindowFixture;

namespace {

struct Xy {
    double X = 0, Y = 0;
};

struct Vertex {
    std::int64_t Id = 0, IdP = 0, Next = 0;
    double X = 0, Y = 0;
};

class MoveToolTest : public WindowFixture {
protected:
    void SetUp() override {
        WindowFixture::SetUp();
        previousUi_ = kavro::ui::install(&ui_);
        addLayer(1, 1, drawmap_test::kRed, drawmap_test::kThin);
        setLayerFlag(1, "Wybieralna", true);
        setLayerFlag(1, "Edytowalna", true);
        addLayer(2, 2, drawmap_test::kRed, drawmap_test::kThin);
        setLayerFlag(2, "Wybieralna", true);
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
    // Ordinary points (numbered, no helper mark) at map coordinates.
    std::vector<std::int32_t> points(const std::vector<Xy>& at) {
        std::vector<std::int32_t> ids;
        Table p = table().Points.openAnother();
        for (std::size_t i = 0; i < at.size(); ++i) {
            p.append();
            p.field("Numer").setString(std::to_string(100 + i));
            p.field("x").setFloat(at[i].X);
            p.field("y").setFloat(at[i].Y);
            p.field("h").setFloat(5.5);
            p.field("Kod").setInteger(7);
            p.field("pomoc").setInteger(0);
            p.field("warstwa").setInteger(1);
            p.field("Ozn").setBool(false);
            p.post();
            ids.push_back(static_cast<std::int32_t>(p.rowId()));
        }
        return ids;
    }
    std::int32_t store(char typ, const std::vector<Xy>& at, std::vector<std::int32_t> ids = {},
                       std::int32_t layer = 1) {
        Ttabele& t = table();
        for (std::size_t i = 0; i < at.size(); ++i)
            t.Vertices[i] = {ids.empty() ? -1 : ids[i], at[i].X, at[i].Y, 0};
        t.VertexCount = static_cast<int>(at.size());
        double area = 0;
        return t.StoreObject(-1, layer, 0, typ, false, area);
    }
    std::vector<Vertex> chain(std::int32_t idO) {
        Table o = table().O.openAnother(kavro::db::OpenMode::ReadOnly);
        if (!o.findRowId(idO)) return {};
        const std::int64_t first = o.field("Id").asInteger();
        Table l = table().L.openAnother(kavro::db::OpenMode::ReadOnly);
        std::vector<Vertex> out;
        for (std::int64_t at = first; at != 0 && out.size() < 10000;) {
            if (!l.findRowId(at)) break;
            out.push_back({at, l.field("Id_p").asInteger(), l.field("Next").asInteger(), l.field("x").asFloat(),
                           l.field("y").asFloat()});
            at = out.back().Next;
            if (at == first) break;
        }
        return out;
    }
    double objectField(std::int32_t idO, const char* f) {
        Table o = table().O.openAnother(kavro::db::OpenMode::ReadOnly);
        EXPECT_TRUE(o.findRowId(idO));
        return o.field(f).asFloat();
    }
    std::int64_t objectInt(std::int32_t idO, const char* f) {
        Table o = table().O.openAnother(kavro::db::OpenMode::ReadOnly);
        EXPECT_TRUE(o.findRowId(idO));
        return o.field(f).isNull() ? -999 : o.field(f).asInteger();
    }
    bool pointExists(std::int64_t id) {
        Table p = table().Points.openAnother(kavro::db::OpenMode::ReadOnly);
        return p.findRowId(id);
    }
    Xy pointAt(std::int64_t id) {
        Table p = table().Points.openAnother(kavro::db::OpenMode::ReadOnly);
        EXPECT_TRUE(p.findRowId(id));
        return {p.field("x").asFloat(), p.field("y").asFloat()};
    }
    std::int64_t pointInt(std::int64_t id, const char* f) {
        Table p = table().Points.openAnother(kavro::db::OpenMode::ReadOnly);
        EXPECT_TRUE(p.findRowId(id));
        return p.field(f).isNull() ? -999 : p.field(f).asInteger();
    }
    std::int64_t rows(Table& t) { return t.isOpen() ? t.recordCount() : 0; }
    std::int64_t objectCount() { return rows(table().O); }
    std::int64_t pointCount() { return rows(table().Points); }
    void expectConsistent() {
        const std::vector<std::string> faults = kavro::store::testing::MapConsistencyFaults(table());
        EXPECT_TRUE(faults.empty()) << (faults.empty() ? "" : faults.front());
    }
    std::vector<std::string> warnings() {
        std::vector<std::string> out;
        for (const auto& s : ui_.shown()) out.push_back(s.message.text);
        return out;
    }

    kavro::ui::ScriptedUi ui_;
    kavro::ui::UserInterface* previousUi_ = nullptr;
};

// Without a copy the object moves: its vertices leave their ordinary points
// (which stay where they are) for helper points that carry the old code and
// height; the box follows.
TEST_F(MoveToolTest, ShiftMovesTheObjectOffItsPoints) {
    const std::vector<std::int32_t> p = points({{0, 0}, {1, 0}, {1, 1}});
    const std::int32_t id = store('z', {{0, 0}, {1, 0}, {1, 1}}, p);
    MapController& c = openView();
    c.HighlightElement(id, 'z');
    const std::int64_t before = pointCount();
    MoveCommands(c).Shift(2, 3, false);
    EXPECT_TRUE(warnings().empty());
    const std::vector<Vertex> v = chain(id);
    ASSERT_EQ(v.size(), 3u);
    const Xy want[] = {{2, 3}, {3, 3}, {3, 4}};
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_DOUBLE_EQ(v[i].X, want[i].X);
        EXPECT_DOUBLE_EQ(v[i].Y, want[i].Y);
        EXPECT_NE(v[i].IdP, p[i]);
        EXPECT_EQ(pointInt(v[i].IdP, "pomoc"), kavro::store::HelperPointMark);
        EXPECT_EQ(pointInt(v[i].IdP, "Kod"), 7);
        EXPECT_EQ(pointInt(v[i].IdP, "warstwa"), 1);
        EXPECT_DOUBLE_EQ(pointAt(v[i].IdP).X, want[i].X);
        // The ordinary point stays in place.
        EXPECT_DOUBLE_EQ(pointAt(p[i]).X, i == 0 ? 0 : 1);
    }
    EXPECT_EQ(pointCount(), before + 3);
    EXPECT_DOUBLE_EQ(objectField(id, "Min_x"), 2);
    EXPECT_DOUBLE_EQ(objectField(id, "Max_x"), 3);
    EXPECT_DOUBLE_EQ(objectField(id, "Min_y"), 3);
    EXPECT_DOUBLE_EQ(objectField(id, "Max_y"), 4);
    EXPECT_TRUE(c.Selection().HasHighlight);
    EXPECT_EQ(c.Selection().HighlightedId, id);
    expectConsistent();

    // A second shift: a helper point of the first that carries no code is no
    // longer used and goes; one with a code stays.
    const std::int64_t bare = v[0].IdP, coded = v[1].IdP;
    {
        Table pt = table().Points.openAnother();
        ASSERT_TRUE(pt.findRowId(bare));
        pt.edit();
        pt.field("Kod").setInteger(-1);
        pt.post();
    }
    MoveCommands(c).Shift(-2, -3, false);
    EXPECT_FALSE(pointExists(bare));
    EXPECT_TRUE(pointExists(coded));
    EXPECT_EQ(pointCount(), before + 5);
    EXPECT_DOUBLE_EQ(chain(id)[1].X, 1);
    expectConsistent();
}

// A copy is moved and the source stays with its points; the copy gets
// helper points at its moved vertices, a chain of its own, the source's
// style and becomes the highlighted element.
TEST_F(MoveToolTest, ShiftWithCopyKeepsTheSource) {
    const std::vector<std::int32_t> p = points({{0, 0}, {1, 0}, {1, 1}, {0, 1}});
    const std::int32_t id = store('o', {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, p);
    setObjectField(id, "kolor", 0x123456);
    setObjectField(id, "Typ_l", 300);
    MapController& c = openView();
    c.HighlightElement(id, 'o');
    const std::int64_t objects = objectCount();
    MoveCommands(c).Shift(10, 1e20, true);
    ASSERT_EQ(objectCount(), objects + 1);
    const std::int32_t copy = c.Selection().HighlightedId;
    ASSERT_NE(copy, id);
    const std::vector<Vertex> source = chain(id), moved = chain(copy);
    ASSERT_EQ(source.size(), 4u);
    ASSERT_EQ(moved.size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(source[i].IdP, p[i]);
        EXPECT_DOUBLE_EQ(moved[i].X, source[i].X + 10);
        EXPECT_DOUBLE_EQ(moved[i].Y, source[i].Y);  // the empty dY counts as 0
        EXPECT_NE(moved[i].IdP, p[i]);
        EXPECT_NE(moved[i].Id, source[i].Id);
        if (i > 0) {
            EXPECT_EQ(moved[i].Id, moved[i - 1].Id + 1);
        }
    }
    EXPECT_EQ(moved.back().Next, 0);
    EXPECT_EQ(objectInt(copy, "kolor"), 0x123456);
    EXPECT_EQ(objectInt(copy, "Typ_l"), 300);
    EXPECT_EQ(objectInt(copy, "Warstwa"), 1);
    expectConsistent();
}

// Turning: 100 grads to the left about (0, 0) takes (0, 1) to (1, 0); the
// table covers degrees, the right turn and another centre.
TEST_F(MoveToolTest, RotationTurnsAboutTheCentre) {
    struct Case {
        double x0, y0, angle;
        bool right, grads;
        Xy from, to;
    } cases[] = {
        {0, 0, 100, false, true, {0, 1}, {1, 0}},
        {0, 0, 90, false, false, {0, 1}, {1, 0}},
        {0, 0, 90, true, false, {0, 1}, {-1, 0}},
        {10, 20, 200, false, true, {11, 20}, {9, 20}},
        {5, 5, 1e20, false, true, {6, 7}, {6, 7}},  // an empty angle turns by 0
    };
    MapController& c = openView();
    for (const Case& k : cases) {
        SCOPED_TRACE(k.angle);
        const std::int32_t id = store('o', {{k.from.X, k.from.Y}, {k.x0 + 100, k.y0 + 100}});
        c.HighlightElement(id, 'o');
        MoveCommands(c).Rotate(k.x0, k.y0, k.angle, k.right, false, k.grads);
        const std::vector<Vertex> v = chain(id);
        ASSERT_EQ(v.size(), 2u);
        EXPECT_NEAR(v[0].X, k.to.X, 1e-12);
        EXPECT_NEAR(v[0].Y, k.to.Y, 1e-12);
    }
    EXPECT_TRUE(warnings().empty());
    expectConsistent();
}

// The checks warn and change nothing; a parcel passes them and stays as it is.
TEST_F(MoveToolTest, ChecksAndParcels) {
    const std::int32_t open = store('o', {{0, 0}, {1, 1}});
    const std::int32_t locked = store('o', {{0, 0}, {2, 2}}, {}, 2);
    const std::vector<std::int32_t> corners = points({{0, 0}, {4, 0}, {4, 4}, {0, 4}});
    const std::int32_t parcel = store('d', {{0, 0}, {4, 0}, {4, 4}, {0, 4}}, corners);
    MapController& c = openView();
    struct Case {
        std::int32_t id;
        char kind;
        bool rotate;
        const char* warning;
    } cases[] = {
        {0, 0, false, "Nie wybrano obiektu."},
        {corners[0], 'p', false, "Nie można przesunąć wybranego obiektu."},
        {corners[0], 'p', true, "Nie mozna obrocić wybranego obiektu."},
        {locked, 'o', false, "Obiekt znajduje się na warstwie nie edytowalnej."},
        {parcel, 'd', false, nullptr},
        {parcel, 'd', true, nullptr},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.warning ? k.warning : "parcel");
        ui_.clear();
        if (k.id) c.HighlightElement(k.id, k.kind);
        else c.ClearHighlight();
        if (k.rotate) MoveCommands(c).Rotate(0, 0, 50, false, false, true);
        else MoveCommands(c).Shift(1, 1, true);
        if (k.warning) EXPECT_EQ(warnings(), std::vector<std::string>{k.warning});
        else EXPECT_TRUE(warnings().empty());
    }
    EXPECT_DOUBLE_EQ(chain(locked)[1].X, 2);
    EXPECT_DOUBLE_EQ(objectField(parcel, "Max_x"), 4);
    EXPECT_DOUBLE_EQ(pointAt(corners[1]).X, 4);
    EXPECT_DOUBLE_EQ(chain(open)[1].X, 1);
    expectConsistent();
}

// A shift by (0, 0) writes no vertex and makes no helper point.
TEST_F(MoveToolTest, ZeroShiftChangesNothing) {
    const std::vector<std::int32_t> p = points({{0, 0}, {1, 0}});
    const std::int32_t id = store('o', {{0, 0}, {1, 0}}, p);
    MapController& c = openView();
    c.HighlightElement(id, 'o');
    const std::int64_t before = pointCount();
    MoveCommands(c).Shift(0, 0, false);
    const std::vector<Vertex> v = chain(id);
    EXPECT_EQ(v[0].IdP, p[0]);
    EXPECT_EQ(v[1].IdP, p[1]);
    EXPECT_EQ(pointCount(), before);
    expectConsistent();
}

// A line keeps its own two ends, whichever diagonal of its box it is, and a
// circle keeps its radius with a new centre point; a turned arc's box holds
// the arc.
TEST_F(MoveToolTest, LinesCirclesAndArcs) {
    MapController& c = openView();
    // The other diagonal: from (0, 2) to (2, 0); turned by 90 degrees about
    // (0, 0) it runs from (2, 0) to (0, -2): the other diagonal again.
    const std::int32_t line = store('l', {{0, 2}, {2, 0}});
    ASSERT_EQ(objectInt(line, "Id"), 0);
    c.HighlightElement(line, 'l');
    MoveCommands(c).Rotate(0, 0, 90, false, false, false);
    EXPECT_NEAR(objectField(line, "Min_x"), 0, 1e-12);
    EXPECT_NEAR(objectField(line, "Max_x"), 2, 1e-12);
    EXPECT_NEAR(objectField(line, "Min_y"), -2, 1e-12);
    EXPECT_NEAR(objectField(line, "Max_y"), 0, 1e-12);
    EXPECT_EQ(objectInt(line, "Id"), -1);

    Ttabele& t = table();
    t.Vertices[0] = {-1, 10, 10, 0};
    t.Vertices[1] = {-1, 3, 0, 0};
    t.VertexCount = 2;
    double area = 0;
    const std::int32_t circle = t.StoreObject(-1, 1, 0, 'e', false, area);
    const std::int64_t centre = objectInt(circle, "Id");
    c.HighlightElement(circle, 'e');
    MoveCommands(c).Rotate(0, 0, 90, false, true, false);
    const std::int32_t copy = c.Selection().HighlightedId;
    ASSERT_NE(copy, circle);
    EXPECT_NEAR(objectField(copy, "Min_x"), 7, 1e-9);
    EXPECT_NEAR(objectField(copy, "Max_x"), 13, 1e-9);
    EXPECT_NEAR(objectField(copy, "Min_y"), -13, 1e-9);
    EXPECT_NEAR(objectField(copy, "Max_y"), -7, 1e-9);
    const std::int64_t newCentre = objectInt(copy, "Id");
    EXPECT_NE(newCentre, centre);
    EXPECT_NEAR(pointAt(newCentre).X, 10, 1e-9);
    EXPECT_NEAR(pointAt(newCentre).Y, -10, 1e-9);
    EXPECT_TRUE(pointExists(centre));  // the source still uses it
    // Moved without a copy, the old centre goes.
    c.HighlightElement(circle, 'e');
    MoveCommands(c).Shift(1, 0, false);
    EXPECT_FALSE(pointExists(centre));
    EXPECT_NEAR(pointAt(objectInt(circle, "Id")).X, 11, 1e-9);

    // A quarter arc from (1, 0) through (0.7071, 0.7071) to (0, 1), turned by
    // a quarter: from (0, -1) to (1, 0), bulging towards (0.7071, -0.7071).
    const double h = std::sqrt(0.5);
    const std::int32_t arc = store('a', {{1, 0}, {0, 1}, {h, h}});
    c.HighlightElement(arc, 'a');
    MoveCommands(c).Rotate(0, 0, 90, false, false, false);
    EXPECT_NEAR(objectField(arc, "Min_x"), 0, 1e-9);
    EXPECT_NEAR(objectField(arc, "Max_x"), 1, 1e-9);
    EXPECT_NEAR(objectField(arc, "Min_y"), -1, 1e-9);
    EXPECT_NEAR(objectField(arc, "Max_y"), 0, 1e-9);
    expectConsistent();
}

// Every vertex of a long chain is moved and copied, far beyond the old
// limits of 1024 and 2048.
TEST_F(MoveToolTest, LongChainsKeepEveryVertex) {
    std::vector<Xy> at;
    for (int i = 0; i < 3000; ++i) at.push_back({i * 0.01, (i % 2) * 0.01});
    const std::vector<std::int32_t> p = points(at);
    const std::int32_t id = store('o', at, p);
    MapController& c = openView();
    c.HighlightElement(id, 'o');
    MoveCommands(c).Shift(1, 1, true);
    const std::int32_t copy = c.Selection().HighlightedId;
    const std::vector<Vertex> v = chain(copy);
    ASSERT_EQ(v.size(), 3000u);
    EXPECT_DOUBLE_EQ(v[2999].X, 29.99 + 1);
    EXPECT_NE(v[2999].IdP, p[2999]);
    EXPECT_EQ(chain(id).size(), 3000u);
    EXPECT_EQ(chain(id)[2999].IdP, p[2999]);
    expectConsistent();
}

// IsPointReferenced: a vertex, a segment end or a circle's centre.
TEST_F(MoveToolTest, PointReferences) {
    const std::vector<std::int32_t> p = points({{0, 0}, {1, 0}, {1, 1}, {5, 5}});
    store('o', {{0, 0}, {1, 0}}, {p[0], p[1]});
    store('d', {{1, 0}, {1, 1}, {0, 0}}, {p[1], p[2], p[0]});
    EXPECT_TRUE(kavro::edits::IsPointReferenced(table(), p[0]));
    EXPECT_TRUE(kavro::edits::IsPointReferenced(table(), p[2]));
    EXPECT_FALSE(kavro::edits::IsPointReferenced(table(), p[3]));
    Ttabele& t = table();
    t.Vertices[0] = {-1, 3, 3, 0};
    t.Vertices[1] = {-1, 1, 0, 0};
    t.VertexCount = 2;
    double area = 0;
    const std::int32_t circle = t.StoreObject(-1, 1, 0, 'e', false, area);
    EXPECT_TRUE(kavro::edits::IsPointReferenced(table(), static_cast<std::int32_t>(objectInt(circle, "Id"))));
}

// ------------------------------------------------------------ restyling

// The palette's colour goes to the highlighted and marked objects, texts
// and points; a multi-line and a parcel keep theirs.
TEST_F(MoveToolTest, PaletteColourForTheSelection) {
    const std::vector<std::int32_t> p = points({{0, 0}, {1, 0}, {1, 1}});
    const std::int32_t z = store('z', {{0, 0}, {1, 0}, {1, 1}}, p);
    const std::int32_t w = store('w', {{0, 0}, {1, 0}, {2, 0}, {3, 0}});
    const std::int32_t text = addText(1, {10, 10}, "A");
    MapController& c = openView();
    c.HighlightElement(z, 'z');
    c.Selection().SetMarked(c.MarkContext(), {{'w', w}, {'n', text}, {'p', p[2]}});
    RestyleCommands(c).SetHighlightedColour(0x00FF00);
    EXPECT_EQ(objectInt(z, "kolor"), 0x00FF00);
    EXPECT_EQ(objectInt(w, "kolor"), -1);
    Table n = table().N.openAnother(kavro::db::OpenMode::ReadOnly);
    ASSERT_TRUE(n.findRowId(text));
    EXPECT_EQ(n.field("kolor").asInteger(), 0x00FF00);
    EXPECT_EQ(pointInt(p[2], "kolor"), 0x00FF00);
    EXPECT_NE(pointInt(p[1], "kolor"), 0x00FF00);
    expectConsistent();
}

// Line style and fill: each to the kinds that have one; without a
// highlight a warning.
TEST_F(MoveToolTest, LineStyleAndFill) {
    const std::int32_t z = store('z', {{0, 0}, {1, 0}, {1, 1}});
    const std::int32_t o = store('o', {{0, 0}, {1, 0}});
    MapController& c = openView();
    RestyleCommands r(c);
    r.ApplyLineStyle(513, 0xFF);
    r.ApplyFill(FillValue(3, 0xABCDEF));
    EXPECT_EQ(warnings(), (std::vector<std::string>{"Nie wybrano obiektu.", "Nie wybrano obiektu."}));
    c.HighlightElement(o, 'o');
    c.Selection().SetMarked(c.MarkContext(), {{'z', z}});
    r.ApplyLineStyle(513, -1);
    EXPECT_EQ(objectInt(o, "Typ_l"), 513);
    EXPECT_EQ(objectInt(z, "Typ_l"), 513);
    EXPECT_EQ(objectInt(o, "kolor"), -1);
    r.ApplyFill(FillValue(8, 0xABCDEF));
    EXPECT_EQ(objectInt(z, "wzor"), 8);
    EXPECT_EQ(objectInt(z, "wzor_kolor"), 0xABCDEF);
    EXPECT_NE(objectInt(o, "wzor"), 8);
    expectConsistent();
}

// Marking the points of a parcel marks both ends of each of its segments;
// the colour command colours a highlighted point alone when nothing is marked.
TEST_F(MoveToolTest, MarkAndColourObjectPoints) {
    const std::vector<std::int32_t> p = points({{0, 0}, {4, 0}, {4, 4}, {0, 4}, {9, 9}});
    const std::int32_t parcel = store('d', {{0, 0}, {4, 0}, {4, 4}, {0, 4}}, {p[0], p[1], p[2], p[3]});
    MapController& c = openView();
    c.HighlightElement(parcel, 'd');
    RestyleCommands(c).MarkObjectPoints();
    for (int i = 0; i < 4; ++i) EXPECT_EQ(pointInt(p[i], "Ozn"), 1) << i;
    EXPECT_EQ(pointInt(p[4], "Ozn"), 0);

    c.HighlightElement(p[4], 'p');
    RestyleCommands(c).ColourObjectPoints(0x0000FF);
    EXPECT_EQ(pointInt(p[4], "kolor"), 0x0000FF);
    EXPECT_NE(pointInt(p[0], "kolor"), 0x0000FF);
    // With a marked object its points take the colour too.
    c.HighlightElement(p[4], 'p');
    c.Selection().SetMarked(c.MarkContext(), {{'d', parcel}});
    RestyleCommands(c).ColourObjectPoints(0x00FFFF);
    for (int i : {0, 1, 2, 3, 4}) EXPECT_EQ(pointInt(p[i], "kolor"), 0x00FFFF) << i;
    expectConsistent();
}

}  // namespace
