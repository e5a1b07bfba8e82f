// Reads any bytes as a Garmin track file: no track is empty, and the angles
// read are numbers or the no-value mark.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "exchange/garmin/garmin.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    for (const auto& t : kavro::exchange::garmin::ReadGarminTracks(text)) {
        if (t.Points.empty()) std::abort();
        for (auto [lat, lon] : t.Points)
            if (std::isnan(lat) || std::isnan(lon)) std::abort();
    }
    return 0;
}
