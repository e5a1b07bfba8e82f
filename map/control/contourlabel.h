#pragma once
// The height label of a contour drawn by hand: the height at the contour's
// label place (half its length, along it), in the text settings' font.
#include <cstdint>

namespace kavro::mapwindow {

class MapController;

// Writes and draws the label of contour `contour` on `layer` for a height
// below 1e20, in one transaction; its Id_n, 0 when nothing was written (no
// height, no place).
std::int32_t LabelContourHeight(MapController& map, std::int32_t layer, std::int32_t contour, double height);

}  // namespace kavro::mapwindow
