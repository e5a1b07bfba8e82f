/*
 * Drags a vertex, a text or a boundary point of the highlighted object with the mouse. StartDrag
 * chooses by the highlighted kind what the press has hold of, and records the part, its object and
 * up to two fixed points from which rubber lines run to the pointer. Moves only redraw those
 * lines; the tables stay untouched until the release. The release ends the drag first, then snaps
 * the position (a text is merely shifted), makes the edit, flushes the tables and redraws the map.
 * Cancelling ends the drag with no edit.
 */
#include "map/control/dragtool.h"

#include <algorithm>
#include <optional>
#include <string>

#include "core/edits/boundaryedits.h"
#include "core/edits/maptexts.h"
#include "core/edits/vertexedits.h"
#include "core/store/Ttabele.h"
#include "map/interact/hittest.h"
#include "map/interact/maprows.h"
#include "map/interact/snapping.h"
#include "map/control/drawtool.h"
#include "map/control/mapcontroller.h"
#include "map/control/snapsettings.h"
#include "platform/ui/ui.h"

namespace kavro::mapwindow {

namespace {

using kavro::db::Table;
using kavro::db::Value;

// The kinds whose vertices can be dragged one by one; the test knows lower case only, so the
// caller lowers the kind first.
bool isChainKind(char k) { return k == 'o' || k == 'z' || k == 'b' || k == 'h'; }

}  // namespace

DragInput::DragInput(MapController& map) : map_(map) {}

void DragInput::Move(int t, const MouseEvent&, MapPoint at) {
    // Both the tool and active_ must agree, so a move with no drag under way does nothing.
    if ((t == tool::VertexDrag || t == tool::TextDrag || t == tool::BoundaryDrag) && active_) MoveDrag(at.X, at.Y);
}

void DragInput::Release(int t, const MouseEvent&, MapPoint at) {
    if (t == tool::VertexDrag && active_) DropObjectVertex(at.X, at.Y);
    else if (t == tool::BoundaryDrag && active_) DropBoundaryPoint(at.X, at.Y);
    else if (t == tool::TextDrag && active_) DropText(at.X, at.Y);
    else if (t == tool::TextDrag) map_.EndDrag();
}

void DragInput::Cancel(int, int) { CancelDrag(); }

// Draws from the fixed points to the last position. A second call at the same position takes the
// lines off again, which is how MoveDrag shifts them.
void DragInput::rubber() {
    DrawInput& d = map_.Drawing();
    if (HasNeighbourA) d.RubberSegment(NeighbourA.X, NeighbourA.Y, lastX_, lastY_);
    if (HasNeighbourB) d.RubberSegment(NeighbourB.X, NeighbourB.Y, lastX_, lastY_);
}

// False means that no drag began and the tool was not switched, so the press is free for other
// use.
bool DragInput::StartDrag(const MouseEvent& e, MapPoint at) {
    (void)e;
    const kavro::interact::Selection& s = map_.Selection();
    if (s.HasHighlight && kavro::interact::Lower(s.HighlightedKind) == 'n') return startTextDrag(s.HighlightedId, at);
    if (s.HasHighlight && (kavro::interact::Lower(s.HighlightedKind) == 'd' ||
                           kavro::interact::Lower(s.HighlightedKind) == 'u'))
        return startBoundaryDrag(s.HighlightedId, at);
    if (!s.HasHighlight || !isChainKind(kavro::interact::Lower(s.HighlightedKind))) return false;
    Ttabele& t = map_.Table();
    const kavro::interact::GrabResult g =
        kavro::interact::GrabObjectPart(t, s.HighlightedId, at.X, at.Y, map_.SearchTolerance());
    // Anything other than a vertex ('p') or a side ('l') within the tolerance is no hold.
    if (g.Part != 'p' && g.Part != 'l') return false;
    const std::optional<kavro::edits::ObjectChain> chain = kavro::edits::ReadObjectChain(t, s.HighlightedId);
    if (!chain) return false;
    const kavro::edits::ObjectChain& c = *chain;
    // For a side the id is that of the vertex the side ends at, so one lookup serves both parts.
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
            // The first vertex has a predecessor only in a closed chain, and for kind 'o' none is
            // taken even then.
            HasNeighbourA = true;
        } else if (c.Closed && kavro::interact::Lower(c.Typ) != 'o') {
            NeighbourA = pos(n - 1);
            HasNeighbourA = true;
        }
        // Next is 0 at an open end, which leaves no second line; otherwise the vertex after the
        // last is vertex 0.
        if (v[static_cast<std::size_t>(i)].Next != 0) {
            NeighbourB = pos(i + 1 < n ? i + 1 : 0);
            HasNeighbourB = true;
        }
        // A lone neighbour is kept in A: the first vertex of an open line of three has only vertex
        // 1 after it, which moves from B to A.
        if (!HasNeighbourA && HasNeighbourB) {
            NeighbourA = NeighbourB;
            HasNeighbourA = true;
            HasNeighbourB = false;
        }
        // A chain of a single vertex has no side to stretch and is not dragged.
        if (n < 2) return false;
    }
    // What is held is recorded only now that no check can refuse the drag.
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
    // The first call removes the lines at the old position, the second draws them at the new one;
    // the order must stay.
    rubber();
    lastX_ = x;
    lastY_ = y;
    rubber();
    if (map_.OnRedrawn) map_.OnRedrawn();
}

void DragInput::finish() {
    if (active_) rubber();
    // Cleared before EndDrag, so that a cancel arriving during that call would find nothing to
    // end. The part, object and neighbours are left as they are, because the drop methods still
    // read them afterwards.
    active_ = false;
    const int t = map_.CurrentTool();
    // The tool is given back only if a drag tool is still the current one.
    if (t == tool::VertexDrag || t == tool::TextDrag || t == tool::BoundaryDrag) map_.EndDrag();
}

bool DragInput::startTextDrag(std::int32_t id, MapPoint at) {
    // A press inside the text's box holds the text.
    Table n = map_.Table().N.openAnother(kavro::db::OpenMode::ReadOnly);
    if (!n.findRowId(id)) return false;
    // The edges of the box count as inside.
    if (at.X < n.field("Min_x").asFloat() || at.X > n.field("Max_x").asFloat() || at.Y < n.field("Min_y").asFloat() ||
        at.Y > n.field("Max_y").asFloat())
        return false;
    PartKind = 'n';
    PartId = id;
    ObjectId = 0;
    // The press point serves as the fixed end: the rubber line shows the shift, and DropText takes
    // the displacement from it.
    NeighbourA = at;
    HasNeighbourA = true;
    HasNeighbourB = false;
    begin(tool::TextDrag, at);
    return true;
}

bool DragInput::startBoundaryDrag(std::int32_t id, MapPoint at) {
    Ttabele& t = map_.Table();
    // The part is 'c' for a segment, which will be split, or 'w' for a corner, which will be
    // moved.
    const kavro::interact::GrabResult g = kavro::interact::GrabParcelPart(t, id, at.X, at.Y, map_.SearchTolerance());
    if (g.Part == 'c') {
        // A new corner out of the segment: rubber lines to both its ends.
        Table cz = t.CZ.openAnother(kavro::db::OpenMode::ReadOnly);
        cz.setIndex("");
        // A segment that cannot be found in the table gives no drag.
        if (!cz.findKey({Value(g.PartId)})) return false;
        NeighbourA = {cz.field("x1").asFloat(), cz.field("y1").asFloat()};
        NeighbourB = {cz.field("x2").asFloat(), cz.field("y2").asFloat()};
        HasNeighbourA = HasNeighbourB = true;
    } else if (g.Part == 'w') {
        // For a corner the line starts where the mouse was pressed, not at the corner's stored
        // position.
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
    // An exact comparison without tolerance; it runs on the snapped position, not on the raw
    // release.
    const auto same = [&](const MapPoint& p) { return p.X == snap.X && p.Y == snap.Y; };
    // A release the snapping refuses, or onto a fixed end, leaves the boundary.
    const bool valid = snap.Accepted && !(HasNeighbourA && same(NeighbourA)) && !(HasNeighbourB && same(NeighbourB));
    // Only the split uses the kinds; for a corner 'w' merely keeps the test for 0 below from
    // stopping the move. With no boundary kind visible there is nothing to split.
    const char kinds = PartKind == 'c' ? kavro::edits::VisibleBoundaryKinds(t) : 'w';
    // A corner snapped back onto its own point is no move either.
    if (!valid || kinds == 0 || (PartKind == 'w' && snap.PointId == PartId)) {
        if (map_.OnRedrawn) map_.OnRedrawn();
        return;
    }
    try {
        if (PartKind == 'w')
            kavro::edits::MoveBoundaryCorner(t, static_cast<std::int32_t>(PartId), snap.PointId, snap.X, snap.Y);
        else
            kavro::edits::SplitBoundarySegment(t, static_cast<std::int32_t>(PartId), snap.PointId, snap.X, snap.Y,
                                               kinds);
    } catch (const kavro::db::DbError& error) {
        // The error is shown and the method goes on, so the flush and the redraw follow a failed
        // edit as well.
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

void DragInput::DropText(double x, double y) {
    if (!active_) return;
    // Pressed at (10, 5) and released at (13, 4), the text shifts by 3 and -1; no snapping is
    // applied.
    const double dx = x - NeighbourA.X, dy = y - NeighbourA.Y;
    finish();
    // A press and release on the same spot writes nothing to the tables.
    if (dx == 0 && dy == 0) {
        if (map_.OnRedrawn) map_.OnRedrawn();
        return;
    }
    Ttabele& t = map_.Table();
    try {
        // The anchor and the box move; the text keeps its layer.
        kavro::edits::MoveText(t, static_cast<std::int32_t>(PartId), dx, dy);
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
    // Without a drag nothing happens, so a repeated cancel does no harm.
    if (!active_) return;
    finish();
    if (map_.OnRedrawn) map_.OnRedrawn();
}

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
    // 0 stands for no existing point at the new place, in which case the edit is given a number,
    // code and height below.
    const std::int32_t atPoint = snap.Accepted ? snap.PointId : 0;
    const auto same = [&](const MapPoint& p) { return p.X == px && p.Y == py; };
    const bool ontoNeighbour = (HasNeighbourA && same(NeighbourA)) || (HasNeighbourB && same(NeighbourB));
    bool objectGone = false, changed = false;
    try {
        // The result tells whether the tables may have changed; false leads to a refresh of the
        // screen without flush or full redraw.
        changed = [&]() -> bool {
            // The chain is read again at the release, and nothing is done if the object or the
            // held vertex is no longer there.
            const std::optional<kavro::edits::ObjectChain> c = kavro::edits::ReadObjectChain(t, ObjectId);
            if (!c) return false;
            const int i = c->indexOf(PartId);
            if (i < 0) return false;
            const kavro::edits::ChainVertex& held = c->Vertices[static_cast<std::size_t>(i)];
            // A new vertex on either end of its side would only double that end, so none is
            // inserted.
            if (PartKind == 'l' && ontoNeighbour) return false;
            // Same coordinates on the same point, or on none, is no change; a different point at
            // those coordinates still goes on, so that the vertex can be attached to it.
            if (PartKind == 'p' && !ontoNeighbour && held.X == px && held.Y == py &&
                (atPoint == 0 || atPoint == held.Id_p))
                return false;
            // Only a held vertex gets here, since a side dropped on its end has already returned.
            if (ontoNeighbour) {
                // Onto a neighbour: the vertex and the labels of its two sides go.
                objectGone = kavro::edits::RemoveObjectVertex(t, ObjectId, PartId) ==
                             kavro::edits::VertexRemoval::ObjectDeleted;
                return true;
            }
            kavro::edits::VertexPlace place;
            place.Id_p = atPoint;
            place.X = px;
            place.Y = py;
            if (atPoint == 0) {
                // A point of its own at the new place, numbered as drawn vertices are.
                DrawInput& d = map_.Drawing();
                // The number is cut to at most 19 characters.
                place.Number = d.NextFreePointNumber().substr(0, 19);
                place.Code = d.CurrentCode();
                place.H = d.CurrentHeight();
            }
            // A moved vertex keeps its record; the labels of its two sides go.
            if (PartKind == 'p') kavro::edits::MoveObjectVertex(t, ObjectId, PartId, place);
            else kavro::edits::InsertVertexOnSide(t, ObjectId, PartId, place);
            return true;
        }();
    } catch (const kavro::db::DbError& error) {
        kavro::ui::Message m;
        m.caption = "Błąd";
        m.text = error.message();
        m.icon = kavro::ui::Icon::Error;
        kavro::ui::current().message(m);
        // A failed edit counts as a change, so that the tables are flushed and the map is drawn
        // from them again.
        changed = true;
    }
    if (!changed) {
        if (map_.OnRedrawn) map_.OnRedrawn();
        return;
    }
    t.FlushTables();
    // Removing a vertex may have deleted the object, so its highlight goes before the redraw.
    if (objectGone) map_.ClearHighlight();
    map_.Redraw();
}

}  // namespace kavro::mapwindow
