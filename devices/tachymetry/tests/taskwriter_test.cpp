/*
 * Checks how a TaskWriter turns station names into file paths and writes tasks. Begin or
 * BeginVisit opens a task, Write adds rows, RewriteLast replaces the newest one, and Close takes a
 * last record for the header and puts the file in place, while Discard drops the task. When the
 * file name is taken, a question callback can offer another name or let the old file be replaced.
 * Results are read back from disk as station rows, raw ini keys or plain text.
 */
#include "devices/tachymetry/taskwriter.h"

#include <gtest/gtest.h>
#include <filesystem>
#include <string>
#include <vector>

#include "devices/tachymetry/tests/transferfixture.h"
#include "platform/ini/bigini.h"

namespace kavro::transfer {
namespace {

using testing::TaskFolderTest;

// Dots and both kinds of slash become underscores, so the name stays a single file name with one
// dot, before the extension. A blank name gives an empty string without an extension, which a
// caller can tell from a usable name.
TEST(TaskFileName, OneRuleForEveryName) {
    const struct {
        const char* station;
        const char* file;
    } cases[] = {
        {"12.5", "12_5.tch"}, {"st.1", "st_1.tch"}, {"a/b", "a_b.tch"}, {"a\\b", "a_b.tch"},
        {"  7 ", "7.tch"},    {"100", "100.tch"},   {"", ""},           {"   ", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(TaskFileName(c.station), c.file) << c.station;
}

class TaskWriterTest : public TaskFolderTest {};

TEST_F(TaskWriterTest, RowsAndTheHeaderAsTheTachymetryReadsThem) {
    TaskWriter w(dir_);
    ASSERT_TRUE(w.Begin("12.5"));
    ObservationRecord a;
    a.number = "101";
    // Dots are taken out of a code: K.12 is read back as K12, and a lone dot leaves no code.
    a.code = "K.12";
    a.direction = 123.45678;
    a.distance = 10.12345;
    a.vertical = 99.5;
    a.targetHeight = 1.5;
    w.Write(a);
    ObservationRecord b;
    b.number = "102";
    b.code = ".";
    b.direction = 1e15;  // absent from here on
    b.distance = 2e20;
    w.Write(b);
    // Date and time belong to the writer and not to a record. They go out with the header, so they
    // can be set after the rows but must be set before Close.
    w.TaskDate = "2005-03-07";
    w.TaskTime = "9:05";
    // The closing record fills the header, and its fields change their meaning: targetHeight is
    // the instrument height, a distance of 1 stands for reduced distances and a vertical of 0 for
    // zenith angles. The empty number makes the station take its name from the file.
    ObservationRecord st;
    st.number = "";
    st.distance = 1.00004;  // written with 4 decimals: 1
    st.vertical = 0;
    st.targetHeight = 1.55;
    ASSERT_TRUE(w.Close(st)) << w.Error();
    ASSERT_EQ(w.Written().size(), 1u);
    EXPECT_EQ(w.Written()[0], path("12_5.tch"));

    const tachy::Station s = station("12_5.tch");
    EXPECT_EQ(s.Data.Number, "12_5");  // the file name up to its first "."
    EXPECT_DOUBLE_EQ(s.Data.InstrumentHeight, 1.55);
    EXPECT_EQ(s.Data.Date, "2005-03-07");
    EXPECT_EQ(s.Data.Time, "9:05");
    EXPECT_EQ(s.Distances, tachy::DistanceMode::Reduced);
    EXPECT_EQ(s.Verticals, tachy::VerticalMode::Zenith);
    EXPECT_EQ(s.Rows[1].Number, "101");
    EXPECT_EQ(s.Rows[1].Code, "K12");
    // Neither record sets a reference flag, yet both rows come back as references, because that is
    // the default.
    EXPECT_TRUE(s.Rows[1].Reference);
    EXPECT_DOUBLE_EQ(s.Rows[1].Direction, 123.4568);
    EXPECT_DOUBLE_EQ(s.Rows[1].Distance, 10.1235);
    EXPECT_DOUBLE_EQ(s.Rows[1].TargetHeight, 1.5);
    EXPECT_EQ(s.Rows[2].Code, "");
    EXPECT_TRUE(s.Rows[2].Reference);
    EXPECT_FALSE(tachy::Present(s.Rows[2].Direction));
    EXPECT_FALSE(tachy::Present(s.Rows[2].Distance));
}

TEST_F(TaskWriterTest, AnEmptyTaskTakesItsNameAsStation) {
    TaskWriter w(dir_);
    ASSERT_TRUE(w.Begin("st.1"));
    ASSERT_TRUE(w.Close(ObservationRecord{}));
    // The raw keys are read to see the stored text, and the "?" default would reveal a key that
    // was not written. An empty closing record leaves i at 1e20, which is in the range read as
    // absent, and both mode keys at 0.
    TBigIniFile ini(path("st_1.tch"));
    EXPECT_EQ(ini.ReadString("0", "ST", "?"), "st_1");
    EXPECT_EQ(ini.ReadString("0", "i", "?"), "1e20");
    EXPECT_EQ(ini.ReadString("0", "D_zred", "?"), "0");
    EXPECT_EQ(ini.ReadString("0", "DH", "?"), "0");
}

// The question sees the name the file gets, and the old task is replaced
// only when the new one has been written.
TEST_F(TaskWriterTest, ClashesAreAskedAboutTheFileThatIsWritten) {
    write(path("12_5.tch"), "[0]\nST=old\n");
    write(path("13.tch"), "[0]\nST=thirteen\n");
    std::vector<std::string> asked;
    std::vector<std::optional<std::string>> answers = {std::string("a b"), std::string("13"), std::nullopt};
    std::vector<bool> bad;
    // Each question uses up one answer, so the list must be filled before a call that can clash;
    // front() on an empty vector is undefined. An empty optional is the answer No.
    TaskWriter w(dir_, [&](const std::string& shown, bool wasBad) -> std::optional<std::string> {
        asked.push_back(shown);
        bad.push_back(wasBad);
        const auto a = answers.front();
        answers.erase(answers.begin());
        return a;
    });
    // A bad name is refused, a taken one asked about in turn, No replaces it.
    EXPECT_EQ(w.ResolveTaskPath("12.5"), path("13.tch"));
    EXPECT_EQ(asked, (std::vector<std::string>{"12_5", "12_5", "13"}));
    EXPECT_EQ(bad, (std::vector<bool>{false, true, false}));

    // Begun and dropped: the file that was there stays.
    answers = {std::nullopt};
    ASSERT_TRUE(w.Begin("12.5"));
    w.Write(ObservationRecord{"1", "", 5, 100, 100, 0, false});
    w.Discard();
    EXPECT_EQ(read(path("12_5.tch")), "[0]\nST=old\n");
    // A free new name is taken at once.
    answers = {std::string("12b")};
    ASSERT_TRUE(w.Begin("12.5"));
    w.Write(ObservationRecord{"1", "", 5, 100, 100, 0, false});
    ASSERT_TRUE(w.Close(ObservationRecord{}));
    EXPECT_EQ(read(path("12_5.tch")), "[0]\nST=old\n");
    EXPECT_EQ(station("12b.tch").Rows[1].Number, "1");
    // No temporary file is left behind.
    EXPECT_EQ(files().size(), 3u);
}

TEST_F(TaskWriterTest, AFailedWriteLeavesTheOldTask) {
    write(path("5.tch"), "[0]\nST=old\n");
    TaskWriter w(dir_ + "/missing-folder");
    // Begin succeeds even though the folder does not exist. The failure shows at Close, which
    // returns false, names the file in the error text and adds nothing to the written list.
    ASSERT_TRUE(w.Begin("5"));
    w.Write(ObservationRecord{"1", "", 5, 100, 100, 0, false});
    EXPECT_FALSE(w.Close(ObservationRecord{}));
    EXPECT_NE(w.Error().find("5.tch"), std::string::npos) << w.Error();
    EXPECT_EQ(read(path("5.tch")), "[0]\nST=old\n");
    EXPECT_TRUE(w.Written().empty());
}

TEST_F(TaskWriterTest, RewritingTouchesOnlyTheOpenTasksLastRow) {
    TaskWriter w(dir_);
    EXPECT_FALSE(w.RewriteLast(ObservationRecord{}));
    ASSERT_TRUE(w.Begin("1"));
    EXPECT_FALSE(w.RewriteLast(ObservationRecord{}));  // no row yet: not the header
    w.Write(ObservationRecord{"a", "", 1, 2, 3, 4, false});
    w.Write(ObservationRecord{"b", "", 1, 2, 3, 4, false});
    // The new row takes the place of b and does not follow it, so the task still ends at row 2.
    EXPECT_TRUE(w.RewriteLast(ObservationRecord{"c", "", 9, 8, 7, 6, false}));
    ASSERT_TRUE(w.Close(ObservationRecord{}));
    const tachy::Station s = station("1.tch");
    EXPECT_EQ(s.Rows[1].Number, "a");
    EXPECT_EQ(s.Rows[2].Number, "c");
    EXPECT_DOUBLE_EQ(s.Rows[2].Distance, 9);
    EXPECT_EQ(s.Rows.LastDataRow(), 2);
}

// A station set up again in one transfer gets "-1", "-2", ... whole, past
// nine and past a hundred; other names and plain Begin count nothing.
TEST_F(TaskWriterTest, AStationSetUpAgainGetsTheNextSuffix) {
    TaskWriter w(dir_);
    std::vector<std::string> names;
    // Visit i, counted from 0, gets the suffix -i, and the first gets none. The padded name at i =
    // 50 must count as the same station and become 12-50; counted apart, it would overwrite
    // 12.tch.
    for (int i = 0; i < 102; ++i) {
        ASSERT_TRUE(w.BeginVisit(i == 50 ? " 12 " : "12"));
        ASSERT_TRUE(w.Close(ObservationRecord{"12", "", 0, NoValue, 0, NoValue, false}));
    }
    // Plain Begin leaves the count alone: it writes 12.tch over the first visit's file, and the
    // later BeginVisit for 12 is still the 103rd visit, with suffix -102.
    ASSERT_TRUE(w.Begin("12"));
    ASSERT_TRUE(w.Close(ObservationRecord{}));
    ASSERT_TRUE(w.BeginVisit("7"));
    ASSERT_TRUE(w.Close(ObservationRecord{}));
    ASSERT_TRUE(w.BeginVisit("12"));
    ASSERT_TRUE(w.Close(ObservationRecord{}));
    ASSERT_TRUE(w.BeginVisit("13"));
    ASSERT_TRUE(w.Close(ObservationRecord{}));
    for (const std::string& p : w.Written()) names.push_back(std::filesystem::path(p).filename().string());
    // The loop writes 102 tasks and the calls after it four more.
    ASSERT_EQ(names.size(), 106u);
    EXPECT_EQ(names[0], "12.tch");
    EXPECT_EQ(names[1], "12-1.tch");
    EXPECT_EQ(names[9], "12-9.tch");
    EXPECT_EQ(names[10], "12-10.tch");
    EXPECT_EQ(names[50], "12-50.tch");
    EXPECT_EQ(names[101], "12-101.tch");
    EXPECT_EQ(names[102], "12.tch");
    EXPECT_EQ(names[103], "7.tch");
    EXPECT_EQ(names[104], "12-102.tch");
    EXPECT_EQ(names[105], "13.tch");
    EXPECT_EQ(files().size(), 105u);  // 12.tch twice
    EXPECT_FALSE(w.BeginVisit("  "));
}

// The levelling, traverse and orthogonal-survey tasks go by the same rule,
// with their own extension; a question may give the task up.
TEST_F(TaskWriterTest, OtherTasksResolveByTheSameRuleWithTheirExtension) {
    EXPECT_EQ(TaskFileName("12.5", ".niw"), "12_5.niw");
    // Two dots and a backslash make the three leading underscores, so the result holds no step
    // into another folder.
    EXPECT_EQ(TaskFileName("..\\up/LINIA", ".ort"), "___up_LINIA.ort");
    EXPECT_EQ(ResolveTaskPath(dir_, "L1", ".niw", {}), path("L1.niw"));
    write(path("L1.niw"), "x");
    write(path("L2.niw"), "x");
    write(path("L3.tch"), "x");
    std::vector<std::string> shown;
    std::vector<std::optional<std::string>> answers = {"L2", "L3"};
    const ClashQuestion ask = [&](const std::string& n, bool) {
        shown.push_back(n);
        const std::optional<std::string> a = answers.front();
        answers.erase(answers.begin());
        return a;
    };
    // L2.niw is taken, L3 free as a levelling task.
    EXPECT_EQ(ResolveTaskPath(dir_, "L1", ".niw", ask), path("L3.niw"));
    EXPECT_EQ(shown, (std::vector<std::string>{"L1", "L2"}));
    answers = {std::nullopt};
    // No keeps the taken name, and the slash at the end of the folder is not doubled in the path.
    EXPECT_EQ(ResolveTaskPath(dir_ + "/", "L1", ".niw", ask), path("L1.niw"));
    answers = {std::string(kSkipTask)};
    EXPECT_EQ(ResolveTaskPath(dir_, "L1", ".niw", ask), "");
    // An empty path means there is no task to write. A blank name has to return it without a
    // question, because the last answer has been used up.
    EXPECT_EQ(ResolveTaskPath(dir_, " ", ".niw", ask), "");
}

}  // namespace
}  // namespace kavro::transfer
