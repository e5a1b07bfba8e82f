// The route-design window in the program on the sample project: opened from
// "Obliczenia > Projektowanie tras", three vertices typed key by key into
// "Trasa" (the first fetched by number from the work table), a grade line
// typed, computed, saved as a .tra task, closed, reopened from the project
// tree and computed again to the same tables.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QLineSeries>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTabBar>
#include <QTableView>
#include <QTest>
#include <filesystem>
#include <string>
#include <vector>

#include "compute/basic/window/Tobliczfrm.h"
#include "compute/route/window/Tlukifrm.h"
#include "compute/route/window/routeframe.h"
#include "platform/testsupport/qt_widgets_environment.h"
#include "shell/mainwindow/calcform.h"
#include "shell/mainwindow/commandswidgets.h"
#include "shell/mainwindow/tests/calcform_steps.h"

namespace routeform_test {

using kavro::mainwindow::CommandId;
using kavro::mainwindow::TCalcForm;
using namespace kavro::route;

class RouteFormTest : public SampleCalcFixture {
protected:
    std::vector<TCalcForm*> routeWindows() const { return calcWindows(RouteModuleKind); }
    static Tlukifrm& content(TCalcForm* w) { return *static_cast<Tlukifrm*>(w->Content()); }
    std::vector<std::string> messages() const {
        std::vector<std::string> out;
        for (const auto& s : ui.shown()) out.push_back(s.message.text);
        return out;
    }
    static QLineEdit* editor(QTableView* g) {
        for (QLineEdit* e : g->viewport()->findChildren<QLineEdit*>())
            if (e->isVisible()) return e;
        return nullptr;
    }
    // The text typed key by key into the cell under the cursor, then Tab.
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
    static QString shown(QTableView* g, int row, int column) {
        return g->model()->data(g->model()->index(row, column)).toString();
    }
    static void compute(Tlukifrm& w) {
        w.Frame().ComputeAction->trigger();
        QApplication::processEvents();
    }
};

void expectSamePoints(const std::vector<RoutePoint>& a, const std::vector<RoutePoint>& b, const char* table) {
    ASSERT_EQ(a.size(), b.size()) << table;
    for (std::size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(a[i].point.number, b[i].point.number) << table << " " << i;
        EXPECT_EQ(a[i].point.X, b[i].point.X) << table << " " << i;
        EXPECT_EQ(a[i].point.Y, b[i].point.Y) << table << " " << i;
        EXPECT_EQ(a[i].hekt, b[i].hekt) << table << " " << i;
        EXPECT_EQ(a[i].metr, b[i].metr) << table << " " << i;
        EXPECT_EQ(a[i].kind, b[i].kind) << table << " " << i;
        EXPECT_EQ(a[i].uwagi, b[i].uwagi) << table << " " << i;
    }
}

TEST_F(RouteFormTest, TypedComputedSavedAndReopenedFromTheTree) {
    GlobalOptions->Projection = 0;
    GlobalOptions->AnglesInGrads = true;
    QAction* item = kavro::mainwindow::CommandAction(*form, CommandId::Projektowanietras1);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->text(), "P&rojektowanie tras");
    ASSERT_TRUE(item->isEnabled());
    item->trigger();
    QApplication::processEvents();
    ASSERT_EQ(routeWindows().size(), 1u);
    TCalcForm* win = routeWindows().front();
    EXPECT_EQ(win->windowTitle(), "Projektowanie tras");
    Tlukifrm& w = content(win);
    ASSERT_NE(w.Controller().WorkTable(), nullptr);
    const int xy = GlobalOptions->XYDecimals;

    // "&Trasa": point 5001 of the work table by its number; Tab from "Nr"
    // passes the fetched X and Y and lands on "H".
    w.Frame().TabSet1->setCurrentIndex(PageRoute);
    QApplication::processEvents();
    QTableView* g = w.GridView(Tlukifrm::tabela2);
    at(g, 0, ColNr);
    type(g, "5001");
    EXPECT_EQ(g->currentIndex().column(), ColH);
    EXPECT_EQ(g->currentIndex().row(), 0);
    const RouteVertex& v1 = w.Controller().Data.vertices[0];
    ASSERT_LT(v1.point.X, NoValue);
    ASSERT_LT(v1.point.Y, NoValue);
    EXPECT_EQ(v1.point.H, 112.48);
    EXPECT_EQ(shown(g, 0, ColX), QString::number(v1.point.X, 'f', xy));
    EXPECT_EQ(w.Frame().header1->text(), "Współrzędna H punktu wierzchołkowego");
    const double x0 = v1.point.X, y0 = v1.point.Y;

    // Two vertices not in the table, typed cell by cell; the second one
    // with an arc of 300 m.
    const QString x1 = QString::number(x0 + 500, 'f', 2), y1 = QString::number(y0, 'f', 2);
    const QString x2 = QString::number(x0 + 853.55, 'f', 2), y2 = QString::number(y0 + 353.55, 'f', 2);
    at(g, 1, ColNr);
    for (const QString& t : {QString("W2"), x1, y1, QString("110.5"), QString("300")}) type(g, t);
    EXPECT_EQ(g->currentIndex().column(), ColLuk);  // "K1" waits for a curve type
    at(g, 2, ColNr);
    for (const QString& t : {QString("W3"), x2, y2}) type(g, t);
    const RouteVertex& v2 = w.Controller().Data.vertices[1];
    const RouteVertex& v3 = w.Controller().Data.vertices[2];
    EXPECT_EQ(v2.point.number, "W2");
    EXPECT_EQ(v2.point.X, x1.toDouble());
    EXPECT_EQ(v2.point.Y, y1.toDouble());
    EXPECT_EQ(v2.point.H, 110.5);
    EXPECT_EQ(v2.r, 300);
    EXPECT_EQ(v3.point.number, "W3");
    EXPECT_EQ(v3.point.X, x2.toDouble());
    EXPECT_EQ(v3.point.Y, y2.toDouble());
    EXPECT_EQ(v3.point.H, NoValue);
    EXPECT_EQ(shown(g, 1, ColR), "300.00");
    EXPECT_EQ(UsedVertexRows(w.Controller().Data), 3);

    // The grade line on "Łuki pionowe".
    w.Frame().TabSet1->setCurrentIndex(PageVertical);
    QApplication::processEvents();
    QTableView* grade = w.GridView(Tlukifrm::tabela5);
    at(grade, 0, ColHekt);
    for (const char* t : {"0", "0", "N1"}) type(grade, t);
    at(grade, 0, ColH);
    type(grade, "110");
    at(grade, 1, ColHekt);
    for (const char* t : {"7", "50"}) type(grade, t);
    at(grade, 1, ColH);
    type(grade, "106.25");
    ASSERT_EQ(w.GradeSeries()->count(), 2);
    EXPECT_EQ(w.GradeSeries()->at(1), QPointF(750, 106.25));
    // A number of the work table typed into the grade grid takes X, Y and H
    // and keeps the number; the move into "X" goes on to "Y". Without a
    // station the row is no point of the chart.
    at(grade, 2, ColNr);
    type(grade, "5001");
    EXPECT_EQ(grade->currentIndex().column(), ColY);
    const VerticalCurvePoint& fetched = w.Controller().Data.vertical[2];
    EXPECT_EQ(fetched.point.number, "5001");
    EXPECT_EQ(fetched.point.X, x0);
    EXPECT_EQ(fetched.point.Y, y0);
    EXPECT_EQ(fetched.point.H, 112.48);
    EXPECT_EQ(w.GradeSeries()->count(), 2);

    ui.clear();
    compute(w);
    EXPECT_TRUE(messages().empty()) << messages().front();
    const RouteData first = w.Controller().Data;
    ASSERT_FALSE(first.mainPoints.empty());
    ASSERT_FALSE(first.intermediate.empty());
    EXPECT_GT(StationOf(first.vertices[2].hekt, first.vertices[2].metr), 800);
    QTableView* main = w.GridView(Tlukifrm::tabela);
    EXPECT_EQ(shown(main, 0, 4), QString::number(first.mainPoints[0].point.X, 'f', xy));

    // Saved, closed (the points were not stored: the second question says
    // so), reopened from the tree.
    ui.queueAnswer(kavro::ui::Button::Yes);
    ASSERT_NO_FATAL_FAILURE(saveAsAndClose(w, win, sampleProject() + "/trasa.tra", "Projektowanie tras (trasa.tra)"));
    EXPECT_EQ(messages().back(), MsgPointsNotStored);
    ASSERT_TRUE(routeWindows().empty());
    ASSERT_NO_FATAL_FAILURE(openTaskFromTree("Projektowanie tras", 9));
    ASSERT_EQ(routeWindows().size(), 1u);
    Tlukifrm& again = content(routeWindows().front());
    EXPECT_EQ(routeWindows().front()->windowTitle(), "Projektowanie tras (trasa.tra)");
    EXPECT_FALSE(again.Controller().Modified);
    EXPECT_EQ(again.Controller().Data.vertices[0].point.X, x0);
    EXPECT_EQ(again.Controller().Data.vertices[0].point.H, 112.48);
    EXPECT_EQ(again.Controller().Data.vertices[1].r, 300);
    EXPECT_TRUE(again.Controller().Data.mainPoints.empty());
    ASSERT_EQ(again.GradeSeries()->count(), 2);
    EXPECT_EQ(again.GradeSeries()->at(0), QPointF(0, 110));

    compute(again);
    const RouteData& second = again.Controller().Data;
    expectSamePoints(first.mainPoints, second.mainPoints, "main points");
    expectSamePoints(first.intermediate, second.intermediate, "intermediate points");
    EXPECT_EQ(second.vertices[2].metr, first.vertices[2].metr);
    EXPECT_EQ(second.vertices[2].hekt, first.vertices[2].hekt);
    expectNoErrorOrWarning();
    ui.queueAnswer(kavro::ui::Button::Yes);
    closeWindow(routeWindows().front());
    EXPECT_TRUE(routeWindows().empty());
}

}  // namespace routeform_test
