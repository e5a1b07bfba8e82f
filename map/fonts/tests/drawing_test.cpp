// Texts drawn into an offscreen canvas: the shipped font and a stroke font.
#include <gtest/gtest.h>

#include <algorithm>

#include "fontfixture.h"
#include "map/fonts/czcionka.h"
#include "platform/gdi/canvas.h"
#include "settings/testsupport/programfolders.h"

namespace {

using kavro::gdi::Canvas;
using kavro::gdi::kBlack;
using kavro::gdi::kWhite;

struct Ink {
    int left = INT32_MAX, top = INT32_MAX, right = INT32_MIN, bottom = INT32_MIN;  // inclusive
    int count = 0;
};

Ink inkOf(const Canvas& c) {
    Ink ink;
    for (int y = 0; y < c.height(); ++y)
        for (int x = 0; x < c.width(); ++x)
            if (c.pixel(x, y) != kWhite) {
                ink.left = std::min(ink.left, x);
                ink.right = std::max(ink.right, x);
                ink.top = std::min(ink.top, y);
                ink.bottom = std::max(ink.bottom, y);
                ++ink.count;
            }
    return ink;
}

// Runs of ink along row y: the number of separate black stretches.
int inkRuns(const Canvas& c, int y) {
    int runs = 0;
    bool in = false;
    for (int x = 0; x < c.width(); ++x) {
        const bool black = c.pixel(x, y) != kWhite;
        if (black && !in) ++runs;
        in = black;
    }
    return runs;
}

// The program's own font folder in the source tree.
class ShippedFont : public ::testing::Test {
protected:
    void SetUp() override {
        ProgramDir = std::string(KAVRO_SOURCE_DIR) + "/data";
        font = std::make_unique<Tczcionka>();
        font->SetFontName("@KAVROn");
        ASSERT_TRUE(font->HasGlyphs()) << SharedFontTable()->LastLoadError();
        font->SetTextMatrix(0, -1, 1, 0);  // upright, y down the screen, 1 text unit = 1 pixel
        font->SetHeight(100);
    }
    void TearDown() override {
        font.reset();
    }
    std::unique_ptr<Canvas> draw(const std::string& text, double x, double y, int w = 240, int h = 200) {
        auto c = Canvas::bitmap(w, h, kWhite);
        c->setBrush(kavro::gdi::Brush::solid(kBlack));
        c->setPen(kavro::gdi::Pen{kBlack, 1});
        DrawFontText(*c, *font, x, y, text);
        return c;
    }
    std::unique_ptr<Tczcionka> font;

private:
    ScopedProgramFolders folders_;
};

TEST_F(ShippedFont, IsListedAndHoldsThePolishLetters) {
    std::vector<std::string> list;
    ListVectorFonts(list);
    EXPECT_NE(std::find(list.begin(), list.end(), "@KAVRO"), list.end());
    for (const char* text : {"0", "A", "z", "Ą", "ą", "Ć", "ć", "Ę", "ę", "Ł", "ł", "Ń", "ń", "Ó", "ó", "Ś", "ś", "Ź", "ź",
                             "Ż", "ż", "€", "§", "°"})
        EXPECT_GT(font->TextWidth(text), 10) << text;
    EXPECT_DOUBLE_EQ(font->TextWidth(" "), font->TextWidth("0"));
}

TEST_F(ShippedFont, ZeroFillsItsBoxBelowTheInsertionPointWithAHole) {
    const auto c = draw("0", 20, 30);
    const Ink ink = inkOf(*c);
    const double w = font->TextWidth("0");
    EXPECT_NEAR(ink.left, 20, 1);
    EXPECT_NEAR(ink.right, 20 + w, 1.5);
    EXPECT_NEAR(ink.top, 30, 1);
    EXPECT_NEAR(ink.bottom, 130, 1.5);  // one Height lower
    EXPECT_EQ(inkRuns(*c, 80), 2);      // the hole of the 0 stays empty
    EXPECT_EQ(c->pixel(static_cast<int>(20 + w / 2), 80), kWhite);
    EXPECT_EQ(inkRuns(*c, 31), 1);
    // Some ink, not a filled box: a 0 at this size covers a third or so of it.
    EXPECT_GT(ink.count, 0.2 * w * 100);
    EXPECT_LT(ink.count, 0.6 * w * 100);
}

TEST_F(ShippedFont, LettersWhereTheyBelong) {
    const auto c = draw("L", 20, 30);
    const Ink ink = inkOf(*c);
    // The stem on the left from top to bottom, the bar along the bottom, the
    // space between them empty.
    EXPECT_NEAR(ink.left, 20, 1);
    EXPECT_EQ(c->pixel(24, 40), kBlack);
    EXPECT_EQ(c->pixel(24, 120), kBlack);
    EXPECT_EQ(c->pixel(ink.right - 3, 125), kBlack);
    EXPECT_EQ(c->pixel(ink.right - 3, 80), kWhite);
    EXPECT_EQ(c->pixel(45, 60), kWhite);
    EXPECT_EQ(inkRuns(*c, 60), 1);

    // "LL": the second letter one advance and one letter gap on.
    const auto two = draw("LL", 20, 30);
    const double step = font->TextWidth("LL") - font->TextWidth("L");
    EXPECT_EQ(inkRuns(*two, 60), 2);
    for (int y = 35; y < 125; y += 10) EXPECT_EQ(two->pixel(static_cast<int>(24 + step), y), kBlack) << y;
}

TEST_F(ShippedFont, TurnedLinesAndUnderline) {
    // A quarter turn counter-clockwise: the text runs up the screen and hangs to the right.
    font->SetTextMatrix(-1, 0, 0, -1);
    const auto turned = draw("0", 60, 180);
    const Ink t = inkOf(*turned);
    const double w = font->TextWidth("0");
    EXPECT_NEAR(t.left, 60, 1);
    EXPECT_NEAR(t.right, 160, 1.5);
    EXPECT_NEAR(t.bottom, 180, 1);
    EXPECT_NEAR(t.top, 180 - w, 1.5);

    // The second line starts 1.5 heights lower.
    font->SetTextMatrix(0, -1, 1, 0);
    const auto lines = draw("0\r\n0", 20, 10, 240, 300);
    const Ink l = inkOf(*lines);
    EXPECT_NEAR(l.top, 10, 1);
    EXPECT_NEAR(l.bottom, 10 + 150 + 100, 1.5);
    EXPECT_EQ(inkRuns(*lines, 135), 0);  // between the lines
    EXPECT_EQ(inkRuns(*lines, 210), 2);  // through the middle of the second 0

    // Underlined: a band below the glyphs, half a letter gap past each side.
    font->SetFontName("@KAVRON");
    const auto under = draw("0", 20, 30);
    const Ink u = inkOf(*under);
    const double s = 100.0 / font->EmHeight;
    const double bandTop = 30 - font->UnderlineY * s;
    EXPECT_NEAR(u.bottom, bandTop + font->LetterGap / 2 * s, 1.5);
    EXPECT_NEAR(u.left, 20 - font->LetterGap / 2 * s, 1.5);
    EXPECT_EQ(inkRuns(*under, static_cast<int>(bandTop + 2)), 1);
    EXPECT_EQ(inkRuns(*under, static_cast<int>(bandTop - 3)), 0);  // the gap above the band
}

using StrokeFontDrawing = fonttest::ProgramFolder;

TEST_F(StrokeFontDrawing, StrokesAreDrawnAsPolylinesWithThePen) {
    write("font/T.cgf", fonttest::tinyFontFile());
    Tczcionka font;
    font.SetFontName("@Tn");
    font.SetTextMatrix(0, -1, 1, 0);
    font.SetHeight(100);  // 0.1 pixel per font unit
    auto c = Canvas::bitmap(80, 130, kWhite);
    c->setPen(kavro::gdi::Pen{kBlack, 1});
    DrawFontText(*c, font, 21, 110, "B");
    // Stroke (0, 0)-(0, 1000) becomes the column x = 20 from y = 112 up to
    // 12 (its last pixel not drawn), stroke (0, 500)-(300, 500) the row y = 62
    // from x = 20 to 50 (not drawn).
    for (int y = 13; y <= 112; ++y) EXPECT_EQ(c->pixel(20, y), kBlack) << y;
    for (int x = 20; x < 50; ++x) EXPECT_EQ(c->pixel(x, 62), kBlack) << x;
    const Ink ink = inkOf(*c);
    EXPECT_EQ(ink.count, 100 + 30 - 1);
    EXPECT_EQ(ink.top, 13);
    EXPECT_EQ(ink.right, 49);
}

}  // namespace
