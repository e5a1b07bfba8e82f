#pragma once
// The docked panel "Lista projektów" (pnl_proj): its tool bar and the
// project-tree frame it holds, with the window hooks through which the tree
// opens and closes the main window's document windows.
#include "project/tree/treecontext.h"
#include "shell/mainwindow/commands.h"

class QDockWidget;
class TMainForm;
class Tfrmprojekf;

namespace kavro::mainwindow {

inline constexpr const char* ProjectPanelName = "pnl_proj";

// Registers the panel and its commands ("&Projekty" flips the panel; shown,
// its frame is made when missing and the current project is focused), before
// the main window is made (dockpanels.h); the second removes them.
void RegisterProjectPanel();
void UnregisterProjectPanel();

// The panel, and its frame once made; nullptr otherwise.
QDockWidget* ProjectDock(TMainForm& form);
Tfrmprojekf* ProjectTreeFrame(TMainForm& form);
// Makes the frame anew in the panel (otworz_projekty).
Tfrmprojekf* OpenProjectTree(TMainForm& form);
// The hooks through which an "Obliczenia" branch (the project tree's, the
// legend's) starts a computation window of a kind or opens a task file.
void SetComputationTaskHooks(TMainForm& form, kavro::project::TreeShell& shell);

}  // namespace kavro::mainwindow
