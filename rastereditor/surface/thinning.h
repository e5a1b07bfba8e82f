#pragma once
// Thinning of free-hand point lists: Douglas-Peucker simplification and a
// quadratic B-spline through the corner points.
#include <vector>

#include "rastereditor/drawing/geometry.h"

namespace kavro::rsurface {

using PointVec = std::vector<rdraw::TSGPoint>;

// The kept points in order; empty for fewer than two points.
PointVec SimplifyPoints(const PointVec& source, double tolerance);
// Lists of fewer than three points are left alone.
void SmoothPoints(PointVec& points);
void ThinPoints(PointVec& points, bool smooth, double tolerance);

}  // namespace kavro::rsurface
