// The polar computation window over a project with a work table.
#include <gtest/gtest.h>

#include <algorithm>

#include <QAbstractItemModel>
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QTableView>
#include <QToolButton>
#include <QTest>
#include <cmath>
#include <vector>
#include <set>
#include <string>

#include "compute/basic/window/Tbiegfrm.h"
#include "compute/basic/window/Tobliczfrm.h"
#include "core/pointstore/tests/pointstore_fixture.h"
#include "core/store/Tlisttabele.h"
#include "platform/testsupport/qt_widgets_environment.h"

namespace {

using namespace kavro::polar;

// Puts the window over a table list, as in an open project. Tests call open() themselves, since
// some settings and the presence of a work table differ between them.
class PolarWindowTest : public pointstore_test::PointStoreFixture {
protected:
    void SetUp() override {
        PointStoreFixture::SetUp();
        list();  // the project's list, as an open project has it
        // The base fixture's handle is dropped before the list acquires T1; from here on table_ is
        // the list's and is released to it in TearDown.
        table_.reset();
        table_ = list_->AcquireTable("T1");
    }
    void TearDown() override {
        // Order matters: the window was given a raw pointer to the list, so it goes first, then
        // the table returns to the list, and the base fixture cleans up last.
        window_.reset();
        if (table_) list_->ReleaseTable(table_.get());
        PointStoreFixture::TearDown();
    }
    void open(bool withTable = true) {
        kavro::calc::CalcEnvironment env;
        env.Options = options_;
        env.Options.WorkTableName = withTable ? "T1" : "";
        env.ProjectsDir = ProjectsDir;
        env.Tables = list_.get();
        window_ = std::make_unique<Tbiegfrm>(env);
        window_->resize(800, 500);
        window_->show();
    }
    // Returns false when the model refuses the edit, which the tests use to check read-only cells.
    bool edit(QTableView* grid, int row, int column, const QString& text) {
        QAbstractItemModel& m = *grid->model();
        return m.setData(m.index(row, column), text, Qt::EditRole);
    }
    // Reads the displayed text, so expected values carry the grid's formatting, such as "1070.71".
    QString cell(QTableView* grid, int row, int column) {
        return grid->model()->data(grid->model()->index(row, column)).toString();
    }

    std::unique_ptr<Tbiegfrm> window_;
};

// Polar computation worked by hand: station S at (1000, 2000), reference R 100 away at a bearing
// of 50 grads, and a point observed at the reading 100 and the distance 100.
TEST_F(PolarWindowTest, TextbookCaseTypedIntoTheGrids) {
    open();
    EXPECT_EQ(window_->windowTitle(), "Obliczenia biegunowe");
    EXPECT_EQ(window_->Controller().Kind().ModuleKind, 14);
    EXPECT_TRUE(window_->biegbtn->isChecked());
    // The reference point is in the work table and is fetched by its number.
    store("R", 1000 + 100 * std::cos(M_PI / 4), 2000 + 100 * std::sin(M_PI / 4));
    ASSERT_TRUE(edit(window_->tabela2, 0, 1, "S"));
    ASSERT_TRUE(edit(window_->tabela2, 0, 3, "1000"));
    ASSERT_TRUE(edit(window_->tabela2, 0, 4, "2000"));
    EXPECT_FALSE(edit(window_->tabela2, 0, 5, "1"));  // the station has no direction
    ASSERT_TRUE(edit(window_->tabela2, 1, 1, "R"));
    // Typing the number alone filled the coordinates: 1000 + 100·cos 45° = 1070.71.
    EXPECT_EQ(cell(window_->tabela2, 1, 3), "1070.71");
    ASSERT_TRUE(edit(window_->tabela2, 1, 5, "0"));
    // In mode 1 point numbers are new points: nothing is fetched.
    ASSERT_TRUE(edit(window_->tabela, 0, 1, "R"));
    EXPECT_EQ(cell(window_->tabela, 0, 3), "");
    ASSERT_TRUE(edit(window_->tabela, 0, 1, "101"));
    ASSERT_TRUE(edit(window_->tabela, 0, 3, "100"));
    ASSERT_TRUE(edit(window_->tabela, 0, 4, "100"));
    EXPECT_EQ(window_->Frame().zmod->text(), "Zmieniono");
    // R lies at 50 grads and was read as 0, so the reading 100 gives the bearing 150 grads (135°):
    // X = 1000 - 70.71 = 929.29 and Y = 2000 + 70.71 = 2070.71.
    window_->Frame().ComputeAction->trigger();
    EXPECT_EQ(cell(window_->tabela, 0, 5), "929.29");
    EXPECT_EQ(cell(window_->tabela, 0, 6), "2070.71");
    // The computed point must also reach the store. The tolerance covers the literal 70.7107,
    // which is rounded to four decimals.
    EXPECT_NEAR(only("101").x, 1000 - 70.7107, 5e-5);
    EXPECT_EQ(window_->Label1->text(), "Odchyłka kątowa:");
}

TEST_F(PolarWindowTest, ModeSwitchRebindsTheGridsAndExchangesValues) {
    open();
    PolarFrame& c = window_->Controller();
    c.Task.Points[0].Values[V3] = 100;
    c.Task.Points[0].Values[V6] = 5000;
    // The values were put straight into the task, past the grid models, so the window has to be
    // told to show them.
    window_->Refresh();
    EXPECT_EQ(window_->tabela->model()->headerData(3, Qt::Horizontal).toString(), "Kierunek");
    EXPECT_FALSE(window_->tabela2->isRowHidden(Reference2));
    EXPECT_FALSE(window_->Frame().PasteAction->isEnabled());
    window_->wspbtn->trigger();
    EXPECT_EQ(c.Task.Mode, 0);
    // The switch exchanges inputs and results but does not count as an edit.
    EXPECT_FALSE(c.Modified);
    EXPECT_EQ(window_->tabela->model()->headerData(3, Qt::Horizontal).toString(), "X");
    EXPECT_EQ(window_->tabela->model()->headerData(5, Qt::Horizontal).toString(), "Kierunek");
    // The 5000 placed in V6, a result in mode 1, has become the input shown in column 3.
    EXPECT_EQ(cell(window_->tabela, 0, 3), "5000.00");
    // Mode 0 works with one reference, so the second row disappears and the label changes from the
    // angular deviation to the length from coordinates.
    EXPECT_TRUE(window_->tabela2->isRowHidden(Reference2));
    EXPECT_EQ(window_->Label1->text(), "Długość ze wsp.:");
    // Whether pasting and inserting rows are enabled depends on the page as well, so both pages
    // are visited.
    window_->Frame().SetPage(1);
    EXPECT_TRUE(window_->Frame().PasteAction->isEnabled());
    EXPECT_TRUE(window_->Frame().InsertRowAction->isEnabled());
    window_->Frame().SetPage(0);
    EXPECT_FALSE(window_->Frame().InsertRowAction->isEnabled());
    // Status texts follow the mode and the cell.
    window_->tabela->setCurrentIndex(window_->tabela->model()->index(0, 3));
    EXPECT_EQ(window_->Frame().header1->text(), "Współrzędna X punktu do wyniesienia");
    window_->tabela2->setCurrentIndex(window_->tabela2->model()->index(0, 5));
    EXPECT_EQ(window_->Frame().header1->text(), "Odczyt limbusa na punkcie nawiązania");
}

// The station is at the origin with references along X and along Y, so the angle between them is
// 100 grads by coordinates. Readings of 0 and 100.0020 leave 100 - 100.0020 = -0.0020 as the
// deviation.
TEST_F(PolarWindowTest, DirectionToTheSecondReferenceComputesAtOnce) {
    open();
    PolarFrame& c = window_->Controller();
    auto set = [&](int k, double x, double y) {
        c.Task.Control[k].Number = std::to_string(k + 1);
        c.Task.Control[k].Values[V3] = x;
        c.Task.Control[k].Values[V4] = y;
    };
    set(Station, 0, 0);
    set(Reference1, 100, 0);
    set(Reference2, 0, 100);
    c.Task.Control[Reference1].Values[V6] = 0;
    // In mode 1 these are inputs: the direction 50 and the distance 10.
    c.Task.Points[0].Values[V3] = 50;
    c.Task.Points[0].Values[V4] = 10;
    window_->Refresh();
    ASSERT_TRUE(edit(window_->tabela2, Reference2, 5, "100.0020"));
    // Lets work queued by the edit run; the compute action is never triggered here, so a value in
    // V6 proves that the edit alone started the computation.
    QTest::qWait(50);
    EXPECT_NE(c.Task.Points[0].Values[V6], kavro::calc::NoValue);
    EXPECT_EQ(window_->Label2->text(), "-0.0020");
}

TEST_F(PolarWindowTest, RenumberingAndTheMapWithoutAWorkTable) {
    open(false);
    PolarFrame& c = window_->Controller();
    for (int i = 0; i < 3; ++i) c.Task.Points[i].Number = std::to_string(i + 1);
    // Stands in for the renumbering dialog; returning true accepts the request.
    window_->AskRenumber = [](RenumberRequest& r) {
        r.first = 100;
        r.step = 2;
        r.prefix = "A";
        return true;
    };
    window_->SpeedButton3->trigger();
    // The third row gets 100 + 2·2 = 104 behind the prefix A.
    EXPECT_EQ(cell(window_->tabela, 2, 1), "A104");
    EXPECT_TRUE(c.Modified);
    window_->SpeedButton2->trigger();
    // Asserted rather than expected, because back() on an empty list is undefined.
    ASSERT_FALSE(ui_.shown().empty());
    EXPECT_EQ(ui_.shown().back().message.text, "Brak zbioru roboczego. Opcja niedostępna !");
}

// The tool panel never squeezes its buttons and never hides one: each keeps
// the width its text needs, and a window too narrow for one row wraps the
// panel into more rows, every button inside the window.
TEST_F(PolarWindowTest, ToolPanelKeepsEveryButtonWholeAndInView) {
    open();
    QWidget* panel = window_->Frame().Panel1;
    for (int width : {2400, 500}) {
        window_->resize(width, 500);
        window_->show();
        // Lets the layout settle; geometry read earlier could still belong to the previous width.
        QApplication::processEvents();
        const auto buttons = panel->findChildren<QToolButton*>();
        // Keeps the checks below from passing on an empty or nearly empty panel.
        ASSERT_GE(buttons.size(), 10);
        std::vector<int> centres;  // of the buttons, which each row centres in it
        for (QToolButton* b : buttons) {
            if (!b->isVisible()) continue;
            const std::string name = b->text().toStdString() + " at " + std::to_string(width);
            EXPECT_GE(b->width(), b->sizeHint().width()) << name;
            // Mapped into window coordinates, since a button's own position is relative to its
            // parent.
            const QRect r(b->mapTo(window_.get(), QPoint(0, 0)), b->size());
            EXPECT_TRUE(window_->rect().contains(r)) << name;
            for (QToolButton* o : buttons)
                if (o != b && o->isVisible()) EXPECT_FALSE(o->geometry().intersects(b->geometry())) << name;
            centres.push_back(b->geometry().center().y());
        }
        const auto [low, high] = std::minmax_element(centres.begin(), centres.end());
        // Centres more than 2 pixels apart mean several rows; smaller differences count as one
        // row. The comparison works both ways: wrapping is required at 500 and forbidden at 2400.
        EXPECT_EQ(*high - *low > 2, width == 500) << width << ": more than one row";
        // The grid starts below the panel.
        EXPECT_GE(window_->tabela->mapTo(window_.get(), QPoint(0, 0)).y(),
                  panel->mapTo(window_.get(), QPoint(0, 0)).y() + panel->height());
    }
}

}  // namespace

