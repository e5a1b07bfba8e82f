#pragma once
// The 88 two-colour 8 x 8 fill patterns, numbered as resources 100 to 187 and
// reached by brush styles 17 to 104 (resource = style + 83).
#include <array>
#include <cstdint>

namespace kavro::rdraw {

// Rows from the top; the most significant bit of a row is its leftmost pixel.
using PatternBits = std::array<std::uint8_t, 8>;

inline constexpr int kFirstPatternResource = 100;
inline constexpr int kPatternCount = 88;
inline constexpr int kFirstPatternBrushStyle = 17;
inline constexpr int kLastPatternBrushStyle = kFirstPatternBrushStyle + kPatternCount - 1;  // 104

// The pattern of a resource number 100 .. 187; nullptr for any other.
const PatternBits* PatternResource(int resource);
// The pattern a brush style fills with; nullptr for styles outside 17 .. 104
// (such a brush fills nothing).
const PatternBits* BrushStylePattern(int brushStyle);

}  // namespace kavro::rdraw
