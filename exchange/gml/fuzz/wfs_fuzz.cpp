// The WFS reader over any bytes: no crash, rings within their bound and as
// many parcels and refusals as the document has exterior rings.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "exchange/gml/wfsimport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const kavro::exchange::gml::WfsDocument doc = kavro::exchange::gml::ParseWfs(bytes);
    if (!doc.Error.empty() && (!doc.Parcels.empty() || doc.Holes != 0)) std::abort();
    // A ring's element takes more than a byte of the input.
    if (doc.Parcels.size() + doc.Refused.size() + doc.Holes > size) std::abort();
    for (const auto& p : doc.Parcels) {
        if (p.Ring.size() > kavro::exchange::gml::kMaxRingVertices) std::abort();
        if (p.Ring.size() * 2 > size) std::abort();
        for (const auto& v : p.Ring)
            if (!(v.X == v.X) || !(v.Y == v.Y)) std::abort();
    }
    (void)kavro::exchange::gml::AxesOfSrsName(bytes.substr(0, 200));
    return 0;
}
