#pragma once
// The book task file (.dzi): an INI file of sections "Ustawienia" (the
// record counts and the angle unit), "K" (angle book, keys S0, L0, 10 ...),
// "B" (side book, P0, Hz0 ...) and "E" (direction book, St1, Cel1, K11 ...).
// Numbers are written with their decimals, trailing zeros dropped, and only
// when present. Angles stand in the unit of the options at saving; the unit
// is written beside them, and a reader in another unit converts them. A file
// without the unit (older writers) is read as it stands.
#include <string>

#include "compute/traverses/fieldbooks/fieldbook.h"
#include "core/services/geometry/geometry.h"

namespace kavro::fieldbook {

inline constexpr const char* kSettingsSection = "Ustawienia";
inline constexpr const char* kStationCountKey = "Ilosc punktow - grid_1";
inline constexpr const char* kSideCountKey = "Ilosc punktow - grid_2";
// 0 grads, 1 decimal degrees, 2 degrees.minutes-seconds.
inline constexpr const char* kAngleUnitKey = "Jednostka katow";

struct DziFormat {
    kavro::geometry::GeometryOptions Angles;  // the angle unit of the options
    int XYDecimals = 2;
    int HeightDecimals = 2;
};

int AngleUnitCode(const kavro::geometry::GeometryOptions& o);

// Writes the three books, replacing what the file held; errors of the file
// reach the caller (kavro::IniError).
void WriteDziTask(const std::string& path, const FieldBooks& books, const DziFormat& format);

struct DziReadResult {
    bool Read = false;
    std::string Message;  // why it was refused
};
inline constexpr const char* kDziMissing = "Brak pliku zadania";
// The message of a count beyond kMaxBookRecords or below 0.
std::string DziCountMessage(const char* book, int count);

// Replaces the books with the file's; refused (books unchanged) when the
// file is missing or unreadable or a count lies outside 0 to kMaxBookRecords.
DziReadResult ReadDziTask(const std::string& path, FieldBooks& books, const DziFormat& format);

// A number as the file holds it: the first comma taken as a point; text that
// is no number, and values of 1e15 or more, are empty.
double ParseDziNumber(const std::string& text);

}  // namespace kavro::fieldbook
