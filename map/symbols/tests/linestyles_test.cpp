/*
 * Tests line styles on texts and tables built in memory, without files or loaded libraries.
 * ParseLineStyleSet turns a text into styles that refer by position to one common element list,
 * and BuildDashRuns then derives from it the dash patterns that RunsOf returns. ParseLineTypeTable
 * reads the line types, which name a style and width for each scale class. ResolveLineType,
 * PackLineType and SyncLineTypeEntry work on the 16-bit line code and its unpacked form; their
 * tests pass in the sets to use.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "map/symbols/linestyles.h"

namespace {

LineStyleSet parsed(const std::string& text, int n = 0) {
    ReadResult<LineStyleSet> r = ParseLineStyleSet(text, n);
    EXPECT_TRUE(r.ok()) << r.error();
    // After a failed parse an empty set is returned, so value() is not asked of an error and the
    // test can run on.
    return r ? r.value() : LineStyleSet {};
}

// One set holding a single style 2 made of a middle part only.
LineStyleSet middleOnly(double length, std::vector<std::string> elements) {
    std::string text = "[2]\nPD=0\nSD=" + std::to_string(length) + "\nKD=0\n";
    int i = 1;
    // The keys count up from 1 without a gap, because the parser ends a part at the first missing
    // number.
    for (const std::string& e : elements) text += "S" + std::to_string(i++) + "=" + e + "\n";
    LineStyleSet set = parsed(text);
    BuildDashRuns(set);
    return set;
}

std::vector<DashRun> runs(const LineStyleSet& set, int style = 2) {
    std::span<const DashRun> r = set.RunsOf(style);
    // The runs are copied out because the span points into the set, and callers may pass a
    // temporary set that is gone after the call.
    return {r.begin(), r.end()};
}

LineStyleSet withEntries(std::vector<std::array<std::int16_t, 4>> scaleStyles) {
    LineStyleSet set;
    for (const auto& s : scaleStyles) set.LineTypes.push_back({s, "typ", ""});
    // The count is a field of its own and has to be kept in step with the vector.
    set.LineTypeCount = static_cast<std::int32_t>(set.LineTypes.size());
    return set;
}

}  // namespace

TEST(LineFields, WordsOfAnElementValue) {
    struct Case {
        const char* value;
        // Word 0 is the letter of the kind, so the numbers start at word 1.
        int k;
        double real;
        // -1 also stands for a missing or unreadable word, so a written -1 and no value look the
        // same. Hexadecimal is read as an integer only; as a real number it gives 0.
        int integer;
    };
    const Case cases[] = {
        {"l 1.5 -2 3e1 4 255", 1, 1.5, -1},     // "1.5" is no integer
        {"l 1.5 -2 3e1 4 255", 2, -2, -2},
        {"l 1.5 -2 3e1 4 255", 3, 30, -1},
        {"l 1.5 -2 3e1 4 255", 5, 255, 255},
        {"l 0 0 2", 4, 2, -1},                    // a missing last field repeats for numbers only
        {"l 0 0 2", 5, 2, -1},
        {"l  5 7", 1, 0, -1},                     // two blanks: an empty field
        {"l  5 7", 2, 5, 5},
        {"e x 1,5 0 0 abc", 1, 0, -1},            // unreadable
        {"e x 1,5 0 0 abc", 2, 0, -1},            // ',' is no separator
        {"e x 1,5 0 0 abc", 5, 0, -1},
        {"p 1 2 3 4 0x0000FF", 5, 0, 255},
        {"", 1, 0, -1},
    };
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(LineFieldReal(c.value, c.k), c.real) << c.value << " word " << c.k;
        EXPECT_EQ(LineFieldInt(c.value, c.k), c.integer) << c.value << " word " << c.k;
    }
}

TEST(LineWidthCode, CountsThresholdsHeldInExtendedPrecision) {
    struct Case {
        const char* width;
        // The number of thresholds the width reaches: "0.2" passes 0.15 and 0.2 and gives 2;
        // "0.35" passes 0.3 as well and gives 3.
        int widthClass;
    };
    // 0.15, 0.3 and 0.6 as doubles lie just below the thresholds, 0.2, 0.4
    // and 0.8 just above them.
    const Case cases[] = {{"0.13", 0}, {"0.15", 0}, {"0.16", 1}, {"0.2", 2}, {"0.25", 2}, {"0.3", 2},
                          {"0.35", 3}, {"0.4", 4}, {"0.5", 4}, {"0.6", 4}, {"0.7", 5}, {"0.8", 6},
                          {"2.5", 6},  {"abc", 0}, {"", 0},    {"-1", 0}};
    for (const Case& c : cases) EXPECT_EQ(LineWidthCode(0, c.width), 256 * c.widthClass) << c.width;
    // The class is added above the low byte, which keeps the style number: "0.18" passes only
    // 0.15, so style 7 becomes 263.
    EXPECT_EQ(LineWidthCode(7, "0.18"), 7 + 256);
    EXPECT_EQ(LineWidthCode(255, "1.0"), 255 + 6 * 256);
}

TEST(LineStyleSetFile, StylesEndAtTheFirstMissingOrSentinelPd) {
    const LineStyleSet set = parsed(
        "[0]\nN=Ogrodzenia\n"
        "[2]\nPD=1.5\nSD=3\nKD=0.5\nN=1\nP1=l 0 0 1.5 0 -1\nS1=l 0 0 2 0 -1\nS2=p 2.5 0 0.1 0 255\nK1=l -0.5 0 0 0 -1\n"
        "[3]\nPD=0\nSD=2\nS1=e 1 0 0.5\nS3=l 0 0 1 0 -1\n"
        "[4]\nPD=123\nSD=5\nS1=l 0 0 1 0 -1\n"
        "[5]\nPD=0\nSD=1\nS1=l 0 0 1 0 -1\n");
    EXPECT_EQ(set.Name, "Ogrodzenia");
    // PD=123 in section 4 ends the list, so section 5 is not reached although it is complete.
    EXPECT_EQ(set.LastStyleNo, 3);
    EXPECT_EQ(set.FirstStyleNo, 2);
    ASSERT_EQ(set.Styles.size(), 2u);

    const LineStyle& s2 = set.Styles[0];
    // The four positions bound the three parts in the common list: start is element 0, middle 1
    // and 2, end 3, and 4 is one past the last.
    EXPECT_EQ(s2, (LineStyle {1.5, 3, 0.5, 0, 1, 3, 4, 1}));
    const LineStyle& s3 = set.Styles[1];
    EXPECT_EQ(s3, (LineStyle {0, 2, 0, 4, 4, 5, 5, 0}));  // S3 without S2 ends the list at S1

    ASSERT_EQ(set.Elements.size(), 5u);
    EXPECT_EQ(set.Elements[2], (LineStyleElement {2.5, 0, 0.1, 0, 'p', 255}));
    // The element has only three numbers: the last one, 0.5, is repeated for the fourth, and the
    // missing integer becomes -1.
    EXPECT_EQ(set.Elements[4], (LineStyleElement {1, 0, 0.5, 0.5, 'e', -1}));
    // Styles are numbered from 2, so style 3 is at [1]; numbers outside the set give nullptr.
    EXPECT_EQ(set.Style(3), &set.Styles[1]);
    EXPECT_EQ(set.Style(1), nullptr);
    EXPECT_EQ(set.Style(4), nullptr);
    EXPECT_EQ(set.ElementRange(s2.FirstMiddle, s2.FirstEnd).size(), 2u);
}

TEST(LineStyleSetFile, NamesKeysAndNumbersAsTheProfileReadsThem) {
    // No section [0]: the default name counts sets from 1. Keys in any case,
    // blanks around values, quotes, a second [2] that is ignored, code page 1250.
    const LineStyleSet set = parsed("; komentarz\n[2]\r\n pd = 0 \r\nsd=\"2.5\"\r\nkd=x\r\ns1 = l 0 0 1 0 -1 \r\n"
                                    "[2]\r\nS2=l 1 0 2 0 -1\r\n",
                                    2);
    EXPECT_EQ(set.Name, "Zestaw 3");
    ASSERT_EQ(set.Styles.size(), 1u);
    EXPECT_DOUBLE_EQ(set.Styles[0].MiddleLength, 2.5);
    // An unreadable length counts as 0 and is no error.
    EXPECT_DOUBLE_EQ(set.Styles[0].EndLength, 0);
    // S2 stands in the repeated section, so just S1 is found.
    EXPECT_EQ(set.Elements.size(), 1u);

    // The bytes AF and B3 are Ż and ł in code page 1250; the name is held in UTF-8.
    EXPECT_EQ(parsed("[0]\nN=\xAF" "ywop\xB3oty\n").Name, "Żywopłoty");
    const LineStyleSet empty = parsed("");
    EXPECT_EQ(empty.Name, "Zestaw 1");
    EXPECT_EQ(empty.LastStyleNo, 1);
    EXPECT_TRUE(empty.Styles.empty());
}

TEST(LineStyleSetFile, LimitsOfSectionsAndElements) {
    std::string all;
    for (int s = 2; s <= 501; ++s) all += "[" + std::to_string(s) + "]\nPD=0\nSD=1\n";
    // The text has sections up to 501, and the last one read is 500.
    EXPECT_EQ(parsed(all).LastStyleNo, 500);

    // 300 + 300 elements: the set holds elements 0..500, so style 3 is cut
    // after 201 and style 4 has none left.
    std::string big;
    for (int s = 2; s <= 4; ++s) {
        big += "[" + std::to_string(s) + "]\nPD=0\nSD=1\n";
        for (int i = 1; i <= 300; ++i) big += "S" + std::to_string(i) + "=l 0 0 1 0 -1\n";
    }
    const LineStyleSet set = parsed(big);
    ASSERT_EQ(set.Styles.size(), 3u);
    EXPECT_EQ(set.Elements.size(), static_cast<std::size_t>(MaxSetElements));
    EXPECT_EQ(set.Styles[1].FirstMiddle, 300);
    // Style 2 takes elements 0 to 299, which leaves 501 - 300 = 201 for style 3. Style 4 still
    // exists, with empty ranges at the end of the list.
    EXPECT_EQ(set.Styles[1].FirstEnd, 501);
    EXPECT_EQ(set.Styles[2].FirstStart, 501);
    EXPECT_EQ(set.Styles[2].AfterEnd, 501);
    EXPECT_TRUE(set.ElementRange(set.Styles[2].FirstMiddle, set.Styles[2].FirstEnd).empty());
}

TEST(LineStyleSetFile, ADamagedStyleIsRefusedAloneAndDrawnAsAPlainLine) {
    const struct {
        const char* style;
        const char* mentions;
    } cases[] = {
        // An arc takes its end points from the element after it, in its own part.
        {"PD=0\nSD=2\nS1=a 1 0 1 0 -1\n", "łuk S1"},
        {"PD=1\nSD=2\nP1=l 0 0 1 0\nP2=a 1 0 1 0\nS1=l 0 0 2 0 -1\n", "łuk P2"},
        {"PD=0\nSD=2\nS1=l 0 0 1 0 -1\nK1=a 0 0 1 1 -1\n", "łuk K1"},
        // A pattern this short repeats without end along a line.
        {"PD=0\nSD=0.001\nS1=l 0 0 0.001 0 -1\n", "0.05 mm"},
    };
    // Good styles 2 and 4 around the damaged style 3.
    const std::string good2 = "[2]\nPD=0\nSD=3\nS1=l 0 0 2 0 -1\n";
    const std::string good4 = "[4]\nPD=1\nSD=4\nKD=0\nP1=e 0 0 0.5 0 255\nS1=l 0 0 3 0 -1\nS2=p 3.5 0 0 0 -1\n";
    // For comparison, the same good styles around a plain style 3 that has no elements.
    const LineStyleSet clean = parsed(good2 + "[3]\nPD=0\nSD=1\n" + good4);
    for (const auto& c : cases) {
        ReadResult<LineStyleSet> r = ParseLineStyleSet(good2 + "[3]\n" + c.style + good4, 0);
        // A refused style does not make the parse fail; it is reported in Refused, so callers have
        // to look there as well.
        ASSERT_TRUE(r.ok()) << c.style << r.error();
        const LineStyleSet& set = r.value();
        ASSERT_EQ(set.Refused.size(), 1u) << c.style;
        EXPECT_NE(set.Refused[0].find("styl 3"), std::string::npos) << set.Refused[0];
        EXPECT_NE(set.Refused[0].find(c.mentions), std::string::npos) << set.Refused[0];
        // The refused style keeps its number, otherwise style 4 would become 3 and codes would
        // draw the wrong line.
        ASSERT_EQ(set.LastStyleNo, 4);
        for (int s : {2, 4}) {
            const LineStyle& a = *set.Style(s);
            const LineStyle& b = *clean.Style(s);
            EXPECT_EQ(a.MiddleLength, b.MiddleLength);
            EXPECT_EQ(a.StartLength, b.StartLength);
            const auto ea = set.ElementRange(a.FirstStart, a.AfterEnd), eb = clean.ElementRange(b.FirstStart, b.AfterEnd);
            EXPECT_TRUE(std::equal(ea.begin(), ea.end(), eb.begin(), eb.end())) << c.style << " style " << s;
            // Counts are compared, not positions: the substitute line of style 3 takes element 1,
            // so style 4 starts at 2 here and at 1 in the comparison set.
            EXPECT_EQ(a.FirstMiddle - a.FirstStart, b.FirstMiddle - b.FirstStart);
            EXPECT_EQ(a.FirstEnd - a.FirstMiddle, b.FirstEnd - b.FirstMiddle);
        }
        // The refused style: one line element along a 1 mm middle part.
        const LineStyle& bad = *set.Style(3);
        EXPECT_EQ(bad.StartLength, 0);
        EXPECT_EQ(bad.MiddleLength, 1);
        const auto middle = set.ElementRange(bad.FirstMiddle, bad.FirstEnd);
        ASSERT_EQ(middle.size(), 1u);
        EXPECT_EQ(middle[0], (LineStyleElement{0, 0, 1, 0, 'l', -1}));
        EXPECT_EQ(bad.FirstStart, bad.FirstMiddle);
        EXPECT_EQ(bad.FirstEnd, bad.AfterEnd);
    }
    // An arc followed by its end points, and a short part without elements, are fine.
    EXPECT_TRUE(ParseLineStyleSet("[2]\nPD=0\nSD=2\nS1=a 1 0 1 0 -1\nS2=l 0 0 2 0 -1\n", 0).value().Refused.empty());
    EXPECT_TRUE(ParseLineStyleSet("[2]\nPD=0\nSD=0.001\n", 0).value().Refused.empty());
}

TEST(LineTypeTableFile, EntriesWithStylesAndWidthsPerScale) {
    const std::string longName(60, 'x');
    const std::string text = "[l1]\nO1=Ogrodzenie\nk=OGR\n1=5\n2=5\n3=6\n4=0x7\nM1=0.35\nM2=0.25\nM3=0.18\nM4=abc\n"
                             "[l2]\nO1=" + longName + "\nk=" + longName + "\n2=x\n"
                             "[l3]\nO1=\n"
                             "[l4]\nO1=Nieosiągalny\n";
    ReadResult<std::vector<LineTypeEntry>> r = ParseLineTypeTable(text);
    ASSERT_TRUE(r.ok()) << r.error();
    const std::vector<LineTypeEntry>& e = r.value();
    // Section l4 has a name but comes after the end of the table.
    ASSERT_EQ(e.size(), 2u);  // ends at the empty O1 of l3
    EXPECT_EQ(e[0].Name, "Ogrodzenie");
    EXPECT_EQ(e[0].Code, "OGR");
    // The low byte is the style and the high byte the width class: 0.35 gives 3, so 5 + 3 * 256 =
    // 773. The unreadable M4 gives class 0, and 0x7 is read as hexadecimal.
    EXPECT_EQ(e[0].ScaleStyle, (std::array<std::int16_t, 4> {5 + 3 * 256, 5 + 2 * 256, 6 + 256, 7}));
    // Longer texts are cut, names to 47 characters and codes to 39.
    EXPECT_EQ(e[1].Name, std::string(47, 'x'));
    EXPECT_EQ(e[1].Code, std::string(39, 'x'));
    // An unreadable or missing style becomes 0, whereas a readable number outside a byte refuses
    // the table.
    EXPECT_EQ(e[1].ScaleStyle, (std::array<std::int16_t, 4> {0, 0, 0, 0}));
}

TEST(LineTypeTableFile, OnlyTheFirst127EntriesAreKept) {
    std::string text;
    for (int i = 1; i <= 140; ++i) text += "[l" + std::to_string(i) + "]\nO1=t" + std::to_string(i) + "\n1=2\n";
    ReadResult<std::vector<LineTypeEntry>> r = ParseLineTypeTable(text);
    ASSERT_TRUE(r.ok());
    // An entry number has seven bits in the line code, so 127 is the highest that a code can name.
    ASSERT_EQ(r.value().size(), 127u);
    EXPECT_EQ(r.value().back().Name, "t127");
}

TEST(LineTypeTableFile, AStyleThatNoByteHoldsIsAnError) {
    for (const char* style : {"256", "-1", "70000"}) {
        ReadResult<std::vector<LineTypeEntry>> r =
            ParseLineTypeTable(std::string("[l1]\nO1=a\n1=2\n[l2]\nO1=b\n3=") + style + "\n");
        // The sound entry l1 does not save the table: the whole result is an error, and its text
        // names the faulty section.
        ASSERT_FALSE(r.ok()) << style;
        EXPECT_NE(r.error().find("l2"), std::string::npos) << r.error();
    }
    EXPECT_TRUE(ParseLineTypeTable("[l1]\nO1=a\n1=255\n").ok());
}

TEST(DashRuns, RunsOfOneMiddlePart) {
    struct Case {
        const char* what;
        double length;
        std::vector<std::string> elements;
        std::vector<DashRun> runs;  // empty: no dash pattern
    };
    // An element covers a stretch of the line: 'l' between its two X values in either order,
    // circles and dots their centre plus and minus the radius. Stretches are cut to the part and
    // merged, and what lies between becomes gaps. For example "e 4 0 1" on 5 mm covers 3 to 5: a
    // gap of 3, then a dash of 2.
    const std::vector<Case> cases = {
        {"line at the start", 5, {"l 0 0 2 0 -1"}, {{2, 1}, {3, 0}}},
        {"the same line drawn backwards", 5, {"l 2 0 0 0 -1"}, {{2, 1}, {3, 0}}},
        {"circle at the end", 5, {"e 4 0 1 0 -1"}, {{3, 0}, {2, 1}}},
        {"dot in the middle", 4, {"p 2 0 0.5 0 -1"}, {{1.5, 0}, {1, 1}, {1.5, 0}}},
        {"run marker", 4, {"A 1 0 3 0"}, {{1, 0}, {2, 1}, {1, 0}}},
        {"overlapping dashes merge", 5, {"l 0 0 2 0 -1", "l 1 0 3 0 -1"}, {{3, 1}, {2, 0}}},
        {"two dashes", 6, {"l 0 0 1 0 -1", "l 2 0 3 0 -1"}, {{1, 1}, {1, 0}, {1, 1}, {3, 0}}},
        {"a dash inside a dash", 6, {"l 0 0 4 0 -1", "l 1 0 2 0 -1"}, {{4, 1}, {2, 0}}},
        {"elements beyond the part are cut", 5, {"l 4 0 7 0 -1", "e 0 0 1 0 -1"}, {{1, 1}, {3, 0}, {1, 1}}},
        {"arcs and unknown kinds cover nothing", 5, {"a 1 0 1 0 -1", "x 0 0 5 0", "l 0 0 1 0 -1"}, {{1, 1}, {4, 0}}},
        {"whole part covered", 5, {"l 0 0 5 0 -1"}, {}},
        {"nothing covered", 5, {"a 1 0 1 0 -1", "x 0 0 1 0"}, {}},
        {"element wholly outside", 5, {"l 6 0 7 0 -1"}, {}},
        {"no middle length", 0, {"l 0 0 1 0 -1"}, {}},
    };
    for (const Case& c : cases) {
        const LineStyleSet set = middleOnly(c.length, c.elements);
        const std::vector<DashRun> got = runs(set);
        ASSERT_EQ(got.size(), c.runs.size()) << c.what;
        for (std::size_t i = 0; i < got.size(); ++i) {
            // The lengths come from subtracting positions, so they are compared with a tolerance.
            EXPECT_NEAR(got[i].Length, c.runs[i].Length, 1e-12) << c.what << " run " << i;
            EXPECT_EQ(got[i].Drawn, c.runs[i].Drawn) << c.what << " run " << i;
        }
        // StyleRuns[0] belongs to style 2. First is -1 without a pattern, because 0 is a valid
        // position in the list of runs.
        EXPECT_EQ(set.StyleRuns[0].First, c.runs.empty() ? -1 : 0) << c.what;
    }
}

TEST(DashRuns, OnlySimpleStylesGetAPatternAndRangesFollowEachOther) {
    LineStyleSet set = parsed(
        "[2]\nPD=0\nSD=3\nS1=l 0 0 2 0 -1\n"
        "[3]\nPD=1\nSD=3\nS1=l 0 0 2 0 -1\n"                      // start length
        "[4]\nPD=0\nSD=3\nS1=l 0 0 2 0 -1\nK1=l -1 0 0 0 -1\n"    // end elements
        "[5]\nPD=0\nSD=4\nS1=l 1 0 2 0 -1\n");
    // The result is the number of runs in all styles: 2 for style 2 and 3 for style 5.
    EXPECT_EQ(BuildDashRuns(set), 5);
    // Each pair is first run and count. Styles without a pattern take no room, so the runs of
    // style 5 follow directly at 2.
    EXPECT_EQ(set.StyleRuns, (std::vector<StyleRunRange> {{0, 2}, {-1, 0}, {-1, 0}, {2, 3}}));
    EXPECT_TRUE(set.RunsOf(3).empty());
    ASSERT_EQ(set.RunsOf(5).size(), 3u);
    EXPECT_DOUBLE_EQ(set.RunsOf(5)[2].Length, 2);
    EXPECT_TRUE(set.RunsOf(6).empty());
}

TEST(DashRuns, APatternOfMoreThan256RunsIsDropped) {
    auto dots = [](int count) {
        std::vector<std::string> e;
        // Dots of 0.5 mm every 2 mm from the start: a dash and a gap each.
        for (int i = 0; i < count; ++i) e.push_back("p " + std::to_string(2 * i + 0.25) + " 0 0.25 0 -1");
        return e;
    };
    // 128 dots give 256 runs, which is the limit itself; 129 give 258, and the pattern is dropped
    // whole instead of being cut.
    EXPECT_EQ(runs(middleOnly(2 * 128, dots(128))).size(), 256u);
    EXPECT_TRUE(runs(middleOnly(2 * 129, dots(129))).empty());
}

TEST(LineTypeCode, ResolvesStylesEntriesAndSets) {
    LineStyleSet set0 = withEntries({{2, 3, 4, 5}, {6, 6, 6, 6}, {7 + 512, 8, 7, 9}});
    // Set 1 is loaded but has neither styles nor line types.
    const std::vector<LineStyleSet> sets {set0, LineStyleSet {}};
    struct Case {
        // Bits 12 to 15 are the set, 8 to 11 the width class, and bit 7 tells whether the low
        // seven bits are an entry or a style. 0x1283 is set 1, width class 2, entry 3; 0x1205 is
        // the same with style 5.
        std::uint16_t code;
        int scaleClass;
        LineStyle32 want;
    };
    const Case cases[] = {
        {0x0183, 0, {7, 3, 1, 0}},  // entry 3 of set 0, width class 1 from the code, not the entry's 2
        {0x0183, 1, {8, 3, 1, 0}},
        {0x0181, 3, {5, 1, 1, 0}},
        {0x0184, 0, {1, 0, 1, 0}},  // beyond the table
        {0x0180, 0, {1, 0, 1, 0}},  // entry 0
        {0x1205, 0, {5, 0, 2, 1}},  // a style number of set 1
        {0x1283, 2, {1, 0, 2, 1}},  // set 1 has no table
        {0x2305, 0, {1, 0, 3, 0}},  // set 2 is not loaded
        {0xF7FF, 0, {1, 0, 7, 0}},
        {0x0183, 7, {9, 3, 1, 0}},  // scale classes beyond 0..3 are held to it
    };
    // A plain style number is passed on without a look at the set's styles: 0x1205 gives 5
    // although set 1 has none. When the set is not loaded, the result goes back to style 1 of set
    // 0 and keeps the width class.
    for (const Case& c : cases) EXPECT_EQ(ResolveLineType(c.code, c.scaleClass, sets), c.want) << std::hex << c.code;

    const std::vector<LineStyleSet> twoEntries {withEntries({{2, 3, 4, 5}, {6, 6, 6, 6}})};
    EXPECT_EQ(ResolveLineType(0x0183, 0, twoEntries), (LineStyle32 {1, 0, 1, 0}));
    // Without any set even a style number of set 0 becomes style 1.
    EXPECT_EQ(ResolveLineType(0x0005, 0, {}), (LineStyle32 {1, 0, 0, 0}));
}

TEST(LineTypeCode, PacksBackIntoSixteenBits) {
    EXPECT_EQ(PackLineType({5, 0, 2, 1}), 0x1205);
    // With an entry present the entry is packed, 0x80 + 3, and the style is dropped; resolving the
    // code finds it again from the table.
    EXPECT_EQ(PackLineType({5, 3, 2, 1}), 0x1283);
    EXPECT_EQ(PackLineType({0, 0, 0, 0}), 0x0000);
    EXPECT_EQ(PackLineType({127, 127, 15, 15}), 0xFFFF);
    // A field too large for its bits never spills into the next one.
    EXPECT_EQ(PackLineType({200, 0, 0, 0}), 200 & 0x7F);
    // 17 needs five bits; the low four leave 1, and the set number stays 0.
    EXPECT_EQ(PackLineType({1, 0, 17, 0}), 0x0101);

    // Two sets are needed for the codes of set 1, which would otherwise fall back to set 0. The
    // codes below leave bit 7 clear, since these sets have no entries to find.
    const std::vector<LineStyleSet> sets(2);
    for (std::uint16_t code : {0x0000, 0x0105, 0x1205, 0x167F})
        EXPECT_EQ(PackLineType(ResolveLineType(code, 0, sets)), code) << std::hex << code;

    // One byte per field, with the style lowest and the set highest.
    EXPECT_EQ((LineStyle32 {1, 2, 3, 4}).Packed(), 0x04030201u);
    EXPECT_EQ(LineStyle32::FromPacked(0x04030201u), (LineStyle32 {1, 2, 3, 4}));
}

TEST(LineTypeCode, SyncKeepsStyleAndEntryTogether) {
    // 0x87 has its top bit set; its low seven bits are style 7, which entry 2 therefore uses at
    // class 3.
    const std::vector<LineStyleSet> sets {withEntries({{2, 3, 4, 5}, {6 + 256, 6, 6, 0x87}, {9, 9, 9, 9}})};
    struct Case {
        const char* what;
        LineStyle32 before;
        int scaleClass;
        bool attach;
        LineStyle32 after;
    };
    // Attaching binds a style without an entry to the first entry that has it at any scale, and
    // leaves a bound one alone. Otherwise the entry decides: a style it has at some scale stays,
    // another becomes its style for the given class, as 8 becomes 4 for entry 1 at class 2.
    // Without an entry the style becomes 0. An entry beyond the table or a set that is not loaded
    // changes nothing.
    const Case cases[] = {
        {"attach: first entry using the style", {4, 0, 2, 0}, 0, true, {4, 1, 2, 0}},
        {"attach: low seven bits count", {7, 0, 0, 0}, 0, true, {7, 2, 0, 0}},
        {"attach: no entry uses it", {8, 0, 0, 0}, 0, true, {8, 0, 0, 0}},
        {"attach: bound already", {4, 3, 0, 0}, 0, true, {4, 3, 0, 0}},
        {"attach: style 0", {0, 0, 0, 0}, 0, true, {0, 0, 0, 0}},
        {"unbound becomes style 0", {5, 0, 1, 0}, 0, false, {0, 0, 1, 0}},
        {"entry uses the style", {5, 1, 1, 0}, 0, false, {5, 1, 1, 0}},
        {"entry's style for the scale", {8, 1, 1, 0}, 2, false, {4, 1, 1, 0}},
        {"entry's style, low seven bits", {8, 2, 0, 0}, 3, false, {7, 2, 0, 0}},
        {"entry beyond the table", {8, 9, 0, 0}, 0, false, {8, 9, 0, 0}},
        {"set not loaded", {5, 0, 0, 3}, 0, false, {5, 0, 0, 3}},
    };
    for (const Case& c : cases) {
        // SyncLineTypeEntry changes its argument in place, so it gets a copy of the case's value.
        LineStyle32 s = c.before;
        SyncLineTypeEntry(s, c.scaleClass, c.attach, sets);
        EXPECT_EQ(s, c.after) << c.what;
    }
}
