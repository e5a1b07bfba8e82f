/*
 * Checks the path from a scanned cadastral sheet to its three results: an RCF raster, a Group 4
 * TIFF and four corner coordinates in the project's ini file. One route starts from a CIT file
 * that the fixture synthesises and keeps in memory as the expected pixels; the other starts from
 * an RCF that already exists. Results are read back independently, through libtiff and the ini
 * reader, and corners are compared with those a world file gives. Failure cases check that a step
 * that breaks leaves none of the three results behind.
 */
#include "cadastre/swdesheet.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QTemporaryDir>
#include <tiffio.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "cadastre/swdetasks.h"
#include "platform/ini/bigini.h"
#include "raster/citreader.h"
#include "raster/rasterwarp.h"
#include "raster/rcfbmp.h"

using namespace kavro::swde;
namespace fs = std::filesystem;

namespace {

// A project folder and a raster folder of their own.
class SheetTest : public ::testing::Test {
protected:
    // Only the project folder is created here. A test that calls BitmapToRcf directly has to
    // create the raster folder itself, as the fitted sheet test does.
    void SetUp() override {
        ASSERT_TRUE(tmp_.isValid());
        env_.ProjectDir = tmp_.path().toStdString() + "/proj";
        env_.RasterFolder = tmp_.path().toStdString() + "/raster";
        fs::create_directories(env_.ProjectDir);
        // Stands in for the application's converter: it records the caption and then runs the real
        // BitmapToRcf, so tests can check both the message and the file. The lambda holds the
        // fixture's pointer, so copies of env_ still append to the same captions_.
        env_.ConvertToRcf = [this](const std::string& bmp, const std::string& world, const std::string& rcf,
                                   const std::string& caption) {
            captions_.push_back(caption);
            return BitmapToRcf(bmp, world, rcf, "", 16) == WarpStatus::Done;
        };
    }
    std::string file(const std::string& name) const { return tmp_.path().toStdString() + "/" + name; }
    // A missing key comes back as an empty string, which is how the failure test recognises that
    // no corner was stored.
    std::string ini(const std::string& section, const std::string& key) {
        TBigIniFile f(SwdIniPath(env_.ProjectDir));
        return f.ReadString(section, key, "");
    }
    // The default of -1 can't be mistaken for a coordinate here, since the expected values are all
    // in the millions; a missing key therefore fails the comparison.
    double iniFloat(const std::string& section, const std::string& key) {
        TBigIniFile f(SwdIniPath(env_.ProjectDir));
        return f.ReadFloat(section, key, -1);
    }
    // A CIT sheet of rings, with non-square pixels.
    std::string writeCit(const std::string& name, int w, int h) {
        // Rows are padded to whole bytes: a width of 53 takes (53 + 7) / 8 = 7 bytes, so 31 rows
        // take 217. The buffer is replaced on each call, so citBlack answers for the sheet written
        // last.
        bits_.assign(static_cast<std::size_t>((w + 7) / 8 * h), 0);
        // The pattern varies along both axes, so a shifted or inverted image gives many
        // mismatches. Pixel (1, 1) has 2 % 11 = 2 and is black; (2, 1) has 5 and stays white. The
        // leftmost pixel is the high bit: x = 10 goes to byte 1 with mask 0x20.
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if ((x * x + y * y) % 11 < 4) bits_[static_cast<std::size_t>(y * ((w + 7) / 8) + x / 8)] |= 0x80 >> (x % 8);
        const std::string bytes = kavro::raster::EncodeCit(
            w, h, [&](int y) { return bits_.data() + static_cast<std::size_t>(y * ((w + 7) / 8)); }, 7500000.5,
            5600400.25, 0.5, 0.8);
        // The temporary stream closes at the end of this statement, so the file is complete before
        // its path is returned.
        std::ofstream(file(name), std::ios::binary) << bytes;
        return file(name);
    }
    // w must be the width given to writeCit, because the row stride is worked out from it again.
    bool citBlack(int w, int x, int y) const {
        return bits_[static_cast<std::size_t>(y * ((w + 7) / 8) + x / 8)] & (0x80 >> (x % 8));
    }

    QTemporaryDir tmp_;
    SheetEnvironment env_;
    std::vector<std::string> captions_;
    std::vector<std::uint8_t> bits_;
};

// Everything starts at zero or empty, so a file that can't be opened, or a tag that is absent,
// shows up as 0. Tests assert the size or compression first and only then index into black.
struct TiffFacts {
    std::uint32_t w = 0, h = 0;
    std::uint16_t compression = 0, bits = 0, unit = 0;
    float xres = 0, yres = 0;
    std::vector<std::vector<bool>> black;
};
// Decodes one bit per pixel, so black is meaningful only for a bilevel, single-sample TIFF.
TiffFacts readTiff(const std::string& path) {
    TiffFacts f;
    TIFF* t = TIFFOpen(path.c_str(), "r");
    if (!t) return f;
    TIFFGetField(t, TIFFTAG_IMAGEWIDTH, &f.w);
    TIFFGetField(t, TIFFTAG_IMAGELENGTH, &f.h);
    TIFFGetField(t, TIFFTAG_COMPRESSION, &f.compression);
    TIFFGetField(t, TIFFTAG_BITSPERSAMPLE, &f.bits);
    TIFFGetField(t, TIFFTAG_XRESOLUTION, &f.xres);
    TIFFGetField(t, TIFFTAG_YRESOLUTION, &f.yres);
    TIFFGetField(t, TIFFTAG_RESOLUTIONUNIT, &f.unit);
    std::uint16_t photometric = 0;
    TIFFGetField(t, TIFFTAG_PHOTOMETRIC, &photometric);
    std::vector<std::uint8_t> line(static_cast<std::size_t>(TIFFScanlineSize(t)));
    // Rows are read in ascending order because libtiff can't seek freely to a scanline inside
    // compressed data.
    for (std::uint32_t y = 0; y < f.h; ++y) {
        TIFFReadScanline(t, line.data(), y, 0);
        std::vector<bool> row(f.w);
        for (std::uint32_t x = 0; x < f.w; ++x) {
            const bool set = line[x / 8] & (0x80 >> (x % 8));
            // Normalises polarity so that true means black whichever way the file stores it: under
            // MINISWHITE a set bit is black, otherwise a clear bit is.
            row[x] = photometric == PHOTOMETRIC_MINISWHITE ? set : !set;
        }
        f.black.push_back(row);
    }
    TIFFClose(t);
    return f;
}

}  // namespace

// The raster name is also cut to 20 characters: "146501_1.0007.AR_12345" has 22 and loses its
// final "45". The TIFF path keeps the dots of the task name.
TEST(SwdeSheetNames, DotsBecomeDashesInTheRasterNameOnly) {
    EXPECT_EQ(SheetRasterName("146501_1.0007.3"), "146501_1-0007-3");
    EXPECT_EQ(SheetRasterName("146501_1.0007.AR_12345"), "146501_1-0007-AR_123");
    EXPECT_EQ(SheetTiffPath("/p", "146501_1.0007.3"), "/p/SWDE/146501_1.0007.3.TIF");
}

TEST_F(SheetTest, CitSheetGivesRcfTiffAndCornersThatMatchItsWorldFile) {
    const int w = 53, h = 31;
    const std::string cit = writeCit("sheet.cit", w, h);
    const std::string task = "146501_1.0007.3";
    std::string error;
    // The first shift is added to the northing and the second to the easting: 5600400.25 + 10.5 =
    // 5600410.75 and 7500000.5 - 3.25 = 7499997.25. Swapping them would move the sheet along the
    // wrong axes.
    ASSERT_EQ(ImportCitSheet(env_, task, cit, 10.5, -3.25, error), CitSheetStatus::Done) << error;
    ASSERT_EQ(captions_.size(), 1u);
    EXPECT_EQ(captions_[0], "Konwersja z formatu CIT.\n\rProszę czekać!");

    // The RCF under the task's raster name, the TIFF under the task's name.
    EXPECT_TRUE(fs::exists(env_.RasterFolder + "/146501_1-0007-3.rcf"));
    const TiffFacts t = readTiff(env_.ProjectDir + "/SWDE/146501_1.0007.3.TIF");
    ASSERT_EQ(t.w, static_cast<std::uint32_t>(w));
    ASSERT_EQ(t.h, static_cast<std::uint32_t>(h));
    EXPECT_EQ(t.compression, COMPRESSION_CCITTFAX4);
    EXPECT_EQ(t.bits, 1);
    EXPECT_FLOAT_EQ(t.xres, 300);
    EXPECT_FLOAT_EQ(t.yres, 300);
    EXPECT_EQ(t.unit, RESUNIT_INCH);
    // Mismatches are counted and checked once, so a wrong polarity gives one failure instead of
    // one for each of 1643 pixels.
    int wrong = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) wrong += t.black[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] != citBlack(w, x, y);
    EXPECT_EQ(wrong, 0);

    // Non-square pixels: the northing extent by the row size, the easting
    // extent by the column size, as the world file places the raster.
    kavro::raster::CitImageInfo info;
    info.UpperLeftEasting = 7500000.5;
    info.UpperLeftNorthing = 5600400.25;
    info.ColumnPixelSize = 0.5;
    info.RowPixelSize = 0.8;
    const RasterPlacement p = WorldTextIntoRcf(kavro::raster::CitWorldFileText(info, 10.5, -3.25), w, h);
    // In the ini, x is the northing and y the easting. Corner 3 is the upper left; x1 is the
    // bottom edge, 5600410.75 - 0.8 * 31 = 5600385.95, and y2 the right edge, 7499997.25 + 0.5 *
    // 53 = 7500023.75.
    EXPECT_DOUBLE_EQ(iniFloat(task, "x3"), 5600410.75);
    EXPECT_DOUBLE_EQ(iniFloat(task, "y3"), 7499997.25);
    EXPECT_DOUBLE_EQ(iniFloat(task, "x1"), 5600410.75 - 0.8 * h);
    EXPECT_DOUBLE_EQ(iniFloat(task, "y2"), 7499997.25 + 0.5 * w);
    // RcfCorner counts corners from 0 while the ini keys run from 1 to 4; its last argument picks
    // x when true and y when false.
    for (int k = 0; k < 4; ++k) {
        SCOPED_TRACE(k + 1);
        EXPECT_NEAR(iniFloat(task, "x" + std::to_string(k + 1)), RcfCorner(p.XTop, p.YLeft, p.Height, p.Width, k, true), 1e-6);
        EXPECT_NEAR(iniFloat(task, "y" + std::to_string(k + 1)), RcfCorner(p.XTop, p.YLeft, p.Height, p.Width, k, false), 1e-6);
    }
}

// The sheet's TIFF as tiffinfo and gdalinfo read it: its bytes are those of
// data/sheettiff/sheet.tif, whose reports make_reference.sh wrote.
TEST_F(SheetTest, SheetTiffIsGroupFourAt300DpiForTiffinfoAndGdalinfo) {
    const std::string cit = writeCit("sheet.cit", 53, 31);
    std::string error;
    ASSERT_EQ(ImportCitSheet(env_, "146501_1.0007", cit, 10.5, -3.25, error), CitSheetStatus::Done) << error;
    const std::string written = env_.ProjectDir + "/SWDE/146501_1.0007.TIF";
    const std::string data = std::string(KAVRO_SOURCE_DIR) + "/cadastre/tests/data/sheettiff/";
    const auto bytes = [](const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    const std::string tiff = bytes(written);
    ASSERT_FALSE(tiff.empty());
    // The stored reports describe sheet.tif, so they hold for the new TIFF only while the two are
    // byte for byte equal. Changing the pattern in writeCit or the size used here therefore calls
    // for new reference files.
    if (tiff != bytes(data + "sheet.tif")) {
        // Kept for make_reference.sh.
        const char* scratch = std::getenv("KAVRO_TEST_BINARY_DIR");
        const std::string kept = scratch && *scratch ? std::string(scratch) + "/sheet.tif" : written;
        // Copied out because the fixture's temporary folder is deleted when the test ends.
        if (kept != written) fs::copy_file(written, kept, fs::copy_options::overwrite_existing);
        ADD_FAILURE() << "the sheet's TIFF changed: copy " << kept << " over sheet.tif and run make_reference.sh";
    }
    const std::string tiffinfo = bytes(data + "sheet.tiffinfo.txt");
    for (const char* line : {"Image Width: 53 Image Length: 31", "Resolution: 300, 300 pixels/inch", "Bits/Sample: 1",
                             "Compression Scheme: CCITT Group 4"})
        EXPECT_NE(tiffinfo.find(line), std::string::npos) << line;
    EXPECT_NE(bytes(data + "sheet.gdalinfo.txt").find("Size is 53, 31"), std::string::npos);
}

// A world file gives the centre of the first pixel, not its outer corner, so the text is half a
// pixel in: 7500000 + 0.25 and 5600400 - 0.4 = 5600399.6. WorldTextIntoRcf has to take that half
// pixel back, or the sheet would drift on each conversion.
TEST(SwdeSheetWorldFile, ShiftsOfZeroKeepTheFilesCorner) {
    kavro::raster::CitImageInfo info;
    info.UpperLeftEasting = 7500000;
    info.UpperLeftNorthing = 5600400;
    info.ColumnPixelSize = 0.5;
    info.RowPixelSize = 0.8;
    const std::string text = kavro::raster::CitWorldFileText(info, 0, 0);
    EXPECT_EQ(text,
              "0.500000000000000\n0.000000000000000\n0.000000000000000\n-0.800000000000000\n"
              "7500000.250000000000000\n5600399.600000000000000\n");
    const RasterPlacement p = WorldTextIntoRcf(text, 10, 10);
    EXPECT_NEAR(p.XTop, 5600400, 1e-9);
    EXPECT_NEAR(p.YLeft, 7500000, 1e-9);
}

TEST_F(SheetTest, FailedCitStepsLeaveNoRcfTiffOrCorners) {
    const int w = 40, h = 20;
    const std::string good = writeCit("good.cit", w, h);
    std::string bytes;
    {
        std::ifstream in(good, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        bytes = s.str();
    }
    std::string runLength = bytes;
    runLength[4] = 9;
    std::ofstream(file("rle.cit"), std::ios::binary) << runLength;
    // Keeps 1024 bytes of header and only 12 of image data, so the parameters still read correctly
    // and the failure comes later, in decoding. That is why this case expects BadConversion and
    // not BadParameters.
    std::ofstream(file("cut.cit"), std::ios::binary) << bytes.substr(0, 1024 + 12);

    struct Case {
        const char* what;
        std::string path;
        // When false, the converter reports failure without running, so no RCF is produced.
        bool rcfWritten;
        CitSheetStatus status;
        // Text the message must contain, not the whole message; the last case looks for the raster
        // name in it.
        const char* error;
    };
    const Case cases[] = {
        {"run-length data", file("rle.cit"), true, CitSheetStatus::BadParameters, kCitParametersError},
        {"no such file", file("none.cit"), true, CitSheetStatus::BadParameters, kCitParametersError},
        {"data cut short", file("cut.cit"), true, CitSheetStatus::BadConversion, kCitConversionError},
        {"the RCF not written", good, false, CitSheetStatus::RcfNotWritten, "146501_1-0001"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The override goes into a copy because it calls env_.ConvertToRcf; assigned to env_
        // itself, it would call itself without end.
        SheetEnvironment env = env_;
        const bool rcfWritten = c.rcfWritten;
        env.ConvertToRcf = [&](const std::string& bmp, const std::string& world, const std::string& rcf,
                               const std::string& caption) { return rcfWritten && env_.ConvertToRcf(bmp, world, rcf, caption); };
        std::string error;
        EXPECT_EQ(ImportCitSheet(env, "146501_1.0001", c.path, 0, 0, error), c.status);
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
        EXPECT_FALSE(fs::exists(env_.RasterFolder + "/146501_1-0001.rcf"));
        EXPECT_FALSE(fs::exists(SheetTiffPath(env_.ProjectDir, "146501_1.0001")));
        EXPECT_EQ(ini("146501_1.0001", "x1"), "");
    }
}

// Grey and colour pixels are cut at half luminance.
TEST(SwdeSheetTiff, GreyAndColourCutAtHalfLuminance) {
    QTemporaryDir tmp;
    const QRgb colours[] = {qRgb(127, 127, 127), qRgb(128, 128, 128), qRgb(255, 0, 0), qRgb(0, 255, 0),
                            qRgb(0, 0, 255), qRgb(255, 255, 0), qRgb(0, 0, 0), qRgb(255, 255, 255)};
    // The greys fix the cut between 127, black, and 128, white. With the usual 0.299, 0.587 and
    // 0.114 weights, red is about 76, green 150, blue 29 and yellow 226. A plain average would put
    // green at 85 and turn it black, so this row also guards the weighting.
    const bool black[] = {true, false, true, false, true, false, true, false};
    QImage img(8, 3, QImage::Format_RGB888);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 8; ++x) img.setPixel(x, y, colours[x]);
    const std::string bmp = tmp.path().toStdString() + "/c.bmp", tif = tmp.path().toStdString() + "/c.tif";
    ASSERT_TRUE(img.save(QString::fromStdString(bmp), "BMP"));
    std::string error;
    ASSERT_TRUE(WriteSheetTiff(bmp, tif, error)) << error;
    const TiffFacts t = readTiff(tif);
    ASSERT_EQ(t.h, 3u);
    for (int x = 0; x < 8; ++x) EXPECT_EQ(t.black[2][static_cast<std::size_t>(x)], black[x]) << x;

    // An unreadable source must not leave an output file behind.
    EXPECT_FALSE(WriteSheetTiff(tmp.path().toStdString() + "/none.bmp", tif + "2", error));
    EXPECT_FALSE(fs::exists(tif + "2"));
}

// The fitted form: the TIFF and the corners come from the task's RCF.
TEST_F(SheetTest, FittedSheetTakesTiffAndCornersFromTheRcf) {
    const std::string task = "141201_1.0001.AR_2";
    QImage img(30, 20, QImage::Format_RGB888);
    img.fill(Qt::white);
    // Draws a diagonal that wraps after 20 rows, one black pixel per column: x = 25 lands on row
    // 5. That makes 30 black pixels, of which the later check asks for more than 20.
    for (int x = 0; x < 30; ++x) img.setPixel(x, x % 20, qRgb(0, 0, 0));
    const std::string bmp = file("fit.bmp"), world = file("fit.tfw");
    ASSERT_TRUE(img.save(QString::fromStdString(bmp), "BMP"));
    // Pixels of 2 units with the first centre at 6500001, 5400039 put the upper left corner at
    // 6500000, 5400040. The 30 by 20 image then reaches 6500060 to the east and 5400000 to the
    // south, the values expected in the ini below.
    std::ofstream(world) << "2\n0\n0\n-2\n6500001\n5400039\n";
    fs::create_directories(env_.RasterFolder);
    // The RCF must bear the name SheetRasterName gives, since FittedSheetOutputs receives only the
    // task and finds the raster from it.
    const std::string rcf = env_.RasterFolder + "/" + SheetRasterName(task) + ".rcf";
    ASSERT_EQ(BitmapToRcf(bmp, world, rcf, "", 2), WarpStatus::Done);

    std::string error;
    ASSERT_TRUE(FittedSheetOutputs(env_, task, error)) << error;
    const TiffFacts t = readTiff(SheetTiffPath(env_.ProjectDir, task));
    ASSERT_EQ(t.compression, COMPRESSION_CCITTFAX4);
    EXPECT_FLOAT_EQ(t.xres, 300);
    ASSERT_GT(t.h, 0u);
    int blacks = 0;
    for (const auto& row : t.black)
        for (bool b : row) blacks += b;
    EXPECT_GT(blacks, 20);
    EXPECT_NEAR(iniFloat(task, "x3"), 5400040, 1e-6);
    EXPECT_NEAR(iniFloat(task, "y3"), 6500000, 1e-6);
    EXPECT_NEAR(iniFloat(task, "x1"), 5400000, 1e-6);
    EXPECT_NEAR(iniFloat(task, "y4"), 6500060, 1e-6);

    // Without the RCF: nothing.
    std::string why;
    EXPECT_FALSE(FittedSheetOutputs(env_, "141201_1.0009", why));
    EXPECT_FALSE(fs::exists(SheetTiffPath(env_.ProjectDir, "141201_1.0009")));
}
