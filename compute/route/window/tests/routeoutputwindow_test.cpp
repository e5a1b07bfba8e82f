// The route window's output and table commands as a user reaches them: the
// options and "Co do raportu ?" by their buttons, the curve dialog by
// entering "K1" with values typed key by key, "Wstaw linie" and "Kasuj
// linie", the paste, the sketch and the numbering of additional points.
#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "compute/basic/window/Tobliczfrm.h"
#include "compute/route/routereport.h"
#include "compute/route/routerows.h"
#include "compute/route/window/Tlukifrm.h"
#include "compute/route/window/curvedialog.h"
#include "compute/route/window/optionsdialog.h"
#include "compute/route/window/reportpartsdialog.h"
#include "compute/route/window/routeframe.h"
#include "core/pointstore/TPolStr.h"
#include "core/reports/markup.h"
#include "core/services/sketch/sketch.h"
#include "platform/testsupport/qt_widgets_environment.h"
#include "platform/testsupport/temp_folder.h"
#include "platform/ui/ui.h"
#include "settings/paths.h"

namespace routeoutputwindow_test {

using namespace kavro::route;

// Acts on the modal dialog of type D once it is up.
template <typename D>
void onModal(std::function<void(D&)> act) {
    // The zero timer fires inside the dialog's own event loop, because the click or cell change
    // that opens a modal dialog blocks the test until it closes. So call onModal before the
    // opening step; placed after it, the call would not be reached while the dialog is up.
    QTimer::singleShot(0, [act] {
        auto* d = qobject_cast<D*>(QApplication::activeModalWidget());
        // With no active modal widget, or one of another type, the cast gives null and the action
        // is queued again for the next turn of the event loop.
        if (!d) return onModal<D>(act);
        act(*d);
    });
}

// Each test gets a fresh window in a temporary folder, with scripted answers standing in for
// message boxes. The tests mix real key and mouse events with direct writes to Controller().Data,
// the latter for values that the grids refuse or that would be tedious to type.
class RouteOutputWindowTest : public kavro::testing::TempFolderTest {
protected:
    void SetUp() override {
        // The paths below are built from dir_, so a failed base set-up has to stop here.
        ASSERT_NO_FATAL_FAILURE(TempFolderTest::SetUp());
        // ProgramDir is a global. It is moved into the temporary folder so that the init.INI
        // written by the report contents dialog does not touch a real one, and TearDown puts the
        // old value back for the tests that follow.
        savedProgramDir_ = ProgramDir;
        ProgramDir = dir_ + "/program";
        std::filesystem::create_directories(ProgramDir + "/bin");
        clipboard_ = std::make_unique<TPolStr>(dir_ + "/kody.q");
        kavro::calc::CalcEnvironment env;
        env.ProjectsDir = dir_;
        env.Options.XYDecimals = 2;
        env.Options.HDecimals = 2;
        env.Options.AnglesInGrads = true;
        env.Options.Projection = 0;
        // The environment carries a bare pointer; the fixture keeps ownership of the point
        // clipboard, which must therefore outlive the window.
        env.Clipboard = clipboard_.get();
        w = std::make_unique<Tlukifrm>(env);
        w->resize(1300, 700);
        w->show();
    }
    void TearDown() override {
        // The window goes first because its environment points at the clipboard, and ProgramDir is
        // restored after both are gone.
        w.reset();
        clipboard_.reset();
        ProgramDir = savedProgramDir_;
        TempFolderTest::TearDown();
    }
    RouteFrame& c() { return w->Controller(); }
    QTableView* grid(Tlukifrm::Grid g) { return w->GridView(g); }
    void page(int p) {
        w->Frame().TabSet1->setCurrentIndex(p);
        QApplication::processEvents();
    }
    // Reads the model's display text, so the expectation covers rounding and formatting as well as
    // the stored value: 33.3333 in the record may read "33.333" here.
    static QString shown(QTableView* g, int row, int column) {
        return g->model()->data(g->model()->index(row, column)).toString();
    }
    // Finds the line edit open over a cell, or null when no cell is being edited. Hidden editors
    // are passed over, since a closed one can linger in the viewport until it is deleted.
    static QLineEdit* editor(QTableView* g) {
        for (QLineEdit* e : g->viewport()->findChildren<QLineEdit*>())
            if (e->isVisible()) return e;
        return nullptr;
    }
    // The editor is looked up again for each character because the first key goes to the grid
    // itself and opens it; the later ones belong to the editor. With an empty text just the
    // closing key is sent, which steps over the cell without changing it.
    static void type(QTableView* g, const QString& text, Qt::Key key = Qt::Key_Tab) {
        for (QChar ch : text) {
            QLineEdit* e = editor(g);
            QTest::keyClicks(e ? static_cast<QWidget*>(e) : g, QString(ch));
        }
        QLineEdit* e = editor(g);
        QTest::keyClick(e ? static_cast<QWidget*>(e) : g, key);
        QApplication::processEvents();
    }
    // Changing the current cell is what triggers the window's reactions, such as opening the curve
    // dialog on "K1", so a dialog handler has to be armed before this call. Setting the cell that
    // is already current triggers nothing.
    static void at(QTableView* g, int row, int column) {
        g->setFocus();
        g->setCurrentIndex(g->model()->index(row, column));
        QApplication::processEvents();
    }
    // Keys are used instead of setText so that the field's validator and its edit signals take
    // part, as they do for a user.
    static void retype(QLineEdit* e, const QString& text) {
        e->clear();
        QTest::keyClicks(e, text);
    }
    QToolButton* button(const char* name) { return w->findChild<QToolButton*>(name); }
    // Gives the messages in the order shown since the last ui.clear(), so comparing the whole
    // vector also proves that no further message appeared.
    std::vector<std::string> texts() const {
        std::vector<std::string> out;
        for (const auto& s : ui.shown()) out.push_back(s.message.text);
        return out;
    }
    // Vertices typed key by key: number, X, Y.
    void typeVertices(const std::vector<std::vector<QString>>& rows) {
        // The route page has to be in front before its grid can take focus and keys. Each row
        // starts at "Nr" and Tab carries the cursor through X and Y, so the inner vectors must
        // follow the column order.
        page(PageRoute);
        QTableView* g = grid(Tlukifrm::tabela2);
        for (std::size_t r = 0; r < rows.size(); ++r) {
            at(g, static_cast<int>(r), ColNr);
            for (const QString& t : rows[r]) type(g, t);
        }
        ui.clear();  // no work table: the number look-up says so
    }

    // Declared before the object that installs it: members are destroyed in reverse, so the
    // scripted interface is uninstalled before it disappears.
    kavro::ui::ScriptedUi ui;
    kavro::ui::ScopedInstall installed{&ui};
    std::unique_ptr<TPolStr> clipboard_;
    std::unique_ptr<Tlukifrm> w;
    std::string savedProgramDir_;
};

TEST_F(RouteOutputWindowTest, OptionsByTheirButtonEditTheRecordAndTheStationForm) {
    typeVertices({{"W1", "1000", "2000"}});
    // Station 15 hectometres and 87.25 m, which has to become 15 * 100 + 87.25 = 1587.25 once the
    // dialog switches to whole metres.
    c().Data.vertices[0].hekt = 15;
    c().Data.vertices[0].metr = 87.25;
    c().Data.vertices[0].k1 = 33.3333;
    // The dialog steps below leave this option alone, so finding 7 again after OK shows that the
    // other fields are not reset on the way.
    c().Data.options.OD_LUK = 7;
    QToolButton* b = button("kody_check_btn");
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->toolTip(), "Punkty pośrednie - parametry");
    EXPECT_LE(w->minimumSizeHint().width(), 1366);
    onModal<Tlukiod_dlg>([](Tlukiod_dlg& d) {
        EXPECT_EQ(d.windowTitle(), "Opcje");
        EXPECT_LE(d.sizeHint().height(), 768);
        EXPECT_LE(d.sizeHint().width(), 1366);
        EXPECT_EQ(d.Pages->tabText(0), "Parametry");
        EXPECT_EQ(d.Pages->tabText(1), "Przenumerowanie");
        EXPECT_EQ(d.op->text(), "50.00");
        EXPECT_EQ(d.nr_k->text(), "1");
        EXPECT_TRUE(d.nrd1->isChecked());
        // An offset typed with a comma is stored by the spinner, which moves
        // on; on the empty edge 2 it stays.
        retype(d.od_k, "2,5");
        EXPECT_EQ(d.od_k->text(), "2,5");
        // Going up stores 2.5 for edge 1 and shows edge 2, which is empty. The second click
        // therefore has nothing to move on from and the number stays at 2; going down brings back
        // edge 1, now formatted as "2.50".
        d.OvcSpinner1Up->click();
        EXPECT_EQ(d.nr_k->text(), "2");
        EXPECT_TRUE(d.od_k->text().isEmpty());
        d.OvcSpinner1Up->click();
        EXPECT_EQ(d.nr_k->text(), "2");
        d.OvcSpinner1Down->click();
        EXPECT_EQ(d.od_k->text(), "2.50");
        d.OvcSpinner2Up->click();
        EXPECT_EQ(d.dok->text(), "3");
        retype(d.op, "25");
        d.cb_hm->setChecked(false);
        d.nrd2->setChecked(true);
        d.OKBtn->click();
    });
    b->click();
    QApplication::processEvents();
    const RouteOptions& o = c().Data.options;
    // Edge 1 of the dialog is element 0 of the array.
    EXPECT_EQ(o.ODS_K[0], 2.5);
    EXPECT_EQ(o.DOK, 3);
    EXPECT_EQ(o.OD_PROSTA, 25);
    EXPECT_EQ(o.OD_LUK, 7);
    EXPECT_EQ(o.OD_KLOTOIDA, 10);
    EXPECT_FALSE(o.nr_dok);
    // Plain OK on the parameters does not ask for renumbering; that is the job of the button on
    // the second page.
    EXPECT_FALSE(o.RenumberRequested);
    // Whole stations in "Metr", "Hekt." hidden; "K1" with DOK decimals.
    EXPECT_FALSE(o.hekt_metr);
    EXPECT_EQ(c().Data.vertices[0].metr, 1587.25);
    EXPECT_EQ(c().Data.vertices[0].hekt, 0);
    EXPECT_TRUE(grid(Tlukifrm::tabela2)->isColumnHidden(ColHekt));
    EXPECT_EQ(shown(grid(Tlukifrm::tabela2), 0, ColK1), "33.333");

    // Cancelled: what the spinner stored goes back all the same.
    onModal<Tlukiod_dlg>([](Tlukiod_dlg& d) {
        // The two fields follow different rules: the spinner writes 4 into the options at once,
        // while 99 would be taken over at OK and is dropped by Cancel, leaving the 25 of the first
        // round.
        retype(d.od_k, "4");
        d.OvcSpinner1Up->click();
        retype(d.op, "99");
        d.CancelBtn->click();
    });
    b->click();
    QApplication::processEvents();
    EXPECT_EQ(c().Data.options.ODS_K[0], 4);
    EXPECT_EQ(c().Data.options.OD_PROSTA, 25);
}

TEST_F(RouteOutputWindowTest, RenumberingFromTheOptionsAsksOnlyWhenNeighboursShareAPrefix) {
    // The remark tells the renumbering which kind of element the point lies on, and SplitStation
    // turns the running station into the hectometre and metre pair that the record holds.
    auto point = [](const char* number, double station, const char* remark) {
        RoutePoint p;
        p.point.number = number;
        p.point.X = station;
        p.point.Y = 0;
        SplitStation(station, p.hekt, p.metr);
        p.uwagi = remark;
        return p;
    };
    c().Data.intermediate = {point("a", 0, "Prosta"), point("b", 10, "Łuk kołowy"), point("c", 20, "Klotoida"),
                             point("d", 30, "Prosta")};
    // The same point "b" is listed as a main point too, so its new number must reach both tables.
    c().Data.mainPoints = {point("b", 10, "")};
    // The three fields are the prefixes for straight, arc and clothoid, in that order. The result
    // is a dialog handler, so it can be passed to onModal or called inside another handler.
    auto prefixes = [](const char* a, const char* b, const char* k) {
        return [a, b, k](Tlukiod_dlg& d) {
            d.Pages->setCurrentIndex(1);
            retype(d.p1, a);
            retype(d.p2, b);
            retype(d.p3, k);
            d.SpeedButton1->click();
        };
    };
    // "P", "P", "K": the question; No keeps the dialog open, Yes renumbers.
    ui.queueAnswer(kavro::ui::Button::No);
    ui.queueAnswer(kavro::ui::Button::Yes);
    onModal<Tlukiod_dlg>([prefixes](Tlukiod_dlg& d) {
        prefixes("P", "P", "K")(d);
        EXPECT_TRUE(d.isVisible());
        d.SpeedButton1->click();
    });
    button("kody_check_btn")->click();
    QApplication::processEvents();
    EXPECT_EQ(texts(), (std::vector<std::string>(2, MsgSamePrefixes)));
    std::vector<std::string> numbers;
    for (const RoutePoint& p : c().Data.intermediate) numbers.push_back(p.point.number);
    // Each kind of element counts on its own: the straights become P1 and P2, the arc P1 and the
    // clothoid K1. The arc and the first straight thus end up with the same number, which is what
    // the question warns of.
    EXPECT_EQ(numbers, (std::vector<std::string>{"P1", "P1", "K1", "P2"}));
    EXPECT_EQ(c().Data.mainPoints[0].point.number, "P1");
    EXPECT_TRUE(c().Modified);

    // "P", "L", "P": straight and clothoid are no neighbours; no question.
    ui.clear();
    onModal<Tlukiod_dlg>(prefixes("P", "L", "P"));
    button("kody_check_btn")->click();
    QApplication::processEvents();
    EXPECT_TRUE(texts().empty());
    EXPECT_EQ(c().Data.intermediate[1].point.number, "L1");
    // The clothoid now carries the prefix of the straights and its own count starts at 1 again, so
    // P1 occurs twice here without a question.
    EXPECT_EQ(c().Data.intermediate[2].point.number, "P1");
}

TEST_F(RouteOutputWindowTest, ReportContentsByTheirButtonChooseTheSections) {
    typeVertices({{"W1", "1000", "2000"}, {"W2", "1500", "2000"}});
    // A height at station 0 gives the grade line something to print, so its absence from the
    // report below comes from the unticked box and not from an empty table.
    c().Data.vertical[0].point.H = 100;
    c().Data.vertical[0].hekt = 0;
    c().Data.vertical[0].metr = 0;
    QToolButton* co = w->Frame().co_druk;
    EXPECT_EQ(co->text(), "Co do raportu ?");
    onModal<Tco_druk_dlg2>([](Tco_druk_dlg2& d) {
        EXPECT_EQ(d.windowTitle(), "Co drukować w raporcie");
        EXPECT_LE(d.sizeHint().height(), 768);
        EXPECT_EQ(d.cb[5]->text(), "łuki pionowe");
        // The new program folder holds no earlier choice, and without one every section is ticked.
        for (QCheckBox* b : d.cb) EXPECT_TRUE(b->isChecked());
        d.cb[5]->setChecked(false);
        d.OKBtn->click();
    });
    QTest::mouseClick(co, Qt::LeftButton);
    QApplication::processEvents();
    // OK has to reach two places: the flags the open window works with and the INI file read by
    // later windows. Part 4 is checked as well to show that just the one flag was switched off.
    EXPECT_FALSE(c().ReportParts[5]);
    EXPECT_FALSE(ReadReportParts(ProgramBinFile("init.INI"))[5]);
    EXPECT_TRUE(ReadReportParts(ProgramBinFile("init.INI"))[4]);
    // Cancel writes nothing.
    onModal<Tco_druk_dlg2>([](Tco_druk_dlg2& d) {
        d.cb[5]->setChecked(true);
        d.cb[0]->setChecked(false);
        d.CancelBtn->click();
    });
    QTest::mouseClick(co, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_FALSE(c().ReportParts[5]);
    EXPECT_TRUE(c().ReportParts[0]);

    // The report holds the vertices, not the grade line.
    ASSERT_TRUE(c().WriteReport());
    const std::string report = read(ReportTempFile());
    EXPECT_NE(report.find("PROJEKTOWANIE TRAS"), std::string::npos);
    EXPECT_NE(report.find("| Hekt. | Metr |"), std::string::npos);
    EXPECT_NE(report.find("W2"), std::string::npos);
    EXPECT_EQ(report.find("|     R     |"), std::string::npos);
}

TEST_F(RouteOutputWindowTest, CurveDialogByEnteringK1TakesTypedValues) {
    typeVertices({{"W1", "0", "0"}, {"W2", "500", "0"}});
    QTableView* g = grid(Tlukifrm::tabela2);
    at(g, 1, ColTyp);
    type(g, "1");
    // Written to the record because "K1" takes no typing. It must be there before the cell is
    // entered, since that opens the dialog.
    c().Data.vertices[1].k1 = 10;
    c().Data.vertices[1].luk = 80;
    onModal<Tluki2_dlg>([](Tluki2_dlg& d) {
        EXPECT_EQ(d.Pages->currentIndex(), 0);
        retype(d.luk, "250");
        d.OKBtn->click();
    });
    at(g, 1, ColK1);
    QApplication::processEvents();
    // A reference, not a copy, so the checks after the second dialog read the updated vertex.
    const RouteVertex& v = c().Data.vertices[1];
    EXPECT_EQ(v.r, 250);
    EXPECT_EQ(v.k1, 10);
    // The arc page edits the radius alone: the shares 10 and 80 set above come through OK
    // unchanged, and the unset second one stays NoValue.
    EXPECT_EQ(v.luk, 80);
    EXPECT_EQ(v.k2, NoValue);

    // Shares typed with a decimal comma.
    at(g, 1, ColTyp);
    type(g, "2");
    onModal<Tluki2_dlg>([](Tluki2_dlg& d) {
        EXPECT_EQ(d.Pages->currentIndex(), 1);
        retype(d.d1, "2,5");
        retype(d.d, "95");
        retype(d.d2, "2,5");
        d.OKBtn->click();
    });
    // The cursor is put on the neighbouring cell first so that the next step really enters "K1".
    // The shares typed in the dialog add up to 2.5 + 95 + 2.5 = 100.
    at(g, 1, ColLuk);
    at(g, 1, ColK1);
    QApplication::processEvents();
    EXPECT_EQ(v.k1, 2.5);
    EXPECT_EQ(v.luk, 95);
    EXPECT_EQ(v.k2, 2.5);
    EXPECT_EQ(v.r, 250);
}

TEST_F(RouteOutputWindowTest, InsertAndDeleteRowsOnTheFocusedTable) {
    typeVertices({{"W1", "0", "0"}, {"W2", "500", "0"}});
    QTableView* g = grid(Tlukifrm::tabela2);
    QAction* insert = w->Frame().InsertRowAction;
    QAction* remove = w->Frame().DeleteRowAction;
    at(g, 0, ColNr);
    // Typing the vertices has set the flag, so it is cleared to let the later check speak for the
    // insertion alone.
    c().Modified = false;
    insert->trigger();
    QApplication::processEvents();
    EXPECT_EQ(c().Data.vertices[0].point.number, "");
    EXPECT_EQ(c().Data.vertices[1].point.number, "W1");
    EXPECT_EQ(c().Data.vertices[2].point.number, "W2");
    EXPECT_EQ(shown(g, 1, ColNr), "W1");
    EXPECT_TRUE(c().Modified);
    // The cursor is still on row 0, where the blank row was inserted, so deleting takes away that
    // row and moves W1 back up.
    remove->trigger();
    QApplication::processEvents();
    EXPECT_EQ(c().Data.vertices[0].point.number, "W1");
    EXPECT_EQ(shown(g, 0, ColNr), "W1");

    // A filled last row would be lost: refused with a word.
    c().Data.vertices[499].point.number = "W500";
    c().Data.vertices[499].point.X = 1;
    insert->trigger();
    QApplication::processEvents();
    EXPECT_EQ(texts(), std::vector<std::string>{MsgLastRowHoldsData});
    EXPECT_EQ(c().Data.vertices[0].point.number, "W1");
    EXPECT_EQ(c().Data.vertices[499].point.number, "W500");

    // Computed pages take no row commands.
    page(PageMainPoints);
    EXPECT_FALSE(insert->isEnabled());
    EXPECT_FALSE(remove->isEnabled());
    // The controlled-points page: the grid with the focus.
    page(PageControl);
    EXPECT_TRUE(insert->isEnabled());
    c().Data.controlSections[0].spadekL = 2;
    c().Data.controlPoints[0].point.number = "K1";
    c().Data.controlPoints[0].point.X = 5;
    // This page has two grids and the row commands act on the focused one. With the cursor among
    // the points K1 moves to row 1 and the sections stay; with the cursor among the sections,
    // below, they move instead and row 0 becomes blank.
    at(grid(Tlukifrm::tabela91), 0, 1);
    insert->trigger();
    QApplication::processEvents();
    EXPECT_EQ(c().Data.controlPoints[1].point.number, "K1");
    EXPECT_EQ(c().Data.controlSections[0].spadekL, 2);
    at(grid(Tlukifrm::tabela9), 0, 1);
    insert->trigger();
    QApplication::processEvents();
    EXPECT_EQ(c().Data.controlSections[1].spadekL, 2);
    EXPECT_EQ(c().Data.controlSections[0].spadekL, NoValue);
}

TEST_F(RouteOutputWindowTest, PasteFillsQueriesAndControlledPoints) {
    for (const char* n : {"1", "2", "3"}) {
        ClipboardPoint p;
        p.Numer = n;
        // The points get X = 101, 102 and 103, so a value found in a table tells which clipboard
        // point landed there.
        p.X = 100 + std::stoi(n);
        p.Y = 200;
        p.H = 50;
        clipboard_->AddPoint(p);
    }
    QAction* paste = w->Frame().PasteAction;
    page(PageRoute);
    EXPECT_FALSE(paste->isEnabled());
    page(PageQueries);
    ASSERT_TRUE(paste->isEnabled());
    // Row 0 is occupied beforehand, so the paste must go in behind it: points 1 to 3 land in rows
    // 1 to 3, and row 3 holds X = 103.
    c().Data.stationQueries[0].point.X = 1;
    c().Data.stationQueries[0].point.number = "Q";
    paste->trigger();
    QApplication::processEvents();
    EXPECT_EQ(c().Data.stationQueries[1].point.number, "1");
    EXPECT_EQ(c().Data.stationQueries[3].point.X, 103);
    EXPECT_EQ(shown(grid(Tlukifrm::tabela8), 3, 1), "3");
    page(PageControl);
    ASSERT_TRUE(paste->isEnabled());
    paste->trigger();
    QApplication::processEvents();
    // The table of controlled points is empty, so here the paste starts at row 0 and the third
    // point sits at index 2. The height comes along, while the deviation stays unset.
    EXPECT_EQ(c().Data.controlPoints[2].point.number, "3");
    EXPECT_EQ(c().Data.controlPoints[2].point.H, 50);
    EXPECT_EQ(c().Data.controlPoints[2].odch, NoValue);
}

TEST_F(RouteOutputWindowTest, SketchOfOneVertexWithoutComputation) {
    typeVertices({{"W1", "1000", "2000"}});
    ASSERT_TRUE(w->Frame().SketchAction->isVisible());
    w->Frame().SketchAction->trigger();
    QApplication::processEvents();
    EXPECT_TRUE(texts().empty());
    // The result is read back from the sketch files, so this covers writing and reading together.
    const kavro::sketch::SketchData s = kavro::sketch::ReadSketchFiles();
    ASSERT_EQ(s.points.size(), 1u);
    EXPECT_EQ(s.points[0].code, "2");
    EXPECT_EQ(s.points[0].X, 1000);
    EXPECT_TRUE(s.lines.empty());
    // A sketch without lines still writes its line file, with a length of zero, rather than
    // leaving it out.
    EXPECT_TRUE(std::filesystem::exists(kavro::sketch::SketchLineFile()));
    EXPECT_EQ(std::filesystem::file_size(kavro::sketch::SketchLineFile()), 0u);
}

TEST_F(RouteOutputWindowTest, AdditionalPointNumberedByStationOnEnteringRemarks) {
    page(PageAdditional);
    QTableView* g = grid(Tlukifrm::tabela4);
    at(g, 0, ColHekt);
    // The two station parts are typed and the next three cells are stepped over with Tab, which
    // brings the cursor to "Nr".
    for (const char* t : {"27", "18.456", "", "", ""}) type(g, t);
    EXPECT_EQ(g->currentIndex().column(), 6);  // "Nr"
    type(g, "");
    EXPECT_EQ(g->currentIndex().column(), 10);  // "Uwagi", past the computed X, Y, H
    // The number left blank is made from the station when the cursor reaches the remarks: 27 * 100
    // + 18.456 = 2718.456, rounded to two decimals.
    EXPECT_EQ(c().Data.additional[0].point.number, "2718.46");
    EXPECT_EQ(shown(g, 0, 6), "2718.46");
    // A row with a number keeps it.
    at(g, 1, ColHekt);
    // Same station as above, but "D2" is typed in "Nr", so a number made from the station would
    // show up as a difference.
    for (const char* t : {"27", "18.456", "", "", "", "D2"}) type(g, t);
    EXPECT_EQ(c().Data.additional[1].point.number, "D2");
}

}  // namespace routeoutputwindow_test
