#pragma once
// The field-book window in the main window: "Obliczenia > Dziennik kątów i
// boków" and the project tree's .dzi tasks.
#include <string>

namespace kavro::mainwindow {

class TCalcForm;

// A new, empty field-book window (kind 28), not yet added to a main window.
TCalcForm* MakeFieldBookWindow();
// The same with the task read (the project tree's entry).
TCalcForm* MakeFieldBookWindow(const std::string& path);
// Connects and disconnects "&Dziennik kątów i boków".
void RegisterFieldBookWindow();
void UnregisterFieldBookWindow();

}  // namespace kavro::mainwindow
