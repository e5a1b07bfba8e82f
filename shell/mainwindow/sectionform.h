#pragma once
// The cross-section window as a document window: made by "Obliczenia >
// Przekroje pionowe" and by the project tree's .prt tasks.
#include <string>

class TMainForm;

namespace kavro::mainwindow {

class TCalcForm;

// A new, empty cross-section window (kind 27), not yet added to a main window.
TCalcForm* MakeSectionWindow();
// A new window with the task read, added to `main`.
TCalcForm* OpenSectionTask(TMainForm& main, const std::string& path);
void RegisterSectionWindow();
void UnregisterSectionWindow();

}  // namespace kavro::mainwindow
