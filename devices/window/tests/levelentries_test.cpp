// The level readers' entries of the levelling transfer, widget-free: each
// entry takes its data the way it should (its file dialog and filter, or
// the serial terminal with its device code), converts it into the project's
// tasks and says what it should; a cancelled dialog, terminal or name
// writes nothing; a task that exists is replaced only after Yes.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "compute/traverses/levelling/niwtask.h"
#include "core/pointstore/tests/pointstore_fixture.h"
#include "devices/window/Ttrniw_frm.h"
#include "settings/paths.h"

namespace kavro::transfer {
namespace {

namespace fs = std::filesystem;

// A DiNi record with its fields at their columns.
std::string dini(const std::string& number, const std::string& kind, const std::string& reading,
                 const std::string& dist, const std::string& method = "", const std::string& line = "") {
    // Starts as 100 blanks, so a field that is not given stays blank and the following ones keep
    // their columns.
    std::string s(100, ' ');
    // Columns count from 1, the string from 0. The text overwrites as many characters as it has,
    // so the record keeps its length and a field that is too long would run into the next one.
    auto put = [&](std::size_t col, const std::string& t) { s.replace(col - 1, t.size(), t); };
    put(1, "For M5|Adr    1|KD1");
    put(22, number);
    if (!method.empty()) put(39, method);
    if (!line.empty()) put(45, line);
    put(49, "|");
    put(50, kind);
    put(53, reading);
    put(76, dist);
    return s + "\r\n";
}

const std::string kDini = dini("", "", "", "", "  RV", "  12") + dini("1", "Rb", "1.50000", "10.00") +
                          dini("2", "Rf", "1.40000", "11.00");
// The "a" record names the task L5, "g" and "i" carry the sights. With divisor 100 the reading
// 152346 becomes 1523.46 and is stored as 1523.5, with divisor 10 it is 15234.6; the distance
// 25432 becomes 25.432.
const std::string kDl100 = "a,1,L5,\r\ng,1,152346,25432,0,0,0,15,\r\ni,1,140010,26000,0,0,0,16,\r\nv,\r\n";
const std::string kNa3000 = "410001+00000001 42....+0000LINA\r\n"
                            "110001+00000015 32...0+00025673 331.08+00154375\r\n"
                            "110001+00000016 32...0+00010000 332.06+00015437\r\n";
// No "41" block: one task, named when the first reading comes.
const std::string kNa2000 = "110001+00000001 32...0+00010000 331.08+00150000\r\n"
                            "110001+00000002 32...0+00012000 332.08+00140000\r\n"
                            "110001+00000002 32...0+00012000 331.08+00130000\r\n"
                            "110001+00000003 32...0+00011000 332.08+00160000\r\n";
// Each sight is a pair of lines: Z gives the first reading, Y the second, and the letter is
// dropped from the number. ZRP1 with 1.52346 and YRP1 with 1.52350 make one row RP1, both readings
// 1523.5. Point 101 is sighted twice and gives two rows.
const std::string kSprinter = "Sprinter export\r\n"
                              "ZRP1\t1.52346\t20.5\r\nYRP1\t1.52350\t20.5\r\n"
                              "Z101\t1.40000\t21.0\r\nY101\t1.40010\t21.0\r\n"
                              "Z101\t1.30000\t19.0\r\nY101\t1.30020\t19.0\r\n"
                              "ZRP2\t1.60000\t18.0\r\nYRP2\t1.60030\t18.0\r\n";
// One line in the column order of the heading in kSprinterNew. "000" in the back or fore column
// stands for no reading there, and its distance is then "0".
std::string sprinterSight(const std::string& n, const std::string& b, const std::string& f, const std::string& db,
                          const std::string& df) {
    return n + "  " + b + "  000  " + f + "  0  0  0  " + db + "  0  " + df + "  BF\r\n";
}
// One back sight and one fore sight, each with the other column empty. The task is named after the
// first point, "Ciąg od reperu RP12".
const std::string kSprinterNew = "PtID  Back  Int  Fore  x  y  z  dB  dI  dF  Meth\r\n" +
                                 sprinterSight("RP12", "1.50000", "000", "20.0", "0") +
                                 sprinterSight("RP9", "000", "1.60000", "0", "18.0");

// An expected row of the written task; kNone in readingII means that the row must have no second
// reading.
struct Row {
    std::string number;
    double distance;
    double readingI;
    double readingII;
};

// One row of the table test. The terminal field decides both where the bytes are put and which
// hook must be called; the other hook must stay unused.
struct EntryCase {
    const char* what;
    int line;               // of the full list
    int terminal;           // the terminal's device code; 0: a file
    const char* filter;     // the file dialog's filter
    std::string bytes;
    // Goes into the transfer's settings. The two DL 100 rows differ in it alone and so show its
    // effect.
    long long readingDivisor;
    std::string task;       // the file written
    // Just the rows listed are compared; the task may hold more, as in the DNA03/10 case.
    std::vector<Row> rows;  // its first rows
    bool done;              // "Konwersja zakończona" follows
};

const double kNone = levelling::NoValue;

// Copies the data strings and kNone, so those must stay defined above it: objects of one file are
// initialised in the order they stand. Rows 5 and 8 are also taken by index further down, so a new
// row belongs at the end.
const EntryCase kCases[] = {
    {"DiNi received", kLevDini, kDiniTerminal, "", kDini, 100, "12.niw",
     {{"1", 10, 1500, kNone}, {"2", 11, 1400, kNone}}, false},
    {"DiNi file", kLevDiniFile, 0, "DiNi|*.dat|Wszystkie pliki|*.*", kDini, 100, "12.niw",
     {{"1", 10, 1500, kNone}, {"2", 11, 1400, kNone}}, true},
    {"DL 100 file, default divisors", kLevDl100File, 0, "DL 100 |*.*", kDl100, 100, "L5.niw",
     {{"15", 25.432, 1523.5, kNone}, {"16", 26, 1400.1, kNone}}, true},
    {"DL 100 file, readings over 10", kLevDl100File, 0, "DL 100 |*.*", kDl100, 10, "L5.niw",
     {{"15", 25.432, 15234.6, kNone}}, true},
    {"NA 3000", kLevNa3000, 0, "GSI|*.gsi|Wszystkie pliki|*.*", kNa3000, 100, "LINA.niw",
     {{"15", 25.673, 1543.75, kNone}, {"16", 10, 1543.7, kNone}}, false},
    {"NA 2000", kLevNa2000, 0, "GSI|*.gsi|Wszystkie pliki|*.*", kNa2000, 100, "BezNazwy.niw",
     {{"1", 10, 1500, kNone}, {"2", 12, 1400, kNone}, {"2", 12, 1300, kNone}}, false},
    {"DNA03/10", kLevDna, 0, "GSI|*.gsi|Wszystkie pliki|*.*", kNa2000, 100, "BezNazwy.niw",
     {{"1", 10, 1500, kNone}}, false},
    {"Sprinter GSI received", kLevSprinterGsi, kSprinterTerminal, "", kNa2000, 100, "BezNazwy.niw",
     {{"1", 10, 1500, kNone}, {"2", 12, 1400, kNone}}, false},
    {"Sprinter", kLevSprinterFile, 0, "Sprinter|*.txt|Wszystkie pliki|*.*", kSprinter, 100, "SPR.niw",
     {{"RP1", 20.5, 1523.5, 1523.5}, {"101", 21, 1400, 1400.1}, {"101", 19, 1300, 1300.2}}, false},
    {"Sprinter new format file", kLevSprinterNewFile, 0, "Sprinter|*.txt|Wszystkie pliki|*.*", kSprinterNew, 100,
     "Ciąg od reperu RP12.niw", {{"RP12", 20, 1500, kNone}, {"RP9", 18, 1600, kNone}}, true},
    {"Sprinter new format received", kLevSprinterNew, kSprinterTerminal, "", kSprinterNew, 100,
     "Ciąg od reperu RP12.niw", {{"RP12", 20, 1500, kNone}}, true},
};

class LevelEntriesTest : public pointstore_test::PointStoreFixture {
protected:
    void SetUp() override {
        // Stops here when the base set-up failed, since the rest needs its folders.
        ASSERT_NO_FATAL_FAILURE(PointStoreFixture::SetUp());
        // The terminal hook writes transm.log into this folder, and an output stream does not
        // create a missing one.
        fs::create_directories(ProgramBinFile(""));
    }
    // The hooks capture the fixture and read its fields when they are called, so a test may change
    // the answers after the transfer has been made. The fixture must outlive the transfer.
    std::unique_ptr<LevelTransfer> transfer(long long readingDivisor = 100) {
        LevelTransferInputs in;
        in.mode = 1;
        in.binFolder = ProgramBinFile("");
        in.projectFolder = project();
        in.xyDecimals = 3;
        in.hDecimals = 3;
        in.settings.readingDivisor = readingDivisor;
        LevelTransferHooks h;
        // Notes each question and returns the field as it stands: an unset `chosen` is a cancelled
        // dialog.
        h.ChooseFile = [this](const std::string& ext, const std::string& filter) -> std::optional<std::string> {
            filters.push_back(filter);
            exts.push_back(ext);
            return chosen;
        };
        // Plays the terminal: with bytes set it leaves them in transm.log and reports OK. Without
        // them it reports a cancel and leaves an older log untouched, which the cancel test needs.
        h.RunTerminal = [this](int code) {
            codes.push_back(code);
            if (terminalBytes) std::ofstream(ProgramBinFile("transm.log"), std::ios::binary) << *terminalBytes;
            return terminalBytes.has_value();
        };
        // A cancel wins over a typed answer, and a typed answer over the proposed name. An unset
        // nameAnswer therefore means that the user accepts what is proposed.
        h.AskName = [this](const std::string& caption, const std::string& proposed) -> std::optional<std::string> {
            names.push_back(caption + "|" + proposed);
            if (cancelNames) return std::nullopt;
            if (nameAnswer) return *nameAnswer;
            return proposed;
        };
        h.MemoLine = [this](int line, const std::string& text) { memo[line] = text; };
        return std::make_unique<LevelTransfer>(std::move(in), std::move(h));
    }
    // Sets one source and leaves the other as it was, so a caller that checks for the unused
    // source has to reset both first. The file lies under root_, not in the project folder emptied
    // between cases.
    void feed(const EntryCase& c) {
        if (c.terminal) {
            terminalBytes = c.bytes;
        } else {
            const std::string file = root_ + "/data.txt";
            std::ofstream(file, std::ios::binary) << c.bytes;
            chosen = file;
        }
    }
    // Reads into a fresh empty book, so rows the file does not have stay empty.
    levelling::Book read(const std::string& task) {
        levelling::Book b = levelling::EmptyBook();
        levelling::ReadNiwTask(project() + "/" + task, b, false, false);
        return b;
    }
    // The texts shown since the last ui_.clear(), oldest first.
    std::vector<std::string> messages() const {
        std::vector<std::string> out;
        for (const auto& s : ui_.shown()) out.push_back(s.message.text);
        return out;
    }

    std::optional<std::string> chosen;
    std::optional<std::string> terminalBytes;
    std::optional<std::string> nameAnswer = std::string("SPR");
    std::vector<std::string> filters, exts, names;
    bool cancelNames = false;
    std::vector<int> codes;
    std::map<int, std::string> memo;
};

TEST_F(LevelEntriesTest, EachEntryConvertsItsDataIntoTheTaskItNames) {
    for (const EntryCase& c : kCases) {
        SCOPED_TRACE(c.what);
        // Several cases write the same task, for example BezNazwy.niw or 12.niw. A task left by
        // the case before would bring up the question about an existing one.
        fs::remove_all(project());
        fs::create_directories(project());
        ui_.clear();
        filters.clear();
        codes.clear();
        names.clear();
        chosen.reset();
        terminalBytes.reset();
        // The Sprinter file entry proposes no name, so one has to be typed; the others take the
        // name found in the data or the one proposed.
        nameAnswer = c.line == kLevSprinterFile ? std::optional<std::string>("SPR") : std::nullopt;
        feed(c);
        auto t = transfer(c.readingDivisor);
        t->Start(c.line);  // mode 1 lists every entry
        if (c.terminal) {
            // Comparing the whole list also checks the count: the terminal is opened once and no
            // file dialog appears.
            EXPECT_EQ(codes, std::vector<int>{c.terminal});
            EXPECT_TRUE(filters.empty());
        } else {
            EXPECT_EQ(filters, std::vector<std::string>{c.filter});
            EXPECT_TRUE(codes.empty());
        }
        const std::string path = project() + "/" + c.task;
        // An ASSERT, because the rows below would be compared against a book that was never read.
        // It leaves the whole test, so the cases after this one are not run.
        ASSERT_TRUE(fs::exists(path)) << messages().size();
        EXPECT_EQ(t->Written(), std::vector<std::string>{path});
        const levelling::Book b = read(c.task);
        for (std::size_t i = 0; i < c.rows.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(b[i].Number, c.rows[i].number);
            // The tolerance is far below the last stored digit, so rounding is checked too: an
            // unrounded 1523.46 would not pass for 1523.5.
            EXPECT_NEAR(b[i].Distance, c.rows[i].distance, 1e-9);
            EXPECT_NEAR(b[i].ReadingI, c.rows[i].readingI, 1e-9);
            // A missing reading is tested with Present and not by its number.
            if (c.rows[i].readingII == kNone) {
                EXPECT_FALSE(levelling::Present(b[i].ReadingII));
            } else {
                EXPECT_NEAR(b[i].ReadingII, c.rows[i].readingII, 1e-9);
            }
        }
        // Only the closing message, when the entry has one.
        const std::vector<std::string> said = messages();
        if (c.done) {
            EXPECT_EQ(said, std::vector<std::string>{levtransfer::kDone});
        } else {
            // front() is evaluated only when the check fails, that is when the list has an
            // element.
            EXPECT_TRUE(said.empty()) << said.front();
        }
    }
    // The name questions: NA 2000 proposes "BezNazwy" once, the Sprinter asks
    // with its own caption and nothing proposed.
    fs::remove_all(project());
    fs::create_directories(project());
    names.clear();
    nameAnswer.reset();
    // Index 5 is the NA 2000 row and index 8, below, the Sprinter file; both count from 0.
    feed(kCases[5]);
    transfer()->Start(kLevNa2000);
    // One question for four readings: the name is asked when the task is opened, not for each
    // record. An entry is the caption, "|" and the proposed name, so nothing proposed leaves the
    // "|" at the end.
    EXPECT_EQ(names, std::vector<std::string>{std::string(levtransfer::kNameCaption) + "|BezNazwy"});
    names.clear();
    nameAnswer = "SPR";
    feed(kCases[8]);
    transfer()->Start(kLevSprinterFile);
    EXPECT_EQ(names, std::vector<std::string>{std::string(levtransfer::kOtherNameCaption) + "|"});
}

TEST_F(LevelEntriesTest, TheDiniReceptionSaysTheInstrumentsSettings) {
    terminalBytes = kDini;
    transfer()->Start(kLevDini);
    EXPECT_EQ(memo[0], "Parametry transmisji w instrumencie (opcja Interface):");
    // The memo is a map by line number, so a line that was never set reads as an empty text and
    // simply fails the comparison.
    EXPECT_EQ(memo[2], "Transmisja adr. - TAK, Parzyst. - bez, Predkosc - 9600, Protokol - XON/XOFF");
}

// A cancelled file dialog, terminal ("&Anuluj") or Sprinter name writes
// nothing, even with an earlier run's capture in bin.
TEST_F(LevelEntriesTest, ACancelledSourceWritesNothing) {
    std::ofstream(ProgramBinFile("transm.log"), std::ios::binary) << kDini;
    const std::string file = root_ + "/data.txt";
    std::ofstream(file, std::ios::binary) << kSprinter;
    // The first three entries are cancelled in the terminal and the next two in the file dialog.
    // The Sprinter file is given its data, so it gets as far as the name question and is cancelled
    // there.
    for (const int entry : {kLevDini, kLevSprinterNew, kLevSprinterGsi, kLevDiniFile, kLevNa3000, kLevSprinterFile}) {
        SCOPED_TRACE(entry);
        chosen = entry == kLevSprinterFile ? std::optional<std::string>(file) : std::nullopt;
        nameAnswer.reset();
        cancelNames = true;
        auto t = transfer();
        t->Start(entry);
        EXPECT_TRUE(t->Written().empty());
    }
    // Looks at the folder itself and not just at Written(), so a task begun and then dropped would
    // show. A cancel is also silent: no message may follow.
    for (const auto& e : fs::directory_iterator(project())) EXPECT_NE(e.path().extension(), ".niw") << e.path();
    EXPECT_TRUE(messages().empty());
}

// Nothing in the data: said, not reported done.
TEST_F(LevelEntriesTest, DataWithoutATaskIsSaidAsNoTransfer) {
    // A readable file with no record of the format, unlike a cancelled dialog: this one must bring
    // a message.
    chosen = root_ + "/empty.txt";
    std::ofstream(*chosen) << "nothing here\r\n";
    transfer()->Start(kLevDl100File);
    EXPECT_EQ(messages(), std::vector<std::string>{kNoTransfer});
}

// A task of 20 rows there before: after Yes exactly the new rows stay; after
// No the other name typed gets them and the old task is left whole.
TEST_F(LevelEntriesTest, ATaskThatExistsIsReplacedOnlyAfterYes) {
    levelling::Book old = levelling::EmptyBook();
    // The old task is longer than the new one and fills ReadingII, which the DL 100 data does not
    // have. Both would show if old rows or old fields were left behind.
    for (int i = 0; i < 20; ++i) {
        old[static_cast<std::size_t>(i)].Number = "OLD" + std::to_string(i);
        old[static_cast<std::size_t>(i)].ReadingII = 1000 + i;
    }
    levelling::WriteNiwTask(project() + "/L5.niw", old, false, 0, {});
    chosen = root_ + "/dl100.txt";
    std::ofstream(*chosen, std::ios::binary) << kDl100;

    // The answers are queued before the run: No to replacing L5, then L6 as the other name.
    ui_.queueAnswer(ui::Button::No);
    ui_.queueText(std::string("L6"));
    transfer()->Start(kLevDl100File);
    // The last of the 20 old rows is enough to show that the task was neither shortened nor
    // overwritten.
    EXPECT_EQ(read("L5.niw")[19].Number, "OLD19");
    levelling::Book b = levelling::EmptyBook();
    EXPECT_EQ(levelling::ReadNiwTask(project() + "/L6.niw", b, false, false).RowsRead, 2);
    ASSERT_FALSE(ui_.shown().empty());
    EXPECT_EQ(ui_.shown()[0].message.text, "Zadanie o nazwie: L5 istnieje. Zastąpić istniejące ?");

    ui_.clear();
    ui_.queueAnswer(ui::Button::Yes);
    transfer()->Start(kLevDl100File);
    // Emptied again, because the book still holds the rows read from L6.
    b = levelling::EmptyBook();
    EXPECT_EQ(levelling::ReadNiwTask(project() + "/L5.niw", b, false, false).RowsRead, 2);
    EXPECT_EQ(b[0].Number, "15");
    EXPECT_FALSE(levelling::Present(b[0].ReadingII));
    // Row index 2 is the first after the two new ones; "OLD2" here would mean that the old task
    // had been overwritten only in part.
    EXPECT_EQ(b[2].Number, "");

    // The DiNi asks as for a station file: Yes gives another name.
    std::ofstream(*chosen, std::ios::binary) << kDini;
    levelling::WriteNiwTask(project() + "/12.niw", old, false, 0, {});
    ui_.clear();
    // Yes has the opposite effect here: for the DL 100 it replaces the old task, for the DiNi it
    // asks for a new name. So 12.niw must stay whole and the new rows go to 13.niw.
    ui_.queueAnswer(ui::Button::Yes);
    ui_.queueText(std::string("13"));
    transfer()->Start(kLevDiniFile);
    ASSERT_FALSE(ui_.shown().empty());
    EXPECT_EQ(ui_.shown()[0].message.text, "Plik (stanowisko) o nazwie 12 jest już na dysku. Czy zmienić nazwę ?");
    EXPECT_EQ(read("12.niw")[19].Number, "OLD19");
    EXPECT_EQ(read("13.niw")[0].Number, "1");
}

}  // namespace
}  // namespace kavro::transfer
