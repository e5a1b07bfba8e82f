/*
 * Tests the receptions first in memory, with byte strings fed in pieces of several sizes and a
 * clock the test sets itself, then once over a pseudo-terminal. In memory, what Feed, Start and
 * Tick return is what would be sent to the instrument, so answers are compared as plain strings.
 * The pty test puts a PortLink between a real SerialPort and the reception, while a scripted peer
 * plays the instrument. Both Topcon parts build their streams from the same five block texts.
 */
#include "devices/serial/receivers.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <vector>

#include "devices/serial/portlink.h"
#include "devices/serial/testsupport/ptypeer.h"
#include "devices/serial/topconblocks.h"

namespace kavro::devices {
namespace {

// The control byte comes with CR LF: an answer is three bytes, and the comparisons below cover all
// of them.
const std::string kAckLine = "\x06\r\n";
const std::string kNakLine = "\x15\r\n";

// Five blocks of measurement text.
std::vector<std::string> blockTexts() {
    // 128 times 'a', then 'b', up to 'e': with a letter of its own for each block, a lost, doubled
    // or swapped block shows in the joined data.
    std::vector<std::string> out;
    for (int i = 0; i < 5; ++i) out.push_back(std::string(128, static_cast<char>('a' + i)));
    return out;
}

// Feeds `bytes` in pieces of `piece` (0: whole), one second apart.
std::string feed(Reception& r, const std::string& bytes, std::size_t piece, double& now) {
    std::string sent;
    const std::size_t step = piece == 0 ? bytes.size() : piece;
    for (std::size_t at = 0; at < bytes.size(); at += step) {
        // `now` belongs to the caller and moves on by 0.001 a piece, so time keeps rising across
        // several calls in one test.
        now += 0.001;
        sent += r.Feed(std::string_view(bytes).substr(at, step), now);
    }
    return sent;
}

// The first case drops "tail" after the mark. At a line start, the ">" in "a>b" is passed over,
// while the very first byte counts as a line start.
TEST(EndMarkReception, EndsAtItsMarkWhateverThePieces) {
    const struct {
        EndMarkReception::Where where;
        std::string bytes;
        std::string kept;
    } cases[] = {
        {EndMarkReception::Where::Anywhere, "110001+00000A1 81..00+12!tail", "110001+00000A1 81..00+12!"},
        {EndMarkReception::Where::LineStart, "a>b\r\n>c", "a>b\r\n>"},
        {EndMarkReception::Where::LineStart, ">x", ">"},
    };
    for (const auto& c : cases) {
        for (const std::size_t piece : {std::size_t{1}, std::size_t{7}, std::size_t{0}}) {
            EndMarkReception r(c.where == EndMarkReception::Where::Anywhere ? '!' : '>', c.where);
            double now = 0;
            EXPECT_EQ(feed(r, c.bytes, piece, now), "");
            EXPECT_TRUE(r.Done()) << c.bytes << " " << piece;
            EXPECT_EQ(r.Raw(), c.kept) << c.bytes << " " << piece;
        }
    }
    // Without a mark: every byte, including control bytes, until stopped.
    EndMarkReception open;
    // The length is given because the text holds a NUL, where a plain literal would be cut to
    // three bytes.
    const std::string control("\x11\x13\x05\x00z", 5);
    open.Feed(control, 0);
    EXPECT_FALSE(open.Done());
    open.Stop();
    EXPECT_TRUE(open.Done());
    EXPECT_EQ(open.Raw(), control);
}

// Text ends beside the byte marks, found in any pieces, the split between
// two reads included; what follows the end is not the reception's.
TEST(EndMarkReception, EndsAtATextWhateverThePieces) {
    using TextEnd = EndMarkReception::TextEnd;
    // Tail ends at the text's last letter, even inside a line ("xyzEND"), and minds the case
    // ("ENd" goes on). Line wants the text alone on a finished line: "XYZ" and "Z " are passed
    // over, and a last "Z" without its line feed goes on. InLine takes the text anywhere in a line
    // but keeps the rest of that line, so "END" without a line end goes on too.
    const struct {
        std::string text;
        TextEnd how;
        std::string bytes;
        std::string kept;  // empty: the reception goes on
    } cases[] = {
        {"END", TextEnd::Tail, "  1 PI 12\r\nEND\r\nmore", "  1 PI 12\r\nEND"},
        {"END", TextEnd::Tail, "xyzEND", "xyzEND"},
        {"END", TextEnd::Tail, "EN D\r\nENd", ""},
        {"Z", TextEnd::Line, "A\r\nXYZ\r\nZ \r\nZ\r\nafter", "A\r\nXYZ\r\nZ \r\nZ\r\n"},
        {"Z", TextEnd::Line, "Z\nrest", "Z\n"},
        {"Z", TextEnd::Line, "AZ\r\nZ", ""},
        {"END", TextEnd::InLine, "1 2\r\n** END OF DATA **\r\nx", "1 2\r\n** END OF DATA **\r\n"},
        {"END", TextEnd::InLine, "1 2\r\nEND", ""},
    };
    for (const auto& c : cases) {
        for (const std::size_t piece : {std::size_t{1}, std::size_t{2}, std::size_t{7}, std::size_t{0}}) {
            EndMarkReception r('\x04', EndMarkReception::Where::Anywhere);
            r.EndAtText(c.text, c.how);
            double now = 0;
            feed(r, c.bytes, piece, now);
            EXPECT_EQ(r.Done(), !c.kept.empty()) << c.bytes << " " << piece;
            EXPECT_EQ(r.Raw(), c.kept.empty() ? c.bytes : c.kept) << c.bytes << " " << piece;
        }
    }
    // The byte mark still ends it, and dropped bytes neither count nor stay:
    // "EN" DC1 "D" is the end.
    for (const std::size_t piece : {std::size_t{1}, std::size_t{0}}) {
        EndMarkReception eot('\x04', EndMarkReception::Where::Anywhere);
        eot.EndAtText("END", TextEnd::Tail);
        double now = 0;
        // The literal is split because a hex escape takes every hex digit after it, and "E" is
        // one. The mark comes first, so the END behind it is not kept.
        feed(eot, "a\x04" "END", piece, now);
        EXPECT_TRUE(eot.Done());
        EXPECT_EQ(eot.Raw(), "a\x04");
        EndMarkReception xon('\x04', EndMarkReception::Where::Anywhere);
        xon.EndAtText("END", TextEnd::Tail).DropBytes("\x11");
        feed(xon, "\x11" "1\x11" "2\r\nEN\x11" "D\r\n", piece, now);
        EXPECT_TRUE(xon.Done());
        EXPECT_EQ(xon.Raw(), "12\r\nEND");
    }
}

TEST(TopconAckNakReception, TakesEachBlockOnceInAnyPieces) {
    std::string stream;
    const auto texts = blockTexts();
    // The second argument numbers the blocks from 0, in the order they are sent.
    for (std::size_t i = 0; i < texts.size(); ++i) stream += TopconDataBlock(texts[i], static_cast<int>(i));
    stream += TopconEndFrame();
    std::string want;
    for (const auto& t : texts) want += t;
    for (const std::size_t piece : {std::size_t{1}, std::size_t{7}, std::size_t{0}}) {
        TopconAckNakReception r;
        double now = 0;
        EXPECT_EQ(r.Start(now), "\x05\r\n");
        const std::string sent = feed(r, stream, piece, now);
        std::string acks;
        // Six answers: one for each of the five blocks and one for the end frame.
        for (int i = 0; i < 6; ++i) acks += kAckLine;
        EXPECT_EQ(sent, acks) << piece;
        EXPECT_TRUE(r.Done());
        EXPECT_EQ(r.Data(), want) << piece;
        // Up to the end frame's ETX: what follows is no longer the reception's.
        EXPECT_EQ(r.Raw(), stream.substr(0, stream.size() - 2));
        EXPECT_EQ(r.Message(), "");
    }
}

TEST(TopconAckNakReception, ABadBlockIsRefusedAndTakenWhenRepeated) {
    TopconAckNakReception r;
    double now = 0;
    r.Start(now);
    const std::string a(128, 'a'), b(128, 'b');
    EXPECT_EQ(feed(r, TopconDataBlock(a, 0), 0, now), kAckLine);
    std::string bad = TopconDataBlock(b, 1);
    // One flipped bit must be enough to have the block refused.
    bad[20] ^= 1;
    EXPECT_EQ(feed(r, bad, 0, now), kNakLine);
    EXPECT_EQ(feed(r, TopconDataBlock(b, 1), 0, now), kAckLine);
    // Our ACK went missing: the same block again is answered, not taken twice.
    EXPECT_EQ(feed(r, TopconDataBlock(b, 1), 0, now), kAckLine);
    EXPECT_EQ(feed(r, TopconEndFrame(), 0, now), kAckLine);
    EXPECT_EQ(r.Data(), a + b);
    // Only the refusal counts here; the block sent twice adds neither a NAK nor data.
    EXPECT_EQ(r.Naks(), 1);
    EXPECT_EQ(r.Message(), "");
}

TEST(TopconAckNakReception, ABlockThatStaysBadEndsTheReceptionWithAMessage) {
    TopconAckNakReception r;
    double now = 0;
    r.Start(now);
    std::string bad = TopconDataBlock(std::string(128, 'q'), 0);
    bad[5] = '#';
    // Every bad copy gets its NAK, the last one included; only then is the reception done.
    for (int i = 0; i < TopconAckNakReception::kMaxRepeats; ++i) EXPECT_EQ(feed(r, bad, 0, now), kNakLine);
    EXPECT_TRUE(r.Done());
    // The message counts blocks from 1, so the block sent as number 0 is "nr 1".
    EXPECT_NE(r.Message().find("Blok danych nr 1"), std::string::npos) << r.Message();
    EXPECT_EQ(r.Data(), "");
}

TEST(TopconAckNakReception, AHalfBlockIsAskedForAgainAfterTheTimeout) {
    TopconAckNakReception r(2.0);
    r.Start(0);
    const std::string block = TopconDataBlock(std::string(128, 'k'), 0);
    EXPECT_EQ(r.Feed(block.substr(0, 50), 0.5), "");
    EXPECT_EQ(r.Tick(2.0), "");  // 1.5 s of silence: still waiting
    // Silence runs from the last bytes, at 0.5: 2.1 s have passed now, over the limit of 2.0.
    EXPECT_EQ(r.Tick(2.6), kNakLine);
    // The whole block comes again from its start, so the 50 bytes held before must not be left in
    // front of it.
    EXPECT_EQ(r.Feed(block, 3.0), kAckLine);
    EXPECT_EQ(r.Data(), std::string(128, 'k'));
}

class PortLinkTest : public ::testing::Test {
protected:
    // Qt allows one application object per process, so an existing one is used. It keeps
    // references to argc and argv, which is why they are static and the object is not deleted.
    static void SetUpTestSuite() {
        static int argc = 1;
        static char name[] = "kavro_tests";
        static char* argv[] = {name, nullptr};
        if (!QCoreApplication::instance()) new QCoreApplication(argc, argv);
    }
};

// A Topcon instrument on a pty whose block 3 comes corrupted once: it gets a
// NAK, repeats the block, and the data equal a clean run's.
TEST_F(PortLinkTest, ATopconPeerRepeatsTheBlockThatCameCorrupted) {
    const auto texts = blockTexts();
    std::string want;
    for (const auto& t : texts) want += t;
    // The clean run and the corrupted one must both end with the same data.
    for (const bool corrupt : {false, true}) {
        testsupport::PtyPeer peer;
        ASSERT_TRUE(peer.ok());
        std::vector<testsupport::PeerStep> script;
        // A step pairs what the peer waits for with what it then sends: the ENQ line brings block
        // 0, and each ACK the next block.
        script.push_back({"\x05\r\n", TopconDataBlock(texts[0], 0)});
        for (std::size_t i = 1; i < texts.size(); ++i) {
            std::string block = TopconDataBlock(texts[i], static_cast<int>(i));
            if (corrupt && i == 2) {
                std::string bad = block;
                bad[40] = '\x7f';
                // Index 2 is the third block: the ACK of the second brings the bad copy, and the
                // NAK to it the good one.
                script.push_back({kAckLine, bad});
                script.push_back({kNakLine, block});
            } else {
                script.push_back({kAckLine, block});
            }
        }
        script.push_back({kAckLine, TopconEndFrame()});
        // The empty step makes the peer wait for the ACK of the end frame, with nothing left to
        // send.
        script.push_back({kAckLine, ""});
        peer.Play(script);

        SerialPort port;
        PortSettings s;
        s.device = peer.Device();
        // The instrument's 7E1 a pseudo-terminal cannot keep: 8N1 here.
        port.Configure(s);
        ASSERT_TRUE(port.Open()) << port.ErrorText();
        TopconAckNakReception reception;
        PortLink link(port, reception);
        bool finished = false;
        link.Finished = [&] { finished = true; };
        ASSERT_TRUE(link.Start());
        // Both ends are waited for: the reception can be finished while its last ACK is still on
        // the way, and the peer's bytes are compared below.
        ASSERT_TRUE(testsupport::ProcessUntil([&] { return finished && peer.Finished(); })) << corrupt;
        EXPECT_EQ(reception.Data(), want) << corrupt;
        EXPECT_EQ(reception.Naks(), corrupt ? 1 : 0);
        // The peer got only protocol bytes: ENQ, then one answer a frame.
        std::string protocol = "\x05\r\n";
        // Six answers, or seven with the corrupted block. Answers 0 and 1 accept the first two
        // blocks, 2 is the NAK, and 3 accepts the repeat.
        for (std::size_t i = 0; i < texts.size() + 1 + (corrupt ? 1 : 0); ++i)
            protocol += (corrupt && i == 2) ? kNakLine : kAckLine;
        EXPECT_EQ(peer.Received(), protocol) << corrupt;
    }
}

}  // namespace
}  // namespace kavro::devices
