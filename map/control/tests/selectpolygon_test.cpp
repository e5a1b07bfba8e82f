// The select tool's polygon selection, marking points by area, repeated
// clicks on overlapping elements, the readout of a selected point and what
// the linked windows are told, through the controller's events.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/store/Ttabele.h"
#include "core/store/editscope.h"
#include "core/store/testsupport/mapconsistency.h"
#include "map/control/mapcontroller.h"
#include "map/control/selecttool.h"
#include "map/control/tests/window_fixture.h"
#include "platform/ui/ui.h"

using namespace kavro::mapwindow;
using kavro::db::Table;
using kavro::interact::MarkedEntry;
using window_test::WindowFixture;

namespace {

// An L-shaped (concave) polygon: the square 0..10 without its quarter
// x > 5, y > 5.
const std::vector<MapPoint> kEll{{0, 0}, {10, 0}, {10, 5}, {5, 5}, {5, 10}, {0, 10}};

TEST(PolygonInside, CrossingsOfAConcavePolygon) {
    struct Case {
        double x, y;
        bool inside;
    } cases[] = {
        {2, 2, true},   {8, 2, true},    {2, 8, true},   {8, 8, false},  // the cut-out quarter
        {-1, 2, false}, {11, 2, false},  {2, 11, false}, {6, 6, false},
        {4.9, 4.9, true}, {5.1, 5.1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        EXPECT_EQ(PointInPolygon(kEll, c.x, c.y), c.inside);
    }
    EXPECT_FALSE(PointInPolygon({}, 1, 1));
    EXPECT_FALSE(PointInPolygon({{0, 0}, {10, 10}}, 5, 5));
}

class SelectPolygonTest : public WindowFixture {
protected:
    void SetUp() override {
        WindowFixture::SetUp();
        previousUi_ = kavro::ui::install(&ui_);
        addLayer(1, 1, drawmap_test::kRed, drawmap_test::kThin);
        addLayer(2, 2, drawmap_test::kBlue, drawmap_test::kThin);
        setLayerFlag(1, "Wybieralna", true);
        setLayerFlag(1, "Edytowalna", true);
        // Layer 2 is seen but cannot be selected.
    }
    void TearDown() override {
        kavro::ui::install(previousUi_);
        WindowFixture::TearDown();
    }
    MapController& openView(MapWindowOptions options) {
        controller_ = MapController::Create(list(), "T1", project(), options, geometry(400, 400));
        EXPECT_TRUE(controller_);
        controller_->SetView({0.01, 0, 0, 0});
        controller_->SetTool(tool::Select);
        return *controller_;
    }
    MapController& openView() { return openView(windowOptions()); }
    static void click(MapController& c, int x, int y, int shift = 0) {
        c.MouseDown({MouseButton::Left, shift, x, y});
        c.MouseUp({MouseButton::Left, shift, x, y});
    }
    std::vector<std::uint32_t> pixels(MapController& c) {
        std::vector<std::uint32_t> out;
        for (int y = 0; y < c.Image().height(); ++y)
            for (int x = 0; x < c.Image().width(); ++x) out.push_back(c.Image().pixel(x, y));
        return out;
    }
    // Kind and id of the highlighted element and the marked ones.
    static std::vector<MarkedEntry> selected(MapController& c) {
        std::vector<MarkedEntry> out;
        const kavro::interact::Selection& s = c.Selection();
        if (s.HasHighlight) out.push_back({s.HighlightedKind, s.HighlightedId});
        out.insert(out.end(), s.Marked().begin(), s.Marked().end());
        std::sort(out.begin(), out.end(), [](const MarkedEntry& a, const MarkedEntry& b) {
            return a.Kind != b.Kind ? a.Kind < b.Kind : a.Id < b.Id;
        });
        return out;
    }
    // A text whose box reaches 10 pixels around its anchor.
    std::int32_t addSmallText(drawmap_test::Px at, const std::string& text) {
        const std::int32_t id = addText(1, at, text);
        Table n = table().N.openAnother();
        EXPECT_TRUE(n.findRowId(id));
        n.edit();
        n.field("Max_x").setFloat(mapX(at) + 0.1);
        n.field("Min_x").setFloat(mapX(at) - 0.1);
        n.field("Max_y").setFloat(mapY(at) + 0.1);
        n.field("Min_y").setFloat(mapY(at) - 0.1);
        n.post();
        return id;
    }
    bool marked(std::int32_t idP) {
        Table p = table().Points.openAnother(kavro::db::OpenMode::ReadOnly);
        EXPECT_TRUE(p.findRowId(idP));
        return p.field("Ozn").asBool();
    }
    void expectConsistent() {
        const std::vector<std::string> faults = kavro::store::testing::MapConsistencyFaults(table());
        EXPECT_TRUE(faults.empty()) << (faults.empty() ? "" : faults.front());
    }

    kavro::ui::ScriptedUi ui_;
    kavro::ui::UserInterface* previousUi_ = nullptr;
};

// The L-shaped lasso by pixels: corners with Alt, the last without.
const std::vector<drawmap_test::Px> kLasso{{100, 100}, {300, 100}, {300, 200}, {200, 200}, {200, 300}, {100, 300}};

// Alt starts the polygon; what lies wholly inside it on selectable, visible
// layers is selected: not what lies in its bounding box only, not an object
// that reaches out of it, nothing on a layer that cannot be selected.
TEST_F(SelectPolygonTest, LassoSelectsWhatLiesWhollyInside) {
    const auto in = addPoints({{150, 150}, {250, 150}, {150, 250}}, 1);
    const auto out = addPoints({{250, 250}, {50, 50}}, 1);  // the cut-out quarter, outside
    const auto other = addPoints({{160, 160}}, 2);
    const std::int32_t inner = addObject('z', 1, {{120, 120}, {180, 120}, {180, 180}, {120, 180}});
    const std::int32_t across = addObject('o', 1, {{150, 190}, {250, 250}});  // ends in the cut-out
    const std::int32_t text = addSmallText({140, 260}, "A");
    const std::int32_t textOut = addSmallText({260, 260}, "B");
    MapController& c = openView();
    const auto clean = pixels(c);
    c.MouseDown({MouseButton::Left, kAlt, 100, 100});
    EXPECT_EQ(c.CurrentTool(), tool::Lasso);
    c.MouseUp({MouseButton::Left, kAlt, 100, 100});
    for (std::size_t i = 1; i + 1 < kLasso.size(); ++i) {
        c.MouseMove({MouseButton::Left, kAlt, static_cast<int>(kLasso[i].col), static_cast<int>(kLasso[i].row)});
        click(c, static_cast<int>(kLasso[i].col), static_cast<int>(kLasso[i].row), kAlt);
        EXPECT_EQ(c.CurrentTool(), tool::Lasso);
    }
    EXPECT_EQ(c.Selecting().Polygon().size(), kLasso.size() - 1);
    click(c, 100, 300);
    EXPECT_EQ(c.CurrentTool(), tool::Select);
    EXPECT_TRUE(c.Selecting().Polygon().empty());
    std::vector<MarkedEntry> expected{{'n', text}, {'p', in[0]}, {'p', in[1]}, {'p', in[2]}, {'z', inner}};
    EXPECT_EQ(selected(c), expected);
    (void)out, (void)other, (void)across, (void)textOut;
    // The polygon's lines are off the image again: only the marks differ.
    c.ClearHighlight();
    EXPECT_EQ(pixels(c), clean);
}

// Enter ends the lasso as well; Esc drops it and goes back to selecting;
// without an editable layer it collects nothing and selects nothing.
TEST_F(SelectPolygonTest, LassoEndsOnEnterAndCancelsOnEscape) {
    const auto in = addPoints({{150, 150}}, 1);
    MapController& c = openView();
    const auto clean = pixels(c);
    for (MapKey key : {MapKey::Enter, MapKey::Escape}) {
        SCOPED_TRACE(key == MapKey::Enter ? "Enter" : "Esc");
        c.ClearHighlight();
        click(c, 100, 100, kAlt);
        click(c, 300, 100, kAlt);
        click(c, 300, 300, kAlt);
        ASSERT_EQ(c.CurrentTool(), tool::Lasso);
        c.KeyDown({key, 0});
        EXPECT_EQ(c.CurrentTool(), tool::Select);
        EXPECT_EQ(c.Selection().HasHighlight, key == MapKey::Enter);
        if (key == MapKey::Enter) {
            EXPECT_EQ(c.Selection().HighlightedId, in[0]);
        }
    }
    EXPECT_EQ(pixels(c), clean);
    // A tool change drops the polygon and its lines.
    click(c, 100, 100, kAlt);
    click(c, 300, 100, kAlt);
    c.SetTool(tool::ZoomIn);
    EXPECT_TRUE(c.Selecting().Polygon().empty());
    EXPECT_EQ(pixels(c), clean);

    setLayerFlag(1, "Edytowalna", false);
    c.SetTool(tool::Select);
    c.UpdateEditableLayerInfo();
    ASSERT_EQ(c.EditableLayer(), 0);
    click(c, 100, 100, kAlt);
    click(c, 300, 100, kAlt);
    click(c, 300, 300);
    EXPECT_EQ(c.CurrentTool(), tool::Select);
    EXPECT_FALSE(c.Selection().HasHighlight);
}

// Marking by area sets Ozn on the points inside on selectable layers and
// on no other; the map stays consistent.
TEST_F(SelectPolygonTest, MarkingByAreaMarksThePointsInside) {
    const auto in = addPoints({{150, 150}, {250, 150}, {150, 250}}, 1);
    const auto out = addPoints({{250, 250}, {50, 50}}, 1);
    const auto other = addPoints({{160, 160}}, 2);
    MapController& c = openView();
    c.SetTool(tool::MarkByArea);
    for (const drawmap_test::Px& p : kLasso) click(c, static_cast<int>(p.col), static_cast<int>(p.row));
    c.KeyDown({MapKey::Enter, 0});
    EXPECT_EQ(c.CurrentTool(), tool::Select);
    for (std::int32_t id : in) EXPECT_TRUE(marked(id)) << id;
    for (std::int32_t id : out) EXPECT_FALSE(marked(id)) << id;
    EXPECT_FALSE(marked(other[0]));
    expectConsistent();
    // Directly: the count of the points inside.
    const std::vector<MapPoint> ell{{mapX({100, 100}), mapY({100, 100})}, {mapX({300, 100}), mapY({300, 100})},
                                    {mapX({300, 200}), mapY({300, 200})}, {mapX({200, 200}), mapY({200, 200})},
                                    {mapX({200, 300}), mapY({200, 300})}, {mapX({100, 300}), mapY({100, 300})}};
    EXPECT_EQ(MarkPointsInPolygon(table(), ell), in.size());
    EXPECT_EQ(MarkPointsInPolygon(table(), {ell[0], ell[1]}), 0u);
}

// Marking by area looks at every point row: a selectable layer that is not
// shown counts, as do points left out of the map (wyb) and points already
// marked, which stay marked, as do marks outside; the marks are part of the
// caller's transaction and go with its rollback.
TEST_F(SelectPolygonTest, MarkingByAreaKeepsMarksAndTakesEveryRowOfSelectableLayers) {
    addLayer(3, 3, drawmap_test::kRed, drawmap_test::kThin, "", false);
    setLayerFlag(3, "Wybieralna", true);
    const auto in = addPoints({{150, 150}, {250, 150}, {150, 250}}, 1);
    const auto hiddenLayer = addPoints({{120, 120}}, 3);
    const auto notSelectable = addPoints({{130, 130}}, 2);
    const auto out = addPoints({{250, 250}, {50, 50}}, 1);
    setHidden(table().Points, in[2], true);
    for (std::int32_t id : {in[1], out[0]}) {
        Table p = table().Points.openAnother();
        ASSERT_TRUE(p.findRowId(id));
        p.edit();
        p.field("Ozn").setBool(true);
        p.post();
    }
    std::vector<MapPoint> ell;
    for (const drawmap_test::Px& p : kLasso) ell.push_back({mapX(p), mapY(p)});
    const std::vector<std::int32_t> insideIds{in[0], in[1], in[2], hiddenLayer[0]};
    {
        kavro::store::EditScope scope(table().Points, {});
        EXPECT_EQ(MarkPointsInPolygon(table(), ell), insideIds.size());
        for (std::int32_t id : insideIds) EXPECT_TRUE(marked(id)) << id;
    }
    EXPECT_FALSE(marked(in[0]));
    EXPECT_TRUE(marked(in[1]));
    EXPECT_FALSE(marked(hiddenLayer[0]));
    EXPECT_EQ(MarkPointsInPolygon(table(), ell), insideIds.size());
    for (std::int32_t id : insideIds) EXPECT_TRUE(marked(id)) << id;
    EXPECT_FALSE(marked(notSelectable[0]));
    EXPECT_TRUE(marked(out[0]));
    EXPECT_FALSE(marked(out[1]));
    expectConsistent();
    EXPECT_EQ(MarkPointsInPolygon(table(), ell), insideIds.size());
    expectConsistent();
}

// Clicks on the same spot over two overlapping closed objects: the first,
// then the one beneath, then nothing, then the first again.
TEST_F(SelectPolygonTest, RepeatedClicksStepThroughWhatLiesBeneath) {
    const std::int32_t a = addObject('z', 1, {{100, 100}, {200, 100}, {200, 200}, {100, 200}});
    const std::int32_t b = addObject('z', 1, {{150, 150}, {250, 150}, {250, 250}, {150, 250}});
    MapController& c = openView();
    std::vector<std::int32_t> seen;
    for (int i = 0; i < 4; ++i) {
        click(c, 175, 175);
        seen.push_back(c.Selection().HasHighlight ? c.Selection().HighlightedId : 0);
    }
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_TRUE((seen[0] == a && seen[1] == b) || (seen[0] == b && seen[1] == a));
    EXPECT_EQ(seen[2], 0);
    EXPECT_EQ(seen[3], seen[0]);
    // Where only one lies, the second click finds nothing beneath it; a
    // press beside the highlighted object starts afresh.
    c.ClearHighlight();
    click(c, 120, 120);
    EXPECT_EQ(c.Selection().HighlightedId, a);
    click(c, 120, 120);
    EXPECT_FALSE(c.Selection().HasHighlight);
    click(c, 120, 120);
    click(c, 230, 230);
    EXPECT_EQ(c.Selection().HighlightedId, b);
}

// A selected point shows its number, coordinates, height and code in the
// status; an absent height shows nothing.
TEST_F(SelectPolygonTest, SelectedPointShowsItsReadout) {
    const auto ids = addPoints({{150, 150}, {250, 250}}, 1);
    {
        Table p = table().Points.openAnother();
        ASSERT_TRUE(p.findRowId(ids[0]));
        p.edit();
        p.field("h").setFloat(101.25);
        p.post();
    }
    MapWindowOptions o = windowOptions();
    o.Renderer.XYDecimals = 2;
    o.Renderer.HDecimals = 1;
    MapController& c = openView(o);
    struct Case {
        int x, y;
        std::string readout;
    } cases[] = {
        {150, 150, "1 [X:-1.50  Y:1.50  H:101.3  Kod:]"},
        {250, 250, "2 [X:-2.50  Y:2.50  H:  Kod:]"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.readout);
        click(c, k.x, k.y);
        ASSERT_TRUE(c.Selection().HasHighlight);
        EXPECT_EQ(c.Selection().HighlightedPointNumber, k.readout);
        EXPECT_EQ(c.SelectionStatus(), "Wybrana : W1  -   Punkt : " + k.readout);
        c.ClearHighlight();
    }
}

// What the linked windows hear of a selection: the documents panel (when
// shown), the point-table window for a point, and with "Informacja" the
// data frame, only for an element whose kind the layer's data set holds.
TEST_F(SelectPolygonTest, SelectionIsReportedToTheLinkedWindows) {
    const auto ids = addPoints({{150, 150}}, 1);
    const std::int32_t square = addObject('z', 1, {{300, 300}, {350, 300}, {350, 350}, {300, 350}});
    struct Case {
        int x, y;
        bool information, dataSet, pointSet;
        std::int32_t id;
        int documentType;
        bool gotoPoint, dataFrame;
    } cases[] = {
        {150, 150, false, true, true, ids[0], 0, true, false},
        {150, 150, true, true, true, ids[0], 0, true, true},
        {150, 150, true, true, false, ids[0], 0, true, false},  // an object data set
        {150, 150, true, false, true, ids[0], 0, true, false},  // no data set
        {325, 325, true, true, false, square, 1, false, true},
        {325, 325, true, true, true, square, 1, false, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::to_string(k.id) + (k.information ? " info" : ""));
        setLayerFlag(1, "Zbior", k.dataSet);
        setLayerFlag(1, "Typ_z", k.pointSet);
        MapController& c = openView();
        c.Settings().Information = k.information;
        std::vector<std::string> heard;
        SelectionReceivers& r = c.Selecting().Receivers;
        r.DocumentsShown = [] { return true; };
        r.LoadDocuments = [&](std::int32_t id, int type) {
            heard.push_back("doc " + std::to_string(id) + " " + std::to_string(type));
        };
        r.GotoPoint = [&](const std::string& t, std::int32_t id) { heard.push_back("goto " + t + " " + std::to_string(id)); };
        r.ShowDataSet = [&](std::int32_t id, const std::string& t, std::int32_t layer) {
            heard.push_back("data " + std::to_string(id) + " " + t + " " + std::to_string(layer));
        };
        click(c, k.x, k.y);
        ASSERT_TRUE(c.Selection().HasHighlight);
        ASSERT_EQ(c.Selection().HighlightedId, k.id);
        std::vector<std::string> expected{"doc " + std::to_string(k.id) + " " + std::to_string(k.documentType)};
        if (k.gotoPoint) expected.push_back("goto T1 " + std::to_string(k.id));
        if (k.dataFrame) expected.push_back("data " + std::to_string(k.id) + " T1 1");
        EXPECT_EQ(heard, expected);
        // A text goes to the documents only; a curve or segment nowhere.
        heard.clear();
        c.Selecting().ReportSelection(7, 'n', 1);
        c.Selecting().ReportSelection(8, 'b', 1);
        c.Selecting().ReportSelection(9, 'c', 1);
        EXPECT_EQ(heard, std::vector<std::string>{"doc 7 2"});
        close();
    }
}

}  // namespace
