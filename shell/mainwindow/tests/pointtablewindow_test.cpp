// The point-table window opened as a user opens it: a project and a table
// made through the project tree, the table opened from the tree, then the
// main window's table commands run on it.
#include <QAction>
#include <QHeaderView>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTableView>

#include "core/pointtable/window/Tfrmbaza.h"
#include "core/store/Ttabele.h"
#include "project/tree/Tfrmprojekf.h"
#include "project/tree/tests/tree_fixture.h"
#include "shell/mainwindow/commandswidgets.h"
#include "shell/mainwindow/pointtableform.h"
#include "shell/mainwindow/projectdock.h"
#include "shell/mainwindow/tests/mainform_fixture.h"
#include "shell/mainwindow/windowopeners.h"

namespace {

using kavro::mainwindow::CommandAction;
using kavro::mainwindow::CommandId;
using kavro::mainwindow::ProjectTreeFrame;
using kavro::mainwindow::TPointTableForm;

class PointTableWindowTest : public MainFormFixture {
protected:
    kavro::project::testing::QueuedDialogs dialogs;

    void SetUp() override {
        MainFormFixture::SetUp();
        kavro::mainwindow::RegisterProjectPanel();
        kavro::mainwindow::RegisterPointTableWindow();
    }
    void TearDown() override {
        RegisterWindowOpener(LayoutKind::Table, {});
        kavro::mainwindow::UnregisterProjectPanel();
        MainFormFixture::TearDown();
    }

    // "&Projekty", a new project "P" with table "t", opened from the tree.
    kavro::project::ProjectTree* openTable(TMainForm& form) {
        QAction* item = CommandAction(form, CommandId::Projekt1);
        if (!item) return nullptr;
        item->trigger();
        Tfrmprojekf* frame = ProjectTreeFrame(form);
        if (!frame) return nullptr;
        frame->SetDialogs(&dialogs);
        kavro::project::ProjectTree& tree = frame->Tree();
        tree.FocusRow(tree.RootRow);
        dialogs.project("P");
        tree.AddProject();
        dialogs.table("t");
        tree.AddTable();
        tree.OpenFocused();
        return &tree;
    }
    std::vector<TPointTableForm*> tableWindows(TMainForm& form) {
        std::vector<TPointTableForm*> out;
        for (const auto& sub : form.ChildWindows())
            if (auto* w = qobject_cast<TPointTableForm*>(sub->widget())) out.push_back(w);
        return out;
    }
    void trigger(TMainForm& form, CommandId id) {
        QAction* a = CommandAction(form, id);
        ASSERT_NE(a, nullptr);
        a->setEnabled(true);
        a->trigger();
    }
};

TEST_F(PointTableWindowTest, OpenedFromTheTreeAndDrivenByTheMainWindow) {
    auto form = start();
    ASSERT_TRUE(form->Usable());
    kavro::project::ProjectTree* tree = openTable(*form);
    ASSERT_NE(tree, nullptr);
    auto windows = tableWindows(*form);
    ASSERT_EQ(windows.size(), 1u);
    TPointTableForm* w = windows[0];
    ASSERT_NE(w->Content(), nullptr);
    EXPECT_EQ(w->ModuleKind, 1);
    EXPECT_EQ(w->windowTitle().toStdString(), "Tabela: t");
    Tfrmbaza& t = *w->Content();
    // A new table shows its one blank row.
    EXPECT_EQ(t.Grid()->model()->rowCount(), 1);
    EXPECT_EQ(t.PointsPanel()->text().toStdString(), "Ilość punktów :1");
    EXPECT_EQ(t.MarkedPanel()->text().toStdString(), "Ilość zaznaczonych :0");

    // Typing into the grid stores through the window's rules; Enter in the
    // height of the last row appends the next point.
    QAbstractItemModel* m = t.Grid()->model();
    ASSERT_TRUE(m->setData(m->index(0, 0), "5", Qt::EditRole));
    ASSERT_TRUE(m->setData(m->index(0, 2), "100.5", Qt::EditRole));
    ASSERT_TRUE(m->setData(m->index(0, 4), "3", Qt::EditRole));
    EXPECT_EQ(m->rowCount(), 2);
    ASSERT_TRUE(m->setData(m->index(1, 0), "2", Qt::EditRole));
    ASSERT_TRUE(m->setData(m->index(1, 2), "50", Qt::EditRole));
    EXPECT_EQ(m->data(m->index(0, 2)).toString().toStdString(), "100.50");
    EXPECT_EQ(t.PointsPanel()->text().toStdString(), "Ilość punktów :2");

    // The main window's sort items reach the window and keep the table open.
    form->MdiArea()->setActiveSubWindow(form->ChildWindows()[0]);
    trigger(*form, CommandId::x);
    EXPECT_EQ(w->GetSortField(), "x");
    EXPECT_EQ(m->data(m->index(0, 0)).toString().toStdString(), "2");
    EXPECT_TRUE(t.Table().Points.isOpen());
    trigger(*form, CommandId::numer);
    EXPECT_EQ(w->GetSortField(), "sort");
    EXPECT_EQ(m->data(m->index(0, 0)).toString().toStdString(), "2");
    trigger(*form, CommandId::itm_zaz);
    EXPECT_EQ(t.MarkedPanel()->text().toStdString(), "Ilość zaznaczonych :2");

    // A command nobody registered is refused, not run.
    EXPECT_FALSE(w->RunMainCommand(CommandId::P892, 0));

    // Column widths come back when the table is opened again.
    t.Grid()->setColumnWidth(2, 123);
    tree->OpenFocused();  // the same table: the window comes to the front
    EXPECT_EQ(tableWindows(*form).size(), 1u);
    delete form->ChildWindows()[0].data();
    EXPECT_TRUE(tableWindows(*form).empty());
    tree->OpenFocused();
    windows = tableWindows(*form);
    ASSERT_EQ(windows.size(), 1u);
    EXPECT_EQ(windows[0]->Content()->Grid()->columnWidth(2), 123);
    EXPECT_EQ(windows[0]->Content()->Grid()->model()->rowCount(), 2);
}

}  // namespace
int main(int argc, char** argv) { return runQtTests(argc, argv); }
