// The keyword readers of the Elta 15 (Polish and German) and the RecElta:
// stations, heights, observations by their labels, points; values that end
// their line are read, missing ones are absent.
#include "devices/tachymetry/elta15.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "devices/tachymetry/tests/transferfixture.h"

namespace kavro::transfer {
namespace {

using testing::TaskFolderTest;

const std::string kElta15 =
    "   1 POMIAR\r\n"
    "   2 PI ST 12\r\n"
    "   3 th 1.500 ih 1.600\r\n"
    "   4 PI 101 D 25.123 Hz 123.4567 V1 98.7654\r\n"
    "   5 PI 102 E 30.000 Hz 200.0000 h 0.500\r\n"
    "   6 PI 103 Hz 150.0000 V1 99.5000\r\n"
    "   7 PI 7001 X 100.00 Y 200.00 Z 50.00\r\n"
    "   8 POMIAR\r\n"
    "   9 PI ST 7\r\n"
    "  10 th 1.400 ih 1.550\r\n"
    "  11 PI 104 D 1O.5 Hz 10.0000 V1 100.0000\r\n"
    "  12 POMIAR\r\n"
    "  13 PI ST 12\r\n"
    "  14 th 1.300 ih 1.650\r\n"
    "  15 PI 105 D 11.000 Hz 20.0000 V1 101.0000\r\n";

const std::string kGerman =
    "0001 12 th 1.500 ih 1.600\r\n"
    "0002 12 101 D 25.123 Hz 123.4567 V1 98.7654\r\n"
    "0003 12 102 E 30.000 Hz 200.0000 h 0.500\r\n"
    "0004 12 PI 12 X 100.00 Y 200.00\r\n"
    "EINGABEWERTE th 1.450 ih 1.700\r\n"
    "0005 12.5 103 D 12.000 Hz 50.0000 V1 100.0000\r\n"
    "0006 12.5 104 Hz 60.0000 V1 99.0000\r\n"
    "MESSEN\r\n"
    "0007 12.5 105 D 13.000 Hz 70.0000 V1 98.0000\r\n";

// A RecElta line: its number, the rest from column 6, the code in columns
// 24-29 and what follows from column 31.
std::string recEltaLine(int n, const std::string& first, const std::string& code, const std::string& rest) {
    std::string l = std::string(n < 10 ? "   " : "  ") + std::to_string(n) + " " + first;
    l.resize(23, ' ');
    l += code;
    l.resize(30, ' ');
    return l + rest + "\r\n";
}

const std::string kRecElta = recEltaLine(1, "$12 1.600", "", "") + recEltaLine(2, "th 1.500 ih 1.600", "", "") +
                             recEltaLine(3, "101", "MUR", "1.450 D 25.123 Hz 123.4567 V1 98.7654") +
                             recEltaLine(4, "102", "", "E 30.000 Hz 200.0000 h 0.500") +
                             recEltaLine(5, "7001", "K1", "X 100.00 Y 200.00 Z 50.00") +
                             recEltaLine(6, "7002", "", "Y 300.00 X 400.00 Z 60.00 m") + recEltaLine(7, "$13 1.550", "", "") +
                             recEltaLine(8, "103", "", "D 12.000 Hz 50.0000 V1 1OO") + recEltaLine(9, "$12 1.650", "", "") +
                             recEltaLine(10, "104", "", "D 13.000 Hz 60.0000 V1 99.0000");

enum class WordsForm { Elta15, German, RecElta };

class EltaWordsTest : public TaskFolderTest {
protected:
    std::string convert(WordsForm form, const std::string& bytes, std::size_t piece = 0) {
        TaskWriter writer(dir_, ask_);
        if (form == WordsForm::Elta15) {
            Elta15Reader reader(writer);
            return run(reader, bytes, piece);
        }
        if (form == WordsForm::German) {
            Elta15GermanReader reader(writer);
            return run(reader, bytes, piece);
        }
        RecEltaReader reader(writer);
        return run(reader, bytes, piece);
    }
    ClashQuestion ask_;
};

TEST_F(EltaWordsTest, TheSameTasksInAnyPieces) {
    const struct {
        WordsForm form;
        const std::string& bytes;
        int stations;
        std::vector<std::string> files;
    } cases[] = {
        {WordsForm::Elta15, kElta15, 3, {"12-1.tch", "12.tch", "7.tch"}},
        {WordsForm::German, kGerman, 2, {"12.tch", "12@5.tch"}},
        {WordsForm::RecElta, kRecElta, 3, {"12.tch", "13.tch"}},
    };
    for (const auto& c : cases) {
        std::map<std::string, std::string> first;
        for (const std::size_t piece : {std::size_t{0}, std::size_t{1}, std::size_t{7}}) {
            clearFolder();
            EXPECT_EQ(convert(c.form, c.bytes, piece),
                      "Konwersja zakończona\r\nWczytano stanowisk: " + std::to_string(c.stations))
                << piece;
            if (piece == 0)
                first = files();
            else
                EXPECT_EQ(files(), first) << piece;
        }
        std::vector<std::string> names;
        for (const auto& [name, bytes] : first) names.push_back(name);
        EXPECT_EQ(names, c.files);
    }
}

// Each label its meaning: "D" slope distance and zenith angle, "E" reduced
// distance and height difference, neither an absent distance; values that
// end their line are read; a value that is no number is absent and its line
// reported.
TEST_F(EltaWordsTest, Elta15ObservationsAndStations) {
    convert(WordsForm::Elta15, kElta15);
    const tachy::Station s = station("12.tch");
    EXPECT_EQ(s.Data.Number, "12");
    EXPECT_DOUBLE_EQ(s.Data.InstrumentHeight, 1.6);
    EXPECT_EQ(s.Distances, tachy::DistanceMode::Spatial);
    ASSERT_EQ(s.Rows.LastDataRow(), 3);
    EXPECT_EQ(s.Rows[1].Number, "101");
    EXPECT_DOUBLE_EQ(s.Rows[1].Distance, 25.123);
    EXPECT_DOUBLE_EQ(s.Rows[1].Direction, 123.4567);
    EXPECT_DOUBLE_EQ(s.Rows[1].Vertical, 98.7654);
    EXPECT_DOUBLE_EQ(s.Rows[1].TargetHeight, 1.5);
    // 30 m reduced with a 0.5 m height difference, in a task of slope
    // distances and zenith angles.
    EXPECT_NEAR(s.Rows[2].Distance, std::hypot(30.0, 0.5), 1e-4);
    EXPECT_NEAR(s.Rows[2].Vertical, 100 - std::atan2(0.5, 30.0) * kGradsPerRadian, 1e-4);
    EXPECT_EQ(s.Rows[3].Distance, tachy::NoValue);
    EXPECT_DOUBLE_EQ(s.Rows[3].Vertical, 99.5);
    const tachy::Station seven = station("7.tch");
    EXPECT_DOUBLE_EQ(seven.Data.InstrumentHeight, 1.55);
    EXPECT_EQ(seven.Rows[1].Distance, tachy::NoValue);
    EXPECT_DOUBLE_EQ(seven.Rows[1].Direction, 10);
    const tachy::Station again = station("12-1.tch");
    EXPECT_EQ(again.Data.Number, "12");
    EXPECT_DOUBLE_EQ(again.Data.InstrumentHeight, 1.65);
    EXPECT_DOUBLE_EQ(again.Rows[1].Vertical, 101);
    EXPECT_EQ(problems_, std::vector<std::string>{"wiersz 11: D 1O.5"});
    // X is the value behind "Y".
    ASSERT_EQ(points_.size(), 1u);
    EXPECT_EQ(points_[0].number, "7001");
    EXPECT_DOUBLE_EQ(points_[0].X, 200);
    EXPECT_DOUBLE_EQ(points_[0].Y, 100);
    EXPECT_DOUBLE_EQ(points_[0].H, 50);
}

// A station with reduced distances only is one of reduced distances and
// height differences.
TEST_F(EltaWordsTest, Elta15ReducedStation) {
    convert(WordsForm::Elta15, "POMIAR\r\nPI ST 3\r\nth 1.2 ih 1.4\r\nPI 1 E 10.000 Hz 1.0000 h -0.250\r\n");
    const tachy::Station s = station("3.tch");
    EXPECT_EQ(s.Distances, tachy::DistanceMode::Reduced);
    EXPECT_EQ(s.Verticals, tachy::VerticalMode::HeightDifference);
    EXPECT_DOUBLE_EQ(s.Rows[1].Distance, 10);
    EXPECT_DOUBLE_EQ(s.Rows[1].Vertical, -0.25);
    EXPECT_DOUBLE_EQ(s.Rows[1].TargetHeight, 1.2);
    EXPECT_DOUBLE_EQ(s.Data.InstrumentHeight, 1.4);
}

// Point 12 with X 100 and Y 200 is stored as X 200, Y 100 without H; 12.5
// is the task 12@5.tch; "EINGABEWERTE" and "MESSEN" lines keep the station
// of the line before.
TEST_F(EltaWordsTest, GermanElta15) {
    convert(WordsForm::German, kGerman);
    ASSERT_EQ(points_.size(), 1u);
    EXPECT_EQ(points_[0].number, "12");
    EXPECT_DOUBLE_EQ(points_[0].X, 200);
    EXPECT_DOUBLE_EQ(points_[0].Y, 100);
    EXPECT_EQ(points_[0].H, NoValue);
    const tachy::Station s = station("12.tch");
    EXPECT_EQ(s.Data.Number, "12");
    EXPECT_DOUBLE_EQ(s.Data.InstrumentHeight, 1.6);
    ASSERT_EQ(s.Rows.LastDataRow(), 2);
    EXPECT_DOUBLE_EQ(s.Rows[1].Distance, 25.123);
    EXPECT_DOUBLE_EQ(s.Rows[1].Vertical, 98.7654);
    EXPECT_DOUBLE_EQ(s.Rows[2].TargetHeight, 1.5);
    const tachy::Station t = station("12@5.tch");
    EXPECT_EQ(t.Data.Number, "12.5");
    EXPECT_DOUBLE_EQ(t.Data.InstrumentHeight, 1.7);
    ASSERT_EQ(t.Rows.LastDataRow(), 3);
    EXPECT_EQ(t.Rows[1].Number, "103");
    EXPECT_DOUBLE_EQ(t.Rows[1].TargetHeight, 1.45);
    EXPECT_EQ(t.Rows[2].Distance, tachy::NoValue);
    EXPECT_DOUBLE_EQ(t.Rows[2].Vertical, 99);
    EXPECT_EQ(t.Rows[3].Number, "105");
    EXPECT_DOUBLE_EQ(t.Rows[3].Direction, 70);
    EXPECT_TRUE(problems_.empty());
}

// A German station set up again goes through the clash question.
TEST_F(EltaWordsTest, GermanStationAgainIsAskedAbout) {
    std::vector<std::string> asked;
    ask_ = [&asked](const std::string& shown, bool) -> std::optional<std::string> {
        asked.push_back(shown);
        return std::string("12b");
    };
    convert(WordsForm::German, kGerman + "0007 12 106 D 1.000 Hz 1.0000 V1 100.0000\r\n");
    EXPECT_EQ(asked, std::vector<std::string>{"12"});
    EXPECT_EQ(station("12b.tch").Rows[1].Number, "106");
    EXPECT_EQ(station("12.tch").Rows[1].Number, "101");
}

// "$" opens a station with its instrument height; the code of columns
// 24-29 and a target height stand behind the number; "V" a zenith angle,
// "h" a height difference; X is the value behind "X". A station set up
// again is asked about.
TEST_F(EltaWordsTest, RecElta) {
    std::vector<std::string> asked;
    ask_ = [&asked](const std::string& shown, bool) -> std::optional<std::string> {
        asked.push_back(shown);
        return std::nullopt;
    };
    convert(WordsForm::RecElta, kRecElta);
    EXPECT_EQ(asked, std::vector<std::string>{"12"});
    const tachy::Station s = station("12.tch");  // replaced by the second visit
    EXPECT_DOUBLE_EQ(s.Data.InstrumentHeight, 1.65);
    ASSERT_EQ(s.Rows.LastDataRow(), 1);
    EXPECT_EQ(s.Rows[1].Number, "104");
    const tachy::Station t = station("13.tch");
    EXPECT_DOUBLE_EQ(t.Data.InstrumentHeight, 1.55);
    EXPECT_EQ(t.Rows[1].Vertical, tachy::NoValue);
    EXPECT_EQ(problems_, (std::vector<std::string>{"wiersz 6: Z 60.00 m", "wiersz 8: V 1OO"}));
    ASSERT_EQ(points_.size(), 2u);
    EXPECT_EQ(points_[0].number, "7001");
    EXPECT_EQ(points_[0].code, "K1");
    EXPECT_DOUBLE_EQ(points_[0].X, 100);
    EXPECT_DOUBLE_EQ(points_[0].Y, 200);
    EXPECT_DOUBLE_EQ(points_[0].H, 50);
    // "Y" first: all that follows "Z" is its value.
    EXPECT_DOUBLE_EQ(points_[1].X, 400);
    EXPECT_DOUBLE_EQ(points_[1].Y, 300);
    EXPECT_EQ(points_[1].H, NoValue);

    clearFolder();
    ask_ = [](const std::string&, bool) -> std::optional<std::string> { return std::string("12b"); };
    convert(WordsForm::RecElta, kRecElta);
    const tachy::Station first = station("12.tch");
    EXPECT_DOUBLE_EQ(first.Data.InstrumentHeight, 1.6);
    ASSERT_EQ(first.Rows.LastDataRow(), 2);
    EXPECT_EQ(first.Rows[1].Number, "101");
    EXPECT_EQ(first.Rows[1].Code, "MUR");
    EXPECT_DOUBLE_EQ(first.Rows[1].TargetHeight, 1.45);
    EXPECT_DOUBLE_EQ(first.Rows[1].Distance, 25.123);
    EXPECT_DOUBLE_EQ(first.Rows[1].Vertical, 98.7654);
    EXPECT_EQ(first.Distances, tachy::DistanceMode::Spatial);
    EXPECT_NEAR(first.Rows[2].Distance, std::hypot(30.0, 0.5), 1e-4);
    EXPECT_DOUBLE_EQ(first.Rows[2].TargetHeight, 1.45);
    EXPECT_EQ(station("12b.tch").Rows[1].Number, "104");
}

}  // namespace
}  // namespace kavro::transfer
