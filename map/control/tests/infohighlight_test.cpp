/*
 * Runs a table of requests to highlight an element by id against a small map, checking both the
 * returned flag and the highlight left behind. Each row puts layer 1, the information setting and
 * the tool into its own state and then sets a known highlight, so no row leans on the one before
 * it. Comparing the highlight afterwards with that known one tells a request turned away early
 * from a search that ran and found nothing.
 */
#include "map/control/infohighlight.h"

#include <gtest/gtest.h>

#include "map/control/maptools.h"
#include "map/control/tests/window_fixture.h"

using namespace kavro::mapwindow;
using window_test::WindowFixture;

namespace {

class InfoHighlightTest : public WindowFixture {};

// An element named by another window is highlighted only with the
// information switch on, the select tool active and a visible, selectable
// layer; a refusal keeps the highlight there was, an id not found on a layer
// that passes drops it.
TEST_F(InfoHighlightTest, HighlightsOnlyWhatTheMapWouldLetTheUserSelect) {
    addLayer(1, 1, drawmap_test::kRed, drawmap_test::kThin);  // objects' data set
    addLayer(2, 2, drawmap_test::kRed, drawmap_test::kThin);  // points' data set
    setLayerFlag(1, "Wybieralna", true);
    setLayerFlag(2, "Wybieralna", true);
    setLayerFlag(2, "Typ_z", true);
    const std::int32_t object = addObject('z', 1, {{0, 0}, {80, 0}, {80, 60}});
    const auto points = addPoints({{10, 10}, {50, 30}}, 1);
    const auto onPointLayer = addPoints({{20, 20}}, 2);
    // The second point is the standing highlight and the first is the one asked for, so a kept
    // highlight can't be mistaken for a new one.
    const std::int32_t kept = points[1];
    struct Case {
        const char* what;
        bool information;
        int tool;
        std::int32_t layer, id;
        bool hiddenLayer, unselectableLayer;
        bool result;
        std::int32_t highlightedId;  // 0: none
        char kind;
    };
    // Layer 0 rows name a point by id alone. The unknown id 9999 keeps the old highlight there,
    // but clears it when layer 1 is named.
    const Case cases[] = {
        {"a point by Id_p", true, tool::Select, 0, points[0], false, false, true, points[0], 'p'},
        {"information off", false, tool::Select, 0, points[0], false, false, false, kept, 'p'},
        {"another tool", true, tool::ZoomIn, 0, points[0], false, false, false, kept, 'p'},
        {"hidden layer", true, tool::Select, 0, points[0], true, false, false, kept, 'p'},
        {"unselectable layer", true, tool::Select, 0, points[0], false, true, false, kept, 'p'},
        {"no such point", true, tool::Select, 0, 9999, false, false, false, kept, 'p'},
        {"an object on its layer", true, tool::Select, 1, object, false, false, true, object, 'z'},
        {"a point on a layer of points", true, tool::Select, 2, onPointLayer[0], false, false, true, onPointLayer[0], 'p'},
        {"nothing of that id on the layer", true, tool::Select, 1, 9999, false, false, false, 0, 0},
        {"a layer that does not exist", true, tool::Select, 7, object, false, false, false, kept, 'p'},
    };
    MapController& m = open();
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        // Both flags are written again for each row, otherwise the hidden layer of one row would
        // still be hidden in the next.
        setLayerVisible(1, !k.hiddenLayer);
        setLayerFlag(1, "Wybieralna", !k.unselectableLayer);
        m.Settings().Information = k.information;
        m.SetTool(static_cast<std::uint16_t>(k.tool));
        // Set last, after the tool change, so that the call under test starts from this highlight
        // whatever SetTool does to the selection.
        m.HighlightElement(kept, 'p');
        EXPECT_EQ(SelectElementForInfo(m, k.layer, k.id), k.result);
        EXPECT_EQ(m.Selection().HasHighlight, k.highlightedId != 0);
        if (k.highlightedId == 0) continue;
        EXPECT_EQ(m.Selection().HighlightedId, k.highlightedId);
        EXPECT_EQ(m.Selection().HighlightedKind, k.kind);
    }
}

}  // namespace
