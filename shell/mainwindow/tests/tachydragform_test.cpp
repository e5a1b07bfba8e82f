// Rows dragged in the program from a tachymetry window's grid into a
// traverse window and a field-book window, all opened from "Obliczenia" on
// the sample project.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDrag>
#include <QDropEvent>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMimeData>
#include <QMouseEvent>
#include <QTableView>
#include <QTest>

#include "compute/tachymetry/window/Ttachimetrfrm.h"
#include "compute/tachymetry/window/tachyframe.h"
#include "compute/traverses/fieldbooks/fieldbook.h"
#include "compute/traverses/fieldbooks/window/Tfrmdzienniki.h"
#include "compute/traverses/traverse/window/Tpolfrm.h"
#include "compute/traverses/traverse/window/traverseframe.h"
#include "platform/testsupport/qt_widgets_environment.h"
#include "shell/mainwindow/calcform.h"
#include "shell/mainwindow/commandswidgets.h"
#include "shell/mainwindow/tests/calcform_steps.h"

namespace tachydragform_test {

using kavro::mainwindow::CommandId;
using kavro::mainwindow::TCalcForm;

class TachyDragFormTest : public SampleCalcFixture {
protected:
    // The window a command of "Obliczenia" opens.
    TCalcForm* open(CommandId id, int kind) {
        QAction* item = kavro::mainwindow::CommandAction(*form, id);
        if (!item || !item->isEnabled()) return nullptr;
        item->trigger();
        QApplication::processEvents();
        const std::vector<TCalcForm*> found = calcWindows(kind);
        return found.empty() ? nullptr : found.back();
    }
    // Presses the left button on a grid cell and moves the mouse with it held.
    static void dragFrom(QTableView* grid, int row, int column) {
        QWidget* viewport = grid->viewport();
        const QPoint at = grid->visualRect(grid->model()->index(row, column)).center();
        QTest::mousePress(viewport, Qt::LeftButton, Qt::NoModifier, at);
        const QPoint to = at + QPoint(6, 3);
        QMouseEvent move(QEvent::MouseMove, to, viewport->mapToGlobal(to), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QApplication::sendEvent(viewport, &move);
        QTest::mouseRelease(viewport, Qt::LeftButton, Qt::NoModifier, to);
    }
    // What a drop of the drag's data on a grid cell does, as the desktop
    // delivers it: enter, move, drop.
    static bool dropOn(QTableView* grid, int row, int column, const QMimeData* data) {
        QWidget* viewport = grid->viewport();
        const QPoint at = grid->visualRect(grid->model()->index(row, column)).center();
        QDragEnterEvent enter(at, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &enter);
        if (!enter.isAccepted()) return false;
        QDragMoveEvent move(at, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &move);
        QDropEvent drop(QPointF(at), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &drop);
        return drop.isAccepted();
    }
};

TEST_F(TachyDragFormTest, ATachymetryRowDragsIntoTheTraverseAndTheFieldBook) {
    TCalcForm* tachyWindow = open(CommandId::Tachimetria1, 11);
    TCalcForm* traverseWindow = open(CommandId::Cigpoligonowy1, 17);
    TCalcForm* bookWindow = open(CommandId::Dziennikktwibokw1, 28);
    ASSERT_TRUE(tachyWindow && traverseWindow && bookWindow);
    auto& tachy = *static_cast<Ttachimetrfrm*>(tachyWindow->Content());
    auto& traverse = *static_cast<Tpolfrm*>(traverseWindow->Content());
    auto& book = *static_cast<Tfrmdzienniki*>(bookWindow->Content());

    // A station with one observation typed in the tachymetry window.
    tachy.edit1->setText("5001");
    tachy.edit2->setText("1.52");
    emit tachy.edit2->textEdited("1.52");
    kavro::tachy::TachyFrame& t = tachy.Controller();
    t.Rows[0].Number = "5002";
    t.Rows[0].Values[kavro::tachy::VDistance] = 104.987;
    t.Rows[0].Values[kavro::tachy::VDirection] = 12.3456;
    t.Rows[0].Values[kavro::tachy::VVertical] = 99.8765;
    t.Rows[0].Values[kavro::tachy::VTarget] = 1.7;
    t.Rows[0].Code = "PKT";
    tachy.Refresh();

    // The drag runs to its drop targets in place of the desktop's loop.
    std::vector<std::pair<QTableView*, int>> targets = {{traverse.tabela2, 1}, {book.grd2, 0}};
    std::vector<bool> dropped;
    tachy.RunDrag = [&](QDrag& d) {
        EXPECT_EQ(d.source(), tachy.tabela);
        for (auto [grid, row] : targets) dropped.push_back(dropOn(grid, row, 1, d.mimeData()));
    };
    book.SetPage(kavro::fieldbook::BookPage::Sides);
    QApplication::processEvents();
    dragFrom(tachy.tabela, 0, 4);
    ASSERT_EQ(dropped, (std::vector<bool>{true, true}));

    // The traverse takes number, code and distance for station 1 (the drop
    // fell on its side row).
    const kavro::traverse::TraverseFrame& c = traverse.Controller();
    const int station = kavro::traverse::StationGridRow(1);
    EXPECT_EQ(c.Grid[station].Number, "5002");
    EXPECT_EQ(c.Grid[station].Code, "PKT");
    EXPECT_EQ(c.Grid[station + 1].Values[kavro::traverse::GSide], 104.987);
    EXPECT_TRUE(c.Modified);

    // The side book takes the station, the target and the observation.
    const kavro::fieldbook::SideRecord& s = book.Controller().Books.Sides[0];
    EXPECT_EQ(s.Start, "5001");
    EXPECT_EQ(s.End, "5002");
    EXPECT_EQ(s.Hz, 12.3456);
    EXPECT_EQ(s.V, 99.8765);
    EXPECT_EQ(s.Dp, 104.987);
    EXPECT_EQ(s.Hc, 1.7);
    EXPECT_DOUBLE_EQ(s.Hi, 1.52);
    EXPECT_TRUE(book.Controller().Modified);
}

}  // namespace
