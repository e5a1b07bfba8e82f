// The snap search over the element list, mode by mode.
#include <cmath>

#include "rastereditor/aids/tests/aids_fixture.h"

using namespace aids_test;
using namespace kavro::raids;
using kavro::rdraw::TSGArc;
using kavro::rdraw::TSGEllipse;

namespace {

class SnapSearch : public AidsBox {
protected:
    // An unset `down` stands for a tool that has not been pressed yet; the perpendicular and
    // tangent searches depend on it.
    SnapResult Find(double x, double y, TSGOsnapSetting mode, int divisor = 2,
                    TSGPoint down = kavro::rdraw::UnsetPoint()) {
        const SnapInput in{box.Elements, box.Transformer, construction, TSGPoint{x, y}, down, divisor, true};
        return FindSnapPoint(in, 8, mode);
    }
    int Add(std::unique_ptr<kavro::rdraw::TSGElement> e) { return box.Elements.Add(std::move(e)); }
    // Not owned: the test holds the line and has to keep it alive while Find uses it. Null means
    // no line is being drawn.
    const kavro::rdraw::TSGElement* construction = nullptr;
};

// With divisor 4 the 8-long segment has key points at 0, 2, 4, 6 and 8. From 5.1 the point 6 is
// 0.9 away and 4 is 1.1 away, so 6 wins; 8.2, past the end, gives 8.
TEST_F(SnapSearch, KeyPointsDivideTheHoveredSegment) {
    Add(Line({{0, 0}, {8, 0}}));
    struct Case {
        double x, y;
        int divisor;
        double ex, ey;
    } cases[] = {
        {2.6, 0.1, 4, 2, 0}, {8.2, 0, 4, 8, 0}, {5.1, 0.2, 4, 6, 0}, {3.9, 0, 2, 4, 0},
        {2.6, 0.1, 1, 0, 0},  // one part: the end points
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << " / " << c.divisor);
        const SnapResult r = Find(c.x, c.y, osKeyPoint, c.divisor);
        ASSERT_TRUE(r.snapped);
        ExpectPoint(r.point, c.ex, c.ey);
        EXPECT_EQ(r.element, 0);
    }
    // A divisor of 1 is the end point mode, on any line.
    Add(Line({{100, 100}, {140, 130}, {200, 100}}));
    for (double x : {104.0, 130.0, 150.0, 196.0}) {
        // The formula puts the pointer on the line itself: the first leg rises 30 over 40 (0.75),
        // the second falls 30 over 60 (0.5). At x = 150 that is y = 125.
        const SnapResult k = Find(x, 100 + (x < 140 ? (x - 100) * 0.75 : (200 - x) * 0.5), osKeyPoint, 1);
        const SnapResult e = Find(x, 100 + (x < 140 ? (x - 100) * 0.75 : (200 - x) * 0.5), osEndPoint);
        ASSERT_TRUE(k.snapped && e.snapped);
        ExpectPoint(k.point, e.point.X, e.point.Y);
    }
}

TEST_F(SnapSearch, EndMidNearestAndOriginOnALine) {
    Add(Line({{0, 0}, {100, 0}, {100, 60}}));
    struct Case {
        TSGOsnapSetting mode;
        double x, y, ex, ey;
    } cases[] = {
        {osEndPoint, 30, 2, 0, 0},   {osEndPoint, 70, -2, 100, 0}, {osMidPoint, 70, -2, 50, 0},
        {osMidPoint, 101, 20, 100, 30}, {osNearest, 37, 3, 37, 0}, {osOrigin, 99, 40, 0, 0},
        {osCenter, 50, 1, 0, 0},     // the element's centre, not the segment's middle: below
        {osBisector, 10, 1, 80, 0},  // half of 160 along the line
    };
    // Taken from the element, so the osCenter case follows GetCentre instead of the zeros in its
    // table row.
    const TSGPoint centre = box.Elements.Get(0)->GetCentre();
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.mode) << " at " << c.x << ", " << c.y);
        const SnapResult r = Find(c.x, c.y, c.mode);
        ASSERT_TRUE(r.snapped);
        if (c.mode == osCenter) ExpectPoint(r.point, centre.X, centre.Y);
        else ExpectPoint(r.point, c.ex, c.ey);
    }
    // Both segments meet at (100, 0), and the result names that point as vertex 1.
    const SnapResult v = Find(98, 1, osEndPoint);
    EXPECT_EQ(v.vertex, 1);
    EXPECT_TRUE(v.onElement);
    ExpectPoint(v.refStart, 100, 0);
    EXPECT_FALSE(Find(50, 40, osEndPoint).snapped);  // nothing under the pointer
}

TEST_F(SnapSearch, PerpendicularAndParallelGiveTheSegment) {
    Add(Line({{0, 0}, {100, 0}}));
    // The pointer at x = 40 picks the segment and the press at (70, -50) supplies the foot, hence
    // (70, 0) and not (40, 0).
    SnapResult r = Find(40, 2, osPerpend, 2, TSGPoint{70, -50});
    ASSERT_TRUE(r.snapped);
    ExpectPoint(r.point, 70, 0);
    ExpectPoint(r.refStart, 0, 0);
    ExpectPoint(r.refEnd, 100, 0);
    r = Find(40, 2, osPerpend);  // before a press: the pointer's own foot
    ExpectPoint(r.point, 40, 0);
    r = Find(40, 2, osParallel);
    ASSERT_TRUE(r.snapped);
    ExpectPoint(r.point, 40, 0);
    ExpectPoint(r.refEnd, 100, 0);
}

TEST_F(SnapSearch, OnePointElements) {
    Add(Line({{10, 10}}));
    // These four modes need a segment or curve and must fail on a single point; the six below fall
    // back to the point itself.
    for (TSGOsnapSetting m : {osPerpend, osBisector, osTangent, osIntersect})
        EXPECT_FALSE(Find(11, 11, m, 2, TSGPoint{0, 0}).snapped) << int(m);
    for (TSGOsnapSetting m : {osEndPoint, osMidPoint, osNearest, osCenter, osOrigin, osKeyPoint}) {
        const SnapResult r = Find(11, 11, m);
        ASSERT_TRUE(r.snapped) << int(m);
        ExpectPoint(r.point, 10, 10);
    }
}

TEST_F(SnapSearch, ArcsAndEllipses) {
    Add(std::make_unique<TSGArc>(TSGPoint{-50, 0}, TSGPoint{0, -50}, TSGPoint{50, 0}));  // centre (0, 0)
    // On an arc the mid-point mode gives the centre of its circle, not the middle of the curve;
    // the ellipse further down does the same with (150, 120).
    const SnapResult mid = Find(35.2, -35.6, osMidPoint);
    ASSERT_TRUE(mid.snapped);
    ExpectPoint(mid.point, 0, 0, 1e-9);
    // Key points: the arc in divisor parts, here 60° each.
    const SnapResult key = Find(-34, -36, osKeyPoint, 3);
    ASSERT_TRUE(key.snapped);
    ExpectPoint(key.point, -25, -50 * std::sin(M_PI / 3), 1e-6);
    // Tangent needs a press; from (0, -100) the tangents touch at 30° above the X axis.
    EXPECT_FALSE(Find(-43, -25, osTangent).snapped);
    // Radius 50 seen from 100 away: cos = 50 / 100, so the touch points lie 60° off the Y axis, at
    // (±43.3, -25), and the pointer takes the left one. The check allows one unit of error.
    const SnapResult tan = Find(-43, -25, osTangent, 2, TSGPoint{0, -100});
    ASSERT_TRUE(tan.snapped);
    EXPECT_NEAR(tan.point.X, -50 * std::cos(M_PI / 6), 1.0);
    EXPECT_NEAR(tan.point.Y, -50 * std::sin(M_PI / 6), 1.0);

    box.Elements.Clear();
    Add(std::make_unique<TSGEllipse>(TSGPoint{100, 100}, TSGPoint{200, 140}));
    const SnapResult c = Find(200, 121, osMidPoint);
    ASSERT_TRUE(c.snapped);
    ExpectPoint(c.point, 150, 120, 1e-9);
    const SnapResult k = Find(199, 123, osKeyPoint, 2);  // the ellipse in eight parts
    ASSERT_TRUE(k.snapped);
    ExpectPoint(k.point, 200, 120, 1e-9);
}

TEST_F(SnapSearch, KeyPointsOfALineWithAnArc) {
    // An arc over (0, 0), (50, -50), (100, 0), then straight on to (200, 0).
    auto line = std::make_unique<kavro::rdraw::TSGPolyLine>(0, true);
    line->BeginUpdate();
    for (const TSGPoint& p : {TSGPoint{0, 0}, TSGPoint{50, -50}, TSGPoint{100, 0}, TSGPoint{200, 0}}) line->Points.Add(p);
    // Index 0 marks points 0, 1 and 2 as one arc, centre (50, 0) and radius 50. The divisor
    // applies to the arc and to the straight part separately: 4 gives 45° steps on the arc, so
    // (14.6, -35.4), and 25-unit steps on the segment.
    line->GetArcs().Add(0);
    line->EndUpdate();
    Add(std::move(line));
    struct Case {
        double x, y;
        int divisor;
        double ex, ey;
    } cases[] = {
        {52, -49, 2, 50, -50},                                    // the arc in two parts
        {148, 2, 2, 150, 0},                                      // the straight segment in two
        {16, -34, 4, 50 - 50 / std::sqrt(2.0), -50 / std::sqrt(2.0)},  // the arc in four
        {126, 1, 4, 125, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.y << " / " << c.divisor);
        const SnapResult r = Find(c.x, c.y, osKeyPoint, c.divisor);
        ASSERT_TRUE(r.snapped);
        ExpectPoint(r.point, c.ex, c.ey, 1e-6);
    }
}

TEST_F(SnapSearch, IntersectionOfTwoLinesUnderThePointer) {
    Add(Line({{0, 0}, {100, 100}}));
    Add(Line({{0, 100}, {100, 0}}));
    SnapResult r = Find(52, 49, osIntersect);
    ASSERT_TRUE(r.snapped);
    ExpectPoint(r.point, 50, 50);
    EXPECT_EQ(r.element, 1);  // the topmost
    box.Elements.Clear();
    Add(Line({{0, 0}, {100, 0}}));
    // Parallel lines, both 1.5 from the pointer: two candidates in reach but no crossing.
    Add(Line({{0, 3}, {100, 3}}));
    EXPECT_FALSE(Find(50, 1.5, osIntersect).snapped);
    box.Elements.Clear();
    Add(Line({{0, 0}, {100, 0}}));
    EXPECT_FALSE(Find(50, 1, osIntersect).snapped);  // one line alone
}

TEST_F(SnapSearch, TheLineUnderConstructionSnapsToItsEarlierPoints) {
    // Placed so far: (0, 0), (100, 0), (100, 100); the last point follows the pointer.
    auto own = Line({{0, 0}, {100, 0}, {100, 100}, {3, 2}});
    construction = own.get();
    SnapResult r = Find(3, 2, osEndPoint);
    ASSERT_TRUE(r.snapped);
    ExpectPoint(r.point, 0, 0);
    // -1 because the line being drawn is not in the box's list.
    EXPECT_EQ(r.element, -1);
    EXPECT_EQ(r.vertex, 0);
    // Moves the point that follows the pointer to 3 units from (100, 100); a search that counted
    // it would return (100, 97).
    own->Points.SetPoint(3, TSGPoint{100, 97});
    own->PointsChanged(nullptr);
    r = Find(100, 97, osEndPoint);
    ExpectPoint(r.point, 100, 100);  // never (100, 97), the pointer's own point
    // Another element under the pointer is taken before the own line.
    Add(Line({{-20, 2}, {20, 2}}));
    own->Points.SetPoint(3, TSGPoint{3, 2});
    own->PointsChanged(nullptr);
    r = Find(3, 2, osEndPoint);
    // The own line's start (0, 0) is in reach too, yet the element from the list comes first.
    EXPECT_EQ(r.element, 0);
    // A crossing of another element with the own line's earlier segments.
    box.Elements.Clear();
    Add(Line({{50, -20}, {50, 20}}));
    r = Find(50, 1, osIntersect);
    ASSERT_TRUE(r.snapped);
    ExpectPoint(r.point, 50, 0);
}

TEST_F(SnapSearch, InvisibleAndOutOfWindowElementsAreNotCandidates) {
    auto hidden = Line({{0, 0}, {100, 0}});
    hidden->Visible = false;
    Add(std::move(hidden));
    EXPECT_FALSE(Find(30, 1, osNearest).snapped);
    // The window ends at x = 500, so the pointer is one unit from the line and still finds
    // nothing.
    Add(Line({{600, 0}, {700, 0}}));  // right of the window
    EXPECT_FALSE(Find(650, 1, osNearest).snapped);
}

}  // namespace
