/*
 * Turns the few defining points of curved lines, polygons, rectangles, arcs and ellipses into the
 * polylines that are drawn and measured. PointsChanged rebuilds the cached polyline and then the
 * Extent, which is taken after the element's matrix; Draw works from the cache. GetControlPoints
 * and MoveControlPoint share one index order and must change together. When printing, curved
 * elements, arcs and ellipses rebuild with point counts scaled to the printer and rebuild again
 * for the screen afterwards. The stream methods read fields in exactly the order they are written.
 */
#include "rastereditor/drawing/shapes.h"

#include <algorithm>
#include <cmath>

#include "platform/gdi/canvas.h"
#include "rastereditor/drawing/preferences.h"
#include "rastereditor/drawing/stream.h"
#include "rastereditor/drawing/transformer.h"

namespace kavro::rdraw {

namespace {

// A segment count read from a file may be anything; a drawn arc or ellipse
// never needs more points than this, printed at 1200 dpi included.
constexpr int kMaxShapePoints = 8192;

TSGPoint Mid(const TSGPoint& a, const TSGPoint& b) { return TSGPoint{(a.X + b.X) / 2, (a.Y + b.Y) / 2}; }
TSGPoint Rotated(const TSGPoint& p, const TSGPoint& c, double a) { return TransformSGPoint(p, RotationMatrix(c, a)); }

// Scales the preferences' point counts to the printer for one rebuild.
class PrintCounts {
public:
    // Overwrites the shared preferences while it lives, so code that reads the counts during a
    // rebuild needs no extra argument. With 20 arc points, a 600 dpi printer and a 96 dpi screen,
    // the count becomes 125.
    explicit PrintCounts(const TSGGraphicsTransformer* t) {
        TSGPreferences& p = SGPreferences();
        arcSegs_ = p.ArcSegs;
        curvePoints_ = p.SegmentCurvePoints;
        if (t && t->Printing && t->ScreenDpiY > 0) {
            active_ = true;
            p.ArcSegs = RoundEven(static_cast<double>(p.ArcSegs) * t->PrinterDpiY / t->ScreenDpiY);
            p.SegmentCurvePoints = RoundEven(static_cast<double>(p.SegmentCurvePoints) * t->PrinterDpiY / t->ScreenDpiY);
        }
    }
    ~PrintCounts() {
        // When nothing was scaled, the preferences are left alone, so changes made meanwhile by
        // others are kept.
        if (!active_) return;
        SGPreferences().ArcSegs = arcSegs_;
        SGPreferences().SegmentCurvePoints = curvePoints_;
    }
    // A copy would restore the preferences a second time, perhaps after they had changed again.
    PrintCounts(const PrintCounts&) = delete;
    PrintCounts& operator=(const PrintCounts&) = delete;

private:
    bool active_ = false;
    int arcSegs_, curvePoints_;
};

// Uses the same ratio as PrintCounts, but for a count kept in the element itself; the preferences
// stay untouched.
int PrinterScaled(int n, const TSGGraphicsTransformer& t) {
    if (!t.Printing || t.ScreenDpiY <= 0) return n;
    return RoundEven(static_cast<double>(n) * t.PrinterDpiY / t.ScreenDpiY);
}

void AddVertexRun(TSGPointsList& out, const TSGPointsList& pts) {
    for (int i = 0; i < pts.Count(); ++i) out.Add(pts[i]);
}

// Draws the two-point construction lines of a shape dotted, in feedback mode.
void DrawConstructionLines(const DrawTarget& dt, const std::vector<std::pair<TSGPoint, TSGPoint>>& lines,
                           const TSGMatrix& m, bool keepStyle = false) {
    // The canvas pen style is saved here and put back after the last line. With keepStyle the
    // lines use the style the canvas already has.
    const gdi::PenStyle old = dt.canvas.pen().style;
    if (!keepStyle) dt.canvas.setPenStyle(gdi::PenStyle::Dot);
    TSGPen pen;
    for (const auto& [a, b] : lines) {
        TSGPointsList l(2);
        l.Add(a);
        l.Add(b);
        // DrawOutline expects the extent after the matrix, so the box of the two points is
        // transformed and put in order again.
        const TSGRect ext = NormalizeSGRect(TransformSGRect(l.GetExtent(), m));
        // Feedback drawing keeps the canvas pen; DrawRun only makes it solid
        // when it is not dotted here.
        l.DrawOutline(dt.canvas, dt.view, ext, dt.t, pen, m, kDrawFeedback);
    }
    if (!keepStyle) dt.canvas.setPenStyle(old);
}

}  // namespace

void FlattenBezier(const TSGPoint& p0, const TSGPoint& c1, const TSGPoint& c2, const TSGPoint& p3, int n,
                   TSGPointsList& out) {
    // The end points are added as given, not computed, so neighbouring pieces meet exactly. The
    // points between come from the cubic in powers of t: n = 4 gives t = 0.25, 0.5 and 0.75, five
    // points in all. With n below 2 only the ends remain.
    out.Add(p0);
    if (n >= 2) {
        const double cx = 3 * (c1.X - p0.X), bx = 3 * (c2.X - c1.X) - cx, ax = p3.X - p0.X - cx - bx;
        const double cy = 3 * (c1.Y - p0.Y), by = 3 * (c2.Y - c1.Y) - cy, ay = p3.Y - p0.Y - cy - by;
        for (int k = 1; k < n; ++k) {
            const double t = static_cast<double>(k) / n;
            out.Add(TSGPoint{ax * t * t * t + bx * t * t + cx * t + p0.X, ay * t * t * t + by * t * t + cy * t + p0.Y});
        }
    }
    out.Add(p3);
}

// ---------------------------------------------------------------- lines and polygons

template <class Base>
TSGIntegerList& TSGCurvedElement<Base>::GetArcs() {
    // The list is created on first use. Code that only wants to look should test C.Arcs, since
    // asking here makes an empty list.
    if (!C.Arcs) C.Arcs = std::make_unique<TSGIntegerList>();
    return *C.Arcs;
}

template <class Base>
TSGBezierPointList& TSGCurvedElement<Base>::GetCurves() {
    if (!C.Curves) C.Curves = std::make_unique<TSGBezierPointList>();
    return *C.Curves;
}

// Walks the vertices once, with i as the cursor into the arcs and j into the curves. Each cursor
// moves on only when its entry matches the current vertex, so both lists have to be in ascending
// order.
template <class Base>
void TSGCurvedElement<Base>::PointsChanged(const TSGGraphicsTransformer* t) {
    const int n = this->Points.Count();
    // A figure without arcs and curves needs no cache; lists that have become empty are dropped
    // with it.
    if (!HasArcs() && !HasCurves()) {
        C.DrawCache.reset();
        C.Arcs.reset();
        C.Curves.reset();
    } else {
        // This correction has to come before PrintCounts saves the values, or its destructor would
        // bring the unusable count back.
        if (kPolygon && SGPreferences().SegmentCurvePoints < 1) SGPreferences().SegmentCurvePoints = 50;
        PrintCounts counts(t);
        const TSGPreferences& p = SGPreferences();
        const int arcCount = C.Arcs ? C.Arcs->Count() : 0;
        const int curveCount = C.Curves ? C.Curves->Count() : 0;
        // An existing cache is emptied and used again. The capacity of a new one is worked out in
        // long long, because large counts multiplied as int could overflow before min limits them.
        if (C.DrawCache) C.DrawCache->Clear();
        else C.DrawCache = std::make_unique<TSGPointsList>(
                 std::min<long long>(kMaxListCount, 1LL * arcCount * std::max(p.ArcSegs, 3) +
                                                        1LL * curveCount * (std::max(p.SegmentCurvePoints, 1) + 1) + n));
        TSGPointsList& out = *C.DrawCache;
        out.Updating = true;
        int v = 0, i = 0, j = 0;
        while (v < n) {
            if (i < arcCount && C.Arcs->Items(i) == v) {
                // An arc uses the vertices v, v + 1 and v + 2. One that starts too near the end
                // for that is treated as a plain vertex below.
                if (v < n - 2) {
                    // A temporary arc does the geometry. ComputeCircle has to run before
                    // BuildArcPoints, which reads the centre and radius and takes a radius of 0 as
                    // a straight run.
                    TSGArc arc(3, false);
                    arc.Points.Updating = true;
                    arc.Points.Add(this->Points[v]);
                    arc.Points.Add(this->Points[v + 1]);
                    arc.Points.Add(this->Points[v + 2]);
                    arc.ComputeCircle();
                    TSGPointsList ap;
                    arc.BuildArcPoints(ap, p.ArcSegs);
                    AddVertexRun(out, ap);
                    ++i;
                    // If the next arc starts at this one's last point, the walk stops on that
                    // point; otherwise it passes it, as it is already in the output. With arcs at
                    // 0 and 2 over five points, v goes 0, 2, 5.
                    v += (i < arcCount && C.Arcs->Items(i) == v + 2) ? 2 : 3;
                } else {
                    out.Add(this->Points[v]);
                    ++i;
                    ++v;
                }
                continue;
            }
            // A curve needs the vertex after v as its end, so a record on the last vertex is
            // passed over.
            if (j < curveCount && C.Curves->Get(j).Segment == v && v < n - 1) {
                const TSGBezierPoint& b = C.Curves->Get(j);
                FlattenBezier(this->Points[v], b.Control1, b.Control2, this->Points[v + 1], p.SegmentCurvePoints, out);
                ++j;
                ++v;
                // The next vertex is appended again by the following step.
                continue;
            }
            out.Add(this->Points[v]);
            ++v;
        }
        out.Updating = false;
    }
    // Measured on the flattened figure, since an arc or curve can reach beyond the box of its
    // vertices.
    this->Extent = NormalizeSGRect(TransformSGRect(GetDrawPoints().GetExtent(), this->GetTransform()));
}

// Gives segment s a curve record whose controls start at a quarter and three quarters of the
// chord: for (0,0) to (4,0) they are (1,0) and (3,0). Each is then turned 10 degrees about its own
// end in opposite senses, so the curve bulges to one side. An index that names no segment is
// ignored.
template <class Base>
void TSGCurvedElement<Base>::MakeCurve(int s) {
    const int n = this->Points.Count();
    if (s < 0 || s > n - 2) return;
    // A segment is either an arc start or a curve, so an arc starting at s gives way.
    if (C.Arcs) C.Arcs->Remove(s);
    const TSGPoint a = this->Points[s], b = this->Points[s + 1];
    const double l = Distance(a, b), th = SegmentAngle(a, b);
    TSGBezierPoint rec{s, TSGPoint{a.X + 0.25 * l * std::cos(th), a.Y + 0.25 * l * std::sin(th)},
                       TSGPoint{a.X + 0.75 * l * std::cos(th), a.Y + 0.75 * l * std::sin(th)}, 0};
    double delta = M_PI / 18;
    // An open line reverses the bulge when it runs clockwise; a polygon keeps one sign.
    if (!kPolygon && this->IsClockwise()) delta = -delta;
    const TSGPoint c1 = Rotated(rec.Control1, a, -delta), c2 = Rotated(rec.Control2, b, delta);
    TSGBezierPointList& curves = GetCurves();
    // An existing record is replaced, which keeps a single record for the segment.
    const int at = curves.IndexOfSegment(s);
    if (at < 0) curves.Add(rec);
    else curves.Put(at, rec);
    curves.Sort();
    // The index is looked up again because sorting may have moved the record. The controls are
    // then turned through MoveCurveControl, so linked neighbouring curves turn with them.
    const int r = curves.IndexOfSegment(s);
    MoveCurveControl(r, 0, c1);
    MoveCurveControl(r, 1, c2);
    PointsChanged(nullptr);
}

// Sets Control1 (which 0) or Control2 (which 1) of record r to q. If the curve on the other side
// of the shared vertex is linked, its facing control is turned as well, so that the joint stays
// smooth. A TangentMode other than 0 breaks the link.
template <class Base>
void TSGCurvedElement<Base>::MoveCurveControl(int r, int which, const TSGPoint& q) {
    TSGBezierPointList& curves = GetCurves();
    TSGBezierPoint rec = curves.Get(r);
    const int n = this->Points.Count();
    TSGPoint v, old;
    int neighbour = -1;
    if (which == 1) {
        if (rec.Segment + 1 >= n) return;
        v = this->Points[rec.Segment + 1];
        old = rec.Control2;
        rec.Control2 = q;
        neighbour = curves.IndexOfSegment(rec.Segment + 1);
        if (neighbour >= 0 && curves.Get(neighbour).TangentMode != 0) neighbour = -1;
        // The last segment of a closed polygon ends where segment 0 starts. With five points,
        // Control2 of segment 3 is paired with Control1 of segment 0 about vertex 0.
        if (kPolygon && rec.Segment == n - 2 && curves.IndexOfSegment(rec.Segment + 1) < 0) {
            neighbour = curves.IndexOfSegment(0);
            if (neighbour >= 0 && curves.Get(neighbour).TangentMode != 0) neighbour = -1;
            v = this->Points[0];
        }
    } else {
        if (rec.Segment < 0 || rec.Segment >= n) return;
        v = this->Points[rec.Segment];
        old = rec.Control1;
        rec.Control1 = q;
        // The joint at the start of a segment follows the mode in that segment's own record, so
        // here rec decides and not the neighbour.
        if (rec.Segment > 0 && rec.TangentMode == 0) neighbour = curves.IndexOfSegment(rec.Segment - 1);
        if (kPolygon && rec.Segment == 0) {
            neighbour = curves.IndexOfSegment(n - 2);
            if (neighbour >= 0 && curves.Get(neighbour).TangentMode != 0) neighbour = -1;
            v = this->Points[0];
        }
    }
    curves.Put(r, rec);
    // In a polygon of two points the wrap leads back to the same record, which must not be turned
    // against itself.
    if (neighbour < 0 || neighbour == r) return;
    TSGBezierPoint nb = curves.Get(neighbour);
    TSGPoint& k = which == 1 ? nb.Control1 : nb.Control2;
    // The facing control turns about v by the same angle as the dragged one and keeps its
    // distance.
    k = Rotated(k, v, SegmentAngle(v, q) - SegmentAngle(v, old));
    // If q, v and k are still not in line, k is put on the extension of the line from q through v.
    // With v at (0,0), q at (1,0) and k 2 away, k becomes (-2,0).
    if (std::fabs(SegmentAngle(q, v) - SegmentAngle(q, k)) > 1e-8) {
        const double phi = SegmentAngle(q, v), dist = Distance(v, k);
        k = TSGPoint{v.X + dist * std::cos(phi), v.Y + dist * std::sin(phi)};
    }
    curves.Put(neighbour, nb);
}

// A polygon is cleared first, so all its segments are curved anew; an open line keeps the curves
// it has and fills in the others.
template <class Base>
void TSGCurvedElement<Base>::AllToCurve(bool notify) {
    const int n = this->Points.Count();
    if (kPolygon) AllToLinear(false);
    for (int s = 0; s <= n - 2; ++s)
        if (kPolygon || !C.Curves || C.Curves->IndexOfSegment(s) < 0) MakeCurve(s);
    if (notify) PointsChanged(nullptr);
}

// Drops arcs and curves but leaves the vertices. Without notify, the cache and Extent stay as they
// were until the next PointsChanged.
template <class Base>
void TSGCurvedElement<Base>::AllToLinear(bool notify) {
    C.Curves.reset();
    C.Arcs.reset();
    if (notify) PointsChanged(nullptr);
}

// Passing the transformer makes PointsChanged scale the counts for the printer; the call with
// nullptr at the end restores the screen version of the cache.
template <class Base>
void TSGCurvedElement<Base>::Draw(const DrawTarget& dt, std::uint8_t mode) {
    if (dt.t.Printing) PointsChanged(&dt.t);
    Base::Draw(dt, mode);
    if (mode == kDrawFeedback && HasCurves() && this->Points.Count() >= 2 && this->DrawState != 2) {
        std::vector<std::pair<TSGPoint, TSGPoint>> lines;
        const int n = this->Points.Count();
        for (int i = 0; i < C.Curves->Count(); ++i) {
            const TSGBezierPoint& b = C.Curves->Get(i);
            // A record may name a segment that the points do not have, and both its vertices are
            // read below.
            if (b.Segment < 0 || b.Segment >= n - 1) continue;
            lines.emplace_back(this->Points[b.Segment], b.Control1);
            lines.emplace_back(this->Points[b.Segment + 1], b.Control2);
        }
        DrawConstructionLines(dt, lines, this->GetTransform());
    }
    if (dt.t.Printing) PointsChanged(nullptr);
}

// The curve controls follow the base's vertices, centre and rotation handle, two for each record
// in list order. MoveControlPoint depends on this layout.
template <class Base>
TSGPointsList TSGCurvedElement<Base>::GetControlPoints(const TSGGraphicsTransformer* t) const {
    TSGPointsList l = Base::GetControlPoints(t);
    if (C.Curves)
        for (int i = 0; i < C.Curves->Count(); ++i) {
            l.Add(C.Curves->Get(i).Control1);
            l.Add(C.Curves->Get(i).Control2);
        }
    return l;
}

template <class Base>
std::uint8_t TSGCurvedElement<Base>::ControlPointKind(int index) const {
    const int n = this->Points.Count();
    // Indices n and n + 1 are the centre and the rotation handle, so curve controls begin at n +
    // 2.
    if (index > n + 1) return 5;
    return Base::ControlPointKind(index);
}

// Moves a vertex, the whole figure or one curve control, according to the kind of index k. It does
// not call PointsChanged itself; the guard only puts the earlier Updating state back.
template <class Base>
void TSGCurvedElement<Base>::MoveControlPoint(int k, const TSGPoint& q, const TSGGraphicsTransformer* t) {
    UpdatingGuard g(this->Points);
    const int n = this->Points.Count();
    const std::uint8_t kind = ControlPointKind(k);
    if (kind == 1) {
        if (C.Curves) {
            // The offset is taken before the vertex is written. The controls on both sides of the
            // vertex move by it, which keeps the curve's tangents there.
            const TSGPoint d{q.X - this->Points[k].X, q.Y - this->Points[k].Y};
            for (int i = 0; i < C.Curves->Count(); ++i) {
                TSGBezierPoint b = C.Curves->Get(i);
                if (b.Segment == k) b.Control1 = TSGPoint{b.Control1.X + d.X, b.Control1.Y + d.Y};
                if (b.Segment + 1 == k) b.Control2 = TSGPoint{b.Control2.X + d.X, b.Control2.Y + d.Y};
                C.Curves->Put(i, b);
            }
        }
        if (kPolygon && (k == 0 || k == n - 1)) {
            // Whether the polygon is closed must be known before point 0 is overwritten. In a
            // closed ring both ends are set to q, so it stays closed.
            const bool ring = n > 1 && SameSGPointExact(this->Points[0], this->Points[n - 1]);
            this->Points.SetPoint(0, q);
            if (ring) this->Points.SetPoint(n - 1, q);
            else if (k == n - 1) this->Points.SetPoint(k, q);
        } else {
            this->Points.SetPoint(k, q);
        }
    } else if (kind == 2 || kind == 3) {
        const TSGPointsList cps = GetControlPoints(t);
        const TSGPoint c = cps[n];
        // The rotation is the difference between the angle to q and the angle to the present
        // handle, so a drag that starts on the handle causes no jump.
        TSGMatrix m = kind == 2 ? TranslationMatrix(q.X - c.X, q.Y - c.Y)
                                : RotationMatrix(c, SegmentAngle(c, q) - SegmentAngle(c, cps[n + 1]));
        for (int i = 0; i < n; ++i) this->Points.SetPoint(i, TransformSGPoint(this->Points[i], m));
        if (C.Curves)
            for (int i = 0; i < C.Curves->Count(); ++i) {
                TSGBezierPoint b = C.Curves->Get(i);
                b.Control1 = TransformSGPoint(b.Control1, m);
                b.Control2 = TransformSGPoint(b.Control2, m);
                C.Curves->Put(i, b);
            }
    } else if (kind == 5 && C.Curves) {
        // Reverses the order of GetControlPoints. With four vertices, index 8 gives (8 - 4 - 2) /
        // 2 = record 1 and remainder 0, its Control1.
        const int rec = (k - n - 2) / 2;
        if (rec < C.Curves->Count()) MoveCurveControl(rec, (k - n - 2) % 2, q);
    }
}

// The base class has no access to the curve records, so their controls get the same matrix here
// before it handles the vertices.
template <class Base>
void TSGCurvedElement<Base>::ApplyTransform() {
    if (!this->HasTransform()) return;
    const TSGMatrix m = this->GetTransform();
    if (C.Curves)
        for (int i = 0; i < C.Curves->Count(); ++i) {
            TSGBezierPoint b = C.Curves->Get(i);
            b.Control1 = TransformSGPoint(b.Control1, m);
            b.Control2 = TransformSGPoint(b.Control2, m);
            C.Curves->Put(i, b);
        }
    Base::ApplyTransform();
}

template <class Base>
void TSGCurvedElement<Base>::LoadFromStream(ByteReader& r) {
    this->Points.Updating = true;
    Base::LoadFromStream(r);  // recomputes once without curves; again below
    // Set again so that the state during the rest of the load does not depend on what the base
    // leaves behind.
    this->Points.Updating = true;
    // Arcs and curves from before the load are discarded, so an element without the flag ends up
    // with straight segments.
    C = CurveData{};
    if (r.Bool()) {
        const std::int32_t arcs = r.Count(4);
        if (arcs > 0) {
            GetArcs().SetCapacity(arcs);
            for (std::int32_t i = 0; i < arcs; ++i) C.Arcs->Add(r.I32());
        }
        // A record takes 37 bytes: 4 for the segment, 32 for the four coordinates and 1 for the
        // tangent mode.
        const std::int32_t curves = r.Count(37);
        if (curves > 0) {
            GetCurves().SetCapacity(curves);
            for (std::int32_t i = 0; i < curves; ++i) {
                TSGBezierPoint b;
                b.Segment = r.I32();
                b.Control1.X = r.Double();
                b.Control1.Y = r.Double();
                b.Control2.X = r.Double();
                b.Control2.Y = r.Double();
                b.TangentMode = r.U8();
                C.Curves->Add(b);
            }
        }
    }
    this->Points.Updating = false;
    PointsChanged(nullptr);
}

// When either list has entries, both counts are written, with 0 for a missing list, because the
// reader expects both after the flag.
template <class Base>
void TSGCurvedElement<Base>::SaveToStream(ByteWriter& w) const {
    Base::SaveToStream(w);
    const bool has = HasArcs() || HasCurves();
    w.Bool(has);
    if (!has) return;
    w.I32(C.Arcs ? C.Arcs->Count() : 0);
    if (C.Arcs)
        for (std::int32_t v : C.Arcs->Values()) w.I32(v);
    w.I32(C.Curves ? C.Curves->Count() : 0);
    if (C.Curves)
        for (int i = 0; i < C.Curves->Count(); ++i) {
            const TSGBezierPoint& b = C.Curves->Get(i);
            w.I32(b.Segment);
            w.Double(b.Control1.X);
            w.Double(b.Control1.Y);
            w.Double(b.Control2.X);
            w.Double(b.Control2.Y);
            w.U8(b.TangentMode);
        }
}

// The template bodies are in a source file, so the versions other files link to must be
// instantiated here. A further base class needs its own line.
template class TSGCurvedElement<TSGOpenedElement>;
template class TSGCurvedElement<TSGClosedElement>;

// ---------------------------------------------------------------- rectangles

void MoveRectangleHandle(TSGPoint w[4], int k, const TSGPoint& q) {
    // Even handles are the corners w0 to w3 and odd ones the sides between them. A dragged corner
    // goes to q and its two neighbours to the feet of the perpendiculars, so a turned rectangle
    // keeps its right angles. For corners (0,0), (4,0), (4,3), (0,3), moving handle 0 to (1,1)
    // gives w1 = (4,1) and w3 = (1,3).
    auto proj = [&q](const TSGPoint& a, const TSGPoint& b) { return PerpendicularFoot(q, a, b); };
    TSGPoint& w0 = w[0];
    TSGPoint& w1 = w[1];
    TSGPoint& w2 = w[2];
    TSGPoint& w3 = w[3];
    // Both feet are computed before a corner is written, since w0 to w3 refer to the caller's
    // array and an early write would bend the second projection.
    switch (k) {
        case 0: { const TSGPoint a = proj(w2, w3), b = proj(w1, w2); w0 = q; w3 = a; w1 = b; break; }
        case 1: { const TSGPoint a = proj(w0, w3), b = proj(w1, w2); w0 = a; w1 = b; break; }
        case 2: { const TSGPoint a = proj(w2, w3), b = proj(w0, w3); w1 = q; w2 = a; w0 = b; break; }
        case 3: { const TSGPoint a = proj(w0, w1), b = proj(w2, w3); w1 = a; w2 = b; break; }
        case 4: { const TSGPoint a = proj(w0, w1), b = proj(w0, w3); w2 = q; w1 = a; w3 = b; break; }
        case 5: { const TSGPoint a = proj(w1, w2), b = proj(w0, w3); w2 = a; w3 = b; break; }
        case 6: { const TSGPoint a = proj(w0, w1), b = proj(w1, w2); w3 = q; w0 = a; w2 = b; break; }
        case 7: { const TSGPoint a = proj(w2, w3), b = proj(w0, w1); w3 = a; w0 = b; break; }
        default: break;
    }
}

TSGRectangle::TSGRectangle(int capacity, bool growable) : TSGClosedElement(capacity, growable) {}

TSGRectangle::TSGRectangle(const TSGPoint& a, const TSGPoint& b) : TSGClosedElement(2, false) {
    // The update bracket keeps the figure from being rebuilt while only one of the two corners is
    // there.
    BeginUpdate();
    Points.Add(TSGPoint{std::min(a.X, b.X), std::min(a.Y, b.Y)});
    Points.Add(TSGPoint{std::max(a.X, b.X), std::max(a.Y, b.Y)});
    EndUpdate();
}

void TSGRectangle::SetAngle(double a) {
    Angle = a;
    PointsChanged(nullptr);
}

void TSGRectangle::SetRoundness(double r) {
    Roundness = r;
    Outline.reset();
    PointsChanged(nullptr);
}

TSGPoint TSGRectangle::GetCentre() const {
    if (Points.Count() < 2) return TSGElement::GetCentre();
    // Angle turns the rectangle about this midpoint, so it is the centre at any angle.
    return Mid(Points[0], Points[1]);
}

// Writes a closed ring from the two stored corners, sharp or rounded, then turns it by Angle. With
// fewer than two points the ring is left empty.
void TSGRectangle::BuildOutline(TSGPointsList& out, double r) const {
    out.Clear();
    if (Points.Count() < 2) return;
    const TSGRect R = NormalizeSGRect(TSGRect{Points[0].X, Points[0].Y, Points[1].X, Points[1].Y});
    // The radius must fit twice into both sides, otherwise the corners are sharp: a 10 by 4
    // rectangle accepts 2, but not 2.5.
    if (r <= 0 || 2 * r > R.X2 - R.X1 || 2 * r > R.Y2 - R.Y1) {
        out.AddXY(R.X1, R.Y1);
        out.AddXY(R.X2, R.Y1);
        out.AddXY(R.X2, R.Y2);
        out.AddXY(R.X1, R.Y2);
        out.AddXY(R.X1, R.Y1);
    } else {
        TSGPolygon poly(9, true);
        poly.BeginUpdate();
        auto corner = [&](TSGPoint s, TSGPoint e, TSGPoint c) {
            poly.Points.Add(s);
            // The middle point of the corner arc is its start turned by 45 degrees about the
            // corner's centre, halfway to the end.
            poly.Points.Add(Rotated(s, c, M_PI / 4));
            poly.Points.Add(e);
        };
        corner({R.X1, R.Y1 + r}, {R.X1 + r, R.Y1}, {R.X1 + r, R.Y1 + r});
        corner({R.X2 - r, R.Y1}, {R.X2, R.Y1 + r}, {R.X2 - r, R.Y1 + r});
        corner({R.X2, R.Y2 - r}, {R.X2 - r, R.Y2}, {R.X2 - r, R.Y2 - r});
        corner({R.X1 + r, R.Y2}, {R.X1, R.Y2 - r}, {R.X1 + r, R.Y2 - r});
        poly.Points.Add(TSGPoint{R.X1, R.Y1 + r});
        // Each corner added three points, so the arcs start at 0, 3, 6 and 9, and point 12 closes
        // the ring. The straight sides come from joining the end of one arc to the start of the
        // next.
        for (int v : {0, 3, 6, 9}) poly.GetArcs().Add(v);
        poly.EndUpdate();
        out.Assign(poly.GetDrawPoints());
        out.CanGrow = true;
    }
    if (Angle != 0) {
        const TSGMatrix m = RotationMatrix(Mid(Points[0], Points[1]), Angle);
        for (int i = 0; i < out.Count(); ++i) out.SetPoint(i, TransformSGPoint(out[i], m));
    }
}

// Builds the outline on demand, so it also serves a rectangle whose outline was reset or not yet
// made. This const method writes to the object for that reason.
const TSGPointsList& TSGRectangle::GetDrawPoints() const {
    if (!Outline) {
        auto* self = const_cast<TSGRectangle*>(this);
        self->Outline = std::make_unique<TSGPointsList>(5);
        BuildOutline(*self->Outline, Roundness);
    }
    return *Outline;
}

// The outline already includes Angle and the roundness, so Extent encloses the turned figure and
// not just the stored corners.
void TSGRectangle::PointsChanged(const TSGGraphicsTransformer*) {
    if (Points.Count() < 2) {
        TSGElement::PointsChanged(nullptr);
        return;
    }
    if (!Outline) Outline = std::make_unique<TSGPointsList>(5);
    BuildOutline(*Outline, Roundness);
    Extent = NormalizeSGRect(TransformSGRect(Outline->GetExtent(), GetTransform()));
}

void TSGRectangle::Draw(const DrawTarget& dt, std::uint8_t mode) {
    const bool dotted = mode == kDrawFeedback && DrawState != 2;
    const gdi::PenStyle old = dt.canvas.pen().style;
    if (dotted) dt.canvas.setPenStyle(gdi::PenStyle::Dot);
    DrawClosedFigure(dt, GetDrawPoints(), mode);
    if (dotted) dt.canvas.setPenStyle(old);
}

// Corners and side midpoints alternate as 0 to 7, the numbering MoveRectangleHandle uses; 8 is the
// centre and 9 the rotation handle. Fewer than two points give an empty list.
TSGPointsList TSGRectangle::GetControlPoints(const TSGGraphicsTransformer* t) const {
    TSGPointsList l(10);
    if (Points.Count() < 2) return l;
    const TSGRect R = NormalizeSGRect(TSGRect{Points[0].X, Points[0].Y, Points[1].X, Points[1].Y});
    const TSGPoint m0 = Mid(Points[0], Points[1]);
    const TSGMatrix rot = RotationMatrix(m0, Angle);
    const TSGPoint c[4] = {TransformSGPoint({R.X1, R.Y1}, rot), TransformSGPoint({R.X2, R.Y1}, rot),
                           TransformSGPoint({R.X2, R.Y2}, rot), TransformSGPoint({R.X1, R.Y2}, rot)};
    for (int i = 0; i < 4; ++i) {
        l.Add(c[i]);
        l.Add(Mid(c[i], c[(i + 1) % 4]));
    }
    const TSGPoint& rc = SGPreferences().RotationCentre;
    const TSGPoint centre = IsUnsetPoint(rc) ? m0 : rc;
    l.Add(centre);
    // With a transformer, the handle is a third of the screen width from the centre at any zoom.
    // Without one it lies two thirds of the way to the right side: from 3 towards 6 it is at 5.
    const TSGPoint h = t ? TSGPoint{centre.X + t->PixelsToWorldX(t->ScreenWidth / 3), centre.Y}
                         : TSGPoint{centre.X + (R.X2 - centre.X) * 2 / 3, centre.Y};
    l.Add(Rotated(h, centre, Angle));
    return l;
}

void TSGRectangle::MoveControlPoint(int k, const TSGPoint& q, const TSGGraphicsTransformer* t) {
    if (Points.Count() < 2) return;
    UpdatingGuard g(Points);
    TSGPointsList ring(5);
    // A radius of 0 gives the four turned corners first, whatever roundness the rectangle has.
    BuildOutline(ring, 0);
    TSGPoint w[4] = {ring[0], ring[1], ring[2], ring[3]};
    if (k >= 0 && k <= 7) {
        MoveRectangleHandle(w, k, q);
    } else if (k == 8 || k == 9) {
        const TSGPointsList cps = GetControlPoints(t);
        const TSGPoint c = cps[8];
        const TSGMatrix m = k == 8 ? TranslationMatrix(q.X - c.X, q.Y - c.Y)
                                   : RotationMatrix(c, SegmentAngle(c, q) - SegmentAngle(c, cps[9]));
        for (TSGPoint& p : w) p = TransformSGPoint(p, m);
    } else {
        return;
    }
    // The angle is read back from the first side after the move, which covers dragging and turning
    // alike.
    if (CanRotate()) Angle = SegmentAngle(w[0], w[1]);
    TSGRect box{w[0].X, w[0].Y, w[0].X, w[0].Y};
    for (const TSGPoint& p : w) box = UnionSGRect(box, TSGRect{p.X, p.Y, p.X, p.Y});
    // The middle of the box around a turned rectangle is also the rectangle's centre, so the
    // unturned corners can be set about it from the side lengths. Corners (0,0), (0,4), (-2,4),
    // (-2,0) give centre (-1,2) and the stored points (-3,1) and (1,3), with an angle of 90
    // degrees.
    const TSGPoint m = TSGPoint{(box.X1 + box.X2) / 2, (box.Y1 + box.Y2) / 2};
    const double ww = Distance(w[0], w[1]), hh = Distance(w[0], w[3]);
    Points.SetPoint(0, TSGPoint{m.X - ww / 2, m.Y - hh / 2});
    Points.SetPoint(1, TSGPoint{m.X + ww / 2, m.Y + hh / 2});
}

void TSGRectangle::ApplyTransform() {
    if (!HasTransform() || Points.Count() < 2) {
        if (HasTransform()) TSGElement::ApplyTransform();
        return;
    }
    const TSGMatrix m = GetTransform();
    const TSGRect R = NormalizeSGRect(TSGRect{Points[0].X, Points[0].Y, Points[1].X, Points[1].Y});
    TSGPoint m0 = Mid(Points[0], Points[1]);
    TSGPoint c[4] = {{R.X1, R.Y1}, {R.X2, R.Y1}, {R.X2, R.Y2}, {R.X1, R.Y2}};
    if (CanRotate() && Angle != 0)
        for (TSGPoint& p : c) p = Rotated(p, m0, Angle);
    for (TSGPoint& p : c) p = TransformSGPoint(p, m);
    m0 = TransformSGPoint(m0, m);
    // The new angle comes from the transformed first side. Turning the corners back by it about
    // the new centre leaves two opposite corners that can be stored without rotation.
    if (CanRotate()) {
        Angle = SegmentAngle(c[0], c[1]);
        if (Angle != 0)
            for (TSGPoint& p : c) p = Rotated(p, m0, -Angle);
    } else {
        Angle = 0;
    }
    // The matrix must go before EndUpdate, or the rebuild would apply it to Extent a second time.
    Transform.reset();
    BeginUpdate();
    Points.SetPoint(0, c[0]);
    Points.SetPoint(1, c[2]);
    EndUpdate();
}

// Angle and Roundness follow the base record. The old outline is dropped and rebuilt only after
// both are read.
void TSGRectangle::LoadFromStream(ByteReader& r) {
    Points.Updating = true;
    TSGClosedElement::LoadFromStream(r);
    Points.Updating = true;
    Angle = r.Double();
    Roundness = r.Double();
    Points.CanGrow = false;
    Points.Updating = false;
    Outline.reset();
    PointsChanged(nullptr);
}

void TSGRectangle::SaveToStream(ByteWriter& w) const {
    TSGClosedElement::SaveToStream(w);
    w.Double(Angle);
    w.Double(Roundness < 0 ? 0.0 : Roundness);
}

// ---------------------------------------------------------------- arcs

TSGArc::TSGArc(int capacity, bool growable) : TSGClosedElement(capacity, growable) {
    // The mask fits the count into 16 bits and the minimum comes after it, so 65536 becomes 0 and
    // then 3.
    Segments = static_cast<std::uint16_t>(std::max(SGPreferences().ArcSegs & 0xFFFF, 3));
    ArcPoints.EnsureCapacity(Segments);
}

TSGArc::TSGArc(const TSGPoint& a, const TSGPoint& b, const TSGPoint& c) : TSGArc(3, false) {
    ArcStyle = SGPreferences().ArcStyle;
    BeginUpdate();
    Points.Add(a);
    Points.Add(b);
    Points.Add(c);
    EndUpdate();
}

void TSGArc::SetSegments(int n) {
    // Limited before the comparison and the cast, so -5 acts as 3 and large numbers do not wrap in
    // the 16-bit field.
    n = std::clamp(n, 3, 65535);
    if (n == Segments) return;
    Segments = static_cast<std::uint16_t>(n);
    PointsChanged(nullptr);
}

bool TSGArc::IsCollinear() const {
    if (Points.Count() != 3) return true;
    return CrossProduct(Points[0], Points[1], Points[2]) == 0;
}

// Finds the circle through the three points. A radius of 0 marks that there is none, either
// because the count is wrong or because the points are in line. For (0,0), (2,0), (0,2), e = f = 4
// and g = 8, so the centre is (1,1) and the radius the square root of 2.
void TSGArc::ComputeCircle() {
    CentreX = CentreY = Radius = 0;
    if (Points.Count() != 3) return;
    const TSGPoint &p0 = Points[0], &p1 = Points[1], &p2 = Points[2];
    const double a = p1.X - p0.X, b = p1.Y - p0.Y, c = p2.X - p0.X, d = p2.Y - p0.Y;
    const double e = a * (p0.X + p1.X) + b * (p0.Y + p1.Y), f = c * (p0.X + p2.X) + d * (p0.Y + p2.Y);
    const double g = 2 * (a * (p2.Y - p1.Y) - b * (p2.X - p1.X));
    // g is four times the signed area of the triangle, so 0 means points in line and would divide
    // by zero below.
    if (g == 0) return;
    CentreX = (d * e - b * f) / g;
    CentreY = (a * f - c * e) / g;
    Radius = Distance(p0, TSGPoint{CentreX, CentreY});
}

// Places n points at even steps from the first point to the third. The second fixes the circle and
// the direction but need not be among the results. It relies on ComputeCircle having been run for
// the present points.
void TSGArc::BuildArcPoints(TSGPointsList& out, int n) const {
    out.Clear();
    n = std::clamp(n, 3, kMaxShapePoints);
    if (Points.Count() != 3) return;
    if (Radius == 0) {
        for (int i = 0; i < 3; ++i) out.Add(Points[i]);
        return;
    }
    const TSGPoint c{CentreX, CentreY};
    double a0 = SegmentAngle(c, Points[0]), a2 = SegmentAngle(c, Points[2]);
    // Both angles are brought to 0 or above so that the sweeps below can be formed by plain
    // comparison.
    if (a0 < 0) a0 += 2 * M_PI;
    if (a2 < 0) a2 += 2 * M_PI;
    double step;
    if (Points.IsClockwise()) {
        // The sweep follows the turning direction across the zero angle: clockwise from 30 to 300
        // degrees is 360 - 270 = 90.
        const double sweep = a2 > a0 ? 2 * M_PI - (a2 - a0) : a0 - a2;
        // Dividing by n - 1 makes the last point fall on the third input point.
        step = -sweep / (n - 1);
    } else {
        const double sweep = a2 > a0 ? a2 - a0 : 2 * M_PI - (a0 - a2);
        step = sweep / (n - 1);
    }
    out.EnsureCapacity(n);
    for (int i = 0; i < n; ++i) {
        double t = a0 + i * step;
        if (t < 0) t += 2 * M_PI;
        else if (t > 2 * M_PI) t -= 2 * M_PI;
        out.Add(TSGPoint{CentreX + Radius * std::cos(t), CentreY + Radius * std::sin(t)});
    }
}

TSGPoint TSGArc::GetCentre() const {
    auto* self = const_cast<TSGArc*>(this);
    // The circle is computed afresh, which overwrites CentreX, CentreY and Radius even though the
    // method is const. Points in line give (0,0).
    self->ComputeCircle();
    return TSGPoint{CentreX, CentreY};
}

void TSGArc::PointsChanged(const TSGGraphicsTransformer*) {
    if (Points.Count() != 3) {
        TSGElement::PointsChanged(nullptr);
        return;
    }
    if (Segments == 0) Segments = 50;
    ComputeCircle();
    BuildArcPoints(ArcPoints, Segments);
    Extent = NormalizeSGRect(TransformSGRect(ArcPoints.GetExtent(), GetTransform()));
}

void TSGArc::Draw(const DrawTarget& dt, std::uint8_t mode) {
    const TSGMatrix m = GetTransform();
    const bool three = Points.Count() == 3;
    double d1 = 0, d2 = 0;
    if (three) {
        d1 = SegmentAngle(Points[0], Points[1]) * 180 / M_PI;
        d2 = SegmentAngle(Points[0], Points[2]) * 180 / M_PI;
    }
    // Directions from the first point that differ by less than 0.1 degree count as straight, which
    // avoids drawing with a huge radius. (0,0), (100,0.1), (200,0) differ by about 0.06 degree, so
    // the three points are drawn as they are.
    const bool straight = !three || std::fabs(d1 - d2) < 0.1;
    if (mode == kDrawFeedback && DrawState != 2 && !straight) {
        ComputeCircle();
        const TSGPoint c{CentreX, CentreY};
        DrawConstructionLines(dt, {{c, Points[0]}, {c, Points[2]}}, m);
    }
    if (straight) {
        Points.DrawOutline(dt.canvas, dt.view, Extent, dt.t, Pen, m, mode);
        return;
    }
    // The count is raised for the print only. Segments and the cache are both set back at the end,
    // so the element is unchanged after drawing.
    const std::uint16_t saved = Segments;
    if (dt.t.Printing) {
        Segments = static_cast<std::uint16_t>(std::clamp(PrinterScaled(Segments, dt.t), 3, 65535));
        PointsChanged(nullptr);
    }
    // Style 1 goes from the arc's end through the centre back to its start, a pie slice; style 2
    // goes straight back, a chord. These are filled as closed figures, while other styles draw
    // only the outline.
    if (ArcStyle == 1 || ArcStyle == 2) {
        TSGPointsList fig(ArcPoints.Count() + 2);
        fig.Assign(ArcPoints);
        fig.CanGrow = true;
        if (ArcStyle == 1) fig.Add(TSGPoint{CentreX, CentreY});
        fig.Add(ArcPoints[0]);
        DrawClosedFigure(dt, fig, mode);
    } else {
        ArcPoints.DrawOutline(dt.canvas, dt.view, Extent, dt.t, Pen, m, mode);
    }
    if (dt.t.Printing) {
        Segments = saved;
        PointsChanged(nullptr);
    }
}

// The points come first, then the centre and the rotation handle, so with three points they are 3
// and 4. MoveControlPoint counts the same way.
TSGPointsList TSGArc::GetControlPoints(const TSGGraphicsTransformer* t) const {
    TSGPointsList l(5);
    for (int i = 0; i < Points.Count(); ++i) l.Add(Points[i]);
    const TSGPoint& rc = SGPreferences().RotationCentre;
    const TSGPoint c = IsUnsetPoint(rc) ? GetCentre() : rc;
    l.Add(c);
    l.Add(t ? TSGPoint{c.X + t->PixelsToWorldX(t->ScreenWidth), c.Y} : TSGPoint{c.X + 0.75 * Radius, c.Y});
    return l;
}

void TSGArc::MoveControlPoint(int k, const TSGPoint& q, const TSGGraphicsTransformer* t) {
    const int n = Points.Count();
    if (k >= 0 && k < n) {
        Points.SetPoint(k, q);
        return;
    }
    if (k != n && k != n + 1) return;
    const TSGPointsList cps = GetControlPoints(t);
    const TSGPoint c = cps[n];
    const TSGMatrix m = k == n ? TranslationMatrix(q.X - c.X, q.Y - c.Y)
                               : RotationMatrix(c, SegmentAngle(c, q) - SegmentAngle(c, cps[n + 1]));
    // Without the bracket, the arc would be rebuilt from a mix of moved and unmoved points.
    BeginUpdate();
    for (int i = 0; i < n; ++i) Points.SetPoint(i, TransformSGPoint(Points[i], m));
    EndUpdate();
}

void TSGArc::LoadFromStream(ByteReader& r) {
    Points.Updating = true;
    TSGClosedElement::LoadFromStream(r);
    Points.Updating = true;
    const std::uint16_t segs = r.U16();
    ArcStyle = r.U8();
    // Fewer than 3 points cannot make an arc; such a count reads as 3.
    Segments = std::max<std::uint16_t>(segs, 3);
    Points.CanGrow = false;
    Points.Updating = false;
    PointsChanged(nullptr);
}

void TSGArc::SaveToStream(ByteWriter& w) const {
    TSGClosedElement::SaveToStream(w);
    w.U16(Segments);
    w.U8(ArcStyle);
}

// ---------------------------------------------------------------- ellipses

TSGEllipse::TSGEllipse(int capacity, bool growable) : TSGClosedElement(capacity, growable) {
    // The minimum of 80 applies to new ellipses; PointsChanged later accepts counts down to 50.
    Segments = std::max(SGPreferences().EllipseSegs, 80);
    EllipsePoints.EnsureCapacity(std::min(Segments, kMaxShapePoints) + 1);
}

TSGEllipse::TSGEllipse(const TSGPoint& a, const TSGPoint& b) : TSGEllipse(2, false) {
    BeginUpdate();
    Points.Add(a);
    Points.Add(b);
    EndUpdate();
}

// Stores the count as given. PointsChanged raises values below 50, and BuildEllipsePoints stops at
// kMaxShapePoints.
void TSGEllipse::SetSegments(int n) {
    if (n == Segments) return;
    Segments = n;
    PointsChanged(nullptr);
}

void TSGEllipse::SetAngle(double a) {
    Angle = a;
    PointsChanged(nullptr);
}

// Computes one quarter and mirrors it into the other three. A count of 80 gives q = 20 and 81
// points, the last repeating the first to close the figure.
void TSGEllipse::BuildEllipsePoints(TSGPointsList& out, int n) const {
    out.Clear();
    if (Points.Count() != 2) return;
    n = std::clamp(n, 4, kMaxShapePoints);
    const double step = 2 * M_PI / n;
    const TSGPoint &p0 = Points[0], &p1 = Points[1];
    const double rx = std::fabs(p1.X - p0.X) / 2, ry = std::fabs(p1.Y - p0.Y) / 2;
    const TSGPoint c = Mid(p0, p1);
    const int q = RoundEven(n / 4.0);
    out.EnsureCapacity(4 * q + 1);
    out.SetCount(0);
    UpdatingGuard g(out);
    // The list is first filled with the centre to give it its full count, because the writes
    // through the raw pointer below do not change Count.
    for (int i = 0; i <= 4 * q; ++i) out.Add(c);
    // Taken after the filling, since growth of the list could move its storage.
    TSGPoint* pts = out.Data();
    // One step fills four mirrored places: with q = 20, i = 5 writes the points 5, 35, 45 and 75.
    // At the ends of the loop the places meet and get the same point twice.
    for (int i = 0; i <= q; ++i) {
        const double t = i * step, dx = rx * std::cos(t), dy = ry * std::sin(t);
        pts[i] = TSGPoint{c.X + dx, c.Y + dy};
        pts[2 * q - i] = TSGPoint{c.X - dx, c.Y + dy};
        pts[2 * q + i] = TSGPoint{c.X - dx, c.Y - dy};
        pts[4 * q - i] = TSGPoint{c.X + dx, c.Y - dy};
    }
    if (Angle != 0) {
        const TSGMatrix m = RotationMatrix(c, Angle);
        for (int i = 0; i <= 4 * q; ++i) pts[i] = TransformSGPoint(pts[i], m);
    }
}

void TSGEllipse::PointsChanged(const TSGGraphicsTransformer*) {
    if (Points.Count() != 2) {
        TSGElement::PointsChanged(nullptr);
        return;
    }
    if (Segments < 50) Segments = 50;
    BuildEllipsePoints(EllipsePoints, Segments);
    Extent = NormalizeSGRect(TransformSGRect(EllipsePoints.GetExtent(), GetTransform()));
}

void TSGEllipse::Draw(const DrawTarget& dt, std::uint8_t mode) {
    // In feedback mode the two axes are drawn under the figure, turned by Angle and carried
    // through the element's matrix. DrawState 3 keeps the canvas pen style for them.
    if (Points.Count() > 1 && mode == kDrawFeedback && DrawState != 2) {
        const TSGPoint c = Mid(Points[0], Points[1]);
        const double rx = std::fabs(Points[1].X - Points[0].X) / 2, ry = std::fabs(Points[1].Y - Points[0].Y) / 2;
        TSGMatrix m = RotationMatrix(c, Angle);
        m = MultiplyMatrix(GetTransform(), m);
        DrawConstructionLines(dt, {{{c.X - rx, c.Y}, {c.X + rx, c.Y}}, {{c.X, c.Y - ry}, {c.X, c.Y + ry}}}, m,
                              DrawState == 3);
    }
    // Saved before scaling and put back after the print, followed by a rebuild, so that the screen
    // cache returns too.
    const int saved = Segments;
    if (dt.t.Printing) {
        Segments = PrinterScaled(Segments, dt.t);
        PointsChanged(nullptr);
    }
    DrawClosedFigure(dt, EllipsePoints, mode);
    if (dt.t.Printing) {
        Segments = saved;
        PointsChanged(nullptr);
    }
}

TSGPointsList TSGEllipse::GetControlPoints(const TSGGraphicsTransformer* t) const {
    TSGPointsList l(10);
    if (Points.Count() < 2) return l;
    const TSGRect R = NormalizeSGRect(TSGRect{Points[0].X, Points[0].Y, Points[1].X, Points[1].Y});
    const double mx = (R.X1 + R.X2) / 2, my = (R.Y1 + R.Y2) / 2;
    // The box goes round from the first corner with side midpoints between, matching
    // MoveRectangleHandle. The centre follows as 8 and the rotation handle as 9, and then the
    // whole list is turned by Angle.
    const TSGPoint box[8] = {{R.X1, R.Y1}, {mx, R.Y1}, {R.X2, R.Y1}, {R.X2, my},
                             {R.X2, R.Y2}, {mx, R.Y2}, {R.X1, R.Y2}, {R.X1, my}};
    for (const TSGPoint& p : box) l.Add(p);
    const TSGPoint& rc = SGPreferences().RotationCentre;
    const TSGPoint c = IsUnsetPoint(rc) ? Mid(Points[0], Points[1]) : rc;
    l.Add(c);
    l.Add(t ? TSGPoint{c.X + t->PixelsToWorldX(t->ScreenWidth / 2), c.Y} : TSGPoint{c.X + (R.X2 - c.X) * 2 / 3, c.Y});
    if (Angle != 0) {
        const TSGMatrix m = RotationMatrix(c, Angle);
        for (int i = 0; i < l.Count(); ++i) l.SetPoint(i, TransformSGPoint(l[i], m));
    }
    return l;
}

void TSGEllipse::MoveControlPoint(int k, const TSGPoint& q, const TSGGraphicsTransformer* t) {
    if (Points.Count() < 2 || k < 0 || k > 9) return;
    const TSGRect R = NormalizeSGRect(TSGRect{Points[0].X, Points[0].Y, Points[1].X, Points[1].Y});
    const TSGPoint m0{(R.X1 + R.X2) / 2, (R.Y1 + R.Y2) / 2};
    TSGPoint w[4] = {Rotated({R.X1, R.Y1}, m0, Angle), Rotated({R.X2, R.Y1}, m0, Angle),
                     Rotated({R.X2, R.Y2}, m0, Angle), Rotated({R.X1, R.Y2}, m0, Angle)};
    // Works on the turned corners of the enclosing box, as TSGRectangle does, and then stores the
    // result as an unturned box and an angle.
    if (k <= 7) {
        MoveRectangleHandle(w, k, q);
    } else {
        const TSGPointsList cps = GetControlPoints(t);
        const TSGPoint c = cps[8];
        const TSGMatrix m = k == 8 ? TranslationMatrix(q.X - c.X, q.Y - c.Y)
                                   : RotationMatrix(c, SegmentAngle(c, q) - SegmentAngle(c, cps[9]));
        for (TSGPoint& p : w) p = TransformSGPoint(p, m);
    }
    Angle = SegmentAngle(w[0], w[1]);
    TSGRect box{w[0].X, w[0].Y, w[0].X, w[0].Y};
    for (const TSGPoint& p : w) box = UnionSGRect(box, TSGRect{p.X, p.Y, p.X, p.Y});
    const TSGPoint m{(box.X1 + box.X2) / 2, (box.Y1 + box.Y2) / 2};
    const double ww = Distance(w[0], w[1]), hh = Distance(w[0], w[3]);
    BeginUpdate();
    Points.SetPoint(0, TSGPoint{m.X - ww / 2, m.Y - hh / 2});
    Points.SetPoint(1, TSGPoint{m.X + ww / 2, m.Y + hh / 2});
    EndUpdate();
}

void TSGEllipse::ApplyTransform() {
    if (!HasTransform() || Points.Count() < 2) return;
    const TSGMatrix m = GetTransform();
    TSGPointsList cps = GetControlPoints(nullptr);
    for (int i = 0; i < cps.Count(); ++i) cps.SetPoint(i, TransformSGPoint(cps[i], m));
    const TSGPoint c = cps[8];
    // The first and second control points are a corner and the middle of its side, so the
    // distances are already half sizes. A 10 by 6 ellipse doubled in size gives 10 and 6, which
    // are added on both sides of the centre.
    const double hw = Distance(cps[0], cps[1]), hh = Distance(cps[0], cps[7]);
    Angle = SegmentAngle(cps[0], cps[1]);
    // Removed before the points are set, so the rebuild in EndUpdate does not apply the matrix
    // again.
    Transform.reset();
    BeginUpdate();
    Points.SetPoint(0, TSGPoint{c.X - hw, c.Y - hh});
    Points.SetPoint(1, TSGPoint{c.X + hw, c.Y + hh});
    EndUpdate();
}

void TSGEllipse::LoadFromStream(ByteReader& r) {
    Points.Updating = true;
    TSGClosedElement::LoadFromStream(r);
    Points.Updating = true;
    // The count is taken as stored; the PointsChanged call at the end raises a value below 50.
    Segments = r.I32();
    Angle = r.Double();
    Points.CanGrow = false;
    Points.Updating = false;
    PointsChanged(nullptr);
}

void TSGEllipse::SaveToStream(ByteWriter& w) const {
    TSGClosedElement::SaveToStream(w);
    w.I32(Segments);
    w.Double(Angle);
}

}  // namespace kavro::rdraw
