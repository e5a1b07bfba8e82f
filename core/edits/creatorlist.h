#pragma once
// The typed list of the object creator: point numbers separated by spaces,
// "a-b" for the whole numbers a to b, "a-" for the number a. A range whose
// end is below its start, or whose parts are not whole numbers, names
// nothing.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kavro::edits {

// The numbers the list names, in order; none when they are more than
// `limit`.
std::optional<std::vector<std::string>> CreatorNumbers(std::string_view text, std::size_t limit);

}  // namespace kavro::edits
