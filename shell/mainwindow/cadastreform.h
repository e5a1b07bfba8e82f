#pragma once
// The parcel windows from the main window: "&Działki", "&Użytki" and the
// three items of "&Rozliczenie użytków", with the program's options and
// tables.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "cadastre/window/cadastreenv.h"

class QWidget;
class TMainForm;
class Tfrmdzialki;

namespace kavro::mainwindow {

// What the cadastral windows get from the session.
kavro::cadastre::CadastreEnv CadastreEnvNow();
// A new parcel window of `kind` for the work table, after the checks of the
// main window (a project, a work table, its map folder); null when one fails.
Tfrmdzialki* OpenParcelWindow(TMainForm& main, char kind);
// The open parcel window, or a new one of `kind` for `table`, loaded with the
// object (the map window's and the data window's "edit the object").
Tfrmdzialki* EditParcelObject(QWidget* owner, const std::string& table, std::int32_t idO, std::int32_t layer, char kind);

// The map window's "Edytor obiektów" on a parcel or land-use layer: a new
// parcel window of `kind` for `table` unless one is open (then that one).
Tfrmdzialki* OpenParcelWindowForMap(QWidget* owner, const std::string& table, char kind);

// The data window's "Edytuj obiekt": the object of a parcel or land-use
// layer in the parcel window; other layers are not its to edit.
void EditLayerObject(QWidget* owner, const std::string& table, std::int32_t layer, std::int32_t idO);

// The parcel window closed and freed, when there is one (all windows or
// the project closed: it holds a table of the project's list).
void CloseParcelWindow();

// The open dialog of the GEO, CTD and XML manager (filter "Name|*.a;*.b|...",
// several files); tests replace it.
using GeoFilesChooser = std::function<std::vector<std::string>(QWidget* parent, const std::string& filter)>;
GeoFilesChooser& GeoManagerOpenDialog();

void RegisterCadastreWindows();
void UnregisterCadastreWindows();

}  // namespace kavro::mainwindow
