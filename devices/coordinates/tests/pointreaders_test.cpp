// The receivers' readers, their receptions, and the round trips: what a
// sender writes, read back by the receiver of the same device.
#include "devices/coordinates/pointreaders.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "devices/coordinates/senders.h"
#include "devices/serial/organiser.h"
#include "devices/serial/topconblocks.h"

namespace coordinates_readers_test {

using namespace kavro::coordinates;
namespace dev = kavro::devices;

constexpr double No = 1e20;

struct P {
    std::string number;
    double X, Y, H;
    std::string code;
};

void expectPoints(const std::vector<PointRecord>& got, const std::vector<P>& want, double tolerance = 1e-9) {
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) {
        SCOPED_TRACE(want[i].number);
        EXPECT_EQ(got[i].number, want[i].number);
        for (const auto& [g, w] : {std::pair{got[i].X, want[i].X}, {got[i].Y, want[i].Y}, {got[i].H, want[i].H}}) {
            if (w >= No) EXPECT_GE(g, No);
            else EXPECT_NEAR(g, w, tolerance);
        }
        EXPECT_EQ(got[i].code, want[i].code);
    }
}

TEST(PointReaders, LinesOfEachReceiver) {
    // WorkAbout: two blanks or TABs between the fields.
    expectPoints(ReadWorkAboutPoints("101  K1  5000.00  6000.00  100.00\r\n\r\n  K2  1  2  3\r\n"),
                 {{"101", 5000, 6000, 100, "K1"}});
    expectPoints(ReadWorkAboutPoints("101\tK1\t5000.00\t6000.00\t100.00\n"), {{"101", 5000, 6000, 100, "K1"}});
    // Topcon SSS gives Y first; Nikon and Pentax X first; TerMap blanks.
    expectPoints(ReadPointLines("101,6000,5000,100,KOD\r\n", ',', true), {{"101", 5000, 6000, 100, "KOD"}});
    expectPoints(ReadPointLines("101, 5000, 6000,100,KOD\r\n", ',', false), {{"101", 5000, 6000, 100, "KOD"}});
    expectPoints(ReadPointLines("  101   5000 6000    100 KOD\r\n", ' ', false), {{"101", 5000, 6000, 100, "KOD"}});
    // Lines of 5 characters and lines without X or Y are left out.
    expectPoints(ReadPointLines("1,2,3\r\n7,x,3,4,K\r\n8,1,,4\r\n", ',', false), {});
    // A value that is no number gives none, whatever follows it.
    expectPoints(ReadPointLines("9,1.5,2.5,1e3x,K\r\n", ',', false), {{"9", 1.5, 2.5, No, "K"}});
    // The organiser's file.
    expectPoints(ReadOrganiserPoints("12\t5000\t6000\t1e20\r\n\t1e20\t1e20\t1e20\r\n"), {{"12", 5000, 6000, No, ""}});
}

TEST(PointReaders, AGeodimeterRecordKeepsItsOwnHeight) {
    const struct {
        const char* name;
        std::string file;
        std::vector<P> points;
    } cases[] = {
        {"height after X and Y", "5=101\r\n37=5000\r\n38=6000\r\n39=100\r\n5=102\r\n37=1\r\n38=2\r\n>\r\n",
         {{"101", 5000, 6000, 100, ""}, {"102", 1, 2, No, ""}}},
        {"ended by >", "5=101\r\n37=5000\r\n38=6000\r\n>\r\n5=102\r\n37=1\r\n38=2\r\n", {{"101", 5000, 6000, No, ""}}},
        {"incomplete at the end", "5=101\r\n37=5000\r\n", {}},
        {"labels 2 and 62, code 4", "2=A\r\n4=KODTOOLONG\r\n38=2\r\n37=1\r\n62=B\r\n37=3\r\n38=4\r\n39=5\r\n",
         {{"A", 1, 2, No, "KODTO"}, {"B", 3, 4, 5, ""}}},
        {"other labels and lines", "15=JOB\r\nxyz\r\n5=7\r\n21=0\r\n37=1\r\n38=2\r\n", {{"7", 1, 2, No, ""}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        expectPoints(ReadGeodimeterLabels(c.file), c.points);
    }
}

TEST(PointReaders, TopconValuesOfTenDigitsCarryNoSign) {
    // The sender's form: 10 digits stand without a sign.
    const std::string stream = "_+P1        _ x1234567890_ y+005000000_ z-000100500_999";
    expectPoints(ParseTopconGts(stream), {{"P1", 1234567.89, 5000, -100.5, ""}});
    // The last point of an upload: its height runs into the blanks of the block.
    expectPoints(ParseTopconGts("_+P1        _ x+000001000_ y+000002000_ z+000003000" + std::string(40, ' ')),
                 {{"P1", 1, 2, 3, ""}});
}

// The organiser's files are taken only under their expected name; a name
// that climbs out of the folder is not a name of ours.
TEST(PointReaders, TheOrganiserTakesOnlyPsion1) {
    ReceivePlan plan = MakeReceivePlan(ReceiveDevice::Organiser, "9600");
    plan.Engine->Feed("?..\\h.INI#1\t2\t3\t4&!?other.txt#5\t6\t7\t8&!?psion1.txt#9\t10.5\t11\t12&13\t1\t2\t3&!}", 0);
    EXPECT_TRUE(plan.Engine->Done());
    expectPoints(ReceivedPoints(ReceiveDevice::Organiser, *plan.Engine),
                 {{"9", 10.5, 11, 12, ""}, {"13", 1, 2, 3, ""}});
    // A file not ended by "!" is not taken.
    ReceivePlan cut = MakeReceivePlan(ReceiveDevice::Organiser, "9600");
    cut.Engine->Feed("?psion1.txt#9\t10\t11\t12&", 0);
    cut.Engine->Stop();
    expectPoints(ReceivedPoints(ReceiveDevice::Organiser, *cut.Engine), {});
}

TEST(PointReaders, ReceptionsEndWhereTheDeviceEnds) {
    const struct {
        ReceiveDevice device;
        std::string bytes;
        bool done;
    } cases[] = {
        {ReceiveDevice::WorkAbout, "1  K  2  3  4\r", false},
        {ReceiveDevice::WorkAbout, "1  K  2  3  4\r\x1b", true},
        {ReceiveDevice::Geodimeter, "5=1\r\n37=>2\r\n", false},  // ">" inside a line
        {ReceiveDevice::Geodimeter, "5=1\r\n>", true},
        {ReceiveDevice::Geodimeter, "5=1\r\n\x1a", true},
        {ReceiveDevice::TopconSss, "1,2,3,4,5\r\n\x04", true},
        {ReceiveDevice::Nikon, "1,2,3,4,5\r\n", false},
        {ReceiveDevice::TerMap, "1 2 3 4 5\r\n\x04", false},  // until the user stops
    };
    for (const auto& c : cases) {
        ReceivePlan plan = MakeReceivePlan(c.device, "9600");
        plan.Engine->Start(0);
        plan.Engine->Feed(c.bytes, 0);
        EXPECT_EQ(plan.Engine->Done(), c.done) << static_cast<int>(c.device) << " " << c.bytes;
    }
    EXPECT_EQ(MakeReceivePlan(ReceiveDevice::South, "4800").Port.baud, 1200);
    EXPECT_EQ(MakeReceivePlan(ReceiveDevice::TopconGts, "4800").Port.baud, 4800);
    EXPECT_EQ(MakeReceivePlan(ReceiveDevice::TopconGts, "x").Port.baud, 9600);
    EXPECT_EQ(MakeReceivePlan(ReceiveDevice::TopconGts, "x").Port.dataBits, 7);
}

// ---- round trips ---------------------------------------------------------------

std::vector<PreparedPoint> roundTripPoints() {
    auto pt = [](std::string n, double x, double y, double h) {
        PreparedPoint p;
        p.Number = std::move(n);
        p.X = x;
        p.Y = y;
        p.H = h;
        p.Code = "KOD";
        p.NumericCode = "12";
        return p;
    };
    return {pt("101", 5706358.79, 7580269.413, 153.782), pt("P2", -12.5, 0.001, No), pt("3", 0, 1, -0.25),
            pt("A4", 1234567.891, 7654321.009, 2500.5)};
}

// What the device would keep: the bytes the sender sent, for the line forms;
// the Topcon blocks go through the receiving protocol.
std::vector<PointRecord> readBack(ReceiveDevice receive, const std::string& bytes) {
    ReceivePlan plan = MakeReceivePlan(receive, "9600");
    plan.Engine->Start(0);
    plan.Engine->Feed(bytes, 0);
    if (!plan.Engine->Done()) plan.Engine->Stop();
    return ReceivedPoints(receive, *plan.Engine);
}

TEST(RoundTrips, EachSenderReadBackGivesTheSamePoints) {
    const auto points = roundTripPoints();
    std::vector<P> want;
    for (const PreparedPoint& p : points) want.push_back({p.Number, p.X, p.Y, p.H, ""});
    const struct {
        SendDevice send;
        ReceiveDevice receive;
        std::string code;  // what comes back as the code
        std::string tail;  // what ends the capture beside the sender's own end
        double tolerance;  // the last decimal sent
    } cases[] = {
        {SendDevice::GeodimeterSerial, ReceiveDevice::Geodimeter, "", "", 0.0005},
        {SendDevice::GeodimeterFile, ReceiveDevice::Geodimeter, "", "", 0.0005},
        {SendDevice::TopconSss, ReceiveDevice::TopconSss, "12", "", 0.00005},
        {SendDevice::Nikon500, ReceiveDevice::Nikon, "KOD", "\x04", 0.0005},
        // Fields of 10 characters: 7654321.009 goes out cut to 7654321.00.
        {SendDevice::Pentax, ReceiveDevice::Pentax, "KOD", "", 0.01},
        {SendDevice::TerMap, ReceiveDevice::TerMap, "KOD", "", 0.00005},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.send));
        SendOptions o;
        o.DelayTenths = 0;
        o.JobName = "J";
        const SendPlan plan = MakeSendPlan(c.send, points, o);
        ASSERT_TRUE(plan.Records.Refused.empty());
        std::vector<P> expected = want;
        for (P& p : expected) {
            p.code = c.code;
            // TerMap and Pentax write "0" for a missing value.
            if ((c.send == SendDevice::TerMap || c.send == SendDevice::Pentax) && p.H >= No) p.H = 0;
        }
        expectPoints(readBack(c.receive, plan.Records.Bytes() + c.tail), expected, c.tolerance);
    }
}

// A GTS group after a blank number ("+ _") names no point: it is left out.
TEST(RoundTrips, TopconGroupWithoutNumberIsLeftOut) {
    const std::string upload = std::string("\x02""1  P+ _     _ x+000001000_ y+000002000_ z+000003000                                                                             0026\x03""\x0d""\x0a""\x02""\x04""\x03""\x0d""\x0a""", 141);
    for (const PointRecord& p : readBack(ReceiveDevice::TopconGts, upload)) EXPECT_FALSE(p.number.empty());
    const auto parsed = ParseTopconGts("+ _ x+000001000_ y+000002000_ z+000003000");
    ASSERT_EQ(parsed.size(), 1u);  // the reader alone keeps it; the reception leaves it out
    EXPECT_TRUE(readBack(ReceiveDevice::TopconGts, "").empty());
}

// The Topcon upload's blocks, taken by the receiving protocol block by
// block: every block acknowledged, the points as sent, each height its own.
TEST(RoundTrips, TopconBlocksThroughTheReceivingProtocol) {
    const auto points = roundTripPoints();
    for (const SendDevice send : {SendDevice::TopconGts, SendDevice::South}) {
        const SendPlan plan = MakeSendPlan(send, points, SendOptions{});
        const ReceiveDevice receive = send == SendDevice::South ? ReceiveDevice::South : ReceiveDevice::TopconGts;
        ReceivePlan rx = MakeReceivePlan(receive, "9600");
        EXPECT_EQ(rx.Engine->Start(0), "\x05\r\n");
        for (const std::string& block : plan.Records.Points) EXPECT_EQ(rx.Engine->Feed(block, 0), "\x06\r\n");
        rx.Engine->Feed(plan.Records.Closing, 0);
        EXPECT_TRUE(rx.Engine->Done());
        std::vector<P> want;
        for (const PreparedPoint& p : points) want.push_back({p.Number, p.X, p.Y, p.H >= No ? 0 : p.H, ""});
        // A missing height goes out as "+000000000".
        expectPoints(ReceivedPoints(receive, *rx.Engine), want, 0.0005);
    }
}

}  // namespace coordinates_readers_test
