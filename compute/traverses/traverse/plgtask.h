#pragma once
// The traverse task file .plg: an INI file with the ties in sections "N1" to
// "N4" (P1, P2, K1, K2) and the stations in sections "1" to "500"; and the
// older form of 52-byte records (stations, then the four ties), read only.
//
// Old record, little-endian: number (length byte + 10 characters) at 0,
// code (length byte + 5) at 11, padding, then angle, side, X, Y as float64
// at 20, 28, 36 and 44.
#include <cstddef>
#include <string>
#include <string_view>

#include "compute/traverses/traverse/traverse.h"

namespace kavro::traverse {

inline constexpr std::size_t kOldRecordSize = 52;
inline constexpr const char* kPlgFilter = "Ciąg poligonowy|*.plg|Wszystkie pliki|*.*";
inline constexpr const char* kOldLayoutTooShort =
    "Zbiór jest za krótki: nie zawiera czterech punktów nawiązania ciągu.";
inline constexpr const char* kOldLayoutTooLong = "Zbiór zawiera więcej niż 500 punktów ciągu.";

struct PlgReadResult {
    bool Ok = true;
    bool OldLayout = false;
    std::string Message;  // why a file was refused
};

// Stations 1 to the last holding data, then one empty station after a last
// one with an angle, so that a reader stopping at the first station without
// an angle still finds the end. Coordinates (the ties') with `coordinateDecimals`.
// Errors of the file reach the caller (kavro::IniError).
void WritePlgTask(const std::string& path, const TraverseData& data, int coordinateDecimals);
// Replaces the data with the file's; every station section up to 500 is
// read. A file without any INI section (and not empty) is read as records.
PlgReadResult ReadPlgTask(const std::string& path, TraverseData& data);
// The record form from its bytes; refused below four records and above 504.
PlgReadResult ReadOldPlgLayout(std::string_view bytes, TraverseData& data);

}  // namespace kavro::traverse
