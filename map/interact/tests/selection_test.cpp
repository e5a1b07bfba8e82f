// The selection marks: toggling them twice gives the image back bit for bit
// for every kind (also where marks overlap), the pattern of marked areas,
// the list's limits, and which selected elements an operation may act on.
#include <gtest/gtest.h>

#include "interact_fixture.h"
#include "map/interact/selection.h"

using namespace interact_test;
using drawmap_test::kBlue;
using drawmap_test::kGreen;
using drawmap_test::kRed;
using drawmap_test::kThin;
using drawmap_test::kWide;
using kavro::interact::MarkContext;
using kavro::interact::MarkedEntry;
using kavro::interact::Selection;
using kavro::interact::XorElementMarks;

namespace {

class SelectionMarks : public InteractFixture {
protected:
    MarkContext marks() {
        MarkContext c;
        c.Renderer = &renderer();
        c.Table = &table();
        c.MarkerHalfSize = 3;
        return c;
    }
    // Elements of every kind, partly overlapping, on layers 1 (ordinary) and 2 (parcels).
    std::vector<MarkedEntry> everyKind() {
        addLayer(1, 1, kRed, kWide);
        addLayer(2, 2, kGreen, kThin, "d");
        std::vector<MarkedEntry> e;
        e.push_back({'z', addObject('z', 1, {{10, 10}, {60, 10}, {60, 60}, {10, 60}})});
        e.push_back({'o', addObject('o', 1, {{30, 30}, {90, 50}, {70, 90}})});
        e.push_back({'b', addObject('b', 1, {{100, 10}, {120, 40}, {140, 10}})});
        e.push_back({'h', addObject('h', 1, {{110, 10}, {190, 10}, {170, 40}, {110, 10}})});
        e.push_back({'l', addObject('l', 1, {{10, 50}, {40, 95}})});
        e.push_back({'w', addObject('w', 1, {{10, 65}, {40, 65}, {10, 80}, {40, 85}})});
        e.push_back({'e', addCircle(1, {70, 70}, 15)});
        e.push_back({'a', addObject('a', 1, {{100, 80}, {140, 80}, {120, 60}})});
        e.push_back({'s', addObject('s', 1, {{120, 120}, {120, 120}, {120, 150}, {150, 150}})});
        const auto corners = addPoints({{150, 55}, {190, 55}, {190, 90}, {150, 90}}, 2);
        e.push_back({'d', addObject('d', 2, {{150, 55}, {190, 55}, {190, 90}, {150, 90}}, -1, 0, corners)});
        kavro::db::Table cz = table().CZ.openAnother();
        cz.first();
        e.push_back({'c', static_cast<std::int32_t>(cz.rowId())});
        e.push_back({'n', addText(1, {20, 120}, "AB", 300)});
        e.push_back({'p', addPoints({{150, 170}}, 1)[0]});
        return e;
    }
};

TEST_F(SelectionMarks, TogglingTwiceGivesTheImageBackForEveryKind) {
    const std::vector<MarkedEntry> elements = everyKind();
    draw();
    const std::vector<Colour> before = image();
    const MarkContext c = marks();
    for (bool secondary : {false, true})
        for (const MarkedEntry& e : elements) {
            SCOPED_TRACE(std::string(1, e.Kind) + (secondary ? " secondary" : " primary"));
            XorElementMarks(c, e.Id, e.Kind, secondary);
            EXPECT_GT(differing(image(), before), 0) << "no marks drawn";
            XorElementMarks(c, e.Id, e.Kind, secondary);
            EXPECT_EQ(differing(image(), before), 0);
        }
    // All at once, overlapping: one element highlighted, the others marked.
    Selection s;
    s.HighlightElement(c, elements[0].Id, elements[0].Kind);
    s.SetMarked(c, {elements.begin() + 1, elements.end()});
    const std::vector<Colour> shown = image();
    EXPECT_GT(differing(shown, before), 0);
    s.ToggleSelection(c);
    EXPECT_EQ(differing(image(), before), 0);
    s.ToggleSelection(c);
    EXPECT_EQ(differing(image(), shown), 0);
    s.ClearHighlight(c);
    EXPECT_EQ(differing(image(), before), 0);
    EXPECT_EQ(s.Marked().size(), elements.size() - 1);  // the list stays
}

// A primary closed object: red strokes of its pattern on a white map, white
// pattern pixels leave the map; the vertex squares are black with a grey
// rim; a secondary square is grey.
TEST_F(SelectionMarks, PatternAndSquaresOfAClosedObject) {
    addLayer(1, 1, kRed, kThin);
    const std::int32_t id = addObject('z', 1, {{20, 20}, {100, 20}, {100, 100}, {20, 100}});
    renderer();
    canvas_->fillRect({0, 0, 200, 200}, kavro::gdi::Brush::solid(kavro::gdi::kWhite));
    XorElementMarks(marks(), id, 'z', false);
    // Rows of the primary pattern: row 1 has its stroke in column 2, row 0 none.
    EXPECT_EQ(at(50, 49), kavro::gdi::rgb(255, 0, 0));
    EXPECT_EQ(at(48, 48), kavro::gdi::kWhite);
    EXPECT_EQ(at(20, 20), kavro::gdi::kBlack);   // inside the square of a vertex
    EXPECT_EQ(at(17, 20), kavro::gdi::rgb(128, 128, 128));  // its rim: not-xor of grey on white
    XorElementMarks(marks(), id, 'z', false);
    XorElementMarks(marks(), id, 'z', true);
    EXPECT_EQ(at(21, 21), kavro::gdi::rgb(128, 128, 128));
    EXPECT_EQ(at(50, 49), kavro::gdi::kWhite);  // the secondary pattern lacks that stroke
}

// A point without a symbol: a square from centre - m to centre + m inclusive.
TEST_F(SelectionMarks, PointWithoutSymbolIsASquare) {
    addLayer(1, 1, kRed, kThin);
    const std::int32_t id = addPoints({{100, 100}}, 1)[0];
    renderer();
    canvas_->fillRect({0, 0, 200, 200}, kavro::gdi::Brush::solid(kavro::gdi::kWhite));
    XorElementMarks(marks(), id, 'p', false);
    int left = 200, right = -1, top = 200, bottom = -1;
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 200; ++x)
            if (at(x, y) != kavro::gdi::kWhite) {
                left = std::min(left, x), right = std::max(right, x);
                top = std::min(top, y), bottom = std::max(bottom, y);
            }
    EXPECT_EQ(left, 97);
    EXPECT_EQ(right, 103);
    EXPECT_EQ(top, 97);
    EXPECT_EQ(bottom, 103);
}

// Missing elements and kinds whose letter does not match draw nothing.
TEST_F(SelectionMarks, MissingOrMismatchedElementsDrawNothing) {
    addLayer(1, 1, kRed, kThin);
    const std::int32_t open = addObject('o', 1, {{20, 20}, {100, 20}});
    draw();
    const std::vector<Colour> before = image();
    const std::pair<std::int32_t, char> cases[] = {{open, 'z'}, {open, 'b'}, {9999, 'o'}, {9999, 'n'},
                                                   {9999, 'p'}, {9999, 'c'}, {open, 'x'}};
    for (auto [id, kind] : cases) {
        SCOPED_TRACE(kind);
        XorElementMarks(marks(), id, kind, false);
        EXPECT_EQ(differing(image(), before), 0);
    }
}

TEST_F(SelectionMarks, MarkedListKeepsItsInvariants) {
    addLayer(1, 1, kRed, kThin);
    const std::int32_t a = addObject('o', 1, {{20, 20}, {100, 20}});
    const std::int32_t b = addObject('o', 1, {{20, 40}, {100, 40}});
    const MarkContext c = marks();
    Selection s;
    s.HighlightElement(c, a, 'o');
    std::vector<MarkedEntry> list = {{'O', b}, {'o', b}, {'o', a}};
    for (int i = 0; i < 2500; ++i) list.push_back({'p', 100000 + i});
    s.SetMarked(c, list);
    ASSERT_EQ(s.Marked().size(), Selection::MaxMarked);
    EXPECT_EQ(s.Marked()[0], (MarkedEntry{'o', b}));
    EXPECT_EQ(s.Marked()[1], (MarkedEntry{'p', 100000}));
    // Highlighting a marked element takes it out of the list.
    s.HighlightElement(c, b, 'o');
    EXPECT_EQ(s.Marked()[0], (MarkedEntry{'p', 100000}));
    EXPECT_EQ(s.HighlightedLayer, 1);
    EXPECT_EQ(s.HighlightedLayerName, "W1");
}

// An operation acts only on selected elements that the user sees marked: a
// hidden layer, a row outside the display range and a tool change (after
// which the list is no longer shown) leave elements out, and say how many.
TEST_F(SelectionMarks, ActionTargetsLeaveOutWhatTheUserCannotSee) {
    addLayer(1, 1, kRed, kThin);
    addLayer(2, 2, kBlue, kThin);
    const std::int32_t shown = addObject('o', 1, {{20, 20}, {100, 20}});
    const std::int32_t onHidden = addObject('o', 2, {{20, 40}, {100, 40}});
    const std::int32_t outOfRange = addObject('o', 1, {{20, 60}, {100, 60}});
    const std::int32_t point = addPoints({{50, 50}}, 2)[0];
    const std::int32_t text = addText(1, {20, 120}, "AB");
    const MarkContext c = marks();
    Selection s;
    s.HighlightElement(c, text, 'n');
    s.SetMarked(c, {{'o', shown}, {'o', onHidden}, {'o', outOfRange}, {'p', point}});
    setLayerVisible(2, false);
    setHidden(table().O, outOfRange, true);

    Selection::Targets t = s.ActionTargets(table());
    EXPECT_EQ(t.Shown, (std::vector<MarkedEntry>{{'n', text}, {'o', shown}}));
    EXPECT_EQ(t.NotShown, 3u);

    s.ToolChanged(c);
    EXPECT_FALSE(s.HasHighlight);
    EXPECT_EQ(s.Marked().size(), 4u);
    t = s.ActionTargets(table());
    EXPECT_TRUE(t.Shown.empty());
    EXPECT_EQ(t.NotShown, 4u);
}

}  // namespace
