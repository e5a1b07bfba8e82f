#pragma once
// The main window's menus, popups and toolbars, built from the command table
// and run by MainCommands over the window's MDI area.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class QAction;
class QMenu;
class QToolBar;
class TMainForm;

namespace kavro::mainwindow {

class MainCommands;
enum class CommandId : std::uint16_t;

// Builds the menu bar, popups and toolbars of `form` (once) and connects them.
// Called while the form is created.
void InstallMainCommands(TMainForm& form);

// The commands of a form on which InstallMainCommands ran; nullptr otherwise.
MainCommands* MainCommandsOf(TMainForm& form);

// The widgets of an item, for tests and the window's own wiring.
QAction* CommandAction(TMainForm& form, CommandId id);
QMenu* CommandMenu(TMainForm& form, CommandId id);
QToolBar* CommandToolbar(TMainForm& form, CommandId id);

// How companion programs are started and the colour dialog is shown; tests
// replace them. Empty functions restore the defaults (a detached process, the
// Qt colour dialog).
using ProgramStarter = std::function<void(const std::string& program, const std::vector<std::string>& arguments)>;
using ColourChooser = std::function<std::optional<int>(int initial)>;
void SetProgramStarter(ProgramStarter starter);
void SetColourChooser(ColourChooser chooser);

}  // namespace kavro::mainwindow
