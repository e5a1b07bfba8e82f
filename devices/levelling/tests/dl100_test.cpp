// The DL 100: records and divisors, stations, fields cut short, and the
// reception over a pty with its answers.
#include "devices/levelling/dl100.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>

#include "devices/levelling/levelreaders.h"
#include "devices/levelling/tests/levelfixture.h"
#include "devices/serial/portlink.h"
#include "devices/serial/serialport.h"
#include "devices/serial/testsupport/ptypeer.h"

namespace kavro::levtransfer {
namespace {

using testing::Dump;
using testing::FeedIn;
using testing::LevelFolderTest;

// One station with both runs: "g" and "h" are the two back readings, "i" and "j" the two fore
// readings, and "k" is an intermediate sight taken between them.
const char* const kLine =
    "a,1,L5,\r\n"
    "g,1,152346,25432,0,0,0,15,\r\n"
    "h,1,152350,\r\n"
    "k,1,110000,12000,0,0,0,m1,\r\n"
    "i,1,140010,26000,0,0,0,16,\r\n"
    "j,1,140020,\r\n"
    "v,\r\n";

// Each parse builds a new reader, so nothing carries over between two runs on the same text.
class Dl100Test : public LevelFolderTest {
protected:
    LevelResult parse(const std::string& bytes, std::size_t piece = 0) {
        Dl100Reader reader(options_);
        return FeedIn(reader, bytes, piece);
    }
};

TEST_F(Dl100Test, AStationWithTheDefaultDivisors) {
    const LevelConversion c = ConvertDl100(kLine, options_);
    ASSERT_EQ(c.tasks.size(), 1u);
    const std::string file = read(path("L5.niw"));
    // With the default divisors 152346 is 1523.46 mm, written as 1523.5, and 25432 is 25.432 m.
    // The second reading, 152350, comes to the same 1523.5.
    EXPECT_NE(file.find("[1]\r\n1=15\r\n3=25.432\r\n4=1523.5\r\n5=1523.5\r\n"), std::string::npos) << file;
    const levelling::Book rows = task("L5.niw");
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[1].Number, "16");
    EXPECT_NEAR(rows[1].ReadingI, 1400.1, 1e-6);
    // The sight "m1" was measured before the foresight but is written after it, so the row order
    // is 15, 16, m1.
    EXPECT_EQ(rows[2].Number, "m1");
    EXPECT_NEAR(rows[2].IntermediateI, 1100.0, 1e-6);
    EXPECT_NEAR(rows[2].Distance, 12.0, 1e-9);
}

TEST_F(Dl100Test, TheDivisorsComeFromTheOptions) {
    // The same numbers under other divisors: 152346 / 10 is 15234.6 and 25432 / 100 is 254.32.
    options_.readingDivisor = 10;
    options_.distanceDivisor = 100;
    const LevelResult r = parse(kLine);
    ASSERT_EQ(r.tasks.size(), 1u);
    EXPECT_NEAR(r.tasks[0].rows[0].ReadingI, 15234.6, 1e-6);
    EXPECT_NEAR(r.tasks[0].rows[0].Distance, 254.32, 1e-9);
}

// A "g" with no "i" since the last is replaced by the next; a field with
// no comma after it is absent, not 0.
TEST_F(Dl100Test, ReplacedBacksightsAndFieldsCutShort) {
    // The "i" record ends right after 22000, so its distance counts as cut short and its point
    // number is missing altogether. Point 1 leaves no row, since point 2 took its place before any
    // foresight.
    const std::string text =
        "a,1,L6,\r\n"
        "g,1,100000,20000,0,0,0,1,\r\n"
        "g,1,120000,21000,0,0,0,2,\r\n"
        "i,1,110000,22000\r\n"
        "v,\r\n";
    const LevelResult r = parse(text);
    ASSERT_EQ(r.tasks.size(), 1u);
    const auto& rows = r.tasks[0].rows;
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].Number, "2");
    EXPECT_NEAR(rows[0].ReadingI, 1200.0, 1e-6);
    EXPECT_EQ(rows[1].Number, "");
    EXPECT_NEAR(rows[1].ReadingI, 1100.0, 1e-6);
    EXPECT_FALSE(Present(rows[1].Distance));
}

// Sights outside a levelling line are said, not dropped unsaid.
TEST_F(Dl100Test, SightsOutsideALineAreSaid) {
    // The first two records come before any "a" record, so they belong to no task. One message
    // covers both, and the three rows of the line that follows are not affected.
    const LevelResult r = parse("g,1,100000,20000,0,0,0,1,\r\ni,1,110000,22000,0,0,0,2,\r\n" + std::string(kLine));
    ASSERT_EQ(r.tasks.size(), 1u);
    EXPECT_EQ(r.tasks[0].rows.size(), 3u);
    ASSERT_EQ(r.messages.size(), 1u);
    EXPECT_NE(r.messages[0].find("2 "), std::string::npos) << r.messages[0];
}

TEST_F(Dl100Test, TheSameTasksInAnyPieces) {
    std::string text;
    // Three lines under one name also exercise the numbering of repeated names, which must not
    // depend on how the bytes are cut. Pieces of one byte split every record and every CRLF.
    for (int k = 0; k < 3; ++k) text += kLine;
    const std::string whole = Dump(parse(text));
    EXPECT_NE(whole.find("[L5_2]"), std::string::npos) << whole;
    EXPECT_EQ(Dump(parse(text, 7)), whole);
    EXPECT_EQ(Dump(parse(text, 1)), whole);
}

// QCoreApplication keeps a reference to argc and uses argv for as long as it lives, so both are
// static. Only one application object may exist in the process, hence the check; the object is
// left in place for later tests.
void ensureApp() {
    static int argc = 1;
    static char name[] = "kavro_tests";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance()) new QCoreApplication(argc, argv);
}

// The peer starts with "A,01,Z,", gets the answer after every line and the
// end answered twice; the records come whole into the raw text.
TEST_F(Dl100Test, ReceptionOverAPty) {
    ensureApp();
    devices::testsupport::PtyPeer peer;
    ASSERT_TRUE(peer.ok());
    const std::string records = "a,1,L5,\r\ng,1,152346,25432,0,0,0,15,\r\ni,1,140010,26000,0,0,0,16,\r\nv,\r\n";
    peer.Play({{"", "A,01,Z,\r\n"},
               {Dl100Reception::kAnswer, records.substr(0, 9)},
               {Dl100Reception::kAnswer, records.substr(9)},
               {std::string(Dl100Reception::kAnswer) + Dl100Reception::kAnswer + Dl100Reception::kAnswer, "Z,&,\r\n"}});
    devices::SerialPort port;
    port.Configure(Dl100PortSettings(peer.Device()));
    ASSERT_TRUE(port.Open()) << port.ErrorText();
    Dl100Reception reception;
    devices::PortLink link(port, reception);
    bool finished = false;
    link.Finished = [&] { finished = true; };
    ASSERT_TRUE(link.Start());
    ASSERT_TRUE(devices::testsupport::ProcessUntil([&] { return finished; }));
    // The link can finish before the peer has read the last answers, so the peer is stopped only
    // once they have arrived or the wait runs out.
    devices::testsupport::ProcessUntil([&] { return peer.Received().size() >= 7 * std::string(Dl100Reception::kAnswer).size(); });
    peer.Stop();
    std::string expected;
    // Seven answers: one for the start line, four for the record lines and two for the end.
    for (int k = 0; k < 7; ++k) expected += Dl100Reception::kAnswer;
    EXPECT_EQ(peer.Received(), expected);
    // The raw text holds the start and end lines too, and the reader must get through them without
    // adding rows or tasks.
    EXPECT_EQ(reception.Raw(), "A,01,Z,\r\n" + records + "Z,&,\r\n");
    const LevelResult r = parse(reception.Raw());
    ASSERT_EQ(r.tasks.size(), 1u);
    EXPECT_EQ(r.tasks[0].rows.size(), 2u);
}

// Nothing comes: only the user's stop ends the reception, and its empty
// text writes nothing.
TEST_F(Dl100Test, ASilentPeerEndsAtTheStop) {
    ensureApp();
    devices::testsupport::PtyPeer peer;
    ASSERT_TRUE(peer.ok());
    peer.Play({});
    devices::SerialPort port;
    port.Configure(Dl100PortSettings(peer.Device()));
    ASSERT_TRUE(port.Open()) << port.ErrorText();
    Dl100Reception reception;
    devices::PortLink link(port, reception);
    ASSERT_TRUE(link.Start());
    QElapsedTimer waited;
    waited.start();
    // The wait ends after about 300 ms; Done must still be false then, which shows that silence
    // alone does not end the reception.
    devices::testsupport::ProcessUntil([&] { return reception.Done() || waited.elapsed() > 300; });
    EXPECT_FALSE(reception.Done());
    link.Stop();
    EXPECT_TRUE(link.Done());
    peer.Stop();
    // The receiving side sends nothing of its own accord: without a line from the peer there is no
    // answer.
    EXPECT_TRUE(peer.Received().empty());
    EXPECT_TRUE(ConvertDl100(reception.Raw(), options_).tasks.empty());
}

}  // namespace
}  // namespace kavro::levtransfer
