/*
 * Exercises ReadVectorFont on the tiny fixture font: a round trip, the derived strike line, cut
 * files, damaged counts and unusual but valid records. Most tests patch a good file in place with
 * putInt32, using fixed header offsets or recordOffset to find a character's record. Failed reads
 * must also leave the caller's metrics unchanged.
 */
#include "map/fonts/cgffile.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>

#include "fontfixture.h"

namespace {

using fonttest::tinyFontFile;
using fonttest::tinyMetrics;

// Overwrites four bytes, lowest first, so the string must already reach at + 4. The cast to
// unsigned gives negative values their two's complement bytes.
void putInt32(std::string& s, std::size_t at, std::int32_t v) {
    for (int i = 0; i < 4; ++i) s[at + i] = static_cast<char>((static_cast<std::uint32_t>(v) >> (8 * i)) & 0xFF);
}

// Offset of the record of character `code` in the tiny font's file.
std::size_t recordOffset(const std::string& file, int code) {
    // Records vary in length, so they must be walked: 4 bytes when absent, else 16 plus points and
    // lengths. 'A' follows 64 absent records, at 29 + 256 = 285; its own 44 bytes put 'B' at 329.
    std::size_t at = CgfHeaderSize;
    for (int c = 1; c < code; ++c) {
        std::int32_t present, points, strokes;
        std::memcpy(&present, file.data() + at, 4);
        at += 4;
        if (!present) continue;
        std::memcpy(&points, file.data() + at, 4);
        std::memcpy(&strokes, file.data() + at + 4, 4);
        at += 12 + 8 * static_cast<std::size_t>(points) + 4 * static_cast<std::size_t>(strokes);
    }
    return at;
}

TEST(CgfFile, ReadsWhatIsWritten) {
    const std::string file = tinyFontFile();
    EXPECT_EQ(file.substr(0, 4), std::string("\x43\x67\x66\x01", 4));
    // Header, 252 absent records and the records of 'A', 'B' and 0xA5.
    EXPECT_EQ(file.size(), 29 + 4 * 255 + 3 * 12 + 8 * (3 + 4 + 2) + 4 * (1 + 2 + 1));

    FontMetrics m;
    GlyphTable g;
    ReadVectorFont(file + "trailing bytes", "tiny.cgf", m, g);
    EXPECT_EQ(m, tinyMetrics());
    GlyphTable want;
    fonttest::tinyGlyphs(want);
    for (int i = 0; i < 255; ++i) {
        // Must be fatal, because the lines below dereference both glyphs; the message shows the
        // code, which is the index plus 1.
        ASSERT_EQ(g[i] != nullptr, want[i] != nullptr) << i + 1;
        if (!g[i]) continue;
        EXPECT_EQ(g[i]->Points, want[i]->Points);
        EXPECT_EQ(g[i]->StrokeLengths, want[i]->StrokeLengths);
        EXPECT_EQ(g[i]->Advance, want[i]->Advance);
    }
}

TEST(CgfFile, StrikeLineFromOriginAndEmHeight) {
    // The division truncates before the subtraction: 20 - 2000 / 3 is 20 - 666 = -646, and an em
    // height of 1 gives 2 / 3 = 0.
    const struct {
        std::int32_t originY, emHeight, strikeY;
    } cases[] = {{0, 1024, -682}, {20, 1000, -646}, {-5, 2, -6}, {0, 1, 0},
                 {INT32_MIN + 10, 300, INT32_MIN}};  // held at the least int32
    for (const auto& c : cases) {
        std::string file = tinyFontFile();
        // After the 4-byte magic, EmHeight is the second int32 (offset 8) and GlyphOriginY the
        // fourth (offset 16).
        putInt32(file, 8, c.emHeight);
        putInt32(file, 16, c.originY);
        FontMetrics m;
        GlyphTable g;
        ReadVectorFont(file, "f.cgf", m, g);
        EXPECT_EQ(m.StrikeY, c.strikeY) << c.originY << " " << c.emHeight;
    }
}

TEST(CgfFile, EveryTruncationIsAnError) {
    const std::string file = tinyFontFile();
    for (std::size_t n = 0; n < file.size(); ++n) {
        FontMetrics m;
        // A marker value that shows whether a failed read touched the metrics.
        m.LetterGap = 77;
        GlyphTable g;
        EXPECT_THROW(ReadVectorFont(file.substr(0, n), "cut.cgf", m, g), FontFileError) << n;
        EXPECT_EQ(m.LetterGap, 77);
        // Late cuts fall after 'A' and 'B' have been read in full, so this also catches glyphs
        // handed over before the whole file is accepted.
        for (const auto& glyph : g) ASSERT_EQ(glyph, nullptr);
    }
}

TEST(CgfFile, DamagedCountsAreRefusedWithAClearMessage) {
    const std::string good = tinyFontFile();
    const std::size_t a = recordOffset(good, 'A');  // present, points, strokes, advance, 3 points, 1 length
    const std::size_t b = recordOffset(good, 'B');  // 4 points, 2 lengths
    struct Damage {
        const char* what;
        std::size_t at;
        std::int32_t value;
        const char* message;
    };
    // Offsets count from the record's flag: 16 bytes of fields, then 8 per point, then the
    // lengths. So a + 16 + 24 is the single length of 'A', set to 4 against 3 points. In the last
    // case 0x7FFFFFFF plus the second length, 2, would exceed int32, so a plain 32-bit sum could
    // miss it.
    const Damage cases[] = {
        {"magic", 0, 0x01666744, "to nie jest plik czcionki wektorowej"},
        {"zero em width", 4, 0, "rozmiar znaku nie jest dodatni"},
        {"negative em height", 8, -1024, "rozmiar znaku nie jest dodatni"},
        {"negative point count", a + 4, -1, "znak 65: ujemna liczba"},
        {"negative stroke count", b + 8, -2, "znak 66: ujemna liczba"},
        {"point count beyond the file", a + 4, 0x7FFFFFFF, "znak 65"},
        {"stroke count beyond the file", a + 8, 0x40000000, "znak 65"},
        {"strokes longer than the points", a + 16 + 24, 4, "znak 65: linie mają więcej punktów niż znak"},
        {"negative stroke length", b + 16 + 32 + 4, -1, "znak 66: ujemna długość linii"},
        {"stroke lengths overflowing", b + 16 + 32, 0x7FFFFFFF, "znak 66: linie mają więcej punktów"},
    };
    for (const Damage& d : cases) {
        std::string file = good;
        putInt32(file, d.at, d.value);
        FontMetrics m;
        GlyphTable g;
        try {
            ReadVectorFont(file, "damaged.cgf", m, g);
            // Reached only if the read did not throw; the loop still goes on to the other cases.
            ADD_FAILURE() << d.what << ": no error";
        } catch (const FontFileError& e) {
            const std::string text = e.what();
            EXPECT_NE(text.find("damaged.cgf"), std::string::npos) << d.what << ": " << text;
            EXPECT_NE(text.find(d.message), std::string::npos) << d.what << ": " << text;
        }
        EXPECT_EQ(m, FontMetrics{}) << d.what;
    }
}

TEST(CgfFile, AnyNonZeroPresentFlagAndZeroCounts) {
    std::string file = tinyFontFile();
    const std::size_t a = recordOffset(file, 'A');
    putInt32(file, a, -7);  // present
    // Keeps everything before the record of 'C', so the original 0xA5 glyph is dropped and the
    // file is rebuilt from there on.
    std::string empty = file.substr(0, recordOffset(file, 'C'));
    // A present glyph with no points and no strokes for 'C'; the rest absent.
    empty += std::string("\x01\x00\x00\x00", 4) + std::string(8, '\0') + std::string("\x2A\x00\x00\x00", 4);
    for (int code = 'D'; code <= 255; ++code) empty += std::string(4, '\0');
    FontMetrics m;
    GlyphTable g;
    ReadVectorFont(empty, "f.cgf", m, g);
    ASSERT_NE(g['A' - 1], nullptr);
    ASSERT_NE(g['C' - 1], nullptr);
    EXPECT_EQ(g['C' - 1]->PointCount(), 0);
    EXPECT_EQ(g['C' - 1]->Advance, 42);
    // Absent here because the loop above wrote a zero flag for it.
    EXPECT_EQ(g[0xA5 - 1], nullptr);
}

}  // namespace
