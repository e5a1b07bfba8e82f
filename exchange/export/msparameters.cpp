/*
 * Loads and saves the MicroStation export settings and the land use recoding table as INI files,
 * and imports recodings from a plain text file. Loading fills gaps with defaults, so a missing key
 * still gives a usable value: a line code or weight falls back to its own number and a cell to its
 * point code. Choices that exclude one another are stored as separate TRUE/FALSE keys, and the
 * order in which they are read settles conflicts. The recoding routines share one section, where a
 * count goes with numbered pairs of keys.
 */
#include "exchange/export/msparameters.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "exchange/export/geoinfoletters.h"
#include "platform/ini/bigini.h"
#include "platform/text/codepage.h"

namespace kavro::exchange {

namespace {

// The order has to match the indices MicroStationScaleTable() returns: other scales, 1000, 2000,
// 5000.
constexpr const char* kLineSections[4] = {"typy_lini", "typy_lini1", "typy_lini2", "typy_lini50"};

// TRUE and FALSE count in any letter case and an empty value gives the default. Other text is read
// as an integer, where anything but 0 is true, so "1" works as well.
bool readBool(TBigIniFile& ini, const char* key, bool def) {
    const std::string v = kavro::text::toUpper(ini.ReadString("Parametry", key, ""));
    if (v == "TRUE") return true;
    if (v == "FALSE") return false;
    if (v.empty()) return def;
    return ini.ReadInteger("Parametry", key, def ? 1 : 0) != 0;
}
void writeBool(TBigIniFile& ini, const char* key, bool v) { ini.WriteString("Parametry", key, v ? "TRUE" : "FALSE"); }

}  // namespace

int MicroStationScaleTable(double s) { return s == 1000 ? 1 : s == 2000 ? 2 : s == 5000 ? 3 : 0; }

MicroStationParameters LoadMicroStationParameters(const std::string& emsFile, const std::string& cellsFile,
                                                  int n, const std::vector<std::string>& codes) {
    MicroStationParameters p;
    TBigIniFile ini(emsFile);
    for (int t = 0; t < 4; ++t) {
        // Holds entries 0 to n. A negative n still leaves one empty entry, which lineCode() in the
        // exporter turns into "0".
        p.LineCodes[static_cast<std::size_t>(t)].resize(static_cast<std::size_t>(std::max(0, n) + 1));
        for (int i = 0; i <= n; ++i) {
            const std::string key = std::to_string(i);
            std::string v = ini.ReadString(kLineSections[t], key, key);
            // An empty value is treated like a missing one: key "7" then gives the code "7".
            p.LineCodes[static_cast<std::size_t>(t)][static_cast<std::size_t>(i)] = v.empty() ? key : v;
        }
    }
    p.Weights.resize(8);
    for (int i = 0; i < 8; ++i) {
        const std::string key = std::to_string(i);
        std::string v = ini.ReadString("grubosci_lini", key, key);
        p.Weights[static_cast<std::size_t>(i)] = v.empty() ? key : v;
    }
    p.ExportPoints = readBool(ini, "wsp", true);
    // One group of radio buttons: the one set last wins.
    p.Symbols = MsSymbols::Vectors;
    bool any = false;
    if (readBool(ini, "sym", true)) p.Symbols = MsSymbols::None, any = true;
    p.PointSize = std::clamp(ini.ReadInteger("Parametry", "wsp_gr", 0), 0, 15);
    // With all three keys missing, "sym" first gives None and "sym_wek" then turns it into
    // Vectors, which stays because "sym_cel" is off by default.
    if (readBool(ini, "sym_wek", true)) p.Symbols = MsSymbols::Vectors, any = true;
    if (readBool(ini, "sym_cel", false)) p.Symbols = MsSymbols::Cells, any = true;
    if (!any) p.Symbols = MsSymbols::Vectors;
    p.GlobalOrigin = readBool(ini, "go", false);
    p.Font = ini.ReadInteger("Parametry", "font", 3);
    p.SlantedFont = ini.ReadInteger("Parametry", "font_p", 3);
    p.Contours = MsContours::Other;
    if (readBool(ini, "rl", false)) p.Contours = MsContours::Polyline;
    // Read after "rl" and on by default, so Polyline holds only if "rl" is true and "ri" is
    // explicitly false. Saving therefore has to write both keys.
    if (readBool(ini, "ri", true)) p.Contours = MsContours::Other;
    p.ArcMode = ini.ReadInteger("Parametry", "cwar", 0) == 1 ? 1 : 0;
    p.OriginX = ini.ReadString("Parametry", "gx", "0");
    p.OriginY = ini.ReadString("Parametry", "gy", "0");
    // A code without an assignment gets its own text as the cell name; either way the name is cut
    // to 10 characters.
    TBigIniFile cells(cellsFile);
    for (const std::string& code : codes)
        p.Cells.push_back({code, kavro::text::leftChars(cells.ReadString("Kod-Celki", code, code), 10)});
    return p;
}

void SaveMicroStationParameters(const MicroStationParameters& p, const std::string& emsFile,
                                const std::string& cellsFile) {
    {
        TBigIniFile ini(emsFile);
        for (int t = 0; t < 4; ++t) {
            const auto& codes = p.LineCodes[static_cast<std::size_t>(t)];
            for (std::size_t i = 0; i + 1 < codes.size(); ++i) ini.WriteString(kLineSections[t], std::to_string(i), codes[i]);
        }
        for (std::size_t i = 0; i < p.Weights.size() && i < 8; ++i)
            ini.WriteString("grubosci_lini", std::to_string(i), p.Weights[i]);
        writeBool(ini, "wsp", p.ExportPoints);
        // Of the three symbol keys exactly one is written as TRUE, so loading finds the same
        // choice again.
        writeBool(ini, "sym", p.Symbols == MsSymbols::None);
        ini.WriteInteger("Parametry", "wsp_gr", p.PointSize);
        writeBool(ini, "sym_wek", p.Symbols == MsSymbols::Vectors);
        writeBool(ini, "sym_cel", p.Symbols == MsSymbols::Cells);
        writeBool(ini, "go", p.GlobalOrigin);
        ini.WriteString("Parametry", "gx", p.OriginX);
        ini.WriteString("Parametry", "gy", p.OriginY);
        ini.WriteInteger("Parametry", "font", p.Font);
        ini.WriteInteger("Parametry", "font_p", p.SlantedFont);
        writeBool(ini, "rl", p.Contours == MsContours::Polyline);
        writeBool(ini, "ri", p.Contours == MsContours::Other);
        ini.WriteInteger("Parametry", "cwar", p.ArcMode);
    }
    TBigIniFile cells(cellsFile);
    for (const CellAssignment& c : p.Cells)
        if (!c.Code.empty()) cells.WriteString("Kod-Celki", c.Code, c.Cell);
}

// An unreadable file gives found = false and no rows, while an empty file gives found = true and
// no rows.
std::vector<LandUseRecoding> ReadLandUseRecodingFile(const std::string& file, bool& found) {
    std::vector<LandUseRecoding> out;
    std::ifstream in(file, std::ios::binary);
    found = static_cast<bool>(in);
    if (!found) return out;
    std::string line;
    while (std::getline(in, line)) {
        // The file is read in binary mode, so the CR of a CR LF line end is still there.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const std::size_t blank = line.find(' ');
        if (blank == std::string::npos) continue;
        const std::string from = kavro::text::decodeLegacyText(line.substr(0, blank));
        // The letters are restored before the change to UTF-8, as the substitutes are single
        // bytes: 0x7C becomes 0xF3 and only then "ó". The cut starts at the blank itself, so "R
        // III" gives " III", and that blank counts towards the 20 characters.
        const std::string to =
            kavro::text::toUtf8(GeoInfoDecodeLetters(line.substr(blank)), kavro::text::CodePage::Cp1250);
        out.push_back({kavro::text::leftChars(from, 20), kavro::text::leftChars(to, 20)});
    }
    return out;
}

std::vector<LandUseRecoding> LoadLandUseRecoding(const std::string& file) {
    std::error_code ec;
    // A missing file gives one blank row, whereas a file that exists but holds no entries gives an
    // empty table.
    if (!std::filesystem::exists(file, ec)) return {LandUseRecoding{}};
    TBigIniFile ini(file);
    std::vector<LandUseRecoding> out;
    // No entry past the last one the section holds: a count the file cannot
    // hold is not allocated.
    TStrings keys;
    ini.ReadSection("uzytki", keys);
    int held = 0;
    for (const std::string& key : keys) {
        const std::string lower = kavro::text::toLower(key);
        // The length of the key's prefix: 2 for "na12", 1 for "z12", and 0 for keys that are no
        // table entry.
        const std::size_t digits = lower.rfind("na", 0) == 0 ? 2 : lower.rfind('z', 0) == 0 ? 1 : 0;
        // At most nine digits are accepted, so that stoi and the + 1 below stay within an int.
        if (digits == 0 || digits == lower.size() || lower.size() - digits > 9) continue;
        if (!std::all_of(lower.begin() + static_cast<std::ptrdiff_t>(digits), lower.end(),
                         [](unsigned char c) { return c >= '0' && c <= '9'; }))
            continue;
        held = std::max(held, std::stoi(lower.substr(digits)) + 1);
    }
    // The stored count is held between 0 and the highest numbered key plus one: with "na4" as the
    // last key, a count of 1000 becomes 5 and -3 becomes 0.
    const int n = std::clamp(ini.ReadInteger("uzytki", "n", 0), 0, held);
    auto unquoted = [](std::string v) {
        // Takes off one outer pair of quotes, the pair SaveLandUseRecoding() adds. A single quote
        // character alone is kept.
        if (v.size() >= 2 && v.front() == '"' && v.back() == '"') v = v.substr(1, v.size() - 2);
        return v;
    };
    for (int i = 0; i < n; ++i)
        out.push_back({unquoted(ini.ReadString("uzytki", "z" + std::to_string(i), "")),
                       unquoted(ini.ReadString("uzytki", "na" + std::to_string(i), ""))});
    return out;
}

void SaveLandUseRecoding(const std::vector<LandUseRecoding>& table, const std::string& file) {
    TBigIniFile ini(file);
    // The section is cleared first; otherwise going from five rows to three would leave the keys
    // of rows 3 and 4 behind.
    ini.EraseSection("uzytki");
    ini.WriteInteger("uzytki", "n", static_cast<int>(table.size()));
    for (std::size_t i = 0; i < table.size(); ++i) {
        // Quoted, so that a value's own blanks at its ends are kept.
        ini.WriteString("uzytki", "z" + std::to_string(i), "\"" + table[i].From + "\"");
        ini.WriteString("uzytki", "na" + std::to_string(i), "\"" + table[i].To + "\"");
    }
}

}  // namespace kavro::exchange
