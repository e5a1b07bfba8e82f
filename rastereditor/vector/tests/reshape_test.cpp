// The reshape tool: picking, dragging vertices and edges, the arrow keys,
// Esc, the popup menu's commands and the vertex window's logic.
#include "rastereditor/vector/reshape.h"
#include "rastereditor/vector/tests/fixtures.h"
#include "rastereditor/vector/vertexedit.h"

using namespace kavro;
using namespace kavro::rvector;
using namespace kavro::rvector::testing;
using rdraw::TSGPoint;

namespace {

// The tests also send 37, 38 and 39, which must act as Left, Up and Right.
constexpr int kQtKeyLeft = 0x01000012, kQtKeyUp = 0x01000013, kQtKeyRight = 0x01000014, kQtKeyDown = 0x01000015;

struct Reshape : BoxFixture {
    // The cast gives null when the current action is not the reshape tool. The pointer is borrowed
    // from the box and must not be used once Esc has ended the tool.
    TSGReshapeElementAction* Start() {
        ReshapeElement(box);
        return dynamic_cast<TSGReshapeElementAction*>(box.CurrentAction());
    }
    // The popup menu's entry, as the menu would show it now.
    ReshapeMenuItem Item(TSGReshapeElementAction* r, const std::string& caption) {
        for (auto& it : r->Menu())
            if (it.Caption == caption) return it;
        // An unknown caption fails the test but still returns an entry, so the caller can go on.
        ADD_FAILURE() << caption;
        return {};
    }
    // A right-button press leaves the input point where the menu opens.
    void RunMenu(TSGReshapeElementAction* r, const std::string& caption, int x, int y) {
        // The click comes first because the vertex commands work on the point it leaves behind,
        // not on a position passed to them.
        Click(x, y, 0, rsurface::Button::Right);
        ReshapeMenuItem it = Item(r, caption);
        // A failed ASSERT here leaves only this helper; the calling test carries on with its next
        // line.
        ASSERT_TRUE(it.Enabled) << caption;
        it.Run();
    }
};

// A drag here is click, move, click: the first click picks the element, the next picks up a vertex
// and a third drops it.
TEST_F(Reshape, DraggingASelectedVertexMovesEverySelectedVertexByTheSameOffset) {
    const int i = AddLine({{20, 20}, {60, 20}, {100, 20}, {140, 20}});
    auto* r = Start();
    ASSERT_TRUE(r);
    Click(80, 20);  // on the line: picked
    ASSERT_TRUE(r->ElementPicked);
    EXPECT_EQ(r->ElementIndex, i);
    r->SelectedVertices.Add(1);
    r->SelectedVertices.Add(2);
    // Vertex 2 goes from (100, 20) to (110, 35), an offset of (10, 15), which takes vertex 1 from
    // (60, 20) to (70, 35).
    Click(100, 20);  // pick up vertex 2
    ASSERT_TRUE(r->Dragging);
    Move(110, 35);
    EXPECT_EQ(r->Xor.Count(), 2);  // the reshaped copy and the marker
    Click(110, 35);                // drop
    EXPECT_FALSE(r->Dragging);
    ExpectPoint(El(i).Points[1], 70, 35);
    ExpectPoint(El(i).Points[2], 110, 35);
    ExpectPoint(El(i).Points[0], 20, 20);
    EXPECT_EQ(box.UndoPool.StepCount(), 1);
    // An unselected vertex moves alone.
    Click(20, 20);
    // No move comes before this click, so the drop must take its position from the click itself.
    // Picking up vertex 0 has also replaced the old selection of 1 and 2.
    Click(20, 50);
    ExpectPoint(El(i).Points[0], 20, 50);
    ExpectPoint(El(i).Points[1], 70, 35);
    EXPECT_EQ(r->SelectedVertices.Values(), std::vector<std::int32_t>{0});
    // Undo takes the reshapes back one by one through the box's history.
    ASSERT_TRUE(box.Undo());
    // The first undo returns vertex 0 alone. The second returns the earlier drag of the pair, so
    // vertex 2 is back at (100, 20).
    ExpectPoint(El(i).Points[0], 20, 20);
    ASSERT_TRUE(box.Undo());
    ExpectPoint(El(i).Points[2], 100, 20);
}

TEST_F(Reshape, DraggingAPolygonsEdgeMovesItsTwoEndsAndKeepsItClosed) {
    // The fifth point repeats the first, so indexes 0 and 4 are one corner and must stay equal.
    const int i = AddPolygon({{20, 20}, {100, 20}, {100, 80}, {20, 80}, {20, 20}});
    auto* r = Start();
    Click(60, 80);  // pick
    Click(20, 50);  // grab the closing edge (3 -> 4), ends at vertices 3 and 0
    ASSERT_TRUE(r->Dragging);
    EXPECT_TRUE(r->SegmentDrag);
    // The edge moves by (-10, 0): vertex 3 from (20, 80) to (10, 80) and vertex 0 from (20, 20) to
    // (10, 20).
    Move(10, 50);
    Click(10, 50);
    const auto& p = El(i).Points;
    ExpectPoint(p[3], 10, 80);
    ExpectPoint(p[0], 10, 20);
    // The closing point has to follow vertex 0, or the outline would open.
    ExpectPoint(p[4], 10, 20);
    ExpectPoint(p[1], 100, 20);
}

TEST_F(Reshape, PickingAnotherElementClearsTheVertexSelection) {
    AddLine({{20, 20}, {60, 20}});
    const int b = AddLine({{20, 100}, {60, 100}});
    auto* r = Start();
    Click(40, 20);
    r->SelectedVertices.Add(1);
    Click(40, 100);
    EXPECT_EQ(r->ElementIndex, b);
    // Vertex numbers mean something only within one element, so a kept 1 would now point into the
    // other line.
    EXPECT_EQ(r->SelectedVertices.Count(), 0);
    Click(150, 150);  // nothing there
    EXPECT_EQ(r->ElementIndex, -1);
    EXPECT_FALSE(r->ElementPicked);
    EXPECT_EQ(r->Xor.Count(), 0);
}

TEST_F(Reshape, CtrlArrowsWalkTheVerticesAndStopAtTheEnds) {
    AddLine({{20, 20}, {60, 20}, {100, 20}});
    auto* r = Start();
    Click(40, 20);
    struct Step {
        int key;
        int expected;
    };
    // With nothing selected the first Right lands on vertex 0. The walk is then 1, 2, 2, 1, 0, 0,
    // 1: a press at either end stays there and does not wrap round.
    for (const Step s : {Step{kQtKeyRight, 0}, Step{kQtKeyRight, 1}, Step{kQtKeyRight, 2}, Step{kQtKeyRight, 2},
                         Step{kQtKeyLeft, 1}, Step{37, 0}, Step{37, 0}, Step{39, 1}}) {
        KeyDown(s.key, rsurface::ssCtrl);
        ASSERT_EQ(r->SelectedVertices.Count(), 1);
        EXPECT_EQ(r->SelectedVertices.Items(0), s.expected);
    }
}

TEST_F(Reshape, ArrowsNudgeTheVertexOnePixelTheWayTheyPointWithAnUndoStep) {
    const int i = AddLine({{20, 20}, {60, 20}});
    auto* r = Start();
    Click(40, 20);
    KeyDown(kQtKeyRight, rsurface::ssCtrl);  // vertex 0
    // The step is asked of the transformer, so the expected values hold for its scale; in this
    // view it is 1.
    const double step = box.Transformer.PixelsToWorldX(1);
    struct Nudge {
        int key;
        double dx, dy;
    };
    // World Y grows downwards: Up takes the vertex up the screen.
    for (const Nudge n : {Nudge{kQtKeyUp, 0, -1}, Nudge{kQtKeyDown, 0, 1}, Nudge{kQtKeyLeft, -1, 0},
                          Nudge{kQtKeyRight, 1, 0}, Nudge{38, 0, -1}}) {
        // A copy is needed, because the key press changes the element's point.
        const TSGPoint before = El(i).Points[0];
        const int steps = box.UndoPool.StepCount();
        KeyDown(n.key);
        ExpectPoint(El(i).Points[0], before.X + n.dx * step, before.Y + n.dy * step, 1e-9);
        EXPECT_EQ(box.UndoPool.StepCount(), steps + 1);
    }
    EXPECT_EQ(r->SelectedVertices.Items(0), 0);
    // The five nudges take the vertex through Y 19, Y 20, X 19, X 20 and Y 19. Undoing only the
    // last one therefore gives (20, 20).
    ASSERT_TRUE(box.Undo());
    ExpectPoint(El(i).Points[0], 20, 20, 1e-9);
}

TEST_F(Reshape, EscCancelsTheDragThenTheSelectionThenEndsTheTool) {
    const int i = AddLine({{20, 20}, {60, 20}});
    auto* r = Start();
    Click(40, 20);
    Click(60, 20);  // pick up vertex 1
    Move(80, 40);
    // Esc in mid-drag drops the reshaped copy and also the selection that picking up the vertex
    // made. The element keeps its point at (60, 20).
    Key(27);
    EXPECT_FALSE(r->Dragging);
    EXPECT_EQ(r->SelectedVertices.Count(), 0);
    ExpectPoint(El(i).Points[1], 60, 20);
    ASSERT_EQ(box.CurrentAction(), r);
    // Selects a vertex again, so that the next Esc has a selection to empty and does not end the
    // tool.
    KeyDown(kQtKeyRight, rsurface::ssCtrl);
    Key(27);  // empties the selection, keeps the tool
    EXPECT_EQ(r->SelectedVertices.Count(), 0);
    ASSERT_EQ(box.CurrentAction(), r);
    Key(27);
    EXPECT_EQ(box.CurrentAction(), tool);
    // A cancelled drag and a change of selection must leave no undo step.
    EXPECT_EQ(box.UndoPool.StepCount(), 0);
}

TEST_F(Reshape, RotationHandleTurnsInFifteenDegreeStepsWithCtrl) {
    box.Transformer.ScreenWidth = 120;
    const int i = AddRectangle(40, 40, 80, 60);
    auto* r = Start();
    Click(40, 50);
    const auto cps = El(i).GetControlPoints(&box.Transformer);
    // Point 8 is the centre the angle is measured from and point 9 the rotation handle. Both are
    // copied before the drag.
    const TSGPoint h = cps[9], c = cps[8];
    Click(static_cast<int>(std::lround(h.X)), static_cast<int>(std::lround(h.Y)));
    ASSERT_TRUE(r->Dragging);
    EXPECT_EQ(r->DragIndex, 9);
    // The pointer is put 40 degrees round from the handle. With Ctrl that goes to the nearest
    // multiple of 15, which is 45, so rounding the target to whole pixels does not alter the
    // result.
    const double a = 40 * M_PI / 180, d = rdraw::Distance(c, h);
    const int tx = static_cast<int>(std::lround(c.X + d * std::cos(a))), ty = static_cast<int>(std::lround(c.Y + d * std::sin(a)));
    Move(tx, ty, rsurface::ssCtrl);
    Click(tx, ty, rsurface::ssCtrl);
    EXPECT_NEAR(static_cast<rdraw::TSGRectangle&>(El(i)).Angle, 45 * M_PI / 180, 1e-9);
}

TEST_F(Reshape, InsertAndDeleteVertexWorkOnLinesAndVerticesOnly) {
    const int rect = AddRectangle(120, 20, 180, 60);
    const int line = AddLine({{20, 100}, {60, 100}, {100, 100}});
    auto* r = Start();
    // A rectangle: neither is offered, and a command run anyway changes nothing.
    Click(120, 40);
    ASSERT_EQ(r->ElementIndex, rect);
    Click(180, 40, 0, rsurface::Button::Right);  // on handle 3, not a vertex
    EXPECT_FALSE(Item(r, "Insert vertex").Enabled);
    EXPECT_FALSE(Item(r, "Delete vertex").Enabled);
    // These calls go past the menu and its Enabled flag, so the commands themselves must refuse an
    // element that is not a line.
    r->InsertVertex();
    r->DeleteVertex();
    EXPECT_EQ(El(rect).Points.Count(), 2);
    EXPECT_EQ(box.UndoPool.StepCount(), 0);

    Click(40, 100);
    ASSERT_EQ(r->ElementIndex, line);
    // On the line between vertices: nothing to delete.
    Click(40, 100, 0, rsurface::Button::Right);
    EXPECT_FALSE(Item(r, "Delete vertex").Enabled);
    // The point (80, 100) lies between vertices 1 and 2, at X 60 and 100, so the new vertex gets
    // index 2.
    RunMenu(r, "Insert vertex", 80, 100);
    ASSERT_EQ(El(line).Points.Count(), 4);
    ExpectPoint(El(line).Points[2], 80, 100);
    // The line goes from X 20, 60, 80, 100 to 60, 80, 100 and then to 80, 100.
    RunMenu(r, "Delete vertex", 20, 100);
    RunMenu(r, "Delete vertex", 60, 100);
    ASSERT_EQ(El(line).Points.Count(), 2);
    // Two points are the least a line keeps.
    Click(80, 100, 0, rsurface::Button::Right);
    r->DeleteVertex();
    EXPECT_EQ(El(line).Points.Count(), 2);
    // One insert and two deletes make three steps; the refused delete adds none.
    EXPECT_EQ(box.UndoPool.StepCount(), 3);
    ASSERT_TRUE(box.Undo());
    EXPECT_EQ(El(line).Points.Count(), 3);
}

TEST_F(Reshape, DeletingAPolygonsFirstVertexKeepsItClosedAndThreeCornersStay) {
    const int i = AddPolygon({{20, 20}, {100, 20}, {100, 80}, {20, 80}, {20, 20}});
    auto* r = Start();
    Click(60, 20);
    // The point (20, 20) is both vertex 0 and the closing point. The corners left are (100, 20),
    // (100, 80) and (20, 80), and the closing point must become (100, 20).
    RunMenu(r, "Delete vertex", 20, 20);
    const auto& p = El(i).Points;
    ASSERT_EQ(p.Count(), 4);
    ExpectPoint(p[0], 100, 20);
    ExpectPoint(p[3], 100, 20);
    Click(100, 80, 0, rsurface::Button::Right);
    r->DeleteVertex();
    // The count of 4 is three corners and the closing point. One corner fewer would leave no area,
    // so the delete is refused.
    EXPECT_EQ(p.Count(), 4);
}

TEST_F(Reshape, CurveCommandsRecordTheirStep) {
    const int i = AddLine({{20, 20}, {60, 20}, {100, 60}});
    auto* r = Start();
    Click(40, 20);
    RunMenu(r, "All to curve", 40, 20);
    auto& line = static_cast<rdraw::TSGPolyLine&>(El(i));
    EXPECT_TRUE(line.HasCurves());
    RunMenu(r, "All to linear", 40, 20);
    EXPECT_FALSE(line.HasCurves());
    // Each command is a step of its own, so one undo takes back only the change to linear and the
    // curves return.
    EXPECT_EQ(box.UndoPool.StepCount(), 2);
    ASSERT_TRUE(box.Undo());
    // The element is fetched by index again, so the check reads what stands there after the undo.
    EXPECT_TRUE(static_cast<rdraw::TSGPolyLine&>(El(i)).HasCurves());
}

TEST_F(Reshape, MoveCentreOfRotationPlacesTheCentreAndEscPutsItBack) {
    AddRectangle(40, 40, 80, 60);
    auto* r = Start();
    Click(40, 50);
    RunMenu(r, "Move Center of Rotation", 60, 50);
    EXPECT_TRUE(r->MovingCentre);
    // The centre follows the pointer with no button held, and the shared preference changes during
    // the move, before any click confirms it.
    Move(70, 55);
    ExpectPoint(rdraw::SGPreferences().RotationCentre, 70, 55);
    // Esc puts back the value from before the command, which here was unset.
    Key(27);
    EXPECT_TRUE(rdraw::IsUnsetPoint(rdraw::SGPreferences().RotationCentre));
    RunMenu(r, "Move Center of Rotation", 60, 50);
    Click(75, 45);
    ExpectPoint(rdraw::SGPreferences().RotationCentre, 75, 45);
    // A placed centre is shared state, so it must not outlive the tool: after two presses of Esc
    // it is unset again.
    Key(27);
    Key(27);
    EXPECT_TRUE(rdraw::IsUnsetPoint(rdraw::SGPreferences().RotationCentre));
}

TEST_F(Reshape, EditVertexOpensTheWindowForTheVertexUnderThePointer) {
    AddLine({{20, 20}, {60, 20}});
    const int i = AddLine({{20, 100}, {60, 100}, {100, 100}});
    auto* r = Start();
    // Both start at -1, which is no valid index, so a callback that never runs shows as a failure.
    int element = -1, vertex = -1;
    r->OnEditVertex = [&](int e, int v) {
        element = e;
        vertex = v;
    };
    Click(40, 100);
    RunMenu(r, "Edit vertex...", 60, 100);
    EXPECT_EQ(element, i);
    EXPECT_EQ(vertex, 1);
}

TEST(VertexEdit, TheWindowShowsTheVertexAndItsSegmentKind) {
    ResetGlobals();
    rdraw::TSGPolyLine line(0, true);
    // Vertex k lies at (10.5k, 0.25k), so vertex 3 is (31.5, 0.75). The caption counts vertices
    // from 0 but gives the full number, 10.
    for (int k = 0; k < 10; ++k) line.Points.AddXY(k * 10.5, k * 0.25);
    // Segments are known by their first vertex: 4 is made an arc and 6 a curve. The window's kinds
    // are 0 for a straight line, 1 for an arc and 2 for a curve.
    line.GetArcs().Add(4);
    line.MakeCurve(6);
    const VertexEditState s = PrepareVertexEdit(line, 3);
    EXPECT_EQ(s.Caption, "Edit Vertex 3 / 10");
    EXPECT_EQ(s.X, "31.5");
    EXPECT_EQ(s.Y, "0.75");
    EXPECT_TRUE(s.SegmentEnabled);
    EXPECT_EQ(s.SegmentType, 0);
    EXPECT_EQ(PrepareVertexEdit(line, 4).SegmentType, 1);
    EXPECT_EQ(PrepareVertexEdit(line, 6).SegmentType, 2);
    rdraw::TSGRectangle rect(TSGPoint{0, 0}, TSGPoint{5, 5});
    // A rectangle has no segments whose kind could be chosen, so the choice is disabled.
    EXPECT_FALSE(PrepareVertexEdit(rect, 1).SegmentEnabled);
}

TEST(VertexEdit, TypedNumbersAreReadWithAPointOrACommaAndNothingElse) {
    struct Case {
        const char* text;
        bool ok;
        double v;
    };
    // Blanks are allowed round the number but not inside it. The text 1e999 is well formed yet too
    // large for a double, and nan and hexadecimal are refused although the C library's strtod
    // reads both.
    for (const Case c : {Case{"12.5", true, 12.5}, Case{" -3,25 ", true, -3.25}, Case{"+7", true, 7},
                         Case{"1e3", true, 1000}, Case{"", false, 0}, Case{"abc", false, 0}, Case{"1.2.3", false, 0},
                         Case{"12 5", false, 0}, Case{"nan", false, 0}, Case{"1e999", false, 0}, Case{"+", false, 0},
                         Case{"0x10", false, 0}}) {
        double v = -99;
        EXPECT_EQ(ParseVertexNumber(c.text, v), c.ok) << c.text;
        // The value is looked at only on success; what v holds after a refusal is left open.
        if (c.ok) {
            EXPECT_DOUBLE_EQ(v, c.v) << c.text;
        }
    }
}

TEST_F(Reshape, OkPutsTheVertexAndItsSegmentKindWithOneStepAndABadNumberChangesNothing) {
    const int i = AddLine({{20, 20}, {60, 20}, {100, 60}});
    // The first call has a bad X and the second a vertex index past the three that exist. Both
    // must fail before anything is written, so the point and the history stay as they were.
    EXPECT_FALSE(ApplyVertexEdit(box, i, 1, "x", "5", 0));
    EXPECT_FALSE(ApplyVertexEdit(box, i, 7, "1", "5", 0));
    EXPECT_EQ(box.UndoPool.StepCount(), 0);
    ExpectPoint(El(i).Points[1], 60, 20);
    ASSERT_TRUE(ApplyVertexEdit(box, i, 1, "61.25", "-4", 2));
    ExpectPoint(El(i).Points[1], 61.25, -4);
    auto& line = static_cast<rdraw::TSGPolyLine&>(El(i));
    EXPECT_GE(line.GetCurves().IndexOfSegment(1), 0);
    // The same segment goes from curve to arc: it must leave the curve list when it enters the arc
    // list, since it can have only one kind.
    ASSERT_TRUE(ApplyVertexEdit(box, i, 1, "61.25", "-4", 1));
    EXPECT_LT(line.GetCurves().IndexOfSegment(1), 0);
    EXPECT_GE(line.GetArcs().IndexOf(1), 0);
    EXPECT_EQ(box.UndoPool.StepCount(), 2);
    // Editing a closed line's first vertex moves its closing point too.
    const int p = AddPolygon({{20, 20}, {100, 20}, {100, 80}, {20, 20}});
    // Points 0 and 3 are the same corner, so both must end at (10, 10) for the outline to stay
    // closed.
    ASSERT_TRUE(ApplyVertexEdit(box, p, 0, "10", "10", 0));
    ExpectPoint(El(p).Points[3], 10, 10);
}

}  // namespace
