/*
 * Turns a grid's column list into tab-separated text and back, and reads or writes that text as a
 * file. Parsing is all or nothing: one bad line empties the result, so a caller gets the whole
 * layout or no columns. The file functions wrap the text ones and turn a std::exception into an
 * empty list or false, so a lost layout does not stop the caller.
 */
#include "core/datasets/gridlayout.h"

#include <charconv>
#include <optional>

#include "platform/fs/fs.h"

namespace kavro::datasets {

namespace {

const char* const kLayoutHeader = "kavro-g1";
const std::size_t kMaxColumns = 4096;

// A tab or line end inside a field or title would split the line when it is read back, so each
// becomes a blank.
std::string oneLine(std::string s) {
    for (char& c : s)
        if (c == '\t' || c == '\n' || c == '\r') c = ' ';
    return s;
}

}  // namespace

std::string GridLayoutFile(const std::string& projectFolder, const std::string& tableName, const std::string& setName) {
    std::string set = setName;
    // 5.db gives 5, but a mixed-case 5.Db keeps its ending.
    if (set.size() >= 3 && (set.ends_with(".db") || set.ends_with(".DB"))) set.resize(set.size() - 3);
    return projectFolder + "/" + tableName + "_" + set + ".g1";
}

std::vector<GridColumn> ParseGridLayout(const std::string& bytes) {
    std::vector<GridColumn> out;
    if (bytes.size() <= 1) return out;
    std::size_t pos = 0;
    auto nextLine = [&](std::string& line) {
        if (pos >= bytes.size()) return false;
        std::size_t end = bytes.find('\n', pos);
        if (end == std::string::npos) end = bytes.size();
        line = bytes.substr(pos, end - pos);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        pos = end + 1;
        return true;
    };
    std::string line;
    if (!nextLine(line) || line != kLayoutHeader) return out;
    while (nextLine(line)) {
        if (line.empty()) continue;
        std::vector<std::string> parts;
        std::size_t start = 0;
        // Three tabs are needed; whatever follows the third is the title, further tabs included.
        // Nr, 64, 1 and Numer give a check box column 64 wide.
        for (int k = 0; k < 3; ++k) {
            const std::size_t tab = line.find('\t', start);
            if (tab == std::string::npos) return {};
            parts.push_back(line.substr(start, tab - start));
            start = tab + 1;
        }
        parts.push_back(line.substr(start));
        GridColumn c;
        c.Field = parts[0];
        int width = 0;
        // from_chars stops at the first character that does not fit a number, so p must reach the
        // end: 64px is refused, as is an empty width.
        auto [p, ec] = std::from_chars(parts[1].data(), parts[1].data() + parts[1].size(), width);
        bool control = false;
        // unsigned char keeps bytes from 0x80 up, as in Polish letters, from counting as control
        // characters.
        for (unsigned char ch : c.Field) control = control || ch < 0x20 || ch == 0x7f;
        if (c.Field.empty() || control || ec != std::errc() || p != parts[1].data() + parts[1].size() || width < 0 ||
            width > 10000 || (parts[2] != "0" && parts[2] != "1"))
            return {};
        c.Width = width;
        c.CheckBox = parts[2] == "1";
        c.Title = parts[3];
        out.push_back(std::move(c));
        if (out.size() > kMaxColumns) return {};
    }
    return out;
}

std::string FormatGridLayout(const std::vector<GridColumn>& columns) {
    std::string s = std::string(kLayoutHeader) + "\n";
    for (const GridColumn& c : columns)
        s += oneLine(c.Field) + "\t" + std::to_string(c.Width) + "\t" + (c.CheckBox ? "1" : "0") + "\t" + oneLine(c.Title) + "\n";
    return s;
}

std::vector<GridColumn> ReadGridLayout(const std::string& file) {
    try {
        const std::optional<std::string> bytes = kavro::fs::readFile(file);
        return bytes ? ParseGridLayout(*bytes) : std::vector<GridColumn>{};
    } catch (const std::exception&) {
        return {};
    }
}

bool WriteGridLayout(const std::string& file, const std::vector<GridColumn>& columns) {
    try {
        kavro::fs::writeFileAtomic(file, FormatGridLayout(columns));
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

}  // namespace kavro::datasets
