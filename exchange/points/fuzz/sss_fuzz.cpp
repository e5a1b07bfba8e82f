// Reads any bytes as Topcon SSS lines: every point has X and Y, and a
// number of at most 15 characters.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "exchange/points/gsipoints.h"
#include "platform/text/codepage.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    for (const PointRecord& p : kavro::exchange::ReadTopconSssLines(bytes)) {
        if (p.X >= 1e20 || p.Y >= 1e20) std::abort();
        if (kavro::text::lengthInChars(p.number) > 15) std::abort();
    }
    return 0;
}
