/*
 * Drives MainCommands over a frame of fake windows and checks which window receives a command and
 * what menus, toolbars, palette and captions show afterwards. A test opens windows, the last one
 * opened being active, refreshes the items with AboutToShow or UpdateMenuItems, and runs a command
 * with Trigger. The outcome is read from what the windows received, the frame's log, the messages
 * kept by the scripted ui, or the state of the items. Options are shared, so a value set by a test
 * is seen by the commands at once. Tests without the fixture cover the command table, the readme,
 * the first language and the toolbar settings.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "platform/ini/inifile.h"
#include "platform/registry/registry.h"
#include "platform/ui/ui.h"
#include "settings/options.h"
#include "settings/paths.h"
#include "shell/mainwindow/dockpanels.h"
#include "shell/mainwindow/languagemenu.h"
#include "shell/mainwindow/routing.h"
#include "shell/mainwindow/tests/fakeframe.h"
#include "settings/testsupport/programfolders.h"

namespace kavro::mainwindow {
namespace {

using testing::ConnectedTable;
using testing::FakeFrame;
using testing::FakeWindow;
using Id = CommandId;

// A kind that is neither map nor point table, for checking that commands meant for those two pass
// other windows by.
constexpr std::uint8_t CodeTableKind = 4;

// Makes a new, uniquely named folder under the test binary folder and returns its path. mkdtemp
// writes the final name over the six X's, so it needs the string's own writable buffer. The caller
// removes the folder.
std::string Scratch() {
    std::string pattern = std::string(KAVRO_TEST_BINARY_DIR) + "/routing-XXXXXX";
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp");
    return pattern;
}

// A frame of fake windows under commands of the fully connected table.
struct Routing : ::testing::Test {
    // Members are built in the order of their declaration, so frame, options and table have to
    // stay above commands, which is constructed from them.
    Routing() : table(ConnectedTable()), commands(frame, options, table) {}
    // The commands a window got, oldest first, without the number that came with each.
    std::vector<Id> received(const FakeWindow& w) {
        std::vector<Id> ids;
        for (const auto& r : w.received) ids.push_back(r.first);
        return ids;
    }
    FakeFrame frame;
    Topcja options;
    std::vector<CommandEntry> table;
    MainCommands commands;
    kavro::ui::ScriptedUi ui;
    // Declared after ui, so it is destroyed first and the installation ends while ui still exists.
    kavro::ui::ScopedInstall installed{&ui};
};

TEST(CommandTable, EveryLineIsWellFormed) {
    const auto table = MainCommandTable();
    std::set<std::string> names, keys;
    int english = 0;
    for (std::size_t i = 0; i < table.size(); ++i) {
        const CommandEntry& e = table[i];
        SCOPED_TRACE(e.name);
        // An id is also the position of its line, so a line added or moved in the table needs the
        // same change in the enumeration.
        EXPECT_EQ(static_cast<std::size_t>(e.id), i);
        EXPECT_TRUE(names.insert(e.name).second) << "duplicate name";
        // Lines without a shortcut hold an empty string and are left out, or the second of them
        // would count as a duplicate.
        if (*e.shortcut) {
            EXPECT_TRUE(keys.insert(e.shortcut).second) << "duplicate shortcut";
        }
        if (*e.english) ++english;
        // "tool_menu" is accepted as a parent without being looked up as a line of the table.
        if (*e.parent && std::string_view(e.parent) != "tool_menu") {
            const CommandEntry* p = FindCommand(e.parent);
            ASSERT_NE(p, nullptr) << "unknown parent";
            EXPECT_TRUE(p->Container());
            // With parents first, one pass from the top meets a container before anything that
            // goes into it.
            EXPECT_LT(static_cast<std::size_t>(p->id), i) << "parent after its item";
        }
        // A line is either connected or says what it waits for, never both.
        if (!e.Container()) {
            // Comparing the two null tests is an exclusive or: it fails when both pointers are set
            // and when both are null.
            EXPECT_NE(e.run == nullptr, e.missing == nullptr);
        } else {
            EXPECT_EQ(e.missing, nullptr);
        }
    }
    // The English interface renames 92 items and "nie wyświetlaj".
    EXPECT_EQ(english, 93);
    EXPECT_EQ(FindCommand("nonexistent"), nullptr);
    // Addresses are compared, so both lookups must return the same entry and not equal copies.
    EXPECT_EQ(&Command(Id::itm_wyb), FindCommand("itm_wyb"));
}

TEST(CommandTable, ReadmeNamesEveryMissingArea) {
    std::ifstream in(std::string(KAVRO_SOURCE_DIR) + "/README.md");
    std::stringstream s;
    s << in.rdbuf();
    // Line breaks and indents read as single blanks.
    std::string readme;
    // A phrase broken over two lines still matches: "point", a line break, two blanks and "table"
    // become "point table". Blanks at the very start are reduced to one.
    for (char c : s.str()) {
        if (c == '\n') c = ' ';
        if (c != ' ' || readme.empty() || readme.back() != ' ') readme += c;
    }
    const std::string::size_type notYet = readme.find("## What it does not do yet");
    ASSERT_NE(notYet, std::string::npos);
    const auto areas = MissingAreas(MainCommandTable());
    // An empty list would let the loop below pass without comparing anything.
    EXPECT_FALSE(areas.empty());
    // The search starts at the heading, so an area named only earlier in the readme does not
    // count.
    for (const std::string& area : areas) EXPECT_NE(readme.find(area, notYet), std::string::npos) << area;
}

TEST_F(Routing, RulesChooseTheWindowsThatReceiveACommand) {
    struct Case {
        Id command;
        std::uint8_t activeKind;
        bool mapReceives, tableReceives;
    };
    // A case reads: command, kind of the active window, whether the map gets it, whether the point
    // table gets it. GeoInfo1 appears twice because it goes to whichever of the two is active,
    // while Warstwy1 reaches the map alone.
    const Case cases[] = {
        {Id::Warstwy1, MapWindowKind, true, false},          {Id::Warstwy1, PointTableWindowKind, false, false},
        {Id::Odszukaniepunktu1, PointTableWindowKind, false, true}, {Id::Odszukaniepunktu1, MapWindowKind, false, false},
        {Id::GeoInfo1, MapWindowKind, true, false},          {Id::GeoInfo1, PointTableWindowKind, false, true},
        {Id::GRF1, PointTableWindowKind, false, true},       {Id::GRF1, CodeTableKind, false, false},
        {Id::Warstwy1, CodeTableKind, false, false},         {Id::TBItem2, CodeTableKind, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Command(c.command).name);
        // New windows for each case, so that what they received comes from this command only.
        frame.closeAll();
        FakeWindow& map = frame.open(MapWindowKind, "map");
        FakeWindow& tab = frame.open(PointTableWindowKind, "table");
        FakeWindow& other = frame.open(CodeTableKind, "codes");
        // Opening made the last window active; the case's own choice replaces that.
        frame.active = c.activeKind == MapWindowKind ? &map : c.activeKind == PointTableWindowKind ? &tab : &other;
        // GeoInfo1 depends on the code set as well. It is enabled under 4, which leaves the active
        // window as the only thing that varies.
        options.CodeSet = 4;
        commands.Trigger(c.command);
        EXPECT_EQ(!map.received.empty(), c.mapReceives);
        EXPECT_EQ(!tab.received.empty(), c.tableReceives);
        EXPECT_TRUE(other.received.empty());
        EXPECT_TRUE(ui.shown().empty()) << "a command of another kind says nothing";
    }
    // Without any window nothing is run.
    frame.closeAll();
    // False is the answer of Trigger when the command did not run.
    EXPECT_FALSE(commands.Trigger(Id::Warstwy1));
    EXPECT_FALSE(commands.Trigger(Id::Odszukaniepunktu1));
}

TEST_F(Routing, SortItemsHandTheirSortFieldToThePointTable) {
    FakeWindow& tab = frame.open(PointTableWindowKind);
    for (Id id : {Id::brak, Id::numer, Id::kod, Id::x, Id::y, Id::h, Id::po_zaz}) commands.Trigger(id);
    std::vector<int> fields;
    for (const auto& r : tab.received) fields.push_back(r.second);
    // The numbers do not follow the order of the items: brak comes first yet hands over 6, numer
    // to h give 1 to 5, and po_zaz gives 7.
    EXPECT_EQ(fields, (std::vector<int>{6, 1, 2, 3, 4, 5, 7}));
}

TEST_F(Routing, TableMenuFollowsTheActiveWindowWhenItOpens) {
    frame.open(CodeTableKind);
    // The enabled states are worked out when the menu is about to open, so the call is repeated
    // below after the active window has changed.
    commands.AboutToShow(Id::mnutabele);
    for (Id id : {Id::Sortowanie1, Id::Wybieraniepunktw2, Id::Odszukaniepunktu1, Id::Usunieciepunkty1,
                  Id::Przenumerwaniepunktw1, Id::Zmianakodupunktow1, Id::Translacja1, Id::mnu_exp_shp,
                  Id::Przesiewanieprostoktem1, Id::Statystyka1, Id::Starynumer1, Id::Coedytowa1,
                  Id::TransmisjawWorkAbout1, Id::temptworz1, Id::Kontrolapunktw1, Id::brak, Id::Obszar1,
                  Id::pooonebliskosiebie1})
        EXPECT_FALSE(commands.Enabled(id)) << Command(id).name;
    // The hide and show items keep their state, and do nothing here.
    EXPECT_TRUE(commands.Enabled(Id::TBItem2));
    // Being enabled does not mean that the command runs: Trigger still looks for a window of the
    // right kind and finds a code table.
    EXPECT_FALSE(commands.Trigger(Id::TBItem2));

    frame.open(PointTableWindowKind);
    commands.AboutToShow(Id::mnutabele);
    EXPECT_TRUE(commands.Enabled(Id::Odszukaniepunktu1));
    EXPECT_TRUE(commands.Enabled(Id::brak));
}

TEST_F(Routing, MapMenuWithoutWindowsKeepsOnlyItsProgramWideItems) {
    commands.AboutToShow(Id::mnumapa);
    for (Id id : {Id::mnusch, Id::Warstwy1, Id::Rozgrupowanierczne1, Id::Zmianstandardowejskali1, Id::Wys1,
                  Id::Wstawopisy1, Id::Czowki1, Id::Odszukaniepunktu2, Id::Obrtmapy1, Id::Stwrzobiekty1,
                  Id::Transformacjamapy1, Id::Kontrolamapy1, Id::Podzial21})
        EXPECT_FALSE(commands.Enabled(id)) << Command(id).name;
    // These three stay usable with no window open.
    for (Id id : {Id::Podziasekcyjny1, Id::Trybprezentacyjny2, Id::Raster1})
        EXPECT_TRUE(commands.Enabled(id)) << Command(id).name;
    // "&Formularz" belongs to the form-sheet window, not registered here.
    EXPECT_FALSE(commands.Enabled(Id::Formularz1));
    frame.open(MapWindowKind);
    // The same menu is refreshed again, now with a map active.
    commands.AboutToShow(Id::mnumapa);
    EXPECT_TRUE(commands.Enabled(Id::Warstwy1));
}

TEST_F(Routing, SortMenuChecksTheTablesSortField) {
    FakeWindow& tab = frame.open(PointTableWindowKind);
    // The table names its sort field by text, and the item with the same name gets the check.
    tab.sortField = "kod";
    commands.AboutToShow(Id::Sortowanie1);
    for (Id id : {Id::brak, Id::numer, Id::kod, Id::x, Id::y, Id::h, Id::po_zaz})
        EXPECT_EQ(commands.Checked(id), id == Id::kod) << Command(id).name;
    // Another kind of window leaves the marks.
    frame.open(MapWindowKind);
    // With a map active there is no sort field to read, so the check set for "kod" has to survive
    // the refresh.
    commands.AboutToShow(Id::Sortowanie1);
    EXPECT_TRUE(commands.Checked(Id::kod));
}

TEST_F(Routing, ImportAndExportFollowTheCodeSetAndTheWindow) {
    frame.open(MapWindowKind);
    // The code sets tried here: 0 disables the four GeoInfo items, 4 enables them, 1 leaves
    // GeoInfo1 without GeoInfo261, and 2 the reverse.
    options.CodeSet = 0;
    commands.AboutToShow(Id::Import1);
    // Import1 and N8 are separate submenus, and each is refreshed by its own call.
    commands.AboutToShow(Id::N8);
    for (Id id : {Id::GeoInfo1, Id::GeoInfo261, Id::GeoInfo20001, Id::GeoInfo2}) EXPECT_FALSE(commands.Enabled(id));

    options.CodeSet = 4;
    commands.AboutToShow(Id::Import1);
    commands.AboutToShow(Id::N8);
    for (Id id : {Id::GeoInfo1, Id::GeoInfo261, Id::GeoInfo20001, Id::GeoInfo2}) EXPECT_TRUE(commands.Enabled(id));
    // The caption is not fixed: at the end of this test, with code set 2, the same item reads
    // "GeoInfo 2.6".
    EXPECT_EQ(commands.Caption(Id::GeoInfo2), "GeoInfo 2000");

    options.CodeSet = 1;
    commands.AboutToShow(Id::Import1);
    EXPECT_TRUE(commands.Enabled(Id::GeoInfo1));
    EXPECT_FALSE(commands.Enabled(Id::GeoInfo261));
    options.CodeSet = 2;
    commands.AboutToShow(Id::Import1);
    EXPECT_FALSE(commands.Enabled(Id::GeoInfo1));
    EXPECT_TRUE(commands.Enabled(Id::GeoInfo261));

    // A map window disables the Leica items of both submenus, a table enables them.
    commands.AboutToShow(Id::N8);
    EXPECT_FALSE(commands.Enabled(Id::Leica1));
    EXPECT_FALSE(commands.Enabled(Id::N8znakw1));
    // The DXF item goes the opposite way to the Leica items: on for a map, off for a table.
    EXPECT_TRUE(commands.Enabled(Id::AutoCadDXF1));
    frame.open(PointTableWindowKind);
    commands.AboutToShow(Id::N8);
    EXPECT_TRUE(commands.Enabled(Id::Leica1));
    EXPECT_TRUE(commands.Enabled(Id::N8znakw1));
    EXPECT_FALSE(commands.Enabled(Id::AutoCadDXF1));
    EXPECT_EQ(commands.Caption(Id::GeoInfo2), "GeoInfo 2.6");
}

TEST_F(Routing, ToolButtonsArmEveryMapAndMoveTheGroupsCheck) {
    // One tool is checked from the start, before any window exists.
    EXPECT_TRUE(commands.Checked(Id::itm_wyb));
    FakeWindow& a = frame.open(MapWindowKind, "a");
    FakeWindow& b = frame.open(MapWindowKind, "b");
    FakeWindow& t = frame.open(PointTableWindowKind, "t");
    FakeWindow& c = frame.open(MapWindowKind, "c");
    commands.UpdateMenuItems();
    commands.Trigger(Id::itm_zam);
    for (FakeWindow* w : {&a, &b, &c}) {
        ASSERT_EQ(w->received.size(), 1u);
        // The 4 is the number that goes to the window along with this command.
        EXPECT_EQ(w->received[0], std::make_pair(Id::itm_zam, 4));
    }
    EXPECT_TRUE(t.received.empty());
    // Walks through the items of the tool groups and allows a single check among them, whichever
    // group they belong to.
    for (const CommandEntry& e : commands.Table()) {
        if (e.group == ToolGroup::NoGroup) continue;
        EXPECT_EQ(commands.Checked(e.id), e.id == Id::itm_zam) << e.name;
    }

    // "Czołówki" acts on the active map only and leaves no check.
    commands.Trigger(Id::itm_czol);
    // The map c was opened last and is the active one; a still has the earlier tool as its last
    // command.
    EXPECT_EQ(received(c).back(), Id::itm_czol);
    EXPECT_EQ(received(a).back(), Id::itm_zam);
    for (const CommandEntry& e : commands.Table()) {
        if (e.group == ToolGroup::NoGroup) continue;
        EXPECT_FALSE(commands.Checked(e.id)) << e.name;
    }

    // With a table active, "Powiększ" still arms every map and takes the check.
    frame.active = &t;
    commands.UpdateMenuItems();
    // Items of the map toolbars can be disabled while a table is active, as the next test shows
    // for itm_zoom_all, so they are enabled by hand before the command is run.
    commands.EnableMapToolbarItems(true);
    commands.Trigger(Id::itm_zoom_in);
    EXPECT_EQ(received(a).back(), Id::itm_zoom_in);
    EXPECT_TRUE(commands.Checked(Id::itm_zoom_in));
    // A point of the drop-down checks the drop-down button too.
    commands.Trigger(Id::sitm_pkt1);
    // The check moves away from the zoom tool and lands on the button that holds the chosen point
    // item.
    EXPECT_TRUE(commands.Checked(Id::itm_pkt));
    EXPECT_FALSE(commands.Checked(Id::itm_zoom_in));
}

TEST_F(Routing, ToolbarsFollowTheActiveWindow) {
    const auto mapBars = MapToolbars();
    // True when each map toolbar is in the given state, so allMapBars(false) means that they are
    // all hidden, not merely that one of them is.
    auto allMapBars = [&](bool shown) {
        for (Id bar : mapBars)
            if (commands.Visible(bar) != shown) return false;
        return true;
    };
    // Following on: a table window hides the map toolbars and shows its own.
    commands.SetToolbarFollow({true, true});
    frame.open(MapWindowKind);
    commands.UpdateMenuItems();
    EXPECT_TRUE(allMapBars(true));
    EXPECT_FALSE(commands.Visible(Id::tool_tab));
    EXPECT_TRUE(commands.Enabled(Id::itm_zoom_all));
    frame.open(PointTableWindowKind);
    commands.UpdateMenuItems();
    EXPECT_TRUE(allMapBars(false));
    EXPECT_TRUE(commands.Visible(Id::tool_tab));
    EXPECT_TRUE(commands.Enabled(Id::itm_cut));

    // Following off: the map toolbars stay, their items disabled.
    commands.SetToolbarFollow({true, false});
    frame.open(MapWindowKind);
    // The step above left the map toolbars hidden. Passing through an active map first lets the
    // check below tell toolbars that stay from toolbars that were never shown.
    commands.UpdateMenuItems();
    frame.open(PointTableWindowKind);
    commands.UpdateMenuItems();
    EXPECT_TRUE(allMapBars(true));
    EXPECT_FALSE(commands.Enabled(Id::itm_zoom_all));
    EXPECT_FALSE(commands.Enabled(Id::sitm_pkt1));

    // Closing the last window disables the window items; the toolbars stay.
    EXPECT_TRUE(commands.Enabled(Id::WindowCascadeItem));
    frame.closeAll();
    // Closing windows in the frame does not refresh the items by itself.
    commands.UpdateMenuItems();
    for (Id id : {Id::WindowCascadeItem, Id::WindowTileItem, Id::WindowArrangeItem, Id::WindowMinimizeItem,
                  Id::zamknij, Id::zamknijw, Id::Zamknijw2})
        EXPECT_FALSE(commands.Enabled(id)) << Command(id).name;
    EXPECT_TRUE(commands.Visible(Id::tool_tab));
    EXPECT_TRUE(allMapBars(true));
}

TEST_F(Routing, AToolbarTheUserHidStaysHidden) {
    commands.SetToolbarFollow({true, true});
    // Reports a toolbar hidden by the user. That sets its tag to 0, and the update that follows
    // for an active map leaves it hidden while it shows tool_zoom.
    commands.ToolbarVisibilityChanged(Id::tool_obl, false);
    EXPECT_EQ(commands.ToolbarTag(Id::tool_obl), 0);
    frame.open(MapWindowKind);
    commands.UpdateMenuItems();
    EXPECT_FALSE(commands.Visible(Id::tool_obl));
    EXPECT_TRUE(commands.Visible(Id::tool_zoom));
    // What the program switches is not the user's choice.
    commands.SetSwitchingToolbars(true);
    commands.ToolbarVisibilityChanged(Id::tool_zoom, false);
    // The switching flag must be lowered again, since changes reported while it is up are not
    // recorded: the tag of tool_zoom stays 1.
    commands.SetSwitchingToolbars(false);
    EXPECT_EQ(commands.ToolbarTag(Id::tool_zoom), 1);
}

TEST_F(Routing, ThePaletteFollowsTheActiveMap) {
    EXPECT_EQ(commands.PaletteColour(), NoColour);
    EXPECT_TRUE(commands.Checked(Id::clrdefault));
    FakeWindow& map = frame.open(MapWindowKind);
    map.colour = 0x0000FF;
    map.informationDown = true;
    // The update copies the active map's state to the bars: its drawing colour to the palette and
    // informationDown to the check of itm_info.
    commands.UpdateMenuItems();
    EXPECT_EQ(commands.PaletteColour(), 0x0000FF);
    EXPECT_FALSE(commands.Checked(Id::clrdefault));
    EXPECT_TRUE(commands.Checked(Id::itm_info));
    // The default colour has two forms: -1 for a window and NoColour for the palette. This call
    // turns the first into the second, and choosing clrdefault below sends -1 back to the map.
    commands.ustaw_kolor(-1);
    EXPECT_EQ(commands.PaletteColour(), NoColour);

    // A chosen cell becomes the map's drawing colour; "Domyślny" clears it.
    commands.ChoosePaletteColour(0x00FF00);
    EXPECT_EQ(map.colour, 0x00FF00);
    commands.Trigger(Id::clrdefault);
    EXPECT_EQ(map.colour, -1);
    EXPECT_TRUE(commands.Checked(Id::clrdefault));
    // "Więcej kolorów" starts at the palette's value; a cancel changes nothing.
    frame.colourAnswer.reset();
    commands.Trigger(Id::TBXItem1);
    // The log entry holds the colour the dialog was opened with, here NoColour because the default
    // was chosen just before.
    EXPECT_EQ(frame.log.back(), "colour dialog " + std::to_string(NoColour));
    EXPECT_EQ(commands.PaletteColour(), NoColour);
    frame.colourAnswer = 0x123456;
    commands.Trigger(Id::TBXItem1);
    EXPECT_EQ(commands.PaletteColour(), 0x123456);
    // An accepted colour reaches both the palette and the active map.
    EXPECT_EQ(map.colour, 0x123456);
}

TEST_F(Routing, DataChangesNeedTheirRights) {
    FakeWindow& tab = frame.open(PointTableWindowKind);
    commands.UpdateMenuItems();
    // No right is required until one is named.
    EXPECT_EQ(commands.DataChangeRights(), 0u);
    // The user holds no rights, yet the command runs, because none are required so far.
    commands.SetRights(0);
    EXPECT_TRUE(commands.Trigger(Id::Usunieciepunkty1));

    // From here a data change requires 1 while the user still holds 0, so the item is disabled and
    // Trigger refuses it.
    commands.SetDataChangeRights(1);
    EXPECT_FALSE(commands.Allowed(Id::Usunieciepunkty1));
    EXPECT_FALSE(commands.Enabled(Id::Usunieciepunkty1));
    EXPECT_FALSE(commands.Trigger(Id::Usunieciepunkty1));
    EXPECT_TRUE(commands.Trigger(Id::Statystyka1)) << "reading needs no right";
    // The first deletion and the statistics; the refused deletion did not reach the table.
    EXPECT_EQ(tab.received.size(), 2u);
    // Rights of 3 include the required 1.
    commands.SetRights(3);
    EXPECT_TRUE(commands.Trigger(Id::Usunieciepunkty1));
}

TEST_F(Routing, ProjectCommandsSayThatNoProjectIsOpen) {
    // The data sets window's commands, as its panel registers them.
    for (Id id : {Id::Dane1, Id::Noweoknotabeli1, Id::Noweoknomapy1})
        RegisterPanelCommand(id, [](TMainForm&, const CommandEntry&) {});
    // A second set of commands on the same frame and options, built after the panel handlers were
    // registered.
    MainCommands c(frame, options, table);
    EXPECT_FALSE(c.Trigger(Id::Dane1));
    EXPECT_FALSE(c.Trigger(Id::Noweoknotabeli1));
    options.EnglishInterface = true;
    EXPECT_FALSE(c.Trigger(Id::Noweoknomapy1));
    // One message for each of the three refused commands.
    ASSERT_EQ(ui.shown().size(), 3u);
    EXPECT_EQ(ui.shown()[0].message.text, "Nie wybrano projektu");
    EXPECT_EQ(ui.shown()[0].message.icon, kavro::ui::Icon::Information);
    // The second command reports the same condition as an error, where the first gives it as
    // information.
    EXPECT_EQ(ui.shown()[1].message.icon, kavro::ui::Icon::Error);
    EXPECT_EQ(ui.shown()[2].message.text, "Project not selected");

    // A project counts as open once its folder is set in the options.
    options.ProjectFolder = "przyklad";
    FakeWindow& w = frame.open(MapWindowKind);
    EXPECT_TRUE(c.Trigger(Id::Dane1));
    ASSERT_FALSE(frame.log.empty());
    EXPECT_EQ(frame.log.back(), "panel Dane1");
    // A panel command is carried out by the frame, so even the active window receives nothing.
    EXPECT_TRUE(w.received.empty());
    // Registered handlers are not part of the fixture and would outlast it; an empty handler takes
    // the place of each one for the tests that follow.
    for (Id id : {Id::Dane1, Id::Noweoknotabeli1, Id::Noweoknomapy1}) RegisterPanelCommand(id, {});
}

TEST_F(Routing, WindowCommandsWorkFromTheLastWindowDown) {
    for (const char* n : {"1", "2", "3", "4", "5"}) frame.open(CodeTableKind, n);
    commands.UpdateMenuItems();
    commands.Trigger(Id::WindowMinimizeItem);
    // The log shows the windows in the order in which they were opened.
    EXPECT_EQ(frame.log, (std::vector<std::string>{"minimise 1", "minimise 2", "minimise 3", "minimise 4",
                                                   "minimise 5"}));
    frame.log.clear();
    commands.Trigger(Id::Zamknijwszystkieokna1);
    EXPECT_EQ(frame.log, (std::vector<std::string>{"close 1", "close 2", "close 3", "close 4", "close 5"}));
    // No UpdateMenuItems stands between, so the closing command refreshes the items itself.
    EXPECT_FALSE(commands.Enabled(Id::zamknij));

    frame.open(CodeTableKind, "a");
    frame.open(CodeTableKind, "b");
    commands.UpdateMenuItems();
    frame.log.clear();
    commands.Trigger(Id::zamknij);
    commands.Trigger(Id::zamknijw);
    // zamknij closes the active window, b. zamknijw then empties the frame in one step, which is
    // logged once and not window by window.
    EXPECT_EQ(frame.log, (std::vector<std::string>{"close b", "free all"}));
    EXPECT_EQ(frame.ChildCount(), 0);
    EXPECT_FALSE(commands.Enabled(Id::zamknijw));
}

TEST_F(Routing, ContourIntervalIsAskedAndChecked) {
    options.ContourInterval = 1;
    options.HDecimals = 2;
    // The decimal comma is accepted, and "2,5" is stored as 2.5.
    ui.queueText("2,5");
    commands.Trigger(Id::Ciciewarstwicowe1);
    EXPECT_EQ(options.ContourInterval, 2.5);
    ASSERT_EQ(ui.prompts().size(), 1u);
    // Text after the number makes the whole entry invalid: the old interval stays and a message
    // appears.
    ui.queueText("2,5m");
    commands.Trigger(Id::Ciciewarstwicowe1);
    EXPECT_EQ(options.ContourInterval, 2.5);
    ASSERT_EQ(ui.shown().size(), 1u);
    EXPECT_EQ(ui.shown()[0].message.text, "Błędna wartość cięcia !");
    // No text stands for a cancelled prompt. The interval is kept and the message count stays at
    // 1.
    ui.queueText(std::nullopt);
    commands.Trigger(Id::Ciciewarstwicowe1);
    EXPECT_EQ(options.ContourInterval, 2.5);
    EXPECT_EQ(ui.shown().size(), 1u);
}

TEST_F(Routing, SwitchesOfTheMapMenu) {
    const std::string dir = Scratch();
    ScopedProgramFolders folders;
    // The switches are saved in bin/init.INI below this folder, so the folder is redirected and
    // bin created before the first command.
    ProgramDir = dir;
    std::filesystem::create_directories(dir + "/bin");
    FakeWindow& m1 = frame.open(MapWindowKind, "m1");
    FakeWindow& m2 = frame.open(MapWindowKind, "m2");

    commands.Trigger(Id::Podziasekcyjny1);
    EXPECT_TRUE(options.ShowSectionDivision);
    EXPECT_TRUE(commands.Checked(Id::Podziasekcyjny1));
    // The default is the opposite of the expected value, so a key that was not written fails the
    // check. The read of the second state below uses true for the same reason.
    EXPECT_TRUE(TIniFile(dir + "/bin/init.INI").ReadBool("mapa", "godlo", false));
    // A switch of the map menu goes to every open map, not just the active one.
    EXPECT_EQ(received(m1), std::vector<Id>{Id::Podziasekcyjny1});
    EXPECT_EQ(received(m2), std::vector<Id>{Id::Podziasekcyjny1});
    commands.Trigger(Id::Podziasekcyjny1);
    EXPECT_FALSE(TIniFile(dir + "/bin/init.INI").ReadBool("mapa", "godlo", true));

    // An init.INI that cannot be written leaves the switch as it was.
    std::filesystem::remove_all(dir + "/bin");
    // A plain file named bin makes the path below it impossible to create, which holds whatever
    // permissions the test runs with.
    std::ofstream(dir + "/bin") << "a file in the folder's place";
    commands.Trigger(Id::Podziasekcyjny1);
    // The option stays false because saving failed, and the user is told once.
    EXPECT_FALSE(options.ShowSectionDivision);
    EXPECT_EQ(ui.shown().size(), 1u);

    commands.Trigger(Id::niewywietlaj1);
    EXPECT_EQ(commands.PointsWithoutCode(), PointsWithoutCodeMode::None);
    EXPECT_TRUE(commands.Checked(Id::niewywietlaj1));
    EXPECT_FALSE(commands.Checked(Id::tylkoznumerem1));
    // The mode travels to the maps as a number, 2 for this one.
    EXPECT_EQ(m1.received.back(), std::make_pair(Id::niewywietlaj1, 2));

    options.FastMode = false;
    // The check shows the opposite of FastMode and follows the option directly, without a refresh
    // in between.
    EXPECT_TRUE(commands.Checked(Id::Trybprezentacyjny2));
    commands.Trigger(Id::Trybprezentacyjny2);
    EXPECT_TRUE(options.FastMode);
    EXPECT_FALSE(commands.Checked(Id::Trybprezentacyjny2));
    options.ContourMarkers = true;
    commands.Trigger(Id::rys_war_znacznik);
    EXPECT_FALSE(options.ContourMarkers);

    std::filesystem::remove_all(dir);
}

TEST_F(Routing, CompanionProgramsGetTheInterfaceLanguage) {
    const std::string dir = Scratch();
    ScopedProgramFolders folders;
    ProgramDir = dir;
    // 1031 is the language number of German; two of the three programs below get it as their
    // argument.
    commands.SetLanguageId(1031);
    commands.Trigger(Id::Edytorsymboli1);
    commands.Trigger(Id::Edytorformularzy1);
    commands.Trigger(Id::AktualizacjaprogramuprzezInternet1);
    // The programs differ in place and arguments: symbolarz is in bin, druczek directly in the
    // program folder, and update is started without a language.
    EXPECT_EQ(frame.log, (std::vector<std::string>{"start " + dir + "/bin/symbolarz 1031",
                                                   "start " + dir + "/druczek 1031", "start " + dir + "/update"}));

    // The raster editor: its own folder first, then the registry, else nothing.
    const kavro::registry::Registry registry(dir + "/registry.ini");
    EXPECT_EQ(FindRasterEditor(dir, registry), "");
    kavro::registry::Registry writable(dir + "/registry.ini");
    writable.writeString(kavro::registry::Hive::LocalMachine, "\\SOFTWARE\\k9\\Gridell", "InstallPath", "/opt/g");
    // The path is put together from the registry value; the test creates no file there.
    EXPECT_EQ(FindRasterEditor(dir, writable), "/opt/g/gridell");
    std::ofstream(dir + "/gridell") << "";
    // Once the file exists in the program folder, even empty, it takes precedence over the
    // registry entry.
    EXPECT_EQ(FindRasterEditor(dir, writable), dir + "/gridell");

    std::filesystem::remove_all(dir);
}

TEST_F(Routing, LanguageAndCaptions) {
    // The raster editor counts as found here, and c_rast is hidden all the same, because the
    // language is not Polish.
    commands.ApplyStartVisibility(1031, true);
    for (Id id : {Id::SWDE1, Id::c_rast, Id::geo1}) EXPECT_FALSE(commands.Visible(id));
    EXPECT_TRUE(commands.Visible(Id::Statkiwersja21));
    commands.ApplyEnglishMenuCaptions();
    EXPECT_EQ(commands.Caption(Id::File1), "&File");
    EXPECT_EQ(commands.Caption(Id::niewywietlaj1), "&don`t show");
    // This item has no English caption and keeps its source text.
    EXPECT_EQ(commands.Caption(Id::Import1), "&Import");

    FakeFrame other;
    Topcja o;
    MainCommands polish(other, o, table);
    // Polish without a raster editor: c_rast alone is hidden, while SWDE1 depends on the language
    // only.
    polish.ApplyStartVisibility(1045, false);
    EXPECT_FALSE(polish.Visible(Id::c_rast));
    EXPECT_TRUE(polish.Visible(Id::SWDE1));
}

// A translation in which every caption reads "<lang>:<command>" and every
// message "<lang>:<English half>", so that each text shows where it came from.
MainCommands::Translate Tagged(std::string lang) {
    // The tag is captured by value because the function is called long after Tagged has returned.
    return [lang](const char* context, const char*, const char* key) {
        return lang + ":" + std::string(context) + ":" + key;
    };
}

TEST_F(Routing, ALanguageSwitchTranslatesEveryCaptionAndPolishRestoresThem) {
    // ApplyLanguage takes no word on the raster editor, so what is said here has to be remembered
    // for the return to Polish.
    commands.ApplyStartVisibility(1045, true);
    commands.SetTranslate(Tagged("de"));
    commands.ApplyLanguage(1031);
    EXPECT_EQ(commands.LanguageId(), 1031);
    // Lines with an empty caption are not translated and are skipped; the loop after the return to
    // Polish covers them as well.
    for (const CommandEntry& e : commands.Table())
        if (*e.caption) EXPECT_EQ(commands.Caption(e.id), std::string("de:MainCommands:") + e.name) << e.name;
    for (Id id : {Id::SWDE1, Id::c_rast, Id::geo1}) EXPECT_FALSE(commands.Visible(id));

    // Back to Polish (no translation installed: the source texts).
    commands.SetTranslate({});
    commands.ApplyLanguage(1045);
    for (const CommandEntry& e : commands.Table()) EXPECT_EQ(commands.Caption(e.id), e.caption) << e.name;
    for (Id id : {Id::SWDE1, Id::c_rast, Id::geo1}) EXPECT_TRUE(commands.Visible(id));
    EXPECT_EQ(commands.LanguageId(), 1045);
}

TEST_F(Routing, TheEnglishSwitchOutranksTheLanguageWhereItHasACaption) {
    // The switch is on together with a German translation, so each text below shows which of the
    // two wins.
    options.EnglishInterface = true;
    commands.SetTranslate(Tagged("de"));
    commands.ApplyLanguage(1031);
    EXPECT_EQ(commands.Caption(Id::File1), "&File");
    EXPECT_EQ(commands.Caption(Id::niewywietlaj1), "&don`t show");
    // No English caption: the language's.
    EXPECT_EQ(commands.Caption(Id::Import1), "de:MainCommands:Import1");
    // Messages: the English half with the switch on, else the language's.
    EXPECT_EQ(commands.Message("Wrong value", "Błędna wartość cięcia !"), "Wrong value");
    options.EnglishInterface = false;
    EXPECT_EQ(commands.Message("Wrong value", "Błędna wartość cięcia !"), "de:Messages:Wrong value");
    commands.SetTranslate({});
    // With neither the switch nor a translation, the Polish half is returned.
    EXPECT_EQ(commands.Message("Wrong value", "Błędna wartość cięcia !"), "Błędna wartość cięcia !");
}

TEST_F(Routing, ThePolishInterfaceShowsTheRasterEditorOnlyWhenFound) {
    struct Case {
        bool found;
        int language;
        bool rasterShown;
        bool swdeShown;
    };
    // c_rast needs both Polish and a found editor, while SWDE1 and geo1 need Polish only. The pair
    // true and 9 shows that a found editor does not help in English.
    for (const Case& k : {Case{true, 1045, true, true}, Case{false, 1045, false, true}, Case{true, 9, false, false},
                          Case{false, 1031, false, false}}) {
        FakeFrame f;
        Topcja o;
        MainCommands c(f, o, table);
        // Started in German and switched afterwards, so the Polish cases also prove that items
        // hidden at the start come back.
        c.ApplyStartVisibility(1031, k.found);
        c.ApplyLanguage(k.language);
        EXPECT_EQ(c.Visible(Id::c_rast), k.rasterShown) << k.found << " " << k.language;
        EXPECT_EQ(c.Visible(Id::SWDE1), k.swdeShown) << k.language;
        EXPECT_EQ(c.Visible(Id::geo1), k.swdeShown) << k.language;
    }
}

TEST_F(Routing, TheMessagePairsOfTheCommandsFollowTheLanguage) {
    RegisterPanelCommand(Id::Dane1, [](TMainForm&, const CommandEntry&) {});
    MainCommands c(frame, options, table);
    c.SetTranslate(Tagged("en"));
    EXPECT_FALSE(c.Trigger(Id::Dane1));
    ASSERT_EQ(ui.shown().size(), 1u);
    // Keyed by the English half: the two "Nie wybrano projektu" stay apart.
    EXPECT_EQ(ui.shown()[0].message.text, "en:Messages:Project not selected.");
    // Removes the handler again for the tests that follow.
    RegisterPanelCommand(Id::Dane1, {});
}

TEST(FirstStartLanguage, TheSystemsLanguageWhenTheMenuListsIt) {
    const std::vector<LanguageItem> all{{"Polish", 1045}, {"English", 9}, {"German", 1031}};
    const std::vector<LanguageItem> polishOnly{{"Polish", 1045}};
    struct Case {
        const std::vector<LanguageItem>* menu;
        int current, system, result;
    };
    // The result is the language to switch to, or 0 to keep the current one: when the system
    // already uses it, reports 0, or names one that is not in the menu. Numbers must match
    // exactly: 1033 is English as well, but the menu lists 9, so the result is 0.
    for (const Case& c : {Case{&all, 1045, 1031, 1031}, Case{&all, 1045, 9, 9}, Case{&all, 1031, 1031, 0},
                          Case{&all, 9, 1045, 1045}, Case{&all, 1045, 0, 0}, Case{&all, 1045, 1033, 0},
                          Case{&polishOnly, 1045, 1031, 0}})
        EXPECT_EQ(FirstStartLanguage(*c.menu, c.current, c.system), c.result) << c.current << " " << c.system;
}

TEST(ToolbarFollow, ReadsTheCustomisersSwitches) {
    const std::string dir = Scratch();
    // Without a file the table switch is on and the map switch off.
    EXPECT_TRUE(ReadToolbarFollow(dir + "/none.ini").table);
    EXPECT_FALSE(ReadToolbarFollow(dir + "/none.ini").map);
    // Both values are the reverse of those defaults, so each check proves that its line was read.
    // The text also covers two spellings, "False" and "yes", and carriage returns at the line
    // ends.
    std::ofstream(dir + "/opcje.ini") << "[Ttool_dlg]\r\ncb_tab.Checked=False\r\ncb_map.Checked=yes\r\n";
    EXPECT_FALSE(ReadToolbarFollow(dir + "/opcje.ini").table);
    EXPECT_TRUE(ReadToolbarFollow(dir + "/opcje.ini").map);
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace kavro::mainwindow
