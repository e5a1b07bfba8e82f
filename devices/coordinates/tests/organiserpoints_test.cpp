// The organiser's points: psion1.txt read and stored into the table, and the
// polled sending, as an engine and against an organiser on a pty.
#include "devices/coordinates/organiserpoints.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <string>
#include <vector>

#include "core/store/tablefiles.h"
#include "core/store/tests/store_fixture.h"
#include "devices/serial/portlink.h"
#include "devices/serial/testsupport/ptypeer.h"

namespace coordinates_organiserpoints_test {

using kavro::coordinates::DeviceRecords;
using kavro::coordinates::OrganiserRecords;
using kavro::coordinates::OrganiserSending;
using kavro::coordinates::PreparedPoint;
using kavro::coordinates::ReadOrganiserPoints;
using kavro::devices::OrganiserFile;

// The text 1e20 is read as this very number, so the organiser's empty value and a field that is no
// number look the same to the caller and can be compared exactly.
constexpr double kNo = 1e20;

TEST(OrganiserPoints, ThePortIsNineSixHundredOddSevenTwo) {
    const kavro::devices::PortSettings s = kavro::coordinates::OrganiserPortSettings("/dev/ttyS1");
    EXPECT_EQ(s.device, "/dev/ttyS1");
    EXPECT_EQ(s.baud, 9600);
    EXPECT_EQ(s.parity, kavro::devices::PortParity::Odd);
    EXPECT_EQ(s.dataBits, 7);
    EXPECT_EQ(s.stopBits, 2);
    EXPECT_EQ(s.flow, kavro::devices::FlowControl::None);
}

TEST(OrganiserPoints, LinesOfNumberXYHBecomePoints) {
    // The case with 150 blanks counts like this: "12", TAB, "1", TAB, "2" are 6 characters, the
    // blanks bring the line to 156, and the TAB before 3 lies beyond the cut. Y still reads as 2
    // and H has no field. The 19-digit number is cut to 15.
    const struct {
        std::string line;
        bool point;
        std::string number;
        double x, y, h;
    } cases[] = {
        {"101\t5000.25\t6000.5\t100.125", true, "101", 5000.25, 6000.5, 100.125},
        {" 7 \t1\t2\t 3 ", true, "7", 1, 2, 3},
        {"8\t1e20\t1e20\t1e20", true, "8", kNo, kNo, kNo},     // the organiser's empty value
        {"9\t1,5\tabc\t", true, "9", 1.5, kNo, kNo},          // comma as point; no number: no value
        {"10\t1\t2", true, "10", 1, 2, kNo},
        {"1234567890123456789\t1\t2\t3", true, "123456789012345", 1, 2, 3},
        {"\t1\t2\t3", false, "", 0, 0, 0},                    // no number
        {"", false, "", 0, 0, 0},
        {"11\t1\t2\t3\t4", true, "11", 1, 2, kNo},            // H is the rest of the line
        // Lines keep 150 characters: an H beyond them is lost, not misread.
        {"12\t1\t2" + std::string(150, ' ') + "\t3", true, "12", 1, 2, kNo},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        const auto points = ReadOrganiserPoints(c.line + "\r\n");
        ASSERT_EQ(points.size(), c.point ? 1u : 0u);
        if (!c.point) continue;
        EXPECT_EQ(points[0].number, c.number);
        EXPECT_EQ(points[0].X, c.x);
        EXPECT_EQ(points[0].Y, c.y);
        EXPECT_EQ(points[0].H, c.h);
        EXPECT_EQ(points[0].code, "");
    }
    // Lines end with CR LF, LF, or the end of the text.
    EXPECT_EQ(ReadOrganiserPoints("1\t1\t1\t1\r\n2\t2\t2\t2\n3\t3\t3\t3").size(), 3u);
}

TEST(OrganiserPoints, OnlyThisTransfersCompletePointsFileIsRead) {
    const auto files = [](std::vector<OrganiserFile> f) { return kavro::coordinates::OrganiserPointsFromFiles(f); };
    EXPECT_FALSE(files({}).Received);
    EXPECT_FALSE(files({{"psion1.txt", "1\t1\t1\t1", false}}).Received);  // cut off before "!"
    EXPECT_FALSE(files({{"psion2.txt", "1\t1\t1\t1", true}}).Received);
    EXPECT_FALSE(files({{"..\\h.INI", "1\t1\t1\t1", true}}).Received);
    // Message and Received go opposite ways: a refusal carries a text, a success has none.
    EXPECT_FALSE(files({}).Message.empty());
    const auto got = files({{"PSION1.TXT", "1\t1\t1\t1\r\n", true}, {"katy.kat", "2\t2\t2\t2", true},
                            {"psion1.txt", "3\t3\t3\t3\r\n4\t4\t4\t4", true}});
    ASSERT_TRUE(got.Received);
    ASSERT_EQ(got.Points.size(), 2u);  // the last psion1.txt
    EXPECT_EQ(got.Points[0].number, "3");
    EXPECT_EQ(got.Points[1].number, "4");
    EXPECT_TRUE(got.Message.empty());
}

class OrganiserPointStore : public store_test::StoreFixture {};

TEST_F(OrganiserPointStore, ReceivedPointsGoIntoTheTable) {
    makeTableWithMap();
    std::shared_ptr<Ttabele> table = list().AcquireTable("T1");
    ASSERT_TRUE(table);
    const auto points = ReadOrganiserPoints("101\t5000.25\t6000.5\t100.125\r\n102\t5010\t6010\t1e20\r\n");
    PointStoreSession session;
    EXPECT_EQ(kavro::coordinates::StoreOrganiserPoints(points, session, *table), "");
    // The test lets go of the table before it opens the point file itself, so the rows below are
    // read back from what was stored.
    table.reset();

    kavro::db::Table t = kavro::db::Table::open(pointFile());
    std::vector<std::string> rows;
    for (t.first(); t.hasCurrent() && !t.eof(); t.next()) {
        // A missing H may be stored as null or as a huge number; both are shown as "-". isNull is
        // asked first, so a null is not read as a number. to_string writes six decimals, hence
        // 100.125000.
        const std::string h = t["h"].isNull() || t["h"].asFloat() >= 1e15 ? "-" : std::to_string(t["h"].asFloat());
        rows.push_back(t["Numer"].asString() + " " + std::to_string(t["x"].asFloat()) + " " +
                       std::to_string(t["y"].asFloat()) + " " + h);
    }
    EXPECT_EQ(rows, (std::vector<std::string>{"101 5000.250000 6000.500000 100.125000", "102 5010.000000 6010.000000 -"}));
}

std::vector<PreparedPoint> ThreePoints() {
    PreparedPoint a, b, c;
    a.Number = "1";
    a.X = 5000;
    a.Y = 6000;
    a.H = 100;
    // The middle point covers trimming and missing values. Its H is not set, and the engine test
    // expects 1e20 for it, so a new PreparedPoint must start with H missing.
    b.Number = "  22  ";
    b.X = kNo;
    b.Y = -1.5;
    c.Number = "333";
    c.X = 1;
    c.Y = 2;
    c.H = 3;
    return {a, b, c};
}

DeviceRecords Records(const std::vector<PreparedPoint>& points) { return OrganiserRecords(points, {}); }

// Three points take five polls: the first shows that the organiser is there, the next three fetch
// a point each, the fifth fetches the end. Feed returns the bytes to send; an empty string means
// there is nothing to send.
TEST(OrganiserSendingEngine, EachPollGetsOnePointThenTheCloseAndTheEnd) {
    OrganiserSending s(Records(ThreePoints()));
    EXPECT_EQ(s.Start(0), "");
    EXPECT_EQ(s.Feed("x", 0), "");      // not a poll
    EXPECT_EQ(s.Feed("?", 0), "");      // the organiser is there
    EXPECT_EQ(s.Feed("\r\n?", 0), "1\r\n5000.000\r\n6000.000\r\n100.000\r\n");
    EXPECT_EQ(s.Feed("?", 0), "22\r\n1e20\r\n-1.500\r\n1e20\r\n");
    EXPECT_FALSE(s.Done());
    // The last point and right after it the closing record.
    EXPECT_EQ(s.Feed("?", 0), "333\r\n1.000\r\n2.000\r\n3.000\r\n\r\n1e20\r\n1e20\r\n1e20\r\n");
    EXPECT_EQ(s.PointsSent(), 3u);
    // The close has gone, but the organiser still has one poll to make; finishing here would leave
    // it without its "!".
    EXPECT_FALSE(s.Done());
    EXPECT_EQ(s.Feed("?", 0), "\t1e20\t1e20\t1e20!");
    EXPECT_TRUE(s.Done());
    EXPECT_TRUE(s.Complete());
    EXPECT_EQ(s.Feed("??", 0), "");  // over
}

TEST(OrganiserSendingEngine, NoPointStillGetsTheCloseAndTheEnd) {
    // With no point to send, the first poll already gets the close instead of an empty answer, so
    // two polls finish the sending.
    OrganiserSending s(Records({}));
    EXPECT_EQ(s.Feed("?", 0), "\r\n1e20\r\n1e20\r\n1e20\r\n");
    EXPECT_EQ(s.Feed("?", 0), "\t1e20\t1e20\t1e20!");
    EXPECT_TRUE(s.Complete());
}

TEST(OrganiserSendingEngine, AnAbortEndsWithTheCloseOnlyWhenAPointHasGone) {
    // The first "?" fetches nothing, so two polls mean one point sent and four mean three. After
    // four the close is already out and the abort must not send it again, yet the sending is not
    // complete, because the end was not fetched.
    const struct {
        const char* polls;
        std::string last;
        std::size_t sent;
    } cases[] = {
        {"", "", 0},         // waiting for the organiser
        {"?", "", 0},        // no point has gone
        {"??", "\r\n1e20\r\n1e20\r\n1e20\r\n", 1},
        {"????", "", 3},     // the close went with the last point
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.polls);
        OrganiserSending s(Records(ThreePoints()));
        s.Feed(c.polls, 0);
        EXPECT_EQ(s.Tick(1), "");
        s.RequestAbort();
        // RequestAbort returns no bytes; the close comes out of the next Tick, so a caller has to
        // go on ticking after the request.
        EXPECT_EQ(s.Tick(2), c.last);
        EXPECT_TRUE(s.Done());
        EXPECT_TRUE(s.Aborted());
        EXPECT_FALSE(s.Complete());
        EXPECT_EQ(s.PointsSent(), c.sent);
        EXPECT_EQ(s.Feed("?", 3), "");
        EXPECT_EQ(s.Tick(4), "");
    }
}

class OrganiserOverPty : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // QCoreApplication keeps using argc and argv, so they are static and live as long as it
        // does. Only one instance may exist, so one made by another suite is reused.
        static int argc = 1;
        static char name[] = "kavro_tests";
        static char* argv[] = {name, nullptr};
        if (!QCoreApplication::instance()) new QCoreApplication(argc, argv);
    }
};

// The organiser polls "?" and gets four lines a point; after the last one
// the closing record; its last poll gets the end.
TEST_F(OrganiserOverPty, ThePeerPollsAndGetsFourLinesAPoint) {
    const DeviceRecords records = Records(ThreePoints());
    kavro::devices::testsupport::PtyPeer peer;
    ASSERT_TRUE(peer.ok());
    std::vector<kavro::devices::testsupport::PeerStep> script;
    script.push_back({"", "?"});
    script.push_back({"", "?"});
    // A step waits for its first text and then sends its second. The loop stops before the last
    // point, since that one arrives together with the closing record and shares a step with it.
    for (std::size_t i = 0; i + 1 < records.Points.size(); ++i) script.push_back({records.Points[i], "?"});
    script.push_back({records.Points.back() + records.Closing, "?"});
    script.push_back({records.LastPoll, ""});
    peer.Play(script);

    kavro::devices::SerialPort port;
    kavro::devices::PortSettings s;  // 8N1: the organiser's 7O2 a pty cannot keep
    s.device = peer.Device();
    port.Configure(s);
    ASSERT_TRUE(port.Open()) << port.ErrorText();
    OrganiserSending sending(records);
    kavro::devices::PortLink link(port, sending);
    bool finished = false;
    link.Finished = [&] { finished = true; };
    ASSERT_TRUE(link.Start());
    // The engine may be done while the last bytes are still on their way, so the port is closed
    // only after the peer has finished too.
    ASSERT_TRUE(kavro::devices::testsupport::ProcessUntil([&] { return finished && peer.Finished(); }));
    port.Flush();
    port.Close();
    EXPECT_TRUE(sending.Complete());
    EXPECT_EQ(peer.Received(), records.Bytes());
    // Each point went as four lines.
    for (const std::string& p : records.Points) {
        std::size_t lines = 0;
        for (std::size_t at = p.find("\r\n"); at != std::string::npos; at = p.find("\r\n", at + 2)) ++lines;
        EXPECT_EQ(lines, 4u) << p;
    }
}

// An organiser that stops polling keeps the sending waiting; the abort ends
// it after the closing record.
TEST_F(OrganiserOverPty, AnAbortWhileThePeerIsSilentSendsTheClose) {
    const DeviceRecords records = Records(ThreePoints());
    kavro::devices::testsupport::PtyPeer peer;
    ASSERT_TRUE(peer.ok());
    // The first "?" announces the organiser, the second fetches the first point; after that the
    // peer is silent.
    peer.Play({{"", "??"}});
    kavro::devices::SerialPort port;
    kavro::devices::PortSettings s;
    s.device = peer.Device();
    port.Configure(s);
    ASSERT_TRUE(port.Open()) << port.ErrorText();
    OrganiserSending sending(records);
    kavro::devices::PortLink link(port, sending);
    bool finished = false;
    link.Finished = [&] { finished = true; };
    ASSERT_TRUE(link.Start());
    // The abort has to wait for this: before a point has gone it would send no close, as the
    // engine test shows, and the bytes expected below would not come.
    ASSERT_TRUE(kavro::devices::testsupport::ProcessUntil([&] { return sending.PointsSent() == 1; }));
    // Still waiting for the next poll.
    for (QDeadlineTimer quiet(300); !quiet.hasExpired();) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_FALSE(finished);
    sending.RequestAbort();
    ASSERT_TRUE(kavro::devices::testsupport::ProcessUntil([&] { return finished; }));
    port.Flush();
    // LastPoll is not part of it: an aborted sending ends with the closing record, without the
    // "!".
    const std::string want = records.Points[0] + records.Closing;
    // The finished flag tells that the sending is over, not that the peer has read the bytes;
    // waiting for the length avoids comparing a half-read stream.
    ASSERT_TRUE(kavro::devices::testsupport::ProcessUntil([&] { return peer.Received().size() >= want.size(); }));
    port.Close();
    EXPECT_EQ(peer.Received(), want);
    EXPECT_TRUE(sending.Aborted());
}

}  // namespace coordinates_organiserpoints_test
