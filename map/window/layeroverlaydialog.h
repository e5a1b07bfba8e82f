#pragma once
// The logic of the dialog "Przecięcie warstw" without its widgets: the map's
// layers to choose from and the overlay of the two chosen layers into the
// result layer.
#include <cstdint>
#include <string>
#include <vector>

#include "core/edits/layeroverlay.h"

namespace kavro::mapwindow {

class MapController;

struct OverlayLayerChoice {
    std::int32_t Nr = 0;
    std::string Name;
};

class LayerOverlayForm {
public:
    explicit LayerOverlayForm(MapController& map);

    // The map's layers in number order.
    const std::vector<OverlayLayerChoice>& Layers() const { return layers_; }

    // OK: layer I overlaid with layer II into the result layer, the map
    // redrawn and the outcome told. When layer II has an object data set
    // and the result layer none, the result layer gets one with layer II's
    // fields first. A layer not chosen (0) does nothing and
    // returns false (the dialog stays open); an error of the store is shown
    // and nothing is written.
    bool Run(std::int32_t first, std::int32_t second, std::int32_t result);
    const kavro::edits::LayerOverlayResult& Outcome() const { return outcome_; }

private:
    MapController& map_;
    std::vector<OverlayLayerChoice> layers_;
    kavro::edits::LayerOverlayResult outcome_;
};

}  // namespace kavro::mapwindow
