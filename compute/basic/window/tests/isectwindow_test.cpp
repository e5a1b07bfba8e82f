// The intersections window over its controller: task edits outside the
// grids set the modified flag, a degenerate angle is reported and stores
// nothing, "Nowe dane" empties the current page only.
#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QAction>
#include <QApplication>
#include <QFocusEvent>
#include <QFont>
#include <QPalette>
#include <QLabel>
#include <QLineEdit>
#include <QTabBar>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>

#include "compute/basic/window/Tobliczfrm.h"
#include "compute/basic/window/Twciecia_frm.h"
#include "core/pointstore/tests/pointstore_fixture.h"
#include "platform/testsupport/qt_widgets_environment.h"

namespace {

using kavro::calc::IsectFrame;
using kavro::isect::NoValue;

// Drives the window by its widgets and actions and checks the controller behind it. grids[g]
// belongs to page g, so one number names both.
class IsectWindowTest : public pointstore_test::PointStoreFixture {
protected:
    void SetUp() override {
        PointStoreFixture::SetUp();
        window_ = std::make_unique<Twciecia_frm>();
        IsectFrame& f = window_->Frame();
        f.Env.Options = options_;
        f.Env.ProjectsDir = ProjectsDir;
        f.Env.Options.WorkTableName = "T1";
        f.AttachPointTables(&list());
        window_->show();
    }
    void TearDown() override {
        // The controller belongs to the window, so the point tables are released while it still
        // exists; after reset() Frame() would have nothing to return.
        window_->Frame().ReleasePointTables();
        window_.reset();
        PointStoreFixture::TearDown();
    }
    bool edit(int grid, int row, int column, const QString& text) {
        QAbstractItemModel& m = *window_->grids[grid]->model();
        return m.setData(m.index(row, column), text, Qt::EditRole);
    }
    std::unique_ptr<Twciecia_frm> window_;
};

TEST_F(IsectWindowTest, EditsOfTheTaskOutsideTheGridsSetModified) {
    IsectFrame& f = window_->Frame();
    EXPECT_EQ(window_->windowTitle(), "Wcięcia");
    EXPECT_EQ(window_->Form().TabSet1->count(), 6);
    struct Case {
        const char* what;
        std::function<void()> act;
    } cases[] = {
        {"side", [&] { QTest::keyClicks(window_->lewy, "60"); }},
        {"angle", [&] { QTest::keyClicks(window_->kat_b, "12.5"); }},
        {"instrument height", [&] { QTest::keyClicks(window_->hi_sf, "1.5"); }},
        {"error",
         [&] {
             // The field already shows the a-priori error, so without clearing it the typed text
             // would join on to it.
             window_->mki->clear();
             QTest::keyClicks(window_->mki, "0.002");
         }},
        {"angle table", [&] { window_->tabela31->item(0, 1)->setText("12"); }},
        {"mode", [&] { window_->dhbtn->click(); }},
    };
    for (const Case& c : cases) {
        // The flag is lowered before each act; otherwise the first edit would hide a later one
        // that fails to set it.
        f.Modified = false;
        c.act();
        EXPECT_TRUE(f.Modified) << c.what;
        EXPECT_EQ(window_->Form().zmod->text(), "Zmieniono") << c.what;
    }
    EXPECT_EQ(f.Data.linear.lewy, 60);
    EXPECT_EQ(f.Data.resection.kat_b, 12.5);
    EXPECT_EQ(f.Data.combined.hi_sf, 1.5);
    // The field mki writes the record's mk, and cell (0, 1) of tabela31 is the left point's number
    // of the first angle.
    EXPECT_EQ(f.Data.adjusted.mk, 0.002);
    EXPECT_EQ(f.Data.adjusted.angles[0].left.number, "12");
    EXPECT_EQ(f.Data.adjusted.Zenit, 0);
    EXPECT_EQ(window_->tabela32->horizontalHeaderItem(4)->text(), "Przew.");
}

TEST_F(IsectWindowTest, ZeroAngleIsReportedAndNothingIsStored) {
    window_->Form().TabSet1->setCurrentIndex(1);
    EXPECT_EQ(window_->Frame().Page, 1);
    // L lies at (0, 0) and P at (100, 0); W gets a number and no coordinates, as these are the
    // result.
    ASSERT_TRUE(edit(1, 0, 1, "L"));
    ASSERT_TRUE(edit(1, 0, 3, "0"));
    ASSERT_TRUE(edit(1, 0, 4, "0"));
    ASSERT_TRUE(edit(1, 1, 1, "P"));
    ASSERT_TRUE(edit(1, 1, 3, "100"));
    ASSERT_TRUE(edit(1, 1, 4, "0"));
    ASSERT_TRUE(edit(1, 2, 1, "W"));
    // With an angle of 0 at L the ray towards W runs along the base line L-P, so there is no
    // triangle to solve, whatever the angle at P.
    QTest::keyClicks(window_->lewy_kat, "0");
    QTest::keyClicks(window_->prawy_kat, "50");
    window_->Form().ComputeAction->trigger();
    ASSERT_EQ(ui_.shown().size(), 1u);
    EXPECT_EQ(ui_.shown()[0].message.text, "Złe dane !");
    EXPECT_TRUE(rows().empty());
    EXPECT_EQ(window_->Frame().Grid1[2].Values[IsectFrame::kX], NoValue);

    // Two equal angles put W over the middle of the base, so its X is (0 + 100) / 2 = 50.
    window_->lewy_kat->clear();
    QTest::keyClicks(window_->lewy_kat, "50");
    window_->Form().ComputeAction->trigger();
    EXPECT_EQ(rows().size(), 3u);
    EXPECT_EQ(window_->grids[1]->model()->index(2, 3).data().toString(), "50.00");
}

TEST_F(IsectWindowTest, NewDataEmptiesOnlyTheCurrentPage) {
    IsectFrame& f = window_->Frame();
    // Typed for the combined page while the first page is shown, so that there is data on a page
    // other than the emptied one.
    QTest::keyClicks(window_->hi_sf, "1.5");
    window_->Form().TabSet1->setCurrentIndex(5);
    ASSERT_TRUE(edit(5, 0, 1, "S1"));
    f.Modified = false;
    window_->Form().NewAction->trigger();
    EXPECT_EQ(f.Grid5[0].Number, "");
    EXPECT_EQ(f.Data.combined.hi_sf, 1.5);
    EXPECT_EQ(window_->hi_sf->text(), "1.50");  // the H decimals of the options
}

TEST_F(IsectWindowTest, RowLabelsAndTheComputedCellsOfEachGrid) {
    const char* const sides[] = {"Punkt lewy - L", "Punkt prawy - P", "Punkt wcinany - W"};
    const char* const known[] = {"Punkt nawiązania 1", "Punkt nawiązania 2", "Punkt nawiązania 3", "Punkt wcinany W"};
    for (int g = 0; g < 4; ++g) {
        QAbstractItemModel& m = *window_->grids[g]->model();
        const int rows = g < 2 ? 3 : 4;
        for (int r = 0; r < rows; ++r)
            EXPECT_EQ(m.data(m.index(r, 0)).toString().toStdString(), g < 2 ? sides[r] : known[r]) << g << " " << r;
    }
    // Cells the user types into, and the result cells of the new point that only the
    // computation or a fetch fills.
    struct Case {
        int grid, row, column;
        bool editable;
    } cases[] = {
        {0, 0, 3, true},  {0, 2, 1, true},  {0, 2, 3, false}, {0, 2, 4, false}, {1, 2, 3, false}, {1, 1, 4, true},
        {2, 3, 3, false}, {2, 3, 4, false}, {2, 2, 3, true},  {3, 3, 5, false}, {3, 3, 6, true},  {3, 0, 5, true},
        {4, 5, 1, true},  {4, 5, 3, false}, {4, 5, 9, false}, {4, 0, 9, true},  {4, 0, 10, false}, {4, 0, 2, false},
        {5, 2, 1, true},  {5, 2, 3, false}, {5, 2, 8, false}, {5, 1, 8, true},
    };
    // The new point is row 2 of grids 0, 1 and 5, row 3 of grids 2 and 3, and row 5 of grid 4. Its
    // number is open and its coordinates are closed, but column 6 of grid 3, the target height,
    // stays open in that row too.
    for (const Case& c : cases) {
        EXPECT_EQ(window_->Form().CellEditable(window_->grids[c.grid], c.row, c.column), c.editable)
            << c.grid << " " << c.row << " " << c.column;
        // CellEditable() is just the answer; for closed cells the test also proves that the model
        // refuses the write. Open cells aren't written in this loop, so the rows stay empty.
        if (!c.editable) {
            EXPECT_FALSE(edit(c.grid, c.row, c.column, "5")) << c.grid << " " << c.row << " " << c.column;
        }
    }
    // The number of W stays open to typing.
    window_->Form().SetPage(0);
    ASSERT_TRUE(edit(0, 2, 1, "1"));
    EXPECT_EQ(window_->Frame().Grid0[2].Number, "1");
}

TEST_F(IsectWindowTest, HintsOfTheCombinedAndSpatialGrids) {
    QLabel* header = window_->Form().header1;
    struct Case {
        int page, row, column;
        const char* hint;  // nullptr: the line stays as it was
    } cases[] = {
        {4, 0, 1, "Numer 1 punktu nawiązania"}, {4, 2, 6, "Kierunek 3 punktu nawiązania"},
        {4, 5, 3, "Współ. X punktu wcinanego"},  {4, 5, 9, "Wysokość celu punktu wcinanego"},
        {4, 1, 11, nullptr},                     {5, 0, 6, "Wysokość instrumentu"},
        {5, 2, 8, "Kąt pionowy"},                {0, 1, 3, nullptr},
    };
    // In the combined grid the row gives the number in the hint: row 2 speaks of point 3. Row 5 is
    // the new point and has its own wording.
    for (const Case& c : cases) {
        window_->Form().SetPage(c.page);
        // The marker is set after the page change and before the move, so it shows whether the
        // move itself wrote the line.
        header->setText("before");
        QTableView* grid = window_->grids[c.page];
        grid->setCurrentIndex(grid->model()->index(c.row, c.column));
        EXPECT_EQ(header->text().toStdString(), c.hint ? c.hint : "before") << c.page << " " << c.row << " " << c.column;
    }
    window_->Form().SetPage(4);
    header->setText("before");
    // The event is sent straight to the field, so the hint can be tested without an active window,
    // which real focus needs.
    QFocusEvent in(QEvent::FocusIn);
    QApplication::sendEvent(window_->hi_sf, &in);
    EXPECT_EQ(header->text().toStdString(), "Wysokość instrumentu");
}

TEST_F(IsectWindowTest, LabelFontAndTheColoursOfTheComputedCells) {
    for (int g = 0; g < 6; ++g) {
        const QAbstractItemModel& m = *window_->grids[g]->model();
        const QVariant label = m.data(m.index(0, 0), Qt::FontRole);
        // The first column of grids 0 to 4 holds the row labels in 8 points; grid 5 has no font of
        // its own there and answers with an invalid value.
        if (g < 5) {
            ASSERT_TRUE(label.canConvert<QFont>()) << g;
            EXPECT_EQ(label.value<QFont>().pointSize(), 8) << g;
        } else {
            EXPECT_FALSE(label.isValid());
        }
        EXPECT_FALSE(m.data(m.index(0, 1), Qt::FontRole).isValid()) << g;
    }
    // none is an invalid colour. A cell without a background of its own is turned into the same
    // below, so one comparison covers both.
    const QColor none, white(Qt::white), silver(192, 192, 192);
    // Read from the grid because the button colour depends on the style in use.
    const QColor face = window_->grids[5]->palette().color(QPalette::Button);
    struct Case {
        int grid, row, column;
        QColor colour;
    } cases[] = {
        {0, 2, 3, white}, {0, 2, 4, white}, {0, 2, 1, none},  {0, 1, 3, none},   {1, 2, 4, white},
        {2, 3, 3, white}, {2, 2, 3, none},  {3, 3, 5, white}, {3, 3, 6, none},   {3, 0, 5, none},
        {4, 5, 3, silver}, {4, 5, 12, silver}, {4, 0, 10, silver}, {4, 2, 12, silver}, {4, 0, 9, none},
        {4, 5, 1, none},  {5, 2, 3, face},  {5, 2, 8, face},  {5, 1, 3, none},   {5, 2, 1, none},
    };
    // The closed cells tried here are white in grids 0 to 3, silver in grid 4 and button-coloured
    // in grid 5. In grid 4 columns 10 and 12 are silver in rows of known points as well.
    for (const Case& c : cases) {
        const QAbstractItemModel& m = *window_->grids[c.grid]->model();
        const QVariant v = m.data(m.index(c.row, c.column), Qt::BackgroundRole);
        const QColor got = v.isValid() ? v.value<QColor>() : QColor();
        EXPECT_EQ(got, c.colour) << c.grid << " " << c.row << " " << c.column;
    }
}

TEST_F(IsectWindowTest, UpDownAndEnterMoveBetweenGridsAndFields) {
    // Real focus needs an active window, so the test stops here if the window can't become active.
    window_->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window_.get(), 2000));
    auto grid = [&](int g) -> QWidget* { return window_->grids[g]; };
    struct Case {
        int page;
        QWidget* from;
        int row, column;  // the grid's current cell
        Qt::Key key;
        QWidget* to;
    } cases[] = {
        {0, grid(0), 2, 1, Qt::Key_Down, window_->lewy},
        {0, grid(0), 2, 1, Qt::Key_Return, window_->lewy},
        {0, grid(0), 1, 1, Qt::Key_Down, grid(0)},
        {1, grid(1), 2, 4, Qt::Key_Enter, window_->lewy_kat},
        {2, grid(2), 3, 1, Qt::Key_Down, window_->kat_a},
        {2, grid(2), 2, 1, Qt::Key_Return, grid(2)},
        {4, grid(4), 5, 6, Qt::Key_Down, window_->hi_sf},
        {4, grid(4), 4, 6, Qt::Key_Down, grid(4)},
        {0, window_->lewy, -1, -1, Qt::Key_Up, grid(0)},
        {0, window_->lewy, -1, -1, Qt::Key_Return, window_->prawy},
        {0, window_->prawy, -1, -1, Qt::Key_Up, window_->lewy},
        {1, window_->lewy_kat, -1, -1, Qt::Key_Up, grid(1)},
        {1, window_->lewy_kat, -1, -1, Qt::Key_Return, window_->prawy_kat},
        {1, window_->prawy_kat, -1, -1, Qt::Key_Up, window_->lewy_kat},
        {2, window_->kat_a, -1, -1, Qt::Key_Up, grid(2)},
        {2, window_->kat_a, -1, -1, Qt::Key_Enter, window_->kat_b},
        {2, window_->kat_b, -1, -1, Qt::Key_Up, window_->kat_a},
        {0, window_->prawy, -1, -1, Qt::Key_Return, window_->prawy},
    };
    // Down or Enter leaves a grid from its last row: row 2 on pages 0 and 1, row 3 on page 2, row
    // 5 on page 4. From a row higher up the focus stays in the grid. Up from the first field leads
    // back, and Enter in prawy, the last field, stays there.
    for (const Case& c : cases) {
        // A widget on a hidden page can't take the focus, so the page comes first.
        window_->Form().SetPage(c.page);
        if (auto* view = qobject_cast<QTableView*>(c.from))
            view->setCurrentIndex(view->model()->index(c.row, c.column));
        c.from->setFocus();
        QApplication::processEvents();
        ASSERT_EQ(QApplication::focusWidget(), c.from) << c.from->objectName().toStdString();
        QTest::keyClick(c.from, c.key);
        EXPECT_EQ(QApplication::focusWidget(), c.to)
            << c.page << " " << c.from->objectName().toStdString() << " " << c.row << " key " << c.key;
    }
}

TEST_F(IsectWindowTest, EnterElsewhereMovesToTheNextCellAsTabDoes) {
    window_->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window_.get(), 2000));
    struct Case {
        int grid, row, column;
        bool editing;  // a cell editor open, with a typed value
        int toRow, toColumn;
    } cases[] = {
        // From the number past the hidden code column.
        {0, 0, 1, false, 0, 3}, {1, 1, 3, false, 1, 4}, {2, 2, 1, true, 2, 3},
        {4, 2, 3, false, 2, 4}, {4, 1, 1, true, 1, 3},  {5, 0, 3, false, 0, 4},
        {3, 1, 5, false, 1, 5},  // the adjusted page: Enter only ends the edit
    };
    for (const Case& c : cases) {
        QTableView* view = window_->grids[c.grid];
        window_->Form().SetPage(c.grid);
        view->setFocus();
        view->setCurrentIndex(view->model()->index(c.row, c.column));
        QWidget* target = view;
        // With an open editor the keys belong to the editor, which has the focus, and not to the
        // view. The 7 typed there must survive the move, as checked at the end.
        if (c.editing) {
            view->edit(view->currentIndex());
            QApplication::processEvents();
            target = QApplication::focusWidget();
            QTest::keyClicks(target, "7");
        }
        QTest::keyClick(target, Qt::Key_Return);
        QApplication::processEvents();
        EXPECT_EQ(QApplication::focusWidget(), view) << c.grid << " " << c.row << " " << c.column;
        EXPECT_EQ(view->currentIndex().row(), c.toRow) << c.grid << " " << c.row << " " << c.column;
        EXPECT_EQ(view->currentIndex().column(), c.toColumn) << c.grid << " " << c.row << " " << c.column;
        if (c.editing) {
            EXPECT_EQ(view->model()->index(c.row, c.column).data().toString(), "7") << c.grid;
        }
    }
}

TEST_F(IsectWindowTest, EnterInACellEditorKeepsTheTypedValue) {
    window_->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window_.get(), 2000));
    // Types into a cell through its editor and ends with the given key. Events are run twice:
    // first so that the editor gets the focus, then so that the commit and the move are finished
    // before the caller looks.
    auto typeInto = [&](int g, int row, int column, const char* text, Qt::Key key) {
        QTableView* view = window_->grids[g];
        window_->Form().SetPage(g);
        view->setFocus();
        view->setCurrentIndex(view->model()->index(row, column));
        view->edit(view->currentIndex());
        QApplication::processEvents();
        QWidget* editor = QApplication::focusWidget();
        EXPECT_NE(editor, view);
        EXPECT_EQ(editor->parentWidget(), view->viewport());
        QTest::keyClicks(editor, text);
        QTest::keyClick(editor, key);
        QApplication::processEvents();
    };
    // The last row of the linear page goes on to "Bok lewy" with the number kept.
    typeInto(0, 2, 1, "W7", Qt::Key_Return);
    // The value must be written before the focus leaves the grid, or the number would be lost with
    // the editor.
    EXPECT_EQ(window_->Frame().Grid0[2].Number, "W7");
    EXPECT_EQ(QApplication::focusWidget(), window_->lewy);
    // Down from the station row of the combined page, with its number kept.
    typeInto(4, 5, 1, "S9", Qt::Key_Down);
    EXPECT_EQ(window_->Frame().Grid4[5].Number, "S9");
    EXPECT_EQ(QApplication::focusWidget(), window_->hi_sf);
    // On the adjusted page Enter ends the edit and stays in the grid.
    typeInto(3, 1, 6, "1.6", Qt::Key_Return);
    EXPECT_EQ(window_->Frame().Grid3[1].Values[IsectFrame::kHci], 1.6);
    EXPECT_EQ(QApplication::focusWidget(), window_->grids[3]);
}

}  // namespace
