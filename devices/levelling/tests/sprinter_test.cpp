// The Sprinter's text layouts: stations of Z and Y readings, readings in
// millimetres, the newer layout's line names, the order of its rows and
// its absent readings.
#include "devices/levelling/sprinter.h"

#include <gtest/gtest.h>

#include "devices/levelling/levelreaders.h"
#include "devices/levelling/tests/levelfixture.h"

namespace kavro::levtransfer {
namespace {

using testing::Dump;
using testing::FeedIn;
using testing::LevelFolderTest;

const char* const kOld =
    "Sprinter export\r\n"
    "ZRP1\t1.52346\t20.5\r\n"
    "YRP1\t1.52350\t20.5\r\n"
    "Z101\t1.40000\t21.0\r\n"
    "Y101\t1.40010\t21.0\r\n"
    "m1\t1.10000\t8.0\r\n"
    "Z101\t1.30000\t19.0\r\n"
    "Y101\t1.30020\t19.0\r\n"
    "ZRP2\t1.60000\t18.0\r\n"
    "YRP2\t1.60030\t18.0\r\n";

// Blank-separated: number, back, intermediate, fore readings, three unused
// fields, back, intermediate, fore distances, the method.
std::string sight(const std::string& n, const std::string& b, const std::string& m, const std::string& f,
                  const std::string& db, const std::string& dm, const std::string& df) {
    return n + "  " + b + "  " + m + "  " + f + "  0  0  0  " + db + "  " + dm + "  " + df + "  BF\r\n";
}

std::string newLine(const std::string& start) {
    return "PtID  Back  Int  Fore  x  y  z  dB  dI  dF  Meth\r\n" + sight(start, "1.50000", "000", "000", "20.0", "0", "0") +
           sight("m1", "000", "1.10000", "000", "0", "8.5", "0") + sight("101", "1.30000", "000", "1.40000", "19.0", "0", "21.0") +
           sight("RP9", "000", "000", "1.60000", "0", "0", "18.0");
}

class SprinterTest : public LevelFolderTest {
protected:
    LevelResult parseOld(const std::string& bytes, std::size_t piece = 0) {
        SprinterReader reader("L1", options_);
        return FeedIn(reader, bytes, piece);
    }
    LevelResult parseNew(const std::string& bytes, std::size_t piece = 0) {
        SprinterNewReader reader(options_);
        return FeedIn(reader, bytes, piece);
    }
};

// Z Y Z Y Z Y Z Y: two stations, each back and fore row with both
// readings, the sight between them after the first station.
TEST_F(SprinterTest, OldLayoutStations) {
    const LevelConversion c = ConvertSprinter(kOld, "L1", options_);
    ASSERT_EQ(c.tasks.size(), 1u);
    const levelling::Book rows = task("L1.niw");
    ASSERT_EQ(rows.size(), 5u);
    const std::vector<std::string> expected{"RP1", "101", "m1", "101", "RP2"};
    for (std::size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(rows[i].Number, expected[i]);
    EXPECT_NEAR(rows[0].ReadingI, 1523.5, 1e-6);
    EXPECT_NEAR(rows[0].ReadingII, 1523.5, 1e-6);
    EXPECT_NEAR(rows[1].ReadingII, 1400.1, 1e-6);
    EXPECT_NEAR(rows[2].IntermediateI, 1100.0, 1e-6);
    EXPECT_NEAR(rows[4].ReadingII, 1600.3, 1e-6);
    EXPECT_NEAR(rows[4].Distance, 18.0, 1e-9);
    EXPECT_EQ(read(path("L1.niw")).find("1e+20"), std::string::npos);
}

// A line from RP12 goes to "Ciąg od reperu RP12.niw"; the same file again
// to "..._1"; the intermediate sight follows the foresight row, and "000"
// writes nothing.
TEST_F(SprinterTest, NewLayoutNamesAndRows) {
    const std::string text = newLine("RP12");
    LevelConversion c = ConvertSprinterNew(text, options_);
    ASSERT_EQ(c.tasks.size(), 1u);
    EXPECT_EQ(c.tasks[0], path("Ciąg od reperu RP12.niw"));
    const levelling::Book rows = task("Ciąg od reperu RP12.niw");
    const std::vector<std::string> expected{"RP12", "101", "m1", "101", "RP9"};
    ASSERT_EQ(rows.size(), expected.size());
    for (std::size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(rows[i].Number, expected[i]);
    EXPECT_NEAR(rows[0].ReadingI, 1500.0, 1e-6);
    EXPECT_FALSE(Present(rows[0].IntermediateI));
    EXPECT_NEAR(rows[1].ReadingI, 1400.0, 1e-6);
    EXPECT_NEAR(rows[1].Distance, 21.0, 1e-9);
    EXPECT_NEAR(rows[2].IntermediateI, 1100.0, 1e-6);
    EXPECT_FALSE(Present(rows[2].ReadingI));
    EXPECT_NEAR(rows[3].Distance, 19.0, 1e-9);
    c = ConvertSprinterNew(text, options_);
    ASSERT_EQ(c.tasks.size(), 1u);
    EXPECT_EQ(c.tasks[0], path("Ciąg od reperu RP12_1.niw"));
}

// A line without a backsight is asked for its name; the next line still
// gets its own.
TEST_F(SprinterTest, ALineWithoutBacksightShiftsNoName) {
    std::vector<std::string> asked;
    options_.askName = [&](const std::string& proposed) -> std::optional<std::string> {
        asked.push_back(proposed);
        return std::string("bez wstecz");
    };
    const std::string text = "PtID\r\n" + sight("5", "000", "000", "1.20000", "0", "0", "10.0") + newLine("RP12");
    const LevelConversion c = ConvertSprinterNew(text, options_);
    EXPECT_EQ(asked, std::vector<std::string>{"BezNazwy"});
    ASSERT_EQ(c.tasks.size(), 2u);
    EXPECT_EQ(task("bez wstecz.niw").size(), 1u);
    EXPECT_EQ(task("Ciąg od reperu RP12.niw").size(), 5u);
}

// BFFB takes three lines: the backsight, then its second reading with the
// foresight's first, then the foresight's number and second reading.
TEST_F(SprinterTest, NewLayoutBffbStation) {
    const std::string text =
        "PtID  Back  Int  Fore\r\n"
        "RP12  1.50000  000  000  0  0  0  20.0  0  0  BFFB\r\n"
        "1.50010  000  1.40000  000  0  0  0  0  0  0  BFFB\r\n"
        "101  000  000  1.40020  0  0  0  0  0  21.0  BFFB\r\n";
    const LevelResult r = parseNew(text);
    ASSERT_EQ(r.tasks.size(), 1u);
    EXPECT_EQ(r.tasks[0].name, "Ciąg od reperu RP12");
    const auto& rows = r.tasks[0].rows;
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].Number, "RP12");
    EXPECT_NEAR(rows[0].ReadingI, 1500.0, 1e-6);
    EXPECT_NEAR(rows[0].ReadingII, 1500.1, 1e-6);
    EXPECT_NEAR(rows[0].Distance, 20.0, 1e-9);
    EXPECT_EQ(rows[1].Number, "101");
    EXPECT_NEAR(rows[1].ReadingI, 1400.0, 1e-6);
    EXPECT_NEAR(rows[1].ReadingII, 1400.2, 1e-6);
    EXPECT_NEAR(rows[1].Distance, 21.0, 1e-9);
}

TEST_F(SprinterTest, TheSameTasksInAnyPieces) {
    const std::string whole = Dump(parseOld(kOld));
    EXPECT_NE(whole.find("[L1]"), std::string::npos);
    EXPECT_EQ(Dump(parseOld(kOld, 7)), whole);
    EXPECT_EQ(Dump(parseOld(kOld, 1)), whole);
    const std::string text = newLine("RP12") + newLine("RP13");
    const std::string wholeNew = Dump(parseNew(text));
    EXPECT_NE(wholeNew.find("[Ciąg od reperu RP13]"), std::string::npos);
    EXPECT_EQ(Dump(parseNew(text, 7)), wholeNew);
    EXPECT_EQ(Dump(parseNew(text, 1)), wholeNew);
}

}  // namespace
}  // namespace kavro::levtransfer
