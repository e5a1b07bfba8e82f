/*
 * Joins, closes and splits map objects, reads their outlines and combines areas through GEOS. The
 * row helpers share the table's own O and L cursors, and ObjectFields and VertexFields refer to
 * the current row, so values are copied into ObjectRow or VertexEntry before a cursor moves.
 * Writers read and decide first, then open an EditContext, write and commit. Outline readers and
 * StoreContours use the table's vertex buffer instead and set VertexCount back to 0 when done.
 */
#include "core/edits/objectedits.h"

#include <cctype>
#include <cmath>
#include <limits>
#include <optional>
#include <utility>
#include <vector>

#include "core/edits/editcontext.h"
#include "core/edits/geoshandle.h"
#include "core/store/Ttabele.h"

namespace kavro::edits {

using detail::EditContext;
using detail::IntegerOr;
using kavro::db::DbError;
using kavro::db::Field;
using kavro::db::Table;
using kavro::db::Value;

namespace {

// A copy of one o row that stays valid when the cursor moves on. For chain kinds `id` is the first
// vertex row; for a line l it tells which diagonal of the box the line follows.
struct ObjectRow {
    char typ = 0;
    std::int32_t layer = 0;
    std::int32_t id = 0;
    std::int32_t lineType = 0;
    std::int32_t colour = -1;
    double minX = 0, maxX = 0, minY = 0, maxY = 0;
};

// Moves the shared O cursor to the object's row. Null numbers and bounds read as 0; the colour is
// -1 when it is null or the table has no such field.
std::optional<ObjectRow> readObject(Ttabele& t, std::int32_t idO) {
    Table& o = t.O;
    o.setIndex("");
    if (!o.findKey({Value(idO)})) return std::nullopt;
    ObjectFieldRefs& f = t.ObjectFields;
    ObjectRow r;
    r.typ = detail::letterOf(f.Typ->asString());
    r.layer = IntegerOr(f.Warstwa.get());
    r.id = IntegerOr(f.Id.get());
    r.lineType = IntegerOr(f.Typ_l.get());
    if (f.kolor) r.colour = IntegerOr(f.kolor.get(), -1);
    const auto num = [](const Field& x) { return x.isNull() ? 0.0 : x.asFloat(); };
    r.minX = num(f.Min_x.get());
    r.maxX = num(f.Max_x.get());
    r.minY = num(f.Min_y.get());
    r.maxY = num(f.Max_y.get());
    return r;
}

// The vertex rows of the chain that starts at row `first`, in Id order up to
// the row whose Next is 0 or `first`; a missing row ends it.
std::vector<VertexEntry> readChain(Ttabele& t, std::int32_t first) {
    std::vector<VertexEntry> out;
    Table& l = t.L;
    l.setIndex("");
    if (first <= 0 || !l.findKey({Value(first)})) return out;
    VertexFieldRefs& f = t.VertexFields;
    for (;;) {
        const Field idp = f.Id_p.get(), x = f.X.get(), y = f.Y.get(), next = f.Next.get();
        out.push_back({IntegerOr(idp, -1), x.isNull() ? 0.0 : x.asFloat(), y.isNull() ? 0.0 : y.asFloat(), 0});
        // Next serves just to detect the end; the walk itself takes rows in Id order. Rows 10, 11,
        // 12 with Next 11, 12, 10 end at row 12. This relies on chains having consecutive Ids, as
        // appendChain writes them.
        const std::int64_t nx = next.isNull() ? 0 : next.asInteger();
        if (nx == 0 || nx == first) break;
        l.next();
        if (l.eof()) break;
    }
    return out;
}

// The two ends of a line l: the box's diagonal that its Id names.
std::pair<VertexEntry, VertexEntry> lineEnds(const ObjectRow& r) {
    // In a box of 0..4 by 0..3, a nonzero Id gives (0,0)-(4,3) and 0 gives (0,3)-(4,0). The ends
    // carry point id -1, so a join matches them by coordinates.
    if (r.id != 0) return {{-1, r.minX, r.minY, 0}, {-1, r.maxX, r.maxY, 0}};
    return {{-1, r.minX, r.maxY, 0}, {-1, r.maxX, r.minY, 0}};
}

// Appends the vertices as one chain with consecutive Ids; returns the first.
std::int32_t appendChain(Ttabele& t, const std::vector<VertexEntry>& v, bool closed) {
    Table& l = t.L;
    l.setIndex("");
    VertexFieldRefs& f = t.VertexFields;
    std::int64_t first = 0;
    const auto fill = [&](const VertexEntry& e) {
        f.Id_p->setInteger(e.PointId);
        f.X->setFloat(e.X);
        f.Y->setFloat(e.Y);
    };
    const std::int64_t count = static_cast<std::int64_t>(v.size());
    if (count == 0) return 0;
    l.append();
    fill(v[0]);
    // The first row is posted with Next 0 because the row number that the links are built from is
    // known only after the post.
    f.Next->setInteger(0);
    l.post();
    first = l.rowId();
    // Ids are stored in 32 bits, so the room for the whole chain is checked before the other rows
    // follow.
    if (first + count > std::numeric_limits<std::int32_t>::max())
        throw DbError(DbError::Kind::Range, "Zabrakło numerów wierszy w tabeli " + l.path());
    const auto nextOf = [&](std::int64_t k) -> std::int64_t {
        // With first 10 and count 3, the links are 11, 12 and then 10 for a closed chain or 0 for
        // an open one.
        return k + 1 < count ? first + k + 1 : closed ? first : 0;
    };
    // The cursor is still on the first row, which now gets its real link. A single open vertex
    // keeps its 0 and needs no second post.
    if (nextOf(0) != 0) {
        l.edit();
        f.Next->setInteger(nextOf(0));
        l.post();
    }
    for (std::int64_t k = 1; k < count; ++k) {
        // The Id is given: the chain stays consecutive whatever the counter does.
        l.append();
        f.Id->setInteger(first + k);
        fill(v[static_cast<std::size_t>(k)]);
        f.Next->setInteger(nextOf(k));
        l.post();
    }
    return static_cast<std::int32_t>(first);
}

// Only sets fields of the current o row: the caller must have begun an append or edit and must
// post afterwards.
void setBox(Ttabele& t, const MapExtent& e) {
    ObjectFieldRefs& f = t.ObjectFields;
    f.Max_x->setFloat(e.MaxX);
    f.Max_y->setFloat(e.MaxY);
    f.Min_x->setFloat(e.MinX);
    f.Min_y->setFloat(e.MinY);
}

// Adds a row only where the layer exists, has zbior set and typZ clear, and its data set has an id
// field. An object already listed there is not added twice.
void addObjectDataSetRow(EditContext& ctx, std::int32_t layer, std::int32_t idO) {
    const detail::LayerInfo& info = ctx.layer(layer);
    if (!info.exists || !info.zbior || info.typZ) return;
    detail::DataSet* ds = ctx.dataSet(layer);
    if (!ds || ds->idField < 0) return;
    if (ds->find(idO)) return;
    ds->table.append();
    ds->table.field(ds->idField).setInteger(idO);
    ds->table.post();
}

// An end or vertex in the join's graph. `sides` counts the side ends meeting here; 0 means the
// node is isolated or was folded into another one.
struct Node {
    std::int32_t pointId = -1;
    int sides = 0;
    double x = 0, y = 0;
};

// Two known point ids decide alone: points 4 and 7 stay apart even at equal coordinates. If either
// id is missing, both coordinates must agree to within 1e-5.
bool samePoint(const Node& a, const Node& b) {
    if (a.pointId > 0 && b.pointId > 0) return a.pointId == b.pointId;
    return std::fabs(a.x - b.x) < 1e-5 && std::fabs(a.y - b.y) < 1e-5;
}

}  // namespace

// Kinds are lowered before comparing, and the first occurrence keeps its place: L 5, l 5, o 5
// gives l 5, o 5. The order matters, as JoinObjects takes its starting attributes from the first
// piece found.
std::vector<ElementRef> JoinPieces(const std::vector<ElementRef>& elements) {
    std::vector<ElementRef> out;
    for (const ElementRef& e : elements) {
        const char k = static_cast<char>(std::tolower(static_cast<unsigned char>(e.Kind)));
        if (k != 'l' && k != 'o' && k != 'w') continue;
        bool seen = false;
        for (const ElementRef& p : out) seen = seen || (p.Kind == k && p.Id == e.Id);
        if (!seen) out.push_back({k, e.Id});
    }
    return out;
}

// Treats the pieces as a graph: vertices become nodes, segments become sides, and coincident nodes
// are merged. A walk over all sides then settles whether the result is closed, open or a set of
// separate segments. Only after that are the new chain and object written and the old pieces
// deleted.
JoinResult JoinObjects(Ttabele& table, const std::vector<ElementRef>& elements, std::int32_t editableLayer,
                       const PieceQuestion& mayDelete) {
    JoinResult result;
    result.Pieces = JoinPieces(elements);
    if (result.Pieces.empty()) return result;
    if (result.Pieces.size() == 1) {
        result.State = JoinResult::Status::OnePiece;
        return result;
    }
    // Stays in force until the commit has succeeded, so each return on the way reports Incomplete
    // with nothing written.
    result.State = JoinResult::Status::Incomplete;
    if (!detail::hasMap(table)) return result;
    detail::requireWritable(table);
    Ttabele& t = table;

    std::vector<Node> nodes;
    std::vector<std::pair<std::size_t, std::size_t>> sides;
    const auto addNode = [&](const VertexEntry& v) {
        // Nodes are handed around by index, because growing the vector would invalidate
        // references.
        nodes.push_back({v.PointId, 0, v.X, v.Y});
        return nodes.size() - 1;
    };
    const auto addSide = [&](std::size_t a, std::size_t b) {
        sides.emplace_back(a, b);
        ++nodes[a].sides;
        ++nodes[b].sides;
    };

    bool first = true;
    std::int32_t layer = 0, lineType = 0, colour = -1;
    // The pieces found, with their layers: what the join deletes.
    std::vector<std::pair<ElementRef, std::int32_t>> found;
    for (const ElementRef& piece : result.Pieces) {
        const std::optional<ObjectRow> row = readObject(t, piece.Id);
        // The kind is taken from the stored row, not from the request. A piece that is missing or
        // of another kind never enters `found`, so it is not deleted either.
        if (!row) continue;
        if (row->typ != 'o' && row->typ != 'w' && row->typ != 'l') continue;
        found.push_back({piece, row->layer});
        // An attribute survives only while all pieces agree. Layers 5, 3, 5 drop to 0 at the
        // second piece and stay there, since 0 differs from 5 again.
        if (first) {
            layer = row->layer;
            lineType = row->lineType;
            colour = row->colour;
            first = false;
        } else {
            if (row->layer != layer) layer = 0;
            if (row->lineType != lineType) lineType = 0;
            if (row->colour != colour) colour = -1;
        }
        if (row->typ == 'l') {
            const auto [a, b] = lineEnds(*row);
            const std::size_t na = addNode(a);
            addSide(na, addNode(b));
            continue;
        }
        const std::vector<VertexEntry> chain = readChain(t, row->id);
        if (row->typ == 'o') {
            for (std::size_t k = 0; k < chain.size(); ++k) {
                const std::size_t n = addNode(chain[k]);
                if (k > 0) addSide(n - 1, n);
            }
        } else {
            // The vertices of a w are taken in pairs, 0-1, 2-3 and so on. An odd last one becomes
            // a node without sides, which the later steps pass over.
            for (std::size_t k = 0; k < chain.size(); k += 2) {
                const std::size_t a = addNode(chain[k]);
                if (k + 1 < chain.size()) addSide(a, addNode(chain[k + 1]));
            }
        }
    }
    // Pieces from different layers leave 0 here, and the result then goes to the editable layer.
    if (layer <= 0) layer = editableLayer;

    // Measured before the merge, which clears the side counts of folded nodes; afterwards their
    // coordinates would be left out.
    ExtentAccumulator box;
    for (const Node& n : nodes)
        if (n.sides > 0) box.add(n.x, n.y);

    // Coincident ends: later nodes fold into the first one of their place.
    std::vector<std::size_t> alias(nodes.size());
    for (std::size_t i = 0; i < nodes.size(); ++i) alias[i] = i;
    for (std::size_t r = 0; r < nodes.size(); ++r) {
        if (nodes[r].sides == 0) continue;
        for (std::size_t q = r + 1; q < nodes.size(); ++q) {
            if (nodes[q].sides == 0 || !samePoint(nodes[r], nodes[q])) continue;
            // The counts add up: two lines meeting at one place, with one side each, give a node
            // of 2. Clearing the other count keeps that node from being merged again, so one alias
            // lookup always reaches the final node.
            nodes[r].sides += nodes[q].sides;
            nodes[q].sides = 0;
            alias[q] = r;
            // A place takes over the first known point id, and from then on that id decides its
            // comparisons with other numbered nodes.
            if (nodes[r].pointId <= 0) nodes[r].pointId = nodes[q].pointId;
        }
    }
    std::vector<std::vector<std::size_t>> touching(nodes.size());
    for (std::size_t s = 0; s < sides.size(); ++s) {
        auto& [a, b] = sides[s];
        a = alias[a];
        b = alias[b];
        touching[a].push_back(s);
        // A side whose ends merged into one node is listed once there, though it counts twice in
        // `sides`. The walk takes off both when it places the side.
        if (b != a) touching[b].push_back(s);
    }

    // The walk: runs from odd nodes first, each side once.
    std::vector<bool> placed(sides.size(), false);
    // Remembers how far each node's list has been used up, so repeated visits do not scan placed
    // sides again.
    std::vector<std::size_t> cursor(nodes.size(), 0);
    std::vector<int> left(nodes.size());
    // The number of unwalked side ends at each node. It only falls, which is why `lowest` never
    // has to move back.
    for (std::size_t i = 0; i < nodes.size(); ++i) left[i] = nodes[i].sides;
    std::vector<std::pair<std::size_t, std::size_t>> walk;
    std::size_t lowest = 0;
    while (walk.size() < sides.size()) {
        while (lowest < nodes.size() && left[lowest] == 0) ++lowest;
        std::size_t start = nodes.size();
        // A run from an odd node ends at another odd node, so starting there avoids needless
        // breaks. For A-B-C the counts are 1, 2, 1, and one run from A covers both sides.
        for (std::size_t i = lowest; i < nodes.size(); ++i)
            if (left[i] % 2 == 1) {
                start = i;
                break;
            }
        // With no odd node left, only closed figures remain, and a run may begin at the first node
        // that still has sides.
        if (start == nodes.size()) start = lowest;
        if (start >= nodes.size()) return result;
        std::size_t at = start;
        // Follows unplaced sides until the current node has none left. Sides the run passed by are
        // picked up by a later run.
        for (;;) {
            std::vector<std::size_t>& list = touching[at];
            std::size_t& c = cursor[at];
            while (c < list.size() && placed[list[c]]) ++c;
            if (c == list.size()) break;
            const std::size_t s = list[c];
            placed[s] = true;
            const std::size_t other = sides[s].first == at ? sides[s].second : sides[s].first;
            walk.emplace_back(at, other);
            --left[at];
            --left[other];
            at = other;
        }
        // The node's list is used up, so its count must be 0 too; a mismatch gives up before any
        // write.
        if (left[at] > 0) return result;
    }
    if (walk.empty()) return result;

    bool unbroken = true;
    for (std::size_t k = 1; k < walk.size(); ++k) unbroken = unbroken && walk[k].first == walk[k - 1].second;
    char kind = 'w';
    // Sides AB, BC, CA come back to A and give z; AB, BC give o; AB, CD break the walk and give w.
    if (unbroken) kind = walk.back().second == walk.front().first ? 'z' : 'o';

    const auto entry = [&](std::size_t n) {
        return VertexEntry{nodes[n].pointId, nodes[n].x, nodes[n].y, 0};
    };
    std::vector<VertexEntry> rows;
    rows.reserve(walk.size() * 2);
    // Each side adds its start, and for w its end as well. Three sides of a z make three rows,
    // closed by the last link; two sides of an o need the final end appended to make three.
    for (const auto& [a, b] : walk) {
        rows.push_back(entry(a));
        if (kind == 'w') rows.push_back(entry(b));
    }
    if (kind == 'o') rows.push_back(entry(walk.back().second));

    // The questions come before anything is written.
    std::vector<ElementRef> doomed;
    // Without a callback, all pieces found are deleted. A piece the answer spares stays in the map
    // beside the new object.
    for (const auto& [piece, pieceLayer] : found)
        if (!mayDelete || mayDelete(piece, pieceLayer)) doomed.push_back(piece);

    EditContext ctx(t);
    // The chain goes first because the object's Id field holds the number of its first row.
    const std::int32_t chainStart = appendChain(t, rows, kind == 'z');
    Table& o = t.O;
    o.setIndex("");
    o.append();
    ObjectFieldRefs& f = t.ObjectFields;
    f.Typ->setString(std::string(1, kind));
    f.Warstwa->setInteger(layer);
    f.Id->setInteger(chainStart);
    setBox(t, box.e);
    f.Typ_l->setInteger(lineType);
    if (f.t) f.t->setBool(false);
    if (f.kolor) f.kolor->setInteger(colour);
    o.post();
    // Read while the O cursor still stands on the new row, before the data-set and delete steps
    // run.
    const std::int32_t idO = static_cast<std::int32_t>(o.rowId());
    addObjectDataSetRow(ctx, layer, idO);
    for (const ElementRef& piece : doomed) detail::deleteObject(ctx, piece.Id, true, true);
    ctx.commit();

    result.State = JoinResult::Status::Joined;
    result.Deleted = std::move(doomed);
    result.IdO = idO;
    result.Kind = kind;
    result.Layer = layer;
    return result;
}

// Changes the object in place: the type becomes z and the last vertex row links back to the first.
// The id, vertices and box stay as they were. Returns false for a missing object or a kind other
// than o.
bool CloseOpenObject(Ttabele& table, std::int32_t idO) {
    if (!detail::hasMap(table)) return false;
    detail::requireWritable(table);
    Ttabele& t = table;
    const std::optional<ObjectRow> row = readObject(t, idO);
    if (!row || row->typ != 'o') return false;
    EditContext ctx(t);
    t.O.setIndex("");
    // The row is looked up again because the edit must start from a known cursor position after
    // the context is opened and the index set.
    if (!t.O.findKey({Value(idO)})) return false;
    t.O.edit();
    t.ObjectFields.Typ->setString("z");
    t.O.post();
    const std::vector<VertexEntry> chain = readChain(t, row->id);
    if (!chain.empty()) {
        // readChain left l on the chain's last row.
        const Field next = t.VertexFields.Next.get();
        // For a chain in rows 20 to 23, the 0 in row 23 becomes 20. A link that is already set is
        // left alone.
        if (next.isNull() || next.asInteger() == 0) {
            t.L.edit();
            t.VertexFields.Next->setInteger(row->id);
            t.L.post();
        }
    }
    ctx.commit();
    return true;
}

// Each side becomes a line l with the object's layer and line type, and then the object is
// deleted. Returns the number of lines, or 0 when nothing was changed.
int SplitIntoSides(Ttabele& table, std::int32_t idO) {
    if (!detail::hasMap(table)) return 0;
    detail::requireWritable(table);
    Ttabele& t = table;
    const std::optional<ObjectRow> row = readObject(t, idO);
    if (!row || (row->typ != 'o' && row->typ != 'z')) return 0;
    std::vector<VertexEntry> v = readChain(t, row->id);
    // Repeating the first vertex makes the closing side an ordinary pair: four corners give five
    // entries and four lines.
    if (row->typ == 'z' && !v.empty()) v.push_back(v.front());
    if (v.size() < 2) return 0;

    EditContext ctx(t);
    Table& o = t.O;
    o.setIndex("");
    ObjectFieldRefs& f = t.ObjectFields;
    int lines = 0;
    for (std::size_t k = 0; k + 1 < v.size(); ++k) {
        const VertexEntry &a = v[k], &b = v[k + 1];
        ExtentAccumulator box;
        box.add(a);
        box.add(b);
        o.append();
        f.Typ->setString("l");
        f.Warstwa->setInteger(row->layer);
        // Must agree with lineEnds: -1 when x and y grow together, otherwise 0. From (0,3) to
        // (4,0) they run against each other, so 0 is stored and lineEnds returns the same two
        // ends. For a level or upright side both diagonals coincide.
        f.Id->setInteger(((a.X >= b.X) == (a.Y >= b.Y)) ? -1 : 0);
        setBox(t, box.e);
        f.Typ_l->setInteger(row->lineType);
        if (f.kolor) f.kolor->setInteger(-1);
        if (f.t) f.t->setBool(false);
        o.post();
        ++lines;
    }
    detail::deleteObject(ctx, idO, true, false);
    ctx.commit();
    return lines;
}

// Kinds other than z, d and u give an empty result. The points are copied out of the shared vertex
// buffer, which is then marked empty.
std::vector<Contour> ObjectOutline(Ttabele& table, std::int32_t idO) {
    std::vector<Contour> out;
    if (!detail::hasMap(table)) return out;
    const std::optional<ObjectRow> row = readObject(table, idO);
    if (!row || (row->typ != 'z' && row->typ != 'd' && row->typ != 'u')) return out;
    if (!table.LoadObject(idO, row->id, row->typ)) return out;
    Contour c;
    c.Points.reserve(static_cast<std::size_t>(table.VertexCount));
    for (int k = 0; k < table.VertexCount; ++k) {
        const VertexEntry& v = table.Vertices[static_cast<std::size_t>(k)];
        c.Points.push_back({v.X, v.Y});
    }
    table.VertexCount = 0;
    if (!c.Points.empty()) out.push_back(std::move(c));
    return out;
}

// Accepts an open o as well and returns its points in loaded order, without adding a closing one.
std::vector<PlanePoint> FillOutline(Ttabele& table, std::int32_t idO) {
    std::vector<PlanePoint> out;
    if (!detail::hasMap(table)) return out;
    const std::optional<ObjectRow> row = readObject(table, idO);
    if (!row || (row->typ != 'z' && row->typ != 'd' && row->typ != 'u' && row->typ != 'o')) return out;
    if (!table.LoadObject(idO, row->id, row->typ)) return out;
    out.reserve(static_cast<std::size_t>(table.VertexCount));
    for (int k = 0; k < table.VertexCount; ++k) {
        const VertexEntry& v = table.Vertices[static_cast<std::size_t>(k)];
        out.push_back({v.X, v.Y});
    }
    table.VertexCount = 0;
    return out;
}

namespace {

// The polygon of the contours (the first one's area less the holes, more
// shells added); null when one of them is no polygon.
detail::GeosHandle::Geometry polygonOf(const detail::GeosHandle& geos, const std::vector<Contour>& contours) {
    // Contours apply in list order, so a hole cuts only what came before it and must follow its
    // shell. An empty list gives an empty polygon, which is not the null used for failure.
    detail::GeosHandle::Geometry all = geos.emptyPolygon();
    for (const Contour& c : contours) {
        detail::GeosHandle::Geometry p = geos.polygon(c.Points);
        if (!geos.isValid(p.get())) return geos.adopt(nullptr);
        all = geos.apply(c.Hole ? detail::GeosHandle::Operation::Difference : detail::GeosHandle::Operation::Union,
                         all.get(), p.get());
        if (!all) return all;
    }
    return all;
}

}  // namespace

// A failure fills Refusal. If Contours and Refusal are both empty, the operation worked but left
// no area, as for the intersection of two outlines that lie apart. When both inputs are bad, the
// first is named.
SetOperationResult CombineOutlines(const std::vector<Contour>& first, const std::vector<Contour>& second,
                                   SetOperation op) {
    SetOperationResult out;
    detail::GeosHandle geos;
    const detail::GeosHandle::Geometry a = polygonOf(geos, first);
    const detail::GeosHandle::Geometry b = polygonOf(geos, second);
    if (!a || !b) {
        out.Refusal = std::string(!a ? "Obiekt I" : "Obiekt II") +
                      " nie jest poprawnym wielokątem: jego granica przecina się sama ze sobą lub nie obejmuje "
                      "powierzchni.";
        return out;
    }
    using Op = detail::GeosHandle::Operation;
    const Op gop = op == SetOperation::Intersection ? Op::Intersection
                   : op == SetOperation::Difference ? Op::Difference
                   : op == SetOperation::SymDifference ? Op::SymDifference
                                                       : Op::Union;
    const detail::GeosHandle::Geometry r = geos.apply(gop, a.get(), b.get());
    if (!r) {
        out.Refusal = "Nie udało się wyznaczyć obiektu wynikowego: " + geos.lastError();
        return out;
    }
    out.Contours = geos.contours(r.get());
    return out;
}

// All geometry and size checks finish before the EditContext opens, so an error there touches no
// table. Returns the new ids in the order of the stored pieces.
std::vector<std::int32_t> StoreContours(Ttabele& table, const std::vector<Contour>& contours, std::int32_t layer) {
    std::vector<std::int32_t> ids;
    if (!detail::hasMap(table) || contours.empty()) return ids;
    detail::requireWritable(table);
    // A closed object has no holes: each outline less its holes is stored as
    // hole-free pieces of the same area.
    detail::GeosHandle geos;
    detail::GeosHandle::Geometry all = geos.emptyPolygon();
    // Holds the outline being built until the next one starts, so holes cut only their own shell.
    // A shell of 100 with a hole of 36 and then an island of 4 gives 64 + 4 = 68. A hole before
    // the first shell is ignored.
    detail::GeosHandle::Geometry shell;
    auto flush = [&] {
        // Once a union fails, `all` is null and stays null, and the check after the loop reports
        // it.
        if (shell) all = all ? geos.apply(detail::GeosHandle::Operation::Union, all.get(), shell.get()) : nullptr;
        shell.reset();
    };
    for (const Contour& c : contours) {
        detail::GeosHandle::Geometry p = geos.polygon(c.Points);
        if (!p) continue;
        if (!c.Hole) {
            flush();
            shell = std::move(p);
        } else if (shell) {
            shell = geos.apply(detail::GeosHandle::Operation::Difference, shell.get(), p.get());
        }
    }
    // The last outline is still waiting in `shell` when the loop ends.
    flush();
    const std::vector<Contour> pieces = all ? geos.holeFreeShells(all.get()) : std::vector<Contour>{};
    // No pieces and no error text is a valid empty result and stores nothing; no pieces with an
    // error text means the division failed.
    if (!all || (pieces.empty() && !geos.lastError().empty()))
        throw DbError(DbError::Kind::Range, "Nie udało się podzielić obiektu wynikowego: " + geos.lastError());
    // Every piece is measured before the first is written, which also keeps the copy into the
    // vertex buffer within its limit.
    for (const Contour& c : pieces)
        if (c.Points.size() > static_cast<std::size_t>(Ttabele::MaxVertices))
            throw DbError(DbError::Kind::Range, "Obiekt wynikowy ma " + std::to_string(c.Points.size()) +
                                                    " wierzchołków, a obiekt może ich mieć najwyżej " +
                                                    std::to_string(Ttabele::MaxVertices) + ".");
    EditContext ctx(table);
    for (const Contour& c : pieces) {
        if (c.Points.size() < 3) continue;
        // The vertices carry point id -1, so the pieces are stored by coordinates without point
        // rows.
        for (std::size_t k = 0; k < c.Points.size(); ++k) table.Vertices[k] = {-1, c.Points[k].X, c.Points[k].Y, 0};
        table.VertexCount = static_cast<int>(c.Points.size());
        double area = 0;
        ids.push_back(table.StoreObject(-1, layer, 0, 'z', true, area));
    }
    table.VertexCount = 0;
    ctx.commit();
    return ids;
}

}  // namespace kavro::edits
