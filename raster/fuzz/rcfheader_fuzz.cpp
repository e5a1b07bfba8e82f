// The RCF header as the raster list describes a raster: read from an
// arbitrary file, its placement written into the corner report's lines.
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>

#include "raster/rasterlist.h"
#include "raster/rcf.h"

namespace {

const std::string& headerFile() {
    static const std::string file = [] {
        const char* tmp = std::getenv("TMPDIR");
        std::string t = std::string(tmp && *tmp ? tmp : "/tmp") + "/rcfheader-fuzz-XXXXXX";
        if (!mkdtemp(t.data())) std::abort();
        return t + "/raster.rcf";
    }();
    return file;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    {
        std::ofstream out(headerFile(), std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    const auto h = ReadRcfHeader(headerFile());
    if (!h || !h->HasPlacement) return 0;
    const auto lines = kavro::raster::RasterCornerReportLines("raster", h->Placement, 3);
    volatile std::size_t sink = 0;
    for (const auto& l : lines) sink = sink + l.Text.size();
    return 0;
}
