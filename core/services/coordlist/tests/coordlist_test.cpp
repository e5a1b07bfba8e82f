/*
 * Checks the printed coordinate list at three levels: single lines built from settings and a row,
 * settings read from and saved to files, and a whole list written as report markup. The line tests
 * are plain functions of their arguments and touch no disk. The settings and markup tests use a
 * fixture that makes a temporary folder tree and points the program's folder globals at it, so the
 * loader and the writer work there. Both the line tests and the markup test choose their columns
 * through one helper, and their expected texts must agree with each other.
 */
#include "core/services/coordlist/coordlist.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/reports/markup.h"
#include "settings/paths.h"
#include "settings/reportoutput.h"
#include "settings/testsupport/programfolders.h"

using namespace kavro::coordlist;

namespace {

class CoordinateList : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the XXXXXX in place, so the pattern has to be a writable string; root_
        // takes the name only after the call has filled it in.
        std::string tmpl = std::string(KAVRO_TEST_BINARY_DIR) + "/coordlist-XXXXXX";
        ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
        root_ = tmpl;
        std::filesystem::create_directories(root_ + "/bin");
        std::filesystem::create_directories(root_ + "/projekty");
        ProgramDir = root_;
        ProjectsDir = root_ + "/projekty";
    }
    void TearDown() override {
        std::filesystem::remove_all(root_);
    }
    // Binary mode keeps "\r\n" and control bytes as given. The temporary stream closes at the end
    // of the statement, so the file is complete before a loader opens it.
    void write(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }
    std::string root_;
    ScopedProgramFolders folders_;
};

// Takes columns counted from 1 and stores them from 0: {3, 2} sets printed[2] and position[2] = 2.
// Columns not named keep their default position but are not printed.
CoordinateListSettings only(std::initializer_list<std::pair<int, int>> columnsAtPositions) {
    CoordinateListSettings s;
    s.printed.fill(false);
    for (auto [c, p] : columnsAtPositions) {
        s.printed[c - 1] = true;
        s.position[c - 1] = p;
    }
    return s;
}

}  // namespace

TEST(CoordinateListLines, NumberXAndY) {
    const CoordinateListSettings s = only({{1, 1}, {3, 2}, {4, 3}});
    const ListLines l = BuildListLines(s, "", "");
    EXPECT_EQ(l.head, "|       Nr       |       X       |       Y       |");
    // Four bars and cells of 16, 15 and 15 characters make 50; the row below must have the same
    // width, or the bars would not line up.
    EXPECT_EQ(l.head.size(), 50u);
    EXPECT_EQ(l.frame, std::string(50, '-'));
    CoordinateListRow r;
    r.number = "12";
    r.X = 5512345.678;
    r.Y = 4612345.5;
    const std::string row = FormatListRow(s, r, 2, 3);
    EXPECT_EQ(row, "|             12 |    5512345.68 |    4612345.50 |");
    EXPECT_EQ(row.size(), 50u);
    // An absent coordinate is blanks.
    r.Y = 1e20;
    EXPECT_EQ(FormatListRow(s, r, 2, 3), "|             12 |    5512345.68 |               |");
}

TEST(CoordinateListLines, PositionsAndExtraColumns) {
    // Two columns at one position keep their column order; position decides the rest.
    CoordinateListSettings s = only({{5, 1}, {2, 2}, {1, 2}, {7, 3}, {8, 4}});
    // The first heading is cut to the ten characters its cell holds. The cut goes by characters,
    // not bytes, since ł and ś take two bytes each in UTF-8.
    const ListLines l = BuildListLines(s, "Właściciel działki", "nr");
    EXPECT_EQ(l.head, "|      H     |       Nr       |  Kod  | Właściciel |         nr |");
    CoordinateListRow r;
    r.number = "A7";
    r.code = "KOD";
    r.H = 101.5;
    r.extra1 = "Kowalski";
    r.extra2 = "3.50";
    EXPECT_EQ(FormatListRow(s, r, 2, 3), "|    101.500 |             A7 |   KOD |   Kowalski |       3.50 |");
    s = only({{6, 1}});
    r.oldNumber = "old";
    EXPECT_EQ(FormatListRow(s, r, 2, 3), "|        old |");
    // One cell of 12 characters between two bars gives the frame of 14.
    EXPECT_EQ(BuildListLines(s, "", "").frame, std::string(14, '-'));
}

TEST(CoordinateListLines, RowsListed) {
    CoordinateListRow r;
    EXPECT_FALSE(RowIsListed(r));
    r.code = "5";
    EXPECT_TRUE(RowIsListed(r));
    // The row is reset before the next field is set, so that a code, a height and a number are
    // each shown to be enough alone.
    r = {};
    r.H = 3;
    EXPECT_TRUE(RowIsListed(r));
    r = {};
    r.number = "1";
    EXPECT_TRUE(RowIsListed(r));
}

TEST_F(CoordinateList, SettingsAndTheirFallbacks) {
    // Neither file: columns 1 to 6, layout 1.
    CoordinateListSettings s = LoadCoordinateListSettings();
    for (int n = 0; n < 8; ++n) {
        EXPECT_EQ(s.printed[n], n < 6) << n;
        EXPECT_EQ(s.position[n], n + 1);
    }
    EXPECT_EQ(s.layout, 1);
    // druk2.cfg: a printed byte and a position byte per column.
    write(root_ + "/projekty/druk2.cfg", std::string("\1\3\0\2\1\1\0\4\0\5\0\6\1\7\0\x08", 16));
    s = LoadCoordinateListSettings();
    // The bytes go in pairs: column 1 is 1, 3, printed at position 3, and column 2 is 0, 2, left
    // out. The text was given its length of 16 because it holds zero bytes.
    EXPECT_TRUE(s.printed[0]);
    EXPECT_EQ(s.position[0], 3);
    EXPECT_FALSE(s.printed[1]);
    EXPECT_TRUE(s.printed[2]);
    EXPECT_TRUE(s.printed[6]);
    EXPECT_EQ(s.position[6], 7);
    // druk_wsp.INI wins; missing keys take their defaults.
    write(root_ + "/bin/druk_wsp.INI", "[Druk]\r\njest3=0\r\nkol3=9\r\ntyp=2\r\natr1=idd\r\nwzor=moj\r\n");
    s = LoadCoordinateListSettings();
    EXPECT_TRUE(s.printed[0]);
    EXPECT_FALSE(s.printed[2]);
    // druk2.cfg is still there and has column 5 off, so a printed column 5 shows that a missing
    // key does not fall back to that file.
    EXPECT_TRUE(s.printed[4]);
    // Column 6 is off by default once the INI exists, though it is on when neither file does.
    EXPECT_FALSE(s.printed[5]);
    EXPECT_EQ(s.position[2], 9);
    EXPECT_EQ(s.layout, 2);
    EXPECT_EQ(s.attributes[0], "idd");
    EXPECT_EQ(s.templateName, "moj");
    // Written whole and read back.
    s.extra1 = "opis";
    s.printed[7] = true;
    s.position[7] = 2;
    SaveCoordinateListSettings(s);
    const CoordinateListSettings back = LoadCoordinateListSettings();
    EXPECT_EQ(back.extra1, "opis");
    EXPECT_TRUE(back.printed[7]);
    EXPECT_EQ(back.position[7], 2);
    EXPECT_EQ(back.layout, 2);
}

TEST_F(CoordinateList, WrittenAsReportMarkup) {
    const CoordinateListSettings s = only({{1, 1}, {3, 2}, {4, 3}});
    TReportOutput output;
    output.ResultsJournal = false;
    CoordinateListWriter w(s, ListOptions{});
    w.BeginCoordinateList("", "", output, root_ + "/projekty/P");
    CoordinateListRow r;
    r.number = "1";
    r.X = 10;
    r.Y = 20;
    w.WriteCoordinateListRow(r);
    w.EndCoordinateList();
    const std::vector<std::string> lines = ReadReportFile(ReportTempFile());
    // This has to stop the test on a wrong count, because the loop below indexes the seven
    // expected entries by the line number.
    ASSERT_EQ(lines.size(), 7u);
    struct Expected {
        std::string text;
        std::uint8_t kind;
    } expected[] = {
        {"^j\"0\"b\"1\"h\"3\"t\"1\"^WYKAZ WSPÓŁRZĘDNYCH", kReportTitle},
        {"^b\"0\"h\"2.2\"^", kReportBody},
        {std::string(50, '-'), kReportHead},
        {"^j\"1\"b\"1\"^|       Nr       |       X       |       Y       |", kReportHead},
        {"^j\"2\"b\"0\"^" + std::string(50, '-'), kReportHead},
        {"|              1 |         10.00 |         20.00 |", kReportBody},
        {std::string(50, '-'), kReportEnd},
    };
    for (std::size_t i = 0; i < lines.size(); ++i) {
        std::string text;
        std::uint8_t kind = 0;
        ASSERT_TRUE(DecodeReportLine(lines[i], text, kind));
        EXPECT_EQ(text, expected[i].text) << i;
        EXPECT_EQ(kind, expected[i].kind) << i;
    }
}
