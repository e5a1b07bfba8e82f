#pragma once
// The logic of "Wstaw podział sekcyjny / siatkę kwadratów" without its
// widgets: the frames of the map sheets over an extent (with their
// designations) or a grid of crosses or squares, as objects to store.
#include <cstdint>
#include <string>
#include <vector>

#include "core/edits/gridinsert.h"
#include "map/sheets/sheets.h"

namespace kavro::mapwindow {

struct SheetDivisionRequest {
    enum class Kind { Sheets, Crosses, Squares };
    Kind What = Kind::Sheets;
    kavro::map::SheetScheme Scheme = kavro::map::SheetScheme::Zones1965;
    int Zone = 0;          // 1965 zone where zones overlap (2 and 4 are preferred when chosen), 0 none
    double Scale = 1000;   // of the sheets, or of the grid (spacing 10 cm on paper)
    double MinX = 0, MinY = 0, MaxX = 0, MaxY = 0;
    bool Typed = false;    // the extent was typed, not the map's
    bool Labels = false;   // a designation beside each frame
    double TextHeight = 10;  // millimetres of paper
    int Position = 1;      // 1 top-left, 2 bottom-left, 3 bottom-right, 4 top-right, 5 centre
    double MapScale = 1000;
    double WidthFactor = 1;  // character width as a share of the height
};

struct SheetDivisionPlan {
    std::vector<kavro::edits::GridObject> Objects;
    std::string Error;       // set when nothing can be planned
    long long CountX = 0;    // sheets or grid lines along X and Y
    long long CountY = 0;
};

// Counts only (for the questions before a large run), or the whole plan.
SheetDivisionPlan PlanSheetDivision(const SheetDivisionRequest& request, bool countsOnly = false);

}  // namespace kavro::mapwindow
