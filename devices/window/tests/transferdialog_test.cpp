// The tachymetry transfer dialog as the user works it: the lists kept in
// transm.cfg through "&Zamknij", the notes of some entries, a reception
// through the serial terminal on a pty, and a 4.0-mode reception that only
// "&Przerwij transmisję" ends.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "compute/basic/calcframe.h"
#include "compute/tachymetry/tachtask.h"
#include "core/pointstore/tests/pointstore_fixture.h"
#include "devices/serial/testsupport/ptypeer.h"
#include "devices/window/Ttach_obs_dlg.h"
#include "devices/window/Tterminal_dlg.h"
#include "devices/window/Ttransmisje_dlg.h"
#include "devices/window/tachytransfer.h"
#include "platform/testsupport/qt_widgets_environment.h"
#include "settings/paths.h"

namespace kavro::transfer {
namespace {

using devices::testsupport::ProcessUntil;
using devices::testsupport::PtyPeer;

class TransferDialogTest : public pointstore_test::PointStoreFixture {
protected:
    void SetUp() override {
        PointStoreFixture::SetUp();
        EndPointStore(store_, &t());
        ASSERT_TRUE(peer_.ok());
    }
    std::unique_ptr<Ttransmisje_dlg> open() {
        TransferEnvironment env;
        env.Options = options_;
        env.Options.WorkTableName = "T1";
        env.Options.RecorderPort = peer_.Device();
        env.Options.TransferMode40 = mode40_;
        env.ProjectsDir = ProjectsDir;
        env.Tables = &list();
        auto d = std::make_unique<Ttransmisje_dlg>(env);
        d->show();
        return d;
    }
    std::size_t taskCount() const {
        std::size_t n = 0;
        for (const auto& e : std::filesystem::directory_iterator(project())) n += e.path().extension() == ".tch";
        return n;
    }

    PtyPeer peer_;
    bool mode40_ = false;
};

TEST_F(TransferDialogTest, TheListsAreRememberedThroughCloseOnlyAndSomeEntriesShowNotes) {
    ASSERT_TRUE(WriteTransferChoice(ProgramBinFile("transm.cfg"), {36, 40}));
    auto d = open();
    EXPECT_EQ(d->windowTitle(), "Transmisja tachimetrii");
    EXPECT_EQ(d->combo1->count(), 37);
    EXPECT_EQ(d->combo2->count(), 41);
    EXPECT_EQ(d->combo1->currentIndex(), 36);
    EXPECT_EQ(d->combo2->currentIndex(), 40);
    EXPECT_FALSE(d->BitBtn2->isEnabled());
    d->TabSet->setCurrentIndex(1);
    EXPECT_TRUE(d->combo2->isVisible());
    for (const int entry : {23, 26, 5}) {
        d->combo2->setCurrentIndex(entry);
        EXPECT_EQ(d->Memo3->isVisible(), entry == 23);
        EXPECT_EQ(d->gb_elta->isVisible(), entry == 26);
    }
    d->combo1->setCurrentIndex(15);
    EXPECT_EQ(d->Memo1->toPlainText().split('\n').value(3).toStdString(),
              "BAUD RATE: 9600, CHAR/PARITY: 7/EVEN, STOP BITS: 1");
    d->combo1->setCurrentIndex(24);
    EXPECT_EQ(d->Memo1->toPlainText().trimmed().toStdString(), "");
    d->reject();  // the window's own close button
    EXPECT_EQ(ReadTransferChoice(ProgramBinFile("transm.cfg")).reception, 36);
    d = open();
    d->combo1->setCurrentIndex(24);
    d->combo2->setCurrentIndex(20);
    QTest::mouseClick(d->OKBtn, Qt::LeftButton);
    EXPECT_EQ(d->result(), QDialog::Accepted);
    EXPECT_EQ(ReadTransferChoice(ProgramBinFile("transm.cfg")).reception, 24);
    EXPECT_EQ(ReadTransferChoice(ProgramBinFile("transm.cfg")).conversion, 20);
}

// "Elta 50 R" converts with the columns that "Kod w numerze punktu:"
// chooses: TAK (as the dialog opens) the code in columns 20-22, NIE all of
// 20-26 the number.
TEST_F(TransferDialogTest, Elta50RTakesTheCodeChoice) {
    const std::string file = root_ + "/elta50r.txt";
    std::filesystem::copy_file(std::string(KAVRO_SOURCE_DIR) + "/devices/tachymetry/tests/data/elta50r.txt", file);
    calc::TaskFileDialog() = [&](const calc::FileDialogRequest& r) -> std::optional<std::string> {
        EXPECT_EQ(r.filter, "Elta 50|*.txt|Wszystkie pliki|*.*");
        return file;
    };
    for (const bool tak : {true, false}) {
        auto d = open();
        d->TabSet->setCurrentIndex(1);
        d->combo2->setCurrentIndex(26);
        EXPECT_TRUE(d->rb_tak->isChecked());
        EXPECT_TRUE(d->gb_elta->isVisible());
        if (!tak) d->RadioButton2->click();
        EXPECT_EQ(d->rb_tak->isChecked(), tak);
        QTest::mouseClick(d->BitBtn3, Qt::LeftButton);
        ASSERT_FALSE(ui_.shown().empty());
        EXPECT_EQ(ui_.shown().back().message.text, "Konwersja zakończona\r\nWczytano stanowisk: 3");
        tachy::Station st;
        ASSERT_TRUE(tachy::ReadTchTask(project() + "/12.tch", st).ok());
        EXPECT_EQ(st.Rows[3].Number, tak ? "102" : "MUR0102");
        EXPECT_EQ(st.Rows[3].Code, tak ? "MUR" : "");
    }
    calc::TaskFileDialog() = nullptr;
}

// "Leica GSI" through the serial terminal: the instrument on the options'
// port sends, the user closes the terminal with OK, the tasks and the
// points are there.
TEST_F(TransferDialogTest, AReceptionThroughTheTerminal) {
    const std::string gsi =
        "410001+00000088 42....+00000001 43....+00001550 \r\n"
        "110002+00000101 21.322+39935260 22.322+10000000 31..00+00054321 87..10+00001500 \r\n"
        "110008+00000007 81..00+00005000 82..00+00006000 83..00+00000100 \r\n";
    auto d = open();
    d->combo1->setCurrentIndex(24);
    bool sawTerminal = false;
    QTimer::singleShot(0, [&] {
        auto* term = qobject_cast<devices::Tterminal_dlg*>(QApplication::activeModalWidget());
        ASSERT_NE(term, nullptr);
        sawTerminal = true;
        EXPECT_EQ(term->DeviceCode(), 24);
        EXPECT_FALSE(d->OKBtn->isEnabled());
        ASSERT_TRUE(peer_.Send(gsi));
        ASSERT_TRUE(ProcessUntil([&] { return term->Captured() == gsi.size(); }));
        QTest::mouseClick(term->BitBtn1, Qt::LeftButton);
    });
    QTest::mouseClick(d->BitBtn1, Qt::LeftButton);
    EXPECT_TRUE(sawTerminal);
    EXPECT_TRUE(d->OKBtn->isEnabled());
    EXPECT_EQ(taskCount(), 1u);
    EXPECT_EQ(rows().size(), 1u);
    ASSERT_FALSE(ui_.shown().empty());
    EXPECT_EQ(ui_.shown().back().message.text, "Konwersja zakończona\r\nWczytano stanowisk: 1");
    EXPECT_NE(d->MemoText().find("SET MODE 70 RUN 19200 RUN RUN"), std::string::npos);
}

// With nothing arriving, a 4.0-mode reception waits, the window alive and
// only "&Przerwij transmisję" to press; it ends the reception.
TEST_F(TransferDialogTest, InTheOwnPortModeOnlyTheStopButtonEndsAWaitingReception) {
    mode40_ = true;
    auto d = open();
    d->combo1->setCurrentIndex(24);
    bool checked = false;
    QTimer::singleShot(300, [&] {
        checked = true;
        EXPECT_TRUE(d->BitBtn2->isEnabled());
        EXPECT_FALSE(d->BitBtn1->isEnabled());
        EXPECT_FALSE(d->OKBtn->isEnabled());
        QTest::mouseClick(d->BitBtn2, Qt::LeftButton);
    });
    QTest::mouseClick(d->BitBtn1, Qt::LeftButton);
    EXPECT_TRUE(checked);
    EXPECT_TRUE(d->Transfer().Aborted());
    EXPECT_FALSE(d->BitBtn2->isEnabled());
    EXPECT_TRUE(d->OKBtn->isEnabled());
    EXPECT_EQ(d->ss->text().toStdString(), "");
    EXPECT_EQ(taskCount(), 0u);

    // The title bar's close during a reception stops it; the dialog stays.
    QTimer::singleShot(300, [&] { d->close(); });
    QTest::mouseClick(d->BitBtn1, Qt::LeftButton);
    EXPECT_TRUE(d->Transfer().Aborted());
    EXPECT_TRUE(d->isVisible());
    EXPECT_TRUE(d->OKBtn->isEnabled());
}


// "Leica 1200" from the conversion page: the file, then "Wybierz", where
// the user takes slope distances with the arrow key and Enter; the tasks
// carry the choice and the next "Wybierz" shows it.
TEST_F(TransferDialogTest, ALeica1200ConversionAsksWhatItsObservationsAre) {
    const std::string file = root_ + "/pomiar1200.txt";
    std::ofstream(file, std::ios::binary) << "TPS Station\r\n-\r\n-\r\nS1 5000 6000 100 1.5\r\n\r\n"
                                             "TPS Measurements\r\n-\r\n-\r\n7 1 100 10 0 0 1.5\r\n";
    calc::TaskFileDialog() = [&file](const calc::FileDialogRequest&) -> std::optional<std::string> { return file; };
    auto d = open();
    d->TabSet->setCurrentIndex(1);
    d->combo2->setCurrentIndex(36);
    bool sawChoice = false;
    QTimer::singleShot(0, [&] {
        auto* w = qobject_cast<Ttach_obs_dlg*>(QApplication::activeModalWidget());
        ASSERT_NE(w, nullptr);
        sawChoice = true;
        EXPECT_TRUE(w->rb_oz->isChecked());
        w->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(w));
        EXPECT_EQ(QApplication::focusWidget(), w->rb_oz);
        QTest::keyClick(w->rb_oz, Qt::Key_Down);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    });
    QTest::mouseClick(d->BitBtn3, Qt::LeftButton);
    calc::TaskFileDialog() = nullptr;
    EXPECT_TRUE(sawChoice);
    ASSERT_EQ(taskCount(), 1u);
    tachy::Station st;
    ASSERT_TRUE(tachy::ReadTchTask(project() + "/S1.tch", st).ok());
    EXPECT_EQ(st.Distances, tachy::DistanceMode::Spatial);
    EXPECT_EQ(st.Verticals, tachy::VerticalMode::Zenith);
    ASSERT_FALSE(ui_.shown().empty());
    EXPECT_EQ(ui_.shown().back().message.text, "Konwersja zakończona\r\nWczytano stanowisk: 1");
    EXPECT_EQ(rows().size(), 1u);  // the station point
    const ObservationKinds kept = ReadObservationKinds(ProgramBinFile("init.INI"));
    EXPECT_FALSE(kept.reduced);
    EXPECT_TRUE(kept.zenith);
}
}  // namespace
}  // namespace kavro::transfer
