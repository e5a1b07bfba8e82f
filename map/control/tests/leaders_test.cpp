// The leader tool through the controller's events: the leader of a text
// just placed with a leader kind, the leader of a highlighted text, a tool
// change that drops the preset, and the leader turning with its text.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "core/edits/leaders.h"
#include "core/store/Ttabele.h"
#include "core/store/testsupport/mapconsistency.h"
#include "map/control/leaders.h"
#include "map/control/mapcontroller.h"
#include "map/control/tests/window_fixture.h"
#include "map/control/texttool.h"
#include "platform/ui/ui.h"

using namespace kavro::mapwindow;
using kavro::db::Table;
using kavro::db::Value;
using window_test::WindowFixture;

namespace {

// One vertex of a leader as stored. IdP is the point it is tied to, or -1 for an end that was
// clicked in empty space.
struct Vertex {
    std::int64_t IdP = 0;
    double X = 0, Y = 0;
};

// Layer 1 holds a point to snap to, and layer 2 is the editable one that the texts go to.
// Consistency of the tables is checked after each test, so broken chains or links fail even where
// a test does not look for them.
class LeaderToolTest : public WindowFixture {
protected:
    void SetUp() override {
        WindowFixture::SetUp();
        previousUi_ = kavro::ui::install(&ui_);
        addLayer(1, 1, drawmap_test::kRed, drawmap_test::kThin);
        addLayer(2, 1, drawmap_test::kRed, drawmap_test::kThin);
        setLayerFlag(1, "Wybieralna", true);
        setLayerFlag(2, "Wybieralna", true);
        setLayerFlag(2, "Edytowalna", true);
        // Given in window pixels as seen in the view set by openView, so a click near (300, 300)
        // is a click near this point.
        point_ = addPoints({{300, 300}}, 1).front();
    }
    void TearDown() override {
        const std::vector<std::string> faults = kavro::store::testing::MapConsistencyFaults(table());
        EXPECT_TRUE(faults.empty()) << (faults.empty() ? "" : faults.front());
        kavro::ui::install(previousUi_);
        WindowFixture::TearDown();
    }
    // The window size and view are fixed, since the clicks in the tests are pixel positions that
    // must match the places given to addPoints and addText.
    MapController& openView() {
        MapController& c = open(geometry(400, 400));
        c.SetView({0.01, 0, 0, 0});
        c.SetTool(tool::Select);
        return c;
    }
    // Sends the whole gesture, the move first, so that a tool following the cursor has the right
    // position before the button goes down.
    static void click(MapController& c, int x, int y) {
        c.MouseMove({MouseButton::Left, 0, x, y});
        c.MouseDown({MouseButton::Left, 0, x, y});
        c.MouseUp({MouseButton::Left, 0, x, y});
    }
    // Settings as the text dialog would return them; the leader kind is the part that decides
    // whether a leader click follows.
    static TextSettingsRecord record(std::uint8_t leader, double angle = 0) {
        TextSettingsRecord r;
        r.Text = "Dom";
        r.FontName = "@KAVRO";
        r.Height = 2.5;
        r.Width = 1.25;
        r.Angle = angle;
        r.Leader = leader;
        return r;
    }
    // The leader objects (Typ S) and their vertex chains.
    std::vector<std::pair<std::int32_t, std::vector<Vertex>>> leaders() {
        std::vector<std::pair<std::int32_t, std::vector<Vertex>>> out;
        Table o = table().O.openAnother(kavro::db::OpenMode::ReadOnly);
        Table l = table().L.openAnother(kavro::db::OpenMode::ReadOnly);
        for (o.first(); !o.eof(); o.next()) {
            if (o.field("Typ").asString() != "S") continue;
            std::vector<Vertex> v;
            // The object's Id is the row of its first vertex and Next leads to the following one,
            // with 0 at the end. A missing row also ends the walk, and the limit of ten keeps a
            // chain that loops from hanging the test.
            for (std::int64_t row = o.field("Id").asInteger(); row != 0 && v.size() < 10 && l.findRowId(row);
                 row = l.field("Next").asInteger())
                v.push_back({l.field("Id_p").asInteger(), l.field("x").asFloat(), l.field("y").asFloat()});
            // The row id of the object is kept with its vertices because a text refers to its
            // leader by that id.
            out.push_back({static_cast<std::int32_t>(o.rowId()), v});
        }
        return out;
    }
    // A text with a leader holds "S" and the row id of the leader object; one without holds an
    // empty type and -1.
    std::pair<std::string, std::int64_t> linkOf(std::int32_t idN) {
        Table n = table().N.openAnother(kavro::db::OpenMode::ReadOnly);
        EXPECT_TRUE(n.findRowId(idN));
        return {n.field("typ_o").asString(), n.field("Id_o").asInteger()};
    }
    // Relies on a text just placed being the last row of the table.
    std::int32_t lastText() {
        Table n = table().N.openAnother(kavro::db::OpenMode::ReadOnly);
        n.last();
        return static_cast<std::int32_t>(n.rowId());
    }

    kavro::ui::ScriptedUi ui_;
    kavro::ui::UserInterface* previousUi_ = nullptr;
    std::int32_t point_ = 0;
};

TEST_F(LeaderToolTest, ATextPlacedWithALeaderKindTakesTheLeaderClick) {
    MapController& c = openView();
    TextInput& t = c.Texting();
    t.ShowDialog = [](TextSettingsRecord& r, bool&) {
        r = record(2);
        return true;
    };
    t.StartTextTool();
    ASSERT_EQ(c.CurrentTool(), tool::TextGhost);
    // This click puts the text down. The leader kind in its settings then switches to the leader
    // tool without any further command.
    click(c, 100, 120);
    const std::int32_t idN = lastText();
    ASSERT_EQ(c.CurrentTool(), tool::Leader);
    ASSERT_TRUE(c.Leaders().Pending());
    // The expected base is computed from the text as stored, so the test follows its real anchor
    // and not the pixel that was clicked.
    const std::optional<kavro::edits::LeaderText> text = kavro::edits::ReadLeaderText(table(), idN);
    ASSERT_TRUE(text);
    const kavro::edits::LeaderBase base = *kavro::edits::LeaderBaseOf(*text, table().MapScale, 2);
    EXPECT_DOUBLE_EQ(c.Leaders().Base().X1, base.X1);
    EXPECT_DOUBLE_EQ(c.Leaders().Base().Y2, base.Y2);

    // A click close to the point snaps onto it.
    click(c, 301, 299);
    EXPECT_EQ(c.CurrentTool(), tool::Select);
    EXPECT_FALSE(c.Leaders().Pending());
    const auto stored = leaders();
    ASSERT_EQ(stored.size(), 1u);
    const std::vector<Vertex>& v = stored[0].second;
    // The chain runs from the text's anchor through the two ends of the base to the target.
    ASSERT_EQ(v.size(), 4u);
    EXPECT_DOUBLE_EQ(v[0].X, text->X);
    EXPECT_DOUBLE_EQ(v[0].Y, text->Y);
    EXPECT_DOUBLE_EQ(v[1].X, base.X1);
    EXPECT_DOUBLE_EQ(v[2].Y, base.Y2);
    // The click was a pixel off in both directions, so the point's id and its exact coordinates
    // show that the end was snapped.
    EXPECT_EQ(v[3].IdP, point_);
    EXPECT_DOUBLE_EQ(v[3].X, mapX({300, 300}));
    EXPECT_DOUBLE_EQ(v[3].Y, mapY({300, 300}));
    EXPECT_EQ(linkOf(idN), (std::pair<std::string, std::int64_t>{"S", stored[0].first}));
    close();
}

TEST_F(LeaderToolTest, AHighlightedTextGetsALeaderAndAToolChangeDropsThePreset) {
    const std::int32_t idN = addText(2, {100, 100}, "Dom");
    MapController& c = openView();
    c.HighlightElement(idN, 'n');
    c.Leaders().StartForHighlightedText(3);
    ASSERT_EQ(c.CurrentTool(), tool::Leader);
    c.SetTool(tool::Select);
    EXPECT_FALSE(c.Leaders().Pending());
    // With the preset gone this is an ordinary click of the select tool, even though it lands on a
    // point a leader could snap to.
    click(c, 300, 300);
    EXPECT_TRUE(leaders().empty());

    // Kinds outside 1-4 and texts that are gone start nothing.
    c.HighlightElement(idN, 'n');
    c.Leaders().StartForHighlightedText(5);
    EXPECT_EQ(c.CurrentTool(), tool::Select);
    // No text has this id, as the map holds just one.
    c.Leaders().StartForText(idN + 50, 1);
    EXPECT_EQ(c.CurrentTool(), tool::Select);

    c.HighlightElement(idN, 'n');
    c.Leaders().StartForHighlightedText(4);
    // Far from the point on layer 1, so the end stays free and is stored with no point id.
    click(c, 250, 50);
    const auto stored = leaders();
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].second[3].IdP, -1);
    EXPECT_EQ(linkOf(idN).first, "S");
    c.HighlightElement(idN, 'n');
    EXPECT_TRUE(c.Leaders().HighlightedTextHasLeader());
    c.Leaders().RemoveFromHighlightedText();
    // Removal has to do both: delete the leader object and clear the link in the text, which would
    // otherwise name a row that is gone.
    EXPECT_TRUE(leaders().empty());
    EXPECT_EQ(linkOf(idN), (std::pair<std::string, std::int64_t>{"", -1}));
    close();
}

TEST_F(LeaderToolTest, EditingTheAngleOfATextTurnsItsLeader) {
    const std::int32_t idN = addText(2, {100, 100}, "Dom");
    MapController& c = openView();
    c.HighlightElement(idN, 'n');
    c.Leaders().StartForHighlightedText(1);
    click(c, 300, 300);
    const auto before = leaders();
    ASSERT_EQ(before.size(), 1u);
    // Highlighted again because the leader click came in between, and EditText works on the
    // highlighted text.
    c.HighlightElement(idN, 'n');
    c.Texting().ShowDialog = [](TextSettingsRecord& r, bool&) {
        r.Angle = 90;
        // The angle is marked as typed together with its value.
        r.AngleTyped = true;
        return true;
    };
    c.Texting().EditText();
    const auto after = leaders();
    ASSERT_EQ(after.size(), 1u);
    // The text's anchor is the centre of the turn, so the shifts before and after are both
    // measured from it.
    const Vertex& o = after[0].second[0];
    // These are the two ends of the base, the part that turns with the text. An end at (-1, 4)
    // from the anchor moves to (4, 1).
    for (int k : {1, 2}) {
        // A quarter turn from east to north: (dx, dy) becomes (dy, -dx).
        const Vertex& b = before[0].second[static_cast<std::size_t>(k)];
        const Vertex& a = after[0].second[static_cast<std::size_t>(k)];
        EXPECT_NEAR(a.X - o.X, b.Y - o.Y, 1e-9) << k;
        EXPECT_NEAR(a.Y - o.Y, -(b.X - o.X), 1e-9) << k;
    }
    // The target stays where it was, on the point it was tied to; only the stretch between it and
    // the base changes.
    EXPECT_DOUBLE_EQ(after[0].second[3].X, before[0].second[3].X);
    EXPECT_DOUBLE_EQ(after[0].second[3].Y, before[0].second[3].Y);
    close();
}

}  // namespace
