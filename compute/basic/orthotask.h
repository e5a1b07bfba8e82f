#pragma once
// Orthogonal survey task files: the INI form .ort (read and written), and
// the older binary .ort and DOS .or1/.or2 forms (read only). Binary records
// are 52 bytes: a number (length byte, 10 characters), a code (length byte,
// 5 characters), 3 unused bytes and four little-endian 64-bit floats.
#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>

#include "compute/basic/orthogonal.h"
#include "settings/optiondefaults.h"

namespace kavro::ortho {

inline constexpr std::size_t kOldRecordSize = 52;
// A binary .ort holds the two reference records and the rows.
inline constexpr std::size_t kMaxBinaryRecords = kRows + 2;
// A DOS task holds the rows and four records of the line.
inline constexpr std::size_t kMinDosRecords = 4;
inline constexpr std::size_t kMaxDosRecords = kRows;

// A task file that cannot be read; the message is the user's.
class OrthoTaskError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// How numbers are written: coordinates with xyDecimals when rounding is on,
// else 10 decimals; heights with hDecimals.
struct TaskNumberFormat {
    int xyDecimals = kavro::options::defaults::XYDecimals;
    int hDecimals = kavro::options::defaults::HDecimals;
    bool roundCoordinates = false;
};

// One old 52-byte record as a row (values 1-4 into columns 3-6) or a
// reference record (number, code, value 1 X, value 2 Y).
struct OldTaskRecord {
    std::string number, code;
    double value[4] = {NoValue, NoValue, NoValue, NoValue};
};
OldTaskRecord ConvertOldTaskRecord(const char* bytes);  // kOldRecordSize bytes
std::string EncodeOldTaskRecord(const OldTaskRecord& r);

// The task from a binary .ort's bytes (whole records only, at most
// kMaxBinaryRecords read).
OrthoTask ReadBinaryOrthoTask(std::string_view bytes);
// Whether the records a binary .ort's reading takes hold numbers and codes
// as the layout has them (else the file is no such task).
bool OldOrthoRecordsOk(std::string_view bytes);
// The task from a DOS task's bytes; forward when the name ends in "1".
// Throws OrthoTaskError for fewer than kMinDosRecords or more than
// kMaxDosRecords records.
OrthoTask ReadDosOrthoTask(std::string_view bytes, bool forward);

// Reads the INI form, falling back to the binary form when the file holds
// no start point X. Throws OrthoTaskError when the file cannot be read.
OrthoTask ReadOrthoTask(const std::string& path);
// Reads a DOS task from a file; bytes that are no DOS records are refused
// (OrthoTaskError).
OrthoTask ReadOrthoDosTaskFile(const std::string& path);

enum class TaskFileKind { Ini, Dos, Other };
// By the last three characters of the name, without regard to case.
TaskFileKind OrthoTaskKind(const std::string& name);

// The backup name: the path without its last character, then '~'.
std::string TaskBackupName(const std::string& path);
// Moves an existing task file to its backup name (an older backup is
// deleted). Throws OrthoTaskError when that fails.
void BackUpTaskFile(const std::string& path);

// Writes the INI form anew (the caller backs an existing file up first).
// Throws kavro::IniError when the file cannot be written.
void WriteOrthoTask(const std::string& path, const OrthoTask& task, const TaskNumberFormat& format);

}  // namespace kavro::ortho
