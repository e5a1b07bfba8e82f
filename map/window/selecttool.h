#pragma once
// The select tool's release (a click or a rubber box: more than 5 pixels
// either way makes a box) and the deletion of the selection: only the
// highlighted and marked elements the user sees are deleted, and the user
// is told when marked elements were left out because they are not seen.
#include <cstdint>
#include <vector>

#include "map/interact/selection.h"

namespace kavro::mapwindow {

class MapController;
struct MouseEvent;

// What a box or polygon collects: the first element and the further ones.
struct AreaSelection {
    kavro::interact::MarkedEntry First;
    std::int32_t FirstLayer = 0;
    std::vector<kavro::interact::MarkedEntry> Further;
};

class SelectInput {
public:
    static constexpr std::size_t kMaxCollected = 4000;

    explicit SelectInput(MapController& map);
    SelectInput(const SelectInput&) = delete;
    SelectInput& operator=(const SelectInput&) = delete;

    // The release of the rubber box from (startX, startY).
    void SelectMouseUp(int startX, int startY, int endX, int endY, int shift);
    // Points, objects and texts of the selectable, visible layers lying
    // wholly inside the box.
    AreaSelection SelectInRectangle(double minX, double minY, double maxX, double maxY);

    // Deletes the highlighted and marked elements that are seen; returns
    // how many were deleted.
    int DeleteSelection();
    // "ostrzegaj przed usunięciem obiektu": every deletion asks.
    bool WarnBeforeDelete = false;

private:
    bool deleteElement(std::int32_t id, char kind, std::int32_t layer, bool& cancelled);

    MapController& map_;
};

}  // namespace kavro::mapwindow
