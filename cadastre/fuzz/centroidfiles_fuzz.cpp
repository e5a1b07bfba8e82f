// The GEO, CTD and SWDE readers over any bytes: no crash, and what they
// return stays within what the input can hold.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "cadastre/swdefiles.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const kavro::swde::GeoFile geo = kavro::swde::ParseGeo(bytes);
    // A code-page byte becomes at most three UTF-8 bytes.
    if (geo.Raster.size() + geo.District.size() + geo.DistrictName.size() > 3 * size) std::abort();
    // A record takes at least one line, and a line at least one byte.
    if (kavro::swde::ParseCtd(bytes).size() > size / 2 + 1) std::abort();
    if (kavro::swde::ParseSwde(bytes).size() > size / 4 + 1) std::abort();
    return 0;
}
