#pragma once
// The export of traverse tasks for an outside network-adjustment program:
// "odl.csv" (station, next station, side) and "katy.csv" (back station,
// station, fore station, angle), values as the text the task holds, fields
// separated by ",", lines ended by CR LF.
#include <string>
#include <vector>

namespace kavro::traverse {

struct ExportLines {
    std::vector<std::string> Sides;   // "odl.csv"
    std::vector<std::string> Angles;  // "katy.csv"
};

// The lines of one task file (a missing file gives none): station k's side
// and angle (sections 1 to 1000) until a section with neither.
ExportLines TraverseExportLines(const std::string& taskPath);
// Creates folder/odl.csv and folder/katy.csv (overwritten) with the lines
// of the tasks in order. Errors of the files reach the caller (kavro::fs::FsError).
void WriteTraverseExport(const std::string& folder, const std::vector<std::string>& taskPaths);

}  // namespace kavro::traverse
