#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <filesystem>
#include <fstream>

#include "compute/terrain/section.h"
#include "compute/terrain/tin.h"
#include "platform/ini/inifile.h"

using namespace kavro::terrain;

namespace {

PointRecord row(const std::string& n, double x, double y, double h = 1e20) {
    PointRecord r;
    r.number = n;
    r.X = x;
    r.Y = y;
    r.H = h;
    return r;
}

// A plane H = 100 + X / 10 over 0..40 x 0..40 in 1 m cells.
ModelFile planeGrid() {
    GridModel g;
    g.Header.Step = 1;
    g.Header.Nx = g.Header.Ny = 40;
    g.Header.Xmax = g.Header.Ymax = 40;
    for (int i = 0; i <= 40; ++i)
        for (int j = 0; j <= 40; ++j) g.Nodes.push_back({static_cast<float>(100 + i / 10.0), true});
    ModelFile m;
    m.Grid = g;
    return m;
}

std::vector<std::string> numbers(const SectionResult& r) {
    std::vector<std::string> out;
    for (const SectionPoint& p : r.Points) out.push_back(p.Number);
    return out;
}

}  // namespace

TEST(SectionTest, GridSectionsAtTheStep) {
    const ModelFile grid = planeGrid();
    // A-B 12 m, B-C 10 m, step 5.
    const std::vector<PointRecord> line{row("A", 1, 1, 100.1), row("B", 13, 1, 101.3), row("C", 13, 11, 101.3)};
    SectionOptions o;
    o.Step = 5;
    o.BreakPoints = true;
    SectionResult r = SampleSection(grid, line, o);
    EXPECT_EQ(numbers(r), (std::vector<std::string>{"A", "1p", "2p", "B", "3p", "4p", "C"}));
    EXPECT_NEAR(r.Points[1].X, 6, 1e-12);
    EXPECT_NEAR(r.Points[1].H, 100.6, 1e-5);
    EXPECT_NEAR(r.Points[5].Y, 11, 1e-12) << "4p lies on C";
    // Without the break points only the interpolated ones.
    o.BreakPoints = false;
    EXPECT_EQ(numbers(SampleSection(grid, line, o)), (std::vector<std::string>{"1p", "2p", "3p", "4p"}));
    // A closed line samples A-B-C only.
    o.BreakPoints = true;
    std::vector<PointRecord> closed = line;
    closed.push_back(row("A", 1, 1, 100.1));
    EXPECT_EQ(numbers(SampleSection(grid, closed, o)), numbers(r));
    // Long numbers keep their first 10 characters; missing heights come from the model.
    std::vector<PointRecord> named{row("ABCDEFGHIJKL", 1, 1), row("B", 6, 1)};
    o.InterpolateBreaks = true;
    r = SampleSection(grid, named, o);
    ASSERT_EQ(r.Points.size(), 3u);
    EXPECT_EQ(r.Points[0].Number, "ABCDEFGHIJ");
    EXPECT_NEAR(r.Points[0].H, 100.1, 1e-5);
    EXPECT_TRUE(r.BreaksOutside.empty());
    // A sampled point off the model ends the run.
    const SectionResult off = SampleSection(grid, {row("A", 30, 1, 1), row("B", 50, 1, 1)}, o);
    EXPECT_TRUE(off.Outside);
    EXPECT_TRUE(off.Points.empty());
    // Break points off the model without a height are left out and named;
    // the sampled points between them still come from the model.
    const SectionResult offBreaks = SampleSection(grid, {row("A", -3, 1), row("B", 13, 1), row("C", 13, 40.5)}, o);
    EXPECT_EQ(offBreaks.BreaksOutside, (std::vector<std::string>{"A", "C"}));
    EXPECT_FALSE(offBreaks.Outside) << "nothing sampled lies off the model";
    EXPECT_EQ(numbers(offBreaks),
              (std::vector<std::string>{"1p", "2p", "3p", "B", "4p", "5p", "6p", "7p", "8p", "9p", "10p"}));
}

TEST(SectionTest, ExtremesOnlyKeepTheTurningPoints) {
    // A ridge along Y = 20: the heights rise then fall along X.
    GridModel g;
    g.Header.Step = 1;
    g.Header.Nx = g.Header.Ny = 40;
    g.Header.Xmax = g.Header.Ymax = 40;
    for (int i = 0; i <= 40; ++i)
        for (int j = 0; j <= 40; ++j) g.Nodes.push_back({static_cast<float>(100 - std::abs(i - 20)), true});
    ModelFile m;
    m.Grid = g;
    SectionOptions o;
    o.Step = 4;
    o.ExtremesOnly = true;
    const SectionResult r = SampleSection(m, {row("A", 0, 5), row("B", 40, 5)}, o);
    // The first point, the top at X = 20 and the last one buffered.
    ASSERT_EQ(r.Points.size(), 3u);
    EXPECT_NEAR(r.Points[0].X, 4, 1e-12);
    EXPECT_NEAR(r.Points[1].X, 20, 1e-12);
    EXPECT_NEAR(r.Points[1].H, 100, 1e-6);
}

TEST(SectionTest, TriangleSectionsAtTheEdgesAndTheTaskFile) {
    TinBuilder b;
    ASSERT_TRUE(b.Build({row("1", 0, 0, 100), row("2", 10, 0, 110), row("3", 10, 10, 120), row("4", 0, 10, 110)}, {}, {}));
    ModelFile m;
    m.Tin = b.Model();
    SectionOptions o;
    o.Step = 1;
    const SectionResult r = SampleSection(m, {row("A", 1, 5), row("B", 9, 5)}, o);
    // A, the crossing with the diagonal, B: heights of the plane H = 100 + X + Y.
    ASSERT_EQ(r.Points.size(), 3u);
    EXPECT_EQ(r.Points[0].Number, "A");
    EXPECT_NEAR(r.Points[0].H, 106, 1e-9);
    EXPECT_EQ(r.Points[1].Number, "1p");
    EXPECT_NEAR(r.Points[1].H, 100 + r.Points[1].X + 5, 1e-9);
    EXPECT_NEAR(r.Points[2].H, 114, 1e-9);

    QTemporaryDir dir;
    const std::string path = dir.path().toStdString() + "/p.prt";
    {
        std::ofstream(path) << "[Ustawienia]\r\nopis=stary\r\nver=1\r\n";
    }
    ASSERT_TRUE(WriteSectionTask(path, r.Points, 2));
    const TIniFile ini(path);
    EXPECT_EQ(ini.ReadString("Ustawienia", "ver", ""), "2");
    EXPECT_EQ(ini.ReadString("Ustawienia", "opis", ""), "stary") << "other keys stay";
    EXPECT_EQ(ini.ReadInteger("Ustawienia", "Ilosc punktow - grid_1", 0), 3);
    EXPECT_EQ(ini.ReadString("1_0", "nr", ""), "A");
    EXPECT_EQ(ini.ReadString("1_0", "x", ""), "1");
    EXPECT_EQ(ini.ReadString("1_2", "h", ""), "114");
}
