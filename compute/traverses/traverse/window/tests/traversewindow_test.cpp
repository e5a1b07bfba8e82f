// The traverse window on a project with a work table: ties looked up by
// number, stations typed on alternate grid rows, computed and stored, saved
// and read back with the same result, the report, the sketch without
// storing, rows dropped from a tachymetry window, stations inserted and
// deleted, and the builder and export dialogs.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QList>
#include <QListWidget>
#include <QMimeData>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "compute/basic/window/Tobliczfrm.h"
#include "compute/tachymetry/tachtask.h"
#include "compute/tachymetry/tachydrag.h"
#include "compute/traverses/traverse/plgtask.h"
#include "compute/traverses/traverse/window/Tpolfrm.h"
#include "compute/traverses/traverse/window/traversedialogs.h"
#include "compute/tachymetry/window/tests/worktable_window_fixture.h"
#include "core/reports/markup.h"
#include "devices/serial/testsupport/ptypeer.h"
#include "devices/window/Ttrniw_frm.h"
#include "core/services/sketch/sketch.h"
#include "platform/testsupport/qt_widgets_environment.h"
#include "settings/paths.h"
#include "settings/reportoutput.h"

namespace {

using namespace kavro::traverse;

// Each test works with a window over a work table of four points. That count is the baseline of
// the checks on rows(): 4 means that nothing was added, 6 that the new stations 11 and 12 were.
class TraverseWindowTest : public WorkTableWindowTest<Tpolfrm> {
protected:
    TraverseWindowTest() : WorkTableWindowTest(900, 700) {}
    // The square of the engine's tests: P1 west of P2, K2 north of K1.
    void fillStore() override {
        // The arguments are number, X and Y, with X growing to the north. Point "1" at Y -100 is
        // therefore west of P2 at the origin, and K1 at X -100 is south of it.
        store("1", 0, -100);
        store("P2", 0, 0);
        store("K1", -100, 0);
        store("2", 100, 0);
        EndPointStore(store_, &t());
    }
    void TearDown() override {
        WorkTableWindowTest::TearDown();
        // The dialog hook is reached through a free function and outlives the fixture. Without the
        // reset, an answer set by one test, with its file name, would still be there for the next.
        kavro::calc::TaskFileDialog() = nullptr;
    }
    kavro::calc::CalcEnvironment environment() override {
        kavro::calc::CalcEnvironment env = WorkTableWindowTest::environment();
        env.Output = &output_;
        return env;
    }
    // Types into a cell as the user does: select, type, Enter.
    void type(QTableView* grid, int row, int column, const QString& text) {
        grid->setFocus();
        const QModelIndex at = grid->model()->index(row, column);
        grid->setCurrentIndex(at);
        grid->edit(at);
        const QList<QLineEdit*> editors = grid->viewport()->findChildren<QLineEdit*>();
        // There must be exactly one editor, or the keys could go to one left over from an earlier
        // cell. A failed ASSERT leaves only this helper; the calling test runs on.
        ASSERT_EQ(editors.size(), 1) << row << "," << column;
        editors.front()->selectAll();
        // keyClicks with an empty text sends nothing, so the selected old text has to be deleted
        // with a key of its own.
        if (text.isEmpty()) QTest::keyClick(editors.front(), Qt::Key_Delete);
        QTest::keyClicks(editors.front(), text);
        window_->Frame().CommitEdits();
        // Item views dispose of a closed editor with deleteLater. Running the deferred deletions
        // now keeps the next call from finding two editors.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    void typeTraverse() {
        Tpolfrm& w = *window_;
        for (auto [row, number] : {std::pair{0, "1"}, {1, "P2"}, {2, "K1"}, {3, "2"}}) {
            type(w.tabela, row, 1, number);
            // Moving on into X fetches the point.
            w.tabela->setCurrentIndex(w.tabela->model()->index(row, 3));
        }
        // The angles add up to 1099.994 g. P1-P2 runs east, at 100 g, so four stations lead to 100
        // + 1099.994 - 4 * 200 = 399.994 g for K1-K2. That line runs north, at 400 g, which gives
        // the fk of -0.0060 expected below. The sides add up to 300.02.
        const char* stations[] = {"P2", "11", "12", "K1"};
        const char* angles[] = {"200.003", "300", "300", "299.991"};
        const char* sides[] = {"100", "100", "100.02"};
        for (int k = 1; k <= 4; ++k) {
            type(w.tabela2, StationGridRow(k), 1, stations[k - 1]);
            type(w.tabela2, StationGridRow(k), 3, angles[k - 1]);
            // A side is typed one row below the station it starts from, in column 4. The last
            // station has none, so three sides go with four stations.
            if (k < 4) type(w.tabela2, StationGridRow(k) + 1, 4, sides[k - 1]);
        }
    }
    static std::string read(const std::string& p) {
        // Binary mode keeps CR LF as written, so that the tests can compare line ends too.
        std::ifstream in(p, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    TReportOutput output_;
};

// The stages build on each other in one window: type, compute, break and mend an angle, save, read
// back, report. A failure early on may therefore show up again further down.
TEST_F(TraverseWindowTest, TypedLookedUpComputedStoredAndReadBack) {
    Tpolfrm& w = *window_;
    TraverseFrame& c = w.Controller();
    EXPECT_EQ(w.windowTitle(), "Ciągi poligonowe");
    typeTraverse();
    // The ties came from the work table.
    EXPECT_EQ(c.Ties[P1].Values[TY], -100);
    EXPECT_EQ(c.Ties[K1].Values[TX], -100);
    EXPECT_EQ(c.Grid[StationGridRow(2)].Number, "11");
    EXPECT_EQ(c.Grid[StationGridRow(3) + 1].Values[GSide], 100.02);
    EXPECT_TRUE(c.Modified);
    EXPECT_EQ(w.Frame().zmod->text(), "Zmieniono");

    w.BitBtn1->click();
    EXPECT_EQ(w.Panelciag->text(), "CIĄG DWUSTRONNIE NAWIĄZANY");
    EXPECT_EQ(w.panelfk->text(), "-0.0060");
    EXPECT_EQ(w.panelfkmax->text(), "±0.0360");
    EXPECT_EQ(w.Panelsuma->text(), "300.02");
    EXPECT_FALSE(w.panelfl->text().isEmpty());
    // The last station is the tie K1, so it must come out at the stored coordinate itself, with no
    // tolerance.
    EXPECT_EQ(c.Grid[StationGridRow(4)].Values[GX], -100);
    // The new stations are in the work table, the ties once each.
    const pointstore_test::Row p11 = only("11");
    // The 0.006 leaves room for a stored coordinate rounded to two decimals, which is off by 0.005
    // at most.
    EXPECT_NEAR(p11.x, c.Grid[StationGridRow(2)].Values[GX], 0.006);
    EXPECT_NEAR(p11.y, c.Grid[StationGridRow(2)].Values[GY], 0.006);
    only("12");
    only("K1");
    // Four points from fillStore plus 11 and 12. A tie stored a second time would make it seven or
    // more.
    EXPECT_EQ(rows().size(), 6u);
    EXPECT_TRUE(c.Modified);  // computing keeps the flag as it was
    auto red = [](QLabel* l) { return l->palette().color(QPalette::Window) == QColor(255, 0, 0); };
    EXPECT_FALSE(red(w.panelfk));
    EXPECT_FALSE(red(w.panelfl));
    // An angle 0.1 g off: fk beyond its permitted 0.036 g shows red.
    type(w.tabela2, StationGridRow(2), 3, "300.1");
    // The wrong angle moves fk from -0.006 to 0.094, well past 0.036. Putting 300 back must also
    // take the red away, which shows that the colour is set anew for each result.
    w.BitBtn1->click();
    EXPECT_TRUE(red(w.panelfk));
    type(w.tabela2, StationGridRow(2), 3, "300");
    w.BitBtn1->click();
    EXPECT_FALSE(red(w.panelfk));

    // Saved, then read back into a new window: the same result.
    const std::string file = project() + "/ciag1.plg";
    // Answers the file dialog in place of a user, with the same path for any request made until
    // the hook is set again.
    kavro::calc::TaskFileDialog() = [file](const kavro::calc::FileDialogRequest&) { return std::optional(file); };
    w.Frame().SaveAction->trigger();
    EXPECT_FALSE(c.Modified);
    EXPECT_EQ(w.windowTitle(), "Ciągi poligonowe (ciag1.plg)");
    auto again = make();
    again->OpenTask(file);
    EXPECT_EQ(again->Controller().Grid[StationGridRow(3) + 1].Values[GSide], 100.02);
    again->BitBtn1->click();
    for (int k = 1; k <= 4; ++k) {
        // Compared exactly and not with a tolerance: angles and sides have to survive the way
        // through the file unchanged, or the recomputed coordinates would differ.
        EXPECT_EQ(again->Controller().Grid[StationGridRow(k)].Values[GX], c.Grid[StationGridRow(k)].Values[GX]) << k;
        EXPECT_EQ(again->Controller().Grid[StationGridRow(k)].Values[GY], c.Grid[StationGridRow(k)].Values[GY]) << k;
    }
    EXPECT_EQ(again->panelfl->text(), w.panelfl->text());
    // The second window computed the same numbers again; points already in the table must not be
    // added once more.
    EXPECT_EQ(rows().size(), 6u);

    // The report: the kind, the stations, the misclosures.
    w.Frame().ReportAction->trigger();
    std::string all;
    for (const std::string& l : ReadReportFile(ReportTempFile())) {
        std::string text;
        std::uint8_t kind = 0;
        // The file holds encoded lines, so each one is decoded and only its text is collected. A
        // line that does not decode is passed over.
        if (DecodeReportLine(l, text, kind)) all += text + "\n";
    }
    EXPECT_NE(all.find("CIĄG DWUSTRONNIE NAWIĄZANY"), std::string::npos);
    EXPECT_NE(all.find("Długość ciągu : 300.02"), std::string::npos);
    // The number stands right-aligned in its field of twelve characters, with the separator
    // straight after it.
    EXPECT_NE(all.find("          12|"), std::string::npos);
}

TEST_F(TraverseWindowTest, ErrorsAndTheSketchStoreNothing) {
    Tpolfrm& w = *window_;
    std::vector<int> codes;
    // Catches errors reported by code. The missing side further down is reported as a message
    // instead, and is looked for in ui_.
    w.Controller().ShowErrorCode = [&codes](int code) { codes.push_back(code); };
    // No ties: 601, nothing stored.
    type(w.tabela2, 0, 1, "P2");
    type(w.tabela2, 0, 3, "100");
    w.Frame().ComputeAction->trigger();
    EXPECT_EQ(codes, std::vector<int>{kErrorNoTies});
    EXPECT_EQ(w.Panelciag->text(), "");
    // Drops what has been shown so far, so that the check on the last message can only meet one
    // from the next computation.
    ui_.clear();

    typeTraverse();
    // A side missing between two angles: refused naming the station.
    type(w.tabela2, StationGridRow(2) + 1, 4, "");
    // Puts the empty value straight into the row, so that the refusal does not depend on how a
    // cleared editor is read.
    w.Controller().Grid[StationGridRow(2) + 1].Values[GSide] = NoValue;
    w.Frame().ComputeAction->trigger();
    ASSERT_FALSE(ui_.shown().empty());
    EXPECT_NE(ui_.shown().back().message.text.find("brak długości boku od punktu 11"), std::string::npos);
    // The refusal has to come before any result is written, so station 2 still has no X.
    EXPECT_EQ(w.Controller().Grid[StationGridRow(2)].Values[GX], NoValue);
    EXPECT_EQ(rows().size(), 4u);  // the ties only, already there

    // The sketch computes without storing.
    type(w.tabela2, StationGridRow(2) + 1, 4, "100");
    kavro::sketch::SketchForReport = false;
    // With the old point file gone, the points read below can only come from this run of the
    // command.
    std::filesystem::remove(kavro::sketch::SketchPointFile());
    w.Frame().SketchAction->trigger();
    EXPECT_EQ(rows().size(), 4u);
    const kavro::sketch::SketchData s = kavro::sketch::ReadSketchFiles();
    // Stations 2 to 4 and the four ties make seven points; K1 is among them twice, as station 4
    // and as a tie. The three sides with P1-P2 and K1-K2 make five lines.
    EXPECT_EQ(s.points.size(), 3u + 4u);
    EXPECT_EQ(s.lines.size(), 3u + 2u);
}

TEST_F(TraverseWindowTest, CellsOfStationAndSideRows) {
    Tobliczfrm& f = window_->Frame();
    QTableView* g = window_->tabela2;
    // Row 0 is a station: number and angle take typing, the side cell is hidden and X is
    // read-only. Row 1 is a side, where only column 4 takes typing. Rows 2 and 3 repeat the
    // pattern for the second station.
    struct Case {
        int row, column;
        bool editable;
    } cases[] = {{0, 1, true}, {0, 3, true}, {0, 4, false}, {0, 5, false}, {1, 1, false},
                 {1, 3, false}, {1, 4, true}, {2, 3, true}, {3, 4, true}};
    for (const Case& c : cases) EXPECT_EQ(f.CellEditable(g, c.row, c.column), c.editable) << c.row << "," << c.column;
    EXPECT_FALSE(f.CellEditable(window_->tabela, P2, 5));
    EXPECT_FALSE(f.CellEditable(window_->tabela, K2, 5));
    EXPECT_TRUE(f.CellEditable(window_->tabela, K1, 5));
    EXPECT_EQ(g->model()->data(g->model()->index(2, 0)).toString(), "2");
    EXPECT_EQ(g->model()->data(g->model()->index(3, 0)).toString(), "");
    // The status line tells what a cell holds.
    g->setFocus();
    g->setCurrentIndex(g->model()->index(3, 4));
    EXPECT_EQ(f.header1->text(), "Długość pomierzona");
    // The focus stays in the rows grid; a change of the current cell in the tie grid is enough to
    // change the status line.
    window_->tabela->setCurrentIndex(window_->tabela->model()->index(P1, 5));
    EXPECT_EQ(f.header1->text(), "Azymut linii P1 - P2");
}

TEST_F(TraverseWindowTest, InsertAndDeleteMoveWholeStations) {
    Tpolfrm& w = *window_;
    typeTraverse();
    TraverseFrame& c = w.Controller();
    // Both commands do nothing while the tie grid has the focus, so the rows grid is given it
    // explicitly.
    w.tabela2->setFocus();
    w.tabela2->setCurrentIndex(w.tabela2->model()->index(StationGridRow(2) + 1, 4));  // the side of station 2
    // Started from a side row, the insertion has to open a gap before the station that owns the
    // side, and not between the two.
    w.Frame().InsertRowAction->trigger();
    EXPECT_EQ(c.Grid[StationGridRow(2)].Number, "");
    // Old station 2 is now 3 and has taken its side of 100 along in the row below. Old station 3
    // is now 4, with 100.02.
    EXPECT_EQ(c.Grid[StationGridRow(3)].Number, "11");
    EXPECT_EQ(c.Grid[StationGridRow(3) + 1].Values[GSide], 100);
    EXPECT_EQ(c.Grid[StationGridRow(4) + 1].Values[GSide], 100.02);
    // The empty station inside is kept by the task file.
    const std::string file = project() + "/gap.plg";
    kavro::calc::TaskFileDialog() = [file](const kavro::calc::FileDialogRequest&) { return std::optional(file); };
    w.Frame().SaveAction->trigger();
    // The file is read directly, without a window. Reading must not stop at the empty station 2,
    // or K1 as station 5 would be lost.
    TraverseData back;
    ASSERT_TRUE(ReadPlgTask(file, back).Ok);
    EXPECT_EQ(back.Station(5).Number, "K1");
    w.tabela2->setCurrentIndex(w.tabela2->model()->index(StationGridRow(2), 1));
    w.Frame().DeleteRowAction->trigger();
    // Deleting the empty station brings the following ones back up, so 11 is second and K1 fourth,
    // as they were typed.
    EXPECT_EQ(c.Grid[StationGridRow(2)].Number, "11");
    EXPECT_EQ(c.Grid[StationGridRow(4)].Number, "K1");
}

TEST_F(TraverseWindowTest, TakesARowDraggedFromATachymetryWindow) {
    Tpolfrm& w = *window_;
    kavro::tachy::TachyDrag drag;
    drag.Station = "ST1";
    drag.RowIndex = 3;
    drag.Row.Number = "205";
    drag.Row.Code = "ab";
    drag.Row.Distance = 123.456;
    QMimeData mime;
    const std::string bytes = kavro::tachy::EncodeTachyDrag(drag);
    mime.setData(kavro::tachy::kTachyDragMimeType, QByteArray(bytes.data(), static_cast<int>(bytes.size())));
    QWidget* vp = w.tabela2->viewport();
    // Dropped on the side row of station 2: station 2 takes it.
    const QPoint at(w.tabela2->columnViewportPosition(1) + 5, w.tabela2->rowViewportPosition(3) + 3);
    // The events are sent straight to the viewport, where the window's filter sits, so no real
    // drag with the mouse is needed.
    QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(vp, &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(vp, &drop);
    EXPECT_TRUE(drop.isAccepted());
    TraverseFrame& c = w.Controller();
    // Number and code go to the station row and the distance to the row below it, although the
    // drop itself hit the side row.
    EXPECT_EQ(c.Grid[StationGridRow(2)].Number, "205");
    EXPECT_EQ(c.Grid[StationGridRow(2)].Code, "ab");
    EXPECT_EQ(c.Grid[StationGridRow(2) + 1].Values[GSide], 123.456);
    EXPECT_TRUE(c.Modified);
    // Other data is refused.
    QMimeData text;
    text.setText("205");
    QDragEnterEvent other(at, Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
    // Starts out as not accepted, so only an explicit acceptance by the window could make the
    // check fail.
    other.setAccepted(false);
    QApplication::sendEvent(vp, &other);
    EXPECT_FALSE(other.isAccepted());
}

// Runs `act` on the modal dialog of type D as soon as it shows.
template <class D>
void onDialog(std::function<void(D&)> act) {
    // Has to be called before the command that opens the dialog, as that command blocks until the
    // dialog closes. The timer then fires in the dialog's own event loop. As long as the active
    // modal widget is not of type D the call queues itself again, so it also waits through a slow
    // opening.
    QTimer::singleShot(0, [act] {
        auto* d = qobject_cast<D*>(QApplication::activeModalWidget());
        if (!d) return onDialog<D>(act);
        act(*d);
    });
}

void writeStation(const std::string& file, const std::string& number,
                  const std::vector<std::tuple<std::string, double, double>>& sights) {
    kavro::tachy::Station st;
    st.Data.Number = number;
    int r = 1;
    // Rows are filled from index 1. The increment stands in the last assignment, so all the fields
    // of a sight land in the same row.
    for (const auto& [n, hz, d] : sights) {
        st.Rows[r].Number = n;
        st.Rows[r].Direction = hz;
        st.Rows[r].Distance = d;
        st.Rows[r].Vertical = 100;
        st.Rows[r++].Reference = true;
    }
    kavro::tachy::WriteTchTask(file, st, {2, 2});
}

TEST_F(TraverseWindowTest, BuilderChainsStationsIntoATaskTheWindowComputes) {
    Tpolfrm& w = *window_;
    const std::string folder = w.Controller().TaskFolder();
    // The folder and the four station files have to exist before the builder opens, because the
    // dialog offers what it finds.
    std::filesystem::create_directories(folder);
    // P2 -> 11 -> 12 -> K1 around the square, with P1 and K2 as ties.
    writeStation(folder + "/s1.tch", "P2", {{"1", 0, 100}, {"11", 200, 100}});
    // Each station lists the sight back first, with direction 0, and the sight forward second. The
    // angle at the station is then simply the forward direction, 300 here.
    writeStation(folder + "/s2.tch", "11", {{"P2", 0, 100}, {"12", 300, 100}});
    writeStation(folder + "/s3.tch", "12", {{"11", 0, 100}, {"K1", 300, 100}});
    writeStation(folder + "/s4.tch", "K1", {{"12", 0, 100}, {"2", 300, 10}});
    const std::string file = folder + "/zbud.plg";
    kavro::calc::TaskFileDialog() = [file](const kavro::calc::FileDialogRequest& r) {
        EXPECT_TRUE(r.save);
        return std::optional(file);
    };
    onDialog<Tszukajfrm>([](Tszukajfrm& d) {
        ASSERT_EQ(d.cb->count(), 4);
        d.cb->setCurrentIndex(0);
        d.bb1->click();             // P2 first
        d.n[1]->click();            // 11
        d.n[1]->click();            // 12
        d.n[1]->click();            // K1
        d.bb1->click();             // the ties
        EXPECT_TRUE(d.p1->isVisible());
        d.n[0]->click();            // P1 = "1" from P2
        d.n[1]->click();            // K2 = "2" from K1
        EXPECT_EQ(d.p1->text(), "1");
        EXPECT_EQ(d.k2->text(), "2");
        d.bb1->click();
        EXPECT_FALSE(d.bb1->isEnabled());
        d.zapisz->click();
        d.BitBtn2->click();
    });
    // Returns only after the queued steps have closed the dialog, so the file can be checked
    // straight away.
    w.SpeedButton1->trigger();
    ASSERT_TRUE(std::filesystem::exists(file));
    w.OpenTask(file);
    TraverseFrame& c = w.Controller();
    // The station files carry no coordinates, so this Y can only have come from the work table, by
    // the number "1".
    EXPECT_EQ(c.Ties[P1].Values[TY], -100);
    EXPECT_EQ(c.Grid[StationGridRow(4)].Number, "K1");
    // Forward direction minus backward direction: 200 - 0 at P2 and 300 - 0 at 11.
    EXPECT_EQ(c.Grid[StationGridRow(1)].Values[GAngle], 200);
    EXPECT_EQ(c.Grid[StationGridRow(2)].Values[GAngle], 300);
    EXPECT_EQ(c.Grid[StationGridRow(3) + 1].Values[GSide], 100);
    w.BitBtn1->click();
    EXPECT_EQ(w.Panelciag->text(), "CIĄG DWUSTRONNIE NAWIĄZANY");
    // From P2 at the origin the line goes on east, 100 + 200 - 200 = 100 g, so 11 lies at X 0, Y
    // 100. The sides are exact here, which allows a tighter tolerance than with the typed
    // traverse.
    EXPECT_NEAR(c.Grid[StationGridRow(2)].Values[GX], 0, 1e-3);
    EXPECT_NEAR(c.Grid[StationGridRow(2)].Values[GY], 100, 1e-3);
}

TEST_F(TraverseWindowTest, ExportOfChosenTasks) {
    Tpolfrm& w = *window_;
    TraverseData d;
    d.Ties[P1].Number = "P1";
    // The values are number, code, angle, side, X and Y. K1 gets an angle but no side, so it
    // should appear in only one of the two exported files.
    d.Station(1) = {"P2", "", 101, 50, NoValue, NoValue};
    d.Station(2) = {"K1", "", 102, NoValue, NoValue, NoValue};
    // Written out of order, so that finding a.plg first in the list shows that the dialog sorts
    // them.
    for (const char* n : {"b.plg", "a.plg", "c.plg"}) WritePlgTask(project() + "/" + n, d, 2);
    const std::string out = project() + "/eksport";
    std::filesystem::create_directories(out);
    onDialog<Tpol_eks_frm>([out, this](Tpol_eks_frm& e) {
        EXPECT_EQ(e.dir->text().toStdString(), project());
        ASSERT_EQ(e.SrcList->count(), 3);
        EXPECT_EQ(e.SrcList->item(0)->text(), "a.plg");
        EXPECT_FALSE(e.ExcludeBtn->isEnabled());
        e.SrcList->item(1)->setSelected(true);  // b.plg
        e.IncludeBtn->click();
        EXPECT_EQ(e.DstList->count(), 1);
        EXPECT_EQ(e.SrcList->currentRow(), 1);  // c.plg, where b stood
        EXPECT_TRUE(e.ExcludeBtn->isEnabled());
        // The folder is changed after the task was chosen: b.plg is still read from the project,
        // while the results go to the new folder.
        e.dir->setText(QString::fromStdString(out));
        EXPECT_EQ(e.windowTitle().toStdString(), out);
        // The answer has to be waiting before the click, because the closing message is shown
        // while the click is being handled.
        ui_.queueAnswer(kavro::ui::Button::Ok);
        e.BitBtn1->click();
    });
    w.SpeedButton2->trigger();
    // At P2 the back point is the tie P1 and the fore point K1. At K1 the back point is P2, and as
    // the tie K2 has no number the fore field is empty.
    EXPECT_EQ(read(out + "/katy.csv"), "P1,P2,K1,101\r\nP2,K1,,102\r\n");
    EXPECT_EQ(read(out + "/odl.csv"), "P2,K1,50\r\n");
    ASSERT_FALSE(ui_.shown().empty());
    EXPECT_EQ(ui_.shown().back().message.text, "Eksport zakończony !");
}

// "Transmisje z rejestratorów": the WorkAbout sends the square as a Psion
// traverse; the task opens in the window and computes as the typed one.
TEST_F(TraverseWindowTest, APsionTraverseReceivedOpensAndComputes) {
    Tpolfrm& w = *window_;
    kavro::devices::testsupport::PtyPeer peer;
    ASSERT_TRUE(peer.ok());
    // The options are handed to the transfer dialog when the command runs, so a port set now,
    // after the window was made, still counts.
    w.Controller().Env.Options.RecorderPort = peer.Device();
    // The first four point lines give X, Y and number of P1, P2, K1 and K2. Each later line gives
    // the angle at a station, the side to the next point and that point's number. K1's tie line is
    // split by blanks and the others by tabs, so both must be understood. The last byte is CAN,
    // which ends the reception.
    peer.Play({{"", "KWADRAT.CGN\r\nCiag\r\n0\t-100\t1\r\n0\t0\tP2\r\n-100 0 K1\r\n100\t0\t2\r\n"
                    "200.003\t100\t11\r\n300\t100\t12\r\n300\t100.02\tK1\r\n299.991\t0\t2\r\n\x18"}});
    bool seen = false;
    // Polls every 20 ms until the dialog is the active modal widget. The lambda refers to local
    // variables, which stay alive because the command below does not return before the dialog
    // closes.
    std::function<void()> drive = [&] {
        auto* d = qobject_cast<kavro::transfer::Ttrniw_frm*>(QApplication::activeModalWidget());
        if (!d) {
            QTimer::singleShot(20, drive);
            return;
        }
        seen = true;
        EXPECT_EQ(d->TargetMode(), 2);
        d->combo1->setCurrentIndex(0);  // Psion WorkAbout
        // Keeps the test from hanging: if the reception has not ended after 5 seconds, the timer
        // clicks BitBtn2. A timer still active after the click on BitBtn1 shows that the reception
        // ended by itself.
        QTimer guard;
        guard.setSingleShot(true);
        QObject::connect(&guard, &QTimer::timeout, d->BitBtn2, &QPushButton::click);
        guard.start(5000);
        QTest::mouseClick(d->BitBtn1, Qt::LeftButton);
        EXPECT_TRUE(guard.isActive()) << "the reception did not end at CAN";
        QTest::mouseClick(d->OKBtn, Qt::LeftButton);
    };
    QTimer::singleShot(0, drive);
    ASSERT_TRUE(w.TransferAction->isEnabled());
    w.TransferAction->trigger();
    peer.Stop();
    // Without this the test could go on although the dialog never opened and none of the steps in
    // drive ran.
    ASSERT_TRUE(seen);
    // The task takes its name from the first line sent, KWADRAT.CGN, with the extension of a
    // traverse task.
    const std::string file = project() + "/KWADRAT.plg";
    ASSERT_TRUE(std::filesystem::exists(file));
    kavro::calc::TaskFileDialog() = [file](const kavro::calc::FileDialogRequest&) { return std::optional(file); };
    w.Frame().OpenAction->trigger();
    TraverseFrame& c = w.Controller();
    EXPECT_EQ(c.Grid[StationGridRow(2)].Number, "11");
    EXPECT_EQ(c.Grid[StationGridRow(4)].Number, "K1");
    EXPECT_EQ(c.Grid[StationGridRow(3) + 1].Values[GSide], 100.02);
    w.BitBtn1->click();
    EXPECT_EQ(w.Panelciag->text(), "CIĄG DWUSTRONNIE NAWIĄZANY");
    // The same ties, angles and sides as in typeTraverse, hence the same misclosure.
    EXPECT_EQ(w.panelfk->text(), "-0.0060");
    EXPECT_NEAR(c.Grid[StationGridRow(4)].Values[GX], -100, 1e-9);
}

}  // namespace

// Both grids show every column whole, the tie grid with the compute button
// on its right.
TEST_F(TraverseWindowTest, GridsShowAllTheirColumns) {
    // Lets the pending layout and resize events through first; the positions read below would
    // otherwise be those of an unfinished layout.
    QApplication::processEvents();
    for (QTableView* g : {window_->tabela, window_->tabela2}) {
        SCOPED_TRACE(g == window_->tabela ? "ties" : "rows");
        const int columns = g->model()->columnCount();
        for (int c = 0; c < columns; ++c) {
            EXPECT_GE(g->columnViewportPosition(c), 0) << c;
            EXPECT_LE(g->columnViewportPosition(c) + g->columnWidth(c), g->viewport()->width()) << c;
        }
        // A maximum of 0 means there is nothing to scroll to sideways.
        EXPECT_EQ(g->horizontalScrollBar()->maximum(), 0);
    }
    EXPECT_EQ(window_->tabela->model()->columnCount(), 6);
    EXPECT_EQ(window_->tabela2->model()->columnCount(), 7);
    // The caption column is 12.5 font sizes, the number column 12.
    EXPECT_NEAR(window_->tabela->columnWidth(0), 12.5 / 12 * window_->tabela->columnWidth(1), 0.5);
    EXPECT_GE(window_->BitBtn1->geometry().left(), window_->tabela->geometry().right());
}

// A traverse typed from the keyboard only: each number or value ended by
// Enter, an empty cell passed by Enter; the cursor goes past hidden and
// read-only cells, and a looked-up tie jumps on (P1 and K1 to their
// azimuth, P2 to K1's number, K2 to its Y), K2's Y goes on into the stations.
TEST_F(TraverseWindowTest, EnterWalksBothGridsAndEveryNumberFillsItsOwnRow) {
    Tpolfrm& w = *window_;
    TraverseFrame& c = w.Controller();
    struct Step {
        const char* text;  // "" : Enter alone
        QTableView* grid;  // where the cursor is then
        int row, column;
    };
    QTableView* t = w.tabela;
    QTableView* r = w.tabela2;
    const int s1 = StationGridRow(1), s2 = StationGridRow(2);
    w.activateWindow();
    // A widget has the keyboard focus only in an active window, so the focus checks below would
    // fail without this wait.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    // With codes read-only, Enter after a station's number goes to the angle in column 3; with
    // codes editable it stops at the code in column 2 first, which takes one more Enter.
    for (bool codes : {false, true}) {
        SCOPED_TRACE(codes ? "codes editable" : "codes read-only");
        // Each pass starts from empty rows, so the values checked at the end cannot be left from
        // the pass before.
        c.ClearData(true);
        w.Refresh();
        if (w.Frame().CodesAction->isChecked() != codes) w.Frame().CodesAction->trigger();
        t->setFocus();
        t->setCurrentIndex(t->model()->index(P1, 1));
        // A step names the text and the cell where Enter must lead. "1" in P1 finds the point and
        // jumps to the azimuth; the empty Enter there passes to P2. At the end of the ties the
        // empty Enter in K2's Y crosses to the first station, where a found number does not jump.
        std::vector<Step> steps = {{"1", t, P1, 5},  {"", t, P2, 1}, {"P2", t, K1, 1}, {"K1", t, K1, 5},
                                   {"", t, K2, 1},   {"2", t, K2, 4}, {"", r, s1, 1},   {"P2", r, s1, codes ? 2 : 3}};
        if (codes) steps.push_back({"", r, s1, 3});
        for (const Step& more : std::initializer_list<Step>{{"200", r, s1 + 1, 4}, {"100", r, s2, 1}})
            steps.push_back(more);
        steps.push_back({"11", r, s2, codes ? 2 : 3});
        QTableView* at = t;
        for (const Step& step : steps) {
            SCOPED_TRACE(step.text);
            // The first key starts an editor on the current cell, the rest go to it.
            QWidget* target = at;
            for (const char* ch = step.text; *ch; ++ch) {
                QTest::keyClick(target, *ch);
                // Only a visible editor takes the next key; one already closed may still be
                // waiting for its deletion.
                for (QLineEdit* e : at->viewport()->findChildren<QLineEdit*>())
                    if (e->isVisible()) target = e;
            }
            QTest::keyClick(target, Qt::Key_Return);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            ASSERT_TRUE(step.grid->hasFocus());
            EXPECT_EQ(step.grid->currentIndex().row(), step.row);
            EXPECT_EQ(step.grid->currentIndex().column(), step.column);
            // The cursor cell must be the only one selected. After a jump the selection could
            // otherwise stay behind on the cell first moved to.
            EXPECT_EQ(step.grid->selectionModel()->selectedIndexes(), QModelIndexList{step.grid->currentIndex()});
            at = step.grid;
        }
        EXPECT_EQ(c.Ties[P1].Number, "1");
        EXPECT_EQ(c.Ties[P1].Values[TY], -100);
        EXPECT_EQ(c.Ties[P2].Number, "P2");
        EXPECT_EQ(c.Ties[K1].Number, "K1");
        EXPECT_EQ(c.Ties[K1].Values[TX], -100);
        EXPECT_EQ(c.Ties[K2].Number, "2");
        EXPECT_EQ(c.Ties[K2].Values[TX], 100);
        EXPECT_EQ(c.Grid[s1].Number, "P2");
        // The station P2 was found in the work table as well, so its X is 0 and not empty,
        // although nothing has been computed.
        EXPECT_EQ(c.Grid[s1].Values[GX], 0);
        EXPECT_EQ(c.Grid[s1].Values[GAngle], 200);
        EXPECT_EQ(c.Grid[s1 + 1].Values[GSide], 100);
        EXPECT_EQ(c.Grid[s2].Number, "11");
        // The row after the last typed number stays empty: no number slipped into a row that was
        // not its own.
        EXPECT_EQ(c.Grid[StationGridRow(3)].Number, "");
    }
}

// Tab and Shift+Tab go the same way, in the grid and out of a cell editor.
TEST_F(TraverseWindowTest, TabSkipsTheCellsThatTakeNoTyping) {
    Tpolfrm& w = *window_;
    // From P1's number Tab goes to column 3, past the read-only code. From P2's Y it passes the
    // locked azimuth and the caption of K1 to reach K1's number. In the rows grid the way from an
    // angle leads to the side one row below, and Shift+Tab goes back the same way.
    struct Case {
        QTableView* grid;
        int row, column;
        Qt::Key key;
        bool editing;
        int toRow, toColumn;
    } cases[] = {
        {w.tabela, P1, 0, Qt::Key_Tab, false, P1, 1},      {w.tabela, P1, 1, Qt::Key_Tab, false, P1, 3},
        {w.tabela, P1, 5, Qt::Key_Tab, false, P2, 1},      {w.tabela, P2, 4, Qt::Key_Tab, true, K1, 1},
        {w.tabela, P2, 1, Qt::Key_Backtab, false, P1, 5},  {w.tabela, K1, 3, Qt::Key_Backtab, true, K1, 1},
        {w.tabela2, 0, 3, Qt::Key_Tab, true, 1, 4},        {w.tabela2, 1, 4, Qt::Key_Tab, false, 2, 1},
        {w.tabela2, 2, 1, Qt::Key_Backtab, false, 1, 4},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(::testing::Message() << (k.grid == w.tabela ? "ties " : "rows ") << k.row << "," << k.column
                                          << " key " << k.key << (k.editing ? " editing" : ""));
        k.grid->setFocus();
        k.grid->setCurrentIndex(k.grid->model()->index(k.row, k.column));
        QWidget* target = k.grid;
        // While a cell is being edited the key goes to its editor and not to the grid, so both
        // ways into the movement are covered.
        if (k.editing) {
            k.grid->edit(k.grid->currentIndex());
            const QList<QLineEdit*> editors = k.grid->viewport()->findChildren<QLineEdit*>();
            ASSERT_EQ(editors.size(), 1);
            target = editors.front();
        }
        // Shift+Tab reaches a Qt widget as Backtab with the Shift modifier set, and is sent in
        // that form here.
        QTest::keyClick(target, k.key, k.key == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(k.grid->currentIndex().row(), k.toRow);
        EXPECT_EQ(k.grid->currentIndex().column(), k.toColumn);
        // Tab must also have ended the edit: an editor still visible would mean that the cursor
        // moved away from an open cell.
        for (QLineEdit* e : k.grid->viewport()->findChildren<QLineEdit*>()) EXPECT_FALSE(e->isVisible());
    }
}
