// The adjustment window's dialogs and its drops, pastes and sketch, driven
// the way a user drives them.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDropEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QTabBar>
#include <QTableView>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>
#include <filesystem>
#include <fstream>
#include <functional>
#include <cmath>

#include "compute/adjust/wyrtask.h"

#include "compute/adjust/window/Twyr_frm.h"
#include "compute/adjust/window/adjustdialogs.h"
#include "compute/basic/window/Tobliczfrm.h"
#include "compute/tachymetry/tachydrag.h"
#include "core/pointstore/TPolStr.h"
#include "core/services/sketch/sketch.h"
#include "platform/testsupport/qt_widgets_environment.h"
#include "platform/testsupport/temp_folder.h"
#include "platform/ui/ui.h"
#include "settings/paths.h"

namespace adjustwindow_test {

using namespace kavro::adjust;

// Queues `act` for the modal dialog that the next statement opens. The trigger or click that opens
// it does not return until the dialog closes, so this call has to come first, and `act` has to
// close the dialog or the test hangs.
template <class D>
void onDialog(std::function<void(D&)> act) {
    QTimer::singleShot(0, [act] {
        auto* d = qobject_cast<D*>(QApplication::activeModalWidget());
        // The timer can fire before the dialog is the active modal widget, or while a widget of
        // another type is. It then queues itself again until a D is on top.
        if (!d) return onDialog<D>(act);
        act(*d);
    });
}

// Drives a real Twyr_frm on a temporary folder that stands in for the program directory, with the
// message questions scripted. The window gets a pointer to `clipboard`, so it has to be gone
// before that member is.
class AdjustWindowTest : public kavro::testing::TempFolderTest {
protected:
    void SetUp() override {
        // A fatal failure in the base SetUp only leaves that function. The wrapper stops here too,
        // so nothing below runs without a valid `dir_`.
        ASSERT_NO_FATAL_FAILURE(TempFolderTest::SetUp());
        // ProgramDir is global to the process, so TearDown puts the old value back for the tests
        // that follow.
        savedProgramDir = ProgramDir;
        ProgramDir = dir_;
        // The sketch files go into this folder; the sketch test replaces it with a plain file to
        // make writing fail.
        std::filesystem::create_directories(dir_ + "/bin");
        kavro::calc::CalcEnvironment env;
        env.ProjectsDir = dir_;
        env.Clipboard = &clipboard;
        w = std::make_unique<Twyr_frm>(env);
    }
    void TearDown() override {
        w.reset();
        ProgramDir = savedProgramDir;
        // The sketch test installs a lambda that refers to its own local counter, which no longer
        // exists once the test body has ended.
        kavro::sketch::SketchWindowHook() = nullptr;
        TempFolderTest::TearDown();
    }
    void page(int p) { w->Frame().TabSet1->setCurrentIndex(p); }
    Twyrownania& e() { return w->Controller().Engine; }
    // A drop of `data` on the row of the grid of `p`.
    bool drop(int p, int row, const QByteArray& data, const char* type = kavro::tachy::kTachyDragMimeType) {
        QTableView* g = w->Grid(p);
        // The grid needs a real size for visualRect to give a usable place for the row.
        g->resize(600, 400);
        const QPoint at = g->visualRect(g->model()->index(row, 1)).center();
        QMimeData mime;
        mime.setData(type, data);
        // Both events go to the viewport, because that is the widget on which an item view
        // receives drags. They share `mime`, which therefore has to outlive them.
        QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(g->viewport(), &enter);
        QDropEvent dropped(QPointF(at), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(g->viewport(), &dropped);
        // A refusal at either stage counts as a refused drop, so tests of rejected data need not
        // know which stage said no.
        return enter.isAccepted() && dropped.isAccepted();
    }

    kavro::ui::ScriptedUi ui;
    kavro::ui::ScopedInstall installed{&ui};
    TPolStr clipboard;
    std::unique_ptr<Twyr_frm> w;
    std::string savedProgramDir;
};

TEST_F(AdjustWindowTest, ErrorDialogCancelledKeepsTheTypedValuesAndWritesNothing) {
    e().Distances[0] = {"1", "2", 1500.0};
    page(PageDistances);
    onDialog<Tbledy_dlg>([](Tbledy_dlg& d) {
        EXPECT_EQ(d.windowTitle(), "Wpisanie błędów obserwacji");
        EXPECT_EQ(d.Page(), ErrDistancesKind);
        EXPECT_EQ(d.TabSet1->count(), 8);
        d.Fields[4]->setText("0.005");
        d.Cancel->click();
    });
    w->wpisz_m_btn->trigger();
    EXPECT_EQ(e().Distances[0].M, NoValue);
    EXPECT_FALSE(w->Controller().Modified);
    onDialog<Tbledy_dlg>([](Tbledy_dlg& d) {
        EXPECT_EQ(d.Fields[4]->text().toDouble(), 0.005);  // kept for this opening
        d.Current->click();
    });
    w->wpisz_m_btn->trigger();
    // The error grows with the length: 0.005 plus 0.002 per 1000 of distance, so 1500 gives 0.005
    // + 0.003 = 0.008.
    EXPECT_NEAR(e().Distances[0].M, 0.005 + 0.002 * 1.5, 1e-15);
    EXPECT_TRUE(w->Controller().Modified);
}

TEST_F(AdjustWindowTest, ReportContentsAreStoredOnlyWithOk) {
    QToolButton* co = w->Frame().co_druk;
    EXPECT_EQ(co->text(), "Co drukować?");
    // The order matters: Cancel first leaves Heights on, so the box is found checked again in the
    // second pass, and only then does Ok store the change.
    for (bool ok : {false, true}) {
        onDialog<Tco_druk_wyr>([ok](Tco_druk_wyr& d) {
            EXPECT_TRUE(d.Boxes[6]->isChecked());
            EXPECT_EQ(d.Boxes[6]->text(), "Wysokości");
            d.Boxes[6]->setChecked(false);
            (ok ? d.Ok : d.Cancel)->click();
        });
        co->click();
        EXPECT_EQ(SharedAdjustSettings().Report.Heights, !ok);
    }
    // A new window sets the contents back.
    Twyr_frm another(kavro::calc::CalcEnvironment{});
    EXPECT_TRUE(SharedAdjustSettings().Report.Heights);
}

TEST_F(AdjustWindowTest, TachymetricRowsDropOnDirectionsAndDistances) {
    kavro::tachy::TachyDrag drag;
    drag.Station = "ST7";
    drag.RowIndex = 2;
    drag.Row.Number = "12";
    drag.Row.Direction = 123.4567;
    drag.Row.Distance = 45.67;
    const std::string bytes = kavro::tachy::EncodeTachyDrag(drag);
    // The length is passed explicitly, so a zero byte inside the encoded drag would not cut the
    // data short.
    const QByteArray data(bytes.data(), static_cast<qsizetype>(bytes.size()));
    // The target row is filled beforehand to show that a drop replaces station, target and value
    // but keeps the error 0.001.
    e().Directions[2] = {"A", "B", 1.0, 0.001};
    ASSERT_TRUE(drop(PageDirections, 2, data));
    EXPECT_EQ(e().Directions[2].Station, "ST7");
    EXPECT_EQ(e().Directions[2].Target, "12");
    EXPECT_EQ(e().Directions[2].Value, 123.4567);
    EXPECT_EQ(e().Directions[2].M, 0.001);  // the other columns stay
    EXPECT_TRUE(w->Controller().Modified);
    ASSERT_TRUE(drop(PageDistances, 0, data));
    EXPECT_EQ(e().Distances[0].FromPoint, "ST7");
    EXPECT_EQ(e().Distances[0].Value, 45.67);
    // Other data, or data that is not a drag of the tachymetry window, is refused.
    EXPECT_FALSE(drop(PageDirections, 4, data, "text/plain"));
    // The type is right here and the content is not, the reverse of the line above, so both checks
    // are exercised separately.
    EXPECT_FALSE(drop(PageDirections, 4, "garbage"));
    EXPECT_TRUE(e().Directions[4].Station.empty());
}

TEST_F(AdjustWindowTest, PasteFillsFreeRowsOnly) {
    // Row 4 is the only gap before row 6. Row 0 has X = 0 and still counts as filled, since zero
    // is a coordinate and not a missing value.
    for (int i : {0, 1, 2, 3, 5}) e().Points[static_cast<std::size_t>(i)] = {std::to_string(i + 1), 1.0 * i, 2.0};
    for (const char* n : {"P1", "P2", "P3"}) {
        ClipboardPoint c;
        c.Numer = n;
        c.X = 100;
        c.Y = 200;
        c.H = 300;
        clipboard.AddPoint(c);
    }
    // The paste action depends on the current page, so the page has to be switched before its
    // state is read.
    page(PageAngles);
    EXPECT_FALSE(w->Frame().PasteAction->isEnabled());
    page(PagePoints);
    ASSERT_TRUE(w->Frame().PasteAction->isEnabled());
    w->Frame().PasteAction->trigger();
    EXPECT_EQ(e().Points[4].Number, "P1");
    EXPECT_EQ(e().Points[5].Number, "6");  // filled: passed over
    EXPECT_EQ(e().Points[6].Number, "P2");
    EXPECT_EQ(e().Points[7].Number, "P3");
    EXPECT_EQ(e().Points[7].X, 100);
    EXPECT_TRUE(w->Controller().Modified);
    // On the heights page a row with a number and no height is free.
    e().Heights[0].Number = "Z";
    page(PageHeights);
    w->Frame().PasteAction->trigger();
    EXPECT_EQ(e().Heights[0].Number, "P1");
    // The three points take heights rows 0 to 2, "Z" included, so the last one lands in row 2.
    EXPECT_EQ(e().Heights[2].H, 300);
}

// Of the angle's two arms only the one to "1" is drawn, because "9" has no point row. With the
// direction and the distance that makes three lines, while all three point rows are kept, the
// repeated "2" too.
TEST_F(AdjustWindowTest, SketchLeavesOutLinesWithoutCoordinatesAndSaysWhenItCannotWrite) {
    e().Points[0] = {"1", 0.0, 0.0};
    e().Points[1] = {"2", 100.0, 0.0};
    e().Points[2] = {"2", 100.0, 50.0};  // the later row of a number wins
    e().Angles[0].LeftTarget = "1";
    e().Angles[0].Station = "2";
    e().Angles[0].RightTarget = "9";  // no such point
    e().Angles[0].Value = 50;
    e().Directions[0] = {"1", "2", 10.0};
    e().Distances[0] = {"2", "1", 100.0};
    int shown = 0;
    kavro::sketch::SketchWindowHook() = [&shown] { ++shown; };
    w->Frame().SketchAction->trigger();
    EXPECT_EQ(shown, 1);
    const kavro::sketch::SketchData d = kavro::sketch::ReadSketchFiles();
    EXPECT_EQ(d.points.size(), 3u);
    ASSERT_EQ(d.lines.size(), 3u);
    EXPECT_EQ(d.lines[0].style, 2);
    // 50 comes from the second row numbered "2"; the first would give 0.
    EXPECT_EQ(d.lines[0].Y2, 50);
    EXPECT_EQ(d.lines[1].style, 3);
    EXPECT_EQ(d.lines[2].style, 1);

    std::filesystem::remove_all(dir_ + "/bin");
    write(dir_ + "/bin", "a file where the folder should be");
    // Drops earlier messages, so that the count of one below covers the failed write alone.
    ui.clear();
    w->Frame().SketchAction->trigger();
    // The hook did not run again: after a failed write no sketch window is opened.
    EXPECT_EQ(shown, 1);
    ASSERT_EQ(ui.shown().size(), 1u);
    EXPECT_NE(ui.shown()[0].message.text.find("Nie można zapisać plików rysunku"), std::string::npos);
}

TEST_F(AdjustWindowTest, APickerClosedWithoutOkImportsNothing) {
    // Two stations between T1 and T4. The second length, 1e20, stands for no value, so the import
    // gives two angles but only one distance.
    write(dir_ + "/C1.plg", "[N1]\n1=T1\n[N4]\n1=T4\n[1]\n1=A\n3=100\n4=50\n[2]\n1=B\n3=200\n4=1e20\n");
    // The first pass selects everything and then closes the window, so an empty table afterwards
    // shows that the selection alone imports nothing.
    onDialog<Tszukaj_frm>([](Tszukaj_frm& d) {
        EXPECT_EQ(d.windowTitle(), "Import danych z zadań ciągów poligonowych");
        ASSERT_EQ(d.SrcList->count(), 1);
        d.IncAllBtn->click();
        EXPECT_FALSE(d.IncludeBtn->isEnabled());
        d.close();
    });
    w->Importzcigwpoligonowych1->trigger();
    EXPECT_TRUE(e().Angles[0].Station.empty());
    EXPECT_FALSE(w->Controller().Modified);
    onDialog<Tszukaj_frm>([](Tszukaj_frm& d) {
        d.IncAllBtn->click();
        d.BitBtn1->click();
    });
    w->Importzcigwpoligonowych1->trigger();
    EXPECT_EQ(e().Angles[0].LeftTarget, "T1");
    EXPECT_EQ(e().Angles[1].RightTarget, "T4");
    EXPECT_EQ(e().Distances[0].Value, 50);
    EXPECT_TRUE(e().Distances[1].FromPoint.empty());
    EXPECT_TRUE(w->Controller().Modified);
}

// Compares two task files written on the spot, then works through the marks, where each step
// starts from the state the one before left.
TEST_F(AdjustWindowTest, DisplacementsWindowComputesAndMarksItsRows) {
    auto epoch = [this](const std::string& name, double shift) {
        Twyrownania t;
        const char* numbers[] = {"A", "B", "C"};
        for (int i = 0; i < 3; ++i) {
            TAdjHeight& h = t.Heights[static_cast<std::size_t>(i)];
            h.Number = numbers[i];
            h.H = 100 + i;
            // With a shift of 0.01 the adjusted heights become 100, 101.01 and 102.02: A stays, B
            // rises by 0.01 and C by 0.02. A is the benchmark and gets no row in the result.
            h.HAdj = 100 + i + (i > 0 ? shift * i : 0);
            h.MHAdj = 0.001;
            h.IsBenchmark = i == 0;
        }
        WriteWyrTask(path(name), t);
        return path(name);
    };
    const std::string a = epoch("E1.WYR", 0), b = epoch("E2.WYR", 0.01);
    Twyr_przefrm d(w->Controller());
    EXPECT_EQ(d.windowTitle(), "Obliczenie przemieszczeń");
    // The current epoch alone is loaded without computing.
    d.LoadEpochFile(false, b);
    EXPECT_EQ(d.CurrentField->text(), "E2");
    EXPECT_TRUE(d.Rows().empty());
    ui.clear();
    d.Compute->click();
    ASSERT_EQ(ui.shown().size(), 1u);
    EXPECT_EQ(ui.shown()[0].message.text, "Brak wyrównanych wysokości w danych wyjściowych");
    d.LoadEpochFile(true, a);
    d.LoadEpochFile(false, b);  // with a base: computed
    ASSERT_EQ(d.Rows().size(), 2u);
    EXPECT_NEAR(d.Rows()[1].Displacement, 0.02, 1e-12);
    // The errors of the two epochs add in squares: sqrt(0.001² + 0.001²), about 0.00141.
    EXPECT_NEAR(d.Rows()[1].DisplacementError, std::sqrt(2) * 0.001, 1e-15);
    EXPECT_EQ(d.Grid->rowCount(), 2);
    EXPECT_EQ(d.Grid->item(0, 0)->text(), "B");

    // One character per row in row order, so "01" means that only C is marked.
    auto marks = [&d] {
        std::string m;
        for (const DisplacementRow& r : d.Rows()) m += r.Marked ? '1' : '0';
        return m;
    };
    EXPECT_EQ(marks(), "11");
    d.UnmarkAll->trigger();
    EXPECT_EQ(marks(), "00");
    d.Grid->setCurrentCell(1, 0);
    d.Mark->trigger();
    EXPECT_EQ(marks(), "01");
    d.Invert->trigger();
    EXPECT_EQ(marks(), "10");
    // The signal is emitted without a mouse press, so only the connected slots run. It turns the
    // mark of row 1 back on, and the current cell stays in column 0 where setCurrentCell put it.
    emit d.Grid->cellClicked(1, 3);
    EXPECT_EQ(marks(), "11");
    EXPECT_EQ(d.Grid->item(1, 3)->checkState(), Qt::Checked);
    EXPECT_EQ(d.Grid->currentColumn(), 0);
    // Another file than a task is not read.
    d.LoadEpochFile(true, path("E1.txt"));
    EXPECT_EQ(d.BaseField->text(), "E1");
}

}  // namespace adjustwindow_test
