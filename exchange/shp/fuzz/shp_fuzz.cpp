// Reads any bytes as a shapefile with its index and attribute table: two
// little-endian 32-bit lengths, then the .shp, the .shx and the .dbf bytes.
// No part read is empty, and the records match the shapes and fields.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include "exchange/shp/shpfiles.h"

namespace {

std::string scratch() {
    static const std::string dir = [] {
        std::string t = "/tmp/shp-fuzz-XXXXXX";
        if (!::mkdtemp(t.data())) std::abort();
        return t;
    }();
    return dir + "/f";
}

void put(const std::string& path, const std::uint8_t* data, std::size_t n) {
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(n));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 8) return 0;
    std::uint32_t a = 0, b = 0;
    std::memcpy(&a, data, 4);
    std::memcpy(&b, data + 4, 4);
    data += 8;
    size -= 8;
    const std::size_t shp = std::min<std::size_t>(a, size);
    const std::size_t shx = std::min<std::size_t>(b, size - shp);
    const std::string base = scratch();
    put(base + ".shp", data, shp);
    put(base + ".shx", data + shp, shx);
    put(base + ".dbf", data + shp + shx, size - shp - shx);
    kavro::exchange::shp::ShpContents c;
    std::string error;
    if (kavro::exchange::shp::ReadShapefile(base + ".shp", c, error)) {
        for (const auto& s : c.Shapes)
            for (const auto& p : s.Parts)
                if (p.empty()) std::abort();
        if (c.HasTable && c.Records.size() != c.Shapes.size()) std::abort();
        for (const auto& r : c.Records)
            if (r.size() != c.Fields.size()) std::abort();
    }
    return 0;
}
