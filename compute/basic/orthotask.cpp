/*
 * Reads survey tasks from three file forms into one OrthoTask and writes them back as INI. The INI
 * form is read key by key; the binary and DOS forms go through 52-byte records, which are decoded
 * once and then mapped to a reference point or a row. ReadOrthoTask tries INI first and turns to
 * the binary form only when the start point's X is neither present nor named. Rows count up to the
 * first one without column 3, in reading INI and in writing alike. Columns 5 and 6 are not
 * written, so a task read from INI has to be computed before it has results.
 */
#include "compute/basic/orthotask.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>

#include "compute/basic/oldtaskfile.h"
#include "core/services/textformat.h"
#include "platform/binrec/binrec.h"
#include "platform/fs/fs.h"
#include "platform/ini/bigini.h"
#include "platform/text/codepage.h"

namespace kavro::ortho {

namespace {

// Reads kOldRecordSize bytes without checking, so the caller must supply a whole record. The
// number takes bytes 0 to 10, the code 11 to 16, three bytes are skipped, and the values start at
// 20, 28, 36 and 44, ending at 52. The code page differs by form: Cp1250 for the binary .ort,
// Cp852 for DOS.
OldTaskRecord convert(const char* bytes, text::CodePage cp) {
    OldTaskRecord r;
    r.number = binrec::ReadShortString(bytes, 10, cp);
    r.code = binrec::ReadShortString(bytes + 11, 5, cp);
    for (int i = 0; i < 4; ++i) r.value[i] = binrec::ReadDouble(bytes + 20 + 8 * i);
    return r;
}

// A number read from a task file: anything that is no measure (not finite,
// or 1e19 and beyond, which the files use for "none") is absent. A value
// just under 1e20 would otherwise be written as "1e20" and read back as
// absent, cutting the task short.
double measure(double v) { return std::isfinite(v) && std::fabs(v) < 1e19 ? v : NoValue; }

// A record has no room for heights, so H, dh and hTarget keep NoValue.
OrthoRow rowOf(const OldTaskRecord& r) {
    OrthoRow row;
    row.number = r.number;
    row.code = r.code;
    row.c3 = measure(r.value[0]);
    row.c4 = measure(r.value[1]);
    row.c5 = measure(r.value[2]);
    row.c6 = measure(r.value[3]);
    return row;
}

// `withLength` is false for the end point of a DOS task, whose length comes from a record of its
// own and must not be overwritten by value 3 here.
void setReference(OrthoReference& ref, const OldTaskRecord& r, bool withLength) {
    ref.number = r.number;
    ref.code = r.code;
    ref.X = measure(r.value[0]);
    ref.Y = measure(r.value[1]);
    if (withLength) ref.length = measure(r.value[2]);
    ref.H = measure(r.value[3]);
}

// Both a file system error and a missing file come out as OrthoTaskError, so callers have one type
// to catch.
std::string readWhole(const std::string& path) {
    std::optional<std::string> bytes;
    try {
        bytes = fs::readFile(path);
    } catch (const fs::FsError& e) {
        throw OrthoTaskError(e.what());
    }
    if (!bytes) throw OrthoTaskError("Brak pliku " + path);
    return *bytes;
}

// A name shorter than three characters is taken whole, since the subtraction would wrap around
// below zero.
std::string upperTail(const std::string& name) {
    const std::string tail = name.size() >= 3 ? name.substr(name.size() - 3) : name;
    return text::toUpper(tail);
}

// A missing key and a stored "none" end up the same: both give NoValue.
double readNumber(TBigIniFile& ini, const std::string& section, const std::string& key) {
    return measure(ini.ReadFloat(section, key, NoValue));
}

}  // namespace

OldTaskRecord ConvertOldTaskRecord(const char* bytes) { return convert(bytes, text::CodePage::Cp1250); }

// The pieces must add up to the layout convert() reads: 11 bytes of number, 6 of code, 3 of
// filling and 32 of values make 52.
std::string EncodeOldTaskRecord(const OldTaskRecord& r) {
    std::string out;
    binrec::AppendShortString(out, r.number, 10);
    binrec::AppendShortString(out, r.code, 5);
    out.append(3, '\0');
    for (double v : r.value) binrec::AppendDouble(out, v);
    return out;
}

// Checks the same records ReadBinaryOrthoTask will take, and only their texts, not the values.
// Data shorter than one record has nothing to check and passes; for a DOS task the record count is
// then refused by ReadDosOrthoTask.
bool OldOrthoRecordsOk(std::string_view bytes) {
    const std::size_t n = std::min(bytes.size() / kOldRecordSize, kMaxBinaryRecords);
    for (std::size_t i = 0; i < n; ++i) {
        const char* b = bytes.data() + i * kOldRecordSize;
        if (!kavro::calc::OldTextOk(b, 10) || !kavro::calc::OldTextOk(b + 11, 5)) return false;
    }
    return true;
}

OrthoTask ReadBinaryOrthoTask(std::string_view bytes) {
    OrthoTask t;
    // Bytes after the last whole record are ignored: 170 bytes give 3 records and leave 14. The
    // cap of kRows + 2 also keeps the index `i - 2` below within the rows, at most 549.
    const std::size_t n = std::min(bytes.size() / kOldRecordSize, kMaxBinaryRecords);
    for (std::size_t i = 0; i < n; ++i) {
        const OldTaskRecord r = convert(bytes.data() + i * kOldRecordSize, text::CodePage::Cp1250);
        if (i == 0) {
            setReference(t.start, r, true);
            t.forward = r.value[3] == 1.0;
        } else if (i == 1) {
            setReference(t.end, r, true);
        } else {
            t.rows[i - 2] = rowOf(r);
        }
    }
    return t;
}

OrthoTask ReadDosOrthoTask(std::string_view bytes, bool forward) {
    const std::size_t n = bytes.size() / kOldRecordSize;
    // This check has to come before the records are addressed: with fewer than four, `n - 4` would
    // wrap around and point far outside the data.
    if (n < kMinDosRecords || n > kMaxDosRecords)
        throw OrthoTaskError("Nieprawidłowa liczba rekordów zadania: " + std::to_string(n));
    auto record = [&](std::size_t i) { return convert(bytes.data() + i * kOldRecordSize, text::CodePage::Cp852); };
    OrthoTask t;
    t.forward = forward;
    // The line's records stand at the end, after the rows. With n = 10, records 0 to 5 are rows, 6
    // is the start point, 7 the end point and 8 holds the line's length; record 9 is not read.
    t.end.length = record(n - 2).value[0];
    setReference(t.end, record(n - 3), false);
    setReference(t.start, record(n - 4), true);
    for (std::size_t i = 0; i + 4 < n; ++i) t.rows[i] = rowOf(record(i));
    return t;
}

OrthoTask ReadOrthoTask(const std::string& path) {
    OrthoTask t;
    bool binary = false;
    bool sectioned = false;  // the file has INI sections
    try {
        TBigIniFile ini(path);
        const std::string s = "0";
        t.start.number = text::leftChars(ini.ReadString(s, "P", ""), kNumberLength);
        t.start.code = text::leftChars(ini.ReadString(s, "Pk", ""), kCodeLength);
        t.start.X = readNumber(ini, s, "Px");
        t.start.Y = readNumber(ini, s, "Py");
        t.start.H = readNumber(ini, s, "Pz");
        t.start.length = readNumber(ini, s, "Pm");
        t.end.number = text::leftChars(ini.ReadString(s, "K", ""), kNumberLength);
        t.end.code = text::leftChars(ini.ReadString(s, "Kk", ""), kCodeLength);
        t.end.X = readNumber(ini, s, "Kx");
        t.end.Y = readNumber(ini, s, "Ky");
        t.end.H = readNumber(ini, s, "Kz");
        t.end.length = readNumber(ini, s, "Dp");
        t.forward = ini.ReadBool(s, "Typ", true);
        t.editHeights = ini.ReadBool(s, "Ed_h", true);
        for (int i = 0; i < kRows; ++i) {
            const std::string sec = std::to_string(i + 1);
            OrthoRow& r = t.rows[i];
            r.number = text::leftChars(ini.ReadString(sec, "1", ""), kNumberLength);
            r.code = text::leftChars(ini.ReadString(sec, "2", ""), kCodeLength);
            r.c3 = readNumber(ini, sec, "3");
            r.c4 = readNumber(ini, sec, "4");
            r.H = readNumber(ini, sec, "5");
            r.dh = readNumber(ini, sec, "6");
            r.hTarget = readNumber(ini, sec, "7");
            if (present(r.H) && present(t.start.H) && !present(r.dh)) r.dh = r.H - t.start.H;
            // Tested after the row is filled, so the number, code or heights of the first row
            // without column 3 are still kept.
            if (!present(r.c3)) break;
        }
        // A text task always has Px, absent or not; a binary file read as INI
        // has nothing.
        binary = !present(t.start.X) && !ini.ValueExists(s, "Px");
        TStrings sections;
        ini.ReadSections(sections);
        // Remembered for the fallback below: a file with sections but without Px may still be a
        // text task.
        sectioned = !sections.empty();
        ini.Modified = false;
    } catch (const IniError& e) {
        throw OrthoTaskError(e.what());
    }
    if (binary) {
        const std::string bytes = readWhole(path);
        // The record check comes before the question of sections. Only bytes that do not fit the
        // layout return the INI reading, if there were sections, or are refused, if there were
        // none.
        if (!OldOrthoRecordsOk(bytes)) {
            if (sectioned) return t;
            throw OrthoTaskError(kavro::calc::NotATaskText(path));
        }
        return ReadBinaryOrthoTask(bytes);
    }
    return t;
}

OrthoTask ReadOrthoDosTaskFile(const std::string& path) {
    const std::string bytes = readWhole(path);
    if (!OldOrthoRecordsOk(bytes)) throw OrthoTaskError(kavro::calc::NotATaskText(path));
    // The last character of the path decides the direction: .or1 is offsets to coordinates, .or2
    // the reverse.
    return ReadDosOrthoTask(bytes, !path.empty() && path.back() == '1');
}

TaskFileKind OrthoTaskKind(const std::string& name) {
    const std::string tail = upperTail(name);
    if (tail == "ORT") return TaskFileKind::Ini;
    if (tail == "OR1" || tail == "OR2") return TaskFileKind::Dos;
    return TaskFileKind::Other;
}

// "line.ort" becomes "line.or~". Names that differ only in their last character share one backup.
std::string TaskBackupName(const std::string& path) {
    if (path.empty()) return "~";
    return path.substr(0, path.size() - 1) + "~";
}

// A task not yet on disk needs no backup and is no error. The older backup is removed first
// because std::rename is not certain to replace an existing file; on Windows it fails.
void BackUpTaskFile(const std::string& path) {
    if (!fs::exists(path)) return;
    const std::string backup = TaskBackupName(path);
    if (fs::exists(backup) && std::remove(backup.c_str()) != 0)
        throw OrthoTaskError("Nie można usunąć pliku " + backup);
    if (std::rename(path.c_str(), backup.c_str()) != 0)
        throw OrthoTaskError("Nie można zmienić nazwy pliku " + path);
}

void WriteOrthoTask(const std::string& path, const OrthoTask& t, const TaskNumberFormat& f) {
    const int xy = f.roundCoordinates ? f.xyDecimals : 10;
    auto xyText = [&](double v) { return FloatToReportText(xy, v); };
    auto hText = [&](double v) { return FloatToReportText(f.hDecimals, v); };
    TBigIniFile ini(path);
    // Without this, rows of an earlier, longer task would stay in the file: after 20 rows, saving
    // 5 would leave sections 6 to 20 to be read back.
    ini.ClearSections();
    const std::string s = "0";
    ini.WriteString(s, "P", text::leftChars(t.start.number, kNumberLength));
    if (!t.start.code.empty()) ini.WriteString(s, "Pk", text::leftChars(t.start.code, kCodeLength));
    // Written even when X is absent, because ReadOrthoTask takes a file without this key for a
    // possible binary one.
    ini.WriteString(s, "Px", xyText(t.start.X));
    ini.WriteString(s, "Py", xyText(t.start.Y));
    ini.WriteString(s, "Pz", hText(t.start.H));
    ini.WriteString(s, "K", text::leftChars(t.end.number, kNumberLength));
    if (!t.end.code.empty()) ini.WriteString(s, "Kk", text::leftChars(t.end.code, kCodeLength));
    ini.WriteString(s, "Kx", xyText(t.end.X));
    ini.WriteString(s, "Ky", xyText(t.end.Y));
    ini.WriteString(s, "Kz", hText(t.end.H));
    if (present(t.end.length)) ini.WriteString(s, "Dp", xyText(t.end.length));
    // The running measure of a transferred start point.
    if (present(t.start.length)) ini.WriteString(s, "Pm", xyText(t.start.length));
    // The reader assumes true when the key is missing, so only the reverse direction needs
    // writing.
    if (!t.forward) ini.WriteBool(s, "Typ", false);
    ini.WriteBool(s, "Ed_h", t.editHeights);
    for (int i = 0; i < kRows && i < static_cast<int>(t.rows.size()); ++i) {
        const OrthoRow& r = t.rows[i];
        // Ends where the reader would end; rows after a gap are not saved.
        if (!present(r.c3)) break;
        const std::string sec = std::to_string(i + 1);
        ini.WriteString(sec, "1", text::leftChars(r.number, kNumberLength));
        if (!r.code.empty()) ini.WriteString(sec, "2", text::leftChars(r.code, kCodeLength));
        ini.WriteString(sec, "3", xyText(r.c3));
        ini.WriteString(sec, "4", xyText(r.c4));
        // From here the key numbers part from the grid's columns: "5" is the height H, not c5.
        ini.WriteString(sec, "5", hText(r.H));
        ini.WriteString(sec, "6", hText(r.dh));
        ini.WriteString(sec, "7", hText(r.hTarget));
    }
    ini.Modified = true;
    ini.UpdateFile();
}

}  // namespace kavro::ortho
