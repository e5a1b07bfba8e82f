#pragma once
// What the vector tools share: the XOR feedback layer, the pick tolerance,
// the element search under the pointer and the undo records of an edit.
#include <cstdint>
#include <functional>
#include <set>
#include <vector>

#include "platform/gdi/canvas.h"
#include "rastereditor/drawing/elements.h"
#include "rastereditor/surface/drawbox.h"

namespace kavro::rvector {

using rdraw::TSGPoint;
using rdraw::TSGRect;
using rsurface::TSGBaseDrawBox;

// Cursors of the platform that are not the library's numbered ones.
enum : int {
    crDefault = 0,
    crSizeNESW = -6,
    crSizeNS = -7,
    crSizeNWSE = -8,
    crSizeWE = -9,
    crHourGlass = -11,
    crHelp = -20,
    crHandPoint = -21,
    crSizeAll = -22,
};

// Key codes as the box hands them on: the widget gives Qt's, older callers
// the platform's virtual keys.
bool IsKeyLeft(int key);
bool IsKeyRight(int key);
bool IsKeyUp(int key);
bool IsKeyDown(int key);

// One shape as the screen shows it: type, handle kind (-1 none), the
// number of points and the points after the element's transform, rounded to
// a millionth, then the number of handles and the handles.
using XorKey = std::vector<std::int64_t>;
XorKey ShapeKey(const rdraw::TSGElement& e, const rdraw::TSGGraphicsTransformer* t, int controlKind);

// A shape of the XOR layer in device pixels: its outline and its handles.
struct XorFigure {
    std::vector<gdi::Point> Outline;
    std::vector<gdi::Point> Handles;
};
XorFigure FigureOf(const XorKey& key, const rdraw::TSGGraphicsTransformer& t);

// The screen's XOR drawing: a shape drawn twice is gone.
class TSGXorLayer {
public:
    void Toggle(const XorKey& key);
    void Clear() { shown_.clear(); }
    int Count() const { return static_cast<int>(shown_.size()); }
    bool Shows(const XorKey& key) const { return shown_.count(key) != 0; }
    const std::set<XorKey>& Shapes() const { return shown_; }

private:
    std::set<XorKey> shown_;
};

// A piece of feedback that remembers what it drew, so that erasing draws
// exactly that again.
class TSGXorSlot {
public:
    void Show(TSGXorLayer& layer, std::vector<XorKey> keys);
    void Hide(TSGXorLayer& layer);
    // The screen was repainted: nothing of it is left.
    void Forget() {
        keys_.clear();
        shown_ = false;
    }
    bool Shown() const { return shown_; }

private:
    std::vector<XorKey> keys_;
    bool shown_ = false;
};

// Switches of every vector tool of the program.
struct TSGVectorOptions {
    bool UseOrto = false;
    // Guidelines, grid snapping, AccuSnap snapped or AccuDraw constrained.
    std::function<bool()> SnapAidsActive;
    bool SnapAidOn() const { return SnapAidsActive && SnapAidsActive(); }
};
TSGVectorOptions& SGVectorOptions();

// The element a drawing tool is placing, for the snap search; null when none.
extern const rdraw::TSGElement* ConstructionElement;

class TSGVectorAction : public rsurface::TSGBaseAction {
public:
    explicit TSGVectorAction(TSGBaseDrawBox* box) : TSGBaseAction(box) {}
    bool UsesAccuSnap = false;
    bool UsesAccuDraw = false;
    TSGXorLayer Xor;
    // Modifier keys of the event being handled.
    std::uint8_t Shift = 0;

    // Half the aperture along X and Y in world units, the larger, times the root of 2.
    double Tolerance(int aperturePixels) const;
    // The pointer through the drawing aids.
    TSGPoint InputPoint() const { return Owner->FilterPoint(Owner->CurrentPoint, Shift); }
    // The topmost element within the aperture, -1 when none.
    int FindElementAt(const TSGPoint& p, int aperturePixels) const;
    // The box repaints, which wipes the XOR drawing; the tool draws its feedback again.
    void RepaintBox();
    void Paint() final;
    void SetCursor(int c);

protected:
    virtual void PaintFeedback() {}

private:
    int painting_ = 0;
};

// One undo step of kind-2 records for the listed elements; the redo pool is emptied.
void RecordChange(TSGBaseDrawBox& box, const std::vector<std::int32_t>& indexes);
// One undo step that takes the elements at `indexes`, just added, out again.
void RecordAddition(TSGBaseDrawBox& box, const std::vector<std::int32_t>& indexes);

// p turned about a to the nearest multiple of 15 degrees (ties to even), its distance kept.
TSGPoint SnapAngle15(const TSGPoint& a, const TSGPoint& p);

// Ortho: p held to the horizontal or vertical through the previous point.
TSGPoint Ortho(const TSGPoint& previous, const TSGPoint& p);

}  // namespace kavro::rvector
