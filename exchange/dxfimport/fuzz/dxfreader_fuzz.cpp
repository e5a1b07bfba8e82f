// Reads any bytes as a DXF drawing. Whatever it reads must hold together:
// no polyline longer than a map object takes, every name and text valid
// UTF-8, the counts agreeing with the entities, the expanded inserts within
// their limits.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "exchange/dxfimport/dxfreader.h"
#include "platform/text/codepage.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const kavro::dxf::DxfDrawing d = kavro::dxf::ReadDxf(bytes);
    std::int64_t vertices = 0;
    for (const kavro::dxf::DxfEntity& e : d.entities) {
        if (e.vertices.size() > kavro::dxf::MaxPolylineVertices) std::abort();
        vertices += static_cast<std::int64_t>(e.vertices.size());
        for (const std::string_view s : {std::string_view(e.layer), std::string_view(e.text),
                                         std::string_view(e.block), std::string_view(e.number)})
            if (!kavro::text::isValidUtf8(s)) std::abort();
        if (e.kind != kavro::dxf::DxfKind::Polyline && !e.vertices.empty()) std::abort();
    }
    if (vertices != d.vertexCount) std::abort();
    for (const kavro::dxf::DxfLayer& l : d.layers)
        if (l.name.empty() || !kavro::text::isValidUtf8(l.name)) std::abort();
    // Inserts expanded within small limits: nothing of them is left, and
    // neither limit is passed.
    kavro::dxf::DxfExpandLimits limits;
    limits.entities = 2000;
    limits.vertices = 20000;
    kavro::dxf::DxfExpandTotals totals;
    const kavro::dxf::DxfDrawing x = kavro::dxf::ExpandInserts(d, totals, limits);
    std::int64_t placed = 0, placedVertices = 0;
    for (const kavro::dxf::DxfEntity& e : x.entities) {
        if (e.kind == kavro::dxf::DxfKind::Insert) std::abort();
        if (e.vertices.size() > kavro::dxf::MaxPolylineVertices) std::abort();
        placedVertices += static_cast<std::int64_t>(e.vertices.size());
        ++placed;
    }
    if (placedVertices != x.vertexCount) std::abort();
    std::int64_t inserts = 0, topVertices = 0;
    for (const kavro::dxf::DxfEntity& e : d.entities) {
        if (e.kind == kavro::dxf::DxfKind::Insert) ++inserts;
        else topVertices += static_cast<std::int64_t>(e.vertices.size());
    }
    if (placed > static_cast<std::int64_t>(d.entities.size()) - inserts + limits.entities) std::abort();
    if (placedVertices > topVertices + limits.vertices) std::abort();
    // The text helpers on the raw bytes.
    const std::string line = kavro::dxf::MTextToLine(bytes);
    if (line.size() > bytes.size()) std::abort();
    for (auto enc : {kavro::dxf::DxfEncoding::Cp1250, kavro::dxf::DxfEncoding::Cp852, kavro::dxf::DxfEncoding::Utf8})
        if (!kavro::text::isValidUtf8(kavro::dxf::DecodeDxfText(bytes, enc))) std::abort();
    return 0;
}
