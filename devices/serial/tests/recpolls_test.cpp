/*
 * Tests two receptions that turn incoming bytes into kept text, one answering with polls and one
 * silent. The direct tests feed the same bytes singly, in sevens and in one call, since a result
 * that hangs on where a read happens to split the stream would fail on a real line. The last test
 * runs the polled reception through PortLink and an open port against a scripted pseudo-terminal
 * peer.
 */
#include "devices/serial/recpolls.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <vector>

#include "devices/serial/portlink.h"
#include "devices/serial/testsupport/ptypeer.h"

namespace kavro::devices {
namespace {

const std::string kPoll = "B\r\n";

// Joins the replies of all calls. A piece of 0 means everything in one call; with empty bytes the
// step is then 0, but the loop body never runs.
std::string feed(Reception& r, const std::string& bytes, std::size_t piece) {
    std::string sent;
    const std::size_t step = piece == 0 ? bytes.size() : piece;
    for (std::size_t at = 0; at < bytes.size(); at += step) sent += r.Feed(std::string_view(bytes).substr(at, step), 0);
    return sent;
}

TEST(Rec500Reception, PollsAfterTheFirstByteAndEachLineFeedInAnyPieces) {
    const std::string lines = "   0001 a\r\n   0002 b\r\nZ\r\n";
    for (const std::size_t piece : {std::size_t{1}, std::size_t{7}, std::size_t{0}}) {
        Rec500Reception r;
        EXPECT_EQ(r.Start(0), "");
        const std::string sent = feed(r, "\x11" + lines + "after", piece);
        // Four polls: one for the ready byte 0x11 and one for each of the three line feeds, the
        // one closing the "Z" line included. "after" adds none.
        EXPECT_EQ(sent, kPoll + kPoll + kPoll + kPoll) << piece;
        EXPECT_TRUE(r.Done()) << piece;
        // The ready byte is not data; nothing after the end is kept.
        EXPECT_EQ(r.Raw(), lines) << piece;
    }
    // A "Z" that does not close its line does not end it.
    Rec500Reception open;
    // Neither "xZ9" nor "Z " followed by CR counts as the end line.
    feed(open, "xZ9\r\nZ \r\n", 0);
    EXPECT_FALSE(open.Done());
    open.Stop();
    EXPECT_TRUE(open.Done());
}

TEST(Rec200Reception, EndsAtTheCarriageReturnOfALineHoldingEnd) {
    // What is kept stops with the ending CR itself, so the LF after "END" is dropped; "EN" and "D"
    // on two lines do not join up.
    const struct {
        std::string bytes;
        std::string kept;
        bool done;
    } cases[] = {
        {"01 12\r\n03 5\r\n  END\rtail", "01 12\r\n03 5\r\n  END\r", true},
        {"xEND", "xEND", false},  // tested only at its CR
        {"EN\r\nD\r\n", "EN\r\nD\r\n", false},
        {"a\r\nEND\r\n", "a\r\nEND\r", true},
    };
    for (const auto& c : cases)
        for (const std::size_t piece : {std::size_t{1}, std::size_t{7}, std::size_t{0}}) {
            Rec200Reception r;
            EXPECT_EQ(feed(r, c.bytes, piece), "");
            EXPECT_EQ(r.Done(), c.done) << c.bytes << " " << piece;
            EXPECT_EQ(r.Raw(), c.kept) << c.bytes << " " << piece;
        }
}

class RecPortTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // Static because QCoreApplication refers to argc and argv for as long as it lives.
        static int argc = 1;
        static char name[] = "kavro_tests";
        static char* argv[] = {name, nullptr};
        if (!QCoreApplication::instance()) new QCoreApplication(argc, argv);
    }
};

// A REC 500 on a pty sends one line for each poll: it gets "B" CR LF after
// its first byte and after each line feed, and nothing else.
TEST_F(RecPortTest, ARec500PeerIsPolledForEachLine) {
    const std::vector<std::string> lines = {"   0001 Measurement and recording\r\n",
                                            "   0002           12        th       1.500 ih       1.600\r\n", "Z\r\n"};
    testsupport::PtyPeer peer;
    ASSERT_TRUE(peer.ok());
    std::vector<testsupport::PeerStep> script;
    script.push_back({"", "\x11"});
    for (const std::string& l : lines) script.push_back({kPoll, l});
    // The last step waits for the poll that follows the "Z" line and answers nothing. The peer
    // records bytes before it matches them, so once it has finished, Received() holds all four
    // polls.
    script.push_back({kPoll, ""});
    peer.Play(script);

    SerialPort port;
    PortSettings s;
    s.device = peer.Device();
    port.Configure(s);
    ASSERT_TRUE(port.Open()) << port.ErrorText();
    Rec500Reception reception;
    PortLink link(port, reception);
    bool finished = false;
    link.Finished = [&] { finished = true; };
    ASSERT_TRUE(link.Start());
    ASSERT_TRUE(testsupport::ProcessUntil([&] { return finished && peer.Finished(); }));
    EXPECT_EQ(reception.Raw(), lines[0] + lines[1] + lines[2]);
    EXPECT_EQ(peer.Received(), kPoll + kPoll + kPoll + kPoll);
}

}  // namespace
}  // namespace kavro::devices
