/*
 * Moves the export dialog's rows and options between ExportDialogState and an ini file, and reads
 * the EWMAPA code table from a text file. The mode picks the ini section, and a mode without one
 * makes loading and saving do nothing. Rows must be built before loading, because their names are
 * the keys and their present values serve as defaults. Saving writes the text form that loading
 * splits at the bars, so the two have to change together.
 */
#include "exchange/export/exportsettings.h"

#include <charconv>
#include <fstream>

#include "platform/ini/bigini.h"
#include "platform/text/codepage.h"

namespace kavro::exchange {

namespace {

const char* rowSection(const std::string& mode) {
    if (mode == "gi") return "warstwy_gi";
    if (mode == "gi26") return "warstwy_gi26";
    if (mode == "etango") return "warstwy_tango";
    if (mode == "ms") return "warstwy_ms";
    if (mode == "dxf") return "warstwy_dxf";
    return nullptr;
}

std::string selectedLetter(const ExportLayerRow& r) { return r.Selected ? "t" : "n"; }

// A colour part; the row's own colour when the part is no number of the
// colour's range.
std::uint16_t colourPart(std::string_view text, std::uint16_t fallback) {
    unsigned value = 0;
    const char* end = text.data() + text.size();
    auto [p, ec] = std::from_chars(text.data(), end, value);
    // The parse stops at the first character that is no digit, so p != end rejects "12a". The
    // range check rejects 70000, which the cast would wrap to 4464.
    if (ec != std::errc() || p != end || text.empty() || value > 65535) return fallback;
    return static_cast<std::uint16_t>(value);
}

void loadCodeAndTarget(ExportLayerRow& r, const std::string& value) {
    const std::size_t bar = value.find('|');
    // A missing key hands back the default, the row's own Target, which normally has no bar, so
    // the row stays as it was.
    if (bar == std::string::npos) return;
    r.Selected = !value.empty() && value[0] == 't';
    // "tEDZI|dom.dzi" gives a selected row with code EDZI and target dom.dzi. With the bar at
    // position 0, bar - 1 would wrap round and substr would take the text after the bar as the
    // code.
    r.Code = bar >= 1 ? value.substr(1, bar - 1) : std::string();
    r.Target = value.substr(bar + 1);
}

}  // namespace

std::string DxfRowValue(const ExportLayerRow& r) {
    // A selected row with target DROGI, colour 3 and line type 2 becomes "tDROGI|3|2".
    return selectedLetter(r) + r.Target + "|" + std::to_string(r.Colour) + "|" + r.LineTypeText;
}

std::string MicroStationRowValue(const ExportLayerRow& r) {
    return selectedLetter(r) + r.Target + "|" + std::to_string(r.Colour);
}

void LoadExportSettings(ExportDialogState& s, TBigIniFile& ini, const std::string& defaultLineTypeFile) {
    const char* section = rowSection(s.Mode);
    if (!section) return;
    if (s.Mode == "dxf") s.Options.LineTypeFile = ini.ReadString("parametry_dxf", "linie", defaultLineTypeFile);
    for (ExportLayerRow& r : s.Rows) {
        const std::string value = ini.ReadString(section, r.Name, r.Target);
        const std::size_t bar = value.find('|');
        if (s.Mode == "dxf") {
            // A value without a bar is a bare target; selection, colour and line type keep their
            // defaults. A missing key ends here too, since the default passed in is the target
            // itself.
            if (bar == std::string::npos) {
                r.Target = value;
                continue;
            }
            r.Selected = !value.empty() && value[0] == 't';
            r.Target = bar >= 1 ? value.substr(1, bar - 1) : std::string();
            const std::size_t bar2 = value.find('|', bar + 1);
            // In "tDROGI|3|2" the bars stand at 6 and 8, so one character, "3", is the colour.
            // Without a second bar the whole rest is the colour and the line type is emptied.
            const std::string colour = value.substr(bar + 1, bar2 == std::string::npos ? std::string::npos : bar2 - bar - 1);
            r.Colour = colourPart(colour, r.Colour);
            r.LineTypeText = bar2 == std::string::npos ? std::string() : kavro::text::leftChars(value.substr(bar2 + 1), 10);
        } else if (s.Mode == "ms") {
            // Unlike in "dxf", a value without a bar changes nothing here, not even the target.
            if (bar == std::string::npos) continue;
            r.Selected = !value.empty() && value[0] == 't';
            r.Target = bar >= 1 ? value.substr(1, bar - 1) : std::string();
            r.Colour = colourPart(value.substr(bar + 1), r.Colour);
        } else {
            if (s.Mode == "etango") r.Code.clear();
            loadCodeAndTarget(r, value);
            if (s.Mode == "gi26" && r.Fields) {
                for (ExportFieldRow& f : *r.Fields) {
                    // The key is the row name and field name run together, as in "drogiOPIS". A
                    // missing key yields "t|OPIS", so the field is selected and mapped to its own
                    // name.
                    const std::string v = ini.ReadString(section, r.Name + f.SourceField, "t|" + f.SourceField);
                    f.Selected = !v.empty() && v[0] == 't';
                    f.TargetField = v.size() > 2 ? v.substr(2) : std::string();
                }
            }
        }
    }
    if (s.Mode == "ms") s.Options.FileType = ini.ReadInteger("typplikums", "tm", 0) == 1 ? 1 : 0;
    if (s.Mode == "dxf") {
        for (std::size_t i = 0; i < s.DxfLineTypes.size(); ++i) {
            const std::string key = std::to_string(i);
            std::string v = ini.ReadString("typy_lini_dxf", key, "CONTINUOUS");
            // An entry stored as empty text takes its index as its name, so slot 3 becomes "3".
            s.DxfLineTypes[i] = v.empty() ? key : v;
        }
        s.Options.AllLinesContinuous = ini.ReadInteger("typy_lini_dxf", "wl", 0) != 0;
    }
}

void SaveExportSettings(const ExportDialogState& s, TBigIniFile& ini) {
    const char* section = rowSection(s.Mode);
    if (!section) return;
    for (const ExportLayerRow& r : s.Rows) {
        if (s.Mode == "dxf") {
            ini.WriteString(section, r.Name, DxfRowValue(r));
        } else if (s.Mode == "ms") {
            ini.WriteString(section, r.Name, MicroStationRowValue(r));
        } else {
            ini.WriteString(section, r.Name, selectedLetter(r) + r.Code + "|" + r.Target);
            if (s.Mode == "gi26" && r.Fields)
                for (const ExportFieldRow& f : *r.Fields)
                    ini.WriteString(section, r.Name + f.SourceField, std::string(f.Selected ? "t" : "n") + "|" + f.TargetField);
        }
    }
    if (s.Mode == "ms") ini.WriteInteger("typplikums", "tm", s.Options.FileType);
    if (s.Mode == "dxf") {
        ini.WriteString("parametry_dxf", "linie", s.Options.LineTypeFile);
        for (std::size_t i = 0; i + 1 < s.DxfLineTypes.size(); ++i)
            ini.WriteString("typy_lini_dxf", std::to_string(i), s.DxfLineTypes[i]);
        ini.WriteInteger("typy_lini_dxf", "wl", s.Options.AllLinesContinuous ? 1 : 0);
    }
}

std::string LastDxfFolder(TBigIniFile& ini) { return ini.ReadString("sciezka", "dxf", ""); }

void StoreLastDxfFolder(TBigIniFile& ini, const std::string& fileName) {
    const std::size_t slash = fileName.find_last_of('/');
    // The slash is kept: "/dane/mapa.dxf" stores "/dane/". A name without a slash stores an empty
    // folder.
    ini.WriteString("sciezka", "dxf", slash == std::string::npos ? std::string() : fileName.substr(0, slash + 1));
}

std::array<EwmapaCodeEntry, EwmapaCodeEntries> LoadEwmapaCodeTable(const std::string& file) {
    std::array<EwmapaCodeEntry, EwmapaCodeEntries> table{};
    std::ifstream in(file, std::ios::binary);
    if (!in) return table;
    std::string line;
    std::getline(in, line);  // the header
    std::size_t i = 0;
    while (i < table.size() && std::getline(in, line)) {
        // The file is read in binary, so a CR before the line feed would otherwise end up at the
        // end of Value.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        line = kavro::text::decodeLegacyText(line);
        const std::size_t eq = line.find('=');
        // A line without "=", even an empty one, still uses up an entry. "12=a=b" splits at the
        // first sign into "12" and "a=b".
        if (eq == std::string::npos) table[i] = {"", line};
        else table[i] = {line.substr(0, eq), line.substr(eq + 1)};
        ++i;
    }
    return table;
}

}  // namespace kavro::exchange
