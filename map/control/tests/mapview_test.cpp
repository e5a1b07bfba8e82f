#include "map/control/mapview.h"

#include <gtest/gtest.h>

#include <random>

using namespace kavro::mapwindow;

TEST(ScaleRounding, StandardStepsOfTheDecade) {
    struct Case {
        double in, out;
    } cases[] = {{1000, 1000}, {1001, 1100}, {101, 110}, {100, 100}, {500, 500}, {501, 550}, {1, 1},
                 {0.05, 0.1}, {2e9, 1e9}, {9000.5, 10000}, {1601, 1650}, {0.0, 0.1}, {-3, 0.1}};
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(RoundScaleDenominator(c.in), c.out) << c.in;
}

TEST(ScaleRounding, RoundingARoundedScaleGivesItBack) {
    // Also after the trip through metres per pixel at the resolutions in use.
    std::mt19937 random(7);
    std::uniform_real_distribution<double> exponent(-1, 9);
    for (double ppm : {96 / 0.0254, 102 * 39.37, 254 / 0.0254, 3779.5275590551178}) {
        for (int i = 0; i < 2000; ++i) {
            const double once = RoundScaleDenominator(std::pow(10.0, exponent(random)));
            const double metresPerPixel = once / ppm;
            EXPECT_EQ(RoundScaleDenominator(metresPerPixel * ppm), once) << once << " at " << ppm;
            EXPECT_EQ(RoundScaleDenominator(once), once);
        }
    }
}

TEST(ViewHistory, KeepsTheLast33Views) {
    ViewHistory h;
    EXPECT_EQ(h.Index(), -1);
    EXPECT_FALSE(h.CanGoBack());
    for (int i = 1; i <= 34; ++i) EXPECT_TRUE(h.Record({double(i), 0, 0, 0}));
    EXPECT_EQ(h.Index(), 32);
    EXPECT_FALSE(h.Record({34, 0, 0, 0}));  // the same view again is not recorded
    int steps = 0;
    double last = 0;
    while (auto v = h.Back()) {
        ++steps;
        last = v->Scale;
    }
    EXPECT_EQ(steps, 32);
    EXPECT_EQ(last, 2);  // view 1 was dropped
    for (int i = 0; i < 32; ++i) ASSERT_TRUE(h.Forward());
    EXPECT_FALSE(h.Forward());
}

TEST(ViewHistory, ANewViewAfterSteppingBackCutsOffTheLaterOnes) {
    ViewHistory h;
    for (int i = 1; i <= 4; ++i) h.Record({double(i), 0, 0, 0});
    h.Back();
    h.Back();
    EXPECT_TRUE(h.CanGoForward());
    EXPECT_TRUE(h.Record({9, 0, 0, 0}));
    EXPECT_FALSE(h.CanGoForward());
    EXPECT_EQ(h.Back()->Scale, 2);
    // A rotation alone is a new view.
    EXPECT_TRUE(h.Record({2, 0, 0, 0.5}));
}
