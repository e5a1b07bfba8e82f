/*
 * Checks that a task written by SaveIsectTaskFile comes back from LoadIsectTaskFile with the same
 * values, and how files of the older layout are read. Keys of the KB section join a row digit and
 * a field digit: 21, 22 and 23 are the number, code and X of row 2. Loading replaces the whole
 * IsectData, so a value absent from the file comes back as NoValue or as a default and never as
 * what was there before. Several tests load into a filled struct to show this.
 */
#include "compute/basic/isecttask.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/ini/bigini.h"

namespace kavro::isect {
namespace {

class IsectTaskTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string tmpl = std::string(KAVRO_TEST_BINARY_DIR) + "/isecttask-XXXXXX";
        // The unique name is written into tmpl itself, so dir_ must be set after this call.
        ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
        dir_ = tmpl;
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    std::string Path(const char* name) const { return dir_ + "/" + name; }
    // Binary mode keeps the \r\n of the test texts as they stand on every platform.
    void Write(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }
    std::string dir_;
};

PointRecord Pt(const std::string& n, double x, double y, double h = NoValue, const std::string& code = "") {
    PointRecord p;
    p.number = n;
    p.X = x;
    p.Y = y;
    p.H = h;
    p.code = code;
    return p;
}

IsectData Sample() {
    IsectData d;
    d.linear.L = Pt("L1", 0, 0, NoValue, "SZ");
    d.linear.P = Pt("P1", 100, 0);
    d.linear.lewy = 60;
    d.linear.prawy = 80;
    d.angular.L = Pt("A", 10.25, 20.5);
    d.angular.P = Pt("B", 110.25, 20.5);
    d.angular.W.number = "C";
    d.angular.lewy_kat = 50.1234;
    d.angular.prawy_kat = 49.8766;
    d.resection.points = {Pt("1", 200, 50), Pt("2", 120, 300), Pt("3", -80, 260), Pt("W", NoValue, NoValue)};
    d.resection.kat_a = 66.1996;
    d.resection.kat_b = 112.8705;
    d.adjusted.points = {Pt("1", 1100, 1950, 210.125), Pt("2", 1020, 2150, 205.5), PointRecord{}, Pt("W", 0, 0)};
    // Pt was given zeros, and 0 is a real coordinate. W is not computed yet, so it has to be
    // emptied here.
    d.adjusted.points[3].X = d.adjusted.points[3].Y = NoValue;
    d.adjusted.hci = {1.5, 1.6, NoValue, 1.7};
    d.adjusted.angles[0] = {Pt("2", NoValue, NoValue), Pt("W", NoValue, NoValue), Pt("1", NoValue, NoValue), 46.261};
    d.adjusted.angles[1] = {Pt("W", NoValue, NoValue), Pt("1", NoValue, NoValue), Pt("2", NoValue, NoValue), 32.6603};
    d.adjusted.distances[0] = {Pt("1", NoValue, NoValue), Pt("W", NoValue, NoValue), 111.807, 99.5};
    d.adjusted.md = 0.005;
    d.adjusted.mk = 0.0015;
    d.adjusted.mkz = 0.003;
    d.adjusted.Zenit = 0;
    d.adjusted.Poziom = 0;
    for (int i = 0; i < 3; ++i) {
        // Only the second row gets a code. It goes under key 22, which older files also used for
        // the instrument height.
        d.combined.rows[i].point = Pt(std::to_string(10 + i), 1000 + i, 2000 - i, 100 + i, i == 1 ? "KOD2" : "");
        d.combined.rows[i].direction = 10.5 * (i + 1);
        d.combined.rows[i].distance = 50.25 + i;
        d.combined.rows[i].dh = 0.125;
        d.combined.rows[i].targetH = 1.8;
    }
    d.combined.rows[5].point.number = "S";
    d.combined.hi_sf = 1.55;
    d.spatial.rows[0] = {Pt("S1", 0, 0, 100), 1.5, 50, 99.5};
    d.spatial.rows[1] = {Pt("S2", 100, 0, 102), 1.4, 50, 98.25};
    d.spatial.rows[2].point.number = "N";
    return d;
}

// heights is false for the pages whose points are kept without H.
void ExpectSamePoint(const PointRecord& a, const PointRecord& b, bool heights) {
    EXPECT_EQ(a.number, b.number);
    EXPECT_EQ(a.code, b.code);
    EXPECT_EQ(a.X, b.X);
    EXPECT_EQ(a.Y, b.Y);
    if (heights) {
        EXPECT_EQ(a.H, b.H) << a.number;
    }
}

TEST_F(IsectTaskTest, TaskComesBackAsWrittenAndComputesTheSame) {
    const IsectData d = Sample();
    // The coordinates and lengths in Sample have at most three decimals and the angles at most
    // four, so they can be compared exactly after the trip through text.
    ASSERT_TRUE(SaveIsectTaskFile(Path("ZAD1.WCA"), d, TaskDecimals{3, 3}));
    IsectData r;
    LoadIsectTaskFile(Path("ZAD1.WCA"), r);
    ExpectSamePoint(r.linear.L, d.linear.L, false);
    ExpectSamePoint(r.linear.P, d.linear.P, false);
    EXPECT_EQ(r.linear.lewy, 60);
    EXPECT_EQ(r.angular.lewy_kat, 50.1234);
    EXPECT_EQ(r.angular.W.number, "C");
    for (int i = 0; i < 4; ++i) ExpectSamePoint(r.resection.points[i], d.resection.points[i], false);
    EXPECT_EQ(r.resection.kat_b, 112.8705);
    for (int i = 0; i < 4; ++i) ExpectSamePoint(r.adjusted.points[i], d.adjusted.points[i], true);
    EXPECT_EQ(r.adjusted.hci, d.adjusted.hci);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(r.adjusted.angles[i].left.number, d.adjusted.angles[i].left.number);
        EXPECT_EQ(r.adjusted.angles[i].centre.number, d.adjusted.angles[i].centre.number);
        EXPECT_EQ(r.adjusted.angles[i].angle, d.adjusted.angles[i].angle);
    }
    EXPECT_EQ(r.adjusted.distances[0].distance, 111.807);
    EXPECT_EQ(r.adjusted.distances[0].zenith, 99.5);
    EXPECT_EQ(r.adjusted.md, 0.005);
    EXPECT_EQ(r.adjusted.mkz, 0.003);
    EXPECT_EQ(r.adjusted.Zenit, 0);
    EXPECT_EQ(r.adjusted.Poziom, 0);
    for (int i = 0; i < 6; ++i) {
        ExpectSamePoint(r.combined.rows[i].point, d.combined.rows[i].point, true);
        EXPECT_EQ(r.combined.rows[i].direction, d.combined.rows[i].direction);
        EXPECT_EQ(r.combined.rows[i].targetH, d.combined.rows[i].targetH);
    }
    // Row 2's code and the instrument height both come back.
    EXPECT_EQ(r.combined.rows[1].point.code, "KOD2");
    EXPECT_EQ(r.combined.hi_sf, 1.55);
    for (int i = 0; i < 3; ++i) {
        ExpectSamePoint(r.spatial.rows[i].point, d.spatial.rows[i].point, true);
        EXPECT_EQ(r.spatial.rows[i].zenith, d.spatial.rows[i].zenith);
    }
    // Heights of the first three pages are not kept.
    EXPECT_EQ(r.linear.L.H, NoValue);

    // Copies are computed, so d and r stay as they were saved and read. Equal inputs give equal
    // results, which allows an exact comparison.
    IsectData a = d, b = r;
    LinearIntersection(GeometryOptions{}, a.linear);
    LinearIntersection(GeometryOptions{}, b.linear);
    EXPECT_EQ(a.linear.W.X, b.linear.W.X);
    EXPECT_EQ(a.linear.W.Y, b.linear.W.Y);
    AngularIntersection(GeometryOptions{}, a.angular);
    AngularIntersection(GeometryOptions{}, b.angular);
    EXPECT_EQ(a.angular.W.X, b.angular.W.X);
}

TEST_F(IsectTaskTest, AbsentValuesLeaveTheirKeysOutAndReadAsEmpty) {
    IsectData d = Sample();
    d.linear.lewy = NoValue;
    // A missing md key would read as the default 0.01, so an empty md has to be written out as
    // 1e20. An empty lewy can simply be left out, since its missing key reads as NoValue.
    d.adjusted.md = NoValue;
    ASSERT_TRUE(SaveIsectTaskFile(Path("a.wca"), d, TaskDecimals{}));
    {
        TBigIniFile ini(Path("a.wca"));
        EXPECT_FALSE(ini.ValueExists("L", "13"));
        EXPECT_EQ(ini.ReadString("Bledy", "md", ""), "1e20");
        EXPECT_EQ(ini.ReadString("KB", "22", ""), "KOD2");
        EXPECT_EQ(ini.ReadString("KB", "hi", ""), "1.55");
    }
    IsectData r;
    LoadIsectTaskFile(Path("a.wca"), r);
    EXPECT_EQ(r.linear.lewy, NoValue);
    EXPECT_EQ(r.adjusted.md, NoValue);
}

TEST_F(IsectTaskTest, OldFilesKeepTheInstrumentHeightUnderKey22) {
    // Key 22 holds 1.55 although row 2 has a point number. With its decimals it counts as the
    // instrument height, and the code of row 2 stays empty.
    Write(Path("old.wca"),
          "[KB]\r\n11=10\r\n13=1000\r\n21=11\r\n22=1.55\r\n23=1001\r\n[Obs]\r\nZenit=0\r\n"
          "[T1]\r\n1=A2345678901234567890\r\n2=KODKODKODKOD\r\n");
    IsectData r;
    LoadIsectTaskFile(Path("old.wca"), r);
    EXPECT_EQ(r.combined.hi_sf, 1.55);
    EXPECT_EQ(r.combined.rows[1].point.code, "");
    EXPECT_EQ(r.combined.rows[1].point.X, 1001);
    EXPECT_EQ(r.adjusted.Zenit, 0);
    // The file has a key for Zenit but none for Poziom, which therefore takes the default 1. The
    // same goes for md and mk below.
    EXPECT_EQ(r.adjusted.Poziom, 1);
    EXPECT_EQ(r.adjusted.md, 0.01);
    EXPECT_EQ(r.adjusted.mk, 0.001);
    // Numbers are cut to 15 characters on reading, and codes to 10.
    EXPECT_EQ(r.adjusted.points[0].number, "A23456789012345");
    EXPECT_EQ(r.adjusted.points[0].code, "KODKODKODK");

    // An old file with only row 2's code under "22".
    Write(Path("old2.wca"), "[KB]\r\n21=11\r\n22=SLUP\r\n");
    // r still holds the height 1.55 of the first file, so NoValue below shows that loading clears
    // it.
    LoadIsectTaskFile(Path("old2.wca"), r);
    EXPECT_EQ(r.combined.rows[1].point.code, "SLUP");
    EXPECT_EQ(r.combined.hi_sf, NoValue);
}

// "KB" "22" of an old file as the old program wrote it: row 2's code, or the
// instrument height written over it.
TEST_F(IsectTaskTest, OldKey22IsReadAsCodeOrInstrumentHeight) {
    // With a point in row 2, text and whole numbers such as 10, 101 and 1201 are read as codes,
    // while a number with decimals and the small whole numbers 0 and 2 are read as heights.
    // Without a point there, the value is a height even when it is 101.
    struct Case {
        const char* rows;   // the "KB" keys before "22"
        const char* key22;
        const char* code;   // row 2's code read back
        double hi;          // the instrument height read back
    } cases[] = {
        {"21=11\r\n", "101", "101", NoValue},      // a numeric object code
        {"21=11\r\n", "1201", "1201", NoValue},
        {"21=11\r\n", "SLUP", "SLUP", NoValue},    // a character code
        {"21=11\r\n", "10", "10", NoValue},
        {"21=11\r\n", "1.55", "", 1.55},          // a height with its decimals
        {"21=11\r\n", "1.5", "", 1.5},
        {"21=11\r\n", "2", "", 2},                // a whole-metre height
        {"21=11\r\n", "0", "", 0},
        {"", "101", "", 101},                       // no point in row 2: no code to keep
        {"", "1.62", "", 1.62},
    };
    for (const Case& c : cases) {
        // Adds the key text to failure messages, since all cases share the checks below.
        SCOPED_TRACE(std::string(c.rows) + "22=" + c.key22);
        Write(Path("old.wca"), std::string("[KB]\r\n11=10\r\n") + c.rows + "22=" + c.key22 + "\r\n23=1001\r\n");
        IsectData r;
        LoadIsectTaskFile(Path("old.wca"), r);
        EXPECT_EQ(r.combined.rows[1].point.code, c.code);
        EXPECT_EQ(r.combined.hi_sf, c.hi);
        // The X of row 2 is read even when that row has no point number.
        EXPECT_EQ(r.combined.rows[1].point.X, 1001);
        EXPECT_EQ(r.combined.rows[0].point.number, "10");
    }
    // A file of ours keeps both apart, whatever the code looks like.
    IsectData d;
    ClearIsectInput(d);
    d.combined.rows[1].point.number = "11";
    // In an old file this 2 would be read as a height. Here the height goes under its own key hi,
    // so 22 stays a code.
    d.combined.rows[1].point.code = "2";
    d.combined.hi_sf = 1.4;
    ASSERT_TRUE(SaveIsectTaskFile(Path("new.wca"), d, TaskDecimals{}));
    IsectData r;
    LoadIsectTaskFile(Path("new.wca"), r);
    EXPECT_EQ(r.combined.rows[1].point.code, "2");
    EXPECT_EQ(r.combined.hi_sf, 1.4);
}

TEST_F(IsectTaskTest, MissingFileReadsAsAnEmptyTaskWithDefaults) {
    // Starts from a filled task, so that the empty fields and defaults below cannot be left over
    // from a fresh struct.
    IsectData r = Sample();
    LoadIsectTaskFile(Path("none.wca"), r);
    EXPECT_EQ(r.linear.L.number, "");
    EXPECT_EQ(r.combined.hi_sf, NoValue);
    EXPECT_EQ(r.adjusted.md, 0.01);
    EXPECT_EQ(r.adjusted.mkz, 0.001);
    EXPECT_EQ(r.adjusted.Zenit, 1);
    EXPECT_EQ(r.adjusted.Poziom, 1);
}

}  // namespace
}  // namespace kavro::isect
