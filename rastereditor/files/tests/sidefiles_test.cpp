// The raster editor's side files: what each writer writes reads back as the
// same georeference; the world file names and the order in which side files
// are looked for; the .tab fitted from its pixel positions; the .taf's
// writer and reader agreeing; rotated placements refused; and GDAL's reading
// of a GeoTIFF and of a .tab, made by a script beside the test.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/testsupport/locale_guard.h"
#include "rastereditor/files/sidefiles.h"

namespace {

using namespace kavro::rastereditor;
namespace fsys = std::filesystem;

class SideFilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = std::string(KAVRO_TEST_BINARY_DIR) + "/sidefiles-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name();
        fsys::remove_all(dir_);
        fsys::create_directories(dir_);
    }
    std::string path(const std::string& name) const { return dir_ + "/" + name; }
    void write(const std::string& name, const std::string& text) const {
        std::ofstream(path(name), std::ios::binary) << text;
    }
    std::string read(const std::string& name) const {
        std::ifstream in(path(name), std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    std::string dir_;
};

void ExpectNear(const EditorGeoref& a, const EditorGeoref& b, double tol = 1e-9) {
    EXPECT_NEAR(a.PixelSizeX, b.PixelSizeX, tol);
    EXPECT_NEAR(a.PixelSizeY, b.PixelSizeY, tol);
    EXPECT_NEAR(a.InsertX, b.InsertX, tol);
    EXPECT_NEAR(a.InsertY, b.InsertY, tol);
}

TEST(SideFileNames, WorldFileExtensionsAndNumbers) {
    const struct {
        const char* ext;
        const char* world;
    } cases[] = {{"tif", ".tfw"}, {"TIFF", ".tfw"}, {"jpg", ".jgw"}, {".jpeg", ".jgw"}, {"png", ".pgw"},
                 {"bmp", ".bpw"}, {"gif", ".gfw"},  {"rcf", ".rfw"}, {"ico", ".iow"},    {"", ".wld"}};
    for (const auto& c : cases) EXPECT_EQ(WorldFileExtension(c.ext), c.world) << c.ext;
    // At most 15 significant digits: the places past them are 0, never the
    // double's binary expansion.
    const struct {
        double v;
        int decimals;
        const char* text;
    } fixed[] = {{5601789.678, 2, "5601789.68"},
                 {-0.0001, 3, "0.000"},
                 {0.1, 15, "0.100000000000000"},
                 {123456789012345.678, 3, "123456789012346.000"},
                 {12.5, 0, "13"},
                 {7498765.43, 15, "7498765.430000000000000"},
                 {-7498765.43, 15, "-7498765.430000000000000"},
                 {5712345.67, 8, "5712345.67000000"},
                 {0.1 + 0.2, 20, "0.30000000000000000000"},
                 {0.00012345678901234567, 20, "0.00012345678901234600"},
                 {1e20, 2, "100000000000000000000.00"},
                 {2.5e-16, 15, "0.000000000000000"},
                 {0, 4, "0.0000"}};
    for (const auto& c : fixed) EXPECT_EQ(FormatFixed(c.v, c.decimals), c.text) << c.v << " " << c.decimals;
    // Numbers are written and read with '.' whatever the locale.
    kavro::testing::underEachLocale([](const std::string& locale) {
        EXPECT_EQ(FormatFixed(-7500012.25, 3), "-7500012.250") << locale;
        EXPECT_NEAR(ParseDan("RZECZY1=7500012.25\nRZECZY2=7500014.25\n", 8, 1).Georef.PixelSizeX, 0.25, 1e-12) << locale;
    });
    EXPECT_EQ(TabClosingLines({"Units \"m\"", "xxxx", "po"}), (std::vector<std::string>{"Units \"m\""}));
    EXPECT_EQ(TabClosingLines({"", "a"}), (std::vector<std::string>{"", "a"}));
}

TEST_F(SideFilesTest, EveryWriterReadsBackTheSameGeoreference) {
    const EditorGeoref g{0.25, -0.25, 7500012.5, 5601899.75};
    const int w = 400, h = 300;
    const struct {
        const char* raster;
        void (*write)(const std::string&, const EditorGeoref&, int, int);
    } writers[] = {
        {"w.tif", [](const std::string& r, const EditorGeoref& e, int, int) { WriteWorldSideFile(r, e); }},
        {"t.tif", [](const std::string& r, const EditorGeoref& e, int ww, int hh) { WriteTabFile(r, e, ww, hh, {}); }},
        {"r.tif", WriteRrFile},
        {"d.tif", WriteDanFile},
        {"f.tif", WriteTafFile},
    };
    for (const auto& c : writers) {
        write(c.raster, "");
        c.write(path(c.raster), g, w, h);
        const SideFileRead r = ReadRasterGeoreference(path(c.raster), w, h);
        ASSERT_TRUE(r.Read) << c.raster << ": " << r.Error;
        ExpectNear(r.Georef, g, 1e-6);
    }
    // The world file names the centre of the upper-left pixel.
    std::istringstream world(read("w.tfw"));
    std::string line;
    for (int i = 0; i < 5; ++i) std::getline(world, line);
    EXPECT_EQ(line, "7500012.625000000000000\r");
}

TEST_F(SideFilesTest, TheFirstSideFileFoundWins) {
    write("map.tif", "");
    WriteTabFile(path("map.tif"), {1, -1, 100, 200}, 10, 10, {});
    WriteWorldSideFile(path("map.tif"), {2, -2, 300, 400});
    SideFileRead r = ReadRasterGeoreference(path("map.tif"), 10, 10);
    EXPECT_EQ(fsys::path(r.File).extension(), ".tfw");
    EXPECT_DOUBLE_EQ(r.Georef.InsertX, 300);
    // .<ext>w and .wld for a world file, whatever the case of the name.
    write("photo.JPEG", "");
    write("PHOTO.JPEGW", "0.5\n0\n0\n-0.5\n10.25\n20.25\n");
    r = ReadRasterGeoreference(path("photo.JPEG"), 4, 4);
    ASSERT_TRUE(r.Read) << r.Error;
    ExpectNear(r.Georef, {0.5, -0.5, 10, 20.5});
    write("s.png", "");
    write("s.wld", "1\n0\n0\n-1\n0.5\n9.5\n");
    EXPECT_TRUE(ReadRasterGeoreference(path("s.png"), 4, 4).Read);
    EXPECT_FALSE(ReadRasterGeoreference(path("none.png"), 4, 4).Found);
}

TEST_F(SideFilesTest, RotatedAndDamagedPlacementsAreRefused) {
    write("r.tif", "");
    write("r.tfw", "1\n0.1\n0.1\n-1\n0\n0\n");
    SideFileRead r = ReadRasterGeoreference(path("r.tif"), 4, 4);
    EXPECT_TRUE(r.Found);
    EXPECT_FALSE(r.Read);
    EXPECT_NE(r.Error.find("obrócony"), std::string::npos);
    const struct {
        const char* what;
        std::string text;
    } tabs[] = {{"two points", "  (0,10) (0,0) Label \"a\",\n  (10,0) (10,10) Label \"b\"\n"},
                {"collinear", "  (0,0) (0,0)\n  (1,1) (1,1)\n  (2,2) (2,2)\n"},
                {"rotated", "  (0,0) (0,0)\n  (10,1) (10,0)\n  (0,-10) (0,10)\n"},
                {"not numbers", "  (a,b) (c,d)\n  (nan,1) (1,1)\n  (inf,1) (2,2)\n"}};
    for (const auto& c : tabs) {
        const SideFileRead t = ParseTab(c.text);
        EXPECT_FALSE(t.Read) << c.what;
        EXPECT_FALSE(t.Error.empty()) << c.what;
    }
}

// The points in any order and at any pixel positions give the same fit.
TEST_F(SideFilesTest, TheTabIsFittedFromItsPixelPositions) {
    const SideFileRead r = ParseTab("Definition Table\n"
                                    "  (7500100,5601000) (1000,800) Label \"Pt 3\",\n"
                                    "  (7500000,5601200) (0,0) Label \"Pt 1\",\n"
                                    "  (7500050,5601150) (500,200) Label \"a\",\n"
                                    "  (7500100,5601200) (1000,0) Label \"Pt 2\"\n");
    ASSERT_TRUE(r.Read) << r.Error;
    ExpectNear(r.Georef, {0.1, -0.25, 7500000, 5601200});
}

// 1000 x 500 pixels of 0.1 m with the lower-left corner at (5000, 6000).
TEST_F(SideFilesTest, TheTafsWriterAndReaderAgree) {
    write("a.tif", "");
    WriteTafFile(path("a.tif"), {0.1, -0.1, 5000, 6050}, 1000, 500);
    const std::string taf = read("a.taf");
    EXPECT_NE(taf.find("YInsertionPoint=6000.000000000000000"), std::string::npos) << taf;
    EXPECT_NE(taf.find("Length=500"), std::string::npos) << taf;
    EXPECT_NE(taf.find("Width=1000"), std::string::npos) << taf;
    const SideFileRead r = ReadRasterGeoreference(path("a.tif"), 1000, 500);
    ASSERT_TRUE(r.Read) << r.Error;
    ExpectNear(r.Georef, {0.1, -0.1, 5000, 6050}, 1e-9);
    // A resolution with decimals is read whole.
    write("b.taf", "[RasterDrawingParams]\nXInsertionPoint=0\nYInsertionPoint=0\nLength=100\nWidth=100\n"
                   "XResolution=254.5\nYResolution=254.5\n");
    const SideFileRead b = ParseTaf(path("b.taf"));
    EXPECT_NEAR(b.Georef.PixelSizeX, 25.4 / 254.5, 1e-12);
}

// GDAL's reading of the same rasters (gdalinfo's geotransform of a GeoTIFF
// with a world file and of a raster with a MapInfo .tab), from reference.txt.
TEST_F(SideFilesTest, GdalReadsOursAndWeReadGdals) {
    std::ifstream ref(std::string(KAVRO_SOURCE_DIR) + "/rastereditor/files/tests/data/reference.txt");
    ASSERT_TRUE(ref) << "run make_reference.sh";
    std::string kind;
    int checked = 0;
    while (ref >> kind) {
        double origin_x = 0, px = 0, origin_y = 0, py = 0;
        int w = 0, h = 0;
        ref >> w >> h >> origin_x >> px >> origin_y >> py;
        const std::string raster = std::string(KAVRO_SOURCE_DIR) + "/rastereditor/files/tests/data/" + kind;
        const SideFileRead r = ReadRasterGeoreference(raster, w, h);
        ASSERT_TRUE(r.Read) << kind << ": " << r.Error;
        ExpectNear(r.Georef, {px, py, origin_x, origin_y}, 1e-6);
        ++checked;
    }
    EXPECT_GE(checked, 2);
}

}  // namespace
