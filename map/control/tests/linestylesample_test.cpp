// The map window's line-style sample, read back pixel by pixel: the frame,
// the default style's text, a plain line in the colour or the default
// colour and at the width class's pen, and a dashed style through the
// sample's own renderer.
#include <gtest/gtest.h>

#include <QImage>
#include <string>
#include <vector>

#include "map/symbols/linestyles.h"
#include "map/control/linestylesample.h"
#include "platform/gdi/canvas.h"
#include "platform/testsupport/qt_gui_environment.h"

using kavro::mapwindow::LineStyleSample;

namespace {

constexpr int kW = 72, kH = 20;
constexpr QRgb kWhite = 0xFFFFFFFF, kBlack = 0xFF000000;
constexpr std::int32_t kRed = 0x0000FF, kBlue = 0xFF0000;  // Windows colours

// Set 0 with style 2: a 2 mm dash and a 1 mm gap, again and again.
std::vector<LineStyleSet> dashedSet() {
    ReadResult<LineStyleSet> r = ParseLineStyleSet("[2]\nPD=0\nSD=3\nKD=0\nS1=l 0 0 2 0 -1\n", 0);
    EXPECT_TRUE(r.ok()) << r.error();
    std::vector<LineStyleSet> sets{r ? r.value() : LineStyleSet{}};
    BuildDashRuns(sets[0]);
    return sets;
}

QRgb pixel(const LineStyleSample& s, int x, int y) { return s.Image().pixel(x, y) | 0xFF000000; }

// Columns of a row that are not white, as runs [first, last].
std::vector<std::pair<int, int>> inkRuns(const LineStyleSample& s, int y) {
    std::vector<std::pair<int, int>> runs;
    for (int x = 1; x < kW - 1; ++x) {
        if (pixel(s, x, y) == kWhite) continue;
        if (!runs.empty() && runs.back().second == x - 1) runs.back().second = x;
        else runs.push_back({x, x});
    }
    return runs;
}

void expectFrame(const LineStyleSample& s) {
    for (int x = 0; x < kW; ++x) {
        ASSERT_EQ(pixel(s, x, 0), kBlack) << x;
        ASSERT_EQ(pixel(s, x, kH - 1), kBlack) << x;
    }
    for (int y = 0; y < kH; ++y) {
        ASSERT_EQ(pixel(s, 0, y), kBlack) << y;
        ASSERT_EQ(pixel(s, kW - 1, y), kBlack) << y;
    }
}

class LineStyleSampleTest : public ::testing::Test {
protected:
    LineStyleSampleTest() : sample_(kW, kH, 96, 96), sets_(dashedSet()) { sample_.SetLineStyleSets(sets_); }
    LineStyleSample sample_;
    std::vector<LineStyleSet> sets_;
};

}  // namespace

// Style 0: "Domyślny" in black from (3, 3) on white, nothing else.
TEST_F(LineStyleSampleTest, DefaultStyleIsTheWordDomyslny) {
    sample_.Draw(0, kBlue, kRed, 0);
    expectFrame(sample_);
    int left = kW, top = kH, right = -1, bottom = -1;
    for (int y = 1; y < kH - 1; ++y)
        for (int x = 1; x < kW - 1; ++x) {
            const QRgb p = pixel(sample_, x, y);
            if (p == kWhite) continue;
            EXPECT_EQ(qRed(p), qBlue(p)) << "the text is grey, not in the line's colour: " << x << "," << y;
            left = std::min(left, x), right = std::max(right, x);
            top = std::min(top, y), bottom = std::max(bottom, y);
        }
    // The word's advance in the face that stands in for "MS Sans Serif" at 10 points.
    auto probe = kavro::gdi::Canvas::bitmap(10, 10, kavro::gdi::kWhite, 96);
    kavro::gdi::Font f;
    f.family = "MS Sans Serif";
    f.pointSize = 10;
    probe->setFont(f);
    const kavro::gdi::Size word = probe->textExtent("Domyślny");
    ASSERT_GT(word.cx, 30);
    EXPECT_GE(left, 3);
    EXPECT_LE(left, 5);
    EXPECT_GE(top, 3);
    EXPECT_NEAR(right, 3 + word.cx - 1, 3);
    EXPECT_LT(bottom, 3 + word.cy);
    EXPECT_GT(bottom - top, 6) << "a whole line of text, not a dot";
}

// Style 1: a straight line across the middle from x = h/2 to width - h/2,
// in the colour or, for a negative colour, the default colour; the pen of
// the width class.
TEST_F(LineStyleSampleTest, PlainLineInItsColourAndWidth) {
    struct Case {
        const char* what;
        std::int32_t lineType, colour, defaultColour;
        QRgb expected;
        int rows;  // pen width in pixels
    } const cases[] = {
        {"own colour", 0x0001, kRed, kBlue, 0xFFFF0000, 1},
        {"negative colour: the default", 0x0001, -1, kBlue, 0xFF0000FF, 1},
        {"width class 4", 0x0401, kRed, kBlue, 0xFFFF0000, 2},
        {"a style its set lacks is plain", 0x0009, kRed, kBlue, 0xFFFF0000, 1},
        {"a set that is not there is plain", 0x3002, kRed, kBlue, 0xFFFF0000, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sample_.Draw(c.lineType, c.colour, c.defaultColour, 0);
        expectFrame(sample_);
        std::vector<int> rows;
        for (int y = 1; y < kH - 1; ++y)
            if (!inkRuns(sample_, y).empty()) rows.push_back(y);
        ASSERT_EQ(static_cast<int>(rows.size()), c.rows);
        EXPECT_LE(rows.front(), kH / 2);
        EXPECT_GE(rows.back(), kH / 2);
        // A wider pen reaches past the ends by less than its width.
        const auto runs = inkRuns(sample_, kH / 2);
        ASSERT_EQ(runs.size(), 1u);
        EXPECT_LE(runs[0].first, kH / 2);
        EXPECT_GT(runs[0].first, kH / 2 - c.rows);
        EXPECT_GE(runs[0].second, kW - kH / 2 - 1);
        EXPECT_LT(runs[0].second, kW - kH / 2 - 1 + c.rows);
        if (c.rows == 1) {
            EXPECT_EQ(runs[0].first, kH / 2);
            EXPECT_EQ(runs[0].second, kW - kH / 2 - 1);
        }
        EXPECT_EQ(pixel(sample_, kW / 2, kH / 2), c.expected);
    }
}

// Style 2 of the set: dashes of 2 mm with gaps of 1 mm along the same
// segment (96 pixels an inch: 7.6 and 3.8 pixels), in the colour.
TEST_F(LineStyleSampleTest, DashedStyleThroughTheRenderer) {
    for (std::int32_t colour : {kRed, -1}) {
        SCOPED_TRACE(colour);
        sample_.Draw(0x0002, colour, kBlue, 0);
        expectFrame(sample_);
        const auto runs = inkRuns(sample_, kH / 2);
        ASSERT_GE(runs.size(), 4u);
        EXPECT_GE(runs.front().first, kH / 2);
        EXPECT_LE(runs.back().second, kW - kH / 2);
        for (std::size_t i = 0; i + 1 < runs.size(); ++i) {
            EXPECT_NEAR(runs[i].second - runs[i].first + 1, 7.6, 1.5) << i;
            EXPECT_NEAR(runs[i + 1].first - runs[i].second - 1, 3.8, 1.5) << i;
        }
        const QRgb expected = colour < 0 ? 0xFF0000FF : 0xFFFF0000;
        EXPECT_EQ(pixel(sample_, runs[0].first + 2, kH / 2), expected);
        for (int y = 1; y < kH - 1; ++y) {
            if (y == kH / 2) continue;
            EXPECT_TRUE(inkRuns(sample_, y).empty()) << y;
        }
    }
}

// A sample drawn over an earlier one keeps nothing of it.
TEST_F(LineStyleSampleTest, EachDrawStartsFromWhite) {
    sample_.Draw(0x0401, kRed, kBlue, 0);
    sample_.Draw(0x0002, kBlue, kBlue, 0);
    sample_.Draw(0, kRed, kBlue, 0);
    for (int y = 1; y < kH - 1; ++y)
        for (int x = 1; x < kW - 1; ++x) {
            const QRgb p = pixel(sample_, x, y);
            ASSERT_TRUE(p == kWhite || qRed(p) == qBlue(p)) << x << "," << y;
        }
}
