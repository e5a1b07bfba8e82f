/*
 * Drives a map window's controller over a small fixture map and checks its scale, centre, view
 * history, image, settings file and redraws. Tests get a controller from open() or
 * MapController::Create, and copy out what they need before close(), which gives the table back
 * and leaves the view in MAPA.INI for the next open. A view's scale is metres per pixel, so a test
 * that wants a round denominator passes SetView that denominator divided by
 * ScreenPixelsPerMetre(). The client area is 200 x 160 pixels, and the expected fits follow from
 * it.
 */
#include "map/control/mapcontroller.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/store/Ttabele.h"
#include "map/control/selecttool.h"
#include "map/fonts/czcionka.h"
#include "map/control/tests/window_fixture.h"

using namespace kavro::mapwindow;
using window_test::Px;
using window_test::WindowFixture;

namespace {

// Binary mode keeps each "\r\n" as it is on disk, so the result can be compared byte by byte. A
// file that cannot be opened reads as an empty string.
std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Adds one layer and one closed square to the fixture's map. At 1 cm a pixel, 100 to 300 becomes Y
// 1 to 3 and X -1 to -3, since map X grows up the screen; the expected centre (-2, 2) comes from
// this.
class MapControllerTest : public WindowFixture {
protected:
    void SetUp() override {
        WindowFixture::SetUp();
        addLayer(1, 1, drawmap_test::kRed, drawmap_test::kThin);
        // A square 2 m x 2 m (pixels of the fixture's 1:100 view: 1 cm each).
        addObject('z', 1, {{100, 100}, {300, 100}, {300, 300}, {100, 300}});
    }
    // Counts exact matches with the layer's red; each comparison adds 0 or 1. A blended shade
    // would not count.
    int redPixels(MapController& c) {
        int n = 0;
        auto& img = c.Image();
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x) n += img.pixel(x, y) == drawmap_test::kRed;
        return n;
    }
};

}  // namespace

// The height decides the fit: 2 m over 160 pixels needs 0.0125 m a pixel, while 200 pixels across
// would need only 0.01.
TEST_F(MapControllerTest, WithoutSettingsTheWholeMapIsFittedWithTheDefaults) {
    MapController& c = open();
    // The extent (X -3..-1, Y 1..3) fits the 200 x 160 view: 2 m / 160 px, rounded up to a step.
    EXPECT_DOUBLE_EQ(c.ScaleDenominator(), RoundScaleDenominator(2.0 / 160 * c.ScreenPixelsPerMetre()));
    EXPECT_NEAR(c.Centre().X, -2, 1e-9);
    EXPECT_NEAR(c.Centre().Y, 2, 1e-9);
    const MapSettings& s = c.Settings();
    EXPECT_FALSE(s.GridOn);
    EXPECT_FALSE(c.Renderer().SquareGridOn);
    EXPECT_FALSE(c.Renderer().LabelsOn);
    EXPECT_EQ(c.Renderer().LabelItems, kLabelNumber);
    EXPECT_TRUE(s.Overview);
    EXPECT_EQ(s.Snape, 150);
    // Opening records the fitted view as the first history entry, so the index is 0 and there is
    // nothing to go back to.
    EXPECT_EQ(c.History().Index(), 0);
    EXPECT_GT(redPixels(c), 100);  // the square's outline is on the image
    // The caption shows the map's own scale from the table, not the denominator of the current
    // view.
    EXPECT_EQ(c.Caption(), "Mapa: T1  1:" + DecimalText(table().MapScale));
}

TEST_F(MapControllerTest, TheViewIsKeptInMapaIniAndOtherSectionsSurvive) {
    const std::string ini = mapDir() + "/MAPA.INI";
    const std::string raster = "[Raster]\r\nilosc=1\r\nplik1=a b.tif\r\n";
    {
        // The stream is a temporary, closed at the end of this statement, so the whole file is on
        // disk before the controller opens it.
        std::ofstream(ini, std::ios::binary) << raster;
    }
    ViewEntry before;
    {
        MapController& c = open();
        c.CentreOn(-2.5, 1.75);
        c.ZoomInAt(100, 80);
        before = c.CurrentView();
        close();
    }
    const std::string written = slurp(ini);
    // The foreign section stood first in the file, so its bytes must still be the file's
    // beginning, with order and line ends unchanged.
    EXPECT_EQ(written.substr(0, raster.size()), raster);
    MapController& c = open();
    // The view is kept but the history is not: the reopened window starts again with a single
    // entry.
    EXPECT_EQ(c.History().Index(), 0);
    EXPECT_DOUBLE_EQ(c.ViewScale(), before.Scale);
    EXPECT_DOUBLE_EQ(c.CurrentView().OriginX, before.OriginX);
    EXPECT_DOUBLE_EQ(c.CurrentView().OriginY, before.OriginY);
    close();
    // A second close writes over a file that already holds a view; the foreign section has to
    // survive that too.
    EXPECT_EQ(slurp(ini).substr(0, raster.size()), raster);
}

TEST_F(MapControllerTest, ZoomRectangle) {
    MapController& c = open();
    c.SetView({1000 / c.ScreenPixelsPerMetre(), 0, 0, 0});
    // A small drag (a click) halves the scale around the rectangle's centre.
    const MapPoint centre = c.PixelToMap((40 + 59) / 2, (30 + 49) / 2);
    // Both sides are 19 pixels, which still counts as a click; the next rectangle, 20 wide, is
    // fitted. The centre above uses integer division, (40 + 59) / 2 = 49 and (30 + 49) / 2 = 39,
    // and the 1e-9 tolerance leaves no room for half a pixel.
    c.ZoomToRectangle(40, 30, 59, 49);
    EXPECT_DOUBLE_EQ(c.ScaleDenominator(), 500);
    EXPECT_NEAR(c.Centre().X, centre.X, 1e-9);
    EXPECT_NEAR(c.Centre().Y, centre.Y, 1e-9);
    // 20 x 5 fits the rectangle's width: 20 / 200 of 500 is 50.
    c.ZoomToRectangle(10, 10, 30, 15);
    EXPECT_DOUBLE_EQ(c.ScaleDenominator(), 50);
    // A tall one fits its height (client height 160).
    c.SetView({1000 / c.ScreenPixelsPerMetre(), 0, 0, 0});
    // Here the height wins: 80 / 160 = 0.5 against 4 / 200 = 0.02.
    c.ZoomToRectangle(10, 10, 14, 90);
    EXPECT_DOUBLE_EQ(c.ScaleDenominator(), RoundScaleDenominator(1000 * 80.0 / 160));
}

TEST_F(MapControllerTest, HistoryOfRedrawsAndSteppingThroughIt) {
    MapController& c = open();
    for (int i = 1; i <= 34; ++i) c.CentreOn(i, 0);  // with the first view, 35 views
    // The history holds 33 views, so of the 35 the two oldest, the opening view and X = 1, have
    // dropped out.
    EXPECT_EQ(c.History().Index(), 32);
    int steps = 0;
    while (c.History().CanGoBack()) {
        c.PreviousView();
        ++steps;
    }
    EXPECT_EQ(steps, 32);
    // X = 2 is the oldest view left; 32 steps back from X = 34 end there.
    EXPECT_NEAR(c.Centre().X, 2, 1e-9);
    EXPECT_EQ(c.History().Index(), 0);  // stepping records nothing
    c.NextView();
    c.NextView();
    EXPECT_NEAR(c.Centre().X, 4, 1e-9);
    // A new view made in the middle of the history discards the entries ahead of it.
    c.ZoomOutAt(10, 10);
    EXPECT_FALSE(c.History().CanGoForward());
    // The rotation is part of a view.
    c.SetRotation(0.5);
    c.PreviousView();
    EXPECT_EQ(c.Rotation(), 0);
}

TEST_F(MapControllerTest, ZoomsAndWheel) {
    MapController& c = open();
    c.SetView({500 / c.ScreenPixelsPerMetre(), 0, 0, 0});
    // Taken before the zoom, because the same pixel means another map point afterwards.
    const MapPoint at = c.PixelToMap(20, 30);
    c.ZoomInAt(20, 30);
    EXPECT_DOUBLE_EQ(c.ScaleDenominator(), 250);
    EXPECT_NEAR(c.Centre().X, at.X, 1e-9);
    EXPECT_NEAR(c.Centre().Y, at.Y, 1e-9);
    c.ZoomOutAt(100, 80);
    EXPECT_DOUBLE_EQ(c.ScaleDenominator(), 500);
    // The wheel at the centre by default.
    const MapPoint centre = c.Centre();
    // True zooms out and false zooms in. The cursor at (3, 3) must not matter, so the centre
    // stays.
    c.Wheel(true, 3, 3);
    EXPECT_DOUBLE_EQ(c.ScaleDenominator(), 1000);
    EXPECT_NEAR(c.Centre().X, centre.X, 1e-9);
    c.Wheel(false, 3, 3);
    EXPECT_DOUBLE_EQ(c.ScaleDenominator(), 500);
}

TEST_F(MapControllerTest, WheelOptions) {
    auto options = windowOptions();
    options.WheelAtCentre = false;
    // The options are given at creation, so this test makes its controllers itself instead of
    // through open().
    controller_ = MapController::Create(list(), "T1", project(), options, geometry());
    MapController& c = *controller_;
    c.SetView({500 / c.ScreenPixelsPerMetre(), 0, 0, 0});
    const MapPoint under = c.PixelToMap(30, 40);
    c.Wheel(false, 30, 40);  // the point under the cursor comes to the centre
    EXPECT_DOUBLE_EQ(c.ScaleDenominator(), 250);
    EXPECT_NEAR(c.Centre().X, under.X, 1e-9);
    EXPECT_NEAR(c.Centre().Y, under.Y, 1e-9);
    close();
    options.WheelFactor = 1;  // no wheel zoom
    // With a factor of 1 the wheel must leave the view as it was and must not redraw either.
    controller_ = MapController::Create(list(), "T1", project(), options, geometry());
    const ViewEntry v = controller_->CurrentView();
    const auto redraws = controller_->RedrawCount();
    controller_->Wheel(true, 30, 40);
    EXPECT_EQ(controller_->CurrentView(), v);
    EXPECT_EQ(controller_->RedrawCount(), redraws);
}

TEST_F(MapControllerTest, NoControllerForAMissingTableAndTheTableIsGivenBack) {
    EXPECT_FALSE(MapController::Create(list(), "nothing", project(), windowOptions(), geometry()));
    open();
    // The failed creation for "nothing" left no entry behind in the list.
    EXPECT_EQ(list().Entries().size(), 1u);
    EXPECT_EQ(list().Entries()[0].UseCount, 2);  // the fixture's and the window's
    close();
    EXPECT_EQ(list().Entries()[0].UseCount, 1);
}

// Uses the base fixture directly, so the square of MapControllerTest is absent and the map has a
// layer but no objects.
TEST_F(WindowFixture, AnEmptyMapOpensAtTheMapScale) {
    addLayer(1, 1, drawmap_test::kRed, drawmap_test::kThin);
    // Whatever extent the store gives a map without data, the view is a usable one around it.
    const MapExtent e = table().GetMapExtent();
    MapController& c = open();
    EXPECT_GT(c.ViewScale(), 0);
    // Rounding a denominator that is already a step gives it back, so equality shows the view
    // stands on a step.
    EXPECT_EQ(RoundScaleDenominator(c.ScaleDenominator()), c.ScaleDenominator());
    // The tolerance is one pixel, as ViewScale() is metres per pixel.
    EXPECT_NEAR(c.Centre().X, (e.MinX + e.MaxX) / 2, c.ViewScale());
    EXPECT_NEAR(c.Centre().Y, (e.MinY + e.MaxY) / 2, c.ViewScale());
}

// The program's options taken again by an open window: each display option
// reaches the renderer and redraws; the same options again, or a switch that
// draws nothing, do not redraw.
TEST_F(MapControllerTest, DisplayOptionsTakenAgainRedrawWhenThePictureChanges) {
    MapController& c = open();
    // A copy, since ApplyDisplayOptions changes what Options() returns.
    const MapWindowOptions start = c.Options();
    // Each case changes one option and tells how to see it in the renderer or the image.
    const struct {
        const char* what;
        void (*change)(MapWindowOptions&);
        bool (*shows)(MapController&);
    } cases[] = {
        {"black background", [](MapWindowOptions& o) { o.BackgroundColour = 0; },
         [](MapController& m) { return m.Renderer().BackgroundColour == 0 && m.Image().pixel(0, 0) == 0; }},
        {"sheet frames", [](MapWindowOptions& o) { o.SheetFrames = true; },
         [](MapController& m) { return m.Renderer().SheetFramesOn; }},
        {"XY decimals", [](MapWindowOptions& o) { o.Renderer.XYDecimals = 4; },
         [](MapController& m) { return m.Renderer().CoordDecimals == 4 && m.Renderer().Options.XYDecimals == 4; }},
        {"H decimals", [](MapWindowOptions& o) { o.Renderer.HDecimals = 1; },
         [](MapController& m) { return m.Renderer().HeightDecimals == 1; }},
        {"slant", [](MapWindowOptions& o) { o.Renderer.TextSlant = 0.5; },
         [](MapController& m) { return m.Renderer().TextFont->Slant == 0.5 && m.Renderer().LabelFont->Slant == 0.5; }},
        {"line widths", [](MapWindowOptions& o) { o.Renderer.LineWidthFactors[0] = 3; },
         [](MapController& m) { return m.Renderer().Options.LineWidthFactors[0] == 3; }},
        {"code display", [](MapWindowOptions& o) { o.Renderer.CharacterCodes = false; },
         [](MapController& m) { return !m.Renderer().Options.CharacterCodes; }},
        {"fills", [](MapWindowOptions& o) { o.Renderer.FillDensity = 2; },
         [](MapController& m) { return m.Renderer().Options.FillDensity == 2; }},
        {"label overlap", [](MapWindowOptions& o) { o.Renderer.SelectiveNumbers = !o.Renderer.SelectiveNumbers; },
         [](MapController& m) { return m.Renderer().AvoidLabelOverlap == m.Options().Renderer.SelectiveNumbers; }},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        // Back to the starting options, so that each case differs from them by its own change
        // alone. The redraw count is read after this, as the reset may draw.
        c.ApplyDisplayOptions(start);
        const auto redraws = c.RedrawCount();
        EXPECT_FALSE(c.ApplyDisplayOptions(start)) << "nothing changed";
        EXPECT_EQ(c.RedrawCount(), redraws);
        MapWindowOptions o = start;
        k.change(o);
        EXPECT_TRUE(c.ApplyDisplayOptions(o));
        // Exactly one redraw for one change.
        EXPECT_EQ(c.RedrawCount(), redraws + 1);
        EXPECT_TRUE(k.shows(c));
        EXPECT_TRUE(c.Options() == o);
    }

    // A switch of the tools alone: taken, nothing drawn.
    c.ApplyDisplayOptions(start);
    MapWindowOptions o = start;
    o.ConfirmDelete = !start.ConfirmDelete;
    o.WheelFactor = 3;
    const auto redraws = c.RedrawCount();
    // False means only that nothing was redrawn; the new options are still taken, as the next
    // checks show.
    EXPECT_FALSE(c.ApplyDisplayOptions(o));
    EXPECT_EQ(c.RedrawCount(), redraws);
    EXPECT_EQ(c.Selecting().WarnBeforeDelete, o.ConfirmDelete);
    EXPECT_EQ(c.Options().WheelFactor, 3);

    // The resolution and the screen stay as the window was made.
    o.PixelsPerInch = 96;
    o.ScreenWidth = 1920;
    c.ApplyDisplayOptions(o);
    EXPECT_EQ(c.Options().PixelsPerInch, start.PixelsPerInch);
    EXPECT_EQ(c.Options().ScreenWidth, start.ScreenWidth);
}

// Decimals the point-label dialog chose stay until the options change them.
TEST_F(MapControllerTest, LabelDecimalsFollowTheOptionsOnlyWhenTheyChange) {
    MapController& c = open();
    MapWindowOptions o = c.Options();
    // Set on the renderer alone, as a dialog would, so the options still hold their old number of
    // decimals.
    c.Renderer().CoordDecimals = 5;
    o.BackgroundColour = 0x808080;
    c.ApplyDisplayOptions(o);
    // Only the background differed, so the 5 is not overwritten.
    EXPECT_EQ(c.Renderer().CoordDecimals, 5);
    o.Renderer.XYDecimals = o.Renderer.XYDecimals + 1;
    c.ApplyDisplayOptions(o);
    // Now XYDecimals itself differs from the options last applied, and the new value replaces the
    // 5.
    EXPECT_EQ(c.Renderer().CoordDecimals, o.Renderer.XYDecimals);
}
