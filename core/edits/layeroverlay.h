#pragma once
// Overlay of two layers: every closed object, parcel and land-use object of
// the first layer intersected with every such object of the second, each
// piece of each common part stored as a closed object on a result layer
// with the attributes of its second-layer object.
#include <cstdint>
#include <string>
#include <vector>

class Ttabele;

namespace kavro::edits {

struct LayerOverlayResult {
    // The new closed objects, in the order of the pairs (first-layer object
    // outer, second-layer object inner, both in Id_o order).
    std::vector<std::int32_t> Ids;
    // Pairs whose extents meet and were clipped.
    int PairsClipped = 0;
    // Objects whose outline is no polygon (crossing itself, enclosing
    // nothing): they take no part.
    int OutlinesSkipped = 0;
    // False when the second layer or the result layer has no object data
    // set: the pieces are stored without attributes.
    bool AttributesCopied = false;
    // What the user is told besides the count ("" nothing).
    std::string Note;
};

// Overlays layer `first` with layer `second` into layer `result`. Pairs are
// taken only when their extents meet; a common part with holes is cut into
// hole-free pieces of the same area, so no object covers a hole. Fields of
// the second layer's data set that the result layer's data set lacks are
// added to it first (not id_o). Each piece's data-set row gets the second
// object's values of the fields both sets hold, but id_o and area fields
// (names beginning "POW"). Everything is stored in one transaction; a piece
// of more vertices than an object holds refuses the whole (DbError Range)
// before anything is written. Nothing happens on a table without a map.
LayerOverlayResult OverlayLayers(Ttabele& table, std::int32_t first, std::int32_t second, std::int32_t result);

}  // namespace kavro::edits
