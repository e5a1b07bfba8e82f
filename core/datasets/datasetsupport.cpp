#include "core/datasets/datasetsupport.h"

#include "core/datasets/layerdatasets.h"
#include "core/store/Ttabele.h"
#include "platform/text/codepage.h"
#include "platform/ui/ui.h"

namespace kavro::datasets {

using kavro::db::OpenMode;
using kavro::db::Table;
using kavro::db::Value;

void ReportError(const std::string& text) { kavro::ui::showError(text); }

bool RequireMap(const Ttabele& table) {
    if (table.IsOpen() && table.HasMapTables()) return true;
    ReportError("Tabela " + table.TableName() + " nie ma mapy.");
    return false;
}

Table OpenSetTable(Ttabele& table, std::int32_t nr) {
    const std::string path = DataSetPath(table, nr);
    if (!kavro::db::tableExists(path))
        throw kavro::db::DbError(kavro::db::DbError::Kind::NotFound,
                                 "Warstwa " + std::to_string(nr) + " nie ma zbioru danych.");
    return Table::open(path);
}

bool ReadLayer(Ttabele& table, std::int32_t nr, LayerRow& out) {
    Table opis = table.Opis.openAnother(OpenMode::ReadOnly);
    opis.setIndex("");
    if (!opis.findKey({Value(nr)})) {
        ReportError("Warstwa " + std::to_string(nr) + " nie istnieje.");
        return false;
    }
    out.Nr = nr;
    out.Zbior = opis.field("Zbior").asBool();
    out.Typ_z = opis.field("Typ_z").asBool();
    out.Typ_w = opis.field("Typ_w").asString();
    out.N_n = opis.field("N_n").asString().substr(0, 100);
    out.N_p = opis.field("N_p").asString().substr(0, 100);
    return true;
}

std::string IndexNamed(const Table& t, std::string_view name) {
    for (const std::string& n : t.indexNames())
        if (kavro::text::equalsNoCase(n, name)) return n;
    return std::string(name);
}

bool AcceptableFieldName(std::string_view name) {
    if (name.empty()) return false;
    for (unsigned char c : name)
        if (c == '"' || c < 0x20 || c == 0x7f) return false;
    if (name.size() >= 3) {
        const std::string_view tail = name.substr(name.size() - 3);
        if (kavro::text::equalsNoCase(tail, ".db")) return false;
    }
    return true;
}

std::string RefusedFieldNameText(const std::string& name) { return name + " nie może być nazwą pola"; }

}  // namespace kavro::datasets
