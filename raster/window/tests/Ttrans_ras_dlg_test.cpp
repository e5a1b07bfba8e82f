// The batch transformation dialog, driven as the user drives it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>

#include <filesystem>
#include <fstream>

#include "platform/ini/bigini.h"
#include "platform/ui/ui.h"
#include "raster/rcf.h"
#include "raster/window/Ttrans_ras_dlg.h"
#include "shell/dialogs/tests/widgettest.h"

namespace fs = std::filesystem;

namespace {
// Runs the batch transformation dialog on real files: the fixture writes two small rasters and an
// ini file that names their folder, and the dialog fills its list from it when built. A click on
// RxSpeedButton4 runs the whole batch before it returns, processing events meanwhile, so a test
// that closes the dialog or answers a question has to queue that beforehand. What happened is then
// read from the log in Memo1, the files in the target folder and the scripted messages. Each test
// gets its own folder, named after it.
class TransRasDialog : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::path(KAVRO_TEST_BINARY_DIR) / "transras-scratch" /
              ::testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::remove_all(dir);
        fs::create_directories(dir / "src");
        fs::create_directories(dir / "dst");
        for (const char* name : {"a.rcf", "b.rcf"}) {
            Trcf t((dir / "src" / name).string(), "", 1);
            t.XTop = 1000;
            t.YLeft = 2000;
            // Ground size and pixel count agree, 4 rows on 4 units and 8 columns on 8, so a pixel
            // covers one unit.
            t.Height = 4;
            t.Width = 8;
            t.SetWidth(8);
            t.SetRowCount(4);
            t.BeginWrite();
            for (int y = 0; y < 4; ++y) {
                for (int x = 0; x < 8; ++x) t.SetPixel(x, (x + y) % 2 ? 0 : 0xFFFFFF);
                t.NextRow();
            }
            t.Finish();
        }
        ini = (dir / "init.INI").string();
        TBigIniFile f(ini);
        f.WriteString("opcje", "trf_ras_dir1", (dir / "src").string());
        f.WriteString("opcje", "trf_ras_przed", "w_");
        f.WriteString("opcje", "trf_ras_b3", "1.00000000000000");
        f.UpdateFile();
    }
    fs::path dir;
    std::string ini;
};

TEST_F(TransRasDialog, StartTransformsTheChosenRasters) {
    kavro::ui::ScriptedUi ui;
    kavro::ui::ScopedInstall scope(&ui);
    Ttrans_ras_dlg dlg(ini, 2);
    EXPECT_EQ(dlg.windowTitle(), QString::fromUtf8("Transformacja rastrów"));
    ASSERT_EQ(dlg.ovc->topLevelItemCount(), 2);
    EXPECT_EQ(dlg.ovc->topLevelItem(0)->text(0), "a.rcf");
    EXPECT_EQ(dlg.ed_p->text(), "w_");
    EXPECT_EQ(dlg.sf_b3->text(), "1.00000000000000");
    EXPECT_EQ(dlg.PageControl1->currentWidget(), dlg.tab_mu);
    EXPECT_TRUE(dlg.rbw_2000->isChecked());
    EXPECT_FALSE(dlg.rbw_65->isEnabled());

    // The panel describes the current item. X falls from the top edge, so the range is 1000 - 4 =
    // 996 to 1000, and Y runs from 2000 to 2000 + 8 = 2008.
    dlg.ovc->setCurrentItem(dlg.ovc->topLevelItem(1));
    EXPECT_EQ(dlg.Panel2->text(), QString::fromUtf8("Zakres X: (996.00, 1000.00) Y: (2000.00, 2008.00)\n\r"
                                                    "Dwa kolory (czarny/bialy)"));

    dlg.PageControl1->setCurrentWidget(dlg.tab_wsp);
    EXPECT_FALSE(dlg.GroupBox5->isEnabled());
    dlg.dir2->setText(QString::fromStdString((dir / "dst").string()));
    dlg.ovc->selectAll();
    dlg.RxSpeedButton4->click();
    const QStringList lines = dlg.Memo1->toPlainText().split('\n');
    EXPECT_EQ(lines, (QStringList{"[1/2] a.rcf", QString::fromUtf8("==Transformacja zakończona=="), "[2/2] b.rcf",
                                  QString::fromUtf8("==Transformacja zakończona==")}));
    for (const char* f : {"w_a.rcf", "w_b.rcf"}) {
        RcfReader r((dir / "dst" / f).string());
        EXPECT_TRUE(r.valid()) << f;
        EXPECT_NEAR(r.placement().XTop, 1000, 1e-9);
        EXPECT_EQ(r.width(), 8);
    }
    EXPECT_FALSE(dlg.gau->isVisible());
    TBigIniFile f(ini);
    EXPECT_EQ(f.ReadString("opcje", "trf_ras_dir2", ""), (dir / "dst").string());
    EXPECT_EQ(f.ReadString("opcje", "trf_ras_b3", ""), "1.00000000000000");
    EXPECT_TRUE(ui.shown().empty());

    // Again: each existing target is asked about; No keeps it.
    ui.queueAnswer(kavro::ui::Button::No);
    // Two answers for two targets: No skips one file and the batch goes on to the next.
    ui.queueAnswer(kavro::ui::Button::No);
    dlg.RxSpeedButton4->click();
    ASSERT_EQ(ui.shown().size(), 2u);
    EXPECT_EQ(ui.shown()[0].message.text,
              "Plik " + (dir / "dst").string() + "/w_a.rcf istnieje! Czy nadpisać ten plik?");
}

// The overwrite question offers Yes, No and All: No keeps the target, the
// other answers overwrite it, one file at a time.
TEST_F(TransRasDialog, OverwriteQuestionAnswersYesNoAll) {
    kavro::ui::ScriptedUi ui;
    kavro::ui::ScopedInstall scope(&ui);
    Ttrans_ras_dlg dlg(ini, 2);
    dlg.PageControl1->setCurrentWidget(dlg.tab_wsp);
    dlg.dir2->setText(QString::fromStdString((dir / "dst").string()));
    // Five bytes that are no raster: afterwards a valid file proves an overwrite, a size of 5 an
    // untouched one.
    for (const char* f : {"w_a.rcf", "w_b.rcf"}) std::ofstream(dir / "dst" / f) << "stare";
    dlg.ovc->selectAll();
    ui.queueAnswer(kavro::ui::Button::All);
    // Used up as well, since All for the first file does not silence the question for the second.
    ui.queueAnswer(kavro::ui::Button::No);
    dlg.RxSpeedButton4->click();
    ASSERT_EQ(ui.shown().size(), 2u);
    for (const auto& shown : ui.shown())
        EXPECT_EQ(shown.message.buttons,
                  (std::vector<kavro::ui::Button>{kavro::ui::Button::Yes, kavro::ui::Button::No, kavro::ui::Button::All}));
    EXPECT_EQ(ui.shown()[0].message.escapeAnswer, kavro::ui::Button::No);
    EXPECT_TRUE(RcfReader((dir / "dst" / "w_a.rcf").string()).valid());
    EXPECT_EQ(fs::file_size(dir / "dst" / "w_b.rcf"), 5u);
}

// Closing the dialog during a run stops the batch in the file being written,
// which is not left behind, and then closes the dialog.
TEST_F(TransRasDialog, ClosingDuringARunStopsIt) {
    kavro::ui::ScriptedUi ui;
    kavro::ui::ScopedInstall scope(&ui);
    Ttrans_ras_dlg dlg(ini, 2);
    dlg.PageControl1->setCurrentWidget(dlg.tab_wsp);
    dlg.dir2->setText(QString::fromStdString((dir / "dst").string()));
    dlg.ovc->selectAll();
    dlg.show();
    bool runningWhenClosed = false;
    // Queued before the click that starts the batch, and run when the batch processes events in
    // its first file; the close asks the batch to stop and the dialog hides later.
    QTimer::singleShot(0, &dlg, [&] {
        runningWhenClosed = dlg.Running();
        dlg.RxSpeedButton1->click();
        // Start again while the first run stops: ignored.
        dlg.RxSpeedButton4->click();
    });
    dlg.RxSpeedButton4->click();
    EXPECT_TRUE(runningWhenClosed);
    EXPECT_FALSE(dlg.Running());
    const QStringList lines = dlg.Memo1->toPlainText().split('\n');
    EXPECT_EQ(lines, (QStringList{"[1/2] a.rcf", "***Przerwano (plik: a.rcf)", QString::fromUtf8("==Transformacja zakończona==")}));
    // The file in progress is removed and b.rcf is never begun, so the target folder ends empty.
    EXPECT_FALSE(fs::exists(dir / "dst" / "w_a.rcf"));
    EXPECT_TRUE(fs::is_empty(dir / "dst"));
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(dlg.result(), QDialog::Rejected);
}

TEST_F(TransRasDialog, SystemsAndTaskParameters) {
    Ttrans_ras_dlg dlg(ini, 2);
    dlg.rbp_2000->click();
    // Source and target may not be the same system: choosing a source takes it away from the
    // targets, and a target that was already chosen moves to another one.
    EXPECT_TRUE(dlg.rbw_65->isChecked());
    EXPECT_FALSE(dlg.rbw_2000->isEnabled());
    EXPECT_EQ(dlg.lb_p->text(), QString::fromUtf8("południk:"));
    // The dialog is not shown in this test, so isVisible() would be false for both; isVisibleTo
    // asks whether they would appear with it.
    EXPECT_FALSE(dlg.cbp_65->isVisibleTo(&dlg));
    EXPECT_TRUE(dlg.cbp_2000->isVisibleTo(&dlg));
    dlg.rbw_1992->click();
    EXPECT_FALSE(dlg.cbw_65->isEnabled());
    dlg.rbp_1992->click();
    EXPECT_TRUE(dlg.rbw_2000->isChecked());
    EXPECT_FALSE(dlg.rbw_1992->isEnabled());
    EXPECT_FALSE(dlg.lb_p->isEnabled());
    dlg.cbw_2000->setCurrentIndex(3);
    const auto st = dlg.CurrentSettings();
    EXPECT_EQ(st.source, kavro::rasterbatch::System::S1992);
    EXPECT_EQ(st.target, kavro::rasterbatch::System::S2000);
    EXPECT_EQ(st.targetZone, 3);

    const std::string trf = (dir / "t.trf").string();
    std::ofstream(trf) << "[T]\nu_obl=0.5\nv_obl=0.25\nxbp_obl=1\nybp_obl=2\nxbw_obl=3\nybw_obl=4\n";
    // Stands in for the file chooser. From the file, u_obl=0.5 arrives in sf_b2 with fourteen
    // decimals, and xbp_obl=1 and ybw_obl=4 in sf_a1 and sf_b1 with four.
    dlg.ChooseTaskFile = [&] { return trf; };
    dlg.SpeedButton1->click();
    EXPECT_EQ(dlg.sf_b2->text(), "0.50000000000000");
    EXPECT_EQ(dlg.sf_a1->text(), "1.0000");
    EXPECT_EQ(dlg.sf_b1->text(), "4.0000");
    // An empty path means that no file was chosen; the fields keep their values.
    dlg.ChooseTaskFile = [] { return std::string(); };
    dlg.SpeedButton1->click();
    EXPECT_EQ(dlg.sf_b2->text(), "0.50000000000000");
}

TEST_F(TransRasDialog, ShownModallyAndClosed) {
    bool seen = false;
    // Set up ahead of the call below, which blocks until the dialog closes; the click in here is
    // what closes it.
    kavro::testing::onModal<Ttrans_ras_dlg>([&](Ttrans_ras_dlg* d) {
        seen = d->ovc->topLevelItemCount() == 2;
        d->RxSpeedButton1->click();
    });
    kavro::rasterwindow::ShowRasterTransformDialog(nullptr, ini, 2);
    EXPECT_TRUE(seen);
}
}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // Built after the test library has taken its own flags out of argv, and before any test
    // creates a widget.
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
