// Compiles any text as a point-number mask and matches numbers against it.
// The first byte splits the input into the mask and the numbers, both bytes
// of code page 1250; a mask of plain characters must match itself and only
// itself.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "core/pointtable/gwiazdka.h"
#include "platform/text/codepage.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::string_view all(reinterpret_cast<const char*>(data) + 1, size - 1);
    const std::size_t split = std::min<std::size_t>(data[0], all.size());
    const std::string_view mask = all.substr(0, split);
    const std::string utf8 = kavro::text::toUtf8(mask, kavro::text::CodePage::Cp1250);
    const Tgwiazdka g(utf8);
    // And the raw bytes taken for UTF-8, which they mostly are not.
    Tgwiazdka(mask).MatchesBytes(mask);
    std::string_view rest = all.substr(split);
    while (!rest.empty()) {
        const std::size_t n = std::min<std::size_t>(rest.size(), 20);
        g.MatchesBytes(rest.substr(0, n));
        rest.remove_prefix(n);
    }
    bool plain = utf8.find("\xEF\xBF\xBD") == std::string::npos;  // no byte the code page leaves undefined
    for (char c : mask)
        if (std::string_view("?*\\[]{}|&~").find(c) != std::string_view::npos || c == '\0') plain = false;
    if (plain) {
        if (!g.MatchesBytes(mask) || !g.Matches(utf8)) std::abort();
        if (g.MatchesBytes(std::string(mask) + "x")) std::abort();
    }
    return 0;
}
