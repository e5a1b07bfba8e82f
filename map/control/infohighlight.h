#pragma once
// The highlight other windows ask the map for: an element named by its id
// becomes the highlighted one while the map's information switch is on and
// its select tool is active.
#include <cstdint>

namespace kavro::mapwindow {

class MapController;

// Layer 0: `id` is a point's Id_p and the layer is the point's. With a layer
// whose data set is not for points, `id` is looked up as an object's Id_o
// first, then as a point's Id_p. The layer must exist and be visible and
// selectable. True when the element was found and highlighted; false with
// the switch off, another tool or a layer that fails, the highlight kept;
// an id not found on a layer that passes drops the highlight.
bool SelectElementForInfo(MapController& map, std::int32_t layer, std::int32_t id);

}  // namespace kavro::mapwindow
