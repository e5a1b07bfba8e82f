/*
 * Lets the mouse drag a vertex or side of an object, a text, or a corner or segment of a boundary.
 * The constructor hangs the drag into the controller's hooks: a press goes to StartDrag, which
 * finds the grabbed part and records it in PartKind, PartId, ObjectId and the neighbours; moves
 * only redraw the rubber lines; the release goes to the Drop method of the current tool. Tables
 * are written only on the drop, inside an EditScope that is committed last, and then flushed and
 * the map redrawn. The recorded part must stay unchanged from press to drop.
 */
#include "map/window/dragtool.h"

#include <algorithm>
#include <map>
#include <string>

#include "core/edits/boundaryedits.h"
#include "core/edits/pointedits.h"
#include "core/store/Ttabele.h"
#include "core/store/editscope.h"
#include "core/store/pointtable.h"
#include "core/store/tablefiles.h"
#include "map/interact/hittest.h"
#include "map/interact/maprows.h"
#include "map/interact/snapping.h"
#include "map/window/drawtool.h"
#include "map/window/mapcontroller.h"
#include "map/window/snapsettings.h"
#include "platform/db/table.h"
#include "platform/ui/ui.h"

namespace kavro::mapwindow {

namespace {

using kavro::db::Table;
using kavro::db::Value;

// Stands in a new point's `pomoc` until its row id is known. A numbered point then gets its own id
// there; one without a number keeps this mark.
constexpr std::int32_t kHelperMark = 2147483647;
// The most vertices readChain takes from one object, so damaged links cannot make it read on
// through the table.
constexpr std::size_t kChainLimit = 5115;

// Expects a lower-case letter; callers pass the kind through Lower first.
bool isChainKind(char k) { return k == 'o' || k == 'z' || k == 'b' || k == 'h'; }

// One l row in memory. Id is 0 for a vertex that has no row yet, PointId is -1 where the row has
// no point, and Next is 0 where the chain ends.
struct ChainVertex {
    std::int64_t Id = 0;
    std::int32_t PointId = 0;
    double X = 0, Y = 0;
    std::int64_t Next = 0;
};

// An object's vertices in drawing order. Closed means that the last vertex's Next leads back to
// the first row.
struct Chain {
    kavro::interact::ObjectRow Object;
    std::vector<ChainVertex> Vertices;
    bool Closed = false;
    // The index of the vertex with l Id `id`; -1 none.
    int indexOf(std::int64_t id) const {
        for (std::size_t i = 0; i < Vertices.size(); ++i)
            if (Vertices[i].Id == id) return static_cast<int>(i);
        return -1;
    }
};

// The object's vertex chain from its first l row.
bool readChain(Ttabele& t, std::int32_t idO, Chain& out) {
    // Object.Id is the l row of the first vertex, unlike idO, which names the object itself. On
    // false `out` may be partly filled and must not be used.
    if (!t.HasMapTables()) return false;
    Table o = t.O.openAnother(kavro::db::OpenMode::ReadOnly);
    if (!kavro::interact::ReadObject(o, idO, out.Object) || out.Object.Id <= 0) return false;
    Table l = t.L.openAnother(kavro::db::OpenMode::ReadOnly);
    l.setIndex("");
    if (!l.findRowId(out.Object.Id)) return false;
    const int idp = l.fieldIndex("Id_p"), x = l.fieldIndex("x"), y = l.fieldIndex("y"), next = l.fieldIndex("Next");
    out.Vertices.clear();
    for (;;) {
        ChainVertex v;
        v.Id = l.rowId();
        v.PointId = static_cast<std::int32_t>(l.field(idp).isNull() ? -1 : l.field(idp).asInteger());
        v.X = l.field(x).asFloat();
        v.Y = l.field(y).asFloat();
        v.Next = l.field(next).isNull() ? 0 : l.field(next).asInteger();
        out.Vertices.push_back(v);
        // Next decides only where the chain ends. Rows 40, 41, 42 with Next 41, 42, 40 give three
        // vertices and a closed chain; a Next of 0 in row 42 gives an open one.
        if (v.Next == 0 || v.Next == out.Object.Id || out.Vertices.size() >= kChainLimit) break;
        // Goes to the following row instead of looking Next up, so a chain's rows must be
        // consecutive; rewriteChain restores that after an insertion or removal.
        l.next();
        if (l.eof() || !l.hasCurrent()) break;
    }
    // back() is valid, as the loop stores a vertex before it can leave.
    out.Closed = out.Vertices.back().Next == out.Object.Id;
    return true;
}

// The side-length labels of the vertices `rows` (texts of typ_o "L").
void deleteSideLabels(Ttabele& t, const std::vector<std::int64_t>& rows) {
    if (rows.empty() || !t.N.isOpen() || t.N.isEmpty()) return;
    Table n = t.N.openAnother();
    n.setIndex(kavro::store::IndexNamed(n, "id_o"));
    for (std::int64_t row : rows) {
        // The text rows are collected first and deleted through a second table handle, so that
        // deleting does not disturb the walk over the range.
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

// The side-length labels follow their vertices to the rows they got.
void relinkSideLabels(Ttabele& t, const std::map<std::int64_t, std::int64_t>& renamed) {
    if (renamed.empty() || !t.N.isOpen() || t.N.isEmpty()) return;
    Table n = t.N.openAnother();
    n.setIndex(kavro::store::IndexNamed(n, "id_o"));
    // All moves are gathered before any is written, because a new row number may equal another
    // vertex's old one. If 41 becomes 42 and 42 becomes 43, changing labels on the way would find
    // the label of 41 again under 42 and carry it on to 43.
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
    // The box is built from all vertices: when the moved vertex held an extreme, the box may have
    // to shrink, which its new position alone cannot tell.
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
        // The handle lives only in this block, so it is gone before StoreObject writes the chain.
        Table l = t.L.openAnother();
        for (const ChainVertex& p : old.Vertices)
            if (l.findRowId(p.Id)) l.deleteRow();
    }
    // t.Vertices and t.VertexCount are how StoreObject gets its vertices, so both are filled
    // before the call.
    for (std::size_t i = 0; i < v.size(); ++i) t.Vertices[i] = {v[i].PointId, v[i].X, v[i].Y, 0};
    t.VertexCount = static_cast<int>(v.size());
    const std::string typ(1, old.Object.Typ);
    const char kind = kavro::interact::Lower(old.Object.Typ);
    // The store writes a closed chain for z and H, an open one otherwise.
    const char stored = old.Closed ? (kind == 'h' ? 'H' : 'z') : kind;
    double area = 0;
    t.StoreObject(static_cast<std::int32_t>(old.Object.IdO), old.Object.Layer, old.Object.LineType, stored, false,
                  area);
    std::map<std::int64_t, std::int64_t> renamed;
    Table o = t.O.openAnother();
    if (!o.findKey({Value(static_cast<std::int32_t>(old.Object.IdO))})) return renamed;
    const std::int64_t first = o.field("Id").asInteger();
    // The kind passed to StoreObject may differ from the object's own: a closed b is stored as z,
    // and here its row gets its b back.
    if (o.field("Typ").asString() != typ) {
        o.edit();
        o.field("Typ").setString(typ);
        o.post();
    }
    // New ids follow from the position. With old rows 40, 41, 42, a vertex added after 40 and a
    // new first row 50, the map is 40 to 50, 41 to 52 and 42 to 53. The added vertex has Id 0 and
    // no old row to map.
    for (std::size_t i = 0; i < v.size(); ++i)
        if (v[i].Id > 0) renamed[v[i].Id] = first + static_cast<std::int64_t>(i);
    return renamed;
}

}  // namespace

// Move and Release keep the handler that was set before and pass on what is not an active drag, so
// handlers to be kept must be installed earlier. DragPress and CancelDrag are replaced outright.
// The hooks hold `this`, so the object must stay in place as long as the controller can call them.
DragInput::DragInput(MapController& map) : map_(map) {
    ToolHooks& h = map_.Hooks;
    h.Move = [this, next = h.Move](int t, const MouseEvent& e, MapPoint at) {
        if ((t == tool::VertexDrag || t == tool::TextDrag || t == tool::BoundaryDrag) && active_) MoveDrag(at.X, at.Y);
        else if (next) next(t, e, at);
    };
    h.Release = [this, next = h.Release](int t, const MouseEvent& e, MapPoint at) {
        if (t == tool::VertexDrag && active_) DropObjectVertex(at.X, at.Y);
        else if (t == tool::BoundaryDrag && active_) DropBoundaryPoint(at.X, at.Y);
        else if (t == tool::TextDrag && active_) DropText(at.X, at.Y);
        else if (t == tool::TextDrag) map_.EndDrag();
        else if (next) next(t, e, at);
    };
    h.DragPress = [this](const MouseEvent& e, MapPoint at) { return StartDrag(e, at); };
    h.CancelDrag = [this] { CancelDrag(); };
}

// Lines from the fixed neighbours to the current position. A drag with a single line keeps it in
// NeighbourA.
void DragInput::rubber() {
    DrawInput& d = map_.Drawing();
    if (HasNeighbourA) d.RubberSegment(NeighbourA.X, NeighbourA.Y, lastX_, lastY_);
    if (HasNeighbourB) d.RubberSegment(NeighbourB.X, NeighbourB.Y, lastX_, lastY_);
}

// Chooses the drag by the highlighted kind: n a text, d or u a boundary, a chain kind a vertex or
// side. False means no drag was started.
bool DragInput::StartDrag(const MouseEvent& e, MapPoint at) {
    (void)e;
    const kavro::interact::Selection& s = map_.Selection();
    if (s.HasHighlight && kavro::interact::Lower(s.HighlightedKind) == 'n') return startTextDrag(s.HighlightedId, at);
    if (s.HasHighlight && (kavro::interact::Lower(s.HighlightedKind) == 'd' ||
                           kavro::interact::Lower(s.HighlightedKind) == 'u'))
        return startBoundaryDrag(s.HighlightedId, at);
    if (!s.HasHighlight || !isChainKind(kavro::interact::Lower(s.HighlightedKind))) return false;
    Ttabele& t = map_.Table();
    // The part is p for a vertex or l for a side; PartId is an l row, for a side that of the
    // vertex where it ends.
    const kavro::interact::GrabResult g =
        kavro::interact::GrabObjectPart(t, s.HighlightedId, at.X, at.Y, map_.SearchTolerance());
    if (g.Part != 'p' && g.Part != 'l') return false;
    Chain c;
    if (!readChain(t, s.HighlightedId, c)) return false;
    const int i = c.indexOf(g.PartId);
    if (i < 0) return false;
    const auto& v = c.Vertices;
    const int n = static_cast<int>(v.size());
    const auto pos = [&](int k) { return MapPoint{v[static_cast<std::size_t>(k)].X, v[static_cast<std::size_t>(k)].Y}; };
    HasNeighbourA = HasNeighbourB = false;
    if (g.Part == 'l') {
        // A new vertex out of the side that ends at vertex i.
        NeighbourA = pos(i > 0 ? i - 1 : n - 1);
        NeighbourB = pos(i);
        HasNeighbourA = HasNeighbourB = true;
    } else {
        if (i > 0) {
            NeighbourA = pos(i - 1);
            HasNeighbourA = true;
        } else if (c.Closed && kavro::interact::Lower(c.Object.Typ) != 'o') {
            NeighbourA = pos(n - 1);
            HasNeighbourA = true;
        }
        if (v[static_cast<std::size_t>(i)].Next != 0) {
            // The last vertex of a closed chain has the first as its follower.
            NeighbourB = pos(i + 1 < n ? i + 1 : 0);
            HasNeighbourB = true;
        }
        // The first vertex of an open chain has only a follower; it moves into NeighbourA, so a
        // single line is found there.
        if (!HasNeighbourA && HasNeighbourB) {
            NeighbourA = NeighbourB;
            HasNeighbourA = true;
            HasNeighbourB = false;
        }
        if (n < 2) return false;
    }
    // The drop finds the vertex again by these ids; no index into the chain is kept.
    PartKind = g.Part;
    PartId = g.PartId;
    ObjectId = s.HighlightedId;
    begin(tool::VertexDrag, at);
    return true;
}

// The drag under way from `at`: the tool switched, the rubber lines shown.
void DragInput::begin(int dragTool, MapPoint at) {
    // The position must be set before rubber() draws to it.
    lastX_ = at.X;
    lastY_ = at.Y;
    active_ = true;
    map_.BeginDrag(dragTool);
    rubber();
    if (map_.OnRedrawn) map_.OnRedrawn();
}

void DragInput::MoveDrag(double x, double y) {
    if (!active_) return;
    // The first call takes the lines off at the old position and the second draws them at the new
    // one, so lastX_ and lastY_ change between the two.
    rubber();
    lastX_ = x;
    lastY_ = y;
    rubber();
    if (map_.OnRedrawn) map_.OnRedrawn();
}

void DragInput::finish() {
    if (active_) rubber();
    active_ = false;
    // The tool is ended only if it is still a drag tool; one chosen in the meantime stays.
    const int t = map_.CurrentTool();
    if (t == tool::VertexDrag || t == tool::TextDrag || t == tool::BoundaryDrag) map_.EndDrag();
}

bool DragInput::startTextDrag(std::int32_t id, MapPoint at) {
    // A press inside the text's box holds the text.
    Table n = map_.Table().N.openAnother(kavro::db::OpenMode::ReadOnly);
    if (!n.findRowId(id)) return false;
    if (at.X < n.field("Min_x").asFloat() || at.X > n.field("Max_x").asFloat() || at.Y < n.field("Min_y").asFloat() ||
        at.Y > n.field("Max_y").asFloat())
        return false;
    PartKind = 'n';
    PartId = id;
    ObjectId = 0;
    // The press position, not the text's anchor: DropText measures the shift from here.
    NeighbourA = at;
    HasNeighbourA = true;
    HasNeighbourB = false;
    begin(tool::TextDrag, at);
    return true;
}

bool DragInput::startBoundaryDrag(std::int32_t id, MapPoint at) {
    Ttabele& t = map_.Table();
    // The part is c for a segment, with PartId its cz row, or w for a corner, with PartId its
    // point.
    const kavro::interact::GrabResult g = kavro::interact::GrabParcelPart(t, id, at.X, at.Y, map_.SearchTolerance());
    if (g.Part == 'c') {
        // A new corner out of the segment: rubber lines to both its ends.
        Table cz = t.CZ.openAnother(kavro::db::OpenMode::ReadOnly);
        cz.setIndex("");
        if (!cz.findKey({Value(g.PartId)})) return false;
        NeighbourA = {cz.field("x1").asFloat(), cz.field("y1").asFloat()};
        NeighbourB = {cz.field("x2").asFloat(), cz.field("y2").asFloat()};
        HasNeighbourA = HasNeighbourB = true;
    } else if (g.Part == 'w') {
        NeighbourA = at;
        HasNeighbourA = true;
        HasNeighbourB = false;
    } else {
        return false;
    }
    PartKind = g.Part;
    PartId = g.PartId;
    ObjectId = id;
    begin(tool::BoundaryDrag, at);
    return true;
}

void DragInput::DropBoundaryPoint(double x, double y) {
    if (!active_) return;
    lastX_ = x;
    lastY_ = y;
    finish();
    Ttabele& t = map_.Table();
    kavro::interact::SnapRequest request;
    request.X = x;
    request.Y = y;
    request.Tolerance = map_.SearchTolerance();
    request.AllPoints = true;
    const kavro::interact::SnapResult snap =
        kavro::interact::SnapPositionEx(t, SnapSettingsOf(map_.Settings()), request);
    // Exact comparison: only a snap that gives precisely the neighbour's coordinates counts as
    // being onto it.
    const auto same = [&](const MapPoint& p) { return p.X == snap.X && p.Y == snap.Y; };
    // A release the snapping refuses, or onto a fixed end, leaves the boundary.
    const bool valid = snap.Accepted && !(HasNeighbourA && same(NeighbourA)) && !(HasNeighbourB && same(NeighbourB));
    // Splitting acts on the boundary kinds now visible, and 0 means there are none, so nothing is
    // done. Moving a corner does not use the value; 'w' just passes the test below.
    const char kinds = PartKind == 'c' ? kavro::edits::VisibleBoundaryKinds(t) : 'w';
    if (!valid || kinds == 0 || (PartKind == 'w' && snap.PointId == PartId)) {
        if (map_.OnRedrawn) map_.OnRedrawn();
        return;
    }
    try {
        kavro::store::EditScope scope(t.Points, {&t.O, &t.DP, &t.CZ});
        std::int32_t point = snap.PointId;
        // The snapping may accept a position that has no point, but both edits below need a point
        // id.
        if (point <= 0) {
            // A helper point at the new corner.
            Table points = t.Points.openAnother();
            point = kavro::store::AppendHelperPoint(points, snap.X, snap.Y);
            // Edits the row just appended, on which the handle still stands.
            points.edit();
            points.field("Ozn").setBool(false);
            points.field("Kod").setInteger(-1);
            points.field("h").setFloat(1e20);
            points.field("snum").setString("");
            points.post();
        }
        if (PartKind == 'w') kavro::edits::MoveBoundaryCorner(t, static_cast<std::int32_t>(PartId), point);
        else kavro::edits::SplitBoundarySegment(t, static_cast<std::int32_t>(PartId), point, kinds);
        scope.commit();
    } catch (const kavro::db::DbError& error) {
        kavro::ui::Message m;
        m.caption = "Błąd";
        m.text = error.message();
        m.icon = kavro::ui::Icon::Error;
        kavro::ui::current().message(m);
    }
    t.FlushTables();
    // Neighbouring rings share the changed segments: the whole view.
    map_.Redraw();
}

// Shifts the text by the way the mouse went, so it does not jump to the cursor when held away from
// its anchor. A press at (100, 50) released at (103, 48) adds 3 to X and -2 to Y. The release is
// not snapped.
void DragInput::DropText(double x, double y) {
    if (!active_) return;
    const double dx = x - NeighbourA.X, dy = y - NeighbourA.Y;
    finish();
    // A click without movement writes nothing.
    if (dx == 0 && dy == 0) {
        if (map_.OnRedrawn) map_.OnRedrawn();
        return;
    }
    Ttabele& t = map_.Table();
    try {
        kavro::store::EditScope scope(t.N, {});
        Table n = t.N.openAnother();
        if (n.findRowId(PartId)) {
            // The anchor and the box move; the text keeps its layer.
            n.edit();
            // The box moves with the anchor; startTextDrag tests the next press against it.
            for (const char* f : {"X", "Max_x", "Min_x"}) n.field(f).setFloat(n.field(f).asFloat() + dx);
            for (const char* f : {"Y", "Max_y", "Min_y"}) n.field(f).setFloat(n.field(f).asFloat() + dy);
            n.post();
        }
        scope.commit();
    } catch (const kavro::db::DbError& error) {
        kavro::ui::Message m;
        m.caption = "Błąd";
        m.text = error.message();
        m.icon = kavro::ui::Icon::Error;
        kavro::ui::current().message(m);
    }
    t.FlushTables();
    map_.Redraw();
}

void DragInput::CancelDrag() {
    // Nothing is undone in the tables, since a drag writes only on its drop.
    if (!active_) return;
    finish();
    if (map_.OnRedrawn) map_.OnRedrawn();
}

// Moves the held vertex, inserts one into a held side, or removes the held vertex when it is
// released onto a neighbour. A plain move changes the l row in place; the other two change the
// number of vertices, so the chain is rewritten and the remaining side labels are linked to the
// new rows.
void DragInput::DropObjectVertex(double x, double y) {
    if (!active_) return;
    lastX_ = x;
    lastY_ = y;
    finish();
    Ttabele& t = map_.Table();
    kavro::interact::SnapRequest request;
    request.X = x;
    request.Y = y;
    request.Tolerance = map_.SearchTolerance();
    request.AllPoints = true;
    const kavro::interact::SnapResult snap =
        kavro::interact::SnapPositionEx(t, SnapSettingsOf(map_.Settings()), request);
    // A position the snapping does not take is still where the vertex goes,
    // without a point yet: a drag moves.
    const double px = snap.Accepted ? snap.X : x, py = snap.Accepted ? snap.Y : y;
    const std::int32_t atPoint = snap.Accepted ? snap.PointId : 0;
    const auto same = [&](const MapPoint& p) { return p.X == px && p.Y == py; };
    const bool ontoNeighbour = (HasNeighbourA && same(NeighbourA)) || (HasNeighbourB && same(NeighbourB));
    bool objectGone = false, changed = false;
    try {
        // False means nothing was written: the chain or vertex is gone, a side was released onto
        // one of its ends, or a vertex stayed where it was. These returns come before the
        // EditScope is opened.
        changed = [&]() -> bool {
        Chain c;
        if (!readChain(t, ObjectId, c)) return false;
        const int i = c.indexOf(PartId);
        if (i < 0) return false;
        const int n = static_cast<int>(c.Vertices.size());
        // The vertex whose side ends at vertex k.
        const auto before = [&](int k) -> int { return k > 0 ? k - 1 : (c.Closed ? n - 1 : -1); };
        const ChainVertex& held = c.Vertices[static_cast<std::size_t>(i)];
        if (PartKind == 'l' && ontoNeighbour) return false;
        // The same position with a different point still goes on, as the vertex is then tied to
        // that point.
        if (PartKind == 'p' && !ontoNeighbour && held.X == px && held.Y == py &&
            (atPoint == 0 || atPoint == held.PointId))
            return false;
        kavro::store::EditScope scope(t.Points, {&t.O, &t.L, &t.N, &t.Owik});
        std::int32_t point = atPoint;
        if (!ontoNeighbour && point == 0) {
            // A point of its own at the new place, numbered as drawn vertices are.
            DrawInput& d = map_.Drawing();
            const std::string number = d.NextFreePointNumber().substr(0, 19);
            const std::int32_t code = d.CurrentCode();
            const std::int32_t layer = d.LayerForCode(code);
            Table points = t.Points.openAnother();
            points.append();
            points.field("Ozn").setBool(false);
            points.field("Numer").setString(number);
            points.field("Kod").setInteger(code);
            points.field("x").setFloat(px);
            points.field("y").setFloat(py);
            points.field("h").setFloat(d.CurrentHeight());
            points.field("snum").setString("");
            points.field("warstwa").setInteger(layer);
            if (!number.empty()) points.field("sort").setInteger(::NumberSortValue(number));
            points.field("pomoc").setInteger(kHelperMark);
            points.post();
            // The row id exists only after the first post, hence the second edit: a point without
            // a number in row 57 is named "@57", and a numbered one gets 57 in `pomoc`.
            point = static_cast<std::int32_t>(points.rowId());
            points.edit();
            if (number.empty()) points.field("Numer").setString("@" + std::to_string(point));
            else points.field("pomoc").setInteger(point);
            points.post();
        }
        std::vector<ChainVertex> v = c.Vertices;
        if (PartKind == 'p' && !ontoNeighbour) {
            // The vertex keeps its record; the labels of its two sides go.
            Table l = t.L.openAnother();
            // The l row ids stay as they are, so the labels of the other sides keep their owners
            // and no relinking is needed.
            if (l.findRowId(held.Id)) {
                l.edit();
                l.field("Id_p").setInteger(point);
                l.field("x").setFloat(px);
                l.field("y").setFloat(py);
                l.post();
            }
            // A side's label belongs to the vertex that starts the side: the held one for the side
            // leaving it, the one before for the side arriving. The first vertex of an open chain
            // has only the former.
            std::vector<std::int64_t> labelled{held.Id};
            if (const int b = before(i); b >= 0) labelled.push_back(c.Vertices[static_cast<std::size_t>(b)].Id);
            deleteSideLabels(t, labelled);
            v[static_cast<std::size_t>(i)].PointId = point;
            v[static_cast<std::size_t>(i)].X = px;
            v[static_cast<std::size_t>(i)].Y = py;
            writeExtents(t, ObjectId, v);
        } else if (PartKind == 'l') {
            // The new vertex goes after the one that starts the side (the
            // closing side of a closed chain: after the last).
            const int b = before(i);
            // Only the split side loses its label. This must come before rewriteChain, which
            // deletes the rows whose ids the labels still carry.
            if (b >= 0) deleteSideLabels(t, {c.Vertices[static_cast<std::size_t>(b)].Id});
            ChainVertex added;
            added.PointId = point;
            added.X = px;
            added.Y = py;
            // For i = 2 the new vertex lands between 1 and 2. For i = 0 it goes to the end, so the
            // chain keeps its first vertex.
            v.insert(i == 0 ? v.end() : v.begin() + i, added);
            relinkSideLabels(t, rewriteChain(t, c, v));
        } else {
            // Onto a neighbour: the vertex and the labels of its two sides go.
            std::vector<std::int64_t> labelled{held.Id};
            if (const int b = before(i); b >= 0) labelled.push_back(c.Vertices[static_cast<std::size_t>(b)].Id);
            deleteSideLabels(t, labelled);
            v.erase(v.begin() + i);
            // A closed chain needs three vertices and an open one two, which the added 1 evens
            // out. An open chain cut from 3 to 2 counts 3 and stays; a triangle cut to 2 counts 2
            // and the object is deleted.
            const int counted = static_cast<int>(v.size()) + (c.Closed ? 0 : 1);
            if (counted < 3) {
                kavro::edits::DeleteObject(t, ObjectId, true, true);
                objectGone = true;
            } else {
                relinkSideLabels(t, rewriteChain(t, c, v));
            }
        }
        scope.commit();
        return true;
        }();
    } catch (const kavro::db::DbError& error) {
        kavro::ui::Message m;
        m.caption = "Błąd";
        m.text = error.message();
        m.icon = kavro::ui::Icon::Error;
        kavro::ui::current().message(m);
        // The exception skipped the lambda's result; true makes the tables be flushed and the map
        // drawn from what they now hold.
        changed = true;
    }
    if (!changed) {
        if (map_.OnRedrawn) map_.OnRedrawn();
        return;
    }
    t.FlushTables();
    // The highlight still names the deleted object, so it goes before the map is drawn.
    if (objectGone) map_.ClearHighlight();
    map_.Redraw();
}

}  // namespace kavro::mapwindow
