#pragma once
// Areas between two layers of a section: where the lower layer's line lies
// above the upper one (cut) and where it lies below (fill), in m² of the
// plane of cumulative distance and height.
#include <string>
#include <vector>

#include "compute/sections/sectiondata.h"

namespace kavro::sections {

// The most counted points a layer may hold for the areas.
inline constexpr int MaxAreaLayerPoints = 1022;

// A vertex of an area polygon: first coordinate the height, second the
// cumulative distance.
struct AreaVertex {
    double a = 0, b = 0;
};

// The counted points of layer L closed by the horizontal at height z: from
// (z, first dk) along the points to (z, last dk).
std::vector<AreaVertex> BuildLayerPolygon(const SectionTask& task, int L, double z);

// The area of P ∩ Q for two simple closed polygons, by a sweep along the
// first coordinate with trapezoids between the vertices and the crossings.
double PolygonIntersectionArea(const std::vector<AreaVertex>& p, const std::vector<AreaVertex>& q);

enum class AreaStatus { Ok, SameLayer, TooManyPoints, TooFewPoints };
struct LayerAreas {
    AreaStatus status = AreaStatus::Ok;
    double cut = 0, fill = 0;
};

// The areas between `lower` and `upper` (1 to 15) after the sections are
// computed; a number outside 1..15 counts as an empty layer.
LayerAreas AreasBetweenLayers(SectionTask& task, int lower, int upper);
// The message of a failing status; empty for Ok and SameLayer.
std::string AreaStatusMessage(AreaStatus s);

}  // namespace kavro::sections
