/*
 * Decides which menu, toolbar and popup commands may run and carries them out on the document
 * windows. Trigger is the central path: it tests Enabled, moves the tool group's check mark, asks
 * ruleLetsRun and calls the handler named by the command table. The states of the commands are
 * parallel vectors with one slot per table entry, which AboutToShow, UpdateMenuItems and the
 * toolbar methods keep in step with the active window. Handlers reach windows through Frame and
 * CommandTarget, and state changes are announced with Frame::Changed. Panel commands have to be
 * registered before MainCommands is constructed, since it looks them up there.
 */
#include "shell/mainwindow/routing.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <exception>
#include <filesystem>
#include <system_error>

#include "platform/ini/inifile.h"
#include "platform/registry/registry.h"
#include "platform/ui/ui.h"
#include "settings/options.h"
#include "settings/paths.h"
#include "shell/mainwindow/dockpanels.h"

namespace kavro::mainwindow {
namespace {

// These bars are switched as one group when a map window gains or loses the front; their buttons
// are found through parent_, not listed here.
constexpr std::array kMapToolbars{CommandId::tool_rys, CommandId::tool_zoom, CommandId::tool_obl,
                                  CommandId::tool_mod, CommandId::tool_opisy, CommandId::tool_n};

// Enabled by an active point-table window when "&Tabela" opens.
constexpr std::array kTableMenuItems{
    CommandId::Sortowanie1,           CommandId::Wybieraniepunktw2,     CommandId::Odszukaniepunktu1,
    CommandId::Usunieciepunkty1,      CommandId::Przenumerwaniepunktw1, CommandId::Zmianakodupunktow1,
    CommandId::Translacja1,           CommandId::mnu_exp_shp,           CommandId::Przesiewanieprostoktem1,
    CommandId::Statystyka1,           CommandId::Starynumer1,           CommandId::Coedytowa1,
    CommandId::TransmisjawWorkAbout1, CommandId::temptworz1,            CommandId::Kontrolapunktw1};

// Enabled by an active map window when "&Mapa" opens.
constexpr std::array kMapMenuItems{CommandId::mnusch,       CommandId::Warstwy1,
                                   CommandId::Rozgrupowanierczne1, CommandId::Zmianstandardowejskali1,
                                   CommandId::Wys1,         CommandId::Wstawopisy1,
                                   CommandId::Odszukaniepunktu2, CommandId::Obrtmapy1,
                                   CommandId::Stwrzobiekty1, CommandId::Transformacjamapy1,
                                   CommandId::Kontrolamapy1, CommandId::Podzial21};

struct SortItem {
    const char* field;
    CommandId item;
};
// The fields are written in upper case because AboutToShow compares them with the table's field
// after upper(). ID_P belongs to the item brak.
constexpr std::array kSortItems{SortItem{"ID_P", CommandId::brak}, SortItem{"SORT", CommandId::numer},
                                SortItem{"KOD", CommandId::kod},   SortItem{"X", CommandId::x},
                                SortItem{"Y", CommandId::y},       SortItem{"H", CommandId::h},
                                SortItem{"OZN", CommandId::po_zaz}};

// Needs at least one open document window; UpdateMenuItems switches the whole set by the child
// count.
constexpr std::array kWindowItems{CommandId::WindowCascadeItem, CommandId::WindowTileItem,
                                  CommandId::WindowArrangeItem, CommandId::WindowMinimizeItem,
                                  CommandId::zamknij,           CommandId::zamknijw,
                                  CommandId::Zamknijw2};

std::string upper(std::string s) {
    // Only a to z are changed, so the result does not depend on the locale and other bytes pass
    // through untouched.
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return s;
}

std::string pick(const MainCommands& c, const char* english, const char* polish) { return c.Message(english, polish); }

// The value with `decimals` decimals and no minimum width, '.' as separator.
std::string fixedText(double value, int decimals) {
    // The value 0.5 with 2 decimals gives "0.50". Decimals outside 0 to 15 are clamped, so -1 acts
    // as 0, and a number too long for the buffer gives an empty string.
    std::array<char, 64> buf{};
    const auto r = std::to_chars(buf.data(), buf.data() + buf.size(), value, std::chars_format::fixed,
                                 std::clamp(decimals, 0, 15));
    return r.ec == std::errc{} ? std::string(buf.data(), r.ptr) : std::string{};
}

// The open children, the last one first: commands that go through several
// windows take this list before the first one acts.
std::vector<CommandTarget*> lastToFirst(const Frame& f) {
    std::vector<CommandTarget*> list;
    for (int i = f.ChildCount() - 1; i >= 0; --i)
        if (CommandTarget* c = f.Child(i)) list.push_back(c);
    return list;
}

// A window of the list may have been closed by one before it.
bool stillOpen(const Frame& f, const CommandTarget* c) {
    // Only addresses are compared; c itself is not dereferenced, since it may point to a window
    // that is already gone.
    for (int i = 0; i < f.ChildCount(); ++i)
        if (f.Child(i) == c) return true;
    return false;
}

// Runs the command on every map window, the last one first.
void everyMap(MainCommands& c, CommandId id, int arg) {
    // stillOpen has to come first in the condition, because WindowKind may be called only on a
    // window that still exists.
    for (CommandTarget* child : lastToFirst(c.frame()))
        if (stillOpen(c.frame(), child) && child->WindowKind() == MapWindowKind) child->RunMainCommand(id, arg);
}

void startFromProgramDir(MainCommands& c, const std::string& path, bool withLanguage) {
    std::vector<std::string> args;
    // The language id travels as decimal text and is the only argument, for example "1045".
    if (withLanguage) args.push_back(std::to_string(c.LanguageId()));
    c.frame().StartProgram(path, args);
}

}  // namespace

std::span<const CommandId> MapToolbars() { return kMapToolbars; }

std::string FindRasterEditor(const std::string& programDir, const kavro::registry::Registry& registry) {
    // A copy beside the program wins over the installed one. The registry is read only when there
    // is no such file, and an empty result means that neither place gave a path.
    const std::string local = programDir + "/gridell";
    std::error_code ec;
    if (std::filesystem::is_regular_file(local, ec)) return local;
    const std::string folder =
        registry.readString(kavro::registry::Hive::LocalMachine, "\\SOFTWARE\\k9\\Gridell", "InstallPath", "");
    return folder.empty() ? std::string{} : folder + "/gridell";
}

ToolbarFollow ReadToolbarFollow(const std::string& opcjeIni) {
    ToolbarFollow f;
    try {
        const TIniFile ini(opcjeIni);
        // The two switches treat odd text differently: the table one is on only for exactly
        // "True", the map one for everything except "False". With both keys absent the table bar
        // follows its window and the map bars do not.
        f.table = ini.ReadString("Ttool_dlg", "cb_tab.Checked", "True") == "True";
        f.map = ini.ReadString("Ttool_dlg", "cb_map.Checked", "False") != "False";
    } catch (const std::exception&) {
        // An unreadable file gives the defaults.
    }
    return f;
}

MainCommands::MainCommands(Frame& frame, Topcja& options, std::span<const CommandEntry> table)
    : frame_(frame), options_(options), table_(table), dataChangeRights_(0) {
    // No right is assigned to the data-changing commands yet: every user may
    // run them until DataChangeRights names the rights they need.
    const std::size_t n = table_.size();
    // A parent of -1 marks a top-level entry and ends every walk up the tree. All vectors get the
    // table's size here, so index() fits each of them.
    parent_.assign(n, -1);
    built_.assign(n, false);
    enabled_.assign(n, true);
    checked_.assign(n, false);
    visible_.assign(n, true);
    tags_.assign(n, 0);
    captions_.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
        const CommandEntry& e = table_[i];
        // The table names its parents by text; they are resolved to indices once, so later walks
        // compare no strings. Only a container can be a parent.
        for (std::size_t p = 0; p < n; ++p)
            if (std::string_view(table_[p].name) == e.parent && table_[p].Container()) parent_[i] = static_cast<int>(p);
        // An entry is built when it has a handler and no missing note. One that goes through
        // RunPanelCommand also needs a registered panel handler at this moment; registering it
        // later does not set the flag.
        built_[i] = !e.Container() && e.missing == nullptr && e.run != nullptr &&
                    (e.run != &RunPanelCommand || FindPanelCommand(e.id) != nullptr);
        checked_[i] = (e.flags & flags::CheckedAtStart) != 0;
        visible_[i] = (e.flags & flags::Hidden) == 0;
        captions_[i] = e.caption;
        if (e.kind == ItemKind::Toolbar) tags_[i] = 1;
    }
    // A menu, toolbar or popup counts as built when something inside it is.
    for (std::size_t i = 0; i < n; ++i) {
        if (!built_[i]) continue;
        // The walk may stop at the first built ancestor, because whoever marked that one has
        // already marked everything above it.
        for (int p = parent_[i]; p >= 0 && !built_[p]; p = parent_[p]) built_[p] = true;
    }
    // No document window is open yet.
    EnableMapToolbarItems(false);
    SetTableToolbar(false);
}

bool MainCommands::English() const { return options_.EnglishInterface; }

bool MainCommands::Allowed(CommandId id) const {
    const CommandEntry& e = Entry(id);
    // All required bits must be present: with dataChangeRights_ 6, rights_ 4 is refused and
    // rights_ 7 passes. A mask of 0 lets everyone through, and commands that change no data skip
    // the test.
    return !e.ChangesData() || (rights_ & dataChangeRights_) == dataChangeRights_;
}

// Disabling a menu thus disables everything below it without touching the items' own flags, which
// count again once the menu is enabled.
bool MainCommands::ancestorsEnabled(std::size_t i) const {
    for (int p = parent_[i]; p >= 0; p = parent_[p])
        if (!enabled_[p]) return false;
    return true;
}

bool MainCommands::Enabled(CommandId id) const {
    const std::size_t i = index(id);
    // Visibility is no condition here, so hiding an item does not by itself stop its command from
    // running.
    return built_[i] && Allowed(id) && enabled_[i] && ancestorsEnabled(i);
}

bool MainCommands::Checked(CommandId id) const {
    const std::size_t i = index(id);
    // These four checks are read straight from the options or the palette, so their handlers
    // change only that value and never call SetChecked.
    switch (id) {
        case CommandId::Podziasekcyjny1: return options_.ShowSectionDivision;
        case CommandId::rys_war_znacznik: return options_.ContourMarkers;
        case CommandId::Trybprezentacyjny2: return !options_.FastMode;
        case CommandId::clrdefault: return palette_ == NoColour;
        default: break;
    }
    if (checked_[i]) return true;
    // A drop-down button of the tool group shows the check of its items.
    if (table_[i].kind == ItemKind::Menu && table_[i].group != ToolGroup::NoGroup)
        for (std::size_t k = 0; k < table_.size(); ++k)
            if (parent_[k] == static_cast<int>(i) && checked_[k]) return true;
    return false;
}

void MainCommands::SetVisible(CommandId id, bool visible) {
    // tags_ is left alone, so the remembered user choice for a toolbar is not altered by this
    // call.
    visible_[index(id)] = visible;
    frame_.Changed();
}

// Only the window in front counts: a map lying behind a point table gives nullptr for
// MapWindowKind.
CommandTarget* MainCommands::ActiveOfKind(std::uint8_t kind) const {
    if (frame_.ChildCount() < 1) return nullptr;
    CommandTarget* active = frame_.ActiveChild();
    return active && active->WindowKind() == kind ? active : nullptr;
}

// Answers whether the entry's window or project condition holds right now. A missing window
// refuses silently; a missing project also shows a message.
bool MainCommands::ruleLetsRun(const CommandEntry& e) {
    switch (e.rule) {
        case Rule::Map: return ActiveOfKind(MapWindowKind) != nullptr;
        case Rule::Table: return ActiveOfKind(PointTableWindowKind) != nullptr;
        case Rule::MapThenTable:
        case Rule::TableThenMap:
            return ActiveOfKind(MapWindowKind) != nullptr || ActiveOfKind(PointTableWindowKind) != nullptr;
        case Rule::Project:
            if (!options_.ProjectFolder.empty()) return true;
            if (e.id == CommandId::Dane1)
                kavro::ui::showInformation(pick(*this, "Project not selected.", "Nie wybrano projektu"));
            else
                kavro::ui::showError(pick(*this, "Project not selected", "Nie wybrano projektu"));
            return false;
        case Rule::Always:
        case Rule::EveryMap: return true;
    }
    return false;
}

void MainCommands::applyToolGroup(const CommandEntry& e) {
    if (e.group == ToolGroup::NoGroup) return;
    // The group has at most one check at a time, so all its members are cleared first. An entry
    // that does not check itself leaves the whole group unchecked.
    for (std::size_t k = 0; k < table_.size(); ++k)
        if (table_[k].group != ToolGroup::NoGroup) checked_[k] = false;
    if (e.group == ToolGroup::ChecksItself) checked_[index(e.id)] = true;
}

// Returns true only when the handler finished without an exception. Errors from the rule or the
// handler are shown here, so handlers may simply throw; the frame is told of a change in either
// case.
bool MainCommands::Trigger(CommandId id) {
    const CommandEntry& e = Entry(id);
    if (e.Container() || !Enabled(id)) return false;
    bool ran = false;
    try {
        // A tool button moves the group's check mark whether or not a map
        // window takes the tool.
        applyToolGroup(e);
        if (ruleLetsRun(e)) {
            e.run(*this, e);
            ran = true;
        }
    } catch (const std::exception& ex) {
        kavro::ui::showError(ex.what());
    } catch (...) {
        kavro::ui::showError("Nieoczekiwany błąd.");
    }
    frame_.Changed();
    return ran;
}

bool MainCommands::ActivateWindow(int index) {
    // A handler receives no extra argument, so the window index waits in pendingWindow_ for
    // ActivateChild. Trigger catches the handler's exceptions, so the reset to -1 is still reached
    // after a failure.
    pendingWindow_ = index;
    const bool ran = Trigger(CommandId::TBXMDIWindowItem2);
    pendingWindow_ = -1;
    return ran;
}

bool MainCommands::ChoosePaletteColour(int colour) {
    // The colour is stored before Trigger because PaletteColourChosen reads it from there. It
    // stays chosen even when no map is active to take it.
    palette_ = colour;
    return Trigger(CommandId::ColorPalette);
}

void MainCommands::AboutToShow(CommandId menu) {
    // Menu items are brought up to date just before their menu opens, from the kind of the active
    // window. A menu without a case changes nothing and sends no notice.
    const bool t = ActiveOfKind(PointTableWindowKind) != nullptr;
    const bool m = ActiveOfKind(MapWindowKind) != nullptr;
    switch (menu) {
        case CommandId::mnutabele:
            for (CommandId id : kTableMenuItems) enabled_[index(id)] = t;
            break;
        case CommandId::mnumapa:
            for (CommandId id : kMapMenuItems) enabled_[index(id)] = m;
            break;
        case CommandId::Sortowanie1:
            if (CommandTarget* table = ActiveOfKind(PointTableWindowKind)) {
                // At most one item matches, and the others lose their check in the same pass; an
                // unknown field leaves all of them unchecked. Without an active table the old
                // checks stay.
                const std::string field = upper(table->GetSortField());
                for (const SortItem& s : kSortItems) checked_[index(s.item)] = field == s.field;
            }
            break;
        case CommandId::Import1: {
            for (CommandId id : {CommandId::KAVROdlaDOS1, CommandId::P892, CommandId::Pliktextowy2, CommandId::Leica1,
                                 CommandId::TopconGTS1, CommandId::TopconSSS1})
                enabled_[index(id)] = t;
            for (CommandId id : {CommandId::AutoCadDXF2, CommandId::garmin1, CommandId::MapInfo302})
                enabled_[index(id)] = m;
            for (CommandId id : {CommandId::EWMapa2, CommandId::GRF1}) enabled_[index(id)] = t || m;
            // Sets 0 and 3 disable all three items. Set 1 leaves GeoInfo1 and GeoInfo20001
            // enabled, set 2 leaves GeoInfo261 and GeoInfo20001, and set 4 enables all three.
            const int set = options_.CodeSet;
            enabled_[index(CommandId::GeoInfo1)] = set != 0 && set != 3 && set != 2;
            enabled_[index(CommandId::GeoInfo261)] = set != 0 && set != 3 && set != 1;
            enabled_[index(CommandId::GeoInfo20001)] = set != 0 && set != 3;
            break;
        }
        case CommandId::N8: {
            for (CommandId id : {CommandId::KAVROdlaDos2, CommandId::P891, CommandId::Pliktextowy1,
                                 CommandId::LeicaGSI1, CommandId::Leica1})
                enabled_[index(id)] = t;
            const int set = options_.CodeSet;
            // Export has a single item whose caption follows the code set: 2 turns it into
            // "GeoInfo 2.6". Other sets, such as 0 or 3, give no name, so the item is disabled and
            // keeps its last caption.
            const char* geoInfo = set == 1 ? "GeoInfo 2.0" : set == 2 ? "GeoInfo 2.6" : set == 4 ? "GeoInfo 2000" : nullptr;
            enabled_[index(CommandId::GeoInfo2)] = (t || m) && geoInfo != nullptr;
            if (geoInfo) captions_[index(CommandId::GeoInfo2)] = geoInfo;
            for (CommandId id : {CommandId::AutoCadDXF1, CommandId::MapInfo301, CommandId::Doinnejmapy1,
                                 CommandId::MetafileWMF1})
                enabled_[index(id)] = m;
            for (CommandId id : {CommandId::Microstation1, CommandId::EWMapa1, CommandId::SWING1})
                enabled_[index(id)] = t || m;
            break;
        }
        default: return;
    }
    frame_.Changed();
}

void MainCommands::UpdateMenuItems() {
    const int count = frame_.ChildCount();
    // The toolbars are switched only while some child is active; otherwise this call leaves them
    // as they are.
    if (count > 0 && frame_.ActiveChild()) {
        SetMapToolbars(ActiveOfKind(MapWindowKind) != nullptr);
        SetTableToolbar(ActiveOfKind(PointTableWindowKind) != nullptr);
    }
    // Handlers that open or close windows must come through here afterwards, or these flags would
    // still reflect the old child count.
    for (CommandId id : kWindowItems) enabled_[index(id)] = count > 0;
    enabled_[index(CommandId::Noweokno1)] = !options_.ProjectFolder.empty();
    frame_.Changed();
}

void MainCommands::setItemsOf(CommandId toolbar, bool enabled) {
    const int bar = static_cast<int>(index(toolbar));
    // Only direct children of the bar are set. Items inside a drop-down follow through
    // ancestorsEnabled when the drop-down itself is disabled.
    for (std::size_t k = 0; k < table_.size(); ++k)
        if (parent_[k] == bar) enabled_[k] = enabled;
}

void MainCommands::EnableMapToolbarItems(bool enabled) {
    for (CommandId bar : kMapToolbars) setItemsOf(bar, enabled);
    frame_.Changed();
}

void MainCommands::SetMapToolbars(bool active) {
    // While the tag is 1, ToolbarVisibilityChanged does not take a visibility change for the
    // user's choice. It must therefore stay set until Changed() has returned.
    dockUpTag_ = 1;
    if (follow_.map) {
        // In this mode the bars vanish instead of greying, so their buttons stay enabled. The zoom
        // button stands for all of them: the constructor disables the buttons, and the first pass
        // here turns them on.
        if (!enabled_[index(CommandId::itm_zoom_in)])
            for (CommandId bar : kMapToolbars) setItemsOf(bar, true);
        // A bar the user has closed has tag 0 and stays hidden even when a map comes to the front.
        for (CommandId bar : kMapToolbars) visible_[index(bar)] = active && tags_[index(bar)] == 1;
    } else {
        // Without following, bars are never hidden here: one wanted by the user is shown again for
        // a map, and the buttons are greyed when no map is active.
        for (CommandId bar : kMapToolbars)
            if (!visible_[index(bar)] && active && tags_[index(bar)] == 1) visible_[index(bar)] = true;
        for (CommandId bar : kMapToolbars) setItemsOf(bar, active);
    }
    if (active) {
        if (CommandTarget* map = ActiveOfKind(MapWindowKind)) {
            // The button and the palette show the state of the map now in front, since each map
            // window answers for its own.
            checked_[index(CommandId::itm_info)] = map->InformationButtonDown();
            ustaw_kolor(map->ActiveColour());
        }
    }
    frame_.Changed();
    dockUpTag_ = 0;
}

void MainCommands::SetTableToolbar(bool active) {
    // Visibility changes only in follow mode, but the buttons are enabled or greyed in both modes.
    if (follow_.table) visible_[index(CommandId::tool_tab)] = active;
    setItemsOf(CommandId::tool_tab, active);
    frame_.Changed();
}

void MainCommands::ustaw_kolor(int colour) {
    // Map windows report "no colour" as a negative number; it is turned into NoColour here, and
    // PaletteColourChosen turns it back to -1.
    palette_ = colour < 0 ? NoColour : colour;
    frame_.Changed();
}

void MainCommands::ToolbarVisibilityChanged(CommandId toolbar, bool visible) {
    const std::size_t i = index(toolbar);
    // Ids of other kinds are ignored, so tags_ is only ever written for toolbars.
    if (table_[i].kind != ItemKind::Toolbar) return;
    visible_[i] = visible;
    // The eight toolbars that remember the user's choice.
    if (dockUpTag_ != 1 && toolbar != CommandId::tool_proj) tags_[i] = visible ? 1 : 0;
}

void MainCommands::ApplyEnglishMenuCaptions() {
    // Entries with an empty English text keep the caption they have, so this works as an overlay
    // on captions already set.
    for (std::size_t i = 0; i < table_.size(); ++i)
        if (*table_[i].english) captions_[i] = table_[i].english;
    frame_.Changed();
}

void MainCommands::ApplyStartVisibility(int languageId, bool rasterEditorFound) {
    // Remembered because ApplyLanguage later decides on c_rast again and has no other way to know
    // whether the editor was found.
    rasterEditorFound_ = rasterEditorFound;
    visible_[index(CommandId::Statkiwersja21)] = true;
    if (!rasterEditorFound) visible_[index(CommandId::c_rast)] = false;
    if (languageId != 1045)
        for (CommandId id : {CommandId::SWDE1, CommandId::c_rast, CommandId::geo1}) visible_[index(id)] = false;
    frame_.Changed();
}

void MainCommands::ApplyLanguage(int languageId) {
    languageId_ = languageId;
    for (std::size_t i = 0; i < table_.size(); ++i) {
        const CommandEntry& e = table_[i];
        // The untranslated table caption is always the source, not the current text, so switching
        // languages repeatedly does not translate a translation. It also resets the GeoInfo2
        // caption until the export menu next opens.
        captions_[i] = translate_ && *e.caption ? translate_(CaptionsContext, e.caption, e.name) : e.caption;
    }
    // Must follow the loop, which would otherwise overwrite the English captions.
    if (options_.EnglishInterface) ApplyEnglishMenuCaptions();
    const bool polish = languageId == 1045;
    visible_[index(CommandId::SWDE1)] = polish;
    visible_[index(CommandId::geo1)] = polish;
    // Two conditions meet here: the item needs both the Polish language and a found editor, so
    // returning to 1045 does not reveal it when the editor is absent.
    visible_[index(CommandId::c_rast)] = polish && rasterEditorFound_;
    frame_.Changed();
}

std::string MainCommands::Message(const char* english, const char* polish) const {
    if (options_.EnglishInterface) return english;
    // The Polish text is the key for the translation and the English one goes along as the third
    // argument. With no translator installed the Polish text is returned unchanged.
    return translate_ ? translate_(MessagesContext, polish, english) : polish;
}

// ---- Handlers --------------------------------------------------------------

void RouteToChild(MainCommands& c, const CommandEntry& e) {
    Frame& f = c.frame();
    // The entry's rule picks the receiver, in line with the test ruleLetsRun has made. Each branch
    // looks up the window again, so a direct call without a suitable window does nothing.
    switch (e.rule) {
        case Rule::EveryMap:
            everyMap(c, e.id, e.arg);
            return;
        case Rule::Map:
            if (CommandTarget* map = c.ActiveOfKind(MapWindowKind)) map->RunMainCommand(e.id, e.arg);
            return;
        case Rule::Table:
            if (CommandTarget* table = c.ActiveOfKind(PointTableWindowKind)) table->RunMainCommand(e.id, e.arg);
            return;
        case Rule::MapThenTable:
        case Rule::TableThenMap: {
            // The active window has one kind: at most one part runs.
            CommandTarget* active = c.ActiveOfKind(MapWindowKind);
            if (!active) active = c.ActiveOfKind(PointTableWindowKind);
            if (active) active->RunMainCommand(e.id, e.arg);
            return;
        }
        case Rule::Always:
        case Rule::Project:
            // Here the kind of the window is not asked: whatever child is active gets the command.
            if (CommandTarget* active = f.ChildCount() > 0 ? f.ActiveChild() : nullptr)
                active->RunMainCommand(e.id, e.arg);
            return;
    }
}

void CloseActiveChild(MainCommands& c, const CommandEntry&) {
    if (c.frame().ChildCount() > 0)
        if (CommandTarget* active = c.frame().ActiveChild()) c.frame().CloseChild(*active);
    // Runs even when nothing was closed, so the Window menu and the toolbars match the children
    // that are left.
    c.UpdateMenuItems();
}

void FreeAllWindows(MainCommands& c, const CommandEntry&) {
    c.frame().FreeAllWindows();
    c.UpdateMenuItems();
}

void CloseEveryChild(MainCommands& c, const CommandEntry&) {
    Frame& f = c.frame();
    // The list is taken before the first close, because closing shifts the child indices. A child
    // that closes others, or one that refuses to close, does not upset the loop.
    for (CommandTarget* child : lastToFirst(f))
        if (stillOpen(f, child)) f.CloseChild(*child);
    c.UpdateMenuItems();
}

void ExitProgram(MainCommands& c, const CommandEntry&) { c.frame().CloseMainWindow(); }

void PointsWithoutCode(MainCommands& c, const CommandEntry& e) {
    // The three items act as radio buttons: exactly the one that was triggered ends up checked.
    // The mode is stored before the maps are told, so a map that asks for it finds the new value.
    for (CommandId id : {CommandId::wszystkie1, CommandId::tylkoznumerem1, CommandId::niewywietlaj1})
        c.SetChecked(id, id == e.id);
    c.SetPointsWithoutCode(static_cast<PointsWithoutCodeMode>(e.arg));
    everyMap(c, e.id, e.arg);
}

void SectionDivision(MainCommands& c, const CommandEntry& e) {
    const bool on = !c.options().ShowSectionDivision;
    // Written first: a file that cannot be written leaves the switch as it was.
    TIniFile ini(ProgramBinFile("init.INI"));
    // If this throws, Trigger shows the error and neither the option nor any map has changed.
    ini.WriteBool("mapa", "godlo", on);
    c.options().ShowSectionDivision = on;
    everyMap(c, e.id, on ? 1 : 0);
}

void ContourIntervalInput(MainCommands& c, const CommandEntry&) {
    Topcja& o = c.options();
    // The field starts with the present interval, so 0.5 with two height decimals appears as
    // "0.50". Cancelling leaves the option untouched.
    const auto answer = kavro::ui::current().inputText(pick(c, "Contour line", "Cięcie warstwicowe"),
                                                       pick(c, "Input value", "Podaj wartość"),
                                                       fixedText(o.ContourInterval, o.HDecimals));
    if (!answer) return;
    std::string text = *answer;
    // A decimal comma is accepted: "0,25" becomes "0.25" before parsing. Text that is no number
    // gives a message and keeps the old interval.
    std::replace(text.begin(), text.end(), ',', '.');
    const std::optional<double> value = kavro::options::ParseDecimal(text);
    if (!value) {
        kavro::ui::showError(pick(c, "Wrong value", "Błędna wartość cięcia !"));
        return;
    }
    o.ContourInterval = *value;
}

void ContourMarkersSwitch(MainCommands& c, const CommandEntry&) {
    c.options().ContourMarkers = !c.options().ContourMarkers;
}

void DigitizerSwitch(MainCommands& c, const CommandEntry& e) {
    CommandTarget* map = c.ActiveOfKind(MapWindowKind);
    if (!map) return;
    // The map window answers whether its tablet is on afterwards.
    if (c.Checked(e.id)) {
        // The argument is the state before the click: 1 asks the map to switch off, 0 to switch
        // on. When switching on, the map's answer becomes the check mark, so a tablet that did not
        // start leaves the item unchecked.
        map->RunMainCommand(e.id, 1);
        c.SetChecked(e.id, false);
    } else {
        c.SetChecked(e.id, map->RunMainCommand(e.id, 0));
    }
}

void PresentationMode(MainCommands& c, const CommandEntry&) {
    // The item is checked exactly when fast drawing is off.
    c.options().FastMode = !c.options().FastMode;
}

void StartSymbolEditor(MainCommands& c, const CommandEntry&) {
    startFromProgramDir(c, ProgramBinFile("symbolarz"), true);
}

void StartFormEditor(MainCommands& c, const CommandEntry&) { startFromProgramDir(c, ProgramFile("druczek"), true); }

void StartRasterEditor(MainCommands& c, const CommandEntry&) {
    // The search runs again at each start, so an editor installed in the meantime is found.
    // Without one the command does nothing.
    const kavro::registry::Registry registry;
    const std::string path = FindRasterEditor(ProgramDir, registry);
    if (!path.empty()) c.frame().StartProgram(path, {});
}

void StartUpdater(MainCommands& c, const CommandEntry&) { startFromProgramDir(c, ProgramFile("update"), false); }

void CascadeWindows(MainCommands& c, const CommandEntry&) { c.frame().Cascade(); }

void TileWindows(MainCommands& c, const CommandEntry& e) { c.frame().Tile(e.arg == 1); }

void ArrangeIcons(MainCommands& c, const CommandEntry&) { c.frame().ArrangeIcons(); }

void MinimiseAll(MainCommands& c, const CommandEntry&) {
    Frame& f = c.frame();
    for (CommandTarget* child : lastToFirst(f))
        if (stillOpen(f, child)) f.MinimiseChild(*child);
}

void ActivateChild(MainCommands& c, const CommandEntry&) {
    Frame& f = c.frame();
    const int i = c.PendingWindow();
    // Outside ActivateWindow the index is -1, which fails this test, and only the menu state is
    // refreshed.
    if (i >= 0 && i < f.ChildCount())
        if (CommandTarget* child = f.Child(i)) f.Activate(*child);
    c.UpdateMenuItems();
}

void PaletteColourChosen(MainCommands& c, const CommandEntry& e) {
    if (CommandTarget* map = c.ActiveOfKind(MapWindowKind)) {
        // SetActiveColour gets -1 for "no colour", whereas the command argument below carries the
        // palette value as stored. The colour is set first, so the command runs with it in place.
        map->SetActiveColour(c.PaletteColour() == NoColour ? -1 : c.PaletteColour());
        map->RunMainCommand(e.id, c.PaletteColour());
    }
}

void DefaultColour(MainCommands& c, const CommandEntry&) {
    // Sets the palette directly instead of through ChoosePaletteColour, so no ColorPalette command
    // reaches the map; it only learns the new colour.
    c.SetPaletteColour(NoColour);
    if (CommandTarget* map = c.ActiveOfKind(MapWindowKind)) map->SetActiveColour(-1);
}

void MoreColours(MainCommands& c, const CommandEntry&) {
    const std::optional<int> chosen = c.frame().ChooseColour(c.PaletteColour());
    // This triggers ColorPalette from inside a running Trigger, so a colour from the dialog takes
    // the same path as one clicked in the palette. Cancelling changes nothing.
    if (chosen) c.ChoosePaletteColour(*chosen);
}

void OpenCalculatorWindow(MainCommands& c, const CommandEntry&) { c.frame().OpenCalculator(); }

void ShowAboutWindow(MainCommands& c, const CommandEntry&) { c.frame().ShowAbout(); }

void OpenHelpFile(MainCommands& c, const CommandEntry&) {
    const std::string file = ProgramFile(HelpFileName);
    std::error_code ec;
    // The error_code overload keeps an unreadable path from throwing; it counts as missing, and
    // the message names the full path that was tried.
    if (!std::filesystem::is_regular_file(file, ec)) {
        kavro::ui::showError(c.English() ? "The help file " + file + " is missing."
                                         : "Brak pliku pomocy " + file + ".");
        return;
    }
    c.frame().OpenHelp(file);
}
void ShowOptionsWindow(MainCommands& c, const CommandEntry&) { c.frame().ShowOptions(); }

// One handler serves all computation commands; the entry's arg tells the frame which window to
// open.
void OpenComputationWindow(MainCommands& c, const CommandEntry& e) { c.frame().OpenComputationWindow(e.arg); }

// The whole entry is passed on, since the frame needs its id to find the registered panel handler.
void RunPanelCommand(MainCommands& c, const CommandEntry& e) { c.frame().RunPanelCommand(e); }

void CustomiseToolbars(MainCommands& c, const CommandEntry&) { c.frame().CustomiseToolbars(); }

}  // namespace kavro::mainwindow
