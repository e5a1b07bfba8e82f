// The map measuring window in the program on the sample project: brought by
// the map's "Obliczenia" button, fed by clicks of the measuring tool on the
// map's points; distances summed, a polar point stored and drawn, an area
// closed on its first point, reports in the editor and the register, and an
// offset line still there when the map is opened again.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QToolBar>
#include <cmath>
#include <filesystem>

#include "core/pointstore/pointstore.h"
#include "core/services/geometry/geometry.h"
#include "settings/options.h"
#include "core/reports/register.h"
#include "core/store/Tlisttabele.h"
#include "core/store/Ttabele.h"
#include "core/store/testsupport/mapconsistency.h"
#include "map/control/mapcontroller.h"
#include "map/window/Tmapa.h"
#include "map/window/Tpomiary_frm.h"
#include "platform/db/table.h"
#include "settings/paths.h"
#include "shell/mainwindow/mapform.h"
#include "shell/mainwindow/measureform.h"
#include "shell/mainwindow/pointtableform.h"
#include "shell/mainwindow/projectdock.h"
#include "shell/mainwindow/tests/mainform_fixture.h"
#include "shell/mainwindow/tests/toolplacement_check.h"
#include "shell/mainwindow/windowopeners.h"
#include "shell/session/session.h"
#include "tools/sampleproject/sampleproject.h"

namespace measurewindow_test {

using kavro::mainwindow::TMapForm;
using namespace kavro::tachy;

struct SamplePoint {
    std::string number;
    double x = 0, y = 0;
};

class MeasureWindowInProgramTest : public MainFormFixture {
protected:
    void SetUp() override {
        MainFormFixture::SetUp();
        MakeSampleProject(program.path());
        kavro::mainwindow::RegisterProjectPanel();
        kavro::mainwindow::RegisterPointTableWindow();
        kavro::mainwindow::RegisterMapWindow();
    }
    void TearDown() override {
        if (Tpomiary_frm* w = kavro::mainwindow::MapMeasureWindow()) delete w;
        form.reset();
        RegisterWindowOpener(LayoutKind::Table, {});
        RegisterWindowOpener(LayoutKind::Map, {});
        kavro::mainwindow::UnregisterProjectPanel();
        MainFormFixture::TearDown();
    }
    static std::string project() { return ProjectsDir + "/" + SampleProjectName; }
    std::string mapFile(const std::string& t) const { return project() + "/" + SampleTableName + ".map/" + t + ".db"; }

    // Numbered points of the sample at least `gap` metres from each other.
    std::vector<SamplePoint> spreadPoints(std::size_t count, double gap) const {
        std::vector<SamplePoint> out;
        kavro::db::Table p = kavro::db::Table::open(project() + "/" + SampleTableName + ".db", kavro::db::OpenMode::ReadOnly);
        for (p.first(); p.hasCurrent() && !p.eof() && out.size() < count; p.next()) {
            const std::string n = p["Numer"].asString();
            if (n.empty() || n[0] == '@' || p["x"].isNull()) continue;
            SamplePoint s{n, p["x"].asFloat(), p["y"].asFloat()};
            bool apart = true;
            for (const SamplePoint& o : out) apart = apart && std::hypot(o.x - s.x, o.y - s.y) > gap;
            if (apart) out.push_back(s);
        }
        return out;
    }
    // A click of the measuring tool on the point, the view centred on it.
    void click(TMapForm* map, const SamplePoint& p) {
        kavro::mapwindow::Tmapa& m = *map->Content();
        m.Controller().CentreOn(p.x, p.y);
        QApplication::processEvents();
        const QPoint at(m.Im()->width() / 2, m.Im()->height() / 2);
        QTest::mouseMove(m.Im(), at);
        QTest::mouseClick(m.Im(), Qt::LeftButton, {}, at);
        QApplication::processEvents();
    }
    static void choose(Tpomiary_frm& w, int page) {
        QComboBox* c = w.selector;
        const int item = MeasureItemOfPage(page);
        while (c->currentIndex() < item) QTest::keyClick(c, Qt::Key_Down);
        while (c->currentIndex() > item) QTest::keyClick(c, Qt::Key_Up);
    }
    static void type(QLineEdit* e, const QString& text) {
        e->clear();
        QTest::keyClicks(e, text);
    }
    std::int64_t registeredReports() const {
        const std::string f = ReportRegistryFile(project());
        if (!std::filesystem::exists(f)) return 0;
        kavro::db::Table t = kavro::db::Table::open(f, kavro::db::OpenMode::ReadOnly);
        std::int64_t n = 0;
        for (t.first(); t.hasCurrent() && !t.eof(); t.next()) ++n;
        return n;
    }
    bool objectThere(std::int32_t id) const {
        kavro::db::Table o = kavro::db::Table::open(mapFile("o"), kavro::db::OpenMode::ReadOnly);
        return o.findRowId(id);
    }

    std::unique_ptr<TMainForm> form;
};

TEST_F(MeasureWindowInProgramTest, PicksOnTheSampleMapToReportsAndAnOffsetLine) {
    form = start();
    ASSERT_TRUE(form->Usable());
    TMapForm* map = kavro::mainwindow::OpenMapWindow(*form, project(), SampleTableName);
    ASSERT_TRUE(map && map->Content());
    const std::vector<SamplePoint> pts = spreadPoints(3, 20);
    ASSERT_EQ(pts.size(), 3u);
    // "Obliczenia" arms the measuring tool and brings the window.
    QAction* button = map->Content()->Panel2()->findChild<QAction*>("sb_obliczenia");
    ASSERT_NE(button, nullptr);
    button->trigger();
    Tpomiary_frm* w = kavro::mainwindow::MapMeasureWindow();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    const std::int64_t registered = registeredReports();

    // Page 0: three points, both distances summed.
    for (const SamplePoint& p : pts) click(map, p);
    ASSERT_EQ(w->grids[0]->item(1, 0)->text().toStdString(), pts[2].number);
    const double sum = std::hypot(pts[1].x - pts[0].x, pts[1].y - pts[0].y) +
                       std::hypot(pts[2].x - pts[1].x, pts[2].y - pts[1].y);
    EXPECT_NEAR(w->odl_narast->text().toDouble(), sum, 0.011);
    // Its report as RTF in the editor and in the register.
    QTest::mouseClick(w->print_btn, Qt::LeftButton);
    EXPECT_TRUE(std::filesystem::exists(ProgramBinFile("rap.rtf")));
    QTest::mouseClick(w->rap_btn, Qt::LeftButton);
    EXPECT_EQ(registeredReports(), registered + 1);

    // Page 1: a station and two references; the directions agree with the
    // azimuths, so the point lies 10 m from the station at azimuth 50 g.
    choose(*w, kPagePolar);
    for (const SamplePoint& p : pts) click(map, p);
    auto az = [](const SamplePoint& a, const SamplePoint& b) {
        double g = std::atan2(b.y - a.y, b.x - a.x) * 200 / M_PI;
        return g < 0 ? g + 400 : g;
    };
    // Typed in the user's angle unit of the shipped options.
    const kavro::geometry::GeometryOptions g = kavro::geometry::GeometryOptions::From(*GlobalOptions);
    auto unit = [&](double grads) {
        return QString::number(kavro::geometry::GradsToAngle(g, g.AnglesInGrads, grads), 'f', 6);
    };
    w->grids[1]->item(1, 4)->setText(unit(az(pts[0], pts[1])));
    w->grids[1]->item(2, 4)->setText(unit(az(pts[0], pts[2])));
    w->grids[1]->item(3, 0)->setText("9001");
    type(w->kierunek_inp, unit(50));
    type(w->Odl_inp, "10");
    const std::uint64_t redraws = map->Content()->Controller().RedrawCount();
    QTest::mouseClick(w->ObliczBtn, Qt::LeftButton);
    PointRecord stored{"9001", 1e20, 1e20, 1e20, ""};
    {
        ScopedTable t(*ProjectTableList, SampleTableName);
        ASSERT_TRUE(t);
        ASSERT_TRUE(FindPoint(stored, nullptr, t.get().get()));
        EXPECT_TRUE(kavro::store::testing::MapConsistencyFaults(*t).empty());
    }
    // The distance reduced to the plane as the options say.
    const double d = kavro::geometry::ReduceDistanceToPlane(g, g.Zone1965, pts[0].x, pts[0].y, g.HeightAboveSeaLevel, 10);
    EXPECT_NEAR(stored.X, pts[0].x + d * std::cos(M_PI / 4), 0.011);
    EXPECT_NEAR(stored.Y, pts[0].y + d * std::sin(M_PI / 4), 0.011);
    // Drawn on the open map at once, without a redraw of the whole map.
    EXPECT_EQ(map->Content()->Controller().RedrawCount(), redraws);

    // Page 4: closed on its first point.
    choose(*w, kPageArea);
    for (const SamplePoint& p : pts) click(map, p);
    click(map, pts[0]);
    EXPECT_FALSE(w->Panel1->text().isEmpty());
    EXPECT_EQ(w->grids[kPageArea]->item(3, 1)->text().toStdString(), pts[0].number);

    // Page 9: an offset line, there when the map is opened again.
    choose(*w, kPageOffsetLine);
    click(map, pts[0]);
    click(map, pts[1]);
    type(w->przes, "2");
    QTest::mouseClick(w->ObliczBtn, Qt::LeftButton);
    const std::int32_t line = w->Controller().LastObject;
    ASSERT_GT(line, 0);
    map->close();
    QApplication::processEvents();
    TMapForm* again = kavro::mainwindow::OpenMapWindow(*form, project(), SampleTableName);
    ASSERT_TRUE(again && again->Content());
    EXPECT_TRUE(objectThere(line));
}

// The window opens inside the main window's work area under its own caption,
// and it is a window of its own: minimised, it leaves the main window as it is.
TEST_F(MeasureWindowInProgramTest, OpensInsideTheWorkAreaUnderItsCaptionAndMinimisesAlone) {
    form = start();
    ASSERT_TRUE(form->Usable());
    form->showMaximized();
    QApplication::processEvents();
    TMapForm* map = kavro::mainwindow::OpenMapWindow(*form, project(), SampleTableName);
    ASSERT_TRUE(map && map->Content());
    QAction* button = map->Content()->Panel2()->findChild<QAction*>("sb_obliczenia");
    ASSERT_NE(button, nullptr);
    button->trigger();
    QApplication::processEvents();
    Tpomiary_frm* w = kavro::mainwindow::MapMeasureWindow();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(ToolWindowPlaceFaults(*form, *w), "");
    EXPECT_TRUE(w->windowTitle().startsWith(QString::fromUtf8("Pomiary i obliczenia na mapie"))) << w->windowTitle().toStdString();
    EXPECT_EQ(w->windowType(), Qt::Window);
    w->showMinimized();
    QApplication::processEvents();
    EXPECT_TRUE(w->isMinimized());
    EXPECT_FALSE(form->isMinimized());
    EXPECT_TRUE(form->isVisible());
}

}  // namespace measurewindow_test
