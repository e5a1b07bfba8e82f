#pragma once
// The levelling task file .niw: an INI file with the section "Niwelacja"
// (version, the intermediate-from-second-measurement flag, reading
// decimals) and one section per book row, "1", "2", ..., keys "1" number,
// "2" code, "3" distance, "4" reading I, "5" reading II, "6" intermediate
// I, "7" H, "8" intermediate II. Version 0 files kept only one
// intermediate reading in key "6", of the second measurement when "Drugi"
// is set.
#include <string>

#include "compute/traverses/levelling/levelling.h"

namespace kavro::levelling {

inline constexpr int kTaskVersion = 2;

struct NiwNumberFormat {
    int xyDecimals = 2;  // distances
    int hDecimals = 3;   // heights
};

struct NiwReadResult {
    bool Second = false;  // "Drugi"
    int Decimals = 0;     // reading decimals 0..2
    int Version = 0;
    int FirstRow = 1;     // the grid row of file section 1 (1-based)
    int RowsRead = 0;     // file rows placed in the book
    int RowsDropped = 0;  // file rows with data beyond the last book row
};

// Reads a task into `rows` (kRows rows): replacing (the book is emptied
// first) or appending after the last row with data. Every section up to the
// file's last row with data is read, row for row; an empty row inside the
// book stays. `second` is the flag a file without "Drugi" keeps. A file
// that does not exist reads as empty. Throws kavro::IniError when it cannot
// be read.
NiwReadResult ReadNiwTask(const std::string& path, Book& rows, bool append, bool second);

// Writes the task anew (the caller backs an existing file up first): every
// row up to the last with data, an empty row inside as a section with an
// empty number alone. Throws kavro::IniError when it cannot be written.
void WriteNiwTask(const std::string& path, const Book& rows, bool second, int decimals,
                  const NiwNumberFormat& format);

}  // namespace kavro::levelling
