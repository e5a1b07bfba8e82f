/*
 * Checks how the transfer options become port settings, then drives a real TabletPort over a
 * pseudo-terminal. The test plays the tablet: bytes sent on the far side reach the port while
 * ProcessUntil runs, DataAvailable fires, and its handler asks ReadDigitizerPacket for a packet.
 * The port must be configured before it is opened.
 */
#include "compute/digitiser/serialport.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include "compute/digitiser/testsupport/ptytablet.h"

namespace kavro::digitiser {
namespace {

using testsupport::Packet;
using testsupport::ProcessUntil;
using testsupport::PtyTablet;

class TabletPortTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // QCoreApplication keeps references to argc and argv, so they must outlive this function;
        // hence the statics.
        static int argc = 1;
        static char name[] = "kavro_tests";
        static char* argv[] = {name, nullptr};
        // A process may hold only one application object, so one made elsewhere is reused.
        if (!QCoreApplication::instance()) new QCoreApplication(argc, argv);
    }
};

TEST(PortSettings, FromTheTransferOptions) {
    const struct {
        int port, baud, parity, stop;
        const char* device;
        int wantBaud;
        PortParity wantParity;
        int wantStop;
    } table[] = {
        {1, 9600, 0, 1, "/dev/ttyS0", 9600, PortParity::None, 1},
        {2, 19200, 1, 2, "/dev/ttyS1", 19200, PortParity::Odd, 2},
        {4, 2400, 2, 1, "/dev/ttyS3", 2400, PortParity::Even, 1},
        {3, 4800, 7, 0, "/dev/ttyS2", 4800, PortParity::None, 1},
        {0, 0, -1, 3, "/dev/ttyS0", 9600, PortParity::None, 1},
    };
    // The last two rows hold values out of range: parity 7 and stop bits 0 fall back to None and
    // 1, port 0 and baud 0 to /dev/ttyS0 and 9600.
    for (const auto& t : table) {
        SCOPED_TRACE(t.device);
        const PortSettings s = PortSettingsFromOptions(t.port, t.baud, t.parity, t.stop);
        EXPECT_EQ(s.device, t.device);
        EXPECT_EQ(s.baud, t.wantBaud);
        EXPECT_EQ(s.parity, t.wantParity);
        EXPECT_EQ(s.stopBits, t.wantStop);
        EXPECT_EQ(s.dataBits, 8);
    }
}

TEST_F(TabletPortTest, PacketsArriveThroughAPseudoTerminal) {
    PtyTablet tablet;
    ASSERT_TRUE(tablet.ok());
    TabletPort port;
    PortSettings s = PortSettingsFromOptions(1, 19200, 0, 1);
    s.device = tablet.Device();
    port.Configure(s);
    ASSERT_TRUE(port.Open());
    ASSERT_TRUE(port.IsOpen());

    bool resync = false;
    TabletPacket last;
    int decoded = 0, events = 0;
    port.DataAvailable = [&] {
        ++events;
        if (ReadDigitizerPacket(port, TabletType::Kurta6Byte, resync, last)) ++decoded;
    };
    // Half a packet first: it waits in the port until the rest comes.
    ASSERT_TRUE(tablet.Send(Packet{0x85, 0x01, 0x02}));
    // Waiting for an event as well proves that the handler ran and left the three bytes unread.
    ASSERT_TRUE(ProcessUntil([&] { return events > 0 && port.waiting() == 3; }));
    EXPECT_EQ(decoded, 0);
    ASSERT_TRUE(tablet.Send(Packet{0x03, 0x04, 0x05}));
    ASSERT_TRUE(ProcessUntil([&] { return decoded == 1; }));
    // The low two bits of 0x85 lead: 1 * 16384 + 1 * 128 + 2 = 16514; likewise v is 3 * 16384 + 4
    // * 128 + 5 = 49669.
    EXPECT_EQ(last.u, 16514);
    EXPECT_EQ(last.v, 49669);
    EXPECT_EQ(last.buttons, ButtonFlag(1));
    EXPECT_EQ(port.waiting(), 0u);

    // Closed, the port hands nothing on; opened again it reads anew.
    port.Close();
    EXPECT_FALSE(port.IsOpen());
    EXPECT_EQ(port.waiting(), 0u);
    ASSERT_TRUE(port.Open());
    ASSERT_TRUE(tablet.Send(Packet{0x80, 0x00, 0x07, 0x00, 0x00, 0x09}));
    // The count runs on from the first session, so the second packet makes it 2.
    ASSERT_TRUE(ProcessUntil([&] { return decoded == 2; }));
    EXPECT_EQ(last.u, 7);
    EXPECT_EQ(last.v, 9);
}

TEST_F(TabletPortTest, AMissingDeviceDoesNotOpen) {
    TabletPort port;
    PortSettings s;
    s.device = "/nonexistent/kavro-tablet";
    port.Configure(s);
    EXPECT_FALSE(port.Open());
    EXPECT_FALSE(port.IsOpen());
    std::uint8_t b = 0;
    EXPECT_EQ(port.read(&b, 1), 0u);
}

}  // namespace
}  // namespace kavro::digitiser
