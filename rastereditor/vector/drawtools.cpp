/*
 * Turns mouse and key events in a draw box into new vector elements, and into measurements that
 * add nothing to the drawing. The commands at the end create an action and start it on the box;
 * the action holds the unfinished element, moves its free points with the cursor and gives it to
 * Owner->Elements when it is complete. Each addition is recorded and marks the elements modified.
 * Feedback is drawn in XOR, so handlers hide it before they change the shape and show it
 * afterwards. A null element pointer means that nothing is left to edit.
 */
#include "rastereditor/vector/drawtools.h"

#include <QBuffer>
#include <QImage>
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/ui/ui.h"
#include "rastereditor/drawing/blocks.h"
#include "rastereditor/drawing/preferences.h"
#include "rastereditor/drawing/transformer.h"
#include "rastereditor/surface/thinning.h"

namespace kavro::rvector {

using rsurface::Button;

namespace drawtools_detail {

// Compares exactly, without a tolerance, so points a hair apart count as different.
bool SamePoint(const TSGPoint& a, const TSGPoint& b) { return a.X == b.X && a.Y == b.Y; }

// Has to follow each change of points, so that what the element derives from them agrees with the
// box's transformer.
void Finish(rdraw::TSGElement& e, const TSGBaseDrawBox& box) { e.UpdateFromPoints(&box.Transformer); }

}  // namespace drawtools_detail

using namespace drawtools_detail;

// ---------------------------------------------------------------- elements

TSGAddElementAction::TSGAddElementAction(TSGBaseDrawBox* box, int aspectX, int aspectY,
                                         std::unique_ptr<rdraw::TSGElement> element)
    : TSGVectorAction(box), Element(std::move(element)), AspectX(aspectX), AspectY(aspectY) {
    UsesAccuSnap = UsesAccuDraw = true;
    KeepAspect = aspectX != 0 || aspectY != 0;
    const std::uint8_t type = Element->ElementType();
    IsBlockInsert = type == rdraw::kTypeBlockInsert;
    // Elements without a pen return null and keep their own settings.
    if (rdraw::TSGPen* pen = Element->GetPen()) pen->Width = rdraw::SGPreferences().DefaultPen.Width;
    switch (type) {
        case rdraw::kTypeRectangle:
        case rdraw::kTypeEllipse:
        case rdraw::kTypeImage: Cursor = 12; break;
        case rdraw::kTypeBlockInsert: Cursor = crDefault; break;
        default: Cursor = 14; break;
    }
    // A borrowed pointer to the element this action owns. It is cleared before the element is
    // handed over or destroyed, so it never dangles.
    ConstructionElement = Element.get();
}

TSGAddElementAction::~TSGAddElementAction() {
    if (ConstructionElement == Element.get()) ConstructionElement = nullptr;
}

// These types take points until Enter; the others are complete when their fixed number of points
// is set.
bool TSGAddElementAction::Grows() const {
    const std::uint8_t t = Element->ElementType();
    return t == rdraw::kTypePolyLine || t == rdraw::kTypePolygon;
}

// Writes the cursor position into all points not yet clicked, so the shape is drawable at any
// stage. For an arc of three points with PointIndex 1, points 1 and 2 both follow the cursor; a
// polyline has just one such point after the clicked ones.
void TSGAddElementAction::SetCurrentPoint(TSGPoint p) {
    auto& pts = Element->Points;
    if (Grows() && SGVectorOptions().UseOrto && PointIndex > 0 && PointIndex <= pts.Count())
        p = Ortho(pts[PointIndex - 1], p);
    const int last = Grows() ? std::max(pts.Count(), PointIndex + 1) : std::max(pts.Count(), pts.Capacity());
    Element->BeginUpdate();
    for (int i = PointIndex; i < last; ++i) pts.SetPoint(i, p);
    // Only X of the second corner is free; the mouse's Y just chooses the side. For a 200x100
    // picture from (0, 0) with the mouse at (50, -80), s is -1 and Y becomes -50 * 100 / 200 =
    // -25. AspectX is the divisor, hence the test for 0.
    if (KeepAspect && PointIndex == 1 && AspectX != 0 && pts.Count() > 1) {
        const TSGPoint p0 = pts[0];
        const double x1 = pts[1].X;
        const double s = p0.Y > pts[1].Y ? -1 : 1;
        pts.SetPoint(1, TSGPoint{x1, p0.Y + s * std::fabs(x1 - p0.X) * AspectY / AspectX});
    }
    Element->EndUpdate();
    Finish(*Element, *Owner);
}

void TSGAddElementAction::ShowFeedback() {
    if (Element && Element->Points.Count() > 0) feedback_.Show(Xor, {ShapeKey(*Element, nullptr, -1)});
}

// Element is empty after the move, so later events return at once. ConstructionElement is cleared
// first because the element then belongs to the box.
void TSGAddElementAction::Complete() {
    feedback_.Hide(Xor);
    Finish(*Element, *Owner);
    ConstructionElement = nullptr;
    RecordAddition(*Owner, {Owner->Elements.Add(std::move(Element))});
    Owner->Elements.Modified = true;
    Finished = true;
}

void TSGAddElementAction::MouseDown(Button b, std::uint8_t shift, int, int) {
    Shift = shift;
    if (!Element) return;
    // Another button acts as Enter: it ends a polyline or polygon and does nothing for shapes with
    // a fixed number of points.
    if (b != Button::Left) {
        char enter = 13;
        KeyPress(enter);
        return;
    }
    feedback_.Hide(Xor);
    const TSGPoint p = InputPoint();
    SetCurrentPoint(p);
    const auto& pts = Element->Points;
    // PointIndex is the number of points already clicked. A rectangle of capacity 2 goes from 0 to
    // 1 at the first click, and the second one completes it.
    if (Element->Points.CanGrow && Grows()) {
        ++PointIndex;
    } else if (PointIndex < pts.Capacity() - 1) {
        ++PointIndex;
    } else {
        Complete();
        return;
    }
    ShowFeedback();
}

void TSGAddElementAction::MouseMove(std::uint8_t shift, int, int) {
    Shift = shift;
    if (!Element) return;
    // Until the first press there is nothing to stretch, except for a block, which follows the
    // cursor from the start.
    if (!IsBlockInsert && rdraw::IsUnsetPoint(DownPoint)) return;
    feedback_.Hide(Xor);
    SetCurrentPoint(InputPoint());
    ShowFeedback();
}

void TSGAddElementAction::KeyPress(char& key) {
    if (!Element) return;
    if (key == 13 && Grows()) {
        if (PointIndex > 1) {
            feedback_.Hide(Xor);
            auto& pts = Element->Points;
            // Cuts off the point that was only following the cursor, leaving the clicked ones.
            if (pts.Count() > PointIndex) pts.SetCount(PointIndex);
            // A polygon is stored closed, with its first point repeated at the end unless the user
            // already clicked there. The point is copied out before Add, which may grow the array
            // it lies in.
            if (Element->ElementType() == rdraw::kTypePolygon && !SamePoint(pts[pts.Count() - 1], pts[0])) {
                const TSGPoint first = pts[0];
                pts.Add(first);
            }
            Complete();
            key = 0;
        } else {
            ui::showWarning("Not enough data");
        }
        return;
    }
    if (key != 27) return;
    feedback_.Hide(Xor);
    // Escape takes back one click, but drops a rectangle whole. After three clicks PointIndex
    // falls to 2, the points are cut to two, DownPoint returns to the second one and the cursor
    // supplies the third again. With no click left to take back, the action ends.
    if (PointIndex > 0 && Element->ElementType() != rdraw::kTypeRectangle) {
        --PointIndex;
        Element->Points.SetCount(PointIndex);
        DownPoint = PointIndex > 0 ? Element->Points[PointIndex - 1] : rdraw::UnsetPoint();
        SetCurrentPoint(InputPoint());
        ShowFeedback();
    } else {
        ConstructionElement = nullptr;
        Element.reset();
        Finished = true;
    }
}

void TSGAddElementAction::PaintFeedback() {
    // A repaint has already removed the XOR drawing, so it is forgotten instead of hidden; drawing
    // it again to hide it would leave it visible.
    feedback_.Forget();
    if (Element && (IsBlockInsert || PointIndex > 0)) ShowFeedback();
}

// ---------------------------------------------------------------- circles

TSGDrawCircleAction::TSGDrawCircleAction(TSGBaseDrawBox* box, std::uint8_t mode)
    : TSGVectorAction(box), Circle(std::make_unique<rdraw::TSGEllipse>(TSGPoint{0, 0}, TSGPoint{0, 0})),
      CircleMode(mode > 2 ? 0 : mode) {
    UsesAccuSnap = UsesAccuDraw = true;
    Cursor = 14;
}

// Mode 0 takes a and b as the ends of a diameter, mode 2 takes a as the centre and b as a point on
// the circle, and mode 1 passes the circle through three points. On false the circle keeps its
// previous shape, so callers must check the result before using it.
bool TSGDrawCircleAction::ComputeCircle() {
    const TSGPoint& a = Points[0];
    const TSGPoint& b = Points[1];
    double cx = 0, cy = 0, r = 0;
    if (CircleMode == 0 || CircleMode == 2) {
        if (SamePoint(a, b)) return false;
        if (CircleMode == 0) {
            cx = (a.X + b.X) / 2;
            cy = (a.Y + b.Y) / 2;
            r = rdraw::Distance(a, b) / 2;
        } else {
            cx = a.X;
            cy = a.Y;
            r = rdraw::Distance(a, b);
        }
    } else {
        const TSGPoint& c = Points[2];
        if (SamePoint(a, b) || SamePoint(a, c) || SamePoint(b, c)) return false;
        // Centre where the perpendicular bisectors of a-b and b-c meet; none
        // when the points are collinear.
        const double bx = b.X - a.X, by = b.Y - a.Y, qx = c.X - a.X, qy = c.Y - a.Y;
        // Coordinates are taken relative to a, which keeps precision when the drawing's
        // coordinates are large. For (0, 0), (4, 0) and (0, 4), D is 32 and the centre comes out
        // at (2, 2).
        const double D = 2 * (bx * qy - by * qx);
        const double scale = std::max({rdraw::Distance(a, b), rdraw::Distance(b, c), rdraw::Distance(a, c)});
        // D grows with the square of the size, so it is compared with the squared longest side;
        // the test then behaves the same for small and large triangles.
        if (std::fabs(D) <= 1e-12 * scale * scale) return false;
        const double b2 = bx * bx + by * by, q2 = qx * qx + qy * qy;
        cx = a.X + (qy * b2 - by * q2) / D;
        cy = a.Y + (bx * q2 - qx * b2) / D;
        r = rdraw::Distance(a, TSGPoint{cx, cy});
    }
    // Written as a negation so that a NaN radius is refused too.
    if (!(r > rdraw::kEqualEps) || !std::isfinite(r)) return false;
    Circle->BeginUpdate();
    // The ellipse is held as two opposite corners of its bounding square.
    Circle->Points.SetPoint(0, TSGPoint{cx - r, cy - r});
    Circle->Points.SetPoint(1, TSGPoint{cx + r, cy + r});
    Circle->EndUpdate();
    Finish(*Circle, *Owner);
    return true;
}

void TSGDrawCircleAction::SetPointAt(TSGPoint q) {
    // The ortho constraint works from the previous point, so the first one is free.
    if (PointIndex > 0 && SGVectorOptions().UseOrto) q = Ortho(Points[PointIndex - 1], q);
    Points[PointIndex] = q;
}

void TSGDrawCircleAction::MouseDown(Button b, std::uint8_t shift, int, int) {
    Shift = shift;
    if (b != Button::Left || !Circle) return;
    SetPointAt(InputPoint());
    // Earlier clicks only fix a point; the click on the last index builds the circle.
    if (PointIndex < LastIndex()) {
        ++PointIndex;
        return;
    }
    feedback_.Hide(Xor);
    // A circle of radius 0 or of collinear points adds nothing.
    if (ComputeCircle()) {
        RecordAddition(*Owner, {Owner->Elements.Add(std::move(Circle))});
        Owner->Elements.Modified = true;
    }
    Finished = true;
    RepaintBox();
}

void TSGDrawCircleAction::MouseMove(std::uint8_t shift, int, int) {
    Shift = shift;
    if (!Circle) return;
    // Feedback exists only while the last point is being placed, so a three-point circle shows
    // nothing before its third point.
    if (PointIndex >= LastIndex()) feedback_.Hide(Xor);
    SetPointAt(InputPoint());
    if (PointIndex >= LastIndex()) {
        // Kept for PaintFeedback: when the points give no circle, the shape left from an earlier
        // move must not be drawn.
        valid_ = ComputeCircle();
        if (valid_) feedback_.Show(Xor, {ShapeKey(*Circle, nullptr, -1)});
    }
}

void TSGDrawCircleAction::KeyPress(char& key) {
    if (key == 27) Finished = true;
}

void TSGDrawCircleAction::PaintFeedback() {
    feedback_.Forget();
    if (PointIndex >= LastIndex() && Circle && valid_) feedback_.Show(Xor, {ShapeKey(*Circle, nullptr, -1)});
}

// ---------------------------------------------------------------- sketch

TSGSketchAction::TSGSketchAction(TSGBaseDrawBox* box, std::unique_ptr<rdraw::TSGPolyLine> line)
    : TSGVectorAction(box), Line(std::move(line)) {
    if (!Line) Line = std::make_unique<rdraw::TSGPolyLine>(1, true);
    // Guarantees a first slot, which the first Append overwrites.
    if (Line->Points.Count() == 0) Line->Points.AddXY(0, 0);
    Cursor = 14;
}

// SetCount drops whatever lies beyond the appended point, so the line holds exactly the points
// gathered so far.
void TSGSketchAction::Append(const TSGPoint& p) {
    Line->Points.SetPoint(PointCount, p);
    ++PointCount;
    Line->Points.SetCount(PointCount);
    Finish(*Line, *Owner);
}

void TSGSketchAction::MouseDown(Button b, std::uint8_t shift, int, int) {
    Shift = shift;
    if (!Line) return;
    // Before the first point another button cancels; once the sketch has started, any button ends
    // it.
    if (!Started && b != Button::Left) {
        Finished = true;
        return;
    }
    feedback_.Hide(Xor);
    // Takes the box's current point directly, without the ortho constraint of the other tools.
    Append(Owner->CurrentPoint);
    if (!Started) {
        Started = true;
        feedback_.Show(Xor, {ShapeKey(*Line, nullptr, -1)});
        return;
    }
    // Each mouse move has added a point, so the line is thinned before it is stored. This is done
    // on a copy, and if fewer than two points remain nothing is added.
    if (Line->Points.Count() >= 2) {
        rsurface::PointVec pts(Line->Points.Data(), Line->Points.Data() + Line->Points.Count());
        rsurface::ThinPoints(pts, false, rdraw::SGPreferences().SimplifyPrecisionReal);
        if (pts.size() >= 2) {
            Line->BeginUpdate();
            Line->Points.Clear();
            Line->Points.AddPoints(pts);
            Line->EndUpdate();
            Finish(*Line, *Owner);
            RecordAddition(*Owner, {Owner->Elements.Add(std::move(Line))});
            Owner->Elements.Modified = true;
        }
    }
    Finished = true;
}

void TSGSketchAction::MouseMove(std::uint8_t shift, int, int) {
    Shift = shift;
    if (!Started || !Line) return;
    feedback_.Hide(Xor);
    Append(Owner->CurrentPoint);
    feedback_.Show(Xor, {ShapeKey(*Line, nullptr, -1)});
}

void TSGSketchAction::KeyPress(char& key) {
    if (key != 27) return;
    feedback_.Hide(Xor);
    // Without the line, later events and repaints have nothing to work on.
    Line.reset();
    Finished = true;
}

void TSGSketchAction::PaintFeedback() {
    feedback_.Forget();
    if (Started && Line) feedback_.Show(Xor, {ShapeKey(*Line, nullptr, -1)});
}

// ---------------------------------------------------------------- measuring

std::string FormatThousands(double v, int decimals) {
    // With at most 15 decimals even the largest double, 309 digits before the point, fits into the
    // buffer.
    decimals = std::clamp(decimals, 0, 15);
    if (!std::isfinite(v)) v = 0;
    char buf[512];
    // The sign is left out here so that grouping sees digits only; it is put back at the end.
    std::snprintf(buf, sizeof buf, "%.*f", decimals, std::fabs(v));
    std::string s(buf);
    const std::size_t dot = s.find('.');
    std::string whole = s.substr(0, dot), frac = dot == std::string::npos ? "" : s.substr(dot);
    std::string out;
    const int n = static_cast<int>(whole.size());
    for (int i = 0; i < n; ++i) {
        // A space goes in wherever a multiple of three digits remains: 1234567.891 with 2 decimals
        // becomes "1 234 567.89".
        if (i > 0 && (n - i) % 3 == 0) out += ' ';
        out += whole[static_cast<std::size_t>(i)];
    }
    // Judged on the rounded digits, so -0.001 with 2 decimals gives "0.00" and not "-0.00".
    bool zero = true;
    for (char c : s)
        if (c >= '1' && c <= '9') zero = false;
    return (v < 0 && !zero ? "-" : "") + out + frac;
}

std::string MeasureText(double length, int decimals, const std::string& unit, double angle) {
    return "Długość = " + FormatThousands(length, decimals) + " " + unit + "\r\nKąt = " + FormatThousands(angle, 2);
}

TSGMeasuresAction::TSGMeasuresAction(TSGBaseDrawBox* box)
    : TSGVectorAction(box), Path(std::make_unique<rdraw::TSGPolyLine>(1, true)) {
    Path->Points.AddXY(0, 0);
    UsesAccuSnap = UsesAccuDraw = true;
    Cursor = 14;
    Balloon.ShowArrow = false;
    Balloon.Title = "Pomiary";
    Balloon.BalloonType = TSGBalloonType::blnInfo;
    Balloon.Position = TSGBalloonPosition::blnArrowTopLeft;
}

// Sums the clicked points only, not the one under the cursor. Points (0, 0), (3, 4) and (3, 10)
// give 5 + 6 = 11 pixels, or 5.5 at 0.5 units per pixel.
double TSGMeasuresAction::Length() const {
    double s = 0;
    for (int i = 1; i < PointCount && i < Path->Points.Count(); ++i)
        s += rdraw::Distance(Path->Points[i - 1], Path->Points[i]);
    return s * Owner->Transformer.UnitsPerPixel;
}

// The direction of the last clicked segment in degrees, 0 before there is one. -180 is reported as
// 180, so that one direction has one reading.
double TSGMeasuresAction::Angle() const {
    if (PointCount < 2) return 0;
    const TSGPoint& a = Path->Points[PointCount - 2];
    const TSGPoint& b = Path->Points[PointCount - 1];
    double deg = rdraw::SegmentAngle(a, b) * 180 / M_PI;
    if (deg <= -180) deg += 360;
    return deg;
}

void TSGMeasuresAction::SetCurrentPoint(TSGPoint p) {
    auto& pts = Path->Points;
    if (SGVectorOptions().UseOrto && PointCount > 0) p = Ortho(pts[PointCount - 1], p);
    Path->BeginUpdate();
    const int last = std::max(pts.Count(), PointCount + 1);
    // The clicked points stay; those from PointCount on follow the cursor.
    for (int i = PointCount; i < last; ++i) pts.SetPoint(i, p);
    Path->EndUpdate();
    Finish(*Path, *Owner);
}

void TSGMeasuresAction::UpdateBalloon() {
    const auto& t = Owner->Transformer;
    Balloon.SetText(MeasureText(Length(), t.Decimals, t.UnitName, Angle()));
    const BalloonRect r = BoxScreenRect ? BoxScreenRect() : BalloonRect{};
    // Captures the rectangle by value, so the balloon does not depend on this action or on
    // BoxScreenRect later.
    Balloon.Control = [r] { return r; };
    Balloon.PixelCoordinateX = r.left;
    Balloon.PixelCoordinateY = r.top;
    // Both calls work on the same window: the first creates it if needed, and the second finds it
    // alive and places it by pixel coordinates. A show call here would close it instead.
    Balloon.UpdateControlBalloon();
    Balloon.UpdatePixelBalloon();
}

void TSGMeasuresAction::MouseDown(Button b, std::uint8_t shift, int, int) {
    Shift = shift;
    if (b != Button::Left) {
        char enter = 13;
        KeyPress(enter);
        return;
    }
    feedback_.Hide(Xor);
    SetCurrentPoint(InputPoint());
    // Raised before the balloon is updated, so that the length and angle include the point just
    // clicked.
    ++PointCount;
    UpdateBalloon();
}

void TSGMeasuresAction::MouseMove(std::uint8_t shift, int, int) {
    Shift = shift;
    if (PointCount == 0) return;
    feedback_.Hide(Xor);
    SetCurrentPoint(InputPoint());
    feedback_.Show(Xor, {ShapeKey(*Path, nullptr, -1)});
}

void TSGMeasuresAction::KeyPress(char& key) {
    // Enter and Escape end the measuring alike, as there is no element to keep or discard.
    if (key != 13 && key != 27) return;
    feedback_.Hide(Xor);
    Finished = true;
    key = 0;
}

void TSGMeasuresAction::PaintFeedback() {
    feedback_.Forget();
    if (PointCount > 0) feedback_.Show(Xor, {ShapeKey(*Path, nullptr, -1)});
}

// ---------------------------------------------------------------- texts

TSGAddTextAction::TSGAddTextAction(TSGBaseDrawBox* box) : TSGVectorAction(box) {
    UsesAccuSnap = UsesAccuDraw = true;
    Cursor = 14;
}

TSGAddTextAction::~TSGAddTextAction() {
    if (OnDestroy) OnDestroy();
}

void TSGAddTextAction::EditorClosed() {
    // The callbacks lead to the editor that has just closed, so they are cleared before the action
    // ends; otherwise the destructor would call OnDestroy. Ending may destroy this action, so
    // nothing may follow that call.
    PrepareText = nullptr;
    OnDestroy = nullptr;
    Finished = true;
    Owner->EndActionIfFinished(false);
}

void TSGAddTextAction::MoveText(const TSGPoint& p) {
    Text->BeginUpdate();
    Text->Points.SetPoint(0, p);
    Text->EndUpdate();
    Finish(*Text, *Owner);
}

void TSGAddTextAction::MouseDown(Button b, std::uint8_t shift, int, int) {
    Shift = shift;
    if (b != Button::Left) return;
    const TSGPoint p = InputPoint();
    // A text is requested here only if none is waiting; if none is supplied, the click has no
    // effect.
    if (!Text && PrepareText) Text = PrepareText(p);
    if (!Text) return;
    feedback_.Hide(Xor);
    MoveText(p);
    RecordAddition(*Owner, {Owner->Elements.Add(std::move(Text))});
    Owner->Elements.Modified = true;
    // The placed text now belongs to the box, so another is prepared at once and the tool goes on
    // placing texts until Escape or until the editor closes.
    if (PrepareText) Text = PrepareText(p);
    RepaintBox();
}

void TSGAddTextAction::MouseMove(std::uint8_t shift, int, int) {
    Shift = shift;
    if (!Text) return;
    feedback_.Hide(Xor);
    MoveText(InputPoint());
    feedback_.Show(Xor, {ShapeKey(*Text, nullptr, -1)});
}

void TSGAddTextAction::KeyPress(char& key) {
    if (key == 27) Finished = true;
}

void TSGAddTextAction::PaintFeedback() {
    feedback_.Forget();
    if (Text) feedback_.Show(Xor, {ShapeKey(*Text, nullptr, -1)});
}

// ---------------------------------------------------------------- commands

namespace drawtools_detail {

// The action takes the element, and the box takes the action. Nonzero ax and ay fix the
// proportions.
void StartElement(TSGBaseDrawBox& box, std::unique_ptr<rdraw::TSGElement> e, int ax = 0, int ay = 0) {
    box.StartAction(std::make_unique<TSGAddElementAction>(&box, ax, ay, std::move(e)), true);
}

}  // namespace drawtools_detail

void DrawPolyline(TSGBaseDrawBox& box) { StartElement(box, std::make_unique<rdraw::TSGPolyLine>(0, true)); }
void DrawPolygon(TSGBaseDrawBox& box) { StartElement(box, std::make_unique<rdraw::TSGPolygon>(0, true)); }
void DrawRectangle(TSGBaseDrawBox& box) { StartElement(box, std::make_unique<rdraw::TSGRectangle>(2, false)); }
void DrawRoundRectangle(TSGBaseDrawBox& box) {
    auto r = std::make_unique<rdraw::TSGRectangle>(2, false);
    r->Roundness = rdraw::SGPreferences().CornerRoundness;
    StartElement(box, std::move(r));
}
void DrawEllipse(TSGBaseDrawBox& box) { StartElement(box, std::make_unique<rdraw::TSGEllipse>(2, false)); }
void DrawArc(TSGBaseDrawBox& box) {
    auto a = std::make_unique<rdraw::TSGArc>(3, false);
    a->ArcStyle = rdraw::SGPreferences().ArcStyle;
    StartElement(box, std::move(a));
}
void InsertBlock(TSGBaseDrawBox& box) {
    auto& blocks = rdraw::SGBlocks();
    // Comes before the index is checked, so that falling back to block 0 finds a block.
    blocks.EnsureDefault();
    const auto& prefs = rdraw::SGPreferences();
    const int n = prefs.CurrentBlock >= 0 && prefs.CurrentBlock < blocks.Count() ? prefs.CurrentBlock : 0;
    const double h = blocks.GetBlock(n).Height();
    // The scale brings the block to the preferred height: a block 50 high with 20 wanted gets 0.4.
    // A block without height keeps scale 1.
    const double s = h > 0 ? prefs.CurrentBlockHeight / h : 1;
    StartElement(box, std::make_unique<rdraw::TSGBlockInsert>(n, TSGPoint{0, 0}, 0, s, s));
}
void DrawCircle2Points(TSGBaseDrawBox& box) { box.StartAction(std::make_unique<TSGDrawCircleAction>(&box, 0), true); }
void DrawCircle3Points(TSGBaseDrawBox& box) { box.StartAction(std::make_unique<TSGDrawCircleAction>(&box, 1), true); }
void DrawCircleCenterRadius(TSGBaseDrawBox& box) {
    box.StartAction(std::make_unique<TSGDrawCircleAction>(&box, 2), true);
}
void DrawSketch(TSGBaseDrawBox& box) {
    box.StartAction(std::make_unique<TSGSketchAction>(&box, std::make_unique<rdraw::TSGPolyLine>(1, true)), true);
}

void InsertPicture(TSGBaseDrawBox& box, const QImage& bitmap) {
    auto img = std::make_unique<rdraw::TSGImage>(2, false);
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    // The picture is held in the element as the bytes of a BMP file, independent of the caller's
    // image. Its pixel size then sets the proportions of the frame.
    bitmap.save(&buf, "BMP");
    img->Bitmap.bmp.assign(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    StartElement(box, std::move(img), bitmap.width(), bitmap.height());
}

TSGMeasuresAction* Measure(TSGBaseDrawBox& box) {
    box.StartAction(std::make_unique<TSGMeasuresAction>(&box), true);
    // The box owns the action, so the pointer is only borrowed and must not outlive it. It is null
    // if the box's current action is of another type.
    return dynamic_cast<TSGMeasuresAction*>(box.CurrentAction());
}

TSGAddTextAction* DrawText(TSGBaseDrawBox& box) {
    box.StartAction(std::make_unique<TSGAddTextAction>(&box), true);
    // Borrowed in the same way; until PrepareText is set on the returned action, clicks place
    // nothing.
    return dynamic_cast<TSGAddTextAction*>(box.CurrentAction());
}

}  // namespace kavro::rvector
