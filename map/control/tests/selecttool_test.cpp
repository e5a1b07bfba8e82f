// The select tool's release and deleting the selection, through the
// controller's events: a release within 5 pixels of the press is a click, 6
// pixels make a box; a box selects what lies wholly inside it; Delete
// deletes only the selected elements the user sees and says how many it
// left.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/layers/TLista_Obiektow.h"
#include "core/store/Ttabele.h"
#include "core/store/testsupport/mapconsistency.h"
#include "map/control/drawtool.h"
#include "map/control/mapcontroller.h"
#include "map/control/selecttool.h"
#include "map/control/tests/window_fixture.h"
#include "platform/ui/ui.h"

using namespace kavro::mapwindow;
using kavro::db::Table;
using window_test::WindowFixture;

namespace {

class SelectToolTest : public WindowFixture {
protected:
    void SetUp() override {
        WindowFixture::SetUp();
        previousUi_ = kavro::ui::install(&ui_);
        addLayer(1, 1, drawmap_test::kRed, drawmap_test::kThin);
        addLayer(2, 2, drawmap_test::kBlue, drawmap_test::kThin);
        for (int nr : {1, 2}) {
            setLayerFlag(nr, "Wybieralna", true);
            setLayerFlag(nr, "Edytowalna", true);
        }
    }
    void TearDown() override {
        kavro::ui::install(previousUi_);
        WindowFixture::TearDown();
    }
    MapController& openView() {
        MapController& c = open(geometry(400, 400));
        c.SetView({0.01, 0, 0, 0});
        return c;
    }
    static void drag(MapController& c, int x0, int y0, int x1, int y1, int shift = 0) {
        c.MouseDown({MouseButton::Left, shift, x0, y0});
        c.MouseMove({MouseButton::Left, shift, x1, y1});
        c.MouseUp({MouseButton::Left, shift, x1, y1});
    }
    bool exists(Table& shared, std::int64_t id) {
        Table t = shared.openAnother(kavro::db::OpenMode::ReadOnly);
        return t.findRowId(id);
    }
    void expectConsistent() {
        const std::vector<std::string> faults = kavro::store::testing::MapConsistencyFaults(table());
        EXPECT_TRUE(faults.empty()) << (faults.empty() ? "" : faults.front());
    }

    kavro::ui::ScriptedUi ui_;
    kavro::ui::UserInterface* previousUi_ = nullptr;
};

// From the same press, a release 5 pixels off is a click at the middle
// (which finds the point beside it), 6 pixels off a box (which holds
// nothing, being a line).
TEST_F(SelectToolTest, FivePixelsAreAClickSixABox) {
    const std::int32_t point = addPoints({{103, 102}}, 1)[0];
    MapController& c = openView();
    struct Case {
        int dx, dy;
        bool selected;
    } cases[] = {{5, 0, true}, {0, 5, true}, {5, 5, true}, {6, 0, false}, {0, 6, false}, {-6, 0, false}};
    for (const Case& k : cases) {
        SCOPED_TRACE(std::to_string(k.dx) + "," + std::to_string(k.dy));
        c.ClearHighlight();
        c.Selecting().SelectMouseUp(100, 100, 100 + k.dx, 100 + k.dy, 0);
        EXPECT_EQ(c.Selection().HasHighlight, k.selected);
        if (k.selected) {
            EXPECT_EQ(c.Selection().HighlightedId, point);
            EXPECT_EQ(c.Selection().HighlightedKind, 'p');
        }
    }
}

// A box dragged from empty map selects the elements wholly inside it on
// selectable, visible layers: the first highlighted, the others marked.
TEST_F(SelectToolTest, BoxSelectsWhatLiesWhollyInside) {
    const std::int32_t square = addObject('z', 1, {{100, 100}, {200, 100}, {200, 200}, {100, 200}});
    const std::int32_t crossing = addObject('o', 1, {{150, 150}, {380, 150}});
    const std::int32_t other = addObject('z', 2, {{120, 250}, {180, 250}, {180, 290}});
    const std::int32_t text = addText(2, {160, 120}, "A");
    const std::int32_t hidden = addObject('o', 2, {{110, 300}, {190, 300}});
    setHidden(table().O, hidden, true);
    const std::int32_t point = addPoints({{150, 180}}, 1)[0];
    const std::int32_t later = addPoints({{350, 130}}, 1)[0];
    MapController& c = openView();
    c.SetTool(tool::Select);
    drag(c, 40, 40, 320, 340);
    ASSERT_TRUE(c.Selection().HasHighlight);
    std::vector<kavro::interact::MarkedEntry> all = c.Selection().Marked();
    all.push_back({c.Selection().HighlightedKind, c.Selection().HighlightedId});
    const auto has = [&](char kind, std::int32_t id) {
        return std::find(all.begin(), all.end(), kavro::interact::MarkedEntry{kind, id}) != all.end();
    };
    EXPECT_TRUE(has('z', square));
    EXPECT_TRUE(has('z', other));
    EXPECT_TRUE(has('n', text));
    EXPECT_TRUE(has('p', point));
    EXPECT_FALSE(has('o', crossing));
    EXPECT_FALSE(has('o', hidden));
    EXPECT_EQ(all.size(), 4u);
    // A second box selects what it finds in place of the first selection.
    drag(c, 300, 100, 395, 200);
    EXPECT_EQ(c.Selection().HighlightedId, later);
    EXPECT_EQ(c.Selection().HighlightedKind, 'p');
    EXPECT_TRUE(c.Selection().Marked().empty());
    // A click on empty map clears it all.
    drag(c, 390, 390, 391, 391);
    EXPECT_FALSE(c.Selection().HasHighlight);
    EXPECT_TRUE(c.Selection().Marked().empty());
}

// Marked elements that have been hidden since are not deleted, nor is
// anything after a tool change took the marks off the screen; the user is
// told how many were left.
TEST_F(SelectToolTest, DeleteTakesOnlyWhatIsSeenMarked) {
    const std::int32_t a = addObject('z', 1, {{100, 100}, {150, 100}, {150, 150}});
    const std::int32_t b = addObject('o', 2, {{200, 100}, {250, 150}});
    const std::int32_t t = addText(2, {220, 200}, "B");
    MapController& c = openView();
    drag(c, 60, 60, 300, 260);
    ASSERT_TRUE(c.Selection().HasHighlight);
    ASSERT_EQ(c.Selection().Marked().size(), 2u);
    // A tool change: nothing is shown marked any more, Delete deletes nothing.
    c.SetTool(tool::ZoomIn);
    c.SetTool(tool::Select);
    c.KeyDown({MapKey::Delete, 0, 0, 0});
    EXPECT_TRUE(exists(table().O, a));
    EXPECT_TRUE(exists(table().O, b));
    EXPECT_TRUE(exists(table().N, t));
    // Selected again, then layer 2 hidden: only the object of layer 1 goes.
    drag(c, 60, 60, 300, 260);
    ASSERT_EQ(c.Selection().Marked().size(), 2u);
    setLayerVisible(2, false);
    const std::size_t shown = ui_.shown().size();
    c.KeyDown({MapKey::Delete, 0, 0, 0});
    EXPECT_FALSE(exists(table().O, a));
    EXPECT_TRUE(exists(table().O, b));
    EXPECT_TRUE(exists(table().N, t));
    ASSERT_EQ(ui_.shown().size(), shown + 1);
    const std::string said = ui_.shown().back().message.text;
    EXPECT_NE(said.find("Usunięto elementów: 1."), std::string::npos) << said;
    EXPECT_NE(said.find(": 2."), std::string::npos) << said;
    EXPECT_FALSE(c.Selection().HasHighlight);
    EXPECT_TRUE(c.Selection().Marked().empty());
    expectConsistent();
}

// A layer that is not editable asks first; No keeps the element.
TEST_F(SelectToolTest, DeletingFromALayerNotEditableAsks) {
    setLayerFlag(2, "Edytowalna", false);
    const std::int32_t b = addObject('o', 2, {{200, 100}, {250, 150}});
    MapController& c = openView();
    c.HighlightElement(b, 'o');
    ui_.queueAnswer(kavro::ui::Button::No);
    c.KeyDown({MapKey::Delete, 0, 0, 0});
    EXPECT_TRUE(exists(table().O, b));
    ASSERT_FALSE(ui_.shown().empty());
    EXPECT_EQ(ui_.shown().back().message.text, "Skasować obiekt otwarty.");
    c.HighlightElement(b, 'o');
    ui_.queueAnswer(kavro::ui::Button::Yes);
    c.KeyDown({MapKey::Delete, 0, 0, 0});
    EXPECT_FALSE(exists(table().O, b));
    expectConsistent();
}

// The id box of the select button's double click: the first character is
// the kind, the rest a whole number; anything else does nothing.
TEST_F(SelectToolTest, SelectionByTypedId) {
    const std::int32_t object = addObject('o', 1, {{100, 100}, {200, 100}});
    const std::int32_t point = addPoints({{300, 300}}, 1)[0];
    MapController& c = openView();
    struct Case {
        std::optional<std::string> typed;
        bool highlighted;
        char kind;
        std::int32_t id;
    } cases[] = {
        {"o" + std::to_string(object), true, 'o', object},
        {"p" + std::to_string(point), true, 'p', point},
        {"o" + std::to_string(object) + "x", false, 0, 0},
        {"o", false, 0, 0},
        {"", false, 0, 0},
        {std::nullopt, false, 0, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.typed.value_or("(cancelled)"));
        c.ClearHighlight();
        ui_.clear();
        ui_.queueText(k.typed);
        EXPECT_EQ(c.Selecting().SelectByTypedId(), k.highlighted);
        ASSERT_EQ(ui_.prompts().size(), 1u);
        EXPECT_EQ(c.Selection().HasHighlight, k.highlighted);
        if (k.highlighted) {
            EXPECT_EQ(c.Selection().HighlightedKind, k.kind);
            EXPECT_EQ(c.Selection().HighlightedId, k.id);
        }
    }
}

// The measuring tool hands the point a press snaps onto to the measuring
// window, with the table's name and folder; a press beside every point
// hands nothing.
TEST_F(SelectToolTest, MeasurePressHandsOverThePoint) {
    const std::int32_t point = addPoints({{150, 150}}, 1)[0];
    MapController& c = openView();
    std::vector<std::int32_t> got;
    c.Selecting().Receivers.MeasurePoint = [&](const std::string& name, const std::string& folder, std::int32_t id) {
        EXPECT_EQ(name, c.TableName());
        EXPECT_EQ(folder, c.TableDir());
        got.push_back(id);
    };
    c.SetTool(tool::Measure);
    for (const auto& [x, y] : {std::pair{151, 149}, std::pair{300, 40}}) {
        c.MouseDown({MouseButton::Left, 0, x, y});
        c.MouseUp({MouseButton::Left, 0, x, y});
    }
    EXPECT_EQ(got, std::vector<std::int32_t>{point});
}

// A pending pick takes the select presses: each goes to the handler of its
// sub-mode's range, which gives the next step; 0 ends the pick, after which
// a press selects again. No rubber box opens while a pick is pending.
TEST_F(SelectToolTest, PicksTakeThePressesUntilTheirLastStep) {
    MapController& c = openView();
    std::vector<std::string> calls;
    int ended = 0;
    const auto handler = [&](const char* name, int last) {
        return [&calls, name, last](int subMode, int step, const MouseEvent&, MapPoint) {
            calls.push_back(std::string(name) + std::to_string(subMode) + ":" + std::to_string(step));
            return step >= last ? 0 : step + 1;
        };
    };
    c.Hooks.PickConstructionPoint = handler("c", 3);
    c.Hooks.PickMeasurePoint = handler("m", 2);
    c.Hooks.PickRotationCentre = handler("r", 1);
    c.Hooks.PickEnded = [&] { ++ended; };
    struct Case {
        int subMode, presses;
        std::vector<std::string> calls;
    } cases[] = {
        {12, 3, {"c12:1", "c12:2", "c12:3"}},
        {23, 2, {"m23:1", "m23:2"}},
        {32, 1, {"r32:1"}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.subMode);
        calls.clear();
        ended = 0;
        c.SetTool(MakeToolCode(tool::Select, static_cast<std::uint8_t>(k.subMode)));
        for (int i = 0; i < k.presses; ++i) {
            EXPECT_EQ(c.SelectSubMode(), k.subMode);
            EXPECT_EQ(c.PickStep(), i + 1);
            c.MouseDown({MouseButton::Left, 0, 100, 100});
            kavro::gdi::Rect box;
            EXPECT_FALSE(c.RubberBox(box));
            EXPECT_EQ(c.CurrentTool(), tool::Select);
            c.MouseUp({MouseButton::Left, 0, 100, 100});
        }
        EXPECT_EQ(calls, k.calls);
        EXPECT_EQ(ended, 1);
        EXPECT_EQ(c.SelectSubMode(), 0);
        EXPECT_EQ(c.PickStep(), 0);
        EXPECT_EQ(c.Cursor(), MapCursor::Arrow);
        // Over: the next press opens the rubber box.
        c.MouseDown({MouseButton::Left, 0, 100, 100});
        EXPECT_EQ(c.CurrentTool(), tool::SelectBox);
        c.MouseUp({MouseButton::Left, 0, 100, 100});
        EXPECT_EQ(calls.size(), k.calls.size());
    }
}

// "rysuj prostopadle": after two vertices of an open or closed object, the
// pointer slides along the perpendicular to the last side through the last
// vertex; the click stores the vertex there. Off, or before the second
// vertex, the pointer is where the mouse is.
TEST_F(SelectToolTest, PerpendicularModeKeepsThePointerOnThePerpendicular) {
    MapController& c = openView();
    c.Settings().SnapFreeClicks = true;
    struct Case {
        int tool;
        bool mode;
        std::vector<std::pair<int, int>> clicks;
        std::pair<int, int> mouse, expected;
    } cases[] = {
        {tool::OpenObject, true, {{100, 100}, {200, 100}}, {260, 180}, {200, 180}},
        {tool::ClosedObject, true, {{100, 100}, {200, 200}}, {300, 200}, {250, 150}},
        {tool::OpenObject, false, {{100, 100}, {200, 100}}, {260, 180}, {260, 180}},
        {tool::OpenObject, true, {{100, 100}}, {260, 180}, {260, 180}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::to_string(k.tool) + (k.mode ? " on" : " off"));
        c.SetTool(static_cast<std::uint16_t>(k.tool));
        c.PerpendicularMode = k.mode;
        for (const auto& [x, y] : k.clicks) {
            c.MouseDown({MouseButton::Left, 0, x, y});
            c.MouseUp({MouseButton::Left, 0, x, y});
        }
        ASSERT_EQ(c.VertexCount, static_cast<int>(k.clicks.size()));
        c.MouseMove({MouseButton::Left, 0, k.mouse.first, k.mouse.second});
        EXPECT_NEAR(c.MouseX, mapX({static_cast<double>(k.expected.first), static_cast<double>(k.expected.second)}), 1e-9);
        EXPECT_NEAR(c.MouseY, mapY({static_cast<double>(k.expected.first), static_cast<double>(k.expected.second)}), 1e-9);
        c.MouseDown({MouseButton::Left, 0, k.mouse.first, k.mouse.second});
        c.MouseUp({MouseButton::Left, 0, k.mouse.first, k.mouse.second});
        ASSERT_EQ(c.VertexCount, static_cast<int>(k.clicks.size()) + 1);
        const VertexRecord& v = c.Drawing().Vertex(c.VertexCount - 1);
        EXPECT_NEAR(v.X, mapX({static_cast<double>(k.expected.first), static_cast<double>(k.expected.second)}), 1e-9);
        EXPECT_NEAR(v.Y, mapY({static_cast<double>(k.expected.first), static_cast<double>(k.expected.second)}), 1e-9);
        c.Drawing().CancelPolylineInput();
        c.SetTool(tool::Select);
    }
}

// Highlighting one member of an element group marks the other members too
// only with "zaznacz1" off; with it on the marks are those of an element in
// no group.
TEST_F(SelectToolTest, GroupMembersMarkedOnlyWithOneElementOff) {
    table().ElementGroups = std::make_shared<TLista_Obiektow>(project() + "/T1.k2");
    const std::int32_t line = addObject('o', 1, {{100, 100}, {150, 150}});
    const std::int32_t member = addObject('z', 1, {{250, 250}, {300, 250}, {300, 300}});
    TLista_Obiektow& groups = *table().ElementGroups;
    const std::int32_t g = groups.AddMember(-1, 0, line, 'o', 0);
    groups.AddMember(g, 0, member, 'z', 0);
    // Pixels that the highlight of `line` changes.
    const auto changed = [&](bool oneElement) {
        kavro::mapwindow::MapWindowOptions o = windowOptions();
        o.SelectOneElement = oneElement;
        controller_ = MapController::Create(list(), "T1", project(), o, geometry(400, 400));
        MapController& c = *controller_;
        c.SetView({0.01, 0, 0, 0});
        std::vector<kavro::gdi::Colour> before;
        for (int y = 0; y < 400; ++y)
            for (int x = 0; x < 400; ++x) before.push_back(c.Image().pixel(x, y));
        c.HighlightElement(line, 'o');
        std::vector<std::pair<int, int>> out;
        for (int y = 0; y < 400; ++y)
            for (int x = 0; x < 400; ++x)
                if (c.Image().pixel(x, y) != before[static_cast<std::size_t>(y * 400 + x)]) out.emplace_back(x, y);
        return out;
    };
    const auto one = changed(true);
    const auto all = changed(false);
    ASSERT_FALSE(one.empty());
    EXPECT_GT(all.size(), one.size());
    for (const auto& p : one) EXPECT_NE(std::find(all.begin(), all.end(), p), all.end());
    // Out of the group, the member is marked by neither.
    groups.RemoveMember(member, 'z');
    EXPECT_EQ(changed(false), one);
}

}  // namespace
