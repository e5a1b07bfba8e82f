// The vertex window's typed X and Y: read, and put on a closed line's vertex.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "rastereditor/drawing/shapes.h"
#include "rastereditor/surface/drawbox.h"
#include "rastereditor/vector/vertexedit.h"

using namespace kavro;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // First byte: vertex and segment kind; then X and Y split at the first newline.
    if (size < 1) return 0;
    const int vertex = data[0] & 7;
    const int kind = (data[0] >> 3) % 4 - 1;
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    const std::size_t nl = text.find('\n');
    const std::string x = text.substr(0, nl), y = nl == std::string::npos ? "" : text.substr(nl + 1);

    double vx = 0, vy = 0;
    const bool okX = rvector::ParseVertexNumber(x, vx), okY = rvector::ParseVertexNumber(y, vy);
    if (okX && !std::isfinite(vx)) std::abort();

    rsurface::TSGBaseDrawBox box;
    auto ring = std::make_unique<rdraw::TSGPolygon>(0, true);
    for (auto [px, py] : {std::pair{0.0, 0.0}, {10.0, 0.0}, {10.0, 10.0}, {0.0, 10.0}, {0.0, 0.0}}) ring->Points.AddXY(px, py);
    ring->MakeCurve(1);
    ring->GetArcs().Add(2);
    box.Elements.Add(std::move(ring));
    const bool applied = rvector::ApplyVertexEdit(box, 0, vertex, x, y, kind);
    const rdraw::TSGElement& e = *box.Elements.Get(0);
    if (applied != (okX && okY && vertex < 5)) std::abort();
    if (applied && (e.Points[vertex].X != vx || e.Points[vertex].Y != vy)) std::abort();
    // The ring stays closed.
    if (e.Points.Count() != 5 || !rdraw::SameSGPointExact(e.Points[0], e.Points[4])) std::abort();
    rvector::PrepareVertexEdit(e, vertex);
    return 0;
}
