// The colour model against Python's colorsys, and the typed edits.
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>
#include <cmath>
#include <fstream>
#include <sstream>

#include "rastereditor/surface/colours.h"

using namespace kavro::rsurface;

TEST(SurfaceColours, HslAgreesWithColorsys) {
    std::ifstream f(std::string(KAVRO_SOURCE_DIR) + "/rastereditor/surface/tests/data/hsl_ref.txt");
    ASSERT_TRUE(f);
    std::string kind;
    int rows = 0;
    // Each row starts with a word for its direction: "rgb" holds a colour and the HSL expected
    // from it, and any other word is read as HSL followed by the expected colour. The way to HSL
    // is allowed 1e-12; the way back must match exactly, rounding included.
    while (f >> kind) {
        if (kind == "rgb") {
            int r, g, b;
            double h, s, l;
            f >> r >> g >> b >> h >> s >> l;
            const HSL o = ColorToHSL(MakeColour(r, g, b));
            EXPECT_NEAR(o.h, h, 1e-12) << r << " " << g << " " << b;
            EXPECT_NEAR(o.s, s, 1e-12) << r << " " << g << " " << b;
            EXPECT_NEAR(o.l, l, 1e-12) << r << " " << g << " " << b;
        } else {
            double h, s, l;
            int r, g, b;
            f >> h >> s >> l >> r >> g >> b;
            EXPECT_EQ(HSLToColor(h, s, l), MakeColour(r, g, b)) << h << " " << s << " " << l;
        }
        ++rows;
    }
    // Reading stops quietly at the first word it cannot get, so an emptied or cut reference file
    // would otherwise pass.
    EXPECT_GT(rows, 100);
}

TEST(SurfaceColours, HexAndDecimalTexts) {
    EXPECT_TRUE(IsHexText("#ff80A0"));
    EXPECT_FALSE(IsHexText("#1234567"));
    EXPECT_FALSE(IsHexText("#12G456"));
    // Empty text passes this check, although Commit refuses it for a channel, as the empty G row
    // in the next test shows.
    EXPECT_TRUE(IsDecimalText(""));
    EXPECT_FALSE(IsDecimalText("1a"));
    EXPECT_EQ(HexToInt("FF"), 255);
    // Bad text gives 0, just as "0" would, so a caller has to check the text first.
    EXPECT_EQ(HexToInt("0g"), 0);
}

TEST(SurfaceColours, TypedEditsTakeOrRefuse) {
    struct Case {
        ColourEdit edit;
        const char* text;
        bool refused;
        const char* shown;  // what the edit shows afterwards
        ColourValue colour;
    };
    const ColourValue start = MakeColour(10, 20, 30);
    // Hue 100 % with the shown saturation and lightness.
    const HSL hs = ColorToHSL(start);
    // A typed hue is joined with the percentages shown in the other edits, not with the exact
    // values. For 10, 20, 30 the saturation is 0.5 and the lightness about 0.078, so the colour is
    // built from 50 % and 8 %.
    const ColourValue hue100 = HSLToColor(1.0, std::nearbyint(100 * hs.s) / 100, std::nearbyint(100 * hs.l) / 100);
    // A refused edit keeps the colour but may show something else: 300 turns the red edit into 255
    // while the colour's red stays 10. Text that is no number brings the old value back. A hue of
    // 100 % is accepted and shown as 0, the same point on the circle.
    const Case cases[] = {
        {ColourEdit::Hex, "$ff8000", false, "#FF8000", MakeColour(255, 128, 0)},
        {ColourEdit::Hex, "00ff00", false, "#00FF00", MakeColour(0, 255, 0)},
        {ColourEdit::Hex, "#12", true, "#999999", start},
        {ColourEdit::R, "300", true, "255", start},
        {ColourEdit::R, "200", false, "200", MakeColour(200, 20, 30)},
        {ColourEdit::R, "abc", true, "10", start},   // not a number: the old value stays
        {ColourEdit::G, "", true, "20", start},
        {ColourEdit::R, "99999999999999", true, "255", start},
        {ColourEdit::H, "100", false, "0", hue100},
        {ColourEdit::H, "101", true, "99", start},
        {ColourEdit::S, "x1", true, "50", start},
    };
    for (const auto& c : cases) {
        // A fresh chooser for each row, so the text left by a refused edit cannot leak into the
        // next one.
        ColourChooser ch;
        ch.SetColour(start);
        const auto msg = ch.Commit(c.edit, c.text);
        EXPECT_EQ(msg.has_value(), c.refused) << c.text;
        const std::string& shown = c.edit == ColourEdit::Hex ? ch.EdHex
                                   : c.edit == ColourEdit::R ? ch.EdR
                                   : c.edit == ColourEdit::G ? ch.EdG
                                   : c.edit == ColourEdit::H ? ch.EdH
                                                             : ch.EdS;
        EXPECT_EQ(shown, c.shown) << c.text;
        EXPECT_EQ(ch.CurrentColor, c.colour) << c.text;
    }
    ColourChooser ch;
    ch.SetColour(start);
    EXPECT_NE(ch.Commit(ColourEdit::R, "abc").value().find("nie jest liczbą"), std::string::npos);
}

TEST(SurfaceColours, StackSurvivesThroughPalIni) {
    QTemporaryDir dir;
    const std::string pal = QDir(dir.path()).filePath("pal.ini").toStdString();
    ColourChooser a;
    a.LoadStacks(pal);  // missing: twelve black panels
    for (ColourValue c : a.Stack) EXPECT_EQ(c, 0u);
    // A slot in the middle, so a palette saved or loaded with its slots shifted would be noticed.
    a.Stack[4] = MakeColour(255, 128, 0);
    a.SaveStacks(pal);
    ColourChooser b;
    b.LoadStacks(pal);
    EXPECT_EQ(b.Stack[4], MakeColour(255, 128, 0));
    // The hint is written red first, whatever the order of the bytes in the colour value: 255,
    // 128, 0 reads FF 80 00.
    EXPECT_EQ(ColourChooser::StackHint(b.Stack[4]), "#FF8000");
    EXPECT_EQ(ColourChooser::StackHint(0), "#000000");
}
