// The crane-rail report: its tables for sections data, the one line for
// coordinates data and the cells of absent values.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "compute/special/cranecalc.h"
#include "compute/special/cranereport.h"
#include "core/reports/markup.h"
#include "settings/reportoutput.h"

using namespace kavro::crane;

namespace {

// Hl and Hp are fixed at 100, so a test varies only the offsets and the span. Passing NoValue for
// a and R gives an incomplete section, as section 4 below does.
CraneSectionRow ReportSection(const std::string& nr, double x, double a, double R, double b) {
    CraneSectionRow r;
    r.numer = nr;
    r.chainage = x;
    r.a = a;
    r.R = R;
    r.b = b;
    r.Hl = 100;
    r.Hp = 100;
    return r;
}

std::vector<std::string> Texts(const std::vector<CraneReportLine>& lines) {
    std::vector<std::string> t;
    for (const CraneReportLine& l : lines) t.push_back(l.text);
    return t;
}

// rfind with position 0 can match at the very start only, so this is a prefix test that does not
// scan the rest of the line.
int CountStarting(const std::vector<CraneReportLine>& lines, const std::string& head) {
    return static_cast<int>(std::count_if(lines.begin(), lines.end(),
                                          [&](const CraneReportLine& l) { return l.text.rfind(head, 0) == 0; }));
}

}  // namespace

// The width wins over the decimals: 123456789.123456 with four decimals needs 14 characters, so
// two decimals are dropped to fit 12. An absent value gives a blank cell of the full width, which
// keeps the table columns aligned.
TEST(CraneReportTest, FormatNumber) {
    struct Case {
        double v;
        int w, d;
        const char* want;
    } cases[] = {
        {5.4321, 6, 3, " 5.432"}, {-0.05, 6, 1, "  -0.1"}, {NoValue, 5, 2, "     "},
        {123456789.123456, 12, 4, "123456789.12"}, {20.0, 9, 4, "  20.0000"},
    };
    for (const Case& c : cases) EXPECT_EQ(FormatCraneReportNumber(c.v, c.w, c.d), c.want) << c.v;
}

TEST(CraneReportTest, SectionsReportListsEveryTable) {
    CraneTask t;
    t.sections = {ReportSection("1", 0, 500, 20000, 480), ReportSection("2", 10, 503, 20001, 481),
                  ReportSection("3", 20, 499, 19998, 482), ReportSection("4", 30, NoValue, NoValue, 480),
                  ReportSection("5", 40, 501, 20002, 479)};
    CraneResults res;
    // The callback answers "20000" to whatever it is asked. That answer comes back in the report
    // as the given R; the mean of the four measured R values would be 20000.25, so the two cannot
    // be confused.
    ASSERT_TRUE(ComputeCrane(t, res, [](const std::string&) { return std::string("20000"); }).ok);
    CraneReportFormat f;
    f.xyDecimals = 3;
    const std::vector<CraneReportLine> lines = CraneReportLines(t, res, f);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0].kind, 10);
    EXPECT_EQ(lines[0].text, "^j\"0\"b\"1\"h\"3\"t\"1\"^SUWNICE");
    const std::vector<std::string> text = Texts(lines);
    auto has = [&](const std::string& s) { return std::find(text.begin(), text.end(), s) != text.end(); };
    // Data table: the incomplete section with its measured values.
    EXPECT_TRUE(has("|          4|      30.000|          |          |    480.00|    100.00|    100.00|"));
    // The three adjustment tables list it by number only.
    EXPECT_TRUE(has("|           4 |            |"));
    EXPECT_TRUE(has("|         4 |            |             |             |             |"));
    EXPECT_TRUE(has("|         4 |       30.0000  |                |                |"));
    EXPECT_TRUE(has("[v] =        0.0"));
    EXPECT_TRUE(has("^j\"0\"^R zadane =  20000.000[mm]"));
    // Each section once in the data table (number in 11), once in the Ypr table (12) and in two tables in 10.
    for (char k = '1'; k <= '5'; ++k) {
        // The tables are told apart by the width of their number column. Each prefix includes the
        // closing separator, so a row of one table does not match the prefix of another.
        EXPECT_EQ(CountStarting(lines, "|" + std::string(10, ' ') + k + "|"), 1) << k;
        EXPECT_EQ(CountStarting(lines, "|" + std::string(11, ' ') + k + " |"), 1) << k;
        EXPECT_EQ(CountStarting(lines, "|" + std::string(9, ' ') + k + " |"), 2) << k;
    }
    // Deviation rows: five; section 4 has no a, so its row has the right point only.
    const auto dev = std::find(text.begin(), text.end(), "Poprawki");
    ASSERT_NE(dev, text.end());
    // One title line, four head lines, five section rows and a closing border. The offsets used
    // for row4 rest on this layout.
    ASSERT_EQ(text.end() - dev, 1 + 4 + 5 + 1);
    // Skips the title and the four head lines, then three rows, which lands on the row of section
    // 4.
    const std::string row4 = *(dev + 1 + 4 + 3);
    // Ten blanks between the separators: the left cell is left empty, not dropped, so the row must
    // still be as long as the first one.
    EXPECT_EQ(row4.substr(0, 12), "|          |");
    EXPECT_EQ(row4.size(), (dev + 1 + 4)->size());
    EXPECT_EQ(text.back().size(), 84u);
    // npos means that no character other than a dash or a separator occurs, so the last line is a
    // pure border.
    EXPECT_EQ(text.back().find_first_not_of("-|"), std::string::npos);

    // Written and read back through the markup, with the lines counted for print.
    QTemporaryDir dir;
    const std::string path = dir.filePath("wyniki.tmp").toStdString();
    TReportFile file;
    file.Rewrite(path);
    TReportOutput out;
    WriteCraneReport(file, out, lines, true);
    // The file is closed before it is read back, so that everything written has reached the disk.
    file.Close();
    EXPECT_EQ(out.LineCount, 2 * 3 + 2 * 1);
    const std::vector<std::string> stored = ReadReportFile(path);
    ASSERT_EQ(stored.size(), lines.size());
    std::string back;
    std::uint8_t kind = 0;
    // The stored line carries the markup; decoding must return both the text and the kind that
    // went in. The size check above keeps index 6 within both lists.
    ASSERT_TRUE(DecodeReportLine(stored[6], back, kind));
    EXPECT_EQ(back, lines[6].text);
    EXPECT_EQ(kind, lines[6].kind);
}

TEST(CraneReportTest, CoordinatesAndNothingComputed) {
    CraneTask t;
    CraneResults res;
    // Default results are not marked valid, and then the report has no lines at all, not even a
    // title.
    EXPECT_TRUE(CraneReportLines(t, res, {}).empty());
    res.valid = true;
    res.dataKind = 1;
    const std::vector<CraneReportLine> lines = CraneReportLines(t, res, {});
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1].kind, 5);
    EXPECT_EQ(lines[1].text, "^b\"0\"h\"2.2\"^Dla wariantu z danymi wspołrzędnymi nie ma raportu");
}
