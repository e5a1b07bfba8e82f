// The cross-section drawing laid out on paper: terrain lines and their
// points, level changes, the table rows, hectometre marks, the scales line
// and the names of the drawing table and its form sheet.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "compute/sections/sectiondrawing.h"
#include "compute/sections/sectiondrawrun.h"

using namespace kavro::sections;
using kavro::edits::PlotDrawing;

namespace {

// Layer 1 in cumulative distances: (nr, dk, h).
SectionTask task(const std::vector<std::tuple<std::string, double, double>>& pts, double pion = 0.01,
                 double poz = 0.002) {
    // Position is taken as typed: kind 2 reads dk directly, and with sorting off the points stay
    // in the given order.
    SectionTask t;
    t.coordinates = false;
    t.typOdl = 2;
    t.sort = false;
    auto& l = t.layer(1);
    // One point more than the input stays empty and marks the end of the list, since count is not
    // set here.
    l.points.assign(pts.size() + 1, SectionPoint{});
    for (std::size_t i = 0; i < pts.size(); ++i) {
        l.points[i].nr = std::get<0>(pts[i]);
        l.points[i].dk = std::get<1>(pts[i]);
        l.points[i].h = std::get<2>(pts[i]);
    }
    l.pion = pion;
    l.poz = poz;
    // Leaves layer 1 as the only one with a vertical scale. A test that wants a second layer
    // copies layer 1 over it, scales included.
    for (int L = 2; L <= LayerCount; ++L) t.layer(L).pion = 0;
    return t;
}

// Runs the two stages in their required order: preparing fills the metrics that building then
// reads. The task is passed by reference, so changes made by preparing stay with the caller.
// EXPECT is used because the fatal ASSERT macros need a function returning void.
PlotDrawing draw(SectionTask& t, DrawingOptions o = {}) {
    DrawingMetrics m;
    EXPECT_TRUE(PrepareSectionDrawing(t, o, m));
    PlotDrawing d;
    EXPECT_TRUE(BuildSectionDrawing(t, o, m, d));
    return d;
}

// Counts whole-text matches, so a result of 0 proves that a text is absent and 1 that it is not
// repeated.
int textsEqual(const PlotDrawing& d, const std::string& s) {
    return static_cast<int>(std::count_if(d.Texts.begin(), d.Texts.end(), [&](const auto& x) { return x.Text == s; }));
}

}  // namespace

TEST(SectionDrawingTest, ALevelChangeSplitsTheTerrainLineAndDrawsItsPointTwice) {
    SectionTask t = task({{"1", 0, 100}, {"2", 10, 101}, {"3", 30, 99.5}});
    // The first entry holds from point 1 at 95, the second from point 2 at 96.
    t.layer(1).levels[0] = {"1", 95};
    t.layer(1).levels[1] = {"2", 96};
    const PlotDrawing d = draw(t);
    std::vector<const kavro::edits::PlotObject*> lines;
    for (const auto& o : d.Objects)
        if (o.Letter == 'o') lines.push_back(&o);
    ASSERT_EQ(lines.size(), 2u);
    // Three points give four drawn ones, because point 2 stands once at each level. The drawn
    // number is the layer number followed by the point number, hence 11, 12, 12, 13.
    ASSERT_EQ(d.Points.size(), 4u);
    EXPECT_EQ(d.Points[0].Number, "11");
    EXPECT_EQ(d.Points[1].Number, "12");
    EXPECT_EQ(d.Points[2].Number, "12");
    EXPECT_EQ(d.Points[3].Number, "13");
    // Vertices at ((h - level) × pion, position × poz).
    const auto& a = lines[0]->Vertices;
    ASSERT_EQ(a.size(), 2u);
    // X runs up the sheet and Y along the section, in metres of paper: 100 - 95 = 5 m at 1:100
    // gives 0.05, and 10 m at 1:500 gives 0.02. Point 2 is at 0.06 in this line but at 0.05 in the
    // next one, measured from 96.
    EXPECT_NEAR(a[0].X, 5 * 0.01, 1e-12);
    EXPECT_NEAR(a[1].X, 6 * 0.01, 1e-12);
    EXPECT_NEAR(a[1].Y, 10 * 0.002, 1e-12);
    const auto& b = lines[1]->Vertices;
    ASSERT_EQ(b.size(), 2u);
    EXPECT_NEAR(b[0].X, 5 * 0.01, 1e-12);  // 101 - 96
    EXPECT_NEAR(b[0].Y, 10 * 0.002, 1e-12);
    EXPECT_NEAR(b[1].X, 3.5 * 0.01, 1e-12);
    EXPECT_NEAR(b[1].Y, 30 * 0.002, 1e-12);
    EXPECT_EQ(b[0].Point, 2);
    EXPECT_EQ(textsEqual(d, "P.p. 95.000"), 1);
    EXPECT_EQ(textsEqual(d, "P.p. 96.000"), 1);
    // The datum line along X = 0 to the end.
    const auto datum = std::find_if(d.Objects.begin(), d.Objects.end(), [](const auto& o) { return o.LineType == 513; });
    ASSERT_NE(datum, d.Objects.end());
    EXPECT_NEAR(datum->Vertices[1].Y, 0.06, 1e-12);
}

TEST(SectionDrawingTest, APassedOverPointIsDrawnButNoVertex) {
    SectionTask t = task({{"1", 0, 100}, {"2", 5, 101}, {"3", 10, 100}});
    // The flag keeps the point out of the terrain line, which then runs straight from point 1 to
    // point 3 with two vertices, while its symbol is still among the three drawn.
    t.layer(1).points[1].t = true;
    const PlotDrawing d = draw(t);
    EXPECT_EQ(d.Points.size(), 3u);
    for (const auto& o : d.Objects)
        if (o.Letter == 'o') {
            EXPECT_EQ(o.Vertices.size(), 2u);
        }
}

TEST(SectionDrawingTest, ScalesLine) {
    SectionTask t = task({{"1", 0, 100}, {"2", 10, 101}});
    PlotDrawing d = draw(t);
    // The scales are the inverses of pion and poz: 1 / 0.01 = 100 and 1 / 0.002 = 500. One line is
    // enough while the drawn layers share them.
    EXPECT_EQ(textsEqual(d, "Skala 1 : 100/500"), 1);
    t.layer(2) = t.layer(1);
    // A layer with a scale of its own, 1 / 0.005 = 200, replaces the common line with a heading
    // and lines that begin with the layer number.
    t.layer(2).pion = 0.005;
    d = draw(t);
    EXPECT_EQ(textsEqual(d, "Skala 1 : 100/500"), 0);
    EXPECT_EQ(textsEqual(d, "Skale [pion/poziom]"), 1);
    EXPECT_EQ(textsEqual(d, "2  1 : 200/500"), 1);
    DrawingOptions off;
    off.scales = false;
    d = draw(t, off);
    EXPECT_EQ(textsEqual(d, "Skale [pion/poziom]"), 0);
}

TEST(SectionDrawingTest, TableRowsHeightDistancesAndHectometres) {
    // The section runs from -12.5 to 287.5 around the chainage 1250 set below, so it covers 1237.5
    // to 1537.5. The full hundreds inside are 1300, 1400 and 1500; 1200 and 1600 fall outside and
    // get no mark.
    SectionTask t = task({{"1", -12.5, 100}, {"2", 287.5, 101}});
    t.tableDistances = TableDistances::Cumulative;
    // Prints negative distances without their sign; the end of the test switches it off and
    // expects -12.50 again.
    t.minus = true;
    auto& l = t.layer(1);
    l.rows[0].numer = 1;  // point numbers, 12 mm high
    l.rows[0].szer = 12;
    l.rows[2].numer = 2;  // distances
    l.rows[4].numer = 3;  // hectometres
    t.hektPocz = 1250;
    PlotDrawing d = draw(t);
    std::vector<double> rules;
    // Equal X at both ends picks the lines running along the section, one for each of the three
    // rows, and skips the upright dividers. The first lies 12 mm below the datum, at -0.012.
    for (const auto& o : d.Objects)
        if (o.Layer == kPlotTabelka && o.Letter == 'l' && o.Vertices[0].X == o.Vertices[1].X) rules.push_back(o.Vertices[0].X);
    ASSERT_EQ(rules.size(), 3u);
    EXPECT_NEAR(rules[0], -0.012, 1e-12);
    EXPECT_EQ(textsEqual(d, "12.50"), 1);
    EXPECT_EQ(textsEqual(d, "-12.50"), 0);
    EXPECT_EQ(textsEqual(d, "287.50"), 1);
    for (const char* s : {"13", "14", "15"}) EXPECT_EQ(textsEqual(d, s), 1) << s;
    int circles = 0;
    std::vector<double> at;
    for (const auto& o : d.Objects)
        if (o.Letter == 'e') {
            ++circles;
            // Dividing by the horizontal scale turns paper back into metres: 1300 - 1250 = 50,
            // then 150 and 250.
            at.push_back(o.Vertices[0].Y / 0.002);
        }
    ASSERT_EQ(circles, 3);
    EXPECT_NEAR(at[0], 50, 1e-9);
    EXPECT_NEAR(at[1], 150, 1e-9);
    EXPECT_NEAR(at[2], 250, 1e-9);
    // Switches the marks from plain hectometre numbers to kilometre plus metres, so 13 becomes
    // 1+300.
    t.hekt = true;
    d = draw(t);
    for (const char* s : {"1+300", "1+400", "1+500"}) EXPECT_EQ(textsEqual(d, s), 1) << s;
    t.minus = false;
    d = draw(t);
    EXPECT_EQ(textsEqual(d, "-12.50"), 1);
}

TEST(SectionDrawingTest, NothingToDraw) {
    SectionTask t;
    DrawingMetrics m;
    EXPECT_FALSE(PrepareSectionDrawing(t, {}, m));
    // Both scales are zero here. Points exist, so preparing succeeds, and it is building that
    // reports there is nothing to draw; a caller has to check both results.
    SectionTask u = task({{"1", 0, 100}, {"2", 10, 101}}, 0, 0);
    PlotDrawing d;
    ASSERT_TRUE(PrepareSectionDrawing(u, {}, m));
    EXPECT_FALSE(BuildSectionDrawing(u, {}, m, d));
}

TEST(SectionDrawingTest, NamesAndTexts) {
    // Trailing zeros go only after a decimal point, and the point goes with them when nothing is
    // left behind it; the zeros of 100 are part of the number.
    EXPECT_EQ(TrimNumberText("500.0"), "500");
    EXPECT_EQ(TrimNumberText("0.50"), "0.5");
    EXPECT_EQ(TrimNumberText("100"), "100");
    // Names are trimmed, put in capitals and cut to eight characters, and no input means P_PION.
    // An empty result means refusal: path characters, inner spaces, letters outside ASCII and
    // semicolons are not accepted.
    const std::pair<const char*, const char*> names[] = {
        {"p_pion", "P_PION"}, {"", "P_PION"}, {"  a1  ", "A1"}, {"abcdefghij", "ABCDEFGH"},
        {"../x", ""},         {"a b", ""},    {"ą", ""},        {"PUNKTY;", ""},
    };
    for (const auto& [typed, want] : names) EXPECT_EQ(DrawingTableName(typed), want) << typed;
    EXPECT_EQ(FormSheetBaseName("/p/profil.prt"), "profil");
    // Only the last extension is removed, so a dot inside the name survives.
    EXPECT_EQ(FormSheetBaseName("/p/km12.5.prt"), "km12.5");
    EXPECT_EQ(FormSheetBaseName(""), "NoName");
    const auto [a, b] = TextExtent(4, 0, 2, 1);
    EXPECT_DOUBLE_EQ(a, 0.002);
    EXPECT_NEAR(b, 0, 1e-18);
}

TEST(SectionDrawingTest, LongLinesGridAndItsBound) {
    std::vector<std::tuple<std::string, double, double>> pts;
    for (int i = 0; i < 12000; ++i) pts.emplace_back(std::to_string(i + 1), i * 0.1, 100 + (i % 3) * 0.1);
    SectionTask t = task(pts);
    PlotDrawing d = draw(t);
    std::size_t vertices = 0, lines = 0;
    for (const auto& o : d.Objects)
        if (o.Letter == 'o') {
            ++lines;
            EXPECT_LE(o.Vertices.size(), 5000u);
            vertices += o.Vertices.size();
        }
    // One line in three pieces; the joints are shared.
    EXPECT_EQ(lines, 3u);
    // Each joint is the last vertex of one piece and the first of the next, so two joints add two
    // vertices: 5000 + 5000 + 2002 = 12002. Without sharing them the line would show gaps.
    EXPECT_EQ(vertices, 12000u + 2);

    SectionTask g = task({{"1", 0, 100}, {"2", 10, 100.5}});
    g.siatkaMm = true;
    d = draw(g);
    std::size_t mm = 0, cm = 0;
    for (const auto& o : d.Objects) {
        // The comparison adds 0 or 1 for each object. A full grid has nine millimetre lines to one
        // centimetre line; on a drawing this small the edges upset that ratio, so only half of it
        // is demanded.
        mm += o.Layer == kPlotSiatkaMm;
        cm += o.Layer == kPlotSiatkaMm10;
    }
    EXPECT_GT(mm, 9 * cm / 2);
    EXPECT_GT(cm, 0u);
    // Heights of a damaged file would ask for billions of lines: no grid.
    SectionTask h = task({{"1", 0, 100}, {"2", 10, 1e12}});
    h.siatkaMm = true;
    d = draw(h);
    for (const auto& o : d.Objects) EXPECT_TRUE(o.Layer != kPlotSiatkaMm && o.Layer != kPlotSiatkaMm10);
}
