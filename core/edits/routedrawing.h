#pragma once
// A designed route drawn into the map of its work table: the axis, each
// offset line and the road edge as open objects (o) of line type 37 on
// layer 1, each with its row in the layer's object data set where the layer
// has one. Everything of one call is one edit: an error leaves the map as it
// was and reaches the caller (kavro::db::DbError).
#include <cstdint>
#include <span>
#include <string>
#include <vector>

class Ttabele;

namespace kavro::edits {

// A vertex of a route line: the number of the point it is bound to (empty,
// or a number the table lacks: none) and its place.
struct RouteLineVertex {
    std::string Number;
    double X = 0, Y = 0;
};
using RouteLine = std::vector<RouteLineVertex>;

// The lines in their order; a line longer than the vertex buffer becomes
// several objects, each beginning on the last vertex of the one before. A
// line of one vertex is one object of one vertex; an empty line none. A map
// without layer 1, or a read-only table, is refused before anything is
// written. Returns the Id_o of the objects in order.
std::vector<std::int32_t> StoreRouteDrawing(Ttabele& table, std::span<const RouteLine> lines);

}  // namespace kavro::edits
