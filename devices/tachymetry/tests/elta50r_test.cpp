// The Zeiss Elta 50R reader: stations set up again, references and
// observations, the given heights, coordinates by their labels; the points
// against Total Open Station's zeiss_r5 reading of the same file
// (tos_reference.py writes data/elta50r.txt.ref).
#include "devices/tachymetry/elta50r.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "devices/tachymetry/tests/transferfixture.h"

namespace kavro::transfer {
namespace {

using testing::TaskFolderTest;

std::string eltaDataFile(const std::string& name) {
    return std::string(KAVRO_SOURCE_DIR) + "/devices/tachymetry/tests/data/" + name;
}
std::string elta50rFixture() {
    std::ifstream in(eltaDataFile("elta50r.txt"), std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// An Elta 50R line: address, the ten columns 17-26, three fields of 19.
std::string e50Line(const std::string& reco, const std::string& f1 = "", const std::string& f2 = "",
                 const std::string& f3 = "") {
    auto field = [](std::string f) {
        f.resize(19, ' ');
        return f;
    };
    std::string r = reco;
    r.resize(10, ' ');
    return "For_M5|Adr 0001|" + r + "|" + field(f1) + "|" + field(f2) + "|" + field(f3) + "|\r\n";
}
// A field with its label at the first column and the value ending 13 on.
std::string e50Value(const std::string& label, const std::string& v) {
    std::string f = label;
    f.resize(14 - v.size(), ' ');
    return f + v + " m";
}

class Elta50RReaderTest : public TaskFolderTest {
protected:
    std::string convert(const std::string& bytes, std::size_t piece = 0, bool codeInNumber = true) {
        TaskWriter writer(dir_, ask_);
        Elta50ROptions o;
        o.codeInNumber = codeInNumber;
        o.askStation = [this]() -> std::optional<std::string> {
            ++stationAsked_;
            return typed_;
        };
        Elta50RReader reader(writer, o);
        return run(reader, bytes, piece);
    }
    ClashQuestion ask_;
    std::optional<std::string> typed_;
    int stationAsked_ = 0;
};

TEST_F(Elta50RReaderTest, TheSameTasksInAnyPieces) {
    const std::string bytes = elta50rFixture();
    ASSERT_FALSE(bytes.empty());
    std::map<std::string, std::string> first;
    for (const std::size_t piece : {std::size_t{0}, std::size_t{1}, std::size_t{7}}) {
        clearFolder();
        EXPECT_EQ(convert(bytes, piece), "Konwersja zakończona\r\nWczytano stanowisk: 3") << piece;
        if (piece == 0)
            first = files();
        else
            EXPECT_EQ(files(), first) << piece;
    }
    // Station 12 set up again is 12-1.
    EXPECT_EQ(first.size(), 3u);
    EXPECT_EQ(first.count("12.tch"), 1u);
    EXPECT_EQ(first.count("13.tch"), 1u);
    EXPECT_EQ(first.count("12-1.tch"), 1u);
    EXPECT_EQ(stationAsked_, 0);
    EXPECT_TRUE(problems_.empty());
}

// "0000" is the empty number of an observation and "0" of a reference; the
// code stands in columns 20-22; the heights given before a station's first
// row are its own.
TEST_F(Elta50RReaderTest, ReferencesObservationsAndHeights) {
    convert(elta50rFixture());
    const tachy::Station s = station("12.tch");
    EXPECT_EQ(s.Data.Number, "12");
    EXPECT_DOUBLE_EQ(s.Data.InstrumentHeight, 1.6);
    EXPECT_EQ(s.Distances, tachy::DistanceMode::Spatial);
    EXPECT_EQ(s.Verticals, tachy::VerticalMode::Zenith);
    ASSERT_EQ(s.Rows.LastDataRow(), 4);
    EXPECT_EQ(s.Rows[1].Number, "101");
    EXPECT_TRUE(s.Rows[1].Reference);
    EXPECT_EQ(s.Rows[2].Number, "0");
    EXPECT_TRUE(s.Rows[2].Reference);
    EXPECT_EQ(s.Rows[3].Number, "102");
    EXPECT_EQ(s.Rows[3].Code, "MUR");
    EXPECT_FALSE(s.Rows[3].Reference);
    EXPECT_DOUBLE_EQ(s.Rows[3].Distance, 25.123);
    EXPECT_DOUBLE_EQ(s.Rows[3].Direction, 102.3456);
    EXPECT_DOUBLE_EQ(s.Rows[3].Vertical, 98.7654);
    EXPECT_DOUBLE_EQ(s.Rows[3].TargetHeight, 1.5);
    EXPECT_EQ(s.Rows[4].Number, "");
    EXPECT_DOUBLE_EQ(s.Rows[4].Distance, 12);
    const tachy::Station again = station("12-1.tch");
    EXPECT_EQ(again.Data.Number, "12");
    EXPECT_DOUBLE_EQ(again.Data.InstrumentHeight, 1.55);
    EXPECT_EQ(again.Rows[1].Number, "13");
    EXPECT_TRUE(again.Rows[1].Reference);
    EXPECT_DOUBLE_EQ(again.Rows[2].Distance, 15.5);
    EXPECT_DOUBLE_EQ(again.Rows[2].TargetHeight, 2.0);
}

// "HD": th 1.50, ih 1.60 and 1.20 record 1.10, and the station is one of
// reduced distances and height differences; an empty distance is absent.
TEST_F(Elta50RReaderTest, ReducedDistancesGiveHeightDifferencesToTheGround) {
    convert(elta50rFixture());
    const tachy::Station s = station("13.tch");
    EXPECT_EQ(s.Distances, tachy::DistanceMode::Reduced);
    EXPECT_EQ(s.Verticals, tachy::VerticalMode::HeightDifference);
    EXPECT_DOUBLE_EQ(s.Rows[1].Distance, 30);
    EXPECT_NEAR(s.Rows[1].Vertical, 1.10, 1e-9);
    EXPECT_EQ(s.Rows[2].Distance, tachy::NoValue);
    EXPECT_NEAR(s.Rows[2].Vertical, 0.0, 1e-9);
    // Without given heights the value stays as it came.
    clearFolder();
    convert(e50Line("TI  ##0005") + e50Line("PI    0001", e50Value("HD", "10.000"), e50Value("Hz", "1.0000"), e50Value("h", "0.250")));
    EXPECT_NEAR(station("5.tch").Rows[1].Vertical, 0.25, 1e-9);
}

TEST_F(Elta50RReaderTest, CoordinatesFollowTheirLabels) {
    convert(elta50rFixture());
    struct P {
        const char* number;
        double x, y, h;
        const char* code;
    };
    const P want[] = {{"7001", 1234.567, 5678.901, 123.456, "1"},
                      {"7002", 1200.02, 5600.01, 120.03, ""},
                      {"7003", 1250.5, 5650.25, NoValue, "1"},
                      {"7004", 1300.001, 5700.002, 130.003, ""}};
    ASSERT_EQ(points_.size(), std::size(want));
    for (std::size_t i = 0; i < points_.size(); ++i) {
        EXPECT_EQ(points_[i].number, want[i].number) << i;
        EXPECT_DOUBLE_EQ(points_[i].X, want[i].x) << i;
        EXPECT_DOUBLE_EQ(points_[i].Y, want[i].y) << i;
        EXPECT_DOUBLE_EQ(points_[i].H, want[i].h) << i;
        EXPECT_EQ(points_[i].code, want[i].code) << i;
    }
    // Both labels asking for Y (an "x" one column off): X is given no value.
    clearFolder();
    convert(e50Line("KR    0009", e50Value("y", "10.000"), e50Value("Yx", "20.000")));
    ASSERT_EQ(points_.size(), 1u);
    EXPECT_EQ(points_[0].X, NoValue);
    EXPECT_DOUBLE_EQ(points_[0].Y, 20);
}

// Station numbers lose their leading zeros, one kept: 0012 is 12, 0000 is
// 0; "##" at columns 20-21 or "#" at 20 and 22 also open a station; lower
// case labels "y" and "x" at 28 and 48 swap the values as upper case do.
TEST_F(Elta50RReaderTest, StationNumbersAndLowerCaseLabels) {
    const struct {
        std::string reco;
        const char* task;
    } cases[] = {
        {"TI  ##0012", "12.tch"}, {"TI  ##0000", "0.tch"}, {"TI ## 0070", "70.tch"}, {"TI # #0105", "105.tch"}};
    const std::string obs = e50Line("PI    0001", e50Value("SD", "10.000"), e50Value("Hz", "1.0000"), e50Value("V1", "99.0"));
    for (const auto& c : cases) {
        clearFolder();
        convert(e50Line(c.reco) + obs);
        ASSERT_EQ(files().count(c.task), 1u) << c.reco;
        EXPECT_EQ(station(c.task).Rows[1].Number, "1") << c.reco;
    }
    clearFolder();
    convert(e50Line("KR    0009", e50Value("y", "10.000"), e50Value("x", "20.000"), e50Value("h", "30.000")));
    ASSERT_EQ(points_.size(), 1u);
    EXPECT_DOUBLE_EQ(points_[0].X, 20);
    EXPECT_DOUBLE_EQ(points_[0].Y, 10);
    EXPECT_DOUBLE_EQ(points_[0].H, 30);
}

// "Kod w numerze punktu:" NIE: columns 20-26 (a reference 21-26) are the
// number, and there is no code.
TEST_F(Elta50RReaderTest, WithoutCodeInTheNumber) {
    convert(e50Line("TI  ##0005") + e50Line("PI 1230102", e50Value("SD", "10.000"), e50Value("Hz", "1.0000"), e50Value("V1", "99.0")) +
                e50Line("PI #  0007", e50Value("SD", "10.000"), e50Value("Hz", "2.0000"), e50Value("V1", "99.0")),
            0, false);
    const tachy::Station s = station("5.tch");
    EXPECT_EQ(s.Rows[1].Number, "1230102");
    EXPECT_EQ(s.Rows[1].Code, "");
    EXPECT_EQ(s.Rows[2].Number, "7");
    EXPECT_TRUE(s.Rows[2].Reference);
}

// A value that is no number is absent and its line reported.
TEST_F(Elta50RReaderTest, AFieldThatIsNoNumberIsReported) {
    convert(e50Line("TI  ##0005") + e50Line("PI    0001", e50Value("SD", "1O.000"), e50Value("Hz", "1.0000"), e50Value("V1", "99.0")));
    EXPECT_EQ(station("5.tch").Rows[1].Distance, tachy::NoValue);
    EXPECT_DOUBLE_EQ(station("5.tch").Rows[1].Direction, 1);
    EXPECT_EQ(problems_, std::vector<std::string>{"wiersz 2: kolumny 32-41"});
}

// An observation before any station asks for one; the typed station's task
// goes through the clash question like every other.
TEST_F(Elta50RReaderTest, TypedStationGoesThroughTheClashQuestion) {
    {
        std::ofstream(path("77.tch")) << "kept";
    }
    std::vector<std::string> clashes;
    ask_ = [&clashes](const std::string& shown, bool) -> std::optional<std::string> {
        clashes.push_back(shown);
        return std::string("77b");
    };
    typed_ = " 77 ";
    const std::string obs = e50Line("PI    0001", e50Value("SD", "10.000"), e50Value("Hz", "1.0000"), e50Value("V1", "99.0"));
    convert(obs + obs);
    EXPECT_EQ(stationAsked_, 1);
    EXPECT_EQ(clashes, std::vector<std::string>{"77"});
    EXPECT_EQ(read(path("77.tch")), "kept");
    const tachy::Station s = station("77b.tch");
    EXPECT_EQ(s.Data.Number, "77");
    EXPECT_EQ(s.Rows.LastDataRow(), 2);
    // Cancelled: that observation is dropped and the question comes again.
    clearFolder();
    typed_ = std::nullopt;
    stationAsked_ = 0;
    convert(obs + obs);
    EXPECT_EQ(stationAsked_, 2);
    EXPECT_TRUE(files().empty());
}

// Total Open Station reads the same points, to 1 mm; its x is the value
// labelled X.
TEST_F(Elta50RReaderTest, PointsAgreeWithTotalOpenStation) {
    std::ifstream ref(eltaDataFile("elta50r.txt.ref"));
    ASSERT_TRUE(ref);
    struct Ref {
        std::string name;
        double x, y, h;
    };
    std::vector<Ref> want;
    std::string kind, name, x, y, h;
    while (ref >> kind >> name >> x >> y >> h)
        if (kind == "pt") want.push_back({name, std::stod(x), std::stod(y), h == "-" ? NoValue : std::stod(h)});
    ASSERT_EQ(want.size(), 4u);
    convert(elta50rFixture());
    ASSERT_EQ(points_.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(points_[i].number, want[i].name) << i;
        EXPECT_NEAR(points_[i].X, want[i].x, 0.001) << i;
        EXPECT_NEAR(points_[i].Y, want[i].y, 0.001) << i;
        if (Has(want[i].h))
            EXPECT_NEAR(points_[i].H, want[i].h, 0.001) << i;
        else
            EXPECT_EQ(points_[i].H, NoValue) << i;
    }
}

}  // namespace
}  // namespace kavro::transfer
