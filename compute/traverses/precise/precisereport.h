#pragma once
// The precise levelling report as lines of report markup: the field book of
// both runs and both scales (97 characters wide, 129 with intermediate
// sightings), the misclosure, the correction, the height difference of the
// line, the summary of height differences between named points and the list
// of heights. The caller writes the lines (WriteReportLine).
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "compute/traverses/precise/precise.h"

namespace kavro::precise {

struct ReportLine {
    std::string Text;
    std::uint8_t Kind = 5;
    bool operator==(const ReportLine&) const = default;
};

enum ReportSection { kFieldBook, kCorrection, kLineDifference, kSummary, kHeightList, kReportSectionCount };

// "dziennik niwelacji", "poprawka", "przewyższenie na ciągu",
// "zestawienie przewyższeń", "wykaz wysokości".
std::array<bool, kReportSectionCount> DefaultReportSections();

struct PreciseReportInput {
    const PreciseRows* Rows = nullptr;
    PreciseResults Results;
    PreciseSettings Settings;     // reading and height decimals, height unit
    int OptionsHeightDecimals = 3;
    std::string TitleHeight = "5";  // [Napisy] rap_font_h_tyt
    std::string TextHeight = "3";   // [Napisy] rap_font_h
    std::array<bool, kReportSectionCount> Sections = DefaultReportSections();
};

// The 9-character unit text of a height unit factor; empty for another factor.
std::string HeightUnitText(double factor);

std::vector<ReportLine> PreciseReportLines(const PreciseReportInput& in);

// fmt: x right-aligned in w characters with d decimals (longer: whole).
std::string FormatNumber(double x, int w, int d);
// cell: fmt cut to w characters; w blanks for an absent value.
std::string FormatReportCell(double x, int w, int d);

}  // namespace kavro::precise
