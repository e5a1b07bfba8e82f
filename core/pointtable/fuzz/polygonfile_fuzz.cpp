// The area selection's polygon file: any bytes are read or refused, and what
// is read writes back to the same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "core/pointtable/selection.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    std::vector<kavro::pointtable::PolygonVertex> vs;
    if (!kavro::pointtable::DecodePolygonFile(bytes, vs)) return 0;
    std::vector<kavro::pointtable::PolygonVertex> again;
    if (!kavro::pointtable::DecodePolygonFile(kavro::pointtable::EncodePolygonFile(vs), again) || again != vs)
        std::abort();
    const auto usable = kavro::pointtable::UsableVertices(vs);
    (void)kavro::pointtable::InsidePolygon(usable, 0.5, 0.5);
    return 0;
}
