// The point tools' dialogs, offscreen: what they show, what their buttons do
// to the table, and the settings they keep in the table's .grd file.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableWidget>

#include <filesystem>

#include "core/pointtable/tests/pointtools_fixture.h"
#include "core/pointtable/window/Tfrmcoed.h"
#include "core/pointtable/window/Tfrmprzepunktow.h"
#include "core/pointtable/window/Tfrmprzeprost.h"
#include "core/pointtable/window/Tfrmsqlbaza.h"
#include "core/pointtable/window/Tfrmstbazy.h"
#include "core/pointtable/window/Tfrmtransl.h"
#include "core/pointtable/window/Tfrmwybieranie.h"
#include "core/pointtable/window/Tfrmwybor.h"
#include "core/pointtable/window/Tfrmzmkodu.h"
#include "core/pointtable/window/grdsettings.h"
#include "platform/testsupport/qt_widgets_environment.h"

namespace pointtools_test {
namespace {

using Strings = std::vector<std::string>;

class DialogsTest : public PointToolsFixture {
protected:
    void openFive() {
        open({{"2", 0, 0, 5}, {"1", 10, 10}, {"A1", 20, 20}, {"@5", 5, 5, NoValue, HelperPointMark}, {"01", 30, 30}});
    }
};

TEST_F(DialogsTest, SelectionByRowsNumbersAndMasks) {
    openFive();
    {
        Tfrmwybieranie d(nullptr, t(), 'l');
        EXPECT_EQ(d.LabelText(), "Od Lp do Lp (np:1,2,3-9)");
        int pos = 0;
        QString typed = "3-9a";
        EXPECT_EQ(d.Edit()->validator()->validate(typed, pos), QValidator::Invalid);
        d.Edit()->setText("3-9");
        d.OKBtnClick();
        EXPECT_EQ(d.result(), QDialog::Accepted);
    }
    EXPECT_EQ(shownTexts(), Strings{"Zaznaczono 3 punktów"});
    EXPECT_EQ(marked(), (Strings{"1", "2", "@5"}));
    UnmarkAllPoints("T1", project());
    {
        Tfrmwybieranie d(nullptr, t(), 'n');
        EXPECT_EQ(d.LabelText(), "Od Numeru do Numeru (np:1,2,3)");
        d.Edit()->setText("a1");
        d.OKBtnClick();
    }
    EXPECT_EQ(marked(), Strings{"A1"});
    {
        std::string compiled;
        Tfrmwybieranie d(nullptr, t(), 'w', [&](const std::string& mask) {
            compiled = mask;
            return [](std::string_view n) { return n.size() == 2; };
        });
        EXPECT_EQ(d.LabelText(), "Podaj maske (np:**12*)");
        d.Edit()->setText("??");
        d.OKBtnClick();
        EXPECT_EQ(compiled, "??");
    }
    EXPECT_EQ(marked(), (Strings{"01", "A1"}));  // never the helper "@5"
}

TEST_F(DialogsTest, ConditionsPreviewMarkAndRefuseHostileText) {
    openFive();
    ASSERT_TRUE(Tfrmsqlbaza::HasExtraFields(t()));
    {
        Tfrmsqlbaza d(nullptr, t());
        ASSERT_EQ(d.Conditions()->rowCount(), 2);
        EXPECT_EQ(d.Conditions()->item(0, 0)->text(), "Numer");
        EXPECT_EQ(d.Conditions()->item(1, 0)->text(), "kolor");
        // The preview runs at once: every point, the row id hidden.
        EXPECT_EQ(d.Preview()->rowCount(), 5);
        EXPECT_TRUE(d.Preview()->isColumnHidden(0));

        d.SetRow(1, kavro::pointtable::ConditionOperator::Equal, "1); DROP TABLE data; --");
        d.RunPreview();
        EXPECT_FALSE(d.PreviewError().isEmpty());
        d.MarkClick();
        EXPECT_NE(d.result(), QDialog::Accepted);
        ASSERT_EQ(ui_.shown().size(), 1u);
        EXPECT_EQ(ui_.shown()[0].message.text.rfind("Błąd.\n", 0), 0u);
        EXPECT_EQ(marked(), Strings{});
        EXPECT_EQ(kavro::db::checkIntegrity(pointFile()), "ok");
        EXPECT_EQ(t().Points.recordCount(), 5);

        d.SetRow(1, kavro::pointtable::ConditionOperator::None, "");
        d.SetRow(0, kavro::pointtable::ConditionOperator::Equal, "a");
        d.SetMatch(kavro::pointtable::TextMatch::Prefix);
        d.RunPreview();
        EXPECT_EQ(d.Preview()->rowCount(), 1);
        d.MarkClick();
        EXPECT_EQ(d.result(), QDialog::Accepted);
    }
    EXPECT_EQ(marked(), Strings{"A1"});
    // The comparison mode is kept for the table.
    Tfrmsqlbaza again(nullptr, t());
    EXPECT_EQ(again.Match(), kavro::pointtable::TextMatch::Prefix);
}

TEST_F(DialogsTest, StructureEditorAddsAndClearsSystemNames) {
    open({{"1", 0, 0}});
    table_.reset();
    list_.reset();
    {
        Tfrmstbazy d(nullptr, pointFile());
        QTableWidget* g = d.Grid();
        ASSERT_EQ(g->rowCount(), 1);
        g->item(0, 1)->setText("KAT");
        EXPECT_EQ(g->item(0, 1)->text(), "");
        d.AppendRowAfterLast();
        EXPECT_EQ(g->rowCount(), 1);  // the last row has no name
        g->item(0, 1)->setText("opis");
        d.AppendRowAfterLast();
        ASSERT_EQ(g->rowCount(), 2);
        g->item(1, 1)->setText("ile");
        qobject_cast<QComboBox*>(g->cellWidget(1, 2))->setCurrentIndex(1);
        EXPECT_FALSE(g->item(1, 3)->flags() & Qt::ItemIsEditable);
        d.OKBtnClick();
        EXPECT_EQ(d.result(), QDialog::Accepted);
    }
    Table p = Table::open(pointFile(), OpenMode::ReadOnly);
    ASSERT_TRUE(p.hasField("opis"));
    EXPECT_EQ(p.fields()[static_cast<std::size_t>(p.fieldIndex("opis"))].size, 10);
    EXPECT_EQ(p.fields()[static_cast<std::size_t>(p.fieldIndex("ile"))].type, kavro::db::FieldType::Int32);
    p.close();
    Tfrmstbazy d(nullptr, pointFile());
    ASSERT_EQ(d.Grid()->rowCount(), 2);
    d.DeleteRow(0);
    d.DeleteRow(0);
    ASSERT_EQ(d.Grid()->rowCount(), 1);
    EXPECT_EQ(d.EditedRows(), std::vector<kavro::pointtable::ColumnRow>{kavro::pointtable::ColumnRow{}});
}

TEST_F(DialogsTest, RenumberingDialogSwitchesModesAndKeepsItsSettings) {
    open({{"7", 1, 1, NoValue, 0, true}, {"9", 2, 2, NoValue, 0, true}});
    {
        Tfrmprzepunktow d(nullptr, t());
        EXPECT_TRUE(d.r1->isChecked());
        EXPECT_EQ(d.OKBtn->text(), "Przenumeruj");
        d.r2->setChecked(true);
        EXPECT_EQ(d.OKBtn->text(), "Usuń z numeru");
        d.Count->stepDown();
        EXPECT_EQ(d.Count->value(), 20);  // down from 0
        d.r1->setChecked(true);
        d.Edit1->setText("10");
        d.Edit2->setText("5");
        d.Edit3->setText("P");
        d.OKBtnClick();
        EXPECT_EQ(d.result(), QDialog::Accepted);
    }
    EXPECT_EQ(fieldOfAll("Numer"), (Strings{"P10", "P15"}));
    Tfrmprzepunktow again(nullptr, t());
    EXPECT_EQ(again.Edit1->text(), "10");
    EXPECT_EQ(again.Edit3->text(), "P");
    EXPECT_EQ(again.Count->value(), 20);
    EXPECT_TRUE(std::filesystem::exists(kavro::pointtable::GrdFilePath(t())));
}

TEST_F(DialogsTest, TranslationDialogStaysOpenWithoutMarksAndKeepsItsValues) {
    open({{"1", 10, 10}});
    {
        Tfrmtransl d(nullptr, t());
        EXPECT_EQ(d.EditX->text(), "0.00");
        EXPECT_TRUE(d.WholeMap->isChecked());
        d.Marked->setChecked(true);
        d.EditX->setText("100");
        d.OKBtnClick();
        EXPECT_NE(d.result(), QDialog::Accepted);
        EXPECT_EQ(shownTexts(), Strings{"Brak zaznaczonych punktów"});
        d.WholeMap->setChecked(true);
        d.EditY->setText("");  // left alone
        d.OKBtnClick();
        EXPECT_EQ(d.result(), QDialog::Accepted);
    }
    EXPECT_EQ(fieldOfAll("x"), Strings{"110"});
    EXPECT_EQ(fieldOfAll("y"), Strings{"10"});
    Tfrmtransl again(nullptr, t());
    EXPECT_EQ(again.EditX->text(), "100.00");
    EXPECT_TRUE(again.WholeMap->isChecked());
}

TEST_F(DialogsTest, SieveDialogLooksUpPointsAndSheets) {
    open({{"a", 5575000, 7400000, 50}, {"b", 10, 10, 200}});
    Tfrmprzeprost d(nullptr, t(), {});
    d.Nr->setText("A");
    d.NumberEntered();
    EXPECT_EQ(d.PointX->text(), "5575000.00");
    EXPECT_EQ(d.PointY->text(), "7400000.00");
    d.ComputeSheetClick();
    EXPECT_EQ(shownTexts(), Strings{"Ustaw strefę (\"Opcje\" -> Obliczenia -> Strefa)."});
    d.PointX->clear();
    d.ComputeSheetClick();
    EXPECT_EQ(shownTexts().back(), "Brak współrzędnych punktu dla którego obliczane ma być godło");
    d.Sheet->setText("nie godło");
    d.UseSheetClick();
    EXPECT_EQ(ui_.shown().size(), 3u);
    EXPECT_EQ(d.XMin->text(), "");
    // A 1:100000 sheet written with its trailing dot.
    d.Sheet->setText("141.");
    d.UseSheetClick();
    EXPECT_EQ(ui_.shown().size(), 3u);
    EXPECT_EQ(d.XMin->text(), "5480000.00");
    EXPECT_EQ(d.XMax->text(), "5520000.00");
    EXPECT_EQ(d.YMin->text(), "4416000.00");
    EXPECT_EQ(d.YMax->text(), "4480000.00");
    d.XMin->clear();
    d.XMax->clear();
    d.YMin->clear();
    d.YMax->clear();
    d.ZMax->setText("100");
    d.OKBtnClick();
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(marked(), Strings{"a"});
}

TEST_F(DialogsTest, AreaDialogBuildsThePolygonMarksAndKeepsIt) {
    open({{"1", 0, 0}, {"2", 0, 10}, {"3", 10, 10}, {"4", 10, 0}, {"in", 5, 5}, {"out", 50, 5}});
    {
        Tfrmwybor d(nullptr, t());
        ASSERT_EQ(d.Grid()->rowCount(), 1);
        d.Grid()->item(0, 1)->setText("1");
        ASSERT_EQ(d.Grid()->rowCount(), 2);
        EXPECT_EQ(d.Grid()->item(0, 2)->text(), "0.00");
        d.Grid()->item(1, 1)->setText("2");
        d.Grid()->item(2, 1)->setText("nie ma");
        EXPECT_EQ(d.Grid()->rowCount(), 3);  // not found: typed by hand
        d.SetCoordinates(2, 10, 10);
        ASSERT_EQ(d.Grid()->rowCount(), 4);
        d.Grid()->item(3, 1)->setText("4");
        EXPECT_EQ(d.Vertices().size(), 5u);
        d.OKBtnClick();
        EXPECT_EQ(d.result(), QDialog::Accepted);
    }
    // Of the corners only the one the diagonal ray leaves by counts as inside.
    EXPECT_EQ(marked(), (Strings{"1", "in"}));
    Tfrmwybor again(nullptr, t());
    EXPECT_EQ(again.Vertices().size(), 5u);
    EXPECT_EQ(again.Vertices()[2].Number, "nie ma");
    again.NewData();
    EXPECT_EQ(again.Vertices().size(), 1u);
}

TEST(PolygonPicture, FitsTheVerticesWithItsMarginXUpwards) {
    const std::vector<kavro::pointtable::PolygonVertex> v{{"", 0, 0}, {"", 0, 10}, {"", 10, 10}};
    const auto pts = PolygonPicture::Layout(v, QSize(120, 220));
    ASSERT_EQ(pts.size(), 3u);
    // Scale min(100 / 10, 200 / 10) = 10, centred.
    EXPECT_EQ(pts[0], QPointF(10, 160));
    EXPECT_EQ(pts[1], QPointF(110, 160));
    EXPECT_EQ(pts[2], QPointF(110, 60));
    EXPECT_TRUE(PolygonPicture::Layout({{"", 1, 1}}, QSize(100, 100)).empty());
}

TEST(SmallDialogs, EditFieldsChooserAndCodeEntry) {
    Tfrmcoed d(nullptr, {{"wyb", true}, {"opis", true}, {"KOLOR", false}, {"ile", false}}, {true, false, true, false, true});
    EXPECT_TRUE(d.Kod->isChecked());
    EXPECT_FALSE(d.WspX->isChecked());
    ASSERT_EQ(d.Extra->count(), 2);
    d.Extra->item(1)->setCheckState(Qt::Checked);
    d.WysH->setChecked(true);
    const std::vector<std::pair<std::string, bool>> expected{{"opis", true}, {"ile", true}};
    const auto cols = d.Columns();
    ASSERT_EQ(cols.size(), 2u);
    for (std::size_t i = 0; i < cols.size(); ++i) {
        EXPECT_EQ(cols[i].Name, expected[i].first);
        EXPECT_EQ(cols[i].Editable, expected[i].second);
    }
    EXPECT_TRUE(d.Flags().H);
    EXPECT_TRUE(d.Flags().OldNumber);

    Tfrmzmkodu z(nullptr, nullptr, true, {});
    z.Edit()->setText("  BUD ");
    EXPECT_EQ(z.CodeText(), "BUD");
}

}  // namespace
}  // namespace pointtools_test
