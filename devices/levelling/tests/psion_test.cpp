// The Psion handheld's levelling lines, traverses and offset surveys, and
// their tasks as the levelling, traverse and orthogonal-survey windows read
// them.
#include "devices/levelling/psion.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "compute/basic/orthotask.h"
#include "compute/traverses/levelling/niwtask.h"
#include "compute/traverses/traverse/plgtask.h"
#include "devices/levelling/psiontasks.h"
#include "platform/ini/bigini.h"
#include "platform/testsupport/temp_folder.h"

namespace kavro::transfer {
namespace {

namespace fs = std::filesystem;
using levelling::LevellingRow;
// The row checks compare absent values with this marker through EXPECT_DOUBLE_EQ, which works only
// for a marker that equals itself; a NaN would fail every such check.
constexpr double N = levelling::NoValue;

// Gives the reader the bytes in pieces of the given size, 0 meaning the whole at once, so a line,
// a number or a CR LF pair may be cut anywhere. Finish comes last because sights still held for a
// later station are written there.
template <class Reader>
void feed(Reader& reader, const std::string& bytes, std::size_t piece) {
    const std::size_t step = piece == 0 ? std::max<std::size_t>(bytes.size(), 1) : piece;
    // substr stops at the end of the data, so the last piece may be shorter than the step.
    for (std::size_t at = 0; at < bytes.size(); at += step) reader.Feed(std::string_view(bytes).substr(at, step));
    reader.Finish();
}

// One expected row. The single intermediate value stands for IntermediateII; expectRows demands
// that IntermediateI is absent in every row.
struct Row {
    const char* number;
    double distance, readingI, readingII, intermediate;
};

void expectRows(const PsionLevellingReader& r, const std::vector<Row>& rows, const std::string& where) {
    // The count is an ASSERT because the loop below indexes the reader's rows by the expected
    // list. It leaves this helper only, and the calling test goes on after it.
    ASSERT_EQ(r.RowCount(), static_cast<int>(rows.size())) << where;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const LevellingRow& o = r.Rows()[i];
        const std::string at = where + ", row " + std::to_string(i + 1);
        EXPECT_EQ(o.Number, rows[i].number) << at;
        EXPECT_DOUBLE_EQ(o.Distance, rows[i].distance) << at;
        EXPECT_DOUBLE_EQ(o.ReadingI, rows[i].readingI) << at;
        EXPECT_DOUBLE_EQ(o.ReadingII, rows[i].readingII) << at;
        EXPECT_DOUBLE_EQ(o.IntermediateII, rows[i].intermediate) << at;
        EXPECT_DOUBLE_EQ(o.IntermediateI, N) << at;
    }
}

const std::string kWorkAboutLine = "12 13\t1523.6 \t2476.1 \t1523.8 \t2476.3 \t25.31 \t24.12";

// The name line and the heading line give no rows. A held intermediate sight goes before the two
// rows of the next station, so P5 precedes 12, while P6, with no station after it, comes out at
// Finish. The same rows must come from whole input, single bytes and pieces of seven.
TEST(PsionLevellingReader, WorkAboutLinesInAnyPieces) {
    const std::string file = "LINIA1.NIW\r\nNr\tOdczyty\r\n"
                             "P5\t1111.1 \t0 \t0 \t0 \t8.5 \t0\r\n" +  // intermediate sight, held
                             kWorkAboutLine + "\r\n" +
                             "20 21\t1000.04 \t0 \t1001.0 \t\t10 \t11\r\n"  // B's reading I absent, zero
                             "P6\t2222.2 \t\t\t\t9\r\n";  // held to the end of the file
    for (const std::size_t piece : {0u, 1u, 7u}) {
        PsionLevellingReader r(PsionDevice::WorkAbout);
        feed(r, file, piece);
        expectRows(r,
                   {{"P5", 8.5, N, N, 1111.1},
                    {"12", 25.31, 1523.6, 1523.8, N},
                    {"13", 24.12, 2476.1, 2476.3, N},
                    {"20", 10, 1000.0, 1001.0, N},
                    {"21", 11, N, N, N},
                    {"P6", 9, N, N, 2222.2}},
                   "piece " + std::to_string(piece));
        EXPECT_TRUE(r.Problems().empty());
    }
}

// Lines with "$" pair up into a station, here 7 and 8, and the lines without it are intermediate
// sights. Unlike the WorkAbout order, a held sight follows the station it preceded in the file: P1
// is read first but written third.
TEST(PsionLevellingReader, OrganiserStationsTakeTheNextLineAndWriteHeldSights) {
    const std::string file = "P1\t1200.0\t0\t15.2\r\n"
                             "$7\t1520.0\t1519.8\t31.6\r\n"
                             "$8\t0987.4\t0987.6\t29.9\r\n"
                             "P2\t1300.0\t0\t0\r\n";  // held when the file ends
    for (const std::size_t piece : {0u, 1u, 7u}) {
        PsionLevellingReader r(PsionDevice::Organiser);
        feed(r, file, piece);
        // The fields are number, two readings and distance. P2 has distance 0, which becomes N,
        // and the leading zero of 0987.4 has no effect on the value.
        expectRows(r,
                   {{"7", 31.6, 1520.0, 1519.8, N},
                    {"8", 29.9, 987.4, 987.6, N},
                    {"P1", 15.2, N, N, 1200.0},
                    {"P2", N, N, N, 1300.0}},
                   "piece " + std::to_string(piece));
        // The rows keep 31.6 as read; the decimals matter when the task file is written.
        EXPECT_EQ(r.DistanceDecimals(), 0);
    }
}

TEST(PsionLevellingReader, SightsBeyondTheOldListsAreKeptAndBeyondTheTaskNamed) {
    // 600 intermediate sights before one station: more than any list held.
    std::string file = "A.NIW\r\nh\r\n";
    for (int i = 0; i < 600; ++i) file += "I" + std::to_string(i) + "\t1000 \t\t\t\t5\r\n";
    file += "1 2\t1500 \t1600 \t1501 \t1601 \t20 \t20\r\n";
    PsionLevellingReader r(PsionDevice::WorkAbout);
    feed(r, file, 0);
    // 600 held sights and the two points of the station make 602. The sights come first, so index
    // 599 is the last of them, I599.
    EXPECT_EQ(r.RowCount(), 602);
    EXPECT_EQ(r.Rows()[599].Number, "I599");
    EXPECT_TRUE(r.Problems().empty());

    // Past the task's 3000 rows: said, with the first numbers.
    std::string big = "B.NIW\r\nh\r\n";
    // Each line adds two points numbered from 0, so 1505 lines give 3010 rows and row 3001 carries
    // the number 3000.
    for (int i = 0; i < 1505; ++i) big += std::to_string(2 * i) + " " + std::to_string(2 * i + 1) + "\t1 \t2 \t3 \t4 \t5 \t6\r\n";
    PsionLevellingReader o(PsionDevice::WorkAbout);
    feed(o, big, 0);
    EXPECT_EQ(o.RowCount(), levelling::kRows);
    ASSERT_EQ(o.Problems().size(), 1u);
    // The 10 rows beyond the limit are reported in one message, with their count and then their
    // point numbers, not their row positions.
    EXPECT_NE(o.Problems()[0].find(": 10 (3000, 3001,"), std::string::npos) << o.Problems()[0];
}

// The four tie lines come first, as two coordinates and a number. Each later line holds an angle,
// a side and the number of the next station, so a station takes its own number from the line
// before it; the first takes P2, the second tie.
TEST(PsionTraverseReader, TiesByTabOrBlankAndTheNextStation) {
    const std::string file = "CIAG.CGN\r\nnaglowek\r\n"
                             "5000.00\t6000.00\tP1\r\n"
                             "5100.00\t6100.00\tP2\r\n"
                             "5432.10 6789.01 K1\r\n"  // no TAB: split at the blanks
                             "5500.00\t6900.00\tK2\r\n"
                             "123.4567\t212.345\t15\r\n"
                             "187.1234\t0\t16\r\n"
                             "201.0000\t\tX\r\n";
    for (const std::size_t piece : {0u, 1u, 7u}) {
        PsionTraverseReader r;
        feed(r, file, piece);
        const traverse::TraverseData& d = r.Data();
        EXPECT_EQ(d.Ties[traverse::K1].Number, "K1");
        EXPECT_DOUBLE_EQ(d.Ties[traverse::K1].X, 5432.10);
        EXPECT_DOUBLE_EQ(d.Ties[traverse::K1].Y, 6789.01);
        // Three measured lines make three stations. The number 16 sent for the third gives way to
        // the end tie K1, and the X on the last line starts no fourth station.
        ASSERT_EQ(r.RowCount(), 3);
        EXPECT_EQ(d.Station(1).Number, "P2");
        EXPECT_DOUBLE_EQ(d.Station(1).Angle, 123.4567);
        EXPECT_DOUBLE_EQ(d.Station(1).Side, 212.345);
        EXPECT_EQ(d.Station(2).Number, "15");
        EXPECT_DOUBLE_EQ(d.Station(2).Side, N);  // 0: no side
        EXPECT_EQ(d.Station(3).Number, "K1");    // the last station is the end point
        EXPECT_TRUE(r.Problems().empty());
    }
}

// Both kinds of slash end a folder part, blanks around the name are cut, and only the last
// extension goes: "LINIA.1.NIW" keeps its inner dot. A bare ".DOM" leaves an empty name.
TEST(ReceivedTaskName, PlainNamesOnly) {
    const struct {
        const char* sent;
        const char* name;
    } cases[] = {
        {"LINIA1.DOM", "LINIA1"},  {"C:\\POLVIK\\LINIA1.DOM", "LINIA1"}, {"..\\..\\etc\\X.NIW", "X"},
        {"a/b/../Y.CGN", "Y"},      {" Z1 .NIW ", "Z1"},                   {".DOM", ""},
        {"LINIA.1.NIW", "LINIA.1"},
    };
    for (const auto& c : cases) EXPECT_EQ(ReceivedTaskName(c.sent), c.name) << c.sent;
}

class PsionTasksTest : public kavro::testing::TempFolderTest {
protected:
    // Tasks go into the test's own folder, and files given up go into "run" beneath it. The
    // question's answer decides a clash: an empty optional replaces the old task, a string is
    // another name to try, and kSkipTask gives the task up. Without a question, the tests use
    // names that are still free.
    PsionTaskTarget target(ClashQuestion ask = {}) const {
        PsionTaskTarget t;
        t.folder = dir_;
        t.ask = std::move(ask);
        t.keepFolder = path("run");
        return t;
    }
    std::string key(const std::string& file, const std::string& section, const std::string& k) {
        TBigIniFile ini(path(file));
        return ini.ReadString(section, k, "<none>");
    }
};

TEST_F(PsionTasksTest, LevellingTasksAreWrittenWholeWithVersionTwo) {
    // An older task of the name with 20 rows and keys the new rows lack.
    levelling::Book old = levelling::EmptyBook();
    // Twenty old rows, each with a second reading and a height, outnumber the five new ones, so
    // anything merged instead of replaced would show up both in the shared rows and after them.
    for (int i = 0; i < 20; ++i) {
        old[static_cast<std::size_t>(i)].Number = "OLD" + std::to_string(i);
        old[static_cast<std::size_t>(i)].ReadingII = 999;
        old[static_cast<std::size_t>(i)].H = 100;
    }
    levelling::WriteNiwTask(path("LINIA1.niw"), old, false, 0, {});
    std::string file = "LINIA1.NIW\r\nh\r\nP5\t1111.1 \t\t\t\t8.5\r\n" + kWorkAboutLine + "\r\n20 21\t1 \t2 \t0 \t0 \t3 \t4\r\n";
    int asked = 0;
    const PsionTaskResult r =
        WriteLevellingTasks({{"LINIA1.NIW", file}}, PsionDevice::WorkAbout, target([&](const std::string& n, bool) {
                                ++asked;
                                EXPECT_EQ(n, "LINIA1");
                                return std::optional<std::string>();  // Yes: replace
                            }));
    EXPECT_EQ(asked, 1);
    ASSERT_EQ(r.written.size(), 1u);
    levelling::Book back = levelling::EmptyBook();
    const levelling::NiwReadResult read = levelling::ReadNiwTask(path("LINIA1.niw"), back, false, false);
    // One held sight and two stations of two points make five rows: P5, 12, 13, 20, 21. Row 2 of
    // the file is therefore point 12, and section 6 must be gone.
    EXPECT_EQ(read.RowsRead, 5);
    EXPECT_EQ(levelling::LastDataRow(back), 5);
    EXPECT_TRUE(read.Second);
    EXPECT_DOUBLE_EQ(back[0].IntermediateII, 1111.1);  // key "6" of a file without Ver
    // Point 21 was sent with 0 as its second reading, so no key may bring back the 999 of the old
    // fifth row.
    EXPECT_DOUBLE_EQ(back[4].ReadingII, N);            // nothing of the old rows stays
    EXPECT_DOUBLE_EQ(back[4].H, N);
    EXPECT_EQ(key("LINIA1.niw", "2", "3"), "25.31");
    EXPECT_EQ(key("LINIA1.niw", "2", "4"), "1523.6");
    EXPECT_EQ(key("LINIA1.niw", "2", "5"), "1523.8");
    EXPECT_EQ(key("LINIA1.niw", "3", "1"), "13");
    EXPECT_EQ(key("LINIA1.niw", "Niwelacja", "Ver"), "2");
    EXPECT_EQ(key("LINIA1.niw", "6", "1"), "<none>");
}

TEST_F(PsionTasksTest, OrganiserDistancesWithoutDecimals) {
    // The task is named after the received file, since Organiser data has no name line. The ".tch"
    // file is passed over and not counted in files.
    const PsionTaskResult r = WriteLevellingTasks(
        {{"NIW1.odb", "$7\t1520.0\t1519.8\t31.6\r\n$8\t0987.4\t0987.6\t29.9\r\n"}, {"X.tch", "1\t2\r\n"}},
        PsionDevice::Organiser, target());
    EXPECT_EQ(r.files, 1);
    ASSERT_EQ(r.written.size(), 1u);
    // Written without decimals, the distances round to whole numbers, 31.6 to 32 and 29.9 to 30,
    // while the readings keep their tenth.
    EXPECT_EQ(key("NIW1.niw", "1", "3"), "32");
    EXPECT_EQ(key("NIW1.niw", "2", "3"), "30");
    EXPECT_EQ(key("NIW1.niw", "2", "4"), "987.4");
}

TEST_F(PsionTasksTest, NoReplacesOnlyWithAnotherFreeNameOrKeepsTheFile) {
    levelling::Book old = levelling::EmptyBook();
    old[0].Number = "KEEP";
    levelling::WriteNiwTask(path("A.niw"), old, false, 0, {});
    levelling::WriteNiwTask(path("B.niw"), old, false, 0, {});
    const std::string text = "A.NIW\r\nh\r\n1 2\t1 \t2 \t3 \t4 \t5 \t6\r\n";
    // No, then a taken name, then a free one.
    std::vector<std::string> answers = {"B", "C"};
    std::vector<std::string> shown;
    PsionTaskResult r = WriteLevellingTasks({{"A.NIW", text}}, PsionDevice::WorkAbout,
                                            target([&](const std::string& n, bool) -> std::optional<std::string> {
                                                shown.push_back(n);
                                                // The answer is copied before the erase, which would
                                                // leave a reference to the front element invalid.
                                                const std::string a = answers.front();
                                                answers.erase(answers.begin());
                                                return a;
                                            }));
    EXPECT_EQ(shown, (std::vector<std::string>{"A", "B"}));
    ASSERT_EQ(r.written.size(), 1u);
    EXPECT_EQ(fs::path(r.written[0]).filename(), "C.niw");
    EXPECT_EQ(key("A.niw", "1", "1"), "KEEP");
    EXPECT_EQ(key("B.niw", "1", "1"), "KEEP");

    // Given up: nothing written, the file kept in the run's folder.
    r = WriteLevellingTasks({{"..\\A.NIW", text}}, PsionDevice::WorkAbout,
                            target([](const std::string&, bool) { return std::optional<std::string>(kSkipTask); }));
    EXPECT_TRUE(r.written.empty());
    EXPECT_EQ(r.skipped, (std::vector<std::string>{"A"}));
    EXPECT_EQ(key("A.niw", "1", "1"), "KEEP");
    EXPECT_TRUE(fs::exists(path("run/A.NIW")));
    ASSERT_EQ(r.problems.size(), 1u);
    EXPECT_NE(r.problems[0].find(path("run")), std::string::npos) << r.problems[0];
}

TEST_F(PsionTasksTest, NamesFromTheDataStayInTheFolder) {
    // The first line here is "h", yet the tasks are named EVIL, ODD and A_B: the name comes from
    // the received file, not from its text.
    const std::string text = "h\r\nh\r\n1 2\t1 \t2 \t3 \t4 \t5 \t6\r\n";
    const PsionTaskResult r =
        WriteLevellingTasks({{"..\\..\\EVIL.NIW", text}, {"../up/ODD.NIW", text}, {"A.B.NIW", text}},
                            PsionDevice::WorkAbout, target());
    ASSERT_EQ(r.written.size(), 3u);
    for (const std::string& p : r.written) EXPECT_EQ(fs::path(p).parent_path(), fs::path(dir_)) << p;
    EXPECT_TRUE(fs::exists(path("EVIL.niw")));
    // The inner dot that ReceivedTaskName leaves in place becomes an underscore in the task's file
    // name.
    EXPECT_TRUE(fs::exists(path("A_B.niw")));
}

TEST_F(PsionTasksTest, TraverseTaskKeys) {
    const std::string file = "CIAG1.CGN\r\nh\r\n5000\t6000\tP1\r\n5100\t6100\tP2\r\n5200\t6200\tK1\r\n5300\t6300\tK2\r\n"
                             "123.4567\t212.345\t15\r\n150.0000\t100.1\tK1\r\n200.0000\t0\tK2\r\n";
    // Only the ".CGN" file yields a task; the levelling file beside it is left out.
    const PsionTaskResult r = WriteTraverseTasks({{"CIAG1.CGN", file}, {"L.NIW", "x"}}, target());
    ASSERT_EQ(r.written.size(), 1u);
    EXPECT_EQ(key("CIAG1.plg", "1", "1"), "P2");
    EXPECT_EQ(key("CIAG1.plg", "1", "3"), "123.4567");
    // The side is written with two decimals, 212.345 becoming 212.35, while the angle keeps its
    // four.
    EXPECT_EQ(key("CIAG1.plg", "1", "4"), "212.35");
    EXPECT_EQ(key("CIAG1.plg", "2", "1"), "15");
    // Ties have their own sections, numbered in the order sent, so K1 is the third. Whole
    // coordinates are written without decimals.
    EXPECT_EQ(key("CIAG1.plg", "N3", "1"), "K1");
    EXPECT_EQ(key("CIAG1.plg", "N3", "3"), "5200");
    traverse::TraverseData back;
    EXPECT_TRUE(traverse::ReadPlgTask(path("CIAG1.plg"), back).Ok);
    EXPECT_EQ(back.LastDataRow(), 3);
    EXPECT_EQ(back.Station(3).Number, "K1");
    EXPECT_DOUBLE_EQ(back.Station(3).Side, N);
}

TEST_F(PsionTasksTest, OffsetSurveyReplacesItsTaskKeepingABackup) {
    // The transfer is framed by \x02 before the name and \x18 at the end. A hex escape takes in
    // every hex digit after it and stops here because L is none; a name starting with A to F would
    // need the literal split.
    const std::string stream = "\x02LINIA1.DOM\r\n"
                               "1\t\t1000.00\t2000.00\t100.00\r\n"
                               "2\tk\t1100.00\t2000.00\t101.00\r\n"
                               "3\tpl\t10.00\t-2.50\t100.50\t\t1.5\r\n"
                               "\r\n"
                               "4\t\t\t1.0\r\n"  // no running distance: said, not written
                               "5\t\t50.25\t3.10\r\n\x18";
    // The old task differs in its start point and fills 20 rows, so both the backup and any
    // leftover rows can be recognised.
    ortho::OrthoTask old;
    old.start.number = "OLD";
    for (int i = 0; i < 20; ++i) old.rows[static_cast<std::size_t>(i)].c3 = i;
    ortho::WriteOrthoTask(path("LINIA1.ort"), old, {});
    const std::vector<ReceivedFile> files = SplitWorkAboutStream(stream);
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0].name, "LINIA1.DOM");
    const PsionTaskResult r = WriteOrthoTasks(files, target([](const std::string&, bool) {
        return std::optional<std::string>();
    }));
    ASSERT_EQ(r.written.size(), 1u);
    EXPECT_EQ(fs::path(r.written[0]).filename(), "LINIA1.ort");
    // The task replaced is still readable under the extension ".or~".
    EXPECT_EQ(ortho::ReadOrthoTask(path("LINIA1.or~")).start.number, "OLD");
    const ortho::OrthoTask t = ortho::ReadOrthoTask(path("LINIA1.ort"));
    // The first two lines become the start and end points, not survey rows, so the rows begin with
    // point 3.
    EXPECT_EQ(t.start.number, "1");
    EXPECT_DOUBLE_EQ(t.end.X, 1100.0);
    EXPECT_EQ(t.end.code, "k");
    EXPECT_EQ(t.rows[0].number, "3");
    EXPECT_DOUBLE_EQ(t.rows[0].c4, -2.5);
    EXPECT_DOUBLE_EQ(t.rows[0].hTarget, 1.5);
    // The blank line and the refused point 4 leave no gap: point 5 takes the row directly after
    // point 3.
    EXPECT_EQ(t.rows[1].number, "5");
    EXPECT_FALSE(ortho::present(t.rows[2].c3));  // the old 20 rows are gone
    ASSERT_EQ(r.problems.size(), 1u);
    EXPECT_NE(r.problems[0].find("(4)"), std::string::npos) << r.problems[0];
}

// The written task read back as the levelling window does computes the line.
TEST_F(PsionTasksTest, AWorkAboutLineComputesFromItsTask) {
    // Both runs agree at each station: 1500 - 1200 and 1501 - 1201 give 300 mm, then 1300 - 1100
    // and 1301 - 1101 give 200 mm. The sum of 0.5 m equals the known difference 100.5 - 100.0.
    const std::string file = "RP.NIW\r\nh\r\n"
                             "RP1 1\t1500 \t1200 \t1501 \t1201 \t20 \t20\r\n"
                             "P5\t1400 \t\t\t\t5\r\n"
                             "1 RP2\t1300 \t1100 \t1301 \t1101 \t20 \t20\r\n";
    ASSERT_EQ(WriteLevellingTasks({{"RP.NIW", file}}, PsionDevice::WorkAbout, target()).written.size(), 1u);
    levelling::Book back = levelling::EmptyBook();
    levelling::ReadNiwTask(path("RP.niw"), back, false, false);
    const levelling::LineResult r =
        levelling::ComputeLevellingLine(back, levelling::ToleranceBasis::Length, [](const std::string& n) {
            // Heights are known for the two end points only; every other number gets an empty
            // optional and has to be computed.
            return n == "RP1" ? std::optional<double>(100.0) : n == "RP2" ? std::optional<double>(100.5) : std::nullopt;
        });
    EXPECT_TRUE(r.Error.empty()) << r.Error;
    EXPECT_EQ(r.Stations, 2);
    EXPECT_NEAR(r.Measured, 0.5, 1e-9);
    EXPECT_NEAR(r.Fh, 0.0, 1e-9);
    // The rows run RP1, 1, P5, 1, RP2, as the held sight goes before the second station. Index 1
    // is point 1, at 100.0 + 0.3, and index 2 is the intermediate sight P5, which must get a
    // height too.
    EXPECT_NEAR(back[1].H, 100.3, 1e-9);
    EXPECT_TRUE(levelling::Present(back[2].H));
}

}  // namespace
}  // namespace kavro::transfer
