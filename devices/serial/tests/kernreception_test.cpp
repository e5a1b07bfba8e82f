// The Kern Alphacord reception: its end line, and over a pty the NUL that
// asks for the memory and RTS held off while the recorder sends.
#include "devices/serial/kernreception.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include "devices/serial/portlink.h"
#include "devices/serial/testsupport/ptypeer.h"

namespace kavro::devices {
namespace {
namespace kernrx {

// The memory ends at an "E" right after a line feed, kept in the log; the
// bytes after it are not taken. An "E" as the very first byte or inside a
// line does not end it; nor does an "E" after a lone CR.
TEST(KernReceptionTest, EndsAtAnEAfterALineFeedInAnyPieces) {
    const struct {
        std::string bytes;
        std::string raw;  // what was kept
        bool done;
    } cases[] = {
        {"1 12  1.5\r\n4 1 E\r\nE\r\n", "1 12  1.5\r\n4 1 E\r\nE", true},
        {"E1 12\r\n4 1\nEx", "E1 12\r\n4 1\nE", true},
        {"E\r\nE", "E\r\nE", true},
        {"4 1\rE\r", "4 1\rE\r", false},
        {"E", "E", false},
        {"4 E\r\n4 EE", "4 E\r\n4 EE", false},
    };
    for (const auto& c : cases) {
        for (const std::size_t piece : {std::size_t{1}, std::size_t{2}, c.bytes.size()}) {
            KernReception r;
            EXPECT_EQ(r.Start(0), std::string(1, '\0'));
            EXPECT_TRUE(r.HoldsRtsOff());
            for (std::size_t at = 0; at < c.bytes.size(); at += piece)
                EXPECT_EQ(r.Feed(c.bytes.substr(at, piece), 0), "");
            EXPECT_EQ(r.Raw(), c.raw) << c.bytes << " " << piece;
            EXPECT_EQ(r.Done(), c.done) << c.bytes << " " << piece;
        }
    }
}

// Over a pty: the recorder gets one NUL and nothing else; our RTS is off
// from the open to the end and on again once the memory has come.
TEST(KernReceptionTest, ThePeerGetsOneNulAndRtsIsOffWhileReceiving) {
    static int argc = 1;
    static char name[] = "kavro_tests";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance()) new QCoreApplication(argc, argv);
    testsupport::PtyPeer peer;
    ASSERT_TRUE(peer.ok());
    peer.Play({});
    SerialPort port;
    PortSettings s;
    s.device = peer.Device();
    port.Configure(s);
    ASSERT_TRUE(port.Open()) << port.ErrorText();
    EXPECT_TRUE(port.Settings().rts);
    KernReception reception;
    PortLink link(port, reception);
    bool finished = false;
    link.Finished = [&] { finished = true; };
    ASSERT_TRUE(link.Start());
    ASSERT_TRUE(testsupport::ProcessUntil([&] { return !peer.Received().empty(); }));
    EXPECT_FALSE(port.Settings().rts);
    const std::string memory = "1 12         1.550\r\n4 101        1000000  1000000  0010000  1.5\r\n";
    ASSERT_TRUE(peer.Send(memory));
    testsupport::ProcessUntil([&] { return reception.Raw().size() >= memory.size(); });
    EXPECT_FALSE(finished);
    EXPECT_FALSE(port.Settings().rts);
    ASSERT_TRUE(peer.Send(std::string("E\r\n")));
    ASSERT_TRUE(testsupport::ProcessUntil([&] { return finished; }));
    EXPECT_TRUE(port.Settings().rts);
    EXPECT_EQ(reception.Raw(), memory + "E");
    peer.Stop();
    EXPECT_EQ(peer.Received(), std::string(1, '\0'));
}

// Stopped by the user before the end line: RTS is on again all the same,
// and what came is kept.
TEST(KernReceptionTest, RtsIsOnAgainAfterAStop) {
    static int argc = 1;
    static char name[] = "kavro_tests";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance()) new QCoreApplication(argc, argv);
    testsupport::PtyPeer peer;
    ASSERT_TRUE(peer.ok());
    peer.Play({{std::string(1, '\0'), "1 12\r\n"}});
    SerialPort port;
    PortSettings s;
    s.device = peer.Device();
    s.rts = false;
    port.Configure(s);
    ASSERT_TRUE(port.Open()) << port.ErrorText();
    KernReception reception;
    PortLink link(port, reception);
    ASSERT_TRUE(link.Start());
    ASSERT_TRUE(testsupport::ProcessUntil([&] { return reception.Raw() == "1 12\r\n"; }));
    EXPECT_FALSE(port.Settings().rts);
    link.Stop();
    EXPECT_TRUE(link.Done());
    EXPECT_TRUE(port.Settings().rts);
    peer.Stop();
}

}  // namespace kernrx
}  // namespace
}  // namespace kavro::devices
