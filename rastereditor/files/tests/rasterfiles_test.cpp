// The raster editor's raster files: every format written reads back with
// its pixels and depth; TIFF in each compression; the placement of GeoTIFF,
// RCF and CIT rasters; side files written only after the image, and not at
// all when it fails; the icon size rule; metafile limits; and the reference
// readings of GDAL, libtiff's tiffinfo and ImageMagick's compare.
#include <gtest/gtest.h>
#include <tiffio.h>

#include <QImage>
#include <filesystem>
#include <fstream>
#include <cstring>
#include <map>
#include <set>
#include <sstream>
#include <string>

#include "platform/testsupport/qt_gui_environment.h"
#include "raster/citreader.h"
#include "raster/rcf.h"
#include "raster/rcfbmp.h"
#include "platform/metafile/metafile.h"
#include "raster/tiffwriter.h"
#include "rastereditor/files/rasterdecode.h"
#include "rastereditor/files/rasterfiles.h"

namespace {

using namespace kavro::rastereditor;
namespace fsys = std::filesystem;

std::string Slurp(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class RasterFiles : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = std::string(KAVRO_TEST_BINARY_DIR) + "/rasterfiles-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name();
        fsys::remove_all(dir_);
        fsys::create_directories(dir_);
    }
    std::string path(const std::string& name) const { return dir_ + "/" + name; }
    // Names in the folder that are not in `expected`.
    std::vector<std::string> strays(const std::set<std::string>& expected) const {
        std::vector<std::string> out;
        for (const auto& e : fsys::directory_iterator(dir_))
            if (!expected.count(e.path().filename().string())) out.push_back(e.path().filename().string());
        return out;
    }
    std::string dir_;
};

// Test pictures of each depth the editor keeps.
QImage Picture(const std::string& kind, int w = 45, int h = 23) {
    if (kind == "mono" || kind == "mono-black-zero") {
        QImage m(w, h, QImage::Format_Mono);
        m.setColorTable(kind == "mono" ? QVector<QRgb>{qRgb(255, 255, 255), qRgb(0, 0, 0)}
                                       : QVector<QRgb>{qRgb(0, 0, 0), qRgb(255, 255, 255)});
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) m.setPixel(x, y, (x * 3 + y * 5) % 7 < 3);
        return m;
    }
    if (kind == "16" || kind == "grey") {
        QImage m(w, h, QImage::Format_Indexed8);
        QVector<QRgb> t;
        const int n = kind == "16" ? 16 : 256;
        for (int i = 0; i < n; ++i) t.push_back(kind == "16" ? qRgb(i * 16, 255 - i * 9, (i * 71) % 256) : qRgb(i, i, i));
        m.setColorTable(t);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) m.setPixel(x, y, uint((x * 7 + y * 13) % n));
        return m;
    }
    QImage m(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) m.setPixel(x, y, qRgb((x * 37) % 256, (y * 11) % 256, (x * y) % 7 * 30));
    return m;
}

// Pixels that differ in colour.
int Differences(const QImage& a, const QImage& b) {
    if (a.size() != b.size()) return -1;
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) n += (a.pixel(x, y) | 0xFF000000u) != (b.pixel(x, y) | 0xFF000000u);
    return n;
}

TEST_F(RasterFiles, LosslessFormatsKeepPixelsAndDepth) {
    const struct {
        const char* kind;
        const char* file;
        int compression;
        int depth;  // of the image read back
    } cases[] = {
        {"mono", "m0.tif", 0, 1},   {"mono", "m1.tif", 1, 1},   {"mono", "m2.tiff", 2, 1}, {"mono", "m3.tif", 3, 1},
        {"mono", "m4.tif", 4, 1},   {"mono", "m5.tif", 5, 1},   {"mono", "m7.tif", 7, 1},  {"mono-black-zero", "z4.tif", 4, 1},
        {"mono-black-zero", "z0.tif", 0, 1},
        {"16", "p0.tif", 0, 8},     {"16", "p5.tif", 5, 8},     {"grey", "g5.tif", 5, 8},  {"grey", "g7.tif", 7, 8},
        {"rgb", "c0.tif", 0, 24},   {"rgb", "c5.tif", 5, 24},   {"rgb", "c7.TIF", 7, 24},
        {"mono", "m.bmp", 0, 1},    {"16", "p.bmp", 0, 8},      {"rgb", "c.bmp", 0, 32},
        {"mono", "m.png", 0, 1},    {"16", "p.png", 0, 8},      {"grey", "g.png", 0, 8},   {"rgb", "c.png", 0, 32},
        // Qt reads GIF as colour.
        {"mono", "m.gif", 0, 32},   {"16", "p.gif", 0, 32},     {"grey", "g.gif", 0, 32},
        {"rgb", "c.emf", 0, 32},    {"rgb", "c.wmf", 0, 32},    {"16", "p.wmf", 0, 32},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const QImage source = Picture(c.kind);
        SaveSettings s;
        s.tif_comp = c.compression;
        ASSERT_NO_THROW(SaveRasterFile(source, path(c.file), {}, s, {}));
        const RasterLoad r = LoadRasterFile(path(c.file));
        ASSERT_TRUE(r.Loaded()) << r.Error;
        EXPECT_EQ(r.Image.depth(), c.depth);
        EXPECT_EQ(Differences(source, r.Image), 0);
        EXPECT_FALSE(r.HasGeoref);
    }
    // Nothing but the rasters: no temporary files left over.
    std::set<std::string> names;
    for (const auto& c : cases) names.insert(c.file);
    EXPECT_EQ(strays(names), std::vector<std::string>{});
}

TEST_F(RasterFiles, TiffCompressionsAreTheSettingsAndLossyOnesStayClose) {
    const std::uint16_t tags[] = {COMPRESSION_NONE,      COMPRESSION_CCITTRLE, COMPRESSION_CCITTFAX3, COMPRESSION_CCITTFAX3,
                                  COMPRESSION_CCITTFAX4, COMPRESSION_LZW,      COMPRESSION_JPEG,      COMPRESSION_PACKBITS};
    for (int c = 0; c < 8; ++c) {
        SCOPED_TRACE(c);
        QImage image = Picture(c >= 1 && c <= 4 ? "mono" : "rgb");
        image.setDotsPerMeterX(11811);
        image.setDotsPerMeterY(11811);
        SaveSettings s;
        s.tif_comp = c;
        s.jpeg_q = 100;
        SaveRasterFile(image, path("t.tif"), {}, s, {});
        TIFF* t = TIFFOpen(path("t.tif").c_str(), "r");
        ASSERT_NE(t, nullptr);
        std::uint16_t tag = 0;
        TIFFGetField(t, TIFFTAG_COMPRESSION, &tag);
        TIFFClose(t);
        EXPECT_EQ(tag, tags[c]);
        const RasterLoad r = LoadRasterFile(path("t.tif"));
        ASSERT_TRUE(r.Loaded()) << r.Error;
        if (c != 6) {
            EXPECT_EQ(Differences(image, r.Image), 0);
        }
        // The resolution goes with the pixels.
        EXPECT_NEAR(r.Image.dotsPerMeterX() * 0.0254, 300, 0.5);
        EXPECT_NEAR(r.Image.dotsPerMeterY() * 0.0254, 300, 0.5);
    }
    // JPEG pictures: near the source, at the quality asked for.
    const QImage smooth = Picture("grey", 64, 64).convertToFormat(QImage::Format_RGB32);
    for (const char* name : {"j.jpg", "j.JPEG"}) {
        SaveSettings s;
        s.jpeg_q = 95;
        SaveRasterFile(smooth, path(name), {}, s, {});
        const RasterLoad r = LoadRasterFile(path(name));
        ASSERT_TRUE(r.Loaded()) << r.Error;
        int worst = 0;
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x) worst = std::max(worst, std::abs(qGray(r.Image.pixel(x, y)) - qGray(smooth.pixel(x, y))));
        EXPECT_LT(worst, 40) << name;
    }
}

// A TIFF whose zero is black shows what libtiff decodes, not its negative.
TEST_F(RasterFiles, ABlackIsZeroTiffIsNotInverted) {
    std::vector<std::uint8_t> row(2, 0);
    kavro::raster::TiffRowFormat f;
    f.Pixels = kavro::raster::TiffPixels::MinIsBlack1;
    ASSERT_TRUE(kavro::raster::WriteTiffRows(path("b.tif"), 10, 2, f, [&](int y) {
        row = {std::uint8_t(y == 0 ? 0xC0 : 0x00), 0x00};  // two white pixels on the first row
        return row.data();
    }));
    const RasterLoad r = LoadRasterFile(path("b.tif"));
    ASSERT_TRUE(r.Loaded()) << r.Error;
    EXPECT_EQ(r.Image.format(), QImage::Format_Mono);
    EXPECT_EQ(r.Image.pixel(0, 0), qRgb(255, 255, 255));
    EXPECT_EQ(r.Image.pixel(2, 0), qRgb(0, 0, 0));
    EXPECT_EQ(r.Image.pixel(0, 1), qRgb(0, 0, 0));
}

// Strips and tiles of 1, 4 and 8 bits from ImageMagick and GDAL
// (data/tiffs): the indices GDAL reads (its XYZ listing), and 16 bits
// through libtiff's colour decoding as the 8-bit picture.
TEST_F(RasterFiles, TiffLayoutsReadAsGdalReadsThem) {
    const std::string dir = std::string(KAVRO_SOURCE_DIR) + "/rastereditor/files/tests/data/tiffs/";
    const struct {
        const char* name;
        QImage::Format format;
    } cases[] = {{"pattern", QImage::Format_Indexed8},
                 {"tiled8", QImage::Format_Indexed8},
                 {"tiled4", QImage::Format_Indexed8},
                 {"mono-strips", QImage::Format_Mono},
                 {"mono-tiles", QImage::Format_Mono}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const RasterLoad r = LoadRasterFile(dir + c.name + ".tif");
        ASSERT_TRUE(r.Loaded()) << r.Error;
        EXPECT_EQ(r.Image.format(), c.format);
        std::ifstream grid(dir + c.name + ".xyz");
        ASSERT_TRUE(grid) << "run make_formats_reference.sh";
        int wrong = 0, distinct = 0, count = 0;
        std::set<int> seen;
        for (double x = 0, y = 0, v = 0; grid >> x >> y >> v; ++count) {
            wrong += r.Image.pixelIndex(int(x), int(y)) != int(v);
            seen.insert(int(v));
        }
        EXPECT_EQ(count, r.Image.width() * r.Image.height());
        distinct = int(seen.size());
        EXPECT_EQ(wrong, 0);
        EXPECT_GT(distinct, 1);
    }
    const RasterLoad eight = LoadRasterFile(dir + "pattern.tif"), sixteen = LoadRasterFile(dir + "grey16.tif");
    ASSERT_TRUE(sixteen.Loaded()) << sixteen.Error;
    EXPECT_EQ(sixteen.Image.format(), QImage::Format_RGB32);
    EXPECT_EQ(Differences(eight.Image, sixteen.Image), 0);
    // The 4-bit tiles keep their greys: index v is 17 v.
    EXPECT_EQ(Differences(eight.Image, LoadRasterFile(dir + "tiled4.tif").Image), 0);
}

TEST_F(RasterFiles, SideFilesFollowTheImageAndNotAFailedOne) {
    SaveSettings all;
    all.make_tfw = all.make_tab = all.make_rr = all.make_dan = all.make_taf = all.make_geo = true;
    all.tab_desc = {"  CoordSys Earth Projection 8, 104", "xxxx", "Units \"m\""};
    const EditorGeoref g{0.5, -0.5, 7500000, 5601000};
    SaveRasterFile(Picture("mono", 40, 20), path("photo.JPEG"), g, all, {"PUWG2000S7", "146501_1", "Obręb"});
    EXPECT_EQ(strays({"photo.JPEG", "photo.jgw", "photo.tab", "photo.rr", "photo.dan", "photo.taf", "photo.geo"}),
              std::vector<std::string>{});
    // tab_desc2 "xxxx" ends the .tab after tab_desc1.
    const std::string tab = Slurp(path("photo.tab"));
    EXPECT_NE(tab.find("Label \"Pt 4\"\r\n  CoordSys Earth Projection 8, 104\r\n"), std::string::npos) << tab;
    EXPECT_EQ(tab.rfind("CoordSys"), tab.size() - std::string("CoordSys Earth Projection 8, 104\r\n").size());
    const RasterLoad back = LoadRasterFile(path("photo.JPEG"));
    ASSERT_TRUE(back.HasGeoref) << back.Error;
    EXPECT_EQ(fsys::path(back.GeorefFile).filename(), "photo.jgw");
    EXPECT_NEAR(back.Georef.InsertX, 7500000, 1e-9);

    // An image that cannot be written: the old file stays, no side file.
    std::ofstream(path("old.tif")) << "old";
    SaveSettings g4 = all;
    g4.tif_comp = 4;
    try {
        SaveRasterFile(Picture("rgb"), path("old.tif"), g, g4, {});
        ADD_FAILURE() << "a colour picture in group 4 was saved";
    } catch (const kavro::RasterError& e) {
        EXPECT_NE(std::string(e.what()).find("Wystąpił problem przy zapisie pliku tiff."), std::string::npos) << e.what();
    }
    EXPECT_EQ(Slurp(path("old.tif")), "old");
    EXPECT_FALSE(fsys::exists(path("old.tfw")));
    // An extension no format is written in: refused, nothing written.
    EXPECT_FALSE(IsWritableRasterExtension("map.xyz"));
    EXPECT_FALSE(IsWritableRasterExtension("map.cit"));
    EXPECT_THROW(SaveRasterFile(Picture("rgb"), path("map.xyz"), g, all, {}), kavro::RasterError);
    EXPECT_FALSE(fsys::exists(path("map.xyz")));
    EXPECT_FALSE(fsys::exists(path("map.xzw")));
    EXPECT_FALSE(fsys::exists(path("map.tab")));
    EXPECT_EQ(strays({"photo.JPEG", "photo.jgw", "photo.tab", "photo.rr", "photo.dan", "photo.taf", "photo.geo", "old.tif"}),
              std::vector<std::string>{});
}

TEST_F(RasterFiles, TheWorldFileBesideATabWinsAndAGeoTiffPlacesItself) {
    SaveSettings s;
    s.make_tfw = s.make_tab = true;
    SaveRasterFile(Picture("mono", 40, 20), path("map.tif"), {0.25, -0.25, 100, 200}, s, {});
    // A .tab of another placement beside the world file.
    WriteTabFile(path("map.tif"), {2, -2, 300, 400}, 40, 20, {});
    RasterLoad r = LoadRasterFile(path("map.tif"));
    ASSERT_TRUE(r.HasGeoref);
    EXPECT_EQ(fsys::path(r.GeorefFile).filename(), "map.tfw");
    EXPECT_EQ(r.Georef, (EditorGeoref{0.25, -0.25, 100, 200}));
    fsys::remove(path("map.tfw"));
    r = LoadRasterFile(path("map.tif"));
    EXPECT_EQ(fsys::path(r.GeorefFile).filename(), "map.tab");
    EXPECT_NEAR(r.Georef.PixelSizeX, 2, 1e-9);
    // A GeoTIFF tie point without a pixel scale (data/tiepoint.tif, by
    // gdal_translate): the corner, pixel sizes 0.
    r = LoadRasterFile(std::string(KAVRO_SOURCE_DIR) + "/rastereditor/files/tests/data/tiepoint.tif");
    ASSERT_TRUE(r.HasGeoref) << r.Error;
    EXPECT_EQ(r.Georef, (EditorGeoref{0, 0, 6500000, 5700160}));
    // A refused side file says why and loads the pixels all the same.
    std::ofstream(path("rot.tfw")) << "1\n0.2\n0.2\n-1\n0\n0\n";
    SaveSettings lzw;
    lzw.tif_comp = 5;
    SaveRasterFile(Picture("rgb"), path("rot.tif"), {}, lzw, {});
    r = LoadRasterFile(path("rot.tif"));
    EXPECT_TRUE(r.Loaded());
    EXPECT_FALSE(r.HasGeoref);
    EXPECT_NE(r.Error.find("obrócony"), std::string::npos) << r.Error;
    // Missing files and unknown extensions load nothing and say so.
    EXPECT_EQ(LoadRasterFile(path("none.tif")).Error, "Brak pliku " + path("none.tif"));
    std::ofstream(path("x.xyz")) << "x";
    EXPECT_FALSE(LoadRasterFile(path("x.xyz")).Loaded());
    EXPECT_FALSE(LoadRasterFile(path("x.xyz")).Error.empty());
    std::ofstream(path("bad.png")) << "not a picture";
    EXPECT_FALSE(LoadRasterFile(path("bad.png")).Error.empty());
}

// A .taf of orientation 5 and up turns the raster by 270 degrees.
TEST_F(RasterFiles, ATafOfOrientationSixTurnsTheRaster) {
    QImage m(3, 2, QImage::Format_Indexed8);
    m.setColorTable({qRgb(0, 0, 0), qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255), qRgb(255, 255, 0), qRgb(0, 255, 255)});
    for (int i = 0; i < 6; ++i) m.setPixel(i % 3, i / 3, uint(i));  // rows ABC, DEF
    SaveRasterFile(m, path("t.bmp"), {}, {}, {});
    std::ofstream(path("t.taf")) << "[RasterDrawingParams]\nOrientation=6\nLength=2\nWidth=3\n";
    const RasterLoad r = LoadRasterFile(path("t.bmp"));
    ASSERT_TRUE(r.Loaded()) << r.Error;
    ASSERT_EQ(r.Image.size(), QSize(2, 3));
    EXPECT_EQ(r.Image.format(), QImage::Format_Indexed8);
    const int expected[3][2] = {{3, 0}, {4, 1}, {5, 2}};  // DA, EB, FC
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 2; ++x) EXPECT_EQ(r.Image.pixelIndex(x, y), expected[y][x]) << x << "," << y;
    // 1 bit keeps its depth and palette.
    const QImage mono = Picture("mono", 19, 5);
    const QImage turned = QuarterTurnClockwise(mono);
    ASSERT_EQ(turned.size(), QSize(5, 19));
    EXPECT_EQ(turned.format(), QImage::Format_Mono);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 19; ++x) ASSERT_EQ(turned.pixel(4 - y, x), mono.pixel(x, y));
}

TEST_F(RasterFiles, IconsAreAtMost32PixelsWhenBothSidesExceedIt) {
    const struct {
        int w, h, ew, eh;
    } cases[] = {{100, 40, 32, 32}, {100, 20, 100, 20}, {16, 16, 16, 16}};
    for (const auto& c : cases) {
        SaveRasterFile(Picture("rgb", c.w, c.h), path("i.ico"), {}, {}, {});
        const RasterLoad r = LoadRasterFile(path("i.ico"));
        ASSERT_TRUE(r.Loaded()) << r.Error;
        EXPECT_EQ(r.Image.size(), QSize(c.ew, c.eh)) << c.w << " x " << c.h;
    }
    EXPECT_THROW(SaveRasterFile(Picture("rgb", 300, 20), path("wide.ico"), {}, {}, {}), kavro::RasterError);
}

TEST_F(RasterFiles, MetafilesPastTheirLimitAreRefusedWithAMessage) {
    try {
        SaveRasterFile(Picture("rgb", 8193, 2), path("big.emf"), {}, {}, {});
        ADD_FAILURE() << "saved";
    } catch (const kavro::RasterError& e) {
        EXPECT_NE(std::string(e.what()).find("8192"), std::string::npos) << e.what();
    }
    EXPECT_FALSE(fsys::exists(path("big.emf")));
    // A picture whose own size is past the limit.
    std::string emf = EncodeEmf(Picture("rgb", 20, 10));
    const std::uint32_t right = 9000 * 2540 / 96;
    std::memcpy(emf.data() + 32, &right, 4);
    std::ofstream(path("wide.emf"), std::ios::binary) << emf;
    const RasterLoad r = LoadRasterFile(path("wide.emf"));
    EXPECT_FALSE(r.Loaded());
    EXPECT_NE(r.Error.find("8192"), std::string::npos) << r.Error;
    // A .wmf is a Windows metafile, an .emf an enhanced one.
    SaveRasterFile(Picture("rgb"), path("a.wmf"), {}, {}, {});
    SaveRasterFile(Picture("rgb"), path("a.emf"), {}, {}, {});
    EXPECT_EQ(kavro::metafile::detect(Slurp(path("a.wmf"))), kavro::metafile::Format::Wmf);
    EXPECT_EQ(kavro::metafile::detect(Slurp(path("a.emf"))), kavro::metafile::Format::Emf);
}

// RCF rasters are read without scratch files into the square-pixel bitmap
// of the BMP conversion, with the placement of their header.
TEST_F(RasterFiles, RcfReadsAsItsBitmapConversionWithItsPlacement) {
    for (int colours : {2, 16, 256, -16, -256}) {
        SCOPED_TRACE(colours);
        const QImage source = Picture(colours == 2 ? "mono" : "rgb", 30, 20);
        SaveSettings s;
        s.rcf_kol = colours == 2 ? 0 : colours == 16 ? 1 : colours == 256 ? 2 : colours == -16 ? 3 : 4;
        // Pixels 0.5 m wide and 1 m tall: the bitmap gets twice the rows.
        SaveRasterFile(source, path("r.rcf"), {0.5, -1, 7500000, 5601000}, s, {});
        const RasterLoad r = LoadRasterFile(path("r.rcf"));
        ASSERT_TRUE(r.Loaded()) << r.Error;
        ASSERT_TRUE(r.HasGeoref);
        EXPECT_EQ(r.Image.size(), QSize(30, 40));
        EXPECT_NEAR(r.Georef.PixelSizeX, 0.5, 1e-12);
        EXPECT_NEAR(r.Georef.PixelSizeY, -0.5, 1e-12);
        EXPECT_EQ(r.Georef.InsertX, 7500000);
        EXPECT_EQ(r.Georef.InsertY, 5601000);
        EXPECT_EQ(r.Image.depth(), colours == 2 ? 1 : 8);
        RcfBmpInfo info;
        ASSERT_TRUE(ConvertRcfToBmp(path("r.rcf"), path("r.bmp"), info));
        EXPECT_EQ(Differences(QImage(QString::fromStdString(path("r.bmp"))), r.Image), 0);
        if (colours == 2) {
            EXPECT_EQ(Differences(source.scaled(30, 40), r.Image), 0);
        }
    }
    // Not an RCF, and an RCF without a placement: nothing loaded, a reason.
    std::ofstream(path("bad.rcf")) << "Rcf9 not really";
    EXPECT_FALSE(LoadRasterFile(path("bad.rcf")).Error.empty());
    EXPECT_THROW(SaveRasterFile(Picture("mono"), path("nogeo.rcf"), {}, {}, {}), kavro::RasterError);
    EXPECT_FALSE(fsys::exists(path("nogeo.rcf")));
}

TEST_F(RasterFiles, CitSheetsLoadWithTheirPlacement) {
    const QImage mono = Picture("mono", 40, 30);
    std::vector<std::vector<std::uint8_t>> rows(30, std::vector<std::uint8_t>(5, 0));
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x)
            if (mono.pixelIndex(x, y)) rows[std::size_t(y)][std::size_t(x / 8)] |= std::uint8_t(0x80 >> (x % 8));
    const std::string cit = kavro::raster::EncodeCit(40, 30, [&](int y) { return rows[std::size_t(y)].data(); },
                                                     7500100.5, 5601800.25, 0.25, 0.4);
    ASSERT_FALSE(cit.empty());
    std::ofstream(path("s.cit"), std::ios::binary) << cit;
    const RasterLoad r = LoadRasterFile(path("s.cit"));
    ASSERT_TRUE(r.Loaded()) << r.Error;
    ASSERT_TRUE(r.HasGeoref);
    EXPECT_EQ(Differences(mono, r.Image), 0);
    EXPECT_NEAR(r.Georef.PixelSizeX, 0.25, 1e-9);
    EXPECT_NEAR(r.Georef.PixelSizeY, -0.4, 1e-9);
    EXPECT_NEAR(r.Georef.InsertX, 7500100.5, 1e-6);
    EXPECT_NEAR(r.Georef.InsertY, 5601800.25, 1e-6);
    std::ofstream(path("bad.cit")) << std::string(1024, 'x');
    const RasterLoad bad = LoadRasterFile(path("bad.cit"));
    EXPECT_FALSE(bad.Loaded());
    EXPECT_NE(bad.Error.find("CIT"), std::string::npos) << bad.Error;
}

// What GDAL, tiffinfo and ImageMagick make of GDAL's rasters and of ours
// (data/formats_reference.txt, made by make_formats_reference.sh from the
// files this test writes into its folder "ours").
TEST_F(RasterFiles, ReferenceReadingsAgree) {
    const std::string data = std::string(KAVRO_SOURCE_DIR) + "/rastereditor/files/tests/data/";
    // Ours, written as the reference script found them.
    fsys::create_directories(path("ours"));
    const std::string ours = path("ours/");
    const EditorGeoref g{0.25, -0.5, 7500010.5, 5601200.75};
    SaveSettings s;
    s.make_tfw = s.make_tab = true;
    SaveRasterFile(Picture("mono"), ours + "w.tif", g, s, {});
    SaveRasterFile(Picture("rgb"), ours + "w.png", g, s, {});
    SaveSettings tabOnly;
    tabOnly.make_tab = true;
    tabOnly.tif_comp = 5;
    SaveRasterFile(Picture("16"), ours + "t.tif", g, tabOnly, {});
    for (int c = 0; c < 8; ++c) {
        SaveSettings k;
        k.tif_comp = c;
        SaveRasterFile(Picture(c >= 1 && c <= 4 ? "mono" : "rgb"), ours + "c" + std::to_string(c) + ".tif", {}, k, {});
    }
    for (const char* kind : {"mono", "16", "grey", "rgb"}) {
        Picture(kind).save(QString::fromStdString(ours + "source-" + kind + ".png"));
        for (const char* ext : {"tif", "bmp", "png", "gif"}) {
            if (std::string(kind) == "rgb" && std::string(ext) == "gif") continue;
            SaveSettings k;
            k.tif_comp = 5;
            SaveRasterFile(Picture(kind), ours + "l-" + kind + "." + ext, {}, k, {});
        }
    }

    std::ifstream ref(data + "formats_reference.txt");
    ASSERT_TRUE(ref) << "run make_formats_reference.sh";
    const std::map<std::string, std::uint16_t> schemes = {
        {"None", COMPRESSION_NONE},        {"CCITT_RLE", COMPRESSION_CCITTRLE},
        {"CCITT_Group_3", COMPRESSION_CCITTFAX3}, {"CCITT_Group_4", COMPRESSION_CCITTFAX4},
        {"LZW", COMPRESSION_LZW},          {"JPEG", COMPRESSION_JPEG},
        {"PackBits", COMPRESSION_PACKBITS}};
    int gdal = 0, tiffinfo = 0, ae = 0;
    for (std::string line; std::getline(ref, line);) {
        std::istringstream in(line);
        std::string what, file;
        in >> what >> file;
        SCOPED_TRACE(line);
        if (what == "gdal") {
            // GDAL's geotransform of its own rasters (with their world
            // files, .tab or tags) and of ours: we read the same.
            int w = 0, h = 0;
            double x0 = 0, dx = 0, y0 = 0, dy = 0;
            in >> w >> h >> x0 >> dx >> y0 >> dy;
            const bool mine = file.rfind("ours/", 0) == 0;
            const RasterLoad r = LoadRasterFile(mine ? path(file) : data + file);
            ASSERT_TRUE(r.HasGeoref) << r.Error;
            EXPECT_EQ(r.Image.size(), QSize(w, h));
            EXPECT_NEAR(r.Georef.InsertX, x0, 1e-6);
            EXPECT_NEAR(r.Georef.PixelSizeX, dx, 1e-6);
            EXPECT_NEAR(r.Georef.InsertY, y0, 1e-6);
            EXPECT_NEAR(r.Georef.PixelSizeY, dy, 1e-6);
            if (mine) {
                // The world files GDAL read are the ones written now.
                for (const char* side : {".tfw", ".pgw"}) {
                    const std::string name = fsys::path(file).replace_extension(side).string();
                    if (fsys::exists(data + name)) {
                        EXPECT_EQ(Slurp(path(name)), Slurp(data + name)) << name;
                    }
                }
            }
            ++gdal;
        } else if (what == "tiffinfo") {
            std::string scheme;
            in >> scheme;
            ASSERT_TRUE(schemes.count(scheme)) << scheme;
            TIFF* t = TIFFOpen(path(file).c_str(), "r");
            ASSERT_NE(t, nullptr);
            std::uint16_t tag = 0;
            TIFFGetField(t, TIFFTAG_COMPRESSION, &tag);
            TIFFClose(t);
            EXPECT_EQ(tag, schemes.at(scheme));
            ++tiffinfo;
        } else if (what == "ae") {
            // compare -metric AE of ours against the source picture: 0,
            // and what we write now decodes to the file compare saw.
            std::string source;
            double differing = -1;
            in >> source >> differing;
            EXPECT_EQ(differing, 0);
            const RasterLoad now = LoadRasterFile(path(file)), then = LoadRasterFile(data + file);
            ASSERT_TRUE(now.Loaded() && then.Loaded()) << now.Error << then.Error;
            EXPECT_EQ(Differences(now.Image, then.Image), 0);
            ++ae;
        }
    }
    EXPECT_GE(gdal, 5);
    EXPECT_EQ(tiffinfo, 8);
    EXPECT_GE(ae, 10);
}

}  // namespace
