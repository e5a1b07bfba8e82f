#pragma once
// The precise levelling window as a document window: made by
// "Obliczenia > Niwelacja precyzyjna" and by the project tree's .nip tasks.
#include <string>

class TMainForm;

namespace kavro::mainwindow {

class TCalcForm;

// A new, empty precise levelling window (kind 7), not yet added to a main window.
TCalcForm* MakePreciseWindow();
// A new window with the task read, added to `main`.
TCalcForm* OpenPreciseTask(TMainForm& main, const std::string& path);
// "Niwelacja precyzyjna" of the menu.
void RegisterPreciseWindow();
void UnregisterPreciseWindow();

}  // namespace kavro::mainwindow
