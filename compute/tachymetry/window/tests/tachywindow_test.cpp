// The tachymetry window's Qt side: the mode buttons and the column titles,
// the reference colours, the renumbering and report dialogs with their
// settings, the sketch menu, and the modes kept in init.INI across windows.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDrag>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QMimeData>
#include <QMouseEvent>
#include <QTest>
#include <QGroupBox>
#include <QRadioButton>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QTreeWidget>

#include "compute/basic/window/Tobliczfrm.h"
#include "compute/tachymetry/window/Ttachimetrfrm.h"
#include "compute/tachymetry/tachydrag.h"
#include "compute/tachymetry/window/tachydialogs.h"
#include "compute/tachymetry/window/tests/worktable_window_fixture.h"
#include "core/codes/codelookups.h"
#include "core/pointstore/TPolStr.h"
#include "core/services/sketch/sketch.h"
#include "platform/ini/inifile.h"
#include "platform/testsupport/qt_widgets_environment.h"
#include "settings/paths.h"

namespace {

using namespace kavro::tachy;

// Each test drives window_, supplied by the base fixture, by triggering actions, emitting signals
// or sending events, then checks the controller behind it, the widgets or init.INI. A test about
// stored settings closes the first window with CanClose() and puts a new one from make() in its
// place, because the stored values are read back by the next window.
class TachyWindowTest : public WorkTableWindowTest<Ttachimetrfrm> {
protected:
    TachyWindowTest() : WorkTableWindowTest(900, 500) {}
    // The column is the model's own number, not the place on screen, so after a header move the
    // caller has to translate with logicalIndex() first.
    QString heading(int column) const {
        return window_->tabela->model()->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
    }
    // Runs `act` on the modal dialog of type D as soon as it shows.
    template <class D>
    void onDialog(std::function<void(D&)> act) {
        // Call this before the action that opens the dialog: that action does not return until the
        // dialog closes, so the timer has to be waiting already and fires inside the dialog's own
        // event loop. The lambda holds a copy of `act`, so a temporary may be passed.
        QTimer::singleShot(0, [this, act] {
            auto* d = qobject_cast<D*>(QApplication::activeModalWidget());
            // With no modal widget yet, or one of another type, the cast gives null and the same
            // action is queued again for the next pass of the event loop.
            if (!d) return onDialog<D>(act);
            act(*d);
        });
    }
};

// Covers the path from mode button to controller to column title, then the reference marks on a
// row, and last what survives into a new window. Columns 3 and 5 are the two whose titles depend
// on the modes.
TEST_F(TachyWindowTest, ModeButtonsRetitleTheColumnsAndMarkTheData) {
    TachyFrame& c = window_->Controller();
    EXPECT_EQ(window_->windowTitle(), "Tachimetria");
    // A fresh installation: slope distances and zenith angles.
    EXPECT_TRUE(window_->przestrzbtn->isChecked());
    EXPECT_TRUE(window_->katbtn->isChecked());
    EXPECT_EQ(heading(3), "Odl. prz.");
    EXPECT_EQ(heading(5), "Kąt zenit.");
    EXPECT_FALSE(c.Modified);
    window_->zredbtn->trigger();
    window_->dhbtn->trigger();
    EXPECT_EQ(c.Distances, DistanceMode::Reduced);
    EXPECT_EQ(c.Verticals, VerticalMode::HeightDifference);
    EXPECT_EQ(heading(3), "Odl. zred.");
    EXPECT_EQ(heading(5), "Dh");
    EXPECT_TRUE(c.Modified);

    // F5 and F6 on the cursor row; the row number shows the kind.
    window_->tabela->setCurrentIndex(window_->tabela->model()->index(1, 1));
    window_->NawBtn->trigger();
    // A mark is kept as a number in the row's values: below 1e10 means set, and NoValue stands for
    // not set.
    EXPECT_LT(c.Rows[1].Values[VReference], 1e10);
    const QModelIndex lp = window_->tabela->model()->index(1, 0);
    EXPECT_EQ(window_->tabela->model()->data(lp, Qt::BackgroundRole).value<QColor>(), QColor(Qt::red));
    // The row is still marked from the step before, so green here is the colour of a row on which
    // both actions have been used, not of naw2 alone.
    window_->naw2->trigger();
    EXPECT_EQ(window_->tabela->model()->data(lp, Qt::BackgroundRole).value<QColor>(), QColor(Qt::green));
    window_->NawBtn->trigger();
    // The second use of NawBtn takes the mark off again. Written as a negated comparison, the
    // check accepts any value that does not count as set.
    EXPECT_FALSE(c.Rows[1].Values[VReference] < 1e10);

    // The modes come back in the next window; the station does not.
    c.Modified = false;
    // CanClose() has to run before make(), since the modes the next window starts with are those
    // stored at closing.
    ASSERT_TRUE(window_->CanClose());
    window_ = make();
    EXPECT_TRUE(window_->zredbtn->isChecked());
    EXPECT_TRUE(window_->dhbtn->isChecked());
    EXPECT_EQ(heading(3), "Odl. zred.");
    EXPECT_EQ(window_->Controller().Rows[1].Values[VReference], NoValue);
}

TEST_F(TachyWindowTest, StationFieldsFeedTheControllerAndComeBackFromIt) {
    TachyFrame& c = window_->Controller();
    window_->edit1->setText("ST7");
    // QLineEdit sends textEdited only for typing, not for setText(), so the test emits it by hand.
    // The controller takes the field over on that signal.
    emit window_->edit1->textEdited("ST7");
    window_->edit2->setText("1.62");
    emit window_->edit2->textEdited("1.62");
    EXPECT_EQ(c.Data.Number, "ST7");
    EXPECT_DOUBLE_EQ(c.Data.InstrumentHeight, 1.62);
    EXPECT_TRUE(c.Modified);
    EXPECT_EQ(window_->Frame().zmod->text(), "Zmieniono");
    // "Nowe dane" (answer No) empties the fields.
    ui_.queueAnswer(kavro::ui::Button::No);
    window_->Frame().NewAction->trigger();
    EXPECT_EQ(window_->edit1->text(), "");
    EXPECT_EQ(window_->edit2->text(), "");
    // An empty height is NoValue and not 0, which would be a real instrument height.
    EXPECT_EQ(c.Data.InstrumentHeight, NoValue);
}

// Start 100, step 2 and prefix P give P100 for row 0. Row 1 is a reference, so it keeps "R" and
// uses up no number, and row 2 becomes P102; had the reference been counted, it would be P104.
TEST_F(TachyWindowTest, RenumberingDialogRenumbersAndRemembersItsValues) {
    TachyFrame& c = window_->Controller();
    c.Rows[0].Number = "1";
    c.Rows[1].Number = "R";
    // This value alone makes row 1 a reference; the letter in its number plays no part.
    c.Rows[1].Values[VReference] = 1;
    c.Rows[2].Number = "3";
    onDialog<Ttach_ren_dlg>([](Ttach_ren_dlg& d) {
        EXPECT_TRUE(d.Group->isVisibleTo(&d));
        d.Edit1->setText("100");
        d.Edit2->setText("2");
        d.Edit3->setText("P");
        d.r1->setChecked(true);
        d.OKBtn->click();
    });
    window_->SpeedButton2->trigger();
    EXPECT_EQ(c.Rows[0].Number, "P100");
    EXPECT_EQ(c.Rows[1].Number, "R");
    EXPECT_EQ(c.Rows[2].Number, "P102");
    // Cancel changes nothing but keeps what was typed.
    onDialog<Ttach_ren_dlg>([](Ttach_ren_dlg& d) {
        // The dialog starts with the values accepted last time, which shows that OK stores them
        // too.
        EXPECT_EQ(d.Edit1->text(), "100");
        d.Edit1->setText("7");
        d.CancelBtn->click();
    });
    window_->SpeedButton2->trigger();
    EXPECT_EQ(c.Rows[0].Number, "P100");
    // A new TIniFile reads the stored text after the dialog has closed: the cancelled "7" is there
    // although the rows still carry the numbers from the first run.
    EXPECT_EQ(TIniFile(ProgramBinFile("init.INI")).ReadString("Tach_ren", "edit1", ""), "7");
}

// Section 13 starts switched off, while 0 and 14 start on. The test flips one box each way, so a
// dialog that could only add or only remove sections would fail.
TEST_F(TachyWindowTest, TheReportDialogSetsTheSwitches) {
    TachyFrame& c = window_->Controller();
    EXPECT_FALSE(c.ReportSwitch(13));
    onDialog<Tco_druk_dlg>([](Tco_druk_dlg& d) {
        EXPECT_TRUE(d.Box(0)->isChecked());
        EXPECT_TRUE(d.Box(14)->isChecked());
        EXPECT_FALSE(d.Box(13)->isChecked());
        // Not every number has a check box. Box() returns null for 12, so a caller going through
        // the numbers must test the pointer.
        EXPECT_EQ(d.Box(12), nullptr);
        d.Box(13)->setChecked(true);
        d.Box(2)->setChecked(false);
        d.OKBtn->click();
    });
    window_->co_druk->trigger();
    EXPECT_TRUE(c.ReportSwitch(13));
    EXPECT_FALSE(c.ReportSwitch(2));
    // Cancel on a fresh installation turns every section on.
    std::filesystem::remove(ProgramBinFile("init.INI"));
    onDialog<Tco_druk_dlg>([](Tco_druk_dlg& d) { d.CancelBtn->click(); });
    window_->co_druk->trigger();
    // The range takes in numbers without a box, such as 12, so ReportSwitch() must answer for
    // those as well.
    for (int k = -1; k <= 21; ++k) EXPECT_TRUE(c.ReportSwitch(k)) << k;
}

// "Wczytaj zadanie" and "Doczytaj zadanie" go through the task browser.
TEST_F(TachyWindowTest, TasksOpenAndAppendThroughTheBrowser) {
    TachyFrame& c = window_->Controller();
    c.Data.Number = "S1";
    c.Rows[0].Number = "1";
    c.Rows[0].Values[VDirection] = 10;
    c.Rows[1].Number = "2";
    c.Rows[1].Values[VDirection] = 20;
    ASSERT_TRUE(c.SaveTaskTo(project() + "/S1.tch"));
    // The rows are emptied so that whatever is found after opening can only have come from the
    // file.
    c.ClearCommand();
    ASSERT_EQ(c.Rows[0].Number, "");
    // Builds the dialog action for one file: it looks for the exact name in column 0, requires a
    // single match, selects it and confirms. The returned lambda keeps only the pointer to the
    // name, so pass a string literal or something that lives as long.
    auto choose = [](const char* name) {
        return [name](TOpentch_frm& d) {
            const QList<QTreeWidgetItem*> found = d.Lista->findItems(name, Qt::MatchExactly, 0);
            ASSERT_EQ(found.size(), 1);
            d.Lista->setCurrentItem(found[0]);
            d.BitBtn1->click();
        };
    };
    onDialog<TOpentch_frm>(choose("S1.tch"));
    window_->Frame().OpenAction->trigger();
    EXPECT_EQ(window_->windowTitle(), "Tachimetria (S1.tch)");
    EXPECT_EQ(window_->edit1->text(), "S1");
    EXPECT_EQ(c.Rows[1].Number, "2");
    // Appended after the last observed row.
    onDialog<TOpentch_frm>(choose("S1.tch"));
    // Rows 0 and 1 are filled by the opening above, so the same two rows land at 2 and 3. Their
    // numbers are kept, and duplicates are accepted.
    window_->SpeedButton3->trigger();
    EXPECT_EQ(c.Rows[2].Number, "1");
    EXPECT_EQ(c.Rows[3].Number, "2");
    EXPECT_TRUE(c.Modified);
    // Cancel in the browser reads nothing.
    c.Modified = false;
    onDialog<TOpentch_frm>([](TOpentch_frm& d) { d.BitBtn2->click(); });
    window_->Frame().OpenAction->trigger();
    // The task file has only two rows, so a number in row 3 shows that the appended data is still
    // there and nothing was loaded over it.
    EXPECT_EQ(c.Rows[3].Number, "2");
    // The title showed S1.tch after the first opening, yet no file name is held here. The check
    // does not tell whether the append or the cancelled opening dropped it.
    EXPECT_TRUE(c.TaskFileName.empty());
}

// "&Ostatnie kody" puts a recent code into the cursor row.
TEST_F(TachyWindowTest, ARecentCodeGoesIntoTheCursorRow) {
    TPolStr clipboard;
    clipboard.Codes = tableCodes_;
    const std::int32_t pgr = CodeIdByText(tableCodes_, "PGR", true);
    const std::int32_t budm = CodeIdByText(tableCodes_, "BUDM", true);
    // A negative id means the text was not found in the code table, and the rest of the test would
    // then say nothing.
    ASSERT_GE(pgr, 0);
    ASSERT_GE(budm, 0);
    clipboard.AddRecentCode(pgr);
    clipboard.AddRecentCode(budm);
    kavro::calc::CalcEnvironment env;
    env.Options = options_;
    env.ProjectsDir = ProjectsDir;
    env.Clipboard = &clipboard;
    // The test builds its own window because it needs this clipboard in the environment. The
    // environment holds a plain pointer to it, so the clipboard is declared before the window and
    // outlives it.
    Ttachimetrfrm w(env, nullptr, true);
    w.tabela->setCurrentIndex(w.tabela->model()->index(2, 1));
    // The entries are read after this signal, which a QMenu sends when it is about to open;
    // emitting it by hand fills the list without showing a menu.
    emit w.kl->aboutToShow();
    const QList<QAction*> items = w.kl->actions();
    ASSERT_EQ(items.size(), 2);
    // The newest code stands first: BUDM was added last and is item 0, so PGR is item 1.
    items[1]->trigger();  // the older one
    EXPECT_EQ(w.Controller().Rows[2].Code, "PGR");
    EXPECT_TRUE(w.Controller().Modified);
}

// "Rysunek" > "&Rysuj": pickets always; references with their sight lines
// only when "Punty nawiązania" is on.
TEST_F(TachyWindowTest, TheSketchMenuChoosesWhatIsDrawn) {
    TachyFrame& c = window_->Controller();
    // The station is written straight into the results, and the rows below get their coordinates
    // directly, so the sketch can be built without running a calculation.
    c.Results.Station = PointRecord{"ST", 100, 200, 10, ""};
    auto put = [&](int i, const char* n, double x, bool reference) {
        c.Rows[i].Number = n;
        c.Rows[i].Values[VX] = x;
        c.Rows[i].Values[VY] = 250;
        c.Rows[i].Values[VReference] = reference ? 1.0 : NoValue;
    };
    put(0, "R", 150, true);
    put(1, "P", 120, false);
    window_->mn_kie->setChecked(true);
    kavro::sketch::SketchData d = c.BuildSketch();
    // Both rows have coordinates, but "R" is a reference and that switch is still off, so one
    // point and one sight line remain.
    ASSERT_EQ(d.points.size(), 1u);
    EXPECT_EQ(d.points[0].number, "P");
    ASSERT_EQ(d.lines.size(), 1u);
    EXPECT_EQ(d.lines[0].style, 3);
    window_->mn_naw->setChecked(true);
    window_->mn_st->setChecked(true);
    d = c.BuildSketch();
    // Two rows and the station make three points. The station adds no sight line, so there are two
    // lines, one for each row.
    ASSERT_EQ(d.points.size(), 3u);
    // The code of a sketch point tells its kind here; no row in this test was given a code of its
    // own.
    EXPECT_EQ(d.points[0].code, "1");
    EXPECT_EQ(d.points[2].code, "2");
    EXPECT_EQ(d.lines.size(), 2u);
}

// Moving the mouse over the grid with the left button held drags the station
// and the cursor row; the station field, cut to 15 characters, becomes the
// station number first.
TEST_F(TachyWindowTest, DraggingTheGridCarriesTheStationAndTheCursorRow) {
    TachyFrame& c = window_->Controller();
    c.Rows[0].Number = "R1";
    c.Rows[0].Values[VReference] = 1;
    c.Rows[1].Number = "105";
    c.Rows[1].Code = "PPZ";
    c.Rows[1].Values[VDistance] = 45.678;
    c.Rows[1].Values[VDirection] = 123.4567;
    c.Rows[1].Values[VVertical] = 99.87;
    c.Rows[1].Values[VTarget] = 1.6;
    c.Rows[1].Values[VX] = 5001.25;
    c.Rows[1].Values[VHeightReference] = 1;
    window_->Refresh();
    window_->edit2->setText("1.55");
    emit window_->edit2->textEdited("1.55");
    // No textEdited follows, so the controller has not been told of this text, and the drag itself
    // must take the field over. "STANOWISKO-" is 11 characters, which leaves room for "0123"
    // within the 15.
    window_->edit1->setText("STANOWISKO-0123456789");  // 21 characters
    QDrag* seen = nullptr;
    std::optional<TachyDrag> carried;
    // RunDrag receives the prepared drag in place of the real drag loop, which would wait for a
    // drop. The data is decoded inside the call. A failed ASSERT here leaves only the lambda, and
    // `carried` then stays empty for the check further down.
    window_->RunDrag = [&](QDrag& d) {
        seen = &d;
        ASSERT_TRUE(d.mimeData()->hasFormat(kTachyDragMimeType));
        carried = DecodeTachyDrag(d.mimeData()->data(kTachyDragMimeType).toStdString());
    };
    QWidget* viewport = window_->tabela->viewport();
    const QPoint at = window_->tabela->visualRect(window_->tabela->model()->index(1, 4)).center();
    // A move without a button drags nothing.
    QMouseEvent hover(QEvent::MouseMove, at, viewport->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &hover);
    EXPECT_EQ(seen, nullptr);
    // The press has to come first: it makes row 1 the current row, and the drag carries the
    // current row.
    QTest::mousePress(viewport, Qt::LeftButton, Qt::NoModifier, at);
    EXPECT_EQ(window_->tabela->currentIndex().row(), 1);
    const QPoint to = at + QPoint(6, 3);
    QMouseEvent move(QEvent::MouseMove, to, viewport->mapToGlobal(to), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &move);
    QTest::mouseRelease(viewport, Qt::LeftButton, Qt::NoModifier, to);
    ASSERT_NE(seen, nullptr);
    EXPECT_EQ(seen->source(), window_->tabela);
    ASSERT_TRUE(carried);
    EXPECT_EQ(c.Data.Number, "STANOWISKO-0123");
    EXPECT_EQ(carried->Station, "STANOWISKO-0123");
    EXPECT_DOUBLE_EQ(carried->InstrumentHeight, 1.55);
    // The row number carried is counted from 1, so grid row 1 travels as 2 and row 0, further
    // down, as 1.
    EXPECT_EQ(carried->RowIndex, 2);
    EXPECT_EQ(carried->Row.Number, "105");
    EXPECT_EQ(carried->Row.Code, "PPZ");
    EXPECT_EQ(carried->Row.Distance, 45.678);
    EXPECT_EQ(carried->Row.Direction, 123.4567);
    EXPECT_EQ(carried->Row.Vertical, 99.87);
    EXPECT_EQ(carried->Row.TargetHeight, 1.6);
    // Values never entered travel as NoValue, so the receiver can tell them from zero.
    EXPECT_EQ(carried->Row.Offset, NoValue);
    EXPECT_EQ(carried->Row.X, 5001.25);
    EXPECT_EQ(carried->Row.Y, NoValue);
    // The two marks travel separately: this row has only the height mark set.
    EXPECT_FALSE(carried->Row.Reference);
    EXPECT_TRUE(carried->Row.HeightReference);

    // The first row, a reference row, as the active row.
    window_->tabela->setCurrentIndex(window_->tabela->model()->index(0, 1));
    // Called directly, MakeDragData() leaves the data with the caller, who must delete it; in a
    // real drag the QDrag owns it. It follows the current index, with no mouse event needed.
    QMimeData* data = window_->MakeDragData();
    carried = DecodeTachyDrag(data->data(kTachyDragMimeType).toStdString());
    delete data;
    ASSERT_TRUE(carried);
    EXPECT_EQ(carried->RowIndex, 1);
    EXPECT_EQ(carried->Row.Number, "R1");
    EXPECT_TRUE(carried->Row.Reference);
}

// Enter and the arrows between the station fields and the grid; Ctrl+End
// to the first row not in use.
TEST_F(TachyWindowTest, StationFieldKeysAndCtrlEndMoveTheCursor) {
    window_->activateWindow();
    // hasFocus() is true only in the active window, so the cases below would fail without this
    // wait.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window_.get()));
    QWidget* grid = window_->tabela;
    // A case whose `from` and `to` are the same field checks that the key does not move the focus.
    struct Case {
        QWidget* from;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        QWidget* to;
        const char* what;
    } cases[] = {
        {window_->edit1, Qt::Key_Return, Qt::NoModifier, window_->edit2, "station Enter"},
        {window_->edit1, Qt::Key_Right, Qt::ControlModifier, window_->edit2, "station Ctrl+Right"},
        {window_->edit1, Qt::Key_Down, Qt::NoModifier, grid, "station Down"},
        {window_->edit2, Qt::Key_Down, Qt::NoModifier, grid, "height Down"},
        {window_->edit2, Qt::Key_Enter, Qt::KeypadModifier, grid, "height keypad Enter"},
        {window_->edit2, Qt::Key_Tab, Qt::NoModifier, grid, "height Tab"},
        {window_->edit2, Qt::Key_Right, Qt::ControlModifier, grid, "height Ctrl+Right"},
        {window_->edit2, Qt::Key_Left, Qt::ControlModifier, window_->edit1, "height Ctrl+Left"},
        // Plain arrows stay in the field.
        {window_->edit1, Qt::Key_Right, Qt::NoModifier, window_->edit1, "station Right"},
        {window_->edit2, Qt::Key_Left, Qt::NoModifier, window_->edit2, "height Left"},
    };
    for (const Case& c : cases) {
        // The focus is set anew for each case, so no case depends on where the one before ended.
        c.from->setFocus();
        ASSERT_TRUE(c.from->hasFocus()) << c.what;
        QTest::keyClick(c.from, c.key, c.modifiers);
        EXPECT_TRUE(c.to->hasFocus()) << c.what;
    }
    window_->edit1->setFocus();
    EXPECT_EQ(window_->Frame().header1->text(), "Numer stanowiska");
    window_->edit2->setFocus();
    EXPECT_EQ(window_->Frame().header1->text(), "Wysokość instrumentu");

    // Rows with a number or only a direction are in use; a code alone is not.
    TachyFrame& t = window_->Controller();
    t.Rows[0].Number = "1";
    t.Rows[1].Values[VDirection] = 12;
    t.Rows[2].Number = "3";
    t.Rows[3].Code = "AB";
    t.Rows[4].Number = "5";
    window_->Refresh();
    grid->setFocus();
    window_->tabela->setCurrentIndex(window_->tabela->model()->index(4, 6));
    // Rows 0 to 2 are in use and row 3 has only a code, so the cursor goes up from row 4 to row 3.
    // It takes the first gap, not the row after the last one in use, and lands in column 1.
    QTest::keyClick(grid, Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(window_->tabela->currentIndex().row(), 3);
    EXPECT_EQ(window_->tabela->currentIndex().column(), 1);
    // Every row in use: the cursor stays.
    for (int i = 0; i < kMaxRows; ++i) t.Rows[i].Number = std::to_string(i + 1);
    window_->tabela->setCurrentIndex(window_->tabela->model()->index(7, 4));
    QTest::keyClick(grid, Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(window_->tabela->currentIndex().row(), 7);
    EXPECT_EQ(window_->tabela->currentIndex().column(), 4);
}

TEST_F(TachyWindowTest, LeavingTheCodeColumnPutsTheCodeInCapitals) {
    TachyFrame& c = window_->Controller();
    // The conversion is tested with this action switched on; the test says nothing about the case
    // when it is off.
    window_->Frame().CodesAction->setChecked(true);
    // The letter "ż" lies outside ASCII, so a conversion that handles only a to z would fail the
    // last check.
    c.Rows[0].Code = "żb1";
    c.Rows[1].Code = "ab";
    window_->Refresh();
    QAbstractItemModel* m = window_->tabela->model();
    window_->tabela->setCurrentIndex(m->index(0, 2));
    // Down the code column: the row left keeps its code as typed.
    window_->tabela->setCurrentIndex(m->index(1, 2));
    EXPECT_EQ(c.Rows[0].Code, "żb1");
    // Leaving column 2 to either side converts the row being left: here to the right, and below to
    // the left for row 0.
    window_->tabela->setCurrentIndex(m->index(1, 3));
    EXPECT_EQ(c.Rows[1].Code, "AB");
    EXPECT_EQ(m->data(m->index(1, 2), Qt::DisplayRole).toString(), "AB");
    window_->tabela->setCurrentIndex(m->index(0, 2));
    window_->tabela->setCurrentIndex(m->index(0, 1));
    EXPECT_EQ(c.Rows[0].Code, "ŻB1");
}

// The columns move by their headings and keep their meaning; closing writes
// the order as Col0 to Col10, and a new window starts in the default order.
TEST_F(TachyWindowTest, MovedColumnsKeepTheirCellsAndAreWrittenAtClose) {
    TachyFrame& c = window_->Controller();
    c.Rows[0].Number = "7";
    c.Rows[0].Values[VDirection] = 250;
    window_->Refresh();
    QHeaderView* h = window_->tabela->horizontalHeader();
    ASSERT_TRUE(h->sectionsMovable());
    // Both arguments are places on screen. The first move gives 0, 4, 1, 2, 3, 5 and so on; the
    // second brings the last column to place 8 and pushes 8 and 9 one place on, which is the order
    // expected below.
    h->moveSection(4, 1);  // "Kierunek" in front of "Numer"
    h->moveSection(10, 8);  // "H" before "X"
    EXPECT_EQ(h->logicalIndex(1), 4);
    EXPECT_EQ(h->logicalIndex(2), 1);
    const QAbstractItemModel* m = window_->tabela->model();
    // The model knows nothing of the move, so each place on screen is turned into a model column
    // before its cell is read.
    EXPECT_EQ(m->data(m->index(0, h->logicalIndex(1)), Qt::DisplayRole).toString().toDouble(), 250);
    EXPECT_EQ(m->data(m->index(0, h->logicalIndex(2)), Qt::DisplayRole).toString(), "7");
    // A mode switch retitles the columns where they stand.
    window_->dhbtn->trigger();
    EXPECT_EQ(h->logicalIndex(1), 4);
    EXPECT_EQ(m->headerData(h->logicalIndex(5), Qt::Horizontal, Qt::DisplayRole).toString(), "Dh");
    const std::array<int, 11> expected{0, 4, 1, 2, 3, 5, 6, 7, 10, 8, 9};
    EXPECT_EQ(window_->ColumnMap(), expected);
    c.Modified = false;
    ASSERT_TRUE(window_->CanClose());
    TIniFile ini(ProgramBinFile("init.INI"));
    // Col<i> holds the model column standing at place i. The default of -1 is no column number, so
    // a missing key fails the check.
    for (int i = 0; i < 11; ++i)
        EXPECT_EQ(ini.ReadInteger(kSettingsSection, "Col" + std::to_string(i), -1), expected[static_cast<std::size_t>(i)])
            << "Col" << i;
    window_ = make();
    for (int i = 0; i < 11; ++i) EXPECT_EQ(window_->tabela->horizontalHeader()->logicalIndex(i), i);
}

// The browser's folder list climbs and enters folders; its sort column
// (sizes by value) comes back from [Inne] sort_open_tch.
TEST_F(TachyWindowTest, BrowserFoldersAndItsSortColumn) {
    const std::string top = project() + "/zadania";
    std::filesystem::create_directories(top + "/stare");
    // Writes a task file of an exact size. The two header lines take 9 bytes and semicolons fill
    // the rest, so `bytes` must be at least 9 or the subtraction wraps round. Binary mode keeps
    // each line end at one byte.
    auto write = [](const std::string& path, std::size_t bytes) {
        std::ofstream f(path, std::ios::binary);
        f << "[0]\nST=A\n" << std::string(bytes - 9, ';');
    };
    write(top + "/A.tch", 999);
    write(top + "/B.tch", 1000);
    write(top + "/C.tch", 10);
    write(top + "/stare/D.tch", 50);
    // Reads the names in the order the list shows them, so it checks the contents and the sorting
    // at once.
    auto names = [](const TOpentch_frm& d) {
        std::vector<std::string> out;
        for (int i = 0; i < d.Lista->topLevelItemCount(); ++i) out.push_back(d.Lista->topLevelItem(i)->text(0).toStdString());
        return out;
    };
    {
        TOpentch_frm d(top, "Tachimetria (*.tch)|*.tch", 0, "tch");
        d.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
        EXPECT_EQ(d.Dirlabel->text().toStdString(), top);
        ASSERT_EQ(d.DirectoryListBox1->count(), 2);
        EXPECT_EQ(d.DirectoryListBox1->item(0)->text(), "..");
        EXPECT_EQ(d.DirectoryListBox1->item(1)->text(), "stare");
        EXPECT_EQ(names(d), (std::vector<std::string>{"A.tch", "B.tch", "C.tch"}));
        // The signal is emitted directly because the gesture that activates an item depends on the
        // platform's style.
        emit d.DirectoryListBox1->itemActivated(d.DirectoryListBox1->item(1));
        EXPECT_EQ(d.Folder(), top + "/stare");
        EXPECT_EQ(names(d), std::vector<std::string>{"D.tch"});
        emit d.DirectoryListBox1->itemActivated(d.DirectoryListBox1->item(0));
        EXPECT_EQ(d.Folder(), top);
        // "Rozmiar" clicked: 10, 999, 1,000 (not as texts).
        QHeaderView* header = d.Lista->header();
        // The click goes to the middle of section 3, in the coordinates of the header's viewport,
        // which is where the header receives mouse events.
        QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier,
                          QPoint(header->sectionViewportPosition(3) + header->sectionSize(3) / 2, header->height() / 2));
        ASSERT_EQ(d.Lista->sortColumn(), 3);
        // The first click may sort either way, so the order is brought to ascending before it is
        // compared. Compared as text, 1000 would come before 999 and B.tch before A.tch.
        if (d.Lista->header()->sortIndicatorOrder() == Qt::DescendingOrder) d.Lista->sortByColumn(3, Qt::AscendingOrder);
        EXPECT_EQ(names(d), (std::vector<std::string>{"C.tch", "A.tch", "B.tch"}));
        d.BitBtn2->click();
    }
    // The dialog was left with Cancel and is gone by now, so the sort column is stored without a
    // file being chosen.
    EXPECT_EQ(TIniFile(ProgramBinFile("init.INI")).ReadInteger("Inne", TOpentch_frm::kSortKey, -1), 3);
    // This dialog is never shown: the list is already filled and sorted once it has been
    // constructed.
    TOpentch_frm again(top, "Tachimetria (*.tch)|*.tch", 0, "tch");
    EXPECT_EQ(again.Lista->sortColumn(), 3);
    EXPECT_EQ(names(again), (std::vector<std::string>{"C.tch", "A.tch", "B.tch"}));
}

}  // namespace
