// Layer data sets: their tables by kind, their rows, the layer row that binds
// them, added fields and copied structures, and refusals that change nothing.
#include <gtest/gtest.h>

#include <filesystem>

#include "core/datasets/objectlist.h"
#include "datasets_fixture.h"

namespace datasets_test {
namespace {

using kavro::datasets::DataSetFrameView;

// Adds nothing to DataSetFixture and gives the tests below their own suite name. The assertions
// rely on the fixture's map, where layer 5 carries six points with ids and numbers 1 to 6.
class LayerDataSetTest : public DataSetFixture {};

// Column definitions as "name type size" for a compact comparison.
std::vector<std::string> describe(const std::string& file) {
    Table tb = Table::open(file, OpenMode::ReadOnly);
    std::vector<std::string> out;
    for (const FieldDef& f : tb.fields()) {
        std::string d = f.name;
        switch (f.type) {
        case FieldType::Int32: d += " int"; break;
        case FieldType::Float: d += " float"; break;
        case FieldType::Bool: d += " bool"; break;
        // Text is the only type that shows its size, so a 15-character Numer becomes "Numer
        // char15" and a changed length fails the comparison just as a changed type does.
        case FieldType::Text: d += " char" + std::to_string(f.size); break;
        case FieldType::Date: d += " date"; break;
        case FieldType::Memo: d += " memo"; break;
        case FieldType::Blob: d += " blob"; break;
        // A type not listed above still yields an entry, so an unexpected column breaks the
        // comparison instead of dropping out of it.
        default: d += " other"; break;
        }
        out.push_back(d);
    }
    return out;
}

TEST(DataSetStatements, PointSetStatementIsExact) {
    // The caller passes the table name already quoted, and it goes into the text as it stands.
    // Line breaks and leading spaces are part of the comparison, so a change of layout alone fails
    // here.
    EXPECT_EQ(kavro::datasets::CreateStatement(0, "\"12.db\""),
              "CREATE TABLE \"12.db\"\r\n(   Id_o INTEGER,\r\n    Ozn Boolean,\r\n    Numer CHAR(15),\r\n"
              "    Kod CHAR(15),\r\n PRIMARY KEY (Id_o))");
    EXPECT_EQ(kavro::datasets::IndexStatement(2, "\"12.db\""), "CREATE INDEX numer ON \"12.db\" (Numer_dzialki)");
    // Kind 5 lies just past 4, the highest kind built in the cases below, and gives an empty
    // string instead of a statement.
    EXPECT_EQ(kavro::datasets::CreateStatement(5, "\"12.db\""), "");
}

// Each layer kind and asked kind: the table built, its key and index, and the
// layer row afterwards.
struct KindCase {
    int nr;
    // The second argument of CreateLayerDataSet. It can differ from the kind built: layer 4 is
    // asked for kind 1 and gets kind 3.
    int asked;
    // Used only to look up, through NameFieldOf, the field that the numer index must cover.
    int built;
    std::vector<std::string> columns;  // after Id_o int, Ozn bool
    // In these cases the second flag is true only for the point set. The two strings are the set's
    // name field and its area field, the latter empty where the layer has none.
    LayerState layer;
};

TEST_F(LayerDataSetTest, LayerKindChoosesTheTable) {
    const std::vector<KindCase> cases = {
        {5, 0, 0, {"Numer char15", "Kod char15"}, {true, true, "Numer", ""}},
        {1, 1, 1, {"Nazwa_obiektu char15", "Kod char15"}, {true, false, "Nazwa_obiektu", ""}},
        {2, 0, 2,  // a parcel layer gets the parcel set whatever was asked
         {"Numer_dzialki char21", "Kod char15", "Powierzchnia float", "Pow_ew float", "Pow_wyr float",
          "jednostka_ew char40", "obreb char21", "arkusz char21", "gdo_gid int", "pow_obl_ha float"},
         {true, false, "Numer_dzialki", "Powierzchnia"}},
        {4, 1, 3,
         {"Numer_uzytku char15", "Kod char15", "Powierzchnia float", "Pow_ew float", "Pow_wyr float",
          "jednostka_ew char40", "obreb char21", "arkusz char21", "rodzaj char21", "klasa char6", "gdo_gid int",
          "pow_obl_ha float"},
         {true, false, "Numer_uzytku", "Powierzchnia"}},
        {3, 0, 4,  // buildings keep the layer's own area field
         {"Numer_budynku char15", "Kod char15", "jednostka_ew char40", "obreb char21", "arkusz char21", "gdo_gid int",
          "liczba_kondygnacji int", "funkcja char7", "nr_dzialki char21", "gdo_gid_dz int", "pochodzenie char3"},
         {true, false, "Numer_budynku", "Stara"}},
    };
    for (const KindCase& c : cases) {
        SCOPED_TRACE("layer " + std::to_string(c.nr));
        ASSERT_TRUE(CreateLayerDataSet(t(), c.nr, c.asked));
        // These two columns open the table of every kind, so the cases list only what follows
        // them.
        std::vector<std::string> want = {"Id_o int", "Ozn bool"};
        want.insert(want.end(), c.columns.begin(), c.columns.end());
        EXPECT_EQ(describe(setFile(c.nr)), want);
        EXPECT_EQ(layer(c.nr), c.layer);
        Table set = Table::open(setFile(c.nr), OpenMode::ReadOnly);
        // Both start as false, so a missing index fails the test in the same way as one over the
        // wrong fields.
        bool keyed = false, numbered = false;
        for (const kavro::db::IndexDef& d : set.indexes()) {
            // Comparing the whole list also rejects a key that holds Id_o together with further
            // fields.
            if (d.primary) keyed = d.fields == std::vector<std::string>{"Id_o"};
            // The index is called numer for each kind, but its field varies: for kind 2 it must
            // cover Numer_dzialki. It must also ignore case.
            if (d.name == "numer")
                numbered = d.fields == std::vector<std::string>{kavro::datasets::NameFieldOf(c.built)} &&
                           d.caseInsensitive;
        }
        EXPECT_TRUE(keyed);
        EXPECT_TRUE(numbered);
    }
    // The messages are not cleared inside the loop, so this covers all five creations together.
    EXPECT_TRUE(messages().empty());
    EXPECT_FALSE(std::filesystem::exists(mapDir() + "/.5-nowy.db")) << "no scratch table is left";
}

// The stock sqlite3 shell sees the columns and the key as built.
TEST_F(LayerDataSetTest, ShellReadsTheBuiltSet) {
    // GTEST_SKIP returns from the test body, so the check has to come before any work that needs
    // the shell.
    if (!store_test::haveSqliteShell()) GTEST_SKIP() << "no sqlite3 shell";
    ASSERT_TRUE(CreateLayerDataSet(t(), 5, 0));
    // Ordering by cid gives the columns in table order, so their sequence is checked as well as
    // their names. Inside the file the table is called data.
    EXPECT_EQ(store_test::sqliteShell(setFile(5), "SELECT name FROM pragma_table_info('data') ORDER BY cid;"),
              "Id_o\nOzn\nNumer\nKod\n");
    EXPECT_EQ(store_test::sqliteShell(setFile(5), "SELECT Id_o, Numer FROM data ORDER BY Id_o;"), "1|1\n2|2\n3|3\n4|4\n5|5\n6|6\n");
}

TEST_F(LayerDataSetTest, PointSetSkipsHelperPointsAndOtherLayers) {
    ASSERT_TRUE(CreateLayerDataSet(t(), 5, 0));
    EXPECT_EQ(column(setFile(5), "Id_o"),
              (std::vector<Value>{Value(1), Value(2), Value(3), Value(4), Value(5), Value(6)}));
    // Index 3 is the fourth row, the point with id 4. Its number is compared as text, not as an
    // integer.
    EXPECT_EQ(column(setFile(5), "Numer")[3], Value("4"));
    // Filling again adds no second row.
    EXPECT_TRUE(FillPointDataSet(t(), 5));
    EXPECT_EQ(column(setFile(5), "Id_o").size(), 6u);
}

TEST_F(LayerDataSetTest, ObjectSetHoldsTheLiveObjectsOfTheLayer) {
    // These objects are stored before the set exists, so their rows can come only from the filling
    // done at creation.
    const std::int32_t a = storeObject('o', 1, {1, 2});
    const std::int32_t b = storeObject('z', 1, {1, 2, 5});
    storeObject('o', 5, {2, 3});  // another layer
    const std::int32_t marked = storeObject('o', 1, {4, 5});
    {
        // The inner block ends this cursor before the set is created. The row must be found before
        // edit, and the change is written by post.
        Table o = Table::open(mapFile("o"));
        ASSERT_TRUE(o.findKey({Value(marked)}));
        o.edit();
        // The marked object lies on layer 1 like the first two, so this flag alone accounts for
        // its absence from the set.
        o["wyb"].setBool(true);
        o.post();
    }
    ASSERT_TRUE(CreateLayerDataSet(t(), 1, 1));
    // war order: wyb, Warstwa, Typ, Id_o: the o object before the z one.
    EXPECT_EQ(column(setFile(1), "Id_o", ""), (std::vector<Value>{Value(a), Value(b)}));
    // An object stored later with the data-set switch gets its row from the store.
    t().VertexCount = 2;
    t().Vertices[0] = {1, 0, 0, 0};
    t().Vertices[1] = {3, 0, 20, 0};
    double area = 0;
    // The id is known only from the return value, which is then compared with the last row of the
    // set.
    const std::int32_t c = t().StoreObject(-1, 1, 257, 'o', true, area);
    EXPECT_EQ(column(setFile(1), "Id_o").back(), Value(c));
    expectConsistent();
}

TEST_F(LayerDataSetTest, CreatingAgainReplacesTheOldSet) {
    ASSERT_TRUE(CreateLayerDataSet(t(), 5, 0));
    // The row 999 and the field uwagi are marks on the old set. If either were carried over, the
    // checks on names and rows below would fail.
    insert(setFile(5), {{"Id_o", Value(999)}, {"Numer", Value("stary")}});
    ASSERT_TRUE(AddDataSetField(t(), 5, "uwagi", 1, 30));
    ASSERT_TRUE(CreateLayerDataSet(t(), 5, 1));
    // Neither uwagi nor the point set's Numer is left: the table is built anew for kind 1 and not
    // altered in place.
    EXPECT_EQ(fieldNames(setFile(5)), (std::vector<std::string>{"Id_o", "Ozn", "Nazwa_obiektu", "Kod"}));
    EXPECT_TRUE(column(setFile(5), "Id_o").empty()) << "layer 5 has no objects";
    EXPECT_EQ(layer(5), (LayerState{true, false, "Nazwa_obiektu", ""}));
}

// Refusals: a message, false, the layer row and the set as they were.
TEST_F(LayerDataSetTest, RefusedCreationChangesNothing) {
    // A filled set exists before the refusals, so damage to its rows or its layer row would show
    // at the end.
    ASSERT_TRUE(CreateLayerDataSet(t(), 5, 0));
    const LayerState before = layer(5);
    struct Case {
        int nr, kind;
        std::string message;
    };
    // Each case has one fault: layer 9 is missing while kind 0 is valid, and layer 5 exists while
    // kinds 7 and -1 do not.
    const std::vector<Case> cases = {
        {9, 0, "Warstwa 9 nie istnieje."},
        {5, 7, "Nieznany rodzaj zbioru danych: 7. Zbiór nie został utworzony."},
        {5, -1, "Nieznany rodzaj zbioru danych: -1. Zbiór nie został utworzony."},
    };
    for (const Case& c : cases) {
        // Clearing for each case lets the comparison below demand exactly one message, the one for
        // this case.
        ui_.clear();
        EXPECT_FALSE(CreateLayerDataSet(t(), c.nr, c.kind));
        EXPECT_EQ(messages(), std::vector<std::string>{c.message});
    }
    EXPECT_FALSE(kavro::db::tableExists(setFile(9)));
    EXPECT_EQ(layer(5), before);
    EXPECT_EQ(column(setFile(5), "Id_o").size(), 6u);
}

// An old set that cannot be replaced (another cursor holds it) stays whole,
// with its rows and its layer row; no scratch table is left behind.
TEST_F(LayerDataSetTest, ASetInUseIsKept) {
    ASSERT_TRUE(CreateLayerDataSet(t(), 5, 0));
    const LayerState before = layer(5);
    {
        // This cursor has to stay open during the call, since it is what blocks the replacement.
        // The checks on the set's contents come after the block has ended.
        Table holder = Table::open(setFile(5));
        EXPECT_FALSE(CreateLayerDataSet(t(), 5, 1));
        ASSERT_EQ(messages().size(), 1u);
    }
    EXPECT_EQ(layer(5), before);
    EXPECT_EQ(fieldNames(setFile(5)), (std::vector<std::string>{"Id_o", "Ozn", "Numer", "Kod"}));
    EXPECT_EQ(column(setFile(5), "Id_o").size(), 6u);
    // The whole folder is searched for "nowy" anywhere in a name, so a scratch table left under
    // another layer's number would be found too.
    for (const auto& e : std::filesystem::directory_iterator(mapDir()))
        EXPECT_EQ(e.path().filename().string().find("nowy"), std::string::npos) << e.path();
}

TEST_F(LayerDataSetTest, NoMapIsRefused) {
    // Only the point table is created. Without a CreateMapTables call for T2 the table can be
    // acquired but has no map.
    ASSERT_TRUE(CreatePointTable(project(), "T2"));
    std::shared_ptr<Ttabele> bare = list().AcquireTable("T2");
    ASSERT_TRUE(bare);
    EXPECT_FALSE(CreateLayerDataSet(*bare, 1, 0));
    EXPECT_FALSE(AddDataSetField(*bare, 1, "a", 3, 0));
    // Both calls stop at the same check, so the message appears twice, once for each of them.
    EXPECT_EQ(messages(), (std::vector<std::string>{"Tabela T2 nie ma mapy.", "Tabela T2 nie ma mapy."}));
}

class FakeFrame final : public DataSetFrameView {
public:
    FakeFrame(const Ttabele* t, int nr, int& freed) : t_(t), nr_(nr), freed_(freed) {}
    const Ttabele* Table() const override { return t_; }
    std::int32_t LayerNumber() const override { return nr_; }
    void Free() override { ++freed_; }

private:
    const Ttabele* t_;
    int nr_;
    // A reference to the test's counter, which both frames share, so the final value of 1 covers
    // the two of them.
    int& freed_;
};

TEST_F(LayerDataSetTest, TheFrameShowingTheLayerIsFreed) {
    int freed = 0;
    // Same table but layer 4, so the layer number alone must decide that this frame stays.
    FakeFrame other(&t(), 4, freed);
    DataSetFrame = &other;
    ASSERT_TRUE(CreateLayerDataSet(t(), 5, 0));
    EXPECT_EQ(DataSetFrame, &other) << "a frame of another layer stays";
    EXPECT_EQ(freed, 0);
    FakeFrame shown(&t(), 5, freed);
    DataSetFrame = &shown;
    ASSERT_TRUE(CreateLayerDataSet(t(), 5, 0));
    // The pointer must be cleared as well as the frame freed; otherwise it would go on pointing at
    // a local object after the test ends.
    EXPECT_EQ(DataSetFrame, nullptr);
    EXPECT_EQ(freed, 1);
}

TEST(FieldTypeNumbers, BothWays) {
    // Only indexes 0 to 3 have a code. Values on either side, such as 4 and -1, give 0.
    const std::pair<int, int> codes[] = {{0, 1}, {1, 3}, {2, 6}, {3, 9}, {4, 0}, {-1, 0}};
    for (auto [index, code] : codes) EXPECT_EQ(FieldTypeCode(index), code) << index;
    // The way back is not a full inverse: codes 16 and 19 give index 0, the same as text, although
    // AddDataSetField accepts both as types of their own.
    const std::pair<int, int> back[] = {{3, 1}, {6, 2}, {9, 3}, {1, 0}, {16, 0}, {19, 0}, {0, 0}};
    for (auto [code, index] : back) EXPECT_EQ(FieldTypeIndex(code), index) << code;
}

TEST_F(LayerDataSetTest, AddedFieldsTakeTheirTypes) {
    ASSERT_TRUE(CreateLayerDataSet(t(), 5, 0));
    struct Case {
        const char* name;
        std::uint8_t code;
        int size;
        const char* want;
    };
    // The size matters only for code 1: {"opis", 1, 40} must read back as "opis char40", while the
    // others pass 0 and carry no length.
    const Case cases[] = {{"opis", 1, 40, "opis char40"}, {"liczba", 3, 0, "liczba int"},
                          {"dlugosc", 6, 0, "dlugosc float"}, {"data_pomiaru", 9, 0, "data_pomiaru date"},
                          {"notatka", 16, 0, "notatka memo"}, {"zdjecie", 19, 0, "zdjecie blob"},
                          // Metacharacters without a quote are part of the name.
                          {"uwagi (x), ADD y", 3, 0, "uwagi (x), ADD y int"}};
    for (const Case& c : cases) EXPECT_TRUE(AddDataSetField(t(), 5, c.name, c.code, c.size)) << c.name;
    std::vector<std::string> want = {"Id_o int", "Ozn bool", "Numer char15", "Kod char15"};
    // New fields must stand after the original four, in the order in which they were added.
    for (const Case& c : cases) want.emplace_back(c.want);
    EXPECT_EQ(describe(setFile(5)), want);
    EXPECT_TRUE(messages().empty());
    EXPECT_EQ(column(setFile(5), "Id_o").size(), 6u) << "rows are kept";
}

TEST_F(LayerDataSetTest, RefusedFieldsChangeNothing) {
    ASSERT_TRUE(CreateLayerDataSet(t(), 5, 0));
    const std::vector<std::string> before = describe(setFile(5));
    struct Case {
        int nr;
        std::string name;
        std::uint8_t code;
        int size;
        std::string message;
    };
    // The names fail for being empty, taken, or unusable; "numer" collides with Numer because case
    // is ignored. Lengths 0 and 4001 sit just outside the allowed 1 to 4000. Layer 1 exists but
    // has no set, and it gets the same wording as the missing layer 9.
    const std::vector<Case> cases = {
        {5, "a\" INTEGER, ADD \"b", 3, 0, "a\" INTEGER, ADD \"b nie może być nazwą pola"},
        {5, "", 3, 0, " nie może być nazwą pola"},
        {5, "Numer", 3, 0, "Numer nie może być nazwą pola"},
        {5, "numer", 1, 10, "numer nie może być nazwą pola"},
        {5, "o5.db", 3, 0, "o5.db nie może być nazwą pola"},
        {5, "a\nb", 3, 0, "a\nb nie może być nazwą pola"},
        {5, "rowid", 3, 0, "rowid nie może być nazwą pola"},
        {5, std::string(200, 'x'), 3, 0, std::string(200, 'x') + " nie może być nazwą pola"},
        {5, "typ7", 7, 0, "Nieznany typ pola: 7. Pole nie zostało dodane."},
        {5, "tekst", 1, 0, "Długość pola tekstowego musi wynosić od 1 do 4000 znaków. Pole nie zostało dodane."},
        {5, "tekst", 1, 4001, "Długość pola tekstowego musi wynosić od 1 do 4000 znaków. Pole nie zostało dodane."},
        {1, "opis", 3, 0, "Warstwa 1 nie ma zbioru danych. Pole nie zostało dodane."},
        {9, "opis", 3, 0, "Warstwa 9 nie ma zbioru danych. Pole nie zostało dodane."},
    };
    for (const Case& c : cases) {
        ui_.clear();
        EXPECT_FALSE(AddDataSetField(t(), c.nr, c.name, c.code, c.size)) << c.name;
        EXPECT_EQ(messages(), std::vector<std::string>{c.message});
    }
    EXPECT_EQ(describe(setFile(5)), before);
    // Being asked to add a field to a layer without a set must not create one.
    EXPECT_FALSE(kavro::db::tableExists(setFile(1)));
}

// The data-set cursor of the table object, open on the set, is closed for the
// change and open again afterwards with the new field.
TEST_F(LayerDataSetTest, OpenDataSetCursorIsReopened) {
    ASSERT_TRUE(CreateLayerDataSet(t(), 5, 0));
    // The table object's own cursor must not block the change, unlike the separate holder further
    // down.
    t().Spare = Table::open(setFile(5));
    ASSERT_TRUE(AddDataSetField(t(), 5, "opis", 1, 20));
    ASSERT_TRUE(t().Spare.isOpen());
    EXPECT_TRUE(t().Spare.hasField("opis"));
    // Another cursor on the set makes the change fail, reported, with the
    // cursor open again and the set unchanged.
    {
        Table holder = Table::open(setFile(5));
        EXPECT_FALSE(AddDataSetField(t(), 5, "drugie", 3, 0));
        // Only the number of messages is checked here, not the wording.
        EXPECT_EQ(messages().size(), 1u);
    }
    EXPECT_TRUE(t().Spare.isOpen());
    EXPECT_FALSE(t().Spare.hasField("drugie"));
    t().Spare.close();
}

TEST_F(LayerDataSetTest, PointTableFields) {
    // The second member is a type index, not a field code: 0 stands for text, here 25 characters,
    // and 1 for an integer, as in the FieldTypeNumbers test.
    EXPECT_TRUE(AddPointTableField(t(), {"opis_pkt", 0, 25}));
    EXPECT_TRUE(AddPointTableField(t(), {"stabilizacja", 1, 0}));
    ASSERT_TRUE(t().Points.isOpen());
    // After the change the cursor must be back on the index moj, not merely open.
    EXPECT_EQ(t().Points.indexName(), "moj");
    EXPECT_TRUE(t().PointFields.Numer) << "the field references are bound again";
    const std::vector<std::string> names = fieldNames(pointFile());
    // Taking the last two names shows that new fields are appended in the order of the calls.
    EXPECT_EQ(std::vector<std::string>(names.end() - 2, names.end()),
              (std::vector<std::string>{"opis_pkt", "stabilizacja"}));
    EXPECT_EQ(kavro::store::FieldDefinition(t().Points, "opis_pkt").size, 25);
    EXPECT_TRUE(messages().empty());

    struct Case {
        PointFieldDefinition def;
        std::string message;
    };
    // The last case passes index 7, yet the message names type 0: FieldTypeCode gives 0 for an
    // index without a code, and that code is what gets reported.
    const std::vector<Case> cases = {
        {{"Numer", 0, 10}, "Numer nie może być nazwą pola"},
        {{"x\"y", 1, 0}, "x\"y nie może być nazwą pola"},
        {{"", 1, 0}, " nie może być nazwą pola"},
        {{"nowe", 7, 0}, "Nieznany typ pola: 0. Pole nie zostało dodane."},
    };
    // Taken after the two successful additions, so the final comparison concerns the refusals
    // alone.
    const std::vector<std::string> before = fieldNames(pointFile());
    for (const Case& c : cases) {
        ui_.clear();
        EXPECT_FALSE(AddPointTableField(t(), c.def)) << c.def.Name;
        EXPECT_EQ(messages(), std::vector<std::string>{c.message});
        // A refusal must leave the cursor open and the field references bound, since the next case
        // uses the same table object.
        EXPECT_TRUE(t().Points.isOpen());
        EXPECT_TRUE(t().PointFields.Numer);
    }
    EXPECT_EQ(fieldNames(pointFile()), before);
}

// A point table left in its old layout is open read-only: no field is added
// and no object list imported.
TEST_F(LayerDataSetTest, ReadOnlyPointTableIsRefused) {
    TableDef old = kavro::store::PointTableDef();
    // This relies on wyb being the last field of the current definition. A field added after it
    // there would be removed here instead.
    old.fields.pop_back();  // wyb
    old.indexes = {kavro::db::primaryIndex("id_p", "Id_p"), kavro::db::secondaryIndex("moj", "pomoc;sort;Numer"),
                   kavro::db::secondaryIndex("numer", "Numer")};
    kavro::db::createTable(pointFile("T3"), old);
    // The last value is the layer: a goes to layer 2 and b to layer 1, which decides the single
    // row expected at the end.
    addPoints(pointFile("T3"), {{"a", 1, 1, -1, 0, 2}, {"b", 2, 2, -1, 0, 1}});
    std::filesystem::create_directories(mapDir("T3"));
    ASSERT_TRUE(CreateMapTables(project(), "T3"));
    // The question is asked while the table is being acquired, so the answer has to be queued
    // beforehand.
    ui_.queueAnswer(kavro::ui::Button::Yes);  // keep the old layout
    std::shared_ptr<Ttabele> ro = list().AcquireTable("T3");
    ASSERT_TRUE(ro && ro->Points.isReadOnly());
    // Drops what was shown during opening, so that the next check sees only the refusal.
    ui_.clear();
    const std::vector<std::string> before = fieldNames(pointFile("T3"));
    EXPECT_FALSE(AddPointTableField(*ro, {"nowe", 1, 0}));
    EXPECT_EQ(messages(),
              std::vector<std::string>{"Tabela punktów jest otwarta tylko do odczytu. Pole nie zostało dodane."});
    EXPECT_EQ(fieldNames(pointFile("T3")), before);
    EXPECT_TRUE(ro->Points.isOpen());

    ui_.clear();
    const std::string list = root_ + "/lista.txt";
    // The list has a header, vertices and an end line, so the refusal comes from the read-only
    // table and not from an empty list.
    store_test::writeFile(list, "EDZI;1\nPG;1\nPG;2\nPG;1\nEND\n");
    EXPECT_FALSE(ImportObjectList(*ro, list, 'd').Imported);
    EXPECT_EQ(messages(), std::vector<std::string>{"Tabela T3 jest otwarta tylko do odczytu. Import przerwany"});
    EXPECT_EQ(Table::open(mapFile("o", "T3"), OpenMode::ReadOnly).recordCount(), 0);

    // Its map may still get data sets; the old table has no layer index.
    ASSERT_FALSE(ro->Points.hasIndex("war"));
    // Layer 1 needs its row in opis first; without one the creation would be refused because the
    // layer does not exist.
    insert(mapFile("opis", "T3"), {{"Nr", Value(1)}, {"Nazwa", Value("Warstwa_zerowa")}});
    ASSERT_TRUE(CreateLayerDataSet(*ro, 1, 0));
    // Only b lies on layer 1, so the filling picks points by layer even without the war index.
    EXPECT_EQ(column(mapFile("1", "T3"), "Numer"), (std::vector<Value>{Value("b")}));
}

TEST_F(LayerDataSetTest, CopyingAParcelStructureOntoALayerWithoutASet) {
    ASSERT_TRUE(CreateLayerDataSet(t(), 2, 0));
    ASSERT_TRUE(AddDataSetField(t(), 2, "uwagi", 16, 0));
    {
        Table s = Table::open(setFile(2));
        // The field is added through the table itself, and the block ends the cursor before the
        // structure is copied.
        s.addField({"sprawdzona", FieldType::Bool});  // a logical field is not copied
    }
    ASSERT_TRUE(CopyDataSetStructure(t(), 2, 5));
    // Layer 5 first gets an object set of four columns. Then the source fields it lacks follow in
    // source order: Id_o, Ozn and Kod are already there, and ten others are added, which makes 14.
    EXPECT_EQ(describe(setFile(5)),
              (std::vector<std::string>{"Id_o int", "Ozn bool", "Nazwa_obiektu char15", "Kod char15",
                                        "Numer_dzialki char21", "Powierzchnia float", "Pow_ew float", "Pow_wyr float",
                                        "jednostka_ew char40", "obreb char21", "arkusz char21", "gdo_gid int",
                                        "pow_obl_ha float", "uwagi memo"}));
    // Powierzchnia is now a column of the set, but copying does not enter it as the layer's area
    // field.
    EXPECT_EQ(layer(5), (LayerState{true, false, "Nazwa_obiektu", ""}));
    // Copying again adds nothing.
    ASSERT_TRUE(CopyDataSetStructure(t(), 2, 5));
    EXPECT_EQ(describe(setFile(5)).size(), 14u);
    EXPECT_TRUE(messages().empty());
}

TEST_F(LayerDataSetTest, CopyingFromNothingOrToNoLayerIsRefused) {
    ASSERT_TRUE(CreateLayerDataSet(t(), 2, 0));
    // The first call fails on the source, as layer 1 exists but has no set. The second has a good
    // source and fails on the target.
    EXPECT_FALSE(CopyDataSetStructure(t(), 1, 5));
    EXPECT_FALSE(CopyDataSetStructure(t(), 2, 9));
    EXPECT_EQ(messages(), (std::vector<std::string>{
                              "Warstwa 1 nie ma zbioru danych. Struktura nie została skopiowana.",
                              "Warstwa 9 nie istnieje."}));
    EXPECT_FALSE(kavro::db::tableExists(setFile(5)));
    EXPECT_FALSE(kavro::db::tableExists(setFile(9)));
    // The target of the first refused copy stays unbound: no set was created and its layer row is
    // still blank.
    EXPECT_EQ(layer(5), (LayerState{false, false, "", ""}));
}

}  // namespace
}  // namespace datasets_test
