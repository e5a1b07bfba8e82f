#pragma once
// Points and outlines of polygons in map coordinates (X, Y in metres), as the
// overlays of core/edits take and give them.
#include <vector>

namespace kavro::edits {

struct PlanePoint {
    double X = 0;
    double Y = 0;
};

// A closed outline without its closing point, and whether it bounds a hole.
struct Contour {
    std::vector<PlanePoint> Points;
    bool Hole = false;
};

}  // namespace kavro::edits
