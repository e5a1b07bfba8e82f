/*
 * Changes the look of map elements row by row: line style, fill, colour, point marks and layer
 * visibility. Each operation opens an EditContext, works through cursors of its own so that the
 * table's cursors keep their rows, and commits once at the end; an exception before that undoes
 * the whole batch. Object and text changes go through setFields(), most point changes through
 * eachPoint().
 */
#include "core/edits/elementstyles.h"

#include <initializer_list>
#include <utility>

#include "core/edits/editcontext.h"

namespace kavro::edits {

namespace {

using detail::EditContext;
using kavro::db::Table;

// Sets integer fields of the row `id` of `t` where the fields exist; false
// when the row is missing.
bool setFields(Table& t, std::int64_t id, std::initializer_list<std::pair<const char*, std::int64_t>> values) {
    // Ids of 0 or below are turned away without a search. Callers here ignore the result, so a
    // missing row does not stop the batch.
    if (id <= 0 || !t.findRowId(id)) return false;
    t.edit();
    for (const auto& [name, v] : values)
        if (t.fieldIndex(name) >= 0) t.field(name).setInteger(v);
    t.post();
    return true;
}

}  // namespace

void SetObjectLineStyle(Ttabele& table, const std::vector<std::int32_t>& objects, std::int32_t lineType,
                        std::int32_t colour) {
    EditContext ctx(table);
    Table o = table.O.openAnother();
    for (std::int32_t id : objects) setFields(o, id, {{"Typ_l", lineType}, {"kolor", colour}});
    ctx.commit();
}

void SetObjectFill(Ttabele& table, const std::vector<std::int32_t>& objects, std::int32_t pattern,
                   std::int32_t colour) {
    EditContext ctx(table);
    Table o = table.O.openAnother();
    for (std::int32_t id : objects) setFields(o, id, {{"wzor", pattern}, {"wzor_kolor", colour}});
    ctx.commit();
}

void SetElementColour(Ttabele& table, const std::vector<ElementRef>& rows, std::int32_t colour) {
    EditContext ctx(table);
    Table o = table.O.openAnother(), n = table.N.openAnother(), p = table.Points.openAnother();
    for (const ElementRef& e : rows) {
        // Any other Kind also falls through to the point cursor here; the test on the next line is
        // what keeps such a reference from changing a point.
        Table& t = e.Kind == 'o' ? o : e.Kind == 'n' ? n : p;
        if (e.Kind == 'o' || e.Kind == 'n' || e.Kind == 'p') setFields(t, e.Id, {{"kolor", colour}});
    }
    ctx.commit();
}

namespace {

// Runs `write` on each point that exists, between edit() and post(), so the callback has only to
// set fields. The points-only scope means `write` must not touch other tables.
template <class F>
void eachPoint(Ttabele& table, const std::vector<std::int32_t>& points, F&& write) {
    EditContext ctx(table, EditContext::Scopes::PointsOnly);
    Table p = table.Points.openAnother();
    for (std::int32_t id : points) {
        if (!p.findRowId(id)) continue;
        p.edit();
        write(p);
        p.post();
    }
    ctx.commit();
}

}  // namespace

void SetPointColour(Ttabele& table, const std::vector<std::int32_t>& points, std::int32_t colour) {
    eachPoint(table, points, [&](Table& p) {
        if (p.fieldIndex("kolor") >= 0) p.field("kolor").setInteger(colour);
    });
}

void MarkPoints(Ttabele& table, const std::vector<std::int32_t>& points) {
    eachPoint(table, points, [](Table& p) { p.field("Ozn").setBool(true); });
}

void MarkPointRows(Ttabele& table, const std::vector<std::int64_t>& rows) {
    EditContext ctx(table, EditContext::Scopes::PointsOnly);
    Table p = table.Points.openAnother();
    p.setFieldForRows(p.fieldIndex("Ozn"), rows, kavro::db::Value(true));
    ctx.commit();
}

void SetLayerVisibility(Ttabele& table, const std::map<std::int64_t, bool>& shown) {
    EditContext ctx(table);
    Table opis = table.Opis.openAnother();
    if (!table.Opis.indexName().empty()) opis.setIndex(table.Opis.indexName());
    // opis is not among the files the context takes by itself, so it has to join before the first
    // post().
    ctx.join(opis);
    for (opis.first(); !opis.eof(); opis.next()) {
        const auto it = shown.find(opis["Nr"].asInteger());
        // With `shown` holding 3 true and 5 false, layer 3 is shown while 5 and an unlisted 7 are
        // hidden.
        const bool visible = it != shown.end() && it->second;
        // A null is written even when the layer is to be hidden, so the row ends with a definite
        // value.
        if (opis["Widoczna"].isNull() || opis["Widoczna"].asBool() != visible) {
            opis.edit();
            opis["Widoczna"].setBool(visible);
            opis.post();
        }
    }
    ctx.commit();
}

}  // namespace kavro::edits
