/*
 * Covers the task file of the levelling book, the insertion and deletion of rows, and the settings
 * kept in a shared INI file. Most tests write a file into a temporary folder, read it into a
 * fixed-size book and compare the rows exactly with what is expected. Others write the text by
 * hand, to fix how older versions, odd values and absent keys are read. Row numbers passed to and
 * returned by the functions start at 1, while the book itself is indexed from 0.
 */
#include "compute/traverses/levelling/niwtask.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/testsupport/locale_guard.h"
#include "platform/testsupport/temp_folder.h"

namespace kavro::levelling {
namespace niwtask_test {

// An ordinary number equal to itself, not a NaN, so EXPECT_EQ can compare absent values directly.
constexpr double N = NoValue;

class NiwTaskFiles : public kavro::testing::TempFolderTest {
protected:
    // Opens in binary mode and removes carriage returns itself, so the expected texts can use
    // plain newlines whatever line ends the writer produced.
    static std::string read(const std::string& p) {
        std::ifstream in(p, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        std::string text = s.str();  // lines as "\n"
        text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
        return text;
    }
    void roundTrip();
};

// Compares the eight columns that the task file stores, and compares them exactly. The size check
// is an ASSERT, which leaves only this function; the calling test goes on.
void expectSameRows(const Book& a, const Book& b) {
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 0; i < a.size(); ++i) {
        SCOPED_TRACE("row " + std::to_string(i + 1));
        const LevellingRow &x = a[i], &y = b[i];
        EXPECT_EQ(x.Number, y.Number);
        EXPECT_EQ(x.Code, y.Code);
        EXPECT_EQ(x.Distance, y.Distance);
        EXPECT_EQ(x.ReadingI, y.ReadingI);
        EXPECT_EQ(x.ReadingII, y.ReadingII);
        EXPECT_EQ(x.IntermediateI, y.IntermediateI);
        EXPECT_EQ(x.IntermediateII, y.IntermediateII);
        EXPECT_EQ(x.H, y.H);
    }
}

// Mixes full, partly filled and empty rows, so that rows with a single value also have to survive.
// Values such as 25.43 have no exact binary form, so the file must hold enough digits to give back
// the same double.
Book sampleBook() {
    Book b = EmptyBook();
    b[0] = {"RP1", "REP", 25.43, 1523.25, N, 1573.5, N, N, 100.125, N, 0};
    b[1] = {"x", "", 25.1, 1021, N, 1071, N, N, N, N, 0};
    // row 3 empty, row 4 only a reading II, row 5 only a code
    b[3].ReadingII = 1500.75;
    b[4].Code = "ABC";
    b[5] = {"Zażółć", "", N, N, 1234.5, N, N, N, 99.5, 1284.01, 0};
    b[kRows - 1].Number = "LAST";  // the last row of the window
    return b;
}

// A decimal comma taken from the locale would turn 25.43 into 25,43, which the text check in
// roundTrip would catch.
TEST_F(NiwTaskFiles, RoundTripKeepsEveryRowUpToTheLastWithData) {
    kavro::testing::underEachLocale([&](const std::string&) { roundTrip(); });
}

void NiwTaskFiles::roundTrip() {
    const Book b = sampleBook();
    const std::string file = path("linia.niw");
    WriteNiwTask(file, b, true, 2, {2, 3});
    Book back = EmptyBook();
    // Row 11 is empty in the sample, so this leftover must be gone after a read that does not
    // append.
    back[10].Number = "stale";
    // The last argument is the flag used when the file has none. It is false here, so a true
    // Second can only come from the file.
    const NiwReadResult r = ReadNiwTask(file, back, false, false);
    EXPECT_TRUE(r.Second);
    EXPECT_EQ(r.Decimals, 2);
    EXPECT_EQ(r.Version, 2);
    // The last row holds a number, so the count covers the whole book, with the empty rows in
    // between.
    EXPECT_EQ(r.RowsRead, kRows);
    EXPECT_EQ(r.RowsDropped, 0);
    expectSameRows(b, back);
    // An empty row inside is a section holding an empty number alone; no
    // absent value is written.
    const std::string text = read(file);
    EXPECT_NE(text.find("[3]\n1=\n\n[4]"), std::string::npos) << text.substr(0, 400);
    // Key 6 is left out because the first row has no intermediate reading; the keys keep their
    // numbers and do not move up.
    EXPECT_NE(text.find("[1]\n1=RP1\n2=REP\n3=25.43\n4=1523.25\n5=1573.5\n7=100.125\n"), std::string::npos);
    EXPECT_EQ(text.find("1e20"), std::string::npos);
}

TEST_F(NiwTaskFiles, EmptyBookWritesTheHeadAlone) {
    const std::string file = path("pusty.niw");
    WriteNiwTask(file, EmptyBook(), false, 0, {});
    EXPECT_EQ(read(file), "[Niwelacja]\nVer=2\nDrugi=0\njednostki=0\n\n");
}

TEST_F(NiwTaskFiles, OlderVersionsAndDefaults) {
    struct Case {
        const char* what;
        std::string text;
        bool current;  // the window's flag
        bool second;
        int decimals;
        double intI, intII;
    };
    // The same row serves all the cases, so only the head of the file decides where keys 6 and 8
    // go.
    const std::string row = "[1]\n1=P\n6=1400\n8=99\n";
    const std::vector<Case> cases = {
        {"version 0 with Drugi: key 6 is intermediate II", "[Niwelacja]\nVer=0\nDrugi=1\n" + row, false, true, 0, N, 1400},
        {"version 0 without Drugi", "[Niwelacja]\nDrugi=0\njednostki=2\n" + row, true, false, 2, 1400, N},
        {"version 2 keeps both", "[Niwelacja]\nVer=2\nDrugi=1\n" + row, false, true, 0, 1400, 99},
        {"no Drugi: the window's flag", "[Niwelacja]\nVer=1\n" + row, true, true, 0, 1400, 99},
        {"Dziesiate_mm means 0.1 mm", "[Niwelacja]\nVer=2\njednostki=2\nDziesiate_mm=1\n" + row, false, false, 1, 1400, 99},
        {"decimals out of range", "[Niwelacja]\nVer=2\njednostki=7\n" + row, false, false, 2, 1400, 99},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string file = path("old.niw");
        write(file, c.text);
        Book b = EmptyBook();
        const NiwReadResult r = ReadNiwTask(file, b, false, c.current);
        EXPECT_EQ(r.Second, c.second);
        EXPECT_EQ(r.Decimals, c.decimals);
        EXPECT_EQ(b[0].Number, "P");
        EXPECT_EQ(b[0].IntermediateI, c.intI);
        EXPECT_EQ(b[0].IntermediateII, c.intII);
    }
    // Reading a file that does not exist still empties the book, although no row is read, and the
    // window's flag is kept.
    Book b = sampleBook();
    const NiwReadResult r = ReadNiwTask(path("none.niw"), b, false, true);
    EXPECT_EQ(r.RowsRead, 0);
    EXPECT_TRUE(r.Second);
    expectSameRows(b, EmptyBook());
}

TEST_F(NiwTaskFiles, TextsAreCutAndBadNumbersAreAbsent) {
    const std::string file = path("cut.niw");
    // The number is cut to 15 characters and the code to 5. Counting is by characters, not bytes:
    // five bytes of UTF-8 would end after ŁÓD. A decimal comma does not pass as a number, nor does
    // 1e300, although it fits in a double.
    write(file, "[Niwelacja]\nVer=2\n[1]\n1=1234567890ABCDEFG\n2=ŁÓDŹ12\n3=abc\n4=inf\n5=1,5\n7=1e300\n");
    Book b = EmptyBook();
    ReadNiwTask(file, b, false, false);
    EXPECT_EQ(b[0].Number, "1234567890ABCDE");
    EXPECT_EQ(b[0].Code, "ŁÓDŹ1");
    EXPECT_EQ(b[0].Distance, N);
    EXPECT_EQ(b[0].ReadingI, N);
    EXPECT_EQ(b[0].ReadingII, N);
    EXPECT_EQ(b[0].H, N);
}

TEST_F(NiwTaskFiles, AppendingGoesAfterTheLastRowAndCountsWhatDidNotFit) {
    const std::string file = path("dopisz.niw");
    Book part = EmptyBook();
    for (int i = 0; i < 20; ++i) part[static_cast<std::size_t>(i)].ReadingI = 1000 + i;
    part[20].Number = "21";  // 21 rows with data
    WriteNiwTask(file, part, false, 0, {});

    Book b = EmptyBook();
    // Filled rows 1 to 40 put the first appended row at 41, index 40, and the 21st at index 60.
    for (int i = 0; i < 40; ++i) b[static_cast<std::size_t>(i)].ReadingII = 7;
    NiwReadResult r = ReadNiwTask(file, b, true, false);
    EXPECT_EQ(r.FirstRow, 41);
    EXPECT_EQ(r.RowsRead, 21);
    EXPECT_EQ(r.RowsDropped, 0);
    EXPECT_EQ(b[39].ReadingII, 7);
    EXPECT_EQ(b[40].ReadingI, 1000);
    EXPECT_EQ(b[60].Number, "21");

    b = EmptyBook();
    // Rows 2991 to 3000 are free, so 10 of the 21 rows fit and 11 are dropped. The last row then
    // holds the tenth appended reading, 1000 + 9.
    b[kRows - 11].Number = "full";  // row 2990: room for 10 rows
    r = ReadNiwTask(file, b, true, false);
    EXPECT_EQ(r.FirstRow, 2991);
    EXPECT_EQ(r.RowsRead, 10);
    EXPECT_EQ(r.RowsDropped, 11);
    EXPECT_EQ(b[kRows - 1].ReadingI, 1009);
}

TEST(LevellingRowsTest, InsertRefusesToPushOutAFilledLastRow) {
    Book b = EmptyBook();
    b[0].Number = "A";
    b[1].Number = "B";
    // Inserts an empty row above row 1: A moves to the second place and the size of the book stays
    // the same.
    ASSERT_TRUE(InsertRow(b, 1));
    EXPECT_EQ(b[0].Number, "");
    EXPECT_EQ(b[1].Number, "A");
    EXPECT_EQ(b.size(), static_cast<std::size_t>(kRows));
    DeleteRow(b, 1);
    EXPECT_EQ(b[0].Number, "A");
    // A code alone makes the last row count as filled, so the insertion is refused and the book
    // must stay as it was.
    b[kRows - 1].Code = "K";
    const Book before = b;
    EXPECT_FALSE(InsertRow(b, 1));
    expectSameRows(b, before);
    // Clearing the last row makes room again, which shows that the refusal depended on that row
    // alone.
    DeleteRow(b, kRows);
    EXPECT_TRUE(InsertRow(b, 1));
}

}  // namespace
}  // namespace kavro::levelling

#include "compute/traverses/levelling/levellingsettings.h"

namespace kavro::levelling {
namespace niwtask_test {

TEST_F(NiwTaskFiles, SettingsOfTheSharedSection) {
    const std::string ini = path("init.INI");
    // No file: the defaults.
    LevellingSettings s = ReadLevellingSettings(ini);
    EXPECT_EQ(s.Decimals, 0);
    EXPECT_TRUE(s.BackForeFirst);
    EXPECT_EQ(s.Sections, kDefaultReportSections);
    // Other sections stay; WPP1 is always written as 1.
    write(ini, "[Obliczenia]\nPyt_rap=1\n[Niwelacja]\nWPP1=0\npopm4=1\njednostki=9\n");
    // Only popm4 is in the file, so the other four sections are on without a key of their own. The
    // 9 for jednostki is limited to 2.
    s = ReadLevellingSettings(ini);
    EXPECT_FALSE(s.BackForeFirst);
    EXPECT_EQ(s.Decimals, 2);
    EXPECT_EQ(s.Sections, (ReportSections{true, true, true, true, true}));
    s.Decimals = 1;
    s.Sections = {false, true, false, true, false};
    // BackForeFirst is still false in s here, yet it reads back as true, because the writer does
    // not take WPP1 from the settings. The last argument ends up as Drugi_pomiar.
    WriteLevellingSettings(ini, s, true);
    const LevellingSettings back = ReadLevellingSettings(ini);
    EXPECT_EQ(back.Decimals, 1);
    EXPECT_TRUE(back.BackForeFirst);
    EXPECT_EQ(back.Sections, s.Sections);
    const std::string text = read(ini);
    EXPECT_NE(text.find("Pyt_rap=1"), std::string::npos);
    EXPECT_NE(text.find("Drugi_pomiar=1"), std::string::npos);
}

}  // namespace
}  // namespace kavro::levelling
