/*
 * Saves and loads polar tasks. Writing produces INI text: section 0 holds the control points and
 * the mode, sections 1 upwards one point row each. Reading picks the format by the end of the
 * path; BGN and BGW files are tried as INI first and as binary records if that yields no station,
 * while BG1 and BG2 files are DOS records with the mode given by the extension. Readers clear the
 * task before filling it, and content that is no task is refused with TaskFileRefused.
 */
#include "compute/basic/polartask.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>

#include "compute/basic/oldtaskfile.h"
#include "core/services/textformat.h"
#include "platform/binrec/binrec.h"
#include "platform/fs/fs.h"
#include "platform/ini/bigini.h"
#include "platform/text/codepage.h"

namespace kavro::polar {

namespace {

constexpr std::size_t kNumberLength = 15;
constexpr std::size_t kCodeLength = 5;

// Numbers and codes hold no control characters (a line break in one would
// break the INI file it is written to).
std::string cleanText(std::string_view s, std::size_t keep) {
    // The cast to unsigned matters: with a signed char, bytes from 0x80 up would be negative and
    // accented letters would be dropped. The cut comes last, so removed characters do not use up
    // the length.
    std::string out;
    for (char c : s)
        if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7f) out += c;
    return text::leftChars(out, keep);
}

std::string readShortString(const char* p, std::size_t capacity, std::size_t keep, text::CodePage cp) {
    return cleanText(binrec::ReadShortString(p, capacity, cp), keep);
}

struct Record {
    std::string number, code;
    double value[4];
};

// Layout of a record: number at byte 0 (a length byte and 10 characters), code at 11 (a length
// byte and 8), four doubles from 20 to 51. There is no bounds check here; the caller must keep i
// below the count of whole records.
Record record(std::string_view bytes, std::size_t i, text::CodePage cp) {
    const char* p = bytes.data() + i * kRecordSize;
    Record r;
    r.number = readShortString(p, 10, kNumberLength, cp);
    r.code = readShortString(p + 11, 8, kCodeLength, cp);
    for (int k = 0; k < 4; ++k) r.value[k] = binrec::ReadDouble(p + 20 + 8 * k);
    return r;
}

// The fourth value is not stored: in the station record of the binary format it holds the mode.
void setControl(kavro::calc::CalcRow& row, const Record& r) {
    row.Number = r.number;
    row.Code = r.code;
    row.Values[V3] = r.value[0];
    row.Values[V4] = r.value[1];
    row.Values[V6] = r.value[2];
}

// Records hold no H, so value 5 stays as the clearing left it.
void setPoint(kavro::calc::CalcRow& row, const Record& r) {
    row.Number = r.number;
    row.Code = r.code;
    row.Values[V3] = r.value[0];
    row.Values[V4] = r.value[1];
    row.Values[V6] = r.value[2];
    row.Values[V7] = r.value[3];
}

double readNumber(TBigIniFile& ini, const std::string& section, const std::string& key) {
    const double v = ini.ReadFloat(section, key, NoValue);
    // Infinity and NaN become absent values, so later presence tests and the computation do not
    // meet them.
    return std::isfinite(v) ? v : NoValue;
}

std::string upperTail(const std::string& path) {
    // Takes the last three characters without looking for a dot; a shorter path is used whole.
    std::string tail = path.size() >= 3 ? path.substr(path.size() - 3) : path;
    for (char& c : tail) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return tail;
}

// Base of the INI keys. Suffixes are added to it: "STx" is the X of the station, "1n" the
// direction of the first reference.
const char* controlKey(int k) { return k == Station ? "ST" : k == Reference1 ? "1" : "2"; }

}  // namespace

void WritePolarTask(const std::string& path, const PolarTask& t, const PolarTaskFormat& f) {
    // The rounding option affects the control coordinates only; point values are written with 10
    // decimals in either case.
    const int xy = f.roundCoordinates ? f.xyDecimals : 10;
    TBigIniFile ini(path);
    // Old sections have to go first: saving 3 points over a task of 5 would otherwise leave
    // sections 4 and 5 to be read back.
    ini.ClearSections();
    const std::string s = "0";
    for (int k = Station; k <= Reference2; ++k) {
        const kavro::calc::CalcRow& r = t.Control[k];
        const std::string key = controlKey(k);
        ini.WriteString(s, key, text::leftChars(r.Number, kNumberLength));
        if (!r.Code.empty()) ini.WriteString(s, key + "k", text::leftChars(r.Code, kCodeLength));
        // Written even when the coordinate is absent, because the reader recognises a text task
        // without station by the key STx.
        ini.WriteString(s, key + "x", FloatToReportText(xy, r.Values[V3]));
        ini.WriteString(s, key + "y", FloatToReportText(xy, r.Values[V4]));
        if (k != Station && kavro::calc::HasValue(r.Values[V6]))
            ini.WriteString(s, key + "n", FloatToReportText(4, r.Values[V6]));
    }
    // Mode 1 is not written; the reader takes a missing Typ as 1.
    if (t.Mode == 0) ini.WriteString(s, "Typ", "0");
    for (int i = 0; i < t.Points.Capacity(); ++i) {
        const kavro::calc::CalcRow& r = t.Points[i];
        // Rows after the first one without value 3 are not saved. Written as a negation, the test
        // also stops at NaN.
        if (!(r.Values[V3] <= 1e15)) break;
        // Row 0 goes to section 1, since section 0 belongs to the control points. Computed values
        // 6 and 7 are not saved.
        const std::string sec = std::to_string(i + 1);
        ini.WriteString(sec, "1", text::leftChars(r.Number, kNumberLength));
        if (!r.Code.empty()) ini.WriteString(sec, "2", text::leftChars(r.Code, kCodeLength));
        ini.WriteString(sec, "3", FloatToReportText(10, r.Values[V3]));
        ini.WriteString(sec, "4", FloatToReportText(10, r.Values[V4]));
        ini.WriteString(sec, "5", FloatToReportText(10, r.Values[V5]));
    }
    ini.Modified = true;
    ini.UpdateFile();
}

namespace {

// The first `count` records hold numbers and codes as the layout has them.
bool recordsOk(std::string_view bytes, std::size_t count) {
    // Looks at whole records only; a trailing fragment is ignored, and input shorter than one
    // record passes.
    const std::size_t n = std::min<std::size_t>(bytes.size() / kRecordSize, count);
    for (std::size_t i = 0; i < n; ++i) {
        const char* p = bytes.data() + i * kRecordSize;
        if (!kavro::calc::OldTextOk(p, 10) || !kavro::calc::OldTextOk(p + 11, 8)) return false;
    }
    return true;
}

}  // namespace

bool PolarBinaryRecordsOk(std::string_view bytes) { return recordsOk(bytes, 3 + kPointRows); }

void ReadPolarBinaryTask(std::string_view bytes, PolarTask& t) {
    t.Clear();
    // The cap keeps the row index in range: the last record taken, 552, goes to point row 549.
    const std::size_t n = std::min<std::size_t>(bytes.size() / kRecordSize, 3 + kPointRows);
    for (std::size_t i = 0; i < n; ++i) {
        const Record r = record(bytes, i, text::CodePage::Cp1250);
        if (i < 3) {
            setControl(t.Control[static_cast<int>(i)], r);
            // Exactly 1.0 means mode 1; any other value gives mode 0.
            if (i == 0) t.Mode = r.value[3] == 1.0 ? 1 : 0;
        } else {
            setPoint(t.Points[static_cast<int>(i - 3)], r);
        }
    }
    // The station record's fourth value is the mode, not a direction.
    t.Control[Station].Values[V6] = NoValue;
}

// Here the control points are the last three records and the points come before them. With 10
// records, 0 to 6 are points and 7, 8, 9 are station and references. Fewer than 3 records leave an
// empty task with its mode set.
void ReadPolarDosTask(std::string_view bytes, bool measures, PolarTask& t) {
    t.Clear();
    t.Mode = measures ? 1 : 0;
    const std::size_t n = std::min<std::size_t>(bytes.size() / kRecordSize, kPointRows);
    if (n < 3) return;
    for (int k = 0; k < 3; ++k) setControl(t.Control[k], record(bytes, n - 3 + static_cast<std::size_t>(k), text::CodePage::Cp852));
    for (std::size_t i = 0; i + 3 < n; ++i) setPoint(t.Points[static_cast<int>(i)], record(bytes, i, text::CodePage::Cp852));
}

void ReadPolarTextTask(const std::string& path, PolarTask& t) {
    t.Clear();
    bool binary = false;
    bool sectioned = false;  // the file has INI sections
    try {
        TBigIniFile ini(path);
        const std::string s = "0";
        for (int k = Station; k <= Reference2; ++k) {
            kavro::calc::CalcRow& r = t.Control[k];
            const std::string key = controlKey(k);
            r.Number = cleanText(ini.ReadString(s, key, ""), kNumberLength);
            r.Code = cleanText(ini.ReadString(s, key + "k", ""), kCodeLength);
            r.Values[V3] = readNumber(ini, s, key + "x");
            r.Values[V4] = readNumber(ini, s, key + "y");
            if (k != Station) r.Values[V6] = readNumber(ini, s, key + "n");
        }
        // Only 0 selects mode 0; other numbers and a missing key give mode 1.
        t.Mode = ini.ReadInteger(s, "Typ", 1) == 0 ? 0 : 1;
        for (int i = 0; i < t.Points.Capacity(); ++i) {
            const std::string sec = std::to_string(i + 1);
            kavro::calc::CalcRow& r = t.Points[i];
            r.Number = cleanText(ini.ReadString(sec, "1", ""), kNumberLength);
            r.Code = cleanText(ini.ReadString(sec, "2", ""), kCodeLength);
            r.Values[V3] = readNumber(ini, sec, "3");
            // The first section without a value 3 ends the points, matching the writer, which
            // leaves no gaps.
            if (!kavro::calc::HasValue(r.Values[V3])) break;
            r.Values[V4] = readNumber(ini, sec, "4");
            r.Values[V5] = readNumber(ini, sec, "5");
        }
        // A text task always has STx; a binary file read as INI has nothing.
        binary = !kavro::calc::HasValue(t.Control[Station].Values[V3]) && !ini.ValueExists(s, "STx");
        TStrings sections;
        ini.ReadSections(sections);
        sectioned = !sections.empty();
    } catch (const std::exception&) {
        // Content the INI reader fails on gets a second chance as binary records.
        binary = true;
    }
    if (!binary) return;
    std::optional<std::string> bytes;
    try {
        bytes = fs::readFile(path);
    } catch (const std::exception& e) {
        // A folder or a device under the task's name.
        t.Clear();
        throw kavro::calc::TaskFileRefused(e.what());
    }
    // No content, or less than one record, is not an error: the call ends without refusing the
    // file.
    if (!bytes || bytes->size() < kRecordSize) return;
    if (!PolarBinaryRecordsOk(*bytes)) {
        t.Clear();
        // A file with INI sections but no station is accepted as an empty task; one with neither
        // sections nor valid records is refused.
        if (sectioned) return;
        throw kavro::calc::TaskFileRefused(kavro::calc::NotATaskText(path));
    }
    // Clears the task again, so nothing from the INI attempt remains.
    ReadPolarBinaryTask(*bytes, t);
}

// Gives false for an unknown extension and leaves the task as it was. True means the format was
// recognised, not that points were found.
bool ReadPolarTask(const std::string& path, PolarTask& t) {
    const std::string ext = upperTail(path);
    if (ext == "BGN" || ext == "BGW") {
        ReadPolarTextTask(path, t);
        return true;
    }
    if (ext == "BG1" || ext == "BG2") {
        t.Clear();
        std::optional<std::string> bytes;
        try {
            bytes = fs::readFile(path);
        } catch (const std::exception& e) {
            // A folder or a device under the task's name.
            throw kavro::calc::TaskFileRefused(e.what());
        }
        // Checks up to the same record limit that the DOS reader uses.
        if (bytes && !recordsOk(*bytes, kPointRows))
            throw kavro::calc::TaskFileRefused(kavro::calc::NotATaskText(path));
        if (bytes) ReadPolarDosTask(*bytes, ext == "BG1", t);
        else t.Mode = ext == "BG1" ? 1 : 0;
        return true;
    }
    return false;
}

}  // namespace kavro::polar
