// The items of the preferences window's style lists and its table of boxes.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "platform/gdi/canvas.h"
#include "rastereditor/drawprefs/prefsitems.h"

using namespace kavro;
using namespace kavro::rdrawprefs;

namespace prefsitems_test_detail {

// Starting at 0, 0 makes item coordinates equal to canvas coordinates. The last column is 199 and
// the last row 25.
constexpr gdi::Rect kItem{0, 0, 200, 26};

// A white canvas the size of one item. The font decides how wide the name column is, so the tests
// measure the column on this same canvas instead of assuming a number.
std::unique_ptr<gdi::Canvas> ItemCanvas() {
    auto c = gdi::Canvas::bitmap(kItem.right, kItem.bottom, gdi::kWhite);
    gdi::Font f;
    f.family = "Arial";
    f.pointSize = 9;
    c->setFont(f);
    return c;
}

// '#' for black pixels of row y from x0 to x1 (exclusive).
std::string Row(const gdi::Canvas& c, int y, int x0, int x1) {
    std::string s;
    for (int x = x0; x < x1; ++x) s += c.pixel(x, y) == gdi::kBlack ? '#' : '.';
    return s;
}

}  // namespace prefsitems_test_detail

using namespace prefsitems_test_detail;

TEST(PreferenceFields, RangesAndTheNearestEnd) {
    using P = rdraw::TSGPreferences;
    // The ranges are written out again instead of being read from the table, so that a changed row
    // fails the test.
    struct Case {
        std::int32_t P::*member;
        int min, max;
    } cases[] = {{&P::ControlPointsWidth, 0, 50}, {&P::SegmentCurvePoints, 10, 500}, {&P::ArcSegs, 10, 500},
                 {&P::EllipseSegs, 10, 500},      {&P::ApertureWidth, 0, 50},        {&P::AlphaChannel, 0, 255},
                 {&P::CurrentBlockHeight, 0, 50}};
    EXPECT_EQ(SpinFields().size(), std::size(cases));
    for (const Case& c : cases) {
        const SpinField* f = FieldOf(c.member);
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->minimum, c.min);
        EXPECT_EQ(f->maximum, c.max);
        EXPECT_EQ(Limited(*f, c.min - 1), c.min);
        EXPECT_EQ(Limited(*f, c.max + 1), c.max);
        // This value does not fit in 32 bits, so the right answer needs the limit applied before
        // the value is narrowed.
        EXPECT_EQ(Limited(*f, -5000000000LL), c.min);
        EXPECT_EQ(Limited(*f, (c.min + c.max) / 2), (c.min + c.max) / 2);
    }
    EXPECT_EQ(Limited(*FieldOf(&P::SegmentCurvePoints), 5), 10);
    // MinDrawLimit has no spin box, so the search runs through the table and ends with null.
    EXPECT_EQ(FieldOf(&P::MinDrawLimit), nullptr);
}

TEST(PreferenceItems, PenStyleLinesAcrossTheItemsMiddle) {
    struct Case {
        int style;
        const char* name;
        const char* tail;  // the 24 pixels of the line's middle row before its end, and its end
    } cases[] = {
        {0, "Solid", "########################....."},
        {2, "Dot", nullptr},
        {5, "Clear", "............................."},
        {6, "Inside Frame", "########################....."},
    };
    for (const Case& c : cases) {
        auto canvas = ItemCanvas();
        DrawPenStyleItem(*canvas, kItem, c.style, gdi::kWhite, gdi::kBlack);
        EXPECT_STREQ(PenStyleName(c.style), c.name);
        const int middle = 13;
        // The line ends before column 195, the item's right less 5. Of the 29 columns read, 171 to
        // 199, the first 24 can therefore be black and the last 5 stay white.
        const std::string row = Row(*canvas, middle, kItem.right - 29, kItem.right);
        // Where the dots fall depends on where the line starts, and that on the measured column,
        // so for Dot only the alternating pattern is looked for.
        if (c.tail) EXPECT_EQ(row, c.tail) << c.name;
        else EXPECT_NE(row.find("#.#.#"), std::string::npos) << row;
        // Nothing above or below the line in that part of the item.
        EXPECT_EQ(Row(*canvas, middle - 1, kItem.right - 29, kItem.right), std::string(29, '.')) << c.name;
        EXPECT_EQ(Row(*canvas, middle + 1, kItem.right - 29, kItem.right), std::string(29, '.')) << c.name;
    }
    // The name stands left of the line, inside the column.
    auto canvas = ItemCanvas();
    DrawPenStyleItem(*canvas, kItem, 1, gdi::kWhite, gdi::kBlack);
    const int column = canvas->textExtent("Dash Dot Dot").cx;
    bool inked = false;
    // Letter shapes depend on the font, so a single black pixel anywhere in the column is enough.
    for (int y = 0; y < kItem.bottom; ++y) inked |= Row(*canvas, y, 0, column).find('#') != std::string::npos;
    EXPECT_TRUE(inked);
    // The line starts 5 pixels past the column, which leaves this gap white.
    EXPECT_EQ(Row(*canvas, 13, column, column + 5), ".....");
}

TEST(PreferenceItems, BrushStyleRectangles) {
    for (int style = 0; style < kBrushStyleCount; ++style) {
        auto canvas = ItemCanvas();
        DrawBrushStyleItem(*canvas, kItem, style, gdi::kWhite, gdi::kBlack);
        // Repeats the painter's sum: the widest name it measures, 4 pixels of column padding, then
        // 5 more before the frame.
        const int left = canvas->textExtent("BDiagonal").cx + 4 + 5;
        // The frame: rows 2 and 23, columns left and right - 6.
        EXPECT_EQ(Row(*canvas, 2, left, kItem.right - 5), std::string(kItem.right - 5 - left, '#')) << style;
        EXPECT_EQ(Row(*canvas, 1, left, kItem.right - 5), std::string(kItem.right - 5 - left, '.')) << style;
        // At half height only the frame's right side is met: column 194 is its last, and 195 is
        // background again.
        EXPECT_EQ(canvas->pixel(kItem.right - 6, 12), gdi::kBlack);
        EXPECT_EQ(canvas->pixel(kItem.right - 5, 12), gdi::kWhite);
        // Inside: all black, none, or a hatch.
        std::set<char> inside;
        // Stays one pixel inside the frame, rows 3 to 22 and columns up to 193, so that the
        // frame's own black is not counted.
        for (int y = 3; y < kItem.bottom - 3; ++y)
            for (char ch : Row(*canvas, y, left + 1, kItem.right - 6)) inside.insert(ch);
        // The set keeps just the kinds of pixel found: black alone for Solid, white alone for
        // Clear, and both for the six hatches.
        if (style == 0) EXPECT_EQ(inside, std::set<char>{'#'});
        else if (style == 1) EXPECT_EQ(inside, std::set<char>{'.'});
        else EXPECT_EQ(inside.size(), 2u) << style;
        const char* names[] = {"Solid", "Clear", "Horizontal", "Vertical", "FDiagonal", "BDiagonal", "Cross", "DiagCross"};
        EXPECT_STREQ(BrushStyleName(style), names[style]);
    }
}
