/*
 * Runs MapSearch against a map opened from test tables and checks which text, point or area it
 * brings into view. SetUp and the tests add their rows first, then open the controller and build
 * the search on it. The tests fill Fields as a user would type them and call Search for one page.
 * Results are read from the controller's centre, scale and selection, from the returned Shown and
 * Focus, and from the messages kept in ui_. Fields and NextTextId last from one search to the
 * next, so the order of steps within a test matters.
 */
#include "map/control/search.h"

#include <gtest/gtest.h>

#include <cmath>

#include "core/store/Ttabele.h"
#include "core/services/textformat.h"
#include "map/sheets/sheets.h"
#include "map/control/tests/window_fixture.h"
#include "platform/ui/ui.h"

using namespace kavro::mapwindow;
using window_test::Px;
using window_test::WindowFixture;

namespace {

class SearchTest : public WindowFixture {
protected:
    void SetUp() override {
        WindowFixture::SetUp();
        addLayer(1, 1, drawmap_test::kRed, drawmap_test::kThin);
        // Corners are given in pixels, column first, so this closed object covers 800 x 600.
        addObject('z', 1, {{0, 0}, {800, 0}, {800, 600}, {0, 600}});
    }
    // Collects n results in a row. FindNextText only gets its start from NextTextId, so the helper
    // moves that past each hit; a miss is stored as -1 and leaves the start where it was.
    std::vector<std::int64_t> steps(MapSearch& s, const std::string& mask, int n) {
        std::vector<std::int64_t> out;
        for (int i = 0; i < n; ++i) {
            const auto hit = s.FindNextText(mask);
            out.push_back(hit ? *hit : -1);
            if (hit) s.NextTextId = *hit + 1;
        }
        return out;
    }
};

}  // namespace

TEST_F(SearchTest, TextsAreMatchedByThePointNumberMaskAndSteppedThroughInOrder) {
    const std::int64_t a = addText(1, {100, 100}, "ul. Polna");
    const std::int64_t b = addText(1, {200, 100}, "Polna 5%");
    const std::int64_t c = addText(1, {300, 100}, "ul. Leśna");
    const std::int64_t d = addText(1, {400, 100}, "a'; DROP TABLE n; --");
    MapController& m = open();
    // For "ul*" the first hit is a, the second starts at a + 1 and gives c, and the third finds
    // nothing from c + 1 on and wraps round to a.
    MapSearch s(m, 2);
    // Repeated, the same pattern steps through every match and starts again.
    EXPECT_EQ(steps(s, "ul*", 3), (std::vector<std::int64_t>{a, c, a}));
    // The mask rules: sets, one-character wildcards, escapes; SQL and file
    // pattern characters stand for themselves.
    struct Case {
        const char* mask;
        std::int64_t first;
    };
    // A mask has to cover the whole text: "ul" alone finds nothing, while "ul?*" takes a because
    // at least one character follows. The C++ literal "*5\\%" is the mask *5\%, an escaped percent
    // sign, and matches b.
    const Case cases[] = {{"ul. [KLM]eśna", c}, {"ul?*", a}, {"*5\\%", b}, {"Polna 5_", -1}, {"%Polna%", -1},
                          {"a'; DROP TABLE n; --", d}, {"*DROP*", d}, {"ul. Polna", a}, {"ul", -1}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.mask);
        // The stepping above left NextTextId at a + 1, from where "ul?*" would give c before a.
        s.NextTextId = 0;
        const auto hit = s.FindNextText(k.mask);
        EXPECT_EQ(hit ? *hit : -1, k.first);
    }
    // All four texts are still there after the mask with the SQL statement in it was run.
    EXPECT_EQ(table().N.recordCount(), 4);
}

TEST_F(SearchTest, TheTextPageTriesExactThenPrefixThenAnywhere) {
    // The texts are added in the reverse of the expected order, so taking the first row that
    // contains "ul" would give the wrong one.
    const std::int64_t inside = addText(1, {100, 100}, "xul");
    const std::int64_t prefix = addText(1, {200, 200}, "ulica");
    const std::int64_t exact = addText(1, {300, 300}, "ul");
    MapController& m = open();
    MapSearch s(m, 2);
    s.Fields.Text = "ul";
    s.Fields.TextScale = "250";
    // Restarts from the first text every time, so that the result depends on the kind of match and
    // not on the previous hit.
    auto found = [&] {
        s.NextTextId = 0;
        const SearchOutcome o = s.Search(SearchPage::Text);
        EXPECT_TRUE(o.Shown);
        return m.Selection().HighlightedId;
    };
    EXPECT_EQ(found(), exact);
    EXPECT_EQ(m.Selection().HighlightedKind, 'n');
    EXPECT_EQ(s.NextTextId, exact + 1);
    // Centred on the text at the scale asked (a standard step).
    EXPECT_NEAR(m.Centre().X, -3, 1e-9);
    // Pixel (300, 300) lies at X = -3, Y = 3: X comes from the row with its sign turned, Y from
    // the column, at 0.01 per pixel.
    EXPECT_NEAR(m.Centre().Y, 3, 1e-9);
    EXPECT_NEAR(m.ScaleDenominator(), 250, 1e-6);
    EXPECT_EQ(m.AnchorX, -3);

    // Rows are deleted through a second cursor on the same table. With the exact text gone the
    // prefix match is next, then the one inside a word.
    kavro::db::Table n = table().N.openAnother();
    ASSERT_TRUE(n.findRowId(exact));
    n.deleteRow();
    EXPECT_EQ(found(), prefix);
    ASSERT_TRUE(n.findRowId(prefix));
    n.deleteRow();
    EXPECT_EQ(found(), inside);

    // No match: the warning, the view and highlight stay.
    const ViewEntry view = m.CurrentView();
    s.Fields.Text = "zzz";
    const SearchOutcome miss = s.Search(SearchPage::Text);
    EXPECT_FALSE(miss.Shown);
    EXPECT_EQ(miss.Focus, SearchField::Text);
    // Exactly one message also shows that the successful searches before it raised none.
    ASSERT_EQ(ui_.shown().size(), 1u);
    EXPECT_EQ(ui_.shown()[0].message.text, "Napisu o podanym wzorcu nie ma w bazie.");
    EXPECT_EQ(m.CurrentView(), view);
    EXPECT_EQ(m.Selection().HighlightedId, inside);
    // An unreadable scale: its field, nothing shown.
    s.Fields.Text = "xul";
    // "xul" is still in the table, so only the scale can stop this search.
    s.Fields.TextScale = "1:500";
    EXPECT_EQ(s.Search(SearchPage::Text).Focus, SearchField::TextScale);
    EXPECT_EQ(m.CurrentView(), view);
    // Without any text the search says so.
    ASSERT_TRUE(n.findRowId(inside));
    n.deleteRow();
    // Drops the earlier warning, so that the count and index below refer to the message for an
    // empty table.
    ui_.clear();
    EXPECT_EQ(s.Search(SearchPage::Text).Focus, SearchField::Text);
    ASSERT_EQ(ui_.shown().size(), 1u);
    EXPECT_EQ(ui_.shown()[0].message.text, "W bazie nie ma żadnego napisu.");
}

TEST_F(SearchTest, APointIsFoundByItsNumberAndHighlighted) {
    const auto ids = addPoints({{100, 100}, {500, 300}});
    MapController& m = open();
    MapSearch s(m, 2);
    s.Fields.Number = "2";
    s.Fields.Scale = "500";
    const SearchOutcome o = s.Search(SearchPage::Point);
    EXPECT_TRUE(o.Shown);
    EXPECT_NEAR(m.Centre().X, -3, 1e-9);
    // The second point was added at column 500, row 300, which gives X = -3 and Y = 5.
    EXPECT_NEAR(m.Centre().Y, 5, 1e-9);
    EXPECT_NEAR(m.ScaleDenominator(), 500, 1e-6);
    EXPECT_TRUE(m.Selection().HasHighlight);
    EXPECT_EQ(m.Selection().HighlightedId, ids[1]);
    EXPECT_EQ(m.Selection().HighlightedKind, 'p');
    EXPECT_EQ(m.Selection().HighlightedPointNumber, "2");

    // A number that does not exist leaves the view where it was.
    const ViewEntry view = m.CurrentView();
    s.Fields.Number = "3";
    const SearchOutcome miss = s.Search(SearchPage::Point);
    EXPECT_EQ(miss.Focus, SearchField::Number);
    ASSERT_EQ(ui_.shown().size(), 1u);
    EXPECT_EQ(ui_.shown()[0].message.text, "Punktu o danym numerze nie ma w bazie.");
    EXPECT_EQ(m.CurrentView(), view);
    // Without a number only the scale changes.
    s.Fields.Number.clear();
    s.Fields.Scale = "1000";
    EXPECT_TRUE(s.Search(SearchPage::Point).Shown);
    EXPECT_NEAR(m.Centre().X, -3, 1e-9);
    EXPECT_NEAR(m.ScaleDenominator(), 1000, 1e-6);
    s.Fields.Scale = "abc";
    EXPECT_EQ(s.Search(SearchPage::Point).Focus, SearchField::Scale);
}

TEST_F(SearchTest, CirclesAndRectanglesSetTheScaleAndCentre) {
    MapController& m = open(geometry(800, 600));
    MapSearch s(m, 2);
    const double ppm = m.ScreenPixelsPerMetre();
    // A circle of radius 50 m in 800 x 600 pixels: 100 m over 600 pixels.
    s.Fields.X = "1000";
    s.Fields.Y = "2000.5";
    s.Fields.R = "50";
    EXPECT_TRUE(s.Search(SearchPage::Circle).Shown);
    // The diameter has to fit the smaller side: 100 m over 600 pixels is about 0.167 m per pixel,
    // times the pixels per metre of the screen, then rounded to a scale step.
    EXPECT_DOUBLE_EQ(m.ScaleDenominator(), RoundScaleDenominator(ppm * 100 / 600));
    EXPECT_NEAR(m.Centre().X, 1000, 1e-6);
    EXPECT_NEAR(m.Centre().Y, 2000.5, 1e-6);
    // A decimal comma is not read as a number, and Focus names the field that holds it.
    s.Fields.Y = "2000,5";
    EXPECT_EQ(s.Search(SearchPage::Circle).Focus, SearchField::Y);

    // A rectangle higher than the window's shape: its height decides.
    s.Fields.MinX = "0";
    s.Fields.MaxX = "300";
    s.Fields.MinY = "100";
    s.Fields.MaxY = "200";
    EXPECT_TRUE(s.Search(SearchPage::Rectangle).Shown);
    // X runs up the window and Y across it. The height needs 300 / 600 = 0.5 m per pixel, the
    // width only 100 / 800 = 0.125, so the larger value is used.
    EXPECT_DOUBLE_EQ(m.ScaleDenominator(), RoundScaleDenominator(ppm * 300 / 600));
    EXPECT_NEAR(m.Centre().X, 150, 1e-6);
    EXPECT_NEAR(m.Centre().Y, 150, 1e-6);
    // A sheet designation replaces whatever the extent fields hold.
    s.Fields.Sheet = "512.314";
    // Unreadable on its own, this would stop the search if the sheet's extent did not overwrite it
    // first.
    s.Fields.MinX = "x";
    EXPECT_TRUE(s.Search(SearchPage::Rectangle).Shown);
    kavro::map::SheetExtent e;
    ASSERT_TRUE(kavro::map::ParseSheetName(kavro::map::SheetScheme::Zones1965, "512.314", e));
    EXPECT_EQ(s.Fields.MinX, FloatToReportText(2, e.xSouth));
    EXPECT_EQ(s.Fields.MaxY, FloatToReportText(2, e.yEast));
    EXPECT_NEAR(m.Centre().X, (e.xSouth + e.xNorth) / 2, 1e-6);
    EXPECT_NEAR(m.Centre().Y, (e.yWest + e.yEast) / 2, 1e-6);
    // An invalid designation leaves the fields to the search.
    s.Fields.Sheet = "512.3145";
    // The other extent fields still hold the values of the previous sheet, so the emptied MaxX is
    // the one reported.
    s.Fields.MaxX = "";
    EXPECT_EQ(s.Search(SearchPage::Rectangle).Focus, SearchField::MaxX);
    EXPECT_TRUE(ui_.shown().empty());
}

TEST_F(SearchTest, TheFieldsAreFilledFromTheView) {
    MapController& m = open(geometry(400, 200));
    // ShowAt takes metres per pixel, so a denominator of 500 is divided by the screen's pixels per
    // metre.
    m.ShowAt(500 / m.ScreenPixelsPerMetre(), 10, 20);
    MapSearch s(m, 2);
    s.Fields.Number = "7";
    s.Fields.Text = "ul";
    s.FillFromView();
    // The height h spans X and the width l spans Y. R is half of h, the shorter side of this 400 x
    // 200 window.
    const double h = 200 * m.ViewScale(), l = 400 * m.ViewScale();
    EXPECT_EQ(s.Fields.X, "10.00");
    EXPECT_EQ(s.Fields.Y, "20.00");
    EXPECT_EQ(s.Fields.Scale, "500");
    EXPECT_EQ(s.Fields.TextScale, "500");
    EXPECT_EQ(s.Fields.R, FloatToText(2, h / 2));
    EXPECT_EQ(s.Fields.MinX, FloatToText(2, 10 - h / 2));
    EXPECT_EQ(s.Fields.MaxY, FloatToText(2, 20 + l / 2));
    // The number and the text have no counterpart in the view and keep what was typed.
    EXPECT_EQ(s.Fields.Number, "7");
    EXPECT_EQ(s.Fields.Text, "ul");
}
