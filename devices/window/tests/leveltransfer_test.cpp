// The levelling transfer dialog as the user works it: the lists of the three
// modes, init.INI's "Transmisje" through "&Zamknij" only, the DL 100
// divisors typed, and the Psion receptions over a pty: the WorkAbout ends at
// CAN, the Organiser at "}", "&Przerwij transmisję" ends a silent peer, and
// a port that does not open is said; the DL 100 answers every line and
// divides by the typed divisors, the SDL ends at ETX, the DiNi comes
// through the terminal.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <functional>
#include <fstream>
#include <sstream>

#include "compute/basic/calcframe.h"
#include "compute/basic/orthotask.h"
#include "compute/traverses/levelling/niwtask.h"
#include "compute/traverses/traverse/plgtask.h"
#include "core/pointstore/tests/pointstore_fixture.h"
#include "devices/serial/testsupport/ptypeer.h"
#include "devices/window/Tterminal_dlg.h"
#include "devices/window/Ttrniw_frm.h"
#include "platform/ini/bigini.h"
#include "platform/testsupport/qt_widgets_environment.h"
#include "settings/paths.h"

namespace kavro::transfer {
namespace {

using devices::testsupport::PtyPeer;
namespace fs = std::filesystem;

// Binary mode keeps CR, LF and control bytes such as \x11 as they stand, so tests can compare
// captures byte for byte. A file that cannot be opened gives an empty string, not an exception.
std::string slurp(const std::string& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Runs a real dialog against a pseudo-terminal peer. A test scripts the peer with Play, queues the
// answers to questions, then calls start(), which returns when the reception is over; what was
// written is read back from disk with key() or slurp().
class LevelTransferTest : public pointstore_test::PointStoreFixture {
protected:
    // An empty port means the peer's own device. The dialog is shown here because isVisible() on a
    // child such as gbdl is false while its window is hidden, whatever the child's own state.
    std::unique_ptr<Ttrniw_frm> open(int mode, const std::string& port = {}) {
        LevelTransferEnvironment env;
        env.Options = options_;
        env.Options.RecorderPort = port.empty() ? peer_.Device() : port;
        env.ProjectsDir = ProjectsDir;
        auto d = std::make_unique<Ttrniw_frm>(env, mode);
        d->show();
        return d;
    }
    // "&Start", stopped after five seconds (the test then fails).
    void start(Ttrniw_frm& d, bool expectEnd = true) {
        // The click on "&Start" does not return until the reception is over, so the guard can fire
        // only from the events handled during it. Both locals outlive the click, and the timer
        // goes with the function, so it cannot press the stop button later.
        bool guarded = false;
        QTimer guard;
        guard.setSingleShot(true);
        QObject::connect(&guard, &QTimer::timeout, [&] {
            guarded = true;
            d.BitBtn2->click();
        });
        guard.start(5000);
        QTest::mouseClick(d.BitBtn1, Qt::LeftButton);
        // Pass expectEnd as false where the test itself stops the reception or bounds its time;
        // the guard still runs then, but its firing is not reported here.
        if (expectEnd) EXPECT_FALSE(guarded) << "the reception did not end by itself";
    }
    std::string key(const std::string& file, const std::string& section, const std::string& k) {
        TBigIniFile ini(project() + "/" + file);
        return ini.ReadString(section, k, "<none>");
    }
    // Texts in the order shown, so back() is the last thing the user was told.
    std::vector<std::string> messages() const {
        std::vector<std::string> out;
        for (const auto& s : ui_.shown()) out.push_back(s.message.text);
        return out;
    }

    // Made anew for each test with the fixture object, so no bytes or script pass from one test to
    // the next.
    PtyPeer peer_;
};

std::vector<std::string> items(const QComboBox* c) {
    std::vector<std::string> out;
    for (int i = 0; i < c->count(); ++i) out.push_back(c->itemText(i).toStdString());
    return out;
}

TEST_F(LevelTransferTest, EachModeShowsItsListAndOnlyCloseKeepsTheSettings) {
    {
        // The setting has to be on disk before open(), as the dialog takes its starting line from
        // init.INI. The inner scope also closes this copy before the dialog writes the file.
        TBigIniFile ini(ProgramBinFile("init.INI"));
        ini.WriteInteger("Transmisje", "Niwelacja", 3);
        ini.Modified = true;
        ini.UpdateFile();
    }
    auto d = open(1);
    EXPECT_EQ(d->windowTitle(), "Transmisja");
    EXPECT_LE(d->sizeHint().width(), 1366);
    EXPECT_LE(d->sizeHint().height(), 768);
    EXPECT_EQ(d->combo1->count(), 15);
    EXPECT_EQ(d->combo1->currentIndex(), 3);
    EXPECT_TRUE(d->gbdl->isVisible());
    EXPECT_EQ(d->sf_st_d->text(), "1000");
    EXPECT_EQ(d->sf_st_dh->text(), "100");
    d->combo1->setCurrentIndex(4);
    EXPECT_FALSE(d->gbdl->isVisible());
    d->combo1->setCurrentIndex(3);
    // The divisors typed, digits only.
    d->sf_st_d->selectAll();
    // selectAll makes the typing replace the "1000" there before; without it the digits would join
    // the old ones. The "x" is refused, so "25x00" leaves 2500.
    QTest::keyClicks(d->sf_st_d, "25x00");
    d->sf_st_dh->selectAll();
    QTest::keyClicks(d->sf_st_dh, "10");
    EXPECT_EQ(d->sf_st_d->text(), "2500");
    d->reject();  // the close box keeps nothing
    // 1000 is what the reader gives when the file holds no divisor, which shows that the 2500
    // typed above was not written.
    EXPECT_EQ(ReadLevelTransferSettings(ProgramBinFile("init.INI")).distanceDivisor, 1000);
    d = open(1);
    d->sf_st_d->selectAll();
    QTest::keyClicks(d->sf_st_d, "2500");
    d->sf_st_dh->selectAll();
    QTest::keyClicks(d->sf_st_dh, "10");
    d->combo1->setCurrentIndex(3);
    QTest::mouseClick(d->OKBtn, Qt::LeftButton);
    const LevelTransferSettings s = ReadLevelTransferSettings(ProgramBinFile("init.INI"));
    EXPECT_EQ(s.index, 3);
    EXPECT_EQ(s.distanceDivisor, 2500);
    EXPECT_EQ(s.readingDivisor, 10);

    // Mode 3: no Organiser, DiNi or DL 100 lines, the WorkAbout chosen.
    d = open(3);
    const std::vector<std::string> three = items(d->combo1);
    EXPECT_EQ(three.size(), 11u);
    // The four captions missing here account for the count: 15 lines in mode 1 less 4 gives 11.
    for (const char* gone : {"Psion XP, LZ (Polvik)", "Zeiss DiNi", "Topcon DL 100", "Topcon DL 100 - konwersja"})
        EXPECT_EQ(std::count(three.begin(), three.end(), gone), 0) << gone;
    EXPECT_EQ(d->combo1->currentIndex(), 0);
    EXPECT_EQ(three[0], "Psion WorkAbout");
    EXPECT_FALSE(d->gbdl->isVisible());
    // What is saved is the plain position in the list shown. Position 2 is a different instrument
    // in mode 1, where DiNi stands there.
    d->combo1->setCurrentIndex(2);
    QTest::mouseClick(d->OKBtn, Qt::LeftButton);
    EXPECT_EQ(ReadLevelTransferSettings(ProgramBinFile("init.INI")).index, 2);  // as the list stood

    // Mode 2: only DiNi goes; the Organiser stays line 1.
    d = open(2);
    // 15 lines less DiNi gives 14, and the lines after it move up by one: the DL 100 is at 2 here
    // and at 3 in mode 1. Code that uses a line's position must know the mode.
    EXPECT_EQ(d->combo1->count(), 14);
    EXPECT_EQ(d->combo1->itemText(1).toStdString(), "Psion XP, LZ (Polvik)");
    EXPECT_EQ(d->combo1->itemText(2).toStdString(), "Topcon DL 100");
    EXPECT_EQ(LevelTransferCaptions(3), three);
}

TEST_F(LevelTransferTest, TheOptionsPortIsOfferedWholeAndAPortThatFailsIsSaid) {
    auto d = open(1, "COM10");
    // A two-digit port number shows that the name is not cut after its first digit.
    EXPECT_EQ(d->ChosenPort(), "COM10");
    d = open(1, "/nonexistent/tty");
    d->combo1->setCurrentIndex(0);
    // The default expectEnd also checks that a failed opening returns at once instead of waiting
    // for the five-second guard.
    start(*d);
    ASSERT_FALSE(messages().empty());
    EXPECT_NE(messages().back().find("/nonexistent/tty"), std::string::npos) << messages().back();
    // Start is enabled again, so the user can choose another port and retry in the same dialog.
    EXPECT_TRUE(d->BitBtn1->isEnabled());
}

// A naming line, a heading, then the data. A line with two numbers fills two rows and a line with
// one fills one, so these three give 2 + 1 + 2 = 5 rows, with P5 at index 2.
const std::string kNiw = "LINIA1.NIW\r\nNr\tOdczyty\r\n"
                         "12 13\t1523.6 \t2476.1 \t1523.8 \t2476.3 \t25.31 \t24.12\r\n"
                         "P5\t1111.1 \t\t\t\t8.5\r\n"
                         "13 14\t1400.0 \t1500.0 \t1401.0 \t1501.0 \t20 \t21\r\n";

TEST_F(LevelTransferTest, WorkAboutLevellingEndsAtCanAndReplacesOnlyAfterYes) {
    // A task of 20 rows there before.
    levelling::Book old = levelling::EmptyBook();
    // Twenty old rows against five new ones: a task that was merged or overwritten in part would
    // read back with more than five.
    for (int i = 0; i < 20; ++i) old[static_cast<std::size_t>(i)].Number = "OLD" + std::to_string(i);
    levelling::WriteNiwTask(project() + "/LINIA1.niw", old, false, 0, {});
    auto d = open(1);
    d->combo1->setCurrentIndex(0);
    // "\x18" and "after" are separate literals because a hex escape takes every hex digit that
    // follows: "\x18after" would swallow the "a" and the "f".
    peer_.Play({{"", "\x11" + kNiw + "\x18" + "after"}});
    // Queued before start(), because the question comes up while the click on "&Start" is still
    // running.
    ui_.queueAnswer(ui::Button::Yes);
    start(*d);
    peer_.Stop();
    // The leading \x11 is kept in the raw capture; the CAN and what follows it are not.
    EXPECT_EQ(slurp(ProgramBinFile("psion.txt")), "\x11" + kNiw);
    levelling::Book back = levelling::EmptyBook();
    const levelling::NiwReadResult r = levelling::ReadNiwTask(project() + "/LINIA1.niw", back, false, false);
    EXPECT_EQ(r.RowsRead, 5);
    EXPECT_EQ(back[0].Number, "12");
    EXPECT_EQ(back[4].Number, "14");
    EXPECT_DOUBLE_EQ(back[2].IntermediateII, 1111.1);
    EXPECT_EQ(d->ss->text(), "Transmisja zakończona");
    ASSERT_FALSE(ui_.shown().empty());
    EXPECT_EQ(ui_.shown()[0].message.text, "Ciąg niwelacyjny o nazwie: LINIA1 istnieje. Zastąpić istniejący ?");
    // No run folder stays when every file went into a task.
    for (const auto& e : fs::directory_iterator(ProgramDir + "/bin"))
        EXPECT_NE(e.path().filename().string().rfind("polvik-", 0), 0u) << e.path();
}

TEST_F(LevelTransferTest, StopEndsASilentPeerAndConvertsNothing) {
    auto d = open(1);
    d->combo1->setCurrentIndex(0);
    // A whole, convertible file but no CAN after it. That no task appears is therefore due to the
    // stop and not to broken data.
    peer_.Play({{"", "LINIA2.NIW\r\nh\r\n1 2\t1 \t2 \t3 \t4 \t5 \t6\r\n"}});
    // Armed before start(), which blocks; it fires among the events handled during the reception,
    // and so also shows that the stop button is enabled by then.
    QTimer::singleShot(600, d.get(), [&] {
        EXPECT_TRUE(d->BitBtn2->isEnabled());
        QTest::mouseClick(d->BitBtn2, Qt::LeftButton);
    });
    start(*d, false);
    peer_.Stop();
    EXPECT_FALSE(d->BitBtn2->isEnabled());
    EXPECT_TRUE(d->OKBtn->isEnabled());
    EXPECT_FALSE(fs::exists(project() + "/LINIA2.niw"));
    // The ticker keeps what came last.
    EXPECT_EQ(d->ss->text().size(), 26);
    EXPECT_TRUE(d->ss->text().endsWith(QStringLiteral("5 \t6\r\n")));
}

TEST_F(LevelTransferTest, OrganiserLevellingEndsAtTheBrace) {
    auto d = open(1);
    d->combo1->setCurrentIndex(1);
    // The whole transfer is one line of text: "#" ends the file name, "&" ends a line, "!" ends
    // the file and "}" the transmission.
    peer_.Play({{"", "?NIW1.odb#$7\t1520.0\t1519.8\t31.6&$8\t0987.4\t0987.6\t29.9&!}"}});
    start(*d);
    peer_.Stop();
    // Key 3 is stored whole, 31.6 as 32 and 29.9 as 30, while the readings keep their tenths and
    // lose the leading zero: 0987.6 becomes 987.6.
    EXPECT_EQ(key("NIW1.niw", "1", "3"), "32");
    EXPECT_EQ(key("NIW1.niw", "2", "3"), "30");
    EXPECT_EQ(key("NIW1.niw", "1", "4"), "1520");
    EXPECT_EQ(key("NIW1.niw", "2", "5"), "987.6");
}

TEST_F(LevelTransferTest, TraverseModeLeavesTheLevellingFilesAlone) {
    auto d = open(2);
    d->combo1->setCurrentIndex(0);
    // Four coordinate lines for the tie points, then lines of angle, distance and the next point's
    // number.
    const std::string cgn = "CIAG1.CGN\r\nh\r\n5000\t6000\tP1\r\n5100\t6100\tP2\r\n5200\t6200\tK1\r\n"
                            "5300\t6300\tK2\r\n123.4567\t212.345\t15\r\n150.0000\t100.1\tK1\r\n200\t0\tK2\r\n";
    // The levelling file comes first in the same stream, so the test also shows that passing over
    // it does not lose the traverse behind it.
    peer_.Play({{"", kNiw + cgn + "\x18"}});
    start(*d);
    peer_.Stop();
    EXPECT_FALSE(fs::exists(project() + "/LINIA1.niw"));
    EXPECT_EQ(key("CIAG1.plg", "1", "3"), "123.4567");
    EXPECT_EQ(key("CIAG1.plg", "2", "1"), "15");
    // 212.345 is stored with two decimals, as 212.35.
    EXPECT_EQ(key("CIAG1.plg", "1", "4"), "212.35");
}

TEST_F(LevelTransferTest, TraverseModeTakesTheOrganiserOnItsLine) {
    auto d = open(2);
    d->combo1->setCurrentIndex(1);
    peer_.Play({{"", "?CIAG2.CGN#h&h&5000\t6000\tP1&5100\t6100\tP2&5200\t6200\tK1&5300\t6300\tK2&"
                     "123.4567\t212.345\t15&150\t100.1\tK1&200\t0\tK2&!}"}});
    start(*d);
    peer_.Stop();
    // The station is the second tie point, and the number on an angle line becomes the number of
    // the next row: P2, then 15, then K1. Section N4 holds the fourth tie point, K2.
    EXPECT_EQ(key("CIAG2.plg", "1", "1"), "P2");
    EXPECT_EQ(key("CIAG2.plg", "2", "1"), "15");
    EXPECT_EQ(key("CIAG2.plg", "3", "1"), "K1");
    EXPECT_EQ(key("CIAG2.plg", "N4", "4"), "6300");
}

// "Konwersja z Psion WorkAbout": the chosen file only, under its files'
// whole names; a cancelled dialog converts nothing, not even what an
// earlier run left in bin.
TEST_F(LevelTransferTest, TheWorkAboutFileConvertsOnlyWhatWasChosen) {
    std::ofstream(ProgramBinFile("STARY.NIW"), std::ios::binary) << "STARY.NIW\r\nh\r\n1 2\t1 \t2 \t3 \t4 \t5 \t6\r\n";
    const std::string chosen = root_ + "/psion.txt";
    std::ofstream(chosen, std::ios::binary) << "DLUGANAZWA1.NIW\r\nh\r\n1 2\t1 \t2 \t3 \t4 \t5 \t6\r\n"
                                               "DLUGANAZWA2.NIW\r\nh\r\n3 4\t1 \t2 \t3 \t4 \t5 \t6\r\n";
    // Empty stands for a cancelled dialog. The hook below reads it at the moment of the call, so
    // one dialog object serves both rounds.
    std::optional<std::string> answer;
    std::vector<std::string> filters;
    // The hook is shared by the whole program and this lambda refers to locals of the test, so it
    // has to be reset before the test returns.
    calc::TaskFileDialog() = [&](const calc::FileDialogRequest& r) {
        filters.push_back(r.filter);
        return answer;
    };
    auto d = open(1);
    d->combo1->setCurrentIndex(9);
    start(*d);
    // Comparing the whole vector also checks that one start asks for one file.
    EXPECT_EQ(filters, std::vector<std::string>{"Psion|*.txt|Wszystkie pliki|*.*"});
    EXPECT_FALSE(fs::exists(project() + "/STARY.niw"));
    answer = chosen;
    start(*d);
    calc::TaskFileDialog() = nullptr;
    // The two names are alike in their first ten characters and differ in the eleventh, so a
    // shortened name would make the second file replace the first.
    EXPECT_EQ(key("DLUGANAZWA1.niw", "1", "1"), "1");
    EXPECT_EQ(key("DLUGANAZWA2.niw", "1", "1"), "3");
    EXPECT_FALSE(fs::exists(project() + "/STARY.niw"));
    EXPECT_EQ(d->Transfer().Written().size(), 2u);
}

// "Topcon DL 100": the peer starts with "A,01,Z,", sends a record only after
// each answer and ends with "Z,&,"; the readings go over the divisor typed.
TEST_F(LevelTransferTest, Dl100AnswersEveryLineAndDividesByTheTypedDivisors) {
    auto d = open(1);
    d->combo1->setCurrentIndex(3);
    ASSERT_TRUE(d->gbdl->isVisible());
    d->sf_st_dh->selectAll();
    QTest::keyClicks(d->sf_st_dh, "10");
    const std::string ack = "\x06,R,\r\n";
    // The first string of a step is what the peer waits for, the second what it then sends. An
    // empty first string sends at once; a missing answer holds the script until the guard stops
    // the reception.
    peer_.Play({{"", "A,01,Z,\r\n"},
                {ack, "a,1,L5,\r\n"},
                {ack, "g,1,152346,25432,0,0,0,15,\r\n"},
                {ack, "i,1,140010,26000,0,0,0,16,\r\n"},
                {ack, "v,\r\n"},
                {ack, "Z,&,\r\n"}});
    start(*d);
    peer_.Stop();
    EXPECT_TRUE(peer_.Finished());
    // One answer is compared in full; Finished() covers the later ones, since the peer sends its
    // next line only after an answer.
    EXPECT_EQ(peer_.Received().substr(0, ack.size()), ack);
    EXPECT_EQ(key("L5.niw", "1", "1"), "15");
    // 152346 over the typed 10 gives 15234.6. The distance goes over the untouched 1000: 25432
    // gives 25.432.
    EXPECT_EQ(key("L5.niw", "1", "4"), "15234.6");
    EXPECT_EQ(key("L5.niw", "1", "3"), "25.43");  // with the options' two decimals
    EXPECT_EQ(key("L5.niw", "2", "1"), "16");
    EXPECT_NE(slurp(ProgramBinFile("dl100")).find("g,1,152346"), std::string::npos);
    EXPECT_EQ(d->MemoText().find("BAUD RATE: 9600, CHAR/PARITY: 7/EVEN, STOP BITS: 1, CRLF - ON") == std::string::npos,
              false);
    // front() on an empty list would be undefined, but gtest evaluates the streamed text only when
    // the check fails, and then there is a message.
    EXPECT_TRUE(messages().empty()) << messages().front();
}

// A DL 100 that never starts ends at "&Przerwij transmisję", unsaid.
TEST_F(LevelTransferTest, ASilentDl100EndsAtTheStopAndWritesNothing) {
    auto d = open(1);
    d->combo1->setCurrentIndex(3);
    // The port opens and stays quiet, so this is a different case from a port that cannot be
    // opened.
    peer_.Play({{"", ""}});
    QTimer::singleShot(400, d.get(), [&] { QTest::mouseClick(d->BitBtn2, Qt::LeftButton); });
    start(*d, false);
    peer_.Stop();
    EXPECT_TRUE(peer_.Received().empty());  // no answer before "A,01,Z,"
    EXPECT_TRUE(d->Transfer().Written().empty());
    EXPECT_TRUE(messages().empty()) << messages().front();
    // The raw file is there even though no byte came.
    EXPECT_TRUE(fs::exists(ProgramBinFile("dl100")));
}

// "Zeiss DiNi" through the serial terminal on the port chosen, whole: what
// it captured is converted once it closes with OK.
TEST_F(LevelTransferTest, DiniComesThroughTheTerminalOnTheChosenPort) {
    auto d = open(1);
    d->combo1->setCurrentIndex(2);
    // Builds one fixed-width record. A field must fit its columns: the name has the four from 45
    // to 48, and the "|" at 49 is written after it.
    auto line = [](const std::string& number, const std::string& kind, const std::string& reading,
                   const std::string& dist, const std::string& method, const std::string& name) {
        std::string s(100, ' ');
        // Takes columns counted from 1. Text replaces the same number of blanks, so the fields
        // behind it keep their places, and an empty field changes nothing.
        auto put = [&](std::size_t col, const std::string& t) { s.replace(col - 1, t.size(), t); };
        put(1, "For M5|Adr    1|KD1");
        put(22, number);
        put(39, method);
        put(45, name);
        put(49, "|");
        put(50, kind);
        put(53, reading);
        put(76, dist);
        return s + "\r";  // CR alone ends a line
    };
    peer_.Play({{"", line("", "", "", "", "  RV", "  12") + line("1", "Rb", "1.50000", "10.00", "", "") +
                         line("2", "Rf", "1.40000", "11.00", "", "")}});
    std::string status;
    int tries = 0;
    // The terminal is modal and start() waits for it, so this function polls from timers inside
    // the terminal's own event loop and arms itself again every 20 ms. It refers to itself, so it
    // must outlive the last timer.
    std::function<void()> drive = [&] {
        auto* t = qobject_cast<devices::Tterminal_dlg*>(QApplication::activeModalWidget());
        if (!t || t->Captured() < 300) {
            // Five seconds: the terminal is closed and the test fails.
            if (++tries > 250) {
                // 250 tries of 20 ms make the five seconds. Closing the terminal is what lets
                // start() return; without it the test would hang.
                ADD_FAILURE() << "the terminal did not capture the data";
                if (t) QTest::mouseClick(t->BitBtn2, Qt::LeftButton);
                return;
            }
            QTimer::singleShot(20, drive);
            return;
        }
        // Three records of 100 columns and a CR make 303 bytes, so at 300 the last fields of the
        // third one have arrived.
        EXPECT_EQ(t->DeviceCode(), kDiniTerminal);
        // Copied before the click, because the label belongs to a terminal that the click closes.
        status = t->StatusLine[0]->text().toStdString();
        QTest::mouseClick(t->BitBtn1, Qt::LeftButton);
    };
    QTimer::singleShot(0, drive);
    start(*d, false);
    peer_.Stop();
    EXPECT_NE(status.find(peer_.Device()), std::string::npos) << status;
    // The blanks before the name are dropped: "  12" gives 12.niw.
    EXPECT_EQ(key("12.niw", "1", "1"), "1");
    EXPECT_EQ(key("12.niw", "2", "1"), "2");
    // 1.40000 is stored a thousand times larger. Compared as a number, so the way it is written
    // does not matter.
    EXPECT_DOUBLE_EQ(std::stod(key("12.niw", "2", "4")), 1400);
    EXPECT_NE(d->MemoText().find("Predkosc - 9600"), std::string::npos);
}

// "Sokkia SDL" ends at ETX; sdl.log keeps it.
TEST_F(LevelTransferTest, SdlEndsAtEtx) {
    auto d = open(1);
    d->combo1->setCurrentIndex(6);
    // The literal is split after \x03 because the "1" that follows is a hex digit and would become
    // part of the escape. The record behind the mark has a reading, so it would show up as section
    // 3 if it were taken.
    peer_.Play({{"", "SDL30,1,2,LINA\r\n1,0045,,,1,25.310,1.52346\r\n1,0046,,,2,24.120,\r\n\x03"
                     "1,0047,,,2,24.120,1.40000\r\n"}});
    start(*d);
    peer_.Stop();
    EXPECT_EQ(key("LINA.niw", "1", "1"), "45");
    EXPECT_DOUBLE_EQ(std::stod(key("LINA.niw", "1", "3")), 25.31);
    // 1.52346 becomes 1523.46 and is stored with one decimal.
    EXPECT_EQ(key("LINA.niw", "1", "4"), "1523.5");
    EXPECT_EQ(key("LINA.niw", "2", "1"), "46");
    EXPECT_EQ(key("LINA.niw", "2", "4"), "<none>");  // an empty reading is not written
    EXPECT_EQ(key("LINA.niw", "3", "1"), "<none>");
    const std::string log = slurp(ProgramBinFile("sdl.log"));
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.back(), '\x03');
}

TEST_F(LevelTransferTest, NoTransferIsSaid) {
    auto d = open(3);
    // CAN ends this reception in the normal way, so the message comes from finding no file in the
    // data and not from a stop.
    peer_.Play({{"", "nothing\r\n\x18"}});
    start(*d);
    peer_.Stop();
    ASSERT_FALSE(messages().empty());
    EXPECT_EQ(messages().back(), kNoTransfer);
}

}  // namespace
}  // namespace kavro::transfer
