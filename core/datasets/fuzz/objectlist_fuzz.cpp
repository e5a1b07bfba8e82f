// Reads any bytes as the lines of an object list. Nothing may crash; a code
// keeps at most 6 bytes and a number 11 with no blank at either end; a line
// is an item only when a ";" stands in its first 100 bytes and it is no
// comment.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "core/datasets/objectlist.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view rest(reinterpret_cast<const char*>(data), size);
    while (!rest.empty()) {
        const std::size_t end = rest.find('\n');
        std::string_view line = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        const kavro::datasets::ObjectListLine l = kavro::datasets::ParseObjectListLine(line);
        const std::string_view counted = line.substr(0, 100);
        const bool item = counted.find(';') != std::string_view::npos && !(line.size() > 0 && line[0] == '#');
        if (l.Item != item) std::abort();
        if (!l.Item && (!l.Code.empty() || !l.Number.empty())) std::abort();
        if (l.Code.size() > 6 || l.Number.size() > 11) std::abort();
        if (!l.Number.empty() && (l.Number.front() == ' ' || l.Number.back() == ' ')) std::abort();
        for (char kind : {'d', 'u', 'b', 'i', 'x'}) (void)kavro::datasets::IsObjectHeader(kind, l.Code, nullptr);
    }
    return 0;
}
