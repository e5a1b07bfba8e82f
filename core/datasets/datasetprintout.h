#pragma once
// The printout of chosen fields of a layer's data set as report markup: a
// title, a table head of the printed columns and one line a record.
#include <cstdint>
#include <string>
#include <vector>

class Ttabele;

namespace kavro::datasets {

struct PrintoutOptions {
    std::string TitleHeight = "3";  // the report heights, as the options keep them
    std::string TextHeight = "2.5";
    std::string AreaField;          // printed in the area unit
    std::string AreaUnit = "m2";    // "m2", " a" or "ha"
    int AreaDecimals = 0;
    int XYDecimals = 2;
    int HDecimals = 2;
    bool MarkedOnly = false;
};

struct PrintoutLine {
    std::uint8_t Kind = 0;
    std::string Text;
    bool operator==(const PrintoutLine&) const = default;
};

// The cell of a value right-aligned in `width`: blanks in front (at most 80,
// before at most the first 80 characters) when it is shorter, else as it is.
std::string AlignRight(const std::string& text, std::size_t width);

// The lines of the printout of `fields` of the set of layer `nr`: text of
// size n in n + 3, integers in 10, floats in 12 (cut to 12), dates in 10,
// memos in 20; other types are not printed. DbError from the engine.
std::vector<PrintoutLine> DataSetPrintout(Ttabele& table, std::int32_t nr, const std::vector<std::string>& fields,
                                          const PrintoutOptions& options);

// Writes them as report markup to `path`, rewritten. ReportIoError when the
// file cannot be written; DbError from the engine.
void WriteDataSetPrintout(Ttabele& table, std::int32_t nr, const std::vector<std::string>& fields,
                          const PrintoutOptions& options, const std::string& path);

}  // namespace kavro::datasets
