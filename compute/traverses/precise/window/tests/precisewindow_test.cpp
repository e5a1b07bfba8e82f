// The precise levelling window's Qt side: the height options dialog, the
// right - left panels, the reading units, row insertion, the settings kept
// in init.INI, and a line computed into a real point table.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableView>
#include <QTimer>

#include "compute/basic/window/Tobliczfrm.h"
#include "compute/traverses/precise/window/Tniw_dlg.h"
#include "compute/traverses/precise/window/Tniwprec_frm.h"
#include "compute/tachymetry/window/tests/worktable_window_fixture.h"
#include "core/reports/markup.h"
#include "core/reports/register.h"
#include "platform/ini/bigini.h"
#include "platform/testsupport/qt_widgets_environment.h"
#include "settings/paths.h"

namespace {

using namespace kavro::precise;

// Every case opens the dialog on its own options, may choose another unit, edits all fields and
// then closes with OK or Cancel. The buttons 0 to 4 stand for the factors 1, 100, 1000, 10000 and
// 100000; 10 has no button and must survive OK unchanged.
TEST(HeightOptionsDialogTest, UnitButtonsAndValues) {
    struct Case {
        double factor;
        int checked;   // -1: none
        int choose;    // -1: none
        bool ok;
        double after;
    };
    const Case cases[] = {
        {1000, 2, 3, true, 10000},   // "mm" checked; "0.1 mm" and OK
        {10, -1, -1, true, 10},      // no button; OK keeps the factor
        {100, 1, 4, false, 100},     // Cancel keeps everything
        {1, 0, 4, true, 100000},
    };
    for (const Case& c : cases) {
        HeightOptions o{"RP1", 12.5, c.factor, 3};
        Tniw_dlg d(o);
        // With checked at -1 no index matches, so the loop then proves that no button is checked.
        for (int i = 0; i < 5; ++i) EXPECT_EQ(d.Units[i]->isChecked(), i == c.checked) << c.factor;
        EXPECT_EQ(d.Edit1->text(), "RP1");
        EXPECT_EQ(d.Edit2->text(), "12.50000");
        if (c.choose >= 0) d.Units[c.choose]->setChecked(true);
        if (c.choose >= 0) {
            // Choosing one unit must release the one checked before.
            for (int i = 0; i < 5; ++i) EXPECT_EQ(d.Units[i]->isChecked(), i == c.choose);
        }
        // The fields are edited in the Cancel case too, which shows that nothing reaches the
        // options before OK. The height is typed with a decimal comma and must read as 101.25.
        d.Edit1->setText("p7");
        d.Edit2->setText("101,25");
        d.SpinEdit1->setValue(5);
        if (c.ok)
            d.BitBtn1Click();
        else
            d.reject();
        EXPECT_EQ(o.HeightUnitFactor, c.after) << c.factor;
        EXPECT_EQ(o.ShiftPointNumber, c.ok ? "p7" : "RP1");
        EXPECT_EQ(o.ShiftHeight, c.ok ? 101.25 : 12.5);
        EXPECT_EQ(o.HeightDecimals, c.ok ? 5 : 3);
    }
}

class PreciseWindowTest : public WorkTableWindowTest<Tniwprec_frm> {
protected:
    PreciseWindowTest() : WorkTableWindowTest(1100, 500) {}
    QAbstractItemModel* model() const { return window_->tabela2->model(); }
    void type(int row, int column, const QString& text) {
        // ASSERT needs a void function and leaves only this helper; the calling test goes on after
        // a failed entry.
        ASSERT_TRUE(model()->setData(model()->index(row, column), text, Qt::EditRole)) << row << " " << column;
    }
    QString cell(int row, int column) const { return model()->index(row, column).data().toString(); }
};

TEST_F(PreciseWindowTest, RightMinusLeftPanels) {
    EXPECT_EQ(window_->windowTitle(), "Niwelacja precyzyjna");
    EXPECT_EQ(window_->Controller().Kind().ModuleKind, 7);
    EXPECT_TRUE(window_->Podzialpolcm->isChecked());
    // Columns 4 to 7 take left and right of the first run, then of the second. The differences are
    // 706500 - 100000 = 606500 and 726501 - 120000 = 606501, one unit apart, so that the default
    // upper bound separates them.
    type(0, 4, "100000");
    type(0, 5, "706500");
    type(0, 6, "120000");
    type(0, 7, "726501");
    type(0, 8, "5000");  // an intermediate without its right reading
    window_->tabela2->setCurrentIndex(model()->index(0, 1));
    window_->policz_lp(0);
    EXPECT_EQ(window_->RightLeft[0]->text(), "606500");
    EXPECT_EQ(window_->RightLeft[0]->palette().color(QPalette::Window), QColor(Qt::white));
    EXPECT_EQ(window_->RightLeft[1]->text(), "606501");
    EXPECT_EQ(window_->RightLeft[1]->palette().color(QPalette::Window), QColor(Qt::red));
    EXPECT_EQ(window_->RightLeft[2]->text(), "");
    // The upper bound raised through "!": the second panel turns white.
    ui_.queueText("606501x");
    // Only the leading digits of the queued "606501x" count, and a difference equal to the bound
    // is accepted.
    window_->upperBound->trigger();
    EXPECT_EQ(window_->Controller().Line.Settings.UpperDifference, 606501);
    EXPECT_EQ(window_->RightLeft[1]->palette().color(QPalette::Window), QColor(Qt::white));
    EXPECT_TRUE(window_->Controller().Modified);
}

TEST_F(PreciseWindowTest, ReadingUnitsAndTheHeightOptions) {
    type(0, 4, "100000.1234");
    // The display is rounded but the typed value is kept: the next unit brings back .12 without a
    // new entry.
    EXPECT_EQ(cell(0, 4), "100000");
    window_->ReadingUnits[2]->trigger();
    EXPECT_EQ(cell(0, 4), "100000.12");
    EXPECT_EQ(window_->Controller().Line.Settings.ReadingDecimals, 2);
    // The height options dialog through its button: factor and decimals.
    QTimer::singleShot(0, [] {
        // Runs in the dialog's own event loop. The trigger below returns only when the dialog has
        // closed, so these steps must be queued before it.
        auto* d = qobject_cast<Tniw_dlg*>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        d->Units[2]->setChecked(true);
        d->SpinEdit1->setValue(1);
        d->BitBtn1Click();
    });
    window_->niw_param->trigger();
    EXPECT_EQ(window_->Controller().Line.Settings.HeightUnitFactor, 1000);
    // Set behind the model's back, so the window has to be refreshed before the cell is read. With
    // one height decimal 1234.56 shows as 1234.6.
    window_->Controller().Rows[0].Values[VH] = 1234.56;
    window_->Refresh();
    EXPECT_EQ(cell(0, 14), "1234.6");
    // The reading unit goes to init.INI with the window, and the next reads it.
    window_.reset();
    TBigIniFile ini(ProgramBinFile("init.INI"));
    // The stored text is the number of decimals, which is also the index of the button expected in
    // the next window.
    EXPECT_EQ(ini.ReadString("Niwelacja", "jednostki", ""), "2");
    window_ = make();
    EXPECT_TRUE(window_->ReadingUnits[2]->isChecked());
}

TEST_F(PreciseWindowTest, InsertionKeepsEveryRow) {
    type(0, 1, "A");
    type(1, 1, "B");
    window_->tabela2->setCurrentIndex(model()->index(1, 1));
    // The blank row takes the current position 1 and "B" moves to 2; deleting at the same position
    // undoes it.
    window_->Frame().InsertRowAction->trigger();
    EXPECT_EQ(cell(1, 1), "");
    EXPECT_EQ(cell(2, 1), "B");
    window_->Frame().DeleteRowAction->trigger();
    EXPECT_EQ(cell(1, 1), "B");
    // A filled last row is not pushed out.
    type(kGridRows - 1, 1, "LAST");
    // Drops earlier messages so that the count below covers the refused insertion alone.
    ui_.clear();
    window_->Frame().InsertRowAction->trigger();
    EXPECT_EQ(cell(kGridRows - 1, 1), "LAST");
    EXPECT_EQ(cell(1, 1), "B");
    ASSERT_EQ(ui_.shown().size(), 1u);
    EXPECT_EQ(ui_.shown()[0].message.text, kInsertRefused);
}

TEST_F(PreciseWindowTest, ALineIsComputedIntoThePointTable) {
    store("RP1", NoValue, NoValue, 100.0);
    // RP1 -> 1 -> RP2, both runs; RP2 is not in the table: its height is asked.
    const char* rows[][5] = {{"RP1", "200000", "806500", "230000", "836500"},
                             {"1", "100000", "706500", "130000", "736500"},
                             {"1", "150000", "756500", "180000", "786500"},
                             {"RP2", "50000", "656500", "80000", "686500"}};
    for (int r = 0; r < 4; ++r) {
        type(r, 1, rows[r][0]);
        for (int k = 1; k < 5; ++k) type(r, 3 + k, rows[r][k]);
    }
    // The half-centimetre scale is the default and would give other heights from these readings.
    window_->Podzialcm->trigger();
    ui_.queueText("102,003");
    // Clears the recorded messages and prompts but not the queued answer, which the computation
    // still needs.
    ui_.clear();
    window_->Frame().ComputeAction->trigger();
    // RP1 is found in the table, so the one question is for RP2.
    ASSERT_EQ(ui_.prompts().size(), 1u);
    PointRecord p;
    p.number = "1";
    ASSERT_TRUE(FindPoint(p, nullptr, &t()));
    // The ends differ by 102.003 - 100 = 2.003 against 2.000 measured. The 3 mm are shared equally
    // by the two legs, so point 1 gets 100 + 1 + 0.0015.
    EXPECT_NEAR(p.H, 101.0015, 1e-6);
    PointRecord e;
    e.number = "RP2";
    ASSERT_TRUE(FindPoint(e, nullptr, &t()));
    EXPECT_NEAR(e.H, 102.003, 1e-9);
    EXPECT_EQ(window_->Measured->text(), "2.000000");
    EXPECT_EQ(window_->Theoretical->text(), "2.003000");
    EXPECT_EQ(window_->LengthLabel->text(), "Długość ciągu:");
    EXPECT_EQ(window_->LengthValue->text(), "200.00");
    // Only the cell is rounded; the table above holds 101.0015.
    EXPECT_EQ(cell(1, 14), "101.00");  // two H decimals of the options
    bool informed = false;
    for (const auto& s : ui_.shown())
        informed |= s.message.text == "Odchyłka zamknięcia ciągu fh = 3.00 mm";
    EXPECT_TRUE(informed);
    // Row 0 holds the back reading on RP1 and row 1 the fore reading on point 1, told apart by the
    // colour of the first column.
    EXPECT_EQ(model()->index(0, 0).data(Qt::BackgroundRole).value<QColor>(), QColor(Qt::yellow));
    EXPECT_EQ(model()->index(1, 0).data(Qt::BackgroundRole).value<QColor>(), QColor(Qt::red));
}

// A report file that cannot be written is said so, and nothing is filed.
TEST_F(PreciseWindowTest, AReportThatCannotBeWrittenIsNotFiled) {
    store("RP1", NoValue, NoValue, 100.0);
    type(0, 1, "RP1");
    type(0, 4, "200000");
    type(1, 1, "RP1");
    type(1, 4, "200400");
    const std::string registry = ReportRegistryFile(window_->Controller().ProjectDir());
    // The registry may already exist, so the failed run is compared with the state before it.
    const bool registryBefore = std::filesystem::exists(registry);
    std::filesystem::remove_all(ReportTempFile());
    std::filesystem::create_directories(ReportTempFile());  // wyniki.tmp cannot be opened as a file
    ui_.clear();
    window_->Frame().ReportAction->trigger();
    // Frees the path so that the second run can create the file.
    std::filesystem::remove_all(ReportTempFile());
    bool said = false;
    // Matches only the beginning, because the file's path follows in the message.
    for (const auto& s : ui_.shown()) said |= s.message.text.rfind("Nie można zapisać pliku raportu", 0) == 0;
    EXPECT_TRUE(said);
    EXPECT_EQ(std::filesystem::exists(registry), registryBefore);
    // Written, it is filed.
    ui_.clear();
    window_->Frame().ReportAction->trigger();
    for (const auto& s : ui_.shown()) EXPECT_NE(s.message.icon, kavro::ui::Icon::Warning) << s.message.text;
    ASSERT_TRUE(std::filesystem::exists(registry));
    window_->Controller().Modified = false;
}

}  // namespace
