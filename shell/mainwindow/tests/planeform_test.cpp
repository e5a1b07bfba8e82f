// The spatial-transformation window in the program on the sample project:
// opened from "Obliczenia > Transformacja przestrzenna", three plane rows
// and measured points typed by key events, three rows marked, computed, the
// carried points in the point-table window, printed, saved, closed and
// reopened through "Wczytaj zadanie".
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTableView>
#include <QTest>

#include <cstdio>
#include <filesystem>

#include "compute/basic/window/Tobliczfrm.h"
#include "compute/special/window/planewindow.h"
#include "platform/testsupport/qt_widgets_environment.h"
#include "shell/mainwindow/tests/calcform_steps.h"

namespace planeform_test {

using kavro::mainwindow::CommandId;
using kavro::mainwindow::TCalcForm;

// Adds one helper to the shared sample-project fixture: cells are filled by real key events, so
// the grid's own editing and cell movement are tested along with the computation.
class PlaneFormTest : public SampleCalcFixture {
protected:
    // The first key goes to the grid; once that opens a line editor in the viewport, the remaining
    // keys and Return go to the editor. Empty text sends Return alone, to the grid. The caller
    // sets the current cell just once, so it relies on Return moving on to the next cell and row.
    static void typeCell(QTableView* grid, const std::string& text) {
        QWidget* target = grid;
        for (char ch : text) {
            QTest::keyClick(target, ch);
            for (QLineEdit* e : grid->viewport()->findChildren<QLineEdit*>())
                if (e->isVisible()) target = e;
        }
        QTest::keyClick(target, Qt::Key_Return);
    }
};

TEST_F(PlaneFormTest, TypedMarkedComputedStoredSavedAndReopened) {
    QAction* item = kavro::mainwindow::CommandAction(*form, CommandId::Statkiwersja21);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->text(), QString::fromUtf8("Transformacja przestrzenna"));
    // This command must still exist as an action, but without being shown in the menu.
    QAction* hidden = kavro::mainwindow::CommandAction(*form, CommandId::Statki1);
    ASSERT_NE(hidden, nullptr);
    EXPECT_FALSE(hidden->isVisible());
    item->trigger();
    QApplication::processEvents();
    ASSERT_EQ(calcWindows(31).size(), 1u);
    TCalcForm* win = calcWindows(31).front();
    EXPECT_EQ(win->windowTitle(), QString::fromUtf8("Odległości od Płaszczyzny"));
    // The cast is unchecked and relies on windows of this kind holding a Tstatki_v2.
    auto& w = *static_cast<Tstatki_v2*>(win->Content());
    ASSERT_NE(w.Controller().WorkTable(), nullptr);
    // Changing a combo box from code does not emit activated, so the signal is sent as if the user
    // had picked entry 3.
    emit w.jednostka->activated(3);  // "m."

    // A plane tilted about X at a slope of 3:4; W along X, H up the slope.
    struct Row {
        const char* number;
        // W and H are given for the three plane points and left empty for PL4, whose values are to
        // be computed. For PL3, H = 5 up the 3:4 slope means Y + 4 and Z + 3.
        const char* W;
        const char* H;
        const char* X;
        const char* Y;
        const char* Z;
    } typed[] = {
        {"PL1", "0", "0", "10", "20", "2"},
        {"PL2", "5", "0", "15", "20", "2"},
        {"PL3", "0", "5", "10", "24", "5"},
        {"PL4", "", "", "12", "22", "4.5"},  // 0.8 m off the plane
    };
    QTableView* grid = w.tabela();
    grid->setFocus();
    // Column 2 holds the number and column 1 the check box, so typing starts at the number of the
    // first row.
    grid->setCurrentIndex(grid->model()->index(0, 2));
    for (const Row& r : typed)
        for (const char* t : {r.number, r.W, r.H, "", r.X, r.Y, r.Z}) typeCell(grid, t);
    // Space toggles the check box. PL4 stays unmarked, so it is measured against the plane and
    // does not help to define it.
    for (int i = 0; i < 3; ++i) {
        grid->setCurrentIndex(grid->model()->index(i, 1));
        QTest::keyClick(grid, Qt::Key_Space);
    }
    w.Frame().ComputeAction->trigger();
    QApplication::processEvents();
    ASSERT_TRUE(w.Controller().LastComputeOk());
    // From PL1 to PL4 the difference is (2, 2, 2.5). Along X that gives W = 2, up the slope (0,
    // 0.8, 0.6) it gives H = 1.6 + 1.5 = 3.1, and along the normal (0, -0.6, 0.8) it gives G =
    // -1.2 + 2 = 0.8.
    EXPECT_NEAR(w.Controller().Rows[3].W, 2, 1e-9);
    EXPECT_NEAR(w.Controller().Rows[3].H, 3.1, 1e-9);
    EXPECT_NEAR(w.Controller().Rows[3].G, 0.8, 1e-9);
    EXPECT_TRUE(pointTableShows("PL4o"));
    EXPECT_TRUE(pointTableShows("PL1"));

    QString text;
    ASSERT_NO_FATAL_FAILURE(printReport(w.Frame(), text));
    EXPECT_TRUE(text.contains("PL4")) << text.toStdString();

    const std::string path = sampleProject() + "/plaszczyzna.oop";
    // The window is gone after this call, so w, win and grid must not be used below; the reopened
    // window is fetched anew.
    ASSERT_NO_FATAL_FAILURE(saveAsAndClose(w, win, path, "Statki (plaszczyzna.oop)"));
    EXPECT_TRUE(calcWindows(31).empty());

    item->trigger();
    QApplication::processEvents();
    ASSERT_EQ(calcWindows(31).size(), 1u);
    auto& again = *static_cast<Tstatki_v2*>(calcWindows(31).front()->Content());
    // The path has to be set before the action runs, since the task is read during the trigger.
    saveAs = path;
    again.Frame().OpenAction->trigger();
    QApplication::processEvents();
    EXPECT_EQ(again.jednostka->currentIndex(), 3);
    EXPECT_EQ(again.tabela()->model()->index(3, 2).data().toString(), "PL4");
    // Row 2 is PL3, the last marked row: the marks must come back with the task, not just the
    // typed values.
    EXPECT_EQ(again.tabela()->model()->index(2, 1).data(Qt::CheckStateRole).toInt(), Qt::Checked);
    EXPECT_DOUBLE_EQ(again.Controller().Rows[3].Z, 4.5);
    expectNoErrorOrWarning();
}

}  // namespace planeform_test
