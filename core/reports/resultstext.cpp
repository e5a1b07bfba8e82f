/*
 * Reads and writes the display settings of a text window, counts its pages, and turns chosen lines
 * into a flat list of strings for a printer. ResultsPrintLines works in two passes: it first picks
 * lines by range, then adds margins and page breaks, so breaks count picked lines and not
 * positions in the full text. Nothing is kept between calls apart from the constant lists, whose
 * sizes bound the stored margin indexes.
 */
#include "core/reports/resultstext.h"

#include <algorithm>

#include "platform/fs/fs.h"
#include "platform/ini/inifile.h"

namespace {

constexpr const char* kSection = "Raporty";

// Byte offset of character `n` of UTF-8 text (the size when it has fewer).
std::size_t charOffset(const std::string& s, int n) {
    std::size_t i = 0;
    // Each turn takes one lead byte and then its continuation bytes: for "ąb" and n = 1, i ends at
    // 2. An n of 0 or less gives 0.
    for (int c = 0; c < n && i < s.size(); ++c) {
        ++i;
        while (i < s.size() && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) ++i;
    }
    return i;
}

// A value out of range becomes def, not the nearest end: with 11 margins, 99 gives 4 and not 10.
int clampIndex(int v, int count, int def) { return v >= 0 && v < count ? v : def; }

}  // namespace

const std::vector<int>& ResultsFontSizes() {
    static const std::vector<int> sizes{6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 18, 20, 22, 24, 26};
    return sizes;
}

const std::vector<int>& ResultsLeftMargins() {
    static const std::vector<int> margins{0, 2, 4, 6, 8, 10, 12, 14, 16, 18, 20};
    return margins;
}

int ResultsTopMarginCount() { return 11; }

ResultsWindowSettings LoadResultsWindowSettings(const std::string& iniFile) {
    ResultsWindowSettings s;
    if (!kavro::fs::exists(iniFile)) return s;
    try {
        TIniFile ini(iniFile);
        s.fontSize = ini.ReadInteger(kSection, "Font_size", 9);
        s.leftIndex = clampIndex(ini.ReadInteger(kSection, "Lewy_margines", 4), int(ResultsLeftMargins().size()), 4);
        s.topIndex = clampIndex(ini.ReadInteger(kSection, "Gorny_margines", 0), ResultsTopMarginCount(), 0);
    } catch (const std::exception&) {
        // Values already read are dropped as well, so a failed read gives pure defaults and never
        // a mix.
        return ResultsWindowSettings{};
    }
    if (s.fontSize < 7) s.fontSize = 9;
    return s;
}

void SaveResultsWindowSettings(const std::string& iniFile, const ResultsWindowSettings& s) {
    TIniFile ini(iniFile);
    ini.WriteInteger(kSection, "Font_size", s.fontSize);
    ini.WriteInteger(kSection, "Lewy_margines", s.leftIndex);
    ini.WriteInteger(kSection, "Gorny_margines", s.topIndex);
}

int ResultsPageCount(int lineCount, int linesPerPage) {
    if (linesPerPage < 1) linesPerPage = 1;
    // Two lines or fewer, zero included, still make one page.
    return std::max(0, lineCount - 2) / linesPerPage + 1;
}

bool AcceptLinesPerPage(int value) { return value >= 1 && value <= 64999; }

int StepLinesPerPage(int value, bool up) { return up ? std::min(value + 1, 65000) : std::max(value - 1, 1); }

std::vector<std::string> ResultsPrintLines(const std::vector<std::string>& lines, const ResultsPrintRange& range,
                                           const ResultsPrintLayout& layout) {
    const int perPage = std::max(1, layout.linesPerPage);
    std::vector<std::string> chosen;
    const int n = static_cast<int>(lines.size());
    switch (range.kind) {
        case ResultsPrintRange::All: chosen = lines; break;
        case ResultsPrintRange::Selection: {
            // The limits let an empty or reversed range fall through the loop: with no lines, from
            // is 0 and to is -1.
            const int from = std::clamp(range.fromLine, 0, n), to = std::clamp(range.toLine, -1, n - 1);
            for (int i = from; i <= to; ++i) {
                std::string l = lines[i];
                if (i == to) l = l.substr(0, charOffset(l, range.toColumn));
                if (i == from) {
                    const std::size_t cut = charOffset(l, range.fromColumn);
                    // The characters before the selection become blanks.
                    int chars = 0;
                    // cut is in bytes, so only lead bytes are counted: "ąbcd" from column 2 has
                    // cut 3 but gets two blanks, which keeps "cd" in its column.
                    for (std::size_t b = 0; b < cut; ++b)
                        if ((static_cast<unsigned char>(l[b]) & 0xC0) != 0x80) ++chars;
                    l = std::string(chars, ' ') + l.substr(cut);
                }
                chosen.push_back(l);
            }
            break;
        }
        case ResultsPrintRange::Pages: {
            const long from = (static_cast<long>(std::max(1, range.fromPage)) - 1) * perPage;
            // A last page past the end stops at the last line; a first page past the end picks
            // nothing.
            const long to = std::min<long>(static_cast<long>(range.toPage) * perPage, n);
            for (long i = from; i < to; ++i) chosen.push_back(lines[i]);
            break;
        }
    }
    // The first page's margin is written even when no line was picked.
    std::vector<std::string> out(std::max(0, layout.topMargin), std::string());
    const std::string margin(std::max(0, layout.leftMargin), ' ');
    for (std::size_t i = 0; i < chosen.size(); ++i) {
        if (i > 0 && i % perPage == 0) {
            if (!layout.noPageFeed) out.emplace_back("\f");
            out.insert(out.end(), std::max(0, layout.topMargin), std::string());
        }
        const std::string& l = chosen[i];
        // The cut comes before the margin is added, so an entry can hold the margin plus 500
        // characters.
        out.push_back(margin + l.substr(0, charOffset(l, 500)));
    }
    return out;
}
