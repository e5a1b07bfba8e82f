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
    if (!detail::hasMap(t))
        throw DbError(DbError::Kind::NotFound, "Tabela " + t.TableName() + " nie ma mapy. Rysunek nie został zapisany.");
    detail::requireWritable(t);
    constexpr std::int32_t layer = 1;
    {
        detail::Table opis = t.Opis.openAnother(kavro::db::OpenMode::ReadOnly);
        if (!opis.findKey({detail::Value(layer)}))
            throw DbError(DbError::Kind::NotFound, "Warstwa 1 nie istnieje. Rysunek nie został zapisany.");
    }
    detail::Table byNumber = t.Points.openAnother(kavro::db::OpenMode::ReadOnly);
    byNumber.setIndex("numer");
    const auto pointId = [&](const std::string& number) -> std::int32_t {
        if (number.empty() || !byNumber.findKey({detail::Value(number)})) return -1;
        return static_cast<std::int32_t>(byNumber.field("id_p").asInteger());
    };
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
