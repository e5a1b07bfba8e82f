// The DiNi levels: the measuring methods, the order of intermediate
// sights, heights of "|Z" records against the levelling computation, CR
// line ends, and a task that exists.
#include "devices/levelling/dinilevel.h"

#include <gtest/gtest.h>

#include "devices/levelling/levelreaders.h"
#include "devices/levelling/tests/levelfixture.h"

namespace kavro::levtransfer {
namespace {

using testing::Dump;
using testing::FeedIn;
using testing::LevelFixture;
using testing::LevelFolderTest;

// A record with its fields at their columns.
std::string rec(const std::string& number, const std::string& kind, const std::string& reading,
                const std::string& dist, const std::string& method = "", const std::string& line = "",
                const std::string& height = "") {
    std::string s(113, ' ');
    auto put = [&](std::size_t col, const std::string& t) { s.replace(col - 1, t.size(), t); };
    put(1, "For M5|Adr    1|KD1");
    put(22, number);
    if (!method.empty()) put(39, method);
    if (!line.empty()) put(45, line);
    put(49, "|");
    put(50, kind);
    put(53, reading);
    put(76, dist);
    if (!height.empty()) {
        put(90, "|Z");
        put(97, height);
    }
    return s + "\r\n";
}

class DiniLevelTest : public LevelFolderTest {
protected:
    LevelResult parse(const std::string& bytes, std::size_t piece = 0) {
        DiniLevelReader reader(options_);
        return FeedIn(reader, bytes, piece);
    }
};

// "RVVR" is BFFB: the station waits for both second readings.
TEST_F(DiniLevelTest, BffbWaitsForBothSecondReadings) {
    std::string text = rec("", "", "", "", "RVVR", "  12");
    text += rec("1", "Rb", "1.50000", "10.00") + rec("2", "Rf", "1.40000", "11.00") + rec("2", "Rf", "1.40010", "11.00");
    // Cut here the station is incomplete: what was measured is kept, and
    // said.
    const LevelResult cut = parse(text);
    EXPECT_EQ(cut.messages.size(), 1u);
    ASSERT_EQ(cut.tasks.size(), 1u);
    EXPECT_EQ(cut.tasks[0].rows.size(), 2u);
    EXPECT_FALSE(Present(cut.tasks[0].rows[0].ReadingII));
    text += rec("1", "Rb", "1.50020", "10.00");
    const LevelResult r = parse(text);
    ASSERT_EQ(r.tasks.size(), 1u);
    EXPECT_EQ(r.tasks[0].name, "12");
    const auto& rows = r.tasks[0].rows;
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_NEAR(rows[0].ReadingI, 1500.0, 1e-6);
    EXPECT_NEAR(rows[0].ReadingII, 1500.2, 1e-6);
    EXPECT_NEAR(rows[1].ReadingII, 1400.1, 1e-6);
    EXPECT_NEAR(rows[1].Distance, 11.0, 1e-9);
    EXPECT_TRUE(r.messages.empty());
}

// "  BF": a station is written at its foresight; sights between back and
// fore follow the fore row, those after it come before the next station.
TEST_F(DiniLevelTest, IntermediateSightsOrder) {
    std::string text = rec("", "", "", "", "  TP", "   7");
    text += rec("1", "Rb", "1.50000", "10.00") + rec("m1", "Rz", "1.10000", "5.00") + rec("2", "Rf", "1.40000", "11.00");
    text += rec("m2", "Rz", "1.20000", "6.00") + rec("2", "Rb", "1.30000", "9.00") + rec("3", "Rf", "1.60000", "9.50");
    const LevelResult r = parse(text);
    ASSERT_EQ(r.tasks.size(), 1u);
    std::vector<std::string> numbers;
    for (const LevellingRow& row : r.tasks[0].rows) numbers.push_back(row.Number);
    EXPECT_EQ(numbers, (std::vector<std::string>{"1", "2", "m1", "m2", "2", "3"}));
    EXPECT_NEAR(r.tasks[0].rows[2].IntermediateI, 1100.0, 1e-6);
}

// The fixture's "|Z" heights are what the levelling computation gives from
// the rows written (CR line ends), to 0.01 mm; key "7" carries the height
// with two decimals more than the options.
TEST_F(DiniLevelTest, HeightsAgreeWithTheLevellingComputation) {
    const std::string bytes = LevelFixture("dini_line.dat");
    ASSERT_EQ(bytes.find('\n'), std::string::npos);
    const LevelConversion c = ConvertDiniLevel(bytes, options_);
    ASSERT_EQ(c.tasks.size(), 1u);
    EXPECT_NE(read(c.tasks[0]).find("7=122.77432"), std::string::npos);
    levelling::Book rows = task("12.niw");
    const auto ref = testing::ReferenceHeights("dini_line.dat");
    ASSERT_EQ(rows.size(), ref.size());
    for (std::size_t i = 0; i < ref.size(); ++i) EXPECT_NEAR(rows[i].H, ref[i].second, 0.000005) << rows[i].Number;
    const levelling::LineResult line = levelling::ComputeLevellingLine(
        rows, levelling::ToleranceBasis::Length, [&](const std::string& n) -> std::optional<double> {
            if (n == ref[0].first) return ref[0].second;
            return std::nullopt;
        });
    ASSERT_TRUE(line.Error.empty()) << line.Error;
    for (std::size_t i = 0; i < ref.size(); ++i) {
        EXPECT_EQ(rows[i].Number, ref[i].first) << i;
        EXPECT_NEAR(rows[i].H, ref[i].second, 0.00001) << rows[i].Number;
    }
}

TEST_F(DiniLevelTest, TheSameTasksInAnyPieces) {
    const std::string bytes = LevelFixture("dini_line.dat");
    const std::string whole = Dump(parse(bytes));
    EXPECT_NE(whole.find("[12]"), std::string::npos);
    EXPECT_EQ(Dump(parse(bytes, 7)), whole);
    EXPECT_EQ(Dump(parse(bytes, 1)), whole);
}

// A task that exists is never merged: the user renames it, or replaces it
// and nothing of the old file stays.
TEST_F(DiniLevelTest, AnExistingTaskIsRenamedOrReplaced) {
    const std::string old = "[Niwelacja]\r\nVer=2\r\n[1]\r\n1=old\r\n4=1000.00\r\n[2]\r\n1=old2\r\n5=1.00\r\n";
    write(path("7.niw"), old);
    std::string text = rec("", "", "", "", "  TP", "   7");
    text += rec("1", "Rb", "1.50000", "10.00") + rec("2", "Rf", "1.40000", "11.00");
    std::vector<std::string> asked;
    options_.askClash = [&](const std::string& name) {
        asked.push_back(name);
        return ClashReply{ClashChoice::Rename, "7b"};
    };
    ConvertDiniLevel(text, options_);
    EXPECT_EQ(asked, std::vector<std::string>{"7"});
    EXPECT_EQ(read(path("7.niw")), old);
    EXPECT_EQ(task("7b.niw").size(), 2u);
    options_.askClash = [](const std::string&) { return ClashReply{ClashChoice::Replace, ""}; };
    ConvertDiniLevel(text, options_);
    const levelling::Book rows = task("7.niw");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[1].Number, "2");
    EXPECT_FALSE(Present(rows[1].ReadingII));
}

}  // namespace
}  // namespace kavro::levtransfer
