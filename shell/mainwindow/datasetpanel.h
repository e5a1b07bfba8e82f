#pragma once
// The descriptive database in the main window: the data window docked in
// "Baza danych" (pnl_dane), its map side on the first map window of its
// table, the data sets window of "&Dane", "Otwórz okno &tabeli...",
// "Otwórz okno &mapy..." and "Otwórz okno...", and the legend's
// "Otwórz zbiór".
#include <cstdint>
#include <string>

class TMainForm;

namespace kavro::database {
class Tfrmgrop;
}

namespace kavro::mainwindow {

// Registers the panel and the commands; the map window's registration calls it.
void RegisterDataSetPanel();
void UnregisterDataSetPanel();

// Shows layer `nr`'s data set of table `table` in the data window, made
// (with the active map's "Informacja" pressed) when there is none.
void OpenDataSetPanel(TMainForm& form, const std::string& table, std::int32_t nr);
// The data window, or null.
kavro::database::Tfrmgrop* CurrentDataSetFrame();
// Frees the data window (its settings written); the panel is hidden.
void FreeDataSetPanel(TMainForm& form);
// The data sets window on page 0 (sets), 1 (tables) or 2 (maps).
void OpenDataSetsWindow(TMainForm& form, int page);

}  // namespace kavro::mainwindow
