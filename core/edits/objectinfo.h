#pragma once
// What the information window lists about one map element: a point, an
// object (with its areas, lengths and line style) or a boundary segment.
// Read only: nothing is written.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/edits/landuse.h"
#include "core/edits/planepolygon.h"

class Ttabele;

namespace kavro::edits {

struct ElementInfoOptions {
    int XYDecimals = 2;
    int HDecimals = 2;
    int AreaDecimals = 0;
    std::string AreaUnit = "m2";  // "ha", " a" or square metres
    // s = m - 1 of the options' projection at (x, y); 0 outside its zone.
    // Unset: 0.
    std::function<double(double x, double y)> ScaleDistortion;
};

// The lines of element `id` of `kind` (p, c, or an object letter b d h l o u
// w z); empty when the element is missing or of another kind.
std::vector<std::string> ElementInfoLines(Ttabele& table, char kind, std::int32_t id, const ElementInfoOptions& o);

// The signed area between the cubic segment P1 -> P2 (tangents from its
// neighbours P0 and P3) and its chord.
double CurveSegmentArea(const PlanePoint& p0, const PlanePoint& p1, const PlanePoint& p2, const PlanePoint& p3);
// The area of a closed curve through `ring` (no repeated vertex): the
// vertex polygon's signed area less the curve segments'; `polygonArea` gets
// the vertex polygon's |area|.
double ClosedCurveArea(const std::vector<PlanePoint>& ring, double& polygonArea);

}  // namespace kavro::edits
