// The text dialogs on a project's table: what they show at the first
// opening, what they keep in init.INI for the next, and how they refuse a
// missing separator.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QToolButton>

#include "core/pointstore/tests/pointstore_fixture.h"
#include "exchange/points/Tfrmexptxt.h"
#include "exchange/points/Tfrmptxt.h"
#include "platform/db/table.h"
#include "platform/testsupport/qt_widgets_environment.h"

namespace pointdialogs_test {

class TextDialogs : public pointstore_test::PointStoreFixture {
protected:
    std::string ini() const { return ProgramDir + "/bin/init.INI"; }
    static std::string caption(const std::string& f) { return f == "kolor" ? "Kolor" : f; }

    Tfrmexptxt::Inputs exportInputs() {
        Tfrmexptxt::Inputs in;
        in.IniPath = ini();
        in.Caption = caption;
        in.SaveFile = [this](QWidget*, const QString&, const QString&) {
            ++saveAsked;
            return QString::fromStdString(savePath);
        };
        return in;
    }
    static std::vector<std::string> names(const Tfrmexptxt& d) {
        std::vector<std::string> out;
        for (const auto& c : d.Columns()) out.push_back(c.Name);
        return out;
    }
    int saveAsked = 0;
    std::string savePath;
};

TEST_F(TextDialogs, ExportStartsWithATabAndKeepsItsRowsForTheNextOpening) {
    {
        Tfrmexptxt d(t(), exportInputs());
        // The first opening: "&Inny" holding a tab, a title line, the default rows.
        EXPECT_TRUE(d.ri->isChecked());
        EXPECT_EQ(d.eznak->text().toStdString(), "\t");
        EXPECT_TRUE(d.nazwy->isChecked());
        ASSERT_EQ(names(d), (std::vector<std::string>{"Numer", "Kod", "X", "Y", "H", "Stary Nr", "Kolor"}));
        EXPECT_FALSE(d.Columns()[6].Export);
        EXPECT_TRUE(d.grid->isColumnHidden(2));  // widths only for fixed fields
        d.rb->click();
        EXPECT_FALSE(d.grid->isColumnHidden(2));
        EXPECT_TRUE(d.grid->item(0, 2)->flags() & Qt::ItemIsEditable);
        d.grid->item(0, 2)->setText("7");
        // "Kolor" moved up to the sixth place.
        d.grid->setCurrentCell(6, 1);
        d.SpinButtonUp->click();
        EXPECT_EQ(d.grid->currentRow(), 5);
        d.reject();
    }
    Tfrmexptxt d(t(), exportInputs());
    EXPECT_TRUE(d.rb->isChecked());
    // The first six come back in their order; the further fields follow, so
    // "Kolor" is listed twice and "Stary Nr" not at all.
    EXPECT_EQ(names(d), (std::vector<std::string>{"Numer", "Kod", "X", "Y", "H", "Kolor", "Kolor"}));
    EXPECT_EQ(d.Columns()[0].Width, 7);
    d.SpeedButton1->click();  // "Domyślne"
    EXPECT_EQ(names(d), (std::vector<std::string>{"Numer", "Kod", "X", "Y", "H", "Stary Nr", "Kolor"}));
    EXPECT_EQ(d.Columns()[0].Width, 20);
    EXPECT_FALSE(d.Columns()[6].Export);
    EXPECT_TRUE(d.rb->isChecked());  // the separator stays
}

TEST_F(TextDialogs, ExportRefusesAnOtherSeparatorWithoutACharacter) {
    savePath = root_ + "/out.txt";
    Tfrmexptxt d(t(), exportInputs());
    d.show();
    d.ri->click();
    d.eznak->setText(" ");
    d.OKBtn->click();
    EXPECT_EQ(saveAsked, 0);
    ASSERT_FALSE(ui_.shown().empty());
    EXPECT_EQ(ui_.shown().back().message.text, "Brak ustawionego separatora");
    EXPECT_TRUE(d.isVisible());
    // A cancelled save dialog leaves the dialog open too.
    d.eznak->setText(";");
    savePath.clear();
    d.OKBtn->click();
    EXPECT_EQ(saveAsked, 1);
    EXPECT_TRUE(d.isVisible());
}

TEST_F(TextDialogs, ExportAtTheFirstOpeningSeparatesByTab) {
    store("12", 100.5, 200, 1.25);
    {
        kavro::db::Table p = kavro::db::Table::open(pointFile());
        p.first();
        p.edit();
        p["Ozn"].setBool(true);
        p.post();
    }
    savePath = root_ + "/out";  // ".txt" is added
    Tfrmexptxt d(t(), exportInputs());
    d.show();
    d.OKBtn->click();
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(d.Written(), 1u);
    EXPECT_EQ(store_test::readFile(root_ + "/out.txt"),
              "Numer\tKod\tX\tY\tH\tStary Nr\t\r\n12\t\t100.50\t200.00\t1.25\t\t\r\n");
    // The tab is kept for the next opening.
    Tfrmexptxt again(t(), exportInputs());
    EXPECT_TRUE(again.ri->isChecked());
    EXPECT_EQ(again.eznak->text().toStdString(), "\t");
}

TEST_F(TextDialogs, ImportKeepsTheMarksNotTheOrderAndFindsTabs) {
    const std::string file = root_ + "/in.txt";
    store_test::writeFile(file, "1 2 3\r\n");
    {
        Tfrmptxt d(t(), {ini(), caption, {}});
        ASSERT_TRUE(d.LoadFile(QString::fromStdString(file)));
        d.show();
        EXPECT_TRUE(d.rt->isChecked());  // the default
        EXPECT_EQ(d.ViewLines(), std::vector<std::string>{"1 2 3"});
        d.rs->click();
        d.lista->item(1)->setCheckState(Qt::Unchecked);  // "Kod"
        d.lista->setCurrentRow(3);                       // "Y" above "X"
        d.spinUp->click();
        EXPECT_EQ(d.CheckedColumns(), (std::vector<std::string>{"numer", "y", "x", "h", "snum", "kolor"}));
        d.reject();
    }
    Tfrmptxt d(t(), {ini(), caption, {}});
    ASSERT_TRUE(d.LoadFile(QString::fromStdString(file)));
    d.show();
    EXPECT_TRUE(d.rs->isChecked());
    EXPECT_EQ(d.CheckedColumns(), (std::vector<std::string>{"numer", "x", "y", "h", "snum", "kolor"}));
    d.reject();
    // A tab anywhere in the file chooses "&Tabulator" whatever was kept.
    store_test::writeFile(file, "1 2 3\r\n4\t5\r\n");
    Tfrmptxt tabs(t(), {ini(), caption, {}});
    ASSERT_TRUE(tabs.LoadFile(QString::fromStdString(file)));
    tabs.show();
    EXPECT_TRUE(tabs.rt->isChecked());
    tabs.reject();
}

// Both dialogs speak Polish, whatever the language of Qt's own texts.
TEST_F(TextDialogs, ButtonsArePolish) {
    Tfrmptxt import(t(), {ini(), caption, {}});
    Tfrmexptxt exporting(t(), exportInputs());
    for (QPushButton* cancel : {import.CancelBtn, exporting.CancelBtn}) EXPECT_EQ(cancel->text().toStdString(), "Anuluj");
    for (QPushButton* ok : {import.OKBtn, exporting.OKBtn}) EXPECT_EQ(ok->text().toStdString(), "OK");
}

}  // namespace pointdialogs_test
