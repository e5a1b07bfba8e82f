/*
 * Builds small RCF rasters, converts them to BMP and checks the result byte by byte. Pixels come
 * from a colour function of (x, y), so a test can compute the expected palette index for any BMP
 * position. The fixture writes the raster through Trcf, the converter turns it into a BMP, and the
 * output is read back as raw bytes and decoded by helpers that share no code with the converter.
 * Row stretching and corner arithmetic are also called directly, and the last test covers inputs
 * that must leave an existing BMP untouched.
 */
#include "raster/rcfbmp.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include "platform/ini/bigini.h"
#include "raster/rcf.h"

namespace fs = std::filesystem;

namespace {
// Binary mode keeps line-end translation from changing bytes or the length, which the tests
// compare with the header. A file that cannot be opened gives an empty string, not an error.
std::string readAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}
// Reads a little-endian value: bytes 65 00 00 00 (hex) give 101. There is no bounds check, so the
// caller must know that at + 4 bytes exist. The top byte is widened to unsigned before the shift,
// so a value of 0x80 or more does not shift into the sign bit of an int.
std::uint32_t u32(const std::string& s, std::size_t at) {
    const auto* u = reinterpret_cast<const std::uint8_t*>(s.data()) + at;
    return u[0] | u[1] << 8 | u[2] << 16 | std::uint32_t(u[3]) << 24;
}

class RcfToBmp : public ::testing::Test {
protected:
    // Each test gets its own directory, named after the test and emptied first. Leftovers of an
    // earlier run therefore cannot satisfy a check or be counted as scratch files.
    void SetUp() override {
        dir = fs::path(KAVRO_TEST_BINARY_DIR) / "rcfbmp-scratch" /
              ::testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    // Writes an RCF of w x h pixels, colour of (x, y) from the function.
    fs::path makeRcf(int type, int w, int h, double height, double width, std::function<TColor(int, int)> colour,
                     double xTop = 1000, double yLeft = 2000) {
        // The name depends on the type alone, so a second call with the same type in one test
        // returns the same path, and the earlier variable then names the newer raster.
        fs::path file = dir / ("r" + std::to_string(type) + ".rcf");
        Trcf t(file.string(), "text", type);
        // Height and Width are extents on the ground, not pixel counts; divided by h and w they
        // give the pixel size. Height 100 over 50 rows makes pixels 2 units tall.
        t.XTop = xTop; t.YLeft = yLeft; t.Height = height; t.Width = width;
        t.SetWidth(w);
        t.SetRowCount(h);
        t.BeginWrite();
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) t.SetPixel(x, colour(x, y));
            t.NextRow();
        }
        t.Finish();
        return file;
    }
    // Palette index of BMP pixel (x, y), y counted from the top.
    static int bmpPixel(const std::string& bmp, int x, int y) {
        int cols = int(u32(bmp, 18)), rows = int(u32(bmp, 22));
        int bpp = static_cast<std::uint8_t>(bmp[28]);
        // BMP rows are padded to whole 4-byte units: 101 pixels of 4 bits are 404 bits, (404 + 31)
        // / 32 = 13 units, so 52 bytes.
        std::size_t stride = std::size_t((cols * bpp + 31) / 32 * 4);
        // Rows are stored bottom-up, so the top row, y = 0, is the last one in the file. The
        // offset at byte 10 skips the headers and the palette.
        const auto* row = reinterpret_cast<const std::uint8_t*>(bmp.data()) + u32(bmp, 10) + stride * std::size_t(rows - 1 - y);
        // The leftmost pixel sits in the highest bit: x = 10 is bit 5 of byte 1. With 4 bits, even
        // x is the high half of the byte.
        if (bpp == 1) return (row[x / 8] >> (7 - x % 8)) & 1;
        if (bpp == 4) return x % 2 ? row[x / 2] & 15 : row[x / 2] >> 4;
        return row[x];
    }
    fs::path dir;
};

// Colours that every type keeps exactly: black and white stripes by column and row.
TColor pattern(int x, int y) { return ((x / 3 + y) % 2) ? 0x00FFFFFF : 0; }
}  // namespace

TEST_F(RcfToBmp, SquarePixelsKeepThePixelsForEveryType) {
    // The index of white depends on the type: it is the last palette entry for types 1 to 3, but 7
    // of 16 for type 4 and 63 of 256 for type 5.
    struct Case { int type, bpp, palette, black, white; } cases[] = {
        {1, 1, 2, 0, 1}, {2, 4, 16, 0, 15}, {3, 8, 256, 0, 255}, {4, 4, 16, 0, 7}, {5, 8, 256, 0, 63}};
    for (const auto& c : cases) {
        // Extents equal to the pixel counts make pixels of 1 x 1, so nothing is repeated. The odd
        // width of 101 leaves a partly filled byte at 1 and 4 bits and needs row padding at every
        // depth used here.
        fs::path rcf = makeRcf(c.type, 101, 50, 50, 101, pattern);
        fs::path bmp = dir / "out.bmp";
        RcfBmpInfo info;
        ASSERT_TRUE(ConvertRcfToBmp(rcf.string(), bmp.string(), info));
        std::string b = readAll(bmp);
        int stride = (101 * c.bpp + 31) / 32 * 4;
        // 54 is the 14-byte file header plus the 40-byte info header, and a palette entry takes 4
        // bytes. Type 2 gives 54 + 64 + 52 * 50 = 2718. A wrong size stops the test here, before
        // the pixel checks index into the string.
        ASSERT_EQ(b.size(), 54u + 4 * c.palette + std::size_t(stride) * 50) << c.type;
        EXPECT_EQ(b.substr(0, 2), "BM");
        EXPECT_EQ(u32(b, 2), b.size());
        EXPECT_EQ(u32(b, 10), 54u + 4 * c.palette);
        EXPECT_EQ(u32(b, 14), 40u);
        EXPECT_EQ(u32(b, 18), 101u);
        EXPECT_EQ(u32(b, 22), 50u);
        EXPECT_EQ(b[28], c.bpp);
        EXPECT_EQ(u32(b, 30), 0u);
        EXPECT_EQ(u32(b, 34), std::uint32_t(stride * 50));
        EXPECT_EQ(u32(b, 38), 11811u);
        for (int y = 0; y < 50; ++y)
            for (int x = 0; x < 101; ++x)
                ASSERT_EQ(bmpPixel(b, x, y), pattern(x, y) ? c.white : c.black) << c.type << " " << x << "," << y;
        // The palette entry of white is white (blue, green, red, 0).
        std::size_t e = 54 + 4 * std::size_t(c.white);
        // The explicit length is needed because the literal contains a zero byte, which would
        // otherwise end the string early.
        EXPECT_EQ(b.substr(e, 4), std::string("\xFF\xFF\xFF\0", 4)) << c.type;
        EXPECT_EQ(info.paletteSize, c.palette);
        EXPECT_EQ(info.rcfType, c.type);
        EXPECT_EQ(info.bmpRows, 50);
        EXPECT_EQ(info.bmpColumns, 101);
        // X falls from the top row downwards, so its step is negative: 50 units over 50 rows give
        // -1. Y grows to the right, so its step is positive.
        EXPECT_DOUBLE_EQ(info.pixelSizeX, -1.0);
        EXPECT_DOUBLE_EQ(info.pixelSizeY, 1.0);
    }
}

TEST_F(RcfToBmp, PalettesOfGreysAndColours) {
    fs::path rcf = makeRcf(5, 4, 1, 1, 4, [](int, int) { return TColor(0); });
    fs::path bmp = dir / "p.bmp";
    RcfBmpInfo info;
    ASSERT_TRUE(ConvertRcfToBmp(rcf.string(), bmp.string(), info));
    std::string b = readAll(bmp);
    EXPECT_EQ(b.substr(54 + 4 * 67, 4), std::string("\x11\x11\xEE\0", 4));  // cube 67: 238, 17, 17
    rcf = makeRcf(2, 4, 1, 1, 4, [](int, int) { return TColor(0); });
    ASSERT_TRUE(ConvertRcfToBmp(rcf.string(), bmp.string(), info));
    b = readAll(bmp);
    // The 16 greys are evenly spaced by 17: entry 3 is 3 * 17 = 51, or 0x33.
    EXPECT_EQ(b.substr(54 + 4 * 3, 4), std::string("\x33\x33\x33\0", 4));
    rcf = makeRcf(4, 4, 1, 1, 4, [](int, int) { return TColor(0); });
    ASSERT_TRUE(ConvertRcfToBmp(rcf.string(), bmp.string(), info));
    b = readAll(bmp);
    EXPECT_EQ(b.substr(54 + 4 * 9, 4), std::string("\x55\x55\xAA\0", 4));  // 170, 85, 85
}

TEST_F(RcfToBmp, NonSquarePixelsAreRepeated) {
    // Multiplying by 0x010101 copies one value into all three channels: (1, 2) gives 33, so
    // 0x212121. In column 0 the value changes by 13 per row modulo 256, so the 50 rows all have
    // different greys.
    auto colour = [](int x, int y) { return TColor((x * 7 + y * 13) % 256 * 0x010101); };
    // Pixels twice as tall as wide: every row twice.
    fs::path rcf = makeRcf(3, 100, 50, 100, 100, colour);
    fs::path bmp = dir / "tall.bmp";
    RcfBmpInfo info;
    ASSERT_TRUE(ConvertRcfToBmp(rcf.string(), bmp.string(), info));
    std::string b = readAll(bmp);
    ASSERT_EQ(u32(b, 18), 100u);
    ASSERT_EQ(u32(b, 22), 100u);
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 100; ++x) ASSERT_EQ(bmpPixel(b, x, y), RcfGrey(colour(x, y / 2))) << x << "," << y;
    EXPECT_DOUBLE_EQ(info.pixelSizeX, -1.0);

    // Three times as tall, and an uneven 1.5: rows in order, each RCF row used, the first at the top.
    for (double height : {150.0, 75.0}) {
        rcf = makeRcf(3, 100, 50, height, 100, colour);
        ASSERT_TRUE(ConvertRcfToBmp(rcf.string(), bmp.string(), info));
        b = readAll(bmp);
        int rows = int(u32(b, 22));
        ASSERT_EQ(rows, int(height));
        int src = 0;
        for (int y = 0; y < rows; ++y) {
            // A BMP row may repeat the current source row or move on by one. After a jump of two
            // or a step back, the pixel matches neither and the ASSERT below fails. This relies on
            // neighbouring source rows differing in column 0.
            if (bmpPixel(b, 0, y) != RcfGrey(colour(0, src))) ++src;
            ASSERT_EQ(bmpPixel(b, 0, y), RcfGrey(colour(0, src))) << height << " row " << y;
        }
        EXPECT_EQ(src, 49) << height;
    }

    // Pixels twice as wide as tall: every pixel twice, for 8, 4 and 1 bits.
    for (int type : {3, 2, 1}) {
        // Lone black pixels between pairs of white ones make a shifted or uneven repeat visible,
        // also inside a byte at 4 and 1 bits. Black and white alone are used because their indices
        // are known for all three types.
        auto bw = [](int x, int y) { return ((x + y) % 3) ? TColor(0x00FFFFFF) : TColor(0); };
        rcf = makeRcf(type, 100, 50, 50, 200, bw);
        ASSERT_TRUE(ConvertRcfToBmp(rcf.string(), bmp.string(), info));
        b = readAll(bmp);
        ASSERT_EQ(u32(b, 18), 200u);
        ASSERT_EQ(u32(b, 22), 50u);
        int white = type == 1 ? 1 : type == 2 ? 15 : 255;
        for (int y = 0; y < 50; ++y)
            for (int x = 0; x < 200; ++x)
                ASSERT_EQ(bmpPixel(b, x, y), bw(x / 2, y) ? white : 0) << type << " " << x << "," << y;
        EXPECT_DOUBLE_EQ(info.pixelSizeY, 1.0);
    }
}

TEST_F(RcfToBmp, StretchRow) {
    // Stretching works in place: the buffer has room for the widened row and the source pixels sit
    // at its start.
    std::uint8_t r8[4] = {10, 20};
    StretchBmpRow(r8, 2, 4, 8);
    EXPECT_EQ(std::vector<int>(r8, r8 + 4), (std::vector<int>{10, 10, 20, 20}));
    // 0x12 holds pixels 1 and 2; doubled they are 1, 1, 2, 2, which fill two bytes.
    std::uint8_t r4[2] = {0x12};
    StretchBmpRow(r4, 2, 4, 4);
    EXPECT_EQ(r4[0], 0x11);
    EXPECT_EQ(r4[1], 0x22);
    std::uint8_t r1[1] = {0xA0};  // 1, 0, 1, 0
    StretchBmpRow(r1, 4, 8, 1);
    EXPECT_EQ(r1[0], 0xCC);

    // Every ratio: source pixels in order, each at least once, none from outside the row.
    for (int w = 1; w <= 40; ++w)
        for (int c = w + 1; c <= 130; ++c) {
            // The filler 0xEE (238) is larger than any source value, at most 39, so a pixel taken
            // from beyond the source row breaks the step or end checks.
            std::vector<std::uint8_t> row(std::size_t(c), 0xEE);
            for (int x = 0; x < w; ++x) row[std::size_t(x)] = std::uint8_t(x);
            StretchBmpRow(row.data(), w, c, 8);
            ASSERT_EQ(row.front(), 0) << w << " " << c;
            ASSERT_EQ(row.back(), w - 1) << w << " " << c;
            for (int x = 1; x < c; ++x) {
                // Starting at 0, ending at w - 1 and rising by at most 1 together prove that no
                // source pixel is skipped or out of order. The subtraction is done in int, so a
                // step back shows as negative instead of wrapping.
                int step = row[std::size_t(x)] - row[std::size_t(x) - 1];
                ASSERT_TRUE(step == 0 || step == 1) << w << " " << c << " at " << x;
            }
        }
}

TEST_F(RcfToBmp, BilevelFirstPixelDark) {
    fs::path rcf = makeRcf(1, 8, 1, 1, 8, [](int x, int) { return x == 0 ? TColor(0) : TColor(0x00FFFFFF); });
    fs::path bmp = dir / "b.bmp";
    RcfBmpInfo info;
    ASSERT_TRUE(ConvertRcfToBmp(rcf.string(), bmp.string(), info));
    std::string b = readAll(bmp);
    // The pixels start at 54 + 2 * 4 = 62. One black pixel followed by seven white ones is
    // 01111111 in binary, so 0x7F.
    EXPECT_EQ(static_cast<std::uint8_t>(b[62]), 0x7F);
    EXPECT_EQ(b.substr(54, 8), std::string("\0\0\0\0\xFF\xFF\xFF\0", 8));
}

TEST_F(RcfToBmp, CornersAndIniKeys) {
    fs::path rcf = makeRcf(3, 20, 10, 10, 20, pattern, 1000, 2000);
    fs::path bmp = dir / "c.bmp";
    RcfBmpInfo info;
    ASSERT_TRUE(ConvertRcfToBmp(rcf.string(), bmp.string(), info));
    EXPECT_EQ(info.topLeftX, 1000);
    EXPECT_EQ(info.topLeftY, 2000);
    EXPECT_EQ(info.lowerLeftX, 990);   EXPECT_EQ(info.lowerLeftY, 2000);
    EXPECT_EQ(info.lowerRightX, 990);  EXPECT_EQ(info.lowerRightY, 2020);
    EXPECT_EQ(info.upperRightX, 1000); EXPECT_EQ(info.upperRightY, 2020);
    EXPECT_EQ(info.upperLeftX, 1000);  EXPECT_EQ(info.upperLeftY, 2000);
    // The corner order is lower left, lower right, upper left, upper right, not a walk around the
    // edge. Each pair is X then Y: lower X is 1000 - 10 and right Y is 2000 + 20.
    const double expect[4][2] = {{990, 2000}, {990, 2020}, {1000, 2000}, {1000, 2020}};
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(RcfCorner(1000, 2000, 10, 20, k, true), expect[k][0]);
        EXPECT_EQ(RcfCorner(1000, 2000, 10, 20, k, false), expect[k][1]);
    }

    fs::path ini = dir / "sheet.ini";
    ASSERT_TRUE(ConvertRcfToBmpWithCorners(rcf.string(), bmp.string(), ini.string(), "Raster"));
    TBigIniFile f(ini.string());
    const char* keys[] = {"x1", "y1", "x2", "y2", "x3", "y3", "x4", "y4"};
    const double values[] = {990, 2000, 990, 2020, 1000, 2000, 1000, 2020};
    // The default of -1 equals none of the expected values, so a missing key fails the check.
    for (int i = 0; i < 8; ++i) EXPECT_EQ(f.ReadFloat("Raster", keys[i], -1), values[i]) << keys[i];
}

TEST_F(RcfToBmp, RefusedAndDamagedFilesWriteNothing) {
    fs::path bmp = dir / "keep.bmp";
    // The temporary stream closes at the end of the statement, so the marker text is on disk
    // before any conversion runs.
    std::ofstream(bmp, std::ios::binary) << "old";
    RcfBmpInfo info;
    // An impossible row count serves as a marker: it must survive each refused file, which shows
    // that a false result leaves info alone.
    info.bmpRows = -7;
    for (const char* magic : {"Rcf5", "RCF2", "rcf2", "BM.."}) {
        fs::path f = dir / "not.rcf";
        std::ofstream(f, std::ios::binary) << magic << std::string(60, '\0');
        EXPECT_FALSE(ConvertRcfToBmp(f.string(), bmp.string(), info)) << magic;
    }
    EXPECT_EQ(info.bmpRows, -7);
    EXPECT_EQ(readAll(bmp), "old");

    // A path that cannot be read as a file throws, whereas a readable file with another signature
    // just returns false.
    EXPECT_THROW(ConvertRcfToBmp((dir / "missing.rcf").string(), bmp.string(), info), kavro::RasterError);
    fs::create_directories(dir / "adir.rcf");
    EXPECT_THROW(ConvertRcfToBmp((dir / "adir.rcf").string(), bmp.string(), info), kavro::RasterError);

    // Zero extent.
    fs::path flat = makeRcf(3, 4, 4, 0, 4, pattern);
    EXPECT_THROW(ConvertRcfToBmp(flat.string(), bmp.string(), info), kavro::RasterError);

    // A damaged last row: the BMP stays as it was, no scratch file is left.
    fs::path good = makeRcf(3, 30, 6, 6, 30, pattern);
    std::string bytes = readAll(good);
    bytes.resize(bytes.size() - 3);
    std::ofstream(good, std::ios::binary | std::ios::trunc) << bytes;
    EXPECT_THROW(ConvertRcfToBmp(good.string(), bmp.string(), info), kavro::RasterError);
    EXPECT_EQ(readAll(bmp), "old");
    int files = 0;
    // rfind with position 0 tests for a prefix. The final dot keeps keep.bmp itself out of the
    // count, so only names extending it are found.
    for (const auto& e : fs::directory_iterator(dir)) files += e.path().filename().string().rfind("keep.bmp.", 0) == 0;
    EXPECT_EQ(files, 0);

    // Extents that would make a BMP row past what the conversion holds.
    fs::path huge = makeRcf(3, 10, 10, 1e-6, 10, pattern);
    EXPECT_THROW(ConvertRcfToBmp(huge.string(), bmp.string(), info), kavro::RasterError);

    // The BMP cannot be created.
    fs::path ok = makeRcf(3, 4, 4, 4, 4, pattern);
    // The nodir directory is not created anywhere in this test, and SetUp has cleared any older
    // one, so the output path has no parent.
    EXPECT_THROW(ConvertRcfToBmp(ok.string(), (dir / "nodir" / "x.bmp").string(), info), kavro::RasterError);
}
