// The toolbar layout kept in the user's registry and the customiser
// "Paski narzędzi": the layout on its own, the dialog's logic, and the main
// window started, customised from its menus and started again.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QColor>
#include <QFont>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPalette>
#include <QPushButton>
#include <QStringList>
#include <QStyle>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <memory>
#include <string>
#include <vector>

#include "platform/registry/registry.h"
#include "platform/ui/ui.h"
#include "settings/options.h"
#include "settings/paths.h"
#include "shell/dialogs/tests/widgettest.h"
#include "shell/mainwindow/commands.h"
#include "shell/mainwindow/commandswidgets.h"
#include "shell/mainwindow/tests/mainform_fixture.h"
#include "shell/mainwindow/toolbarlayout.h"
#include "shell/mainwindow/tooldialog.h"
#include "shell/mainwindow/tooldialogmodel.h"

namespace {

using kavro::mainwindow::CommandId;
using kavro::mainwindow::IconRow;
using kavro::mainwindow::LayoutBar;
using kavro::mainwindow::LayoutItem;
using kavro::mainwindow::ToolbarLayout;
using kavro::mainwindow::ToolDialogModel;
using kavro::registry::Hive;
using kavro::registry::Registry;
using List = ToolDialogModel::List;

// Checks that what a toolbar's layout writes to the registry is what a later load rebuilds. In the
// first two fixtures a case changes one ToolbarLayout, saves it to a registry file in a scratch
// folder and, where a restart matters, loads a second layout from that file, so only the registry
// links the two. The customiser's fixture inherits this and puts the dialog's model over the same
// layout, with scripted answers to questions. The last fixture starts real windows against the
// process's registry; stored values must be written before a start, and a window must be destroyed
// before its exit state is examined.
const std::string kWindowKey = "software\\Dravinel\\Kavro\\ToolBars\\MainForm";

// The first two fields of an item get the same string, so in these bars an item and its command
// share one name. The caption and hint are derived from it too: "grid" gets "caption grid" and
// "hint grid", the texts the copies are later compared with.
LayoutBar bar(const std::string& name, const std::string& caption, const std::vector<std::string>& items) {
    LayoutBar b;
    b.Name = name;
    b.Caption = caption;
    for (const std::string& i : items) b.Items.push_back({i, i, "caption " + i, "hint " + i});
    return b;
}

// Two bars as designed, and the commands of both may be copied.
ToolbarLayout designed() {
    std::map<std::string, kavro::mainwindow::CopyableCommand> commands;
    // The keys are exactly the six items of the two bars, so an entry such as "TBXItem_grid" can
    // be resolved on either bar, while a name outside this list has no command to copy.
    for (const std::string& c : {"zoom_in", "zoom_out", "centre", "grid", "info", "layers"})
        commands[c] = {"caption " + c, "hint " + c};
    return ToolbarLayout({bar("tool_zoom", "Powiększanie", {"zoom_in", "zoom_out", "centre"}),
                          bar("tool_n", "Narzędzia", {"grid", "info", "layers"})},
                         commands);
}

// Keeps the order of Items but drops the hidden ones. An item missing from this result may still
// be in the bar, which is why some cases also ask FindItem.
std::vector<std::string> shown(const LayoutBar& b) {
    std::vector<std::string> names;
    for (const LayoutItem& i : b.Items)
        if (i.Shown) names.push_back(i.Name);
    return names;
}

// Pairs come in the order valueNames gives, and the cases compare whole lists, so that order is
// part of what is checked. A key that holds no values gives an empty list.
std::vector<std::pair<std::string, std::string>> values(const Registry& reg, const std::string& key) {
    std::vector<std::pair<std::string, std::string>> out;
    for (const std::string& n : reg.valueNames(Hive::CurrentUser, key))
        out.emplace_back(n, reg.readString(Hive::CurrentUser, key, n));
    return out;
}

// Each case gets a newly constructed fixture, so neither the registry file nor the layout carries
// over between cases. The folder must stay declared before the registry, because members are built
// in declaration order and the registry's path is taken from the folder.
class StoredToolbarLayout : public ::testing::Test {
protected:
    ScratchFolder folder;
    Registry reg{folder / "registry.ini"};
    ToolbarLayout layout = designed();
    // The bar must exist, since the result of Find is dereferenced at once. The assertion leaves
    // only this helper: a failed save marks the case as failed, but the case itself runs on.
    void save(const std::string& name) { ASSERT_TRUE(layout.Save(*layout.Find(name), reg, kWindowKey + "\\" + name)); }
};

TEST_F(StoredToolbarLayout, WithoutAStoredKeyEveryBarStaysAsDesigned) {
    // Load returns the names of the user bars it had to make, so an empty result means that no bar
    // was added to the two designed ones.
    EXPECT_TRUE(layout.Load(reg, kavro::mainwindow::ToolbarLayoutKey, "MainForm").empty());
    ASSERT_EQ(layout.Bars().size(), 2u);
    EXPECT_EQ(shown(*layout.Find("tool_zoom")), (std::vector<std::string>{"zoom_in", "zoom_out", "centre"}));
    EXPECT_EQ(shown(*layout.Find("tool_n")), (std::vector<std::string>{"grid", "info", "layers"}));
}

// Follows one command through Rebuild, Save and Load. In memory each copy has its own numbered
// name, but both are stored as the same "TBXItem_grid"; the numbers are not stored and are given
// out again from the order of the entries.
TEST_F(StoredToolbarLayout, OneCommandAddedTwiceMakesTwoCopiesStoredAsOneEntryAndCopiedAnew) {
    LayoutBar& zoom = *layout.Find("tool_zoom");
    // The list is the complete new content in stored form: a plain name is the bar's own item, the
    // "TBXItem_" prefix asks for a copy of a command. zoom_out and centre are not in it and so
    // become hidden. The final 3 is the caption mode, read back below from "Captions".
    layout.Rebuild(zoom, {"zoom_in", "TBXItem_grid", "TBXItem_grid"}, {}, {}, false, false, 3);
    EXPECT_EQ(shown(zoom), (std::vector<std::string>{"zoom_in", "TB2KItemtool_zoom1qgrid", "TB2KItemtool_zoom2qgrid"}));
    EXPECT_EQ(zoom.Items[1].Command, "grid");
    EXPECT_EQ(zoom.Items[1].Caption, "caption grid");
    save("tool_zoom");
    EXPECT_EQ(values(reg, kWindowKey + "\\tool_zoom\\Buttons"),
              (std::vector<std::pair<std::string, std::string>>{
                  {"Button00", "zoom_in"}, {"Button01", "TBXItem_grid"}, {"Button02", "TBXItem_grid"}}));
    EXPECT_EQ(reg.readInteger(Hive::CurrentUser, kWindowKey + "\\tool_zoom\\Options", "Captions"), 3);

    // This layout has made no copies yet, so its numbering starts at 1 again and the names come
    // out equal to those before the save.
    ToolbarLayout next = designed();
    next.Load(reg, kavro::mainwindow::ToolbarLayoutKey, "MainForm");
    EXPECT_EQ(shown(*next.Find("tool_zoom")),
              (std::vector<std::string>{"zoom_in", "TB2KItemtool_zoom1qgrid", "TB2KItemtool_zoom2qgrid"}));
    // The bar's own items that were left out stay hidden.
    EXPECT_EQ(next.Find("tool_zoom")->FindItem("centre") >= 0, true);
}

// The number in a value's name is the item's index in the bar, not its place among the shown
// items. Index 3 gives "Button03" and index 112 gives "Button112": two digits at least, more when
// needed. The 113 items are there to reach a three-digit number.
TEST_F(StoredToolbarLayout, AHiddenItemLeavesAGapInTheNumbersAndLoadingKeepsTheOrder) {
    std::vector<std::string> names;
    for (int i = 0; i < 113; ++i) names.push_back("x" + std::to_string(i));
    layout.Bars().push_back(bar("tool_long", "Long", names));
    // Taken only after the push_back above, which may move the bars in memory and would leave an
    // earlier reference dangling.
    LayoutBar& b = *layout.Find("tool_long");
    for (LayoutItem& i : b.Items) i.Shown = false;
    // The order 3, 7, 5 has no effect, as only flags are set. The stored and reloaded order
    // follows the indexes: x3, x5, x7, x112.
    for (int i : {3, 7, 5, 112}) b.Items[static_cast<std::size_t>(i)].Shown = true;
    save("tool_long");
    EXPECT_EQ(values(reg, kWindowKey + "\\tool_long\\Buttons"),
              (std::vector<std::pair<std::string, std::string>>{
                  {"Button03", "x3"}, {"Button05", "x5"}, {"Button07", "x7"}, {"Button112", "x112"}}));
    EXPECT_EQ(values(reg, kWindowKey + "\\tool_long\\Captions").back(),
              (std::pair<std::string, std::string>{"Caption112", "caption x112"}));

    ToolbarLayout next = designed();
    // The stored entries are plain names such as "x3", which count only as items the bar already
    // has. The new layout therefore needs the same long bar before it loads.
    next.Bars().push_back(bar("tool_long", "Long", names));
    next.Load(reg, kavro::mainwindow::ToolbarLayoutKey, "MainForm");
    EXPECT_EQ(shown(*next.Find("tool_long")), (std::vector<std::string>{"x3", "x5", "x7", "x112"}));
}

// Five entries are stored for "Moje" and three survive: the copy of info, the separator and the
// copy of zoom_in. The unknown command and the unknown item are dropped without leaving a gap, so
// the separator moves up to index 1. An empty stored caption gives a user bar the text "User
// Toolbar".
TEST_F(StoredToolbarLayout, StoredUserBarsAreMadeAndForeignEntriesPassedOver) {
    const std::string user = kWindowKey + "\\Moje";
    reg.writeString(Hive::CurrentUser, user + "\\Options", "Caption", "");
    reg.writeString(Hive::CurrentUser, user + "\\Buttons", "Button00", "TBXItem_info");
    reg.writeString(Hive::CurrentUser, user + "\\Buttons", "Button01", "TBXItem_nosuchcommand");
    reg.writeString(Hive::CurrentUser, user + "\\Buttons", "Button02", "nosuchitem");
    reg.writeString(Hive::CurrentUser, user + "\\Buttons", "Button03", "TTBXSeparatorItem:NewItem");
    reg.writeString(Hive::CurrentUser, user + "\\Buttons", "Button04", "TBXItem_zoom_in");
    // This bar has options but no buttons at all, and that is enough for it to be made.
    reg.writeString(Hive::CurrentUser, kWindowKey + "\\Named\\Options", "Caption", "Pomiary");
    // Positions only: no bar is made of it.
    reg.writeInteger(Hive::CurrentUser, kWindowKey + "\\pnl_proj", "Rev", 1);
    // A bar of the window whose stored caption is empty keeps its own.
    reg.writeString(Hive::CurrentUser, kWindowKey + "\\tool_n\\Options", "Caption", "");
    reg.writeString(Hive::CurrentUser, kWindowKey + "\\tool_n\\Options", "Captions", "not a number");
    reg.writeString(Hive::CurrentUser, kWindowKey + "\\tool_n\\Options", "Wrap", "maybe");
    reg.writeString(Hive::CurrentUser, kWindowKey + "\\tool_n\\Buttons", "Button00", "layers");

    // Only bars the layout did not have are returned. tool_n has a stored key too, but it is one
    // of the designed bars and is updated in place.
    EXPECT_EQ(layout.Load(reg, kavro::mainwindow::ToolbarLayoutKey, "MainForm"),
              (std::vector<std::string>{"Moje", "Named"}));
    const LayoutBar& moje = *layout.Find("Moje");
    EXPECT_EQ(moje.Caption, "User Toolbar");
    EXPECT_TRUE(moje.User);
    ASSERT_EQ(moje.Items.size(), 3u);
    EXPECT_EQ(moje.Items[0].Command, "info");
    EXPECT_TRUE(moje.Items[1].Separator);
    EXPECT_EQ(moje.Items[1].Name, "NewSep1");
    // The separator is named NewSep1 in memory, yet its stored form is the general entry again, so
    // saving it gives back what was loaded.
    EXPECT_EQ(kavro::mainwindow::StoredEntry(moje.Items[1]), "TTBXSeparatorItem:NewItem");
    EXPECT_EQ(moje.Items[2].Command, "zoom_in");
    EXPECT_EQ(layout.Find("Named")->Caption, "Pomiary");
    EXPECT_EQ(layout.Find("pnl_proj"), nullptr);
    const LayoutBar& n = *layout.Find("tool_n");
    EXPECT_EQ(n.Caption, "Narzędzia");
    EXPECT_EQ(n.CaptionMode, 1) << "an unreadable caption mode gives 1";
    EXPECT_FALSE(n.Wrap) << "an unreadable switch keeps its default";
    EXPECT_EQ(shown(n), std::vector<std::string>{"layers"});
}

TEST_F(StoredToolbarLayout, StoredNamesAreFoundWhateverTheirCase) {
    // The registry's keys have no case: a bar's key spelt otherwise is still the bar's.
    reg.writeString(Hive::CurrentUser, kWindowKey + "\\TOOL_N\\Options", "Caption", "");
    reg.writeString(Hive::CurrentUser, kWindowKey + "\\TOOL_N\\Buttons", "Button00", "LAYERS");
    reg.writeString(Hive::CurrentUser, kWindowKey + "\\TOOL_N\\Buttons", "Button01", "TBXItem_Zoom_In");
    EXPECT_TRUE(layout.Load(reg, kavro::mainwindow::ToolbarLayoutKey, "MainForm").empty()) << "no user bar";
    ASSERT_EQ(layout.Bars().size(), 2u);
    const LayoutBar& n = *layout.Find("tool_n");
    // The own item keeps its designed spelling, "layers". The copy's name takes over the spelling
    // in the registry, "Zoom_In", while its Command is resolved to the real "zoom_in"; code that
    // runs a copy has to go by Command.
    EXPECT_EQ(shown(n), (std::vector<std::string>{"layers", "TB2KItemtool_n1qZoom_In"}));
    EXPECT_EQ(n.Items[1].Command, "zoom_in");
}

// An empty bar and a bar never stored must stay distinguishable. With no key, tool_n would come
// back with grid, info and layers; with a stored key that lists no buttons, it comes back showing
// nothing.
TEST_F(StoredToolbarLayout, ABarAppliedEmptyIsStoredEmptyAndRebuiltEmpty) {
    layout.Rebuild(*layout.Find("tool_n"), {}, {}, {}, false, false, 3);
    save("tool_n");
    EXPECT_TRUE(values(reg, kWindowKey + "\\tool_n\\Buttons").empty());
    ToolbarLayout next = designed();
    next.Load(reg, kavro::mainwindow::ToolbarLayoutKey, "MainForm");
    EXPECT_TRUE(shown(*next.Find("tool_n")).empty());
}

// The dialog's logic over the two bars, the first being "Powiększanie".
class ToolbarCustomiser : public StoredToolbarLayout {
protected:
    kavro::ui::ScriptedUi ui;
    // Declared after the scripted answers and before the model, so on destruction the model goes
    // first, then the installation, and the object it points to last.
    kavro::ui::ScopedInstall installed{&ui};
    std::unique_ptr<ToolDialogModel> model;
    // The model works on the fixture's own layout and registry, so cases see the effect of Apply
    // through them. One case calls this again in a loop to drop pending changes; that replaces the
    // model but does not restore the layout.
    void SetUp() override {
        model = std::make_unique<ToolDialogModel>(layout, std::vector<std::string>{"tool_zoom", "tool_n"}, reg,
                                                  kWindowKey, [](const std::string&) { return true; });
    }
    // Lists the icons as the dialog has them now, applied or not. The names are in stored form: a
    // plain name for an own item, "TBXItem_" for a copy, "TTBXSeparatorItem:NewItem" for a
    // separator.
    std::vector<std::string> rowNames() const {
        std::vector<std::string> names;
        for (const IconRow& r : model->BarIcons()) names.push_back(r.ItemName);
        return names;
    }
    // Gives the row to hand to Add, or -1 when there is no such item. The position has to be
    // looked up because row 0 is "Separator" and the bars' items follow it.
    int available(const std::string& item) const {
        for (std::size_t i = 0; i < model->Available().size(); ++i)
            if (model->Available()[i].ItemName == item) return static_cast<int>(i);
        return -1;
    }
};

TEST_F(ToolbarCustomiser, ListsTheSourceBarsAndTheirIcons) {
    ASSERT_EQ(model->BarRows().size(), 2u);
    EXPECT_EQ(model->BarRows()[0].Caption, "Powiększanie");
    EXPECT_EQ(model->BarRows()[1].Caption, "Narzędzia");
    ASSERT_TRUE(model->SelectBar(0));
    EXPECT_EQ(rowNames(), (std::vector<std::string>{"zoom_in", "zoom_out", "centre"}));
    // "Separator" first, then every bar's items.
    ASSERT_EQ(model->Available().size(), 7u);
    EXPECT_FALSE(model->Available()[0].HasRecord);
    EXPECT_EQ(model->Available()[0].Caption, "Separator");
}

TEST_F(ToolbarCustomiser, DraggingAnOwnIconMakesACopyWhileMovingKeepsTheItem) {
    ASSERT_TRUE(model->SelectBar(0));
    // Row 2, centre, is dropped on row 0 of the same list. A copy of it appears at the top and the
    // own item leaves the list, so there are still three rows.
    model->Drop(List::Bar, 2, List::Bar, 0);
    EXPECT_EQ(rowNames(), (std::vector<std::string>{"TBXItem_centre", "zoom_in", "zoom_out"}));
    // MoveDown returns the row where the icon now stands, here 2, so the selection can follow it.
    EXPECT_EQ(model->MoveDown(1), 2);
    EXPECT_EQ(rowNames(), (std::vector<std::string>{"TBXItem_centre", "zoom_out", "zoom_in"}));
    // An item of another bar is a copy; a hidden own item comes back as itself.
    model->Remove(2);
    model->Add(available("grid"));
    model->Add(available("zoom_in"));
    // Row 0 of the available list is the separator. Unlike an own item it can be added again and
    // again, since each one becomes a new item when applied.
    model->Add(0);
    EXPECT_EQ(rowNames(), (std::vector<std::string>{"TBXItem_centre", "zoom_out", "TBXItem_grid", "zoom_in",
                                                    "TTBXSeparatorItem:NewItem"}));
    ASSERT_TRUE(model->ApplyEnabled());
    ASSERT_TRUE(model->Apply());
    EXPECT_FALSE(model->ApplyEnabled());
    const LayoutBar& zoom = *layout.Find("tool_zoom");
    // Copies are numbered through the whole bar, not per command: centre gets 1 and grid gets 2.
    // The list order decides, so the result does not depend on the order in which the icons were
    // added.
    EXPECT_EQ(shown(zoom), (std::vector<std::string>{"TB2KItemtool_zoom1qcentre", "zoom_out",
                                                     "TB2KItemtool_zoom2qgrid", "zoom_in", "NewSep1"}));
    EXPECT_EQ(values(reg, kWindowKey + "\\tool_zoom\\Buttons").size(), 5u);
    // The own item "centre" is hidden, not gone.
    EXPECT_GE(zoom.FindItem("centre"), 0);
}

// Only Yes gives up the pending changes. No and Cancel both leave the selected bar, its edited
// icons and the enabled Apply as they were.
TEST_F(ToolbarCustomiser, UnappliedChangesAskBeforeAnotherBarOrClosing) {
    struct Case {
        kavro::ui::Button answer;
        bool switched;
    };
    for (const Case c : {Case{kavro::ui::Button::No, false}, Case{kavro::ui::Button::Cancel, false},
                         Case{kavro::ui::Button::Yes, true}}) {
        // Each answer needs a model without pending changes; otherwise the SelectBar(0) below
        // could itself ask and use up an answer. The messages of the previous round are cleared
        // for the same reason, as exactly one is expected.
        SetUp();
        ui.clear();
        ASSERT_TRUE(model->SelectBar(0));
        model->Remove(0);
        const std::vector<std::string> before = rowNames();
        // The answer has to be queued before SelectBar is called, because the question is asked
        // and answered inside that call.
        ui.queueAnswer(c.answer);
        EXPECT_EQ(model->SelectBar(1), c.switched);
        ASSERT_EQ(ui.shown().size(), 1u);
        EXPECT_EQ(ui.shown()[0].message.caption, "Changes Not Applied");
        EXPECT_EQ(ui.shown()[0].message.text,
                  "Changes to Powiększanie have not been applied.\n\r"
                  "If you select another toolbar your changes will be lost.  Continue?");
        if (c.switched) {
            // The icon removed from the first bar was never applied, so the switch simply discards
            // it and shows the second bar as designed.
            EXPECT_EQ(model->CurrentRow(), 1);
            EXPECT_EQ(rowNames(), (std::vector<std::string>{"grid", "info", "layers"}));
        } else {
            EXPECT_EQ(model->CurrentRow(), 0);
            EXPECT_EQ(rowNames(), before);
            EXPECT_TRUE(model->ApplyEnabled());
        }
    }
    // Closing with changes: only Yes closes.
    ui.clear();
    // The model is still the one from the Yes round, with "Narzędzia" selected, so the icon
    // removed here is grid.
    model->Remove(0);
    ui.queueAnswer(kavro::ui::Button::No);
    EXPECT_FALSE(model->CanClose());
    ASSERT_EQ(ui.shown().size(), 1u);
    EXPECT_EQ(ui.shown()[0].message.caption, "Changes have not been applied");
    // Refusing to close keeps the change pending, so the second attempt needs no further edit to
    // have something to ask about.
    ui.queueAnswer(kavro::ui::Button::Yes);
    EXPECT_TRUE(model->CanClose());
}

TEST_F(ToolbarCustomiser, TheSwitchesAreKeptInOpcjeIni) {
    const std::string ini = folder / "opcje.ini";
    // The file does not exist yet, so these are the defaults. The values written afterwards are
    // the opposite of both, so a read that fell back to the defaults would be noticed.
    auto defaults = kavro::mainwindow::ReadToolDialogSwitches(ini);
    EXPECT_TRUE(defaults.HideTableBar);
    EXPECT_FALSE(defaults.HideMapBars);
    ASSERT_TRUE(kavro::mainwindow::WriteToolDialogSwitches(ini, {false, true}));
    auto read = kavro::mainwindow::ReadToolDialogSwitches(ini);
    EXPECT_FALSE(read.HideTableBar);
    EXPECT_TRUE(read.HideMapBars);
}

// The program: "Paski narzędzi" from the menus, and the next starts.
class ToolbarsOfTheProgram : public MainFormFixture {
protected:
    // Opened without a file name, unlike the registry of the other fixtures. The windows started
    // by the cases work on the same contents, which is how a case prepares a stored layout and
    // examines what a window wrote.
    Registry reg;
    void SetUp() override {
        // The base fixture is set up first, then both keys are removed. The reset key matters as
        // well: a reset leaves its record there after the window has gone, and the next case would
        // start with it.
        MainFormFixture::SetUp();
        // The suite's cases share the process's registry.
        reg.deleteKey(Hive::CurrentUser, kavro::mainwindow::ToolbarLayoutKey);
        reg.deleteKey(Hive::CurrentUser, kavro::mainwindow::ToolbarResetKey);
    }
    // Leaves out separators and hidden items, so the result is what a user can read on the bar.
    // The bar must exist, as the pointer is used without a test.
    QStringList barTexts(TMainForm& form, const char* bar) {
        QStringList texts;
        for (QAction* a : kavro::mainwindow::ToolbarNamed(form, bar)->actions())
            if (a->isVisible() && !a->isSeparator()) texts << a->text();
        return texts;
    }
    // A stored layout of `bar`: its designed items, then `extra`.
    void storeBar(const std::string& bar, int captionMode, const std::vector<std::string>& extra = {}) {
        // The designed items have to be written along with the extras, because a stored list of
        // buttons replaces the designed one: a bar stored with the extras alone would hide its own
        // items.
        const std::string key = kWindowKey + "\\" + bar;
        reg.writeInteger(Hive::CurrentUser, key + "\\Options", "Captions", captionMode);
        std::vector<std::string> names;
        for (const kavro::mainwindow::CommandEntry& e : kavro::mainwindow::MainCommandTable())
            if (e.parent == bar) names.push_back(e.name);
        names.insert(names.end(), extra.begin(), extra.end());
        // Numbers below ten get a leading zero, as Save writes them: item 7 becomes "Button07" and
        // item 12 becomes "Button12".
        for (std::size_t i = 0; i < names.size(); ++i)
            reg.writeString(Hive::CurrentUser, key + "\\Buttons", (i < 10 ? "Button0" : "Button") + std::to_string(i),
                            names[i]);
    }
    static QToolBar* named(TMainForm& form, const char* bar) { return kavro::mainwindow::ToolbarNamed(form, bar); }
    // The button of the bar's first shown command.
    static QToolButton* firstButton(QToolBar* tb) {
        // An action may be shown by some other widget than a tool button. The cast gives null for
        // those and the search goes on to the next action.
        for (QAction* a : tb->actions())
            if (a->isVisible() && !a->isSeparator())
                if (auto* b = qobject_cast<QToolButton*>(tb->widgetForAction(a))) return b;
        return nullptr;
    }
    // The texts of the bar's window-list items, in bar order.
    static QStringList windowItems(QToolBar* tb) {
        QStringList texts;
        for (QAction* a : tb->actions())
            if (a->objectName() == "itm_okna" && a->isVisible()) texts << a->text();
        return texts;
    }
    // Runs "Paski narzędzi" with `act` on the dialog.
    void customise(TMainForm& form, std::function<void(kavro::mainwindow::Ttool_dlg*)> act) {
        // The handler is registered before the command is triggered, since by the time trigger
        // returns the dialog must have come and gone. The flag catches a dialog that never opened,
        // in which case none of the checks inside `act` would have run.
        bool acted = false;
        kavro::testing::onModal<kavro::mainwindow::Ttool_dlg>([&](kavro::mainwindow::Ttool_dlg* d) {
            act(d);
            acted = true;
        });
        QAction* item = kavro::mainwindow::CommandAction(form, CommandId::itm_tools);
        ASSERT_TRUE(item->isEnabled());
        item->trigger();
        EXPECT_TRUE(acted);
    }
};

// Three starts share one registry: the first adds an icon and applies it, the second finds it and
// resets the bars, the third is back to the design. Each window lives in its own block so that it
// is destroyed, and its exit work done, before the next one starts.
TEST_F(ToolbarsOfTheProgram, AnIconAddedAndAppliedIsThereAtTheNextStartUntilReset) {
    QStringList designedZoom;
    {
        auto form = start();
        designedZoom = barTexts(*form, "tool_zoom");
        customise(*form, [&](kavro::mainwindow::Ttool_dlg* d) {
            auto* bars = d->findChild<QListWidget*>("CheckListBox1");
            QStringList captions;
            for (int i = 0; i < bars->count(); ++i) captions << bars->item(i)->text();
            EXPECT_EQ(captions, (QStringList{"Powiększanie", "Rysowanie", "Narzędzia", "Obliczenia", "Modyfikacje",
                                             "Opisy", "Otwarte okna"}));
            auto* available = d->findChild<QListWidget*>("lstAvailable");
            const auto found = available->findItems(QString::fromUtf8("Siatka kwadratów"), Qt::MatchExactly);
            ASSERT_EQ(found.size(), 1);
            available->setCurrentItem(found[0]);
            d->findChild<QPushButton*>("btnSelect")->click();
            auto* apply = d->findChild<QPushButton*>("btnApply");
            ASSERT_TRUE(apply->isEnabled());
            apply->click();
            // Closes the dialog after the changes were applied. Had Apply left something pending,
            // a question would have been recorded, which is what the check for shown messages
            // below looks for.
            d->findChild<QPushButton*>("Button1")->click();
        });
        EXPECT_TRUE(ui.shown().empty()) << "applied changes ask nothing";
        EXPECT_EQ(barTexts(*form, "tool_zoom"), designedZoom + QStringList{QString::fromUtf8("Siatka kwadratów")});
        EXPECT_EQ(named(*form, "tool_zoom")->toolButtonStyle(), Qt::ToolButtonTextUnderIcon)
            << "an applied bar shows images above captions";
        EXPECT_EQ(named(*form, "tool_rys")->toolButtonStyle(), Qt::ToolButtonIconOnly);
    }
    {
        auto form = start();
        EXPECT_EQ(barTexts(*form, "tool_zoom"), designedZoom + QStringList{QString::fromUtf8("Siatka kwadratów")});
        EXPECT_EQ(named(*form, "tool_zoom")->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
        // The icon was added at the end of the bar, so the copy is its last action. Its name shows
        // that it was rebuilt from the stored entry with the number 1.
        QAction* copy = kavro::mainwindow::ToolbarNamed(*form, "tool_zoom")->actions().last();
        EXPECT_EQ(copy->objectName(), "TB2KItemtool_zoom1qitm_siatka");
        customise(*form, [&](kavro::mainwindow::Ttool_dlg* d) { d->findChild<QPushButton*>("Button2")->click(); });
        EXPECT_FALSE(reg.keyExists(Hive::CurrentUser, kavro::mainwindow::ToolbarLayoutKey))
            << "the layout key goes at once";
    }
    // Checked once more after the window is gone. The first check shows that the button deletes
    // the key, this one that the window's exit does not write it back.
    EXPECT_FALSE(reg.keyExists(Hive::CurrentUser, kavro::mainwindow::ToolbarLayoutKey))
        << "no positions are written at exit after a reset";
    EXPECT_TRUE(reg.keyExists(Hive::CurrentUser, "software\\Dravinel\\Kavro\\TB_reset\\MainForm\\tool_zoom"));
    {
        auto form = start();
        EXPECT_EQ(barTexts(*form, "tool_zoom"), designedZoom);
        EXPECT_EQ(named(*form, "tool_zoom")->toolButtonStyle(), Qt::ToolButtonIconOnly);
    }
}

TEST_F(ToolbarsOfTheProgram, StoredUserBarsAreMadeAndBarPositionsKept) {
    // Options and one button are all that is stored for this bar; its window title comes from the
    // default for an empty caption.
    reg.writeString(Hive::CurrentUser, kWindowKey + "\\Moje\\Options", "Caption", "");
    reg.writeString(Hive::CurrentUser, kWindowKey + "\\Moje\\Buttons", "Button00", "TBXItem_itm_siatka");
    {
        auto form = start();
        QToolBar* user = kavro::mainwindow::ToolbarNamed(*form, "Moje");
        ASSERT_NE(user, nullptr);
        EXPECT_EQ(user->windowTitle(), "User Toolbar");
        EXPECT_EQ(barTexts(*form, "Moje"), QStringList{QString::fromUtf8("Siatka kwadratów")});
        // Qt moves a bar it already has when it is added to another area. The new place reaches
        // the registry only when the window goes at the end of this block, so the stored "State"
        // is checked after it.
        form->addToolBar(Qt::BottomToolBarArea, kavro::mainwindow::ToolbarNamed(*form, "tool_n"));
    }
    EXPECT_TRUE(reg.valueExists(Hive::CurrentUser, kWindowKey, "State"));
    auto form = start();
    EXPECT_EQ(form->toolBarArea(kavro::mainwindow::ToolbarNamed(*form, "tool_n")), Qt::BottomToolBarArea);
    EXPECT_EQ(form->toolBarArea(kavro::mainwindow::ToolbarNamed(*form, "Moje")), Qt::TopToolBarArea);
}

// Modes 1, 2 and 3 stand for icon only, text only and text under icon. tool_obl is not stored and
// serves throughout as the unchanged bar to compare with.
TEST_F(ToolbarsOfTheProgram, StoredBarsShowTheirCaptionModeFontColourAndWrap) {
    storeBar("tool_zoom", 1);
    storeBar("tool_rys", 2);
    storeBar("tool_n", 3);
    const std::string n = kWindowKey + "\\tool_n";
    reg.writeBool(Hive::CurrentUser, n + "\\Options", "Wrap", true);
    // The size is a percentage of the normal font, not a point size: with 85, a normal size of 10
    // points would give 8.5.
    reg.writeInteger(Hive::CurrentUser, n + "\\Font", "Size", 85);
    // The lowest byte of the stored number is red, the reverse of the usual RRGGBB reading, so
    // 0x0000FF has to arrive as QColor(255, 0, 0).
    reg.writeInteger(Hive::CurrentUser, n + "\\Font", "Color", 0x0000FF);
    auto form = start();
    struct Case {
        const char* bar;
        Qt::ToolButtonStyle style;
    };
    for (const Case c : {Case{"tool_zoom", Qt::ToolButtonIconOnly}, Case{"tool_rys", Qt::ToolButtonTextOnly},
                         Case{"tool_n", Qt::ToolButtonTextUnderIcon}, Case{"tool_obl", Qt::ToolButtonIconOnly}})
        EXPECT_EQ(named(*form, c.bar)->toolButtonStyle(), c.style) << c.bar;

    QToolButton* small = firstButton(named(*form, "tool_n"));
    QToolButton* plain = firstButton(named(*form, "tool_obl"));
    ASSERT_TRUE(small && plain);
    const double normal = QApplication::font(plain).pointSizeF();
    EXPECT_DOUBLE_EQ(plain->font().pointSizeF(), normal) << "a bar never stored keeps the normal size";
    EXPECT_DOUBLE_EQ(small->font().pointSizeF(), normal * 0.85);
    EXPECT_EQ(small->palette().color(QPalette::Active, QPalette::ButtonText), QColor(255, 0, 0)) << "0x0000FF is red";
    EXPECT_EQ(plain->palette().color(QPalette::Active, QPalette::ButtonText),
              QApplication::palette(plain).color(QPalette::Active, QPalette::ButtonText));

    // The wrapping bar has a line of the dock to itself; the others keep
    // their designed lines.
    QApplication::processEvents();
    auto lineOf = [&](const char* bar) { return named(*form, bar)->geometry().top(); };
    ASSERT_EQ(form->toolBarArea(named(*form, "tool_n")), Qt::TopToolBarArea);
    for (const char* bar : {"tool_n", "tool_obl", "tool_mod"}) ASSERT_TRUE(named(*form, bar)->isVisible()) << bar;
    EXPECT_EQ(lineOf("tool_obl"), lineOf("tool_mod"));
    // Hidden bars are skipped because their geometry is not kept up to date. The visibility
    // assertion above makes sure that at least tool_obl and tool_mod are compared.
    for (const char* other : {"tool_proj", "tool_zoom", "tool_rys", "tool_obl", "tool_mod", "tool_opisy", "tool_tab"})
        if (named(*form, other)->isVisible()) {
            EXPECT_NE(lineOf(other), lineOf("tool_n")) << other;
        }
}

TEST_F(ToolbarsOfTheProgram, TheStoredThemeStylesTheBarsWhenQtHasIt) {
    // If the program already ran with the "windows" style, a bar that took the stored theme would
    // look the same as one that ignored it.
    ASSERT_NE(QApplication::style()->name(), "windows") << "the theme would not show";
    struct Case {
        const char* stored;
        QString style;  // empty: the program's own
    };
    // The odd spelling "wINDOWS" must still find Qt's style. A name Qt does not have leaves the
    // bars with the application's own style.
    for (const Case& c : {Case{"wINDOWS", "windows"}, Case{"Nieznany", ""}}) {
        storeBar("tool_zoom", 1);
        reg.writeString(Hive::CurrentUser, std::string(kavro::mainwindow::ToolbarLayoutKey) + "\\Theme", "Theme",
                        c.stored);
        auto form = start();
        const QString expected = c.style.isEmpty() ? QApplication::style()->name() : c.style;
        // Stored or not, every bar and its buttons.
        for (const char* bar : {"tool_zoom", "tool_n"}) {
            QToolBar* tb = named(*form, bar);
            EXPECT_EQ(tb->style()->name(), expected) << c.stored << " " << bar;
            // Qt does not pass a style set on a widget down to its children, so the button has to
            // be checked apart from its bar.
            EXPECT_EQ(firstButton(tb)->style()->name(), expected) << c.stored << " " << bar;
        }
    }
}

TEST_F(ToolbarsOfTheProgram, TheWindowListCopiedOntoAnotherBarListsTheWindows) {
    {
        auto form = start();
        customise(*form, [&](kavro::mainwindow::Ttool_dlg* d) {
            auto* available = d->findChild<QListWidget*>("lstAvailable");
            const auto found = available->findItems("Lista otwartych okien", Qt::MatchExactly);
            ASSERT_EQ(found.size(), 1);
            available->setCurrentItem(found[0]);
            d->findChild<QPushButton*>("btnSelect")->click();
            d->findChild<QPushButton*>("btnApply")->click();
            d->findChild<QPushButton*>("Button1")->click();
        });
        const auto stored = values(reg, kWindowKey + "\\tool_zoom\\Buttons");
        ASSERT_FALSE(stored.empty());
        // The list is stored as one ordinary copied command, whatever number of windows it later
        // shows.
        EXPECT_EQ(stored.back().second, "TBXItem_itm_okna");
    }
    auto form = start();
    for (const char* title : {"Pierwsze", "Drugie"}) {
        auto* w = new KindWindow(1);
        w->setWindowTitle(title);
        form->AddChild(w)->show();
    }
    // Gives the window lists the chance to follow the two new windows before they are read.
    QApplication::processEvents();
    // The window opened second is expected at the top, the reverse of the order in which they are
    // added above.
    const QStringList titles{"Drugie", "Pierwsze"};
    EXPECT_EQ(windowItems(named(*form, "tool_okna")), titles);
    EXPECT_EQ(windowItems(named(*form, "tool_zoom")), titles);
    // The copy's items come last on the bar, where the copy stands.
    QToolBar* zoom = named(*form, "tool_zoom");
    QList<QAction*> shownItems;
    for (QAction* a : zoom->actions())
        if (a->isVisible()) shownItems << a;
    ASSERT_GE(shownItems.size(), 2);
    // The items that stand for the copy carry the command's name, not a numbered copy name, so
    // they are recognised by "itm_okna" on both bars.
    EXPECT_EQ(shownItems.last()->objectName(), "itm_okna");
    // Choosing one there activates its window.
    QAction* second = nullptr;
    for (QAction* a : zoom->actions())
        if (a->objectName() == "itm_okna" && a->text() == "Pierwsze") second = a;
    ASSERT_NE(second, nullptr);
    // The window opened first is chosen, not the one shown last, so the active window has to
    // change for the check to hold.
    second->trigger();
    ASSERT_NE(form->MdiArea()->activeSubWindow(), nullptr);
    EXPECT_EQ(form->MdiArea()->activeSubWindow()->widget()->windowTitle(), "Pierwsze");
}

// The copies name the key in their tool tips without holding it as a shortcut. If several enabled
// actions in one window had F12, Qt would treat the key as ambiguous and trigger none of them.
TEST_F(ToolbarsOfTheProgram, ACopiedItemShowsItsKeyAndTheKeyRunsTheCommandOnce) {
    storeBar("tool_zoom", 1, {"TBXItem_Trybprezentacyjny2", "TBXItem_Trybprezentacyjny2"});
    auto form = start();
    std::vector<QAction*> copies;
    for (QAction* a : named(*form, "tool_zoom")->actions())
        if (a->objectName().endsWith("qTrybprezentacyjny2")) copies.push_back(a);
    ASSERT_EQ(copies.size(), 2u);
    for (QAction* copy : copies) EXPECT_EQ(copy->toolTip(), "Tryb prezentacyjny (F12)");

    form->activateWindow();
    // Qt delivers a window's shortcuts only while that window is active, so without this wait the
    // key press could go unnoticed.
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get(), 2000));
    std::vector<QAction*> ran;
    // Listens to every action of the window, not only the three expected ones, so a key that ran a
    // copy as well, or some other item, would show up in the count.
    for (QAction* a : form->findChildren<QAction*>())
        QObject::connect(a, &QAction::triggered, [&ran, a] { ran.push_back(a); });
    // The command toggles this global option. F12 flips it and triggering the copy flips it back,
    // so it also ends as the case found it.
    const bool fast = GlobalOptions->FastMode;
    QTest::keyClick(form.get(), Qt::Key_F12);
    QApplication::processEvents();
    ASSERT_EQ(ran.size(), 1u) << "the key runs one item";
    EXPECT_EQ(ran[0], kavro::mainwindow::CommandAction(*form, CommandId::Trybprezentacyjny2));
    EXPECT_NE(GlobalOptions->FastMode, fast);
    // A copy runs the same command.
    copies[1]->trigger();
    EXPECT_EQ(GlobalOptions->FastMode, fast);
}

}  // namespace
