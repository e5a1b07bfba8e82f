#pragma once
// The route report: the title, then the sections chosen by the nine report
// switches (vertices, main, intermediate and additional points, the grade
// line, station queries, controlled points, the edge) and the curve blocks.
// Lines are report markup with their line kinds.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "compute/route/routecompute.h"
#include "compute/route/routemodel.h"
#include "core/services/geometry/geometry.h"

namespace kavro::route {

inline constexpr int ReportPartCount = 9;
// Switch n (1 to 9) is at n - 1.
using ReportPartSwitches = std::array<bool, ReportPartCount>;

// Line kinds of the report markup.
inline constexpr std::uint8_t LineTitle = 10;
inline constexpr std::uint8_t LineHead = 1;
inline constexpr std::uint8_t LineBody = 5;
inline constexpr std::uint8_t LineClose = 2;

struct ReportLine {
    std::string text;
    std::uint8_t kind = LineBody;
};

struct RouteReportFormat {
    int xy = 2;  // decimals of X and Y
    int h = 2;   // decimals of heights
    std::string titleHeight = "14";
    std::string textHeight = "10";
    ReportPartSwitches parts{true, true, true, true, true, true, true, true, true};
};

// The two title lines.
std::vector<ReportLine> RouteReportTitle(const RouteReportFormat& f);
// The sections after the title; curves: the blocks of the last computation.
std::vector<ReportLine> RouteReportBody(const RouteData& d, const std::vector<CurveValues>& curves,
                                        const RouteReportFormat& f, const geometry::GeometryOptions& angles);

// The deviation cell of a controlled point: marked " #" (keeping its width)
// when out of the tolerances; blank when there is no deviation.
std::string DeviationCell(double odch, double tol1, double tol2, int decimals);

// The switches of init.INI, section "Trasa", keys "1" to "9" (default on).
inline constexpr const char* ReportPartsSection = "Trasa";
ReportPartSwitches ReadReportParts(const std::string& iniPath);
// False when the file could not be written.
bool WriteReportParts(const std::string& iniPath, const ReportPartSwitches& parts);

}  // namespace kavro::route
