// The centroid module as a user drives it: a task added from the program's
// territorial register, its metryka and its files.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSet>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <vector>

#include "cadastre/swdefiles.h"
#include "core/store/Tlisttabele.h"
#include "core/store/Ttabele.h"
#include "cadastre/swdetasks.h"
#include "cadastre/window/Tcit_or_dlg.h"
#include "cadastre/window/Tmain_swd.h"
#include "cadastre/window/Tswd_dod_dlg.h"
#include "cadastre/window/Tswd_metr_dlg.h"
#include "cadastre/window/Tswd_pliki_dlg.h"
#include "cadastre/window/Tswd_zad_dlg.h"
#include "platform/db/table.h"
#include "platform/ini/bigini.h"
#include "platform/testsupport/qt_widgets_environment.h"
#include "platform/testsupport/temp_folder.h"
#include "platform/ui/ui.h"

namespace {

namespace fs = std::filesystem;

std::string binDir() {
    // getenv gives null for an unset variable, and a string must not be built from null, so the
    // current folder takes its place.
    const char* b = std::getenv("KAVRO_BUILD_DIR");
    return std::string(b ? b : ".") + "/program/bin";
}

// Runs `act` on the first visible dialog of type D once the event loop runs.
template <class D>
void whenShown(std::function<void(D*)> act) {
    // Queue this before the click that opens the dialog, because that click returns only when the
    // dialog has closed. An action may call whenShown again for a dialog opened from its own.
    QTimer::singleShot(0, [act] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<D*>(w); d && d->isVisible()) {
                act(d);
                // One dialog is enough, and the action may have closed it, so the search ends
                // here.
                return;
            }
        ADD_FAILURE() << "no dialog " << D::staticMetaObject.className();
    });
}

void click(QWidget* parent, const char* name) {
    auto* b = parent->findChild<QAbstractButton*>(name);
    // A failed ASSERT leaves only this helper; the calling test goes on.
    ASSERT_NE(b, nullptr) << name;
    QTest::mouseClick(b, Qt::LeftButton);
}

void choose(QComboBox* c, const QString& text) {
    // findText gives -1 for a missing entry. Setting that index would silently clear the choice,
    // so it is refused first.
    const int i = c->findText(text);
    ASSERT_GE(i, 0) << text.toStdString();
    c->setCurrentIndex(i);
}

std::string bytesOf(const std::string& path) {
    // Binary mode keeps the CR LF pairs, which the tests compare byte by byte. A file that cannot
    // be opened reads as an empty string.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

class SwdeModuleTest : public kavro::testing::TempFolderTest {
protected:
    void TearDown() override {
        // The module window is a single instance reached through Current, so one left open would
        // be handed to the next test. It goes before the base class tears down.
        if (Tmain_swd* m = Tmain_swd::Current()) delete m;
        TempFolderTest::TearDown();
    }
    kavro::ui::ScriptedUi ui;
    kavro::ui::ScopedInstall installed{&ui};
};

// The register's urban-rural commune shows its three rows apart.
TEST_F(SwdeModuleTest, CommuneChooserOfTheRegisterShowsTheKind) {
    Tswd_dod_dlg d(nullptr, binDir() + "/teryt2.db");
    // The province is chosen before the county and the county before the commune, since each list
    // depends on the choice above it.
    choose(d.cbWoj, "MAZOWIECKIE");
    choose(d.cbPow, QString::fromUtf8("miński"));
    QStringList ceglow;
    for (int i = 0; i < d.cbGmi->count(); ++i)
        if (d.cbGmi->itemText(i).startsWith(QString::fromUtf8("Cegłów"))) ceglow << d.cbGmi->itemText(i);
    ASSERT_EQ(ceglow.size(), 3) << ceglow.join("|").toStdString();
    // A set drops duplicates, so a size of 3 proves that the three captions differ.
    EXPECT_EQ(QSet<QString>(ceglow.begin(), ceglow.end()).size(), 3);
    // Without an identifier and a name OK does nothing.
    click(&d, "OKBtn");
    EXPECT_FALSE(d.Task());
}

TEST_F(SwdeModuleTest, TaskAddedChosenDescribedAndWritten) {
    const std::string project = path("projekt");
    fs::create_directories(project);
    SwdModuleEnv env;
    env.ProjectDir = project;
    env.BinDir = binDir();
    int closed = 0;
    env.CloseModuleWindows = [&] { ++closed; };
    // A fixed clock keeps what the module writes the same from run to run.
    env.Now = [] { return kavro::swde::Timestamp{2006, 5, 3, 9, 7, 5}; };
    Tmain_swd* m = Tmain_swd::ShowModule(nullptr, env);
    ASSERT_TRUE(m->isVisible());
    EXPECT_EQ(Tmain_swd::ShowModule(nullptr, env), m);  // one instance
    EXPECT_TRUE(m->windowFlags() & Qt::WindowStaysOnTopHint);

    click(m, "btSwde");
    ASSERT_EQ(ui.shown().size(), 1u);
    EXPECT_EQ(ui.shown()[0].message.text, "Nie wybrano zadania!");
    // Later checks count messages from zero, so the ones already checked are dropped.
    ui.clear();

    // "Lista zadań" → "Dodaj zadanie": MAZOWIECKIE, Warszawa, Warszawa, obręb 7.
    whenShown<Tswd_zad_dlg>([](Tswd_zad_dlg* z) {
        EXPECT_EQ(z->lbZadania->count(), 0);
        // Queued from inside the list dialog's action, just before btDodaj opens the second
        // dialog. That click returns after the inner dialog has closed, so the list can be checked
        // straight after it.
        whenShown<Tswd_dod_dlg>([](Tswd_dod_dlg* d) {
            choose(d->cbWoj, "MAZOWIECKIE");
            choose(d->cbPow, "Warszawa");
            ASSERT_GE(d->cbGmi->count(), 1);
            EXPECT_TRUE(d->cbGmi->itemText(0).startsWith("Warszawa"));
            d->cbGmi->setCurrentIndex(0);
            QTest::keyClicks(d->eId, "7");
            QTest::keyClicks(d->eNazwa, "Centrum");
            click(d, "OKBtn");
        });
        click(z, "btDodaj");
        ASSERT_EQ(z->lbZadania->count(), 1);
        // The typed "7" is padded to four digits and joined to the commune's code with a dot,
        // which gives 146501_1.0007.
        EXPECT_EQ(z->lbZadania->item(0)->text(),
                  QString::fromUtf8("146501_1.0007;MAZOWIECKIE;Warszawa;Warszawa;Centrum;"));
        EXPECT_EQ(z->lbZadania->currentRow(), 0);
        click(z, "OKBtn");
    });
    click(m, "btZadania");
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(m->CurrentSwdTask(), "146501_1.0007");
    // The index counts from 1: row 0 of the list is task 1.
    EXPECT_EQ(m->CurrentSwdTaskIndex(), 1);
    EXPECT_EQ(m->windowTitle(), "[146501_1.0007]");

    // "Metryka": scale, scanning date and the system.
    whenShown<Tswd_metr_dlg>([](Tswd_metr_dlg* d) {
        // The identifier shown is the part of the task's name after the dot.
        EXPECT_EQ(d->findChild<QLineEdit*>("eIdentyfikator")->text(), "0007");
        d->eSkala->selectAll();
        QTest::keyClicks(d->eSkala, "2000");
        d->cbUklad->setCurrentIndex(2);
        d->deSkan->setDate(QDate(2006, 5, 3));
        click(d, "OKBtn");
    });
    click(m, "btMetryka");
    {
        TBigIniFile ini(kavro::swde::SwdIniPath(project));
        const kavro::swde::Metryka mt = kavro::swde::ReadMetryka(ini, "146501_1.0007");
        EXPECT_EQ(mt.Skala, 2000);
        EXPECT_EQ(mt.Cb, 2);
        ASSERT_TRUE(mt.DataS);
        // Dates are stored as days counted from 30 December 1899, so 3 May 2006 is 38840. The
        // closing date was not set and stays empty.
        EXPECT_DOUBLE_EQ(*mt.DataS, 38840);
        EXPECT_FALSE(mt.DataK);
    }

    // "SWDE" without the centroid set: the GEO file and a message for each other file.
    const kavro::swde::TaskFiles f = kavro::swde::TaskFilesOf(project, "146501_1.0007");
    whenShown<Tswd_pliki_dlg>([](Tswd_pliki_dlg* d) { click(d, "ZapiszBtn"); });
    click(m, "btSwde");
    // Two messages for the two files that need centroids. The GEO file does not need them and is
    // written all the same.
    ASSERT_EQ(ui.shown().size(), 2u);
    EXPECT_EQ(ui.shown()[1].message.text, "Brak zbioru danych centroidow!");
    EXPECT_TRUE(fs::exists(f.Geo));
    EXPECT_FALSE(fs::exists(f.Swde));
    ui.clear();

    // With the centroids: the three files, read back to them.
    fs::create_directories(project + "/146501_1-0007.map");
    using kavro::db::FieldType;
    kavro::db::TableDef def;
    def.fields = {{"numer", FieldType::Text, 20},
                  {"x", FieldType::Float},
                  {"y", FieldType::Float},
                  {"nr_dzialki", FieldType::Text, 20}};
    kavro::db::createTable(f.CentroidSet, def);
    {
        // The block closes the table, so the module finds the posted row and no open handle when
        // it reads the set.
        kavro::db::Table t = kavro::db::Table::open(f.CentroidSet);
        t.append();
        t.field("numer").setString("42");
        t.field("x").setFloat(5601789.678);
        t.field("y").setFloat(7500012.1);
        t.field("nr_dzialki").setString("134/8");
        t.post();
    }
    whenShown<Tswd_pliki_dlg>([](Tswd_pliki_dlg* d) { click(d, "ZapiszBtn"); });
    click(m, "btSwde");
    EXPECT_TRUE(ui.shown().empty());
    const auto back = kavro::swde::ParseSwde(bytesOf(f.Swde));
    ASSERT_EQ(back.size(), 1u);
    // The parcel number comes from nr_dzialki, not from numer, which held "42". X was stored as
    // 5601789.678 and comes back as 5601789.68, since the file keeps two decimals.
    EXPECT_EQ(back[0].District, "146501_1.0007");
    EXPECT_EQ(back[0].Number, "134/8");
    EXPECT_DOUBLE_EQ(back[0].X, 5601789.68);
    EXPECT_EQ(kavro::swde::ParseCtd(bytesOf(f.Ctd)).size(), 1u);
    // Ten characters and the CR LF make the twelve bytes of the first line.
    EXPECT_EQ(bytesOf(f.Ctd).substr(0, 12), "PUWG2000S7\r\n");
    EXPECT_EQ(kavro::swde::ParseGeo(bytesOf(f.Geo)).DistrictName, "Centrum");

    // A module window opened anew has no task until one is chosen; the list kept it.
    delete m;
    // The old pointer is dead after the delete, so m must take the new instance.
    m = Tmain_swd::ShowModule(nullptr, env);
    EXPECT_EQ(m->CurrentSwdTask(), "");
    whenShown<Tswd_zad_dlg>([](Tswd_zad_dlg* z) {
        ASSERT_EQ(z->lbZadania->count(), 1);
        click(z, "CancelBtn");
    });
    click(m, "btZadania");
    EXPECT_EQ(m->CurrentSwdTask(), "");
    EXPECT_TRUE(fs::is_directory(project + "/SWDE"));
}

// A task list holding names that would become other paths: they are skipped
// and counted; deleting every task and OK leaves no current task.
TEST_F(SwdeModuleTest, TaskListSkipsForeignNamesAndEmptiesTheCurrentTask) {
    const std::string project = path("p");
    fs::create_directories(project);
    // The second name would lead out of the project folder. The third has a sheet part after the
    // district and is a valid name.
    write(project + "/swd.INI",
              "[Zadania]\r\n1=146501_1.0007\r\n2=..\\..\\x\r\n3=146501_1.0008.AR_2\r\n");
    std::unique_ptr<Tswd_zad_dlg> z(Tswd_zad_dlg::CreateWithMode(nullptr, 0, project, binDir(), "146501_1.0008.AR_2"));
    ASSERT_EQ(ui.shown().size(), 1u);
    EXPECT_NE(ui.shown()[0].message.text.find(": 1"), std::string::npos) << ui.shown()[0].message.text;
    ASSERT_EQ(z->lbZadania->count(), 2);
    // The skipped entry takes no row, so the third entry of the file stands in row 1.
    EXPECT_EQ(z->lbZadania->currentRow(), 1);
    z->show();
    ui.clear();
    // A program folder without the register: "Dodaj zadanie" says so and adds nothing.
    std::unique_ptr<Tswd_zad_dlg> bare(Tswd_zad_dlg::CreateWithMode(nullptr, 0, project, path("nobin"), ""));
    // Building this dialog reads the same list and its bad name again, so the messages are cleared
    // before the one under test.
    ui.clear();
    click(bare.get(), "btDodaj");
    ASSERT_EQ(ui.shown().size(), 1u);
    EXPECT_EQ(ui.shown()[0].message.text, "Brak pliku z podziałem terytorialnym kraju (...\\BIN\\TERYT2.DB)!");
    EXPECT_EQ(bare->lbZadania->count(), 2);
    // Row 0 is selected again before each deletion, because the remaining task moves up into it.
    z->lbZadania->setCurrentRow(0);
    click(z.get(), "btUsun");
    z->lbZadania->setCurrentRow(0);
    click(z.get(), "btUsun");
    EXPECT_EQ(z->lbZadania->count(), 0);
    click(z.get(), "OKBtn");
    EXPECT_FALSE(z->NotOk());
    EXPECT_EQ(z->Choice().Task, "");
    TBigIniFile ini(kavro::swde::SwdIniPath(project));
    EXPECT_EQ(ini.ReadString("Zadania", "1", "x"), "");

    std::unique_ptr<Tswd_zad_dlg> several(Tswd_zad_dlg::CreateWithMode(nullptr, 1, project, binDir(), ""));
    EXPECT_EQ(several->windowTitle(), "Wybierz zadania do kalibracji");
    // This dialog was not shown, so isVisible would be false for each of its buttons. isHidden
    // tells that btDodaj itself was hidden, as mode 1 does.
    EXPECT_TRUE(several->btDodaj->isHidden());
}

// The CIT origin dialog: without swd.INI the shifts are 0 and UOR 1; OK
// keeps them for the next import, any other close writes nothing.
TEST_F(SwdeModuleTest, CitOriginShiftsAreKeptByOkOnly) {
    const std::string project = path("cit");
    fs::create_directories(project);
    // The last three values are there to be ignored: the dialog shows 0.000 and 1 in the shift and
    // UOR fields, not 99 and 7. After Cancel the 99 is still in v.
    CitOrigin v{5601000.5, 7500000.25, 0.125, 0.25, 99, 99, 7};
    whenShown<Tcit_or_dlg>([](Tcit_or_dlg* d) {
        EXPECT_EQ(d->eX->text(), "5601000.5000000000");
        EXPECT_EQ(d->ePy->text(), "0.2500000000");
        EXPECT_EQ(d->eXo->text(), "0.000");
        EXPECT_EQ(d->eUor->text(), "1");
        d->eXo->selectAll();
        QTest::keyClicks(d->eXo, "-12.5");
        d->eUor->selectAll();
        QTest::keyClicks(d->eUor, "1000");
        click(d, "CancelBtn");
    });
    EXPECT_FALSE(Tcit_or_dlg::Ask(nullptr, project, v));
    EXPECT_DOUBLE_EQ(v.Xo, 99);
    // Cancel does not even create the file, so the next opening starts from the defaults again.
    EXPECT_FALSE(fs::exists(kavro::swde::SwdIniPath(project)));

    whenShown<Tcit_or_dlg>([](Tcit_or_dlg* d) {
        d->eXo->selectAll();
        QTest::keyClicks(d->eXo, "-12.5");
        d->eYo->selectAll();
        QTest::keyClicks(d->eYo, "3");
        d->eUor->selectAll();
        QTest::keyClicks(d->eUor, "1000");
        click(d, "OKBtn");
    });
    ASSERT_TRUE(Tcit_or_dlg::Ask(nullptr, project, v));
    // The position given by the opener comes back unchanged, while the shifts and UOR now hold
    // what was typed.
    EXPECT_DOUBLE_EQ(v.X, 5601000.5);
    EXPECT_DOUBLE_EQ(v.Xo, -12.5);
    EXPECT_DOUBLE_EQ(v.Yo, 3);
    EXPECT_EQ(v.Uor, 1000);
    {
        TBigIniFile ini(kavro::swde::SwdIniPath(project));
        const kavro::swde::CitShifts s = kavro::swde::ReadCitShifts(ini);
        EXPECT_DOUBLE_EQ(s.Xo, -12.5);
        EXPECT_EQ(s.Uor, 1000);
    }
    // The next import starts from the kept shifts.
    whenShown<Tcit_or_dlg>([](Tcit_or_dlg* d) {
        EXPECT_EQ(d->eXo->text(), "-12.500");
        EXPECT_EQ(d->eYo->text(), "3.000");
        EXPECT_EQ(d->eUor->text(), "1000");
        click(d, "CancelBtn");
    });
    // The opener passes nothing of its own here, so the -12.500, 3.000 and 1000 checked above can
    // only come from the kept file.
    CitOrigin fresh;
    EXPECT_FALSE(Tcit_or_dlg::Ask(nullptr, project, fresh));
}

}  // namespace

// "Mapa - centroidy" for the chosen task: refused without the layer set and
// the raster; then the task's point table and map are made from the shipped
// swde.sz, whose centroid codes go onto layer 2 with its point set, the one
// the SWDE files read. A map already made is only opened again.
TEST_F(SwdeModuleTest, CentroidMapIsMadeForTheTaskFromTheShippedLayerSet) {
    const std::string project = path("mapa");
    // A program folder of the test's own, at first without swde.sz, so that the refusal for the
    // missing file can be seen.
    const std::string bin = path("program/bin");
    fs::create_directories(project);
    fs::create_directories(bin);
    write(project + "/swd.INI", "[Zadania]\r\n1=146501_1.0007\r\n1o=Centrum\r\n");
    Tlisttabele tables(project);
    std::vector<std::string> opened;
    SwdModuleEnv env;
    env.ProjectDir = project;
    env.BinDir = bin;
    env.Now = [] { return kavro::swde::Timestamp{2006, 5, 3, 9, 7, 5}; };
    env.Tables = [&] { return &tables; };
    env.OpenMap = [&](const std::string& t) { opened.push_back(t); };
    Tmain_swd* m = Tmain_swd::ShowModule(nullptr, env);
    ASSERT_TRUE(m->btMapa->isEnabled());

    const std::string table = "146501_1-0007";
    // A refusal must give exactly one message, open no map and leave no point table behind.
    const auto refusal = [&](const char* expected) {
        ui.clear();
        click(m, "btMapa");
        ASSERT_EQ(ui.shown().size(), 1u) << expected;
        EXPECT_EQ(ui.shown()[0].message.text, expected);
        EXPECT_TRUE(opened.empty());
        EXPECT_FALSE(fs::exists(project + "/" + table + ".db"));
    };
    // No task is chosen and there is no raster yet either, so these three calls also fix the order
    // of the checks: layer set, task, raster.
    refusal("Brak pliku z parametrami mapy (...\\BIN\\SWDE.SZ)!");
    fs::copy_file(binDir() + "/swde.sz", bin + "/swde.sz");
    refusal("Nie wybrano zadania!");
    // OK without a click on the list is enough, since the only task is already the current row.
    whenShown<Tswd_zad_dlg>([](Tswd_zad_dlg* z) { click(z, "OKBtn"); });
    click(m, "btZadania");
    ASSERT_EQ(m->CurrentSwdTask(), "146501_1.0007");
    refusal("Brak rastra!");
    fs::create_directories(path("program/raster"));
    // The three bytes are not a picture: a raster file of the right name is enough for the map to
    // be made.
    write(path("program/raster/" + table + ".rcf"), "rcf");

    ui.clear();
    click(m, "btMapa");
    // The text after << is evaluated only when the check fails, so shown()[0] is not touched on an
    // empty list.
    EXPECT_TRUE(ui.shown().empty()) << ui.shown()[0].message.text;
    EXPECT_EQ(opened, std::vector<std::string>{table});
    const kavro::swde::TaskFiles files = kavro::swde::TaskFilesOf(project, "146501_1.0007");
    ASSERT_TRUE(fs::exists(files.CentroidSet));
    {
        kavro::db::Table set = kavro::db::Table::open(files.CentroidSet, kavro::db::OpenMode::ReadOnly);
        for (const char* f : {"Id_o", "numer", "x", "y", "nr_dzialki"}) EXPECT_TRUE(set.hasField(f)) << f;
    }
    {
        std::shared_ptr<Ttabele> t = tables.AcquireTable(table);
        ASSERT_TRUE(t && t->HasMapTables());
        std::map<std::int64_t, std::int64_t> codeLayers;
        // A second handle of the test's own walks the rows, so the position of the shared Owik
        // table does not move.
        kavro::db::Table owik = t->Owik.openAnother(kavro::db::OpenMode::ReadOnly);
        owik.setIndex("");
        for (owik.first(); owik.hasCurrent() && !owik.eof(); owik.next())
            codeLayers[owik.field("Kod").asInteger()] = owik.field("Id_w").asInteger();
        // The whole map is compared, so a code too many fails as surely as a missing one or a
        // wrong layer.
        EXPECT_EQ(codeLayers, (std::map<std::int64_t, std::int64_t>{{9903, 2}, {9904, 2}, {9905, 2}}));
        kavro::db::Table opis = t->Opis.openAnother(kavro::db::OpenMode::ReadOnly);
        opis.setIndex("");
        bool pointSet = false;
        // Both flags must be set on the row of layer 2. If there is no such row, pointSet stays
        // false and the check fails.
        for (opis.first(); opis.hasCurrent() && !opis.eof(); opis.next())
            if (opis.field("Nr").asInteger() == 2) pointSet = opis.field("Zbior").asBool() && opis.field("Typ_z").asBool();
        EXPECT_TRUE(pointSet);
        // Pairs with AcquireTable above and comes before the second click on btMapa, which opens
        // the same map.
        tables.ReleaseTable(t.get());
    }
    {
        TBigIniFile map(project + "/" + table + ".map/mapa.ini");
        EXPECT_EQ(map.ReadInteger("SWDE", "ON", 0), 1);
        EXPECT_EQ(map.ReadString("Raster", "1", ""), table);
        // The default 9 differs from both expected values, 0 and -1, so a missing key cannot pass
        // for either.
        EXPECT_EQ(map.ReadInteger("Raster", "1w", 9), 0);
        EXPECT_EQ(map.ReadInteger("Raster", "2w", 9), -1);
        TBigIniFile proj(project + "/projekt.ini");
        EXPECT_EQ(proj.ReadString("Dane mapy", table, ""), "5000");
        // The day is 38840 and the time 09:07:05 is 32825 of 86400 seconds, about 0.37992. The
        // tolerance of 1e-5 day is under one second.
        EXPECT_NEAR(proj.ReadDateTime("Data", table, 0), 38840 + (9 * 3600 + 7 * 60 + 5) / 86400.0, 1e-5);
    }

    // A centroid already in the set survives opening the map again.
    {
        kavro::db::Table set = kavro::db::Table::open(files.CentroidSet);
        set.append();
        set.field("Id_o").setInteger(1);
        set.field("nr_dzialki").setString("134/8");
        set.post();
    }
    click(m, "btMapa");
    EXPECT_TRUE(ui.shown().empty());
    EXPECT_EQ(opened, (std::vector<std::string>{table, table}));
    // One row left means the second click did not create the set again, as a new one would be
    // empty.
    ASSERT_EQ(kavro::swde::ReadCentroidSet(files.CentroidSet).size(), 1u);
    EXPECT_EQ(kavro::swde::ReadCentroidSet(files.CentroidSet)[0].Parcel, "134/8");
}
