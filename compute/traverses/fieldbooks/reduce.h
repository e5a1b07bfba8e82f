#pragma once
// The reductions of the field books, in grads inside and the user's angle
// unit outside.
//
// Angle book: per face the angle right - left (+400 when negative); the
// angle is the mean of the faces taken across 0 (faces of 399.9990 and
// 0.0010 give 0.0000), fk the face difference in (-200, 200]. One face
// alone gives its angle and no fk; none keeps what stood there.
//
// Side book: the zenith angle (a face-II one taken to face I) gives the
// horizontal distance and the height difference (0 for a horizontal sight);
// DH = dH + hi - hc, an empty height counting as 0.
//
// Direction book: a station's block runs from a row holding its name to the
// next named row; a set ends where a target of it recurs; each target's
// direction is reduced to the first target's in every set that holds both,
// and averaged over those sets; each distance over the rows that have one.
#include <string>
#include <vector>

#include "compute/traverses/fieldbooks/fieldbook.h"
#include "core/services/geometry/geometry.h"

namespace kavro::fieldbook {

inline constexpr int kMaxSets = 20;
inline constexpr int kMaxTargets = 25;

void ReduceAngleStation(AngleStationRecord& record, const kavro::geometry::GeometryOptions& units);
void ReduceSide(SideRecord& record, const kavro::geometry::GeometryOptions& units);
// Every counted record.
void ReduceAngleBook(FieldBooks& books, const kavro::geometry::GeometryOptions& units);
void ReduceSideBook(FieldBooks& books, const kavro::geometry::GeometryOptions& units);

// One reduced station of the direction book; angles in the user's unit.
struct DirectionStation {
    std::string Name;
    // The sets as observed, each row in the order of the first set's
    // targets (a target the set lacks: a blank row with its name).
    std::vector<std::vector<DirectionRow>> Sets;
    std::vector<std::string> Targets;      // in the order of first sight
    std::vector<double> MeanDirections;    // the first target 0; empty when no set held it with the first
    std::vector<double> MeanDistances;     // empty when no row had one
    std::vector<double> Angles;            // between consecutive targets (size Targets - 1)
    std::string Refused;                   // why the station was not reduced (too many sets or targets)
};

// Empties a station name that repeats the name above it, forms fk I-II of
// every row with both faces and reduces every station.
std::vector<DirectionStation> ReduceDirectionBook(FieldBooks& books, const kavro::geometry::GeometryOptions& units);

}  // namespace kavro::fieldbook
