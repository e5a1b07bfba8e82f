#pragma once
// Report lines of the cadastral reports: markup text with its line kind.
#include <cstdint>
#include <string>
#include <vector>

struct TReportOutput;

namespace kavro::cadastre {

struct ReportLine {
    std::uint8_t Kind = 5;
    std::string Text;
    bool Picture = false;  // a picture line of a drawing ("@RYS" and the RTF)
    bool operator==(const ReportLine&) const = default;
};

// Rewrites the report file `path` with the lines (WriteReportLine with the
// output's margins). Throws ReportIoError.
void WriteReportLines(const std::string& path, const std::vector<ReportLine>& lines, const TReportOutput& output);

}  // namespace kavro::cadastre
