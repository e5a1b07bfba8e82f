#include "map/control/maptool.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "map/control/dragtool.h"
#include "map/control/drawtool.h"
#include "map/control/leaders.h"
#include "map/control/mapcontroller.h"
#include "map/control/pointtool.h"
#include "map/control/selecttool.h"
#include "map/control/sidelabels.h"
#include "map/control/symboltool.h"
#include "map/control/tests/window_fixture.h"
#include "map/control/texttool.h"
#include "map/control/turntool.h"

using namespace kavro::mapwindow;
using window_test::WindowFixture;

namespace {

// Writes what it hears into a shared log, under its name.
struct LoggingTool : MapTool {
    LoggingTool(std::string name, std::vector<std::string>& log) : name(std::move(name)), log(log) {}
    void Press(int t, const MouseEvent&, MapPoint) override { log.push_back(name + " press " + std::to_string(t)); }
    void ToolLeft(int old) override { log.push_back(name + " left " + std::to_string(old)); }
    void Redrawn() override { log.push_back(name + " redrawn"); }
    std::string name;
    std::vector<std::string>& log;
};

}  // namespace

TEST(ToolTable, OneHandlerACodeAndTheBroadcastsLatestFirst) {
    std::vector<std::string> log;
    LoggingTool a("a", log), b("b", log), spy("spy", log);
    ToolTable table;
    table.Add(a, {4, 7});
    table.Add(b, {10});
    EXPECT_EQ(table.At(4), &a);
    EXPECT_EQ(table.At(7), &a);
    EXPECT_EQ(table.At(10), &b);
    EXPECT_EQ(table.At(5), nullptr);
    for (int code : {-1, ToolTable::kCodes, 1000}) EXPECT_EQ(table.At(code), nullptr) << code;

    // A code taken already, or none of the table's: nothing of the call is added.
    EXPECT_THROW(table.Add(b, {11, 4}), std::logic_error);
    EXPECT_EQ(table.At(11), nullptr);
    EXPECT_EQ(table.At(4), &a);
    EXPECT_THROW(table.Add(b, {12, ToolTable::kCodes}), std::logic_error);
    EXPECT_EQ(table.At(12), nullptr);
    table.Add(a, {4, 30});  // its own codes again, and one more
    EXPECT_EQ(table.At(30), &a);

    // Set puts a handler in front of a code's; it hears no broadcasts.
    EXPECT_EQ(table.Set(10, &spy), &b);
    table.ToolLeft(7);
    table.Redrawn();
    EXPECT_EQ(log, (std::vector<std::string>{"b left 7", "a left 7", "b redrawn", "a redrawn"}));
    EXPECT_EQ(table.Set(10, &b), &spy);

    // A handler that leaves takes its codes and its broadcasts with it.
    log.clear();
    table.Remove(a);
    EXPECT_EQ(table.At(4), nullptr);
    EXPECT_EQ(table.At(30), nullptr);
    EXPECT_EQ(table.At(10), &b);
    table.Redrawn();
    EXPECT_EQ(log, std::vector<std::string>{"b redrawn"});
    table.Add(a, {4});
    EXPECT_EQ(table.At(4), &a);
}

class MapToolTableTest : public WindowFixture {};

TEST_F(MapToolTableTest, EveryToolCodeHasItsHandler) {
    MapController& c = open();
    const auto text = [&] { return static_cast<MapTool*>(&c.Texting()); };
    const struct {
        int code;
        MapTool* handler;
    } cases[] = {
        {tool::ClosedObject, &c.Drawing()}, {tool::OpenObject, &c.Drawing()}, {tool::Circle, &c.Drawing()},
        {tool::Arc, &c.Drawing()}, {tool::ContourPoints, &c.Drawing()}, {tool::ContourLinks, &c.Drawing()},
        {tool::Curve, &c.Drawing()}, {tool::MarkByArea, &c.Drawing()}, {tool::ComputedLine, &c.Drawing()},
        {tool::PrintArea, &c.Drawing()}, {tool::Circle3, &c.Drawing()}, {tool::Masking, &c.Drawing()},
        {tool::Triangles, &c.Drawing()}, {tool::Measure, &c.Selecting()}, {tool::Lasso, &c.Selecting()},
        {tool::SelectBox, &c.Selecting()}, {tool::TextDrag, &c.Dragging()}, {tool::VertexDrag, &c.Dragging()},
        {tool::BoundaryDrag, &c.Dragging()}, {tool::SymbolTurn, &c.Turning()}, {tool::TextTurn, &c.Turning()},
        {tool::Point, &c.Points()}, {tool::HeightPoint, &c.Points()}, {tool::Symbol, &c.Symbols()},
        {tool::Text, text()}, {tool::Text + tool::DragFlag, text()}, {tool::TextMove, text()},
        {tool::TextMove + tool::DragFlag, text()}, {tool::TextMove + 2 * tool::DragFlag, text()},
        {tool::TextGhost, text()}, {tool::Leader, &c.Leaders()},
        // Handled by the controller itself, or by a tool the window adds.
        {tool::None, nullptr}, {tool::ZoomIn, nullptr}, {tool::Centre, nullptr}, {tool::ZoomOut, nullptr},
        {tool::Select, nullptr}, {tool::ZoomBox, nullptr}, {tool::ZoomOutBox, nullptr}, {tool::SideLabels, nullptr},
    };
    for (const auto& k : cases) EXPECT_EQ(c.Tools().At(k.code), k.handler) << "tool " << k.code;
}

TEST_F(MapToolTableTest, TheSideLabelToolLeavesTheTableWithItsEnd) {
    MapController& c = open();
    {
        SideLabelTool labels(c);
        EXPECT_EQ(c.Tools().At(tool::SideLabels), &labels);
        EXPECT_THROW(SideLabelTool{c}, std::logic_error);  // one a map
    }
    EXPECT_EQ(c.Tools().At(tool::SideLabels), nullptr);
    // The tool's code and the broadcasts reach nothing that is gone.
    c.SetTool(tool::SideLabels);
    c.MouseDown({MouseButton::Left, 0, 50, 50});
    c.MouseMove({MouseButton::Left, 0, 60, 50});
    c.MouseUp({MouseButton::Left, 0, 60, 50});
    c.Redraw();
    c.SetTool(tool::Select);
    EXPECT_EQ(c.CurrentTool(), tool::Select);

    SideLabelTool again(c);
    EXPECT_EQ(c.Tools().At(tool::SideLabels), &again);
}
