// The crane-rail window in the program on the sample project: opened from
// "Obliczenia > Suwnice", three sections typed key by key, computed,
// reported to the register, charted (both chart maps and the form sheet
// shown), saved as a .swn task, closed and reopened from the project tree.
// The options dialog worked by clicks and keys, and a number fetched in the
// coordinates grid.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QToolButton>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "compute/basic/window/Tobliczfrm.h"
#include "compute/special/window/Tfrmskalasuw.h"
#include "compute/special/window/Tfrmsuwnice.h"
#include "platform/testsupport/qt_widgets_environment.h"
#include "shell/mainwindow/calcform.h"
#include "shell/mainwindow/commandswidgets.h"
#include "shell/mainwindow/formsheetform.h"
#include "shell/mainwindow/mapform.h"
#include "shell/mainwindow/tests/calcform_steps.h"

namespace craneform_test {

using kavro::mainwindow::CommandId;
using kavro::mainwindow::TCalcForm;
using namespace kavro::crane;

class CraneFormTest : public SampleCalcFixture {
protected:
    std::vector<TCalcForm*> craneWindows() const { return calcWindows(20); }
    static Tfrmsuwnice& content(TCalcForm* w) { return *static_cast<Tfrmsuwnice*>(w->Content()); }
    static QLineEdit* editor(QTableView* g) {
        for (QLineEdit* e : g->viewport()->findChildren<QLineEdit*>())
            if (e->isVisible()) return e;
        return nullptr;
    }
    // The row typed key by key from the number on, Enter after each cell.
    static void typeRow(QTableView* g, int row, const QStringList& cells) {
        g->setFocus();
        g->setCurrentIndex(g->model()->index(row, 1));
        QApplication::processEvents();
        for (const QString& text : cells) {
            for (QChar ch : text) {
                QLineEdit* e = editor(g);
                QTest::keyClicks(e ? static_cast<QWidget*>(e) : g, QString(ch));
            }
            QLineEdit* e = editor(g);
            QTest::keyClick(e ? static_cast<QWidget*>(e) : g, Qt::Key_Return);
            QApplication::processEvents();
        }
    }
    // The tool button a user clicks for the window's `action`.
    static QToolButton* toolButton(QWidget* win, QAction* action) {
        for (QToolButton* b : win->findChildren<QToolButton*>())
            if (b->defaultAction() == action) return b;
        return nullptr;
    }
    static QAbstractButton* dialogButton(QDialog* d, const char* text) {
        for (QAbstractButton* b : d->findChildren<QAbstractButton*>())
            if (b->text() == QString::fromUtf8(text)) return b;
        return nullptr;
    }
    // A click on the check box's or radio's indicator.
    static void clickIndicator(QAbstractButton* b) {
        QStyleOptionButton opt;
        opt.initFrom(b);
        opt.text = b->text();
        const bool radio = qobject_cast<QRadioButton*>(b) != nullptr;
        const QRect r = b->style()->subElementRect(radio ? QStyle::SE_RadioButtonIndicator : QStyle::SE_CheckBoxIndicator,
                                                   &opt, b);
        QTest::mouseClick(b, Qt::LeftButton, Qt::NoModifier, r.center());
    }
    // "Ustawienia" clicked; `work` runs on the dialog, which is then closed
    // by a click on OK. False when no options dialog came up.
    static bool inOptionsDialog(TCalcForm* win, const std::function<void(QDialog*)>& work) {
        QToolButton* button = toolButton(win, content(win).btnopcje);
        if (!button) return false;
        bool shown = false;
        QTimer::singleShot(0, [&] {
            auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!d || d->windowTitle() != "Opcje") return;
            shown = true;
            work(d);
            auto* box = d->findChild<QDialogButtonBox*>();
            if (box && box->button(QDialogButtonBox::Ok) && d->isVisible())
                QTest::mouseClick(box->button(QDialogButtonBox::Ok), Qt::LeftButton);
            if (d->isVisible()) d->reject();
        });
        QTest::mouseClick(button, Qt::LeftButton);
        QApplication::processEvents();
        return shown;
    }
    int windowsOf(const char* table) const {
        int n = 0;
        for (QMdiSubWindow* sub : form->MdiArea()->subWindowList())
            if (auto* map = qobject_cast<kavro::mainwindow::TMapForm*>(sub->widget()); map && map->TableName() == table)
                ++n;
        return n;
    }
};

TEST_F(CraneFormTest, TypedComputedChartedSavedAndReopenedFromTheTree) {
    QAction* item = kavro::mainwindow::CommandAction(*form, CommandId::Suwnice1);
    ASSERT_NE(item, nullptr);
    ASSERT_TRUE(item->isEnabled());
    item->trigger();
    QApplication::processEvents();
    ASSERT_EQ(craneWindows().size(), 1u);
    TCalcForm* win = craneWindows().front();
    Tfrmsuwnice& w = content(win);
    typeRow(w.grd2, 0, {"1", "0", "500", "20000", "480", "1000", "1002"});
    typeRow(w.grd2, 1, {"2", "30", "503", "20001", "481", "1012", "1003"});
    typeRow(w.grd2, 2, {"3", "60", "499", "19999", "479", "1004", "1001"});
    ASSERT_EQ(w.Controller().Task.sections[2].R, 19999);

    ui.queueText("20000");
    w.Frame().ComputeAction->trigger();
    QApplication::processEvents();
    ASSERT_TRUE(w.Controller().Results.valid);
    ASSERT_NO_FATAL_FAILURE(fileReport(w.Frame(), "SUWNICE"));
    QString rtf;
    ASSERT_NO_FATAL_FAILURE(printReport(w.Frame(), rtf));
    EXPECT_TRUE(rtf.contains("WYRÓWNANIE WSTĘPNE I OCENA DOKŁADNOŚCI POMIARU")) << rtf.toStdString();
    EXPECT_TRUE(rtf.contains("[v] =        0.0")) << rtf.toStdString();

    const std::string task = sampleProject() + "/hala1.swn";
    saveAs = task;
    saveTask(w);
    ASSERT_TRUE(std::filesystem::exists(task));

    // The scales dialog, accepted with its defaults.
    QTimer::singleShot(0, [] {
        if (auto* d = qobject_cast<Tfrmskalasuw*>(QApplication::activeModalWidget())) d->accept();
    });
    w.btnrysuj->trigger();
    QApplication::processEvents();
    EXPECT_EQ(windowsOf("Suw_pion"), 1);
    EXPECT_EQ(windowsOf("Suw_poz"), 1);
    int sheets = 0;
    for (QMdiSubWindow* sub : form->MdiArea()->subWindowList())
        if (auto* s = qobject_cast<kavro::mainwindow::TFormSheetForm*>(sub->widget()))
            sheets += s->FormFileName() == ProgramDir + "/formular/hala1.fr";
    EXPECT_EQ(sheets, 1);
    expectNoErrorOrWarning();
    // Drawn again: the charts' maps and the sheet are replaced, not doubled;
    // another form-sheet window stays.
    kavro::mainwindow::OpenFormSheetWindow(*form);
    QTimer::singleShot(0, [] {
        if (auto* d = qobject_cast<Tfrmskalasuw*>(QApplication::activeModalWidget())) d->accept();
    });
    w.btnrysuj->trigger();
    QApplication::processEvents();
    EXPECT_EQ(windowsOf("Suw_pion"), 1);
    int ours = 0, all = 0;
    for (QMdiSubWindow* sub : form->MdiArea()->subWindowList())
        if (auto* s = qobject_cast<kavro::mainwindow::TFormSheetForm*>(sub->widget())) {
            ++all;
            ours += s->FormFileName() == ProgramDir + "/formular/hala1.fr";
        }
    EXPECT_EQ(ours, 1);
    EXPECT_EQ(all, 2);

    closeWindow(win);
    ASSERT_TRUE(craneWindows().empty());
    ASSERT_NO_FATAL_FAILURE(openTaskFromTree("Suwnice"));
    ASSERT_EQ(craneWindows().size(), 1u);
    Tfrmsuwnice& again = content(craneWindows().front());
    EXPECT_EQ(again.Controller().Task.sections.size(), 3u);
    EXPECT_EQ(again.Controller().Task.sections[1].a, 503);
    EXPECT_EQ(craneWindows().front()->windowTitle(), "Suwnice: hala1.swn");
}

TEST_F(CraneFormTest, OptionsSetInTheDialogChangeTheComputation) {
    kavro::mainwindow::CommandAction(*form, CommandId::Suwnice1)->trigger();
    QApplication::processEvents();
    ASSERT_EQ(craneWindows().size(), 1u);
    TCalcForm* win = craneWindows().front();
    Tfrmsuwnice& w = content(win);
    // Optimal span and staff readings clicked; the fit degree and the one
    // plane chosen by the space bar.
    ASSERT_TRUE(inOptionsDialog(win, [](QDialog* d) {
        for (const char* text : {"R - optymalnego", "odczyt z łaty"})
            if (QAbstractButton* b = dialogButton(d, text)) clickIndicator(b);
        for (const char* text : {"y=ax^2+bx+c", "Szyny w jednej płaszczyźnie horyzontalnej"})
            if (QAbstractButton* b = dialogButton(d, text)) QTest::keyClick(b, Qt::Key_Space);
    }));
    const CraneOptions& o = w.Controller().Task.options;
    EXPECT_TRUE(o.FitToOptimalSpan);
    EXPECT_FALSE(o.FitToGivenSpan);
    EXPECT_TRUE(o.StaffReadings);
    EXPECT_EQ(o.FitDegree, 3);
    EXPECT_TRUE(o.RailsInOnePlane);
    EXPECT_EQ(o.DataKind, 0);

    typeRow(w.grd2, 0, {"1", "0", "500", "20000", "480", "1000", "1002"});
    typeRow(w.grd2, 1, {"2", "30", "503", "20001", "481", "1012", "1003"});
    typeRow(w.grd2, 2, {"3", "60", "499", "19999", "479", "1004", "1001"});
    ui.clear();
    ui.queueText("1500");
    ui.queueText("1600");
    ui.queueText("2");
    w.Frame().ComputeAction->trigger();
    QApplication::processEvents();
    ASSERT_TRUE(w.Controller().Results.valid);
    // No given span asked; the horizons and the height difference are.
    const std::vector<std::string> asked = {"Wys hor L[mm]", "Wys hor P[mm]", "Teor. różnica Wysok. szyn (Hl-Hp)[mm]"};
    EXPECT_EQ(ui.prompts(), asked);
    const CraneResults& r = w.Controller().Results;
    EXPECT_FALSE(r.givenSpan);
    EXPECT_NEAR(r.ROpt, 20.0, 0.002);
    EXPECT_NEAR(r.dHTheor, 0.002, 1e-12);
    // Staff readings under the horizons give the rail heights.
    const CraneTask& t = w.Controller().Task;
    EXPECT_TRUE(t.coords[0].left);
    EXPECT_NEAR(t.coords[0].H, 1.5 - 1.000, 1e-9);
    EXPECT_NEAR(t.coords[1].H, 1.6 - 1.002, 1e-9);
    EXPECT_NEAR(t.coords[2].H, 1.5 - 1.012, 1e-9);
    expectNoErrorOrWarning();
}

TEST_F(CraneFormTest, OptionsToCoordinatesAndANumberFetchedFromTheWorkTable) {
    kavro::mainwindow::CommandAction(*form, CommandId::Suwnice1)->trigger();
    QApplication::processEvents();
    ASSERT_EQ(craneWindows().size(), 1u);
    TCalcForm* win = craneWindows().front();
    Tfrmsuwnice& w = content(win);
    // "Ustawienia": "Obserwacje = współrzędne" ticked in the dialog.
    ASSERT_TRUE(inOptionsDialog(win, [](QDialog* d) {
        if (QAbstractButton* b = dialogButton(d, "Obserwacje = współrzędne")) clickIndicator(b);
    }));
    EXPECT_EQ(w.Controller().Task.options.DataKind, 1);
    ASSERT_NE(w.Controller().WorkTable(), nullptr);
    typeRow(w.grd_wsp, 0, {"5001"});
    const CraneCoordRow& r = w.Controller().Task.coords[0];
    EXPECT_EQ(r.numer, "5001");
    EXPECT_LT(r.X, NoValue);
    EXPECT_EQ(r.H, 112.48);
    // The fetched point fills the row: the cursor goes on to the next number.
    EXPECT_EQ(w.grd_wsp->currentIndex(), w.grd_wsp->model()->index(1, 1));
    QTest::keyClicks(w.grd_wsp, "5");
    for (QChar ch : QString("001")) QTest::keyClicks(editor(w.grd_wsp), QString(ch));
    QTest::keyClick(editor(w.grd_wsp), Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(w.Controller().Task.coords[1].numer, "5001");
    EXPECT_EQ(w.Controller().Task.coords[1].H, 112.48);
    EXPECT_EQ(w.grd_wsp->currentIndex(), w.grd_wsp->model()->index(2, 1));
    // A number the tables lack: on to X of the same row.
    typeRow(w.grd_wsp, 2, {"brak9"});
    EXPECT_EQ(w.Controller().Task.coords[2].numer, "brak9");
    EXPECT_EQ(w.Controller().Task.coords[2].X, NoValue);
    EXPECT_EQ(w.grd_wsp->currentIndex(), w.grd_wsp->model()->index(2, 2));
}

}  // namespace craneform_test
