/*
 * Stores a traverse task as INI text, the four tie points in sections N1 to N4 and the stations in
 * sections named by their number, and reads it back. A file with content but no sections is taken
 * as the old layout of fixed-size records. Both readers clear the data first and pass texts
 * through cleanText and numbers through value, so the rows hold texts of limited length and finite
 * numbers or NoValue.
 */
#include "compute/traverses/traverse/plgtask.h"

#include <cmath>

#include "core/services/textformat.h"
#include "platform/binrec/binrec.h"
#include "platform/fs/fs.h"
#include "platform/ini/bigini.h"
#include "platform/text/codepage.h"

namespace kavro::traverse {

namespace {

// Numbers and codes hold no control characters (a line break would break
// the INI file they are written to).
std::string cleanText(std::string_view s, std::size_t keep) {
    std::string out;
    for (char c : s)
        if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7f) out += c;
    return text::leftChars(out, keep);
}

// What does not read as a usable number is empty.
double value(double v) { return std::isfinite(v) && std::fabs(v) < 1e13 ? v : NoValue; }

double readNumber(TBigIniFile& ini, const std::string& section, const std::string& key) {
    return value(ini.ReadFloat(section, key, NoValue));
}

const char* const kTieSections[4] = {"N1", "N2", "N3", "N4"};

}  // namespace

void WritePlgTask(const std::string& path, const TraverseData& d, int decimals) {
    TBigIniFile ini(path);
    // Saving 6 stations over a file of 10 would otherwise leave sections 7 to 10 to be read back.
    ini.ClearSections();
    for (int t = 0; t < 4; ++t) {
        const TraverseRow& r = d.Ties[static_cast<std::size_t>(t)];
        const std::string s = kTieSections[t];
        ini.WriteString(s, "1", cleanText(r.Number, kNumberLength));
        const std::string code = cleanText(r.Code, kCodeLength);
        if (!code.empty()) ini.WriteString(s, "2", code);
        ini.WriteString(s, "3", FloatToReportText(decimals, r.X));
        ini.WriteString(s, "4", FloatToReportText(decimals, r.Y));
        ini.WriteString(s, "5", FloatToReportText(4, r.Angle));
    }
    int m = d.LastDataRow();
    // Writes one more station when the last one has an angle or there is none at all: data up to
    // row 5 with an angle there writes 6 sections, an empty task writes section 1.
    if (m < kMaxRows && (m == 0 || Given(d.Station(m).Angle))) ++m;
    for (int k = 1; k <= m; ++k) {
        const TraverseRow& r = d.Station(k);
        const std::string s = std::to_string(k);
        ini.WriteString(s, "1", cleanText(r.Number, kNumberLength));
        const std::string code = cleanText(r.Code, kCodeLength);
        if (!code.empty()) ini.WriteString(s, "2", code);
        ini.WriteString(s, "3", FloatToReportText(4, r.Angle));
        ini.WriteString(s, "4", FloatToReportText(decimals, r.Side));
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

PlgReadResult ReadPlgTask(const std::string& path, TraverseData& d) {
    d.Clear();
    const std::optional<std::string> bytes = fs::readFile(path);
    if (!bytes) return {};
    TStrings sections;
    {
        TBigIniFile ini(path);
        ini.ReadSections(sections);
        // An empty file also has no sections but counts as an empty task, not as the old layout.
        if (sections.empty() && !bytes->empty()) return ReadOldPlgLayout(*bytes, d);
        for (int t = 0; t < 4; ++t) {
            TraverseRow& r = d.Ties[static_cast<std::size_t>(t)];
            const std::string s = kTieSections[t];
            r.Number = cleanText(ini.ReadString(s, "1", ""), kNumberLength);
            r.Code = cleanText(ini.ReadString(s, "2", ""), kCodeLength);
            r.X = readNumber(ini, s, "3");
            r.Y = readNumber(ini, s, "4");
            r.Angle = readNumber(ini, s, "5");
        }
        for (int k = 1; k <= kMaxRows; ++k) {
            const std::string s = std::to_string(k);
            // A missing number leaves its row cleared and does not shift the later ones: sections
            // 1 and 3 fill rows 1 and 3.
            if (!ini.SectionExists(s)) continue;
            TraverseRow& r = d.Station(k);
            r.Number = cleanText(ini.ReadString(s, "1", ""), kNumberLength);
            r.Code = cleanText(ini.ReadString(s, "2", ""), kCodeLength);
            r.Angle = readNumber(ini, s, "3");
            r.Side = readNumber(ini, s, "4");
        }
        // Reading must not cause the file to be written when the object goes.
        ini.Modified = false;
    }
    return {};
}

PlgReadResult ReadOldPlgLayout(std::string_view bytes, TraverseData& d) {
    d.Clear();
    PlgReadResult res;
    res.OldLayout = true;
    // Bytes after the last whole record are ignored. Four records are the least, the ties with no
    // station.
    const std::size_t count = bytes.size() / kOldRecordSize;
    if (count < 4 || count > kMaxRows + 4u) {
        res.Ok = false;
        res.Message = count < 4 ? kOldLayoutTooShort : kOldLayoutTooLong;
        return res;
    }
    auto record = [&](std::size_t i, TraverseRow& r) {
        const char* p = bytes.data() + i * kOldRecordSize;
        r.Number = TrimSpaces(cleanText(binrec::ReadShortString(p, 10), kNumberLength));
        r.Code = TrimSpaces(cleanText(binrec::ReadShortString(p + 11, 5), kCodeLength));
        r.Angle = value(binrec::ReadDouble(p + 20));
        r.Side = value(binrec::ReadDouble(p + 28));
        r.X = value(binrec::ReadDouble(p + 36));
        r.Y = value(binrec::ReadDouble(p + 44));
    };
    const std::size_t stations = count - 4;
    for (std::size_t i = 0; i < stations; ++i) record(i, d.Rows[i]);
    // The ties are the last four records: of 10, records 0 to 5 are stations and 6 to 9 the ties.
    for (std::size_t t = 0; t < 4; ++t) record(stations + t, d.Ties[t]);
    // Station coordinates are not kept.
    d.ClearCoordinates();
    return res;
}

}  // namespace kavro::traverse
