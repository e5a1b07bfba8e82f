// The "CF_BITMAP_PTS" block: written and read back, and refused when its
// count or bitmap header lies.
#include <gtest/gtest.h>

#include <cstring>

#include "rastereditor/surface/bitmappts.h"

using namespace kavro::rsurface;

namespace {

QImage Sample(QImage::Format f, int w, int h) {
    // setPixel takes a palette index on indexed and mono images, so the pattern is painted in
    // RGB32 first and converted afterwards. The products wrap at 256: x = 7 gives a red of 259 &
    // 255 = 3.
    QImage img(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) img.setPixel(x, y, qRgb((x * 37) & 255, (y * 53) & 255, ((x + y) * 11) & 255));
    if (f == QImage::Format_Mono) return img.convertToFormat(f, Qt::ThresholdDither);
    return img.convertToFormat(f);
}

// Writes the low byte first, as the block's count and the BMP header are stored: 999999 is
// 0x0F423F and becomes 3F 42 0F 00. The caller must leave four bytes from "at" on.
void Set32(std::string& s, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) s[at + static_cast<std::size_t>(i)] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

}  // namespace

TEST(SurfaceBitmapPts, RoundTripKeepsOutlineAndPixelsInEachDepth) {
    for (auto f : {QImage::Format_Mono, QImage::Format_Indexed8, QImage::Format_RGB888, QImage::Format_RGB32}) {
        BitmapPts b;
        b.outline = {{3, 4}, {10.5, 4}, {7, 9}};
        b.bitmap = Sample(f, 9, 7);
        const std::string block = WriteBitmapPts(b);
        // Four bytes of count, then 16 per point for two doubles: 52 bytes before the bitmap
        // starts.
        EXPECT_EQ(block.size(), 4 + 16 * 3 + BmpBytes(b.bitmap).size());
        const auto back = ReadBitmapPts(block);
        ASSERT_TRUE(back) << f;
        ASSERT_EQ(back->outline.size(), 3u);
        EXPECT_EQ(back->outline[1].X, 10.5);
        EXPECT_EQ(back->outline[2].Y, 9);
        ASSERT_EQ(back->bitmap.size(), b.bitmap.size());
        // Colours are compared, not images, so the reader may choose its own pixel format. A width
        // of 9 leaves padding at the end of the mono and 24-bit rows, which a wrong row length
        // would turn into shifted pixels.
        for (int y = 0; y < 7; ++y)
            for (int x = 0; x < 9; ++x) EXPECT_EQ(back->bitmap.pixel(x, y), b.bitmap.pixel(x, y)) << f << x << y;
    }
}

TEST(SurfaceBitmapPts, LyingBlocksAreRefused) {
    BitmapPts b;
    b.outline = {{0, 0}, {5, 0}, {5, 5}};
    b.bitmap = Sample(QImage::Format_RGB888, 5, 5);
    const std::string good = WriteBitmapPts(b);
    // Start of the BMP inside the block. From here its header has the file size at +2, the offset
    // of the pixels at +10, the width at +18 and the height at +22.
    const std::size_t bmp = 4 + 16 * 3;
    struct Case {
        const char* what;
        std::function<void(std::string&)> spoil;
    };
    // Each entry spoils one thing in a good block or replaces it. A count of 4 is the subtle one:
    // the extra point still fits in the block, but its 16 bytes are the start of the bitmap.
    const Case cases[] = {
        {"count beyond the block", [](std::string& s) { Set32(s, 0, 0x7FFFFFFF); }},
        {"negative count", [](std::string& s) { Set32(s, 0, 0xFFFFFFFF); }},
        {"count eating the bitmap", [](std::string& s) { Set32(s, 0, 4); }},
        {"short block", [](std::string& s) { s.resize(3); }},
        {"truncated rows", [](std::string& s) { s.resize(s.size() - 10); }},
        {"file size disagrees", [&](std::string& s) { Set32(s, bmp + 2, 999999); }},
        {"huge width", [&](std::string& s) { Set32(s, bmp + 18, 100000); }},
        {"huge height", [&](std::string& s) { Set32(s, bmp + 22, 0x7FFFFFF0); }},
        {"bits past the end", [&](std::string& s) { Set32(s, bmp + 10, 0x7FFFFFF0); }},
        {"not a BMP", [&](std::string& s) { s[bmp] = 'X'; }},
        {"index beyond the palette", [&](std::string& s) {
             // An 8-bit bitmap of two palette entries whose first pixel is 40.
             BitmapPts p;
             QImage img(3, 1, QImage::Format_Indexed8);
             img.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
             img.fill(1);
             p.bitmap = img;
             s = WriteBitmapPts(p);
             // Three 8-bit pixels are padded to four bytes, so the last four bytes are the row and
             // the first of them is the first pixel.
             const std::size_t rows = s.size() - 4;  // one row of 4 bytes at the end
             s[rows] = 40;
         }},
        {"not a number", [](std::string& s) {
             // Lands on the X of the first point, directly behind the count.
             const double nan = std::nan("");
             std::memcpy(&s[4], &nan, 8);
         }},
    };
    // The unspoilt block must be readable, or the refusals below would prove nothing.
    ASSERT_TRUE(ReadBitmapPts(good));
    for (const auto& c : cases) {
        std::string s = good;
        c.spoil(s);
        EXPECT_FALSE(ReadBitmapPts(s)) << c.what;
    }
}
