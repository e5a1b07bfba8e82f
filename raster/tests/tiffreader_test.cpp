#include "raster/tiffreader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <fstream>
#include <iterator>

#include "raster/georef.h"

namespace fs = std::filesystem;

namespace {
const std::string kData = std::string(KAVRO_SOURCE_DIR) + "/raster/tests/data/";
TColor grey(int g) { return TColor(g & 0xFF) * 0x010101u; }
const int kGrid[3][7] = {{0, 10, 20, 30, 40, 50, 60},
                         {70, 80, 90, 100, 110, 120, 130},
                         {140, 150, 160, 170, 180, 190, 255}};

// A little-endian uncompressed one-strip bilevel TIFF of w x h written here,
// pixel (x, y) dark when dark(x, y), with the given fill order.
std::string bilevelTiff(int w, int h, int fillOrder, bool (*dark)(int, int)) {
    int stride = (w + 7) / 8;
    std::string px(std::size_t(stride * h), '\0');
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (dark(x, y)) px[std::size_t(y * stride + x / 8)] |= char(fillOrder == 2 ? 1 << (x % 8) : 0x80 >> (x % 8));
    struct Tag { std::uint16_t tag, type; std::uint32_t count, value; };
    const std::uint32_t data = 8;
    const std::uint32_t ifd = data + std::uint32_t(px.size());
    Tag tags[] = {{256, 4, 1, std::uint32_t(w)}, {257, 4, 1, std::uint32_t(h)}, {258, 3, 1, 1}, {259, 3, 1, 1},
                  {262, 3, 1, 0}, {266, 3, 1, std::uint32_t(fillOrder)}, {273, 4, 1, data}, {277, 3, 1, 1},
                  {278, 4, 1, std::uint32_t(h)}, {279, 4, 1, std::uint32_t(px.size())}};
    std::string s = "II";
    auto put = [&](std::uint32_t v, int n) { for (int i = 0; i < n; ++i) s += char((v >> (8 * i)) & 0xFF); };
    put(42, 2);
    put(ifd, 4);
    s += px;
    put(10, 2);
    for (const Tag& t : tags) { put(t.tag, 2); put(t.type, 2); put(t.count, 4); put(t.value, 4); }
    put(0, 4);
    return s;
}

// The value of a tag of the first directory of a little-endian TIFF: the
// first element of its array, or the inline value.
std::uint32_t firstTagValue(const std::string& f, std::uint16_t tag) {
    auto u = [&](std::size_t at, int n) {
        std::uint32_t v = 0;
        for (int i = 0; i < n; ++i) v |= std::uint32_t(std::uint8_t(f.at(at + std::size_t(i)))) << (8 * i);
        return v;
    };
    const std::size_t ifd = u(4, 4);
    for (std::uint32_t i = 0, n = u(ifd, 2); i < n; ++i) {
        const std::size_t e = ifd + 2 + 12 * std::size_t(i);
        if (u(e, 2) != tag) continue;
        const int size = u(e + 2, 2) == 3 ? 2 : 4;
        return u(e + 4, 4) * std::uint32_t(size) <= 4 ? u(e + 8, size) : u(u(e + 8, 4), size);
    }
    return 0;
}

std::string fileBytes(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}
}  // namespace

TEST(TiffReader, StripsTilesPalettesAndRgbReadPixelExact) {
    for (const char* name : {"tiled37x21.tif", "point37x21.tif"}) {
        TiffReader r(kData + name);
        ASSERT_TRUE(r.valid()) << name << ": " << r.error();
        ASSERT_EQ(r.width(), 37);
        ASSERT_EQ(r.height(), 21);
        // Out of order on purpose: the last band first, then from the top.
        for (int y : {20, 0, 5, 16, 15, 19}) {
            ASSERT_TRUE(r.ReadRow(y)) << name << " " << y;
            for (int x = 0; x < 37; ++x) ASSERT_EQ(r.PixelColour(x), grey((7 * x + 13 * y) % 256)) << name << " " << x << "," << y;
        }
    }
    for (const char* name : {"palette7x3.tif", "rgb7x3.tif", "tfw7x3.tif"}) {
        TiffReader r(kData + name);
        ASSERT_TRUE(r.valid()) << name << ": " << r.error();
        for (int y = 0; y < 3; ++y) {
            ASSERT_TRUE(r.ReadRow(y));
            for (int x = 0; x < 7; ++x) EXPECT_EQ(r.PixelColour(x), grey(kGrid[y][x])) << name << " " << x << "," << y;
        }
    }
    EXPECT_FALSE(TiffReader(kData + "tfw7x3.tif").ReadRow(3));
}

TEST(TiffReader, BilevelInBothFillOrders) {
    const TColor ink = 0x0000C0;
    {
        TiffReader r(kData + "bits13x3.tif", ink);  // GDAL: black is zero, value 1 white
        ASSERT_TRUE(r.valid()) << r.error();
        for (int y = 0; y < 3; ++y) {
            ASSERT_TRUE(r.ReadRow(y));
            for (int x = 0; x < 13; ++x) EXPECT_EQ(r.PixelColour(x), (x + y) % 3 == 0 ? 0xFFFFFFu : ink) << x << "," << y;
        }
    }
    auto dark = [](int x, int y) { return (x * x + y) % 5 == 1; };
    fs::path dir = fs::path(KAVRO_TEST_BINARY_DIR) / "tiff-scratch";
    fs::create_directories(dir);
    for (int order : {1, 2}) {
        fs::path f = dir / ("fill" + std::to_string(order) + ".tif");
        std::ofstream(f, std::ios::binary) << bilevelTiff(11, 4, order, dark);
        TiffReader r(f.string(), ink);  // white is zero
        ASSERT_TRUE(r.valid()) << r.error();
        for (int y = 0; y < 4; ++y) {
            ASSERT_TRUE(r.ReadRow(y));
            for (int x = 0; x < 11; ++x) EXPECT_EQ(r.PixelColour(x), dark(x, y) ? ink : 0xFFFFFFu) << order << " " << x << "," << y;
        }
    }
}

TEST(TiffReader, UnreadableFiles) {
    fs::path dir = fs::path(KAVRO_TEST_BINARY_DIR) / "tiff-scratch";
    fs::create_directories(dir / "adir.tif");
    std::string tiff = bilevelTiff(11, 4, 1, [](int, int) { return true; });
    std::string cut = tiff.substr(0, 20) + tiff.substr(tiff.size() - 126);  // pixels missing
    std::string huge = tiff;
    huge[tiff.size() - 126 + 2 + 8] = char(0xFF);  // width 0xFF0B...
    huge[tiff.size() - 126 + 2 + 10] = char(0x7F);
    struct Case { std::string name, bytes; } cases[] = {{"garbage.tif", "II*\0garbage"}, {"cut.tif", cut}, {"huge.tif", huge}};
    for (const auto& c : cases) {
        fs::path f = dir / c.name;
        std::ofstream(f, std::ios::binary) << c.bytes;
        TiffReader r(f.string());
        if (r.valid()) {
            EXPECT_FALSE(r.ReadRow(0) && r.ReadRow(3)) << c.name;
        } else {
            EXPECT_FALSE(r.error().empty()) << c.name;
        }
        int w = 0, h = 0;
        ReadTiffSize(f.string(), w, h);
        if (c.name == "garbage.tif") { EXPECT_EQ(w, 1); EXPECT_EQ(h, 1); }
    }
    TiffReader r((dir / "adir.tif").string());
    EXPECT_FALSE(r.valid());
    int w = 0, h = 0;
    ReadTiffSize((dir / "adir.tif").string(), w, h);
    EXPECT_EQ(w, 1);
    EXPECT_EQ(h, 1);
}

TEST(GeoTiff, PlacementAgreesWithGdal) {
    struct Case { const char* name; double ulY, ulX, lrY, lrX; bool point; } cases[] = {
        {"tfw7x3.tif", 2000.0, 1001.5, 2003.5, 1000.0, false},
        {"tiled37x21.tif", 5000.5, 6005.5, 5009.75, 6000.25, false},
        {"point37x21.tif", 5000.5, 6005.5, 5009.75, 6000.25, true},
        {"bigtiff_grey37x21.tif", 5000.5, 6005.5, 5009.75, 6000.25, false},
        {"bigtiff_be_point37x21.tif", 5000.5, 6005.5, 5009.75, 6000.25, true},
    };
    for (const auto& c : cases) {
        GeoTiffTags t;
        ASSERT_TRUE(ReadGeoTiffTags(kData + c.name, t)) << c.name;
        EXPECT_EQ(t.pixelIsPoint, c.point) << c.name;
        int w = 0, h = 0;
        ReadTiffSize(kData + c.name, w, h);
        RasterPlacement p;
        ASSERT_TRUE(PlacementFromGeoTiff(t, w, h, p)) << c.name;
        EXPECT_NEAR(p.YLeft, c.ulY, 1e-6) << c.name;
        EXPECT_NEAR(p.XTop, c.ulX, 1e-6) << c.name;
        EXPECT_NEAR(p.YLeft + p.Width, c.lrY, 1e-6) << c.name;
        EXPECT_NEAR(p.XTop - p.Height, c.lrX, 1e-6) << c.name;
    }
    GeoTiffTags t;
    EXPECT_FALSE(ReadGeoTiffTags(kData + "palette7x3.tif", t));
    EXPECT_FALSE(ReadGeoTiffTags(kData + "grey8_7x3.bmp", t));
    EXPECT_FALSE(ReadGeoTiffTags(kData + "missing.tif", t));
}

// BigTIFF headers that do not hold 8-byte offsets, and directories cut short,
// are refused.
TEST(GeoTiff, DamagedBigTiffIsRefused) {
    const std::string good = fileBytes(kData + "bigtiff_grey37x21.tif");
    fs::path dir = fs::path(KAVRO_TEST_BINARY_DIR) / "tiff-scratch";
    fs::create_directories(dir);
    struct Case {
        const char* what;
        std::function<void(std::string&)> damage;
    } cases[] = {
        {"offset size 4", [](std::string& b) { b[4] = 4; }},
        {"reserved word set", [](std::string& b) { b[6] = 1; }},
        {"version 44", [](std::string& b) { b[2] = 44; }},
        {"directory past the end", [](std::string& b) { b[15] = 0x7F; }},
        {"cut in the directory", [](std::string& b) {
             std::uint64_t ifd = 0;
             for (int i = 0; i < 8; ++i) ifd |= std::uint64_t(std::uint8_t(b[std::size_t(8 + i)])) << (8 * i);
             b.resize(std::size_t(ifd) + 8 + 20 * 3 + 7);
         }},
    };
    for (const Case& c : cases) {
        std::string bytes = good;
        c.damage(bytes);
        const fs::path f = dir / "bigdamaged.tif";
        std::ofstream(f, std::ios::binary | std::ios::trunc) << bytes;
        GeoTiffTags t;
        EXPECT_FALSE(ReadGeoTiffTags(f.string(), t)) << c.what;
    }
}

TEST(TiffReader, DamagedBlocksAreRefusedOnce) {
    // Tiles of 16 x 55312 grey bytes claimed from a few hundred Deflate bytes:
    // more than Deflate can unpack them to, refused before any decoding.
    TiffReader bomb(kData + "deflate_tile_bomb.tif");
    EXPECT_FALSE(bomb.valid());
    EXPECT_FALSE(bomb.error().empty());

    // The first row of tiles garbled: its rows fail, the others still read.
    std::string bytes = fileBytes(kData + "tiled37x21.tif");
    const std::uint32_t first = firstTagValue(bytes, 324);
    ASSERT_GT(first, 8u);
    for (std::size_t i = 0; i < 24; ++i) bytes[first + i] = char(0xFF);
    fs::path dir = fs::path(KAVRO_TEST_BINARY_DIR) / "tiff-scratch";
    fs::create_directories(dir);
    const fs::path f = dir / "garbled.tif";
    std::ofstream(f, std::ios::binary) << bytes;
    TiffReader r(f.string());
    ASSERT_TRUE(r.valid()) << r.error();
    for (int y : {0, 3, 15}) EXPECT_FALSE(r.ReadRow(y)) << y;
    for (int y : {16, 20}) {
        ASSERT_TRUE(r.ReadRow(y)) << y;
        for (int x = 0; x < 37; ++x) ASSERT_EQ(r.PixelColour(x), grey((7 * x + 13 * y) % 256)) << x << "," << y;
    }
    EXPECT_FALSE(r.ReadRow(1));
    // Asked only for columns of the sound second tile, the first row of tiles
    // reads; all columns again, it fails again.
    r.SetColumns(16, 32);
    ASSERT_TRUE(r.ReadRow(1));
    for (int x = 16; x < 32; ++x) EXPECT_EQ(r.PixelColour(x), grey((7 * x + 13) % 256)) << x;
    r.SetColumns(0, 37);
    EXPECT_FALSE(r.ReadRow(1));
}
