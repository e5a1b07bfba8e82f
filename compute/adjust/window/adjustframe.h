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
#include "compute/adjust/wyrtask.h"
#include "compute/basic/calcframe.h"

namespace kavro::adjust {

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
    bool HasReportRows() const override { return false; }
    void WriteReportTitle(TReportFile&, const TReportOutput&) override {}
    void WriteReportBody(TReportFile&, const TReportOutput&) override {}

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
