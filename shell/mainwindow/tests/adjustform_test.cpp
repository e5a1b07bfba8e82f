// The network adjustment window in the program on the sample project: opened
// from "Obliczenia > Wyrównanie ścisłe", Benning's network (Ex. 8-3, a .wyr
// task) read, adjusted from "Sieć poz." and once more after "Kolejna
// iteracja", saved, closed, reopened from the project tree and adjusted
// again to the same values.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QTableView>
#include <QToolButton>
#include <cmath>
#include <filesystem>

#include "compute/adjust/window/Twyr_frm.h"
#include "compute/basic/window/Tobliczfrm.h"
#include "platform/testsupport/qt_widgets_environment.h"
#include "shell/mainwindow/calcform.h"
#include "shell/mainwindow/commandswidgets.h"
#include "shell/mainwindow/tests/calcform_steps.h"

namespace adjustform_test {

using kavro::mainwindow::CommandId;
using kavro::mainwindow::TCalcForm;
using namespace kavro::adjust;

class AdjustFormTest : public SampleCalcFixture {
protected:
    std::vector<TCalcForm*> adjustWindows() const { return calcWindows(kAdjustModuleKind); }
    static Twyr_frm& content(TCalcForm* w) { return *static_cast<Twyr_frm*>(w->Content()); }
    std::vector<std::string> messages() const {
        std::vector<std::string> out;
        for (const auto& s : ui.shown()) out.push_back(s.message.text);
        return out;
    }
    // "Sieć poz." → "Wyrównanie sieci poziomej".
    void adjust(Twyr_frm& w) {
        ui.clear();
        ASSERT_EQ(w.SpeedButton4->text(), "Sieć poz.");
        ASSERT_EQ(w.SpeedButton4->menu(), w.pop_poz);
        ASSERT_TRUE(w.pop_poz->actions().contains(w.Wyrwnanie1));
        EXPECT_EQ(w.Wyrwnanie1->text(), "Wyrównanie sieci poziomej");
        w.Wyrwnanie1->trigger();
        QApplication::processEvents();
        ASSERT_EQ(messages().size(), 1u);
        EXPECT_EQ(messages()[0], "Wyrównanie sieci poziomej zakończone. Ogólny test sieci: mo=      0.457 (powinno być mo=1)");
    }
    // The adjusted coordinates of points 3 and 4 as the grid shows them
    // (rounded) and as the rows hold them.
    static void expectBenning(Twyr_frm& w) {
        const Twyrownania& e = w.Controller().Engine;
        EXPECT_NEAR(e.Points[2].XAdj, -0.0231397, 1e-6);
        EXPECT_NEAR(e.Points[2].YAdj, -0.0100855, 1e-6);
        EXPECT_NEAR(e.Points[3].XAdj, 0.0163266, 1e-6);
        EXPECT_NEAR(e.Points[3].YAdj, 999.9904101, 1e-6);
        EXPECT_NEAR(e.M0, 0.457458, 1e-6 * 0.457458);
        QAbstractItemModel* m = w.Grid(PagePoints)->model();
        EXPECT_EQ(m->headerData(7, Qt::Horizontal).toString(), "X w");
        EXPECT_EQ(m->data(m->index(3, 8)).toString(), QString::number(e.Points[3].YAdj, 'f', GlobalOptions->XYDecimals));
        // Point 1 is fixed: its Y comes out a hair below 0 and shows as 0.
        EXPECT_LT(std::fabs(e.Points[0].YAdj), 1e-6);
        EXPECT_EQ(m->data(m->index(0, 8)).toString(), QString::number(0.0, 'f', GlobalOptions->XYDecimals));
    }
};

TEST_F(AdjustFormTest, BenningsNetworkReadAdjustedSavedAndReopenedFromTheTree) {
    // The sample project works in the 2000 system and in degrees; Benning's
    // network is a local one in grads, so the options say so, as a user sets
    // them before opening the window.
    GlobalOptions->Projection = 0;
    GlobalOptions->AnglesInGrads = true;
    QAction* item = kavro::mainwindow::CommandAction(*form, CommandId::Wyrwnaniecise1);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->text(), "&Wyrównanie ścisłe");
    ASSERT_TRUE(item->isEnabled());
    item->trigger();
    QApplication::processEvents();
    ASSERT_EQ(adjustWindows().size(), 1u);
    TCalcForm* win = adjustWindows().front();
    EXPECT_EQ(win->windowTitle(), "Wyrównanie ścisłe");
    Twyr_frm& w = content(win);
    ASSERT_NE(w.Controller().WorkTable(), nullptr);
    EXPECT_EQ(w.Frame().TabSet1->count(), 6);
    EXPECT_EQ(w.Frame().TabSet1->tabText(5), "Przewyższenia");

    // "Wczytaj zadanie" on a copy of the fixture in the project folder.
    const std::string task = sampleProject() + "/benning.wyr";
    std::filesystem::copy_file(std::string(KAVRO_SOURCE_DIR) + "/compute/adjust/tests/data/benning.wyr", task);
    saveAs = task;
    w.Frame().OpenAction->trigger();
    QApplication::processEvents();
    EXPECT_EQ(win->windowTitle(), "Wyrównanie ścisłe (benning.wyr)");
    EXPECT_FALSE(w.Controller().Modified);
    QAbstractItemModel* points = w.Grid(PagePoints)->model();
    EXPECT_EQ(points->data(points->index(2, 1)).toString(), "3");
    EXPECT_EQ(w.Grid(PageDirections)->model()->data(w.Grid(PageDirections)->model()->index(6, 3), Qt::EditRole).toString(),
              "99.997");

    // Adjusted from the given coordinates, which the run leaves as they were;
    // then once more from the adjusted ones.
    ASSERT_NO_FATAL_FAILURE(adjust(w));
    EXPECT_EQ(w.Controller().Engine.Points[3].Y, 1000);
    EXPECT_NEAR(w.Controller().Engine.Points[3].YAdj, 999.99, 1e-3);
    w.SpeedButton7->trigger();
    QApplication::processEvents();
    EXPECT_EQ(w.Controller().Engine.Points[3].Y, w.Controller().Engine.Points[3].YAdj);
    EXPECT_TRUE(w.Controller().Modified);
    EXPECT_EQ(w.Frame().zmod->text(), "Zmieniono");
    ASSERT_NO_FATAL_FAILURE(adjust(w));
    expectBenning(w);
    const Twyrownania first = w.Controller().Engine;

    // Saved under a new name, closed, reopened from the tree.
    ASSERT_NO_FATAL_FAILURE(saveAsAndClose(w, win, sampleProject() + "/siec.wyr", "Wyrównanie ścisłe (siec.wyr)"));
    ASSERT_TRUE(adjustWindows().empty());
    std::filesystem::remove(task);
    ASSERT_NO_FATAL_FAILURE(openTaskFromTree("Wyrównanie ścisłe", 11));
    ASSERT_EQ(adjustWindows().size(), 1u);
    Twyr_frm& again = content(adjustWindows().front());
    EXPECT_EQ(adjustWindows().front()->windowTitle(), "Wyrównanie ścisłe (siec.wyr)");
    const Twyrownania& read = again.Controller().Engine;
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(read.Points[static_cast<std::size_t>(k)].X, first.Points[static_cast<std::size_t>(k)].X) << k;
        EXPECT_EQ(read.Points[static_cast<std::size_t>(k)].MXAdj, first.Points[static_cast<std::size_t>(k)].MXAdj) << k;
        EXPECT_EQ(read.Points[static_cast<std::size_t>(k)].IsControl, first.Points[static_cast<std::size_t>(k)].IsControl);
    }
    ASSERT_NO_FATAL_FAILURE(adjust(again));
    expectBenning(again);
    for (int k = 2; k < 4; ++k) {
        EXPECT_NEAR(read.Points[static_cast<std::size_t>(k)].XAdj, first.Points[static_cast<std::size_t>(k)].XAdj, 1e-7);
        EXPECT_NEAR(read.Points[static_cast<std::size_t>(k)].EllipseA, first.Points[static_cast<std::size_t>(k)].EllipseA, 1e-9);
    }
    expectNoErrorOrWarning();
    // Closing after the run asks nothing: a run changes no typed value.
    EXPECT_FALSE(again.Controller().Modified);
    closeWindow(adjustWindows().front());
    EXPECT_TRUE(adjustWindows().empty());
}

}  // namespace adjustform_test

namespace adjustform_test {

// A number typed into the coordinates or heights grid takes its point from
// the work table; the cursor then passes the fetched values.
TEST_F(AdjustFormTest, ATypedNumberFetchesItsPoint) {
    kavro::mainwindow::CommandAction(*form, CommandId::Wyrwnaniecise1)->trigger();
    QApplication::processEvents();
    ASSERT_EQ(adjustWindows().size(), 1u);
    Twyr_frm& w = content(adjustWindows().front());
    PointRecord p{"5001", 1e20, 1e20, 1e20, ""};
    {
        auto table = ProjectTableList->AcquireTable(SampleTableName);
        ASSERT_TRUE(table && FindPoint(p, nullptr, table.get()));
    }
    QTableView* grid = w.Grid(PagePoints);
    QAbstractItemModel* m = grid->model();
    grid->setCurrentIndex(m->index(0, 1));
    ASSERT_TRUE(m->setData(m->index(0, 1), "5001", Qt::EditRole));
    EXPECT_EQ(w.Controller().Engine.Points[0].X, p.X);
    EXPECT_EQ(w.Controller().Engine.Points[0].Y, p.Y);
    EXPECT_TRUE(w.Controller().Modified);
    grid->setCurrentIndex(m->index(0, 2));
    QApplication::processEvents();
    EXPECT_EQ(grid->currentIndex().column(), 4);
    // A value still in its cell editor is committed before the task is saved.
    grid->setCurrentIndex(m->index(0, 4));
    grid->edit(m->index(0, 4));
    QApplication::processEvents();
    auto* editor = grid->viewport()->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    editor->setText("0.005");
    saveAs = sampleProject() + "/typed.wyr";
    w.Frame().SaveAction->trigger();
    QApplication::processEvents();
    EXPECT_EQ(w.Controller().Engine.Points[0].MX, 0.005);
    EXPECT_FALSE(w.Controller().Modified);
    {
        AdjustFrame back;
        back.OpenTaskFile(sampleProject() + "/typed.wyr");
        EXPECT_EQ(back.Engine.Points[0].MX, 0.005);
        EXPECT_EQ(back.Engine.Points[0].X, p.X);
    }
    // A number the table lacks leaves the row as typed.
    ASSERT_TRUE(m->setData(m->index(1, 1), "NIEMA", Qt::EditRole));
    EXPECT_EQ(w.Controller().Engine.Points[1].X, kavro::adjust::NoValue);

    w.Frame().TabSet1->setCurrentIndex(PageHeights);
    QAbstractItemModel* h = w.Grid(PageHeights)->model();
    ASSERT_TRUE(h->setData(h->index(0, 1), "5001", Qt::EditRole));
    EXPECT_EQ(w.Controller().Engine.Heights[0].H, p.H);
    // F5 marks the heights row as a bench mark; its Lp cell shows it.
    w.naw1->trigger();
    EXPECT_EQ(w.Controller().Engine.Heights[0].IsBenchmark, 1);
    EXPECT_TRUE(h->data(h->index(0, 0), Qt::BackgroundRole).isValid());
    EXPECT_FALSE(h->data(h->index(1, 0), Qt::BackgroundRole).isValid());
    w.Frame().TabSet1->setCurrentIndex(PageAngles);
    EXPECT_FALSE(w.naw1->isEnabled());
    w.Controller().Modified = false;
}

}  // namespace adjustform_test
