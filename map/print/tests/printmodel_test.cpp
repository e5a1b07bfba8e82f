// The print dialog's state: where the page starts, what keeps its centre or
// its corner, the preview's zooms and pans, the outline placed and dragged.
#include <gtest/gtest.h>

#include <cmath>

#include "map/print/printmodel.h"

using namespace kavro::print;

namespace {

constexpr double kHalfTurn = 3.14159265358979323846;

// A model whose extent is 500 m square with the view's centre in its middle. No corner is set, so
// the page is centred on the view; a test that needs a fixed corner sets it itself.
MapPrintModel::Start start(double rotation = 0) {
    MapPrintModel::Start s;
    s.Metrics = MetricsOf(4960, 7016, 600, 600, true, 1, 1);
    s.MapScale = 500;
    s.ViewScale = 1000;
    s.Rotation = rotation;
    s.ViewCentre = {5'789'250.0, 7'503'450.0};
    // The order is lowest X, highest X, lowest Y, highest Y.
    s.Extent = {5'789'000.0, 5'789'500.0, 7'503'200.0, 7'503'700.0};
    return s;
}

TEST(MapPrintModel, ParsesTypedNumbers) {
    struct Case {
        const char* text;
        std::optional<double> value;
    };
    // A comma serves as well as a point, and spaces around the number are dropped. The texts inf,
    // nan and 0x10, which strtod would accept, give no value, and neither does a number with
    // anything left after it.
    const Case cases[] = {{"500", 500.0}, {" 12.5 ", 12.5}, {"12,5", 12.5}, {"-3e2", -300.0}, {"", std::nullopt},
                          {"1:500", std::nullopt}, {"inf", std::nullopt}, {"nan", std::nullopt},
                          {"0x10", std::nullopt}, {"12.5m", std::nullopt}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ParseTypedNumber(c.text), c.value);
    }
}

// A page centred on a turned view has its centre on the view's centre.
TEST(MapPrintModel, CentresThePageOnTheViewAtAnyRotation) {
    for (double a : {0.0, 0.6, kHalfTurn / 2}) {
        MapPrintModel m(start(a));
        const MapPoint c = PageCentre(m.Metrics(), m.Place());
        EXPECT_NEAR(c.X, 5'789'250.0, 1e-6);
        EXPECT_NEAR(c.Y, 7'503'450.0, 1e-6);
        EXPECT_DOUBLE_EQ(m.Place().Scale, 500);
        EXPECT_DOUBLE_EQ(m.TypedScale(), 1000);
    }
    MapPrintModel::Start s = start();
    // A given corner wins over centring on the view and is taken exactly, without rounding to the
    // preview's pixels.
    s.Corner = MapPoint{5'789'100.0, 7'503'300.0};
    MapPrintModel given(s);
    EXPECT_DOUBLE_EQ(given.Place().CornerX, 5'789'100.0);
    EXPECT_DOUBLE_EQ(given.Place().CornerY, 7'503'300.0);
}

TEST(MapPrintModel, ScaleChoiceKeepsTheCentreTypedScaleKeepsTheCorner) {
    MapPrintModel m(start());
    const MapPoint before = PageCentre(m.Metrics(), m.Place());
    m.ChooseTypedScale();
    EXPECT_DOUBLE_EQ(m.Place().Scale, 1000);
    // Kept to the preview's pixel grid.
    const MapPoint after = PageCentre(m.Metrics(), m.Place());
    EXPECT_NEAR(after.X, before.X, m.PreviewStep());
    EXPECT_NEAR(after.Y, before.Y, m.PreviewStep());
    m.ChooseMapScale();
    const MapPoint back = PageCentre(m.Metrics(), m.Place());
    // Two changes of scale have each rounded the corner to the grid, so the slack is wider than
    // after one.
    EXPECT_NEAR(back.X, before.X, 1.5 * m.PreviewStep());
    EXPECT_NEAR(back.Y, before.Y, 1.5 * m.PreviewStep());

    m.ChooseTypedScale();
    const PagePlace corner = m.Place();
    // The page grows up and to the right from its fixed corner, so its centre moves.
    m.SetTypedScale(2000);
    EXPECT_DOUBLE_EQ(m.Place().Scale, 2000);
    EXPECT_DOUBLE_EQ(m.Place().CornerX, corner.CornerX);
    EXPECT_DOUBLE_EQ(m.Place().CornerY, corner.CornerY);
    // A scale of nothing is ignored.
    m.SetTypedScale(0);
    m.SetTypedScale(-5);
    EXPECT_DOUBLE_EQ(m.Place().Scale, 2000);
    // The map scale chosen, a typed scale waits.
    m.ChooseMapScale();
    m.SetTypedScale(250);
    EXPECT_DOUBLE_EQ(m.Place().Scale, 500);
    // The value is kept although the page does not use it while the map scale is chosen.
    EXPECT_DOUBLE_EQ(m.TypedScale(), 250);
}

TEST(MapPrintModel, ZoomInThenOutRestoresTheStepAndPansStay) {
    MapPrintModel m(start());
    const double step = m.PreviewStep();
    // The step is the ground covered by one preview pixel: the 500 m extent over 280 pixels, about
    // 1.786 m.
    EXPECT_DOUBLE_EQ(step, 500.0 / 280);
    m.Pan(1);
    m.Pan(4);
    const double panX = m.PanX(), panY = m.PanY();
    // Direction 1 adds to X and 4 to Y, each by a third of the extent's 500 m, 166.7 m.
    EXPECT_NEAR(panX, 500.0 / 3, 1e-9);
    EXPECT_NEAR(panY, 500.0 / 3, 1e-9);
    m.ZoomIn();
    // Zooming in halves the step. Pans are held in ground units, so zooming leaves them alone.
    EXPECT_NEAR(m.PreviewStep(), step / 2, 1e-9);
    m.ZoomOut();
    EXPECT_NEAR(m.PreviewStep(), step, 1e-9);
    EXPECT_DOUBLE_EQ(m.PanX(), panX);
    EXPECT_DOUBLE_EQ(m.PanY(), panY);
    m.WholeMap(start().Extent);
    EXPECT_DOUBLE_EQ(m.PanX(), 0);
    EXPECT_DOUBLE_EQ(m.PreviewStep(), step);
    // The preview's origin: the extent's centre in the middle of the image.
    EXPECT_DOUBLE_EQ(m.PreviewTopX(), (5'789'000.0 + 5'789'500.0 + 300 * step) / 2);
    // The image spans 300 steps of X and 383 of Y. Its left edge lies 191.5 steps, about 342 m,
    // before the extent's centre.
    EXPECT_DOUBLE_EQ(m.PreviewLeftY(), (7'503'200.0 + 7'503'700.0 - 383 * step) / 2);
}

// "Powiększ do rozmiaru strony" keeps a positive step on a page turned so
// far that its corner lies above and right of its centre.
TEST(MapPrintModel, ZoomToPageFitsATurnedPage) {
    for (double a : {0.0, 3.0, -2.0}) {
        MapPrintModel m(start(a));
        m.ZoomToPage();
        EXPECT_GT(m.PreviewStep(), 0);
        // All four corners must lie inside the image, since on a turned page any of them may be
        // the outermost.
        for (const PreviewPixel& p : m.Outline()) {
            EXPECT_GE(p.Column, 0);
            EXPECT_LE(p.Column, kPreviewWidth);
            EXPECT_GE(p.Row, 0);
            EXPECT_LE(p.Row, kPreviewHeight);
        }
    }
}

TEST(MapPrintModel, ClickOutsideCentresThePageOnThePixelAndDragMovesIt) {
    MapPrintModel m(start());
    const PageOutline before = m.Outline();
    // The midpoint of two opposite corners is the page's centre. The page takes about 59 by 83
    // pixels in the middle of the preview, so pixel (2, 2) is well outside.
    EXPECT_TRUE(m.PointInPage((before[0].Column + before[2].Column) / 2, (before[0].Row + before[2].Row) / 2));
    EXPECT_FALSE(m.PointInPage(2, 2));
    // A press outside the page only places it; no drag begins. The same press repeated below falls
    // inside the page and starts one.
    m.MouseDown(40, 50);
    EXPECT_FALSE(m.Dragging());
    const PageOutline& o = m.Outline();
    EXPECT_NEAR((o[0].Column + o[2].Column) / 2.0, 40, 1);
    EXPECT_NEAR((o[0].Row + o[2].Row) / 2.0, 50, 1);
    // The corner lies on the preview's pixel grid.
    const double s = m.PreviewStep();
    // Rows count down from the top, against X, while columns run with Y; hence the opposite order
    // of the two subtractions.
    EXPECT_NEAR((m.PreviewTopX() - m.Place().CornerX) / s, o[0].Row, 1e-6);
    EXPECT_NEAR((m.Place().CornerY - m.PreviewLeftY()) / s, o[0].Column, 1e-6);

    const PagePlace placed = m.Place();
    m.MouseDown(40, 50);
    EXPECT_TRUE(m.Dragging());
    EXPECT_TRUE(m.MouseMove(45, 47));
    // A move to the same pixel changes nothing and returns false.
    EXPECT_FALSE(m.MouseMove(45, 47));
    m.MouseUp();
    EXPECT_FALSE(m.MouseMove(60, 60));
    // From (40, 50) to (45, 47) is 5 columns right and 3 rows up, so Y grows by 5 steps and X by
    // 3. The move made after MouseUp must add nothing.
    EXPECT_NEAR(m.Place().CornerY - placed.CornerY, 5 * s, 1e-6);
    EXPECT_NEAR(m.Place().CornerX - placed.CornerX, 3 * s, 1e-6);
}

TEST(MapPrintModel, PageMovesAndTheOutlineRing) {
    MapPrintModel m(start(0.3));
    const auto k = m.PageCorners();
    m.MovePage(4);
    EXPECT_NEAR(m.Place().CornerX, k[1].X, 1e-6);
    EXPECT_NEAR(m.Place().CornerY, k[1].Y, 1e-6);
    // The ring repeats its first corner as the fifth point to close the outline. Points 0 to 1
    // span the page's width and 0 to 3 its height, at this rotation too.
    const auto ring = m.OutlineRing();
    EXPECT_DOUBLE_EQ(ring[0].X, ring[4].X);
    EXPECT_DOUBLE_EQ(ring[0].Y, ring[4].Y);
    EXPECT_NEAR(std::hypot(ring[1].X - ring[0].X, ring[1].Y - ring[0].Y), m.GroundWidth(), 1e-9);
    EXPECT_NEAR(std::hypot(ring[3].X - ring[0].X, ring[3].Y - ring[0].Y), m.GroundHeight(), 1e-9);
}

}  // namespace
