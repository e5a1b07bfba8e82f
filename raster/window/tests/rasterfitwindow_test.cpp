/*
 * Drives the raster fitting window through its real widgets and actions, and checks both what the
 * widgets show and what the controller holds. The fixture makes a temporary folder with a
 * generated picture, answers file dialogs from a queue and collects messages in a scripted user
 * interface. The window tests build a RasterFitController first and the window on top of it,
 * because the window edits that controller's rows. The long first test is one continuous scenario
 * in which later checks depend on the points, coordinates and files produced earlier. The last
 * test exercises the grid parameter dialog without any controller.
 */
#include "raster/window/rasterfitwindow.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>

#include <filesystem>
#include <unistd.h>

#include "platform/testsupport/qt_widgets_environment.h"
#include "platform/ui/ui.h"
#include "raster/rasterfitcontroller.h"
#include "raster/rasterfitpicture.h"
#include "raster/window/crossgriddialog.h"
#include "settings/paths.h"
#include "shell/dialogs/TFloatingWindow.h"
#include "settings/testsupport/programfolders.h"

namespace {

namespace fs = std::filesystem;
using namespace kavro::raster;

class FitWindow : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the trailing XXXXXX in place, so the template has to sit in a writable
        // string; the finished name is then read back from it. Every test gets a folder of its own
        // this way.
        std::string tmpl = std::string(KAVRO_TEST_BINARY_DIR) + "/fitwin-XXXXXX";
        ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
        dir_ = tmpl;
        fs::create_directories(dir_ + "/bin");
        ProgramDir = dir_;
        // A 60 x 40 picture: black left half, white right half.
        QImage img(60, 40, QImage::Format_RGB32);
        img.fill(Qt::white);
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 30; ++x) img.setPixel(x, y, qRgb(0, 0, 0));
        // PNG is lossless, so the later pixel checks can compare with exact black and white.
        png_ = dir_ + "/arkusz.png";
        ASSERT_TRUE(img.save(QString::fromStdString(png_), "PNG"));
    }
    void TearDown() override {
        // GoogleTest calls TearDown even when an assertion in SetUp has failed, so dir_ may still
        // be empty here.
        fs::remove_all(dir_);
    }
    FitEnvironment env() {
        FitEnvironment e;
        e.ProjectsDir = dir_;
        e.RasterFolder = dir_ + "/raster";
        e.ResultsFile = dir_ + "/bin/wyniki.ras";
        // Each request is recorded before it is answered, so a test can check the filter and
        // proposed name even for a cancelled dialog. Answers are used in order, and an empty queue
        // acts as a cancel. The lambda captures the fixture, so the controller must not outlive
        // it.
        e.FileDialog = [this](const FitFileRequest& r) -> std::optional<std::string> {
            requests_.push_back(r);
            if (answers_.empty()) return std::nullopt;
            std::string a = answers_.front();
            answers_.erase(answers_.begin());
            return a;
        };
        return e;
    }
    std::string dir_, png_;
    ScopedProgramFolders folders_;
    std::vector<FitFileRequest> requests_;
    std::vector<std::string> answers_;
    kavro::ui::ScriptedUi ui_;
    // Declared after ui_ because it takes its address; members are destroyed in reverse order, so
    // install_ goes first.
    kavro::ui::ScopedInstall install_{&ui_};
};

// One user session from loading a picture to zooming. The order of the steps matters, since the
// fit uses the points clicked before it and the load reads the file saved before it.
TEST_F(FitWindow, LoadClickComputeAndSave) {
    RasterFitController c(env());
    TRaster w(c);
    w.resize(900, 500);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    EXPECT_EQ(w.windowTitle(), "Wpasowanie rastra");
    for (const char* text : {"Opis rastra", "Drukuj raport", "Raport", "Transformacja Helmerta",
                             "Transformacja afiniczna", "Powiększ raster", "Pomniejsz raster",
                             "Usuń punkt wpasowania rastra", "Lupa", "Siatka krzyży",
                             "Oblicz współczynniki transformacji rastra", "Wpasuj raster", "Nowe zadanie",
                             "Wczytaj zadanie", "Zapisz zadanie", "Wczytaj raster", "Zmień nazwę rastra",
                             "Import z pliku *.tfw + *.tif (ArcView)", "16 kolorów"})
        EXPECT_NE(w.FindAction(QString::fromUtf8(text)), nullptr) << text;
    EXPECT_TRUE(w.FindAction("Transformacja Helmerta")->isChecked());
    EXPECT_TRUE(w.FindAction("Dwa kolory (czarny/bialy)")->isChecked());

    answers_ = {png_};
    w.FindAction("Wczytaj raster")->trigger();
    ASSERT_EQ(requests_.size(), 1u);
    EXPECT_NE(requests_[0].filter.find("Pliki graficzne (bmp, jpg, tif, pcx, png, tga)"), std::string::npos);
    EXPECT_EQ(w.windowTitle(), "Wpasowanie rastra: arkusz");
    EXPECT_EQ(c.BitmapWidth(), 60);
    // Smaller than the view: drawn centred, no scrolling.
    EXPECT_EQ(w.ScrollBar2()->maximum(), 0);
    // The view gives the offset at which the picture is drawn. Every click and pixel check below
    // adds it, so the test does not depend on the exact layout of the window.
    const kavro::raster::FitView v = c.View(w.Image2()->width(), w.Image2()->height());
    const QImage& img = w.ViewImage();
    // Five pixels into the picture lies in the black half, while three pixels left of its edge is
    // the white background.
    EXPECT_EQ(img.pixel(v.offsetX + 5, v.offsetY + 20), qRgb(0, 0, 0));
    EXPECT_EQ(img.pixel(v.offsetX - 3, v.offsetY + 20), qRgb(255, 255, 255));

    // A click on the bitmap places the raster point of row 1.
    QTest::mouseClick(w.Image2(), Qt::LeftButton, Qt::NoModifier, QPoint(v.offsetX + 10, v.offsetY + 30));
    EXPECT_EQ(c.Rows[0].RasterNumber, "1");
    EXPECT_EQ(c.Rows[0].RasterY, 10);
    EXPECT_EQ(c.Rows[0].RasterX, 10);
    EXPECT_EQ(w.tabela()->item(0, 3)->text(), "1");
    EXPECT_EQ(w.tabela()->currentRow(), 0);
    EXPECT_EQ(w.tabela()->currentColumn(), 0);
    // Red marker around it.
    EXPECT_EQ(w.ViewImage().pixel(v.offsetX + 10 + 10, v.offsetY + 30), qRgb(255, 0, 0));
    QTest::mouseClick(w.Image2(), Qt::LeftButton, Qt::NoModifier, QPoint(v.offsetX + 50, v.offsetY + 5));
    // The same rule for the second click: 40 - 5 = 35.
    EXPECT_EQ(c.Rows[1].RasterX, 35);

    // Terrain coordinates typed into the table.
    w.tabela()->item(0, 1)->setText("5000.00");
    // A decimal comma is accepted; the cell is rewritten with a point, as checked below.
    w.tabela()->item(0, 2)->setText("6000,00");
    // The terrain differences equal the raster ones: X grows by 35 - 10 = 25 and Y by 50 - 10 =
    // 40. The fit is therefore exact, with scale 1 and no rotation, which is why a deviation of
    // 0.00 and a zero mean error can be expected.
    w.tabela()->item(1, 1)->setText("5025");
    w.tabela()->item(1, 2)->setText("6040");
    EXPECT_EQ(c.Rows[0].TerrainY, 6000);
    EXPECT_EQ(w.tabela()->item(0, 2)->text(), "6000.00");
    // Nine characters go in and seven stay, both in the controller and in the cell.
    w.tabela()->item(5, 3)->setText("123456789");
    EXPECT_EQ(c.Rows[5].RasterNumber, "1234567");
    EXPECT_EQ(w.tabela()->item(5, 3)->text(), "1234567");
    // Row 6 is emptied again before the computation, so that it holds no stray point number.
    w.tabela()->item(5, 3)->setText("");
    w.FindAction("Oblicz współczynniki transformacji rastra")->trigger();
    ASSERT_TRUE(c.LastFit.has_value());
    ASSERT_EQ(ui_.shown().size(), 1u);
    EXPECT_EQ(ui_.shown()[0].message.text.substr(0, 28), "PARAMETRY WPASOWANIA RASTRA:");
    EXPECT_EQ(w.tabela()->item(0, 7)->text(), "0.00");

    // Unchecking Akt. takes the row out of the fit.
    w.tabela()->item(1, 6)->setCheckState(Qt::Unchecked);
    EXPECT_FALSE(c.Rows[1].Active);

    // Wpasuj raster with no rotation available says so and writes the mean error into the description.
    ui_.clear();
    // A Helmert transformation has four parameters, so both points are needed again before the
    // picture can be fitted.
    w.tabela()->item(1, 6)->setCheckState(Qt::Checked);
    w.FindAction("Wpasuj raster")->trigger();
    EXPECT_NE(w.M_opis()->toPlainText().indexOf("mt=0.00000000"), -1);
    ASSERT_EQ(ui_.shown().size(), 1u);

    // Save through the dialog: the proposed name is the picture's.
    answers_ = {dir_ + "/zad"};
    w.FindAction("Zapisz zadanie")->trigger();
    EXPECT_EQ(requests_.back().fileName, "arkusz");
    // The answer was given without an extension, so .kal has been added on saving.
    EXPECT_TRUE(fs::exists(dir_ + "/zad.kal"));
    w.FindAction("Nowe zadanie")->trigger();
    EXPECT_TRUE(w.tabela()->item(0, 3)->text().isEmpty());
    // Switching to the other transformation first makes the Helmert check after loading
    // meaningful: it can hold just because the saved task brings its own choice back.
    w.FindAction("Transformacja afiniczna")->trigger();
    answers_ = {dir_ + "/zad.kal"};
    w.FindAction("Wczytaj zadanie")->trigger();
    EXPECT_EQ(w.tabela()->item(1, 0)->text(), "");
    EXPECT_EQ(w.tabela()->item(1, 1)->text(), "5025.00");
    EXPECT_TRUE(w.FindAction("Transformacja Helmerta")->isChecked());

    // Zoom in: the scroll bars come up.
    for (int i = 0; i < 3; ++i) w.FindAction("Powiększ raster")->trigger();
    // The sum is tested because it is enough for one of the two bars to have a range.
    EXPECT_GT(w.ScrollBar2()->maximum() + w.ScrollBar1()->maximum(), 0);
}

TEST_F(FitWindow, GridOfCrossesPanel) {
    RasterFitController c(env());
    std::string error;
    ASSERT_TRUE(ConvertPictureToBmp(png_, dir_ + "/a.bmp", error));
    ASSERT_TRUE(c.LoadRaster(dir_ + "/a.bmp"));
    TRaster w(c);
    w.resize(600, 400);
    w.show();
    // Answers the question for grid parameters directly, so no modal dialog stops the test. The
    // remaining fields keep the values they arrive with.
    w.AskGridParameters = [](GridParameters& p) {
        p.kx = 2;
        p.ky = 3;
    };
    w.FindAction("Siatka krzyży")->trigger();
    EXPECT_EQ(ui_.shown().size(), 1u);  // row 1 is empty
    EXPECT_FALSE(w.fw_siatka()->isVisible());
    // Row 1 is the starting cross of the grid, so it needs raster and terrain coordinates before
    // the panel can open.
    c.Rows[0].RasterX = 5;
    c.Rows[0].RasterY = 5;
    c.Rows[0].TerrainX = 100;
    c.Rows[0].TerrainY = 200;
    w.SpeedButton1Click();
    EXPECT_TRUE(w.fw_siatka()->isVisible());
    const auto buttons = w.fw_siatka()->findChildren<QToolButton*>();
    // Two by three meshes have (2 + 1) * (3 + 1) = 12 nodes, with one button for each.
    EXPECT_EQ(buttons.size(), 12);
    auto* b = w.fw_siatka()->findChild<QToolButton*>("btn_sia32");  // bottom row, column 2: node (1, 2)
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->property("tag").toInt(), 32);
    b->click();
    // A plain checkable button would be released by a second click. Here it has to stay pressed,
    // and row 2 must keep the same node: X unchanged at 100, Y one mesh further at 200 + 100 =
    // 300.
    b->click();
    EXPECT_EQ(c.Rows[1].TerrainX, 100);
    EXPECT_EQ(c.Rows[1].TerrainY, 300);
    EXPECT_EQ(w.tabela()->item(1, 2)->text(), "300.00");
    EXPECT_TRUE(b->isChecked());
}

// The loupe, the description and the grid of crosses are floating panels
// inside the window: hidden at start, shown by their commands above the
// bitmap, hidden again by their close button.
TEST_F(FitWindow, ToolPanelsFloatInsideTheWindow) {
    RasterFitController c(env());
    std::string error;
    ASSERT_TRUE(ConvertPictureToBmp(png_, dir_ + "/a.bmp", error));
    ASSERT_TRUE(c.LoadRaster(dir_ + "/a.bmp"));
    TRaster w(c);
    w.resize(700, 450);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    struct Case {
        const char* name;
        const char* caption;
        const char* command;
    } cases[] = {{"fw_opis", "Opis rastra", "Opis rastra"}, {"panel_lup", "Lupa", "Lupa"}};
    for (const Case& k : cases) {
        auto* panel = w.findChild<TFloatingWindow*>(k.name);
        ASSERT_NE(panel, nullptr) << k.name;
        // The panel must be a child widget of the window and not a top-level window of its own.
        EXPECT_FALSE(panel->isWindow()) << k.name;
        EXPECT_EQ(panel->parentWidget(), &w) << k.name;
        EXPECT_EQ(panel->HeaderCaption(), QString::fromUtf8(k.caption));
        EXPECT_FALSE(panel->isVisible()) << k.name;
        w.FindAction(QString::fromUtf8(k.command))->trigger();
        EXPECT_TRUE(panel->isVisible()) << k.name;
        // Above the bitmap view, not below it.
        EXPECT_NE(w.childAt(panel->geometry().center()), w.Image2()) << k.name;
        ASSERT_FALSE(panel->CloseRect().IsEmpty()) << k.name;
        // CloseRect is relative to the panel's client area, so the client's position is added to
        // get panel coordinates. The extra two pixels put the click inside the button and off its
        // border.
        const QPoint close = panel->Client()->pos() + QPoint(panel->CloseRect().Left + 2, panel->CloseRect().Top + 2);
        QTest::mouseClick(panel, Qt::LeftButton, {}, close);
        EXPECT_FALSE(panel->isVisible()) << k.name;
    }
    // "Opis rastra" again hides the panel it showed.
    w.FindAction("Opis rastra")->trigger();
    w.FindAction("Opis rastra")->trigger();
    EXPECT_FALSE(w.findChild<TFloatingWindow*>("fw_opis")->isVisible());
    // The loupe's picture fits its panel's client area.
    auto* loupe = w.findChild<TFloatingWindow*>("panel_lup");
    auto* image = loupe->findChild<QLabel*>("im_lup");
    ASSERT_NE(image, nullptr);
    EXPECT_GE(loupe->Client()->width(), image->width());
    EXPECT_GE(loupe->Client()->height(), image->height());
    EXPECT_NE(w.fw_siatka(), nullptr);
    EXPECT_NE(qobject_cast<TFloatingWindow*>(w.fw_siatka()), nullptr);
}

TEST_F(FitWindow, GridParametersDialog) {
    Turas2_frm d(1000, 5, 8);
    EXPECT_EQ(d.windowTitle(), "Parametry siatki");
    EXPECT_EQ(d.skala()->text(), "1000");
    d.kx()->setText("");
    // Sent as key presses so that the field's own input limit applies; the sixth 9 is refused.
    QTest::keyClicks(d.kx(), "999999");
    EXPECT_EQ(d.kx()->text(), "99999");  // at most 5 digits
    d.ky()->setText("3");
    d.OKBtnClick();
    EXPECT_TRUE(d.Confirmed());
    EXPECT_EQ(d.Kx(), 99999);
    EXPECT_EQ(d.Ky(), 3);
    // Such counts are limited to what the node table holds.
    GridParameters p = LimitGridParameters({d.Scale(), d.Kx(), d.Ky()});
    EXPECT_EQ(p.kx, kGridMaxKx);
    // The limit works on each count separately, so a value within range passes unchanged.
    EXPECT_EQ(p.ky, 3);
}

}  // namespace
