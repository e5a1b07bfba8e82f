// The precise levelling report: the two book layouts, station numbers and
// heights written once, the misclosure, the summary of height differences in
// metres whatever the H unit, the list of heights and the section switches.
#include <gtest/gtest.h>

#include <algorithm>

#include "compute/traverses/precise/precisereport.h"
#include "platform/text/codepage.h"
#include "testline.h"

using namespace kavro::precise;
using namespace kavro::precise::test;

namespace report_test {

// The report takes the rows by pointer, so the line has to stay alive beside its results while a
// report is built from them.
struct Computed {
    PreciseLine line;
    PreciseResults res;
};

// RP1 is fixed at 100 m and RP2 at endHeight, so endHeight alone sets the misclosure: the default
// 103.003 against a measured rise of 3.000 m leaves 3 mm. The factor changes only the unit of H,
// the point table stays in metres. The host's callbacks point into the local fake, so the host
// must not leave this function.
Computed compute(std::vector<PreciseLevellingRow> rows, double factor = 1, double endHeight = 103.003) {
    Computed c;
    c.line = MakeLine(rows);
    c.line.Settings.HeightUnitFactor = factor;
    c.line.Settings.HeightDecimals = 3;
    FakeHost fake;
    fake.Table = {{"RP1", 100.0}, {"RP2", endHeight}};
    PreciseHost host = fake.Host();
    ComputePreciseLine(c.line, host, true, c.res);
    return c;
}

std::vector<PreciseLevellingRow> threeStations() {
    return {Sight("RP1", 2.0, 2.3, 30), Sight("1", 1.0, 1.3, 30), Sight("1", 2.0, 2.3, 25),
            Sight("2", 1.0, 1.3, 25), Sight("2", 2.0, 2.3, 20), Sight("RP2", 1.0, 1.3, 20)};
}

std::vector<ReportLine> report(const Computed& c, std::array<bool, kReportSectionCount> sections = DefaultReportSections()) {
    PreciseReportInput in;
    in.Rows = &c.line.Rows;
    in.Results = c.res;
    in.Settings = c.line.Settings;
    in.OptionsHeightDecimals = 3;
    in.Sections = sections;
    return PreciseReportLines(in);
}

// A book row is told from rows of the other tables by its station column, three characters wide,
// which puts the second bar at index 4. The size check comes first so that Text[4] exists.
std::vector<std::string> bookRows(const std::vector<ReportLine>& lines) {
    std::vector<std::string> out;
    for (const ReportLine& l : lines)
        if (l.Kind == 5 && l.Text.size() > 4 && l.Text[0] == '|' && l.Text[4] == '|') out.push_back(l.Text);
    return out;
}

// Matches only at the start of a line and returns the first hit. The pointer leads into the
// caller's vector, so that vector must be a named variable that outlives the use.
const ReportLine* find(const std::vector<ReportLine>& lines, const std::string& start) {
    for (const ReportLine& l : lines)
        if (l.Text.rfind(start, 0) == 0) return &l;
    return nullptr;
}

TEST(PreciseReportTest, BookLayouts) {
    for (bool withIntermediate : {false, true}) {
        std::vector<PreciseLevellingRow> rows = threeStations();
        // One intermediate sight is enough to switch the whole book to the wide layout, 129
        // characters instead of 97.
        if (withIntermediate) rows.push_back(Intermediate("S", 1.1));
        const Computed c = compute(rows);
        ASSERT_EQ(c.res.HasIntermediates, withIntermediate);
        const std::vector<ReportLine> lines = report(c);
        const std::size_t width = withIntermediate ? 129 : 97;
        EXPECT_EQ(lines[0].Kind, 10);
        EXPECT_EQ(lines[0].Text, "^j\"0\"b\"1\"h\"5\"t\"1\"^NIWELACJA PRECYZYJNA");
        EXPECT_EQ(lines[2].Text, "Jednostki wysokości: [m]      ");
        EXPECT_EQ(lines[3].Text, std::string(width, '-'));
        // The header starts with a format prefix, so measuring begins at its first bar, and
        // characters are counted instead of bytes because Polish letters take more than one byte
        // in UTF-8.
        EXPECT_EQ(kavro::text::lengthInChars(lines[4].Text.substr(lines[4].Text.find('|'))), width);
        const std::vector<std::string> book = bookRows(lines);
        // A fatal check, since the fixed indexes up to book[4] below rely on the row count.
        ASSERT_EQ(book.size(), rows.size());
        for (const std::string& b : book) EXPECT_EQ(b.size(), width) << b;
        // Station numbers on rows 1, 3, 5; a frame line before each back row but the first.
        EXPECT_EQ(book[0].substr(0, 5), "|  1|");
        EXPECT_EQ(book[1].substr(0, 5), "|   |");
        EXPECT_EQ(book[2].substr(0, 5), "|  2|");
        EXPECT_EQ(book[4].substr(0, 5), "|  3|");
        // A turning point's height once: on its fore row, not its back row.
        EXPECT_EQ(book[1].substr(width - 11), "   101.001|");
        EXPECT_EQ(book[2].substr(width - 11), "          |");
        // Three back rows less the first leave two frame lines. The kind is compared too, because
        // the rule at lines[3] has the same text.
        EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                                [&](const ReportLine& l) { return l.Kind == 5 && l.Text == std::string(width, '-'); }),
                  2);
    }
    // The cells of one row without intermediates.
    const Computed c = compute(threeStations());
    // Readings are in units of 0.01 mm: 2.0 m gives 200000, and the right scale adds 606500 to
    // make 806500. The station's 1.000 m is therefore 100000. The last cell is H in metres.
    EXPECT_EQ(bookRows(report(c))[0],
              "|  1|         RP1|     30 |   200000|   806500|   230000|   836500|    100000|       |   100.000|");
}

TEST(PreciseReportTest, MisclosureAndCorrectionWrittenWhole) {
    struct Case {
        double end;
        const char* line;
    };
    // The misclosure is the known rise less the measured 3.000 m: 2.98766 - 3 gives -12.34 mm and
    // 1.7655 - 3 gives -1234.50 mm. The long value must come out complete, not cut to a cell
    // width.
    const Case cases[] = {
        {103.003, "Odchyłka zamknięcia ciągu = 3.00 mm; Ilość stanowisk: 3"},
        {102.98766, "Odchyłka zamknięcia ciągu = -12.34 mm; Ilość stanowisk: 3"},
        {101.7655, "Odchyłka zamknięcia ciągu = -1234.50 mm; Ilość stanowisk: 3"},
    };
    for (const Case& k : cases) {
        Computed c = compute(threeStations(), 1, k.end);
        c.line.Settings.CentimetreDivision = false;
        // The label and value are replaced after the computation, so the expected text shows that
        // the report prints them as the results hold them.
        c.res.LengthLabel = kStationsLabel;
        c.res.LengthValue = "3";
        const std::vector<ReportLine> lines = report(c);
        EXPECT_NE(find(lines, k.line), nullptr) << k.line;
    }
    const Computed c = compute(threeStations());
    const std::vector<ReportLine> lines = report(c);
    ASSERT_NE(find(lines, "Poprawka"), nullptr);
    // The 3 mm misclosure is shared equally by 3 stations, which gives 1.00 mm each.
    EXPECT_EQ(find(lines, "Poprawka")->Text, "Poprawka do przewyższeń (fdh/i_st) = 1.00 mm.");
    EXPECT_EQ(find(lines, "Przewyższenie")->Text,
              "Przewyższenie na ciągu:  pomierzone = 3.000000 m.;  teoretyczne = 3.003000 m.");
}

TEST(PreciseReportTest, SummaryOfHeightDifferencesInMetres) {
    // The same expected rows serve both factors, which proves that the differences stay in metres
    // while the H unit changes to mm.
    for (double factor : {1.0, 1000.0}) {
        const Computed c = compute(threeStations(), factor);
        const std::vector<ReportLine> lines = report(c);
        auto it = std::find_if(lines.begin(), lines.end(),
                               [](const ReportLine& l) { return l.Text.find("ZESTAWIENIE PRZEWYŻSZEŃ [m]") != std::string::npos; });
        ASSERT_NE(it, lines.end());
        const std::vector<std::string> expected = {
            "|         RP1|           |          |          |",
            "|            |       60.0|     1.000|     1.001|",
            "|           1|           |          |          |",
            "|            |       50.0|     1.000|     1.001|",
            "|           2|           |          |          |",
            "|            |       40.0|     1.000|     1.001|",
            "|         RP2|           |          |          |",
        };
        // The first row lies five lines after the title, past the rule, the header, a format line
        // and a second rule. Each 1.001 is the measured 1.000 plus the 1 mm correction.
        for (std::size_t k = 0; k < expected.size(); ++k) EXPECT_EQ(it[5 + k].Text, expected[k]) << factor;
        EXPECT_EQ(it[5 + expected.size()].Text, std::string(48, '-'));
        EXPECT_EQ(it[5 + expected.size()].Kind, 12);
        if (factor == 1000) {
            EXPECT_EQ(lines[2].Text, "Jednostki wysokości: [mm]     ");
        }
    }
    // A station measured in one run only: its Dh pom. is blank.
    std::vector<PreciseLevellingRow> rows = threeStations();
    // Rows 2 and 3, counted from zero, are both sights of the middle station. The corrected
    // difference is still printed, from the first run alone.
    rows[2] = Sight("1", 2.0, std::nullopt, 25);
    rows[3] = Sight("2", 1.0, std::nullopt, 25);
    const std::vector<ReportLine> lines = report(compute(rows));
    EXPECT_NE(find(lines, "|            |       50.0|          |     1.001|"), nullptr);
}

TEST(PreciseReportTest, HeightListAndSections) {
    const Computed c = compute(threeStations(), 1000);
    // Value initialisation turns every section off before one is switched on. The title and the
    // unit line are expected all the same, as they belong to no section.
    std::array<bool, kReportSectionCount> only{};
    only[kHeightList] = true;
    const std::vector<ReportLine> lines = report(c, only);
    std::vector<std::string> texts;
    for (const ReportLine& l : lines) texts.push_back(l.Text);
    const std::vector<std::string> expected = {
        "^j\"0\"b\"1\"h\"5\"t\"1\"^NIWELACJA PRECYZYJNA",
        "^b\"0\"h\"3\"^",
        "Jednostki wysokości: [mm]     ",
        "^j\"0\"b\"1\"^WYKAZ WYSOKOŚCI [mm]     ",
        std::string(30, '-'),
        "^j\"1\"^|     Numer    |      H      |",
        "^j\"2\"b\"0\"^",
        std::string(30, '-'),
        "|          RP1 |  100000.000 |",
        "|            1 |  101001.000 |",
        "|            2 |  102002.000 |",
        "|          RP2 |  103003.000 |",
        std::string(30, '-'),
    };
    EXPECT_EQ(texts, expected);
    // A factor of 10 matches no known unit and gives an empty text.
    EXPECT_EQ(HeightUnitText(10), "");
    EXPECT_EQ(HeightUnitText(100000), "[0.01 mm]");
    EXPECT_EQ(FormatReportCell(NoValue, 4, 2), "    ");
    // A cell keeps its width at any cost: an absent value becomes blanks, and a number too long is
    // cut on the right to its first four characters. FormatNumber with width 0 pads nothing.
    EXPECT_EQ(FormatReportCell(123456.789, 4, 2), "1234");
    EXPECT_EQ(FormatNumber(1.5, 0, 2), "1.50");
}

}  // namespace
