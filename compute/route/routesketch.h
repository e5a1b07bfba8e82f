#pragma once
// The route drawn in the computation sketch: the vertex polygon dotted
// (vertices as squares), the axis solid through the intermediate points,
// then the main and additional points as circles.
#include "compute/route/routemodel.h"
#include "core/services/sketch/sketch.h"

namespace kavro::route {

inline constexpr std::int16_t SketchPolygonLine = 3;
inline constexpr std::int16_t SketchAxisLine = 1;

sketch::SketchData RouteSketch(const RouteData& d);

}  // namespace kavro::route
