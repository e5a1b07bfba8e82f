// The crane-rail window driven as a user drives it: sections typed cell by
// cell with Enter, the options, the computation, saving and reopening, and
// the question on closing.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QCheckBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QTableView>
#include <QTest>
#include <filesystem>
#include <optional>
#include <string>

#include "compute/basic/window/Tobliczfrm.h"
#include "compute/special/cranetask.h"
#include "core/pointstore/TPolStr.h"
#include "compute/special/window/Tfrmskalasuw.h"
#include "compute/special/window/Tfrmsuwnice.h"
#include "platform/testsupport/qt_widgets_environment.h"
#include "platform/testsupport/temp_folder.h"
#include "platform/ui/ui.h"

namespace cranewindow_test {

using namespace kavro::crane;

// Every test gets its own window and temporary project folder. Message boxes and prompts go to the
// scripted ui and file dialogs answer with chosen, so a test sets up its answers before it
// triggers the action that asks.
class CraneWindowTest : public kavro::testing::TempFolderTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(TempFolderTest::SetUp());
        kavro::calc::CalcEnvironment env;
        env.ProjectsDir = dir_;
        w = std::make_unique<Tfrmsuwnice>(env);
        w->resize(1300, 700);
        w->show();
        // The hook is shared by the whole process and the lambda reads chosen only when called, so
        // a test may change the answer between two actions. An empty chosen plays a cancelled
        // dialog.
        kavro::calc::TaskFileDialog() = [this](const kavro::calc::FileDialogRequest&) { return chosen; };
    }
    void TearDown() override {
        // The window goes first, while the dialog hook still works. The hook is then cleared
        // because it holds a pointer to this fixture, which does not outlive the test.
        w.reset();
        kavro::calc::TaskFileDialog() = nullptr;
        TempFolderTest::TearDown();
    }
    CraneFrame& c() { return w->Controller(); }
    static QLineEdit* editor(QTableView* g) {
        // Editors are children of the viewport, and one that has been closed may linger there
        // hidden, so only a visible one counts. nullptr means no cell is being edited and keys
        // belong to the grid.
        for (QLineEdit* e : g->viewport()->findChildren<QLineEdit*>())
            if (e->isVisible()) return e;
        return nullptr;
    }
    static void type(QTableView* g, const QString& text, Qt::Key key = Qt::Key_Return) {
        for (QChar ch : text) {
            // Looked up anew for each character: with no editor open, the 5 of "500" goes to the
            // grid and opens one, and the zeros must then reach that editor.
            QLineEdit* e = editor(g);
            QTest::keyClicks(e ? static_cast<QWidget*>(e) : g, QString(ch));
        }
        QLineEdit* e = editor(g);
        QTest::keyClick(e ? static_cast<QWidget*>(e) : g, key);
        QApplication::processEvents();
    }
    static void at(QTableView* g, int row, int column) {
        g->setFocus();
        g->setCurrentIndex(g->model()->index(row, column));
        QApplication::processEvents();
    }
    // Only the first cell is chosen here. Enter moves the cursor on, so the strings must follow
    // the column order from column 1.
    void typeSection(int row, const QStringList& cells) {
        at(w->grd2, row, 1);
        for (const QString& s : cells) type(w->grd2, s);
    }

    kavro::ui::ScriptedUi ui;
    // Declared after ui, whose address it takes, so it is destroyed before ui is.
    kavro::ui::ScopedInstall installed{&ui};
    std::unique_ptr<Tfrmsuwnice> w;
    std::optional<std::string> chosen;
};

TEST_F(CraneWindowTest, TypedSectionsComputeSaveAndReopen) {
    EXPECT_EQ(c().Kind().ModuleKind, 20);
    EXPECT_EQ(w->grd2->model()->headerData(2, Qt::Horizontal).toString(), "Bieżąca X [m]");
    // Seven strings fill columns 1 to 7: the number, the chainage, a, R, b, Hp and one more.
    typeSection(0, {"1", "0", "500", "20000", "480", "1000", "1000"});
    // Enter stored each value and moved on: the cursor is past the last cell of the row.
    const CraneSectionRow& r0 = c().Task.sections[0];
    EXPECT_EQ(r0.numer, "1");
    EXPECT_EQ(r0.a, 500);
    EXPECT_EQ(r0.R, 20000);
    EXPECT_EQ(r0.b, 480);
    EXPECT_EQ(r0.Hp, 1000);
    typeSection(1, {"2", "12,5", "502", "20000", "481", "1004", "998"});
    typeSection(2, {"3", "25", "501", "20000", "479", "1002", "1001"});
    EXPECT_EQ(c().Task.sections[1].chainage, 12.5);
    EXPECT_TRUE(c().Modified);
    EXPECT_EQ(w->Frame().zmod->text(), "Zmieniono");

    // Queued before the trigger, because the question comes up while the computation runs.
    ui.queueText("20000");
    w->Frame().ComputeAction->trigger();
    QApplication::processEvents();
    bool done = false;
    for (const auto& s : ui.shown()) done = done || s.message.text == "Operacja zakończona";
    EXPECT_TRUE(done);
    ASSERT_TRUE(c().Results.valid);
    EXPECT_EQ(c().Results.rows.size(), 3u);

    chosen = dir_ + "/hala1.swn";
    w->Frame().SaveAction->trigger();
    EXPECT_FALSE(c().Modified);
    EXPECT_EQ(w->windowTitle(), "Suwnice: hala1.swn");

    // A second window with a default environment gets the data from the file alone: three rows for
    // the three typed sections, and the chainage 12.5 shown with three decimals.
    Tfrmsuwnice again(kavro::calc::CalcEnvironment{});
    again.OpenTask(dir_ + "/hala1.swn");
    EXPECT_EQ(again.grd2->model()->rowCount(), 3);
    EXPECT_EQ(again.grd2->model()->data(again.grd2->model()->index(1, 2)).toString(), "12.500");
}

TEST_F(CraneWindowTest, OptionsSwitchTheGridsAndLockHeights) {
    // Stands in for the options dialog: the lambda edits the options it is given, and true means
    // they were accepted.
    w->AskOptions = [](CraneOptions& o) {
        o.HorizontalOnly = true;
        return true;
    };
    w->btnopcje->trigger();
    // Column 6 is the height Hp and becomes read-only, while column 5, the horizontal b, can still
    // be edited.
    EXPECT_FALSE(w->grd2->model()->flags(w->grd2->model()->index(0, 6)) & Qt::ItemIsEditable);
    EXPECT_TRUE(w->grd2->model()->flags(w->grd2->model()->index(0, 5)) & Qt::ItemIsEditable);
    w->AskOptions = [](CraneOptions& o) {
        o.DataKind = 1;
        return true;
    };
    w->btnopcje->trigger();
    EXPECT_EQ(w->Frame().CurrentPage(), 1);
    at(w->grd_wsp, 0, 1);
    for (const char* s : {"L1", "0", "0", "10"}) type(w->grd_wsp, s);
    EXPECT_EQ(c().Task.coords[0].numer, "L1");
    EXPECT_EQ(c().Task.coords[0].H, 10);
}

TEST_F(CraneWindowTest, CancelOnClosingKeepsTheWindowAndItsData) {
    typeSection(0, {"7"});
    // The typed "7" left the task modified, so CanClose asks and takes this answer.
    ui.queueAnswer(kavro::ui::Button::Cancel);
    EXPECT_FALSE(w->CanClose());
    EXPECT_EQ(c().Task.sections[0].numer, "7");
    // Yes with the save dialog cancelled: still open, still modified.
    ui.queueAnswer(kavro::ui::Button::Yes);
    chosen.reset();
    EXPECT_FALSE(w->CanClose());
    EXPECT_TRUE(c().Modified);
}

}  // namespace cranewindow_test

namespace cranewindow_test {

TEST_F(CraneWindowTest, ScalesDialogShowsAndChecksTheScales) {
    CraneResults res;
    res.valid = true;
    res.alfa = 0.001;
    CraneExtremes e;
    e.maxHeight = 20;
    e.maxHorizontal = 0;
    const CraneScales defaults = DefaultCraneScales(e);
    Tfrmskalasuw d(res, defaults);
    EXPECT_EQ(d.pion1->text(), "3");
    EXPECT_EQ(d.pion2->text(), "1");
    EXPECT_EQ(d.poz1->text(), "0");
    // Without a horizontal extreme there is nothing to scale, so the field shows 0 and is locked.
    EXPECT_FALSE(d.poz1->isEnabled());
    EXPECT_EQ(d.odl->text(), "500");
    EXPECT_TRUE(d.odDolu->isChecked());
    // A scale is the quotient of its two fields, so a zero divisor is refused. The dialog stays
    // unaccepted and is corrected below.
    d.pion2->setText("0");
    d.accept();
    EXPECT_EQ(ui.shown().back().message.text, "Nieprawidłowa skala.");
    EXPECT_NE(d.result(), QDialog::Accepted);
    d.pion1->setText("1");
    d.pion2->setText("2,5");
    d.poziomego->setChecked(false);
    d.odl->setText("250");
    d.odGory->setChecked(true);
    d.accept();
    EXPECT_EQ(d.result(), QDialog::Accepted);
    // 1 / 2.5 = 0.4, and along the rail 1 / 250 = 0.004.
    EXPECT_DOUBLE_EQ(d.Scales().VertScale, 0.4);
    EXPECT_EQ(d.Scales().HorScale, 0);
    EXPECT_DOUBLE_EQ(d.Scales().AlongScale, 0.004);
    EXPECT_FALSE(d.Scales().FitFromBottom);
}

}  // namespace cranewindow_test

namespace cranewindow_test {

TEST_F(CraneWindowTest, RowCommandsDownArrowAndPaste) {
    typeSection(0, {"1"});
    typeSection(1, {"2"});
    at(w->grd2, 0, 1);
    w->Frame().InsertRowAction->trigger();
    EXPECT_EQ(w->grd2->model()->rowCount(), 11);
    EXPECT_EQ(c().Task.sections[1].numer, "1");
    // The cursor is still on row 0, now the inserted blank row, so deleting it brings section "1"
    // back to index 0.
    w->Frame().DeleteRowAction->trigger();
    EXPECT_EQ(w->grd2->model()->rowCount(), 10);
    EXPECT_EQ(c().Task.sections[0].numer, "1");
    // Down on the last row appends one.
    at(w->grd2, 9, 2);
    QTest::keyClick(w->grd2, Qt::Key_Down);
    QApplication::processEvents();
    EXPECT_EQ(w->grd2->model()->rowCount(), 11);

    // The environment holds only a pointer to clip, so clip is declared before the window that
    // pastes from it.
    TPolStr clip;
    ClipboardPoint p;
    p.Numer = "K1";
    p.X = 5;
    p.Y = 6;
    p.H = 7;
    clip.AddPoint(p);
    kavro::calc::CalcEnvironment env;
    env.Clipboard = &clip;
    Tfrmsuwnice pasting(env);
    pasting.Frame().PasteAction->trigger();
    EXPECT_EQ(pasting.Controller().Task.coords[0].numer, "K1");
    EXPECT_EQ(pasting.Controller().Task.coords[0].H, 7);
    EXPECT_TRUE(pasting.Controller().Modified);
}

}  // namespace cranewindow_test
