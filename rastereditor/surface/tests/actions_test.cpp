// The tool-action stack and the event routing of the draw box.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/testsupport/qt_gui_environment.h"
#include "rastereditor/surface/drawbox.h"

using namespace kavro::rsurface;
using kavro::rdraw::TSGRect;

namespace {

// Points at the running test's log, or is null when nobody listens. The test that sets it declares
// its box before its log, so the log dies first; gLog must be null again by then, or a zoom tool
// freed with the box would write into a dead vector.
std::vector<std::string>* gLog = nullptr;

// Does not override KeepsSelection, so starting it empties the box's selection. The destructor
// logs the moment of release, which is how a test sees that a refused tool was freed at once and
// not held somewhere.
struct ZoomWindowAction : TSGBaseAction {
    explicit ZoomWindowAction(TSGBaseDrawBox* b) : TSGBaseAction(b) { Cursor = 7; }
    ~ZoomWindowAction() override {
        if (gLog) gLog->push_back("free zoom");
    }
};
// The one tool here that keeps the selection, and the one that ends itself from inside an event.
struct HandAction : TSGBaseAction {
    explicit HandAction(TSGBaseDrawBox* b) : TSGBaseAction(b) { Cursor = 1; }
    bool KeepsSelection() const override { return true; }
    void KeyDown(int& key, std::uint8_t) override {
        // 13 is the Enter key. The tool only raises a flag; taking it off the stack is left to the
        // box, so the object is still alive when its handler returns.
        if (key == 13) Finished = true;
    }
};
// Adds no behaviour. It needs a type of its own so that dynamic_cast can tell the follow-on tool
// from the hand and the zoom tool.
struct FollowAction : TSGBaseAction {
    using TSGBaseAction::TSGBaseAction;
};
// Throws from the single handler named in where_ and does nothing in the others, so one class can
// break each event in turn.
struct ThrowingAction : TSGBaseAction {
    explicit ThrowingAction(TSGBaseDrawBox* b, std::string where) : TSGBaseAction(b), where_(std::move(where)) {}
    void MouseDown(Button, std::uint8_t, int, int) override { Fail("down"); }
    void MouseMove(std::uint8_t, int, int) override { Fail("move"); }
    void MouseUp(Button, std::uint8_t, int, int) override { Fail("up"); }
    void KeyPress(char&) override { Fail("press"); }
    void KeyDown(int&, std::uint8_t) override { Fail("keydown"); }
    void Paint() override { Fail("paint"); }
    void Fail(const char* w) {
        // where_ is a std::string, so this compares the text and not two pointers.
        if (where_ == w) throw std::runtime_error("Index out of bounds");
    }
    std::string where_;
};

// Builds a diagonal two-point line whose Tag tells it apart after the list has been reordered,
// grouped or undone. EndUpdate comes last, once both points and the tag are set.
std::unique_ptr<kavro::rdraw::TSGElement> XYLine(double x1, double y1, double x2, double y2, int tag) {
    auto e = kavro::rdraw::NewElement(kavro::rdraw::kTypePolyLine, 0, true);
    e->Points.AddXY(x1, y1);
    e->Points.AddXY(x2, y2);
    e->Tag = tag;
    e->EndUpdate();
    return e;
}

}  // namespace

TEST(SurfaceActions, SameToolStackedOnceAndSelectionKeptOnlyByKeepers) {
    TSGBaseDrawBox box;
    std::vector<std::string> log;
    gLog = &log;
    box.Selection.Add(3);
    box.StartAction(std::make_unique<ZoomWindowAction>(&box), false);
    EXPECT_EQ(box.Selection.Count(), 0);  // a plain tool clears the selection
    // Stacking goes by class: a second ZoomWindowAction is a different object but the same tool.
    // Its destructor writes the one log entry while the first still sits on the stack.
    box.StartAction(std::make_unique<ZoomWindowAction>(&box), false);
    EXPECT_EQ(box.StackDepth(), 1);
    EXPECT_EQ(log, std::vector<std::string>{"free zoom"});  // the second one was dropped at once
    EXPECT_EQ(box.BoxCursor, 7);
    box.Selection.Add(4);
    box.StartAction(std::make_unique<HandAction>(&box), false);
    EXPECT_EQ(box.StackDepth(), 2);
    // Element 4 is still selected because HandAction::KeepsSelection returns true.
    EXPECT_EQ(box.Selection.Count(), 1);
    box.CancelActions();
    EXPECT_EQ(box.StackDepth(), 0);
    // With the stack empty the cursor must go back to 0, neither to the hand's 1 nor to the zoom's
    // 7.
    EXPECT_EQ(box.BoxCursor, 0);
    gLog = nullptr;
}

// The default action does not count in StackDepth. Starting a tool of its class therefore leaves
// the depth at 0, as that tool is already the current one.
TEST(SurfaceActions, DefaultClassIsNotStackedAgain) {
    TSGBaseDrawBox box;
    box.SetDefaultAction(std::make_unique<HandAction>(&box));
    box.StartAction(std::make_unique<HandAction>(&box), false);
    EXPECT_EQ(box.StackDepth(), 0);
    box.FinishAction();  // the default action is never finished
    EXPECT_NE(box.CurrentAction(), nullptr);
}

// Ending is deferred: Enter marks the hand as finished, yet the depth is still 1 when KeyDown
// returns. The mouse move means nothing to this tool and only serves as the next event.
TEST(SurfaceActions, FinishedInKeyDownEndsOnTheNextEvent) {
    TSGBaseDrawBox box;
    box.StartAction(std::make_unique<HandAction>(&box), false);
    int key = 13;
    box.KeyDown(key, 0);
    EXPECT_EQ(box.StackDepth(), 1);
    box.MouseMove(0, 5, 5);
    EXPECT_EQ(box.StackDepth(), 0);
}

// The hand lies at index 0 and the zoom tool at index 1, carrying its follower in NextAction.
// Ending the zoom tool must start the follower, either on top of the hand or in place of the whole
// stack.
TEST(SurfaceActions, FollowOnActionKeepsOrClearsTheStack) {
    for (bool clear : {false, true}) {
        TSGBaseDrawBox box;
        std::vector<std::string> finished;
        box.OnBeforeFinishAction = [&](TSGBaseAction*) { finished.push_back("f"); };
        box.StartAction(std::make_unique<HandAction>(&box), false);
        auto zoom = std::make_unique<ZoomWindowAction>(&box);
        auto next = std::make_unique<FollowAction>(&box);
        next->ClearOnStart = clear;
        zoom->NextAction = std::move(next);
        box.StartAction(std::move(zoom), false);
        // The flag is set from outside, in place of a handler that finishes its own tool; the next
        // event acts on it.
        box.StackItem(1)->Finished = true;
        box.MouseUp(Button::Left, 0, 1, 1);
        // Without ClearOnStart the hand and the follower remain, which makes 2; with it the hand
        // goes too, which leaves 1.
        EXPECT_EQ(box.StackDepth(), clear ? 1 : 2) << clear;
        EXPECT_NE(dynamic_cast<FollowAction*>(box.CurrentAction()), nullptr);
        // One call in both rounds: it belongs to the finished zoom tool. The hand thrown out by
        // ClearOnStart is not reported.
        EXPECT_EQ(finished.size(), 1u);
    }
}

// Cancelling and finishing are different ends. A handler of OnBeforeFinishAction hears nothing of
// cancelled tools, so work that must happen on either end cannot rely on it.
TEST(SurfaceActions, CancelWithThreeStackedFiresNoFinish) {
    TSGBaseDrawBox box;
    int finished = 0;
    box.OnBeforeFinishAction = [&](TSGBaseAction*) { ++finished; };
    box.StartAction(std::make_unique<HandAction>(&box), false);
    box.StartAction(std::make_unique<ZoomWindowAction>(&box), false);
    // The third tool has to be of a third class, since a second hand or zoom would not be stacked.
    box.StartAction(std::make_unique<TSGBaseAction>(&box), false);
    EXPECT_EQ(box.StackDepth(), 3);
    box.CancelActions();
    EXPECT_EQ(box.StackDepth(), 0);
    EXPECT_EQ(finished, 0);
}

// A failing tool never lets its exception out of an event: the tools are
// cancelled and the user is told why.
TEST(SurfaceActions, AFailingToolIsCancelledInEveryEvent) {
    // Each word must match one passed to Fail. A misspelt one would throw nothing, leave the
    // message empty and so fail the text checks below.
    for (const char* where : {"down", "move", "up", "press", "keydown", "paint"}) {
        TSGBaseDrawBox box;
        std::string said;
        box.OnError = [&](const std::string& s) { said = s; };
        // A healthy tool lies underneath, so a depth of 0 shows that the whole stack was cancelled
        // and not just the tool that threw.
        box.StartAction(std::make_unique<HandAction>(&box), false);
        box.StartAction(std::make_unique<ThrowingAction>(&box, where), false);
        char c = 'a';
        int k = 65;
        // The six events run in every round, so those after the failure also have to cope with a
        // stack that has just been emptied.
        EXPECT_NO_THROW({
            box.MouseDown(Button::Left, 0, 1, 1);
            box.MouseMove(0, 2, 2);
            box.MouseUp(Button::Left, 0, 2, 2);
            box.KeyPress(c);
            box.KeyDown(k, 0);
            box.PaintActions();
        }) << where;
        EXPECT_EQ(box.StackDepth(), 0) << where;
        EXPECT_NE(said.find("Narzędzie przerwano"), std::string::npos) << where;
        // The message must carry the exception's own text as well as the notice that the tool was
        // interrupted.
        EXPECT_NE(said.find("Index out of bounds"), std::string::npos) << where;
    }
}

TEST(SurfaceActions, EscWithoutAnyActionClearsTheSelection) {
    TSGBaseDrawBox box;
    // With no default and nothing stacked there is no tool to take the key, so Esc (27) reaches
    // the box's own handling.
    box.SetDefaultAction(nullptr);
    box.Selection.Add(1);
    char esc = 27;
    box.KeyPress(esc);
    EXPECT_EQ(box.Selection.Count(), 0);
}

TEST(SurfaceActions, KeypadPlusZoomsOnlyWithoutModifiers) {
    TSGBaseDrawBox box;
    box.Transformer.SetDeviceRect(0, 0, 199, 199);
    box.Transformer.SetWorldWindow(0, 200, 0, 200);
    // The width is kept and compared with itself later, so the test does not depend on the zoom
    // factor.
    const double w0 = box.Transformer.X2 - box.Transformer.X1;
    // KeyDown takes the key by reference and both calls share this variable. The Ctrl call must
    // therefore leave it unchanged, or the second call would not see the keypad plus.
    int key = kVkAdd;
    box.KeyDown(key, ssCtrl);
    EXPECT_DOUBLE_EQ(box.Transformer.X2 - box.Transformer.X1, w0);
    box.KeyDown(key, 0);
    EXPECT_LT(box.Transformer.X2 - box.Transformer.X1, w0);
}

TEST(SurfaceBox, ZoomToRectIgnoresRectanglesBelowTheSmallest) {
    struct Case {
        TSGRect r;
        bool changes;
    };
    // The limit lies between a side of 1e-9 and one of 2e-8. In the first row the height is a
    // healthy 10, so one side that is too thin is enough to refuse the rectangle.
    const Case cases[] = {
        {TSGRect{10, 10, 10 + 1e-9, 20}, false},
        {kavro::rdraw::EmptyExtent(), false},
        {TSGRect{10, 10, 10 + 2e-8, 10 + 2e-8}, true},
        {TSGRect{10, 10, 60, 60}, true},
    };
    for (const auto& c : cases) {
        TSGBaseDrawBox box;
        int repaints = 0;
        box.OnRepaint = [&] { ++repaints; };
        const TSGRect before = box.Transformer.World();
        box.ZoomToRect(c.r);
        const TSGRect after = box.Transformer.World();
        const bool changed = before.X1 != after.X1 || before.X2 != after.X2 || before.Y1 != after.Y1 ||
                             before.Y2 != after.Y2;
        // A refused rectangle must neither move the window nor ask for a repaint; for an accepted
        // one either sign is enough.
        EXPECT_EQ(changed || repaints > 0, c.changes) << c.r.X2 - c.r.X1;
    }
}

TEST(SurfaceBox, GroupTakesTheSelectionInIndexOrderOnTop) {
    TSGBaseDrawBox box;
    for (int i = 0; i < 7; ++i) box.Elements.Add(XYLine(i, 0, i + 1, 1, 100 + i));
    // Picked in the order 5, 2, so the group can hold 102 before 105 only if it sorts by index.
    box.Selection.Add(5);
    box.Selection.Add(2);
    box.GroupSelection();
    // Seven lines less the two taken plus the group make 6, with the group last at index 5.
    ASSERT_EQ(box.Elements.Count(), 6);
    auto* g = dynamic_cast<kavro::rdraw::TSGGroupElement*>(box.Elements.Get(5));
    ASSERT_NE(g, nullptr);
    ASSERT_EQ(g->ElementCount(), 2);
    EXPECT_EQ(g->Elements.Get(0)->Tag, 102);
    EXPECT_EQ(g->Elements.Get(1)->Tag, 105);
    EXPECT_EQ(box.Selection.Count(), 0);
    // Grouping emptied the selection, so the group has to be picked again before it can be taken
    // apart.
    box.Selection.Add(5);
    box.UngroupSelection();
    // The order is now 100, 101, 103, 104, 106, 102, 105: the members stay on top and do not
    // return to their old indexes. Only undo brings those back.
    ASSERT_EQ(box.Elements.Count(), 7);
    EXPECT_EQ(box.Elements.Get(5)->Tag, 102);
    EXPECT_EQ(box.Elements.Get(6)->Tag, 105);

    // Each takes one undo step: ungrouping comes back as the group, then
    // the group as the elements in their old places.
    const auto tags = [&box] {
        std::vector<int> t;
        for (int i = 0; i < box.Elements.Count(); ++i) t.push_back(box.Elements.Get(i)->Tag);
        return t;
    };
    // Adding the lines straight to Elements took no step, so the two here are the grouping and the
    // ungrouping.
    EXPECT_EQ(box.UndoPool.StepCount(), 2);
    ASSERT_TRUE(box.UndoVectorStep());
    ASSERT_EQ(box.Elements.Count(), 6);
    EXPECT_NE(dynamic_cast<kavro::rdraw::TSGGroupElement*>(box.Elements.Get(5)), nullptr);
    ASSERT_TRUE(box.UndoVectorStep());
    EXPECT_EQ(tags(), (std::vector<int>{100, 101, 102, 103, 104, 105, 106}));
    EXPECT_FALSE(box.UndoVectorStep());
}

TEST(SurfaceBox, ScrollingToAnEndRecentresTheThumb) {
    // "to" is the thumb position asked for, "shift" the move of the world window, "thumb" the
    // position handed back.
    struct Case {
        int to, shift, thumb;
    };
    // The thumb rests at 50 and the window moves by the difference: 51 gives 1. At 0 or 100 it
    // jumps back to 50, so scrolling can go on in that direction. 140 is first cut to 100, hence a
    // shift of 50 and not 90.
    const Case cases[] = {{51, 1, 51}, {100, 50, 50}, {0, -50, 50}, {140, 50, 50}};
    for (const auto& c : cases) {
        TSGBaseDrawBox box;
        const double x1 = box.Transformer.X1;
        EXPECT_EQ(box.ScrollMoved(true, c.to), c.thumb) << c.to;
        EXPECT_DOUBLE_EQ(box.Transformer.X1, x1 + c.shift) << c.to;
        // The horizontal bar was moved, so the vertical one must stay at rest.
        EXPECT_EQ(box.VPosition, 50);
    }
    TSGBaseDrawBox box;
    EXPECT_THROW(box.SetScrollRange(false, 0, 10, 5), std::invalid_argument);
}

TEST(SurfaceBox, DrawingOrderMovesOnlyAmongOverlappingElementsWithOneUndoStep) {
    // 0 (0,0)-(4,4); 1 apart; 2 and 3 over 0; 4 touches 0's edge but
    // overlaps 2 and 3; 5 a horizontal line across 0.
    const auto fill = [](TSGBaseDrawBox& box) {
        const double lines[][4] = {{0, 0, 4, 4}, {10, 10, 12, 12}, {2, 2, 6, 6}, {3, 3, 5, 5}, {4, 0, 8, 4}, {0, 3, 6, 3}};
        int tag = 0;
        for (const auto& l : lines) box.Elements.Add(XYLine(l[0], l[1], l[2], l[3], tag++));
    };
    const auto tags = [](const TSGBaseDrawBox& box) {
        std::vector<int> t;
        for (int i = 0; i < box.Elements.Count(); ++i) t.push_back(box.Elements.Get(i)->Tag);
        return t;
    };
    // A moved element trades places only with those it overlaps, and the others keep their index.
    // Bringing 0 to the front involves 0, 2 and 3: 2 drops to index 0, 3 to index 2, and 0 lands
    // at 3, while 1 stays put. The result is the new index, but 0 also comes back from several
    // refused moves, so it cannot tell a caller whether anything moved.
    const struct {
        int how, index, returns;
        std::vector<int> order;
    } cases[] = {
        {0, 0, 3, {2, 1, 3, 0, 4, 5}},
        {1, 3, 0, {3, 1, 0, 2, 4, 5}},
        {2, 2, 3, {0, 1, 3, 2, 4, 5}},
        {3, 2, 0, {2, 1, 0, 3, 4, 5}},
        {0, 1, 0, {0, 1, 2, 3, 4, 5}},  // overlaps nothing
        {0, 4, 4, {0, 1, 2, 3, 4, 5}},  // already on top of those it overlaps
        {1, 0, 0, {0, 1, 2, 3, 4, 5}},  // already at the bottom
        {2, 4, 0, {0, 1, 2, 3, 4, 5}},
        {3, 0, 0, {0, 1, 2, 3, 4, 5}},
        {0, 5, 0, {0, 1, 2, 3, 4, 5}},  // no height
        {0, 9, 0, {0, 1, 2, 3, 4, 5}},  // no such element
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "how " << c.how << " index " << c.index);
        TSGBaseDrawBox box;
        fill(box);
        // Counted after filling, so only the reordering call can change it.
        const int steps = box.UndoPool.StepCount();
        const int r = c.how == 0   ? box.BringToFront(c.index)
                      : c.how == 1 ? box.SendToBack(c.index)
                      : c.how == 2 ? box.MoveForward(c.index)
                                   : box.MoveBackward(c.index);
        EXPECT_EQ(r, c.returns);
        EXPECT_EQ(tags(box), c.order);
        const bool moved = c.order != std::vector<int>{0, 1, 2, 3, 4, 5};
        // A refused move must not leave an empty undo step behind.
        EXPECT_EQ(box.UndoPool.StepCount(), steps + (moved ? 1 : 0));
        if (moved) {
            ASSERT_TRUE(box.UndoVectorStep());
            EXPECT_EQ(tags(box), (std::vector<int>{0, 1, 2, 3, 4, 5}));
        }
    }
}
