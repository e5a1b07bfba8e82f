// The export dialog's window over a small map: every mode's caption, action
// and layout, the grid's selection by click, F5 and the keypad keys, and the
// settings stored by either button (also when cancelled, Esc too).
#include <gtest/gtest.h>

#include <QCheckBox>

#include <fstream>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>

#include "exchange/export/tests/exportmap_fixture.h"
#include "exchange/export/window/Tfrmexpms.h"
#include "platform/ini/bigini.h"
#include "platform/testsupport/qt_widgets_environment.h"

namespace {

using kavro::exchange::ExportDialogEnvironment;
using kavro::exchange::MapWindowView;
using kavro::exchange::Tfrmexpms;

class ExportWindowTest : public exportmap_test::ExportMapFixture {
protected:
    ExportDialogEnvironment env() const {
        const std::string bin = ProgramDir + "/bin/";
        return {bin + "export.ini", bin + "linieacad.dxf", ProgramDir + "/export", bin + "ems.ini", bin + "celki.ems",
                bin + "uzytki.ini", bin + "Kody-Ewmapa.txt"};
    }
};

TEST_F(ExportWindowTest, EveryModeHasItsLayout) {
    struct Case {
        const char* mode;
        const char* caption;
        const char* action;
        bool enabled;
        int rows;
    } cases[] = {
        {"dxf", "Eksport do Auto Cad'a", "&Eksportuj", true, 4},
        {"ms", "Eksport do Microstation - Skala mapy 1:500", "&Eksportuj", false, 4},
        {"gi", "Eksport do GeoInfo", "&Eksportuj", false, 5},
        {"ewi", "Import z EwMapy na wybraną warstwe", "&Importuj", false, 5},
        {"etango", "Export do TANGO", "&Eksportuj", false, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        Tfrmexpms d(c.mode, table(), std::nullopt, env());
        EXPECT_EQ(d.windowTitle(), QString::fromUtf8(c.caption));
        EXPECT_EQ(d.BitBtn1->text(), QString::fromUtf8(c.action));
        EXPECT_EQ(d.BitBtn1->isEnabled(), c.enabled) << "only the built writers run";
        EXPECT_EQ(d.grid->rowCount(), c.rows);
        EXPECT_FALSE(d.rw->isEnabled()) << "no map window";
    }
    Tfrmexpms d("dxf", table(), MapWindowView{1000, 2000, 1, 0, 0, 100, 100}, env());
    EXPECT_TRUE(d.rnw->isEnabled());
    EXPECT_FALSE(d.grid->isColumnHidden(5));
    EXPECT_EQ(d.grid->horizontalHeaderItem(5)->text(), "Warstwa Auto Cad'a");
    EXPECT_TRUE(d.page1->isTabVisible(d.page1->indexOf(d.tab_par2)));
    EXPECT_TRUE(std::filesystem::is_directory(ProgramDir + "/export")) << "the export folder is made";
}

// The MicroStation parameters are read on the first change of page and
// written when the dialog closes only then; the land-use table of "ewi" is
// kept by either button.
TEST_F(ExportWindowTest, ParameterFilesOfTheOtherModes) {
    const std::string ems = ProgramDir + "/bin/ems.ini";
    {
        Tfrmexpms d("ms", table(), std::nullopt, env());
        d.CancelBtn->click();
    }
    EXPECT_FALSE(std::filesystem::exists(ems)) << "never read, never written";
    {
        Tfrmexpms d("ms", table(), std::nullopt, env());
        EXPECT_FALSE(d.MicroStation());
        d.page1->setCurrentWidget(d.tab_obszar);
        ASSERT_TRUE(d.MicroStation());
        EXPECT_FALSE(d.MicroStation()->Cells.empty()) << "a cell row per code";
        d.CancelBtn->click();
    }
    EXPECT_TRUE(std::filesystem::exists(ems));
    {
        Tfrmexpms d("ewi", table(), std::nullopt, env());
        EXPECT_EQ(d.LandUse().size(), 1u);
        d.CancelBtn->click();
    }
    EXPECT_TRUE(std::filesystem::exists(ProgramDir + "/bin/uzytki.ini"));
}

// GEO-INFO: the field grid shows the active row's fields; EWMAPA: the code
// table's page while its box is ticked.
TEST_F(ExportWindowTest, FieldGridAndEwmapaCodes) {
    {
        Tfrmexpms d("gi", table(), std::nullopt, env());
        ASSERT_GT(d.gridgeo->rowCount(), 1) << "the points row's fields, one row more";
        EXPECT_EQ(d.gridgeo->item(0, 1)->text(), "Stary_Nr");
        d.grid->setCurrentCell(2, 1);
        EXPECT_EQ(d.gridgeo->rowCount(), 0) << "a layer without a data set";
        EXPECT_FALSE(d.grid->item(0, 4)->flags() & Qt::ItemIsEditable) << "the points row's code";
    }
    std::ofstream(ProgramDir + "/bin/Kody-Ewmapa.txt", std::ios::binary) << "naglowek\r\n1=10\r\nX\r\n";
    Tfrmexpms d("ew", table(), std::nullopt, env());
    d.show();
    EXPECT_TRUE(d.page1->isTabVisible(d.page1->indexOf(d.tab_plik)));
    EXPECT_EQ(d.gridkody_ew->item(0, 1)->text(), "1");
    EXPECT_EQ(d.gridkody_ew->item(1, 2)->text(), "X");
    d.chkkodyewmapa->setChecked(false);
    EXPECT_FALSE(d.page1->isTabVisible(d.page1->indexOf(d.tab_plik)));
}

TEST_F(ExportWindowTest, GridSelectionAndCancelKeepsTheSettings) {
    fillMap();
    {
        Tfrmexpms d("dxf", table(), std::nullopt, env());
        d.show();
        QTableWidget* g = d.grid;
        g->setFocus();
        g->setCurrentCell(1, 1);
        QTest::keyClick(g, Qt::Key_F5);
        EXPECT_EQ(g->item(1, 0)->checkState(), Qt::Unchecked);
        EXPECT_EQ(g->currentRow(), 2) << "F5 moves on";
        QTest::keyClick(g, Qt::Key_Minus, Qt::KeypadModifier);
        for (int r = 0; r < g->rowCount(); ++r) EXPECT_EQ(g->item(r, 0)->checkState(), Qt::Unchecked);
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, QPoint(5, g->visualItemRect(g->item(1, 0)).center().y()));
        EXPECT_EQ(g->item(1, 0)->checkState(), Qt::Checked);
        EXPECT_EQ(d.minx->text(), "1000.000") << "the range follows the selected layers";
        g->item(1, 5)->setText("Mury");
        g->item(1, 3)->setText("12");
        d.chk3d->setChecked(true);
        QTest::keyClick(&d, Qt::Key_Escape);
        EXPECT_TRUE(d.State().Cancelled);
    }
    TBigIniFile ini(ProgramDir + "/bin/export.ini");
    EXPECT_EQ(ini.ReadString("warstwy_dxf", "Budynki/ściany:1", ""), "tMury|12|2");
    EXPECT_EQ(ini.ReadString("warstwy_dxf", "Działki", ""), "nDziałki|3|3");
    Tfrmexpms again("dxf", table(), std::nullopt, env());
    EXPECT_EQ(again.grid->item(1, 5)->text(), "Mury");
    EXPECT_EQ(again.grid->item(2, 0)->checkState(), Qt::Unchecked);
}

}  // namespace
