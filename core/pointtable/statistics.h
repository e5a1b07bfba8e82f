#pragma once
// The statistics of a point table and its map: counts of points and marks,
// ranges of coordinates and heights, and with a map the counts of objects,
// texts, parcels and land use and the ranges stored in each map table. One
// text line per entry, label and value.
#include <string>
#include <vector>

class Ttabele;

namespace kavro::pointtable {

std::vector<std::string> TableStatisticsLines(Ttabele& table, int xyDecimals);

// A number in the general format: at most 15 significant digits, no
// trailing zeros, an exponent from 1E15 up ("1E20", "-1E20", "123.456").
std::string GeneralNumberText(double v);

}  // namespace kavro::pointtable
