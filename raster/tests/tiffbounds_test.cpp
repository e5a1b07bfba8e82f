// Decoding work of every TIFF codec bounded by the file's size; fixtures made
// by data/make_hostile_tiffs.py.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "raster/tiffreader.h"

namespace {
const std::string kTiffData = std::string(KAVRO_SOURCE_DIR) + "/raster/tests/data/";
const std::string kFileBound = "Zbyt wiele pikseli jak na rozmiar pliku TIFF";
const std::string kBlockBound = "Zbyt wiele pikseli jak na rozmiar bloku pliku TIFF";
const std::string kBlockBytes = "Uszkodzony rozmiar bloku w pliku TIFF";

// The patterns make_hostile_tiffs.py draws.
bool pagePattern(int x, int y) { return (x / 3 + y / 5) % 7 == 0 || (40 <= x && x < 90 && 30 <= y && y < 34); }
int greyGradient(int x, int y) { return x + y < 160 ? (2 * x + 3 * y) % 256 : 255 - (x + 2 * y) % 128; }
int blockDc(int bx, int by) { return (37 * bx + 61 * by) % 256; }
}  // namespace

TEST(TiffBounds, BombsOfEveryCodecAreRefusedBeforeDecoding) {
    struct Case {
        const char* file;
        const std::string& error;
    } cases[] = {
        // Many strips sharing one block's bytes: the image against the file.
        {"hostile_packbits_shared.tif", kFileBound},
        {"hostile_lzw_shared.tif", kFileBound},
        {"hostile_deflate_shared.tif", kFileBound},
        {"hostile_zstd_shared.tif", kFileBound},
        {"hostile_lzma_shared.tif", kFileBound},
        {"hostile_lerc_shared.tif", kFileBound},
        {"hostile_webp_shared.tif", kFileBound},
        {"hostile_jpeg_shared.tif", kFileBound},
        {"hostile_g3_1d_shared.tif", kFileBound},
        {"hostile_g3_2d_shared.tif", kFileBound},
        {"hostile_g4_shared.tif", kFileBound},
        {"hostile_rle_shared.tif", kFileBound},
        {"hostile_rlew_shared.tif", kFileBound},
        {"hostile_jbig_shared.tif", kFileBound},
        {"hostile_g4_wide.tif", kFileBound},         // 34 billion pixels from 1.4 KB
        {"hostile_ojpeg_cut.tif", kFileBound},       // 8192 x 8192 from 400 bytes of stream
        // A block claiming more than its bytes can code.
        {"hostile_jpeg_cut.tif", kBlockBound},
        {"hostile_g4_cut.tif", kBlockBound},
        {"hostile_next_cut.tif", kBlockBound},
        {"hostile_thunder_cut.tif", kBlockBound},
        {"hostile_sgilog_cut.tif", kBlockBound},
        {"deflate_tile_bomb.tif", kBlockBytes},
    };
    for (const Case& c : cases) {
        TiffReader r(kTiffData + c.file);
        EXPECT_FALSE(r.valid()) << c.file;
        EXPECT_EQ(r.error(), c.error) << c.file;
        EXPECT_FALSE(r.ReadRow(0)) << c.file;
    }
}

// A white A0 sheet scanned at 400 dpi is 248 million pixels in 2.4 KB of G4:
// within the bound, and read.
TEST(TiffBounds, WhiteA0SheetInG4IsRead) {
    TiffReader r(kTiffData + "hostile_g4_white_a0.tif", 0x0000C0);
    ASSERT_TRUE(r.valid()) << r.error();
    ASSERT_EQ(r.width(), 13244);
    ASSERT_EQ(r.height(), 18724);
    for (int y : {0, 4095, 9000, 18723}) {
        ASSERT_TRUE(r.ReadRow(y)) << y;
        for (int x = 0; x < r.width(); x += 7) ASSERT_EQ(r.PixelColour(x), 0xFFFFFFu) << x << "," << y;
        ASSERT_EQ(r.PixelColour(13243), 0xFFFFFFu) << y;
    }
}

TEST(TiffBounds, G4AndJpegPagesReadAsDrawn) {
    const TColor ink = 0x0000C0;
    {
        TiffReader r(kTiffData + "page_g4_301x203.tif", ink);
        ASSERT_TRUE(r.valid()) << r.error();
        ASSERT_EQ(r.width(), 301);
        ASSERT_EQ(r.height(), 203);
        for (int y : {202, 0, 31, 64, 65, 130, 200}) {
            ASSERT_TRUE(r.ReadRow(y)) << y;
            for (int x = 0; x < 301; ++x)
                ASSERT_EQ(r.PixelColour(x), pagePattern(x, y) ? ink : 0xFFFFFFu) << x << "," << y;
        }
    }
    {
        // Quality 95 over a sharp edge: close to the drawing on average and everywhere.
        TiffReader r(kTiffData + "page_jpeg_grey97x61.tif");
        ASSERT_TRUE(r.valid()) << r.error();
        ASSERT_EQ(r.width(), 97);
        ASSERT_EQ(r.height(), 61);
        long total = 0;
        for (int y = 60; y >= 0; --y) {
            ASSERT_TRUE(r.ReadRow(y)) << y;
            for (int x = 0; x < 97; ++x) {
                const TColor c = r.PixelColour(x);
                const int g = int(c & 0xFF);
                ASSERT_EQ(c, TColor(g) * 0x010101u) << x << "," << y;
                const int e = std::abs(g - greyGradient(x, y));
                ASSERT_LE(e, 48) << x << "," << y;
                total += e;
            }
        }
        EXPECT_LT(double(total) / (97 * 61), 3.0);
    }
    {
        // Old-style JPEG of flat 8 x 8 blocks.
        TiffReader r(kTiffData + "page_ojpeg_grey48x40.tif");
        ASSERT_TRUE(r.valid()) << r.error();
        for (int y = 0; y < 40; ++y) {
            ASSERT_TRUE(r.ReadRow(y)) << y;
            for (int x = 0; x < 48; ++x) {
                const int g = int(r.PixelColour(x) & 0xFF);
                ASSERT_LE(std::abs(g - blockDc(x / 8, y / 8)), 1) << x << "," << y;
            }
        }
    }
}

// A block that takes longer than the limit refuses the file: that row and
// every later one.
TEST(TiffBounds, SlowBlockRefusesTheFile) {
    for (const char* file : {"page_g4_301x203.tif", "page_jpeg_grey97x61.tif", "u16_rgb_tiled37x21.tif"}) {
        TiffReader r(kTiffData + file);
        ASSERT_TRUE(r.valid()) << file << ": " << r.error();
        r.SetBlockTimeLimit(0);
        EXPECT_FALSE(r.ReadRow(0)) << file;
        EXPECT_FALSE(r.valid()) << file;
        EXPECT_EQ(r.error(), "Dekodowanie bloku pliku TIFF trwa zbyt długo") << file;
        EXPECT_FALSE(r.ReadRow(r.height() - 1)) << file;
        EXPECT_EQ(r.PixelColour(0), 0u) << file;

        TiffReader fresh(kTiffData + file);
        EXPECT_TRUE(fresh.ReadRow(0) && fresh.ReadRow(fresh.height() - 1)) << file;
    }
}
