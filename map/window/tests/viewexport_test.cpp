// The raster export: its size and placement follow the map's scale and the
// resolution, a TIFF drawn in bands is the same picture as one drawn whole,
// a save that fails leaves neither the raster nor its world file, and the
// dialog's values.
#include "map/window/viewexport.h"
#include "map/window/rasterexport.h"

#include <gtest/gtest.h>

#include <tiffio.h>

#include <QImage>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

#include "core/store/Ttabele.h"
#include "map/control/mapcontroller.h"
#include "core/services/textformat.h"
#include "map/sheets/sheets.h"
#include "map/control/tests/window_fixture.h"
#include "platform/ini/inifile.h"
#include "platform/ui/ui.h"
#include "raster/g4writer.h"
#include "raster/georef.h"

using namespace kavro::mapwindow;
using window_test::WindowFixture;

namespace {

// A TIFF as read back: the tags the tests check and the decoded scanlines. A file that cannot be
// opened leaves width 0 and no rows, and a scanline that fails ends the list early, so comparing
// rows.size() with the expected height also finds a damaged file.
struct Picture {
    std::uint32_t width = 0, height = 0;
    std::uint16_t samples = 0, bits = 0, compression = 0;
    float dpi = 0;
    std::vector<std::vector<std::uint8_t>> rows;
};

Picture readTiff(const std::string& file) {
    Picture p;
    TIFF* t = TIFFOpen(file.c_str(), "r");
    if (!t) return p;
    TIFFGetField(t, TIFFTAG_IMAGEWIDTH, &p.width);
    TIFFGetField(t, TIFFTAG_IMAGELENGTH, &p.height);
    // These tags may be absent from a valid TIFF; the defaulted call then fills in the standard's
    // value, such as one sample and one bit, where the plain call would leave the field as it was.
    TIFFGetFieldDefaulted(t, TIFFTAG_SAMPLESPERPIXEL, &p.samples);
    TIFFGetFieldDefaulted(t, TIFFTAG_BITSPERSAMPLE, &p.bits);
    TIFFGetFieldDefaulted(t, TIFFTAG_COMPRESSION, &p.compression);
    TIFFGetField(t, TIFFTAG_XRESOLUTION, &p.dpi);
    std::vector<std::uint8_t> row(static_cast<std::size_t>(TIFFScanlineSize64(t)));
    for (std::uint32_t r = 0; r < p.height; ++r) {
        if (TIFFReadScanline(t, row.data(), r, 0) != 1) break;
        p.rows.push_back(row);
    }
    TIFFClose(t);
    return p;
}

// Exports a square and a slanted line from a small map, with the messages recorded in ui_. The
// rectangle used again and again is X from -2 to 0 and Y from 0 to 3; X runs north and Y runs
// east, so the picture is 3 m wide and 2 m high.
class ViewExport : public WindowFixture {
protected:
    void SetUp() override {
        WindowFixture::SetUp();
        previousUi_ = kavro::ui::install(&ui_);
        addLayer(1, 1, drawmap_test::kRed, drawmap_test::kWide);
        // A square of 0.2 to 1.0 m, and a line across the whole exported area.
        addObject('z', 1, {{20, 20}, {100, 20}, {100, 100}, {20, 100}});
        addObject('o', 1, {{0, 150}, {290, 10}});
    }
    void TearDown() override {
        // Taken back before the base class cleans up, so that nothing after this test can reach
        // ui_ once it is destroyed.
        kavro::ui::install(previousUi_);
        WindowFixture::TearDown();
    }
    std::string file(const std::string& name) { return project() + "/" + name; }

    kavro::ui::ScriptedUi ui_;
    kavro::ui::UserInterface* previousUi_ = nullptr;
};

std::string readText(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// What gdalinfo says of a raster: its size and the corners of its picture
// (easting, northing), from the raster beside its world file.
struct GdalCorners {
    bool ok = false;
    long width = 0, height = 0;
    double ulE = 0, ulN = 0, lrE = 0, lrN = 0;
};

GdalCorners gdalinfo(const std::string& file) {
    GdalCorners g;
    // With PAM switched off GDAL leaves no .aux.xml beside the raster. Error output is joined to
    // the normal output and read with it.
    const std::string command = "GDAL_PAM_ENABLED=NO gdalinfo -nomd -norat -noct '" + file + "' 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return g;
    std::string out;
    char buf[512];
    while (std::fgets(buf, sizeof buf, pipe)) out += buf;
    // The output has been read to its end before pclose waits for the program. The exit status
    // counts: when gdalinfo fails, ok stays false whatever was printed.
    if (pclose(pipe) != 0) return g;
    // "Size is 48, 32", "Upper Left  ( 3550110.080, 5999255.790) ...".
    const auto after = [&](const char* label) -> const char* {
        const std::size_t at = out.find(label);
        // Points into out just behind the label, so out must not change while the pointers below
        // are in use.
        return at == std::string::npos ? nullptr : out.c_str() + at + std::strlen(label);
    };
    const char* sizeAt = after("Size is ");
    const bool size = sizeAt && std::sscanf(sizeAt, "%ld, %ld", &g.width, &g.height) == 2;
    const char* ulAt = after("Upper Left");
    const bool ul = ulAt && std::sscanf(ulAt, " ( %lf , %lf", &g.ulE, &g.ulN) == 2;
    const char* lrAt = after("Lower Right");
    const bool lr = lrAt && std::sscanf(lrAt, " ( %lf , %lf", &g.lrE, &g.lrN) == 2;
    g.ok = size && ul && lr;
    return g;
}

}  // namespace

TEST_F(ViewExport, SizeFollowsScaleAndResolution) {
    MapController& c = open();
    // RenderMapToRaster is given no scale and goes by the map's. The 60 by 40 pixels below hold
    // only for 1:500.
    ASSERT_EQ(c.Table().MapScale, 500);
    struct Case {
        double scale;
        int dpi;
        double xMin, yMin, xMax, yMax;
        std::int64_t width, height;
    };
    // 1:500 at 254 dpi: 5 cm a pixel. 1:500 at 200 dpi over 100 m by 50 m:
    // 1574.8 and 787.4 pixels, rounded.
    for (const Case& k : {Case{500, 254, -2, 0, 0, 3, 60, 40}, Case{1000, 300, 0, 0, 100, 100, 1181, 1181},
                          Case{500, 200, 0, 0, 50, 100, 1575, 787}}) {
        // Width comes from the Y span and height from the X span. For 1:1000 at 300 dpi a pixel is
        // 25.4 / 300 mm on paper and 8.467 cm on the ground, so 100 m give 1181.1, rounded to
        // 1181.
        const RasterSize s = RasterSizeFor(k.scale, k.dpi, k.xMin, k.yMin, k.xMax, k.yMax);
        EXPECT_EQ(s.Width, k.width) << k.scale << " " << k.dpi;
        EXPECT_EQ(s.Height, k.height) << k.scale << " " << k.dpi;
    }
    RasterExportParameters p;
    p.Dpi = 254;
    const std::string tif = file("view.tif");
    ASSERT_TRUE(RenderMapToRaster(c, tif, p, -2, 0, 0, 3));
    const Picture pic = readTiff(tif);
    EXPECT_EQ(pic.width, 60u);
    EXPECT_EQ(pic.height, 40u);
    EXPECT_EQ(pic.samples, 3);
    EXPECT_EQ(pic.dpi, 254.0f);
    EXPECT_FALSE(std::filesystem::exists(file("view.tfw"))) << "the world file is the dialog's to write";
}

// The expected rows follow one rule: budget / width whole rows, rounded up to a common multiple of
// 8 and the spacing, then held between 1 and the height. Budget 60 * 7 at width 60 is 7 rows:
// spacing 2 gives 8, spacing 6 gives 24, spacing 10 gives 40. With 65 rows and spacing 8 the
// result is 72, so a band may exceed the budget. The last two cases show the bounds: 24 is cut to
// 5, and a height of 0 still gives 1.
TEST_F(ViewExport, BandRowsAreWholeHatchPeriodsWithinTheBudget) {
    struct Case {
        int width, height;
        std::int64_t budget, spacing;
        int rows;
    };
    for (const Case& k : {Case{60, 40, 60 * 7, 2, 8}, Case{60, 40, 60 * 7, 6, 24}, Case{60, 40, 60 * 7, 10, 40},
                          Case{100, 1000, 100 * 64, 8, 64}, Case{100, 1000, 100 * 65, 8, 72},
                          Case{100, 1000, 1, 1, 8}, Case{1 << 20, 5, 1000, 3, 5}, Case{10, 0, 100, 2, 1}}) {
        SCOPED_TRACE(testing::Message() << k.width << "x" << k.height << " budget " << k.budget << " spacing "
                                        << k.spacing);
        EXPECT_EQ(BandRows(k.width, k.height, k.budget, k.spacing), k.rows);
    }
}

TEST_F(ViewExport, BandsMakeTheSamePictureAsOnePiece) {
    // Two hatched areas across the band edges: one with the canvas's hatch
    // brushes, one with hatch lines at a spacing of 6 pixels; texts.
    addLayer(2, 2, drawmap_test::kBlue, drawmap_test::kThin, "", true, false, 7);
    addLayer(3, 3, drawmap_test::kGreen, drawmap_test::kThin, "", true, false, 4);
    addObject('z', 2, {{10, 10}, {280, 30}, {60, 190}});
    addObject('z', 3, {{150, 60}, {290, 60}, {290, 195}, {150, 195}});
    // A text of the program's vector font 1 m high across several bands, and a turned one.
    addText(1, {20, 150}, "KAVRO 7", 0, 1.0);
    addText(1, {160, 120}, "WX", 300, 0.8);
    for (double density : {-1.0, 0.15}) {
        options_.FillDensity = density;
        close();
        MapController& c = open();
        for (int mode : {1, 2, 3}) {
            SCOPED_TRACE(testing::Message() << "density " << density << ", mode " << mode);
            RasterExportParameters whole;
            whole.Dpi = 254;
            whole.ColourMode = mode;
            RasterExportParameters banded = whole;
            // At 60 pixels a row this budget holds 7 of the 40 rows, which asks for drawing in
            // bands. Hatch lines or letters that restarted at a band's edge would make the rows
            // differ from the whole picture.
            banded.MaxBandPixels = 60 * 7;
            ASSERT_TRUE(RenderMapToRaster(c, file("whole.tif"), whole, -2, 0, 0, 3));
            ASSERT_TRUE(RenderMapToRaster(c, file("banded.tif"), banded, -2, 0, 0, 3));
            const Picture a = readTiff(file("whole.tif")), b = readTiff(file("banded.tif"));
            ASSERT_EQ(a.rows.size(), 40u);
            // The colour modes as the file shows them: 1 is three samples of 8 bits, 2 one sample
            // of 8 bits, 3 a single bit a pixel.
            EXPECT_EQ(a.bits, mode == 3 ? 1 : 8);
            EXPECT_EQ(a.samples, mode == 1 ? 3 : 1);
            ASSERT_EQ(b.rows.size(), a.rows.size());
            for (std::size_t r = 0; r < a.rows.size(); ++r) EXPECT_EQ(a.rows[r], b.rows[r]) << "row " << r;
            // Something was drawn: not every row is the background.
            int drawn = 0;
            // Counts bytes, not pixels: a pure red pixel in mode 1 counts as two, while in mode 3
            // one byte covers up to eight pixels. White is 0xFF in both depths.
            for (const auto& row : a.rows)
                for (std::uint8_t byte : row) drawn += byte != 0xFF;
            EXPECT_GT(drawn, 200);
        }
    }
}

TEST_F(ViewExport, CompressionsTheFormatTakesAreWritten) {
    MapController& c = open();
    struct Case {
        int compression, mode;
        std::uint16_t tag;
    };
    // The fax compressions encode one-bit pictures, hence mode 3 for 4 and 2. The first number is
    // TiffCompression's own numbering; it agrees with libtiff's tag for 5 and 4 only.
    for (const Case& k : {Case{5, 1, COMPRESSION_LZW}, Case{7, 2, COMPRESSION_PACKBITS}, Case{4, 3, COMPRESSION_CCITTFAX4},
                          Case{2, 3, COMPRESSION_CCITTFAX3}, Case{6, 1, COMPRESSION_JPEG}}) {
        SCOPED_TRACE(k.compression);
        RasterExportParameters p;
        p.Dpi = 254;
        p.TiffCompression = k.compression;
        p.ColourMode = k.mode;
        ASSERT_TRUE(RenderMapToRaster(c, file("c.tif"), p, -2, 0, 0, 3));
        const Picture pic = readTiff(file("c.tif"));
        EXPECT_EQ(pic.compression, k.tag);
        EXPECT_EQ(pic.rows.size(), 40u);
    }
    EXPECT_TRUE(ui_.shown().empty());
}

TEST_F(ViewExport, AFailedSaveLeavesNoFileAndNoWorldFile) {
    MapController& c = open();
    struct Case {
        const char* name;
        int type, compression, mode;
        const char* file;
    };
    for (const Case& k : {Case{"fax compression of a colour picture", 1, 4, 1, "fax.tif"},
                          Case{"a folder that does not exist", 1, 0, 1, "no/such/dir.tif"},
                          Case{"a PNG into a folder that does not exist", 2, 0, 1, "no/such/dir.png"}}) {
        SCOPED_TRACE(k.name);
        ui_.clear();
        RasterExportForm f;
        f.XMin = -2;
        f.YMin = 0;
        f.XMax = 0;
        f.YMax = 3;
        f.DpiText = "254";
        f.Format = k.type;
        f.TiffCompression = k.compression;
        f.Colours = k.mode;
        f.FileName = file(k.file);
        // The world file is asked for, so its absence afterwards is due to the failed save and not
        // to the form's settings.
        f.WorldFile = true;
        EXPECT_FALSE(RunRasterExport(c, f));
        EXPECT_FALSE(std::filesystem::exists(f.FileName));
        EXPECT_FALSE(std::filesystem::exists(WorldFileName(f.FileName, k.type)));
        ASSERT_EQ(ui_.shown().size(), 1u);
        EXPECT_EQ(ui_.shown()[0].message.caption, "ERROR");
        EXPECT_EQ(ui_.shown()[0].message.icon, kavro::ui::Icon::Error);
        EXPECT_EQ(ui_.shown()[0].message.text.find("zakończony"), std::string::npos);
    }
    // Too large for a format drawn in one piece: refused before anything is drawn.
    ui_.clear();
    RasterExportParameters p;
    p.Dpi = 254;
    p.FileType = 2;
    // The picture would have 60 x 40 = 2400 pixels against a limit of 100. A PNG is drawn in one
    // piece, so there are no bands to fall back on and the call must fail.
    p.MaxImagePixels = 100;
    EXPECT_FALSE(RenderMapToRaster(c, file("big.png"), p, -2, 0, 0, 3));
    EXPECT_FALSE(std::filesystem::exists(file("big.png")));
    ASSERT_EQ(ui_.shown().size(), 1u);
    EXPECT_EQ(ui_.shown()[0].message.caption, "ERROR");
}

TEST_F(ViewExport, TheWorldFilePlacesTheRasterOnTheRectangle) {
    MapController& c = open();
    struct Case {
        int format;
        bool wld;
        const char* raster;
        const char* world;
    };
    for (const Case& k : {Case{1, false, "w.tif", "w.tfw"}, Case{2, false, "w.png", "w.pgw"},
                          Case{3, false, "w.jpg", "w.jgw"}, Case{4, false, "w.bmp", "w.bpw"},
                          Case{5, false, "w.pdf", "w.tfw"}, Case{2, true, "v.png", "v.wld"}}) {
        SCOPED_TRACE(k.raster);
        ui_.clear();
        // Formats 1 and 5 both write w.tfw; removing it first keeps the TIFF's file from passing
        // as the PDF's.
        std::filesystem::remove(file(k.world));
        RasterExportForm f;
        // 1:500 at 200 dpi: 63.5 mm a pixel; 3.05 m by 2.01 m is 48.03 by
        // 31.65 pixels, drawn as 48 by 32: the world file gives the drawn
        // pixel, not the rectangle over the rounded size.
        f.XMin = 5999255.79 - 2.01;
        f.YMin = 3550110.08;
        f.XMax = 5999255.79;
        f.YMax = 3550110.08 + 3.05;
        f.DpiText = "200";
        f.Format = k.format;
        f.WldExtension = k.wld;
        f.FileName = file(k.raster);
        ASSERT_TRUE(RunRasterExport(c, f));
        ASSERT_EQ(ui_.shown().size(), 1u);
        EXPECT_EQ(ui_.shown()[0].message.text, "Eksport do pliku rastrowego zakończony!");
        ASSERT_EQ(WorldFileName(f.FileName, k.format, k.wld), file(k.world));
        WorldFile w;
        ASSERT_TRUE(ReadWorldFile(file(k.world), w));
        // 48 and 32 are the drawn pixel counts, and the far edges follow from them: 32 * 0.0635 =
        // 2.032 m downwards, 22 mm beyond the rectangle's 2.01, and 48 * 0.0635 = 3.048 m to the
        // right, 2 mm short of 3.05. Both stay within half a pixel, 31.75 mm.
        const RasterGeoref g = GeorefFromWorldFile(w, 48, 32);
        EXPECT_NEAR(g.placement.XTop, f.XMax, 1e-6);
        EXPECT_NEAR(g.placement.YLeft, f.YMin, 1e-6);
        EXPECT_NEAR(g.placement.XTop - g.placement.Height, f.XMax - 32 * 0.0635, 1e-6) << "lower edge";
        EXPECT_NEAR(g.placement.YLeft + g.placement.Width, f.YMin + 48 * 0.0635, 1e-6) << "right edge";
        EXPECT_LE(std::abs(g.placement.XTop - g.placement.Height - f.XMin), 0.0635 / 2);
        EXPECT_LE(std::abs(g.placement.YLeft + g.placement.Width - f.YMax), 0.0635 / 2);
        EXPECT_FALSE(g.Rotated);
        // The file itself holds the centre of the upper-left pixel.
        std::ifstream in(file(k.world));
        std::vector<double> v(6);
        for (double& x : v) in >> x;
        // The first and fourth values are the pixel's size, the fourth negative because rows run
        // south while northing grows north. The last two are easting and northing of a pixel
        // centre, so half a pixel separates them from the rectangle's corner.
        EXPECT_NEAR(v[0], 0.0635, 1e-12);
        EXPECT_NEAR(v[3], -0.0635, 1e-12);
        EXPECT_NEAR(v[4], f.YMin + 0.0635 / 2, 1e-6);
        EXPECT_NEAR(v[5], f.XMax - 0.0635 / 2, 1e-6);
    }
    // Without the world file asked for, none is written.
    std::filesystem::remove(file("w.tfw"));
    RasterExportForm f;
    f.XMin = -2;
    f.XMax = 0;
    f.YMax = 3;
    f.WorldFile = false;
    f.FileName = file("w.tif");
    ASSERT_TRUE(RunRasterExport(c, f));
    // w.tfw was removed above, so finding it here would mean that this export wrote it.
    EXPECT_FALSE(std::filesystem::exists(file("w.tfw")));
}

TEST_F(ViewExport, DialogValuesReadTheirTexts) {
    struct Number {
        const char* text;
        int dpi, quality;
    };
    // Only whole numbers count, with blanks around them allowed: 12.5 falls back like abc, to 100
    // dpi and quality 75. Out of range the two differ: the quality is clamped, 300 to 100 and 0 to
    // 1, while a resolution too low, such as 9, becomes 100.
    for (const Number& k : {Number{"300", 300, 100}, Number{"9", 100, 9}, Number{"", 100, 75}, Number{"abc", 100, 75},
                            Number{" 72 ", 72, 72}, Number{"12.5", 100, 75}, Number{"0", 100, 1}}) {
        EXPECT_EQ(DpiOf(k.text), k.dpi) << "'" << k.text << "'";
        EXPECT_EQ(JpegQualityOf(k.text), k.quality) << "'" << k.text << "'";
    }
    struct Name {
        const char* typed;
        int current;
        int format;
        const char* shown;
    };
    for (const Name& k : {Name{"a.TIFF", 2, 1, "a.TIFF"}, Name{"a.jpeg", 1, 3, "a.jpeg"}, Name{"a.Png", 1, 2, "a.Png"},
                          Name{"a.bmp", 1, 4, "a.bmp"}, Name{"a.txt", 3, 3, "a.txt"}, Name{"a", 3, 3, "a.jpg"},
                          Name{"dir.d/a", 4, 4, "dir.d/a.bmp"}, Name{"", 1, 1, ""}}) {
        // A copy, because FormatOfFileName may change it: a name without an extension gets the
        // current format's, so "a" with format 3 becomes a.jpg. A known extension wins over the
        // current format, in capitals too; an unknown one, as in a.txt, stays and leaves the
        // format alone. The dot in dir.d belongs to the folder and does not count.
        std::string name = k.typed;
        EXPECT_EQ(FormatOfFileName(name, k.current), k.format) << k.typed;
        EXPECT_EQ(name, k.shown) << k.typed;
    }
    EXPECT_EQ(FileNameForFormat("x/a.jpeg", 2), "x/a.png");
    EXPECT_EQ(FileNameForFormat("x/a", 5), "x/a.pdf");
    RasterExportForm f;
    f.DpiText = "200";
    f.XMax = 50;
    f.YMax = 100;
    const RasterSize s = RasterSizeOf(f, 500);
    EXPECT_EQ(s.Width, 1575);
    EXPECT_EQ(s.Height, 787);
}

TEST_F(ViewExport, OtherFormatsOpenAtTheirSize) {
    MapController& c = open();
    for (int type : {2, 3, 4}) {
        SCOPED_TRACE(type);
        RasterExportParameters p;
        p.Dpi = 254;
        p.FileType = type;
        p.ColourMode = type == 4 ? 2 : 1;
        const std::string f = file("v" + std::to_string(type) + (type == 2 ? ".png" : type == 3 ? ".jpg" : ".bmp"));
        ASSERT_TRUE(RenderMapToRaster(c, f, p, -2, 0, 0, 3));
        const QImage img(QString::fromStdString(f));
        EXPECT_EQ(img.width(), 60);
        EXPECT_EQ(img.height(), 40);
    }
    RasterExportParameters pdf;
    pdf.Dpi = 254;
    pdf.FileType = 5;
    ASSERT_TRUE(RenderMapToRaster(c, file("v.pdf"), pdf, -2, 0, 0, 3));
    std::ifstream in(file("v.pdf"));
    std::string head(5, '\0');
    in.read(head.data(), 5);
    EXPECT_EQ(head, "%PDF-");
}

TEST_F(ViewExport, AnEmptyRectangleTakesTheMapsExtent) {
    MapController& c = open();
    const MapExtent e = c.Table().GetMapExtent();
    RasterExportParameters p;
    p.Dpi = 254;
    // An xMin of 1e20 marks the rectangle as not given; the zeros beside it are then ignored.
    ASSERT_TRUE(RenderMapToRaster(c, file("all.tif"), p, 1e20, 0, 0, 0));
    const Picture pic = readTiff(file("all.tif"));
    const RasterSize s = RasterSizeFor(500, 254, e.MinX, e.MinY, e.MaxX, e.MaxY);
    EXPECT_EQ(pic.width, static_cast<std::uint32_t>(s.Width));
    EXPECT_EQ(pic.height, static_cast<std::uint32_t>(s.Height));
    // The dialog opens on the same extent.
    const RasterExportForm f = InitialRasterExportForm(c);
    EXPECT_EQ(f.XMin, e.MinX);
    EXPECT_EQ(f.YMin, e.MinY);
    EXPECT_EQ(f.XMax, e.MaxX);
    EXPECT_EQ(f.YMax, e.MaxY);
    EXPECT_EQ(f.TiffCompression, 5);
    EXPECT_EQ(f.PdfCompression, 5);
}

// GDAL reads the rasters with their world files onto the exported
// rectangle: the same size and corners.
TEST_F(ViewExport, GdalPlacesTheExportedRasterOnTheRectangle) {
    if (access("/usr/bin/gdalinfo", X_OK) != 0) GTEST_SKIP() << "no /usr/bin/gdalinfo";
    MapController& c = open();
    struct Case {
        int format;
        bool wld;
        const char* name;
    };
    // The .wld case has a name of its own: beside g.png the g.pgw of the case before would remain,
    // and gdalinfo could take its placement from there.
    for (const Case& k : {Case{1, false, "g.tif"}, Case{2, false, "g.png"}, Case{2, true, "h.png"},
                          Case{3, false, "g.jpg"}}) {
        SCOPED_TRACE(k.name);
        RasterExportForm f;
        f.XMin = 5999255.79 - 2.01;
        f.YMin = 3550110.08;
        f.XMax = 5999255.79;
        f.YMax = 3550110.08 + 3.05;
        f.DpiText = "200";
        f.Format = k.format;
        f.WldExtension = k.wld;
        f.FileName = file(k.name);
        ASSERT_TRUE(RunRasterExport(c, f));
        const GdalCorners g = gdalinfo(f.FileName);
        ASSERT_TRUE(g.ok);
        const RasterSize s = RasterSizeOf(f, 500);
        EXPECT_EQ(g.width, s.Width);
        EXPECT_EQ(g.height, s.Height);
        // gdalinfo prints three decimals; the far corner is the drawn one.
        EXPECT_NEAR(g.ulE, f.YMin, 1e-3);
        EXPECT_NEAR(g.ulN, f.XMax, 1e-3);
        // The width is 48 drawn pixels: 48 * 0.0635 = 3.048 m from the left edge, not the 3.05 m
        // asked for. With a tolerance of 1 mm the two can be told apart.
        EXPECT_NEAR(g.lrE, f.YMin + s.Width * 0.0635, 1e-3);
        EXPECT_NEAR(g.lrN, f.XMax - s.Height * 0.0635, 1e-3);
    }
}

// The PDF's picture is kept lossless (Flate) unless "JPEG (tylko kolor)"
// is chosen.
TEST_F(ViewExport, OnlyTheJpegPdfCompressionStoresAJpegPicture) {
    MapController& c = open();
    for (int compression = 0; compression <= 5; ++compression) {
        SCOPED_TRACE(compression);
        RasterExportParameters p;
        p.Dpi = 254;
        p.FileType = 5;
        p.PdfCompression = compression;
        const std::string name = file("c" + std::to_string(compression) + ".pdf");
        ASSERT_TRUE(RenderMapToRaster(c, name, p, -2, 0, 0, 3));
        const std::string pdf = readText(name);
        ASSERT_EQ(pdf.substr(0, 5), "%PDF-");
        // DCTDecode is the PDF filter name for JPEG data and stands as plain text in the picture's
        // dictionary, so searching the bytes is enough. Of the values 0 to 5 only 4 may bring it
        // in.
        EXPECT_EQ(pdf.find("/DCTDecode") != std::string::npos, compression == 4);
    }
}

// The dialog's settings go to [Texp_raster_dlg] of opcje.ini beside the
// form-sheet export's and come back; what the file lacks or cannot give
// keeps the defaults.
TEST_F(ViewExport, TheDialogSettingsAreKeptInOpcjeIni) {
    const std::string ini = file("opcje.ini");
    {
        // The temporary stream is closed at the end of the statement, so the text is in the file
        // before the settings are written. marg.Text and the other section are entries this form
        // does not hold, and they must survive the write.
        std::ofstream(ini) << "[Texp_raster_dlg]\r\nmarg.Text=12\r\n[Ttool_dlg]\r\ncb_tab.Checked=True\r\n";
    }
    // Resolution, both compressions and the world file differ from their defaults (200 dpi, 5, 5
    // and on), so a read that did nothing could not pass the checks below.
    RasterExportForm saved;
    saved.DpiText = "250";
    saved.DpiPosition = 250;
    saved.TiffCompression = 7;
    saved.PdfCompression = 2;
    saved.SheetText = "513.124";
    saved.JpegQualityText = "40";
    saved.JpegQualityPosition = 40;
    saved.Format = 4;
    saved.Colours = 2;
    saved.WorldFile = false;
    WriteRasterExportSettings(ini, saved);
    const TIniFile kept(ini);
    EXPECT_EQ(kept.ReadString("Texp_raster_dlg", "marg.Text", ""), "12");
    EXPECT_EQ(kept.ReadString("Ttool_dlg", "cb_tab.Checked", ""), "True");
    // The format is stored as one key per radio button: 4 sets rb_bmp, and rb_tif is written as
    // False, so two buttons cannot both come back checked. Colour mode 2 is rbk2.
    EXPECT_EQ(kept.ReadString("Texp_raster_dlg", "rb_bmp.Checked", ""), "True");
    EXPECT_EQ(kept.ReadString("Texp_raster_dlg", "rb_tif.Checked", ""), "False");
    EXPECT_EQ(kept.ReadString("Texp_raster_dlg", "rbk2.Checked", ""), "True");
    EXPECT_EQ(kept.ReadString("Texp_raster_dlg", "u_dpi.Position", ""), "250");
    EXPECT_EQ(kept.ReadString("Texp_raster_dlg", "cb_pdf_compr.ItemIndex", ""), "2");

    RasterExportForm read;
    ReadRasterExportSettings(ini, read);
    EXPECT_EQ(read.DpiText, "250");
    EXPECT_EQ(read.DpiPosition, 250);
    EXPECT_EQ(read.TiffCompression, 7);
    EXPECT_EQ(read.PdfCompression, 2);
    EXPECT_EQ(read.SheetText, "513.124");
    EXPECT_EQ(read.JpegQualityText, "40");
    EXPECT_EQ(read.JpegQualityPosition, 40);
    EXPECT_EQ(read.Format, 4);
    EXPECT_EQ(read.Colours, 2);
    EXPECT_FALSE(read.WorldFile);

    // Values out of range, and no file at all.
    {
        // Opening the file again truncates it, so only these four keys remain. The list indexes 9
        // and -1 are outside their range and give the defaults, the position 5000 is cut to
        // kDpiArrowMax, and "yes" is not the "True" the dialog writes, so the default format
        // stays.
        std::ofstream(ini) << "[Texp_raster_dlg]\r\ncb_tif_compr.ItemIndex=9\r\ncb_pdf_compr.ItemIndex=-1\r\n"
                              "u_dpi.Position=5000\r\nrb_png.Checked=yes\r\n";
    }
    RasterExportForm odd;
    ReadRasterExportSettings(ini, odd);
    const RasterExportForm defaults;
    EXPECT_EQ(odd.TiffCompression, defaults.TiffCompression);
    EXPECT_EQ(odd.PdfCompression, defaults.PdfCompression);
    EXPECT_EQ(odd.DpiPosition, kDpiArrowMax);
    EXPECT_EQ(odd.Format, defaults.Format);
    EXPECT_TRUE(odd.WorldFile);
    RasterExportForm none;
    ReadRasterExportSettings(file("absent/opcje.ini"), none);
    EXPECT_EQ(none.DpiText, "200");
    EXPECT_EQ(none.TiffCompression, 5);
}

// "Wyznacz z godła >>": commas become points and the extent the sheet's,
// of either system; a designation of no sheet leaves the extent.
TEST_F(ViewExport, TheExtentOfASheetDesignation) {
    using kavro::map::SheetScheme;
    struct Case {
        const char* typed;
        const char* shown;
        bool named;
        SheetScheme scheme;
    };
    for (const Case& k : {Case{"513,124", "513.124", true, SheetScheme::Zones1965},
                          Case{"6,116,41", "6.116.41", true, SheetScheme::System2000},
                          Case{"7.166.20", "7.166.20", true, SheetScheme::System2000},
                          Case{"9,99", "9.99", false, SheetScheme::Zones1965}}) {
        SCOPED_TRACE(k.typed);
        RasterExportForm f;
        f.XMin = 1;
        f.YMin = 2;
        f.XMax = 3;
        f.YMax = 4;
        f.SheetText = k.typed;
        EXPECT_EQ(SetExtentFromSheet(f), k.named);
        EXPECT_EQ(f.SheetText, k.shown);
        // Starts as the form's own extent in the order south, west, north, east. For a named sheet
        // ParseSheetName replaces it; otherwise the checks below compare with 1, 2, 3, 4 and prove
        // that the form kept its extent.
        kavro::map::SheetExtent e{1, 2, 3, 4, 0};
        if (k.named) {
            ASSERT_TRUE(kavro::map::ParseSheetName(k.scheme, k.shown, e));
        }
        EXPECT_EQ(f.XMin, e.xSouth);
        EXPECT_EQ(f.YMin, e.yWest);
        EXPECT_EQ(f.XMax, e.xNorth);
        EXPECT_EQ(f.YMax, e.yEast);
        EXPECT_GT(f.XMax, f.XMin);
    }
}

// The raster of 100 m east by 50 m north at 1:500 and 200 dpi has
// 1575 x 787 pixels of 63.5 mm; the report shows its corners and sizes.
TEST_F(ViewExport, TheGeoreferenceAndTheReportOfTheRaster) {
    RasterExportForm f;
    f.XMin = 5000.5;
    f.XMax = 5050.5;
    f.YMin = 7000.25;
    f.YMax = 7100.25;
    const RasterGeoreference g = RasterGeoreferenceOf(f, 500);
    // The pixel is 25.4 / 200 mm times 500, that is 0.0635 m, and not the width over the rounded
    // count, 100 / 1575 = 0.06349. Width and height are likewise the rectangle's own 100 and 50 m,
    // not 1575 * 0.0635 = 100.0125.
    EXPECT_DOUBLE_EQ(g.PixelX, 0.0635);
    EXPECT_DOUBLE_EQ(g.PixelY, 0.0635);
    EXPECT_DOUBLE_EQ(g.Width, 100);
    EXPECT_DOUBLE_EQ(g.Height, 50);
    const std::vector<RasterReportLine> lines = RasterReportLines(f, 500, 2);
    const std::string rule(55, '-');
    const std::vector<RasterReportLine> want{
        {"PARAMETRY RASTRA", 10},
        {rule, 1},
        {"|       Opis      |        X        |        Y        |", 1},
        {rule, 1},
        {"^j\"2\"b\"0\"^", 5},
        {"|   Lewy górny róg|          5050.50|          7000.25|", 5},
        {"|   Lewy dolny róg|          5000.50|          7000.25|", 5},
        {"|  Prawy górny róg|          5050.50|          7100.25|", 5},
        {"|  prawy dolny róg|          5000.50|          7100.25|", 5},
        {rule, 1},
        {"^j\"0\"^", 5},
        {"Rozmiar piksela w osi X: " + FloatToText(15, 0.0635), 5},
        {"Rozmiar piksela w osi Y: " + FloatToText(15, 0.0635), 5},
        {"Szerokość rastra (skala AutoCad): 100.00", 5},
        {"Wysokość rastra (skala AutoCad): 50.00", 5}};
    ASSERT_EQ(lines.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(lines[i].Text, want[i].Text) << i;
        EXPECT_EQ(lines[i].Kind, want[i].Kind) << i;
    }
    EXPECT_EQ(lines[11].Text.substr(0, 35), "Rozmiar piksela w osi X: 0.06350000");
    // Coordinates too wide for their field are cut; absent ones are blank.
    EXPECT_EQ(FormatReportCoordinate(1234567890123456.0, 3), "1234567890123456.");
    // The field is 17 characters wide: 16 digits and the point fill it, so the three decimals
    // asked for above are lost, and a missing value gives 17 blanks.
    EXPECT_EQ(FormatReportCoordinate(1e20, 3), std::string(17, ' '));
    // No pixels: no pixel size.
    f.XMax = f.XMin;
    // Without an X span there is nothing to divide into pixels, so the size is kNoPixel and the
    // report's entry ends after its label.
    EXPECT_EQ(RasterGeoreferenceOf(f, 500).PixelX, kNoPixel);
    EXPECT_EQ(RasterReportLines(f, 500, 2)[11].Text, "Rozmiar piksela w osi X: ");
}

// A group 4 TIFF drawn in bands is the shared writer's file of the picture
// that the uncompressed black and white export holds, byte for byte.
TEST_F(ViewExport, Group4InBandsIsTheSharedWritersFileOfThePicture) {
    addLayer(2, 2, drawmap_test::kBlue, drawmap_test::kThin, "", true, false, 7);
    addObject('z', 2, {{10, 10}, {280, 30}, {60, 190}});
    addText(1, {20, 150}, "KAVRO 7", 0, 1.0);
    close();
    MapController& c = open();
    RasterExportParameters plain;
    plain.Dpi = 254;
    plain.ColourMode = 3;
    RasterExportParameters g4 = plain;
    g4.TiffCompression = 4;
    // Room for seven rows of the forty. OnBand counts the pieces, since a picture drawn in one go
    // would prove nothing about bands.
    g4.MaxBandPixels = 60 * 7;
    int bands = 0;
    g4.OnBand = [&] { ++bands; };
    ASSERT_TRUE(RenderMapToRaster(c, file("plain.tif"), plain, -2, 0, 0, 3));
    ASSERT_TRUE(RenderMapToRaster(c, file("g4.tif"), g4, -2, 0, 0, 3));
    EXPECT_GT(bands, 1);

    const Picture a = readTiff(file("plain.tif"));
    ASSERT_EQ(a.bits, 1);
    ASSERT_EQ(a.rows.size(), 40u);
    // The uncompressed file keeps white as 1; the group 4 writer black as 1.
    std::vector<std::vector<std::uint8_t>> black = a.rows;
    int drawn = 0;
    for (auto& row : black)
        for (std::uint8_t& byte : row) {
            // Flips the whole byte, spare bits included: 60 pixels take 8 bytes, and the last 4
            // bits lie beyond the width given to the encoder.
            byte = static_cast<std::uint8_t>(~byte);
            drawn += byte != 0;
        }
    EXPECT_GT(drawn, 50);
    // The encoder gets row y as a pointer into black, which therefore has to stay unchanged until
    // the call returns.
    const std::string expected = kavro::raster::EncodeG4Tiff(
        static_cast<int>(a.width), static_cast<int>(a.height),
        [&](int y) { return black[static_cast<std::size_t>(y)].data(); }, plain.Dpi);
    ASSERT_FALSE(expected.empty());
    std::ifstream in(file("g4.tif"), std::ios::binary);
    const std::string written{std::istreambuf_iterator<char>(in), {}};
    // Compared as a bool so that a mismatch prints the two sizes and not the binary contents.
    EXPECT_TRUE(written == expected) << written.size() << " bytes against " << expected.size();
    const Picture b = readTiff(file("g4.tif"));
    EXPECT_EQ(b.compression, COMPRESSION_CCITTFAX4);
    EXPECT_EQ(b.dpi, 254.0f);
}
