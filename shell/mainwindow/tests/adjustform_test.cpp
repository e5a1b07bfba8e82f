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

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <fstream>
#include <map>

#include "compute/adjust/window/adjustdialogs.h"
#include "core/pointstore/storedialogs.h"

namespace adjustform_test {

// Runs `act` on the modal dialog of type D as soon as it shows.
template <class D>
void onDialog(std::function<void(D&)> act) {
    QTimer::singleShot(0, [act] {
        auto* d = qobject_cast<D*>(QApplication::activeModalWidget());
        if (!d) return onDialog<D>(act);
        act(*d);
    });
}

// A levelling network filled from a tachymetric station and a side book of
// the project, bench mark 5001 of the work table, adjusted, its heights
// stored, reported, saved; then a second epoch and the displacements.
TEST_F(AdjustFormTest, LevellingNetworkFromTasksStoredReportedAndComparedWithASecondEpoch) {
    // Imported heights and height differences keep the height decimals: mm.
    GlobalOptions->HDecimals = 3;
    kavro::mainwindow::CommandAction(*form, CommandId::Wyrwnaniecise1)->trigger();
    QApplication::processEvents();
    ASSERT_EQ(adjustWindows().size(), 1u);
    Twyr_frm& w = content(adjustWindows().front());
    AdjustFrame& c = w.Controller();
    PointRecord p5001{"5001", 1e20, 1e20, 1e20, ""}, p5002{"5002", 1e20, 1e20, 1e20, ""};
    {
        auto table = ProjectTableList->AcquireTable(SampleTableName);
        ASSERT_TRUE(table && FindPoint(p5001, nullptr, table.get()) && FindPoint(p5002, nullptr, table.get()));
    }
    const std::string folder = c.TaskFolder();
    std::ofstream(folder + "/ST1.tch") << "[0]\nST=P1\nD_zred=1\nDH=1\ni=0\n"
                                       << "[1]\n1=5001\n3=0\n4=50\n5=-1.000\n6=0\n13=" << p5001.H << "\n"
                                       << "[2]\n1=5002\n3=100\n4=60\n5=-0.430\n6=0\n";
    std::ofstream(folder + "/KS1.dzi") << "[Ustawienia]\nIlosc punktow - grid_1=0\nIlosc punktow - grid_2=1\n"
                                       << "[B]\nP0=5002\nK0=5001\nHz0=200\nDz0=70\nDh2_0=-0,572\n";

    // "Import danych z zadań obliczeniowych": both tasks chosen with OK.
    ASSERT_EQ(w.SpeedButton8->toolTip(), "Import danych z zadań obliczeniowych");
    ASSERT_EQ(w.SpeedButton8->menu(), w.pop_imp);
    for (QAction* item : {w.Importztachimetrii1, w.Importzdziennikwktwibokw1}) {
        onDialog<Tszukaj_frm>([](Tszukaj_frm& d) {
            ASSERT_EQ(d.SrcList->count(), 1);
            d.IncAllBtn->click();
            d.BitBtn1->click();
        });
        item->trigger();
        QApplication::processEvents();
    }
    const Twyrownania& e = c.Engine;
    EXPECT_TRUE(c.Modified);
    EXPECT_EQ(e.Heights[0].Number, "5001");
    ASSERT_EQ(e.HeightDiffs[2].FromPoint, "5002");
    EXPECT_EQ(e.HeightDiffs[2].Value, -0.572);
    EXPECT_EQ(e.Directions[2].Value, 200);

    // The bench mark (F5 on the heights page), then the errors of every kind.
    w.Frame().TabSet1->setCurrentIndex(PageHeights);
    w.Grid(PageHeights)->setCurrentIndex(w.Grid(PageHeights)->model()->index(0, 1));
    w.naw1->trigger();
    EXPECT_EQ(e.Heights[0].IsBenchmark, 1);
    onDialog<Tbledy_dlg>([](Tbledy_dlg& d) {
        EXPECT_EQ(d.Page(), kavro::adjust::ErrNewHeights);
        d.All->click();
    });
    w.wpisz_m_btn->trigger();
    QApplication::processEvents();
    EXPECT_EQ(e.Heights[0].MH, 0);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(e.HeightDiffs[static_cast<std::size_t>(i)].M, 0.001) << i;
    EXPECT_NEAR(e.Distances[0].M, 0.001 + 0.002 * 50 / 1000, 1e-15);

    // Adjusted: P1 and 5002 are appended to the heights.
    ui.clear();
    w.MenuItem2->trigger();
    QApplication::processEvents();
    ASSERT_EQ(messages().size(), 1u);
    ASSERT_FALSE(e.Stop) << messages()[0];
    std::map<std::string, double> first;
    for (const TAdjHeight& h : e.Heights)
        if (Present(h.HAdj)) first[h.Number] = h.HAdj;
    ASSERT_EQ(first.size(), 3u);
    EXPECT_NEAR(first["P1"], p5001.H + 1.0, 0.003);
    EXPECT_NEAR(first["5002"], p5001.H + 0.572, 0.003);

    // "Do tabeli": the heights alone; 5002 keeps its X and Y.
    {
        ScriptedStoreDialogs dialogs;
        ScopedStoreDialogs scope(&dialogs);
        dialogs.queueStore(StoreButton::StoreNew);
        ASSERT_EQ(w.SpeedButton6->menu(), w.do_tabeli_pop);
        w.Sieniwelacyjna1->trigger();
        QApplication::processEvents();
        EXPECT_EQ(dialogs.storeViews.size(), 1u);
    }
    {
        auto table = ProjectTableList->AcquireTable(SampleTableName);
        PointRecord stored{"5002", 1e20, 1e20, 1e20, ""}, p1{"P1", 1e20, 1e20, 1e20, ""};
        ASSERT_TRUE(FindPoint(stored, nullptr, table.get()));
        EXPECT_EQ(stored.X, p5002.X);
        EXPECT_EQ(stored.Y, p5002.Y);
        EXPECT_NEAR(stored.H, first["5002"], 0.005);
        ASSERT_TRUE(FindPoint(p1, nullptr, table.get()));
        EXPECT_GE(p1.X, 1e20);
        EXPECT_NEAR(p1.H, first["P1"], 0.005);
    }

    // The report filed and printed; the task saved.
    ASSERT_NO_FATAL_FAILURE(fileReport(w.Frame(), "WYRÓWNANIE"));
    QString text;
    ASSERT_NO_FATAL_FAILURE(printReport(w.Frame(), text));
    EXPECT_TRUE(text.contains(QString::fromUtf8("WYKAZ WYSOKOŚCI"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QString::fromUtf8("PRZEWYŻSZENIA")));
    EXPECT_FALSE(text.contains(QString::fromUtf8("PUNKTY NAWIĄZANIA")));  // no points
    const std::string epoch1 = sampleProject() + "/epoka1.wyr", epoch2 = sampleProject() + "/epoka2.wyr";
    saveAs = epoch1;
    ASSERT_NO_FATAL_FAILURE(saveTask(w));

    // The second epoch: 5002 measured 8 mm higher from P1.
    QAbstractItemModel* dh = w.Grid(PageHeightDiffs)->model();
    ASSERT_EQ(dh->data(dh->index(1, 2)).toString(), "5002");
    ASSERT_TRUE(dh->setData(dh->index(1, 3), "-0.422", Qt::EditRole));
    w.MenuItem2->trigger();
    QApplication::processEvents();
    ASSERT_FALSE(e.Stop);
    std::map<std::string, double> second;
    for (const TAdjHeight& h : e.Heights)
        if (Present(h.HAdj)) second[h.Number] = h.HAdj;
    saveAs = epoch2;
    ASSERT_NO_FATAL_FAILURE(saveTask(w));

    // "Sieć niw." > "Przemieszczenia": both epochs chosen, the report filed.
    const int reportsBefore = filedReports("PRZEMIESZCZENIA");
    onDialog<Twyr_przefrm>([this, epoch1, epoch2, &first, &second](Twyr_przefrm& d) {
        saveAs = epoch1;
        d.BaseButton->click();
        saveAs = epoch2;
        d.CurrentButton->click();
        EXPECT_EQ(d.BaseField->text(), "epoka1");
        ASSERT_EQ(d.Rows().size(), 2u);  // the bench mark is not compared
        for (const kavro::adjust::DisplacementRow& r : d.Rows())
            EXPECT_NEAR(r.Displacement, second[r.Number] - first[r.Number], 1e-9) << r.Number;
        EXPECT_EQ(d.Grid->rowCount(), 2);
        d.Report->click();
        d.Close->click();
    });
    w.Przemieszczenia1->trigger();
    QApplication::processEvents();
    EXPECT_EQ(filedReports("PRZEMIESZCZENIA"), reportsBefore + 1);
    expectNoErrorOrWarning();
}

}  // namespace adjustform_test
