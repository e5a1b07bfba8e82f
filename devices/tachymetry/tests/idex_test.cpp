// The Leica IDEX reader: the DATABASE points, a task a THEODOLITE station,
// stations without observations or without an instrument height, and a
// file with neither section.
#include "devices/tachymetry/idex.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "devices/tachymetry/tests/transferfixture.h"

namespace kavro::transfer {
namespace {

using testing::TaskFolderTest;

std::string idexFixture(const std::string& name) {
    std::ifstream in(std::string(KAVRO_SOURCE_DIR) + "/devices/tachymetry/tests/data/" + name, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// A THEODOLITE section of the stations given as (STN_ID line, INST_HT line
// or "", SLOPE rows or none).
struct IdexStation {
    std::string id;
    std::string height;
    std::vector<std::string> slope;
    bool hasSlope = true;
};
std::string theodolite(const std::vector<IdexStation>& stations) {
    std::string out = "THEODOLITE\r\n";
    for (const IdexStation& s : stations) {
        out += "\tSTN_SETUP\r\n\t\tSTN_ID\t\"" + s.id + "\"\r\n";
        if (!s.height.empty()) out += "\t\tINST_HT\t" + s.height + ";\r\n";
        if (!s.hasSlope) continue;
        out += "\tSLOPE(TgtNo,TgtID,CfgNo,Hz,Vz,SDist,RefHt,Date)\r\n";
        for (const std::string& r : s.slope) out += "\t\t" + r + "\r\n";
        out += "\tEND SLOPE\r\n";
    }
    return out + "END THEODOLITE\r\n";
}

class IdexReaderTest : public TaskFolderTest {
protected:
    std::string convert(const std::string& bytes, std::size_t piece = 0, ClashQuestion ask = {}) {
        TaskWriter writer(dir_, std::move(ask));
        IdexReader reader(writer);
        return run(reader, bytes, piece);
    }
};

TEST_F(IdexReaderTest, TheSameTasksInAnyPieces) {
    const std::string bytes = idexFixture("leica_tps700.idx");
    std::map<std::string, std::string> first;
    std::vector<PointRecord> firstPoints;
    std::vector<std::string> firstProblems;
    for (const std::size_t piece : {std::size_t{0}, std::size_t{1}, std::size_t{7}}) {
        clearFolder();
        EXPECT_EQ(convert(bytes, piece), "Konwersja zakończona\r\nWczytano stanowisk: 3") << piece;
        if (piece == 0) {
            first = files();
            firstPoints = points_;
            firstProblems = problems_;
            continue;
        }
        EXPECT_EQ(files(), first) << piece;
        EXPECT_EQ(problems_, firstProblems) << piece;
        ASSERT_EQ(points_.size(), firstPoints.size()) << piece;
        for (std::size_t i = 0; i < points_.size(); ++i) {
            EXPECT_EQ(points_[i].number, firstPoints[i].number);
            EXPECT_EQ(points_[i].X, firstPoints[i].X);
        }
    }
    EXPECT_EQ(first.size(), 3u);
}

// "$102" is point 102 and a reference; "<Infinity>" is no distance; the
// station record holds the instrument height, slope distances and zenith
// angles.
TEST_F(IdexReaderTest, ObservationsAndTheStationRecord) {
    convert(idexFixture("leica_tps700.idx"));
    const tachy::Station s = station("1.tch");
    EXPECT_EQ(s.Data.Number, "1");
    EXPECT_DOUBLE_EQ(s.Data.InstrumentHeight, 1.6);
    EXPECT_EQ(s.Distances, tachy::DistanceMode::Spatial);
    EXPECT_EQ(s.Verticals, tachy::VerticalMode::Zenith);
    ASSERT_EQ(s.Rows.LastDataRow(), 2);
    const tachy::ObservationRow& a = s.Rows[1];
    EXPECT_EQ(a.Number, "102");
    EXPECT_TRUE(a.Reference);
    EXPECT_DOUBLE_EQ(a.Direction, 10);
    EXPECT_DOUBLE_EQ(a.Vertical, 99);
    EXPECT_DOUBLE_EQ(a.Distance, 25.123);
    EXPECT_DOUBLE_EQ(a.TargetHeight, 1.5);
    const tachy::ObservationRow& b = s.Rows[2];
    EXPECT_EQ(b.Number, "103");
    EXPECT_FALSE(b.Reference);
    EXPECT_DOUBLE_EQ(b.Distance, tachy::NoValue);
    EXPECT_DOUBLE_EQ(b.Direction, 20);
    EXPECT_DOUBLE_EQ(b.TargetHeight, 1.45);
}

// A station without a SLOPE block is written empty and reported, and the
// stations after it are read; "12.5" names 12@5.tch, and "#7" is station 7.
TEST_F(IdexReaderTest, AStationWithoutObservationsIsReportedAndTheNextOnesRead) {
    convert(idexFixture("leica_tps700.idx"));
    EXPECT_EQ(stations_, 3);
    const auto f = files();
    ASSERT_EQ(f.count("12@5.tch"), 1u);
    ASSERT_EQ(f.count("#7.tch"), 1u);
    const tachy::Station empty = station("12@5.tch");
    EXPECT_EQ(empty.Data.Number, "12.5");
    EXPECT_DOUBLE_EQ(empty.Data.InstrumentHeight, 1.55);
    EXPECT_EQ(empty.Rows.LastDataRow(), 0);
    const tachy::Station last = station("#7.tch");
    EXPECT_EQ(last.Data.Number, "7");
    ASSERT_EQ(last.Rows.LastDataRow(), 1);
    EXPECT_EQ(last.Rows[1].Number, "701");
    EXPECT_DOUBLE_EQ(last.Rows[1].Distance, 30);
    EXPECT_EQ(problems_, (std::vector<std::string>{"wiersz 8: pole 3",
                                                   "wiersz 20: stanowisko 12.5 bez obserwacji (brak bloku SLOPE)"}));
}

// The station number loses its first "#" and "$" in every task, not only
// in the last one; a station without an instrument height opens no task
// and says so, and the one after it is still read; a station with no
// number opens none either.
TEST_F(IdexReaderTest, StationNumbersAndMissingHeights) {
    const std::string bytes = theodolite({
        {"$5", "1.500", {"1,\"51\",1,1,100,10,1.45;"}},
        {"6", "", {"1,\"61\",1,2,100,20,1.5,;"}},
        {"8", "x", {"1,\"81\",1,2,100,20,1.5,;"}},
        {"#9", "1.700", {"1,\"91\",1,3,100,30,1.5,;"}},
        {"", "1.700", {"1,\"92\",1,3,100,30,1.5,;"}},
    });
    EXPECT_EQ(convert(bytes), "Konwersja zakończona\r\nWczytano stanowisk: 2");
    const auto f = files();
    EXPECT_EQ(f.size(), 2u);
    EXPECT_EQ(station("$5.tch").Data.Number, "5");
    EXPECT_EQ(station("#9.tch").Data.Number, "9");
    EXPECT_EQ(station("$5.tch").Rows.LastDataRow(), 1);
    // The record's closing ";" right after the target height.
    EXPECT_DOUBLE_EQ(station("$5.tch").Rows[1].TargetHeight, 1.45);
    EXPECT_EQ(problems_, (std::vector<std::string>{
                             "wiersz 9: stanowisko 6 bez wysokości instrumentu: jego obserwacji nie zapisano",
                             "wiersz 15: pole 2",
                             "wiersz 14: stanowisko 8 bez wysokości instrumentu: jego obserwacji nie zapisano"}));
}

// A station or instrument height line read with or without the record's
// closing ";": no digit of the height is lost.
TEST_F(IdexReaderTest, StationAndHeightLinesWithOrWithoutTheirSemicolon) {
    const struct {
        const char* station;
        const char* height;
        const char* number;
        double instrumentHeight;
    } cases[] = {
        {"\t\tSTN_ID\t\"5\"", "\t\tINST_HT\t1.550;", "5", 1.55},
        {"\t\tSTN_ID\t\"5\"", "\t\tINST_HT\t1.55", "5", 1.55},
        {"\t\tSTN_ID\t\"5\";", "\t\tINST_HT\t1.6 ", "5", 1.6},
        {"\t\tSTN_ID\t\"12\"  ", "\t\tINST_HT\t-0.25;\t", "12", -0.25},
    };
    for (const auto& c : cases) {
        clearFolder();
        convert(std::string("THEODOLITE\r\n") + c.station + "\r\n" + c.height +
                "\r\n\tSLOPE()\r\n\t\t1,\"2\",1,1,100,10,1.5;\r\n\tEND SLOPE\r\n");
        EXPECT_TRUE(problems_.empty()) << c.station << c.height;
        const tachy::Station st = station(std::string(c.number) + ".tch");
        EXPECT_EQ(st.Data.Number, c.number) << c.station;
        EXPECT_DOUBLE_EQ(st.Data.InstrumentHeight, c.instrumentHeight) << c.height;
    }
}

// Points: empty coordinates and ones that are no number are NoValue, the
// latter reported with their line; the code between the quotes after the
// elevation.
TEST_F(IdexReaderTest, DatabasePoints) {
    convert(idexFixture("leica_tps700.idx"));
    ASSERT_EQ(points_.size(), 3u);
    const struct {
        const char* number;
        double x, y, h;
        const char* code;
    } want[] = {
        {"1", 6000, 5000, 100, "SLUP"},
        {"2", 6010, NoValue, NoValue, ""},
        {"3", 6020, NoValue, 101, "PL"},
    };
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(points_[i].number, want[i].number);
        EXPECT_DOUBLE_EQ(points_[i].X, want[i].x) << i;
        EXPECT_DOUBLE_EQ(points_[i].Y, want[i].y) << i;
        EXPECT_DOUBLE_EQ(points_[i].H, want[i].h) << i;
        EXPECT_EQ(points_[i].code, want[i].code);
    }
}

// Neither section: the reader says that nothing was found, not that the
// conversion ended; either section alone is a conversion.
TEST_F(IdexReaderTest, AFileWithNeitherSectionSaysNothingWasFound) {
    const struct {
        std::string bytes;
        std::string result;
        std::size_t points;
    } cases[] = {
        {"HEADER\r\nEND HEADER\r\n1,\"1\",5,6,7,\"\";\r\n", kIdexNothingFound, 0},
        {"", kIdexNothingFound, 0},
        {"DATABASE\r\n\tPOINTS()\r\n\t\t1,\"1\",5,6,7,\"\";\r\nEND DATABASE\r\n",
         "Konwersja zakończona\r\nWczytano stanowisk: 0", 1},
        {theodolite({{"1", "1.5", {"1,\"2\",1,1,100,10,1.5,;"}}}), "Konwersja zakończona\r\nWczytano stanowisk: 1", 0},
    };
    for (const auto& c : cases) {
        clearFolder();
        EXPECT_EQ(convert(c.bytes), c.result) << c.bytes;
        EXPECT_EQ(points_.size(), c.points) << c.bytes;
    }
}

// A station's task goes through the clash question: the answer's name is
// written, the old task stays.
TEST_F(IdexReaderTest, AnExistingTaskIsAskedAbout) {
    std::ofstream(path("1.tch")) << "stary";
    std::vector<std::string> asked;
    convert(theodolite({{"1", "1.5", {"1,\"2\",1,1,100,10,1.5,;"}}}), 0,
            [&asked](const std::string& name, bool) -> std::optional<std::string> {
                asked.push_back(name);
                return std::string("1a");
            });
    EXPECT_EQ(asked, std::vector<std::string>{"1"});
    EXPECT_EQ(read(path("1.tch")), "stary");
    EXPECT_EQ(station("1a.tch").Rows[1].Number, "2");
}

}  // namespace
}  // namespace kavro::transfer
