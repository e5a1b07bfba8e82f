// Douglas-Peucker thinning and the B-spline smoothing, against scipy.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "rastereditor/surface/thinning.h"

using namespace kavro::rsurface;

// Rows give a polyline, a tolerance and the number of points that must survive. Three collinear
// points shrink to the two ends. The peak (5, 4) lies 4 above its chord, so 3.9 keeps it and 4
// drops it. A single point comes back as an empty list.
TEST(SurfaceThinning, SimplifyCases) {
    struct Case {
        PointVec in;
        double tol;
        std::size_t kept;
    };
    const Case cases[] = {
        {{{0, 0}, {5, 5}, {10, 10}}, 0.2, 2},
        {{{0, 0}, {0.5, 0.5}, {1, 1}}, 0.2, 3},   // the foot rounds to (0, 0)
        {{{0, 0}, {5, 3}, {10, 0}}, 3, 2},        // exactly at the tolerance: dropped
        {{{0, 0}, {5, 4}, {10, 0}}, 3.9, 3},
        {{{0, 0}, {-3, 0}, {10, 0}}, 2.9, 3},     // beyond the chord: measured to its end
        {{{0, 0}, {5, 4}, {10, 0}}, 4, 2},        // integer tolerance 4: threshold 16
        {{{1, 1}}, 1, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(SimplifyPoints(c.in, c.tol).size(), c.kept) << c.in.size() << " " << c.tol;
    PointVec two{{0, 0}, {3, 4}};
    // A line of two points has nothing to smooth: the count stays 2 and the end keeps its X.
    SmoothPoints(two);
    ASSERT_EQ(two.size(), 2u);
    EXPECT_EQ(two[1].X, 3);
}

// Reference rows "x y" made by thinning_make_refs.py with scipy's BSpline.
TEST(SurfaceThinning, SmoothingAgreesWithScipy) {
    std::ifstream f(std::string(KAVRO_SOURCE_DIR) + "/rastereditor/surface/tests/data/smooth_ref.txt");
    ASSERT_TRUE(f) << "reference file";
    std::string line;
    int cases = 0;
    while (std::getline(f, line)) {
        // Other lines are skipped until an "in" row; the line straight after it is taken as its
        // expected "out" row.
        if (line.rfind("in", 0) != 0) continue;
        std::istringstream in(line.substr(2));
        PointVec pts;
        double x, y;
        while (in >> x >> y) pts.push_back({x, y});
        std::getline(f, line);
        std::istringstream out(line.substr(3));
        PointVec want;
        while (out >> x >> y) want.push_back({x, y});
        SmoothPoints(pts);
        // Checked before the loop, which indexes both lists by the length of want.
        ASSERT_EQ(pts.size(), want.size()) << cases;
        for (std::size_t i = 0; i < want.size(); ++i) {
            EXPECT_NEAR(pts[i].X, want[i].X, 1e-12) << cases << ":" << i;
            EXPECT_NEAR(pts[i].Y, want[i].Y, 1e-12) << cases << ":" << i;
        }
        ++cases;
    }
    // Without this a file holding no "in" rows would pass.
    EXPECT_GE(cases, 3);
}
