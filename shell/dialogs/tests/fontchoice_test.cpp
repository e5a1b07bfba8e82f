#include <gtest/gtest.h>

#include "map/fonts/vectorfont.h"
#include "shell/dialogs/fontchoice.h"

namespace {

using namespace kavro::fontdialog;

TEST(FontChoice, SizeNeedsADecimalPoint) {
    struct Case {
        const char* text;
        double size;
    };
    for (const Case& c : {Case{"2.5", 2.5}, Case{"10", 10}, Case{"10.0", 10}, Case{".5", 0.5}, Case{"10.", 10},
                          Case{"1.8", 1.8}}) {
        double size = -1;
        EXPECT_TRUE(ParseFontSize(c.text, size)) << c.text;
        EXPECT_DOUBLE_EQ(size, c.size) << c.text;
    }
    for (const char* text : {"2,5", "", ".", "abc", "2.5.1", "2..5", "1e3", "-1", "+2", " 2.5", "2.5mm", "inf"}) {
        double size = 7;
        EXPECT_FALSE(ParseFontSize(text, size)) << text;
        EXPECT_EQ(size, 7) << "left alone: " << text;
    }
}

TEST(FontChoice, SizeIsShownWithAPoint) {
    EXPECT_EQ(FontSizeText(2.5), "2.5");
    EXPECT_EQ(FontSizeText(5), "5.0");
    EXPECT_EQ(FontSizeText(1.8), "1.8");
    EXPECT_EQ(FontSizeText(0.35), "0.35");
}

TEST(FontChoice, TheLastMatchWithoutRegardToCaseIsTheFont) {
    const std::vector<std::string> fonts{"Arial", "DejaVu Sans", "ARIAL", "@kavro", "Łódź Sans"};
    EXPECT_EQ(FindFont(fonts, "arial"), 2);
    EXPECT_EQ(FindFont(fonts, "dejavu sans"), 1);
    EXPECT_EQ(FindFont(fonts, "@KAVRO"), 3);
    EXPECT_EQ(FindFont(fonts, "łódź sans"), 4);
    EXPECT_EQ(FindFont(fonts, "Arial "), -1);
    EXPECT_EQ(FindFont(fonts, ""), -1);
}

TEST(FontChoice, FlagsAndCheckBoxesAgree) {
    for (int flags = 0; flags < 64; ++flags) {
        const auto f = static_cast<std::uint8_t>(flags);
        const StyleChoice c = ChoiceFromFlags(f);
        // Double underline is kept only with underline.
        std::uint8_t expected = f;
        if (!(f & fontstyle::Underline)) expected &= static_cast<std::uint8_t>(~fontstyle::DoubleUnderline);
        EXPECT_EQ(FlagsFromChoice(c, f), expected) << flags;
        // Through the style letter as the dialog is given and gives it back.
        EXPECT_EQ(FlagsFromChoice(ChoiceFromFlags(FontStyleFlags(FontStyleLetter(f))), f), expected) << flags;
    }
}

TEST(FontChoice, StrikeThroughThatTheDialogDoesNotShowIsKept) {
    StyleChoice c;
    c.Bold = true;
    EXPECT_EQ(FlagsFromChoice(c, fontstyle::StrikeThrough | fontstyle::Italic),
              fontstyle::StrikeThrough | fontstyle::Bold);
    EXPECT_EQ(FlagsFromChoice(c, fontstyle::Italic), fontstyle::Bold);
}

}  // namespace
