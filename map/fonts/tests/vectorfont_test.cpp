/*
 * Tests the vector fonts from the style letter at the end of a font name to the glyphs in the
 * shared table. A Tczcionka keeps that table alive, so the tests that look into SharedFontTable()
 * do so while one is in scope, and each starts with an empty table. The file tests write small
 * .cgf files into a scratch program folder, select them by name and check what was loaded, refused
 * or listed. The last tests convert an installed TrueType face and check the metrics derived from
 * its digit 0.
 */
#include "map/fonts/vectorfont.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <climits>

#include "fontfixture.h"
#include "map/fonts/czcionka.h"

namespace {

using fonttest::ProgramFolder;
using fonttest::tinyFontFile;

TEST(FontStyle, LettersAndFlags) {
    // A letter's position is its flag value: 'a' stands at 3 and 'N' at 4, so the order must not
    // change. The \x7f escape ends there only because the x after it is no hex digit; a digit or a
    // letter from a to f in that place would be read as part of it.
    const std::string letters = "nbkaNBKAthqgTHQGpdmcPDMCujsiUJSIeE`fy@FY~v|r^V\\R{ozl[OZL\x7fx}w_X]W";
    ASSERT_EQ(letters.size(), 64u);
    for (int flags = 0; flags < 64; ++flags) {
        EXPECT_EQ(FontStyleLetter(flags), letters[flags]) << flags;
        EXPECT_EQ(FontStyleFlags(letters[flags]), flags) << flags;
    }
    EXPECT_EQ(FontStyleLetter(21), 'D');
    EXPECT_EQ(FontStyleLetter(56), '\x7f');
    EXPECT_EQ(FontStyleLetter(64), 'n');
    EXPECT_EQ(FontStyleLetter(-1), 'n');
    EXPECT_EQ(FontStyleFlags('W'), 63);
    EXPECT_EQ(FontStyleFlags('x'), 57);
    EXPECT_EQ(FontStyleFlags('Z'), 54);
    EXPECT_EQ(FontStyleFlags('#'), 0);
    EXPECT_EQ(FontStyleFlags('\0'), 0);
}

TEST(FontTable, LivesWhileItIsUsed) {
    // The table is shared by the whole process, so this test needs every earlier user to be gone.
    // Two acquires then need two releases before the pointer becomes null.
    ASSERT_EQ(SharedFontTable(), nullptr);
    Ttab_czcionek* first = AcquireFontTable();
    EXPECT_EQ(AcquireFontTable(), first);
    ReleaseFontTable();
    EXPECT_EQ(SharedFontTable(), first);
    ReleaseFontTable();
    EXPECT_EQ(SharedFontTable(), nullptr);
    ReleaseFontTable();  // nothing left to release
    EXPECT_EQ(SharedFontTable(), nullptr);
    {
        Tczcionka a;
        {
            Tczcionka b;
            EXPECT_NE(SharedFontTable(), nullptr);
        }
        EXPECT_NE(SharedFontTable(), nullptr);
        // Free slots have an empty name too, so a plain comparison of names would match one; an
        // empty name must find nothing.
        EXPECT_EQ(FindFontSlot("").Glyphs, nullptr);
    }
    EXPECT_EQ(SharedFontTable(), nullptr);
    EXPECT_EQ(FindFontSlot("@anything").Glyphs, nullptr);

    // A new table: every slot free, with the default metrics.
    Ttab_czcionek table;
    for (int i = 0; i < Ttab_czcionek::SlotCount; ++i) {
        EXPECT_TRUE(table.Slot(i).Name.empty());
        EXPECT_EQ(table.Slot(i).Metrics, FontMetrics{});
    }
    EXPECT_EQ(FontMetrics{}.StrikeY, -1365);
    EXPECT_EQ(FontMetrics{}.LetterGap, 128);
}

using VectorFontFiles = ProgramFolder;

TEST_F(VectorFontFiles, LoadsOnceAndMatchesNamesIgnoringCase) {
    write("font/DIN.cgf", tinyFontFile());
    Tczcionka font;
    // The last character is the style, not part of the name: 'a' gives flags 3 and leaves "@DIN".
    font.SetFontName("@DINa");
    EXPECT_EQ(font.FontName(), "@DIN");
    EXPECT_EQ(font.StyleFlags, 3);
    ASSERT_TRUE(font.HasGlyphs());
    EXPECT_EQ(font.LetterGap, 100);
    EXPECT_EQ(font.StrikeY, 20 - 666);
    EXPECT_EQ(font.StrokeFont, 1);

    // The same font in other letters: only the style changes; the file is not read again.
    std::filesystem::remove(dir_ + "/font/DIN.cgf");
    font.SetFontName("@dinn");
    EXPECT_EQ(font.FontName(), "@din");
    EXPECT_EQ(font.StyleFlags, 0);
    EXPECT_TRUE(font.HasGlyphs());
    // With the file gone, a second object can get its glyphs only from the shared table.
    Tczcionka other;
    other.SetFontName("@Din" + std::string(1, FontStyleLetter(4)));
    EXPECT_TRUE(other.HasGlyphs());
    EXPECT_EQ(other.StyleFlags, 4);

    font.SetFontName("");  // changes nothing
    EXPECT_EQ(font.FontName(), "@din");
}

TEST_F(VectorFontFiles, FolderAndFileFoundInAnyLetterCase) {
    std::filesystem::rename(dir_ + "/font", dir_ + "/Font");
    write("Font/Kreska.CGF", tinyFontFile());
    // The path comes back in the spelling found on disk, not in that of the request.
    EXPECT_EQ(VectorFontPath("KRESKA"), dir_ + "/Font/Kreska.CGF");
    Tczcionka font;
    font.SetFontName("@kreskan");
    EXPECT_TRUE(font.HasGlyphs());
}

TEST_F(VectorFontFiles, MissingFontDrawsNothingAndIsRetriedLater) {
    Tczcionka font;
    font.SetFontName("@Laterb");
    EXPECT_FALSE(font.HasGlyphs());
    EXPECT_EQ(font.LetterGap, FontMetrics{}.LetterGap);
    EXPECT_EQ(font.EmHeight, 1024);
    EXPECT_NE(SharedFontTable()->LastLoadError().find("Later.cgf"), std::string::npos);
    for (int i = 0; i < Ttab_czcionek::SlotCount; ++i) EXPECT_TRUE(SharedFontTable()->Slot(i).Name.empty());

    write("font/Later.cgf", tinyFontFile());
    // The first object still holds the table, so this is the same table in which the load failed.
    // The failure took no slot, and the font now lands in slot 0.
    Tczcionka again;
    again.SetFontName("@Latern");
    EXPECT_TRUE(again.HasGlyphs());
    EXPECT_EQ(SharedFontTable()->Slot(0).Name, "@Later");
}

TEST_F(VectorFontFiles, DamagedOrForeignFilesAreRefused) {
    const std::string good = tinyFontFile();
    write("font/cut.cgf", good.substr(0, good.size() - 3));
    write("font/foreign.cgf", "GIF89a not a font at all");
    write("font/empty.cgf", "");
    std::filesystem::create_directory(dir_ + "/font/folder.cgf");
    ASSERT_EQ(::mkfifo((dir_ + "/font/pipe.cgf").c_str(), 0600), 0);  // reading it would wait for ever
    write("font/huge.cgf", good);
    std::filesystem::resize_file(dir_ + "/font/huge.cgf", 65u << 20);  // sparse: a valid font and zeros
    // The font of each round is the only user of the table, which goes away with it; the error
    // text is therefore read while the font is still in scope.
    for (const char* name : {"@cut", "@foreign", "@empty", "@folder", "@pipe", "@huge"}) {
        Tczcionka font;
        font.SetFontName(std::string(name) + "n");
        EXPECT_FALSE(font.HasGlyphs()) << name;
        const std::string error = SharedFontTable()->LastLoadError();
        // name + 1 skips the '@', which belongs to the font name but not to the file name.
        EXPECT_NE(error.find(std::string(name + 1) + ".cgf"), std::string::npos) << error;
    }
    Tczcionka font;
    font.SetFontName("@cutn");
    EXPECT_NE(SharedFontTable()->LastLoadError().find("znak 255"), std::string::npos)
        << SharedFontTable()->LastLoadError();  // the last record is cut
}

TEST_F(VectorFontFiles, NamesNeverLeaveTheFontFolder) {
    // The files really exist, so a missing glyph set here comes from the refusal of the name and
    // not from an absent file.
    write("outside.cgf", tinyFontFile());
    std::filesystem::create_directory(dir_ + "/font/sub");
    write("font/sub/inner.cgf", tinyFontFile());
    write("font/a..b.cgf", tinyFontFile());
    const std::string absolute = dir_ + "/outside";
    for (const std::string& name : {std::string("../outside"), std::string("..\\outside"), std::string("sub/inner"),
                                    std::string("sub\\inner"), absolute, std::string(".."), std::string("a..b"),
                                    std::string(""), std::string("out\nside"), std::string("./../outside")}) {
        EXPECT_EQ(VectorFontPath(name), "") << name;
        Tczcionka font;
        font.SetFontName("@" + name + "n");
        EXPECT_FALSE(font.HasGlyphs()) << name;
    }
}

TEST_F(VectorFontFiles, AFullTableGivesTheDefaults) {
    const std::string file = tinyFontFile();
    for (int i = 0; i < Ttab_czcionek::SlotCount; ++i) write("font/f" + std::to_string(i) + ".cgf", file);
    write("font/extra.cgf", file);
    Tczcionka font;
    // One object walks through all the names. Choosing the next font does not free the slot of the
    // one before, so the table is full after the loop.
    for (int i = 0; i < Ttab_czcionek::SlotCount; ++i) {
        font.SetFontName("@f" + std::to_string(i) + "n");
        ASSERT_TRUE(font.HasGlyphs()) << i;
    }
    font.SetFontName("@extran");
    EXPECT_FALSE(font.HasGlyphs());
    EXPECT_EQ(font.LetterGap, 128);
    EXPECT_EQ(font.TextWidth("AB"), 0);
    font.SetFontName("@F7n");  // still there
    EXPECT_TRUE(font.HasGlyphs());
    // The slot keeps the spelling it was loaded under, although the font was just selected as
    // "@F7".
    EXPECT_EQ(SharedFontTable()->Slot(7).Name, "@f7");
}

TEST_F(VectorFontFiles, ListsTheFontFiles) {
    write("font/zeta.cgf", tinyFontFile());
    write("font/Alpha.CGF", "anything");
    write("font/.hidden.cgf", tinyFontFile());
    write("font/notes.txt", "x");
    write("font/.cgf", "x");
    write("font/a..b.cgf", "x");
    std::filesystem::create_directory(dir_ + "/font/dir.cgf");
    std::vector<std::string> list = {"Arial"};
    ListVectorFonts(list);
    // The names are added after the entries already there, in byte order: '.' before 'A' before
    // 'z'. Alpha is listed although its content is no font, so listing does not check it; the text
    // file, the nameless .cgf, the name with two dots and the folder are left out.
    EXPECT_EQ(list, (std::vector<std::string>{"Arial", "@.hidden", "@Alpha", "@zeta"}));
}

constexpr const char* kDejaVu = KAVRO_DEJAVU_SANS;

TEST(TrueTypeFont, ConvertedWithTheDigitZeroAsItsBox) {
    if (!std::filesystem::exists(kDejaVu)) GTEST_SKIP() << kDejaVu << " is not installed";
    FontSlot slot;
    ASSERT_TRUE(ConvertTrueTypeFont(slot, "", kDejaVu));
    const FontMetrics& m = slot.Metrics;
    // Glyphs are stored at code - 1, so there is no entry for code 0.
    const VectorGlyph* zero = slot.Glyphs['0' - 1].get();
    ASSERT_NE(zero, nullptr);
    std::int32_t minX = INT32_MAX, maxX = INT32_MIN, minY = INT32_MAX, maxY = INT32_MIN;
    for (const auto& p : zero->Points) {
        minX = std::min(minX, p[0]);
        maxX = std::max(maxX, p[0]);
        minY = std::min(minY, p[1]);
        maxY = std::max(maxY, p[1]);
    }
    // '0' hangs from (0, 0): its left edge at x = 0, its top at y = 0.
    EXPECT_EQ(minX, 0);
    EXPECT_EQ(maxY, 0);
    EXPECT_EQ(m.EmWidth, maxX);
    EXPECT_EQ(m.EmHeight, -minY);
    EXPECT_EQ(zero->Advance, m.EmWidth);
    EXPECT_EQ(m.GlyphOriginX, 0);
    EXPECT_EQ(m.GlyphOriginY, 0);
    EXPECT_EQ(m.LetterGap % 2, 0);
    // The gap is a fifth of the width, rounded up and then made even: a width of 700 gives 140,
    // while 702 gives 141 and so 142.
    EXPECT_TRUE(m.LetterGap == (m.EmWidth + 4) / 5 || m.LetterGap == (m.EmWidth + 4) / 5 + 1);
    EXPECT_EQ(m.UnderlineY, -m.EmHeight - (m.EmWidth + 7) / 8);
    // Integer division cuts towards zero: a height of 1000 gives -2000 / 3 = -666.
    EXPECT_EQ(m.StrikeY, (-2 * m.EmHeight) / 3);
    EXPECT_EQ(m.StrokeFont, 0);
    // A digit is about 0.73 em tall and 0.55 em wide in this face.
    EXPECT_NEAR(m.EmHeight, 0.75 * 1365, 40);
    EXPECT_NEAR(m.EmWidth, 0.5 * 1365, 40);

    // The space: no outline, the width of '0'.
    ASSERT_NE(slot.Glyphs[' ' - 1], nullptr);
    EXPECT_EQ(slot.Glyphs[' ' - 1]->PointCount(), 0);
    EXPECT_EQ(slot.Glyphs[' ' - 1]->Advance, zero->Advance);
    // Control codes and bytes without a character are absent; Polish letters are there.
    for (int code : {1, 9, 13, 31, 0x81, 0x98}) EXPECT_EQ(slot.Glyphs[code - 1], nullptr) << code;
    for (int code : {int('A'), int('z'), 0xA5, 0xB9, 0x8C, 0x9C, 0xA3, 0xB3, 0xAF, 0xBF}) {
        ASSERT_NE(slot.Glyphs[code - 1], nullptr) << code;
        const VectorGlyph& g = *slot.Glyphs[code - 1];
        std::int32_t total = 0;
        for (std::int32_t n : g.StrokeLengths) total += n;
        // The points of all strokes lie one after another in a single list, so the lengths must
        // use it up exactly.
        EXPECT_EQ(total, g.PointCount());
        EXPECT_GT(g.Advance, 0);
    }
    // Capitals stand on the digit's bottom, within a few units of overshoot.
    const VectorGlyph& h = *slot.Glyphs['H' - 1];
    std::int32_t hMin = INT32_MAX;
    for (const auto& p : h.Points) hMin = std::min(hMin, p[1]);
    EXPECT_NEAR(hMin, -m.EmHeight, 0.02 * m.EmHeight);
}

TEST_F(VectorFontFiles, TrueTypeFaceByName) {
    if (!std::filesystem::exists(kDejaVu)) GTEST_SKIP() << kDejaVu << " is not installed";
    Tczcionka font;
    // Without a leading '@' the name is that of a TrueType face; the final 'k' is the style, flags
    // 2.
    font.SetFontName("DejaVu Sansk");
    ASSERT_TRUE(font.HasGlyphs());
    EXPECT_EQ(font.StyleFlags, 2);
    FontSlot fromFile;
    ConvertTrueTypeFont(fromFile, "", kDejaVu);
    EXPECT_EQ(SharedFontTable()->Slot(0).Metrics, fromFile.Metrics);
    EXPECT_EQ(font.EmHeight, fromFile.Metrics.EmHeight);
}

}  // namespace
