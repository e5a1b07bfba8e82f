#pragma once
// The canvas colour of a stored colour value (its low 24 bits).
#include <cstdint>

#include "platform/gdi/canvas.h"

namespace kavro::render {

inline kavro::gdi::Colour gdiColour(std::int32_t c) { return static_cast<kavro::gdi::Colour>(c) & 0xFFFFFF; }

}  // namespace kavro::render
