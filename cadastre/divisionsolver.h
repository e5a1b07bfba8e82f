#pragma once
// Where a straight dividing line must lie so that the part of a closed
// polygon on its right (looking along the line, X north, Y east) has a given
// area: the line's direction fixed and its position sought, or a point of the
// line fixed and its direction sought. Computation only; the warnings are
// returned for the caller to show.
#include <cstdint>
#include <span>

namespace kavro::cadastre {

struct DivisionVertex {
    double X = 0;  // north
    double Y = 0;  // east
    std::int32_t PointId = 0;
    int Crossing = -1;  // a new point: the index of the crossing it stands for
};

// No position: the parallel solver found no line.
inline constexpr double DivisionNoValue = 1e20;

enum class DivisionWarning {
    None,
    OutsideBracket,  // "Błąd #0001": the target is not between the areas measured at the midpoint
    NoRoot,          // "Błąd #0002": no interpolation parameter in [0, 1]; no line
};
// The warning box's text, "" for None.
const char* DivisionWarningText(DivisionWarning w);

struct ParallelDivision {
    double X0 = DivisionNoValue, Y0 = DivisionNoValue;  // a point of the line
    DivisionWarning Warning = DivisionWarning::None;
    bool Found() const { return X0 < DivisionNoValue && Y0 < DivisionNoValue; }
};

struct RotatedDivision {
    double dX = 0, dY = 0;  // the line's direction; (0, 0) none
    DivisionWarning Warning = DivisionWarning::None;
    bool Found() const { return dX != 0 || dY != 0; }
};

struct TPodzial_obiektow {
    // The area right of the line through (x0, y0) with direction (dX, dY).
    static double SideArea(std::span<const DivisionVertex> polygon, double x0, double y0, double dX, double dY);
    // The polygon's whole area (the shoelace about its first vertex).
    static double TotalArea(std::span<const DivisionVertex> polygon);
    // The fan area from the first vertex of an open list; 0 below 3 entries.
    static double PolygonArea(std::span<const DivisionVertex> vertices);
};

// The line of direction d that leaves `targetArea` m2 on its right; S = T
// (the whole area) is accepted, S <= 0 or S > T gives none. `polygon` is
// open (the first vertex is not repeated) and holds at least 3 vertices.
ParallelDivision SolveParallelDivision(std::span<const DivisionVertex> polygon, double dX, double dY,
                                       double targetArea);

// The direction of the line through (x0, y0) that leaves `targetArea` on its
// right (with `reverse`, the complement is solved and the direction turned
// round: the right still holds the target). S <= 0 or S >= T, or no boundary
// side between the bracketing directions, give none.
RotatedDivision SolveDivisionThroughPoint(std::span<const DivisionVertex> polygon, double x0, double y0,
                                          double targetArea, bool reverse);

}  // namespace kavro::cadastre
