// The map tables: creation, the first opening, the conversion of old
// layouts, layer order, clearing and a map that lacks a table.
#include <gtest/gtest.h>

#include <filesystem>

#include "store_fixture.h"

namespace store_test {
namespace {

using kavro::db::DbError;
using kavro::db::IndexDef;
using kavro::db::primaryIndex;
using kavro::db::secondaryIndex;

std::vector<std::string> indexFields(const Table& t, const std::string& name) {
    for (const IndexDef& d : t.indexes())
        if (d.name == name) return d.fields;
    return {};
}

std::int64_t rows(const std::string& file) { return Table::open(file, kavro::db::OpenMode::ReadOnly).recordCount(); }

const char* const kMapTables[] = {"o", "l", "opis", "owik", "n", "dp", "cz"};

class MapTablesTest : public StoreFixture {
protected:
    // One row in every map table.
    void fillMap() {
        insert(mapFile("o"), {{"Typ", Value("o")}, {"Warstwa", Value(1)}, {"Id", Value(1)}});
        insert(mapFile("l"), {{"Id_p", Value(1)}, {"x", Value(1.0)}, {"y", Value(2.0)}, {"Next", Value(0)}});
        insert(mapFile("opis"), {{"Nr", Value(1)}, {"Nazwa", Value("Warstwa_zerowa")}, {"Kolej", Value(1)}});
        insert(mapFile("owik"), {{"Kod", Value(1)}, {"Id_w", Value(1)}});
        insert(mapFile("n"), {{"Warstwa", Value(1)}, {"Napis", Value("Łąka")}});
        insert(mapFile("dp"), {{"Next", Value(0)}, {"Id_cz", Value(1)}});
        insert(mapFile("cz"), {{"Id_p1", Value(1)}, {"Id_p2", Value(2)}, {"Typ", Value("d")}});
    }
};

TEST_F(MapTablesTest, CreatingOverAnExistingMapKeepsItsRows) {
    makeTableWithMap();
    fillMap();
    ASSERT_TRUE(CreateMapTables(project(), "T1"));
    for (const char* t : kMapTables) EXPECT_EQ(rows(mapFile(t)), 1) << t;

    std::filesystem::remove(mapFile("l"));
    ASSERT_TRUE(CreateMapTables(project(), "T1"));
    EXPECT_EQ(rows(mapFile("l")), 0) << "a missing table is made";
    EXPECT_EQ(rows(mapFile("o")), 1);
    EXPECT_FALSE(std::filesystem::exists(mapFile("folder"))) << "the first opening makes the folder table";
}

TEST_F(MapTablesTest, FirstOpeningCompletesTheMapAndBuildsLayers) {
    makeTableWithMap();
    addPoints(pointFile(), {{"1", 10, 10, 1}, {"2", 20, 20, 60}, {"3", 30, 30, -1}, {"4", 40, 40, 1}});
    std::shared_ptr<Ttabele> t = list().AcquireTable("T1");
    ASSERT_TRUE(t);
    ASSERT_TRUE(t->HasMapTables());
    for (const char* f : {"kolor", "id_old", "ozn", "t"}) EXPECT_TRUE(t->O.hasField(f)) << f;
    EXPECT_TRUE(t->N.hasField("kolor"));
    for (const char* f : {"IdFolder", "print", "wzor"}) EXPECT_TRUE(t->Opis.hasField(f)) << f;
    ASSERT_TRUE(t->Folder.isOpen());
    EXPECT_EQ(t->Folder.field("type").type(), FieldType::Text);
    EXPECT_TRUE(t->ObjectList != nullptr);
    EXPECT_TRUE(conversion_.lines.empty());

    std::vector<std::string> names;
    std::vector<std::int64_t> order;
    t->Opis.setIndex("");
    for (t->Opis.first(); t->Opis.hasCurrent();) {
        names.push_back(t->LayerFields.Nazwa->asString());
        order.push_back(t->LayerFields.Kolej->asInteger());
        t->Opis.next();
        if (t->Opis.eof()) break;
    }
    EXPECT_EQ(names, (std::vector<std::string>{"Warstwa_zerowa", "BUD", "DRZ"}));
    EXPECT_EQ(order, (std::vector<std::int64_t>{1, 2, 3}));
    ASSERT_TRUE(t->Owik.findKey({Value(1)}));
    EXPECT_EQ(t->CodeLayerFields.Id_w->asInteger(), 2);
    ASSERT_TRUE(t->Owik.findKey({Value(60)}));
    EXPECT_EQ(t->CodeLayerFields.Id_w->asInteger(), 3);
    list().ReleaseTable(t.get());
    std::vector<std::int64_t> layers;
    for (const Value& v : column(pointFile(), "warstwa", "id_p")) layers.push_back(v.asInteger());
    EXPECT_EQ(layers, (std::vector<std::int64_t>{2, 3, 1, 2}));

    if (!haveSqliteShell()) return;
    for (const char* name : {"o", "l", "opis", "owik", "n", "dp", "cz", "folder"})
        EXPECT_EQ(sqliteShell(mapFile(name), "SELECT 'ok' FROM pragma_table_info('data') LIMIT 1;"), "ok\n") << name;
    EXPECT_EQ(sqliteShell(mapFile("opis"), "SELECT Nr, Nazwa FROM data ORDER BY Nr;"),
              "1|Warstwa_zerowa\n2|BUD\n3|DRZ\n");
}

// An old project: point table without wyb and kolor, map tables without
// the fields and indexes that came later, texts as plain text.
class OldMapTest : public MapTablesTest {
protected:
    void SetUp() override {
        MapTablesTest::SetUp();
        TableDef points = kavro::store::PointTableDef();
        points.fields.pop_back();
        points.indexes = {primaryIndex("id_p", "Id_p"), secondaryIndex("moj", "pomoc;sort;Numer"),
                          secondaryIndex("ros", "warstwa;x;y")};
        kavro::db::createTable(pointFile(), points);
        addPoints(pointFile(), {{"1", 10, 10, 1, 0, 2}});
        std::filesystem::create_directories(mapDir());

        TableDef o;
        o.fields = {{"Id_o", FieldType::AutoInc}, {"Typ", FieldType::Text, 1}, {"Warstwa", FieldType::Int32},
                    {"Id", FieldType::Int32},      {"Max_x", FieldType::Float},  {"Max_y", FieldType::Float},
                    {"Min_x", FieldType::Float},   {"Min_y", FieldType::Float},  {"Typ_l", FieldType::Int16}};
        o.indexes = {primaryIndex("Id_o", "Id_o"), secondaryIndex("war", "Warstwa;Typ;Id_o"),
                     secondaryIndex("max_", "Warstwa;Typ;Max_x;Max_y;Min_x;Min_y")};
        kavro::db::createTable(mapFile("o"), o);
        insert(mapFile("o"), {{"Typ", Value("z")}, {"Warstwa", Value(2)}, {"Id", Value(1)}});

        kavro::db::createTable(mapFile("l"), kavro::store::VertexTableDef());
        kavro::db::createTable(mapFile("dp"), kavro::store::LinkTableDef());
        TableDef cz = kavro::store::SegmentTableDef();
        cz.fields.pop_back();
        cz.indexes = {primaryIndex("Id", "Id"), secondaryIndex("typ", "Typ")};
        kavro::db::createTable(mapFile("cz"), cz);
        insert(mapFile("cz"), {{"Id_p1", Value(1)}, {"Typ", Value("d")}});

        TableDef n = kavro::store::TextTableDef();
        n.fields.pop_back();                                // wyb
        n.fields[7] = {"Napis", FieldType::Text, 240};      // plain text
        n.indexes = {primaryIndex("Id_n", "Id_n"), secondaryIndex("war", "Warstwa;Id_n")};
        kavro::db::createTable(mapFile("n"), n);
        for (int kat : {0, 900})
            insert(mapFile("n"), {{"Warstwa", Value(2)}, {"X", Value(100.0)}, {"Y", Value(200.0)},
                                  {"W", Value(2.0)}, {"Kat", Value(kat)}, {"Napis", Value("Łąka nr 1")},
                                  {"Max_x", Value(101.0)}, {"Min_x", Value(99.0)}, {"Max_y", Value(201.0)},
                                  {"Min_y", Value(199.0)}});

        TableDef opis = kavro::store::LayerTableDef();
        opis.fields.pop_back();  // Kolej
        opis.indexes = {primaryIndex("Nr", "Nr"), secondaryIndex("nazwai", "Nazwa")};
        kavro::db::createTable(mapFile("opis"), opis);
        for (int nr : {3, 1, 2})
            insert(mapFile("opis"), {{"Nr", Value(nr)}, {"Nazwa", Value("W" + std::to_string(nr))},
                                     {"Widoczna", Value(true)}});
        kavro::db::createTable(mapFile("owik"), kavro::store::CodeLayerTableDef());

        TableDef folder;
        folder.fields = {{"IdFolder", FieldType::AutoInc}, {"IdNFolder", FieldType::Int32},
                         {"Nazwa", FieldType::Text, 100}};
        folder.indexes = {primaryIndex("IdFolder", "IdFolder")};
        kavro::db::createTable(mapFile("folder"), folder);
        insert(mapFile("folder"), {{"IdNFolder", Value(0)}, {"Nazwa", Value("Rastry")}});
    }
};

TEST_F(OldMapTest, ConversionBringsEveryTableUpToDate) {
    ui_.queueAnswer(kavro::ui::Button::No);
    std::shared_ptr<Ttabele> t = list().AcquireTable("T1");
    ASSERT_TRUE(t);
    ASSERT_TRUE(t->Converted());

    EXPECT_TRUE(t->O.hasField("wyb"));
    EXPECT_EQ(t->O.field("wyb").type(), FieldType::Bool);
    EXPECT_EQ(indexFields(t->O, "war"), (std::vector<std::string>{"wyb", "Warstwa", "Typ", "Id_o"}));
    EXPECT_EQ(indexFields(t->O, "max_").front(), "wyb");
    EXPECT_TRUE(t->O.hasIndex("idi"));
    EXPECT_EQ(t->O.recordCount(), 1);
    t->O.first();
    EXPECT_EQ(t->ObjectFields.kolor->asInteger(), -1);
    EXPECT_EQ(indexFields(t->CZ, "typ"), (std::vector<std::string>{"wyb", "Typ"}));
    EXPECT_TRUE(t->CZ.hasIndex("idp"));
    EXPECT_EQ(indexFields(t->N, "war"), (std::vector<std::string>{"wyb", "Warstwa", "Id_n"}));
    EXPECT_TRUE(t->N.hasIndex("id_o"));

    // Text geometry at scale 500: height 2 moves the anchor 0.15 along the
    // direction, and the height becomes 1.3.
    EXPECT_EQ(t->N.field("Napis").type(), FieldType::Memo);
    t->N.setIndex("");
    t->N.first();
    EXPECT_NEAR(t->TextFields.X->asFloat(), 99.85, 1e-9);
    EXPECT_NEAR(t->TextFields.Max_x->asFloat(), 100.85, 1e-9);
    EXPECT_NEAR(t->TextFields.Min_x->asFloat(), 98.85, 1e-9);
    EXPECT_NEAR(t->TextFields.Y->asFloat(), 200.0, 1e-9);
    EXPECT_NEAR(t->TextFields.W->asFloat(), 1.3, 1e-12);
    EXPECT_EQ(t->TextFields.Napis->asString(), "Łąka nr 1");
    EXPECT_EQ(t->TextFields.kolor->asInteger(), -1);
    t->N.next();
    EXPECT_NEAR(t->TextFields.X->asFloat(), 100.0, 1e-9);
    EXPECT_NEAR(t->TextFields.Y->asFloat(), 200.15, 1e-9);
    EXPECT_NEAR(t->TextFields.Min_y->asFloat(), 199.15, 1e-9);

    // Kolej numbered in Nr order; the legend folders gained type 1.
    t->Opis.setIndex("");
    std::vector<std::int64_t> kolej;
    for (t->Opis.first(); t->Opis.hasCurrent();) {
        kolej.push_back(t->LayerFields.Kolej->asInteger());
        t->Opis.next();
        if (t->Opis.eof()) break;
    }
    EXPECT_EQ(kolej, (std::vector<std::int64_t>{1, 2, 3}));
    EXPECT_TRUE(t->Opis.hasIndex("koleji"));
    t->Folder.first();
    EXPECT_EQ(t->Folder["type"].value(), Value(1));

    const std::vector<std::string>& lines = conversion_.lines;
    for (const char* line : {"Tabela punktów zakończona pomyślnie !!", "Tabela obiektow", "Tabela czołówek",
                             "Tabela napisów - struktura", "Tabela napisów zakończona pomyślnie"})
        EXPECT_NE(std::find(lines.begin(), lines.end(), line), lines.end()) << line;
    EXPECT_EQ(conversion_.windows, 1);
    EXPECT_EQ(conversion_.open, 0);
    list().ReleaseTable(t.get());

    // A second opening finds nothing to do and converts nothing twice.
    conversion_.lines.clear();
    t = list().AcquireTable("T1");
    EXPECT_TRUE(conversion_.lines.empty());
    t->N.setIndex("");
    t->N.first();
    EXPECT_NEAR(t->TextFields.X->asFloat(), 99.85, 1e-9);
    list().ReleaseTable(t.get());
}

TEST_F(OldMapTest, StoppedConversionKeepsTheOldMap) {
    ui_.queueAnswer(kavro::ui::Button::Yes);
    std::shared_ptr<Ttabele> t = list().AcquireTable("T1");
    ASSERT_TRUE(t);
    EXPECT_FALSE(t->O.hasField("wyb"));
    EXPECT_FALSE(t->N.hasField("wyb"));
    EXPECT_EQ(t->N.field("Napis").type(), FieldType::Text);
    t->N.setIndex("");
    t->N.first();
    EXPECT_EQ(t->TextFields.X->asFloat(), 100.0);
    EXPECT_TRUE(conversion_.lines.empty());
    list().ReleaseTable(t.get());
}

TEST_F(OldMapTest, CutShortConversionIsFinishedAtTheNextOpening) {
    // The point table was converted, then the program stopped before the map.
    ui_.queueAnswer(kavro::ui::Button::No);
    std::filesystem::rename(mapDir(), project() + "/aside");
    {
        std::shared_ptr<Ttabele> t = list().AcquireTable("T1");
        ASSERT_TRUE(t->Points.hasField("wyb"));
        list().ReleaseTable(t.get());
    }
    std::filesystem::rename(project() + "/aside", mapDir());
    ui_.clear();
    conversion_.lines.clear();
    std::shared_ptr<Ttabele> t = list().AcquireTable("T1");
    EXPECT_TRUE(ui_.shown().empty());
    EXPECT_TRUE(t->O.hasField("wyb"));
    EXPECT_TRUE(t->CZ.hasField("wyb"));
    EXPECT_TRUE(t->N.hasField("wyb"));
    EXPECT_EQ(t->N.field("Napis").type(), FieldType::Memo);
    t->N.setIndex("");
    t->N.first();
    EXPECT_NEAR(t->TextFields.X->asFloat(), 99.85, 1e-9);
    list().ReleaseTable(t.get());
}

TEST_F(MapTablesTest, LayerOrderIsRenumberedInKolejOrder) {
    makeTableWithMap();
    for (auto [nr, kolej] : {std::pair{1, 5}, std::pair{2, 9}, std::pair{3, 9}})
        insert(mapFile("opis"), {{"Nr", Value(nr)}, {"Nazwa", Value("W" + std::to_string(nr))}, {"Kolej", Value(kolej)}});
    ScopedTable t(list(), "T1");
    const auto kolej = [&] {
        std::vector<std::int64_t> out;
        t->Opis.setIndex("");
        for (t->Opis.first(); t->Opis.hasCurrent();) {
            out.push_back(t->LayerFields.Kolej->asInteger());
            t->Opis.next();
            if (t->Opis.eof()) break;
        }
        return out;
    };
    EXPECT_EQ(kolej(), (std::vector<std::int64_t>{1, 2, 3})) << "opening renumbers 5, 9, 9";

    for (auto [nr, k] : {std::pair{1, 9}, std::pair{2, -4}, std::pair{3, 7}}) {
        ASSERT_TRUE(t->Opis.findKey({Value(nr)}));
        t->Opis.edit();
        t->LayerFields.Kolej->setInteger(k);
        t->Opis.post();
    }
    t->RenumberLayerOrder();
    EXPECT_EQ(t->Opis.indexName(), "");
    EXPECT_EQ(kolej(), (std::vector<std::int64_t>{3, 1, 2}));
}

TEST_F(MapTablesTest, ClearingEmptiesTheMapAndDropsHelperPoints) {
    makeTableWithMap();
    addPoints(pointFile(), {{"1", 1, 1, 1, 0, 2}, {"@2", 2, 2, -1, kavro::store::HelperPointMark, 2}, {"3", 3, 3, 60, 0, 3}});
    fillMap();
    ScopedTable held(list(), "T1");  // clearing works while the map is open
    ClearMapTables(project(), "T1");
    for (const char* t : kMapTables) EXPECT_EQ(rows(mapFile(t)), 0) << t;
    std::vector<std::string> numbers;
    for (const Value& v : column(pointFile(), "Numer", "id_p")) numbers.push_back(v.asString());
    EXPECT_EQ(numbers, (std::vector<std::string>{"1", "3"}));
    std::vector<std::int64_t> layers;
    for (const Value& v : column(pointFile(), "warstwa", "id_p")) layers.push_back(v.asInteger());
    EXPECT_EQ(layers, (std::vector<std::int64_t>{2, 3}));
    EXPECT_TRUE(held->Opis.isEmpty()) << "the open cursors see the cleared tables";
}

TEST_F(MapTablesTest, MapWithoutATableIsRefusedUntouched) {
    makeTableWithMap();
    fillMap();
    std::filesystem::remove(mapFile("l"));
    const std::string o = readFile(mapFile("o"));
    try {
        list().AcquireTable("T1");
        ADD_FAILURE() << "no error";
    } catch (const DbError& e) {
        EXPECT_EQ(e.message(), "Brak tabeli mapy: " + mapFile("l"));
    }
    EXPECT_EQ(readFile(mapFile("o")), o);
    EXPECT_FALSE(std::filesystem::exists(mapFile("folder")));
    EXPECT_TRUE(list().Entries().empty());
}

TEST_F(MapTablesTest, EnsureTableAndMapBuildsLayersOnce) {
    ASSERT_TRUE(CreatePointTable(project(), "T5"));
    addPoints(pointFile("T5"), {{"1", 1, 1, 1}, {"2", 2, 2, 12}});
    EnsureTableAndMap(project(), "T5", &list());
    EXPECT_TRUE(list().Entries().empty()) << "the table was released";
    EXPECT_EQ(rows(mapFile("opis", "T5")), 3);
    EXPECT_EQ(rows(mapFile("owik", "T5")), 2);
    EXPECT_TRUE(ui_.shown().empty()) << ui_.shown()[0].message.text;

    insert(mapFile("o", "T5"), {{"Typ", Value("o")}});
    EnsureTableAndMap(project(), "T5", &list());  // the map exists: nothing happens
    EXPECT_EQ(rows(mapFile("o", "T5")), 1);
    EXPECT_EQ(rows(mapFile("opis", "T5")), 3);

    EnsureTableAndMap(project(), "T6", &list());
    EXPECT_TRUE(std::filesystem::exists(pointFile("T6")));
    EXPECT_EQ(rows(mapFile("opis", "T6")), 1);
}

TEST_F(MapTablesTest, TableNamesAreFilesNotSql) {
    const std::string name = "Ul. \"Nowa\"; DROP TABLE x --";
    ASSERT_TRUE(CreatePointTable(project(), name));
    addPoints(pointFile(name), {{"1", 1, 1, 1}, {"@2", 2, 2, -1, kavro::store::HelperPointMark}});
    EnsureTableAndMap(project(), name, &list());  // builds the layers through SQL on the name
    EXPECT_EQ(rows(mapFile("opis", name)), 2);
    MarkAllPoints(name, project());
    std::vector<bool> marks;
    for (const Value& v : column(pointFile(name), "Ozn", "id_p")) marks.push_back(v.asBool());
    EXPECT_EQ(marks, (std::vector<bool>{true, false}));
    ClearMapTables(project(), name);
    EXPECT_EQ(rows(pointFile(name)), 1);
    EXPECT_EQ(rows(mapFile("opis", name)), 0);
}

}  // namespace
}  // namespace store_test
