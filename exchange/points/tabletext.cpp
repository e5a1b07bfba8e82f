/*
 * Reads delimited text into a table of column names and value rows. ReadTableTextFile checks the
 * size, loads the bytes and passes them to ReadTableText, which takes the lines from
 * SplitTextLines and cuts each with SplitDelimitedLine. A file that cannot be opened or read comes
 * back as an error text, not as an FsError.
 */
#include "exchange/points/tabletext.h"

#include <filesystem>
#include <system_error>

#include "exchange/points/pointtext.h"
#include "platform/fs/fs.h"

namespace kavro::exchange {

namespace {

std::string trimmed(std::string_view s, char separator) {
    auto blank = [separator](char c) { return c != separator && (c == ' ' || c == '\t'); };
    std::size_t b = 0, e = s.size();
    while (b < e && blank(s[b])) ++b;
    while (e > b && blank(s[e - 1])) --e;
    return std::string(s.substr(b, e - b));
}

bool isBlankLine(std::string_view s) { return s.find_first_not_of(" \t") == std::string_view::npos; }

}  // namespace

std::vector<std::string> SplitDelimitedLine(std::string_view line, const TableTextSettings& settings,
                                            std::size_t limit) {
    std::vector<std::string> out;
    const char sep = settings.Separator;
    std::size_t start = 0;
    while (out.size() < limit) {
        // Skipping a run before each token drops leading separators, and the check after it drops
        // trailing ones. ";a;;b;" gives a and b when merging, and otherwise five tokens: empty, a,
        // empty, b, empty.
        if (settings.MergeSeparators)
            while (start < line.size() && line[start] == sep) ++start;
        if (settings.MergeSeparators && start >= line.size()) break;
        const std::size_t end = line.find(sep, start);
        out.push_back(trimmed(line.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start), sep));
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    return out;
}

TableText ReadTableText(std::string_view bytes, const TableTextSettings& settings) {
    TableText out;
    bool first = true;
    for (std::string& line : SplitTextLines(bytes)) {
        // Blank lines ahead of the names are passed over too, so the names come from the first
        // line with content. A line of tabs alone counts as blank even when the tab is the
        // separator.
        if (isBlankLine(line)) continue;
        if (first) {
            out.Columns = SplitDelimitedLine(line, settings);
            first = false;
            continue;
        }
        TableTextRow row;
        row.Values = SplitDelimitedLine(line, settings);
        row.Line = std::move(line);
        out.Rows.push_back(std::move(row));
    }
    return out;
}

std::optional<TableText> ReadTableTextFile(const std::string& path, const TableTextSettings& settings,
                                           std::string& error) {
    std::error_code ec;
    // The size is asked of the file system first, so a file found above the limit is not loaded
    // into memory.
    const std::uintmax_t size = std::filesystem::file_size(path, ec);
    if (ec) {
        error = "Nie można otworzyć pliku " + path;
        return std::nullopt;
    }
    if (size > TableTextFileLimit) {
        error = "Plik " + path + " jest za duży";
        return std::nullopt;
    }
    try {
        const std::optional<std::string> bytes = kavro::fs::readFile(path);
        if (!bytes) {
            error = "Nie można otworzyć pliku " + path;
            return std::nullopt;
        }
        return ReadTableText(*bytes, settings);
    } catch (const kavro::fs::FsError& e) {
        error = e.what();
        return std::nullopt;
    }
}

}  // namespace kavro::exchange
