/*
 * Looks up single rows of opis, each time through a second read-only cursor, so the search does
 * not move the cursor that the table object itself uses. No map tables, an empty name or a row
 * that is not found give the "no layer" answer, while a missing name index throws.
 */
#include "core/layers/layers.h"

#include <optional>
#include <string_view>

#include "core/store/Ttabele.h"
#include "platform/db/table.h"
#include "platform/text/codepage.h"

using kavro::db::DbError;
using kavro::db::OpenMode;
using kavro::db::Table;
using kavro::db::Value;

namespace {

// The table's own spelling of an index name.
std::string ownIndex(const Table& t, std::string_view name) {
    for (const std::string& n : t.indexNames())
        if (kavro::text::equalsNoCase(n, name)) return n;
    throw DbError(DbError::Kind::NotFound, "Brak indeksu " + std::string(name) + " w tabeli " + t.path());
}

}  // namespace

namespace kavro::layers {

std::int32_t FindLayerNr(Ttabele& table, const std::string& name) {
    if (!table.HasMapTables() || name.empty()) return 0;
    Table opis = table.Opis.openAnother(OpenMode::ReadOnly);
    // The key is a name here, so the name index must be set before findKey; GetLayerKind sets none
    // and searches by Nr.
    opis.setIndex(ownIndex(opis, "nazwai"));
    if (!opis.findKey({Value(name)})) return 0;
    return static_cast<std::int32_t>(opis.field("Nr").asInteger());
}

}  // namespace kavro::layers

char GetLayerKind(Ttabele& t, std::int32_t nr) {
    if (!t.HasMapTables()) return '\0';
    Table opis = t.Opis.openAnother(OpenMode::ReadOnly);
    if (!opis.findKey({Value(nr)})) return '\0';
    const std::string typW = opis.field("Typ_w").asString();
    return typW.empty() ? '\0' : typW[0];
}
