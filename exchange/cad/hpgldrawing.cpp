/*
 * Converts each plot polyline into one DXF polyline entity, keeping the order and the coordinates
 * but not the pen number.
 */
#include "exchange/cad/hpgldrawing.h"

#include <utility>

namespace kavro::cad {

kavro::dxf::DxfDrawing HpglAsDxf(const HpglDrawing& plot) {
    kavro::dxf::DxfDrawing d;
    d.layers.push_back({"0", 7});
    d.entities.reserve(plot.polylines.size());
    for (const HpglPolyline& l : plot.polylines) {
        kavro::dxf::DxfEntity e;
        e.kind = kavro::dxf::DxfKind::Polyline;
        e.layer = "0";
        e.closed = l.closed;
        // A closed polyline keeps no closing vertex, as a DXF one.
        const std::size_t n = l.closed ? l.vertices.size() - 1 : l.vertices.size();
        e.vertices.reserve(n);
        for (std::size_t k = 0; k < n; ++k) {
            kavro::dxf::DxfVertex v;
            v.x = l.vertices[k].x;
            v.y = l.vertices[k].y;
            e.vertices.push_back(v);
        }
        // Counted after the closing vertex is dropped, so the total can be below the plot's own: a
        // square stored as five vertices adds four here.
        d.vertexCount += static_cast<std::int64_t>(n);
        d.entities.push_back(std::move(e));
    }
    for (const auto& [name, count] : plot.skipped) d.skippedKinds["HPGL " + name] += count;
    return d;
}

}  // namespace kavro::cad
