// The map window's layer commands over its selection and the layer manager,
// driven with plain values; questions and input boxes are scripted.
#include <gtest/gtest.h>

#include <filesystem>

#include <string>
#include <vector>

#include "core/store/Ttabele.h"
#include "core/store/testsupport/mapconsistency.h"
#include "map/control/drawtool.h"
#include "map/window/layerdialog.h"
#include "map/control/layermanager.h"
#include "map/control/mapcontroller.h"
#include "map/control/tests/window_fixture.h"
#include "platform/ini/inifile.h"
#include "platform/ui/ui.h"

using namespace kavro::mapwindow;
using kavro::layers::LayerState;
using kavro::ui::Button;
using window_test::WindowFixture;

namespace {

// Each test starts with five layers, W1 to W5, numbered 1 to 5, visible and selectable but not
// editable. The commands and the manager change them, and flags() reads the outcome back from the
// table, so a change held only in an object under test would not pass.
class LayerWindowTest : public WindowFixture {
protected:
    void SetUp() override {
        WindowFixture::SetUp();
        for (int nr = 1; nr <= 5; ++nr) addLayer(nr, nr, drawmap_test::kRed, drawmap_test::kThin);
        for (int nr = 1; nr <= 5; ++nr) setLayerFlag(nr, "Wybieralna", true);
    }
    // One group per layer, with the digits for visible, selectable and editable in that order:
    // [110] is a layer that is shown and can be selected but not edited.
    std::string flags() {
        std::string out;
        for (const LayerState& s : kavro::layers::ReadLayerStates(table()))
            out += std::string("[") + (s.Visible ? "1" : "0") + (s.Selectable ? "1" : "0") + (s.Editable ? "1" : "0") +
                   "]";
        return out;
    }
    // Takes the manager's own rows, so it follows the order the manager shows, by name or by layer
    // order, and not just the stored one.
    std::string names(const LayerManager& m) {
        std::string out;
        for (const LayerState& s : m.Rows()) out += (out.empty() ? "" : ",") + s.Name;
        return out;
    }
    void expectConsistent() {
        const std::vector<std::string> faults = kavro::store::testing::MapConsistencyFaults(table());
        EXPECT_TRUE(faults.empty()) << (faults.empty() ? "" : faults.front());
    }
    std::string grd() const { return project() + "/T1.grd"; }
};

TEST_F(LayerWindowTest, ExclusiveModeOnTheHighlightedElementsLayer) {
    const std::int32_t line = addObject('o', 5, {{10, 10}, {10, 50}}, 0x00FF00, 0x0203);
    // Layer 3 starts as [111]; its [100] after the command shows that the former editable layer
    // loses both flags.
    setLayerFlag(3, "Edytowalna", true);
    MapController& c = open();
    MapLayerCommands commands(c);
    int repaints = 0;
    commands.RepaintLegend = [&] { ++repaints; };

    EXPECT_FALSE(commands.CanSetEditable());
    c.HighlightElement(line, 'o');
    ASSERT_TRUE(commands.CanSetEditable());
    commands.Run(1);
    // Layer 5 gets all three flags because the highlighted line lies on it. Layers 2 to 4 stay
    // visible but can no longer be selected, while layer 1 keeps its selectable flag.
    EXPECT_EQ(flags(), "[110][100][100][100][111]");
    EXPECT_EQ(c.EditableLayer(), 5);
    EXPECT_EQ(c.Drawing().CurrentLineType, 0x0203);  // the object's style goes to the line-style sample
    // Several layers changed, yet the legend is repainted once for the whole command.
    EXPECT_EQ(repaints, 1);

    // Hidden, then shown again.
    std::vector<std::int32_t> refreshed;
    commands.RefreshLegendLayer = [&](std::int32_t nr) { refreshed.push_back(nr); };
    commands.Run(3);
    EXPECT_EQ(commands.LastHiddenLayer, 5);
    // Hiding clears only the visible flag: layer 5 goes from [111] to [011], which lets
    // ShowLastHidden bring back the same state.
    EXPECT_EQ(flags(), "[110][100][100][100][011]");
    commands.ShowLastHidden();
    EXPECT_EQ(flags(), "[110][100][100][100][111]");
    // One refresh for hiding and one for showing, both for the layer concerned and not for the
    // whole legend.
    EXPECT_EQ(refreshed, (std::vector<std::int32_t>{5, 5}));
    expectConsistent();
}

TEST_F(LayerWindowTest, MovingMarkedTextsThroughTheList) {
    std::vector<std::int32_t> texts;
    for (int i = 0; i < 3; ++i) texts.push_back(addText(2, {20.0 + 20 * i, 20}, "T" + std::to_string(i)));
    // Hiding layer 4 makes list positions differ from layer numbers, so mixing the two up would
    // show.
    setLayerVisible(4, false);
    MapController& c = open();
    MapLayerCommands commands(c);
    std::vector<std::string> offered;
    // The start value -2 is one the command does not pass here, so a later -1 proves that the hook
    // was called with no preselection. An answer of -1 cancels.
    int preselected = -2, answer = -1;
    commands.ShowMoveToLayer = [&](const std::vector<std::string>& names, int pre) {
        offered = names;
        preselected = pre;
        return answer;
    };
    c.HighlightElement(texts[0], 'n');
    // One text is highlighted and the other two are marked; the move has to take all three.
    c.Selection().SetMarked(c.MarkContext(), {{'n', texts[1]}, {'n', texts[2]}});
    ASSERT_TRUE(commands.CanMove());

    // Cancelled: nothing moves. The list holds the visible layers but the text's own.
    EXPECT_FALSE(commands.MoveToLayer());
    EXPECT_EQ(offered, (std::vector<std::string>{"W1", "W3", "W5"}));
    EXPECT_EQ(preselected, -1);
    for (std::int32_t id : texts) EXPECT_EQ(kavro::layers::ElementLayer(table(), id, 'n'), 2);

    // The answer is a position in the offered list: 1 in W1, W3, W5 is W3, hence layer 3.
    answer = 1;  // W3
    ASSERT_TRUE(commands.MoveToLayer());
    EXPECT_EQ(commands.LastMoveTargetLayer, 3);
    for (std::int32_t id : texts) EXPECT_EQ(kavro::layers::ElementLayer(table(), id, 'n'), 3);
    // After the move the highlight is on the last marked text, and its remembered layer is the new
    // one.
    EXPECT_EQ(c.Selection().HighlightedId, texts[2]);
    EXPECT_EQ(c.Selection().HighlightedLayer, 3);

    // The last target is preselected next time.
    answer = -1;
    EXPECT_FALSE(commands.MoveToLayer());
    EXPECT_EQ(offered, (std::vector<std::string>{"W1", "W2", "W5"}));
    // The last target is layer 3, where the texts now lie, so it is not in the list and nothing
    // can be preselected.
    EXPECT_EQ(preselected, -1);
    c.HighlightElement(texts[0], 'n');
    commands.LastMoveTargetLayer = 5;
    commands.MoveToLayer();
    // Layer 5 is the third entry of W1, W2, W5, so the hook gets position 2 and not the layer
    // number.
    EXPECT_EQ(preselected, 2);
    expectConsistent();
}

TEST_F(LayerWindowTest, ManagerRefusesDuplicateNamesOnAddAndRename) {
    MapController& c = open();
    {
        LayerManager m(c.Table(), grd());
        EXPECT_EQ(m.StatusText(), "Ilość warstw: 5");
        m.Select(1);  // W2
        // Differs from W4 only in case, so names are compared without regard to case.
        ui_.queueText("w4");
        m.Rename();
        ASSERT_EQ(ui_.shown().size(), 1u);
        EXPECT_EQ(ui_.shown()[0].message.text, "Warstwa o podanej nazwie już istnieje");
        EXPECT_EQ(names(m), "W1,W2,W3,W4,W5");

        ui_.queueText("W3");
        m.Add();
        // The list of shown messages is never cleared here, so the second refusal raises the count
        // from 1 to 2.
        EXPECT_EQ(ui_.shown().size(), 2u);
        EXPECT_EQ(names(m), "W1,W2,W3,W4,W5");

        ui_.queueText("Nowa");
        m.Add();
        EXPECT_EQ(names(m), "W1,W2,W3,W4,W5,Nowa");
        ASSERT_NE(m.SelectedLayer(), nullptr);
        EXPECT_EQ(m.SelectedLayer()->Name, "Nowa");
        // The new layer takes the number after the highest one, 5, and becomes the selected row.
        EXPECT_EQ(m.SelectedLayer()->Nr, 6);
        EXPECT_EQ(m.SelectedLayer()->LineType, 257);

        m.Select(1);
        ui_.queueText("Drogi");
        m.Rename();
        EXPECT_EQ(names(m), "W1,Drogi,W3,W4,W5,Nowa");
        // Deleting after the rename takes the renamed layer, not another.
        const std::int32_t text = addText(4, {30, 30}, "x");
        // Delete asks for confirmation, so the answer has to be queued before the call.
        ui_.queueAnswer(Button::Yes);
        m.Delete();
        EXPECT_EQ(names(m), "W1,W3,W4,W5,Nowa");
        // The text's layer keeps number 4 although its row moved up: deleting a layer does not
        // renumber the others.
        EXPECT_EQ(kavro::layers::ElementLayer(table(), text, 'n'), 4);
        EXPECT_TRUE(m.MapChanged());
    }
    expectConsistent();
}

TEST_F(LayerWindowTest, ManagerOrderSortingAndItsSettings) {
    MapController& c = open();
    {
        LayerManager m(c.Table(), grd());
        m.Select(0);
        m.MoveUp();  // the first row stays
        EXPECT_EQ(names(m), "W1,W2,W3,W4,W5");
        // A move that has no effect must not mark the map as changed.
        EXPECT_FALSE(m.MapChanged());
        m.MoveDown();
        EXPECT_EQ(names(m), "W2,W1,W3,W4,W5");
        // The selection follows the layer to its new row and does not stay on row 0.
        EXPECT_EQ(m.SelectedLayer()->Name, "W1");
        m.Select(4);
        m.MoveDown();  // the last row stays
        EXPECT_EQ(names(m), "W2,W1,W3,W4,W5");
        EXPECT_TRUE(m.MapChanged());

        m.SortByName(true);
        EXPECT_FALSE(m.CanMoveInOrder());
        // Sorting changes only what is shown: W2 is still first in the stored order. The selection
        // stays on W5, chosen before the sort.
        EXPECT_EQ(names(m), "W1,W2,W3,W4,W5");
        EXPECT_EQ(m.SelectedLayer()->Name, "W5");
        m.Select(0);
        m.MoveDown();  // no order change while sorted by name
        // Row 0 is now W1, whose stored order is still 2 from the earlier MoveDown.
        EXPECT_EQ(kavro::layers::ReadLayerState(table(), 1)->Order, 2);
        m.Select(2);
    }
    // The manager is destroyed before the file is read, so the test sees what it left behind for
    // the next one.
    TIniFile ini(grd());
    // The selected layer is kept by name, so it can be found again whatever row it is shown in.
    EXPECT_EQ(ini.ReadString("warstwy", "stara", ""), "W3");
    EXPECT_EQ(ini.ReadInteger("warstwy", "sortowanie", 0), 1);
    LayerManager again(c.Table(), grd());
    EXPECT_TRUE(again.SortedByName());
    EXPECT_EQ(again.SelectedLayer()->Name, "W3");
}

TEST_F(LayerWindowTest, TheCopyBoxesAreKeptPerTable) {
    MapController& c = open();
    ASSERT_FALSE(std::filesystem::exists(grd()));
    {
        LayerManager m(c.Table(), grd());
        // With no settings file yet, all three boxes default to on.
        EXPECT_EQ(m.ReadCopyBoxes(), (LayerManager::CopyBoxes{true, true, true}));
        m.SaveCopyBoxes({false, true, false});
    }
    TIniFile ini(grd());
    // Each read passes the opposite of the expected value as its default, so a missing key fails
    // the test.
    EXPECT_FALSE(ini.ReadBool("kopiowanie_warstwy", "o", true));
    EXPECT_TRUE(ini.ReadBool("kopiowanie_warstwy", "p", false));
    EXPECT_FALSE(ini.ReadBool("kopiowanie_warstwy", "n", true));
    LayerManager again(c.Table(), grd());
    EXPECT_EQ(again.ReadCopyBoxes(), (LayerManager::CopyBoxes{false, true, false}));
}

TEST_F(LayerWindowTest, ManagerDoubleClickColumns) {
    struct Case {
        int x;
        LayerManager::Column column;
    };
    // 272 and 273 lie on either side of the first column border; 575 is past the last column and
    // counts as the name.
    const std::vector<Case> columns = {{10, LayerManager::Column::Name},   {272, LayerManager::Column::Name},
                                       {273, LayerManager::Column::Visible}, {330, LayerManager::Column::Selectable},
                                       {400, LayerManager::Column::Editable}, {451, LayerManager::Column::Line},
                                       {531, LayerManager::Column::Fill},    {575, LayerManager::Column::Name}};
    for (const Case& k : columns) {
        EXPECT_EQ(LayerManager::ColumnAt(k.x, 579), k.column) << k.x;
        // Doubling both the position and the width must give the same column, since the borders
        // scale with the width.
        EXPECT_EQ(LayerManager::ColumnAt(k.x * 2, 1158), k.column) << k.x;
    }

    MapController& c = open();
    LayerManager m(c.Table(), grd());
    m.Select(2);  // W3
    m.Activate(LayerManager::Column::Editable);
    EXPECT_EQ(flags(), "[110][110][111][110][110]");
    m.Activate(LayerManager::Column::Visible);
    // Hiding a layer here clears its other two flags as well, unlike the hide command of the map
    // window, which keeps them.
    EXPECT_EQ(flags(), "[110][110][000][110][110]");
    EXPECT_TRUE(m.MapChanged());

    int position = -1;
    // The hook gets the current choice by reference, writes the new one back and returns true to
    // accept it.
    m.ShowFillDialog = [&](int& p) {
        position = p;
        p = 1;
        return true;
    };
    m.Activate(LayerManager::Column::Fill);
    EXPECT_EQ(position, 0);
    // The dialog works with list positions: position 1 is stored as pattern 8.
    EXPECT_EQ(kavro::layers::ReadLayerState(table(), 3)->Pattern, 8);
    m.ShowLineStyleDialog = [](std::int32_t& lineType, std::int32_t& colour) {
        lineType = 0x0102;
        colour = 0x123456;
        return true;
    };
    m.Activate(LayerManager::Column::Line);
    EXPECT_EQ(kavro::layers::ReadLayerState(table(), 3)->LineType, 0x0102);
    EXPECT_EQ(kavro::layers::ReadLayerState(table(), 3)->Colour, 0x123456);
    m.SetPrinted(false);
    // The table stores the opposite of the argument, so switching printing off sets the flag.
    EXPECT_TRUE(kavro::layers::ReadLayerState(table(), 3)->NotPrinted);
}

}  // namespace
