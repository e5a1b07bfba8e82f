// Reads any bytes as lines of a Geo-Info point file: the number has no
// blanks at its ends, and each coordinate is a number or the no-value mark.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "exchange/geoinfo/geoinfo.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view rest(reinterpret_cast<const char*>(data), size);
    while (!rest.empty()) {
        const std::size_t nl = rest.find('\n');
        const std::string_view line = rest.substr(0, nl);
        rest = nl == std::string_view::npos ? std::string_view{} : rest.substr(nl + 1);
        const auto p = kavro::exchange::geoinfo::ParseGeoInfoPointLine(line);
        if (!p.Number.empty() && (p.Number.front() == ' ' || p.Number.back() == ' ')) std::abort();
        for (double v : {p.X, p.Y, p.H})
            if (!std::isfinite(v)) std::abort();
        if (p.Unread < 0 || p.Unread > 3) std::abort();
        if (p.Code.find(';') != std::string::npos) std::abort();
    }
    return 0;
}
