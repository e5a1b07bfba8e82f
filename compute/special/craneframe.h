#pragma once
// The crane-rail window's logic without widgets, on the computation window
// frame: the task and its files, the computation with its prompts and
// messages, the report and the charts with the form sheet.
#include <functional>
#include <optional>
#include <string>

#include "compute/basic/calcframe.h"
#include "compute/special/cranechart.h"
#include "compute/special/cranedata.h"

namespace kavro::crane {

inline constexpr std::uint8_t kCraneModuleKind = 20;

// The mark a chart table carries once this window has drawn into it.
inline constexpr const char* kCraneChartMark = "suwnice.rys";

struct ChartOutcome {
    bool drawn = false;
    bool heightChart = false;  // "Suw_pion" drawn
    std::string formSheet;     // the sheet written; empty when none
};

class CraneFrame : public kavro::calc::CalcFrame {
public:
    CraneFrame();

    CraneTask Task;
    CraneResults Results;
    CraneScales Scales;

    // "Suwnice: hala1.swn", "Suwnice: Nieznany" without a task.
    std::string CraneCaption() const;

    // "Oblicz": "Operacja zakończona" only when something was computed;
    // every failure says why (a cancelled prompt says nothing).
    bool Compute();
    // "Import z Kavro dla DOS": after the save question.
    bool ImportCommand();
    // "Wklej": the point clipboard into the coordinate rows at the cursor
    // row (0-based), with the gauge. False when nothing was pasted.
    bool PastePoints(int cursor);

    // "Wykresy": the scales dialog (`askScales`, false: cancelled) on the
    // defaults, both charts into their tables and the form sheet.
    ChartOutcome DrawCharts(const std::function<bool(CraneScales&)>& askScales);

    void ReadTaskFile(const std::string& path) override;
    void WriteTaskFile(const std::string& path) override;
    void ClearData(bool allPages) override;
    // "Raport" and "Drukuj wyniki" report the last computation; they do
    // not compute (and prompt) again.
    void Report();
    void Print();
    void ComputeAll() override {
        if (!reporting_) lastOk_ = Compute();
    }
    bool ComputeWentThrough() const override { return !reporting_ && lastOk_; }
    bool HasReportRows() const override { return Results.valid; }
    void WriteReportTitle(TReportFile& file, const TReportOutput& output) override;
    void WriteReportBody(TReportFile& file, const TReportOutput& output) override;

private:
    bool reporting_ = false;
    bool lastOk_ = false;
    bool DrawChart(const std::string& name, const kavro::edits::PlotDrawing& d);
};

}  // namespace kavro::crane
