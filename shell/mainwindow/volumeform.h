#pragma once
// The volume and terrain-model window as a document window: made by
// "Obliczenia > Obliczanie objętości, warstwice" and by the project tree's .obj tasks.
#include <string>

class TMainForm;

namespace kavro::mainwindow {

class TCalcForm;

// A new, empty volume window (kind 22), not yet added to a main window.
TCalcForm* MakeVolumeWindow();
// A new window with the task read, added to `main`.
TCalcForm* OpenVolumeTask(TMainForm& main, const std::string& path);
void RegisterVolumeWindow();
void UnregisterVolumeWindow();

}  // namespace kavro::mainwindow
