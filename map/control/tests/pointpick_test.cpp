// Picking point numbers on the map: points and sides under a click, the
// construction pages' steps, running-measure labels and the rotation centre.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "map/interact/tests/interact_fixture.h"
#include "map/control/constructionpanel.h"
#include "map/control/pointpick.h"

using drawmap_test::Px;
using drawmap_test::kRed;
using drawmap_test::kThin;
using kavro::interact::HitOptions;
using namespace kavro::mapwindow;

namespace {

Px P(double x, double y) { return {y * 100, -x * 100}; }

class PointPick : public interact_test::InteractFixture {
protected:
    void SetUp() override {
        InteractFixture::SetUp();
        options.Tolerance = 0.5;
        options.MapScale = 500;
        layer(1);
    }
    void layer(std::int32_t nr, const std::string& kind = "") {
        addLayer(nr, nr, kRed, kThin, kind);
        setLayerFlag(nr, "Wybieralna", true);
    }
    // A point with a number of its own ("" for none).
    std::int32_t point(double x, double y, const std::string& number, std::int32_t layer = 1) {
        const std::int32_t id = addPoints({P(x, y)}, layer)[0];
        kavro::db::Table p = table().Points.openAnother();
        EXPECT_TRUE(p.findRowId(id));
        p.edit();
        p.field("Numer").setString(number);
        p.post();
        return id;
    }
    PickedNumbers at(double x, double y, bool sides) { return FindPointNumberAt(table(), options, x, y, sides); }

    HitOptions options;
    ConstructionPanel panel;
};

TEST_F(PointPick, PointsUnderTheClick) {
    point(100, 100, "");
    point(100.1, 100, "@7");
    point(200, 200, "12");
    // A point without a number is passed over; a helper point keeps its "@" number.
    double x = 100.05, y = 100.05;
    PickedNumbers n = FindPointNumberAt(table(), options, x, y, false);
    EXPECT_EQ(n.First, "@7");
    EXPECT_EQ(n.Second, "");
    // Without sides the position moves onto the point; with sides it stays.
    EXPECT_DOUBLE_EQ(x, 100.1);
    EXPECT_DOUBLE_EQ(y, 100);
    x = 200.2, y = 199.9;
    EXPECT_EQ(FindPointNumberAt(table(), options, x, y, true).First, "12");
    EXPECT_DOUBLE_EQ(x, 200.2);
    // Beyond the tolerance nothing; a layer that cannot be selected is not searched.
    EXPECT_EQ(at(200.6, 200, false).First, "");
    setLayerFlag(1, "Wybieralna", false);
    EXPECT_EQ(at(200, 200, false).First, "");
}

TEST_F(PointPick, SidesOfObjectsAndBoundaries) {
    layer(2);
    layer(3, "d");
    const std::int32_t a = point(0, 0, "10"), b = point(0, 20, "11"), c = point(20, 20, "");
    const std::int32_t d = point(20, 0, "7");
    // An open line 10-11-(none)-7 and, on another layer, a closed square.
    addObject('o', 2, {P(0, 0), P(0, 20), P(20, 20), P(20, 0)}, -1, 0, {a, b, c, d});
    const std::int32_t e = point(50, 50, "20", 2), f = point(50, 60, "21", 2), g = point(60, 60, "22", 2);
    addObject('z', 2, {P(50, 50), P(50, 60), P(60, 60)}, -1, 0, {e, f, g});
    const std::int32_t p1 = point(100, 100, "31", 3), p2 = point(100, 110, "32", 3);
    const std::int32_t p3 = point(110, 110, "33", 3);
    addObject('d', 3, {P(100, 100), P(100, 110), P(110, 110)}, -1, 0, {p1, p2, p3});
    struct Case {
        double x, y;
        const char* first;
        const char* second;
    } cases[] = {
        {0.2, 10, "10", "11"},     // the side 10-11
        {10, 20.3, "11", ""},      // 11 to a vertex without a point
        {20.1, 10, "7", ""},       // no first end: the second end's number alone
        {10, -0.2, "", ""},        // an open line has no closing side
        {55, 55.2, "22", "20"},    // the closing side of the closed object
        {100.3, 105, "31", "32"},  // a parcel's boundary segment
        {105, 109.8, "32", "33"},
    };
    for (const Case& k : cases) {
        const PickedNumbers n = at(k.x, k.y, true);
        EXPECT_EQ(n.First, k.first) << k.x << " " << k.y;
        EXPECT_EQ(n.Second, k.second) << k.x << " " << k.y;
    }
    // Without sides only points count.
    EXPECT_EQ(at(0.2, 10, false).First, "");
}

TEST_F(PointPick, NearestNumberedSideWins) {
    const std::int32_t a = point(0, 0, "1"), b = point(0, 20, "2");
    const std::int32_t c = point(0.6, 0, "3"), d = point(0.6, 20, "4");
    addObject('o', 1, {P(0, 0), P(0, 20)}, -1, 0, {a, b});
    addObject('o', 1, {P(0.6, 0), P(0.6, 20)}, -1, 0, {c, d});
    EXPECT_EQ(at(0.2, 10, true).First, "1");
    EXPECT_EQ(at(0.4, 10, true).First, "3");
}

TEST_F(PointPick, ConstructionStepsFillThePage) {
    const std::int32_t a = point(0, 0, "10"), b = point(0, 20, "11");
    addObject('o', 1, {P(0, 0), P(0, 20)}, -1, 0, {a, b});
    point(30, 30, "5");
    point(40, 40, "6");
    panel.Layout(2, 143, 412, "Prosta prostopadła", true);
    // A side fills both fields of the given line.
    EXPECT_EQ(PickConstructionPoint(panel, table(), options, 12, 1, 0.2, 10), 3);
    EXPECT_EQ(panel.Text("p_p1"), "10");
    EXPECT_EQ(panel.Text("p_k1"), "11");
    // A click beside everything keeps the step and the fields.
    EXPECT_EQ(PickConstructionPoint(panel, table(), options, 12, 3, 70, 70), 3);
    // "Nr" checked: the start point's number, two steps at once; with the
    // end on a line the pick goes on.
    ASSERT_TRUE(panel.Checked("rb11") && panel.Checked("rb13"));
    EXPECT_EQ(PickConstructionPoint(panel, table(), options, 12, 3, 30, 30), 5);
    EXPECT_EQ(panel.Text("nr1"), "5");
    EXPECT_EQ(panel.Text("pl1"), "");
    EXPECT_EQ(PickConstructionPoint(panel, table(), options, 12, 5, 40, 40.1), 6);
    EXPECT_EQ(panel.Text("pk1"), "6");
    EXPECT_EQ(PickConstructionPoint(panel, table(), options, 12, 6, 0, 0.1), 0);
    EXPECT_EQ(panel.Text("kk1"), "10");
    // With "czołówka" the pick is over after the start point.
    panel.SetChecked("rb14", true);
    EXPECT_EQ(PickConstructionPoint(panel, table(), options, 12, 3, 30, 30), 0);
    // A sub-mode without fields keeps the step; 16 ends after its point.
    EXPECT_EQ(PickConstructionPoint(panel, table(), options, 18, 2, 30, 30), 2);
    EXPECT_EQ(PickConstructionPoint(panel, table(), options, 16, 3, 30, 30), 0);
    EXPECT_EQ(panel.Text("nr6"), "5");
    EXPECT_EQ(PickConstructionPoint(panel, table(), options, 17, 3, 0.1, 10), 0);
    EXPECT_EQ(panel.Text("p_p14_2"), "10");
    EXPECT_EQ(panel.Text("p_k14_2"), "11");
}

TEST_F(PointPick, PlaneLengthsReducedToTerrain) {
    kavro::geometry::GeometryOptions o;
    EXPECT_DOUBLE_EQ(PlaneDistanceToTerrain(o, 100, 3550110.08, 5999255.79), 100);
    // 1965 zone III: scale 0.99981480 at N 5999255.79, E 3550110.08 (proj -V).
    o.Zone1965 = 3;
    EXPECT_NEAR(PlaneDistanceToTerrain(o, 100, 3550110.08, 5999255.79), 100.018523, 2e-6);
    // A mean height lengthens the terrain length; outside its range it is ignored.
    kavro::geometry::GeometryOptions h;
    h.HeightAboveSeaLevel = 636.765;
    EXPECT_NEAR(PlaneDistanceToTerrain(h, 100, 0, 0), 100 / (1 - 1e-4), 1e-9);
    h.HeightAboveSeaLevel = 20000;
    EXPECT_DOUBLE_EQ(PlaneDistanceToTerrain(h, 100, 0, 0), 100);
}

TEST_F(PointPick, RunningMeasureLabels) {
    kavro::geometry::GeometryOptions o;
    ConstructionLabel m, v;
    // Line A (0, 0) to B (10, 0) pointing north; P 4 m along, 3 m east (right).
    ASSERT_TRUE(RunningMeasureLabels(o, 2, 0, 0, 10, 0, 4, 3, m, v));
    EXPECT_EQ(m.Text, "4.00");
    EXPECT_DOUBLE_EQ(m.X, 4);
    EXPECT_DOUBLE_EQ(m.Y, 0);
    EXPECT_EQ(v.Text, "3.00");
    EXPECT_DOUBLE_EQ(v.X, 4);
    EXPECT_DOUBLE_EQ(v.Y, 1.5);
    EXPECT_EQ(v.Side, 2);
    // The angle of the line from B to A plus 90 degrees, in tenths.
    EXPECT_EQ(m.Angle, 2700);
    const int rightSide = m.Side;
    // West of the line the other side; before A a negative measure.
    ASSERT_TRUE(RunningMeasureLabels(o, 2, 0, 0, 10, 0, -2, -3, m, v));
    EXPECT_EQ(m.Text, "-2.00");
    EXPECT_NE(m.Side, rightSide);
    EXPECT_EQ(v.Text, "3.00");
    EXPECT_FALSE(RunningMeasureLabels(o, 2, 5, 5, 5, 5, 4, 3, m, v));
    EXPECT_FALSE(RunningMeasureLabels(o, 2, 0, 0, 10, 0, 1e20, 3, m, v));
    // With a zone the labels are terrain lengths.
    o.Zone1965 = 3;
    const double x0 = 5999255.79, y0 = 3550110.08;
    ASSERT_TRUE(RunningMeasureLabels(o, 6, x0 - 100, y0, x0 + 100, y0, x0, y0 + 1, m, v));
    char expected[32];
    std::snprintf(expected, sizeof expected, "%.6f", PlaneDistanceToTerrain(o, 100, y0, x0));
    EXPECT_EQ(m.Text, expected);
    EXPECT_NE(m.Text, "100.000000");
}

TEST_F(PointPick, RunningMeasurePicksWriteLabels) {
    point(0, 0, "1");
    point(10, 0, "2");
    point(4, 3, "3");
    std::vector<ConstructionLabel> written;
    MeasurePickContext c;
    c.Table = &table();
    c.Hit = options;
    c.EditableLayer = true;
    c.WriteConstructionLabel = [&](const ConstructionLabel& l) { written.push_back(l); };
    panel.Layout(16, 134, 66, "Wstaw opis", false);
    EXPECT_EQ(PickMeasurePoint(panel, c, 28, 1, 0, 0.1), 2);
    EXPECT_EQ(PickMeasurePoint(panel, c, 28, 2, 10, 0.1), 3);
    EXPECT_EQ(panel.Text("p15"), "1");
    EXPECT_EQ(panel.Text("k15"), "2");
    // Every further point writes its two labels and keeps the step.
    EXPECT_EQ(PickMeasurePoint(panel, c, 28, 3, 4, 3.1), 3);
    ASSERT_EQ(written.size(), 2u);
    EXPECT_EQ(written[0].Text, "4.00");
    EXPECT_EQ(written[1].Text, "3.00");
    // Without an editable layer nothing is written.
    c.EditableLayer = false;
    EXPECT_EQ(PickMeasurePoint(panel, c, 28, 3, 4, 3.1), 3);
    EXPECT_EQ(written.size(), 2u);
    // Sub-mode 23: a point then a second one ends the pick.
    EXPECT_EQ(PickMeasurePoint(panel, c, 23, 1, 4, 3), 2);
    EXPECT_EQ(PickMeasurePoint(panel, c, 23, 2, 0, 0), 0);
    EXPECT_EQ(panel.Text("p8"), "3");
    EXPECT_EQ(panel.Text("k8"), "1");
}

TEST_F(PointPick, RunningMeasureOnTheLine) {
    point(0, 0, "1");
    point(10, 0, "2");
    panel.Layout(9, 132, 185, "Wstaw opis", false);
    panel.SetText("p8", "1");
    panel.SetText("k8", "2");
    ConstructionLabel l;
    EXPECT_FALSE(RunningMeasureOnLine(panel, table(), 2, l));  // no measure typed
    panel.SetValue("b8", 12.5);
    ASSERT_TRUE(RunningMeasureOnLine(panel, table(), 2, l));
    // Beyond K on the prolongation of the line.
    EXPECT_EQ(l.Text, "12.50");
    EXPECT_DOUBLE_EQ(l.X, 12.5);
    EXPECT_DOUBLE_EQ(l.Y, 0);
    EXPECT_EQ(l.Side, 0);
    // atan2(X_P - X_K, Y_P - Y_K) of a northward line is -90 degrees: 0 after the quarter turn.
    EXPECT_EQ(l.Angle, 0);
    panel.SetChecked("rb8_p", true);
    ASSERT_TRUE(RunningMeasureOnLine(panel, table(), 2, l));
    EXPECT_EQ(l.Side, 1);
    panel.SetText("k8", "1");
    EXPECT_FALSE(RunningMeasureOnLine(panel, table(), 2, l));
    panel.SetText("k8", "9");
    EXPECT_FALSE(RunningMeasureOnLine(panel, table(), 2, l));
}

TEST_F(PointPick, AngleLabelPicksRestartAfterThree) {
    MeasurePickContext c;
    c.Table = &table();
    c.EditableLayer = true;
    int labels = 0, cancels = 0;
    std::vector<int> picks;
    c.PickAngleLabelPoint = [&](int pick, double, double) {
        picks.push_back(pick);
        return true;
    };
    c.WriteAngleLabel = [&] { ++labels; };
    c.CancelPolylineInput = [&] { ++cancels; };
    int step = 1;
    for (int i = 0; i < 3; ++i) step = PickMeasurePoint(panel, c, 25, step, 0, 0);
    EXPECT_EQ(step, 1);
    EXPECT_EQ(labels, 1);
    EXPECT_EQ(cancels, 1);
    EXPECT_EQ(picks, (std::vector<int>{2, 2, 2}));
}

TEST_F(PointPick, RotationCentre) {
    point(10, 10, "4");
    double cx = 0, cy = 0;
    EXPECT_EQ(PickRotationCentre(panel, table(), options, 32, 1, 10.2, 10.1, cx, cy), 0);
    EXPECT_DOUBLE_EQ(cx, 10);
    EXPECT_DOUBLE_EQ(panel.Value("y11"), 10);
    // Beside every point the clicked position is the centre.
    EXPECT_EQ(PickRotationCentre(panel, table(), options, 32, 1, 30, 31, cx, cy), 0);
    EXPECT_DOUBLE_EQ(cx, 30);
    EXPECT_DOUBLE_EQ(cy, 31);
    EXPECT_EQ(PickRotationCentre(panel, table(), options, 33, 1, 30, 31, cx, cy), 33);
}

TEST_F(PointPick, LookupByExactNumber) {
    point(1, 2, "A1");
    point(3, 4, "a1");
    double x = 0, y = 0;
    std::int32_t id = 0;
    ASSERT_TRUE(LookupPanelPoint(table(), "a1", x, y, &id));
    EXPECT_DOUBLE_EQ(x, 3);
    EXPECT_GT(id, 0);
    EXPECT_FALSE(LookupPanelPoint(table(), "b1", x, y));
    EXPECT_FALSE(LookupPanelPoint(table(), "", x, y));
}

}  // namespace
