// The coordinate transfer dialog over its logic: the remembered list
// positions (255 no selection), the books page of mode 3 and its hook, the
// Geodimeter file and its backup, the collector's program and its one
// argument, a stop while an instrument keeps silent.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "core/pointstore/tests/pointstore_fixture.h"
#include "core/store/Ttabele.h"
#include "devices/coordinates/coordtransfer.h"
#include "devices/serial/testsupport/ptypeer.h"
#include "devices/window/Tfrmpsion.h"
#include "platform/db/table.h"
#include "platform/testsupport/qt_widgets_environment.h"
#include "platform/ui/ui.h"

namespace coordtransfer_dialog_test {

using namespace kavro::coordinates;
using kavro::transfer::CoordinateTransferEnvironment;
using kavro::transfer::Tfrmpsion;
namespace peer = kavro::devices::testsupport;

// Gives an empty string for a missing file as well as for an empty one. The waits below rely on
// this: they poll readFile(out) before the program has created its file.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}
// The temporary stream is closed at the end of the statement, so the bytes are in the file before
// the next line runs. A file already there is overwritten whole.
void writeFile(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

// Each path in env points into the fixture's project folder, so what the dialogs write stays there
// and a test can change single fields of env before it builds a dialog.
class CoordTransferDialog : public pointstore_test::PointStoreFixture {
protected:
    void SetUp() override {
        PointStoreFixture::SetUp();
        env.ChoicePath = project() + "/transm2.cfg";
        env.BinFolder = project();
        env.ProjectFolder = project();
        env.InitIniPath = project() + "/init.INI";
        env.Inputs.DelayTenths = 0;
        // Point 7 is the one record added here, and the sending tests find it in their output. The
        // fields set between append and post belong to the new record, and post stores it.
        kavro::db::Table& t = table_->Points;
        t.append();
        t["Numer"].setString("7");
        t["x"].setFloat(5000.125);
        t["y"].setFloat(6000.5);
        t["Kod"].setInteger(-1);
        t["Ozn"].setBool(true);
        t.post();
    }
    CoordinateTransferEnvironment env;
};

TEST_F(CoordTransferDialog, ListPositionsAreKeptInTwoBytes) {
    // The first byte is the send list's position, the second the receive list's. "\x11\x08" gives
    // 17 and 8; a list position out of range becomes -1 without touching the other one.
    const struct {
        std::string file;
        int send, receive;
    } cases[] = {
        {"", 0, 0},                // empty: both at 0
        {"\x11\x08", 17, 8},
        {"\x16\x02", -1, 2},       // past the send list's 22 items
        {std::string("\xff\xff", 2), -1, -1},
        {"\x05", 0, 0},            // short
    };
    for (const auto& c : cases) {
        // Written anew for each case, because closing the dialog at the end of the previous round
        // has stored its own two bytes in the same file.
        writeFile(env.ChoicePath, c.file);
        const TransferListChoice got = ReadTransferListChoice(env.ChoicePath);
        EXPECT_EQ(got.Send, c.send) << c.file.size();
        EXPECT_EQ(got.Receive, c.receive);
        // The dialog must show the same positions the plain read gave; -1 is a combo box's index
        // for no selection.
        Tfrmpsion d(0, table_.get(), env);
        EXPECT_EQ(d.combo1->currentIndex(), c.send);
        EXPECT_EQ(d.Combo2->currentIndex(), c.receive);
        // Start with no selection runs nothing; closing stores 255 for it.
        d.BitBtn1->click();
        // The click is made in each case, also where both lists have a valid position. No port
        // name has been set in env here, and the dialog must not be left running.
        EXPECT_FALSE(d.Running());
        d.OKBtn->click();
        // What is stored is the position shown, not the byte read: 0x16 was read as -1 and comes
        // back as 255, and the lone 0x05 comes back as two zeros.
        const std::string stored = readFile(env.ChoicePath);
        ASSERT_EQ(stored.size(), 2u);
        // Through unsigned char, because where plain char is signed the byte 0xFF would compare as
        // -1 and not as 255.
        EXPECT_EQ(static_cast<unsigned char>(stored[0]), c.send < 0 ? 255 : c.send);
        EXPECT_EQ(static_cast<unsigned char>(stored[1]), c.receive < 0 ? 255 : c.receive);
    }
    std::filesystem::remove(env.ChoicePath);
    // A missing file counts as an empty one: position 0, not "no selection".
    EXPECT_EQ(ReadTransferListChoice(env.ChoicePath).Send, 0);
    // The lists and their constants are kept apart, so a device added to one and not to the other
    // fails here.
    EXPECT_EQ(SendDeviceNames().size(), static_cast<std::size_t>(kSendDevices));
    EXPECT_EQ(ReceiveDeviceNames().size(), static_cast<std::size_t>(kReceiveDevices));
}

TEST_F(CoordTransferDialog, ModeThreeShowsTheBooksPageAndItsHook) {
    // The books page is opened with no table at all.
    Tfrmpsion d(3, nullptr, env);
    EXPECT_EQ(d.windowTitle().toStdString(), "Transmisja dzienników");
    EXPECT_EQ(d.Notebook1->currentIndex(), 1);
    EXPECT_FALSE(d.Notebook1->isTabEnabled(0));
    // With no hook set the button answers in the memo and does nothing else that would need an
    // instrument.
    d.BitBtn3->click();
    EXPECT_EQ(d.Memo2->toPlainText().toStdString(), "Ta transmisja nie jest jeszcze dostępna.");
    int called = 0;
    // The hook gets the dialog itself, so it can read the controls. Setting it after construction
    // is enough: the next click on the same dialog finds it.
    d.ReceiveBooks = [&](Tfrmpsion& self) {
        ++called;
        EXPECT_TRUE(self.cbkaty->isChecked());
    };
    d.BitBtn3->click();
    EXPECT_EQ(called, 1);
    // The books window gives its start with the environment.
    env.ReceiveBooks = [&](Tfrmpsion&) { called += 10; };
    Tfrmpsion books(3, nullptr, env);
    books.BitBtn3->click();
    // 1 from the first dialog's hook and 10 from the environment's: each ran once, and neither ran
    // in the other's place.
    EXPECT_EQ(called, 11);
}

TEST_F(CoordTransferDialog, TheGeodimeterFileKeepsTheOldOneAsBackup) {
    const std::string path = project() + "/dane.txt";
    writeFile(path, "old");
    // A backup is already there, so the test also shows that it is replaced: "older" must be gone
    // and "old" stand in its place.
    writeFile(project() + "/dane.tx~", "older");
    Tfrmpsion d(0, table_.get(), env);
    // Stands in for the file dialog: it gets the folder to start in and returns the chosen path.
    d.AskSaveFile = [&](const std::string& folder) {
        EXPECT_EQ(folder, project());
        return path;
    };
    d.combo1->setCurrentIndex(static_cast<int>(SendDevice::GeodimeterFile));
    d.BitBtn1->click();
    // No waiting is needed: writing to a file is finished when the click returns.
    EXPECT_EQ(d.ss->text().toStdString(), "Transmisja zakończona");
    // The point of the fixture with three decimals, so 6000.5 is written as 6000.500, each line
    // ending in CR LF and the record closed by ">".
    EXPECT_EQ(readFile(path), "5=7\r\n37=5000.125\r\n38=6000.500\r\n>\r\n");
    EXPECT_EQ(readFile(project() + "/dane.tx~"), "old");
}

// The program gets the SDR file's path as its one argument, blanks and
// shell characters included, with no shell between.
TEST_F(CoordTransferDialog, TheCollectorsProgramGetsOneArgument) {
    const std::string out = project() + "/args.txt";
    const std::string program = project() + "/collector.sh";
    // The script writes the argument count and then each argument, every one followed by "|". One
    // argument gives "1|path|"; a path split at its blank would start with "2|".
    writeFile(program, "#!/bin/sh\nprintf '%s|' \"$#\" \"$@\" > '" + out + "'\n");
    std::filesystem::permissions(program, std::filesystem::perms::owner_all);
    const std::string sdr = project() + "/a b;$(touch x).sdr";
    // An empty result means the program was started, any other text is the error. It does not wait
    // for the program to end, hence the polling on the next line.
    EXPECT_EQ(StartCollectorProgram(program, sdr), "");
    ASSERT_TRUE(peer::ProcessUntil([&] { return !readFile(out).empty(); }));
    EXPECT_EQ(readFile(out), "1|" + sdr + "|");
    EXPECT_FALSE(std::filesystem::exists(project() + "/x"));
    EXPECT_NE(StartCollectorProgram(project() + "/none", sdr), "");

    // Through the dialog: set5f.sdr written, the path remembered.
    std::filesystem::remove(out);
    // The answers are used in the order queued: the job name, which ends up in the "10NM" record,
    // then the program's path.
    ui_.queueText("JOB");
    ui_.queueText(program);
    Tfrmpsion d(0, table_.get(), env);
    d.combo1->setCurrentIndex(static_cast<int>(SendDevice::SdrFile));
    d.BitBtn1->click();
    EXPECT_EQ(d.ss->text().toStdString(), "Transmisja zakończona");
    ASSERT_TRUE(peer::ProcessUntil([&] { return !readFile(out).empty(); }));
    EXPECT_EQ(readFile(out), "1|" + project() + "/set5f.sdr|");
    EXPECT_NE(readFile(project() + "/set5f.sdr").find("10NMJOB   "), std::string::npos);
    EXPECT_NE(readFile(env.InitIniPath).find(program), std::string::npos);
}

// The copies beside the port hold what went out: Elta R its records and
// the end, DiNi the records; an unwritable folder is reported.
TEST_F(CoordTransferDialog, SendCopiesHoldWhatWasSent) {
    for (const SendDevice device : {SendDevice::EltaR, SendDevice::DiNi}) {
        peer::PtyPeer instrument;
        ASSERT_TRUE(instrument.ok());
        instrument.Play({});
        env.Inputs.PortName = instrument.Device();
        Tfrmpsion d(0, table_.get(), env);
        d.combo1->setCurrentIndex(static_cast<int>(device));
        d.BitBtn1->click();
        ASSERT_TRUE(peer::ProcessUntil([&] { return !d.Running(); }));
        EXPECT_EQ(d.ss->text().toStdString(), "Transmisja zakończona");
        const std::string copy = readFile(project() + (device == SendDevice::EltaR ? "/eltar.txt" : "/dini"));
        // DiNi's "END\r" follows the records the copy holds: wait for it too.
        const std::size_t expected = copy.size() + (device == SendDevice::EltaR ? 0 : 4);
        ASSERT_TRUE(peer::ProcessUntil([&] { return instrument.Received().size() >= expected; }));
        const std::string got = instrument.Received();
        if (device == SendDevice::EltaR) {
            EXPECT_EQ(copy, got);
            // The nine characters are the last record's CR LF, an empty line and "END" with its CR
            // LF: 2 + 2 + 3 + 2.
            EXPECT_EQ(copy.substr(copy.size() - 9), "\r\n\r\nEND\r\n");
        } else {
            EXPECT_EQ(copy + "END\r", got);
        }
    }
    // Just the folder of the copies becomes unusable, the port stays good. The transfer must still
    // come to its end, and the status must name the file that could not be written.
    env.BinFolder = project() + "/missing/folder";
    peer::PtyPeer instrument;
    instrument.Play({});
    env.Inputs.PortName = instrument.Device();
    Tfrmpsion d(0, table_.get(), env);
    d.combo1->setCurrentIndex(static_cast<int>(SendDevice::EltaR));
    d.BitBtn1->click();
    ASSERT_TRUE(peer::ProcessUntil([&] { return !d.Running(); }));
    EXPECT_NE(d.ss->text().toStdString().find("missing/folder/eltar.txt"), std::string::npos)
        << d.ss->text().toStdString();
}

// Stopped receptions: a Geodimeter file broken off is not read, what a
// Topcon SSS sent before the stop is; the caption shows the last characters.
TEST_F(CoordTransferDialog, AStoppedReceptionReadsOnlyWhatItMay) {
    // Both rows send a whole point before the stop, so it is the device and not the data that
    // decides whether the point is stored.
    const struct {
        ReceiveDevice device;
        std::string bytes;
        const char* number;
        bool stored;
    } cases[] = {
        {ReceiveDevice::Geodimeter, "5=G1\r\n37=1\r\n38=2\r\n39=3\r\n", "G1", false},
        {ReceiveDevice::TopconSss, "S1,20,10,3,K\r\n", "S1", true},
    };
    for (const auto& c : cases) {
        peer::PtyPeer instrument;
        ASSERT_TRUE(instrument.ok());
        env.Inputs.PortName = instrument.Device();
        Tfrmpsion d(0, table_.get(), env);
        // Turns the dialog to receiving, so that the start button takes its device from Combo2.
        d.rb2->setChecked(true);
        d.Combo2->setCurrentIndex(static_cast<int>(c.device));
        d.BitBtn1->click();
        ASSERT_TRUE(d.Running());
        instrument.Send(c.bytes);
        // The stop may come only after the bytes have reached the dialog, and the caption shows
        // that. Stopped earlier, the Topcon point would be missing and the Geodimeter case would
        // prove nothing.
        ASSERT_TRUE(peer::ProcessUntil([&] { return d.windowTitle().contains(QString::fromStdString(c.number)); }))
            << d.windowTitle().toStdString();
        d.BitBtn2->click();
        ASSERT_TRUE(peer::ProcessUntil([&] { return !d.Running(); }));
        EXPECT_NE(d.ss->text().toStdString(), "Transmisja zakończona");
        // The coordinates start at 1e20, so the 10 and 20 checked below can only have come from
        // the table.
        PointRecord p{c.number, 1e20, 1e20, 1e20, ""};
        EXPECT_EQ(FindPoint(p, nullptr, table_.get()), c.stored) << c.number;
        if (c.stored) {
            // Topcon SSS sends Y before X: in "S1,20,10,3,K" the 20 is Y and the 10 is X.
            EXPECT_DOUBLE_EQ(p.X, 10);
            EXPECT_DOUBLE_EQ(p.Y, 20);
        }
    }
}

// An Elta C that never acknowledges: the stop ends the transfer with its
// end marker, and the status is not the end text.
TEST_F(CoordTransferDialog, AStopWhileTheInstrumentIsSilent) {
    peer::PtyPeer instrument;
    ASSERT_TRUE(instrument.ok());
    instrument.Play({});
    env.Inputs.PortName = instrument.Device();
    Tfrmpsion d(0, table_.get(), env);
    d.combo1->setCurrentIndex(static_cast<int>(SendDevice::EltaC));
    d.BitBtn1->click();
    EXPECT_TRUE(d.Running());
    // While a transfer runs the dialog cannot be closed with OK and the stop button is live;
    // afterwards OK is enabled again.
    EXPECT_FALSE(d.OKBtn->isEnabled());
    EXPECT_TRUE(d.BitBtn2->isEnabled());
    // Waits until a first line has gone out, so the stop falls in the wait for the acknowledgement
    // and not before the sending began.
    ASSERT_TRUE(peer::ProcessUntil([&] { return instrument.Received().find("\r\n") != std::string::npos; }));
    d.BitBtn2->click();
    ASSERT_TRUE(peer::ProcessUntil([&] { return !d.Running(); }));
    EXPECT_TRUE(d.OKBtn->isEnabled());
    EXPECT_NE(d.ss->text().toStdString(), "Transmisja zakończona");
    ASSERT_TRUE(peer::ProcessUntil([&] {
        const std::string got = instrument.Received();
        return got.size() > 2 && got.substr(got.size() - 4) == "\r\n\r\n";
    }));
    // Received() holds everything since the start, so the first record's opening can still be
    // checked after the end marker has arrived.
    EXPECT_EQ(instrument.Received().substr(0, 10), "For M5|Adr");
}

}  // namespace coordtransfer_dialog_test
