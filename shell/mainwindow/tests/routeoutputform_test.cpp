// The route window's output in the program on the sample project: opened
// from the menu, three vertices typed key by key, the curve of the middle
// one set in the curve dialog by entering "K1", the options and the report
// contents chosen by their buttons, then the report printed into the report
// editor and filed in the register.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <functional>
#include <string>
#include <vector>

#include "compute/basic/window/Tobliczfrm.h"
#include "compute/route/window/Tlukifrm.h"
#include "compute/route/window/curvedialog.h"
#include "compute/route/window/optionsdialog.h"
#include "compute/route/window/reportpartsdialog.h"
#include "compute/route/window/routeframe.h"
#include "platform/testsupport/qt_widgets_environment.h"
#include "shell/mainwindow/calcform.h"
#include "shell/mainwindow/commandswidgets.h"
#include "shell/mainwindow/tests/calcform_steps.h"

namespace routeoutputform_test {

using kavro::mainwindow::CommandId;
using kavro::mainwindow::TCalcForm;
using namespace kavro::route;

// Queues act for a dialog that a later statement opens, so it must be called before that
// statement. The zero timer fires as soon as events are processed, which for a modal dialog is
// inside its own loop, while the opening call is still blocked.
template <typename D>
void onModal(std::function<void(D&)> act) {
    QTimer::singleShot(0, [act] {
        // The cast gives null both when no modal widget is up and when it is of another class; in
        // either case the callback queues itself again and act is not run yet.
        auto* d = qobject_cast<D*>(QApplication::activeModalWidget());
        if (!d) return onModal<D>(act);
        act(*d);
    });
}

class RouteOutputFormTest : public SampleCalcFixture {
protected:
    // The open cell editor of the grid, or null when no cell is being edited. Item views parent
    // their editors to the viewport, and a closed one may linger there hidden, hence the
    // visibility test.
    static QLineEdit* editor(QTableView* g) {
        for (QLineEdit* e : g->viewport()->findChildren<QLineEdit*>())
            if (e->isVisible()) return e;
        return nullptr;
    }
    // Enters text as a user would. The editor is looked up again before each key because the first
    // one may go to the table itself and open an editor, which then has to take the rest: of
    // "1000" the table gets "1" and the editor "000". The closing Tab commits the cell and moves
    // on.
    static void type(QTableView* g, const QString& text) {
        for (QChar ch : text) {
            QLineEdit* e = editor(g);
            QTest::keyClicks(e ? static_cast<QWidget*>(e) : g, QString(ch));
        }
        QLineEdit* e = editor(g);
        QTest::keyClick(e ? static_cast<QWidget*>(e) : g, Qt::Key_Tab);
        QApplication::processEvents();
    }
    static void at(QTableView* g, int row, int column) {
        g->setFocus();
        g->setCurrentIndex(g->model()->index(row, column));
        QApplication::processEvents();
    }
    static void retype(QLineEdit* e, const QString& text) {
        // Clearing alone does not count as user editing in Qt; the key clicks do, so textEdited
        // and any validator see the new text.
        e->clear();
        QTest::keyClicks(e, text);
    }
};

TEST_F(RouteOutputFormTest, CurveOptionsReportContentsThenPrintedAndFiled) {
    GlobalOptions->Projection = 0;
    GlobalOptions->AnglesInGrads = true;
    QAction* item = kavro::mainwindow::CommandAction(*form, CommandId::Projektowanietras1);
    ASSERT_NE(item, nullptr);
    item->trigger();
    QApplication::processEvents();
    const std::vector<TCalcForm*> windows = calcWindows(RouteModuleKind);
    ASSERT_EQ(windows.size(), 1u);
    // The cast is unchecked and rests on the window kind asked for above.
    Tlukifrm& w = *static_cast<Tlukifrm*>(windows.front()->Content());

    w.Frame().TabSet1->setCurrentIndex(PageRoute);
    QApplication::processEvents();
    QTableView* g = w.GridView(Tlukifrm::tabela2);
    // The first leg is 500 long and the second is 353.55 along both coordinates, which is 500 x
    // 0.7071: again 500, turned by 45 degrees. With a radius of 300 the tangents take 300 x tan
    // 22.5 = 124.3 of each leg, so the arc fits.
    const std::vector<std::vector<QString>> rows = {
        {"W1", "1000", "1000"}, {"W2", "1500", "1000"}, {"W3", "1853.55", "1353.55"}};
    for (std::size_t r = 0; r < rows.size(); ++r) {
        // Only the first cell of a row is chosen here; the Tab that ends each type() leads to the
        // next column.
        at(g, static_cast<int>(r), ColNr);
        for (const QString& t : rows[r]) type(g, t);
    }
    at(g, 1, ColTyp);
    type(g, "1");
    ASSERT_EQ(w.Controller().Data.vertices[1].typ, CurveType::Arc);

    // "K1" opens the curve dialog: an arc of 300 m.
    onModal<Tluki2_dlg>([](Tluki2_dlg& d) {
        retype(d.luk, "300");
        d.OKBtn->click();
    });
    // Entering the cell is enough to open the dialog, so the answer is already queued at this
    // point.
    at(g, 1, ColK1);
    QApplication::processEvents();
    EXPECT_EQ(w.Controller().Data.vertices[1].r, 300);
    EXPECT_EQ(g->model()->data(g->model()->index(1, ColR)).toString(), "300.00");

    // The options: intermediate points every 25 m.
    onModal<Tlukiod_dlg>([](Tlukiod_dlg& d) {
        retype(d.op, "25");
        d.OKBtn->click();
    });
    QToolButton* options = w.findChild<QToolButton*>("kody_check_btn");
    ASSERT_NE(options, nullptr);
    options->click();
    QApplication::processEvents();
    EXPECT_EQ(w.Controller().Data.options.OD_PROSTA, 25);

    // The report contents: no intermediate points.
    onModal<Tco_druk_dlg2>([](Tco_druk_dlg2& d) {
        d.cb[2]->setChecked(false);
        d.OKBtn->click();
    });
    QTest::mouseClick(w.Frame().co_druk, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_FALSE(w.Controller().ReportParts[2]);

    ui.clear();
    w.Frame().ComputeAction->trigger();
    QApplication::processEvents();
    // The points are still computed although the report leaves them out. Without this check the
    // absence of their heading below could simply mean that there were none.
    ASSERT_FALSE(w.Controller().Data.intermediate.empty());
    ASSERT_EQ(w.Controller().LastResult.curves.size(), 1u);

    QString text;
    // A fatal failure inside a helper ends only that helper, so the macro is needed to stop the
    // test too.
    ASSERT_NO_FATAL_FAILURE(printReport(w.Frame(), text));
    EXPECT_TRUE(text.contains("PROJEKTOWANIE TRAS"));
    EXPECT_TRUE(text.contains("Punkty załamania trasy"));
    EXPECT_TRUE(text.contains("Punkty główne trasy"));
    EXPECT_FALSE(text.contains("Punkty pośrednie trasy"));
    EXPECT_TRUE(text.contains("Parametry krzywych"));
    EXPECT_TRUE(text.contains("W2"));
    ASSERT_NO_FATAL_FAILURE(fileReport(w.Frame(), "PROJEKTOWANIE TRAS"));

    w.Controller().Modified = false;
    w.Controller().PointsStored = true;
    closeWindow(windows.front());
    EXPECT_TRUE(calcWindows(RouteModuleKind).empty());
}

}  // namespace routeoutputform_test
