// The TIFF writer of rows: every kind of pixels in every compression that
// takes it reads back through libtiff as the colours written; the fax
// compressions keep black black whichever bit the rows give it; refused
// combinations and a throwing row leave no file.
#include <gtest/gtest.h>
#include <tiffio.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <vector>

#include "raster/tiffwriter.h"

namespace {

using namespace kavro::raster;

std::string TempName(const std::string& name) {
    const std::string dir = std::string(KAVRO_TEST_BINARY_DIR) + "/tiffwriter";
    std::filesystem::create_directories(dir);
    return dir + "/" + name;
}

struct ReadBack {
    std::uint16_t compression = 0, bits = 0, photometric = 0;
    std::vector<std::uint32_t> abgr;  // top row first
};

ReadBack Read(const std::string& file, int w, int h) {
    ReadBack r;
    TIFF* t = TIFFOpen(file.c_str(), "r");
    if (!t) return r;
    TIFFGetField(t, TIFFTAG_COMPRESSION, &r.compression);
    TIFFGetFieldDefaulted(t, TIFFTAG_BITSPERSAMPLE, &r.bits);
    TIFFGetField(t, TIFFTAG_PHOTOMETRIC, &r.photometric);
    r.abgr.assign(std::size_t(w) * h, 0);
    if (!TIFFReadRGBAImageOriented(t, w, h, r.abgr.data(), ORIENTATION_TOPLEFT, 0)) r.abgr.clear();
    TIFFClose(t);
    return r;
}

// The colour of pixel (x, y) of the test picture as 0x00BBGGRR.
TColor Expected(TiffPixels p, const std::vector<TColor>& palette, int x, int y) {
    const int v = (x * 7 + y * 3) % 16;
    switch (p) {
    case TiffPixels::MinIsWhite1: return v % 3 == 0 ? 0 : 0xFFFFFF;
    case TiffPixels::MinIsBlack1: return v % 3 == 0 ? 0xFFFFFF : 0;
    case TiffPixels::Palette1: return palette[v % 3 == 0];
    case TiffPixels::Palette4: return palette[std::size_t(v)];
    case TiffPixels::Palette8: return palette[std::size_t(v * 16 % 256)];
    case TiffPixels::Grey8: return TColor(v * 17) * 0x010101;
    case TiffPixels::Rgb24: return TColor(v * 16) | TColor(255 - v * 16) << 8 | TColor(v * 8) << 16;
    }
    return 0;
}

std::vector<std::uint8_t> Row(TiffPixels p, int w, int y) {
    std::vector<std::uint8_t> out((std::size_t(w) * TiffBitsPerPixel(p) + 7) / 8, 0);
    for (int x = 0; x < w; ++x) {
        const int v = (x * 7 + y * 3) % 16;
        switch (TiffBitsPerPixel(p)) {
        case 1:
            if (v % 3 == 0) out[std::size_t(x / 8)] |= std::uint8_t(0x80 >> (x % 8));
            break;
        case 4: out[std::size_t(x / 2)] |= std::uint8_t(x % 2 ? v : v << 4); break;
        case 8: out[std::size_t(x)] = std::uint8_t(p == TiffPixels::Grey8 ? v * 17 : v * 16 % 256); break;
        default:
            out[std::size_t(3 * x)] = std::uint8_t(v * 16);
            out[std::size_t(3 * x + 1)] = std::uint8_t(255 - v * 16);
            out[std::size_t(3 * x + 2)] = std::uint8_t(v * 8);
        }
    }
    return out;
}

TEST(TiffWriter, EveryKindReadsBackInEveryCompressionThatTakesIt) {
    std::vector<TColor> palette(256);
    for (int i = 0; i < 256; ++i) palette[std::size_t(i)] = TColor(i) | TColor(255 - i) << 8 | TColor(i / 2) << 16;
    palette[0] = 0x2040FF;
    palette[1] = 0x10A010;
    const std::uint16_t tags[] = {COMPRESSION_NONE,      COMPRESSION_CCITTRLE, COMPRESSION_CCITTFAX3, COMPRESSION_CCITTFAX3,
                                  COMPRESSION_CCITTFAX4, COMPRESSION_LZW,      COMPRESSION_JPEG,      COMPRESSION_PACKBITS};
    const int w = 37, h = 21;
    int written = 0;
    for (TiffPixels p : {TiffPixels::MinIsWhite1, TiffPixels::MinIsBlack1, TiffPixels::Palette1, TiffPixels::Palette4,
                         TiffPixels::Grey8, TiffPixels::Palette8, TiffPixels::Rgb24}) {
        for (int c = 0; c < 8; ++c) {
            SCOPED_TRACE(testing::Message() << "pixels " << int(p) << " compression " << c);
            TiffRowFormat f;
            f.Pixels = p;
            f.Palette = palette;
            f.Compression = c;
            f.JpegQuality = 95;
            f.Dpi = 300;
            const std::string file = TempName("k" + std::to_string(int(p)) + "c" + std::to_string(c) + ".tif");
            std::vector<std::uint8_t> row;
            std::string error;
            const bool ok = WriteTiffRows(file, w, h, f, [&](int y) {
                row = Row(p, w, y);
                return row.data();
            }, &error);
            ASSERT_EQ(ok, TiffCompressionTakes(c, p)) << error;
            if (!ok) {
                EXPECT_FALSE(std::filesystem::exists(file));
                EXPECT_FALSE(error.empty());
                continue;
            }
            ++written;
            const ReadBack r = Read(file, w, h);
            EXPECT_EQ(r.compression, tags[c]);
            EXPECT_EQ(r.bits, TiffBitsPerPixel(p) == 24 ? 8 : TiffBitsPerPixel(p));
            ASSERT_EQ(r.abgr.size(), std::size_t(w) * h);
            // The fax compressions hold black and white: a two-colour
            // palette is read back as its darker and lighter colour.
            const bool fax = c >= 1 && c <= 4;
            int wrong = 0;
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    TColor e = Expected(p, palette, x, y);
                    if (fax && p == TiffPixels::Palette1) e = e == palette[1] ? 0 : 0xFFFFFF;
                    const std::uint32_t got = r.abgr[std::size_t(y) * w + x] & 0xFFFFFF;
                    const int tolerance = c == 6 ? 24 : 0;
                    for (int s = 0; s < 24; s += 8)
                        if (std::abs(int((got >> s) & 0xFF) - int((e >> s) & 0xFF)) > tolerance) {
                            ++wrong;
                            break;
                        }
                }
            EXPECT_EQ(wrong, c == 6 ? wrong : 0);
            if (c == 6) {
                EXPECT_LT(wrong, w * h / 10);
            }
        }
    }
    EXPECT_EQ(written, 3 * 7 + 2 * 3 + 2 * 4);  // 1 bit: all but JPEG; palettes of 4 and 8 bits: none, LZW, PackBits
}

// A large LZW picture is compressed strip by strip side by side: the file
// reads back row for row, and a throwing row still leaves no file.
TEST(TiffWriter, ALargeLzwPictureReadsBackRowForRow) {
    const int w = 4200, h = 4100;
    const std::string file = TempName("large.tif");
    std::vector<std::uint8_t> row(w);
    const auto fill = [&](int y) {
        for (int x = 0; x < w; ++x) row[std::size_t(x)] = std::uint8_t((x * 7 + y * 13 + (x * y) % 5) % 251);
        return row.data();
    };
    TiffRowFormat f;
    f.Pixels = TiffPixels::Grey8;
    f.Compression = 5;
    int asked = 0;
    ASSERT_TRUE(WriteTiffRows(file, w, h, f, [&](int y) {
        EXPECT_EQ(y, asked++) << "rows asked for in order";
        return fill(y);
    }));
    EXPECT_EQ(asked, h);
    TIFF* t = TIFFOpen(file.c_str(), "r");
    ASSERT_NE(t, nullptr);
    std::uint32_t perStrip = 0;
    std::uint16_t compression = 0;
    TIFFGetField(t, TIFFTAG_ROWSPERSTRIP, &perStrip);
    TIFFGetField(t, TIFFTAG_COMPRESSION, &compression);
    EXPECT_GT(perStrip, 1u);
    EXPECT_EQ(compression, COMPRESSION_LZW);
    std::vector<std::uint8_t> got(w);
    int wrong = 0;
    for (int y = 0; y < h; ++y) {
        ASSERT_EQ(TIFFReadScanline(t, got.data(), std::uint32_t(y), 0), 1) << y;
        wrong += got != std::vector<std::uint8_t>(fill(y), fill(y) + w);
    }
    TIFFClose(t);
    EXPECT_EQ(wrong, 0);
    EXPECT_THROW(WriteTiffRows(file, w, h, f,
                               [&](int y) -> const std::uint8_t* {
                                   if (y == 3000) throw std::runtime_error("row");
                                   return fill(y);
                               }),
                 std::runtime_error);
    EXPECT_FALSE(std::filesystem::exists(file));
}

TEST(TiffWriter, RefusalsAndThrowingRowsLeaveNoFile) {
    const std::string file = TempName("refused.tif");
    std::vector<std::uint8_t> row(30, 0);
    TiffRowFormat f;
    f.Compression = 9;
    EXPECT_FALSE(WriteTiffRows(file, 10, 10, f, [&](int) { return row.data(); }));
    f.Compression = 5;
    EXPECT_FALSE(WriteTiffRows(file, 0, 10, f, [&](int) { return row.data(); }));
    EXPECT_FALSE(WriteTiffRows(TempName("no/such/folder.tif"), 10, 10, f, [&](int) { return row.data(); }));
    EXPECT_FALSE(std::filesystem::exists(file));
    for (int c : {0, 4}) {
        f.Pixels = c == 4 ? TiffPixels::MinIsWhite1 : TiffPixels::Rgb24;
        f.Compression = c;
        EXPECT_THROW(WriteTiffRows(file, 10, 200, f,
                                   [&](int y) -> const std::uint8_t* {
                                       if (y == 150) throw std::runtime_error("row");
                                       return row.data();
                                   }),
                     std::runtime_error);
        EXPECT_FALSE(std::filesystem::exists(file)) << c;
    }
}

}  // namespace
