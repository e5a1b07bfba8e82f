#pragma once
// The levelling report in the report markup: the book, the misclosure line,
// the correction, the height difference of the line and the two summaries
// of height differences between named points.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "compute/traverses/levelling/levelling.h"

class TReportFile;
struct TReportOutput;

namespace kavro::levelling {

// The report sections, keys "popm0" to "popm4" of init.INI [Niwelacja].
enum ReportSection { SectionBook, SectionCorrection, SectionLineDifference, SectionSummary, SectionSummaryFromTo };
inline constexpr int kReportSections = 5;
using ReportSections = std::array<bool, kReportSections>;
inline constexpr ReportSections kDefaultReportSections = {true, true, true, true, false};

struct LevellingReportFormat {
    int xyDecimals = 2;
    int hDecimals = 3;
    int readingDecimals = 0;
    std::string titleHeight = "3";
    std::string textHeight = "2.2";
    char separator = '|';
};

// What the window shows beside the book.
struct LevellingReportTexts {
    std::string measured;     // "Pomierzone:"
    std::string theoretical;  // "Teoretyczne:"
    std::string basisLabel;   // "Długość ciągu:" or "Ilość stanowisk:"
    std::string basisValue;
};

struct LevellingReportLine {
    std::uint8_t kind = 5;
    std::string text;
    bool operator==(const LevellingReportLine&) const = default;
};

// fmt(x, w, d): right-aligned in w with d decimals.
std::string FormatNumber(double value, int width, int decimals);

std::vector<LevellingReportLine> LevellingReportLines(const Book& rows, const LineResult& result,
                                                      const LevellingReportTexts& texts,
                                                      const ReportSections& sections,
                                                      const LevellingReportFormat& format);

// The lines through WriteReportLine into an open report file.
void WriteLevellingReport(TReportFile& file, const TReportOutput& output, const Book& rows,
                          const LineResult& result, const LevellingReportTexts& texts,
                          const ReportSections& sections, const LevellingReportFormat& format);

}  // namespace kavro::levelling
