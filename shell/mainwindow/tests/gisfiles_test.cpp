// Shapefiles, Garmin tracks and GML in the program on the sample project:
// the map's "SHP" export, a new table, its "SHP" import of those files
// (the same objects, with their rows), "Import z formatu Garmin" of a
// gpsbabel track, the legend's "Exportuj do ... > XML-GML", and the map
// reopened with all of it.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "core/edits/layeredits.h"
#include "core/layers/layers.h"
#include "core/store/Ttabele.h"
#include "core/store/maptables.h"
#include "core/store/pointtable.h"
#include "exchange/garmin/window/garmindialog.h"
#include "exchange/gml/window/gmldialog.h"
#include "exchange/export/window/Tfrmexpms.h"
#include "exchange/shp/window/shpdialogs.h"
#include "map/control/mapcontroller.h"
#include "map/legend/Tfrmlegendaf.h"
#include "map/legend/layernode.h"
#include "map/window/Tmapa.h"
#include "project/tree/treemodel.h"
#include "shell/dialogs/tests/widgettest.h"
#include "shell/mainwindow/legenddock.h"
#include "shell/mainwindow/mapform.h"
#include "shell/mainwindow/tests/calcform_steps.h"

namespace gisfiles_test {

namespace fs = std::filesystem;
using kavro::db::OpenMode;
using kavro::db::Table;
using kavro::mainwindow::CommandId;
using kavro::mainwindow::TMapForm;

// An object as kind and its vertices (rounded to the centimetre, in order
// from the least), whatever way round its ring runs.
using Shape = std::pair<char, std::vector<std::pair<long long, long long>>>;

// Returns the objects of t whose Typ begins with a letter in kinds, as values two maps can be
// compared by. It works in two passes: the keys are read from O first, then LoadObject fills
// t.Vertices for one key at a time. A multiset ignores the order of the objects but still counts
// duplicates, so a parcel imported twice does not equal one imported once.
std::multiset<Shape> shapesOf(Ttabele& t, const std::set<char>& kinds, char as = 0) {
    struct Item {
        std::int32_t idO, id;
        char typ;
    };
    std::vector<Item> items;
    {
        // The rows are walked through a separate Table, which goes out of scope before the first
        // LoadObject below, so the walk and the loading do not overlap.
        Table o = t.O.openAnother(OpenMode::ReadOnly);
        for (o.first(); o.hasCurrent();) {
            const std::string typ = o["Typ"].asString();
            if (!typ.empty() && kinds.count(typ[0]))
                items.push_back({static_cast<std::int32_t>(o["Id_o"].asInteger()),
                                 static_cast<std::int32_t>(o["Id"].asInteger()), typ[0]});
            o.next();
            // Two tests end the loop: hasCurrent() keeps an empty table from being read at all,
            // and eof() after next() stops behind the last row.
            if (o.eof()) break;
        }
    }
    std::multiset<Shape> out;
    for (const Item& it : items) {
        // An object that fails to load is left out without a message; the callers notice it as a
        // smaller set.
        if (!t.LoadObject(it.idO, it.id, it.typ)) continue;
        std::vector<std::pair<long long, long long>> v;
        // Vertices is a buffer of which VertexCount entries belong to the object just loaded. 5.25
        // becomes 525; 10.004 and 10.006 become 1000 and 1001, so the comparison is exact on whole
        // centimetres and has no tolerance of its own.
        for (int i = 0; i < t.VertexCount; ++i)
            v.push_back({std::llround(t.Vertices[i].X * 100), std::llround(t.Vertices[i].Y * 100)});
        // Sorting makes the starting vertex and the direction irrelevant, but does not drop
        // repeats: a ring that stores its first vertex again at the end has one entry more than
        // the same ring without it.
        std::sort(v.begin(), v.end());
        // With as = 'z' a 'd' object is filed under 'z' while an 'o' object stays 'o'. That lets
        // parcels from the source match their copies, which are of kind 'z' after the shapefile
        // import.
        const char k = as ? (it.typ == 'o' ? 'o' : as) : it.typ;
        out.insert({k, v});
    }
    // t is the table of an open map, so the last object loaded here is not left behind in its
    // vertex buffer.
    t.VertexCount = 0;
    return out;
}

// Adds up the records of the data sets in a map folder. They are told from the other tables by a
// file name made of digits: 4.db is counted, opis.db is not.
std::int64_t rowsOfDataSets(const std::string& mapFolder) {
    std::int64_t n = 0;
    for (const auto& e : fs::directory_iterator(mapFolder)) {
        const std::string stem = e.path().stem().string();
        if (e.path().extension() == ".db" && !stem.empty() && std::all_of(stem.begin(), stem.end(), ::isdigit))
            n += Table::open(e.path().string(), OpenMode::ReadOnly).recordCount();
    }
    return n;
}

// Gives the tests an open program with the map window and legend registered. It also keeps the
// shapefile-open and GML-save choosers, which the tests replace with lambdas so that no file
// dialog opens.
class GisFilesTest : public SampleCalcFixture {
protected:
    void SetUp() override {
        // The legend's dock is made when the main window starts.
        kavro::mainwindow::RegisterLegendPanel();
        // A fatal failure in the base SetUp returns from here, so the lines below do not run on a
        // program that did not start.
        ASSERT_NO_FATAL_FAILURE(SampleCalcFixture::SetUp());
        kavro::mainwindow::RegisterMapWindow();
        // ShpOpenDialog() gives access to the chooser itself, and the tests assign to it, so the
        // original has to be copied before the test body runs.
        savedOpen_ = kavro::exchange::shp::ShpOpenDialog();
        savedGml_ = kavro::exchange::gml::GmlSaveDialog();
    }
    void TearDown() override {
        // The lambdas the tests install capture local variables by reference. Those are gone once
        // the test body has returned, so the saved choosers go back before the rest is taken down.
        kavro::exchange::shp::ShpOpenDialog() = savedOpen_;
        kavro::exchange::gml::GmlSaveDialog() = savedGml_;
        kavro::mainwindow::UnregisterLegendPanel();
        SampleCalcFixture::TearDown();
    }
    // Runs a menu command and the dialogs it opens before returning, so onModal handlers, choosers
    // and queued answers must be set up before the call. An ASSERT here ends this helper and not
    // the calling test, which is why the tests check a flag of their own afterwards.
    void trigger(CommandId id) {
        QAction* a = kavro::mainwindow::CommandAction(*form, id);
        ASSERT_NE(a, nullptr);
        ASSERT_TRUE(a->isEnabled()) << static_cast<int>(id);
        a->trigger();
        QApplication::processEvents();
    }
    TMapForm* openMap(const std::string& table) {
        TMapForm* map = kavro::mainwindow::OpenMapWindow(*form, sampleProject(), table);
        // Commands are triggered by id alone, with no map passed, so the new map is made the
        // active window for them to act on.
        if (map) form->MdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(map->parentWidget()));
        QApplication::processEvents();
        return map;
    }

    kavro::exchange::shp::OpenFilesChooser savedOpen_;
    kavro::exchange::gml::GmlSaveChooser savedGml_;
};

// The stages build on each other: the import needs the exported files, the GML export needs the
// layer made by the import, and the last comparison needs the shapes collected after the Garmin
// import.
TEST_F(GisFilesTest, ShapefilesOutAndInGarminTrackAndGmlThenReopened) {
    const std::string out = program.path() + "/shp";
    TMapForm* sample = openMap(SampleTableName);
    ASSERT_NE(sample, nullptr);
    Ttabele& source = sample->Content()->Controller().Table();
    const std::multiset<Shape> exported = shapesOf(source, {'z', 'd', 'o'}, 'z');
    // Seven objects are five areas and two open lines; the later counts of 4 open objects (2 + 2
    // tracks) and 5 areas follow from this.
    ASSERT_EQ(exported.size(), 7u);

    // Plik > Eksport > "SHP": every layer into the folder typed.
    bool exportShown = false;
    kavro::testing::onModal<kavro::exchange::shp::Tshp_dlg>([&](kavro::exchange::shp::Tshp_dlg* d) {
        exportShown = true;
        EXPECT_EQ(d->windowTitle(), "Eksport do SHP");
        EXPECT_GT(d->LayerGrid()->rowCount(), 3);
        d->FolderEdit()->setText(QString::fromStdString(out));
        d->ExportButton()->click();
    });
    trigger(CommandId::SHP1);
    // Without this check the test would pass over a dialog that never opened, because the
    // expectations inside the handler would simply not run.
    ASSERT_TRUE(exportShown);
    const std::vector<std::string> said = shownTexts();
    EXPECT_NE(std::find(said.begin(), said.end(), "Eksport zakończony!"), said.end());
    ASSERT_TRUE(fs::exists(out + "/Działki_POLYGON.shp"));
    ASSERT_TRUE(fs::exists(out + "/Działki_POLYGON.cpg"));

    // A new table with its map, and the files read into it: several files,
    // each onto the layer of its name.
    ASSERT_TRUE(CreatePointTable(sampleProject(), "nowa"));
    fs::create_directories(sampleProject() + "/nowa.map");
    ASSERT_TRUE(CreateMapTables(sampleProject(), "nowa"));
    TMapForm* map = openMap("nowa");
    ASSERT_NE(map, nullptr);
    std::vector<std::string> files;
    for (const auto& e : fs::directory_iterator(out)) {
        const std::string n = e.path().filename().string();
        // The length test must come first: for a three-character name, size() - 4 wraps round to a
        // huge number and substr throws. Point files are left out because the expected set holds
        // areas and lines.
        if (n.size() > 4 && n.substr(n.size() - 4) == ".shp" && n.find("_POINT") == std::string::npos)
            files.push_back(e.path().string());
    }
    // directory_iterator gives no fixed order; sorting makes the layers come in the same order on
    // each run.
    std::sort(files.begin(), files.end());
    kavro::exchange::shp::ShpOpenDialog() = [&](QWidget*, const std::string& filter) {
        EXPECT_EQ(filter, "Pliki SHP|*.shp");
        return files;
    };
    trigger(CommandId::SHP2);
    // Waits up to 100 × 20 ms, about two seconds, for a modal window still open after the command
    // to close.
    for (int i = 0; i < 100 && QApplication::activeModalWidget(); ++i) QTest::qWait(20);
    Ttabele& target = map->Content()->Controller().Table();
    EXPECT_EQ(shapesOf(target, {'z', 'o'}), exported);
    // One row for each of the seven objects, summed over the data sets of the new layers.
    EXPECT_EQ(rowsOfDataSets(sampleProject() + "/nowa.map"), 7);

    // "Import z formatu Garmin": the gpsbabel track as open objects in 2000 at 21°.
    bool garminShown = false;
    kavro::testing::onModal<kavro::exchange::garmin::Timp_garmin_dlg>([&](kavro::exchange::garmin::Timp_garmin_dlg* d) {
        garminShown = true;
        d->FileEdit()->setText(QString::fromStdString(std::string(KAVRO_SOURCE_DIR) + "/exchange/garmin/tests/data/t.txt"));
        d->System2000Button()->click();
        d->MeridianCombo()->setCurrentIndex(2);
        d->OpenObjectsButton()->click();
        d->LayerCombo()->setCurrentIndex(0);
        d->OkButton()->click();
    });
    trigger(CommandId::garmin1);
    ASSERT_TRUE(garminShown);
    std::ifstream ref(std::string(KAVRO_SOURCE_DIR) + "/exchange/garmin/tests/data/t_2178.txt");
    double lat, lon, x, y;
    // Just the first line of the reference is read; lat and lon are taken in to get to x and y.
    ASSERT_TRUE(ref >> lat >> lon >> x >> y);
    const std::multiset<Shape> withTracks = shapesOf(target, {'o'});
    EXPECT_EQ(withTracks.size(), 4u);  // the two lines and the two tracks
    bool found = false;
    // The vertices are sorted, so the track's first point can stand anywhere in its shape and all
    // vertices are searched. The match allows one centimetre on either axis: for 525, the values
    // 524 to 526 pass.
    for (const Shape& s : withTracks)
        for (auto [sx, sy] : s.second)
            if (std::llabs(sx - std::llround(x * 100)) <= 1 && std::llabs(sy - std::llround(y * 100)) <= 1) found = true;
    EXPECT_TRUE(found) << "the track's first point at " << x << ", " << y;

    // The legend's "Exportuj do ... > XML-GML" of the parcels' layer.
    trigger(CommandId::itm_leg);
    kavro::legend::Tfrmlegendaf* legend = kavro::mainwindow::CurrentLegend();
    ASSERT_NE(legend, nullptr);
    std::int32_t parcels = -1;
    {
        Table opis = target.Opis.openAnother(OpenMode::ReadOnly);
        for (opis.first(); opis.hasCurrent();) {
            // The import named the layer after its file, so the suffix is part of the name. If no
            // layer matches, parcels stays -1 and the assertion below stops the test.
            if (opis["Nazwa"].asString() == "Działki_POLYGON") parcels = static_cast<std::int32_t>(opis["Nr"].asInteger());
            opis.next();
            if (opis.eof()) break;
        }
    }
    ASSERT_GT(parcels, 0);
    kavro::legend::TLayerNodeClass* node = legend->Tree().LayerNode(parcels);
    ASSERT_NE(node, nullptr);
    const std::string gml = program.path() + "/dzialki";
    // The path is given without an extension; the result is looked for under the same path with
    // .xml added.
    kavro::exchange::gml::GmlSaveDialog() = [&](QWidget*) { return gml; };
    ui.queueAnswer(kavro::ui::Button::Yes);  // the axes swapped: Y,X
    bool ran = false;
    // The entry is found by its caption, since GetActions() lists it directly although the menu
    // shows it in a submenu. The ran flag turns a missing entry into a failure.
    for (const auto& a : node->GetActions())
        if (a.Caption == "XML-GML" && a.Execute) {
            kavro::project::TTreeModel::Run(a);
            ran = true;
        }
    ASSERT_TRUE(ran);
    std::ifstream in(gml + ".xml");
    std::stringstream text;
    text << in.rdbuf();
    // If the file was not written, the string is empty and the searches below fail.
    const std::string doc = text.str();
    EXPECT_NE(doc.find("xmlns:gml=\"http://www.opengis.net/gml\""), std::string::npos);
    std::size_t features = 0;
    // The search text leaves out the closing bracket, so tags with attributes count too; end tags
    // start with "</" and do not.
    for (std::size_t p = doc.find("<gml:featureMember"); p != std::string::npos; p = doc.find("<gml:featureMember", p + 1))
        ++features;
    EXPECT_EQ(features, 2u);

    // Reopened: the table's map holds what was imported.
    qobject_cast<QMdiSubWindow*>(map->parentWidget())->close();
    QApplication::processEvents();
    TMapForm* again = openMap("nowa");
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(shapesOf(again->Content()->Controller().Table(), {'o'}), withTracks);
    EXPECT_EQ(shapesOf(again->Content()->Controller().Table(), {'z'}).size(), 5u);
}

// "SHP" of one file: the dialog's layer list, "&Importuj" onto the layer
// picked, the object with its row.
TEST_F(GisFilesTest, OneShapefileOntoTheLayerPicked) {
    TMapForm* map = openMap(SampleTableName);
    ASSERT_NE(map, nullptr);
    Ttabele& t = map->Content()->Controller().Table();
    // Counted before the import, so the check below does not depend on how many areas the sample
    // has.
    const std::size_t before = shapesOf(t, {'z'}).size();
    const std::string file = std::string(KAVRO_SOURCE_DIR) + "/exchange/shp/tests/data/export/W5_POLYGON.shp";
    // With a single file the command asks for the layer in a dialog, unlike the import of several
    // files above.
    kavro::exchange::shp::ShpOpenDialog() = [&](QWidget*, const std::string&) { return std::vector<std::string>{file}; };
    std::string picked;
    bool shown = false;
    kavro::testing::onModal<kavro::exchange::shp::Timp_shp_dlg>([&](kavro::exchange::shp::Timp_shp_dlg* d) {
        shown = true;
        EXPECT_EQ(d->windowTitle(), "Import SHP");
        ASSERT_GT(d->LayerCombo()->count(), 1);
        // findText returns -1 for a name not in the list, which leaves the combo empty; picked
        // then differs from "Opisy" and the test fails.
        d->LayerCombo()->setCurrentIndex(d->LayerCombo()->findText("Opisy"));
        picked = d->LayerCombo()->currentText().toStdString();
        d->ImportButton()->click();
    });
    trigger(CommandId::SHP2);
    ASSERT_TRUE(shown);
    EXPECT_EQ(picked, "Opisy");
    EXPECT_EQ(shapesOf(t, {'z'}).size(), before + 1);
    std::int32_t nr = -1;
    {
        Table opis = t.Opis.openAnother(OpenMode::ReadOnly);
        for (opis.first(); opis.hasCurrent();) {
            if (opis["Nazwa"].asString() == "Opisy") nr = static_cast<std::int32_t>(opis["Nr"].asInteger());
            opis.next();
            if (opis.eof()) break;
        }
    }
    ASSERT_GT(nr, 0);
    // A layer's data set is the file named by its number: for Nr 4 it is 4.db in the table's .map
    // folder.
    Table set = Table::open(sampleProject() + "/" + SampleTableName + ".map/" + std::to_string(nr) + ".db", OpenMode::ReadOnly);
    ASSERT_EQ(set.recordCount(), 1);
    set.first();
    EXPECT_EQ(set["Nazwa_obie"].asString(), "Łąka");
}

// "Eksport zaznaczonych punktów do SHP" of the point-table window: the
// marked points, with their numbers, into the file named in the save dialog.
TEST_F(GisFilesTest, MarkedPointsOfTheTableWindowToShp) {
    auto* w = new kavro::mainwindow::TPointTableForm(sampleProject(), SampleTableName);
    ASSERT_NE(w->Content(), nullptr);
    QMdiSubWindow* sub = form->AddChild(w);
    form->MdiArea()->setActiveSubWindow(sub);
    QApplication::processEvents();
    // The marking has to come before the export, which writes the marked points.
    trigger(CommandId::itm_zaz);
    const std::int64_t points = Table::open(sampleProject() + "/" + SampleTableName + ".db", OpenMode::ReadOnly).recordCount();
    const std::string file = program.path() + "/zaznaczone.SHP";
    // The fixture does not keep this chooser, so the test saves it and puts it back right after
    // the command, before an assertion can return early.
    auto saved = kavro::exchange::shp::ShpSaveDialog();
    kavro::exchange::shp::ShpSaveDialog() = [&](QWidget*, const std::string& filter) {
        EXPECT_EQ(filter, "Pliki SHP (*.SHP)|*.SHP");
        return file;
    };
    trigger(CommandId::mnu_exp_shp);
    kavro::exchange::shp::ShpSaveDialog() = saved;
    kavro::exchange::shp::ShpContents c;
    std::string error;
    ASSERT_TRUE(kavro::exchange::shp::ReadShapefile(file, c, error)) << error;
    EXPECT_GT(c.Shapes.size(), 10u);
    EXPECT_LE(static_cast<std::int64_t>(c.Shapes.size()), points);  // points without coordinates are left out
    ASSERT_EQ(c.Fields.size(), 3u);
    std::set<std::string> numbers;
    // The second field of a record holds the point's number.
    for (const auto& r : c.Records) numbers.insert(r[1].Text);
    EXPECT_TRUE(numbers.count("201")) << "a corner of the sample's building";
}

// Plik > Eksport > "&Map Info 3.0" of the parcels' layer alone, then, in a
// new table, Plik > Import > "&Map Info 3.0" of that file onto a parcel
// layer: its regions as closed parcel objects.
TEST_F(GisFilesTest, MapInfoOutAndIntoANewTable) {
    TMapForm* sample = openMap(SampleTableName);
    ASSERT_NE(sample, nullptr);
    Ttabele& source = sample->Content()->Controller().Table();
    std::string parcelsName;
    std::int32_t sourceParcels = -1;
    {
        Table opis = source.Opis.openAnother(OpenMode::ReadOnly);
        for (opis.first(); opis.hasCurrent() && !opis.eof(); opis.next())
            if (opis["Typ_w"].asString() == "d") {
                parcelsName = opis["Nazwa"].asString();
                sourceParcels = static_cast<std::int32_t>(opis["Nr"].asInteger());
            }
    }
    ASSERT_GT(sourceParcels, 0) << "the sample has a parcel layer";
    std::multiset<Shape> parcels;
    // The kind stays 'd' here, because the file is read back onto a parcel layer and should give
    // parcels again.
    for (const Shape& s : shapesOf(source, {'d'})) parcels.insert(s);
    ASSERT_FALSE(parcels.empty());

    const std::string file = program.path() + "/dzialki.MIF";
    bool exportShown = false, saveShown = false;
    std::string filters;
    kavro::testing::onModal<kavro::exchange::Tfrmexpms>([&](kavro::exchange::Tfrmexpms* d) {
        exportShown = true;
        EXPECT_EQ(d->windowTitle(), "Eksport do Map Info");
        QTableWidget* g = d->grid;
        g->setFocus();
        // Keypad minus takes the marks off the layers before F5 marks the one wanted; otherwise
        // the region count below would take in other layers. F5 acts on the current row, so the
        // cell is set first.
        QTest::keyClick(g, Qt::Key_Minus, Qt::KeypadModifier);
        for (int r = 0; r < g->rowCount(); ++r)
            if (g->item(r, 1)->text().toStdString() == parcelsName) {
                g->setCurrentCell(r, 1);
                QTest::keyClick(g, Qt::Key_F5);
            }
        // The save dialog opens inside the button's click while the outer dialog is still running,
        // so its handler must be in place before that click.
        kavro::testing::onModal<QFileDialog>([&](QFileDialog* f) {
            saveShown = true;
            filters = f->nameFilters().join(";;").toStdString();
            f->selectFile(QString::fromStdString(file));
            // accept() is protected in QFileDialog, so it is invoked by name as a slot.
            QMetaObject::invokeMethod(f, "accept");
        });
        d->BitBtn1->click();
    });
    trigger(CommandId::MapInfo301);
    ASSERT_TRUE(exportShown);
    ASSERT_TRUE(saveShown);
    EXPECT_EQ(filters, "Pliki MIF (*.MIF *.mif)");
    // Binary mode keeps the line ends as written, which the check for "\r\n" after the version
    // relies on.
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    const std::string mif = text.str();
    EXPECT_EQ(mif.rfind("Version 300\r\n", 0), 0u);
    std::size_t regions = 0;
    // An area with one ring is written as "Region 1", so the count equals the number of parcels;
    // the absence of "Pline" shows that no open lines came along.
    for (std::size_t p = mif.find("Region 1"); p != std::string::npos; p = mif.find("Region 1", p + 1)) ++regions;
    EXPECT_EQ(regions, parcels.size()) << "the parcels' layer alone";
    EXPECT_EQ(mif.find("Pline"), std::string::npos);

    ASSERT_TRUE(CreatePointTable(sampleProject(), "nowa"));
    fs::create_directories(sampleProject() + "/nowa.map");
    ASSERT_TRUE(CreateMapTables(sampleProject(), "nowa"));
    TMapForm* map = openMap("nowa");
    ASSERT_NE(map, nullptr);
    Ttabele& target = map->Content()->Controller().Table();
    // A parcel layer of the new map, made as the layer window makes one.
    const std::string targetName = "Działki MIF";
    std::int32_t targetNr = -1;
    ASSERT_TRUE(AddLayer(target, targetName, 0, 1, targetNr));
    ASSERT_TRUE(MakeParcelLayer(target, targetName));
    // Checks that MakeParcelLayer took effect, since the objects take the kind 'd' compared below
    // from this layer.
    ASSERT_EQ(GetLayerKind(target, targetNr), 'd');
    auto saved = kavro::exchange::MifOpenDialog();
    std::string filter;
    kavro::exchange::MifOpenDialog() = [&](QWidget*, const std::string& f) {
        filter = f;
        return std::vector<std::string>{file};
    };
    kavro::mapwindow::MapController& view = map->Content()->Controller();
    // Must be read before the import, which moves the view.
    const MapPoint cornerBefore = view.PixelToMap(0, 0);
    bool importShown = false;
    kavro::testing::onModal<kavro::exchange::Tfrmexpms>([&](kavro::exchange::Tfrmexpms* d) {
        importShown = true;
        // Export and import use the same dialog class, and the title tells which of the two
        // opened.
        EXPECT_EQ(d->windowTitle(), QString::fromUtf8("Import z Map Info na wybraną warstwe"));
        QTableWidget* g = d->grid;
        g->setFocus();
        for (int r = 0; r < g->rowCount(); ++r)
            if (g->item(r, 1)->text().toStdString() == targetName) {
                g->setCurrentCell(r, 1);
                QTest::keyClick(g, Qt::Key_F5);
            }
        d->BitBtn1->click();
    });
    trigger(CommandId::MapInfo302);
    kavro::exchange::MifOpenDialog() = saved;
    ASSERT_TRUE(importShown);
    EXPECT_EQ(filter, "Pliki MIF|*.mif");
    EXPECT_EQ(shapesOf(target, {'d'}), parcels);
    EXPECT_TRUE(shownTexts().empty());
    // The whole map shown: the view moved onto the imported parcels.
    const MapPoint corner = view.PixelToMap(0, 0);
    EXPECT_TRUE(corner.X != cornerBefore.X || corner.Y != cornerBefore.Y);
    const auto& [kind, vertices] = *parcels.begin();
    // The pixel at the image's full width and height is the corner opposite (0, 0), so the two
    // bound the visible part of the map.
    const MapPoint far = view.PixelToMap(view.Geometry().ImageWidth, view.Geometry().ImageHeight);
    // Turns centimetres back into map units: 525 gives 5.25.
    const double x = vertices.front().first / 100.0, y = vertices.front().second / 100.0;
    // min and max are used so that the check holds whichever way the map axes run across the
    // screen.
    EXPECT_TRUE(std::min(corner.X, far.X) <= x && x <= std::max(corner.X, far.X)) << x;
    EXPECT_TRUE(std::min(corner.Y, far.Y) <= y && y <= std::max(corner.Y, far.Y)) << y;
}

}  // namespace gisfiles_test
