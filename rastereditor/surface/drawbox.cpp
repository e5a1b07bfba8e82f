/*
 * Passes mouse, key and paint events to the tool on top of a stack, or to the default action when
 * the stack is empty, and carries out zooming, scrolling and element edits. Tools run inside
 * Guarded, where an exception cancels the whole stack. After mouse events and KeyPress, a tool
 * that has set Finished is removed and may hand over to its NextAction. Edits clear RedoPool and
 * record in UndoPool, from which UndoVectorStep takes the newest step. Selection holds indexes
 * into Elements, so deleting, grouping and ungrouping empty it.
 */
#include "rastereditor/surface/drawbox.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <stdexcept>
#include <typeinfo>

namespace kavro::rsurface {

using rdraw::TSGRect;

TSGBaseDrawBox::TSGBaseDrawBox() : TSGBaseDrawBox(std::make_unique<rdraw::TSGImageGraphicsTransformer>(false)) {}

TSGBaseDrawBox::TSGBaseDrawBox(std::unique_ptr<rdraw::TSGGraphicsTransformer> transformer)
    : transformer_(std::move(transformer)), Transformer(*transformer_), default_(std::make_unique<TSGBaseAction>(this)) {
    Transformer.SetDeviceRect(0, 0, 99, 99);
    Transformer.SetWorldWindow(0, 100, 0, 100);
}

TSGBaseDrawBox::~TSGBaseDrawBox() = default;

// Exceptions of any type thrown by f end here. The message is copied because the exception is gone
// after its handler, and the stack is cancelled before OnError runs, so the callback finds no tool
// left on it.
template <typename F>
void TSGBaseDrawBox::Guarded(F&& f) {
    std::string why;
    try {
        f();
        return;
    } catch (const std::exception& e) {
        why = e.what();
    } catch (...) {
        why = "nieznany błąd";
    }
    CancelActions();
    if (OnError) OnError("Narzędzie przerwano: " + why);
}

void TSGBaseDrawBox::StartAction(std::unique_ptr<TSGBaseAction> a, bool clearStack) {
    if (!a) return;
    if (clearStack && !stack_.empty()) CancelActions();
    if (TSGBaseAction* cur = CurrentAction()) {
        const TSGBaseAction& c = *cur;
        const TSGBaseAction& n = *a;
        // The comparison is with the current action only, which is default_ when the stack is
        // empty, so a tool of the default's type is dropped as well. The same type can still
        // return above a different tool.
        if (typeid(c) == typeid(n)) return;  // the same tool is never stacked twice
    }
    if (!a->KeepsSelection()) ClearSelection();
    stack_.push_back(std::move(a));
    BoxCursor = stack_.back()->Cursor;
    if (OnAfterStartAction) OnAfterStartAction(stack_.back().get());
}

void TSGBaseDrawBox::FinishAction() {
    if (stack_.empty()) return;
    TSGBaseAction* t = stack_.back().get();
    // The successor must be taken out first, because pop_back destroys t with its members.
    // OnBeforeFinishAction still gets a live action that is on the stack.
    std::unique_ptr<TSGBaseAction> next = std::move(t->NextAction);
    const bool clear = next ? next->ClearOnStart : true;
    if (OnBeforeFinishAction) OnBeforeFinishAction(t);
    stack_.pop_back();
    if (next) {
        StartAction(std::move(next), clear);
    } else {
        TSGBaseAction* cur = CurrentAction();
        BoxCursor = cur ? cur->Cursor : 0;
    }
    Repaint();
}

// Tools are destroyed from the top down. Their NextAction is not started and OnBeforeFinishAction
// is not called.
void TSGBaseDrawBox::CancelActions() {
    while (!stack_.empty()) stack_.pop_back();
    BoxCursor = 0;
    Repaint();
}

TSGBaseAction* TSGBaseDrawBox::CurrentAction() const {
    return stack_.empty() ? default_.get() : stack_.back().get();
}

void TSGBaseDrawBox::EndActionIfFinished(bool force) {
    TSGBaseAction* cur = CurrentAction();
    if (!cur || (!force && !cur->Finished)) return;
    FinishAction();
    // FinishAction may have destroyed the old action, so the current one is read again. A finished
    // default action stays, since FinishAction returns at once on an empty stack.
    cur = CurrentAction();
    BoxCursor = cur ? cur->Cursor : 0;
    Repaint();
}

void TSGBaseDrawBox::SetDefaultAction(std::unique_ptr<TSGBaseAction> a) { default_ = std::move(a); }

void TSGBaseDrawBox::MouseDown(Button b, std::uint8_t shift, int x, int y) {
    MouseIsDown = true;
    CurrentPoint = Transformer.DeviceToWorld(gdi::Point{x, y});
    Guarded([&] {
        if (TSGBaseAction* cur = CurrentAction()) {
            cur->DownPoint = CurrentPoint;
            cur->MouseDown(b, shift, x, y);
            EndActionIfFinished(false);
        }
        if (b == Button::Left) {
            // Set after the tool's MouseDown, so the tool can still read the previous left press
            // there. DownPoint is written again because that call may have put another action on
            // top.
            LastDownPoint = CurrentPoint;
            if (TSGBaseAction* cur = CurrentAction()) cur->DownPoint = CurrentPoint;
        }
    });
}

void TSGBaseDrawBox::MouseMove(std::uint8_t shift, int x, int y) {
    CurrentPoint = Transformer.DeviceToWorld(gdi::Point{x, y});
    Guarded([&] {
        if (TSGBaseAction* cur = CurrentAction()) cur->MouseMove(shift, x, y);
        EndActionIfFinished(false);
    });
}

// CurrentPoint is not updated here; the tool finds the point of the last press or move in it.
void TSGBaseDrawBox::MouseUp(Button b, std::uint8_t shift, int x, int y) {
    MouseIsDown = false;
    Guarded([&] {
        if (TSGBaseAction* cur = CurrentAction()) cur->MouseUp(b, shift, x, y);
        EndActionIfFinished(false);
    });
}

void TSGBaseDrawBox::KeyPress(char& key) {
    Guarded([&] {
        TSGBaseAction* cur = CurrentAction();
        if (!cur) {
            if (key == 27) {
                ClearSelection();
                Repaint();
            }
            return;
        }
        cur->KeyPress(key);
        EndActionIfFinished(false);
    });
}

void TSGBaseDrawBox::KeyDown(int& key, std::uint8_t shift) {
    Guarded([&] {
        if ((shift & (ssShift | ssAlt | ssCtrl)) == 0) {
            if (key == kVkAdd) ZoomIn(80);
            if (key == kVkSubtract) ZoomOut(80);
        }
        if (TSGBaseAction* cur = CurrentAction()) cur->KeyDown(key, shift);
    });
}

void TSGBaseDrawBox::PaintActions() {
    Guarded([&] {
        if (stack_.empty()) {
            if (default_) default_->Paint();
            return;
        }
        // The top tool paints first and the others follow from the bottom up: a stack of A, B, C
        // paints C, A, B.
        stack_.back()->Paint();
        for (std::size_t i = 0; i + 1 < stack_.size(); ++i) stack_[i]->Paint();
    });
}

void TSGBaseDrawBox::ZoomToRect(const TSGRect& r) {
    Updating = false;
    const TSGRect e = rdraw::EmptyExtent();
    if (r.X1 == e.X1 && r.Y1 == e.Y1 && r.X2 == e.X2 && r.Y2 == e.Y2) return;
    if (std::fabs(r.X2 - r.X1) < 1e-8 || std::fabs(r.Y2 - r.Y1) < 1e-8) return;
    Transformer.ZoomToRect(r);
    Repaint();
}

void TSGBaseDrawBox::ZoomIn(double p) {
    Transformer.Zoom(p / 100);
    Repaint();
}
void TSGBaseDrawBox::ZoomOut(double p) {
    Transformer.Zoom(100 / p);
    Repaint();
}

void TSGBaseDrawBox::ZoomByFactor(double f) {
    // Sized from the home window and not the present one, so repeated calls do not add up. With a
    // home width of 100 and the centre at 50, a factor of 0.5 shows 25 to 75.
    const double w = Transformer.HomeX2 - Transformer.HomeX1, h = Transformer.HomeY2 - Transformer.HomeY1;
    const double cx = Transformer.CentreX, cy = Transformer.CentreY;
    Transformer.ZoomToRect(TSGRect{cx - f * w / 2, cy - f * h / 2, cx + f * w / 2, cy + f * h / 2});
    Repaint();
}

int TSGBaseDrawBox::ScrollMoved(bool horizontal, int pos) {
    int& cur = horizontal ? HPosition : VPosition;
    const int mn = horizontal ? HMin : VMin, mx = horizontal ? HMax : VMax;
    pos = std::clamp(pos, mn, mx);
    if (pos != cur) {
        // Both edges and the centre move by the change in position, so the window keeps its size.
        // OnChange runs before the new position is stored.
        const double d = pos - cur;
        auto& t = Transformer;
        if (horizontal) {
            t.X1 += d;
            t.X2 += d;
            t.CentreX += d;
        } else {
            t.Y1 += d;
            t.Y2 += d;
            t.CentreY += d;
        }
        if (t.OnChange) t.OnChange();
        cur = pos;
        Repaint();
    }
    if (pos == mx || pos == mn) pos = (mx - mn) / 2;
    SetScrollRange(horizontal, pos, mn, mx);
    return cur;
}

void TSGBaseDrawBox::SetScrollRange(bool horizontal, int pos, int min, int max) {
    // Thrown before any member is written, so a refused range leaves the old one whole.
    // ScrollMoved relies on min not exceeding max, as std::clamp requires it.
    if (max < min) throw std::invalid_argument("Scrollbar property out of range");
    (horizontal ? HMin : VMin) = min;
    (horizontal ? HMax : VMax) = max;
    (horizontal ? HPosition : VPosition) = std::clamp(pos, min, max);
}

void TSGBaseDrawBox::Repaint() {
    if (OnRepaint) OnRepaint();
}

void TSGBaseDrawBox::Reset() {
    CancelActions();
    ClearSelection();
}

void TSGBaseDrawBox::Clear() {
    CancelActions();
    Selection.Clear();
    Elements.Clear();
}

void TSGBaseDrawBox::DeleteSelection() {
    RedoPool.Clear(true);
    UndoPool.Record(0, Elements, Selection.Values());
    Selection.Sort();
    // Runs from the highest index down, so a deletion does not move the elements still to go: with
    // 2 and 5 selected, deleting 2 first would leave the old 5 at 4.
    for (int i = Selection.Count() - 1; i >= 0; --i) {
        const int idx = Selection.Items(i);
        if (idx >= 0 && idx < Elements.Count()) Elements.Delete(idx);
    }
    Selection.Clear();
}

// Returns false when no step is left. Record kinds are 0 for a deleted element, 1 for an added one
// and 2 for one whose old content is assigned back in place.
bool TSGBaseDrawBox::UndoVectorStep() {
    if (UndoPool.StepCount() == 0) return false;
    auto records = UndoPool.TakeNewest();
    // Added elements leave first, highest index first, so the lower ones keep their places.
    std::vector<std::int32_t> added;
    for (const UndoRecord& rec : records)
        if (rec.kind == 1) added.push_back(rec.index);
    std::sort(added.rbegin(), added.rend());
    for (std::int32_t i : added)
        if (i >= 0 && i < Elements.Count()) Elements.Extract(i);
    if (!added.empty()) Selection.Clear();
    // Deletions were recorded in selection order; put them back lowest index first.
    std::stable_sort(records.begin(), records.end(),
                     [](const UndoRecord& a, const UndoRecord& b) { return a.index < b.index; });
    for (auto& rec : records) {
        if (rec.kind == 1) continue;
        if (rec.kind == 0) {
            const int at = std::clamp<int>(rec.index, 0, Elements.Count());
            // The element joins at the end and is exchanged down to its old index: B for place 1
            // of A, C gives A, C, B and then A, B, C. Lower places are already filled, so the
            // index counts right.
            Elements.Add(std::move(rec.element));
            for (int j = Elements.Count() - 1; j > at; --j) Elements.Exchange(j, j - 1);
        } else if (rec.index >= 0 && rec.index < Elements.Count()) {
            Elements.Get(rec.index)->Assign(*rec.element);
        }
    }
    Repaint();
    return true;
}

void TSGBaseDrawBox::GroupSelection() {
    if (Selection.Count() == 0) return;
    auto group = std::make_unique<rdraw::TSGGroupElement>(0, true);
    Selection.Sort();
    // One undo step: the grouped elements back in their places, the group gone.
    RedoPool.Clear(true);
    UndoPool.Record(0, Elements, Selection.Values());
    // Slots follow the sorted selection although they are filled from the end, so the group keeps
    // the elements' order. An index outside the list leaves a null slot, which is skipped below.
    std::vector<std::unique_ptr<rdraw::TSGElement>> taken(static_cast<std::size_t>(Selection.Count()));
    for (int i = Selection.Count() - 1; i >= 0; --i) {
        const int idx = Selection.Items(i);
        if (idx >= 0 && idx < Elements.Count()) taken[static_cast<std::size_t>(i)] = Elements.Extract(idx);
    }
    for (auto& e : taken)
        if (e) group->AddElement(std::move(e));
    Selection.Clear();
    // Joins the step recorded above. For A, B, C, D with 1 and 3 selected the list becomes A, C,
    // group; undo removes index 2, then puts B at 1 and D at 3.
    UndoPool.Extend(1, Elements, {Elements.Add(std::move(group))});
    Repaint();
}

namespace drawbox_detail {

// The open rectangles overlap: touching edges do not.
bool Overlap(const rdraw::TSGRect& a, const rdraw::TSGRect& b) {
    const double ax1 = std::min(a.X1, a.X2), ax2 = std::max(a.X1, a.X2), ay1 = std::min(a.Y1, a.Y2),
                 ay2 = std::max(a.Y1, a.Y2);
    const double bx1 = std::min(b.X1, b.X2), bx2 = std::max(b.X1, b.X2), by1 = std::min(b.Y1, b.Y2),
                 by2 = std::max(b.Y1, b.Y2);
    // An extent of no width or height is an empty open rectangle.
    if (!(ax1 < ax2 && ay1 < ay2 && bx1 < bx2 && by1 < by2)) return false;
    return ax1 < bx2 && bx1 < ax2 && ay1 < by2 && by1 < ay2;
}

}  // namespace drawbox_detail

int TSGBaseDrawBox::BringToFront(int index) { return Reorder(index, 0); }
int TSGBaseDrawBox::SendToBack(int index) { return Reorder(index, 1); }
int TSGBaseDrawBox::MoveForward(int index) { return Reorder(index, 2); }
int TSGBaseDrawBox::MoveBackward(int index) { return Reorder(index, 3); }

// how: 0 to the top, 1 to the bottom, 2 one up, 3 one down.
int TSGBaseDrawBox::Reorder(int index, int how) {
    if (index < 0 || index >= Elements.Count()) return 0;
    const rdraw::TSGRect own = Elements.Get(index)->Extent;
    // Indexes of the elements that overlap this one, ascending and with itself included unless its
    // extent has no area. Elements outside this list keep their places in the move.
    std::vector<std::int32_t> near;
    for (int i = 0; i < Elements.Count(); ++i)
        if (drawbox_detail::Overlap(own, Elements.Get(i)->Extent)) near.push_back(i);
    const auto at = std::find(near.begin(), near.end(), index);
    if (near.size() < 2 || at == near.end()) return 0;
    const int a = static_cast<int>(at - near.begin()), n = static_cast<int>(near.size());
    int from = a, to = a;
    if (how == 0) to = n - 1;
    else if (how == 1) to = 0;
    else if (how == 2) to = std::min(a + 1, n - 1);
    else to = std::max(a - 1, 0);
    if (from == to) return how <= 1 ? index : 0;
    // The places that change hands get their old elements back on undo.
    const int lo = std::min(from, to), hi = std::max(from, to);
    RedoPool.Clear(true);
    UndoPool.Record(2, Elements, std::vector<std::int32_t>(near.begin() + lo, near.begin() + hi + 1));
    // Exchanges along near shift each element passed by one step and keep their order. With near
    // 1, 4, 6 and the first going to the top, 1 and 4 are exchanged, then 4 and 6, and the result
    // is 6.
    if (to > from)
        for (int k = from; k < to; ++k) Elements.Exchange(near[static_cast<std::size_t>(k)], near[static_cast<std::size_t>(k) + 1]);
    else
        for (int k = from; k > to; --k) Elements.Exchange(near[static_cast<std::size_t>(k)], near[static_cast<std::size_t>(k) - 1]);
    Elements.Modified = true;
    Repaint();
    return near[static_cast<std::size_t>(to)];
}

void TSGBaseDrawBox::UngroupSelection() {
    if (Selection.Count() == 0) return;
    std::vector<int> idx(Selection.Values().begin(), Selection.Values().end());
    std::sort(idx.rbegin(), idx.rend());
    std::vector<std::unique_ptr<rdraw::TSGElement>> copies;
    std::vector<std::int32_t> groups;
    // Collected before anything is deleted, so Record sees each group at its index. Without a
    // group neither pool changes.
    for (int i : idx)
        if (i >= 0 && i < Elements.Count() && dynamic_cast<rdraw::TSGGroupElement*>(Elements.Get(i))) groups.push_back(i);
    if (!groups.empty()) {
        RedoPool.Clear(true);
        UndoPool.Record(0, Elements, groups);
    }
    for (int i : idx) {
        if (i < 0 || i >= Elements.Count()) continue;
        auto* g = dynamic_cast<rdraw::TSGGroupElement*>(Elements.Get(i));
        if (!g) continue;
        for (int k = 0; k < g->ElementCount(); ++k) copies.push_back(rdraw::CloneElement(*g->Elements.Get(k)));
        Elements.Delete(i);
    }
    Selection.Clear();
    std::vector<std::int32_t> added;
    // Copies go to the end, those of the highest group first, since idx runs downwards. They share
    // one undo step with the deleted groups, so undo removes them before the groups return.
    for (auto& c : copies) added.push_back(Elements.Add(std::move(c)));
    if (!added.empty()) UndoPool.Extend(1, Elements, added);
    Repaint();
}

}  // namespace kavro::rsurface
