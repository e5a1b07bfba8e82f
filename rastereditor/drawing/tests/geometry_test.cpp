#include <gtest/gtest.h>

#include "rastereditor/drawing/geometry.h"

using namespace kavro::rdraw;

TEST(Geometry, IntersectAndOverlap) {
    EXPECT_TRUE(IsZeroRect(IntersectSGRect({0, 0, 1, 1}, {2, 2, 3, 3})));
}
