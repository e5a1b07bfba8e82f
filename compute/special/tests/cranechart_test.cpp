// The crane-rail charts: default scales and their dialog fields, and what
// each chart draws.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "compute/special/cranechart.h"

using namespace kavro::crane;
using kavro::edits::PlotDrawing;

namespace {

// Builds three result rows by hand and checks the drawings made from them, without running the
// crane computation. Row gives both rails the same number and place, and Results collects the rows
// that the two chart tests share. Deviations are millimetres, places and spans metres, and the
// drawing is in metres of paper, so a deviation is multiplied by its scale / 1000 and a place by
// AlongScale. The scale tests cover the defaults and the pair of text fields in which the dialog
// shows a scale.
CraneResultRow Row(const std::string& n, double x, double dHL, double dHP, double vL, double vP) {
    CraneResultRow r;
    r.leftNumber = r.rightNumber = n;
    r.leftX = r.rightX = x;
    r.R = 20;
    r.dHL = dHL;
    r.dHP = dHP;
    r.vL = vL;
    r.vP = vP;
    return r;
}

CraneResults Results() {
    CraneResults res;
    res.valid = true;
    res.dataKind = 1;
    res.rows = {Row("1", 0, 0, 10, 2, -1), Row("2", 30, 20, 0, -3.5, 1), Row("3", 60, 5, 4, 1, 0)};
    return res;
}

}  // namespace

TEST(CraneChartTest, DefaultScalesAndTheirFields) {
    struct Case {
        double maxHeight;
        double scale;
        const char* s1;
        const char* s2;
    } cases[] = {{20, 3, "3", "1"}, {150, 0.4, "1", "3"}, {60, 1, "1", "1"}, {0, 0, "0", "0"}};
    // The cases follow 60 / maxHeight: 60 / 20 = 3 and 60 / 150 = 0.4, with 0 kept as 0 instead of
    // dividing. The fields hold whole numbers, so 0.4 is shown as 1 and 3, because 1 / 0.4 = 2.5
    // is rounded.
    for (const Case& c : cases) {
        CraneExtremes e;
        e.maxHeight = c.maxHeight;
        const CraneScales s = DefaultCraneScales(e);
        EXPECT_NEAR(s.VertScale, c.scale, 1e-12) << c.maxHeight;
        EXPECT_EQ(s.HorScale, 0) << c.maxHeight;
        EXPECT_EQ(s.AlongScale, 0.002);
        EXPECT_EQ(ScaleFields(s.VertScale), std::make_pair(std::string(c.s1), std::string(c.s2))) << c.maxHeight;
    }
    double v = -1;
    // The scale is the first field over the second and a decimal comma is accepted: 1 / 2,5 = 0.4.
    // Two zeros mean scale 0, but 3 over 0 is refused, and so are two negative numbers although
    // their quotient is positive.
    EXPECT_TRUE(ReadScaleFields("1", "2,5", v));
    EXPECT_EQ(v, 0.4);
    EXPECT_TRUE(ReadScaleFields("0", "0", v));
    EXPECT_EQ(v, 0);
    EXPECT_FALSE(ReadScaleFields("3", "0", v));
    EXPECT_FALSE(ReadScaleFields("x", "1", v));
    EXPECT_FALSE(ReadScaleFields("-1", "-2", v));
}

TEST(CraneChartTest, HeightChartHangsEachRailFromItsHighestPoint) {
    const CraneResults res = Results();
    CraneScales s;
    s.VertScale = 3;
    s.AlongScale = 0.002;
    // Measured from the bottom, each rail hangs from its own largest deviation, 20 and 10 mm.
    // Otherwise both hang from the larger one, which moves only the right rail.
    for (bool bottom : {true, false}) {
        s.FitFromBottom = bottom;
        const PlotDrawing d = BuildHeightChart(res, s, 1, "Arial");
        ASSERT_EQ(d.Layers.size(), 3u);
        EXPECT_EQ(d.Layers[0].Name, "Suwnice-L");
        EXPECT_EQ(d.Layers[1].Colour, 255);
        ASSERT_EQ(d.Points.size(), 6u);
        // Left rail: largest dHL 20 mm; right rail 10 mm from below, 20 mm from the top.
        const double HP0 = bottom ? 10 : 20;
        EXPECT_NEAR(d.Points[0].X, (20 - 0) * 0.003, 1e-12);
        EXPECT_NEAR(d.Points[1].X, 0, 1e-12);
        // The place 30 m at 0.002 gives 0.06.
        EXPECT_NEAR(d.Points[1].Y, 0.06, 1e-12);
        // Index 3 is the first right point, as the three left points come first. Its X is 0 from
        // the bottom and (20 - 10) * 0.003 = 0.03 from the top.
        EXPECT_NEAR(d.Points[3].X, (HP0 - 10) * 0.003, 1e-12);
        EXPECT_EQ(d.Points[5].Number, "3");
        const auto lines = std::count_if(d.Objects.begin(), d.Objects.end(), [](auto& o) { return o.Letter == 'o'; });
        EXPECT_EQ(lines, 2);
        // Reference segments: one per rail, both at the rail's H0 (from the top both at 20 mm).
        int refs = 0;
        // Picks segments running the whole track, from Y 0 to 60 * 0.002 = 0.12, and leaves out
        // those starting at X = 0.
        for (const auto& o : d.Objects)
            if (o.Letter == 'l' && o.Vertices[0].Y == 0 && std::fabs(o.Vertices[1].Y - 0.12) < 1e-12 && o.Vertices[0].X != 0)
                ++refs;
        EXPECT_EQ(refs, 2) << bottom;
        ASSERT_EQ(d.Texts.size(), 6u);
        EXPECT_EQ(d.Texts[1].Text, "20.0");
        EXPECT_NEAR(d.Texts[1].X, 0.003, 1e-12);
    }
}

TEST(CraneChartTest, HorizontalChartLeavesOutRowsWithoutPlace) {
    CraneResults res = Results();
    res.rows[2].leftX = NoValue;  // the last row has a right point only
    res.rows[2].leftNumber.clear();
    res.rows[2].vL = NoValue;
    CraneTask task;
    CraneScales s;
    s.HorScale = 5;
    const PlotDrawing d = BuildHorizontalChart(task, res, s, 0, "Arial");
    // Three right points and two left ones. The left ones come first, so index 2 is the first
    // right point, moved by the 20 m span at 0.002 = 0.04 to the negative side.
    ASSERT_EQ(d.Points.size(), 5u);
    EXPECT_NEAR(d.Points[0].X, 2 * 0.005, 1e-12);
    EXPECT_NEAR(d.Points[2].X, -1 * 0.005 - 0.04, 1e-12);
    // The last row stands at 60 * 0.002 = 0.12, so the bound of 1 leaves ample room for real
    // places.
    for (const auto& p : d.Points) EXPECT_LT(std::fabs(p.Y), 1) << p.Number;
    // Span labels: only rows with a left place, R in metres at angle 2700.
    int spans = 0;
    for (const auto& t : d.Texts) {
        EXPECT_LT(std::fabs(t.Y), 1) << t.Text;
        if (t.Angle == 2700) {
            ++spans;
            EXPECT_EQ(t.Text, "20.000");
        }
    }
    EXPECT_EQ(spans, 2);
    const auto label = std::find_if(d.Texts.begin(), d.Texts.end(), [](auto& t) { return t.Text == " -4"; });
    ASSERT_NE(label, d.Texts.end());  // -3.5 mm with no decimals, placed left of its point
    EXPECT_NEAR(label->X, -3.5 * 0.005 - 0.001, 1e-12);

    // Scale 0 switches the chart off: the three layers are still created, but nothing is drawn on
    // them.
    s.HorScale = 0;
    const PlotDrawing none = BuildHorizontalChart(task, res, s, 0, "Arial");
    EXPECT_EQ(none.Layers.size(), 3u);
    EXPECT_TRUE(none.Points.empty());
    EXPECT_TRUE(none.Objects.empty());
    EXPECT_TRUE(none.Texts.empty());
}
