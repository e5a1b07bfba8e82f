// The orthogonal survey window offscreen: the direction buttons, edits that
// set the modified flag and give heights, the lengths after a computation,
// the open dialog's file list and the content dialog.
#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QTreeWidget>
#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <fstream>

#include "compute/basic/orthotask.h"
#include "compute/basic/window/Tobliczfrm.h"
#include "compute/basic/window/Tortofrm.h"
#include "compute/basic/window/taskopenform.h"
#include "core/pointstore/tests/pointstore_fixture.h"
#include "devices/serial/testsupport/ptypeer.h"
#include "devices/window/Ttrniw_frm.h"
#include "platform/testsupport/qt_widgets_environment.h"
#include "settings/paths.h"

namespace {

using kavro::ortho::NoValue;
using kavro::ortho::OrthoController;

// Gives each test a shown window over a fresh project; the tests reach the state behind the grids
// through c() and act on the window through its widgets and actions.
class OrthoWindowTest : public pointstore_test::PointStoreFixture {
protected:
    void SetUp() override {
        PointStoreFixture::SetUp();
        std::filesystem::create_directories(ProgramDir + "/bin");
        window_ = std::make_unique<Tortofrm>();
        c().Env.Options = options_;
        c().Env.ProjectsDir = ProjectsDir;
        // Must follow the assignment of Options, which would otherwise overwrite the table name.
        c().Env.Options.WorkTableName = "T1";
        window_->resize(800, 500);
        window_->show();
    }
    void TearDown() override {
        // The window goes first, while the base fixture's project still exists.
        window_.reset();
        PointStoreFixture::TearDown();
    }
    OrthoController& c() { return window_->Controller(); }
    // Writes through the grid's model in the edit role, as a cell editor would. It returns false
    // when the model refuses the value, so callers assert it.
    bool edit(QTableView* g, int row, int column, const QString& text) {
        return g->model()->setData(g->model()->index(row, column), text, Qt::EditRole);
    }
    // A task on the line 1-2 of 100 m with one point, written as `file` of the project.
    void writeTask(const std::string& file, const std::string& number, double c3) {
        kavro::ortho::OrthoTask t;
        t.start = {"1", "", 0, 0, NoValue, NoValue};
        t.end = {"2", "", 100, 0, NoValue, NoValue};
        // Only the first row is filled; number and c3 are what the tests later look for in the
        // controller.
        t.rows[0].number = number;
        t.rows[0].c3 = c3;
        kavro::ortho::WriteOrthoTask(project() + "/" + file, t, {});
    }
    std::unique_ptr<Tortofrm> window_;
};

// Follows one point through typing, computing and both directions. The line runs from (0, 0,
// height 100) to (100, 0), and the point has the running distance 30 and the offset 4.
TEST_F(OrthoWindowTest, EditsDirectionAndLengths) {
    EXPECT_EQ(window_->windowTitle(), "Obliczenia ortogonalne");
    EXPECT_TRUE(window_->tabela->isVisibleTo(window_.get()) || window_->Frame()->CurrentPage() == 0);
    ASSERT_TRUE(edit(window_->tabela2, 0, 3, "0"));
    ASSERT_TRUE(edit(window_->tabela2, 0, 4, "0"));
    ASSERT_TRUE(edit(window_->tabela2, 0, 5, "100"));
    ASSERT_TRUE(edit(window_->tabela2, 1, 3, "100"));
    ASSERT_TRUE(edit(window_->tabela2, 1, 4, "0"));
    EXPECT_TRUE(c().Modified);
    // Cleared so that the next check proves that edits in the point grid set the flag too, not
    // just those in the reference grid.
    c().Modified = false;
    ASSERT_TRUE(edit(window_->tabela, 0, 3, "30"));
    ASSERT_TRUE(edit(window_->tabela, 0, 4, "4"));
    EXPECT_TRUE(c().Modified);
    ASSERT_TRUE(edit(window_->tabela, 0, 8, "1.5"));
    // The value in column 8 is added to the start point's height: 100 + 1.5 = 101.5.
    EXPECT_DOUBLE_EQ(c().Points[0].Values[OrthoController::kH], 101.5);
    // The measured length computes at once.
    ASSERT_TRUE(edit(window_->tabela2, 1, 6, "100.2"));
    // Runs the event loop for a moment, so that work queued by the edit is finished before the
    // results are read.
    QTest::qWait(20);
    // The measured length is 100.2 against 100 from coordinates, so both measures shrink by
    // 100/100.2: 30 becomes about 29.940 and 4 about 3.992.
    EXPECT_NEAR(c().Points[0].Values[OrthoController::kC5], 30 * 100 / 100.2, 1e-9);
    EXPECT_NEAR(c().Points[0].Values[OrthoController::kC6], 4 * 100 / 100.2, 1e-9);
    // Deviation is measured minus computed length, 100.2 - 100, shown with three decimals.
    EXPECT_EQ(window_->odrzeczlb->text(), "Odchyłka rzeczywista :   0.200");
    EXPECT_EQ(window_->dlzewsplb->text(), "Długość ze współrzędnych :  100.000");
    // Coordinates -> offsets: the results become the inputs.
    window_->wspbtn->trigger();
    EXPECT_FALSE(c().Forward);
    EXPECT_FALSE(window_->gb->isVisibleTo(window_.get()));
    EXPECT_NEAR(c().Points[0].Values[OrthoController::kC3], 30 * 100 / 100.2, 1e-9);
    window_->ortobtn->trigger();
    EXPECT_TRUE(c().Forward);
    // Exact equality on purpose: switching back must restore the typed 30 itself, not the scaled
    // 29.940.
    EXPECT_EQ(c().Points[0].Values[OrthoController::kC3], 30);
}

TEST_F(OrthoWindowTest, OpenDialogListsTasksAndCancelGivesNothing) {
    writeTask("Z1.ORT", "7", 10);
    writeTask("Z2.ORT", "7", 10);
    // The mask is in lower case while both files end in .ORT, so a count of 2 also shows that
    // matching ignores case.
    TOpen2_frm d("ort", "Obliczenia ortogonalne|*.ort", 0, project());
    ASSERT_EQ(d.OvcDataReportView1->topLevelItemCount(), 2);
    d.OvcDataReportView1->selectAll();
    EXPECT_EQ(d.SelectedNames().size(), 2u);
    // Two names are selected at this point, yet leaving through this button must still give an
    // empty result.
    d.BitBtn2Click();
    EXPECT_TRUE(d.Model().Result.empty());

    // The window's open command through the dialog's choice.
    window_->OpenDialog = [&] { return kavro::ortho::OpenChoice{project() + "/Z1.ORT", project(), {"Z1.ORT"}}; };
    // The OpenDialog hook set above supplies the choice, so the action does not stop in a modal
    // dialog.
    window_->Frame()->OpenAction->trigger();
    EXPECT_EQ(c().Points[0].Number, "7");
    EXPECT_EQ(window_->windowTitle(), "Ortogonalne (Z1.ORT)");
    // Loading fills the same cells as typing does, but must leave the task unmodified.
    EXPECT_FALSE(c().Modified);
}

TEST_F(OrthoWindowTest, ALowerCaseTaskChosenInTheListOpens) {
    writeTask("z3.ort", "8", 12);
    // The hook builds the real dialog without running it modally: it sets the current item,
    // presses the accept button and only then reads Result and Folder. This covers the path from
    // the list to the window with a lower-case file name.
    window_->OpenDialog = [&] {
        TOpen2_frm d("ort", "Obliczenia ortogonalne|*.ort", 0, project());
        EXPECT_EQ(d.OvcDataReportView1->topLevelItemCount(), 1);
        d.OvcDataReportView1->setCurrentItem(d.OvcDataReportView1->topLevelItem(0));
        d.BitBtn1Click();
        return kavro::ortho::OpenChoice{d.Model().Result, d.Model().Folder, d.SelectedNames()};
    };
    window_->Frame()->OpenAction->trigger();
    EXPECT_EQ(c().Points[0].Number, "8");
    EXPECT_EQ(window_->windowTitle(), "Ortogonalne (z3.ort)");
    EXPECT_FALSE(c().Modified);
}

TEST_F(OrthoWindowTest, ContentDialogWritesTheFlags) {
    Tco_druk_dlg3 d;
    for (QCheckBox* b : d.cb) EXPECT_FALSE(b->isChecked());
    d.cb[1]->setChecked(true);
    d.cb[3]->setChecked(true);
    d.OKBtnClick();
    // Reads the flags back from the ini file rather than from the dialog, so the write itself is
    // tested. Box i belongs to flag i: ticking 1 and 3 gives false, true, false, true.
    const auto flags = kavro::ortho::ReadOrthoReportFlags(OrthoController::InitIni(), false);
    EXPECT_EQ(flags, (kavro::ortho::OrthoReportFlags{false, true, false, true}));
}

}  // namespace

namespace {

// "Transmisje z rejestratorów": a WorkAbout on a pty sends an offset survey;
// the task then opens in the window with its rows and computes.
TEST_F(OrthoWindowTest, TheWorkAboutsOffsetSurveyBecomesATaskTheWindowOpens) {
    kavro::devices::testsupport::PtyPeer peer;
    ASSERT_TRUE(peer.ok());
    c().Env.Options.RecorderPort = peer.Device();
    // A control byte, the file name and tab-separated records, closed by CAN (0x18). The first two
    // records become the reference line and the others the points; the last one has no height. The
    // \x11 escape ends at L because L is no hex digit; a name starting with A to F would be
    // swallowed by it and needs a split literal.
    peer.Play({{"", "\x11LINIA1.DOM\r\n"
                    "1\t\t0.00\t0.00\t100.00\r\n"
                    "2\t\t100.00\t0.00\t101.00\r\n"
                    "3\t\t10.00\t2.50\t100.50\r\n"
                    "4\t\t60.00\t-4.00\r\n\x18"}});
    bool seen = false;
    // Polls every 20 ms until the transfer dialog is the active modal widget, then operates it. It
    // is a std::function because the lambda has to name itself to reschedule.
    std::function<void()> drive = [&] {
        auto* d = qobject_cast<kavro::transfer::Ttrniw_frm*>(QApplication::activeModalWidget());
        if (!d) {
            QTimer::singleShot(20, drive);
            return;
        }
        seen = true;
        EXPECT_EQ(d->TargetMode(), 3);
        EXPECT_EQ(d->combo1->currentText(), "Psion WorkAbout");
        // Presses the other button after five seconds, so a reception that never ends cannot hang
        // the test. If the guard is still running when the click returns, the reception ended by
        // itself.
        QTimer guard;
        guard.setSingleShot(true);
        QObject::connect(&guard, &QTimer::timeout, d->BitBtn2, &QPushButton::click);
        guard.start(5000);
        QTest::mouseClick(d->BitBtn1, Qt::LeftButton);
        EXPECT_TRUE(guard.isActive()) << "the reception did not end at CAN";
        QTest::mouseClick(d->OKBtn, Qt::LeftButton);
    };
    // Has to be scheduled before the trigger below, which stays inside the dialog's modal loop
    // until drive closes it.
    QTimer::singleShot(0, drive);
    ASSERT_NE(window_->transm, nullptr);
    EXPECT_EQ(window_->transm->text(), "Transmisje z rejestratorów");
    window_->transm->trigger();
    peer.Stop();
    // Without this check a dialog that never appeared would skip the expectations inside drive
    // unnoticed.
    ASSERT_TRUE(seen);
    // The task takes the name from the transmission with its extension replaced: LINIA1.DOM
    // becomes LINIA1.ort.
    ASSERT_TRUE(std::filesystem::exists(project() + "/LINIA1.ort"));

    window_->OpenDialog = [&] {
        TOpen2_frm d("ort", "Obliczenia ortogonalne|*.ort", 0, project());
        d.OvcDataReportView1->setCurrentItem(d.OvcDataReportView1->topLevelItem(0));
        d.BitBtn1Click();
        return kavro::ortho::OpenChoice{d.Model().Result, d.Model().Folder, d.SelectedNames()};
    };
    window_->Frame()->OpenAction->trigger();
    EXPECT_EQ(window_->windowTitle(), "Ortogonalne (LINIA1.ort)");
    EXPECT_EQ(c().Reference[1].Number, "2");
    EXPECT_EQ(c().Points[0].Number, "3");
    EXPECT_EQ(c().Points[1].Number, "4");
    EXPECT_DOUBLE_EQ(c().Points[1].Values[OrthoController::kC4], -4.0);
    window_->Frame()->ComputeAction->trigger();
    // The line runs along X: the running distance is X, the offset Y.
    EXPECT_NEAR(c().Points[0].Values[OrthoController::kC5], 10.0, 1e-6);
    // Compares the size only, so this check does not pin the sign convention of the computed
    // offset.
    EXPECT_NEAR(std::abs(c().Points[0].Values[OrthoController::kC6]), 2.5, 1e-6);
    EXPECT_NEAR(c().Points[1].Values[OrthoController::kC5], 60.0, 1e-6);
}

}  // namespace
