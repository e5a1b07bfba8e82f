#pragma once
// The fitting report: the control points and the parameters of the fit in
// report markup.
#include <cstdint>
#include <string>
#include <vector>

#include "raster/rasterfit.h"
#include "settings/optiondefaults.h"

class TReportFile;
struct TReportOutput;

namespace kavro::raster {

struct FitReportLine {
    std::string text;
    std::uint8_t kind;
};

struct FitReportData {
    const FitRows* rows = nullptr;
    std::string rasterName;
    // coordinate decimals of the options
    int decimals = kavro::options::defaults::XYDecimals;
    // The last fit of the window that writes the report; none: the parameter
    // part shows a Helmert head with empty values.
    const RasterFit* fit = nullptr;
};

// `value` with `decimals` decimals right-aligned in `width` and cut to it;
// blanks for an absent value.
std::string FitReportField(double value, int decimals, int width);

std::vector<FitReportLine> FitReportLines(const FitReportData& d);

// Opens the report file as every writer does (journal or wyniki.tmp), writes
// the lines and closes it. Throws ReportIoError.
void WriteFitReport(const FitReportData& d, TReportOutput& output, const std::string& projectDir);

}  // namespace kavro::raster
