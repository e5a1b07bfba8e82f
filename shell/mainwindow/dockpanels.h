#pragma once
// The panels docked beside the main window's MDI area ("Lista projektów",
// "Baza danych", ...) and the commands of the command table that they run.
//
// A subsystem that owns a panel registers it before the main window is made
// (the program does it in app/modules.cpp, with the layers below the shell
// reached from there). The main window's creation makes one QDockWidget per
// registered panel, named and captioned as registered, in its dock area and
// hidden unless the panel asks to be shown; the panel's content is made by
// its Make function the first time it is asked for (DockPanelContent) and
// lives until the main window is destroyed. A panel registered after the
// creation appears in windows made later only.
//
// A command of the table is given to a panel by one line of commands.inc:
// its handler RunPanelCommand (routing.h) and no "missing" mark. The panel's
// subsystem registers what the command does with RegisterPanelCommand, also
// before the main window is made; a command with RunPanelCommand and nothing
// registered then is shown disabled.
#include <cstdint>
#include <functional>
#include <string>

class QDockWidget;
class QWidget;
class TMainForm;

namespace kavro::mainwindow {

struct CommandEntry;
enum class CommandId : std::uint16_t;

struct DockPanel {
    std::string Name;     // the dock widget's object name, e.g. "pnl_proj"
    std::string Caption;  // its title, e.g. "Lista projektów"
    bool Left = true;     // the left dock area; otherwise the right one
    bool ShownAtStart = false;
    // Makes the content, parented to the dock by the caller; nullptr: the
    // panel stays empty and is asked again next time.
    std::function<QWidget*(TMainForm& form, QDockWidget& dock)> Make;
    // Runs when the start timer has reopened the last project, for a panel
    // whose content exists (e.g. the tree shows the current project).
    std::function<void(TMainForm& form, QDockWidget& dock, QWidget& content)> Started;
};

// Registers a panel, replacing one of the same name.
void RegisterDockPanel(DockPanel panel);
// Removes the registration of a panel; windows that have it keep it.
void UnregisterDockPanel(const std::string& name);

// The panel's dock widget on `form`; nullptr when the form has none of that
// name.
QDockWidget* DockPanelOf(TMainForm& form, const std::string& name);
// The panel's content; made first when `make` is set and there is none yet.
QWidget* DockPanelContent(TMainForm& form, const std::string& name, bool make = true);

// What a command of the table does when its handler is RunPanelCommand.
using PanelCommand = std::function<void(TMainForm& form, const CommandEntry& entry)>;
// Registers the work of a command, replacing the one before; an empty
// function removes it.
void RegisterPanelCommand(CommandId id, PanelCommand run);
// The registered work of a command; nullptr when it has none.
const PanelCommand* FindPanelCommand(CommandId id);

// For the main window: its creation makes the docks of the registered
// panels, its start timer runs their Started functions, its destruction
// frees their content.
void InstallDockPanels(TMainForm& form);
void DockPanelsStarted(TMainForm& form);
void FreeDockPanels(TMainForm& form);

}  // namespace kavro::mainwindow
