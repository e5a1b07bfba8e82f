// The project pane and the projects root in the program, on the sample
// project: "Wybierz położenie" typed into and kept over a restart;
// "Wyszukaj punkty" finding the sample's points, "Otwórz tabele" opening
// the point-table window and the marked points reaching the point
// clipboard.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDockWidget>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "core/pointstore/TPolStr.h"
#include "platform/testsupport/keytyping.h"
#include "project/teryt/Tteryt_dlg.h"
#include "project/tree/TTreeViewProject.h"
#include "project/tree/Tfrmprojekf.h"
#include "project/tree/Tfrmsearchpoint.h"
#include "project/tree/projecttree.h"
#include "settings/paths.h"
#include "shell/mainwindow/commandswidgets.h"
#include "shell/mainwindow/pointtableform.h"
#include "shell/mainwindow/projectdock.h"
#include "shell/mainwindow/tests/mainform_fixture.h"
#include "shell/mainwindow/windowopeners.h"
#include "tools/sampleproject/sampleproject.h"

namespace projectsearch_test {

using kavro::mainwindow::CommandAction;
using kavro::mainwindow::CommandId;

// Drives the project pane and the point search through real widgets: a location typed into a
// dialog must survive a restart, and found points must reach the clipboard and open their table.
// The fixture lays the sample project and the register table into a temporary program folder,
// registers the windows and only then starts the form. Dialogs and popups block their caller, so
// the helpers arm a zero timer first, and the test's steps run inside the nested event loop. The
// restart test repeats the start by hand on the same folder.
class ProjectSearchTest : public MainFormFixture {
protected:
    void SetUp() override {
        MainFormFixture::SetUp();
        MakeSampleProject(program.path());
        // The register table the build makes for the program folder.
        std::filesystem::copy_file(std::string(std::getenv("KAVRO_BUILD_DIR")) + "/program/bin/teryt2.db",
                                   program.path() + "/bin/teryt2.db");
        kavro::mainwindow::RegisterProjectPanel();
        kavro::mainwindow::RegisterPointTableWindow();
        form = start();
    }
    void TearDown() override {
        // The form goes first, while the panel and window registrations it was started with still
        // stand.
        form.reset();
        // An empty opener replaces the one for table windows, so it does not carry over into the
        // next test.
        RegisterWindowOpener(LayoutKind::Table, {});
        kavro::mainwindow::UnregisterProjectPanel();
        MainFormFixture::TearDown();
    }
    static void settle() {
        // One pass can leave behind events that its own handlers queued, so several are run.
        for (int i = 0; i < 5; ++i) QApplication::processEvents();
    }
    // "&Projekty" shown; its frame.
    Tfrmprojekf* projectPane() {
        QDockWidget* projects = kavro::mainwindow::ProjectDock(*form);
        if (!projects) return nullptr;
        // Triggered only while the dock is hidden, so the helper works whether or not the form
        // came up with the pane open.
        if (!projects->isVisible()) CommandAction(*form, CommandId::Projekty1)->trigger();
        settle();
        Tfrmprojekf* frame = kavro::mainwindow::ProjectTreeFrame(*form);
        // "Więcej ..." of the panel's tool bar shows the description side.
        if (frame && !frame->DescriptionSide()->isVisibleTo(frame))
            if (auto* more = projects->findChild<QAction*>("itm_proj_more")) more->trigger();
        settle();
        return frame;
    }
    void focus(Tfrmprojekf* frame, kavro::project::TreeRow* row) {
        frame->View()->setCurrentItem(frame->View()->ItemOf(row));
        settle();
    }
    // Runs `work` on the modal window that `open` brings up.
    template <class Window>
    void onModal(const std::function<void()>& open, const std::function<void(Window&)>& work) {
        // The timer's lambda holds references to this local and to the arguments, so `open` must
        // not return before the window is done. A failed ASSERT inside the lambda leaves only the
        // lambda; `worked` then stays false and the check at the end reports it too.
        bool worked = false;
        QTimer::singleShot(0, [&] {
            auto* w = qobject_cast<Window*>(QApplication::activeModalWidget());
            ASSERT_NE(w, nullptr);
            // Typed keys go to the focus widget, and setFocus() takes effect only in the active
            // window, so this comes before `work`.
            QApplication::setActiveWindow(w);
            work(*w);
            worked = true;
            // Ends the dialog's event loop so that `open` can return; skipped when `work` has
            // already closed the window.
            if (w->isVisible()) w->reject();
        });
        open();
        settle();
        EXPECT_TRUE(worked);
    }
    // Picks a caption of the popup menu that opens next.
    static void pickFromNextPopup(const QString& caption) {
        // The caption is captured by value because this function returns before the timer fires.
        // Call it before the action that opens the popup, once for each popup.
        QTimer::singleShot(0, [caption] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            ASSERT_NE(menu, nullptr);
            for (QAction* a : menu->actions())
                if (a->text() == caption) {
                    // trigger() runs an action without closing the menu it sits in, so the menu is
                    // closed by hand.
                    menu->close();
                    a->trigger();
                    return;
                }
            ADD_FAILURE() << "no " << caption.toStdString();
            menu->close();
        });
    }
    std::unique_ptr<TMainForm> form;
};

TEST_F(ProjectSearchTest, TheLocationChosenInThePaneHoldsOverARestart) {
    Tfrmprojekf* frame = projectPane();
    ASSERT_NE(frame, nullptr);
    focus(frame, frame->Tree().FindProjectRow(SampleProjectName));
    auto* locate = frame->findChild<QPushButton*>("Button1");
    ASSERT_TRUE(locate && locate->isVisible());
    onModal<Tteryt_dlg>([&] { locate->click(); }, [](Tteryt_dlg& dlg) {
        dlg.findChild<QLineEdit*>("Edit1")->setFocus();
        kavro::testing::typeText("020801");
        kavro::testing::typeKey(Qt::Key_Return, "\r");
    });

    // The restart: form, table list and shell globals are all dropped, then set up again from the
    // same program folder. What the pane shows afterwards can therefore come only from what was
    // stored there.
    form->close();
    form.reset();
    ProjectTableList.reset();
    ReleaseShellGlobals();
    ASSERT_TRUE(InitializeShellGlobals(program.path()));
    form = start();
    frame = projectPane();
    ASSERT_NE(frame, nullptr);
    focus(frame, frame->Tree().FindProjectRow(SampleProjectName));
    auto* inspector = frame->findChild<QTableWidget*>("dxDBInspector1");
    ASSERT_NE(inspector, nullptr);
    // Keyed by caption, so the checks do not depend on row order. A caption that is absent reads
    // as an empty string and fails its comparison.
    std::map<QString, QString> shown;
    for (int r = 0; r < inspector->rowCount(); ++r)
        if (inspector->item(r, 0) && inspector->item(r, 1)) shown[inspector->item(r, 0)->text()] = inspector->item(r, 1)->text();
    EXPECT_EQ(shown["Nr Teryt"], "020801");
    // Only the code was typed; the three names have to be found from 020801.
    EXPECT_EQ(shown["Województwo"], "DOLNOŚLĄSKIE");
    EXPECT_EQ(shown["Powiat"], "kłodzki");
    EXPECT_EQ(shown["Gmina"], "Duszniki-Zdrój");
}

TEST_F(ProjectSearchTest, FoundPointsOpenTheirTableAndReachTheClipboard) {
    Tfrmprojekf* frame = projectPane();
    ASSERT_NE(frame, nullptr);
    focus(frame, frame->Tree().RootRow);
    QMenu menu;
    // The actions are put into a menu of the test's own, so no popup has to be opened to reach the
    // search.
    frame->View()->FillActionMenu(menu);
    QAction* search = nullptr;
    for (QAction* a : menu.actions())
        if (a->text() == "Wyszukaj punkty") search = a;
    ASSERT_NE(search, nullptr);
    ASSERT_NE(PointClipboard, nullptr);
    // Emptied first, so the count at the end covers this test's copy alone.
    PointClipboard->ClearPoints();

    onModal<Tfrmsearchpoint>([&] { search->trigger(); }, [&](Tfrmsearchpoint& w) {
        w.findChild<QLineEdit*>("kod")->setFocus();
        kavro::testing::typeText("PGR");
        w.findChild<QPushButton*>("Button1")->click();
        EXPECT_EQ(w.findChild<QLabel*>("status")->text(), "Znaleziono : 6");
        auto* grid = w.findChild<QTableView*>("grid");
        // Row 1 is the second of the six found points; it is the one left out of the copy.
        grid->setCurrentIndex(grid->model()->index(1, 1));
        // "Zaznacz" unmarks the current row and moves on.
        pickFromNextPopup("Zaznacz");
        // Emitting the signal stands in for a right click. The checks that follow rely on the
        // popup having run and closed by the time the emit returns.
        emit grid->customContextMenuRequested(QPoint(5, 5));
        EXPECT_EQ(grid->currentIndex().row(), 2);
        // Column 0 holds the mark, so an empty text means the row is unmarked.
        EXPECT_EQ(grid->model()->index(1, 0).data().toString(), "");
        pickFromNextPopup("Kopiuj zaznaczone do schowka");
        emit grid->customContextMenuRequested(QPoint(5, 5));
        pickFromNextPopup("Otwórz tabele");
        emit grid->customContextMenuRequested(QPoint(5, 5));
    });
    // Six found less the one unmarked in row 1 leaves five, which also shows that the points start
    // out marked.
    EXPECT_EQ(PointClipboard->Count(), 5u);
    auto* table = dynamic_cast<kavro::mainwindow::TPointTableForm*>(form->ActiveChild());
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->TableName(), SampleTableName);
    // The whole list is compared, so an extra message from the search, the copy or the opening
    // fails the test.
    EXPECT_EQ(shownTexts(), std::vector<std::string>{"Operacja zakończona"});
}

}  // namespace projectsearch_test
