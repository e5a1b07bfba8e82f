#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "platform/registry/registry.h"
#include "shell/dialogs/colorpicker.h"

namespace {

namespace cp = kavro::colorpicker;
using kavro::gdi::rgb;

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

TEST(ColourPickerLogic, APaletteColourPutsDownItsButtonOnly) {
    const cp::Marking m = cp::MarkColour(rgb(0, 128, 128), rgb(1, 2, 3));
    for (int i = 0; i < cp::PaletteSize; ++i) EXPECT_EQ(m.PaletteDown[static_cast<std::size_t>(i)], i == 13) << i;
    EXPECT_FALSE(m.UserDown);
    EXPECT_EQ(m.UserSquare, rgb(1, 2, 3));
}

TEST(ColourPickerLogic, AnOtherColourGoesOnTheUserButton) {
    const cp::Marking m = cp::MarkColour(rgb(10, 20, 30), rgb(1, 2, 3));
    for (bool down : m.PaletteDown) EXPECT_FALSE(down);
    EXPECT_TRUE(m.UserDown);
    EXPECT_EQ(m.UserSquare, rgb(10, 20, 30));
}

TEST(ColourPickerLogic, NoColourMarksNothingAndKeepsTheUserColour) {
    const cp::Marking m = cp::MarkColour(cp::NoColour, rgb(1, 2, 3));
    for (bool down : m.PaletteDown) EXPECT_FALSE(down);
    EXPECT_FALSE(m.UserDown);
    EXPECT_EQ(m.UserSquare, rgb(1, 2, 3));
}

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
