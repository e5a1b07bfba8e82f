// Any bytes as a TerMap log (the option unused): nothing may crash, no value is NaN, and the bytes fed in 7-byte pieces and byte by byte give
// the rows they give whole.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "devices/tachymetry/fuzz/readerfuzz.h"
#include "devices/tachymetry/termap.h"

using namespace kavro::transfer;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    fuzz::CheckPiecesOf(bytes, [](fuzz::MemoryWriter& w) { return std::make_unique<TerMapReader>(w); });
    return 0;
}
