// The whole-map pass: layer and kind order, what is selected and how each
// element kind is handed to the primitives.
#include <cmath>
#include <numbers>

#include "drawmap_fixture.h"

using namespace drawmap_test;

namespace {

class DrawMapOrder : public DrawMapFixture {};

// Three bars overlapping pairwise: Kolej 3 lies lowest, Kolej 1 on top, whatever
// the layer numbers and the order the rows were written in.
TEST_F(DrawMapOrder, LayersFromHighestKolejToFirst) {
    addLayer(7, 1, kRed);
    addLayer(2, 3, kBlue);
    addLayer(5, 2, kGreen);
    addObject('o', 7, {{20, 56}, {180, 56}});   // rows 54..58
    addObject('o', 2, {{20, 50}, {180, 50}});   // rows 48..52
    addObject('o', 5, {{20, 53}, {180, 53}});   // rows 51..55
    draw();
    EXPECT_EQ(at(100, 49), Colour(kBlue));
    EXPECT_EQ(at(100, 51), Colour(kGreen));  // Kolej 2 over Kolej 3
    EXPECT_EQ(at(100, 54), Colour(kRed));    // Kolej 1 over Kolej 2
    EXPECT_EQ(at(100, 58), Colour(kRed));
}

// Within a layer the kinds go z, o, h, b, l, w, e, a: for each pair the later
// kind covers the earlier at their crossing, even when its box comes first.
TEST_F(DrawMapOrder, KindsOfALayerInTheirOrder) {
    struct Shape {
        char typ;
        std::vector<Px> px;
    };
    // Every shape passes through pixel (100, 100), crossing the others there.
    const Shape shapes[] = {
        {'z', {{100, 100}, {100, 160}, {160, 160}, {160, 100}}},
        {'o', {{40, 100}, {100, 100}, {140, 100}}},
        {'h', {{100, 40}, {100, 100}, {100, 150}}},
        {'b', {{60, 60}, {100, 100}, {150, 150}}},
        {'l', {{60, 140}, {140, 60}}},
        {'w', {{100, 50}, {100, 150}}},
        {'e', {}},
        {'a', {{100, 100}, {140, 140}, {140, 100}}},
    };
    const std::int32_t colours[] = {kRed, kGreen, kBlue, kYellow, kMagenta, kGrey, 0x804000, 0x004080};
    for (int first = 0; first + 1 < 8; ++first) {
        SCOPED_TRACE(std::string("kinds ") + shapes[first].typ + " then " + shapes[first + 1].typ);
        TearDown();
        SetUp();
        addLayer(1, 1, kRed);
        // The later kind first, at the smaller box.
        for (int k : {first + 1, first}) {
            if (shapes[k].typ == 'e') addCircle(1, {100, 130}, 30, colours[k]);
            else addObject(shapes[k].typ, 1, shapes[k].px, colours[k], kWide);
        }
        draw();
        EXPECT_EQ(at(100, 100), Colour(colours[first + 1]));
    }
}

// Elements of one kind go in the order of their boxes (Max_x, Max_y, ...):
// the one further south (smaller X, larger row) first.
TEST_F(DrawMapOrder, ElementsOfAKindInBoxOrder) {
    addLayer(1, 1, kRed);
    addObject('o', 1, {{100, 40}, {100, 160}}, kBlue);  // Max_x -0.4
    addObject('o', 1, {{40, 150}, {160, 90}}, kGreen);  // Max_x -0.9: drawn first, though written later
    draw();
    EXPECT_EQ(at(100, 120), Colour(kBlue));
}

// Points, texts and upright symbols come after the areas and lines of every
// layer: an upright symbol of the lowest layer lies over a line of the top one.
TEST_F(DrawMapOrder, UprightSymbolsAfterAllLines) {
    addLayer(1, 1, kRed);
    addLayer(2, 2, kBlue);
    addObject('o', 1, {{20, 100}, {180, 100}});
    // Anchor, then the two segments (100,60)-(100,140)-(140,140).
    addObject('s', 2, {{100, 60}, {100, 60}, {100, 140}, {140, 140}}, -1, kWide);
    draw();
    EXPECT_EQ(at(100, 100), Colour(kBlue));
    EXPECT_EQ(at(120, 140), Colour(kBlue));
    EXPECT_EQ(at(40, 100), Colour(kRed));
}

TEST_F(DrawMapOrder, InvisibleAndPrintExcludedLayers) {
    struct Case {
        bool visible, leftOutOfPrint, printing, drawn;
    } cases[] = {
        {true, false, false, true},  {true, true, false, true},   {true, true, true, false},
        {true, false, true, true},   {false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.visible << c.leftOutOfPrint << c.printing);
        TearDown();
        SetUp();
        addLayer(1, 1, kRed, kWide, "", c.visible, c.leftOutOfPrint);
        addObject('o', 1, {{20, 100}, {180, 100}});
        addObject('s', 1, {{100, 60}, {100, 60}, {100, 140}, {140, 140}});
        renderer().Printing = c.printing;
        draw();
        EXPECT_EQ(at(50, 100) == Colour(kRed), c.drawn);
        EXPECT_EQ(at(120, 140) == Colour(kRed), c.drawn);
    }
}

// The colour and line type of an element: its own when set, else the layer's
// (a line type whose low byte is 0 takes the layer's).
TEST_F(DrawMapOrder, ElementColourAndLineType) {
    addLayer(1, 1, kRed, kWide);
    addObject('o', 1, {{20, 40}, {180, 40}});                  // layer colour and type
    addObject('o', 1, {{20, 80}, {180, 80}}, kBlue);           // own colour
    addObject('o', 1, {{20, 120}, {180, 120}}, -1, kThin);     // own 1 pixel line
    addObject('o', 1, {{20, 160}, {180, 160}}, -1, 0x0400);    // low byte 0: the layer's
    draw();
    EXPECT_EQ(at(100, 38), Colour(kRed));
    EXPECT_EQ(at(100, 80), Colour(kBlue));
    EXPECT_EQ(at(100, 120), Colour(kRed));
    EXPECT_EQ(at(100, 118), kavro::gdi::kWhite);
    EXPECT_EQ(at(100, 158), Colour(kRed));
}

// How each kind reaches the canvas, by the pixels it inks.
TEST_F(DrawMapOrder, GeometryOfTheKinds) {
    addLayer(1, 1, kRed, kThin);
    // l from (0,10) to (10,0) in map terms is stored with Id 0 and drawn along
    // its own diagonal of the box, not the other.
    addObject('l', 1, {{20, 20}, {60, 60}});
    addObject('l', 1, {{140, 20}, {100, 60}});
    // w: pairs of vertices; nothing between the pairs.
    addObject('w', 1, {{20, 100}, {60, 100}, {100, 100}, {140, 100}});
    // a: from the first to the second vertex through the third.
    addObject('a', 1, {{20, 180}, {100, 180}, {60, 140}});
    draw();
    EXPECT_NE(at(40, 40), kavro::gdi::kWhite);
    EXPECT_NE(at(120, 40), kavro::gdi::kWhite);
    int offDiagonal = 0;
    for (int i = 25; i < 55; ++i)  // the first line's other diagonal, but where they cross
        if (i < 38 || i > 42) offDiagonal += at(i, 80 - i) != kavro::gdi::kWhite;
    EXPECT_EQ(offDiagonal, 0);
    EXPECT_NE(at(40, 100), kavro::gdi::kWhite);
    EXPECT_EQ(at(80, 100), kavro::gdi::kWhite);
    EXPECT_NE(at(120, 100), kavro::gdi::kWhite);
    EXPECT_NE(at(60, 140), kavro::gdi::kWhite);  // the arc's top
    EXPECT_EQ(at(60, 180), kavro::gdi::kWhite);  // no chord
}

// An open chain whose last row leads back to its first is drawn closed and
// ends there: it never runs on into the vertex rows of the next object.
TEST_F(DrawMapOrder, OpenChainLeadingBackToItsFirstRow) {
    addLayer(1, 1, kRed, kThin);
    const std::int32_t ring = addObject('o', 1, {{20, 20}, {80, 20}, {80, 80}});
    addObject('o', 1, {{150, 150}, {180, 180}});
    {
        kavro::db::Table o = table().O.openAnother();
        ASSERT_TRUE(o.findRowId(ring));
        const std::int64_t first = o.field("Id").asInteger();
        kavro::db::Table l = table().L.openAnother();
        ASSERT_TRUE(l.findRowId(first + 2));
        l.edit();
        l.field("Next").setInteger(first);
        l.post();
    }
    draw();
    EXPECT_NE(at(50, 50), kavro::gdi::kWhite);    // the closing side
    EXPECT_EQ(at(115, 115), kavro::gdi::kWhite);  // nothing towards the next object
    EXPECT_NE(at(165, 165), kavro::gdi::kWhite);
}

// A view turned by 30 degrees takes the elements in the box around it: one in
// its corner, outside the box of the unturned view, is drawn.
TEST_F(DrawMapOrder, RotatedViewSelectsByTheBoxAroundIt) {
    addLayer(1, 1, kRed, kWide);
    Trysuj& r = renderer();
    r.SetRotation(std::numbers::pi / 6);
    const double X = r.MapX(12, 188), Y = r.MapY(12, 188);
    const double X2 = r.MapX(30, 188), Y2 = r.MapY(30, 188);
    Ttabele& t = table();
    t.Vertices[0] = {-1, X, Y, 0};
    t.Vertices[1] = {-1, X2, Y2, 0};
    t.VertexCount = 2;
    double area = 0;
    t.StoreObject(-1, 1, 0, 'o', false, area);
    // The corner lies outside the unturned view's extent.
    ASSERT_TRUE(Y < 0 || X > 0 || Y > 2 || X < -2);
    draw();
    EXPECT_EQ(at(20, 188), Colour(kRed));
}

// An "S" upright symbol on a turned view has its second and third vertices
// turned about the anchor; "s", or texts turning with the map, are as stored.
TEST_F(DrawMapOrder, UprightSymbolTurnsWithTheView) {
    struct Case {
        char typ;
        bool rotateAllTexts;
        bool turned;
    } cases[] = {{'S', false, true}, {'S', true, false}, {'s', false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.typ << c.rotateAllTexts);
        TearDown();
        SetUp();
        options_.RotateAllTexts = c.rotateAllTexts;
        addLayer(1, 1, kRed, kThin);
        Trysuj& r = renderer();
        r.OriginX = 0, r.OriginY = 2;  // turned a quarter: column = -100 X, row = 100 (2 - Y)
        r.SetRotation(std::numbers::pi / 2);
        // Anchor P0 at (-1, 1); P1 = P0, P2 0.5 m further in +X, P3 = P2.
        Ttabele& t = table();
        t.Vertices[0] = {-1, -1, 1, 0};
        t.Vertices[1] = {-1, -1, 1, 0};
        t.Vertices[2] = {-1, -0.5, 1, 0};
        t.Vertices[3] = {-1, -0.5, 1, 0};
        t.VertexCount = 4;
        double area = 0;
        t.StoreObject(-1, 1, 0, c.typ, false, area);
        draw();
        // Middles of P1-P2 as stored, and turned a quarter about the anchor.
        const kavro::gdi::Point stored = r.MapToPixel({-0.75, 1}), turned = r.MapToPixel({-1, 1.25});
        EXPECT_EQ(at(stored.x, stored.y) != kavro::gdi::kWhite, !c.turned);
        EXPECT_EQ(at(turned.x, turned.y) != kavro::gdi::kWhite, c.turned);
    }
}

// Parcel and land-use boundaries: a segment of both ("w") is drawn once,
// with the parcel layer's style, right after the parcel layer; with only a
// land-use layer it takes that layer's style.
TEST_F(DrawMapOrder, SharedBoundariesAfterTheParcelLayer) {
    for (bool withParcels : {true, false}) {
        SCOPED_TRACE(withParcels);
        TearDown();
        SetUp();
        // Parcel layer lowest, an ordinary layer over it, land use on top.
        // Without a parcel layer the parcel sits on the ordinary layer, where
        // it draws nothing of its own.
        if (withParcels) addLayer(1, 3, kRed, kWide, "d");
        addLayer(2, 2, kBlue, kWide);
        addLayer(3, 1, kGreen, kWide, "u");
        const auto ids = addPoints({{40, 40}, {160, 40}, {160, 160}, {40, 160}});
        const std::vector<Px> ring = {{40, 40}, {160, 40}, {160, 160}, {40, 160}};
        addObject('d', withParcels ? 1 : 2, ring, -1, 0, ids);
        addObject('u', 3, ring, -1, 0, ids);
        {
            kavro::db::Table cz = table().CZ.openAnother();
            int n = 0;
            for (cz.first(); !cz.eof(); cz.next(), ++n) ASSERT_EQ(cz.field("Typ").asString(), "w");
            ASSERT_EQ(n, 4);
        }
        // A line of the ordinary layer across the top side.
        addObject('o', 2, {{100, 10}, {100, 70}});
        draw();
        EXPECT_EQ(at(130, 40), Colour(withParcels ? kRed : kGreen));
        // Drawn right after the parcel layer, the shared side lies under the
        // ordinary layer; after the land-use layer, over it.
        EXPECT_EQ(at(100, 40), Colour(withParcels ? kBlue : kGreen));
    }
}

}  // namespace

namespace {

// Helper points belong to layer 1 whatever the object they stand under: the
// centre that storing a circle makes is drawn with layer 1's points when
// helper points are shown, and left out when they are not.
TEST_F(DrawMapOrder, ACircleCentreIsAPointOfLayerOneShownOnRequest) {
    for (bool shown : {false, true}) {
        SCOPED_TRACE(shown);
        TearDown();
        SetUp();
        addLayer(1, 1, kRed, kThin);
        addLayer(2, 2, kBlue, kWide);
        addCircle(2, {100, 100}, 50);
        renderer().HelperPointsOn = shown;
        draw();
        EXPECT_EQ(at(150, 100), Colour(kBlue));
        EXPECT_EQ(at(100, 100), shown ? Colour(kRed) : kavro::gdi::kWhite);
    }
}

// Masks are filled again after the points and texts of every layer and
// before the grid: a point under a mask disappears, the grid over it stays.
// A closed element that is no mask, or a mask of an invisible layer, hides
// nothing.
TEST_F(DrawMapOrder, MasksHideSymbolsButNotTheGrid) {
    struct Case {
        const char* what;
        std::int32_t pattern;
        bool maskLayerVisible;
        bool dotShown;
    } cases[] = {{"mask", 8, true, false}, {"no mask", 0, true, true}, {"invisible mask", 8, false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        addLayer(1, 1, kRed, kThin);
        addLayer(2, 2, kBlue, kThin, "", c.maskLayerVisible);
        addPoints({{60, 90}}, 1);
        // The mask lies on the lower layer, under the point's layer.
        const std::int32_t mask = addObject('z', 2, {{40, 80}, {40, 120}, {80, 120}, {80, 80}}, -1, 119);
        setObjectField(mask, "wzor", c.pattern);
        Trysuj& r = renderer();
        r.NominalScale = 10;  // grid every metre: row 100 and column 100
        r.SetScale(100);
        r.SquareGridOn = true;
        r.GridLines = true;
        draw();
        EXPECT_EQ(at(60, 90) == Colour(kRed), c.dotShown);
        EXPECT_EQ(at(60, 100), kavro::gdi::kBlack);  // the grid line across the mask
        EXPECT_EQ(at(100, 60), kavro::gdi::kBlack);
    }
}

}  // namespace

namespace {

// Closed elements of an ordinary layer without a pattern are outlined only;
// on a building layer they also hide what lies under them; an own pattern
// fills them on any layer.
TEST_F(DrawMapOrder, ClosedElementsFillByLayerKindAndPattern) {
    struct Case {
        const char* kind;
        std::int32_t pattern;
        bool lineHidden;
        Colour inside;
    } cases[] = {{"", 0, false, Colour(kBlue)}, {"b", 0, true, kavro::gdi::kWhite}, {"", 1, true, Colour(kGreen)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << '"' << c.kind << "\" " << c.pattern);
        TearDown();
        SetUp();
        addLayer(1, 1, kRed, kThin, c.kind);
        addLayer(2, 2, kBlue, kWide);
        addObject('o', 2, {{10, 100}, {190, 100}});
        const std::int32_t z = addObject('z', 1, {{50, 50}, {50, 150}, {150, 150}, {150, 50}});
        setObjectField(z, "wzor", c.pattern);
        setObjectField(z, "wzor_kolor", kGreen);
        draw();
        EXPECT_EQ(at(100, 100), c.lineHidden ? c.inside : Colour(kBlue));
        EXPECT_EQ(at(30, 100), Colour(kBlue));  // outside the element
        EXPECT_EQ(at(50, 120), Colour(kRed));   // its outline
    }
}

// A parcel with a pattern is filled inside its ring of segments, also when
// its first segment is stored against the walking direction (the ring then
// starts at another corner). The ring is an L, so a wrong corner order
// would fill outside it.
TEST_F(DrawMapOrder, ParcelFilledInsideItsRing) {
    const std::vector<Px> corners = {{40, 40}, {160, 40}, {160, 100}, {100, 100}, {100, 160}, {40, 160}};
    for (bool turned : {false, true}) {
        SCOPED_TRACE(turned);
        TearDown();
        SetUp();
        addLayer(1, 1, kRed, kThin, "d");
        // Segments are stored with the smaller point id first: when the first
        // corner's point has a larger id than the second's, the first segment
        // is stored against the walking direction.
        std::vector<Px> order = corners;
        if (turned) std::swap(order[0], order[1]);
        std::vector<std::int32_t> ids = addPoints(order);
        if (turned) std::swap(ids[0], ids[1]);
        ASSERT_EQ(turned, ids[0] > ids[1]);
        const std::int32_t parcel = addObject('d', 1, corners, -1, 0, ids);
        setObjectField(parcel, "wzor", 1);
        setObjectField(parcel, "wzor_kolor", kGreen);
        draw();
        EXPECT_EQ(at(70, 70), Colour(kGreen));
        EXPECT_EQ(at(70, 130), Colour(kGreen));
        EXPECT_EQ(at(130, 70), Colour(kGreen));
        EXPECT_EQ(at(130, 130), kavro::gdi::kWhite);  // the notch of the L
        EXPECT_EQ(at(160, 70), Colour(kRed));         // a side
    }
}

}  // namespace
