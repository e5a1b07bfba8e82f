#pragma once
// The crane-rail report in the report markup: input data, the preliminary
// adjustment of the sections and the deviations of both rails.
#include <cstdint>
#include <string>
#include <vector>

#include "compute/special/cranedata.h"

class TReportFile;
struct TReportOutput;

namespace kavro::crane {

struct CraneReportFormat {
    int xyDecimals = 2;
    std::string titleHeight = "3";
    std::string textHeight = "2.2";
    char separator = '|';
};

struct CraneReportLine {
    std::uint8_t kind = 5;
    std::string text;
};

// The value in fixed notation with `decimals` decimals, right-aligned in
// `width` characters and cut to them; NoValue gives `width` blanks.
std::string FormatCraneReportNumber(double value, int width, int decimals);

// The lines of the report of the task's last computation `res` (empty when
// nothing was computed).
std::vector<CraneReportLine> CraneReportLines(const CraneTask& task, const CraneResults& res,
                                              const CraneReportFormat& format);

// Writes the lines; with `print` each table head adds 3 and each table end 1
// to output.LineCount.
void WriteCraneReport(TReportFile& file, TReportOutput& output, const std::vector<CraneReportLine>& lines, bool print);

}  // namespace kavro::crane
