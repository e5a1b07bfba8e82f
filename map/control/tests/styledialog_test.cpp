// The style dialogs' and the label dialogs' models: pattern codes, the line
// style's result, the font change of many texts, the point label values and
// the panel boxes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/store/Ttabele.h"
#include "core/store/testsupport/mapconsistency.h"
#include "map/fonts/vectorfont.h"
#include "map/control/labelsettings.h"
#include "map/control/styledialog.h"
#include "map/control/tests/window_fixture.h"

using namespace kavro::mapwindow;
using kavro::db::Table;
using window_test::WindowFixture;

namespace {

TEST(PatternList, EntriesAndCodes) {
    // Code 8 sits at entry 1, which shifts codes 1 to 7 down by one entry; code 0 stays at entry
    // 0. The loop checks both directions, so the two functions must be exact inverses for these
    // codes.
    const int entryOf[] = {0, 2, 3, 4, 5, 6, 7, 8, 1};  // codes 0..8
    for (int code = 0; code <= 8; ++code) {
        EXPECT_EQ(PatternEntryOfCode(code), entryOf[code]) << code;
        EXPECT_EQ(PatternCodeOfEntry(entryOf[code]), code) << code;
    }
    // Values outside the list, such as -1 for no selection, fall back to 0.
    EXPECT_EQ(PatternCodeOfEntry(-1), 0);
    EXPECT_EQ(PatternEntryOfCode(42), 0);
}

// The colour equal to the layer's comes back as -1; a negative start is the
// layer's colour; style 0 shows the default and the example draws the
// layer's style at the chosen width.
TEST(LineStyle, ResultAndDefaults) {
    const std::vector<LineStyleSet> sets(1);
    // Read with the masks at the end of this test, 0x0300 is style 0 with width class 3. Colour -1
    // takes the layer's 0x00FF00.
    LineStyleModel m(0x0300, -1, 0x00FF00, 0x0104, sets);
    EXPECT_EQ(m.Colour(), 0x00FF00);
    EXPECT_TRUE(m.ShowsDefault());
    EXPECT_EQ(m.WidthClass(), 3);
    EXPECT_EQ(m.ExampleStyle().Style, m.Default().Style);
    EXPECT_EQ(m.ExampleStyle().Width, 3);
    // Both start at 0, so the -1 and 0x0300 expected below must come from Accept.
    std::uint16_t type = 0;
    std::int32_t colour = 0;
    m.Accept(type, colour);
    EXPECT_EQ(colour, -1);
    EXPECT_EQ(type, 0x0300);
    m.SetColour(0x0000FF);
    // The class 9 comes back as 6 in the result, and the Width of 1 in the style picked afterwards
    // does not replace it.
    m.SetWidthClass(9);
    LineStyle32 picked;
    picked.Style = 5;
    picked.Width = 1;
    m.SetLineStyle(picked);
    m.Accept(type, colour);
    EXPECT_EQ(colour, 0x0000FF);
    EXPECT_EQ(type & 0x7F, 5);
    EXPECT_EQ((type >> 8) & 0xF, 6);
}

// A checked box puts its bit in set, a cleared one in clear, and a grey one in neither, as with
// bit 4 here. The number of lines controls bit 8: 1 clears it and 2 sets it.
TEST(StyleMasks, BoxesAndLines) {
    std::uint8_t set = 0, clear = 0;
    StyleMasks(TriState::Checked, TriState::Cleared, TriState::Grey, TriState::Checked, 1, set, clear);
    EXPECT_EQ(set, 2 | 16);
    EXPECT_EQ(clear, 1 | 8);
    // The same variables are passed again, so the masks must be overwritten and not added to the
    // earlier bits.
    StyleMasks(TriState::Grey, TriState::Grey, TriState::Grey, TriState::Grey, 2, set, clear);
    EXPECT_EQ(set, 8);
    EXPECT_EQ(clear, 0);
}

// Neither layer is made editable here; a test that needs an editable layer sets the flag itself.
class FontChangeTest : public WindowFixture {
protected:
    void SetUp() override {
        WindowFixture::SetUp();
        addLayer(1, 1, drawmap_test::kRed, drawmap_test::kThin);
        addLayer(2, 1, drawmap_test::kRed, drawmap_test::kThin);
    }
    struct Text {
        std::int64_t Kat = 0;
        std::string Font;
        double W = 0, D = 0;
    };
    Text read(std::int32_t id) {
        Table n = table().N.openAnother(kavro::db::OpenMode::ReadOnly);
        EXPECT_TRUE(n.findRowId(id));
        return {n.field("Kat").asInteger(), n.field("Font").asString(), n.field("W").asFloat(), n.field("D").asFloat()};
    }
    // Writes the font string directly, so a test can start from a style letter or a rich text
    // mark.
    void setFont(std::int32_t id, const std::string& font) {
        Table n = table().N.openAnother();
        ASSERT_TRUE(n.findRowId(id));
        n.edit();
        n.field("Font").setString(font);
        n.post();
    }
};

// Each choice on texts of layer 1 and 2 with the editable layer 2.
TEST_F(FontChangeTest, ChangesByTheChoice) {
    setLayerFlag(2, "Edytowalna", true);
    struct Case {
        const char* what;
        TextFontChange change;
        bool changed;
        std::int64_t kat1, kat2;
        std::string font2;
        double w2;
    };
    // The untouched defaults limit a change to the editable layer and alter nothing. The cases
    // below set just the fields they test.
    TextFontChange keep;
    TextFontChange toFrame = keep;
    toFrame.EditableLayerOnly = false;
    // Angles are in tenths of a degree and the sign holds the reference: negative is against the
    // grid. To the frame, -900 becomes -900 + 3600 = 2700 while 0 stays. To the grid, 0 becomes
    // -3600, and the text on layer 1 keeps its -900.
    toFrame.Orient = TextFontChange::Orientation::ToFrame;
    TextFontChange toGrid = keep;
    toGrid.Orient = TextFontChange::Orientation::ToGrid;
    TextFontChange angle = keep;
    angle.ChangeAngle = true;
    angle.Angle = 12.5;
    TextFontChange italicOff = keep;
    italicOff.ClearMask = 2;
    TextFontChange sized = keep;
    // A decimal comma is accepted here. The height 5 brings the stroke field D to 5 * 0.4 = 2,
    // with 0.4 being the ratio passed to ApplyTextFontChange. The new font name keeps the italic
    // letter of the old one.
    sized.SizeText = "5,0";
    sized.FontName = "@DIN";
    TextFontChange bad = keep;
    bad.SizeText = "x";
    // A font string is the font name followed by one letter for the style bits. Clearing the
    // italic bit 2 leaves the letter "n", as the case "italic cleared" expects.
    const std::string italic = std::string("@KAVRO") + FontStyleLetter(2);
    const Case cases[] = {
        {"opening state", keep, false, -900, 0, italic, 3},
        {"to frame, whole map", toFrame, true, 2700, 0, italic, 3},
        {"to grid, editable layer", toGrid, true, -900, -3600, italic, 3},
        {"angle typed", angle, true, -900, 125, italic, 3},
        {"italic cleared", italicOff, true, -900, 0, "@KAVROn", 3},
        {"height and font", sized, true, -900, 0, std::string("@DIN") + FontStyleLetter(2), 5},
        {"unreadable size", bad, false, -900, 0, italic, 3},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        // Each case adds two new texts. Those of earlier cases stay in the table, so the checks
        // read just t1 and t2.
        const std::int32_t t1 = addText(1, {100, 100}, "A", -900);
        const std::int32_t t2 = addText(2, {150, 100}, "B", 0);
        setFont(t2, italic);
        EXPECT_EQ(ApplyTextFontChange(table(), k.change, 0.4), k.changed);
        EXPECT_EQ(read(t1).Kat, k.kat1);
        EXPECT_EQ(read(t2).Kat, k.kat2);
        EXPECT_EQ(read(t2).Font, k.font2);
        EXPECT_DOUBLE_EQ(read(t2).W, k.w2);
        if (k.w2 == 5) {
            EXPECT_DOUBLE_EQ(read(t2).D, 2);
        }
        const std::vector<std::string> faults = kavro::store::testing::MapConsistencyFaults(table());
        EXPECT_TRUE(faults.empty()) << (faults.empty() ? "" : faults.front());
    }
}

TEST_F(FontChangeTest, NoEditableLayerChangesNothing) {
    const std::int32_t t = addText(1, {100, 100}, "A", -900);
    TextFontChange c;
    c.Orient = TextFontChange::Orientation::ToFrame;
    // No layer is editable and the default is limited to the editable one, so the call returns
    // false and the angle stays.
    EXPECT_FALSE(ApplyTextFontChange(table(), c, 0.5));
    EXPECT_EQ(read(t).Kat, -900);
    // A rich text keeps its font and size, and still turns.
    setFont(t, "@RTF@");
    c.EditableLayerOnly = false;
    c.SizeText = "7";
    // Size 7 and the style bit 1 are both ignored for the rich text. The call still returns true,
    // because the angle turns from -900 to 2700.
    c.SetMask = 1;
    EXPECT_TRUE(ApplyTextFontChange(table(), c, 0.5));
    EXPECT_EQ(read(t).Font, "@RTF@");
    EXPECT_DOUBLE_EQ(read(t).W, 3);
    EXPECT_EQ(read(t).Kat, 2700);
}

// "Opis punktu": the position always opens at "Stara"; "opis jako tekst"
// disables "kod" but keeps its bit; an empty separator keeps the previous
// one; white on a light display shows black and comes back white; a size
// that is not a number refuses OK.
TEST(PointLabel, ValuesInAndOut) {
    PointLabelValues v;
    v.Text.FontName = "@kavro";
    v.Text.Height = 2.5;
    v.Text.Position = 1;
    v.Text.Separator = '-';
    v.Text.Style = 1 | 16;
    v.Content = 1 | 2 | 16;
    v.Colour = 0xFFFFFF;
    v.SelectiveNumbers = true;
    // The font is found ignoring case, so "@kavro" selects entry 1. The last argument tells
    // whether the display is dark.
    PointLabelModel m(v, {"@DIN", "@KAVRO"}, false);
    EXPECT_EQ(m.FontIndex, 1);
    EXPECT_EQ(m.Position, 0);
    EXPECT_EQ(m.SizeText, "2.5");
    EXPECT_TRUE(m.Bold && m.Masking && !m.Italic);
    // AllNumbers is the opposite of SelectiveNumbers.
    EXPECT_FALSE(m.AllNumbers);
    EXPECT_EQ(m.SampleColour(), 0);
    EXPECT_EQ(m.SampleBackground(), 0xFFFFFF);
    EXPECT_TRUE(m.CodeEnabled() && m.DisplayEnabled() && !m.TextEnabled());
    // Preview off stands for the label as text: the code box is disabled and the text box enabled.
    m.Preview = false;
    EXPECT_FALSE(m.CodeEnabled());
    EXPECT_TRUE(m.TextEnabled());
    m.SeparatorText = "";
    // Unlike the font change above, this size refuses a decimal comma, and Accept returns 0.
    m.SizeText = "3,5";
    PointLabelValues out;
    EXPECT_EQ(m.Accept(out), 0);
    m.SizeText = "3.5";
    // Accept returns 2 with Preview off and 1 with it on; 0 means refused.
    ASSERT_EQ(m.Accept(out), 2);
    // Content is unchanged, although one of its boxes was disabled when OK was pressed.
    EXPECT_EQ(out.Content, 1 | 2 | 16);
    EXPECT_EQ(out.Text.Separator, '-');
    EXPECT_EQ(out.Text.Position, 0);
    EXPECT_EQ(out.Text.FontName, "@KAVRO");
    EXPECT_EQ(out.Text.Style, 1 | 16);
    EXPECT_EQ(out.Colour, 0xFFFFFF);
    EXPECT_TRUE(out.Text.Set && out.SelectiveNumbers);
    m.Preview = true;
    // With no font selected the name comes back empty, and OK is still accepted.
    m.FontIndex = -1;
    ASSERT_EQ(m.Accept(out), 1);
    EXPECT_EQ(out.Text.FontName, "");
    // An empty font list is allowed. On a dark display white stays white and the background is
    // black.
    PointLabelModel dark(v, {}, true);
    EXPECT_EQ(dark.SampleColour(), 0xFFFFFF);
    EXPECT_EQ(dark.SampleBackground(), 0);
}

TEST(PanelSettings, OneStaysVisible) {
    PanelSettingsModel m(true, false, false);
    // Panel 0 is the last one visible, so the click is refused and nothing counts as changed. Once
    // panel 1 is on, the same click works, and then panel 1 is the one that cannot be switched
    // off.
    m.Click(0, false);
    EXPECT_TRUE(m.Panels[0]);
    EXPECT_FALSE(m.Changed());
    m.Click(1, true);
    m.Click(0, false);
    EXPECT_FALSE(m.Panels[0]);
    EXPECT_TRUE(m.Changed());
    m.Click(1, false);
    EXPECT_TRUE(m.Panels[1]);
}

}  // namespace
