#pragma once
// The precise levelling task file .nip: an INI file with the section
// "Niwelacja" (the line's settings) and one section per row, named by the
// row number. Ver 2 is written; Ver 0 (no "Ver") files keep one reduced
// intermediate reading under key "6".
#include <string>

#include "compute/traverses/precise/precise.h"

class TBigIniFile;

namespace kavro::precise {

inline constexpr const char* kTaskSection = "Niwelacja";

// Decimals of the numbers written.
struct NipFormat {
    int DistanceDecimals = 2;  // the coordinate decimals
    int HeightDecimals = 3;    // H in the unit of the line
};

// What reading a task gives beside the rows and the settings.
struct NipReadResult {
    bool Missing = false;  // no such file: all defaults
    int Version = 0;
};

// Rows 1..kGridRows up to the last that holds data (row kMaxRows is never
// written). Errors of the file reach the caller (kavro::IniError); the old
// file is then unchanged. No backup is made here.
void WriteNipTask(const std::string& path, const PreciseLine& line, const NipFormat& format);
// Clears the line, then reads it; `defaults` gives what absent keys take
// ("Drugi" and "Dok_h"). Values that are not finite, or 1e10 or more in
// magnitude, are absent. Throws kavro::IniError when the file cannot be read.
NipReadResult ReadNipTask(const std::string& path, PreciseLine& line, const PreciseSettings& defaults);
// The same from an open INI file.
NipReadResult ReadNipTask(TBigIniFile& ini, PreciseLine& line, const PreciseSettings& defaults);

}  // namespace kavro::precise
