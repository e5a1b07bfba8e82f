/*
 * Checks how files in a folder become entries of a raster chain: which kind a base name gets,
 * where the raster is placed, and how entries are removed again. The fixture gives each test an
 * empty scratch folder; the test fills it with small files and then calls add, which passes name,
 * folder and layer on to AddRasterToChain. Kind 0 asks for detection from the files present, while
 * 1 to 5 is taken as given. Placement, edges and pixel size are then read off the returned entry.
 * The probe hook and the TIFF dialog outlive a single test, so the fixture resets both.
 */
#include "raster/rasterchain.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "core/store/neighbours.h"
#include "raster/georef.h"
#include "raster/rasterdraw.h"
#include "raster/tests/rasterfiles.h"

namespace fs = std::filesystem;
using namespace kavro::raster;
using namespace rastertest;

namespace {
const fs::path kData = fs::path(KAVRO_SOURCE_DIR) / "raster/tests/data";

class Chain : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::path(KAVRO_TEST_BINARY_DIR) / "rasterchain-scratch" /
              ::testing::UnitTest::GetInstance()->current_test_info()->name();
        // Detection goes by which files exist, so a side file left by an earlier run could change
        // the kind found.
        fs::remove_all(dir);
        fs::create_directories(dir);
        // The trailing slash is needed because names are appended directly, as in folder +
        // "a.rcf".
        folder = dir.string() + "/";
        // Read before InstallRasterHooks runs, so that TearDown puts back the hook that was there
        // before the test.
        saved = kavro::store::Hooks().ProbeRaster;
        InstallRasterHooks();
    }
    void TearDown() override {
        kavro::store::Hooks().ProbeRaster = saved;
        // BareTiffAsksTheDialog installs lambdas that capture its locals by reference, so they
        // must not stay installed once that test has ended.
        SetTiffGeorefDialog(nullptr);
    }
    // copy_file without options throws when the target exists, so a target name can be copied only
    // once per test.
    void copy(const std::string& from, const std::string& to) { fs::copy_file(kData / from, dir / to); }
    void text(const std::string& name, const std::string& t) { std::ofstream(dir / name, std::ios::binary) << t; }
    TLRaster* add(const std::string& name, int kind = 0, int layer = 0) {
        return AddRasterToChain(chain, name, kind, folder, layer);
    }
    fs::path dir;
    std::string folder;
    TRasterChain chain;
    std::function<bool(TLRaster&)> saved;
};
}  // namespace

// Which files lie beside a raster decides its kind; the first that holds wins.
TEST_F(Chain, KindFollowsTheFilesPresent) {
    // Base name a has an RCF as well as a TIFF with a world file; the RCF wins, giving kind 1 and
    // not 4.
    writeRcf(dir / "a.rcf", 1, 8, 2, [](int, int) { return 0u; });
    copy("tfw7x3.tif", "a.tif");
    copy("tfw7x3.tfw", "a.tfw");
    copy("grey8_7x3.bmp", "b.bmp");                 // no .ras
    copy("grey8_7x3.bmp", "c.bmp");
    WriteRasFile((dir / "c.ras").string(), {10, 20, 1.5, 3.5});
    copy("tfw7x3.tif", "d.tif");
    text("d.geo", "d\nx\nx\nx\n1000 2000\n1001.5 2000\n1001.5 2003.5\n1000 2003.5\n");
    copy("tfw7x3.tif", "e.tif");
    copy("tfw7x3.tfw", "e.tfw");
    copy("point37x21.tif", "f.tif");
    copy("palette7x3.tif", "g.tif");                // a TIFF without any georeference
    // Looked up below as h. FileName keeps the spelling asked for, but FullFileName must name an
    // existing file, which on a case-sensitive file system means H.RCF.
    writeRcf(dir / "H.RCF", 1, 8, 2, [](int, int) { return 0u; });
    struct Case {
        std::string name;
        int kind;  // 0: not taken
    };
    for (const Case& c : {Case{"a", 1}, Case{"b", 0}, Case{"c", 2}, Case{"d", 3}, Case{"e", 4}, Case{"f", 5},
                          Case{"g", 0}, Case{"h", 1}, Case{"missing", 0}, Case{"e.tif", 4}}) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DetectRasterKind(folder, RasterBaseName(c.name)), c.kind);
        TLRaster* r = add(c.name, 0, 3);
        ASSERT_EQ(r != nullptr, c.kind != 0);
        if (!r) continue;
        EXPECT_EQ(GetRasterKind(*r), c.kind);
        EXPECT_EQ(r->FileName, c.name);
        EXPECT_EQ(r->Layer, 3);
        EXPECT_TRUE(r->Visible);
        EXPECT_TRUE(r->Georeferenced);
        EXPECT_TRUE(fs::exists(r->FullFileName)) << r->FullFileName;
    }
    // Taken are a, c, d, e, f, h and e.tif; b, g and missing leave no entry behind. The names e
    // and e.tif lead to the same file, so a duplicate is added and not merged.
    EXPECT_EQ(chain.size(), 7u);
}

// Placements from each kind of side file, against what GDAL reports.
TEST_F(Chain, GeoreferenceFromEverySideFile) {
    copy("tfw7x3.tif", "w.tif");
    copy("tfw7x3.tfw", "w.tfw");
    copy("point37x21.tif", "p.tif");
    copy("tiled37x21.tif", "t.tif");
    copy("bigtiff_be_point37x21.tif", "bp.tif");
    copy("tfw7x3.tif", "g.tif");
    // The last four lines are corners, X (northward) first: bottom left, top left, top right,
    // bottom right. X from 0 to 100 gives the top 100 and height 100; Y from 0 to 50 gives the
    // left edge 0 and width 50.
    text("g.geo", "g\nx\nx\nx\n0 0\n100 0\n100 50\n0 50\n");
    copy("grey8_7x3.bmp", "b.bmp");
    WriteRasFile((dir / "b.ras").string(), {1001.5, 2000, 1.5, 3.5});
    writeRcf(dir / "r.rcf", 3, 11, 4, [](int, int) { return 0u; }, 5000.25, 7000.5, 30, 130);
    struct Case {
        std::string name;
        double xTop, yLeft, height, width;
        int columns, rows;
    };
    // gdalinfo: tfw7x3 from (2000, 1001.5) to (2003.5, 1000); the 37 x 21 files from (5000.5, 6005.5) to
    // (5009.75, 6000.25), easting first.
    for (const Case& c : {Case{"w", 1001.5, 2000, 1.5, 3.5, 7, 3}, Case{"p", 6005.5, 5000.5, 5.25, 9.25, 37, 21},
                          Case{"t", 6005.5, 5000.5, 5.25, 9.25, 37, 21}, Case{"bp", 6005.5, 5000.5, 5.25, 9.25, 37, 21},
                          Case{"g", 100, 0, 100, 50, 7, 3},
                          Case{"b", 1001.5, 2000, 1.5, 3.5, 7, 3}, Case{"r", 5000.25, 7000.5, 30, 130, 11, 4}}) {
        SCOPED_TRACE(c.name);
        TLRaster* r = add(c.name);
        ASSERT_NE(r, nullptr);
        ASSERT_TRUE(r->Georeferenced);
        // X is the northing and Y the easting, the reverse of the order gdalinfo prints: its
        // corner (2000, 1001.5) becomes CornerX 1001.5 and CornerY 2000.
        EXPECT_NEAR(r->CornerX, c.xTop, 1e-9);
        EXPECT_NEAR(r->CornerY, c.yLeft, 1e-9);
        EXPECT_NEAR(r->ExtentX, c.height, 1e-9);
        EXPECT_NEAR(r->ExtentY, c.width, 1e-9);
        EXPECT_EQ(r->PixelWidth, c.columns);
        EXPECT_EQ(r->PixelHeight, c.rows);
        EXPECT_FALSE(r->GeneralPlacement);
        // In an upright placement the height edge runs along X alone and the width edge along Y
        // alone, so the two cross terms are exactly zero.
        EXPECT_NEAR(r->HeightEdgeX, c.height, 1e-9);
        EXPECT_EQ(r->HeightEdgeY, 0);
        EXPECT_EQ(r->WidthEdgeX, 0);
        EXPECT_NEAR(r->WidthEdgeY, c.width, 1e-9);
    }
}

// A turned world file gives a general placement with both edges.
TEST_F(Chain, TurnedWorldFileGivesEdges) {
    copy("tfw7x3.tif", "w.tif");
    // Pixel-centre convention: the corner is (C, F) minus half a pixel along both axes.
    text("w.tfw", "0.4\n0.3\n0.3\n-0.4\n2000.35\n999.95\n");
    TLRaster* r = add("w");
    ASSERT_NE(r, nullptr);
    ASSERT_TRUE(r->Georeferenced);
    EXPECT_TRUE(r->GeneralPlacement);
    // The file's lines are A, D, B, E, C, F. The easting is 2000.35 - (0.4 + 0.3) / 2 = 2000.0 and
    // the northing 999.95 - (0.3 - 0.4) / 2 = 1000.0.
    EXPECT_NEAR(r->CornerY, 2000.0, 1e-9);
    EXPECT_NEAR(r->CornerX, 1000.0, 1e-9);
    EXPECT_NEAR(r->WidthEdgeX, -0.3 * 7, 1e-9);   // southward: X grows by 0.3 a column
    EXPECT_NEAR(r->WidthEdgeY, 0.4 * 7, 1e-9);
    EXPECT_NEAR(r->HeightEdgeX, 0.4 * 3, 1e-9);
    EXPECT_NEAR(r->HeightEdgeY, 0.3 * 3, 1e-9);
}

// A given kind is always taken; its georeference fails without its files.
TEST_F(Chain, GivenKindWithMissingOrDamagedFilesIsTakenWithoutGeoreference) {
    copy("tfw7x3.tif", "w.tif");
    text("w.tfw", "0.5\n0\n0\nnot a number\n1\n2\n");
    copy("palette7x3.tif", "n.tif");  // no GeoTIFF tags
    text("bad.rcf", "Rcf2 but short");
    // Kind 4 fails on the fourth line of w.tfw, kind 5 on the missing tags, kind 2 because w has
    // neither a BMP nor a .ras file, and bad.rcf because it ends too early.
    for (auto [name, kind] : {std::pair{"nothing", 1}, {"nothing", 3}, {"w", 4}, {"n", 5}, {"w", 2}, {"bad", 1}}) {
        SCOPED_TRACE(testing::Message() << name << " " << kind);
        TLRaster* r = add(name, kind);
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(GetRasterKind(*r), kind);
        EXPECT_FALSE(r->Georeferenced);
    }
}

// A TIFF without georeference is taken only when the dialog writes a side file.
TEST_F(Chain, BareTiffAsksTheDialog) {
    copy("palette7x3.tif", "g.tif");
    int asked = 0;
    SetTiffGeorefDialog([&](const std::string& base, const std::string& f) {
        ++asked;
        EXPECT_EQ(base, "g");
        EXPECT_EQ(f, folder);
        // A result of 0 means no side file was made, so add returns null.
        return 0;
    });
    EXPECT_EQ(add("g"), nullptr);
    SetTiffGeorefDialog([&](const std::string& base, const std::string& f) {
        ++asked;
        WriteWorldFile(RasterFilePath(f, base, ".tfw"), {1, 0, 0, -1, 500, 600});
        // The result is the kind to use, here the world file just written, and it becomes the
        // entry's kind.
        return 4;
    });
    TLRaster* r = add("g");
    EXPECT_EQ(asked, 2);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(GetRasterKind(*r), 4);
    EXPECT_TRUE(r->Georeferenced);
    // Reading a world file takes off half a pixel, yet 500 comes back unchanged: WriteWorldFile is
    // given the corner and not the centre of the first pixel.
    EXPECT_NEAR(r->CornerY, 500, 1e-9);
    EXPECT_EQ(r->PixelWidth, 7);
}

// A TIFF that libtiff cannot read keeps its world file's placement at 1 x 1
// pixel; drawing it fails to open and draws nothing.
TEST_F(Chain, UnreadableTiffIsPlacedAtOnePixel) {
    text("u.tif", "II*\0not a directory");
    copy("tfw7x3.tfw", "u.tfw");
    TLRaster* r = add("u");
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(GetRasterKind(*r), 4);
    EXPECT_TRUE(r->Georeferenced);
    EXPECT_EQ(r->PixelWidth, 1);
    EXPECT_EQ(r->PixelHeight, 1);
    // The pixel size in the world file is 0.5, so one assumed column is 0.5 wide, where the
    // readable file with 7 columns gives 3.5.
    EXPECT_NEAR(r->ExtentY, 0.5, 1e-9);
    std::string error;
    EXPECT_EQ(RasterSource::Open(*r, 0, error), nullptr);
    EXPECT_FALSE(error.empty());
}

// Removing by file name takes every entry of the file, in any letter case, and
// leaves the others in their order.
TEST_F(Chain, RemoveTakesEveryEntryOfTheFile) {
    EXPECT_FALSE(RemoveRasterFromChain(chain, folder + "a.rcf")) << "empty chain";
    for (const char* name : {"a.rcf", "b.rcf", "c.rcf"}) writeRcf(dir / name, 1, 4, 2, [](int, int) { return 0u; });
    for (const char* name : {"a.rcf", "b.rcf", "A.RCF", "c.rcf"}) ASSERT_NE(add(name, 1), nullptr) << name;
    ASSERT_EQ(chain.size(), 4u);
    EXPECT_FALSE(RemoveRasterFromChain(chain, folder + "d.rcf"));
    EXPECT_EQ(chain.size(), 4u);
    // The whole path is put in upper case, so the folder part has to match without regard to case
    // as well.
    std::string upper = chain[0]->FullFileName;
    for (char& c : upper)
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    // One call removes entries 0 and 2, a.rcf and A.RCF, and closes the gap between them.
    EXPECT_TRUE(RemoveRasterFromChain(chain, upper));
    ASSERT_EQ(chain.size(), 2u);
    EXPECT_EQ(chain[0]->FileName, "b.rcf");
    EXPECT_EQ(chain[1]->FileName, "c.rcf");
}
