// Typed lists of the object creator: whatever is typed, the numbers stay
// within the limit, none is empty or holds a blank or a "-", and the numbers
// written out again as a list read back the same.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "core/edits/creatorlist.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    constexpr std::size_t kLimit = 5000;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto numbers = kavro::edits::CreatorNumbers(text, kLimit);
    if (!numbers) return 0;
    if (numbers->size() > kLimit) std::abort();
    std::string again;
    for (const std::string& n : *numbers) {
        if (n.empty() || n.find(' ') != std::string::npos || n.find('-') != std::string::npos) std::abort();
        if (static_cast<unsigned char>(n.front()) <= ' ' || static_cast<unsigned char>(n.back()) <= ' ') std::abort();
        if (!again.empty()) again += ' ';
        again += n;
    }
    const auto back = kavro::edits::CreatorNumbers(again, kLimit);
    if (!back || *back != *numbers) std::abort();
    return 0;
}
