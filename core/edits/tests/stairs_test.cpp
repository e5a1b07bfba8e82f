// Stairs hatching: the step lines of an outline and their object.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "core/edits/objectedits.h"
#include "core/edits/stairs.h"
#include "edits_fixture.h"

namespace edits_test {
namespace {

using namespace kavro::edits;

// 10 m east-west by 4 m north-south; its first side is a 10 m side on X = 0.
const std::vector<PlanePoint> kRectangle{{0, 0}, {0, 10}, {4, 10}, {4, 0}};

TEST(StairSteps, ARectangleGetsItsStepsFromTheBaseSideUpToTheOppositeSide) {
    for (bool reversed : {false, true}) {
        std::vector<PlanePoint> v = kRectangle;
        if (reversed) v = {{0, 10}, {0, 0}, {4, 0}, {4, 10}};
        const std::vector<StairStep> steps = StairSteps(StairsRing(v), 0, 0, 1, 10, 500);
        ASSERT_EQ(steps.size(), 8u) << reversed;
        for (std::size_t k = 0; k < steps.size(); ++k) {
            const double x = 0.5 * double(k + 1);
            EXPECT_NEAR(steps[k].X1, x, 1e-9) << reversed << " " << k;
            EXPECT_NEAR(steps[k].X2, x, 1e-9) << reversed << " " << k;
            EXPECT_NEAR(std::fabs(steps[k].Y2 - steps[k].Y1), 10, 1e-9) << reversed << " " << k;
        }
    }
    // An offset moves the first step; a base side across the rectangle steps along it.
    const std::vector<StairStep> later = StairSteps(StairsRing(kRectangle), 0, 2, 1, 10, 500);
    ASSERT_EQ(later.size(), 6u);
    EXPECT_NEAR(later.front().X1, 1.5, 1e-9);
    const std::vector<StairStep> across = StairSteps(StairsRing(kRectangle), 1, 0, 2, 30, 500);
    ASSERT_EQ(across.size(), 10u);  // 1, 2 ... 10 m from the side on Y = 10
    EXPECT_NEAR(across.back().Y1, 0, 1e-9);
}

TEST(StairSteps, CountsAreCappedAndOutlinesOfAnySizeAreTaken) {
    // 1000 m long: 600 steps of 0.5 m would fit; 512 are taken.
    const std::vector<PlanePoint> longOne{{0, 0}, {0, 10}, {1000, 10}, {1000, 0}};
    EXPECT_EQ(StairSteps(StairsRing(longOne), 0, 0, 1, 600, 500).size(), 512u);
    // A ring of 700 vertices round a circle of radius 50.
    std::vector<PlanePoint> round;
    for (int k = 0; k < 700; ++k) round.push_back({50 * std::cos(2 * M_PI * k / 700), 50 * std::sin(2 * M_PI * k / 700)});
    const std::vector<StairStep> steps = StairSteps(StairsRing(round), 0, 0, 10, 20, 1000);
    EXPECT_EQ(steps.size(), 9u);  // 10, 20 ... 90 m into a circle 100 m across
    // Fewer than three vertices bound nothing.
    EXPECT_TRUE(StairSteps(StairsRing({{0, 0}, {0, 10}}), 0, 0, 1, 10, 500).empty());
}

class Stairs : public EditsFixture {};

TEST_F(Stairs, TheStepsAreOneObjectOfLinesAndNoStepsStoreNothing) {
    addLayer(6, "schody", "", true, false);
    addDataSet(6, {});
    const std::int32_t outline =
        store('z', {free(0, 0), free(0, 10), free(4, 10), free(4, 0)});
    const std::vector<PlanePoint> v = FillOutline(t(), outline);
    ASSERT_EQ(v.size(), 4u);
    const std::vector<StairStep> steps = StairSteps(StairsRing(v), 0, 0, 1, 10, 500);
    const std::int64_t objects = count(mapFile("o")), vertices = count(mapFile("l"));
    EXPECT_EQ(StoreStairs(t(), 6, {}), 0);
    EXPECT_EQ(count(mapFile("o")), objects);
    EXPECT_EQ(count(mapFile("l")), vertices);
    const std::int32_t id = StoreStairs(t(), 6, steps);
    ASSERT_GT(id, 0);
    EXPECT_EQ(fieldOf(mapFile("o"), id, "Typ").asString(), "w");
    EXPECT_EQ(fieldOf(mapFile("o"), id, "Warstwa").asInteger(), 6);
    EXPECT_EQ(fieldOf(mapFile("o"), id, "Typ_l").asInteger(), 257);
    EXPECT_TRUE(hasRow(dataSetFile(6), id));
    EXPECT_EQ(count(mapFile("l")), vertices + 16);
    const MapExtent e = extentOf(id);
    EXPECT_NEAR(e.MinX, 0.5, 1e-9);
    EXPECT_NEAR(e.MaxX, 4, 1e-9);
}

}  // namespace
}  // namespace edits_test
