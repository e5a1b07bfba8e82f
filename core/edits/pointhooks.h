#pragma once
// The point store's map side made of the point edits of this folder: what a
// caller that stores points into a table with a map gives the store.
#include "core/pointstore/pointstore.h"

namespace kavro::edits {

// SetPointCode, MovePoint, DetachPoint and UpdatePointDataSetRow of
// core/edits/pointedits.h.
PointStoreHooks MapPointHooks();

}  // namespace kavro::edits
