/*
 * Lets the user pick one element of a draw box and change it by its control points, its segments,
 * the arrow keys or a context menu. A first click picks the element, a click on a control point or
 * outline starts a drag, and the next click drops it. During a drag the element stays as it was:
 * Reshaped builds a moved copy for the outline and, at the drop, for ApplyReshape. Handlers hide
 * the feedback, change the state and show it again. The rotation centre lives in the global
 * preferences, so the constructor and the destructor both unset it.
 */
#include "rastereditor/vector/reshape.h"

#include <algorithm>
#include <cmath>

#include "rastereditor/drawing/preferences.h"
#include "rastereditor/drawing/transformer.h"

namespace kavro::rvector {

using rsurface::Button;

namespace reshape_detail {

// Runs f on the concrete line type and tells whether it ran. Polylines and polygons are reached by
// separate casts, so callers pass a generic lambda, whose result is thrown away.
template <class F>
bool WithLine(rdraw::TSGElement* e, F&& f) {
    if (auto* l = dynamic_cast<rdraw::TSGPolyLine*>(e)) return f(*l), true;
    if (auto* g = dynamic_cast<rdraw::TSGPolygon*>(e)) return f(*g), true;
    return false;
}

// The closing point must equal the first one exactly, without tolerance. A polygon with fewer than
// two points is no ring.
bool IsRing(const rdraw::TSGElement& e) {
    const int n = e.Points.Count();
    return e.ElementType() == rdraw::kTypePolygon && n > 1 && rdraw::SameSGPointExact(e.Points[0], e.Points[n - 1]);
}

// Vertex numbers of arcs and curve records after a vertex went in at `at`
// (delta 1) or went out (delta -1); a curve on a segment that changed goes.
template <class Line>
void ShiftCurves(Line& line, int at, int delta) {
    // Example with at = 2: on insertion vertex 2 becomes 3; on deletion the entry 2 is dropped and
    // 3 becomes 2.
    if (line.C.Arcs) {
        rdraw::TSGIntegerList kept;
        for (std::int32_t v : line.C.Arcs->Values()) {
            if (delta < 0 && v == at) continue;
            kept.Add(v >= at ? v + delta : v);
        }
        *line.C.Arcs = kept;
    }
    if (line.C.Curves) {
        // Walks backwards so that Delete does not move records still to be visited.
        for (int i = line.C.Curves->Count() - 1; i >= 0; --i) {
            rdraw::TSGBezierPoint b = line.C.Curves->Get(i);
            // Segment s runs from vertex s to s + 1. Inserting at 2 splits segment 1, so only that
            // curve is lost; deleting vertex 2 ends both segments 1 and 2, and segment 3 then
            // becomes 2.
            const bool touched = delta > 0 ? b.Segment == at - 1 : (b.Segment == at || b.Segment == at - 1);
            if (touched) {
                line.C.Curves->Delete(i);
                continue;
            }
            if (b.Segment >= at) b.Segment += delta;
            line.C.Curves->Put(i, b);
        }
    }
}

}  // namespace reshape_detail

using namespace reshape_detail;

TSGReshapeElementAction::TSGReshapeElementAction(TSGBaseDrawBox* box, int aperture)
    : TSGVectorAction(box), Aperture(aperture), Marker(std::make_unique<rdraw::TSGPolyLine>(2, false)) {
    UsesAccuSnap = UsesAccuDraw = true;
    rdraw::SGPreferences().RotationCentre = rdraw::UnsetPoint();
    // Two placeholder points, because the marker is later changed only through SetPoint on 0 and
    // 1.
    Marker->Points.AddXY(0, 0);
    Marker->Points.AddXY(0, 0);
    if (box->Selection.Count() > 0) {
        box->Selection.Clear();
        box->Repaint();
    }
    Cursor = crHandPoint;
}

TSGReshapeElementAction::~TSGReshapeElementAction() {
    // The element holds a pointer to this action's own vertex list and may outlive the action, so
    // the pointer has to be cleared here.
    if (rdraw::TSGElement* e = Picked()) e->SelectedVertices = nullptr;
    Dragging = false;
    rdraw::SGPreferences().RotationCentre = rdraw::UnsetPoint();
}

// Looks the element up by index on each call instead of keeping a pointer, so an index past the
// end of a shortened list gives null. Callers must be ready for null.
rdraw::TSGElement* TSGReshapeElementAction::Picked() const {
    return ElementIndex >= 0 && ElementIndex < Owner->Elements.Count() ? Owner->Elements.Get(ElementIndex) : nullptr;
}

bool TSGReshapeElementAction::IsLine() const {
    const rdraw::TSGElement* e = Picked();
    return e && (e->ElementType() == rdraw::kTypePolyLine || e->ElementType() == rdraw::kTypePolygon);
}

// Number of the control point nearest to p within tol, or -1. As a side effect a hit moves both
// marker points, which the drag line and AngleSnap then rely on.
int TSGReshapeElementAction::HitControlPoint(const rdraw::TSGElement& e, const TSGPoint& p, double tol) {
    const rdraw::TSGPointsList cps = e.GetControlPoints(&Owner->Transformer);
    const rdraw::TSGMatrix m = e.GetTransform();
    int best = -1;
    double bestD = 0;
    for (int i = 0; i < cps.Count(); ++i) {
        const double d = rdraw::Distance(p, rdraw::TransformSGPoint(cps[i], m));
        // The strict comparison lets the lower index win a tie: distances 4, 3, 3 with tol 5 give
        // index 1.
        if (d <= tol && (best < 0 || d < bestD)) {
            best = i;
            bestD = d;
        }
    }
    if (best >= 0) {
        TSGPoint at = rdraw::TransformSGPoint(cps[best], m);
        // A point of kind 3 is dragged about the last control point of kind 2, so the marker
        // starts there. Without such a point it starts at the hit point itself.
        if (e.ControlPointKind(best) == 3)
            for (int i = cps.Count() - 1; i >= 0; --i)
                if (e.ControlPointKind(i) == 2) {
                    at = rdraw::TransformSGPoint(cps[i], m);
                    break;
                }
        Marker->BeginUpdate();
        Marker->Points.SetPoint(0, at);
        Marker->Points.SetPoint(1, at);
        Marker->EndUpdate();
    }
    return best;
}

// A copy of the picked element with the current drag applied, or null when nothing is picked.
// Positions are read from the untouched element, so repeated calls during a drag do not add up.
std::unique_ptr<rdraw::TSGElement> TSGReshapeElementAction::Reshaped() {
    rdraw::TSGElement* e = Picked();
    if (!e) return nullptr;
    auto copy = rdraw::CloneElement(*e);
    const auto& t = Owner->Transformer;
    const rdraw::TSGPointsList cps = e->GetControlPoints(&t);
    const rdraw::TSGMatrix m = e->GetTransform();
    const auto at = [&](int i) { return rdraw::TransformSGPoint(cps[i], m); };
    const auto moved = [](const TSGPoint& p, double dx, double dy) { return TSGPoint{p.X + dx, p.Y + dy}; };
    if (SegmentDrag) {
        // Both ends move by the same offset: grabbed at (10, 10) with the pointer at (13, 14),
        // each end shifts by (3, 4) and the segment keeps its direction and length.
        const double dx = DragPoint.X - GrabPoint.X, dy = DragPoint.Y - GrabPoint.Y;
        if (SegmentStart < cps.Count() && SegmentEnd < cps.Count()) {
            const TSGPoint a = at(SegmentStart), b = at(SegmentEnd);
            copy->MoveControlPoint(SegmentStart, moved(a, dx, dy), &t);
            if (SegmentEnd != SegmentStart) copy->MoveControlPoint(SegmentEnd, moved(b, dx, dy), &t);
        }
    } else if (DragIndex >= 0 && DragIndex < cps.Count()) {
        // A kind 1 point takes the other selected kind 1 points along. If it goes from (10, 10) to
        // (12, 15), they all shift by (2, 5).
        if (e->ControlPointKind(DragIndex) == 1) {
            const TSGPoint c = at(DragIndex);
            const double dx = DragPoint.X - c.X, dy = DragPoint.Y - c.Y;
            for (std::int32_t v : SelectedVertices.Values())
                if (v >= 0 && v < cps.Count() && e->ControlPointKind(v) == 1)
                    copy->MoveControlPoint(v, moved(at(v), dx, dy), &t);
        } else {
            // Other kinds move alone, straight to the drag point.
            copy->MoveControlPoint(DragIndex, DragPoint, &t);
        }
    }
    copy->UpdateFromPoints(&t);
    return copy;
}

void TSGReshapeElementAction::ApplyReshape(bool apply) {
    rdraw::TSGElement* e = Picked();
    if (!e) return;
    auto shaped = Reshaped();
    if (!apply) return;
    // Has to come before Assign, while the element still has its old shape.
    RecordChange(*Owner, {ElementIndex});
    // Worked out before Assign, since it asks the element for its control point kinds. The
    // rotation centre follows only if one is set and the first selected point is of kind 2.
    const bool centreFollows = !SegmentDrag && DragIndex >= 0 &&
                               !rdraw::IsUnsetPoint(rdraw::SGPreferences().RotationCentre) &&
                               SelectedVertices.Count() > 0 && e->ControlPointKind(SelectedVertices.Items(0)) == 2;
    e->Assign(*shaped);
    e->UpdateFromPoints(&Owner->Transformer);
    if (centreFollows) rdraw::SGPreferences().RotationCentre = DragPoint;
    Owner->Elements.Modified = true;
}

void TSGReshapeElementAction::ShowFeedback() {
    rdraw::TSGElement* e = Picked();
    if (!e || !ElementPicked) return;
    // Lends the element this action's selection list; the destructor and the picking of another
    // element take it back.
    e->SelectedVertices = &SelectedVertices;
    if (Dragging) {
        auto shaped = Reshaped();
        feedback_.Show(Xor, {ShapeKey(*shaped, &Owner->Transformer, 0)});
    } else {
        feedback_.Show(Xor, {ShapeKey(*e, &Owner->Transformer, 1)});
    }
}

void TSGReshapeElementAction::HideFeedback() { feedback_.Hide(Xor); }

// With Ctrl but not Shift, snaps the drag of a kind 3 point about marker point 0, which
// HitControlPoint placed when the drag began. Call it after DragPoint is set and before the shape
// is drawn or applied.
void TSGReshapeElementAction::AngleSnap() {
    rdraw::TSGElement* e = Picked();
    if (!e || !(Shift & rsurface::ssCtrl) || (Shift & rsurface::ssShift)) return;
    if (SegmentDrag || DragIndex < 0 || e->ControlPointKind(DragIndex) != 3) return;
    DragPoint = SnapAngle15(Marker->Points[0], DragPoint);
}

// A negative i means a segment drag, which selects no vertex. A point that is already selected
// keeps the whole selection, so that it moves together; any other point replaces it.
void TSGReshapeElementAction::StartDrag(int i) {
    if (i < 0) {
        SelectedVertices.Clear();
        DragIndex = -1;
    } else {
        DragIndex = i;
        if (SelectedVertices.IndexOf(i) < 0) {
            SelectedVertices.Clear();
            SelectedVertices.Add(i);
        }
    }
    Dragging = true;
    UsesAccuSnap = true;
}

void TSGReshapeElementAction::MouseDown(Button b, std::uint8_t shift, int, int) {
    Shift = shift;
    if (b != Button::Left) return;
    // Placing the rotation centre comes before all else, so this click can neither drop a drag nor
    // pick an element.
    if (MovingCentre) {
        HideFeedback();
        MovingCentre = false;
        rdraw::SGPreferences().RotationCentre = InputPoint();
        ShowFeedback();
        return;
    }
    const TSGPoint p = InputPoint();
    DragPoint = p;
    if (Dragging) {
        AngleSnap();
        HideFeedback();
        marker_.Hide(Xor);
        // Needs SegmentDrag and DragIndex as the drag left them, so the flags are reset only
        // afterwards.
        ApplyReshape(true);
        Dragging = false;
        SegmentDrag = false;
        RepaintBox();
        return;
    }
    bool hit = false;
    int i = -1;
    if (ElementPicked && Picked()) {
        rdraw::TSGElement& e = *Picked();
        const double tol = Tolerance(rdraw::SGPreferences().ApertureWidth);
        i = HitControlPoint(e, p, tol);
        double d = 0;
        // Control points win over the outline: near a vertex the click takes the vertex, not the
        // segment.
        if (i >= 0) {
            hit = true;
            SegmentDrag = false;
        } else if (IsLine() && e.Points.Count() > 1 && e.HitTest(p, d, false, false, tol) == rdraw::kHitOutline) {
            const int n = e.Points.Count();
            // HitSegment is shared through the preferences, so it is read right after the hit test
            // and clamped before it serves as an index.
            SegmentStart = std::clamp<int>(rdraw::SGPreferences().HitSegment, 0, n - 1);
            // The segment after the last point wraps to the first: with 5 points, start 3 ends at
            // 4 and start 4 ends at 0.
            SegmentEnd = SegmentStart + 1 >= n ? 0 : SegmentStart + 1;
            const rdraw::TSGMatrix m = e.GetTransform();
            // The grab point is the foot of the perpendicular on the segment, not the click
            // itself, so the offset brings the line under the pointer.
            GrabPoint = rdraw::PerpendicularFoot(p, rdraw::TransformSGPoint(e.Points[SegmentStart], m),
                                                 rdraw::TransformSGPoint(e.Points[SegmentEnd], m));
            Marker->BeginUpdate();
            Marker->Points.SetPoint(0, GrabPoint);
            Marker->Points.SetPoint(1, GrabPoint);
            Marker->EndUpdate();
            hit = true;
            SegmentDrag = true;
        }
    }
    // A click off the picked element's points and outline drops the selection and the rotation
    // centre and looks for another element. Picking one does not start a drag; that takes a
    // further click.
    if (!hit) {
        rdraw::SGPreferences().RotationCentre = rdraw::UnsetPoint();
        SelectedVertices.Clear();
        const int found = FindElementAt(p, Aperture);
        ElementPicked = false;
        HideFeedback();
        // Must run before ElementIndex changes, as Picked finds the old element through it.
        if (rdraw::TSGElement* old = Picked()) old->SelectedVertices = nullptr;
        Dragging = false;
        if (found < 0) {
            ElementIndex = -1;
            return;
        }
        ElementIndex = found;
        ElementPicked = true;
        ShowFeedback();
        return;
    }
    HideFeedback();
    StartDrag(SegmentDrag ? -1 : i);
    ShowFeedback();
}

void TSGReshapeElementAction::MouseMove(std::uint8_t shift, int, int) {
    Shift = shift;
    // The centre follows the pointer at once in the preferences; Escape puts back the value saved
    // by MoveCentreOfRotation.
    if (MovingCentre && !Dragging) {
        HideFeedback();
        rdraw::SGPreferences().RotationCentre = Owner->CurrentPoint;
        ShowFeedback();
        return;
    }
    if (Dragging) {
        HideFeedback();
        DragPoint = Owner->CurrentPoint;
        AngleSnap();
        ShowFeedback();
        marker_.Hide(Xor);
        // Only the far end follows the pointer; point 0 stays where the drag began or at its
        // pivot.
        Marker->Points.SetPoint(1, DragPoint);
        marker_.Show(Xor, {ShapeKey(*Marker, nullptr, -1)});
        return;
    }
    // Hovering repeats the nearest-point search instead of calling HitControlPoint, which would
    // move the marker.
    if (!Owner->MouseIsDown && ElementPicked && Picked()) {
        const rdraw::TSGElement& e = *Picked();
        const rdraw::TSGPointsList cps = e.GetControlPoints(&Owner->Transformer);
        const rdraw::TSGMatrix m = e.GetTransform();
        const double tol = Tolerance(rdraw::SGPreferences().ApertureWidth);
        int best = -1;
        double bestD = 0;
        for (int k = 0; k < cps.Count(); ++k) {
            const double d = rdraw::Distance(Owner->CurrentPoint, rdraw::TransformSGPoint(cps[k], m));
            if (d <= tol && (best < 0 || d < bestD)) {
                best = k;
                bestD = d;
            }
        }
        SetCursor(best < 0 ? crHandPoint : e.ControlPointKind(best) == 3 ? 15 : crSizeAll);
    }
}

// Releasing the button does not end a drag; the next left press does.
void TSGReshapeElementAction::MouseUp(Button, std::uint8_t shift, int, int) {
    Shift = shift;
    Owner->Repaint();
}

void TSGReshapeElementAction::KeyPress(char& key) {
    // 27 is Escape. Each press steps back one stage: the centre move, then the drag, then the
    // selection, and with none of these left the tool finishes.
    if (key != 27) return;
    if (MovingCentre) {
        HideFeedback();
        MovingCentre = false;
        rdraw::SGPreferences().RotationCentre = SavedCentre;
        ShowFeedback();
    } else if (Dragging) {
        // Nothing needs restoring in the element, because the drag changed only copies.
        HideFeedback();
        marker_.Hide(Xor);
        Dragging = false;
        SegmentDrag = false;
        SelectedVertices.Clear();
        ShowFeedback();
    } else if (ElementPicked && SelectedVertices.Count() > 0) {
        HideFeedback();
        SelectedVertices.Clear();
        ShowFeedback();
        return;
    } else {
        Finished = true;
    }
    SelectedVertices.Clear();
    RepaintBox();
}

void TSGReshapeElementAction::KeyDown(int& key, std::uint8_t shift) {
    rdraw::TSGElement* e = Picked();
    if (!e) return;
    const std::uint8_t mods = shift & (rsurface::ssShift | rsurface::ssCtrl | rsurface::ssAlt);
    const bool left = IsKeyLeft(key), right = IsKeyRight(key), up = IsKeyUp(key), down = IsKeyDown(key);
    // Ctrl with Left or Right steps the selection along the vertices, taken as the leading run of
    // kind 1 control points. It stops at both ends: with 4 vertices, Right on vertex 3 stays
    // there.
    if (mods == rsurface::ssCtrl && (left || right) && SelectedVertices.Count() <= 1) {
        int vertices = 0;
        const int cps = e->GetControlPoints(&Owner->Transformer).Count();
        while (vertices < cps && e->ControlPointKind(vertices) == 1) ++vertices;
        if (vertices == 0) return;
        int v = SelectedVertices.Count() == 1 ? SelectedVertices.Items(0) : -1;
        // With nothing selected, either key starts at vertex 0.
        if (v < 0) v = 0;
        else if (right && v < vertices - 1) ++v;
        else if (left && v > 0) --v;
        HideFeedback();
        SelectedVertices.Clear();
        SelectedVertices.Add(v);
        ShowFeedback();
        return;
    }
    if (mods == 0 && (left || right || up || down) && SelectedVertices.Count() == 1) {
        const int v = SelectedVertices.Items(0);
        const rdraw::TSGPointsList cps = e->GetControlPoints(&Owner->Transformer);
        if (v < 0 || v >= cps.Count()) return;
        // One screen pixel in world units, so the step gets finer as the view is zoomed in.
        const double step = Owner->Transformer.PixelsToWorldX(1);
        // World Y grows downwards, as on the screen: Up takes the vertex up.
        TSGPoint p = rdraw::TransformSGPoint(cps[v], e->GetTransform());
        if (left) p.X -= step;
        if (right) p.X += step;
        if (up) p.Y -= step;
        if (down) p.Y += step;
        HideFeedback();
        // Each key press records its own change and edits the element directly, without the copy a
        // drag uses.
        RecordChange(*Owner, {ElementIndex});
        e->MoveControlPoint(v, p, &Owner->Transformer);
        e->UpdateFromPoints(&Owner->Transformer);
        Owner->Elements.Modified = true;
        RepaintBox();
    }
}

void TSGReshapeElementAction::PaintFeedback() {
    // The repaint has already wiped the XOR outlines. Hiding them now would draw them again, so
    // the slots just forget them before the feedback is shown anew.
    feedback_.Forget();
    marker_.Forget();
    if (!ElementPicked || !Picked()) return;
    ShowFeedback();
    if (Dragging) marker_.Show(Xor, {ShapeKey(*Marker, nullptr, -1)});
}

// ---------------------------------------------------------------- menu

int TSGReshapeElementAction::VertexAt(const TSGPoint& p) {
    rdraw::TSGElement* e = Picked();
    if (!e) return -1;
    const double tol = Tolerance(rdraw::SGPreferences().ApertureWidth);
    double d = 0;
    // HitTest also returns codes that are not vertices, such as the outline hit, so only a result
    // within the point range counts.
    const int i = e->HitTest(p, d, false, false, tol);
    return i >= 0 && i < e->Points.Count() ? i : -1;
}

// Needs a picked element, since the pointer is not tested here; callers check with IsLine or
// Picked first.
void TSGReshapeElementAction::Changed() {
    rdraw::TSGElement* e = Picked();
    e->PointsChanged(&Owner->Transformer);
    Owner->Elements.Modified = true;
    RepaintBox();
}

void TSGReshapeElementAction::SetTangentKind(std::uint8_t mode) {
    if (!IsLine()) return;
    const int v = VertexAt(Owner->CurrentPoint);
    if (v < 0) return;
    WithLine(Picked(), [&](auto& line) {
        if (!line.C.Curves) return;
        // Looks for the curve record of the segment that starts at the vertex under the pointer; a
        // straight segment has none and keeps its state.
        const int r = line.C.Curves->IndexOfSegment(v);
        if (r < 0) return;
        RecordChange(*Owner, {ElementIndex});
        rdraw::TSGBezierPoint b = line.C.Curves->Get(r);
        b.TangentMode = mode;
        line.C.Curves->Put(r, b);
    });
    Changed();
}

void TSGReshapeElementAction::InsertVertex() {
    if (!IsLine()) return;
    rdraw::TSGElement* e = Picked();
    const TSGPoint p = InputPoint();
    const double tol = Tolerance(Aperture);
    const rdraw::TSGMatrix m = e->GetTransform();
    // The first segment within tolerance takes the vertex, even if a later one is nearer. A click
    // on segment 2 inserts at index 3, and ShiftCurves then drops the curve of segment 2.
    for (int i = 0; i + 1 < e->Points.Count(); ++i) {
        double d = 0;
        if (!rdraw::DistanceToSegment(p, rdraw::TransformSGPoint(e->Points[i], m),
                                      rdraw::TransformSGPoint(e->Points[i + 1], m), d) ||
            d > tol)
            continue;
        HideFeedback();
        RecordChange(*Owner, {ElementIndex});
        e->Points.Insert(i + 1, p);
        WithLine(e, [&](auto& line) { ShiftCurves(line, i + 1, 1); });
        // Vertex numbers after the new one have shifted, so the old selection would name other
        // vertices.
        SelectedVertices.Clear();
        Changed();
        return;
    }
}

void TSGReshapeElementAction::DeleteVertex() {
    if (!IsLine()) return;
    rdraw::TSGElement* e = Picked();
    const int v = VertexAt(Owner->CurrentPoint);
    if (v < 0) return;
    const int n = e->Points.Count();
    // A ring of 5 points has 4 corners and may lose one; a ring of 4 points has 3 and is left
    // alone.
    const bool ring = IsRing(*e);
    // A polygon keeps three corners and its closing point, a line two points.
    if (ring ? n - 1 <= 3 : n <= 2) return;
    HideFeedback();
    RecordChange(*Owner, {ElementIndex});
    e->BeginUpdate();
    // The first and last points of a ring are one corner, so both go and the new first point is
    // repeated at the end: A B C D A becomes B C D B. The last is deleted first, while n - 1 is
    // still its index.
    if (ring && (v == 0 || v == n - 1)) {
        e->Points.Delete(n - 1);
        e->Points.Delete(0);
        const TSGPoint first = e->Points[0];
        e->Points.Add(first);
        WithLine(e, [&](auto& line) { ShiftCurves(line, 0, -1); });
    } else {
        e->Points.Delete(v);
        WithLine(e, [&](auto& line) { ShiftCurves(line, v, -1); });
    }
    e->EndUpdate();
    SelectedVertices.Clear();
    Changed();
}

void TSGReshapeElementAction::EditVertex() {
    const int v = VertexAt(Owner->CurrentPoint);
    if (v < 0 || !OnEditVertex) return;
    HideFeedback();
    OnEditVertex(ElementIndex, v);
    // The handler may have changed the element list, so the element is looked up again before it
    // is refreshed.
    if (Picked()) Changed();
}

// Only arms the mode: MouseMove then carries the centre, a left click sets it and Escape restores
// the saved one. Refused during a drag.
void TSGReshapeElementAction::MoveCentreOfRotation() {
    if (Dragging) return;
    SavedCentre = rdraw::SGPreferences().RotationCentre;
    MovingCentre = true;
}

void TSGReshapeElementAction::AllToCurve(bool curve) {
    if (!IsLine()) return;
    HideFeedback();
    RecordChange(*Owner, {ElementIndex});
    WithLine(Picked(), [&](auto& line) {
        if (curve) line.AllToCurve(true);
        else line.AllToLinear(true);
    });
    Changed();
}

// Builds the menu for the current pointer position, so it has to be asked for anew each time it
// opens. The entries capture this action and must not be run after it is gone.
std::vector<ReshapeMenuItem> TSGReshapeElementAction::Menu() {
    const bool on = ElementPicked && Picked() != nullptr;
    const bool line = on && IsLine();
    // Vertices go in and out of lines only, and only where the pointer is on one.
    const bool onVertex = line && VertexAt(Owner->CurrentPoint) >= 0;
    std::vector<ReshapeMenuItem> m;
    m.push_back({"All to curve", on, [this] { AllToCurve(true); }, {}});
    m.push_back({"All to linear", on, [this] { AllToCurve(false); }, {}});
    // A parent entry has no command of its own, only its two children.
    m.push_back({"Type of tangent",
                 on,
                 {},
                 {{"Tangent", on, [this] { SetTangentKind(0); }, {}}, {"Broken", on, [this] { SetTangentKind(1); }, {}}}});
    m.push_back({"Insert vertex", line, [this] { InsertVertex(); }, {}});
    m.push_back({"Delete vertex", onVertex, [this] { DeleteVertex(); }, {}});
    m.push_back({"Edit vertex...", on, [this] { EditVertex(); }, {}});
    m.push_back({"-", true, {}, {}});
    m.push_back({"Move Center of Rotation", on, [this] { MoveCentreOfRotation(); }, {}});
    return m;
}

// The aperture for picking elements is fixed here, while the tolerance for control points is read
// from the preferences at each use.
void ReshapeElement(TSGBaseDrawBox& box) {
    box.StartAction(std::make_unique<TSGReshapeElementAction>(&box, rdraw::SGPreferences().ApertureWidth), true);
}

}  // namespace kavro::rvector
