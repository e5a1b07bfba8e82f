/*
 * Turns a precise levelling line into INI sections and back. The writer empties the old sections,
 * puts down the settings and then one section per row, leaving out absent numbers; the reader
 * clears the line first and takes missing keys as absent or as a default. Both directions clean
 * texts the same way. The path overload of the reader settles the case of a missing file and hands
 * an open INI to the other overload.
 */
#include "compute/traverses/precise/niptask.h"

#include <cmath>

#include "core/services/textformat.h"
#include "platform/fs/fs.h"
#include "platform/ini/bigini.h"
#include "platform/text/codepage.h"

namespace kavro::precise {

namespace {

// Numbers and codes hold no control characters (a line break would break
// the INI file).
std::string cleanText(const std::string& s, std::size_t keep) {
    // Control characters go before the cut, so they use up none of the length: "A", tab, "BC" with
    // keep 2 gives "AB". The unsigned cast lets bytes from 0x80 up through, which a signed char
    // would make negative.
    std::string out;
    for (char c : s)
        if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7f) out += c;
    return text::leftChars(out, keep);
}

// NoValue (1e20) itself fails the limit and comes out as NoValue, so an absent number stays
// absent.
double value(double v) { return std::isfinite(v) && std::fabs(v) < 1e10 ? v : NoValue; }

double readNumber(TBigIniFile& ini, const std::string& section, const std::string& key) {
    return value(ini.ReadFloat(section, key, NoValue));
}

std::string flag(bool b) { return b ? "1" : "0"; }

}  // namespace

void WriteNipTask(const std::string& path, const PreciseLine& line, const NipFormat& f) {
    const PreciseSettings& s = line.Settings;
    TBigIniFile ini(path);
    // Without this, rows beyond the new last row would survive from a longer task and be read
    // back.
    ini.ClearSections();
    const std::string n = kTaskSection;
    ini.WriteString(n, "Ver", "2");
    ini.WriteString(n, "Drugi", flag(s.SecondRunForIntermediates));
    ini.WriteString(n, "Lata", flag(s.CentimetreDivision));
    ini.WriteString(n, "Jednostki", std::to_string(s.ReadingDecimals));
    ini.WriteString(n, "Dolna", std::to_string(s.LowerDifference));
    ini.WriteString(n, "Gorna", std::to_string(s.UpperDifference));
    // Written as a whole number because the reader takes it with ReadInteger.
    ini.WriteString(n, "Jed_h", std::to_string(std::llround(s.HeightUnitFactor)));
    ini.WriteString(n, "Dok_h", std::to_string(s.HeightDecimals));
    ini.WriteString(n, "Nr_przel", cleanText(s.ShiftPointNumber, 12));
    ini.WriteString(n, "H_przel", FloatToReportText(6, s.ShiftHeight));
    int last = line.LastDataRow();
    if (last > kGridRows) last = kGridRows;
    for (int i = 1; i <= last; ++i) {
        const PreciseLevellingRow& r = line.Rows[i];
        const std::string sec = std::to_string(i);
        // The number is written even when empty, so an empty row inside the line still gets its
        // key; absent values get no key at all and read back as NoValue.
        ini.WriteString(sec, "1", cleanText(r.Number, kNumberLength));
        if (const std::string code = cleanText(r.Code, kCodeLength); !code.empty()) ini.WriteString(sec, "2", code);
        auto put = [&](const char* key, double v, int decimals) {
            if (Present(v)) ini.WriteString(sec, key, FloatToReportText(decimals, v));
        };
        put("3", r.Distance, f.DistanceDecimals);
        put("4", r.LeftI, 3);
        put("4a", r.RightI, 3);
        put("5", r.LeftII, 3);
        put("5a", r.RightII, 3);
        put("6", r.IntermediateLeftI, 3);
        put("6a", r.IntermediateRightI, 3);
        put("8", r.IntermediateLeftII, 3);
        put("8a", r.IntermediateRightII, 3);
        put("7", r.H, f.HeightDecimals);
    }
    ini.Modified = true;
    try {
        ini.UpdateFile();
    } catch (...) {
        // Reported by the caller, not again when the object goes.
        ini.Modified = false;
        throw;
    }
}

NipReadResult ReadNipTask(TBigIniFile& ini, PreciseLine& line, const PreciseSettings& defaults) {
    NipReadResult res;
    // Must come before the rows are read: rows without a section are skipped below and keep what
    // Clear gave them.
    line.Clear();
    PreciseSettings& s = line.Settings;
    const std::string n = kTaskSection;
    s.SecondRunForIntermediates = ini.ReadInteger(n, "Drugi", defaults.SecondRunForIntermediates ? 1 : 0) != 0;
    res.Version = ini.ReadInteger(n, "Ver", 0);
    s.ReadingDecimals = ini.ReadInteger(n, "Jednostki", 0);
    if (s.ReadingDecimals < 0 || s.ReadingDecimals > 2) s.ReadingDecimals = 0;
    s.LowerDifference = ini.ReadInteger(n, "Dolna", kScaleConstant);
    s.UpperDifference = ini.ReadInteger(n, "Gorna", kScaleConstant);
    s.HeightUnitFactor = ini.ReadInteger(n, "Jed_h", 1);
    s.HeightDecimals = ini.ReadInteger(n, "Dok_h", defaults.HeightDecimals);
    if (s.HeightDecimals < 0 || s.HeightDecimals > 9) s.HeightDecimals = defaults.HeightDecimals;
    s.ShiftPointNumber = cleanText(ini.ReadString(n, "Nr_przel", ""), 12);
    s.ShiftHeight = value(ini.ReadFloat(n, "H_przel", NoValue));
    // Read after "Jednostki" because it overrides it: any value but 0 sets one decimal.
    if (ini.ReadInteger(n, "Dziesiate_mm", 0) != 0) s.ReadingDecimals = 1;
    // An absent "Lata" means centimetre division, although a fresh PreciseSettings starts with
    // false.
    s.CentimetreDivision = ini.ReadInteger(n, "Lata", 1) != 0;
    // Reads up to row 700, one further than the writer goes.
    for (int i = 1; i <= kMaxRows; ++i) {
        const std::string sec = std::to_string(i);
        if (!ini.SectionExists(sec)) continue;
        PreciseLevellingRow& r = line.Rows[i];
        r.Number = cleanText(ini.ReadString(sec, "1", ""), kNumberLength);
        r.Code = cleanText(ini.ReadString(sec, "2", ""), kCodeLength);
        r.Distance = readNumber(ini, sec, "3");
        r.LeftI = readNumber(ini, sec, "4");
        r.RightI = readNumber(ini, sec, "4a");
        r.LeftII = readNumber(ini, sec, "5");
        r.RightII = readNumber(ini, sec, "5a");
        r.H = readNumber(ini, sec, "7");
        // In version 0 key "6" is already a reduced value and has no left and right parts. The
        // "Drugi" setting, read above, decides which run it belongs to.
        if (res.Version != 0) {
            r.IntermediateLeftI = readNumber(ini, sec, "6");
            r.IntermediateRightI = readNumber(ini, sec, "6a");
            r.IntermediateLeftII = readNumber(ini, sec, "8");
            r.IntermediateRightII = readNumber(ini, sec, "8a");
        } else if (s.SecondRunForIntermediates) {
            r.ReducedIntermediateII = readNumber(ini, sec, "6");
        } else {
            r.ReducedIntermediateI = readNumber(ini, sec, "6");
        }
    }
    return res;
}

NipReadResult ReadNipTask(const std::string& path, PreciseLine& line, const PreciseSettings& defaults) {
    if (!fs::exists(path)) {
        line.Clear();
        line.Settings = defaults;
        // The defaults may come from another line, and its shift point must not move the heights
        // of this one.
        line.Settings.ShiftPointNumber.clear();
        line.Settings.ShiftHeight = NoValue;
        NipReadResult res;
        res.Missing = true;
        return res;
    }
    TBigIniFile ini(path);
    return ReadNipTask(ini, line, defaults);
}

}  // namespace kavro::precise
