#pragma once
// A whole map moved into other coordinates in place: every point, text,
// object box, vertex and segment of a table and its map rewritten, in one
// transaction over all of them. A cancel, or an error (kavro::db::DbError),
// leaves the tables as they were.
#include <cstdint>
#include <functional>
#include <optional>

class Ttabele;

namespace kavro::edits {

// Rows rewritten in each table.
struct MapRewriteCounts {
    std::int64_t Texts = 0, Points = 0, Objects = 0, Vertices = 0, Segments = 0;
};

// A plane affine transformation, as a displacement added to the point (so
// that an identity leaves every coordinate exactly as it was):
//   X' = X + (SX + (A2 - 1)(X - CX) + A3 (Y - CY))
//   Y' = Y + (SY + B2 (X - CX) + (B3 - 1)(Y - CY))
// MeanScale sizes the circles; the angle functions turn text angles (tenths
// of a degree) and point angles (degrees).
struct MapPlaneTransformation {
    double CX = 0, CY = 0, SX = 0, SY = 0;
    double A2 = 1, A3 = 0, B2 = 0, B3 = 1;
    double MeanScale = 1;
    std::function<std::int32_t(std::int32_t)> TextAngle;
    std::function<double(double)> PointAngle;
};

// The rows of the table (points) and of its map (n, o, l, cz) transformed;
// coordinates that are absent (1e20 or blank) stay. A text's box moves with
// its anchor; an object's box is the box of its transformed corners (a
// circle's a square about its centre, a line's that of its two ends, whose
// direction flag follows them). `progress`, called with the rows walked so
// far every few hundred rows and after each table, returns false to cancel:
// the result is then none.
std::optional<MapRewriteCounts> TransformMapPlane(Ttabele& table, const MapPlaneTransformation& transformation,
                                                  const std::function<bool(std::int64_t walked)>& progress);

// A move of a map into another coordinate system, as the caller computes it.
struct MapCoordinateConversion {
    // The new place of (x, y); false leaves it.
    std::function<bool(double& x, double& y)> Move;
    // The new place of a point with height `h` (1e20: none); false leaves it.
    // `newHeight` set: the point's height is written too.
    std::function<bool(double& x, double& y, double h, std::optional<double>& newHeight)> MovePoint;
    // After each row; false cancels.
    std::function<bool()> Step;
};

// The texts, points, boxes of the figure objects, vertices and segments of
// the table and its map moved by `conversion`, each table walked in its
// primary order; the map's cursors keep their index orders. False when
// cancelled (nothing changed).
bool ConvertMapCoordinates(Ttabele& table, const MapCoordinateConversion& conversion);

}  // namespace kavro::edits
