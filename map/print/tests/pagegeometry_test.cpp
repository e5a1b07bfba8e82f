// The page on the ground: its size at a scale, its corners at a rotation,
// the renderer's origin (mirrored or not) and moves by one page.
#include <gtest/gtest.h>

#include <cmath>

#include "map/print/pagegeometry.h"
#include "map/print/printrun.h"

using namespace kavro::print;

namespace {

constexpr double kPi = 3.14159265358979323846;
// An A4 sheet in printer pixels: 210 / 25.4 * 600 is about 4960 and 297 / 25.4 * 600 about 7016.
// Both correction factors are 1, so the resolution stays 600.
const PrinterMetrics kA4At600 = MetricsOf(4960, 7016, 600, 600, true, 1.0, 1.0);

void expectNear(MapPoint a, MapPoint b, double tol = 1e-6) {
    EXPECT_NEAR(a.X, b.X, tol);
    EXPECT_NEAR(a.Y, b.Y, tol);
}

TEST(PageGeometry, A4At600DpiCoversItsGroundAt500) {
    // Pixels over dpi give inches of paper, and the scale turns them into ground: 4960 / 600 *
    // 0.0254 * 500 = 104.987 m.
    EXPECT_NEAR(GroundWidth(kA4At600, 500), 104.99, 0.005);
    EXPECT_NEAR(GroundHeight(kA4At600, 500), 148.51, 0.005);
    // Correction factors: portrait takes the Y factor across, landscape the X factor.
    const PrinterMetrics portrait = MetricsOf(4960, 7016, 600, 600, true, 1.02, 0.98);
    // Here 588 across and 612 down. A lower resolution means the same pixels cover more paper, and
    // so more ground.
    EXPECT_DOUBLE_EQ(portrait.DpiX, 600 * 0.98);
    EXPECT_DOUBLE_EQ(portrait.DpiY, 600 * 1.02);
    const PrinterMetrics landscape = MetricsOf(7016, 4960, 600, 600, false, 1.02, 0.98);
    EXPECT_DOUBLE_EQ(landscape.DpiX, 600 * 1.02);
    EXPECT_DOUBLE_EQ(landscape.DpiY, 600 * 0.98);
    // A factor of 0 counts as none.
    EXPECT_DOUBLE_EQ(MetricsOf(10, 10, 300, 300, true, 0, -1).DpiX, 300);
}

TEST(PageGeometry, CornersFollowTheRotation) {
    const double w = GroundWidth(kA4At600, 500), h = GroundHeight(kA4At600, 500);
    struct Case {
        double rotation;
        MapPoint c1, c2, c3;
    };
    // X grows up the unturned page and Y to its right. The corners run lower-left, lower-right,
    // upper-right, upper-left, and the rotation turns the page about the first. At a quarter turn
    // the bottom edge points down X: the second corner is (1000 - 104.99, 2000) = (895.01, 2000).
    const Case cases[] = {
        {0, {1000, 2000 + w}, {1000 + h, 2000 + w}, {1000 + h, 2000}},
        {kPi / 2, {1000 - w, 2000}, {1000 - w, 2000 + h}, {1000, 2000 + h}},
        {kPi, {1000, 2000 - w}, {1000 - h, 2000 - w}, {1000 - h, 2000}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rotation);
        const auto k = PageCornersOf(kA4At600, {1000, 2000, 500, c.rotation});
        expectNear(k[0], {1000, 2000});
        expectNear(k[1], c.c1);
        expectNear(k[2], c.c2);
        expectNear(k[3], c.c3);
    }
}

TEST(PageGeometry, CentreAndCornerForCentreAgreeAtAnyRotation) {
    for (double a : {0.0, 0.3, 1.2, kPi / 2, 2.5, -0.7}) {
        const MapPoint centre{5'789'250.0, 7'503'450.0};
        // The two functions must be inverses of each other. At coordinates of some 7.5 million a
        // double still resolves about 1e-9, so the tolerance of 1e-6 leaves room for rounding.
        const MapPoint corner = CornerForCentre(kA4At600, 1000, a, centre);
        expectNear(PageCentre(kA4At600, {corner.X, corner.Y, 1000, a}), centre);
    }
}

TEST(PageGeometry, OriginIsTheUpperLeftOrForAMirroredPrintTheUpperRightCorner) {
    for (double a : {0.0, 0.4, kPi / 2, 3.0}) {
        SCOPED_TRACE(a);
        const PagePlace p{100, 200, 500, a};
        const auto k = PageCornersOf(kA4At600, p);
        expectNear(PrintOrigin(kA4At600, p, false), k[3]);
        expectNear(PrintOrigin(kA4At600, p, true), k[2]);
    }
}

// The renderer set up for the page puts its corners on the page's corners.
TEST(PageGeometry, PrintRendererMapsThePageOntoThePrintableArea) {
    for (bool mirrored : {false, true}) {
        for (double a : {0.0, 0.5}) {
            SCOPED_TRACE(testing::Message() << "mirrored " << mirrored << " rotation " << a);
            Trysuj map(nullptr, nullptr, 96, 96, 0, TrysujOptions());
            // This renderer has the printer's 600 dpi and is the one checked; the other has a
            // resolution of 96 dpi.
            Trysuj r(nullptr, nullptr, 600, 600, 0, TrysujOptions());
            MapPrintSettings s;
            s.Mirrored = mirrored;
            const PagePlace p{5'789'200.0, 7'503'400.0, 500, a};
            SetUpPrintRenderer(r, map, s, kA4At600, p);
            const auto k = PageCornersOf(kA4At600, p);
            // Mirroring swaps the columns only: the page's upper-left corner lands in column 4960
            // and its lower-right in column 0, while the rows stay as they are.
            const int left = mirrored ? 4960 : 0, right = mirrored ? 0 : 4960;
            // Two opposite corners are enough to catch a wrong origin, scale or rotation. One
            // pixel is 0.0254 * 500 / 600 = 0.021 m of ground, so the tolerance is about 0.2 mm.
            EXPECT_NEAR(r.ScreenXF(k[3].X, k[3].Y), left, 0.01);
            EXPECT_NEAR(r.ScreenYF(k[3].X, k[3].Y), 0, 0.01);
            EXPECT_NEAR(r.ScreenXF(k[1].X, k[1].Y), right, 0.01);
            EXPECT_NEAR(r.ScreenYF(k[1].X, k[1].Y), 7016, 0.01);
            EXPECT_TRUE(r.Printing);
        }
    }
}

// Pages moved one by one tile the ground: no gap, no overlap, whatever the
// rotation.
TEST(PageGeometry, PageMovesStepExactlyOnePage) {
    for (double a : {0.0, 0.3, kPi / 2}) {
        SCOPED_TRACE(a);
        const PagePlace p{1000, 2000, 500, a};
        const auto k = PageCornersOf(kA4At600, p);
        expectNear(MovedCorner(kA4At600, p, 1), k[3]);  // up: the old upper-left
        expectNear(MovedCorner(kA4At600, p, 4), k[1]);  // right: the old lower-right
        // The lower page's own corner is no corner of the old page, so the shared edge is checked
        // from the other side: the new upper-left must be the old lower-left.
        const MapPoint down = MovedCorner(kA4At600, p, 2);
        expectNear(PageCornersOf(kA4At600, {down.X, down.Y, 500, a})[3], k[0]);
        // Likewise the new page's lower-right must meet the old lower-left.
        const MapPoint left = MovedCorner(kA4At600, p, 3);
        expectNear(PageCornersOf(kA4At600, {left.X, left.Y, 500, a})[1], k[0]);
        // 7 is none of the four directions, and the corner stays where it was.
        expectNear(MovedCorner(kA4At600, p, 7), k[0]);
    }
}

}  // namespace
