#pragma once
// The report of the coordinate transformation: its lines in report markup.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "compute/transform/fitting.h"
#include "compute/transform/task.h"
#include "settings/optiondefaults.h"

class TReportFile;
struct TReportOutput;

namespace kavro::transform {

struct ReportColumns {
    // Primary number, X, Y, H, secondary number, X, Y, H.
    std::array<bool, 8> on{true, true, true, true, true, true, true, true};
    static constexpr std::array<int, 8> width{10, 12, 12, 12, 10, 12, 12, 12};
};

struct TransformReportData {
    TransformMode mode = TransformMode::Helmert;
    bool hausbrandt = true;
    SystemChoice primary, secondary;
    const std::vector<TransformRow>* adjustment = nullptr;
    const std::vector<Residual>* residuals = nullptr;  // one per adjustment row
    const std::vector<TransformRow>* transformed = nullptr;
    HelmertParameters helmert;
    AffineParameters affine;
    ReportColumns columns;
    int xyDecimals = kavro::options::defaults::XYDecimals;
    int angleFormat = 0;
    std::string titleHeight = "3";
    std::string textHeight = "2.2";
    char separator = '|';
};

struct ReportLine {
    std::string text;
    std::uint8_t kind;
};

// The title line (kind 10).
ReportLine TransformationReportTitle(const TransformReportData& d);
// Every line after the title.
std::vector<ReportLine> TransformationReportBody(const TransformReportData& d);
// Writes the lines with WriteReportLine.
void WriteReportLines(const std::vector<ReportLine>& lines, TReportFile& file, const TReportOutput& output);

// x:w:k: fixed with k decimals, right-aligned in w characters, never cut.
std::string FixedText(double v, int width, int decimals);

}  // namespace kavro::transform
