#pragma once
// The map window's bar fields and switches as plain values over the
// controller: the status bar's automatic number, code and height fields,
// the display switches (square grid, quick point labels, information,
// background) and the sheet designation under the mouse.
#include <cstdint>
#include <string>

class Ttabele;

namespace kavro::mapwindow {

class MapController;

// The code field once left: the typed text resolved to a code, shown as the
// code's own text; empty when no code answers to it.
std::string CodeFieldText(const Ttabele& table, const std::string& typed);
// Edit_kod left: the settings keep the resolved code's text, new points take
// that code while automatic numbering is on.
void LeaveCodeField(MapController& map, const std::string& typed);

// SiatkaKwadratow clicked, `down` its state as the click left it: off, on,
// second mode, off. Returns the state the button shows then. A grid that is
// on is drawn over the present picture; switched off, the view is redrawn.
bool SquareGridClicked(MapController& map, bool down);

// sb_fast_opis: the point labels on or off, redrawn.
void QuickLabelsClicked(MapController& map, bool on);

// Informacja: the information switch (MAPA.INI "informacja").
void InformationClicked(MapController& map, bool on);

// sb_tlo: the background after `current` with the options' colour: colour,
// black, white, colour; with a white or black colour only black and white.
std::int32_t NextBackground(std::int32_t optionsColour, std::int32_t current);
void BackgroundClicked(MapController& map);

// pnl_godlo: with the select tool, the designation of the sheet at the
// map's scale under the last mouse position; empty otherwise.
std::string SheetUnderMouse(MapController& map);

// One tick of the auto-hidden top bar: the bar's next top from its top, its
// width and height and the cursor in the window's client pixels. With the
// cursor within 30 pixels of the bar's place it comes 5 pixels down, else
// it goes 5 pixels up, never above its own height nor below 0. Not
// `sliding`: 0.
int TopBarTop(bool sliding, int top, int width, int height, int cursorX, int cursorY);

}  // namespace kavro::mapwindow
