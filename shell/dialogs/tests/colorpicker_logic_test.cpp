/*
 * Checks the rules behind the two colour pickers without opening a window: which cell holds which
 * colour, what is pressed for a given colour, where the picker opens, and how custom colours
 * become registry text. The first group covers the picker of the colour boxes, with 8 colours to a
 * row counted from 0; the second covers the popup, with 9 to a row counted from 1. Both lay their
 * cells on the same 20-pixel grid starting at (5, 33), and one check ties the two palettes
 * together. Only the registry test touches a file, which it removes before and after.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "platform/registry/registry.h"
#include "shell/dialogs/colorpicker.h"

namespace {

namespace cp = kavro::colorpicker;
using kavro::gdi::rgb;

// The palette index is row * 8 + column. A cell's corner is (5 + 20 * column, 33 + 20 * row), so
// row 6, column 7 starts at (145, 153). The colours must differ from each other, since a colour is
// marked by finding its one button.
TEST(ColourPickerLogic, PaletteHas56DistinctColoursInItsCells) {
    const auto& p = cp::Palette();
    EXPECT_EQ(p[0], rgb(0, 0, 0));
    EXPECT_EQ(p[7], rgb(64, 0, 64));
    EXPECT_EQ(p[1 * 8 + 2], rgb(128, 0, 0));
    EXPECT_EQ(p[4 * 8 + 4], rgb(64, 255, 64));
    EXPECT_EQ(p[6 * 8 + 1], rgb(255, 255, 255));
    EXPECT_EQ(p[55], rgb(255, 192, 255));
    EXPECT_EQ(std::set<cp::Colour>(p.begin(), p.end()).size(), 56u);
    EXPECT_EQ(cp::PaletteButtonRect(0, 0), (PixelRect{5, 33, 25, 53}));
    EXPECT_EQ(cp::PaletteButtonRect(6, 7), (PixelRect{145, 153, 165, 173}));
    EXPECT_EQ(cp::UserButtonRect(), (PixelRect{5, 176, 25, 196}));
    EXPECT_EQ(cp::OtherButtonRect(173), (PixelRect{28, 176, 168, 196}));
}

// Index 13 is row 1, column 5. The second argument is the user colour shown so far; a palette
// colour leaves it on the user square.
TEST(ColourPickerLogic, APaletteColourPutsDownItsButtonOnly) {
    const cp::Marking m = cp::MarkColour(rgb(0, 128, 128), rgb(1, 2, 3));
    for (int i = 0; i < cp::PaletteSize; ++i) EXPECT_EQ(m.PaletteDown[static_cast<std::size_t>(i)], i == 13) << i;
    EXPECT_FALSE(m.UserDown);
    EXPECT_EQ(m.UserSquare, rgb(1, 2, 3));
}

// A colour outside the palette replaces the earlier user colour on the square, and the user button
// is the one pressed.
TEST(ColourPickerLogic, AnOtherColourGoesOnTheUserButton) {
    const cp::Marking m = cp::MarkColour(rgb(10, 20, 30), rgb(1, 2, 3));
    for (bool down : m.PaletteDown) EXPECT_FALSE(down);
    EXPECT_TRUE(m.UserDown);
    EXPECT_EQ(m.UserSquare, rgb(10, 20, 30));
}

// NoColour must not be treated as a colour outside the palette: that would press the user button
// and overwrite its square.
TEST(ColourPickerLogic, NoColourMarksNothingAndKeepsTheUserColour) {
    const cp::Marking m = cp::MarkColour(cp::NoColour, rgb(1, 2, 3));
    for (bool down : m.PaletteDown) EXPECT_FALSE(down);
    EXPECT_FALSE(m.UserDown);
    EXPECT_EQ(m.UserSquare, rgb(1, 2, 3));
}

// The picker goes below the box unless it would pass the bottom of the screen, then above it: 622
// + 202 = 824 is more than 768, so it opens at 600 - 202 = 398. On the right it is moved back to
// 1024 - 173 = 851. Ending exactly on an edge still fits, as 566 + 202 = 768 shows.
TEST(ColourPickerLogic, PickerOpensBelowOrAboveAndStaysOnTheScreen) {
    const PixelRect screen{0, 0, 1024, 768};
    const PixelSize picker{173, 202};
    struct Case {
        PixelRect box;
        PixelPoint at;
    };
    const Case cases[] = {
        {{100, 100, 245, 122}, {100, 122}},   // below, left edges together
        {{900, 100, 1000, 122}, {851, 122}},  // moved left to end at the edge
        {{100, 600, 245, 622}, {100, 398}},   // above the box
        {{950, 740, 1020, 762}, {851, 538}},  // the corner: above and moved left
        {{851, 544, 1000, 566}, {851, 566}},  // ends exactly at both edges
    };
    for (const Case& c : cases) EXPECT_EQ(cp::PickerPosition(c.box, picker, screen), c.at) << c.box.Left;
    // A second screen to the right of the first.
    EXPECT_EQ(cp::PickerPosition({2000, 100, 2100, 122}, picker, {1024, 0, 2048, 768}), (PixelPoint{1875, 122}));
}

// Slots 0 to 15 are named by the letters A to P. The text is six hex digits in the order blue,
// green, red, so (10, 20, 30) becomes 1E 14 0A. Reading takes small letters too, but refuses empty
// text, more than six digits, a sign or a space.
TEST(ColourPickerLogic, CustomColourTexts) {
    EXPECT_EQ(cp::CustomColourName(0), "ColorA");
    EXPECT_EQ(cp::CustomColourName(15), "ColorP");
    EXPECT_EQ(cp::CustomColourText(rgb(10, 20, 30)), "1E140A");
    EXPECT_EQ(cp::CustomColourText(0), "000000");
    EXPECT_EQ(cp::ParseCustomColourText("1E140A"), rgb(10, 20, 30));
    EXPECT_EQ(cp::ParseCustomColourText("ffffff"), rgb(255, 255, 255));
    for (const char* bad : {"", "xyz", "1234567", "-1", "12 34"})
        EXPECT_EQ(cp::ParseCustomColourText(bad), std::nullopt) << bad;
}

TEST(ColourPickerLogic, CustomColoursGoUnderTheirKey) {
    const std::filesystem::path file =
        std::filesystem::path(::testing::TempDir()) / "kavro_colourpicker_logic_registry.ini";
    std::filesystem::remove(file);
    {
        // This registry goes out of scope before the file is opened again, so the second one can
        // only know what was written to disk.
        kavro::registry::Registry r(file.string());
        std::array<std::string, 16> texts;
        texts[3] = "1E140A";
        ASSERT_TRUE(cp::WriteCustomColourTexts(r, texts));
        EXPECT_EQ(r.readString(kavro::registry::Hive::CurrentUser, "RtColorPicker\\CustomColors", "ColorD"),
                  "1E140A");
    }
    const kavro::registry::Registry again(file.string());
    const auto texts = cp::ReadCustomColourTexts(again);
    EXPECT_EQ(texts[3], "1E140A");
    EXPECT_EQ(texts[0], "");
    std::filesystem::remove(file);
}

}  // namespace

namespace {

// Swatch n lies in row (n - 1) / 9 and column (n - 1) % 9. Swatch 22 gives row 2, column 3, hence
// the corner (5 + 60, 33 + 40) = (65, 73).
TEST(ColourPopupLogic, SwatchesAreNineToARowBelowTheDefaultButton) {
    const auto& s = cp::Swatches();
    struct Case {
        int swatch;
        cp::Colour colour;
        PixelRect rect;
    };
    const Case cases[] = {
        {1, rgb(0, 0, 0), {5, 33, 25, 53}},
        {4, rgb(114, 46, 0), {65, 33, 85, 53}},
        {9, rgb(64, 0, 64), {165, 33, 185, 53}},
        {10, rgb(32, 32, 32), {5, 53, 25, 73}},
        {22, rgb(216, 86, 0), {65, 73, 85, 93}},
        {30, rgb(255, 0, 0), {45, 93, 65, 113}},
        {56, rgb(255, 255, 255), {25, 153, 45, 173}},
        {63, rgb(255, 192, 255), {165, 153, 185, 173}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(s[static_cast<std::size_t>(c.swatch - 1)], c.colour) << c.swatch;
        EXPECT_EQ(cp::SwatchRect(c.swatch), c.rect) << c.swatch;
    }
    // Swatch 0 is outside the grid and takes the place that the user button has in the other
    // picker.
    EXPECT_EQ(cp::SwatchRect(0), (PixelRect{5, 176, 25, 196}));
    EXPECT_EQ(std::set<cp::Colour>(s.begin(), s.end()).size(), 63u);
    // The colour boxes' palette is this one without its fourth column.
    for (int r = 0; r < cp::PaletteRows; ++r)
        for (int c = 0; c < cp::PaletteColumns; ++c)
            EXPECT_EQ(cp::Palette()[static_cast<std::size_t>(r * 8 + c)],
                      s[static_cast<std::size_t>(r * 9 + (c < 3 ? c : c + 1))])
                << r << "," << c;
}

// Exactly one swatch is down in each case, swatch 0 included. Unlike MarkColour, having no colour
// also presses swatch 0 and puts that value on its square.
TEST(ColourPopupLogic, MarkingPressesTheSwatchOrShowsTheColourOnSwatchZero) {
    struct Case {
        cp::Colour selected;
        int down;               // the one swatch down
        cp::Colour userSquare;  // what swatch 0 shows
    };
    const Case cases[] = {
        {rgb(255, 0, 0), 30, rgb(1, 2, 3)},
        {rgb(0, 0, 0), 1, rgb(1, 2, 3)},
        {rgb(255, 192, 255), 63, rgb(1, 2, 3)},
        {rgb(10, 20, 30), 0, rgb(10, 20, 30)},
        {0xFFFFFFFFu, 0, 0xFFFFFFFFu},  // -1, the caller's no colour
        {cp::NoColour, 0, cp::NoColour},
    };
    for (const Case& c : cases) {
        const cp::SwatchMarking m = cp::MarkSwatches(c.selected, rgb(1, 2, 3));
        for (int i = 0; i <= cp::SwatchCount; ++i)
            EXPECT_EQ(m.Down[static_cast<std::size_t>(i)], i == c.down) << c.selected << " swatch " << i;
        EXPECT_EQ(m.UserSquare, c.userSquare) << c.selected;
    }
}

// The second value is Accepted, which starts true here. A key clears it, and choosing a swatch
// afterwards does not set it again.
TEST(ColourPopupLogic, ActionsOnTheResult) {
    // A letter key then a swatch: the colour is taken but not accepted.
    cp::ColourPopupResult r{rgb(1, 2, 3), true};
    EXPECT_FALSE(r.Key(false));
    r.Swatch(rgb(255, 0, 0));
    EXPECT_FALSE(r.Accepted);
    EXPECT_EQ(r.Selected, rgb(255, 0, 0));

    cp::ColourPopupResult d{rgb(1, 2, 3), true};
    d.DefaultColour();
    EXPECT_TRUE(d.Accepted);
    EXPECT_EQ(d.Selected, cp::NoColour);

    // Key(true) stands for Esc: it returns true, where another key returns false, and leaves the
    // selected colour as it was.
    cp::ColourPopupResult e{rgb(1, 2, 3), true};
    EXPECT_TRUE(e.Key(true));
    EXPECT_FALSE(e.Accepted);
    EXPECT_EQ(e.Selected, rgb(1, 2, 3));

    cp::ColourPopupResult c{rgb(1, 2, 3), true};
    c.CloseButton();
    EXPECT_FALSE(c.Accepted);
    EXPECT_EQ(c.Selected, rgb(1, 2, 3));
}

}  // namespace
