#pragma once
// The marked points of a point table as the senders take them: the walks
// (which rows, in which order) and the prepared point of each row.
#include <cstdint>
#include <string>
#include <vector>

class Ttabele;

namespace kavro::coordinates {

// How a sender goes over the table.
enum class Walk {
    Exact,     // index "oznn" (mark, then Id_p), from the first marked row: the order of adding
    Nearest,   // as Exact, positioned on the nearest key
    Current,   // the table's current index and range, all rows
    Located,   // as Current, from the first marked row of that order
    Numbered,  // index "moj" first, then as Current: the table's standard order
};

// A marked point as the record builders take it.
struct PreparedPoint {
    std::int32_t Id = 0;     // Id_p
    std::string Number;      // Numer as stored (UTF-8), at most 15 characters; not trimmed
    std::string Code;        // the code text in the table's display mode, at most 10 characters
    std::string NumericCode; // the numeric code (kod_l); empty when the code is not in the dictionary
    double X = 1e20;         // NoValue when empty
    double Y = 1e20;
    double H = 1e20;
};

// The marked points in the walk's order, each once; helper points are left
// out. The table is left on its index "moj" (its range cancelled) and on its
// first row. Errors of the table layer reach the caller.
std::vector<PreparedPoint> MarkedPoints(Ttabele& table, Walk walk);

}  // namespace kavro::coordinates
