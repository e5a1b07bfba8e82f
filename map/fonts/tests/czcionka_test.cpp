#include "map/fonts/czcionka.h"

#include <gtest/gtest.h>

#include <cmath>

#include "fontfixture.h"

namespace {

using kavro::gdi::Point;

// The tiny font with pixels as y-down text units: Height 1000 = EmHeight,
// so one font unit is one pixel; (x, y) lands on (100 + x - 10, 500 - (y - 20)).
class TinyFont : public fonttest::ProgramFolder {
protected:
    void SetUp() override {
        ProgramFolder::SetUp();
        write("font/T.cgf", fonttest::tinyFontFile());
        FontMetrics filled = fonttest::tinyMetrics();
        filled.StrokeFont = 0;
        GlyphTable g;
        fonttest::tinyGlyphs(g);
        write("font/F.cgf", EncodeVectorFont(filled, g));
        font = std::make_unique<Tczcionka>();
        font->SetFontName("@Tn");
        ASSERT_TRUE(font->HasGlyphs());
        font->SetTextMatrix(0, -1, 1, 0);
        font->SetHeight(1000);
        font->MoveTo(100, 500);
    }
    void TearDown() override {
        font.reset();
        ProgramFolder::TearDown();
    }
    std::vector<Point> glyph(char code, std::vector<int>* lengths = nullptr) {
        PixelGlyph g;
        EXPECT_TRUE(font->GetGlyph(static_cast<std::uint8_t>(code), g));
        if (lengths) *lengths = g.StrokeLengths;
        return g.Points;
    }
    std::unique_ptr<Tczcionka> font;
};

TEST_F(TinyFont, GlyphPointsAndTheNextInsertionPoint) {
    EXPECT_EQ(font->FontToPixel(10, 20), (Point{100, 500}));
    std::vector<int> lengths;
    EXPECT_EQ(glyph('A', &lengths), (std::vector<Point>{{90, 520}, {340, -480}, {590, 520}}));
    EXPECT_EQ(lengths, (std::vector<int>{3}));
    EXPECT_DOUBLE_EQ(font->InsertX, 700);  // advance 500 + letter gap 100
    EXPECT_DOUBLE_EQ(font->InsertY, 500);
    EXPECT_EQ(glyph('B', &lengths), (std::vector<Point>{{690, 520}, {690, -480}, {690, 20}, {990, 20}}));
    EXPECT_EQ(lengths, (std::vector<int>{2, 2}));
    EXPECT_DOUBLE_EQ(font->InsertX, 1100);

    PixelGlyph g;
    EXPECT_FALSE(font->GetGlyph('C', g));
    EXPECT_FALSE(font->GetGlyph(0, g));
    EXPECT_DOUBLE_EQ(font->InsertX, 1100);

    // A given em width scales along the line only.
    font->Width = 500;
    font->MoveTo(0, 0);
    EXPECT_EQ(glyph('A'), (std::vector<Point>{{-5, 20}, {120, -980}, {245, 20}}));
    EXPECT_DOUBLE_EQ(font->InsertX, 300);

    // Turned a quarter counter-clockwise: the line runs up the screen.
    font->SetHeight(1000);
    font->SetTextMatrix(-1, 0, 0, -1);
    font->MoveTo(100, 500);
    EXPECT_EQ(glyph('A'), (std::vector<Point>{{120, 510}, {-880, 260}, {120, 10}}));
    EXPECT_DOUBLE_EQ(font->InsertX, 100);
    EXPECT_DOUBLE_EQ(font->InsertY, -100);
}

TEST_F(TinyFont, DecorationLinesOfStrokeAndFilledFonts) {
    std::vector<int> lengths;
    font->StyleFlags = fontstyle::Underline | fontstyle::DoubleUnderline | fontstyle::StrikeThrough;
    const std::vector<Point> stroke = glyph('A', &lengths);
    EXPECT_EQ(lengths, (std::vector<int>{3, 2, 2, 2}));
    // Half a letter gap (50) beyond the glyph on both sides; underline at -150,
    // the second 2 gaps + 4 lower, the strike-through at StrikeY (20 - 666).
    EXPECT_EQ(std::vector<Point>(stroke.begin() + 3, stroke.end()),
              (std::vector<Point>{{40, 670}, {640, 670}, {40, 874}, {640, 874}, {40, 1166}, {640, 1166}}));

    font->SetFontName("@Fn");
    ASSERT_EQ(font->StrokeFont, 0);
    font->StyleFlags = fontstyle::Underline | fontstyle::DoubleUnderline;
    font->MoveTo(100, 500);
    const std::vector<Point> filled = glyph('A', &lengths);
    EXPECT_EQ(lengths, (std::vector<int>{3, 4, 4}));
    // Bands half a gap thick; the second one gap + 2 lower.
    EXPECT_EQ(std::vector<Point>(filled.begin() + 3, filled.end()),
              (std::vector<Point>{{40, 670}, {640, 670}, {640, 720}, {40, 720},
                                  {40, 772}, {640, 772}, {640, 822}, {40, 822}}));

    // Without the underline the double line is not drawn.
    font->StyleFlags = fontstyle::DoubleUnderline;
    font->MoveTo(100, 500);
    glyph('A', &lengths);
    EXPECT_EQ(lengths, (std::vector<int>{3}));
}

TEST_F(TinyFont, ItalicSlantsByTheFontsSlant) {
    font->SetFontName("@Tk");
    EXPECT_EQ(font->StyleFlags, fontstyle::Italic);
    // By default the slant is that of 15 degrees; the top of 'A' (v = 980)
    // moves by (Height + v) x slant.
    const std::vector<Point> defaultSlant = glyph('A');
    EXPECT_EQ(defaultSlant[1], (Point{static_cast<int>(std::lround(340 + 1980 * std::tan(M_PI / 12))), -480}));

    font->Slant = 0.5;
    font->MoveTo(100, 500);
    EXPECT_EQ(glyph('A'), (std::vector<Point>{{580, 520}, {1330, -480}, {1080, 520}}));
    EXPECT_DOUBLE_EQ(font->TextWidth(""), 500);  // Height x slant
    EXPECT_DOUBLE_EQ(font->TextWidth("A"), 1000);
}

TEST_F(TinyFont, TextWidthAndHeight) {
    const struct {
        const char* text;
        double width;
        double height;
    } cases[] = {
        {"", 0, 1000},
        {"A", 500, 1000},
        {"AB", 900, 1000},  // 500 + 100 + 300
        {"ĄA", 800, 1000},  // Ą is 0xA5 in code page 1250
        {"xyz", 0, 1000},   // no glyphs
        {"AxB", 900, 1000},
        {"A\r\nB", 500, 2500},
        {"B\r\nAB\r\n", 900, 2500},
        {"AB\r\n", 900, 1000},
        {"AB\r", 900, 1000},
        {"A\rB", 500, 2500},
        {"\r\n\r\nA", 500, 4000},
        {"A\nB", 900, 1000},  // a line feed alone breaks no line
    };
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(font->TextWidth(c.text), c.width) << c.text;
        EXPECT_DOUBLE_EQ(font->TextHeight(c.text), c.height) << c.text;
    }
    font->Width = 500;
    EXPECT_DOUBLE_EQ(font->TextWidth("AB"), 450);
    EXPECT_DOUBLE_EQ(font->TextHeight("A\r\nB"), 2500);
}

TEST_F(TinyFont, FrameLinesAndPen) {
    EXPECT_EQ(font->TextFrame("A"), (std::array<Point, 4>{Point{50, 500}, {50, 1500}, {650, 1500}, {650, 500}}));
    font->MoveToLine(100, 500, 2);  // 1.5 x 2 lines of 1000 down the screen
    EXPECT_DOUBLE_EQ(font->InsertX, 100);
    EXPECT_DOUBLE_EQ(font->InsertY, 3500);

    const struct {
        double height;
        double upScale;
        std::uint8_t style;
        std::uint8_t thin;
        std::int32_t pen;
    } cases[] = {
        {1000, 1, 0, 0, 100}, {1000, 1, fontstyle::Bold, 0, 175}, {1000, 1, fontstyle::Bold, 1, 1},
        {1, 1, 0, 0, 1},      {0, 1, 0, 0, 1},                    {-20, 1, 0, 0, 2},
        {1e6, 1, 0, 0, 255},  {100, 0.5, 0, 0, 5},                {25, 1, 0, 0, 2},  // 2.5 to even
    };
    for (const auto& c : cases) {
        font->SetHeight(c.height);
        font->SetTextMatrix(0, -c.upScale, c.upScale, 0);
        font->StyleFlags = c.style;
        font->ThinPen = c.thin;
        EXPECT_EQ(font->PenWidth(), c.pen) << c.height << " " << int(c.style);
    }
}

TEST(FontTextCodes, CodePage1250) {
    EXPECT_EQ(FontTextCodes("Zażółć"), "Za\xbf\xf3\xb3\xe6");
    EXPECT_EQ(FontTextCodes("A\r\n€"), "A\r\n\x80");
    EXPECT_EQ(FontTextCodes("日"), "?");
}

}  // namespace
