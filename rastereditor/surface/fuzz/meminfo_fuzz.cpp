// Reads arbitrary text as /proc/meminfo: a size is positive or -1.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "rastereditor/surface/undo.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::int64_t bytes = kavro::rsurface::MemTotalBytes(std::string(reinterpret_cast<const char*>(data), size));
    if (bytes == 0 || bytes < -1) std::abort();
    return 0;
}
