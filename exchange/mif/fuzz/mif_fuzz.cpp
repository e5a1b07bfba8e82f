// Reads any bytes as a MIF file: every region read has 3 to 5117 finite
// vertices, and every region skipped is named.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "core/store/Ttabele.h"
#include "exchange/mif/mif.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const kavro::exchange::mif::MifRegions r = kavro::exchange::mif::ReadMifRegions(text);
    if (static_cast<std::size_t>(r.Skipped) != r.SkippedWhat.size()) std::abort();
    for (const auto& region : r.Regions) {
        if (region.size() < 3 || region.size() > static_cast<std::size_t>(Ttabele::MaxVertices)) std::abort();
        for (auto [x, y] : region)
            if (!std::isfinite(x) || !std::isfinite(y)) std::abort();
    }
    return 0;
}
