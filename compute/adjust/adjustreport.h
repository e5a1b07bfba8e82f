#pragma once
// The adjustment report: the title, m0 and up to eight tables (control
// points, approximate and adjusted coordinates, angles, directions,
// distances, heights, height differences) as report markup lines, each
// table chosen by its switch and written when its table has rows.
#include <cstdint>
#include <string>
#include <vector>

#include "compute/adjust/adjustment.h"

namespace kavro::adjust {

// The sections of the report, in the order of the contents dialog.
struct ReportContents {
    bool Control = true;      // "Punkty nawiązania"
    bool Approx = true;       // "Współrzędne przybliżone"
    bool Adjusted = true;     // "Współrzędne wyrównane"
    bool Angles = true;       // "Kąty"
    bool Directions = true;   // "Kierunki"
    bool Distances = true;    // "Odległości"
    bool Heights = true;      // "Wysokości"
    bool HeightDiffs = true;  // "Przewyższenia"
    bool operator==(const ReportContents&) const = default;
};

struct AdjustReportFormat {
    int XYDecimals = 2;
    int HDecimals = 2;
    std::string TitleHeight = "4.0";  // at most 15 characters
    std::string TextHeight = "3.0";   // at most 11 characters
    char Separator = '|';
};

struct AdjustReportLine {
    std::string Text;
    std::uint8_t Kind = 5;  // 10 title, 11 table head, 5 body, 12 table end
};

// `value` in fixed point with `decimals` decimals, right-aligned in `width`
// characters and cut to them; blanks for an absent value.
std::string AdjustReportCell(double value, int decimals, int width);

// The report of the engine's rows as they stand; the counts are taken as
// set (the caller counts the rows first).
std::vector<AdjustReportLine> AdjustReportLines(const Twyrownania& w, const ReportContents& on,
                                                const AdjustReportFormat& f);

}  // namespace kavro::adjust
