#pragma once
// A line divided into parts, as the map's measuring window stores it.
#include <cstdint>
#include <span>
#include <vector>

#include "core/edits/drawedits.h"

namespace kavro::edits {

// A divided line in one transaction: every vertex of `chain` without a
// point (Id_p 0) gets one (numbered, or a helper point for an empty number),
// and with `segments` each two neighbours of the chain are joined by a
// two-point object of kind 'o' on `layer`. The chain's Id_p and the new
// objects come back. Errors reach the caller as kavro::db::DbError with the
// tables as they were.
struct StoredDivision {
    std::vector<std::int32_t> PointIds;
    std::vector<std::int32_t> Objects;
};
StoredDivision StoreDivision(Ttabele& table, std::int32_t layer, std::span<const DrawnVertex> chain, bool segments,
                             const DrawingStyle& style);

}  // namespace kavro::edits
