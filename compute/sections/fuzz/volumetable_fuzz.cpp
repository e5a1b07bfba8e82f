// Reads any bytes as a volume table file. Nothing may crash and there is
// never more than one line per line break, plus the last.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "compute/sections/sectionreports.h"
#include "platform/testsupport/fuzz_scratch.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::string path = kavro::testing::FuzzScratchFile("volumetable_fuzz", "");
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    const std::size_t breaks = static_cast<std::size_t>(std::count(data, data + size, '\n'));
    const auto lines = kavro::sections::ReadVolumeTable(path);
    if (lines.size() > breaks + 1) std::abort();
    for (const std::string& l : lines)
        if (l.find('\n') != std::string::npos) std::abort();
    std::remove(path.c_str());
    return 0;
}
