#pragma once
// The height classes of the triangle mesh ("trojk" in the program's bin
// folder: id, h1, h2, kolor), shared by all projects: the table, the colour
// of a height and the two ways the dialog divides the model's heights.
#include <cstdint>
#include <string>
#include <vector>

namespace kavro::terrain {

struct HeightClass {
    std::int64_t Id = 0;  // 0: a row not yet in the table
    double H1 = 0, H2 = 0;
    std::int32_t Colour = -1;  // a colour value (red in the low byte); -1: no fill
};

// <program>/bin/trojk.db.
std::string HeightClassTablePath();
// Creates the table with its four fields and no index when it is missing.
void EnsureHeightClassTable(const std::string& path);
// The rows in the order they were added.
std::vector<HeightClass> ReadHeightClasses(const std::string& path);
// Rows with an id change in place; rows without get appended (and their id).
void WriteHeightClasses(const std::string& path, std::vector<HeightClass>& rows);

// The first class with h1 <= h < h2; else the first class's colour below
// all, the last one's otherwise; -1 with no classes.
std::int32_t ColourForHeight(const std::vector<HeightClass>& classes, double h);

// "Podziel na x równych przedziałów": at least n rows (new ones unfilled),
// row k from hmin + k * (hmax - hmin) / n, one step wide; 0, 0 past hmax.
void DivideIntoClasses(std::vector<HeightClass>& rows, int n, double hmin, double hmax);
// "Podziel zadając cięcie warstwicowe": at least round(trunc(hmax - hmin) / d)
// + 1 rows, row k from (trunc(hmin / d) + k) * d, d wide; 0, 0 past hmax.
void DivideByInterval(std::vector<HeightClass>& rows, double d, double hmin, double hmax);

}  // namespace kavro::terrain
