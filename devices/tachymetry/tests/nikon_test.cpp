// The Nikon RAW V2.00 reader: stations, backsights, points and the file's
// units; against Total Open Station's reading of the same files
// (tos_reference.py writes the .ref files beside the fixtures).
#include "devices/tachymetry/nikon.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "devices/tachymetry/tests/transferfixture.h"

namespace kavro::transfer {
namespace {

using testing::TaskFolderTest;

// Binary mode keeps each "\r\n" as it is in the fixture, which matters because the tests feed the
// readers byte by byte. A fixture that cannot be opened comes back as an empty string, so the
// failure appears in the caller's expectations and not here.
std::string nikonFixture(const std::string& name) {
    std::ifstream in(std::string(KAVRO_SOURCE_DIR) + "/devices/tachymetry/tests/data/" + name, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// Keeps every record written, beside writing it.
class NikonRecorder : public TaskWriter {
public:
    using TaskWriter::TaskWriter;
    // Keeps a copy of the record as the reader passed it, in call order and before anything is
    // written to the task. Rows of successive stations follow each other with no mark between
    // them.
    void Write(const ObservationRecord& r) override {
        rows.push_back(r);
        TaskWriter::Write(r);
    }
    // The station's record arrives when its task is closed, so `stations` grows by one for each
    // Close call, whatever the base class returns.
    bool Close(const ObservationRecord& s) override {
        stations.push_back(s);
        return TaskWriter::Close(s);
    }
    std::vector<ObservationRecord> rows, stations;
};

AngleUnit inGrads() {
    AngleUnit a;
    a.options.AnglesInGrads = true;
    return a;
}
// DecimalDegrees makes the expected angles plain fractions: 102 degrees 34 minutes 56 seconds is
// expected as 102.58222, not as 102.3456.
AngleUnit inDegrees() {
    AngleUnit a;
    a.options.AnglesInGrads = false;
    a.options.DecimalDegrees = true;
    return a;
}

class NikonReaderTest : public TaskFolderTest {
protected:
    // Writer and reader are gone when this returns, so a test looks at the returned message, the
    // task folder and the fixture's members such as points_ and problems_. A test that needs the
    // reader itself, or a NikonRecorder, builds them on its own.
    std::string convert(const std::string& bytes, std::size_t piece = 0, AngleUnit angles = inGrads()) {
        TaskWriter writer(dir_);
        Nikon700Reader reader(writer, angles);
        return run(reader, bytes, piece);
    }
};

TEST_F(NikonReaderTest, TheSameTasksInAnyPieces) {
    const std::string bytes = nikonFixture("nikon_raw_gons.raw");
    std::map<std::string, std::string> first;
    std::vector<PointRecord> firstPoints;
    // Piece 0 must come first: its files and points are what the runs with pieces of 1 and 7 bytes
    // are compared with. Pieces of 7 bytes split lines and "\r\n" at changing places.
    for (const std::size_t piece : {std::size_t{0}, std::size_t{1}, std::size_t{7}}) {
        // A task left from the run before would hide one that this run failed to write.
        clearFolder();
        EXPECT_EQ(convert(bytes, piece), "Konwersja zakończona\r\nWczytano stanowisk: 2") << piece;
        // front() is evaluated only if the check fails, that is when the vector has an element.
        EXPECT_TRUE(problems_.empty()) << problems_.front();
        if (piece == 0) {
            first = files();
            firstPoints = points_;
            continue;
        }
        EXPECT_EQ(files(), first) << piece;
        // The loop below indexes both vectors by the size of one, so unequal sizes have to stop
        // the test here.
        ASSERT_EQ(points_.size(), firstPoints.size()) << piece;
        for (std::size_t i = 0; i < points_.size(); ++i) EXPECT_EQ(points_[i].number, firstPoints[i].number);
    }
    EXPECT_EQ(first.size(), 2u);
    EXPECT_EQ(first.count("100.tch"), 1u);
    EXPECT_EQ(first.count("101.tch"), 1u);
}

// A sideshot's fields 2 to 8: point, target height, distance, direction,
// vertical angle, time, code.
TEST_F(NikonReaderTest, SideshotReadsEveryFieldAndItsCode) {
    convert(nikonFixture("nikon_raw_gons.raw"));
    const tachy::Station s = station("100.tch");
    EXPECT_EQ(s.Data.Number, "100");
    EXPECT_DOUBLE_EQ(s.Data.InstrumentHeight, 1.55);
    EXPECT_EQ(s.Distances, tachy::DistanceMode::Spatial);
    EXPECT_EQ(s.Verticals, tachy::VerticalMode::Zenith);
    // Data rows start at 1. Rows 1 to 3 hold the backsight and the two readings to it, which the
    // next test checks, so point 12 comes in row 4.
    const tachy::ObservationRow& r = s.Rows[4];
    EXPECT_EQ(r.Number, "12");
    EXPECT_DOUBLE_EQ(r.TargetHeight, 1.5);
    EXPECT_DOUBLE_EQ(r.Distance, 25.123);
    EXPECT_DOUBLE_EQ(r.Direction, 102.3456);
    EXPECT_DOUBLE_EQ(r.Vertical, 98.7654);
    EXPECT_EQ(r.Code, "WALL");
    EXPECT_FALSE(r.Reference);
    // A stakeout has one more field after the point number; a control
    // point is a reference.
    EXPECT_EQ(s.Rows[6].Number, "14");
    EXPECT_DOUBLE_EQ(s.Rows[6].TargetHeight, 1.45);
    EXPECT_DOUBLE_EQ(s.Rows[6].Direction, 210.5);
    EXPECT_EQ(s.Rows[6].Code, "PLOT");
    EXPECT_FALSE(s.Rows[6].Reference);
    EXPECT_EQ(s.Rows[7].Number, "101");
    EXPECT_TRUE(s.Rows[7].Reference);
    EXPECT_DOUBLE_EQ(s.Rows[7].Distance, 111.803);
    // LastDataRow is the index of the last filled row, not a count of what follows it: the control
    // point in row 7 ends the task.
    EXPECT_EQ(s.Rows.LastDataRow(), 7);
}

// The "ST" record's backsight row takes the circle (field 8), not the
// azimuth (field 7); an "F1" before the station opens its task, one right
// after it follows the backsight row.
TEST_F(NikonReaderTest, BacksightTakesTheCircleReading) {
    NikonRecorder writer(dir_);
    Nikon700Reader reader(writer, inGrads());
    reader.Feed(nikonFixture("nikon_raw_gons.raw"));
    // The reader cannot know that the input has ended until Finish. The last station has no
    // following "ST" to end it, so its task is read back only after this call.
    reader.Finish();
    const tachy::Station s = station("100.tch");
    struct Row {
        int row;
        const char* number;
        double direction;
        double distance;
    };
    // Row 1 is the "F1" read before the station, row 2 comes from the "ST" record and row 3 is the
    // "F1" after it. Row 2 has a direction but no distance; an absent value reads back from a task
    // as 1e20.
    const Row rows[] = {{1, "101", 27.0, 111.803}, {2, "101", 0.0, 1e20}, {3, "101", 0.0002, 111.804}};
    for (const Row& r : rows) {
        EXPECT_EQ(s.Rows[r.row].Number, r.number) << r.row;
        EXPECT_TRUE(s.Rows[r.row].Reference) << r.row;
        // A tolerance of 1e-9 still tells the circle reading 0.0 in row 2 from the 0.0002 observed
        // in row 3.
        EXPECT_NEAR(s.Rows[r.row].Direction, r.direction, 1e-9) << r.row;
        EXPECT_DOUBLE_EQ(s.Rows[r.row].Distance, r.distance) << r.row;
    }
    // The backsight row's target height is that of the observation read last.
    EXPECT_DOUBLE_EQ(s.Rows[2].TargetHeight, 1.6);
    EXPECT_DOUBLE_EQ(s.Rows[2].Vertical, 1e20);
    // No "F1" comes before this station, so its backsight is already row 1, and one observation
    // follows in row 2.
    const tachy::Station t = station("101.tch");
    EXPECT_EQ(t.Rows[1].Number, "100");
    EXPECT_DOUBLE_EQ(t.Rows[1].Direction, 200.0);
    EXPECT_DOUBLE_EQ(t.Rows[1].TargetHeight, 1.6);  // the control point's
    EXPECT_EQ(t.Rows.LastDataRow(), 2);  // the "*" line is not read
    ASSERT_EQ(writer.stations.size(), 2u);
    // The record given to Close carries the instrument height in targetHeight, the same member
    // that holds the target height in an observation.
    EXPECT_DOUBLE_EQ(writer.stations[1].targetHeight, 1.6);
}

TEST_F(NikonReaderTest, TypedComputedAndUploadedPointsAreStored) {
    convert(nikonFixture("nikon_raw_gons.raw"));
    struct P {
        const char* number;
        double x, y, h;
        const char* code;
    };
    // Number 100 is expected twice, with codes "OSN" and "STN": a repeated number is neither
    // merged nor replaced, and the points stay in the order of the file.
    const P want[] = {{"100", 5000, 6000, 100, "OSN"},
                      {"101", 5100, 6050, 101.5, "OSN"},
                      {"100", 5000, 6000, 100, "STN"},
                      {"15", 5130, 6080, 101.2, "DRZ"}};
    ASSERT_EQ(points_.size(), std::size(want));
    for (std::size_t i = 0; i < points_.size(); ++i) {
        EXPECT_EQ(points_[i].number, want[i].number) << i;
        EXPECT_DOUBLE_EQ(points_[i].X, want[i].x) << i;
        EXPECT_DOUBLE_EQ(points_[i].Y, want[i].y) << i;
        EXPECT_DOUBLE_EQ(points_[i].H, want[i].h) << i;
        EXPECT_EQ(points_[i].code, want[i].code) << i;
    }
}

// The units the file states, in the options' units.
TEST_F(NikonReaderTest, StatedUnitsAreConverted) {
    struct Case {
        const char* units;
        AngleUnit options;
        double direction, vertical, distance, targetHeight;
    };
    // Worked values: 102.3456 gons * 0.9 = 92.11104 degrees. Read as DDDMMSS, 102.3456 is 102 +
    // 34/60 + 56/3600 = 102.58222 degrees, and divided by 0.9 that is 113.98025 gons. In feet,
    // 25.123 * 0.3048 = 7.65749 m and the target height 1.5 * 0.3048 = 0.4572 m, while the angles
    // stay as they are.
    const Case cases[] = {
        {"CO,Angle Units: Gons\r\n", inGrads(), 102.3456, 98.7654, 25.123, 1.5},
        {"CO,Angle Units: Gons\r\n", inDegrees(), 92.11104, 88.88886, 25.123, 1.5},
        {"CO,Angle Units: DDDMMSS\r\n", inGrads(), 113.98024691358, 109.63395061728, 25.123, 1.5},
        {"CO,Angle Units: DDDMMSS\r\n", inDegrees(), 102.58222222222, 98.67055555556, 25.123, 1.5},
        {"CO,Angle Units: Degrees\r\n", inGrads(), 113.71733333333, 109.739333333333, 25.123, 1.5},
        {"CO,Angle Units: Gons\r\nCO,Dist Units: Feet\r\n", inGrads(), 102.3456, 98.7654, 7.6574904, 0.4572},
        // No units stated: the values as they stand.
        {"", inDegrees(), 102.3456, 98.7654, 25.123, 1.5},
    };
    for (const Case& c : cases) {
        clearFolder();
        // 98.7654 would mean 76 minutes and is no valid DDDMMSS angle, so those cases use 98.4014,
        // which is 98 degrees 40 minutes 14 seconds, or 98.67056 degrees.
        const std::string dms = std::string(c.units).find("DDDMMSS") != std::string::npos ? "98.4014" : "98.7654";
        // Field 4 of the "ST" line, the backsight's number, is empty, so no backsight row is
        // written and the sideshot is row 1.
        convert(std::string(c.units) + "ST,1,,,,1.5,0,0\r\nSS,12,1.5,25.123,102.3456," + dms + ",10:00:00,WALL\r\n",
                0, c.options);
        EXPECT_TRUE(problems_.empty()) << c.units;
        const tachy::Station s = station("1.tch");
        EXPECT_NEAR(s.Rows[1].Direction, c.direction, 1e-4) << c.units;
        EXPECT_NEAR(s.Rows[1].Vertical, c.vertical, 1e-4) << c.units;
        EXPECT_NEAR(s.Rows[1].Distance, c.distance, 1e-5) << c.units;
        EXPECT_NEAR(s.Rows[1].TargetHeight, c.targetHeight, 1e-5) << c.units;
    }
}

TEST(NikonAngleGrads, DegreesMinutesSecondsFromTheText) {
    struct Case {
        const char* text;
        double grads;
    };
    // Two digits after the point are minutes, the next two seconds: 45.3000 is 45.5 degrees, and
    // 45.5 / 0.9 = 50.5556 grads. In 12.3456789 the seconds are 56.789. The sign covers the whole
    // angle, so -10.3000 is -10.5 degrees. Text without a point is whole degrees, and an exponent
    // such as 1e2 is refused.
    const Case cases[] = {{"90.0000", 100},
                          {"45.3000", 50.5555555555556},
                          {"0.0030", 0.0092592592593},
                          {"359.5959", 399.9996913580},
                          {"12.3456789", 13.9804904321},  // tenths of a second and more
                          {"-10.3000", -11.6666666667},
                          {"180", 200},
                          {"10.6000", NoValue},  // 60 minutes
                          {"10.0060", NoValue},  // 60 seconds
                          {"1e2", NoValue},
                          {"", NoValue}};
    // A refused text must give NoValue itself. That marker is so large that no real angle comes
    // within the tolerance of it.
    for (const Case& c : cases) EXPECT_NEAR(NikonAngleGrads(c.text, NikonAngles::Dms), c.grads, 1e-9) << c.text;
}

// Units that cannot be converted: the file is refused from that line on,
// and the task of that station keeps what was there.
TEST_F(NikonReaderTest, UnitsThatCannotBeConvertedAreRefused) {
    {
        // The temporary stream is closed at the end of the statement, so "kept" is on disk before
        // the reader runs.
        std::ofstream(path("1.tch")) << "kept";
    }
    for (const char* units : {"CO,Angle Units: Mils", "CO,Dist Units: Yards", "CO,Coord Order: XYZ"}) {
        const std::string bytes = std::string("ST,1,,,,1.5,0,0\r\n") + units +
                                  "\r\nSS,12,1.5,25.123,102.3456,98.7654,10:00:00,WALL\r\n"
                                  "UP,7,,1,2,3,X\r\nST,2,,,,1.5,0,0\r\nSS,13,1.5,5,6,7,,\r\n";
        EXPECT_EQ(convert(bytes), "Konwersja zakończona\r\nWczytano stanowisk: 0") << units;
        ASSERT_EQ(problems_.size(), 1u) << units;
        EXPECT_NE(problems_[0].find("wiersz 2: jednostki"), std::string::npos) << problems_[0];
        EXPECT_TRUE(points_.empty());
        // Comparing the whole folder proves two things at once: 1.tch was not overwritten, and no
        // 2.tch was created.
        EXPECT_EQ(files(), (std::map<std::string, std::string>{{"1.tch", "kept"}})) << units;
    }
}

// Empty fields are absent, not 0; a field that is no number is absent and
// its line reported; a last line cut off is reported, not read.
TEST_F(NikonReaderTest, MissingValuesAreAbsent) {
    NikonRecorder writer(dir_);
    Nikon700Reader reader(writer, inGrads());
    reader.Feed("CO,Angle Units: Gons\r\nST,1,,,,,0,0\r\nSS,12,,,102.3456,,10:00:00,\r\nSS,13,1.5,x,1,2,,\r\n"
                "UP,7,,,2,y,A\r\nSS,14,1.5,25.12");
    // Whether the line without an end is cut off is known only now, and the one station is closed
    // by now at the latest.
    reader.Finish();
    ASSERT_EQ(writer.rows.size(), 2u);
    EXPECT_EQ(writer.rows[0].number, "12");
    EXPECT_DOUBLE_EQ(writer.rows[0].direction, 102.3456);
    for (const double v : {writer.rows[0].targetHeight, writer.rows[0].distance, writer.rows[0].vertical})
        EXPECT_EQ(v, NoValue);
    EXPECT_EQ(writer.rows[1].distance, NoValue);
    ASSERT_EQ(writer.stations.size(), 1u);
    EXPECT_EQ(writer.stations[0].targetHeight, NoValue);
    ASSERT_EQ(reader.Points().size(), 1u);
    EXPECT_EQ(reader.Points()[0].X, NoValue);
    EXPECT_DOUBLE_EQ(reader.Points()[0].Y, 2);
    EXPECT_EQ(reader.Points()[0].H, NoValue);
    EXPECT_EQ(reader.Problems(),
              (std::vector<std::string>{"wiersz 4: pole 4", "wiersz 5: pole 6", "wiersz 6: niepełny zapis"}));
}

// A station whose task exists is begun only after the clash question.
TEST_F(NikonReaderTest, ClashQuestionBeforeAStationIsBegun) {
    {
        std::ofstream(path("100.tch")) << "kept";
    }
    // Declared before the writer because the writer keeps a callback that refers to it.
    std::vector<std::string> asked;
    TaskWriter writer(dir_, [&asked](const std::string& shown, bool) -> std::optional<std::string> {
        asked.push_back(shown);
        return std::string("100a");
    });
    Nikon700Reader reader(writer, inGrads());
    reader.Feed(nikonFixture("nikon_raw_gons.raw"));
    reader.Finish();
    // The name is shown without ".tch", and station 101 asks nothing because it has no file yet.
    EXPECT_EQ(asked, std::vector<std::string>{"100"});
    EXPECT_EQ(read(path("100.tch")), "kept");
    // The answer renames the whole task: the sideshot sits in row 4, as it does in 100.tch when
    // there is no clash.
    EXPECT_EQ(station("100a.tch").Rows[4].Number, "12");
}

// "F1" before a station waits for its task; right after a station whose
// task could not be begun (no number) it is not carried to the next one.
TEST_F(NikonReaderTest, FaceOneWaitsOnlyForItsOwnStation) {
    // Point 9 waits for station 1 and becomes its row 1, before the backsight in row 2. Point 8
    // follows a station with no number and is dropped. If it were carried on, station 2 would have
    // 8 with direction 2.0 in row 1 and end at row 3 instead of 2.
    convert("F1,9,1.5,10,1.0,100,,\r\nST,1,,9,,1.5,0,0\r\nST,,,8,,1.5,0,0\r\nF1,8,1.5,10,2.0,100,,\r\n"
            "ST,2,,7,,1.5,0,3.0\r\nSS,20,1.5,10,4.0,100,,\r\n");
    const tachy::Station one = station("1.tch");
    EXPECT_DOUBLE_EQ(one.Rows[1].Direction, 1.0);  // the one before its "ST"
    EXPECT_EQ(one.Rows.LastDataRow(), 2);
    const tachy::Station two = station("2.tch");
    EXPECT_EQ(two.Rows[1].Number, "7");
    EXPECT_DOUBLE_EQ(two.Rows[1].Direction, 3.0);
    EXPECT_EQ(two.Rows[2].Number, "20");
    EXPECT_EQ(two.Rows.LastDataRow(), 2);
    // The station without a number is not counted.
    EXPECT_EQ(stations_, 2);
}

// Total Open Station's nikon_raw_v200 reading of the fixtures.
class NikonAgainstTotalOpenStation : public TaskFolderTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(NikonAgainstTotalOpenStation, TheSameReadingsAndPoints) {
    std::ifstream in(std::string(KAVRO_SOURCE_DIR) + "/devices/tachymetry/tests/data/" + GetParam() + ".ref");
    ASSERT_TRUE(in);
    std::vector<std::vector<std::string>> ref;
    for (std::string line; std::getline(in, line);) {
        std::istringstream w(line);
        // Words are split at blanks, so a value in the reference cannot contain one. Empty lines
        // are left out, which makes w[0] valid below.
        std::vector<std::string> words;
        for (std::string t; w >> t;) words.push_back(t);
        if (!words.empty()) ref.push_back(words);
    }
    // The reference angles are in grads. Reading each file a second time with the options in
    // degrees checks the conversion against the same numbers.
    for (const bool degrees : {false, true}) {
        clearFolder();
        NikonRecorder writer(dir_);
        Nikon700Reader reader(writer, degrees ? inDegrees() : inGrads());
        reader.Feed(nikonFixture(GetParam()));
        reader.Finish();
        EXPECT_TRUE(reader.Problems().empty());
        // 100 grads are 90 degrees, so a reference angle of 200 is expected as 180 in the second
        // run.
        const double unit = degrees ? 0.9 : 1.0;
        // Observations and backsights in the file's order: the backsight
        // rows are the reference rows without a distance.
        std::vector<const ObservationRecord*> obs, bs;
        // The pointers refer into writer.rows, so nothing may be written to the recorder after
        // this line.
        for (const ObservationRecord& r : writer.rows) (Has(r.distance) ? obs : bs).push_back(&r);
        // One position for each kind of record. The order is therefore compared within a kind, not
        // between kinds.
        std::size_t o = 0, b = 0, st = 0, pt = 0;
        for (const auto& w : ref) {
            if (w[0] == "obs") {
                ASSERT_LT(o, obs.size());
                const ObservationRecord& r = *obs[o++];
                EXPECT_EQ(r.number, w[1]);
                EXPECT_NEAR(r.direction, std::stod(w[2]) * unit, 1e-4) << w[1];
                EXPECT_NEAR(r.vertical, std::stod(w[3]) * unit, 1e-4) << w[1];
                EXPECT_NEAR(r.distance, std::stod(w[4]), 1e-4) << w[1];
                EXPECT_NEAR(r.targetHeight, std::stod(w[5]), 1e-4) << w[1];
            } else if (w[0] == "bs") {
                ASSERT_LT(b, bs.size());
                EXPECT_EQ(bs[b]->number, w[1]);
                EXPECT_TRUE(bs[b]->reference);
                // The position moves on in the last use of the record; an increment any earlier
                // would make the checks above look at the next one.
                EXPECT_NEAR(bs[b++]->direction, std::stod(w[2]) * unit, 1e-4) << w[1];
            } else if (w[0] == "st") {
                ASSERT_LT(st, writer.stations.size());
                EXPECT_EQ(writer.stations[st].number, w[1]);
                EXPECT_NEAR(writer.stations[st++].targetHeight, std::stod(w[2]), 1e-4);
            } else if (w[0] == "pt") {
                ASSERT_LT(pt, reader.Points().size());
                const PointRecord& p = reader.Points()[pt++];
                EXPECT_EQ(p.number, w[1]);
                EXPECT_NEAR(p.X, std::stod(w[2]), 1e-3) << w[1];
                EXPECT_NEAR(p.Y, std::stod(w[3]), 1e-3) << w[1];
                EXPECT_NEAR(p.H, std::stod(w[4]), 1e-3) << w[1];
            }
        }
        // The loop finds records the reader lacks; these four checks find records it has beyond
        // the reference.
        EXPECT_EQ(o, obs.size());
        EXPECT_EQ(b, bs.size());
        EXPECT_EQ(st, writer.stations.size());
        EXPECT_EQ(pt, reader.Points().size());
    }
}

INSTANTIATE_TEST_SUITE_P(Fixtures, NikonAgainstTotalOpenStation,
                         ::testing::Values("nikon_raw_gons.raw", "nikon_raw_dms.raw", "nikon_raw_enz.raw"));

}  // namespace
}  // namespace kavro::transfer
