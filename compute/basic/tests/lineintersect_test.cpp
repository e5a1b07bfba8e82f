/*
 * Checks the five intersection pages (lines, sheet frame, line with circle, two circles, circle
 * through three points) in computing, task files, reports and sketches. A test fills an
 * IntersectionTask, calls a compute function and reads the results from the same task, while a
 * RecordingStore collects the points handed out for storing; passing {} stores nothing. Messages
 * shown to the user are read back through ui_. X runs north and Y east, so the right side of a
 * line running east is towards smaller X. Radii and line shifts travel in the H field of a point.
 */
#include "compute/basic/lineintersect.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "compute/basic/tests/azimuths_test_support.h"
#include "core/reports/rtfconvert.h"
#include "platform/ini/bigini.h"
#include "settings/reportoutput.h"

using namespace kavro::calc;
using calc_test::pt;
using calc_test::RecordingStore;

namespace {

// Stands for an empty field. Results that were not computed hold it, and task files show it as
// 1e20.
constexpr double No = 1e20;

// A row with both lines given (the first may be left out).
LineRow row(std::string s1, double xs1, double ys1, std::string e1, double xe1, double ye1, std::string s2, double xs2,
            double ys2, std::string e2, double xe2, double ye2, std::string result) {
    LineRow r;
    r.StartNumber1 = std::move(s1);
    r.StartX1 = xs1;
    r.StartY1 = ys1;
    r.EndNumber1 = std::move(e1);
    r.EndX1 = xe1;
    r.EndY1 = ye1;
    r.StartNumber2 = std::move(s2);
    r.StartX2 = xs2;
    r.StartY2 = ys2;
    r.EndNumber2 = std::move(e2);
    r.EndX2 = xe2;
    r.EndY2 = ye2;
    r.ResultNumber = std::move(result);
    return r;
}

// A row without a first line of its own, which makes it use the first line given above it. In row
// 1 there is none to use, and the row is skipped.
LineRow secondOnly(std::string s2, double xs2, double ys2, std::string e2, double xe2, double ye2, std::string result) {
    return row("", No, No, "", No, No, std::move(s2), xs2, ys2, std::move(e2), xe2, ye2, std::move(result));
}

// A task with a frame of 100 m by 100 m: X from 0 to 100, Y from 0 to 100.
IntersectionTask frameTask(double xs, double ys, double xe, double ye) {
    IntersectionTask t;
    t.Frame.LineStart = pt("1", xs, ys);
    t.Frame.LineEnd = pt("2", xe, ye);
    t.Frame.Intersection1.number = "P1";
    t.Frame.Intersection2.number = "P2";
    // The corners are north-west and south-east: upper left has the largest X and the smallest Y,
    // lower right the reverse.
    t.Frame.FrameUpperLeftX = 100;
    t.Frame.FrameUpperLeftY = 0;
    t.Frame.FrameLowerRightX = 0;
    t.Frame.FrameLowerRightY = 100;
    return t;
}

// Copies the 8 bytes as they lie in memory. The string must already be long enough, since nothing
// here makes it grow.
void putDouble(std::string& out, std::size_t at, double v) { std::memcpy(&out[at], &v, 8); }
// Writes a length byte and then the characters, without an end mark. The bytes after them stay as
// they were, and a text too long for its field would run into the next one.
void putText(std::string& out, std::size_t at, const std::string& t) {
    out[at] = static_cast<char>(t.size());
    std::memcpy(&out[at + 1], t.data(), t.size());
}

// Adds settings to the scratch folder. GoogleTest makes a new fixture for each test, so a change
// to s_, such as switching to degrees, does not reach the next one.
class Intersections : public calc_test::ScratchFolder {
protected:
    IntersectionSettings s_;
};

}  // namespace

TEST_F(Intersections, TwoCirclesMeetRightOfTheLineOfCentresFirst) {
    IntersectionTask t;
    // H is the radius here. The centres are 10 apart and both radii are 10, so the crossings lie
    // at Y = 5, sqrt(100 - 25) = 8.660254 to either side. The line of centres runs east, so its
    // right side is negative X, and that crossing comes first.
    t.CircleRows[0] = pt("1", 0, 0, 10);
    t.CircleRows[1] = pt("2", 0, 10, 10);
    t.CircleRows[2].number = "3";
    t.CircleRows[3].number = "4";
    RecordingStore store;
    // std::ref hands over the store itself. A copy would collect the points where the test could
    // not see them.
    ASSERT_TRUE(ComputeCircleIntersection(t, std::ref(store)));
    EXPECT_NEAR(t.CircleRows[2].X, -8.660254, 1e-6);
    EXPECT_NEAR(t.CircleRows[2].Y, 5, 1e-9);
    EXPECT_NEAR(t.CircleRows[3].X, 8.660254, 1e-6);
    EXPECT_NEAR(t.CircleRows[3].Y, 5, 1e-9);
    EXPECT_EQ(store.numbers(), (std::vector<std::string>{"1", "2", "3", "4"}));
    for (const PointRecord& p : store.stored) EXPECT_EQ(p.H, No) << p.number;  // radii are no heights

    // Apart, or one inside the other: nothing changes, nothing is stored.
    for (double r2 : {2.0, 30.0}) {
        IntersectionTask apart = t;
        // Radius 2 at distance 1 lies inside the circle of radius 10, since 1 < 10 - 2. Radius 30
        // at distance 50 stays clear of it, since 50 > 10 + 30.
        apart.CircleRows[1].Y = r2 == 2 ? 1 : 50;
        apart.CircleRows[1].H = r2;
        RecordingStore none;
        EXPECT_FALSE(ComputeCircleIntersection(apart, std::ref(none)));
        EXPECT_TRUE(none.stored.empty());
        // The copy already held crossings from the successful call, so this shows that a failed
        // one leaves them alone.
        EXPECT_EQ(apart.CircleRows[2].X, t.CircleRows[2].X);
    }
    EXPECT_EQ(shownTexts(), (std::vector<std::string>{"Okręgi nie przecinają się", "Okręgi nie przecinają się"}));
    // Messages add up during a test. Clearing them lets the next check see its own message alone.
    ui_.clear();
    t.CircleRows[1].H = No;
    EXPECT_FALSE(ComputeCircleIntersection(t, {}));
    EXPECT_EQ(shownTexts(), (std::vector<std::string>{"Za mało danych !"}));
}

TEST_F(Intersections, CircleThroughThreePoints) {
    IntersectionTask t;
    // All three points lie at distance 1 from (1, 0), which makes it the centre.
    t.ThreePointRows[0] = pt("1", 0, 0);
    t.ThreePointRows[1] = pt("2", 1, 1);
    t.ThreePointRows[2] = pt("3", 2, 0);
    t.ThreePointRows[3].number = "S";
    RecordingStore store;
    ASSERT_TRUE(ComputeThreePointCircle(t, std::ref(store)));
    EXPECT_NEAR(t.ThreePointRows[3].X, 1, 1e-12);
    EXPECT_NEAR(t.ThreePointRows[3].Y, 0, 1e-12);
    EXPECT_NEAR(t.CircleRadius, 1, 1e-12);
    EXPECT_EQ(store.numbers(), (std::vector<std::string>{"1", "2", "3", "S"}));

    // Three points on a line have no circle: the centre stays, nothing is stored.
    t.ThreePointRows[2] = pt("3", 2, 2);
    RecordingStore none;
    EXPECT_FALSE(ComputeThreePointCircle(t, std::ref(none)));
    EXPECT_TRUE(none.stored.empty());
    EXPECT_NEAR(t.ThreePointRows[3].X, 1, 1e-12);
    EXPECT_NEAR(t.CircleRadius, 1, 1e-12);
    // A missing coordinate is reported as too little data, a different message from that for
    // points on one line.
    t.ThreePointRows[1].Y = No;
    EXPECT_FALSE(ComputeThreePointCircle(t, std::ref(none)));
    EXPECT_EQ(shownTexts(), (std::vector<std::string>{"Punkty leżą na jednej prostej !", "Za mało danych !"}));
}

TEST_F(Intersections, LineAndCircle) {
    struct Case {
        PointRecord start, end;
        double radius, shift;
        double X1, Y1, X2, Y2;
    } cases[] = {
        // The crossing met first from the start is intersection 1.
        {pt("1", 0, -10), pt("2", 0, 10), 5, No, 0, -5, 0, 5},
        {pt("1", 0, 10), pt("2", 0, -10), 5, No, 0, 5, 0, -5},
        // Shifted 3 m to the right of the line running east: X = -3.
        {pt("1", 0, -10), pt("2", 0, 10), 5, 3, -3, -4, -3, 4},
        // A tangent: two equal points.
        {pt("1", 5, -10), pt("2", 5, 10), 5, No, 5, 0, 5, 0},
    };
    for (const Case& c : cases) {
        IntersectionTask t;
        t.LineCircleRows[0] = c.start;
        t.LineCircleRows[1] = c.end;
        // The shift of the line travels in H of its end point, the radius in H of the centre. It
        // is set after the row is copied, or the copy would overwrite it.
        t.LineCircleRows[1].H = c.shift;
        t.LineCircleRows[2] = pt("S", 0, 0, c.radius);
        RecordingStore store;
        ASSERT_TRUE(ComputeLineCircleIntersection(t, s_, std::ref(store)));
        EXPECT_NEAR(t.LineCircleRows[3].X, c.X1, 1e-6);
        EXPECT_NEAR(t.LineCircleRows[3].Y, c.Y1, 1e-6);
        EXPECT_NEAR(t.LineCircleRows[4].X, c.X2, 1e-6);
        EXPECT_NEAR(t.LineCircleRows[4].Y, c.Y2, 1e-6);
        // Two line points, the centre and two crossings. A tangent stores both of its equal points
        // too.
        EXPECT_EQ(store.stored.size(), 5u);
    }
    EXPECT_TRUE(ui_.shown().empty());

    IntersectionTask t;
    t.LineCircleRows[0] = pt("1", 0, -10);
    t.LineCircleRows[1] = pt("2", 0, 10);
    // Three failures follow, in the order of the messages below: no radius, then a centre 20 m
    // from the line with radius 5, then a start point without X.
    t.LineCircleRows[2] = pt("S", 20, 0, No);
    RecordingStore store;
    EXPECT_FALSE(ComputeLineCircleIntersection(t, s_, std::ref(store)));
    t.LineCircleRows[2].H = 5;
    EXPECT_FALSE(ComputeLineCircleIntersection(t, s_, std::ref(store)));
    t.LineCircleRows[0].X = No;
    EXPECT_FALSE(ComputeLineCircleIntersection(t, s_, std::ref(store)));
    EXPECT_TRUE(store.stored.empty());
    EXPECT_EQ(t.LineCircleRows[3].X, No);
    EXPECT_EQ(shownTexts(),
              (std::vector<std::string>{"Brak promienia !", "Figury nie przecinają się", "Za mało danych !"}));
}

TEST_F(Intersections, PairsOfLines) {
    // Line 1 runs north along Y = 0, line 2 east along X = 50.
    IntersectionTask t;
    t.LineRows[0] = row("1", 0, 0, "2", 100, 0, "3", 50, -10, "4", 50, 10, "P1");
    // Rows 2 and 3 reuse row 1's first line.
    t.LineRows[1] = secondOnly("5", 20, -10, "6", 20, 10, "P2");
    // X = -30 lies outside the first line's stretch from 0 to 100 and still gives a point, so
    // lines are taken as endless and not as segments.
    t.LineRows[2] = secondOnly("7", -30, -10, "8", -30, 10, "P3");
    t.LineRows[2].Offset1 = 1;  // 1 m east of a line running north
    RecordingStore store;
    ASSERT_TRUE(ComputeLineIntersections(t, false, s_, std::ref(store)));
    EXPECT_NEAR(t.LineRows[0].ResultX, 50, 1e-9);
    EXPECT_NEAR(t.LineRows[0].ResultY, 0, 1e-9);
    EXPECT_NEAR(t.LineRows[1].ResultX, 20, 1e-9);
    EXPECT_NEAR(t.LineRows[2].ResultY, 1, 1e-9);
    // The points of the shared first line are stored with row 1. Rows 2 and 3 add just their own
    // second line and result.
    EXPECT_EQ(store.numbers(),
              (std::vector<std::string>{"1", "2", "3", "4", "P1", "5", "6", "P2", "7", "8", "P3"}));

    // The same first line running south: 1 m west.
    IntersectionTask south;
    south.LineRows[0] = row("1", 100, 0, "2", 0, 0, "3", 50, -10, "4", 50, 10, "P1");
    // A positive offset goes to the right as seen along the line, so turning the line round moves
    // it to the other side.
    south.LineRows[0].Offset1 = 1;
    ComputeLineIntersections(south, false, s_, {});
    EXPECT_NEAR(south.LineRows[0].ResultY, -1, 1e-9);
}

TEST_F(Intersections, TurnedLinesAboutTheMiddleOrTheStart) {
    // First line north from (0,0) to (100,0), turned 100 g clockwise: it runs
    // east through its middle (X = 50) or through its start (X = 0). The
    // second line runs north along Y = 30.
    struct Case {
        bool aboutStart;
        double X;
    } cases[] = {{false, 50}, {true, 0}};
    for (const Case& c : cases) {
        IntersectionTask t;
        t.LineRows[0] = row("1", 0, 0, "2", 100, 0, "3", -100, 30, "4", 100, 30, "P");
        t.LineRows[0].Angle1 = 100;
        RecordingStore store;
        // After the quarter turn the first line keeps a constant X, that of the point it turns
        // about, and it meets the second line at Y = 30.
        ASSERT_TRUE(ComputeLineIntersections(t, c.aboutStart, s_, std::ref(store)));
        EXPECT_NEAR(t.LineRows[0].ResultX, c.X, 1e-9);
        EXPECT_NEAR(t.LineRows[0].ResultY, 30, 1e-9);
        // The stored line points keep their typed coordinates.
        EXPECT_EQ(store.stored[1].X, 100);
        EXPECT_EQ(t.LineRows[0].EndX1, 100);
    }
    // Degrees: 90° is the same quarter turn.
    IntersectionTask t;
    t.LineRows[0] = row("1", 0, 0, "2", 100, 0, "3", -100, 30, "4", 100, 30, "P");
    t.LineRows[0].Angle1 = 90;
    s_.geometry.AnglesInGrads = false;
    ComputeLineIntersections(t, false, s_, {});
    EXPECT_NEAR(t.LineRows[0].ResultX, 50, 1e-9);
}

TEST_F(Intersections, ParallelRowsAreSkippedAndAnIncompleteRowEndsTheList) {
    IntersectionTask t;
    t.LineRows[0] = row("1", 0, 0, "2", 100, 0, "3", 0, 10, "4", 100, 10, "P1");  // parallel
    t.LineRows[1] = secondOnly("5", 20, -10, "6", 20, 10, "P2");
    t.LineRows[2] = secondOnly("7", 30, -10, "8", 30, No, "P3");  // lacks EndY2
    t.LineRows[3] = secondOnly("9", 40, -10, "10", 40, 10, "P4");
    // The count stops at the first incomplete row, so row 4 is not reached although it is
    // complete. Row 1 does count: its data are all there, its lines just never cross.
    EXPECT_EQ(LineRowCount(t), 2);
    RecordingStore store;
    // One row with a result is enough for true, even though row 1 fails.
    ASSERT_TRUE(ComputeLineIntersections(t, false, s_, std::ref(store)));
    EXPECT_EQ(t.LineRows[0].ResultX, No);
    // Row 1 has no result, yet its first line still serves row 2, which crosses it at X = 20.
    EXPECT_NEAR(t.LineRows[1].ResultX, 20, 1e-9);
    EXPECT_EQ(t.LineRows[3].ResultX, No);
    // Row 1's first line is stored with row 1 only, which failed.
    EXPECT_EQ(store.numbers(), (std::vector<std::string>{"5", "6", "P2"}));
    // There is one message in all, although rows 1 and 3 both end without a result.
    ASSERT_EQ(ui_.shown().size(), 1u);

    // A first row without a line of its own is skipped.
    IntersectionTask lone;
    lone.LineRows[0] = secondOnly("5", 20, -10, "6", 20, 10, "P2");
    EXPECT_FALSE(ComputeLineIntersections(lone, false, s_, {}));
    EXPECT_EQ(lone.LineRows[0].ResultX, No);
}

TEST_F(Intersections, SegmentAndSheetFrame) {
    // The frame is the square from (0, 0) to (100, 100). In the first two cases the southern
    // crossing comes first whichever way the segment runs, whereas on the line and circle page the
    // direction decides. Only the segment itself counts, not its extension: the one that ends
    // inside stops at Y = 50 and so has a single crossing, at Y = 0.
    struct Case {
        const char* what;
        double xs, ys, xe, ye;
        int points;
        double X1, Y1, X2, Y2;
    } cases[] = {
        {"south to north", -10, 50, 110, 50, 2, 0, 50, 100, 50},
        {"north to south", 110, 50, -10, 50, 2, 0, 50, 100, 50},
        {"ends inside", 50, -20, 50, 50, 1, 50, 0, No, No},
        {"outside", 150, -20, 150, 50, 0, No, No, No, No},
        // Through the south-west corner and out across the north side: the
        // corner counts once.
        {"through a corner", -10, -5, 150, 75, 2, 0, 0, 100, 50},
        {"corner to corner", -10, -10, 110, 110, 2, 0, 0, 100, 100},
    };
    // In the first corner case Y grows by 80 over 160 m of X, half a metre for each metre. The
    // segment passes (0, 0), which lies on two sides of the frame at once, and leaves at (100,
    // 50).
    for (const Case& c : cases) {
        IntersectionTask t = frameTask(c.xs, c.ys, c.xe, c.ye);
        RecordingStore store;
        EXPECT_EQ(ComputeSheetFrameIntersections(t, std::ref(store)), c.points > 0) << c.what;
        // The two ends of the segment are stored even when there is no crossing and the function
        // returns false.
        EXPECT_EQ(store.stored.size(), 2u + c.points) << c.what;
        if (c.points == 0) {
            EXPECT_EQ(t.Frame.Intersection1.X, No) << c.what;
            continue;
        }
        EXPECT_NEAR(t.Frame.Intersection1.X, c.X1, 1e-9) << c.what;
        EXPECT_NEAR(t.Frame.Intersection1.Y, c.Y1, 1e-9) << c.what;
        if (c.points == 2) {
            EXPECT_NEAR(t.Frame.Intersection2.X, c.X2, 1e-9) << c.what;
            EXPECT_NEAR(t.Frame.Intersection2.Y, c.Y2, 1e-9) << c.what;
        } else {
            EXPECT_EQ(t.Frame.Intersection2.X, No) << c.what;
        }
    }
    // A segment that misses the frame is no error for the user: false is returned without a
    // message.
    EXPECT_TRUE(ui_.shown().empty());
}

// The first four numbers are the ends of the segment, the last two the point. The end itself
// belongs to the segment; a point 1 cm beyond it or 10 cm beside it does not.
TEST(IntersectionsGeometry, PointOnSegment) {
    EXPECT_TRUE(PointOnSegment(0, 0, 10, 0, 5, 0));
    EXPECT_TRUE(PointOnSegment(0, 0, 10, 0, 10, 0));
    EXPECT_FALSE(PointOnSegment(0, 0, 10, 0, 10.01, 0));
    EXPECT_FALSE(PointOnSegment(0, 0, 10, 0, 5, 0.1));
}

TEST_F(Intersections, TaskFileRoundTripOfAllPages) {
    IntersectionTask t;
    t.LineRows[0] = row("101", 100.5, 200, "102", 300, 250.25, "201", 150, 100, "202", 150, 400, "301");
    t.LineRows[0].Offset1 = 1.5;
    t.LineRows[0].StartCode1 = "AB";
    t.LineRows[1] = secondOnly("203", 0, 50, "204", 300, 50, "302");
    // Five decimals on purpose, because the file keeps four: 12.34567 comes back as 12.3457. The
    // computed task is given the rounded angle before it is computed, or its results would differ
    // from those worked out after reading.
    t.LineRows[1].Angle2 = 12.34567;
    t.LineRows[1].Angle1 = 100;
    t.Frame = frameTask(-10, 50, 110, 50).Frame;
    t.Frame.SheetDesignation = "5.125.30";
    t.LineCircleRows[0] = pt("1", 0, -10);
    t.LineCircleRows[1] = pt("2", 0, 10, 3);
    t.LineCircleRows[2] = pt("S", 0, 0, 5, "KOD");
    t.CircleRows[0] = pt("C1", 0, 0, 10);
    t.CircleRows[1] = pt("C2", 0, 10, 10);
    t.ThreePointRows[0] = pt("1", 0, 0);
    t.ThreePointRows[1] = pt("2", 1, 1);
    t.ThreePointRows[2] = pt("3", 2, 0);
    IntersectionTask computed = t;
    computed.LineRows[1].Angle2 = 12.3457;  // as the file keeps it
    for (int page = 0; page < 5; ++page) ComputeIntersectionPage(computed, page, false, s_, {});

    // Saved with its results, so that the checks after reading show which of them the file keeps
    // and which must be computed again.
    SaveIntersectionTaskFile(path("zad.prz"), computed, 2);
    const std::string text = read("zad.prz");
    // Section 1 is the first row. Empty codes are left out, so keys 6, 10 and 14 are missing here,
    // whereas an empty number or coordinate is written, as section 2 shows.
    EXPECT_NE(text.find("[1]\r\n1=101\r\n2=AB\r\n3=100.5\r\n4=200\r\n5=102\r\n7=300\r\n8=250.25\r\n9=201\r\n11=150\r\n"
                        "12=100\r\n13=202\r\n15=150\r\n16=400\r\n17=301\r\n19=1.5\r\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("[2]\r\n1=\r\n3=1e20\r\n4=1e20\r\n5=\r\n7=1e20\r\n8=1e20\r\n"), std::string::npos);
    EXPECT_NE(text.find("21=100\r\n22=12.3457"), std::string::npos);
    EXPECT_NE(text.find("53=5"), std::string::npos);  // the radius of the circle page
    EXPECT_NE(text.find("52=3"), std::string::npos);  // its shift
    // In this section the field digit comes before the row digit: 11 is the number of row 1, 31
    // its X, 41 its Y and 51 its radius.
    EXPECT_NE(text.find("[B]\r\n11=C1\r\n31=0\r\n41=0\r\n51=10\r\n"), std::string::npos);
    // Two rows are filled, so there must be no section for a third.
    EXPECT_EQ(text.find("[3]"), std::string::npos);

    IntersectionTask back;
    ReadIntersectionTaskFile(path("zad.prz"), back);
    // The empty number and the 1e20 coordinates have to read as no first line at all, or row 2
    // would stop using the line of row 1.
    EXPECT_FALSE(back.LineRows[1].HasOwnFirstLine());
    EXPECT_EQ(back.LineRows[0].ResultX, No);        // computed again after reading
    EXPECT_EQ(back.LineCircleRows[3].X, No);
    EXPECT_NEAR(back.Frame.Intersection2.X, 100, 1e-9);  // the frame page keeps its points
    EXPECT_NEAR(back.ThreePointRows[3].X, 1, 1e-9);      // and the three-point page its centre
    // The centre is kept but its radius is not, so the radius stays empty until the page is
    // computed again below.
    EXPECT_EQ(back.CircleRadius, No);
    EXPECT_EQ(back.Frame.SheetDesignation, "5.125.30");
    EXPECT_EQ(back.LineCircleRows[2].code, "KOD");
    for (int page = 0; page < 5; ++page) ComputeIntersectionPage(back, page, false, s_, {});
    for (int i = 0; i < 2; ++i) {
        EXPECT_NEAR(back.LineRows[i].ResultX, computed.LineRows[i].ResultX, 1e-9) << i;
        EXPECT_NEAR(back.LineRows[i].ResultY, computed.LineRows[i].ResultY, 1e-9) << i;
    }
    EXPECT_NEAR(back.LineRows[1].Angle2, 12.3457, 1e-12);
    for (int i = 3; i < 5; ++i) EXPECT_NEAR(back.LineCircleRows[i].Y, computed.LineCircleRows[i].Y, 1e-9);
    EXPECT_NEAR(back.CircleRows[2].X, computed.CircleRows[2].X, 1e-9);
    EXPECT_NEAR(back.CircleRadius, 1, 1e-9);
}

// The older files are records of one fixed size with fields at fixed offsets: texts as putText
// lays them out, and 8-byte doubles from offset 88 on in the records for rows.
TEST_F(Intersections, OlderBinaryTasks) {
    // Five records: three rows, the frame page's points, its frame.
    std::string bytes(5 * kOldIntersectionRecordSize, '\0');
    for (int i = 0; i < 3; ++i) {
        const std::size_t at = i * kOldIntersectionRecordSize;
        putText(bytes, at, "A" + std::to_string(i));
        putText(bytes, at + 44, "R" + std::to_string(i));
        putText(bytes, at + 55, "K");
        // Index 4 is the start X of the second line, so 50.0 + i gives 51 for row 2, and index 10
        // is the offset of the first line, 0.5.
        const double v[12] = {0, 0, 100, 0, 50.0 + i, -10, 50.0 + i, 10, 1, 2, 0.5, No};
        for (int k = 0; k < 12; ++k) putDouble(bytes, at + 88 + 8 * k, v[k]);
    }
    const std::size_t p = 3 * kOldIntersectionRecordSize, q = 4 * kOldIntersectionRecordSize;
    putText(bytes, p, "S");
    putText(bytes, p + 11, "E");
    putDouble(bytes, p + 88, 5);
    putDouble(bytes, p + 96, 6);
    putDouble(bytes, p + 104, 7);
    // An infinite value has to come back as an empty field, or it would spread through every later
    // calculation with this point.
    putDouble(bytes, p + 112, std::numeric_limits<double>::infinity());
    putText(bytes, q + 33, "5.125.30");
    // The first of these four values is the upper left X of the frame, the last its lower right Y.
    putDouble(bytes, q + 136, 600);
    putDouble(bytes, q + 144, 100);
    putDouble(bytes, q + 152, 0);
    putDouble(bytes, q + 160, 900);
    write("old.prz", bytes);

    IntersectionTask t;
    ReadIntersectionTaskFile(path("old.prz"), t);
    EXPECT_EQ(LineRowCount(t), 3);
    EXPECT_EQ(t.LineRows[2].StartNumber1, "A2");
    EXPECT_EQ(t.LineRows[2].ResultNumber, "R2");
    EXPECT_EQ(t.LineRows[0].StartCode1, "K");
    EXPECT_EQ(t.LineRows[1].StartX2, 51);
    EXPECT_EQ(t.LineRows[0].Offset1, 0.5);
    EXPECT_EQ(t.LineRows[0].Angle1, No);
    EXPECT_EQ(t.Frame.LineStart.number, "S");
    EXPECT_EQ(t.Frame.LineEnd.X, 7);
    EXPECT_EQ(t.Frame.LineEnd.Y, No);  // not a number in the file
    EXPECT_EQ(t.Frame.SheetDesignation, "5.125.30");
    EXPECT_EQ(t.Frame.FrameUpperLeftX, 600);
    EXPECT_EQ(t.Frame.FrameLowerRightY, 900);

    // One record holds no frame: nothing is read.
    write("short.prz", bytes.substr(0, kOldIntersectionRecordSize));
    // t still holds the three rows of the file before, so the zero below shows that reading clears
    // the task even when it takes nothing from the file.
    ReadIntersectionTaskFile(path("short.prz"), t);
    EXPECT_EQ(LineRowCount(t), 0);
    EXPECT_EQ(t.Frame.LineStart.number, "");
}

TEST_F(Intersections, ReportsOfThePages) {
    IntersectionTask t;
    t.LineRows[0] = row("101", 0, 0, "102", 100, 0, "103", 50, -10, "104", 50, 10, "P1");
    t.LineRows[1] = secondOnly("201", 20, -10, "202", 20, 10, "P2");
    t.LineRows[1].Offset2 = 1.5;
    ComputeLineIntersections(t, false, s_, {});
    TReportOutput out;
    // Hides the fixture's write() within this test. It writes the report of one page and counts
    // the sketches asked for instead of drawing them. The report object goes out of scope on
    // return, before the file is read.
    auto write = [&](int page, const std::string& name) {
        TReportFile f;
        f.Rewrite(path(name));
        int sketches = 0;
        WriteIntersectionReport(f, out, t, page, s_, [&](TReportFile&) { ++sketches; });
        return sketches;
    };
    EXPECT_EQ(write(kLinesPage, "p0.tmp"), 2);  // a sketch for every row
    auto l = reportLines("p0.tmp");
    EXPECT_EQ(l[0].text, "^j\"0\"b\"1\"h\"3\"t\"1\"^PRZECIĘCIE PROSTYCH  101-102 ,  103-104");
    EXPECT_EQ(l[0].kind, kReportTitle);
    EXPECT_EQ(l[1].text, "^j\"0\"b\"0\"h\"2.2\"^");
    // 63 dashes with the Odcinki column. The table of row 2 goes without that column, and 63 - 14
    // - 1 for its border leaves the 48 checked further down.
    EXPECT_EQ(l[2].text, std::string(63, '-'));
    EXPECT_EQ(l[3].text, "^j\"1\"b\"1\"^|     Nr     |        X       |        Y       |    Odcinki   |");
    EXPECT_EQ(l[4].text, "^j\"2\"b\"0\"^");
    // 50.00 is the distance from point 101 at (0, 0) to the crossing P1 at (50, 0).
    EXPECT_EQ(l[6].text, "|         101|             0.00 |             0.00 |        50.00 |");
    EXPECT_EQ(l[11].text, "|          P1|            50.00 |             0.00 |              |");
    EXPECT_EQ(l[12].kind, kReportEnd);
    // Row 2: a kind-5 heading with the reused first line, the shift, the narrow table.
    EXPECT_EQ(l[13].text, "^j\"0\"^PRZECIĘCIE PROSTYCH  101-102 ,  201-202");
    EXPECT_EQ(l[13].kind, kReportBody);
    EXPECT_EQ(l[15].text, "Przesunięcie prostej 201-202 = 1.50 m");
    EXPECT_EQ(l[16].text, std::string(48, '-'));
    EXPECT_EQ(l[17].text, "^j\"1\"b\"1\"^|     Nr     |        X       |        Y       |");
    EXPECT_EQ(l[20].text, "|         101|             0.00 |             0.00 |");
    EXPECT_EQ(l.back().text, " ");

    // No row: only the closing blank line.
    IntersectionTask empty;
    {
        TReportFile f;
        f.Rewrite(path("none.tmp"));
        // No row is there to ask for a sketch, so an empty callback will do.
        WriteIntersectionReport(f, out, empty, kLinesPage, s_, {});
    }
    ASSERT_EQ(reportLines("none.tmp").size(), 1u);

    t.LineCircleRows[0] = pt("1", 0, -10);
    t.LineCircleRows[1] = pt("2", 0, 10);
    t.LineCircleRows[2] = pt("S", 0, 0, 5, "ZZ");
    t.LineCircleRows[3].number = "3";
    ComputeLineCircleIntersection(t, s_, {});
    write(kLineCirclePage, "p2.tmp");
    l = reportLines("p2.tmp");
    EXPECT_EQ(l[0].text, "^j\"0\"b\"1\"h\"3\"t\"1\"^PRZECIĘCIE PROSTEJ Z OKRĘGIEM");
    EXPECT_EQ(l[1].text, "^b\"0\"h\"2.2\"^");
    EXPECT_EQ(l[2].text, "Promień okręgu = 5.00");  // before the table
    EXPECT_EQ(l[3].text, std::string(69, '-'));
    EXPECT_EQ(l[9].text, "|           S|   ZZ|         0.00|         0.00|Środek okręgu       |");
    EXPECT_EQ(l[10].text, std::string(69, '-'));
    // The line runs east from Y = -10, so it meets the circle at Y = -5 first, and that crossing
    // takes the number of the fourth row.
    EXPECT_EQ(l[11].text, "|           3|     |         0.00|        -5.00|Punkt na przecięciu |");

    t.ThreePointRows[0] = pt("1", 0, 0);
    t.ThreePointRows[1] = pt("2", 1, 1);
    t.ThreePointRows[2] = pt("3", 2, 0);
    ComputeThreePointCircle(t, {});
    write(kThreePointPage, "p4.tmp");
    l = reportLines("p4.tmp");
    EXPECT_EQ(l[2].text, std::string(64, '-'));
    // Counted from the end: the last line closes the report, the radius stands before it, and the
    // end of the table before that.
    EXPECT_EQ(l[l.size() - 2].text, "Promień okręgu = 1.00");  // after the table
    EXPECT_EQ(l[l.size() - 3].kind, kReportEnd);

    // This segment ends inside the frame and crosses it once, at (50, 0), so Intersection2 stays
    // empty and must not get a line in the table.
    t.Frame = frameTask(50, -20, 50, 50).Frame;
    t.Frame.SheetDesignation = "5.125.30";
    ComputeSheetFrameIntersections(t, {});
    write(kSheetFramePage, "p1.tmp");
    l = reportLines("p1.tmp");
    EXPECT_EQ(l[0].text, "^j\"0\"b\"1\"h\"3\"t\"1\"^PRZECIĘCIE Z RAMKĄ SEKCYJNĄ 5.125.30");
    EXPECT_EQ(l[6].text, "|           1|          50.00 |         -20.00 |");
    EXPECT_EQ(l[9].text, "|          P1|          50.00 |           0.00 |");
    EXPECT_EQ(l[10].kind, kReportEnd);  // one crossing: one point line

    t.CircleRows[0] = pt("C1", 0, 0, 10);
    t.CircleRows[1] = pt("C2", 0, 10, 10);
    ComputeCircleIntersection(t, {});
    write(kCirclesPage, "p3.tmp");
    l = reportLines("p3.tmp");
    EXPECT_EQ(l[2].text, "Promień pierwszego okręgu = 10.00");
    EXPECT_EQ(l[3].text, "Promień drugiego okręgu   = 10.00");
    EXPECT_EQ(l[10].text, std::string(74, '-'));

    // The files written above are converted too, which makes this block depend on all five pages
    // having been written before it.
    const std::vector<std::pair<const char*, const char*>> titles = {
        {"p0.tmp", "PRZECIĘCIE PROSTYCH"}, {"p1.tmp", "RAMKĄ"}, {"p2.tmp", "OKRĘGIEM"},
        {"p3.tmp", "DWÓCH OKRĘGÓW"}, {"p4.tmp", "OKRĄG PRZEZ 3 PUNKTY"}};
    for (const auto& [name, expected] : titles) {
        std::string title;
        StyleState state;
        // This converter returns the RTF text and gives the title through the last pointer. A new
        // StyleState for each file keeps styles from carrying over.
        const std::string rtf = ConvertMarkupToRtf(ReadReportFile(path(name)), par_wptools_t{}, state, &title);
        EXPECT_EQ(rtf.rfind("{\\rtf", 0), 0u) << name;
        EXPECT_NE(title.find(expected), std::string::npos) << name << " " << title;
    }
}

TEST_F(Intersections, SketchMarksGivenAndComputedPoints) {
    IntersectionTask t;
    t.LineRows[0] = row("101", 0, 0, "102", 100, 0, "103", 50, -10, "104", 50, 10, "P1");
    t.LineRows[1] = secondOnly("201", 20, -10, "202", 20, 10, "P2");
    ComputeLineIntersections(t, false, s_, {});
    auto d = IntersectionSketch(t, kLinesPage);
    std::vector<std::string> marks;
    for (const auto& p : d.points) marks.push_back(p.number + ":" + p.code);
    // Code 2 marks given points and 1 computed ones. Row 2 uses the first line of row 1, so points
    // 101 and 102 appear once, and three lines are enough: the shared one and one more for each
    // row.
    EXPECT_EQ(marks, (std::vector<std::string>{"101:2", "102:2", "103:2", "104:2", "P1:1", "201:2", "202:2", "P2:1"}));
    EXPECT_EQ(d.lines.size(), 3u);

    t.ThreePointRows[0] = pt("1", 0, 0);
    t.ThreePointRows[1] = pt("2", 1, 1);
    t.ThreePointRows[2] = pt("3", 2, 0);
    t.ThreePointRows[3].number = "S";
    ComputeThreePointCircle(t, {});
    d = IntersectionSketch(t, kThreePointPage);
    // marks is used again, so the entries of the lines page have to go first.
    marks.clear();
    for (const auto& p : d.points) marks.push_back(p.number + ":" + p.code);
    EXPECT_EQ(marks, (std::vector<std::string>{"1:2", "2:2", "3:2", "S:1"}));
    EXPECT_TRUE(d.lines.empty());

    t.Frame = frameTask(50, -20, 50, 50).Frame;
    ComputeSheetFrameIntersections(t, {});
    d = IntersectionSketch(t, kSheetFramePage);
    EXPECT_EQ(d.points.size(), 3u);  // the missing second crossing is left out
    EXPECT_EQ(d.lines.size(), 5u);   // the segment and the four sides
}
