#pragma once
// Slope hachures and retaining-wall strokes: strokes standing on the top edge
// of a closed outline (the sides from a start vertex round to an end vertex)
// and reaching across it, and storing them as map objects.
#include <cstdint>
#include <vector>

#include "core/edits/planepolygon.h"

class Ttabele;

namespace kavro::edits {

struct HachureStroke {
    double X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;  // start on the top edge, end
    bool operator==(const HachureStroke&) const = default;
};

// At most this many strokes are made; further positions are dropped.
inline constexpr int kMaxHachureStrokes = 1024;

// The vertices of any number as a closed ring: consecutive equal vertices
// dropped, closed by a copy of the first one (side k runs from vertex k to
// vertex k + 1). A chain that already ends on its first vertex is not
// doubled. Fewer than three distinct vertices bound nothing: check
// HachureSides(ring) >= 3.
std::vector<PlanePoint> HachureRing(const std::vector<PlanePoint>& vertices);
inline int HachureSides(const std::vector<PlanePoint>& ring) { return static_cast<int>(ring.size()) - 1; }

// The two vertices (0-based, first < second) farthest apart; the first such
// pair in vertex order wins a tie.
struct HachureEnds {
    int Start = 0, End = 0;
};
HachureEnds FarthestVertices(const std::vector<PlanePoint>& ring);

// Twice the signed area of the ring: positive when it runs anticlockwise on
// the map (north up, east to the right).
double HachureDoubleArea(const std::vector<PlanePoint>& ring);

// The mean width of the outline on paper in millimetres at map scale 1:scale,
// cut down to a multiple of 0.5 and kept within 0.5 ... 20.
double DefaultHachureSpacing(const std::vector<PlanePoint>& ring, double scale);

enum class SlopePattern {
    Slope = 0,        // "Skarpa": long and short strokes
    Embankment = 1,   // "Skarpa w nakładzie"
    Cutting = 2,      // "Skarpa w złożu"
    Spoil = 3,        // "Skarpa zwałowiska"
};

struct SlopeHachuresResult {
    std::vector<HachureStroke> Strokes;
    // Strokes whose start lay outside the outline and was moved onto it.
    int MovedStarts = 0;
};

// The hachures of the top edge from vertex `start` round to vertex `end`
// (0-based; equal: the whole outline) `spacingMm` apart on paper. A negative
// or non-finite spacing gives none. A stroke whose line crosses no other
// side keeps zero length.
SlopeHachuresResult SlopeHachures(const std::vector<PlanePoint>& ring, int start, int end, double spacingMm,
                                  SlopePattern pattern, double scale);

// The retaining-wall strokes: slanting at half a right angle, one stroke and
// then pairs 1 mm apart on paper, `spacingMm` between the pairs; strokes
// that cross a neighbour are dropped.
std::vector<HachureStroke> RetainingWallStrokes(const std::vector<PlanePoint>& ring, int start, int end,
                                                double spacingMm, double scale);

// Whether `q` lies inside the ring or on its boundary.
bool InsideHachureRing(const std::vector<PlanePoint>& ring, const PlanePoint& q);

// The strokes as one new object of kind w (a vertex pair a stroke, line
// type 1, a row in the layer's data set where it has one), or with
// `separateLines` each stroke a line object of its own. Strokes beyond
// kMaxHachureStrokes are not stored. Returns the new Id_o, -1 for separate
// lines and 0 when there was nothing to store; one transaction.
std::int32_t StoreHachures(Ttabele& table, std::int32_t layer, const std::vector<HachureStroke>& strokes,
                           bool separateLines);

}  // namespace kavro::edits
