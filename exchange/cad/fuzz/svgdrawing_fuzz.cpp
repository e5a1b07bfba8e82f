// Reads any bytes as an SVG picture. Whatever it records must hold
// together: polylines of two to the most vertices on layer "0", finite
// coordinates, the vertex count agreeing.
#include <QGuiApplication>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "exchange/cad/svgdrawing.h"

// Fontconfig, which Qt asks when a picture names a font, keeps caches it
// never frees (as in scripts/lsan.supp).
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig\n"; }

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Made at the first input: the replay of the seeds calls no initializer.
    static int argc = 1;
    static char name[] = "fuzz_svgdrawing";
    static char* argv[] = {name, nullptr};
    static const std::unique_ptr<QGuiApplication> app = std::make_unique<QGuiApplication>(argc, argv);
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    kavro::dxf::DxfDrawing d;
    std::string error;
    if (!kavro::cad::ReadSvg(bytes, d, error)) {
        if (error.empty() || !d.entities.empty()) std::abort();
        return 0;
    }
    std::int64_t vertices = 0;
    for (const kavro::dxf::DxfEntity& e : d.entities) {
        if (e.layer != "0" || e.vertices.size() < 2 || e.vertices.size() > kavro::dxf::MaxPolylineVertices) std::abort();
        vertices += static_cast<std::int64_t>(e.vertices.size());
        for (const kavro::dxf::DxfVertex& v : e.vertices)
            if (!std::isfinite(v.x) || !std::isfinite(v.y)) std::abort();
    }
    if (vertices != d.vertexCount) std::abort();
    return 0;
}
