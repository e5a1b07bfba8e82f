#include "devices/tachymetry/topcon.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <cmath>

#include "devices/serial/portlink.h"
#include "devices/serial/receivers.h"
#include "devices/serial/testsupport/ptypeer.h"
#include "devices/serial/topconblocks.h"
#include "devices/tachymetry/tests/transferfixture.h"

namespace kavro::transfer {
namespace {

using testing::TaskFolderTest;

// Two stations; slope records, a reduced record in a slope task, a code that
// stays, a target height for one picket, coordinates of two kinds.
const std::string kStream =
    "junk_'ST.1_)1.550_+101_*KOD_,1.500_ (0010000m10000000+05000000g_"
    "+102_ (0020000m09000000+15000000g_"
    "+103_ R0030000m0915615+1000000g+004000t_"
    "+P1_ x+000006000_ y+000005000_ z-000000100_"
    "'ST2_)1.600_+201_ R0030000m0915615+1000000g+004000t_+202_ (0010000m05000000+05000000g_"
    "+P2_ U+6000-5000+100_";

class TopconReaderTest : public TaskFolderTest {
protected:
    void convert(const std::string& bytes, std::size_t piece, TopconOptions o = {}) {
        TaskWriter writer(dir_);
        TopconReader reader(writer, std::move(o));
        run(reader, bytes, piece);
    }
};

TEST_F(TopconReaderTest, TheSameTasksInAnyPieces) {
    std::map<std::string, std::string> first;
    for (const std::size_t piece : {std::size_t{0}, std::size_t{1}, std::size_t{7}}) {
        clearFolder();
        convert(kStream, piece);
        EXPECT_EQ(stations_, 2);
        if (piece == 0)
            first = files();
        else
            EXPECT_EQ(files(), first) << piece;
    }
    EXPECT_TRUE(problems_.empty());
    ASSERT_EQ(first.size(), 2u);
    const tachy::Station one = station("ST1.tch");
    EXPECT_DOUBLE_EQ(one.Data.InstrumentHeight, 1.55);
    EXPECT_EQ(one.Distances, tachy::DistanceMode::Spatial);
    EXPECT_EQ(one.Verticals, tachy::VerticalMode::Zenith);
    EXPECT_EQ(one.Rows[1].Number, "101");
    EXPECT_EQ(one.Rows[1].Code, "KOD");
    EXPECT_DOUBLE_EQ(one.Rows[1].Distance, 10);
    EXPECT_DOUBLE_EQ(one.Rows[1].Vertical, 100);
    EXPECT_DOUBLE_EQ(one.Rows[1].Direction, 50);
    EXPECT_DOUBLE_EQ(one.Rows[1].TargetHeight, 1.5);
    EXPECT_EQ(one.Rows[2].Code, "KOD");  // the code stays
    EXPECT_FALSE(tachy::Present(one.Rows[2].TargetHeight));  // the height was the first picket's
    // R in a slope task: its horizontal distance brought to the slope.
    EXPECT_NEAR(one.Rows[3].Distance, 30.2655, 1e-4);
    EXPECT_NEAR(one.Rows[3].Vertical, 91.5615, 1e-4);
    EXPECT_EQ(one.Rows[4].Number, "P1");  // the coordinate target's row

    // R first: reduced and height differences, and the slope row after it
    // reduced to them.
    const tachy::Station two = station("ST2.tch");
    EXPECT_EQ(two.Distances, tachy::DistanceMode::Reduced);
    EXPECT_EQ(two.Verticals, tachy::VerticalMode::HeightDifference);
    EXPECT_DOUBLE_EQ(two.Rows[1].Distance, 30);
    EXPECT_DOUBLE_EQ(two.Rows[1].Vertical, 4);
    EXPECT_NEAR(two.Rows[2].Distance, 10 * std::sin(50 / 63.66197724), 1e-4);
    EXPECT_NEAR(two.Rows[2].Vertical, 10 * std::cos(50 / 63.66197724), 1e-4);

    ASSERT_EQ(points_.size(), 2u);
    EXPECT_EQ(points_[0].number, "P1");
    EXPECT_DOUBLE_EQ(points_[0].X, 6);
    EXPECT_DOUBLE_EQ(points_[0].Y, 5);
    EXPECT_DOUBLE_EQ(points_[0].H, -0.1);
    EXPECT_EQ(points_[0].code, "KOD");
    // U: each run signed by the character before it.
    EXPECT_DOUBLE_EQ(points_[1].X, 6);
    EXPECT_DOUBLE_EQ(points_[1].Y, -5);
    EXPECT_DOUBLE_EQ(points_[1].H, 0.1);
    EXPECT_EQ(points_[1].code, "");  // cleared by the record before
}

TEST_F(TopconReaderTest, DistancesTimesTenButNotCoordinates) {
    TopconOptions o;
    o.distanceTimes10 = true;
    convert(kStream, 0, o);
    EXPECT_DOUBLE_EQ(station("ST1.tch").Rows[1].Distance, 100);
    EXPECT_DOUBLE_EQ(station("ST2.tch").Rows[1].Distance, 300);
    EXPECT_DOUBLE_EQ(points_[0].X, 6);
}

TEST_F(TopconReaderTest, APicketBeforeAnyStationTakesATypedStation) {
    const std::string data = "+101_ (0010000m10000000+05000000g_'ST9_)1.4_+102_ (0010000m10000000+05000000g_";
    TopconOptions o;
    int asked = 0;
    o.askStation = [&] { return ++asked, std::optional<std::string>("T1"); };
    convert(data, 0, o);
    EXPECT_EQ(asked, 1);
    // After a typed station, station words open no task of their own; the
    // height still reaches the station record.
    EXPECT_EQ(files().size(), 1u);
    const tachy::Station s = station("T1.tch");
    EXPECT_EQ(s.Rows.LastDataRow(), 2);
    EXPECT_DOUBLE_EQ(s.Data.InstrumentHeight, 1.4);
}

TEST_F(TopconReaderTest, AFieldThatIsNoNumberIsAbsentAndReported) {
    convert("'1_)1.5_+101_ (00x0000m10000000+05000000g_", 0);
    const tachy::Station s = station("1.tch");
    EXPECT_FALSE(tachy::Present(s.Rows[1].Distance));
    EXPECT_DOUBLE_EQ(s.Rows[1].Direction, 50);
    ASSERT_EQ(problems_.size(), 1u);
    EXPECT_NE(problems_[0].find("00x0000"), std::string::npos);
}

class TopconOverPtyTest : public TopconReaderTest {
protected:
    static void SetUpTestSuite() {
        static int argc = 1;
        static char name[] = "kavro_tests";
        static char* argv[] = {name, nullptr};
        if (!QCoreApplication::instance()) new QCoreApplication(argc, argv);
    }
};

// An instrument on a pty sends the stream in blocks; block 3 comes corrupted
// once, is refused and sent again, and the tasks equal a clean run's.
TEST_F(TopconOverPtyTest, ACorruptedBlockIsAskedForAgain) {
    std::string stream;
    while (stream.size() < 5 * devices::kTopconBlockData) stream += kStream;
    std::vector<std::string> blocks;
    for (std::size_t at = 0, n = 0; at < stream.size(); at += devices::kTopconBlockData, ++n)
        blocks.push_back(devices::TopconDataBlock(stream.substr(at, devices::kTopconBlockData), static_cast<int>(n)));
    // The last block is filled with blanks, which end the last word.
    const std::string ack = "\x06\r\n", nak = "\x15\r\n";
    std::map<std::string, std::string> runs[2];
    for (const bool corrupt : {false, true}) {
        clearFolder();
        devices::testsupport::PtyPeer peer;
        ASSERT_TRUE(peer.ok());
        std::vector<devices::testsupport::PeerStep> script;
        for (std::size_t i = 0; i < blocks.size(); ++i) {
            const std::string expect = i == 0 ? std::string("\x05\r\n") : ack;
            if (corrupt && i == 2) {
                std::string bad = blocks[i];
                bad[60] ^= 0x20;
                script.push_back({expect, bad});
                script.push_back({nak, blocks[i]});
            } else {
                script.push_back({expect, blocks[i]});
            }
        }
        script.push_back({ack, devices::TopconEndFrame()});
        script.push_back({ack, ""});
        peer.Play(script);
        devices::SerialPort port;
        devices::PortSettings s;
        s.device = peer.Device();
        port.Configure(s);
        ASSERT_TRUE(port.Open()) << port.ErrorText();
        devices::TopconAckNakReception reception;
        devices::PortLink link(port, reception);
        ASSERT_TRUE(link.Start());
        ASSERT_TRUE(devices::testsupport::ProcessUntil([&] { return link.Done() && peer.Finished(); }));
        EXPECT_EQ(reception.Naks(), corrupt ? 1 : 0);
        EXPECT_EQ(reception.Message(), "");
        convert(reception.Data(), 0);
        runs[corrupt] = files();
        // And the same from the captured bytes, cleaned as a file is.
        const devices::CleanedTopconStream cleaned = devices::CleanTopconStream(reception.Raw());
        EXPECT_EQ(cleaned.badBlocks, corrupt ? 1 : 0);
    }
    EXPECT_FALSE(runs[0].empty());
    EXPECT_EQ(runs[1], runs[0]);
}

// A stream cut inside a word: the word is not read and is named; blanks and
// line ends after the last "_" are nothing.
TEST_F(TopconReaderTest, ACutLastWordIsReported) {
    const std::string head = "'ST1_)1.550_+101_";
    const std::string measured = " (0010000m10000000+05000000g_";
    struct Case {
        std::string tail;
        bool cut;
    };
    const std::vector<Case> cases = {
        {measured, false},
        {measured + "\r\n", false},
        {measured.substr(0, 12), true},
        {measured.substr(0, measured.size() - 1), true},
    };
    for (const Case& c : cases) {
        clearFolder();
        convert(head + c.tail, 0);
        const tachy::Station s = station("ST1.tch");
        if (c.cut) {
            EXPECT_EQ(problems_, std::vector<std::string>{"słowo 4: niepełne"}) << c.tail;
            EXPECT_FALSE(tachy::Present(s.Rows[1].Distance)) << c.tail;
        } else {
            EXPECT_TRUE(problems_.empty()) << c.tail;
            EXPECT_DOUBLE_EQ(s.Rows[1].Distance, 10) << c.tail;
        }
    }
}

}  // namespace
}  // namespace kavro::transfer
