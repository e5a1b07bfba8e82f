#pragma once
// A-priori errors written in bulk into the error columns of the tables, and
// the rows that the store of adjusted points hands to the point table.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "compute/adjust/adjustment.h"

namespace kavro::adjust {

// The eight kinds of error, numbered as the tabs of the error dialog.
enum ErrorKind {
    ErrControlPoints,  // mP of control points
    ErrNewPoints,      // mp of the other points
    ErrAngles,
    ErrDirections,
    ErrDistancesKind,  // md = a + b * D / 1000
    ErrBenchmarks,     // mH of bench marks
    ErrNewHeights,     // mh of the other heights
    ErrHeightDiffs,    // mdH, or sqrt(L) * mdH with L in km in the column
    kErrorKinds
};

struct AprioriErrors {
    double ControlPos = 0;
    double NewPos = 0.001;
    double Angle = 0.0001;
    double Direction = 0.0001;
    double DistA = 0.001;
    double DistB = 0.002;
    double ControlH = 0;
    double NewH = 0.001;
    double HeightDiff = 0.001;
    // Per kind: write only where the cell holds no error.
    std::array<bool, kErrorKinds> OnlyWhereEmpty{true, true, true, true, true, true, true, true};
    // mDh = sqrt(L) * mdH, L the line length (km) standing in the column.
    bool FromLineLength = false;
};

// The kind the dialog opens on for a page (0 points ... 5 height differences).
int ErrorKindOfPage(int page);

// Writes one kind of error into its table; the count of cells written.
int FillAprioriErrors(Twyrownania& w, const AprioriErrors& e, int kind);

// The points that "Do tabeli" stores: horizontal, the point rows 1 to
// PointCount that have adjusted coordinates, as number, X, Y; levelling, the
// height rows 1 to HeightCount that have an adjusted height, as number and
// H. Row is 0-based.
struct AdjustedPoint {
    int Row = 0;
    std::string Number;
    double X = NoValue, Y = NoValue, H = NoValue;
};
std::vector<AdjustedPoint> AdjustedPointsToStore(const Twyrownania& w, bool horizontal);

}  // namespace kavro::adjust
