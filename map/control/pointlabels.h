#pragma once
// "Opis punktów" of the map window: the label dialog's values taken from
// the window's text settings and its renderer, and the dialog's answer
// applied: shown labels redraw the view when something that shows changed,
// labels written as texts switch the shown ones off.
#include <functional>

#include "map/control/labelsettings.h"

namespace kavro::mapwindow {

class MapController;

// `printedLabelSize` and `selectiveNumbers` are the program options' values.
PointLabelValues PointLabelValuesOf(MapController& map, double printedLabelSize, bool selectiveNumbers);

// Writes the labels of the chosen layers as texts with the dialog's values.
using PointLabelWriter = std::function<void(const PointLabelValues& values)>;

// Applies the dialog's answer (0 cancelled, 1 show, 2 write as texts) to
// the window; `before` is what the dialog was opened with. True when the
// view was redrawn.
bool ApplyPointLabelAnswer(MapController& map, int result, const PointLabelValues& before,
                           const PointLabelValues& after, const PointLabelWriter& writeTexts);

}  // namespace kavro::mapwindow
