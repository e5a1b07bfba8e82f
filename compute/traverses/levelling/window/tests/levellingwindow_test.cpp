// The levelling window's "Transmisje z rejestratorów": a WorkAbout on a pty
// sends a levelling line; its task opens in the window and computes.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <functional>

#include "compute/basic/window/Tobliczfrm.h"
#include "compute/traverses/levelling/window/Tniw_frm.h"
#include "core/pointstore/tests/pointstore_fixture.h"
#include "devices/serial/testsupport/ptypeer.h"
#include "devices/window/Ttrniw_frm.h"
#include "platform/testsupport/qt_widgets_environment.h"
#include "settings/paths.h"

namespace {

using kavro::levelling::VH;

class LevellingWindowTest : public pointstore_test::PointStoreFixture {};

// The readings, heights and tolerance below belong together: changing a sent line means working
// out the expected texts again.
TEST_F(LevellingWindowTest, AWorkAboutLineReceivedOpensAndComputes) {
    kavro::devices::testsupport::PtyPeer peer;
    ASSERT_TRUE(peer.ok());
    kavro::calc::CalcEnvironment env;
    env.Options = options_;
    env.Options.RecorderPort = peer.Device();
    env.ProjectsDir = ProjectsDir;
    Tniw_frm w(env);
    w.resize(1000, 700);
    w.show();
    peer.Play({{"", "RP.NIW\r\nNr\tOdczyty\r\n"
                    "RP1 1\t1500 \t1200 \t1501 \t1201 \t20 \t20\r\n"
                    "1 RP2\t1300 \t1100 \t1301 \t1101 \t20 \t20\r\n\x18"}});
    bool seen = false;
    // Runs from the event loop while the dialog is open and reschedules itself every 20 ms until
    // the modal window is up. It is captured by reference, so it must outlive those timers.
    std::function<void()> drive = [&] {
        auto* d = qobject_cast<kavro::transfer::Ttrniw_frm*>(QApplication::activeModalWidget());
        if (!d) {
            QTimer::singleShot(20, drive);
            return;
        }
        seen = true;
        EXPECT_EQ(d->TargetMode(), 1);
        d->combo1->setCurrentIndex(0);  // Psion WorkAbout
        // If the reception hangs, the timer clicks BitBtn2 after 5 s. A timer still active
        // afterwards shows that the BitBtn1 click returned on its own.
        QTimer guard;
        guard.setSingleShot(true);
        QObject::connect(&guard, &QTimer::timeout, d->BitBtn2, &QPushButton::click);
        guard.start(5000);
        QTest::mouseClick(d->BitBtn1, Qt::LeftButton);
        EXPECT_TRUE(guard.isActive()) << "the reception did not end at CAN";
        QTest::mouseClick(d->OKBtn, Qt::LeftButton);
    };
    // Queued before the trigger, because trigger() comes back only once the modal dialog is
    // closed.
    QTimer::singleShot(0, drive);
    ASSERT_TRUE(w.transm->isEnabled());
    EXPECT_EQ(w.transm->text(), "Transmisje z rejestratorów");
    w.transm->trigger();
    peer.Stop();
    ASSERT_TRUE(seen);
    const std::string task = project() + "/RP.niw";
    ASSERT_TRUE(std::filesystem::exists(task));

    w.OpenTask(task);
    kavro::levelling::LevellingFrame& c = w.Controller();
    EXPECT_EQ(c.Rows[0].Number, "RP1");
    EXPECT_EQ(c.Rows[3].Number, "RP2");
    // Answers for the start and end heights. The stations rise 1500 - 1200 = 0.300 m and 1300 -
    // 1100 = 0.200 m, together 0.500 m = 100.5 - 100, so fh is 0 and row 1, the first fore row,
    // gets 100.3.
    ui_.queueText(std::string("100"));
    ui_.queueText(std::string("100.5"));
    w.Frame().ComputeAction->trigger();
    EXPECT_EQ(c.MeasuredText, "0.500");
    EXPECT_NEAR(c.Rows[1].Values[VH], 100.3, 1e-9);
    EXPECT_NE(c.LastMessage.find("fh = 0.00 mm"), std::string::npos) << c.LastMessage;
}

}  // namespace
