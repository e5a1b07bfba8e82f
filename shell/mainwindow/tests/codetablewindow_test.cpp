// The code table window opened as a user opens it: from "&Kody" of the
// window menu (not linked) and from the point-table window's "&Lista
// kodów" (linked to that table, or an open code window linked anew), and a
// code handed from it to the table's current point.
#include <QAction>
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QTableWidget>

#include "core/codes/samplecodes.h"
#include "core/codes/tkodk.h"
#include "core/codes/window/Tfrmtabkod.h"
#include "core/pointtable/pointtablecontroller.h"
#include "core/pointtable/window/Tfrmbaza.h"
#include "platform/db/table.h"
#include "project/tree/Tfrmprojekf.h"
#include "project/tree/tests/tree_fixture.h"
#include "shell/mainwindow/codetableform.h"
#include "shell/mainwindow/commandswidgets.h"
#include "shell/mainwindow/pointtableform.h"
#include "shell/mainwindow/projectdock.h"
#include "shell/mainwindow/tests/mainform_fixture.h"
#include "shell/mainwindow/windowopeners.h"

namespace {

using kavro::mainwindow::CommandAction;
using kavro::mainwindow::CommandId;
using kavro::mainwindow::ProjectTreeFrame;
using kavro::mainwindow::TCodeTableForm;
using kavro::mainwindow::TPointTableForm;

// Each test starts the main window on a program folder with a sample code table and reaches the
// code window through the program's own actions. Answers to the project tree's dialogs wait in the
// dialogs queue, and open windows are found by the type of their content. openTable() must succeed
// before popupItem() has a point-table window to search.
class CodeTableWindowTest : public MainFormFixture {
protected:
    kavro::project::testing::QueuedDialogs dialogs;

    void SetUp() override {
        MainFormFixture::SetUp();
        // Written before start(), so that the dictionary the tests rely on has its codes when the
        // window comes up.
        WriteSampleK1CodeTable(program / "bin");
        kavro::mainwindow::RegisterProjectPanel();
        kavro::mainwindow::RegisterPointTableWindow();
        kavro::mainwindow::RegisterCodeTableWindow();
    }
    void TearDown() override {
        // Clears the opener for point tables by registering an empty one, so nothing registered in
        // SetUp stays behind for this layout kind.
        RegisterWindowOpener(LayoutKind::Table, {});
        kavro::mainwindow::UnregisterCodeTableWindow();
        kavro::mainwindow::UnregisterProjectPanel();
        MainFormFixture::TearDown();
    }
    template <class W> std::vector<W*> windows(TMainForm& form) {
        std::vector<W*> out;
        for (const auto& sub : form.ChildWindows())
            if (auto* w = qobject_cast<W*>(sub->widget())) out.push_back(w);
        return out;
    }
    // Builds project P with table t through the tree and opens it. Each dialog answer is queued
    // before the call that asks for it. Returns nullptr when the tree is absent or when the number
    // of open table windows is not exactly one.
    TPointTableForm* openTable(TMainForm& form) {
        CommandAction(form, CommandId::Projekt1)->trigger();
        Tfrmprojekf* frame = ProjectTreeFrame(form);
        if (!frame) return nullptr;
        frame->SetDialogs(&dialogs);
        kavro::project::ProjectTree& tree = frame->Tree();
        // The focus goes to the root row first, as the tree's commands act on the focused row;
        // OpenFocused() below likewise relies on the new table having it.
        tree.FocusRow(tree.RootRow);
        dialogs.project("P");
        tree.AddProject();
        dialogs.table("t");
        tree.AddTable();
        tree.OpenFocused();
        auto tables = windows<TPointTableForm>(form);
        return tables.size() == 1 ? tables[0] : nullptr;
    }
    // Captions are compared with their mnemonic sign, so "&Lista kodów" must be asked for in that
    // spelling. A caption found in no menu gives nullptr.
    static QAction* popupItem(Tfrmbaza& table, const QString& caption) {
        for (QMenu* m : table.findChildren<QMenu*>())
            for (QAction* a : m->actions())
                if (a->text() == caption) return a;
        return nullptr;
    }
};

TEST_F(CodeTableWindowTest, OpenedFromTheWindowMenuWithoutALink) {
    auto form = start();
    ASSERT_TRUE(form->Usable());
    ASSERT_NE(CodeDictionary, nullptr);
    QAction* codes = CommandAction(*form, CommandId::Kody2);
    ASSERT_NE(codes, nullptr);
    EXPECT_TRUE(codes->isEnabled());
    codes->trigger();
    auto open = windows<TCodeTableForm>(*form);
    ASSERT_EQ(open.size(), 1u);
    EXPECT_EQ(open[0]->ModuleKind, 4);
    EXPECT_EQ(open[0]->windowTitle().toStdString(), "Tabela kodów. Instrukcja K-1. Brak połączenia");
    ASSERT_NE(open[0]->Content(), nullptr);
    // One row more than the dictionary has, for the heading; the first code therefore sits in grid
    // row 1.
    EXPECT_EQ(open[0]->Content()->Grid()->rowCount(), CodeDictionary->RowCount() + 1);
    // With no table linked there is nowhere to hand a code to, so the action must be off.
    EXPECT_FALSE(open[0]->Content()->Action("Przenies_kod_do_tabeli")->isEnabled());
}

TEST_F(CodeTableWindowTest, OpenedFromThePointTableLinkedToItAndHandingItACode) {
    auto form = start();
    ASSERT_TRUE(form->Usable());
    TPointTableForm* table = openTable(*form);
    ASSERT_NE(table, nullptr);
    ASSERT_NE(table->Content(), nullptr);
    QAction* list = popupItem(*table->Content(), QString::fromUtf8("&Lista kodów"));
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(list->isEnabled());
    list->trigger();
    auto open = windows<TCodeTableForm>(*form);
    ASSERT_EQ(open.size(), 1u);
    EXPECT_EQ(open[0]->windowTitle().toStdString(), "Tabela kodów. Instrukcja K-1. Połączenie z t");
    // Asked again: the open window is linked anew, no second one.
    list->trigger();
    open = windows<TCodeTableForm>(*form);
    ASSERT_EQ(open.size(), 1u);
    // The caption of a relinked window is worded and spaced differently from that of a newly
    // opened one, which also shows that the second request took the other path.
    EXPECT_EQ(open[0]->windowTitle().toStdString(), "Tabela kodów. Instrukcja  K-1 . Połączenie z tabelą t");

    // The code of the active row goes to the table's current point and the
    // code window closes.
    auto& points = table->Content()->Controller();
    // Puts the number 30 into column 1 of the first row, then makes that row the active one, so
    // the table has a current point to receive the code.
    ASSERT_TRUE(points.EndEdit(0, 1, "30"));
    points.SetActiveRow(0);
    kavro::codes::Tfrmtabkod* codes = open[0]->Content();
    ASSERT_NE(codes, nullptr);
    codes->Grid()->setCurrentCell(1, 1);
    // Read before the action runs: handing the code over closes the window, and the model behind
    // codes goes with it.
    const std::int32_t code = codes->Model().CodeOfRow(1)->id_k;
    codes->Action("Przenies_kod_do_tabeli")->trigger();
    // Lets the pending close finish before the windows are counted.
    QApplication::processEvents();
    EXPECT_TRUE(windows<TCodeTableForm>(*form).empty());
    // The table is opened afresh from its file, so the check covers what was stored and not just
    // what the grid shows.
    kavro::db::Table stored = kavro::db::Table::open(table->TableFolder() + "/t.db");
    stored.first();
    ASSERT_FALSE(stored.eof());
    EXPECT_EQ(stored.field("Numer").asString(), "30");
    EXPECT_EQ(stored.field("Kod").asInteger(), code);
}

}  // namespace

