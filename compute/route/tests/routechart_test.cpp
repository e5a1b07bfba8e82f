// The cross section at a controlled point: which rows it takes, its title
// and its series.
#include "compute/route/routechart.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace routechart_test {

using namespace kavro::route;

// Every row gets the same coordinates, so only the stations, distances and heights can tell rows
// apart. The station is given in metres and split into the hektometre and metre fields. The row
// must already exist in controlPoints, since nothing here grows it.
void setPoint(RouteData& d, int row, const std::string& n, double station, double domiar, double hTeor, double h) {
    ControlPoint& c = d.controlPoints[static_cast<std::size_t>(row)];
    c.point = PointRecord{n, 1, 2, h, ""};
    SplitStation(station, c.hekt, c.metr);
    c.domiar = domiar;
    c.hTeor = hTeor;
}

std::vector<std::string> numbers(const std::vector<ChartEntry>& e) {
    std::vector<std::string> out;
    for (const ChartEntry& x : e) out.push_back(x.number);
    return out;
}

// The chosen point leads the list and then appears again in its own place in the walk. Seen from
// A, B is 1.5 m away and is taken, while C at 3.0 m is not.
TEST(RouteCrossSection, PointsWithinTwoMetresOfTheChosenOne) {
    RouteData d;
    setPoint(d, 0, "A", 100.0, -3.5, 100.10, 100.12);
    setPoint(d, 1, "B", 101.5, 3.5, 100.05, 100.00);
    setPoint(d, 2, "C", 103.0, 0, 100.20, 100.20);
    std::vector<ChartEntry> e = CollectCrossSection(d, 0);
    EXPECT_EQ(numbers(e), (std::vector<std::string>{"A", "A", "B"}));
    EXPECT_DOUBLE_EQ(e[2].domiar, 3.5);
    EXPECT_DOUBLE_EQ(e[2].h, 100.00);
    // The repeated point weighs on the title: (100 + 100 + 101.5) / 3 = 100.50, where A and B
    // alone would give 100.75.
    EXPECT_EQ(CrossSectionTitle(e), "Hektometr 100.50");
    // From B both neighbours lie within 2 m.
    EXPECT_EQ(numbers(CollectCrossSection(d, 1)), (std::vector<std::string>{"B", "A", "B", "C"}));
    // A row without design height ends the walk, the rows after it are left.
    d.controlPoints[1].hTeor = NoValue;
    EXPECT_EQ(numbers(CollectCrossSection(d, 0)), (std::vector<std::string>{"A", "A"}));
    // The chosen row itself has no design height now, so not even the leading entry is made.
    EXPECT_TRUE(CollectCrossSection(d, 1).empty());
    EXPECT_EQ(numbers(CollectCrossSection(d, 2)), (std::vector<std::string>{"C"}));  // the walk ended before its own row
    EXPECT_TRUE(CollectCrossSection(d, -1).empty());
    EXPECT_TRUE(CollectCrossSection(RouteData{}, 0).empty());
}

TEST(RouteCrossSection, MoreThanTheOldListHeldAreTakenAll) {
    RouteData d;
    for (int i = 0; i < 400; ++i) setPoint(d, i, "P" + std::to_string(i), 500 + i * 0.001, i * 0.05, 100, 100.01);
    // The last row lies only 0.399 m from the first, so all 400 qualify, and the chosen one counts
    // twice.
    EXPECT_EQ(CollectCrossSection(d, 0).size(), 401u);
}

TEST(RouteCrossSection, HeightLinesOrDeviationBars) {
    RouteData d;
    setPoint(d, 0, "A", 100.0, -3.5, 100.10, 100.125);
    setPoint(d, 1, "B", 101.0, 3.456, 100.05, 100.00);
    const std::vector<ChartEntry> e = CollectCrossSection(d, 0);
    const std::vector<ChartSeriesData> lines = CrossSectionSeries(e, false);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].title, "Teoretyczne");
    EXPECT_EQ(lines[1].title, "Pomierzone");
    ASSERT_EQ(lines[0].points.size(), 3u);
    EXPECT_EQ(lines[0].points[0], lines[0].points[1]);  // the chosen point twice
    EXPECT_DOUBLE_EQ(lines[0].points[2].second, 100.05);
    EXPECT_DOUBLE_EQ(lines[1].points[2].second, 100.00);
    // Labels carry the distance from the axis rounded to two decimals, 3.456 to 3.46, not the
    // height.
    EXPECT_EQ(lines[1].labels[2], "3.46");
    const std::vector<ChartSeriesData> bars = CrossSectionSeries(e, true);
    ASSERT_EQ(bars.size(), 1u);
    EXPECT_EQ(bars[0].title, "Odchyłka");
    // A bar is measured minus design height: 100.125 - 100.10 = 0.025 here, and 100.00 - 100.05 =
    // -0.05 for B.
    EXPECT_NEAR(bars[0].points[0].second, 0.025, 1e-9);
    EXPECT_NEAR(bars[0].points[2].second, -0.05, 1e-9);
    EXPECT_EQ(bars[0].labels[0], "-3.50");
}

}  // namespace routechart_test
