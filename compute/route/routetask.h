#pragma once
// The route task file (.tra): an INI file with the options in PARAMETRY and
// one section a row of the typed tables ("1".."500" the vertices, "D" the
// additional points, "P" the vertical curves, "K" the edge breaks, "W" the
// station queries, "T" the control sections, "U" the controlled points).
// The computed tables are not kept. Each filled row is written under its own
// row number, values at full precision; a row missing from the file is read
// as empty and the rows after it are read all the same.
#include <string>

#include "compute/route/routemodel.h"

class TBigIniFile;

namespace kavro::route {

inline constexpr const char* RouteTaskExtension = "tra";

// Writes the whole task into `ini` (its sections emptied first).
void WriteRouteTask(TBigIniFile& ini, const RouteData& d);
// Empties the tables of `d` and reads the task from `ini`; a missing key
// takes its default (DOK: `defaultDok`, the X and Y decimals). The numbering
// rules and ArcConsecutiveNumbering are not in the file and stay as they are.
void ReadRouteTask(TBigIniFile& ini, RouteData& d, int defaultDok);

// The same on a file; writing throws kavro::IniError when the file cannot be
// written. A file that does not exist reads as an empty task.
void WriteRouteTaskFile(const std::string& path, const RouteData& d);
void ReadRouteTaskFile(const std::string& path, RouteData& d, int defaultDok);

// Empties every table of `d`, typed and computed; the options stay.
void ClearRouteTables(RouteData& d);

}  // namespace kavro::route
