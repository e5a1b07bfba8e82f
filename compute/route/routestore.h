#pragma once
// Route points out of the route window: the computed points stored as points
// of the work table, and the axis, offset and edge lines for the map.
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "compute/route/routemodel.h"
#include "core/edits/routedrawing.h"

namespace kavro::route {

// The tables the store writes, in the order of StoreSelection.
enum StoreTable { StoreMain, StoreIntermediate, StoreAdditional, StoreEdge, StoreControl, StoreTableCount };

using StoreSelection = std::array<bool, StoreTableCount>;

// The flags of the store menu's item `tag`: 0 all tables, 1 to 5 one table.
StoreSelection SelectionOfTag(int tag);

// Stores a point unless the batch was aborted; writes the number the point
// was stored under into `number`. False when nothing was stored.
using RouteStoreFn = std::function<bool(PointRecord point, std::string& number)>;

// Stores the selected tables in their order, each up to its end rule; only
// rows with X and Y are stored. Main points go without height and code, the
// other points without code. A row whose point was stored under another
// number takes that number. Gives the count stored.
int StoreRoutePoints(RouteData& d, const StoreSelection& selection, const RouteStoreFn& store);

// The lines of the map transfer: the axis, each offset line its own, then
// the edge points as one line. Lines without vertices are left out.
std::vector<kavro::edits::RouteLine> RouteMapLines(const RouteData& d);

}  // namespace kavro::route
