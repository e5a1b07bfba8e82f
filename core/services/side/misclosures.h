#pragma once
// What the tachymetry leaves for the misclosure window in the scratch files
// fk, fl and fh of the program's bin folder, read into the rows of its two
// tables, and the point the coordinate entry window edits.
#include <stdexcept>
#include <string>
#include <vector>

#include "core/pointstore/pointstore.h"

namespace kavro::side {

inline constexpr std::size_t kFkSize = 288;
inline constexpr std::size_t kFlSize = 448;
inline constexpr std::size_t kFhSize = 240;
// Rows the tables show at most: the eight entries of fk and one more height.
inline constexpr int kMaxMisclosureRows = 9;

class MisclosureFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct LinearRow {
    std::string side;
    double computed = 1e20, measured = 1e20, misclosure = 1e20;
};
struct AngularRow {
    std::string number;
    double fk = 1e20, fh = 1e20;
};

struct Misclosures {
    double orientation = 1e20;
    std::vector<LinearRow> linear;    // n rows
    std::vector<AngularRow> angular;  // n rows
};

// From the files' bytes; a file of the wrong size throws MisclosureFileError.
Misclosures DecodeMisclosures(const std::string& fk, const std::string& fl, const std::string& fh);
// From <ProgramDir>/bin/fk, fl, fh; a missing or short file throws MisclosureFileError.
Misclosures ReadMisclosures();

// The label beside "Odchyłka orientacji fk =": 4 decimals, empty above 1e13.
std::string OrientationText(double orientation);

// The point Tinput_frm edits; callers fill it before and read it after.
extern PointRecord EnteredPoint;

// A typed coordinate: '.' or ',' as the decimal sign; empty or unreadable
// text is no value.
double ParseCoordinate(const std::string& text);

}  // namespace kavro::side
