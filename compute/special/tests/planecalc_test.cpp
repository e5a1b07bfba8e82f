// The three-point transformation against an independent rotation, the
// receiver log, the report number format and the task files.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "compute/special/planecalc.h"
#include "compute/special/tests/planereference.h"

namespace {

using namespace kavro::special;

std::string dataFile(const std::string& name) {
    return std::string(KAVRO_SOURCE_DIR) + "/compute/special/tests/data/" + name;
}

// Returns the whole file as it is on disk, or an empty string when it cannot be opened.
std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

using plane_test::Pair;
using plane_test::reference;

TEST(PlaneTransform, RotatedAndShiftedPointsComeBackToThePlaneSystem) {
    const std::vector<Pair> ref = reference();
    // Three pairs go into the fit, so at least one more is needed to test points that did not
    // shape the transformation.
    ASSERT_GT(ref.size(), 3u);
    PlaneTransform t;
    ASSERT_EQ(FitPlaneTransform({ref[0].p, ref[1].p, ref[2].p}, {ref[0].q, ref[1].q, ref[2].q}, t), PlaneFit::Ok);
    for (const Pair& r : ref) {
        const Vec3 q = t.Carry(r.p);
        EXPECT_NEAR(q.x, r.q.x, 1e-5);
        EXPECT_NEAR(q.y, r.q.y, 1e-5);
        EXPECT_NEAR(q.z, r.q.z, 1e-5);
    }
}

TEST(PlaneTransform, GIsTheSignedDistanceFromThePlaneOfTheThreePoints) {
    // Plane z = 5 in the instrument's system, normal up; W along +x from point 1.
    const std::array<Vec3, 3> P{Vec3{0, 0, 5}, Vec3{10, 0, 5}, Vec3{0, 10, 5}};
    const std::array<Vec3, 3> Q{Vec3{0, 0, 0}, Vec3{10, 0, 0}, Vec3{0, 10, 0}};
    PlaneTransform t;
    ASSERT_EQ(FitPlaneTransform(P, Q, t), PlaneFit::Ok);
    // Expected G is z minus 5: 0 on the plane, 2.5 above it and -3.75 below. The sign must be
    // right, not just the distance.
    for (double z : {5.0, 7.5, 1.25}) {
        const Vec3 q = t.Carry({3, 4, z});
        EXPECT_NEAR(q.x, 3, 1e-12);
        EXPECT_NEAR(q.y, 4, 1e-12);
        EXPECT_NEAR(q.z, z - 5, 1e-12);
    }
}

TEST(PlaneTransform, DegenerateTrianglesAreToldApart) {
    PlaneTransform t;
    const std::array<Vec3, 3> good{Vec3{0, 0, 0}, Vec3{1, 0, 0}, Vec3{0, 1, 0}};
    const std::array<Vec3, 3> line{Vec3{0, 0, 0}, Vec3{1, 1, 1}, Vec3{3, 3, 3}};
    // The same bad triangle is given first as the measured and then as the plane side, because
    // either one can make the fit impossible.
    EXPECT_EQ(FitPlaneTransform(line, good, t), PlaneFit::Collinear);
    EXPECT_EQ(FitPlaneTransform(good, line, t), PlaneFit::Collinear);
    // Two equal points make a line too.
    const std::array<Vec3, 3> twin{Vec3{0, 0, 0}, Vec3{0, 0, 0}, Vec3{0, 3, 0}};
    EXPECT_EQ(FitPlaneTransform(twin, good, t), PlaneFit::Collinear);
    // A flat but true triangle is fitted.
    const std::array<Vec3, 3> flat{Vec3{0, 0, 0}, Vec3{100, 0, 0}, Vec3{50, 0.001, 0}};
    // The two triangles have quite different shapes and the fit still succeeds, so Ok says that a
    // direction could be found, not that the points match each other.
    EXPECT_EQ(FitPlaneTransform(flat, good, t), PlaneFit::Ok);
}

TEST(PlaneTransform, APointOnTheCentroidIsReportedNotIgnored) {
    // A long thin triangle whose first vertex lies 1e-21 from the centroid:
    // the normal is long enough, the first direction is not.
    const std::array<Vec3, 3> P{Vec3{0, 0, 0}, Vec3{1e10, 0, 0}, Vec3{-1e10, 3e-21, 0}};
    const std::array<Vec3, 3> Q{Vec3{0, 0, 0}, Vec3{1, 0, 0}, Vec3{0, 1, 0}};
    PlaneTransform t;
    EXPECT_EQ(FitPlaneTransform(P, Q, t), PlaneFit::OnCentroid);
    // A point exactly between the other two.
    EXPECT_EQ(FitPlaneTransform({Vec3{0, 0, 0}, Vec3{-1, -1, 0}, Vec3{1, 1, 0}}, Q, t), PlaneFit::OnCentroid);
}

TEST(PlaneTransform, PointsOnALineThroughRoundingAreCollinear) {
    // Large coordinates: the normal of three points on a line is not exactly 0.
    const Vec3 a{1523.417, -284.906, 97.215}, b{1554.416006306557, -258.113302149902, 86.795735394503};
    // This is a + 3 * (b - a), a point on the line through a and b except for rounding. The test
    // for a line therefore needs a tolerance and cannot compare with zero.
    const Vec3 c{3 * b.x - 2 * a.x, 3 * b.y - 2 * a.y, 3 * b.z - 2 * a.z};
    const std::array<Vec3, 3> Q{Vec3{0, 0, 0}, Vec3{1, 0, 0}, Vec3{0, 1, 0}};
    PlaneTransform t;
    EXPECT_EQ(FitPlaneTransform({a, b, c}, Q, t), PlaneFit::Collinear);
}

// Builds a line of the receiver log: the code 09F1, then six fields of 16 characters, filled with
// blanks on the left. Number, distance, zenith angle and horizontal angle are fields two to five.
// A text longer than 16 would make the unsigned subtraction wrap, so arguments must not exceed
// that length.
std::string logLine(const std::string& number, const std::string& d, const std::string& z, const std::string& hz) {
    auto f = [](const std::string& s) { return std::string(16 - s.size(), ' ') + s; };
    return "09F1" + f("1") + f(number) + f(d) + f(z) + f(hz) + f("0");
}

TEST(TransferLog, ShotsBecomeInstrumentCoordinatesInGridUnits) {
    ReceivedShot s;
    // Angles are in gon and the second argument multiplies the distance. A zenith angle of 100 is
    // horizontal, so Z is 0, and 50 gon is 45 degrees, so X and Y are both about 7071.07 out of
    // 10000.
    ASSERT_TRUE(ParseTransferLine(logLine("12", "10.000", "100.0000", "50.0000"), 1000, s));
    EXPECT_EQ(s.Numer, "12");
    EXPECT_NEAR(s.Z, 0, 1e-9);
    EXPECT_NEAR(s.X, 10000 * std::cos(M_PI / 4), 1e-9);
    EXPECT_NEAR(s.Y, 10000 * std::sin(M_PI / 4), 1e-9);
    // A zenith angle of 0 points straight up: the whole distance goes into Z, here with a factor
    // of 1.
    ASSERT_TRUE(ParseTransferLine(logLine("7", "2", "0", "0"), 1, s));
    EXPECT_NEAR(s.Z, 2, 1e-12);
}

TEST(TransferLog, OnlyUsable09F1LinesFillRowsUpToTheLimit) {
    struct Case {
        std::string line;
        bool used;
    } cases[] = {
        {logLine("1", "5", "100", "0"), true},
        {logLine("1", "abc", "100", "0"), false},
        {logLine("1", "5", "", "0"), false},
        {"41000001" + std::string(60, ' '), false},
        {"09F1", false},
        {"", false},
    };
    // A line is used only if its code is 09F1 and the distance and the angles can be read. A line
    // cut short after the code and an empty line must be refused without reading past their end.
    for (const Case& c : cases) {
        ReceivedShot s;
        EXPECT_EQ(ParseTransferLine(c.line, 1000, s), c.used) << c.line;
    }
    std::string log;
    for (int i = 1; i <= 1200; ++i) {
        // The bad line comes before the third good one, early enough that a row wasted on it would
        // shift the numbers checked below.
        if (i == 3) log += logLine("bad", "x", "100", "0") + "\r\n";
        log += logLine(std::to_string(i), "5", "100", "0") + "\r\n";
    }
    const std::vector<ReceivedShot> shots = ReadTransferLog(log, 1000);
    // There are 1200 usable lines, and reading stops at the limit passed in.
    ASSERT_EQ(shots.size(), 1000u);
    EXPECT_EQ(shots[2].Numer, "3");  // the unreadable line took no row
    EXPECT_EQ(shots.back().Numer, "1000");
}

TEST(TransferLog, LongNumbersAreCut) {
    ReceivedShot s;
    // The number fills its whole field of 16 characters; 15 of them are kept.
    ASSERT_TRUE(ParseTransferLine(logLine("1234567890ABCDEF", "5", "100", "0"), 1, s));
    EXPECT_EQ(s.Numer, "1234567890ABCDE");
}

TEST(PlaneReportNumber, WidthDropsDecimalsFirst) {
    // Decimals go one by one until the number fits. 5678.9 with three decimals would take 8
    // characters, so one decimal remains in a width of 6. 56789.1 would still take 7 with one
    // decimal, so the comma goes too and a blank fills the place. The last flag asks for blanks in
    // place of an absent value.
    struct Case {
        double v;
        int width, decimals;
        bool blank;
        const char* text;
    } cases[] = {
        {5.4321, 6, 3, false, " 5,432"}, {5678.9, 6, 3, false, "5678,9"}, {56789.1, 6, 3, false, " 56789"},
        {98765.4, 5, 3, false, "98765"},  {-1.5, 9, 3, false, "   -1,500"}, {PlaneNoValue, 4, 3, true, "    "},
        {2.0, 4, 0, false, "   2"},
    };
    for (const Case& c : cases) EXPECT_EQ(FormatPlaneReportNumber(c.v, c.width, c.decimals, c.blank), c.text) << c.v;
}

class PlaneTaskFile : public ::testing::Test {
protected:
    void SetUp() override {
        // The folder bears the name of the running test, so tests of this fixture do not share
        // files.
        dir_ = std::filesystem::temp_directory_path() /
               ("kavro_plane_task_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        // Clears what an interrupted earlier run may have left, since its TearDown did not get to
        // do it.
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    std::string path(const char* n) const { return (dir_ / n).string(); }
    std::filesystem::path dir_;
};

TEST_F(PlaneTaskFile, ThreePointTaskKeepsFullPrecisionAndAbsentPlaneValues) {
    StatkiTask t;
    t.unit = 3;
    t.plane[0] = {"A", 1.23456789, 2.5, PlaneNoValue, -1};
    t.rows[0] = {"A", 1523.4170001234, -284.9, 97.2, PlaneNoValue, PlaneNoValue, PlaneNoValue};
    // This row has no number but has a Y, so it must be saved without an nr key. Its last three
    // values are results and are expected to be lost.
    t.rows[4] = {"", PlaneNoValue, 7, PlaneNoValue, 1, 1, 1};
    WriteStatkiTask(path("a.oop"), t);
    const std::string text = slurp(path("a.oop"));
    EXPECT_NE(text.find("x_1=1.23456789"), std::string::npos);
    EXPECT_NE(text.find("nr3="), std::string::npos);  // plane keys always written
    // File keys count from 1, so index 4 is row 5. Its empty number is not written, while its Y is
    // still read back below.
    EXPECT_EQ(text.find("nr5"), std::string::npos);
    const StatkiTask r = ReadStatkiTask(path("a.oop"));
    EXPECT_EQ(r.unit, 3);
    EXPECT_EQ(r.plane[0].Numer, "A");
    EXPECT_DOUBLE_EQ(r.plane[0].W, 1.23456789);
    EXPECT_FALSE(PlanePresent(r.plane[0].G));
    EXPECT_FALSE(PlanePresent(r.plane[2].W));
    EXPECT_DOUBLE_EQ(r.rows[0].X, 1523.4170001234);
    EXPECT_DOUBLE_EQ(r.rows[4].Y, 7);
    EXPECT_FALSE(PlanePresent(r.rows[4].W));  // computed values are not kept
}

TEST_F(PlaneTaskFile, SpatialTaskCountsTheLastWrittenRow) {
    Statki2Task t;
    t.rows[6].Numer = "7";
    t.rows[6].Wwz = 100.125;
    t.rows[8].Wyb = true;  // a mark alone counts
    WriteStatki2Task(path("b.oop"), t);
    // The count is the 1-based position of the last row with any content: index 8 gives 9. An
    // empty task writes 0.
    EXPECT_NE(slurp(path("b.oop")).find("ostatni=9"), std::string::npos);
    const Statki2Task r = ReadStatki2Task(path("b.oop"));
    EXPECT_EQ(r.rows[6].Numer, "7");
    EXPECT_DOUBLE_EQ(r.rows[6].Wwz, 100.125);
    EXPECT_TRUE(r.rows[8].Wyb);
    EXPECT_TRUE(r.rows[9].Empty());

    WriteStatki2Task(path("c.oop"), Statki2Task{});
    EXPECT_NE(slurp(path("c.oop")).find("ostatni=0"), std::string::npos);
}

TEST_F(PlaneTaskFile, HostileFilesAreBounded) {
    {
        // The stream lives in a block of its own, so the file is flushed and closed before it is
        // read.
        std::ofstream f(path("h.oop"));
        f << "[Main]\njednostka=9\n[Punkty]\nostatni=99999999\nnr1=" << std::string(5000, 'N')
          << "\nx_1=nan\ny_1=inf\nz_1=1e300\nw_1=abc\nwyb_1=7\n";
    }
    const Statki2Task r = ReadStatki2Task(path("h.oop"));
    // Every value in the file is out of bounds and each has its own fallback: an unknown unit
    // becomes 0, the huge row count does not enlarge the table, and the number is cut to its
    // limit. A mark of 7 counts as set, and nan, inf, 1e300 and plain text become absent values.
    EXPECT_EQ(r.unit, 0);
    EXPECT_EQ(r.rows.size(), static_cast<std::size_t>(PlaneRowCount));
    EXPECT_EQ(r.rows[0].Numer.size(), PlaneNumberLength);
    EXPECT_TRUE(r.rows[0].Wyb);
    for (double v : {r.rows[0].X, r.rows[0].Y, r.rows[0].Z, r.rows[0].Wwz}) EXPECT_FALSE(PlanePresent(v));
    // A missing file is an empty task.
    const StatkiTask m = ReadStatkiTask(path("missing.oop"));
    EXPECT_EQ(m.unit, 0);
    EXPECT_TRUE(m.rows[0].Numer.empty());
}

}  // namespace
