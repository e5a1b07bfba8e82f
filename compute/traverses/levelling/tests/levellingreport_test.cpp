/*
 * Compares the printed text of a levelling report line by line, from the book table to the two
 * summaries of height differences. threeStations builds a small book, compute runs the line
 * between two fixed heights, and the book and the result go together to LevellingReportLines. The
 * computation has to come first, because the report prints the differences, corrections and
 * heights that follow from it. Whole strings are compared, so one changed space or column width
 * fails a test.
 */
#include "compute/traverses/levelling/levellingreport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kavro::levelling {
namespace report_test {

// Marks an absent value in the book and in the results; the report leaves its place blank.
constexpr double N = NoValue;

// Drops the number stored with each line, for a test that looks at the wording alone.
std::vector<std::string> texts(const std::vector<LevellingReportLine>& lines) {
    std::vector<std::string> out;
    for (const LevellingReportLine& l : lines) out.push_back(l.text);
    return out;
}

// Three stations RP1 - x - (x) - T - T - RP2 of both measurements and an
// intermediate sight after the last fore sight.
Book threeStations(bool second = true) {
    Book b = EmptyBook();
    const std::vector<LevellingRow> rows = {
        {"RP1", "", 20, 1500, N, 1550, N, N, N, N, 0}, {"x", "", 20, 1000, N, 1050, N, N, N, N, 0},
        {"", "", 20, 1200, N, 1250, N, N, N, N, 0},    {"T", "", 20, 1700, N, 1750, N, N, N, N, 0},
        {"T", "", 20, 1500, N, 1550, N, N, N, N, 0},   {"RP2", "", 20, 1250, N, 1300, N, N, N, N, 0},
        {"p", "", N, N, 1400, N, N, N, N, N, 0}};
    // Fills the first seven rows only; the rest of the book stays as EmptyBook made it, and the
    // expected tables show that such rows are not printed.
    std::copy(rows.begin(), rows.end(), b.begin());
    if (!second)
        for (LevellingRow& r : b) r.ReadingII = N;
    return b;
}

// Gives heights for RP1 and RP2 alone, so those of T and p must come from the line. The fixed rise
// is 256 mm against 250 mm measured, which leaves 6 mm for three stations, 2 mm each.
LineResult compute(Book& b) {
    return ComputeLevellingLine(b, ToleranceBasis::Length, [&](const std::string& n) -> std::optional<double> {
        if (n == "RP1") return 100.0;
        if (n == "RP2") return 100.256;
        return std::nullopt;
    });
}

// The report prints these texts as they are and does not work them out from the result, so they
// must agree with the book by hand.
const LevellingReportTexts kTexts{"0.2500", "0.2560", "Długość ciągu:", "120.00"};
// The flags stand in the order book, correction, difference on the line, first summary, second
// summary.
constexpr ReportSections kBookOnly = {true, false, false, false, false};

TEST(LevellingReportTest, BookTableAndMisclosure) {
    Book b = threeStations();
    const LineResult r = compute(b);
    LevellingReportFormat f;
    f.readingDecimals = 1;
    const auto lines = LevellingReportLines(b, r, kTexts, kBookOnly, f);
    // The parentheses matter: braces would choose the initializer-list constructor and give a
    // string of two characters. The 90 is the full width of a table row, bars included.
    const std::string dash(90, '-');
    // T lies two stations after RP1 and gets 100 + 0 + 2 * 0.002 = 100.004. The intermediate p is
    // taken from the back sight of the last station: 100.004 + 1.500 - 1.400 = 100.104.
    const std::vector<LevellingReportLine> expected = {
        {10, "^j\"0\"b\"1\"h\"3\"t\"1\"^NIWELACJA"},
        {5, "^b\"0\"h\"2.2\"^"},
        {1, dash},
        {1, "^j\"1\"b\"1\"^| Lp |  Nr celu   |  Odl.  |    I   |   II   | pośr.I | pośr.II|dhI/dhII| fdh  |    H    |"},
        {5, "^j\"2\"b\"0\"^"},
        {1, dash},
        // Lp on rows 1, 3 and 5 with a dash line before rows 3 and 5; no
        // height for "x"; the height of T once.
        {5, "|   1|         RP1|  20.00 |  1500.0|  1550.0|        |        |   500.0|      |  100.000|"},
        {5, "|    |           x|  20.00 |  1000.0|  1050.0|        |        |   500.0|   0.0|         |"},
        {5, dash},
        {5, "|   2|           x|  20.00 |  1200.0|  1250.0|        |        |  -500.0|      |         |"},
        {5, "|    |           T|  20.00 |  1700.0|  1750.0|        |        |  -500.0|   0.0|  100.004|"},
        {5, dash},
        {5, "|   3|           T|  20.00 |  1500.0|  1550.0|        |        |   250.0|      |         |"},
        {5, "|    |         RP2|  20.00 |  1250.0|  1300.0|        |        |   250.0|   0.0|  100.256|"},
        {5, "|    |           p|        |        |        |  1400.0|        |        |      |  100.104|"},
        {2, dash},
        {5, "^j\"0\"^"},
        {5, "fdh = 6.00 mm, fdh max = 6.93 mm; Długość ciągu: 120.00"},
    };
    EXPECT_EQ(lines, expected);
}

TEST(LevellingReportTest, MisclosureIsPrintedWhole) {
    struct Case {
        double fh;  // m
        double fhMax;
        const char* line;
    };
    // Fh is in metres and is printed in millimetres, -0.0123 as -12.30, while FhMax is in
    // millimetres already and is only rounded, 12.649 to 12.65. The third case needs four digits
    // before the point, so the value must not be cut to a column width.
    const std::vector<Case> cases = {
        {-0.0123, 12.649, "fdh = -12.30 mm, fdh max = 12.65 mm; Ilość stanowisk: 4"},
        {0.00235, 5.0, "fdh = 2.35 mm, fdh max = 5.00 mm; Ilość stanowisk: 4"},
        {-1.2345, 100.0, "fdh = -1234.50 mm, fdh max = 100.00 mm; Ilość stanowisk: 4"},
        {N, N, "fdh =  mm, fdh max =  mm; Ilość stanowisk: 4"},  // no end height
    };
    for (const Case& c : cases) {
        LineResult r;
        r.Fh = c.fh;
        r.FhMax = c.fhMax;
        // With an empty book and only the book section on, the misclosure is the last line, which
        // is why back() finds it.
        const auto lines = LevellingReportLines(EmptyBook(), r, {"", "", "Ilość stanowisk:", "4"}, kBookOnly, {});
        EXPECT_EQ(lines.back().text, c.line);
    }
}

TEST(LevellingReportTest, CorrectionLineDifferenceAndSummaries) {
    struct Case {
        bool second;
        std::vector<std::string> segments;  // the "Dh pom." of RP1-T and T-RP2
    };
    // With both measurements Dh pom. is half the sum of dh I and dh II; with
    // the first alone the plain sum.
    for (const Case& c : {Case{true, {"     0.000", "     0.250"}}, Case{false, {"     0.000", "     0.250"}}}) {
        // Both cases expect the same numbers because the two measurements agree: (250 + 250) / 2 =
        // 250. A sum left unhalved would print 0.500 in the first case.
        SCOPED_TRACE(c.second ? "two measurements" : "one measurement");
        Book b = threeStations(c.second);
        const LineResult r = compute(b);
        const auto lines = LevellingReportLines(b, r, kTexts, {false, true, true, true, true}, {});
        // The dash lines are as wide as the rows of their tables; the second table has one more
        // column of 12 characters and its bar.
        const std::string d48(48, '-'), d61(61, '-');
        const std::string title = "^j\"0\"b\"1\"^ZESTAWIENIE PRZEWYŻSZEŃ";
        const std::vector<LevellingReportLine> expected = {
            {10, "^j\"0\"b\"1\"h\"3\"t\"1\"^NIWELACJA"},
            {5, "^b\"0\"h\"2.2\"^"},
            {5, "Poprawka do przewyższeń (fdh/i_st) = 2.00 mm."},
            {5, "Przewyższenie na ciągu: - pomierzone  = 0.2500 m.; - teoretyczne = 0.2560 m."},
            {5, " "},
            {5, title},
            {5, "^b\"0\"^"},
            {11, d48},
            {11, "^j\"1\"b\"1\"^|    Numer   |  Długość  |  Dh pom. |  Dh wyr. |"},
            {5, "^j\"2\"b\"0\"^"},
            {11, d48},
            {5, "|         RP1|           |          |          |"},
            {5, "|            |       80.0|" + c.segments[0] + "|     0.004|"},
            {5, "|           T|           |          |          |"},
            {5, "|            |       40.0|" + c.segments[1] + "|     0.252|"},
            {5, "|         RP2|           |          |          |"},
            {12, d48},
            {5, " "},
            {5, title},
            {5, "^b\"0\"^"},
            {11, d61},
            {11, "^j\"1\"b\"1\"^|  Numer od  |  Numer do  |  Długość  |  Dh pom. |  Dh wyr. |"},
            {5, "^j\"2\"b\"0\"^"},
            {11, d61},
            {5, "|         RP1|           T|       80.0|" + c.segments[0] + "|     0.004|"},
            {5, "|           T|         RP2|       40.0|" + c.segments[1] + "|     0.252|"},
            {12, d61},
        };
        EXPECT_EQ(lines, expected);
    }
}

TEST(LevellingReportTest, AllSectionsOffLeaveTheTitleAlone) {
    Book b = threeStations();
    const LineResult r = compute(b);
    LevellingReportFormat f;
    f.titleHeight = "4";
    f.textHeight = "2.5";
    const auto lines = LevellingReportLines(b, r, kTexts, {false, false, false, false, false}, f);
    EXPECT_EQ(texts(lines), (std::vector<std::string>{"^j\"0\"b\"1\"h\"4\"t\"1\"^NIWELACJA", "^b\"0\"h\"2.5\"^"}));
}

TEST(LevellingReportTest, ASegmentWithoutDistancesHasNoLength) {
    Book b = threeStations();
    // Takes the distance from the back sight of the second station, one of the four rows between
    // RP1 and T. One gap is enough to leave the length of that segment blank instead of printing a
    // partial sum of 60.
    b[2].Distance = N;
    const LineResult r = compute(b);
    const auto lines = LevellingReportLines(b, r, kTexts, {false, false, false, false, true}, {});
    // The last line is the closing dash line, so the two segments stand third and second from the
    // end. The adjusted 0.004 is unchanged, since the correction goes by stations and not by
    // length.
    EXPECT_EQ(lines[lines.size() - 3].text, "|         RP1|           T|           |     0.000|     0.004|");
    EXPECT_EQ(lines[lines.size() - 2].text, "|           T|         RP2|       40.0|     0.250|     0.252|");
}

}  // namespace
}  // namespace kavro::levelling
