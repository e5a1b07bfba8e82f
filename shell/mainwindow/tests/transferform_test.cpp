// Field data transfer in the program on the sample project: from the
// tachymetry window's "Transmisje z rejestratorów" a Leica on the options'
// port sends its GSI through the serial terminal and a Sokkia SDR 33 file is
// converted; the tasks are in the project tree's "Tachimetria" branch and
// compute in the tachymetry window, the coordinates in the point-table
// window. The transformation window's "Transmituj z instrumentu" reads
// through the same terminal.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <utility>

#include "compute/basic/window/Tobliczfrm.h"
#include "compute/tachymetry/window/Ttachimetrfrm.h"
#include "compute/transform/transformcontroller.h"
#include "compute/transform/window/TTransfrm.h"
#include "core/services/geometry/geometry.h"
#include "core/services/window/Todchfrm.h"
#include "core/store/Ttabele.h"
#include "devices/serial/testsupport/ptypeer.h"
#include "devices/tachymetry/transfercommon.h"
#include "devices/window/Tterminal_dlg.h"
#include "devices/window/Ttransmisje_dlg.h"
#include "devices/window/tachytransfer.h"
#include "platform/testsupport/qt_widgets_environment.h"
#include "shell/mainwindow/tests/calcform_steps.h"
#include "shell/mainwindow/transformform.h"
#include "shell/session/session.h"

namespace transferform_test {

using kavro::devices::Tterminal_dlg;
using kavro::devices::testsupport::ProcessUntil;
using kavro::devices::testsupport::PtyPeer;
using kavro::mainwindow::CommandId;
using kavro::mainwindow::TCalcForm;
using kavro::transfer::Ttransmisje_dlg;

constexpr double kRho = 63.66197724;

// A GSI8 word: index, information, the value's sign and eight digits.
std::string word(const char* wi, const char* info, long long v) {
    char buf[24];
    std::snprintf(buf, sizeof buf, "%s%s%c%08lld ", wi, info, v < 0 ? '-' : '+', v < 0 ? -v : v);
    return buf;
}

std::string rec33(const std::string& type, const std::vector<std::string>& fields) {
    std::string l = type;
    for (std::string f : fields) {
        f.resize(16, ' ');
        l += f;
    }
    return l + "\r\n";
}

class TransferFormTest : public SampleCalcFixture {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(SampleCalcFixture::SetUp());
        ASSERT_TRUE(peer.ok());
        GlobalOptions->RecorderPort = peer.Device();
        GlobalOptions->TransferMode40 = false;
        auto table = ProjectTableList->AcquireTable(SampleTableName);
        ASSERT_TRUE(table);
        for (PointRecord* p : {&station, &reference}) ASSERT_TRUE(FindPoint(*p, nullptr, table.get())) << p->number;
    }
    // Runs `act` on the modal window of type W as soon as it shows (five
    // seconds at most).
    template <class W>
    void onModal(std::function<void(W&)> act, int tries = 500) {
        QTimer::singleShot(10, [this, act, tries] {
            if (auto* w = qobject_cast<W*>(QApplication::activeModalWidget())) return act(*w);
            if (tries > 0) return onModal<W>(act, tries - 1);
            ADD_FAILURE() << "no modal window came";
        });
    }
    // The terminal: the instrument sends `bytes`, then OK.
    void sendThroughTerminal(const std::string& bytes) {
        onModal<Tterminal_dlg>([this, bytes](Tterminal_dlg& t) {
            terminals++;
            EXPECT_TRUE(t.Port().IsOpen()) << t.Port().ErrorText();
            EXPECT_TRUE(peer.Send(bytes));
            EXPECT_TRUE(ProcessUntil([&] { return t.Captured() == bytes.size(); }));
            QTest::mouseClick(t.BitBtn1, Qt::LeftButton);
        });
    }
    std::string gsi() const {
        const double az = std::atan2(reference.Y - station.Y, reference.X - station.X) * kRho;
        const double d = std::hypot(reference.X - station.X, reference.Y - station.Y);
        // Station 5001 (i 1.5), its reference 5002 at direction 0, two
        // pickets, and a coordinate line of picket 9202.
        std::string out = word("41", "0001", 88) + word("42", "....", 5001) + word("43", "....", 1500) + "\r\n";
        out += "410002+00000077 \r\n";
        out += word("11", "0003", 5002) + word("21", ".322", 0) + word("22", ".322", 10000000) +
               word("31", "..00", std::llround(d * 1000)) + word("87", "..10", 1500) + "\r\n";
        for (int k = 1; k <= 2; ++k)
            out += word("11", "0004", 9200 + k) + word("21", ".322", std::llround(1e5 * (50.0 * k - az + 400))) +
                   word("22", ".322", 10000000) + word("31", "..00", 10000 * k) + word("87", "..10", 1500) +
                   "\r\n";
        out += word("11", "0005", 9202) + word("81", "..00", 6543210) + word("82", "..00", 1234560) +
               word("83", "..00", 100000) + "\r\n";
        return out;
    }
    // The task names under "Obliczenia > Tachimetria" of the project tree;
    // the one named `open` is opened.
    std::vector<std::string> tachymetryBranch(const std::string& open = {}) {
        std::vector<std::string> out;
        QAction* projects = kavro::mainwindow::CommandAction(*form, CommandId::Projekt1);
        projects->trigger();
        Tfrmprojekf* frame = kavro::mainwindow::ProjectTreeFrame(*form);
        if (!frame) return out;
        kavro::project::ProjectTree& tree = frame->Tree();
        tree.Root()->Refresh();
        kavro::project::TreeRow* p = tree.FindProjectRow(SampleProjectName);
        if (!p) return out;
        tree.Model.Expand(p);
        for (int i = 0; i < p->Count(); ++i)
            if (p->Child(i)->Text == "Obliczenia") {
                kavro::project::TreeRow* calc = p->Child(i);
                tree.Model.Expand(calc);
                for (int j = 0; j < calc->Count(); ++j)
                    if (calc->Child(j)->Text == "Tachimetria") {
                        kavro::project::TreeRow* t = calc->Child(j);
                        tree.Model.Expand(t);
                        for (int k = 0; k < t->Count(); ++k) {
                            // "5001.tch - 17-12-2026 [bajtów: 296]"
                            const std::string text = t->Child(k)->Text;
                            out.push_back(text.substr(0, text.find(" - ")));
                            if (out.back() == open) {
                                tree.FocusRow(t->Child(k));
                                tree.OpenFocused();
                                QApplication::processEvents();
                            }
                        }
                    }
            }
        return out;
    }

    // The task `task`, opened from the tree's branch, is station 5001's and
    // computes: `picket` then lies `distance` m and `direction` g clockwise of
    // north from the station.
    void expectStationComputes(const std::string& task, const std::string& picket, double distance,
                               double direction) {
        const std::vector<std::string> branch = tachymetryBranch(task);
        EXPECT_NE(std::find(branch.begin(), branch.end(), task), branch.end());
        const QString title = QString::fromStdString("Tachimetria (" + task + ")");
        std::vector<TCalcForm*> opened = calcWindowsWhere(
            [&title](const TCalcForm& f) { return f.ModuleKind == 11 && f.windowTitle() == title; });
        ASSERT_EQ(opened.size(), 1u);
        auto& st = *static_cast<Ttachimetrfrm*>(opened.front()->Content());
        EXPECT_EQ(st.edit1->text(), "5001");
        onModal<Todchfrm>([](Todchfrm& m) { m.BitBtn1->click(); }, 50);
        st.Frame().ComputeAction->trigger();
        QApplication::processEvents();
        ASSERT_TRUE(st.Controller().Results.Computed);
        auto table = ProjectTableList->AcquireTable(SampleTableName);
        PointRecord p{picket, 1e20, 1e20, 1e20, ""};
        ASSERT_TRUE(FindPoint(p, nullptr, table.get()));
        EXPECT_NEAR(p.X, station.X + distance * std::cos(direction / kRho), 0.01);
        EXPECT_NEAR(p.Y, station.Y + distance * std::sin(direction / kRho), 0.01);
        st.Controller().Modified = false;
    }

    PtyPeer peer;
    PointRecord station{"5001", 1e20, 1e20, 1e20, ""};
    PointRecord reference{"5002", 1e20, 1e20, 1e20, ""};
    int terminals = 0;
};

TEST_F(TransferFormTest, ReceivedAndConvertedTasksComputeAndTheirPointsAreStored) {
    kavro::mainwindow::CommandAction(*form, CommandId::Tachimetria1)->trigger();
    QApplication::processEvents();
    ASSERT_EQ(calcWindows(11).size(), 1u);
    auto& w = *static_cast<Ttachimetrfrm*>(calcWindows(11).front()->Content());
    ASSERT_TRUE(w.transm->isEnabled());

    const std::string sdrFile = sampleProject() + "/../sdr33.txt";
    std::ofstream(sdrFile, std::ios::binary)
        << rec33("02TP", {"7001", "", "", "", "1.550"}) + rec33("09F1", {"7001", "9301", "10.000", "100.0000", "10.0000"});
    std::string closing;
    onModal<Ttransmisje_dlg>([&](Ttransmisje_dlg& d) {
        EXPECT_EQ(d.windowTitle(), "Transmisja tachimetrii");
        // "Leica GSI" through the terminal.
        d.combo1->setCurrentIndex(d.combo1->findText("Leica GSI"));
        sendThroughTerminal(gsi());
        QTest::mouseClick(d.BitBtn1, Qt::LeftButton);
        EXPECT_EQ(terminals, 1);
        // "Sokkia SDR 33" converts a file.
        d.TabSet->setCurrentIndex(1);
        d.combo2->setCurrentIndex(d.combo2->findText("Sokkia SDR 33"));
        saveAs = sdrFile;
        QTest::mouseClick(d.BitBtn3, Qt::LeftButton);
        QTest::mouseClick(d.OKBtn, Qt::LeftButton);
    });
    const std::size_t before = ui.shown().size();
    w.transm->trigger();
    QApplication::processEvents();
    std::vector<std::string> shown;
    for (std::size_t i = before; i < ui.shown().size(); ++i) shown.push_back(ui.shown()[i].message.text);
    EXPECT_EQ(shown, (std::vector<std::string>{"Konwersja zakończona\r\nWczytano stanowisk: 1",
                                               "Konwersja zakończona\r\nWczytano stanowisk: 1"}));
    peer.Stop();
    EXPECT_EQ(peer.Received(), "");  // the terminal answered nothing

    // Both tasks in the tree's branch; the choices kept for the next time.
    const std::vector<std::string> branch = tachymetryBranch();
    EXPECT_NE(std::find(branch.begin(), branch.end(), "5001.tch"), branch.end());
    EXPECT_NE(std::find(branch.begin(), branch.end(), "7001.tch"), branch.end());
    EXPECT_EQ(kavro::transfer::ReadTransferChoice(ProgramBinFile("transm.cfg")).conversion, 31);
    // The coordinate line is in the point-table window.
    EXPECT_TRUE(pointTableShows("9202"));

    // The received station, opened from the tree, computes.
    w.Controller().Modified = false;
    // Picket 9201 at 10 m, 50 g clockwise of north from the station.
    expectStationComputes("5001.tch", "9201", 10, 50);
}

// "Kern - Alphacord" on its own port: the recorder gets its NUL and sends
// its memory up to the "E" line; the station, oriented on its reference at
// direction 0, is in the tree and computes.
TEST_F(TransferFormTest, KernAlphacordIsReceivedAndItsStationComputes) {
    kavro::mainwindow::CommandAction(*form, CommandId::Tachimetria1)->trigger();
    QApplication::processEvents();
    ASSERT_EQ(calcWindows(11).size(), 1u);
    auto& w = *static_cast<Ttachimetrfrm*>(calcWindows(11).front()->Content());

    const double az = std::atan2(reference.Y - station.Y, reference.X - station.X) * kRho;
    const double d = std::hypot(reference.X - station.X, reference.Y - station.Y);
    ASSERT_LT(d, 9999.0);
    char line[96];
    std::string memory = "1 5001       1.500\r\n";
    std::snprintf(line, sizeof line, "3 %-10s        0000000  1000000  %07lld  1.5\r\n", "5002", std::llround(d * 1000));
    memory += line;
    for (int k = 1; k <= 2; ++k) {
        const double hz = std::fmod(50.0 * k - az + 800, 400);
        std::snprintf(line, sizeof line, "4 %-10d        %07lld  1000000  %07d  1.5\r\n", 9200 + k,
                      std::llround(hz * 1e4), 10000 * k);
        memory += line;
    }
    memory += "E\r\n";
    peer.Play({{std::string(1, '\0'), memory}});

    onModal<Ttransmisje_dlg>([&](Ttransmisje_dlg& d) {
        d.combo1->setCurrentIndex(d.combo1->findText("Kern - Alphacord"));
        QTest::mouseClick(d.BitBtn1, Qt::LeftButton);
        QTest::mouseClick(d.OKBtn, Qt::LeftButton);
    });
    const std::size_t before = ui.shown().size();
    w.transm->trigger();
    QApplication::processEvents();
    std::vector<std::string> shown;
    for (std::size_t i = before; i < ui.shown().size(); ++i) shown.push_back(ui.shown()[i].message.text);
    EXPECT_EQ(shown, std::vector<std::string>{"Konwersja zakończona\r\nWczytano stanowisk: 1"});
    peer.Stop();
    EXPECT_EQ(peer.Received(), std::string(1, '\0'));

    w.Controller().Modified = false;
    // Picket 9202 at 20 m, 100 g clockwise of north from the station.
    expectStationComputes("5001.tch", "9202", 20, 100);
}

// "Nikon 700, DTM-352" converts a RAW file: its station, oriented on the
// backsight's circle reading, computes, and its typed point is in the
// point-table window.
TEST_F(TransferFormTest, NikonRawFileConvertsAndItsStationComputes) {
    kavro::mainwindow::CommandAction(*form, CommandId::Tachimetria1)->trigger();
    QApplication::processEvents();
    ASSERT_EQ(calcWindows(11).size(), 1u);
    auto& w = *static_cast<Ttachimetrfrm*>(calcWindows(11).front()->Content());

    const double az = std::atan2(reference.Y - station.Y, reference.X - station.X) * kRho;
    char ss[160];
    // The circle reads 0 on the backsight, so the picket's azimuth is 50 g
    // when its circle reading is 50 - az; the azimuth field is not the circle.
    std::snprintf(ss, sizeof ss, "ST,5001,,5002,,1.500,123.4567,0.0000\r\nSS,9211,1.500,10.000,%.5f,100.0000,08:00:00,\r\n",
                  std::fmod(50.0 - az + 800, 400.0));
    const std::string rawFile = sampleProject() + "/../nikon.raw";
    std::ofstream(rawFile, std::ios::binary)
        << "CO,Nikon RAW data format V2.00\r\nCO,Dist Units: Metres\r\nCO,Angle Units: Gons\r\n" << ss
        << "MP,9212,,6543.210,1234.560,100.000,\r\n";
    onModal<Ttransmisje_dlg>([&](Ttransmisje_dlg& d) {
        d.TabSet->setCurrentIndex(1);
        d.combo2->setCurrentIndex(d.combo2->findText("Nikon 700, DTM-352"));
        saveAs = rawFile;
        QTest::mouseClick(d.BitBtn3, Qt::LeftButton);
        QTest::mouseClick(d.OKBtn, Qt::LeftButton);
    });
    const std::size_t before = ui.shown().size();
    w.transm->trigger();
    QApplication::processEvents();
    std::vector<std::string> shown;
    for (std::size_t i = before; i < ui.shown().size(); ++i) shown.push_back(ui.shown()[i].message.text);
    EXPECT_EQ(shown, std::vector<std::string>{"Konwersja zakończona\r\nWczytano stanowisk: 1"});
    peer.Stop();
    EXPECT_TRUE(pointTableShows("9212"));

    w.Controller().Modified = false;
    expectStationComputes("5001.tch", "9211", 10, 50);
}

// A REC E line with each text placed from its column (from 1).
std::string recE(std::initializer_list<std::pair<std::size_t, std::string>> parts) {
    std::string l;
    for (const auto& [column, text] : parts) {
        if (l.size() < column - 1 + text.size()) l.resize(column - 1 + text.size(), ' ');
        l.replace(column - 1, text.size(), text);
    }
    return l + "\r\n";
}

// "Elta R" in the 4.0 mode receives on the options' port until the
// instrument's "END": the station computes from the tree, and the
// coordinate line is in the point-table window.
TEST_F(TransferFormTest, EltaRReceivesOnItsPortUntilEnd) {
    GlobalOptions->TransferMode40 = true;
    kavro::mainwindow::CommandAction(*form, CommandId::Tachimetria1)->trigger();
    QApplication::processEvents();
    ASSERT_EQ(calcWindows(11).size(), 1u);
    auto& w = *static_cast<Ttachimetrfrm*>(calcWindows(11).front()->Content());

    const double az = std::atan2(reference.Y - station.Y, reference.X - station.X) * kRho;
    const double d = std::hypot(reference.X - station.X, reference.Y - station.Y);
    // The instrument set to the options' angle unit: its values are taken as they stand.
    kavro::transfer::AngleUnit unit;
    unit.options = kavro::geometry::GeometryOptions::From(*GlobalOptions);
    char v[32], zenith[32];
    std::snprintf(v, sizeof v, "%.4f", unit.FromGrads(std::fmod(50.0 - az + 800, 400.0)));
    std::snprintf(zenith, sizeof zenith, "%.4f", unit.FromGrads(100));
    char dist[32];
    std::snprintf(dist, sizeof dist, "%.3f", d);
    const std::string data =
        recE({{1, "For M5|Adr 00010|"}, {22, "PODANE th 1.500 ih 1.500 "}}) + recE({{22, "a5001"}}) +
        recE({{1, "For M5|Adr 00011|"}, {22, "5002"}, {35, "#"}, {50, "SD"}, {53, dist}, {73, "Hz"}, {76, "0.0000"},
              {96, "V1"}, {99, zenith}}) +
        recE({{1, "For M5|Adr 00012|"}, {18, "PI"}, {22, "9301"}, {50, "SD"}, {53, "10.000"}, {73, "Hz"}, {76, v},
              {96, "V1"}, {99, zenith}}) +
        recE({{1, "For M5|Adr 00013|"}, {22, "9302"}, {50, "y"}, {53, "1234.560"}, {73, "x"}, {76, "6543.210"},
              {96, "h"}, {99, "100.000"}});
    std::string memo;
    onModal<Ttransmisje_dlg>([&](Ttransmisje_dlg& d) {
        d.combo1->setCurrentIndex(d.combo1->findText("Elta R"));
        // The instrument sends once the port is open and waiting.
        QTimer::singleShot(300, [&] { EXPECT_TRUE(peer.Send("\x11" + data + "END\r\n")); });
        QTest::mouseClick(d.BitBtn1, Qt::LeftButton);
        memo = d.MemoText();
        QTest::mouseClick(d.OKBtn, Qt::LeftButton);
    });
    const std::size_t before = ui.shown().size();
    w.transm->trigger();
    QApplication::processEvents();
    std::vector<std::string> shown;
    for (std::size_t i = before; i < ui.shown().size(); ++i) shown.push_back(ui.shown()[i].message.text);
    EXPECT_EQ(shown, std::vector<std::string>{"Konwersja zakończona\r\nWczytano stanowisk: 1"});
    EXPECT_EQ(memo.rfind("Menu->Interface: Format: REC E, Parzystość: bez, Prędkość: 9600", 0), 0u) << memo;
    peer.Stop();
    EXPECT_EQ(peer.Received(), "");
    std::ifstream log(ProgramBinFile("transm.log"), std::ios::binary);
    const std::string logged((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
    EXPECT_EQ(logged, data + "END");
    EXPECT_TRUE(pointTableShows("9302"));

    w.Controller().Modified = false;
    expectStationComputes("5001.tch", "9301", 10, 50);
}

// "Psion XP, LZ (program Polvik)" on the options' port: the organiser sends
// a station file and one named to reach out of the program's folder; the
// station's task is in the tree and computes, its picket in the point-table
// window, and the other file is written nowhere.
TEST_F(TransferFormTest, PsionOrganiserStationFileIsReceivedAndComputes) {
    kavro::mainwindow::CommandAction(*form, CommandId::Tachimetria1)->trigger();
    QApplication::processEvents();
    ASSERT_EQ(calcWindows(11).size(), 1u);
    auto& w = *static_cast<Ttachimetrfrm*>(calcWindows(11).front()->Content());

    const double az = std::atan2(reference.Y - station.Y, reference.X - station.X) * kRho;
    const double d = std::hypot(reference.X - station.X, reference.Y - station.Y);
    char file[200];
    // The reference at direction 0, the picket 50 g clockwise of north; the
    // handheld keeps angles in the unit the program is set to.
    kavro::transfer::AngleUnit unit;
    unit.options = kavro::geometry::GeometryOptions::From(*GlobalOptions);
    std::snprintf(file, sizeof file, "$5002\t%.3f\t0\t%.8f\t1.5&9231\t10\t%.8f\t%.8f\t1.5&5001\t0\t\t0\t1.5&", d,
                  unit.FromGrads(100), unit.FromGrads(std::fmod(50.0 - az + 800, 400.0)), unit.FromGrads(100));
    const std::string hIni = ProgramBinFile("h.INI");
    const bool hadIni = std::filesystem::exists(hIni);
    const std::string iniBefore = hadIni ? [&] {
        std::ifstream in(hIni, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }() : std::string();
    peer.Play({{"", "?STAN5001.TCH#" + std::string(file) + "!?../../h.INI#[x]&!}"}});
    onModal<Ttransmisje_dlg>([&](Ttransmisje_dlg& d) {
        d.combo1->setCurrentIndex(d.combo1->findText("Psion XP, LZ (program Polvik)"));
        QTest::mouseClick(d.BitBtn1, Qt::LeftButton);
        EXPECT_NE(d.MemoText().find("POLVIK -> Transmisje -> Tachimetria"), std::string::npos) << d.MemoText();
        QTest::mouseClick(d.OKBtn, Qt::LeftButton);
    });
    const std::size_t before = ui.shown().size();
    w.transm->trigger();
    QApplication::processEvents();
    std::vector<std::string> shown;
    for (std::size_t i = before; i < ui.shown().size(); ++i) shown.push_back(ui.shown()[i].message.text);
    EXPECT_EQ(shown, std::vector<std::string>{"Konwersja zakończona\r\nWczytano stanowisk: 1\r\nNie odczytano (1):\r\n"
                                              "../../h.INI: pominięty (nie jest plikiem stanowiska .tch)"});
    peer.Stop();
    EXPECT_EQ(peer.Received(), "");
    EXPECT_EQ(terminals, 0);  // the organiser is read on the dialog's own port
    EXPECT_EQ(std::filesystem::exists(hIni), hadIni);
    if (hadIni) {
        std::ifstream in(hIni, std::ios::binary);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()), iniBefore);
    }

    w.Controller().Modified = false;
    expectStationComputes("STAN5001.tch", "9231", 10, 50);
    EXPECT_TRUE(pointTableShows("9231"));
}

TEST_F(TransferFormTest, TheTransformationWindowImportsThroughTheTerminal) {
    kavro::mainwindow::CommandAction(*form, CommandId::Transformacja1)->trigger();
    QApplication::processEvents();
    kavro::mainwindow::TTransformForm* tf = nullptr;
    for (QMdiSubWindow* sub : form->MdiArea()->subWindowList())
        if (auto* t = qobject_cast<kavro::mainwindow::TTransformForm*>(sub->widget())) tf = t;
    ASSERT_NE(tf, nullptr);
    QAction* item = tf->Content()->findChild<QAction*>("transm_pm_z_instru");
    ASSERT_NE(item, nullptr);
    tf->Controller().Modified = false;
    sendThroughTerminal("57SI1.8\r\n54TPT1              52.3            21.4            123.456\r\n");
    item->trigger();
    QApplication::processEvents();
    EXPECT_EQ(terminals, 1);
    EXPECT_EQ(tf->Controller().Task.transformed[0].p.number, "T1");
    EXPECT_NEAR(tf->Controller().Task.transformed[0].p.H, 121.656, 1e-9);
    tf->Controller().Modified = false;
}

// The station 5001 as label records: the reference 5002 at direction 0
// (`reference` its label), two pickets at 10 and 20 m, 50 g apart.
std::string labelRecords(const PointRecord& station, const PointRecord& reference, const char* referenceLabel,
                         const char* referenceCode) {
    const double az = std::atan2(reference.Y - station.Y, reference.X - station.X) * kRho;
    const double d = std::hypot(reference.X - station.X, reference.Y - station.Y);
    char line[200];
    std::snprintf(line, sizeof line, "2=5001\r\n3=1.500\r\n%s=5002\r\n4=%s\r\n6=1.500\r\n7=0.0000\r\n8=100.0000\r\n9=%.3f\r\n",
                  referenceLabel, referenceCode, d);
    std::string out = line;
    for (int k = 1; k <= 2; ++k) {
        std::snprintf(line, sizeof line, "5=%d\r\n6=1.500\r\n7=%.4f\r\n8=100.0000\r\n9=%d.000\r\n", 9200 + k,
                      std::fmod(50.0 * k - az + 800, 400), 10 * k);
        out += line;
    }
    return out;
}

// "Geodimetr" receives a job on its own port up to the ">" line and lists
// it in tabela.txt; the "Geodimetr" conversion reads a file with its date
// and time; both tasks are in the tree and the received one computes.
TEST_F(TransferFormTest, GeodimeterIsReceivedAndConvertedAndItsStationComputes) {
    kavro::mainwindow::CommandAction(*form, CommandId::Tachimetria1)->trigger();
    QApplication::processEvents();
    ASSERT_EQ(calcWindows(11).size(), 1u);
    auto& w = *static_cast<Ttachimetrfrm*>(calcWindows(11).front()->Content());

    std::filesystem::remove(ProgramBinFile("tabela.txt"));
    const std::string job = "50=POLE\r\n" + labelRecords(station, reference, "62", "OSN") + ">\r\n";
    peer.Play({{"", job}});
    const std::string rawFile = sampleProject() + "/../job.raw";
    std::ofstream(rawFile, std::ios::binary) << "51=2005.0307\r\n52=9.0530\r\n2=7002\r\n3=1.6\r\n5=1\r\n7=10\r\n8=100\r\n"
                                                "9=12.5\r\n";
    onModal<Ttransmisje_dlg>([&](Ttransmisje_dlg& d) {
        d.combo1->setCurrentIndex(d.combo1->findText("Geodimetr"));
        QTest::mouseClick(d.BitBtn1, Qt::LeftButton);
        d.TabSet->setCurrentIndex(1);
        d.combo2->setCurrentIndex(d.combo2->findText("Geodimetr"));
        saveAs = rawFile;
        QTest::mouseClick(d.BitBtn3, Qt::LeftButton);
        QTest::mouseClick(d.OKBtn, Qt::LeftButton);
    });
    const std::size_t before = ui.shown().size();
    w.transm->trigger();
    QApplication::processEvents();
    std::vector<std::string> shown;
    for (std::size_t i = before; i < ui.shown().size(); ++i) shown.push_back(ui.shown()[i].message.text);
    EXPECT_EQ(shown, (std::vector<std::string>{"Konwersja zakończona\r\nWczytano stanowisk: 1",
                                               "Konwersja zakończona\r\nWczytano stanowisk: 1"}));
    peer.Stop();
    EXPECT_EQ(peer.Received(), "");
    std::ifstream table(ProgramBinFile("tabela.txt"), std::ios::binary);
    const std::string listed((std::istreambuf_iterator<char>(table)), std::istreambuf_iterator<char>());
    EXPECT_NE(listed.find("Zadanie:       POLE"), std::string::npos) << listed;
    EXPECT_NE(listed.find("\r\n9202 "), std::string::npos) << listed;

    const std::vector<std::string> branch = tachymetryBranch();
    EXPECT_NE(std::find(branch.begin(), branch.end(), "5001.tch"), branch.end());
    EXPECT_NE(std::find(branch.begin(), branch.end(), "7002.tch"), branch.end());
    w.Controller().Modified = false;
    tachymetryBranch("7002.tch");
    std::vector<TCalcForm*> converted = calcWindowsWhere(
        [](const TCalcForm& f) { return f.ModuleKind == 11 && f.windowTitle() == "Tachimetria (7002.tch)"; });
    ASSERT_EQ(converted.size(), 1u);
    auto& c = *static_cast<Ttachimetrfrm*>(converted.front()->Content());
    EXPECT_EQ(c.Controller().Data.Date, "2005-03-07");
    EXPECT_EQ(c.Controller().Data.Time, "9:05");
    c.Controller().Modified = false;
    // Picket 9202 at 20 m, 100 g clockwise of north from the station.
    expectStationComputes("5001.tch", "9202", 20, 100);
}

// "Geodat 124" asks its memory with "A", takes it up to ">" and closes it
// with "B"; the station (its reference marked by the code ".") computes.
TEST_F(TransferFormTest, Geodat124IsReceivedAndItsStationComputes) {
    kavro::mainwindow::CommandAction(*form, CommandId::Tachimetria1)->trigger();
    QApplication::processEvents();
    ASSERT_EQ(calcWindows(11).size(), 1u);
    auto& w = *static_cast<Ttachimetrfrm*>(calcWindows(11).front()->Content());

    peer.Play({{"A", labelRecords(station, reference, "5", ".") + ">"}});
    onModal<Ttransmisje_dlg>([&](Ttransmisje_dlg& d) {
        d.combo1->setCurrentIndex(d.combo1->findText("Geodat 124"));
        QTest::mouseClick(d.BitBtn1, Qt::LeftButton);
        QTest::mouseClick(d.OKBtn, Qt::LeftButton);
    });
    const std::size_t before = ui.shown().size();
    w.transm->trigger();
    QApplication::processEvents();
    std::vector<std::string> shown;
    for (std::size_t i = before; i < ui.shown().size(); ++i) shown.push_back(ui.shown()[i].message.text);
    EXPECT_EQ(shown, std::vector<std::string>{"Konwersja zakończona\r\nWczytano stanowisk: 1"});
    EXPECT_TRUE(ProcessUntil([&] { return peer.Received() == "AB"; })) << peer.Received();
    peer.Stop();

    w.Controller().Modified = false;
    expectStationComputes("5001.tch", "9201", 10, 50);
}

}  // namespace transferform_test
