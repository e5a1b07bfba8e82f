/*
 * Builds one collection of three contours record by record and checks its queries, its bounds and
 * the refusal of contour numbers that are out of order.
 */
#include "map/fonts/strokecollection.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

TEST(TStrokeCollection, ContoursStartsLengthsAndBounds) {
    TStrokeCollection c;
    EXPECT_EQ(c.StrokeCount(), 0);
    EXPECT_EQ(c.StrokeStart(0), -1);
    EXPECT_EQ(c.StrokeLength(0), -1);
    EXPECT_EQ(c.Bounds(), (StrokeBounds{0, 0, 0, 0}));

    c.Add({0, 5, 5, 9, 5});
    c.Add({0, 9, 5, 9, -3});
    c.Add({0, 9, -3, 5, 5});
    c.Add({1, -2, 7, 1, 8});
    c.Add({1, 1, 8, -2, 7});
    c.Add({2, 0, 0, 1, 1});
    EXPECT_EQ(c.StrokeCount(), 3);
    // Records 0 to 2 form contour 0, 3 and 4 contour 1, and 5 contour 2. The numbers just outside,
    // 3 and -1, give -1 for both queries.
    const struct {
        int k, start, length;
    } cases[] = {{0, 0, 3}, {1, 3, 2}, {2, 5, 1}, {3, -1, -1}, {-1, -1, -1}};
    for (const auto& e : cases) {
        EXPECT_EQ(c.StrokeStart(e.k), e.start) << e.k;
        EXPECT_EQ(c.StrokeLength(e.k), e.length) << e.k;
    }
    // Top is the smallest y: the lowest point of the outline.
    EXPECT_EQ(c.Bounds(), (StrokeBounds{-2, -3, 9, 8}));

    // The 7s would show a failed read that writes to r: after indexes 6 and -1 it still holds
    // record 3.
    StrokeRecord r{7, 7, 7, 7, 7};
    EXPECT_TRUE(c.GetPoint(3, r));
    EXPECT_EQ(r, (StrokeRecord{1, -2, 7, 1, 8}));
    EXPECT_FALSE(c.GetPoint(6, r));
    EXPECT_FALSE(c.GetPoint(-1, r));
    EXPECT_EQ(r, (StrokeRecord{1, -2, 7, 1, 8}));

    EXPECT_THROW(c.Add({1, 0, 0, 1, 1}), std::invalid_argument);  // back to an earlier contour
    EXPECT_THROW(c.Add({4, 0, 0, 1, 1}), std::invalid_argument);  // a contour skipped
    c.Clear();
    EXPECT_EQ(c.Count(), 0);
    EXPECT_EQ(c.StrokeCount(), 0);
}

}  // namespace
