// Turning with the select tool: the direction rules, the symbol handle's
// place, and a text turned by its handle through the controller's events.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/store/Ttabele.h"
#include "core/store/testsupport/mapconsistency.h"
#include "map/control/mapcontroller.h"
#include "map/control/tests/window_fixture.h"
#include "map/control/turntool.h"
#include "platform/ui/ui.h"

using namespace kavro::mapwindow;
using kavro::db::Table;
using window_test::WindowFixture;

namespace {

// Directions from the map's Y axis (east) towards X (north).
TEST(TurnDirection, TenthsAndDegreesByQuadrant) {
    struct Case {
        double dX, dY;
        int tenths, degrees;
    } cases[] = {
        {0, 1, 0, 0},        // east
        {1, 1, 450, 45},     // north-east
        {1, 0, 900, 90},     // north
        {1, -1, 1350, 135},  // north-west
        {0, -1, 1800, 180},  // west
        {-1, -1, 2250, 225},
        {-1, 0, 2700, 270},  // south
        {-1, 1, -450, 315},  // south-east: negative tenths, degrees brought round
        {std::sqrt(3.0), 1, 600, 60},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.dX) + "," + std::to_string(c.dY));
        ASSERT_TRUE(DirectionTenths(c.dX, c.dY));
        EXPECT_EQ(*DirectionTenths(c.dX, c.dY), c.tenths);
        ASSERT_TRUE(DirectionDegrees(c.dX, c.dY));
        EXPECT_EQ(*DirectionDegrees(c.dX, c.dY), c.degrees);
    }
    EXPECT_FALSE(DirectionTenths(0, 0));
    EXPECT_FALSE(DirectionDegrees(0, 0));
}

// A text's Kat: against the frame 0..3599, against the grid that minus
// 3600; the view rotation counts for frame texts and with the rotate-all
// option.
TEST(TurnDirection, TextKatByOrientation) {
    struct Case {
        int tenths, rotation;
        bool toFrame, rotateAll;
        int kat;
    } cases[] = {
        {450, 0, true, false, 450},      {450, 0, false, false, -3150}, {0, 0, true, false, 0},
        {0, 0, false, false, -3600},     {-450, 0, true, false, 3150},  {-450, 0, false, false, -450},
        {450, 300, true, false, 750},    {450, 300, false, false, -3150}, {450, 300, false, true, -2850},
        {3500, 300, true, false, 200},   {2700, -3000, true, false, 3300},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.tenths) + " rot " + std::to_string(c.rotation) + (c.toFrame ? " frame" : " grid"));
        EXPECT_EQ(TextKatForDirection(c.tenths, c.rotation, c.toFrame, c.rotateAll), c.kat);
    }
}

// A symbol that keeps its direction on the sheet (size 0 or more) takes the
// view rotation; one that turns with the map does not.
TEST(TurnDirection, SymbolKatByKindOfSymbol) {
    struct Case {
        int degrees, rotation;
        double size;
        int kat;
    } cases[] = {
        {45, 0, 2, 45}, {45, 900, 2, 135}, {45, 900, -2, 45}, {300, 900, 0, 30}, {10, -900, 1, 280},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.degrees) + " rot " + std::to_string(c.rotation));
        EXPECT_EQ(SymbolKatForDirection(c.degrees, c.rotation, c.size), c.kat);
    }
}

// The handle lies beyond the right edge of the symbol's box, along its
// direction; a symbol without elements has none.
TEST(TurnDirection, SymbolHandleBesideTheBox) {
    // A 4 mm wide line from -2 to 2 mm, 10 pixels per millimetre, radius 5:
    // box -25..25 by -5..5, m = 25 + 7.5, so the end is 25 + 32.5 pixels out.
    const std::vector<SymbolElement> line{{-2, 0, 2, 0, '2', 0}};
    struct Case {
        double degrees, x, y;
    } cases[] = {{0, 157.5, 100}, {90, 100, 42.5}, {180, 42.5, 100}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.degrees);
        const auto end = SymbolHandleEnd(line, 100, 100, c.degrees, 10, 5);
        ASSERT_TRUE(end);
        EXPECT_NEAR((*end)[0], c.x, 1e-9);
        EXPECT_NEAR((*end)[1], c.y, 1e-9);
    }
    EXPECT_FALSE(SymbolHandleEnd({}, 100, 100, 0, 10, 5));
}

class TurnToolTest : public WindowFixture {
protected:
    void SetUp() override {
        WindowFixture::SetUp();
        previousUi_ = kavro::ui::install(&ui_);
        addLayer(1, 1, drawmap_test::kRed, drawmap_test::kThin);
        setLayerFlag(1, "Wybieralna", true);
        setLayerFlag(1, "Edytowalna", true);
    }
    void TearDown() override {
        kavro::ui::install(previousUi_);
        WindowFixture::TearDown();
    }
    MapController& openView() {
        MapController& c = open(geometry(400, 400));
        c.SetView({0.01, 0, 0, 0});
        c.SetTool(tool::Select);
        return c;
    }
    std::int64_t kat(std::int32_t text) {
        Table n = table().N.openAnother(kavro::db::OpenMode::ReadOnly);
        EXPECT_TRUE(n.findRowId(text));
        return n.field("Kat").asInteger();
    }
    double field(std::int32_t text, const char* f) {
        Table n = table().N.openAnother(kavro::db::OpenMode::ReadOnly);
        EXPECT_TRUE(n.findRowId(text));
        return n.field(f).asFloat();
    }
    void expectConsistent() {
        const std::vector<std::string> faults = kavro::store::testing::MapConsistencyFaults(table());
        EXPECT_TRUE(faults.empty()) << (faults.empty() ? "" : faults.front());
    }
    // The pixels of the highlighted text's box centre and handle end.
    struct Handle {
        int cx, cy, hx, hy;
    };
    Handle handle(MapController& c) {
        const std::array<double, 4>& h = c.Selection().TextRotationHandle;
        EXPECT_LT(h[2], 1e19);
        Trysuj& r = c.Renderer();
        return {r.ScreenX(h[0], h[1]), r.ScreenY(h[0], h[1]), r.ScreenX(h[2], h[3]), r.ScreenY(h[2], h[3])};
    }

    kavro::ui::ScriptedUi ui_;
    kavro::ui::UserInterface* previousUi_ = nullptr;
};

// A text turned by its handle to 45 degrees stores Kat 450 against the frame
// and -3150 against the grid; the anchor, box and layer stay.
TEST_F(TurnToolTest, TextTurnedByItsHandleKeepsItsOrientation) {
    struct Case {
        std::int32_t startKat;
        int dCol, dRow;  // the release from the box centre, pixels
        std::int64_t kat;
    } cases[] = {
        {0, 50, -50, 450},        {-3600, 50, -50, -3150}, {0, 60, 0, 0},     {-3600, 60, 0, -3600},
        {900, 0, 40, 2700},       {-900, -30, 0, -1800},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::to_string(k.startKat) + " -> " + std::to_string(k.kat));
        const std::int32_t text = addText(1, {200, 200}, "ABC", k.startKat);
        const double x = field(text, "X"), maxY = field(text, "Max_y");
        MapController& c = openView();
        c.HighlightElement(text, 'n');
        const Handle h = handle(c);
        c.MouseDown({MouseButton::Left, 0, h.hx, h.hy});
        ASSERT_EQ(c.CurrentTool(), tool::TextTurn);
        EXPECT_TRUE(c.Turning().Turning());
        c.MouseMove({MouseButton::Left, 0, h.cx + k.dCol / 2, h.cy + k.dRow / 2});
        c.MouseMove({MouseButton::Left, 0, h.cx + k.dCol, h.cy + k.dRow});
        c.MouseUp({MouseButton::Left, 0, h.cx + k.dCol, h.cy + k.dRow});
        EXPECT_EQ(c.CurrentTool(), tool::Select);
        EXPECT_EQ(kat(text), k.kat);
        EXPECT_DOUBLE_EQ(field(text, "X"), x);
        EXPECT_DOUBLE_EQ(field(text, "Max_y"), maxY);
        EXPECT_EQ(field(text, "Warstwa"), 1);
        expectConsistent();
        close();
    }
}

// A release on the centre keeps the turn going to the next release; a tool
// change ends it without a change; Ctrl and a press beside the handle do
// not turn.
TEST_F(TurnToolTest, TurnEndsOnlyWithADirection) {
    const std::int32_t text = addText(1, {200, 200}, "ABC", 0);
    MapController& c = openView();
    c.HighlightElement(text, 'n');
    Handle h = handle(c);
    c.MouseDown({MouseButton::Left, 0, h.hx, h.hy});
    c.MouseUp({MouseButton::Left, 0, h.cx, h.cy});
    EXPECT_EQ(c.CurrentTool(), tool::TextTurn);
    EXPECT_EQ(kat(text), 0);
    c.MouseDown({MouseButton::Left, 0, h.cx, h.cy});
    c.MouseUp({MouseButton::Left, 0, h.cx, h.cy - 40});
    EXPECT_EQ(c.CurrentTool(), tool::Select);
    EXPECT_EQ(kat(text), 900);
    expectConsistent();

    c.HighlightElement(text, 'n');
    h = handle(c);
    c.MouseDown({MouseButton::Left, 0, h.hx, h.hy});
    ASSERT_EQ(c.CurrentTool(), tool::TextTurn);
    c.MouseMove({MouseButton::Left, 0, h.cx - 40, h.cy});
    c.SetTool(tool::ZoomIn);
    EXPECT_FALSE(c.Turning().Turning());
    c.SetTool(tool::Select);
    c.MouseUp({MouseButton::Left, 0, h.cx - 40, h.cy});
    EXPECT_EQ(kat(text), 900);

    c.HighlightElement(text, 'n');
    h = handle(c);
    c.MouseDown({MouseButton::Left, kCtrl, h.hx, h.hy});
    EXPECT_NE(c.CurrentTool(), tool::TextTurn);
    c.MouseUp({MouseButton::Left, kCtrl, h.hx, h.hy});
    c.HighlightElement(text, 'n');
    h = handle(c);
    c.MouseDown({MouseButton::Left, 0, h.hx + 30, h.hy + 30});
    EXPECT_NE(c.CurrentTool(), tool::TextTurn);
    c.MouseUp({MouseButton::Left, 0, h.hx + 30, h.hy + 30});
    EXPECT_EQ(kat(text), 900);
    expectConsistent();
}

}  // namespace
