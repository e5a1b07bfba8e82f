// Areas between two layers, the volume table of a run of sections and the
// listing of tasks by chainage.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdlib.h>

#include "compute/sections/chainagelist.h"
#include "compute/sections/sectionareas.h"
#include "compute/sections/sectioncalc.h"
#include "compute/sections/volumereport.h"
#include "platform/text/codepage.h"

using namespace kavro::sections;

namespace {

// Distance data of cumulative distances: (dk, h) pairs.
void setLayer(SectionTask& t, int L, const std::vector<std::pair<double, double>>& pts) {
    // These switches belong to the whole task, so the layers of one test are all read as
    // cumulative distances.
    t.coordinates = false;
    t.typOdl = 2;
    t.sort = false;
    auto& l = t.layer(L);
    // One blank row follows the points and count is left alone, so the tests rely on the
    // computation finding the number of points itself.
    l.points.assign(pts.size() + 1, SectionPoint{});
    for (std::size_t i = 0; i < pts.size(); ++i) {
        l.points[i].nr = std::to_string(i + 1);
        l.points[i].dk = pts[i].first;
        l.points[i].h = pts[i].second;
    }
}

LayerAreas areas(const std::vector<std::pair<double, double>>& lower,
                 const std::vector<std::pair<double, double>>& upper) {
    SectionTask t;
    setLayer(t, 1, lower);
    setLayer(t, 2, upper);
    return AreasBetweenLayers(t, 1, 2);
}

}  // namespace

// Cut is the area where the lower layer runs above the upper one, fill where it runs below. In the
// third case the layers cross at distance 5, which gives two triangles of 5 * 1 / 2 = 2.5.
TEST(SectionAreasTest, CutAndFillOfSimpleLayers) {
    struct Case {
        std::vector<std::pair<double, double>> lower, upper;
        double cut, fill;
    } cases[] = {
        {{{0, 10}, {10, 10}}, {{0, 12}, {10, 12}}, 0, 20},
        {{{0, 12}, {10, 12}}, {{0, 10}, {10, 10}}, 20, 0},
        {{{0, 10}, {10, 12}}, {{0, 11}, {10, 11}}, 2.5, 2.5},
        {{{0, 10}, {4, 13}, {10, 11}}, {{0, 10}, {4, 13}, {10, 11}}, 0, 0},
        // A flat stretch along a sweep line and a design of other stations.
        {{{0, 10}, {5, 10}, {10, 14}}, {{2, 11}, {8, 11}}, 1.225, 3.625},
        // Profile II 1 m above profile I over 10 m.
        {{{0, 100}, {3, 101.5}, {10, 100.2}}, {{0, 101}, {3, 102.5}, {10, 101.2}}, 0, 10},
    };
    // In the case with other stations only the common stretch from 2 to 8 counts. Fill is 3 * 1 up
    // to distance 5 plus 1.25 * 1 / 2 = 0.625 up to the crossing at 6.25; cut is 1.75 * 1.4 / 2 =
    // 1.225 from there to 8.
    for (const Case& c : cases) {
        const LayerAreas a = areas(c.lower, c.upper);
        ASSERT_EQ(a.status, AreaStatus::Ok);
        EXPECT_NEAR(a.cut, c.cut, 1e-9);
        EXPECT_NEAR(a.fill, c.fill, 1e-9);
    }
}

TEST(SectionAreasTest, PointCountsAndLayerNumbers) {
    SectionTask t;
    setLayer(t, 2, {{0, 12}, {10, 12}});
    std::vector<std::pair<double, double>> many;
    // 1022 points are still accepted; the one added further down makes 1023 and turns the status
    // to TooManyPoints. The heights stay below 12, hence the positive fill.
    for (int i = 0; i < 1022; ++i) many.push_back({i * 0.01, 10 + (i % 7) * 0.1});
    setLayer(t, 1, many);
    LayerAreas a = AreasBetweenLayers(t, 1, 2);
    EXPECT_EQ(a.status, AreaStatus::Ok);
    EXPECT_GT(a.fill, 0);
    many.push_back({10.22, 10});
    setLayer(t, 1, many);
    a = AreasBetweenLayers(t, 1, 2);
    EXPECT_EQ(a.status, AreaStatus::TooManyPoints);
    EXPECT_EQ(AreaStatusMessage(a.status), "Za dużo punktów przekroju na jednej z warstw");
    setLayer(t, 1, {{0, 10}});
    EXPECT_EQ(AreasBetweenLayers(t, 1, 2).status, AreaStatus::TooFewPoints);
    EXPECT_EQ(AreaStatusMessage(AreaStatus::TooFewPoints), "Za mało punktów przekroju na jednej z warstw");
    EXPECT_EQ(AreasBetweenLayers(t, 2, 2).status, AreaStatus::SameLayer);
    EXPECT_EQ(AreasBetweenLayers(t, 16, 2).status, AreaStatus::TooFewPoints);
}

TEST(SectionAreasTest, BreakpointsBeyondTheOldFixedListStillGiveExactAreas) {
    // Two zigzags of 1022 points with distinct heights cross about 2000
    // times: more breakpoints than a list of 1025 holds.
    std::vector<std::pair<double, double>> a, b;
    // The layers swap the heights 10 and 12 at each step and so cross once per interval: 1022
    // stations and 1021 crossings make 2043 breakpoints. The small drift keeps the heights
    // distinct.
    for (int i = 0; i < 1022; ++i) {
        a.push_back({i * 1.0, 10 + (i % 2) * 2 + i * 1e-6});
        b.push_back({i * 1.0, 12 - (i % 2) * 2 + i * 1e-6 + 1e-7});
    }
    const LayerAreas r = areas(a, b);
    ASSERT_EQ(r.status, AreaStatus::Ok);
    // Each unit interval holds two triangles of area 0.5 on either side.
    EXPECT_NEAR(r.cut, 1021 * 0.5, 1e-3);
    EXPECT_NEAR(r.fill, 1021 * 0.5, 1e-3);
}

namespace {
// Expected values as filled by readRiver: the terrain as distance and height pairs, a design line
// with its areas for each section, a record for each interval between neighbouring sections, and
// the totals of the run.
struct RiverReference {
    std::vector<std::pair<double, double>> terrain;
    struct Section {
        double s, h0, h1, cut, fill;
    };
    std::vector<Section> sections;
    struct Interval {
        double d, avgF, avgC, vF, vC, running;
    };
    std::vector<Interval> intervals;
    double distance = 0, vF = 0, vC = 0, onSpot = 0;
};

RiverReference readRiver() {
    RiverReference r;
    std::ifstream in(std::string(KAVRO_SOURCE_DIR) + "/compute/sections/tests/data/areas_reference.txt");
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream s(line);
        std::string k;
        s >> k;
        if (k == "P") {
            double d, h;
            s >> d >> h;
            r.terrain.push_back({d, h});
        } else if (k == "S") {
            RiverReference::Section x{};
            s >> x.s >> x.h0 >> x.h1 >> x.cut >> x.fill;
            r.sections.push_back(x);
        } else if (k == "I") {
            RiverReference::Interval x{};
            s >> x.d >> x.avgF >> x.avgC >> x.vF >> x.vC >> x.running;
            r.intervals.push_back(x);
        } else if (k == "T") {
            s >> r.distance >> r.vF >> r.vC >> r.onSpot;
        }
    }
    return r;
}

// The number of a table cell: the text between the bars `col` and `col + 1`.
double cell(const std::string& line, int col) {
    // Leaves `at` just past bar number col, counted from 0: in "|  1.5|  2.0|" column 1 is the
    // text "  2.0". A blank cell makes std::stod throw.
    std::size_t at = 0;
    for (int i = 0; i <= col; ++i) at = line.find('|', at) + 1;
    return std::stod(line.substr(at, line.find('|', at) - at));
}
}  // namespace

TEST(SectionAreasTest, RiverSectionAreasAndVolumesAgreeWithShapelyAndNumpy) {
    const RiverReference ref = readRiver();
    ASSERT_EQ(ref.terrain.size(), 150u);
    ASSERT_EQ(ref.sections.size(), 5u);
    VolumeTable table(1);
    for (const auto& s : ref.sections) {
        const double last = ref.terrain.back().first;
        const LayerAreas a = areas(ref.terrain, {{0, s.h0}, {last, s.h1}});
        ASSERT_EQ(a.status, AreaStatus::Ok);
        EXPECT_NEAR(a.cut, s.cut, 1e-6) << s.s;
        EXPECT_NEAR(a.fill, s.fill, 1e-6) << s.s;
        table.AddSection(s.s, a.cut, a.fill);
    }
    table.Finish();
    // Head of five lines, the first section, two lines per interval.
    const auto& lines = table.Lines();
    for (std::size_t i = 0; i < ref.intervals.size(); ++i) {
        // Interval i has its rows at 6 + 2i and 7 + 2i, so 8 and 9 for the second one; the running
        // sum stands in the latter.
        const std::string& l = lines[6 + 2 * i];
        const auto& want = ref.intervals[i];
        // The tolerances are half a unit of the last printed digit: three decimals here, one for
        // the volumes.
        EXPECT_NEAR(cell(l, 1), want.d, 5e-4);
        EXPECT_NEAR(cell(l, 4), want.avgF, 5e-4);
        EXPECT_NEAR(cell(l, 5), want.avgC, 5e-4);
        EXPECT_NEAR(cell(l, 6), want.vF, 0.05);
        EXPECT_NEAR(cell(l, 7), want.vC, 0.05);
        EXPECT_NEAR(cell(lines[7 + 2 * i], 10), want.running, 0.05);
    }
    // Sums are compared as numbers and not as printed text, so the tolerance can be far tighter
    // than for the cells.
    EXPECT_NEAR(table.Sums().volFill, ref.vF, 1e-6);
    EXPECT_NEAR(table.Sums().volCut, ref.vC, 1e-6);
    EXPECT_NEAR(table.Sums().onSpot, ref.onSpot, 1e-6);
    EXPECT_NEAR(table.Sums().distance, ref.distance, 1e-9);
}

TEST(VolumeTableTest, VersionOneLines) {
    // The arguments are decimals, width and value. Short text is padded on the left, NoValue gives
    // blanks, and 12345.0 in a width of 3 keeps its first three characters.
    EXPECT_EQ(FormatFixed(3, 9, 12.5), "   12.500");
    EXPECT_EQ(FormatFixed(1, 7, NoValue), "       ");
    EXPECT_EQ(FormatFixed(1, 3, 12345.0), "123");
    VolumeTable t(1);
    t.AddSection(100, 0, 10);
    t.AddSection(120, 0, 20);
    t.Finish();
    const auto& l = t.Lines();
    ASSERT_EQ(l.size(), 5u + 1 + 2 + 3);
    EXPECT_EQ(l[0].size(), 135u);
    for (std::size_t i = 1; i < l.size(); ++i)
        if (l[i][0] == '|') {
            // Counted in characters, because a Polish letter takes more than one byte in UTF-8.
            EXPECT_EQ(kavro::text::lengthInChars(l[i]), kavro::text::lengthInChars(l[1])) << l[i];
        }
    EXPECT_EQ(l[5], "|    100.000|         |     10.000|      0.000|           |           |            |            |"
                    "           |          |            |");
    // The average fill (10 + 20) / 2 = 15 over 20 m gives the volume 300.
    EXPECT_EQ(l[6], "|           |   20.000|           |           |     15.000|      0.000|       300.0|         0.0|"
                    "      300.0|       0.0|            |");
    EXPECT_EQ(l[7].substr(l[7].size() - 13), "       300.0|");
    EXPECT_EQ(l[9].substr(0, 13), "|     SUMY: |");
    EXPECT_DOUBLE_EQ(cell(l[9], 2), 30);
    EXPECT_DOUBLE_EQ(cell(l[9], 6), 300);
}

TEST(VolumeTableTest, VersionTwoExcessAndNegativeRunningSum) {
    VolumeTable t(2);
    t.AddSection(0, 10, 0);
    t.AddSection(10, 10, 0);  // cut 100
    t.AddSection(20, 0, 10);  // cut 50, fill 50
    t.Finish();
    const auto& l = t.Lines();
    for (const std::string& s : l) EXPECT_EQ(kavro::text::lengthInChars(s), 114u) << s;
    // Second interval: balance 0 goes to the first excess column; running -100.
    EXPECT_NE(l[7].find("|        |   100.0|       |       |"), std::string::npos);
    // The running sum is 0 - 100 after the first interval. It is printed without its sign, and its
    // place in the last column tells that cut prevails. The second interval adds 50 - 50 and
    // leaves it unchanged.
    EXPECT_EQ(l[8].substr(l[8].size() - 17), "|       |  100.0|");
    EXPECT_NE(l[9].find("      50.0|     0.0|        |       |       |"), std::string::npos);
    EXPECT_EQ(l[10].substr(l[10].size() - 17), "|       |  100.0|");
    // The sums line carries the signed total excess in the second column.
    EXPECT_EQ(l[12].substr(0, 11), "|   SUMY: |");
    EXPECT_NE(l[12].find("|        |  -100.0|"), std::string::npos);
}

TEST(VolumeTableTest, AFailedSectionIsNamedAndLeftOutOfTheSums) {
    VolumeTable t(1);
    t.AddSection(0, 0, 10);
    t.AddFailedSection(10, "B.PRT", "Za dużo punktów przekroju na jednej z warstw");
    t.AddSection(20, 0, 20);
    t.Finish();
    // The failed section is counted apart, yet it keeps a row of its own right after that of the
    // first section.
    EXPECT_EQ(t.Sections(), 2);
    EXPECT_EQ(t.Failed(), 1);
    EXPECT_NE(t.Lines()[6].find("B.PRT: Za dużo"), std::string::npos);
    EXPECT_EQ(kavro::text::lengthInChars(t.Lines()[6]), kavro::text::lengthInChars(t.Lines()[1]));
    // One interval of 20 m from the first to the third section.
    EXPECT_DOUBLE_EQ(t.Sums().distance, 20);
    // The average of the two good sections, (10 + 20) / 2 = 15, is taken over the full 20 m.
    EXPECT_DOUBLE_EQ(t.Sums().volFill, 300);
}

namespace {
class ChainageFolder : public ::testing::Test {
protected:
    void SetUp() override {
        std::string tmpl = std::string(KAVRO_TEST_BINARY_DIR) + "/chainage-XXXXXX";
        // mkdtemp writes the final name into its argument, so the string has to be writable and
        // names the new folder afterwards.
        ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
        dir_ = tmpl;
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    void task(const std::string& name, const std::string& hekt, const std::string& metr) {
        std::ofstream f(dir_ + "/" + name);
        f << "[Ustawienia]\r\nHekt2=" << hekt << "\r\nMetr=" << metr << "\r\n";
    }
    std::string dir_;
};
}  // namespace

TEST_F(ChainageFolder, ListingAndSearch) {
    task("a.prt", "0", "99900");
    task("b.PRT", "0", "99999.95");
    task("c.prt", "1", "50");
    task("d.prt", "3", "25500");
    task("e.prt", "", "abc");
    task("f.txt", "0", "100000");
    // Hekt2 counts hundreds of metres and Metr millimetres: 3 * 100 + 25500 / 1000 = 325.5. Text
    // that is no number counts as 0.
    EXPECT_DOUBLE_EQ(TaskChainage(dir_ + "/d.prt"), 325.5);
    EXPECT_DOUBLE_EQ(TaskChainage(dir_ + "/e.prt"), 0);
    // b.PRT lies at 99.99995 and is still found from 100.0, so the search allows a small
    // shortfall. From 100.001 it is passed over for c.prt at 100.05.
    auto next = FindNextTaskByChainage(dir_, 100.0);
    ASSERT_TRUE(next);
    EXPECT_EQ(next->fileName, "b.PRT");
    next = FindNextTaskByChainage(dir_, 100.001);
    ASSERT_TRUE(next);
    EXPECT_EQ(next->fileName, "c.prt");
    EXPECT_FALSE(FindNextTaskByChainage(dir_, 400));
    const auto list = ListTasksInRange(dir_, 0, 400);
    // f.txt is left out by its extension, while .PRT in capitals counts. The order is by chainage:
    // 0, 99.9, 99.99995, 100.05, 325.5.
    ASSERT_EQ(list.size(), 5u);
    EXPECT_EQ(list[0].fileName, "e.prt");
    EXPECT_EQ(list[1].fileName, "a.prt");
    EXPECT_EQ(list[4].fileName, "d.prt");
    EXPECT_TRUE(ListTasksInRange(dir_, 300, 100).empty());
    EXPECT_EQ(ListTasksInRange(dir_, 99.95, 100.0).size(), 1u);
}

TEST_F(ChainageFolder, MoreThanAThousandTasksAreListed) {
    // The files are made from the highest chainage down, and their names sort differently as text
    // (t10 before t2), so the ascending result has to come from ordering by chainage.
    for (int i = 1200; i > 0; --i) task("t" + std::to_string(i) + ".prt", "0", std::to_string(i * 1000));
    const auto list = ListTasksInRange(dir_, 1, 1200);
    ASSERT_EQ(list.size(), 1200u);
    for (std::size_t i = 0; i < list.size(); ++i) EXPECT_DOUBLE_EQ(list[i].chainage, double(i + 1));
}
