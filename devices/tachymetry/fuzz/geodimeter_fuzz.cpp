// Any bytes as a Geodimeter job, angles in grads and in degrees, and as its table: nothing may crash, no value is NaN, and the bytes fed in 7-byte pieces and byte by byte give
// the rows they give whole.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "devices/tachymetry/fuzz/readerfuzz.h"
#include "devices/tachymetry/geodimeter.h"

using namespace kavro::transfer;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    // The table: every row as wide as the widest value put in it allows.
    if (size < 65536) (void)GeodimeterTable(bytes);
    for (const bool grads : {true, false}) {
        AngleUnit angles;
        angles.options.AnglesInGrads = grads;
        fuzz::CheckPiecesOf(bytes,
                            [&angles](fuzz::MemoryWriter& w) { return std::make_unique<GeodimeterReader>(w, angles); });
    }
    return 0;
}
