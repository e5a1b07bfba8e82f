#pragma once
// The page outline put into the map: a closed ring of five vertices stored
// as an open object on the first editable layer.
#include <array>
#include <cstdint>
#include <optional>

#include "map/render/trysuj.h"

class Ttabele;

namespace kavro::print {

// The first layer, in the layer table's order, that is editable; none when
// no layer is.
std::optional<std::int32_t> OutlineLayer(Ttabele& table);

// Stores the ring as an open object ('o') on `layer` through the map edits;
// returns its id. Table errors reach the caller (nothing is written then).
std::int32_t StorePageOutline(Ttabele& table, std::int32_t layer, const std::array<MapPoint, 5>& ring);

}  // namespace kavro::print
