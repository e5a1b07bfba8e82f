/*
 * Stores sheet lines through the table's vertex buffer and sheet texts through InsertText, inside
 * one EditContext. Ids come back in the order of the input, and a table without a map gives empty
 * lists.
 */
#include "core/edits/sheetinsert.h"

#include "core/edits/editcontext.h"
#include "core/edits/maptexts.h"
#include "platform/db/table.h"

namespace kavro::edits {

using kavro::db::DbError;

SheetInsertResult InsertSheetItems(Ttabele& t, std::int32_t layer, const std::vector<SheetLineRow>& lines,
                                   const std::vector<SheetTextRow>& texts, const std::string& fontName) {
    SheetInsertResult out;
    if (!detail::hasMap(t)) return out;
    detail::requireWritable(t);
    {
        // A second read-only handle does the lookup, so the cursor of t.Opis stays where the
        // caller left it, and the layer is known to exist before the edit opens.
        detail::Table opis = t.Opis.openAnother(kavro::db::OpenMode::ReadOnly);
        if (!opis.findKey({detail::Value(layer)}))
            throw DbError(DbError::Kind::NotFound, "Warstwa " + std::to_string(layer) + " nie istnieje.");
    }
    // The texts below open edits of their own: they join this one.
    detail::EditContext ctx(t);
    for (const SheetLineRow& l : lines) {
        // Point number -1 leaves the end without a point.
        t.Vertices[0] = {-1, l.X1, l.Y1, 0};
        t.Vertices[1] = {-1, l.X2, l.Y2, 0};
        t.VertexCount = 2;
        double area = 0;
        out.Objects.push_back(t.StoreObject(-1, layer, 0, 'o', true, area));
    }
    for (const SheetTextRow& x : texts)
        out.Texts.push_back(InsertText(t, x.Text, fontName, x.X, x.Y, x.Height, x.Angle, layer, 0, 0, false, x.Style));
    ctx.commit();
    return out;
}

}  // namespace kavro::edits
