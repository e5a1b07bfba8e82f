// Text measuring where no GUI runs (no QGuiApplication, no fonts): every
// character is taken as wide as asked, every line as high as the cell.
#include <gtest/gtest.h>

#include "core/edits/maptexts.h"

namespace {

TEST(TextMeasureWithoutGui, CountsCharactersAndLines) {
    const kavro::edits::TextSize one = kavro::edits::MeasureMapText("Łąka", "DejaVu Sans", 2.5, 1.2, {});
    EXPECT_EQ(one.W, 4 * 12);
    EXPECT_EQ(one.H, 25);
    const kavro::edits::TextSize two = kavro::edits::MeasureMapText("ab\ncde", "DejaVu Sans", 2.5, 1.2, {});
    EXPECT_EQ(two.W, 3 * 12);
    EXPECT_EQ(two.H, 50);
    for (const char* breaks : {"ab\r\ncde", "ab\rcde"}) {
        const kavro::edits::TextSize t = kavro::edits::MeasureMapText(breaks, "DejaVu Sans", 2.5, 1.2, {});
        EXPECT_EQ(t.W, 3 * 12) << breaks;
        EXPECT_EQ(t.H, 50) << breaks;
    }
}

}  // namespace
