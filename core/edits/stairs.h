#pragma once
// Stairs hatching: step lines parallel to one side of an outline, at
// distances given in millimetres of the map, and storing them as one
// object of kind w.
#include <cstdint>
#include <optional>
#include <vector>

#include "core/edits/planepolygon.h"

class Ttabele;

namespace kavro::edits {

struct StairStep {
    double X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
    bool operator==(const StairStep&) const = default;
};

// The outline's vertices, of any number, closed by a copy of the first one
// (side k runs from point k to point k + 1).
std::vector<PlanePoint> StairsRing(const std::vector<PlanePoint>& vertices);

// The step `distanceMm` on paper (negative: the other side) from side
// `base` (0-based) at map scale `scale`: from the crossing of the shifted
// base line with the first other side it reaches to that with the next one.
// None when fewer than two other sides are reached.
std::optional<StairStep> StairStepAt(const std::vector<PlanePoint>& ring, int base, double distanceMm, double scale);

// At most 512 steps.
inline constexpr int kMaxStairSteps = 512;

// `count` steps (at most kMaxStairSteps) `spacingMm` apart, the first at
// offset + spacing from the base side, on the side of the base where the
// first one lies. Distances that miss the outline give no step.
std::vector<StairStep> StairSteps(const std::vector<PlanePoint>& ring, int base, double offsetMm, double spacingMm,
                                  int count, double scale);

// The steps as one new object of kind w (a vertex pair a line) on `layer`
// with line type 257 and a row in the layer's data set. Nothing is stored
// for no steps: returns 0. Returns the new Id_o.
std::int32_t StoreStairs(Ttabele& table, std::int32_t layer, const std::vector<StairStep>& steps);

}  // namespace kavro::edits
