#include "core/edits/pointedits.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <set>
#include <utility>
#include <vector>

#include "core/codes/tkodk.h"
#include "core/edits/editcontext.h"
#include "core/store/Ttabele.h"
#include "core/store/objectgeometry.h"
#include "core/store/pointtable.h"
#include "platform/db/query.h"
#include "platform/fs/fs.h"
#include "platform/text/codepage.h"

namespace kavro::edits {

namespace detail {

using kavro::db::DbError;
using kavro::db::Field;
using kavro::store::HelperPointMark;
using kavro::store::NoValue;

namespace {

struct HelperUse {
    std::int32_t pointId;
    bool terminating;
    std::int32_t row;
};

// Deletes the helper points among `uses` that no l row and no segment end
// names any more. A helper with Kod -2 met before a chain's end survives.
void deleteUnusedHelpers(EditContext& ctx, const std::vector<HelperUse>& uses) {
    std::map<std::int32_t, bool> beforeEnd;  // point -> seen on a row before the chain's end
    for (const HelperUse& u : uses)
        if (u.pointId > 0) beforeEnd[u.pointId] = beforeEnd[u.pointId] || !u.terminating;
    for (const auto& [id, early] : beforeEnd) {
        Table& p = ctx.points();
        if (!p.findKey({Value(id)})) continue;
        if (IntegerOr(p.field("pomoc")) != HelperPointMark) continue;
        if (early && IntegerOr(p.field("Kod")) == -2) continue;
        if (ctx.verticesByPoint().findKey({Value(id)})) continue;
        if (ctx.segmentsByP1().findKey({Value(id)})) continue;
        if (ctx.segmentsByP2().findKey({Value(id)})) continue;
        Table& again = ctx.points();
        if (again.findKey({Value(id)})) again.deleteRow();
    }
}

// Deletes the l chain that starts at row `first`, following Next up to the
// row whose Next is 0 or `first`; a missing row ends it. Returns the points
// of the deleted rows.
std::vector<HelperUse> deleteVertexChain(EditContext& ctx, std::int32_t first) {
    std::vector<HelperUse> uses;
    Table& l = ctx.t.L;
    l.setIndex("");
    if (first <= 0 || !l.findKey({Value(first)})) return uses;
    const Field next = ctx.t.VertexFields.Next.get(), idp = ctx.t.VertexFields.Id_p.get();
    for (;;) {
        const std::int64_t nx = next.isNull() ? 0 : next.asInteger();
        const bool terminating = nx == 0 || nx == first;
        uses.push_back({IntegerOr(idp, -1), terminating, static_cast<std::int32_t>(l.rowId())});
        l.deleteRow();
        if (terminating) break;
        if (!(l.hasCurrent() && l.rowId() == nx) && !l.findKey({Value(nx)})) break;
    }
    return uses;
}

void deleteDataSetRow(EditContext& ctx, std::int32_t layer, std::int32_t id) {
    DataSet* ds = ctx.dataSet(layer);
    if (!ds) return;
    while (ds->find(id)) ds->table.deleteRow();
}

void deleteObjectDataSetRow(EditContext& ctx, std::int32_t layer, std::int32_t idO) {
    const LayerInfo& info = ctx.layer(layer);
    if (info.exists && info.zbior && !info.typZ) deleteDataSetRow(ctx, layer, idO);
}

// The segments of a deleted ring: kind u for a parcel's that land use
// shares, d the other way, "w" when both kinds still use it; deleted when
// nothing uses it.
void retypeSegments(EditContext& ctx, char ringLetter, const std::vector<std::int32_t>& segments) {
    std::set<std::int32_t> done;
    for (std::int32_t czId : segments) {
        if (!done.insert(czId).second) continue;
        Table& cz = ctx.t.CZ;
        cz.setIndex("");
        const bool exists = cz.findKey({Value(czId)});
        char next = 0;
        std::string typ;
        if (exists) {
            typ = ctx.t.SegmentFields.Typ->asString();
            if (typ != std::string(1, ringLetter)) next = ringLetter == 'd' ? 'u' : 'd';
        }
        std::vector<std::int32_t> links;
        Table& dp = ctx.linksBySegment();
        dp.setRange({Value(czId)}, {Value(czId)});
        for (; dp.hasCurrent();) {
            links.push_back(static_cast<std::int32_t>(dp.rowId()));
            dp.next();
            if (dp.eof()) break;
        }
        for (std::int32_t link : links) {
            const std::optional<Owner> owner = ctx.ringOwner(link);
            if (!owner) continue;
            if (next == 0)
                next = owner->typ;
            else if ((next == 'd' && owner->typ == 'u') || (next == 'u' && owner->typ == 'd'))
                next = 'w';
        }
        if (!exists) continue;
        if (!cz.findKey({Value(czId)})) continue;
        if (next == 0) {
            cz.deleteRow();
        } else if (typ != std::string(1, next)) {
            cz.edit();
            ctx.t.SegmentFields.Typ->setString(std::string(1, next));
            cz.post();
        }
    }
}

}  // namespace

namespace {

void freeTexts(EditContext& ctx, const std::vector<std::int64_t>& ids) {
    if (ids.empty()) return;
    Table& texts = ctx.t.N;
    texts.setIndex("");
    for (std::int64_t id : ids) {
        if (!texts.findKey({Value(id)})) continue;
        texts.edit();
        ctx.t.TextFields.Id_o->setInteger(0);
        texts.post();
    }
}

}  // namespace

void freeVertexLabels(EditContext& ctx, const std::vector<std::int32_t>& rows) {
    if (rows.empty() || !ctx.t.N.isOpen() || ctx.t.N.isEmpty()) return;
    std::vector<std::int64_t> owned;
    Table& n = ctx.textsByOwner();
    for (std::int32_t row : rows) {
        n.setRange({Value("L"), Value(row)}, {Value("L"), Value(row)});
        for (; n.hasCurrent();) {
            if (n.field("Typ_o").asString() == "L") owned.push_back(n.rowId());
            n.next();
            if (n.eof()) break;
        }
    }
    freeTexts(ctx, owned);
}

void freeTextsOf(EditContext& ctx, std::int32_t idO) {
    if (!ctx.t.N.isOpen() || ctx.t.N.isEmpty()) return;
    std::vector<std::int64_t> owned;
    Table& n = ctx.textsByOwner();
    // The index ignores case: "s" finds "S" too, "l" finds the "L" of vertex
    // labels, which the exact letter test leaves out.
    for (const char* letter : {"z", "o", "h", "b", "a", "s", "w", "e", "l", "d", "u"}) {
        n.setRange({Value(letter), Value(idO)}, {Value(letter), Value(idO)});
        for (; n.hasCurrent();) {
            if (isObjectLetter(letterOf(n.field("Typ_o").asString()))) owned.push_back(n.rowId());
            n.next();
            if (n.eof()) break;
        }
    }
    freeTexts(ctx, owned);
}

void freeOrphanTexts(EditContext& ctx) {
    if (!ctx.t.N.isOpen() || ctx.t.N.isEmpty()) return;
    std::vector<std::int64_t> orphans;
    {
        Table texts = ctx.t.N.openAnother();
        Table objects = ctx.t.O.openAnother();
        Table vertices = ctx.t.L.openAnother();
        const Field idO = texts.field("Id_o"), typO = texts.field("Typ_o");
        for (texts.first(); texts.hasCurrent();) {
            const std::int32_t owner = IntegerOr(idO);
            const std::string kind = typO.asString();
            if (owner > 0 && ((isObjectLetter(letterOf(kind)) && !objects.findKey({Value(owner)})) ||
                              (kind == "L" && !vertices.findKey({Value(owner)}))))
                orphans.push_back(texts.rowId());
            texts.next();
            if (texts.eof()) break;
        }
    }
    freeTexts(ctx, orphans);
}

bool deleteObject(EditContext& ctx, std::int32_t idO, bool deleteRow, bool deleteHelpers, SharedSegments shared) {
    Ttabele& t = ctx.t;
    Table& o = t.O;
    o.setIndex("");
    if (!o.findKey({Value(idO)})) return false;
    const char typ = letterOf(t.ObjectFields.Typ->asString());
    const std::int32_t layer = IntegerOr(t.ObjectFields.Warstwa.get());
    const std::int32_t id = IntegerOr(t.ObjectFields.Id.get());

    const auto removeRow = [&] {
        if (!deleteRow) return;
        if (o.findKey({Value(idO)})) o.deleteRow();
        deleteObjectDataSetRow(ctx, layer, idO);
        if (ctx.freeTextsPerObject) freeTextsOf(ctx, idO);
    };

    if (isChainLetter(typ)) {
        std::vector<HelperUse> uses = deleteVertexChain(ctx, id);
        if (deleteHelpers && typ != 'w') deleteUnusedHelpers(ctx, uses);
        if (ctx.freeTextsPerObject) {
            std::vector<std::int32_t> rows;
            for (const HelperUse& u : uses) rows.push_back(u.row);
            freeVertexLabels(ctx, rows);
        }
        removeRow();
        return true;
    }
    if (typ == 'e') {
        removeRow();
        if (deleteHelpers) deleteUnusedHelpers(ctx, {{id, true, 0}});
        return true;
    }
    if (typ == 'l') {
        removeRow();
        return true;
    }
    if (!isRingLetter(typ)) return false;

    if (deleteRow) {
        o.deleteRow();
    } else {
        o.edit();
        t.ObjectFields.Typ->setString("z");
        t.ObjectFields.Id->setInteger(-1);
        o.post();
    }
    std::vector<std::int32_t> segments;
    Table& dp = t.DP;
    dp.setIndex("");
    if (id > 0 && dp.findKey({Value(id)})) {
        const Field next = t.LinkFields.Next.get(), idCz = t.LinkFields.Id_cz.get();
        for (;;) {
            const std::int64_t nx = next.isNull() ? 0 : next.asInteger();
            segments.push_back(IntegerOr(idCz));
            dp.deleteRow();
            if (nx == 0) break;
            if (!(dp.hasCurrent() && dp.rowId() == nx) && !dp.findKey({Value(nx)})) break;
        }
    }
    if (shared == SharedSegments::Retype) retypeSegments(ctx, typ, segments);
    if (deleteRow) {
        deleteObjectDataSetRow(ctx, layer, idO);
        if (ctx.freeTextsPerObject) freeTextsOf(ctx, idO);
    }
    return true;
}

}  // namespace detail

using detail::EditContext;
using detail::IntegerOr;
using detail::Owner;
using kavro::db::DbError;
using kavro::db::Field;
using kavro::db::Table;
using kavro::db::Value;
using kavro::store::NoValue;

namespace {

std::vector<std::int32_t> rowsInRange(Table& t, std::int32_t key) {
    std::vector<std::int32_t> ids;
    t.setRange({Value(key)}, {Value(key)});
    for (; t.hasCurrent();) {
        ids.push_back(static_cast<std::int32_t>(t.rowId()));
        t.next();
        if (t.eof()) break;
    }
    return ids;
}

// Rows of cz on idp whose Id_p1 is `id` (the index leads with Id_p1).
std::vector<std::int32_t> segmentsStartingAt(EditContext& ctx, std::int32_t id) {
    return rowsInRange(ctx.segmentsByP1(), id);
}
std::vector<std::int32_t> segmentsEndingAt(EditContext& ctx, std::int32_t id) {
    return rowsInRange(ctx.segmentsByP2(), id);
}

std::vector<std::int32_t> circlesCentredOn(EditContext& ctx, std::int32_t pointId) {
    std::vector<std::int32_t> circles;
    if (pointId <= 0) return circles;
    Table& byId = ctx.objectsById();
    byId.setRange({Value(pointId)}, {Value(pointId)});
    for (; byId.hasCurrent();) {
        if (detail::letterOf(byId.field("Typ").asString()) == 'e')
            circles.push_back(static_cast<std::int32_t>(byId.rowId()));
        byId.next();
        if (byId.eof()) break;
    }
    return circles;
}

void leaveIndexes(Ttabele& t) {
    t.O.setIndex("");
    t.L.setIndex("");
    t.DP.setIndex("");
    t.CZ.setIndex("");
}

void detachPoint(EditContext& ctx, std::int32_t pointId, std::int32_t layer, bool withDataSet) {
    Ttabele& t = ctx.t;
    if (withDataSet) {
        const detail::LayerInfo& info = ctx.layer(layer);
        if (info.exists && info.zbior && info.typZ)
            if (detail::DataSet* ds = ctx.dataSet(layer))
                while (ds->find(pointId)) ds->table.deleteRow();
    }
    // Every vertex row on the point once: the object whose chain holds it
    // goes; a row that no object holds only loses its point.
    for (std::int32_t vertex : rowsInRange(ctx.verticesByPoint(), pointId)) {
        t.L.setIndex("");
        if (!t.L.findKey({Value(vertex)})) continue;  // went with an earlier object
        if (const std::optional<Owner> owner = ctx.chainOwner(vertex))
            detail::deleteObject(ctx, owner->idO, true, true);
        t.L.setIndex("");
        if (t.L.findKey({Value(vertex)}) && IntegerOr(t.VertexFields.Id_p.get(), -1) == pointId) {
            t.L.edit();
            t.VertexFields.Id_p->setInteger(-1);
            t.L.post();
        }
    }
    // Circles centred on the point.
    for (std::int32_t circle : circlesCentredOn(ctx, pointId)) detail::deleteObject(ctx, circle, true, true);
    std::vector<std::int32_t> segments = segmentsStartingAt(ctx, pointId);
    for (std::int32_t s : segmentsEndingAt(ctx, pointId)) segments.push_back(s);
    for (std::int32_t segment : segments) {
        for (std::int32_t link : rowsInRange(ctx.linksBySegment(), segment)) {
            t.DP.setIndex("");
            if (!t.DP.findKey({Value(link)})) continue;
            if (const std::optional<Owner> owner = ctx.ringOwner(link))
                detail::deleteObject(ctx, owner->idO, true, true);
        }
    }
    leaveIndexes(t);
}

void setExtents(EditContext& ctx, std::int32_t idO, const MapExtent& e) {
    Ttabele& t = ctx.t;
    t.O.setIndex("");
    if (!t.O.findKey({Value(idO)})) return;
    ctx.writing(t.O);
    t.O.edit();
    t.ObjectFields.Max_x->setFloat(e.MaxX);
    t.ObjectFields.Min_x->setFloat(e.MinX);
    t.ObjectFields.Max_y->setFloat(e.MaxY);
    t.ObjectFields.Min_y->setFloat(e.MinY);
    t.O.post();
}

// Walks the owner's l chain from its first row: vertices without a point get
// helper points; the extents become the box of the chain (of the arc for a).
void refreshChainObject(EditContext& ctx, const Owner& owner) {
    Ttabele& t = ctx.t;
    Table& l = t.L;
    l.setIndex("");
    if (!l.findKey({Value(owner.id)})) return;
    const Field next = t.VertexFields.Next.get(), idp = t.VertexFields.Id_p.get();
    const Field x = t.VertexFields.X.get(), y = t.VertexFields.Y.get();
    ExtentAccumulator box;
    std::vector<VertexEntry> arc;
    for (;;) {
        const std::int64_t rowId = l.rowId();
        const std::int64_t nx = next.isNull() ? 0 : next.asInteger();
        const double vx = x.isNull() ? NoValue : x.asFloat(), vy = y.isNull() ? NoValue : y.asFloat();
        const std::int32_t pointId = IntegerOr(idp, -1);
        const bool present = vx < NoValue && vy < NoValue;
        if (present && (pointId <= 0 || !ctx.points().findKey({Value(pointId)}))) {
            Table& points = ctx.points();
            ctx.writing(points);
            const std::int32_t helper = kavro::store::AppendHelperPoint(points, vx, vy);
            if (l.rowId() != rowId) l.findKey({Value(rowId)});
            ctx.writing(l);
            l.edit();
            t.VertexFields.Id_p->setInteger(helper);
            l.post();
        }
        if (present) box.add(vx, vy);
        if (owner.typ == 'a') arc.push_back({pointId, vx, vy, 0});
        if (nx == 0 || nx == owner.id) break;
        if (!(l.findKey({Value(nx)}))) break;
    }
    if (!box.any) return;
    MapExtent e = box.e;
    if (owner.typ == 'a' && arc.size() == 3) {
        const MapExtent a = kavro::store::ArcExtents(arc[0], arc[1], arc[2]);
        if (a.MinX < NoValue) e = a;
    }
    setExtents(ctx, owner.idO, e);
}

// The extents of a ring: the box of the ends of every segment its dp chain
// names.
void refreshRingObject(EditContext& ctx, const Owner& owner) {
    Ttabele& t = ctx.t;
    Table& dp = t.DP;
    dp.setIndex("");
    if (!dp.findKey({Value(owner.id)})) return;
    Table& cz = t.CZ;
    cz.setIndex("");
    const Field next = t.LinkFields.Next.get(), idCz = t.LinkFields.Id_cz.get();
    ExtentAccumulator box;
    const auto addPresent = [&](double x, double y) {
        if (x < NoValue && y < NoValue) box.add(x, y);
    };
    for (;;) {
        const std::int64_t nx = next.isNull() ? 0 : next.asInteger();
        if (cz.findKey({Value(IntegerOr(idCz))})) {
            addPresent(t.SegmentFields.x1->asFloat(), t.SegmentFields.y1->asFloat());
            addPresent(t.SegmentFields.x2->asFloat(), t.SegmentFields.y2->asFloat());
        }
        if (nx == 0 || !dp.findKey({Value(nx)})) break;
    }
    if (box.any) setExtents(ctx, owner.idO, box.e);
}

}  // namespace

void DetachPoint(Ttabele& table, std::int32_t pointId, std::int32_t layer, bool withDataSet) {
    if (!detail::hasMap(table)) return;
    detail::requireWritable(table);
    EditContext ctx(table);
    detachPoint(ctx, pointId, layer, withDataSet);
    ctx.commit();
}

void DeletePointFromMap(Ttabele& table, std::int32_t pointId, std::int32_t layer, bool keepWithoutSymbol) {
    if (!detail::hasMap(table)) return;
    detail::requireWritable(table);
    EditContext ctx(table);
    if (pointId <= 0 || !ctx.points().findKey({Value(pointId)})) return;
    if (keepWithoutSymbol) {
        const detail::LayerInfo& info = ctx.layer(layer);
        if (info.exists && info.zbior && info.typZ)
            if (detail::DataSet* ds = ctx.dataSet(layer))
                while (ds->find(pointId)) ds->table.deleteRow();
        Table& p = ctx.points();
        if (!p.findKey({Value(pointId)})) return;
        p.edit();
        p.field("Kod").setInteger(-1);
        p.post();
    } else {
        detachPoint(ctx, pointId, layer, true);
        Table& p = ctx.points();
        if (p.findKey({Value(pointId)})) p.deleteRow();
    }
    ctx.commit();
}

void DeleteObject(Ttabele& table, std::int32_t idO, bool deleteRow, bool deleteHelpers, SharedSegments segments) {
    if (!detail::hasMap(table)) return;
    detail::requireWritable(table);
    EditContext ctx(table);
    detail::deleteObject(ctx, idO, deleteRow, deleteHelpers, segments);
    ctx.commit();
}

PointMapScope::PointMapScope(Ttabele& table) : scope_(table.Points) {
    if (detail::hasMap(table))
        scope_.add({&table.Points, &table.O, &table.L, &table.DP, &table.CZ, &table.N, &table.Opis, &table.Owik,
                    &table.Spare});
    else
        scope_.add(table.Points);
}

void MovePoint(Ttabele& table, std::int32_t pointId, double x, double y) {
    if (!detail::hasMap(table)) return;
    detail::requireWritable(table);
    Ttabele& t = table;
    if (!(x < NoValue && y < NoValue)) {
        EditContext ctx(table);
        std::int32_t layer = 0;
        if (ctx.points().findKey({Value(pointId)})) layer = IntegerOr(ctx.points().field("warstwa"));
        detachPoint(ctx, pointId, layer, false);
        ctx.commit();
        return;
    }

    // Each file gets its savepoint before its first write: a point that
    // nothing on the map uses costs no savepoint.
    EditContext ctx(table, EditContext::Scopes::OnWrite);
    // Vertices on the point, and the objects that hold them.
    std::vector<Owner> owners;
    std::set<std::int32_t> seen;
    for (std::int32_t vertex : rowsInRange(ctx.verticesByPoint(), pointId)) {
        t.L.setIndex("");
        if (!t.L.findKey({Value(vertex)})) continue;
        ctx.writing(t.L);
        t.L.edit();
        t.VertexFields.X->setFloat(x);
        t.VertexFields.Y->setFloat(y);
        t.L.post();
        if (const std::optional<Owner> owner = ctx.chainOwner(vertex))
            if (seen.insert(owner->idO).second) owners.push_back(*owner);
    }
    for (const Owner& owner : owners) refreshChainObject(ctx, owner);

    // Circles centred on the point keep their radius.
    {
        for (std::int32_t idO : circlesCentredOn(ctx, pointId)) {
            t.O.setIndex("");
            if (!t.O.findKey({Value(idO)})) continue;
            const double r = std::abs(t.ObjectFields.Max_x->asFloat() - t.ObjectFields.Min_x->asFloat()) / 2;
            setExtents(ctx, idO, {x - r, x + r, y - r, y + r});
        }
    }

    // Segment ends on the point, and the rings that use those segments.
    std::vector<std::int32_t> segments;
    for (bool second : {false, true}) {
        for (std::int32_t segment : second ? segmentsEndingAt(ctx, pointId) : segmentsStartingAt(ctx, pointId)) {
            t.CZ.setIndex("");
            if (!t.CZ.findKey({Value(segment)})) continue;
            ctx.writing(t.CZ);
            t.CZ.edit();
            (second ? t.SegmentFields.x2 : t.SegmentFields.x1)->setFloat(x);
            (second ? t.SegmentFields.y2 : t.SegmentFields.y1)->setFloat(y);
            t.CZ.post();
            segments.push_back(segment);
        }
    }
    std::vector<Owner> rings;
    seen.clear();
    for (std::int32_t segment : segments)
        for (std::int32_t link : rowsInRange(ctx.linksBySegment(), segment))
            if (const std::optional<Owner> owner = ctx.ringOwner(link))
                if (seen.insert(owner->idO).second) rings.push_back(*owner);
    for (const Owner& ring : rings) refreshRingObject(ctx, ring);

    leaveIndexes(t);
    ctx.commit();
}

namespace {

bool dictionaryKnows(const tkodk* codes, std::int32_t code) { return !codes || codes->FindById(code) != nullptr; }

// Writes the point's row into the point data set of `layer`.
void addPointDataSetRow(EditContext& ctx, std::int32_t layer, std::int32_t pointId, const std::string& number,
                        double x, double y, double h) {
    const detail::LayerInfo& info = ctx.layer(layer);
    if (!(info.exists && info.zbior && info.typZ)) return;
    detail::DataSet* ds = ctx.dataSet(layer);
    if (!ds || ds->idField < 0) return;
    Table& set = ds->table;
    if (ds->find(pointId))
        set.edit();
    else {
        set.append();
        set.field(ds->idField).setInteger(pointId);
    }
    if (set.hasField("numer")) set.field("numer").setString(number);
    if (!info.nN.empty() && set.hasField(info.nN)) set.field(info.nN).setString(number);
    const std::pair<const char*, double> values[] = {{"x", x}, {"y", y}, {"h", h}};
    for (const auto& [name, v] : values)
        if (set.hasField(name) && v < NoValue) set.field(name).setFloat(v);
    set.post();
}

// The layer that owik gives `code`, read through the table's own owik cursor
// when it can be lent (its index and row are given back).
std::optional<std::int32_t> owikLayer(Ttabele& t, std::int32_t code) {
    const auto read = [&](Table& owik) -> std::optional<std::int32_t> {
        if (!owik.findKey({Value(code)})) return std::nullopt;
        return IntegerOr(owik.field("Id_w"));
    };
    {
        detail::BorrowedCursor lent(t.Owik);
        if (lent.usable()) {
            if (!t.Owik.indexName().empty()) t.Owik.setIndex("");
            return read(t.Owik);
        }
    }
    Table owik = t.Owik.openAnother(kavro::db::OpenMode::ReadOnly);
    return read(owik);
}

}  // namespace

std::int32_t SetPointCode(Ttabele& table, std::int32_t pointId, std::int32_t code, bool onlyLookup) {
    if (!detail::hasMap(table)) return -1;
    Ttabele& t = table;
    t.LastPointId = pointId;
    std::int32_t layer = 1;
    const std::optional<std::int32_t> owikRow = owikLayer(t, code);
    const bool known = owikRow.has_value();
    if (known) layer = *owikRow;
    if (!known && code != -1 && !dictionaryKnows(t.Options.Codes, code))
        throw DbError(DbError::Kind::NotFound,
                      "Kod " + std::to_string(code) + " nie występuje w słowniku kodów. Kod punktu nie został zmieniony.");
    const bool addOwik = !known && code != -1;
    if (onlyLookup && !addOwik) return layer;
    detail::requireWritable(t);
    // Each file gets its savepoint before its first write; a lone write of
    // the point row needs none.
    EditContext ctx(t, EditContext::Scopes::OnWrite);
    if (addOwik) {
        ctx.writing(t.Owik);
        t.Owik.append();
        t.CodeLayerFields.Kod->setInteger(code);
        t.CodeLayerFields.Id_w->setInteger(1);
        t.Owik.post();
    }
    if (!onlyLookup) {
        // The point's row through the table's own cursor where it can be
        // lent, else through one of the context's.
        std::optional<detail::BorrowedCursor> lent(std::in_place, t.Points);
        if (!lent->usable()) lent.reset();
        Table& p = lent ? t.Points : ctx.points();
        if (lent && (!t.Points.indexName().empty())) t.Points.setIndex("");
        if (p.findKey({Value(pointId)})) {
            const std::int32_t oldLayer = IntegerOr(p.field("warstwa"));
            const bool sameCode = !p.field("Kod").isNull() && p.field("Kod").asInteger() == code;
            if (!(sameCode && oldLayer == layer)) {
                const double x = p.field("x").isNull() ? NoValue : p.field("x").asFloat();
                const double y = p.field("y").isNull() ? NoValue : p.field("y").asFloat();
                const double h = p.field("h").isNull() ? NoValue : p.field("h").asFloat();
                const std::string number = p.field("Numer").asString();
                // Data-set rows follow a new layer only where a layer keeps
                // a point data set.
                bool dataSets = false;
                if (layer != oldLayer) {
                    const detail::LayerInfo& old = ctx.layer(oldLayer);
                    const detail::LayerInfo& now = ctx.layer(layer);
                    dataSets = (old.exists && old.zbior && old.typZ) || (now.exists && now.zbior && now.typZ);
                }
                if (dataSets || addOwik) ctx.writing(p);
                p.edit();
                p.field("Kod").setInteger(code);
                p.field("warstwa").setInteger(layer);
                p.post();
                if (dataSets) {
                    const detail::LayerInfo& old = ctx.layer(oldLayer);
                    if (old.exists && old.zbior && old.typZ)
                        if (detail::DataSet* ds = ctx.dataSet(oldLayer))
                            while (ds->find(pointId)) ds->table.deleteRow();
                    addPointDataSetRow(ctx, layer, pointId, number, x, y, h);
                }
            }
        }
    }
    ctx.commit();
    return layer;
}

void UpdatePointDataSetRow(Ttabele& table, std::int32_t pointId, std::int32_t layer, const std::string& number,
                           double x, double y, double h, bool numberMode) {
    if (!detail::hasMap(table) || layer == 0) return;
    // Only the data set is written; it gets its savepoint when it is opened.
    EditContext ctx(table, EditContext::Scopes::OnWrite);
    const detail::LayerInfo& info = ctx.layer(layer);
    if (!(info.exists && info.zbior && info.typZ)) return;
    detail::DataSet* ds = ctx.dataSet(layer);
    if (!ds || !ds->find(pointId)) return;
    Table& set = ds->table;
    set.edit();
    if (numberMode) {
        if (!info.nN.empty() && set.hasField(info.nN)) set.field(info.nN).setString(number);
        if (set.hasField("Numer")) set.field("Numer").setString(number);
    } else {
        const std::pair<const char*, double> values[] = {{"x", x}, {"y", y}, {"h", h}};
        for (const auto& [name, v] : values)
            if (set.hasField(name) && v < NoValue) set.field(name).setFloat(v);
    }
    set.post();
    ctx.commit();
}

std::int64_t CountMarkedPoints(Ttabele& table) {
    if (!table.IsOpen()) return 0;
    kavro::db::Query q(kavro::fs::parentPath(table.Points.path()));
    q.exec("SELECT count(*) AS ilosc FROM " + kavro::db::quoteTableName(kavro::fs::fileName(table.Points.path())) +
               " WHERE \"Ozn\" AND coalesce(\"pomoc\", 0) <> ?",
           {Value(kavro::store::HelperPointMark)});
    return q.next() ? q.value("ilosc").asInteger() : 0;
}

namespace {

// One number field of one point row, in an edit of its own.
bool setPointNumber(Ttabele& table, std::int32_t pointId, const char* field, double value) {
    EditContext ctx(table);
    Table p = table.Points.openAnother();
    if (!p.findRowId(pointId)) return false;
    p.edit();
    p.field(field).setFloat(value);
    p.post();
    ctx.commit();
    return true;
}

}  // namespace

bool SetSymbolAngle(Ttabele& table, std::int32_t pointId, double kat) {
    return setPointNumber(table, pointId, "kat", kat);
}

bool SetPointHeight(Ttabele& table, std::int32_t pointId, double h) { return setPointNumber(table, pointId, "h", h); }

}  // namespace kavro::edits
