#pragma once
// What the drawing tools of the map window store: polylines, objects and
// boundaries from the vertices of an input, circles, arcs and contour
// points, with the new points their vertices need.
//
// Each operation writes in one transaction over the table's files: an error
// leaves the tables as they were and reaches the caller as
// kavro::db::DbError.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

class Ttabele;
namespace kavro::db {
class Table;
}

namespace kavro::edits {

// A vertex of a drawing input.
struct DrawnVertex {
    std::int32_t Id_p = 0;  // the point at the vertex; 0 none yet; -1 a position that is no point
    double X = 0, Y = 0;
    std::string Number;  // of the new point made for it; empty: a helper point
    std::int32_t Code = -1;
    double H = 1e20;
};

// How a new object looks, and the editable layer it goes on: its kind
// (Typ_w; 'd' and 'u' take boundaries) and the line type of its boundary
// segments.
struct DrawingStyle {
    std::int32_t LineType = 257;
    std::int32_t Colour = -1;
    bool Masking = false;  // a masking object: line type 119, pattern 8
    char LayerKind = 0;
    std::int32_t LayerLineType = 0;
};

struct StoredDrawing {
    std::int32_t IdO = 0;                 // the new object; 0 none
    std::vector<std::int32_t> NewPoints;  // the points made for vertices without one
};

// The layer of points of `code` (owik); an unknown code gets an owik row on
// layer 1.
std::int32_t CodeLayer(Ttabele& table, std::int32_t code);

// The input `vertices` stored on `layer` as an object of `letter` (z, o, h,
// b, B a closed curve, S, s, w, ...); each vertex without a point (Id_p 0)
// first gets one in the layer of its code. On a parcel or land-use layer a
// closed input becomes a ring of the layer's kind and an open one the
// boundary segments of its sides; other letters store nothing there. A
// contour (h) back on its first point becomes a closed contour H.
StoredDrawing StorePolyline(Ttabele& table, char letter, std::int32_t layer, std::span<const DrawnVertex> vertices,
                            const DrawingStyle& style);

// A circle of radius r around (cx, cy) on `layer`, with a row in the layer's
// object data set. `centre` (by centre and radius) is its centre, which gets
// a helper point when it has no point; null (through three points): a circle
// on no point.
StoredDrawing StoreCircle(Ttabele& table, std::int32_t layer, const DrawnVertex* centre, double cx, double cy,
                          double r, const DrawingStyle& style);

// An arc through its three vertices on `layer`; a vertex without a point
// gets a helper point.
StoredDrawing StoreArc(Ttabele& table, std::int32_t layer, std::span<const DrawnVertex, 3> vertices,
                       const DrawingStyle& style);

// New points, each in the layer of its code; returns their Id_p.
std::vector<std::int32_t> StoreDrawnPoints(Ttabele& table, std::span<const DrawnVertex> points);

// A point the point and symbol tools place: its number (empty, or one that
// begins with '@': a helper point, "@<Id_p>" for an empty one), code,
// position and height, its layer (none: the layer of its code), the
// direction of its symbol and its colour (written where the table has the
// column).
struct PlacedPoint {
    std::string Number;
    std::int32_t Code = -1;
    double X = 0, Y = 0, H = 1e20;
    std::optional<std::int32_t> Layer;
    std::optional<double> Angle;
    std::optional<std::int32_t> Colour;
};

// Appends the point; returns its Id_p.
std::int32_t StorePlacedPoint(Ttabele& table, const PlacedPoint& point);

// The symbol of `symbol` (its code, layer, direction and colour) onto the
// point `pointId`, or onto a new point there when it has none (0, or a point
// that is gone); with `codeToLayer` the point then moves to the layer of its
// code as SetPointCode does, in the same transaction. Returns the point's
// Id_p.
std::int32_t PlaceSymbol(Ttabele& table, std::int32_t pointId, const PlacedPoint& symbol, bool codeToLayer);

// The height of the point. False when there is no such point.
bool SetPointHeight(Ttabele& table, std::int32_t pointId, double h);

// Numer, pomoc and sort of the point row just appended at the cursor, as
// PlacedPoint describes its number (pomoc: the helper mark, else the row's
// Id_p).
void FinishNewPointRow(kavro::db::Table& points);

// The parcel number (nr_dzialki) of the point's row in the point data set of
// `layer`, where the set has that field and a row of the point.
void SetParcelNumber(Ttabele& table, std::int32_t layer, std::int32_t pointId, const std::string& parcel);

}  // namespace kavro::edits
