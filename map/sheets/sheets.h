#pragma once
// Map sheet designations of the 1965 zones and of the 2000 system: the sheet
// that holds a point at a scale, the extent of a named sheet, neighbours.
// Coordinates are X north, Y east, in metres.
#include <cstdint>
#include <string>
#include <string_view>

namespace kavro::map {

enum class SheetScheme { Zones1965, System2000 };

// Coordinate system 3 of the global options is the 2000 system; every other
// value uses the 1965 zones.
SheetScheme SheetSchemeForCoordinateSystem(int coordinateSystem);

struct SheetExtent {
    double xSouth = 0;
    double yWest = 0;
    double xNorth = 0;
    double yEast = 0;
    std::int32_t scale = 0;
};

// Designation of the sheet holding (x, y) at the given scale; empty when the
// point lies outside every zone's sheet grid or the scale has no sheets.
// The preferences choose between overlapping 1965 zones 1/2 and 3/4.
std::string SheetNameAt(SheetScheme scheme, double x, double y, double scale,
                        bool preferZone1, bool preferZone3);

// Designation of the 1965 sheet holding (x, y) in the given zone (1..5);
// empty when the point lies outside that zone's grid or the scale has no
// sheets.
std::string SheetName1965InZone(int zone, double x, double y, double scale);

// Designation of the 1965 sheet of zone '1'..'5' holding the whole-metre
// point (x, y) at 1:500, 1000, 2000, 5000, 10000, 25000 or 50000. A point on
// a boundary of the 1:50000 .. 1:2000 division takes the southern and eastern
// part, one of the 1:1000 and 1:500 quarters the northern and western one.
// Empty for another zone or scale.
std::string SheetName1965(char zone, std::int32_t x, std::int32_t y, std::int32_t scale);

// Scale and corners of a 1965 designation, read position by position from
// its first 12 characters: the length gives the scale, non-digits are
// skipped, an unknown zone takes the origin (0, 0). Never fails; `scale`'s
// value on entry is not used.
void SheetExtent1965(std::string_view name, double& x1, double& y1, double& x2, double& y2,
                     std::int32_t& scale);

// Extent and scale of a named sheet. On failure returns false, leaves `out`
// untouched and, when given, sets `error` to a description of the fault (Polish, for the user).
bool ParseSheetName(SheetScheme scheme, std::string_view name, SheetExtent& out,
                    std::string* error = nullptr);

// The sheet of the same scale that holds the point `north` steps north and
// `east` steps east of the centre of `name`, a step being the ground extent
// of a 40 x 64 cm sheet at that scale (smaller than the sheets of 1:10000 and
// more detailed, so that an offset of 3 may land on the sheet two away).
// Where zones overlap, the zone of `name` names it. Empty when `name` does
// not parse or no zone's grid holds the point.
std::string NeighbourSheetName(SheetScheme scheme, std::string_view name,
                               std::int32_t north, std::int32_t east);

// Ground extent in metres of a 40 x 64 cm sheet.
double SheetHeightAtScale(double scale);
double SheetWidthAtScale(double scale);

}  // namespace kavro::map
