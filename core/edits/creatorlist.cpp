#include "core/edits/creatorlist.h"

#include <charconv>
#include <cstdint>
#include <limits>

namespace kavro::edits {

namespace {

// Blanks and control characters off both ends.
std::string_view trim(std::string_view s) {
    std::size_t b = 0, e = s.size();
    while (b < e && static_cast<unsigned char>(s[b]) <= ' ') ++b;
    while (e > b && static_cast<unsigned char>(s[e - 1]) <= ' ') --e;
    return s.substr(b, e - b);
}

// A whole number of 32 bits with an optional sign, nothing else.
std::optional<std::int32_t> wholeNumber(std::string_view s) {
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    if (s.empty()) return std::nullopt;
    std::int32_t v = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
    return v;
}

}  // namespace

std::optional<std::vector<std::string>> CreatorNumbers(std::string_view text, std::size_t limit) {
    std::vector<std::string> out;
    std::string_view rest = trim(text);
    while (!rest.empty()) {
        const std::size_t space = rest.find(' ');
        const std::string_view token = trim(rest.substr(0, space));
        rest = space == std::string_view::npos ? std::string_view() : trim(rest.substr(space + 1));
        if (token.empty()) continue;
        const std::size_t dash = token.find('-');
        const std::string_view first = trim(token.substr(0, dash));
        const std::string_view second = dash == std::string_view::npos ? std::string_view() : trim(token.substr(dash + 1));
        if (second.empty()) {
            if (first.empty()) continue;
            if (out.size() >= limit) return std::nullopt;
            out.emplace_back(first);
            continue;
        }
        const std::optional<std::int32_t> a = wholeNumber(first), b = wholeNumber(second);
        if (!a || !b || *b < *a) continue;
        const std::int64_t count = static_cast<std::int64_t>(*b) - *a + 1;
        if (static_cast<std::uint64_t>(count) > limit - out.size()) return std::nullopt;
        for (std::int64_t n = *a; n <= *b; ++n) out.push_back(std::to_string(n));
    }
    return out;
}

}  // namespace kavro::edits
