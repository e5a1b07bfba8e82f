/*
 * Builds BMP files in memory, draws them with DrawBmpFromStream and checks the canvas pixel by
 * pixel. The canvases start filled with kMarker, so a pixel left alone can be told from a drawn
 * one; white source pixels count as transparent and must leave the marker. Expected colours come
 * from Qt's BMP reader, from a palette formula or from a canvas drawn earlier in the same test.
 * The usual path is randomBmp to makeBmp to draw and then a comparison. The generators have fixed
 * seeds, so a failing picture comes back on the next run.
 */
#include "map/graphics/bmpstream.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QImage>

#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "platform/gdi/canvas.h"

namespace {

using kavro::gdi::Canvas;
using kavro::gdi::Colour;
using kavro::gdi::rgb;

constexpr Colour kMarker = rgb(1, 2, 3);  // what the canvas holds where nothing is drawn

// Low byte first, as BMP stores numbers: 904 (0x0388) becomes 88 03. It overwrites in place, so
// the string must already hold at + 2 bytes.
void put16(std::string& s, std::size_t at, std::uint32_t v) {
    s[at] = static_cast<char>(v & 0xFF);
    s[at + 1] = static_cast<char>((v >> 8) & 0xFF);
}
// The low half goes first, so -6 passed as 0xFFFFFFFA is stored as FA FF FF FF.
void put32(std::string& s, std::size_t at, std::uint32_t v) {
    put16(s, at, v & 0xFFFF);
    put16(s, at + 2, v >> 16);
}

// A bottom-up BMP with a 40-byte header. `value` gives the palette index (1,
// 4, 8 bits) or the colour (24 bits) of the pixel (x, y from the top).
std::string makeBmp(int w, int h, int bits, const std::vector<Colour>& palette,
                    const std::function<std::uint32_t(int, int)>& value) {
    // Rows are padded to whole groups of four bytes: 13 pixels of 24 bits take 39 bytes and are
    // stored in 40, and 13 pixels of 1 bit take 4.
    const std::size_t stride = ((static_cast<std::size_t>(w) * bits + 31) / 32) * 4;
    // File header, info header and four bytes per palette entry: 54 without a palette, 54 + 1024 =
    // 1078 with 256 colours.
    const std::size_t dataOffset = 14 + 40 + palette.size() * 4;
    // The zero fill does real work: compression stays 0 (plain rows), the row padding is zero, and
    // the 1 and 4 bit cases below can OR their pixels into empty bytes.
    std::string s(dataOffset + stride * h, '\0');
    s[0] = 'B';
    s[1] = 'M';
    put32(s, 2, static_cast<std::uint32_t>(s.size()));
    put32(s, 10, static_cast<std::uint32_t>(dataOffset));
    put32(s, 14, 40);
    put32(s, 18, static_cast<std::uint32_t>(w));
    put32(s, 22, static_cast<std::uint32_t>(h));
    // The format requires a plane count of 1.
    put16(s, 26, 1);
    put16(s, 28, static_cast<std::uint32_t>(bits));
    put32(s, 46, static_cast<std::uint32_t>(palette.size()));
    for (std::size_t i = 0; i < palette.size(); ++i) {
        // Palette entries are stored blue, green, red; the fourth byte stays zero.
        s[54 + 4 * i] = static_cast<char>(kavro::gdi::blueOf(palette[i]));
        s[54 + 4 * i + 1] = static_cast<char>(kavro::gdi::greenOf(palette[i]));
        s[54 + 4 * i + 2] = static_cast<char>(kavro::gdi::redOf(palette[i]));
    }
    for (int y = 0; y < h; ++y) {
        // The bottom row comes first in the file, so with h = 7 the top row y = 0 lands in stored
        // row 6.
        char* row = s.data() + dataOffset + stride * static_cast<std::size_t>(h - 1 - y);
        for (int x = 0; x < w; ++x) {
            // Called once per pixel, from the top row down and left to right. randomBmp relies on
            // this, since its callback takes new random numbers at each call.
            const std::uint32_t v = value(x, y);
            switch (bits) {
                // The leftmost pixel sits in the highest bit: x = 9 goes to byte 1, bit 6.
                case 1: row[x / 8] = static_cast<char>(row[x / 8] | ((v & 1) << (7 - x % 8))); break;
                // An even x takes the high half of the byte, an odd x the low half: x = 3 is the
                // low half of byte 1.
                case 4: row[x / 2] = static_cast<char>(row[x / 2] | ((v & 15) << (x % 2 == 0 ? 4 : 0))); break;
                case 8: row[x] = static_cast<char>(v); break;
                default:
                    row[3 * x] = static_cast<char>(kavro::gdi::blueOf(v));
                    row[3 * x + 1] = static_cast<char>(kavro::gdi::greenOf(v));
                    row[3 * x + 2] = static_cast<char>(kavro::gdi::redOf(v));
            }
        }
    }
    return s;
}

// Needs n of at least 1, because entry 0 is overwritten with white.
std::vector<Colour> randomPalette(std::size_t n, std::mt19937& rng) {
    std::vector<Colour> p(n);
    for (auto& c : p) c = rng() & 0xFFFFFF;
    p[0] = 0xFFFFFF;  // some pixels are white, hence transparent
    return p;
}

// With a palette, index 0 is white, so about half the pixels are transparent at 1 bit but about
// one in 256 at 8 bits. At 24 bits there is no palette and about one pixel in five is made white
// instead.
std::string randomBmp(int w, int h, int bits, std::mt19937& rng) {
    const std::vector<Colour> palette = bits == 24 ? std::vector<Colour>{} : randomPalette(std::size_t(1) << bits, rng);
    return makeBmp(w, h, bits, palette, [&](int, int) -> std::uint32_t {
        if (bits == 24) return (rng() % 5 == 0) ? 0xFFFFFF : (rng() & 0xFFFFFF);
        return rng() & ((1u << bits) - 1);
    });
}

std::unique_ptr<Canvas> blankCanvas(int w, int h) { return Canvas::bitmap(w, h, kMarker); }

// The target rectangle comes first (x0, y0, tw, th), then the source rectangle (sl, st, sw, sh).
// The tests pass four zeros for the source to get the whole picture, and a colour of -1 keeps the
// picture's own colours.
void draw(Canvas& dc, const std::string& bmp, int x0, int y0, int tw, int th, int sl, int st, int sw, int sh,
          std::int32_t colour = -1) {
    std::istringstream in(bmp);
    DrawBmpFromStream(dc, x0, y0, tw, th, in, sl, st, sw, sh, colour);
}

// What a 1:1 drawing at (x0, y0) must show, from Qt's own BMP reader.
void expectLikeQt(const Canvas& dc, const std::string& bmp, int x0, int y0) {
    const QImage ref = QImage::fromData(QByteArray(bmp.data(), static_cast<int>(bmp.size())), "BMP");
    ASSERT_FALSE(ref.isNull());
    for (int y = 0; y < dc.height(); ++y)
        for (int x = 0; x < dc.width(); ++x) {
            Colour want = kMarker;
            // Pixels outside the picture are compared too, so drawing beyond its rectangle fails
            // the test.
            if (x >= x0 && y >= y0 && x - x0 < ref.width() && y - y0 < ref.height()) {
                const Colour c = kavro::gdi::fromQRgb(ref.pixel(x - x0, y - y0));
                if (c != 0xFFFFFF) want = c;
            }
            ASSERT_EQ(dc.pixel(x, y), want) << "pixel " << x << "," << y;
        }
}

// The 20 x 12 canvas leaves a margin on all four sides of the 13 x 7 picture: 2 columns left, 5
// right, 3 rows above and 2 below.
TEST(DrawBmpFromStream, OneToOneMatchesQtForEveryDepth) {
    std::mt19937 rng(11);
    for (int bits : {1, 4, 8, 24}) {
        SCOPED_TRACE(bits);
        const std::string bmp = randomBmp(13, 7, bits, rng);  // odd width: padded rows
        auto dc = blankCanvas(20, 12);
        draw(*dc, bmp, 2, 3, 13, 7, 0, 0, 0, 0);
        expectLikeQt(*dc, bmp, 2, 3);
    }
}

TEST(DrawBmpFromStream, LargeFileThroughTheWindowAndTruncated) {
    std::mt19937 rng(5);
    const std::string bmp = randomBmp(301, 120, 24, rng);  // 904-byte rows, about 108 KB
    // Holds the test to its premise: 54 + 120 x 904 = 108534 bytes, against 3 x 32768 = 98304.
    ASSERT_GT(bmp.size(), 3u * 32768);
    auto dc = blankCanvas(301, 120);
    draw(*dc, bmp, 0, 0, 301, 120, 0, 0, 0, 0);
    expectLikeQt(*dc, bmp, 0, 0);

    // Cut in the middle of a row: the rows stored before the cut are drawn,
    // the rest reads as white and is left alone.
    const std::size_t rowBytes = 904;
    const std::size_t storedRows = 50;
    // Keeps the header, 50 whole rows and 100 bytes of the next row, 45354 bytes in all.
    const std::string cut = bmp.substr(0, 54 + storedRows * rowBytes + 100);
    auto part = blankCanvas(301, 120);
    draw(*part, cut, 0, 0, 301, 120, 0, 0, 0, 0);
    for (int y = 0; y < 120; ++y)
        for (int x = 0; x < 301; ++x) {
            // Stored row 119 - y is canvas row y, so rows 70 to 119 are whole. In row 69 a pixel
            // counts if its three bytes lie before byte 100, which holds up to x = 32 (last byte
            // 98).
            const bool stored = 119 - y < static_cast<int>(storedRows) ||
                                (119 - y == static_cast<int>(storedRows) && 3 * x + 2 < 100);
            // The full drawing serves as the reference, having just been checked against Qt; its
            // white pixels hold the marker in both canvases.
            ASSERT_EQ(part->pixel(x, y), stored ? dc->pixel(x, y) : kMarker) << x << "," << y;
        }
}

TEST(DrawBmpFromStream, SourceRectangleStretchAndColour) {
    // 8 x 6, 8 bits: the pixel's index is 10 y + x + 1; index 0 is white.
    std::vector<Colour> palette(256);
    // Red equals the index, so a colour names its palette entry. The picture uses indices 1 to 58,
    // hence no pixel is transparent, and blue 7 keeps them apart from the marker.
    for (int i = 0; i < 256; ++i) palette[i] = rgb(i, 255 - i, 7);
    palette[0] = 0xFFFFFF;
    const std::string bmp = makeBmp(8, 6, 8, palette, [](int x, int y) { return 10u * y + x + 1; });
    auto src = [&](int x, int y) { return palette[10 * y + x + 1]; };

    auto dc = blankCanvas(16, 16);
    draw(*dc, bmp, 1, 1, 4, 3, 3, 2, 4, 3);  // source columns 3..6, rows 2..4, 1:1
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x) EXPECT_EQ(dc->pixel(1 + x, 1 + y), src(3 + x, 2 + y)) << x << "," << y;
    // The first column to the right of the target and, below, the first row under it must stay
    // untouched.
    EXPECT_EQ(dc->pixel(5, 1), kMarker);
    EXPECT_EQ(dc->pixel(1, 4), kMarker);

    // Doubled: every source pixel becomes a 2 x 2 block.
    auto big = blankCanvas(16, 16);
    draw(*big, bmp, 0, 0, 8, 6, 3, 2, 4, 3);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 8; ++x) EXPECT_EQ(big->pixel(x, y), src(3 + x / 2, 2 + y / 2)) << x << "," << y;

    // Any stretch takes only pixels of the source rectangle.
    for (int tw : {1, 3, 5, 7, 11, 15}) {
        // Width and height add up to 16, so the sizes run from 1 x 15 to 15 x 1 and some of them
        // shrink one direction while enlarging the other.
        auto any = blankCanvas(16, 16);
        draw(*any, bmp, 0, 0, tw, 16 - tw, 3, 2, 4, 3);
        for (int y = 0; y < 16 - tw; ++y)
            for (int x = 0; x < tw; ++x) {
                const Colour c = any->pixel(x, y);
                bool inside = false;
                for (int sy = 2; sy <= 4; ++sy)
                    for (int sx = 3; sx <= 6; ++sx) inside = inside || c == src(sx, sy);
                // A gap in the stretched picture fails here as well, since the marker is not a
                // source colour.
                EXPECT_TRUE(inside) << tw << ": " << x << "," << y;
            }
        if (tw >= 4 && 16 - tw >= 3) {  // enlarged: the corners are the rectangle's corners
            EXPECT_EQ(any->pixel(0, 0), src(3, 2)) << tw;
            EXPECT_EQ(any->pixel(tw - 1, 16 - tw - 1), src(6, 4)) << tw;
        }
    }

    // A colour of 0 or more replaces every drawn pixel's own.
    auto red = blankCanvas(16, 16);
    draw(*red, bmp, 0, 0, 8, 6, 0, 0, 0, 0, 0x0000FF);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 8; ++x) EXPECT_EQ(red->pixel(x, y), 0x0000FFu);
}

TEST(DrawBmpFromStream, OffTheDeviceAndAtTheStreamPosition) {
    std::mt19937 rng(3);
    const std::string bmp = randomBmp(10, 10, 4, rng);
    auto whole = blankCanvas(10, 10);
    draw(*whole, bmp, 0, 0, 10, 10, 0, 0, 0, 0);
    auto shifted = blankCanvas(10, 10);
    // Four columns and three rows fall off the canvas, leaving 6 x 7 visible pixels; (0, 0) now
    // shows picture pixel (4, 3).
    draw(*shifted, bmp, -4, -3, 10, 10, 0, 0, 0, 0);
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 6; ++x) EXPECT_EQ(shifted->pixel(x, y), whole->pixel(x + 4, y + 3));

    // The BMP starts where the stream stands.
    std::istringstream in("junk" + bmp);
    // The data offset in the header counts from the start of the BMP, so it has to be added to
    // position 4, not to the start of the stream.
    in.seekg(4);
    auto later = blankCanvas(10, 10);
    DrawBmpFromStream(*later, 0, 0, 10, 10, in, 0, 0, 0, 0, -1);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x) EXPECT_EQ(later->pixel(x, y), whole->pixel(x, y));
}

TEST(DrawBmpFromStream, TwoEqualColoursInvertTheFirst) {
    // Both palette entries are black and the index is x % 2, so without the inversion the whole
    // row would be black.
    const std::string bmp = makeBmp(8, 1, 1, {0, 0}, [](int x, int) { return x % 2u; });
    auto dc = blankCanvas(8, 1);
    draw(*dc, bmp, 0, 0, 8, 1, 0, 0, 0, 0);
    for (int x = 0; x < 8; ++x) EXPECT_EQ(dc->pixel(x, 0), x % 2 ? 0u : kMarker) << x;  // index 0 became white
}

TEST(DrawBmpFromStream, DrawsNothingItCannotRead) {
    std::mt19937 rng(9);
    std::string bmp = randomBmp(6, 6, 24, rng);
    std::vector<std::string> bad;
    for (std::uint32_t bits : {16u, 32u, 2u, 0u}) {
        std::string b = bmp;
        // The depth field alone changes; the header and pixel data still describe the 24 bit
        // picture.
        put16(b, 28, bits);
        bad.push_back(b);
    }
    bad.push_back("XM" + bmp.substr(2));
    bad.push_back(bmp.substr(0, 20));  // ends inside the header
    bad.push_back("");
    std::string negative = bmp;
    // In a BMP a negative height means rows stored from the top down.
    put32(negative, 22, static_cast<std::uint32_t>(-6));  // top-down rows
    bad.push_back(negative);
    std::string farData = bmp;
    // Puts the start of the pixels far beyond the end of the file.
    put32(farData, 10, 0xFFFFFF00u);
    bad.push_back(farData);
    for (std::size_t i = 0; i < bad.size(); ++i) {
        auto dc = blankCanvas(8, 8);
        draw(*dc, bad[i], 0, 0, 6, 6, 0, 0, 0, 0);
        // The whole 8 x 8 canvas is checked, not just the 6 x 6 target. The case number in the
        // message follows the order above: 0 to 3 depths, 4 signature, 5 short header, 6 empty, 7
        // negative height, 8 far data.
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) ASSERT_EQ(dc->pixel(x, y), kMarker) << "case " << i;
    }
}

}  // namespace
