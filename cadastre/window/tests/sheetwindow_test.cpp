/*
 * Drives the sheet-fitting window through one whole job: load a picture, click its corners, type
 * their terrain coordinates, fit, clear a point and close. The fixture makes a temporary program
 * folder with a small sheet and builds the two environments, whose raster folders have to agree.
 * The controller holds the rows that both the view and the table edit, so the test checks the same
 * data in the controller and in the cells. The files that keep the points are read only after the
 * window is gone, because closing is what the test expects to have written them.
 */
#include "cadastre/window/TSWD_DLG.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QTableWidget>
#include <QTest>

#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include "cadastre/swdesheetfit.h"
#include "cadastre/swdetasks.h"
#include "platform/ini/bigini.h"
#include "platform/testsupport/keytyping.h"
#include "platform/testsupport/qt_widgets_environment.h"
#include "platform/ui/ui.h"
#include "raster/rasterfitcontroller.h"
#include "raster/rasterwarp.h"
#include "raster/window/rasterfitwindow.h"
#include "settings/paths.h"
#include "settings/reportoutput.h"
#include "settings/testsupport/programfolders.h"

namespace {

using namespace kavro::raster;
using kavro::testing::typeKey;
using kavro::testing::typeText;
namespace fs = std::filesystem;

class SheetWindow : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the real name over the X's, so it needs a writable buffer and not a
        // literal.
        std::string tmpl = std::string(KAVRO_TEST_BINARY_DIR) + "/sheetwin-XXXXXX";
        ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
        dir_ = tmpl;
        fs::create_directories(dir_ + "/bin");
        fs::create_directories(dir_ + "/projekty/p1");
        ProgramDir = dir_;
        // A sheet with a black diagonal.
        QImage img(60, 40, QImage::Format_RGB32);
        img.fill(Qt::white);
        // The line runs from pixel (10, 0) to (49, 39), inside the 60 by 40 picture.
        for (int i = 0; i < 40; ++i) img.setPixel(i + 10, i, qRgb(0, 0, 0));
        png_ = dir_ + "/arkusz.png";
        ASSERT_TRUE(img.save(QString::fromStdString(png_), "PNG"));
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
        // The warp really runs here, so the raster file checked later comes from the fit's six
        // coefficients. A status other than Done is reported as a failed rotation.
        e.Rotate = [](const FitRotationRequest& q) {
            RotationJob job;
            job.bitmapFile = q.bitmapFile;
            job.a1 = q.fit.a1, job.a2 = q.fit.a2, job.a3 = q.fit.a3;
            job.b1 = q.fit.b1, job.b2 = q.fit.b2, job.b3 = q.fit.b3;
            job.colours = q.colourDepth;
            job.rasterFolder = q.rasterFolder;
            job.rasterName = q.rasterName;
            return RotateRasterToRcf(job) == WarpStatus::Done;
        };
        return e;
    }
    kavro::swde::SheetFitEnvironment sheetEnv(const std::string& task) {
        kavro::swde::SheetFitEnvironment e;
        e.Task = task;
        e.Sheet.ProjectDir = project();
        e.Sheet.RasterFolder = dir_ + "/raster";
        // Each question is answered with yes, so no prompt can stop the fit.
        e.Confirm = [](const std::string&) { return true; };
        return e;
    }
    // Whole rows typed as a user types them: number, X, Y, each closed
    // with Enter.
    void typeRow(QTableWidget* t, int row, const QString& number, const QString& x, const QString& y) {
        // The typing helpers take no widget, so the table must hold the focus and the right cell
        // must be current before the first key.
        t->setCurrentCell(row, 0);
        t->setFocus();
        for (const QString& v : {number, x, y}) {
            typeText(v);
            typeKey(Qt::Key_Return, "\r", 3);
        }
    }

    std::string dir_, png_;
    ScopedProgramFolders folders_;
    TReportOutput output_;
    kavro::ui::ScriptedUi ui_;
    // Declared after ui_, whose address it takes, and therefore destroyed before it.
    kavro::ui::ScopedInstall install_{&ui_};
};

}  // namespace

TEST_F(SheetWindow, PointsClickedAndTypedGiveTheTasksRasters) {
    const std::string task = "146501_1.0007";
    RasterFitController c(fitEnv());
    kavro::swde::SwdSheetFit fit(c, sheetEnv(task));
    {
        // The inner block ends the window's life before the files are checked, while the
        // controller and the fit, which it uses, outlive it.
        TSWD_DLG w(fit);
        w.resize(1000, 600);
        w.show();
        QApplication::setActiveWindow(&w);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
        EXPECT_EQ(w.windowTitle(), "SWDE");
        // It fits a screen of 1366 x 768.
        EXPECT_LE(w.minimumSizeHint().width(), 1366);
        EXPECT_LE(w.minimumSizeHint().height(), 700);
        for (const char* text : {"Nowe dane", "Drukuj wyniki wpasowania rastra", "Raport z wpasowania rastra", "Usuń punkt wpasowania rastra", "Powiększ raster", "Pomniejsz raster",
                                 "Transformacja Helmerta", "Transformacja afiniczna", "Oblicz współczynniki",
                                 "&Wpasuj raster", "Wpasuj &lista", "Lupa", "&Zamknij", "Wczytaj raster", "Konweruj plik CIT",
                                 "16 kolorów"})
            EXPECT_NE(w.FindAction(QString::fromUtf8(text)), nullptr) << text;
        EXPECT_TRUE(w.FindAction("Transformacja afiniczna")->isChecked());
        EXPECT_TRUE(w.FindAction("Dwa kolory (czarny/bialy)")->isChecked());

        // Stands in place of the file chooser, so triggering the action does not wait for a user.
        w.AskPicture = [this] { return png_; };
        w.FindAction("Wczytaj raster")->trigger();
        ASSERT_EQ(c.BitmapWidth(), 60);

        // Four corners of the sheet clicked on the view.
        QWidget* view = w.Content()->Image2();
        // The picture does not start at the view's corner. Adding the offsets turns a picture
        // pixel into a view position, at one view pixel for each picture pixel.
        const FitView v = c.View(view->width(), view->height());
        const int px[4][2] = {{0, 0}, {59, 0}, {59, 39}, {0, 39}};
        for (const auto& p : px)
            QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, QPoint(v.offsetX + p[0], v.offsetY + p[1]));
        for (int r = 0; r < 4; ++r) ASSERT_EQ(c.Rows[static_cast<std::size_t>(r)].RasterNumber, std::to_string(r + 1));

        // Terrain coordinates of a 2 m pixel, typed row by row.
        QTableWidget* t = w.tabela();
        // X falls as the picture row grows: 78 m over 39 rows. Y grows with the column: 118 m over
        // 59 columns. Both give 2 m a pixel, and the order matches the four clicks.
        const char* terrain[4][2] = {
            {"5600080", "7500000"}, {"5600080", "7500118"}, {"5600002", "7500118"}, {"5600002", "7500000"}};
        for (int r = 0; r < 4; ++r) typeRow(t, r, "P" + QString::number(r + 1), terrain[r][0], terrain[r][1]);
        EXPECT_EQ(c.Rows[0].TerrainNumber, "P1");
        EXPECT_EQ(c.Rows[2].TerrainX, 5600002);
        EXPECT_EQ(c.Rows[3].TerrainY, 7500000);
        // After Y the cursor stands on the raster number of its row.
        EXPECT_EQ(t->currentRow(), 3);
        EXPECT_EQ(t->currentColumn(), 3);
        // From the raster Y over the mark and the residuals to the next row.
        t->setCurrentCell(3, 5);
        typeKey(Qt::Key_Tab);
        EXPECT_EQ(t->currentRow(), 4);
        EXPECT_EQ(t->currentColumn(), 0);

        w.FindAction("&Wpasuj raster")->trigger();
        // The raster's name has a dash where the task has a dot, while the TIF in the SWDE folder
        // keeps the dot.
        EXPECT_TRUE(fs::exists(dir_ + "/raster/146501_1-0007.rcf"));
        EXPECT_TRUE(fs::exists(project() + "/SWDE/146501_1.0007.TIF"));
        EXPECT_FALSE(t->item(0, 7)->text().isEmpty());
        // Row 4 holds no point, so the fit leaves its residual cell empty.
        EXPECT_TRUE(t->item(4, 7)->text().isEmpty());

        // Clearing the current row clears its residual cells too.
        t->setCurrentCell(1, 0);
        w.FindAction("Usuń punkt wpasowania rastra")->trigger();
        EXPECT_TRUE(c.Rows[1].RasterNumber.empty());
        EXPECT_TRUE(t->item(1, 7)->text().isEmpty());
    }
    // Closed: the points are in the task's file.
    const std::string kal = project() + "/146501_1-0007.kal";
    ASSERT_TRUE(fs::exists(kal));
    // Sections are numbered from 1 by row. The cleared second row did not move the third one up,
    // so P3 is still in section 3.
    EXPECT_EQ(TBigIniFile(kal).ReadString("3", "1", ""), "P3");
    EXPECT_EQ(TBigIniFile(kal).ReadString("File", "name", ""), png_);
    TBigIniFile ini(kavro::swde::SwdIniPath(project()));
    // The expected corner lies half a pixel, 1 m, outside the first clicked point: up in X and
    // left in Y. The tolerance is a little over one pixel.
    EXPECT_NEAR(ini.ReadFloat(task, "x3", 0), 5600080 + 1, 2.5);
    EXPECT_NEAR(ini.ReadFloat(task, "y3", 0), 7500000 - 1, 2.5);
}
