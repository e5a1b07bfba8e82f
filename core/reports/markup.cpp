/*
 * Encodes report text into stored lines, decodes them again, and writes them to report files. On
 * the way out, UTF-8 becomes single-byte text, bytes that would split a line become blanks, and
 * the result is stored plain or with its runs compressed; TReportFile then adds the CR LF. On the
 * way in, the bytes are split into physical lines first and each line is decoded on its own. That
 * works because the encoder avoids count and kind bytes that look like a line end. A file must be
 * opened before anything is written to it, or WriteRaw throws.
 */
#include "core/reports/markup.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>

#include "platform/fs/fs.h"
#include "platform/ini/inifile.h"
#include "platform/text/codepage.h"
#include "platform/ui/ui.h"
#include "settings/options.h"
#include "settings/paths.h"
#include "settings/reportoutput.h"

namespace {

using kavro::text::CodePage;

// storedText blanks this byte in the text, so the decoder meets it only as a marker or as the
// count byte of a run it is already consuming (a run of 225 has count byte 31).
constexpr unsigned char kRunMark = 31;

// A byte that would end the line when read back.
bool breaksLine(unsigned b) { return b == '\n' || b == '\r' || b == 26 || b == 0; }

// Box-drawing characters and their code page 852 bytes.
struct BoxChar {
    char32_t code;
    unsigned char cp852;
};
constexpr BoxChar kBoxChars[] = {
    {0x2502, 179}, {0x2500, 196}, {0x2510, 191}, {0x2514, 192}, {0x2518, 217}, {0x250C, 218},
    {0x252C, 194}, {0x2534, 193}, {0x253C, 197}, {0x2524, 180}, {0x251C, 195},
};

// Code point of the UTF-8 sequence at s[i] and its length; 0 when it is not a box character.
int boxCharAt(std::string_view s, std::size_t i, unsigned char& cp852) {
    // All box characters are E2 94 xx.
    if (i + 2 >= s.size()) return 0;
    if (static_cast<unsigned char>(s[i]) != 0xE2 || static_cast<unsigned char>(s[i + 1]) != 0x94) return 0;
    // The sequences E2 94 80 to E2 94 BF are U+2500 to U+253F, so the low six bits of the third
    // byte are the offset: E2 94 82 gives 0x2502, stored as 179.
    const char32_t code = 0x2500 + (static_cast<unsigned char>(s[i + 2]) & 0x3F);
    if ((static_cast<unsigned char>(s[i + 2]) & 0xC0) != 0x80) return 0;
    for (const BoxChar& b : kBoxChars)
        if (b.code == code) {
            cp852 = b.cp852;
            return 3;
        }
    return 0;
}

// UTF-8 to the bytes of a report file: code page 1250, box characters in 852.
std::string toReportBytes(std::string_view utf8) {
    std::string out;
    std::size_t start = 0;
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        unsigned char box = 0;
        const int n = boxCharAt(utf8, i, box);
        if (n == 0) continue;
        // The text before the box character is converted first, to keep the order. After that, i
        // rests on the character's last byte, since the loop adds one, and start is the first byte
        // not yet converted.
        out += kavro::text::fromUtf8(utf8.substr(start, i - start), CodePage::Cp1250);
        out += static_cast<char>(box);
        i += n - 1;
        start = i + 1;
    }
    out += kavro::text::fromUtf8(utf8.substr(start), CodePage::Cp1250);
    return out;
}

char kindByte(std::uint8_t kind) {
    // Kind 3 is stored as 253. The mask turns kind 0 into byte 0, which is refused along with LF,
    // CR and ^Z.
    const unsigned b = (256u - kind) & 0xFFu;
    if (breaksLine(b)) throw std::invalid_argument("report line kind " + std::to_string(kind) + " cannot be stored");
    return static_cast<char>(b);
}

// Appends a compressed run of r (2..253) characters c. A count whose byte
// would break the line is shortened by one and the last character written as is.
void appendRun(std::string& out, unsigned r, char c) {
    // A run of 246 would need count byte 10, a line feed, so it becomes a run of 245 and one more
    // character. One step is enough, because the shortened counts 229, 242 and 245 give bytes 27,
    // 14 and 11.
    if (breaksLine(256 - r)) {
        appendRun(out, r - 1, c);
        out += c;
        return;
    }
    out += static_cast<char>(kRunMark);
    out += static_cast<char>(256 - r);
    out += c;
}

std::string encodeBytes(std::string_view s, char kind) {
    std::string plain;
    plain.reserve(s.size() + 2);
    plain += '#';
    plain += s;
    // A compressed line has no mark of its own, so text that begins like a plain or picture line
    // must not be compressed. Empty text also leaves here, before s[0] is read.
    plain += kind;
    // A plain line can never be taken for a compressed one or for a picture line.
    if (s.empty() || s.front() == '#' || s.substr(0, 4) == "@RYS") return plain;

    std::string out;
    out.reserve(s.size() + 1);
    char c = s[0];
    unsigned r = 1;
    for (std::size_t i = 1; i < s.size(); ++i) {
        if (s[i] == c) {
            ++r;
            continue;
        }
        // A run takes three bytes, so inside the text three equal characters gain nothing and are
        // copied. Ten dashes become 31, 246 and '-', four bytes with the kind instead of twelve.
        if (r >= 4) appendRun(out, r, c);
        else out.append(r, c);
        c = s[i];
        r = 1;
    }
    if (r >= 2) appendRun(out, r, c);
    else out += c;
    // The compressed form is used only when it is shorter than the text itself; "ABAB" is stored
    // plain.
    if (out.size() >= s.size()) return plain;
    out += kind;
    return out;
}

// The text as stored bytes: code page 1250, control bytes that the format
// cannot hold made blanks, cut to one line.
std::string storedText(std::string_view text) {
    // The conversion comes first, so that blanking and the later cut work on bytes that are whole
    // characters.
    std::string s = toReportBytes(text);
    for (char& ch : s) {
        const auto b = static_cast<unsigned char>(ch);
        if (b == kRunMark || b == '\n' || b == '\r' || b == 26 || b == 0) ch = ' ';
    }
    return s;
}

void writeOrThrow(std::FILE* f, std::string_view bytes, const std::string& path) {
    if (bytes.empty()) return;
    if (std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size())
        throw ReportIoError("Błąd zapisu pliku " + path + ": " + kavro::fs::SystemErrorText(errno));
}

}  // namespace

std::string EncodeReportLine(std::string_view text, std::uint8_t kind) {
    const char k = kindByte(kind);
    std::string s = storedText(text);
    // This limit also keeps every run within the 253 that appendRun accepts.
    if (s.size() > kReportLineMax) s.resize(kReportLineMax);
    return encodeBytes(s, k);
}

bool DecodeReportLine(std::string_view line, std::string& text, std::uint8_t& kind) {
    if (line.empty()) return false;
    kind = static_cast<std::uint8_t>(256u - static_cast<unsigned char>(line.back()));
    std::string bytes;
    if (line.front() == '#') {
        // In a line of just '#', that byte is both mark and kind: the text is empty and the kind
        // is 256 - 35 = 221.
        bytes.assign(line.substr(1, line.size() >= 2 ? line.size() - 2 : 0));
    } else {
        const std::string_view body = line.substr(0, line.size() - 1);
        bytes.reserve(body.size() * 2);
        std::size_t p = 0;
        while (p < body.size()) {
            // Marker, count and character must all lie inside the body, which no longer holds the
            // kind byte. The bytes 31, 246 and '-' give ten dashes; a count byte of 0 gives none
            // because of the mask.
            if (static_cast<unsigned char>(body[p]) == kRunMark && p + 2 < body.size()) {
                const unsigned count = (256u - static_cast<unsigned char>(body[p + 1])) & 0xFFu;
                bytes.append(count, body[p + 2]);
                p += 3;
            } else if (static_cast<unsigned char>(body[p]) == kRunMark) {
                break;  // a cut-off run at the end of a damaged line
            } else {
                bytes += body[p++];
            }
        }
    }
    text = kavro::text::toUtf8(bytes, CodePage::Cp1250);
    return true;
}

std::vector<std::string> SplitReportLines(std::string_view bytes) {
    std::vector<std::string> lines;
    const bool crlf = bytes.find("\r\n") != std::string_view::npos;
    const std::string_view end = crlf ? std::string_view("\r\n") : std::string_view("\n");
    std::size_t p = 0;
    while (p < bytes.size()) {
        const std::size_t e = bytes.find(end, p);
        if (e == std::string_view::npos) {
            // A last piece without a line end is kept, while a line end at the very end adds no
            // empty line.
            lines.emplace_back(bytes.substr(p));
            break;
        }
        lines.emplace_back(bytes.substr(p, e - p));
        p = e + end.size();
    }
    return lines;
}

std::vector<std::string> ReadReportFile(const std::string& path) {
    std::optional<std::string> bytes;
    try {
        bytes = kavro::fs::readFile(path);
    } catch (const kavro::fs::FsError& e) {
        throw ReportIoError(e.what());
    }
    // A file that is not there arrives as an empty optional, not as an exception, and is reported
    // with the same error type.
    if (!bytes) throw ReportIoError("Brak pliku " + path);
    return SplitReportLines(*bytes);
}

TReportFile::~TReportFile() {
    // A destructor has no way to report a failed write, so a writer that must know its data was
    // written calls Close itself.
    if (file_) std::fclose(file_);
}

void TReportFile::Rewrite(const std::string& path) {
    if (file_) Close();
    file_ = std::fopen(path.c_str(), "wb");
    if (!file_) throw ReportIoError("Nie można utworzyć pliku " + path + ": " + kavro::fs::SystemErrorText(errno));
    path_ = path;
}

void TReportFile::Append(const std::string& path) {
    if (file_) Close();
    file_ = std::fopen(path.c_str(), "ab");
    if (!file_) {
        Rewrite(path);
        return;
    }
    path_ = path;
}

void TReportFile::WriteRaw(std::string_view bytes) {
    if (!file_) throw ReportIoError("Plik raportu nie jest otwarty");
    writeOrThrow(file_, bytes, path_);
    writeOrThrow(file_, "\r\n", path_);
}

void TReportFile::Close() {
    if (!file_) return;
    std::FILE* f = file_;
    // Cleared before anything can throw, so the destructor cannot close the same stream twice. The
    // error flag is read before fclose, which ends the stream's life.
    file_ = nullptr;
    const bool failed = std::ferror(f) != 0;
    if (std::fclose(f) != 0 || failed) throw ReportIoError("Błąd zapisu pliku " + path_);
}

void WriteReportLine(std::string_view text, std::uint8_t kind, TReportFile& file, const TReportOutput& output) {
    // Worked out before any output, so a kind that cannot be stored throws with nothing written.
    const char k = kindByte(kind);
    const std::string prefix = (output.MarginPrefix + output.MarginPrefix2).substr(0, 19);
    std::string s = storedText(text);
    std::size_t p = 0;
    // The body runs at least once, so empty text still gives one line. A text of 600 characters
    // goes out as lines of 253, 253 and 94.
    do {
        // Cut between characters of code page 1250: every byte is one character.
        const std::string_view part = std::string_view(s).substr(p, kReportLineMax);
        file.WriteRaw(prefix + encodeBytes(part, k));
        p += kReportLineMax;
    } while (p < s.size());
}

bool WriteReportLineChecked(std::string_view text, std::uint8_t kind, TReportFile& file) {
    file.WriteRaw(EncodeReportLine(text, kind));
    return true;
}

void WriteReportPictureLine(std::string_view rtf, TReportFile& file) {
    std::string line = "@RYS";
    line += rtf;
    // A line break inside the RTF would end the stored line early.
    for (char& c : line)
        if (c == '\r' || c == '\n') c = ' ';
    file.WriteRaw(line);
}

void BeginReportFile(TReportFile&) {}

std::string PadLeft(std::string_view text, int width) {
    const std::string t = kavro::text::leftChars(text, 80);
    // The length is counted in characters, not bytes, so Polish letters do not upset the
    // alignment: a text of 4 characters in width 8 gets 4 blanks. Text already as wide as the
    // column gets none.
    const int len = static_cast<int>(kavro::text::lengthInChars(t));
    if (len >= width) return t;
    const int blanks = std::min(width - len, 80);
    return std::string(static_cast<std::size_t>(blanks), ' ') + t;
}

std::string BoxCharsToAscii(std::string_view line, char separator) {
    if (separator != '|') return std::string(line);
    std::string out;
    out.reserve(line.size());
    for (std::size_t i = 0; i < line.size(); ++i) {
        unsigned char box = 0;
        const int n = boxCharAt(line, i, box);
        if (n == 0) {
            out += line[i];
            continue;
        }
        // 179 is the vertical line; corners and crossings become '-' too. The three UTF-8 bytes
        // shrink to one, so columns keep their positions.
        out += box == 179 ? '|' : '-';
        i += n - 1;
    }
    return out;
}

std::string ReportTempFile() { return ProgramBinFile("wyniki.tmp"); }

std::string ResultsJournalFile(const std::string& projectDir) {
    return kavro::fs::resolveNoCase(projectDir, "wyniki.geo");
}

std::string ProjectDirOf(const Topcja& options, const std::string& projectsDir) {
    if (options.ProjectFolder.empty()) return projectsDir;
    return kavro::fs::resolveNoCase(projectsDir, options.ProjectFolder);
}

ReportDate TodayReportDate() {
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday};
}

std::string FormatReportDate(const ReportDate& d) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02d.%02d.%04d", d.day, d.month, d.year);
    return buf;
}

void OpenReportFile(TReportFile& file, TReportOutput& output, const std::string& projectDir, const ReportDate& date) {
    if (output.ResultsJournal) {
        // The date line must be the first thing written, since the journal import starts a report
        // at its date line. The temporary file gets no such line.
        file.Append(ResultsJournalFile(projectDir));
        WriteReportLineChecked(FormatReportDate(date), kReportDate, file);
    } else {
        output.ReportFileName = ReportTempFile();
        file.Rewrite(output.ReportFileName);
    }
    BeginReportFile(file);
}

bool AskSaveReport(const std::string& section, const std::string& key, bool def) {
    bool on = def;
    try {
        // An init.INI that cannot be read counts as the default, so the failure does not reach the
        // report writer.
        on = TIniFile(ProgramBinFile("init.INI")).ReadBool(section, key, def);
    } catch (const std::exception&) {
        on = def;
    }
    if (!on) return false;
    return kavro::ui::askYesNo("Czy zapisać raport?", "Potwierdzenie");
}
