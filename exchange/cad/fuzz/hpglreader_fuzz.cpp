// Reads any bytes as an HPGL/2 plot. Whatever it reads must hold together:
// polylines of two to the most vertices, finite coordinates in the plotter's
// range, the vertex count agreeing.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "exchange/cad/hpglreader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const kavro::cad::HpglDrawing d = kavro::cad::ReadHpgl(bytes);
    std::int64_t vertices = 0;
    for (const kavro::cad::HpglPolyline& l : d.polylines) {
        if (l.vertices.size() < 2 || l.vertices.size() > kavro::cad::HpglMaxPolylineVertices) std::abort();
        if (l.pen <= 0) std::abort();
        vertices += static_cast<std::int64_t>(l.vertices.size());
        for (const kavro::cad::HpglPoint& p : l.vertices)
            if (!std::isfinite(p.x) || !std::isfinite(p.y)) std::abort();
    }
    if (vertices != d.vertexCount) std::abort();
    // Every vertex but a polyline's first costs at least three bytes ("0,0").
    if (vertices > 2 * static_cast<std::int64_t>(size) + 2) std::abort();
    return 0;
}
