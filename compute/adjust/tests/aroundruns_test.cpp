// The work around the runs of an adjustment: the report, the a-priori
// errors, the points stored, the displacements between two epochs and the
// observations taken from traverse, tachymetry and field-book tasks.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "compute/adjust/adjustreport.h"
#include "compute/adjust/apriori.h"
#include "compute/adjust/displacements.h"
#include "compute/adjust/observationimport.h"
#include "compute/adjust/wyrtask.h"
#include "core/reports/markup.h"
#include "core/reports/rtfconvert.h"
#include "core/reports/tests/libreoffice.h"
#include "platform/testsupport/temp_folder.h"
#include "settings/paths.h"
#include "settings/reportoutput.h"

namespace kavro::adjust {
namespace {

// The file of whitespace-separated key and value pairs is read once, on the first call, into a
// static map that the later calls share. Reading ends at the first pair that does not parse, and a
// key given twice keeps its last value. If the file can't be opened the map is empty, so every
// lookup reports its key.
double aroundRef(const std::string& key) {
    static const std::map<std::string, double> values = [] {
        std::map<std::string, double> m;
        std::ifstream in(std::string(KAVRO_SOURCE_DIR) + "/compute/adjust/tests/data/aroundruns_reference.txt");
        std::string k;
        double v = 0;
        while (in >> k >> v) m[k] = v;
        return m;
    }();
    const auto it = values.find(key);
    if (it == values.end()) {
        ADD_FAILURE() << "no reference value " << key;
        // NAN makes a comparison by the caller fail as well, since no difference from it is within
        // a tolerance.
        return NAN;
    }
    return it->second;
}

// Binary mode keeps "\n" as one byte on every platform. The stream is a temporary, so the file is
// flushed and closed at the end of the statement, before a reader opens it.
void writeText(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// Fields not named here keep the defaults of TAdjHeight. HAdj is one of them, so a row built this
// way has no adjusted height until a test or a run sets it.
TAdjHeight height(const std::string& n, double h, bool bench = false) {
    TAdjHeight r;
    r.Number = n;
    r.H = h;
    r.IsBenchmark = bench ? 1 : 0;
    return r;
}

// v is the observed difference from a to b. m goes into M, which is normally its error, but the
// line-length cases below use the same field for a length in kilometres.
TAdjHeightDiff diff(const std::string& a, const std::string& b, double v, double m) {
    TAdjHeightDiff d;
    d.FromPoint = a;
    d.ToPoint = b;
    d.Value = v;
    d.M = m;
    return d;
}

std::vector<std::string> texts(const std::vector<AdjustReportLine>& lines) {
    std::vector<std::string> out;
    for (const AdjustReportLine& l : lines) out.push_back(l.Text);
    return out;
}

// Looks for the text anywhere in a line. Expected rows are therefore written with their bars and
// padding, so that a match also fixes the column widths.
bool holds(const std::vector<std::string>& lines, const std::string& text) {
    for (const std::string& l : lines)
        if (l.find(text) != std::string::npos) return true;
    return false;
}

// ---- report ------------------------------------------------------------------

TEST(AdjustReportTest, LevellingDataGiveOnlyTheirSections) {
    Twyrownania w;
    w.Heights[0] = height("A", 100, true);
    w.Heights[1] = height("B", 101.5);
    w.HeightDiffs[0] = diff("A", "B", 1.5, 0.001);
    // The rows were written straight into the tables, so the counts are taken before the report is
    // asked for.
    w.CountRows();
    AdjustReportFormat f;
    f.HDecimals = 3;
    const std::vector<AdjustReportLine> lines = AdjustReportLines(w, ReportContents{}, f);
    const std::vector<std::string> t = texts(lines);
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[0].Kind, 10);
    EXPECT_EQ(t[0], "^j\"0\"b\"1\"h\"4.0\"t\"1\"^WYRÓWNANIE ŚCISŁE");
    EXPECT_EQ(t[1], "^b\"0\"h\"3.0\"^");
    // Before any run m0 is 0: nine characters with five decimals.
    EXPECT_EQ(t[2], "m0=  0.00000");
    EXPECT_TRUE(holds(t, "WYKAZ WYSOKOŚCI"));
    EXPECT_TRUE(holds(t, "PRZEWYŻSZENIA"));
    // With default contents, a section whose table has no rows must be missing altogether, not
    // printed as an empty grid.
    for (const char* absent : {"PUNKTY NAWIĄZANIA", "WSPÓŁRZĘDNE", "KĄTY", "KIERUNKI", "ODLEGŁOŚCI"})
        EXPECT_FALSE(holds(t, absent)) << absent;
    // The number is right-aligned in 12 characters and the height in 10, with the three decimals
    // of HDecimals. Errors and results that are not there yet leave blank cells of full width, so
    // the bars stay in line.
    EXPECT_TRUE(holds(t, "|           B|   101.500|       |        |          |       |"));
    EXPECT_TRUE(holds(t, "|           A|           B|     1.500|  0.001|"));
    EXPECT_EQ(lines.back().Kind, 12);
    EXPECT_EQ(t.back(), std::string(74, '-'));

    // A missing m0 gives nine blanks, whereas the 0 above is printed as a number.
    w.M0 = NoValue;
    EXPECT_EQ(texts(AdjustReportLines(w, ReportContents{}, f))[2], "m0=         ");
}

TEST(AdjustReportTest, PointSectionsAndTheirBoxLines) {
    Twyrownania w;
    w.Points[0].Number = "1";
    w.Points[0].X = 1000;
    w.Points[0].Y = 2000;
    w.Points[0].IsControl = 1;
    w.Points[1].Number = "123456789012345";  // 15 characters: the row is 3 wider
    w.Points[1].X = 1100.123;
    w.Points[1].Y = 123456789012.5;  // too wide for 13: the first 13 characters stay
    w.CountRows();
    ReportContents only;
    // The first two flags are on and the other six off, so two sections are expected.
    only = ReportContents{true, true, false, false, false, false, false, false};
    const std::vector<std::string> t = texts(AdjustReportLines(w, only, AdjustReportFormat{}));
    int bottoms = 0;
    for (const std::string& l : t)
        if (l == std::string(63, '-')) ++bottoms;
    // A normal row has cells of 12, 13, 13, 6, 6 and 6 characters, 56 in all, and seven bars: 63,
    // the length of the dashed lines.
    EXPECT_EQ(bottoms, 2 * 3);  // top, middle and bottom line of both sections
    EXPECT_TRUE(holds(t, "|           1|      1000.00|      2000.00|      |      |      |"));
    // The long number is kept whole and pushes its row out, while a coordinate is cut:
    // 123456789012.50 has 15 characters and loses the last two.
    EXPECT_TRUE(holds(t, "|123456789012345|      1100.12|123456789012.|"));
    EXPECT_FALSE(holds(t, "WSPÓŁRZĘDNE WYRÓWNANE"));

    AdjustReportFormat boxes;
    // With this separator the rule lines are drawn with box characters, still 63 of them.
    boxes.Separator = ';';
    EXPECT_TRUE(holds(texts(AdjustReportLines(w, only, boxes)),
                      "└────────────┴─────────────┴─────────────┴──────┴───────┴─────┘"));
}

TEST(AdjustReportTest, CellsAreCutToTheirWidth) {
    // The arguments are value, decimals and width. The value is rounded first, then padded on the
    // left, so -1.23456 with three decimals becomes " -1.235".
    EXPECT_EQ(AdjustReportCell(0, 5, 9), "  0.00000");
    EXPECT_EQ(AdjustReportCell(NoValue, 5, 9), "         ");
    EXPECT_EQ(AdjustReportCell(-1.23456, 3, 7), " -1.235");
    // 12345678.90 has 11 characters and keeps its first six. The cut never widens the cell, but
    // what remains reads as another number.
    EXPECT_EQ(AdjustReportCell(12345678.9, 2, 6), "123456");
}

// ---- a-priori errors ---------------------------------------------------------

TEST(AprioriErrorsTest, EachKindFillsItsRows) {
    Twyrownania w;
    w.Points[0].X = 1;
    w.Points[0].IsControl = 1;
    w.Points[0].MP = 0.05;
    w.Points[1].X = 2;
    w.Points[1].IsControl = 1;
    w.Points[2].X = 3;
    w.Angles[0].Value = 50;
    w.Directions[0].Value = 10;
    w.Distances[0].Value = 1500;
    w.Heights[0] = height("A", 100, true);
    w.Heights[1] = height("B", 101);
    w.HeightDiffs[0] = diff("A", "B", 1, NoValue);
    // Only the two control errors are set here; the other values expected below are the defaults
    // of AprioriErrors.
    AprioriErrors e;
    e.ControlPos = 0.01;
    e.ControlH = 0.002;
    // With its switch on, a filled mP of a control point stays.
    EXPECT_EQ(FillAprioriErrors(w, e, ErrControlPoints), 1);
    EXPECT_EQ(w.Points[0].MP, 0.05);
    EXPECT_EQ(w.Points[1].MP, 0.01);
    // This point is not a control point, so the control kind passes it over and its mP waits for a
    // later kind.
    EXPECT_EQ(w.Points[2].MP, NoValue);
    // "Wpisz wszystkie": every kind.
    for (int k = 1; k < kErrorKinds; ++k) EXPECT_EQ(FillAprioriErrors(w, e, k), 1) << k;
    EXPECT_EQ(w.Points[2].MP, 0.001);
    EXPECT_EQ(w.Angles[0].M, 0.0001);
    EXPECT_EQ(w.Directions[0].M, 0.0001);
    // The line is 1500 m long, so b counts one and a half times. The tolerance only allows for
    // rounding in the sum.
    EXPECT_NEAR(w.Distances[0].M, 0.004, 1e-15);  // a + b * 1500 m / 1000
    // The bench mark takes ControlH, and the other height in the same table takes the error for
    // new heights.
    EXPECT_EQ(w.Heights[0].MH, 0.002);
    EXPECT_EQ(w.Heights[1].MH, 0.001);
    EXPECT_EQ(w.HeightDiffs[0].M, 0.001);
    // Off, the switch lets a filled error be replaced.
    e.OnlyWhereEmpty[ErrControlPoints] = false;
    FillAprioriErrors(w, e, ErrControlPoints);
    EXPECT_EQ(w.Points[0].MP, 0.01);
}

TEST(AprioriErrorsTest, HeightDifferencesFromTheLineLength) {
    // Each case starts with one height difference whose M is m, runs the fill with the two
    // switches as given, and states what M must hold afterwards.
    struct Case {
        bool only, fromLength;
        // With fromLength on, m is read as the length L in kilometres and replaced by HeightDiff
        // times the root of L: for L = 4, 0.003 * 2 = 0.006. With it off, m is an error that may
        // already be filled.
        double m, expected;
    } cases[] = {
        {false, true, 4, 2 * 0.003},   // L = 4 km
        {false, true, NoValue, NoValue},  // no length: nothing to convert
        {true, true, NoValue, NoValue},   // the switch on: nothing with the option
        {false, false, 4, 0.003},
        {true, false, 4, 4},
        {true, false, NoValue, 0.003},
    };
    for (const Case& c : cases) {
        Twyrownania w;
        w.HeightDiffs[0] = diff("A", "B", 1, c.m);
        AprioriErrors e;
        e.HeightDiff = 0.003;
        e.FromLineLength = c.fromLength;
        e.OnlyWhereEmpty[ErrHeightDiffs] = c.only;
        FillAprioriErrors(w, e, ErrHeightDiffs);
        // NoValue takes part as an ordinary number: a row left empty differs from it by 0 and
        // passes.
        EXPECT_NEAR(w.HeightDiffs[0].M, c.expected, 1e-15) << c.only << c.fromLength << c.m;
    }
    EXPECT_EQ(ErrorKindOfPage(0), ErrControlPoints);
    EXPECT_EQ(ErrorKindOfPage(4), ErrNewHeights);
    EXPECT_EQ(ErrorKindOfPage(5), ErrHeightDiffs);
}

TEST(AdjustedPointsTest, OnlyRowsWithAResultAreStored) {
    Twyrownania w;
    // Row 3 stays empty, so the row with index 4 can only be found if the search goes on past a
    // gap.
    for (int i : {0, 1, 2, 4}) {
        w.Points[static_cast<std::size_t>(i)].Number = std::to_string(i + 1);
        w.Points[static_cast<std::size_t>(i)].X = 10.0 * i;
        w.Points[static_cast<std::size_t>(i)].Y = 5;
    }
    // Rows 0 and 4 get adjusted coordinates. Rows 1 and 2 have given ones only and must not be
    // stored.
    w.Points[0].XAdj = 1;
    w.Points[0].YAdj = 2;
    w.Points[4].XAdj = 3;
    w.Points[4].YAdj = 4;
    w.Heights[0] = height("A", 100);
    w.Heights[1] = height("B", 101);
    w.Heights[1].HAdj = 101.002;
    w.CountRows();
    const std::vector<AdjustedPoint> xy = AdjustedPointsToStore(w, true);
    ASSERT_EQ(xy.size(), 2u);
    EXPECT_EQ(xy[0].Row, 0);
    // Row index 4 carries the number "5", which shows that the number comes from the row and not
    // from the position in the result.
    EXPECT_EQ(xy[1].Number, "5");
    EXPECT_EQ(xy[1].X, 3);
    // The plane call leaves H empty and the height call leaves X and Y empty, so storing one kind
    // gives no value for the other.
    EXPECT_EQ(xy[1].H, NoValue);
    const std::vector<AdjustedPoint> h = AdjustedPointsToStore(w, false);
    ASSERT_EQ(h.size(), 1u);
    EXPECT_EQ(h[0].Number, "B");
    EXPECT_EQ(h[0].X, NoValue);
    EXPECT_EQ(h[0].Y, NoValue);
    EXPECT_EQ(h[0].H, 101.002);
}

// ---- displacements -------------------------------------------------------------

using DisplacementsTest = kavro::testing::TempFolderTest;

// Fills w with one levelling epoch and adjusts it. The six lines join A, B, C and D, with A as the
// bench mark, so three heights are unknown and three observations are redundant. Both epochs share
// the given heights and errors and differ only in dh. The run loop A-B-C-D-A of the first epoch
// closes to 10.509 + 5.360 - 8.523 - 7.348 = -0.002.
void epoch(Twyrownania& w, const double (&dh)[6]) {
    w.Heights[0] = height("A", 437.596, true);
    w.Heights[1] = height("B", 448.105);
    w.Heights[2] = height("C", 453.465);
    w.Heights[3] = height("D", 444.942);
    const char* from[] = {"A", "B", "C", "D", "B", "A"};
    const char* to[] = {"B", "C", "D", "A", "D", "C"};
    const double m[] = {0.006, 0.004, 0.005, 0.003, 0.004, 0.012};
    for (int i = 0; i < 6; ++i) w.HeightDiffs[static_cast<std::size_t>(i)] = diff(from[i], to[i], dh[i], m[i]);
    w.CountRows();
    w.AdjustLevelling();
}

TEST_F(DisplacementsTest, TwoAdjustedEpochsMatchTheReference) {
    Twyrownania first, second;
    epoch(first, {10.509, 5.360, -8.523, -7.348, -3.167, 15.881});
    epoch(second, {10.498, 5.371, -8.515, -7.356, -3.149, 15.880});
    // A run that stopped has no adjusted heights worth writing, so the test ends here instead of
    // failing on every later line.
    ASSERT_FALSE(first.Stop);
    ASSERT_FALSE(second.Stop);
    const std::string a = path("E1.WYR"), b = path("E2.WYR");
    // The epochs go through task files because ReadEpochHeights takes a path; the adjusted heights
    // and their errors have to survive the writing.
    WriteWyrTask(a, first);
    WriteWyrTask(b, second);
    const std::vector<EpochHeight> base = ReadEpochHeights(a), curr = ReadEpochHeights(b);
    ASSERT_EQ(base.size(), 3u);  // A is a bench mark
    std::vector<DisplacementRow> rows = ComputeDisplacements(base, curr);
    ASSERT_EQ(rows.size(), 3u);
    for (const DisplacementRow& r : rows) {
        EXPECT_NEAR(r.Displacement, aroundRef("disp_" + r.Number), 1e-6) << r.Number;
        EXPECT_NEAR(r.DisplacementError, aroundRef("mdisp_" + r.Number), 1e-7) << r.Number;
    }
    // Row 1 is C. Taking its mark away must drop it from the report, while B and D stay.
    rows[1].Marked = false;
    AdjustReportFormat f;
    f.HDecimals = 3;
    const std::vector<AdjustReportLine> rep = DisplacementReportLines(rows, "E1", "E2", f);
    const std::vector<std::string> t = texts(rep);
    EXPECT_EQ(t[0], "^j\"0\"b\"1\"h\"4.0\"t\"1\"^PRZEMIESZCZENIA PIONOWE (E1 - E2)");
    EXPECT_EQ(rep.size(), 6u + 2u + 1u);  // head, two marked rows, end
    // This is the adjusted height of B; the given one was 448.105.
    EXPECT_TRUE(holds(t, "|           B |    448.109|"));
    EXPECT_FALSE(holds(t, "|           C |"));
    EXPECT_EQ(rep.back().Kind, 2);
    EXPECT_EQ(t.back(), std::string(82, '-'));
}

TEST_F(DisplacementsTest, EveryRowIsReadAndNumbersAreComparedWhole) {
    Twyrownania a, b;
    // Writes a row as if it had been adjusted, with the same given and adjusted height. The whole
    // row is replaced, so other fields, such as the bench mark flag, must be set after the call.
    auto put = [](Twyrownania& w, int row, const std::string& n, double h, double m) {
        TAdjHeight& r = w.Heights[static_cast<std::size_t>(row)];
        r = height(n, h);
        r.HAdj = h;
        r.MHAdj = m;
    };
    // The two 14-character numbers differ only in the last one. The second epoch holds just the
    // "B" point, so a comparison of shortened numbers could pair it with this row and give 10.5
    // instead of 0.5.
    put(a, 0, "PUNKT-0000001A", 10, 0.003);
    put(a, 1, "PUNKT-0000001B", 20, 0.003);
    put(a, 450, "R450", 30, 0.001);  // past row 200, after a gap
    a.Heights[451] = height("R451", 31);  // no adjusted height: passed over
    put(a, 452, "R452", 32, 0.001);
    put(a, 453, "BENCH", 40, 0);
    a.Heights[453].IsBenchmark = 1;
    // The second epoch lists its points in another order, so pairing by row would join the wrong
    // heights.
    put(b, 0, "R452", 32.01, 0.002);
    put(b, 1, "PUNKT-0000001B", 20.5, 0.004);
    put(b, 2, "R450", 29.99, 0.002);
    put(b, 3, "BENCH", 40, 0);
    WriteWyrTask(path("A.WYR"), a);
    WriteWyrTask(path("B.WYR"), b);
    const std::vector<EpochHeight> base = ReadEpochHeights(path("A.WYR"));
    // The four are both PUNKT rows, R450 and R452; R451 has no result and BENCH is a bench mark.
    ASSERT_EQ(base.size(), 4u);
    EXPECT_EQ(base[2].Number, "R450");
    const std::vector<DisplacementRow> rows = ComputeDisplacements(base, ReadEpochHeights(path("B.WYR")));
    // PUNKT-0000001A has no partner in the second epoch and gives no row. The others follow the
    // order of the first epoch.
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].Number, "PUNKT-0000001B");
    EXPECT_NEAR(rows[0].Displacement, 0.5, 1e-12);
    // The errors of the two epochs combine as the root of the sum of squares: 0.003 and 0.004 give
    // 0.005.
    EXPECT_NEAR(rows[0].DisplacementError, 0.005, 1e-15);
    EXPECT_EQ(rows[1].Number, "R450");
    // The displacement is second minus first, 29.99 - 30, so a point that sank is negative.
    EXPECT_NEAR(rows[1].Displacement, -0.01, 1e-12);
    EXPECT_EQ(rows[2].Number, "R452");
    // A file that does not exist gives an empty list, not an exception.
    EXPECT_TRUE(ReadEpochHeights(path("none.wyr")).empty());
}

// LibreOffice reads the report converted to RTF: every number of the grids
// stands in its text as the report formats it.
TEST_F(DisplacementsTest, ReportReadBackByLibreOfficeHoldsEveryNumber) {
    if (!reports_test::haveSoffice()) GTEST_SKIP() << "soffice is not installed; scripts/install-deps installs it";
    Twyrownania w;
    // Only the levelling part is adjusted. The plane rows below are filled by hand, results
    // included, so that their sections have something to print.
    epoch(w, {10.509, 5.360, -8.523, -7.348, -3.167, 15.881});
    w.Points[0] = {"1", 1000, 0};
    w.Points[0].IsControl = 1;
    w.Points[0].MX = 0.005;
    w.Points[1] = {"2", 1000.25, 1000.5};
    w.Points[1].XAdj = 1000.2512;
    w.Points[1].MXAdj = 0.0031;
    w.Angles[0].LeftTarget = "1";
    w.Angles[0].Station = "2";
    w.Angles[0].RightTarget = "3";
    w.Angles[0].Value = 123.4567;
    w.Angles[0].M = 0.0015;
    w.Directions[0] = {"2", "1", 350.1234, 0.0010};
    w.Distances[0] = {"1", "2", 1000.37, 0.012};
    // epoch() counted the rows when only the levelling tables were filled, so they are counted
    // again.
    w.CountRows();
    AdjustReportFormat f;
    f.XYDecimals = 3;
    f.HDecimals = 4;
    const std::vector<AdjustReportLine> lines = AdjustReportLines(w, ReportContents{}, f);
    // ProgramDir is global. It points into the temporary folder only while the report is written
    // and converted, and is put back before the first ASSERT that could leave the test early.
    const std::string saved = ProgramDir;
    ProgramDir = dir_;
    std::filesystem::create_directories(dir_ + "/bin");
    TReportOutput out;
    {
        // The inner block ends the life of the file object, so the report is closed before the
        // converter opens it.
        TReportFile file;
        file.Rewrite(path("wyniki.tmp"));
        for (const AdjustReportLine& l : lines) WriteReportLine(l.Text, l.Kind, file, out);
        file.Close();
    }
    ConvertReportToRtf(path("rap.rtf"), path("wyniki.tmp"), dir_);
    ProgramDir = saved;
    reports_test::LibreOffice lo(dir_);
    ASSERT_TRUE(lo.convertTo("txt:Text (encoded):UTF8", path("rap.rtf"))) << lo.log();
    const std::string text = reports_test::LibreOffice::read(lo.out("rap.txt"));
    ASSERT_FALSE(text.empty());
    int cells = 0;
    for (const AdjustReportLine& l : lines) {
        // Only grid lines start with a bar; titles, rules and format lines are passed over.
        if (l.Text.empty() || l.Text[0] != '|') continue;
        // The leading bar is dropped, otherwise getline would first give an empty cell.
        std::stringstream row(l.Text.substr(1));
        std::string cell;
        while (std::getline(row, cell, '|')) {
            const std::size_t a = cell.find_first_not_of(' ');
            if (a == std::string::npos) continue;
            // Leading spaces are padding and need not survive the conversion. Anything after the
            // value is kept and must be found too.
            const std::string shown = cell.substr(a);
            // The search covers the whole text, so it proves that a value is there but not that it
            // stands in its own cell.
            EXPECT_NE(text.find(shown), std::string::npos) << shown;
            ++cells;
        }
    }
    // Guards against a loop that found no grid lines and so checked nothing.
    EXPECT_GT(cells, 60);
    EXPECT_NE(text.find("WYRÓWNANIE ŚCISŁE"), std::string::npos);
}

// ---- imports -------------------------------------------------------------------

using ObservationImportTest = kavro::testing::TempFolderTest;

TEST_F(ObservationImportTest, TraverseStationsBecomeAnglesAndDistances) {
    // In these files [N1] and [N4] name the tie points before the first and after the last
    // station. Each numbered section is a station with its number (1), angle (3) and side to the
    // next one (4); 1e20 means no value.
    writeText(path("C1.plg"),
          "[N1]\n1=T1\n[N2]\n1=N1\n[N3]\n1=N4\n[N4]\n1=T4\n"
          "[1]\n1=N1\n3=210.5\n4=100.25\n[2]\n1=N2\n3=-150\n4=80\n[3]\n1=N4\n3=190\n4=1e20\n");
    writeText(path("C2.plg"), "[N1]\n1=A\n[N4]\n1=B\n[1]\n1=S\n3=100\n4=1e20\n");
    // The missing file stands in the middle to show that it is passed over and the next one is
    // still read: three stations and one make four entries.
    const std::vector<TraverseEntry> e = TraverseEntries({path("C1.plg"), path("missing.plg"), path("C2.plg")});
    ASSERT_EQ(e.size(), 4u);
    EXPECT_EQ(e[0].Back, "T1");
    EXPECT_EQ(e[0].Station, "N1");
    EXPECT_EQ(e[0].Forward, "N2");
    // The last station looks back to the one before it and forward to the closing tie point.
    EXPECT_EQ(e[2].Back, "N2");
    EXPECT_EQ(e[2].Forward, "T4");
    // A traverse of one station has tie points on both sides, and nothing carries over from the
    // file before.
    EXPECT_EQ(e[3].Back, "A");
    EXPECT_EQ(e[3].Forward, "B");

    const ImportedRows r = TraverseRows(e);
    ASSERT_EQ(r.Distances.size(), 2u);  // the last sides are "1e20"
    EXPECT_EQ(r.Distances[1].FromPoint, "N2");
    EXPECT_EQ(r.Distances[1].ToPoint, "N4");
    ASSERT_EQ(r.Angles.size(), 4u);
    EXPECT_EQ(r.Angles[1].LeftTarget, "N4");  // a negative angle swaps its targets
    EXPECT_EQ(r.Angles[1].RightTarget, "N1");
    // From N1 to N4 the angle was -150, so from N4 to N1 it is 150.
    EXPECT_EQ(r.Angles[1].Value, 150);

    // Rows go into free rows only; what is there stays.
    Twyrownania w;
    // Row 4 is left free between filled rows. Row 0 has the value 0 but a point number, and must
    // still count as taken.
    for (int i : {0, 1, 2, 3, 5}) {
        w.Distances[static_cast<std::size_t>(i)].FromPoint = "X";
        w.Distances[static_cast<std::size_t>(i)].Value = i;
    }
    // Two distances and four angles are placed. The distances go to rows 4 and 6, around the
    // filled row 5.
    EXPECT_EQ(PlaceImportedRows(w, r), 6);
    EXPECT_EQ(w.Distances[4].FromPoint, "N1");
    EXPECT_EQ(w.Distances[5].FromPoint, "X");
    EXPECT_EQ(w.Distances[6].FromPoint, "N2");
    EXPECT_EQ(w.Angles[3].Station, "S");
}

TEST_F(ObservationImportTest, TachymetricStationsGiveAllKinds) {
    // Section [0] holds the station and i, its instrument height. A picket has its number (1),
    // direction (3), distance (4), height difference (5), target height (6) and coordinates (11 to
    // 13).
    writeText(path("S1.tch"),
          "[0]\nST=ST1\nD_zred=1\nDH=1\ni=1.5\n"
          "[1]\n1=1\n3=390\n4=50.123\n5=1.2\n6=1.6\n11=1000\n12=2000\n13=101.5\n"
          "[2]\n1=2\n3=10\n4=60\n5=-0.5\n6=99\n"
          "[3]\n1=3\n3=50.5\n4=70\n5=0.25\n"
          "[4]\n1=1e20\n3=1e20\n4=1e20\n5=1e20\n[5]\n1=9\n3=20\n");
    ImportOptions o;
    const ImportedRows r = TachymetryRows({path("S1.tch")}, o);
    ASSERT_EQ(r.Angles.size(), 2u);  // "sąsiednie": 1-2 and 2-3
    EXPECT_EQ(r.Angles[0].LeftTarget, "1");
    EXPECT_EQ(r.Angles[0].Station, "ST1");
    EXPECT_EQ(r.Angles[0].RightTarget, "2");
    // The difference is taken around the full circle: 10 - 390 + 400 = 20.
    EXPECT_NEAR(r.Angles[0].Value, 20, 1e-12);  // 390 to 10
    EXPECT_NEAR(r.Angles[1].Value, 40.5, 1e-12);
    // Pickets 1 to 3 give directions; neither the empty fourth section nor the one after it adds a
    // row.
    ASSERT_EQ(r.Directions.size(), 3u);
    ASSERT_EQ(r.Distances.size(), 3u);
    // 50.123 is rounded to two decimals by default.
    EXPECT_EQ(r.Distances[0].Value, 50.12);  // the coordinate decimals
    ASSERT_EQ(r.HeightDiffs.size(), 2u);  // target height 99: none
    EXPECT_NEAR(r.HeightDiffs[0].Value, 1.2 + 1.5 - 1.6, 1e-12);
    EXPECT_NEAR(r.HeightDiffs[1].Value, 0.25 + 1.5, 1e-12);  // no target height: dh + i
    ASSERT_EQ(r.Points.size(), 1u);
    EXPECT_EQ(r.Points[0].X, 1000);
    ASSERT_EQ(r.Heights.size(), 1u);
    EXPECT_EQ(r.Heights[0].H, 101.5);

    // Angles now run from the first picket to each of the others, not between neighbours.
    o.FromFirst = true;
    o.Directions = o.Distances = o.HeightDiffs = false;
    // The same file is given twice: rows are not merged, so its two angles come twice.
    const ImportedRows first = TachymetryRows({path("S1.tch"), path("S1.tch")}, o);
    ASSERT_EQ(first.Angles.size(), 4u);  // 1-2 and 1-3, twice
    EXPECT_EQ(first.Angles[1].LeftTarget, "1");
    EXPECT_EQ(first.Angles[1].RightTarget, "3");
    // 50.5 - 390 + 400 = 60.5, which is also the sum of the two neighbouring angles above.
    EXPECT_NEAR(first.Angles[1].Value, 60.5, 1e-12);
    EXPECT_TRUE(first.Directions.empty());

    o.OnlyTies = true;
    EXPECT_TRUE(TachymetryRows({path("S1.tch")}, o).Angles.empty());  // no tie marks
}

TEST_F(ObservationImportTest, PicketReductionMatchesTheReference) {
    kavro::geometry::GeometryOptions grads;
    grads.AnglesInGrads = true;
    // Pairs of slope distance and zenith angle in grads, where 100 is a level sight; the next
    // table pairs distances with height differences.
    const double zenith[][2] = {{123.456, 98.7654}, {45.0, 100.0}, {300.25, 87.123}, {12.5, 112.0}};
    const double dh[][2] = {{123.456, 1.234}, {45.0, -3.5}, {300.25, 0.0}, {12.5, 12.4}};
    for (int i = 0; i < 4; ++i) {
        // The third argument tells how the second is read: false as a zenith angle, true as a
        // height difference.
        EXPECT_NEAR(HorizontalDistance(zenith[i][0], zenith[i][1], false, grads), aroundRef("zenith_" + std::to_string(i + 1)),
                    1e-9);
        EXPECT_NEAR(HorizontalDistance(dh[i][0], dh[i][1], true, grads), aroundRef("dh_" + std::to_string(i + 1)), 1e-9);
    }
    // A height difference of 10.5 can't belong to a slope distance of 10, so there is no
    // horizontal distance.
    EXPECT_EQ(HorizontalDistance(10, 10.5, true, grads), NoValue);

    // Slope distances of a task: a picket whose height difference exceeds
    // its distance is left out.
    writeText(path("S2.tch"),
          "[0]\nST=ST2\nD_zred=0\nDH=1\n[1]\n1=1\n3=10\n4=123.456\n5=1.234\n[2]\n1=2\n3=20\n4=5\n5=6\n"
          "[3]\n1=3\n3=30\n4=45\n5=-3.5\n");
    ImportOptions o;
    // Nine decimals keep the rounding of imported distances, at most 5e-10, below the tolerance of
    // 1e-9.
    o.XYDecimals = 9;
    const ImportedRows r = TachymetryRows({path("S2.tch")}, o);
    ASSERT_EQ(r.Distances.size(), 2u);
    EXPECT_NEAR(r.Distances[0].Value, aroundRef("dh_1"), 1e-9);
    EXPECT_EQ(r.Distances[1].ToPoint, "3");
    // The picket with distance 5 and height difference 6 loses its direction as well as its
    // distance.
    EXPECT_EQ(r.Directions.size(), 2u);
}

TEST_F(ObservationImportTest, BooksGiveAnglesDirectionsDistancesAndHeightDifferences) {
    // The settings give the number of records in [K], the angles, and [B], the sightings. The
    // index at the end of each key joins the fields of one record, and decimals may have a comma
    // or a point.
    writeText(path("B1.dzi"),
          "[Ustawienia]\nIlosc punktow - grid_1=2\nIlosc punktow - grid_2=3\n"
          "[K]\nS0=10\nL0=11\nP0=12\nK0=123,4567\nS1=20\nL1=21\nP1=22\n"
          "[B]\nP0=10\nK0=11\nHz0=100\nDz0=12,5\nDh2_0=0,25\n"
          "P1=10\nK1=12\nHz1=200\nDp1=50\nV1=90\n"
          "P2=10\nK2=13\nHz2=300\n");
    ImportOptions o;
    o.XYDecimals = 6;
    const ImportedRows r = FieldBookRows({path("B1.dzi")}, o);
    ASSERT_EQ(r.Angles.size(), 1u);  // the second record has no angle
    EXPECT_EQ(r.Angles[0].LeftTarget, "11");
    EXPECT_EQ(r.Angles[0].Station, "10");
    EXPECT_NEAR(r.Angles[0].Value, 123.4567, 1e-12);
    ASSERT_EQ(r.Directions.size(), 3u);
    ASSERT_EQ(r.Distances.size(), 2u);
    EXPECT_EQ(r.Distances[0].Value, 12.5);  // "12,5"
    // The second record has a slope distance and a zenith angle of 90 grads, so 50 is reduced to
    // about 49.384. Six decimals keep the rounding within the tolerance.
    EXPECT_NEAR(r.Distances[1].Value, 50 * std::sin(90 * M_PI / 200), 1e-6);
    ASSERT_EQ(r.HeightDiffs.size(), 1u);
    EXPECT_EQ(r.HeightDiffs[0].Value, 0.25);
    o.Angles = o.Distances = false;
    const ImportedRows some = FieldBookRows({path("B1.dzi")}, o);
    EXPECT_TRUE(some.Angles.empty());
    EXPECT_TRUE(some.Distances.empty());
    // Switching angles and distances off leaves the directions from the same records in place.
    EXPECT_EQ(some.Directions.size(), 3u);
}

}  // namespace
}  // namespace kavro::adjust
