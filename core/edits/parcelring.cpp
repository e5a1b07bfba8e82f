/*
 * Stores parcel and land-use rings with the values that hang on them. StoreParcelRing notes the
 * old ring's points, deletes the old object, and passes the new vertices to StoreObject through
 * the t.Vertices buffer. It then writes the fronts, found by pairs of point ids, and the data-set
 * row, found by the object id; unused helper points go last, when the new ring's rows can show
 * what is still named. StoreAdjustedAreas is a separate batch write of one field, and adds that
 * field before it opens its edit context.
 */
#include "core/edits/parcelring.h"

#include <algorithm>
#include <set>

#include "core/edits/editcontext.h"
#include "core/store/pointtable.h"
#include "platform/db/table.h"

namespace kavro::edits {

using detail::EditContext;
using detail::IntegerOr;
using kavro::db::DbError;
using kavro::db::Table;
using kavro::db::Value;

namespace {

// Stands for no value: an area below it is written, one equal to it or above clears the field.
constexpr double kParcelNoValue = 1e20;

// Point ids of the ring of o row `idO` when it is a parcel or land use;
// the o row's letter in `typ` (0 when there is no such object).
std::vector<std::int32_t> oldRingPoints(Ttabele& t, std::int32_t idO, char& typ) {
    typ = 0;
    std::vector<std::int32_t> ids;
    Table& o = t.O;
    o.setIndex("");
    if (idO < 0 || !o.findKey({Value(idO)})) return ids;
    const char letter = detail::letterOf(t.ObjectFields.Typ->asString());
    // With typ left at 0 StoreParcelRing has nothing to replace: it deletes no object and stores
    // the ring with -1 for the id.
    if (letter != 'd' && letter != 'u') return ids;
    typ = letter;
    const std::int32_t first = IntegerOr(t.ObjectFields.Id.get());
    // LoadObject fills the same buffer that StoreObject later reads, so the ids are copied out and
    // the count goes back to 0 before the new ring is put in.
    if (first > 0 && t.LoadObject(idO, first, letter))
        for (int i = 0; i < t.VertexCount; ++i) ids.push_back(t.Vertices[static_cast<std::size_t>(i)].PointId);
    t.VertexCount = 0;
    return ids;
}

// Deletes those of `candidates` that are helper points no vertex row and no
// segment names any more.
void dropUnusedRingHelpers(EditContext& ctx, const std::set<std::int32_t>& candidates) {
    for (std::int32_t id : candidates) {
        Table& p = ctx.points();
        if (!p.findKey({Value(id)})) continue;
        if (IntegerOr(p.field("pomoc")) != kavro::store::HelperPointMark) continue;
        if (ctx.verticesByPoint().findKey({Value(id)})) continue;
        // A segment can name the point at either end, so both indexes are tried before the point
        // counts as unused.
        if (ctx.segmentsByP1().findKey({Value(id)})) continue;
        if (ctx.segmentsByP2().findKey({Value(id)})) continue;
        Table& again = ctx.points();
        // Found again right before the delete, so that the row removed is this id whatever the
        // lookups in between did to the cursor.
        if (again.findKey({Value(id)})) again.deleteRow();
    }
}

}  // namespace

ParcelRingResult StoreParcelRing(Ttabele& t, const ParcelRingRequest& r) {
    ParcelRingResult out;
    if (!detail::hasMap(t)) throw DbError(DbError::Kind::NotFound, "Brak mapy dla tabeli " + t.TableName() + ".");
    const std::size_t n = r.Ring.size();
    if (n < 3) throw DbError(DbError::Kind::Range, "Za mało punktów");
    if (n > static_cast<std::size_t>(Ttabele::MaxVertices))
        throw DbError(DbError::Kind::Range, "Obiekt ma więcej niż " + std::to_string(Ttabele::MaxVertices) +
                                                " wierzchołków. Obiekt nie został zapisany.");
    for (const ParcelRingVertex& v : r.Ring)
        if (v.PointId <= 0) throw DbError(DbError::Kind::Range, "Wierzchołek obiektu bez punktu w tabeli.");
    const char kind = r.Kind == 'u' ? 'u' : 'd';
    detail::requireWritable(t);
    EditContext ctx(t);

    char oldTyp = 0;
    const std::vector<std::int32_t> oldPoints = oldRingPoints(t, r.IdO, oldTyp);
    std::int32_t idO = -1;
    if (oldTyp != 0) {
        // The old object goes before the new ring is written, and its Id_o is handed to
        // StoreObject so that the ring takes over the same id.
        detail::deleteObject(ctx, r.IdO, false, false);
        idO = r.IdO;
    }

    for (std::size_t i = 0; i < n; ++i) t.Vertices[i] = {r.Ring[i].PointId, r.Ring[i].X, r.Ring[i].Y, 0};
    t.VertexCount = static_cast<int>(n);
    double area = 0;
    try {
        out.IdO = t.StoreObject(idO, r.Layer, 0, kind, false, area);
    } catch (...) {
        t.VertexCount = 0;
        throw;
    }
    t.VertexCount = 0;
    out.Area = area;
    out.Replaced = idO >= 0;

    // The measured fronts of the ring's sides, in their shared segments.
    Table& cz = ctx.segmentsByP1();
    for (std::size_t k = 0; k < n; ++k) {
        std::int32_t a = r.Ring[k].PointId, b = r.Ring[(k + 1) % n].PointId;
        // The key has the smaller id first: a side from point 12 to point 7 is looked up as (7,
        // 12). The segment is shared, so the front written here also holds for a neighbour on that
        // side.
        if (b < a) std::swap(a, b);
        if (!cz.findKey({Value(a), Value(b)})) continue;
        cz.edit();
        cz.field("cz_z").setFloat(r.Ring[k].MeasuredFront);
        cz.post();
    }

    // The object's own data-set row.
    const detail::LayerInfo& layer = ctx.layer(r.Layer);
    if (layer.zbior && !layer.typZ) {
        if (detail::DataSet* ds = ctx.dataSet(r.Layer)) {
            Table& set = ds->table;
            if (ds->idField >= 0) {
                // A missing row is first posted with the id alone and then found again, so the
                // edit below works on the object's row in both cases.
                if (!ds->find(out.IdO)) {
                    set.append();
                    set.field(ds->idField).setInteger(out.IdO);
                    set.post();
                    if (!ds->find(out.IdO)) throw DbError(DbError::Kind::NotFound, "Brak wiersza obiektu w zbiorze danych.");
                }
                set.edit();
                // A named field that the set lacks is passed over without an error, so the row may
                // take less than the request holds.
                if (!r.NumberField.empty() && !r.Number.empty() && set.fieldIndex(r.NumberField) >= 0)
                    set.field(r.NumberField).setString(r.Number);
                if (!r.AreaField.empty() && set.fieldIndex(r.AreaField) >= 0) set.field(r.AreaField).setFloat(area);
                if (set.fieldIndex("Pow_ew") >= 0) {
                    if (r.RegisteredArea < kParcelNoValue)
                        set.field("Pow_ew").setFloat(r.RegisteredArea);
                    else
                        set.field("Pow_ew").clear();
                }
                set.post();
            }
        }
    }

    // Old points less those still in the ring: old 3, 5, 8 and new 3, 8, 9 leave 5 as the one
    // candidate. For a new object the set is empty and nothing is dropped.
    std::set<std::int32_t> dropped(oldPoints.begin(), oldPoints.end());
    for (const ParcelRingVertex& v : r.Ring) dropped.erase(v.PointId);
    dropUnusedRingHelpers(ctx, dropped);
    ctx.commit();
    return out;
}

}  // namespace kavro::edits

namespace kavro::edits {

bool StoreAdjustedAreas(Ttabele& t, std::int32_t layer, const std::vector<std::pair<std::int32_t, double>>& areas) {
    const std::string path = kavro::store::TableFilePath(t.MapFolder(), std::to_string(layer));
    if (!detail::hasMap(t) || !kavro::db::tableExists(path)) return false;
    bool hasField = false;
    {
        // The handle lives in this block alone, so it is gone before the table's structure is
        // changed.
        Table set = Table::open(path, kavro::db::OpenMode::ReadOnly);
        hasField = set.hasField("Pow_wyr");
    }
    if (!hasField) {
        // t.Spare may have this same file open; it is closed ahead of ALTER TABLE and is not
        // reopened here.
        const bool spareOpen = t.Spare.isOpen() && t.Spare.path() == path;
        if (spareOpen) t.Spare.close();
        kavro::db::Query q(t.MapFolder());
        q.exec("ALTER TABLE " + kavro::db::quoteTableName(std::to_string(layer) + ".db") + " ADD Pow_wyr FLOAT");
    }
    EditContext ctx(t, EditContext::Scopes::OnWrite);
    detail::DataSet* ds = ctx.dataSet(layer);
    if (!ds) return false;
    const int field = ds->table.fieldIndex("Pow_wyr");
    for (const auto& [idO, m2] : areas) {
        // An id without a data-set row is skipped, and the remaining areas are still written.
        if (!ds->find(idO)) continue;
        ds->table.edit();
        if (m2 < kParcelNoValue)
            ds->table.field(field).setFloat(m2);
        else
            ds->table.field(field).clear();
        ds->table.post();
    }
    ctx.commit();
    return true;
}

}  // namespace kavro::edits
