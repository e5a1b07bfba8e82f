// The cross-section window in the program on the sample project: opened
// from "Obliczenia > Przekroje pionowe", layer 1 typed by point numbers,
// computed, saved, closed and reopened from the project tree's task node.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QTimer>
#include <QToolButton>
#include <cmath>
#include <filesystem>
#include <fstream>

#include "compute/basic/window/Tobliczfrm.h"
#include "compute/sections/sectiondata.h"
#include "compute/sections/window/Tfrmprzekroje.h"
#include "compute/sections/window/sectiondialogs.h"
#include "core/store/Ttabele.h"
#include "platform/testsupport/qt_widgets_environment.h"
#include "shell/mainwindow/tests/calcform_steps.h"
#include "shell/session/session.h"

namespace sectionform_test {

using kavro::mainwindow::CommandId;
using kavro::mainwindow::TCalcForm;
using namespace kavro::sections;

class SectionFormTest : public SampleCalcFixture {
protected:
    std::vector<TCalcForm*> sectionWindows() const { return calcWindows(kSectionModuleKind); }
    static Tfrmprzekroje& content(TCalcForm* w) { return *static_cast<Tfrmprzekroje*>(w->Content()); }
    static void type(QTableView* grid, int row, int column, const QString& text) {
        QAbstractItemModel* m = grid->model();
        ASSERT_TRUE(m->setData(m->index(row, column), text, Qt::EditRole)) << row << "," << column;
    }
    static PointRecord tablePoint(const std::string& number) {
        auto table = ProjectTableList->AcquireTable(SampleTableName);
        PointRecord p{number, 1e20, 1e20, 1e20, ""};
        if (!table || !FindPoint(p, nullptr, table.get())) ADD_FAILURE() << number;
        return p;
    }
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
    for (int i = 0; i < 3; ++i) type(w.grd_p[0], i, 0, numbers[i]);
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
    const double d1 = std::hypot(b.X - a.X, b.Y - a.Y), d2 = std::hypot(c.X - b.X, c.Y - b.Y);
    EXPECT_NEAR(l.points[2].dk, d1 + d2, 1e-9);
    EXPECT_NEAR(l.points[1].sp, (b.H - a.H) / d1 * 100, 1e-9);
    EXPECT_LT(l.points[1].katy, 400);
    const SectionLayer before = l;

    ASSERT_NO_FATAL_FAILURE(saveAsAndClose(w, win, sampleProject() + "/km1.prt", "PRZEKROJE (km1.prt)"));
    ASSERT_TRUE(sectionWindows().empty());
    ASSERT_NO_FATAL_FAILURE(openTaskFromTree("Przekroje"));
    ASSERT_EQ(sectionWindows().size(), 1u);
    Tfrmprzekroje& again = content(sectionWindows().front());
    const SectionLayer& r = again.Controller().Task.layer(1);
    ASSERT_EQ(r.count, 3);
    for (std::size_t k = 0; k < 3; ++k) {
        EXPECT_EQ(r.points[k].nr, before.points[k].nr);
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
        std::ofstream f(input, std::ios::binary);
        f << "   - 120.5     2.5 101.20 7.5 100.80\r\n"
             "     120.5     3 101.5\r\n"
             "     140       0 100 5 101\r\n"
             "     160.25    0 99 2 98.5 4 98\r\n";
    }
    std::vector<kavro::calc::FileDialogRequest> asked;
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
    EXPECT_EQ(first.info.Hekt2, 1);
    EXPECT_DOUBLE_EQ(first.info.Metr, 20.5);
    EXPECT_FALSE(first.coordinates);
    ASSERT_EQ(first.layer(1).count, 3);
    SectionTask third;
    ASSERT_TRUE(ReadSectionTaskFile(sampleProject() + "/km3.prt", third).ok);
    EXPECT_EQ(third.info.Hekt2, 1);
    EXPECT_DOUBLE_EQ(third.info.Metr, 60.25);
    EXPECT_EQ(third.layer(1).count, 3);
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
    t.layer(1).points[1] = t.layer(1).points[0];
    t.layer(1).points[1].nr = "2";
    t.layer(1).points[1].y = 60;
    w.Refresh();
    w.Frame().SetPage(1);
    w.Controller().ProjectionLine[0] = PointRecord{"A", 0, 0, 1e20, ""};
    w.Controller().ProjectionLine[1] = PointRecord{"B", 0, 100, 1e20, ""};

    bool seen = false;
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
        EXPECT_EQ(d->cb_w->currentIndex(), 0);
        EXPECT_EQ(d->cb_d->currentIndex(), 1);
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

}  // namespace sectionform_test
