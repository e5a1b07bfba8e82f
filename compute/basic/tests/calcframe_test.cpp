// The computation window frame on a small computation of its own.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <csignal>
#include <deque>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "compute/basic/calcframe.h"
#include "compute/basic/tests/listframe.h"
#include "core/pointstore/TPolStr.h"
#include "core/pointstore/tests/pointstore_fixture.h"
#include "core/reports/markup.h"
#include "core/reports/register.h"
#include "core/services/textformat.h"
#include "platform/testsupport/qt_gui_environment.h"
#include "settings/paths.h"
#include "settings/reportoutput.h"

namespace {

using kavro::calc::CalcFrame;
using kavro::calc::CalcRow;
using kavro::calc::FileDialogRequest;
using kavro::calc::NoValue;
using kavro::calc::RowList;
using kavro::ui::Button;
using calcframe_test::ListFrame;

class CalcFrameTest : public pointstore_test::PointStoreFixture {
protected:
    void SetUp() override {
        PointStoreFixture::SetUp();
        frame_.Env.Options = options_;
        frame_.Env.ProjectsDir = ProjectsDir;
        frame_.Env.Output = &output_;
        frame_.Env.Options.WorkTableName = "T1";
        kavro::calc::TaskFileDialog() = [this](const FileDialogRequest& r) -> std::optional<std::string> {
            requests_.push_back(r);
            if (answers_.empty()) return std::nullopt;
            std::optional<std::string> a = answers_.front();
            answers_.pop_front();
            return a;
        };
    }
    void TearDown() override {
        kavro::calc::TaskFileDialog() = nullptr;
        frame_.ReleasePointTables();
        PointStoreFixture::TearDown();
    }
    std::string task(const std::string& name) const { return project() + "/" + name; }

    ListFrame frame_;
    TReportOutput output_;
    std::deque<std::optional<std::string>> answers_;
    std::vector<FileDialogRequest> requests_;
};

TEST(CalcFrameHelpers, BackupNamesAndFilters) {
    struct Case {
        const char* path;
        const char* backup;
    } cases[] = {{"/p/ZAD1.BGN", "/p/ZAD1.BG~"}, {"/p/zad1.bgn", "/p/zad1.bg~"}, {"/p/X", "/p/~"}};
    for (const Case& c : cases) EXPECT_EQ(kavro::calc::TaskBackupName(c.path), c.backup) << c.path;
    EXPECT_EQ(kavro::calc::QtFilterOf("Obliczenia biegunowe|*.bgn|Wszystkie pliki|*.*"),
              "Obliczenia biegunowe (*.bgn);;Wszystkie pliki (*.*)");
    // Several masks of one pair are one Qt pattern; an odd last part is no pair.
    struct Filter {
        const char* filter;
        const char* qt;
    } filters[] = {
        {"", ""},
        {"Tylko opis", ""},
        {"Teksty|*.txt;*.csv|Sam opis", "Teksty (*.txt *.csv)"},
        {"Tachimetria (*.tch)|*.tch|Tachimetria DOS (*.$$$)|*.$$$",
         "Tachimetria (*.tch) (*.tch);;Tachimetria DOS (*.$$$) (*.$$$)"},
        {"|*.x||", " (*.x);; ()"},
    };
    for (const Filter& f : filters) EXPECT_EQ(kavro::calc::QtFilterOf(f.filter), f.qt) << f.filter;
}

TEST(CalcFrameRows, InsertDeleteAndPasteKeepCapacity) {
    RowList rows(3, 2, 0);
    for (int i = 0; i < 3; ++i) {
        rows[i].Number = std::to_string(i + 1);
        rows[i].Values = {double(i), double(i)};
    }
    EXPECT_EQ(rows.FilledCount(), 3);
    rows.InsertAt(1);  // 1, -, 2 (3 lost)
    EXPECT_EQ(rows[0].Number, "1");
    EXPECT_TRUE(rows[1].Number.empty());
    EXPECT_EQ(rows[1].Values[0], NoValue);
    EXPECT_EQ(rows[2].Number, "2");
    EXPECT_EQ(rows.FilledCount(), 1);
    rows.DeleteAt(1);  // 1, 2, -
    EXPECT_EQ(rows[1].Number, "2");
    EXPECT_EQ(rows.FilledCount(), 2);
    // One free row: of two points only the first fits.
    const int added = rows.AppendPoints({{"A", 5, 6, 7, "KODLONG"}, {"B", 8, 9, 1, ""}}, 0, 1, -1);
    EXPECT_EQ(added, 1);
    EXPECT_EQ(rows[2].Number, "A");
    EXPECT_EQ(rows[2].Code, "KODLO");
    EXPECT_EQ(rows[2].Values[1], 6);
    EXPECT_EQ(rows.AppendPoints({{"C", 1, 1, 1, ""}}, 0, 1, -1), 0);
}

TEST_F(CalcFrameTest, CaptionFollowsTheTask) {
    EXPECT_EQ(frame_.Caption(), "Obliczenia próbne");
    frame_.OpenTask(task("ZAD1.TST"));
    EXPECT_EQ(frame_.Caption(), "Próbne (ZAD1.TST)");
    frame_.OpenTask("");
    EXPECT_TRUE(frame_.TaskFileName.empty());
}

TEST_F(CalcFrameTest, SavingTwiceKeepsOneBackupOfTheLastVersion) {
    frame_.set(0, "1", 10, 20);
    answers_ = {task("ZAD1.TST"), task("ZAD1.TST"), task("ZAD1.TST")};
    ASSERT_TRUE(frame_.SaveCommand());
    EXPECT_FALSE(frame_.Modified);
    EXPECT_EQ(requests_.at(0).folder, project());
    EXPECT_TRUE(requests_.at(0).save);
    EXPECT_FALSE(std::filesystem::exists(task("ZAD1.TS~")));
    frame_.set(0, "2", 10, 20);
    ASSERT_TRUE(frame_.SaveCommand());
    EXPECT_EQ(store_test::readFile(task("ZAD1.TS~")), "1 10 20\n");
    frame_.set(0, "3", 10, 20);
    ASSERT_TRUE(frame_.SaveCommand());
    EXPECT_EQ(store_test::readFile(task("ZAD1.TS~")), "2 10 20\n");
    EXPECT_EQ(store_test::readFile(task("ZAD1.TST")), "3 10 20\n");
    int files = 0;
    for (const auto& e : std::filesystem::directory_iterator(project()))
        if (e.path().filename().string().rfind("ZAD1", 0) == 0) ++files;
    EXPECT_EQ(files, 2);
}

TEST_F(CalcFrameTest, RefusedOverwriteWritesNothingAndKeepsModified) {
    store_test::writeFile(task("ZAD1.TST"), "old\n");
    frame_.Env.Options.WarnExistingTask = true;
    frame_.set(0, "1", 1, 2);
    ui_.queueAnswer(Button::No);
    EXPECT_FALSE(frame_.SaveTaskTo(task("ZAD1.TST")));
    EXPECT_TRUE(frame_.Modified);
    EXPECT_EQ(store_test::readFile(task("ZAD1.TST")), "old\n");
    EXPECT_FALSE(std::filesystem::exists(task("ZAD1.TS~")));
    ASSERT_FALSE(ui_.shown().empty());
    EXPECT_EQ(ui_.shown().back().message.text, "Zadanie o podanej nazwie istnieje. Kontynuować ?");
}

TEST_F(CalcFrameTest, UnsavedQuestionAnswers) {
    // Yes counts as saved only when the task was written; otherwise it is
    // Cancel and the data stay modified.
    enum class Save { None, Chosen, Refused, Fails };
    struct Case {
        const char* name;
        Button answer;
        Save save;
        int result;
        bool modifiedAfter;
        bool written;
    } cases[] = {
        {"cancel", Button::Cancel, Save::None, 3, true, false},
        {"no", Button::No, Save::None, 2, false, false},
        {"yes, dialog cancelled", Button::Yes, Save::None, 3, true, false},
        {"yes, overwrite refused", Button::Yes, Save::Refused, 3, true, false},
        {"yes, write fails", Button::Yes, Save::Fails, 3, true, false},
        {"yes, saved", Button::Yes, Save::Chosen, 1, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(task("Q.TST"));
        frame_.Env.Options.WarnExistingTask = c.save == Save::Refused;
        if (c.save == Save::Refused) store_test::writeFile(task("Q.TST"), "old\n");
        frame_.set(0, "7", 1, 2);
        ui_.queueAnswer(c.answer);
        if (c.save == Save::Refused) ui_.queueAnswer(Button::No);
        if (c.save == Save::Chosen || c.save == Save::Refused) answers_.push_back(task("Q.TST"));
        if (c.save == Save::Fails) answers_.push_back(project() + "/brak/Q.TST");
        const std::size_t before = ui_.shown().size();
        EXPECT_EQ(frame_.AskUnsaved(), c.result);
        EXPECT_EQ(frame_.Modified, c.modifiedAfter);
        EXPECT_EQ(std::filesystem::exists(task("Q.TST")) && store_test::readFile(task("Q.TST")) != "old\n", c.written);
        EXPECT_EQ(frame_.Rows[0].Number, "7");
        ASSERT_GT(ui_.shown().size(), before);
        EXPECT_EQ(ui_.shown()[before].message.text, "Dane zostały zmienione. Zapisać zmiany ?");
        EXPECT_EQ(ui_.shown()[before].message.caption, "Próbne");
    }
    frame_.Env.Options.WarnExistingTask = false;
    // What a caller does on the answer: close and clear stop, the rows stay.
    frame_.set(0, "8", 1, 2);
    ui_.queueAnswer(Button::Yes);
    EXPECT_FALSE(frame_.CanClose());
    ui_.queueAnswer(Button::Yes);
    EXPECT_FALSE(frame_.ClearCommand());
    EXPECT_EQ(frame_.Rows[0].Number, "8");
    EXPECT_TRUE(frame_.Modified);
    frame_.Modified = false;
    const std::size_t shown = ui_.shown().size();
    EXPECT_EQ(frame_.AskUnsaved(), 0);
    EXPECT_EQ(ui_.shown().size(), shown);
}

TEST_F(CalcFrameTest, CloseAndClearStopOnCancel) {
    frame_.set(0, "7", 1, 2);
    ui_.queueAnswer(Button::Cancel);
    EXPECT_FALSE(frame_.CanClose());
    EXPECT_TRUE(frame_.Modified);
    ui_.queueAnswer(Button::Cancel);
    EXPECT_FALSE(frame_.ClearCommand());
    EXPECT_EQ(frame_.Rows[0].Number, "7");
    ui_.queueAnswer(Button::No);
    EXPECT_TRUE(frame_.ClearCommand());
    EXPECT_EQ(frame_.Rows.FilledCount(), 0);
    EXPECT_FALSE(frame_.Modified);
    EXPECT_TRUE(frame_.CanClose());
}

TEST_F(CalcFrameTest, OpenReadsTheTaskAndClearsModified) {
    store_test::writeFile(task("A.TST"), "5 1.5 2.5\n6 3 4\n");
    frame_.set(3, "old", 9, 9);
    ui_.queueAnswer(Button::No);
    answers_ = {task("A.TST")};
    ASSERT_TRUE(frame_.OpenCommand());
    EXPECT_FALSE(frame_.Modified);
    EXPECT_EQ(frame_.Rows.FilledCount(), 2);
    EXPECT_TRUE(frame_.Rows[3].Number.empty());  // rows emptied before reading
    EXPECT_EQ(frame_.Rows[1].Values[1], 4);
    EXPECT_EQ(frame_.Caption(), "Próbne (A.TST)");
    EXPECT_EQ(requests_.back().filter, "Próbne|*.tst");
    // A cancelled dialog empties the task name.
    EXPECT_FALSE(frame_.OpenCommand());
    EXPECT_TRUE(frame_.TaskFileName.empty());
}

TEST_F(CalcFrameTest, StoredPointsAreFetchedBackByNumber) {
    frame_.AttachPointTables(&list());
    ASSERT_NE(frame_.WorkTable(), nullptr);
    frame_.set(0, "101", 100.25, 200.5);
    frame_.set(1, "102", -5, 7);
    frame_.ComputeCommand();
    EXPECT_EQ(frame_.computed, 1);
    EXPECT_EQ(only("101").x, 100.25);
    EXPECT_EQ(only("102").y, 7);

    CalcRow row{"102", "", {NoValue, NoValue, NoValue}};
    frame_.NumberEdited = true;
    ASSERT_TRUE(frame_.FetchIntoRow(row, 0, 1, -1));
    EXPECT_EQ(row.Values[0], -5);
    EXPECT_EQ(row.Values[1], 7);
    EXPECT_FALSE(frame_.NumberEdited);
    EXPECT_EQ(frame_.Store().AskForTwinPoints, 0);  // the switch is off again

    CalcRow missing{"999", "", {NoValue, NoValue, NoValue}};
    frame_.NumberEdited = true;
    EXPECT_FALSE(frame_.FetchIntoRow(missing, 0, 1, -1));
    EXPECT_EQ(missing.Values[0], NoValue);
    EXPECT_TRUE(frame_.NumberEdited);
}

TEST_F(CalcFrameTest, WithoutAWorkTableNothingIsFetchedOrStored) {
    frame_.Env.Options.WorkTableName = "NOSUCH";
    frame_.AttachPointTables(&list());
    EXPECT_EQ(frame_.WorkTable(), nullptr);
    frame_.set(0, "101", 1, 2);
    frame_.ComputeCommand();
    EXPECT_TRUE(rows().empty());
    PointRecord r{"101", NoValue, NoValue, NoValue, ""};
    EXPECT_FALSE(frame_.FetchPoint(r));
}

// The first number looked up without a work table says why nothing is
// found; later ones stay quiet.
TEST_F(CalcFrameTest, WithoutAWorkTableTheFirstLookupSaysWhy) {
    struct Case {
        const char* workTable;
        const char* says;
    } cases[] = {
        {"NOSUCH", "Nie można otworzyć tabeli roboczej \"NOSUCH\""},
        {"", "Projekt nie ma wybranej tabeli roboczej"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.workTable);
        ui_.clear();
        frame_.Env.Options.WorkTableName = c.workTable;
        frame_.AttachPointTables(&list());
        ASSERT_EQ(frame_.WorkTable(), nullptr);
        PointRecord empty{"", NoValue, NoValue, NoValue, ""};
        EXPECT_FALSE(frame_.FetchPoint(empty));
        EXPECT_TRUE(ui_.shown().empty()) << "an empty number looks nothing up";
        CalcRow row{"101", "", {NoValue, NoValue, NoValue}};
        EXPECT_FALSE(frame_.FetchIntoRow(row, 0, 1, -1));
        ASSERT_EQ(ui_.shown().size(), 1u);
        const std::string& text = ui_.shown()[0].message.text;
        EXPECT_EQ(text.rfind(c.says, 0), 0u) << text;
        EXPECT_NE(text.find("Współrzędne trzeba wpisać"), std::string::npos) << text;
        CalcRow again{"102", "", {NoValue, NoValue, NoValue}};
        EXPECT_FALSE(frame_.FetchIntoRow(again, 0, 1, -1));
        EXPECT_EQ(ui_.shown().size(), 1u) << "said once";
    }
    // With the work table back the points are found, and nothing is said.
    ui_.clear();
    frame_.Env.Options.WorkTableName = "T1";
    frame_.AttachPointTables(&list());
    ASSERT_NE(frame_.WorkTable(), nullptr);
    CalcRow missing{"999", "", {NoValue, NoValue, NoValue}};
    EXPECT_FALSE(frame_.FetchIntoRow(missing, 0, 1, -1));
    EXPECT_TRUE(ui_.shown().empty());
}

// Writes past `bytes` fail (EFBIG) while it lives, for root too.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &saved_);
        old_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit lim = saved_;
        lim.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &lim);
    }
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, old_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit saved_{};
    void (*old_)(int) = nullptr;
};

// A save that cannot be written completely keeps the old file and its
// backup, keeps the data modified, says why and gives false; closing then
// asks again instead of losing the rows.
TEST_F(CalcFrameTest, AFailedSaveKeepsTheOldFileAndTheQuestion) {
    store_test::writeFile(task("ZAD1.TST"), "1 10 20\n");
    store_test::writeFile(task("ZAD1.TS~"), "0 1 2\n");
    for (int i = 0; i < 20; ++i) frame_.set(i, std::to_string(100 + i), 5500000.125 + i, 6500000.25 + i);
    auto leftovers = [&] {
        int n = 0;
        for (const auto& e : std::filesystem::directory_iterator(project()))
            if (e.path().filename().string().rfind("ZAD1", 0) != 0 && e.path().filename().string()[0] == '.') ++n;
        return n;
    };
    struct Case {
        const char* name;
        std::string path;
        bool fullDisk;
        const char* why;
    } cases[] = {
        {"full disk", task("ZAD1.TST"), true, ""},
        {"no folder", project() + "/brak/ZAD1.TST", false, "folder nie istnieje"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ui_.clear();
        frame_.Modified = true;
        bool saved = true;
        {
            std::optional<FileSizeLimit> limit;
            if (c.fullDisk) limit.emplace(64);
            saved = frame_.SaveTaskTo(c.path);
        }
        EXPECT_FALSE(saved);
        EXPECT_TRUE(frame_.Modified);
        EXPECT_EQ(store_test::readFile(task("ZAD1.TST")), "1 10 20\n");
        EXPECT_EQ(store_test::readFile(task("ZAD1.TS~")), "0 1 2\n");
        EXPECT_EQ(leftovers(), 0) << "no scratch file is left";
        ASSERT_EQ(ui_.shown().size(), 1u);
        const std::string& text = ui_.shown()[0].message.text;
        EXPECT_EQ(text.rfind("Nie można zapisać zadania " + c.path + ": " + c.why, 0), 0u) << text;
        EXPECT_GT(text.size(), ("Nie można zapisać zadania " + c.path + ": ").size() + 4) << "with the reason";
        EXPECT_NE(text.find("Poprzednia wersja pliku pozostała bez zmian."), std::string::npos) << text;
    }

    // Closing: "Yes" with a save that fails keeps the window and the rows.
    ui_.clear();
    frame_.TaskFileName = task("ZAD1.TST");
    answers_ = {task("ZAD1.TST")};
    ui_.queueAnswer(Button::Yes);
    bool closes = true;
    {
        FileSizeLimit limit(64);
        closes = frame_.CanClose();
    }
    EXPECT_FALSE(closes);
    EXPECT_TRUE(frame_.Modified);
    EXPECT_EQ(frame_.Rows[0].Number, "100");
    EXPECT_EQ(store_test::readFile(task("ZAD1.TST")), "1 10 20\n");

    // The same save with room to write replaces the file and keeps one backup.
    ui_.clear();
    ASSERT_TRUE(frame_.SaveTaskTo(task("ZAD1.TST")));
    EXPECT_FALSE(frame_.Modified);
    EXPECT_EQ(store_test::readFile(task("ZAD1.TS~")), "1 10 20\n");
    EXPECT_EQ(store_test::readFile(task("ZAD1.TST")).rfind("100 5500000.125 6500000.25\n", 0), 0u);
    EXPECT_TRUE(ui_.shown().empty());
    EXPECT_EQ(leftovers(), 0);
}

TEST_F(CalcFrameTest, ReportGoesToTheTempFileOrTheJournal) {
    frame_.set(0, "11", 1, 2);
    ASSERT_TRUE(frame_.WriteReport());
    EXPECT_EQ(output_.ReportFileName, ReportTempFile());
    std::vector<std::string> lines = ReadReportFile(ReportTempFile());
    ASSERT_EQ(lines.size(), 2u);
    std::string text;
    std::uint8_t kind = 0;
    ASSERT_TRUE(DecodeReportLine(lines[0], text, kind));
    EXPECT_EQ(text, "Punkty próbne");
    EXPECT_EQ(kind, kReportTitle);

    // Journal: appended with a date line first.
    output_.ResultsJournal = true;
    ASSERT_TRUE(frame_.WriteReport());
    ASSERT_TRUE(frame_.WriteReport());
    lines = ReadReportFile(ResultsJournalFile(project()));
    ASSERT_EQ(lines.size(), 6u);
    ASSERT_TRUE(DecodeReportLine(lines[3], text, kind));
    EXPECT_EQ(kind, kReportDate);

    // No rows: the temp file is emptied.
    output_.ResultsJournal = false;
    frame_.Rows.Clear();
    ASSERT_TRUE(frame_.WriteReport());
    EXPECT_EQ(std::filesystem::file_size(ReportTempFile()), 0u);
}

TEST_F(CalcFrameTest, PrintConvertsToRtfAndOpensTheEditor) {
    int editors = 0;
    frame_.Env.OpenReportEditor = [&] { ++editors; };
    output_.ResultsJournal = true;
    frame_.set(0, "11", 1, 2);
    frame_.PrintCommand();
    // The printout went to wyniki.tmp; the journal setting is back on.
    EXPECT_TRUE(output_.ResultsJournal);
    EXPECT_EQ(output_.ReportFileName, ReportTempFile());
    EXPECT_EQ(editors, 1);
    const std::string rtf = store_test::readFile(ProgramBinFile("rap.rtf"));
    EXPECT_EQ(rtf.rfind("{\\rtf", 0), 0u);
    EXPECT_NE(rtf.find("Punkty pr"), std::string::npos);
}

// A report that cannot be written is neither filed in the register nor
// converted for the editor: the user is told which file failed.
TEST_F(CalcFrameTest, AReportThatCannotBeWrittenIsNotFiledOrPrinted) {
    int editors = 0;
    frame_.Env.OpenReportEditor = [&] { ++editors; };
    for (int i = 0; i < 20; ++i) frame_.set(i, std::to_string(100 + i), 5500000.125 + i, 6500000.25 + i);
    {
        FileSizeLimit limit(64);
        frame_.ReportCommand();
        frame_.PrintCommand();
    }
    ASSERT_EQ(ui_.shown().size(), 2u);
    for (const auto& shown : ui_.shown())
        EXPECT_EQ(shown.message.text, "Nie można zapisać raportu " + ReportTempFile());
    EXPECT_FALSE(std::filesystem::exists(ReportRegistryFile(project())));
    EXPECT_EQ(editors, 0);
    // With room again the same report is filed.
    ui_.clear();
    frame_.ReportCommand();
    ASSERT_EQ(ui_.shown().size(), 1u);
    EXPECT_EQ(ui_.shown()[0].message.text, "Raport zapisany !");
    EXPECT_TRUE(std::filesystem::exists(ReportRegistryFile(project())));
}

TEST_F(CalcFrameTest, AReportLeavesTheJournalSettingAsItWas) {
    frame_.set(0, "11", 1, 2);
    for (bool journal : {true, false}) {
        SCOPED_TRACE(journal ? "journal on" : "journal off");
        output_.ResultsJournal = journal;
        frame_.ReportCommand();
        EXPECT_EQ(output_.ResultsJournal, journal);
        EXPECT_EQ(output_.ReportFileName, ReportTempFile());
    }
    // With the setting back, results go to the journal again.
    output_.ResultsJournal = true;
    frame_.ReportCommand();
    ASSERT_TRUE(frame_.WriteReport());
    EXPECT_FALSE(ReadReportFile(ResultsJournalFile(project())).empty());
}

TEST_F(CalcFrameTest, ReportWithSketchDoesNotAskAgain) {
    // The sketch inside the report computes once more, without the report question.
    store_test::writeFile(ProgramBinFile("init.INI"), "[Obliczenia]\nPyt_rap=1\n");
    frame_.PrintSketch = true;
    frame_.set(0, "11", 1, 2);
    frame_.set(1, "12", 5, 9);
    frame_.ReportCommand();
    EXPECT_EQ(frame_.computed, 2);
    for (const auto& s : ui_.shown()) EXPECT_NE(s.message.text, "Czy zapisać raport?");
    EXPECT_FALSE(kavro::sketch::SketchForReport);
    const std::vector<std::string> lines = ReadReportFile(ReportTempFile());
    bool picture = false;
    for (const std::string& l : lines) picture = picture || l.rfind("@RYS", 0) == 0;
    EXPECT_TRUE(picture);
}

TEST_F(CalcFrameTest, PasteInsertAndDeleteSetModified) {
    TPolStr clipboard(ProgramBinFile("kody.q"));
    for (int i = 0; i < 25; ++i) clipboard.AddPoint({"P" + std::to_string(i), "", 1.0 * i, 2.0 * i, 3.0, "KOD", 0});
    frame_.Env.Clipboard = &clipboard;
    frame_.set(0, "1", 5, 5);
    frame_.Modified = false;
    // 19 free rows of 20: the list is filled to its last row.
    EXPECT_EQ(frame_.PasteCommand(frame_.Rows, 0, 1, 2), 19);
    EXPECT_TRUE(frame_.Modified);
    EXPECT_EQ(frame_.Rows[19].Number, "P18");
    EXPECT_EQ(frame_.Rows[19].Values[2], 3.0);
    EXPECT_FALSE(ui_.progressVisible());
    frame_.Modified = false;
    EXPECT_EQ(frame_.PasteCommand(frame_.Rows, 0, 1, 2), 0);  // full: nothing happens
    EXPECT_FALSE(frame_.Modified);

    frame_.InsertRow(frame_.Rows, 1);
    EXPECT_TRUE(frame_.Modified);
    EXPECT_TRUE(frame_.Rows[1].Number.empty());
    EXPECT_EQ(frame_.Rows[2].Number, "P0");
    frame_.Modified = false;
    frame_.DeleteRow(frame_.Rows, 1);
    EXPECT_TRUE(frame_.Modified);
    EXPECT_EQ(frame_.Rows[1].Number, "P0");
    frame_.Env.Clipboard = nullptr;
}

TEST_F(CalcFrameTest, AutomaticNumberingFollowsAnIntegerAbove) {
    struct Case {
        bool option;
        const char* above;
        const char* own;
        const char* expected;
    } cases[] = {
        {true, "15", "", "16"}, {true, "15a", "", ""}, {true, "", "", ""}, {true, "15", "9", "9"}, {false, "15", "", ""},
    };
    for (const Case& c : cases) {
        frame_.Env.Options.AutoNumbering = c.option;
        frame_.Rows.Clear();
        frame_.Rows[0].Number = c.above;
        frame_.Rows[1].Number = c.own;
        frame_.NumberEdited = false;
        const bool numbered = frame_.AutoNumberRow(frame_.Rows, 1);
        EXPECT_EQ(frame_.Rows[1].Number, c.expected) << c.above;
        EXPECT_EQ(numbered, std::string(c.expected) != c.own) << c.above;
        EXPECT_EQ(frame_.NumberEdited, numbered);
    }
    EXPECT_FALSE(frame_.AutoNumberRow(frame_.Rows, 0));
}

}  // namespace
