// The project tree docked in the main window: from an empty projects folder,
// through the tree's commands alone, a project and a point table are made and
// opened, and the next start shows them again.
#include <QDockWidget>
#include <QMdiArea>
#include <QMdiSubWindow>

#include "project/tree/TTreeViewProject.h"
#include "project/tree/Tfrmprojekf.h"
#include "project/tree/tests/tree_fixture.h"
#include "settings/paths.h"
#include "shell/mainwindow/commandswidgets.h"
#include "shell/mainwindow/projectdock.h"
#include "shell/mainwindow/tests/mainform_fixture.h"
#include "shell/mainwindow/windowopeners.h"
#include "shell/session/session.h"

#include <QAction>
#include <QLineEdit>
#include <QPushButton>

namespace {

using kavro::mainwindow::CommandAction;
using kavro::mainwindow::CommandId;
using kavro::mainwindow::ProjectDock;
using kavro::mainwindow::ProjectTreeFrame;

// Runs the tree's commands against a real main window but replaces two outer ends: names asked for
// in dialogs come from a queue, and opening a table makes a plain KindWindow instead of the real
// table window. A test queues a name, runs the command, then checks the tree rows, the files under
// ProjectsDir and the open windows.
class ProjectTreeDockTest : public MainFormFixture {
protected:
    kavro::project::testing::QueuedDialogs dialogs;
    // One entry for each call of the table opener, in call order, so a test can see which folder
    // and table name the tree passed on.
    std::vector<LayoutEntry> opened;

    void SetUp() override {
        MainFormFixture::SetUp();
        kavro::mainwindow::RegisterProjectPanel();
        // The opener captures this fixture, so it must not outlive it. The 1 given to KindWindow
        // is the ModuleKind that tableWindows() counts.
        RegisterWindowOpener(LayoutKind::Table, [this](const LayoutEntry& e) -> TFormKavroMDI* {
            opened.push_back(e);
            return new KindWindow(1, e.TableFolder, e.TableName);
        });
    }
    void TearDown() override {
        // An empty opener replaces the lambda before the fixture it points to is destroyed.
        RegisterWindowOpener(LayoutKind::Table, {});
        kavro::mainwindow::UnregisterProjectPanel();
        MainFormFixture::TearDown();
    }

    // "&Projekty" shows the panel and makes its frame.
    Tfrmprojekf* showTree(TMainForm& form) {
        // EXPECT is used here because ASSERT can't be used in a function that returns a value. A
        // failure gives nullptr instead, so callers must assert the result before using it.
        QAction* item = CommandAction(form, CommandId::Projekt1);
        EXPECT_TRUE(item && item->isEnabled());
        if (!item) return nullptr;
        item->trigger();
        EXPECT_TRUE(ProjectDock(form)->isVisible());
        Tfrmprojekf* frame = ProjectTreeFrame(form);
        // Each new frame needs the queued dialogs, also the one made after a restart, and gets
        // them before a tree command can ask for a name.
        if (frame) frame->SetDialogs(&dialogs);
        return frame;
    }
    int tableWindows(TMainForm& form) {
        int n = 0;
        for (const auto& sub : form.ChildWindows())
            if (auto* w = qobject_cast<TFormKavroMDI*>(sub->widget()); w && w->ModuleKind == 1) ++n;
        return n;
    }
};

TEST_F(ProjectTreeDockTest, FromAnEmptyProjectsFolderToAnOpenTableAndBackAfterARestart) {
    ASSERT_TRUE(std::filesystem::is_empty(ProjectsDir) || !std::filesystem::exists(ProjectsDir + "/x"));
    auto form = start();
    ASSERT_TRUE(form->Usable());
    EXPECT_FALSE(ProjectDock(*form)->isVisible());
    Tfrmprojekf* frame = showTree(*form);
    ASSERT_NE(frame, nullptr);
    kavro::project::ProjectTree& tree = frame->Tree();
    EXPECT_EQ(tree.RootRow->Text, "PROJEKTY");
    EXPECT_EQ(tree.RootRow->Count(), 0);

    // The commands work from the focused row. Focus starts on the root for AddProject, moves to
    // the new project, which AddTable then uses, and ends on the new table, which OpenFocused
    // opens.
    tree.FocusRow(tree.RootRow);
    // The name is queued first, because the command asks for it while it runs.
    dialogs.project("Osiedle");
    tree.AddProject();
    ASSERT_NE(tree.FindProjectRow("Osiedle"), nullptr);
    EXPECT_EQ(tree.Model.Focused(), tree.FindProjectRow("Osiedle"));
    dialogs.table("pomiar");
    tree.AddTable();
    kavro::project::TreeRow* table = tree.FindTableRow("Osiedle", "pomiar");
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(tree.Model.Focused(), table);
    tree.OpenFocused();
    EXPECT_NE(form->windowTitle().toStdString().find("Osiedle"), std::string::npos)
        << form->windowTitle().toStdString();
    // Asserted, not just expected, since the next line dereferences it.
    ASSERT_TRUE(ProjectTableList);
    EXPECT_EQ(ProjectTableList->ProjectFolder(), ProjectsDir + "/Osiedle");
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].TableFolder, ProjectsDir + "/Osiedle");
    EXPECT_EQ(opened[0].TableName, "pomiar");
    EXPECT_EQ(tableWindows(*form), 1);
    // Opened again: the window comes to the front, no second one.
    tree.OpenFocused();
    EXPECT_EQ(tableWindows(*form), 1);
    // The view's items are brought up to the tree's rows before ItemOf() looks one up.
    frame->View()->Sync();
    EXPECT_NE(frame->View()->ItemOf(table), nullptr);

    // The program ends; the next one starts in the same program folder.
    form->close();
    // From here tree, table and the old frame belong to a destroyed window and must not be used;
    // the second half fetches new ones.
    form.reset();
    ProjectTableList.reset();
    ReleaseShellGlobals();
    // The same program folder is used again, so what the second start knows of the project comes
    // from what the first one left on disk.
    ASSERT_TRUE(InitializeShellGlobals(program.path()));
    opened.clear();
    form = start();
    ASSERT_TRUE(form->Usable());
    // Checked before the tree is shown: the start itself brings the project back, not the panel.
    EXPECT_NE(form->windowTitle().toStdString().find("Osiedle"), std::string::npos);
    frame = showTree(*form);
    ASSERT_NE(frame, nullptr);
    kavro::project::ProjectTree& again = frame->Tree();
    kavro::project::TreeRow* p = again.FindProjectRow("Osiedle");
    ASSERT_NE(p, nullptr);
    // In the first run the table row had the focus; after the restart it is the row of its
    // project.
    EXPECT_EQ(again.Model.Focused(), p);  // the current project
    EXPECT_NE(again.FindTableRow("Osiedle", "pomiar"), nullptr);
    frame->View()->Sync();
    EXPECT_NE(frame->View()->ItemOf(again.FindTableRow("Osiedle", "pomiar")), nullptr);
}

TEST_F(ProjectTreeDockTest, DeletingATableClosesItsWindows) {
    auto form = start();
    Tfrmprojekf* frame = showTree(*form);
    ASSERT_NE(frame, nullptr);
    kavro::project::ProjectTree& tree = frame->Tree();
    tree.FocusRow(tree.RootRow);
    dialogs.project("P");
    tree.AddProject();
    dialogs.table("t");
    tree.AddTable();
    tree.OpenFocused();
    ASSERT_EQ(tableWindows(*form), 1);
    ui.queueAnswer(kavro::ui::Button::Yes);
    // The focus is still on the table row that AddTable made. The window, the file and the row
    // must all go, and the Yes queued above answers the question.
    tree.DeleteTable();
    EXPECT_EQ(tableWindows(*form), 0);
    EXPECT_FALSE(std::filesystem::exists(ProjectsDir + "/P/t.db"));
    EXPECT_EQ(tree.FindTableRow("P", "t"), nullptr);
}

TEST_F(ProjectTreeDockTest, TheFindItemsOfThePanelOpenTheFindDialog) {
    // Searching for "dro" must find "Droga1" at its start and "OBDROWO" in its middle, whatever
    // the case, and pass over "Las", which lies between them.
    for (const char* name : {"Droga1", "Las", "OBDROWO"}) {
        std::filesystem::create_directories(ProjectsDir + "/" + name);
        std::ofstream(ProjectsDir + "/" + name + "/projekt.ini", std::ios::binary) << "[main]\r\n";
    }
    auto form = start();
    QAction* item = CommandAction(*form, CommandId::Projekt1);
    ASSERT_NE(item, nullptr);
    item->trigger();
    Tfrmprojekf* frame = ProjectTreeFrame(*form);
    ASSERT_NE(frame, nullptr);
    // "Szukaj" / "po nazwie" of the panel's "Projekt" button.
    auto* byName = ProjectDock(*form)->findChild<QAction*>("itm_f1");
    ASSERT_NE(byName, nullptr);
    EXPECT_EQ(byName->text(), "po nazwie");
    byName->trigger();
    QApplication::processEvents();
    // The dialog is a child of the frame, so it is looked for there and not in the main window.
    auto* d = frame->findChild<TProjectFindDialog*>();
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(d->isVisible());
    d->findChild<QLineEdit*>("FindText")->setText("dro");
    d->findChild<QPushButton*>("FindNext")->click();
    QApplication::processEvents();
    ASSERT_NE(frame->View()->currentItem(), nullptr);
    EXPECT_EQ(frame->View()->currentItem()->text(0), "Droga1");
    // The second search goes on from "Droga1" instead of finding it again.
    d->findChild<QPushButton*>("FindNext")->click();
    QApplication::processEvents();
    EXPECT_EQ(frame->View()->currentItem()->text(0), "OBDROWO");
}

// Widths of the panel with the frame in it, once the layout has settled.
class ProjectTreeWidthTest : public ProjectTreeDockTest {
protected:
    static void settle() {
        // One pass can leave new layout requests behind, so several are made before a width is
        // read.
        for (int i = 0; i < 5; ++i) QApplication::processEvents();
    }
    void setDockWidth(TMainForm& form, int width) {
        form.resizeDocks({ProjectDock(form)}, {width}, Qt::Horizontal);
        settle();
    }
};

TEST_F(ProjectTreeWidthTest, TheDescriptionShowsWhereThePanelIsWiderThanTheTree) {
    struct Case {
        int panel;
        bool described;
    };
    // The tree is 250 wide: the description comes beyond 260.
    for (const Case& c : {Case{255, false}, Case{600, true}}) {
        SCOPED_TRACE(c.panel);
        auto form = start();
        form->resize(1200, 800);
        QDockWidget* dock = ProjectDock(*form);
        dock->show();
        // The width is set before the frame is made, because the frame is to choose by the width
        // it finds on opening: 255 is not beyond 260, so no description; 600 is.
        setDockWidth(*form, c.panel);
        // The width asked for is only a wish to the layout. Within 2 pixels the narrow case stays
        // at 257 or less, still under the limit.
        ASSERT_NEAR(dock->width(), c.panel, 2);
        Tfrmprojekf* frame = kavro::mainwindow::OpenProjectTree(*form);
        ASSERT_NE(frame, nullptr);
        settle();
        EXPECT_EQ(frame->TreeWidth(), 250);
        EXPECT_EQ(frame->DescriptionSide()->isVisible(), c.described);
    }
}

TEST_F(ProjectTreeWidthTest, MoreTwiceGivesThePanelItsWidthBack) {
    auto form = start();
    form->resize(1200, 800);
    Tfrmprojekf* frame = showTree(*form);
    ASSERT_NE(frame, nullptr);
    settle();
    QDockWidget* dock = ProjectDock(*form);
    QAction* more = dock->findChild<QAction*>("itm_proj_more");
    ASSERT_NE(more, nullptr);
    // The starting state depends on the width the panel happened to get, so the description is
    // first switched off if it shows.
    if (frame->DescriptionSide()->isVisible()) {
        more->trigger();
        settle();
    }
    ASSERT_FALSE(frame->DescriptionSide()->isVisible());
    const int tree = frame->TreeWidth();
    EXPECT_EQ(tree, 250);
    // The second round would show a width that creeps with each switch. With a tree of 250 the
    // panel goes to 518 with the description and back to 254 without.
    for (int round = 0; round < 2; ++round) {
        more->trigger();
        settle();
        EXPECT_TRUE(frame->DescriptionSide()->isVisible());
        EXPECT_EQ(dock->width(), tree + 268);
        EXPECT_EQ(frame->TreeWidth(), tree);
        more->trigger();
        settle();
        EXPECT_FALSE(frame->DescriptionSide()->isVisible());
        EXPECT_EQ(dock->width(), tree + 4);
    }
}

}  // namespace

