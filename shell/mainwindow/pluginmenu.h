#pragma once
// The "Wtyczki" menu of the main window: one item per plug-in of the
// program's "wtyczki" folder (plugins.h), each started with the project's
// arguments through the commands' frame.
class QMenu;
class TMainForm;

namespace kavro::mainwindow {

// Appends "Wtyczki" to the menu bar when <ProgramDir>/wtyczki exists. Called
// once by the main window's creation, after the commands are installed.
void BuildPluginMenu(TMainForm& form);

// The menu built; nullptr when there is none.
QMenu* PluginMenu(TMainForm& form);

}  // namespace kavro::mainwindow
