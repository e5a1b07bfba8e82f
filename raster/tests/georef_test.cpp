/*
 * Reads and writes the small files that place a raster on the map: world files, corner files and
 * binary placement blocks. A world file goes through ReadWorldFile into a WorldFile and then, with
 * the pixel size of the raster, through GeorefFromWorldFile; a corner file gives the RasterGeoref
 * directly. X grows to the north and Y to the east, so a placement is its top X, its left Y, a
 * height and a width. The tests write their input into a scratch folder named after the test and
 * also try malformed and absent files.
 */
#include "raster/georef.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {
const std::string kData = std::string(KAVRO_SOURCE_DIR) + "/raster/tests/data/";

class SideFiles : public ::testing::Test {
protected:
    // The folder is cleared before the test and not after it, so leftovers of an earlier run
    // cannot be read by mistake while the files of the last run can still be looked at.
    void SetUp() override {
        dir = fs::path(KAVRO_TEST_BINARY_DIR) / "georef-scratch" /
              ::testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    std::string write(const std::string& name, const std::string& text) {
        // The stream is a temporary and closes at the end of this statement, so the file is
        // complete before its path is returned. Binary mode keeps the line ends as given.
        std::ofstream(dir / name, std::ios::binary) << text;
        return (dir / name).string();
    }
    fs::path dir;
};
}  // namespace

TEST_F(SideFiles, WorldFileMadeByGdalGivesGdalsCorners) {
    WorldFile w;
    ASSERT_TRUE(ReadWorldFile(kData + "tfw7x3.tfw", w));
    RasterGeoref g = GeorefFromWorldFile(w, 7, 3);
    // gdalinfo: Upper Left (2000, 1001.5), Lower Right (2003.5, 1000); easting first.
    EXPECT_NEAR(g.placement.YLeft, 2000.0, 1e-6);
    EXPECT_NEAR(g.placement.XTop, 1001.5, 1e-6);
    EXPECT_NEAR(g.placement.YLeft + g.placement.Width, 2003.5, 1e-6);
    EXPECT_NEAR(g.placement.XTop - g.placement.Height, 1000.0, 1e-6);
    EXPECT_FALSE(g.Rotated);
}

TEST_F(SideFiles, WorldFileCentreConventionBothWays) {
    // 0.5 m pixels, top-left pixel centred at (Y 1000.25, X 1999.75): the outer corner is (1000, 2000).
    std::string f = write("a.tfw", "0.5\n0\n0\n-0.5\n1000.25\n1999.75\n");
    WorldFile w;
    ASSERT_TRUE(ReadWorldFile(f, w));
    // The file gives the centre of the first pixel, while C and F hold its outer corner: 1000.25 -
    // 0.25 = 1000 and 1999.75 + 0.25 = 2000.
    EXPECT_DOUBLE_EQ(w.C, 1000);
    EXPECT_DOUBLE_EQ(w.F, 2000);
    RasterGeoref g = GeorefFromWorldFile(w, 200, 100);
    EXPECT_DOUBLE_EQ(g.placement.YLeft, 1000);
    EXPECT_DOUBLE_EQ(g.placement.XTop, 2000);
    EXPECT_DOUBLE_EQ(g.placement.Height, 50);
    EXPECT_DOUBLE_EQ(g.placement.Width, 100);
    EXPECT_FALSE(g.Rotated);

    std::string out = (dir / "b.tfw").string();
    // Writing has to go back to the centre; otherwise the raster would move half a pixel with
    // every save and load.
    WriteWorldFile(out, w);
    WorldFile back;
    ASSERT_TRUE(ReadWorldFile(out, back));
    EXPECT_DOUBLE_EQ(back.C, 1000);
    EXPECT_DOUBLE_EQ(back.F, 2000);
    std::ifstream in(out);
    std::string line;
    // The fifth line holds the easting of the centre. getline splits at the newline only, so the
    // carriage return left on the line shows that the file is written with CR LF.
    for (int i = 0; i < 5; ++i) std::getline(in, line);
    EXPECT_EQ(line, "1000.25\r");

    // Rotated: the corner moves by half of both pixel vectors.
    f = write("r.tfw", "0.4\n0.3\n0.3\n-0.4\n100\n200\n");
    ASSERT_TRUE(ReadWorldFile(f, w));
    EXPECT_DOUBLE_EQ(w.C, 100 - 0.35);
    EXPECT_DOUBLE_EQ(w.F, 200 + 0.05);
    g = GeorefFromWorldFile(w, 10, 20);
    EXPECT_TRUE(g.Rotated);
    // The top edge is 10 pixels at 0.3 north each, so it runs -3 to the south; the left edge is 20
    // rows at 0.3 east each, so 6.
    EXPECT_DOUBLE_EQ(g.TopEdgeSouth, -3);
    EXPECT_DOUBLE_EQ(g.LeftEdgeEast, 6);
}

TEST_F(SideFiles, BadWorldFilesAreRefused) {
    WorldFile w;
    // In order: five numbers instead of six, a word for a number, pixels of zero size, decimal
    // commas, a NaN, and an empty file.
    const char* cases[] = {"0.5\n0\n0\n-0.5\n1000\n", "0.5\n0\n0\nabc\n1000\n2000\n", "0\n0\n0\n0\n1\n2\n",
                           "0,5\n0\n0\n-0,5\n1000\n2000\n", "nan\n0\n0\n-1\n1\n2\n", ""};
    for (const char* c : cases) EXPECT_FALSE(ReadWorldFile(write("bad.tfw", c), w)) << c;
    EXPECT_FALSE(ReadWorldFile((dir / "missing.tfw").string(), w));
    // A folder can be opened like a file on some systems and fails only when read, so it is tried
    // separately from the absent file.
    fs::create_directories(dir / "d.tfw");
    EXPECT_FALSE(ReadWorldFile((dir / "d.tfw").string(), w));
    // Extra text after the number on a line is ignored.
    EXPECT_TRUE(ReadWorldFile(write("ok.tfw", "1 x\n0\n0\n-1\n10.5 east\n20.5\n"), w));
    EXPECT_DOUBLE_EQ(w.C, 10);
}

TEST_F(SideFiles, CornerFile) {
    RasterGeoref g;
    // Four other lines come before the corners, which are X Y pairs in the order lower-left,
    // upper-left, upper-right, lower-right.
    ASSERT_TRUE(ReadGeoFile(write("a.geo", "a\nx\nx\nx\n0 0\n100 0\n100 50\n0 50\n"), g));
    EXPECT_EQ(g.placement.XTop, 100);
    EXPECT_EQ(g.placement.YLeft, 0);
    EXPECT_EQ(g.placement.Height, 100);
    EXPECT_EQ(g.placement.Width, 50);
    EXPECT_FALSE(g.Rotated);
    EXPECT_EQ(g.LeftEdgeSouth, 100);
    EXPECT_EQ(g.TopEdgeEast, 50);
    // Turned: lower-left (0, 10), upper-left (100, 0), upper-right (110, 50), lower-right (10, 60).
    ASSERT_TRUE(ReadGeoFile(write("r.geo", "a\nx\nx\nx\n0 10\n100 0\n110 50\n10 60\n"), g));
    EXPECT_TRUE(g.Rotated);
    // Edges are differences of corners: the left one goes from (100, 0) to (0, 10), so 100 south
    // and 10 east; the top one from (100, 0) to (110, 50), so -10 south and 50 east.
    EXPECT_EQ(g.LeftEdgeSouth, 100);
    EXPECT_EQ(g.LeftEdgeEast, 10);
    EXPECT_EQ(g.TopEdgeSouth, -10);
    EXPECT_EQ(g.TopEdgeEast, 50);
    EXPECT_FALSE(ReadGeoFile(write("s.geo", "a\nx\nx\nx\n0 0\n100 0\n100 50\n"), g));
    EXPECT_FALSE(ReadGeoFile(write("n.geo", "a\nx\nx\nx\n0 0\n100 q\n100 50\n0 50\n"), g));
}

TEST_F(SideFiles, PlacementBlock) {
    RasterPlacement p{5000.5, 7000.25, 10, 20}, back;
    std::string f = (dir / "a.ras").string();
    WriteRasFile(f, p);
    // Four doubles of 8 bytes and no header. A block of 31 bytes is therefore one short and
    // refused below.
    EXPECT_EQ(fs::file_size(f), 32u);
    ASSERT_TRUE(ReadRasFile(f, back));
    EXPECT_EQ(back.XTop, 5000.5);
    EXPECT_EQ(back.YLeft, 7000.25);
    EXPECT_EQ(back.Height, 10);
    EXPECT_EQ(back.Width, 20);
    EXPECT_FALSE(ReadRasFile(write("short.ras", std::string(31, '\0')), back));
    EXPECT_FALSE(ReadRasFile((dir / "none.ras").string(), back));
    // A failed write throws, whereas a failed read only returns false.
    EXPECT_THROW(WriteRasFile((dir / "no" / "a.ras").string(), p), kavro::RasterError);
}
