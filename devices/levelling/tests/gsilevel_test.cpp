// The GSI levels: values by units digit, the "41" line names, the two runs
// of NA 2000, held sights, and the heights of word 83 against the levelling
// computation.
#include "devices/levelling/gsilevel.h"

#include <gtest/gtest.h>

#include "devices/levelling/levelreaders.h"
#include "devices/levelling/tests/levelfixture.h"

namespace kavro::levtransfer {
namespace {

using testing::Dump;
using testing::FeedIn;
using testing::LevelFixture;
using testing::LevelFolderTest;

class GsiLevelTest : public LevelFolderTest {
protected:
    LevelResult read(GsiLevel kind, const std::string& text, std::size_t piece = 0) {
        GsiLevelReader reader(kind, options_);
        return FeedIn(reader, text, piece);
    }
};

// Word 2 (distance) and word 3 (reading) by their units digits; feet are
// converted, an unknown digit gives no value and a message.
TEST_F(GsiLevelTest, ValuesByUnitsDigit) {
    struct Case {
        const char* distance;
        const char* reading;
        double metres;
        double mm;
    };
    const Case cases[] = {
        {"32...0+00025673", "331.08+00154375", 25.673, 1543.75},
        {"32...8+00025673", "331.06+00015437", 0.25673, 1543.7},
        {"32...6+00256730", "331.00+00001544", 25.673, 1544},
        {"32...1+00010000", "331.01+00005000", 3.048, 1524},
        {"32...7+00100000", "331.07+00050000", 3.048, 1524},
    };
    for (const Case& c : cases) {
        const std::string text = std::string("410001+00000001 42....+0000LINA\r\n") + "110001+00000015 " + c.distance +
                                 " " + c.reading + "\r\n";
        const LevelResult r = read(GsiLevel::Na3000, text);
        ASSERT_EQ(r.tasks.size(), 1u) << c.reading;
        ASSERT_EQ(r.tasks[0].rows.size(), 1u) << c.reading;
        const LevellingRow& row = r.tasks[0].rows[0];
        EXPECT_EQ(row.Number, "15");
        EXPECT_NEAR(row.Distance, c.metres, 1e-9) << c.distance;
        EXPECT_NEAR(row.ReadingI, c.mm, 1e-6) << c.reading;
        EXPECT_TRUE(r.messages.empty()) << c.reading;
    }
    const LevelResult bad =
        read(GsiLevel::Na3000, "410001+00000001 42....+0000LINA\r\n110001+00000015 32...0+00025673 331.09+00154375\r\n");
    ASSERT_EQ(bad.tasks.size(), 1u);
    EXPECT_FALSE(Present(bad.tasks[0].rows[0].ReadingI));
    EXPECT_EQ(bad.messages.size(), 1u);
}

// The line name is confirmed by the user; a cancel leaves the task open as
// it was, and the next rows go on into it.
TEST_F(GsiLevelTest, Na3000LineNamesAndCancel) {
    std::vector<std::string> asked;
    options_.askName = [&](const std::string& proposed) -> std::optional<std::string> {
        asked.push_back(proposed);
        if (proposed == "B") return std::nullopt;
        return proposed;
    };
    const std::string text =
        "410001+00000001 42....+0000000A\r\n"
        "110001+00000001 32...0+00010000 331.08+00150000\r\n"
        "410002+00000002 42....+0000000B\r\n"
        "110001+00000002 32...0+00010000 332.08+00140000\r\n";
    const LevelResult r = read(GsiLevel::Na3000, text);
    EXPECT_EQ(asked, (std::vector<std::string>{"A", "B"}));
    ASSERT_EQ(r.tasks.size(), 1u);
    EXPECT_EQ(r.tasks[0].name, "A");
    EXPECT_EQ(r.tasks[0].rows.size(), 2u);
}

// Intermediate sights keep their values, follow the foresight row, and
// those left at the end of the file are written too.
TEST_F(GsiLevelTest, Na3000HeldSightsAreNeverDropped) {
    const std::string text =
        "410001+00000001 42....+0000000A\r\n"
        "110001+00000001 32...0+00010000 331.08+00150000\r\n"
        "110001+00000005 32...0+00012345 333.08+00123456\r\n"
        "110001+00000002 32...0+00010000 332.08+00140000\r\n"
        "110001+00000006 32...0+00012000 333.08+00100000\r\n";
    const LevelResult r = read(GsiLevel::Na3000, text);
    ASSERT_EQ(r.tasks.size(), 1u);
    const auto& rows = r.tasks[0].rows;
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[1].Number, "2");
    EXPECT_EQ(rows[2].Number, "5");
    EXPECT_NEAR(rows[2].IntermediateI, 1234.56, 1e-6);
    EXPECT_NEAR(rows[2].Distance, 12.345, 1e-9);
    EXPECT_EQ(rows[3].Number, "6");
}

// Without any "41" the name is asked once, "BezNazwy" proposed, and every
// row goes into that task.
TEST_F(GsiLevelTest, Na2000WithoutLineStartAsksOnce) {
    int asked = 0;
    options_.askName = [&](const std::string& proposed) -> std::optional<std::string> {
        ++asked;
        EXPECT_EQ(proposed, "BezNazwy");
        return proposed;
    };
    std::string text;
    for (int k = 0; k < 3; ++k)
        text += "*110001+00000001 32...0+00010000 331.08+00150000\r\n"
                "*110001+00000002 32...0+00010000 332.08+00140000\r\n";
    const LevelConversion c = ConvertGsiLevel(text, GsiLevel::Na2000, options_);
    EXPECT_EQ(asked, 1);
    ASSERT_EQ(c.tasks.size(), 1u);
    EXPECT_EQ(c.rows, 6);
    EXPECT_EQ(task("BezNazwy.niw").size(), 6u);
}

// Second-run readings go into the rows of the first run; intermediate
// sights after a second run are intermediate II; word 83 gives the next row
// its height.
TEST_F(GsiLevelTest, Na2000SecondRunAndHeights) {
    const std::string text =
        "410001+00000001 42....+0000000L\r\n"
        "110001+00000001 83...8+10000000\r\n"
        "110001+00000001 32...0+00010000 331.08+00150000\r\n"
        "110001+00000002 32...0+00011000 332.08+00140000\r\n"
        "110001+00000002 32...0+00011000 336.08+00140010\r\n"
        "110001+00000001 32...0+00010000 335.08+00150020\r\n"
        "110001+00000009 32...0+00005000 333.08+00120000\r\n"
        "110001+00000002 32...0+00010000 331.08+00150000\r\n";
    const LevelResult r = read(GsiLevel::Na2000, text);
    ASSERT_EQ(r.tasks.size(), 1u);
    const auto& rows = r.tasks[0].rows;
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_NEAR(rows[0].H, 100.0, 1e-9);
    EXPECT_NEAR(rows[0].ReadingI, 1500.0, 1e-6);
    EXPECT_NEAR(rows[0].ReadingII, 1500.2, 1e-6);
    EXPECT_NEAR(rows[1].ReadingII, 1400.1, 1e-6);
    EXPECT_EQ(rows[2].Number, "9");
    EXPECT_FALSE(Present(rows[2].IntermediateI));
    EXPECT_NEAR(rows[2].IntermediateII, 1200.0, 1e-6);
    EXPECT_EQ(rows[3].Number, "2");
}

// DNA03/10 GSI16 lines, with "*" or "|" before them, read like GSI8.
TEST_F(GsiLevelTest, Na2000Gsi16Lines) {
    const std::string text =
        "*410001+0000000000000001 42....+00000000000000L9 \r\n"
        "|110001+00000000000000A1 83...8+0000000010000000 \r\n"
        "*110001+00000000000000A1 32...0+0000000000025673 331.08+0000000000154375 \r\n"
        "*110001+00000000000000A2 32...0+0000000000026000 332.06+0000000000014001 \r\n";
    const LevelResult r = read(GsiLevel::Na2000, text);
    ASSERT_EQ(r.tasks.size(), 1u);
    EXPECT_EQ(r.tasks[0].name, "L9");
    const auto& rows = r.tasks[0].rows;
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].Number, "A1");
    EXPECT_NEAR(rows[0].H, 100.0, 1e-9);
    EXPECT_NEAR(rows[0].Distance, 25.673, 1e-9);
    EXPECT_NEAR(rows[0].ReadingI, 1543.75, 1e-6);
    EXPECT_NEAR(rows[1].ReadingI, 1400.1, 1e-6);
}

// The fixture's word 83 heights are what the levelling computation gives
// from the rows written, to 0.01 mm.
TEST_F(GsiLevelTest, HeightsAgreeWithTheLevellingComputation) {
    const LevelConversion c = ConvertGsiLevel(LevelFixture("na2000_line.gsi"), GsiLevel::Na2000, options_);
    ASSERT_EQ(c.tasks.size(), 1u);
    levelling::Book rows = task("L07.niw");
    const auto ref = testing::ReferenceHeights("na2000_line.gsi");
    ASSERT_EQ(rows.size(), ref.size());
    // Key "7" as written, with the options' three decimals.
    for (std::size_t i = 0; i < ref.size(); ++i)
        if (Present(rows[i].H)) EXPECT_NEAR(rows[i].H, ref[i].second, 0.0005) << rows[i].Number;
    const double start = ref[0].second;
    const levelling::LineResult line = levelling::ComputeLevellingLine(
        rows, levelling::ToleranceBasis::Length, [&](const std::string& n) -> std::optional<double> {
            if (n == rows[0].Number) return start;
            return std::nullopt;
        });
    ASSERT_TRUE(line.Error.empty()) << line.Error;
    for (std::size_t i = 0; i < ref.size(); ++i) {
        EXPECT_EQ(rows[i].Number, ref[i].first) << i;
        EXPECT_NEAR(rows[i].H, ref[i].second, 0.00001) << rows[i].Number;
    }
}

TEST_F(GsiLevelTest, TheSameTasksInAnyPieces) {
    const std::string text = LevelFixture("na2000_line.gsi");
    const std::string whole = Dump(read(GsiLevel::Na2000, text));
    EXPECT_NE(whole.find("[L07]"), std::string::npos);
    EXPECT_EQ(Dump(read(GsiLevel::Na2000, text, 7)), whole);
    EXPECT_EQ(Dump(read(GsiLevel::Na2000, text, 1)), whole);
}

}  // namespace
}  // namespace kavro::levtransfer
