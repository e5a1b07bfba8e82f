#pragma once
// The precise levelling window without its widgets: one line on the
// computation frame. The grid rows are a RowList (grid row i is line row
// i + 1, rows 1..699); row 700, which only takes rows pushed down or read
// from a file, stays in Line. The questions and messages go through
// platform/ui.
#include <array>
#include <string>

#include "compute/basic/calcframe.h"
#include "compute/traverses/precise/nipsettings.h"
#include "compute/traverses/precise/precise.h"
#include "compute/traverses/precise/precisereport.h"

namespace kavro::precise {

// The values of a grid row.
enum RowValue {
    VDistance,
    VLeftI,
    VRightI,
    VLeftII,
    VRightII,
    VIntermediateLeftI,
    VIntermediateRightI,
    VIntermediateLeftII,
    VIntermediateRightII,
    VDh,
    VFdh,
    VH,
    VReducedI,
    VReducedII,
    VReducedIntermediateI,
    VReducedIntermediateII,
    VRole,
    kRowValueCount
};

inline constexpr std::uint8_t kPreciseModuleKind = 7;
inline constexpr const char* kInsertRefused = "Nie można wstawić wiersza: ostatni wiersz zadania zawiera dane.";

class PreciseFrame : public kavro::calc::CalcFrame {
public:
    PreciseFrame();

    kavro::calc::RowList Rows;
    PreciseLine Line;
    PreciseResults Results;
    std::array<bool, kReportSectionCount> Sections = DefaultReportSections();
    WindowSettings Window;  // [Niwelacja] of init.INI

    // Grid rows into Line, and back.
    void RowsToLine();
    void LineToRows();
    // Reads and writes [Niwelacja] of init.INI.
    void ReadWindowSettings();
    void WriteWindowSettings();
    std::string SettingsFile() const;

    // oblbtnClick, rap_btnClick, printbtnClick: the report is filed only
    // when its file was written.
    void PreciseComputeCommand();
    void PreciseReportCommand();
    void PrecisePrintCommand();
    // make_raport; false (with a message) when the report file could not be written.
    bool FileReport();
    // Wstaw linie / Kasuj linie at grid row `row`; insertion is refused (with
    // a message) when it would push out a row that holds data.
    bool InsertLine(int row);
    void DeleteLine(int row);
    // The interval commands of "!": the answer's leading digits.
    void AskInterval(bool upper);
    // The right - left panels of a grid row.
    std::array<DifferencePanel, 4> Panels(int row) const;

    // CalcFrame
    void ReadTaskFile(const std::string& path) override;
    void WriteTaskFile(const std::string& path) override;
    void ClearData(bool allPages) override;
    void ComputeAll() override;
    bool HasReportRows() const override { return true; }
    void WriteReportTitle(TReportFile& file, const TReportOutput& output) override;
    void WriteReportBody(TReportFile& file, const TReportOutput& output) override;

    bool ReportRun = false;  // the report buttons compute: no misclosure message

private:
    std::vector<ReportLine> reportLines() const;
    PreciseSettings taskDefaults() const;
};

}  // namespace kavro::precise
