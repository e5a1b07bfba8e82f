#pragma once
// Delimited table text: the first line names the columns, every further
// line gives one row of values. Lines are read by SplitTextLines (UTF-8, or
// code page 1250 otherwise). No widgets.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kavro::exchange {

struct TableTextSettings {
    char Separator = '\t';
    bool MergeSeparators = false;  // a run of separators counts as one
};

// At most this many columns of a line are read; the rest is left out.
inline constexpr std::size_t TableTextColumnLimit = 256;

struct TableTextRow {
    std::string Line;                 // the whole line
    std::vector<std::string> Values;  // by column; a short line has fewer
};

struct TableText {
    std::vector<std::string> Columns;  // names from the first line
    std::vector<TableTextRow> Rows;    // the lines after it, empty ones left out
};

// The tokens of one line, each without the blanks around it, at most
// `limit` of them.
std::vector<std::string> SplitDelimitedLine(std::string_view line, const TableTextSettings& settings,
                                            std::size_t limit = TableTextColumnLimit);

TableText ReadTableText(std::string_view bytes, const TableTextSettings& settings);

// Files above this size are not read.
inline constexpr std::uintmax_t TableTextFileLimit = 256u << 20;

// The file read as above; nothing, with `error` saying why, when it is
// missing, cannot be read or is above the limit.
std::optional<TableText> ReadTableTextFile(const std::string& path, const TableTextSettings& settings,
                                           std::string& error);

}  // namespace kavro::exchange
