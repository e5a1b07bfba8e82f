// Polar computations over plain values.
#include <gtest/gtest.h>

#include <cmath>

#include "compute/basic/polar.h"

namespace {

using namespace kavro::polar;

// Grads per radian, about 63.662. Dividing by it converts for the cosine and sine: 50 grads /
// 63.662 = 0.7854, or 45 degrees.
constexpr double kRho = 200.0 / M_PI;

// For a control point V3 and V4 are the coordinates and V6 the direction read to it. In a plain
// point V6 is a result, so the same index must not be read alike in both arrays.
void control(PolarTask& t, int k, const std::string& n, double x, double y, double direction = NoValue) {
    t.Control[k].Number = n;
    t.Control[k].Values[V3] = x;
    t.Control[k].Values[V4] = y;
    t.Control[k].Values[V6] = direction;
}

// The two inputs depend on the mode: direction and distance in mode 1, X and Y in mode 0. The
// results in V6 and V7 are left at their defaults.
void point(PolarTask& t, int i, const std::string& n, double a, double b) {
    t.Points[i].Number = n;
    t.Points[i].Values[V3] = a;
    t.Points[i].Values[V4] = b;
}

// A point at azimuth `az` grads and distance `d` from (x, y).
std::pair<double, double> at(double x, double y, double az, double d) {
    // Azimuth 0 points along X and 100 along Y, so X takes the cosine and Y the sine.
    return {x + d * std::cos(az / kRho), y + d * std::sin(az / kRho)};
}

// The reference lies at azimuth 50 and was read as 0, so the orientation is 50. Direction 100 then
// gives azimuth 150, and 100 m along it changes X by -70.7107 and Y by +70.7107. The point at
// direction 0 goes 50 m towards the reference, 35.35534 on each axis.
TEST(Polar, TextbookPointFromOneReference) {
    PolarTask t;
    const auto [rx, ry] = at(1000, 2000, 50, 100);
    control(t, Station, "S", 1000, 2000);
    control(t, Reference1, "R1", rx, ry, 0);
    point(t, 0, "1", 100, 100);
    point(t, 1, "2", 0, 50);  // along the reference
    point(t, 2, "3", 250, NoValue);  // no distance: no coordinates
    std::vector<std::string> stored;
    // The store callback gets the record and may replace the number through its second argument;
    // the changed numbers must come back into the task.
    ComputePolar(t, {}, [&](const PointRecord& p, std::string& n) {
        stored.push_back(p.number);
        n = p.number + "'";
        return true;
    });
    EXPECT_NEAR(t.Points[0].Values[V6], 1000 - 70.7107, 5e-5);
    EXPECT_NEAR(t.Points[0].Values[V7], 2000 + 70.7107, 5e-5);
    EXPECT_NEAR(t.Points[1].Values[V6], 1000 + 35.35534, 5e-5);
    EXPECT_EQ(t.Points[2].Values[V6], NoValue);
    // One reference leaves nothing to compare, so there is no misclosure.
    EXPECT_EQ(t.Misclosure, NoValue);
    // Control points first, then the points with coordinates; numbers come back.
    EXPECT_EQ(stored, (std::vector<std::string>{"S", "R1", "1", "2"}));
    EXPECT_EQ(t.Control[Station].Number, "S'");
    EXPECT_EQ(t.Points[0].Number, "1'");
    EXPECT_EQ(t.Points[2].Number, "3");
}

// The coordinates put 100 grads between A and B but the readings give 100.0020, hence -0.0020. A
// alone would orient by 50 and B by 49.9980, and the mean of 49.9990 is used. Swapping the slots
// must change neither the sign nor the point.
TEST(Polar, TwoReferencesShareTheirMisclosureInEitherOrder) {
    for (bool swapped : {false, true}) {
        PolarTask t;
        const auto [ax, ay] = at(0, 0, 50, 200);
        const auto [bx, by] = at(0, 0, 150, 300);
        control(t, Station, "S", 0, 0);
        control(t, swapped ? Reference2 : Reference1, "A", ax, ay, 0);
        control(t, swapped ? Reference1 : Reference2, "B", bx, by, 100.0020);
        point(t, 0, "1", 100, 100);
        ComputePolar(t, {}, {});
        EXPECT_NEAR(t.Misclosure, -0.0020, 1e-7) << swapped;
        // Oriented by 50 - 0.0010: the point lies at azimuth 149.9990.
        const auto [px, py] = at(0, 0, 149.9990, 100);
        EXPECT_NEAR(t.Points[0].Values[V6], px, 1e-6);
        EXPECT_NEAR(t.Points[0].Values[V7], py, 1e-6);
    }
}

TEST(Polar, SettingOutAndModeSwitch) {
    PolarTask t;
    t.Mode = 0;
    control(t, Station, "S", 0, 0);
    // Directions are azimuth minus orientation, brought into 0 to 400: 100 - 300 + 400 = 200 for
    // the first point and 0 - 300 + 400 = 100 for the third.
    control(t, Reference1, "R", 0, -50, 0);  // azimuth 300
    point(t, 0, "1", 0, 80);                 // azimuth 100
    point(t, 1, "2", 0, 0);                  // on the station: undefined
    point(t, 2, "3", 60, 0);                 // azimuth 0
    std::vector<std::string> stored;
    ComputePolar(t, {}, [&](const PointRecord& p, std::string&) {
        stored.push_back(p.number);
        return true;
    });
    EXPECT_NEAR(t.Points[0].Values[V6], 200, 1e-9);
    EXPECT_NEAR(t.Points[0].Values[V7], 80, 1e-9);
    EXPECT_EQ(t.Points[1].Values[V6], NoValue);
    EXPECT_EQ(t.Points[1].Values[V7], NoValue);
    EXPECT_NEAR(t.Points[2].Values[V6], 100, 1e-9);
    EXPECT_EQ(t.Misclosure, NoValue);
    // The point on the station is stored too, because in this mode its coordinates are input and
    // exist even though its measures do not.
    EXPECT_EQ(stored, (std::vector<std::string>{"S", "R", "1", "2", "3"}));  // reference 2 is not used
    EXPECT_NEAR(StationReferenceLength(t), 50, 1e-12);

    // The measures become the input of mode 1 and compute the points back.
    SwitchMode(t, 1);
    EXPECT_NEAR(t.Points[0].Values[V3], 200, 1e-9);
    EXPECT_EQ(t.Points[0].Values[V6], 0);
    t.Control[Reference1].Values[V6] = 0;
    // Runs the way back: 200 + 300 - 400 = 100 gives (0, 80) again. The row that had no measures
    // does not keep the pass from reaching the third one.
    ComputePolar(t, {}, {});
    EXPECT_NEAR(t.Points[0].Values[V6], 0, 1e-9);
    EXPECT_NEAR(t.Points[0].Values[V7], 80, 1e-9);
    EXPECT_NEAR(t.Points[2].Values[V6], 60, 1e-9);
}

TEST(Polar, ComputationStopsAtTheFirstRowWithoutInput) {
    PolarTask t;
    control(t, Station, "S", 0, 0);
    control(t, Reference1, "R", 100, 0, NoValue);  // a missing direction counts as 0
    point(t, 0, "1", 100, 10);
    // Index 1 is left empty on purpose. The pass ends there, so this complete row gets no result
    // and is not counted for the report.
    point(t, 2, "3", 100, 10);
    ComputePolar(t, {}, {});
    EXPECT_NEAR(t.Points[0].Values[V7], 10, 1e-9);
    EXPECT_EQ(t.Points[2].Values[V6], NoValue);
    EXPECT_EQ(ReportRowCount(t), 1);
}

TEST(Polar, Renumbering) {
    struct Case {
        long long first, step;
        const char* prefix;
        const char* suffix;
        std::vector<std::string> expected;
    } cases[] = {
        {100, 2, "A", "", {"A100", "A102", "A104"}},
        {0, -1, "P", "x", {"P7x", "P8x", "P9x"}},
        {5, 0, "", "", {"5", "5", "5"}},
        {1, 1, "LONGPREFIX", "SUFFIX", {"LONGPREFIX1SUFF", "LONGPREFIX2SUFF", "LONGPREFIX3SUFF"}},
    };
    for (const Case& c : cases) {
        PolarTask t;
        for (int i = 0; i < 3; ++i) point(t, i, std::to_string(7 + i), 1, 1);
        point(t, 4, "after", 1, 1);  // after an empty number: left alone
        EXPECT_EQ(RenumberPoints(t, c.first, c.step, c.prefix, c.suffix), 3);
        for (int i = 0; i < 3; ++i) EXPECT_EQ(t.Points[i].Number, c.expected[static_cast<std::size_t>(i)]);
        EXPECT_EQ(t.Points[4].Number, "after");
    }
}

TEST(Polar, SketchOfStationReferencesAndPoints) {
    PolarTask t;
    control(t, Station, "S", 0, 0);
    control(t, Reference1, "R1", 100, 0, 0);
    control(t, Reference2, "R2", 0, 100, 100);
    point(t, 0, "1", 50, 10);
    point(t, 1, "2", 50, NoValue);  // no coordinates: not drawn
    ComputePolar(t, {}, {});
    // Points come in the order station, references, computed points, and the lines follow the same
    // order from the second point on. Code and style tell the kinds apart.
    kavro::sketch::SketchData d = PolarSketch(t);
    ASSERT_EQ(d.points.size(), 4u);
    EXPECT_EQ(d.points[0].code, "2");
    EXPECT_EQ(d.points[2].number, "R2");
    EXPECT_EQ(d.points[3].code, "1");
    ASSERT_EQ(d.lines.size(), 3u);
    EXPECT_EQ(d.lines[0].style, 1);
    EXPECT_EQ(d.lines[2].style, 2);
    EXPECT_NEAR(d.lines[2].X2, d.points[3].X, 1e-12);
    // Mode 0 draws the given coordinates and one reference.
    SwitchMode(t, 0);
    // Set after the switch, which would otherwise overwrite them, and with no new computation: the
    // sketch reads the input coordinates directly in this mode.
    t.Points[0].Values[V3] = 5;
    t.Points[0].Values[V4] = 6;
    d = PolarSketch(t);
    ASSERT_EQ(d.points.size(), 3u);
    EXPECT_EQ(d.points[2].X, 5);
}

}  // namespace
