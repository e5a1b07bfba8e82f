/*
 * Turns computed lines and texts into map objects inside one EditContext. Each line passes through
 * the table's shared Vertices and VertexCount, which StoreObject takes its shape from, so they are
 * filled anew right before each call. The commit comes only after the last text.
 */
#include "core/edits/computationdrawing.h"

#include "core/edits/editcontext.h"
#include "core/edits/maptexts.h"
#include "core/store/Ttabele.h"
#include "platform/db/table.h"

namespace kavro::edits {

using kavro::db::DbError;

StoredComputationDrawing StoreComputationDrawing(Ttabele& t, std::span<const ComputationLine> lines,
                                                 std::span<const ComputationText> texts, const std::string& face) {
    StoredComputationDrawing out;
    if (lines.empty() && texts.empty()) return out;
    constexpr std::int32_t layer = 1;
    // Checked before the edit opens. A call with neither lines nor texts has already returned, so
    // it passes even on a table this check would refuse.
    detail::requireDrawingLayer(t, layer);
    detail::PointIdsByNumber pointId(t);
    // The objects and texts below open edits of their own: they join this one.
    detail::EditContext ctx(t);
    for (const ComputationLine& l : lines) {
        t.Vertices[0] = {pointId(l.From.Number), l.From.X, l.From.Y, 0};
        t.Vertices[1] = {pointId(l.To.Number), l.To.X, l.To.Y, 0};
        t.VertexCount = 2;
        double area = 0;
        out.Objects.push_back(t.StoreObject(-1, layer, l.LineType, 'o', true, area));
    }
    for (const ComputationText& x : texts)
        out.Texts.push_back(InsertText(t, x.Text, face, x.X, x.Y, 2.0, x.Angle, layer, 0, x.OwnerKind, x.Centre, "n"));
    ctx.commit();
    return out;
}

}  // namespace kavro::edits
