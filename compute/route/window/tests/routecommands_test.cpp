// The route window's file commands driven from their buttons and menu items:
// the vertex text import (stopped by a cancelled question), "Import GSI",
// "Eksport txt" and the profile task.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QLineSeries>
#include <QPrinter>
#include <QTimer>
#include <QValueAxis>
#include <QColor>
#include <QTest>
#include <QMenu>
#include <QTableView>
#include <QToolButton>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "compute/basic/window/Tobliczfrm.h"
#include "compute/route/window/Tlukifrm.h"
#include "compute/route/window/crosssectiondialog.h"
#include "compute/route/window/routeframe.h"
#include "platform/testsupport/qt_widgets_environment.h"
#include "platform/testsupport/temp_folder.h"
#include "platform/ui/ui.h"

namespace routecommands_test {

using namespace kavro::route;

class RouteCommandsTest : public kavro::testing::TempFolderTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(TempFolderTest::SetUp());
        kavro::calc::CalcEnvironment env;
        env.ProjectsDir = dir_;
        env.Options.XYDecimals = 2;
        env.Options.HDecimals = 3;
        w = std::make_unique<Tlukifrm>(env);
        w->resize(1300, 700);
        w->show();
        kavro::calc::TaskFileDialog() = [this](const kavro::calc::FileDialogRequest& r) {
            requests.push_back(r);
            return chosen;
        };
    }
    void TearDown() override {
        w.reset();
        kavro::calc::TaskFileDialog() = nullptr;
        TempFolderTest::TearDown();
    }
    RouteFrame& c() { return w->Controller(); }
    void click(const char* button) {
        auto* b = w->findChild<QToolButton*>(button);
        ASSERT_NE(b, nullptr) << button;
        b->click();
        QApplication::processEvents();
    }
    void write(const std::string& name, const std::string& bytes) {
        std::ofstream out(path(name), std::ios::binary);
        out << bytes;
    }
    static std::string read(const std::string& p) {
        std::ifstream in(p, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
    std::vector<std::string> texts() const {
        std::vector<std::string> out;
        for (const auto& s : ui.shown()) out.push_back(s.message.text);
        return out;
    }

    kavro::ui::ScriptedUi ui;
    kavro::ui::ScopedInstall installed{&ui};
    std::unique_ptr<Tlukifrm> w;
    std::optional<std::string> chosen;
    std::vector<kavro::calc::FileDialogRequest> requests;
};

TEST_F(RouteCommandsTest, TextImportStopsWhenTheUnsavedQuestionIsCancelled) {
    w->Frame().TabSet1->setCurrentIndex(PageRoute);
    QApplication::processEvents();
    c().Data.vertices[0].point = PointRecord{"OLD", 1, 2, 3, ""};
    c().MarkModified();
    write("v.txt", "0;0;P1;5000.00;6000.00;100;;;;;\r\n1;0;P2;5100;6000\r\n");
    chosen = path("v.txt");
    auto* item = w->Frame().PopupMenu1->findChild<QAction*>("Importujdanezplikutekstowego1");
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->text(), "Importuj dane z pliku tekstowego");
    item->trigger();  // the question escaped: cancelled
    QApplication::processEvents();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].caption, "Wczytaj dane z pliku tekstowego");
    EXPECT_EQ(c().Data.vertices[0].point.number, "OLD");
    ASSERT_FALSE(ui.shown().empty());
    // "Nie": the changes dropped, the file read.
    ui.queueAnswer(kavro::ui::Button::No);
    item->trigger();
    QApplication::processEvents();
    EXPECT_EQ(c().Data.vertices[0].point.number, "P1");
    EXPECT_EQ(c().Data.vertices[1].point.X, 5100);
    EXPECT_EQ(UsedVertexRows(c().Data), 2);
    EXPECT_EQ(w->GridView(Tlukifrm::tabela2)->model()->data(w->GridView(Tlukifrm::tabela2)->model()->index(0, ColNr)).toString(),
              "P1");
    EXPECT_TRUE(c().Modified);
    // Lines past the 500th are said.
    std::string many;
    for (int i = 0; i < 503; ++i) many += "0;0;N;1;2\r\n";
    write("many.txt", many);
    chosen = path("many.txt");
    ui.clear();
    ui.queueAnswer(kavro::ui::Button::No);
    item->trigger();
    QApplication::processEvents();
    ASSERT_FALSE(texts().empty());
    EXPECT_EQ(texts().back(), "Tabela wierzchołków trasy mieści 500 wierszy. Nie wczytano 3 dalszych wierszy pliku.");
}

TEST_F(RouteCommandsTest, GsiPointsAppendToTheControlledPoints) {
    w->Frame().TabSet1->setCurrentIndex(PageControl);
    QApplication::processEvents();
    c().Data.controlPoints[0].point = PointRecord{"K1", 10, 20, 1, ""};
    write("m.gsi", "110001+0000P101 81..00+00275310 82..00+00593860 83..00+00008250 \r\n");
    chosen = path("m.gsi");
    click("SpeedButton8");
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].filter, "Pliki Leica GSI (*.GSI)|*.GSI|Wszystkie pliki (*.*)|*.*");
    const PointRecord& p = c().Data.controlPoints[1].point;
    EXPECT_EQ(p.number, "P101");
    EXPECT_DOUBLE_EQ(p.X, 593.86);
    EXPECT_DOUBLE_EQ(p.Y, 275.31);
    EXPECT_DOUBLE_EQ(p.H, 8.25);
    QAbstractItemModel* m = w->GridView(Tlukifrm::tabela91)->model();
    EXPECT_EQ(m->data(m->index(1, 1)).toString(), "P101");
    // Cancelled dialog: nothing.
    chosen.reset();
    click("SpeedButton8");
    EXPECT_EQ(c().Data.controlPoints[2].point.X, NoValue);
}

TEST_F(RouteCommandsTest, ControlledPointsExportedAsText) {
    ControlPoint& k = c().Data.controlPoints[0];
    k.point = PointRecord{"K1", 593.86, 275.31, 8.25, ""};
    k.hekt = 27;
    k.metr = 16.5;
    k.domiar = 3.5;
    k.odch = 0.0125;
    chosen = path("out.txt");
    click("SpeedButton9");
    EXPECT_EQ(read(path("out.txt")), "K1\t2+716.50\t3.50\t0.013\t593.86\t275.31\t8.250\r\n");
    // A folder that does not exist: the error is said.
    chosen = path("none/out.txt");
    ui.clear();
    click("SpeedButton9");
    ASSERT_EQ(texts().size(), 1u);
    EXPECT_EQ(texts()[0].rfind("Błąd zapisu pliku ", 0), 0u) << texts()[0];
}

TEST_F(RouteCommandsTest, ProfileTaskNamesAreFileNamesOfTheProject) {
    for (int i = 0; i < 3; ++i) {
        RoutePoint p;
        p.point = PointRecord{std::to_string(i + 1), 100.0 + i, 200, 10, ""};
        c().Data.intermediate.push_back(p);
    }
    ui.queueText(std::string(""));
    click("b4");
    EXPECT_TRUE(ui.shown().empty());
    for (const char* bad : {"../x", "/tmp/kavro-route-x", "a/b"}) {
        ui.clear();
        ui.queueText(std::string(bad));
        click("b4");
        ASSERT_EQ(texts().size(), 1u) << bad;
        EXPECT_EQ(texts()[0], "Nazwa zadania \"" + std::string(bad) + "\" nie jest nazwą pliku.");
    }
    EXPECT_FALSE(std::filesystem::exists("/tmp/kavro-route-x.prt"));
    EXPECT_FALSE(std::filesystem::exists(path("../x.prt")));
    EXPECT_FALSE(std::filesystem::exists(path(".prt")));
    ui.queueText(std::string("profil"));
    click("b4");
    EXPECT_TRUE(std::filesystem::exists(path("profil.prt")));
    // Overwriting asks; "Tak" writes it anew.
    c().Data.intermediate.pop_back();
    ui.clear();
    ui.queueText(std::string("profil"));
    ui.queueAnswer(kavro::ui::Button::Yes);
    EXPECT_EQ(c().ProfileTaskCommand(), path("profil.prt"));
    EXPECT_EQ(texts(), std::vector<std::string>{"Zadanie profil.prt już istnieje. Zastąpić ?"});
    const std::string text = read(path("profil.prt"));
    EXPECT_NE(text.find("Ilosc punktow - grid_1=2"), std::string::npos);
    EXPECT_EQ(text.find("[1_2]"), std::string::npos);
}

TEST_F(RouteCommandsTest, EdgeMarksAndOneValueForMany) {
    w->Frame().TabSet1->setCurrentIndex(PageEdge);
    QApplication::processEvents();
    for (int i = 0; i < 3; ++i) c().Data.edgeDefinitions[static_cast<std::size_t>(i)].hekt = i;
    w->Refresh();
    QTableView* g = w->GridView(Tlukifrm::tabela6);
    g->setFocus();
    g->setCurrentIndex(g->model()->index(1, 1));
    QApplication::processEvents();
    // F5 marks the row, its "Lp" turns blue, the cursor goes one down.
    QTest::keyClick(g, Qt::Key_F5);
    QApplication::processEvents();
    EXPECT_TRUE(c().Data.edgeDefinitions[1].marked);
    EXPECT_FALSE(c().Data.edgeDefinitions[0].marked);
    EXPECT_EQ(g->currentIndex().row(), 2);
    EXPECT_EQ(g->model()->data(g->model()->index(1, 0), Qt::ForegroundRole).value<QColor>(), QColor(Qt::blue));
    EXPECT_FALSE(g->model()->data(g->model()->index(0, 0), Qt::ForegroundRole).isValid());
    // "Opcje" opens the edge menu; "Spadek." for the marked rows with "2,5".
    auto* menu = w->findChild<QMenu*>("mnu_kraw");
    ASSERT_NE(menu, nullptr);
    click("sb_zaz");
    EXPECT_TRUE(menu->isVisible());
    menu->hide();
    auto* marked = menu->findChild<QAction*>("kraw_wstaw12");
    ASSERT_NE(marked, nullptr);
    EXPECT_EQ(marked->text(), "Wstaw \"Spadek.\" dla zaznaczonych");
    ui.queueText(std::string("2,5"));
    marked->trigger();
    QApplication::processEvents();
    EXPECT_EQ(ui.prompts().size(), 1u);
    EXPECT_EQ(c().Data.edgeDefinitions[1].spadek, 2.5);
    EXPECT_EQ(c().Data.edgeDefinitions[0].spadek, NoValue);
    EXPECT_EQ(g->model()->data(g->model()->index(1, 4)).toString().toDouble(), 2.5);
    // Not a number: nothing.
    ui.queueText(std::string("abc"));
    click("SpeedButton6");
    EXPECT_EQ(c().Data.edgeDefinitions[0].przes, NoValue);
    ui.queueText(std::string("-3.5"));
    click("SpeedButton6");
    for (int i = 0; i < 3; ++i) EXPECT_EQ(c().Data.edgeDefinitions[static_cast<std::size_t>(i)].przes, -3.5) << i;
    EXPECT_EQ(c().Data.edgeDefinitions[3].przes, NoValue);
    // "Zaznacz wszystkie" marks the empty rows too.
    menu->findChild<QAction*>("Zaznaczwszystkie1")->trigger();
    QApplication::processEvents();
    EXPECT_TRUE(c().Data.edgeDefinitions[EdgeDefinitionCapacity - 1].marked);
    menu->findChild<QAction*>("Odznaczwszystkie1")->trigger();
    EXPECT_FALSE(c().Data.edgeDefinitions[1].marked);
}

TEST_F(RouteCommandsTest, ClearingTheMeasuredPointsAsks) {
    w->Frame().TabSet1->setCurrentIndex(PageControl);
    QApplication::processEvents();
    c().Data.controlPoints[0].point = PointRecord{"K1", 1, 2, 3, ""};
    c().Data.controlSections[0].spadekL = 2;
    ui.queueAnswer(kavro::ui::Button::No);
    click("SpeedButton10");
    EXPECT_EQ(texts(), std::vector<std::string>{"Na pewno usunąć punkty pomiarowe ?"});
    EXPECT_EQ(c().Data.controlPoints[0].point.number, "K1");
    ui.queueAnswer(kavro::ui::Button::Yes);
    click("SpeedButton10");
    EXPECT_EQ(c().Data.controlPoints[0].point.number, "");
    EXPECT_EQ(c().Data.controlPoints[0].point.X, NoValue);
    EXPECT_EQ(c().Data.controlSections[0].spadekL, 2);
    QTableView* g = w->GridView(Tlukifrm::tabela91);
    EXPECT_EQ(g->currentIndex().row(), 0);
    EXPECT_EQ(g->currentIndex().column(), 1);
}

TEST_F(RouteCommandsTest, AdditionalPointNumberedByItsStationOnEnteringUwagi) {
    w->Frame().TabSet1->setCurrentIndex(PageAdditional);
    QApplication::processEvents();
    c().Data.additional[0].hekt = 27;
    c().Data.additional[0].metr = 18.456;
    c().Data.additional[1].hekt = 3;
    c().Data.additional[1].point.number = "A";
    QTableView* g = w->GridView(Tlukifrm::tabela4);
    for (int row : {0, 1}) {
        g->setFocus();
        g->setCurrentIndex(g->model()->index(row, 10));
        QApplication::processEvents();
    }
    EXPECT_EQ(c().Data.additional[0].point.number, "2718.46");
    EXPECT_EQ(g->model()->data(g->model()->index(0, 6)).toString(), "2718.46");
    EXPECT_EQ(c().Data.additional[1].point.number, "A");
    c().Data.options.nr_dok = false;
    c().Data.additional[2].hekt = 27;
    c().Data.additional[2].metr = 18.456;
    g->setCurrentIndex(g->model()->index(2, 10));
    QApplication::processEvents();
    EXPECT_EQ(c().Data.additional[2].point.number, "2718");
}

// "Przekrój" on a controlled row: the flat chart of the points within 2 m,
// its lines turned into deviation bars and back, printed to PDF.
TEST_F(RouteCommandsTest, CrossSectionChartOfAControlledRow) {
    w->Frame().TabSet1->setCurrentIndex(PageControl);
    QApplication::processEvents();
    const double at[3][4] = {{100.0, -3.5, 100.10, 100.12}, {101.5, 3.5, 100.05, 100.00}, {103.0, 0, 100.2, 100.2}};
    for (int i = 0; i < 3; ++i) {
        ControlPoint& k = c().Data.controlPoints[static_cast<std::size_t>(i)];
        k.point = PointRecord{"K" + std::to_string(i + 1), 1, 2, at[i][3], ""};
        SplitStation(at[i][0], k.hekt, k.metr);
        k.domiar = at[i][1];
        k.hTeor = at[i][2];
    }
    w->Refresh();
    QTableView* g = w->GridView(Tlukifrm::tabela91);
    g->setCurrentIndex(g->model()->index(0, 1));
    bool seen = false;
    const std::string pdf = path("chart.pdf");
    QTimer::singleShot(0, [&] {
        auto* d = qobject_cast<Tluki_wyk_dlg*>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        seen = true;
        EXPECT_EQ(d->windowTitle(), "Wykres");
        EXPECT_EQ(d->Chart()->title(), "Hektometr 100.50");
        EXPECT_FALSE(d->btn_3d->isChecked());
        EXPECT_FALSE(d->btn_3d->isEnabled());
        ASSERT_EQ(d->Chart()->series().size(), 2);
        auto* design = qobject_cast<QLineSeries*>(d->Chart()->series()[0]);
        ASSERT_NE(design, nullptr);
        EXPECT_EQ(design->name(), "Teoretyczne");
        ASSERT_EQ(design->count(), 3);  // the chosen point twice, the second row, not the third
        EXPECT_EQ(design->at(2), QPointF(3.5, 100.05));
        d->o_btn->click();
        ASSERT_EQ(d->Chart()->series().size(), 1);
        auto* bars = qobject_cast<QBarSeries*>(d->Chart()->series()[0]);
        ASSERT_NE(bars, nullptr);
        ASSERT_EQ(bars->barSets().size(), 1);
        EXPECT_NEAR(bars->barSets()[0]->at(0), 0.02, 1e-9);
        EXPECT_NEAR(bars->barSets()[0]->at(2), -0.05, 1e-9);
        d->o_btn->click();
        EXPECT_EQ(d->Chart()->series().size(), 2);
        d->btn_siatka->click();
        for (QAbstractAxis* a : d->Chart()->axes()) EXPECT_FALSE(a->isGridLineVisible());
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString(pdf));
        d->PrintChart(printer);
        d->SpeedButton2->click();
    });
    click("SpeedButton11");
    EXPECT_TRUE(seen);
    EXPECT_EQ(read(pdf).rfind("%PDF", 0), 0u);
    // A row without design height charts nothing.
    c().Data.controlPoints[1].hTeor = NoValue;
    g->setCurrentIndex(g->model()->index(1, 1));
    click("SpeedButton11");
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_F(RouteCommandsTest, MapTransferWithoutAWorkTableSaysSo) {
    c().Data.vertices[0].point = PointRecord{"W1", 0, 0, NoValue, ""};
    c().Data.vertices[1].point = PointRecord{"W2", 100, 0, NoValue, ""};
    click("SpeedButton2");
    EXPECT_EQ(texts(), std::vector<std::string>{"Brak zbioru roboczego. Opcja niedostępna !"});
    // Nothing was computed either.
    EXPECT_TRUE(c().Data.intermediate.empty());
}

}  // namespace routecommands_test
