/*
 * Works out polyline vertices by calculation instead of by clicks: the next point at a length and
 * angle from the last side, a corner square to the first and last sides, or a corner from two
 * front lengths. The free functions do the geometry on plain coordinates and report what cannot be
 * constructed. The FrontsCommands methods check tool and editable layer, read the vertices from
 * the DrawInput buffer, and hand the result back through InsertVertex, which goes on with the
 * input, or FinishInput, which ends it. Cursor and vertex count live in the map controller.
 */
#include "map/control/fronts.h"

#include <cmath>

#include "core/edits/pointhooks.h"
#include "core/pointstore/pointstore.h"
#include "core/store/Ttabele.h"
#include "map/interact/elementpainter.h"
#include "map/interact/maprows.h"
#include "map/control/drawtool.h"
#include "map/control/mapcontroller.h"
#include "map/control/maptools.h"
#include "map/control/pointtool.h"

namespace kavro::mapwindow {

// The side beforeLast-last gives the direction; direction 1 or 2 turns it, any other value goes
// straight on. From side (10, 0) a right angle gives (0, 10) for 1 and (0, -10) for 2, the same as
// the general branch with 90 degrees.
bool NextPointPosition(const NextPointRecord& r, MapPoint beforeLast, MapPoint last, MapPoint& out) {
    double dx = last.X - beforeLast.X, dy = last.Y - beforeLast.Y;
    if (r.Direction == 1 || r.Direction == 2) {
        if (r.RightAngle) {
            const double x = dx;
            if (r.Direction == 1) dx = -dy, dy = x;
            else dx = dy, dy = -x;
        } else {
            const double pi = std::acos(-1.0);
            const double a = (r.Direction == 1 ? -r.Angle : r.Angle) * pi / 180;
            const double x = dx * std::cos(a) + dy * std::sin(a), y = dy * std::cos(a) - dx * std::sin(a);
            dx = x;
            dy = y;
        }
    }
    const double l = std::hypot(dx, dy);
    // Two equal vertices give no direction; the test also stops NaN before the division.
    if (!(l > 0)) return false;
    // A cumulative length counts from Start: Length 25 with Start 10 sets the point 15 beyond
    // `last`. A Length below Start gives a point behind it.
    const double s = r.Cumulative ? r.Length - r.Start : r.Length;
    out = {last.X + s * dx / l, last.Y + s * dy / l};
    return true;
}

// The corner P that makes right angles at both ends of the open input: P-V0 is square to V0-V1,
// and P-Vn to Vm-Vn. With V0 (0, 0), V1 (10, 0), Vm (10, 8), Vn (10, 6) it is (0, 6).
bool PerpendicularCorner(MapPoint v0, MapPoint v1, MapPoint vm, MapPoint vn, MapPoint& out) {
    // The cross product of the two sides: near zero when they are parallel or one has no length,
    // and then the perpendiculars have no single crossing.
    const double m = (vn.X - vm.X) * (v0.Y - v1.Y) - (v0.X - v1.X) * (vn.Y - vm.Y);
    if (std::fabs(m) <= 1e-10) return false;
    // (P - Vn).(Vn - Vm) = 0 and (P - V0).(V1 - V0) = 0.
    const double a1 = vn.X - vm.X, b1 = vn.Y - vm.Y, c1 = a1 * vn.X + b1 * vn.Y;
    const double a2 = v1.X - v0.X, b2 = v1.Y - v0.Y, c2 = a2 * v0.X + b2 * v0.Y;
    const double det = a1 * b2 - a2 * b1;
    if (det == 0) return false;
    out = {(c1 * b2 - c2 * b1) / det, (a1 * c2 - a2 * c1) / det};
    return true;
}

// Empty when fronts a and b can span the base d. A sum equal to d passes (the corner then lies on
// the base), a difference equal to d does not. With d = 0 one of the difference tests always
// holds.
std::string FrontsRefusal(double a, double b, double d) {
    if (a + b < d) return "Za mała suma dlugości czołowek.";
    if (a >= b + d) return "Za duża różnica czołówek (pierwsza - druga).";
    if (b >= a + d) return "Za duża różnica czołówek (druga - pierwsza).";
    return {};
}

// Second is measured from the first vertex and First from the last one. Base (0, 0)-(5, 0) with
// First 4 and Second 3 gives c = 0.6, s = 0.8 and the corner (1.8, 2.4), or (1.8, -2.4) when Side
// is false.
bool FrontsCorner(const FrontsRecord& r, MapPoint& out) {
    const double a = r.First, b = r.Second;
    const double dX = r.LastX - r.FirstX, dY = r.LastY - r.FirstY;
    const double d = std::hypot(dX, dY);
    if (!(d > 0) || !(b > 0) || !(a + b >= d && b < a + d && a < b + d)) return false;
    const double c = (d * d + b * b - a * a) / (2 * b * d);
    // Rounding can take c just past 1 when the fronts add up to exactly the base; the clamp keeps
    // the root from becoming NaN.
    double s = std::sqrt(std::max(0.0, 1 - c * c));
    if (!r.Side) s = -s;
    out = {r.FirstX + (b / d) * (dX * c - dY * s), r.FirstY + (b / d) * (dY * c + dX * s)};
    return true;
}

}  // namespace kavro::mapwindow

namespace kavro::mapwindow {

FrontsCommands::FrontsCommands(MapController& map) : map_(map) {}

// 0 for other tools, which callers read as "no polyline input to work on".
char FrontsCommands::letterOfTool() const {
    const int t = map_.CurrentTool();
    if (t == tool::ClosedObject || t == tool::Masking) return 'z';
    if (t == tool::OpenObject) return 'o';
    return 0;
}

bool FrontsCommands::NextPointOffered() const { return map_.VertexCursor > 1 && letterOfTool(); }

bool FrontsCommands::PerpendicularOffered() const { return map_.VertexCount >= 3 && letterOfTool() == 'z'; }

bool FrontsCommands::FrontsOffered() const { return map_.VertexCount >= 2 && letterOfTool() == 'z'; }

void FrontsCommands::NextPointCommand(int direction) {
    if (map_.EditableLayer() == 0 || !ShowNextPointDialog) return;
    NextPoint.Direction = static_cast<std::uint8_t>(direction);
    if (!ShowNextPointDialog(NextPoint)) return;
    // The tool is asked for after the dialog has closed, so the letter fits the tool current at
    // that moment.
    if (const char letter = letterOfTool()) AddNextPoint(letter);
}

bool FrontsCommands::AddNextPoint(char letter) {
    const char kind = map_.EditableLayerKind();
    if (map_.EditableLayer() == 0 || ((kind == 'd' || kind == 'u') && letter != 'z')) return false;
    const int c = map_.VertexCursor, n = map_.VertexCount;
    // A full buffer is refused here, before a point row could be stored that no vertex would use.
    if (c < 2 || n >= DrawInput::kMaxVertices) return false;
    DrawInput& d = map_.Drawing();
    const VertexRecord &before = d.Vertex(c - 2), &last = d.Vertex(c - 1);
    MapPoint p;
    if (!NextPointPosition(NextPoint, {before.X, before.Y}, {last.X, last.Y}, p)) return false;
    // The cursor may stand behind the last vertex, so the index is checked before the buffer is
    // read.
    const auto at = [&](int i) { return i >= 0 && i < n && d.Vertex(i).X == p.X && d.Vertex(i).Y == p.Y; };
    if (at(c - 1) || at(c)) return false;
    // Landing exactly on the first vertex closes the object instead of adding that vertex twice.
    if (letter == 'z' && at(0)) {
        d.StoreDrawnObject('z', map_.CurrentTool());
        return true;
    }
    VertexRecord v{0, p.X, p.Y, {}, -1, d.CurrentHeight()};
    if (!NextPoint.Number.empty()) {
        Ttabele& t = map_.Table();
        ::PointRecord rec;
        rec.number = NextPoint.Number.substr(0, ::PointRecord::NumberLength);
        rec.code = NextPoint.Code.substr(0, ::PointRecord::CodeLength);
        rec.X = p.X;
        rec.Y = p.Y;
        ::PointStoreSession store;
        store.Hooks = kavro::edits::MapPointHooks();
        ::BeginPointStore(store);
        // Cleared so that an id above 0 afterwards can only come from this store. Without one the
        // vertex goes in by its coordinates alone.
        t.LastPointId = 0;
        ::StorePoint(store, rec, nullptr, &t);
        ::EndPointStore(store, &t);
        kavro::interact::PointRow row;
        kavro::db::Table points = t.Points.openAnother(kavro::db::OpenMode::ReadOnly);
        if (t.LastPointId > 0 && kavro::interact::ReadPoint(points, t.LastPointId, row)) {
            v.Id_p = t.LastPointId;
            v.X = row.X;
            v.Y = row.Y;
            kavro::interact::PaintContext paint{&map_.Renderer(), &t, map_.ViewRect(),
                                                map_.Renderer().BackgroundColour == 0};
            kavro::interact::DrawElement(paint, v.Id_p, 'p');
        }
    }
    return d.InsertVertex(v);
}

// When all vertices are map points the corner has to become one too, through the new-point dialog;
// otherwise it is a numbered vertex. On Refused `corner` holds only the position, and the caller
// decides what to do.
FrontsCommands::Corner FrontsCommands::cornerVertex(double x, double y, VertexRecord& corner) {
    DrawInput& d = map_.Drawing();
    bool allPoints = true;
    for (int i = 0; i < map_.VertexCount; ++i) allPoints = allPoints && d.Vertex(i).Id_p > 0;
    corner = {0, x, y, {}, -1, 1e20};
    if (allPoints) {
        PointInput& points = map_.Points();
        Ttabele& t = map_.Table();
        t.LastPointId = 0;
        if (!points.NewPointDialog) return Corner::Refused;
        NewPointForm form(map_, points.Defaults, points.Options, x, y);
        if (!points.NewPointDialog(form, false) || t.LastPointId <= 0) return Corner::Refused;
        kavro::interact::PointRow row;
        kavro::db::Table table = t.Points.openAnother(kavro::db::OpenMode::ReadOnly);
        if (!kavro::interact::ReadPoint(table, t.LastPointId, row)) return Corner::Refused;
        corner = {t.LastPointId, row.X, row.Y, {}, -1, 1e20};
        return Corner::Point;
    }
    numberCorner(corner);
    return Corner::Numbered;
}

// Leaves position and id alone, so it can also complete a corner the dialog refused.
void FrontsCommands::numberCorner(VertexRecord& corner) {
    DrawInput& d = map_.Drawing();
    corner.Number = d.NextFreePointNumber().substr(0, 19);
    corner.Code = d.CurrentCode();
    corner.H = d.CurrentHeight();
}

void FrontsCommands::FinishPerpendicularCommand() {
    if (map_.EditableLayer() == 0) return;
    if (const char letter = letterOfTool()) FinishPerpendicular(letter);
}

void FrontsCommands::FinishPerpendicular(char letter) {
    DrawInput& d = map_.Drawing();
    const int tool = map_.CurrentTool(), n = map_.VertexCount;
    if (letter != 'z' || n < 3) {
        // An open object, or one with fewer than three vertices, is stored as drawn.
        d.StoreDrawnObject(letter, tool);
        return;
    }
    if (map_.EditableLayer() == 0) return;
    const VertexRecord &v0 = d.Vertex(0), &v1 = d.Vertex(1), &vm = d.Vertex(n - 2), &vn = d.Vertex(n - 1);
    MapPoint p;
    if (!PerpendicularCorner({v0.X, v0.Y}, {v1.X, v1.Y}, {vm.X, vm.Y}, {vn.X, vn.Y}, p)) {
        // Parallel first and last sides: the input goes.
        d.CancelPolylineInput();
        return;
    }
    VertexRecord corner;
    // A corner the new-point dialog did not take is still a vertex.
    if (cornerVertex(p.X, p.Y, corner) == Corner::Refused) numberCorner(corner);
    d.FinishInput('z', tool, &corner);
}

void FrontsCommands::CloseToFrontsCommand() {
    if (map_.EditableLayer() == 0 || map_.VertexCount < 2 || !ShowCloseToFrontsDialog) return;
    DrawInput& d = map_.Drawing();
    const VertexRecord &first = d.Vertex(0), &last = d.Vertex(map_.VertexCount - 1);
    // Both fronts start from 0 at each opening; the base is the gap between the last and first
    // vertex.
    Fronts = {0, 0, std::hypot(last.X - first.X, last.Y - first.Y), first.X, first.Y, last.X, last.Y, true};
    if (ShowCloseToFrontsDialog(Fronts) && map_.CurrentTool() == tool::ClosedObject) CloseToFronts();
}

void FrontsCommands::CloseToFronts() {
    const int n = map_.VertexCount;
    if (n < 2 || map_.EditableLayer() == 0) return;
    DrawInput& d = map_.Drawing();
    // The ends and base are taken from the buffer again, so only the lengths and the side come
    // from the dialog. Lengths that do not fit leave the input running.
    FrontsRecord r = Fronts;
    r.FirstX = d.Vertex(0).X, r.FirstY = d.Vertex(0).Y;
    r.LastX = d.Vertex(n - 1).X, r.LastY = d.Vertex(n - 1).Y;
    r.Base = std::hypot(r.LastX - r.FirstX, r.LastY - r.FirstY);
    if (!FrontsRefusal(r.First, r.Second, r.Base).empty()) return;
    MapPoint p;
    if (!FrontsCorner(r, p)) return;
    VertexRecord corner;
    // Without the corner the object closes from the last vertex to the first.
    const bool added = cornerVertex(p.X, p.Y, corner) != Corner::Refused;
    d.FinishInput('z', map_.CurrentTool(), added ? &corner : nullptr);
}

}  // namespace kavro::mapwindow
