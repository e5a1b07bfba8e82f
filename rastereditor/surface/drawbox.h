#pragma once
// The draw box without its widget: the transformer, the elements with
// their selection, the tool-action stack and the vector undo pools. The
// widget hands its mouse and key events over as plain data.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "rastereditor/drawing/elements.h"
#include "rastereditor/drawing/transformer.h"
#include "rastereditor/surface/undo.h"

namespace kavro::rsurface {

enum class Button : std::uint8_t { Left, Right, Middle };
enum ShiftFlag : std::uint8_t { ssShift = 1, ssAlt = 2, ssCtrl = 4, ssLeft = 8, ssRight = 16, ssMiddle = 32 };

class TSGBaseDrawBox;

class TSGBaseAction {
public:
    explicit TSGBaseAction(TSGBaseDrawBox* owner) : Owner(owner) {}
    virtual ~TSGBaseAction() = default;
    TSGBaseAction(const TSGBaseAction&) = delete;
    TSGBaseAction& operator=(const TSGBaseAction&) = delete;

    TSGBaseDrawBox* Owner;
    int Cursor = 0;
    bool Finished = false;
    rdraw::TSGPoint DownPoint = rdraw::UnsetPoint();
    std::string ActionID;
    std::unique_ptr<TSGBaseAction> NextAction;
    bool ClearOnStart = true;

    virtual void MouseDown(Button, std::uint8_t /*shift*/, int /*x*/, int /*y*/) {}
    virtual void MouseMove(std::uint8_t /*shift*/, int /*x*/, int /*y*/) {}
    virtual void MouseUp(Button, std::uint8_t /*shift*/, int /*x*/, int /*y*/) {}
    virtual void KeyPress(char& /*key*/) {}
    virtual void KeyDown(int& /*key*/, std::uint8_t /*shift*/) {}
    virtual void Paint() {}
    virtual bool KeepsSelection() const { return false; }
    virtual void SuspendFeedback() {}
    virtual void ResumeFeedback() {}
};

inline constexpr int kVkAdd = 107;
inline constexpr int kVkSubtract = 109;

class TSGBaseDrawBox {
    std::unique_ptr<rdraw::TSGGraphicsTransformer> transformer_;

public:
    TSGBaseDrawBox();
    virtual ~TSGBaseDrawBox();
    TSGBaseDrawBox(const TSGBaseDrawBox&) = delete;
    TSGBaseDrawBox& operator=(const TSGBaseDrawBox&) = delete;

    // The image variant unless a box brings its own.
    rdraw::TSGGraphicsTransformer& Transformer;
    rdraw::TSGElementList Elements;
    rdraw::TSGIntegerList Selection;
    TSGUndoPool UndoPool{"~UN"};
    TSGUndoPool RedoPool{"~RE"};
    bool MouseIsDown = false;
    bool Updating = false;
    int BoxCursor = 0;
    rdraw::TSGPoint CurrentPoint;
    rdraw::TSGPoint LastDownPoint = rdraw::UnsetPoint();
    // Drawing aids: every point a tool puts down passes here; none attached, it is kept.
    std::function<rdraw::TSGPoint(const rdraw::TSGPoint&, std::uint8_t)> PointFilter;
    rdraw::TSGPoint FilterPoint(const rdraw::TSGPoint& p, std::uint8_t shift) const {
        return PointFilter ? PointFilter(p, shift) : p;
    }

    std::function<void(TSGBaseAction*)> OnAfterStartAction;
    std::function<void(TSGBaseAction*)> OnBeforeFinishAction;
    // A tool failed: the actions were cancelled, the text says why in Polish.
    std::function<void(const std::string&)> OnError;
    std::function<void()> OnRepaint;

    // Action stack.
    void StartAction(std::unique_ptr<TSGBaseAction> action, bool clearStack);
    void FinishAction();
    void CancelActions();
    TSGBaseAction* CurrentAction() const;
    void EndActionIfFinished(bool force);
    void EndCurrentAction() { EndActionIfFinished(true); }
    void SetDefaultAction(std::unique_ptr<TSGBaseAction> action);
    int StackDepth() const { return static_cast<int>(stack_.size()); }
    TSGBaseAction* StackItem(int i) const { return stack_[static_cast<std::size_t>(i)].get(); }

    // Events, device pixels.
    void MouseDown(Button b, std::uint8_t shift, int x, int y);
    void MouseMove(std::uint8_t shift, int x, int y);
    void MouseUp(Button b, std::uint8_t shift, int x, int y);
    void KeyPress(char& key);
    void KeyDown(int& key, std::uint8_t shift);
    void PaintActions();

    // View.
    void ZoomToRect(const rdraw::TSGRect& r);
    void ZoomIn(double p);
    void ZoomOut(double p);
    void ZoomByFactor(double f);
    virtual void Repaint();

    // Scroll bars: positions in world units, recentred at either end so
    // that scrolling never runs out.
    int HMin = 0, HMax = 100, HPosition = 50, HSmallChange = 1, HLargeChange = 10;
    int VMin = 0, VMax = 100, VPosition = 50, VSmallChange = 1, VLargeChange = 10;
    bool FlatScrollBar = true;
    // The bar moved to pos: the view follows; returns the thumb's new position.
    int ScrollMoved(bool horizontal, int pos);
    // Throws std::invalid_argument "Scrollbar property out of range" when max < min.
    void SetScrollRange(bool horizontal, int pos, int min, int max);

    // Elements.
    virtual void Reset();
    virtual void ClearSelection() { Selection.Clear(); }
    virtual void Clear();
    virtual void DeleteSelection();
    void GroupSelection();
    void UngroupSelection();
    // Drawing order among the elements that overlap element `index`: to the
    // top, to the bottom, one step up, one step down, with one vector undo
    // step. The element's new index; 0 when nothing moved.
    int BringToFront(int index);
    int SendToBack(int index);
    int MoveForward(int index);
    int MoveBackward(int index);

    // The newest vector step goes back into the list.
    bool UndoVectorStep();

protected:
    explicit TSGBaseDrawBox(std::unique_ptr<rdraw::TSGGraphicsTransformer> transformer);
    // Runs an event handler; a failure cancels the tools and is reported.
    template <typename F>
    void Guarded(F&& f);

private:
    int Reorder(int index, int how);
    std::vector<std::unique_ptr<TSGBaseAction>> stack_;
    std::unique_ptr<TSGBaseAction> default_;
};

}  // namespace kavro::rsurface
