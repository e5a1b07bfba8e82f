#include "core/edits/vertexedits.h"

#include <cctype>
#include <map>
#include <string>
#include <vector>

#include "core/edits/editcontext.h"
#include "core/edits/pointedits.h"

namespace kavro::edits {

namespace {

using detail::EditContext;
using kavro::db::OpenMode;
using kavro::db::Table;
using kavro::db::Value;

constexpr std::size_t kChainLimit = 5115;

using Chain = ObjectChain;

char lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

// The object's vertex chain from its first l row.
bool readChain(Ttabele& t, std::int32_t idO, Chain& out) {
    if (!t.HasMapTables()) return false;
    {
        Table o = t.O.openAnother(OpenMode::ReadOnly);
        if (!o.isOpen() || !o.findRowId(idO)) return false;
        out.IdO = idO;
        out.Typ = detail::letterOf(o.field("Typ").asString());
        out.Layer = detail::IntegerOr(o, o.fieldIndex("Warstwa"));
        out.First = detail::IntegerOr(o, o.fieldIndex("Id"));
        out.LineType = detail::IntegerOr(o, o.fieldIndex("Typ_l"));
        if (out.First <= 0) return false;
    }
    Table l = t.L.openAnother(OpenMode::ReadOnly);
    l.setIndex("");
    if (!l.findRowId(out.First)) return false;
    const int idp = l.fieldIndex("Id_p"), x = l.fieldIndex("x"), y = l.fieldIndex("y"), next = l.fieldIndex("Next");
    out.Vertices.clear();
    for (;;) {
        ChainVertex v;
        v.Row = l.rowId();
        v.Id_p = static_cast<std::int32_t>(l.field(idp).isNull() ? -1 : l.field(idp).asInteger());
        v.X = l.field(x).asFloat();
        v.Y = l.field(y).asFloat();
        v.Next = l.field(next).isNull() ? 0 : l.field(next).asInteger();
        out.Vertices.push_back(v);
        if (v.Next == 0 || v.Next == out.First || out.Vertices.size() >= kChainLimit) break;
        l.next();
        if (l.eof() || !l.hasCurrent()) break;
    }
    out.Closed = out.Vertices.back().Next == out.First;
    return true;
}

// The side-length labels of the vertices `rows` (texts of typ_o "L").
void deleteSideLabels(Ttabele& t, const std::vector<std::int64_t>& rows) {
    if (rows.empty() || !t.N.isOpen() || t.N.isEmpty()) return;
    Table n = t.N.openAnother();
    n.setIndex(kavro::store::IndexNamed(n, "id_o"));
    for (std::int64_t row : rows) {
        std::vector<std::int64_t> owned;
        n.setRange({Value("L"), Value(row)}, {Value("L"), Value(row)});
        for (; n.hasCurrent();) {
            if (n.field("Typ_o").asString() == "L") owned.push_back(n.rowId());
            n.next();
            if (n.eof()) break;
        }
        Table d = t.N.openAnother();
        for (std::int64_t id : owned)
            if (d.findRowId(id)) d.deleteRow();
    }
}

// The labels of the sides that end at vertex i and at the one before it.
void deleteLabelsAround(Ttabele& t, const Chain& c, int i) {
    std::vector<std::int64_t> labelled{c.Vertices[static_cast<std::size_t>(i)].Row};
    if (const int b = c.before(i); b >= 0) labelled.push_back(c.Vertices[static_cast<std::size_t>(b)].Row);
    deleteSideLabels(t, labelled);
}

// The side-length labels follow their vertices to the rows they got.
void relinkSideLabels(Ttabele& t, const std::map<std::int64_t, std::int64_t>& renamed) {
    if (renamed.empty() || !t.N.isOpen() || t.N.isEmpty()) return;
    Table n = t.N.openAnother();
    n.setIndex(kavro::store::IndexNamed(n, "id_o"));
    std::vector<std::pair<std::int64_t, std::int64_t>> moves;  // text row, new owner
    for (const auto& [from, to] : renamed) {
        if (from == to) continue;
        n.setRange({Value("L"), Value(from)}, {Value("L"), Value(from)});
        for (; n.hasCurrent();) {
            if (n.field("Typ_o").asString() == "L") moves.push_back({n.rowId(), to});
            n.next();
            if (n.eof()) break;
        }
    }
    Table e = t.N.openAnother();
    for (const auto& [text, owner] : moves) {
        if (!e.findRowId(text)) continue;
        e.edit();
        e.field("Id_o").setInteger(owner);
        e.post();
    }
}

// The vertices' extents into the o row.
void writeExtents(Ttabele& t, std::int32_t idO, const std::vector<ChainVertex>& v) {
    Table o = t.O.openAnother();
    if (!o.findKey({Value(idO)}) || v.empty()) return;
    ExtentAccumulator box;
    for (const ChainVertex& p : v) box.add(p.X, p.Y);
    o.edit();
    o.field("Max_x").setFloat(box.e.MaxX);
    o.field("Max_y").setFloat(box.e.MaxY);
    o.field("Min_x").setFloat(box.e.MinX);
    o.field("Min_y").setFloat(box.e.MinY);
    o.post();
}

// The chain written anew over the o row, its records consecutive again;
// gives each kept vertex's new l Id by its old one.
std::map<std::int64_t, std::int64_t> rewriteChain(Ttabele& t, const Chain& old, const std::vector<ChainVertex>& v) {
    {
        Table l = t.L.openAnother();
        for (const ChainVertex& p : old.Vertices)
            if (l.findRowId(p.Row)) l.deleteRow();
    }
    for (std::size_t i = 0; i < v.size(); ++i) t.Vertices[i] = {v[i].Id_p, v[i].X, v[i].Y, 0};
    t.VertexCount = static_cast<int>(v.size());
    const std::string typ(1, old.Typ);
    const char kind = lower(old.Typ);
    // The store writes a closed chain for z and H, an open one otherwise.
    const char stored = old.Closed ? (kind == 'h' ? 'H' : 'z') : kind;
    double area = 0;
    t.StoreObject(old.IdO, old.Layer, old.LineType, stored, false, area);
    std::map<std::int64_t, std::int64_t> renamed;
    Table o = t.O.openAnother();
    if (!o.findKey({Value(old.IdO)})) return renamed;
    const std::int64_t first = o.field("Id").asInteger();
    if (o.field("Typ").asString() != typ) {
        o.edit();
        o.field("Typ").setString(typ);
        o.post();
    }
    for (std::size_t i = 0; i < v.size(); ++i)
        if (v[i].Row > 0) renamed[v[i].Row] = first + static_cast<std::int64_t>(i);
    return renamed;
}

// The point the vertex goes onto: `to`'s, or a new one made there.
std::int32_t placePoint(EditContext& ctx, const VertexPlace& to) {
    if (to.Id_p != 0) return to.Id_p;
    Table points = ctx.t.Points.openAnother();
    return detail::appendDrawnPoint(points, to, false, detail::codeLayer(ctx, to.Code));
}

}  // namespace

int ObjectChain::indexOf(std::int64_t row) const {
    for (std::size_t i = 0; i < Vertices.size(); ++i)
        if (Vertices[i].Row == row) return static_cast<int>(i);
    return -1;
}

int ObjectChain::before(int k) const {
    const int n = static_cast<int>(Vertices.size());
    return k > 0 ? k - 1 : (Closed ? n - 1 : -1);
}

std::optional<ObjectChain> ReadObjectChain(Ttabele& table, std::int32_t idO) {
    ObjectChain c;
    if (!readChain(table, idO, c)) return std::nullopt;
    return c;
}

bool MoveObjectVertex(Ttabele& t, std::int32_t idO, std::int64_t vertexRow, const VertexPlace& to) {
    Chain c;
    if (!readChain(t, idO, c)) return false;
    const int i = c.indexOf(vertexRow);
    if (i < 0) return false;
    EditContext ctx(t);
    const std::int32_t point = placePoint(ctx, to);
    const ChainVertex& held = c.Vertices[static_cast<std::size_t>(i)];
    Table l = t.L.openAnother();
    if (l.findRowId(held.Row)) {
        l.edit();
        l.field("Id_p").setInteger(point);
        l.field("x").setFloat(to.X);
        l.field("y").setFloat(to.Y);
        l.post();
    }
    deleteLabelsAround(t, c, i);
    std::vector<ChainVertex> v = c.Vertices;
    v[static_cast<std::size_t>(i)].Id_p = point;
    v[static_cast<std::size_t>(i)].X = to.X;
    v[static_cast<std::size_t>(i)].Y = to.Y;
    writeExtents(t, idO, v);
    ctx.commit();
    return true;
}

bool InsertVertexOnSide(Ttabele& t, std::int32_t idO, std::int64_t sideEndRow, const VertexPlace& at) {
    Chain c;
    if (!readChain(t, idO, c)) return false;
    const int i = c.indexOf(sideEndRow);
    if (i < 0) return false;
    EditContext ctx(t);
    ChainVertex added;
    added.Id_p = placePoint(ctx, at);
    added.X = at.X;
    added.Y = at.Y;
    // The new vertex goes after the one that starts the side (the closing
    // side of a closed chain: after the last).
    if (const int b = c.before(i); b >= 0) deleteSideLabels(t, {c.Vertices[static_cast<std::size_t>(b)].Row});
    std::vector<ChainVertex> v = c.Vertices;
    v.insert(i == 0 ? v.end() : v.begin() + i, added);
    relinkSideLabels(t, rewriteChain(t, c, v));
    ctx.commit();
    return true;
}

VertexRemoval RemoveObjectVertex(Ttabele& t, std::int32_t idO, std::int64_t vertexRow) {
    Chain c;
    if (!readChain(t, idO, c)) return VertexRemoval::NoVertex;
    const int i = c.indexOf(vertexRow);
    if (i < 0) return VertexRemoval::NoVertex;
    EditContext ctx(t);
    deleteLabelsAround(t, c, i);
    std::vector<ChainVertex> v = c.Vertices;
    v.erase(v.begin() + i);
    const int counted = static_cast<int>(v.size()) + (c.Closed ? 0 : 1);
    VertexRemoval done = VertexRemoval::Removed;
    if (counted < 3) {
        detail::deleteObject(ctx, idO, true, true);
        done = VertexRemoval::ObjectDeleted;
    } else {
        relinkSideLabels(t, rewriteChain(t, c, v));
    }
    ctx.commit();
    return done;
}

}  // namespace kavro::edits
