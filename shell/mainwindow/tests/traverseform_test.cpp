// The traverse window in the program on the sample project: opened from
// "Obliczenia > Ciąg poligonowy", the ties looked up by number, the stations
// typed, computed and stored, the points in the work table, on the map and
// in the point-table window, the report in the report editor and the
// register, saved, and reopened from the project tree computing the same.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTableView>
#include <QTextDocument>
#include <QToolButton>
#include <cmath>
#include <filesystem>

#include "compute/basic/window/Tobliczfrm.h"
#include "compute/traverses/traverse/window/Tpolfrm.h"
#include "core/pointtable/window/Tfrmbaza.h"
#include "core/reports/register.h"
#include "core/reports/window/TWordPadForm.h"
#include "core/services/geometry/geometry.h"
#include "core/services/sketch/sketch.h"
#include "core/services/window/Trys_frm.h"
#include "core/store/Ttabele.h"
#include "map/control/mapcontroller.h"
#include "map/window/Tmapa.h"
#include "platform/db/table.h"
#include "platform/testsupport/qt_widgets_environment.h"
#include "project/tree/Tfrmprojekf.h"
#include "project/tree/projecttree.h"
#include "project/tree/rootprojectfoldernode.h"
#include "settings/paths.h"
#include "shell/mainwindow/calcform.h"
#include "shell/mainwindow/commandswidgets.h"
#include "shell/mainwindow/mapform.h"
#include "shell/mainwindow/pointtableform.h"
#include "shell/mainwindow/projectdock.h"
#include "shell/mainwindow/reportforms.h"
#include "shell/mainwindow/sketchform.h"
#include "shell/mainwindow/tests/calcform_steps.h"
#include "shell/session/session.h"
#include "tools/sampleproject/sampleproject.h"

namespace traverseform_test {

using kavro::mainwindow::CommandId;
using kavro::mainwindow::TCalcForm;
using namespace kavro::traverse;

struct Point {
    std::string number;
    double x = 1e20, y = 1e20;
};

class TraverseFormTest : public SampleCalcFixture {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(SampleCalcFixture::SetUp());
        kavro::mainwindow::RegisterSketchWindow();
        ASSERT_EQ(GlobalOptions->WorkTableName, SampleTableName);
        // The ties as the sample's table holds them.
        auto table = ProjectTableList->AcquireTable(SampleTableName);
        ASSERT_TRUE(table);
        for (Point* p : {&ties[0], &ties[1], &ties[2], &ties[3]}) {
            PointRecord r{p->number, 1e20, 1e20, 1e20, ""};
            ASSERT_TRUE(FindPoint(r, nullptr, table.get())) << p->number;
            p->x = r.X;
            p->y = r.Y;
        }
        // Two new stations between P2 and K1.
        stations = {ties[1], {"9101", ties[1].x - 3, ties[1].y + 28}, {"9102", ties[1].x + 22, ties[1].y + 40}, ties[2]};
    }
    void TearDown() override {
        kavro::sketch::SketchWindowHook() = nullptr;
        SampleCalcFixture::TearDown();
    }
    std::vector<TCalcForm*> traverseWindows() const { return calcWindows(17); }
    static Tpolfrm& content(TCalcForm* w) { return *static_cast<Tpolfrm*>(w->Content()); }
    static void type(QTableView* grid, int row, int column, const QString& text) {
        QAbstractItemModel* m = grid->model();
        ASSERT_TRUE(m->setData(m->index(row, column), text, Qt::EditRole)) << row << "," << column;
    }
    static double azimuth(const Point& a, const Point& b) {
        const double t = std::atan2(b.y - a.y, b.x - a.x) * kRho;
        return t < 0 ? t + 400 : t;
    }
    // The angle at station k from the back sight to the fore sight, and the
    // measured side that the options' reduction takes to the plane side.
    double angle(int k) const {
        const Point& back = k == 0 ? ties[0] : stations[static_cast<std::size_t>(k - 1)];
        const Point& fore = k + 1 < static_cast<int>(stations.size()) ? stations[static_cast<std::size_t>(k + 1)] : ties[3];
        const Point& at = stations[static_cast<std::size_t>(k)];
        double a = azimuth(at, fore) - azimuth(at, back);
        return a < 0 ? a + 400 : a;
    }
    double side(int k) const {
        const Point &a = stations[static_cast<std::size_t>(k)], &b = stations[static_cast<std::size_t>(k + 1)];
        const auto g = kavro::geometry::GeometryOptions::From(*GlobalOptions);
        const double unit = kavro::geometry::ReduceDistanceToPlane(g, g.Zone1965, a.x, a.y, g.HeightAboveSeaLevel, 1.0);
        return std::hypot(b.x - a.x, b.y - a.y) / unit;
    }
    std::vector<std::pair<double, double>> computed(Tpolfrm& w) const {
        std::vector<std::pair<double, double>> out;
        for (int k = 1; k <= 4; ++k) {
            const auto& v = w.Controller().Grid[StationGridRow(k)].Values;
            out.emplace_back(v[GX], v[GY]);
        }
        return out;
    }

    Point ties[4] = {{"5001"}, {"101"}, {"104"}, {"5002"}};
    std::vector<Point> stations;
};

TEST_F(TraverseFormTest, ATraverseTypedComputedReportedSavedAndReopenedFromTheTree) {
    QAction* item = kavro::mainwindow::CommandAction(*form, CommandId::Cigpoligonowy1);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->text(), "&Ciąg poligonowy");
    ASSERT_TRUE(item->isEnabled());
    item->trigger();
    QApplication::processEvents();
    ASSERT_EQ(traverseWindows().size(), 1u);
    TCalcForm* win = traverseWindows().front();
    EXPECT_EQ(win->windowTitle(), "Ciągi poligonowe");
    Tpolfrm& w = content(win);
    ASSERT_NE(w.Controller().WorkTable(), nullptr);
    EXPECT_TRUE(w.TransferAction->isEnabled());

    // The ties by number: their coordinates come from the work table.
    for (int t = 0; t < 4; ++t) type(w.tabela, t, 1, QString::fromStdString(ties[t].number));
    for (int t = 0; t < 4; ++t) {
        EXPECT_NEAR(w.Controller().Ties[t].Values[TX], ties[t].x, 1e-9) << t;
        EXPECT_NEAR(w.Controller().Ties[t].Values[TY], ties[t].y, 1e-9) << t;
    }
    // The stations: angles in the user's unit of the options to four
    // decimals (one of them 0.0020 g off), sides to 1 mm.
    const auto g = kavro::geometry::GeometryOptions::From(*GlobalOptions);
    for (int k = 0; k < 4; ++k) {
        const int row = StationGridRow(k + 1);
        const double a = kavro::geometry::GradsToAngle(g, g.AnglesInGrads, angle(k) + (k == 1 ? 0.002 : 0));
        type(w.tabela2, row, 1, QString::fromStdString(stations[static_cast<std::size_t>(k)].number));
        type(w.tabela2, row, 3, QString::number(a, 'f', 4));
        if (k < 3) type(w.tabela2, row + 1, 4, QString::number(side(k), 'f', 3));
    }
    ASSERT_TRUE(w.Controller().Modified);

    // The map of the work table is open while the traverse is computed.
    kavro::mainwindow::TMapForm* map =
        kavro::mainwindow::OpenMapWindow(*form, ProjectsDir + "/" + SampleProjectName, SampleTableName);
    ASSERT_NE(map, nullptr);
    ASSERT_NE(map->Content(), nullptr);
    form->MdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(win->parentWidget()));

    w.BitBtn1->click();
    QApplication::processEvents();
    EXPECT_EQ(w.Panelciag->text(), "CIĄG DWUSTRONNIE NAWIĄZANY");
    EXPECT_NEAR(w.Controller().Result.Fk, 0.002, 8e-4);
    EXPECT_LT(w.Controller().Result.Fl, 0.005);
    EXPECT_FALSE(w.Controller().Result.FkExceeded());
    EXPECT_FALSE(w.panelfk->text().isEmpty());
    const auto first = computed(w);
    const QString shownFl = w.panelfl->text();
    EXPECT_EQ(first[3].first, ties[2].x);  // ends on K1 exactly
    for (int k = 1; k <= 2; ++k) {
        EXPECT_NEAR(first[static_cast<std::size_t>(k)].first, stations[static_cast<std::size_t>(k)].x, 0.005) << k;
        EXPECT_NEAR(first[static_cast<std::size_t>(k)].second, stations[static_cast<std::size_t>(k)].y, 0.005) << k;
    }
    // The new stations are in the work table ...
    {
        auto table = ProjectTableList->AcquireTable(SampleTableName);
        ASSERT_TRUE(table);
        for (int k = 1; k <= 2; ++k) {
            PointRecord p{stations[static_cast<std::size_t>(k)].number, 1e20, 1e20, 1e20, ""};
            ASSERT_TRUE(FindPoint(p, nullptr, table.get())) << p.number;
            EXPECT_NEAR(p.X, first[static_cast<std::size_t>(k)].first, 0.006) << p.number;
            EXPECT_NEAR(p.Y, first[static_cast<std::size_t>(k)].second, 0.006) << p.number;
        }
    }
    // ... in the open map's table ...
    {
        PointRecord p{"9102", 1e20, 1e20, 1e20, ""};
        ASSERT_TRUE(FindPoint(p, nullptr, &map->Content()->Controller().Table()));
        EXPECT_NEAR(p.X, first[2].first, 0.006);
    }
    // ... and in the point-table window.
    EXPECT_TRUE(pointTableShows("9101"));

    // "Rysunek": the sketch window with the stations and ties, nothing stored again.
    w.Frame().SketchAction->trigger();
    QApplication::processEvents();
    {
        kavro::mainwindow::TSketchForm* sketch = nullptr;
        for (QMdiSubWindow* sub : form->MdiArea()->subWindowList())
            if (auto* s = qobject_cast<kavro::mainwindow::TSketchForm*>(sub->widget())) sketch = s;
        ASSERT_NE(sketch, nullptr);
        EXPECT_EQ(sketch->Content()->View().data().points.size(), 3u + 4u);
        EXPECT_EQ(sketch->Content()->View().data().lines.size(), 3u + 2u);
        form->MdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(win->parentWidget()));
    }

    // "Drukuj wyniki": the report in the report editor.
    QString text;
    ASSERT_NO_FATAL_FAILURE(printReport(w.Frame(), text));
    EXPECT_TRUE(text.contains("CIĄG DWUSTRONNIE NAWIĄZANY")) << text.left(200).toStdString();
    EXPECT_TRUE(text.contains("9102"));
    EXPECT_TRUE(text.contains("Odchyłki ciągu:"));
    // "Raport": filed in the register.
    fileReport(w.Frame(), "CIĄG DWUSTRONNIE");

    // Saved into the project folder, then closed.
    ASSERT_NO_FATAL_FAILURE(saveAsAndClose(w, win, sampleProject() + "/ciag.plg", "Ciągi poligonowe (ciag.plg)"));
    ASSERT_TRUE(traverseWindows().empty());

    // Reopened from "Obliczenia > Ciągi poligonowe" of the project tree.
    ASSERT_NO_FATAL_FAILURE(openTaskFromTree("Ciągi poligonowe", 3));
    ASSERT_EQ(traverseWindows().size(), 1u);
    Tpolfrm& again = content(traverseWindows().front());
    EXPECT_EQ(traverseWindows().front()->windowTitle(), "Ciągi poligonowe (ciag.plg)");
    EXPECT_EQ(again.Controller().Ties[0].Number, "5001");
    again.BitBtn1->click();
    QApplication::processEvents();
    const auto second = computed(again);
    for (std::size_t i = 0; i < first.size(); ++i) {
        EXPECT_NEAR(second[i].first, first[i].first, 1e-6) << i;
        EXPECT_NEAR(second[i].second, first[i].second, 1e-6) << i;
    }
    EXPECT_EQ(again.panelfl->text(), shownFl);
    // Nothing went wrong on the way: no error or warning was shown.
    expectNoErrorOrWarning();
    again.Controller().Modified = false;
}

}  // namespace
