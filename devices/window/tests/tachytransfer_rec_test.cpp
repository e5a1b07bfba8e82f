// The REC 500 and REC 200 entries of the tachymetry transfer: each receives
// on the dialog's own port whatever the 4.0 mode (a recorder on a pty), and
// the REC 500 listing file converts through its entry. The Nikon DTM entries
// in the 4.0 mode: DTM 500 ends at SUB, DTM 400 at ESC.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTimer>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/pointstore/tests/pointstore_fixture.h"
#include "devices/serial/testsupport/ptypeer.h"
#include "devices/window/tachytransfer.h"
#include "settings/paths.h"

namespace kavro::transfer {
namespace {

using devices::testsupport::PeerStep;
using devices::testsupport::PtyPeer;

// Read as bytes, so the line ends the program adds are part of the comparison. A missing file
// reads as empty; where that matters the tests check exists().
std::string recReadAll(const std::string& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// A test fills in_ and the hooks first and then calls receive() or make(), which builds the
// transfer from them. The hooks record what the transfer did: memo lines, and openings of the
// terminal.
class RecTransferTest : public pointstore_test::PointStoreFixture {
protected:
    void SetUp() override {
        // Qt keeps references to argc and argv for the application's whole life, so they are
        // static. Qt allows one application object, so it is made only if none exists, and it
        // stays for the tests that follow.
        static int argc = 1;
        static char name[] = "kavro_tests";
        static char* argv[] = {name, nullptr};
        if (!QCoreApplication::instance()) new QCoreApplication(argc, argv);
        PointStoreFixture::SetUp();
        EndPointStore(store_, &t());
        in_.taskFolder = project();
        in_.logPath = ProgramBinFile("transm.log");
        in_.topconPath = ProgramBinFile("topcon");
        // No devices are listed: the tests give the peer's device path as the port name.
        in_.listDevices = [] { return std::vector<std::string>{}; };
        // Reads chosen_ when the dialog would open, so a test may set it after the hook is in
        // place; while it is empty the dialog counts as cancelled.
        hooks_.ChooseFile = [this](const std::string&, const std::string&) { return chosen_; };
        hooks_.MemoLine = [this](int line, const std::string& text) { memo_.emplace_back(line, text); };
        // The terminal is not the way of these entries.
        hooks_.RunTerminal = [this](int) {
            ++terminals_;
            return false;
        };
    }
    std::unique_ptr<TachyTransfer> make() {
        auto t = std::make_unique<TachyTransfer>(in_, hooks_);
        t->AttachTables(&this->t(), nullptr, {}, "T1");
        return t;
    }
    // Receives on entry `entry`; a reception that misses its end is stopped
    // after five seconds, and the test fails.
    void receive(int entry) {
        // Receive() blocks, so the stop has to come from a timer. The guard is declared last and
        // destroyed first, so it cannot reach a transfer that is gone.
        auto t = make();
        TachyTransfer* raw = t.get();
        bool stopped = false;
        QTimer guard;
        guard.setSingleShot(true);
        QObject::connect(&guard, &QTimer::timeout, [raw, &stopped] {
            stopped = true;
            raw->Abort();
        });
        guard.start(5000);
        t->Receive(entry);
        EXPECT_FALSE(stopped) << "entry " << entry << " did not end by itself";
    }
    // The order of a directory listing is not specified, hence the sort. It goes by text, so
    // expected lists have "10.tch" before "8.tch".
    std::vector<std::string> tasks() const {
        std::vector<std::string> out;
        for (const auto& e : std::filesystem::directory_iterator(project()))
            if (e.path().extension() == ".tch") out.push_back(e.path().filename().string());
        std::sort(out.begin(), out.end());
        return out;
    }

    TransferInputs in_;
    TransferHooks hooks_;
    std::optional<std::string> chosen_;
    std::vector<std::pair<int, std::string>> memo_;
    int terminals_ = 0;
};

// One point with coordinates (501), one station (7) and one measurement (601). They give one work
// table row and one task, 7.tch; the measured point stays in the task.
const std::vector<std::string> kRec500Lines = {
    "  0001 PT KOD 501 X 5000.100 Y 6000.200 Z 100.300\r\n",
    " 0002 INPUT th 1.500 ih 0.000\r\n",
    " 0003 7 th 1.400 ih 1.650\r\n",
    "  0004 601 E 10.000 Hz 100.0000 h 0.100\r\n",
    "Z\r\n",
};

// The recorder's first byte says it is ready; each line comes for a "B".
TEST_F(RecTransferTest, Rec500IsPolledOnTheOwnPortAndConverted) {
    PtyPeer peer;
    ASSERT_TRUE(peer.ok());
    in_.portName = peer.Device();
    std::vector<PeerStep> script = {{"", "\x11"}};
    std::string all;
    for (const std::string& l : kRec500Lines) {
        // Each line waits for its own "B", so a missing poll stops the script and the guard
        // reports it.
        script.push_back({"B\r\n", l});
        all += l;
    }
    peer.Play(script);
    // Removed first, so that finding no transm.log afterwards proves this reception did not write
    // one.
    std::filesystem::remove(in_.logPath);
    receive(2);
    peer.Stop();
    EXPECT_EQ(terminals_, 0);
    // After the ready byte and after each line feed.
    std::string polls;
    // The loop runs one past the number of lines: five lines and the ready byte make six polls.
    for (std::size_t i = 0; i <= kRec500Lines.size(); ++i) polls += "B\r\n";
    EXPECT_EQ(peer.Received(), polls);
    // Kept in bin/rec500 with a line end after it; transm.log is not touched.
    EXPECT_EQ(recReadAll(ProgramBinFile("rec500")), all + "\r\n");
    EXPECT_FALSE(std::filesystem::exists(in_.logPath));
    EXPECT_EQ(tasks(), std::vector<std::string>{"7.tch"});
    const auto r = rows();
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].numer, "501");
    EXPECT_DOUBLE_EQ(r[0].x, 5000.1);
    ASSERT_GE(memo_.size(), 4u);
    EXPECT_EQ(memo_[3].second, "Parametry transmisji: 4800 None 8 2");
}

// Builds one fixed-width record; a "01" record has its fields at other columns than the rest. The
// positions in replace() count from 0, so 11 is column 12, and each text replaces its own length
// so that later fields do not move.
std::string rec200(const std::string& code, const std::string& number, const std::string& a, const std::string& b,
                   const std::string& c = "") {
    // Columns 12-13 the code; the fields at their columns.
    std::string l(70, ' ');
    l.replace(0, 10, "0000000001");
    l.replace(11, 2, code);
    if (code == "01") {
        l.replace(14, number.size(), number);
        l.replace(33, a.size(), a);
        l.replace(45, b.size(), b);
    } else {
        l.replace(20, number.size(), number);
        l.replace(32, a.size(), a);
        l.replace(45, b.size(), b);
        l.replace(58, c.size(), c);
    }
    while (!l.empty() && l.back() == ' ') l.pop_back();
    // Trailing blanks are cut before the line end, so records differ in length.
    return l + "\r\n";
}

TEST_F(RecTransferTest, Rec200ReceivesUpToEndOnTheOwnPort) {
    PtyPeer peer;
    ASSERT_TRUE(peer.ok());
    in_.portName = peer.Device();
    // A station record, two measurements and the END line. There are no coordinates, hence a task
    // but no rows in the work table.
    const std::string data = rec200("01", "00012", "1.550", "1.400") +
                             rec200("02", "0000101", "25.123", "0.0000", "99.1234") +
                             rec200("03", "0000102", "30.000", "45.0000", "101.0000") + "  END\r\n";
    peer.Play({{"", data + "after"}});
    std::filesystem::remove(in_.logPath);
    receive(3);
    peer.Stop();
    EXPECT_EQ(terminals_, 0);
    // Unlike the REC 500, this recorder is not polled: nothing may be sent to it.
    EXPECT_EQ(peer.Received(), "");
    // The reception stops at the CR after END, and a line end is then added, so the file closes
    // with "END\r\r\n". The last LF and "after" are not in it.
    EXPECT_EQ(recReadAll(ProgramBinFile("rec200")), data.substr(0, data.size() - 1) + "\r\n");
    EXPECT_FALSE(std::filesystem::exists(in_.logPath));
    // The station comes as 00012 and its leading zeros are dropped in the task name.
    EXPECT_EQ(tasks(), std::vector<std::string>{"12.tch"});
    EXPECT_TRUE(rows().empty());
}

TEST_F(RecTransferTest, TheRec500ListingConvertsThroughItsEntry) {
    chosen_ = std::string(KAVRO_SOURCE_DIR) + "/devices/tachymetry/tests/data/rec500_listing.rec";
    // Convert and Receive number their entries in separate lists: 13 is this listing here, but the
    // DTM 400 as a reception.
    make()->Convert(13);
    EXPECT_EQ(tasks(), (std::vector<std::string>{"12.tch", "13.tch"}));
    EXPECT_EQ(rows().size(), 4u);
    // The codes the dictionary lacks are told first.
    ASSERT_FALSE(ui_.shown().empty());
    EXPECT_EQ(ui_.shown().back().message.text, "Konwersja zakończona\r\nWczytano stanowisk: 2");
}

// "Nikon 400": three stations, each a task, and the points.
TEST_F(RecTransferTest, TheNikon400FileConvertsThroughItsEntry) {
    chosen_ = root_ + "/pomiar.400";
    // The stream is a temporary, closed at the end of the statement, so the bytes are on disk
    // before Convert reads them.
    std::ofstream(*chosen_, std::ios::binary) << "1,0,x,8,y,1.6,9,100.0000\r\n2,2MG,10,,10,20,100,1.5\r\n"
                                                 "3,0,x,9,y,1.5,8,0.0000\r\n4,1MG,8,,100,200,10\r\n"
                                                 "5,0,x,10,y,1.4,9,0.0000\r\n6,2MG,11,,10,20,100,1.5\r\n";
    make()->Convert(3);
    EXPECT_EQ(tasks(), (std::vector<std::string>{"10.tch", "8.tch", "9.tch"}));
    // Of the three records after the stations, the one marked 1MG gives the coordinate point; the
    // two marked 2MG go into the tasks.
    EXPECT_EQ(rows().size(), 1u);
    ASSERT_FALSE(ui_.shown().empty());
    EXPECT_EQ(ui_.shown().back().message.text, "Konwersja zakończona\r\nWczytano stanowisk: 3");
}

TEST_F(RecTransferTest, NikonDtmReceptionsEndAtTheirMarkInThe40Mode) {
    const struct {
        int entry;
        std::string data;
        char end;
        std::vector<std::string> tasks;
        std::size_t points;
    } cases[] = {
        {14, "ST,5,,7,,1.5,0,0\r\nSS,6,1.5,10,20,100,,\r\nMP,5,,100,200,10,\r\n", '\x1a', {"5.tch"}, 1},
        {13, "1,0,x,8,y,1.6,9,100.0000\r\n2,2MG,10,,10,20,100,1.5\r\n3,1MG,8,,100,200,10\r\n", '\x1b', {"8.tch"}, 1},
    };
    for (const auto& c : cases) {
        // The tasks are cleared between cases, but the work table is not, so points are counted as
        // the difference from before.
        for (const std::string& t : tasks()) std::filesystem::remove(project() + "/" + t);
        PtyPeer peer;
        ASSERT_TRUE(peer.ok());
        // In this mode these two entries use the dialog's own port; terminals_ staying at 0
        // confirms it.
        in_.mode40 = true;
        in_.portName = peer.Device();
        // The mark split from the data: two writes.
        peer.Play({{"", c.data}, {"", std::string(1, c.end) + "after"}});
        const std::size_t before = rows().size();
        receive(c.entry);
        peer.Stop();
        EXPECT_EQ(terminals_, 0) << c.entry;
        // The end mark belongs to the log, although it came in a separate write; "after", sent
        // together with it, does not.
        EXPECT_EQ(recReadAll(in_.logPath), c.data + c.end) << c.entry;
        EXPECT_EQ(tasks(), c.tasks) << c.entry;
        EXPECT_EQ(rows().size() - before, c.points) << c.entry;
    }
}

}  // namespace
}  // namespace kavro::transfer
