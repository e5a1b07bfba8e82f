/*
 * Moves one object, or a fresh copy of it, by passing its defining points through a caller's
 * function. A moved vertex gets a new helper point instead of having its old point shifted, so
 * other objects on that point stay where they are. TransformObject first duplicates if asked, then
 * rewrites coordinates, box and references, and at the end removes old helper points that nothing
 * refers to. All of this happens under one EditContext and takes effect with its commit, so the
 * order of the steps matters.
 */
#include "core/edits/objectmoves.h"

#include <set>
#include <string>
#include <vector>

#include "core/edits/editcontext.h"
#include "core/store/objectgeometry.h"
#include "core/store/pointtable.h"

namespace kavro::edits {

namespace {

using kavro::db::Table;
using kavro::db::Value;
using kavro::store::HelperPointMark;

char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// For these kinds the object's Id is the first row of a vertex chain in L. Kinds e and l can move
// too but have no chain: e stores its centre point's id there, l a flag.
bool isChainKind(char k) { return k == 'a' || k == 'b' || k == 'h' || k == 'o' || k == 'w' || k == 'z'; }
bool isMovable(char k) { return isChainKind(k) || k == 'e' || k == 'l'; }

// A column the table lacks and a null field both give the fallback, so optional columns can be
// read without a check.
std::int64_t integerOr(Table& t, const char* name, std::int64_t fallback) {
    const int i = t.fieldIndex(name);
    if (i < 0) return fallback;
    const kavro::db::Field f = t.field(i);
    return f.isNull() ? fallback : f.asInteger();
}

double floatOr(Table& t, const char* name, double fallback) {
    const int i = t.fieldIndex(name);
    if (i < 0) return fallback;
    const kavro::db::Field f = t.field(i);
    return f.isNull() ? fallback : f.asFloat();
}

// Id is the vertex's own row, kept so that the row can be found again for editing after the walk
// has moved on.
struct Vertex {
    std::int64_t Id = 0;
    std::int32_t PointId = -1;
    double X = 0, Y = 0;
    std::int64_t Next = 0;
};

// The chain from row `first` in Id order up to the row whose Next is 0 or
// `first`; every vertex, however many.
std::vector<Vertex> readChain(Table& l, std::int64_t first) {
    // The whole chain is copied out first, so callers can append or edit through the same handle
    // without disturbing the walk. It is empty when `first` is not positive or has no row.
    std::vector<Vertex> out;
    l.setIndex("");
    if (first <= 0 || !l.findRowId(first)) return out;
    for (;;) {
        Vertex v;
        v.Id = l.rowId();
        v.PointId = static_cast<std::int32_t>(integerOr(l, "Id_p", -1));
        v.X = floatOr(l, "x", 0);
        v.Y = floatOr(l, "y", 0);
        v.Next = integerOr(l, "Next", 0);
        out.push_back(v);
        if (v.Next == 0 || v.Next == first) break;
        l.next();
        if (l.eof() || !l.hasCurrent()) break;
    }
    return out;
}

// A helper point at (x, y) with the code and height given.
std::int32_t appendHelper(Table& points, double x, double y, std::int64_t code, double h) {
    // The number contains the row id, which is known only after the first post; a second edit
    // therefore writes it, for example "@57" for row 57. The '@' and the helper mark later let
    // dropUnusedHelpers recognise the point.
    points.append();
    points.field("Ozn").setBool(false);
    points.field("Kod").setInteger(code);
    points.field("x").setFloat(x);
    points.field("y").setFloat(y);
    points.field("h").setFloat(h);
    points.field("snum").setString("");
    points.field("warstwa").setInteger(1);
    points.field("pomoc").setInteger(HelperPointMark);
    points.post();
    const std::int32_t id = static_cast<std::int32_t>(points.rowId());
    points.edit();
    points.field("Numer").setString("@" + std::to_string(id));
    points.post();
    return id;
}

bool findPoint(Table& points, std::int32_t id) { return id > 0 && points.findRowId(id); }

// Deletes the helper points among `ids` that carry no code, no number of
// their own and that nothing uses any more.
void dropUnusedHelpers(Ttabele& t, const std::set<std::int32_t>& ids) {
    Table p = t.Points.openAnother();
    for (std::int32_t id : ids) {
        if (!findPoint(p, id)) continue;
        // The point's own fields are tested before the reference search, which opens further
        // tables for each candidate.
        if (integerOr(p, "Kod", 0) > 0 || integerOr(p, "pomoc", 0) != HelperPointMark) continue;
        const std::string number = p.field("Numer").isNull() ? std::string() : p.field("Numer").asString();
        if (!number.empty() && number[0] != '@') continue;
        if (IsPointReferenced(t, id)) continue;
        // The row is sought again right before deletion, so that the handle stands on the intended
        // point.
        if (findPoint(p, id)) p.deleteRow();
    }
}

}  // namespace

// A point can be used in three places: by a vertex row in L, by either end of a segment in CZ, or
// as the centre of an e object in O. Ids of 0 or below, and tables without a map, count as not
// referenced.
bool IsPointReferenced(Ttabele& t, std::int32_t pointId) {
    if (pointId <= 0 || !t.HasMapTables()) return false;
    Table l = t.L.openAnother(kavro::db::OpenMode::ReadOnly);
    // findKey searches the index selected at that moment, so each lookup below selects its own
    // index first.
    l.setIndex(kavro::store::IndexNamed(l, "Id_p_l"));
    if (l.findKey({Value(pointId)})) return true;
    if (t.CZ.isOpen()) {
        Table cz = t.CZ.openAnother(kavro::db::OpenMode::ReadOnly);
        cz.setIndex(kavro::store::IndexNamed(cz, "idp"));
        if (cz.findKey({Value(pointId)})) return true;
        cz.setIndex(kavro::store::IndexNamed(cz, "idp2"));
        if (cz.findKey({Value(pointId)})) return true;
    }
    Table o = t.O.openAnother(kavro::db::OpenMode::ReadOnly);
    o.setIndex(kavro::store::IndexNamed(o, "idi"));
    if (!o.findKey({Value(pointId)})) return false;
    // O.Id means different things by kind, so equal numbers prove nothing: with point 12, a z
    // object whose chain starts at row 12 also matches. All rows with that key are looked through
    // until an e object turns up.
    for (; o.hasCurrent() && !o.eof(); o.next()) {
        if (integerOr(o, "Id", 0) != pointId) break;
        const std::string typ = o.field("Typ").isNull() ? std::string() : o.field("Typ").asString();
        if (!typ.empty() && lower(typ[0]) == 'e') return true;
    }
    return false;
}

namespace {

// A copy of the object with a chain of its own (the same points) and no
// data-set row, within the caller's edit; see ObjectMoves.
std::int32_t DuplicateObject(Ttabele& t, std::int32_t idO, char kind) {
    kind = lower(kind);
    // Kinds that cannot be moved are not copied; the caller gets the original id back.
    if (!isMovable(kind)) return idO;
    Table o = t.O.openAnother();
    if (!o.findRowId(idO)) return 0;
    // Everything is read into locals before the append further down, because that append leaves
    // the source row on the same handle.
    const std::string typ = o.field("Typ").asString();
    const std::int64_t layer = integerOr(o, "Warstwa", 0), first = integerOr(o, "Id", 0);
    const double box[4] = {floatOr(o, "Max_x", 0), floatOr(o, "Max_y", 0), floatOr(o, "Min_x", 0),
                           floatOr(o, "Min_y", 0)};
    const std::int64_t lineType = integerOr(o, "Typ_l", 0), colour = integerOr(o, "kolor", -1);
    const bool hasPattern = o.fieldIndex("wzor") >= 0, hasPatternColour = o.fieldIndex("wzor_kolor") >= 0;
    const bool hasMark = o.fieldIndex("ozn") >= 0, hasT = o.fieldIndex("t") >= 0;
    const std::int64_t pattern = integerOr(o, "wzor", 0), patternColour = integerOr(o, "wzor_kolor", -1);
    const bool mark = hasMark && !o.field("ozn").isNull() && o.field("ozn").asBool();
    const bool tFlag = hasT && !o.field("t").isNull() && o.field("t").asBool();

    // For l and e the value is taken over as it is: the diagonal flag, or the centre point, which
    // the copy shares until it is moved.
    std::int64_t newFirst = first;
    if (kind != 'l' && kind != 'e') {
        Table l = t.L.openAnother();
        const std::vector<Vertex> chain = readChain(l, first);
        if (chain.empty()) return idO;
        const bool closed = chain.back().Next == first;
        std::vector<std::int64_t> rows;
        rows.reserve(chain.size());
        for (const Vertex& v : chain) {
            l.append();
            l.field("Id_p").setInteger(v.PointId);
            l.field("x").setFloat(v.X);
            l.field("y").setFloat(v.Y);
            // The following row's id is not known yet, so Next starts as 0 and the second loop
            // links the rows.
            l.field("Next").setInteger(0);
            l.post();
            rows.push_back(l.rowId());
        }
        for (std::size_t k = 0; k < rows.size(); ++k) {
            // Readers step from row to row, so a gap between the new rows would make them pick up
            // foreign vertices; the copy is refused instead. Rows 101, 102, 103 get Next 102, 103
            // and then 101 if closed or 0 if open.
            if (rows[k] != rows[0] + static_cast<std::int64_t>(k))
                throw kavro::db::DbError(kavro::db::DbError::Kind::Range, "Nie można skopiować obiektu.");
            const std::int64_t next = k + 1 < rows.size() ? rows[k + 1] : closed ? rows[0] : 0;
            if (next == 0) continue;
            if (!l.findRowId(rows[k])) continue;
            l.edit();
            l.field("Next").setInteger(next);
            l.post();
        }
        newFirst = rows[0];
    }
    o.append();
    o.field("Typ").setString(typ);
    o.field("Warstwa").setInteger(layer);
    o.field("Id").setInteger(newFirst);
    o.field("Max_x").setFloat(box[0]);
    o.field("Max_y").setFloat(box[1]);
    o.field("Min_x").setFloat(box[2]);
    o.field("Min_y").setFloat(box[3]);
    o.field("Typ_l").setInteger(lineType);
    if (o.fieldIndex("kolor") >= 0) o.field("kolor").setInteger(colour);
    if (hasPattern) o.field("wzor").setInteger(pattern);
    if (hasPatternColour) o.field("wzor_kolor").setInteger(patternColour);
    if (hasMark) o.field("ozn").setBool(mark);
    if (hasT) o.field("t").setBool(tFlag);
    o.post();
    return static_cast<std::int32_t>(o.rowId());
}

}  // namespace

// Returns the id of the object that was transformed, which is the new one when copying, or 0 when
// there is no map or no such object.
std::int32_t TransformObject(Ttabele& t, std::int32_t idO, char kind, const PointFunction& f, bool copy) {
    kind = lower(kind);
    if (!t.HasMapTables()) return 0;
    // Opened before the duplication so that copy and move belong to one edit; the later returns of
    // 0 leave without a commit.
    detail::EditContext ctx(t);
    if (copy) {
        idO = DuplicateObject(t, idO, kind);
        if (idO == 0) return 0;
    }
    if (!isMovable(kind)) {
        ctx.commit();
        return idO;
    }
    Table o = t.O.openAnother();
    if (!o.isOpen() || !o.findRowId(idO)) return 0;
    struct {
        std::int64_t Id;
        double MaxX, MaxY, MinX, MinY;
    } r{integerOr(o, "Id", 0), floatOr(o, "Max_x", 0), floatOr(o, "Max_y", 0), floatOr(o, "Min_x", 0),
        floatOr(o, "Min_y", 0)};
    const PointFunction& map = f;
    // Points used before the move, which may be left without a user afterwards.
    std::set<std::int32_t> remembered;
    ExtentAccumulator box;
    std::int64_t newId = r.Id;
    if (kind == 'l') {
        // The line's own two ends, whichever diagonal of the box it is.
        const bool mainDiagonal = r.Id != 0;
        // A line is stored as its box plus a flag: non-zero runs from (MinX, MinY) to (MaxX,
        // MaxY), 0 from (MinX, MaxY) to (MaxX, MinY).
        const PlanePoint a = map(r.MinX, mainDiagonal ? r.MinY : r.MaxY);
        const PlanePoint b = map(r.MaxX, mainDiagonal ? r.MaxY : r.MinY);
        box.add(a.X, a.Y);
        box.add(b.X, b.Y);
        // A rotation or mirroring can switch the diagonal, so the flag is worked out anew: ends
        // (0,0) and (4,3) give -1, ends (0,3) and (4,0) give 0.
        newId = ((a.X >= b.X) == (a.Y >= b.Y)) ? -1 : 0;
    } else if (kind == 'e') {
        // Only the centre is mapped and the half-widths stay, so the object keeps its size and
        // orientation under any function. A box of 2..6 by 1..3 with its centre (4,2) sent to
        // (14,2) becomes 12..16 by 1..3.
        const double cx = (r.MaxX + r.MinX) / 2, cy = (r.MaxY + r.MinY) / 2;
        const double rx = (r.MaxX - r.MinX) / 2, ry = (r.MaxY - r.MinY) / 2;
        const PlanePoint c = map(cx, cy);
        box.add(c.X - rx, c.X + rx, c.Y - ry, c.Y + ry);
        if (c.X != cx || c.Y != cy) {
            Table p = t.Points.openAnother();
            remembered.insert(static_cast<std::int32_t>(r.Id));
            newId = appendHelper(p, c.X, c.Y, -1, kavro::store::NoValue);
        }
    } else {
        Table l = t.L.openAnother();
        Table p = t.Points.openAnother();
        const std::vector<Vertex> chain = readChain(l, r.Id);
        std::vector<VertexEntry> mapped;
        mapped.reserve(chain.size());
        for (const Vertex& v : chain) {
            // Used when the vertex has no point row; otherwise the new helper point inherits the
            // old point's height and code.
            double h = kavro::store::NoValue;
            std::int64_t code = -1;
            if (findPoint(p, v.PointId)) {
                h = floatOr(p, "h", kavro::store::NoValue);
                code = integerOr(p, "Kod", -1);
            }
            if (v.PointId > 0) remembered.insert(v.PointId);
            const PlanePoint m = map(v.X, v.Y);
            std::int32_t point = v.PointId;
            // An exact comparison: a vertex the function leaves in place keeps its row and its
            // point, and still counts towards the box.
            if (m.X != v.X || m.Y != v.Y) {
                // A vertex that had no point does not get one; just its coordinates change.
                if (v.PointId > 0) point = appendHelper(p, m.X, m.Y, code, h);
                if (!l.findRowId(v.Id)) continue;
                l.edit();
                l.field("x").setFloat(m.X);
                l.field("y").setFloat(m.Y);
                if (point != v.PointId) l.field("Id_p").setInteger(point);
                l.post();
            }
            mapped.push_back({point, m.X, m.Y, 0});
            box.add(m.X, m.Y);
        }
        // An arc can reach beyond its three vertices, so the box built from them is discarded and
        // replaced by the extent of the arc itself.
        if (kind == 'a' && mapped.size() >= 3) {
            const MapExtent e = kavro::store::ArcExtents(mapped[0], mapped[1], mapped[2]);
            box = {};
            box.add(e.MinX, e.MaxX, e.MinY, e.MaxY);
        }
    }
    // Nothing was added for an empty chain, and the object row then keeps its old box.
    if (box.any) {
        if (!o.findRowId(idO)) return 0;
        o.edit();
        o.field("Max_x").setFloat(box.e.MaxX);
        o.field("Max_y").setFloat(box.e.MaxY);
        o.field("Min_x").setFloat(box.e.MinX);
        o.field("Min_y").setFloat(box.e.MinY);
        if (newId != r.Id) o.field("Id").setInteger(newId);
        o.post();
    }
    // This has to follow the updates of L and O: until those rows name the new points, the old
    // ones still count as referenced and would be kept. Running before the commit, the deletions
    // belong to the same edit.
    dropUnusedHelpers(t, remembered);
    ctx.commit();
    return idO;
}

}  // namespace kavro::edits
