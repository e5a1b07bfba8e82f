#pragma once
// "Kreator obiektów" without its widget: the typed list of point numbers
// becomes one object on the editable layer when Enter is pressed, of the
// kind whose toggle is down (closed, open, curve; a parcel or land-use
// layer makes its own kind).
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "core/edits/creator.h"

namespace kavro::mapwindow {

class MapController;

class CreatorInput {
public:
    explicit CreatorInput(MapController& map) : map_(map) {}

    // The toggles: 'z' "Obiekty zamknięte" (down at start), 'o' "Obiekty
    // otwarte", 'b' "Krzywe".
    char Kind = 'z';
    // Enter in the list field: true when an object was made (the window
    // then selects the whole text for the next list).
    bool Enter(const std::string& text);
    // The point lookup; none: the map's point table by number.
    std::function<std::optional<VertexEntry>(const std::string& number)> Lookup;
    // The id of the last object made (0 none).
    std::int32_t LastObject = 0;

private:
    MapController& map_;
};

}  // namespace kavro::mapwindow
