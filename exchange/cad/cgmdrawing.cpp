/*
 * Maps what ReadCgm gathered to DXF entities, kind by kind: polylines first, then arcs, markers
 * and texts. The item colours are not carried over. Primitives that were passed over and items
 * past the limits go into skippedKinds, so they reach the import's totals.
 */
#include "exchange/cad/cgmdrawing.h"

#include <utility>

namespace kavro::cad {

kavro::dxf::DxfDrawing CgmAsDxf(const CgmDrawing& m) {
    using kavro::dxf::DxfEntity;
    using kavro::dxf::DxfKind;
    kavro::dxf::DxfDrawing d;
    d.layers.push_back({"0", 7});
    const auto entity = [](DxfKind kind, const CgmPoint& at) {
        DxfEntity e;
        e.kind = kind;
        e.layer = "0";
        e.at.x = at.x;
        e.at.y = at.y;
        return e;
    };
    for (const CgmPolyline& l : m.polylines) {
        DxfEntity e;
        e.kind = DxfKind::Polyline;
        e.layer = "0";
        e.closed = l.closed;
        std::size_t n = l.points.size();
        // Vertices past the limit are dropped and the cut is counted. A closed polyline stays
        // closed, so its last kept vertex joins the first.
        if (n > kavro::dxf::MaxPolylineVertices) {
            n = kavro::dxf::MaxPolylineVertices;
            ++d.cutPolylines;
        }
        e.vertices.reserve(n);
        for (std::size_t k = 0; k < n; ++k) {
            kavro::dxf::DxfVertex v;
            v.x = l.points[k].x;
            v.y = l.points[k].y;
            e.vertices.push_back(v);
        }
        d.vertexCount += static_cast<std::int64_t>(n);
        d.entities.push_back(std::move(e));
    }
    for (const CgmArc& a : m.arcs) {
        DxfEntity e = entity(a.circle ? DxfKind::Circle : DxfKind::Arc, a.centre);
        e.size = a.radius;
        e.angle1 = a.start;
        e.angle2 = a.end;
        d.entities.push_back(std::move(e));
    }
    for (const CgmMarker& p : m.markers) d.entities.push_back(entity(DxfKind::Point, p.at));
    for (const CgmText& t : m.texts) {
        // Control characters are dropped when the text is read, so a text made up of them arrives
        // here empty.
        if (t.text.empty()) continue;
        DxfEntity e = entity(DxfKind::Text, t.at);
        e.size = t.height;
        e.angle1 = t.angle;
        e.text = t.text;
        d.entities.push_back(std::move(e));
    }
    // The key "4/17" becomes "CGM 4/17", which keeps it apart from DXF kind names.
    for (const auto& [element, count] : m.skipped) d.skippedKinds["CGM " + element] += count;
    if (m.overLimit > 0) d.skippedKinds["CGM (ponad limit obiektów)"] += m.overLimit;
    return d;
}

}  // namespace kavro::cad
