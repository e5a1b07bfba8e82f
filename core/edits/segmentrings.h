#pragma once
// Replacing all parcels or land uses of a layer by rings traced from the
// boundary segments: each new object gets a link chain over the given
// segments and takes the pattern values, data-set row and texts of the old
// object it follows; then the old objects go (their segments stay). One
// transaction over the map files and the layer's data set: an error leaves
// them as they were and reaches the caller as kavro::db::DbError.
#include <cstdint>
#include <vector>

class Ttabele;

namespace kavro::edits {

struct SegmentRing {
    std::vector<std::int32_t> Segments;  // cz ids in walk order
    std::int32_t SourceIdO = 0;          // the old object it follows, 0 none
    double MinX = 0, MinY = 0, MaxX = 0, MaxY = 0;
};

struct SegmentRingsResult {
    std::vector<std::int32_t> NewIds;  // per ring
    int Deleted = 0;
};

// `kind` 'd' or 'u'; `oldObjects` the Id_o of the objects replaced (only
// those are deleted, with their data-set rows and link chains).
SegmentRingsResult ReplaceRingsFromSegments(Ttabele& table, char kind, std::int32_t layer,
                                            const std::vector<SegmentRing>& rings,
                                            const std::vector<std::int32_t>& oldObjects);

}  // namespace kavro::edits
