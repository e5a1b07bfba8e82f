// Any bytes as a Geodat 126 memory and as a Geodat 124 memory: nothing may crash, no value is NaN, and the bytes fed in 7-byte pieces and byte by byte give
// the rows they give whole.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "devices/tachymetry/fuzz/readerfuzz.h"
#include "devices/tachymetry/geodat.h"

using namespace kavro::transfer;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    AngleUnit angles;
    angles.options.AnglesInGrads = true;
    for (const bool v124 : {false, true})
        fuzz::CheckPiecesOf(bytes, [&angles, v124](fuzz::MemoryWriter& w) -> std::unique_ptr<LabelReader> {
            if (v124) return std::make_unique<Geodat124Reader>(w, angles);
            return std::make_unique<Geodat126Reader>(w, angles);
        });
    return 0;
}
