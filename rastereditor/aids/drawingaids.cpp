/*
 * Turns the raw cursor position of a drawing box into the point a tool should use, and draws the
 * aids that explain the result. A filter installed in the box passes every point to
 * TSGDrawingAids, which updates the element snap, then the tracking lines, then the compass
 * feedback, and finally picks one point by priority. AccuSnap, AccuDraw and the owner share the
 * cursor, the held keys and the construction in progress, so the owner sets these before it calls
 * the others. Changes are reported through Changed, which an attached box answers with a repaint.
 * Painting reads the stored state and computes no new snap.
 */
#include "rastereditor/aids/drawingaids.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/gdi/canvas.h"
#include "rastereditor/aids/markers.h"

namespace kavro::raids {

using rdraw::Distance;
using rdraw::IsUnsetPoint;
using rdraw::SameSGPointExact;
using rsurface::ssAlt;
using rsurface::ssCtrl;
using rsurface::ssLeft;
using rsurface::ssMiddle;
using rsurface::ssRight;
using rsurface::ssShift;

namespace drawingaids_detail {

// p turned by angle about o.
TSGPoint Turn(const TSGPoint& p, const TSGPoint& o, double angle) {
    // Returning p itself keeps its coordinates bit for bit, which matters because callers compare
    // points exactly. Otherwise the angle is in radians: (1, 0) turned by pi/2 about (0, 0) gives
    // (0, 1) up to rounding.
    if (angle == 0) return p;
    const double c = std::cos(angle), s = std::sin(angle);
    const double dx = p.X - o.X, dy = p.Y - o.Y;
    return TSGPoint{o.X + dx * c - dy * s, o.Y + dx * s + dy * c};
}

TSGPoint Add(const TSGPoint& a, double dx, double dy) { return TSGPoint{a.X + dx, a.Y + dy}; }

bool Parallel(const AidLine& a, const AidLine& b) {
    const double ux = a.B.X - a.A.X, uy = a.B.Y - a.A.Y, vx = b.B.X - b.A.X, vy = b.B.Y - b.A.Y;
    const double lu = std::hypot(ux, uy), lv = std::hypot(vx, vy);
    // A segment without length has no direction. Counting it as parallel makes Cross refuse it
    // before any division.
    if (lu == 0 || lv == 0) return true;
    // The cross product divided by both lengths is the sine of the angle, so the limit does not
    // depend on how long the segments are.
    return std::fabs(ux * vy - uy * vx) / (lu * lv) < 1e-9;
}

// The crossing of the two lines through the segments; false when parallel.
bool Cross(const AidLine& a, const AidLine& b, TSGPoint& p) {
    const double ux = a.B.X - a.A.X, uy = a.B.Y - a.A.Y, vx = b.B.X - b.A.X, vy = b.B.Y - b.A.Y;
    const double den = ux * vy - uy * vx;
    if (Parallel(a, b) || den == 0) return false;
    // t is the position along a, where 0 is a.A and 1 is a.B; it may lie outside that range, since
    // whole lines are crossed. For a from (0, 0) to (2, 0) and b from (1, -1) to (1, 1), den is 4,
    // t is 2 / 4 = 0.5 and p is (1, 0). On a false result p stays untouched.
    const double t = ((b.A.X - a.A.X) * vy - (b.A.Y - a.A.Y) * vx) / den;
    p = TSGPoint{a.A.X + t * ux, a.A.Y + t * uy};
    return true;
}

// The line through a and b across the window (the segment itself when it
// misses the window or is a point).
AidLine AcrossWindow(const TSGPoint& a, const TSGPoint& b, const rdraw::TSGRect& w) {
    const double dx = b.X - a.X, dy = b.Y - a.Y;
    double lo = -1e300, hi = 1e300;
    // Narrows the range lo..hi of line positions to those inside the window along one axis. For a
    // = (2, 1), b = (4, 2) and a window from 0 to 10 both ways, X allows -1..4 and Y allows -1..9,
    // so the result runs from (0, 0) to (10, 5). A line parallel to the axis's borders is either
    // wholly within them or a miss.
    auto clip = [&](double p, double d, double mn, double mx) {
        if (d == 0) return p >= mn && p <= mx;
        double t0 = (mn - p) / d, t1 = (mx - p) / d;
        if (t0 > t1) std::swap(t0, t1);
        lo = std::max(lo, t0);
        hi = std::min(hi, t1);
        return lo <= hi;
    };
    if ((dx == 0 && dy == 0) || !clip(a.X, dx, w.X1, w.X2) || !clip(a.Y, dy, w.Y1, w.Y2)) return AidLine{a, b, false};
    return AidLine{TSGPoint{a.X + lo * dx, a.Y + lo * dy}, TSGPoint{a.X + hi * dx, a.Y + hi * dy}, false};
}

// A possible tracking line through a tracked vertex: the continuation of one of its edges when
// extension is set, otherwise a vertical or horizontal across the window.
struct TrackCandidate {
    AidLine line;
    TSGPoint anchor;  // the tracked point
    bool extension;
};

}  // namespace drawingaids_detail

using namespace drawingaids_detail;

// ---------------------------------------------------------------- grid and lists

void TSGGridInfo::Assign(const TSGGridInfo& o) {
    Grid.Assign(o.Grid);
    GridOffset.Assign(o.GridOffset);
    ShowGrid = o.ShowGrid;
    DrawAsCross = o.DrawAsCross;
    GridColor = o.GridColor;
}

// Pads both numbers to twelve digits so that text order follows numeric order for indexes from
// zero up: element 3, vertex 14 becomes 000000000003000000000014. Element -1, the construction in
// progress, starts with a minus and sorts before the digits. Sort and Find must use the same key,
// or the binary search would miss entries.
std::string TSGVertexRefList::Key(std::int32_t element, std::int32_t vertex) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.12d%.12d", element, vertex);
    return buf;
}

void TSGVertexRefList::Add(std::int32_t element, std::int32_t vertex, const TSGPoint& p,
                           const rdraw::TSGElement* source) {
    items_.push_back(TSGVertexRef{element, vertex, p, source});
    // Find falls back to a linear search until Sort is called again. Duplicates are not checked
    // here; Toggle looks the vertex up first.
    sorted_ = false;
}

void TSGVertexRefList::Delete(int index) {
    if (index < 0 || index >= Count()) return;
    items_.erase(items_.begin() + index);
    sorted_ = false;
}

// Returns the position or -1. The position is valid until the list is next changed or sorted.
int TSGVertexRefList::Find(std::int32_t element, std::int32_t vertex) const {
    if (sorted_) {
        const std::string key = Key(element, vertex);
        int lo = 0, hi = Count() - 1;
        while (lo <= hi) {
            const int mid = (lo + hi) / 2;
            const std::string k = Key(items_[static_cast<std::size_t>(mid)].ElementIndex,
                                      items_[static_cast<std::size_t>(mid)].VertexIndex);
            if (k == key) return mid;
            if (k < key) lo = mid + 1;
            else hi = mid - 1;
        }
        return -1;
    }
    for (int i = 0; i < Count(); ++i)
        if (items_[static_cast<std::size_t>(i)].ElementIndex == element &&
            items_[static_cast<std::size_t>(i)].VertexIndex == vertex)
            return i;
    return -1;
}

void TSGVertexRefList::Sort() {
    if (sorted_) return;
    std::sort(items_.begin(), items_.end(), [](const TSGVertexRef& a, const TSGVertexRef& b) {
        return Key(a.ElementIndex, a.VertexIndex) < Key(b.ElementIndex, b.VertexIndex);
    });
    sorted_ = true;
}

const TSGVertexRef* TSGVertexRefList::Item(int index) const {
    // Null for an index out of range. The pointer leads into the list's own storage, so do not
    // keep it across Add, Delete or Sort.
    return index >= 0 && index < Count() ? &items_[static_cast<std::size_t>(index)] : nullptr;
}

// ---------------------------------------------------------------- AccuDraw

void TSGAccuDraw::SetOrigin(const TSGPoint& p, double angle) {
    // Active is cleared directly and not through SetActive, so the activation callback does not
    // fire for the switch-off. It also lets SetActive(true) below get past its check for an
    // unchanged state. A compass that was inactive stays inactive.
    const bool was = Active;
    if (Active) {
        HideFeedback();
        Active = false;
    }
    Origin = p;
    Rotation = angle;
    if (was && Enabled) SetActive(true);
    owner_.Changed();
}

void TSGAccuDraw::SetOriginFromSegment(const TSGPoint& a, const TSGPoint& b, bool atFirst) {
    if (Active) {
        HideFeedback();
        Active = false;
    }
    Rotation = RotateToSegments ? rdraw::SegmentAngle(a, b) : 0;
    // The length of the segment just entered becomes the distance that Constrain offers for the
    // next one.
    LastDistance = Distance(a, b);
    Origin = atFirst ? a : b;
    // Unlike SetOrigin, this switches the compass on even if it was off, provided it is enabled.
    SetActive(true);
}

void TSGAccuDraw::SetActive(bool a) {
    if (a == Active) return;
    HideFeedback();
    // A request to activate a disabled compass leaves it off, though the callback and Changed
    // still run.
    Active = a && Enabled;
    if (Shown()) ShowFeedback();
    if (owner_.OnAccuDrawActivate) owner_.OnAccuDrawActivate();
    owner_.Changed();
}

// Applies the compass to the raw cursor and not to a point already snapped. The steps run from
// strongest to weakest: the origin, two locks, one lock, the axes, then the last distance.
// AxisHint and DistanceHint record which of the last two took effect, for ShowFeedback.
TSGPoint TSGAccuDraw::Constrain() {
    AxisHint = false;
    DistanceHint = false;
    const TSGPoint cur = owner_.Cursor;
    TSGPoint p = cur;
    if (IsUnsetPoint(Origin) || !Active || (!SnapToAxis && !SnapUnRotated && !LockX && !LockY) ||
        (CtrlAltSuspend && owner_.Held(ssCtrl | ssAlt)))
        return p;
    const TSGPoint o = Origin;
    // Close to the origin the origin itself wins, before any lock is looked at. With a Tolerance
    // of 10 this is 5 pixels each way.
    if (std::fabs(p.X - o.X) <= owner_.WorldX(Tolerance / 2) && std::fabs(p.Y - o.Y) <= owner_.WorldY(Tolerance / 2))
        return o;
    if (LockX && LockY) return Turn(Add(o, ValueX, ValueY), o, Rotation);
    if (LockX || LockY) {
        // The lock values are measured along the turned axes, so the cursor is turned back, one
        // coordinate is replaced, and the result is turned forward again. With origin (10, 10), no
        // rotation and X locked at 5, the cursor (22, 17) becomes (15, 17).
        TSGPoint q = Turn(p, o, -Rotation);
        if (LockX) q.X = o.X + ValueX;
        else q.Y = o.Y + ValueY;
        p = Turn(q, o, Rotation);
    }
    if (!SnapToAxis && !SnapSameDistance) return p;
    if (SnapToAxis) {
        const double tx = owner_.WorldX(Tolerance), ty = owner_.WorldY(Tolerance);
        auto snap = [&](TSGPoint& q) {
            const double dx = q.X - o.X, dy = q.Y - o.Y;
            const bool inX = std::fabs(dx) <= tx, inY = std::fabs(dy) <= ty;
            if (inY && !inX) q.Y = o.Y;
            else if (inX && !inY) q.X = o.X;
            else if (inX && inY) (std::fabs(dx) >= std::fabs(dy) ? q.Y : q.X) = std::fabs(dx) >= std::fabs(dy) ? o.Y : o.X;
            else return false;
            return true;
        };
        TSGPoint q = Turn(cur, o, -Rotation);
        if (LockX) q.X = o.X + ValueX;
        if (LockY) q.Y = o.Y + ValueY;
        if (snap(q)) {
            p = Turn(q, o, Rotation);
            AxisHint = true;
        } else if (SnapUnRotated && Rotation != 0 && !LockX && !LockY) {
            // The turned axes have the first chance. The plain horizontal and vertical are tried
            // just for a turned compass without locks, since at rotation 0 both tests would be the
            // same.
            q = cur;
            if (snap(q)) {
                p = q;
                AxisHint = true;
            }
        }
    }
    if (SnapSameDistance && !owner_.AccuSnap.HasSnap() && LastDistance > 0) {
        const double d = Distance(o, p), t = owner_.WorldX(Tolerance);
        if (d > 0 && LastDistance - t <= d && d <= LastDistance + t) {
            // Scales the vector from the origin, so the direction found by the axis snap is kept.
            // With LastDistance 10 and a point at distance 9.8 within tolerance, the factor is 10
            // / 9.8. The d > 0 test above prevents a division by zero.
            p = TSGPoint{o.X + (p.X - o.X) * LastDistance / d, o.Y + (p.Y - o.Y) * LastDistance / d};
            DistanceHint = true;
        }
    }
    return p;
}

void TSGAccuDraw::ShowFeedback() {
    Feedback.clear();
    if (IsUnsetPoint(Origin)) return;
    const TSGPoint f = owner_.SnapPoint();
    const bool constrained = Constrained;
    const TSGPoint from = ConstrainedFrom;
    // SnapPoint may return without consulting the compass, so Constrain is called again to set the
    // two hints for the current cursor. The result c is where the compass alone would put the
    // point.
    const TSGPoint c = Constrain();
    const TSGPoint o = Origin;
    const auto& snap = owner_.AccuSnap;
    const double len = Distance(o, c);
    // The unit normal of the line from the origin to c, or zero when the two coincide. The offsets
    // below use it to shift lines sideways.
    const double nx = len > 0 ? -(c.Y - o.Y) / len : 0, ny = len > 0 ? (c.X - o.X) / len : 0;
    if (constrained) {
        Feedback.push_back(AidLine{f, from, false});
    } else if (AxisHint && len > 0 && !SameSGPointExact(f, snap.SnapPoint) && !SameSGPointExact(f, snap.TrackPoint)) {
        // The axis is shown as two solid lines, one pixel to either side of it. They are left out
        // when the final point comes from an element snap or a tracking line.
        const double ox = nx * owner_.WorldX(1), oy = ny * owner_.WorldY(1);
        Feedback.push_back(AidLine{Add(o, ox, oy), Add(c, ox, oy), true});
        Feedback.push_back(AidLine{Add(o, -ox, -oy), Add(c, -ox, -oy), true});
    }
    if (DistanceHint && len > 0) {
        // A stroke across the line at c, an eighth of an inch to each side: 12 pixels at 96 dpi.
        const double h = owner_.Box.Transformer.DpiX() / 8.0;
        const double ox = nx * owner_.WorldX(h), oy = ny * owner_.WorldY(h);
        Feedback.push_back(AidLine{Add(c, -ox, -oy), Add(c, ox, oy), true});
    }
    if (LockX) {
        // The foot of the lock on the compass axis. From there a dotted line leads to the final
        // point, unless the two coincide.
        const TSGPoint a = Turn(Add(o, ValueX, 0), o, Rotation);
        if (constrained) Feedback.push_back(AidLine{a, f, false});
        else if (!SameSGPointExact(a, c)) Feedback.push_back(AidLine{a, c, false});
    }
    if (LockY) {
        const TSGPoint a = Turn(Add(o, 0, ValueY), o, Rotation);
        if (constrained) Feedback.push_back(AidLine{a, f, false});
        else if (!SameSGPointExact(a, c)) Feedback.push_back(AidLine{a, c, false});
    }
}

// ---------------------------------------------------------------- AccuSnap

void TSGAccuSnap::SetEnabled(bool e) {
    if (e == enabled_) return;
    enabled_ = e;
    if (!e) HideMarker();
    UpdateSnap();
    if (owner_.OnAccuSnapChange) owner_.OnAccuSnapChange();
    owner_.Changed();
}

void TSGAccuSnap::SetOsnapSetting(TSGOsnapSetting m) {
    if (m == mode_) return;
    mode_ = m;
    // The marker is not touched here. The next UpdateSnap sees that MarkerMode differs from the
    // new mode and rebuilds it.
    if (owner_.OnAccuSnapChange) owner_.OnAccuSnapChange();
}

bool TSGAccuSnap::HasSnap() const { return Focused() || (VertexSnapEnabled && !IsUnsetPoint(TrackPoint)); }

void TSGAccuSnap::HideMarker() {
    const bool shown = Marker != MarkerKind::None;
    Marker = MarkerKind::None;
    // SnapPoint, RefStart and RefEnd keep their old values, so they mean something just while a
    // marker is present.
    SnapElement = -1;
    Highlighted = false;
    if (shown) owner_.Changed();
}

void TSGAccuSnap::ClearTracking() {
    const bool any = TrackedPoints.Count() > 0 || !TrackingLines.empty();
    TrackedPoints.Clear();
    TrackingLines.clear();
    TrackPoint = rdraw::UnsetPoint();
    if (any) owner_.Changed();
}

// Looks for a snap point near the cursor and places the marker. A new marker starts unfocused
// unless one was already shown; from then on it becomes focused when the cursor comes close.
// SnapPoint takes its position into account just in the focused state.
void TSGAccuSnap::UpdateSnap() {
    auto& o = owner_;
    if (busy_ || !o.UsesAccuSnap || !enabled_ || (CtrlShiftSuspend && o.Held(ssCtrl | ssShift))) {
        HideMarker();
        return;
    }
    busy_ = true;
    // Clears busy_ on every return below, including the early ones. A call that arrives while
    // another is running ends in HideMarker and does not search again.
    struct Release {
        bool& b;
        ~Release() { b = false; }
    } release{busy_};
    const rsurface::TSGBaseAction* act = o.Box.CurrentAction();
    const SnapInput in{o.Box.Elements, o.Box.Transformer, o.Construction, o.Cursor,
                       act ? act->DownPoint : rdraw::UnsetPoint(), SnapDivisor, o.PickInside};
    SnapResult r = FindSnapPoint(in, o.ApertureWidth, mode_);
    // A snap on the construction in progress is dropped when it refers to the compass origin,
    // because the cursor would otherwise stick to the point the compass starts from.
    if (r.snapped && r.element < 0 && SameSGPointExact(r.refStart, o.AccuDraw.Origin)) r.snapped = false;
    if (!r.snapped) {
        HideMarker();
        return;
    }
    MarkerKind kind = MarkerKind::Unfocused;
    if (Marker != MarkerKind::None) {
        // The focus test uses the marker and SnapPoint of the previous update, not r.point. With
        // an aperture of 30 and a Sensitivity of 50 the box is 15 pixels wide, so h is 7. The
        // lower bound of 2 keeps h at 1 or more.
        const int a = std::max(2, rdraw::RoundEven(o.ApertureWidth * Sensitivity / 100.0));
        const int h = a / 2;
        const gdi::Point cp = o.Box.Transformer.WorldToDevice(o.Cursor);
        const SnapBitmap& m = FocusedMarker();
        const bool overlaps = cp.x - h < MarkerX + m.Width && cp.x + h >= MarkerX && cp.y - h < MarkerY + m.Height &&
                              cp.y + h >= MarkerY;
        const bool near = Distance(o.Cursor, SnapPoint) <= std::max(o.WorldX(h), o.WorldY(h)) * std::sqrt(2.0);
        if (overlaps || near || !r.onElement) kind = MarkerKind::Focused;
    }
    // Nothing changed, so there is no repaint. Toggle is skipped as well, which stops a vertex
    // from being added and removed in turn while the mouse moves over it with Shift held.
    if (Marker == kind && SameSGPointExact(SnapPoint, r.point) && MarkerMode == mode_) return;
    HideMarker();
    const SnapBitmap& m = kind == MarkerKind::Focused ? FocusedMarker() : UnfocusedMarker();
    const gdi::Point dp = o.Box.Transformer.WorldToDevice(r.point);
    MarkerX = dp.x - m.Width / 2;
    MarkerY = dp.y - m.Height / 2;
    SnapElement = r.element;
    // The reference segment is needed by PressBegins and PressEnded, which turn the compass along
    // it in these two modes.
    if (mode_ == osPerpend || mode_ == osParallel) {
        RefStart = r.refStart;
        RefEnd = r.refEnd;
    }
    MarkerMode = mode_;
    Marker = kind;
    // Toggle reads Marker and SnapElement, so both must be set before this call.
    Toggle(r);
    SnapPoint = r.point;
    if (Focused() && SnapElement >= 0 && SnapElement < o.Box.Elements.Count() && HighlightElement) {
        const std::uint8_t t = o.Box.Elements.Get(SnapElement)->ElementType();
        // Block inserts and groups are not highlighted, and since the press handlers require
        // Highlighted, they cannot serve as a parallel or perpendicular reference either.
        Highlighted = t != rdraw::kTypeBlockInsert && t != rdraw::kTypeGroup;
    }
    o.Changed();
}

void TSGAccuSnap::Toggle(const SnapResult& r) {
    auto& o = owner_;
    if (!VertexSnapEnabled) {
        TrackedPoints.Clear();
        return;
    }
    // A vertex is toggled with Shift and without Ctrl, while no button is down and the marker is
    // focused. The compass origin cannot be tracked.
    if (!Focused() || o.ButtonHeld() || r.vertex < 0 || SameSGPointExact(r.refStart, o.AccuDraw.Origin) ||
        !o.Held(ssShift) || o.Held(ssCtrl))
        return;
    const int i = TrackedPoints.Find(SnapElement, r.vertex);
    if (i >= 0) {
        TrackedPoints.Delete(i);
    } else {
        const rdraw::TSGElement* src = SnapElement >= 0 ? o.Box.Elements.Get(SnapElement) : o.Construction;
        TrackedPoints.Add(SnapElement, r.vertex, r.refStart, src);
    }
    TrackedPoints.Sort();
    // Remembers the element count at this moment; ForgetStaleTracking treats a different count as
    // a sign that the stored indexes no longer hold.
    o.listCount_ = o.Box.Elements.Count();
}

void TSGAccuSnap::UpdateTracking() {
    auto& o = owner_;
    TrackPoint = rdraw::UnsetPoint();
    TrackingLines.clear();
    o.ForgetStaleTracking();
    // A focused element snap takes precedence, so no tracking lines are built next to it.
    if (Focused() || !VertexSnapEnabled || TrackedPoints.Count() == 0 || !o.UsesAccuSnap) return;
    const TSGPoint cur = o.Cursor;
    const auto& box = o.Box;
    if (TrackedPoints.Count() == 2 && !IsUnsetPoint(box.LastDownPoint)) {
        const bool ctrl = o.Held(ssCtrl) && !o.Held(ssAlt) && !o.Held(ssShift);
        const bool alt = o.Held(ssAlt) && !o.Held(ssCtrl) && !o.Held(ssShift);
        if (ctrl || alt) {
            const TSGPoint a = TrackedPoints.Item(0)->Point, b = TrackedPoints.Item(1)->Point;
            double dx = b.X - a.X, dy = b.Y - a.Y;
            // Ctrl alone keeps the direction between the two tracked points, while Alt alone turns
            // it by a right angle: (3, 1) becomes (-1, 3). The cursor is then projected onto the
            // line through the last pressed point in that direction.
            if (alt) std::swap(dx, dy), dx = -dx;
            const TSGPoint l = box.LastDownPoint;
            TrackPoint = rdraw::PerpendicularFoot(cur, l, Add(l, dx, dy));
            return;
        }
    }
    // The capture distance is a fifth of the compass's half diagonal: for a Width of 100 it is 50
    // * 1.414 * 0.2, about 14 pixels.
    const double t = std::max(o.WorldX(o.AccuDraw.Width / 2), o.WorldY(o.AccuDraw.Width / 2)) * std::sqrt(2.0) * 0.2;
    const rdraw::TSGRect w = box.Transformer.World();
    std::vector<TrackCandidate> cands;
    // Two tracked points with the same X or Y give the same window-wide line; the second one is
    // left out.
    auto sameAxis = [&](const AidLine& l) {
        for (const auto& c : cands)
            if (!c.extension && SameSGPointExact(c.line.A, l.A) && SameSGPointExact(c.line.B, l.B)) return true;
        return false;
    };
    for (int i = 0; i < TrackedPoints.Count(); ++i) {
        const TSGVertexRef& ref = *TrackedPoints.Item(i);
        const TSGPoint v = ref.Point;
        if (!rdraw::PointInSGRect(v, w)) continue;
        const rdraw::TSGElement* e = o.TrackedElement(ref);
        if (e && Distance(cur, v) > t) {
            const int n = e->Points.Count();
            for (int step : {-1, 1}) {
                int k = ref.VertexIndex + step;
                // Neighbours wrap around in a closed element: with 4 points, the one before vertex
                // 0 is ((-1 % 4) + 4) % 4 = 3. In an open element the ends have one neighbour.
                if (e->IsClosed() && n > 1) k = ((k % n) + n) % n;
                if (k < 0 || k >= n) continue;
                const TSGPoint q = e->HasTransform() ? rdraw::TransformSGPoint(e->Points[k], e->GetTransform()) : e->Points[k];
                // Horizontal and vertical edges are skipped because the axis lines below already
                // cover them, and a coinciding neighbour gives no direction.
                if (rdraw::PointsCoincide(q, v) || rdraw::SameValue6(q.X, v.X) || rdraw::SameValue6(q.Y, v.Y)) continue;
                cands.push_back(TrackCandidate{AidLine{v, q, false}, v, true});
            }
        }
        if (std::fabs(cur.X - v.X) <= t) {
            const AidLine l{TSGPoint{v.X, w.Y1}, TSGPoint{v.X, w.Y2}, false};
            if (!sameAxis(l)) cands.push_back(TrackCandidate{l, v, false});
        }
        if (std::fabs(cur.Y - v.Y) <= t) {
            const AidLine l{TSGPoint{w.X1, v.Y}, TSGPoint{w.X2, v.Y}, false};
            if (!sameAxis(l)) cands.push_back(TrackCandidate{l, v, false});
        }
    }
    std::vector<TrackCandidate> accepted;
    std::vector<TSGPoint> feet;
    // The first two lines in reach that are not parallel win, in list order and not by distance,
    // so edges of a vertex come before its axes. The copy is deliberate, as the line is stretched
    // across the window before the distance is measured. feet stays in step with accepted.
    for (auto c : cands) {
        if (accepted.size() == 2) break;
        if (c.extension) c.line = AcrossWindow(c.line.A, c.line.B, w);
        double d = 0;
        if (!rdraw::DistanceToSegment(cur, c.line.A, c.line.B, d) || d > t) continue;
        bool parallel = false;
        for (const auto& a : accepted) parallel = parallel || Parallel(a.line, c.line);
        if (parallel) continue;
        accepted.push_back(c);
        feet.push_back(rdraw::PerpendicularFoot(cur, c.line.A, c.line.B));
    }
    auto cutAt = [](const TrackCandidate& c, const TSGPoint& p) {
        return c.extension ? AidLine{c.anchor, p, false} : c.line;
    };
    if (accepted.size() == 1) {
        TrackingLines.push_back(cutAt(accepted[0], feet[0]));
        TrackPoint = feet[0];
    } else if (accepted.size() == 2) {
        TSGPoint x;
        if (!Cross(accepted[0].line, accepted[1].line, x)) return;
        if (!accepted[0].extension && !accepted[1].extension) {
            TrackingLines.push_back(accepted[0].line);
            TrackingLines.push_back(accepted[1].line);
            // The crossing may be far from both vertices: tracked points (2, 5) and (8, 1) with
            // the cursor near (2, 1) give the vertical X = 2 and the horizontal Y = 1, which meet
            // at (2, 1).
            TrackPoint = x;
            return;
        }
        bool onTracked = false;
        for (int i = 0; i < TrackedPoints.Count(); ++i)
            onTracked = onTracked || rdraw::PointsCoincide(TrackedPoints.Item(i)->Point, x);
        if (onTracked) {
            // Lines that meet in a tracked vertex, such as its own two edges, would pull the
            // cursor back to it. The foot on the nearer line is used, so the cursor can slide
            // along that line.
            const int k = Distance(feet[0], cur) <= Distance(feet[1], cur) ? 0 : 1;
            TrackingLines.push_back(cutAt(accepted[static_cast<std::size_t>(k)], feet[static_cast<std::size_t>(k)]));
            TrackPoint = feet[static_cast<std::size_t>(k)];
        } else {
            TrackingLines.push_back(cutAt(accepted[0], x));
            TrackingLines.push_back(cutAt(accepted[1], x));
            TrackPoint = x;
        }
    }
}

// ---------------------------------------------------------------- the aids

TSGDrawingAids::TSGDrawingAids(rsurface::TSGBaseDrawBox& box) : Box(box), Cursor(box.CurrentPoint) {
    // An eighth of an inch in pixels, 12 at 96 dpi. SnapToGuidesAndGrid converts it to world units
    // at the current zoom.
    GuidelineToleranceX = box.Transformer.ScreenDpiX / 8;
    GuidelineToleranceY = box.Transformer.ScreenDpiY / 8;
}

bool TSGDrawingAids::ButtonHeld() const { return (Shift & (ssLeft | ssRight | ssMiddle)) != 0; }

TSGPoint TSGDrawingAids::SnapToGuidesAndGrid() const {
    TSGPoint p = Cursor;
    bool fx = false, fy = false;
    if (SnapToGuidelines) {
        const rdraw::TSGRect w = Box.Transformer.World();
        const double tx = WorldX(GuidelineToleranceX), ty = WorldY(GuidelineToleranceY);
        // The first visible guideline in reach is taken, not the nearest. X and Y are handled
        // separately, so an axis caught by a guideline keeps it while the other may still go to
        // the grid.
        for (double x : VerticalGuidelines)
            if (x >= w.X1 && x <= w.X2 && std::fabs(x - Cursor.X) <= tx) {
                p.X = x;
                fx = true;
                break;
            }
        for (double y : HorizontalGuidelines)
            if (y >= w.Y1 && y <= w.Y2 && std::fabs(y - Cursor.Y) <= ty) {
                p.Y = y;
                fy = true;
                break;
            }
    }
    if (GridInfo.SnapToGrid) {
        // A zero step snaps nothing along its axis.
        const TSGPointTool& g = GridInfo.GridSnap;
        if (!fx && g.X != 0) p.X = std::nearbyint(Cursor.X / g.X) * g.X + GridInfo.GridOffset.X;
        if (!fy && g.Y != 0) p.Y = std::nearbyint(Cursor.Y / g.Y) * g.Y + GridInfo.GridOffset.Y;
    }
    return p;
}

// Priority is: both locks, focused element snap, tracking point, then guidelines and grid. The
// compass is applied to the outcome. Constrained is reset first, because ShowFeedback reads it
// right after this call.
TSGPoint TSGDrawingAids::SnapPoint() {
    AccuDraw.Constrained = false;
    if (AccuDraw.Shown() && AccuDraw.LockX && AccuDraw.LockY) return AccuDraw.Constrain();
    TSGPoint p;
    bool fromSnap = true;
    if (AccuSnap.Focused()) {
        p = AccuSnap.SnapPoint;
    } else if (AccuSnap.VertexSnapEnabled && !IsUnsetPoint(AccuSnap.TrackPoint)) {
        p = AccuSnap.TrackPoint;
    } else {
        p = SnapToGuidesAndGrid();
        fromSnap = false;
    }
    // A compass without an origin constrains nothing.
    if (!AccuDraw.Shown()) return p;
    const bool differs = !SameSGPointExact(p, Cursor);
    const TSGPoint o = AccuDraw.Origin;
    if (differs && (AccuDraw.LockX || AccuDraw.LockY)) {
        TSGPoint a, b;
        if (AccuDraw.LockX) {
            // a and b lie one unit apart on the locked line, and the snapped point is projected
            // onto it. With origin (0, 0), no rotation and X locked at 5, a snap at (8, 3) gives
            // (5, 3). ConstrainedFrom keeps (8, 3) for the feedback line.
            a = Turn(Add(o, AccuDraw.ValueX, 0), o, AccuDraw.Rotation);
            b = Turn(Add(o, AccuDraw.ValueX, 1), o, AccuDraw.Rotation);
        } else {
            a = Turn(Add(o, 0, AccuDraw.ValueY), o, AccuDraw.Rotation);
            b = Turn(Add(o, 1, AccuDraw.ValueY), o, AccuDraw.Rotation);
        }
        AccuDraw.Constrained = true;
        AccuDraw.ConstrainedFrom = p;
        return rdraw::PerpendicularFoot(p, a, b);
    }
    if (!AccuDraw.SnapToAxis) return p;
    // An element snap or tracking point beats the compass axes. Otherwise Constrain starts again
    // from the raw cursor, so a grid or guideline result is replaced by its answer.
    if (differs && fromSnap) return p;
    return AccuDraw.Constrain();
}

bool TSGDrawingAids::AnySnapActive() const {
    return SnapToGuidelines || GridInfo.SnapToGrid || AccuSnap.HasSnap() ||
           (AccuDraw.Active && (AccuDraw.SnapToAxis || AccuDraw.SnapUnRotated || AccuDraw.LockX || AccuDraw.LockY));
}

const rdraw::TSGElement* TSGDrawingAids::TrackedElement(const TSGVertexRef& r) const {
    const rdraw::TSGElement* e = nullptr;
    if (r.ElementIndex == -1) e = Construction;
    else if (r.ElementIndex >= 0 && r.ElementIndex < Box.Elements.Count()) e = Box.Elements.Get(r.ElementIndex);
    // Source is compared as an address and not read, which catches an index that now belongs to a
    // different element. The vertex check covers an element that has lost points.
    if (!e || (r.Source && e != r.Source) || r.VertexIndex < 0 || r.VertexIndex >= e->Points.Count()) return nullptr;
    return e;
}

void TSGDrawingAids::ForgetStaleTracking() {
    if (AccuSnap.TrackedPoints.Count() == 0) return;
    bool stale = Box.Elements.Count() != listCount_;
    for (int i = 0; i < AccuSnap.TrackedPoints.Count() && !stale; ++i) {
        const TSGVertexRef& r = *AccuSnap.TrackedPoints.Item(i);
        const rdraw::TSGElement* e = TrackedElement(r);
        if (!e) {
            stale = true;
            break;
        }
        // Compared exactly and with the transformation applied, so any move of the vertex counts.
        // One stale entry discards the whole list.
        const TSGPoint q = e->HasTransform() ? rdraw::TransformSGPoint(e->Points[r.VertexIndex], e->GetTransform())
                                             : e->Points[r.VertexIndex];
        stale = !SameSGPointExact(q, r.Point);
    }
    if (stale) AccuSnap.ClearTracking();
}

void TSGDrawingAids::PointerMoved(const TSGPoint& p, std::uint8_t shift) {
    Cursor = p;
    Shift = shift;
    // While a button is held, the marker, tracking lines and feedback stay as they were at the
    // press.
    if (ButtonHeld()) return;
    const bool before = !AccuSnap.TrackingLines.empty() || !AccuDraw.Feedback.empty();
    AccuSnap.TrackingLines.clear();
    AccuDraw.HideFeedback();
    ForgetStaleTracking();
    // The order matters: tracking gives way to a focused marker, and the feedback calls SnapPoint,
    // which reads the results of both.
    AccuSnap.UpdateSnap();
    AccuSnap.UpdateTracking();
    if (AccuDraw.Shown()) {
        AccuDraw.ShowFeedback();
        if (OnAccuDrawChange) OnAccuDrawChange();
    }
    // The earlier state counts too, since lines that have just disappeared must also be erased.
    if (before || !AccuSnap.TrackingLines.empty() || !AccuDraw.Feedback.empty() || AccuDraw.Shown()) Changed();
}

TSGPoint TSGDrawingAids::FilterPoint(const TSGPoint& p, std::uint8_t shift) {
    if ((shift & (ssLeft | ssRight | ssMiddle)) == 0) {
        PointerMoved(p, shift);
    } else {
        Cursor = p;
        Shift = shift;
    }
    return SnapPoint();
}

void TSGDrawingAids::ToolStarted(bool usesAccuSnap, bool usesAccuDraw, const rdraw::TSGElement* construction) {
    UsesAccuSnap = usesAccuSnap;
    UsesAccuDraw = usesAccuDraw;
    // Kept as a plain pointer without ownership, so the construction has to stay alive until
    // ToolEnded clears it.
    Construction = construction;
    if (!usesAccuSnap) AccuSnap.HideMarker();
}

// Returns true when the click picks a reference for a parallel line. With a start point already
// placed, the compass turns along the segment and Y is locked at 0, so the next point falls on the
// parallel. Without one, the turn waits for PressEnded.
bool TSGDrawingAids::PressBegins(rsurface::Button b, std::uint8_t shift, const TSGPoint& downPoint) {
    Shift = shift;
    AccuSnap.ClearTracking();
    if (b != rsurface::Button::Left || !AccuSnap.Enabled() || !AccuDraw.Enabled || !AccuSnap.Focused() ||
        !AccuSnap.Highlighted || AccuSnap.OsnapSetting() != osParallel)
        return false;
    if (IsUnsetPoint(downPoint)) {
        AccuSnap.ParallelPending = true;
    } else {
        AccuDraw.SetOrigin(AccuDraw.Origin, rdraw::SegmentAngle(AccuSnap.RefStart, AccuSnap.RefEnd));
        AccuDraw.ValueY = 0;
        AccuDraw.LockY = true;
    }
    return true;
}

void TSGDrawingAids::PressEnded(rsurface::Button b) {
    if (b != rsurface::Button::Left) return;
    const bool both = AccuSnap.Enabled() && AccuDraw.Enabled;
    const double angle = rdraw::SegmentAngle(AccuSnap.RefStart, AccuSnap.RefEnd);
    if (both && AccuSnap.ParallelPending) AccuDraw.SetOrigin(AccuDraw.Origin, angle);
    AccuSnap.ParallelPending = false;
    if (both && AccuSnap.Focused() && AccuSnap.Highlighted && AccuSnap.OsnapSetting() == osPerpend) {
        // The origin moves to the foot of the cursor on the reference segment, with the X axis
        // along it. Locking X at 0 then leaves just the perpendicular free.
        AccuDraw.SetOrigin(rdraw::PerpendicularFoot(Cursor, AccuSnap.RefStart, AccuSnap.RefEnd), angle);
        AccuDraw.ValueX = 0;
        AccuDraw.LockX = true;
    }
}

void TSGDrawingAids::SegmentEntered(const TSGPoint& a, const TSGPoint& b, bool atFirst) {
    AccuDraw.SetOriginFromSegment(a, b, atFirst);
}

void TSGDrawingAids::ToolEnded(bool nextUsesAccuSnap, bool nextUsesAccuDraw) {
    AccuSnap.ClearTracking();
    AccuSnap.HideMarker();
    AccuDraw.SetActive(false);
    // The locks of a perpendicular or parallel click end with the tool.
    AccuDraw.LockX = AccuDraw.LockY = false;
    UsesAccuSnap = nextUsesAccuSnap;
    UsesAccuDraw = nextUsesAccuDraw;
    Construction = nullptr;
    // Switched off above and on again here, so the old feedback is dropped and the state follows
    // the next tool's wish.
    AccuDraw.SetActive(nextUsesAccuDraw && AccuDraw.Enabled);
    Changed();
}

void TSGDrawingAids::ElementsChanged() {
    // Tracked vertices and the snapped element are stored by index, which an edit of the element
    // list may shift.
    AccuSnap.ClearTracking();
    AccuSnap.HideMarker();
}

// ---------------------------------------------------------------- attaching

namespace drawingaids_detail {
// A named type and not a lambda, because AttachedAids recognises the filter by asking the function
// object for exactly this type.
struct AidsFilter {
    TSGDrawingAids* aids;
    TSGPoint operator()(const TSGPoint& p, std::uint8_t shift) const { return aids->FilterPoint(p, shift); }
};
}  // namespace drawingaids_detail

void AttachDrawingAids(rsurface::TSGBaseDrawBox& box, TSGDrawingAids& aids) {
    // The box keeps a bare pointer to the aids, and the aids a reference to the box. Detach before
    // either one is destroyed.
    box.PointFilter = AidsFilter{&aids};
    aids.OnChange = [&box] { box.Repaint(); };
}

void DetachDrawingAids(rsurface::TSGBaseDrawBox& box) {
    // The aids are found through the filter, so this must come before the filter is cleared.
    if (TSGDrawingAids* a = AttachedAids(box)) a->OnChange = nullptr;
    box.PointFilter = nullptr;
}

TSGDrawingAids* AttachedAids(const rsurface::TSGBaseDrawBox& box) {
    const auto* f = box.PointFilter.target<AidsFilter>();
    return f ? f->aids : nullptr;
}

// ---------------------------------------------------------------- painting

void DrawCrossMark(gdi::Canvas& canvas, int x, int y, int half, int screenDpiY) {
    // The default is a 32nd of an inch, 3 pixels at 96 dpi. The + 1 below is there because lineTo
    // leaves out its last pixel: with half 3 and x = 10, pixels 7 to 13 are drawn.
    if (half <= 0) half = screenDpiY / 32;
    canvas.moveTo(x - half, y);
    canvas.lineTo(x + half + 1, y);
    canvas.moveTo(x, y - half);
    canvas.lineTo(x, y + half + 1);
}

void PaintDrawingAids(const TSGDrawingAids& aids, gdi::Canvas& canvas) {
    const auto& t = aids.Box.Transformer;
    const rdraw::TSGRect w = t.World();
    const int saved = canvas.save();
    canvas.setBrush(gdi::Brush::clear());
    auto pen = [&](std::uint32_t colour, int width, bool dotted) {
        // Drawing with Xor onto BoxColor gives back the wanted colour: 0x0000FF on white uses the
        // pen 0xFFFF00, and 0xFFFF00 ^ 0xFFFFFF = 0x0000FF. On other colours the result differs.
        // The mask keeps the 24 colour bits.
        canvas.setPen(gdi::Pen{(colour ^ aids.BoxColor) & 0xFFFFFF, width, dotted ? gdi::PenStyle::Dot : gdi::PenStyle::Solid,
                               gdi::PenMode::Xor});
    };
    auto line = [&](const TSGPoint& a, const TSGPoint& b) {
        const gdi::Point p = t.WorldToDevice(a), q = t.WorldToDevice(b);
        canvas.moveTo(p.x, p.y);
        canvas.lineTo(q.x, q.y);
    };
    const auto& snap = aids.AccuSnap;
    const auto& draw = aids.AccuDraw;
    pen(draw.SnapColor, 1, false);
    for (int i = 0; i < snap.TrackedPoints.Count(); ++i) {
        const TSGPoint v = snap.TrackedPoints.Item(i)->Point;
        if (!rdraw::PointInSGRect(v, w)) continue;
        const gdi::Point p = t.WorldToDevice(v);
        DrawCrossMark(canvas, p.x, p.y, FocusedMarker().Width / 4, t.ScreenDpiY);
    }
    pen(draw.SnapColor, 1, true);
    for (const AidLine& l : snap.TrackingLines) line(l.A, l.B);
    // The index is checked again because the list may have become shorter since the snap was
    // found.
    if (snap.Highlighted && snap.SnapElement >= 0 && snap.SnapElement < aids.Box.Elements.Count()) {
        const rdraw::TSGElement& e = *aids.Box.Elements.Get(snap.SnapElement);
        const rdraw::TSGPointsList& dp = e.GetDrawPoints();
        std::vector<gdi::Point> pts;
        for (int i = 0; i < dp.Count(); ++i)
            pts.push_back(t.WorldToDevice(e.HasTransform() ? rdraw::TransformSGPoint(dp[i], e.GetTransform()) : dp[i]));
        pen(draw.SnapColor, 1, false);
        if (pts.size() > 1) canvas.polyline(pts);
    }
    if (snap.Marker != MarkerKind::None && snap.Enabled()) {
        const SnapBitmap& m = snap.Marker == MarkerKind::Focused ? FocusedMarker() : UnfocusedMarker();
        DrawTransparent(canvas, m, snap.MarkerX, snap.MarkerY);
        const SnapBitmap& g = ModeGlyph(snap.MarkerMode);
        // The sign for the snap mode sits at the upper right corner of the marker.
        DrawTransparent(canvas, g, snap.MarkerX + m.Width, snap.MarkerY - g.Height);
    }
    if (draw.Shown()) {
        const TSGPoint o = draw.Origin;
        auto square = [&](double hx, double hy) {
            std::vector<gdi::Point> pts;
            for (const auto& [sx, sy] : {std::pair{-1, -1}, {1, -1}, {1, 1}, {-1, 1}})
                pts.push_back(t.WorldToDevice(Turn(Add(o, sx * hx, sy * hy), o, draw.Rotation)));
            canvas.polygonBorder(pts);
        };
        const double rx = t.PixelsToWorldX(draw.Width / 2), ry = t.PixelsToWorldY(draw.Width / 2);
        pen(draw.FrameColor, draw.PenWidth, false);
        square(rx, ry);
        const int tick = static_cast<int>(0.2 * draw.Width);
        // Half the tick length, so each tick is centred on the frame's side. With a Width of 100
        // the tick is 20 pixels long, 10 inside and 10 outside.
        const double kx = t.PixelsToWorldX(tick) / 2, ky = t.PixelsToWorldY(tick) / 2;
        const struct {
            double x, y, dx, dy;
            std::uint32_t c;
        } ticks[] = {{rx, 0, kx, 0, draw.XAxisColor}, {0, ry, 0, ky, draw.YAxisColor},
                     {-rx, 0, kx, 0, draw.HiliteColor}, {0, -ry, 0, ky, draw.HiliteColor}};
        for (const auto& k : ticks) {
            pen(k.c, draw.PenWidth, false);
            line(Turn(Add(o, k.x - k.dx, k.y - k.dy), o, draw.Rotation), Turn(Add(o, k.x + k.dx, k.y + k.dy), o, draw.Rotation));
        }
        pen(draw.FrameColor, draw.PenWidth, false);
        // Reaches half the Tolerance to each side, the same distance at which Constrain returns
        // the origin.
        square(t.PixelsToWorldX(draw.Tolerance) / 2, t.PixelsToWorldY(draw.Tolerance) / 2);
        for (const AidLine& l : draw.Feedback) {
            // Solid feedback is drawn two pixels wide, the rest as thin dotted lines.
            pen(draw.SnapColor, l.Solid ? 2 : 1, !l.Solid);
            line(l.A, l.B);
        }
    }
    canvas.restore(saved);
}

void PaintAttachedAids(const rsurface::TSGBaseDrawBox& box, gdi::Canvas& canvas) {
    // Does nothing for a box without attached aids.
    if (const TSGDrawingAids* a = AttachedAids(box)) PaintDrawingAids(*a, canvas);
}

}  // namespace kavro::raids
