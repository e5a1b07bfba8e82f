// Table text: names from the first line, rows after it.
#include "exchange/points/tabletext.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

using kavro::exchange::ReadTableText;
using kavro::exchange::SplitDelimitedLine;
using kavro::exchange::TableTextSettings;
using Tokens = std::vector<std::string>;

// Outer blanks of a token go but inner ones stay, so " STARY NUMER " comes out as "STARY NUMER". A
// trailing separator opens one more empty token, while merging drops the empty ones, leading and
// trailing included. An empty line still gives one token, not none.
TEST(TableText, LinesSplitAtTheSeparator) {
    const struct {
        const char* line;
        char separator;
        bool merge;
        Tokens tokens;
    } cases[] = {
        {"a\tb\tc", '\t', false, {"a", "b", "c"}},
        {"a\t\tc", '\t', false, {"a", "", "c"}},
        {"a\t\tc", '\t', true, {"a", "c"}},
        {" STARY NUMER ;OBREB", ';', false, {"STARY NUMER", "OBREB"}},
        {"a;", ';', false, {"a", ""}},
        {"  a   b ", ' ', true, {"a", "b"}},
        {"", ';', false, {""}},
    };
    for (const auto& c : cases) {
        TableTextSettings s;
        s.Separator = c.separator;
        s.MergeSeparators = c.merge;
        EXPECT_EQ(SplitDelimitedLine(c.line, s), c.tokens) << c.line;
    }
}

TEST(TableText, NamesComeFromTheFirstLineAndBlankLinesAreLeftOut) {
    // Six lines follow or hold the names, two of them blank (one empty, one of spaces), which
    // leaves three rows. Rows are neither padded nor cut to the two names: "12/2" keeps one value
    // and the last row three.
    const auto t = ReadTableText("NR\tWLASC\r\n\r\n12/1\tKowalski\n12/2\n   \n12/3\tNowak\textra", {});
    EXPECT_EQ(t.Columns, (Tokens{"NR", "WLASC"}));
    ASSERT_EQ(t.Rows.size(), 3u);
    EXPECT_EQ(t.Rows[0].Line, "12/1\tKowalski");
    EXPECT_EQ(t.Rows[1].Values, Tokens{"12/2"});
    EXPECT_EQ(t.Rows[2].Values, (Tokens{"12/3", "Nowak", "extra"}));
    // Code page 1250 when the bytes are not UTF-8: "Łąka".
    const auto cp = ReadTableText("NAZWA\n\xA3\xB9ka\n", {});
    // 0xA3 and 0xB9 are "Ł" and "ą" in code page 1250 and cannot start a UTF-8 sequence, which
    // forces the fallback.
    EXPECT_EQ(cp.Rows[0].Values, Tokens{"Łąka"});
}

TEST(TableText, ALineKeepsAtMostTheColumnLimit) {
    std::string wide;
    // Ten separators more than the limit, so both the names and the row have to be cut.
    for (std::size_t i = 0; i < kavro::exchange::TableTextColumnLimit + 10; ++i) wide += "x\t";
    const auto t = ReadTableText(wide + "\n" + wide, {});
    EXPECT_EQ(t.Columns.size(), kavro::exchange::TableTextColumnLimit);
    EXPECT_EQ(t.Rows[0].Values.size(), kavro::exchange::TableTextColumnLimit);
}

TEST(TableText, AMissingFileSaysSo) {
    std::string error;
    EXPECT_FALSE(kavro::exchange::ReadTableTextFile("/nonexistent/dir/none.txt", {}, error));
    EXPECT_NE(error.find("none.txt"), std::string::npos);
}

}  // namespace
