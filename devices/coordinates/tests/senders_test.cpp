// The sender engines: what each device gets with no point, the pause after a
// point, the organiser's polls, acknowledgements that never come, Topcon
// frames repeated on NAK or silence; then the link over a pty.
#include "devices/coordinates/senders.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <string>
#include <vector>

#include "devices/serial/serialport.h"
#include "devices/serial/testsupport/ptypeer.h"
#include "devices/serial/topconblocks.h"

namespace coordinates_senders_test {

using namespace kavro::coordinates;
namespace dev = kavro::devices;

// Marks a missing height, which the Organiser receives as the text 1e20.
constexpr double No = 1e20;

PreparedPoint pt(std::string number, double x, double y, double h, std::string code = "") {
    PreparedPoint p;
    p.Number = std::move(number);
    p.X = x;
    p.Y = y;
    p.H = h;
    p.Code = std::move(code);
    return p;
}

// Points P1 to Pn with coordinates that follow from the index: P1 is 5001, 6001.25, 101.5. The
// heights differ from point to point, and the Organiser's pty script waits for 101.500 and
// 102.500, so a change of the formula must be carried over to it.
std::vector<PreparedPoint> somePoints(int n) {
    std::vector<PreparedPoint> out;
    for (int i = 1; i <= n; ++i) out.push_back(pt("P" + std::to_string(i), 5000 + i, 6000.25 + i, 100.5 + i, "K"));
    return out;
}

// Sets the delay to zero outright, so that tests of the protocol don't depend on the default of
// SendOptions.
SendOptions noDelay() {
    SendOptions o;
    o.DelayTenths = 0;
    return o;
}

// Runs an engine against a device that answers every byte it gets with
// `answer` (empty: silent) and says `hello` first; the clock steps by
// 0.05 s up to `seconds`.
std::string runAgainst(SendEngine& e, const std::string& hello, const std::string& answer, double seconds = 10) {
    // What Start returns is collected but not answered. An answer is fed only after a Tick that
    // gave output, and what Feed returns then is added without a further answer.
    std::string out = e.Start(0);
    if (!hello.empty()) out += e.Feed(hello, 0);
    // The time limit lets the function return for an engine that is still waiting. The caller has
    // to ask Done() to tell a finished transfer from one that ran out of time.
    for (double t = 0.05; t < seconds && !e.Done(); t += 0.05) {
        std::string got = e.Tick(t);
        if (!got.empty() && !answer.empty()) got += e.Feed(answer, t);
        out += got;
    }
    return out;
}

// The hello opens the two transfers that begin with the handheld: a CR for the WorkAbout, and two
// polls for the Organiser, one to open and one that fetches the closing. The others run to their
// end without any answer.
TEST(SendEngines, NoMarkedPointStillGetsTheProtocolsOpeningAndClosing) {
    const std::string eot = "\x04\r\n";
    const struct {
        SendDevice device;
        std::string hello;
        std::string answer;
        std::string expected;
    } cases[] = {
        {SendDevice::WorkAbout, "\r", "", "1 1 1 1 1\r\r\x1b\r\x1b\r\x1b\r"},
        {SendDevice::TopconSss, "", "", eot},
        {SendDevice::EltaC, "", "", "\r\n"},
        {SendDevice::EltaS, "", "", "\r\n"},
        {SendDevice::Elta50R, "", "", "END\r\n"},
        {SendDevice::EltaR, "", "", "END\r\n"},
        {SendDevice::RecElta, "", "", "END\r\n"},
        {SendDevice::DiNi, "", "", "END\r"},
        {SendDevice::Gsi8, "", "", ""},
        {SendDevice::Nikon500, "", "", ""},
        {SendDevice::GeodimeterSerial, "", "", "15=J1\r\n>\r\n"},
        {SendDevice::Organiser, "??", "", "\r\n1e20\r\n1e20\r\n1e20\r\n\t1e20\t1e20\t1e20!"},
    };
    for (const auto& c : cases) {
        SendOptions o = noDelay();
        // The job name shows up in the Geodimeter's opening, 15=J1.
        o.JobName = "J1";
        SendPlan plan = MakeSendPlan(c.device, {}, o);
        // Some devices get a plan without an engine, so the pointer is checked before it is used.
        ASSERT_TRUE(plan.Engine) << static_cast<int>(c.device);
        EXPECT_EQ(runAgainst(*plan.Engine, c.hello, c.answer), c.expected) << static_cast<int>(c.device);
        EXPECT_TRUE(plan.Engine->Done()) << static_cast<int>(c.device);
        EXPECT_EQ(plan.Engine->PointsSent(), 0u);
    }
}

TEST(SendEngines, ThePauseAfterAPointIsTheDelayInTenths) {
    SendOptions o;
    // Seven tenths after the start at 10.0 make the second point due at 10.70: nothing at 10.69,
    // the record at 10.70.
    o.DelayTenths = 7;
    SendPlan plan = MakeSendPlan(SendDevice::Gsi16, somePoints(2), o);
    SendEngine& e = *plan.Engine;
    ASSERT_EQ(plan.Records.Points.size(), 2u);
    EXPECT_EQ(e.Start(10.0), plan.Records.Points[0]);
    EXPECT_EQ(e.Tick(10.69), "");
    EXPECT_EQ(e.Tick(10.70), plan.Records.Points[1]);
    // The last point is out, but the transfer isn't done until the pause after it has passed too.
    EXPECT_FALSE(e.Done());
    EXPECT_EQ(e.Tick(11.39), "");
    // The second pause ends near 11.40. The sum of 10.70 and 0.7 need not be exactly that in
    // binary, so the check steps just past it. Nothing is sent at its end, as this format has no
    // closing bytes.
    EXPECT_EQ(e.Tick(11.41), "");
    EXPECT_TRUE(e.Done());
    EXPECT_EQ(e.PointsSent(), 2u);

    // The Geodimeter over the port pauses 100 ms even with no delay set.
    SendPlan geo = MakeSendPlan(SendDevice::GeodimeterSerial, somePoints(2), noDelay());
    const std::string first = geo.Engine->Start(0);
    // The opening goes out together with the first point, with no pause between them.
    EXPECT_EQ(first, geo.Records.Opening + geo.Records.Points[0]);
    EXPECT_EQ(geo.Engine->Tick(0.09), "");
    EXPECT_EQ(geo.Engine->Tick(0.1), geo.Records.Points[1]);
}

TEST(SendEngines, TheOrganiserGetsFourLinesAtEachPoll) {
    // Two points take four polls: one to open, one for each point, and one for the final line.
    SendPlan plan = MakeSendPlan(SendDevice::Organiser, {pt("12", 5000, 6000, No), pt("13", 1.5, -2.25, 3)}, noDelay());
    SendEngine& e = *plan.Engine;
    EXPECT_EQ(e.Start(0), "");
    EXPECT_EQ(e.Feed("?", 0), "");  // the first poll opens the transfer
    EXPECT_EQ(e.Feed("x\r", 0), "");  // anything else is no poll
    EXPECT_EQ(e.Feed("?", 0), "12\r\n5000.000\r\n6000.000\r\n1e20\r\n");
    // The reply for the last point also carries the closing record, an empty number followed by
    // three missing values, without waiting for another poll.
    EXPECT_EQ(e.Feed("?", 0), "13\r\n1.500\r\n-2.250\r\n3.000\r\n\r\n1e20\r\n1e20\r\n1e20\r\n");
    EXPECT_FALSE(e.Done());
    // The final line ends the transfer by itself; no poll has to follow it.
    EXPECT_EQ(e.Feed("?", 0), "\t1e20\t1e20\t1e20!");
    EXPECT_TRUE(e.Done());
}

TEST(SendEngines, AStopSendsWhatEachProtocolEndsWith) {
    const struct {
        SendDevice device;
        std::string hello;
        std::string expectedTail;  // after the stop
    } cases[] = {
        {SendDevice::WorkAbout, "", "\x1b"},  // before the handheld's CR
        {SendDevice::Elta50R, "", "END\r\n"},  // waiting for the acknowledgement
        {SendDevice::EltaC, "", "\r\n"},
        {SendDevice::Organiser, "?", ""},     // waiting for a poll
        {SendDevice::TopconGts, "", ""},      // no end frame
    };
    for (const auto& c : cases) {
        SendPlan plan = MakeSendPlan(c.device, somePoints(3), noDelay());
        SendEngine& e = *plan.Engine;
        // The output is dropped, as only the state reached matters. In these 30 seconds the Topcon
        // engine gets nothing but silence and still doesn't give up.
        runAgainst(e, c.hello, "", 30);
        EXPECT_FALSE(e.Done()) << static_cast<int>(c.device);  // an instrument that never answers keeps it waiting
        // Abort returns the closing bytes instead of sending them, so its caller has to write them
        // out.
        EXPECT_EQ(e.Abort(), c.expectedTail) << static_cast<int>(c.device);
        EXPECT_TRUE(e.Done());
        EXPECT_TRUE(e.Aborted());
        // A second stop gives nothing, so the end marker can't go out twice.
        EXPECT_EQ(e.Abort(), "");
    }
    // Stopped during the pause after a point: the line senders still send
    // their end marker.
    SendOptions o;
    o.DelayTenths = 10;
    SendPlan sss = MakeSendPlan(SendDevice::TopconSss, somePoints(3), o);
    // With a delay of one second, the stop right after Start falls into the pause behind the first
    // point. The two points left are dropped and PointsSent stays at 1.
    EXPECT_EQ(sss.Engine->Start(0), sss.Records.Points[0]);
    EXPECT_EQ(sss.Engine->Abort(), "\x04\r\n");
    EXPECT_EQ(sss.Engine->PointsSent(), 1u);
}

TEST(SendEngines, EltaRecordsWaitForTwoCharactersEach) {
    SendPlan plan = MakeSendPlan(SendDevice::Elta50R, somePoints(2), noDelay());
    SendEngine& e = *plan.Engine;
    EXPECT_EQ(e.Start(0), plan.Records.Points[0]);
    // Time alone doesn't move this engine: a hundred seconds without an answer bring neither the
    // next record nor a repeat.
    EXPECT_EQ(e.Tick(100), "");
    // The characters are counted and not looked at, and the count carries over from one Feed to
    // the next. One is too few; the second releases the next record.
    EXPECT_EQ(e.Feed("\x11", 100), "");
    EXPECT_EQ(e.Feed("\x13", 100), plan.Records.Points[1]);
    // Both characters may come in one Feed, and their values don't matter. The end marker isn't
    // acknowledged, so the engine is done at once.
    EXPECT_EQ(e.Feed("ab", 101), "END\r\n");
    EXPECT_TRUE(e.Done());
}

// The Topcon upload: the handshake and header until ACK, each block until an
// answer other than NAK, silence repeating after the answer timeout.
TEST(SendEngines, TopconFramesGoAgainOnNakOrSilence) {
    SendPlan plan = MakeSendPlan(SendDevice::TopconGts, somePoints(6), noDelay());
    SendEngine& e = *plan.Engine;
    // For this device Points holds frames, each a block that may carry several points, and so
    // PointsSent counts blocks at the end.
    const auto& blocks = plan.Records.Points;
    ASSERT_GE(blocks.size(), 2u);
    const std::string ack = "\x06\r\n", nak = "\x15\r\n";
    const std::string handshake = dev::TopconHandshakeFrame();
    const std::string header = dev::TopconHeaderFrame(6);
    EXPECT_EQ(e.Start(0), handshake);
    // The repeat at 0.1 starts the wait anew. That is why the silence below is measured from 0.1
    // and not from the start.
    EXPECT_EQ(e.Feed(nak, 0.1), handshake);   // only ACK takes the handshake
    EXPECT_EQ(e.Tick(0.2), "");
    EXPECT_EQ(e.Tick(0.1 + SendEngine::kAnswerTimeout + 0.01), handshake);  // silence
    EXPECT_EQ(e.Feed(ack, 3), header);
    EXPECT_EQ(e.Feed(ack, 3), blocks[0]);
    EXPECT_EQ(e.Feed(ack, 3), blocks[1]);
    // NAK brings the same block again and doesn't move on; the ACK after it releases the next one.
    EXPECT_EQ(e.Feed(nak, 3), blocks[1]);
    std::string rest = e.Feed(ack, 3);
    // Each ACK gives exactly one block, and the ACK for the last block gives the end frame, which
    // is what rest holds after the loop.
    for (std::size_t i = 2; i < blocks.size(); ++i) {
        EXPECT_EQ(rest, blocks[i]);
        rest = e.Feed(ack, 3);
    }
    EXPECT_EQ(rest, dev::TopconEndFrame());
    EXPECT_TRUE(e.Done());
    // Two repeats of the handshake, one on NAK and one on silence, and one of the second block.
    EXPECT_EQ(e.Repeats(), 3u);
    EXPECT_EQ(e.PointsSent(), blocks.size());
}

TEST(SendEngines, PortSettingsAndWalksFollowTheDevice) {
    const SendOptions o = [] {
        SendOptions s;
        s.Baud = "4800";
        return s;
    }();
    // South and Pentax have a fixed speed, 1200 and 2400, and take no notice of the 4800 chosen
    // here, while the Topcon follows it.
    EXPECT_EQ(MakeSendPlan(SendDevice::South, {}, o).Port.baud, 1200);
    EXPECT_EQ(MakeSendPlan(SendDevice::TopconGts, {}, o).Port.baud, 4800);
    EXPECT_EQ(MakeSendPlan(SendDevice::TopconGts, {}, o).Port.dataBits, 7);
    EXPECT_EQ(MakeSendPlan(SendDevice::TopconGts, {}, o).Port.parity, dev::PortParity::Even);
    EXPECT_EQ(MakeSendPlan(SendDevice::Organiser, {}, o).Port.parity, dev::PortParity::Odd);
    EXPECT_EQ(MakeSendPlan(SendDevice::Pentax, {}, o).Port.baud, 2400);
    EXPECT_EQ(MakeSendPlan(SendDevice::Gsi16, {}, o).Port.stopBits, 2);
    SendOptions bad = o;
    // The text has the letter O in place of zeros, so it isn't a number and the speed falls back
    // to 9600.
    bad.Baud = "96OO";
    EXPECT_EQ(MakeSendPlan(SendDevice::EltaC, {}, bad).Port.baud, 9600);
    // The two file formats have nothing to talk to, so their plan has no engine. Callers must
    // check it before they use it.
    EXPECT_FALSE(MakeSendPlan(SendDevice::SdrFile, {}, o).Engine);
    EXPECT_FALSE(MakeSendPlan(SendDevice::GeodimeterFile, {}, o).Engine);
    EXPECT_EQ(SendWalk(SendDevice::TopconGts), Walk::Numbered);
    EXPECT_EQ(SendWalk(SendDevice::RecElta), Walk::Located);
    EXPECT_EQ(SendWalk(SendDevice::Nikon500), Walk::Current);
    EXPECT_EQ(SendWalk(SendDevice::WorkAbout), Walk::Exact);
    EXPECT_EQ(SendWalk(SendDevice::Gsi16), Walk::Nearest);
}

// ---- over a pty ----------------------------------------------------------------

class SendLinkTest : public ::testing::Test {
protected:
    // Qt allows one application object per process, so it is made only when there is none yet. It
    // keeps references to argc and argv, which therefore are static and outlive this function.
    static void SetUpTestSuite() {
        static int argc = 1;
        static char name[] = "kavro_tests";
        static char* argv[] = {name, nullptr};
        if (!QCoreApplication::instance()) new QCoreApplication(argc, argv);
    }
    static bool open(dev::SerialPort& port, const dev::testsupport::PtyPeer& peer, dev::PortSettings s) {
        // The settings are a copy, so the plan keeps its own. Just the device path is replaced by
        // the peer's; speed, parity and bits stay those of the plan.
        s.device = peer.Device();
        port.Configure(s);
        return port.Open();
    }
};

TEST_F(SendLinkTest, TheOrganiserPeerPollsAndGetsFourLinesPerPoint) {
    dev::testsupport::PtyPeer peer;
    ASSERT_TRUE(peer.ok());
    // The heights of the two points are 101.5 and 102.5. The script waits for those lines before
    // it polls again, so the polls keep step with the records.
    SendPlan plan = MakeSendPlan(SendDevice::Organiser, somePoints(2), noDelay());
    // Two polls at once, then one after each point's height line and one
    // after the closing record.
    peer.Play({{"", "??"}, {"101.500\r\n", "?"}, {"102.500\r\n", "?"}, {"1e20\r\n1e20\r\n1e20\r\n", "?"}});
    dev::SerialPort port;
    ASSERT_TRUE(open(port, peer, plan.Port)) << port.ErrorText();
    double clock = 0;
    // The link reads the time through a reference to the local variable. It stays at 0 here, so
    // nothing in this transfer may depend on time passing.
    SendLink link(port, *plan.Engine, [&] { return clock; });
    link.Start();
    ASSERT_TRUE(dev::testsupport::ProcessUntil([&] { return link.Done(); }));
    EXPECT_EQ(link.Error(), "");
    // Done means that the link has finished, while the last bytes may still be on their way
    // through the pty. The comparison has to wait for them.
    ASSERT_TRUE(dev::testsupport::ProcessUntil([&] { return peer.Received().size() >= plan.Records.Bytes().size(); }));
    EXPECT_EQ(peer.Received(), plan.Records.Bytes());
}

TEST_F(SendLinkTest, ThePauseAfterAPointRunsOnTheLinksClock) {
    dev::testsupport::PtyPeer peer;
    ASSERT_TRUE(peer.ok());
    SendOptions o;
    o.DelayTenths = 5;
    SendPlan plan = MakeSendPlan(SendDevice::Gsi16, somePoints(2), o);
    // An empty script: the peer takes in what it is sent and answers nothing.
    peer.Play({});
    dev::SerialPort port;
    ASSERT_TRUE(open(port, peer, plan.Port)) << port.ErrorText();
    double clock = 100;
    SendLink link(port, *plan.Engine, [&] { return clock; });
    link.Start();
    const std::string first = plan.Records.Points[0];
    ASSERT_TRUE(dev::testsupport::ProcessUntil([&] { return peer.Received() == first; }));
    clock = 100.49;
    // That nothing was sent can only be shown by giving the link time to do it. These rounds let
    // its events run while the clock stands just short of 100.5.
    for (int i = 0; i < 20; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_EQ(peer.Received(), first);
    clock = 100.5;
    ASSERT_TRUE(dev::testsupport::ProcessUntil([&] { return peer.Received().size() > first.size(); }));
    EXPECT_EQ(peer.Received(), first + plan.Records.Points[1]);
    EXPECT_FALSE(link.Done());  // the pause after the last point
    // The second point went out at 100.5, so its pause of half a second ends here.
    clock = 101;
    ASSERT_TRUE(dev::testsupport::ProcessUntil([&] { return link.Done(); }));
}

TEST_F(SendLinkTest, AnEltaThatNeverAcknowledgesWaitsUntilTheStop) {
    dev::testsupport::PtyPeer peer;
    ASSERT_TRUE(peer.ok());
    SendPlan plan = MakeSendPlan(SendDevice::Elta50R, somePoints(3), noDelay());
    peer.Play({});
    dev::SerialPort port;
    ASSERT_TRUE(open(port, peer, plan.Port)) << port.ErrorText();
    double clock = 0;
    SendLink link(port, *plan.Engine, [&] { return clock; });
    link.Start();
    ASSERT_TRUE(dev::testsupport::ProcessUntil([&] { return peer.Received() == plan.Records.Points[0]; }));
    // The clock jumps rather than runs, so a timeout of any length up to an hour would show in the
    // rounds below.
    clock = 3600;  // an hour without an answer
    for (int i = 0; i < 20; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_FALSE(link.Done());
    // The stop makes the link done at once, but the end marker still has to travel to the peer,
    // hence the wait before the comparison.
    link.Abort();
    EXPECT_TRUE(link.Done());
    ASSERT_TRUE(dev::testsupport::ProcessUntil([&] { return peer.Received().size() > plan.Records.Points[0].size(); }));
    EXPECT_EQ(peer.Received(), plan.Records.Points[0] + "END\r\n");
}

TEST_F(SendLinkTest, ATopconPeerThatNaksBlockTwoOnceGetsItAgain) {
    dev::testsupport::PtyPeer peer;
    ASSERT_TRUE(peer.ok());
    SendPlan plan = MakeSendPlan(SendDevice::TopconGts, somePoints(8), noDelay());
    const auto& blocks = plan.Records.Points;
    ASSERT_GE(blocks.size(), 3u);
    const std::string ack = "\x06\r\n", nak = "\x15\r\n";
    // Each step waits for a frame and then sends its reply. The second block stands in the script
    // twice, first with NAK and then with ACK.
    std::vector<dev::testsupport::PeerStep> script{{dev::TopconHandshakeFrame(), ack},
                                                   {dev::TopconHeaderFrame(8), ack},
                                                   {blocks[0], ack},
                                                   {blocks[1], nak},
                                                   {blocks[1], ack}};
    for (std::size_t i = 2; i < blocks.size(); ++i) script.push_back({blocks[i], ack});
    peer.Play(script);
    dev::SerialPort port;
    ASSERT_TRUE(open(port, peer, plan.Port)) << port.ErrorText();
    // No clock is given, so the link uses its own.
    SendLink link(port, *plan.Engine);
    link.Start();
    ASSERT_TRUE(dev::testsupport::ProcessUntil([&] { return link.Done(); }));
    EXPECT_EQ(link.Error(), "");
    EXPECT_FALSE(plan.Engine->Aborted());
    std::string want = dev::TopconHandshakeFrame() + dev::TopconHeaderFrame(8) + blocks[0] + blocks[1] + blocks[1];
    for (std::size_t i = 2; i < blocks.size(); ++i) want += blocks[i];
    want += dev::TopconEndFrame();
    ASSERT_TRUE(dev::testsupport::ProcessUntil([&] { return peer.Received().size() >= want.size(); }));
    EXPECT_EQ(peer.Received(), want);
    // Just the repeat on NAK. A second one would mean that an answer was missed and the timeout
    // had run out.
    EXPECT_EQ(plan.Engine->Repeats(), 1u);
}

// A peer that reads nothing: the output waits for room, then the transfer
// stops with one error instead of dropping bytes.
TEST_F(SendLinkTest, AFullOutputStopsWithOneError) {
    dev::testsupport::PtyPeer peer;
    ASSERT_TRUE(peer.ok());
    // Enough records to fill the buffers between the port and the peer, which gets no script here.
    SendPlan plan = MakeSendPlan(SendDevice::Gsi16, somePoints(20000), noDelay());
    dev::SerialPort port;
    ASSERT_TRUE(open(port, peer, plan.Port)) << port.ErrorText();
    double clock = 0;
    SendLink link(port, *plan.Engine, [&] { return clock; });
    link.Start();
    // The clock stands still during these rounds, so the time limit for a full output can't be
    // reached yet.
    for (int i = 0; i < 50 && !link.Done(); ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_FALSE(link.Done());  // waiting for room, not failing at once
    // Each check moves the clock by 0.05 s, so the link reaches its limit without the test waiting
    // for it in real time.
    ASSERT_TRUE(dev::testsupport::ProcessUntil([&] {
        clock += 0.05;
        return link.Done();
    }));
    // The text names both the cause, a port that takes no data, and the device path.
    EXPECT_NE(link.Error().find("port nie przyjmuje danych"), std::string::npos) << link.Error();
    EXPECT_NE(link.Error().find(peer.Device()), std::string::npos) << link.Error();
}

}  // namespace coordinates_senders_test
