// Hit testing: the catch of symbols, sides and circles, the order of layers
// and kinds, stepping through elements on top of each other, parcels and
// their boundaries, texts in a turned view, and what is never found.
#include <gtest/gtest.h>

#include <cmath>

#include "interact_fixture.h"
#include "map/interact/hittest.h"

using namespace interact_test;
using drawmap_test::kBlue;
using drawmap_test::kRed;
using drawmap_test::kThin;
using kavro::interact::DistanceToArc;
using kavro::interact::FindElementAt;
using kavro::interact::HitElement;
using kavro::interact::HitOptions;
using kavro::interact::TextBlockHeight;

namespace kavro::interact {
void PrintTo(const HitElement& e, std::ostream* os) {
    *os << "{" << e.Id << " '" << (e.Kind ? e.Kind : '0') << "' " << e.Layer << "}";
}
}  // namespace kavro::interact

namespace {

// The fixture's pixel of a map position.
Px P(double x, double y) { return {y * 100, -x * 100}; }

class HitTest : public InteractFixture {
protected:
    void SetUp() override {
        InteractFixture::SetUp();
        options.Tolerance = 0.5;
        options.MapScale = 500;
    }
    // A visible, selectable layer.
    void layer(std::int32_t nr, std::int32_t colour, const std::string& kind = "") {
        addLayer(nr, nr, colour, kThin, kind);
        setLayerFlag(nr, "Wybieralna", true);
    }
    HitElement find(double x, double y, HitElement previous = {}) {
        return FindElementAt(table(), x, y, previous, options).Element;
    }
    std::int32_t point(std::int32_t layer, double x, double y, std::int32_t code = -1) {
        const std::int32_t id = addPoints({P(x, y)}, layer)[0];
        kavro::db::Table p = table().Points.openAnother();
        EXPECT_TRUE(p.findRowId(id));
        p.edit();
        p.field("Kod").setInteger(code);
        p.post();
        return id;
    }
    HitOptions options;
};

HitElement el(char kind, std::int32_t id, std::int32_t layer) { return {id, kind, layer}; }

// A 4 mm symbol at 1:500 is caught within 2 m; a symbol smaller than the
// tolerance does not widen the catch; points without a symbol within the tolerance.
TEST_F(HitTest, SymbolsWidenTheCatchOfTheirPoints) {
    layer(1, kRed);
    const std::int32_t big = point(1, 100, 100, 7), small = point(1, 200, 100, 8), plain = point(1, 300, 100, -1);
    options.SymbolSize = [](std::int32_t code) { return code == 7 ? 4.0 : code == 8 ? 0.4 : 0.0; };
    options.MaxSymbolSize = 4;
    struct Case {
        double x, y;
        std::int32_t id;
    } cases[] = {
        {100, 101.9, big}, {101.4, 101.4, big}, {100, 102.1, 0}, {200, 100.45, small}, {200, 100.6, 0},
        {300, 100.45, plain}, {300, 100.55, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.y);
        const HitElement e = find(c.x, c.y);
        EXPECT_EQ(e.Id, c.id);
        EXPECT_EQ(e.Kind, c.id ? 'p' : 0);
    }
}

// Sides catch only where the foot falls inside them; circles by their rim;
// arcs by their whole circle, collinear ones by the first side only.
TEST_F(HitTest, SidesCirclesAndArcs) {
    layer(1, kRed);
    const std::int32_t line = addObject('o', 1, {P(100, 100), P(100, 110)});
    const std::int32_t circle = addCircle(1, P(50, 50), 500);  // radius 5 m
    const std::int32_t arc = addObject('a', 1, {P(150, 100), P(150, 110), P(150, 120)});
    struct Case {
        double x, y;
        char kind;
        std::int32_t id;
    } cases[] = {
        {100.3, 105, 'o', line},   {99.6, 109.9, 'o', line}, {100.2, 110.3, 0, 0},  {100.2, 99.8, 0, 0},
        {55.3, 50, 'e', circle},   {52, 50, 0, 0},           {150.2, 105, 'a', arc}, {150.2, 115, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << " " << c.y);
        const HitElement e = find(c.x, c.y);
        EXPECT_EQ(e.Kind, c.kind);
        EXPECT_EQ(e.Id, c.id);
    }
    const ::MapPoint a{0, 0}, b{0, 10}, far{0, 20};
    EXPECT_NEAR(DistanceToArc(a, b, far, {0.2, 5}), 0.2, 1e-12);
    EXPECT_EQ(DistanceToArc(a, b, far, {0.2, 15}), 1e20);
    EXPECT_NEAR(DistanceToArc({0, -5}, {5, 0}, {0, 5}, {-5.5, 0}), 0.5, 1e-12);  // the whole circle counts
}

// Layers go in ascending number, points first in each; within a layer the
// kinds go h, b, o, ... whatever the distances.
TEST_F(HitTest, LayerAndKindOrder) {
    layer(1, kRed);
    layer(2, kBlue);
    const std::int32_t open = addObject('o', 1, {P(100, 100), P(100, 110)});
    const std::int32_t contour = addObject('h', 1, {P(100.4, 105), P(100.4, 106), P(101, 106)});
    const std::int32_t pt = point(2, 100.1, 105.1);
    EXPECT_EQ(find(100.05, 105), el('h', contour, 1));
    setLayerVisible(1, false);
    EXPECT_EQ(find(100.05, 105), el('p', pt, 2));
    setLayerVisible(1, true);
    setLayerFlag(1, "Wybieralna", false);
    EXPECT_EQ(find(100.05, 105), el('p', pt, 2));
    setLayerFlag(1, "Wybieralna", true);
    setHidden(table().O, contour, true);
    EXPECT_EQ(find(100.05, 105), el('o', open, 1));
    // Nothing there: the last layer examined.
    EXPECT_EQ(find(0, 0), el(0, 0, 2));
}

// Overlapping closed objects: each call with the previous hit finds the
// next one under the position, and after the last nothing.
TEST_F(HitTest, StepsThroughOverlappingClosedObjects) {
    layer(1, kRed);
    const std::int32_t a = addObject('z', 1, {P(100, 100), P(110, 100), P(110, 110), P(100, 110)});
    const std::int32_t b = addObject('z', 1, {P(102, 102), P(112, 102), P(112, 112), P(102, 112)});
    const HitElement first = find(105, 105);
    ASSERT_EQ(first, el('z', a, 1));
    const HitElement second = find(105, 105, first);
    EXPECT_EQ(second, el('z', b, 1));
    EXPECT_EQ(find(105, 105, second).Id, 0);
    // Outside both but inside their boxes nothing is found.
    EXPECT_EQ(find(101, 111).Id, 0);
}

// Inside a parcel near its boundary the segment is found, farther in the parcel.
TEST_F(HitTest, ParcelBoundaryBeforeTheParcel) {
    layer(1, kRed, "d");
    const std::vector<Px> ring = {P(100, 100), P(110, 100), P(110, 110), P(100, 110)};
    const auto corners = addPoints(ring, 1);
    const std::int32_t parcel = addObject('d', 1, ring, -1, 0, corners);
    // Corner points are caught first; the tests click away from them.
    const HitElement edge = find(100.2, 105);
    EXPECT_EQ(edge.Kind, 'c');
    kavro::db::Table cz = table().CZ.openAnother();
    ASSERT_TRUE(cz.findRowId(edge.Id));
    EXPECT_DOUBLE_EQ(std::fabs(cz.field("x1").asFloat() - 100) + std::fabs(cz.field("x2").asFloat() - 100), 0);
    EXPECT_EQ(find(105, 105), el('d', parcel, 1));
    EXPECT_EQ(find(111, 105).Id, 0);
}

// An upright text is found where it shows in a turned view; with every
// text turning with the map, turned with it.
TEST_F(HitTest, TextsInATurnedView) {
    layer(1, kRed);
    options.MapScale = 100;  // 3 mm high: 0.3 m; the stored box gives 0.4 m along
    const std::int32_t text = addText(1, P(100, 100), "AB");
    options.ViewRotation = 3.14159265358979323846 / 2;
    struct Case {
        bool rotateAll;
        double x, y;
        bool found;
    } cases[] = {{false, 99.8, 99.9, true}, {false, 99.9, 100.2, false},
                 {true, 99.9, 100.2, true}, {true, 99.8, 99.9, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rotateAll << " " << c.x << " " << c.y);
        options.RotateAllTexts = c.rotateAll;
        const auto r = FindElementAt(table(), c.x, c.y, {}, options);
        EXPECT_EQ(r.Element.Id, c.found ? text : 0);
        EXPECT_EQ(r.Text.has_value(), c.found);
        if (r.Text) {
            EXPECT_EQ(r.Text->Napis, "AB");
        }
    }
    EXPECT_DOUBLE_EQ(TextBlockHeight("A\rB\r\n", 2), 5);  // the last two characters are not looked at
}

// Far zoomed out the tolerance is wider than the point band: a point farther
// than scale / 50 in X is not found.
TEST_F(HitTest, PointBandLimitsTheSearchInX) {
    layer(1, kRed);
    const std::int32_t pt = point(1, 100, 100);
    options.Tolerance = 20;
    EXPECT_EQ(find(109, 100).Id, pt);
    EXPECT_EQ(find(111, 100).Id, 0);
    EXPECT_EQ(find(100, 111).Id, pt);
}

}  // namespace

namespace {

// Grabbing the highlighted element: a vertex wins over a side, a press
// inside a closed object away from its outline is on it without a part, and
// a layer that cannot be edited gives nothing.
TEST_F(HitTest, GrabbingPartsOfTheHighlightedElement) {
    layer(1, kRed);
    setLayerFlag(1, "Edytowalna", true);
    const std::int32_t closed = addObject('z', 1, {P(100, 100), P(110, 100), P(110, 110), P(100, 110)});
    const std::int32_t curve = addObject('b', 1, {P(200, 100), P(210, 100), P(210, 110)});
    kavro::db::Table o = table().O.openAnother();
    ASSERT_TRUE(o.findRowId(closed));
    const std::int64_t first = o.field("Id").asInteger();
    struct Case {
        std::int32_t id;
        double x, y;
        bool on;
        char part;
        std::int64_t partId;
    } cases[] = {
        {closed, 100.2, 100.3, true, 'p', first},          // vertex 1 and two sides within 0.5
        {closed, 104, 100.3, true, 'l', first + 1},        // side 1-2: its far vertex
        {closed, 105, 109.7, true, 'l', first + 3},        // side 3-4
        {closed, 100.3, 105, true, 'l', first},            // the closing side 4-1
        {closed, 105, 105, true, 0, 0},                    // inside, away from the outline
        {closed, 111, 105, false, 0, 0},
        {curve, 205, 100.2, true, 'l', first + 5},
        {curve, 209, 105, false, 0, 0},                    // no closing side of an open curve
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << " " << c.y);
        const auto g = kavro::interact::GrabObjectPart(table(), c.id, c.x, c.y, 0.5);
        EXPECT_EQ(g.OnElement, c.on);
        EXPECT_EQ(g.Part, c.part);
        EXPECT_EQ(g.PartId, c.partId);
    }
    setLayerFlag(1, "Edytowalna", false);
    EXPECT_FALSE(kavro::interact::GrabObjectPart(table(), closed, 100.2, 100.3, 0.5).OnElement);
}

TEST_F(HitTest, GrabbingSegmentsAndEndsOfAParcel) {
    layer(1, kRed, "d");
    setLayerFlag(1, "Edytowalna", true);
    const std::vector<Px> ring = {P(100, 100), P(110, 100), P(110, 110), P(100, 110)};
    const auto corners = addPoints(ring, 1);
    const std::int32_t parcel = addObject('d', 1, ring, -1, 0, corners);
    auto g = kavro::interact::GrabParcelPart(table(), parcel, 100.2, 100.3, 0.5);
    EXPECT_TRUE(g.OnElement);
    EXPECT_EQ(g.Part, 'w');
    EXPECT_EQ(g.PartId, corners[0]);
    EXPECT_EQ(g.X, 100);
    EXPECT_EQ(g.Y, 100);
    g = kavro::interact::GrabParcelPart(table(), parcel, 105, 100.3, 0.5);
    EXPECT_EQ(g.Part, 'c');
    kavro::db::Table cz = table().CZ.openAnother();
    ASSERT_TRUE(cz.findRowId(g.PartId));
    EXPECT_EQ(g.X, cz.field("x1").asFloat());
    EXPECT_EQ(cz.field("y1").asFloat() + cz.field("y2").asFloat(), 200);
    g = kavro::interact::GrabParcelPart(table(), parcel, 105, 105, 0.5);
    EXPECT_TRUE(g.OnElement);
    EXPECT_EQ(g.Part, 0);
    EXPECT_FALSE(kavro::interact::GrabParcelPart(table(), parcel, 99, 105, 0.5).OnElement);
}

}  // namespace
