#pragma once
// The tachymetry window without its widgets: one station on the computation
// frame. The grid rows are a RowList (grid row i is table row i + 1) whose
// values are those of an ObservationRow; the station fields and modes are
// members. Computing, the task files and the misclosures are the station
// model's (compute/tachymetry); this class turns rows into a Station and
// back, answers the computation's questions through the hooks below and
// writes the report.
#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "compute/basic/calcframe.h"
#include "compute/tachymetry/angletask.h"
#include "compute/tachymetry/conversions.h"
#include "compute/tachymetry/stationcalc.h"
#include "compute/tachymetry/tachtask.h"
#include "compute/tachymetry/tachydrag.h"
#include "core/services/side/misclosures.h"

namespace kavro::tachy {

// The values of a grid row.
enum RowValue {
    VDistance,
    VDirection,
    VVertical,
    VTarget,
    VOffset,
    VX,
    VY,
    VH,
    VReference,        // 1: a reference row
    VHeightReference,  // 1: a height-reference row
    kRowValueCount
};

inline constexpr int kReportSwitchCount = 23;  // keys "-1" to "21"
inline constexpr const char* kSettingsSection = "Tachimetria";

// The switches of a fresh installation: "0" to "9" and "12" on.
std::array<bool, kReportSwitchCount> DefaultReportSwitches();

// The settings of init.INI [Tachimetria] the window reads when made.
struct TachySettings {
    std::array<bool, kReportSwitchCount> Switches = DefaultReportSwitches();  // index = key + 1
    double M0 = 0;
    bool AutoSave = false;
    bool Reduced = false;
    bool Zenith = true;
    bool AlwaysStationHeight = false;
};
// At creation: "0" to "12" default on, then "-1", "10", "11", "13" to "21"
// default off (so "10" and "11" default off).
TachySettings ReadTachySettings(const std::string& iniPath);
// After the report dialog: every key with the default on.
std::array<bool, kReportSwitchCount> ReadReportSwitchesAfterDialog(const std::string& iniPath);
void WriteReportSwitches(const std::string& iniPath, const std::array<bool, kReportSwitchCount>& switches);
// At close: the modes and the column keys "Col0" to "Col10".
void WriteTachyModes(const std::string& iniPath, bool reduced, bool zenith, bool alwaysHeight,
                     const std::array<int, 11>& columns);

// The allowed linear misclosure of a distance (metres); NoValue for none.
double AllowedLinearMisclosure(int rule, double d);

// The sort key of a picket number: front and back parts right-aligned in 15
// each (split at the first '/', else '.', else '\\', else after the last
// digit), so that 9 < 10, 2/5 < 10/1 and 12 < 12a.
std::string PicketSortKey(const std::string& number);

// What the renumbering dialog asks.
struct RenumberRequest {
    std::string First;  // whole number; empty: 0
    std::string Step;   // whole number; empty: the old numbers are kept
    std::string Prefix, Suffix;
    bool OnlyPickets = true;
};

// The renumbering dialog's settings, init.INI [Tach_ren].
RenumberRequest ReadRenumberSettings(const std::string& iniPath);
void WriteRenumberSettings(const std::string& iniPath, const RenumberRequest& r);

class TachyFrame : public kavro::calc::CalcFrame {
public:
    TachyFrame();

    kavro::calc::RowList Rows;
    StationData Data;
    DistanceMode Distances = DistanceMode::Reduced;
    VerticalMode Verticals = VerticalMode::Zenith;
    VerticalCircle Circle = VerticalCircle::Zenith;
    double M0 = 0;  // grads
    bool AlwaysStationHeight = false;
    bool AutoSave = false;
    std::array<bool, kReportSwitchCount> ReportSwitches;
    bool ReportSwitch(int key) const { return ReportSwitches[static_cast<std::size_t>(key + 1)]; }
    // Sketch items: reference points, the station, sight lines.
    bool SketchReferences = false;
    bool SketchStation = false;
    bool SketchDirections = false;

    // What the last computation left; cleared on open and clear.
    StationResults Results;
    // The outcome of the last computation.
    CalcReport LastOutcome;

    // Hooks of the window; unset: cancelled, no, nothing shown.
    // The misclosure window; false is its Cancel.
    std::function<bool(const kavro::side::Misclosures& m)> ShowMisclosures;
    std::function<bool(PointRecord& point, const std::string& caption)> EnterCoordinates;
    std::function<bool(const std::string& number, double& height)> AskHeight;
    std::function<void(int code)> ShowErrorCode;
    // The resection's result (OK stores the station).
    std::function<bool(const std::string& text)> ConfirmResection;
    // The task browser; unset: the task file dialog. Gives the path chosen.
    std::function<std::optional<std::string>()> ChooseTask;
    // After points were stored.
    std::function<void()> RedrawMap;

    // The settings read at creation.
    void ApplySettings(const TachySettings& s);
    std::string SettingsFile() const;

    Station ToStation() const;
    void FromStation(const Station& st);
    CalcOptions Options() const;
    // The misclosures of the last computation as the misclosure window shows them.
    kavro::side::Misclosures MisclosuresOf(const StationResults& r) const;

    // Rows a grid shows: up to the last with data, plus one (at least 2).
    int ShownRows() const;

    // "Wykonaj obliczenia": compute with the misclosure window, then the
    // report question.
    void OblBtnClick();
    // The computation without the misclosure window (report, sketch).
    void ComputeQuietly();
    // "Drukuj wyniki": journal off (restored after), compute when switch 14
    // is on, wyniki.tmp, rap.rtf and the editor.
    void PrintReport();
    // "Raport": compute when switch 14 is on, then make_raport.
    void FileReport();
    // "Rysunek" > "&Rysuj": compute quietly, write the sketch files, show them.
    void DrawSketch();
    // modyfikacja: AskUnsaved, or with AutoSave the save without a question;
    // a save that does not write (dialog cancelled, failure) is Cancel (3)
    // and the data stay.
    int Modyfikacja();
    // "Nowe dane" (cls_spread): false when cancelled.
    bool NewDataCommand();
    // FormCloseQuery.
    bool MayClose() { return Modyfikacja() != 3; }
    // "Wczytaj zadanie": the question, the browser, the task read; a path
    // that does not exist reads nothing and empties the task name.
    bool OpenTaskCommand();
    // "Doczytaj zadanie": a .tch appended after the last observed row; other
    // kinds replace the table.
    bool AppendCommand();
    // F5 / F6 on a grid row.
    void ToggleReference(int gridRow);
    void ToggleHeightReference(int gridRow);
    // "&Wstaw linie": refused with a message when the last row holds data
    // (it would be pushed out); the rows below move down with their results.
    bool InsertObservationRow(int gridRow);
    // "Posortuj pikiety": the pickets of the leading numbered rows by
    // PicketSortKey; reference rows keep their places, rows move whole (with
    // their X, Y, H), numbers stay as typed.
    void SortPickets();
    // "Błąd indeksu": the typed m0 (grads); false and a message when it is
    // not a number. Writes init.INI [Tachimetria] m0.
    bool SetIndexError(const std::string& text);
    // A recent code (up to its first blank, 5 characters) into a row.
    void PutCode(int gridRow, const std::string& caption);
    // "Przenumerowanie pikiet" with the dialog's answer.
    void Renumber(const RenumberRequest& r);
    // The rows from the first in use: number or direction (at most 999).
    int RowsInUse() const;
    // Ctrl+End: the first grid row not in use (no number, no direction);
    // -1 when every row is.
    int FirstUnusedRow() const;
    // Leaving the code column: the row's code in capitals.
    void UpperCaseCode(int gridRow);
    // What a drag from the grid carries: the station fields and a grid row.
    TachyDrag DragOf(int gridRow) const;

    // "Dz&iennik kątów": the angle task <project>/<name>.kty of the last
    // computation; the outcome's message is shown.
    AngleTaskOutcome AngleTaskCommand(const std::string& name);
    // The column conversions; each marks the data modified when it changed
    // a row and names the rows it could not convert.
    void ConvertDistancesCommand();
    void ConvertVerticalsCommand();
    void ConvertAnglesCommand(bool decimalDegrees);
    // "Podaj wartość" / "Podaj domiar": the typed text (comma as point);
    // false and "Wprowadzono złą wartość !" when it is not a number.
    bool AddToColumnCommand(Column column, const std::string& text);
    bool OffsetCommand(int gridRow, const std::string& text);

    // The modes; each marks the data modified when it changes.
    void SetDistanceMode(DistanceMode m);
    void SetVerticalMode(VerticalMode m);

    void WriteReportTitle(TReportFile& file, const TReportOutput& output) override;
    void WriteReportBody(TReportFile& file, const TReportOutput& output) override;

    void ReadTaskFile(const std::string& path) override;
    void WriteTaskFile(const std::string& path) override;
    void ClearData(bool allPages) override;
    void ComputeAll() override;
    bool HasReportRows() const override { return true; }
    kavro::sketch::SketchData BuildSketch() override;

private:
    void run(bool showMisclosures);
    StationCalcHost host();
    void showReadMessage(const ReadResult& r);
    std::optional<std::string> chooseTask();
    void afterConversion(const ConversionResult& r, Station& st);
    bool misclosureWindow_ = false;
};

}  // namespace kavro::tachy
