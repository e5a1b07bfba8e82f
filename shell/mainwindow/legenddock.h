#pragma once
// The legend panel "Legenda" of the main window: one legend frame for the
// whole program, made for the map window that asks for it and made anew
// when a map window of another table asks; a closing map window frees it.
namespace kavro::legend {
class Tfrmlegendaf;
}

namespace kavro::mainwindow {

class TMapForm;

// Registers the panel "pnl_leg".
void RegisterLegendPanel();
void UnregisterLegendPanel();
// Shows the panel with the legend of the map window's table.
void ShowLegendFor(TMapForm& map);
// Frees the legend when it belongs to this map window.
void ReleaseLegendOf(TMapForm& map);
// The legend shown now; null when none.
kavro::legend::Tfrmlegendaf* CurrentLegend();

}  // namespace kavro::mainwindow
