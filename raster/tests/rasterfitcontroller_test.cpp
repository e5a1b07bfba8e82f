/*
 * Drives RasterFitController as its window would: filling rows, loading rasters, computing fits,
 * printing, importing, zooming and building the cross grid. The fixture gives every test a
 * temporary program folder and a scripted user interface, where answers are queued before the call
 * that asks and messages are read back afterwards. FitEnvironment carries the paths and the
 * replaceable conversion steps, so most tests put in a function that records its arguments, and
 * one uses the real conversions. Raster coordinates follow the map: RasterX counts upwards from
 * the bottom edge of the picture and RasterY counts columns to the right.
 */
#include "raster/rasterfitcontroller.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

#include "platform/ini/inifile.h"
#include "platform/testsupport/qt_gui_environment.h"
#include "platform/ui/ui.h"
#include "core/reports/markup.h"
#include "core/reports/rtfconvert.h"
#include "raster/bmpreader.h"
#include "raster/citreader.h"
#include "raster/rasterfitpicture.h"
#include "raster/rcf.h"
#include "settings/paths.h"
#include "settings/reportoutput.h"
#include "settings/testsupport/programfolders.h"

namespace {

using namespace kavro::raster;
namespace fs = std::filesystem;

// Holds the folder, report output and scripted answers that the controllers of a test work with.
// Controllers are local to the test bodies, so they are destroyed, and their scratch files with
// them, before TearDown removes the folder.
class FitController : public ::testing::Test {
protected:
    void SetUp() override {
        std::string tmpl = std::string(KAVRO_TEST_BINARY_DIR) + "/fitctl-XXXXXX";
        ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
        dir_ = tmpl;
        fs::create_directories(dir_ + "/bin");
        fs::create_directories(dir_ + "/projekty/p1");
        // A global setting, so it has to point at this test's folder before a controller or report
        // path is used.
        ProgramDir = dir_;
    }
    void TearDown() override {
        fs::remove_all(dir_);
    }
    // Builds a new environment on each call, so a test can change its own copy. Output points into
    // the fixture, which therefore has to outlive the controllers. The raster folder is named here
    // but not created by SetUp.
    FitEnvironment env() {
        FitEnvironment e;
        e.Options.XYDecimals = 2;
        e.Options.ProjectFolder = "p1";
        e.ProjectsDir = dir_ + "/projekty";
        e.Output = &output_;
        e.RasterFolder = dir_ + "/raster";
        e.ResultsFile = dir_ + "/bin/wyniki.ras";
        return e;
    }
    // Makes row i (from 0) a complete point numbered i + 1. Active and the residuals keep what
    // they had, so a row made inactive before stays inactive.
    static void setRow(FitRows& rows, int i, double x, double y, double X, double Y) {
        TFitPoint& r = rows[static_cast<std::size_t>(i)];
        r.RasterNumber = std::to_string(i + 1);
        r.TerrainNumber = "T" + std::to_string(i + 1);
        r.RasterX = x;
        r.RasterY = y;
        r.TerrainX = X;
        r.TerrainY = Y;
    }
    // Writes a test picture whose colour tells the position: pixel (3, 4) is (30, 80, 200). In the
    // large pictures the values wrap at 256, since qRgb keeps eight bits per channel; those tests
    // use the size alone.
    std::string writePng(const std::string& name, int w, int h) {
        QImage img(w, h, QImage::Format_RGB32);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) img.setPixel(x, y, qRgb(10 * x, 20 * y, 200));
        const std::string path = dir_ + "/" + name;
        // EXPECT rather than ASSERT, because a GoogleTest ASSERT needs a function that returns
        // void.
        EXPECT_TRUE(img.save(QString::fromStdString(path), "PNG"));
        return path;
    }
    std::string dir_;
    ScopedProgramFolders folders_;
    TReportOutput output_;
    kavro::ui::ScriptedUi ui_;
    // Has to stand after ui_: members are destroyed in reverse order, so the installation ends
    // before the object it points to.
    kavro::ui::ScopedInstall install_{&ui_};
};

// Saves a task with gaps, reads it into a second controller and compares. Coordinates are written
// with XYDecimals places, so 5000.123 becomes 5000.12 in the file and also in the reopened row.
TEST_F(FitController, TaskKeepsEveryRowAndAsksBeforeReplacing) {
    RasterFitController c(env());
    setRow(c.Rows, 0, 100, 200, 5000.123, 6000.5);
    setRow(c.Rows, 1, 300, 400, 5100, 6100);
    // Row 3 empty; rows after it must survive.
    setRow(c.Rows, 4, 500, 600, 5200, 6200);
    c.Rows[4].Active = false;
    c.Rows[6].TerrainNumber = "only a number";
    c.Rows[99].RasterNumber = "last";
    c.Rows[99].RasterX = 7;
    c.Kind = FitKind::Affine;
    const std::string path = dir_ + "/zad.kal";
    ASSERT_TRUE(c.SaveTaskTo(path));
    // The file marks an affine task by Helm=0 in section T; a Helmert task has no section T, as
    // checked further down.
    EXPECT_EQ(TIniFile(path).ReadString("T", "Helm", "x"), "0");
    EXPECT_EQ(TIniFile(path).ReadString("1", "2", ""), "5000.12");

    RasterFitController d(env());
    ASSERT_TRUE(d.OpenTask(path));
    EXPECT_EQ(d.Kind, FitKind::Affine);
    EXPECT_EQ(d.TaskDefaultName(), "zad");
    // The rows that were filled, including one that is inactive, one with a terrain number alone
    // and the last row of the table.
    for (int i : {0, 1, 4, 6, 99}) {
        SCOPED_TRACE(i);
        const TFitPoint &a = d.Rows[static_cast<std::size_t>(i)], &b = c.Rows[static_cast<std::size_t>(i)];
        EXPECT_EQ(a.TerrainNumber, b.TerrainNumber);
        EXPECT_EQ(a.RasterNumber, b.RasterNumber);
        EXPECT_EQ(a.RasterX, b.RasterX);
        EXPECT_EQ(a.Active, b.Active);
    }
    EXPECT_EQ(d.Rows[0].TerrainX, 5000.12);
    EXPECT_FALSE(FitRowHasData(d.Rows[2]));

    // Replacing asks; No leaves the file as it was.
    c.Kind = FitKind::Helmert;
    ui_.queueAnswer(kavro::ui::Button::No);
    EXPECT_FALSE(c.SaveTaskTo(path));
    // One message in all shows that the first save, to a path that did not exist yet, asked
    // nothing.
    ASSERT_EQ(ui_.shown().size(), 1u);
    EXPECT_EQ(ui_.shown()[0].message.text, "Plik " + path + " istnieje. Zastąpić ?");
    EXPECT_EQ(TIniFile(path).ReadString("T", "Helm", "x"), "0");
    ui_.queueAnswer(kavro::ui::Button::Yes);
    EXPECT_TRUE(c.SaveTaskTo(path));
    // The affine section is gone, so saving replaces the whole content and does not merge into the
    // old file.
    EXPECT_FALSE(TIniFile(path).SectionExists("T"));
    // An emptied task empties the file.
    c.NewTask();
    ui_.queueAnswer(kavro::ui::Button::Yes);
    EXPECT_TRUE(c.SaveTaskTo(path));
    EXPECT_EQ(fs::file_size(path), 0u);
}

// Pointing at the picture enters a raster point in the first row that has no raster number and
// makes that row active. The rest of the test covers how inserting and deleting shift the rows,
// including the ends of the table.
TEST_F(FitController, PointingFillsTheFirstRowWithoutARasterNumber) {
    RasterFitController c(env());
    const std::string bmp = dir_ + "/a.bmp";
    std::string error;
    ASSERT_TRUE(ConvertPictureToBmp(writePng("a.png", 40, 30), bmp, error)) << error;
    ASSERT_TRUE(c.LoadRaster(bmp));
    EXPECT_EQ(c.RasterName(), "a");
    EXPECT_EQ(c.Caption(), "Wpasowanie rastra: a");
    EXPECT_EQ(c.DisplayedFile(), bmp);
    // A BMP is displayed from its own file; no scratch copy is made for it.
    EXPECT_TRUE(c.ScratchBitmap().empty());
    c.Rows[0].RasterNumber = "x";
    EXPECT_EQ(c.PointAt(5, 10), 1);
    EXPECT_EQ(c.Rows[1].RasterNumber, "2");
    EXPECT_EQ(c.Rows[1].RasterX, 20);  // height 30 minus row 10
    EXPECT_EQ(c.Rows[1].RasterY, 5);
    EXPECT_EQ(c.ActiveRow, 1);
    for (auto& r : c.Rows) r.RasterNumber = "n";
    // With every row numbered there is no free one, and the last row is overwritten. Its RasterX
    // is 30 - 2 = 28.
    EXPECT_EQ(c.PointAt(1, 2), 99);
    EXPECT_EQ(c.Rows[99].RasterNumber, "100");
    EXPECT_EQ(c.Rows[99].RasterX, 28);

    // Insert and delete on the last row only empty it.
    c.ActiveRow = 99;
    c.InsertRow();
    EXPECT_TRUE(c.Rows[99].RasterNumber.empty());
    // Inserting at the last row must not push anything upwards.
    EXPECT_EQ(c.Rows[98].RasterNumber, "n");
    c.Rows[99].RasterNumber = "z";
    c.DeleteRow();
    EXPECT_TRUE(c.Rows[99].RasterNumber.empty());
    c.ActiveRow = 0;
    c.Rows[1].RasterNumber = "second";
    // Deleting row 1 moves row 2 up into it; the insert that follows moves it back down and leaves
    // row 1 empty.
    c.DeleteRow();
    EXPECT_EQ(c.Rows[0].RasterNumber, "second");
    c.InsertRow();
    EXPECT_TRUE(c.Rows[0].RasterNumber.empty());
    EXPECT_EQ(c.Rows[1].RasterNumber, "second");
    // Deleting a point keeps Active and the residuals.
    c.ActiveRow = 1;
    c.Rows[1].Active = false;
    c.Rows[1].ResidualX = 0.5;
    c.DeletePoint();
    EXPECT_TRUE(c.Rows[1].RasterNumber.empty());
    EXPECT_EQ(c.Rows[1].RasterX, FitNoValue);
    EXPECT_FALSE(c.Rows[1].Active);
    EXPECT_EQ(c.Rows[1].ResidualX, 0.5);
}

// A picture that is not a BMP is converted to a scratch bitmap owned by the controller. Two
// controllers with the same picture open need different files, or closing one would take the
// other's picture away.
TEST_F(FitController, PicturesGoToAScratchBitmapOfTheirOwn) {
    const std::string png = writePng("skan.1.png", 7, 5);
    // Declared outside the block so that the paths can still be checked after both controllers are
    // destroyed.
    std::string s1, s2;
    {
        RasterFitController a(env()), b(env());
        ASSERT_TRUE(a.LoadRaster(png));
        ASSERT_TRUE(b.LoadRaster(png));
        s1 = a.ScratchBitmap();
        s2 = b.ScratchBitmap();
        EXPECT_NE(s1, s2);
        EXPECT_EQ(a.DisplayedFile(), s1);
        // The name ends at the first dot, not at the extension: skan.1.png gives skan.
        EXPECT_EQ(a.RasterName(), "skan");
        EXPECT_EQ(a.BitmapWidth(), 7);
        EXPECT_EQ(a.BitmapHeight(), 5);
        // No file with a fixed name is used, since two windows would overwrite it.
        EXPECT_FALSE(fs::exists(dir_ + "/bin/temp.bmp"));
        BmpReader r(s1);
        ASSERT_TRUE(r.valid()) << r.error();
        ASSERT_TRUE(r.ReadRow(4));
        // Red in the low byte: column 3 of the bottom row is (30, 80, 200).
        EXPECT_EQ(r.PixelColour(3), 30u | 80u << 8 | 200u << 16);
        // Loading another picture replaces the scratch file.
        ASSERT_TRUE(a.LoadRaster(png));
        EXPECT_FALSE(fs::exists(s1));
        // Takes the path of the new scratch file, so that the check after the block covers the
        // destructor and not the replacement just tested.
        s1 = a.ScratchBitmap();
    }
    EXPECT_FALSE(fs::exists(s1));
    EXPECT_FALSE(fs::exists(s2));

    // A file that is not a picture: an error, nothing loaded.
    RasterFitController c(env());
    // The temporary stream is closed at the end of this statement, so the text is on disk before
    // LoadRaster opens the file.
    std::ofstream(dir_ + "/zly.jpg") << "not a picture";
    EXPECT_FALSE(c.LoadRaster(dir_ + "/zly.jpg"));
    EXPECT_TRUE(c.RasterName().empty());
    ASSERT_EQ(ui_.shown().size(), 1u);
    EXPECT_EQ(ui_.shown()[0].message.caption, "Błąd");
}

// Both controllers write to the same results file and b does so last, so the file holds a Helmert
// fit. The report of a must still show its affine fit, which means it comes from a's LastFit and
// not from the file.
TEST_F(FitController, ReportShowsTheFitOfItsOwnWindow) {
    RasterFitController a(env()), b(env());
    for (int i = 0; i < 4; ++i) {
        setRow(a.Rows, i, 100.0 * i, 50.0 * (i % 2), 5000 + 10.0 * i, 6000 + 5.0 * (i % 2) + 0.01 * i);
        setRow(b.Rows, i, 100.0 * i, 70.0 * (i % 2) + i, 7000 + 20.0 * i, 3000 + 5.0 * (i % 2));
    }
    a.Kind = FitKind::Affine;
    ASSERT_TRUE(a.Compute(false));
    ASSERT_TRUE(b.Compute(false));  // Helmert, written to wyniki.ras last
    EXPECT_EQ(TIniFile(dir_ + "/bin/wyniki.ras").ReadString("RAS", "T", ""), "H");
    // Residual columns were refilled.
    EXPECT_NE(a.Rows[0].ResidualX, FitNoValue);

    ASSERT_TRUE(a.PrintReportCommand());
    EXPECT_FALSE(output_.ResultsJournal);
    const auto lines = ReadReportFile(ReportTempFile());
    std::vector<std::string> texts;
    for (const auto& l : lines) {
        std::string t;
        std::uint8_t k;
        // Lines that do not decode are left out, so the searches below run over the texts alone.
        if (DecodeReportLine(l, t, k)) texts.push_back(t);
    }
    auto has = [&](const std::string& s) { return std::find(texts.begin(), texts.end(), s) != texts.end(); };
    EXPECT_TRUE(has("Parametry transformacji (transformacja afiniczna)"));
    EXPECT_TRUE(has("a2=" + FitNumberText(a.LastFit->a2)));
    EXPECT_FALSE(has("Parametry transformacji (transformacja Helmerta)"));
    EXPECT_TRUE(fs::exists(ReportRtfFile()));
}

// Follows one controller through its failures: too few points fail without a message, while
// coincident or collinear points are reported. A failed computation leaves LastFit as it was.
TEST_F(FitController, ComputeMessagesAndFailures) {
    RasterFitController c(env());
    setRow(c.Rows, 0, 0, 0, 100, 100);
    EXPECT_FALSE(c.Compute(true));  // too few: silent
    EXPECT_TRUE(ui_.shown().empty());
    setRow(c.Rows, 1, 0, 0, 200, 300);
    EXPECT_FALSE(c.Compute(true));  // coincident raster points
    ASSERT_EQ(ui_.shown().size(), 1u);
    EXPECT_FALSE(c.LastFit.has_value());
    // The results file is written after a successful fit, so a failed first one leaves none.
    EXPECT_FALSE(fs::exists(dir_ + "/bin/wyniki.ras"));
    ui_.clear();
    // Moves the second point to (100, 0), which makes the two raster points distinct and the
    // Helmert fit solvable.
    c.Rows[1].RasterX = 100;
    ASSERT_TRUE(c.Compute(true));
    ASSERT_EQ(ui_.shown().size(), 1u);
    // rfind with position 0 tests for a prefix. The message has plain \n breaks, unlike the \r\n
    // in the texts of RasterFit.
    EXPECT_EQ(ui_.shown()[0].message.text.rfind("PARAMETRY WPASOWANIA RASTRA:\n" + std::string(55, '-') + "\nu = ", 0),
              0u);
    ui_.clear();
    // Collinear raster points give no affine fit, and say so.
    setRow(c.Rows, 2, 200, 0, 300, 500);
    c.Kind = FitKind::Affine;
    const double kept = c.LastFit->a2;
    EXPECT_FALSE(c.Compute(true));
    ASSERT_EQ(ui_.shown().size(), 1u);
    EXPECT_NE(ui_.shown()[0].message.text.find("jednej prostej"), std::string::npos);
    EXPECT_EQ(c.LastFit->a2, kept);
    EXPECT_FALSE(c.FitRasterCommand());
}

// FitRasterCommand computes the fit itself, as no Compute call comes before it, and then hands the
// work to Rotate. The recording function shows what it receives and whether it is called after a
// No.
TEST_F(FitController, FittingTheRasterAsksBeforeReplacingItsOutput) {
    FitEnvironment e = env();
    // Declared before the controller, because the function stored in its environment refers to
    // this list.
    std::vector<FitRotationRequest> runs;
    e.Rotate = [&](const FitRotationRequest& q) {
        runs.push_back(q);
        return true;
    };
    RasterFitController c(e);
    const std::string bmp = dir_ + "/mapa.bmp";
    std::string error;
    ASSERT_TRUE(ConvertPictureToBmp(writePng("m.png", 20, 10), bmp, error));
    ASSERT_TRUE(c.LoadRaster(bmp));
    setRow(c.Rows, 0, 0, 0, 100, 100);
    setRow(c.Rows, 1, 10, 0, 110, 100);
    c.Description = "opis";
    ASSERT_TRUE(c.FitRasterCommand());
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].outputFile, dir_ + "/raster/mapa.rcf");
    // Two points fit exactly, so the mean error line added to the description is 0.
    EXPECT_EQ(runs[0].description, "opis\nmt=0.00000000");
    EXPECT_EQ(runs[0].parameterText, c.LastFit->text);
    // Ten raster units map to ten terrain units along X, which makes a2 = 10 / 10 = 1.
    EXPECT_NEAR(runs[0].fit.a2, 1.0, 1e-12);

    fs::create_directories(dir_ + "/raster");
    // The recording function writes no raster, so the file to be replaced is put there by hand.
    // Before this the output did not exist and no question was asked.
    std::ofstream(dir_ + "/raster/mapa.rcf") << "old";
    ui_.queueAnswer(kavro::ui::Button::No);
    EXPECT_FALSE(c.FitRasterCommand());
    EXPECT_EQ(runs.size(), 1u);
    ASSERT_EQ(ui_.shown().size(), 1u);
    EXPECT_EQ(ui_.shown()[0].message.text, "Raster " + dir_ + "/raster/mapa.rcf istnieje. Zastąpić ?");
    ui_.queueAnswer(kavro::ui::Button::Yes);
    EXPECT_TRUE(c.FitRasterCommand());
    EXPECT_EQ(runs.size(), 2u);
}

// Runs the real conversions end to end and reads the resulting RCF files back, where other tests
// look at the arguments alone.
TEST_F(FitController, FittedAndImportedRastersAreWrittenByTheProgramsConversions) {
    FitEnvironment e = env();
    e.UseRasterConversions();
    RasterFitController c(e);
    c.SetColourDepth(-256);
    const std::string bmp = dir_ + "/skan.bmp";
    std::string error;
    ASSERT_TRUE(ConvertPictureToBmp(writePng("s.png", 24, 16), bmp, error));
    ASSERT_TRUE(c.LoadRaster(bmp));
    // One map unit per pixel, north up: the raster comes back in its own size.
    setRow(c.Rows, 0, 0, 0, 5000, 7000);
    setRow(c.Rows, 1, 16, 24, 5016, 7024);
    ASSERT_TRUE(c.FitRasterCommand());
    {
        RcfReader r(dir_ + "/raster/skan.rcf");
        ASSERT_TRUE(r.valid());
        EXPECT_EQ(r.width(), 24);
        EXPECT_EQ(r.rows(), 16);
        EXPECT_NEAR(r.placement().Width, 24, 1e-9);
    }
    // The world-file import of a TIFF.
    fs::copy_file(std::string(KAVRO_SOURCE_DIR) + "/raster/tests/data/colour37x21.tif", dir_ + "/orto.tif");
    // World file order: pixel size, two rotation terms, negative pixel height, then the centre of
    // the upper-left pixel. A pixel is 0.5 wide, so that centre lies 0.25 inside the corner at
    // 1000.
    std::ofstream(dir_ + "/orto.tfw") << "0.5\n0\n0\n-0.5\n1000.25\n2000.25\n";
    ASSERT_TRUE(c.Import(FitImport::TfwTif, dir_ + "/orto.tfw"));
    RcfReader r(dir_ + "/raster/orto.rcf");
    ASSERT_TRUE(r.valid());
    EXPECT_EQ(r.width(), 37);
    EXPECT_EQ(r.rows(), 21);
}

// The number is kept to ten characters, so 0.5 gives eight decimals and 12.25 gives seven. An
// existing mt= line is replaced where it stands; otherwise a new line is appended, without a
// leading break if the text was empty.
TEST(FitDescription, MeanErrorLine) {
    struct Case {
        const char* text;
        double mt;
        const char* want;
    };
    for (const Case& c : {Case{"", 0.5, "mt=0.50000000"}, Case{"opis", 12.25, "opis\nmt=12.2500000"},
                          Case{"a\nmt=0.11111111\nb", 0.03, "a\nmt=0.03000000\nb"},
                          Case{"mt=1", 2, "mt=2.00000000"}}) {
        EXPECT_EQ(UpdateMeanErrorLine(c.text, c.mt), c.want) << c.text;
    }
    EXPECT_EQ(RasterNameOfFile("/a/b/arkusz.12.tif"), "arkusz");
    // Names are cut to 20 characters.
    EXPECT_EQ(RasterNameOfFile("/a/b/bardzo_dluga_nazwa_rastra_ponad.bmp"), "bardzo_dluga_nazwa_r");
}

// Covers imports that fail before conversion, which must not reach ConvertToRcf, and then a world
// file with its picture.
TEST_F(FitController, Imports) {
    FitEnvironment e = env();
    struct Run {
        std::string bmp, geo, rcf, caption;
        int colours;
        bool bmpExisted;
    };
    std::vector<Run> runs;
    e.ConvertToRcf = [&](const std::string& bmp, const std::string& geo, const std::string& rcf,
                         const std::string& caption, int colours) {
        // Whether the bitmap exists has to be recorded during the call, because Import deletes it
        // before it returns.
        runs.push_back({bmp, geo, rcf, caption, colours, fs::exists(bmp)});
        return true;
    };
    RasterFitController c(e);
    c.SetColourDepth(-256);

    // Missing picture: "Brak pliku: " and the .tif looked for.
    EXPECT_FALSE(c.Import(FitImport::TfwTif, dir_ + "/brak.TFW"));
    ASSERT_EQ(ui_.shown().size(), 1u);
    // The picture's name is the world file's with the extension .tif in lower case, even where the
    // world file's is in capitals.
    EXPECT_EQ(ui_.shown()[0].message.text, "Brak pliku: " + dir_ + "/brak.tif");
    ui_.clear();
    EXPECT_FALSE(c.Import(FitImport::GeoTif, dir_ + "/ark.geo"));
    EXPECT_EQ(ui_.shown().at(0).message.text, "Brak pliku: " + dir_ + "/ark.tif");
    ui_.clear();
    // A CIT file whose header cannot be read.
    EXPECT_FALSE(c.Import(FitImport::Cit, dir_ + "/x.cit"));
    EXPECT_EQ(ui_.shown().at(0).message.text, "Błąd w czasie odczytu");
    EXPECT_EQ(ui_.shown().at(0).message.caption, "Błąd");
    ui_.clear();
    EXPECT_TRUE(runs.empty());

    // A world file in capitals with a .tif beside it.
    fs::copy_file(std::string(KAVRO_SOURCE_DIR) + "/raster/tests/data/colour37x21.tif", dir_ + "/ARK.tif");
    std::ofstream(dir_ + "/ARK.TFW") << "1\n0\n0\n-1\n100.5\n200.5\n";
    ASSERT_TRUE(c.Import(FitImport::TfwTif, dir_ + "/ARK.TFW"));
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].rcf, dir_ + "/raster/ARK.rcf");
    EXPECT_EQ(runs[0].geo, dir_ + "/ARK.TFW");
    EXPECT_EQ(runs[0].caption, "Konwersja z formatu ArcView.\n\rProszę czekać!");
    // The colour depth set on the controller is passed on unchanged for this format.
    EXPECT_EQ(runs[0].colours, -256);
    EXPECT_TRUE(runs[0].bmpExisted);
    EXPECT_FALSE(fs::exists(runs[0].bmp));  // the scratch bitmap is gone
    EXPECT_NE(runs[0].bmp, dir_ + "/bin/temp.bmp");
    // The import leaves the window's state alone.
    EXPECT_TRUE(c.RasterName().empty());
    EXPECT_FALSE(FitRowHasData(c.Rows[0]));
}

// A CIT sheet: its header places it, or a .geo file beside it does.
TEST_F(FitController, CitImports) {
    FitEnvironment e = env();
    struct Run {
        std::string geo, rcf, caption, world;
        int width = 0, blackAt0 = -1, colours = 0;
    };
    std::vector<Run> runs;
    e.ConvertToRcf = [&](const std::string& bmp, const std::string& geo, const std::string& rcf,
                         const std::string& caption, int colours) {
        // The world file and bitmap may be scratch files that are gone after the import, so their
        // contents are copied while the call runs.
        Run r{geo, rcf, caption, {}};
        r.colours = colours;
        std::ifstream in(geo);
        std::ostringstream t;
        t << in.rdbuf();
        r.world = t.str();
        BmpReader b(bmp);
        r.width = b.width();
        // blackAt0 stays -1 if the row cannot be read, which keeps an unreadable bitmap apart from
        // a pixel of another colour.
        if (b.ReadRow(0)) r.blackAt0 = b.PixelColour(0) == 0 ? 1 : 0;
        runs.push_back(r);
        return true;
    };
    std::vector<FitCitOrigin> asked;
    // Stands in for the dialog: it records the values offered and then fills in shifts of 10 and
    // 20 and 2 UOR per SU.
    e.AskCitOrigin = [&](FitCitOrigin& o) {
        asked.push_back(o);
        // Shifts and UOR per SU as the dialog gives them back.
        o.Xo = 10;
        o.Yo = 20;
        o.Uor = 2;
    };
    RasterFitController c(e);
    c.SetColourDepth(-256);
    // One bit per pixel: 32 pixels take four bytes, times six rows. The highest bit of a byte is
    // its leftmost pixel.
    std::vector<std::uint8_t> bits(4 * 6, 0);
    bits[0] = 0x80;  // the upper-left pixel black
    const std::string cit = EncodeCit(32, 6, [&](int y) { return bits.data() + 4 * y; }, 1000, 2000, 0.5, 0.25);
    std::ofstream(dir_ + "/ark.cit", std::ios::binary) << cit;
    ASSERT_TRUE(c.Import(FitImport::Cit, dir_ + "/ark.cit"));
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].rcf, dir_ + "/raster/ark.rcf");
    EXPECT_EQ(runs[0].caption, "Konwersja z formatu CIT.\n\rProszę czekać!");
    EXPECT_EQ(runs[0].width, 32);
    EXPECT_EQ(runs[0].blackAt0, 1);
    // The dialog was shown the file's values; the world file has the pixel
    // sizes in UOR and the insertion point moved by the shifts.
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].X, 1000);
    EXPECT_EQ(asked[0].Y, 2000);
    EXPECT_EQ(asked[0].PixelX, 0.5);
    EXPECT_EQ(asked[0].PixelY, 0.25);
    EXPECT_EQ(runs[0].world.substr(0, 18), "0.250000000000000\n");
    // The pixel sizes are divided by 2, giving 0.25 and 0.125. The position is that of the pixel
    // centre: 1000 + 10 + 0.125 = 1010.125 and 2000 + 20 - 0.0625 = 2019.9375.
    EXPECT_NE(runs[0].world.find("\n-0.125000000000000\n1010.125000000000000\n2019.937500000000000\n"),
              std::string::npos)
        << runs[0].world;
    // An import placed by the CIT header passes 16 here, not the depth set on the controller; the
    // one placed by a .geo file below passes -256.
    EXPECT_EQ(runs[0].colours, 16);
    EXPECT_FALSE(fs::exists(runs[0].geo));  // the world file was a scratch file

    std::ofstream(dir_ + "/ark.geo") << "geo";
    ASSERT_TRUE(c.Import(FitImport::GeoCit, dir_ + "/ark.geo"));
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[1].geo, dir_ + "/ark.geo");
    EXPECT_EQ(runs[1].caption, "Konwersja z formatu SWDE.\n\rProszę czekać!");
    EXPECT_EQ(runs[1].colours, -256);

    // Data that do not decode: the conversion message, no RCF.
    std::ofstream(dir_ + "/ark.cit", std::ios::binary) << cit.substr(0, 1024) + std::string(20, '\0');
    ui_.queueAnswer(kavro::ui::Button::Yes);  // replace the RCF
    EXPECT_FALSE(c.Import(FitImport::Cit, dir_ + "/ark.cit"));
    EXPECT_EQ(runs.size(), 2u);
    ASSERT_FALSE(ui_.shown().empty());
    EXPECT_EQ(ui_.shown().back().message.text, "Błąd w czasie konwersji pliku CIT");
}

// Checks the numbers behind drawing, scrolling and clicking. A view is computed from the current
// zoom, centre and window size, so it has to be fetched again after any of these changes.
TEST_F(FitController, ViewOfASmallAndALargeBitmap) {
    RasterFitController c(env());
    const std::string bmp = dir_ + "/v.bmp";
    std::string error;
    ASSERT_TRUE(ConvertPictureToBmp(writePng("v.png", 40, 30), bmp, error));
    ASSERT_TRUE(c.LoadRaster(bmp));
    // Smaller than the view: centred, no scrolling.
    FitView v = c.View(100, 80);
    // Half of the free space on either side: (100 - 40) / 2 = 30 and (80 - 30) / 2 = 25.
    EXPECT_EQ(v.offsetX, 30);
    EXPECT_EQ(v.offsetY, 25);
    EXPECT_EQ(v.hMax, 0);
    EXPECT_EQ(v.vMax, 0);
    int col = 0, row = 0;
    ASSERT_TRUE(c.ScreenToPixel(v, 35, 27, col, row));
    EXPECT_EQ(col, 5);
    EXPECT_EQ(row, 2);
    EXPECT_FALSE(c.ScreenToPixel(v, 10, 10, col, row));  // outside the bitmap
    // Zoomed in 4 times: the view shows 10 x 7 pixels around the centre.
    for (int i = 0; i < 6; ++i) c.ZoomIn();
    // Six steps were asked for, so zooming in stops at 4. A pixel is then drawn 16 screen units
    // wide, and 160 / 16 = 10 columns fit.
    EXPECT_EQ(c.Zoom(), 4);
    v = c.View(160, 112);
    EXPECT_EQ(v.extentW, 10);
    EXPECT_EQ(v.hMax, 30);
    // The picture's middle is column 20, and half of the ten visible columns lie to its left. The
    // scroll range ends at 40 - 10 = 30.
    EXPECT_EQ(v.firstCol, 15);
    EXPECT_EQ(v.hLargeStep, 7);
    ASSERT_TRUE(c.ScreenToPixel(v, 33, 0, col, row));
    EXPECT_EQ(col, 15 + 2);
    c.ScrollHorizontal(100, 160, 112);
    // A step of 100 would go far beyond the picture and is held at hMax.
    EXPECT_EQ(c.View(160, 112).firstCol, 30);
    setRow(c.Rows, 0, 30 - 20.0, 32, 0, 0);
    setRow(c.Rows, 1, 1, 1, 0, 0);
    c.Rows[2].RasterY = 5;  // no RasterX: markers end here
    setRow(c.Rows, 3, 1, 1, 0, 0);
    auto m = c.Markers(c.View(160, 112));
    // The point in row 2 lies left of the visible columns but still gets a marker. Row 4 is
    // complete and gets none, because row 3 ended the list.
    ASSERT_EQ(m.size(), 2u);
    EXPECT_EQ(m[0].radius, 50);
    // RasterY is the column: 32 is two columns right of the first visible one, at 16 screen units
    // each.
    EXPECT_EQ(m[0].x, (32 - 30) * 16);
    for (int i = 0; i < 12; ++i) c.ZoomOut();
    // Eight of the twelve steps lead from 4 to -4, where zooming out stops.
    EXPECT_EQ(c.Zoom(), -4);
    EXPECT_EQ(c.Markers(c.View(160, 112))[0].radius, 10);
    // Centring on a row uses its raster point.
    ASSERT_TRUE(c.CentreOnRow(0));
    EXPECT_EQ(c.CentreCol(), 32);
    // Height 30 minus RasterX 10 minus 1, since picture rows count from 0 at the top.
    EXPECT_EQ(c.CentreRow(), 19);
    EXPECT_FALSE(c.CentreOnRow(2));
}

// A click on a zoomed view: the offset from the drawn image's edge halved
// once per zoom step, then rounded up by half.
TEST_F(FitController, ClicksOnAZoomedViewMapToPixels) {
    RasterFitController c(env());
    const std::string bmp = dir_ + "/z.bmp";
    std::string error;
    ASSERT_TRUE(ConvertPictureToBmp(writePng("z.png", 40, 30), bmp, error));
    ASSERT_TRUE(c.LoadRaster(bmp));
    struct Case {
        int zoom, offset, pixel;
    };
    // At zoom 2 a pixel is 4 units wide: offset 5 gives 1.25 and pixel 1, offset 7 gives 1.75 and
    // pixel 2. At zoom 4 it is 16 units wide, and 33 gives 2.06 and pixel 2.
    for (const Case k : {Case{2, 5, 1}, Case{2, 0, 0}, Case{2, 7, 2}, Case{4, 33, 2}}) {
        // The zoom carries over from the case before, so it may have to go either way. The bound
        // of 12 ends the loop if the wanted zoom cannot be reached.
        for (int i = 0; i < 12 && c.Zoom() < k.zoom; ++i) c.ZoomIn();
        for (int i = 0; i < 12 && c.Zoom() > k.zoom; ++i) c.ZoomOut();
        ASSERT_EQ(c.Zoom(), k.zoom);
        const FitView v = c.View(160, 112);
        int col = -1, row = -1;
        ASSERT_TRUE(c.ScreenToPixel(v, v.offsetX + k.offset, v.offsetY + k.offset, col, row));
        EXPECT_EQ(col - v.firstCol, k.pixel) << k.zoom << " " << k.offset;
        EXPECT_EQ(row - v.firstRow, k.pixel) << k.zoom << " " << k.offset;
    }
}

// A grid needs a point in row 1 for its origin. If row 2 has a point too, the two together place
// the grid; otherwise it is level and sized by the raster's width. Clicks on the button panel then
// take crosses over into the table.
TEST_F(FitController, CrossGrid) {
    RasterFitController c(env());
    const std::string bmp = dir_ + "/g.bmp";
    std::string error;
    ASSERT_TRUE(ConvertPictureToBmp(writePng("g.png", 800, 500), bmp, error));
    ASSERT_TRUE(c.LoadRaster(bmp));
    EXPECT_FALSE(c.CrossGridCommand({}));
    ASSERT_EQ(ui_.shown().size(), 1u);
    EXPECT_EQ(ui_.shown()[0].message.text, kCrossGridRow1Message);

    // Row 1 only: level grid, ky squares across the raster width.
    setRow(c.Rows, 0, 10, 20, 1000, 2000);
    bool asked = false;
    ASSERT_TRUE(c.CrossGridCommand([&](GridParameters& p) {
        asked = true;
        EXPECT_EQ(p.scale, 1000);
        // Values too large for the table are cut to kGridMaxKx and kGridMaxKy before the grid is
        // built.
        p.kx = 65535;  // far more than the node table holds
        p.ky = 65535;
        p.scale = 500;
    }));
    EXPECT_TRUE(asked);
    EXPECT_EQ(c.Grid.kx, kGridMaxKx);
    EXPECT_EQ(c.Grid.ky, kGridMaxKy);
    EXPECT_EQ(c.Crosses.kx, 5);
    EXPECT_EQ(c.Crosses.ky, 8);
    EXPECT_EQ(c.Crosses.node(1, 1).RasterX, 10);
    EXPECT_EQ(c.Crosses.node(2, 1).TerrainX, 1050);  // ground step 50 at 1:500
    EXPECT_EQ(c.Crosses.node(1, 9).TerrainY, 2400);
    // Starts at row 1's RasterY of 20 and adds eight squares of 800 / 8 = 100 pixels. The first
    // index of node counts upwards, the second to the right.
    EXPECT_EQ(c.Crosses.node(1, 9).RasterY, 820);  // 8 squares span 800 pixels
    EXPECT_EQ(c.Crosses.node(1, 9).RasterX, 10);
    EXPECT_EQ(c.Crosses.panelWidth(), 18 * 8 + 20);
    EXPECT_EQ(c.Crosses.panelHeight(), 18 * 5 + 38);

    // First click shows the cross, the second enters it; buttons beyond the panel do nothing.
    c.CrossClicked(6, 1);  // bottom-left button: node (1, 1)
    EXPECT_EQ(c.CentreRow(), 500 - 10 - 1);
    c.CrossClicked(5, 2);  // node (2, 2)
    c.CrossClicked(5, 2);
    // The cross went into the first free row, with the terrain position one step of 50 from the
    // origin in both directions.
    EXPECT_EQ(c.ActiveRow, 1);
    EXPECT_EQ(c.Rows[1].TerrainX, 1050);
    EXPECT_EQ(c.Rows[1].TerrainY, 2050);
    // Moves the active row away, so that the next check shows the click returning to the row that
    // already holds this cross.
    c.ActiveRow = 7;
    c.CrossClicked(5, 2);  // its coordinates stand in row 2 already
    EXPECT_EQ(c.ActiveRow, 1);
    // The panel has button rows 1 to 6 and columns 1 to 9, so these three clicks fall outside it.
    c.CrossClicked(7, 1);
    c.CrossClicked(0, 0);
    c.CrossClicked(1, 10);
    EXPECT_EQ(c.ActiveRow, 1);

    // Row 2 at row 1's terrain position: no grid.
    setRow(c.Rows, 1, 300, 400, 1000, 2000);
    EXPECT_FALSE(c.CrossGridCommand({}));
    EXPECT_FALSE(c.Crosses.built);
    // A rotated sheet: row 2 at the upper-right cross.
    c.Grid = {1000, 2, 3};
    // The far corner of 2 by 3 squares with a ground step of 100 at 1:1000: 1000 + 200 and 2000 +
    // 300. Node (3, 4) must therefore land on this row's raster point, 210 and 320.
    setRow(c.Rows, 1, 10 + 200, 20 + 300, 1200, 2300);
    ASSERT_TRUE(c.CrossGridCommand({}));
    EXPECT_EQ(c.Crosses.kx, 2);
    EXPECT_EQ(c.Crosses.ky, 3);
    EXPECT_EQ(c.Crosses.node(3, 4).RasterX, 210);
    EXPECT_EQ(c.Crosses.node(3, 4).RasterY, 320);
    EXPECT_FALSE(c.Crosses.buttonExists(4, 1));
    EXPECT_TRUE(c.Crosses.buttonExists(3, 4));
}

}  // namespace
