// The levelling window's transfer in the program on the sample project:
// opened from "Obliczenia > Niwelacja", "Transmisje z rejestratorów" takes a
// Topcon DL 100 line over a pty with the divisors typed (and kept in
// init.INI by "&Zamknij"), or converts an NA 2000 GSI file; the task written
// is read back with "Wczytaj zadanie" and computes.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <functional>

#include "compute/basic/window/Tobliczfrm.h"
#include "compute/traverses/levelling/window/Tniw_frm.h"
#include "devices/serial/testsupport/ptypeer.h"
#include "devices/window/Ttrniw_frm.h"
#include "platform/ini/bigini.h"
#include "platform/testsupport/qt_widgets_environment.h"
#include "settings/paths.h"
#include "shell/mainwindow/calcform.h"
#include "shell/mainwindow/commandswidgets.h"
#include "shell/mainwindow/tests/calcform_steps.h"

namespace levellingtransfer_test {

using kavro::mainwindow::CommandId;
using kavro::mainwindow::TCalcForm;
using kavro::transfer::Ttrniw_frm;
using namespace kavro::levelling;

// Drives the levelling window end to end: openWindow triggers the menu command, transfer opens the
// modal dialog and runs a callback in it, and openAndCompute reads the written task back and
// checks the computed heights. Both tests prepare their source before the transfer, a scripted pty
// peer or a GSI file, and the task has to be written before it can be opened. The scripted ui and
// the path in saveAs answer what the program asks, so they are set before the action that asks.
class LevellingTransferTest : public SampleCalcFixture {
protected:
    Tniw_frm& openWindow() {
        kavro::mainwindow::CommandAction(*form, CommandId::Niwelacja1)->trigger();
        QApplication::processEvents();
        const std::vector<TCalcForm*> windows = calcWindows(kLevellingModuleKind);
        EXPECT_EQ(windows.size(), 1u);
        // The cast is unchecked and relies on kLevellingModuleKind selecting levelling windows
        // alone.
        return *static_cast<Tniw_frm*>(windows.front()->Content());
    }
    // "Transmisje z rejestratorów"; `work` drives the dialog once it shows.
    void transfer(Tniw_frm& w, const std::function<void(Ttrniw_frm&)>& work) {
        bool seen = false;
        std::function<void()> drive = [&] {
            auto* d = qobject_cast<Ttrniw_frm*>(QApplication::activeModalWidget());
            if (!d) {
                QTimer::singleShot(20, drive);
                return;
            }
            seen = true;
            EXPECT_EQ(d->TargetMode(), 1);
            work(*d);
            // Reached even when an ASSERT inside work fails, because that returns from the
            // callback alone. Without this click the dialog would stay open and trigger() below
            // would not return.
            QTest::mouseClick(d->OKBtn, Qt::LeftButton);
        };
        // Queued before the trigger because the modal dialog runs its own event loop inside
        // trigger(). The lambda may hold locals by reference, as this function is still waiting
        // there when it runs.
        QTimer::singleShot(0, drive);
        ASSERT_TRUE(w.transm->isEnabled());
        w.transm->trigger();
        ASSERT_TRUE(seen);
    }
    // "&Start", stopped after five seconds (the test then fails).
    static void start(Ttrniw_frm& d) {
        QTimer guard;
        // A single-shot timer turns inactive once it fires, so isActive() after the click tells
        // whether the reception ended before the 5000 ms ran out.
        guard.setSingleShot(true);
        QObject::connect(&guard, &QTimer::timeout, d.BitBtn2, &QPushButton::click);
        guard.start(5000);
        QTest::mouseClick(d.BitBtn1, Qt::LeftButton);
        EXPECT_TRUE(guard.isActive()) << "the reception did not end by itself";
    }
    // Selects and deletes the old text, then sends real key presses, so the field sees user
    // editing; setText would not emit textEdited.
    static void typeInto(QLineEdit* e, const char* text) {
        e->setFocus();
        QTest::keyClick(e, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(e, Qt::Key_Backspace);
        QTest::keyClicks(e, text);
    }
    // "Wczytaj zadanie" with the file dialog answering `path`, then
    // "Wykonaj obliczenia" with RPB's height typed.
    void openAndCompute(Tniw_frm& w, const std::string& path) {
        saveAs = path;
        w.Frame().OpenAction->trigger();
        QApplication::processEvents();
        const LevellingFrame& c = w.Controller();
        ASSERT_EQ(c.Rows[0].Number, "5001");
        ASSERT_EQ(c.Rows[1].Number, "RPB");
        // Drops the messages and prompts of the transfer, so the prompt count and the search for
        // fh below see this computation alone.
        ui.clear();
        ui.queueText("112.78");
        w.Frame().ComputeAction->trigger();
        QApplication::processEvents();
        EXPECT_EQ(ui.prompts().size(), 1u);  // RPB's height; 5001's comes from the work table
        EXPECT_DOUBLE_EQ(w.Controller().Rows[0].Values[VH], 112.48);
        // The typed height agrees with the readings: 112.48 + 1.500 - 1.200 = 112.78, and the
        // second pair, 1.501 - 1.201, gives the same 0.300 m. Hence the misclosure of 0.00 mm
        // looked for next.
        EXPECT_NEAR(w.Controller().Rows[1].Values[VH], 112.78, 1e-9);
        bool closed = false;
        for (const auto& s : ui.shown()) closed |= s.message.text.find("fh = 0.00 mm") != std::string::npos;
        EXPECT_TRUE(closed) << (ui.shown().empty() ? std::string() : ui.shown().back().message.text);
        w.Controller().Modified = false;
    }
};

TEST_F(LevellingTransferTest, ADl100LineReceivedWithTheTypedDivisorsOpensAndComputes) {
    kavro::devices::testsupport::PtyPeer peer;
    ASSERT_TRUE(peer.ok());
    Tniw_frm& w = openWindow();
    w.Controller().Env.Options.RecorderPort = peer.Device();
    // The hex escape ends at the comma, so this is the ACK byte followed by ",R," and CR LF. In
    // the script below it is the text awaited before the next line goes out; the first line waits
    // for nothing.
    const std::string ack = "\x06,R,\r\n";
    // Readings in tenths of a millimetre, distances in centimetres.
    peer.Play({{"", "A,01,Z,\r\n"},
               {ack, "a,1,DL1,\r\n"},
               {ack, "g,1,15000,2000,0,0,0,5001,\r\n"},
               {ack, "h,1,15010,\r\n"},
               {ack, "i,1,12000,2100,0,0,0,RPB,\r\n"},
               {ack, "j,1,12010,\r\n"},
               {ack, "v,\r\n"},
               {ack, "Z,&,\r\n"}});
    transfer(w, [&](Ttrniw_frm& d) {
        d.combo1->setFocus();
        d.combo1->setCurrentIndex(3);  // "Topcon DL 100"
        ASSERT_EQ(d.combo1->currentText().toStdString(), "Topcon DL 100");
        ASSERT_TRUE(d.gbdl->isVisible());
        EXPECT_LE(d.frameGeometry().width(), 1366);
        EXPECT_LE(d.frameGeometry().height(), 768);
        // With divisors 10 and 100 the reading 15000 becomes 1500 and the distance 2100 becomes
        // 21, the values checked in the opened task.
        typeInto(d.sf_st_dh, "10");
        typeInto(d.sf_st_d, "100");
        start(d);
    });
    peer.Stop();
    EXPECT_TRUE(peer.Finished());
    TBigIniFile ini(ProgramBinFile("init.INI"));
    EXPECT_EQ(ini.ReadString("Transmisje", "DL100_st_dh", ""), "10");
    EXPECT_EQ(ini.ReadString("Transmisje", "DL100_st_d", ""), "100");
    // The default -1 is no combo index, so an absent key cannot pass for the stored choice 3.
    EXPECT_EQ(ini.ReadInteger("Transmisje", "Niwelacja", -1), 3);
    const std::string task = sampleProject() + "/DL1.niw";
    ASSERT_TRUE(std::filesystem::exists(task));
    ASSERT_NO_FATAL_FAILURE(openAndCompute(w, task));
    EXPECT_DOUBLE_EQ(w.Controller().Rows[0].Values[VReadingI], 1500);
    EXPECT_DOUBLE_EQ(w.Controller().Rows[1].Values[VReadingII], 1201);
    EXPECT_DOUBLE_EQ(w.Controller().Rows[1].Values[VDistance], 21);
}

TEST_F(LevellingTransferTest, AnNa2000FileConvertedOpensAndComputes) {
    const std::string file = program.path() + "/linia.gsi";
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // conversion reads it.
    std::ofstream(file, std::ios::binary) << "110001+00005001 32...0+00020000 331.08+00150000\r\n"
                                             "110001+00005001 32...0+00020000 335.08+00150100\r\n"
                                             "110001+00000RPB 32...0+00021000 332.08+00120000\r\n"
                                             "110001+00000RPB 32...0+00021000 336.08+00120100\r\n";
    Tniw_frm& w = openWindow();
    // Here saveAs names the file to convert; openAndCompute later replaces it with the task.
    saveAs = file;
    ui.queueText("LINIAG");  // the name asked, "BezNazwy" proposed
    transfer(w, [&](Ttrniw_frm& d) {
        d.combo1->setCurrentIndex(7);
        ASSERT_EQ(d.combo1->currentText().toStdString(), "Konwersja z formatu Wild NA 2000 (Sprinter GSI)");
        start(d);
    });
    // Checked before openAndCompute, which clears the recorded prompts.
    ASSERT_FALSE(ui.prompts().empty());
    const std::string task = sampleProject() + "/LINIAG.niw";
    ASSERT_TRUE(std::filesystem::exists(task));
    ASSERT_NO_FATAL_FAILURE(openAndCompute(w, task));
    // No divisors are typed here: 00150100 in the file arrives as 1501 and 00120000 as 1200.
    EXPECT_DOUBLE_EQ(w.Controller().Rows[0].Values[VReadingII], 1501);
    EXPECT_DOUBLE_EQ(w.Controller().Rows[1].Values[VReadingI], 1200);
}

}  // namespace levellingtransfer_test
