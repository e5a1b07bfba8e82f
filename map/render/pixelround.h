#pragma once
// Rounding of pixel coordinates, as RoundToInt (halves to even, NaN to 0,
// the rest held within +-2147483646) without its call and floor.
#include <cstdint>

namespace kavro::render {

inline std::int32_t RoundPixel(double v) {
    constexpr double kLimit = 2147483646.0;
    if (!(v >= -kLimit && v <= kLimit)) return v < 0 ? -2147483646 : v > 0 ? 2147483646 : 0;  // NaN: 0
    // Within the limits, adding 1.5 * 2^52 leaves no fraction bits: the sum is
    // rounded to the nearest whole number (ties to even) by the addition itself,
    // and taking it away again is exact.
    constexpr double kShift = 6755399441055744.0;
    // (Needs IEEE arithmetic: no -ffast-math, which would fold the two away.)
    return static_cast<std::int32_t>((v + kShift) - kShift);
}

}  // namespace kavro::render
