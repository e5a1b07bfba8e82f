// The edge, station-query and controlled-point table commands: one value
// into many edge rows, the marks, emptying the measured points, numbering
// additional points by station.
#include "compute/route/routerows.h"
#include "compute/route/routetables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace routetables_test {

using namespace kavro::route;

// The decimal separator may be a comma or a point, and a leading sign is allowed. The whole text
// has to be one number: "2,5 " fails because of its trailing space and "1,2,3" because of its
// second comma.
TEST(RouteTables, InsertAnswersAreNumbersAsAWhole) {
    EXPECT_EQ(ParseInsertValue("2,5"), 2.5);
    EXPECT_EQ(ParseInsertValue("-0.75"), -0.75);
    EXPECT_EQ(ParseInsertValue("+3"), 3.0);
    for (const char* bad : {"", "2,5 ", " ", "1,2,3", "x", "1e30", "nan"})
        EXPECT_FALSE(ParseInsertValue(bad)) << bad;
}

// Rows 0 to 3 have a station and row 4 is empty, which ends the used part of the table. Rows 1 and
// 3 are marked; row 5 is filled and marked as well, but lies behind the gap and must stay out of
// reach.
RouteData edges() {
    RouteData d;
    for (int i = 0; i < 4; ++i) {
        d.edgeDefinitions[static_cast<std::size_t>(i)].hekt = i;
        d.edgeDefinitions[static_cast<std::size_t>(i)].metr = 0;
    }
    d.edgeDefinitions[1].marked = true;
    d.edgeDefinitions[3].marked = true;
    d.edgeDefinitions[5].hekt = 9;  // after the first empty row
    d.edgeDefinitions[5].marked = true;
    return d;
}

TEST(RouteTables, OneValueIntoManyEdgeRows) {
    struct Case {
        int tag;
        // A pointer to member names the field that the tag should fill, so one loop can check all
        // six commands.
        double EdgeDefinition::*field;
        std::vector<bool> set;  // rows 0 to 5
    };
    const Case cases[] = {
        {InsertPrzes, &EdgeDefinition::przes, {true, true, true, true, false, false}},
        {InsertSpadek, &EdgeDefinition::spadek, {true, true, true, true, false, false}},
        {InsertPrzesH, &EdgeDefinition::przesH, {true, true, true, true, false, false}},
        {InsertMarkedPrzes, &EdgeDefinition::przes, {false, true, false, true, false, false}},
        {InsertMarkedSpadek, &EdgeDefinition::spadek, {false, true, false, true, false, false}},
        {InsertMarkedPrzesH, &EdgeDefinition::przesH, {false, true, false, true, false, false}},
    };
    for (const Case& c : cases) {
        RouteData d = edges();
        // Gives 4 for the commands on all rows and 2 for those on marked rows. Row 5 counts in
        // neither.
        const int expected = static_cast<int>(std::count(c.set.begin(), c.set.end(), true));
        EXPECT_EQ(InsertEdgeValue(d, c.tag, 2.5), expected) << c.tag;
        for (std::size_t i = 0; i < c.set.size(); ++i) {
            // An untouched field holds NoValue, which differs from 2.5, so this one comparison
            // covers both changed and unchanged rows.
            EXPECT_EQ(d.edgeDefinitions[i].*c.field == 2.5, c.set[i]) << "tag " << c.tag << " row " << i;
            // The other fields stay empty.
            int others = 0;
            for (double EdgeDefinition::*f : {&EdgeDefinition::przes, &EdgeDefinition::spadek, &EdgeDefinition::przesH})
                if (f != c.field && d.edgeDefinitions[i].*f != NoValue) ++others;
            EXPECT_EQ(others, 0) << "tag " << c.tag << " row " << i;
        }
    }
    RouteData d = edges();
    // A tag that matches no insert command changes nothing and reports 0 rows.
    EXPECT_EQ(InsertEdgeValue(d, 7, 1), 0);
}

TEST(RouteTables, MarksOfEdgeRows) {
    RouteData d = edges();
    EXPECT_TRUE(ToggleEdgeMark(d, 0));
    EXPECT_TRUE(d.edgeDefinitions[0].marked);
    // The result tells whether the row exists, not the new state of the mark: clearing the mark of
    // row 1 returns true too.
    EXPECT_TRUE(ToggleEdgeMark(d, 1));
    EXPECT_FALSE(d.edgeDefinitions[1].marked);
    EXPECT_FALSE(ToggleEdgeMark(d, -1));
    // Valid rows run from 0 to EdgeDefinitionCapacity - 1, so the capacity itself is already
    // refused, just like -1.
    EXPECT_FALSE(ToggleEdgeMark(d, EdgeDefinitionCapacity));
    // All: empty rows too, so a definition added there later is marked.
    SetAllEdgeMarks(d, true);
    EXPECT_TRUE(d.edgeDefinitions[EdgeDefinitionCapacity - 1].marked);
    // Filling row 4 closes the gap, so the used rows now run from 0 to 5. All of them are marked,
    // row 4 from the time it was empty, and the insert reaches 6 rows.
    d.edgeDefinitions[4].hekt = 5;
    EXPECT_EQ(InsertEdgeValue(d, InsertMarkedSpadek, 1.5), 6);
    SetAllEdgeMarks(d, false);
    EXPECT_FALSE(d.edgeDefinitions[3].marked);
}

TEST(RouteTables, EmptyingTheMeasuredPointsKeepsTheSections) {
    RouteData d;
    d.controlPoints[0].point = PointRecord{"K1", 1, 2, 3, "c"};
    d.controlPoints[0].hekt = 1;
    d.controlPoints[0].odch = 0.01;
    // Thousands of empty rows lie between this one and row 0. Clearing must go through the whole
    // table and not stop at the first empty row.
    d.controlPoints[4999].point.number = "last";
    d.controlSections[0].spadekL = 2;
    ClearControlPoints(d);
    EXPECT_EQ(d.controlPoints[0].point.number, "");
    EXPECT_EQ(d.controlPoints[0].point.code, "");
    EXPECT_EQ(d.controlPoints[0].point.X, NoValue);
    EXPECT_EQ(d.controlPoints[0].hekt, NoValue);
    EXPECT_EQ(d.controlPoints[0].odch, NoValue);
    EXPECT_EQ(d.controlPoints[4999].point.number, "");
    EXPECT_EQ(d.controlSections[0].spadekL, 2);
}

TEST(RouteTables, AdditionalPointsNumberedByStation) {
    struct Case {
        double hekt, metr;
        bool nrDok;
        const char* number;
    };
    // The number is hekt * 100 + metr: 27 * 100 + 18.456 = 2718.456, shown as "2718.46" with
    // nr_dok and "2718" without. An empty hekt counts as 0, which leaves "5.50".
    const Case cases[] = {{27, 18.456, true, "2718.46"}, {27, 18.456, false, "2718"}, {NoValue, 5.5, true, "5.50"}};
    for (const Case& c : cases) {
        RouteData d;
        d.additional[2].hekt = c.hekt;
        d.additional[2].metr = c.metr;
        d.options.nr_dok = c.nrDok;
        EXPECT_TRUE(NumberAdditionalPoint(d, 2));
        EXPECT_EQ(d.additional[2].point.number, c.number);
    }
    RouteData d;
    // Without metr there is no station to number by. The call returns false and the existing
    // number "A" must survive.
    d.additional[0].hekt = 27;
    d.additional[0].point.number = "A";
    EXPECT_FALSE(NumberAdditionalPoint(d, 0));
    EXPECT_EQ(d.additional[0].point.number, "A");
    EXPECT_FALSE(NumberAdditionalPoint(d, AdditionalCapacity));
}

}  // namespace routetables_test
