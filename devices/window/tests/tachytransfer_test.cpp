// The tachymetry transfer without its window, on a project with work table
// T1: transm.cfg, the conversion entries and their file dialogs, refused
// entries, the terminal's OK and "&Anuluj", the 4.0 mode's own port over a
// pty (its stop, a port that does not open) and a work table that cannot
// take the points.
#include "devices/window/tachytransfer.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <map>
#include <iterator>
#include <sstream>

#include "compute/tachymetry/tachtask.h"
#include "core/pointstore/tests/pointstore_fixture.h"
#include "devices/serial/testsupport/ptypeer.h"
#include "devices/serial/terminal.h"
#include "devices/serial/topconblocks.h"
#include "devices/tachymetry/geodimeter.h"
#include "devices/tachymetry/idex.h"
#include "platform/ini/bigini.h"
#include "settings/paths.h"

namespace kavro::transfer {
namespace {

using devices::testsupport::PeerStep;
using devices::testsupport::ProcessUntil;
using devices::testsupport::PtyPeer;

// Two stations and one coordinate line (X 6, Y 5, H 0.1).
const std::string kGsi =
    "410001+00000088 42....+00000001 43....+00001550 \r\n"
    "110002+00000101 21.322+39935260 22.322+10000000 31..00+00054321 87..10+00001500 \r\n"
    "110006+00000007 84..10+00000000 85..10+00000000 87..10+00001300 88..10+00001450 \r\n"
    "110007+00000104 21.322+05000000 22.322+10000000 31..00+00010000 \r\n"
    "110008+00000007 81..00+00005000 82..00+00006000 83..00+00000100 \r\n";

std::string rec33(const std::string& type, const std::vector<std::string>& fields) {
    std::string l = type;
    for (std::string f : fields) {
        f.resize(16, ' ');
        l += f;
    }
    return l + "\r\n";
}

const std::string kSdr33 = rec33("02TP", {"12", "5000.000", "6000.000", "100.000", "1.550"}) +
                           rec33("09F1", {"12", "101", "10.123", "99.5000", "123.4567", "KOD"});

std::string readAll(const std::string& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class TachyTransferTest : public pointstore_test::PointStoreFixture {
protected:
    void SetUp() override {
        static int argc = 1;
        static char name[] = "kavro_tests";
        static char* argv[] = {name, nullptr};
        if (!QCoreApplication::instance()) new QCoreApplication(argc, argv);
        PointStoreFixture::SetUp();
        EndPointStore(store_, &t());
        in_.taskFolder = project();
        in_.logPath = ProgramBinFile("transm.log");
        in_.topconPath = ProgramBinFile("topcon");
        in_.listDevices = [] { return std::vector<std::string>{}; };
        hooks_.ChooseFile = [this](const std::string& ext, const std::string& filter) -> std::optional<std::string> {
            asked_.push_back(ext + " " + filter);
            return chosen_;
        };
        hooks_.MemoLine = [this](int line, const std::string& text) { memo_.emplace_back(line, text); };
    }
    std::unique_ptr<TachyTransfer> make(bool withTable = true) {
        auto t = std::make_unique<TachyTransfer>(in_, hooks_);
        t->AttachTables(withTable ? &this->t() : nullptr, nullptr, {}, withTable ? "T1" : "");
        return t;
    }
    std::string file(const std::string& name, const std::string& bytes) {
        const std::string p = root_ + "/" + name;
        std::ofstream(p, std::ios::binary) << bytes;
        return p;
    }
    std::vector<std::string> tasks() const {
        std::vector<std::string> out;
        for (const auto& e : std::filesystem::directory_iterator(project()))
            if (e.path().extension() == ".tch") out.push_back(e.path().filename().string());
        std::sort(out.begin(), out.end());
        return out;
    }
    std::vector<std::string> shownTexts() const {
        std::vector<std::string> out;
        for (const auto& s : ui_.shown()) out.push_back(s.message.text);
        return out;
    }

    TransferInputs in_;
    TransferHooks hooks_;
    std::optional<std::string> chosen_;
    std::vector<std::string> asked_;
    std::vector<std::pair<int, std::string>> memo_;
};

TEST_F(TachyTransferTest, TransferCfgHoldsBothChoicesAndFallsBackToTheFirstEntries) {
    const std::string cfg = ProgramBinFile("transm.cfg");
    EXPECT_EQ(ReadTransferChoice(cfg).reception, 0);  // missing
    ASSERT_TRUE(WriteTransferChoice(cfg, {36, 40}));
    EXPECT_EQ(readAll(cfg), std::string("\x24\x28", 2));
    EXPECT_EQ(ReadTransferChoice(cfg).reception, 36);
    EXPECT_EQ(ReadTransferChoice(cfg).conversion, 40);
    for (const std::string& bad : {std::string("\x05", 1), std::string("\x25\x29", 2)}) {
        file("cfg", bad);
        const TransferChoice c = ReadTransferChoice(root_ + "/cfg");
        EXPECT_EQ(c.reception, 0);
        EXPECT_EQ(c.conversion, 0);
    }
    EXPECT_EQ(ReceptionCaptions().size(), 37u);
    EXPECT_EQ(ConversionCaptions().size(), 41u);
    EXPECT_EQ(ConversionCaptions()[40], "Pentax PCS 300 ");
}

// Each entry's file dialog, a cancelled one, and the entries whose format is
// not read here, refused before any file is asked for.
TEST_F(TachyTransferTest, EachConversionAsksForItsFileOrIsRefused) {
    const struct {
        int entry;
        const char* asked;  // empty: refused
    } cases[] = {
        {0, "*.sdr Sokkia SDR 5|*.SDR|Wszystkie pliki|*.*"},
        {4, "*.dn Nikon 700|*.dn|Wszystkie pliki|*.*"},
        {29, "*.* Elta |*.*"},
        {32, "*.* Elta |*.*"},
        {34, "*.* Elta C |*.*"},
        {22, "*.rec RecElta|*.rec|Wszystkie pliki|*.*"},
        {26, "*.txt Elta 50|*.txt|Wszystkie pliki|*.*"},
        {6, "*.* Wild GRE 4|*.*"},
        {18, "*.dat Topcon|*.dat|Wszystkie pliki|*.*"},
        {20, "*.* Leica GSI|*.*"},
        {30, "*.* GTS |*.*"},
        {31, "*.* Sokkia SDR|*.*"},
        {37, "*.dat Topcon|*.dat|Wszystkie pliki|*.*"},
        {39, "*.* Leica GSI|*.*"},
        {25, "*.IDX Leica IDX|*.IDX|Wszystkie pliki|*.*"},
        {35, "*.txt DiNi|*.txt|Wszystkie pliki|*.*"},
        {36, "*.* Leica 1200|*.*"},
        {2, "*.300 Nikon 300|*.300|Wszystkie pliki|*.*"},
        {23, "*.frt Leica FRT|*.FRT|Wszystkie pliki|*.*"},
        {11, "*.raw Geodimetr|*.raw|Wszystkie pliki|*.*"},
        {16, "*.* Geodat |*.*"},
        {17, "*.* Geodat124 |*.*"},
        {33, "*.* Pentax |*.*"},
        {40, "*.* Pentax |*.*"},
    };
    auto t = make();
    for (const auto& c : cases) {
        asked_.clear();
        ui_.clear();
        t->Convert(c.entry);
        if (*c.asked) {
            EXPECT_EQ(asked_, std::vector<std::string>{c.asked}) << c.entry;
            EXPECT_TRUE(ui_.shown().empty()) << c.entry;  // cancelled: nothing
        } else {
            EXPECT_TRUE(asked_.empty()) << c.entry;
            ASSERT_EQ(ui_.shown().size(), 1u) << c.entry;
            EXPECT_EQ(ui_.shown()[0].message.text, "Format \"" + ConversionCaptions()[c.entry] +
                                                       "\" nie jest jeszcze obsługiwany w tej wersji programu.");
        }
    }
    // Every entry of both lists is either converted or refused.
    chosen_.reset();
    for (int i = 0; i < 41; ++i) t->Convert(i);
    hooks_.RunTerminal = [](int) { return false; };
    auto r = make();
    for (int i = 0; i < 37; ++i)
        if (!ReceptionEntryOf(i)->ownPort) r->Receive(i);
    EXPECT_TRUE(tasks().empty());
    EXPECT_TRUE(rows().empty());
}

// TerMap and Pentax come through the terminal with its presets 100 and 101;
// TerMap never through the dialog's own port, even in the 4.0 mode.
TEST_F(TachyTransferTest, TerMapAndPentaxUseTheTerminalsPresets) {
    std::vector<int> codes;
    std::string log;
    hooks_.RunTerminal = [&](int code) {
        codes.push_back(code);
        std::ofstream(in_.logPath, std::ios::binary) << log;
        return true;
    };
    const struct {
        int entry;
        bool mode40;
        const char* log;
        const char* task;
    } cases[] = {
        {25, false, "STA 31 1.5\r\nPIK 1 1.5 10 100 20 K\r\n", "31.tch"},
        {25, true, "STA 32 1.5\r\nPIK 1 1.5 10 100 20 K\r\n", "32.tch"},
        {28, false, "0001STS 33*\r\n0002PPD 1*\r\n0003RTH 10*\r\n", "33.tch"},
        {36, false, "0001STA 34*\r\n0002PPT 1*\r\n0003RTH 10*\r\n", "34.tch"},
    };
    for (const auto& c : cases) {
        in_.mode40 = c.mode40;
        log = c.log;
        codes.clear();
        ui_.clear();
        make()->Receive(c.entry);
        EXPECT_EQ(codes, std::vector<int>{c.entry == 25 ? 100 : 101}) << c.entry;
        EXPECT_EQ(shownTexts(), std::vector<std::string>{"Konwersja zakończona\r\nWczytano stanowisk: 1"}) << c.entry;
        EXPECT_TRUE(std::filesystem::exists(project() + "/" + c.task)) << c.entry;
    }
}

// "Elta 50 R" converts its file with the code columns that "Kod w numerze
// punktu:" chooses.
TEST_F(TachyTransferTest, Elta50RConvertsWithTheCodeChoice) {
    std::ifstream in(std::string(KAVRO_SOURCE_DIR) + "/devices/tachymetry/tests/data/elta50r.txt", std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(bytes.empty());
    for (const bool tak : {true, false}) {
        // NIE: the stations only, their points would clash with those stored.
        std::string data = bytes;
        if (!tak)
            for (std::size_t at; (at = data.find("|KR ")) != std::string::npos;)
                data.erase(data.rfind('\n', at) + 1, data.find('\n', at) - data.rfind('\n', at));
        chosen_ = file("elta50r.txt", data);
        hooks_.CodeInNumber = [tak] { return tak; };
        ui_.clear();
        make()->Convert(26);
        ASSERT_FALSE(shownTexts().empty());
        EXPECT_EQ(shownTexts().back(), "Konwersja zakończona\r\nWczytano stanowisk: 3") << tak;
        EXPECT_EQ(tasks(), (std::vector<std::string>{"12-1.tch", "12.tch", "13.tch"})) << tak;
        tachy::Station st;
        ASSERT_TRUE(tachy::ReadTchTask(in_.taskFolder + "/12.tch", st).ok());
        EXPECT_EQ(st.Rows[3].Number, tak ? "102" : "MUR0102");
        EXPECT_EQ(rows().size(), 4u) << tak;
        for (const std::string& t : tasks()) std::filesystem::remove(in_.taskFolder + "/" + t);
    }
    const auto r = rows();
    ASSERT_EQ(r.size(), 4u);
    EXPECT_EQ(r[0].numer, "7001");
    EXPECT_DOUBLE_EQ(r[0].x, 1234.567);
    EXPECT_DOUBLE_EQ(r[0].y, 5678.901);
}

TEST_F(TachyTransferTest, AConvertedFileGivesTasksAndWorkTablePoints) {
    chosen_ = file("pomiar.gsi", kGsi);
    auto t = make();
    t->Convert(20);
    EXPECT_EQ(shownTexts(), std::vector<std::string>{"Konwersja zakończona\r\nWczytano stanowisk: 2"});
    EXPECT_EQ(tasks(), (std::vector<std::string>{"1.tch", "7.tch"}));
    const auto r = rows();
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].numer, "7");
    EXPECT_DOUBLE_EQ(r[0].x, 6);
    EXPECT_DOUBLE_EQ(r[0].y, 5);
    EXPECT_DOUBLE_EQ(r[0].h, 0.1);

    // The same station again: the clash question is asked, and a new name taken.
    ui_.clear();
    ui_.queueAnswer(kavro::ui::Button::Yes);
    ui_.queueText("1a");
    auto again = make();
    hooks_.AskClash = UiClashQuestion();
    again = make();
    chosen_ = file("jeden.gsi", kGsi.substr(0, kGsi.find("110006")));
    again->Convert(20);
    EXPECT_EQ(tasks(), (std::vector<std::string>{"1.tch", "1a.tch", "7.tch"}));
    ASSERT_GE(ui_.shown().size(), 1u);
    EXPECT_EQ(ui_.shown()[0].message.text, "Plik (stanowisko) o nazwie 1 jest już na dysku. Czy zmienić nazwę ?");
}

// A file cut in the middle of a word says which line it was, after the
// stations it gave.
TEST_F(TachyTransferTest, ACutFileSaysWhichLineWasCut) {
    chosen_ = file("ucięty.gsi", kGsi.substr(0, kGsi.find("110008") - 8));
    make()->Convert(20);
    EXPECT_EQ(shownTexts(), std::vector<std::string>{"Konwersja zakończona\r\nWczytano stanowisk: 2\r\n"
                                                     "Nie odczytano (1):\r\nwiersz 4: słowo 31 niepełne"});
}

// An Elta R station, a picket and a coordinate line (the ACU's number
// field is one column wider: column 34 stays blank).
const std::string kRecE =
    "                     a57\r\n"
    "For M5|Adr 00012|PI  12                          SD 25.123              Hz 102.3456            V1 98.7654\r\n"
    "                     71                          y  2000.00             x  1000.00             h  100.50\r\n";

// Each format's entry reaches its reader: a Topcon file is cleaned of its
// block frames first.
TEST_F(TachyTransferTest, EachBuiltFormatConvertsThroughItsEntry) {
    const std::string topcon = "'12_)1.500_+101_ (0010000m10000000+05000000g_+P1_ x+000006000_ y+000005000_ z-000000100_";
    const struct {
        int entry;
        std::string bytes;
        std::vector<std::string> tasks;
        std::size_t points;
    } cases[] = {
        {0,
         "02TP0001                            1.500     \r\n"
         "09F10001010210.123    99.5000   123.4567  KOD  \r\n"
         "08NM00000000000000085000.000 6000.000 100.000\r\n",
         {"1.tch"}, 1},
        {18, devices::TopconDataBlock(topcon, 0) + devices::TopconEndFrame(), {"12.tch"}, 1},
        {30, "STN 3,1.550,\r\nSS 301,1.500,KOD\r\nHD 100.0000,10.000,1.000\r\n", {"3.tch"}, 0},
        {31, kSdr33, {"12.tch"}, 1},
        {6, kGsi, {"1.tch", "7.tch"}, 1},
        {4, "ST,5,,,,1.5,0,0\r\nSS,6,1.5,10,20,100,,\r\nMP,5,,100,200,10,\r\n", {"5.tch"}, 1},
        {29, kRecE, {"57.tch"}, 1},
        {32, [] { std::string b = kRecE; return b.replace(b.find(" 71 "), 4, " 72 "); }(), {"57.tch"}, 1},
        {34,
         "                     ##        58\r\n"
         "For M5|Adr 00012|PI  12                          SD 25.123              Hz 102.3456            V1 98.7654\r\n"
         "                     73                          y  2000.00             x  1000.00             h  100.50\r\n",
         {"58.tch"}, 1},
        {22,
         "   1 $4 1.600\r\n   2 101                          D 25.123 Hz 123.4567 V1 98.7654\r\n"
         "   3 7101                         X 100.00 Y 200.00 Z 50.00\r\n",
         {"4.tch"}, 1},
    };
    for (const auto& c : cases) {
        for (const std::string& t : tasks()) std::filesystem::remove(project() + "/" + t);
        chosen_ = file("plik", c.bytes);
        ui_.clear();
        const std::size_t before = rows().size();
        make()->Convert(c.entry);
        EXPECT_EQ(tasks(), c.tasks) << c.entry;
        EXPECT_EQ(rows().size() - before, c.points) << c.entry;
        ASSERT_EQ(ui_.shown().size(), 1u) << c.entry;
        EXPECT_EQ(ui_.shown()[0].message.text.rfind("Konwersja zakończona", 0), 0u) << ui_.shown()[0].message.text;
    }
}

// "Nikon 700, DTM-352": a task a station, the typed, computed and uploaded
// points in the work table, and the stations counted.
TEST_F(TachyTransferTest, NikonRawFileGivesATaskAStation) {
    chosen_ = file("pomiar.raw",
                   "CO,Nikon RAW data format V2.00\r\nCO,Angle Units: Gons\r\nCO,Dist Units: Metres\r\n"
                   "UP,1,,1000,2000,100,\r\nST,1,,2,,1.5,10,0\r\nSS,11,1.5,10,20,100,08:00,WALL\r\n"
                   "MP,2,,1100,2000,101,\r\nST,2,,1,,1.6,210,200\r\nSS,21,1.5,12,30,99,08:10,\r\n"
                   "CC,21,,1105,2012,101.2,\r\nST,3,,2,,1.4,0,0\r\nSS,31,1.5,14,40,98,08:20,\r\n");
    make()->Convert(4);
    EXPECT_EQ(shownTexts(), std::vector<std::string>{"Konwersja zakończona\r\nWczytano stanowisk: 3"});
    EXPECT_EQ(tasks(), (std::vector<std::string>{"1.tch", "2.tch", "3.tch"}));
    const auto r = rows();
    ASSERT_EQ(r.size(), 3u);
    EXPECT_EQ(r[0].numer, "1");
    EXPECT_EQ(r[1].numer, "2");
    EXPECT_DOUBLE_EQ(r[1].x, 1100);
    EXPECT_EQ(r[2].numer, "21");
    EXPECT_DOUBLE_EQ(r[2].h, 101.2);
}

// "Leica TPS300/700 format IDEX ", "DiNi" and "Leica 1200" reach their
// readers: the IDEX points and a station, two levelling lines, and the
// Leica 1200 choice asked after the file, its stations and points stored.
TEST_F(TachyTransferTest, LeicaAndDiniEntriesConvertTheirFiles) {
    int askedKinds = 0;
    hooks_.AskObservationKinds = [&askedKinds] {
        ++askedKinds;
        return ObservationKinds{true, false};
    };
    const struct {
        int entry;
        std::string bytes;
        std::vector<std::string> tasks;
        std::size_t points;
        int kindsAsked;
    } cases[] = {
        {25,
         "DATABASE\r\n\tPOINTS()\r\n\t\t1,\"1\",5000,6000,100,\"SLUP\";\r\nEND DATABASE\r\nTHEODOLITE\r\n"
         "\t\tSTN_ID\t\"1\"\r\n\t\tINST_HT\t1.6;\r\n\tSLOPE()\r\n\t\t1,\"$2\",1,10,99,25,1.5;\r\n\tEND SLOPE\r\n",
         {"1.tch"}, 1, 0},
        {35,
         "|x|TO Poczatek ciagu|\r\n|x|KD1 100|\r\n|x|KD1 101|Rb 1.1 m|HD 7 m|Z 100 m|\r\n"
         "|x|TO Poczatek ciagu|\r\n|x|KD1 200|\r\n|x|KD1 201|Rf 1.2 m|HD 8 m|Z 101 m|\r\n",
         {"100.tch", "200.tch"}, 0, 0},
        {36,
         "TPS Station\r\n-\r\n-\r\nS1 5000 6000 100 1.5\r\n\r\nTPS Measurements\r\n-\r\n-\r\n"
         "7 1 100 10 0 0 1.5\r\n\r\nPoints\r\n-\r\n-\r\n7 5010 6010 101 MEAS KOD\r\n",
         {"S1.tch"}, 2, 1},
    };
    for (const auto& c : cases) {
        for (const std::string& t : tasks()) std::filesystem::remove(project() + "/" + t);
        chosen_ = file("plik", c.bytes);
        ui_.clear();
        askedKinds = 0;
        const std::size_t before = rows().size();
        make()->Convert(c.entry);
        EXPECT_EQ(tasks(), c.tasks) << c.entry;
        EXPECT_EQ(rows().size() - before, c.points) << c.entry;
        EXPECT_EQ(askedKinds, c.kindsAsked) << c.entry;
        // After the point store's word on codes missing from the dictionary.
        ASSERT_FALSE(ui_.shown().empty()) << c.entry;
        EXPECT_EQ(shownTexts().back(), "Konwersja zakończona\r\nWczytano stanowisk: " + std::to_string(c.tasks.size()))
            << c.entry;
    }
    tachy::Station st;
    ASSERT_TRUE(tachy::ReadTchTask(project() + "/S1.tch", st).ok());
    EXPECT_EQ(st.Distances, tachy::DistanceMode::Reduced);
    EXPECT_EQ(st.Verticals, tachy::VerticalMode::HeightDifference);
    EXPECT_EQ(st.Rows[1].Code, "KOD");

    // An IDEX file with neither section says that nothing was found.
    chosen_ = file("pusty.idx", "HEADER\r\nEND HEADER\r\n");
    ui_.clear();
    make()->Convert(25);
    EXPECT_EQ(shownTexts(), std::vector<std::string>{kIdexNothingFound});
}

// Without a work table, or with one that cannot be written, the tasks are
// written and the user is told why the points are not.
TEST_F(TachyTransferTest, WithoutAWritableWorkTableTheUserIsToldWhyNoPointsWereStored) {
    chosen_ = file("pomiar.gsi", kGsi);
    make(false)->Convert(20);
    EXPECT_EQ(tasks().size(), 2u);
    EXPECT_TRUE(rows().empty());
    EXPECT_EQ(shownTexts(), std::vector<std::string>{"Konwersja zakończona\r\nWczytano stanowisk: 2\r\n"
                                                     "Punktów (1) nie zapisano: projekt nie ma wybranej tabeli "
                                                     "roboczej."});
}

// The terminal's OK converts its log; "&Anuluj" converts nothing and says
// nothing.
TEST_F(TachyTransferTest, TheTerminalsOkConvertsItsLogAndCancelNothing) {
    for (const bool ok : {false, true}) {
        int code = -1;
        hooks_.RunTerminal = [&](int c) {
            code = c;
            std::ofstream(in_.logPath, std::ios::binary) << (ok ? kSdr33 : "");
            return ok;
        };
        make()->Receive(6);
        EXPECT_EQ(code, 6);
        EXPECT_EQ(tasks().size(), ok ? 1u : 0u);
        EXPECT_EQ(rows().size(), ok ? 1u : 0u);
        EXPECT_EQ(shownTexts().size(), ok ? 1u : 0u);
    }
    // The memo tells how to set a Leica.
    memo_.clear();
    hooks_.RunTerminal = [](int) { return false; };
    make()->Receive(24);
    ASSERT_FALSE(memo_.empty());
    EXPECT_EQ(memo_[0], (std::pair<int, std::string>{1, "Parametry transmisji w rejestratorze: 19200, E, 7, 1"}));
    // The Elta receptions tell their instrument settings; the Elta C only
    // when the dialog's own port takes the reception.
    memo_.clear();
    make()->Receive(21);
    ASSERT_EQ(memo_.size(), 3u);
    EXPECT_EQ(memo_[2], (std::pair<int, std::string>{2, "Wybierz: Menu, Transmisja, MEM->Komputer"}));
    memo_.clear();
    make()->Receive(22);
    ASSERT_EQ(memo_.size(), 3u);
    EXPECT_EQ(memo_[1], (std::pair<int, std::string>{1, "Baud: 9600; STOP: 2; T/O: 10; FORMAT: REC-E"}));
    memo_.clear();
    make()->Receive(23);
    EXPECT_TRUE(memo_.empty());
}

// The shipped com.INI opens the terminal of every reception with the
// parameters its memo tells the surveyor to set, and "Przywróć domyślne"
// gives the same; the memo's first line shows what the port will use.
TEST_F(TachyTransferTest, ShippedTerminalSettingsAreThoseOfEachReception) {
    const std::string shipped = std::string(KAVRO_SOURCE_DIR) + "/data/bin/com.INI";
    ASSERT_TRUE(std::filesystem::exists(shipped));
    TBigIniFile ini(shipped);
    int checked = 0;
    for (int i = 0; i < static_cast<int>(ReceptionCaptions().size()); ++i) {
        const ReceptionEntry* e = ReceptionEntryOf(i);
        if (!e || e->converter == Converter::None) continue;
        if (e->kind == TachyReception::PsionOrganiser) continue;  // never through the terminal
        // The Geodat memories and the Geodimeter have the dialog's own port.
        if (e->ownPort && (e->kind == TachyReception::Geodat124 || e->kind == TachyReception::Geodat126 ||
                           e->kind == TachyReception::Geodimeter))
            continue;
        const kavro::devices::PortSettings plan = PlanOf(e->kind).port;
        for (const bool defaults : {false, true}) {
            std::string name;
            const kavro::devices::PortSettings s = kavro::devices::TerminalPortSettings(
                ini, e->terminal >= 0 ? e->terminal : i, defaults, kavro::devices::PortSettings{}, name);
            EXPECT_EQ(s.baud, plan.baud) << i << " " << defaults;
            EXPECT_EQ(s.parity, plan.parity) << i << " " << defaults;
            EXPECT_EQ(s.dataBits, plan.dataBits) << i << " " << defaults;
            EXPECT_EQ(s.stopBits, plan.stopBits) << i << " " << defaults;
        }
        ++checked;
    }
    EXPECT_GT(checked, 0);

    std::filesystem::copy_file(shipped, ProgramBinFile("com.INI"), std::filesystem::copy_options::overwrite_existing);
    in_.comIniPath = ProgramBinFile("com.INI");
    in_.portName = "COM2";
    hooks_.RunTerminal = [](int) { return false; };
    make()->Receive(24);
    ASSERT_FALSE(memo_.empty());
    EXPECT_EQ(memo_.back(), (std::pair<int, std::string>{0, "Port w programie: COM2 7E1 19200"}));
    // Settings changed in the terminal are what the memo shows next time.
    {
        TBigIniFile changed(in_.comIniPath);
        kavro::devices::PortSettings s;
        s.baud = 4800;
        kavro::devices::SaveTerminalPortSettings(changed, 24, s);
        changed.UpdateFile();
    }
    memo_.clear();
    make()->Receive(24);
    ASSERT_FALSE(memo_.empty());
    EXPECT_EQ(memo_.back(), (std::pair<int, std::string>{0, "Port w programie: COM2 8N1 4800"}));
}

// The 4.0 mode takes the reception on its own port: a GSI instrument on a
// pty sends up to its "!", every byte goes to transm.log, and the tasks
// follow; nothing is sent to the instrument.
TEST_F(TachyTransferTest, TheOwnPortReceivesUpToTheEndMark) {
    PtyPeer peer;
    ASSERT_TRUE(peer.ok());
    in_.mode40 = true;
    in_.portName = peer.Device();
    const std::string sent = kGsi + std::string("\x11\x13", 2) + "!";
    peer.Play({{"", sent}});
    make()->Receive(24);
    peer.Stop();
    EXPECT_EQ(readAll(in_.logPath), sent);
    EXPECT_EQ(peer.Received(), "");
    EXPECT_EQ(tasks(), (std::vector<std::string>{"1.tch", "7.tch"}));
    EXPECT_EQ(rows().size(), 1u);
}

// "Elta 50R" receives on the dialog's own port whatever the 4.0 mode, into
// bin/elta50r, up to the instrument's "END".
TEST_F(TachyTransferTest, Elta50RReceivesOnItsOwnPortIntoItsFile) {
    std::ifstream in(std::string(KAVRO_SOURCE_DIR) + "/devices/tachymetry/tests/data/elta50r.txt", std::ios::binary);
    std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    data.erase(data.rfind("END"));
    ASSERT_FALSE(data.empty());
    PtyPeer peer;
    ASSERT_TRUE(peer.ok());
    in_.mode40 = false;
    in_.portName = peer.Device();
    hooks_.RunTerminal = [](int) {
        ADD_FAILURE() << "the terminal is not the Elta 50R's";
        return false;
    };
    peer.Play({{"", data + "END\r\nafter"}});
    make()->Receive(10);
    peer.Stop();
    EXPECT_EQ(readAll(ProgramBinFile("elta50r")), data + "END");
    EXPECT_FALSE(std::filesystem::exists(in_.logPath));
    EXPECT_EQ(peer.Received(), "");
    EXPECT_EQ(tasks(), (std::vector<std::string>{"12-1.tch", "12.tch", "13.tch"}));
    EXPECT_EQ(rows().size(), 4u);
}

// A reception with no end mark runs until "Przerwij transmisję"; what came
// is converted. The next reception starts with the stop cleared.
TEST_F(TachyTransferTest, TheStopButtonEndsAReceptionWithNoEndMark) {
    PtyPeer peer;
    ASSERT_TRUE(peer.ok());
    in_.mode40 = true;
    in_.portName = peer.Device();
    for (int round = 0; round < 2; ++round) {
        peer.Play({{"", kSdr33}});
        auto t = make();
        bool running = false;
        hooks_.Receiving = [&](bool on) { running = on; };
        t = make();
        TachyTransfer* raw = t.get();
        QTimer::singleShot(200, [raw] { raw->Abort(); });
        t->Receive(19);
        peer.Stop();
        EXPECT_TRUE(t->Aborted());
        EXPECT_FALSE(running);
        EXPECT_EQ(readAll(in_.logPath), kSdr33) << round;
        EXPECT_EQ(t->Written().size(), 1u) << round;
    }
}

// A Topcon block that comes corrupted is refused and taken when repeated.
TEST_F(TachyTransferTest, TopconBlocksAreAnsweredOnTheOwnPortWhateverTheMode) {
    PtyPeer peer;
    ASSERT_TRUE(peer.ok());
    in_.portName = peer.Device();
    const std::string words = "'12_)1.500_+101_ 25000000_ 9500000_ 123456_";
    const std::string block = devices::TopconDataBlock(words, 0);
    std::string bad = block;
    bad[10] ^= 0x20;
    const std::string ack = "\x06\r\n", nak = "\x15\r\n";
    peer.Play({{"\x05\r\n", bad}, {nak, block}, {ack, devices::TopconEndFrame()}, {ack, ""}});
    make()->Receive(15);
    const std::string answers = "\x05\r\n" + nak + ack + ack;
    EXPECT_TRUE(ProcessUntil([&] { return peer.Received().size() >= answers.size(); }));
    peer.Stop();
    EXPECT_EQ(peer.Received(), answers);
    EXPECT_EQ(tasks(), std::vector<std::string>{"12.tch"});
}

// A port that does not open is named with its error, and nothing is
// converted.
TEST_F(TachyTransferTest, APortThatDoesNotOpenSaysSoAndConvertsNothing) {
    in_.mode40 = true;
    in_.portName = "COM3";
    in_.listDevices = [this] { return std::vector<std::string>{"/dev/a", "/dev/b", root_ + "/none"}; };
    std::ofstream(in_.logPath) << kSdr33;
    make()->Receive(6);
    ASSERT_EQ(ui_.shown().size(), 1u);
    EXPECT_EQ(ui_.shown()[0].message.text.rfind("Nie mogę otworzyć portu Com3 (" + root_ + "/none: ", 0), 0u)
        << ui_.shown()[0].message.text;
    EXPECT_EQ(ui_.shown()[0].message.icon, kavro::ui::Icon::Error);
    EXPECT_TRUE(tasks().empty());
}

// The Wild entries: "Wild TC 600 (*.dat)" and "Wild z modułem REC" convert
// their files, "Wild Gre 4" and "Wild Gre 4 (hc i hi / 100)" receive on the
// own port at 2400 baud up to "!". A TC 600 file converted again asks about
// the tasks 1 and 2 it would replace.
const std::string kTc600 =
    "110001+00000011 21.322+00000000 22.322+10000000 31..00+00010000 88..10+00001500 \r\n"
    "110002+00000012 21.322+01000000 22.322+10000000 31..00+00020000 88..10+00001500 \r\n"
    "110003+00000013 21.322+02000000 22.322+10000000 31..00+00030000 88..10+00001600 \r\n";
const std::string kWildRec =
    "410001+00000002 44....+00000101 45....+00000155 \r\n"
    "410002+00000099 42....+00000007 \r\n"
    "110003+00000000 21.322+00000000 22.322+10000000 31..00+00050000 \r\n"
    "110004+00000012 21.322+05000000 22.322+09500000 31..00+00025000 87..10+00001300 \r\n";
const std::string kGre4 =
    "410001+00000088 42....+00000005 43....+00160000 \r\n"
    "410002+00000066 42....+00150000 \r\n"
    "110003+00000012 21.322+05000000 22.322+09500000 31..00+00025000 \r\n";

TEST_F(TachyTransferTest, WildFilesConvertThroughTheirEntries) {
    chosen_ = file("pomiar.dat", kTc600);
    make()->Convert(7);
    EXPECT_EQ(asked_, std::vector<std::string>{"*.dat Wild TC 600|*.dat|Wszystkie pliki|*.*"});
    EXPECT_EQ(shownTexts(), std::vector<std::string>{"Konwersja zakończona\r\nWczytano stanowisk: 2"});
    EXPECT_EQ(tasks(), (std::vector<std::string>{"1.tch", "2.tch"}));

    ui_.clear();
    for (int i = 0; i < 2; ++i) {
        ui_.queueAnswer(kavro::ui::Button::Yes);
        ui_.queueText(i == 0 ? "1a" : "2a");
    }
    hooks_.AskClash = UiClashQuestion();
    make()->Convert(7);
    EXPECT_EQ(tasks(), (std::vector<std::string>{"1.tch", "1a.tch", "2.tch", "2a.tch"}));
    ASSERT_GE(ui_.shown().size(), 2u);
    EXPECT_EQ(ui_.shown()[0].message.text, "Plik (stanowisko) o nazwie 1 jest już na dysku. Czy zmienić nazwę ?");
    EXPECT_EQ(ui_.shown()[1].message.text, "Plik (stanowisko) o nazwie 2 jest już na dysku. Czy zmienić nazwę ?");

    asked_.clear();
    ui_.clear();
    chosen_ = file("pomiar.rec", kWildRec);
    make()->Convert(15);
    EXPECT_EQ(asked_, std::vector<std::string>{"*.rec Wild |*.rec|Wszystkie pliki|*.*"});
    EXPECT_EQ(shownTexts(), std::vector<std::string>{"Konwersja zakończona\r\nWczytano stanowisk: 1"});
    tachy::Station st;
    ASSERT_TRUE(tachy::ReadTchTask(project() + "/101.tch", st).ok());
    EXPECT_EQ(st.Rows[1].Number, "7");
    EXPECT_TRUE(st.Rows[1].Reference);
    EXPECT_DOUBLE_EQ(st.Rows[1].TargetHeight, 1.55);
    EXPECT_DOUBLE_EQ(st.Rows[2].TargetHeight, 1.3);
}

TEST_F(TachyTransferTest, WildGre4IsReceivedOnTheOwnPortUpToTheEndMark) {
    for (const int entry : {8, 26}) {
        for (const std::string& t : tasks()) std::filesystem::remove(project() + "/" + t);
        memo_.clear();
        PtyPeer peer;
        ASSERT_TRUE(peer.ok());
        in_.mode40 = true;
        in_.portName = peer.Device();
        const std::string sent = kGre4 + "!";
        peer.Play({{"", sent + "110099+00000099 \r\n"}});
        make()->Receive(entry);
        peer.Stop();
        EXPECT_EQ(readAll(in_.logPath), sent) << entry;
        EXPECT_EQ(peer.Received(), "") << entry;
        ASSERT_EQ(memo_.size(), 5u) << entry;
        EXPECT_EQ(memo_[0], (std::pair<int, std::string>{0, "Parametry transmisji w rejestratorze: 2400, E, 7, 1"}));
        EXPECT_EQ(memo_[4], (std::pair<int, std::string>{4, "SET MODE 73 RUN 1 RUN RUN"}));
        ASSERT_EQ(tasks(), std::vector<std::string>{"5.tch"}) << entry;
        tachy::Station st;
        ASSERT_TRUE(tachy::ReadTchTask(project() + "/5.tch", st).ok());
        EXPECT_EQ(st.Rows[1].Number, "12");
        EXPECT_DOUBLE_EQ(st.Rows[1].TargetHeight, entry == 8 ? 150 : 1.5) << entry;
        EXPECT_DOUBLE_EQ(st.Data.InstrumentHeight, entry == 8 ? 160 : 1.6) << entry;
        EXPECT_EQ(PlanOf(ReceptionEntryOf(entry)->kind).port.baud, 2400);
    }
}

// Every file under `folder`, by path, with its bytes.
std::map<std::string, std::string> tree(const std::string& folder) {
    std::map<std::string, std::string> out;
    for (const auto& e : std::filesystem::recursive_directory_iterator(folder))
        out[e.path().string()] = e.is_regular_file() ? readAll(e.path().string()) : "<folder>";
    return out;
}

// "Psion XP, LZ (program Polvik)" on the dialog's own port, whatever the
// 4.0 mode: the organiser sends two station files and one named to reach
// out of the program's folder; two tasks come, and nothing is written but
// them and the raw log.
TEST_F(TachyTransferTest, AnOrganiserSendsStationFilesAndNothingLandsOutsideTheRun) {
    PtyPeer peer;
    ASSERT_TRUE(peer.ok());
    in_.portName = peer.Device();
    bool terminal = false;
    hooks_.RunTerminal = [&](int) { return terminal = true; };
    const std::string sent = "?STATION10.TCH#101\t10\t0\t100\t1.5&$102\t20\t50\t99\t1.6&S10\t0\t\t0\t1.55&!"
                             "?../../h.INI#[opcje]&log=1&!"
                             "?ST2.TCH#201\t5\t10\t99\t1.5&S2\t0\t\t0\t1.4&!}";
    const auto before = tree(root_);
    peer.Play({{"", sent}});
    make()->Receive(1);
    peer.Stop();
    EXPECT_FALSE(terminal);
    EXPECT_EQ(peer.Received(), "");
    EXPECT_EQ(tasks(), (std::vector<std::string>{"ST2.tch", "STATION10.tch"}));
    ASSERT_EQ(ui_.shown().size(), 1u);
    EXPECT_EQ(ui_.shown()[0].message.text, "Konwersja zakończona\r\nWczytano stanowisk: 2\r\nNie odczytano (1):\r\n"
                                           "../../h.INI: pominięty (nie jest plikiem stanowiska .tch)");
    auto after = tree(root_);
    EXPECT_EQ(after[in_.logPath], sent);
    after.erase(in_.logPath);
    after.erase(project() + "/ST2.tch");
    after.erase(project() + "/STATION10.tch");
    EXPECT_EQ(after, before);  // the run's folder is gone too
    const tachy::Station st = [&] {
        tachy::Station s;
        EXPECT_TRUE(tachy::ReadTchTask(project() + "/STATION10.tch", s).ok());
        return s;
    }();
    EXPECT_EQ(st.Data.Number, "S10");
    EXPECT_EQ(st.Rows[2].Number, "102");
    EXPECT_TRUE(st.Rows[2].Reference);
}

// The WorkAbout on the own port in the 4.0 mode takes bytes up to CAN; a
// stopped one converts nothing. Its file entry and the Polvik text entries
// convert a chosen file.
TEST_F(TachyTransferTest, WorkAboutAndPolvikTextEntries) {
    const std::string stream = "@S1\r\nS1 [2004-5-7/8:3] 0 0 0 1.5\r\n101 K 10 0 100 1.5\r\n";
    PtyPeer peer;
    ASSERT_TRUE(peer.ok());
    in_.mode40 = true;
    in_.portName = peer.Device();
    peer.Play({{"", stream + "\x18"}});
    make()->Receive(0);
    peer.Stop();
    EXPECT_EQ(tasks(), std::vector<std::string>{"S1.tch"});
    std::filesystem::remove(project() + "/S1.tch");

    peer.Play({{"", stream}});
    auto t = make();
    TachyTransfer* raw = t.get();
    QTimer::singleShot(200, [raw] { raw->Abort(); });
    ui_.clear();
    t->Receive(0);
    peer.Stop();
    EXPECT_TRUE(tasks().empty());
    EXPECT_TRUE(ui_.shown().empty());

    const std::string text = "@0012\r\n1.5\r\n101 10 0 100 1.5 5000 6000 100\r\n";
    const struct {
        int entry;
        std::string bytes;
        std::string task;
        const char* asked;
        const char* reduced;
    } cases[] = {
        {28, stream, "S1.tch", "*.* Wszystkie pliki|*.*", "0"},
        {24, text, "12.tch", "*.TXT Leica TXT|*.TXT|Wszystkie pliki|*.*", "0"},
        {38, text, "12.tch", "*.TXT Leica TXT|*.TXT|Wszystkie pliki|*.*", "1"},
    };
    for (const auto& c : cases) {
        for (const std::string& task : tasks()) std::filesystem::remove(project() + "/" + task);
        chosen_ = file("plik", c.bytes);
        asked_.clear();
        make()->Convert(c.entry);
        EXPECT_EQ(asked_, std::vector<std::string>{c.asked}) << c.entry;
        EXPECT_EQ(tasks(), std::vector<std::string>{c.task}) << c.entry;
        TBigIniFile ini(project() + "/" + c.task);
        EXPECT_EQ(ini.ReadString("0", "D_zred", ""), c.reduced) << c.entry;
        EXPECT_EQ(ini.ReadString("0", "DH", ""), c.reduced) << c.entry;
    }
    EXPECT_EQ(rows().size(), 1u);  // 101, once for each text entry
}

// A transfer that holds no station file says so, with what it did hold.
TEST_F(TachyTransferTest, AHandheldTransferWithoutStationFilesIsNoTransfer) {
    const struct {
        int entry;
        std::string bytes;
        std::string text;
    } cases[] = {
        {28, "LINIA.NIW\r\n1 2\r\n", "Nie dokonano transmisji\r\nNie odczytano (1):\r\n"
                                      "LINIA.NIW: pominięty (nie jest plikiem stanowiska .tch)"},
        {28, "no naming line\r\n", "Nie dokonano transmisji"},
    };
    for (const auto& c : cases) {
        chosen_ = file("plik", c.bytes);
        ui_.clear();
        make()->Convert(c.entry);
        ASSERT_EQ(ui_.shown().size(), 1u) << c.bytes;
        EXPECT_EQ(ui_.shown()[0].message.text, c.text);
        EXPECT_EQ(ui_.shown()[0].message.caption, "UWAGA !!");
        EXPECT_EQ(ui_.shown()[0].message.icon, kavro::ui::Icon::Warning);
    }
    PtyPeer peer;
    ASSERT_TRUE(peer.ok());
    in_.portName = peer.Device();
    peer.Play({{"", "?../../h.INI#[opcje]&!}"}});
    ui_.clear();
    make()->Receive(1);
    peer.Stop();
    ASSERT_EQ(ui_.shown().size(), 1u);
    EXPECT_EQ(ui_.shown()[0].message.text, "Nie dokonano transmisji\r\nNie odczytano (1):\r\n"
                                           "../../h.INI: pominięty (nie jest plikiem stanowiska .tch)");
    EXPECT_TRUE(tasks().empty());
}

// The field-book files convert through their entries, each with its own
// file dialog and closing message; a Geodos file named *.od1 is read as it
// is and left as it was.
TEST_F(TachyTransferTest, FieldBookFilesConvertThroughTheirEntries) {
    const struct {
        int entry;
        const char* name;
        std::string bytes;
        const char* asked;
        const char* shown;
    } cases[] = {
        {23, "a.frt", "Data 01.03.2005\r\nNrSta 12            Hi:          1.5\r\n",
         "*.frt Leica FRT|*.FRT|Wszystkie pliki|*.*", "Konwersja zakończona"},
        {14, "a.od1", "S:12\tStn1.5\r\nP:5\tK:A\t10\t100\t5\t1.5\r\n", "*.odb Geodos|*.odb|Wszystkie pliki|*.*",
         "Konwersja zakończona"},
        {19, "a.fct", "S 12 X 1.5\r\n", "*.fct FCTE|*.fct|Wszystkie pliki|*.*", "Konwersja zakończona"},
        {12, "a.pxt", "TS 10  12,1.5\r\n", "*.pxt Toposet - Psion|*.pxt|Wszystkie pliki|*.*",
         "Konwersja zakończona\r\nWczytano stanowisk 1"},
        {5, "a.obs", "2 12 a b c 1.5\r\n4 11115 10 100 0 1.5 K\r\n",
         "*.obs Psion - ImpexGeo|*.obs|Wszystkie pliki|*.*", "Konwersja zakończona\r\nWczytano stanowisk: 1"},
        {27, "a.obs", "2 12 a b c 1.5\r\n4 11115 10 100 0 1.5 K\r\n",
         "*.obs Psion - ImpexGeo|*.obs|Wszystkie pliki|*.*", "Konwersja zakończona\r\nWczytano stanowisk: 1"},
        {1, "a.odb", "*12\ta\tb\tc\t1.5\r\n", "*.odb Psion SET|*.odb|Wszystkie pliki|*.*",
         "Konwersja zakończona\r\nWczytano stanowisk: 1"},
    };
    for (const auto& c : cases) {
        asked_.clear();
        ui_.clear();
        for (const std::string& t : tasks()) std::filesystem::remove(project() + "/" + t);
        chosen_ = file(c.name, c.bytes);
        make()->Convert(c.entry);
        EXPECT_EQ(asked_, std::vector<std::string>{c.asked}) << c.entry;
        EXPECT_EQ(shownTexts(), std::vector<std::string>{c.shown}) << c.entry;
        EXPECT_EQ(tasks(), std::vector<std::string>{"12.tch"}) << c.entry;
        EXPECT_EQ(readAll(*chosen_), c.bytes) << c.entry;
        tachy::Station st;
        ASSERT_TRUE(tachy::ReadTchTask(project() + "/12.tch", st).ok()) << c.entry;
        EXPECT_DOUBLE_EQ(st.Data.InstrumentHeight, 1.5) << c.entry;
        if (c.entry == 5 || c.entry == 27) {
            ASSERT_EQ(st.Rows.LastDataRow(), 1);
            EXPECT_EQ(st.Rows[1].Number, c.entry == 27 ? "5" : "11115");
            EXPECT_DOUBLE_EQ(st.Rows[1].Distance, tachy::NoValue);
        }
    }
    // No work copy beside a Geodos file.
    chosen_ = file("b.odb", "S:13\tStn1.5\r\n");
    make()->Convert(14);
    EXPECT_TRUE(std::filesystem::exists(project() + "/13.tch"));
    EXPECT_FALSE(std::filesystem::exists(root_ + "/b.od1"));
}

// "Kern - Alphacord" always takes its own port: the recorder gets one NUL,
// sends its memory up to the "E" after a line feed, and its stations become
// tasks; the memo tells how to set the recorder.
TEST_F(TachyTransferTest, KernAlphacordIsReceivedOnTheOwnPortUpToItsEndLine) {
    PtyPeer peer;
    ASSERT_TRUE(peer.ok());
    in_.portName = peer.Device();
    const std::string memory =
        "1 12         1.550\r\n"
        "2 100         OSN   0000000\r\n"
        "4 101               1000000  0995000  0012345  1.5\r\n"
        "E\r\n";
    peer.Play({{std::string(1, '\0'), "E\r\n" + memory + "1 99         1.0\r\n"}});
    make()->Receive(7);
    peer.Stop();
    EXPECT_EQ(peer.Received(), std::string(1, '\0'));
    EXPECT_EQ(readAll(in_.logPath), "E\r\n" + memory.substr(0, memory.size() - 2));
    ASSERT_EQ(memo_.size(), 5u);
    EXPECT_EQ(memo_[2], (std::pair<int, std::string>{2, "9600,Even,8,1,Protocol - NON, RTS/CTS Control - NON"}));
    EXPECT_EQ(memo_[4], (std::pair<int, std::string>{4, "komenda T, opcja D: H2D0L080"}));
    const kavro::devices::PortSettings port = PlanOf(ReceptionEntryOf(7)->kind).port;
    EXPECT_EQ(port.baud, 9600);
    EXPECT_EQ(port.parity, kavro::devices::PortParity::Even);
    EXPECT_FALSE(port.rts);
    ASSERT_EQ(tasks(), std::vector<std::string>{"12.tch"});
    tachy::Station st;
    ASSERT_TRUE(tachy::ReadTchTask(project() + "/12.tch", st).ok());
    EXPECT_DOUBLE_EQ(st.Data.InstrumentHeight, 1.55);
    ASSERT_EQ(st.Rows.LastDataRow(), 2);
    EXPECT_TRUE(st.Rows[1].Reference);
    EXPECT_DOUBLE_EQ(st.Rows[2].Distance, 12.345);
    EXPECT_EQ(shownTexts(), std::vector<std::string>{"Konwersja zakończona\r\nWczytano stanowisk: 1"});
}

// AEM, Recota, Reta and SET 4C II files through their entries, each with
// its file dialog; SET 4C II's points go to the work table.
TEST_F(TachyTransferTest, CodedRecordFilesConvertThroughTheirEntries) {
    const struct {
        int entry;
        const char* name;
        std::string bytes;
        const char* asked;
        std::vector<std::string> tasks;
        std::size_t points;
    } cases[] = {
        {8, "p.aem", "010 1\r\n014 1.5\r\n020 101\r\n035 10\r\n045 100\r\n051 25*\r\n",
         "*.aem AEM|*.aem|Wszystkie pliki|*.*", {"1.tch"}, 0},
        {9, "p.rec", "0010000005000000A\r\n001110  12.000\r\n001120  1002.000\r\n001135  10       *\r\n",
         "*.rec Recota|*.rec|Wszystkie pliki|*.*", {"12.tch"}, 0},
        {10, "p.ret", "0010000 51 00000\r\n001110  12\r\n001120  7\r\n001131  10       *\r\n",
         "*.ret Reta|*.ret|Wszystkie pliki|*.*", {"12.tch"}, 0},
        {21, "p.txt", "M,x,5,0,1.5\r\n1,Eh,,PKT,1.1,,5000.1,6000.2,100.3,40,100,70\r\n", "*.* SET 4C II|*.*",
         {"5.tch"}, 1},
    };
    for (const auto& c : cases) {
        for (const std::string& t : tasks()) std::filesystem::remove(project() + "/" + t);
        asked_.clear();
        ui_.clear();
        chosen_ = file(c.name, c.bytes);
        make()->Convert(c.entry);
        EXPECT_EQ(asked_, std::vector<std::string>{c.asked}) << c.entry;
        EXPECT_EQ(shownTexts(), std::vector<std::string>{"Konwersja zakończona\r\nWczytano stanowisk: 1"}) << c.entry;
        EXPECT_EQ(tasks(), c.tasks) << c.entry;
        EXPECT_EQ(rows().size(), c.points) << c.entry;
    }
}

// SET 4C II on the dialog's own port (the 4.0 mode) at 2400 baud, no
// parity, until the user stops; the memo tells the instrument's settings.
TEST_F(TachyTransferTest, Set4cIsReceivedAt2400BaudUntilStopped) {
    PtyPeer peer;
    ASSERT_TRUE(peer.ok());
    in_.mode40 = true;
    in_.portName = peer.Device();
    const std::string sent = "M,x,5,0,1.5\r\n1,Ea,,,1.1,,25.0,100,70\r\n";
    peer.Play({{"", sent}});
    auto t = make();
    TachyTransfer* raw = t.get();
    QTimer::singleShot(300, [raw] { raw->Abort(); });
    t->Receive(18);
    peer.Stop();
    EXPECT_EQ(readAll(in_.logPath), sent);
    EXPECT_EQ(peer.Received(), "");
    const kavro::devices::PortSettings port = PlanOf(ReceptionEntryOf(18)->kind).port;
    EXPECT_EQ(port.baud, 2400);
    EXPECT_EQ(port.parity, kavro::devices::PortParity::None);
    EXPECT_EQ(port.dataBits, 8);
    ASSERT_EQ(memo_.size(), 2u);
    EXPECT_EQ(memo_[0], (std::pair<int, std::string>{1, "Transmisja z SET 4 C II. Parametry transmisji:"}));
    EXPECT_EQ(memo_[1], (std::pair<int, std::string>{2, "Baud Rate 2400, Checksum Nein, Parity bit Nein"}));
    EXPECT_EQ(tasks(), std::vector<std::string>{"5.tch"});
}

// A Geodat 126 stopped by the user still gets its closing "B"; what came is
// kept in bin/geodat and converted; the memo shows the port's speed. The
// Geodimeter's job is kept in bin/aga and listed in the table file.
TEST_F(TachyTransferTest, GeodatStoppedIsClosedAndGeodimeterIsListed) {
    PtyPeer peer;
    ASSERT_TRUE(peer.ok());
    in_.portName = peer.Device();
    const std::string memory = "2=41\r\n5=1\r\n7=10\r\n8=100\r\n9=12.5\r\n";
    peer.Play({{"A", memory}});
    auto t = make();
    TachyTransfer* raw = t.get();
    QTimer::singleShot(300, [raw] { raw->Abort(); });
    t->Receive(5);
    EXPECT_TRUE(ProcessUntil([&] { return peer.Received() == "AB"; })) << peer.Received();
    peer.Stop();
    EXPECT_EQ(readAll(ProgramBinFile("geodat")), memory);
    EXPECT_EQ(tasks(), std::vector<std::string>{"41.tch"});
    EXPECT_NE(std::find(memo_.begin(), memo_.end(),
                        std::pair<int, std::string>{
                            1, "Protokol: 1=4800, 2=2, 3=7, 4=1, 5=10, 6=1, 7=0, 8=1, 9=0, 10=0, 11=0"}),
              memo_.end());

    PtyPeer geodimeter;
    ASSERT_TRUE(geodimeter.ok());
    in_.portName = geodimeter.Device();
    in_.tablePath = ProgramBinFile("tabela.txt");
    const std::string job = "2=42\r\n5=1\r\n7=10\r\n>\r\n";
    geodimeter.Play({{"", job}});
    make()->Receive(11);
    geodimeter.Stop();
    EXPECT_EQ(readAll(ProgramBinFile("aga")), "2=42\r\n5=1\r\n7=10\r\n>");
    EXPECT_EQ(readAll(in_.tablePath), GeodimeterTable("2=42\r\n5=1\r\n7=10\r\n>"));
    EXPECT_NE(readAll(in_.tablePath).find("\r\n42 "), std::string::npos);
    EXPECT_EQ(tasks(), (std::vector<std::string>{"41.tch", "42.tch"}));
}

// In the 4.0 mode a Pentax sends on the dialog's own port up to ">".
TEST_F(TachyTransferTest, PentaxInThe40ModeEndsAtTheMark) {
    PtyPeer peer;
    ASSERT_TRUE(peer.ok());
    in_.mode40 = true;
    in_.portName = peer.Device();
    const std::string log = "0001STA 43*\r\n0002PPT 1*\r\n0003RTH 10*\r\n0004RTD 12.5*\r\n";
    peer.Play({{"", log + ">\r\nafter"}});
    hooks_.RunTerminal = [](int) {
        ADD_FAILURE() << "the terminal in the 4.0 mode";
        return false;
    };
    make()->Receive(36);
    peer.Stop();
    EXPECT_EQ(readAll(in_.logPath), log + ">");
    EXPECT_EQ(tasks(), std::vector<std::string>{"43.tch"});
    ASSERT_FALSE(memo_.empty());
    EXPECT_EQ(memo_[0], (std::pair<int, std::string>{0, "PENTAX. Parametry transmisji: 9600,N,8,1"}));
}

}  // namespace
}  // namespace kavro::transfer
