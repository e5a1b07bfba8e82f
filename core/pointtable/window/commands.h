#pragma once
// The commands of the point-table window that live outside the window's own
// code: point files, duplicate and near points, the selection dialogs, the
// point tools and the structure editor. Each is registered under the name of
// the window operation it performs (the names below); the window's menus and
// the main window's table items call the registered function with the active
// window, and show an entry whose name has no function as disabled.
//
// A module registers its commands from an install function that app/modules.cpp
// calls at start (no static initialisers: the libraries are static).
#include <functional>
#include <string>
#include <string_view>
#include <vector>

class Tfrmbaza;

namespace kavro::pointtable {

using PointTableCommand = std::function<void(Tfrmbaza&)>;

// Registers the function of a command, replacing the one before; an empty
// function removes it.
void RegisterPointTableCommand(std::string_view name, PointTableCommand command);
// The registered function; nullptr when the command has none.
const PointTableCommand* FindPointTableCommand(std::string_view name);
// Runs the command on the window; false (and nothing done) without a function.
bool RunPointTableCommand(std::string_view name, Tfrmbaza& window);
// The names that have a function, sorted.
std::vector<std::string> RegisteredPointTableCommands();

// Command names.
namespace cmd {
// Point files.
inline constexpr std::string_view ImportP89 = "ImportP89";
inline constexpr std::string_view ExportP89 = "ExportP89";
inline constexpr std::string_view ImportDosEdition = "ImportDosEdition";    // .tvo
inline constexpr std::string_view ExportDosEdition = "ExportDosEdition";    // .tvo
inline constexpr std::string_view ExportKartometr = "ExportKartometr";      // X, Y
inline constexpr std::string_view ExportKartometrXYH = "ExportKartometrXYH";// X, Y, H
// Point files of other programs (exchange/points).
inline constexpr std::string_view ImportText = "ImportText";                // "Plik tekstowy"
inline constexpr std::string_view ExportText = "ExportText";
inline constexpr std::string_view ImportGsi = "ImportGsi";                  // Leica GSI
inline constexpr std::string_view ExportGsi8 = "ExportGsi8";                // 8-character words
inline constexpr std::string_view ExportGsi16 = "ExportGsi16";              // 16-character words
inline constexpr std::string_view ImportTopconGts = "ImportTopconGts";
inline constexpr std::string_view ImportTopconSss = "ImportTopconSss";
inline constexpr std::string_view ImportCodedGsi = "ImportzakodowanychpunktwwformacieGSI1Click";
// Duplicate and near points.
inline constexpr std::string_view CheckDuplicateNumbers = "CheckDuplicateNumbers";
inline constexpr std::string_view CheckNearPoints = "CheckNearPoints";
// Selection dialogs.
inline constexpr std::string_view SelectByRowRange = "SelectByRowRange";
inline constexpr std::string_view SelectByNumberRange = "SelectByNumberRange";
inline constexpr std::string_view SelectByNumberMask = "SelectByNumberMask";
inline constexpr std::string_view SelectByArea = "SelectByArea";
inline constexpr std::string_view SelectBySql = "SpeedButton8Click";        // "Zaznacz zapytaniem SQL"
// Point tools.
inline constexpr std::string_view RenumberPoints = "RenumberPoints";
inline constexpr std::string_view TranslatePoints = "TranslatePoints";      // shift and scale
inline constexpr std::string_view SievePoints = "SievePoints";
inline constexpr std::string_view ChangeCodes = "ChangeCodes";              // Tfrmzmkodu
inline constexpr std::string_view ChooseEditFields = "ChooseEditFields";    // Tfrmcoed
// Points sent to and received from instruments (Tfrmpsion).
inline constexpr std::string_view CoordinateTransfer = "CoordinateTransfer";
// Structure editor.
inline constexpr std::string_view EditStructure = "SpeedButton3Click";      // "Struktura tabeli"
}  // namespace cmd

}  // namespace kavro::pointtable
