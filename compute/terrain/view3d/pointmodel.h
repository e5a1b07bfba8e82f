#pragma once
// The OpenGL view's model of points: of a data set's records (kind 1) or of
// a point table's marked points (kind 2), triangulated in plan.
#include <optional>
#include <string>
#include <vector>

#include "compute/terrain/view3d/viewmodel.h"

namespace kavro::terrain::view3d {

// One record: "x" (northing), "y" (easting), the first and second column,
// and for a point table the mark ("ozn") and the helper field ("pomoc").
struct SourceRecord {
    std::optional<double> X, Y, First, Second;
    std::string Object;  // "obiekt"
    bool Marked = true;
    std::int64_t Helper = 0;
};

inline constexpr std::int64_t HelperPointValue = 2147483647;
inline constexpr const char* TooFewPointsText = "Za mało punktów (min. 3)!";

struct PointModel {
    TModelRec Model;
    int Counted = 0;  // records taken, duplicates included
    double Lowest = 1e20, Highest = -1e20;
};

// Kind 1: v = second - first when a second column is named, else first;
// kind 2: marked non-helper points, v = first. The object filter "Dz" takes
// objects named "Dz_...". Nullopt with fewer than three points counted.
std::optional<PointModel> BuildPointModel(int kind, const std::vector<SourceRecord>& records, const std::string& objectFilter,
                                          double exaggeration, bool secondColumn);

}  // namespace kavro::terrain::view3d
