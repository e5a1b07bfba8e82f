// The map transformation dialog over a map: numbers typed into the grid
// bring their points, the buttons choose the fit, "&Transformuj" asks and
// transforms the map.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QTabWidget>
#include <QTableWidget>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <memory>

#include "compute/basic/calcframe.h"
#include "compute/basic/window/taskopenform.h"
#include "compute/coords/Ttransf_m_ukladami.h"
#include "compute/transform/window/maptransformdialog.h"
#include "core/store/testsupport/mapconsistency.h"
#include "core/store/testsupport/sweepmap.h"
#include "core/store/tests/store_fixture.h"
#include "platform/testsupport/qt_widgets_environment.h"

namespace {

using kavro::transform::MapFitKind;
using kavro::ui::Button;

// Gives each test a filled map in table T1 and checks the map's consistency again after the test,
// so a transformation that damages the map fails even when the test's own expectations hold.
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
        // TearDown also runs when SetUp stopped at its assertion, and then there is no table to
        // check.
        if (table_) {
            EXPECT_EQ(kavro::store::testing::MapConsistencyFaults(*table_), std::vector<std::string>{});
        }
        // The test's hold on the table is dropped before the base fixture takes down its store.
        table_.reset();
        StoreFixture::TearDown();
    }
    // setText emits cellChanged, so the text takes the same path as a user's edit. The item exists
    // because the constructor has painted the grid.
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
    // The primary coordinates are not typed: the number in column 1 fetches them, and columns 5
    // and 6 give the shifted position, for example (20,0) to (1020,2000).
    for (int r = 0; r < 3; ++r) {
        type(grid, r, 1, numbers[r]);
        type(grid, r, 5, secondary[r][0]);
        type(grid, r, 6, secondary[r][1]);
    }
    // Row 1 holds point 3 at (0,20), which shows that X and Y were not swapped on the way into the
    // grid.
    EXPECT_EQ(grid->item(1, 2)->text().toStdString(), "0.00");
    EXPECT_EQ(grid->item(1, 3)->text().toStdString(), "20.00");
    EXPECT_DOUBLE_EQ(dialog.Controller().Rows[1].Xw, 1000);
    // A number that is not in the table leaves the row's coordinates empty.
    type(grid, 5, 1, "nie ma");
    EXPECT_EQ(grid->item(5, 2)->text().toStdString(), "");

    dialog.afinicznabtn->click();
    EXPECT_EQ(dialog.Controller().Kind, MapFitKind::Affine);
    EXPECT_FALSE(dialog.helmertabtn->isChecked());
    // Drops earlier messages so that the count below covers this one click.
    ui_.clear();
    dialog.SpeedButton1->click();
    ASSERT_EQ(ui_.shown().size(), 1u);
    // rfind with start 0 matches at the beginning only, so this tests the heading and leaves the
    // figures open.
    EXPECT_EQ(ui_.shown()[0].message.text.rfind("PARAMETRY TRANSFORMACJI:", 0), 0u);

    // The question is answered inside the click, so the answer has to be queued first.
    ui_.queueAnswer(Button::Yes);
    dialog.OKBtn->click();
    ASSERT_FALSE(ui_.shown().empty());
    EXPECT_EQ(ui_.shown().back().message.text, "Transformacja zakończona");
    // Point 9 (20, 20) moved with the map; the grid's rows stay for another fit.
    ASSERT_TRUE(dialog.Controller().FetchPrimary(10, "9"));
    // Row 10 was unused, so its values come from the table as it is after the transformation: 20 +
    // 1000 and 20 + 2000.
    EXPECT_NEAR(dialog.Controller().Rows[10].Xp, 1020, 1e-9);
    EXPECT_NEAR(dialog.Controller().Rows[10].Yp, 2020, 1e-9);
    EXPECT_EQ(grid->item(0, 1)->text().toStdString(), "1");

    // The rows go into a task file; "Nowe dane" clears them, loading brings them back.
    const std::string task = project() + "/mapa.trf";
    dialog.ChooseTaskFile = [&task](bool) { return std::optional<std::string>(task); };
    dialog.SpeedButton2->click();
    dialog.SpeedButton4->click();
    EXPECT_EQ(grid->item(0, 1)->text().toStdString(), "");
    EXPECT_EQ(grid->item(0, 5)->text().toStdString(), "");
    // Moves away from the affine fit, so that finding it checked at the end proves the load
    // restored it.
    dialog.helmertabtn->click();
    // "Wczytaj zadanie" asks through the task-open dialog, in the project's folder.
    dialog.ChooseTaskFile = nullptr;
    kavro::calc::InstallQtTaskFileDialog();
    std::string shownIn;
    // The click on SpeedButton3 blocks in a modal loop. The timer is set beforehand and fires
    // inside that loop, where it can work the dialog.
    QTimer::singleShot(0, [&shownIn] {
        QWidget* modal = QApplication::activeModalWidget();
        auto* open = qobject_cast<TOpen2_frm*>(modal);
        if (!open) {
            // Another dialog in its place is closed, so the test fails on its expectations and
            // does not hang.
            if (auto* other = qobject_cast<QDialog*>(modal)) other->reject();
            return;
        }
        shownIn = open->Model().Folder;
        // Typed without the extension and in capitals, though the task was saved as mapa.trf; the
        // rows return only if the dialog still finds it.
        open->file_n->setText("MAPA");
        open->BitBtn1->click();
    });
    dialog.SpeedButton3->click();
    // The function is shared beyond this dialog, so it is cleared for the tests that follow.
    kavro::calc::TaskFileDialog() = nullptr;
    EXPECT_EQ(shownIn, project());
    EXPECT_EQ(grid->item(2, 1)->text().toStdString(), "7");
    EXPECT_EQ(grid->item(2, 5)->text().toStdString(), "1020.00");
    EXPECT_TRUE(dialog.afinicznabtn->isChecked());
    EXPECT_EQ(dialog.Controller().Kind, MapFitKind::Affine);
}

TEST_F(MapTransformDialogTest, ConversionPageChecksTheChoiceAndConvertsTheMap) {
    insert(pointFile(), {{"Numer", kavro::db::Value("S1")}, {"X", kavro::db::Value(5763000.0)},
                         {"Y", kavro::db::Value(6561000.0)}, {"pomoc", kavro::db::Value(std::int64_t{0})}});
    Tfrmtransf dialog(nullptr, *table_, false);
    // isVisible is false for children of a window that is not shown, so the visibility checks need
    // this.
    dialog.show();
    EXPECT_TRUE(dialog.Panel1->isVisible());
    dialog.PageControl1->setCurrentIndex(1);
    EXPECT_FALSE(dialog.Panel1->isVisible());
    EXPECT_TRUE(dialog.cb_kor->isChecked());
    EXPECT_EQ(dialog.pier.systems->buttons().size(), 4);  // no local systems

    // 1992 on both sides is one system.
    dialog.pier.systems->button(2)->click();
    dialog.wtor.systems->button(2)->click();
    ui_.clear();
    dialog.OKBtn->click();
    ASSERT_FALSE(ui_.shown().empty());
    EXPECT_EQ(ui_.shown().back().message.text, "Wybrano identyczne układy pierwotny i wtórny");

    // 2000 at 18° into 1992: the zone group shows only for the system that has it.
    dialog.pier.systems->button(3)->click();
    EXPECT_TRUE(dialog.pier.g20->isVisible());
    EXPECT_FALSE(dialog.pier.g65->isVisible());
    ui_.clear();
    // With no meridian checked the sub-choice is -1, and the controller refuses with a message in
    // place of a conversion.
    dialog.OKBtn->click();
    ASSERT_FALSE(ui_.shown().empty());
    EXPECT_EQ(ui_.shown().back().message.text, "Nie wybrano południka osiowego pierwotnego układu 2000");
    // Button 1 is meridian 18°, the zone in which S1 lies.
    dialog.pier.b20->button(1)->click();
    ui_.queueAnswer(Button::Yes);
    dialog.OKBtn->click();
    EXPECT_EQ(ui_.shown().back().message.text, "Transformacja zakończona");
    EXPECT_EQ(dialog.result(), QDialog::Accepted);

    // Converts the same point directly with the ids chosen in the dialog: primary 3 with sub 1,
    // secondary 2 with -1 because 1992 has no sub-choice.
    Ttransf_m_ukladami reference;
    reference.SetSystem(true, 3, 1);
    reference.SetSystem(false, 2, -1);
    TPunkt3 in, out;
    in.X = 5763000.0;
    in.Y = 6561000.0;
    ASSERT_TRUE(reference.TransformPoint(in, out));
    // The dialog has closed but the object lives on, so its controller can still read the moved
    // point from the table.
    ASSERT_TRUE(dialog.Controller().FetchPrimary(0, "S1"));
    EXPECT_NEAR(dialog.Controller().Rows[0].Xp, out.X, 1e-6);
    EXPECT_NEAR(dialog.Controller().Rows[0].Yp, out.Y, 1e-6);
}

// A map in the 2000 zone of meridian 18° only.
class MapTransformDialogPreselectionTest : public store_test::StoreFixture {};

TEST_F(MapTransformDialogPreselectionTest, TheMapsSystemIsChosenOnThePrimarySide) {
    makeTableWithMap();
    addPoints(pointFile(), {{"1", 5763000.0, 6561000.0}, {"2", 5764000.0, 6562500.0}});
    std::shared_ptr<Ttabele> table = list().AcquireTable("T1");
    ASSERT_TRUE(table);
    table->BuildLayersFromCodes();
    // The constructor reads the extent once, so the points and layers must be in place before it.
    Tfrmtransf dialog(nullptr, *table, false);
    EXPECT_EQ(dialog.pier.systems->checkedId(), 3) << "extent " << table->GetMapExtent().MinX;
    EXPECT_EQ(dialog.pier.b20->checkedId(), 1);
    // The guess concerns the map as it stands; the target system is left to the user.
    EXPECT_EQ(dialog.wtor.systems->checkedId(), -1);
    EXPECT_EQ(dialog.PageControl1->currentIndex(), 0);
    table.reset();
}

}  // namespace
