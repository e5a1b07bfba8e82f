#pragma once
// Geometry of the vertex buffer that needs no table: the box of an arc and
// what each object letter asks of the buffer.
#include "core/store/Ttabele.h"

namespace kavro::store {

// The box of the arc from `p0` to `p1` through `p2`; the box of the three
// points when they are (nearly) collinear.
MapExtent ArcExtents(const VertexEntry& p0, const VertexEntry& p1, const VertexEntry& p2);

// The entries Ttabele::StoreObject accepts for a letter: VertexCount from
// MinEntries to MaxEntries. Unknown letters give {-1, -1}.
struct EntryBounds {
    int MinEntries = -1;
    int MaxEntries = -1;
};
EntryBounds StoreEntryBounds(char typ);

}  // namespace kavro::store
