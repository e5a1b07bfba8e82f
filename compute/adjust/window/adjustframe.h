#pragma once
// The network adjustment window without widgets ("Wyrównanie ścisłe",
// ModuleKind 21): the engine record with its six tables (the grids edit its
// rows in place), the run bracket around every engine run (angles to grads
// and back, row counts, distance reduction, approximate values kept exactly
// in memory), the six runs, "Kolejna iteracja", the control marks, row
// insertion and deletion, the look-up of typed numbers, the task files and
// the text import. Task name, the modified question, the "~" backup, the
// point tables and fetching are the computation frame's.
#include <cstdint>
#include <string>

#include "compute/adjust/adjustment.h"
#include "compute/adjust/adjustreport.h"
#include "compute/adjust/apriori.h"
#include "compute/adjust/observationimport.h"
#include "compute/adjust/wyrtask.h"
#include "compute/basic/calcframe.h"

namespace kavro::tachy {
struct TachyDrag;
}

namespace kavro::adjust {

// What the adjustment windows share: the report's sections and the values
// of the error dialog. Every new window sets them back to the defaults.
struct AdjustShared {
    ReportContents Report;
    AprioriErrors Errors;
};
AdjustShared& SharedAdjustSettings();

inline constexpr std::uint8_t kAdjustModuleKind = 21;

// The pages, in the order of their tabs.
enum Page { PagePoints, PageAngles, PageDirections, PageDistances, PageHeights, PageHeightDiffs, kPages };

class AdjustFrame : public calc::CalcFrame {
public:
    AdjustFrame();

    Twyrownania Engine;
    int CurrentPage = PagePoints;

    // Rows of each page's table.
    int Capacity(int page) const;

    // The six runs with the steps around them.
    void CheckHorizontalCommand();
    void AdjustHorizontalCommand();
    void DesignHorizontalCommand();
    void CheckLevellingCommand();
    void AdjustLevellingCommand();
    void DesignLevellingCommand();
    // "&Oblicz": the horizontal adjustment when there are points, else the
    // levelling one.
    void ComputeAll() override;
    // "Kolejna iteracja".
    bool NextIterationCommand();

    // "N&awiązanie": on the points page the point row's mark, elsewhere the
    // heights row's (the heights grid's active row).
    void ToggleControl(int page, int pointRow, int heightRow);
    // "&Wstaw linie": refused (and said) when the table's last row holds data.
    bool InsertTableRow(int page, int row);
    void DeleteTableRow(int page, int row);
    // After a finished cell edit (0-based row; column 1 is the first field):
    // the modified mark, and a typed number on the points or heights page
    // takes its point's coordinates or height. True when a point was fetched.
    bool CellEdited(int page, int row, int column);

    // "Wczytaj zadanie": the unsaved question, the dialog, then a .wyr task
    // read or a .txt file imported into the current page's table.
    bool OpenTaskCommand();
    void OpenTaskFile(const std::string& path);

    void ReadTaskFile(const std::string& path) override;
    void WriteTaskFile(const std::string& path) override;
    void ClearData(bool allPages) override;
    // The report of the rows as they stand ("Raport" files it with
    // MakeReport; nothing is computed first).
    bool HasReportRows() const override { return true; }
    void WriteReportTitle(TReportFile& file, const TReportOutput& output) override;
    void WriteReportBody(TReportFile& file, const TReportOutput& output) override;
    AdjustReportFormat ReportFormat() const;
    // "Drukuj wyniki": the report to rap.rtf and the report editor.
    void PrintReportCommand();

    // "Wpisz błędy" after the dialog: result 1 the kind given, 2 every kind,
    // 0 nothing. The count of cells written.
    int FillErrorsCommand(int result, int kind);
    // "Do tabeli": the adjusted coordinates (horizontal) or heights of the
    // rows that have them, into the work table; each row takes the number it
    // was stored under. The count of points passed to the store.
    int StoreAdjustedCommand(bool horizontal);

    // "Rysunek": the point rows and a line per angle arm, direction and
    // distance whose ends are point rows with coordinates. False (and said)
    // when the sketch files cannot be written; nothing without points.
    kavro::sketch::SketchData BuildSketch() override;
    bool NetworkSketchCommand();

    // "Wklej współrzędne" on the points or heights page: the clipboard's
    // points into the free rows (no X, or no H), from the first on. The count.
    int PasteClipboardCommand();
    // A tachymetric observation dropped on row `row` (0-based) of the
    // directions or distances page. False when not taken.
    bool DropObservation(int page, int row, const kavro::tachy::TachyDrag& drag);
    // Rows of an import into the free rows of each table; the count placed.
    int ImportRows(const ImportedRows& rows);
    // The options of an import with this window's units and decimals.
    ImportOptions ImportDefaults() const;

    // The steps of the run bracket, each on its own for tests.
    void ToGrads();
    void FromGrads();
    void ReduceDistances();

private:
    template <typename Run>
    void bracket(Run run, bool reduce, bool keepApproximate);
    void importText(const std::string& path);
};

}  // namespace kavro::adjust
