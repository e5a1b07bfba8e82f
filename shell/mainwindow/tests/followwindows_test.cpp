// Windows that show what other windows wrote, on the sample project: the
// project tree lists a task file as soon as a computation window saved it,
// the window lists take a window's new caption after "Zapisz zadanie" and
// "Wczytaj zadanie", and the open report register shows a report filed
// meanwhile.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTableWidget>
#include <QToolBar>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "compute/basic/window/Tbiegfrm.h"
#include "core/reports/markup.h"
#include "core/reports/register.h"
#include "core/reports/window/Trap7_dlg.h"
#include "platform/testsupport/qt_widgets_environment.h"
#include "project/tree/TTreeViewProject.h"
#include "project/tree/Tfrmprojekf.h"
#include "project/tree/projecttree.h"
#include "settings/paths.h"
#include "shell/mainwindow/calcform.h"
#include "shell/mainwindow/commandswidgets.h"
#include "shell/mainwindow/projectdock.h"
#include "shell/mainwindow/reportforms.h"
#include "shell/mainwindow/tests/calcform_steps.h"

namespace followwindows_test {

using kavro::mainwindow::CommandAction;
using kavro::mainwindow::CommandId;
using kavro::mainwindow::TCalcForm;

// Waits up to 3 s for the condition, handling events meanwhile.
bool waitFor(const std::function<bool()>& done) {
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < 3000) QApplication::processEvents();
    // The condition is asked once more after the loop, so one that came true in the last round of
    // events still counts when the 3 s have run out. On success it is therefore called twice in a
    // row, and it has to be free of side effects and stay true once it is.
    return done();
}

class FollowWindowsTest : public SampleCalcFixture {
protected:
    // The base SetUp starts the program, so the registration has to stand before it. The wrapper
    // macro stops here on a fatal failure in the base, as ASSERT in a called function returns from
    // that function alone.
    void SetUp() override {
        // Before the main window is made, which builds its menus.
        kavro::mainwindow::RegisterReportWindows();
        ASSERT_NO_FATAL_FAILURE(SampleCalcFixture::SetUp());
    }
    void TearDown() override {
        kavro::mainwindow::UnregisterReportWindows();
        SampleCalcFixture::TearDown();
    }
    // The captions of the window-list items on the toolbar.
    std::vector<std::string> windowListCaptions() const {
        std::vector<std::string> out;
        // The items are read from the toolbar afresh on each call, so a caller may repeat this
        // while it waits. Actions with another object name are passed over, and an empty result
        // means that no window is listed.
        for (QAction* a : kavro::mainwindow::CommandToolbar(*form, CommandId::tool_okna)->actions())
            if (a->objectName() == "itm_okna") out.push_back(a->text().toStdString());
        return out;
    }
    bool windowListShows(const std::string& caption) const {
        for (const std::string& c : windowListCaptions())
            if (c == caption) return true;
        return false;
    }
};

TEST_F(FollowWindowsTest, TheTreeAndTheWindowListsFollowASavedAndALoadedTask) {
    QAction* projects = CommandAction(*form, CommandId::Projekt1);
    ASSERT_NE(projects, nullptr);
    projects->trigger();
    Tfrmprojekf* frame = kavro::mainwindow::ProjectTreeFrame(*form);
    ASSERT_NE(frame, nullptr);
    kavro::project::ProjectTree& tree = frame->Tree();
    kavro::project::TreeRow* p = tree.FindProjectRow(SampleProjectName);
    ASSERT_NE(p, nullptr);
    // The project row is expanded before its children are walked, and Sync then brings the view in
    // line with the model.
    tree.Model.Expand(p);
    frame->View()->Sync();
    // This pointer is used to the end of the test. The refreshes awaited below must therefore
    // change the row's children and leave the row itself in place.
    kavro::project::TreeRow* polarRow = nullptr;
    for (int i = 0; i < p->Count(); ++i)
        if (p->Child(i)->Text == "Obliczenia")
            for (int k = 0; k < p->Child(i)->Count(); ++k)
                if (p->Child(i)->Child(k)->Text == "Biegunowe") polarRow = p->Child(i)->Child(k);
    ASSERT_NE(polarRow, nullptr);
    // Starting from an empty row makes the later counts of 1, 2 and 1 the work of this test alone.
    ASSERT_EQ(polarRow->Count(), 0);
    // A row's text is cut at its first space, which leaves the file name; text without a space
    // stays whole, as find then gives npos. The names are sorted because the order of rows in the
    // tree is not what is tested.
    const auto listed = [&] {
        std::vector<std::string> names;
        for (int i = 0; i < polarRow->Count(); ++i)
            names.push_back(polarRow->Child(i)->Text.substr(0, polarRow->Child(i)->Text.find(' ')));
        std::sort(names.begin(), names.end());
        return names;
    };

    QAction* item = CommandAction(*form, CommandId::Biegunowe1);
    ASSERT_NE(item, nullptr);
    item->trigger();
    QApplication::processEvents();
    ASSERT_EQ(calcWindows(14).size(), 1u);
    TCalcForm* win = calcWindows(14).front();
    auto& polar = *static_cast<Tbiegfrm*>(win->Content());
    EXPECT_TRUE(windowListShows("Obliczenia biegunowe"));

    // "Zapisz zadanie": the caption, the window lists and the tree.
    polar.Controller().Task.Points[0].Number = "7";
    // The point number was written straight into the task, past the window's grid, so the mark of
    // a change is set by hand.
    polar.Controller().Modified = true;
    const std::string first = sampleProject() + "/pierwsze.bgn";
    // The path goes in before the step that asks for it: here for saving, and further down, with
    // the second file, for loading.
    saveAs = first;
    ASSERT_NO_FATAL_FAILURE(saveTask(polar));
    ASSERT_TRUE(std::filesystem::exists(first));
    EXPECT_EQ(win->windowTitle(), "Biegunowe (pierwsze.bgn)");
    // The window's own caption was checked at once, but the lists and the tree may follow only
    // after further events, so those are waited for.
    EXPECT_TRUE(waitFor([&] { return windowListShows("Biegunowe (pierwsze.bgn)"); }))
        << (windowListCaptions().empty() ? "" : windowListCaptions().front());
    // The old caption has to be gone too: the window's entry is renamed, not joined by a second
    // one.
    EXPECT_FALSE(windowListShows("Obliczenia biegunowe"));
    ASSERT_TRUE(waitFor([&] { return polarRow->Count() == 1; })) << "the saved task is not listed";
    EXPECT_EQ(listed(), std::vector<std::string>{"pierwsze.bgn"});
    EXPECT_NE(frame->View()->ItemOf(polarRow->Child(0)), nullptr) << "the view shows it";

    // Another task of the kind, then "Wczytaj zadanie" of it.
    const std::string second = sampleProject() + "/drugie.bgn";
    // The file is copied behind the program's back and no window reports it, so the tree can learn
    // of it only from the folder itself.
    std::filesystem::copy_file(first, second);
    ASSERT_TRUE(waitFor([&] { return polarRow->Count() == 2; }));
    EXPECT_EQ(listed(), (std::vector<std::string>{"drugie.bgn", "pierwsze.bgn"}));
    saveAs = second;
    polar.Frame().OpenAction->trigger();
    QApplication::processEvents();
    EXPECT_EQ(win->windowTitle(), "Biegunowe (drugie.bgn)");
    EXPECT_TRUE(waitFor([&] { return windowListShows("Biegunowe (drugie.bgn)"); }));
    EXPECT_FALSE(windowListShows("Biegunowe (pierwsze.bgn)"));

    // A task file deleted goes from the tree as well.
    std::filesystem::remove(first);
    EXPECT_TRUE(waitFor([&] { return polarRow->Count() == 1; }));
    EXPECT_EQ(listed(), std::vector<std::string>{"drugie.bgn"});
    // No unsaved change is left behind when the fixture takes the window down.
    polar.Controller().Modified = false;
}

// The register opened by "&Raporty" lists a report that a computation files
// while it is open, without being opened again.
TEST_F(FollowWindowsTest, TheOpenRegisterShowsAReportFiledMeanwhile) {
    GlobalOptions->ConfirmReportSave = false;
    // Files a report the way a computation leaves one: two encoded lines in wyniki.tmp, then the
    // save to the register. The stream is a temporary, closed at the end of its statement, so the
    // text is on disk before SaveReportToRegistry runs. The callers take a result above 0 as
    // success.
    auto file = [&](const std::string& title) {
        std::ofstream(ProgramBinFile("wyniki.tmp"), std::ios::binary)
            << EncodeReportLine(title, kReportTitle) << "\r\n"
            << EncodeReportLine("wiersz", kReportBody) << "\r\n";
        ReportSaveContext ctx;
        ctx.projectDir = sampleProject();
        ctx.options = GlobalOptions;
        return SaveReportToRegistry(0, "", "", ctx);
    };
    // One report is filed before the register opens, so that there is a row to make current.
    ASSERT_GT(file("NIWELACJA - pierwsza"), 0);
    QAction* reports = CommandAction(*form, CommandId::Raporty1);
    ASSERT_NE(reports, nullptr);
    ASSERT_TRUE(reports->isEnabled());
    reports->trigger();
    QApplication::processEvents();
    Trap7_dlg* browser = nullptr;
    for (QMdiSubWindow* sub : form->MdiArea()->subWindowList())
        if (auto* b = qobject_cast<kavro::mainwindow::TReportBrowserForm*>(sub->widget())) browser = b->Content();
    ASSERT_NE(browser, nullptr) << (shownTexts().empty() ? "" : shownTexts().back());
    const int before = browser->DBGrid1->rowCount();
    ASSERT_GE(before, 1);
    browser->SetCurrentRow(0);
    // The report is remembered by its id and not by its row, as a new report may shift the rows.
    const std::int64_t current = browser->CurrentId();

    ASSERT_GT(file("TACHIMETRIA - nowa"), 0);
    ASSERT_TRUE(waitFor([&] { return browser->DBGrid1->rowCount() == before + 1; })) << "the new report is not listed";
    // The title is searched for in every row, since the place of the new report is left open.
    bool shown = false;
    for (int r = 0; r < browser->DBGrid1->rowCount(); ++r)
        if (browser->DBGrid1->item(r, 0)->text() == "TACHIMETRIA - nowa") shown = true;
    EXPECT_TRUE(shown);
    EXPECT_EQ(browser->CurrentId(), current) << "the current report stays current";
}

}  // namespace followwindows_test
