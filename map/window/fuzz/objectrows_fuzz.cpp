// The object editor's text files: whatever a file holds, the import gives
// at most the rows the editor holds, numbers of at most 15 characters and
// finite coordinates or none; the rows written out again read back the same.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "map/window/objectrows.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    constexpr int kCapacity = 64;
    std::vector<std::string> lines;
    std::string line;
    for (std::size_t i = 0; i < size; ++i) {
        const char c = static_cast<char>(data[i]);
        if (c == '\n') {
            lines.push_back(line);
            line.clear();
        } else {
            line += c;
        }
    }
    if (!line.empty()) lines.push_back(line);
    const kavro::mapwindow::TextImport in = kavro::mapwindow::ImportTextLines(lines, kCapacity);
    if (static_cast<int>(in.Rows.size()) > kCapacity) std::abort();
    for (const kavro::mapwindow::EditorRow& r : in.Rows) {
        if (r.Numer.size() > 15) std::abort();
        for (double v : {r.X, r.Y, r.H})
            if (!(std::isfinite(v) && v < 1e20) && v != 1e20) std::abort();
    }
    // Rows whose numbers hold no separator survive a round trip.
    std::vector<kavro::mapwindow::EditorRow> plain;
    for (const kavro::mapwindow::EditorRow& r : in.Rows)
        if (!r.Numer.empty() && r.Numer.find_first_of(" \t;,") == std::string::npos && (r.X < 1e20 || r.Y < 1e20))
            plain.push_back(r);
    const std::vector<std::string> out =
        kavro::mapwindow::ExportTextLines(plain, static_cast<int>(plain.size()), 9, 9);
    const kavro::mapwindow::TextImport back = kavro::mapwindow::ImportTextLines(out, kCapacity);
    if (back.Rows.size() != plain.size()) std::abort();
    for (std::size_t i = 0; i < plain.size(); ++i)
        if (back.Rows[i].Numer != plain[i].Numer) std::abort();
    return 0;
}
