#include "core/edits/datasetedits.h"

#include "core/edits/editcontext.h"
#include "core/store/Ttabele.h"
#include "platform/db/table.h"
#include "platform/text/codepage.h"

namespace kavro::edits {

using detail::EditContext;
using kavro::db::DbError;
using kavro::db::FieldType;
using kavro::db::Table;
using kavro::db::Value;

namespace {

// The data set of layer `nr` opened in the edit.
detail::DataSet& setOf(EditContext& ctx, std::int32_t nr) {
    detail::DataSet* set = ctx.dataSet(nr);
    if (!set) throw DbError(DbError::Kind::NotFound, "Warstwa " + std::to_string(nr) + " nie ma zbioru danych.");
    return *set;
}

int requireField(Table& set, const std::string& field) {
    const int f = set.fieldIndex(field);
    if (f < 0) throw DbError(DbError::Kind::NotFound, "Brak pola " + field + " w zbiorze danych.");
    return f;
}

}  // namespace

bool SetDataSetValue(Ttabele& t, std::int32_t nr, std::int32_t idO, const std::string& field, const std::string& text) {
    EditContext ctx(t, EditContext::Scopes::OnWrite);
    detail::DataSet& ds = setOf(ctx, nr);
    Table& set = ds.table;
    set.setIndex("");
    if (!set.findKey({Value(idO)})) return false;
    const int f = requireField(set, field);
    set.edit();
    try {
        const FieldType type = set.fields()[static_cast<std::size_t>(f)].type;
        if (text.empty() && type != FieldType::Text && type != FieldType::Memo)
            set.field(f).clear();
        else if (type == FieldType::Bool)
            set.field(f).setBool(text == "1" || kavro::text::equalsNoCase(text, "true"));
        else
            set.field(f).setString(text);
        set.post();
    } catch (...) {
        set.cancel();
        throw;
    }
    ctx.commit();
    return true;
}

DataSetWrite WriteDataSetTexts(Ttabele& t, std::int32_t nr, const std::string& field,
                               const std::vector<DataSetText>& texts) {
    DataSetWrite out;
    EditContext ctx(t, EditContext::Scopes::OnWrite);
    Table& set = setOf(ctx, nr).table;
    const int f = requireField(set, field);
    set.setIndex("");
    try {
        for (const DataSetText& v : texts) {
            if (!set.findKey({Value(v.IdO)})) continue;
            set.edit();
            set.field(f).setString(v.Text);
            set.post();
            ++out.Written;
        }
    } catch (const DbError& e) {
        if (set.state() != Table::State::Browse) set.cancel();
        out.Error = e.message();
    }
    ctx.commit();
    return out;
}

int AppendDataSetRows(Ttabele& t, std::int32_t nr, const std::vector<NewDataSetRow>& rows) {
    EditContext ctx(t, EditContext::Scopes::OnWrite);
    detail::DataSet* ds = ctx.dataSet(nr);
    if (!ds) return 0;
    Table& set = ds->table;
    const int idField = set.fieldIndex("id_o");
    if (idField < 0) throw DbError(DbError::Kind::NotFound, "Brak pola Id_o w zbiorze danych " + set.path());
    const int numberField = set.fieldIndex("numer");
    int appended = 0;
    for (const NewDataSetRow& r : rows) {
        set.append();
        set.field(idField).setInteger(r.IdO);
        if (numberField >= 0 && r.Number) set.field(numberField).setString(*r.Number);
        set.post();
        ++appended;
    }
    ctx.commit();
    return appended;
}

void SetLayerDataSetFields(Ttabele& t, const std::vector<LayerDataSetFields>& layers,
                           const std::function<void()>& alongside) {
    EditContext ctx(t, EditContext::Scopes::OnWrite);
    ctx.join(t.Opis);
    Table opis = t.Opis.openAnother();
    opis.setIndex("");
    for (const LayerDataSetFields& l : layers) {
        if (!opis.findKey({Value(l.Nr)}))
            throw DbError(DbError::Kind::NotFound, "Warstwa " + std::to_string(l.Nr) + " nie istnieje.");
        opis.edit();
        if (l.Zbior) opis.field("Zbior").setBool(*l.Zbior);
        if (l.Typ_z) opis.field("Typ_z").setBool(*l.Typ_z);
        if (l.N_n) opis.field("N_n").setString(*l.N_n);
        if (l.N_p) opis.field("N_p").setString(*l.N_p);
        opis.post();
    }
    opis.close();
    if (alongside) alongside();
    ctx.commit();
}

}  // namespace kavro::edits
