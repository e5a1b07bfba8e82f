/*
 * Tests fitting a scanned sheet to terrain coordinates, from pairing residuals with point rows up
 * to writing a task's raster, TIFF and corner values. The first two tests call the fit functions
 * directly on a row table. The others drive SwdSheetFit over a RasterFitController, with real
 * files in a temporary project folder and a scripted user interface in place of message boxes. The
 * callbacks of both environments record what they are asked and then do the real conversion, so a
 * test can count requests and also look at the files. Results are read back from disk wherever
 * possible, because that is what the next session of a task sees.
 */
#include "cadastre/swdesheetfit.h"

#include <gtest/gtest.h>

#include <QImage>

#include <algorithm>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "cadastre/swdetasks.h"
#include "platform/ini/bigini.h"
#include "platform/testsupport/qt_gui_environment.h"
#include "platform/ui/ui.h"
#include "raster/rasterfitcontroller.h"
#include "raster/rasterfittask.h"
#include "raster/rasterwarp.h"
#include "settings/paths.h"
#include "settings/reportoutput.h"
#include "settings/testsupport/programfolders.h"

namespace {

using namespace kavro::raster;
using namespace kavro::swde;
namespace fs = std::filesystem;

// Terrain = an affine map of the raster point (x up from the bottom, y to
// the right).
double terrainX(double x, double y) { return 5600000 + 2 * x + 0.5 * y; }
// Raster point (10, 10) maps to terrain X 5600000 + 20 + 5 = 5600025 and Y 7500000 - 5 + 20 =
// 7500015. The expected corners further down come from the same two functions.
double terrainY(double x, double y) { return 7500000 - 0.5 * x + 2 * y; }

// The index counts from 0 but the numbers written count from 1: setRow(rows, 2, 30, 10) gives
// raster number "3", terrain number "T3" and terrain (5600065, 7500005). Active is not touched, so
// a test that wants an unmarked row clears it after this call.
void setRow(FitRows& rows, int i, double x, double y) {
    TFitPoint& r = rows[static_cast<std::size_t>(i)];
    r.RasterNumber = std::to_string(i + 1);
    r.TerrainNumber = "T" + std::to_string(i + 1);
    r.RasterX = x;
    r.RasterY = y;
    r.TerrainX = terrainX(x, y);
    r.TerrainY = terrainY(x, y);
}

// Gives each test a project folder of its own. The environments hold callbacks that capture the
// fixture and a pointer to its output_, so controllers and windows built from them must not
// outlive the test body.
class SheetFit : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the six X characters in place, so it needs a writable buffer. dir_ is
        // copied afterwards, when the name is final.
        std::string tmpl = std::string(KAVRO_TEST_BINARY_DIR) + "/sheetfit-XXXXXX";
        ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
        dir_ = tmpl;
        fs::create_directories(dir_ + "/bin");
        fs::create_directories(dir_ + "/projekty/p1");
        ProgramDir = dir_;
    }
    void TearDown() override { fs::remove_all(dir_); }
    std::string project() const { return dir_ + "/projekty/p1"; }
    FitEnvironment fitEnv() {
        FitEnvironment e;
        e.Options.XYDecimals = 2;
        e.Options.ProjectFolder = "p1";
        e.ProjectsDir = dir_ + "/projekty";
        e.Output = &output_;
        e.RasterFolder = dir_ + "/raster";
        e.ResultsFile = dir_ + "/bin/wyniki.ras";
        // The request is recorded before the rotation runs, so a failed rotation is counted too.
        // An empty rotations_ therefore proves that no fit got as far as producing a raster.
        e.Rotate = [this](const FitRotationRequest& q) {
            rotations_.push_back(q);
            RotationJob job;
            job.bitmapFile = q.bitmapFile;
            job.a1 = q.fit.a1, job.a2 = q.fit.a2, job.a3 = q.fit.a3;
            job.b1 = q.fit.b1, job.b2 = q.fit.b2, job.b3 = q.fit.b3;
            job.colours = q.colourDepth;
            job.rasterFolder = q.rasterFolder;
            job.rasterName = q.rasterName;
            // Any status other than Done reaches the controller as a plain false.
            return RotateRasterToRcf(job) == WarpStatus::Done;
        };
        return e;
    }
    // AskShifts is left unset here; the test of the CIT import, which needs the dialog's answer,
    // sets it on its own copy.
    SheetFitEnvironment sheetEnv(const std::string& task) {
        SheetFitEnvironment e;
        e.Task = task;
        e.Sheet.ProjectDir = project();
        e.Sheet.RasterFolder = dir_ + "/raster";
        // The fourth argument is ignored and the conversion gets an empty string in its place.
        e.Sheet.ConvertToRcf = [](const std::string& bmp, const std::string& world, const std::string& rcf,
                                  const std::string&) { return BitmapToRcf(bmp, world, rcf, "", 16) == WarpStatus::Done; };
        // Answers yes to every question, so reopening a task loads its raster without a user, and
        // keeps the text for the test to compare.
        e.Confirm = [this](const std::string& q) {
            questions_.push_back(q);
            return true;
        };
        return e;
    }
    // Draws a white image 60 wide and 40 high with a black diagonal from (10, 0) to (49, 39). The
    // tests rely on this size, both for the width after loading and for the corner points (40, 60)
    // of the full sheet.
    std::string writeSheetPng(const std::string& name) {
        QImage img(60, 40, QImage::Format_RGB32);
        img.fill(Qt::white);
        for (int i = 0; i < 40; ++i) img.setPixel(i + 10, i, qRgb(0, 0, 0));
        const std::string path = dir_ + "/" + name;
        EXPECT_TRUE(img.save(QString::fromStdString(path), "PNG"));
        return path;
    }
    // Opens the ini file anew on each call, so the value is the one on disk and not one held by a
    // window. A missing key gives -1.
    double corner(const std::string& task, const char* key) {
        TBigIniFile ini(SwdIniPath(project()));
        return ini.ReadFloat(task, key, -1);
    }

    std::string dir_;
    ScopedProgramFolders folders_;
    TReportOutput output_;
    kavro::ui::ScriptedUi ui_;
    // Takes the address of ui_, so it has to be declared after it: members are built in this order
    // and destroyed in reverse, and the installed interface is gone before the object it points
    // to.
    kavro::ui::ScopedInstall install_{&ui_};
    std::vector<FitRotationRequest> rotations_;
    std::vector<std::string> questions_;
};

}  // namespace

// The fit returns a compact list with one residual per point used, while the table has gaps and
// unmarked rows. Here list entries 0, 1, 2, 3 belong to table rows 0, 1, 3, 4; copying by equal
// index would shift every row after the gap.
TEST(SheetFitResiduals, EveryFittedRowGetsItsPairAlsoAfterAGap) {
    FitRows rows = EmptyFitRows();
    setRow(rows, 0, 10, 10);
    setRow(rows, 1, 30, 10);
    setRow(rows, 3, 10, 50);  // row 3 empty: a gap
    setRow(rows, 4, 35, 45);
    setRow(rows, 5, 20, 20);
    rows[5].Active = false;
    // With four points an affine fit is overdetermined, so this offset of 1 leaves residuals that
    // are not zero. Without it the check that row 4 differs from 0 would prove nothing.
    rows[4].TerrainX += 1;  // not quite on the map
    RasterFit f;
    ASSERT_EQ(ComputeRasterFit(rows, FitKind::Affine, f), FitOutcome::Ok);
    ASSERT_EQ(f.residuals.size(), 4u);
    // A value no result has, put in every row first, so a row that FillFittedResiduals skips would
    // still show 7 instead of FitNoValue.
    for (auto& r : rows) r.ResidualX = r.ResidualY = 7;
    FillFittedResiduals(rows, f.residuals);
    EXPECT_EQ(rows[0].ResidualX, f.residuals[0].dX);
    EXPECT_EQ(rows[1].ResidualY, f.residuals[1].dY);
    EXPECT_EQ(rows[2].ResidualX, FitNoValue);
    EXPECT_EQ(rows[3].ResidualX, f.residuals[2].dX);
    EXPECT_EQ(rows[4].ResidualX, f.residuals[3].dX);
    EXPECT_NE(rows[4].ResidualX, 0);
    EXPECT_EQ(rows[5].ResidualX, FitNoValue);  // inactive
    for (std::size_t i = 6; i < rows.size(); ++i) EXPECT_EQ(rows[i].ResidualY, FitNoValue) << i;
}

// Uses the smallest number of points that determines each kind: two points give four equations for
// the four Helmert parameters, three points give six for the six affine ones. Nothing is left
// over, so the residuals must vanish apart from rounding.
TEST(SheetFitResiduals, ExactFitsHaveZeroResiduals) {
    struct Case {
        FitKind kind;
        int points;
    };
    for (const Case c : {Case{FitKind::Helmert, 2}, Case{FitKind::Affine, 3}}) {
        FitRows rows = EmptyFitRows();
        setRow(rows, 0, 10, 10);
        setRow(rows, 2, 30, 10);  // after a gap
        if (c.points == 3) setRow(rows, 5, 10, 50);
        if (c.kind == FitKind::Helmert) {
            // A similarity: 2 x scale, no shear.
            for (int i : {0, 2}) {
                // Replaces the terrain values of setRow: raster (10, 10) becomes (120, 220) and
                // (30, 10) becomes (160, 220).
                TFitPoint& r = rows[static_cast<std::size_t>(i)];
                r.TerrainX = 100 + 2 * r.RasterX;
                r.TerrainY = 200 + 2 * r.RasterY;
            }
        }
        RasterFit f;
        ASSERT_EQ(ComputeRasterFit(rows, c.kind, f), FitOutcome::Ok);
        FillFittedResiduals(rows, f.residuals);
        // The parameter text shows the exact fit's mean error as zero.
        const std::string mt = "mt = 0.00000";
        // Compares the end of the text, so the mean error must be the last thing in it and be
        // written with five decimals.
        EXPECT_EQ(f.text.substr(f.text.size() - mt.size()), mt) << f.text;
        for (int i : {0, 2}) {
            EXPECT_NEAR(rows[static_cast<std::size_t>(i)].ResidualX, 0, 1e-6);
            EXPECT_NEAR(rows[static_cast<std::size_t>(i)].ResidualY, 0, 1e-6);
        }
    }
}

// The first window lives in a block of its own, so everything the second one shows has to come
// from the saved file. The file name is the task's name with its dots turned into dashes.
TEST_F(SheetFit, PointsOfTheTaskSurviveClosingAndReopeningWithTheirRaster) {
    const std::string task = "146501_1.0007.3";
    const std::string png = writeSheetPng("arkusz.png");
    {
        RasterFitController c(fitEnv());
        SwdSheetFit w(c, sheetEnv(task));
        w.Open();
        EXPECT_EQ(c.Kind, FitKind::Affine);
        // A task without a points file opens silently with the affine kind; the question about a
        // raster belongs to tasks that have one stored.
        EXPECT_TRUE(questions_.empty());
        ASSERT_TRUE(w.LoadRaster(png));
        setRow(c.Rows, 0, 10, 10);
        setRow(c.Rows, 2, 30, 10);  // row 2 cleared
        setRow(c.Rows, 5, 10, 50);
        // An unmarked point still has to be saved, with its mark, and must not be dropped like an
        // empty row.
        c.Rows[5].Active = false;
        ASSERT_TRUE(w.SavePoints());
    }
    const std::string kal = project() + "/146501_1-0007-3.kal";
    ASSERT_TRUE(fs::exists(kal));
    EXPECT_EQ(TBigIniFile(kal).ReadString("File", "name", ""), png);
    EXPECT_EQ(TBigIniFile(kal).ReadString("T", "Helm", ""), "0");

    RasterFitController c(fitEnv());
    SwdSheetFit w(c, sheetEnv(task));
    w.Open();
    // The first opening asked nothing, so this single question comes from the reopening.
    ASSERT_EQ(questions_.size(), 1u);
    EXPECT_EQ(questions_[0], "Wczytać raster: " + png + "?");
    // The width of the written PNG, which shows that the image itself was loaded after the yes and
    // not just its name restored.
    EXPECT_EQ(c.BitmapWidth(), 60);
    EXPECT_EQ(c.Rows[2].RasterNumber, "3");
    EXPECT_EQ(c.Rows[5].RasterY, 50);
    EXPECT_FALSE(c.Rows[5].Active);
    EXPECT_TRUE(c.Rows[1].RasterNumber.empty());

    // Another task's window keeps its own file.
    RasterFitController other(fitEnv());
    SwdSheetFit v(other, sheetEnv("146501_1.0008"));
    v.Open();
    EXPECT_TRUE(other.Rows[0].RasterNumber.empty());
    // Saves an empty table for the other task. If both tasks shared a file, the entry of row 1
    // checked next would be lost.
    ASSERT_TRUE(v.SavePoints());
    EXPECT_EQ(TBigIniFile(kal).ReadString("1", "4", ""), "1");
}

// A .bmp whose header gives no size: refused with a message, and the task's
// file keeps the raster it had.
TEST_F(SheetFit, ABitmapWithoutASizeIsNotTheTasksRaster) {
    const std::string task = "146501_1.0007";
    const std::string png = writeSheetPng("arkusz.png");
    RasterFitController c(fitEnv());
    SwdSheetFit w(c, sheetEnv(task));
    w.Open();
    ASSERT_TRUE(w.LoadRaster(png));
    // The first content has no bitmap signature. The second has it, followed by 24 zero bytes: 26
    // bytes reach exactly to the end of the height field, so width and height can be read and are
    // both 0.
    for (const std::string& bytes : {std::string("not a bitmap"), std::string("BM") + std::string(24, '\0')}) {
        const std::string bad = dir_ + "/zly.bmp";
        // The temporary stream is destroyed at the end of the statement, so the file is complete
        // before LoadRaster opens it.
        std::ofstream(bad, std::ios::binary | std::ios::trunc) << bytes;
        // Forgets the message of the previous round, so that the count of one holds for each
        // content by itself.
        ui_.clear();
        EXPECT_FALSE(w.LoadRaster(bad));
        ASSERT_EQ(ui_.shown().size(), 1u);
        EXPECT_EQ(ui_.shown()[0].message.text, "Nie można odczytać obrazu " + bad);
    }
    // Saving after both refusals would write the bad path if a refused file had replaced the
    // raster in memory.
    setRow(c.Rows, 0, 10, 10);
    ASSERT_TRUE(w.SavePoints());
    EXPECT_EQ(TBigIniFile(project() + "/146501_1-0007.kal").ReadString("File", "name", ""), png);
}

// Runs the whole chain once: fit, rotated RCF, TIFF and corner values in the project's ini. The
// RCF takes the name with dashes, whereas the TIFF and the ini section keep the task's name with
// dots.
TEST_F(SheetFit, FittingWritesTheTasksRcfTiffAndCorners) {
    const std::string task = "146501_1.0007.3";
    RasterFitController c(fitEnv());
    SwdSheetFit w(c, sheetEnv(task));
    w.Open();
    ASSERT_TRUE(w.LoadRaster(writeSheetPng("arkusz.png")));
    // These four points are the corners of the 60 by 40 sheet, x running up to 40 and y right to
    // 60. They lie exactly on the affine map, hence the residuals near 0.
    setRow(c.Rows, 0, 0, 0);
    setRow(c.Rows, 1, 40, 0);
    setRow(c.Rows, 3, 40, 60);  // after a gap
    setRow(c.Rows, 4, 0, 60);
    ASSERT_TRUE(w.FitRaster());
    ASSERT_EQ(rotations_.size(), 1u);
    EXPECT_EQ(rotations_[0].rasterName, "146501_1-0007-3");
    EXPECT_TRUE(fs::exists(dir_ + "/raster/146501_1-0007-3.rcf"));
    EXPECT_TRUE(fs::exists(project() + "/SWDE/146501_1.0007.3.TIF"));
    for (int i : {0, 1, 3, 4}) EXPECT_NEAR(c.Rows[static_cast<std::size_t>(i)].ResidualX, 0, 1e-6) << i;
    // The gauge names the two steps of the TIFF and is gone afterwards.
    const auto& captions = ui_.progressCaptions();
    EXPECT_NE(std::find(captions.begin(), captions.end(), "Czytanie skalibrowanego rastra"), captions.end());
    EXPECT_NE(std::find(captions.begin(), captions.end(), "Konwersja do formatu TIFF CITT G4"), captions.end());
    EXPECT_FALSE(ui_.progressVisible());
    // The north-up raster covers the fitted corners of the sheet.
    const double north = terrainX(40, 60), south = terrainX(0, 0);
    EXPECT_GE(corner(task, "x3"), north - 1e-6);
    EXPECT_LE(corner(task, "x1"), south + 1e-6);
    EXPECT_LE(corner(task, "y1"), terrainY(40, 0) + 1e-6);
    EXPECT_GE(corner(task, "y2"), terrainY(0, 60) - 1e-6);

    // Too few points: nothing is produced.
    c.Rows = EmptyFitRows();
    setRow(c.Rows, 0, 0, 0);
    EXPECT_FALSE(w.FitRaster());
    // Still the one request of the successful fit: with a single point FitRaster gives up before
    // it asks for a rotation.
    EXPECT_EQ(rotations_.size(), 1u);
}

TEST_F(SheetFit, CitImportTakesTheShiftsOfTheOriginDialog) {
    const std::string task = "146501_1.0001";
    // Ten lines of 32 pixels, four bytes to a line.
    std::vector<std::uint8_t> bits(4 * 10, 0x81);
    const std::string cit = dir_ + "/a.cit";
    std::ofstream(cit, std::ios::binary) << EncodeCit(32, 10, [&](int y) { return bits.data() + 4 * y; }, 1000, 2000,
                                                      0.5, 0.25);
    RasterFitController c(fitEnv());
    SheetFitEnvironment env = sheetEnv(task);
    double shownX = 0, shownPx = 0;
    // Stands in for the dialog: it notes the origin and pixel size offered and answers with shifts
    // of 100 and 10. It writes to locals by reference, so they must live as long as the window
    // that holds this environment.
    env.AskShifts = [&](double x, double, double px, double, double& sx, double& sy) {
        shownX = x;
        shownPx = px;
        sx = 100;
        sy = 10;
    };
    SwdSheetFit w(c, env);
    ASSERT_TRUE(w.ConvertCit(cit));
    EXPECT_EQ(shownX, 1000);
    EXPECT_EQ(shownPx, 0.5);
    // The axes swap between file and terrain. The file's second coordinate plus the first shift
    // gives x3 = 2000 + 100, and the first coordinate plus the second shift gives y3 = 1000 + 10.
    // Ten lines of 0.25 put x1 lower by 2.5, and 32 pixels of 0.5 put y4 higher by 16.
    EXPECT_EQ(corner(task, "x3"), 2100);
    EXPECT_EQ(corner(task, "y3"), 1010);
    EXPECT_EQ(corner(task, "x1"), 2100 - 2.5);
    EXPECT_EQ(corner(task, "y4"), 1010 + 16);
    EXPECT_TRUE(fs::exists(project() + "/SWDE/146501_1.0001.TIF"));

    // A file that is not group 4: the message, and nothing written.
    std::string bytes = EncodeCit(32, 10, [&](int y) { return bits.data() + 4 * y; });
    // Changes one byte of an otherwise valid file, so the refusal can be put down to that byte
    // alone.
    bytes[4] = 9;
    std::ofstream(dir_ + "/b.cit", std::ios::binary) << bytes;
    SwdSheetFit v(c, sheetEnv("146501_1.0002"));
    EXPECT_FALSE(v.ConvertCit(dir_ + "/b.cit"));
    ASSERT_FALSE(ui_.shown().empty());
    EXPECT_EQ(ui_.shown().back().message.text, "Błąd w czasie odczytu parametrów pliku CIT");
    EXPECT_FALSE(fs::exists(project() + "/SWDE/146501_1.0002.TIF"));
}

// FitTasks must look at all the tasks before it fits the first one, since a batch that stops
// halfway would leave some sheets done and others not. The window that starts the batch also has
// to keep its own task and points.
TEST_F(SheetFit, BatchChecksEveryTaskFirstThenFitsEach) {
    const std::string png = writeSheetPng("arkusz.png");
    // Task 1 with its points and raster; task 2 without a points file.
    {
        RasterFitController c(fitEnv());
        SwdSheetFit w(c, sheetEnv("146501_1.0001"));
        w.Open();
        ASSERT_TRUE(w.LoadRaster(png));
        setRow(c.Rows, 0, 0, 0);
        setRow(c.Rows, 1, 40, 0);
        setRow(c.Rows, 2, 40, 60);
        ASSERT_TRUE(w.SavePoints());
    }
    RasterFitController own(fitEnv());
    SwdSheetFit w(own, sheetEnv("146501_1.0009"));
    w.Open();
    // A mark in the starting window's table, looked for again after the batch has worked through
    // another task.
    setRow(own.Rows, 5, 1, 2);

    struct Case {
        std::vector<std::string> tasks;
        const char* message;
    };
    // Two points files that are each incomplete in one way: this one has a point but names no
    // raster, the next names a raster that does not exist.
    std::ofstream(project() + "/146501_1-0003.kal") << "[1]\n4=1\n";
    std::ofstream(project() + "/146501_1-0004.kal") << "[File]\nname=" << dir_ << "/brak.png\n";
    // In the first case task 0001 could be fitted by itself. It is refused together with 0002,
    // which is what the empty rotations_ below confirms.
    const Case refused[] = {
        {{"146501_1.0001", "146501_1.0002"}, "Brak pliku z punktami wpasowania dla zadania: 146501_1.0002"},
        {{"146501_1.0003"}, "Nie ma zdefiniowanego pliku rastra dla zadania: 146501_1.0003"},
        {{"146501_1.0004"}, "Brak pliku: %/brak.png. Zadanie: 146501_1.0004"},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.message);
        ui_.clear();
        EXPECT_EQ(w.FitTasks(c.tasks), 0);
        ASSERT_EQ(ui_.shown().size(), 1u);
        std::string want = c.message;
        // The temporary folder is known only at run time, so the table carries a % where its path
        // belongs.
        if (const auto at = want.find('%'); at != std::string::npos) want.replace(at, 1, dir_);
        EXPECT_EQ(ui_.shown()[0].message.text, want);
    }
    EXPECT_TRUE(rotations_.empty());

    // The return value counts the tasks fitted; the refused batches above gave 0.
    EXPECT_EQ(w.FitTasks({"146501_1.0001"}), 1);
    EXPECT_TRUE(fs::exists(project() + "/SWDE/146501_1.0001.TIF"));
    EXPECT_GT(corner("146501_1.0001", "x3"), 5600000);
    // The window's own table and task are as they were.
    EXPECT_EQ(w.Task(), "146501_1.0009");
    EXPECT_EQ(own.Rows[5].RasterY, 2);
    EXPECT_TRUE(own.Rows[0].RasterNumber.empty());
}

TEST_F(SheetFit, ReportOfTheTaskWithItsLocationMetrykaPointsAndFit) {
    const std::string task = "146501_1.0007";
    // The task is entry 2 of the list, so its location is in the keys that begin with 2, while
    // scale, coordinate system and scanning date are in the section named after the task.
    std::ofstream(SwdIniPath(project()), std::ios::binary)
        << "[Zadania]\r\n1=146501_1.0001\r\n2=" << task
        << "\r\n2w=MAZOWIECKIE\r\n2p=Warszawa\r\n2g=Warszawa\r\n2o=Centrum\r\n2a=3\r\n"
        << "[" << task << "]\r\nskala=2000\r\ncb=1\r\ndata_s=2006-05-03\r\n";
    RasterFitController c(fitEnv());
    SwdSheetFit w(c, sheetEnv(task));
    w.Open();
    setRow(c.Rows, 0, 0, 0);
    setRow(c.Rows, 2, 40, 0);
    setRow(c.Rows, 3, 40, 60);
    // Leaves rows 0, 2 and 4 active, the three points an affine fit needs. The unmarked row must
    // still be printed.
    c.Rows[3].Active = false;
    setRow(c.Rows, 4, 0, 60);
    ASSERT_TRUE(w.Compute(false));
    // Gets the rows and the path that fitEnv sets as ResultsFile, but no fit object, so Compute
    // has to run first.
    const auto lines = SheetReportLines(project(), task, c.Rows, 2, dir_ + "/bin/wyniki.ras");
    std::vector<std::string> texts;
    for (const auto& l : lines) texts.push_back(l.text);
    // Guards the fixed indexes below, which would otherwise read past the end of a short report.
    ASSERT_GE(texts.size(), 20u);
    EXPECT_EQ(texts[0], "^j\"0\"b\"1\"h\"3\"t\"1\"^WPASOWANIE RASTRA: 146501_1.0007");
    EXPECT_EQ(lines[0].kind, 10);
    EXPECT_EQ(texts[1], "^b\"0\"h\"2.2\"^Województwo: MAZOWIECKIE; Powiat: Warszawa; Gmina: Warszawa");
    EXPECT_EQ(texts[2], "^b\"0\"h\"2.2\"^Obręb: Centrum; AM: 3");
    EXPECT_EQ(texts[3], "^b\"0\"h\"2.2\"^Data skanowania: 2006-05-03");
    EXPECT_EQ(texts[5], "^b\"0\"h\"2.2\"^Skala mapy rastrowe 1: 2000");
    EXPECT_EQ(texts[6], "^b\"0\"h\"2.2\"^Układ współrzędnych: " + CoordinateSystemCaption(1));
    EXPECT_EQ(texts[7], " ");
    EXPECT_EQ(texts[8], "^b\"0\"h\"2.2\"^Punkty dostosowania");
    // Four rows with points, the unmarked one starred.
    int rowsShown = 0;
    // Adds 1 for a line that starts as a table row, plain or starred: table rows 0, 2, 3 and 4
    // make four, and the empty row 1 is not printed.
    for (const auto& t : texts) rowsShown += t.rfind("| ", 0) == 0 || t.rfind("|*", 0) == 0;
    EXPECT_EQ(rowsShown, 4);
    EXPECT_NE(std::find_if(texts.begin(), texts.end(), [](const std::string& t) { return t.rfind("|*", 0) == 0; }),
              texts.end());
    const auto affine = std::find(texts.begin(), texts.end(), "Parametry transformacji (transformacja afiniczna)");
    ASSERT_NE(affine, texts.end());
    // The heading and six lines after it must close the report.
    EXPECT_EQ(affine + 7, texts.end());
    EXPECT_EQ(affine[1].substr(0, 3), "a1=");
    EXPECT_GT(affine[1].size(), 3u);

    // The report goes through wyniki.tmp with the journal switched off.
    output_.ResultsJournal = true;
    ASSERT_TRUE(w.Report());
    EXPECT_FALSE(output_.ResultsJournal);
    EXPECT_TRUE(fs::exists(dir_ + "/bin/wyniki.tmp"));
}
