#pragma once
// Hit testing: what lies under a map position. Layers in ascending Nr, in
// each the points, then the objects (or a parcel layer's boundary segments
// and areas), then the texts; the first layer and kind with a hit wins.
// Distances are map metres (X north, Y east).
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "map/interact/maprows.h"
#include "settings/optiondefaults.h"

class Ttabele;
class tkodk;
struct SymbolLibrary;

namespace kavro::store {
class MapIndex;
struct MapIndexEntry;
}  // namespace kavro::store

namespace kavro::interact {

struct HitOptions {
    double Tolerance = 0;      // the search tolerance, metres
    double MapScale = 500;     // standard scale denominator of the map
    double ViewRotation = 0;   // radians
    bool RotateAllTexts = kavro::options::defaults::RotateAllTexts;
    // The size in millimetres of the symbol of a point code (the larger of
    // its width and height, negative when it turns with the map; 0 none),
    // and the largest positive size there is.
    std::function<double(std::int32_t code)> SymbolSize;
    double MaxSymbolSize = 0;
};

// Symbol sizes from a library (the loaded one of a scale class when null),
// the symbols of the codes taken from `codes` (none: no code has one).
void UseSymbolLibrary(HitOptions& options, const SymbolLibrary* library, int scaleClass, tkodk* codes);

struct HitElement {
    std::int32_t Id = 0;  // 0 or less: none
    char Kind = 0;
    std::int32_t Layer = 0;
    friend bool operator==(const HitElement&, const HitElement&) = default;
};

struct HitResult {
    HitElement Element;            // Id 0, Kind 0 and the last layer examined when nothing was hit
    std::optional<TextRow> Text;   // the text's row when a text was hit
};

// The element at (x, y). With a previous element, the search goes on after
// it: points, closed objects, areas and texts are passed over until it is
// met (it too), so repeated calls step through elements on top of each
// other; kinds found by the nearest distance are searched as usual. Uses the
// table's spatial indexes; rows outside the display range are never found.
HitResult FindElementAt(Ttabele& table, double x, double y, const HitElement& previous, const HitOptions& options);

// The points of the layer that a press at c may catch: those of the point
// index in the square band of MapScale / 50 about c, by X, then Y, then row.
std::vector<const store::MapIndexEntry*> PointsNear(const store::MapIndex& points, const HitOptions& options,
                                                    const MapPoint& c, std::int32_t layer);

// Whether a press at c catches the point: it lies within the tolerance, which
// grows to the size of a larger symbol of its code.
bool CatchesPoint(const store::MapIndexEntry& point, const HitOptions& options, const MapPoint& c);

// ---------------------------------------------------------------- geometry

// The perpendicular distance from c to the segment a-b when the foot lies
// strictly inside it.
std::optional<double> SegmentDistance(const MapPoint& a, const MapPoint& b, const MapPoint& c);
// Whether the edge a-b counts for the ray from c toward growing X and Y.
bool CrossesRay(const MapPoint& a, const MapPoint& b, const MapPoint& c);
// The distance from c to the circle through p1, p2, p3; the segment p1-p2
// (1e20 beyond its ends) when they are collinear.
double DistanceToArc(const MapPoint& p1, const MapPoint& p2, const MapPoint& p3, const MapPoint& c);
// Line height times 1, plus 1.5 for each carriage return among the text's
// characters but its last two.
double TextBlockHeight(std::string_view text, double lineHeight);
void RotateAboutPoint(double& x, double& y, double cx, double cy, double angle);

}  // namespace kavro::interact

namespace kavro::interact {

// Whether a press on the highlighted element grabs a part of it. Nothing is
// grabbed on a layer that is not visible, selectable and editable.
struct GrabResult {
    bool OnElement = false;   // a part was found, or the press lies inside a closed element
    char Part = 0;            // 'l' side, 'p' vertex (objects, curves); 'c' segment, 'w' segment end (areas)
    std::int64_t PartId = 0;  // the l Id of the side's far vertex or of the vertex; the cz Id; the end's point Id
    double X = 0, Y = 0;      // areas: the grabbed segment's first end, or the grabbed end
};
// Objects 'o', 'z' and curves 'b', 'h': the nearest vertex within the
// tolerance wins over the nearest side.
GrabResult GrabObjectPart(Ttabele& table, std::int32_t idO, double x, double y, double tolerance);
// Parcels and land use 'd', 'u': the nearest segment end wins over the nearest segment.
GrabResult GrabParcelPart(Ttabele& table, std::int32_t idO, double x, double y, double tolerance);

}  // namespace kavro::interact
