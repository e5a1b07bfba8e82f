/*
 * Stores the ends of a construction and, if asked, the line between them, in one EditContext. Each
 * end is first settled to an Id_p by storePoint; the line is then drawn from the coordinates the
 * table holds for those ids, through the shared Vertices.
 */
#include "core/edits/constructionedits.h"

#include "core/edits/editcontext.h"
#include "core/edits/pointhooks.h"
#include "core/pointstore/pointstore.h"
#include "core/store/Ttabele.h"
#include "platform/db/table.h"
#include "platform/text/codepage.h"

namespace kavro::edits {

namespace {

using detail::EditContext;
using kavro::db::Table;

// The point numbered exactly `number`; 0 none.
std::int32_t pointNumbered(Ttabele& t, const std::string& number) {
    if (number.empty()) return 0;
    Table p = t.Points.openAnother(kavro::db::OpenMode::ReadOnly);
    p.setIndex("numer");
    if (!p.findKey({kavro::db::Value(number)})) return 0;
    // The index ignores case.
    for (; p.hasCurrent() && !p.eof(); p.next()) {
        const std::string n = p.field("Numer").asString();
        if (!kavro::text::equalsNoCase(n, number)) break;
        if (n == number) return static_cast<std::int32_t>(p.rowId());
    }
    return 0;
}

// The point stored under its number as the point tool stores it; its Id_p,
// 0 when none was written or found.
std::int32_t storePoint(Ttabele& t, const ConstructionPoint& at) {
    // A given Id wins over Number and is not looked up here; if no row has it, readXY fails later
    // and the line is left out.
    if (at.Id > 0) return at.Id;
    if (at.Number.empty()) return 0;
    ::PointRecord rec;
    rec.number = at.Number.substr(0, ::PointRecord::NumberLength);
    rec.X = at.X;
    rec.Y = at.Y;
    // Cleared first, so that an id left by an earlier store is not taken for this point's.
    t.LastPointId = 0;
    ::PointStoreSession store;
    store.Hooks = MapPointHooks();
    ::BeginPointStore(store);
    ::StorePoint(store, rec, nullptr, &t);
    ::EndPointStore(store, &t);
    const std::int32_t id = t.LastPointId;
    // No new id: the number may be in the table already. The cut number is searched, as that is
    // the one stored.
    return id > 0 ? id : pointNumbered(t, rec.number);
}

bool readXY(Table& points, std::int32_t id, double& x, double& y) {
    if (!points.findRowId(id)) return false;
    const kavro::db::Field fx = points.field("x"), fy = points.field("y");
    x = fx.isNull() ? 1e20 : fx.asFloat();
    y = fy.isNull() ? 1e20 : fy.asFloat();
    return true;
}

}  // namespace

StoredConstruction StoreConstruction(Ttabele& t, const ConstructionStore& c) {
    StoredConstruction out;
    if (!c.Start && !c.End) return out;
    EditContext ctx(t);
    if (c.Start) out.StartId = storePoint(t, *c.Start);
    if (c.End) out.EndId = storePoint(t, *c.End);
    if (c.Line && out.StartId > 0 && out.EndId > 0 && detail::hasMap(t)) {
        Table& points = ctx.points();
        double sx = 0, sy = 0, ex = 0, ey = 0;
        // Read back from the table because an end may be an existing point lying elsewhere than
        // the X and Y given.
        if (readXY(points, out.StartId, sx, sy) && readXY(points, out.EndId, ex, ey)) {
            t.Vertices[0] = {out.StartId, sx, sy, 0};
            t.Vertices[1] = {out.EndId, ex, ey, 0};
            t.VertexCount = 2;
            double area = 0;
            out.Line = t.StoreObject(-1, c.Layer, c.LineType, 'o', true, area);
            // Colour -1 leaves the object as StoreObject wrote it.
            if (out.Line > 0 && c.Colour != -1) {
                Table o = t.O.openAnother();
                if (o.findRowId(out.Line)) {
                    o.edit();
                    o.field("kolor").setInteger(c.Colour);
                    o.post();
                }
            }
        }
    }
    ctx.commit();
    // Flushed only after the commit, so the finished edit is what reaches the disk.
    t.FlushTables();
    return out;
}

}  // namespace kavro::edits
