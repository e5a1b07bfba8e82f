// The crane-rail window in the program on the sample project: opened from
// "Obliczenia > Suwnice", three sections typed key by key, computed,
// reported to the register, charted (both chart maps and the form sheet
// shown), saved as a .swn task, closed and reopened from the project tree.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <string>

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

TEST_F(CraneFormTest, OptionsToCoordinatesAndANumberFetchedFromTheWorkTable) {
    kavro::mainwindow::CommandAction(*form, CommandId::Suwnice1)->trigger();
    QApplication::processEvents();
    ASSERT_EQ(craneWindows().size(), 1u);
    Tfrmsuwnice& w = content(craneWindows().front());
    // "Ustawienia": "Obserwacje = współrzędne" ticked in the dialog.
    QTimer::singleShot(0, [] {
        auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!d) return;
        for (QCheckBox* b : d->findChildren<QCheckBox*>())
            if (b->text() == "Obserwacje = współrzędne") b->setChecked(true);
        d->accept();
    });
    w.btnopcje->trigger();
    QApplication::processEvents();
    EXPECT_EQ(w.Controller().Task.options.DataKind, 1);
    ASSERT_NE(w.Controller().WorkTable(), nullptr);
    typeRow(w.grd_wsp, 0, {"5001"});
    const CraneCoordRow& r = w.Controller().Task.coords[0];
    EXPECT_EQ(r.numer, "5001");
    EXPECT_LT(r.X, NoValue);
    EXPECT_EQ(r.H, 112.48);
}

}  // namespace craneform_test
