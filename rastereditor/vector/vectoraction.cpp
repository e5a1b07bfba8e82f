/*
 * Gives the vector tools their common ground: picking, erasable feedback and undo records.
 * ShapeKey turns an element into a key of integers, a slot toggles its keys in the layer's set,
 * and FigureOf turns a key into device pixels. A repaint empties the layer and has the tool draw
 * its feedback again. A change is recorded before the elements are edited, an addition once they
 * are in the list.
 */
#include "rastereditor/vector/vectoraction.h"

#include <algorithm>
#include <cmath>

#include "rastereditor/drawing/preferences.h"
#include "rastereditor/drawing/transformer.h"

namespace kavro::rvector {

const rdraw::TSGElement* ConstructionElement = nullptr;

TSGVectorOptions& SGVectorOptions() {
    static TSGVectorOptions options;
    return options;
}

namespace {
constexpr int kQtLeft = 0x01000012, kQtUp = 0x01000013, kQtRight = 0x01000014, kQtDown = 0x01000015;
}

bool IsKeyLeft(int key) { return key == 37 || key == kQtLeft; }
bool IsKeyUp(int key) { return key == 38 || key == kQtUp; }
bool IsKeyRight(int key) { return key == 39 || key == kQtRight; }
bool IsKeyDown(int key) { return key == 40 || key == kQtDown; }

namespace {
// Rounding to a millionth lets a shape worked out twice give one key: 0.1 + 0.2 and 0.3 both
// become 300000. Infinities and NaN become 0 and large values are held at 9e18, since converting a
// double beyond the integer's range is undefined.
std::int64_t Quantised(double v) {
    if (!std::isfinite(v)) return 0;
    const double q = std::nearbyint(v * 1e6);
    if (q > 9e18) return static_cast<std::int64_t>(9e18);
    if (q < -9e18) return static_cast<std::int64_t>(-9e18);
    return static_cast<std::int64_t>(q);
}
}  // namespace

XorKey ShapeKey(const rdraw::TSGElement& e, const rdraw::TSGGraphicsTransformer* t, int controlKind) {
    XorKey k;
    const rdraw::TSGPointsList& pts = e.GetDrawPoints();
    const rdraw::TSGMatrix m = e.GetTransform();
    k.reserve(static_cast<std::size_t>(2 * pts.Count() + 4));
    k.push_back(e.ElementType());
    k.push_back(controlKind);
    k.push_back(pts.Count());
    for (int i = 0; i < pts.Count(); ++i) {
        const TSGPoint p = rdraw::TransformSGPoint(pts[i], m);
        k.push_back(Quantised(p.X));
        k.push_back(Quantised(p.Y));
    }
    if (controlKind >= 0) {
        const rdraw::TSGPointsList cps = e.GetControlPoints(t);
        k.push_back(cps.Count());
        for (int i = 0; i < cps.Count(); ++i) {
            const TSGPoint p = rdraw::TransformSGPoint(cps[i], m);
            k.push_back(Quantised(p.X));
            k.push_back(Quantised(p.Y));
        }
    }
    return k;
}

XorFigure FigureOf(const XorKey& key, const rdraw::TSGGraphicsTransformer& t) {
    XorFigure f;
    // Skips the type and the handle kind. Both runs share this position, so the handles are read
    // from where the outline ended, and a key that is too short just ends the run.
    std::size_t at = 2;
    const auto run = [&](std::vector<gdi::Point>& out) {
        if (at >= key.size()) return;
        const std::int64_t n = key[at++];
        for (std::int64_t i = 0; i < n && at + 1 < key.size(); ++i, at += 2)
            out.push_back(t.WorldToDevice(TSGPoint{key[at] / 1e6, key[at + 1] / 1e6}));
    };
    run(f.Outline);
    if (key.size() > 1 && key[1] >= 0) run(f.Handles);
    return f;
}

void TSGXorLayer::Toggle(const XorKey& key) {
    auto [it, added] = shown_.insert(key);
    if (!added) shown_.erase(it);
}

void TSGXorSlot::Show(TSGXorLayer& layer, std::vector<XorKey> keys) {
    // The old keys are toggled out before they are overwritten. Once the layer has been cleared,
    // the slot needs Forget first, or this toggle would draw the old shapes again.
    Hide(layer);
    keys_ = std::move(keys);
    for (const XorKey& k : keys_) layer.Toggle(k);
    shown_ = true;
}

void TSGXorSlot::Hide(TSGXorLayer& layer) {
    if (!shown_) return;
    for (const XorKey& k : keys_) layer.Toggle(k);
    keys_.clear();
    shown_ = false;
}

double TSGVectorAction::Tolerance(int aperturePixels) const {
    const int half = aperturePixels / 2;
    const auto& t = Owner->Transformer;
    // The root of 2 reaches the corner of the aperture's square: 10 pixels at one world unit each
    // give 5 * 1.414 = 7.07. The halving drops a remainder, so 9 counts as 8.
    return std::max(t.PixelsToWorldX(half), t.PixelsToWorldY(half)) * std::sqrt(2.0);
}

int TSGVectorAction::FindElementAt(const TSGPoint& p, int aperturePixels) const {
    const double tol = Tolerance(aperturePixels);
    const bool inside = rdraw::SGPreferences().SelectPickingInside;
    // Later elements lie on top, so the search runs from the end and stops at the first hit.
    for (int i = Owner->Elements.Count() - 1; i >= 0; --i) {
        const rdraw::TSGElement* e = Owner->Elements.Get(i);
        if (!e->Visible) continue;
        double d = 0;
        if (e->HitTest(p, d, true, inside, tol) != rdraw::kHitNothing) return i;
    }
    return -1;
}

void TSGVectorAction::RepaintBox() {
    // Repaint may call Paint itself; the counter tells whether it did, so the feedback is not
    // painted twice.
    const int before = painting_;
    Owner->Repaint();
    if (painting_ == before) Paint();
}

void TSGVectorAction::Paint() {
    ++painting_;
    Xor.Clear();
    PaintFeedback();
}

void TSGVectorAction::SetCursor(int c) {
    if (Cursor == c) return;
    Cursor = c;
    // A tool that is not the current one just remembers its cursor and leaves the box's alone.
    if (Owner->CurrentAction() == this) Owner->BoxCursor = c;
}

void RecordChange(TSGBaseDrawBox& box, const std::vector<std::int32_t>& indexes) {
    box.RedoPool.Clear(true);
    box.UndoPool.Record(2, box.Elements, indexes);
}

void RecordAddition(TSGBaseDrawBox& box, const std::vector<std::int32_t>& indexes) {
    box.RedoPool.Clear(true);
    box.UndoPool.Record(1, box.Elements, indexes);
}

TSGPoint SnapAngle15(const TSGPoint& a, const TSGPoint& p) {
    const double d = rdraw::Distance(a, p);
    if (d == 0) return p;
    const double step = M_PI / 12;
    // From (0, 0) to (10, 3) the angle is 16.7 degrees, which rounds to 15; at the same distance
    // of 10.44 that gives (10.08, 2.70).
    const double ang = std::nearbyint(rdraw::SegmentAngle(a, p) / step) * step;
    return TSGPoint{a.X + d * std::cos(ang), a.Y + d * std::sin(ang)};
}

TSGPoint Ortho(const TSGPoint& previous, const TSGPoint& p) { return rdraw::OrthoSnapPoint(previous, p); }

}  // namespace kavro::rvector
