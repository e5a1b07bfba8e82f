/*
 * Holds the shared behaviour of the drawing's figures: the base element, its opened and closed
 * kinds, the owning list and the group. An element keeps its points in its own coordinates with an
 * optional matrix beside them, and PointsChanged derives the cached Extent from both. Opened and
 * closed figures draw and hit-test through the matrix until ApplyTransform works it into the
 * points. Loading reads the fields in the order saving wrote them and ends with PointsChanged. A
 * group takes its two points from its children's Extents, so those must be up to date first.
 */
#include "rastereditor/drawing/elements.h"

#include <algorithm>
#include <cmath>

#include "platform/gdi/canvas.h"
#include "rastereditor/drawing/preferences.h"
#include "rastereditor/drawing/stream.h"
#include "rastereditor/drawing/transformer.h"

namespace kavro::rdraw {

// ---------------------------------------------------------------- base

TSGElement::TSGElement(int capacity, bool growable) : Points(std::max(capacity, 1)) {
    Points.CanGrow = growable;
    Font.Name = SGPreferences().DefaultFont.Name;
    BindPoints();
}

TSGElement::~TSGElement() = default;

// The callback holds this element's address, so the element must stay where it is while its points
// can report changes; lists therefore move only the owning pointers. The call is virtual, so a
// group's own PointsChanged runs too.
void TSGElement::BindPoints() {
    Points.OnChange = [this] { PointsChanged(nullptr); };
}

// Runs PointsChanged once by hand for the changes made while Updating was set.
void TSGElement::EndUpdate() {
    Points.Updating = false;
    PointsChanged(nullptr);
}

// An identity matrix is stored as no matrix at all, and that path returns before Extent is worked
// out again. ResetTransform and ApplyTransform therefore call PointsChanged themselves, and a new
// caller that may pass identity has to think of it too.
void TSGElement::SetTransform(const TSGMatrix& m) {
    if (IsIdentity(m)) {
        Transform.reset();
        return;
    }
    if (!Transform) Transform = std::make_unique<TSGMatrix>();
    *Transform = m;
    PointsChanged(nullptr);
}

void TSGElement::ResetTransform() {
    if (Transform) SetTransform(IdentityMatrix());
    PointsChanged(nullptr);
}

// Copies through the stream form, so a field that a type does not save is not copied by the stream
// step. The types must match because the loader expects its own layout of fields.
void TSGElement::Assign(const TSGElement& source) {
    if (source.ElementType() != ElementType() || &source == this) return;
    SetTransform(source.GetTransform());
    ByteWriter w;
    source.SaveToStream(w);
    ByteReader r(w.Data());
    LoadFromStream(r);
}

// Takes the box of the stored points, not of the draw points, through the matrix. The corners are
// put in order afterwards, since a mirroring matrix can swap them.
void TSGElement::PointsChanged(const TSGGraphicsTransformer*) {
    Extent = NormalizeSGRect(TransformSGRect(Points.GetExtent(), GetTransform()));
}

void TSGElement::ApplyTransform() {
    if (!Transform) return;
    // Copied by value because SetTransform below frees the stored matrix.
    const TSGMatrix m = *Transform;
    {
        UpdatingGuard g(Points);
        for (int i = 0; i < Points.Count(); ++i) Points.SetPoint(i, TransformSGPoint(Points[i], m));
    }
    // The matrix has to go before Extent is worked out, or it would count twice: a point at X 3
    // under a scale of 2 is now stored as 6, and with the matrix still set Extent would reach 12.
    SetTransform(IdentityMatrix());
    PointsChanged(nullptr);
}

TSGPoint TSGElement::GetCentre() const { return GetDrawPoints().Centroid(IsClosed()); }

void TSGElement::MoveControlPoint(int index, const TSGPoint& p, const TSGGraphicsTransformer*) {
    if (index >= 0 && index < Points.Count()) Points.SetPoint(index, p);
}

// Measures the stored points without the matrix. The closing side adds nothing when the last point
// repeats the first: a unit square gives 4 both as four points (3 + 1) and as five (4 + 0).
double TSGElement::GetLength() const {
    const int n = Points.Count();
    if (n < 2) return 0;
    double s = 0;
    for (int i = 1; i < n; ++i) s += Distance(Points[i - 1], Points[i]);
    if (IsClosed()) s += Distance(Points[n - 1], Points[0]);
    return s;
}

// A rotation centre set in the preferences is shared by all elements and wins over the element's
// own centre.
TSGPoint TSGElement::ControlCentre() const {
    const TSGPoint& rc = SGPreferences().RotationCentre;
    return IsUnsetPoint(rc) ? GetCentre() : rc;
}

// With a transformer the handle keeps a fixed distance on the screen at any zoom. Without one it
// sits two thirds of the way to maxX: from 10 towards 40 gives 10 + 30 * 2 / 3 = 30.
TSGPoint TSGElement::HandleRightOf(const TSGPoint& c, const TSGGraphicsTransformer* t, int pixels,
                                   double maxX) const {
    if (t) return TSGPoint{c.X + t->PixelsToWorldX(pixels), c.Y};
    return TSGPoint{c.X + (maxX - c.X) * 2 / 3, c.Y};
}

TSGPointsList TSGElement::GetControlPoints(const TSGGraphicsTransformer*) const {
    TSGPointsList l;
    l.Assign(Points);
    return l;
}

std::uint8_t TSGElement::ControlPointKind(int) const { return 0; }

// Gives the index of the nearest vertex within the tolerance, the lower index on a tie. On a miss
// d and HitSegment stay as they were; on a hit HitSegment in the shared preferences changes,
// although the method is const.
int TSGElement::HitTest(const TSGPoint& p, double& d, bool useDrawPoints, bool, double tol) const {
    const TSGPointsList& pts = useDrawPoints ? GetDrawPoints() : Points;
    const TSGMatrix m = GetTransform();
    int result = kHitNothing;
    // One above the tolerance, so that a vertex exactly tol away can still win the strict
    // comparison: with tol 5 it needs e < 6.
    double best = tol + 1;
    for (int i = 0; i < pts.Count(); ++i) {
        double e;
        if (PointInAperture(p, TransformSGPoint(pts[i], m), tol, e) && e < best) {
            result = i;
            best = e;
            d = e;
            SGPreferences().HitSegment = i;
        }
    }
    return result;
}

bool TSGElement::IsVisibleIn(const TSGRect& view) const {
    return RectIsVisible(Extent, view, SGPreferences().MinDrawLimit);
}

// The kind of each point picks its mark: 1 and 5 a box, 2 a cross at the centre, 3 a circle joined
// to that cross by a line. Other kinds, the base class's 0 among them, draw nothing.
void TSGElement::DrawControlPoints(const TSGGraphicsTransformer& t, gdi::Canvas& canvas, bool setColours,
                                   bool showCentre, const TSGRect& view) const {
    if (setColours) {
        canvas.setPen(gdi::Pen{gdi::kBlack, 1, gdi::PenStyle::Solid, canvas.pen().mode});
        canvas.setBrush(gdi::Brush::solid(kSilver));
    }
    const TSGPointsList l = GetControlPoints(&t);
    int n = l.Count();
    // A closing point that repeats the first gets no second mark: A, B, C, A is walked as three
    // points.
    if (n >= 2 && PointsCoincide(l[n - 1], l[0])) --n;
    const int h = SGPreferences().ControlPointsWidth / 2;
    // Half size of the larger box for selected vertices: a width of 9 gives h = 4 and H = 5 (5.33
    // rounded).
    const int H = RoundEven(h * 4.0 / 3.0);
    const TSGMatrix m = GetTransform();
    // The circle needs the cross drawn before it in the same pass, so the list must hold the
    // centre ahead of its handle. A centre outside the view or filtered out takes the handle with
    // it.
    bool centreDrawn = false;
    gdi::Point centre;
    for (int i = 0; i < n; ++i) {
        const TSGPoint p = TransformSGPoint(l[i], m);
        if (!PointInSGRect(p, view)) continue;
        const gdi::Point dp = t.WorldToDevice(p);
        const std::uint8_t k = ControlPointKind(i);
        if ((k == 2 || k == 3) && !showCentre) continue;
        // One bit a kind, 0 for no filter: 6 (bits 1 and 2) shows vertices and the centre only.
        if (VisibleKinds != 0 && !(VisibleKinds & (1u << k))) continue;
        int s = h;
        const int oldWidth = canvas.pen().width;
        if (k == 1 && SelectedVertices && SelectedVertices->IndexOf(i) >= 0) {
            s = H;
            canvas.setPenWidth(3);
        } else if (k != 3) {
            canvas.setPenWidth(1);
        }
        if (k == 1 || k == 5) {
            canvas.rectangle(dp.x - s, dp.y - s, dp.x + s, dp.y + s);
        } else if (k == 2) {
            const int w = canvas.pen().width;
            canvas.setPenWidth(2);
            canvas.moveTo(dp.x - s, dp.y - s);
            canvas.lineTo(dp.x + s, dp.y + s);
            canvas.moveTo(dp.x + s, dp.y - s);
            canvas.lineTo(dp.x - s, dp.y + s);
            canvas.setPenWidth(w);
            centre = dp;
            centreDrawn = true;
        } else if (k == 3 && centreDrawn) {
            canvas.ellipse(dp.x - s, dp.y - s, dp.x + s, dp.y + s);
            canvas.moveTo(centre.x, centre.y);
            canvas.lineTo(dp.x, dp.y);
        }
        if (k == 1 && SelectedVertices && SelectedVertices->IndexOf(i) >= 0) canvas.setPenWidth(oldWidth);
    }
}

// ---------------------------------------------------------------- streams

void TSGElement::WriteHeader(ByteWriter& w) const {
    w.U8(10);
    w.Bool(Visible);
    w.Bool(UserFlag);
    w.Bool(Movable);
    w.Double(AnchorPoint.X);
    w.Double(AnchorPoint.Y);
    w.SGString(Name);
    w.I32(Tag);
    w.U32(Data);
    w.SGString(Comment);
    w.U8(ExtraByte1);
    w.U8(ExtraByte2);
    w.I32(StartCap);
    w.I32(EndCap);
    w.Double(CapSize);
    w.Bool(Shadow);
    w.Double(ShadowOffset);
    w.SGString(Text);
    Font.SaveToStream(w);
    w.U8(HorzAlign);
    w.U8(VertAlign);
}

// Mirrors WriteHeader field by field. The stream has no field tags, so a field added, dropped or
// moved on one side only shifts everything read after it. The leading byte is read and ignored.
void TSGElement::ReadHeader(ByteReader& r) {
    r.U8();
    Visible = r.Bool();
    UserFlag = r.Bool();
    Movable = r.Bool();
    AnchorPoint.X = r.Double();
    AnchorPoint.Y = r.Double();
    Name = r.SGString();
    Tag = r.I32();
    Data = r.U32();
    Comment = r.SGString();
    ExtraByte1 = r.U8();
    ExtraByte2 = r.U8();
    StartCap = r.I32();
    EndCap = r.I32();
    CapSize = r.Double();
    Shadow = r.Bool();
    ShadowOffset = r.Double();
    Text = r.SGString();
    Font.LoadFromStream(r);
    HorzAlign = r.U8();
    VertAlign = r.U8();
}

// Reads only the part common to all but groups; the caller reads its further fields and then calls
// PointsChanged. Growth is allowed for the load because the stream may hold more points than a
// fixed-capacity element was made for, and the old setting is put back afterwards.
void TSGElement::ReadBase(ByteReader& r) {
    UpdatingGuard g(Points);
    ReadHeader(r);
    const bool grow = Points.CanGrow;
    Points.CanGrow = true;
    Points.LoadFromStream(r);
    Points.CanGrow = grow;
}

void TSGElement::WriteBase(ByteWriter& w) const {
    WriteHeader(w);
    Points.SaveToStream(w);
}

void TSGElement::LoadFromStream(ByteReader& r) {
    ReadBase(r);
    BindPoints();
    PointsChanged(nullptr);
}

void TSGElement::SaveToStream(ByteWriter& w) const { WriteBase(w); }

// ---------------------------------------------------------------- opened

TSGOpenedElement::TSGOpenedElement(int capacity, bool growable) : TSGElement(capacity, growable) {
    Pen.Assign(SGPreferences().DefaultPen);
}

// Starts from ReadBase, not from the base LoadFromStream, so that BindPoints and PointsChanged
// come once, after the pen has been read.
void TSGOpenedElement::LoadFromStream(ByteReader& r) {
    ReadBase(r);
    Pen.LoadFromStream(r);
    BindPoints();
    PointsChanged(nullptr);
}

void TSGOpenedElement::SaveToStream(ByteWriter& w) const {
    WriteBase(w);
    Pen.SaveToStream(w);
}

void TSGOpenedElement::Draw(const DrawTarget& dt, std::uint8_t mode) {
    GetDrawPoints().DrawOutline(dt.canvas, dt.view, Extent, dt.t, Pen, GetTransform(), mode);
    // Caps belong to the two ends of a line, so closed figures and single points get none, nor do
    // the selected and feedback modes.
    if (mode == kDrawNormal && Points.Count() >= 2 && !IsClosed()) DrawCaps(dt, mode);
}

// Appends the centre and the rotation handle after the vertices. ControlPointKind relies on this
// order: with 4 points, indices 0 to 3 are vertices, 4 is the centre and 5 the handle.
TSGPointsList TSGOpenedElement::GetControlPoints(const TSGGraphicsTransformer* t) const {
    TSGPointsList l(Points.Count() + 2);
    for (int i = 0; i < Points.Count(); ++i) l.Add(Points[i]);
    const TSGPoint c = ControlCentre();
    l.Add(c);
    l.Add(HandleRightOf(c, t, t ? t->ScreenWidth / 2 : 0, Extent.X2));
    return l;
}

std::uint8_t TSGOpenedElement::ControlPointKind(int index) const {
    const int n = Points.Count();
    if (index >= 0 && index < n) return 1;
    if (index == n) return 2;
    if (index == n + 1) return 3;
    return 0;
}

int TSGOpenedElement::HitTest(const TSGPoint& p, double& d, bool useDrawPoints, bool pickInside,
                              double tol) const {
    const int base = TSGElement::HitTest(p, d, useDrawPoints, pickInside, tol);
    // Results from -2 up are hits, and a vertex hit wins over the segment beside it. Only a miss
    // goes on to the segments.
    if (base >= -2) return base;
    const TSGPointsList& pts = useDrawPoints ? GetDrawPoints() : Points;
    return pts.HitSegment(0, p, d, tol, GetTransform(), false, &SGPreferences().HitSegment);
}

// ---------------------------------------------------------------- closed

TSGClosedElement::TSGClosedElement(int capacity, bool growable) : TSGOpenedElement(capacity, growable) {
    Brush.Assign(SGPreferences().DefaultBrush);
    ShadowBrush.Style = 0;
    ShadowBrush.Color = kSilver;
}

void TSGClosedElement::LoadFromStream(ByteReader& r) {
    ReadBase(r);
    Pen.LoadFromStream(r);
    Brush.LoadFromStream(r);
    ShadowBrush.LoadFromStream(r);
    BindPoints();
    PointsChanged(nullptr);
}

// Pen, brush and shadow brush follow the common part in the order LoadFromStream reads them.
void TSGClosedElement::SaveToStream(ByteWriter& w) const {
    WriteBase(w);
    Pen.SaveToStream(w);
    const_cast<TSGBrush&>(Brush).SaveToStream(w);
    const_cast<TSGBrush&>(ShadowBrush).SaveToStream(w);
}

// The points come as a parameter, so a caller can draw others than GetDrawPoints with the same
// pen, brushes and shadow.
void TSGClosedElement::DrawClosedFigure(const DrawTarget& dt, const TSGPointsList& pts, std::uint8_t mode) {
    const TSGMatrix m = GetTransform();
    // The shadow goes first so that the figure covers it. Its offset is added before the matrix
    // and so scales and turns with the figure: an offset of 2 under a scale of 3 lands 6 away.
    if (mode == kDrawNormal && Shadow) {
        TSGPointsList shadow;
        shadow.Assign(pts);
        for (int i = 0; i < shadow.Count(); ++i)
            shadow.SetPoint(i, TSGPoint{shadow[i].X + ShadowOffset, shadow[i].Y + ShadowOffset});
        TSGPen none;
        none.Style = 0;
        // The element's Extent does not include the offset, so the shadow gets a box of its own.
        const TSGRect ext = NormalizeSGRect(TransformSGRect(shadow.GetExtent(), m));
        shadow.Draw(dt.canvas, dt.view, ext, dt.t, none, ShadowBrush, m, kDrawNormal);
    }
    pts.Draw(dt.canvas, dt.view, Extent, dt.t, Pen, Brush, m, mode);
}

void TSGClosedElement::Draw(const DrawTarget& dt, std::uint8_t mode) { DrawClosedFigure(dt, GetDrawPoints(), mode); }

int TSGClosedElement::HitTest(const TSGPoint& p, double& d, bool useDrawPoints, bool pickInside,
                              double tol) const {
    const int opened = TSGOpenedElement::HitTest(p, d, useDrawPoints, pickInside, tol);
    // The inside is tried last, and only on request, so vertices and outline stay selectable on a
    // filled figure.
    if (opened >= -2 || !pickInside) return opened;
    const TSGPointsList& pts = useDrawPoints ? GetDrawPoints() : Points;
    return pts.HitInside(p, d, tol, GetTransform());
}

// ---------------------------------------------------------------- list

int TSGElementList::Add(std::unique_ptr<TSGElement> e) {
    const int n = e->Points.Count();
    // A ring whose ends are the same bytes is closed, also when they are not numbers.
    if (e->ElementType() == kTypePolygon && n > 0 && !SameSGPointExact(e->Points[n - 1], e->Points[0]) &&
        !PointsCoincide(e->Points[n - 1], e->Points[0])) {
        // Closes the ring by repeating its first corner, so a triangle given as 3 points is stored
        // as 4. Growth is allowed for this one point even on a fixed-capacity element.
        const bool grow = e->Points.CanGrow;
        e->Points.CanGrow = true;
        const TSGPoint first = e->Points[0];  // Add may move the storage
        e->Points.Add(first);
        e->Points.CanGrow = grow;
    }
    return AddAsRead(std::move(e));
}

// Takes the element over without closing polygon rings, and returns its index.
int TSGElementList::AddAsRead(std::unique_ptr<TSGElement> e) {
    items_.push_back(std::move(e));
    Modified = true;
    return Count() - 1;
}

void TSGElementList::Clear() {
    items_.clear();
    Modified = true;
}

// Null for an index out of range. The list keeps ownership, so the pointer is good only until the
// element is deleted or the list cleared.
TSGElement* TSGElementList::Get(int index) const {
    if (index < 0 || index >= Count()) return nullptr;
    return items_[static_cast<std::size_t>(index)].get();
}

// Later elements move down by one: after deleting 1 of 0 to 3, the old 2 and 3 are 1 and 2.
// Indices held elsewhere, such as a selection, are not adjusted.
void TSGElementList::Delete(int index) {
    if (index < 0 || index >= Count()) return;
    items_.erase(items_.begin() + index);
    Modified = true;
}

// Hands ownership to the caller instead of destroying the element; the indices after it shift as
// in Delete.
std::unique_ptr<TSGElement> TSGElementList::Extract(int index) {
    if (index < 0 || index >= Count()) return nullptr;
    auto e = std::move(items_[static_cast<std::size_t>(index)]);
    items_.erase(items_.begin() + index);
    Modified = true;
    return e;
}

// Also changes which element is painted on top, since Draw goes up from index 0.
void TSGElementList::Exchange(int i, int j) {
    if (i < 0 || j < 0 || i >= Count() || j >= Count() || i == j) return;
    std::swap(items_[static_cast<std::size_t>(i)], items_[static_cast<std::size_t>(j)]);
    Modified = true;
}

// Joins the cached Extents without working them out again. An empty list returns EmptyExtent() as
// it is, so test Count first where a real box is needed.
TSGRect TSGElementList::GetExtent() const {
    TSGRect r = EmptyExtent();
    for (const auto& e : items_) {
        r.X1 = std::min(r.X1, e->Extent.X1);
        r.Y1 = std::min(r.Y1, e->Extent.Y1);
        r.X2 = std::max(r.X2, e->Extent.X2);
        r.Y2 = std::max(r.Y2, e->Extent.Y2);
    }
    return r;
}

// With listedOnly the selected elements are drawn in the selection's order and in normal mode, and
// an index no longer in the list is skipped through Get. Otherwise all visible elements are drawn
// in list order.
void TSGElementList::Draw(const DrawTarget& dt, bool listedOnly, const TSGIntegerList* selection,
                          bool feedback) const {
    if (listedOnly) {
        if (!selection) return;
        for (std::int32_t i : selection->Values()) {
            TSGElement* e = Get(i);
            if (e && e->Visible && e->IsVisibleIn(dt.view)) e->Draw(dt, kDrawNormal);
        }
        return;
    }
    for (int i = 0; i < Count(); ++i) {
        TSGElement* e = items_[static_cast<std::size_t>(i)].get();
        if (!e->Visible || !e->IsVisibleIn(dt.view)) continue;
        std::uint8_t mode = feedback ? kDrawFeedback : kDrawNormal;
        // Selected elements take this mode even during feedback, but never on paper.
        if (!dt.t.Printing && selection && selection->Count() > 0 && selection->IndexOf(i) >= 0) mode = kDrawSelected;
        e->Draw(dt, mode);
    }
}

// ---------------------------------------------------------------- group

TSGGroupElement::TSGGroupElement(int capacity, bool growable) : TSGElement(capacity, growable) {}

void TSGGroupElement::Clear() {
    ResetTransform();
    Elements.Clear();
    PointsChanged(nullptr);
}

int TSGGroupElement::AddElement(std::unique_ptr<TSGElement> e) {
    const int i = Elements.Add(std::move(e));
    PointsChanged(nullptr);
    return i;
}

// The group's two points are derived: the corners of the box around all children. Growth is
// allowed for the refill because a loaded group has it switched off.
void TSGGroupElement::PointsChanged(const TSGGraphicsTransformer* t) {
    if (Elements.Count() > 0) {
        const TSGRect u = Elements.GetExtent();
        // Without the guard, Clear and Add would report changes and call this method again from
        // within itself.
        UpdatingGuard g(Points);
        const bool grow = Points.CanGrow;
        Points.CanGrow = true;
        Points.Clear();
        Points.Add(TSGPoint{u.X1, u.Y1});
        Points.Add(TSGPoint{u.X2, u.Y2});
        Points.CanGrow = grow;
    }
    TSGElement::PointsChanged(t);
}

void TSGGroupElement::Draw(const DrawTarget& dt, std::uint8_t mode) {
    if (mode == kDrawFeedback) {
        for (int i = 0; i < Elements.Count(); ++i) {
            TSGElement* e = Elements.Get(i);
            e->SetTransform(GetTransform());
            e->Draw(dt, kDrawFeedback);
        }
        return;
    }
    // Children are drawn in normal mode here even when the group itself is drawn as selected.
    Elements.Draw(dt, false, nullptr, false);
}

TSGPointsList TSGGroupElement::GetControlPoints(const TSGGraphicsTransformer*) const {
    TSGPointsList l(3);
    for (int i = 0; i < Points.Count() && i < 2; ++i) l.Add(Points[i]);
    // Falls on index 2 after the two corners, the index MoveControlPoint takes for moving the
    // whole group.
    l.Add(ControlCentre());
    return l;
}

// The first child hit in list order decides. A child's vertex or segment number means nothing for
// the group, so any hit but one inside is reported as the outline with segment 0.
int TSGGroupElement::HitTest(const TSGPoint& p, double& d, bool useDrawPoints, bool pickInside, double tol) const {
    for (int i = 0; i < Elements.Count(); ++i) {
        const int h = Elements.Get(i)->HitTest(p, d, useDrawPoints, pickInside, tol);
        if (h >= -2) {
            if (h == kHitInside) return h;
            SGPreferences().HitSegment = 0;
            return kHitOutline;
        }
    }
    return kHitNothing;
}

void TSGGroupElement::ApplyTransform() {
    if (!Transform) return;
    const TSGMatrix m = *Transform;
    for (int i = 0; i < Elements.Count(); ++i) {
        TSGElement* e = Elements.Get(i);
        e->SetTransform(MultiplyMatrix(m, e->GetTransform()));
        e->ApplyTransform();
    }
    // Comes after the children: it ends in the group's PointsChanged, which rebuilds the two
    // points from the children's new Extents.
    TSGElement::ApplyTransform();
}

void TSGGroupElement::MoveControlPoint(int index, const TSGPoint& p, const TSGGraphicsTransformer*) {
    if (Points.Count() < 2) return;
    TSGMatrix m;
    if (index == 0 || index == 1) {
        const TSGRect old = NormalizeSGRect(TSGRect{Points[0].X, Points[0].Y, Points[1].X, Points[1].Y});
        TSGPoint a = Points[0], b = Points[1];
        (index == 0 ? a : b) = p;
        // Ordering the corners again keeps the factors from going negative, so dragging a corner
        // past the opposite one does not mirror the group: 0 to 10 dragged to -5 to 0 scales by
        // 0.5.
        const TSGRect now = NormalizeSGRect(TSGRect{a.X, a.Y, b.X, b.Y});
        const double ow = old.X2 - old.X1, oh = old.Y2 - old.Y1;
        // A group with no width or height keeps a factor of 1 in that direction instead of
        // dividing by zero.
        const double sx = ow == 0 ? 1 : (now.X2 - now.X1) / ow, sy = oh == 0 ? 1 : (now.Y2 - now.Y1) / oh;
        // Scales about the old lower corner, then shifts to the new one. Dragging the corner at 0
        // of a box 0 to 10 to -10 gives factor 2 and shift -10: 0 goes to -10, and 10 goes to 20
        // and back to 10, so the far side stays put.
        m = ScalingMatrix(TSGPoint{old.X1, old.Y1}, sx, sy);
        PreMultiplyMatrix(TranslationMatrix(now.X1 - old.X1, now.Y1 - old.Y1), m);
    } else if (index == 2) {
        const TSGPoint c = ControlCentre();
        m = TranslationMatrix(p.X - c.X, p.Y - c.Y);
    } else {
        return;
    }
    // The change is worked into each child at once; the group's own points then follow from
    // PointsChanged.
    for (int i = 0; i < Elements.Count(); ++i) {
        TSGElement* e = Elements.Get(i);
        e->SetTransform(m);
        e->ApplyTransform();
    }
    PointsChanged(nullptr);
}

// A group has a shorter header than WriteHeader's, without anchor, text, font and the like, so it
// cannot be read with ReadBase. Children are written with their type byte, nested groups included.
void TSGGroupElement::SaveToStream(ByteWriter& w) const {
    w.U8(10);
    w.Bool(Visible);
    w.Bool(UserFlag);
    w.Bool(Movable);
    w.SGString(Name);
    Points.SaveToStream(w);
    w.I32(Elements.Count());
    for (int i = 0; i < Elements.Count(); ++i) WriteElement(w, *Elements.Get(i));
}

void TSGGroupElement::LoadFromStream(ByteReader& r) {
    Transform.reset();
    TSGElementList children;
    {
        UpdatingGuard g(Points);
        r.U8();
        Visible = r.Bool();
        UserFlag = r.Bool();
        Movable = r.Bool();
        Name = r.SGString();
        Points.CanGrow = true;
        Points.LoadFromStream(r);
        // The smallest child stream is far above 16 bytes.
        const std::int32_t n = r.Count(16);
        // Add, not AddAsRead, so a child polygon stored open is closed while loading.
        for (std::int32_t i = 0; i < n; ++i) children.Add(ReadElement(r, 1));
    }
    // The old children are replaced only after every new one was read. The elements themselves do
    // not move in memory, so their callbacks stay valid.
    Elements = std::move(children);
    Points.CanGrow = false;
    BindPoints();
    PointsChanged(nullptr);
}

}  // namespace kavro::rdraw
