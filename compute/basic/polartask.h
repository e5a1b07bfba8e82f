#pragma once
// Polar task files: the INI form .bgn (.bgw read alike), the older binary
// .bgn and the DOS .bg1/.bg2 files (read only). Binary records are 52 bytes:
// a number (length byte, 10 characters), a code (length byte, 8
// characters), four little-endian 64-bit floats.
#include <cstddef>
#include <string>
#include <string_view>

#include "compute/basic/polar.h"
#include "settings/optiondefaults.h"

namespace kavro::polar {

inline constexpr std::size_t kRecordSize = 52;

// Coordinates with xyDecimals when rounding, else 10 decimals.
struct PolarTaskFormat {
    int xyDecimals = kavro::options::defaults::XYDecimals;
    bool roundCoordinates = false;
};

// Writes the INI form; errors of the file reach the caller (kavro::IniError).
void WritePolarTask(const std::string& path, const PolarTask& task, const PolarTaskFormat& format);

// The readers empty the task first. Values that are not finite are read as
// absent. A file that cannot be read leaves what was read.
// INI form, falling back to the older binary form when the station has no X;
// a folder, a device or bytes that are no binary task are refused
// (kavro::calc::TaskFileRefused).
void ReadPolarTextTask(const std::string& path, PolarTask& task);
// The older binary .bgn from its bytes.
void ReadPolarBinaryTask(std::string_view bytes, PolarTask& task);
// Whether the records the binary reading takes hold numbers and codes as the
// layout has them.
bool PolarBinaryRecordsOk(std::string_view bytes);
// A DOS task from its bytes; measures (mode 1) when the name ends in "1".
void ReadPolarDosTask(std::string_view bytes, bool measures, PolarTask& task);
// By the extension, without regard to case: BGN, BGW the INI reader, BG1,
// BG2 the DOS reader (a folder, a device or bytes that are no DOS task are
// refused: kavro::calc::TaskFileRefused); false for any other (nothing read).
bool ReadPolarTask(const std::string& path, PolarTask& task);

}  // namespace kavro::polar
