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

// The toolbar layout of the form's bars (toolbarlayout.h), read from the
// user's registry when the commands were installed; the bar of a name, the
// user bars included.
class ToolbarLayout;
ToolbarLayout* ToolbarLayoutOf(TMainForm& form);
QToolBar* ToolbarNamed(TMainForm& form, const std::string& name);
// The bars' positions: read from the layout key at creation; the reset
// snapshot taken at the first showing unless one exists; written at exit
// unless "Przywróć" reset the layout in this run.
void LoadToolbarPositions(TMainForm& form);
void SaveToolbarResetSnapshot(TMainForm& form);
void SaveToolbarPositions(TMainForm& form);

// How companion programs are started and the colour dialog is shown; tests
// replace them. Empty functions restore the defaults (a detached process, the
// Qt colour dialog).
using ProgramStarter = std::function<void(const std::string& program, const std::vector<std::string>& arguments)>;
using ColourChooser = std::function<std::optional<int>(int initial)>;
void SetProgramStarter(ProgramStarter starter);
void SetColourChooser(ColourChooser chooser);
// How the help is shown: by default the desktop's browser opens the file's
// URL; tests catch the URL.
using UrlOpener = std::function<void(const std::string& url)>;
void SetUrlOpener(UrlOpener opener);

}  // namespace kavro::mainwindow
