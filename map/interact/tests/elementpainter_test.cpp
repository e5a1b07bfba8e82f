// Painting and erasing one element on the view image: erasing takes exactly
// the element off (the image is the map drawn without it), painting it again
// gives the full redraw's image bit for bit, and a moved element leaves no
// trace of where it was.
#include <gtest/gtest.h>

#include <cmath>

#include "interact_fixture.h"

using namespace interact_test;
using drawmap_test::kBlue;
using drawmap_test::kGreen;
using drawmap_test::kRed;
using drawmap_test::kThin;
using drawmap_test::kWide;
using kavro::interact::DrawElement;
using kavro::interact::PaintElement;

namespace {

struct Element {
    char kind;
    std::int64_t id;
    std::int32_t layer;
};

class ElementPainting : public InteractFixture {
protected:
    // One element of every kind, each on a layer of its own, apart from the others.
    std::vector<Element> everyKind() {
        std::vector<Element> e;
        addLayer(1, 1, kRed, kWide, "", true, false, 4);  // hatched closed objects
        e.push_back({'z', addObject('z', 1, {{10, 10}, {40, 10}, {40, 40}, {10, 40}}), 1});
        addLayer(2, 2, kBlue, kWide);
        e.push_back({'o', addObject('o', 2, {{50, 10}, {90, 30}, {60, 40}}), 2});
        addLayer(3, 3, kGreen, kThin);
        e.push_back({'b', addObject('b', 3, {{100, 10}, {120, 40}, {140, 10}}), 3});
        addLayer(4, 4, kRed, kThin);
        e.push_back({'h', addObject('h', 4, {{150, 10}, {190, 10}, {170, 40}}), 4});
        addLayer(5, 5, kBlue, kWide);
        e.push_back({'l', addObject('l', 5, {{10, 50}, {40, 55}}), 5});
        addLayer(6, 6, kGreen, kWide);
        e.push_back({'w', addObject('w', 6, {{10, 65}, {40, 65}, {10, 80}, {40, 85}}), 6});
        addLayer(7, 7, kRed, kWide);
        e.push_back({'e', addCircle(7, {70, 70}, 15), 7});
        addLayer(8, 8, kBlue, kWide);
        e.push_back({'a', addObject('a', 8, {{100, 80}, {140, 80}, {120, 60}}), 8});
        addLayer(9, 9, kGreen, kWide, "d");
        const auto corners = addPoints({{150, 55}, {190, 55}, {190, 90}, {150, 90}}, 9);
        const std::int32_t parcel = addObject('d', 9, {{150, 55}, {190, 55}, {190, 90}, {150, 90}}, -1, 0, corners);
        setObjectField(parcel, "wzor", 5);
        e.push_back({'d', parcel, 9});
        addLayer(10, 10, kRed, kWide);
        e.push_back({'n', addText(10, {20, 120}, "AB"), 10});
        addLayer(11, 11, kBlue, kWide);
        e.push_back({'p', addPoints({{150, 170}}, 11)[0], 11});
        return e;
    }
    kavro::db::Table& tableOf(char kind) {
        Ttabele& t = table();
        return kind == 'n' ? t.N : kind == 'p' ? t.Points : kind == 'c' ? t.CZ : t.O;
    }
};

TEST_F(ElementPainting, EraseTakesOffExactlyTheElementAndPaintingRestoresTheRedraw) {
    const std::vector<Element> elements = everyKind();
    for (const Element& e : elements) {
        SCOPED_TRACE(std::string(1, e.kind));
        draw();
        const std::vector<Colour> full = image();
        setLayerVisible(e.layer, false);
        draw();
        const std::vector<Colour> without = image();
        setLayerVisible(e.layer, true);
        ASSERT_GT(differing(full, without), 0) << "the element draws nothing";

        draw();
        ASSERT_TRUE(DrawElement(context(), e.id, static_cast<char>(std::toupper(e.kind))));
        EXPECT_EQ(differing(image(), without), 0);
        ASSERT_TRUE(DrawElement(context(), e.id, e.kind));
        EXPECT_EQ(differing(image(), full), 0);
    }
}

// A boundary segment: erased, its middle shows the background; painted, the map again.
TEST_F(ElementPainting, BoundarySegmentErasedAndPaintedAgain) {
    addLayer(1, 1, kGreen, kWide, "d");
    const auto corners = addPoints({{40, 40}, {160, 40}, {160, 160}, {40, 160}}, 1);
    addObject('d', 1, {{40, 40}, {160, 40}, {160, 160}, {40, 160}}, -1, 0, corners);
    kavro::db::Table cz = table().CZ.openAnother();
    cz.first();
    const std::int64_t segment = cz.rowId();
    draw();
    const std::vector<Colour> full = image();
    draw();
    // Erasing in the background colour also takes the round ends of the
    // neighbouring sides where they overlap: only the middle is compared.
    ASSERT_TRUE(DrawElement(context(), segment, 'C'));
    kavro::db::Table row = table().CZ.openAnother();
    ASSERT_TRUE(row.findRowId(segment));
    const int midCol = static_cast<int>(std::lround((row.field("y1").asFloat() + row.field("y2").asFloat()) * 50));
    const int midRow = static_cast<int>(std::lround(-(row.field("x1").asFloat() + row.field("x2").asFloat()) * 50));
    ASSERT_NE(full[static_cast<std::size_t>(midRow * 200 + midCol)], kavro::gdi::kWhite);
    EXPECT_EQ(at(midCol, midRow), kavro::gdi::kWhite);
    ASSERT_TRUE(DrawElement(context(), segment, 'c'));
    EXPECT_EQ(differing(image(), full), 0);
}

// Erase, move the vertices, paint: the image is the redraw of the moved map,
// also for an object with its own colour.
TEST_F(ElementPainting, MovedObjectLeavesNoTrace) {
    for (std::int32_t own : {-1, 0x00A0A0}) {
        SCOPED_TRACE(own);
        TearDown();
        SetUp();
        addLayer(1, 1, kRed, kWide);
        const std::int32_t id = addObject('o', 1, {{20, 20}, {180, 40}, {100, 150}}, own);
        draw();
        ASSERT_TRUE(DrawElement(context(), id, 'O'));
        {
            kavro::db::Table l = table().L.openAnother();
            for (l.first(); !l.eof(); l.next()) {
                l.edit();
                l.field("x").setFloat(l.field("x").asFloat() - 0.25);
                l.post();
            }
        }
        ASSERT_TRUE(DrawElement(context(), id, 'o'));
        const std::vector<Colour> painted = image();
        draw();
        EXPECT_EQ(differing(painted, image()), 0);
    }
}

// Black on a black background is painted white, white on white black.
TEST_F(ElementPainting, ContrastColourOnItsOwnBackground) {
    struct Case {
        std::int32_t background, layer;
        Colour shown;
    } cases[] = {{0x000000, 0x000000, 0xFFFFFF}, {0xFFFFFF, 0xFFFFFF, 0x000000}, {0xFFFFFF, 0x000000, 0x000000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.background);
        TearDown();
        SetUp();
        addLayer(1, 1, c.layer, kWide);
        const std::int32_t id = addObject('o', 1, {{20, 100}, {180, 100}});
        Trysuj& r = renderer();
        r.BackgroundColour = c.background;
        canvas_->fillRect({0, 0, 200, 200}, kavro::gdi::Brush::solid(static_cast<Colour>(c.background)));
        ASSERT_TRUE(DrawElement(context(), id, 'o'));
        EXPECT_EQ(at(100, 100), c.shown);
        ASSERT_TRUE(DrawElement(context(), id, 'O'));
        EXPECT_EQ(at(100, 100), static_cast<Colour>(c.background));
    }
}

// Nothing is painted for a missing element or layer, for leaders and for
// unknown letters; the table's cursors stay where they were.
TEST_F(ElementPainting, MissingElementsPaintNothingAndCursorsStay) {
    addLayer(1, 1, kRed, kWide);
    const std::int32_t line = addObject('o', 1, {{20, 100}, {180, 100}});
    const std::int32_t orphan = addObject('o', 7, {{20, 50}, {180, 50}});
    const std::int32_t leader = addObject('s', 1, {{10, 10}, {10, 10}, {10, 60}, {60, 60}});
    Ttabele& t = table();
    t.O.setIndex("war");
    t.O.last();
    const std::int64_t oRow = t.O.rowId();
    canvas_ = nullptr;
    renderer();
    const std::vector<Colour> blank = image();
    struct Case {
        std::int64_t id;
        char kind;
    } cases[] = {{9999, 'o'}, {orphan, 'o'}, {leader, 's'}, {line, 'x'}, {9999, 'n'}, {9999, 'p'}, {9999, 'c'}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        EXPECT_FALSE(DrawElement(context(), c.id, c.kind));
        EXPECT_EQ(differing(image(), blank), 0);
    }
    // A leader is painted by the painter beneath.
    EXPECT_TRUE(PaintElement(context(), leader, 's', false, kRed));
    EXPECT_GT(differing(image(), blank), 0);
    EXPECT_EQ(t.O.indexName(), "war");
    EXPECT_EQ(t.O.rowId(), oRow);
}

}  // namespace
