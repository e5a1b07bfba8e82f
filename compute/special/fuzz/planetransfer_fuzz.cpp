// Reads any bytes as a receiver log. Nothing may crash; at most 1000 shots,
// each with a number of at most 15 characters and finite X, Y, Z.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "compute/special/planecalc.h"
#include "platform/text/codepage.h"

using namespace kavro::special;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const auto shots = ReadTransferLog(bytes, 1000.0);
    if (shots.size() > PlaneRowCount) std::abort();
    for (const ReceivedShot& s : shots) {
        if (kavro::text::lengthInChars(s.Numer) > PlaneNumberLength) std::abort();
        if (!std::isfinite(s.X) || !std::isfinite(s.Y) || !std::isfinite(s.Z)) std::abort();
    }
    return 0;
}
