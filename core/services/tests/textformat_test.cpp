/*
 * Checks the conversion of numbers to text and the small helpers that cut and trim lines. The
 * number tables run under several locales, because the result must keep the dot as separator and
 * no grouping whatever locale is set. A further test compares the rounding with snprintf where the
 * two must agree.
 */
#include <gtest/gtest.h>

#include <cstdio>

#include "platform/testsupport/locale_guard.h"
#include "core/services/textformat.h"

// Trailing zeros go only after a separator: 12.0 gives "12" but 100.0 stays "100". The limit is
// one-sided: 1e19 itself is still written out, anything above it becomes "1e20", and -1e20 is
// written in full.
TEST(TextFormat, FloatToReportText) {
    struct Case {
        int decimals;
        double value;
        const char* text;
    } cases[] = {
        {3, 12.5, "12.5"},
        {3, 12.0, "12"},
        {0, 100.0, "100"},  // no separator: the zeros stay
        {0, 0.0, "0"},
        {2, 1234.5678, "1234.57"},
        {3, 0.0004, "0"},
        {3, -0.0004, "0"},  // no negative zero
        {3, -2.5, "-2.5"},
        {4, 1e19, "10000000000000000000"},
        {3, 1e20, "1e20"},
        {3, 1.0000001e19, "1e20"},
        {2, -1e20, "-100000000000000000000"},
        {0, 2.5, "3"},       // halves round away from zero
        {0, -2.5, "-3"},
        {2, 1.005, "1.01"},  // as typed, not as stored in binary
        {3, 1234.5675, "1234.568"},
        {2, 9.999, "10"},
        {1, 99.96, "100"},
    };
    kavro::testing::underEachLocale([&](const std::string& locale) {
        SCOPED_TRACE(locale);
        for (const Case& c : cases) {
            // Names the value in a failure message, as the expectation sits in a loop over the
            // table.
            SCOPED_TRACE(c.value);
            EXPECT_EQ(FloatToReportText(c.decimals, c.value), c.text);
        }
    });
}

// Unlike FloatToReportText this keeps the zeros, so 12.0 with 3 decimals is "12.000", and 1e20
// gives an empty text. Here too -12.34565 rounds away from zero, to -12.3457.
TEST(TextFormat, FloatToText) {
    struct Case {
        int decimals;
        double value;
        const char* text;
    } cases[] = {
        {2, 3.14159, "3.14"},
        {2, 1e20, ""},
        {3, 12.0, "12.000"},
        {0, 12.4, "12"},
        {1, -0.04, "0.0"},
        {4, -12.34565, "-12.3457"},
        {2, 1234567.891, "1234567.89"},  // no thousands separators
        {5, 0.000001, "0.00000"},
        {8, 0.1, "0.10000000"},
    };
    kavro::testing::underEachLocale([&](const std::string& locale) {
        SCOPED_TRACE(locale);
        for (const Case& c : cases) {
            SCOPED_TRACE(c.value);
            EXPECT_EQ(FloatToText(c.decimals, c.value), c.text);
        }
    });
}

TEST(TextFormat, AgreesWithPrintfAwayFromHalves) {
    // Away from exact halves the result is the correctly rounded value.
    const double values[] = {0.1, 2.0 / 3.0, 1e-7, 123456.789012, -98765.4321, 5e18, 7.0};
    // Exact halves are left out because printf rounds the stored binary value: it would give 1.00
    // for 1.005, where the functions here give 1.01.
    for (double v : values)
        for (int d : {0, 1, 3, 6}) {
            char buf[64];
            std::snprintf(buf, sizeof buf, "%.*f", d, v);
            std::string expected = buf;
            // printf keeps the minus of a negative value that rounds to zero, FloatToText does
            // not, so the sign is dropped if no digit other than 0 remains.
            if (expected == "-0" || expected.rfind("-0.", 0) == 0) {
                if (expected.find_first_not_of("-0.") == std::string::npos) expected.erase(0, 1);
            }
            EXPECT_EQ(FloatToText(d, v), expected) << v << " " << d;
        }
}

TEST(TextFormat, CuttingLines) {
    std::string text = "12  , 34 , 5";
    std::string head;
    // The head is cut off as it stands, with its trailing blanks, while the rest loses its outer
    // blanks; the separator itself goes to neither.
    SplitAtChar(text, ',', head);
    EXPECT_EQ(head, "12  ");
    EXPECT_EQ(text, "34 , 5");
    SplitAtChar(text, ',', head);
    EXPECT_EQ(head, "34 ");
    EXPECT_EQ(text, "5");
    SplitAtChar(text, ',', head);  // no more separators: the rest is the head
    EXPECT_EQ(head, "5");
    EXPECT_EQ(text, "");
    // Cutting an empty text is harmless and gives two empty strings, so a caller can ask for more
    // fields than the line has.
    SplitAtChar(text, ',', head);
    EXPECT_EQ(head, "");
    EXPECT_EQ(text, "");

    text = ",\tx ";
    SplitAtChar(text, ',', head);
    EXPECT_EQ(head, "");
    // Only blanks are trimmed from the rest; the tab stays.
    EXPECT_EQ(text, "\tx");

    EXPECT_EQ(TextBeforeChar("abc", ';'), "abc");
    // The cut is at the first separator, not the last.
    EXPECT_EQ(TextBeforeChar("ab;c;d", ';'), "ab");
    EXPECT_EQ(TextBeforeChar(";x", ';'), "");
    EXPECT_EQ(TrimLeadingBlanks("   a b  "), "a b  ");
    EXPECT_EQ(TrimLeadingBlanks("\t a"), "\t a");
    EXPECT_EQ(TrimLeadingBlanks("    "), "");
    EXPECT_EQ(TrimSpaces("  a b  "), "a b");
    EXPECT_EQ(TrimSpaces("\ta\t "), "\ta\t");  // tabs stay
    EXPECT_EQ(TrimSpaces("   "), "");
    EXPECT_EQ(TrimTabs("\t\t a b \t"), " a b ");  // blanks stay
    EXPECT_EQ(TrimTabs("\t\t"), "");
    EXPECT_EQ(StationFileName("12.5"), "12@5");
    // Dot, star, question mark, blank and both slashes become "@", one for one, so the length
    // stays the same.
    EXPECT_EQ(StationFileName("a*b?c d\\e/f"), "a@b@c@d@e@f");
    EXPECT_EQ(StationFileName("ST-1_x"), "ST-1_x");
    EXPECT_EQ(RepeatText("-=", 3), "-=-=-=");
    EXPECT_EQ(RepeatText("x", 0), "");
    // A negative count is treated like zero.
    EXPECT_EQ(RepeatText("x", -2), "");
    EXPECT_EQ(RepeatText("ab", 255).size(), 510u);
}
