// The intersections window over its controller: task edits outside the
// grids set the modified flag, a degenerate angle is reported and stores
// nothing, "Nowe dane" empties the current page only.
#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QAction>
#include <QApplication>
#include <QFocusEvent>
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
             window_->mki->clear();
             QTest::keyClicks(window_->mki, "0.002");
         }},
        {"angle table", [&] { window_->tabela31->item(0, 1)->setText("12"); }},
        {"mode", [&] { window_->dhbtn->click(); }},
    };
    for (const Case& c : cases) {
        f.Modified = false;
        c.act();
        EXPECT_TRUE(f.Modified) << c.what;
        EXPECT_EQ(window_->Form().zmod->text(), "Zmieniono") << c.what;
    }
    EXPECT_EQ(f.Data.linear.lewy, 60);
    EXPECT_EQ(f.Data.resection.kat_b, 12.5);
    EXPECT_EQ(f.Data.combined.hi_sf, 1.5);
    EXPECT_EQ(f.Data.adjusted.mk, 0.002);
    EXPECT_EQ(f.Data.adjusted.angles[0].left.number, "12");
    EXPECT_EQ(f.Data.adjusted.Zenit, 0);
    EXPECT_EQ(window_->tabela32->horizontalHeaderItem(4)->text(), "Przew.");
}

TEST_F(IsectWindowTest, ZeroAngleIsReportedAndNothingIsStored) {
    window_->Form().TabSet1->setCurrentIndex(1);
    EXPECT_EQ(window_->Frame().Page, 1);
    ASSERT_TRUE(edit(1, 0, 1, "L"));
    ASSERT_TRUE(edit(1, 0, 3, "0"));
    ASSERT_TRUE(edit(1, 0, 4, "0"));
    ASSERT_TRUE(edit(1, 1, 1, "P"));
    ASSERT_TRUE(edit(1, 1, 3, "100"));
    ASSERT_TRUE(edit(1, 1, 4, "0"));
    ASSERT_TRUE(edit(1, 2, 1, "W"));
    QTest::keyClicks(window_->lewy_kat, "0");
    QTest::keyClicks(window_->prawy_kat, "50");
    window_->Form().ComputeAction->trigger();
    ASSERT_EQ(ui_.shown().size(), 1u);
    EXPECT_EQ(ui_.shown()[0].message.text, "Złe dane !");
    EXPECT_TRUE(rows().empty());
    EXPECT_EQ(window_->Frame().Grid1[2].Values[IsectFrame::kX], NoValue);

    window_->lewy_kat->clear();
    QTest::keyClicks(window_->lewy_kat, "50");
    window_->Form().ComputeAction->trigger();
    EXPECT_EQ(rows().size(), 3u);
    EXPECT_EQ(window_->grids[1]->model()->index(2, 3).data().toString(), "50.00");
}

TEST_F(IsectWindowTest, NewDataEmptiesOnlyTheCurrentPage) {
    IsectFrame& f = window_->Frame();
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
    for (const Case& c : cases) {
        EXPECT_EQ(window_->Form().CellEditable(window_->grids[c.grid], c.row, c.column), c.editable)
            << c.grid << " " << c.row << " " << c.column;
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
    for (const Case& c : cases) {
        window_->Form().SetPage(c.page);
        header->setText("before");
        QTableView* grid = window_->grids[c.page];
        grid->setCurrentIndex(grid->model()->index(c.row, c.column));
        EXPECT_EQ(header->text().toStdString(), c.hint ? c.hint : "before") << c.page << " " << c.row << " " << c.column;
    }
    window_->Form().SetPage(4);
    header->setText("before");
    QFocusEvent in(QEvent::FocusIn);
    QApplication::sendEvent(window_->hi_sf, &in);
    EXPECT_EQ(header->text().toStdString(), "Wysokość instrumentu");
}

}  // namespace
