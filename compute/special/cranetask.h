#pragma once
// Crane-rail task files: the .swn task (INI text) and the .suw section files
// of the DOS version (records of 109 bytes).
#include <string>
#include <string_view>
#include <vector>

#include "compute/special/cranedata.h"

namespace kavro::crane {

inline constexpr int kSuwRecordSize = 109;

// A decimal number with '.'; when the text stops at one other character
// (a decimal comma), that character is read as '.'. Empty text reads as
// NoValue; values of 1e20 and above in magnitude as NoValue too.
bool ParseTaskFloat(std::string_view text, double& value);

// Reads a .swn task into t. A missing or malformed file leaves t unchanged
// and returns false with the message in error.
bool ReadCraneTask(const std::string& path, CraneTask& t, std::string& error);

// Writes every row of the task's data kind up to the last non-empty one,
// replacing the whole file. False (and error) when it cannot be written.
bool WriteCraneTask(const std::string& path, const CraneTask& t, std::string& error);

// Decodes the records of a .suw file; false with error when its size is no
// whole number of records, it holds more than kMaxSections records or a
// record is malformed.
bool DecodeSuw(std::string_view bytes, std::vector<CraneSectionRow>& rows, std::string& error);
std::string EncodeSuw(const std::vector<CraneSectionRow>& rows);

// Clears t and fills its sections from a .suw file; t unchanged on failure.
bool ImportSuw(const std::string& path, CraneTask& t, std::string& error);

}  // namespace kavro::crane
