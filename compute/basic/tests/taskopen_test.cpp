/*
 * Tests the model of a task-opening dialog against real files and a scripted user. The fixture
 * fills a temporary folder with two .ort files, a .txt file and a subfolder, and each model is
 * pointed at it with SetFolder. A choice then goes through Ok into Result, while questions and
 * messages land in the scripted UI, where the tests read them back. Answers have to be queued
 * before the call that asks for them.
 */
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <utime.h>

#include <filesystem>
#include <fstream>

#include "compute/basic/taskopen.h"
#include "platform/ui/ui.h"

using namespace kavro::taskopen;
using kavro::ui::Button;

namespace {

class TaskOpenTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string tmpl = std::string(KAVRO_TEST_BINARY_DIR) + "/taskopen-XXXXXX";
        ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
        dir_ = tmpl;
        // The folder's name matches the mask *.ort, so only a check of what the entry is can keep
        // it out of the list.
        std::filesystem::create_directories(dir_ + "/sub.ort");
        file("A.ORT", 1234);
        file("b.ort", 10);
        file("c.txt", 1);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    void file(const std::string& name, int size) {
        // The stream closes with this statement; the time set below would be lost if the file were
        // still to be written.
        std::ofstream(dir_ + "/" + name) << std::string(static_cast<std::size_t>(size), 'x');
        // Noon UTC of 3 March 2025: the same day in every time zone of ±11 h.
        utimbuf t{1740996000, 1740996000};
        ::utime((dir_ + "/" + name).c_str(), &t);
    }
    std::string dir_;
    kavro::ui::ScriptedUi ui_;
    // Declared after ui_ and so destroyed before it: the scripted UI is no longer installed when
    // it goes.
    kavro::ui::ScopedInstall scope_{&ui_};
};

}  // namespace

TEST_F(TaskOpenTest, ListsMatchingFilesWithTheirFields) {
    // Captions and masks alternate between the bars, so four parts make two filters, and 0 selects
    // the first.
    TaskOpenModel m("ort", "Obliczenia ortogonalne|*.ort|Wszystkie pliki|*.*", 0);
    ASSERT_EQ(m.Filters.size(), 2u);
    // The slash at the end must not double: FilePath below has a single one before the mask.
    m.SetFolder(dir_ + "/");
    ASSERT_EQ(m.Files.size(), 2u);  // the folder sub.ort is left out
    EXPECT_EQ(m.Files[0].FileName, "A.ORT");
    EXPECT_EQ(m.Files[0].FileSize, 1234);
    EXPECT_EQ(m.Files[0].FileType, "ORT");
    EXPECT_EQ(m.Files[0].FileModified, "2025.03.03");
    EXPECT_EQ(m.Files[1].FileName, "b.ort");
    EXPECT_EQ(m.Files[1].FilePath, dir_ + "/*.ort");
    m.SetFilter(1);
    EXPECT_EQ(m.Files.size(), 3u);
    EXPECT_EQ(FormatFileSize(1234567), "1,234,567");
    EXPECT_EQ(FormatFileSize(12), "12");
}

TEST_F(TaskOpenTest, OkCancelAndTypedNames) {
    TaskOpenModel m("ort", "Obliczenia ortogonalne|*.ort", 0, "initial");
    m.SetFolder(dir_);
    // A list item gives its name as the disk has it, and that name opens.
    EXPECT_TRUE(m.Ok(1));
    EXPECT_EQ(m.Result, dir_ + "/b.ort");
    EXPECT_TRUE(std::filesystem::is_regular_file(m.Result));
    // Emptied so that the next check sees only what Ok writes.
    m.Result.clear();
    EXPECT_TRUE(m.Ok(0));
    EXPECT_EQ(m.Result, dir_ + "/A.ORT");
    // The name box at its first text: "*.*.ort" is missing.
    m.Result.clear();
    // Row -1 means that no list item is chosen and the name box counts; its "*.*" gets the
    // extension added like any typed name.
    EXPECT_FALSE(m.Ok(-1));
    ASSERT_EQ(ui_.shown().size(), 1u);
    EXPECT_EQ(ui_.shown()[0].message.text, "Brak pliku *.*.ort");
    // A typed name keeps its case.
    m.NameBox = "b";
    EXPECT_TRUE(m.Ok(-1));
    EXPECT_EQ(m.Result, dir_ + "/b.ort");
    m.Cancel();
    EXPECT_TRUE(m.Result.empty());
    TaskOpenModel withInitial("ort", "x|*.ort", 0, "given");
    // Cancel clears the initial result too and does not hand "given" back.
    withInitial.Cancel();
    EXPECT_TRUE(withInitial.Result.empty());
}

TEST_F(TaskOpenTest, ATypedNameIsFoundWhateverItsCaseAsTheFolderSpellsIt) {
    file("ZAD1.ORT", 5);
    struct Case {
        const char* typed;
        const char* result;  // empty: not found
    };
    const Case cases[] = {
        {"zad1", "ZAD1.ORT"}, {"Zad1", "ZAD1.ORT"}, {"a", "A.ORT"}, {"B", "b.ort"},
        {"sub", ""},  // a folder of that name is no task
        {"zad2", ""},
    };
    for (const Case& c : cases) {
        TaskOpenModel m("ort", "Obliczenia ortogonalne|*.ort", 0);
        m.SetFolder(dir_);
        m.NameBox = c.typed;
        // The scripted UI lives through the whole loop and its messages pile up, so each case
        // counts from where it began.
        const std::size_t shown = ui_.shown().size();
        const bool found = *c.result != 0;
        EXPECT_EQ(m.Ok(-1), found) << c.typed;
        EXPECT_EQ(m.Result, found ? dir_ + "/" + c.result : std::string()) << c.typed;
        if (found) EXPECT_TRUE(std::filesystem::is_regular_file(m.Result)) << c.typed;
        ASSERT_EQ(ui_.shown().size(), shown + (found ? 0 : 1)) << c.typed;
        if (!found) EXPECT_EQ(ui_.shown().back().message.text, std::string("Brak pliku ") + c.typed + ".ort");
    }
}

TEST_F(TaskOpenTest, DeleteAsksForEachFileAndTheSortOrderIsKept) {
    TaskOpenModel m("ort", "Wszystkie pliki|*.*", 0);
    m.SetFolder(dir_);
    ASSERT_EQ(m.Files.size(), 3u);
    // Answers are used in the order queued: No keeps A.ORT in row 0, Yes deletes c.txt in row 2,
    // and two files remain.
    ui_.queueAnswer(Button::No);
    ui_.queueAnswer(Button::Yes);
    m.DeleteSelected({0, 2});
    EXPECT_EQ(ui_.shown().at(0).message.text, "Na pewno usunąć plik A.ORT");
    ASSERT_EQ(m.Files.size(), 2u);
    EXPECT_EQ(m.Files[1].FileName, "b.ort");
    const std::string ini = dir_ + "/init.INI";
    // There is no init.INI yet, and a missing state reads as 0.
    EXPECT_EQ(TaskOpenModel::ReadSortState(ini), 0);
    TaskOpenModel::WriteSortState(ini, 3);
    EXPECT_EQ(TaskOpenModel::ReadSortState(ini), 3);
}

// A listed file that became a folder with files before "Usuń": the reason
// is said in Polish, and the deletion stops there.
TEST_F(TaskOpenTest, DeleteThatFailsSaysWhyInPolish) {
    TaskOpenModel m("ort", "Wszystkie pliki|*.*", 0);
    m.SetFolder(dir_);
    ASSERT_EQ(m.Files[1].FileName, "b.ort");
    std::filesystem::remove(dir_ + "/b.ort");
    // The inner folder keeps b.ort from being empty, which is what makes the removal fail. The
    // model still lists b.ort as the file it was.
    std::filesystem::create_directories(dir_ + "/b.ort/inside");
    ui_.queueAnswer(Button::Yes);
    m.DeleteSelected({1});
    // The first message is the question, the second the reason of the failure.
    ASSERT_EQ(ui_.shown().size(), 2u);
    EXPECT_EQ(ui_.shown()[1].message.text, "Nie można usunąć pliku b.ort (folder nie jest pusty)");
    EXPECT_TRUE(std::filesystem::exists(dir_ + "/b.ort/inside"));
}
