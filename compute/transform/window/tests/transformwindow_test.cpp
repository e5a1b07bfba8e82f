// The transformation window offscreen: tabs and pages by mode, typed cells
// reaching the rows, compute from the button, columns by the system choice.
#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QApplication>
#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <filesystem>
#include <fstream>
#include <QStackedWidget>
#include <QTabBar>
#include <QTableView>
#include <QToolButton>

#include <QCheckBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "compute/transform/window/TTransfrm.h"
#include "compute/transform/window/Tco_druk4_dlg.h"
#include "devices/serial/testsupport/ptypeer.h"
#include "devices/window/Tterminal_dlg.h"
#include "core/pointstore/TPolStr.h"
#include "platform/ini/bigini.h"
#include "settings/paths.h"
#include "platform/testsupport/qt_widgets_environment.h"
#include "platform/ui/ui.h"
#include "settings/testsupport/programfolders.h"

namespace {

using namespace kavro::transform;

// Scripts the answers to messages and prompts. install_ is declared after ui_, so the scripted
// interface exists when it is installed and is still alive when it is removed.
class TransformWindowTest : public ::testing::Test {
protected:
    TransformController c_;
    kavro::ui::ScriptedUi ui_;
    kavro::ui::ScopedInstall install_{&ui_};

    static void type(QTableView* t, int row, int col, const char* text) {
        QAbstractItemModel* m = t->model();
        // A direct setData call does not consult the flags by itself, so the check makes sure a
        // user could edit the cell as well.
        ASSERT_TRUE(m->flags(m->index(row, col)) & Qt::ItemIsEditable) << col;
        ASSERT_TRUE(m->setData(m->index(row, col), QString::fromUtf8(text), Qt::EditRole));
    }
    static QString cell(QTableView* t, int row, int col) { return t->model()->index(row, col).data().toString(); }
};

TEST_F(TransformWindowTest, ModeDecidesTheFirstTabAndItsPage) {
    // The mode is set before the window exists, to show that the constructor takes its state from
    // the task.
    c_.Task.mode = TransformMode::BetweenSystems;
    TTransfrm w(c_);
    EXPECT_EQ(w.Tabs->tabText(0), QString::fromUtf8("&Układy odniesienia"));
    EXPECT_EQ(w.Pages->currentIndex(), 2);
    EXPECT_TRUE(w.miedzyukladbtn->isChecked());
    w.helmertabtn->click();
    EXPECT_EQ(c_.Task.mode, TransformMode::Helmert);
    EXPECT_EQ(w.Tabs->tabText(0), QString::fromUtf8("Punkty &dostosowania"));
    // The first tab stands for two pages: page 0 for the fits and page 2 for conversion between
    // systems. The second tab is page 1 in both modes.
    EXPECT_EQ(w.Pages->currentIndex(), 0);
    w.Tabs->setCurrentIndex(1);
    EXPECT_EQ(w.Pages->currentIndex(), 1);
    EXPECT_EQ(w.Tabs->tabText(1), QString::fromUtf8("Punkty &transformowane"));
    EXPECT_TRUE(w.PasteBtn->isEnabled());
    // The systems page has no rows to paste into or edit.
    w.miedzyukladbtn->click();
    // The mode was changed while the second tab was in front; going back to the first must now
    // lead to the systems page.
    w.Tabs->setCurrentIndex(0);
    EXPECT_EQ(w.Pages->currentIndex(), 2);
    EXPECT_FALSE(w.PasteBtn->isEnabled());
    EXPECT_FALSE(w.InsertRowAction->isEnabled());
    w.Tabs->setCurrentIndex(1);
    EXPECT_TRUE(w.DeleteRowAction->isEnabled());
}

TEST_F(TransformWindowTest, TypedPointsAreComputedByTheButton) {
    c_.Env.Options.XYDecimals = 2;
    TTransfrm w(c_);
    w.afinicznabtn->click();
    // The four pairs follow Xw = 1000 - Yp and Yw = 2000 + Xp exactly, so the fit leaves no
    // residuals and the result can be worked out by hand.
    const char* adj[][4] = {{"0", "0", "1000", "2000"}, {"100", "0", "1000", "2100"}, {"0", "100", "900", "2000"},
                            {"100", "100", "900", "2100"}};
    for (int i = 0; i < 4; ++i) {
        type(w.tabela2, i, 1, std::to_string(i + 1).c_str());
        // On the adjustment grid columns 3 and 4 are the primary X and Y, 7 and 8 the secondary
        // ones.
        type(w.tabela2, i, 3, adj[i][0]);
        type(w.tabela2, i, 4, adj[i][1]);
        type(w.tabela2, i, 7, adj[i][2]);
        type(w.tabela2, i, 8, adj[i][3]);
    }
    type(w.tabela, 0, 1, "P");
    type(w.tabela, 0, 3, "50,5");  // a comma reads as the decimal mark
    type(w.tabela, 0, 4, "50");
    EXPECT_TRUE(c_.Modified);
    EXPECT_FALSE(w.tabela->model()->flags(w.tabela->model()->index(0, 8)) & Qt::ItemIsEditable);  // results
    w.oblbtn->click();
    // For (50.5, 50) the rule gives 1000 - 50 = 950 and 2000 + 50.5 = 2050.5.
    EXPECT_EQ(cell(w.tabela, 0, 8), "950.00");
    EXPECT_EQ(cell(w.tabela, 0, 9), "2050.50");
    EXPECT_EQ(cell(w.tabela2, 0, 9), "0.00");  // residual
    // The project has no work table: the first number typed says so once, before the results.
    ASSERT_EQ(ui_.shown().size(), 2u);
    EXPECT_NE(ui_.shown().front().message.text.find("tabeli roboczej"), std::string::npos);
    EXPECT_EQ(ui_.shown().back().message.caption, "Parametry transformacji");
}

TEST_F(TransformWindowTest, GeographicSystemsChangeTheHeadingsAndCells) {
    c_.Env.Options.XYDecimals = 2;
    c_.Task.mode = TransformMode::BetweenSystems;
    TTransfrm w(c_);
    // Index 4 selects the geographic family, and pier_g then decides which kind of it.
    w.pier_->setCurrentIndex(4);
    w.pier_g->setCurrentIndex(0);  // blh GRS-80
    w.wtor_->setCurrentIndex(2);   // 1992
    EXPECT_EQ(c_.Task.primary.geo, 0);
    QAbstractItemModel* m = w.tabela->model();
    EXPECT_EQ(m->headerData(3, Qt::Horizontal).toString(), "B p");
    EXPECT_EQ(m->headerData(4, Qt::Horizontal).toString(), "L p");
    EXPECT_EQ(m->headerData(8, Qt::Horizontal).toString(), "X w");
    type(w.tabela, 0, 3, "52 05 11,76");
    // 5 minutes and 11.76 seconds are 311.76 seconds, and 311.76 / 3600 = 0.0866. The row keeps
    // decimal degrees while the cell shows degrees, minutes and seconds.
    EXPECT_NEAR(c_.Task.transformed[0].p.X, 52.0866, 1e-12);
    EXPECT_EQ(cell(w.tabela, 0, 3), QString::fromUtf8("52°05'11,7600\""));
    w.pier_g->setCurrentIndex(2);  // xyz: Z column shown
    EXPECT_EQ(m->headerData(5, Qt::Horizontal).toString(), "Z p");
    EXPECT_FALSE(w.tabela->isColumnHidden(5));
    // The third column follows its own side: the secondary system is still 1992, so its column
    // stays hidden.
    EXPECT_TRUE(w.tabela->isColumnHidden(10));
}

TEST_F(TransformWindowTest, MenusNumberOptionsFormatsAndImport) {
    TTransfrm w(c_);
    // Actions are found by object name, so renaming one in the window breaks these lookups and not
    // the build.
    auto action = [&](QMenu* m, const char* name) { return m->findChild<QAction*>(QString::fromUtf8(name)); };
    type(w.tabela, 0, 1, "A");
    type(w.tabela, 0, 3, "1");
    type(w.tabela, 0, 4, "2");
    type(w.tabela, 1, 1, "B");
    type(w.tabela, 1, 3, "3");
    type(w.tabela, 1, 4, "4");
    ui_.queueText(std::string("7"));
    action(w.GridMenu, "nowe_numery")->trigger();
    // The typed 7 is the first row's number, so the second row gets 8.
    EXPECT_EQ(c_.Task.transformed[1].w.number, "8");
    ui_.queueText(std::string("-k"));
    action(w.GridMenu, "przepisz")->trigger();
    // The suffix is added to the primary number "A" and replaces the number given by the step
    // before.
    EXPECT_EQ(c_.Task.transformed[0].w.number, "A-k");
    action(w.GridMenu, "popr_haus1")->trigger();
    action(w.GridMenu, "blad_n_21")->trigger();
    EXPECT_FALSE(c_.Task.hausbrandt);
    EXPECT_FALSE(c_.Task.divideByNMinus2);
    action(w.pm_kat_format, "format2")->trigger();
    EXPECT_EQ(c_.AngleFormat, 2);
    // Two prompts follow one click and take the answers in the order queued. One uses a comma and
    // the other a point, and both must be read.
    ui_.queueText(std::string("0,5"));
    ui_.queueText(std::string("0.25"));
    w.SpeedButton1->click();
    EXPECT_EQ(c_.Task.givenU, 0.5);
    EXPECT_EQ(c_.Task.givenV, 0.25);

    const std::string file = (std::filesystem::path(KAVRO_TEST_BINARY_DIR) / "transm_window.txt").string();
    // Binary mode keeps the line ends as written, and the temporary stream closes at the end of
    // the statement, so the file is complete before the import.
    std::ofstream(file, std::ios::binary) << "57BA0\r\n53BAP1              52.1            21.2            100\r\n";
    c_.Modified = false;
    w.ChooseImportFile = [&] { return std::optional<std::string>(file); };
    action(w.transm_pm, "transm_pm_z_pliku")->trigger();
    EXPECT_EQ(cell(w.tabela, 0, 1), "P1");
    // Row 1 held B with X 3; its empty X shows that the import replaced the rows and did not merge
    // into them.
    EXPECT_EQ(c_.Task.transformed[1].p.X, NoValue);
}

TEST_F(TransformWindowTest, ReportColumnsDialogWritesItsKeysAndTheWindowRereadsThem) {
    ScopedProgramFolders folders;
    ProgramDir = (std::filesystem::path(KAVRO_TEST_BINARY_DIR) / "report_dialog_program").string();
    // An init.INI left by an earlier run would change the starting state of the boxes, which the
    // test expects to be on.
    std::filesystem::remove_all(ProgramDir);
    std::filesystem::create_directories(ProgramDir + "/bin");
    TTransfrm w(c_);
    int runs = 0;
    // The hook stands in for the modal run, so the boxes can be set and the button clicked without
    // an event loop.
    w.RunReportDialog = [&](Tco_druk4_dlg& d) {
        ++runs;
        for (QCheckBox* b : d.boxes) EXPECT_TRUE(b->isChecked());  // defaults on
        // boxes counts from 0 and the keys from 1, so box 3 is written as co_do_r4 and box 8 as
        // co_do_r9.
        d.boxes[3]->setChecked(false);                               // primary H
        d.boxes[8]->setChecked(false);                               // compute before printing
        d.OKBtn->click();
    };
    w.co_druk->click();
    EXPECT_EQ(runs, 1);
    EXPECT_FALSE(c_.Columns.on[3]);
    EXPECT_TRUE(c_.Columns.on[4]);
    {
        TBigIniFile ini(ProgramBinFile("init.INI"));
        // The empty default tells a written "0" from a key that is missing.
        EXPECT_EQ(ini.ReadString("Trf", "co_do_r4", ""), "0");
        EXPECT_EQ(ini.ReadString("Trf", "co_do_r9", ""), "0");
        EXPECT_EQ(ini.ReadString("Trf", "co_do_r1", ""), "1");
    }
    // Cancel writes nothing.
    w.RunReportDialog = [&](Tco_druk4_dlg& d) {
        // A new dialog starts from the stored keys, so the choice made in the first run is seen
        // here.
        EXPECT_FALSE(d.boxes[3]->isChecked());
        d.boxes[0]->setChecked(false);
        d.CancelBtn->click();
    };
    w.co_druk->click();
    EXPECT_TRUE(c_.Columns.on[0]);
}

TEST_F(TransformWindowTest, PasteRowEditsCellMeaningAndInstrument) {
    TTransfrm w(c_);
    w.show();
    auto action = [&](QMenu* m, const char* name) { return m->findChild<QAction*>(QString::fromUtf8(name)); };
    TPolStr clipboard;
    clipboard.AddPoint({"P1", "", 5, 6, 7, "K", 0});
    c_.Env.Clipboard = &clipboard;
    // Adjustment page: the button opens the choice of side.
    ASSERT_EQ(w.Pages->currentIndex(), 0);
    w.PasteBtn->click();
    EXPECT_TRUE(w.PopupMenu2->isVisible());
    w.PopupMenu2->hide();
    action(w.PopupMenu2, "uklad_wtorny")->trigger();
    EXPECT_EQ(cell(w.tabela2, 0, 5), "P1");
    // The paste into the secondary side must leave the primary side of the same row empty.
    EXPECT_EQ(c_.Task.adjustment[0].p.X, NoValue);
    // Transformed page: straight into the primary side.
    w.Tabs->setCurrentIndex(1);
    w.PasteBtn->click();
    EXPECT_EQ(cell(w.tabela, 0, 1), "P1");
    EXPECT_EQ(c_.Task.transformed[0].p.H, 7);
    // The controller belongs to the fixture and outlives this local clipboard, so the pointer is
    // cleared once the pasting is done.
    c_.Env.Clipboard = nullptr;

    // Insert and delete at the current row of the page shown.
    w.tabela->setCurrentIndex(w.tabela->model()->index(0, 3));
    EXPECT_EQ(w.header1->text(), QString::fromUtf8("Współrzędna X punktu transformowanego - układ pierwotny"));
    w.tabela->setCurrentIndex(w.tabela->model()->index(0, 0));  // "Lp" leaves the text
    EXPECT_EQ(w.header1->text(), QString::fromUtf8("Współrzędna X punktu transformowanego - układ pierwotny"));
    w.InsertRowAction->trigger();
    // The new row goes in above the current one and pushes P1 from row 0 to row 1.
    EXPECT_EQ(cell(w.tabela, 1, 1), "P1");
    // The adjustment grid keeps its own P1 in row 0: the insertion touches the rows of the page
    // shown and no others.
    EXPECT_EQ(c_.Task.adjustment[0].w.number, "P1");
    w.tabela->setCurrentIndex(w.tabela->model()->index(0, 1));
    w.DeleteRowAction->trigger();
    // Deleting the inserted empty row moves P1 back up.
    EXPECT_EQ(cell(w.tabela, 0, 1), "P1");
    EXPECT_EQ(w.InsertRowAction->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_W));
    // Widths from the grid font size: 11 sizes for a coordinate, codes hidden.
    EXPECT_EQ(w.tabela->columnWidth(3), 11 * c_.Env.Options.EditorFontHeight);
    EXPECT_TRUE(w.tabela->isColumnHidden(2));
    w.kody_check->click();
    // The code column was hidden until the click; it comes back at 5 font sizes.
    EXPECT_EQ(w.tabela->columnWidth(2), 5 * c_.Env.Options.EditorFontHeight);

    // The serial terminal on the options' port: "&Anuluj" keeps the rows;
    // OK reads what the instrument sent.
    ScopedProgramFolders folders;
    ProgramDir = (std::filesystem::path(KAVRO_TEST_BINARY_DIR) / "terminal_program").string();
    std::filesystem::remove_all(ProgramDir);
    std::filesystem::create_directories(ProgramDir + "/bin");
    kavro::devices::testsupport::PtyPeer peer;
    ASSERT_TRUE(peer.ok());
    c_.Env.Options.RecorderPort = peer.Device();
    const std::string sent = "57SI1.8\r\n54TPT1              52.3            21.4            123.456\r\n";
    // The cancelled round runs first, while row 0 still holds P1. The accepted round replaces the
    // rows, so the order cannot be turned round.
    for (const bool ok : {false, true}) {
        c_.Modified = false;
        // The terminal blocks in its own modal loop, so the steps are scheduled before the action
        // and run inside that loop.
        QTimer::singleShot(0, [&] {
            auto* t = qobject_cast<kavro::devices::Tterminal_dlg*>(QApplication::activeModalWidget());
            ASSERT_NE(t, nullptr);
            ASSERT_TRUE(t->Port().IsOpen()) << t->Port().ErrorText();
            ASSERT_TRUE(peer.Send(sent));
            // Waits until the terminal has taken in the whole text; clicking sooner could leave OK
            // with part of a record.
            ASSERT_TRUE(kavro::devices::testsupport::ProcessUntil([&] { return t->Captured() == sent.size(); }));
            QTest::mouseClick(ok ? t->BitBtn1 : t->BitBtn2, Qt::LeftButton);
        });
        action(w.transm_pm, "transm_pm_z_instru")->trigger();
        // T1 comes from the record sent over the port, and P1 is the row that was there before the
        // terminal opened.
        EXPECT_EQ(cell(w.tabela, 0, 1), ok ? "T1" : "P1") << ok;
    }
    std::filesystem::remove_all(ProgramDir);
}

}  // namespace
