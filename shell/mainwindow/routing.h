#pragma once
// The main window's command routing without widgets: MainCommands keeps the
// state of every item of the command table (enabled, checked, shown, caption),
// runs commands by their rule over the kinds of the open document windows,
// and follows the active window with the toolbars. The main window's widgets
// (commandswidgets.h) show that state and report the user's actions here.
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "shell/mainwindow/commands.h"

struct Topcja;

namespace kavro::registry {
class Registry;
}

namespace kavro::mainwindow {

// What the commands need of the MDI frame. Children are numbered as the
// frame lists them, 0 the topmost.
class Frame {
public:
    virtual ~Frame() = default;
    virtual int ChildCount() const = 0;
    virtual CommandTarget* Child(int index) const = 0;
    virtual CommandTarget* ActiveChild() const = 0;
    virtual void Activate(CommandTarget& child) = 0;
    // Asks the child to close: its own close handling runs.
    virtual void CloseChild(CommandTarget& child) = 0;
    virtual void MinimiseChild(CommandTarget& child) = 0;
    // Frees every child without its close handling, then the side windows.
    virtual void FreeAllWindows() = 0;
    virtual void Cascade() = 0;
    virtual void Tile(bool vertical) = 0;
    virtual void ArrangeIcons() = 0;
    virtual void NextWindow() = 0;
    virtual void CloseMainWindow() = 0;
    // Starts a program without waiting for it; a failure is silent.
    virtual void StartProgram(const std::string& program, const std::vector<std::string>& arguments) = 0;
    // The colour dialog started at `initial`; nullopt when cancelled.
    virtual std::optional<int> ChooseColour(int initial) = 0;
    // Opens another calculator window.
    virtual void OpenCalculator() = 0;
    // Shows the About box modally.
    virtual void ShowAbout() = 0;
    // Shows an HTML file in the desktop's browser.
    virtual void OpenHelp(const std::string& /*file*/) {}
    // Shows the options dialog modally; after OK the windows follow the options.
    virtual void ShowOptions() {}
    // The state of some items changed: show it.
    virtual void Changed() = 0;
    // Runs the work that a docked panel registered for the command
    // (dockpanels.h).
    virtual void RunPanelCommand(const CommandEntry& /*entry*/) {}
    // Opens a new computation window of the window kind (12 transformation).
    virtual void OpenComputationWindow(int /*moduleKind*/) {}
    // "Paski narzędzi": the toolbar customiser, modal.
    virtual void CustomiseToolbars() {}
};

// The palette's value for no colour chosen.
inline constexpr int NoColour = 536870911;

// Points without code on the maps: the radio items of "W&yświetlanie punktów
// bez kodu", handed to the map windows as their argument.
enum class PointsWithoutCodeMode { All = 0, WithNumber = 1, None = 2 };

// The raster editor: <programDir>/gridell when that file exists, otherwise
// the folder of HKEY_LOCAL_MACHINE \SOFTWARE\k9\Gridell InstallPath followed
// by /gridell (not checked); empty when neither is known.
std::string FindRasterEditor(const std::string& programDir, const kavro::registry::Registry& registry);

// The program's help, made from the command table at build time.
inline constexpr const char* HelpFileName = "pomoc/kavro.html";

// The toolbar switches of <ProgramDir>/opcje.ini [Ttool_dlg]: the table
// toolbar follows the window when cb_tab.Checked is "True" (the default), the
// map toolbars when cb_map.Checked is not "False" (default "False").
struct ToolbarFollow {
    bool table = true;
    bool map = false;
};
ToolbarFollow ReadToolbarFollow(const std::string& opcjeIni);

// The translation contexts of the command captions (keyed by the command's
// name) and of the message pairs (keyed by their English text).
inline constexpr const char* CaptionsContext = "MainCommands";
inline constexpr const char* MessagesContext = "Messages";

class MainCommands {
public:
    MainCommands(Frame& frame, Topcja& options, std::span<const CommandEntry> table = MainCommandTable());

    std::span<const CommandEntry> Table() const { return table_; }
    const CommandEntry& Entry(CommandId id) const { return table_[index(id)]; }
    Frame& frame() { return frame_; }
    Topcja& options() { return options_; }

    // State of an item as the widgets show it.
    bool Built(CommandId id) const { return built_[index(id)]; }
    bool Allowed(CommandId id) const;
    // Built, allowed, and enabled with every menu that holds it.
    bool Enabled(CommandId id) const;
    bool Checked(CommandId id) const;
    bool Visible(CommandId id) const { return visible_[index(id)]; }
    std::string Caption(CommandId id) const { return captions_[index(id)]; }
    void SetVisible(CommandId id, bool visible);

    // Runs the command as a click on its item does. False when the item is
    // not built, not enabled or not allowed, or when its rule stopped it.
    bool Trigger(CommandId id);
    // The window list: activates the child `index`.
    bool ActivateWindow(int index);
    // The colour palette: a colour cell was chosen.
    bool ChoosePaletteColour(int colour);

    // Rules that run when a submenu opens: "&Tabela", "&Mapa", "&Sortowanie",
    // "&Import" and "&Eksport". Other menus change nothing.
    void AboutToShow(CommandId menu);

    // The active document window changed, or a window opened or closed.
    void UpdateMenuItems();
    void SetMapToolbars(bool active);
    void EnableMapToolbarItems(bool enabled);
    void SetTableToolbar(bool active);
    // Sets the palette colour; a negative value selects no colour.
    void ustaw_kolor(int colour);
    int PaletteColour() const { return palette_; }
    void NextWindow() { frame_.NextWindow(); }

    // A toolbar was shown or hidden. Remembered as the user's choice unless
    // the program itself is switching the toolbars.
    void ToolbarVisibilityChanged(CommandId toolbar, bool visible);
    int ToolbarTag(CommandId toolbar) const { return tags_[index(toolbar)]; }
    // While the program shows or hides toolbars (the top dock's tag).
    bool SwitchingToolbars() const { return dockUpTag_ == 1; }
    void SetSwitchingToolbars(bool on) { dockUpTag_ = on ? 1 : 0; }

    void SetToolbarFollow(ToolbarFollow follow) { follow_ = follow; }
    ToolbarFollow GetToolbarFollow() const { return follow_; }

    // The captions of the English interface.
    void ApplyEnglishMenuCaptions();
    // Hides the items that the interface language or a missing raster editor
    // leave out.
    void ApplyStartVisibility(int languageId, bool rasterEditorFound);

    // Looks up the text of `source` in the interface language; `key` tells
    // apart two texts with the same source. Empty: the Polish texts.
    using Translate = std::function<std::string(const char* context, const char* source, const char* key)>;
    void SetTranslate(Translate translate) { translate_ = std::move(translate); }
    // The interface language changed to `languageId`: every caption in that
    // language (the Polish one where it has none), then the English ones when
    // the options' English switch is on; the items of the Polish interface
    // only shown or hidden; the identifier handed to the companion programs.
    void ApplyLanguage(int languageId);
    // One text of a message pair: the English one with the options' English
    // switch on, otherwise the Polish one in the interface language.
    std::string Message(const char* english, const char* polish) const;

    // Rights of the logged-in user. A command that changes data needs every
    // right of DataChangeRights().
    void SetRights(std::uint32_t rights) { rights_ = rights; }
    void SetDataChangeRights(std::uint32_t rights) { dataChangeRights_ = rights; }
    std::uint32_t DataChangeRights() const { return dataChangeRights_; }

    // The interface language handed to the companion programs (1045 Polish).
    void SetLanguageId(int id) { languageId_ = id; }
    int LanguageId() const { return languageId_; }

    PointsWithoutCodeMode PointsWithoutCode() const { return pointsMode_; }

    // For the handlers of the table.
    bool English() const;
    CommandTarget* ActiveOfKind(std::uint8_t kind) const;
    int PendingWindow() const { return pendingWindow_; }
    void SetChecked(CommandId id, bool checked) { checked_[index(id)] = checked; }
    void SetEnabledState(CommandId id, bool enabled) { enabled_[index(id)] = enabled; }
    void SetCaption(CommandId id, std::string caption) { captions_[index(id)] = std::move(caption); }
    void SetPointsWithoutCode(PointsWithoutCodeMode mode) { pointsMode_ = mode; }
    void SetPaletteColour(int colour) { palette_ = colour; }

private:
    std::size_t index(CommandId id) const { return static_cast<std::size_t>(id); }
    bool ancestorsEnabled(std::size_t i) const;
    bool ruleLetsRun(const CommandEntry& e);
    void applyToolGroup(const CommandEntry& e);
    void setItemsOf(CommandId toolbar, bool enabled);

    Frame& frame_;
    Topcja& options_;
    std::span<const CommandEntry> table_;
    std::vector<int> parent_;  // index of the holding item; -1 for none
    std::vector<bool> built_, enabled_, checked_, visible_;
    std::vector<int> tags_;
    std::vector<std::string> captions_;
    int dockUpTag_ = 0;
    int palette_ = NoColour;
    int pendingWindow_ = -1;
    ToolbarFollow follow_;
    std::uint32_t rights_ = ~std::uint32_t{0};
    std::uint32_t dataChangeRights_;
    int languageId_ = 1045;
    bool rasterEditorFound_ = true;
    Translate translate_;
    PointsWithoutCodeMode pointsMode_ = PointsWithoutCodeMode::WithNumber;
};

// The six toolbars that follow map windows.
std::span<const CommandId> MapToolbars();

// Handlers named by the command table.
void RouteToChild(MainCommands&, const CommandEntry&);
void CloseActiveChild(MainCommands&, const CommandEntry&);
void FreeAllWindows(MainCommands&, const CommandEntry&);
void CloseEveryChild(MainCommands&, const CommandEntry&);
void ExitProgram(MainCommands&, const CommandEntry&);
void PointsWithoutCode(MainCommands&, const CommandEntry&);
void SectionDivision(MainCommands&, const CommandEntry&);
void ContourIntervalInput(MainCommands&, const CommandEntry&);
void ContourMarkersSwitch(MainCommands&, const CommandEntry&);
// "&Digitizer": the tablet of the active map window off (checked) or on; the
// check shows whether it is on.
void DigitizerSwitch(MainCommands&, const CommandEntry&);
void PresentationMode(MainCommands&, const CommandEntry&);
void StartSymbolEditor(MainCommands&, const CommandEntry&);
void StartFormEditor(MainCommands&, const CommandEntry&);
void StartRasterEditor(MainCommands&, const CommandEntry&);
void StartUpdater(MainCommands&, const CommandEntry&);
void CascadeWindows(MainCommands&, const CommandEntry&);
void TileWindows(MainCommands&, const CommandEntry&);
void ArrangeIcons(MainCommands&, const CommandEntry&);
void MinimiseAll(MainCommands&, const CommandEntry&);
void ActivateChild(MainCommands&, const CommandEntry&);
void PaletteColourChosen(MainCommands&, const CommandEntry&);
void DefaultColour(MainCommands&, const CommandEntry&);
void MoreColours(MainCommands&, const CommandEntry&);
void OpenCalculatorWindow(MainCommands&, const CommandEntry&);
void ShowAboutWindow(MainCommands&, const CommandEntry&);
// "&Pomoc Kavro": the help HelpFileName of the program folder, or a message
// that it is missing.
void OpenHelpFile(MainCommands&, const CommandEntry&);
void ShowOptionsWindow(MainCommands&, const CommandEntry&);
// A computation window of the kind in the command's argument.
void OpenComputationWindow(MainCommands&, const CommandEntry&);
void CustomiseToolbars(MainCommands&, const CommandEntry&);
// The command's work is a docked panel's (dockpanels.h): the command is built
// once the panel has registered it.
void RunPanelCommand(MainCommands&, const CommandEntry&);

}  // namespace kavro::mainwindow
