/*
 * Drives a MapController with made-up mouse and key events and checks the view, tool, cursor and
 * picture that result. The fixture puts a square on each of two layers and installs a scripted
 * user interface; a test then opens a controller, usually at a scale where one pixel is one
 * centimetre, so expected movements can be worked out in pixels. Drags run as press, moves,
 * release, and the current tool shows whether a box is being dragged. The picture tests copy the
 * image before and after a step and compare the copies pixel by pixel.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "core/store/Ttabele.h"
#include "map/control/mapcontroller.h"
#include "map/control/tests/window_fixture.h"
#include "platform/ui/ui.h"

using namespace kavro::mapwindow;
using window_test::Px;
using window_test::WindowFixture;

namespace {

class MapInputTest : public WindowFixture {
protected:
    void SetUp() override {
        WindowFixture::SetUp();
        // From here until TearDown messages land in ui_.shown(), where a test can count and read
        // them. The interface replaced is remembered because it has to be put back.
        previousUi_ = kavro::ui::install(&ui_);
        addLayer(1, 2, drawmap_test::kRed, drawmap_test::kThin);
        addLayer(2, 1, drawmap_test::kBlue, drawmap_test::kThin);
        setLayerFlag(1, "Wybieralna", true);
        setLayerFlag(2, "Wybieralna", true);
        // Corners are pixels of the 1:100 view, column first, so this square covers columns and
        // rows 100 to 300. The ids are kept because highlighting and marking refer to objects by
        // id.
        square_ = addObject('z', 1, {{100, 100}, {300, 100}, {300, 300}, {100, 300}});
        other_ = addObject('z', 2, {{400, 400}, {500, 400}, {500, 500}, {400, 500}});
    }
    void TearDown() override {
        // ui_ is a member of the fixture and dies with it, so it must be taken out of use before
        // that happens.
        kavro::ui::install(previousUi_);
        WindowFixture::TearDown();
    }
    // A view at 1:100 (1 px = 1 cm at 254 dpi) with map (0, 0) at the top-left pixel.
    MapController& openAt100() {
        MapController& c = open();
        c.SetView({0.01, 0, 0, 0});
        return c;
    }
    // Copies the image row by row, so pixel (x, y) lies at index y * width + x. The tests compute
    // that index themselves, so the order of the two loops must not change.
    std::vector<kavro::gdi::Colour> pixels(MapController& c) {
        std::vector<kavro::gdi::Colour> out;
        for (int y = 0; y < c.Image().height(); ++y)
            for (int x = 0; x < c.Image().width(); ++x) out.push_back(c.Image().pixel(x, y));
        return out;
    }

    kavro::ui::ScriptedUi ui_;
    kavro::ui::UserInterface* previousUi_ = nullptr;
    std::int32_t square_ = 0, other_ = 0;
};

}  // namespace

// A plain key moves the view by an eighth of its size, Alt by a sixteenth, Shift or Ctrl alone by
// a quarter and both together by a half. The corner keys of the keypad move along both axes at
// once: Pad9 goes w / 8 right and h / 8 up.
TEST_F(MapInputTest, ArrowKeysScrollByFractionsOfTheView) {
    MapController& c = open(geometry(320, 160));
    const int w = c.Geometry().ImageWidth, h = c.Geometry().ImageHeight;
    struct Case {
        MapKey key;
        int shift;
        double columns, rows;  // movement of the view centre in pixels
    } cases[] = {
        {MapKey::Left, 0, -w / 8.0, 0},           {MapKey::Left, kShift | kCtrl, -w / 2.0, 0},
        {MapKey::Left, kAlt, -w / 16.0, 0},       {MapKey::Left, kShift, -w / 4.0, 0},
        {MapKey::Left, kCtrl, -w / 4.0, 0},       {MapKey::Right, 0, w / 8.0, 0},
        {MapKey::Up, 0, 0, -h / 8.0},             {MapKey::Down, kShift | kCtrl, 0, h / 2.0},
        {MapKey::Pad9, 0, w / 8.0, -h / 8.0},     {MapKey::Pad1, 0, -w / 8.0, h / 8.0},
        {MapKey::Pad7, 0, -w / 8.0, -h / 8.0},    {MapKey::Pad2, 0, 0, h / 8.0},
    };
    for (const auto& k : cases) {
        // Going back to the same view keeps one pixel at one centimetre and stops the steps from
        // adding up over the cases.
        c.SetView({0.01, 0, 0, 0});
        const MapPoint before = c.Centre();
        c.KeyDown({k.key, k.shift});
        // One pixel is 1 cm; columns grow with Y, rows against X.
        EXPECT_NEAR(c.Centre().Y - before.Y, k.columns / 100, 1e-9) << int(k.key) << " " << k.shift;
        // Rows are counted downwards while X grows upwards, hence the minus: a move down by 80
        // rows lowers X by 0.80.
        EXPECT_NEAR(c.Centre().X - before.X, -k.rows / 100, 1e-9) << int(k.key) << " " << k.shift;
    }
}

TEST_F(MapInputTest, KeypadZoomAndCentreAtTheMouse) {
    MapController& c = openAt100();
    // Read before the key press, because afterwards the same pixel shows another point of the map.
    const MapPoint under = c.PixelToMap(30, 40);
    c.KeyDown({MapKey::PadMultiply, 0, 30, 40});
    EXPECT_NEAR(c.Centre().X, under.X, 1e-9);
    EXPECT_NEAR(c.Centre().Y, under.Y, 1e-9);
    EXPECT_DOUBLE_EQ(c.ScaleDenominator(), 100);
    // Plus halves the scale denominator and minus doubles it, so the pair goes from 100 to 50 and
    // back.
    c.KeyDown({MapKey::PadPlus, 0, 100, 80});
    EXPECT_DOUBLE_EQ(c.ScaleDenominator(), 50);
    c.KeyDown({MapKey::PadMinus, 0, 100, 80});
    EXPECT_DOUBLE_EQ(c.ScaleDenominator(), 100);
    const ViewEntry v = c.CurrentView();
    c.KeyDown({MapKey::Other, 0});
    EXPECT_EQ(c.CurrentView(), v);
}

TEST_F(MapInputTest, ToolSwitchPresentation) {
    MapController& c = openAt100();
    EXPECT_EQ(c.CurrentTool(), tool::Select);
    EXPECT_EQ(c.Cursor(), MapCursor::Arrow);
    EXPECT_EQ(c.Presentation().Popup, MapPopup::Select);

    // The code joins a tool number with a sub-mode. Tool 6 with sub-mode 12 starts at pick step 1
    // under a cross cursor; the plain 6 after it has to reset both, or the unfinished pick would
    // linger.
    c.SetTool(MakeToolCode(6, 12));
    EXPECT_EQ(c.SelectSubMode(), 12);
    EXPECT_EQ(c.PickStep(), 1);
    EXPECT_EQ(c.Cursor(), MapCursor::Cross);
    EXPECT_EQ(c.Presentation().Popup, MapPopup::Select);
    c.SetTool(6);
    EXPECT_EQ(c.SelectSubMode(), 0);
    EXPECT_EQ(c.PickStep(), 0);
    EXPECT_EQ(c.Cursor(), MapCursor::Arrow);

    // Button, menu and cursor vary independently: tool 31 has the Select button and the arrow but
    // the Drawing menu, and tool 33 has a cross with neither button nor menu.
    struct Case {
        int tool;
        ToolButton button;
        MapPopup popup;
        MapCursor cursor;
    } cases[] = {{1, ToolButton::ZoomIn, MapPopup::None, MapCursor::ZoomIn},
                 {3, ToolButton::ZoomOut, MapPopup::None, MapCursor::ZoomOut},
                 {4, ToolButton::ClosedObject, MapPopup::Drawing, MapCursor::Cross},
                 {15, ToolButton::Circle, MapPopup::Circle, MapCursor::Cross},
                 {18, ToolButton::Contours, MapPopup::None, MapCursor::Arrow},
                 {31, ToolButton::Select, MapPopup::Drawing, MapCursor::Arrow},
                 {33, ToolButton::None, MapPopup::None, MapCursor::Cross},
                 {14, ToolButton::Measure, MapPopup::None, MapCursor::Measure},
                 {50, ToolButton::None, MapPopup::None, MapCursor::Arrow}};
    for (const auto& k : cases) {
        c.SetTool(static_cast<std::uint16_t>(k.tool));
        EXPECT_EQ(c.Presentation(), (ToolPresentation{k.button, k.popup, k.cursor})) << k.tool;
    }
    c.SetTool(18);
    EXPECT_EQ(c.ContourButton().Picture, 1);
    c.SetTool(19);
    EXPECT_EQ(c.ContourButton().Picture, 2);
    // The white cross-hair only on a black background with the option.
    EXPECT_EQ(PresentationOf(4, 0, MapCursor::WhiteCross).Cursor, MapCursor::WhiteCross);
    EXPECT_EQ(PresentationOf(33, 0, MapCursor::WhiteCross).Cursor, MapCursor::Cross);
}

TEST_F(MapInputTest, ToolNeedingALayerWarnsWithoutOne) {
    MapController& c = openAt100();
    // Starting from another tool makes the fall back to Select visible; from Select the check
    // would pass even if the request were ignored.
    c.SetTool(tool::Centre);
    c.SetTool(MakeToolCode(tool::NeedsLayer, 0));
    EXPECT_EQ(c.CurrentTool(), tool::Select);
    ASSERT_EQ(ui_.shown().size(), 1u);
    EXPECT_EQ(ui_.shown()[0].message.text, "Nie wybrano warstwy edytowalnej.");
}

TEST_F(MapInputTest, ZoomToolsParkADrawingInput) {
    setLayerFlag(1, "Edytowalna", true);
    MapController& c = openAt100();
    EXPECT_EQ(c.EditableLayer(), 1);
    EXPECT_EQ(c.SelectionStatus(), "Edytowalna : W1");
    std::vector<int> ended;
    // The ends of the drawing tools' input, in place of their handlers.
    struct Ends : MapTool {
        // The handler writes through a reference to the test's own vector. Recording the tool
        // passed to Cancel shows both how often an input was ended and which one it was.
        std::vector<int>& ended;
        explicit Ends(std::vector<int>& e) : ended(e) {}
        void Cancel(int old, int) override { ended.push_back(old); }
    } ends{ended};
    // The handler is a local of this test, so it must not stay registered after the end; the
    // returned pointer is kept to be set again there.
    MapTool* const drawing = c.Tools().Set(tool::ClosedObject, &ends);
    c.Tools().Set(tool::Circle, &ends);

    c.SetTool(tool::ClosedObject);
    // Setting the counts by hand gives the tool three vertices to lose without clicking them in.
    c.VertexCount = c.VertexCursor = 3;
    // Three switches in a row show that the drawing tool stays the parked one and is not replaced
    // by a zoom tool passed on the way.
    for (int t : {1, 2, 3}) c.SetTool(static_cast<std::uint16_t>(t));
    EXPECT_EQ(c.SuspendedTool(), tool::ClosedObject);
    c.SetTool(tool::ClosedObject);
    EXPECT_EQ(c.VertexCount, 3);  // the input goes on
    EXPECT_TRUE(ended.empty());

    c.SetTool(tool::ZoomIn);
    c.SetTool(tool::Select);  // another tool ends the parked input
    EXPECT_EQ(ended, std::vector<int>{tool::ClosedObject});
    EXPECT_EQ(c.VertexCount, 0);
    EXPECT_EQ(c.SuspendedTool(), 0);

    ended.clear();
    c.SetTool(tool::Circle);
    // One vertex makes the circle an input in progress. The zoom tool ends it at once, where the
    // closed object above was only set aside.
    c.VertexCount = 1;
    c.SetTool(tool::ZoomIn);  // circles are not parked
    EXPECT_EQ(ended, std::vector<int>{tool::Circle});
    EXPECT_EQ(c.VertexCount, 0);
    c.Tools().Set(tool::ClosedObject, drawing);
    c.Tools().Set(tool::Circle, drawing);
}

TEST_F(MapInputTest, PanningWithShiftOrTheMiddleButton) {
    MapController& c = openAt100();
    c.SetTool(tool::ZoomIn);
    // The left button pans only together with Shift, the middle one by itself. Both go through the
    // same checks while ZoomIn is active, and the pan must not change that tool.
    for (MouseButton b : {MouseButton::Left, MouseButton::Middle}) {
        c.SetView({0.01, 0, 0, 0});
        const int shift = b == MouseButton::Left ? kShift : 0;
        const MapPoint before = c.Centre();
        c.MouseMove({b, shift, 50, 50});
        if (shift) {
            EXPECT_EQ(c.Cursor(), MapCursor::Hand);
        }
        // Copied after the hover and before the press, so it holds the picture that the drag is
        // going to shift.
        const auto before_pixels = pixels(c);
        c.MouseDown({b, shift, 50, 50});
        EXPECT_TRUE(c.Panning());
        c.MouseMove({b, shift, 70, 40});
        {
            // The picture shifted by the drag, the uncovered strips in the background colour.
            const int w = c.Image().width(), h = c.Image().height();
            int wrong = 0;
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    // A drag by (20, -10) brings the pixel at (x - 20, y + 10) to (x, y); for
                    // example (20, 0) shows what was at (0, 10). The other two bounds need no
                    // test, since x - 20 stays below w and y + 10 above zero.
                    const int sx = x - 20, sy = y + 10;
                    const auto expected = (sx >= 0 && sy < h) ? before_pixels[static_cast<std::size_t>(sy * w + sx)]
                                                              : kavro::gdi::kWhite;
                    // Mismatches are counted and checked once, so a failure gives one number and
                    // not a message for each pixel.
                    wrong += c.Image().pixel(x, y) != expected;
                }
            EXPECT_EQ(wrong, 0);
        }
        EXPECT_EQ(c.PanDX(), 20);
        EXPECT_EQ(c.PanDY(), -10);
        c.MouseUp({b, shift, 70, 40});
        EXPECT_FALSE(c.Panning());
        // The map moved with the drag: 20 px right, 10 px up.
        EXPECT_NEAR(c.Centre().Y, before.Y - 0.20, 1e-9);
        // Pulling the picture up by 10 px brings lower rows to the centre, where X is smaller, so
        // X drops by 0.10. Pulling it right by 20 px brings columns with a smaller Y in the same
        // way.
        EXPECT_NEAR(c.Centre().X, before.X - 0.10, 1e-9);
        EXPECT_EQ(c.CurrentTool(), tool::ZoomIn);
        // The next move without Shift gives the cursor of the active tool back.
        c.MouseMove({b, 0, 70, 40});
        EXPECT_EQ(c.Cursor(), MapCursor::ZoomIn);
    }
    // Shift with the right button does nothing.
    const ViewEntry v = c.CurrentView();
    EXPECT_FALSE(c.MouseDown({MouseButton::Right, kShift, 50, 50}));
    EXPECT_FALSE(c.Panning());
    c.MouseUp({MouseButton::Right, kShift, 60, 60});
    EXPECT_EQ(c.CurrentView(), v);
}

TEST_F(MapInputTest, RubberBandInvertsExactlyTheBorderOfTheBox) {
    MapController& c = openAt100();
    c.SetTool(tool::ZoomIn);
    const auto clean = pixels(c);
    const int w = c.Image().width(), h = c.Image().height();
    // Boxes dragged forwards and backwards, as a single column, a single row and a dot, and with
    // corners at negative pixels, where only the part of the border inside the image can be
    // checked.
    struct Case {
        int x0, y0, x1, y1;
    } cases[] = {{40, 40, 90, 60},  {90, 60, 40, 40},   {20, 30, 20, 100},  {20, 30, 120, 30},
                 {50, 50, 50, 50},  {150, 100, 260, 300}, {30, 20, -15, -8}, {-5, 10, 250, 150}};
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.x0 << "," << k.y0 << " to " << k.x1 << "," << k.y1);
        c.MouseDown({MouseButton::Left, 0, k.x0, k.y0});
        // The extra move draws an intermediate box, with its corner at (68, 52) in the first case.
        // If it were not taken off before the next one is drawn, its pixels would count as wrong.
        c.MouseMove({MouseButton::Left, 0, (k.x0 + k.x1) / 2 + 3, (k.y0 + k.y1) / 2 + 2});
        c.MouseMove({MouseButton::Left, 0, k.x1, k.y1});
        const int l = std::min(k.x0, k.x1), r = std::max(k.x0, k.x1), t = std::min(k.y0, k.y1),
                  b = std::max(k.y0, k.y1);
        int wrong = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                // In a box one pixel wide the left and right borders fall together. Such a pixel
                // must be inverted once, since a second inversion would bring the old colour back.
                const bool border = x >= l && x <= r && y >= t && y <= b && (x == l || x == r || y == t || y == b);
                const auto was = clean[static_cast<std::size_t>(y * w + x)];
                // The mask drops the bits above the 24 colour bits that the complement sets, so
                // 0xFFFFFF becomes 0.
                wrong += c.Image().pixel(x, y) != (border ? ~was & 0xFFFFFFu : was);
            }
        EXPECT_EQ(wrong, 0);
        // Choosing the tool again ends the drag without the zoom a release would make, so the view
        // and the clean copy still hold for the next case.
        c.SetTool(tool::ZoomIn);  // the box off, no zoom
        EXPECT_EQ(pixels(c), clean);
    }
}

TEST_F(MapInputTest, PanReleaseGivesWhatAFullDrawingOfTheMovedViewGives) {
    // Short lines, dots and texts over the edges of the view before and after
    // the pan, a hatched area inside and one over an edge, points on a hidden
    // layer; the squares of the fixture inside.
    addLayer(3, 3, drawmap_test::kGreen, drawmap_test::kWide);
    addLayer(4, 4, drawmap_test::kGrey, drawmap_test::kThin, "", true, false, 3);
    addLayer(5, 5, drawmap_test::kMagenta, drawmap_test::kWide, "", false);
    addObject('o', 3, {{-20, 20}, {40, 60}});
    addObject('o', 3, {{600, 5}, {660, 30}, {620, 70}});
    addObject('o', 1, {{300, -10}, {320, 15}});
    addObject('o', 2, {{200, 380}, {260, 420}});
    addObject('z', 4, {{150, 330}, {220, 330}, {220, 380}, {150, 380}});
    addObject('z', 4, {{600, 300}, {680, 300}, {680, 380}, {600, 380}});
    addPoints({{10, 10}, {29, 70}, {31, 90}, {611, 40}, {612, 41}, {25, 390}, {630, 390}, {5, 5}, {140, 5},
               {660, 200}, {-20, 100}, {380, 395}},
              3);
    addPoints({{450, 250}, {2, 300}}, 5);
    addText(3, {600, 60}, "12/3", 0, 0.1);
    addText(3, {20, 300}, "ul.", 0, 0.1);
    addText(3, {300, 385}, "7", 0, 0.1);
    MapController& c = open(geometry(640, 400));
    const ViewEntry start{0.01, 0, 0, 0};
    const int w = c.Image().width();
    const auto pan = [&](int dx, int dy) {
        // The release comes at another point than the last move: for dx = 30 the move reaches 15
        // and the release 30. The release therefore has to account for the rest of the way itself.
        c.MouseDown({MouseButton::Middle, 0, 320, 200});
        c.MouseMove({MouseButton::Middle, 0, 320 + dx / 2, 200 + dy / 2});
        c.MouseUp({MouseButton::Middle, 0, 320 + dx, 200 + dy});
    };
    // A pixel changed in the picture before the press shows whether the
    // release drew there again; it is left out of the comparison.
    const kavro::gdi::Colour mark = drawmap_test::kYellow;
    const int markX = 340, markY = 220;
    // Small shifts such as (-45, 35) are expected to reuse the picture. Shifts that leave little
    // of it, such as 639 columns or (300, 150), are expected to draw everything.
    struct Case {
        int dx, dy;
        bool highlight;
        bool whole;  // the view is drawn whole
    } cases[] = {{30, 0, false, false},  {-30, 0, false, false},   {0, 25, false, false}, {0, -25, true, false},
                 {30, -20, true, false}, {-45, 35, false, false},  {1, 1, false, false},  {0, 0, true, false},
                 {-7, -3, true, false},  {-639, 0, false, true},   {0, 399, false, true}, {-640, 0, false, true},
                 {300, 150, false, true}};
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.dx << "," << k.dy << (k.highlight ? " highlighted" : ""));
        c.SetView(start);
        if (k.highlight) c.HighlightElement(square_, 'z');
        // Set as the last change before the press, since drawing the view or the highlight
        // afterwards could paint over it.
        c.Image().setPixel(markX, markY, mark);
        const std::uint64_t redraws = c.RedrawCount();
        pan(k.dx, k.dy);
        // A release counts as one redraw whether it reuses the picture or not, even for a pan by
        // (0, 0). The counter cannot tell the two apart, which is what the mark is for.
        EXPECT_EQ(c.RedrawCount(), redraws + 1);
        EXPECT_EQ(c.History().Entry(c.History().Index()), c.CurrentView());
        // With the pan (30, -20) the mark travels from (340, 220) to (370, 200).
        const int mx = markX + k.dx, my = markY + k.dy;
        const bool markShown = mx >= 0 && mx < w && my >= 0 && my < c.Image().height();
        const std::size_t at = markShown ? static_cast<std::size_t>(my * w + mx) : 0;
        // Copied before Redraw, which paints the same view from scratch and so removes the mark.
        auto panned = pixels(c);
        if (!k.whole) {
            EXPECT_EQ(panned[at], mark);
        } else if (markShown) {
            EXPECT_NE(panned[at], mark);
        }
        c.Redraw();
        const auto full = pixels(c);
        // The mark exists only in the panned copy; taking over this one pixel leaves the rest to
        // be compared strictly.
        if (!k.whole) panned[at] = full[at];
        int differing = 0;
        for (std::size_t i = 0; i < full.size(); ++i) differing += panned[i] != full[i];
        EXPECT_EQ(differing, 0);
        if (k.highlight) c.ClearHighlight();
    }

    // Long lines over the view, drawn through its edges wherever it is: as
    // a full drawing still.
    addObject('o', 3, {{5, 20}, {630, 390}});
    // This line changes row once over 633 columns. If a partial drawing began the slope anew at a
    // clipped end, the step would land in another column and show up as a difference.
    addObject('o', 1, {{3, 200}, {636, 201}});
    addObject('o', 2, {{-200, 150}, {900, 260}});
    // Brings the picture up to date with the added lines, as a map changed since its last drawing
    // would be drawn whole on release.
    c.Redraw();
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.dx << "," << k.dy << " with long lines");
        c.SetView(start);
        pan(k.dx, k.dy);
        const auto panned = pixels(c);
        c.Redraw();
        EXPECT_EQ(pixels(c), panned);
    }

    // A map changed since it was drawn is drawn whole.
    c.SetView(start);
    addObject('o', 1, {{300, 30}, {360, 30}});  // pixels 330..390 of row 30 after the pan
    pan(30, 0);
    // Column 350 lies inside the new line as shifted, so a colour other than white proves that the
    // release drew it and did not just move the old picture.
    EXPECT_NE(c.Image().pixel(350, 30), kavro::gdi::kWhite);
    const auto panned = pixels(c);
    c.Redraw();
    EXPECT_EQ(pixels(c), panned);
}

TEST_F(MapInputTest, ZoomRectangleDragsAndTheRubberBandLeavesNoTrace) {
    MapController& c = openAt100();
    c.SetTool(tool::ZoomIn);
    const auto clean = pixels(c);
    c.MouseDown({MouseButton::Left, 0, 40, 40});
    // The press turns ZoomIn into ZoomBox, and the release or a new choice of tool ends that
    // state.
    EXPECT_EQ(c.CurrentTool(), tool::ZoomBox);
    c.MouseMove({MouseButton::Left, 0, 90, 60});
    kavro::gdi::Rect box;
    ASSERT_TRUE(c.RubberBox(box));
    EXPECT_NE(pixels(c), clean);
    c.MouseMove({MouseButton::Left, 0, 120, 80});
    c.MouseMove({MouseButton::Left, 0, 40, 40});  // back to a dot, then gone
    c.SetTool(tool::ZoomIn);
    EXPECT_EQ(pixels(c), clean);

    c.MouseDown({MouseButton::Left, 0, 40, 40});
    c.MouseMove({MouseButton::Left, 0, 90, 60});
    c.MouseUp({MouseButton::Left, 0, 90, 60});
    EXPECT_EQ(c.CurrentTool(), tool::ZoomIn);
    // The box is 50 px wide and 20 px high, and its width decides: 100 * 50 / 200 = 25 before
    // rounding.
    EXPECT_DOUBLE_EQ(c.ScaleDenominator(), RoundScaleDenominator(100 * 50.0 / 200));

    // Right click with the zoom-in tool zooms out; a right drag with the zoom-out tool zooms in.
    c.SetView({0.01, 0, 0, 0});
    // The zoom happens on the press, without a release, and doubles the denominator. The drag
    // below therefore starts from 200.
    c.MouseDown({MouseButton::Right, 0, 40, 40});
    EXPECT_DOUBLE_EQ(c.ScaleDenominator(), 200);
    c.SetTool(tool::ZoomOut);
    c.MouseDown({MouseButton::Right, 0, 10, 10});
    EXPECT_EQ(c.CurrentTool(), tool::ZoomOutBox);
    // The box is 100 columns wide, so by the same rule the result is 200 * 100 / 200 = 100.
    c.MouseMove({MouseButton::Right, 0, 110, 30});
    c.MouseUp({MouseButton::Right, 0, 110, 30});
    EXPECT_EQ(c.CurrentTool(), tool::ZoomOut);
    EXPECT_DOUBLE_EQ(c.ScaleDenominator(), 100);
}

TEST_F(MapInputTest, RightClickOpensTheToolsMenu) {
    MapController& c = openAt100();
    // The result of MouseDown says whether a menu is to be opened.
    EXPECT_TRUE(c.MouseDown({MouseButton::Right, 0, 5, 5}));  // the select menu
    c.SetTool(tool::Centre);
    EXPECT_FALSE(c.MouseDown({MouseButton::Right, 0, 5, 5}));
    // Here the right press cancels the tool, so it returns false and yet changes the state.
    c.SetTool(tool::Symbol);
    EXPECT_FALSE(c.MouseDown({MouseButton::Right, 0, 5, 5}));
    EXPECT_EQ(c.CurrentTool(), tool::Select);  // leaves the symbol placement
}

TEST_F(MapInputTest, SelectPressHighlightsAndSpaceStepsThroughOverlaps) {
    // A second square over the first one's corner.
    const std::int32_t top = addObject('z', 1, {{90, 90}, {150, 90}, {150, 150}, {90, 150}});
    MapController& c = openAt100();
    const auto clean = pixels(c);
    c.MouseDown({MouseButton::Left, 0, 120, 120});  // inside both
    c.MouseUp({MouseButton::Left, 0, 120, 120});
    ASSERT_TRUE(c.Selection().HasHighlight);
    const std::int32_t first = c.Selection().HighlightedId;
    // Either square may come first; the test needs only that Space then goes to the other one.
    EXPECT_TRUE(first == square_ || first == top);
    EXPECT_EQ(c.SelectionStatus(), "Wybrana : W1");
    c.KeyDown({MapKey::Space, 0});
    ASSERT_TRUE(c.Selection().HasHighlight);
    EXPECT_NE(c.Selection().HighlightedId, first);
    c.KeyDown({MapKey::Space, 0});  // after the last one the highlight is dropped
    EXPECT_FALSE(c.Selection().HasHighlight);
    // A press on empty space drops the highlight and starts a box.
    c.MouseDown({MouseButton::Left, 0, 190, 10});
    EXPECT_FALSE(c.Selection().HasHighlight);
    EXPECT_EQ(c.CurrentTool(), tool::SelectBox);
    c.MouseUp({MouseButton::Left, 0, 190, 10});
    EXPECT_EQ(c.CurrentTool(), tool::Select);
    EXPECT_EQ(pixels(c), clean);  // marks and box are off again
}

TEST_F(MapInputTest, MarksOfElementsTheUserCannotSeeDoNotSurviveAToolChange) {
    MapController& c = openAt100();
    c.Selection().SetMarked(c.MarkContext(), {{'z', square_}, {'z', other_}});
    c.SetTool(tool::ZoomIn);
    EXPECT_EQ(c.Selection().Marked().size(), 2u);  // both seen: kept
    // The marks are filtered at the tool change that follows. other_ lies on layer 2 and goes,
    // square_ on layer 1 stays.
    setLayerVisible(2, false);
    c.SetTool(tool::Select);
    ASSERT_EQ(c.Selection().Marked().size(), 1u);
    EXPECT_EQ(c.Selection().Marked()[0].Id, square_);
    setHidden(table().O, square_, true);  // out of the display range
    c.SetTool(tool::ZoomIn);
    EXPECT_TRUE(c.Selection().Marked().empty());
}
