#pragma once
// The DOS-edition drawing (GRF) and Geo-Info imports of the "&Import"
// submenu, shared by the map window and the point-table window: the open
// dialogs, the variant of the instruction's code set, and the redraw of the
// table's map windows afterwards.
#include <string>

class QWidget;
class TMainForm;
class Ttabele;

namespace kavro::mainwindow {

// What "&Geo-Info" does under a code set: the table's own reader (code set
// 1), the Geo-Info importer of the later code sets (2, 4), or nothing.
enum class GeoInfoVariant { None, TableReader, Importer };
GeoInfoVariant GeoInfoImportVariant(int codeSet);
// The export dialog's mode of "&Geo Info 2.0": "gi", "gi26", or empty.
std::string GeoInfoExportMode(int codeSet);

// "G&rafika z KAVRO DOS (*.grf)": the file, the scale and the drawing read
// into the table's map. True when imported.
bool RunGrfImport(QWidget* parent, Ttabele& table);

// "&Geo-Info": under code set 1 the chosen files read into the table (the
// hourglass meanwhile); the other variants are not built, and do nothing.
// Every map window of the table is redrawn afterwards (also when the dialog
// was cancelled) when `form` is given.
void RunGeoInfoImport(QWidget* parent, Ttabele& table, int codeSet, TMainForm* form);

// "Tango, Geo-Info V" (by number) and "Tango, Geo-Info V wersja 2" (by
// identifier): the file read into the table's map, what was passed over
// said. The file's folder is remembered in the table's .grd file. True when
// imported.
bool RunTangoImport(QWidget* parent, Ttabele& table, bool byIdent);
// "EWMapa - wektory": a GW file chosen and read into the table's map; true
// when it was read.
bool RunEwmapaGwImport(QWidget* parent, Ttabele& table);

// Redraws every open map window of the table `tableName`.
void RedrawMapWindows(TMainForm& form, const std::string& tableName);

// "Zbiory" in import mode as the layer chooser of the object lists.
void InstallObjectListChooser();

}  // namespace kavro::mainwindow
