// The serial terminal window over a pty: the log keeps every byte and the
// view answers nothing; "&Anuluj" empties the log; the settings of each
// device code, their dialog and com.INI; a port that does not open.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QTest>
#include <QTimer>
#include <fstream>
#include <memory>

#include "devices/serial/testsupport/ptypeer.h"
#include "devices/window/PortOptionsDialog.h"
#include "devices/window/Tterminal_dlg.h"
#include "platform/ini/bigini.h"
#include "platform/testsupport/qt_widgets_environment.h"
#include "platform/testsupport/temp_folder.h"
#include "platform/ui/ui.h"

namespace kavro::devices {
namespace {

using testsupport::ProcessUntil;
using testsupport::PtyPeer;

class TerminalWindowTest : public kavro::testing::TempFolderTest {
protected:
    void SetUp() override {
        TempFolderTest::SetUp();
        ASSERT_TRUE(peer_.ok());
        in_.portName = peer_.Device();
        in_.comIniPath = path("com.INI");
        in_.logPath = path("transm.log");
        in_.listDevices = [] { return std::vector<std::string>{}; };
    }
    std::unique_ptr<Tterminal_dlg> open(int code) {
        in_.deviceCode = code;
        auto d = std::make_unique<Tterminal_dlg>(in_);
        d->show();
        return d;
    }
    std::string ini(const std::string& section, const std::string& key) {
        TBigIniFile f(in_.comIniPath);
        return f.ReadString(section, key, "-");
    }

    PtyPeer peer_;
    TerminalInputs in_;
    kavro::ui::ScriptedUi ui_;
    kavro::ui::ScopedInstall scope_{&ui_};
};

// DC1, DC3, ENQ and NUL reach the log as they came; the view shows them by
// name and sends nothing back; OK keeps the log and writes com.INI.
TEST_F(TerminalWindowTest, TheLogKeepsEveryByteAndTheViewAnswersNothing) {
    peer_.Play({});
    auto d = open(24);
    ASSERT_TRUE(d->Port().IsOpen()) << d->Port().ErrorText();
    EXPECT_EQ(d->StatusLine[0]->text().toStdString(), " " + peer_.Device() + " 8N1 9600");
    const std::string bytes = std::string("110001+00000A12 \x11\x13\x05") + '\0' + "x\r\n!";
    ASSERT_TRUE(peer_.Send(bytes));
    ASSERT_TRUE(ProcessUntil([&] { return d->Captured() == bytes.size(); }));
    const std::string shown = d->Terminal1->toPlainText().toStdString();
    EXPECT_NE(shown.find("<DC1><DC3><ENQ><NUL>x"), std::string::npos) << shown;
    QTest::mouseClick(d->BitBtn1, Qt::LeftButton);
    EXPECT_EQ(d->result(), QDialog::Accepted);
    EXPECT_FALSE(d->Port().IsOpen());
    EXPECT_EQ(read(in_.logPath), bytes);
    peer_.Stop();
    EXPECT_EQ(peer_.Received(), "");
    EXPECT_EQ(ini("24", "Baud"), "9600");
    EXPECT_EQ(ini("24", "Parity"), "0");
    EXPECT_EQ(ini("24", "Stop"), "1");
    EXPECT_EQ(ini("24", "Data"), "8");
}

// "&Anuluj" leaves an empty log; the title bar's close keeps it like OK;
// each opening starts a new log.
TEST_F(TerminalWindowTest, CancelEmptiesTheLogAndEachOpeningStartsANewOne) {
    for (const int how : {0, 1, 2}) {
        auto d = open(1);
        const std::string bytes = "line " + std::to_string(how) + "\r\n";
        ASSERT_TRUE(peer_.Send(bytes));
        ASSERT_TRUE(ProcessUntil([&] { return d->Captured() == bytes.size(); }));
        if (how == 0) QTest::mouseClick(d->BitBtn2, Qt::LeftButton);
        if (how == 1) d->close();
        if (how == 2) QTest::keyClick(d.get(), Qt::Key_Escape);
        EXPECT_EQ(d->result(), how == 1 ? QDialog::Accepted : QDialog::Rejected) << how;
        EXPECT_EQ(read(in_.logPath), how == 1 ? bytes : "") << how;
        EXPECT_EQ(ini("1", "Baud"), "9600") << how;
    }
}

// Typed keys go to the port; Insert switches the scrollback.
TEST_F(TerminalWindowTest, TypedKeysGoOutAndInsertSwitchesTheScrollback) {
    peer_.Play({});
    auto d = open(2);
    d->Terminal1->setFocus();
    QTest::keyClicks(d->Terminal1, "AB");
    ASSERT_TRUE(ProcessUntil([&] { return peer_.Received() == "AB"; })) << peer_.Received();
    EXPECT_FALSE(d->Scrollback());
    QTest::keyClick(d->Terminal1, Qt::Key_Insert);
    EXPECT_TRUE(d->Scrollback());
    std::string many;
    for (int i = 0; i < 200; ++i) many += std::to_string(i) + "\r\n";
    ASSERT_TRUE(peer_.Send(many));
    ASSERT_TRUE(ProcessUntil([&] { return d->Captured() == many.size(); }));
    EXPECT_GT(d->Terminal1->document()->blockCount(), 150);
    QTest::keyClick(d->Terminal1, Qt::Key_Insert);
    ASSERT_TRUE(peer_.Send(many));
    ASSERT_TRUE(ProcessUntil([&] { return d->Captured() == 2 * many.size(); }));
    EXPECT_LE(d->Terminal1->document()->blockCount(), 25);
    EXPECT_EQ(d->Terminal1->toPlainText().right(4).toStdString(), "199\n");
}

// Stored settings, the defaults section and the fixed codes; "Parametry"
// for the fixed DiNi code is written at close but not used the next time.
TEST_F(TerminalWindowTest, SettingsOfTheDeviceCodeTheirDefaultsAndTheFixedCodes) {
    std::ofstream(in_.comIniPath) << "[7]\nBaud=19200\nParity=3\nStop=2\nData=7\nName=Leica\n"
                                  << "[7D]\nBaud=4800\nParity=4\nName=Domyślny\n";
    {
        auto d = open(7);
        EXPECT_EQ(d->StatusLine[0]->text().toStdString(), " " + peer_.Device() + " 7M2 19200");
        EXPECT_EQ(d->StatusLine[3]->text().toStdString(), "Leica");
        QTest::mouseClick(d->BitBtn4, Qt::LeftButton);
        EXPECT_EQ(d->StatusLine[0]->text().toStdString(), " " + peer_.Device() + " 8S1 4800");
        EXPECT_EQ(d->StatusLine[3]->text().toStdString(), "Domyślny");
        EXPECT_TRUE(d->Port().IsOpen());
        d->accept();
        EXPECT_EQ(ini("7", "Baud"), "4800");
        EXPECT_EQ(ini("7", "Parity"), "4");
        EXPECT_EQ(ini("7D", "Baud"), "4800");
    }
    for (int round = 0; round < 2; ++round) {
        auto d = open(254);
        EXPECT_EQ(d->StatusLine[0]->text().toStdString(), " " + peer_.Device() + " 8N2 9600") << round;
        EXPECT_EQ(d->StatusLine[3]->text().toStdString(), "DiNi");
        if (round == 0) {
            // Through the dialog itself: 1200 baud, XON/XOFF.
            QTimer::singleShot(0, [] {
                auto* p = qobject_cast<PortOptionsDialog*>(QApplication::activeModalWidget());
                ASSERT_NE(p, nullptr);
                EXPECT_EQ(p->windowTitle(), "Parametry portu COM");
                p->Baud->setCurrentText("1200");
                p->Flow->setCurrentIndex(1);
                p->accept();
            });
            QTest::mouseClick(d->BitBtn3, Qt::LeftButton);
            EXPECT_EQ(d->StatusLine[0]->text().toStdString(), " " + peer_.Device() + " 8N2 1200");
            EXPECT_EQ(d->Port().Settings().flow, FlowControl::XonXoff);
            EXPECT_TRUE(d->Port().IsOpen()) << d->Port().ErrorText();
        }
        d->accept();
        // Written, though the next opening keeps to the fixed settings.
        EXPECT_EQ(ini("254", "Baud"), round == 0 ? "1200" : "9600");
        EXPECT_EQ(ini("254", "Flow"), round == 0 ? "1" : "-");
    }
}

// A port that does not open is named with its error; the window still
// opens, and "Parametry" choosing a port that exists starts the capture.
TEST_F(TerminalWindowTest, APortThatDoesNotOpenIsNamedWithItsError) {
    in_.portName = "COM1";
    in_.listDevices = [this] { return std::vector<std::string>{path("no-such-tty")}; };
    auto d = open(3);
    ASSERT_EQ(ui_.shown().size(), 1u);
    const std::string text = ui_.shown()[0].message.text;
    EXPECT_EQ(text.rfind("Nie mogę otworzyć portu Com1 (" + path("no-such-tty") + ": ", 0), 0u) << text;
    EXPECT_FALSE(d->Port().IsOpen());
    EXPECT_EQ(d->StatusLine[0]->text().toStdString(), " COM1 8N1 9600");
    d->AskPortSettings = [this](PortSettings& s, const std::vector<std::string>& listed) {
        EXPECT_EQ(listed, std::vector<std::string>{path("no-such-tty")});
        s.device = peer_.Device();
        return true;
    };
    QTest::mouseClick(d->BitBtn3, Qt::LeftButton);
    ASSERT_TRUE(d->Port().IsOpen());
    EXPECT_EQ(d->StatusLine[0]->text().toStdString(), " " + peer_.Device() + " 8N1 9600");
    ASSERT_TRUE(peer_.Send("abc"));
    ASSERT_TRUE(ProcessUntil([&] { return d->Captured() == 3; }));
    d->accept();
    EXPECT_EQ(read(in_.logPath), "abc");
}

// RunTerminal: modal, true for OK.
TEST_F(TerminalWindowTest, RunTerminalSaysWhetherItEndedWithOk) {
    for (const bool ok : {true, false}) {
        QTimer::singleShot(0, [ok] {
            auto* d = qobject_cast<Tterminal_dlg*>(QApplication::activeModalWidget());
            ASSERT_NE(d, nullptr);
            QTest::mouseClick(ok ? d->BitBtn1 : d->BitBtn2, Qt::LeftButton);
        });
        in_.deviceCode = 1;
        EXPECT_EQ(RunTerminal(in_), ok);
    }
}

// "Parametry portu COM" shows whole in a desktop's title bar: drawn bold and
// half as large again as the dialog's text, beside an icon and three buttons.
TEST(PortOptionsDialogTest, TheCaptionFitsTheTitleBar) {
    PortOptionsDialog d(PortSettings{}, {"/dev/ttyS0"});
    d.show();
    QApplication::processEvents();
    ASSERT_EQ(d.windowTitle(), "Parametry portu COM");
    QFont title = d.font();
    title.setBold(true);
    if (title.pointSizeF() > 0) title.setPointSizeF(title.pointSizeF() * 1.5);
    else title.setPixelSize(title.pixelSize() * 3 / 2);
    const int buttons = 4 * d.style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &d);
    EXPECT_LE(QFontMetrics(title).horizontalAdvance(d.windowTitle()) + buttons, d.width());
    EXPECT_LE(d.frameGeometry().width(), 1366);
}

}  // namespace
}  // namespace kavro::devices
