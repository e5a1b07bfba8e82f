// A renderer keeps what one drawing found in the map's indexes (the lists
// of elements in view, the vertex rows read) for the next drawing of the
// same view. After each kind of change to the map, drawn again by the same
// renderer, it shows what a renderer drawing the map for the first time
// shows.
#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

#include "core/edits/pointedits.h"
#include "core/edits/layercommands.h"
#include "core/store/testsupport/mapconsistency.h"
#include "drawmap_fixture.h"
#include "platform/db/table.h"

namespace drawmap_test {
namespace {

// Two renderers are compared here: the fixture's, which lives through all the drawings of a test,
// and a new one per comparison, which has nothing from an earlier drawing to fall back on.
class DrawMapKept : public DrawMapFixture {
protected:
    // The map drawn by a renderer of its own on a canvas of its own.
    std::unique_ptr<kavro::gdi::Canvas> drawnAfresh() {
        // Size, resolution, scale and options have to match those of the fixture's renderer, or
        // the pixel comparison means nothing. At 254 dpi a pixel is 0.1 mm, so at 1:100 it covers
        // 1 cm of the map and the canvas 2 m.
        auto canvas = kavro::gdi::Canvas::bitmap(200, 200, kavro::gdi::kWhite, 254);
        Trysuj r(canvas.get(), &table(), 254, 254, 0, TrysujOptionsFrom(options_, true));
        r.NominalScale = 100;
        r.SetScale(100);
        r.DrawMap({0, 0, 200, 200});
        return canvas;
    }
    // Counts the pixels that differ; both canvases must be at least 200 by 200.
    int differences(const kavro::gdi::Canvas& a, const kavro::gdi::Canvas& b) const {
        int n = 0;
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 200; ++x) n += a.pixel(x, y) != b.pixel(x, y);
        return n;
    }
    // A copy is needed because the next draw() writes to canvas_ itself.
    std::unique_ptr<kavro::gdi::Canvas> copyOfCanvas() const {
        auto c = kavro::gdi::Canvas::bitmap(200, 200, kavro::gdi::kWhite, 254);
        c->bitBlt(0, 0, 200, 200, *canvas_, 0, 0);
        return c;
    }
};

TEST_F(DrawMapKept, RedrawAfterEachChangeShowsWhatAFirstDrawingShows) {
    addLayer(1, 1, kRed, kWide);
    addLayer(2, 2, kBlue, kThin, "b");
    addLayer(3, 3, kGreen, kThin);
    const std::vector<std::int32_t> points = addPoints({{30, 30}, {90, 30}, {90, 80}, {30, 80}, {150, 150}}, 3);
    // The point ids stand in the order of the corners, so points[2] is the corner (90, 80) that
    // the first change moves. The fifth point belongs to no object.
    const std::int32_t square = addObject('z', 2, {{30, 30}, {90, 30}, {90, 80}, {30, 80}}, -1, 0,
                                          {points[0], points[1], points[2], points[3]});
    const std::int32_t zigzag = addObject('o', 1, {{20, 120}, {60, 170}, {100, 120}, {140, 170}, {180, 120}});
    const std::int32_t other = addObject('o', 3, {{120, 20}, {180, 60}, {120, 100}});
    const std::int32_t ring = addObject('z', 3, {{130, 130}, {170, 130}, {170, 180}, {130, 180}});

    // Edits the vertex row k steps after the object's first one, which the object's Id names; k =
    // 2 is the third vertex. It works on cursors of its own. A failed ASSERT leaves just this
    // lambda, not the test.
    auto vertexRow = [this](std::int32_t idO, int k, const std::function<void(kavro::db::Table&)>& change) {
        kavro::db::Table o = table().O.openAnother();
        ASSERT_TRUE(o.findRowId(idO));
        kavro::db::Table l = table().L.openAnother();
        ASSERT_TRUE(l.findRowId(o.field("Id").asInteger()));
        for (int i = 0; i < k; ++i) l.next();
        l.edit();
        change(l);
        l.post();
    };
    auto objectRow = [this](std::int32_t idO, const std::function<void(kavro::db::Table&)>& change) {
        kavro::db::Table o = table().O.openAnother();
        ASSERT_TRUE(o.findRowId(idO));
        o.edit();
        change(o);
        o.post();
    };
    // The changes run in this order on one map and build on each other. By the time layer 1 gets a
    // new style, zigzag has its own colour and line type, so it is ring, moved to that layer
    // before, that shows it.
    const std::vector<std::pair<const char*, std::function<void()>>> changes = {
        {"a point of the square moved (core/edits)",
         [&] { kavro::edits::MovePoint(table(), points[2], mapX({110, 95}), mapY({110, 95})); }},
        {"a vertex row moved in l", [&] { vertexRow(zigzag, 2, [](kavro::db::Table& l) { l.field("x").setFloat(-0.9); }); }},
        {"an object's own colour in o", [&] { objectRow(zigzag, [](kavro::db::Table& o) { o.field("kolor").setInteger(kGreen); }); }},
        {"an object's own line type in o",
         [&] { objectRow(zigzag, [](kavro::db::Table& o) { o.field("Typ_l").setInteger(kThin); }); }},
        {"a new point row", [&] { addPoints({{10, 190}}, 3); }},
        {"a new object", [&] { addObject('o', 3, {{10, 10}, {190, 10}, {190, 15}}); }},
        {"an object deleted (core/edits)", [&] { kavro::edits::DeleteObject(table(), other, true, false); }},
        {"an object moved to another layer (core/layers)",
         [&] { EXPECT_TRUE(kavro::layers::MoveElementsToLayer(table(), {{ring, 'z'}}, 1)); }},
        {"a layer's colour and line (core/layers)",
         [&] { EXPECT_TRUE(kavro::layers::SetLayerStyle(table(), 1, kThin, kMagenta)); }},
        {"the drawing order of two layers swapped (core/layers)",
         [&] { EXPECT_TRUE(kavro::layers::SwapLayerOrder(table(), 1, 3)); }},
        {"a layer hidden (core/layers)",
         [&] { EXPECT_TRUE(kavro::layers::ToggleLayerFlag(table(), 2, kavro::layers::LayerFlag::Visible)); }},
        {"the layer shown again", [&] {
             // The same call flips the flag back, so this entry must follow the one that hides the
             // layer.
             EXPECT_TRUE(kavro::layers::ToggleLayerFlag(table(), 2, kavro::layers::LayerFlag::Visible));
         }},
        {"the square's point deleted with its objects (core/edits)",
         [&] { kavro::edits::DetachPoint(table(), points[0], 3, true); }},
    };
    draw();
    draw();  // the second drawing takes what the first one kept
    // Both pictures must agree before any change, or the comparisons in the loop would say nothing
    // about the change.
    ASSERT_EQ(differences(*canvas_, *drawnAfresh()), 0);
    for (const auto& [what, change] : changes) {
        SCOPED_TRACE(what);
        auto before = copyOfCanvas();
        change();
        // Ensures that a difference found below comes from the drawing and not from a map left
        // inconsistent.
        EXPECT_TRUE(kavro::store::testing::MapConsistencyFaults(table()).empty());
        draw();
        // Without a visible change, a renderer still using its old lists would pass the next check
        // too.
        EXPECT_GT(differences(*canvas_, *before), 0) << "the change shows nothing";
        EXPECT_EQ(differences(*canvas_, *drawnAfresh()), 0);
        // Draws once more without a change, now from what the drawing just after the change kept.
        draw();
        EXPECT_EQ(differences(*canvas_, *drawnAfresh()), 0);
    }
    (void)square;
}

// A view moved and moved back: the lists of each view are its own.
TEST_F(DrawMapKept, AnotherViewTakesItsOwnElements) {
    addLayer(1, 1, kRed, kWide);
    addObject('o', 1, {{20, 20}, {180, 20}});
    // Row 250 lies below the first view (rows 0 to 199); after the move it appears at 250 - 100 =
    // 150, and the point at 160.
    addObject('o', 1, {{20, 250}, {180, 250}});
    addPoints({{100, 260}}, 1);
    Trysuj& r = renderer();
    const double origin = r.OriginX;
    draw();
    EXPECT_EQ(at(100, 20), Colour(kRed));
    r.OriginX = origin - 1.0;  // a metre lower: rows 100 .. 299 in view
    draw();
    EXPECT_EQ(at(100, 20), kavro::gdi::kWhite);
    EXPECT_EQ(at(100, 150), Colour(kRed));
    EXPECT_EQ(at(100, 160), Colour(kRed));
    // The saved value is put back rather than 1.0 added, so the view is exactly the first one
    // again.
    r.OriginX = origin;
    draw();
    EXPECT_EQ(at(100, 20), Colour(kRed));
    EXPECT_EQ(at(100, 150), kavro::gdi::kWhite);
}

}  // namespace
}  // namespace drawmap_test
