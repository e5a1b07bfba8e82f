#pragma once
// The snapping window's settings as a map keeps them in MAPA.INI.
#include "map/interact/snapping.h"
#include "map/window/mapsettings.h"

namespace kavro::mapwindow {

kavro::interact::SnapSettings SnapSettingsOf(const MapSettings& settings);
// The window's choice into the map's settings; "do punktów" is kept as the
// opposite of "do punktów i linii".
void ApplySnapSettings(MapSettings& settings, const kavro::interact::SnapSettings& snap);

}  // namespace kavro::mapwindow
