/*
 * Moves a station and its observation rows between memory and three file forms: INI-style task
 * text, files of fixed 50-byte records, and plain text lines. The readers fill the caller's
 * Station and describe the result in a ReadResult; the writers build the whole content in memory
 * before handing it to an atomic file write. ReadTchTask tries the INI form first and falls back
 * to the record reader, which the DOS reader shares under another code page. Numbers read from
 * each form pass the same filter, so oversized ones become NoValue. The DOS form holds less than a
 * Station does, and DosTaskLosses reports what a save would drop.
 */
#include "compute/tachymetry/tachtask.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <optional>
#include <system_error>

#include "core/services/textformat.h"
#include "platform/binrec/binrec.h"
#include "platform/fs/fs.h"
#include "platform/ini/bigini.h"
#include "platform/ini/initext.h"
#include "platform/text/codepage.h"

namespace kavro::tachy {

namespace {

// The old binary task and the DOS task share one record layout and differ in the code page of
// their texts; records are written in the DOS page only.
constexpr text::CodePage kBinaryPage = text::CodePage::Cp1250;
constexpr text::CodePage kDosPage = text::CodePage::Cp852;
// Characters kept of each line of a text task; the rest of a longer line is ignored before its
// fields are split.
constexpr std::size_t kTextLineLength = 100;

// Numbers, codes and the one-line fields hold no control characters (a line
// break in one would break the INI file it is written to).
std::string cleanText(std::string_view s, std::size_t keep = std::string::npos) {
    // Filtering comes before the cut, so removed control characters do not use up the keep limit.
    // Bytes of 0x80 and above pass, which leaves UTF-8 sequences whole.
    std::string out;
    for (char c : s)
        if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7f) out += c;
    return keep == std::string::npos ? out : text::leftChars(out, keep);
}

std::string trimmed(std::string_view s) { return std::string(ini::trimBlanks(s)); }

// Values of 1e10 or more in magnitude, and values that are not finite, are absent.
double value(double v) { return std::isfinite(v) && std::fabs(v) < 1e10 ? v : NoValue; }

// A missing key and an out-of-range value both come back as NoValue.
double readNumber(TBigIniFile& ini, const std::string& section, const std::string& key) {
    return value(ini.ReadFloat(section, key, NoValue));
}

// Any non-zero integer counts as set; def applies when the key is missing.
bool readFlag(TBigIniFile& ini, const std::string& section, const std::string& key, bool def) {
    return ini.ReadInteger(section, key, def ? 1 : 0) != 0;
}

// Turns a failed read into nullopt. A caller that must tell why passes error, which gets the
// exception's text.
std::optional<std::string> readWhole(const std::string& path, std::string* error = nullptr) {
    try {
        return fs::readFile(path);
    } catch (const std::exception& e) {
        if (error) *error = e.what();
        return std::nullopt;
    }
}

// At least one row is written even for an empty station, so a saved task has a row section or row
// record beside its header.
int rowsToWrite(const Station& st) { return std::max(1, st.Rows.LastDataRow()); }

// One 50-byte record.
struct Record {
    std::string number, code;
    double distance, direction, vertical, target;
    bool reference;
};

// Offsets within a record: 0 number (length byte and 10), 11 code (length byte and 5), then
// doubles at 17, 25, 33 and 41, and the flag at 49. appendRecord writes the fields in the same
// order, so the two must change together.
Record record(std::string_view bytes, std::size_t i, text::CodePage cp) {
    const char* p = bytes.data() + i * kRecordSize;
    Record r;
    // Trimmed before the cut, so leading blanks do not take the place of significant characters.
    r.number = text::leftChars(trimmed(cleanText(binrec::ReadShortString(p, 10, cp))), kBinaryNumberLength);
    r.code = cleanText(binrec::ReadShortString(p + 11, 5, cp), kCodeLength);
    r.distance = value(binrec::ReadDouble(p + 17));
    r.direction = value(binrec::ReadDouble(p + 25));
    r.vertical = value(binrec::ReadDouble(p + 33));
    r.target = value(binrec::ReadDouble(p + 41));
    r.reference = p[49] != 0;
    return r;
}

void appendRecord(std::string& out, const std::string& number, const std::string& code, double distance,
                  double direction, double vertical, double target, bool reference) {
    const std::size_t start = out.size();
    binrec::AppendShortBytes(out, text::fromUtf8(number, kDosPage), 10);
    binrec::AppendShortBytes(out, text::fromUtf8(code, kDosPage), 5);
    binrec::AppendDouble(out, distance);
    binrec::AppendDouble(out, direction);
    binrec::AppendDouble(out, vertical);
    binrec::AppendDouble(out, target);
    out += static_cast<char>(reference ? 1 : 0);
    // Pins the record to its fixed size, since the readers find record i at i * kRecordSize and
    // one odd length would shift all that follow.
    out.resize(start + kRecordSize, '\0');
}

void rowFromRecord(ObservationRow& row, const Record& r) {
    // The reset matters because a record has no offset, height reference or computed coordinates;
    // those must not survive from the row's earlier content.
    row = ObservationRow();
    row.Number = r.number;
    row.Code = r.code;
    row.Distance = r.distance;
    row.Direction = r.direction;
    row.Vertical = r.vertical;
    row.TargetHeight = r.target;
    row.Reference = r.reference;
}

// The header reuses the row layout: the distance field holds 1 for reduced distances, the vertical
// field 1 for height differences, and the target field the instrument height. Any other value
// selects spatial distances or zenith angles. DosTaskBytes writes the same convention.
void headerFromRecord(Station& st, const Record& h) {
    st.Distances = h.distance == 1.0 ? DistanceMode::Reduced : DistanceMode::Spatial;
    st.Verticals = h.vertical == 1.0 ? VerticalMode::HeightDifference : VerticalMode::Zenith;
    st.Data.InstrumentHeight = h.target;
}

// A short string of a record: its length within the field and no control
// characters in it.
bool shortTextOk(const char* p, std::size_t capacity) {
    // The length byte is read as unsigned, so 200 is taken as 200 and fails the capacity test
    // instead of turning negative.
    const std::size_t n = static_cast<unsigned char>(p[0]);
    if (n > capacity) return false;
    for (std::size_t i = 1; i <= n; ++i)
        if (static_cast<unsigned char>(p[i]) < 0x20) return false;
    return true;
}

// The two texts are the only part of a record with a recognisable form, so they decide whether the
// bytes are a task at all; the numbers are not checked here.
bool recordOk(std::string_view bytes, std::size_t i) {
    const char* p = bytes.data() + i * kRecordSize;
    return shortTextOk(p, 10) && shortTextOk(p + 11, 5);
}

// Rows are the records before the last one (at most 1000); the last is the header.
std::size_t recordRows(std::string_view bytes) {
    // Needs at least one whole record: the subtraction is unsigned and would wrap for fewer.
    // readRecords tests the size first. Bytes after the last whole record are ignored, so 170
    // bytes give 3 records, of which 2 are rows.
    return std::min<std::size_t>(bytes.size() / kRecordSize - 1, kMaxRows);
}

// The rows and the header of a file of records (the old binary and the DOS
// task): nothing, and the refusal in res, when it is shorter than one
// record. Each row read passes through fix.
template <class RowFix>
std::optional<Record> readRecords(std::string_view bytes, text::CodePage cp, Station& st, ReadResult& res, RowFix fix) {
    res.Binary = true;
    if (bytes.size() < kRecordSize) {
        res.Outcome = ReadOutcome::Refused;
        res.Message = kBinaryTooShort;
        return std::nullopt;
    }
    const std::size_t records = bytes.size() / kRecordSize;
    const std::size_t rows = recordRows(bytes);
    // All records to be used are checked before st is touched, so a refusal here leaves the
    // station as it was. Records between the row limit and the header are skipped because they are
    // not read either.
    for (std::size_t i = 0; i < records; ++i) {
        if (i < rows || i == records - 1) {
            if (recordOk(bytes, i)) continue;
            res.Outcome = ReadOutcome::Refused;
            res.Message = kNotATaskFile;
            return std::nullopt;
        }
    }
    st.Clear();
    for (std::size_t i = 0; i < rows; ++i) {
        ObservationRow& row = st.Rows[static_cast<int>(i + 1)];
        rowFromRecord(row, record(bytes, i, cp));
        fix(row);
    }
    // The header is the last record of the file, not the one after the last row kept. With 1200
    // records and a limit of 1000 rows, record 1199 (from 0) is the header and 199 rows are
    // reported as dropped.
    const Record h = record(bytes, records - 1, cp);
    headerFromRecord(st, h);
    res.RowsRead = static_cast<int>(rows);
    res.RowsDropped = static_cast<int>(records - 1 - rows);
    return h;
}

std::string upperTail(const std::string& path) {
    std::string tail = path.size() >= 3 ? path.substr(path.size() - 3) : path;
    // The cast to unsigned char is required: toupper is undefined for the negative values a plain
    // char can hold.
    for (char& c : tail) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return tail;
}

// False means the text is not a finite number. A finite number of 1e10 or more is accepted and
// becomes NoValue, so it does not fail the line.
bool parseNumber(const std::string& s, double& v) {
    if (!ini::parseFloat(s, v) || !std::isfinite(v)) return false;
    v = value(v);
    return true;
}

// The next field of a text line: up to a TAB when the rest holds one, else
// up to a blank.
std::string takeField(std::string& rest) {
    const std::size_t tab = rest.find('\t');
    // A TAB anywhere in the rest takes precedence, which lets a field contain blanks: "A 1", TAB,
    // "25.3" gives "A 1" first. Without a TAB, "12  30.5" gives "12", and trimming the rest makes
    // a run of blanks one separator.
    const std::size_t cut = tab != std::string::npos ? tab : rest.find(' ');
    std::string field = trimmed(rest.substr(0, cut));
    rest = cut == std::string::npos ? std::string() : trimmed(rest.substr(cut + 1));
    return field;
}

// Field order is number, code (only with withCodes), distance, direction, vertical, target height.
// Distance comes before direction here, the reverse of keys 3 and 4 in the task text. On false the
// row may be partly filled and must not be stored.
bool parseTextLine(const std::string& line, bool withCodes, ObservationRow& row) {
    std::string rest = trimmed(line);
    row = ObservationRow();
    std::string number = takeField(rest);
    // A leading "$" marks a reference point and is not part of the number: "$105" gives number 105
    // with Reference set.
    if (!number.empty() && number[0] == '$') {
        number.erase(0, 1);
        row.Reference = true;
    }
    row.Number = cleanText(number, kNumberLength);
    if (withCodes) row.Code = cleanText(takeField(rest), kCodeLength);
    double* fields[3] = {&row.Distance, &row.Direction, &row.Vertical};
    for (double* f : fields)
        if (!parseNumber(takeField(rest), *f)) return false;
    return parseNumber(rest, row.TargetHeight);
}

}  // namespace

// Makes the remarks fit one INI line. A line break becomes "~~", with CR LF counted as one break,
// and a literal tilde becomes "~^" so that it cannot be taken for a break. For example a~b, CR LF,
// c is written as a~^b~~c. Other control characters except TAB are dropped.
std::string EncodeRemarks(const std::string& remarks) {
    std::string out;
    for (std::size_t i = 0; i < remarks.size(); ++i) {
        const char c = remarks[i];
        if (c == '\r') {
            if (i + 1 < remarks.size() && remarks[i + 1] == '\n') ++i;
            out += "~~";
        } else if (c == '\n') {
            out += "~~";
        } else if (c == '~') {
            out += "~^";
        } else if (static_cast<unsigned char>(c) >= 0x20 || c == '\t') {
            out += c;
        }
    }
    return out;
}

// Reverses EncodeRemarks, except that every kind of line break comes back as a single LF.
std::string DecodeRemarks(const std::string& v) {
    std::string out;
    for (std::size_t i = 0; i < v.size(); ++i) {
        if (v[i] != '~') {
            out += v[i];
            continue;
        }
        if (i + 1 < v.size() && v[i + 1] == '^') {
            out += '~';
            ++i;
        } else {
            // A tilde followed by neither "^" nor a second tilde still counts as a line break, and
            // the character after it is kept.
            if (i + 1 < v.size() && v[i + 1] == '~') ++i;
            out += '\n';
        }
    }
    return out;
}

namespace {

// One "key=value" line of the task text.
void putLine(std::string& out, std::string_view key, std::string_view value) {
    out += key;
    out += '=';
    out += value;
    out += "\r\n";
}

void putSection(std::string& out, std::string_view name) {
    out += '[';
    out += name;
    out += "]\r\n";
}

}  // namespace

// Section 0 is the station header and sections 1 to n are the rows, named by their row numbers, so
// empty rows in between keep their places on reading. The key names are the file format and must
// match those in ReadTchTask.
std::string TchTaskText(const Station& st, const TaskFormat& f) {
    // Every decimal a typed value can hold, or the decimals of the format.
    constexpr int kept = 10;
    const int direction = f.KeepDecimals ? kept : 4, vertical = direction;
    // Offsets get one decimal more than distances, unless KeepDecimals gives every observed value
    // the full ten.
    const int distance = f.KeepDecimals ? kept : f.XYDecimals, offset = f.KeepDecimals ? kept : f.XYDecimals + 1;
    const int height = f.KeepDecimals ? kept : f.HeightDecimals;
    const int n = rowsToWrite(st);
    std::string out;
    out.reserve(256 + static_cast<std::size_t>(n) * 120);
    putSection(out, "0");
    putLine(out, "ST", cleanText(st.Data.Number));
    putLine(out, "i", FloatToReportText(height, st.Data.InstrumentHeight));
    putLine(out, "Data", cleanText(st.Data.Date));
    putLine(out, "Godz", cleanText(st.Data.Time));
    putLine(out, "Uwagi", EncodeRemarks(st.Data.Remarks));
    putLine(out, "D_zred", st.Distances == DistanceMode::Reduced ? "1" : "0");
    putLine(out, "DH", st.Verticals == VerticalMode::HeightDifference ? "1" : "0");
    out += "\r\n";
    for (int r = 1; r <= n; ++r) {
        const ObservationRow& row = st.Rows[r];
        putSection(out, std::to_string(r));
        putLine(out, "1", cleanText(row.Number, kNumberLength));
        // A "." in a code reads back as the reference flag: codes are written without one.
        std::string code = cleanText(row.Code, kCodeLength);
        code.erase(std::remove(code.begin(), code.end(), '.'), code.end());
        if (!code.empty()) putLine(out, "2", code);
        putLine(out, "3", FloatToReportText(direction, row.Direction));
        putLine(out, "4", FloatToReportText(distance, row.Distance));
        putLine(out, "5", FloatToReportText(vertical, row.Vertical));
        // Keys 11 to 13 are computed results. They use the format's decimals plus one even with
        // KeepDecimals, and ReadTchTask does not read them back, so a loaded task has to be
        // computed again.
        putLine(out, "11", FloatToReportText(f.XYDecimals + 1, row.X));
        putLine(out, "12", FloatToReportText(f.XYDecimals + 1, row.Y));
        putLine(out, "13", FloatToReportText(f.HeightDecimals + 1, row.H));
        // The keys from here on are left out when unset; the reader's defaults (NoValue, false)
        // restore the same state.
        if (Present(row.Offset)) putLine(out, "20", FloatToReportText(offset, row.Offset));
        if (Present(row.TargetHeight)) putLine(out, "6", FloatToReportText(height, row.TargetHeight));
        if (row.Reference) putLine(out, "7", "1");
        if (row.HeightReference) putLine(out, "8", "1");
        out += "\r\n";
    }
    return out;
}

void WriteTchTask(const std::string& path, const Station& st, const TaskFormat& f) {
    // Built in one piece and written as INI files are: the encoding they
    // choose, an existing file whose name differs only in case replaced.
    const std::string bytes = ini::encodeFile(TchTaskText(st, f));
    try {
        fs::writeFileAtomic(fs::resolveNoCase(fs::parentPath(path), fs::fileName(path)), bytes);
    } catch (const fs::FsError& e) {
        // A failed write is rethrown as IniError with the same text, so callers do not see the
        // file layer's own type.
        throw IniError(e.what());
    }
}

ReadResult ReadTchTask(const std::string& path, Station& st) {
    ReadResult res;
    // Cleared before anything is tried, so a missing file leaves an empty station and not the
    // previous one.
    st.Clear();
    if (!fs::exists(path)) {
        res.Outcome = ReadOutcome::Missing;
        return res;
    }
    TStrings sections;
    try {
        TBigIniFile ini(path);
        ini.ReadSections(sections);
        // A file without any section is no task text, even when it parses without an error; it
        // goes on to the record reader.
        if (!sections.empty()) {
            const std::string s = "0";
            st.Data.Number = cleanText(ini.ReadString(s, "ST", ""));
            // Unlike the row values, a missing instrument height reads as 0 and not as NoValue.
            st.Data.InstrumentHeight = value(ini.ReadFloat(s, "i", 0));
            st.Data.Date = cleanText(ini.ReadString(s, "Data", kEmptyDate));
            st.Data.Time = cleanText(ini.ReadString(s, "Godz", kEmptyTime));
            st.Data.Remarks = DecodeRemarks(ini.ReadString(s, "Uwagi", ""));
            // Without the keys a task has reduced distances and zenith angles.
            st.Distances = readFlag(ini, s, "D_zred", true) ? DistanceMode::Reduced : DistanceMode::Spatial;
            st.Verticals = readFlag(ini, s, "DH", false) ? VerticalMode::HeightDifference : VerticalMode::Zenith;
            for (int k = 1; k <= kMaxRows; ++k) {
                const std::string sec = std::to_string(k);
                // Sections may be missing in the middle, so the loop tries every number up to the
                // limit and does not stop at the first gap.
                if (!ini.SectionExists(sec)) continue;
                ObservationRow& row = st.Rows[k];
                row.Number = cleanText(ini.ReadString(sec, "1", ""), kNumberLength);
                row.Code = cleanText(ini.ReadString(sec, "2", ""), kCodeLength);
                // A dot in the code is another way to mark a reference: "a.b" gives code "ab" and
                // sets the flag. Key 7 below can only add the flag, never take it away.
                if (const std::size_t dot = row.Code.find('.'); dot != std::string::npos) {
                    row.Code.erase(dot, 1);
                    row.Reference = true;
                }
                row.Direction = readNumber(ini, sec, "3");
                row.Distance = readNumber(ini, sec, "4");
                row.Vertical = readNumber(ini, sec, "5");
                row.Offset = readNumber(ini, sec, "20");
                row.TargetHeight = readNumber(ini, sec, "6");
                if (readFlag(ini, sec, "7", false)) row.Reference = true;
                row.HeightReference = readFlag(ini, sec, "8", false);
            }
            // This is the number of the last row with data, so empty rows before it are counted
            // too.
            res.RowsRead = st.Rows.LastDataRow();
            return res;
        }
    } catch (const std::exception&) {
        // Not readable as text: the binary reader decides below.
    }
    std::string error;
    const std::optional<std::string> bytes = readWhole(path, &error);
    if (!bytes) {
        // A folder or a device under the task's name.
        res.Outcome = error.empty() ? ReadOutcome::Missing : ReadOutcome::Refused;
        res.Message = error;
        return res;
    }
    // An empty file is not refused as too short; it gives an empty station.
    if (bytes->empty()) return res;
    return ReadOldBinaryTask(*bytes, fs::fileName(path), st);
}

ReadResult AppendTchTask(const std::string& path, Station& st) {
    // Read into a station of its own, so st stays unchanged when the file fails or is refused.
    Station file;
    ReadResult res = ReadTchTask(path, file);
    if (!res.ok()) return res;
    const int start = st.Rows.LastDataRow();
    // The two modes apply to a whole station, so joining rows taken in different modes would
    // change the meaning of one set of readings. The check matters only when both sides have
    // observed rows; otherwise the file's modes can simply take over.
    if (start > 0 && st.Rows.LastObservedRow() > 0 && file.Rows.LastObservedRow() > 0 &&
        (file.Distances != st.Distances || file.Verticals != st.Verticals)) {
        res.Outcome = ReadOutcome::Refused;
        res.Message = kAppendModesDiffer;
        res.RowsRead = 0;
        return res;
    }
    // The file's header replaces the station's own, including number, instrument height and
    // remarks.
    st.Data = file.Data;
    st.Distances = file.Distances;
    st.Verticals = file.Verticals;
    const int n = file.Rows.LastDataRow();
    res.FirstRow = start + 1;
    res.RowsRead = 0;
    for (int k = 1; k <= n; ++k) {
        // With a limit of 1000, 990 rows present and 20 in the file, rows 991 to 1000 are filled
        // and 10 are dropped. Empty rows past the limit are not counted, as nothing is lost with
        // them.
        if (start + k > kMaxRows) {
            if (file.Rows[k].HasData()) ++res.RowsDropped;
            continue;
        }
        st.Rows[start + k] = file.Rows[k];
        st.Rows[start + k].ClearResults();
        ++res.RowsRead;
    }
    return res;
}

ReadResult ReadOldBinaryTask(std::string_view bytes, const std::string& fileName, Station& st) {
    ReadResult res;
    const std::optional<Record> h = readRecords(bytes, kBinaryPage, st, res, [](ObservationRow&) {});
    if (!h) return res;
    st.Data.Number = h->number;
    if (st.Data.Number.empty())
        st.Data.Number = text::leftChars(cleanText(fileName.substr(0, fileName.find('.'))), kBinaryNumberLength);
    return res;
}

DosTaskName DosTaskFileName(const std::string& path) {
    const std::string folder = fs::parentPath(path);
    // The cut to 15 characters also keeps the padding length below from going under zero, which
    // would wrap in the unsigned subtraction.
    std::string n = text::leftChars(fs::fileName(path), 15);
    // Right-aligned to 15 characters; positions below count characters.
    {
        std::string padded(15 - text::lengthInChars(n), ' ');
        n = padded + n;
    }
    auto chars = [&](std::size_t from, std::size_t count) {
        // 1-based character positions of n.
        std::string out;
        std::size_t pos = 0, index = 1;
        while (pos < n.size()) {
            std::size_t len = 1;
            const unsigned char c = static_cast<unsigned char>(n[pos]);
            // The lead byte of a UTF-8 sequence gives its length, so positions count characters
            // and not bytes. The min that follows keeps a sequence cut off at the end within the
            // string.
            if (c >= 0xf0) len = 4;
            else if (c >= 0xe0) len = 3;
            else if (c >= 0xc0) len = 2;
            len = std::min(len, n.size() - pos);
            if (index >= from && index < from + count) out += n.substr(pos, len);
            pos += len;
            ++index;
        }
        return out;
    };
    DosTaskName d;
    // In the aligned name, 1 to 11 are the station number, 12 the dot, 13 and 14 the start of the
    // extension and 15 its last character. STAN5.01$ gets six blanks in front and gives station
    // STAN5 and file STAN5.01$. Fallback takes its two extension characters from positions 9 and
    // 10.
    d.StationNumber = trimmed(chars(1, 11));
    const std::string prefix = folder.empty() ? std::string() : folder + "/";
    d.File = prefix + d.StationNumber + "." + chars(13, 2) + "$";
    d.Fallback = prefix + d.StationNumber + "." + chars(9, 2) + "$";
    return d;
}

ReadResult ReadDosTaskBytes(std::string_view bytes, const std::string& stationNumber, Station& st) {
    ReadResult res;
    // Saved now because readRecords clears st before the rows and sets the file's own modes after
    // them. The row rule below therefore depends on the mode st had on entry.
    const bool heightDifferences = st.Verticals == VerticalMode::HeightDifference;
    const std::optional<Record> h = readRecords(bytes, kDosPage, st, res, [heightDifferences](ObservationRow& row) {
        // With zenith angles, a vertical of 0 together with the kNoHeightTarget target height
        // stands for no reading; kept as 0 it would count as a real angle.
        if (row.Vertical == 0 && row.TargetHeight == kNoHeightTarget && !heightDifferences) row.Vertical = NoValue;
    });
    if (!h) return res;
    st.Data.Number = h->number.empty() ? stationNumber : h->number;
    return res;
}

ReadResult ReadDosTask(const std::string& path, Station& st) {
    const DosTaskName name = DosTaskFileName(path);
    // The first file that can be read is used. If its content is then refused, the remaining names
    // are not tried.
    std::optional<std::string> bytes = readWhole(name.File);
    if (!bytes) bytes = readWhole(name.Fallback);
    // A name the rule does not fit (longer than DOS names): the file chosen.
    if (!bytes) bytes = readWhole(path);
    if (!bytes) {
        st.Clear();
        ReadResult res;
        res.Outcome = ReadOutcome::Missing;
        return res;
    }
    return ReadDosTaskBytes(*bytes, name.StationNumber, st);
}

// Changes and writes nothing; it only builds the messages. It has to follow DosTaskBytes: a field
// newly kept or dropped there needs the same change here.
std::vector<std::string> DosTaskLosses(const Station& st) {
    std::vector<std::string> out;
    if (text::lengthInChars(st.Data.Number) > kBinaryNumberLength)
        out.push_back("Numer stanowiska \"" + st.Data.Number + "\" zostanie skrócony do \"" +
                      text::leftChars(st.Data.Number, kBinaryNumberLength) + "\"");
    // Dates and times are compared with their empty placeholders, so an untouched header gives no
    // message.
    if (!st.Data.Remarks.empty() || trimmed(st.Data.Date) != trimmed(std::string(kEmptyDate)) ||
        trimmed(st.Data.Time) != trimmed(std::string(kEmptyTime)))
        out.push_back("Data, godzina i uwagi stanowiska nie zostaną zapisane");
    const int n = rowsToWrite(st);
    for (int r = 1; r <= n; ++r) {
        const ObservationRow& row = st.Rows[r];
        const std::string at = "Wiersz " + std::to_string(r) + ": ";
        if (text::lengthInChars(row.Number) > kBinaryNumberLength)
            out.push_back(at + "numer \"" + row.Number + "\" zostanie skrócony do \"" +
                          text::leftChars(row.Number, kBinaryNumberLength) + "\"");
        if (Present(row.Offset)) out.push_back(at + "domiar nie zostanie zapisany");
        if (row.HeightReference) out.push_back(at + "nawiązanie wysokościowe nie zostanie zapisane");
    }
    return out;
}

std::string DosTaskBytes(const Station& st) {
    std::string out;
    const int n = rowsToWrite(st);
    out.reserve((static_cast<std::size_t>(n) + 1) * kRecordSize);
    for (int r = 1; r <= n; ++r) {
        const ObservationRow& row = st.Rows[r];
        appendRecord(out, text::leftChars(cleanText(row.Number), kBinaryNumberLength), cleanText(row.Code, kCodeLength),
                     row.Distance, row.Direction, row.Vertical, row.TargetHeight, row.Reference);
    }
    // The header must come last, as the reader takes the final record for it. It has no code or
    // direction; an empty station gives two records, 100 bytes.
    appendRecord(out, text::leftChars(cleanText(st.Data.Number), kBinaryNumberLength), "",
                 st.Distances == DistanceMode::Reduced ? 1.0 : 0.0,
                 NoValue, st.Verticals == VerticalMode::HeightDifference ? 1.0 : 0.0, st.Data.InstrumentHeight, false);
    return out;
}

// Errors of the file layer reach the caller as they are, unlike in WriteTchTask.
void WriteDosTask(const std::string& path, const Station& st) { fs::writeFileAtomic(path, DosTaskBytes(st)); }

ReadResult ReadTextTaskBytes(std::string_view bytes, bool withCodes, Station& st) {
    ReadResult res;
    st.Clear();
    const std::string textUtf8 = text::decodeLegacyText(bytes);
    const std::vector<std::string_view> lines = ini::splitLines(textUtf8);
    auto line = [&](std::size_t i) { return text::leftChars(lines[i], kTextLineLength); };
    // Trimmed on both sides of the cut: first so that leading blanks do not use up the ten
    // characters, then because the cut may leave a blank at the end.
    if (!lines.empty()) st.Data.Number = trimmed(text::leftChars(trimmed(cleanText(line(0))), 10));
    if (lines.size() > 1) {
        const std::string h = trimmed(line(1));
        // An empty second line is allowed and leaves the height as Clear set it; text that is not
        // a number ends the reading before any row.
        if (!h.empty() && !parseNumber(h, st.Data.InstrumentHeight)) {
            res.Outcome = ReadOutcome::FormatError;
            res.Message = kTextFormatError;
            return res;
        }
    }
    int row = 0;
    for (std::size_t i = 2; i < lines.size(); ++i) {
        const std::string l = line(i);
        if (trimmed(l).empty()) continue;
        ObservationRow parsed;
        if (!parseTextLine(l, withCodes, parsed)) {
            res.Outcome = ReadOutcome::FormatError;
            res.Message = kTextFormatError;
            // The rows before the faulty line stay in the station and are counted in RowsRead,
            // even though the outcome is an error.
            break;
        }
        // Tested after parsing, so lines beyond the limit are still checked and a bad one among
        // them gives a format error.
        if (row == kMaxRows) {
            ++res.RowsDropped;
            continue;
        }
        st.Rows[++row] = parsed;
    }
    res.RowsRead = row;
    return res;
}

ReadResult ReadTextTask(const std::string& path, bool withCodes, Station& st) {
    const std::optional<std::string> bytes = readWhole(path);
    if (!bytes) {
        st.Clear();
        ReadResult res;
        res.Outcome = ReadOutcome::Missing;
        return res;
    }
    return ReadTextTaskBytes(*bytes, withCodes, st);
}

// Looks only at the character before the last, so the backup name A.$$~ passes as well as A.$$$.
// TaskKindOf accepts only the latter as a DOS task.
bool IsDosTaskPath(const std::string& path) { return path.size() >= 2 && path[path.size() - 2] == '$'; }

TaskKind TaskKindOf(const std::string& path) {
    // Compares the last three characters in upper case and does not ask for a dot before them.
    const std::string tail = upperTail(path);
    if (tail == "$$$") return TaskKind::Dos;
    if (tail == "TCH") return TaskKind::Tch;
    if (tail == "TXT") return TaskKind::Text;
    return TaskKind::Other;
}

std::string TaskBackupPath(const std::string& path) {
    if (path.empty()) return path;
    std::string b = path;
    // Replaces the last character and adds none: A.TCH becomes A.TC~. The empty path is returned
    // earlier because back() needs at least one character.
    b.back() = '~';
    return b;
}

bool MakeTaskBackup(const std::string& path) {
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) return true;
    const std::string backup = TaskBackupPath(path);
    std::filesystem::remove(backup, ec);
    // The task is moved, not copied, so after success nothing is left under path until the caller
    // writes it again. rename sets ec anew, so a failed remove counts only if the rename fails
    // too.
    std::filesystem::rename(path, backup, ec);
    return !ec;
}

}  // namespace kavro::tachy
