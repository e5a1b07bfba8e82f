// The Leica 1200 reader: a task a named station, the measurements' codes
// from the points listed under the same station, the user's choice of
// distances and verticals, and the stations and points stored; the points
// against Total Open Station's reading of the same file.
#include "devices/tachymetry/leica1200.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "devices/tachymetry/tests/transferfixture.h"

namespace kavro::transfer {
namespace {

using testing::TaskFolderTest;

std::string leica1200Fixture(const std::string& name) {
    std::ifstream in(std::string(KAVRO_SOURCE_DIR) + "/devices/tachymetry/tests/data/" + name, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

class Leica1200ReaderTest : public TaskFolderTest {
protected:
    std::string convert(const std::string& bytes, std::size_t piece = 0, ObservationKinds kinds = {},
                        ClashQuestion ask = {}) {
        TaskWriter writer(dir_, std::move(ask));
        Leica1200Reader reader(writer, kinds);
        return run(reader, bytes, piece);
    }
};

TEST_F(Leica1200ReaderTest, TheSameTasksInAnyPieces) {
    const std::string bytes = leica1200Fixture("leica1200_two_stations.txt");
    std::map<std::string, std::string> first;
    std::vector<PointRecord> firstPoints;
    std::vector<std::string> firstProblems;
    for (const std::size_t piece : {std::size_t{0}, std::size_t{1}, std::size_t{7}}) {
        clearFolder();
        EXPECT_EQ(convert(bytes, piece), "Konwersja zakończona\r\nWczytano stanowisk: 2") << piece;
        if (piece == 0) {
            first = files();
            firstPoints = points_;
            firstProblems = problems_;
            continue;
        }
        EXPECT_EQ(files(), first) << piece;
        EXPECT_EQ(problems_, firstProblems) << piece;
        ASSERT_EQ(points_.size(), firstPoints.size()) << piece;
        for (std::size_t i = 0; i < points_.size(); ++i) EXPECT_EQ(points_[i].number, firstPoints[i].number);
    }
    EXPECT_EQ(first.size(), 2u);
}

// Station A's measurements: "$1" a reference, the fields read, the code of
// point 12 listed under A (not the one under B.2), a code cut to 5
// characters; a distance that is no number is absent and reported; a
// measurement before any station and those after a station with no name
// are not written.
TEST_F(Leica1200ReaderTest, MeasurementsTakeTheCodesOfTheirStationsPoints) {
    convert(leica1200Fixture("leica1200_two_stations.txt"));
    const auto f = files();
    ASSERT_EQ(f.size(), 2u);
    const tachy::Station a = station("A.tch");
    EXPECT_EQ(a.Data.Number, "A");
    EXPECT_DOUBLE_EQ(a.Data.InstrumentHeight, 1.55);
    ASSERT_EQ(a.Rows.LastDataRow(), 3);
    const struct {
        const char* number;
        const char* code;
        double direction, vertical, distance, target;
        bool reference;
    } want[] = {
        {"1", "", 0, 100, 50, 1.5, true},
        {"12", "SLUP", 10, 99, 25, 1.6, false},
        {"13", "PLOTK", 20, 98, tachy::NoValue, 1.6, false},
    };
    for (int i = 0; i < 3; ++i) {
        const tachy::ObservationRow& r = a.Rows[i + 1];
        EXPECT_EQ(r.Number, want[i].number);
        EXPECT_EQ(r.Code, want[i].code) << i;
        EXPECT_DOUBLE_EQ(r.Direction, want[i].direction) << i;
        EXPECT_DOUBLE_EQ(r.Vertical, want[i].vertical) << i;
        EXPECT_DOUBLE_EQ(r.Distance, want[i].distance) << i;
        EXPECT_DOUBLE_EQ(r.TargetHeight, want[i].target) << i;
        EXPECT_EQ(r.Reference, want[i].reference) << i;
    }
    // "B.2" names B@2.tch.
    const tachy::Station b = station("B@2.tch");
    EXPECT_EQ(b.Data.Number, "B.2");
    ASSERT_EQ(b.Rows.LastDataRow(), 1);
    EXPECT_EQ(b.Rows[1].Code, "DRZ");
    EXPECT_EQ(problems_, (std::vector<std::string>{"wiersz 18: pole 4", "wiersz 29: pole 4"}));
}

// The stations (no code) and the points, in file order; a coordinate that
// is no number is absent.
TEST_F(Leica1200ReaderTest, StationsAndPointsAreStored) {
    convert(leica1200Fixture("leica1200_two_stations.txt"));
    const struct {
        const char* number;
        double x, y, h;
        const char* code;
    } want[] = {
        {"A", 6000, 5000, 100, ""},       {"12", 6020, 5010, 101, "SLUP"},         {"13", 6030, 5020, 102, "PLOTKI"},
        {"B.2", 6100, 5100, NoValue, ""}, {"12", 6120, 5110, 103, "DRZ"},
    };
    ASSERT_EQ(points_.size(), std::size(want));
    for (std::size_t i = 0; i < std::size(want); ++i) {
        EXPECT_EQ(points_[i].number, want[i].number) << i;
        EXPECT_DOUBLE_EQ(points_[i].X, want[i].x) << i;
        EXPECT_DOUBLE_EQ(points_[i].Y, want[i].y) << i;
        EXPECT_DOUBLE_EQ(points_[i].H, want[i].h) << i;
        EXPECT_EQ(points_[i].code, want[i].code) << i;
    }
}

// The point blocks as Total Open Station's leica_tcr_1205 reads them
// (leica1200_tos_reference.py writes the .ref file): the same points in the
// same order, coordinates to 1 mm, the same codes. The stations, which it
// does not read, are left out of the comparison.
TEST_F(Leica1200ReaderTest, PointsAgreeWithTotalOpenStation) {
    const std::string name = "leica1200_two_stations.txt";
    convert(leica1200Fixture(name));
    std::vector<PointRecord> ours;
    for (const PointRecord& p : points_)
        if (p.number != "A" && p.number != "B.2") ours.push_back(p);
    std::istringstream ref(leica1200Fixture(name + ".ref"));
    std::string line;
    std::size_t i = 0;
    while (std::getline(ref, line)) {
        std::istringstream w(line);
        std::string kind, number, x, y, h, code;
        w >> kind >> number >> x >> y >> h >> code;
        ASSERT_EQ(kind, "pt") << line;
        ASSERT_LT(i, ours.size()) << line;
        EXPECT_EQ(ours[i].number, number) << line;
        EXPECT_NEAR(ours[i].X, ParseNumber(x), 0.001) << line;
        EXPECT_NEAR(ours[i].Y, ParseNumber(y), 0.001) << line;
        EXPECT_NEAR(ours[i].H, ParseNumber(h), 0.001) << line;
        EXPECT_EQ(ours[i].code, code == "-" ? "" : code) << line;
        ++i;
    }
    EXPECT_EQ(i, 3u);
    EXPECT_EQ(i, ours.size());
}

// The user's choice marks every task, the last one included.
TEST_F(Leica1200ReaderTest, TheChoiceMarksEveryTask) {
    const struct {
        ObservationKinds kinds;
        tachy::DistanceMode distances;
        tachy::VerticalMode verticals;
    } cases[] = {
        {{true, true}, tachy::DistanceMode::Reduced, tachy::VerticalMode::Zenith},
        {{false, true}, tachy::DistanceMode::Spatial, tachy::VerticalMode::Zenith},
        {{true, false}, tachy::DistanceMode::Reduced, tachy::VerticalMode::HeightDifference},
        {{false, false}, tachy::DistanceMode::Spatial, tachy::VerticalMode::HeightDifference},
    };
    for (const auto& c : cases) {
        clearFolder();
        convert(leica1200Fixture("leica1200_two_stations.txt"), 0, c.kinds);
        for (const char* name : {"A.tch", "B@2.tch"}) {
            const tachy::Station s = station(name);
            EXPECT_EQ(s.Distances, c.distances) << name << c.kinds.reduced;
            EXPECT_EQ(s.Verticals, c.verticals) << name << c.kinds.zenith;
        }
    }
}

// Codes are found however many points the file lists: the 1500th too.
TEST_F(Leica1200ReaderTest, CodesBeyondAThousandPointsAreFound) {
    std::string bytes = "TPS Station\r\n\r\n\r\nS 0 0 0 1.5\r\n\r\nPoints\r\n\r\n\r\n";
    for (int p = 1; p <= 1500; ++p) bytes += std::to_string(p) + " 1 2 3 MEAS K" + std::to_string(p % 1000) + "\r\n";
    bytes += "\r\nTPS Measurements\r\n\r\n\r\n";
    for (const int p : {1, 1000, 1001, 1500}) bytes += std::to_string(p) + " 1 100 10 0 0 1.5\r\n";
    convert(bytes);
    EXPECT_EQ(points_.size(), 1501u);
    const tachy::Station s = station("S.tch");
    ASSERT_EQ(s.Rows.LastDataRow(), 4);
    EXPECT_EQ(s.Rows[1].Code, "K1");
    EXPECT_EQ(s.Rows[2].Code, "K0");
    EXPECT_EQ(s.Rows[3].Code, "K1");
    EXPECT_EQ(s.Rows[4].Code, "K500");
}

// A block ends at an empty line or at the next block's header, so a
// station right after the last measurement still opens its task.
TEST_F(Leica1200ReaderTest, ABlockEndsAtTheNextHeader) {
    const std::string bytes =
        "TPS Station\r\n-\r\n-\r\nP 0 0 0 1.5\r\nTPS Measurements\r\n-\r\n-\r\n1 1 100 10 0 0 1.5\r\n"
        "TPS Station\r\n-\r\n-\r\nQ 0 0 0 1.6\r\nTPS Measurements\r\n-\r\n-\r\n2 2 100 20 0 0 1.5\r\n";
    EXPECT_EQ(convert(bytes), "Konwersja zakończona\r\nWczytano stanowisk: 2");
    EXPECT_EQ(station("P.tch").Rows.LastDataRow(), 1);
    EXPECT_EQ(station("Q.tch").Rows[1].Number, "2");
    EXPECT_TRUE(problems_.empty());
}

// A station's task goes through the clash question.
TEST_F(Leica1200ReaderTest, AnExistingTaskIsAskedAbout) {
    std::ofstream(path("P.tch")) << "stary";
    std::vector<std::string> asked;
    convert("TPS Station\r\n-\r\n-\r\nP 0 0 0 1.5\r\n", 0, {},
            [&asked](const std::string& name, bool) -> std::optional<std::string> {
                asked.push_back(name);
                return std::string("P2");
            });
    EXPECT_EQ(asked, std::vector<std::string>{"P"});
    EXPECT_EQ(read(path("P.tch")), "stary");
    EXPECT_EQ(station("P2.tch").Data.Number, "P");
}

}  // namespace
}  // namespace kavro::transfer
