#pragma once
// Renumbering a list of point numbers: prefix, a running number and suffix.
#include <cstdint>
#include <string>
#include <vector>

namespace kavro::cadastre {

struct RenumberParams {
    std::int32_t First = 1;
    std::int32_t Step = 1;
    std::string Prefix;  // at most 10 characters
    std::string Suffix;  // at most 10 characters
    // Renumber only the numbers that begin with "@" (helper points); the
    // others keep their numbers and use no running number.
    bool OnlyUnnumbered = false;
};

// `numbers` with new numbers, taken in order up to the first empty one
// (which and all after it stay as they are). A new number is prefix, the
// running number in decimal and suffix, cut to `maxLength` characters.
std::vector<std::string> RenumberNumbers(std::vector<std::string> numbers, const RenumberParams& params,
                                         std::size_t maxLength = 15);

}  // namespace kavro::cadastre
