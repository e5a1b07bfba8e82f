#pragma once
// Station task files: the INI form .tch (read and written), the old binary
// form read from a .tch without INI sections, the DOS .$$$ (read and
// written; the same 50-byte records) and the text form .txt (read only).
//
// Binary record, 50 bytes, little-endian: number (length byte + 10
// characters), code (length byte + 5), distance, direction, vertical value,
// target height (float64 each), reference flag (one byte). One record per
// row, then a header record: station number, distance 1.0 for reduced
// distances, vertical 1.0 for height differences, target height = i.
//
// The readers work on a Station; the callers clear what the window keeps
// beside it (its results). Every value read that is not finite is absent.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "compute/tachymetry/station.h"

namespace kavro::tachy {

inline constexpr std::size_t kRecordSize = 50;
inline constexpr std::size_t kBinaryNumberLength = 10;

// Decimals of the numbers written (the options' XY and height decimals).
struct TaskFormat {
    int XYDecimals = 2;
    int HeightDecimals = 2;
    // Observations and the instrument height with every decimal they hold
    // (a task saved from the window keeps what was typed).
    bool KeepDecimals = false;
};

enum class ReadOutcome {
    Read,         // read (possibly partly: see Message)
    Missing,      // no such file: nothing read
    Refused,      // the file is not read (Message says why); the station is unchanged
    FormatError,  // text task: a line could not be read; rows before it stay
};

struct ReadResult {
    ReadOutcome Outcome = ReadOutcome::Read;
    std::string Message;  // for the user, empty when there is nothing to say
    bool Binary = false;  // read as an old binary task
    int FirstRow = 1;     // the first row filled
    int RowsRead = 0;     // rows filled
    int RowsDropped = 0;  // rows that did not fit below row 1000
    bool ok() const { return Outcome == ReadOutcome::Read; }
};

// The message of a text task that cannot be read.
inline constexpr const char* kTextFormatError = "Zły format zbioru tekstowego";
// The message of an append whose modes differ from the table's.
inline constexpr const char* kAppendModesDiffer =
    "Doczytywane zadanie ma inny rodzaj odległości lub pomiaru wysokości niż bieżące. Zadanie nie zostało doczytane.";
// The question whether a text task holds codes.
inline constexpr const char* kAskTextCodes = "Czy zbiór tekstowy zawiera kody pikiet ?";
// The question before an existing task is overwritten.
inline constexpr const char* kAskOverwriteTask = "Zadanie o podanej nazwie istnieje. Kontynuować ?";
// The message of a binary file shorter than one record.
inline constexpr const char* kBinaryTooShort = "Zbiór jest za krótki: nie zawiera ani jednego rekordu zadania.";
// The message of a file whose records are no task records (another file
// given the task's name).
inline constexpr const char* kNotATaskFile = "Zbiór nie jest zadaniem tachimetrycznym i nie został wczytany.";

// Remarks to the value of key "Uwagi" and back: line breaks as "~~", a "~"
// of the text as "~^". Reading also takes a lone "~" as a line break (as
// older files write a CR alone).
std::string EncodeRemarks(const std::string& remarks);
std::string DecodeRemarks(const std::string& value);

// .tch: the last row written is the last row with any data (at least 1).
// Codes are written without "." (which marks a reference when read).
// Errors of the file reach the caller (kavro::IniError); the old file is
// then unchanged. No backup is made here (see MakeTaskBackup).
void WriteTchTask(const std::string& path, const Station& station, const TaskFormat& format);
// The text WriteTchTask writes (UTF-8, before the file's encoding is chosen).
std::string TchTaskText(const Station& station, const TaskFormat& format);
// Replaces the station with the file. A file without any INI section (and
// not empty) is read as an old binary task. A folder or a device is refused
// with the reason, bytes that are no task records with kNotATaskFile.
ReadResult ReadTchTask(const std::string& path, Station& station);
// Appends the rows of a .tch after the station's last observed row and
// takes its station fields and modes; refused (kAppendModesDiffer) when the
// table holds rows and the file's modes differ from the station's.
ReadResult AppendTchTask(const std::string& path, Station& station);

// Old binary task from its bytes; fileName (without folder) gives the
// station number when the header has none. Refused when shorter than one
// record, and (kNotATaskFile) when a record's number or code is no short
// string of its field.
ReadResult ReadOldBinaryTask(std::string_view bytes, const std::string& fileName, Station& station);

// DOS task: the file chosen and the station number its name gives.
struct DosTaskName {
    std::string File;           // the file to read
    std::string Fallback;       // tried when File cannot be read (may equal File)
    std::string StationNumber;  // from the name, for a header without one
};
DosTaskName DosTaskFileName(const std::string& path);
// From the bytes of a DOS file. A record with vertical 0 and target height
// 99 gets no vertical value unless the station's vertical mode (as before
// reading) is height differences. Refused when shorter than one record.
ReadResult ReadDosTaskBytes(std::string_view bytes, const std::string& stationNumber, Station& station);
// By the naming rule, with its fallback, then the path as chosen.
ReadResult ReadDosTask(const std::string& path, Station& station);

// What the DOS form cannot keep of a station: numbers cut to 10 characters,
// offsets and height-reference flags. One line per loss, empty when none;
// the caller asks before writing.
std::vector<std::string> DosTaskLosses(const Station& station);
// The DOS bytes: rows 1 to the last row with any data, then the header.
std::string DosTaskBytes(const Station& station);
// Writes the DOS bytes; errors reach the caller (kavro::fs::FsError).
void WriteDosTask(const std::string& path, const Station& station);

// Text task; withCodes: the lines hold a code after the number.
ReadResult ReadTextTaskBytes(std::string_view bytes, bool withCodes, Station& station);
ReadResult ReadTextTask(const std::string& path, bool withCodes, Station& station);

// The writer a save uses: DOS when the path's second-to-last character is "$".
bool IsDosTaskPath(const std::string& path);
// The reader an open uses, by the last three characters upper-cased.
enum class TaskKind { Tch, Dos, Text, Other };
TaskKind TaskKindOf(const std::string& path);

// The backup name: the path with its last character replaced by "~".
std::string TaskBackupPath(const std::string& path);
// Deletes an existing backup and renames the file to it; nothing when the
// file does not exist. False when the rename fails.
bool MakeTaskBackup(const std::string& path);

}  // namespace kavro::tachy
