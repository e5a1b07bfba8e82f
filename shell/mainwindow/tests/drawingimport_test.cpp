// The DOS-edition drawing and the Geo-Info files imported in the program on
// the sample project: "G&rafika z KAVRO DOS (*.grf)" from the table window,
// the map opened from its menu, "&Geo-Info" from the map under code set 1
// with points, parcels and other objects ("Zbiory" answered); all of it
// still there, and the map consistent, after a restart. Also the map
// window's Geo-Info commands under the other code sets, and the metafile
// item with a table window.
#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QTimer>
#include <filesystem>

#include "core/datasets/objectlist.h"
#include "core/store/Tlisttabele.h"
#include "core/store/Ttabele.h"
#include "core/store/testsupport/mapconsistency.h"
#include "map/window/Tmapa.h"
#include "map/window/rasterexportwindow.h"
#include "platform/db/query.h"
#include "project/database/Tfrmliwa.h"
#include "settings/options.h"
#include "settings/paths.h"
#include "shell/dialogs/tests/widgettest.h"
#include "shell/mainwindow/commandswidgets.h"
#include "shell/mainwindow/drawingimports.h"
#include "shell/mainwindow/mapform.h"
#include "shell/mainwindow/pointtableform.h"
#include "shell/mainwindow/tests/mapwindows_fixture.h"
#include "shell/mainwindow/windowopeners.h"
#include "tools/sampleproject/sampleproject.h"

namespace drawingimport_e2e_test {

using kavro::mainwindow::CommandAction;
using kavro::mainwindow::CommandId;
using kavro::mainwindow::TMapForm;
using kavro::mainwindow::TPointTableForm;

// Joins a path relative to the source tree to KAVRO_SOURCE_DIR, set at build time, so the test
// data are found whatever the working directory is.
std::string source(const std::string& path) { return std::string(KAVRO_SOURCE_DIR) + "/" + path; }

class DrawingImportTest : public MapWindowsFixture {
protected:
    // The project is written after the base fixture has prepared the program folder and before a
    // test calls start(), so the program finds it on its first run.
    void SetUp() override {
        MapWindowsFixture::SetUp();
        MakeSampleProject(program.path());
    }
    static std::string project() { return ProjectsDir + "/" + SampleProjectName; }
    // Gives the first column of the first row, or -1 when the query yields no row. A COUNT(*)
    // yields a row even when nothing matches, so 0 means "none found" and -1 means that there was
    // no result at all.
    static std::int64_t count(const std::string& sql) {
        kavro::db::Query q(project());
        q.exec(sql);
        return q.next() ? q.asInteger(0) : -1;
    }
    static std::string table() { return "\"" + std::string(SampleTableName) + ".db\""; }
    // Quoted because the name holds a dot and a slash: for "o" the result is the sample table's
    // name followed by .map/o.db, all within one pair of double quotes.
    static std::string map(const std::string& file) {
        return "\"" + std::string(SampleTableName) + ".map/" + file + ".db\"";
    }
    // Finds the first child window whose widget is a W, or nullptr. With two windows of the same
    // kind open, the order of ChildWindows() decides which one is returned.
    template <class W>
    W* windowOf(TMainForm& form) {
        for (const auto& sub : form.ChildWindows())
            if (auto* w = qobject_cast<W*>(sub->widget())) return w;
        return nullptr;
    }
    // The widget sits directly in its QMdiSubWindow, so its parent is what the MDI area can
    // activate. The events are run so that the change of window is handled before a menu command
    // is looked at.
    void activate(TMainForm& form, QWidget* w) {
        form.MdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(w->parentWidget()));
        QApplication::processEvents();
    }
    // Answers the next open dialog with `names` of `folder` (in this order);
    // `filters` gets its name filters.
    void answerOpenDialog(const std::string& folder, const QStringList& names, QStringList* filters) {
        // The zero timer fires in the event loop of the dialog that the next command opens, so
        // this must be called before trigger(), with no event processing in between. Everything is
        // captured by value because the function has returned by then; the list behind `filters`
        // must live until the dialog is answered.
        QTimer::singleShot(0, [=] {
            auto* d = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!d) return;
            if (filters) *filters = d->nameFilters();
            // The folder is set first because the names given are bare and are looked up in it.
            d->setDirectory(QString::fromStdString(folder));
            if (names.size() == 1) {
                d->selectFile(names.front());
            } else {
                // selectFile takes one name, so several are typed into the name field as the
                // dialog itself writes them, each in quotes and parted by spaces: "points.wsp"
                // "parcels.DZI" "others.INN".
                QStringList quoted;
                for (const QString& n : names) quoted << "\"" + n + "\"";
                if (auto* edit = d->findChild<QLineEdit*>("fileNameEdit")) edit->setText(quoted.join(' '));
            }
            // accept() is protected in QFileDialog, so it is called by name through the
            // meta-object.
            QMetaObject::invokeMethod(d, "accept");
        });
    }
};

// Each import is followed by a lambda of checks that reads the project through SQL. The same
// lambdas run again after the restart, so what was seen in the running program is compared with
// what was stored.
TEST_F(DrawingImportTest, GrfIntoTheTableThenGeoInfoIntoItsMapAndAfterARestart) {
    auto form = start();
    ASSERT_TRUE(form->Usable());
    kavro::mainwindow::ShowTableWindows(*form, project(), SampleTableName);
    QApplication::processEvents();
    TPointTableForm* table = windowOf<TPointTableForm>(*form);
    ASSERT_NE(table, nullptr);
    activate(*form, table);
    // The sample table has points of its own, so the import is measured as a difference.
    const std::int64_t pointsBefore = count("SELECT COUNT(*) FROM \"" + std::string(SampleTableName) + ".db\"");

    // Import > GRF from the table window: the file, then the scale.
    QStringList filters;
    answerOpenDialog(source("exchange/grf/tests/data"), {"drawing.grf"}, &filters);
    // Queued before the trigger, since the scale prompt comes while trigger() is still running.
    // The 500 given here is the value expected later as the map's scale.
    ui.queueText("500");
    QAction* grf = CommandAction(*form, CommandId::GRF1);
    ASSERT_NE(grf, nullptr);
    // Emitting aboutToShow runs the menu's handlers as opening it would, without putting it on the
    // screen; the enabled state is read after that.
    CommandAction(*form, CommandId::Import1)->menu()->aboutToShow();
    ASSERT_TRUE(grf->isEnabled());
    grf->trigger();
    QApplication::processEvents();
    EXPECT_EQ(filters.join(";;").toStdString(), "Pliki GRF (*.grf *.GRF)");
    EXPECT_EQ(ui.prompts(), (std::vector<std::string>{"Podaj skale 1:"}));
    EXPECT_EQ(count("SELECT COUNT(*) FROM \"" + std::string(SampleTableName) + ".db\""), pointsBefore + 3);

    // The map from the table's menu: the lines on their colour layers, the texts.
    CommandAction(*form, CommandId::itm_mapa_tab)->trigger();
    QApplication::processEvents();
    TMapForm* mapWindow = windowOf<TMapForm>(*form);
    ASSERT_NE(mapWindow, nullptr);
    ASSERT_NE(mapWindow->Content(), nullptr);
    activate(*form, mapWindow);
    const auto drawingChecks = [&] {
        // Objects carry the number of their layer, not its name, so the layer table is joined on
        // Warstwa = Nr to check that the lines landed under the right name and colour.
        EXPECT_EQ(count("SELECT COUNT(*) FROM " + map("o") + " o JOIN " + map("opis") +
                        " w ON o.Warstwa = w.Nr WHERE o.Typ = 'l' AND w.Nazwa = 'Czerwony' AND w.Kolor = 255"),
                  2);
        // One count covers both layers: the two lines may be split between them in any way that
        // adds up to 2.
        EXPECT_EQ(count("SELECT COUNT(*) FROM " + map("o") + " o JOIN " + map("opis") +
                        " w ON o.Warstwa = w.Nr WHERE o.Typ = 'l' AND w.Nazwa IN ('Niebieski', 'Zielony')"),
                  2);
        // Two of the three texts have Polish letters, so a wrong conversion of characters would
        // bring the count below 3.
        EXPECT_EQ(count("SELECT COUNT(*) FROM " + map("n") + " n JOIN " + map("opis") +
                        " w ON n.Warstwa = w.Nr WHERE w.Nazwa = 'Napisy' AND n.Napis IN ('Zściąg', 'ŁłŚś', 'abc')"),
                  3);
    };
    drawingChecks();
    EXPECT_EQ(mapWindow->Content()->Controller().Table().MapScale, 500);

    // Import > "&Geo-Info" under code set 1 with the map active: points,
    // parcels and other objects, "Zbiory" answered with the first layer.
    GlobalOptions->CodeSet = 1;
    const std::string files = program.path() + "/geoinfo";
    // copy_file does not make the target folder, so it has to exist first. The import works on
    // copies, which keeps the source tree out of its reach.
    std::filesystem::create_directories(files);
    for (const char* f : {"points.wsp", "parcels.DZI", "others.INN"})
        std::filesystem::copy_file(source(std::string("exchange/geoinfo/tests/data/") + f), files + "/" + f);
    const std::int64_t parcelsBefore = count("SELECT COUNT(*) FROM " + map("o") + " WHERE Typ = 'd'");
    bool chooserSeen = false;
    // Set up before the trigger, because the chooser opens inside it. chooserSeen is checked
    // afterwards: had the window never come up, the expectations in this handler would not have
    // run and nothing else would tell.
    kavro::testing::onModal<kavro::database::Tfrmliwa>([&](kavro::database::Tfrmliwa* w) {
        chooserSeen = true;
        EXPECT_TRUE(w->ImportMode());
        ASSERT_GT(w->Layers()->count(), 0);
        w->OkButton()->click();
    });
    answerOpenDialog(files, {"points.wsp", "parcels.DZI", "others.INN"}, &filters);
    CommandAction(*form, CommandId::Import1)->menu()->aboutToShow();
    QAction* geoInfo = CommandAction(*form, CommandId::GeoInfo1);
    ASSERT_TRUE(geoInfo->isEnabled());
    geoInfo->trigger();
    QApplication::processEvents();
    // Compared by its beginning, so the patterns listed after *.INN are left open.
    EXPECT_TRUE(filters.join(";;").startsWith("Obiekty Geo-Info (*.WSP *.DZI *.UZY *.BUD *.INN"));
    EXPECT_TRUE(chooserSeen);
    const auto geoInfoChecks = [&] {
        // The seven numbers come from the imported file; a count of 7 means that none is missing,
        // as long as no number is there twice.
        EXPECT_EQ(count("SELECT COUNT(*) FROM \"" + std::string(SampleTableName) + ".db\" WHERE Numer IN ('21','22','23','24','25','26','27')"), 7);
        // Parcels are compared with the count taken before the import, as the sample map may hold
        // some already.
        EXPECT_EQ(count("SELECT COUNT(*) FROM " + map("o") + " WHERE Typ = 'd'"), parcelsBefore + 2);
        EXPECT_EQ(count("SELECT COUNT(*) FROM " + map("o") + " WHERE Typ = 'z'") > 0, true);
    };
    geoInfoChecks();
    // The map window shows the new parcels: its whole view holds them.
    mapWindow->Content()->WholeMap();
    QApplication::processEvents();

    // The program started again: all of it there, the map consistent.
    form.reset();
    // With the form and the table list both gone, the second run has to read the files. The window
    // pointers obtained above must not be used from here on; the check lambdas stay usable because
    // they go through SQL and the saved parcel count.
    ProjectTableList.reset();
    form = start();
    ASSERT_TRUE(form->Usable());
    TMapForm* again = kavro::mainwindow::OpenMapWindow(*form, project(), SampleTableName);
    ASSERT_NE(again, nullptr);
    ASSERT_NE(again->Content(), nullptr);
    drawingChecks();
    geoInfoChecks();
    // Comparing with an empty list, rather than testing for emptiness, makes a failure print the
    // faults found.
    EXPECT_EQ(kavro::store::testing::MapConsistencyFaults(again->Content()->Controller().Table()),
              std::vector<std::string>{});
}

// The mapping from code set to import and export variant is checked first without a window, then
// the menu is tried in the program under sets 5 and 0.
TEST_F(DrawingImportTest, GeoInfoCommandsDoNothingUnderOtherCodeSets) {
    for (int set : {0, 3, 5, 6}) {
        EXPECT_EQ(kavro::mainwindow::GeoInfoImportVariant(set), kavro::mainwindow::GeoInfoVariant::None) << set;
        EXPECT_EQ(kavro::mainwindow::GeoInfoExportMode(set), "") << set;
    }
    // Import and export do not go in step: sets 1 and 4 import by different variants, while 2 and
    // 4 share one export mode. For set 2 just the export side is checked here.
    EXPECT_EQ(kavro::mainwindow::GeoInfoImportVariant(1), kavro::mainwindow::GeoInfoVariant::TableReader);
    EXPECT_EQ(kavro::mainwindow::GeoInfoImportVariant(4), kavro::mainwindow::GeoInfoVariant::Importer);
    EXPECT_EQ(kavro::mainwindow::GeoInfoExportMode(1), "gi");
    EXPECT_EQ(kavro::mainwindow::GeoInfoExportMode(2), "gi26");
    EXPECT_EQ(kavro::mainwindow::GeoInfoExportMode(4), "gi26");

    auto form = start();
    ASSERT_TRUE(form->Usable());
    TMapForm* m = kavro::mainwindow::OpenMapWindow(*form, project(), SampleTableName);
    ASSERT_NE(m, nullptr);
    activate(*form, m);
    const std::int64_t points = count("SELECT COUNT(*) FROM \"" + std::string(SampleTableName) + ".db\"");
    // Code set 5 leaves the items enabled; the command asks for nothing.
    GlobalOptions->CodeSet = 5;
    // Emitted after the code set is changed and before isEnabled() is read, so that the menu's
    // handlers see the new set.
    CommandAction(*form, CommandId::Import1)->menu()->aboutToShow();
    QAction* item = CommandAction(*form, CommandId::GeoInfo1);
    ASSERT_TRUE(item->isEnabled());
    bool dialog = false;
    // A watchman for a dialog that should not come. If the command opened one, this would run in
    // its event loop, note it and close it, so the test would fail instead of hanging. Otherwise
    // it runs in processEvents() below and finds nothing.
    QTimer::singleShot(0, [&] {
        if (QApplication::activeModalWidget()) {
            dialog = true;
            QApplication::activeModalWidget()->close();
        }
    });
    item->trigger();
    QApplication::processEvents();
    EXPECT_FALSE(dialog);
    EXPECT_EQ(count("SELECT COUNT(*) FROM \"" + std::string(SampleTableName) + ".db\""), points);
    // Code set 0 disables the three.
    GlobalOptions->CodeSet = 0;
    // The same menu is refreshed again for set 0, since the state read above belonged to set 5.
    CommandAction(*form, CommandId::Import1)->menu()->aboutToShow();
    for (CommandId id : {CommandId::GeoInfo1, CommandId::GeoInfo261, CommandId::GeoInfo20001})
        EXPECT_FALSE(CommandAction(*form, id)->isEnabled());
}

TEST_F(DrawingImportTest, TheMetafileItemWithATableWindowAsksAndWritesNothing) {
    auto form = start();
    ASSERT_TRUE(form->Usable());
    kavro::mainwindow::ShowTableWindows(*form, project(), SampleTableName);
    QApplication::processEvents();
    TPointTableForm* table = windowOf<TPointTableForm>(*form);
    ASSERT_NE(table, nullptr);
    activate(*form, table);
    const std::string file = program.path() + "/view.wmf";
    int asked = 0;
    // The save dialog is a replaceable function shared by the whole process, so the former one is
    // kept to be put back.
    kavro::mapwindow::MetafileNameChooser saved = kavro::mapwindow::MetafileSaveDialog();
    kavro::mapwindow::MetafileSaveDialog() = [&](QWidget*) -> std::optional<std::string> {
        ++asked;
        return file;
    };
    QAction* item = CommandAction(*form, CommandId::MetafileWMF1);
    ASSERT_TRUE(item->isEnabled());
    item->trigger();
    QApplication::processEvents();
    // Put back before the checks, as the replacement refers to variables of this test.
    kavro::mapwindow::MetafileSaveDialog() = saved;
    EXPECT_EQ(asked, 1);
    EXPECT_FALSE(std::filesystem::exists(file));
}

}  // namespace drawingimport_e2e_test
