#pragma once
// The traverse window without its widgets, on the computation frame: the
// tie grid's rows (P1, P2, K1, K2) and the rows grid's, where grid row
// 2k - 2 (from 0) is station k and row 2k - 1 its side to the next station.
// The grid shows stations 1 to 250; the data hold 500, as task files do.
#include <functional>
#include <string>

#include "compute/basic/calcframe.h"
#include "compute/traverses/traverse/traverse.h"

namespace kavro::tachy {
struct TachyDrag;
}

namespace kavro::traverse {

enum TieValue { TX, TY, TAzimuth, kTieValueCount };
enum GridValue { GAngle, GSide, GX, GY, kGridValueCount };
inline constexpr int kGridRows = 2 * kMaxShownStations;

kavro::calc::CalcWindowKind TraverseWindowKind();

// Grid row (from 0) of station k and of its side; the station of a grid row.
inline int StationGridRow(int k) { return 2 * k - 2; }
inline int StationOfGridRow(int row) { return row / 2 + 1; }
inline bool IsSideRow(int row) { return row % 2 == 1; }

class TraverseFrame : public kavro::calc::CalcFrame {
public:
    TraverseFrame();

    kavro::calc::RowList Ties;
    kavro::calc::RowList Grid;
    TraverseData Data;  // what the grids do not show: stations 251 to 500

    // The last computation.
    TraverseResult Result;
    MisclosureTexts Shown;
    std::string KindText() const { return KindLabel(Result.Kind); }

    // Where numbered errors and refusals go; unset: kavro::ui's error box.
    std::function<void(int code)> ShowErrorCode;
    std::function<void(const std::string& text)> ShowMessage;

    void GridToData();
    void DataToGrid();
    TraverseOptions Options() const;

    // oblicz: classify, compute and, with `store`, store the ties and stations.
    void Compute(bool store);
    // "Rysunek": computes without storing, writes the sketch files, shows them.
    void SketchOnlyCommand();
    // Insert / delete the station of a grid row (both of its grid rows).
    void InsertStation(int gridRow);
    void DeleteStation(int gridRow);
    // A row dragged from a tachymetry window dropped on grid row `gridRow`:
    // its number, code and distance go to the station of that row.
    bool DropTachyRow(int gridRow, const kavro::tachy::TachyDrag& drag);

    void ReadTaskFile(const std::string& path) override;
    void WriteTaskFile(const std::string& path) override;
    void ClearData(bool allPages) override;
    void ComputeAll() override;
    bool HasReportRows() const override;
    void WriteReportTitle(TReportFile& file, const TReportOutput& output) override;
    void WriteReportBody(TReportFile& file, const TReportOutput& output) override;
    kavro::sketch::SketchData BuildSketch() override;

private:
    void error(int code);
    void message(const std::string& text);
    bool storeOnCompute_ = true;
};

}  // namespace kavro::traverse
