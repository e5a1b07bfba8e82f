/*
 * Drives three pointer tools that run as a draw box's action, and starts them. In the zoom tool,
 * pointer positions go through SetPoint into a dragged rectangle and a widened copy, DrawFeedback
 * shows both, and Zoom hands the dragged one to the box. The hand scroll lets the host shift the
 * picture during the drag and moves the world window once, at release. The pick tool changes no
 * view and reports presses to its callback. A tool ends by setting Finished.
 */
#include "rastereditor/vector/viewtools.h"

#include <algorithm>
#include <cmath>

#include "rastereditor/drawing/preferences.h"
#include "rastereditor/drawing/transformer.h"

namespace kavro::rvector {

using rsurface::Button;

// ---------------------------------------------------------------- zoom window

TSGZoomWindowAction::TSGZoomWindowAction(TSGBaseDrawBox* box)
    : TSGVectorAction(box),
      Dragged(std::make_unique<rdraw::TSGRectangle>(TSGPoint{0, 0}, TSGPoint{0, 0})),
      Shown(std::make_unique<rdraw::TSGRectangle>(TSGPoint{0, 0}, TSGPoint{0, 0})),
      Guide(std::make_unique<rdraw::TSGPolyLine>(2, false)) {
    Guide->Points.AddXY(0, 0);
    Guide->Points.AddXY(0, 0);
    Cursor = 7;
}

// Places the corners from PointCount on: before the first press both follow the pointer, after it
// only the second does. Shown is then fitted around the dragged rectangle.
void TSGZoomWindowAction::SetPoint(const TSGPoint& p) {
    Dragged->BeginUpdate();
    for (int i = PointCount; i < 2; ++i) Dragged->Points.SetPoint(i, p);
    Dragged->EndUpdate();
    if (PointCount == 0) return;
    const TSGRect e = rdraw::NormalizeSGRect(
        TSGRect{Dragged->Points[0].X, Dragged->Points[0].Y, Dragged->Points[1].X, Dragged->Points[1].Y});
    const auto& t = Owner->Transformer;
    const double W = t.X2 - t.X1, H = t.Y2 - t.Y1;
    // A view without width or height has no proportions to fit, and the ratios below would divide
    // by zero; Shown keeps its last corners.
    if (W <= 0 || H <= 0) return;
    const double ew = e.X2 - e.X1, eh = e.Y2 - e.Y1;
    // The larger ratio is the one that lets the whole dragged rectangle fit. In a 200 by 100 view
    // a 50 by 50 drag gives max(0.25, 0.5) = 0.5, so Shown becomes 100 by 50 and starts 25 left of
    // the drag.
    const double s = std::max(ew / W, eh / H);
    const double x0 = e.X1 - (s * W - ew) / 2;
    Shown->BeginUpdate();
    // Extra width is split between both sides, but extra height all goes to the low Y side,
    // because the rectangle hangs from Y2.
    Shown->Points.SetPoint(0, TSGPoint{x0, e.Y2 - s * H});
    Shown->Points.SetPoint(1, TSGPoint{x0 + s * W, e.Y2});
    Shown->EndUpdate();
    Shown->PointsChanged(nullptr);
}

// Works as a toggle: feedback that is already shown is only hidden. A caller that wants it redrawn
// must hide or forget it first.
void TSGZoomWindowAction::DrawFeedback() {
    if (Zooming) return;
    if (feedback_.Shown()) {
        feedback_.Hide(Xor);
        return;
    }
    const TSGRect e = rdraw::NormalizeSGRect(
        TSGRect{Dragged->Points[0].X, Dragged->Points[0].Y, Dragged->Points[1].X, Dragged->Points[1].Y});
    const TSGRect s = Shown->Extent;
    std::vector<XorKey> keys;
    guides_ = 0;
    const auto guide = [&](double x) {
        Guide->BeginUpdate();
        Guide->Points.SetPoint(0, TSGPoint{x, e.Y1});
        Guide->Points.SetPoint(1, TSGPoint{x, e.Y2});
        Guide->EndUpdate();
        keys.push_back(ShapeKey(*Guide, nullptr, -1));
        ++guides_;
    };
    // A guide is added only where the widening moved a side. On an unmoved side it would lie on
    // Shown's own edge, and two inverting lines on one place cancel out.
    if (!rdraw::SameValue6(e.X1, s.X1)) guide(e.X1);
    if (!rdraw::SameValue6(e.X2, s.X2)) guide(e.X2);
    keys.push_back(ShapeKey(*Shown, nullptr, -1));
    feedback_.Show(Xor, std::move(keys));
}

// Zooming stays set during ZoomToRect so that a repaint from there draws no feedback; the local
// guard clears it on every way out, exceptions included.
void TSGZoomWindowAction::Zoom() {
    Zooming = true;
    feedback_.Hide(Xor);
    struct Done {
        bool& z;
        ~Done() { z = false; }
    } done{Zooming};
    const TSGRect r = rdraw::NormalizeSGRect(
        TSGRect{Dragged->Points[0].X, Dragged->Points[0].Y, Dragged->Points[1].X, Dragged->Points[1].Y});
    Finished = true;
    Owner->ZoomToRect(r);
}

void TSGZoomWindowAction::MouseDown(Button b, std::uint8_t shift, int x, int y) {
    Shift = shift;
    if (b != Button::Left) return;
    if (PointCount > 0) feedback_.Hide(Xor);
    SetPoint(Owner->CurrentPoint);
    if (PointCount == 0) {
        StartPixelX = x;
        StartPixelY = y;
        PointCount = 1;
        // The first call, with PointCount still 0, set both corners but returned before fitting
        // Shown. This one fits it, so the feedback has a rectangle to draw.
        SetPoint(Owner->CurrentPoint);
        DrawFeedback();
    } else {
        Zoom();
    }
}

void TSGZoomWindowAction::MouseMove(std::uint8_t shift, int, int) {
    Shift = shift;
    if (PointCount == 0) return;
    feedback_.Hide(Xor);
    SetPoint(Owner->CurrentPoint);
    DrawFeedback();
}

void TSGZoomWindowAction::MouseUp(Button, std::uint8_t, int x, int y) {
    // Lets one drag do the work of two presses. A release 9 by 9 pixels away zooms; one 30 by 5
    // away does not, and the tool waits for the second press. Finished keeps the release after
    // that press from zooming again.
    if (PointCount > 0 && !Finished && std::abs(x - StartPixelX) > 8 && std::abs(y - StartPixelY) > 8) Zoom();
}

void TSGZoomWindowAction::KeyPress(char& key) {
    if (key == 27) {
        feedback_.Hide(Xor);
        // Escape ends the tool without zooming and leaves the key in place, while Enter below also
        // consumes it.
        Finished = true;
    } else if (key == 13) {
        feedback_.Hide(Xor);
        if (PointCount > 0) Zoom();
        Finished = true;
        key = 0;
    }
}

void TSGZoomWindowAction::PaintFeedback() {
    // Without this the slot could still count as shown, and DrawFeedback would hide instead of
    // draw.
    feedback_.Forget();
    if (!Zooming && PointCount > 0) DrawFeedback();
}

// ---------------------------------------------------------------- hand scroll

TSGHandScrollAction::TSGHandScrollAction(TSGBaseDrawBox* box, int dpi) : TSGVectorAction(box), Dpi(dpi) { Cursor = 1; }

void TSGHandScrollAction::MouseDown(Button b, std::uint8_t shift, int x, int y) {
    Shift = shift;
    if (b != Button::Left && b != Button::Middle) return;
    SetCursor(2);
    StartPixelX = LastPixelX = x;
    StartPixelY = LastPixelY = y;
    Dragging = true;
    Owner->Updating = true;
}

void TSGHandScrollAction::MouseMove(std::uint8_t shift, int x, int y) {
    Shift = shift;
    if (!Dragging) return;
    // Whole-number division: 96 dpi gives 3, so a move is skipped while both distances from the
    // last followed position are below 3 pixels.
    const int d = Dpi / 30;
    if (std::abs(x - LastPixelX) < d && std::abs(y - LastPixelY) < d) return;
    ++Steps;
    // The offset is the total since the press, not the step since the last call.
    if (View.ShiftPicture) View.ShiftPicture(x - StartPixelX, y - StartPixelY);
    LastPixelX = x;
    LastPixelY = y;
}

void TSGHandScrollAction::MouseUp(Button b, std::uint8_t, int, int) {
    if (!Dragging || (b != Button::Left && b != Button::Middle)) return;
    SetCursor(1);
    Dragging = false;
    auto& t = Owner->Transformer;
    // Measures to the last followed position, not to the release point, so the world window agrees
    // with the shift the host last showed.
    const double dx = t.PixelsToWorldX(LastPixelX - StartPixelX), dy = t.PixelsToWorldY(LastPixelY - StartPixelY);
    // Both edges of an axis move by the same amount, so the window keeps its size while it moves
    // against the drag.
    t.SetWorldWindow(t.X1 - dx, t.X2 - dx, t.Y1 - dy, t.Y2 - dy);
    Owner->Updating = false;
    Owner->Repaint();
}

void TSGHandScrollAction::KeyPress(char& key) {
    if (key != 13 && key != 27) return;
    Owner->Updating = false;
    // With Dragging cleared a later release returns at once, and the world window stays where it
    // was before the drag.
    Dragging = false;
    Finished = true;
}

// ---------------------------------------------------------------- pick

TSGElementClickAction::TSGElementClickAction(TSGBaseDrawBox* box, TSGElementClickEvent onClick)
    : TSGVectorAction(box), OnElementClick(std::move(onClick)) {
    box->ClearSelection();
    Cursor = crHelp;
}

void TSGElementClickAction::MouseDown(Button b, std::uint8_t shift, int x, int y) {
    Shift = shift;
    const int i = FindElementAt(Owner->CurrentPoint, rdraw::SGPreferences().ApertureWidth);
    if (i >= 0) {
        LastIndex = i;
        if (OnElementClick) OnElementClick(Owner, b, shift, x, y, ActionID, Owner->Elements.Get(i), i);
        return;
    }
    // A miss is reported too, with recno -1 and the element at LastIndex, or null when that index
    // is outside the list. Receivers must tell a hit by recno, not by the element.
    rdraw::TSGElement* last =
        LastIndex >= 0 && LastIndex < Owner->Elements.Count() ? Owner->Elements.Get(LastIndex) : nullptr;
    if (OnElementClick) OnElementClick(Owner, b, shift, x, y, ActionID, last, -1);
}

void TSGElementClickAction::KeyPress(char& key) {
    if (key != 13 && key != 27) return;
    Finished = true;
    key = 0;
}

void StartZoomWindow(TSGBaseDrawBox& box) { box.StartAction(std::make_unique<TSGZoomWindowAction>(&box), true); }

void StartHandScroll(TSGBaseDrawBox& box, int dpi) {
    box.StartAction(std::make_unique<TSGHandScrollAction>(&box, dpi), true);
}

void PickElement(TSGBaseDrawBox& box, const std::string& name, TSGElementClickEvent onClick) {
    auto a = std::make_unique<TSGElementClickAction>(&box, std::move(onClick));
    a->ActionID = name;
    box.StartAction(std::move(a), true);
}

}  // namespace kavro::rvector
