// "Centroidy SWDE" in the program on the sample project: the module window
// opens once, "Lista zadań" → "Dodaj zadanie" (MAZOWIECKIE, Warszawa,
// Warszawa, obręb 7) makes the current task, and "SWDE" writes its files.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTest>
#include <QTableWidget>
#include <QToolButton>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "cadastre/swdefiles.h"
#include "cadastre/swdesheetfit.h"
#include "cadastre/window/TSWD_DLG.h"
#include "cadastre/window/Tmain_swd.h"
#include "cadastre/window/Tswd_dod_dlg.h"
#include "cadastre/window/Tswd_pliki_dlg.h"
#include "cadastre/window/Tswd_zad_dlg.h"
#include "core/reports/markup.h"
#include "settings/options.h"
#include "platform/testsupport/keytyping.h"
#include "raster/g4writer.h"
#include "raster/rasterfitcontroller.h"
#include "raster/window/rasterfitwindow.h"
#include "platform/ini/bigini.h"
#include "cadastre/swdetasks.h"
#include "settings/paths.h"
#include "shell/dialogs/tests/widgettest.h"
#include "shell/mainwindow/cadastreform.h"
#include "shell/mainwindow/commandswidgets.h"
#include "shell/mainwindow/mapform.h"
#include "shell/mainwindow/swdesheetform.h"
#include "shell/mainwindow/tests/mainform_fixture.h"
#include "shell/session/session.h"
#include "tools/sampleproject/sampleproject.h"

namespace centroidmodule_test {

using kavro::mainwindow::CommandAction;
using kavro::mainwindow::CommandId;
using kavro::testing::onModal;

// SetUp prepares the files and registrations but leaves starting the main window to each test. The
// module window is reached through Tmain_swd::Current(), not through a member.
class CentroidModuleTest : public MainFormFixture {
protected:
    void SetUp() override {
        MainFormFixture::SetUp();
        MakeSampleProject(program.path());
        // KAVRO_BUILD_DIR must be set and the build must hold this database: copy_file throws when
        // the source is missing or the target already exists.
        std::filesystem::copy_file(std::string(std::getenv("KAVRO_BUILD_DIR")) + "/program/bin/teryt2.db",
                                   program.path() + "/bin/teryt2.db");
        kavro::mainwindow::RegisterCadastreWindows();
    }
    void TearDown() override {
        // The module window is deleted first, while the main window and the registrations still
        // exist, so that the next test finds none open.
        if (Tmain_swd* m = Tmain_swd::Current()) delete m;
        form.reset();
        kavro::mainwindow::UnregisterCadastreWindows();
        MainFormFixture::TearDown();
    }
    // Searches by object name for the common button base, so it serves push buttons and tool
    // buttons alike. A missing button fails the test but returns only from this helper, and the
    // caller goes on.
    static void click(QWidget* parent, const char* name) {
        auto* b = parent->findChild<QAbstractButton*>(name);
        ASSERT_NE(b, nullptr) << name;
        QTest::mouseClick(b, Qt::LeftButton);
    }
    std::unique_ptr<TMainForm> form;
};

TEST_F(CentroidModuleTest, MenuOpensTheModuleAndATaskGetsItsFiles) {
    form = start();
    ASSERT_TRUE(form->Usable());
    QAction* swde = CommandAction(*form, CommandId::SWDE1);
    ASSERT_NE(swde, nullptr);
    ASSERT_TRUE(swde->isEnabled());
    swde->trigger();
    Tmain_swd* m = Tmain_swd::Current();
    ASSERT_NE(m, nullptr);
    // A second press must lead back to the same module window, hence the comparison of pointers.
    swde->trigger();
    EXPECT_EQ(Tmain_swd::Current(), m);

    // The handlers are set before the clicks that open the dialogs, because such a click doesn't
    // return until its dialog is closed. The inner handler is set inside the outer one, just
    // before btDodaj opens the second dialog.
    onModal<Tswd_zad_dlg>([](Tswd_zad_dlg* z) {
        onModal<Tswd_dod_dlg>([](Tswd_dod_dlg* d) {
            // The boxes are set from cbWoj downwards. findText gives -1 for a text that isn't
            // listed, which would leave the box without a choice, and the task number checked
            // below would not come out.
            d->cbWoj->setCurrentIndex(d->cbWoj->findText("MAZOWIECKIE"));
            d->cbPow->setCurrentIndex(d->cbPow->findText("Warszawa"));
            d->cbGmi->setCurrentIndex(0);
            QTest::keyClicks(d->eId, "7");
            QTest::keyClicks(d->eNazwa, "Centrum");
            QTest::mouseClick(d->findChild<QPushButton*>("OKBtn"), Qt::LeftButton);
        });
        QTest::mouseClick(z->btDodaj, Qt::LeftButton);
        QTest::mouseClick(z->findChild<QPushButton*>("OKBtn"), Qt::LeftButton);
    });
    click(m, "btZadania");
    // The number typed as 7 appears in the task's name filled up to four digits, 0007.
    EXPECT_EQ(m->windowTitle(), "[146501_1.0007]");

    const std::string project = ProjectDirOf(*GlobalOptions, ProjectsDir);
    // Accepts the file dialog as it comes up, with its preset choices.
    onModal<Tswd_pliki_dlg>([](Tswd_pliki_dlg* d) { QTest::mouseClick(d->findChild<QPushButton*>("ZapiszBtn"), Qt::LeftButton); });
    click(m, "btSwde");
    const kavro::swde::TaskFiles f = kavro::swde::TaskFilesOf(project, "146501_1.0007");
    EXPECT_TRUE(std::filesystem::exists(f.Geo)) << f.Geo;
    // No system set yet, then no centroid set for SWDE and CTD.
    std::vector<std::string> texts;
    // The whole list is compared, in order, so an additional message fails the test too. The Geo
    // file is written in spite of these three.
    for (const auto& s : ui.shown()) texts.push_back(s.message.text);
    EXPECT_EQ(texts, (std::vector<std::string>{"Nie określono układu odniesienia (opcja \"Metryka\")!",
                                               "Brak zbioru danych centroidow!", "Brak zbioru danych centroidow!"}));
}

// "Mapa - centroidy" on the chosen task opens its centroid map in a map
// window, made once with its centroid set; a second click fronts that window.
TEST_F(CentroidModuleTest, CentroidMapOpensInAMapWindow) {
    form = start();
    ASSERT_TRUE(form->Usable());
    const std::string project = ProjectDirOf(*GlobalOptions, ProjectsDir);
    // File and table names carry a hyphen where the task's name has a dot: 146501_1.0007 becomes
    // 146501_1-0007.
    const std::string table = "146501_1-0007";
    // Written before the module opens, so the task list already has an entry. Binary mode keeps
    // the line ends exactly as given.
    std::ofstream(project + "/swd.INI", std::ios::binary) << "[Zadania]\r\n1=146501_1.0007\r\n";
    std::filesystem::copy_file(std::string(std::getenv("KAVRO_BUILD_DIR")) + "/program/bin/swde.sz",
                               program.path() + "/bin/swde.sz");
    std::filesystem::create_directories(program.path() + "/raster");
    std::ofstream(program.path() + "/raster/" + table + ".rcf", std::ios::binary) << "rcf";
    CommandAction(*form, CommandId::SWDE1)->trigger();
    Tmain_swd* m = Tmain_swd::Current();
    ASSERT_NE(m, nullptr);
    // Confirms the list without selecting a row, which makes its first task the current one.
    onModal<Tswd_zad_dlg>([](Tswd_zad_dlg* z) { QTest::mouseClick(z->findChild<QPushButton*>("OKBtn"), Qt::LeftButton); });
    click(m, "btZadania");
    ASSERT_EQ(m->CurrentSwdTask(), "146501_1.0007");

    // Counts the map windows on this task's table that really have content. Empty entries among
    // the child windows are skipped, and the comparison adds 1 or 0.
    const auto mapWindows = [&] {
        int n = 0;
        for (const auto& w : form->ChildWindows())
            if (w)
                if (auto* map = qobject_cast<kavro::mainwindow::TMapForm*>(w->widget()))
                    n += map->TableName() == table && map->Content() != nullptr;
        return n;
    };
    click(m, "btMapa");
    // Turns each message into a failure that quotes its text, which tells more than a wrong count
    // would.
    for (const auto& s : ui.shown()) ADD_FAILURE() << s.message.text;
    EXPECT_EQ(mapWindows(), 1);
    EXPECT_TRUE(std::filesystem::exists(kavro::swde::TaskFilesOf(project, "146501_1.0007").CentroidSet));
    click(m, "btMapa");
    // Still one: the second press must not add a window, nor show a message.
    EXPECT_EQ(mapWindows(), 1);
    EXPECT_TRUE(ui.shown().empty());
}

// "Raster" opens a sheet fitting window of its own at each press, bound to
// the task current then; closing it keeps its points in that task's file.
TEST_F(CentroidModuleTest, RasterOpensSheetWindowsOfTheCurrentTask) {
    form = start();
    ASSERT_TRUE(form->Usable());
    const std::string project = ProjectDirOf(*GlobalOptions, ProjectsDir);
    // Two tasks, so that the test can switch from the first to the second while sheets are open.
    std::ofstream(project + "/swd.INI", std::ios::binary) << "[Zadania]\r\n1=146501_1.0007\r\n2=146501_1.0008\r\n";
    CommandAction(*form, CommandId::SWDE1)->trigger();
    Tmain_swd* m = Tmain_swd::Current();
    ASSERT_NE(m, nullptr);
    ASSERT_TRUE(m->btRaster->isEnabled());
    // The button is enabled even without a current task; pressing it then gives a message and
    // opens no sheet.
    click(m, "btRaster");
    ASSERT_EQ(ui.shown().size(), 1u);
    EXPECT_EQ(ui.shown()[0].message.text, "Nie wybrano zadania!");

    onModal<Tswd_zad_dlg>([](Tswd_zad_dlg* z) { QTest::mouseClick(z->findChild<QPushButton*>("OKBtn"), Qt::LeftButton); });
    click(m, "btZadania");
    ASSERT_EQ(m->CurrentSwdTask(), "146501_1.0007");
    const auto sheets = [&] {
        std::vector<kavro::mainwindow::TSwdSheetForm*> v;
        for (const auto& w : form->ChildWindows())
            if (w)
                if (auto* s = qobject_cast<kavro::mainwindow::TSwdSheetForm*>(w->widget())) v.push_back(s);
        return v;
    };
    // Unlike the map, each press adds a window, so two presses give two sheets of the same task.
    click(m, "btRaster");
    click(m, "btRaster");
    const auto open = sheets();
    ASSERT_EQ(open.size(), 2u);
    EXPECT_EQ(open[0]->ModuleKind, 24);
    EXPECT_EQ(open[0]->Content()->Fit().Task(), "146501_1.0007");
    EXPECT_EQ(open[0]->windowTitle(), "SWDE");

    // A reference into the first sheet's own data, not to be used once the task change below has
    // closed that window.
    kavro::raster::TFitPoint& row = open[0]->Content()->Fit().Controller().Rows[0];
    row.RasterNumber = "1";
    row.RasterX = 10;
    row.RasterY = 20;
    // Another task: the module's windows close, and their points stay with
    // the task they were opened for.
    onModal<Tswd_zad_dlg>([](Tswd_zad_dlg* z) {
        // Row 1 is the second entry of swd.INI, task 146501_1.0008.
        z->lbZadania->setCurrentRow(1);
        QTest::mouseClick(z->findChild<QPushButton*>("OKBtn"), Qt::LeftButton);
    });
    click(m, "btZadania");
    // Lets the closing of the sheets finish before they are counted.
    QApplication::processEvents();
    EXPECT_EQ(m->CurrentSwdTask(), "146501_1.0008");
    EXPECT_TRUE(sheets().empty());
    // The points belong to the task the sheet was opened for: they are saved under 0007 although
    // 0008 is current by now, and no file for 0008 may appear.
    EXPECT_TRUE(std::filesystem::exists(project + "/146501_1-0007.kal"));
    EXPECT_FALSE(std::filesystem::exists(project + "/146501_1-0008.kal"));
}

// A TIFF sheet fitted on four points of the work table whose numbers are
// typed into the grid: the task's RCF, TIFF and corners.
TEST_F(CentroidModuleTest, SheetFittedOnPointsOfTheWorkTable) {
    form = start();
    ASSERT_TRUE(form->Usable());
    const std::string project = ProjectDirOf(*GlobalOptions, ProjectsDir);
    const std::string task = "146501_1.0007";
    std::ofstream(project + "/swd.INI", std::ios::binary) << "[Zadania]\r\n1=" << task << "\r\n";
    // 60 x 40 pixels of about a metre over points 101, 103, 104 and 106.
    std::vector<std::uint8_t> row(8, 0);
    const std::string tif = program.path() + "/arkusz.tif";
    ASSERT_TRUE(kavro::raster::WriteG4Tiff(tif, 60, 40, [&](int y) {
        std::fill(row.begin(), row.end(), 0);
        // Sets one pixel in each line, which draws a diagonal: for y = 10 it is byte 1 with 0x80
        // >> 2, that is pixel 10. The buffer is shared by all lines, so it is cleared first.
        row[static_cast<std::size_t>(y / 8)] = static_cast<std::uint8_t>(0x80 >> (y % 8));
        return row.data();
    }));
    CommandAction(*form, CommandId::SWDE1)->trigger();
    Tmain_swd* m = Tmain_swd::Current();
    ASSERT_NE(m, nullptr);
    onModal<Tswd_zad_dlg>([](Tswd_zad_dlg* z) { QTest::mouseClick(z->findChild<QPushButton*>("OKBtn"), Qt::LeftButton); });
    click(m, "btZadania");
    click(m, "btRaster");
    kavro::mainwindow::TSwdSheetForm* sheet = nullptr;
    for (const auto& w : form->ChildWindows())
        if (w)
            if (auto* s = qobject_cast<kavro::mainwindow::TSwdSheetForm*>(w->widget())) sheet = s;
    ASSERT_NE(sheet, nullptr);
    TSWD_DLG* d = sheet->Content();
    // Answers the question for the picture file in place of a dialog, so it must be set before the
    // action is triggered.
    d->AskPicture = [tif] { return tif; };
    d->FindAction("Wczytaj raster")->trigger();
    kavro::raster::RasterFitController& c = d->Fit().Controller();
    ASSERT_EQ(c.BitmapWidth(), 60);

    QWidget* view = d->Content()->Image2();
    // Taken for the widget's present size. The offsets say where the picture begins in the widget,
    // and pixel positions are added to them directly.
    const kavro::raster::FitView v = c.View(view->width(), view->height());
    // Corner pixels clockwise from the top left; 59 and 39 are the last column and line of a 60 by
    // 40 picture. The point numbers typed below follow the same order, so row 0 pairs the top left
    // with point 106.
    for (auto [x, y] : {std::pair{0, 0}, std::pair{59, 0}, std::pair{59, 39}, std::pair{0, 39}})
        QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, QPoint(v.offsetX + x, v.offsetY + y));
    QTableWidget* t = d->tabela();
    t->setCurrentCell(0, 0);
    form->show();
    form->activateWindow();
    // Typed keys need a window that is really active, so the test waits for that before it gives
    // the grid the focus.
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get(), 2000));
    t->setFocus();
    for (const char* number : {"106", "104", "103", "101"}) {
        kavro::testing::typeText(number);
        kavro::testing::typeKey(Qt::Key_Return, "\r", 3);
    }
    // The sample's points lie about point 101 as its survey placed them.
    const double x0 = c.Rows[3].TerrainX, y0 = c.Rows[3].TerrainY;
    // The checks below are differences from point 101 in row 3, so they mean something only once
    // its coordinates have been found.
    ASSERT_TRUE(kavro::raster::FitHasValue(x0));
    // Row 0 is the top left corner and row 3 the bottom left, so X grows up the picture: 39.84
    // over 39 pixel steps, about a metre each. Row 1 gives the same for Y across the width.
    EXPECT_NEAR(c.Rows[0].TerrainX - x0, 39.84, 1e-6);
    EXPECT_NEAR(c.Rows[1].TerrainY - y0, 59.64, 1e-6);
    // Return moves on a row, so four numbers starting at row 0 end in row 4.
    EXPECT_EQ(t->currentRow(), 4);

    ui.clear();
    d->FindAction("&Wpasuj raster")->trigger();
    for (const auto& s : ui.shown()) ADD_FAILURE() << s.message.text;
    EXPECT_TRUE(std::filesystem::exists(program.path() + "/raster/146501_1-0007.rcf"));
    EXPECT_TRUE(std::filesystem::exists(project + "/SWDE/146501_1.0007.TIF"));
    // The sheet's corners are stored in swd.INI under the task's name. They lie about half a pixel
    // outside the clicked pixels: for y1 that is -0.5, and for y4 59.64 + 0.5, near 60. The
    // tolerance of 2 allows for the fit.
    TBigIniFile ini(kavro::swde::SwdIniPath(project));
    EXPECT_NEAR(ini.ReadFloat(task, "x3", -100) - x0, 40.5, 2);
    EXPECT_NEAR(ini.ReadFloat(task, "y1", -100) - y0, -0.5, 2);
    EXPECT_NEAR(ini.ReadFloat(task, "y4", -100) - y0, 60, 2);
}

}  // namespace centroidmodule_test
