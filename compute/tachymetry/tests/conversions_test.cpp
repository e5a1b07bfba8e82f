// Column conversions and the angle task of a station.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cmath>
#include <filesystem>

#include "compute/basic/azimuths.h"
#include "compute/tachymetry/angletask.h"
#include "compute/tachymetry/conversions.h"
#include "platform/ini/bigini.h"
#include "platform/testsupport/temp_folder.h"

namespace {

using namespace kavro::tachy;

// Leaves the other settings at their defaults, so M0 counts only where a test sets it. Angles are
// then in grads: a right angle is 100 and a full circle 400.
CalcOptions gradOptions() {
    CalcOptions o;
    o.Geometry.AnglesInGrads = true;
    return o;
}

// Every row gets the number "1". The tests tell rows apart by their index in Station::Rows, which
// is also what FailedRows reports.
ObservationRow conv(double d, double hz, double v) {
    ObservationRow r;
    r.Number = "1";
    r.Distance = d;
    r.Direction = hz;
    r.Vertical = v;
    return r;
}

TEST(TachyConversions, OffsetToPolar) {
    ObservationRow r = conv(20, 100, 100);
    // An offset square to the sight makes a right triangle: sqrt(20² + 2²) = 20.0998, and atan(2 /
    // 20) = 6.3451 g. The negative offset turns the direction back, 100 - 6.3451 = 93.6549.
    ASSERT_TRUE(OffsetToPolar(gradOptions(), r, -2));
    EXPECT_NEAR(r.Distance, 20.0998, 5e-5);
    EXPECT_NEAR(r.Direction, 93.6549, 5e-5);
    // Without a distance there is no triangle to solve, and an offset of 0 is refused too. Both
    // return false.
    ObservationRow none = conv(NoValue, 100, 100);
    EXPECT_FALSE(OffsetToPolar(gradOptions(), none, 2));
    EXPECT_FALSE(OffsetToPolar(gradOptions(), r, 0));
}

TEST(TachyConversions, DistancesBothWaysAndFailures) {
    CalcOptions o = gradOptions();
    // M0 is added to the zenith angle before the sine, so row 1 is reduced with 95.003 g rather
    // than 95.
    o.M0 = 0.0030;
    Station st;
    st.Distances = DistanceMode::Spatial;
    st.Rows[1] = conv(100, 10, 95);
    // At 305 g the sine is negative. The way back must still end at +50.
    st.Rows[2] = conv(50, 20, 305);
    st.Rows[4] = conv(70, 30, 90);  // after a row without a direction: untouched
    ConversionResult r = ConvertDistances(o, st);
    EXPECT_EQ(st.Distances, DistanceMode::Reduced);
    EXPECT_EQ(r.RowsChanged, 2);
    EXPECT_NEAR(st.Rows[1].Distance, 100 * std::sin((95 + 0.003) / kavro::geometry::Rho), 1e-9);
    EXPECT_DOUBLE_EQ(st.Rows[4].Distance, 70);
    // The direction of the conversion comes from st.Distances, which each call flips. The same
    // call therefore undoes the first one, provided M0 has not changed in between.
    ConvertDistances(o, st);
    EXPECT_EQ(st.Distances, DistanceMode::Spatial);
    EXPECT_NEAR(st.Rows[1].Distance, 100, 1e-9);
    EXPECT_NEAR(st.Rows[2].Distance, 50, 1e-9);
    // A height difference over the slope distance: the row keeps its distance and is named.
    st.Verticals = VerticalMode::HeightDifference;
    // Reducing with a height difference takes sqrt(d² - h²). Here 25 - 36 is negative, so the row
    // fails, while row 2 has 2500 - 9 and converts.
    st.Rows[1] = conv(5, 10, 6);
    st.Rows[2] = conv(50, 20, 3);
    r = ConvertDistances(o, st);
    EXPECT_EQ(r.FailedRows, std::vector<int>{1});
    EXPECT_DOUBLE_EQ(st.Rows[1].Distance, 5);
}

TEST(TachyConversions, VerticalsBothWaysAndNoNaN) {
    Station st;
    st.Distances = DistanceMode::Spatial;
    st.Rows[1] = conv(100, 10, 90);
    st.Rows[2] = conv(10, 10, 0);  // zenith 0: no height difference
    // Like the distances, the verticals switch between two modes. For row 1, 100 · cos(90 g)
    // equals 100 · sin(10 g), about 15.643.
    ConversionResult r = ConvertVerticals(gradOptions(), st);
    EXPECT_EQ(st.Verticals, VerticalMode::HeightDifference);
    EXPECT_NEAR(st.Rows[1].Vertical, 100 * std::sin(10 / kavro::geometry::Rho), 1e-9);
    EXPECT_EQ(r.FailedRows, std::vector<int>{2});
    // A failed row keeps its old number although the mode of the whole column has changed, so
    // callers have to look at FailedRows.
    EXPECT_DOUBLE_EQ(st.Rows[2].Vertical, 0);
    st.Rows[2].Vertical = 12;  // over the slope distance: asin has no angle
    r = ConvertVerticals(gradOptions(), st);
    EXPECT_EQ(st.Verticals, VerticalMode::Zenith);
    EXPECT_NEAR(st.Rows[1].Vertical, 90, 1e-9);
    EXPECT_EQ(r.FailedRows, std::vector<int>{2});
    EXPECT_DOUBLE_EQ(st.Rows[2].Vertical, 12);
}

TEST(TachyConversions, DegreesToGradsByTheCurrentMode) {
    Station st;
    st.Rows[1] = conv(10, 90, 90);
    // The flag chooses how the input is read: true takes decimal degrees, so 90 · 10 / 9 = 100.
    ConvertAnglesToGrads(gradOptions(), st, true);
    EXPECT_NEAR(st.Rows[1].Direction, 100, 1e-12);
    EXPECT_NEAR(st.Rows[1].Vertical, 100, 1e-12);
    st.Verticals = VerticalMode::HeightDifference;
    // Read as d.mmss, 45.3 is 45°30', or 45.5°, which gives 50.5556 g; as decimal degrees it would
    // give 50.3333. The vertical is a height difference in this mode and must not be scaled.
    st.Rows[1] = conv(10, 45.3, 1.25);
    ConvertAnglesToGrads(gradOptions(), st, false);  // d.mmss
    EXPECT_NEAR(st.Rows[1].Direction, 50.5555556, 1e-6);
    EXPECT_DOUBLE_EQ(st.Rows[1].Vertical, 1.25);
}

TEST(TachyConversions, AddToColumn) {
    Station st;
    st.Rows[1] = conv(10, 399, 100);
    st.Rows[2].Number = "2";
    st.Rows[5] = conv(20, 5, NoValue);
    // Row 2 has no direction and rows 3 and 4 are empty, yet row 5 is still reached. Unlike
    // ConvertDistances, the walk does not stop at a gap.
    EXPECT_EQ(AddToColumn(st, Column::Direction, 2).RowsChanged, 2);
    EXPECT_DOUBLE_EQ(st.Rows[1].Direction, 401);  // not wrapped
    EXPECT_EQ(st.Rows[2].Direction, NoValue);
    EXPECT_EQ(AddToColumn(st, Column::Vertical, 1).RowsChanged, 1);
    EXPECT_EQ(AddToColumn(st, Column::Distance, 0).RowsChanged, 0);
}

class AngleTaskTest : public kavro::testing::TempFolderTest {};

// Builds at most three references, as there are three names. A has a code, B has no height, and
// the numbers carry leading blanks that must be gone when the task is read back.
StationResults computedStation(int references) {
    StationResults r;
    r.Computed = true;
    r.Station = PointRecord{"ST", 1000, 2000, 100, ""};
    const char* names[] = {"A", "B", "C"};
    for (int i = 0; i < references; ++i) {
        ReferencePoint p;
        p.Point = PointRecord{"              " + std::string(names[i]), 1100.0 + i, 2000.0 + 10 * i,
                              i == 1 ? NoValue : 101.0, i == 0 ? "K" : ""};
        r.References.push_back(p);
    }
    return r;
}

TEST_F(AngleTaskTest, OpensOnTheAzimuthWindowsAnglePage) {
    const std::string path = AngleTaskPath(dir_, "katy");
    ASSERT_EQ(WriteAngleTask(path, computedStation(3), 2, 2), AngleTaskOutcome::Written);
    const std::vector<kavro::calc::AzimuthRecord> records = kavro::calc::ReadAzimuthTaskFile(path);
    // Neighbouring references are paired, A-B and B-C, with the station as the third point of the
    // record. Three references thus fill two records.
    ASSERT_EQ(kavro::calc::FilledAzimuthRecords(records), 2);
    EXPECT_EQ(records[0].point1.number, "A");
    EXPECT_EQ(records[0].point1.code, "K");
    EXPECT_EQ(records[0].point2.number, "B");
    EXPECT_EQ(records[0].point3.number, "ST");
    EXPECT_DOUBLE_EQ(records[0].point3.X, 1000);
    // Yields 0 when the point is not B, so one comparison checks both the number and Y.
    EXPECT_DOUBLE_EQ(records[1].point1.number == "B" ? records[1].point1.Y : 0, 2010);
    EXPECT_EQ(records[1].point2.number, "C");
    // A point without a height writes no height.
    TBigIniFile ini(path);
    // Looks for the key in the file itself, because a value read back would not tell a missing key
    // from a stored marker.
    EXPECT_FALSE(ini.ValueExists("1", "10"));
    EXPECT_TRUE(ini.ValueExists("1", "5"));
    EXPECT_EQ(WriteAngleTask(path, computedStation(3), 2, 2), AngleTaskOutcome::Exists);
}

TEST_F(AngleTaskTest, RefusedWithoutTwoReferences) {
    const std::string path = AngleTaskPath(dir_, "one");
    EXPECT_EQ(WriteAngleTask(path, computedStation(1), 2, 2), AngleTaskOutcome::TooFewReferences);
    StationResults notComputed = computedStation(3);
    notComputed.Computed = false;
    EXPECT_EQ(WriteAngleTask(path, notComputed, 2, 2), AngleTaskOutcome::TooFewReferences);
    // Checked after both refusals, so neither of them may leave a file behind.
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_EQ(AngleTaskMessage(AngleTaskOutcome::TooFewReferences), kAngleTaskTooFewReferences);
    // Two references are enough to pass the count; what fails here is the missing folder.
    EXPECT_EQ(WriteAngleTask(dir_ + "/no/such/folder/x.kty", computedStation(2), 2, 2), AngleTaskOutcome::BadName);
}

}  // namespace
