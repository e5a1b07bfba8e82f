#pragma once
// Route data to and from files: route vertices read from a text file, GSI
// points appended to the controlled points, the controlled points written as
// a text file, and the profile task of the cross-section window.
#include <string>
#include <string_view>
#include <vector>

#include "compute/route/routemodel.h"
#include "compute/sections/sectiondata.h"

namespace kavro::route {

// The text before the first `sep`, the whole text when it has none.
std::string SplitFirstField(std::string_view text, char sep);
std::string TrimLeadingSpaces(std::string_view text);
// The first field of `line`; `line` keeps what follows the separator, its
// leading spaces removed (empty when there was no separator).
std::string TakeField(std::string& line, char sep);
// A number of the vertex file: leading spaces allowed, nothing after it,
// '.' the decimal separator; NoValue for anything else.
double ParseRouteNumber(std::string_view field);

struct VertexImportResult {
    int Rows = 0;       // rows filled
    int LinesLeft = 0;  // lines past the table's end, not read
};
// Line k of the file (CR LF, code page 1250 or UTF-8) fills vertex row k
// from its eleven ';' fields; rows after the last line keep what they held.
VertexImportResult ImportVertexText(RouteData& d, std::string_view bytes);

struct GsiAppendResult {
    int Appended = 0;
    int Left = 0;  // points that no longer fitted
};
// Appends the points after the controlled rows in use (up to the first row
// without X); each takes a row's point, the row's other fields stay.
GsiAppendResult AppendControlPoints(RouteData& d, const std::vector<PointRecord>& points);

// "2+716.50": kilometres, "+", the rest with `decimals`, whole metres in
// three digits.
std::string StationToKmText(double hekt, double metr, int decimals);
// The controlled points file: a TAB-separated CR LF line per row in use
// (number, station, offset, deviation, X, Y, measured H), code page 1250.
std::string FormatControlPointsText(const RouteData& d, int xyDecimals, int hDecimals);

// A task name that names a file in the project folder: not empty, no
// folder part, no "." or "..", no characters a file name cannot hold.
bool IsPlainTaskName(std::string_view name);
// The profile task: layer 1 the intermediate points, layer 2 the edge
// points, each up to its first row without X.
kavro::sections::SectionTask ProfileTask(const RouteData& d);

}  // namespace kavro::route
