// The field-book window in the program on the sample project: opened from
// "Obliczenia > Dziennik kątów i boków", a book built from two tachymetry
// stations of the project, opened, reduced, printed to the report editor,
// filed in the register, and reopened from the project tree.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTableView>
#include <QTextDocument>
#include <QTimer>
#include <filesystem>

#include "compute/basic/window/Tobliczfrm.h"
#include "compute/tachymetry/tachtask.h"
#include "compute/traverses/fieldbooks/window/Tfrmdzienniki.h"
#include "compute/traverses/fieldbooks/window/Tszukajdfrm.h"
#include "core/reports/register.h"
#include "core/reports/window/TWordPadForm.h"
#include "core/services/taskfolder.h"
#include "platform/db/table.h"
#include "platform/testsupport/qt_widgets_environment.h"
#include "project/tree/Tfrmprojekf.h"
#include "project/tree/projecttree.h"
#include "project/tree/rootprojectfoldernode.h"
#include "settings/paths.h"
#include "shell/mainwindow/calcform.h"
#include "shell/mainwindow/commandswidgets.h"
#include "shell/mainwindow/projectdock.h"
#include "shell/mainwindow/reportforms.h"
#include "shell/mainwindow/tests/calcform_steps.h"
#include "shell/session/session.h"
#include "tools/sampleproject/sampleproject.h"

namespace fieldbookform_test {

using kavro::mainwindow::CommandId;
using kavro::mainwindow::TCalcForm;

class FieldBookFormTest : public SampleCalcFixture {
protected:
    std::vector<TCalcForm*> bookWindows() const { return calcWindows(28); }
    static Tfrmdzienniki& content(TCalcForm* w) { return *static_cast<Tfrmdzienniki*>(w->Content()); }
    static QString cell(QTableView* grid, int row, int column) {
        return grid->model()->data(grid->model()->index(row, column), Qt::DisplayRole).toString();
    }
    // A station observing its two references in faces L, P, P, L.
    void writeStation(const std::string& file, const std::string& name, double left, double right) {
        kavro::tachy::Station st;
        st.Data.Number = name;
        st.Data.InstrumentHeight = 1.5;
        st.Distances = kavro::tachy::DistanceMode::Spatial;
        const std::tuple<const char*, double, double> rows[] = {
            {"5002", left, 99.5}, {"101", right, 100.5}, {"101", right + 200.0004, 299.5}, {"5002", left + 200, 300.5}};
        for (int i = 0; i < 4; ++i) {
            kavro::tachy::ObservationRow& r = st.Rows[i + 1];
            r.Number = std::get<0>(rows[i]);
            r.Direction = std::get<1>(rows[i]);
            r.Vertical = std::get<2>(rows[i]);
            r.Distance = 120.0;
            r.TargetHeight = 1.5;
            r.Reference = true;
        }
        kavro::tachy::WriteTchTask(GetTaskFolder(*GlobalOptions, ProjectsDir) + "/" + file, st, {3, 3});
    }
    // Answers the builder: every station chosen, then OK.
    void buildWithAll() {
        QTimer::singleShot(0, [this] {
            auto* d = qobject_cast<Tszukajdfrm*>(QApplication::activeModalWidget());
            if (!d) return buildWithAll();
            builderRows = d->SrcList->count();
            d->IncAllBtn->click();
            d->BitBtn1->click();
        });
    }

    int builderRows = -1;
};

TEST_F(FieldBookFormTest, ABookBuiltFromTwoStationsIsOpenedReducedAndReported) {
    writeStation("st1.tch", "5001", 10.0, 60.0);
    writeStation("st2.tch", "5002", 100.0, 250.0);
    QAction* item = kavro::mainwindow::CommandAction(*form, CommandId::Dziennikktwibokw1);
    ASSERT_NE(item, nullptr);
    ASSERT_TRUE(item->isEnabled());
    item->trigger();
    QApplication::processEvents();
    ASSERT_EQ(bookWindows().size(), 1u);
    Tfrmdzienniki& w = content(bookWindows().front());
    EXPECT_EQ(bookWindows().front()->windowTitle(), "Dzienniki kątów i boków");

    // "Stwórz dziennik z zadań tachimetrycznych": both stations into a book.
    const std::string book = ProjectsDir + "/" + SampleProjectName + "/book.dzi";
    saveAs = book;
    buildWithAll();
    w.SpeedButton1->trigger();
    QApplication::processEvents();
    EXPECT_EQ(builderRows, 2);
    ASSERT_TRUE(std::filesystem::exists(book));
    EXPECT_EQ(cell(w.grd1, 0, 1), "");  // the window is not filled by the build

    // "Wczytaj zadanie", then the angle book reduced.
    w.Frame().OpenAction->trigger();
    QApplication::processEvents();
    EXPECT_EQ(cell(w.grd1, 0, 1), "5001");
    EXPECT_EQ(cell(w.grd1, 2, 1), "5002");
    w.Frame().ComputeAction->trigger();
    EXPECT_EQ(cell(w.grd1, 0, 5), "50.0002");
    EXPECT_EQ(cell(w.grd1, 0, 6), "-0.0004");
    EXPECT_EQ(cell(w.grd1, 2, 5), "150.0002");

    // The side book: reduced distances and heights of all eight sides.
    w.SetPage(kavro::fieldbook::BookPage::Sides);
    w.Frame().ComputeAction->trigger();
    EXPECT_EQ(cell(w.grd2, 7, 1), "5002");
    EXPECT_EQ(cell(w.grd2, 7, 2), "5002");
    EXPECT_FALSE(cell(w.grd2, 7, 6).isEmpty());
    EXPECT_EQ(cell(w.grd2, 8, 1), "");

    // "Drukuj wyniki": the side book in the report editor.
    QString text;
    ASSERT_NO_FATAL_FAILURE(printReport(w.Frame(), text));
    EXPECT_TRUE(text.contains(QString::fromUtf8("DZIENNIKI POMIAROWE - Pomiar boków"))) << text.left(200).toStdString();
    EXPECT_TRUE(text.contains("5002"));

    // "Raport": the angle book filed in the register.
    w.SetPage(kavro::fieldbook::BookPage::Angles);
    fileReport(w.Frame(), "DZIENNIKI POMIAROWE");

    // Saved with its results, closed, and reopened from the project tree.
    saveTask(w);
    closeWindow(bookWindows().front());
    ASSERT_TRUE(bookWindows().empty());

    ASSERT_NO_FATAL_FAILURE(openTaskFromTree("Dzienniki kątów i boków"));
    ASSERT_EQ(bookWindows().size(), 1u);
    Tfrmdzienniki& again = content(bookWindows().front());
    EXPECT_EQ(cell(again.grd1, 0, 5), "50.0002");
    EXPECT_EQ(cell(again.grd1, 2, 1), "5002");
    expectNoErrorOrWarning();
}

}  // namespace
