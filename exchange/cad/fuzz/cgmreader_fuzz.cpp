// Reads any bytes as a binary CGM metafile. Whatever it reads must hold
// together: finite coordinates, the vertex count agreeing, nothing past the
// limits, and no more vertices than the bytes could encode.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "exchange/cad/cgmdrawing.h"
#include "exchange/cad/cgmreader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const kavro::cad::CgmDrawing d = kavro::cad::ReadCgm(bytes);
    std::int64_t vertices = 0;
    for (const kavro::cad::CgmPolyline& l : d.polylines) {
        if (l.points.size() < 2 || (l.closed && l.points.size() < 3)) std::abort();
        vertices += static_cast<std::int64_t>(l.points.size());
        for (const kavro::cad::CgmPoint& p : l.points)
            if (!std::isfinite(p.x) || !std::isfinite(p.y)) std::abort();
    }
    vertices += static_cast<std::int64_t>(d.markers.size() + d.texts.size());
    for (const kavro::cad::CgmArc& a : d.arcs) {
        if (!(a.radius > 0) || !std::isfinite(a.radius)) std::abort();
        vertices += a.circle ? 2 : 3;
    }
    if (vertices != d.vertexCount || vertices > kavro::cad::CgmMaxVertices) std::abort();
    // The smallest point is two bytes of 8-bit integers.
    if (vertices > static_cast<std::int64_t>(size)) std::abort();
    const kavro::dxf::DxfDrawing dxf = kavro::cad::CgmAsDxf(d);
    for (const kavro::dxf::DxfEntity& e : dxf.entities)
        if (e.vertices.size() > kavro::dxf::MaxPolylineVertices) std::abort();
    return 0;
}
