// The SDL: headers and sights, held intermediate sights, absent readings,
// the replace question, and the reception to ETX over a pty.
#include "devices/levelling/sdl.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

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

const char* const kTwoLines =
    "3,0009,,,3,10.000,1.10000\r\n"
    "SDL30,1,2,LINA\r\n"
    "1,0045,,,1,25.310,1.52346\r\n"
    "1,0046,,,2,24.120,1.40000\r\n"
    "1,0077,,,3,12.000,1.30000\r\n"
    "1,0046,,,1,20.000,1.60000\r\n"
    "1,0047,,,2,21.000,\r\n"
    "SDL30,1,2,LINB\r\n"
    "1,0047,,,1,20.000,1.60000\r\n";

class SdlTest : public LevelFolderTest {
protected:
    LevelResult parse(const std::string& bytes, std::size_t piece = 0) {
        SdlReader reader(options_);
        return FeedIn(reader, bytes, piece);
    }
};

TEST_F(SdlTest, TwoHeadersTwoTasks) {
    const LevelConversion c = ConvertSdl(kTwoLines, options_);
    ASSERT_EQ(c.tasks.size(), 2u);
    const levelling::Book a = task("LINA.niw");
    ASSERT_EQ(a.size(), 6u);
    // The sight before the first header goes into the first task, before
    // its first backsight.
    EXPECT_EQ(a[0].Number, "9");
    EXPECT_NEAR(a[0].IntermediateI, 1100.0, 1e-6);
    EXPECT_EQ(a[1].Number, "45");
    EXPECT_NEAR(a[1].Distance, 25.31, 1e-9);
    EXPECT_NEAR(a[1].ReadingI, 1523.5, 1e-6);
    // The sight between a foresight and the next backsight comes before it.
    EXPECT_EQ(a[3].Number, "77");
    EXPECT_EQ(a[4].Number, "46");
    const std::string file = read(path("LINA.niw"));
    EXPECT_NE(file.find("[2]\r\n1=45\r\n3=25.31\r\n4=1523.5\r\n"), std::string::npos) << file;
    const levelling::Book b = task("LINB.niw");
    ASSERT_EQ(b.size(), 1u);
    EXPECT_EQ(b[0].Number, "47");
}

// An empty reading is no reading: the row keeps its number and distance.
TEST_F(SdlTest, AnEmptyReadingIsNotWritten) {
    const LevelResult r = parse(kTwoLines);
    ASSERT_EQ(r.tasks.size(), 2u);
    ASSERT_EQ(r.tasks[0].rows.size(), 6u);
    const LevellingRow& row = r.tasks[0].rows[5];
    EXPECT_EQ(row.Number, "47");
    EXPECT_NEAR(row.Distance, 21.0, 1e-9);
    EXPECT_FALSE(Present(row.ReadingI));
}

// No to the replace question and a cancelled name leave the old task as it
// was: the line is not merged into it, and the user is told.
TEST_F(SdlTest, NoAndCancelLeaveTheOldTask) {
    const std::string old = "[1]\r\n1=old\r\n";
    write(path("LINB.niw"), old);
    options_.askClash = [](const std::string&) { return ClashReply{ClashChoice::Skip, ""}; };
    const LevelConversion c = ConvertSdl(kTwoLines, options_);
    EXPECT_EQ(c.tasks.size(), 1u);
    EXPECT_EQ(read(path("LINB.niw")), old);
    ASSERT_EQ(c.messages.size(), 1u);
    EXPECT_NE(c.messages[0].find("LINB"), std::string::npos);
}

TEST_F(SdlTest, TheSameTasksInAnyPieces) {
    const std::string whole = Dump(parse(kTwoLines));
    EXPECT_NE(whole.find("[LINB]"), std::string::npos);
    EXPECT_EQ(Dump(parse(kTwoLines, 7)), whole);
    EXPECT_EQ(Dump(parse(kTwoLines, 1)), whole);
}

TEST_F(SdlTest, ReceptionEndsAtEtx) {
    static int argc = 1;
    static char name[] = "kavro_tests";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance()) new QCoreApplication(argc, argv);
    devices::testsupport::PtyPeer peer;
    ASSERT_TRUE(peer.ok());
    peer.Play({{"", std::string(kTwoLines) + "\x03"}});
    devices::SerialPort port;
    port.Configure(SdlPortSettings(peer.Device()));
    ASSERT_TRUE(port.Open()) << port.ErrorText();
    const std::unique_ptr<devices::Reception> reception = MakeSdlReception();
    devices::PortLink link(port, *reception);
    bool finished = false;
    link.Finished = [&] { finished = true; };
    ASSERT_TRUE(link.Start());
    ASSERT_TRUE(devices::testsupport::ProcessUntil([&] { return finished; }));
    peer.Stop();
    EXPECT_EQ(reception->Raw(), std::string(kTwoLines) + "\x03");
    EXPECT_EQ(Dump(parse(reception->Raw())), Dump(parse(kTwoLines)));
}

}  // namespace
}  // namespace kavro::levtransfer
