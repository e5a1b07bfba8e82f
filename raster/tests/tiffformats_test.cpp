// Every TIFF compression and layout GDAL writes, against GDAL's placement and
// PNGs and, for JPEG, against libtiff's own RGBA decoding of the same file.
#include <QImage>
#include <gtest/gtest.h>
#include <tiffio.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "raster/tiffreader.h"

namespace fs = std::filesystem;

namespace {
const std::string kData = std::string(KAVRO_SOURCE_DIR) + "/raster/tests/data/";

int quiet(TIFF*, void*, const char*, const char*, va_list) { return 1; }

// The whole image as libtiff's RGBA decoding gives it, top row first.
std::vector<TColor> libtiffRgba(const std::string& file, int& w, int& h) {
    TIFFOpenOptions* o = TIFFOpenOptionsAlloc();
    TIFFOpenOptionsSetErrorHandlerExtR(o, quiet, nullptr);
    TIFFOpenOptionsSetWarningHandlerExtR(o, quiet, nullptr);
    TIFF* t = TIFFOpenExt(file.c_str(), "r", o);
    TIFFOpenOptionsFree(o);
    std::vector<TColor> out;
    if (!t) return out;
    std::uint32_t uw = 0, uh = 0;
    TIFFGetField(t, TIFFTAG_IMAGEWIDTH, &uw);
    TIFFGetField(t, TIFFTAG_IMAGELENGTH, &uh);
    std::vector<std::uint32_t> raster(std::size_t(uw) * uh);
    if (TIFFReadRGBAImageOriented(t, uw, uh, raster.data(), ORIENTATION_TOPLEFT, 0))
        for (std::uint32_t v : raster) out.push_back(v & 0xFFFFFFu);
    TIFFClose(t);
    w = int(uw);
    h = int(uh);
    return out;
}

TColor fromQt(QRgb c) { return TColor(qRed(c)) | (TColor(qGreen(c)) << 8) | (TColor(qBlue(c)) << 16); }

struct Layout {
    const char* tif;
    const char* png;  // GDAL's PNG of the pixels, or null: compare with libtiff's RGBA decoding
    double ulY, ulX, lrY, lrX;  // gdalinfo: upper-left and lower-right easting, northing
};
const Layout kLayouts[] = {
    {"lzw_rgb37x21.tif", "lzw_rgb37x21.png", 5000.5, 6005.5, 5009.75, 6000.25},
    {"deflate_rgb_tiled37x21.tif", "lzw_rgb37x21.png", 5000.5, 6005.5, 5009.75, 6000.25},
    {"planar_rgb37x21.tif", "lzw_rgb37x21.png", 5000.5, 6005.5, 5009.75, 6000.25},
    {"planar_tiled37x21.tif", "lzw_rgb37x21.png", 7400000.25, 5600100.5, 7400009.5, 5600095.25},
    {"packbits_grey37x21.tif", "packbits_grey37x21.png", 5000.5, 6005.5, 5009.75, 6000.25},
    {"u16_grey37x21.tif", "u16_grey37x21.png", 5000.5, 6005.5, 5009.75, 6000.25},
    {"u16_rgb_tiled37x21.tif", "u16_rgb_tiled37x21.png", 5000.5, 6005.5, 5009.75, 6000.25},
    {"jpeg_ycbcr37x21.tif", nullptr, 5000.5, 6005.5, 5009.75, 6000.25},
    {"jpeg_ycbcr_tiled37x21.tif", nullptr, 7400000.25, 5600100.5, 7400009.5, 5600095.25},
    {"bigtiff_tiled37x21.tif", "lzw_rgb37x21.png", 7400000.25, 5600100.5, 7400009.5, 5600095.25},
    {"bigtiff_grey37x21.tif", "packbits_grey37x21.png", 5000.5, 6005.5, 5009.75, 6000.25},
    {"bigtiff_be_point37x21.tif", "packbits_grey37x21.png", 5000.5, 6005.5, 5009.75, 6000.25},
};
}  // namespace

TEST(TiffFormats, PlacedAsGdalPlacesThem) {
    for (const Layout& c : kLayouts) {
        GeoTiffTags t;
        ASSERT_TRUE(ReadGeoTiffTags(kData + c.tif, t)) << c.tif;
        int w = 0, h = 0;
        ReadTiffSize(kData + c.tif, w, h);
        EXPECT_EQ(w, 37) << c.tif;
        EXPECT_EQ(h, 21) << c.tif;
        RasterPlacement p;
        ASSERT_TRUE(PlacementFromGeoTiff(t, w, h, p)) << c.tif;
        EXPECT_NEAR(p.YLeft, c.ulY, 1e-6) << c.tif;
        EXPECT_NEAR(p.XTop, c.ulX, 1e-6) << c.tif;
        EXPECT_NEAR(p.YLeft + p.Width, c.lrY, 1e-6) << c.tif;
        EXPECT_NEAR(p.XTop - p.Height, c.lrX, 1e-6) << c.tif;
    }
}

TEST(TiffFormats, PixelsAsGdalOrLibtiffDecodeThem) {
    for (const Layout& c : kLayouts) {
        std::vector<TColor> want;
        int w = 0, h = 0;
        if (c.png) {
            QImage ref((kData + c.png).c_str());
            ASSERT_FALSE(ref.isNull()) << c.png;
            w = ref.width();
            h = ref.height();
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) want.push_back(fromQt(ref.pixel(x, y)));
        } else {
            want = libtiffRgba(kData + c.tif, w, h);
        }
        ASSERT_EQ(want.size(), std::size_t(37 * 21)) << c.tif;
        TiffReader r(kData + c.tif);
        ASSERT_TRUE(r.valid()) << c.tif << ": " << r.error();
        ASSERT_EQ(r.width(), w);
        ASSERT_EQ(r.height(), h);
        // Bottom band first, then from the top: bands are decoded in any order.
        for (int y : {20, 19, 0, 1, 7, 8, 15, 16, 17, 2, 3, 4, 5, 6, 9, 10, 11, 12, 13, 14, 18}) {
            ASSERT_TRUE(r.ReadRow(y)) << c.tif << " " << y;
            for (int x = 0; x < w; ++x)
                ASSERT_EQ(r.PixelColour(x), want[std::size_t(y * w + x)]) << c.tif << " " << x << "," << y;
        }
    }
}

TEST(TiffFormats, PaletteWithoutColourMapIsRefused) {
    std::ifstream in(kData + "palette7x3.tif", std::ios::binary);
    std::string bytes(std::istreambuf_iterator<char>(in), {});
    // Renumber the colour map tag (320) into a private one that no reader knows.
    const std::size_t ifd = std::size_t(std::uint8_t(bytes[4])) | std::size_t(std::uint8_t(bytes[5])) << 8 |
                            std::size_t(std::uint8_t(bytes[6])) << 16 | std::size_t(std::uint8_t(bytes[7])) << 24;
    const int n = std::uint8_t(bytes[ifd]) | std::uint8_t(bytes[ifd + 1]) << 8;
    bool found = false;
    for (int i = 0; i < n; ++i) {
        const std::size_t e = ifd + 2 + 12 * std::size_t(i);
        if ((std::uint8_t(bytes[e]) | std::uint8_t(bytes[e + 1]) << 8) == 320) {
            bytes[e] = char(0xE8), bytes[e + 1] = char(0xFD);  // 65000
            found = true;
        }
    }
    ASSERT_TRUE(found);
    fs::path dir = fs::path(KAVRO_TEST_BINARY_DIR) / "tiff-scratch";
    fs::create_directories(dir);
    std::ofstream(dir / "nomap.tif", std::ios::binary) << bytes;
    TiffReader r((dir / "nomap.tif").string());
    EXPECT_FALSE(r.valid());
    EXPECT_EQ(r.error(), "Brak mapy kolorów w pliku TIFF z paletą");
}
