/*
 * Points lying within a radius of each other are gathered into numbered groups, and the tests
 * check the grouping, the search for repeated numbers and the report printed from the results. The
 * grouping is tested on small hand-made cases and then against a plain quadratic procedure on
 * random points. The last test runs the same functions over a project's table: inputs are read
 * from it, grouped, and turned back into rows. There the groups are a snapshot, so a point deleted
 * from the table has to be removed from them separately.
 */
#include "core/pointtable/nearpoints.h"

#include "core/pointstore/tests/pointstore_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "platform/text/codepage.h"
#include "platform/testsupport/locale_guard.h"

namespace {

using kavro::pointtable::FindNearPoints;
using kavro::pointtable::NearPointGroups;
using kavro::pointtable::NearPointInput;

// Coordinates from this value upwards count as absent, so 1e25 is absent as well.
constexpr double No = 1e20;

// Group number of every point, by Id_p.
std::map<int, int> groupOf(const NearPointGroups& g) {
    std::map<int, int> out;
    // A second entry with the same Id_p would overwrite the first, which is why the callers'
    // points have distinct ids.
    for (const auto& e : g.Entries) out[e.Id_p] = e.Group;
    return out;
}

// The walk as the plain quadratic procedure does it: each new point joins
// every group holding a point near it, renumbered with the smallest number.
std::vector<int> reference(const std::vector<NearPointInput>& pts, double r) {
    std::vector<int> group(pts.size());
    for (std::size_t i = 0; i < pts.size(); ++i) {
        // Groups are numbered by position in the input, not by Id_p, so a finished group carries
        // the position of its earliest point.
        group[i] = static_cast<int>(i) + 1;
        const bool has = pts[i].X < No && pts[i].Y < No;
        // With has false the loop does not run at all, and the absent point stays alone under its
        // own number.
        for (std::size_t j = 0; has && j < i; ++j) {
            if (!(pts[j].X < No && pts[j].Y < No)) continue;
            const double dx = pts[i].X - pts[j].X, dy = pts[i].Y - pts[j].Y;
            // Squares are compared, and a distance of exactly r is near: for 3, 4 and r 5, 25 > 25
            // is false.
            if (dx * dx + dy * dy > r * r) continue;
            // group[i] is read afresh for each j because an earlier merge may have lowered it. In
            // the joining case the first four points hold 1, 2, 1, 2 and the fifth starts as 5.
            // Point 1 turns the 5 into 1, then point 2 turns all 2s into 1.
            const int a = std::min(group[i], group[j]), b = std::max(group[i], group[j]);
            for (std::size_t k = 0; k <= i; ++k)
                if (group[k] == b) group[k] = a;
        }
    }
    return group;
}

struct GroupCase {
    const char* what;
    std::vector<NearPointInput> points;
    double radius;
    std::vector<int> groups;        // expected group of each point, in order
    std::vector<int> listed;        // groups of two or more
};

TEST(NearPoints, GroupsOfTheWalk) {
    // Ids 5 to 9 still give group 1, as numbers follow the order of input. In the radius 0 case
    // -0.0 and 0.0 are the same place, so the fourth and fifth points share group 4.
    const std::vector<GroupCase> cases = {
        {"a chain 0.8 apart is one group", {{1, 0, 0}, {2, 0.8, 0}, {3, 1.6, 0}}, 1.0, {1, 1, 1}, {1}},
        {"exactly R apart is near", {{1, 0, 0}, {2, 3, 4}}, 5.0, {1, 1}, {1}},
        {"just beyond R is not", {{1, 0, 0}, {2, 3, 4.000001}}, 5.0, {1, 2}, {}},
        {"a point joining two groups takes the smaller number",
         {{5, 0, 0}, {6, 10, 0}, {7, 0.5, 0}, {8, 10.5, 0}, {9, 5, 0}}, 5.0, {1, 1, 1, 1, 1}, {1}},
        {"H plays no part; separate pairs", {{1, 0, 0}, {2, 100, 100}, {3, 0, 0.5}, {4, 100, 100.5}}, 1.0,
         {1, 2, 1, 2}, {1, 2}},
        {"absent coordinates are near nothing",
         {{1, No, No}, {2, No, No}, {3, 0, No}, {4, 0, No}, {5, No, 0}, {6, 1e25, 1e25}}, 1.0,
         {1, 2, 3, 4, 5, 6}, {}},
        {"absent beside present", {{1, 0, 0}, {2, No, No}, {3, 0, 0}}, 1.0, {1, 2, 1}, {1}},
        {"radius 0: only the same place", {{1, 1, 1}, {2, 1, 1}, {3, 1, 1.0000001}, {4, -0.0, 0}, {5, 0, 0}}, 0,
         {1, 1, 3, 4, 4}, {1, 4}},
        {"a negative radius is no radius", {{1, 1, 1}, {2, 1, 1}, {3, 2, 2}}, -5, {1, 1, 3}, {1}},
        {"nothing", {}, 1, {}, {}},
    };
    for (const auto& c : cases) {
        const NearPointGroups g = FindNearPoints(c.points, c.radius);
        const auto by = groupOf(g);
        // Points without a neighbour must have an entry too. The sizes are compared first because
        // at() below throws on a missing id.
        ASSERT_EQ(by.size(), c.points.size()) << c.what;
        for (std::size_t i = 0; i < c.points.size(); ++i)
            EXPECT_EQ(by.at(c.points[i].Id_p), c.groups[i]) << c.what << " point " << i;
        EXPECT_EQ(g.Groups, c.listed) << c.what;
        EXPECT_TRUE(std::is_sorted(g.Entries.begin(), g.Entries.end(), [](const auto& a, const auto& b) {
            return a.Group != b.Group ? a.Group < b.Group : a.Id_p < b.Id_p;
        })) << c.what;
    }
}

TEST(NearPoints, AgreesWithTheQuadraticWalk) {
    // The fixed seed gives the same points on every run with the same standard library.
    std::mt19937 rng(7);
    for (double r : {0.0, 0.3, 1.0, 2.5, 40.0, 1e6}) {
        for (double spread : {3.0, 30.0, 1000.0}) {
            std::uniform_real_distribution<double> d(-spread, spread);
            std::vector<NearPointInput> pts;
            for (int i = 0; i < 600; ++i) {
                // Quarters are exact in binary and stay so after the shift below, so distances
                // such as 1.5 and 2 against r 2.5 fall exactly on the limit. At spread 3 there are
                // just 25 x 25 places for 600 points, which gives radius 0 plenty of equal ones.
                double x = std::round(d(rng) * 4) / 4, y = std::round(d(rng) * 4) / 4;
                if (i % 17 == 0) x = No;
                if (i % 23 == 0) y = No;
                // Ids fall while positions rise, so a walk in the order of ids would number the
                // groups differently. The shifts are positive, so an absent coordinate stays at or
                // above No after the addition.
                pts.push_back({1000 - i, x + 5e6, y + 7e6});
            }
            const auto expected = reference(pts, r);
            const auto got = groupOf(FindNearPoints(pts, r));
            for (std::size_t i = 0; i < pts.size(); ++i)
                ASSERT_EQ(got.at(pts[i].Id_p), expected[i]) << "r " << r << " spread " << spread << " point " << i;
        }
    }
}

TEST(NearPoints, CancelKeepsTheGroupsWalkedSoFar) {
    const std::vector<NearPointInput> pts = {{1, 0, 0}, {2, 0.5, 0}, {3, 50, 50}, {4, 50, 50.5}, {5, 0, 0.2}};
    int asked = 0;
    // The third question is answered with true and three points count as walked. Points 4 and 5
    // get no entry, although both have a near neighbour. Point 3 keeps its entry but is not listed
    // in Groups, being alone.
    const NearPointGroups g = FindNearPoints(pts, 1.0, [&] { return ++asked == 3; });
    EXPECT_TRUE(g.Cancelled);
    EXPECT_EQ(g.Walked, 3u);
    EXPECT_EQ(g.Entries.size(), 3u);
    EXPECT_EQ(g.Groups, std::vector<int>{1});
}

TEST(NearPoints, RemovingAPointLeavesTheOtherInItsGroup) {
    NearPointGroups g = FindNearPoints(std::vector<NearPointInput>{{10, 0, 0}, {11, 0.5, 0}, {12, 9, 9}}, 1.0);
    ASSERT_EQ(g.Group(1).size(), 2u);
    // Numbers are not given out again after a removal: 11 stays in group 1. Group 2 was empty from
    // the start because the second point had joined the first, and 12 holds 3 as the third point.
    g.Remove(10);
    ASSERT_EQ(g.Group(1).size(), 1u);
    EXPECT_EQ(g.Group(1)[0].Id_p, 11);
    EXPECT_TRUE(g.Group(2).empty());
    EXPECT_EQ(g.Group(3).size(), 1u);
}

TEST(RepeatedNumbers, EqualNeighboursIgnoringCaseOnceInCapitals) {
    struct Case {
        std::vector<std::string> numbers;
        std::vector<std::string> expected;
    };
    // Equal numbers stand side by side in these lists. The run b, B, b gives a single B, a run of
    // empty numbers gives nothing, and ł is raised to Ł like the plain letters.
    const std::vector<Case> cases = {
        {{"1", "2", "3"}, {}},
        {{"1", "1", "1", "2"}, {"1"}},
        {{"a5", "A5", "b", "B", "b"}, {"A5", "B"}},
        {{"", "", "x"}, {}},
        {{"ł1", "Ł1"}, {"Ł1"}},
    };
    for (const auto& c : cases) EXPECT_EQ(kavro::pointtable::RepeatedNumbers(c.numbers), c.expected);
}

TEST(NearPointReport, BodyLinesKeepTheirColumns) {
    using kavro::pointtable::ReportBodyLine;
    using kavro::pointtable::ResultRow;
    const kavro::pointtable::ReportFormat f{2, 3, 0, 0};
    struct Case {
        ResultRow row;
        std::string line;
    };
    // The columns are 13, 7, 11, 11 and 9 characters wide. A number of 16 letters is cut to 13, Ł
    // and Ż take one place though they are two bytes long, and the huge values leave their columns
    // blank.
    const std::vector<Case> cases = {
        {{1, "12", "BUD", 1.5, -2.25, 100.0}, "|           12|    BUD|       1.50|      -2.25|  100.000|"},
        {{2, "ABCDEFGHIJKLMNOP", "Ż", 1e20, 1e15, 1e16}, "|ABCDEFGHIJKLM|      Ż|           |           |         |"},
        {{3, "Ł", "", 0, 0, 1e20}, "|            Ł|       |       0.00|       0.00|         |"},
    };
    // The expected lines have a decimal point whatever the locale, so number formatting must not
    // follow a locale's decimal comma.
    kavro::testing::underEachLocale([&](const std::string& locale) {
        for (const auto& c : cases) EXPECT_EQ(ReportBodyLine(c.row, f), c.line) << locale;
    });
    // A coordinate wider than its column is written whole.
    EXPECT_NE(ReportBodyLine({4, "1", "", -123456789.5, 0, 0}, f).find("-123456789.50"), std::string::npos);
}

TEST(NearPointReport, OneFramedTablePerEntry) {
    const kavro::pointtable::ReportFormat f{2, 2, 4, 3};
    const auto lines = kavro::pointtable::NearPointReport({{{1, "1", "", 0, 0, 0}, {2, "2", "", 0, 0, 0}}, {{}}}, f);
    ASSERT_EQ(lines.size(), 1u + 2 * 6 + 3);
    EXPECT_EQ(lines[0].Kind, 10);
    EXPECT_NE(lines[0].Text.find("PUNKTY BLISKIE"), std::string::npos);
    // The width is the five columns, 13 + 7 + 11 + 11 + 9 = 51, plus six bars.
    EXPECT_EQ(lines[2].Text, std::string(57, '-'));
    EXPECT_EQ(lines[8].Kind, 2);
    EXPECT_EQ(lines[9].Kind, 10);
    for (const auto& l : lines) {
        if (l.Kind == 5 && l.Text.front() == '|') {
            // size() counts bytes; it equals the width here because the numbers are plain ASCII.
            EXPECT_EQ(l.Text.size(), 57u);
        }
    }
}

// The checks over a project's table.
class NearPointTable : public pointstore_test::PointStoreFixture {};

TEST_F(NearPointTable, GroupsAndNumbersFoundInTheTable) {
    store("10", 100, 100, 5, "BUD");
    store("11", 100.5, 100, 6);
    store("a1", 500, 500);
    EndPointStore(store_, &t());
    addPoints(pointFile(), {{"A1", 900, 900}});  // the store would take it for a1
    store("12", No, No);
    store("13", No, No);

    const auto inputs = kavro::pointtable::NearPointInputs(t());
    // Points without coordinates are counted among the inputs: 10, 11, a1, A1, 12 and 13.
    EXPECT_EQ(inputs.size(), 6u);
    // The caller's index has to be in force again after each of these calls, so it is checked
    // repeatedly below.
    EXPECT_EQ(t().Points.indexName(), "moj");
    const NearPointGroups g = FindNearPoints(inputs, 1.0);
    ASSERT_EQ(g.Groups.size(), 1u);
    const auto rows = kavro::pointtable::RowsOfGroup(t(), g, g.Groups[0]);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].Number, "10");
    EXPECT_EQ(rows[0].Code, "BUD");
    EXPECT_EQ(rows[0].H, 5);
    EXPECT_EQ(rows[1].Number, "11");
    EXPECT_EQ(t().Points.indexName(), "moj");

    const auto repeated = kavro::pointtable::DuplicateNumbers(t());
    EXPECT_EQ(repeated, std::vector<std::string>{"A1"});
    const auto same = kavro::pointtable::RowsWithNumber(t(), repeated[0]);
    ASSERT_EQ(same.size(), 2u);
    // The order of the two rows is left open, so both are compared without regard to case.
    EXPECT_TRUE(kavro::text::equalsNoCase(same[0].Number, "a1"));
    EXPECT_TRUE(kavro::text::equalsNoCase(same[1].Number, "a1"));
    EXPECT_EQ(t().Points.indexName(), "moj");

    // Deleting one point of the pair leaves the other in the group's rows.
    calls.clear();
    EXPECT_TRUE(kavro::pointtable::DeleteResultPoint(t(), rows[0].Id_p, store_.Hooks));
    // The second deletion finds no point: it returns false and must not call the hook again, hence
    // the single call expected below.
    EXPECT_FALSE(kavro::pointtable::DeleteResultPoint(t(), rows[0].Id_p, store_.Hooks));
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].what, "detach");
    EXPECT_EQ(calls[0].id, rows[0].Id_p);
    // Deleting from the table does not change the groups, so the caller removes the point from
    // them too. The work is done on a copy because g is needed again further down.
    NearPointGroups left = g;
    left.Remove(rows[0].Id_p);
    const auto after = kavro::pointtable::RowsOfGroup(t(), left, g.Groups[0]);
    ASSERT_EQ(after.size(), 1u);
    EXPECT_EQ(after[0].Number, "11");
    EXPECT_EQ(t().Points.indexName(), "moj");

    // A number that is gone, and a group whose points are gone: one empty row.
    const auto none = kavro::pointtable::RowsWithNumber(t(), "nothing");
    ASSERT_EQ(none.size(), 1u);
    // An Id_p of -1 marks the empty row, so a caller gets one row even when nothing was found.
    EXPECT_EQ(none[0].Id_p, -1);
    NearPointGroups emptied = g;
    // The loop reads g while it removes from the copy, so the entries being walked do not change
    // under it.
    for (const auto& e : g.Group(g.Groups[0])) emptied.Remove(e.Id_p);
    const auto gone = kavro::pointtable::RowsOfGroup(t(), emptied, g.Groups[0]);
    ASSERT_EQ(gone.size(), 1u);
    EXPECT_EQ(gone[0].Id_p, -1);
}

}  // namespace
