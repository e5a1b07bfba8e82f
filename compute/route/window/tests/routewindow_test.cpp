// The route-design window driven as a user drives it: its pages and grids,
// typing with Tab, the curve-type column and "K1", the column hints, the
// grade chart, the station form of a read task and the questions on closing.
#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QStackedWidget>
#include <QTabBar>
#include <QTableView>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>
#include <functional>
#include <fstream>
#include <optional>
#include <string>

#include "compute/basic/window/Tobliczfrm.h"
#include "compute/route/routetask.h"
#include "compute/route/window/Tlukifrm.h"
#include "compute/route/window/curvedialog.h"
#include "compute/route/window/routeframe.h"
#include "platform/testsupport/qt_widgets_environment.h"
#include "platform/testsupport/temp_folder.h"
#include "platform/ui/ui.h"

namespace routewindow_test {

using namespace kavro::route;

// Acts on the curve dialog once it is up.
void onDialog(std::function<void(Tluki2_dlg&)> act) {
    // Arm this before the cell that opens the dialog is entered. The dialog runs its own event
    // loop and blocks the caller, and the zero timer fires in that loop; until the curve dialog is
    // the active modal widget the action keeps queuing itself again.
    QTimer::singleShot(0, [act] {
        auto* d = qobject_cast<Tluki2_dlg*>(QApplication::activeModalWidget());
        if (!d) return onDialog(act);
        act(*d);
    });
}

// Each test drives a new window whose message boxes and file dialog are replaced, so nothing waits
// for a person. Tests fill Controller().Data directly where typing is not the subject and read
// results from both the records and the grids.
class RouteWindowTest : public kavro::testing::TempFolderTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(TempFolderTest::SetUp());
        kavro::calc::CalcEnvironment env;
        env.ProjectsDir = dir_;
        env.Options.XYDecimals = 2;
        env.Options.HDecimals = 2;
        env.Options.AnglesInGrads = true;
        env.Options.Projection = 0;
        w = std::make_unique<Tlukifrm>(env);
        w->resize(1300, 700);
        w->show();
        // The file dialog is a global hook. The lambda reads chosen at the moment of the call, so
        // a test may set it just before saving; an empty optional stands for a cancelled dialog.
        kavro::calc::TaskFileDialog() = [this](const kavro::calc::FileDialogRequest&) { return chosen; };
    }
    void TearDown() override {
        w.reset();
        // The hook captures this fixture, so it must be taken out before the fixture is destroyed
        // or the next user of the dialog would call into a dead object.
        kavro::calc::TaskFileDialog() = nullptr;
        TempFolderTest::TearDown();
    }
    RouteFrame& c() { return w->Controller(); }
    QTableView* grid(Tlukifrm::Grid g) { return w->GridView(g); }
    void page(int p) {
        // Pages are switched through the tab bar, as a user does, so the tab bar, the notebook and
        // the controller all have to follow.
        w->Frame().TabSet1->setCurrentIndex(p);
        QApplication::processEvents();
    }
    static QString shown(QTableView* g, int row, int column) {
        return g->model()->data(g->model()->index(row, column)).toString();
    }
    static QLineEdit* editor(QTableView* g) {
        for (QLineEdit* e : g->viewport()->findChildren<QLineEdit*>())
            if (e->isVisible()) return e;
        return nullptr;
    }
    // The text typed into the cell under the cursor, then the key.
    static void type(QTableView* g, const QString& text, Qt::Key key = Qt::Key_Tab) {
        // The first character goes to the grid and opens the cell's editor, the rest go to that
        // editor. This is why the target is chosen anew for each key, and once more for the
        // closing one.
        for (QChar ch : text) {
            QLineEdit* e = editor(g);
            QTest::keyClicks(e ? static_cast<QWidget*>(e) : g, QString(ch));
        }
        QLineEdit* e = editor(g);
        QTest::keyClick(e ? static_cast<QWidget*>(e) : g, key);
        QApplication::processEvents();
    }
    // Focus comes first because later keys are sent to the grid. Moving the current cell also
    // drives the hint panel, the message about a missing curve type and the curve dialog.
    static void at(QTableView* g, int row, int column) {
        g->setFocus();
        g->setCurrentIndex(g->model()->index(row, column));
        QApplication::processEvents();
    }
    std::vector<std::string> texts() const {
        std::vector<std::string> out;
        for (const auto& s : ui.shown()) out.push_back(s.message.text);
        return out;
    }

    // The order of these members matters: the installer refers to the scripted interface and so
    // has to be destroyed before it.
    kavro::ui::ScriptedUi ui;
    kavro::ui::ScopedInstall installed{&ui};
    std::unique_ptr<Tlukifrm> w;
    std::optional<std::string> chosen;
};

TEST_F(RouteWindowTest, NewWindowShowsTheEdgePageAnEmptyRouteAndEightTabs) {
    EXPECT_EQ(c().Kind().ModuleKind, 25);
    EXPECT_EQ(w->windowTitle(), "Projektowanie tras");
    QTabBar* tabs = w->Frame().TabSet1;
    const char* captions[] = {"&Trasa", "Punkty &główne", "Punkty &pośrednie", "Punkty &dodatkowe",
                              "Ł&uki pionowe", "&Krawędź", "X,Y -> hekt.", "Punkty kontrolowane"};
    // A hard check, because the loop below indexes the captions and tabs by the same count.
    ASSERT_EQ(tabs->count(), 8);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(tabs->tabText(i), QString::fromUtf8(captions[i])) << i;
    // The page is held in three places, which must agree from the start: the tab bar, the notebook
    // and the controller.
    EXPECT_EQ(tabs->currentIndex(), PageEdge);
    EXPECT_EQ(w->Frame().Notebook1->currentIndex(), PageEdge);
    EXPECT_EQ(c().CurrentPage, PageEdge);
    EXPECT_TRUE(w->Frame().header1->text().isEmpty());
    EXPECT_TRUE(w->Frame().zmod->text().isEmpty());
    EXPECT_EQ(UsedVertexRows(c().Data), 0);
    EXPECT_EQ(c().Data.options.DOK, 2);
    // A new window has no computed points that could be lost, so the question about storing them
    // is not due on closing.
    EXPECT_TRUE(c().PointsStored);
    // Grids show rows 1 to capacity - 1, "Hekt." shown; the vertex grid ends with "TYP".
    const struct {
        Tlukifrm::Grid g;
        int rows;
        const char* last;
    } grids[] = {{Tlukifrm::tabela2, 499, "TYP"},       {Tlukifrm::tabela, 999, "Uwagi"},
                 {Tlukifrm::tabela3, 31999, "Uwagi"},   {Tlukifrm::tabela4, 4999, "Uwagi"},
                 {Tlukifrm::tabela5, 499, "Hekt. obl."}, {Tlukifrm::tabela6, 499, "Przes. H"},
                 {Tlukifrm::tabela7, 4999, "Uwagi"},    {Tlukifrm::tabela8, 99, "Odsunięcie od osi"},
                 {Tlukifrm::tabela9, 499, "Spadek prawa [%]"}, {Tlukifrm::tabela91, 4999, "Odchyłka"}};
    for (const auto& g : grids) {
        QAbstractItemModel* m = grid(g.g)->model();
        EXPECT_EQ(m->rowCount(), g.rows) << g.last;
        // The last column's heading is compared because a missing or surplus column would shift
        // it.
        EXPECT_EQ(m->headerData(m->columnCount() - 1, Qt::Horizontal).toString(), QString::fromUtf8(g.last));
    }
    EXPECT_FALSE(grid(Tlukifrm::tabela2)->isColumnHidden(ColHekt));
}

TEST_F(RouteWindowTest, TypedRowLandsCellByCellAndStationsFromRowTwoAreLocked) {
    page(PageRoute);
    QTableView* g = grid(Tlukifrm::tabela2);
    at(g, 0, ColHekt);
    // Seven values in column order: hectometre, metre, number, X, Y, H and radius. Each Tab stores
    // the cell and moves to the next, so a skipped or refused cell would put all later values in
    // the wrong field.
    for (const char* t : {"1", "23.5", "W1", "1000", "2000", "101.5", "300"}) type(g, t);
    const RouteVertex& v = c().Data.vertices[0];
    EXPECT_EQ(v.hekt, 1);
    EXPECT_EQ(v.metr, 23.5);
    EXPECT_EQ(v.point.number, "W1");
    EXPECT_EQ(v.point.X, 1000);
    EXPECT_EQ(v.point.Y, 2000);
    EXPECT_EQ(v.point.H, 101.5);
    EXPECT_EQ(v.r, 300);
    EXPECT_EQ(shown(g, 0, ColR), "300.00");
    EXPECT_EQ(w->Frame().zmod->text(), "Zmieniono");
    // Without a curve type Tab passes over "K1" to "Ł".
    EXPECT_EQ(g->currentIndex().column(), ColLuk);
    // Row 2: Tab from the row before lands on "Nr", past the locked stations.
    at(g, 1, ColHekt);
    // From the second vertex on the station is a result that computing fills in, so both of its
    // cells refuse editing.
    EXPECT_FALSE(g->model()->flags(g->model()->index(1, ColHekt)) & Qt::ItemIsEditable);
    EXPECT_FALSE(g->model()->flags(g->model()->index(1, ColMetr)) & Qt::ItemIsEditable);
    at(g, 0, ColUwagi);
    type(g, "koniec");
    EXPECT_EQ(c().Data.vertices[0].uwagi, "koniec");  // seven characters at most
    // No cell is chosen here on purpose: Tab from the remarks has to land on "TYP", and the 2
    // proves it by becoming the curve type.
    type(g, "2");
    EXPECT_EQ(c().Data.vertices[0].typ, CurveType::ClothoidArcClothoid);
    EXPECT_EQ(shown(g, 0, ColTyp), "2. Klot.-łuk-klot.");
}

// "K1" takes no typing: without a curve type the message asks for one; with
// one the curve dialog opens on the vertex's values.
TEST_F(RouteWindowTest, K1OpensTheCurveDialogOnceTheTypeIsSet) {
    page(PageRoute);
    QTableView* g = grid(Tlukifrm::tabela2);
    EXPECT_FALSE(g->model()->flags(g->model()->index(1, ColK1)) & Qt::ItemIsEditable);
    // Merely entering the cell has an effect. Here the type is not yet set, so a message appears
    // in place of the dialog, and no handler is armed.
    at(g, 1, ColK1);
    QApplication::processEvents();
    ASSERT_EQ(texts(), std::vector<std::string>{"Ustaw typ krzywej (kolumna TYP)"});
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    // A type out of 0 to 3 is refused; 2 is taken.
    at(g, 1, ColTyp);
    type(g, "7");
    EXPECT_EQ(c().Data.vertices[1].typ, CurveType::NotSet);
    // The Tab that ended the refused entry has moved the cursor on, so the type cell has to be
    // chosen again.
    at(g, 1, ColTyp);
    type(g, "2");
    ASSERT_EQ(c().Data.vertices[1].typ, CurveType::ClothoidArcClothoid);
    EXPECT_EQ(shown(g, 1, ColTyp), "2. Klot.-łuk-klot.");
    // The radius typed in its cell shows in the dialog; OK takes the shares.
    at(g, 1, ColR);
    type(g, "300");
    // Typing the type and radius has marked the task as changed. Clearing the flag makes the later
    // check depend on OK in the dialog alone.
    c().Modified = false;
    ui.clear();
    onDialog([](Tluki2_dlg& d) {
        EXPECT_EQ(d.windowTitle(), "Parametry krzywej");
        EXPECT_EQ(d.Pages->currentIndex(), 1);
        EXPECT_EQ(d.r->text(), "300.00");
        // setText is enough here because the fields are read when OK is pressed. The shares add up
        // to 33.333 + 33.334 + 33.333 = 100.
        d.d1->setText("33.333");
        d.d->setText("33.334");
        d.d2->setText("33.333");
        d.OKBtn->click();
    });
    at(g, 1, ColK1);
    QApplication::processEvents();
    EXPECT_TRUE(texts().empty());
    const RouteVertex& v = c().Data.vertices[1];
    EXPECT_EQ(v.r, 300);
    EXPECT_EQ(v.k1, 33.333);
    EXPECT_EQ(v.luk, 33.334);
    EXPECT_EQ(v.k2, 33.333);
    // The record keeps all three decimals typed in the dialog; the rounding to the two decimals of
    // DOK happens in the display alone.
    EXPECT_EQ(shown(g, 1, ColK1), "33.33");  // DOK decimals
    EXPECT_TRUE(c().Modified);
    // Cancelled after "Skasuj dane": the values stay.
    c().Modified = false;
    // The clearing button empties just the dialog's fields, and the vertex is written at OK.
    // Cancel therefore leaves both the shares and the changed flag as they were.
    onDialog([](Tluki2_dlg& d) {
        d.newbtn->click();
        EXPECT_TRUE(d.d1->text().isEmpty());
        d.CancelBtn->click();
    });
    // The cursor has to leave "K1" and come back, since choosing the cell it already stands on
    // would not open the dialog.
    at(g, 1, ColLuk);
    at(g, 1, ColK1);
    QApplication::processEvents();
    EXPECT_EQ(c().Data.vertices[1].k1, 33.333);
    EXPECT_FALSE(c().Modified);
    // An arc: its page edits the radius alone.
    c().Data.vertices[1].typ = CurveType::Arc;
    onDialog([](Tluki2_dlg& d) {
        EXPECT_EQ(d.Pages->currentIndex(), 0);
        d.luk->setText("450");
        d.OKBtn->click();
    });
    at(g, 1, ColLuk);
    at(g, 1, ColK1);
    QApplication::processEvents();
    EXPECT_EQ(c().Data.vertices[1].r, 450);
    // The share left from the earlier curve type is not wiped when the arc page is confirmed.
    EXPECT_EQ(c().Data.vertices[1].k1, 33.333);
}

TEST_F(RouteWindowTest, ColumnHintsFollowTheCursor) {
    const struct {
        int page;
        Tlukifrm::Grid g;
        int column;
        const char* hint;
    } cases[] = {
        {PageRoute, Tlukifrm::tabela2, ColNr, "Numer punktu wierzchołkowego"},
        {PageRoute, Tlukifrm::tabela2, ColGamma, "Kąt zwrotu (jeśli jest zadany)"},
        {PageRoute, Tlukifrm::tabela2, ColK2, "Procentowy udział lub długość drugiej klotoidy"},
        {PageMainPoints, Tlukifrm::tabela, 4, "Współrzędna X punktu głównego trasy"},
        {PageIntermediate, Tlukifrm::tabela3, 7, "Uwagi"},
        {PageVertical, Tlukifrm::tabela5, 4, "Współrzędna H punktu"},
        {PageVertical, Tlukifrm::tabela5, 5, "Promień łuku pionowego"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.hint);
        // The page comes before the cell, because a grid on a hidden page cannot take the focus.
        page(k.page);
        at(grid(k.g), 2, k.column);
        EXPECT_EQ(w->Frame().header1->text(), QString::fromUtf8(k.hint));
    }
    // A column without a hint leaves the panel as it was.
    page(PageVertical);
    // The text expected here is that of the last table entry, the radius column of the same grid.
    at(grid(Tlukifrm::tabela5), 2, 8);
    EXPECT_EQ(w->Frame().header1->text(), "Promień łuku pionowego");
}

TEST_F(RouteWindowTest, ComputeFillsTheMainPointsAndTheChartHoldsTheGradeLine) {
    RouteData& d = c().Data;
    d.vertices[0].point = {"W1", 1000, 1000, NoValue, ""};
    d.vertices[1].point = {"W2", 1500, 1000, NoValue, ""};
    d.vertices[1].r = 300;
    // W3 lies 500 m from W2 at half a right angle: 500 * 0.70711 = 353.5534 in both X and Y. The
    // route therefore turns at W2, which needs the radius of 300 set above.
    d.vertices[2].point = {"W3", 1853.5534, 1353.5534, NoValue, ""};
    d.vertical[0] = {0, 0, {"N1", NoValue, NoValue, 100, ""}, NoValue, NoValue};
    // The grade points are entered out of order on purpose: stations 0, 4 * 100 = 400 and 2 * 100
    // + 50 = 250. The chart has to sort them, so 250 is expected before 400.
    d.vertical[1] = {4, 0, {"N2", NoValue, NoValue, 104.5, ""}, 2000, NoValue};
    d.vertical[2] = {2, 50, {"N3", NoValue, NoValue, 102.25, ""}, NoValue, NoValue};
    // The records were filled without the grids knowing, so the window is told to show them before
    // it computes.
    w->Refresh();
    w->Frame().ComputeAction->trigger();
    QApplication::processEvents();
    EXPECT_TRUE(texts().empty()) << texts().front();
    // A hard check, because element 0 is read next.
    ASSERT_FALSE(d.mainPoints.empty());
    QTableView* main = grid(Tlukifrm::tabela);
    EXPECT_EQ(shown(main, 0, 4), QString::number(d.mainPoints[0].point.X, 'f', 2));
    EXPECT_FALSE(shown(grid(Tlukifrm::tabela3), 0, 4).isEmpty());
    // Only the first vertex has its station entered or left blank; that of W3 is computed, and the
    // two parts are joined to check that it has moved off zero.
    EXPECT_GT(d.vertices[2].metr + 100 * d.vertices[2].hekt, 0);
    // Computed points now exist that have not been stored, which is the state that leads to the
    // second question on closing.
    EXPECT_FALSE(c().PointsStored);
    // The chart: the heights of the grade grid by station.
    QLineSeries* s = w->GradeSeries();
    ASSERT_EQ(s->count(), 3);
    const double expected[3][2] = {{0, 100}, {250, 102.25}, {400, 104.5}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(s->at(i).x(), expected[i][0]) << i;
        EXPECT_EQ(s->at(i).y(), expected[i][1]) << i;
    }
    // A height typed into the grade grid shows at once.
    page(PageVertical);
    at(grid(Tlukifrm::tabela5), 3, ColMetr);
    // The metre cell takes 500 with the hectometre left blank, and the chart reads this as station
    // 500.
    type(grid(Tlukifrm::tabela5), "500");
    at(grid(Tlukifrm::tabela5), 3, 6);
    type(grid(Tlukifrm::tabela5), "106");
    ASSERT_EQ(s->count(), 4);
    EXPECT_EQ(s->at(3), QPointF(500, 106));
}

TEST_F(RouteWindowTest, ComputeShowsTheCurveMessages) {
    RouteData& d = c().Data;
    d.vertices[0].point = {"W1", 1000, 1000, NoValue, ""};
    d.vertices[1].point = {"W2", 1500, 1000, NoValue, ""};
    d.vertices[2].point = {"W3", 1853.5534, 1353.5534, NoValue, ""};
    // A clothoid value without a radius is the incomplete case: W2 has a turn to fill but nothing
    // says how tightly, so computing stops with an error.
    d.vertices[1].k1 = 20;
    w->Frame().ComputeAction->trigger();
    QApplication::processEvents();
    ASSERT_EQ(texts().size(), 1u);
    EXPECT_EQ(texts()[0], "Brak danych (promień) !");
    // The icon separates the two kinds of message: this one is an error, while a controlled point
    // off the route is mere information and leaves the results in place.
    EXPECT_EQ(ui.shown()[0].message.icon, kavro::ui::Icon::Error);
}

TEST_F(RouteWindowTest, ComputeFillsTheEdgeAndSaysWhatLiesOffTheRoute) {
    RouteData& d = c().Data;
    d.vertices[0].point = {"W1", 1000, 1000, NoValue, ""};
    d.vertices[1].point = {"W2", 1500, 1000, NoValue, ""};
    // The route runs straight from X = 1000 to X = 1500, so definitions at stations 0 and 5 * 100
    // = 500 cover it from end to end.
    d.edgeDefinitions[0] = {0, 0, 3.5, -2, NoValue, false};
    d.edgeDefinitions[1] = {5, 0, 5.5, -4, NoValue, false};
    // A point at 5000, 5000 is far beyond the end of a 500 m route, which is what brings up the
    // message.
    d.controlPoints[0].point = {"K1", 5000, 5000, 100, ""};
    page(PageEdge);
    // The prefix is taken from the field when computing, so it is set beforehand; the first edge
    // number must then begin with it.
    w->prefix_k->setText("kr");
    w->Frame().ComputeAction->trigger();
    QApplication::processEvents();
    ASSERT_EQ(texts(), std::vector<std::string>{"Punkt K1 jest poza trasą!"});
    EXPECT_EQ(ui.shown()[0].message.icon, kavro::ui::Icon::Information);
    ASSERT_FALSE(d.edgePoints.empty());
    QTableView* edge = grid(Tlukifrm::tabela7);
    EXPECT_TRUE(shown(edge, 0, 1).startsWith("kr")) << shown(edge, 0, 1).toStdString();
    EXPECT_EQ(shown(edge, 0, 2), QString::number(d.edgePoints[0].point.X, 'f', 2));
    // A second compute gives the same edge.
    const std::vector<EdgePoint> first = d.edgePoints;
    ui.clear();
    w->Frame().ComputeAction->trigger();
    // Equal length shows that the second run replaces the edge points and does not append to them;
    // it also guards the indexing below.
    ASSERT_EQ(d.edgePoints.size(), first.size());
    for (std::size_t i = 0; i < first.size(); ++i) {
        EXPECT_EQ(d.edgePoints[i].point.number, first[i].point.number) << i;
        EXPECT_EQ(d.edgePoints[i].point.Y, first[i].point.Y) << i;
    }
}

TEST_F(RouteWindowTest, TaskReadInWholeMetresHidesTheHektColumns) {
    const std::string path = dir_ + "/metry.tra";
    // The stream is a temporary and closes at the end of this statement, so the file is complete
    // before the window opens it. Section 1 is the first vertex and P2 the second grade row, with
    // no P1 before it.
    std::ofstream(path) << "[PARAMETRY]\nhekt_metr=0\nDOK=3\n[1]\n2=1587.25\n3=W1\n4=100\n5=200\n"
                           "[P2]\n2=25\n6=100.5\n";
    w->OpenTask(path);
    EXPECT_EQ(w->windowTitle(), "Projektowanie tras (metry.tra)");
    EXPECT_FALSE(c().Modified);
    // These four grids have an editable or computed station in two columns. With whole metres the
    // first is hidden and the second gets the heading for the full station.
    for (Tlukifrm::Grid g : {Tlukifrm::tabela2, Tlukifrm::tabela4, Tlukifrm::tabela5, Tlukifrm::tabela6}) {
        EXPECT_TRUE(grid(g)->isColumnHidden(ColHekt)) << g;
        EXPECT_EQ(grid(g)->model()->headerData(ColMetr, Qt::Horizontal).toString(), "Hektometr") << g;
    }
    EXPECT_EQ(shown(grid(Tlukifrm::tabela2), 0, ColMetr), "1587.25");
    // The empty first grade row has no height and adds no point to the chart, so just the one from
    // P2 is there.
    EXPECT_EQ(w->GradeSeries()->count(), 1);
    // Rows after a missing one are read.
    EXPECT_EQ(c().Data.vertical[1].point.H, 100.5);
}

TEST_F(RouteWindowTest, ControlFieldsGoToTheTaskAndBack) {
    page(PageControl);
    w->kontr_nazwa_warstwy->setFocus();
    QTest::keyClicks(w->kontr_nazwa_warstwy, "podbudowa");
    w->kontr_obnizenie->setFocus();
    // setText alone does not count as finished editing, so the signal is sent by hand to make the
    // window take the value over. The decimal comma has to be accepted: "0,3" becomes 0.3.
    w->kontr_obnizenie->setText("0,3");
    emit w->kontr_obnizenie->editingFinished();
    EXPECT_EQ(c().Data.control.layerName, "podbudowa");
    EXPECT_EQ(c().Data.control.obnizenie, 0.3);
    EXPECT_TRUE(c().Modified);
    chosen = dir_ + "/k.tra";
    w->Frame().SaveAction->trigger();
    EXPECT_FALSE(c().Modified);
    // The record is emptied between saving and opening, so whatever the fields show afterwards
    // must have come from the file.
    c().Data.control = {};
    w->OpenTask(*chosen);
    EXPECT_EQ(w->kontr_nazwa_warstwy->text(), "podbudowa");
    EXPECT_EQ(w->kontr_obnizenie->text(), "0.300");
    // A value that was not set comes back as an empty field, not as the number that marks it as
    // missing.
    EXPECT_EQ(w->kontr_tol1->text(), "");
}

TEST_F(RouteWindowTest, NewDataEmptiesTheCurrentPagesTablesOnly) {
    RouteData& d = c().Data;
    d.vertices[0].point = {"W1", 1000, 1000, NoValue, ""};
    d.controlPoints[0].point = {"K1", 1, 2, 3, ""};
    d.controlSections[0].spadekL = -2;
    d.edgeDefinitions[0].przes = 3.5;
    d.edgePoints.resize(1);
    d.edgePoints[0].przes = 3.5;
    d.mainPoints.resize(2);
    page(PageControl);
    // Nothing is marked as changed yet, so the command runs without a question; the message list
    // further down confirms this by holding just one entry.
    w->Frame().NewAction->trigger();
    EXPECT_EQ(d.controlPoints[0].point.H, NoValue);
    EXPECT_EQ(d.controlSections[0].spadekL, NoValue);
    EXPECT_EQ(d.vertices[0].point.X, 1000);
    EXPECT_EQ(d.edgeDefinitions[0].przes, 3.5);
    EXPECT_EQ(d.mainPoints.size(), 2u);
    page(PageEdge);
    w->Frame().NewAction->trigger();
    EXPECT_EQ(d.edgeDefinitions[0].przes, NoValue);
    // On the edge page both the definitions and the points computed from them go, while the main
    // points belong to other pages and stay.
    EXPECT_TRUE(d.edgePoints.empty());
    EXPECT_EQ(d.vertices[0].point.X, 1000);
    // With changes the question comes first; cancelled, nothing is emptied.
    c().Modified = true;
    page(PageRoute);
    ui.queueAnswer(kavro::ui::Button::Cancel);
    w->Frame().NewAction->trigger();
    EXPECT_EQ(texts(), std::vector<std::string>{"Dane zostały zmienione. Zapisać zmiany ?"});
    EXPECT_EQ(d.vertices[0].point.X, 1000);
    ui.queueAnswer(kavro::ui::Button::No);
    // Answering No drops the changes, so the vertices are emptied and the flag is cleared. The
    // main points survive even this, although they are computed from the route.
    w->Frame().NewAction->trigger();
    EXPECT_EQ(d.vertices[0].point.X, NoValue);
    EXPECT_FALSE(c().Modified);
    EXPECT_EQ(d.mainPoints.size(), 2u);
}

// The questions on closing: a cancelled first question (or a save that did
// not happen) keeps the window and its data, whatever the second would say.
TEST_F(RouteWindowTest, CloseQuestions) {
    using B = kavro::ui::Button;
    // Each case gives the state before closing, the answers on offer, the file chosen for saving,
    // and what must follow. "cancelled" offers a Yes for the second question on purpose: it must
    // not be used, because Cancel ends the matter.
    const struct {
        const char* name;
        bool modified;
        bool pointsStored;
        std::vector<B> answers;
        std::optional<std::string> saveAs;
        bool closes;
        std::vector<std::string> asked;
        bool stillModified;
    } cases[] = {
        {"unchanged, stored", false, true, {}, {}, true, {}, false},
        {"cancelled", true, false, {B::Cancel, B::Yes}, {}, false, {"Dane zostały zmienione. Zapisać zmiany ?"}, true},
        {"save dialog cancelled", true, true, {B::Yes}, std::nullopt, false,
         {"Dane zostały zmienione. Zapisać zmiany ?"}, true},
        {"saved", true, true, {B::Yes}, std::string("zapis.tra"), true, {"Dane zostały zmienione. Zapisać zmiany ?"}, false},
        {"dropped, points yes", true, false, {B::No, B::Yes}, {}, true,
         {"Dane zostały zmienione. Zapisać zmiany ?", MsgPointsNotStored}, false},
        {"points no", false, false, {B::No}, {}, false, {MsgPointsNotStored}, false},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        ui.clear();
        // One window serves all the cases, since CanClose asks and answers without closing
        // anything. The state is set anew each time, as an earlier case may have cleared the flag.
        c().Data.vertices[0].point = {"W1", 1000, 1000, NoValue, ""};
        c().Modified = k.modified;
        c().PointsStored = k.pointsStored;
        // With no file name the save dialog counts as cancelled; a Yes then saves nothing, the
        // changes stay marked and the window stays open.
        chosen = k.saveAs ? std::optional<std::string>(dir_ + "/" + *k.saveAs) : std::nullopt;
        for (B b : k.answers) ui.queueAnswer(b);
        EXPECT_EQ(w->CanClose(), k.closes);
        EXPECT_EQ(texts(), k.asked);
        EXPECT_EQ(c().Modified, k.stillModified);
        // Even when the changes are dropped the vertices are still in place: the answer settles
        // whether the window may close and does not empty its tables.
        EXPECT_EQ(c().Data.vertices[0].point.X, 1000);
        EXPECT_EQ(w->Frame().zmod->text(), k.stillModified ? "Zmieniono" : "");
        while (ui.shown().size() < k.answers.size()) ui.message({});  // answers left unused
    }
}

}  // namespace routewindow_test
