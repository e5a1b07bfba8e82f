#pragma once
// The intersections window's controller on the computation frame: the six
// pages' data, the grids' rows, the compute dispatch with its storing, the
// clearing, the task file, the report and the sketch. The Qt window
// (compute/basic/window/Twciecia_frm) shows it.
//
// The page records (IsectData) hold the data; the grids edit RowList views
// of their points. Call RowsToData() after the grids changed and
// DataToRows() after the records changed; the commands do both themselves.
#include <array>
#include <functional>
#include <string>

#include "compute/basic/calcframe.h"
#include "compute/basic/isectreport.h"
#include "compute/basic/isecttask.h"

namespace kavro::calc {

inline constexpr std::uint8_t IsectWindowKind = 9;

CalcWindowKind IsectKind();

class IsectFrame : public CalcFrame {
public:
    IsectFrame();

    kavro::isect::IsectData Data;
    int Page = 0;  // the notebook page, 0 to 5

    // Grid rows: pages 0-2 X, Y; page 3 X, Y, H, hc/i; page 4 X, Y, H,
    // direction, distance, dh, target H, dX, dY, computed H; page 5 X, Y, H,
    // hi, horizontal angle, zenith angle.
    RowList Grid0, Grid1, Grid2, Grid3, Grid4, Grid5;
    enum : int { kX = 0, kY, kH, kHci = 3 };
    enum : int { kDir = 3, kDist, kDh, kTargetH, kCorrX, kCorrY, kCompH };
    enum : int { kHi = 3, kHorizontal, kZenith };
    RowList& GridOfPage(int page);

    // The result line of page 5 ("Różnica wyznaczenia wysokości ...").
    std::string SpatialLine;
    // The texts of the error panels of page 3: mx, my, mh, mp, m0 (kept when
    // a value is absent).
    std::array<std::string, 5> AdjustedPanels;

    // How a notice reaches the user; unset: platform/ui warnings (numbered
    // errors by their number).
    std::function<void(const kavro::isect::Notice&)> ShowNotice;

    void RowsToData();
    void DataToRows();

    // A task edit outside the grids (observation fields, errors, modes,
    // the angle and distance tables).
    void Edited() { MarkModified(); }

    // The a-priori errors of init.INI [Wciecia] (md, mk, mkp).
    void ReadAprioriErrors();
    void WriteAprioriErrors() const;

    void ReadTaskFile(const std::string& path) override;
    void WriteTaskFile(const std::string& path) override;
    void ClearData(bool allPages) override;
    void ComputeAll() override;
    bool HasReportRows() const override { return true; }
    void WriteReportTitle(TReportFile& file, const TReportOutput& output) override;
    void WriteReportBody(TReportFile& file, const TReportOutput& output) override;
    kavro::sketch::SketchData BuildSketch() override;

private:
    void show(const kavro::isect::Notices& notices);
    void store(std::initializer_list<PointRecord*> points);
    kavro::isect::IsectReportSettings reportSettings() const;
};

}  // namespace kavro::calc
