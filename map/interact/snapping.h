#pragma once
// Snapping a clicked map position onto the nearest point, and when allowed
// onto the nearest side of an object or the crossing of two nearby lines.
// The settings are those of the snapping window, kept per map.
#include <cstdint>
#include <optional>

#include "map/render/trysuj.h"

class Ttabele;

namespace kavro::interact {

struct SnapSettings {
    double RangeMm = 1.5;       // "Zakres przyciągania", screen millimetres (MAPA.INI snape / 100)
    bool ToLines = false;       // "do punktów i linii"; only together with FreeClicks
    bool FreeClicks = false;    // "zaczepiaj bez punktu"
    bool HelperPoints = false;  // "przyciągaj do pkt. bez numeru"
    bool operator==(const SnapSettings&) const = default;
};

// The radius in screen millimetres that a range gives: 1.5 for 0 or less,
// 0.5 below 0.5, the range itself up to 10, 10 above.
double SnapRadiusMm(double rangeMm);
// The same in pixels of a screen with so many pixels per metre.
double SnapRadiusPx(double rangeMm, double screenPixelsPerMetre);
// The search tolerance in map metres: the digitiser's while it is on with a
// tolerance above 0, else the snapping radius in pixels times metres per pixel.
double SearchTolerance(double snapRadiusPx, double metresPerPixel, bool digitizerOn = false,
                       double digitizerTolerance = 0);

struct SnapRequest {
    double X = 0, Y = 0;
    double Tolerance = 0;         // map metres
    bool AllPoints = true;        // false: only points without a code
    bool PairMode = false;        // the triangle input: points with heights, sides with both ends
    bool AcceptNextClick = false; // accept this click whatever is found
};

struct SnapResult {
    bool Accepted = false;
    double X = 0, Y = 0;          // the snapped position, or the clicked one
    std::int32_t PointId = 0;     // the point snapped to; 0 after a snap onto a line
    std::int32_t SecondPointId = 0;
    double SecondX = 0, SecondY = 0;
    bool OnLine = false;          // the position came from a line or a crossing
};

// Points of the selectable layers (visible or not) by the sum of |dx| and
// |dy|, the first of equal distances winning; then, with none found and
// lines allowed (or in pair mode), the sides of open and closed objects and
// the boundaries of parcels and land use, and the crossing of the two
// nearest lines when it lies within twice the second distance.
SnapResult SnapPositionEx(Ttabele& table, const SnapSettings& settings, const SnapRequest& request);

// The nearest point with a height (within the decimals' half unit of `h`
// when h is given, below 1e20); X, Y, H and its id.
struct HeightPoint {
    double X = 0, Y = 0, H = 0;
    std::int32_t PointId = 0;
};
std::optional<HeightPoint> SnapToHeightPoint(Ttabele& table, double x, double y, double h, double tolerance,
                                             int heightDecimals);

// The foot on the nearest side within the tolerance.
std::optional<MapPoint> SnapToLine(Ttabele& table, double x, double y, double tolerance);

}  // namespace kavro::interact

namespace kavro::interact {

// The MAPA.INI value "snape": the range in hundredths of a millimetre.
int SnapeFromRange(double rangeMm);
double RangeFromSnape(int snape);

}  // namespace kavro::interact
