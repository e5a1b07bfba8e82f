// Books built from tachymetry station files.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cmath>
#include <filesystem>

#include "compute/tachymetry/tachtask.h"
#include "compute/traverses/fieldbooks/builder.h"
#include "platform/testsupport/temp_folder.h"

namespace {

using namespace kavro::fieldbook;
namespace tachy = kavro::tachy;

// The defaults describe a horizontal sight of 100 to a reference target, so most rows need only a
// name and a direction. The vertical value comes before the distance here.
struct Obs {
    const char* number;
    double hz;
    double v = 100;
    double d = 100;
    bool reference = true;
};

class FieldBookBuilderTest : public kavro::testing::TempFolderTest {
protected:
    void SetUp() override {
        // The base class has to finish first, because station() writes into dir_; a fatal failure
        // there also ends this function.
        ASSERT_NO_FATAL_FAILURE(TempFolderTest::SetUp());
        units_.AnglesInGrads = true;
    }

    // Writes a station as a .tch file and returns what the reader makes of it, so the builder is
    // fed through the real file format. The file name and the station number are separate, which
    // lets two files share a number.
    TachStationFile station(const std::string& file, const std::string& name, const std::vector<Obs>& rows,
                            tachy::DistanceMode distances = tachy::DistanceMode::Spatial,
                            tachy::VerticalMode verticals = tachy::VerticalMode::Zenith) {
        tachy::Station st;
        st.Data.Number = name;
        st.Data.InstrumentHeight = 1.55;
        st.Distances = distances;
        st.Verticals = verticals;
        for (std::size_t i = 0; i < rows.size(); ++i) {
            // Observation rows are numbered from 1.
            tachy::ObservationRow& r = st.Rows[static_cast<int>(i) + 1];
            r.Number = rows[i].number;
            r.Direction = rows[i].hz;
            r.Vertical = rows[i].v;
            r.Distance = rows[i].d;
            r.TargetHeight = 1.8;
            r.Reference = rows[i].reference;
        }
        const std::string path = dir_ + "/" + file + ".tch";
        tachy::WriteTchTask(path, st, {4, 4});
        TachStationFile f;
        // A non-fatal check, since ASSERT macros cannot be used in a function that returns a
        // value.
        EXPECT_TRUE(ReadTachStationFile(path, f));
        return f;
    }

    kavro::geometry::GeometryOptions units_;
};

TEST_F(FieldBookBuilderTest, FaceOrdersGiveOneAngleRecord) {
    // The same four readings in three observing orders. The face must be recognised from the
    // readings, as the second sight to a target may come next, last or in between.
    const std::vector<std::pair<const char*, std::vector<Obs>>> orders = {
        {"L-P, P-L", {{"L", 10}, {"P", 60}, {"P", 260.0002}, {"L", 210}}},
        {"L-P, L-P", {{"L", 10}, {"P", 60}, {"L", 210}, {"P", 260.0002}}},
        {"L-L, P-P", {{"L", 10}, {"L", 210}, {"P", 60}, {"P", 260.0002}}},
    };
    for (const auto& [name, rows] : orders) {
        SCOPED_TRACE(name);
        const BuildOutcome out = BuildFieldBooks({station("s", "S", rows)}, units_);
        const FieldBooks& b = out.Books;
        ASSERT_EQ(CountedStations(b), 1);
        const AngleStationRecord& a = b.Angles[0];
        EXPECT_EQ(std::tie(a.Station, a.LeftTarget, a.RightTarget), std::make_tuple("S", "L", "P"));
        // Exact comparison works because the values have at most the four decimals the file was
        // written with.
        EXPECT_EQ(std::make_tuple(a.LeftI, a.LeftII, a.RightI, a.RightII), std::make_tuple(10.0, 210.0, 60.0, 260.0002));
        // Sides are not paired by face: four sights give four records in the order observed.
        ASSERT_EQ(CountedSides(b), 4);
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(b.Sides[i].Start, "S");
            EXPECT_EQ(b.Sides[i].End, rows[i].number);
            EXPECT_EQ(b.Sides[i].Hz, rows[i].hz);
            EXPECT_EQ(b.Sides[i].Dp, 100);
            EXPECT_EQ(b.Sides[i].V, 100);
            EXPECT_EQ(b.Sides[i].Hi, 1.55);
            EXPECT_EQ(b.Sides[i].Hc, 1.8);
        }
        ASSERT_EQ(CountedDirectionRows(b), 2);
        EXPECT_EQ(b.Directions[0].Station, "S");
        // Only the first row of the block carries the station name.
        EXPECT_EQ(b.Directions[1].Station, "");
        EXPECT_EQ(b.Directions[0].Target, "L");
        EXPECT_EQ(std::make_pair(b.Directions[0].K1, b.Directions[0].K2), std::make_pair(10.0, 210.0));
        EXPECT_EQ(std::make_pair(b.Directions[1].K1, b.Directions[1].K2), std::make_pair(60.0, 260.0002));
        EXPECT_NEAR(b.Directions[0].O1, 100, 1e-9);
    }
}

TEST_F(FieldBookBuilderTest, TargetsAndReferenceCounts) {
    // L, P1 twice, P2 once: two angle records, the second without face II.
    FieldBooks b = BuildFieldBooks({station("a", "S", {{"L", 0}, {"P1", 50}, {"P2", 90}, {"P1", 250}})}, units_).Books;
    ASSERT_EQ(CountedStations(b), 2);
    EXPECT_EQ(b.Angles[0].RightTarget, "P1");
    EXPECT_EQ(b.Angles[0].RightII, 250);
    EXPECT_EQ(b.Angles[1].RightTarget, "P2");
    EXPECT_EQ(b.Angles[1].RightI, 90);
    EXPECT_EQ(b.Angles[1].RightII, NoValue);
    // The reading to L at 0 serves both records, so the left target is repeated for the second
    // angle.
    EXPECT_EQ(b.Angles[1].LeftI, 0);

    // One reference row: no angle or side record; repeated rows still pair.
    b = BuildFieldBooks({station("b", "S", {{"R", 0}, {"x", 40, 100, 10, false}, {"x", 240, 300, 10, false}})}, units_)
            .Books;
    EXPECT_EQ(CountedStations(b), 0);
    EXPECT_EQ(CountedSides(b), 0);
    // R was sighted once and gets no row, while the two sights to x merge into one although
    // neither is a reference row.
    ASSERT_EQ(CountedDirectionRows(b), 1);
    EXPECT_EQ(b.Directions[0].Target, "x");
    EXPECT_EQ(b.Directions[0].K2, 240);
}

// Both files carry station number S, so only the file name tells them apart. Their targets must
// not mix: the second angle record and the last two sides come from s_b.
TEST_F(FieldBookBuilderTest, EachEntryIsBuiltFromItsOwnFile) {
    const TachStationFile first = station("s_a", "S", {{"A", 0}, {"B", 100}});
    const TachStationFile second = station("s_b", "S", {{"C", 0}, {"D", 200}});
    EXPECT_EQ(second.Entry(), "S - [s_b]");
    const FieldBooks b = BuildFieldBooks({first, second}, units_).Books;
    ASSERT_EQ(CountedStations(b), 2);
    EXPECT_EQ(b.Angles[0].LeftTarget, "A");
    EXPECT_EQ(b.Angles[1].LeftTarget, "C");
    EXPECT_EQ(b.Angles[1].RightI, 200);
    EXPECT_EQ(b.Sides[3].End, "D");
}

TEST_F(FieldBookBuilderTest, ReducedDistancesOfDirectionRows) {
    kavro::geometry::GeometryOptions degrees;
    degrees.AnglesInGrads = false;
    degrees.DecimalDegrees = true;
    kavro::geometry::GeometryOptions dms = degrees;
    dms.DecimalDegrees = false;
    struct Case {
        const char* name;
        // In the rows below the third value is the distance and the fourth the vertical reading,
        // the reverse of Obs.
        TachObservation row;
        bool reduced, dh;
        kavro::geometry::GeometryOptions units;
        double expected;
    };
    // The zenith is the same in the three units: 95 grads are 85.5 degrees, or 85 degrees 30
    // minutes written as 85.30. Each is 5 grads from the horizon, and 100 times the cosine of that
    // is 99.69173337. A face-II reading of 305 mirrors to 95. With a height difference the
    // distance is the other leg: 5 and 3 give 4, while 3 and 5 have no real root and stay empty.
    const Case cases[] = {
        {"reduced mode", {"", 0, 87.5, 95}, true, false, units_, 87.5},
        {"zenith in grads", {"", 0, 100, 95}, false, false, units_, 99.69173337},
        {"face II zenith", {"", 0, 100, 305}, false, false, units_, 99.69173337},
        {"zenith in decimal degrees", {"", 0, 100, 85.5}, false, false, degrees, 99.69173337},
        {"zenith in degrees-minutes", {"", 0, 100, 85.30}, false, false, dms, 99.69173337},
        {"height difference", {"", 0, 5, 3}, false, true, units_, 4},
        {"height difference above the distance", {"", 0, 3, 5}, false, true, units_, NoValue},
        {"no zenith", {"", 0, 100, NoValue}, false, false, units_, NoValue},
        {"nothing", {"", 0, NoValue, NoValue}, true, false, units_, NoValue},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const double d = ReducedObservationDistance(c.row, c.reduced, c.dh, c.units);
        // NoValue is a marker, so it is matched exactly and not within a tolerance.
        if (c.expected == NoValue)
            EXPECT_EQ(d, NoValue);
        else
            EXPECT_NEAR(d, c.expected, 1e-7);
    }
}

TEST_F(FieldBookBuilderTest, TheWrittenTaskReadsBack) {
    // The first station uses reduced distances and height differences, the second the default
    // slope distances and zenith angles, so one book holds both kinds of side.
    const std::vector<TachStationFile> chosen = {
        station("one", "S1", {{"L", 10}, {"P", 60}, {"P", 260}, {"L", 210}}, tachy::DistanceMode::Reduced,
                tachy::VerticalMode::HeightDifference),
        station("two", "S2", {{"A", 0}, {"B", 100}}),
    };
    EXPECT_EQ(chosen[0].References.size(), 4u);
    EXPECT_TRUE(chosen[0].ReducedDistances);
    const std::string path = dir_ + "/book.dzi";
    // The target path already holds a station file, whose content must not survive the write.
    std::filesystem::copy_file(dir_ + "/one.tch", path);  // replaced, not merged
    DziFormat format;
    format.Angles = units_;
    // Three decimals are enough for the values used here, so nothing is lost to rounding on the
    // way through the file.
    format.XYDecimals = 3;
    format.HeightDecimals = 3;
    const BuildOutcome out = WriteBuiltFieldBook(path, chosen, format);
    FieldBooks back;
    ASSERT_TRUE(ReadDziTask(path, back, format).Read);
    EXPECT_EQ(CountedStations(back), 2);
    // Four sights of S1 and two of S2.
    EXPECT_EQ(CountedSides(back), 6);
    // Both come from S1, whose two targets were sighted twice; A and B were sighted once and form
    // no rows.
    EXPECT_EQ(CountedDirectionRows(back), 2);
    EXPECT_EQ(back.Sides[0].Dzred, 100);  // reduced mode
    EXPECT_EQ(back.Sides[0].Dp, NoValue);
    // 100 is the default vertical value of Obs, read here as a height and not as a horizontal
    // zenith angle.
    EXPECT_EQ(back.Sides[0].dH, 100);     // the vertical value is a height difference
    EXPECT_EQ(back.Sides[0].V, NoValue);
    EXPECT_EQ(back.Angles[1].Station, "S2");
    EXPECT_EQ(back.Angles[0].RightII, out.Books.Angles[0].RightII);

    const std::vector<TachStationFile> listed = ListTachStations(dir_);
    // The folder also holds book.dzi by now, and only the two station files are listed.
    ASSERT_EQ(listed.size(), 2u);
    EXPECT_EQ(listed[0].Entry(), "S1 - [one]");
}

}  // namespace
