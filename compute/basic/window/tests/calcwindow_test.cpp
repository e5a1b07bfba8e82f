// The Qt frame of the computation windows over the frame's small test
// computation: edits, fetch by number, row commands and closing.
#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QTest>

#include "compute/basic/tests/listframe.h"
#include "compute/basic/window/Tobliczfrm.h"
#include "core/pointstore/TPolStr.h"
#include "core/pointstore/tests/pointstore_fixture.h"
#include "platform/testsupport/qt_widgets_environment.h"
#include "settings/paths.h"

namespace {

using calcframe_test::ListFrame;
using kavro::calc::GridColumn;
using kavro::calc::NoValue;
using kavro::ui::Button;

// Each test gets one grid over frame_.Rows. The tests act through the grid, its model or the
// window's actions and then look at frame_, which shows whether an edit really reached the data.
class CalcWindowTest : public pointstore_test::PointStoreFixture {
protected:
    void SetUp() override {
        PointStoreFixture::SetUp();
        frame_.Env.Options = options_;
        frame_.Env.ProjectsDir = ProjectsDir;
        frame_.Env.Options.WorkTableName = "T1";
        // The work table is named first: attaching goes by the options as they stand, and the test
        // without a work table clears the name and attaches again.
        frame_.AttachPointTables(&list());
        window_ = std::make_unique<Tobliczfrm>(frame_);
        const int page = window_->AddPage("Punkty");
        // The tests address columns by position: 1 number, 2 code, 3 X, 4 Y, 5 H. H is read-only
        // like Lp, and a code of more than 5 characters is cut to 5.
        grid_ = window_->AddGrid(page, frame_.Rows,
                                 {{"Lp", GridColumn::Kind::Lp, -1, GridColumn::Decimals::XY, 0, true, 3},
                                  {"Numer", GridColumn::Kind::Number, -1, GridColumn::Decimals::XY, 0, false, 12},
                                  {"Kod", GridColumn::Kind::Code, -1, GridColumn::Decimals::XY, 0, false, 5},
                                  {"X", GridColumn::Kind::Value, 0, GridColumn::Decimals::XY, 0, false, 10},
                                  {"Y", GridColumn::Kind::Value, 1, GridColumn::Decimals::XY, 0, false, 10},
                                  {"H", GridColumn::Kind::Value, 2, GridColumn::Decimals::H, 0, true, 8}});
        // 0, 1, 2 are places in a row's Values for X, Y and H, not grid columns, which would be 3,
        // 4 and 5.
        window_->SetFetch(grid_, 0, 1, 2);
        window_->SetPasteGrid(grid_, 0, 1, 2);
        window_->resize(700, 400);
        window_->show();
    }
    void TearDown() override {
        // The window works on frame_ and goes first. The clipboard is taken out of Env before it
        // is deleted, so the frame isn't left with a pointer to freed memory.
        window_.reset();
        frame_.ReleasePointTables();
        frame_.Env.Clipboard = nullptr;
        clipboard_.reset();
        PointStoreFixture::TearDown();
    }
    QAbstractItemModel& model() { return *grid_->model(); }
    bool edit(int row, int column, const QString& text) {
        return model().setData(model().index(row, column), text, Qt::EditRole);
    }

    std::unique_ptr<TPolStr> clipboard_;
    ListFrame frame_;
    std::unique_ptr<Tobliczfrm> window_;
    QTableView* grid_ = nullptr;
};

TEST_F(CalcWindowTest, CellEditsWriteTheRowsAndSetModified) {
    EXPECT_EQ(window_->windowTitle(), "Obliczenia próbne");
    EXPECT_TRUE(window_->zmod->text().isEmpty());
    struct Case {
        int column;
        const char* text;
        // Point and comma both serve as decimal signs. "abc" is no number, 1e25 is refused
        // although it is one, and column 5 is closed to typing even for a plain 4.
        bool accepted;
    } cases[] = {{3, "12.5", true}, {4, "-3,25", true}, {3, "abc", false}, {4, "1e25", false}, {5, "4", false}};
    for (const Case& c : cases) EXPECT_EQ(edit(0, c.column, c.text), c.accepted) << c.text;
    EXPECT_EQ(frame_.Rows[0].Values[0], 12.5);
    EXPECT_EQ(frame_.Rows[0].Values[1], -3.25);
    EXPECT_EQ(frame_.Rows[0].Values[2], NoValue);
    EXPECT_TRUE(frame_.Modified);
    EXPECT_EQ(window_->zmod->text(), "Zmieniono");
    // Row 1 was not filled: NoValue shows as an empty cell and not as a number, while Lp counts
    // from 1.
    EXPECT_EQ(model().data(model().index(0, 3)).toString(), "12.50");
    EXPECT_EQ(model().data(model().index(1, 3)).toString(), "");
    EXPECT_EQ(model().data(model().index(1, 0)).toString(), "2");
    // The code column opens with "Edycja kodów punktów".
    EXPECT_FALSE(edit(0, 2, "AB"));
    window_->CodesAction->trigger();
    EXPECT_TRUE(edit(0, 2, "ABCDEFG"));
    EXPECT_EQ(frame_.Rows[0].Code, "ABCDE");
}

// A value that is not a number, ended by Enter or Tab, is refused aloud: the
// status says what was refused, the sound plays, the old value stays and the
// cursor stays in its cell.
TEST_F(CalcWindowTest, RefusedValueIsSaidAndKeepsTheCell) {
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Tab}) {
        SCOPED_TRACE(::testing::Message() << "key " << key);
        ASSERT_TRUE(edit(0, 3, "5545012.5"));
        // Beeps add up over both passes, so the test compares with the count before this key.
        const int beeps = ui_.beeps();
        grid_->setFocus();
        grid_->setCurrentIndex(model().index(0, 3));
        grid_->edit(model().index(0, 3));
        QLineEdit* editor = nullptr;
        // Closed editors can linger in the viewport until Qt deletes them; the visible one is in
        // use.
        for (QLineEdit* e : grid_->viewport()->findChildren<QLineEdit*>())
            if (e->isVisible()) editor = e;
        ASSERT_NE(editor, nullptr);
        editor->selectAll();
        QTest::keyClicks(editor, "5545x12.5");
        QTest::keyClick(editor, key);
        EXPECT_EQ(frame_.Rows[0].Values[0], 5545012.5);
        EXPECT_EQ(window_->header1->text(), "Błędna liczba: 5545x12.5");
        EXPECT_EQ(ui_.beeps(), beeps + 1);
        // Enter and Tab would move on after a good value; staying put lets the user correct it.
        EXPECT_EQ(grid_->currentIndex(), model().index(0, 3));
    }
    // A number is taken without a sound.
    const int beeps = ui_.beeps();
    EXPECT_TRUE(edit(0, 3, "5545.12"));
    EXPECT_EQ(ui_.beeps(), beeps);
}

TEST_F(CalcWindowTest, NumberFetchesAStoredPointAndJumpsOn) {
    store("77", 1000.5, 2000.25, 12.0, "");
    grid_->setCurrentIndex(model().index(0, 1));
    ASSERT_TRUE(edit(0, 1, "77"));
    EXPECT_EQ(frame_.Rows[0].Values[0], 1000.5);
    EXPECT_EQ(frame_.Rows[0].Values[1], 2000.25);
    EXPECT_FALSE(frame_.NumberEdited);
    // The next move into the X column goes on to the next row's number.
    grid_->setCurrentIndex(model().index(0, 3));
    EXPECT_EQ(grid_->currentIndex().row(), 1);
    EXPECT_EQ(grid_->currentIndex().column(), 1);
    // An unknown number leaves the row to typing.
    ASSERT_TRUE(edit(1, 1, "78"));
    EXPECT_EQ(frame_.Rows[1].Values[0], NoValue);
    EXPECT_TRUE(frame_.NumberEdited);
    EXPECT_EQ(window_->header1->text(), "Numer");
}

// Typed numbers in a window without a work table: the first says why no
// point comes, the user types the coordinates.
TEST_F(CalcWindowTest, WithoutAWorkTableTheFirstNumberTypedSaysWhy) {
    // Attaching again after the name is cleared puts the frame into the state without a table;
    // ui_.clear() then makes the message count start at 0.
    frame_.Env.Options.WorkTableName.clear();
    frame_.AttachPointTables(&list());
    ui_.clear();
    for (int row = 0; row < 2; ++row) {
        grid_->setCurrentIndex(model().index(row, 1));
        ASSERT_TRUE(edit(row, 1, QString::number(77 + row)));
        EXPECT_EQ(frame_.Rows[row].Number, std::to_string(77 + row));
        EXPECT_EQ(frame_.Rows[row].Values[0], NoValue);
    }
    // Two numbers were typed and one message came: the reason is given once and not for each row.
    ASSERT_EQ(ui_.shown().size(), 1u);
    // rfind() from position 0 gives 0 just when the text starts with these words, so what follows
    // them is free to change.
    EXPECT_EQ(ui_.shown()[0].message.text.rfind("Projekt nie ma wybranej tabeli roboczej", 0), 0u)
        << ui_.shown()[0].message.text;
}

TEST_F(CalcWindowTest, RowCommandsAndPasteSetModified) {
    frame_.set(0, "1", 1, 1);
    frame_.set(1, "2", 2, 2);
    struct Case {
        QAction* action;
        const char* row1;
    } cases[] = {{window_->InsertRowAction, ""}, {window_->DeleteRowAction, "2"}};
    // The cases build on each other: inserting at row 1 pushes "2" down and leaves an empty row 1,
    // and deleting that row brings "2" back.
    for (const Case& c : cases) {
        frame_.Modified = false;
        grid_->setCurrentIndex(model().index(1, 1));
        c.action->trigger();
        EXPECT_TRUE(frame_.Modified) << c.action->text().toStdString();
        EXPECT_EQ(frame_.Rows[1].Number, c.row1);
        EXPECT_EQ(window_->zmod->text(), "Zmieniono");
    }
    clipboard_ = std::make_unique<TPolStr>(ProgramBinFile("kody.q"));
    // The point has no H, as NoValue says. It is pasted into row 2, below the rows "1" and "2".
    clipboard_->AddPoint({"P1", "", 5, 6, NoValue, "", 0});
    frame_.Env.Clipboard = clipboard_.get();
    ASSERT_TRUE(window_->PasteAction->isEnabled());
    frame_.Modified = false;
    window_->PasteAction->trigger();
    EXPECT_TRUE(frame_.Modified);
    EXPECT_EQ(frame_.Rows[2].Number, "P1");
    EXPECT_EQ(model().data(model().index(2, 4)).toString(), "6.00");
}

TEST_F(CalcWindowTest, ClosingAsksAboutChanges) {
    EXPECT_TRUE(window_->CanClose());
    EXPECT_TRUE(ui_.shown().empty());
    edit(0, 1, "5");
    // Answers are queued before the question appears. Cancel keeps the window, the rows and the
    // flag; No lets it close.
    ui_.queueAnswer(Button::Cancel);
    EXPECT_FALSE(window_->CanClose());
    EXPECT_EQ(frame_.Rows[0].Number, "5");
    EXPECT_TRUE(frame_.Modified);
    ui_.queueAnswer(Button::No);
    EXPECT_TRUE(window_->CanClose());
    EXPECT_EQ(ui_.shown().size(), 2u);
}

TEST_F(CalcWindowTest, AnOpenEditorIsCommittedBeforeACommand) {
    grid_->setCurrentIndex(model().index(0, 3));
    grid_->edit(model().index(0, 3));
    const QList<QLineEdit*> editors = grid_->viewport()->findChildren<QLineEdit*>();
    ASSERT_EQ(editors.size(), 1);
    editors.front()->selectAll();
    QTest::keyClicks(editors.front(), "42");
    EXPECT_EQ(frame_.Rows[0].Values[0], NoValue);  // not yet written
    window_->CommitEdits();
    EXPECT_EQ(frame_.Rows[0].Values[0], 42);
    EXPECT_TRUE(frame_.Modified);
}

// Numbers typed one after another, each ended by Tab or Enter as a surveyor
// does: every number lands in its own row with its point's coordinates, the
// next number is typed where the cursor stands, whether the code column
// (the cell after the number) can be edited or not.
TEST_F(CalcWindowTest, NumbersEndedByTabOrEnterEachFillTheirOwnRow) {
    // The X values lie 10 apart, so 1000.5 + 10 * row names the point expected in each row and
    // shows a point that landed one row off.
    store("77", 1000.5, 2000.25, 12.0, "");
    store("78", 1010.5, 2010.25, 13.0, "");
    store("79", 1020.5, 2020.25, 14.0, "");
    struct Case {
        Qt::Key key;
        bool codesEditable;
    } cases[] = {{Qt::Key_Tab, false}, {Qt::Key_Tab, true}, {Qt::Key_Return, false}, {Qt::Key_Return, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "key " << c.key << ", codes " << c.codesEditable);
        // The rows are emptied behind the window's back, hence RefreshAll(). The code switch is
        // triggered just when its state differs, because a trigger flips it.
        frame_.Rows.Clear();
        if (window_->CodesAction->isChecked() != c.codesEditable) window_->CodesAction->trigger();
        window_->RefreshAll();
        grid_->setFocus();
        grid_->setCurrentIndex(model().index(0, 1));
        for (const char* number : {"77", "78", "79"}) {
            // The first key starts an editor on the current cell, the rest go to it.
            QWidget* target = grid_;
            for (const char* ch = number; *ch; ++ch) {
                QTest::keyClick(target, *ch);
                // After the first key an editor is open, so later keys and the closing Tab or
                // Enter go to it. Searching again after each key also passes over the hidden
                // editors of earlier numbers.
                for (QLineEdit* e : grid_->viewport()->findChildren<QLineEdit*>())
                    if (e->isVisible()) target = e;
            }
            QTest::keyClick(target, c.key);
        }
        for (int row = 0; row < 3; ++row) {
            EXPECT_EQ(frame_.Rows[row].Number, std::to_string(77 + row)) << row;
            EXPECT_EQ(frame_.Rows[row].Values[0], 1000.5 + 10 * row) << row;
            // A digit typed one cell too far would show up here.
            EXPECT_EQ(frame_.Rows[row].Code, "") << row;
        }
        EXPECT_EQ(frame_.Rows[3].Number, "");
        EXPECT_EQ(grid_->currentIndex().row(), 3);
        EXPECT_EQ(grid_->currentIndex().column(), 1);
        // Nothing but the cursor's cell is selected, and the editors are closed: the moves leave
        // no trail behind.
        EXPECT_EQ(grid_->selectionModel()->selectedIndexes(), QModelIndexList{grid_->currentIndex()});
        for (QLineEdit* e : grid_->viewport()->findChildren<QLineEdit*>()) EXPECT_FALSE(e->isVisible());
    }
}

}  // namespace
