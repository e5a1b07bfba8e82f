#pragma once
// The drawing aids of a draw box: the AccuDraw compass, AccuSnap object
// snapping with tracked points, guidelines and the grid. They hold their
// feedback as figures that PaintDrawingAids draws in XOR over the box.
//
// A tool works with them through the box: every point it puts down goes
// through TSGBaseDrawBox::FilterPoint, which AttachDrawingAids routes here
// (a pointer move without a held button also updates the marker, the
// tracking and the compass feedback). Besides, the tools' helper tells the
// aids:
//   - ToolStarted(usesAccuSnap, usesAccuDraw, construction) when a tool
//     becomes current (the compass is left as it is);
//   - PressBegins(button, shift, downPoint) before the tool takes a press,
//     with the tool's press before it (unset when this is its first); true
//     means the press was the aids' own (it turned the compass to a parallel,
//     or will turn it at the tool's next point) and the tool ignores it;
//   - PressEnded(button) after the tool took a press;
//   - SegmentEntered(a, b, atFirst) for every point a tool enters: the
//     compass moves there, turned along a -> b;
//   - ToolEnded(nextUsesAccuSnap, nextUsesAccuDraw) when a tool finishes;
//   - ElementsChanged() after any change of the box's element list: the
//     tracked points are forgotten (they name elements by index).
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "rastereditor/aids/snapsearch.h"
#include "rastereditor/surface/drawbox.h"

namespace kavro::gdi {
class Canvas;
}

namespace kavro::raids {

using rdraw::TSGPoint;

struct TSGPointTool {
    double X = 0;
    double Y = 0;
    void Assign(const TSGPointTool& o) {
        X = o.X;
        Y = o.Y;
    }
};

class TSGGridInfo {
public:
    bool ShowGrid = false;
    TSGPointTool Grid{1, 1};
    std::uint32_t GridColor = 128;
    TSGPointTool GridOffset{0, 0};
    bool DrawAsCross = true;
    bool SnapToGrid = false;
    TSGPointTool GridSnap{0.5, 0.5};
    void SetGrid(const TSGPointTool& p) { Grid.Assign(p); }
    void SetGridOffset(const TSGPointTool& p) { GridOffset.Assign(p); }
    void SetGridSnap(const TSGPointTool& p) { GridSnap.Assign(p); }
    // The look of the grid; SnapToGrid and GridSnap keep their values.
    void Assign(const TSGGridInfo& o);
};

struct TSGVertexRef {
    std::int32_t ElementIndex = 0;  // -1: the element under construction
    std::int32_t VertexIndex = 0;
    TSGPoint Point;
    const rdraw::TSGElement* Source = nullptr;  // the element it was taken from
};

class TSGVertexRefList {
public:
    // Both leave the list unsorted.
    void Add(std::int32_t element, std::int32_t vertex, const TSGPoint& p, const rdraw::TSGElement* source = nullptr);
    void Delete(int index);
    // Binary search by key when sorted, else a linear search; -1 when absent.
    int Find(std::int32_t element, std::int32_t vertex) const;
    void Sort();
    int Count() const { return static_cast<int>(items_.size()); }
    const TSGVertexRef* Item(int index) const;
    void Clear() { items_.clear(); }
    bool Sorted() const { return sorted_; }
    // Element and vertex index, each as twelve zero-padded digits.
    static std::string Key(std::int32_t element, std::int32_t vertex);

private:
    std::vector<TSGVertexRef> items_;
    bool sorted_ = false;
};

// A line of the aids' feedback in world units.
struct AidLine {
    TSGPoint A, B;
    bool Solid = false;  // solid 2 pixels wide, else dotted 1 pixel
};

class TSGDrawingAids;

class TSGAccuDraw {
public:
    explicit TSGAccuDraw(TSGDrawingAids& owner) : owner_(owner) {}
    bool Enabled = true;
    bool Active = false;
    bool SnapUnRotated = true;
    bool RotateToSegments = true;
    bool SnapToAxis = true;
    bool SnapSameDistance = true;
    double ValueX = 0, ValueY = 0;
    bool LockX = false, LockY = false;
    std::uint32_t XAxisColor = 255;
    std::uint32_t YAxisColor = 65280;
    std::uint32_t HiliteColor = 0;
    std::uint32_t FrameColor = 0xFF0000;
    std::uint32_t SnapColor = 0;
    std::int32_t Width = 60;
    std::uint8_t Tolerance = 8;
    bool ReshapeAdvance = false;
    bool CtrlAltSuspend = true;
    std::int32_t PenWidth = 2;
    TSGPoint Origin = rdraw::UnsetPoint();
    double Rotation = 0;
    double LastDistance = 0;
    std::vector<AidLine> Feedback;
    bool AxisHint = false, DistanceHint = false;
    bool Constrained = false;
    TSGPoint ConstrainedFrom;

    void SetOrigin(const TSGPoint& p, double angle);
    void ResetRotation() { SetOrigin(Origin, 0); }
    void SetOriginFromSegment(const TSGPoint& a, const TSGPoint& b, bool atFirst);
    void SetActive(bool a);
    // The cursor pulled onto the origin, the locks, the axes and the last distance.
    TSGPoint Constrain();
    void ShowFeedback();
    void HideFeedback() { Feedback.clear(); }
    bool Shown() const { return Active && !rdraw::IsUnsetPoint(Origin); }

private:
    TSGDrawingAids& owner_;
};

enum class MarkerKind : std::uint8_t { None, Focused, Unfocused };

class TSGAccuSnap {
public:
    explicit TSGAccuSnap(TSGDrawingAids& owner) : owner_(owner) {}
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool e);
    std::uint8_t Sensitivity = 100;
    TSGOsnapSetting OsnapSetting() const { return mode_; }
    void SetOsnapSetting(TSGOsnapSetting m);
    std::uint8_t SnapDivisor = 2;
    bool CtrlShiftSuspend = true;
    bool HighlightElement = true;
    bool VertexSnapEnabled = true;
    TSGVertexRefList TrackedPoints;
    std::vector<AidLine> TrackingLines;
    int MarkerX = 0, MarkerY = 0;
    MarkerKind Marker = MarkerKind::None;
    TSGOsnapSetting MarkerMode = osEndPoint;
    TSGPoint SnapPoint;
    TSGPoint TrackPoint = rdraw::UnsetPoint();
    std::int32_t SnapElement = -1;
    bool Highlighted = false;
    TSGPoint RefStart, RefEnd;
    bool ParallelPending = false;

    void UpdateSnap();
    void UpdateTracking();
    bool HasSnap() const;
    bool Focused() const { return Marker == MarkerKind::Focused; }
    void HideMarker();
    void ClearTracking();

private:
    void Toggle(const SnapResult& r);
    TSGDrawingAids& owner_;
    bool enabled_ = true;
    TSGOsnapSetting mode_ = osKeyPoint;
    bool busy_ = false;
};

class TSGDrawingAids {
public:
    explicit TSGDrawingAids(rsurface::TSGBaseDrawBox& box);
    TSGDrawingAids(const TSGDrawingAids&) = delete;
    TSGDrawingAids& operator=(const TSGDrawingAids&) = delete;

    rsurface::TSGBaseDrawBox& Box;
    TSGAccuDraw AccuDraw{*this};
    TSGAccuSnap AccuSnap{*this};
    TSGGridInfo GridInfo;
    bool SnapToGuidelines = false;
    std::vector<double> VerticalGuidelines, HorizontalGuidelines;
    int GuidelineToleranceX = 12, GuidelineToleranceY = 12;  // pixels, an eighth of an inch at 96 dpi
    int ApertureWidth = 8;
    bool PickInside = true;
    std::uint32_t BoxColor = 0xFFFFFF;  // XOR figures show their own colours over it

    // Fired when the feedback changed (a repaint is due), when the compass
    // was switched, after each move while it is active, and when AccuSnap's
    // switch or mode changed.
    std::function<void()> OnChange;
    std::function<void()> OnAccuDrawActivate;
    std::function<void()> OnAccuDrawChange;
    std::function<void()> OnAccuSnapChange;

    // The state of the current tool.
    bool UsesAccuSnap = false;
    bool UsesAccuDraw = false;
    const rdraw::TSGElement* Construction = nullptr;

    // The cursor and the keys of the last event.
    TSGPoint Cursor;
    std::uint8_t Shift = 0;

    // The point for the tools.
    TSGPoint SnapPoint();
    TSGPoint SnapToGuidesAndGrid() const;
    bool AnySnapActive() const;

    // Event notifications (see the head of this file).
    TSGPoint FilterPoint(const TSGPoint& p, std::uint8_t shift);
    void PointerMoved(const TSGPoint& p, std::uint8_t shift);
    void ToolStarted(bool usesAccuSnap, bool usesAccuDraw, const rdraw::TSGElement* construction = nullptr);
    bool PressBegins(rsurface::Button b, std::uint8_t shift, const TSGPoint& downPoint);
    void PressEnded(rsurface::Button b);
    void SegmentEntered(const TSGPoint& a, const TSGPoint& b, bool atFirst);
    void ToolEnded(bool nextUsesAccuSnap, bool nextUsesAccuDraw);
    void ElementsChanged();

    // The element a tracked reference names, or null when it no longer does.
    const rdraw::TSGElement* TrackedElement(const TSGVertexRef& r) const;
    void Changed() const {
        if (OnChange) OnChange();
    }
    bool Held(std::uint8_t keys) const { return (Shift & keys) == keys; }
    bool ButtonHeld() const;
    double WorldX(double pixels) const { return Box.Transformer.PixelsToWorldX(pixels); }
    double WorldY(double pixels) const { return Box.Transformer.PixelsToWorldY(pixels); }

    // Forgets the tracked points when the list no longer holds what they were taken from.
    void ForgetStaleTracking();

private:
    friend class TSGAccuSnap;
    int listCount_ = -1;  // elements in the list when the tracked points were taken
};

// Routes the box's point filter to the aids; the aids ask the box to
// repaint when their feedback changes.
void AttachDrawingAids(rsurface::TSGBaseDrawBox& box, TSGDrawingAids& aids);
void DetachDrawingAids(rsurface::TSGBaseDrawBox& box);
// The aids attached to the box, or null.
TSGDrawingAids* AttachedAids(const rsurface::TSGBaseDrawBox& box);

// The aids' figures in XOR: tracked-point marks, tracking lines, the
// highlighted element, the marker with its mode glyph, the compass and its
// feedback. The box's widget calls it after painting the box.
void PaintDrawingAids(const TSGDrawingAids& aids, gdi::Canvas& canvas);
// The same for the aids attached to the box; nothing when none are.
void PaintAttachedAids(const rsurface::TSGBaseDrawBox& box, gdi::Canvas& canvas);
// A plus sign of strokes 2 * half + 1 pixels; half <= 0: screen dpi / 32.
void DrawCrossMark(gdi::Canvas& canvas, int x, int y, int half, int screenDpiY);

}  // namespace kavro::raids
