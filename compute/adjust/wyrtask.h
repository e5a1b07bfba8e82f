#pragma once
// The adjustment task file .wyr: an INI file with one section per filled row
// of each table, named by the table's letter and the row number ("W" points,
// "K" angles, "R" directions, "O" distances, "H" heights, "D" height
// differences), keys "1", "2", ... the row's fields. Section "W1" holds
// "All" = "1"; without it the file is of the older layout, whose angles,
// directions, distances and height differences stand in the companion files
// .wy1 to .wy4 beside it.
//
// Numbers are written as the shortest text that reads back as the same
// double ("12.5", "100"); angles and directions in whatever unit the rows
// hold. Every written row is read back where it stood, gaps included.
#include <string>

#include "compute/adjust/adjustment.h"

namespace kavro::adjust {

enum class AdjTable { Points, Angles, Directions, Distances, Heights, HeightDiffs };

// Fixed-point text of `v` that reads back as the same double; NoValue gives
// the 21-digit text of 1e20.
std::string FormatTaskNumber(double v);

struct WyrReadResult {
    bool OlderLayout = false;
    int RowsDropped = 0;  // rows of the file that did not fit behind the rows held
};

// Writes every table's rows that hold data. Throws kavro::IniError when the
// file cannot be written (the caller backs an existing file up first).
void WriteWyrTask(const std::string& path, const Twyrownania& w);

// Reads a task: replacing every table, or appending each table's rows after
// its last row with data. A file that does not exist reads as empty. Throws
// kavro::IniError when it cannot be read.
WyrReadResult ReadWyrTask(const std::string& path, Twyrownania& w, bool append);

struct TextImportResult {
    int Rows = 0;       // lines placed in the table
    int LinesLeft = 0;  // lines beyond the table's capacity, not read
};

// Replaces one table by the lines of a text file: one row a line, fields
// split at blanks, tabs, commas or semicolons (the first of them found in
// the rest of the line). Returns false when the file cannot be opened (the
// table is then left as it was).
bool ImportTextTable(const std::string& path, AdjTable table, Twyrownania& w, TextImportResult& result);

// The message for lines an import or an append could not place.
std::string RowsLeftMessage(int rows);

}  // namespace kavro::adjust
