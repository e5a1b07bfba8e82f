/*
 * Looks up or appends rows of the layer table and edits single point rows, each change inside an
 * EditContext. EnsureImportLayer scans for the name first and opens its write scope only when it
 * has to append, so a repeated import gets the same layer back. SetPointCells looks for the row
 * before it starts an edit.
 */
#include "core/edits/importlayers.h"

#include <algorithm>

#include "core/edits/editcontext.h"
#include "core/store/Ttabele.h"
#include "platform/db/table.h"
#include "platform/text/codepage.h"

namespace kavro::edits {

using kavro::db::DbError;
using kavro::db::OpenMode;
using kavro::db::Table;

namespace {

// The Nr of the layer named `name`, 0 when none.
std::int32_t layerNamed(Ttabele& t, const std::string& name) {
    Table opis = t.Opis.openAnother(OpenMode::ReadOnly);
    for (opis.first(); opis.hasCurrent();) {
        if (kavro::text::equalsNoCase(opis["Nazwa"].asString(), name))
            return static_cast<std::int32_t>(opis["Nr"].asInteger());
        opis.next();
        if (opis.eof()) break;
    }
    return 0;
}

}  // namespace

std::int32_t EnsureImportLayer(Ttabele& t, const std::string& name, std::int32_t lineType) {
    if (!detail::hasMap(t)) throw DbError(DbError::Kind::NotFound, "Brak mapy");
    // Tested before the read-only check, so a read-only layer table is refused only when a row
    // would have to be appended. A layer found keeps its own line type; lineType counts for a new
    // one alone.
    if (const std::int32_t nr = layerNamed(t, name); nr > 0) return nr;
    if (t.Opis.isReadOnly())
        throw DbError(DbError::Kind::ReadOnly, "Tabela " + t.TableName() + " jest otwarta tylko do odczytu.");
    // Declared before the context, which rolls back before it closes.
    Table opis = t.Opis.openAnother();
    detail::EditContext ctx(t, detail::EditContext::Scopes::OnWrite);
    // Both maxima start at 0, so an empty table gives Nr 1. Layers 1, 2 and 7 give 8; the gap at 3
    // is not filled.
    std::int64_t maxNr = 0, maxKolej = 0;
    const bool hasKolej = opis.hasField("Kolej");
    for (opis.first(); opis.hasCurrent();) {
        maxNr = std::max(maxNr, opis["Nr"].asInteger());
        if (hasKolej) maxKolej = std::max(maxKolej, opis["Kolej"].asInteger());
        opis.next();
        if (opis.eof()) break;
    }
    ctx.join(opis);
    opis.append();
    opis["Nr"].setInteger(maxNr + 1);
    opis["Nazwa"].setString(name);
    opis["Widoczna"].setBool(true);
    opis["Wybieralna"].setBool(true);
    opis["Edytowalna"].setBool(false);
    opis["Typ_lini"].setInteger(lineType);
    opis["Kolor"].setInteger(0);
    opis["Zbior"].setBool(false);
    if (opis.hasField("N_n")) opis["N_n"].setString("");
    if (opis.hasField("N_p")) opis["N_p"].setString("");
    if (hasKolej) opis["Kolej"].setInteger(maxKolej + 1);
    opis.post();
    ctx.commit();
    return static_cast<std::int32_t>(maxNr + 1);
}

bool SetPointCells(Ttabele& t, std::int32_t id, std::span<const PointCell> cells) {
    detail::requireWritable(t, false);
    detail::EditContext ctx(t, detail::EditContext::Scopes::PointsOnly);
    Table& p = ctx.points();
    if (!p.findRowId(id)) return false;
    p.edit();
    // A cell that cannot be set, or a failed post, cancels the open edit before the exception goes
    // on; ctx is then left without commit().
    try {
        for (const PointCell& c : cells) {
            const int f = p.fieldIndex(c.Column);
            if (f >= 0) p.field(f).setValue(c.Value);
        }
        p.post();
    } catch (...) {
        p.cancel();
        throw;
    }
    ctx.commit();
    return true;
}

}  // namespace kavro::edits
