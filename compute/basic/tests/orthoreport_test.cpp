/*
 * Builds small offset-measurement tasks in memory, computes them with ComputeOrtho and compares
 * the report lines, the converted RTF, the stored report flags and the batch run with expected
 * values. computedTask supplies the geometry: a base line of exactly 100 m with direction (0.6,
 * 0.8). The first three tests look at returned lines alone, while those on the fixture also write
 * files and so get a temporary folder tree. ComputeOrtho has to run before the report body, which
 * takes the lengths it returns; one test passes empty lengths on purpose to pin down the
 * uncomputed case.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "compute/basic/orthoreport.h"
#include "compute/basic/orthotask.h"
#include "core/reports/markup.h"
#include "core/reports/rtfconvert.h"
#include "settings/paths.h"
#include "settings/reportoutput.h"
#include "settings/testsupport/programfolders.h"

using namespace kavro::ortho;

namespace {

class OrthoReportTest : public ::testing::Test {
protected:
    // Runs before each fixture test, so no test sees files left by another; bin exists but is
    // empty, which the flag test relies on.
    void SetUp() override {
        // mkdtemp overwrites the six X characters in place, so it needs this writable string, and
        // root_ can be taken from it only after the call succeeded.
        std::string tmpl = std::string(KAVRO_TEST_BINARY_DIR) + "/orthoreport-XXXXXX";
        ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
        root_ = tmpl;
        std::filesystem::create_directories(root_ + "/program/bin");
        std::filesystem::create_directories(root_ + "/projekt");
        ProgramDir = root_ + "/program";
    }
    void TearDown() override {
        std::filesystem::remove_all(root_);
    }
    static std::string read(const std::string& p) {
        std::ifstream in(p, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    std::string root_;
    // Constructed with the fixture, hence before SetUp reassigns the global ProgramDir, and
    // destroyed after TearDown has removed the folder.
    ScopedProgramFolders folders_;
};

// The line runs 60 along X and 80 along Y, so its length is 100 and the measured 100.05 differs by
// 0.05. A row with c3 = 0 and c4 = 2 lands at X = 1000 - 0.8 * 2 = 998.40 and Y = 2000 + 0.6 * 2 =
// 2001.20. Rows must not exceed kRows, the size of the array.
OrthoTask computedTask(int rows) {
    OrthoTask t;
    t.start = {"100", "", 1000, 2000, 100.5, NoValue};
    t.end = {"101", "", 1060, 2080, 101.25, 100.05};
    for (int i = 0; i < rows; ++i) {
        t.rows[i].number = std::to_string(i + 1);
        t.rows[i].c3 = i * 0.1;
        t.rows[i].c4 = 2;
        t.rows[i].dh = 0.5;
        t.rows[i].hTarget = 1.25;
        // Needs dh, hTarget and the start height set first: H becomes 100.5 + 0.5 - 1.25 = 99.75,
        // the 99.750 seen in the reports.
        ApplyHeightDifference(t, t.rows[i]);
    }
    return t;
}

}  // namespace

TEST(OrthoReport, TableWidthsFollowTheFlags) {
    OrthoTask t = computedTask(2);
    t.end.length = NoValue;
    const OrthoLengths len = ComputeOrtho(t, {}, {});
    // A height column takes 11 characters, so the bare table of 73 grows to 84 with one and to 106
    // with three. The last case turns on the second flag alone, and its tail shows that this is
    // the column of H.
    struct Case {
        OrthoReportFlags flags;
        std::size_t width;
        const char* tail;
    } cases[] = {
        {{false, false, false, false}, 73, "|              1|        0.00 |        2.00 |      998.40 |     2001.20 |"},
        {{true, true, true, false}, 106, "        2.00 |      998.40 |     2001.20 |    0.500 |   99.750 |    1.250 |"},
        {{false, true, false, false}, 84, "     2001.20 |   99.750 |"},
    };
    for (const Case& c : cases) {
        const auto lines = OrthoReportBody(t, len, c.flags, {});
        std::size_t rows = 0;
        for (const auto& l : lines) {
            // Indexing an empty std::string at 0 yields a null character, so blank lines pass
            // through these tests without a length check.
            if ((l.kind == kReportHead || l.kind == kReportEnd) && l.text[0] == '-') {
                EXPECT_EQ(l.text, std::string(c.width, '-'));
            }
            if (l.kind == kReportBody && l.text[0] == '|') {
                ++rows;
                EXPECT_EQ(l.text.size(), c.width) << l.text;
            }
        }
        EXPECT_EQ(rows, 2u);
        bool found = false;
        // The tail is searched in every line because the first two cases match the first row only
        // by its c3 of 0.00 or by its shared end columns.
        for (const auto& l : lines) found = found || l.text.find(c.tail) != std::string::npos;
        EXPECT_TRUE(found) << c.tail;
        EXPECT_EQ(lines.back().kind, kReportEnd);
    }
}

TEST(OrthoReport, LineDataAndLengths) {
    OrthoTask t = computedTask(1);
    const OrthoLengths len = ComputeOrtho(t, {}, {});
    OrthoReportFlags flags;
    flags.H = true;
    const auto lines = OrthoReportBody(t, len, flags, {});
    ASSERT_GE(lines.size(), 6u);
    EXPECT_EQ(lines[0].text, "Dane prostej:");
    EXPECT_EQ(lines[1].text, "Nr początkowy :             100, X =      1000.00, Y =      2000.00, H =    100.500");
    EXPECT_EQ(lines[2].text, "Nr końcowy    :             101, X =      1060.00, Y =      2080.00, H =    101.250");
    // The real deviation is measured minus computed length: 100.050 - 100.000 = 0.050.
    EXPECT_EQ(lines[3].text, "Długość pomierzona:  100.050 m,  Odchyłka rzeczywista:    0.050 m");
    EXPECT_EQ(lines[4].text, "Długość obliczona:  100.000 m,  Odchyłka dopuszczalna:    0.116 m");
    EXPECT_EQ(lines[5].text, "Długość zredukowana:  100.050 m");
    const auto head = OrthoReportHead(t, {});
    ASSERT_EQ(head.size(), 2u);
    EXPECT_EQ(head[0].kind, kReportTitle);
    EXPECT_EQ(head[0].text, "^j\"0\"b\"1\"h\"3\"t\"1\"^DOMIARY -> WSPÓŁRZĘDNE - 100; 101");
    EXPECT_EQ(head[1].text, "^b\"0\"h\"2.2\"^");

    SwitchDirection(t, false);
    const auto back = OrthoReportBody(t, ComputeOrtho(t, {}, {}), {}, {});
    EXPECT_EQ(back[3].text, "Długość obliczona  :  100.000");
    EXPECT_EQ(back[5].text.find("^j\"1\"b\"1\"^|       Nr      |      X      |      Y      |   Bieżąca   |"), 0u)
        << back[5].text;
    EXPECT_EQ(OrthoReportHead(t, {})[0].text, "^j\"0\"b\"1\"h\"3\"t\"1\"^WSPÓŁRZĘDNE -> DOMIARY - 100; 101");
}

TEST(OrthoReport, BeforeAnyComputationAndWithAllRows) {
    OrthoTask t = computedTask(3);
    const auto lines = OrthoReportBody(t, OrthoLengths{}, {}, {});
    // rfind with position 0 is a prefix test. Table rows begin with a bar, so no line may begin
    // with one while nothing has been computed.
    for (const auto& l : lines) EXPECT_NE(l.text.rfind("|", 0), 0u) << "a row before any computation: " << l.text;
    EXPECT_EQ(lines.back().kind, kReportEnd);
    for (const auto& l : lines) EXPECT_EQ(l.text.find("zredukowana"), std::string::npos);
    // With every row filled there is no empty row to end the count, so it has to stop at the
    // array's bound.
    OrthoTask full = computedTask(kRows);
    ComputeOrtho(full, {}, {});
    EXPECT_EQ(ReportedRowCount(full), kRows);
}

TEST_F(OrthoReportTest, ReportFileConvertsToRtfWithItsTitle) {
    OrthoTask t = computedTask(2);
    const OrthoLengths len = ComputeOrtho(t, {}, {});
    TReportOutput out;
    TReportFile file;
    file.Rewrite(ReportTempFile());
    int sketchCalls = 0;
    OrthoReportFlags flags;
    flags.sketch = true;
    // The callback throws after counting. WriteOrthoReport has to absorb the exception, since
    // otherwise the test would end here and the report text would be lost with the sketch.
    WriteOrthoReport(file, out, t, len, flags, {}, [&](TReportFile&) {
        ++sketchCalls;
        throw std::runtime_error("no sketch");
    });
    // Closed before the conversion opens the same path, so that the complete text is on disk.
    file.Close();
    EXPECT_EQ(sketchCalls, 1);
    std::string rtf;
    EXPECT_EQ(ConvertReportToRtf(ReportRtfFile(), ReportTempFile(), root_ + "/projekt", &rtf),
              "DOMIARY -> WSPÓŁRZĘDNE - 100; 101");
    EXPECT_NE(rtf.find("Dane prostej:"), std::string::npos);
    EXPECT_NE(rtf.find("1000.00"), std::string::npos);
}

TEST_F(OrthoReportTest, ContentFlagsInInitIni) {
    const std::string ini = ProgramDir + "/bin/init.INI";
    // The file does not exist yet, so the second argument decides the value of the flags. Once
    // they are written, the stored zeros must win over a default of true.
    EXPECT_EQ(ReadOrthoReportFlags(ini, false), (OrthoReportFlags{}));
    EXPECT_EQ(ReadOrthoReportFlags(ini, true), (OrthoReportFlags{true, true, true, true}));
    WriteOrthoReportFlags(ini, {true, false, true, false});
    EXPECT_EQ(ReadOrthoReportFlags(ini, true), (OrthoReportFlags{true, false, true, false}));
    EXPECT_NE(read(ini).find("[Orto]"), std::string::npos);
}

TEST_F(OrthoReportTest, BatchReadsEachFileAndStopsAtAFailure) {
    std::vector<std::string> files;
    for (int i = 0; i < 3; ++i) {
        OrthoTask t = computedTask(i + 1);
        files.push_back(root_ + "/projekt/Z" + std::to_string(i) + ".ORT");
        WriteOrthoTask(files.back(), t, {});
    }
    // One task object serves the whole batch and is refilled from each file, so afterwards it
    // holds the last one, with 3 rows.
    OrthoTask task;
    std::vector<int> rows, progress;
    RunOrthoBatch(files, task,
                  {[&](OrthoTask& t) {
                       ComputeOrtho(t, {}, {});
                       rows.push_back(ReportedRowCount(t));
                   },
                   [&](int done) { progress.push_back(done); }});
    EXPECT_EQ(rows, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(progress, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(ComputedRowCount(task), 3);

    // The second path lies in a folder that does not exist. The first file is still handled, then
    // the exception leaves the batch and the files behind it are not reached; the empty progress
    // callback must be tolerated.
    files.insert(files.begin() + 1, root_ + "/projekt/missing/X.ORT");
    rows.clear();
    EXPECT_ANY_THROW(RunOrthoBatch(files, task, {[&](OrthoTask& t) { rows.push_back(ComputedRowCount(t)); }, {}}));
    EXPECT_EQ(rows, (std::vector<int>{1}));
    EXPECT_EQ(OrthoBatchQuestion(3),
              "Wykonać hurtowe obliczenie z zapisaniem raportów dla wybranych zadań (3 szt.)?");
}
