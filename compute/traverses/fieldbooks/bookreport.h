#pragma once
// The report lines of the three field books as report markup: the angle
// and side books from their counted records, the direction book from its
// reduced stations. Number cells are right-aligned in their width and cut
// to it; an empty value is blanks.
#include <cstdint>
#include <string>
#include <vector>

#include "compute/traverses/fieldbooks/fieldbook.h"
#include "compute/traverses/fieldbooks/reduce.h"

class TReportFile;
struct TReportOutput;

namespace kavro::fieldbook {

struct BookReportLine {
    std::string text;
    std::uint8_t kind;
    bool operator==(const BookReportLine&) const = default;
};

struct BookReportFormat {
    std::string TitleHeight = "5";
    std::string BodyHeight = "3";
    int XYDecimals = 2;
    int HeightDecimals = 2;
    char Separator = '|';
};

inline constexpr const char* kAngleBookTitle = "DZIENNIKI POMIAROWE - Pomiar kątów";
inline constexpr const char* kSideBookTitle = "DZIENNIKI POMIAROWE - Pomiar boków";
inline constexpr const char* kDirectionBookTitle = "POMIAR KĄTÓW METODĄ KIERUNKOWĄ";

// `value` with `decimals` decimals right-aligned in `width`, cut to its
// leftmost `width` characters; blanks for an empty value.
std::string NumberCell(double value, int width, int decimals);

// The title block: the title line (kind 10) and the body height line.
std::vector<BookReportLine> BookReportTitle(const std::string& title, const BookReportFormat& f);
std::vector<BookReportLine> AngleBookReport(const FieldBooks& books, const BookReportFormat& f);
std::vector<BookReportLine> SideBookReport(const FieldBooks& books, const BookReportFormat& f);
// Title block and one part per station.
std::vector<BookReportLine> DirectionBookReport(const std::vector<DirectionStation>& stations,
                                                const BookReportFormat& f);

void WriteBookReportLines(const std::vector<BookReportLine>& lines, TReportFile& file, const TReportOutput& output);

}  // namespace kavro::fieldbook
