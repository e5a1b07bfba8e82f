#pragma once
// Storing the division of a closed object (parcel, land use or closed
// object z) by a straight line: the new boundary points, the boundary
// segments they lie in split so that the neighbours run through them, the
// two parts as new objects of the same kind on the same layer, and the
// divided object deleted. One transaction over the point table, the map
// files and the layer's data set: an error leaves all of them as they were
// and reaches the caller as kavro::db::DbError.
#include <cstdint>
#include <string>
#include <vector>

class Ttabele;

namespace kavro::edits {

struct DivisionPartVertex {
    std::int32_t PointId = 0;  // the vertex's point, as the object had it
    double X = 0, Y = 0;
    int NewPoint = -1;  // k for NewPoints[k]: the point made for it
};

struct DivisionNewPoint {
    std::string Number;  // required
    std::int32_t Code = -1;
    double X = 0, Y = 0;
    // The boundary side the point lies in (its end points); 0 for none.
    std::int32_t SideA = 0, SideB = 0;
};

struct ParcelDivisionRequest {
    std::int32_t IdO = 0;  // the divided object
    std::vector<DivisionPartVertex> Part1, Part2;
    std::vector<DivisionNewPoint> NewPoints;
};

struct ParcelDivisionResult {
    std::vector<std::int32_t> PointIds;  // of NewPoints, in order
    std::int32_t Part1 = 0, Part2 = 0;   // Id_o of the new objects
    char Kind = 0;
    std::int32_t Layer = 0;
};

// Refused before anything is written (DbError Range, or NotFound for a
// missing object or one not of kind d, u or z): a part of fewer than three
// vertices or more than a ring holds, a vertex naming no new point or (of a
// parcel or land use) no point, a new point without a number or with a
// number the table already has.
ParcelDivisionResult StoreParcelDivision(Ttabele& table, const ParcelDivisionRequest& request);

}  // namespace kavro::edits
