// Characters of a TrueType font imported as polygons and symbol blocks.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "rastereditor/drawing/blocks.h"
#include "rastereditor/drawing/shapes.h"
#include "rastereditor/glyphs/glyphimport.h"

using namespace kavro;
using namespace kavro::glyphs;
using namespace kavro::rdraw;

namespace {

constexpr const char* kLiberationSans = KAVRO_LIBERATION_SANS;

std::string ReferencePath() {
    return std::string(KAVRO_GLYPHS_TEST_DIR) + "/liberation_sans_reference.txt";
}

}  // namespace

// Checks the contour count and bounding box of each code in the reference file. The outlines come
// straight from the font file and the ascent is passed as 0, so no installed face or text metrics
// affect the result.
TEST(GlyphImport, ContoursAndBoundsMatchTheFontTools) {
    if (!std::filesystem::exists(kLiberationSans)) GTEST_SKIP() << kLiberationSans << " is not installed";
    TTTFToVectorConverter conv;
    conv.SetFontFile(kLiberationSans);
    conv.FSize = kImportPoints;
    std::ifstream in(ReferencePath());
    ASSERT_TRUE(in) << ReferencePath();
    std::string line;
    int checked = 0;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream s(line);
        int code = 0, contours = 0;
        double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        s >> code >> contours >> x0 >> y0 >> x1 >> y1;
        // With the baseline at 0 below the cell's top, y up is 1 - Y.
        const auto polygons = CharacterPolygons(conv, static_cast<std::uint8_t>(code), 0);
        ASSERT_EQ(static_cast<int>(polygons.size()), contours) << code;
        // The box starts empty and grows to the union of the polygons' extents, since a character
        // such as 'i' has several.
        TSGRect box = EmptyExtent();
        for (const auto& p : polygons) {
            EXPECT_EQ(p->ElementType(), kTypePolygon);
            const TSGRect e = p->Points.GetExtent();
            box = TSGRect{std::min(box.X1, e.X1), std::min(box.Y1, e.Y1), std::max(box.X2, e.X2), std::max(box.Y2, e.Y2)};
        }
        // The 1 taken off undoes the margin that CharacterPolygons adds to every x.
        EXPECT_NEAR(box.X1 - 1, x0, 1.0) << code;
        EXPECT_NEAR(box.X2 - 1, x1, 1.0) << code;
        // Flipping y swaps the ends, so the largest Y is the glyph's lowest point. A descender 20
        // below the baseline has Y = 1 + 0 + 20 = 21, and 1 - 21 = -20 is compared with y0.
        EXPECT_NEAR(1 - box.Y2, y0, 1.0) << code;
        EXPECT_NEAR(1 - box.Y1, y1, 1.0) << code;
        ++checked;
    }
    // Codes 33 to 126 make 94 rows. Without this count an empty or shortened file would pass, as
    // the loop would simply check less.
    EXPECT_EQ(checked, 126 - 33 + 1);
}

TEST(GlyphImport, TickedCharactersBecomeBlocks) {
    TSGBlocks blocks;
    // Counts are compared with this one, so the test does not depend on how many blocks a new
    // collection starts with.
    const int before = blocks.Count();
    TGlyphImporter importer;
    EXPECT_EQ(importer.Font().family, "Arial");
    importer.SetTicked('.', true);
    importer.SetTicked(32, true);  // the space is not offered
    EXPECT_FALSE(importer.Ticked(32));
    EXPECT_EQ(importer.ImportAll(&blocks, nullptr), "");
    ASSERT_EQ(blocks.Count(), before + 1);
    TSGBlock& dot = blocks.GetBlock(before);
    ASSERT_EQ(dot.ElementCount(), 1);
    EXPECT_EQ(dot.GetElement(0)->ElementType(), kTypePolygon);
    EXPECT_FALSE(dot.Name.empty());
    // The same ticks again make the blocks again.
    importer.ImportAll(&blocks, nullptr);
    // ImportAll leaves the ticks as they are, so the full stop is imported a second time into a
    // block of its own.
    EXPECT_EQ(blocks.Count(), before + 2);
    // Another font clears every tick.
    importer.SetTicked('A', true);
    gdi::Font f = importer.Font();
    f.bold = true;
    importer.SetFont(f);
    for (int c = kFirstCharacter; c <= kLastCharacter; ++c) ASSERT_FALSE(importer.Ticked(c)) << c;
}

TEST(GlyphImport, CharactersWithoutOutlineAddNothingAndAreNamed) {
    TSGBlocks blocks;
    const int before = blocks.Count();
    TGlyphImporter importer;
    importer.SetTicked(0xA0, true);  // the no-break space
    // The order of ticking does not matter: ImportAll goes by code, so 'i' (105) comes before the
    // no-break space (160).
    importer.SetTicked('i', true);
    const std::string message = importer.ImportAll(&blocks, nullptr);
    // The message is UTF-8, so the byte 0xA0 is looked for as the converted character.
    EXPECT_NE(message.find("\u00A0"), std::string::npos) << message;
    ASSERT_EQ(blocks.Count(), before + 1);
    EXPECT_EQ(blocks.GetBlock(before).ElementCount(), 2);  // the dot and the stem
    // Into an element list instead of blocks.
    TSGElementList list;
    // The earlier ticks are still set; left in place, 'i' would add its two polygons to the list
    // and the no-break space would be named in the message again.
    importer.SelectAll(false);
    importer.SetTicked('o', true);
    EXPECT_EQ(importer.ImportAll(nullptr, &list), "");
    // The letter gives two contours, the outer ring and the hole, and each becomes a polygon of
    // its own.
    EXPECT_EQ(list.Count(), 2);
    EXPECT_EQ(blocks.Count(), before + 1);
}
