#pragma once
// The modal dialogs of the form-sheet window: a text item ("Napis"), a
// group's shift, the sheet's print options ("Opcje"), the insertion-point
// chooser ("Pozycja"), the point-number prompt ("Numer punktu"), the work
// field ("Pole robocze"), the raster export ("Eksport formularza do pliku
// rastrowego") and the map and layer of an insertion ("Wybierz mapę i
// warstwę"). Each gets copies of its values and writes them back only when
// confirmed.
#include <QDialog>

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "map/forms/formchain.h"
#include "map/forms/window/sheetexport.h"
#include "settings/optiondefaults.h"

class Tlisttabele;
class Ttabele;

namespace kavro::forms {

// A point's coordinates by its number (X, Y, H; 1e20 when absent); nullopt
// when there is no such point.
using PointFinder = std::function<std::optional<std::array<double, 3>>(const std::string& number)>;

// What the text dialog gives back besides the record.
struct TextFollowOn {
    int ExtraLines = 0;  // 0, 1 or 2
    std::string Line2, Line3;
};
// "Wstaw >"'s lookup: the work table `work` of the project (acquired for
// the call and released) and, when named, the base table
// <baseFolder>/<baseName>.db read-only; the work table is asked first.
PointFinder PointFinderOf(Tlisttabele* project, const std::string& work, const std::string& baseFolder,
                          const std::string& baseName);
struct TextDialogEnv {
    PointFinder FindPoint;
    int XYDecimals = kavro::options::defaults::XYDecimals, HDecimals = kavro::options::defaults::HDecimals;
};
// The dialog's texts are UTF-8; the record's are code page 1250.
bool EditTextItem(QWidget* owner, TextItem& text, TextFollowOn& follow, const TextDialogEnv& env);
bool EditGroup(QWidget* owner, GroupItem& group);
struct SheetOptions {
    bool PageDivision = false, MirrorPrint = false;
    Offset Base;
};
bool EditSheetOptions(QWidget* owner, SheetOptions& options);
// The insertion point index 0 to 8; false (index unchanged) on Cancel.
bool ChooseInsertionPoint(QWidget* owner, int& index);
// X and Y of a point of the table found by number; nullopt on Cancel.
std::optional<std::array<double, 2>> AskPointNumber(QWidget* owner, Ttabele& table);

struct WorkFieldDialogEnv {
    Tlisttabele* Project = nullptr;
    bool* BlackWhite = nullptr;  // "druk cz.-biały", set at once
    kavro::map::SheetScheme Scheme = kavro::map::SheetScheme::Zones1965;
};
bool EditWorkField(QWidget* owner, WorkField& field, const WorkFieldDialogEnv& env);

// The export options, kept in the settings file's "Texp_raster_dlg";
// nullopt when closed without "Eksportuj".
std::optional<SheetExportOptions> RunSheetExportDialog(QWidget* owner, const std::vector<std::string>& fields,
                                                       const std::string& settingsFile,
                                                       const std::string& animationFile);

// The map (one of `maps`) and a layer of its opis; nullopt on Cancel.
std::optional<std::pair<std::string, std::int32_t>> ChooseMapAndLayer(QWidget* owner,
                                                                      const std::vector<std::string>& maps,
                                                                      Tlisttabele* project);

// How the dialogs are run: exec() by default.
std::function<int(QDialog&)>& FormDialogRun();

}  // namespace kavro::forms
