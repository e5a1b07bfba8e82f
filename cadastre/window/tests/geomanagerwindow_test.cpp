// The GEO, CTD and XML manager as a user drives it: files read through its
// buttons, a district chosen from "Obręb", a parcel found by its number typed
// into "Nr", the sketch written and its settings kept.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cadastre/geosketch.h"
#include "cadastre/window/Tgeo_opc_dlg.h"
#include "cadastre/window/Tmain_geo.h"
#include "cadastre/window/geomanagercit.h"
#include "raster/citreader.h"
#include "core/store/Tlisttabele.h"
#include "map/forms/formchain.h"
#include "platform/ini/bigini.h"
#include "platform/testsupport/qt_widgets_environment.h"
#include "platform/testsupport/temp_folder.h"
#include "platform/text/codepage.h"
#include "platform/ui/ui.h"

namespace {

namespace fs = std::filesystem;

// The folder with the built program's data. Without KAVRO_BUILD_DIR it is looked for under the
// current directory.
std::string geoBuildBin() {
    const char* b = std::getenv("KAVRO_BUILD_DIR");
    return std::string(b ? b : ".") + "/program/bin";
}

// Call this before the click that opens the dialog. The zero timer fires once events are processed
// again, which happens inside the dialog's own loop while the click is still waiting. `act` must
// close the dialog, or the click never returns. When no visible D is found, the test fails.
template <class D>
void geoWhenShown(std::function<void(D*)> act) {
    QTimer::singleShot(0, [act] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<D*>(w); d && d->isVisible()) {
                act(d);
                return;
            }
        ADD_FAILURE() << "no dialog " << D::staticMetaObject.className();
    });
}

// Runs the manager on a temporary project and program folder. The services it would get from the
// main window are replaced by functions that record their calls in the members below, which the
// tests then read.
class GeoManagerWindowTest : public kavro::testing::TempFolderTest {
protected:
    void SetUp() override {
        TempFolderTest::SetUp();
        project = path("projekt");
        bin = path("program/bin");
        fs::create_directories(project);
        fs::create_directories(bin);
        fs::create_directories(path("in"));
        // The register alone: its -shm and -wal come and go while other tests read it.
        fs::copy_file(fs::path(geoBuildBin()) / "teryt2.db", fs::path(bin) / "teryt2.db");
        // Made after the project folder exists, and handed to the manager through env.Tables as a
        // function.
        tables = std::make_unique<Tlisttabele>(project);
        env.ProjectDir = project;
        env.BinDir = bin;
        env.Tables = [this] { return tables.get(); };
        // A fixed clock, so that the date on the sketch is known: 2006.05.03.
        env.Now = [] { return kavro::swde::Timestamp{2006, 5, 3, 9, 7, 5}; };
        // Stands in for the file dialog. A test sets `chosen` before it clicks a button, and the
        // filter the button asked for is kept in `filters`.
        env.ChooseFiles = [this](QWidget*, const std::string& filter) {
            filters.push_back(filter);
            return chosen;
        };
        env.OpenMap = [this](const std::string& t) { opened.push_back(t); };
        env.ShowParcel = [this](const std::string& t, const kavro::geo::ParcelFind& f) {
            shownTable = t;
            shown = f;
        };
        // Reads `view` at each call, so a test can give or take away the map window after the
        // manager is open.
        env.MapView = [this](const std::string&) { return view; };
        env.OpenFormSheet = [this](const std::string& f) { formSheets.push_back(f); };
        // By default the conversion fails with a message, which keeps the tests of the window free
        // of raster work. ConvertDistrictCit is tested by direct calls further down.
        env.ConvertCit = [this](const std::string&, const std::string&, const kavro::swde::GeoFile&,
                                const std::string& progress) {
            progressTexts.push_back(progress);
            kavro::ui::showError("Brak biblioteki do konwersji CIT");
            return false;
        };
    }
    void TearDown() override {
        // The manager is a single instance that outlives the test body. It goes before the tables,
        // because its env functions reach them through this fixture.
        if (Tmain_geo* m = Tmain_geo::Current()) delete m;
        tables.reset();
        TempFolderTest::TearDown();
    }
    std::string in(const std::string& name, const std::string& text) {
        const std::string p = path("in/" + name);
        write(p, text);
        return p;
    }
    // The menu entry of a district by its name, or null when the files read did not add one.
    QAction* district(Tmain_geo* m, const QString& name) {
        for (QAction* a : m->popObr->actions())
            if (a->text() == name) return a;
        return nullptr;
    }
    // Reads a GEO and a CTD file through the buttons and picks the district.
    Tmain_geo* withDistrict() {
        Tmain_geo* m = Tmain_geo::ShowManager(nullptr, env);
        // The GEO file names the district 141201_1.0001 and gives its corners. The CTD line read
        // next carries the same identifier with the parcel number 134/7 behind it, and coordinates
        // inside those corners.
        chosen = {in("141201_1.0001.geo",
                     "ark.cit\r\nPUWG2000S7\r\n141201_1.0001\r\nWola\r\n\r\n5601800 7500000\r\n\r\n5601000 "
                     "7500900\r\n")};
        QTest::mouseClick(m->btGeo, Qt::LeftButton);
        chosen = {in("a.ctd", "PUWG2000S7\r\n141201_1.0001.134/7 5601500.5 7500400.25\r\n")};
        QTest::mouseClick(m->btCtd, Qt::LeftButton);
        QAction* a = district(m, "Wola");
        if (a) a->trigger();
        return m;
    }

    std::string project, bin;
    std::unique_ptr<Tlisttabele> tables;
    GeoManagerEnv env;
    std::vector<std::string> chosen, filters, opened, formSheets, progressTexts;
    std::string shownTable;
    std::optional<kavro::geo::ParcelFind> shown;
    std::optional<GeoMapView> view;
    kavro::ui::ScriptedUi ui;
    // Declared after `ui`, so it is destroyed first and the scripted UI is uninstalled while it
    // still exists.
    kavro::ui::ScopedInstall installed{&ui};
};

TEST_F(GeoManagerWindowTest, FilesReadThroughTheButtonsMakeTheDistrictAndItsCentroids) {
    Tmain_geo* m = Tmain_geo::ShowManager(nullptr, env);
    ASSERT_TRUE(m->isVisible());
    EXPECT_EQ(Tmain_geo::ShowManager(nullptr, env), m);  // one instance
    EXPECT_TRUE(m->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(m->windowTitle(), "GEO, CTD");
    EXPECT_TRUE(m->Districts().empty());
    EXPECT_LE(m->frameGeometry().width(), 1366);
    EXPECT_LE(m->frameGeometry().height(), 768);
    // The settings dialog is only measured here, never run. Being a local object with a parent, it
    // must be destroyed before the manager, which TearDown deletes later.
    Tgeo_opc_dlg settings(m, project);
    settings.adjustSize();
    EXPECT_LE(settings.width(), 1366);
    EXPECT_LE(settings.height(), 768);

    m = withDistrict();
    EXPECT_EQ(filters.at(0), "Pliki GEO|*.geo|Wszystkie|*.*");
    EXPECT_EQ(filters.at(1), "Pliki CTD/SWD/XML|*.ctd;*.swd;*.swde;*.xml;*.gml|Wszystkie|*.*");
    EXPECT_EQ(m->windowTitle(), "GEO, CTD");  // the second command put the caption back
    ASSERT_EQ(m->Districts().size(), 1u);
    EXPECT_EQ(m->Districts()[0].Identifier, "141201_1.0001");
    // The CIT could not be converted: its message, and no raster on the map.
    ASSERT_FALSE(ui.shown().empty());
    EXPECT_EQ(ui.shown()[0].message.text, "Brak biblioteki do konwersji CIT");
    // The table takes its name from the identifier with the dot turned into a dash: 141201_1.0001
    // gives the folder 141201_1-0001.map.
    TBigIniFile mapa(project + "/141201_1-0001.map/mapa.ini");
    EXPECT_EQ(mapa.ReadString("Raster", "1", "<none>"), "<none>");
    // Choosing the district from the menu opened its map.
    EXPECT_EQ(m->SelectedDistrict(), 1);
    EXPECT_EQ(m->edObreb->text(), "Wola");
    EXPECT_EQ(opened, (std::vector<std::string>{"141201_1-0001"}));
    EXPECT_FALSE(m->progress->isVisible());
}

// Each file's CIT is converted under its place among the chosen files.
TEST_F(GeoManagerWindowTest, CitProgressNamesTheFileAndItsPlace) {
    Tmain_geo* m = Tmain_geo::ShowManager(nullptr, env);
    auto geo = [&](const std::string& id, const std::string& raster) {
        return in(id + ".geo", raster + "\r\nPUWG2000S7\r\n" + id + "\r\nWola\r\n\r\n5601800 7500000\r\n\r\n5601000 7500900\r\n");
    };
    // The second file names a TIF. It is not converted but still takes its place in the count, so
    // the third file shows 3/3 and not 2/2. "C.CIT" shows that the case of the extension does not
    // matter.
    chosen = {geo("141201_1.0001", "a.cit"), geo("141201_1.0002", "b.tif"), geo("141201_1.0003", "C.CIT")};
    QTest::mouseClick(m->btGeo, Qt::LeftButton);
    EXPECT_EQ(progressTexts, (std::vector<std::string>{"Konwersja rastra.\n\rPlik: a.cit (1/3)\n\rProszę czekać!",
                                                       "Konwersja rastra.\n\rPlik: C.CIT (3/3)\n\rProszę czekać!"}));
    EXPECT_EQ(m->windowTitle(), "Wczytywanie zakończone!");
    // The default conversion fails for both CIT files, yet all three districts are there: a raster
    // that fails does not stop its GEO file from being read.
    EXPECT_EQ(m->Districts().size(), 3u);
}

// An XML file is read with the window off the top, so that the district
// name's question and "Tabela już istnieje" are seen; it goes back on top.
TEST_F(GeoManagerWindowTest, XmlFilesAreReadWithTheWindowOffTheTop) {
    std::vector<bool> onTop;
    // Set before ShowManager, which is given env. The flag is noted inside the call, the only
    // moment at which the window is expected to be off the top.
    env.ReadXml = [&](const std::string&) {
        onTop.push_back(Tmain_geo::Current()->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    };
    Tmain_geo* m = Tmain_geo::ShowManager(nullptr, env);
    chosen = {in("141201_1.0001.gml", "<x/>"), in("a.ctd", "PUWG2000S7\r\n")};
    QTest::mouseClick(m->btCtd, Qt::LeftButton);
    // Two files were chosen but there is one entry, since the CTD file does not go through
    // ReadXml.
    EXPECT_EQ(onTop, std::vector<bool>{false});
    EXPECT_TRUE(m->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    // Qt hides a window when its flags are changed through setWindowFlags, so being on top again
    // is not enough: it must also have been shown again.
    EXPECT_TRUE(m->isVisible());
}

TEST_F(GeoManagerWindowTest, ParcelNumberTypedAndEnteredIsFoundOrMarkedMissing) {
    Tmain_geo* m = withDistrict();
    QTest::keyClicks(m->edNr, "134/7");
    // Return in the number field starts the search just as the "btSzukaj" button does in the
    // second half of the test.
    QTest::keyClick(m->edNr, Qt::Key_Return);
    ASSERT_TRUE(shown);
    EXPECT_EQ(shownTable, "141201_1-0001");
    EXPECT_TRUE(shown->Point);
    EXPECT_TRUE(shown->Exact);
    EXPECT_DOUBLE_EQ(shown->X, 5601500.5);
    EXPECT_EQ(shown->PointNumber, "134/7");
    // The number found is kept in geo.ini, in a section named after the table.
    TBigIniFile geo(project + "/geo.ini");
    EXPECT_EQ(geo.ReadString("141201_1-0001", "DZ_NR", ""), "134/7");

    // Cleared so that the first result cannot be taken for one of the second search.
    shown.reset();
    m->edNr->clear();
    QTest::keyClicks(m->edNr, "999");
    QTest::mouseClick(m->btSzukaj, Qt::LeftButton);
    EXPECT_FALSE(shown);
    EXPECT_EQ(m->windowTitle(), "Brak działki !!");
    // The missing number is marked in the field's background, while the caption carries the text.
    // No message box is used.
    EXPECT_EQ(m->edNr->palette().color(QPalette::Base), QColor(Qt::red));
    // The next key puts caption and colour back.
    QTest::keyClick(m->edNr, Qt::Key_Backspace);
    EXPECT_EQ(m->windowTitle(), "GEO, CTD");
    EXPECT_NE(m->edNr->palette().color(QPalette::Base), QColor(Qt::red));
}

TEST_F(GeoManagerWindowTest, WithoutADistrictTheCommandsAsk) {
    Tmain_geo* m = Tmain_geo::ShowManager(nullptr, env);
    QTest::mouseClick(m->btSzukaj, Qt::LeftButton);
    QTest::mouseClick(m->btFormularz, Qt::LeftButton);
    // One message for each of the two clicks. Both commands stop at the missing district, before a
    // sheet is opened.
    ASSERT_EQ(ui.shown().size(), 2u);
    for (const auto& s : ui.shown()) EXPECT_EQ(s.message.text, "Proszę wskazać obręb!");
    EXPECT_TRUE(formSheets.empty());
}

TEST_F(GeoManagerWindowTest, SketchOfBothVersionsWithTheSettings) {
    Tmain_geo* m = withDistrict();
    QTest::keyClicks(m->edNr, "134/7");
    QTest::keyClicks(m->edAM, "2");
    // The scale and the centre of the map window, from which the work field of the sketch is
    // placed.
    view = GeoMapView{500, 5601500, 7500400};

    // Queued ahead of the click on "btUstawienia" below, which does not return until this closes
    // the dialog with OK.
    geoWhenShown<Tgeo_opc_dlg>([](Tgeo_opc_dlg* d) {
        EXPECT_FALSE(d->AnulujBtn->isVisible());
        QTest::keyClicks(d->edSp, "Jan Nowak");
        QTest::keyClicks(d->edZa, "Anna Kowalska");
        QTest::keyClicks(d->edZn, "GN.123");
        QTest::mouseClick(d->OKBtn, Qt::LeftButton);
    });
    QTest::mouseClick(m->btUstawienia, Qt::LeftButton);
    {
        TBigIniFile geo(project + "/geo.ini");
        EXPECT_EQ(geo.ReadString("Opcje", "sp", ""), "Jan Nowak");
        // The version is stored as the index in its list, so "0" is the first one and choosing
        // index 1 later gives version 2.
        EXPECT_EQ(geo.ReadString("Opcje", "wer", ""), "0");
    }

    const std::string file = path("program/formular/geo_temp.fr");
    // Loads the written sheet afresh at each call and checks its work field on the way, so both
    // versions of the sketch go through the same checks of scale and position.
    const auto texts = [&] {
        kavro::forms::FormChain c;
        EXPECT_TRUE(c.LoadFile(file, {}).Ok);
        std::vector<std::pair<double, std::string>> out;  // (X1, text) of each text at Y1 147
        std::vector<std::string> all;
        c.Walk([&](std::int32_t i, std::int16_t k) {
            if (k == kavro::forms::KindText || k == kavro::forms::KindText3) {
                const auto t = c.ReadText(i);
                // Texts of both kinds are collected, but a KindText3 among them fails the test.
                EXPECT_EQ(k, kavro::forms::KindText);
                all.push_back(kavro::text::toUtf8(t.Text, kavro::text::CodePage::Cp1250));
                if (t.Box.YLeft == 147) out.emplace_back(t.Box.XBottom, all.back());
            }
            if (k == kavro::forms::KindWorkField) {
                const auto f = c.ReadWorkField(i);
                EXPECT_EQ(f.TableName, "141201_1-0001");
                EXPECT_DOUBLE_EQ(f.Scale, 500);
                // The field's origin lies 45 m from the view's centre on each axis, which at 1:500
                // is 90 mm on the sheet.
                EXPECT_DOUBLE_EQ(f.MapX, 5601500 - 45);
                EXPECT_DOUBLE_EQ(f.MapY, 7500400 - 45);
                EXPECT_EQ(f.Flags, 2);
            }
        });
        return std::make_pair(out, all);
    };

    QTest::mouseClick(m->btFormularz, Qt::LeftButton);
    ASSERT_EQ(formSheets, (std::vector<std::string>{file}));
    auto [signatures, all] = texts();
    EXPECT_EQ(all.at(0), "Szkic pomiaru działek rolnych");
    EXPECT_EQ(all.at(1), "Znak sprawy obszarowej GN.123");
    EXPECT_NE(std::find(all.begin(), all.end(), "$S"), all.end());
    // The names of the voivodeship and the county are in neither the GEO file nor the settings.
    // They come from the codes 14 and 12 at the start of the table's name, looked up in the
    // register copied by SetUp.
    EXPECT_NE(std::find(all.begin(), all.end(), "MAZOWIECKIE"), all.end());
    EXPECT_NE(std::find(all.begin(), all.end(), "miński"), all.end());
    EXPECT_NE(std::find(all.begin(), all.end(), "Wola"), all.end());
    EXPECT_NE(std::find(all.begin(), all.end(), "134/7"), all.end());
    using Row = std::pair<double, std::string>;
    // The rows of the signature block stand 7 apart, from 40 down to 12. With no date in the
    // settings, the third row takes the day from env.Now, and rows with nothing to show are still
    // written as empty texts.
    EXPECT_EQ(signatures, (std::vector<Row>{{40, "Jan Nowak"}, {33, "Anna Kowalska"}, {26, "2006.05.03"}, {19, ""},
                                            {12, ""}}));

    // Version 2: the preparer beside "Sporządził", no approver; a date of the settings.
    geoWhenShown<Tgeo_opc_dlg>([](Tgeo_opc_dlg* d) {
        // A dialog opened anew starts with the values saved by the one before.
        EXPECT_EQ(d->edSp->text(), "Jan Nowak");
        d->cbWer->setCurrentIndex(1);
        QTest::keyClicks(d->edDa, "1 maja 2006");
        QTest::mouseClick(d->OKBtn, Qt::LeftButton);
    });
    QTest::mouseClick(m->btUstawienia, Qt::LeftButton);
    QTest::mouseClick(m->btFormularz, Qt::LeftButton);
    auto [signatures2, all2] = texts();
    EXPECT_EQ(all2.at(0), "Szkic z pomiaru działek rolnych");
    EXPECT_EQ(std::find(all2.begin(), all2.end(), "Zatwierdził"), all2.end());
    EXPECT_EQ(std::find(all2.begin(), all2.end(), "Anna Kowalska"), all2.end());
    // Version 2 has four rows where the first has five: the one at 40 is gone, the preparer moves
    // to 33, and the typed date replaces that of the clock.
    EXPECT_EQ(signatures2, (std::vector<Row>{{33, "Jan Nowak"}, {26, "1 maja 2006"}, {19, ""}, {12, ""}}));

    // Without a map window of the table nothing is written; the old sheet opens.
    view.reset();
    // The sheet of the last click is removed, so a file found afterwards could only be a new one.
    fs::remove(file);
    QTest::mouseClick(m->btFormularz, Qt::LeftButton);
    EXPECT_FALSE(fs::exists(file));
    // One entry for each of the three clicks: the sheet is opened even when nothing was written.
    EXPECT_EQ(formSheets.size(), 3u);
}

// A CIT raster that does not decode gets the conversion's failure message
// and nothing of the raster steps is made; one that does becomes the RCF.
TEST_F(GeoManagerWindowTest, CitRasterThatCannotBeConvertedMakesNothing) {
    kavro::swde::GeoFile g;
    g.X1 = 2, g.Y1 = 1, g.X2 = 0, g.Y2 = 3;
    // Called directly, past the env.ConvertCit of the fixture, so the real decoder gets these four
    // bytes and refuses them.
    EXPECT_FALSE(ConvertDistrictCit(bin, in("ark.cit", "CIT?"), "t", g, ""));
    ASSERT_EQ(ui.shown().size(), 1u);
    EXPECT_EQ(ui.shown()[0].message.text, "Błąd w czasie konwersji pliku CIT");
    EXPECT_EQ(ui.shown()[0].message.caption, "Błąd");
    EXPECT_FALSE(fs::exists(bin + "/temp.tfw"));
    // The raster folder stands beside bin, not inside it.
    EXPECT_FALSE(fs::exists(path("program/raster/t.rcf")));
}

TEST_F(GeoManagerWindowTest, ACitRasterBecomesTheDistrictsRcf) {
    // 64 x 32 pixels, a black diagonal.
    std::vector<std::uint8_t> row(8);
    const std::string cit = kavro::raster::EncodeCit(64, 32, [&](int y) {
        std::fill(row.begin(), row.end(), 0);
        // 64 pixels at one bit each fill the 8 bytes of a row. One bit is set in byte y / 4, so
        // the mark moves on by 8 pixels every four rows: rows 0 to 3 use byte 0 and rows 28 to 31
        // byte 7. The same buffer serves each row, hence the fill before it.
        row[static_cast<std::size_t>(y / 4)] = 0x80;
        return row.data();
    });
    kavro::swde::GeoFile g;
    g.X1 = 5601800, g.Y1 = 7500000, g.X2 = 5601000, g.Y2 = 7500900;
    // On failure the first message shown is added to the output, as the bare false would not tell
    // which step failed.
    EXPECT_TRUE(ConvertDistrictCit(bin, in("ark.cit", cit), "t", g, kavro::geo::CitProgressText("ark.cit", 1, 1))) << (ui.shown().empty() ? "" : ui.shown()[0].message.text);
    EXPECT_TRUE(fs::exists(path("program/raster/t.rcf")));
    EXPECT_FALSE(fs::exists(bin + "/temp.bmp"));
}

TEST(GeoSketch, TerritorialCodesFromTheFirstDigit) {
    struct Case {
        const char* table;
        int woj, powiat, gmina;
    };
    // Two digits are taken for each code, from the first digit on: 14, 12 and 01 in the first
    // name. The letters "OBR" before them are skipped, and a code with no digits left, as after
    // "14", is 0.
    for (const Case c : {Case{"141201_1-0001", 14, 12, 1}, Case{"OBR141201_1-0001", 14, 12, 1}, Case{"abc", 0, 0, 0},
                         Case{"14", 14, 0, 0}}) {
        const kavro::geo::TerritorialCodes t = kavro::geo::TerritorialCodesOf(c.table);
        EXPECT_EQ(t.Woj, c.woj) << c.table;
        EXPECT_EQ(t.Powiat, c.powiat) << c.table;
        EXPECT_EQ(t.Gmina, c.gmina) << c.table;
    }
}

}  // namespace
