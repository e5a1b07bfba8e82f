// One district from start to end in the program, each window reached as the
// user reaches it: the task added from the register, its sheet fitted on
// work-table points, two centroids placed on its map, its metryka, the three
// files read back, and all of it kept for the next start.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "cadastre/swdefiles.h"
#include "cadastre/swdesheetfit.h"
#include "cadastre/swdetasks.h"
#include "cadastre/window/TSWD_DLG.h"
#include "cadastre/window/Tmain_swd.h"
#include "cadastre/window/Tswd_dod_dlg.h"
#include "cadastre/window/Tswd_metr_dlg.h"
#include "cadastre/window/Tswd_pliki_dlg.h"
#include "cadastre/window/Tswd_zad_dlg.h"
#include "core/codes/codelookups.h"
#include "core/codes/tkodk.h"
#include "core/reports/markup.h"
#include "map/control/mapcontroller.h"
#include "map/control/maptools.h"
#include "map/interact/Tfw_snape.h"
#include "map/window/Tmapa.h"
#include "map/window/pointtooldialog.h"
#include "platform/ini/bigini.h"
#include "platform/testsupport/keytyping.h"
#include "raster/g4writer.h"
#include "raster/rasterfitcontroller.h"
#include "raster/window/rasterfitwindow.h"
#include "settings/options.h"
#include "settings/paths.h"
#include "shell/dialogs/tests/widgettest.h"
#include "shell/mainwindow/cadastreform.h"
#include "shell/mainwindow/commandswidgets.h"
#include "shell/mainwindow/mapform.h"
#include "shell/mainwindow/swdesheetform.h"
#include "shell/mainwindow/tests/mainform_fixture.h"
#include "tools/sampleproject/sampleproject.h"

namespace centroidrun_test {

namespace fs = std::filesystem;
using kavro::mainwindow::CommandAction;
using kavro::mainwindow::CommandId;
using kavro::testing::onModal;

// kTask and kTable name the same district with one character changed. The dotted spelling is the
// task's key: it heads the ini section, names the TIF in the project's SWDE folder and stands in
// the window caption. The hyphened one names the map's table and the .rcf file. Both end in 0007
// because the "7" typed into the add dialog is padded to four digits.
const std::string kTask = "146501_1.0007";
const std::string kTable = "146501_1-0007";

// Opens the file in binary so that the "\r\n" checked later in the CTD arrives unchanged. A path
// that cannot be opened gives an empty string and no error, which is why the test asserts that the
// files exist before it parses them.
std::string bytesOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The fixture owns the main window in form, but not the centroid module: that one is found through
// Tmain_swd::Current() and has to be deleted by hand. The window pointers handed out by the
// helpers are borrowed and end with the form, so a test must fetch them again after restart().
class CentroidRunTest : public MainFormFixture {
protected:
    void SetUp() override {
        MainFormFixture::SetUp();
        MakeSampleProject(program.path());
        // The build's program folder: the register and the centroid map's layer set.
        const std::string bin = std::string(std::getenv("KAVRO_BUILD_DIR")) + "/program/bin/";
        // copy_file throws when the source is absent or the target already exists, so a build
        // without these two files stops here in SetUp and not later in some dialog. The bin folder
        // must exist by now, hence the sample project is made first.
        for (const char* f : {"teryt2.db", "swde.sz"}) fs::copy_file(bin + f, program.path() + "/bin/" + f);
        kavro::mainwindow::RegisterCadastreWindows();
    }
    // Undoes SetUp backwards: the module window goes while the main form still lives, then the
    // form, then the window registrations, and the base class cleans up last.
    void TearDown() override {
        closeModule();
        form.reset();
        kavro::mainwindow::UnregisterCadastreWindows();
        MainFormFixture::TearDown();
    }
    static void closeModule() {
        // Does nothing when no module window is open, so both TearDown and restart() can call it
        // without asking first.
        if (Tmain_swd* m = Tmain_swd::Current()) delete m;
    }
    // Looks the button up by object name. The ASSERT leaves this helper only, not the calling
    // test, so after a missing button the test runs on with a recorded failure.
    static void click(QWidget* parent, const char* name) {
        auto* b = parent->findChild<QAbstractButton*>(name);
        ASSERT_NE(b, nullptr) << name;
        QTest::mouseClick(b, Qt::LeftButton);
    }
    // For buttons reached by their caption. The text is compared whole, mnemonic sign included, so
    // the OK button is asked for as "&OK". The first match is clicked and the search ends.
    static void clickText(QWidget* parent, const QString& text) {
        for (auto* b : parent->findChildren<QPushButton*>())
            if (b->text() == text) {
                QTest::mouseClick(b, Qt::LeftButton);
                return;
            }
        ADD_FAILURE() << "no button " << text.toStdString();
    }
    static void retype(QLineEdit* e, const char* text) {
        e->setFocus();
        // Selecting first makes the typed keys replace whatever the dialog had put in the field;
        // without it the new digits would be mixed with the old ones.
        e->selectAll();
        QTest::keyClicks(e, text);
    }
    // "Centroidy SWDE" from the program's command.
    Tmain_swd* openModule() {
        QAction* swde = CommandAction(*form, CommandId::SWDE1);
        // A missing or disabled command gives nullptr, which the caller's ASSERT_NE turns into a
        // clean stop.
        if (!swde || !swde->isEnabled()) return nullptr;
        swde->trigger();
        return Tmain_swd::Current();
    }
    // "Lista zadań" with the first task chosen.
    void chooseFirstTask(Tmain_swd* m, int expectedCount) {
        // The handler is handed over before the click, because the click that opens a modal dialog
        // does not return until the dialog has closed.
        onModal<Tswd_zad_dlg>([expectedCount](Tswd_zad_dlg* z) {
            EXPECT_EQ(z->lbZadania->count(), expectedCount);
            z->lbZadania->setCurrentRow(0);
            QTest::mouseClick(z->findChild<QPushButton*>("OKBtn"), Qt::LeftButton);
        });
        click(m, "btZadania");
    }
    template <class W>
    std::vector<W*> windowsOf() {
        // Collects the child windows whose content is a W, in the order of ChildWindows(). Empty
        // entries are skipped, and a window of another type fails the cast and is left out.
        std::vector<W*> v;
        for (const auto& w : form->ChildWindows())
            if (w)
                if (auto* s = qobject_cast<W*>(w->widget())) v.push_back(s);
        return v;
    }
    // The surveyor's dictionary holds the centroid codes, under ids of its
    // own: the centroid map's layer set finds them by their text.
    static void addCentroidCodes() {
        ASSERT_NE(CodeDictionary, nullptr);
        for (const char* code : {"KMN", "SKMF", "SPKMF"}) {
            // A code the dictionary already knows is kept as it is, so no second row with the same
            // text can arise.
            if (FindCodeId(CodeDictionary, code) >= 0) continue;
            CodeDictionary->NewId();
            const std::int32_t id = CodeDictionary->HighestId();
            CodeDictionary->Current = {id, code, 7000 + id, 1, code, -1};
            CodeDictionary->Post();
            // Reading the id back by text exercises the same kind of lookup that the layer set
            // depends on.
            ASSERT_EQ(FindCodeId(CodeDictionary, code), id);
        }
    }
    // Takes the program down to its globals and builds it up again on the same folder. What the
    // test finds afterwards therefore came from disk, not from memory. The project table list and
    // the globals are released before InitializeShellGlobals runs anew.
    void restart() {
        closeModule();
        form->close();
        form.reset();
        ProjectTableList.reset();
        ReleaseShellGlobals();
        ASSERT_TRUE(InitializeShellGlobals(program.path()));
        form = start();
    }

    std::unique_ptr<TMainForm> form;
};

// One centroid as typed into the dialog, and the coordinates the files must give back. The typed
// 5790012.347 is expected as 5790012.35, rounded to two decimals.
struct Placed {
    const char *x, *y, *parcel;
    double roundedX, roundedY;
};

TEST_F(CentroidRunTest, ADistrictFromItsTaskToItsFilesAndBackAfterARestart) {
    form = start();
    ASSERT_TRUE(form->Usable());
    const std::string project = ProjectDirOf(*GlobalOptions, ProjectsDir);
    addCentroidCodes();

    // 1. "Lista zadań" → "Dodaj zadanie": MAZOWIECKIE, Warszawa, Warszawa, obręb 7.
    Tmain_swd* m = openModule();
    ASSERT_NE(m, nullptr);
    onModal<Tswd_zad_dlg>([](Tswd_zad_dlg* z) {
        // The inner handler is set from within the outer one, ahead of the click on btDodaj. That
        // click returns once the add dialog has closed, and the task list is then confirmed with
        // its own OK.
        onModal<Tswd_dod_dlg>([](Tswd_dod_dlg* d) {
            // Chosen from the widest unit down: the county is looked up after the voivodeship is
            // set, and the commune list must hold an item before its index 0 is taken.
            d->cbWoj->setCurrentIndex(d->cbWoj->findText("MAZOWIECKIE"));
            d->cbPow->setCurrentIndex(d->cbPow->findText("Warszawa"));
            ASSERT_GE(d->cbGmi->count(), 1);
            EXPECT_TRUE(d->cbGmi->itemText(0).startsWith("Warszawa"));
            d->cbGmi->setCurrentIndex(0);
            QTest::keyClicks(d->eId, "7");
            QTest::keyClicks(d->eNazwa, "Centrum");
            QTest::mouseClick(d->findChild<QPushButton*>("OKBtn"), Qt::LeftButton);
        });
        QTest::mouseClick(z->btDodaj, Qt::LeftButton);
        QTest::mouseClick(z->findChild<QPushButton*>("OKBtn"), Qt::LeftButton);
    });
    click(m, "btZadania");
    ASSERT_EQ(m->CurrentSwdTask(), kTask);
    EXPECT_EQ(m->windowTitle(), QString::fromStdString("[" + kTask + "]"));

    // 2. "Raster": a TIFF sheet of 60 x 40 pixels fitted on four points of the
    // work table typed by number into the grid.
    std::vector<std::uint8_t> row(8, 0);
    const std::string tif = program.path() + "/arkusz.tif";
    // Draws a diagonal, one set pixel per row. A row of 60 pixels at one bit each needs 8 bytes.
    // For y = 10 the byte is 10 / 8 = 1 and the bit 0x80 >> 2 = 0x20, so pixel 10 is set. The same
    // buffer serves all rows and is cleared before each.
    ASSERT_TRUE(kavro::raster::WriteG4Tiff(tif, 60, 40, [&](int y) {
        std::fill(row.begin(), row.end(), 0);
        row[static_cast<std::size_t>(y / 8)] = static_cast<std::uint8_t>(0x80 >> (y % 8));
        return row.data();
    }));
    click(m, "btRaster");
    auto sheets = windowsOf<kavro::mainwindow::TSwdSheetForm>();
    ASSERT_EQ(sheets.size(), 1u);
    TSWD_DLG* d = sheets[0]->Content();
    EXPECT_EQ(d->Fit().Task(), kTask);
    // Replaces the question for a file name, so the load action takes the sheet just written
    // without opening a file dialog.
    d->AskPicture = [tif] { return tif; };
    d->FindAction("Wczytaj raster")->trigger();
    kavro::raster::RasterFitController& c = d->Fit().Controller();
    ASSERT_EQ(c.BitmapWidth(), 60);
    QWidget* view = d->Content()->Image2();
    const kavro::raster::FitView v = c.View(view->width(), view->height());
    // The corner pixels clockwise from the top left. The last column is 59 and the last row 39,
    // and the view's offset moves them from picture to widget coordinates. The order decides which
    // grid row belongs to which corner.
    for (auto [x, y] : {std::pair{0, 0}, std::pair{59, 0}, std::pair{59, 39}, std::pair{0, 39}})
        QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, QPoint(v.offsetX + x, v.offsetY + y));
    QTableWidget* t = d->tabela();
    t->setCurrentCell(0, 0);
    form->show();
    form->activateWindow();
    // Keyboard focus needs an active window, so the form is shown and activated before the grid
    // gets the focus and the typing starts.
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get(), 2000));
    t->setFocus();
    // In the order of the clicks: point 106 is the top left corner, 104 the top right, 103 the
    // bottom right and 101 the bottom left. Return moves one row down, so four numbers begun in
    // row 0 end in row 4.
    const std::vector<std::string> numbers{"106", "104", "103", "101"};
    for (const std::string& number : numbers) {
        kavro::testing::typeText(QString::fromStdString(number));
        kavro::testing::typeKey(Qt::Key_Return, "\r", 3);
    }
    EXPECT_EQ(t->currentRow(), 4);
    const double x0 = c.Rows[3].TerrainX, y0 = c.Rows[3].TerrainY;
    ASSERT_TRUE(kavro::raster::FitHasValue(x0));
    // Differences are taken from row 3, the bottom left corner. X grows up the picture, 39.84 over
    // 39 pixel steps, and Y grows to the right, 59.64 over 59 steps, so one pixel is about one
    // terrain unit.
    EXPECT_NEAR(c.Rows[0].TerrainX - x0, 39.84, 1e-6);
    EXPECT_NEAR(c.Rows[1].TerrainY - y0, 59.64, 1e-6);
    std::vector<std::pair<double, double>> terrain;
    // Copied out as plain numbers because the controller behind c dies in restart(), after which
    // they are compared with what was read back.
    for (std::size_t i = 0; i < numbers.size(); ++i) terrain.emplace_back(c.Rows[i].TerrainX, c.Rows[i].TerrainY);

    // Emptied so that the loop below sees messages of the fit alone; whatever it shows counts as a
    // failure and is printed.
    ui.clear();
    d->FindAction("&Wpasuj raster")->trigger();
    for (const auto& s : ui.shown()) ADD_FAILURE() << s.message.text;
    EXPECT_TRUE(fs::exists(program.path() + "/raster/" + kTable + ".rcf"));
    EXPECT_TRUE(fs::exists(project + "/SWDE/" + kTask + ".TIF"));
    {
        TBigIniFile ini(kavro::swde::SwdIniPath(project));
        // The stored corners are again measured from point 101. The value -0.5 puts a corner just
        // outside that clicked pixel, while 40.5 and 60 lie at the far edges. The tolerance of 2
        // allows for the fit.
        EXPECT_NEAR(ini.ReadFloat(kTask, "x3", -100) - x0, 40.5, 2);
        EXPECT_NEAR(ini.ReadFloat(kTask, "y1", -100) - y0, -0.5, 2);
        EXPECT_NEAR(ini.ReadFloat(kTask, "y4", -100) - y0, 60, 2);
    }

    // 3. "Mapa - centroidy" over the fitted sheet; the point tool places two
    // centroids with their parcels typed into its dialog.
    ui.clear();
    click(m, "btMapa");
    for (const auto& s : ui.shown()) ADD_FAILURE() << s.message.text;
    kavro::mainwindow::TMapForm* map = nullptr;
    for (auto* w : windowsOf<kavro::mainwindow::TMapForm>())
        if (w->TableName() == kTable) map = w;
    ASSERT_TRUE(map && map->Content());
    kavro::mapwindow::Tmapa* mapa = map->Content();
    // An empty map: the clicks are free ones, "zaczepiaj bez punktu" in "Przyciąganie".
    mapa->ShowSnapping();
    ASSERT_NE(mapa->Snapping(), nullptr);
    QTest::mouseClick(mapa->Snapping()->chkzacz, Qt::LeftButton);
    ASSERT_TRUE(mapa->Controller().Settings().SnapFreeClicks);
    mapa->Snapping()->hide();
    QAction* pointTool = mapa->ToolAction(kavro::mapwindow::tool::Point);
    ASSERT_NE(pointTool, nullptr);
    // "Punkt" → "Przez wskazanie" from the menu under the button.
    pointTool->trigger();
    auto* pointMenu = mapa->findChild<QMenu*>("PopupMenu4");
    ASSERT_TRUE(pointMenu && pointMenu->isVisible());
    auto* pointing = pointMenu->findChild<QAction*>("Przezwskazanie1");
    ASSERT_NE(pointing, nullptr);
    // The menu is closed and its item triggered directly; the checks before have already shown
    // that the button opens it and that it holds the item.
    pointMenu->hide();
    pointing->trigger();
    ASSERT_EQ(mapa->Controller().CurrentTool(), kavro::mapwindow::tool::Point);
    const Placed placed[] = {{"5790012.347", "7500123.456", "134/7", 5790012.35, 7500123.46},
                             {"5790020.004", "7500130.5", "134/8", 5790020.00, 7500130.50}};
    QWidget* im = mapa->Im();
    const int ys = im->height() / 2;
    int at = 0;
    for (const Placed& p : placed) {
        onModal<kavro::mapwindow::Tfrmswdnewpoint>([&p](kavro::mapwindow::Tfrmswdnewpoint* dlg) {
            retype(dlg->X(), p.x);
            retype(dlg->Y(), p.y);
            retype(dlg->Parcel(), p.parcel);
            clickText(dlg, "&OK");
        });
        // The clicks fall at one third and two thirds of the width, at half the height, so the
        // second does not land on the first centroid. The place itself does not matter for the
        // coordinates, which are overwritten in the dialog.
        const QPoint where(im->width() * (1 + at++) / 3, ys);
        QTest::mouseMove(im, where);
        QTest::mouseClick(im, Qt::LeftButton, Qt::NoModifier, where);
        QApplication::processEvents();
    }
    for (const auto& s : ui.shown()) ADD_FAILURE() << s.message.text;
    const kavro::swde::TaskFiles files = kavro::swde::TaskFilesOf(project, kTask);
    {
        const std::vector<kavro::swde::Centroid> set = kavro::swde::ReadCentroidSet(files.CentroidSet);
        ASSERT_EQ(set.size(), 2u);
        EXPECT_EQ(set[0].Parcel, "134/7");
        EXPECT_EQ(set[1].Parcel, "134/8");
    }

    // "Metryka": the system of the files.
    onModal<Tswd_metr_dlg>([](Tswd_metr_dlg* md) {
        md->cbUklad->setCurrentIndex(2);
        QTest::mouseClick(md->findChild<QPushButton*>("OKBtn"), Qt::LeftButton);
    });
    click(m, "btMetryka");
    const std::string system = kavro::swde::CoordinateSystemCode(2);
    // With an empty code the comparison with the CTD's first line would test nothing but a line
    // break.
    ASSERT_FALSE(system.empty());

    // 4. "SWDE": the three files, read back to the two centroids.
    ui.clear();
    onModal<Tswd_pliki_dlg>([](Tswd_pliki_dlg* pd) { QTest::mouseClick(pd->findChild<QPushButton*>("ZapiszBtn"), Qt::LeftButton); });
    click(m, "btSwde");
    for (const auto& s : ui.shown()) ADD_FAILURE() << s.message.text;
    for (const std::string& path : {files.Geo, files.Swde, files.Ctd}) ASSERT_TRUE(fs::exists(path)) << path;
    const std::string ctd = bytesOf(files.Ctd);
    EXPECT_EQ(ctd.substr(0, system.size() + 2), system + "\r\n");
    // Both formats are read into the same kind of record, so one loop checks them. The order must
    // be that of placing, and the coordinates must equal the rounded values, not the typed ones.
    for (const auto& back : {kavro::swde::ParseSwde(bytesOf(files.Swde)), kavro::swde::ParseCtd(ctd)}) {
        ASSERT_EQ(back.size(), 2u);
        for (std::size_t i = 0; i < 2; ++i) {
            EXPECT_EQ(back[i].District, kTask);
            EXPECT_EQ(back[i].Number, placed[i].parcel);
            EXPECT_DOUBLE_EQ(back[i].X, placed[i].roundedX);
            EXPECT_DOUBLE_EQ(back[i].Y, placed[i].roundedY);
        }
    }
    const kavro::swde::GeoFile geo = kavro::swde::ParseGeo(bytesOf(files.Geo));
    EXPECT_EQ(geo.DistrictName, "Centrum");
    EXPECT_TRUE(geo.HasCorners);

    // The program again: the task list, the sheet's points and the metryka kept.
    restart();
    ASSERT_TRUE(form->Usable());
    m = openModule();
    ASSERT_NE(m, nullptr);
    // The task list outlives the restart but the choice in it does not: the module opens with no
    // task until one is picked.
    EXPECT_EQ(m->CurrentSwdTask(), "");
    chooseFirstTask(m, 1);
    ASSERT_EQ(m->CurrentSwdTask(), kTask);
    click(m, "btRaster");
    sheets = windowsOf<kavro::mainwindow::TSwdSheetForm>();
    ASSERT_EQ(sheets.size(), 1u);
    const kavro::raster::RasterFitController& again = sheets[0]->Content()->Fit().Controller();
    // The grid may hold more rows than were filled, so the four typed ones are a lower bound.
    ASSERT_GE(again.Rows.size(), numbers.size());
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        EXPECT_EQ(again.Rows[i].TerrainNumber, numbers[i]) << i;
        EXPECT_DOUBLE_EQ(again.Rows[i].TerrainX, terrain[i].first) << i;
        EXPECT_DOUBLE_EQ(again.Rows[i].TerrainY, terrain[i].second) << i;
        EXPECT_TRUE(kavro::raster::FitHasValue(again.Rows[i].RasterX)) << i;
    }
    // Shows that the dialog really opened. Without the flag a dialog that never came up would skip
    // the check inside the handler and the test would still pass.
    bool metrykaShown = false;
    onModal<Tswd_metr_dlg>([&](Tswd_metr_dlg* md) {
        metrykaShown = true;
        EXPECT_EQ(md->cbUklad->currentIndex(), 2);
        QTest::mouseClick(md->findChild<QPushButton*>("CancelBtn"), Qt::LeftButton);
    });
    click(m, "btMetryka");
    EXPECT_TRUE(metrykaShown);
    EXPECT_EQ(kavro::swde::ReadCentroidSet(files.CentroidSet).size(), 2u);
}

}  // namespace centroidrun_test
