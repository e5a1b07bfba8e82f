/*
 * Tests BmpReader on small files made by GDAL and on BMPs that makeBmp builds in memory, so that
 * single header fields can be patched. Each valid picture is read with ReadRow(y) first and then
 * PixelColour(x) for that row, and compared with values known to the test. Damaged headers must
 * give an invalid reader with an error text, whose ReadRow fails and whose PixelColour gives 0.
 */
#include "raster/bmpreader.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace {
const std::string kData = std::string(KAVRO_SOURCE_DIR) + "/raster/tests/data/";
const int kGrid[3][7] = {{0, 10, 20, 30, 40, 50, 60},
                         {70, 80, 90, 100, 110, 120, 130},
                         {140, 150, 160, 170, 180, 190, 255}};

// Little-endian, as BMP stores its fields; the tests also use it to overwrite fields of a finished
// file.
void put32(std::string& s, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) s[at + std::size_t(i)] = char((v >> (8 * i)) & 0xFF);
}

// A bottom-up BMP of palette indexes idx[y][x] (y from the top), written here
// byte by byte: the palette entry i is grey 40 * i + 5.
std::string makeBmp(int bits, int w, int h, const std::vector<std::vector<int>>& idx, std::uint32_t clrUsed = 0) {
    // clrUsed 0 stands for the full palette of the depth, as in the format itself.
    std::uint32_t entries = clrUsed ? clrUsed : (1u << bits);
    // Rows are padded to four bytes: 13 pixels of 1 bit and 5 pixels of 4 bits both take 4.
    std::size_t stride = std::size_t((w * bits + 31) / 32 * 4);
    std::string s(54 + 4 * entries + stride * std::size_t(h), '\0');
    s[0] = 'B'; s[1] = 'M';
    put32(s, 2, std::uint32_t(s.size()));
    put32(s, 10, 54 + 4 * entries);
    put32(s, 14, 40);
    put32(s, 18, std::uint32_t(w));
    put32(s, 22, std::uint32_t(h));
    s[26] = 1;
    s[28] = char(bits);
    put32(s, 46, clrUsed);
    for (std::uint32_t i = 0; i < entries; ++i)
        for (int c = 0; c < 3; ++c) s[54 + 4 * i + std::size_t(c)] = char((40 * i + 5) & 0xFF);
    for (int y = 0; y < h; ++y) {
        // The last picture row comes first in the file: for h = 3, y = 0 lies two strides after
        // the palette.
        std::size_t row = 54 + 4 * entries + stride * std::size_t(h - 1 - y);
        for (int x = 0; x < w; ++x) {
            int v = idx[std::size_t(y)][std::size_t(x)];
            // OR is enough because the string starts zeroed. The other branch packs two pixels to
            // a byte, so bits must be 1 or 4.
            if (bits == 1) s[row + std::size_t(x / 8)] |= char(v << (7 - x % 8));
            else s[row + std::size_t(x / 2)] |= char(x % 2 ? v : v << 4);
        }
    }
    return s;
}
TColor grey(int g) { return TColor(g & 0xFF) * 0x010101u; }
}  // namespace

TEST(BmpReader, GdalMadeFilesReadPixelExact) {
    for (const char* name : {"grey8_7x3.bmp", "rgb24_7x3.bmp"}) {
        BmpReader r(kData + name);
        ASSERT_TRUE(r.valid()) << name << ": " << r.error();
        EXPECT_EQ(r.width(), 7);
        EXPECT_EQ(r.height(), 3);
        for (int y = 0; y < 3; ++y) {
            ASSERT_TRUE(r.ReadRow(y));
            for (int x = 0; x < 7; ++x) EXPECT_EQ(r.PixelColour(x), grey(kGrid[y][x])) << name << " " << x << "," << y;
        }
    }
}

TEST(BmpReader, OneAndFourBitsOddWidths) {
    for (int bits : {1, 4}) {
        // Both widths end inside a byte, so the last pixel shares it with padding.
        int w = bits == 1 ? 13 : 5, h = 3;
        std::vector<std::vector<int>> idx(std::size_t(h), std::vector<int>(std::size_t(w), 0));
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) idx[std::size_t(y)][std::size_t(x)] = (x * 3 + y) % (1 << bits);
        BmpReader r(BmpReader::FromBytes{}, makeBmp(bits, w, h, idx));
        ASSERT_TRUE(r.valid()) << r.error();
        for (int y = 0; y < h; ++y) {
            ASSERT_TRUE(r.ReadRow(y));
            for (int x = 0; x < w; ++x)
                EXPECT_EQ(r.PixelColour(x), grey(40 * idx[std::size_t(y)][std::size_t(x)] + 5)) << bits << " " << x << "," << y;
        }
    }
}

TEST(BmpReader, PaletteSizeFromColoursUsed) {
    // Four palette entries in an 8-bit file: the pixels start right after them.
    std::vector<std::vector<int>> idx{{0, 1, 2}, {3, 2, 1}};
    // Four entries take 16 bytes, so the pixels begin at 70 instead of 118.
    std::string s = makeBmp(4, 3, 2, idx, 4);
    s[28] = 4;
    BmpReader r(BmpReader::FromBytes{}, s);
    ASSERT_TRUE(r.valid()) << r.error();
    ASSERT_TRUE(r.ReadRow(1));
    // Row 1 holds 3, 2, 1, and index 3 is grey 40 * 3 + 5 = 125.
    EXPECT_EQ(r.PixelColour(0), grey(125));
    EXPECT_EQ(r.PixelColour(2), grey(45));
    EXPECT_EQ(r.palette().size(), 16u);
    EXPECT_EQ(r.palette()[5], 0u);  // past the file's palette
}

TEST(BmpReader, TwoEqualEntriesMakeZeroWhite) {
    std::string s = makeBmp(1, 2, 1, {{0, 1}});
    for (int i = 54; i < 62; ++i) s[std::size_t(i)] = 0;  // both entries black
    BmpReader r(BmpReader::FromBytes{}, s);
    ASSERT_TRUE(r.valid());
    ASSERT_TRUE(r.ReadRow(0));
    // Two equal colours could not show the drawing, so index 0 is expected as white and index 1 as
    // black.
    EXPECT_EQ(r.PixelColour(0), 0xFFFFFFu);
    EXPECT_EQ(r.PixelColour(1), 0u);
}

TEST(BmpReader, DamagedHeadersAreRefused) {
    const std::string good = makeBmp(4, 5, 3, std::vector<std::vector<int>>(3, std::vector<int>(5, 1)));
    // The unpatched file has to be valid, or the cases below would prove nothing about their own
    // change.
    ASSERT_TRUE(BmpReader(BmpReader::FromBytes{}, good).valid());
    auto with = [&](std::size_t at, std::uint32_t v) { std::string s = good; put32(s, at, v); return s; };
    std::string bits16 = good; bits16[28] = 16;
    // Offsets patched below: 10 pixel start, 14 header size, 18 width, 22 height, 30 compression,
    // 46 colours used.
    struct Case { std::string bytes; const char* why; } cases[] = {
        {good.substr(0, 40), "header cut"},
        {"BA" + good.substr(2), "magic"},
        {bits16, "16 bits"},
        {with(30, 1), "compressed"},
        {with(18, 0), "zero width"},
        {with(18, 0x7FFFFFFF), "huge width"},
        {with(22, 1000), "rows past the end"},
        {with(10, 0xFFFFFF00), "pixel offset past the end"},
        {with(46, 17), "more colours than the depth holds"},
        {with(14, 0x10000), "header size past the end"},
        {good.substr(0, good.size() - 1), "pixels cut short"},
    };
    for (const auto& c : cases) {
        BmpReader r(BmpReader::FromBytes{}, c.bytes);
        EXPECT_FALSE(r.valid()) << c.why;
        EXPECT_FALSE(r.error().empty()) << c.why;
        EXPECT_FALSE(r.ReadRow(0)) << c.why;
        EXPECT_EQ(r.PixelColour(0), 0u) << c.why;
    }
    // A file that cannot be opened gives an invalid reader, not an exception.
    BmpReader missing(kData + "no-such.bmp");
    EXPECT_FALSE(missing.valid());
}
