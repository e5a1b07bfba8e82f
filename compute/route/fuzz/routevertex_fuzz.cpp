// Reads any bytes as a route vertex text file into a route, and as a GSI
// file into the controlled points. Nothing may crash; the tables keep their
// capacity, numbers their length, values are finite or empty.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "compute/route/routeexchange.h"
#include "compute/route/routemodel.h"
#include "platform/text/codepage.h"

using namespace kavro::route;

namespace {

void check(bool ok) {
    if (!ok) std::abort();
}

bool valueOk(double v) { return v == NoValue || (std::isfinite(v) && std::fabs(v) <= EmptyLimit); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    RouteData d;
    const VertexImportResult r = ImportVertexText(d, bytes);
    check(d.vertices.size() == static_cast<std::size_t>(VertexCapacity));
    check(r.Rows >= 0 && r.Rows <= VertexCapacity && r.LinesLeft >= 0);
    for (int i = 0; i < r.Rows; ++i) {
        const RouteVertex& v = d.vertices[static_cast<std::size_t>(i)];
        check(kavro::text::lengthInChars(v.point.number) <= PointRecord::NumberLength);
        for (double x : {v.hekt, v.metr, v.point.X, v.point.Y, v.point.H, v.r, v.k1, v.luk, v.k2, v.gamma})
            check(valueOk(x));
    }
    // The imported vertices as controlled points, and exported again.
    std::vector<PointRecord> points;
    for (int i = 0; i < r.Rows; ++i) points.push_back(d.vertices[static_cast<std::size_t>(i)].point);
    const GsiAppendResult g = AppendControlPoints(d, points);
    check(d.controlPoints.size() == static_cast<std::size_t>(ControlPointCapacity));
    check(g.Appended + g.Left <= static_cast<int>(points.size()));
    const std::string text = FormatControlPointsText(d, 3, 3);
    check(text.size() <= static_cast<std::size_t>(g.Appended) * 200);
    return 0;
}
