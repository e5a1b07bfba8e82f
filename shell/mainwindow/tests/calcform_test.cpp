// The polar computation window in the main window: opened from the menu,
// asking before it closes with changes, recorded and reopened at start, and
// its points reaching the point-table window.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>
#include <QStyle>
#include <QTableView>
#include <cmath>

#include "compute/basic/window/Tbiegfrm.h"
#include "compute/basic/window/Tobliczfrm.h"
#include "core/pointtable/window/Tfrmbaza.h"
#include "core/store/Ttabele.h"
#include "platform/ini/inifile.h"
#include "project/tree/Tfrmprojekf.h"
#include "project/tree/computenodes.h"
#include "project/tree/tests/tree_fixture.h"
#include "settings/paths.h"
#include "shell/mainwindow/calcform.h"
#include "shell/mainwindow/commandswidgets.h"
#include "shell/mainwindow/layout.h"
#include "shell/mainwindow/pointtableform.h"
#include "shell/mainwindow/projectdock.h"
#include "shell/mainwindow/windowopeners.h"
#include "platform/testsupport/qt_widgets_environment.h"
#include "shell/mainwindow/tests/mainform_fixture.h"
#include "shell/session/session.h"

namespace {

using kavro::mainwindow::CommandId;
using kavro::mainwindow::TCalcForm;

// Drives the real command and MDI area of a started main window. The fixture itself registers just
// the calculation windows, so the tests here need neither the project tree nor its dialogs.
class CalcFormTest : public MainFormFixture {
protected:
    void SetUp() override {
        MainFormFixture::SetUp();
        // Registered before start(), so that the main window comes up with the calculation windows
        // already known to it.
        kavro::mainwindow::RegisterCalcWindows();
        form = start();
        ASSERT_TRUE(form->Usable());
    }
    void TearDown() override {
        // The main window goes first, while its windows are still registered; the rest is then
        // undone in the reverse order of SetUp.
        form.reset();
        kavro::mainwindow::UnregisterCalcWindows();
        MainFormFixture::TearDown();
    }
    // Picks the polar windows by module kind 14 from the sub-windows' inner widgets.
    // subWindowList() lists in creation order by default, so the newest window comes last;
    // openFromMenu relies on that. The result is a copy, so a caller may close windows while
    // looping over it.
    std::vector<TCalcForm*> polarWindows() const {
        std::vector<TCalcForm*> out;
        for (QMdiSubWindow* sub : form->MdiArea()->subWindowList())
            if (auto* w = qobject_cast<TCalcForm*>(sub->widget()); w && w->ModuleKind == 14) out.push_back(w);
        return out;
    }
    // The cast is unchecked and holds just for a window of kind 14, so pass only what
    // polarWindows() or openFromMenu() returned.
    Tbiegfrm& content(TCalcForm* w) { return *static_cast<Tbiegfrm*>(w->Content()); }
    // Opens one more polar window through the menu command and returns the last one in creation
    // order, or null when there is no action or no polar window.
    TCalcForm* openFromMenu() {
        QAction* a = kavro::mainwindow::CommandAction(*form, CommandId::Biegunowe1);
        // EXPECT with an explicit return, because the ASSERT macros return void and don't compile
        // in a function that returns a value.
        EXPECT_NE(a, nullptr);
        if (!a) return nullptr;
        EXPECT_TRUE(a->isEnabled());
        EXPECT_EQ(a->text(), "&Biegunowe, tyczenie");
        a->trigger();
        QApplication::processEvents();
        auto list = polarWindows();
        return list.empty() ? nullptr : list.back();
    }

    std::unique_ptr<TMainForm> form;
};

TEST_F(CalcFormTest, TheMenuOpensAWindowThatAsksBeforeClosingWithChanges) {
    TCalcForm* w = openFromMenu();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), "Obliczenia biegunowe");
    Tbiegfrm& polar = content(w);
    // Written straight into the task, past the grid, so that row 0 holds data before the row is
    // inserted.
    polar.Controller().Task.Points[0].Number = "1";
    polar.Frame().SetPage(1);
    // The insert action works from the grid's current cell, so page 1 is shown and a cell in row 0
    // is made current before it is triggered.
    polar.tabela->setCurrentIndex(polar.tabela->model()->index(0, 1));
    polar.Frame().InsertRowAction->trigger();
    ASSERT_TRUE(polar.Controller().Modified);

    auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget());
    ASSERT_NE(sub, nullptr);
    // The answer has to be queued before close(), since the question comes up while the window is
    // closing. Cancel must keep the window, hence the count of one below.
    ui.queueAnswer(kavro::ui::Button::Cancel);
    sub->close();
    QApplication::processEvents();
    ASSERT_EQ(polarWindows().size(), 1u);
    EXPECT_EQ(ui.shown().back().message.text, "Dane zostały zmienione. Zapisać zmiany ?");
    EXPECT_EQ(ui.shown().back().message.caption, "Biegunowe");

    // The second way out goes through the frame's own action instead of the sub-window. No drops
    // the changes and the window closes, so `polar` must not be used after this.
    ui.queueAnswer(kavro::ui::Button::No);
    polar.Frame().CloseAction->trigger();  // "Zamknij moduł"
    QApplication::processEvents();
    EXPECT_TRUE(polarWindows().empty());
}

// Ending the program frees the windows without closing them: a window with
// unsaved data asks first, and "Anuluj" keeps the program running.
TEST_F(CalcFormTest, EndingTheProgramAsksAboutUnsavedData) {
    TCalcForm* w = openFromMenu();
    ASSERT_NE(w, nullptr);
    Tbiegfrm& polar = content(w);
    polar.Controller().Task.Points[0].Number = "1";
    // The question goes by this flag and not by the data: other tests here clear it to close
    // windows silently even when a point has been filled in.
    polar.Controller().Modified = true;
    ASSERT_NE(openFromMenu(), nullptr);  // a second window, unchanged
    // Forgets earlier messages, so that the sizes checked below count only what ending the program
    // shows.
    ui.clear();
    ui.queueAnswer(kavro::ui::Button::Cancel);
    // A false result means the main window refused to close. Two windows are open but one message
    // appears, since the unchanged one has nothing to ask about.
    EXPECT_FALSE(form->close());
    ASSERT_EQ(ui.shown().size(), 1u);
    EXPECT_EQ(ui.shown()[0].message.text, "Dane zostały zmienione. Zapisać zmiany ?");
    EXPECT_EQ(polarWindows().size(), 2u);
    // The first window asked, and it is now the active one although the second was opened after
    // it: the user sees which data the question is about.
    EXPECT_EQ(form->MdiArea()->activeSubWindow(), w->parentWidget());
    // A cancelled end must not have recorded the window layout either.
    EXPECT_FALSE(program.exists("bin/c.INI"));

    ui.queueAnswer(kavro::ui::Button::No);
    EXPECT_TRUE(form->close());
    // The list was not cleared after the cancelled attempt, so two means one question per attempt.
    EXPECT_EQ(ui.shown().size(), 2u);
    EXPECT_TRUE(polarWindows().empty());
}

TEST_F(CalcFormTest, PolarWindowsAreRecordedAndComeBackEmpty) {
    program.write("projekty/Proj/projekt.INI", "[main]\r\nopis=\r\n");
    GlobalOptions->ProjectFolder = "Proj";
    TCalcForm* first = openFromMenu();
    ASSERT_NE(first, nullptr);
    // A mark that must not survive: the layout records that a window was open, not its unsaved
    // points, so the reopened window shows an empty number at the end.
    content(first).Controller().Task.Points[0].Number = "kept?";
    ASSERT_NE(openFromMenu(), nullptr);
    ASSERT_TRUE(WriteWindowLayout(*form));
    // The layout keeps a count per kind of window, here two polar windows under "ile".
    EXPECT_EQ(TIniFile(program / "bin/c.INI").ReadString("ile", "biegunowe", ""), "2");
    // Clearing the flag lets each window close without a question, for which no answer is queued.
    // They must all be gone before the reopening, or the two counted afterwards could be the old
    // ones.
    for (TCalcForm* w : polarWindows()) {
        content(w).Controller().Modified = false;
        qobject_cast<QMdiSubWindow*>(w->parentWidget())->close();
    }
    QApplication::processEvents();
    ASSERT_TRUE(polarWindows().empty());

    ReopenLastWindows(*form);
    QApplication::processEvents();
    const auto again = polarWindows();
    ASSERT_EQ(again.size(), 2u);
    EXPECT_EQ(content(again[0]).Controller().Task.Points[0].Number, "");
}

// New computation windows open at their own size and fully inside the part
// of the main window's area that is on screen, however large that is; a
// layout that places one wins.
TEST_F(CalcFormTest, NewWindowsOpenAtASensibleSizeFullyInside) {
    // The smaller size makes the room the limit: with a main window 700 wide and 500 high, the
    // area is below 760 by 520, so the std::min calls below choose the room less a scroll bar.
    for (const QSize mainSize : {QSize(1280, 900), QSize(700, 500)}) {
        SCOPED_TRACE(mainSize.width());
        form->resize(mainSize);
        QApplication::processEvents();
        // The part of the area on screen (scroll bars take their part).
        const auto roomNow = [&] {
            // The screen's available rectangle is moved into viewport coordinates and cut with the
            // viewport. It is worked out again for each window, because scroll bars that appear as
            // windows open make the viewport smaller.
            QWidget* view = form->MdiArea()->viewport();
            const QRect screen = view->screen()->availableGeometry();
            return view->rect() & QRect(view->mapFromGlobal(screen.topLeft()), screen.size());
        };
        ASSERT_FALSE(roomNow().isEmpty());
        std::vector<QMdiSubWindow*> subs;
        // Several windows in a row, because a later one is placed with others already open and
        // must still fit.
        for (int i = 0; i < 4; ++i) {
            TCalcForm* w = openFromMenu();
            ASSERT_NE(w, nullptr);
            subs.push_back(qobject_cast<QMdiSubWindow*>(w->parentWidget()));
        }
        for (QMdiSubWindow* sub : subs) {
            const QRect g = sub->geometry();
            const QRect room = roomNow();
            EXPECT_TRUE(room.contains(g)) << g.x() << "," << g.y() << " " << g.width() << "x" << g.height();
            // One scroll bar's extent of slack on each side length, since the room can differ by
            // that much between the opening of a window and this check.
            const int bar = form->MdiArea()->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
            EXPECT_GE(g.width(), std::min(760, room.width() - bar));
            EXPECT_GE(g.height(), std::min(520, room.height() - bar));
        }
        // A window placed by a layout keeps that place.
        subs.back()->setGeometry(10, 20, 300, 200);
        QApplication::processEvents();
        // 300 by 200 is far below the sizes demanded above, so this also shows that the opening
        // size isn't forced on a window again once events have run.
        EXPECT_EQ(subs.back()->geometry(), QRect(10, 20, 300, 200));
        // Leaves no window behind, so that the next main window size starts from an empty area.
        for (TCalcForm* w : polarWindows()) {
            content(w).Controller().Modified = false;
            qobject_cast<QMdiSubWindow*>(w->parentWidget())->close();
        }
        QApplication::processEvents();
    }
}

// The project tree in the main window, with a project P holding tables t1 and
// t2, t1 the work table.
class CalcTreeTest : public MainFormFixture {
protected:
    // The tree's frame is given a pointer to this object, so it has to outlive the main window;
    // TearDown destroys the form while it still exists.
    kavro::project::testing::QueuedDialogs dialogs;

    void SetUp() override {
        MainFormFixture::SetUp();
        kavro::mainwindow::RegisterProjectPanel();
        kavro::mainwindow::RegisterCalcWindows();
        // Opening a table from the tree gets a plain window of kind 1 that carries the folder and
        // table name, so these tests don't need the point-table window. It must be registered
        // before the tree opens t1 below.
        RegisterWindowOpener(LayoutKind::Table, [](const LayoutEntry& e) -> TFormKavroMDI* {
            return new KindWindow(1, e.TableFolder, e.TableName);
        });
        form = start();
        ASSERT_TRUE(form->Usable());
        QAction* item = kavro::mainwindow::CommandAction(*form, CommandId::Projekt1);
        ASSERT_NE(item, nullptr);
        // The frame is looked up only after the command has run, as the command is what brings up
        // the project panel.
        item->trigger();
        Tfrmprojekf* frame = kavro::mainwindow::ProjectTreeFrame(*form);
        ASSERT_NE(frame, nullptr);
        // Set before the first tree command, so that the names asked for by AddProject and
        // AddTable come from the queue and no real dialog waits for input.
        frame->SetDialogs(&dialogs);
        tree = &frame->Tree();
        tree->FocusRow(tree->RootRow);
        dialogs.project("P");
        tree->AddProject();
        // t2 goes first so that t1 is the row in focus after the loop; the open and work-table
        // commands below act on the focused row.
        for (const char* t : {"t2", "t1"}) {
            dialogs.table(t);
            tree->AddTable();
        }
        tree->OpenFocused();  // t1: the project becomes the current one
        tree->SetWorkTable();
        ASSERT_TRUE(ProjectTableList);
        ASSERT_EQ(GlobalOptions->WorkTableName, "t1");
    }
    void TearDown() override {
        form.reset();
        // An empty opener replaces the one from SetUp, so that it doesn't carry over into other
        // tests.
        RegisterWindowOpener(LayoutKind::Table, {});
        kavro::mainwindow::UnregisterCalcWindows();
        kavro::mainwindow::UnregisterProjectPanel();
        MainFormFixture::TearDown();
    }
    std::string projectFile(const std::string& name) const { return ProjectsDir + "/P/" + name; }

    std::unique_ptr<TMainForm> form;
    kavro::project::ProjectTree* tree = nullptr;
};

// Goes through the file endings one by one. The windows stay open from case to case, so each case
// compares the number of windows with the one just before it.
TEST_F(CalcTreeTest, ATaskFileOpensInTheWindowOfItsKind) {
    // A polar task with one point, saved under a lower-case name.
    {
        Tbiegfrm polar(kavro::mainwindow::CalcEnvironmentNow());
        polar.Controller().Task.Points[0].Number = "7";
        polar.Controller().Task.Points[0].Values[0] = 10;
        ASSERT_TRUE(polar.Controller().SaveTaskTo(projectFile("zad1.bgn")));
        polar.Controller().ReleasePointTables();
    }
    // The ending decides the kind, in either letter case: zad1.bgn gives 14 and Z.ORT gives 13.
    // Two endings can share a kind, as .azd and .kty do with 10.
    struct Case {
        const char* file;
        int kind;  // 0: no window
        const char* caption;
    } cases[] = {
        {"zad1.bgn", 14, "Biegunowe (zad1.bgn)"}, {"Z.ORT", 13, "Ortogonalne (Z.ORT)"},
        {"z.wca", 9, "Wcięcia (z.wca)"},          {"z.prz", 8, "Przecięcia (z.prz)"},
        {"z.azd", 10, "Azymuty i długości (z.azd)"}, {"z.kty", 10, "Azymuty i długości (z.kty)"},
        {"z.tra", 25, "Projektowanie tras (z.tra)"}, {"z.txt", 0, ""},
    };
    for (const Case& c : cases) {
        // The polar file already holds the saved point and would be overwritten here. The others
        // are empty files, which must still open a window captioned with the file name.
        if (c.kind != 14) program.write("projekty/P/" + std::string(c.file), "");
        const std::size_t before = form->ChildWindows().size();
        TFormKavroMDI* w = kavro::mainwindow::OpenComputationTask(*form, projectFile(c.file));
        QApplication::processEvents();
        if (c.kind == 0) {
            EXPECT_EQ(w, nullptr);
            EXPECT_EQ(form->ChildWindows().size(), before);
            continue;
        }
        ASSERT_NE(w, nullptr) << c.file;
        EXPECT_EQ(w->ModuleKind, c.kind) << c.file;
        EXPECT_EQ(form->ChildWindows().size(), before + 1) << c.file;
        EXPECT_EQ(w->windowTitle().toStdString(), c.caption) << c.file;
        // Found by type among the children, which works for each kind of window in the table
        // without knowing its content class. A task just loaded must not count as changed.
        auto* calc = w->findChild<Tobliczfrm*>();
        ASSERT_NE(calc, nullptr) << c.file;
        EXPECT_FALSE(calc->Frame().Modified) << c.file;
        if (c.kind == 14) {
            // Only the polar file has data to read back: number 7 and first value 10, as saved at
            // the top of the test.
            auto* polar = static_cast<Tbiegfrm*>(static_cast<TCalcForm*>(w)->Content());
            EXPECT_EQ(polar->Controller().Task.Points[0].Number, "7");
            EXPECT_EQ(polar->Controller().Task.Points[0].Values[0], 10);
        }
    }
}

TEST_F(CalcTreeTest, TasksOpenAndStartFromTheObliczeniaBranch) {
    // One file for each kind that the table below opens by its first file; exactly one, since the
    // test asserts a single child under the kind's row.
    program.write("projekty/P/z.prz", "");
    program.write("projekty/P/z.kty", "");
    program.write("projekty/P/z.trf", "");
    program.write("projekty/P/z.tra", "");
    program.write("projekty/P/z.swn", "");
    // The branch lists what the folder holds when it is built anew.
    tree->Root()->Refresh();
    // Looked up after the refresh, because the rows are built anew by it.
    kavro::project::TreeRow* p = tree->FindProjectRow("P");
    ASSERT_NE(p, nullptr);
    tree->Model.Expand(p);
    kavro::project::TreeRow* branch = nullptr;
    for (int i = 0; i < p->Count(); ++i)
        if (p->Child(i)->Text == "Obliczenia") branch = p->Child(i);
    ASSERT_NE(branch, nullptr);
    // The cases below address kinds by their place in this branch, so a changed number of kinds
    // should stop the test here and not open the wrong windows later.
    ASSERT_EQ(branch->Count(), 17);
    // Runs the action of a row's node with the given caption, as the popup menu would. An action
    // without an Execute function is passed over, and false means that nothing was run.
    auto run = [&](kavro::project::TreeRow* row, const std::string& caption) {
        tree->FocusRow(row);
        for (const auto& a : row->Node()->GetActions())
            if (a.Caption == caption && a.Execute) {
                kavro::project::TTreeModel::Run(a);
                return true;
            }
        return false;
    };
    // Two different numbers: kind is the row's place in the branch, moduleKind what the opened
    // window reports. The first case takes row 5 and expects a window of kind 8.
    struct Case {
        int kind;
        bool open;  // "Otwórz zadanie" on the first file (double click), else "Nowe zadanie"
        int moduleKind;
        const char* caption;  // empty: not compared
    } cases[] = {
        {5, true, 8, "Przecięcia (z.prz)"},
        {14, true, 10, "Azymuty i długości (z.kty)"},
        {6, true, 12, ""},
        {2, false, 13, ""},
        {1, false, 14, ""},
        {0, false, 11, "Tachimetria"},
        {3, false, 17, "Ciągi poligonowe"},
        {9, false, 25, "Projektowanie tras"},
        {9, true, 25, "Projektowanie tras (z.tra)"},
        {15, false, 20, "Suwnice: Nieznany"},
        // An empty .swn is refused: the window stays without a task.
        {15, true, 20, "Suwnice: Nieznany"},
    };
    for (const Case& c : cases) {
        kavro::project::TreeRow* kindRow = branch->Child(c.kind);
        const std::size_t before = form->ChildWindows().size();
        ui.clear();
        if (c.open) {
            ASSERT_EQ(kindRow->Count(), 1) << kindRow->Text;
            tree->FocusRow(kindRow->Child(0));
            tree->OpenFocused();
        } else {
            ASSERT_TRUE(run(kindRow, "Nowe zadanie")) << kindRow->Text;
        }
        QApplication::processEvents();
        const auto children = form->ChildWindows();
        if (c.moduleKind == 0) {
            EXPECT_EQ(children.size(), before) << kindRow->Text;
            EXPECT_EQ(shownTexts(), std::vector<std::string>{c.caption}) << kindRow->Text;
            continue;
        }
        ASSERT_EQ(children.size(), before + 1) << kindRow->Text;
        // The count has just grown by one, so the last child window is taken as the new one.
        auto* w = qobject_cast<TFormKavroMDI*>(children.back()->widget());
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->ModuleKind, c.moduleKind) << kindRow->Text;
        if (*c.caption) {
            EXPECT_EQ(w->windowTitle().toStdString(), c.caption);
        }
    }
    // The popup item of a task row opens it as the double click does.
    ASSERT_TRUE(run(branch->Child(5)->Child(0), "Otwórz zadanie"));
    QApplication::processEvents();
    auto* last = qobject_cast<TFormKavroMDI*>(form->ChildWindows().back()->widget());
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->windowTitle().toStdString(), "Przecięcia (z.prz)");
}

// A window opened from the menu and one opened from a file must both switch tables when the tree
// does, without being reopened.
TEST_F(CalcTreeTest, OpenWindowsFollowTheWorkTableSetInTheTree) {
    QAction* item = kavro::mainwindow::CommandAction(*form, CommandId::Biegunowe1);
    ASSERT_NE(item, nullptr);
    item->trigger();
    // No Z.ORT has been written in this test; a window is expected all the same.
    TFormKavroMDI* ortho = kavro::mainwindow::OpenComputationTask(*form, projectFile("Z.ORT"));
    ASSERT_NE(ortho, nullptr);
    QApplication::processEvents();
    Tbiegfrm* polar = nullptr;
    for (const auto& sub : form->ChildWindows())
        if (auto* w = qobject_cast<TCalcForm*>(sub->widget()); w && w->ModuleKind == 14)
            polar = static_cast<Tbiegfrm*>(w->Content());
    ASSERT_NE(polar, nullptr);
    kavro::calc::CalcFrame& orthoFrame = ortho->findChild<Tobliczfrm*>()->Frame();
    // The cast to the common base gives both list entries one type, so that the loop can check the
    // two windows alike.
    for (kavro::calc::CalcFrame* f : {static_cast<kavro::calc::CalcFrame*>(&polar->Controller()), &orthoFrame}) {
        ASSERT_NE(f->WorkTable(), nullptr);
        EXPECT_EQ(f->WorkTable()->TableName(), "t1");
    }
    polar->Controller().Task.Points[0].Number = "kept";

    // t2 becomes the work table through the tree.
    tree->FocusRow(tree->FindTableRow("P", "t2"));
    tree->SetWorkTable();
    ASSERT_EQ(GlobalOptions->WorkTableName, "t2");
    // No events are processed after SetWorkTable, so the change has to reach both windows within
    // that call: the name in their options as well as the table they hold open.
    for (kavro::calc::CalcFrame* f : {static_cast<kavro::calc::CalcFrame*>(&polar->Controller()), &orthoFrame}) {
        EXPECT_EQ(f->Env.Options.WorkTableName, "t2");
        ASSERT_NE(f->WorkTable(), nullptr);
        EXPECT_EQ(f->WorkTable()->TableName(), "t2");
    }
    // Changing the table must leave the unsaved task alone.
    EXPECT_EQ(polar->Controller().Task.Points[0].Number, "kept");
}

}  // namespace
