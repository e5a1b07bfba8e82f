#pragma once
// The snapping window's settings as a map keeps them in MAPA.INI.
#include <string>

#include "map/interact/snapping.h"
#include "map/control/mapsettings.h"

namespace kavro::mapwindow {

kavro::interact::SnapSettings SnapSettingsOf(const MapSettings& settings);
// The window's choice into the map's settings; "do punktów" is kept as the
// opposite of "do punktów i linii".
void ApplySnapSettings(MapSettings& settings, const kavro::interact::SnapSettings& snap);

// What a refused click was looking for.
enum class SnapTarget { Point, PointOrSideWithHeights, CodelessPoint };
// The status bar's word on a click that snapping refused: what was not found
// within the range, and what setting would let such a click through.
std::string RefusedClickText(const MapSettings& settings, SnapTarget target);

}  // namespace kavro::mapwindow
