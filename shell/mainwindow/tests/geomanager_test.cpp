// "Menedżer plików GEO, CTD" in the program: a district's GEO file makes its
// table, map and geo.ini section; its CTD, SWDE and WFS files bring the
// centroids and parcels; "Obręb" opens the map, "Szukaj działki" centres it
// on the parcel typed into "Nr", and "Formularz" opens the sketch.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenu>
#include <QTest>
#include <QToolButton>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "cadastre/swdefiles.h"
#include "cadastre/window/Tmain_geo.h"
#include "core/store/Tlisttabele.h"
#include "core/store/Ttabele.h"
#include "map/control/mapcontroller.h"
#include "map/forms/formchain.h"
#include "map/window/Tmapa.h"
#include "platform/db/table.h"
#include "platform/ini/bigini.h"
#include "platform/text/codepage.h"
#include "settings/options.h"
#include "settings/paths.h"
#include "shell/mainwindow/cadastreform.h"
#include "shell/mainwindow/commandswidgets.h"
#include "shell/mainwindow/formsheetform.h"
#include "shell/mainwindow/mapform.h"
#include "shell/mainwindow/tests/mainform_fixture.h"
#include "shell/session/session.h"
#include "tools/sampleproject/sampleproject.h"

namespace geomanager_test {

using kavro::mainwindow::CommandAction;
using kavro::mainwindow::CommandId;

class GeoManagerTest : public MainFormFixture {
protected:
    void SetUp() override {
        MainFormFixture::SetUp();
        MakeSampleProject(program.path());
        // A fresh project, the one the program opens.
        std::filesystem::create_directories(program.path() + "/projekty/nowy");
        // The ini is written before the start and names the new, empty project, so the program
        // opens that one and not the sample project made above.
        program.write("bin/c.INI", "[projekt]\r\nprojekt=nowy\r\n");
        // KAVRO_BUILD_DIR has to be set and to hold a built program, since the two data files are
        // copied from its bin folder. They are not in place yet: copy_file without options fails
        // on a file that exists.
        const std::string bin = std::string(std::getenv("KAVRO_BUILD_DIR")) + "/program/bin/";
        for (const char* f : {"teryt2.db", "xml.sz"}) std::filesystem::copy_file(bin + f, program.path() + "/bin/" + f);
        kavro::mainwindow::RegisterCadastreWindows();
        saved = kavro::mainwindow::GeoManagerOpenDialog();
        // The chooser reads `chosen` at the moment it is called, so a test sets the list before
        // each click. It holds a pointer to this fixture, which is why TearDown has to put the
        // earlier chooser back.
        kavro::mainwindow::GeoManagerOpenDialog() = [this](QWidget*, const std::string&) { return chosen; };
    }
    void TearDown() override {
        // The manager window is deleted by hand, while the main window still stands. A test that
        // never opened it has no current one, and the step is skipped.
        if (Tmain_geo* m = Tmain_geo::Current()) delete m;
        kavro::mainwindow::GeoManagerOpenDialog() = saved;
        form.reset();
        kavro::mainwindow::UnregisterCadastreWindows();
        MainFormFixture::TearDown();
    }
    // Writes the text byte for byte, unlike `written` below, which converts UTF-8 to the code
    // page.
    std::string file(const std::string& name, const std::string& text) {
        program.write("in/" + name, text);
        return program.path() + "/in/" + name;
    }
    // A file of the centroid module's writers, in code page 1250.
    std::string written(const std::string& name, const std::string& utf8) {
        std::filesystem::create_directories(program.path() + "/in");
        kavro::swde::WriteCp1250File(program.path() + "/in/" + name, utf8);
        return program.path() + "/in/" + name;
    }
    // Collects the open child windows whose content is a W. An entry of the list can be null, so
    // each is checked before its widget is asked for. The result is a snapshot, to be taken again
    // after a step that opens or closes windows.
    template <class W>
    std::vector<W*> children() {
        std::vector<W*> out;
        for (const auto& w : form->ChildWindows())
            if (w)
                if (auto* c = qobject_cast<W*>(w->widget())) out.push_back(c);
        return out;
    }

    std::unique_ptr<TMainForm> form;
    kavro::mainwindow::GeoFilesChooser saved;
    std::vector<std::string> chosen;
};

TEST_F(GeoManagerTest, DistrictFilesReadThenTheParcelFoundAndSketched) {
    form = start();
    ASSERT_TRUE(form->Usable());
    QAction* geo = CommandAction(*form, CommandId::geo1);
    ASSERT_NE(geo, nullptr);
    ASSERT_TRUE(geo->isEnabled());
    EXPECT_EQ(geo->shortcut(), QKeySequence("Ctrl+G"));
    geo->trigger();
    Tmain_geo* m = Tmain_geo::Current();
    ASSERT_NE(m, nullptr);
    const std::string project = ProjectDirOf(*GlobalOptions, ProjectsDir);
    EXPECT_EQ(GlobalOptions->ProjectFolder, "nowy");
    // The district number has a dot, but the table made from it has a dash in that place:
    // "146501_1.0007" becomes "146501_1-0007". The dashed form names the files and the geo.ini
    // section, while NR_OBR keeps the dot.
    const std::string task = "146501_1.0007", table = "146501_1-0007";
    kavro::swde::GeoData g;
    g.SystemCode = "PUWG2000S7";
    g.DistrictName = "Centrum";
    // The corners span 200 by 200, from 5600000 to 5600200 and from 7500000 to 7500200, so both
    // centroids given further down lie inside the district.
    g.Corner[0] = "5600200.00 7500000.00";
    g.Corner[1] = "5600000.00 7500200.00";
    g.Corner[2] = "5600200.00 7500000.00";
    g.Corner[3] = "5600000.00 7500000.00";
    chosen = {written(task + ".GEO", kavro::swde::GeoText(task, g))};
    QTest::mouseClick(m->btGeo, Qt::LeftButton);
    EXPECT_TRUE(std::filesystem::exists(project + "/" + table + ".db"));
    EXPECT_TRUE(std::filesystem::exists(project + "/" + table + ".map"));
    {
        TBigIniFile ini(project + "/geo.ini");
        EXPECT_EQ(ini.ReadString(table, "NR_OBR", ""), "146501_1.0007");
        EXPECT_EQ(ini.ReadString(table, "NAZWA_OBR", ""), "Centrum");
    }

    // Three kinds of file go through one click. The CTD brings 134/7 at 5600050, 7500050 and the
    // SWDE brings 135. The GML has a square around the first centroid, with the coordinates in the
    // other order: 7500040 to 7500060, then 5600040 to 5600060. Its sides of 20 give 400, the area
    // stated in the file.
    chosen = {written(task + ".CTD", kavro::swde::CtdText(task, "PUWG2000S7", {{"1", 5600050, 7500050, "134/7"}})),
              written(task + ".SWDE", kavro::swde::SwdeText(task, {{"2", 5600150, 7500150, "135"}}, false,
                                                            {2006, 5, 3, 9, 7, 5})),
              file("146501_1.0007.gml",
                   "<wfs:FeatureCollection xmlns:gml=\"http://www.opengis.net/gml\" xmlns:wfs=\"http://www.opengis.net/wfs\">"
                   "<gml:featureMember><wfs:GO fid=\"DZ.1\"><wfs:ID>146501_1.0007.134/7</wfs:ID><wfs:POW>400</wfs:POW>"
                   "<wfs:GM><gml:Polygon srsName=\"EPSG:2177\"><gml:outerBoundaryIs><gml:LinearRing><gml:coordinates>"
                   "7500040,5600040 7500060,5600040 7500060,5600060 7500040,5600060 7500040,5600040"
                   "</gml:coordinates></gml:LinearRing></gml:outerBoundaryIs></gml:Polygon></wfs:GM></wfs:GO>"
                   "</gml:featureMember></wfs:FeatureCollection>")};
    // The answer is queued before the click, as the reading asks for a text while it runs.
    ui.queueText(std::string("Centrum"));
    QTest::mouseClick(m->btCtd, Qt::LeftButton);
    for (const auto& s : ui.shown()) ADD_FAILURE() << s.message.text;
    {
        // The tables are opened from disk by path, so the checks see what was stored and not what
        // a window holds.
        kavro::db::Table points = kavro::db::Table::open(project + "/" + table + ".db", kavro::db::OpenMode::ReadOnly);
        std::vector<std::string> numbers;
        for (points.first(); !points.eof(); points.next()) numbers.push_back(points.field("Numer").asString());
        EXPECT_NE(std::find(numbers.begin(), numbers.end(), "134/7"), numbers.end());
        EXPECT_NE(std::find(numbers.begin(), numbers.end(), "135"), numbers.end());
        EXPECT_NE(std::find(numbers.begin(), numbers.end(), "p4"), numbers.end());
        kavro::db::Table set = kavro::db::Table::open(project + "/" + table + ".map/2.db", kavro::db::OpenMode::ReadOnly);
        // There are two centroids but one record: only 134/7 has a parcel in the GML, and the
        // record takes its number from the end of the ID there and its area from the file.
        ASSERT_EQ(set.recordCount(), 1);
        set.first();
        EXPECT_EQ(set.field("Numer_dzialki").asString(), "134/7");
        EXPECT_EQ(set.field("Pow_ew").asFloat(), 400);
    }
    // All the files belong to one district, so reading them must not have added a second.
    ASSERT_EQ(m->Districts().size(), 1u);

    // "Obręb": the district's map opens.
    QAction* district = nullptr;
    // The menu shows the district under the name from its GEO file, not under its number.
    for (QAction* a : m->popObr->actions())
        if (a->text() == "Centrum") district = a;
    ASSERT_NE(district, nullptr);
    district->trigger();
    // Counts only windows on this district's table that have their map content, so a window
    // without it cannot pass for an open map.
    const auto maps = [&] {
        std::vector<kavro::mainwindow::TMapForm*> out;
        for (auto* map : children<kavro::mainwindow::TMapForm>())
            if (map->TableName() == table && map->Content()) out.push_back(map);
        return out;
    };
    ASSERT_EQ(maps().size(), 1u);

    // "Szukaj działki" with the number typed: the map centred on it, the point highlighted.
    QTest::keyClicks(m->edNr, "134/7");
    QTest::keyClick(m->edNr, Qt::Key_Return);
    for (const auto& s : ui.shown()) ADD_FAILURE() << s.message.text;
    kavro::mapwindow::MapController& c = maps().front()->Content()->Controller();
    // The centre has to fall within 0.5 of the centroid that the CTD file gave for 134/7.
    EXPECT_NEAR(c.Centre().X, 5600050, 0.5);
    EXPECT_NEAR(c.Centre().Y, 7500050, 0.5);
    EXPECT_TRUE(c.Selection().HasHighlight);
    EXPECT_EQ(c.Selection().HighlightedKind, 'p');
    EXPECT_EQ(c.Selection().HighlightedPointNumber, "134/7");
    {
        // The search also records the parcel in the district's section. The ini is read anew here,
        // since the earlier object was made before the search.
        TBigIniFile ini(project + "/geo.ini");
        EXPECT_EQ(ini.ReadString(table, "DZ_NR", ""), "134/7");
    }

    // "Formularz": the sketch in a form-sheet window.
    QTest::mouseClick(m->btFormularz, Qt::LeftButton);
    // The form-sheet window's own note on the missing printer aside.
    for (const auto& s : ui.shown())
        if (s.message.text.rfind("Nie ustawiono drukarki", 0) != 0) ADD_FAILURE() << s.message.text;
    const auto sheets = children<kavro::mainwindow::TFormSheetForm>();
    ASSERT_EQ(sheets.size(), 1u);
    kavro::forms::FormChain sheet;
    // The sketch is checked from the file that the button wrote, loaded into a separate chain, so
    // the open window is not touched.
    ASSERT_TRUE(sheet.LoadFile(program.path() + "/formular/geo_temp.fr", {}).Ok);
    std::vector<std::string> texts;
    // Only text items are collected. The sheet stores them in code page 1250, so they are turned
    // into UTF-8 to compare with the literals below.
    sheet.Walk([&](std::int32_t i, std::int16_t k) {
        if (k == kavro::forms::KindText)
            texts.push_back(kavro::text::toUtf8(sheet.ReadText(i).Text, kavro::text::CodePage::Cp1250));
    });
    // The district name and the parcel number come from this test's own files and search, which
    // shows that the sketch was filled in for the parcel found.
    for (const char* t : {"Szkic pomiaru działek rolnych", "$S", "MAZOWIECKIE", "Centrum", "134/7"})
        EXPECT_NE(std::find(texts.begin(), texts.end(), t), texts.end()) << t;
    // A second sketch replaces the form-sheet window.
    QTest::mouseClick(m->btFormularz, Qt::LeftButton);
    EXPECT_EQ(children<kavro::mainwindow::TFormSheetForm>().size(), 1u);
}

}  // namespace geomanager_test
