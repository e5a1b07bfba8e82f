#pragma once
// The values of the options dialog without its widgets: filled from the
// options record, init.INI of the program's bin folder and the open project's
// opcje.INI; checked whole, then written to both files, each once and whole,
// and only then set in the record. A failure anywhere changes nothing.
#include <array>
#include <cstddef>
#include <optional>
#include <string>

struct Topcja;
class TBigIniFile;

namespace kavro::options {

class IniSource;

inline constexpr int CalibrationSetCount = 10;
inline constexpr std::size_t CalibrationSetNameLength = 50;

struct OptionsDialogValues {
    // Page "Mapa".
    std::string MapFont;        // ComboBox1; empty: none selected
    std::string MapFontSize;    // edit2, as typed
    std::string FormFont;       // ComboBox2
    int TextWidthPercent = 50;  // rx_sz_edit
    double SlantDegrees = 15;   // rx_poch
    double ScreenLabelSize = 2.2;   // rx_wc
    double PrinterLabelSize = 1.5;  // rx_wcd
    int CodeSet = 0;                // comins
    bool CharacterCodes = true;     // oznak (else oliczba)
    int MonitorSize = 0;            // combomonitor
    std::string MapScale = "1000";  // comsk, as typed
    int BackgroundColour = 16777215;  // tlo_kolor
    int RasterColour = 0;             // kol_rastra
    bool ConfirmObjectDelete = false;  // ch_uwaga
    bool ScaleLines = true;            // sk_ln
    bool LineWidthByColour = false;    // grub
    bool RotateAllTexts = false;       // cbobracaj
    bool SelectOneElement = true;      // cbzaz1
    bool MapSounds = false;            // cb_sound
    bool ShowSheetEmblem = false;      // cb_godlo
    bool WhiteCursor = false;          // cb_bialy
    bool PointCodesToLayers = true;    // cb_kody_warstwy
    bool LabelColourAsPoint = false;   // cb_kol_op
    double GridLineWidth = 0.13;       // l_siatka
    int ReferenceLineWidth = 0;        // l_odn
    int SectionLineWidth = 2;          // l_p_s
    int SectionLineColour = 8421504;   // rx_k_s
    bool WheelZoomCentred = true;      // rx_zoom_centr (rx_zoom_centr2 the inverse)
    double WheelZoomFactor = 2;        // rx_zoom_wsp
    bool OwnFills = false;             // wyp2 (wyp1 the inverse)
    double FillDensity = 1;            // rx_wypel
    bool SlideMapMenuBar = false;      // wp (hidden)
    bool ShowSectionDivision = false;  // wg (hidden)
    bool GlobalToolbars = false;       // cb_new_tool (hidden)

    // Page "Obliczenia".
    int Angles = 0;    // cb_katy: 0 "grady", 1 "stopnie", 2 "stopnie dziesiętnie "
    int AreaUnit = 0;  // cb_pow: 0 "hektary", 1 "ary", 2 "m2"
    int XYDecimals = 2, HDecimals = 3, AreaDecimals = 0, AngleDecimals = 4;  // xy, h, dp, dk
    int VerticalAngleDecimals = 4;  // dkpion (hidden)
    int Projection = 0;             // rb_od3, rb_od1, rb_od2, rb_od4, rb_od5: 0 to 4
    int Zone1965 = 0;               // strefa
    int Zone2000 = 0;               // poludnik
    std::string ProjectionFactor = "1";  // sf_wsp_odwz, as typed
    std::string HeightAboveSeaLevel = "0";  // wys_npm, metres as typed
    bool ConfirmReportSave = true;         // rap_cb
    bool StorePointsWithoutNumber = false;  // cb_bez_numeru
    bool RoundCoordinates = false;          // cb_zaokr
    bool ProjectionReductions = false;      // red_odwr
    bool WarnExistingTask = false;          // cb_zadania
    bool TaskFoldersPerTable = false;       // cb_zad_tab_rob
    bool AskReportAfterComputation = false;  // cb_pyt_rap
    int MisclosureRule = 1;                  // fdmax1, fdmax2
    std::string OriginNumber, OriginX = "0", OriginY = "0", OriginH = "0";  // pocznr, poczx, poczy, poczh (hidden)
    bool NewReports = true;                  // cb_nowe_raporty (hidden)
    std::string ReportTitleHeight = "3";     // rap_w1 (hidden)
    std::string ReportFontHeight = "2.2";    // rap_w2 (hidden)
    std::string ReportLineSpacing = "50";    // rap_ods (hidden), percent of the text height

    // Page "Parametry transmisji".
    std::string RecorderBaud = "9600";  // r12 ... r19
    int RecorderDataBits = 8;           // r6, r7, r8
    std::string RecorderParity = "n";   // rb, ro, re
    int RecorderPort = 2;               // cc: COM1 to COM9; 0: none of them
    std::string RecorderPortAsRead = "COM2";  // the stored port, written back when RecorderPort is 0
    int RecorderStopBits = 1;           // sb1, sb2
    int DigitizerBaud = 9600;           // rd1 ... rd5
    int DigitizerParity = 0;            // rd8, rd9, rd10
    int DigitizerPort = 2;              // ccd: COM1 to COM4
    int DigitizerStopBits = 1;          // rd6, rd7
    int DigitizerMode = 0;              // t0 ... t4
    bool TransferThread = true;         // cb_watek
    bool TransferMode40 = false;        // trans40
    double SendDelay = 10;              // delay, tenths of a second

    // Page "Inne".
    bool KeepWorkplace = true;        // cz
    bool BlackAndWhitePrint = false;  // chkczarno
    bool AutoNumbering = false;       // chkauto
    bool NoPageFeed = false;          // bws
    bool AutoOpenMap = true;          // a_mapy
    bool EnglishInterface = false;    // ang
    bool CheckFreeDiskSpace = true;   // cb_dsk_free
    double RasterPrintMethod = 1;     // rx_met_wyd
    bool LimitedRights = false;       // cb_ogr_prawa
    bool LoginWindow = true;          // cb_logo
    bool LoginWindowShown = false;    // cb_logo is shown to the administrator only
    std::string EditorFontHeight = "8";  // grid_font, as typed
    std::string PrinterFactorX = "1";    // druk_x, as typed
    std::string PrinterFactorY = "1";    // druk_y
    int CalibrationSet = 1;              // zestaw, 1 to 10
    std::array<std::string, CalibrationSetCount> SetNames;  // entry n-1 is set n; nazwa_wsp edits the current one
    std::array<std::string, 3> CompanyName;                 // w1, w2, w3
    std::array<std::string, 7> LineWidthFactors;            // l1 to l7, as typed
    bool AutoSave = false;              // rwl (rwy the inverse; hidden)
    std::string AutoSaveMinutes = "5";  // emin (hidden)
    std::string ArchiverPath;           // arjp (hidden)

    // The record's GlobalToolbars when the dialog opened.
    bool ToolbarsAtOpen = false;

    bool operator==(const OptionsDialogValues&) const = default;
};

// The dialog's values as it opens: from the record, bin init and, when a
// project is open (`project` not null), its opcje.INI.
OptionsDialogValues LoadOptionsDialog(const Topcja& record, IniSource& binInit, IniSource* project);
// The same from files; a file that is missing gives the defaults. Throws
// kavro::IniError when one cannot be read. `projectIni` empty: no project.
OptionsDialogValues LoadOptionsDialog(const Topcja& record, const std::string& binIni, const std::string& projectIni);

// A field that stops OK: the control's name and what to show (empty: only
// the focus goes to it).
struct OptionsDialogError {
    std::string Control;
    std::string Message;
};

inline constexpr const char* DecimalPointMessage =
    "Błąd w zapisie liczby zmiennoprzecinkowej. Prawdopodobnie zaminana kropki na przecinek, lub odwrotnie.";

// The first field that OK cannot take, in the order OK reads them.
std::optional<OptionsDialogError> ValidateOptionsDialog(const OptionsDialogValues& values);

// What the caller applies to the windows after a successful OK.
struct OptionsDialogOutcome {
    bool UseCharacterCodes = true;  // the code display mode
    bool ToolbarsChanged = false;   // GlobalToolbars differs from ToolbarsAtOpen
    int MapScale = 1000;            // the default map scale
};

// OK: checks every field, writes the dialog's keys to bin init and, with a
// project (`projectIni` not empty), to its opcje.INI, each file once and
// whole, then sets the record. On an error neither the files nor the record
// change. `values.AutoSaveMinutes` loses its sign when negative.
struct OptionsDialogResult {
    std::optional<OptionsDialogError> Error;
    OptionsDialogOutcome Outcome;
};
OptionsDialogResult SaveOptionsDialog(OptionsDialogValues& values, const std::string& binIni,
                                      const std::string& projectIni, Topcja& record);

// Writes the dialog's keys into open files (no disk access); `record` takes
// the new values. The values must have passed ValidateOptionsDialog.
OptionsDialogOutcome WriteOptionsDialog(const OptionsDialogValues& values, TBigIniFile& binInit, TBigIniFile* project,
                                        Topcja& record);

// The calibration spinner moved to `newSet` (1 to 10) by one step, down when
// `down`: the typed factors and name go to the set they were typed for, the
// factors and name of `newSet` are read, and bin init is written back. The
// typed factors must be numbers; false (and nothing changed) when they are
// not or the file cannot be written. `record` takes the typed factors.
bool SwitchCalibrationSet(OptionsDialogValues& values, int newSet, bool down, const std::string& binIni,
                          Topcja& record);

// The set stepped from: one above `newSet` after a step down, one below after
// a step up, both wrapped into 1 to 10.
int PreviousCalibrationSet(int newSet, bool down);

// A spin button's step: `text` as a number moved by `step` when it lies
// above `low` (a step down) or below `high` (a step up), shown with
// `decimals` decimals; nullopt when the text is not a number or the step is
// not allowed.
std::optional<std::string> SpinStep(const std::string& text, double step, double low, double high, int decimals);

}  // namespace kavro::options
