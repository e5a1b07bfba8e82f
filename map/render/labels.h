#pragma once
// Helpers of the point labels.
#include <cstdint>
#include <string>
#include <string_view>

// The part of a point number that a label shows: mode 3 with a cut above 0
// drops the first `cut` characters; with a separator, mode 1 keeps what
// stands before the first separator and mode 2 what follows it; anything
// else (mode 0, no separator in the number) keeps the number whole.
std::string ShortenPointNumber(std::string_view number, std::uint8_t mode, char separator, std::int32_t cut);
