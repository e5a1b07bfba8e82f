// The boundary preview of the parcel window: the ring fitted into the image
// with its margin, degenerate extents and the ring cut at the first row
// without coordinates.
#include "cadastre/parcelpreview.h"

#include <gtest/gtest.h>

#include <vector>

#include "cadastre/tests/boundaryrows.h"

namespace {

using kavro::cadastre::BoundaryRow;
using kavro::cadastre::FitParcelPreview;

std::vector<BoundaryRow> previewRows(const std::vector<std::pair<double, double>>& xy) {
    std::vector<BoundaryRow> rows = cadastre_test::NumberedRows(xy);
    rows.insert(rows.begin(), BoundaryRow{});  // row 0: the work row
    return rows;
}

TEST(ParcelPreview, TheRingIsCentredWithYToTheRightAndXUpwards) {
    // 120 x 100 pixels: scale min(100 / 20, 80 / 20) = 4, offsets 20 and 10.
    const auto p = FitParcelPreview(previewRows({{100, 100}, {100, 120}, {120, 120}, {120, 100}}), 120, 100);
    ASSERT_TRUE(p.Drawn());
    EXPECT_DOUBLE_EQ(p.Scale, 4);
    EXPECT_DOUBLE_EQ(p.OffsetH, 20);
    EXPECT_DOUBLE_EQ(p.OffsetV, 10);
    ASSERT_EQ(p.Ring.size(), 4u);
    const int expected[4][2] = {{20, 90}, {100, 90}, {100, 10}, {20, 10}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(p.Ring[i].Column, expected[i][0]) << i;
        EXPECT_EQ(p.Ring[i].Row, expected[i][1]) << i;
        EXPECT_EQ(p.Ring[i].Number, std::to_string(i + 1));
    }
}

TEST(ParcelPreview, DegenerateExtentsAndShortListsAreHandled) {
    // One point: nothing beyond the white image.
    EXPECT_FALSE(FitParcelPreview(previewRows({{5, 5}}), 120, 100).Drawn());
    EXPECT_TRUE(FitParcelPreview(previewRows({{5, 5}}), 120, 100).Ring.empty());
    EXPECT_FALSE(FitParcelPreview(previewRows({}), 120, 100).Drawn());

    // All X equal: the X range becomes 0.0001, the Y range sets the scale.
    const auto flat = FitParcelPreview(previewRows({{5, 0}, {5, 10}}), 120, 100);
    ASSERT_TRUE(flat.Drawn());
    EXPECT_DOUBLE_EQ(flat.Scale, 10);
    EXPECT_EQ(flat.Ring[0].Column, 10);
    EXPECT_EQ(flat.Ring[1].Column, 110);
    EXPECT_EQ(flat.Ring[0].Row, 50);
    EXPECT_EQ(flat.Ring[1].Row, 50);
}

TEST(ParcelPreview, TheExtentTakesEveryRowButTheRingStopsAtTheFirstGap) {
    std::vector<BoundaryRow> rows = previewRows({{0, 0}, {0, 10}, {10, 10}, {100, 100}});
    rows[3].X = kavro::cadastre::NoValue;  // a gap after two points
    const auto p = FitParcelPreview(rows, 120, 100);
    EXPECT_EQ(p.Counted, 3);
    // The extent reaches (100, 100): scale min(100 / 100, 80 / 100) = 0.8.
    EXPECT_DOUBLE_EQ(p.Scale, 0.8);
    ASSERT_EQ(p.Ring.size(), 2u);
    EXPECT_EQ(p.Ring[1].Column, 20 + 8);  // offset (120 - 80) / 2
    EXPECT_EQ(p.Ring[1].Row, 100 - 10);
}

}  // namespace
