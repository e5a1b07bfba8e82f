#pragma once
// The triangles of a terrain model written into a map: each a closed
// object on one layer whose corners are points of the map (a point already
// at the corner, or a new helper point), optionally filled by the colour of
// the height class of its mean height.
#include <array>
#include <cstdint>
#include <span>
#include <vector>

class Ttabele;

namespace kavro::edits {

struct MeshTriangle {
    std::array<double, 3> X{}, Y{}, H{};
    std::int32_t Fill = -1;  // a colour; -1: no fill
};

struct MeshResult {
    std::vector<std::int32_t> ObjectIds;
    int NewPoints = 0;
};

// The triangles as closed objects ('z', line type 0) on `layer`. A corner
// within `tolerance` (in X and in Y) of a point of the table takes that
// point and its coordinates: among the layers holding such points, in the
// order of marked then layer number, the last one's point first in X. A
// corner with none gets a helper point on `layer` ("@" + its Id_p, its H,
// code -1, colour -1), which later corners find. A fill >= 0 sets the
// object's pattern 1 in that colour. One transaction; errors reach the
// caller as kavro::db::DbError and leave the map as it was.
MeshResult StoreTriangleMesh(Ttabele& table, std::int32_t layer, double tolerance,
                             std::span<const MeshTriangle> triangles);

}  // namespace kavro::edits
