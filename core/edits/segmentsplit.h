#pragma once
// Splitting a boundary segment of parcels and land use at a point: the
// segment (cz) becomes two that meet at the point, and every link chain (dp)
// that used it is written anew through the point, its owner pointed at the
// new chain. Chains of any length are kept whole.
//
// One transaction over the table's files; an error leaves the tables as they
// were and reaches the caller as kavro::db::DbError.
#include <cstdint>

class Ttabele;

namespace kavro::edits {

// Nothing happens when the segment, its end points or the point are
// missing, when the segment's ends are stored in the wrong order, or when
// the point is one of its ends. Returns the number of chains rebuilt.
int RebuildDesignedParcels(Ttabele& table, std::int32_t segmentId, std::int32_t pointId);

}  // namespace kavro::edits
