/*
 * Writes a new o row, a dp link chain and, where the layer has one, a data-set row for each ring,
 * then deletes the objects being replaced. The work runs in three passes: read what the sources
 * hand on, write the new objects, remove the old ones. The order matters, because the deletion
 * takes away the rows that the first pass copies and the owner links that the second pass moves.
 * All passes share one EditContext, and only its commit at the end makes them last.
 */
#include "core/edits/segmentrings.h"

#include <map>
#include <optional>
#include <string>

#include "core/edits/editcontext.h"
#include "platform/db/table.h"

namespace kavro::edits {

using detail::EditContext;
using detail::IntegerOr;
using kavro::db::DbError;
using kavro::db::Table;
using kavro::db::Value;

namespace {

// Values kept apart from the tables, since the later appends move the cursors off the source rows.
// The defaults serve a ring without a source, or one whose source is not found.
struct SegRingsCarried {
    std::int32_t Wzor = 0, WzorKolor = 0, IdOld = -1;
    bool Ozn = false, T = false;
    std::optional<std::vector<Value>> DataSetRow;  // every field; the id field skipped on copy
};

}  // namespace

SegmentRingsResult ReplaceRingsFromSegments(Ttabele& t, char kind, std::int32_t layer,
                                            const std::vector<SegmentRing>& rings,
                                            const std::vector<std::int32_t>& oldObjects) {
    SegmentRingsResult out;
    if (!detail::hasMap(t)) throw DbError(DbError::Kind::NotFound, "Brak mapy dla tabeli " + t.TableName() + ".");
    // Every letter other than 'u' is taken as 'd', so the rows written below carry one of these
    // two letters.
    kind = kind == 'u' ? 'u' : 'd';
    for (const SegmentRing& r : rings)
        if (r.Segments.size() < 2) throw DbError(DbError::Kind::Range, "Za mało czołówek obiektu");
    detail::requireWritable(t);
    EditContext ctx(t);
    const detail::LayerInfo& info = ctx.layer(layer);
    detail::DataSet* ds = info.zbior && !info.typZ ? ctx.dataSet(layer) : nullptr;

    // What the old objects hand on, read before anything changes.
    std::map<std::int32_t, SegRingsCarried> carried;
    Table& o = t.O;
    const int idOldField = o.fieldIndex("id_old");
    for (const SegmentRing& r : rings) {
        // Several rings may follow one source, as when a parcel falls into two; its values are
        // read once and handed to each of them.
        if (r.SourceIdO <= 0 || carried.count(r.SourceIdO)) continue;
        o.setIndex("");
        if (!o.findKey({Value(r.SourceIdO)})) continue;
        SegRingsCarried c;
        if (t.ObjectFields.wzor) c.Wzor = static_cast<std::int32_t>(IntegerOr(t.ObjectFields.wzor.get()));
        if (t.ObjectFields.wzor_kolor)
            c.WzorKolor = static_cast<std::int32_t>(IntegerOr(t.ObjectFields.wzor_kolor.get()));
        if (t.ObjectFields.ozn && !t.ObjectFields.ozn->isNull()) c.Ozn = t.ObjectFields.ozn->asBool();
        if (t.ObjectFields.t && !t.ObjectFields.t->isNull()) c.T = t.ObjectFields.t->asBool();
        if (idOldField >= 0) c.IdOld = static_cast<std::int32_t>(IntegerOr(o.field(idOldField), -1));
        // find leaves the data set's cursor on the source's row, and the loop below reads its
        // fields from there.
        if (ds && ds->find(r.SourceIdO)) {
            std::vector<Value> row;
            for (int f = 0; f < ds->table.fieldCount(); ++f) row.push_back(ds->table.field(f).value());
            c.DataSetRow = std::move(row);
        }
        carried.emplace(r.SourceIdO, std::move(c));
    }

    Table& dp = t.DP;
    for (const SegmentRing& r : rings) {
        // The link chain in walk order, each link pointing at the next.
        dp.setIndex("");
        // A row's id is read only after its post, so each link is written with Next 0 and the one
        // before it is then edited to point at it. Segments 5, 8, 9 landing in rows 101, 102, 103
        // get Next 102, 103, 0, and the object's Id becomes 101.
        std::int32_t first = 0, previous = 0;
        for (std::int32_t segment : r.Segments) {
            dp.append();
            t.LinkFields.Id_cz->setInteger(segment);
            t.LinkFields.Next->setInteger(0);
            dp.post();
            const auto id = static_cast<std::int32_t>(dp.rowId());
            if (previous != 0) {
                if (!dp.findKey({Value(previous)})) throw DbError(DbError::Kind::NotFound, "Brak wiązania czołówki.");
                dp.edit();
                t.LinkFields.Next->setInteger(id);
                dp.post();
            } else {
                first = id;
            }
            previous = id;
        }
        const auto it = carried.find(r.SourceIdO);
        const SegRingsCarried c = it != carried.end() ? it->second : SegRingsCarried{};
        o.setIndex("");
        o.append();
        t.ObjectFields.Typ->setString(std::string(1, kind));
        t.ObjectFields.Warstwa->setInteger(layer);
        t.ObjectFields.Id->setInteger(first);
        t.ObjectFields.Max_x->setFloat(r.MaxX);
        t.ObjectFields.Max_y->setFloat(r.MaxY);
        t.ObjectFields.Min_x->setFloat(r.MinX);
        t.ObjectFields.Min_y->setFloat(r.MinY);
        t.ObjectFields.Typ_l->setInteger(0);
        if (t.ObjectFields.wzor) t.ObjectFields.wzor->setInteger(c.Wzor);
        if (t.ObjectFields.wzor_kolor) t.ObjectFields.wzor_kolor->setInteger(c.WzorKolor);
        if (t.ObjectFields.ozn) t.ObjectFields.ozn->setBool(c.Ozn);
        if (t.ObjectFields.t) t.ObjectFields.t->setBool(c.T);
        if (t.ObjectFields.kolor) t.ObjectFields.kolor->setInteger(-1);
        if (idOldField >= 0) o.field(idOldField).setInteger(c.IdOld);
        o.post();
        const auto idO = static_cast<std::int32_t>(o.rowId());
        out.NewIds.push_back(idO);

        if (ds && ds->idField >= 0) {
            Table& set = ds->table;
            set.append();
            // The copy goes field by field and leaves out the id field, which must name the new
            // object and not the source.
            if (c.DataSetRow)
                for (int f = 0; f < set.fieldCount() && f < static_cast<int>(c.DataSetRow->size()); ++f)
                    if (f != ds->idField) set.field(f).setValue((*c.DataSetRow)[static_cast<std::size_t>(f)]);
            set.field(ds->idField).setInteger(idO);
            set.post();
        }

        // Changing id_o takes the text out of the searched key, so the next findKey meets the next
        // text until none is left. With equal ids the key would never change and the loop would
        // not end, hence the test. Of two rings with one source, the first takes the texts.
        if (r.SourceIdO > 0 && r.SourceIdO != idO) {
            Table& n = ctx.textsByOwner();
            const std::string letter(1, kind);
            while (n.findKey({Value(letter), Value(r.SourceIdO)})) {
                n.edit();
                n.field("id_o").setInteger(idO);
                n.post();
            }
        }
    }

    // The replaced objects, their chains and data-set rows; segments stay.
    for (std::int32_t idO : oldObjects)
        if (detail::deleteObject(ctx, idO, true, false, SharedSegments::Keep)) ++out.Deleted;
    // The old objects go only after their texts have moved: deleting an object cuts the owner link
    // of the texts still on it and would leave them free.
    ctx.commit();
    return out;
}

}  // namespace kavro::edits
