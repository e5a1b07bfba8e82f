#pragma once
// Conversions of the observation columns in place: slope and horizontal
// distances, zenith angles and height differences, degrees to grads, a
// constant added to a column, an offset observation turned polar. Each
// command reports what it changed (the caller sets its modified flag) and
// which rows it could not convert (those keep their values).
#include <vector>

#include "compute/tachymetry/stationcalc.h"

namespace kavro::tachy {

// Horizontal to slope distance of a row; NoValue when there is none.
double SlopeDistance(const CalcOptions& o, const Station& st, const ObservationRow& r);
// Vertical reading (zenith or vertical angle, by the circle kind) to a height
// difference, without m0 and heights; NoValue for a reading of 0.
double HeightDifferenceOf(const CalcOptions& o, const Station& st, const ObservationRow& r);
// Height difference to a vertical reading in the user's unit; NoValue when
// a slope distance is shorter than the height difference.
double VerticalFromHeightDifference(const CalcOptions& o, const Station& st, const ObservationRow& r);

struct ConversionResult {
    int RowsChanged = 0;
    std::vector<int> FailedRows;  // kept as they were
    bool ModeFlipped = false;
};

// Leading rows (up to the first without a direction); the distance mode flips.
ConversionResult ConvertDistances(const CalcOptions& o, Station& st);
// Leading rows; the vertical mode flips.
ConversionResult ConvertVerticals(const CalcOptions& o, Station& st);
// Degrees to grads of the leading rows' directions, and of their vertical
// readings unless the station is in height differences. decimalItem: the
// readings are decimal degrees; else the program's degree entry decides
// (o.Geometry.DecimalDegrees).
ConversionResult ConvertAnglesToGrads(const CalcOptions& o, Station& st, bool decimalItem);

enum class Column { Distance = 1, Direction = 2, Vertical = 3, TargetHeight = 4 };
// Adds value to the present cells of the column on every row in use
// (number or direction); nothing for 0.
ConversionResult AddToColumn(Station& st, Column column, double value);
// The offset e of a row made polar: distance √(d² + e²), direction turned by
// atan(|e| / d) towards the offset; false when nothing changed.
bool OffsetToPolar(const CalcOptions& o, ObservationRow& row, double offset);

}  // namespace kavro::tachy
