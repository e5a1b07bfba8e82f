// The text tool through the controller's events: the dialog's record turned
// into texts placed by clicks on the editable layer, the angle from a line,
// the quick-text window's texts (refused without an editable layer), and the
// editing of a highlighted text.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "core/store/Ttabele.h"
#include "core/store/testsupport/mapconsistency.h"
#include "map/fonts/vectorfont.h"
#include "map/control/drawtool.h"
#include "map/control/mapcontroller.h"
#include "map/control/tests/window_fixture.h"
#include "map/control/texttool.h"
#include "platform/ui/ui.h"

using namespace kavro::mapwindow;
using kavro::db::Table;
using window_test::WindowFixture;

namespace {

struct TextRow {
    std::int64_t Layer = 0, Kat = 0, Colour = 0, IdO = 0;
    double X = 0, Y = 0, W = 0, D = 0, MaxX = 0, MinY = 0;
    std::string Napis, Font, TypO;
};

class TextToolTest : public WindowFixture {
protected:
    void SetUp() override {
        WindowFixture::SetUp();
        previousUi_ = kavro::ui::install(&ui_);
        addLayer(1, 1, drawmap_test::kRed, drawmap_test::kThin);
        addLayer(2, 1, drawmap_test::kRed, drawmap_test::kThin);
        setLayerFlag(1, "Wybieralna", true);
        setLayerFlag(2, "Wybieralna", true);
    }
    void TearDown() override {
        kavro::ui::install(previousUi_);
        WindowFixture::TearDown();
    }
    MapController& openView(bool editable = true) {
        if (editable) setLayerFlag(2, "Edytowalna", true);
        MapController& c = open(geometry(400, 400));
        c.SetView({0.01, 0, 0, 0});
        c.SetTool(tool::Select);
        return c;
    }
    std::vector<TextRow> texts() {
        std::vector<TextRow> out;
        Table n = table().N.openAnother(kavro::db::OpenMode::ReadOnly);
        for (n.first(); !n.eof(); n.next()) {
            TextRow r;
            r.Layer = n.field("Warstwa").asInteger();
            r.Kat = n.field("Kat").asInteger();
            r.Colour = n.hasField("kolor") ? n.field("kolor").asInteger() : -1;
            r.IdO = n.field("Id_o").asInteger();
            r.X = n.field("X").asFloat();
            r.Y = n.field("Y").asFloat();
            r.W = n.field("W").asFloat();
            r.D = n.field("D").asFloat();
            r.MaxX = n.field("Max_x").asFloat();
            r.MinY = n.field("Min_y").asFloat();
            r.Napis = n.field("Napis").asString();
            r.Font = n.field("Font").asString();
            r.TypO = n.field("typ_o").asString();
            out.push_back(r);
        }
        return out;
    }
    void expectConsistent() {
        const std::vector<std::string> faults = kavro::store::testing::MapConsistencyFaults(table());
        EXPECT_TRUE(faults.empty()) << (faults.empty() ? "" : faults.front());
    }
    // A dialog that confirms with `answer` (or cancels) and records what it was given.
    TextDialogRunner dialog(std::optional<TextSettingsRecord> answer) {
        return [this, answer](TextSettingsRecord& r, bool&) {
            given_.push_back(r);
            if (!answer) return false;
            r = *answer;
            return true;
        };
    }
    static TextSettingsRecord record(const std::string& text, double angle, bool bold = false) {
        TextSettingsRecord r;
        r.Text = text;
        r.FontName = "@KAVRO";
        r.Height = 2.5;
        r.Width = 1.25;
        r.Bold = bold;
        r.Angle = angle;
        return r;
    }
    static void click(MapController& c, int x, int y) {
        c.MouseMove({MouseButton::Left, 0, x, y});
        c.MouseDown({MouseButton::Left, 0, x, y});
        c.MouseUp({MouseButton::Left, 0, x, y});
    }

    kavro::ui::ScriptedUi ui_;
    kavro::ui::UserInterface* previousUi_ = nullptr;
    std::vector<TextSettingsRecord> given_;
};

// The dialog's record becomes the placed text: the angle typed with its
// reference (45 degrees against the grid is Kat -3150, against the frame
// 450), the font with its style letter, the editable layer; every click
// places another copy while the ghost follows the mouse.
TEST_F(TextToolTest, PlacedTextsTakeTheDialogsRecord) {
    struct Case {
        double angle;
        bool bold;
        std::int64_t kat;
        const char* font;
    } const cases[] = {{-315, false, -3150, "@KAVROn"}, {45, true, 450, "@KAVROb"}, {0, false, 0, "@KAVROn"}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.angle);
        MapController& c = openView();
        c.Drawing().CurrentColour = 9;
        TextInput& t = c.Texting();
        TextSettingsRecord answer = record("Dom", k.angle, k.bold);
        answer.Colour = 255;
        t.ShowDialog = dialog(answer);
        t.StartTextTool();
        ASSERT_EQ(c.CurrentTool(), tool::TextGhost);
        EXPECT_TRUE(given_.back().LeaderAllowed);
        EXPECT_EQ(given_.back().Colour, 9);
        EXPECT_EQ(c.Drawing().CurrentColour, 255);
        c.MouseMove({MouseButton::Left, 0, 100, 120});
        EXPECT_TRUE(t.GhostShown());
        EXPECT_EQ(t.GhostRect().left, 100 + t.TextGhostOffsetX);
        const std::size_t before = texts().size();
        click(c, 100, 120);
        click(c, 200, 220);
        EXPECT_EQ(c.CurrentTool(), tool::TextGhost);
        const std::vector<TextRow> rows = texts();
        ASSERT_EQ(rows.size(), before + 2);
        const TextRow& r = rows[before];
        EXPECT_EQ(r.Layer, 2);
        EXPECT_EQ(r.Kat, k.kat);
        EXPECT_EQ(r.Font, k.font);
        EXPECT_EQ(r.Napis, "Dom");
        EXPECT_DOUBLE_EQ(r.W, 2.5);
        EXPECT_DOUBLE_EQ(r.D, 1.25);
        EXPECT_NEAR(r.X, mapX({100, 120}), 1e-9);
        EXPECT_NEAR(r.Y, mapY({100, 120}), 1e-9);
        EXPECT_GT(r.MaxX, r.X);
        EXPECT_NEAR(r.MaxX - r.X, t.TextDiagonalPx * c.ViewScale(), 1e-9);
        EXPECT_NEAR(r.Y - r.MinY, r.MaxX - r.X, 1e-9);
        EXPECT_EQ(r.Colour, 255);
        EXPECT_NEAR(rows[before + 1].X, mapX({200, 220}), 1e-9);
        expectConsistent();
        c.KeyDown({MapKey::Escape});
        EXPECT_EQ(c.CurrentTool(), tool::Select);
        close();
    }
}

// Without an editable layer every way to a text is refused with the
// window's warning and nothing is written: the text tool, and the quick
// text, which used to write to layer 0.
TEST_F(TextToolTest, TextsWithoutAnEditableLayerAreRefused) {
    MapController& c = openView(false);
    TextInput& t = c.Texting();
    t.ShowDialog = dialog(record("Dom", 0));
    using Way = void (*)(TextInput&);
    const Way ways[] = {[](TextInput& t) { t.StartTextTool(); },
                        [](TextInput& t) { t.InsertQuickText("Szybki", "2.5", false, false, false); }};
    for (Way way : ways) {
        ui_.clear();
        way(t);
        EXPECT_EQ(c.CurrentTool(), tool::Select);
        ASSERT_EQ(ui_.shown().size(), 1u);
        EXPECT_EQ(ui_.shown()[0].message.text, "Nie wybrano warstwy edytowalnej.");
        click(c, 100, 100);
    }
    EXPECT_TRUE(given_.empty());
    // A recent text picked straight into the ghost is still refused on the click.
    ui_.clear();
    RecentText row;
    row.Text = "Stary";
    row.Font = "@KAVRO";
    row.Height = 2;
    t.PickRecentText(row);
    ASSERT_EQ(c.CurrentTool(), tool::TextGhost);
    click(c, 100, 100);
    EXPECT_EQ(c.CurrentTool(), tool::Select);
    ASSERT_EQ(ui_.shown().size(), 1u);
    EXPECT_EQ(ui_.shown()[0].message.text, "Nie wybrano warstwy edytowalnej.");
    EXPECT_TRUE(texts().empty());
    expectConsistent();
}

// The quick window's "Wstaw" writes the typed text at the typed height (a
// comma read as a point) on the editable layer with the buttons' style, the
// width from the options' ratio; a cancelled dialog leaves the select tool.
TEST_F(TextToolTest, QuickTextGoesToTheEditableLayer) {
    MapController& c = openView();
    TextInput& t = c.Texting();
    t.TextSettings.FontName = "@KAVRO";
    t.InsertQuickText("Szybki", "3,5", true, true, false);
    ASSERT_EQ(c.CurrentTool(), tool::TextGhost);
    click(c, 150, 150);
    std::vector<TextRow> rows = texts();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].Layer, 2);
    EXPECT_EQ(rows[0].Napis, "Szybki");
    EXPECT_EQ(rows[0].Font, "@KAVROa");
    EXPECT_DOUBLE_EQ(rows[0].W, 3.5);
    EXPECT_DOUBLE_EQ(rows[0].D, 3.5 * (table().Options.TextWidthFactor > 0 ? table().Options.TextWidthFactor : 0.5));
    expectConsistent();

    t.ShowDialog = dialog(std::nullopt);
    const std::string before = t.TextString;
    t.StartTextTool();
    EXPECT_EQ(c.CurrentTool(), tool::Select);
    EXPECT_EQ(t.TextString, before);
    EXPECT_EQ(texts().size(), 1u);
}

// A recent text picked in the quick window: with its angle from a line the
// tool waits for the line's first click, else the ghost follows at once.
TEST_F(TextToolTest, RecentTextsArmTheToolDirectly) {
    MapController& c = openView();
    TextInput& t = c.Texting();
    RecentText row;
    row.Text = "Ulica";
    row.Font = "@KAVRO";
    row.Height = 2.5;
    row.Width = 1;
    row.Angle = -10;
    row.Underline = true;
    row.SingleLine = false;
    row.Colour = 7;
    t.PickRecentText(row);
    EXPECT_EQ(c.CurrentTool(), tool::TextGhost);
    EXPECT_EQ(t.TextAngle, -100);
    EXPECT_FALSE(t.TextAngleToFrame);
    EXPECT_EQ(t.TextFont, std::string("@KAVRO") + ::FontStyleLetter(4 | 8));
    EXPECT_EQ(c.Drawing().CurrentColour, 7);
    row.AngleTyped = false;
    t.PickRecentText(row);
    EXPECT_EQ(c.CurrentTool(), tool::Text);
}

// Kat of a picked line: the text reads left to right, south to north is 900
// (-2700 against the grid), east to west the same as west to east, the
// view's turn added.
TEST_F(TextToolTest, AngleOfALine) {
    struct Case {
        double x1, y1, x2, y2;
        std::int32_t turn;
        bool frame;
        std::int32_t kat;
    } const cases[] = {
        {0, 0, 0, 10, 0, true, 0},       {0, 10, 0, 0, 0, true, 0},     {0, 0, 10, 0, 0, true, 900},
        {0, 0, 10, 0, 0, false, -2700},  {0, 0, -10, 0, 0, true, 2700}, {0, 0, 10, 10, 0, true, 450},
        {10, 10, 0, 0, 0, true, 450},    {0, 0, 10, 10, 0, false, -3150}, {0, 0, 0, 10, 300, true, 300},
        {0, 0, -10, 10, 0, true, 3150},
    };
    for (const Case& k : cases)
        EXPECT_EQ(AngleOfLine(k.x1, k.y1, k.x2, k.y2, k.turn, k.frame), k.kat)
            << k.x1 << "," << k.y1 << " -> " << k.x2 << "," << k.y2;
}

// "Wyrównanie do linii": two clicks give the angle (a second click on the
// first point is ignored), the next click places the text.
TEST_F(TextToolTest, AngleFromTwoClicks) {
    MapController& c = openView();
    TextInput& t = c.Texting();
    TextSettingsRecord r = record("Rzeka", 10);
    r.AngleTyped = false;
    t.ShowDialog = dialog(r);
    t.StartTextTool();
    ASSERT_EQ(c.CurrentTool(), tool::Text);
    click(c, 100, 200);
    EXPECT_EQ(c.CurrentTool(), tool::Text + tool::DragFlag);
    click(c, 100, 200);
    EXPECT_EQ(c.CurrentTool(), tool::Text + tool::DragFlag);
    // Up the screen is north: dX > 0, dY = 0.
    click(c, 100, 100);
    ASSERT_EQ(c.CurrentTool(), tool::TextGhost);
    EXPECT_EQ(t.TextAngle, 900);
    click(c, 50, 50);
    const std::vector<TextRow> rows = texts();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].Kat, 900);
    expectConsistent();
}

// "Edycja" on a highlighted text: the dialog gets the row's values, its
// answer rewrites the row around the same anchor on the same layer; a
// cancelled dialog leaves it.
TEST_F(TextToolTest, EditingAHighlightedText) {
    const std::int32_t id = addText(1, {100, 100}, "Stary", -900, 3, 5);
    {
        Table n = table().N.openAnother();
        ASSERT_TRUE(n.findRowId(id));
        n.edit();
        n.field("Font").setString(std::string("@KAVRO") + ::FontStyleLetter(1 | 4 | 8));
        n.field("D").setFloat(1.5);
        n.post();
    }
    MapController& c = openView();
    TextInput& t = c.Texting();
    c.HighlightElement(id, 'n');
    t.ShowDialog = dialog(std::nullopt);
    t.EditText();
    ASSERT_EQ(given_.size(), 1u);
    const TextSettingsRecord& g = given_[0];
    EXPECT_EQ(g.Text, "Stary");
    EXPECT_EQ(g.FontName, "@KAVRO");
    EXPECT_TRUE(g.Bold && g.Underline && g.DoubleLine);
    EXPECT_FALSE(g.Italic || g.Masking || g.LeaderAllowed);
    EXPECT_DOUBLE_EQ(g.Height, 3);
    EXPECT_DOUBLE_EQ(g.Angle, -90);
    EXPECT_EQ(g.WidthSet, std::abs(1.5 - 3 * table().Options.TextWidthFactor) >= 1e-10);
    EXPECT_EQ(g.Colour, 5);
    ASSERT_EQ(texts().size(), 1u);
    EXPECT_EQ(texts()[0].Napis, "Stary");

    TextSettingsRecord answer = g;
    answer.Text = "Nowy";
    answer.Angle = 30;
    answer.Italic = true;
    answer.Colour = -1;
    t.ShowDialog = dialog(answer);
    c.HighlightElement(id, 'n');
    t.EditText();
    const std::vector<TextRow> rows = texts();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].Napis, "Nowy");
    EXPECT_EQ(rows[0].Kat, 300);
    EXPECT_EQ(rows[0].Layer, 1);
    EXPECT_EQ(rows[0].Colour, -1);
    EXPECT_EQ(rows[0].Font, std::string("@KAVRO") + ::FontStyleLetter(1 | 2 | 4 | 8));
    EXPECT_NEAR(rows[0].X, mapX({100, 100}), 1e-9);
    EXPECT_NEAR(rows[0].MaxX - rows[0].X, t.TextDiagonalPx * c.ViewScale(), 1e-9);
    expectConsistent();

    // The angle from a line: the two clicks and the release store it.
    answer.AngleTyped = false;
    answer.Angle = 0;
    t.ShowDialog = dialog(answer);
    c.HighlightElement(id, 'n');
    t.EditText();
    ASSERT_EQ(c.CurrentTool(), tool::TextMove);
    click(c, 100, 200);
    c.MouseDown({MouseButton::Left, 0, 200, 200});
    EXPECT_EQ(c.CurrentTool(), tool::TextMove + 2 * tool::DragFlag);
    c.MouseUp({MouseButton::Left, 0, 200, 200});
    EXPECT_EQ(c.CurrentTool(), tool::Select);
    EXPECT_EQ(texts()[0].Kat, 0);
    EXPECT_EQ(texts()[0].Colour, -1);
    expectConsistent();
}

}  // namespace

namespace {

// A rich-text dialog that confirms with `answer` (or cancels) and records
// what it was given.
RichTextDialogRunner richDialog(std::vector<RichTextValues>& given, std::optional<RichTextValues> answer) {
    return [&given, answer](RichTextValues& v) {
        given.push_back(v);
        if (!answer) return false;
        v = *answer;
        return true;
    };
}

const char* const kRtf = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs24 Dom\\par}";

// "Tekst formatowany": refused without an editable layer, the select tool
// again when cancelled; confirmed, the dialog's document (asked with an
// empty A4 page and angle 0) is placed with Font "@RTF@", W its height and
// D its width, and the ghost is the box's size.
TEST_F(TextToolTest, RichTextsArePlacedWithTheirBox) {
    std::vector<RichTextValues> given;
    {
        MapController& c = openView(false);
        c.Texting().ShowRichDialog = richDialog(given, RichTextValues{kRtf, 40, 12, 0});
        c.Texting().StartRichTextTool();
        EXPECT_EQ(c.CurrentTool(), tool::Select);
        ASSERT_EQ(ui_.shown().size(), 1u);
        EXPECT_EQ(ui_.shown()[0].message.text, "Nie wybrano warstwy edytowalnej.");
        EXPECT_TRUE(given.empty());
        close();
    }
    MapController& c = openView();
    TextInput& t = c.Texting();
    t.ShowRichDialog = richDialog(given, std::nullopt);
    t.StartRichTextTool();
    EXPECT_EQ(c.CurrentTool(), tool::Select);
    ASSERT_EQ(given.size(), 1u);
    EXPECT_EQ(given[0].Document, "");
    EXPECT_DOUBLE_EQ(given[0].Width, 210);
    EXPECT_DOUBLE_EQ(given[0].Height, 297);
    EXPECT_DOUBLE_EQ(given[0].Angle, 0);

    c.Drawing().CurrentColour = 7;
    t.ShowRichDialog = richDialog(given, RichTextValues{kRtf, 4, 1.2, 0});
    t.StartRichTextTool();
    ASSERT_EQ(c.CurrentTool(), tool::TextGhost);
    EXPECT_EQ(t.TextFont, "@RTF@");
    c.MouseMove({MouseButton::Left, 0, 100, 120});
    ASSERT_TRUE(t.GhostShown());
    // 4 mm by 1.2 mm at the map's scale and the view's.
    const double px = 0.001 * table().MapScale / c.ViewScale();
    ASSERT_LT(std::lround(4 * px) + 2, 400) << "the box fits the view";
    EXPECT_EQ(t.TextGhostWidth, std::lround(4 * px) + 2);
    EXPECT_EQ(t.TextGhostHeight, std::lround(1.2 * px) + 2);
    click(c, 100, 120);
    EXPECT_EQ(c.CurrentTool(), tool::TextGhost);
    const std::vector<TextRow> rows = texts();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].Font, "@RTF@");
    EXPECT_EQ(rows[0].Napis, kRtf);
    EXPECT_DOUBLE_EQ(rows[0].W, 1.2);
    EXPECT_DOUBLE_EQ(rows[0].D, 4);
    EXPECT_EQ(rows[0].Kat, 0);
    EXPECT_EQ(rows[0].Layer, 2);
    EXPECT_EQ(rows[0].Colour, 7);
    EXPECT_NEAR(rows[0].MaxX - rows[0].X, std::hypot(4 * px, 1.2 * px) * c.ViewScale(), c.ViewScale());
    expectConsistent();
}

// "Edycja" on a rich text opens the rich-text dialog, not the text dialog,
// with the row's document, D, W and Kat / 10; its answer rewrites the row
// and keeps its colour; a cancel leaves the row.
TEST_F(TextToolTest, EditingARichText) {
    const std::int32_t id = addText(1, {100, 100}, kRtf, 450, 30, 5);
    {
        Table n = table().N.openAnother();
        ASSERT_TRUE(n.findRowId(id));
        n.edit();
        n.field("Font").setString("@RTF@");
        n.field("D").setFloat(80);
        n.post();
    }
    MapController& c = openView();
    TextInput& t = c.Texting();
    t.ShowDialog = dialog(record("Nie", 0));
    std::vector<RichTextValues> given;
    t.ShowRichDialog = richDialog(given, std::nullopt);
    c.HighlightElement(id, 'n');
    t.EditText();
    EXPECT_TRUE(given_.empty()) << "the text dialog is not asked";
    ASSERT_EQ(given.size(), 1u);
    EXPECT_EQ(given[0].Document, kRtf);
    EXPECT_DOUBLE_EQ(given[0].Width, 80);
    EXPECT_DOUBLE_EQ(given[0].Height, 30);
    EXPECT_DOUBLE_EQ(given[0].Angle, 45);
    EXPECT_EQ(texts()[0].D, 80);

    const std::string edited = "{\\rtf1\\ansi Dom i ogr\\'f3d\\par}";
    t.ShowRichDialog = richDialog(given, RichTextValues{edited, 55, 9, 45});
    c.HighlightElement(id, 'n');
    t.EditText();
    const std::vector<TextRow> rows = texts();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].Napis, edited);
    EXPECT_EQ(rows[0].Font, "@RTF@");
    EXPECT_DOUBLE_EQ(rows[0].D, 55);
    EXPECT_DOUBLE_EQ(rows[0].W, 9);
    EXPECT_EQ(rows[0].Kat, 450);
    EXPECT_EQ(rows[0].Layer, 1);
    EXPECT_EQ(rows[0].Colour, 5);
    EXPECT_NEAR(rows[0].X, mapX({100, 100}), 1e-9);
    EXPECT_EQ(c.CurrentTool(), tool::Select);
    expectConsistent();
}

}  // namespace
