#pragma once
// Edits of the edge, station-query and controlled-point tables beyond their
// cells: marks of edge definitions, one value into many of them, emptying the
// measured points and numbering additional points by their station.
#include <optional>
#include <string>

#include "compute/route/routemodel.h"

namespace kavro::route {

// The edge menu's items: the field each Tag sets, all rows (1 to 3) or the
// marked ones (11 to 13).
enum EdgeInsertTag { InsertPrzes = 1, InsertSpadek = 2, InsertPrzesH = 3, InsertMarkedPrzes = 11,
                     InsertMarkedSpadek = 12, InsertMarkedPrzesH = 13 };

// An answer of the insert box: ',' read as '.', a number as a whole.
std::optional<double> ParseInsertValue(std::string text);
// Sets the Tag's field of the definitions up to the first without `hekt`;
// the rows changed.
int InsertEdgeValue(RouteData& d, int tag, double value);

// Inverts the mark of definition `row` (0-based). False for a row outside.
bool ToggleEdgeMark(RouteData& d, int row);
// Every definition row, empty ones too.
void SetAllEdgeMarks(RouteData& d, bool marked);

// Every measured point emptied; the control sections stay.
void ClearControlPoints(RouteData& d);

}  // namespace kavro::route
