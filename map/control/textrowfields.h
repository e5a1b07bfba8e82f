#pragma once
// The fields of a map text row (the n table) that place, size and box it.
#include <cstdint>
#include <string>

#include "map/render/trysuj.h"

namespace kavro::edits {
struct TextRowWrite;
}

namespace kavro::mapwindow {

// Sets X, Y, W (height), D (width), Kat, Napis, Font and the box of the
// text row to write.
void SetTextRowFields(kavro::edits::TextRowWrite& n, double x, double y, double height, double width, std::int32_t angle,
                      const std::string& text, const std::string& font, const Trysuj::MapBox& box);

// `v` with `decimals` decimals (none below 0) and a '.'; empty when it cannot
// be written.
std::string FixedText(double v, int decimals);

}  // namespace kavro::mapwindow
