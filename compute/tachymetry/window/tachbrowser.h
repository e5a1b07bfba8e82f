#pragma once
// The task browser's logic (TOpentch_frm): the station files of a folder
// with their station, date of measurement, picket range and notes, and the
// export of chosen stations as text for an outside network-adjustment
// program.
#include <cstdint>
#include <string>
#include <vector>

namespace kavro::tachy {

struct StationFileInfo {
    std::string Name;        // without folder
    std::uint64_t Size = 0;  // bytes
    std::string Modified;    // "yyyy.mm.dd"
    std::string Station;     // right-aligned in 12
    std::string Measured;    // Data + " " + Godz
    std::string Range;       // first picket + " do " + last number
};

// Every file of the folder matching the mask ("*.tch"; case is ignored;
// "*.*" every file), sorted by name. Files that cannot be read as tasks are
// listed with what could be read.
std::vector<StationFileInfo> ListStationFiles(const std::string& folder, const std::string& mask);
// Key Uwagi of section "0" with "~~" as a line break, then "~" as one.
std::string StationFileNotes(const std::string& path);
// The export lines of one task (header, rows, no closing line).
std::vector<std::string> GeonetLines(const std::string& path);
// Writes the tasks in order and the closing line; false when the file could
// not be written.
bool ExportGeonet(const std::string& target, const std::vector<std::string>& tasks);

}  // namespace kavro::tachy
