// The project's table list: shared table objects and their use counts, the
// project files applied when the list is made, saving, the description, and
// the migration of idt.db.
#include <gtest/gtest.h>

#include <cmath>
#include <ctime>
#include <filesystem>

#include "core/codes/codesetgroups.h"
#include "core/services/lastcodes.h"
#include "store_fixture.h"

namespace store_test {
namespace {

using kavro::db::DbError;

class ListTest : public StoreFixture {};

TEST_F(ListTest, UseCountsShareOneObjectPerName) {
    ASSERT_TRUE(CreatePointTable(project(), "T1"));
    std::shared_ptr<Ttabele> a = list().AcquireTable("T1");
    std::shared_ptr<Ttabele> b = list().AcquireTable("T1");
    ASSERT_TRUE(a);
    EXPECT_EQ(a, b);
    ASSERT_EQ(list().Entries().size(), 1u);
    EXPECT_EQ(list().Entries()[0].UseCount, 2);

    list().ReleaseTable(a.get());
    EXPECT_TRUE(a->IsOpen());
    EXPECT_EQ(list().Entries()[0].UseCount, 1);
    list().ReleaseTable(a.get());
    EXPECT_TRUE(list().Entries().empty());
    EXPECT_FALSE(a->IsOpen());
    EXPECT_EQ(a->TableList(), nullptr);
    list().ReleaseTable(a.get());  // a third release is ignored
    EXPECT_TRUE(list().Entries().empty());

    // A holder that kept its pointer has a closed object, not a dangling one.
    EXPECT_THROW(a->Points.first(), DbError);
    EXPECT_THROW(a->PointFields.Numer->asString(), DbError);

    std::shared_ptr<Ttabele> c = list().AcquireTable("T1");
    EXPECT_NE(c, a) << "the next acquisition opens a new object";
    EXPECT_TRUE(c->IsOpen());
    list().ReleaseTable(c.get());
}

TEST_F(ListTest, NamesAreComparedExactlyOverTheSameFiles) {
    ASSERT_TRUE(CreatePointTable(project(), "T1"));
    std::shared_ptr<Ttabele> upper = list().AcquireTable("T1");
    std::shared_ptr<Ttabele> lower = list().AcquireTable("t1");
    ASSERT_TRUE(upper);
    ASSERT_TRUE(lower);
    EXPECT_NE(upper, lower);
    EXPECT_EQ(list().Entries().size(), 2u);
    EXPECT_EQ(upper->PointTablePath(), lower->PointTablePath());

    upper->Points.append();
    upper->PointFields.Numer->setString("100");
    upper->Points.post();
    lower->Points.first();
    ASSERT_TRUE(lower->Points.hasCurrent());
    EXPECT_EQ(lower->PointFields.Numer->asString(), "100");

    EXPECT_EQ(list().AcquireTable("T2"), nullptr);
    for (const char* bad : {"", "..", "../Proj/T1", "sub/T1"}) EXPECT_EQ(list().AcquireTable(bad), nullptr) << bad;
    EXPECT_EQ(list().Entries().size(), 2u);
    list().ReleaseTable(upper.get());
    list().ReleaseTable(lower.get());
}

TEST_F(ListTest, HoldersOutliveTheList) {
    makeTableWithMap();
    auto scoped = std::make_unique<ScopedTable>(list(), "T1");
    ASSERT_TRUE(*scoped);
    std::shared_ptr<Ttabele> kept = list().AcquireTable("T1");
    (*scoped)->RasterChain.clear();
    AddRasterToChain((*scoped)->RasterChain, "a.tif", 4, "/r/", 0);

    list_.reset();  // the project closes while both still hold the table
    EXPECT_FALSE(kept->IsOpen());
    EXPECT_EQ(kept->TableList(), nullptr);
    EXPECT_THROW(kept->Opis.first(), DbError);
    EXPECT_NE(readFile(mapDir() + "/MAPA.INI").find("a.tif"), std::string::npos)
        << "closing wrote the changed raster list";
    scoped.reset();  // releasing after the list is gone does nothing harmful
    EXPECT_EQ(kept.use_count(), 1);
}

TEST_F(ListTest, ProjectOptionsOverlayTheProgramOptions) {
    struct Case {
        const char* opcje;
        void (*check)(const Topcja&);
    };
    const Case cases[] = {
        {"[dok]\nstrefa=3\nodwzorowanie=2\n", [](const Topcja& o) { EXPECT_EQ(o.Projection, 1); }},
        {"[dok]\nstrefa=0\n", [](const Topcja& o) { EXPECT_EQ(o.Projection, 0); }},
        {"[dok]\nstrefa=0\nodwzorowanie=3\n", [](const Topcja& o) { EXPECT_EQ(o.Projection, 3); }},
        {"[dok]\nwsp_odwz=abc\n", [](const Topcja& o) { EXPECT_EQ(o.ProjectionFactor, 1.0); }},
        {"[dok]\nwsp_odwz=0.9993\n", [](const Topcja& o) { EXPECT_EQ(o.ProjectionFactor, 0.9993); }},
        {"[dok]\nWys. npm=25050\n", [](const Topcja& o) { EXPECT_EQ(o.HeightAboveSeaLevel, 250.5); }},
        {"[jednostki]\nhektary=1\nary=1\n", [](const Topcja& o) { EXPECT_EQ(o.AreaUnit, "ha"); }},
        {"[jednostki]\nary=1\n", [](const Topcja& o) { EXPECT_EQ(o.AreaUnit, " a"); }},
        {"", [](const Topcja& o) { EXPECT_EQ(o.AreaUnit, "m2"); }},
        {"[dok]\nxy=259\n", [](const Topcja& o) { EXPECT_EQ(o.XYDecimals, 3); }},
        {"[mapa]\nSkalowanie_linii=0\n", [](const Topcja& o) { EXPECT_TRUE(o.NoLineScaling); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.opcje);
        options_ = Topcja{};
        options_.ProjectFolder = "Proj";
        options_.Zone1965 = 2;  // the program's setting, overwritten only by "strefa"
        writeFile(project() + "/opcje.INI", c.opcje);
        list_.reset();
        list();
        c.check(options_);
    }
}

TEST_F(ListTest, TablesTakeTheStoreOptionsOfTheRecordAfterTheProjectsOptions) {
    ASSERT_TRUE(CreatePointTable(project(), "T1"));
    options_.XYDecimals = 2;
    options_.HDecimals = 2;
    options_.RoundCoordinates = true;
    options_.TextWidthFactor = 0.8;
    writeFile(project() + "/opcje.INI", "[dok]\nxy=4\nh=1\n");
    EXPECT_EQ(list().Options.XYDecimals, 4);
    EXPECT_EQ(list().Options.HDecimals, 1);
    EXPECT_TRUE(list().Options.RoundCoordinates);
    EXPECT_EQ(list().Options.TextWidthFactor, 0.8);
    EXPECT_EQ(list().Options.MapFontName, "Arial");
    EXPECT_TRUE(list().Options.CharacterCodes);
    {
        ScopedTable t(list(), "T1");
        EXPECT_EQ(t->Options, list().Options);
        list().Options.XYDecimals = 5;  // a table opened afterwards gets the new ones
    }
    ScopedTable t(list(), "T1");
    EXPECT_EQ(t->Options.XYDecimals, 5);

    // Without a record nothing is applied and the tables get the defaults.
    options_.XYDecimals = 2;
    Tlisttabele bare(project());
    EXPECT_EQ(options_.XYDecimals, 2);
    EXPECT_EQ(bare.Options, kavro::store::StoreOptions{});
}

TEST_F(ListTest, CodeSetOfTheProjectSwitchesTheDictionary) {
    const int codes = codes_.GetRecordcount();
    ASSERT_GT(codes, 0);
    options_.CodeSet = 0;

    writeFile(project() + "/opcje.INI", "[dok]\nxy=3\n");  // no [Instrukcja] numer
    list();
    EXPECT_EQ(codes_.TableName, "i_k1");
    EXPECT_EQ(codes_.GetRecordcount(), codes);
    EXPECT_EQ(options_.CodeSet, 0);

    // A code added in memory must reach the stream file before the switch.
    codes_.NewId();
    codes_.Current.kod_z = "NOWY";
    codes_.Current.kod_l = 999;
    codes_.Current.n_obiektu = "Nowy obiekt";
    codes_.Post();
    const std::int32_t added = codes_.HighestId();

    std::string groups(1325, '\0');
    groups[0] = 5;
    groups.replace(1, 5, "Drogi");
    writeFile(ProgramDir + "/bin/g_gi.dat", groups);
    writeFile(project() + "/opcje.INI", "[Instrukcja]\nnumer=1\n");
    list_.reset();
    list();
    EXPECT_EQ(options_.CodeSet, 1);
    EXPECT_EQ(codes_.TableName, "i_gi");
    EXPECT_EQ(codes_.GetRecordcount(), 0) << "i_gi has no table here";
    EXPECT_EQ(CodeSetGroupName(0), "Drogi");
    {
        tkodk saved;
        saved.Folder = ProgramDir + "/bin";
        saved.TableName = "i_k1";
        saved.Load();
        ASSERT_NE(saved.FindById(added), nullptr) << "the old dictionary was saved first";
        EXPECT_EQ(saved.FindById(added)->kod_z, "NOWY");
    }
    EXPECT_TRUE(ui_.shown().empty());

    writeFile(ProgramDir + "/bin/g_k1.dat", groups);
    writeFile(project() + "/opcje.INI", "[Instrukcja]\nnumer=0\n");
    list_.reset();
    list();
    EXPECT_EQ(codes_.TableName, "i_k1");
    EXPECT_EQ(codes_.GetRecordcount(), codes + 1);

    writeFile(project() + "/opcje.INI", "[Instrukcja]\nnumer=9\n");
    list_.reset();
    list();
    EXPECT_EQ(codes_.TableName, "i_k1") << "a set past 6 reloads the dictionary under its name";
    EXPECT_EQ(codes_.GetRecordcount(), codes + 1);
}

TEST_F(ListTest, OpeningStampsProjektIniAndReadsRecentCodes) {
    writeFile(project() + "/projekt.INI", "[main]\nnazwa=Osiedle\n[Last_kod]\n1=12\n1O=210\n1K=PGR\n");
    const std::time_t before = std::time(nullptr);
    list();
    EXPECT_EQ(list_->Recent.Entries[0].Code, 12);
    EXPECT_EQ(list_->Recent.Entries[0].Name, "PGR");
    if (!havePython()) GTEST_SKIP() << "no python3";
    EXPECT_EQ(configParser(project() + "/projekt.INI", "main", "nazwa"), "Osiedle");
    const std::string stamp = configParser(project() + "/projekt.INI", "main", "data_mod");
    std::tm now{};
    localtime_r(&before, &now);
    char expected[32];
    std::strftime(expected, sizeof expected, "%d-%m-%Y", &now);
    EXPECT_EQ(stamp.substr(0, 10), expected) << stamp;
    EXPECT_EQ(stamp.size(), 19u) << stamp;
}

TEST_F(ListTest, BrokenDocumentTableStopsTheOpeningAfterTheOptions) {
    std::filesystem::create_directories(project() + "/pkt");
    writeFile(project() + "/pkt/T1.db", "garbage, not a table");
    writeFile(project() + "/opcje.INI", "[dok]\nh=4\n");
    EXPECT_THROW(Tlisttabele(project(), &options_), DbError);
    EXPECT_EQ(options_.HDecimals, 4);
    EXPECT_EQ(readFile(project() + "/pkt/T1.db"), "garbage, not a table");
}

TEST_F(ListTest, SaveAllRunsTheGauge) {
    list().SaveAll();
    EXPECT_EQ(ui_.progressStarts(), 1);
    EXPECT_EQ(ui_.progressMaximum(), 0);
    EXPECT_FALSE(ui_.progressVisible());

    makeTableWithMap("T1");
    ASSERT_TRUE(CreatePointTable(project(), "T2"));
    ScopedTable a(list(), "T1"), b(list(), "T2");
    a->Points.append();
    a->Points.post();
    list().SaveAll();
    EXPECT_EQ(ui_.progressStarts(), 3) << "building the layers of T1's new map ran it once";
    EXPECT_EQ(ui_.progressMaximum(), 2);
    EXPECT_EQ(ui_.progressPosition(), 1);
    EXPECT_FALSE(ui_.progressVisible());
    if (haveSqliteShell()) {
        EXPECT_EQ(sqliteShell(pointFile(), "SELECT count(*) FROM data;"), "1\n");
    }
}

TEST_F(ListTest, DescriptionLines) {
    // "Osiedle Łąki" and "Działka 12/3" in code page 1250, CR LF lines.
    writeFile(project() + "/opis.txt", "Osiedle \xA3\xB9ki\r\nDzia\xB3ka 12/3\r\n\r\nkoniec");
    EXPECT_EQ(list().GetDescriptionLine(0), "Osiedle Łąki");
    EXPECT_EQ(list().GetDescriptionLine(1), "Działka 12/3");
    EXPECT_EQ(list().GetDescriptionLine(2), "");
    EXPECT_EQ(list().GetDescriptionLine(3), "koniec");
    EXPECT_EQ(list().GetDescriptionLine(4), "");
    EXPECT_EQ(list().GetDescriptionLine(-1), "");
    std::filesystem::remove(project() + "/opis.txt");
    EXPECT_EQ(list().GetDescriptionLine(0), "");
}

TEST_F(ListTest, IdtScalesMoveIntoProjektIni) {
    MigrateIdtTable("Proj");  // no idt.db: nothing happens
    EXPECT_FALSE(std::filesystem::exists(project() + "/projekt.INI"));

    TableDef def;
    def.fields = {{"nazwa", FieldType::Text, 30}, {"skala", FieldType::Float}};
    kavro::db::createTable(project() + "/idt.db", def);
    {
        Table t = Table::open(project() + "/idt.db");
        for (auto [name, scale] : {std::pair{"T1", 1000.0}, std::pair{"Łąki", 2500.5}}) {
            t.append();
            t["nazwa"].setString(name);
            t["skala"].setFloat(scale);
            t.post();
        }
    }
    writeFile(project() + "/projekt.INI", "[main]\nnazwa=Osiedle\n");
    MigrateIdtTable("Proj");
    EXPECT_FALSE(std::filesystem::exists(project() + "/idt.db"));
    if (havePython()) {
        EXPECT_EQ(configParser(project() + "/projekt.INI", "Dane mapy", "T1"), "1000");
        EXPECT_EQ(configParser(project() + "/projekt.INI", "Dane mapy", "Łąki"), "2500.5");
        EXPECT_EQ(configParser(project() + "/projekt.INI", "main", "nazwa"), "Osiedle");
    }
    makeTableWithMap();
    ScopedTable t(list(), "T1");
    EXPECT_EQ(t->MapScale, 1000);

    // An idt.db that cannot be read stays for a later attempt.
    writeFile(project() + "/idt.db", "damaged");
    MigrateIdtTable("Proj");
    EXPECT_EQ(readFile(project() + "/idt.db"), "damaged");
}

}  // namespace
}  // namespace store_test
