// Any bytes as a Psion SET field book: nothing may crash, no value is NaN, and the bytes
// fed in 7-byte pieces and byte by byte give the rows they give whole.
#include <cstddef>
#include <cstdint>

#include "devices/tachymetry/fuzz/readerfuzz.h"
#include "devices/tachymetry/psionset.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return kavro::transfer::fuzz::FuzzStationReader<kavro::transfer::PsionSetReader>(data, size);
}
