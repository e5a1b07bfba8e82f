// The crane-rail window's logic as a user drives it: sections typed,
// computed with the span prompt, saved, charted into the project's chart
// tables with the form sheet, and the questions that keep data.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <filesystem>
#include <fstream>
#include <memory>

#include "compute/special/craneframe.h"
#include "core/store/Tlisttabele.h"
#include "core/store/Ttabele.h"
#include "core/store/maptables.h"
#include "platform/ui/ui.h"
#include "settings/testsupport/programfolders.h"

using namespace kavro::crane;
namespace fs = std::filesystem;

namespace {

// Drives the crane window with scripted answers and real files in a temporary folder. SetUp
// creates the project, connects the window to a table list and fills in four sections; the file
// dialog returns whatever dialog_ holds, and empty means cancelled. Replies to prompts and
// questions are queued in ui_ before the command that asks, and the messages shown are read back
// afterwards. Computing comes before charting, because the charts are made from the computed
// results.
class CraneFrameTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Set first, because project() builds its path from ProjectsDir and the folders are
        // created from both.
        ProjectsDir = dir_.filePath("projekty").toStdString();
        ProgramDir = dir_.filePath("program").toStdString();
        fs::create_directories(project());
        fs::create_directories(ProgramDir + "/bin");
        frame_.Env.ProjectsDir = ProjectsDir;
        frame_.Env.Options.ProjectFolder = "Hala";
        // The list is given the address of the options inside frame_, and the frame in turn gets a
        // pointer to the list, so the two depend on each other until TearDown.
        list_ = std::make_unique<Tlisttabele>(project(), &frame_.Env.Options);
        frame_.Env.Tables = list_.get();
        kavro::calc::TaskFileDialog() = [this](const kavro::calc::FileDialogRequest&) { return dialog_; };
        CraneTask& t = frame_.Task;
        // The left heights span 1010 - 995 = 15 mm and the right ones 3 mm, so 15 is the largest
        // height deviation the chart test counts on.
        const double a[] = {500, 503, 499, 501}, hl[] = {1000, 1010, 995, 1003};
        for (int i = 0; i < 4; ++i) {
            CraneSectionRow& r = t.sections[static_cast<std::size_t>(i)];
            r.numer = std::to_string(i + 1);
            r.chainage = 20.0 * i;
            r.a = a[i];
            r.R = 20000;
            r.b = 480;
            r.Hl = hl[i];
            r.Hp = 1000 + i;
        }
        // The rows were written directly into the task, so the change has to be reported by hand
        // for the unsaved-changes questions to appear.
        frame_.MarkModified();
    }
    void TearDown() override {
        // The dialog function is shared by the whole program and captures this fixture, so it must
        // not stay set after the test.
        kavro::calc::TaskFileDialog() = nullptr;
        // The frame lets go of the list before the list is destroyed. As a member declared later,
        // frame_ is destroyed first, so the list is released here while the options it was given
        // still exist.
        frame_.Env.Tables = nullptr;
        list_.reset();
    }
    std::string project() const { return ProjectsDir + "/Hala"; }

    ScopedProgramFolders folders_;
    QTemporaryDir dir_;
    kavro::ui::ScriptedUi ui_;
    kavro::ui::ScopedInstall install_{&ui_};
    std::optional<std::string> dialog_;
    std::unique_ptr<Tlisttabele> list_;
    CraneFrame frame_;
};

TEST_F(CraneFrameTest, ComputeSaveChartReopen) {
    ui_.queueText("20000");
    ASSERT_TRUE(frame_.Compute());
    ASSERT_FALSE(ui_.shown().empty());
    EXPECT_EQ(ui_.shown().back().message.text, "Operacja zakończona");
    EXPECT_EQ(ui_.prompts().back(), "R zadane [mm]");

    // Saved before charting, since the form sheet takes its name from the task file: hala1.swn
    // gives hala1.fr.
    dialog_ = project() + "/hala1.swn";
    ASSERT_TRUE(frame_.SaveCommand());
    EXPECT_FALSE(frame_.Modified);
    EXPECT_EQ(frame_.CraneCaption(), "Suwnice: hala1.swn");

    CraneScales asked;
    // The callback stands in for the scale dialog: it receives the proposed scales, and true
    // accepts them. Copying them out shows the default, 60 / 15 = 4.
    const ChartOutcome out = frame_.DrawCharts([&](CraneScales& s) {
        asked = s;
        return true;
    });
    ASSERT_TRUE(out.drawn);
    EXPECT_TRUE(out.heightChart);
    EXPECT_NEAR(asked.VertScale, 60.0 / 15.0, 1e-9);  // largest height deviation 15 mm
    EXPECT_EQ(out.formSheet, ProgramDir + "/formular/hala1.fr");
    EXPECT_TRUE(fs::exists(out.formSheet));
    for (const char* chart : {"Suw_pion", "Suw_poz"}) {
        ScopedTable t(*list_, chart);
        ASSERT_TRUE(t) << chart;
    }
    // Drawn again: the charts are this window's, nothing is asked.
    const std::size_t before = ui_.shown().size();
    EXPECT_TRUE(frame_.DrawCharts([](CraneScales&) { return true; }).drawn);
    EXPECT_EQ(ui_.shown().size(), before);

    // A second window reads the file back, which shows that the four filled sections were saved
    // and that opening does not count as a change.
    CraneFrame again;
    again.OpenTask(project() + "/hala1.swn");
    EXPECT_EQ(again.Task.sections.size(), 4u);
    EXPECT_EQ(again.Task.sections[1].a, 503);
    EXPECT_FALSE(again.Modified);
}

// Creates a table under the chart's name that is no crane chart, then answers No to replacing it.
// Nothing may be drawn, and no form sheet may be left behind.
TEST_F(CraneFrameTest, ChartsAskBeforeReplacingAnotherTable) {
    EnsureTableAndMap(project(), "Suw_poz", list_.get());
    ui_.queueText("20000");
    ASSERT_TRUE(frame_.Compute());
    ui_.queueAnswer(kavro::ui::Button::No);
    CraneScales none;
    const ChartOutcome out = frame_.DrawCharts([](CraneScales& s) {
        // Scale 0 leaves out the height chart, so the question concerns Suw_poz.
        s.VertScale = 0;
        return true;
    });
    EXPECT_FALSE(out.drawn);
    EXPECT_EQ(ui_.shown().back().message.text.rfind("Tabela Suw_poz nie jest wykresem suwnicy", 0), 0u);
    EXPECT_FALSE(fs::exists(ProgramDir + "/formular/Nieznany.fr"));

    // Nothing computed: no charts.
    CraneFrame empty;
    // With the same environment, the empty window can fail only for want of results.
    empty.Env = frame_.Env;
    EXPECT_FALSE(empty.DrawCharts([](CraneScales&) { return true; }).drawn);
    EXPECT_EQ(ui_.shown().back().message.text, "Nie wykonano obliczeń");
}

// Yes to saving followed by a cancelled file dialog must stop the whole command; otherwise
// clearing or closing would lose the sections. One answer is queued for each of the first two
// questions.
TEST_F(CraneFrameTest, CancelledSaveKeepsTheData) {
    ui_.queueAnswer(kavro::ui::Button::Yes);
    dialog_.reset();
    EXPECT_FALSE(frame_.ClearCommand());
    EXPECT_TRUE(frame_.Modified);
    EXPECT_EQ(frame_.Task.sections[0].numer, "1");
    ui_.queueAnswer(kavro::ui::Button::Yes);
    EXPECT_FALSE(frame_.CanClose());
    EXPECT_FALSE(frame_.ImportCommand());  // the question's escape answer: cancelled
    EXPECT_EQ(frame_.Task.sections[0].numer, "1");
}

TEST_F(CraneFrameTest, RefusedFilesSayWhy) {
    const std::string bad = project() + "/zly.swn";
    // 5000 points are far more than the 300 sections or 600 coordinate rows the task takes, so
    // opening must fail and leave the file name empty.
    std::ofstream(bad) << "[Ustawienia]\nIlosc punktow=5000\n";
    CraneFrame f;
    f.OpenTask(bad);
    EXPECT_TRUE(f.TaskFileName.empty());
    ASSERT_FALSE(ui_.shown().empty());
    EXPECT_NE(ui_.shown().back().message.text.find("zly.swn"), std::string::npos);

    const std::string suw = project() + "/stare.suw";
    std::ofstream(suw, std::ios::binary) << std::string(100, 'x');
    // With no unsaved changes there is no question first, and the import goes on to the chosen
    // file.
    frame_.Modified = false;
    dialog_ = suw;
    EXPECT_FALSE(frame_.ImportCommand());
    EXPECT_NE(ui_.shown().back().message.text.find("stare.suw"), std::string::npos);
    // The import failed, so the sections already in the window must still be there.
    EXPECT_EQ(frame_.Task.sections[0].numer, "1");
}

}  // namespace
