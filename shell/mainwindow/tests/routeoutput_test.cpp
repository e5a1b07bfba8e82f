// The route window's results taken out of it as a user does: the computed
// points stored into the work table from the store menu, the route drawn
// into the open map window of the table (and there after reopening), the
// profile task written and opened from "Przekroje" of the project tree.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QSlider>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "compute/basic/window/Tobliczfrm.h"
#include "compute/route/routestore.h"
#include "compute/route/window/Trys_luki.h"
#include "compute/route/window/Tlukifrm.h"
#include "compute/route/window/routeframe.h"
#include "compute/sections/sectionframe.h"
#include "compute/sections/window/Tfrmprzekroje.h"
#include "core/pointtable/window/commands.h"
#include "core/services/window/Trys_frm.h"
#include "core/store/testsupport/mapconsistency.h"
#include "platform/db/query.h"
#include "platform/testsupport/qt_widgets_environment.h"
#include "shell/mainwindow/mapform.h"
#include "shell/mainwindow/tests/calcform_steps.h"
#include "shell/mainwindow/windowopeners.h"

namespace routeoutput_test {

using kavro::mainwindow::CommandId;
using kavro::mainwindow::TCalcForm;
using kavro::mainwindow::TMapForm;
using namespace kavro::route;

// Types a small route into the real window on the sample project and follows its results out to
// the point table, the map, a section task and the road model. typedRoute() does the common part
// up to the computed points; each test then presses one of the window's buttons and checks the
// result where it should arrive.
class RouteOutputTest : public SampleCalcFixture {
protected:
    void SetUp() override {
        SampleCalcFixture::SetUp();
        kavro::mainwindow::RegisterMapWindow();
    }
    void TearDown() override {
        // The map opener and the point table commands are process-wide, so they are emptied here,
        // before the base fixture goes, and don't reach into the next test.
        RegisterWindowOpener(LayoutKind::Map, {});
        kavro::pointtable::RegisterPointTableCommand("OpenMapWindow", {});
        kavro::pointtable::RegisterPointTableCommand("ShowPointOnMap", {});
        kavro::pointtable::RegisterPointTableCommand("HighlightPointOnMap", {});
        SampleCalcFixture::TearDown();
    }
    static QLineEdit* editor(QTableView* g) {
        // A cell's editor is a child of the grid's viewport. Hidden ones may still be there, so
        // the visible one is taken; nullptr means no cell is being edited.
        for (QLineEdit* e : g->viewport()->findChildren<QLineEdit*>())
            if (e->isVisible()) return e;
        return nullptr;
    }
    static void type(QTableView* g, const QString& text) {
        // The target is looked up anew for each key, because the first key makes the editor. For
        // "5001" the 5 goes to the grid and opens the cell, and 0, 0, 1 go to the editor. Empty
        // text sends just the Tab and so skips a cell.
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
    // Counts in the map's file on disk and not in a window, so it shows what was really written.
    // The -1 for no result can't be taken for a count.
    static std::int64_t routeObjects() {
        kavro::db::Query q(sampleProject());
        q.exec("SELECT COUNT(*) FROM \"" + std::string(SampleTableName) + ".map/o.db\" WHERE Typ = 'o' AND Typ_l = 37");
        return q.next() ? q.asInteger(0) : -1;
    }
    // The route window from the menu with three vertices typed, computed.
    Tlukifrm* typedRoute(TCalcForm*& win) {
        QAction* item = kavro::mainwindow::CommandAction(*form, CommandId::Projektowanietras1);
        if (!item) return nullptr;
        item->trigger();
        QApplication::processEvents();
        const std::vector<TCalcForm*> all = calcWindows(RouteModuleKind);
        // Exactly one route window is required. On failure win stays unset, so callers assert the
        // returned pointer before they use win.
        if (all.size() != 1) return nullptr;
        win = all.front();
        auto* w = static_cast<Tlukifrm*>(win->Content());
        w->Frame().TabSet1->setCurrentIndex(PageRoute);
        QApplication::processEvents();
        QTableView* g = w->GridView(Tlukifrm::tabela2);
        // Number, X, Y and radius. The first leg runs 500 along X; the second goes 353.55 in both
        // X and Y, about 500 long and turned by 45 degrees. The arc of 300 at W2 needs about 124
        // of each leg, so it fits.
        const char* rows[3][4] = {{"W1", "1000.00", "2000.00", ""},
                                  {"W2", "1500.00", "2000.00", "300"},
                                  {"W3", "1853.55", "2353.55", ""}};
        for (int r = 0; r < 3; ++r) {
            at(g, r, ColNr);
            for (int k = 0; k < 3; ++k) type(g, rows[r][k]);
            // Only W2 has a radius. After three Tabs the cursor is on "H", which is passed empty
            // to reach the radius.
            if (*rows[r][3]) {
                type(g, "");  // "H"
                type(g, rows[r][3]);
            }
        }
        // The last Tab has already closed the cell editor, so the computation sees the last value
        // typed.
        w->Frame().ComputeAction->trigger();
        QApplication::processEvents();
        return w;
    }
};

TEST_F(RouteOutputTest, StoredPointsAppearInThePointTable) {
    GlobalOptions->Projection = 0;
    TCalcForm* win = nullptr;
    Tlukifrm* w = typedRoute(win);
    ASSERT_NE(w, nullptr);
    RouteFrame& c = w->Controller();
    ASSERT_EQ(UsedVertexRows(c.Data), 3);
    EXPECT_EQ(c.Data.vertices[1].r, 300);
    // Asserted, because the first and last elements are taken below.
    ASSERT_FALSE(c.Data.mainPoints.empty());
    ASSERT_FALSE(c.Data.intermediate.empty());
    EXPECT_FALSE(c.PointsStored);
    // One number from each of the two lists, so that "wszystkie punkty" is checked for the main
    // and for the intermediate points.
    const std::string mainNumber = c.Data.mainPoints[0].point.number;
    const std::string lastNumber = c.Data.intermediate.back().point.number;
    // Without this check a number already in the table would make the later one pass for nothing.
    EXPECT_FALSE(pointTableShows(QString::fromStdString(lastNumber)));

    // "Zapisz punkty do tabeli roboczej" opens its menu; "wszystkie punkty".
    auto* button = w->findChild<QToolButton*>("do_tabelibtn");
    ASSERT_NE(button, nullptr);
    auto* menu = w->findChild<QMenu*>("PopupMenu2");
    ASSERT_NE(menu, nullptr);
    button->click();
    QApplication::processEvents();
    EXPECT_TRUE(menu->isVisible());
    // Looked up by the object name exactly as it is spelled in the menu.
    auto* all = menu->findChild<QAction*>("wszsytkiepunkty1");
    ASSERT_NE(all, nullptr);
    EXPECT_EQ(all->text(), "wszystkie punkty");
    // Forgets earlier messages, so the check below covers the storing alone.
    ui.clear();
    all->trigger();
    // Triggering the action from code doesn't close the menu as a mouse click would.
    menu->hide();
    QApplication::processEvents();
    EXPECT_TRUE(c.PointsStored);
    EXPECT_TRUE(pointTableShows(QString::fromStdString(mainNumber))) << mainNumber;
    EXPECT_TRUE(pointTableShows(QString::fromStdString(lastNumber))) << lastNumber;
    expectNoErrorOrWarning();
    // The window closes without the question about stored points.
    c.Modified = false;
    ui.clear();
    // With Modified cleared and PointsStored set by the storing, no question is left to ask. c and
    // w must not be used after this.
    closeWindow(win);
    EXPECT_TRUE(ui.shown().empty());
}

TEST_F(RouteOutputTest, TheRouteIsDrawnIntoTheOpenMapWindow) {
    GlobalOptions->Projection = 0;
    TMapForm* map = kavro::mainwindow::OpenMapWindow(*form, sampleProject(), SampleTableName);
    ASSERT_NE(map, nullptr);
    ASSERT_NE(map->Content(), nullptr);
    // The sample map may hold such objects already, so the test checks the increase and not the
    // total.
    const std::int64_t before = routeObjects();
    TCalcForm* win = nullptr;
    Tlukifrm* w = typedRoute(win);
    ASSERT_NE(w, nullptr);
    auto* toMap = w->findChild<QToolButton*>("SpeedButton2");
    ASSERT_NE(toMap, nullptr);
    ui.clear();
    toMap->click();
    QApplication::processEvents();
    expectNoErrorOrWarning();
    // The expected count comes from the same route data. At least one line is required, or an
    // empty drawing would pass as well.
    const std::size_t lines = RouteMapLines(w->Controller().Data).size();
    ASSERT_GE(lines, 1u);
    EXPECT_EQ(routeObjects(), before + static_cast<std::int64_t>(lines));
    // The map window is still there, and the objects are in the map after
    // it is opened again.
    closeWindow(map);
    // Opened anew, the map must still have the same count, and its table must report no
    // consistency faults.
    TMapForm* again = kavro::mainwindow::OpenMapWindow(*form, sampleProject(), SampleTableName);
    ASSERT_NE(again, nullptr);
    ASSERT_NE(again->Content(), nullptr);
    EXPECT_EQ(routeObjects(), before + static_cast<std::int64_t>(lines));
    EXPECT_EQ(kavro::store::testing::MapConsistencyFaults(again->Content()->Controller().Table()),
              std::vector<std::string>{});
}

TEST_F(RouteOutputTest, TheProfileTaskOpensInTheCrossSectionWindow) {
    GlobalOptions->Projection = 0;
    TCalcForm* win = nullptr;
    Tlukifrm* w = typedRoute(win);
    ASSERT_NE(w, nullptr);
    // A copy, because the route window is closed before the points are compared with the section
    // task.
    const std::vector<RoutePoint> points = w->Controller().Data.intermediate;
    ASSERT_FALSE(points.empty());
    auto* b4 = w->findChild<QToolButton*>("b4");
    ASSERT_NE(b4, nullptr);
    // A name with a folder part writes nothing.
    ui.queueText("../trasa");
    b4->click();
    QApplication::processEvents();
    EXPECT_FALSE(std::filesystem::exists(ProjectsDir + "/trasa.prt"));
    ui.queueText("trasa");
    b4->click();
    QApplication::processEvents();
    const std::string path = sampleProject() + "/trasa.prt";
    ASSERT_TRUE(std::filesystem::exists(path));
    // Again: the overwrite question, refused, leaves the file.
    const auto written = std::filesystem::last_write_time(path);
    ui.clear();
    ui.queueText("trasa");
    ui.queueAnswer(kavro::ui::Button::No);
    b4->click();
    QApplication::processEvents();
    ASSERT_EQ(ui.shown().size(), 1u);
    EXPECT_EQ(ui.shown().front().message.text, "Zadanie trasa.prt już istnieje. Zastąpić ?");
    // The unchanged write time shows that the file was left alone, not written again with the same
    // content.
    EXPECT_EQ(std::filesystem::last_write_time(path), written);

    // The points were never stored in this test. Both flags are set by hand so that closing asks
    // nothing, as no answer is queued.
    w->Controller().Modified = false;
    w->Controller().PointsStored = true;
    closeWindow(win);
    // A fatal failure inside the helper ends only the helper; the wrapper ends the test too.
    ASSERT_NO_FATAL_FAILURE(openTaskFromTree("Przekroje"));
    const std::vector<TCalcForm*> sections = calcWindows(kavro::sections::kSectionModuleKind);
    ASSERT_EQ(sections.size(), 1u);
    auto& s = *static_cast<Tfrmprzekroje*>(sections.front()->Content());
    const kavro::sections::SectionLayer& l = s.Controller().Task.layer(1);
    // The count is asserted before the first and last points are read. Layer 1 holds the route,
    // layer 2 stays empty.
    ASSERT_EQ(l.count, static_cast<int>(points.size()));
    EXPECT_EQ(l.points[0].nr, points[0].point.number);
    // Leaves room for rounding to two decimals: 1234.567 kept as 1234.57 differs by 0.003.
    EXPECT_NEAR(l.points[0].x, points[0].point.X, 0.005);
    EXPECT_NEAR(l.points.back().y, points.back().point.Y, 0.005);
    EXPECT_EQ(s.Controller().Task.layer(2).count, 0);
}

// "X,Y -> hekt." and the controlled points: a number of the work table typed
// and Enter fill X and Y, and the cursor goes on to the next row's number.
TEST_F(RouteOutputTest, TypedNumbersTakeTheirPointAndMoveOn) {
    QAction* item = kavro::mainwindow::CommandAction(*form, CommandId::Projektowanietras1);
    ASSERT_NE(item, nullptr);
    item->trigger();
    QApplication::processEvents();
    ASSERT_EQ(calcWindows(RouteModuleKind).size(), 1u);
    auto* w = static_cast<Tlukifrm*>(calcWindows(RouteModuleKind).front()->Content());
    // Both grids must behave alike, so the same steps run on each, and the page number in the
    // messages tells which one failed.
    const struct {
        int page;
        Tlukifrm::Grid grid;
    } grids[] = {{PageQueries, Tlukifrm::tabela8}, {PageControl, Tlukifrm::tabela91}};
    for (const auto& k : grids) {
        w->Frame().TabSet1->setCurrentIndex(k.page);
        QApplication::processEvents();
        QTableView* g = w->GridView(k.grid);
        at(g, 0, 1);
        // Typed here by hand and not with type(), which ends with Tab; this test is about Enter.
        for (QChar ch : QString("5001")) {
            QLineEdit* e = editor(g);
            QTest::keyClicks(e ? static_cast<QWidget*>(e) : g, QString(ch));
        }
        QLineEdit* e = editor(g);
        QTest::keyClick(e ? static_cast<QWidget*>(e) : g, Qt::Key_Return);
        QApplication::processEvents();
        const PointRecord& p = k.grid == Tlukifrm::tabela8 ? w->Controller().Data.stationQueries[0].point
                                                            : w->Controller().Data.controlPoints[0].point;
        EXPECT_EQ(p.number, "5001") << k.page;
        // NoValue stands for an empty coordinate, and a real one lies below it.
        EXPECT_LT(p.X, NoValue) << k.page;
        EXPECT_LT(p.Y, NoValue) << k.page;
        // The cursor now waits in the number column of row 1, so the next text is typed without
        // placing it again.
        EXPECT_EQ(g->currentIndex().row(), 1) << k.page;
        EXPECT_EQ(g->currentIndex().column(), 1) << k.page;
        // A number the table lacks keeps what was typed and goes to "X".
        for (QChar ch : QString("nie-ma")) {
            QLineEdit* ed = editor(g);
            QTest::keyClicks(ed ? static_cast<QWidget*>(ed) : g, QString(ch));
        }
        e = editor(g);
        QTest::keyClick(e ? static_cast<QWidget*>(e) : g, Qt::Key_Return);
        QApplication::processEvents();
        EXPECT_EQ(g->currentIndex().row(), 1) << k.page;
        // Column 2 of the same row: an unknown number leaves X to be typed, while a known one
        // skips it.
        EXPECT_EQ(g->currentIndex().column(), 2) << k.page;
    }
    EXPECT_EQ(w->Controller().Data.controlPoints[0].point.H, 112.48);
}

// "Rysunek 3D trasy": the road model opens beside the route window, turns,
// drives after the route window closed (it keeps its copy of the points)
// and prints to a PDF file.
TEST_F(RouteOutputTest, TheRoadModelOpensTurnsDrivesAndPrints) {
    GlobalOptions->Projection = 0;
    TCalcForm* win = nullptr;
    Tlukifrm* w = typedRoute(win);
    ASSERT_NE(w, nullptr);
    const std::vector<RoutePoint> points = w->Controller().Data.intermediate;
    // The drive below goes to the third point, so there must be at least three.
    ASSERT_GE(points.size(), 3u);
    auto* button = w->findChild<QToolButton*>("SpeedButton5");
    ASSERT_NE(button, nullptr);
    button->click();
    QApplication::processEvents();
    const std::vector<TCalcForm*> views = calcWindows(Trys_luki::ModuleKind);
    ASSERT_EQ(views.size(), 1u);
    auto* view = qobject_cast<Trys_luki*>(views.front()->Content());
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(views.front()->windowTitle(), "Model Drogi");
    EXPECT_EQ(view->ProgressBar1->maximum(), static_cast<int>(points.size()));
    // Kept by value, so it still shows the unturned model after the view draws again.
    const QImage before = view->Image();
    view->SpeedButton3->trigger();
    view->SpeedButton5->trigger();
    QApplication::processEvents();
    // One press of each button turns the model by one step, pi/40 or 4.5 degrees, once in yaw and
    // once in pitch.
    EXPECT_NEAR(view->Road().Yaw(), M_PI / 40, 1e-12);
    EXPECT_NEAR(view->Road().Pitch(), M_PI / 40, 1e-12);
    EXPECT_NE(view->Image(), before);

    // "Typ modelu": the rotation panel widens for the eye-distance buttons
    // in perspective and narrows again without.
    auto* eye = view->RotationPanel->findChild<QToolButton*>("SpeedButton10");
    ASSERT_NE(eye, nullptr);
    // Width and perspective expected after each of four presses in a row: the second brings
    // perspective, the third keeps it, the fourth ends it.
    const std::pair<int, bool> panels[] = {{220, false}, {276, true}, {276, true}, {220, false}};
    EXPECT_EQ(view->RotationPanel->width(), 220);
    EXPECT_FALSE(eye->isVisibleTo(view));
    for (const auto& [width, perspective] : panels) {
        view->sb_t_m->trigger();
        QApplication::processEvents();
        EXPECT_EQ(view->Road().View().Perspective, perspective);
        EXPECT_EQ(view->RotationPanel->width(), width);
        EXPECT_EQ(eye->isVisibleTo(view), perspective);
    }

    w->Controller().Modified = false;
    w->Controller().PointsStored = true;
    closeWindow(win);
    ASSERT_TRUE(calcWindows(RouteModuleKind).empty());
    // The bar counts points from 1, so value 3 is points[2] of the list, and the view's centre
    // moves there. The route window is gone by now, so w can't be used.
    view->ProgressBar1->setValue(3);
    QApplication::processEvents();
    EXPECT_EQ(view->Road().CurrentPoint(), 3);
    EXPECT_NEAR(view->Road().View().Centre()[0], points[2].point.X, 1e-9);

    const std::string pdf = sampleProject() + "/model.pdf";
    // Replaces the function that supplies the printer, so that printing goes straight to a PDF
    // file. The path is captured by value.
    SketchPrintTarget() = [pdf](QWidget*, const QString&) {
        auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(QString::fromStdString(pdf));
        return printer;
    };
    view->SB_druk->trigger();
    // Put back at once, because the function is shared and would otherwise stay for later tests.
    SketchPrintTarget() = nullptr;
    ASSERT_TRUE(std::filesystem::exists(pdf));
    QProcess info;
    // Needs the pdfinfo program on the machine; without it the wait below fails and so does the
    // test.
    info.start("pdfinfo", {QString::fromStdString(pdf)});
    ASSERT_TRUE(info.waitForFinished(20000));
    EXPECT_EQ(info.exitCode(), 0);
    // The word boundary after the 1 makes sure of a single page: "Pages: 12" would not match.
    EXPECT_TRUE(QString::fromUtf8(info.readAllStandardOutput()).contains(QRegularExpression("Pages:\\s+1\\b")));
}

}  // namespace routeoutput_test
