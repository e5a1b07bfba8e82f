// The cross-section window in the program on the sample project: opened
// from "Obliczenia > Przekroje pionowe", layer 1 typed by point numbers,
// computed, saved, closed and reopened from the project tree's task node.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTreeWidget>
#include <QComboBox>
#include <QHeaderView>
#include <QStyle>
#include <QTableView>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "compute/basic/window/Tobliczfrm.h"
#include "compute/sections/sectiondata.h"
#include "compute/sections/window/Tfrmprzekroje.h"
#include "compute/sections/window/sectiondialogs.h"
#include "compute/sections/window/sectionpages.h"
#include "compute/sections/window/sectiontaskforms.h"
#include "core/store/Ttabele.h"
#include "platform/testsupport/qt_widgets_environment.h"
#include "shell/mainwindow/tests/calcform_steps.h"
#include "shell/session/session.h"

namespace sectionform_test {

using kavro::mainwindow::CommandId;
using kavro::mainwindow::TCalcForm;
using namespace kavro::sections;

// Drives the cross-section window through its menu command, grids, actions and modal dialogs, then
// checks the task held by the controller, the files written, or what a reopened window shows.
// Tests open a window with openFromMenu, reach its content through content() and fill cells
// through type(), so that edits pass through the grid models. A modal dialog is handled by a zero
// timer queued before the action that opens it, because the trigger does not return until the
// dialog closes. Tests that end with unsaved edits clear Modified before they finish.
class SectionFormTest : public SampleCalcFixture {
protected:
    // The frame's scripted file dialog answers unless a test puts the
    // section dialogs back.
    void SetUp() override {
        SampleCalcFixture::SetUp();
        // This hook outlives a single test, and the save and open test changes it through
        // InstallSectionTaskDialogs. Clearing it here keeps the order of the tests from mattering.
        SectionTaskDialog() = nullptr;
    }
    std::vector<TCalcForm*> sectionWindows() const { return calcWindows(kSectionModuleKind); }
    // The cast is unchecked, so pass only windows taken from sectionWindows(), which selects by
    // kSectionModuleKind. The reference ends with the window: nothing taken from it may be used
    // after the window is closed.
    static Tfrmprzekroje& content(TCalcForm* w) { return *static_cast<Tfrmprzekroje*>(w->Content()); }
    // Row and column count from 0. A cell that refuses the text makes setData return false, which
    // fails here with its position. The fatal assertion leaves only this helper, so the calling
    // test goes on.
    static void type(QTableView* grid, int row, int column, const QString& text) {
        QAbstractItemModel* m = grid->model();
        ASSERT_TRUE(m->setData(m->index(row, column), text, Qt::EditRole)) << row << "," << column;
    }
    // Looks a number up in the sample's work table to give the expected values. A missing point
    // records a failure but still returns the record with its starting coordinates, so the caller
    // runs on.
    static PointRecord tablePoint(const std::string& number) {
        auto table = ProjectTableList->AcquireTable(SampleTableName);
        PointRecord p{number, 1e20, 1e20, 1e20, ""};
        if (!table || !FindPoint(p, nullptr, table.get())) ADD_FAILURE() << number;
        return p;
    }
    // Returns null when the command or the window is missing, which is why callers assert on the
    // result first. The new window is taken to be the last in the list. The text and title checks
    // are not fatal, so a wrong caption still lets the test continue.
    TCalcForm* openFromMenu() {
        QAction* item = kavro::mainwindow::CommandAction(*form, CommandId::Przekroje1);
        if (!item) return nullptr;
        EXPECT_EQ(item->text(), "Pr&zekroje pionowe");
        EXPECT_TRUE(item->isEnabled());
        item->trigger();
        QApplication::processEvents();
        if (sectionWindows().empty()) return nullptr;
        EXPECT_EQ(sectionWindows().back()->windowTitle(), "PRZEKROJE");
        return sectionWindows().back();
    }
};

TEST_F(SectionFormTest, ALayerTypedByNumbersIsComputedSavedAndReopenedFromTheTree) {
    TCalcForm* win = openFromMenu();
    ASSERT_NE(win, nullptr);
    Tfrmprzekroje& w = content(win);
    ASSERT_NE(w.Controller().WorkTable(), nullptr);
    const char* numbers[] = {"101", "102", "103"};
    // Only column 0, the point number, is typed. The coordinates and height must then arrive from
    // the work table.
    for (int i = 0; i < 3; ++i) type(w.grd_p[0], i, 0, numbers[i]);
    // A reference into the live task, so the same name shows the computed values after the compute
    // action runs.
    const SectionLayer& l = w.Controller().Task.layer(1);
    EXPECT_EQ(l.count, 3);
    for (int i = 0; i < 3; ++i) {
        const PointRecord p = tablePoint(numbers[i]);
        EXPECT_DOUBLE_EQ(l.points[static_cast<std::size_t>(i)].x, p.X);
        EXPECT_DOUBLE_EQ(l.points[static_cast<std::size_t>(i)].y, p.Y);
        EXPECT_DOUBLE_EQ(l.points[static_cast<std::size_t>(i)].h, p.H);
    }
    w.Frame().ComputeAction->trigger();
    QApplication::processEvents();
    const PointRecord a = tablePoint("101"), b = tablePoint("102"), c = tablePoint("103");
    // The expected distance of a point is the sum of the legs before it: legs of 5 and 10 m give
    // 15 for the third point. The slope is in per cent of the leg that ends at the point: a rise
    // of 1 m over 20 m gives 1 / 20 * 100 = 5.
    const double d1 = std::hypot(b.X - a.X, b.Y - a.Y), d2 = std::hypot(c.X - b.X, c.Y - b.Y);
    EXPECT_NEAR(l.points[2].dk, d1 + d2, 1e-9);
    EXPECT_NEAR(l.points[1].sp, (b.H - a.H) / d1 * 100, 1e-9);
    EXPECT_LT(l.points[1].katy, 400);
    // This has to be a copy. The next step closes the window, and the task that l refers to goes
    // with it.
    const SectionLayer before = l;

    // The helper uses fatal assertions, which return only from the helper. The wrapper stops this
    // test as well, so it does not go on to reopen a file that was never saved.
    ASSERT_NO_FATAL_FAILURE(saveAsAndClose(w, win, sampleProject() + "/km1.prt", "PRZEKROJE (km1.prt)"));
    ASSERT_TRUE(sectionWindows().empty());
    ASSERT_NO_FATAL_FAILURE(openTaskFromTree("Przekroje"));
    ASSERT_EQ(sectionWindows().size(), 1u);
    Tfrmprzekroje& again = content(sectionWindows().front());
    const SectionLayer& r = again.Controller().Task.layer(1);
    ASSERT_EQ(r.count, 3);
    for (std::size_t k = 0; k < 3; ++k) {
        EXPECT_EQ(r.points[k].nr, before.points[k].nr);
        // These values have been written to the task file and read back, so they are compared
        // within a tolerance and not exactly as before.
        EXPECT_NEAR(r.points[k].x, before.points[k].x, 1e-3);
        EXPECT_NEAR(r.points[k].h, before.points[k].h, 1e-4);
        EXPECT_NEAR(r.points[k].dk, before.points[k].dk, 1e-4);
    }
    EXPECT_EQ(again.grd_p[0]->model()->data(again.grd_p[0]->model()->index(1, 0)).toString(), "102");
    expectNoErrorOrWarning();
}

// "Dane współrzędne XYH" asks first: "Anuluj" leaves the distance data as they were.
TEST_F(SectionFormTest, CancellingTheSwitchToCoordinatesChangesNothing) {
    TCalcForm* win = openFromMenu();
    ASSERT_NE(win, nullptr);
    Tfrmprzekroje& w = content(win);
    // The switch is made on the controller directly, so the window has to be refreshed before
    // typing; the grid's columns then take distance data, and column 1 goes to ds.
    w.Controller().SwitchToDistances(1);
    w.Refresh();
    type(w.grd_p[0], 0, 1, "10");
    type(w.grd_p[0], 0, 3, "100.5");
    ui.queueAnswer(kavro::ui::Button::Cancel);
    ui.clear();
    w.btn_xyh->click();
    QApplication::processEvents();
    ASSERT_FALSE(ui.shown().empty()) << "the save question";
    EXPECT_EQ(ui.shown().back().message.text, "Dane zostały zmienione. Zapisać zmiany ?");
    // A click changes a checkable button before its handler has asked anything. After a cancel the
    // task's mode and both buttons must therefore agree again, or the window would show
    // coordinates over a distance task.
    EXPECT_FALSE(w.Controller().Task.coordinates);
    EXPECT_TRUE(w.btn_dh->isChecked());
    EXPECT_FALSE(w.btn_xyh->isChecked());
    EXPECT_DOUBLE_EQ(w.Controller().Task.layer(1).points[0].ds, 10);
    EXPECT_EQ(w.Controller().Task.layer(1).count, 1);
    w.Controller().Modified = false;
}

// "Format Card/I" of the import button: a file of three chainages gives three tasks.
TEST_F(SectionFormTest, ACardIFileOfThreeChainagesGivesThreeTasks) {
    TCalcForm* win = openFromMenu();
    ASSERT_NE(win, nullptr);
    Tfrmprzekroje& w = content(win);
    const std::string input = sampleProject() + "/odcinek.txt";
    {
        // Binary mode writes the \r\n endings exactly as given; text mode on Windows would turn
        // each into \r\r\n.
        std::ofstream f(input, std::ios::binary);
        // Two lines share the chainage 120.5 and belong to one section: two pairs on the first and
        // one on the second give its 3 points. Chainages 140 and 160.25 make the other two
        // sections.
        f << "   - 120.5     2.5 101.20 7.5 100.80\r\n"
             "     120.5     3 101.5\r\n"
             "     140       0 100 5 101\r\n"
             "     160.25    0 99 2 98.5 4 98\r\n";
    }
    std::vector<kavro::calc::FileDialogRequest> asked;
    // One hook answers both kinds of request. The request to open is stored first, so at the first
    // save asked holds 2 entries and the name is km1; the third save sees 4 and gives km3.
    kavro::calc::TaskFileDialog() = [&](const kavro::calc::FileDialogRequest& r) -> std::optional<std::string> {
        asked.push_back(r);
        if (!r.save) return input;
        return sampleProject() + "/km" + std::to_string(asked.size() - 1) + ".prt";
    };
    w.ImportCardI->trigger();
    QApplication::processEvents();
    ASSERT_EQ(asked.size(), 4u) << "the file, then a name for each section";
    for (int i = 1; i <= 3; ++i) ASSERT_TRUE(std::filesystem::exists(sampleProject() + "/km" + std::to_string(i) + ".prt"));
    SectionTask first;
    ASSERT_TRUE(ReadSectionTaskFile(sampleProject() + "/km1.prt", first).ok);
    // The chainage is split into whole hundreds and the remaining metres: 120.5 becomes 1 and
    // 20.5, and 160.25 becomes 1 and 60.25.
    EXPECT_EQ(first.info.Hekt2, 1);
    EXPECT_DOUBLE_EQ(first.info.Metr, 20.5);
    EXPECT_FALSE(first.coordinates);
    ASSERT_EQ(first.layer(1).count, 3);
    SectionTask third;
    ASSERT_TRUE(ReadSectionTaskFile(sampleProject() + "/km3.prt", third).ok);
    EXPECT_EQ(third.info.Hekt2, 1);
    EXPECT_DOUBLE_EQ(third.info.Metr, 60.25);
    EXPECT_EQ(third.layer(1).count, 3);
    // The sections went to their own files, so the window must not be left with changes to save.
    EXPECT_FALSE(w.Controller().Modified);
    expectNoErrorOrWarning();
}

// The point tools from the window: the projection dialog's close box moves
// nothing, its "OK" moves the points onto the line; the thickness dialog
// offers all 15 layers and builds the target.
TEST_F(SectionFormTest, ProjectionAndThicknessFromTheWindow) {
    TCalcForm* win = openFromMenu();
    ASSERT_NE(win, nullptr);
    Tfrmprzekroje& w = content(win);
    SectionTask& t = w.Controller().Task;
    t.layer(1).points = {SectionPoint{}, SectionPoint{}};
    t.layer(1).points[0].nr = "1";
    t.layer(1).points[0].x = 5;
    t.layer(1).points[0].y = 30;
    t.layer(1).points[0].h = 100;
    // The second point copies the first and then takes its own number and y, so both have x 5 and
    // height 100.
    t.layer(1).points[1] = t.layer(1).points[0];
    t.layer(1).points[1].nr = "2";
    t.layer(1).points[1].y = 60;
    // The points were written straight into the task, past the grid model, so the window has to be
    // told to show them.
    w.Refresh();
    // The point tools work on the layer of the shown page, and page 1 is layer 1.
    w.Frame().SetPage(1);
    // The line runs from (0, 0) to (0, 100), along x = 0. Projecting (5, 30) onto it must bring x
    // to 0 and leave y at 30, which is easy to tell from the cancelled case, where x stays 5.
    w.Controller().ProjectionLine[0] = PointRecord{"A", 0, 0, 1e20, ""};
    w.Controller().ProjectionLine[1] = PointRecord{"B", 0, 100, 1e20, ""};

    bool seen = false;
    // The timer fires inside the dialog's own event loop. If some other window is active, or none,
    // the handler returns with seen still false and the assertion after the trigger reports it.
    QTimer::singleShot(0, [&seen] {
        auto* d = qobject_cast<Tprze4_dlg*>(QApplication::activeModalWidget());
        if (!d) return;
        seen = true;
        d->close();  // the close box
    });
    w.SpeedButton7->trigger();
    QApplication::processEvents();
    ASSERT_TRUE(seen);
    EXPECT_DOUBLE_EQ(t.layer(1).points[0].x, 5) << "the close box cancels";

    // The flag is reset before each dialog; otherwise the previous one would hide that this one
    // never opened.
    seen = false;
    QTimer::singleShot(0, [&seen] {
        auto* d = qobject_cast<Tprze4_dlg*>(QApplication::activeModalWidget());
        if (!d) return;
        seen = true;
        d->accept();
    });
    w.SpeedButton7->trigger();
    QApplication::processEvents();
    ASSERT_TRUE(seen);
    EXPECT_NEAR(t.layer(1).points[0].x, 0, 1e-12);
    EXPECT_NEAR(t.layer(1).points[0].y, 30, 1e-12);

    seen = false;
    QTimer::singleShot(0, [&seen] {
        auto* d = qobject_cast<Tprze5_dlg*>(QApplication::activeModalWidget());
        if (!d) return;
        seen = true;
        EXPECT_EQ(d->cb_w->count(), 15);
        EXPECT_EQ(d->cb_d->itemText(14), "XV");
        // The lists count from 0, so the source starts at layer 1, the shown one, and the target
        // at layer 2.
        EXPECT_EQ(d->cb_w->currentIndex(), 0);
        EXPECT_EQ(d->cb_d->currentIndex(), 1);
        // Index 14 is layer XV. The thickness 0.5 lifts height 100 to 100.5, and the text "g" is
        // appended to each number, so "2" becomes "2g".
        d->cb_d->setCurrentIndex(14);
        d->ovc_m->setValue(0.5);
        d->ed_nr->setText("g");
        d->accept();
    });
    w.sb_miaz->trigger();
    QApplication::processEvents();
    ASSERT_TRUE(seen);
    ASSERT_EQ(t.layer(15).count, 2);
    EXPECT_EQ(t.layer(15).points[1].nr, "2g");
    EXPECT_NEAR(t.layer(15).points[1].h, 100.5, 1e-9);
    w.Controller().Modified = false;
}

// The program's own dialogs: "Zapisz" takes the chainage of the window and
// the date and remarks typed; "Otwórz" shows the folder's obiekt.geo and the
// clicked task's chainage, date and remarks, and opens it.
TEST_F(SectionFormTest, TheSaveAndOpenDialogsCarryTheTaskInformation) {
    // Has to come after SetUp, which cleared the hook, and before the first save or open.
    InstallSectionTaskDialogs();
    {
        // Each stream is a temporary that closes at the end of its statement, so both files are
        // complete on disk before a dialog reads them.
        std::ofstream(sampleProject() + "/opis.txt") << "opis";
        std::ofstream(sampleProject() + "/obiekt.geo") << "Droga gminna 12";
    }
    TCalcForm* win = openFromMenu();
    ASSERT_NE(win, nullptr);
    Tfrmprzekroje& w = content(win);
    type(w.grd_p[0], 0, 0, "101");
    type(w.grd_p[0], 1, 0, "102");
    w.hekt_sf->clear();
    // Key clicks go through the field's editing signals as a user's typing does, which setText
    // would not fully do. The decimal comma in the metres is accepted as well: "25,5" comes back
    // as "25.500".
    QTest::keyClicks(w.hekt_sf, "3");
    w.metr_sf->clear();
    QTest::keyClicks(w.metr_sf, "25,5");
    // The name and shift of the shown layer, kept per layer.
    w.Frame().SetPage(1);
    EXPECT_EQ(w.warstwa->text(), "WARSTWA: 1");
    QTest::keyClicks(w.nw, "teren");
    w.sf_pocz_d->clear();
    QTest::keyClicks(w.sf_pocz_d, "-12.5");
    // Each page shift has to store the fields of the layer being left and load those of the next.
    // Page 0 belongs to no layer, so there the name and the layer caption are empty.
    w.Frame().SetPage(2);
    EXPECT_EQ(w.nw->text(), "");
    QTest::keyClicks(w.nw, "projekt");
    w.Frame().SetPage(0);
    EXPECT_EQ(w.nw->text(), "");
    EXPECT_EQ(w.warstwa->text(), "");
    w.Frame().SetPage(1);
    EXPECT_EQ(w.nw->text(), "teren");
    EXPECT_EQ(w.sf_pocz_d->text(), "-12.500");

    bool seen = false;
    QTimer::singleShot(0, [&seen] {
        auto* d = qobject_cast<Tsave_prz_frm*>(QApplication::activeModalWidget());
        if (!d) return;
        seen = true;
        EXPECT_EQ(d->windowTitle(), "Zapisz");
        // The dialog is filled from the window's fields, not from a saved file: nothing has been
        // saved yet.
        EXPECT_EQ(d->hekt->value(), 3);
        EXPECT_EQ(d->metr->text(), "25.500");
        EXPECT_EQ(d->file_n->text(), "*.prk");
        d->OKClick();  // "*" is no name: the dialog stays
        EXPECT_TRUE(d->isVisible());
        d->file_n->setText("Km3");
        d->data->setText("17.12.2026");
        d->uwagi->setText("przepust pod drogą");
        d->OKClick();
    });
    w.Frame().SaveAction->trigger();
    QApplication::processEvents();
    ASSERT_TRUE(seen);
    const std::string saved = sampleProject() + "/Km3.prt";
    ASSERT_TRUE(std::filesystem::exists(saved)) << "the name as typed, with the extension";
    EXPECT_EQ(win->windowTitle(), "PRZEKROJE (Km3.prt)");
    EXPECT_FALSE(w.Controller().Modified);

    w.Frame().NewAction->trigger();
    QApplication::processEvents();
    EXPECT_EQ(w.Controller().Task.layer(1).count, 0);
    // Another task previewed, then "Anuluj": the window keeps its chainage.
    std::ofstream(sampleProject() + "/km4.prt") << "[Ustawienia]\nHekt2=4\nMetr=100\n";
    // A copy for comparing after the cancel. Clicking a row shows another task's information in
    // the dialog, and that must not reach the window's own task.
    const TaskInfo before = w.Controller().Task.info;
    seen = false;
    QTimer::singleShot(0, [this, &seen] {
        auto* d = qobject_cast<TOpen_prz_frm*>(QApplication::activeModalWidget());
        if (!d) return;
        seen = true;
        QTreeWidget* list = d->OvcDataReportView1;
        // Reads the tree anew on each call, because deleting a task rebuilds the list.
        auto listed = [list] {
            QStringList names;
            for (int i = 0; i < list->topLevelItemCount(); ++i) names << list->topLevelItem(i)->text(0);
            return names;
        };
        d->ClickRow(static_cast<int>(listed().indexOf("km4.prt")));
        EXPECT_EQ(d->metr->text(), "0.100");
        // "&Usuń" asks, then deletes and lists again.
        ui.queueAnswer(kavro::ui::Button::Yes);
        // The confirmation is answered within this click, so the answer has to be queued
        // beforehand.
        d->BitBtn3->click();
        EXPECT_FALSE(listed().contains("km4.prt"));
        EXPECT_TRUE(listed().contains("Km3.prt"));
        d->BitBtn2->click();
    });
    w.Frame().OpenAction->trigger();
    QApplication::processEvents();
    ASSERT_TRUE(seen);
    EXPECT_FALSE(std::filesystem::exists(sampleProject() + "/km4.prt"));
    EXPECT_EQ(w.Controller().Task.info, before);
    seen = false;
    QTimer::singleShot(0, [&seen] {
        auto* d = qobject_cast<TOpen_prz_frm*>(QApplication::activeModalWidget());
        if (!d) return;
        seen = true;
        EXPECT_EQ(d->Memo1->toPlainText(), "Droga gminna 12") << "obiekt.geo over opis.txt";
        QTreeWidget* list = d->OvcDataReportView1;
        int row = -1;
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            if (list->topLevelItem(i)->text(0) == "Km3.prt") row = i;
        ASSERT_GE(row, 0);
        d->ClickRow(row);
        EXPECT_EQ(d->hekt->text(), "3");
        EXPECT_EQ(d->metr->text(), "25.500");
        EXPECT_EQ(d->data->text(), "17.12.2026");
        EXPECT_EQ(d->uwagi->text(), "przepust pod drogą");
        d->BitBtn1Click();
    });
    w.Frame().OpenAction->trigger();
    QApplication::processEvents();
    ASSERT_TRUE(seen);
    const SectionTask& t = w.Controller().Task;
    EXPECT_EQ(w.Controller().TaskFileName, saved);
    EXPECT_EQ(t.layer(1).count, 2);
    EXPECT_EQ(t.layer(1).points[1].nr, "102");
    // The chainage, date and remarks make the full round trip: typed in the window and the save
    // dialog, written to the file, then read back by the open dialog.
    EXPECT_EQ(t.info, (TaskInfo{3, 25.5, "17.12.2026", "przepust pod drogą"}));
    EXPECT_EQ(t.layer(1).n, "teren");
    EXPECT_DOUBLE_EQ(t.layer(1).dod, -12.5);
    EXPECT_EQ(t.layer(2).n, "projekt");
    EXPECT_EQ(w.nw->text(), "teren") << "the first layer is shown";
    EXPECT_EQ(w.hekt_sf->text(), "3");
    EXPECT_EQ(w.metr_sf->text(), "25.500");
    expectNoErrorOrWarning();
}

// The layer settings of "Parametry" go into the task and come back from
// the project tree.
TEST_F(SectionFormTest, TheParametersPageEditsTheChosenLayer) {
    TCalcForm* win = openFromMenu();
    ASSERT_NE(win, nullptr);
    Tfrmprzekroje& w = content(win);
    // The grids count from 0 and the layers from 1: grd_p[2] holds the points of layer 3.
    type(w.grd_p[2], 0, 0, "101");
    w.Frame().SetPage(0);
    SectionParametersPage& p = *w.Parametry;
    EXPECT_EQ(p.p_nr->text(), "Parametry dla warstwy: 1");
    EXPECT_TRUE(p.sb1->isChecked());
    // The ids of the radio buttons are the layer numbers themselves, unlike the indexes of grd_p
    // and Panel.
    p.rg->button(3)->click();
    EXPECT_EQ(p.p_nr->text(), "Parametry dla warstwy: 3");
    // One model serves all layers and shows the chosen one, so the same index reads another
    // layer's value after the radio button changes.
    QAbstractItemModel* rows = p.grd_wci->model();
    EXPECT_EQ(rows->data(rows->index(0, 0)).toString(), "Punkty terenu");
    EXPECT_EQ(rows->data(rows->index(3, 5), Qt::CheckStateRole).toInt(), Qt::Checked) << "\"Spadek terenu\" centred";
    EXPECT_FALSE(rows->flags(rows->index(4, 3)) & Qt::ItemIsEditable) << "\"Hektometraż\" has no letter height";
    // The missing edit flag only keeps a view from opening an editor. The model must also refuse a
    // direct write.
    EXPECT_FALSE(rows->setData(rows->index(4, 3), "2.5", Qt::EditRole));
    // Typing the point has already set the flag. It is cleared so that the next check proves that
    // a change of a layer setting sets it too.
    w.Controller().Modified = false;
    ASSERT_TRUE(rows->setData(rows->index(1, 2), "2", Qt::EditRole));
    EXPECT_TRUE(w.Controller().Modified);
    EXPECT_EQ(w.Frame().zmod->text(), "Zmieniono");
    // A decimal comma is read as a point: the saved height is 2.5.
    ASSERT_TRUE(rows->setData(rows->index(1, 3), "2,5", Qt::EditRole));
    ASSERT_TRUE(rows->setData(rows->index(1, 0), "Rzędne projektu", Qt::EditRole));
    ASSERT_TRUE(rows->setData(rows->index(6, 5), Qt::Checked, Qt::CheckStateRole));
    p.grd_wci->setCurrentIndex(rows->index(2, 3));
    EXPECT_EQ(w.Frame().header1->text(), "Wysokość liter");
    QAbstractItemModel* levels = p.grid_wci2->model();
    ASSERT_TRUE(levels->setData(levels->index(0, 0), "101", Qt::EditRole));
    ASSERT_TRUE(levels->setData(levels->index(0, 1), "99.5", Qt::EditRole));
    // Stands in for the colour dialog, so that no modal window opens. It receives the present
    // colour and returns the chosen one; the optional leaves room for a cancelled choice.
    p.ChooseColour = [](const QColor& now) -> std::optional<QColor> {
        EXPECT_EQ(now, QColor(0, 0, 255)) << "layer III starts blue";
        return QColor(10, 20, 30);
    };
    p.Panel[2]->click();
    EXPECT_EQ(p.Panel[2]->objectName(), "Panel5");
    p.sb1->click();
    EXPECT_FALSE(w.Controller().Task.layer(3).opis);
    // The first layer's settings stay as they were.
    p.rg->button(1)->click();
    EXPECT_EQ(rows->data(rows->index(1, 2)).toInt(), 0);
    EXPECT_TRUE(p.sb1->isChecked());

    ASSERT_NO_FATAL_FAILURE(saveAsAndClose(w, win, sampleProject() + "/km2.prt", "PRZEKROJE (km2.prt)"));
    ASSERT_NO_FATAL_FAILURE(openTaskFromTree("Przekroje"));
    ASSERT_EQ(sectionWindows().size(), 1u);
    const SectionLayer& l = content(sectionWindows().front()).Controller().Task.layer(3);
    EXPECT_EQ(l.rows[1].numer, 2);
    EXPECT_DOUBLE_EQ(l.rows[1].hLiter, 2.5);
    EXPECT_EQ(l.rows[1].t, "Rzędne projektu");
    EXPECT_TRUE(l.rows[6].wSrodku);
    EXPECT_EQ(l.levels[0].nrPoz, "101");
    EXPECT_DOUBLE_EQ(l.levels[0].poziom, 99.5);
    // The colour is stored with red in the lowest byte: red 10 is 0A, green 20 is 14 and blue 30
    // is 1E, giving 0x1E140A.
    EXPECT_EQ(l.kol, 0x1E140Au);
    expectNoErrorOrWarning();
}

// "Wstaw linie", "Kasuj linie" and Down on the last row of a layer grid.
TEST_F(SectionFormTest, RowsAreInsertedDeletedAndAppended) {
    TCalcForm* win = openFromMenu();
    ASSERT_NE(win, nullptr);
    Tfrmprzekroje& w = content(win);
    for (int i = 0; i < 3; ++i) type(w.grd_p[0], i, 0, QString::number(101 + i));
    w.Frame().SetPage(1);
    QTableView* grid = w.grd_p[0];
    QAbstractItemModel* m = grid->model();
    grid->setCurrentIndex(m->index(0, 1));
    EXPECT_EQ(w.Frame().header1->text(), "Wsp. x");
    grid->setCurrentIndex(m->index(0, 8));
    EXPECT_EQ(w.Frame().header1->text(), "Opis 2");
    // Joins the numbers of the first four rows. An empty row shows as nothing between two commas,
    // so its position can be read from the string.
    auto numbers = [m] {
        QStringList out;
        for (int r = 0; r < 4; ++r) out << m->data(m->index(r, 0)).toString();
        return out.join(",");
    };
    grid->setCurrentIndex(m->index(0, 3));
    w.Frame().InsertRowAction->trigger();
    EXPECT_EQ(numbers(), "101,,102,103");
    // The count stops at the first row without a number. With the new row after 101 it is 1,
    // although 102 and 103 are still there; deleting that row brings it back to 3.
    EXPECT_EQ(w.Controller().Task.layer(1).count, 1);
    grid->setCurrentIndex(m->index(1, 0));
    w.Frame().DeleteRowAction->trigger();
    EXPECT_EQ(numbers(), "101,102,103,");
    EXPECT_EQ(w.Controller().Task.layer(1).count, 3);
    EXPECT_EQ(grid->currentIndex().row(), 1);
    // On "Parametry" neither does anything.
    w.Frame().SetPage(0);
    w.Frame().DeleteRowAction->trigger();
    EXPECT_EQ(numbers(), "101,102,103,");

    w.Frame().SetPage(1);
    const int rows = m->rowCount();
    grid->setCurrentIndex(m->index(rows - 2, 1));
    // sendEvent does not take ownership, so the event can live on the stack and be sent twice.
    QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
    QApplication::sendEvent(grid, &down);
    EXPECT_EQ(m->rowCount(), rows) << "not the last row yet";
    grid->setCurrentIndex(m->index(rows - 1, 1));
    w.Controller().Modified = false;
    QApplication::sendEvent(grid, &down);
    EXPECT_EQ(m->rowCount(), rows + 1);
    // The current cell moves to the appended row, whose index equals the old row count.
    EXPECT_EQ(grid->currentIndex().row(), rows);
    EXPECT_TRUE(w.Controller().Modified);
    w.Controller().Modified = false;
}

// "Eksportuj" on the export page writes the ticked layers; "Opcje" adds the
// increments its dialog leaves.
TEST_F(SectionFormTest, ExportPageAndIncrements) {
    TCalcForm* win = openFromMenu();
    ASSERT_NE(win, nullptr);
    Tfrmprzekroje& w = content(win);
    for (int i = 0; i < 3; ++i) type(w.grd_p[0], i, 0, QString::number(101 + i));
    type(w.grd_p[1], 0, 0, "104");
    w.Frame().SetPage(w.EksportPage);
    SectionExportPage& e = *w.Eksport;
    QAbstractItemModel* list = e.grd_eks->model();
    ASSERT_EQ(list->rowCount(), 15);
    // Row 1 is layer II. It starts ticked, so leaving it out of the file takes the explicit untick
    // below.
    EXPECT_EQ(list->data(list->index(1, 1), Qt::CheckStateRole).toInt(), Qt::Checked);
    ASSERT_TRUE(list->setData(list->index(1, 1), Qt::Unchecked, Qt::CheckStateRole));
    e.cb3->setChecked(true);
    e.cb4->setChecked(true);
    const std::string out = sampleProject() + "/eksport.txt";
    // The frame's file dialog answers with this path when the export asks for a name.
    saveAs = out;
    e.SpeedButton3->click();
    QApplication::processEvents();
    std::ifstream f(out);
    std::vector<std::string> lines;
    for (std::string line; std::getline(f, line);) lines.push_back(line);
    ASSERT_EQ(lines.size(), 1u) << "layer II is not ticked";
    std::istringstream words(lines[0]);
    std::vector<std::string> tokens;
    for (std::string t; words >> t;) tokens.push_back(t);
    // Each point gives three words, so point k starts at index 3 * k: the third begins at 6, with
    // its distance at 7 and its height at 8.
    ASSERT_EQ(tokens.size(), 9u) << "number, distance, height of three points";
    EXPECT_EQ(tokens[0], "101");
    EXPECT_EQ(tokens[6], "103");
    const PointRecord a = tablePoint("101"), b = tablePoint("102"), c = tablePoint("103");
    // ComputeAction was never triggered in this test, so the export must supply the running
    // distance itself.
    EXPECT_NEAR(std::stod(tokens[7]), std::hypot(b.X - a.X, b.Y - a.Y) + std::hypot(c.X - b.X, c.Y - b.Y), 1e-2);

    const double h = w.Controller().Task.layer(2).points[0].h;
    bool shown = false;
    // Replaces the options dialog and only leaves an increment behind. Adding it to the heights is
    // the window's work after the hook returns.
    w.OptionsDialog = [&w, &shown] {
        shown = true;
        w.Controller().Task.layer(2).incH = 0.5;
    };
    w.Controller().Modified = false;
    w.SpeedButton1->trigger();
    EXPECT_TRUE(shown);
    EXPECT_NEAR(w.Controller().Task.layer(2).points[0].h, h + 0.5, 1e-12);
    // The increment is reset once applied; otherwise each later visit to the options would add it
    // again. The second trigger gives h + 1.0 only because the hook sets 0.5 anew.
    EXPECT_EQ(w.Controller().Task.layer(2).incH, NoValue) << "used once";
    EXPECT_TRUE(w.Controller().Modified);
    w.SpeedButton1->trigger();
    EXPECT_NEAR(w.Controller().Task.layer(2).points[0].h, h + 1.0, 1e-12) << "the dialog set it again";
    w.Controller().Modified = false;
    expectNoErrorOrWarning();
}

// init.INI [Przekroje] of the shipped program: the descriptions are not
// typed until switched on, and what a window leaves the next one finds.
TEST_F(SectionFormTest, EditableColumnsComeFromTheProgramSettings) {
    TCalcForm* win = openFromMenu();
    ASSERT_NE(win, nullptr);
    Tfrmprzekroje& w = content(win);
    QAbstractItemModel* m = w.grd_p[0]->model();
    EXPECT_TRUE(m->flags(m->index(0, 5)) & Qt::ItemIsEditable) << "Spadek";
    EXPECT_FALSE(m->flags(m->index(0, 6)) & Qt::ItemIsEditable) << "Opis na przek.";
    EXPECT_EQ(m->data(m->index(0, 7), Qt::BackgroundRole).value<QColor>(), QColor(128, 128, 128));
    // The switches are numbered one above the grid columns: column 7 is refused here and accepted
    // in the second window, after ColumnEditable[8] is set.
    EXPECT_FALSE(m->setData(m->index(0, 7), "rów", Qt::EditRole));
    EXPECT_TRUE(w.Controller().Form);
    w.Controller().ColumnEditable[8] = true;  // "Opis 1"
    w.Controller().RapVer1 = false;
    // Closing the window is what stores the settings, and opening the next one reads them. From
    // here on w and m must not be used.
    closeWindow(win);
    ASSERT_TRUE(sectionWindows().empty());

    TCalcForm* again = openFromMenu();
    ASSERT_NE(again, nullptr);
    Tfrmprzekroje& v = content(again);
    EXPECT_TRUE(v.Controller().ColumnEditable[8]);
    EXPECT_FALSE(v.Controller().ColumnEditable[7]);
    EXPECT_FALSE(v.Controller().RapVer1);
    QAbstractItemModel* n = v.grd_p[0]->model();
    ASSERT_TRUE(n->setData(n->index(0, 7), "rów", Qt::EditRole));
    EXPECT_EQ(v.Controller().Task.layer(1).points[0].o[0], "rów");
    v.Controller().Modified = false;
}

// The headings of the layer grids and of the layer's table rows and levels
// on "Parametry" are whole.
TEST_F(SectionFormTest, LayerGridHeadingsAreWhole) {
    TCalcForm* win = openFromMenu();
    ASSERT_NE(win, nullptr);
    Tfrmprzekroje& w = content(win);
    // Sizes are settled only once the pending layout events have run.
    QApplication::processEvents();
    const auto headingsWhole = [](QTableView* g) {
        SCOPED_TRACE(g->objectName().toStdString());
        const QHeaderView* h = g->horizontalHeader();
        // Hidden columns and those of zero width show no heading and are left out. For the others
        // the section must be at least as wide as the header's own size hint for it.
        for (int c = 0; c < g->model()->columnCount(); ++c)
            if (!g->isColumnHidden(c) && g->columnWidth(c) > 0)
                EXPECT_GE(h->sectionSize(c), h->sectionSizeHint(c))
                    << g->model()->headerData(c, Qt::Horizontal).toString().toStdString();
    };
    headingsWhole(w.grd_p[0]);
    headingsWhole(w.Parametry->grd_wci);
    headingsWhole(w.Parametry->grid_wci2);
    // The names of the table rows show whole too ("Odległości w terenie").
    QTableView* rows = w.Parametry->grd_wci;
    for (int r = 0; r < rows->model()->rowCount(); ++r) {
        const QString name = rows->model()->index(r, 0).data().toString();
        EXPECT_LT(rows->fontMetrics().horizontalAdvance(name), rows->columnWidth(0)) << name.toStdString();
    }
}

// The fields below the pages show their longest values: the chainage's 8
// digits, metres with 3 decimals, a layer name of 30 letters and an offset of
// 14 characters.
TEST_F(SectionFormTest, BottomFieldsHoldTheirLongestValues) {
    TCalcForm* win = openFromMenu();
    ASSERT_NE(win, nullptr);
    Tfrmprzekroje& w = content(win);
    QApplication::processEvents();
    struct Case {
        QLineEdit* edit;
        QString longest;
    };
    for (const Case& c : {Case{w.hekt_sf, "12345678"}, Case{w.metr_sf, "-12345.678"},
                          Case{w.nw, QString(30, QLatin1Char('x'))}, Case{w.sf_pocz_d, "-123456789.123"}}) {
        SCOPED_TRACE(c.edit->objectName().toStdString());
        const QFontMetrics fm(c.edit->font());
        // The room for text is the width less the frame on both sides and 4 pixels more: a field
        // of 100 with a frame of 2 leaves 100 - 4 - 4 = 92.
        const int inside = c.edit->width() - 2 * c.edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth) - 4;
        EXPECT_GE(inside, fm.horizontalAdvance(c.longest));
    }
    EXPECT_LE(win->window()->frameGeometry().width(), 1366);
}

// The window can be made as small as the document area of a low screen.
TEST_F(SectionFormTest, FitsALowDocumentArea) {
    TCalcForm* win = openFromMenu();
    ASSERT_NE(win, nullptr);
    QApplication::processEvents();
    // The content sits in an MDI subwindow. Its minimum size is the one that counts, as it
    // includes the title bar and frame.
    auto* sub = qobject_cast<QMdiSubWindow*>(win->parentWidget());
    ASSERT_NE(sub, nullptr);
    // 1366x768 less the menus, two tool rows, the window list and the status line.
    EXPECT_LE(sub->minimumSizeHint().height(), 632);
    EXPECT_LE(sub->minimumSizeHint().width(), 1362);
}

}  // namespace sectionform_test
