/*
 * Exercises the serial port against a pseudo-terminal peer: opening, byte-exact transfer both
 * ways, refused writes, flow control flags and error texts. Two further tests cover the mapping of
 * COM names and the order of the device list, and need no peer. The port tests configure before
 * opening, and wait with ProcessUntil, which runs the event loop until a condition holds or its
 * time is up.
 */
#include "devices/serial/serialport.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <QCoreApplication>

#include "devices/serial/testsupport/ptypeer.h"

namespace kavro::devices {
namespace {

using testsupport::ProcessUntil;
using testsupport::PtyPeer;

// Makes sure one application object exists before the first test, as the event loop needs it. An
// instance made by another suite in the same process is reused, because Qt allows only one.
class SerialPortTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        static int argc = 1;
        static char name[] = "kavro_tests";
        static char* argv[] = {name, nullptr};
        if (!QCoreApplication::instance()) new QCoreApplication(argc, argv);
    }
};

TEST(PortNames, ComNamesMapOntoTheListedDevices) {
    const std::vector<std::string> listed = {"/dev/ttyS0", "/dev/ttyUSB0"};
    // COMn takes the n-th listed device, in either letter case: com2 gives /dev/ttyUSB0. Past the
    // end of the list it becomes ttyS(n-1), so COM3 gives /dev/ttyS2. A full device path is
    // returned as it is, and a name that fits neither form gives an empty string.
    const struct {
        const char* name;
        const char* want;
    } cases[] = {
        {"COM1", "/dev/ttyS0"},      {"com2", "/dev/ttyUSB0"}, {"COM3", "/dev/ttyS2"},
        {"COM10", "/dev/ttyS9"},     {"/dev/ttyACM0", "/dev/ttyACM0"},
        {"COM0", ""},                {"COM", ""},              {"COMx", ""},
        {"LPT1", ""},                {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(DeviceOfPortName(c.name, listed), c.want) << c.name;
}

TEST(PortNames, ListedDevicesAreInNumericOrder) {
    // Whatever the machine has: sorted so that ttyS2 stands before ttyS10.
    const std::vector<std::string> listed = ListSerialDevices();
    // Starting at 1 compares each entry with the one before it, so an empty or single-entry list
    // passes.
    for (std::size_t i = 1; i < listed.size(); ++i) {
        const std::string& a = listed[i - 1];
        const std::string& b = listed[i];
        if (a.rfind("/dev/ttyS", 0) == 0 && b.rfind("/dev/ttyS", 0) == 0) {
            // "/dev/ttyS" has 9 characters, so substr(9) leaves the number: 2 < 10 holds, where
            // comparing the text would put "10" first. The strict comparison also rules out
            // duplicates.
            EXPECT_LT(std::stoi(a.substr(9)), std::stoi(b.substr(9))) << a << " " << b;
        }
    }
}

// Every byte value arrives as it was sent, DC1 and DC3 included: with flow
// control off nothing is taken out of the stream. A pseudo-terminal (a
// virtual port) refuses 7 data bits and even parity but has no line to
// frame: it opens with them all the same.
TEST_F(SerialPortTest, EveryByteArrivesUnderEachParity) {
    std::string all;
    // The counter is an int because an unsigned char would wrap after 255 and never reach 256.
    for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
    for (const PortParity parity :
         {PortParity::None, PortParity::Odd, PortParity::Even, PortParity::Mark, PortParity::Space}) {
        PtyPeer peer;
        ASSERT_TRUE(peer.ok());
        SerialPort port;
        PortSettings s;
        s.device = peer.Device();
        s.parity = parity;
        s.dataBits = parity == PortParity::Even ? 7 : 8;
        port.Configure(s);
        ASSERT_TRUE(port.Open()) << port.ErrorText();
        std::string got;
        port.DataAvailable = [&] { got += port.ReadAll(); };
        peer.Play({});
        ASSERT_TRUE(peer.Send(all));
        // Waiting for at least the full size lets surplus bytes reach the comparison below and
        // fail there.
        ASSERT_TRUE(ProcessUntil([&] { return got.size() >= all.size(); })) << static_cast<int>(parity);
        EXPECT_EQ(got, all) << static_cast<int>(parity);
    }
}

TEST_F(SerialPortTest, WritesReachThePeerAndARefusedWriteQueuesNothing) {
    PtyPeer peer;
    ASSERT_TRUE(peer.ok());
    SerialPort port;
    PortSettings s;
    s.device = peer.Device();
    s.flow = FlowControl::None;
    port.Configure(s);
    EXPECT_FALSE(port.Write("x"));  // not open yet
    ASSERT_TRUE(port.Open());
    peer.Play({});
    // The explicit length 4 keeps the NUL, at which a plain literal would end. "ABC" is added
    // separately because its letters are hex digits and would be read as part of the \x00 escape.
    const std::string control = std::string("\x05\x11\x13\x00", 4) + "ABC";
    ASSERT_TRUE(port.Write(control));
    ASSERT_TRUE(ProcessUntil([&] { return peer.Received().size() >= control.size(); }));
    EXPECT_EQ(peer.Received(), control);
    // More than the room for output at once is refused whole.
    EXPECT_FALSE(port.Write(std::string(kOutputRoom + 1, 'z')));
    EXPECT_NE(port.ErrorText().find("no room"), std::string::npos);
    // Once the output is drained, a partly queued block of z's would have reached the peer and
    // shown up in Received().
    ASSERT_TRUE(ProcessUntil([&] { return port.PendingOutput() == 0; }));
    EXPECT_EQ(peer.Received(), control);
}

TEST_F(SerialPortTest, AScriptedPeerAnswersWhatItExpects) {
    PtyPeer peer;
    ASSERT_TRUE(peer.ok());
    SerialPort port;
    PortSettings s;
    s.device = peer.Device();
    port.Configure(s);
    ASSERT_TRUE(port.Open());
    std::string got;
    port.DataAvailable = [&] { got += port.ReadAll(); };
    peer.Play({{"HELLO", "one"}, {"AGAIN", "two"}});
    ASSERT_TRUE(port.Write("HEL"));
    // Waits until the peer has recorded the three bytes, so the empty answer is not merely due to
    // their being still on the way.
    ProcessUntil([&] { return peer.Received().size() >= 3; });
    EXPECT_EQ(got, "");  // half the expectation: no answer yet
    ASSERT_TRUE(port.Write("LO"));
    ASSERT_TRUE(ProcessUntil([&] { return got == "one"; }));
    ASSERT_TRUE(port.Write("AGAIN"));
    ASSERT_TRUE(ProcessUntil([&] { return got == "onetwo"; }));
    EXPECT_TRUE(peer.Finished());
    EXPECT_EQ(peer.Received(), "HELLOAGAIN");
}

// Flow control is what the settings say: XON/XOFF reaches the line
// settings only when asked for.
TEST_F(SerialPortTest, SoftwareFlowControlOnlyWhenSet) {
    for (const FlowControl flow : {FlowControl::None, FlowControl::XonXoff}) {
        PtyPeer peer;
        ASSERT_TRUE(peer.ok());
        SerialPort port;
        PortSettings s;
        s.device = peer.Device();
        s.flow = flow;
        port.Configure(s);
        ASSERT_TRUE(port.Open()) << port.ErrorText();
        // Terminal settings belong to the device, not to a descriptor, so a second descriptor on
        // the slave side shows what the open port has set. O_NOCTTY keeps it from becoming the
        // controlling terminal.
        const int fd = ::open(peer.Device().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
        ASSERT_GE(fd, 0);
        termios t{};
        ASSERT_EQ(tcgetattr(fd, &t), 0);
        ::close(fd);
        // IXON governs output and IXOFF input; software flow control counts as on only with both.
        const bool software = (t.c_iflag & IXON) && (t.c_iflag & IXOFF);
        EXPECT_EQ(software, flow == FlowControl::XonXoff);
    }
}

TEST_F(SerialPortTest, AMissingDeviceIsNamedWithItsError) {
    SerialPort port;
    PortSettings s;
    s.device = "/nonexistent/kavro-port";
    port.Configure(s);
    EXPECT_FALSE(port.Open());
    EXPECT_FALSE(port.IsOpen());
    // rfind from position 0 is a prefix test: the text opens with the device path, and the next
    // check wants a reason after it.
    EXPECT_EQ(port.ErrorText().rfind("/nonexistent/kavro-port: ", 0), 0u) << port.ErrorText();
    EXPECT_GT(port.ErrorText().size(), std::string("/nonexistent/kavro-port: ").size());
    std::uint8_t b = 0;
    EXPECT_EQ(port.Read(&b, 1), 0u);
}

}  // namespace
}  // namespace kavro::devices
