// The drawing tools through the controller's events: clicks collected into
// the vertex buffer, the keyboard editing of the buffer, the rubber band, and
// the objects, points and segments stored when the input ends. After every
// edit the map's rows agree with each other.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/store/Ttabele.h"
#include "core/store/testsupport/mapconsistency.h"
#include "map/control/drawtool.h"
#include "map/control/mapcontroller.h"
#include "map/control/tests/window_fixture.h"
#include "platform/ui/ui.h"

using namespace kavro::mapwindow;
using kavro::db::Table;
using window_test::WindowFixture;

namespace {

struct ObjectRow {
    std::int64_t idO = 0;
    std::string typ;
    std::int32_t layer = 0, id = 0, lineType = 0, pattern = 0;
};

struct ChainRow {
    std::int64_t id = 0, next = 0, idp = 0;
    double x = 0, y = 0;
};

struct DrawToolRowRead {
    std::int64_t id = 0;
    std::string number;
    std::int32_t code = 0, layer = 0, helper = 0;
    double x = 0, y = 0;
};

class DrawToolTest : public WindowFixture {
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
    // 1 px = 1 cm, map (0, 0) at the top-left pixel; clicks where nothing
    // is are taken as they are.
    MapController& openView() {
        MapController& c = open();
        c.SetView({0.01, 0, 0, 0});
        c.Settings().SnapFreeClicks = true;
        return c;
    }
    static void click(MapController& c, int x, int y, int shift = 0) {
        c.MouseMove({MouseButton::Left, shift, x, y});
        c.MouseDown({MouseButton::Left, shift, x, y});
        c.MouseUp({MouseButton::Left, shift, x, y});
    }
    static void key(MapController& c, MapKey k) { c.KeyDown({k, 0, 0, 0}); }

    std::vector<ObjectRow> objects() {
        std::vector<ObjectRow> out;
        Table o = table().O.openAnother(kavro::db::OpenMode::ReadOnly);
        o.setIndex("");
        for (o.first(); !o.eof(); o.next()) {
            out.push_back({o.rowId(), o.field("Typ").asString(), static_cast<std::int32_t>(o.field("Warstwa").asInteger()),
                           static_cast<std::int32_t>(o.field("Id").asInteger()),
                           static_cast<std::int32_t>(o.field("Typ_l").asInteger()),
                           static_cast<std::int32_t>(o.field("wzor").asInteger())});
        }
        return out;
    }
    // The l rows from `first` to the end of the chain.
    std::vector<ChainRow> chain(std::int64_t first) {
        std::vector<ChainRow> out;
        Table l = table().L.openAnother(kavro::db::OpenMode::ReadOnly);
        std::int64_t id = first;
        while (id != 0 && out.size() < 100 && l.findRowId(id)) {
            out.push_back({id, l.field("Next").asInteger(), l.field("Id_p").asInteger(), l.field("x").asFloat(),
                           l.field("y").asFloat()});
            id = out.back().next;
            if (id == first) break;
        }
        return out;
    }
    std::vector<DrawToolRowRead> points() {
        std::vector<DrawToolRowRead> out;
        Table p = table().Points.openAnother(kavro::db::OpenMode::ReadOnly);
        p.setIndex("");
        for (p.first(); !p.eof(); p.next()) {
            out.push_back({p.rowId(), p.field("Numer").asString(), static_cast<std::int32_t>(p.field("Kod").asInteger()),
                           static_cast<std::int32_t>(p.field("warstwa").asInteger()),
                           static_cast<std::int32_t>(p.field("pomoc").asInteger()), p.field("x").asFloat(),
                           p.field("y").asFloat()});
        }
        return out;
    }
    std::int64_t rows(Table& shared) {
        Table t = shared.openAnother(kavro::db::OpenMode::ReadOnly);
        return t.recordCount();
    }
    void expectConsistent() {
        const std::vector<std::string> faults = kavro::store::testing::MapConsistencyFaults(table());
        EXPECT_TRUE(faults.empty()) << (faults.empty() ? "" : faults.front());
    }
    std::vector<kavro::gdi::Colour> pixels(MapController& c) {
        std::vector<kavro::gdi::Colour> out;
        for (int y = 0; y < c.Image().height(); ++y)
            for (int x = 0; x < c.Image().width(); ++x) out.push_back(c.Image().pixel(x, y));
        return out;
    }

    kavro::ui::ScriptedUi ui_;
    kavro::ui::UserInterface* previousUi_ = nullptr;
};

TEST(AutoNumber, DigitsGrowByOneInTheirWidth) {
    const std::pair<const char*, const char*> cases[] = {
        {"P009", "P010"}, {"12a", "13a"}, {"99", "100"}, {"x", "x1"}, {"A9Z", "A10Z"}, {"0", "1"}, {"K-199b", "K-200b"},
    };
    for (auto [in, out] : cases) EXPECT_EQ(AdvanceNumber(in), out) << in;
}

// A closed object of four clicks, the second on an existing point, closed by
// a click near the first: three new points, a closed chain of four rows
// through them, the object on the editable layer.
TEST_F(DrawToolTest, ClosedObjectIsStoredWithItsNewPoints) {
    const std::int32_t existing = addPoints({{100, 20}}, 1)[0];
    MapController& c = openView();
    c.Drawing().ChooseTool(tool::ClosedObject);
    ASSERT_EQ(c.CurrentTool(), tool::ClosedObject);
    click(c, 20, 20);
    EXPECT_EQ(c.Drawing().LastSound, 4);
    click(c, 103, 22);  // snaps onto the point at (100, 20)
    EXPECT_EQ(c.Drawing().LastSound, 2);
    click(c, 100, 100);
    click(c, 20, 100);
    ASSERT_EQ(c.VertexCount, 4);
    EXPECT_EQ(c.Drawing().Vertex(1).Id_p, existing);
    click(c, 24, 23);  // near the first vertex: closes
    EXPECT_EQ(c.VertexCount, 0);
    const std::vector<ObjectRow> o = objects();
    ASSERT_EQ(o.size(), 1u);
    EXPECT_EQ(o[0].typ, "z");
    EXPECT_EQ(o[0].layer, 1);
    const std::vector<ChainRow> l = chain(o[0].id);
    ASSERT_EQ(l.size(), 4u);
    EXPECT_EQ(l.back().next, l.front().id);
    EXPECT_EQ(l[1].idp, existing);
    const std::vector<DrawToolRowRead> p = points();
    ASSERT_EQ(p.size(), 4u);
    for (const DrawToolRowRead& r : p) {
        if (r.id == existing) continue;
        // Unnumbered vertices become helper points "@" + Id_p on the layer of code -1.
        EXPECT_EQ(r.number, "@" + std::to_string(r.id));
        EXPECT_EQ(r.helper, 2147483647);
        EXPECT_EQ(r.code, -1);
        EXPECT_EQ(r.layer, 1);
    }
    const MapPoint a = c.PixelToMap(20, 20), b = c.PixelToMap(100, 100);
    EXPECT_DOUBLE_EQ(l[0].x, a.X);
    EXPECT_DOUBLE_EQ(l[0].y, a.Y);
    EXPECT_DOUBLE_EQ(l[2].x, b.X);
    EXPECT_DOUBLE_EQ(l[2].y, b.Y);
    {
        Table owik = table().Owik.openAnother(kavro::db::OpenMode::ReadOnly);
        bool found = false;
        for (owik.first(); !owik.eof(); owik.next())
            if (owik.field("Kod").asInteger() == -1 && owik.field("Id_w").asInteger() == 1) found = true;
        EXPECT_TRUE(found);
    }
    expectConsistent();
}

// The new points of one input take the layers of their codes (code 7 on
// layer 2, code -1 on layer 1) and are painted in the editable layer's
// colour, not in their own layer's; the object keeps its own colour.
TEST_F(DrawToolTest, NewPointsTakeTheirCodesLayersAndThePaintOfTheEditableLayer) {
    addLayer(2, 2, drawmap_test::kBlue, drawmap_test::kThin);
    {
        Table owik = table().Owik.openAnother();
        owik.append();
        owik.field("Kod").setInteger(7);
        owik.field("Id_w").setInteger(2);
        owik.post();
    }
    MapController& c = openView();
    c.Drawing().ChooseTool(tool::ClosedObject);
    c.Drawing().CurrentColour = drawmap_test::kGreen;
    const std::int32_t codes[] = {7, -1, 7, -1, 7};
    const std::pair<int, int> at[] = {{20, 20}, {100, 20}, {180, 40}, {100, 140}, {20, 100}};
    for (int i = 0; i < 5; ++i) {
        const MapPoint m = c.PixelToMap(at[i].first, at[i].second);
        ASSERT_TRUE(c.Drawing().InsertVertex({0, m.X, m.Y, std::to_string(i + 1), codes[i], 1e20}));
    }
    c.Drawing().StoreDrawnObject('z', tool::ClosedObject);
    ASSERT_GT(c.Drawing().LastStoredObject, 0);
    EXPECT_EQ(chain(objects().back().id).size(), 5u);
    const std::vector<DrawToolRowRead> p = points();
    ASSERT_EQ(p.size(), 5u);
    for (const DrawToolRowRead& r : p) {
        const int i = std::stoi(r.number) - 1;
        SCOPED_TRACE(r.number);
        EXPECT_EQ(r.code, codes[i]);
        EXPECT_EQ(r.layer, codes[i] == 7 ? 2 : 1);
    }
    int codeless = 0;
    {
        Table owik = table().Owik.openAnother(kavro::db::OpenMode::ReadOnly);
        for (owik.first(); !owik.eof(); owik.next()) codeless += owik.field("Kod").asInteger() == -1;
    }
    EXPECT_EQ(codeless, 1);
    int red = 0, blue = 0;
    for (kavro::gdi::Colour px : pixels(c)) {
        red += (px & 0xFFFFFF) == static_cast<kavro::gdi::Colour>(drawmap_test::kRed);
        blue += (px & 0xFFFFFF) == static_cast<kavro::gdi::Colour>(drawmap_test::kBlue);
    }
    EXPECT_GT(red, 0);
    EXPECT_EQ(blue, 0);
    expectConsistent();
}

// Automatic numbers: the field's number, skipping one the table has; the
// code and height fields go to the new points.
TEST_F(DrawToolTest, NewVerticesTakeTheNextFreeNumbers) {
    {
        Table p = table().Points.openAnother();
        p.append();
        p.field("Numer").setString("P010");
        p.field("x").setFloat(50);
        p.field("y").setFloat(50);
        p.field("Kod").setInteger(-1);
        p.field("pomoc").setInteger(0);
        p.post();
    }
    MapController& c = openView();
    AutoNumberSettings& a = c.Settings().AutoNumber;
    a.NumbersOn = true;
    a.NextNumber = "P009";
    a.HeightOn = true;
    a.Height = "101.5";
    c.Drawing().ChooseTool(tool::OpenObject);
    click(c, 20, 20);
    click(c, 80, 20);
    EXPECT_EQ(c.Drawing().Vertex(0).Number, "P009");
    EXPECT_EQ(c.Drawing().Vertex(1).Number, "P011");
    EXPECT_EQ(a.NextNumber, "P012");
    EXPECT_EQ(c.Drawing().Vertex(1).H, 101.5);
    key(c, MapKey::Enter);
    std::vector<std::string> numbers;
    for (const DrawToolRowRead& r : points()) {
        numbers.push_back(r.number);
        if (r.number == "P009" || r.number == "P011") {
            EXPECT_EQ(r.helper, r.id);
        }
    }
    EXPECT_EQ(numbers, (std::vector<std::string>{"P010", "P009", "P011"}));
    // Letters in the height field: no height.
    a.Height = "abc";
    EXPECT_EQ(c.Drawing().CurrentHeight(), 1e20);
    a.HeightOn = false;
    a.Height = "12";
    EXPECT_EQ(c.Drawing().CurrentHeight(), 1e20);
    expectConsistent();
}

// How each input ends: Enter, too few vertices, the masking tool, a curve
// closed on its first vertex or left open, a tool change, Esc.
TEST_F(DrawToolTest, EachInputEndsAsItsToolSays) {
    MapController& c = openView();
    struct Case {
        const char* what;
        int tool;
        std::vector<std::pair<int, int>> clicks;
        MapKey end;  // Other: change to the select tool
        std::string typ;  // "" nothing stored
        std::size_t chainRows;
        bool closed;
        std::int32_t lineType, pattern;
    };
    const std::vector<Case> cases = {
        {"open object, Enter", tool::OpenObject, {{10, 10}, {60, 10}}, MapKey::Enter, "o", 2, false, 257, 0},
        {"closed object of two vertices", tool::ClosedObject, {{10, 30}, {60, 30}}, MapKey::Enter, "", 0, false, 0, 0},
        {"masking polygon", tool::Masking, {{10, 50}, {60, 50}, {60, 90}}, MapKey::Enter, "z", 3, true, 119, 8},
        {"curve closed on its first vertex", tool::Curve, {{100, 10}, {150, 10}, {150, 60}, {102, 12}}, MapKey::Other,
         "b", 3, true, 257, 0},
        {"curve ended with Enter", tool::Curve, {{100, 80}, {150, 80}, {150, 130}}, MapKey::Enter, "b", 3, false, 257, 0},
        {"closed object ended by a tool change", tool::ClosedObject, {{10, 100}, {60, 100}, {60, 140}}, MapKey::Other,
         "z", 3, true, 257, 0},
        {"open object cancelled", tool::OpenObject, {{160, 100}, {190, 150}}, MapKey::Escape, "", 0, false, 0, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        const std::size_t before = objects().size();
        c.Drawing().ChooseTool(k.tool);
        for (auto [x, y] : k.clicks) click(c, x, y);
        if (k.end == MapKey::Other) c.SetTool(tool::Select);
        else key(c, k.end);
        EXPECT_EQ(c.VertexCount, 0);
        const std::vector<ObjectRow> o = objects();
        if (k.typ.empty()) {
            EXPECT_EQ(o.size(), before);
            continue;
        }
        ASSERT_EQ(o.size(), before + 1);
        EXPECT_EQ(o.back().typ, k.typ);
        EXPECT_EQ(o.back().lineType, k.lineType);
        EXPECT_EQ(o.back().pattern, k.pattern);
        const std::vector<ChainRow> l = chain(o.back().id);
        ASSERT_EQ(l.size(), k.chainRows);
        EXPECT_EQ(l.back().next, k.closed ? l.front().id : 0);
        expectConsistent();
    }
}

// Page Down twice in five vertices puts the next click between the third
// and the fourth; End goes back behind the last; Backspace deletes the
// vertex before the cursor, never the first. The rubber band and the sides
// are drawn reversibly: cancelling leaves the image as it was.
TEST_F(DrawToolTest, KeyboardEditsTheBufferAndFeedbackIsReversible) {
    MapController& c = openView();
    const std::vector<kavro::gdi::Colour> clean = pixels(c);
    c.Drawing().ChooseTool(tool::OpenObject);
    const int xs[] = {10, 40, 70, 100, 130};
    for (int x : xs) click(c, x, 20);
    ASSERT_EQ(c.VertexCount, 5);
    EXPECT_NE(pixels(c), clean);
    c.MouseMove({MouseButton::Left, 0, 150, 90});
    key(c, MapKey::PageDown);
    key(c, MapKey::PageDown);
    EXPECT_EQ(c.VertexCursor, 3);
    c.MouseMove({MouseButton::Left, 0, 85, 70});
    click(c, 85, 60);
    ASSERT_EQ(c.VertexCount, 6);
    const MapPoint inserted = c.PixelToMap(85, 60);
    EXPECT_EQ(c.Drawing().Vertex(3).X, inserted.X);
    EXPECT_EQ(c.Drawing().Vertex(2).X, c.PixelToMap(70, 20).X);
    EXPECT_EQ(c.Drawing().Vertex(4).Y, c.PixelToMap(100, 20).Y);
    key(c, MapKey::End);
    EXPECT_EQ(c.VertexCursor, 6);
    key(c, MapKey::Backspace);
    EXPECT_EQ(c.VertexCount, 5);
    EXPECT_EQ(c.Drawing().Vertex(4).Y, c.PixelToMap(100, 20).Y);
    key(c, MapKey::PageUp);  // already behind the last: nothing
    EXPECT_EQ(c.VertexCursor, 5);
    for (int k = 0; k < 4; ++k) key(c, MapKey::PageDown);
    EXPECT_EQ(c.VertexCursor, 1);
    key(c, MapKey::Backspace);  // the first vertex stays
    EXPECT_EQ(c.VertexCount, 5);
    key(c, MapKey::PageUp);
    EXPECT_EQ(c.VertexCursor, 2);
    c.MouseMove({MouseButton::Left, 0, 33, 120});
    key(c, MapKey::Escape);
    EXPECT_EQ(c.VertexCount, 0);
    EXPECT_EQ(pixels(c), clean);
    EXPECT_TRUE(objects().empty());
}

// A zoom tool parks a closed object's input; the same tool again goes on
// with it; a redraw meanwhile shows it again.
TEST_F(DrawToolTest, ZoomToolsParkThePendingInput) {
    MapController& c = openView();
    c.Drawing().ChooseTool(tool::ClosedObject);
    click(c, 20, 20);
    click(c, 80, 20);
    click(c, 80, 80);
    c.SetTool(tool::ZoomIn);
    c.SetTool(tool::Centre);
    EXPECT_EQ(c.SuspendedTool(), tool::ClosedObject);
    c.SetView({0.01, 0, 0, 0});
    c.Drawing().ChooseTool(tool::ClosedObject);
    EXPECT_EQ(c.VertexCount, 3);
    click(c, 20, 80);
    EXPECT_EQ(c.VertexCount, 4);
    c.SetTool(tool::Select);
    const std::vector<ObjectRow> o = objects();
    ASSERT_EQ(o.size(), 1u);
    EXPECT_EQ(chain(o[0].id).size(), 4u);
    expectConsistent();
}

TEST_F(DrawToolTest, DrawingToolsNeedAnEditableLayer) {
    setLayerFlag(1, "Edytowalna", false);
    MapController& c = openView();
    for (int t : {tool::ClosedObject, tool::OpenObject, tool::Curve, tool::Masking}) {
        const std::size_t shown = ui_.shown().size();
        c.Drawing().ChooseTool(t);
        EXPECT_EQ(c.CurrentTool(), tool::Select);
        ASSERT_EQ(ui_.shown().size(), shown + 1);
        EXPECT_EQ(ui_.shown().back().message.text, "Nie wybrano warstwy edytowalnej.");
    }
    // Even in the tool, clicks collect nothing without one.
    c.SetTool(tool::ClosedObject);
    click(c, 20, 20);
    EXPECT_EQ(c.VertexCount, 0);
}

// On a parcel layer a closed object is a parcel over boundary segments; an
// open one adds only segments; a side shared with land use becomes 'w'.
TEST_F(DrawToolTest, ParcelLayersGetSegmentsAndRings) {
    setLayerFlag(1, "Edytowalna", false);
    addLayer(2, 2, drawmap_test::kBlue, drawmap_test::kThin, "d");
    setLayerFlag(2, "Wybieralna", true);
    setLayerFlag(2, "Edytowalna", true);
    MapController& c = openView();
    ASSERT_EQ(c.EditableLayerKind(), 'd');
    c.Drawing().ChooseTool(tool::ClosedObject);
    for (auto [x, y] : std::vector<std::pair<int, int>>{{20, 20}, {80, 20}, {80, 80}}) click(c, x, y);
    key(c, MapKey::Enter);
    std::vector<ObjectRow> o = objects();
    ASSERT_EQ(o.size(), 1u);
    EXPECT_EQ(o[0].typ, "d");
    EXPECT_EQ(o[0].layer, 2);
    EXPECT_EQ(rows(table().CZ), 3);
    EXPECT_EQ(rows(table().DP), 3);
    expectConsistent();
    c.Drawing().ChooseTool(tool::OpenObject);
    for (auto [x, y] : std::vector<std::pair<int, int>>{{120, 20}, {160, 20}, {160, 60}}) click(c, x, y);
    key(c, MapKey::Enter);
    EXPECT_EQ(objects().size(), 1u);
    EXPECT_EQ(rows(table().CZ), 5);
    expectConsistent();
    // A curve is not stored on such a layer.
    c.Drawing().ChooseTool(tool::Curve);
    click(c, 30, 120);
    EXPECT_EQ(c.VertexCount, 0);
}

}  // namespace
