// The REC 500 reader: a listing file and what the recorder sends over its
// port; against Total Open Station's reading of the same listing
// (tos_reference.py writes the .ref file beside the fixture).
#include "devices/tachymetry/rec500.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>

#include "devices/tachymetry/receptionplans.h"
#include "devices/tachymetry/tests/transferfixture.h"

namespace kavro::transfer {
namespace {

using testing::TaskFolderTest;

// Binary mode keeps the CR LF line ends as they are in the file. A file that does not open gives
// an empty string and no failure here, so the tests check counts and values of what was read.
std::string fixture(const std::string& name) {
    std::ifstream in(std::string(KAVRO_SOURCE_DIR) + "/devices/tachymetry/tests/data/" + name, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// Runs the reader over bytes in either of its forms and hands back the text that the run ends
// with; points, problems and the station count are left in the members the tests look at.
class Rec500ReaderTest : public TaskFolderTest {
protected:
    // The writer and the reader last for one call, but the files they leave stay in the folder
    // until it is cleared.
    std::string convert(const std::string& bytes, Rec500Form form = Rec500Form::File, std::size_t piece = 0) {
        TaskWriter writer(dir_, ask_);
        Rec500Reader reader(writer, form);
        return run(reader, bytes, piece);
    }
    ClashQuestion ask_;
};

TEST_F(Rec500ReaderTest, PointsAgreeWithTotalOpenStation) {
    convert(fixture("rec500_listing.rec"));
    std::ifstream ref(std::string(KAVRO_SOURCE_DIR) + "/devices/tachymetry/tests/data/rec500_listing.rec.ref");
    std::string kind, name, code;
    double x, y, h;
    std::size_t i = 0;
    // Fields are split at white space, so an empty code has to stand in the .ref file as "-".
    // `kind` is read to keep the columns in step and is not compared.
    while (ref >> kind >> name >> code >> x >> y >> h) {
        // Stops the test before points_ is indexed past its end when the reader found fewer points
        // than the reference has.
        ASSERT_LT(i, points_.size());
        const PointRecord& p = points_[i++];
        EXPECT_EQ(p.number, name);
        EXPECT_EQ(p.code, code == "-" ? "" : code) << name;
        EXPECT_NEAR(p.X, x, 0.001) << name;
        EXPECT_NEAR(p.Y, y, 0.001) << name;
        EXPECT_NEAR(p.H, h, 0.001) << name;
    }
    // Without this count a .ref file that is missing or empty would pass, as the loop would not
    // run at all.
    EXPECT_EQ(i, 4u);
    // Catches points that the reader gives beyond those of the reference.
    EXPECT_EQ(points_.size(), i);
    EXPECT_TRUE(problems_.empty()) << problems_.front();
}

TEST_F(Rec500ReaderTest, TheSameTasksInAnyPieces) {
    const std::string bytes = fixture("rec500_listing.rec");
    std::map<std::string, std::string> first;
    std::vector<PointRecord> firstPoints;
    for (const std::size_t piece : {std::size_t{0}, std::size_t{1}, std::size_t{7}}) {
        clearFolder();
        // The closing text counts two stations, the second of them ended by the end of the file,
        // whatever the size of the pieces.
        EXPECT_EQ(convert(bytes, Rec500Form::File, piece), "Konwersja zakończona\r\nWczytano stanowisk: 2") << piece;
        if (piece == 0) {
            // The run with piece 0 is the measure for the next two, so it has to come first in the
            // list.
            first = files();
            firstPoints = points_;
            continue;
        }
        EXPECT_EQ(files(), first) << piece;
        // ASSERT keeps the loop below from indexing a shorter list of points.
        ASSERT_EQ(points_.size(), firstPoints.size()) << piece;
        for (std::size_t i = 0; i < points_.size(); ++i) EXPECT_EQ(points_[i].number, firstPoints[i].number);
    }
    EXPECT_EQ(first.size(), 2u);
}

// E lines: horizontal distances and height differences; D lines: slope
// distances and vertical angles. The listing ends inside the second station,
// which is still closed.
TEST_F(Rec500ReaderTest, EachStationKeepsTheMeaningOfItsLines) {
    convert(fixture("rec500_listing.rec"));
    const tachy::Station a = station("12.tch");
    EXPECT_EQ(a.Data.Number, "12");
    EXPECT_DOUBLE_EQ(a.Data.InstrumentHeight, 1.6);
    // Modes belong to the whole station, not to a row, so the E lines of station 12 and the D
    // lines of station 13 must each set their own.
    EXPECT_EQ(a.Distances, tachy::DistanceMode::Reduced);
    EXPECT_EQ(a.Verticals, tachy::VerticalMode::HeightDifference);
    EXPECT_EQ(a.Rows[1].Number, "101");
    EXPECT_DOUBLE_EQ(a.Rows[1].Distance, 25.123);
    EXPECT_DOUBLE_EQ(a.Rows[1].Direction, 102.3456);
    EXPECT_DOUBLE_EQ(a.Rows[1].Vertical, -0.123);
    EXPECT_DOUBLE_EQ(a.Rows[1].TargetHeight, 1.5);
    EXPECT_EQ(a.Rows[2].Number, "102");
    EXPECT_DOUBLE_EQ(a.Rows[2].Vertical, 0.456);
    const tachy::Station b = station("13.tch");
    EXPECT_DOUBLE_EQ(b.Data.InstrumentHeight, 1.55);
    EXPECT_EQ(b.Distances, tachy::DistanceMode::Spatial);
    EXPECT_EQ(b.Verticals, tachy::VerticalMode::Zenith);
    EXPECT_EQ(b.Rows[1].Number, "12");
    EXPECT_DOUBLE_EQ(b.Rows[1].Distance, 141.432);
    EXPECT_DOUBLE_EQ(b.Rows[1].Vertical, 100.3118);
    EXPECT_DOUBLE_EQ(b.Rows[2].TargetHeight, 1.3);
    // Station 13 has two observations; the row after them is blank.
    EXPECT_EQ(b.Rows[3].Number, "");
}

std::string line(const std::string& body) { return "   0001                 " + body + "\r\n"; }

// A D line after E lines is reduced to the task's horizontal distances and
// height differences, not the task turned into slope distances.
TEST_F(Rec500ReaderTest, OneMeaningPerTask) {
    // The E line comes first and settles the meaning of the task; the D line after it has to be
    // converted.
    const std::string bytes = "   0001 Measurement and recording\r\n" + line("12          th  1.500 ih  1.600") +
                              line("101          E   25.000 Hz  10.0000 h   0.500") +
                              line("102          D   40.000 Hz  20.0000 V1  90.0000");
    convert(bytes);
    const tachy::Station s = station("12.tch");
    EXPECT_EQ(s.Distances, tachy::DistanceMode::Reduced);
    EXPECT_EQ(s.Verticals, tachy::VerticalMode::HeightDifference);
    // Angles are in gons, 200 to a half turn: 90 gon is 81 degrees. The slope distance 40 then
    // gives 40 sin 81 = 39.5075 across and 40 cos 81 = 6.2574 up. Neither the instrument height
    // 1.6 nor the target height 1.5 enters the height difference.
    const double z = 90.0 * M_PI / 200.0;
    EXPECT_NEAR(s.Rows[2].Distance, 40.0 * std::sin(z), 1e-4);
    EXPECT_NEAR(s.Rows[2].Vertical, 40.0 * std::cos(z), 1e-4);
    EXPECT_DOUBLE_EQ(s.Rows[2].Direction, 20.0);
}

// A value that is missing is absent, not 0; one that is no number is absent
// and its line reported.
TEST_F(Rec500ReaderTest, MissingValuesAreAbsentAndBadOnesReported) {
    // The three flags say which values must be present. A tag without a value and a tag that is
    // left out both give an absent value and no report. A letter O among the digits, a letter x or
    // a decimal comma gives an absent value and a report that names the tag, while the other
    // values of the line stay.
    const struct {
        const char* observation;
        bool distance, direction, vertical;
        const char* problem;
    } cases[] = {
        {"101          E   25.000 Hz  10.0000 h   0.500", true, true, true, ""},
        {"101          E   25.000 Hz  10.0000 h", true, true, false, ""},
        {"101          E   25.000 Hz  10.0000", true, true, false, ""},
        {"101          E          Hz  10.0000 h   0.500", false, true, true, ""},
        {"101          E   25.000 Hz  1O.0000 h   0.500", true, false, true, "wiersz 3: Hz"},
        {"101          E   25.000 Hz  10.0000 h   x.500", true, true, false, "wiersz 3: h"},
        {"101          D   2,5    Hz  10.0000 V1  99.1", false, true, true, "wiersz 3: D"},
    };
    for (const auto& c : cases) {
        // All the cases write the same 12.tch, so the file of the case before has to go first.
        clearFolder();
        convert("   0001 Measurement and recording\r\n" + line("12          th  1.500 ih") + line(c.observation));
        const tachy::Station s = station("12.tch");
        EXPECT_EQ(tachy::Present(s.Rows[1].Distance), c.distance) << c.observation;
        EXPECT_EQ(tachy::Present(s.Rows[1].Direction), c.direction) << c.observation;
        EXPECT_EQ(tachy::Present(s.Rows[1].Vertical), c.vertical) << c.observation;
        EXPECT_FALSE(tachy::Present(s.Data.InstrumentHeight)) << c.observation;
        // An empty text means that no problem is expected.
        if (*c.problem) {
            ASSERT_EQ(problems_.size(), 1u) << c.observation;
            EXPECT_EQ(problems_[0], c.problem);
        } else {
            EXPECT_TRUE(problems_.empty()) << c.observation << ": " << problems_.front();
        }
    }
}

TEST_F(Rec500ReaderTest, AStationTaskGoesThroughTheClashQuestion) {
    // The stream is a temporary that closes with this statement, so the old file is complete when
    // the conversion meets it.
    std::ofstream(path("12.tch")) << "old";
    std::vector<std::string> asked;
    // The answer is a name without extension; the task then goes to 12b.tch and the file already
    // there stays untouched.
    ask_ = [&asked](const std::string& shown, bool) -> std::optional<std::string> {
        asked.push_back(shown);
        return std::string("12b");
    };
    convert("   0001 Measurement and recording\r\n" + line("12          th  1.500 ih  1.6") +
            line("101          E   25.000 Hz  10.0000 h   0.500"));
    EXPECT_EQ(asked.size(), 1u);
    EXPECT_EQ(read(path("12.tch")), "old");
    EXPECT_EQ(station("12b.tch").Rows[1].Number, "101");
}

TEST_F(Rec500ReaderTest, ALongStationNumberNamesItsTaskWithEightCharacters) {
    convert("   0001 Measurement and recording\r\n" + line("ABCDEFGHIJK th  1.500 ih  1.6") +
            line("101          E   25.000 Hz  10.0000 h   0.500"));
    EXPECT_EQ(files().count("ABCDEFGH.tch"), 1u);
    // The two limits differ: of the eleven characters given, the number kept in the task has ten
    // and the file name eight.
    EXPECT_EQ(station("ABCDEFGH.tch").Data.Number, "ABCDEFGHIJ");
}

// What the recorder sends: the code and the number are tokens 3 and 4, and of
// two th/ih lines the second is the station line.
TEST_F(Rec500ReaderTest, TheReceivedListing) {
    const std::string bytes =
        "  0001 PT KOD 501 X 5000.100 Y 6000.200 Z 100.300\r\n"
        "  0002 PT KOD 502 X 5000.100 Y\r\n"
        "  0003 PT KOD 503 X 5000.100 Y abc Z 1\r\n"
        " 0004 INPUT th 1.500 ih 0.000\r\n"
        " 0005 7 th 1.400 ih 1.650\r\n"
        "  0006 601 E 10.000 Hz 100.0000 h 0.100\r\n"
        "  0007 602 E 20.000 Hz 200.0000 h -0.200\r\n"
        "Z\r\n";
    // The received form gives no closing text, although a station was written.
    EXPECT_EQ(convert(bytes, Rec500Form::Received), "");
    ASSERT_EQ(points_.size(), 1u);
    EXPECT_EQ(points_[0].number, "501");
    EXPECT_EQ(points_[0].code, "KOD");
    EXPECT_DOUBLE_EQ(points_[0].X, 5000.1);
    EXPECT_DOUBLE_EQ(points_[0].Y, 6000.2);
    EXPECT_DOUBLE_EQ(points_[0].H, 100.3);
    ASSERT_EQ(problems_.size(), 3u);
    EXPECT_EQ(problems_[0], "wiersz 2: brak numeru, X lub Y");
    EXPECT_EQ(problems_[1], "wiersz 3: Y");
    EXPECT_EQ(problems_[2], "wiersz 3: brak numeru, X lub Y");
    // The INPUT line is not counted as a station.
    EXPECT_EQ(stations_, 1);
    const tachy::Station s = station("7.tch");
    EXPECT_DOUBLE_EQ(s.Data.InstrumentHeight, 1.65);
    EXPECT_EQ(s.Rows[1].Number, "601");
    EXPECT_DOUBLE_EQ(s.Rows[1].TargetHeight, 1.4);
    EXPECT_DOUBLE_EQ(s.Rows[2].Vertical, -0.2);
    EXPECT_EQ(s.Distances, tachy::DistanceMode::Reduced);
}

// The port each of these receptions opens, and where it ends.
TEST(RecAndNikonReceptionPlans, PortsAndEnds) {
    using devices::PortParity;
    // For REC 200 the 8 bytes are "a", CR, LF, a blank, "END" and CR, so the LF after END is
    // already left out. The DTM 300 row holds the same \x1a\x1b that ends the DTM 400 reception,
    // and must go on.
    const struct {
        TachyReception kind;
        int baud;
        PortParity parity;
        int data, stop;
        // A literal is split after \x11 where "a" follows, since "a" would be read as one more hex
        // digit.
        std::string capture;  // what arrives
        std::size_t kept;     // bytes taken before the end (0: never ends)
    } cases[] = {
        {TachyReception::Rec500, 4800, PortParity::None, 8, 2, "\x11" "a\r\nZ\r\nmore", 6},
        {TachyReception::Rec200, 300, PortParity::Odd, 7, 2, "a\r\n END\r\nmore", 8},
        {TachyReception::NikonDtm300, 9600, PortParity::None, 8, 1, "a\x1a\x1b\x04", 0},
        {TachyReception::NikonDtm400, 9600, PortParity::None, 8, 1, "a\x1a\x1bmore", 3},
        {TachyReception::NikonDtm500, 9600, PortParity::None, 8, 1, "a\x1b\x1amore", 3},
    };
    for (const auto& c : cases) {
        const ReceptionPlan plan = PlanOf(c.kind);
        EXPECT_EQ(plan.port.baud, c.baud) << static_cast<int>(c.kind);
        EXPECT_EQ(plan.port.parity, c.parity) << static_cast<int>(c.kind);
        EXPECT_EQ(plan.port.dataBits, c.data) << static_cast<int>(c.kind);
        EXPECT_EQ(plan.port.stopBits, c.stop) << static_cast<int>(c.kind);
        const auto r = MakeReception(c.kind);
        r->Start(0);
        // The whole capture comes in one call, so the end has to be found inside a piece and
        // "more" dropped from that same piece.
        r->Feed(c.capture, 0);
        EXPECT_EQ(r->Done(), c.kept != 0) << static_cast<int>(c.kind);
        if (c.kept) EXPECT_EQ(r->Raw().size(), c.kept) << static_cast<int>(c.kind);
    }
    // The memo repeats the port settings as text for the user, so a change to the plan's port has
    // to be made in both.
    EXPECT_EQ(PlanOf(TachyReception::Rec500).memo.at(3).second, "Parametry transmisji: 4800 None 8 2");
    EXPECT_EQ(PlanOf(TachyReception::NikonDtm500).memo.at(1).second,
              "Szybkość: 9600; Parity: None; Byte: 8; Stop bit: 1");
}

}  // namespace
}  // namespace kavro::transfer
