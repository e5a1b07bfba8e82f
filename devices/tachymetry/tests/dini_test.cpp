// The DiNi reader: a task a levelling line, named by its start point and
// holding horizontal distances and height differences; missing values.
#include "devices/tachymetry/dini.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "devices/tachymetry/tests/transferfixture.h"

namespace kavro::transfer {
namespace {

using testing::TaskFolderTest;

std::string diniFixture(const std::string& name) {
    std::ifstream in(std::string(KAVRO_SOURCE_DIR) + "/devices/tachymetry/tests/data/" + name, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

class DiniReaderTest : public TaskFolderTest {
protected:
    std::string convert(const std::string& bytes, std::size_t piece = 0, ClashQuestion ask = {}) {
        TaskWriter writer(dir_, std::move(ask));
        DiniReader reader(writer);
        return run(reader, bytes, piece);
    }
};

TEST_F(DiniReaderTest, TheSameTasksInAnyPieces) {
    const std::string bytes = diniFixture("dini_two_lines.txt");
    std::map<std::string, std::string> first;
    std::vector<std::string> firstProblems;
    for (const std::size_t piece : {std::size_t{0}, std::size_t{1}, std::size_t{7}}) {
        clearFolder();
        EXPECT_EQ(convert(bytes, piece), "Konwersja zakończona\r\nWczytano stanowisk: 2") << piece;
        EXPECT_TRUE(points_.empty());
        if (piece == 0) {
            first = files();
            firstProblems = problems_;
            continue;
        }
        EXPECT_EQ(files(), first) << piece;
        EXPECT_EQ(problems_, firstProblems) << piece;
    }
    EXPECT_EQ(first.size(), 2u);
}

// Two levelling lines give two tasks named by their start points (12.5 as
// 12@5.tch), each with "D_zred" and "DH" 1, no instrument height, and each
// naming its own start point as its station, the first one too.
TEST_F(DiniReaderTest, TwoLevellingLinesGiveTwoTasks) {
    convert(diniFixture("dini_two_lines.txt"));
    const auto f = files();
    ASSERT_EQ(f.size(), 2u);
    for (const auto& [name, st] : {std::pair<std::string, std::string>{"100.tch", "100"}, {"12@5.tch", "12.5"}}) {
        ASSERT_EQ(f.count(name), 1u) << name;
        const std::string& text = f.at(name);
        EXPECT_NE(text.find("D_zred=1"), std::string::npos) << name;
        EXPECT_NE(text.find("DH=1"), std::string::npos) << name;
        const tachy::Station s = station(name);
        EXPECT_EQ(s.Data.Number, st);
        EXPECT_EQ(s.Distances, tachy::DistanceMode::Reduced);
        EXPECT_EQ(s.Verticals, tachy::VerticalMode::HeightDifference);
        EXPECT_GE(s.Data.InstrumentHeight, tachy::NoValue);
    }
}

// A reading's fields 4, 5 and 6 by their second word (to the task's 4
// decimals); "|Rb" and "|Rf" rows
// are references, "|Rz" ones not; an empty value is absent, not 0, and one
// that is no number is absent and reported; a reading before the first
// levelling line is not written.
TEST_F(DiniReaderTest, ReadingsTheirMarksAndMissingValues) {
    convert(diniFixture("dini_two_lines.txt"));
    const tachy::Station a = station("100.tch");
    ASSERT_EQ(a.Rows.LastDataRow(), 3);
    const struct {
        const char* number;
        double distance, direction, vertical;
        bool reference;
    } want[] = {
        {"100", 1.4191, 7.73, tachy::NoValue, true},
        {"101", 1.2031, 7.8, 100.216, true},
        {"102", 0.9877, 12.04, 100.4315, false},
    };
    for (int i = 0; i < 3; ++i) {
        const tachy::ObservationRow& r = a.Rows[i + 1];
        EXPECT_EQ(r.Number, want[i].number);
        EXPECT_DOUBLE_EQ(r.Distance, want[i].distance) << i;
        EXPECT_DOUBLE_EQ(r.Direction, want[i].direction) << i;
        EXPECT_DOUBLE_EQ(r.Vertical, want[i].vertical) << i;
        EXPECT_DOUBLE_EQ(r.TargetHeight, tachy::NoValue) << i;
        EXPECT_EQ(r.Reference, want[i].reference) << i;
    }
    const tachy::Station b = station("12@5.tch");
    ASSERT_EQ(b.Rows.LastDataRow(), 2);
    EXPECT_EQ(b.Rows[2].Number, "13");
    EXPECT_DOUBLE_EQ(b.Rows[2].Distance, tachy::NoValue);
    EXPECT_DOUBLE_EQ(b.Rows[2].Direction, 9.2);
    EXPECT_EQ(problems_, std::vector<std::string>{"wiersz 11: pole 4"});
}

// A start line without a start point opens no task: its readings are not
// written, and the next levelling line is read.
TEST_F(DiniReaderTest, AStartWithoutAPointWritesNothingUntilTheNextLine) {
    const std::string bytes =
        "For M5|Adr 1|TO  Poczatek ciagu|\r\n"
        "For M5|Adr 2|KD1|\r\n"
        "For M5|Adr 3|KD1 5 1|Rb 1.0 m|HD 2.0 m|Z 3.0 m|\r\n"
        "For M5|Adr 4|TO  Poczatek ciagu|\r\n"
        "For M5|Adr 5|KD1 7|\r\n"
        "For M5|Adr 6|KD1 7 1|Rz 1.5 m|HD 2.5 m|Z 3.5 m|";
    EXPECT_EQ(convert(bytes), "Konwersja zakończona\r\nWczytano stanowisk: 1");
    EXPECT_EQ(files().size(), 1u);
    const tachy::Station s = station("7.tch");
    ASSERT_EQ(s.Rows.LastDataRow(), 1);
    EXPECT_DOUBLE_EQ(s.Rows[1].Vertical, 3.5);
    EXPECT_FALSE(s.Rows[1].Reference);
}

// A levelling line's task goes through the clash question.
TEST_F(DiniReaderTest, AnExistingTaskIsAskedAbout) {
    std::ofstream(path("7.tch")) << "stary";
    std::vector<std::string> asked;
    convert("Poczatek ciagu\r\n|x|KD1 7|\r\n|x|KD1 8|Rb 1 m|HD 2 m|Z 3 m|\r\n", 0,
            [&asked](const std::string& name, bool) -> std::optional<std::string> {
                asked.push_back(name);
                return std::string("7b");
            });
    EXPECT_EQ(asked, std::vector<std::string>{"7"});
    EXPECT_EQ(read(path("7.tch")), "stary");
    EXPECT_EQ(station("7b.tch").Data.Number, "7");
}

}  // namespace
}  // namespace kavro::transfer
