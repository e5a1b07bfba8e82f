#pragma once
// The polar computation's report lines (title, control table and points
// table of the mode) in the report markup.
#include <cstdint>
#include <string>
#include <vector>

#include "compute/basic/polar.h"
#include "settings/optiondefaults.h"

namespace kavro::polar {

struct PolarReportOptions {
    int xyDecimals = kavro::options::defaults::XYDecimals;
    int hDecimals = kavro::options::defaults::HDecimals;
    int angleDecimals = kavro::options::defaults::AngleDecimals;
    kavro::geometry::GeometryOptions geometry;  // the angle unit of the options
    std::string titleHeight = "3";              // the options' report title height
    std::string textHeight = "2.2";             // and text height
    bool printH = false;                        // "Drukuj kolumnę H"
    char separator = '|';                       // the report's cell separator
    std::string lengthLabel;                    // mode 0: the station to reference length shown
};

struct ReportLine {
    std::string text;
    std::uint8_t kind = 5;
};

// The title and the body-style line.
std::vector<ReportLine> PolarReportTitle(const PolarTask& task, const PolarReportOptions& options);
// The control table and the points table, ReportRowCount rows.
std::vector<ReportLine> PolarReportBody(const PolarTask& task, const PolarReportOptions& options);

}  // namespace kavro::polar
