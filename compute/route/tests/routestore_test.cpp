// The route's points stored into the work table through the store function,
// and the lines of the map transfer.
#include "compute/route/routestore.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace routestore_test {

using namespace kavro::route;

// Builds one table row by filling PointRecord in its member order: number, X, Y, H, code. NoValue
// passed for a coordinate marks it as empty, which is different from a real 0.
RoutePoint point(std::string n, double x, double y, double h, std::int16_t kind = 0, std::string code = "") {
    RoutePoint r;
    r.point = PointRecord{std::move(n), x, y, h, std::move(code)};
    r.kind = kind;
    return r;
}

// A route with two main points, intermediate points (one without X but with
// H, one without Y), an additional point, edge and controlled points.
RouteData route() {
    RouteData d;
    d.mainPoints = {point("PP", 0, 0, 101, 0, "ab"), point("KP", 100, 0, 102, 0, "ab")};
    // Four rows, of which only "1" and "3" have both coordinates. The nameless row has just a
    // height and "2" lacks Y, so the tests expect two intermediate points to be stored, not four.
    d.intermediate = {point("1", 0, 0, 101, 0, "c"), point("", NoValue, NoValue, 100.5), point("2", 50, NoValue, 100),
                      point("3", 100, 0, 102)};
    d.additional[0] = point("D1", 20, 1, 101.2);
    // The edge table has to be sized before its rows are filled, while the additional and
    // controlled rows are assigned by index without resizing.
    d.edgePoints.resize(2);
    d.edgePoints[0].point = PointRecord{"k1", 0, 3, 100.9, "x"};
    d.edgePoints[1].point = PointRecord{"k2", 100, 3, 101.9, ""};
    d.controlPoints[0].point = PointRecord{"K1", 10, 2, 100.7, "y"};
    d.controlPoints[0].hekt = 0;
    d.controlPoints[0].metr = 10;
    return d;
}

// Plays the work table: it keeps each accepted record in call order and can renumber a point or
// start refusing. The function from fn() captures this object by pointer, so the Recorder must
// outlive it.
struct Recorder {
    std::vector<PointRecord> stored;
    // Numbers the store gives another number.
    std::string renumberFrom, renumberTo;
    // A negative value switches the refusal off.
    int abortAfter = -1;
    RouteStoreFn fn() {
        return [this](PointRecord p, std::string& number) {
            // Tested before recording, so with abortAfter = 3 three points are kept, and the
            // fourth call and any later one return false.
            if (abortAfter >= 0 && static_cast<int>(stored.size()) >= abortAfter) return false;
            // The new number goes out only through the reference. The record kept in stored still
            // has the number it was offered with.
            if (p.number == renumberFrom) number = renumberTo;
            stored.push_back(p);
            return true;
        };
    }
    std::vector<std::string> numbers() const {
        std::vector<std::string> out;
        for (const PointRecord& p : stored) out.push_back(p.number);
        return out;
    }
};

// Tag 0 takes the tables in the fixed order main, intermediate, additional, edge, controlled. Tags
// 1 to 5 take one of them each, so tag 0 must give 2 + 2 + 1 + 2 + 1 = 8 points.
TEST(RouteStore, EachMenuItemStoresOnlyWhatItChose) {
    struct Case {
        int tag;
        std::vector<std::string> numbers;
    };
    const Case cases[] = {
        {0, {"PP", "KP", "1", "3", "D1", "k1", "k2", "K1"}},
        {1, {"PP", "KP"}},
        {2, {"1", "3"}},
        {3, {"D1"}},
        {4, {"k1", "k2"}},
        {5, {"K1"}},
    };
    // Both settings of GL_POSR must give the same points in the same order.
    for (bool glPosr : {true, false}) {
        for (const Case& c : cases) {
            RouteData d = route();
            d.options.GL_POSR = glPosr;
            Recorder r;
            EXPECT_EQ(StoreRoutePoints(d, SelectionOfTag(c.tag), r.fn()), static_cast<int>(c.numbers.size()));
            EXPECT_EQ(r.numbers(), c.numbers) << "tag " << c.tag << " GL_POSR " << glPosr;
        }
    }
}

TEST(RouteStore, WhatEachPointCarries) {
    RouteData d = route();
    Recorder r;
    StoreRoutePoints(d, SelectionOfTag(0), r.fn());
    // Stops the test if the count differs, since the indexes below reach 7. Positions 0 and 1 are
    // main points, 2 and 3 intermediate, 4 additional, 5 and 6 edge, 7 controlled.
    ASSERT_EQ(r.stored.size(), 8u);
    // Main points without height and code; the others keep their height.
    EXPECT_EQ(r.stored[0].H, NoValue);
    EXPECT_EQ(r.stored[0].code, "");
    EXPECT_DOUBLE_EQ(r.stored[2].H, 101);
    EXPECT_EQ(r.stored[2].code, "");
    // "k1" went in with code "x", so an empty code here shows it was dropped on the way to the
    // store.
    EXPECT_EQ(r.stored[5].code, "");
    EXPECT_DOUBLE_EQ(r.stored[5].H, 100.9);
    EXPECT_DOUBLE_EQ(r.stored[7].H, 100.7);
    EXPECT_EQ(r.stored[7].code, "");
    // The rows without X or Y did not end the walk: "3" after them was stored.
    EXPECT_EQ(r.stored[3].number, "3");
}

TEST(RouteStore, ARenumberedPointShowsItsNewNumber) {
    for (const char* from : {"PP", "3", "k2", "K1"}) {
        RouteData d = route();
        Recorder r;
        r.renumberFrom = from;
        r.renumberTo = "N77";
        StoreRoutePoints(d, SelectionOfTag(0), r.fn());
        // Row 3 of the intermediate table holds "3", although it is only the second one stored
        // from there. The new number must therefore be written back by table row and not by store
        // position.
        const std::vector<std::string> shown = {d.mainPoints[0].point.number, d.intermediate[3].point.number,
                                                d.edgePoints[1].point.number, d.controlPoints[0].point.number};
        int renumbered = 0;
        // Each comparison adds 0 or 1. A total of exactly one proves that the renamed row changed
        // and the three other rows did not.
        for (const std::string& n : shown) renumbered += n == "N77";
        EXPECT_EQ(renumbered, 1) << from;
    }
    // The main point's written-back row keeps its emptied height and code.
    RouteData d = route();
    Recorder r;
    r.renumberFrom = "PP";
    r.renumberTo = "PP1";
    StoreRoutePoints(d, SelectionOfTag(1), r.fn());
    EXPECT_EQ(d.mainPoints[0].point.number, "PP1");
    EXPECT_EQ(d.mainPoints[0].point.H, NoValue);
    EXPECT_EQ(d.mainPoints[0].point.code, "");
    EXPECT_DOUBLE_EQ(d.mainPoints[1].point.H, 102);  // not renumbered: untouched
}

TEST(RouteStore, AfterAnAbortNothingMoreIsStored) {
    RouteData d = route();
    Recorder r;
    r.abortAfter = 3;
    // The refused fourth point, "3", is not counted: the result is the number of accepted points.
    EXPECT_EQ(StoreRoutePoints(d, SelectionOfTag(0), r.fn()), 3);
    EXPECT_EQ(r.numbers(), (std::vector<std::string>{"PP", "KP", "1"}));
}

TEST(RouteStore, EmptyTablesStoreNothing) {
    RouteData d;
    Recorder r;
    EXPECT_EQ(StoreRoutePoints(d, SelectionOfTag(0), r.fn()), 0);
    EXPECT_TRUE(r.stored.empty());
}

TEST(RouteMapTransfer, AxisOffsetsAndEdgeEachTheirOwnLine) {
    RouteData d;
    // Kinds 10 and 11 form the offset lines at Y = 5 and Y = -5, each apart from the axis. The row
    // without X and the one following it must not lengthen the axis, which stays at three points.
    d.intermediate = {point("1", 0, 0, 0, KindStraight), point("2", 10, 0, 0, KindArc), point("3", 20, 0, 0, KindClothoid2),
                      point("", 0, 5, 0, 10), point("", 20, 5, 0, 10), point("", 0, -5, 0, 11), point("", 20, -5, 0, 11),
                      point("x", NoValue, 1, 0, 0), point("after", 1, 1, 0, 0)};
    std::vector<kavro::edits::RouteLine> lines = RouteMapLines(d);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].size(), 3u);
    EXPECT_EQ(lines[0][1].Number, "2");
    EXPECT_DOUBLE_EQ(lines[1][1].X, 20);
    EXPECT_DOUBLE_EQ(lines[1][1].Y, 5);
    EXPECT_EQ(lines[2].size(), 2u);
    EXPECT_DOUBLE_EQ(lines[2][0].Y, -5);
    // Only two of the three edge rows get coordinates. The edge line comes last and must have two
    // points, so the empty row adds none.
    d.edgePoints.resize(3);
    d.edgePoints[0].point = PointRecord{"k1", 0, 7, 0, ""};
    d.edgePoints[1].point = PointRecord{"k2", 20, 7, 0, ""};
    lines = RouteMapLines(d);
    ASSERT_EQ(lines.size(), 4u);
    ASSERT_EQ(lines[3].size(), 2u);
    EXPECT_EQ(lines[3][1].Number, "k2");
    // No axis: no line at all.
    EXPECT_TRUE(RouteMapLines(RouteData{}).empty());
}

}  // namespace routestore_test
