// The Zeiss Elta REC E reader (Elta R, ACU): stations, references and
// pickets, the heights of the input-value lines, coordinates.
#include "devices/tachymetry/elta.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <utility>

#include "devices/tachymetry/tests/transferfixture.h"

namespace kavro::transfer {
namespace {

using testing::TaskFolderTest;

// A line with each text placed from its column (from 1).
std::string recE(std::initializer_list<std::pair<std::size_t, std::string>> parts) {
    std::string l;
    for (const auto& [column, text] : parts) {
        if (l.size() < column - 1 + text.size()) l.resize(column - 1 + text.size(), ' ');
        l.replace(column - 1, text.size(), text);
    }
    return l + "\r\n";
}
// A picket ("PI", "Hz"), a reference ("#") and a coordinate line.
std::string picket(const std::string& number, const std::string& code, const std::string& label,
                   const std::string& v1, const std::string& v2, const std::string& v3) {
    return recE({{1, "For M5|Adr 00012|"}, {18, "PI"}, {22, number}, {35, code}, {50, label}, {53, v1},
                 {73, "Hz"}, {76, v2}, {96, "V1"}, {99, v3}});
}
std::string reference(const std::string& number, const std::string& v2) {
    return recE({{22, number}, {35, "#"}, {36, "OSN"}, {50, "SD"}, {53, "100.000"}, {73, "Hz"}, {76, v2},
                 {96, "V1"}, {99, "100.0000"}});
}
std::string heights(const std::string& text) { return recE({{1, "For M5|Adr 00010|"}, {22, "PODANE " + text}}); }

class RecEReaderTest : public TaskFolderTest {
protected:
    std::string convert(const std::string& bytes, std::size_t piece = 0, RecEForm form = RecEForm::EltaR) {
        TaskWriter writer(dir_, ask_);
        RecEOptions o;
        o.form = form;
        o.askStation = [this]() -> std::optional<std::string> {
            ++stationAsked_;
            return typed_;
        };
        RecEReader reader(writer, o);
        return run(reader, bytes, piece);
    }
    ClashQuestion ask_;
    std::optional<std::string> typed_;
    int stationAsked_ = 0;
};

const std::string kRecE = heights("th 1.500 ih 1.600") +
                          recE({{22, "a57"}}) +  // a station, short line
                          reference("0101", "0.0000") +
                          picket("0012", "WALL", "SD", "25.123", "102.3456", "98.7654") +
                          picket("13", "", "SD", "12,5", "150.0000", "100.0000") +  // no number: NoValue
                          "END\r\n" +
                          recE({{22, "##58"}, {50, "SD"}, {53, "0"}, {73, "Hz"}, {76, "0"}}) +  // two marks
                          picket("14", "", "SD", "", "10.0000", "99.0000") +
                          recE({{22, "7"}, {35, "00012"}, {50, "y"}, {53, "2000.00"}, {73, "x"}, {76, "1000.00"},
                                {96, "h"}, {99, "100.50"}}) +
                          recE({{22, "8"}, {35, "X1"}, {50, "Y"}, {53, "10"}, {76, "20"}, {99, "30"}}) +
                          recE({{22, "9"}, {50, "N"}, {53, "10"}, {73, "X"}, {76, "20"}});

TEST_F(RecEReaderTest, TheSameTasksInAnyPieces) {
    std::map<std::string, std::string> first;
    for (const std::size_t piece : {std::size_t{0}, std::size_t{1}, std::size_t{7}}) {
        clearFolder();
        EXPECT_EQ(convert(kRecE, piece), "Konwersja zakończona\r\nWczytano stanowisk: 2") << piece;
        if (piece == 0)
            first = files();
        else
            EXPECT_EQ(files(), first) << piece;
    }
    EXPECT_EQ(first.size(), 2u);
    EXPECT_EQ(first.count("57.tch"), 1u);
    EXPECT_EQ(first.count("58.tch"), 1u);
    EXPECT_EQ(stationAsked_, 0);
    EXPECT_EQ(problems_, std::vector<std::string>{"wiersz 5: kolumny 53-66"});
}

TEST_F(RecEReaderTest, StationsReferencesAndPickets) {
    convert(kRecE);
    const tachy::Station s = station("57.tch");
    EXPECT_EQ(s.Data.Number, "57");
    EXPECT_DOUBLE_EQ(s.Data.InstrumentHeight, 1.6);
    EXPECT_EQ(s.Distances, tachy::DistanceMode::Spatial);
    EXPECT_EQ(s.Rows[1].Number, "101");
    EXPECT_TRUE(s.Rows[1].Reference);
    EXPECT_EQ(s.Rows[1].Code, "OSN");
    EXPECT_EQ(s.Rows[2].Number, "12");
    EXPECT_FALSE(s.Rows[2].Reference);
    EXPECT_EQ(s.Rows[2].Code, "WALL");
    EXPECT_DOUBLE_EQ(s.Rows[2].Distance, 25.123);
    EXPECT_DOUBLE_EQ(s.Rows[2].Direction, 102.3456);
    EXPECT_DOUBLE_EQ(s.Rows[2].Vertical, 98.7654);
    EXPECT_DOUBLE_EQ(s.Rows[2].TargetHeight, 1.5);
    EXPECT_EQ(s.Rows[3].Distance, tachy::NoValue);  // not a number
    EXPECT_EQ(s.Rows.LastDataRow(), 3);
    const tachy::Station t = station("58.tch");
    EXPECT_EQ(t.Rows[1].Number, "14");
    EXPECT_EQ(t.Rows[1].Distance, tachy::NoValue);  // empty
    EXPECT_DOUBLE_EQ(t.Data.InstrumentHeight, 1.6);  // the heights go on across stations
}

// Value 1 is Y under "y"/"Y" at column 50, else X; value 2 X under "x"/"X"
// at column 73, else Y; value 3 H only under "h", "Z" or "z" at column 96.
TEST_F(RecEReaderTest, CoordinatesFollowTheirLabels) {
    convert(kRecE);
    struct P {
        const char* number;
        double x, y, h;
        const char* code;
    };
    const P want[] = {{"7", 1000, 2000, 100.5, "12"}, {"8", NoValue, 20, NoValue, "X1"}, {"9", 20, NoValue, NoValue, ""}};
    ASSERT_EQ(points_.size(), std::size(want));
    for (std::size_t i = 0; i < points_.size(); ++i) {
        EXPECT_EQ(points_[i].number, want[i].number) << i;
        EXPECT_DOUBLE_EQ(points_[i].X, want[i].x) << i;
        EXPECT_DOUBLE_EQ(points_[i].Y, want[i].y) << i;
        EXPECT_DOUBLE_EQ(points_[i].H, want[i].h) << i;
        EXPECT_EQ(points_[i].code, want[i].code) << i;
    }
}

TEST_F(RecEReaderTest, StationNumbers) {
    struct Case {
        std::string line;
        RecEForm form;
        const char* task;
        const char* number;
    } cases[] = {
        {recE({{22, "a57"}}), RecEForm::EltaR, "57.tch", "57"},
        {recE({{22, "##57"}, {50, "SD"}, {53, "0"}}), RecEForm::EltaR, "57.tch", "57"},
        {recE({{22, "ABC123456789"}, {35, "##"}}), RecEForm::EltaR, "C123456789.tch", "C123456789"},  // the last 10
        {recE({{22, "B123456789012"}, {35, "##"}}), RecEForm::Acu, "3456789012.tch", "3456789012"},     // to column 34
        {recE({{22, "B123456789012"}, {35, "##"}}), RecEForm::EltaR, "2345678901.tch", "2345678901"},    // to column 33
    };
    for (const Case& c : cases) {
        clearFolder();
        convert(c.line + picket("1", "", "SD", "10", "20", "100"), 0, c.form);
        ASSERT_EQ(files().count(c.task), 1u) << c.line;
        EXPECT_EQ(station(c.task).Data.Number, c.number) << c.line;
    }
}

// Horizontal distances: value 3 becomes value 3 + th - ih, and the task is
// one of reduced distances and height differences. A height at the very
// end of its line is taken.
TEST_F(RecEReaderTest, HorizontalDistanceGivesTheHeightDifference) {
    convert(heights("th 1.50 ih 1.60") + recE({{22, "a5"}}) + picket("20", "", "HD", "12.000", "30.0000", "1.20") +
            heights("ih 1.70 th 1.40") + picket("21", "", "E", "13.000", "31.0000", "1.20"));
    const tachy::Station s = station("5.tch");
    EXPECT_EQ(s.Distances, tachy::DistanceMode::Reduced);
    EXPECT_EQ(s.Verticals, tachy::VerticalMode::HeightDifference);
    EXPECT_NEAR(s.Rows[1].Vertical, 1.10, 1e-9);
    EXPECT_DOUBLE_EQ(s.Rows[1].Distance, 12.0);
    EXPECT_NEAR(s.Rows[2].Vertical, 0.90, 1e-9);
    EXPECT_DOUBLE_EQ(s.Rows[2].TargetHeight, 1.4);
    EXPECT_DOUBLE_EQ(s.Data.InstrumentHeight, 1.7);
    EXPECT_TRUE(problems_.empty());
}

// Without any height line the heights are absent, not 0; a height that is
// no number is reported.
TEST_F(RecEReaderTest, HeightsNeverGivenAreAbsent) {
    TaskWriter writer(dir_);
    RecEReader reader(writer, RecEOptions{});
    reader.Feed(recE({{22, "a5"}}) + picket("20", "", "SD", "12.000", "30.0000", "99.0000") + heights("th abc"));
    reader.Finish();
    const tachy::Station s = station("5.tch");
    EXPECT_EQ(s.Rows[1].TargetHeight, tachy::NoValue);
    EXPECT_EQ(s.Data.InstrumentHeight, tachy::NoValue);
    EXPECT_EQ(reader.Problems(), std::vector<std::string>{"wiersz 3: th"});
}

// A picket before any station: the station is asked for once, and its task
// is begun after the clash question like any other.
TEST_F(RecEReaderTest, TypedStationAsksOnceAndGoesThroughTheClashQuestion) {
    {
        std::ofstream(path("77.tch")) << "kept";
    }
    std::vector<std::string> clashes;
    ask_ = [&clashes](const std::string& shown, bool) -> std::optional<std::string> {
        clashes.push_back(shown);
        return std::string("77b");
    };
    typed_ = std::nullopt;  // the first question is cancelled: that picket is dropped
    TaskWriter writer(dir_, ask_);
    RecEOptions o;
    int asked = 0;
    o.askStation = [&asked]() -> std::optional<std::string> {
        return ++asked == 1 ? std::nullopt : std::optional<std::string>(" 77 ");
    };
    RecEReader reader(writer, o);
    reader.Feed(picket("1", "", "SD", "10", "20", "100") + picket("2", "", "SD", "10", "21", "100") +
                picket("3", "", "SD", "10", "22", "100"));
    reader.Finish();
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(clashes, std::vector<std::string>{"77"});
    EXPECT_EQ(read(path("77.tch")), "kept");
    const tachy::Station s = station("77b.tch");
    EXPECT_EQ(s.Data.Number, "77");
    EXPECT_EQ(s.Rows[1].Number, "2");
    EXPECT_EQ(s.Rows[2].Number, "3");
    EXPECT_EQ(s.Rows.LastDataRow(), 2);
}

// Elta C: "##" and "#" anywhere mark stations and references, ten
// characters from the first "#" of the number field go, codes stand in
// columns 36-40, only "HD"/"SD" set the distance kind, the heights follow
// "|th" and "|ih", and pickets before the first station are dropped.
TEST_F(RecEReaderTest, EltaCRecords) {
    const std::string bytes =
        picket("1", "", "SD", "10", "20", "100") +  // before any station: dropped, nobody asked
        recE({{1, "For M5|Adr 00010|"}, {22, "PODANE |th 1.500 |ih 1.625"}}) +
        recE({{22, "##        57"}}) +
        recE({{22, "#         0101"}, {36, "OSNOW"}, {50, "SD"}, {53, "100.000"}, {73, "Hz"}, {76, "0.0000"},
              {96, "V1"}, {99, "100.0000"}}) +
        recE({{1, "For M5|Adr 00012|"}, {18, "PI"}, {22, "00012"}, {36, "WALLS"}, {50, "HD"}, {53, "25.000"},
              {73, "Hz"}, {76, "102.3456"}, {96, "dh"}, {99, "1.20"}}) +
        recE({{1, "For M5|Adr 00012|"}, {18, "PI"}, {22, "13"}, {50, "E"}, {53, "30.000"}, {73, "Hz"},
              {76, "150.0000"}, {96, "dh"}, {99, "1.00"}});
    std::map<std::string, std::string> first;
    for (const std::size_t piece : {std::size_t{0}, std::size_t{1}, std::size_t{7}}) {
        clearFolder();
        stationAsked_ = 0;
        EXPECT_EQ(convert(bytes, piece, RecEForm::EltaC), "Konwersja zakończona\r\nWczytano stanowisk: 1");
        EXPECT_EQ(stationAsked_, 0);
        if (piece == 0)
            first = files();
        else
            EXPECT_EQ(files(), first) << piece;
    }
    EXPECT_EQ(first.size(), 1u);
    const tachy::Station s = station("57.tch");
    EXPECT_EQ(s.Data.Number, "57");
    EXPECT_DOUBLE_EQ(s.Data.InstrumentHeight, 1.625);  // a value at the line's end whole
    EXPECT_EQ(s.Rows[1].Number, "101");
    EXPECT_TRUE(s.Rows[1].Reference);
    EXPECT_EQ(s.Rows[1].Code, "OSNOW");
    EXPECT_EQ(s.Rows[2].Number, "12");
    EXPECT_EQ(s.Rows[2].Code, "WALLS");
    // The reference's slope distance decided the task: the "HD" row is
    // reduced to it, 25 m level with a height difference of 1.20 + 1.50 - 1.625.
    EXPECT_EQ(s.Distances, tachy::DistanceMode::Spatial);
    EXPECT_NEAR(s.Rows[2].Distance, std::hypot(25.0, 1.075), 1e-4);
    // "E" is no label of Elta C: the row stays horizontal from the "HD" before it.
    EXPECT_NEAR(s.Rows[3].Distance, std::hypot(30.0, 0.875), 1e-4);
    EXPECT_EQ(s.Rows.LastDataRow(), 3);
    EXPECT_TRUE(problems_.empty());
}

}  // namespace
}  // namespace kavro::transfer
