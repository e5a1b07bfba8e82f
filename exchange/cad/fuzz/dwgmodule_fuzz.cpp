// Reads any bytes after an R2000 signature as a DWG drawing through the
// module's reader (GDAL's CAD driver): it must not crash, and what it reads
// must hold together.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

#include "exchange/cad/dwgmodule.h"
#include "platform/testsupport/fuzz_scratch.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::string path = kavro::testing::FuzzScratchFile("fuzz_dwg", ".dwg");
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << "AC1015";
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    kavro::dxf::DxfDrawing d;
    std::string error;
    if (kavro_dwg_read(path.c_str(), &d, &error)) {
        for (const kavro::dxf::DxfEntity& e : d.entities)
            if (e.vertices.size() > kavro::dxf::MaxPolylineVertices) std::abort();
    }
    return 0;
}
