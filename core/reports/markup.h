#pragma once
// Report markup: the encoded lines that every report writer writes to
// wyniki.tmp or to the results journal wyniki.geo, and the small routines the
// writers share.
//
// A stored line is its text, plain ('#', the text) or with runs of equal
// characters compressed (byte 31, a count byte, the character), followed by a
// kind byte 256 - kind. The file is code page 1250 with CR LF line ends; box
// characters are written as their code page 852 bytes. Count bytes are chosen
// so that no stored line ever holds a line feed, a carriage return or ^Z.
#include <cstdint>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

struct TReportOutput;
struct Topcja;

// Line kinds.
enum : std::uint8_t {
    kReportHead = 1,     // table head and its frame lines
    kReportEnd = 2,      // closing frame line of a table
    kReportDate = 3,     // date line of a report in the journal
    kReportBody = 5,
    kReportBody2 = 8,
    kReportTitle = 10,
    kReportHead2 = 11,   // the same for a second table
    kReportEnd2 = 12,
};

// The longest text one stored line holds (bytes of code page 1250).
inline constexpr std::size_t kReportLineMax = 253;

class ReportIoError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The stored form of one line, without the line end. `text` is UTF-8; it is
// cut to kReportLineMax bytes of code page 1250, and the control bytes 31, LF,
// CR and ^Z in it become blanks. Throws std::invalid_argument for a kind whose
// byte would be 0, LF, CR or ^Z (0, 230, 243, 246).
std::string EncodeReportLine(std::string_view text, std::uint8_t kind);

// The inverse: text (UTF-8) and kind of a stored line. An empty line changes
// neither and gives false.
bool DecodeReportLine(std::string_view line, std::string& text, std::uint8_t& kind);

// The physical lines of a report file's bytes. Lines end with CR LF; a lone
// LF or CR inside a line belongs to it (older writers could put those in a
// count byte). A file with no CR LF at all is split at LF. ^Z is an ordinary byte.
std::vector<std::string> SplitReportLines(std::string_view bytes);
// The same for a file; throws ReportIoError when it cannot be read.
std::vector<std::string> ReadReportFile(const std::string& path);

// An open report file. Every failure throws ReportIoError.
class TReportFile {
public:
    TReportFile() = default;
    ~TReportFile();
    TReportFile(const TReportFile&) = delete;
    TReportFile& operator=(const TReportFile&) = delete;

    // Creates or empties the file.
    void Rewrite(const std::string& path);
    // Opens the file for appending; creates it when that fails.
    void Append(const std::string& path);
    // Writes the bytes and CR LF.
    void WriteRaw(std::string_view bytes);
    void Close();

    bool IsOpen() const { return file_ != nullptr; }
    const std::string& Path() const { return path_; }

private:
    std::FILE* file_ = nullptr;
    std::string path_;
};

// Writes MarginPrefix, MarginPrefix2 and the stored line. A text longer than
// one line holds goes out as several lines of the same kind.
void WriteReportLine(std::string_view text, std::uint8_t kind, TReportFile& file,
                     const TReportOutput& output);
// Writes the stored line without the prefixes; true when it was written.
bool WriteReportLineChecked(std::string_view text, std::uint8_t kind, TReportFile& file);
// A sketch picture line: "@RYS" and the RTF, unencoded.
void WriteReportPictureLine(std::string_view rtf, TReportFile& file);
// Called by every writer right after opening its file; does nothing.
void BeginReportFile(TReportFile& file);

// Right-aligns the text in `width` characters by putting blanks in front;
// the blanks and the text are each limited to 80 characters.
std::string PadLeft(std::string_view text, int width);

// With the separator '|', box-drawing characters become '|' (vertical line)
// and '-' (all others); with another separator the line is unchanged.
std::string BoxCharsToAscii(std::string_view line, char separator);

// The report files.
std::string ReportTempFile();                                  // <ProgramDir>/bin/wyniki.tmp
std::string ResultsJournalFile(const std::string& projectDir);  // <project>/wyniki.geo
// <ProjectsDir>/<ProjectFolder>
std::string ProjectDirOf(const Topcja& options, const std::string& projectsDir);

struct ReportDate {
    int year = 0, month = 0, day = 0;
};
ReportDate TodayReportDate();
// "dd.mm.yyyy": the date line of a journal report.
std::string FormatReportDate(const ReportDate& d);

// Opens the file a writer writes to, the way every writer does: the journal
// (appended, with its date line) when output.ResultsJournal is set, else a new
// wyniki.tmp whose name goes into output.ReportFileName; then BeginReportFile.
void OpenReportFile(TReportFile& file, TReportOutput& output, const std::string& projectDir,
                    const ReportDate& date = TodayReportDate());

// Reads [section] key of init.INI (default `def`); when it is set, asks
// "Czy zapisać raport?" and gives the answer; false when the key is off.
bool AskSaveReport(const std::string& section, const std::string& key, bool def);
