/*
 * Moves a texts table to the present layout in one transaction; whether wyb was missing at the
 * start decides if every row is rewritten or just those whose Napis fails to read.
 */
#include "core/edits/oldtexts.h"

#include <exception>

#include "core/store/Ttabele.h"
#include "core/store/rows.h"
#include "platform/db/table.h"

namespace kavro::edits {

int ConvertOldLayoutTexts(kavro::db::Table& t, double mapScale) {
    // Taken before addField, since the field exists afterwards and the test would no longer tell
    // an old table.
    const bool old = !t.hasField("wyb");
    kavro::db::Transaction tx(t);
    if (old) t.addField({"wyb", kavro::db::FieldType::Bool});
    kavro::store::OldLayoutText text(t);
    kavro::db::Field napis = t.field("Napis");
    int rewritten = 0;
    t.setIndex("");
    kavro::store::forEachRow(t, [&] {
        bool readable = true;
        try {
            (void)napis.asString();
        } catch (const std::exception&) {
            readable = false;
        }
        if (!old && readable) return;
        t.edit();
        if (!readable) napis.setString("B");
        if (old) text.ConvertRow(mapScale);
        t.post();
        ++rewritten;
    });
    tx.commit();
    return rewritten;
}

}  // namespace kavro::edits
