// The map transformation dialog over a map: numbers typed into the grid
// bring their points, the buttons choose the fit, "&Transformuj" asks and
// transforms the map.
#include <gtest/gtest.h>

#include <QTableWidget>
#include <QPushButton>
#include <QToolButton>
#include <memory>

#include "compute/transform/window/maptransformdialog.h"
#include "core/store/testsupport/mapconsistency.h"
#include "core/store/testsupport/sweepmap.h"
#include "core/store/tests/store_fixture.h"
#include "platform/testsupport/qt_widgets_environment.h"

namespace {

using kavro::transform::MapFitKind;
using kavro::ui::Button;

class MapTransformDialogTest : public store_test::StoreFixture {
protected:
    void SetUp() override {
        StoreFixture::SetUp();
        makeTableWithMap();
        table_ = list().AcquireTable("T1");
        ASSERT_TRUE(table_);
        kavro::store::testing::FillSweepMap(*table_);
    }
    void TearDown() override {
        if (table_) EXPECT_EQ(kavro::store::testing::MapConsistencyFaults(*table_), std::vector<std::string>{});
        table_.reset();
        StoreFixture::TearDown();
    }
    static void type(QTableWidget* grid, int row, int column, const char* text) {
        grid->item(row, column)->setText(QString::fromUtf8(text));
    }
    std::shared_ptr<Ttabele> table_;
};

TEST_F(MapTransformDialogTest, TypedRowsFitAndTransformTheMap) {
    Tfrmtransf dialog(nullptr, *table_, false);
    QTableWidget* grid = dialog.tabela;
    ASSERT_EQ(grid->rowCount(), 100);
    EXPECT_TRUE(dialog.helmertabtn->isChecked());

    // Grid points 1 (0,0), 3 (0,20) and 7 (20,0), moved by (1000, 2000) with a comma typed once.
    const char* numbers[] = {"1", "3", "7"};
    const char* secondary[][2] = {{"1000", "2000"}, {"1000,00", "2020"}, {"1020", "2000"}};
    for (int r = 0; r < 3; ++r) {
        type(grid, r, 1, numbers[r]);
        type(grid, r, 5, secondary[r][0]);
        type(grid, r, 6, secondary[r][1]);
    }
    EXPECT_EQ(grid->item(1, 2)->text().toStdString(), "0.00");
    EXPECT_EQ(grid->item(1, 3)->text().toStdString(), "20.00");
    EXPECT_DOUBLE_EQ(dialog.Controller().Rows[1].Xw, 1000);
    // A number that is not in the table leaves the row's coordinates empty.
    type(grid, 5, 1, "nie ma");
    EXPECT_EQ(grid->item(5, 2)->text().toStdString(), "");

    dialog.afinicznabtn->click();
    EXPECT_EQ(dialog.Controller().Kind, MapFitKind::Affine);
    EXPECT_FALSE(dialog.helmertabtn->isChecked());
    ui_.clear();
    dialog.SpeedButton1->click();
    ASSERT_EQ(ui_.shown().size(), 1u);
    EXPECT_EQ(ui_.shown()[0].message.text.rfind("PARAMETRY TRANSFORMACJI:", 0), 0u);

    ui_.queueAnswer(Button::Yes);
    dialog.OKBtn->click();
    ASSERT_FALSE(ui_.shown().empty());
    EXPECT_EQ(ui_.shown().back().message.text, "Transformacja zakończona");
    // Point 9 (20, 20) moved with the map; the grid's rows stay for another fit.
    ASSERT_TRUE(dialog.Controller().FetchPrimary(10, "9"));
    EXPECT_NEAR(dialog.Controller().Rows[10].Xp, 1020, 1e-9);
    EXPECT_NEAR(dialog.Controller().Rows[10].Yp, 2020, 1e-9);
    EXPECT_EQ(grid->item(0, 1)->text().toStdString(), "1");

    dialog.SpeedButton4->click();
    EXPECT_EQ(grid->item(0, 1)->text().toStdString(), "");
    EXPECT_EQ(grid->item(0, 5)->text().toStdString(), "");
}

}  // namespace
