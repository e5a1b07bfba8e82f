/*
 * Cuts each route line into runs that fit the table's shared vertex buffer and has StoreObject
 * write every run as an object of its own. The layer is checked and the edit opened before the
 * first run, and the commit follows the last.
 */
#include "core/edits/routedrawing.h"

#include <algorithm>

#include "core/edits/editcontext.h"
#include "core/store/Ttabele.h"
#include "platform/db/table.h"

namespace kavro::edits {

using kavro::db::DbError;

std::vector<std::int32_t> StoreRouteDrawing(Ttabele& t, std::span<const RouteLine> lines) {
    std::vector<std::int32_t> out;
    const bool any = std::any_of(lines.begin(), lines.end(), [](const RouteLine& l) { return !l.empty(); });
    if (!any) return out;
    constexpr std::int32_t layer = 1;
    constexpr std::int32_t lineType = 37;
    detail::requireDrawingLayer(t, layer);
    detail::PointIdsByNumber pointId(t);
    detail::EditContext ctx(t);
    constexpr std::size_t capacity = Ttabele::MaxVertices;
    for (const RouteLine& line : lines) {
        std::size_t from = 0;
        while (from < line.size()) {
            const std::size_t to = std::min(line.size(), from + capacity);
            for (std::size_t i = from; i < to; ++i)
                t.Vertices[i - from] = {pointId(line[i].Number), line[i].X, line[i].Y, 0};
            t.VertexCount = static_cast<int>(to - from);
            double area = 0;
            out.push_back(t.StoreObject(-1, layer, lineType, 'o', true, area));
            if (to == line.size()) break;
            // If the buffer held 100 vertices, a line of 150 would give 0 to 99 and 99 to 149;
            // without the shared vertex the drawing would have a gap.
            from = to - 1;  // the next object begins where this one ends
        }
    }
    ctx.commit();
    return out;
}

}  // namespace kavro::edits
