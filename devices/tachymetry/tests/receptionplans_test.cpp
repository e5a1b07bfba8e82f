/*
 * Checks that the plan of each instrument opens the port with the right settings, shows the right
 * instructions and ends its reception at the right byte. The table tests feed captured bytes
 * straight into a reception and look at Done and Raw. The pty tests join a peer, a serial port, a
 * reception and a link, and run the event loop until the link is done. They then turn the received
 * bytes into task files and compare these with the files made from the same data directly, so
 * marks of the end must not change a task.
 */
#include "devices/tachymetry/receptionplans.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include "devices/serial/portlink.h"
#include "devices/serial/testsupport/ptypeer.h"
#include "devices/serial/topconblocks.h"
#include "devices/tachymetry/elta.h"
#include "devices/tachymetry/gsi.h"
#include "devices/tachymetry/tests/transferfixture.h"

namespace kavro::transfer {
namespace {

using devices::PortParity;

TEST(ReceptionPlans, EachInstrumentsParametersAndEnd) {
    // The end mark counts among the bytes kept: "110001+00000101" is 15 bytes, and the blank, CR,
    // LF and "!" make 19. The Topcon and South one-way rows get the same bytes, but \x04 ends only
    // the Topcon one. For Sokkia neither "!" nor \x04 is an end.
    const struct {
        TachyReception kind;
        int baud;
        PortParity parity;
        int data;
        std::string capture;  // what arrives
        std::size_t kept;     // bytes taken before the end (0: never ends)
    } cases[] = {
        {TachyReception::LeicaGsi, 19200, PortParity::Even, 7, "110001+00000101 \r\n!after", 19},
        {TachyReception::SokkiaSdr, 9600, PortParity::None, 8, "02TP0001\r\n!\x04", 0},
        {TachyReception::TopconOneWay, 9600, PortParity::Even, 7, "'1_)1.5_\x04more", 9},
        {TachyReception::SouthOneWay, 1200, PortParity::Even, 7, "'1_)1.5_\x04more", 0},
        {TachyReception::TopconSss, 9600, PortParity::None, 8, "STN 1,1.5,\r\n\x04", 13},
        {TachyReception::TopconAckNak, 9600, PortParity::Even, 7, devices::TopconEndFrame(), 3},
        {TachyReception::WildGre4, 2400, PortParity::Even, 7, "410001+00000088 \r\n!after", 19},
    };
    for (const auto& c : cases) {
        const ReceptionPlan plan = PlanOf(c.kind);
        EXPECT_EQ(plan.port.baud, c.baud) << static_cast<int>(c.kind);
        EXPECT_EQ(plan.port.parity, c.parity) << static_cast<int>(c.kind);
        EXPECT_EQ(plan.port.dataBits, c.data) << static_cast<int>(c.kind);
        // Stop bits and flow control are the same for all these instruments, so the table has no
        // column for them.
        EXPECT_EQ(plan.port.stopBits, 1);
        EXPECT_EQ(plan.port.flow, devices::FlowControl::None);
        const auto r = MakeReception(c.kind);
        r->Start(0);
        r->Feed(c.capture, 0);
        EXPECT_EQ(r->Done(), c.kept != 0) << static_cast<int>(c.kind);
        // A reception that never ends must still hold all that arrived.
        EXPECT_EQ(r->Raw().size(), c.kept ? c.kept : c.capture.size()) << static_cast<int>(c.kind);
    }
    EXPECT_EQ(PlanOf(TachyReception::LeicaGsi).memo.at(1).second, "SET MODE 70 RUN 19200 RUN RUN");
    // The whole entry is compared here, the number in front of the text included.
    EXPECT_EQ(PlanOf(TachyReception::WildGre4).memo.at(0),
              (std::pair<int, std::string>{0, "Parametry transmisji w rejestratorze: 2400, E, 7, 1"}));
    EXPECT_EQ(PlanOf(TachyReception::WildGre4).memo.at(1).second, "SET MODE 70 RUN 2400 RUN RUN");
    EXPECT_EQ(PlanOf(TachyReception::SouthOneWay).memo.at(2).second,
              "BAUD RATE: 1200, CHAR/PARITY: 7/EVEN, STOP BITS: 1");
}

// The Elta receptions: 9600, no parity, 8 bits; the stop bits, the flow
// control, the end and the bytes kept of each.
TEST(ReceptionPlans, EltaParametersEndsAndMemo) {
    // Some kinds end at either of two marks, "END" or \x04, whichever comes first. \x11 is dropped
    // for Rec E, Elta C and Elta 50R, but kept for Elta 15. In the 50R row it even stands inside
    // "END", which must be recognised all the same, while \x13 stays in the data. The RecElta
    // capture stops one byte short of "END" and so does not end.
    const struct {
        TachyReception kind;
        int stopBits;
        devices::FlowControl flow;
        // The literals are split after \x11 or \x04 where the next character, such as "b", "E" or
        // "1", would be read as part of the hex escape.
        std::string capture;
        std::string kept;  // empty: never ends
    } cases[] = {
        {TachyReception::EltaRecE, 2, devices::FlowControl::None, "a\x11" "b\r\nEND\r\n", "ab\r\nEND"},
        {TachyReception::EltaRecE, 2, devices::FlowControl::None, "ab\x04" "END", "ab\x04"},
        {TachyReception::EltaC, 1, devices::FlowControl::None, "x\x11y\x04z", "xy\x04"},
        {TachyReception::Elta15German, 2, devices::FlowControl::None, "1 PI 2\r\nEND", "1 PI 2\r\nEND"},
        {TachyReception::Elta15German, 2, devices::FlowControl::None, "1 PI 2\x04\r\n", "1 PI 2\x04"},
        {TachyReception::Elta15, 2, devices::FlowControl::None, "\x11" "END", "\x11" "END"},
        {TachyReception::RecElta, 2, devices::FlowControl::None, "1 $12\r\nEN", ""},
        {TachyReception::Elta50R, 2, devices::FlowControl::XonXoff, "\x11" "12\x13\r\nEN\x11" "D", "12\x13\r\nEND"},
    };
    for (const auto& c : cases) {
        const ReceptionPlan plan = PlanOf(c.kind);
        EXPECT_EQ(plan.port.baud, 9600);
        EXPECT_EQ(plan.port.parity, PortParity::None);
        EXPECT_EQ(plan.port.dataBits, 8);
        EXPECT_EQ(plan.port.stopBits, c.stopBits) << static_cast<int>(c.kind);
        EXPECT_EQ(plan.port.flow, c.flow) << static_cast<int>(c.kind);
        EXPECT_EQ(plan.memo.size(), 3u);
        const auto r = MakeReception(c.kind);
        r->Start(0);
        // Single bytes make the reception find "END" across calls. Feeding goes on after the end,
        // so in the first row the CR and LF that follow must not be added to Raw.
        for (const char b : c.capture) r->Feed(std::string(1, b), 0);
        EXPECT_EQ(r->Done(), !c.kept.empty()) << c.capture;
        EXPECT_EQ(r->Raw(), c.kept.empty() ? c.capture : c.kept) << c.capture;
    }
    EXPECT_EQ(PlanOf(TachyReception::EltaRecE).memo.at(2).second, "Wybierz: Menu, Transmisja, MEM->Komputer");
    // The blank at the end belongs to the text compared, as do the two after XON/XOFF below.
    EXPECT_EQ(PlanOf(TachyReception::Elta15German).memo.at(2).second, "PRTCL: XON/OF; PRTY: NIE; LF: TAK ");
    EXPECT_EQ(PlanOf(TachyReception::RecElta).memo.at(1).second, "Baud: 9600; STOP: 2; T/O: 10; FORMAT: REC500;");
    EXPECT_EQ(PlanOf(TachyReception::Elta50R).memo.at(2).second, "Protokol - XON/XOFF  ");
}

// Gives the pty tests a task folder and the Qt application that their event loop needs. The Elta
// test uses it for these too, but brings its own reader in place of convert.
class GsiOverPtyTest : public testing::TaskFolderTest {
protected:
    static void SetUpTestSuite() {
        // QCoreApplication keeps a reference to argc and uses argv for as long as it lives, so
        // both are static. The application is not deleted, and it is made only if no other suite
        // has made one, as a process may hold just one.
        static int argc = 1;
        static char name[] = "kavro_tests";
        static char* argv[] = {name, nullptr};
        if (!QCoreApplication::instance()) new QCoreApplication(argc, argv);
    }
    // Clears the folder first, so the result holds the files of this run alone and a test may
    // convert twice. Finish comes last because nothing in the data follows the last station to
    // close it.
    std::map<std::string, std::string> convert(const std::string& bytes) {
        clearFolder();
        TaskWriter writer(dir_);
        GsiReader reader(writer, GsiOptions{});
        reader.Feed(bytes);
        reader.Finish();
        return files();
    }
};

// A Leica instrument on a pty sends its GSI lines and "!": the reception
// keeps them as they came, sends the instrument nothing, and gives the
// tasks that the same file gives.
TEST_F(GsiOverPtyTest, AReceptionGivesTheTasksOfTheFile) {
    const std::string data =
        "410001+00000088 42....+00000001 43....+00001550 \r\n"
        "110002+00000101 21.322+39935260 22.322+10000000 31..00+00054321 87..10+00001500 \r\n"
        "410003+00000088 42....+00000002 \r\n"
        "110004+00000102 21.322+20000000 22.322+10000000 31..00+00020000 \r\n";
    devices::testsupport::PtyPeer peer;
    ASSERT_TRUE(peer.ok());
    // The first line is 50 bytes, so the cut at 100 falls in the second line, right after the "31"
    // of its word 31..00. The reception has to join the halves.
    peer.Play({{"", data.substr(0, 100)}, {"", data.substr(100) + "!"}});
    devices::SerialPort port;
    devices::PortSettings s = PlanOf(TachyReception::LeicaGsi).port;
    // A pseudo-terminal keeps no 7E1 of its own.
    s.dataBits = 8;
    s.parity = PortParity::None;
    s.device = peer.Device();
    port.Configure(s);
    ASSERT_TRUE(port.Open()) << port.ErrorText();
    const auto reception = MakeReception(TachyReception::LeicaGsi);
    // Declared after the port and the reception it works with, so it is destroyed before them.
    devices::PortLink link(port, *reception);
    ASSERT_TRUE(link.Start());
    ASSERT_TRUE(devices::testsupport::ProcessUntil([&] { return link.Done(); }));
    EXPECT_EQ(reception->Raw(), data + "!");
    EXPECT_EQ(peer.Received(), "");
    const auto received = convert(reception->Raw());
    EXPECT_EQ(received.size(), 2u);
    // The received bytes end in "!" and `data` does not; the mark must add nothing to the tasks.
    EXPECT_EQ(received, convert(data));
}

// An Elta R on a pty sends its records, "EN" in one write and "D" in the
// next: the reception ends by itself at "END", keeps no DC1 and nothing
// after the end, and gives the tasks of the same file.
TEST_F(GsiOverPtyTest, EltaREndsAtEndSplitOverTwoReads) {
    // Writes text at a column counted from 1 and first lengthens a short line with blanks: "a57"
    // at 22 in an empty line gives 21 blanks and the text. The line is taken by value, so the
    // calls can be nested.
    auto place = [](std::string l, std::size_t column, const std::string& text) {
        if (l.size() < column - 1 + text.size()) l.resize(column - 1 + text.size(), ' ');
        return l.replace(column - 1, text.size(), text);
    };
    // The station line. Its 57 names the task, not the 00012 in the Adr field of the lines below.
    std::string data = place("", 22, "a57") + "\r\n";
    for (const char* n : {"101", "102"})
        data += place(place(place(place(place(place(place("For M5|Adr 00012|", 18, "PI"), 22, n), 50, "SD"), 53, "25.123"),
                                  73, "Hz"),
                            76, "102.3456"),
                      99, "98.7654") +
                "\r\n";
    devices::testsupport::PtyPeer peer;
    ASSERT_TRUE(peer.ok());
    devices::SerialPort port;
    devices::PortSettings s = PlanOf(TachyReception::EltaRecE).port;
    s.device = peer.Device();
    port.Configure(s);
    ASSERT_TRUE(port.Open()) << port.ErrorText();
    const auto reception = MakeReception(TachyReception::EltaRecE);
    devices::PortLink link(port, *reception);
    ASSERT_TRUE(link.Start());
    // The \x11 in front is what the reception must drop; "EN" leaves the end mark one byte short.
    const std::string first = "\x11" + data + "EN";
    ASSERT_TRUE(peer.Send(first));
    // Waits until all but the \x11 has been read. Without this the "D" could arrive in the same
    // read as "EN", and the split would not be tested.
    ASSERT_TRUE(devices::testsupport::ProcessUntil([&] { return reception->Raw().size() == first.size() - 1; }));
    EXPECT_FALSE(link.Done());
    // The line end and "after" come in one write with the last byte of "END" and must not be kept.
    ASSERT_TRUE(peer.Send("D\r\nafter"));
    ASSERT_TRUE(devices::testsupport::ProcessUntil([&] { return link.Done(); }));
    EXPECT_EQ(reception->Raw(), data + "END");
    EXPECT_EQ(peer.Received(), "");
    // Does for Rec E records what convert does for GSI, clearing the folder for each run.
    auto tasks = [this](const std::string& bytes) {
        clearFolder();
        TaskWriter writer(dir_);
        RecEReader reader(writer, RecEOptions{});
        reader.Feed(bytes);
        reader.Finish();
        return files();
    };
    const auto received = tasks(reception->Raw());
    EXPECT_EQ(received.size(), 1u);
    EXPECT_EQ(received.count("57.tch"), 1u);
    // `data` has no "END", so the end mark must leave no trace in the task file.
    EXPECT_EQ(received, tasks(data));
}

}  // namespace
}  // namespace kavro::transfer
