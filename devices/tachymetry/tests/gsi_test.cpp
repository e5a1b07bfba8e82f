/*
 * Feeds short GSI texts to the word functions and to the reader, and checks the numbers, tasks,
 * points and problems that come of them. The word tests call the parsing functions directly. The
 * reader tests go the whole way: a GsiReader takes the bytes, a TaskWriter puts each station's
 * task in the test folder, and the files are read back from there. Tasks are named after their
 * station, so a test that converts the same station again clears the folder first or expects the
 * clash question.
 */
#include "devices/tachymetry/gsi.h"

#include <gtest/gtest.h>

#include <cmath>

#include "devices/tachymetry/tests/transferfixture.h"
#include "platform/ini/bigini.h"

namespace kavro::transfer {
namespace {

using testing::TaskFolderTest;

GsiWord word(const std::string& text) { return GsiWords(text).at(0); }

// The sixth character of a word sets the scale of its data. With 2, 39935260 is divided by 100000
// to give 399.3526; the same 54321 is 54.321 with 0, 5.4321 with 6 and 0.54321 with 8. Digits 1
// and 7 both come to 10 feet here, 10 * 0.3048 = 3.048.
TEST(GsiWords, ValuesAreScaledByTheirUnitsDigit) {
    const struct {
        const char* word;
        // Picks the function and with it the unit of `want`: grads if true, so 90 degrees is 100
        // and 45.5 degrees is 45.5 / 0.9; metres if false.
        bool angle;
        double want;
    } cases[] = {
        {"21.322+39935260 ", true, 399.3526},       // gon
        {"21.302+39935260 ", true, 399.3526},       // whatever the input mode
        {"21.323+09000000 ", true, 100},            // decimal degrees
        {"21.324+04530000 ", true, 50.5555555556},  // 45°30'00"
        {"21.325+16000000 ", true, 100},            // 1600 mil
        {"22.322-00500000 ", true, -5},
        {"31..06+00054321 ", false, 5.4321},
        {"31..00+00054321 ", false, 54.321},
        {"31..08+00054321 ", false, 0.54321},
        {"31..01+00010000 ", false, 3.048},  // feet
        {"31..07+00100000 ", false, 3.048},
        {"33..00-00001250 ", false, -1.25},
        {"87..10+00001500 ", false, 1.5},
        {"87..16+00015000 ", false, 1.5},
        {"87..10-00001500 ", false, -1.5},
    };
    for (const auto& c : cases) {
        const GsiWord w = word(c.word);
        const double got = c.angle ? GsiAngleGrads(w) : GsiLength(w);
        // The rounded 50.5555555556 is off by less than 1e-10, well inside the tolerance.
        EXPECT_NEAR(got, c.want, 1e-9) << c.word;
    }
    // One letter among the digits makes the whole value absent; the digits before it are not used.
    EXPECT_FALSE(Has(GsiLength(word("31..00+0005A321 "))));
}

// A GSI8 word takes 16 characters with its blank, a GSI16 word 24, after the "*" that opens the
// line.
TEST(GsiWords, EachLineIsReadInItsOwnWidth) {
    const std::string gsi8 = "110001+00000101 21.322+39935260 ";
    const std::string gsi16 = "*110001+0000000000000101 21.322+0000000039935260 ";
    EXPECT_FALSE(IsGsi16Line(gsi8));
    EXPECT_TRUE(IsGsi16Line(gsi16));
    EXPECT_FALSE(IsGsi16Line(""));
    // 25 characters, as long as "*" and one GSI16 word, but with a digit where that word's closing
    // blank belongs.
    EXPECT_FALSE(IsGsi16Line("1234567890123456789012345"));  // no blank
    for (const std::string& l : {gsi8, gsi16}) {
        const auto words = GsiWords(l);
        // Ends the test on a wrong count, before words[1] is indexed.
        ASSERT_EQ(words.size(), 2u) << l;
        EXPECT_EQ(words[0].wi, "11");
        EXPECT_EQ(StripLeadingZeros(words[0].data, true), "101");
        EXPECT_NEAR(GsiAngleGrads(words[1]), 399.3526, 1e-9) << l;
    }
}

class GsiReaderTest : public TaskFolderTest {
protected:
    // Converts `bytes` fed in `piece`s; the reader's result text.
    std::string convert(const std::string& bytes, std::size_t piece, bool geonet = false,
                        StationQuestion ask = {}) {
        // Declared before the reader, which writes through it, so that it is destroyed after the
        // reader.
        TaskWriter writer(dir_);
        GsiOptions o;
        o.geonet = geonet;
        o.askStation = std::move(ask);
        GsiReader reader(writer, o);
        return run(reader, bytes, piece);
    }
};

// Two stations (a code block station line and an 84 line), a GSI16 line
// among GSI8 lines, a reference line, coordinates.
const std::string kTwoStations =
    "410001+00000088 42....+00000001 43....+00001550 \r\n"
    "110002+00000101 21.322+39935260 22.322+10000000 31..00+00054321 87..10+00001500 \r\n"
    "*110003+000000000000102$ 21.322+0000000010000000 22.322+0000000009500000 31..06+0000000000054321 \r\n"
    "410004+00000077 \r\n"
    "110005+00000103 21.322+20000000 22.322+10000000 51....+0015+000 \r\n"
    "110006+00000007 84..10+00000000 85..10+00000000 87..10+00001300 88..10+00001450 \r\n"
    "110007+00000104 21.322+05000000 22.322+10000000 31..00+00010000 \r\n"
    "110008+00000007 81..00+00005000 82..00+00006000 83..00+00000100 \r\n";

// Pieces of one byte split every word and every CR LF pair, so the reader has to keep an
// unfinished line from one Feed to the next.
TEST_F(GsiReaderTest, TheSameTasksInAnyPieces) {
    std::map<std::string, std::string> first;
    for (const std::size_t piece : {std::size_t{0}, std::size_t{1}, std::size_t{7}}) {
        clearFolder();
        const std::string result = convert(kTwoStations, piece);
        EXPECT_EQ(result, "Konwersja zakończona\r\nWczytano stanowisk: 2") << piece;
        // The pass with piece 0 has to come first: the other passes are compared with its files.
        if (piece == 0)
            first = files();
        else
            EXPECT_EQ(files(), first) << piece;
    }
    ASSERT_EQ(first.size(), 2u);

    // The folder now holds the files of the last pass, piece 7, already compared with the first.
    const tachy::Station one = station("1.tch");
    EXPECT_EQ(one.Data.Number, "1");
    // Word 43 has dots in place of a units digit, and its 1550 is read as millimetres.
    EXPECT_DOUBLE_EQ(one.Data.InstrumentHeight, 1.55);
    EXPECT_EQ(one.Distances, tachy::DistanceMode::Spatial);
    // Data rows count from 1, so LastDataRow() is also the number of observations.
    EXPECT_EQ(one.Rows[1].Number, "101");
    EXPECT_DOUBLE_EQ(one.Rows[1].Direction, 399.3526);
    EXPECT_DOUBLE_EQ(one.Rows[1].Distance, 54.321);
    EXPECT_DOUBLE_EQ(one.Rows[1].TargetHeight, 1.5);
    EXPECT_FALSE(one.Rows[1].Reference);
    EXPECT_EQ(one.Rows[2].Number, "102");  // "$" dropped, the mark kept
    EXPECT_TRUE(one.Rows[2].Reference);
    // The same digits as in row 1, but units digit 6 makes them ten times smaller.
    EXPECT_DOUBLE_EQ(one.Rows[2].Distance, 5.4321);
    EXPECT_DOUBLE_EQ(one.Rows[2].Vertical, 95);
    EXPECT_EQ(one.Rows[3].Number, "103");  // after the 77 code block
    // 103 has no "$", so here the mark does not come from the point number.
    EXPECT_TRUE(one.Rows[3].Reference);
    EXPECT_EQ(one.Rows[3].Code, "");  // word 51 is no code
    EXPECT_EQ(one.Rows.LastDataRow(), 3);

    // The station of 84 not at place 2: word 11's number, 88 its height.
    const tachy::Station seven = station("7.tch");
    EXPECT_DOUBLE_EQ(seven.Data.InstrumentHeight, 1.45);
    // 104's own line has no word 87; the 1300 of the station line is carried over to it.
    EXPECT_DOUBLE_EQ(seven.Rows[1].TargetHeight, 1.3);
    EXPECT_DOUBLE_EQ(seven.Rows[1].Distance, 10);

    ASSERT_EQ(points_.size(), 1u);
    EXPECT_EQ(points_[0].number, "7");
    // Word 82 is X and word 81 is Y, so 6000 and 5000 arrive as 6 and 5.
    EXPECT_DOUBLE_EQ(points_[0].X, 6);
    EXPECT_DOUBLE_EQ(points_[0].Y, 5);
    EXPECT_DOUBLE_EQ(points_[0].H, 0.1);
    EXPECT_TRUE(problems_.empty());
}

TEST_F(GsiReaderTest, ATaskKeepsTheMeaningOfItsFirstRow) {
    // Slope and zenith first; a later row of horizontal distance and height
    // difference is reduced to them, and the other way round.
    const std::string slopeFirst =
        "410001+00000088 42....+00000001 \n"
        "110002+00000101 21.322+10000000 22.322+10000000 31..00+00010000 \n"
        "*110003+0000000000000102 21.322+0000000010000000 32...0+0000000000030000 "
        "33...0+0000000000004000 \n";
    convert(slopeFirst, 0);
    tachy::Station s = station("1.tch");
    EXPECT_EQ(s.Distances, tachy::DistanceMode::Spatial);
    EXPECT_EQ(s.Verticals, tachy::VerticalMode::Zenith);
    // From 30 across and 4 up: sqrt(900 + 16) = 30.2655, and the zenith angle atan(30 / 4) is
    // 91.5615 grads.
    EXPECT_NEAR(s.Rows[2].Distance, 30.2655, 1e-4);
    EXPECT_NEAR(s.Rows[2].Vertical, 91.5615, 1e-4);

    // Both texts set up station 1, so the first 1.tch has to go.
    clearFolder();
    const std::string reducedFirst =
        "410001+00000088 42....+00000001 \n"
        "*110003+0000000000000102 21.322+0000000010000000 32...0+0000000000030000 "
        "33...0+0000000000004000 \n"
        "110002+00000101 21.322+10000000 22.322+05000000 31..00+00010000 \n";
    convert(reducedFirst, 0);
    s = station("1.tch");
    EXPECT_EQ(s.Distances, tachy::DistanceMode::Reduced);
    EXPECT_EQ(s.Verticals, tachy::VerticalMode::HeightDifference);
    // 63.66197724 is the number of grads in a radian; a slope of 10 at 50 grads gives 7.0711 both
    // across and up.
    EXPECT_NEAR(s.Rows[2].Distance, 10 * std::sin(50 / 63.66197724), 1e-4);
    EXPECT_NEAR(s.Rows[2].Vertical, 10 * std::cos(50 / 63.66197724), 1e-4);
}

// In Geonet mode number 10000005 sets up station 5, and a code block with word 42 shifts the row
// before it sideways without adding a row of its own.
TEST_F(GsiReaderTest, GeonetOffsetsCorrectOnlyThisTasksLastRow) {
    const std::string data =
        "110001+10000005 88..10+00001600 \n"
        "410002+00000000 42..00+00001000 \n"  // right after the station: no row to correct
        "110003+00000101 21.322+10000000 22.322+10000000 31..00+00010000 \n"
        "410004+00000000 42..00+00001000 \n";
    convert(data, 0, true);
    const tachy::Station s = station("5.tch");
    EXPECT_DOUBLE_EQ(s.Data.InstrumentHeight, 1.6);
    EXPECT_EQ(s.Data.Number, "5");
    EXPECT_EQ(s.Rows.LastDataRow(), 1);
    // 10 ahead and 1 to the side: the distance becomes sqrt(100 + 1), the direction 100 + atan(1 /
    // 10) = 106.3451 grads. Had the first block counted too, the distance would be sqrt(104).
    EXPECT_NEAR(s.Rows[1].Distance, std::sqrt(101.0), 1e-4);
    EXPECT_NEAR(s.Rows[1].Direction, 106.3451, 1e-4);
}

TEST_F(GsiReaderTest, APicketBeforeAnyStationAsksForOne) {
    const std::string data = "110002+00000101 21.322+10000000 22.322+10000000 31..00+00010000 \n";
    int asked = 0;
    // Counts the question, then answers with no name: the observation is dropped and no station is
    // counted.
    EXPECT_EQ(convert(data, 0, false, [&] { return ++asked, std::optional<std::string>(); }),
              "Konwersja zakończona\r\nWczytano stanowisk: 0");
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(files().empty());
    // Needs no clearFolder(), as the refused run left no file.
    convert(data, 0, false, [&] { return std::optional<std::string>("S1"); });
    EXPECT_EQ(station("S1.tch").Rows[1].Number, "101");
}

TEST_F(GsiReaderTest, AStationSetUpTwiceGoesThroughTheClashQuestion) {
    const std::string data =
        "410001+00000088 42....+00000001 \n"
        "110002+00000101 21.322+10000000 22.322+10000000 31..00+00010000 \n"
        "410003+00000088 42....+00000001 \n"
        "110004+00000102 21.322+20000000 22.322+10000000 31..00+00020000 \n";
    std::vector<std::string> asked;
    // Built here and not through convert(), whose writer gets no clash question.
    TaskWriter writer(dir_, [&](const std::string& shown, bool) -> std::optional<std::string> {
        asked.push_back(shown);
        return std::string("1b");
    });
    GsiReader reader(writer, GsiOptions{});
    reader.Feed(data);
    reader.Finish();
    // Asked once only: the first setup of station 1 finds its name free, the second finds it
    // taken. The name is shown without its extension.
    EXPECT_EQ(asked, std::vector<std::string>{"1"});
    EXPECT_EQ(station("1.tch").Rows[1].Number, "101");
    EXPECT_EQ(station("1b.tch").Rows[1].Number, "102");
}

TEST_F(GsiReaderTest, AWordThatIsNoNumberIsAbsentAndReported) {
    const std::string data =
        "410001+00000088 42....+00000001 \n"
        "110002+00000101 21.322+1000X000 22.322+10000000 31..00+00010000 \n";
    convert(data, 0);
    // The row is still written with its number; only the direction is missing.
    EXPECT_FALSE(tachy::Present(station("1.tch").Rows[1].Direction));
    ASSERT_EQ(problems_.size(), 1u);
    EXPECT_EQ(problems_[0], "wiersz 2: słowo 21");
}

}  // namespace
}  // namespace kavro::transfer
