/*
 * Turns mouse and key input in a draw box into a new selection, or into a move, rotation or
 * scaling of the present one. A press picks the mode: a frame handle or a selected element starts
 * a transformation, an empty spot starts a band. Motion stores the new point and redraws the XOR
 * feedback; release carries the result out and returns to idle. Preview and final result share one
 * matrix, computed from Anchor, MovePoint and TransformKind. Previews are drawn from clones, so
 * the elements keep their points until release.
 */
#include "rastereditor/vector/selecttool.h"

#include <algorithm>
#include <cmath>

#include "rastereditor/drawing/preferences.h"
#include "rastereditor/drawing/transformer.h"

namespace kavro::rvector {

using rdraw::TSGMatrix;
using rsurface::Button;

namespace selecttool_detail {

// Compares exactly with the sentinel, so a real extent of zero width, such as a vertical line's,
// still counts as something.
bool IsEmpty(const TSGRect& r) {
    const TSGRect e = rdraw::EmptyExtent();
    return r.X1 == e.X1 && r.Y1 == e.Y1 && r.X2 == e.X2 && r.Y2 == e.Y2;
}

// The union that takes the empty extent as nothing.
TSGRect Join(const TSGRect& a, const TSGRect& b) {
    if (IsEmpty(a)) return b;
    if (IsEmpty(b)) return a;
    return TSGRect{std::min(a.X1, b.X1), std::min(a.Y1, b.Y1), std::max(a.X2, b.X2), std::max(a.Y2, b.Y2)};
}

}  // namespace selecttool_detail

using namespace selecttool_detail;

TSGRect SelectionExtent(const TSGBaseDrawBox& box) {
    TSGRect r = rdraw::EmptyExtent();
    for (std::int32_t i : box.Selection.Values()) {
        // The selection holds indexes, so one that no longer fits the element list is skipped.
        if (i < 0 || i >= box.Elements.Count()) continue;
        r = Join(r, box.Elements.Get(i)->Extent);
    }
    return r;
}

// Adds to the selection without clearing it, so MouseUp clears first when the band is to replace
// it.
bool SelectInRect(TSGBaseDrawBox& box, const TSGRect& rect, TSGRect& extent) {
    auto& prefs = rdraw::SGPreferences();
    const std::int32_t limit = prefs.MinDrawLimit;
    const int cursor = box.BoxCursor;
    prefs.MinDrawLimit = 0;
    box.BoxCursor = crHourGlass;
    // The destructor puts the drawing limit and the cursor back on every way out, an exception
    // included.
    struct Restore {
        rdraw::TSGPreferences& p;
        TSGBaseDrawBox& b;
        std::int32_t limit;
        int cursor;
        ~Restore() {
            p.MinDrawLimit = limit;
            b.BoxCursor = cursor;
        }
    } restore{prefs, box, limit, cursor};
    extent = rdraw::EmptyExtent();
    bool found = false;
    for (int i = box.Elements.Count() - 1; i >= 0; --i) {
        const rdraw::TSGElement* e = box.Elements.Get(i);
        if (!rdraw::RectInsideRect(e->Extent, rect)) continue;
        box.Selection.Add(i);
        extent = Join(extent, e->Extent);
        found = true;
    }
    return found;
}

// The band is a closed ring, four corners plus the first again. Its points are created here
// because SetPoint overwrites them by index.
TSGDefaultAction::TSGDefaultAction(TSGBaseDrawBox* box)
    : TSGVectorAction(box), RubberBand(std::make_unique<rdraw::TSGPolyLine>(5, false)) {
    RubberBand->BeginUpdate();
    for (int i = 0; i < 5; ++i) RubberBand->Points.AddXY(0, 0);
    RubberBand->EndUpdate();
}

TSGMatrix TSGDefaultAction::CurrentMatrix() const {
    switch (TransformKind) {
        case 1: return rdraw::TranslationMatrix(MovePoint.X - Anchor.X, MovePoint.Y - Anchor.Y);
        case 2: return rdraw::RotationMatrix(Anchor, rdraw::SegmentAngle(Anchor, MovePoint));
        case 3: {
            // Each factor is the pointer's distance from the anchor over that at the press: 60
            // against a StartWidth of 40 gives 1.5. The absolute value prevents mirroring when the
            // pointer crosses the anchor.
            double sx = StartWidth == 0 ? 0 : std::fabs(MovePoint.X - Anchor.X) / StartWidth;
            double sy = StartHeight == 0 ? 0 : std::fabs(MovePoint.Y - Anchor.Y) / StartHeight;
            // A side handle has one start size of 0 and so a factor of 0, which is set to 1 here
            // to leave that axis unscaled.
            if (ScaleAxes != 0 || SGVectorOptions().SnapAidOn()) {
                if (ScaleAxes == 1) sy = 1;
                if (ScaleAxes == 2) sx = 1;
            } else {
                // A corner keeps the proportions by the larger ratio: 1.5 and 1.2 scale both axes
                // by 1.5.
                sx = sy = std::max(sx, sy);
            }
            return rdraw::ScalingMatrix(Anchor, sx, sy);
        }
        default: return rdraw::IdentityMatrix();
    }
}

// Handles are measured where the frame's current transform puts them. At equal distances the lower
// index wins, since a later one must be strictly nearer.
int TSGDefaultAction::HitFrameHandle(const TSGPoint& p, double tol) const {
    if (!Frame) return -1;
    const rdraw::TSGPointsList cps = Frame->GetControlPoints(&Owner->Transformer);
    const TSGMatrix m = Frame->GetTransform();
    int best = -1;
    double bestD = 0;
    for (int i = 0; i < cps.Count(); ++i) {
        const double d = rdraw::Distance(p, rdraw::TransformSGPoint(cps[i], m));
        if (d <= tol && (best < 0 || d < bestD)) {
            best = i;
            bestD = d;
        }
    }
    return best;
}

int TSGDefaultAction::HoverCursor(int h) const {
    static const int kScale[8] = {crSizeNWSE, crSizeNS, crSizeNESW, crSizeWE, crSizeNWSE, crSizeNS, crSizeNESW, crSizeWE};
    if (h >= 0 && h < 8) return kScale[h];
    if (h == 8) return crSizeAll;
    if (h == 9) return 15;
    return crDefault;
}

void TSGDefaultAction::ShowBand() {
    band_.Show(Xor, {ShapeKey(*RubberBand, nullptr, -1)});
}

void TSGDefaultAction::ShowFrame() {
    if (!DefaultCanTransform || !Frame || frame_.Shown()) return;
    frame_.Show(Xor, {ShapeKey(*Frame, &Owner->Transformer, 0)});
}

void TSGDefaultAction::HideFrame() { frame_.Hide(Xor); }

// The transform goes first because that call also gives Frame the matrix ShowFrame then draws it
// with.
void TSGDefaultAction::ShowFeedback(bool withFrame) {
    if (DefaultCanTransform && !feedback_.Shown()) DrawOrApplyTransform(false);
    if (withFrame) ShowFrame();
}

// Applying depends on the feedback having been shown: without it, nothing changes even when apply
// is true.
void TSGDefaultAction::HideFeedback(bool apply) {
    HideFrame();
    if (DefaultCanTransform && feedback_.Shown()) {
        feedback_.Hide(Xor);
        if (apply) DrawOrApplyTransform(true);
    }
}

// Outside mode 2 this does nothing, so callers must leave Mode alone until it has run.
void TSGDefaultAction::DrawOrApplyTransform(bool apply) {
    if (Mode != 2) return;
    const TSGMatrix m = CurrentMatrix();
    if (Frame) Frame->SetTransform(m);
    auto& list = Owner->Elements;
    std::vector<XorKey> keys;
    std::vector<std::int32_t> movable;
    for (std::int32_t i : Owner->Selection.Values())
        if (i >= 0 && i < list.Count() && list.Get(i)->Movable) movable.push_back(i);
    if (!apply) {
        keys.reserve(movable.size());
        for (std::int32_t i : movable) {
            auto copy = rdraw::CloneElement(*list.Get(i));
            copy->SetTransform(m);
            copy->DrawState = 2;
            keys.push_back(ShapeKey(*copy, nullptr, -1));
        }
        feedback_.Show(Xor, std::move(keys));
        return;
    }
    // Uses the keys MouseUp stored, so Shift and Ctrl count as held at release, not at the press.
    const bool copies = (Shift & rsurface::ssShift) && (Shift & rsurface::ssCtrl);
    // Copies leave the originals as they were: their step takes the copies out again.
    if (!movable.empty() && !copies) RecordChange(*Owner, Owner->Selection.Values());
    std::vector<std::int32_t> made;
    // Adding copies lengthens the list during the loop, but movable was filled beforehand, so the
    // copies are not visited.
    for (std::int32_t i : movable) {
        rdraw::TSGElement* e = list.Get(i);
        e->SetTransform(m);
        if (copies) {
            // The clone is taken while the original carries the matrix. The clone makes it
            // permanent and the original drops it, ending where it began.
            auto copy = rdraw::CloneElement(*e);
            copy->ApplyTransform();
            copy->PointsChanged(&Owner->Transformer);
            e->ResetTransform();
            e->PointsChanged(&Owner->Transformer);
            made.push_back(list.Add(std::move(copy)));
        } else {
            e->ApplyTransform();
            e->PointsChanged(&Owner->Transformer);
        }
    }
    if (Frame) Frame->ApplyTransform();
    if (!made.empty()) {
        RecordAddition(*Owner, made);
        Owner->Selection.Clear();
        for (std::int32_t i : made) Owner->Selection.Add(i);
    }
    list.Modified = list.Modified || !movable.empty();
}

void TSGDefaultAction::FitFrame(const TSGRect& r) {
    if (!Frame) {
        Frame = std::make_unique<rdraw::TSGRectangle>(TSGPoint{r.X1, r.Y1}, TSGPoint{r.X2, r.Y2});
        return;
    }
    // A frame kept from a finished rotation may still be turned, so its transform and angle are
    // cleared before the upright corners go in.
    Frame->ResetTransform();
    Frame->SetAngle(0);
    Frame->BeginUpdate();
    Frame->Points.SetPoint(0, TSGPoint{r.X1, r.Y1});
    Frame->Points.SetPoint(1, TSGPoint{r.X2, r.Y2});
    Frame->EndUpdate();
    Frame->PointsChanged(&Owner->Transformer);
}

void TSGDefaultAction::UpdateFrame() {
    HideFrame();
    if (DefaultCanTransform && Owner->Selection.Count() > 0) {
        const TSGRect r = SelectionExtent(*Owner);
        if (IsEmpty(r)) return;
        FitFrame(r);
        ShowFrame();
    } else {
        Frame.reset();
    }
}

void TSGDefaultAction::SnapRotation(TSGPoint& p) const {
    if ((Shift & rsurface::ssCtrl) && TransformKind == 2) p = SnapAngle15(Anchor, p);
}

// In band mode CornerIndex tells which corners p fills: 0 sets both, 1 the second alone. Corners
// (10,10) and (50,30) give the ring (10,10), (10,30), (50,30), (50,10), (10,10).
void TSGDefaultAction::SetPoint(TSGPoint p) {
    if (Mode == 1) {
        for (int i = CornerIndex; i < 2; ++i) Corners[i] = p;
        const TSGPoint& a = Corners[0];
        const TSGPoint& b = Corners[1];
        const TSGPoint ring[5] = {{a.X, a.Y}, {a.X, b.Y}, {b.X, b.Y}, {b.X, a.Y}, {a.X, a.Y}};
        RubberBand->BeginUpdate();
        for (int i = 0; i < 5; ++i) RubberBand->Points.SetPoint(i, ring[i]);
        RubberBand->EndUpdate();
    } else if (Mode == 2) {
        if (SGVectorOptions().UseOrto) p = Ortho(Anchor, p);
        MovePoint = p;
    }
}

void TSGDefaultAction::MouseDown(Button b, std::uint8_t shift, int x, int y) {
    if (b != Button::Left) return;
    Shift = shift;
    // Read before hiding, since a handle can be grabbed only on a frame that was visible at the
    // press.
    const bool wasShown = frame_.Shown();
    HideFrame();
    ButtonDown = true;
    DownPixelX = x;
    DownPixelY = y;
    if (Mode == 1) band_.Hide(Xor);
    DownWorld = Owner->CurrentPoint;
    if (Mode != 0) return;
    if (DefaultCanTransform && wasShown && Frame) {
        const int h = HitFrameHandle(DownWorld, Tolerance(rdraw::SGPreferences().ApertureWidth));
        if (h >= 0) {
            const TSGRect e = Frame->Extent;
            const double x0 = e.X1, x1 = e.X2, y0 = e.Y1, y1 = e.Y2;
            const double xm = (x0 + x1) / 2, ym = (y0 + y1) / 2;
            const TSGPoint centre{xm, ym};
            const std::uint8_t kind = Frame->ControlPointKind(h);
            if (kind == 1) {
                struct Row {
                    TSGPoint move, anchor;
                    std::uint8_t axes;
                };
                // Each handle is paired with the fixed point opposite it. For an extent from (0,0)
                // to (40,20), handle 0 moves (0,0) against (40,20); handle 1 moves (20,0) against
                // (20,20), so its StartWidth is 0.
                const Row rows[8] = {{{x0, y0}, {x1, y1}, 0}, {{xm, y0}, {xm, y1}, 2}, {{x1, y0}, {x0, y1}, 0},
                                     {{x1, ym}, {x0, ym}, 1}, {{x1, y1}, {x0, y0}, 0}, {{xm, y1}, {xm, y0}, 2},
                                     {{x0, y1}, {x1, y0}, 0}, {{x0, ym}, {x1, ym}, 1}};
                MovePoint = rows[h].move;
                Anchor = rows[h].anchor;
                ScaleAxes = rows[h].axes;
                StartWidth = std::fabs(Anchor.X - MovePoint.X);
                StartHeight = std::fabs(Anchor.Y - MovePoint.Y);
                TransformKind = 3;
                CornerIndex = 1;
            } else if (kind == 2) {
                Anchor = MovePoint = centre;
                OriginCorner = TSGPoint{x0, y1};
                TransformKind = 1;
            } else {
                Anchor = MovePoint = centre;
                TransformKind = 2;
            }
            StartExtent = SelectionExtent(*Owner);
            Mode = 2;
            ShowFeedback(true);
            return;
        }
    }
    const int hit = FindElementAt(DownWorld, PickAperture);
    if (hit >= 0) {
        JustSelected = false;
        // Shift alone toggles the element; with Ctrl or Alt added, the press acts like a plain
        // one.
        if ((shift & rsurface::ssShift) && !(shift & (rsurface::ssCtrl | rsurface::ssAlt))) {
            if (Owner->Selection.IndexOf(hit) >= 0) Owner->Selection.Remove(hit);
            else Owner->Selection.Add(hit);
        } else {
            HideFrame();
            // Pressing a selected element starts moving the whole selection, so a multiple
            // selection survives. An unselected one replaces the selection and waits for MouseMove
            // to start the drag.
            if (DefaultCanTransform && Owner->Selection.IndexOf(hit) >= 0) {
                StartExtent = SelectionExtent(*Owner);
                Mode = 2;
                TransformKind = 1;
                Anchor = MovePoint = DownWorld;
                OriginCorner = TSGPoint{StartExtent.X1, StartExtent.Y2};
                ShowFeedback(true);
            } else {
                Owner->Selection.Clear();
                Owner->Selection.Add(hit);
                JustSelected = true;
                Anchor = DownWorld;
            }
        }
        if (Mode == 0) RepaintBox();
        return;
    }
    RepaintBox();
    Mode = 1;
    CornerIndex = 0;
    SetPoint(DownWorld);
    CornerIndex = 1;
}

void TSGDefaultAction::MouseMove(std::uint8_t shift, int x, int y) {
    Shift = shift;
    // A fresh selection turns into a drag once the pointer is more than 2 pixels off on either
    // axis: 2 is still a click, 3 moves.
    if (DefaultCanTransform && Owner->MouseIsDown && Mode == 0 && JustSelected &&
        (std::abs(x - DownPixelX) > 2 || std::abs(y - DownPixelY) > 2)) {
        HideFeedback(false);
        Frame.reset();
        StartExtent = SelectionExtent(*Owner);
        Mode = 2;
        TransformKind = 1;
        Anchor = DownWorld;
        OriginCorner = TSGPoint{StartExtent.X1, StartExtent.Y2};
        SetPoint(Owner->CurrentPoint);
        ShowFeedback(false);
        JustSelected = false;
        return;
    }
    if (ButtonDown && Mode == 1) {
        band_.Hide(Xor);
        SetPoint(Owner->CurrentPoint);
        ShowBand();
        return;
    }
    if (ButtonDown && Mode == 2) {
        // Must come before SetPoint and ShowFeedback, which draws no new preview while the old one
        // still counts as shown.
        HideFeedback(false);
        TSGPoint p = InputPoint();
        if (SGVectorOptions().SnapAidOn()) {
            if (!Frame && Owner->Selection.Count() > 0) {
                const TSGRect r = SelectionExtent(*Owner);
                if (!IsEmpty(r)) {
                    FitFrame(r);
                    OriginCorner = TSGPoint{r.X1, r.Y2};
                }
            }
            if (TransformKind == 1 && Frame) {
                const TSGPoint& cur = Owner->CurrentPoint;
                // The selection's corner is filtered, not the pointer. With the corner at (10,30),
                // Anchor (15,20) and the pointer at (27,20), c is (22,30); if the filter returns
                // (20,30), p becomes (25,20) and the corner lands on it.
                const TSGPoint c{OriginCorner.X + cur.X - Anchor.X, OriginCorner.Y + cur.Y - Anchor.Y};
                const TSGPoint s = Owner->FilterPoint(c, Shift);
                p = TSGPoint{Anchor.X + s.X - OriginCorner.X, Anchor.Y + s.Y - OriginCorner.Y};
            }
        }
        SnapRotation(p);
        SetPoint(p);
        ShowFeedback(true);
        return;
    }
    if (!Owner->MouseIsDown && DefaultCanTransform && Frame && frame_.Shown()) {
        const int h = HitFrameHandle(Owner->CurrentPoint, Tolerance(rdraw::SGPreferences().ApertureWidth));
        SetCursor(HoverCursor(h));
    }
}

void TSGDefaultAction::MouseUp(Button, std::uint8_t shift, int, int) {
    Shift = shift;
    if (Mode == 1) {
        band_.Hide(Xor);
        SetPoint(Owner->CurrentPoint);
        const TSGRect r = rdraw::NormalizeSGRect(TSGRect{Corners[0].X, Corners[0].Y, Corners[1].X, Corners[1].Y});
        const bool wasEmpty = Owner->Selection.Count() == 0;
        Owner->Selection.Clear();
        TSGRect ext;
        const bool found = SelectInRect(*Owner, r, ext);
        Mode = 0;
        if ((!wasEmpty && !found) || (found && wasEmpty)) RepaintBox();
    } else if (Mode == 2 && DefaultCanTransform) {
        // Comes before Mode is reset, because applying works in mode 2 alone.
        HideFeedback(true);
        Mode = 0;
        RepaintBox();
    }
    ButtonDown = false;
    JustSelected = false;
    Mode = 0;
    // Runs last so that the frame is fitted to the final selection and its new extents.
    UpdateFrame();
    SetCursor(crDefault);
}

void TSGDefaultAction::KeyPress(char& key) {
    if (key != 27) return;
    if (Mode == 2) HideFeedback(false);
    HideFrame();
    Frame.reset();
    Mode = 0;
    if (Owner->Selection.Count() > 0) {
        // Taken before the selection is cleared, because it decides whether a repaint is due.
        const TSGRect r = SelectionExtent(*Owner);
        Owner->Selection.Clear();
        if (!IsEmpty(r)) RepaintBox();
    }
    SetCursor(crDefault);
}

void TSGDefaultAction::PaintFeedback() {
    const bool hadFrame = frame_.Shown();
    // The repaint has wiped the XOR images, so the slots just forget them; hiding would draw them
    // once more.
    band_.Forget();
    frame_.Forget();
    feedback_.Forget();
    if (hadFrame && Owner->Selection.Count() == 0) {
        Frame.reset();
        return;
    }
    // While idle, the elements may have been changed by other commands, so the frame is refitted
    // when their extent no longer matches.
    if (Mode == 0 && Frame && Owner->Selection.Count() > 0) {
        const TSGRect r = SelectionExtent(*Owner);
        if (!IsEmpty(r) && !rdraw::SameSGRect(r, Frame->Extent)) FitFrame(r);
    }
    if (Mode == 1) {
        return;
    }
    if (Mode == 2) DrawOrApplyTransform(false);
    ShowFrame();
}

}  // namespace kavro::rvector
