/*
 * Writes single rows of opis and owik for the legend and the palette, each call as one edit. The
 * work goes through a second cursor, so the position of the shared table object stays put. The
 * opis functions look the layer up before they open the edit, and join their cursor to it before
 * the first write.
 */
#include "core/edits/layerrows.h"

#include "core/edits/editcontext.h"
#include "core/store/Ttabele.h"
#include "platform/db/table.h"

namespace kavro::edits {

namespace {

using detail::EditContext;
using kavro::db::Table;
using kavro::db::Value;

bool opisWritable(Ttabele& t) { return detail::hasMap(t) && t.Opis.isOpen() && !t.Opis.isReadOnly(); }

// An unset optional leaves the column as it is, which is different from writing false.
void setBool(Table& opis, const char* field, const std::optional<bool>& v) {
    if (v) opis.field(field).setBool(*v);
}
void setInteger(Table& opis, const char* field, const std::optional<std::int32_t>& v) {
    if (v && opis.hasField(field)) opis.field(field).setInteger(*v);
}

}  // namespace

bool ChangeLayerRow(Ttabele& t, std::int32_t nr, const LayerRowChange& c) {
    if (!opisWritable(t)) return false;
    Table opis = t.Opis.openAnother();
    opis.setIndex("");
    if (!opis.findKey({Value(nr)})) return false;
    EditContext ctx(t);
    ctx.join(opis);
    opis.edit();
    setBool(opis, "Widoczna", c.Visible);
    setBool(opis, "Wybieralna", c.Selectable);
    setBool(opis, "Edytowalna", c.Editable);
    // The column holds the opposite of the switch: Printable true writes false.
    if (c.Printable && opis.hasField("print")) opis.field("print").setBool(!*c.Printable);
    setInteger(opis, "Kolor", c.Colour);
    setInteger(opis, "Typ_lini", c.LineType);
    setInteger(opis, "wzor", c.Pattern);
    setInteger(opis, "IdFolder", c.Folder);
    opis.post();
    ctx.commit();
    return true;
}

bool SetEditableLayer(Ttabele& t, std::int32_t nr, bool editable) {
    if (!opisWritable(t)) return false;
    Table opis = t.Opis.openAnother();
    opis.setIndex("");
    if (!opis.findKey({Value(nr)})) return false;
    EditContext ctx(t);
    ctx.join(opis);
    // The other layers lose the mark first. Rows whose mark is null or already false are skipped,
    // so they are not rewritten.
    if (editable)
        for (opis.first(); opis.hasCurrent() && !opis.eof(); opis.next()) {
            if (opis.field("Nr").asInteger() == nr) continue;
            const kavro::db::Field e = opis.field("Edytowalna");
            if (e.isNull() || !e.asBool()) continue;
            opis.edit();
            opis.field("Edytowalna").setBool(false);
            opis.post();
        }
    // The loop has moved the cursor off the layer's row, so it is looked up again before the edit.
    if (!opis.findKey({Value(nr)})) return false;
    opis.edit();
    if (editable) {
        opis.field("Widoczna").setBool(true);
        opis.field("Wybieralna").setBool(true);
    }
    opis.field("Edytowalna").setBool(editable);
    opis.post();
    ctx.commit();
    return true;
}

bool AddCodeLayerRow(Ttabele& t, std::int32_t code, std::int32_t layer) {
    if (!detail::hasMap(t)) return false;
    Table owik = t.Owik.openAnother();
    owik.setIndex("");
    // A scan over all rows, so a code counts as present whatever its layer, even Id_w 0. Rows with
    // a null Kod are passed over.
    for (owik.first(); owik.hasCurrent() && !owik.eof(); owik.next())
        if (!owik.field("Kod").isNull() && owik.field("Kod").asInteger() == code) return false;
    EditContext ctx(t);
    owik.append();
    owik.field("Kod").setInteger(code);
    owik.field("Id_w").setInteger(layer);
    owik.post();
    ctx.commit();
    return true;
}

}  // namespace kavro::edits
