/*
 * Tests the terminal side of a serial transfer: port settings looked up by device code in an ini
 * file and saved back, the texts shown to the user, and the capture of incoming bytes into a log.
 * The ini tests work in a temporary folder and reopen the file with a new object before checking
 * it. The capture test drives a real port from a pseudo-terminal peer and compares log, displayed
 * text and the bytes sent back.
 */
#include "devices/serial/terminal.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <QCoreApplication>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "devices/serial/testsupport/ptypeer.h"
#include "platform/ini/bigini.h"
#include "platform/testsupport/temp_folder.h"

namespace kavro::devices {
namespace {

class TerminalTest : public kavro::testing::TempFolderTest {
protected:
    static void SetUpTestSuite() {
        static int argc = 1;
        static char name[] = "kavro_tests";
        static char* argv[] = {name, nullptr};
        if (!QCoreApplication::instance()) new QCoreApplication(argc, argv);
    }
};

TEST_F(TerminalTest, SettingsOfEachDeviceCode) {
    {
        // The stream is a temporary, so the file is flushed and closed at the semicolon, before
        // the ini object below opens it.
        std::ofstream(dir_ + "/com.INI") << "[2]\nBaud=19200\nParity=2\nStop=2\nData=7\nName=Topcon\n"
                                         << "[3]\nBaud=4800\nParity=3\nFlow=1\n"
                                         << "[4]\nBaud=2400\nParity=9\n"
                                         << "[5D]\nBaud=1200\nParity=4\nName=Domyślny\n"
                                         << "[254]\nBaud=300\nParity=1\n";
    }
    TBigIniFile ini(dir_ + "/com.INI");
    // These values differ from the built-in 9600 8N1, so each case shows which source a setting
    // came from. Code 9 has no section and takes them all; code 4 takes only the parity, as its 9
    // is out of range, while its absent Data key gives 8 and not the 7 set here.
    PortSettings current;
    current.baud = 57600;
    current.parity = PortParity::Odd;
    current.dataBits = 7;
    // With defaults set, code 5 is read from section [5D]. Stored parity 2, 3 and 4 mean Even,
    // Mark and Space, and Flow=1 means XON/XOFF.
    const struct {
        int code;
        bool defaults;
        int baud;
        PortParity parity;
        int stop, data;
        FlowControl flow;
        const char* name;
    } cases[] = {
        {1, false, 9600, PortParity::None, 1, 8, FlowControl::None, ""},     // no section: built-in
        {9, false, 57600, PortParity::Odd, 1, 7, FlowControl::None, ""},     // no section: as it was
        {2, false, 19200, PortParity::Even, 2, 7, FlowControl::None, "Topcon"},
        {3, false, 4800, PortParity::Mark, 1, 8, FlowControl::XonXoff, ""},
        {4, false, 2400, PortParity::Odd, 1, 8, FlowControl::None, ""},      // parity 9: unchanged
        {5, true, 1200, PortParity::Space, 1, 8, FlowControl::None, "Domyślny"},
        {254, false, 9600, PortParity::None, 2, 8, FlowControl::None, "DiNi"},  // fixed, whatever is stored
        {101, false, 9600, PortParity::None, 1, 8, FlowControl::None, "Pentax"},
    };
    for (const auto& c : cases) {
        // The "?" proves that the call sets the name in every case, to an empty string where the
        // device has none.
        std::string name = "?";
        const PortSettings s = TerminalPortSettings(ini, c.code, c.defaults, current, name);
        EXPECT_EQ(s.baud, c.baud) << c.code;
        EXPECT_EQ(s.parity, c.parity) << c.code;
        EXPECT_EQ(s.stopBits, c.stop) << c.code;
        EXPECT_EQ(s.dataBits, c.data) << c.code;
        EXPECT_EQ(s.flow, c.flow) << c.code;
        EXPECT_EQ(name, c.name) << c.code;
    }
}

TEST_F(TerminalTest, SettingsAreWrittenToThePlainSection) {
    {
        TBigIniFile ini(dir_ + "/com.INI");
        PortSettings s;
        s.baud = 4800;
        s.parity = PortParity::Space;
        s.stopBits = 2;
        s.dataBits = 7;
        s.flow = FlowControl::RtsCts;
        SaveTerminalPortSettings(ini, 254, s);
        // Without flow control no Flow key is written for code 7, whereas RtsCts is stored as 2
        // for 254.
        s.flow = FlowControl::None;
        SaveTerminalPortSettings(ini, 7, s);
    }
    TBigIniFile ini(dir_ + "/com.INI");
    // The fallback 0 differs from the expected values, so a missing key fails the check.
    EXPECT_EQ(ini.ReadInteger("254", "Baud", 0), 4800);
    EXPECT_EQ(ini.ReadInteger("254", "Parity", 0), 4);
    EXPECT_EQ(ini.ReadInteger("254", "Flow", 0), 2);
    EXPECT_FALSE(ini.ValueExists("7", "Flow"));
    std::string name;
    // Kept for 254, yet not used: DiNi always starts at 9600 8N2.
    EXPECT_EQ(TerminalPortSettings(ini, 254, false, PortSettings{}, name).baud, 9600);
    EXPECT_EQ(TerminalPortSettings(ini, 7, false, PortSettings{}, name).parity, PortParity::Space);
}

TEST(TerminalTexts, StatusDisplayAndErrors) {
    PortSettings s;
    EXPECT_EQ(TerminalStatusText("COM1", s), " COM1 8N1 9600");
    s.dataBits = 7;
    s.parity = PortParity::Even;
    s.baud = 19200;
    EXPECT_EQ(TerminalStatusText("COM2", s), " COM2 7E1 19200");
    // CR LF gives one line break, and a lone CR or a lone LF gives one too. The NUL is added as a
    // string of its own because a plain literal would end there.
    EXPECT_EQ(TerminalDisplayText(std::string("ab\r\ncd\x05\x11\x13", 9) + std::string(1, '\0') + "\r" + "e\n"),
              "ab\ncd<ENQ><DC1><DC3><NUL>\ne\n");
    EXPECT_EQ(TerminalOpenError("COM3", "/dev/ttyS2: Permission denied"),
              "Nie mogę otworzyć portu Com3 (/dev/ttyS2: Permission denied)");
}

// Every byte, control bytes included, reaches the log; the terminal answers
// nothing (an ENQ gets no answerback); Cancel leaves an empty log and each
// start a new one.
TEST_F(TerminalTest, TheLogHoldsEveryByteAndThePeerGetsNothing) {
    testsupport::PtyPeer peer;
    ASSERT_TRUE(peer.ok());
    SerialPort port;
    PortSettings s;
    s.device = peer.Device();
    port.Configure(s);
    ASSERT_TRUE(port.Open()) << port.ErrorText();
    const std::string log = dir_ + "/transm.log";
    TerminalCapture capture(port, log);
    std::string shown;
    capture.Shown = [&](const std::string& t) { shown += t; };
    peer.Play({});
    // 16 + 7 = 23 bytes, with CR and LF on either side of the join. The lengths are spelled out
    // for the sake of the NUL in the second part.
    const std::string bytes = std::string("110001+00000101\r", 16) + std::string("\n\x05\x11\x13\x00\x04!", 7);
    for (int round = 0; round < 2; ++round) {
        ASSERT_TRUE(capture.Start()) << capture.Error();
        ASSERT_TRUE(peer.Send(bytes));
        // Equality in the second round as well shows that Start sets the count back to zero.
        ASSERT_TRUE(testsupport::ProcessUntil([&] { return capture.Captured() == bytes.size(); })) << round;
        capture.Keep();
        EXPECT_EQ(read(log), bytes) << round;  // a new log each time
    }
    // Text from both rounds, since shown is never cleared; the log holds only the latest capture.
    EXPECT_EQ(shown, "110001+00000101\n<ENQ><DC1><DC3><NUL><EOT>!110001+00000101\n<ENQ><DC1><DC3><NUL><EOT>!");
    ASSERT_TRUE(capture.Start());
    ASSERT_TRUE(peer.Send("kept?"));
    ASSERT_TRUE(testsupport::ProcessUntil([&] { return capture.Captured() == 5; }));
    // Discard empties the log, even after bytes were captured, but leaves the file in place.
    capture.Discard();
    EXPECT_EQ(read(log), "");
    EXPECT_TRUE(std::filesystem::exists(log));
    // A moment for anything the terminal might have sent to reach the peer.
    QDeadlineTimer moment(200);
    while (!moment.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    // The peer has recorded since its single Play, so this covers all three captures.
    EXPECT_EQ(peer.Received(), "");
}

}  // namespace
}  // namespace kavro::devices
