// The settings file, the recent files and the window's small computations.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <limits>
#include <sstream>

#include "platform/testsupport/temp_folder.h"
#include "rastereditor/app/config.h"

using namespace kavro::gridell;
using kavro::rastereditor::EditorGeoref;

namespace {

// Checks the settings file, the recent-files list and the small number and text computations by
// calling the functions directly and comparing with literal results. The file tests work in a
// temporary folder: one reads a path that was never written, the other writes over a prepared
// file, reads it back with ReadEditorConfig and then searches the raw text for lines the settings
// struct does not carry. The remaining tests are mostly tables of inputs and expected results for
// truncation, refusal and formatting. No test relies on state left by another.
std::string readAll(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

class GridellConfig : public kavro::testing::TempFolderTest {};

}  // namespace

TEST_F(GridellConfig, MissingFileGivesTheDefaults) {
    const EditorConfig c = ReadEditorConfig(path("gridell.cfg"));
    EXPECT_EQ(c.Save.tif_comp, 1);
    EXPECT_EQ(c.Save.jpeg_q, 75);
    EXPECT_EQ(c.Save.rcf_kol, 0);
    EXPECT_FALSE(c.Save.make_tfw || c.Save.make_tab || c.Save.make_taf || c.Save.make_rr || c.Save.make_dan ||
                 c.Save.make_geo);
    for (const std::string& f : c.LastFiles) EXPECT_EQ(f, "");
}

TEST_F(GridellConfig, WrittenSettingsReadBackAndOtherSectionsStay) {
    const std::string cfg = path("gridell.cfg");
    {
        std::ofstream f(cfg, std::ios::binary);
        // The old file has jpeg_q=10, which the write must replace with 90, and tab_desc lines,
        // which c never sets and which must survive the same write to [Save].
        f << "[Trans]\r\nsystem=2\r\n[Save]\r\ntab_desc1=Koniec\r\ntab_desc2=xxxx\r\njpeg_q=10\r\n[Print]\r\nSkala=500\r\n";
    }
    EditorConfig c;
    c.Save.tif_comp = 4;
    c.Save.jpeg_q = 90;
    c.Save.rcf_kol = 2;
    c.Save.make_tfw = c.Save.make_geo = true;
    // Slot 1 stays empty between two filled slots, so the comparison of the whole list also shows
    // that gaps keep their position and are not closed up.
    c.LastFiles[0] = "/dane/ark&usz 1.tif";
    c.LastFiles[2] = "/dane/b.png";
    WriteEditorConfig(cfg, c);

    const EditorConfig r = ReadEditorConfig(cfg);
    EXPECT_EQ(r.Save.tif_comp, 4);
    EXPECT_EQ(r.Save.jpeg_q, 90);
    EXPECT_EQ(r.Save.rcf_kol, 2);
    EXPECT_TRUE(r.Save.make_tfw);
    EXPECT_TRUE(r.Save.make_geo);
    EXPECT_FALSE(r.Save.make_tab);
    EXPECT_EQ(r.LastFiles, c.LastFiles);
    // The image preferences' lines and the other windows' sections are not ours to drop.
    EXPECT_EQ(r.Save.tab_desc, (std::vector<std::string>{"Koniec", "xxxx"}));
    const std::string text = readAll(cfg);
    EXPECT_NE(text.find("system=2"), std::string::npos);
    EXPECT_NE(text.find("Skala=500"), std::string::npos);
    // Empty entries are written too.
    EXPECT_NE(text.find("10="), std::string::npos);
}

TEST(GridellLastFiles, NewestFirstDuplicatesKeptEleventhPushesTheOldestOut) {
    LastFileList list;
    PushLastFile(list, "/a.tif");
    PushLastFile(list, "/a.tif");
    EXPECT_EQ(list[0], "/a.tif");
    EXPECT_EQ(list[1], "/a.tif");
    // These make eleven pushes for ten slots, so one "/a.tif" has gone and the other sits last.
    // The next push drops that one too, leaving "/f1.png" at the end.
    for (int i = 1; i <= 9; ++i) PushLastFile(list, "/f" + std::to_string(i) + ".png");
    EXPECT_EQ(list[0], "/f9.png");
    EXPECT_EQ(list[9], "/a.tif");  // one of the two left
    PushLastFile(list, "/g.png");
    EXPECT_EQ(list[0], "/g.png");
    EXPECT_EQ(list[9], "/f1.png");
}

TEST(GridellPointerText, PixelTruncatedTowardsZeroThenNorthingAndEasting) {
    // The map position uses the untruncated pixel: 5000 + 10.5 * 0.5 = 5005.25 and 6050 - 20.5 *
    // 0.5 = 6039.75. Only the pixel pair is truncated, so -0.74 shows as 0 where rounding down
    // would show -1.
    const EditorGeoref g{0.5, -0.5, 5000, 6050};
    struct Case {
        double x, y;
        const char* text;
    } cases[] = {
        {10.5, 20.5, "(10, 20) [6039.75; 5005.25]"},
        {0, 0, "(0, 0) [6050.00; 5000.00]"},
        {-0.74, -0.26, "(0, 0) [6050.13; 4999.63]"},
        {-1.5, 3.999, "(-1, 3) [6048.00; 4999.25]"},
    };
    for (const Case& c : cases) EXPECT_EQ(PointerText(c.x, c.y, g), c.text) << c.x << ", " << c.y;
    // National grid coordinates keep their full metres and centimetres.
    EXPECT_EQ(PointerText(1, 1, EditorGeoref{0.1, -0.1, 7498765.43, 5712345.67}), "(1, 1) [5712345.57; 7498765.53]");
    // Without a georeference the map coordinates are zero.
    EXPECT_EQ(PointerText(7.2, 3.9, EditorGeoref{}), "(7, 3) [0.00; 0.00]");
}

TEST(GridellNewImageSize, UnitsTruncateAndRefuseWhatGivesNoRaster) {
    struct Case {
        double w, h;
        int units;
        // A refused size comes back in two forms: a negative side passes through unchanged, while
        // a side that is too large or infinite sets both sides to 0, even when the other one would
        // fit.
        long long ew, eh;
    } cases[] = {
        {10, 5, 2, 377, 188},         // 377.95 and 188.98 truncated
        {2, 1.5, 1, 192, 144},        // inches
        {100.9, 40.2, 0, 100, 40},    // pixels
        {-3, 10, 0, -3, 10},          // no raster: the caller refuses
        {1e12, 10, 0, 0, 0},          // past the largest side
        {std::numeric_limits<double>::infinity(), 1, 2, 0, 0},
    };
    // At 96 pixels per inch, unit 2 gives 10 / 2.54 * 96 = 377.95, so these inputs are
    // centimetres.
    for (const Case& c : cases) {
        const PixelSize s = NewImageSize(c.w, c.h, c.units, 96, 96);
        EXPECT_EQ(s.Width, c.ew) << c.w;
        EXPECT_EQ(s.Height, c.eh) << c.h;
    }
    // Horizontal and vertical resolutions apart.
    const PixelSize s = NewImageSize(1, 1, 1, 120, 72);
    EXPECT_EQ(s.Width, 120);
    EXPECT_EQ(s.Height, 72);
}

TEST(GridellFitting, ZeroAndNonFinitePixelSizesRefused) {
    const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
    struct Case {
        EditorGeoref g;
        bool ok;
    } cases[] = {
        {{0.5, -0.5, 5000, 6050}, true},
        {{0.5, 0.5, -1, 0}, true},
        {{0, -0.5, 5000, 6050}, false},
        {{0.5, 0, 5000, 6050}, false},
        {{nan, -0.5, 5000, 6050}, false},
        {{0.5, -0.5, inf, 6050}, false},
        {{0.5, -0.5, 5000, -inf}, false},
    };
    // CheckFitting reports acceptance by an empty result. A positive vertical pixel size and a
    // negative insertion point are both accepted; zero pixel sizes and values that are not finite
    // are not.
    for (const Case& c : cases) EXPECT_EQ(CheckFitting(c.g).empty(), c.ok) << c.g.PixelSizeX << " " << c.g.InsertX;
}

TEST(GridellDecimal, CommaOrPointAndNothingElse) {
    struct Case {
        const char* text;
        bool ok;
        double v;
    } cases[] = {{"0.25", true, 0.25}, {"-0,5", true, -0.5}, {" 12 ", true, 12}, {"+3", true, 3},
                 {"1e3", true, 1000},  {"", false, 0},       {"1.2.3", false, 0}, {"abc", false, 0},
                 {"5x", false, 0},     {"1e999", false, 0}};
    for (const Case& c : cases) {
        // No case expects -99, so a parse that reports success without storing a number fails the
        // comparison below. After a refusal, v is not examined.
        double v = -99;
        EXPECT_EQ(ParseDecimal(c.text, v), c.ok) << c.text;
        if (c.ok) {
            EXPECT_DOUBLE_EQ(v, c.v) << c.text;
        }
    }
}

TEST(GridellFittingNumber, FifteenDecimalsOfFifteenSignificantDigits) {
    struct Case {
        double v;
        // Digits past the fifteenth significant one must be zeros. 7498765.43 has seven digits
        // before the point, so eight decimals carry value and the other seven are padding, not
        // binary rounding noise.
        const char* text;
    } cases[] = {
        {0.5, "0.500000000000000"},
        {-0.1, "-0.100000000000000"},
        {7498765.43, "7498765.430000000000000"},
        {5712345.67, "5712345.670000000000000"},
        {6050, "6050.000000000000000"},
        {0, "0.000000000000000"},
        {1.0 / 3.0, "0.333333333333333"},
    };
    for (const Case& c : cases) EXPECT_EQ(FittingNumber(c.v), c.text) << c.v;
}
