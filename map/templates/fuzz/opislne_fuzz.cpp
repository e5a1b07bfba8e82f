// opis.lne: whatever the file holds, the reader ends with records for every
// loaded set, description lines of at most 35 characters and no value of 0
// among the scale values.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "map/templates/linestyle.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    for (int sets : {0, 1, 3}) {
        const auto d = kavro::linepicker::ParseStyleDescriptions(bytes, sets);
        if (d.size() != static_cast<std::size_t>(sets)) std::abort();
        for (const auto& set : d)
            for (const auto& r : set) {
                for (const auto& line : r.Lines)
                    if (line.size() > 35 * 3) std::abort();
                for (double v : r.Values)
                    if (v == 0) std::abort();
            }
    }
    return 0;
}
