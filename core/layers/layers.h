#pragma once
// Layers of a map: the rows of opis (numbered by Nr) that every point, object
// and text sits on, and owik, which maps an object code to the layer of its
// points. Layer 1 is the base layer and cannot go; Nr 0 is no layer. A layer
// may be of a kind: parcels "d", land use "u" or buildings "b".
//
// What changes the layers is an edit of core/edits/layeredits.h; building
// the layers from the point codes is Ttabele::BuildLayersFromCodes.
#include <cstdint>
#include <string>

class Ttabele;

namespace kavro::layers {

inline constexpr const char* BaseLayerName = "Warstwa_zerowa";

// The layer of that name (without regard to case): its Nr, or 0 when none.
std::int32_t FindLayerNr(Ttabele& table, const std::string& name);

}  // namespace kavro::layers

// The first letter of the layer's Typ_w; '\0' for an ordinary layer or none.
char GetLayerKind(Ttabele& table, std::int32_t nr);
