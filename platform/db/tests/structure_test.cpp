// Creating, reopening, restructuring and deleting tables.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "platform/db/tests/testutil.h"

namespace kavro::db {
namespace {

using test::column;
using test::TempDir;

// Exercises a table's structure over its life: creation from a TableDef, reopening, adding and
// dropping indexes and fields, changing field types, and deletion. The tests fill a few rows,
// change the structure, then read a column in cursor order, so a lost row and a wrongly built
// index both show up. Several reopen the file to prove that the change was stored and not just
// held by the cursor. Definitions are compared here field by field and index by index, in order
// and with exact spelling; the case flag of a primary index is left out.
bool sameDefinition(const TableDef& a, const TableDef& b) {
    if (a.fields.size() != b.fields.size() || a.indexes.size() != b.indexes.size()) return false;
    for (std::size_t i = 0; i < a.fields.size(); ++i) {
        const FieldDef &x = a.fields[i], &y = b.fields[i];
        if (x.name != y.name || x.type != y.type || x.size != y.size || x.required != y.required) return false;
    }
    for (std::size_t i = 0; i < a.indexes.size(); ++i) {
        const IndexDef &x = a.indexes[i], &y = b.indexes[i];
        if (x.name != y.name || x.fields != y.fields || x.primary != y.primary ||
            (!x.primary && x.caseInsensitive != y.caseInsensitive))
            return false;
    }
    return true;
}

TEST(Structure, ReopenedTableHasItsFieldsAndIndexes) {
    TempDir dir;
    TableDef def = test::pointTableDef();
    def.fields.push_back({"opis", FieldType::Memo, 240});
    def.fields.push_back({"data", FieldType::Date});
    def.indexes.push_back(secondaryIndex("cs", "opis;data", false));
    createTable(dir / "p.db", def);
    Table t = Table::open(dir / "p.db");
    EXPECT_TRUE(sameDefinition(t.definition(), def));
    EXPECT_EQ(t.indexNames(), (std::vector<std::string>{"id_p", "moj", "kodii", "numer", "oznn", "ros", "war", "cs"}));
    // Names are found without regard to case, and positions count from 0: Id_p, Ozn, Numer gives
    // 2. A missing name yields -1 here, while field() and setIndex() throw.
    EXPECT_EQ(t.fieldIndex("NUMER"), 2);
    EXPECT_EQ(t.fieldIndex("brak"), -1);
    EXPECT_TRUE(t.hasIndex("MOJ"));
    EXPECT_THROW(t.field("brak"), DbError);
    EXPECT_THROW(t.setIndex("brak"), DbError);
    // A case-sensitive index keeps the cases apart.
    for (const char* s : {"b", "B", "a"}) {
        t.append();
        t.field("opis").setString(s);
        t.post();
    }
    t.setIndex("cs");
    // Byte order puts capitals first: B is 66, a is 97, b is 98. Ignoring case, "a" would lead,
    // and the search for "A" below would find a row.
    EXPECT_EQ(column(t, "opis"), (std::vector<std::string>{"B", "a", "b"}));
    EXPECT_FALSE(t.findKey({"A"}));
}

TEST(Structure, BadDefinitionsMakeNoFile) {
    TempDir dir;
    struct Case {
        const char* what;
        TableDef def;
    };
    // Each case has a single defect. "a" with "A" and "i" with "I" count as repeats because names
    // ignore case, and rowid is SQLite's own name for the row id.
    const Case cases[] = {
        {"no fields", {}},
        {"field twice", {{{"a", FieldType::Int32}, {"A", FieldType::Int32}}, {}}},
        {"two autoinc", {{{"a", FieldType::AutoInc}, {"b", FieldType::AutoInc}}, {}}},
        {"text without width", {{{"a", FieldType::Text}}, {}}},
        {"reserved name", {{{"rowid", FieldType::Int32}}, {}}},
        {"index on a missing field", {{{"a", FieldType::Int32}}, {secondaryIndex("i", "b")}}},
        {"two primary indexes", {{{"a", FieldType::Int32}}, {primaryIndex("p", "a"), primaryIndex("q", "a")}}},
        {"index twice", {{{"a", FieldType::Int32}}, {secondaryIndex("i", "a"), secondaryIndex("I", "a")}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            createTable(dir / "t.db", c.def);
            ADD_FAILURE() << "created";
        } catch (const DbError& e) {
            EXPECT_EQ(e.kind(), DbError::Kind::Definition);
        }
        // All cases share one path, so a file left by a failed creation would also spoil the next
        // case, which would then meet an existing table.
        EXPECT_FALSE(tableExists(dir / "t.db"));
    }
    createTable(dir / "t.db", test::pointTableDef());
    try {
        createTable(dir / "t.db", test::pointTableDef());
        ADD_FAILURE();
    } catch (const DbError& e) {
        EXPECT_EQ(e.kind(), DbError::Kind::Exists);
        EXPECT_EQ(e.message(), "Tabela już istnieje: " + (dir / "t.db"));
    }
    EXPECT_THROW(createTable(dir / "brak/t.db", test::pointTableDef()), DbError);
    // Nothing but the table is left in the folder (no temporary files).
    std::size_t files = 0;
    for (const auto& e : std::filesystem::directory_iterator(dir.path())) {
        (void)e;
        ++files;
    }
    // The one file is t.db from the valid creation. Its refused repeat and the attempt in a
    // missing folder add nothing.
    EXPECT_EQ(files, 1u);
}

TEST(Structure, AddedIndexesOrderExistingRowsAndTiesFollowThePrimaryKey) {
    TempDir dir;
    TableDef d;
    d.fields = {{"Kod", FieldType::Int32}, {"Nr", FieldType::Int32}, {"Nazwa", FieldType::Text, 10}};
    createTable(dir / "t.db", d);
    Table t = Table::open(dir / "t.db");
    // Both Kod values occur twice, with Nr in mixed order, so the order within equal Kod shows
    // what breaks a tie.
    for (auto [k, nr, n] : {std::tuple{2, 30, "c"}, {1, 20, "B"}, {2, 10, "a"}, {1, 40, "d"}}) {
        t.append();
        t.field("Kod").setInteger(k);
        t.field("Nr").setInteger(nr);
        t.field("Nazwa").setString(n);
        t.post();
    }
    EXPECT_EQ(column(t, "Nr"), (std::vector<std::string>{"30", "20", "10", "40"}));  // row-id order
    {
        // A second cursor on the same table blocks the change. It closes at the end of this block,
        // and the same addIndex call then succeeds.
        Table other = t.openAnother();
        EXPECT_THROW(t.addIndex(secondaryIndex("kod", "Kod")), DbError);  // not the only cursor
    }
    t.addIndex(secondaryIndex("kod", "Kod"));
    t.setIndex("kod");
    EXPECT_EQ(column(t, "Nr"), (std::vector<std::string>{"20", "40", "30", "10"}));  // ties by row id
    // Adding a primary index also changes the order within an existing secondary index: for Kod 2,
    // the rows 30, 10 become 10, 30.
    t.addIndex(primaryIndex("nr", "Nr"));
    t.setIndex("kod");
    EXPECT_EQ(column(t, "Nr"), (std::vector<std::string>{"20", "40", "10", "30"}));  // ties by the primary key
    t.setIndex("");
    EXPECT_EQ(column(t, "Nr"), (std::vector<std::string>{"10", "20", "30", "40"}));
    EXPECT_THROW(t.addIndex(primaryIndex("again", "Kod")), DbError);
    t.addIndex(secondaryIndex("nazwa", "Nazwa"));
    t.close();

    t = Table::open(dir / "t.db");
    t.setIndex("nazwa");
    // Secondary indexes ignore case unless told otherwise, so B falls between a and c instead of
    // coming first.
    EXPECT_EQ(column(t, "Nazwa"), (std::vector<std::string>{"a", "B", "c", "d"}));
    // With the primary index gone, ties go back to row id, so Kod 2 reads 30, 10 again.
    t.dropIndex("nr");
    t.setIndex("kod");
    EXPECT_EQ(column(t, "Nr"), (std::vector<std::string>{"20", "40", "30", "10"}));
    // This drops the index the cursor is using, and by a name in another case.
    t.dropIndex("KOD");
    EXPECT_EQ(t.indexNames(), (std::vector<std::string>{"nazwa"}));
    EXPECT_THROW(t.dropIndex("kod"), DbError);
    EXPECT_EQ(checkIntegrity(dir / "t.db"), "ok");
}

TEST(Structure, AddAndDropFieldsKeepTheRows) {
    TempDir dir;
    createTable(dir / "p.db", test::pointTableDef());
    Table t = Table::open(dir / "p.db");
    for (const char* n : {"1", "2", "3"}) {
        t.append();
        t.field("Numer").setString(n);
        t.field("X").setFloat(1.5);
        t.post();
    }
    t.addField({"kolor", FieldType::Int32});
    EXPECT_EQ(t.fieldCount(), 14);
    EXPECT_TRUE(t.field("kolor").isNull());
    // The loop ended on the third row, but addField leaves the cursor on the first. The -1
    // therefore lands on Numer "1", where the end of the test looks for it.
    t.edit();
    t.field("kolor").setInteger(-1);
    t.post();
    EXPECT_THROW(t.addField({"Kolor", FieldType::Int32}), DbError);
    // Id_p already is the autoincrement field, and a table takes one at most.
    EXPECT_THROW(t.addField({"id2", FieldType::AutoInc}), DbError);
    EXPECT_THROW(t.dropField("numer"), DbError);  // in indexes
    // Snum is in no index, so it can go, whereas numer is part of both "moj" and "numer". The
    // count returns from 14 to 13.
    t.dropField("snum");
    EXPECT_FALSE(t.hasField("snum"));
    t.close();
    t = Table::open(dir / "p.db");
    EXPECT_EQ(t.fieldCount(), 13);
    t.setIndex("numer");
    EXPECT_EQ(column(t, "X"), (std::vector<std::string>{"1.5", "1.5", "1.5"}));
    ASSERT_TRUE(t.findKey({"1"}));
    EXPECT_EQ(t.field("kolor").asInteger(), -1);
}

TEST(Structure, ChangeFieldTypeKeepsRowsIndexesAndTheCounter) {
    TempDir dir;
    createTable(dir / "p.db", test::pointTableDef());
    {
        Table t = Table::open(dir / "p.db");
        for (int i = 1; i <= 5; ++i) {
            t.append();
            // Numer becomes 11, 22, abc, 44, 55 and Kod 1000 to 5000. Row 3 is there to fail the
            // conversion to a number.
            t.field("Numer").setString(i == 3 ? "abc" : std::to_string(i * 11));
            t.field("Kod").setInteger(i * 1000);
            t.post();
        }
        t.last();
        t.deleteRow();  // the counter stays at 5
        EXPECT_THROW(t.changeFieldType("Kod", {"", FieldType::Int16}), DbError);  // not exclusive
    }
    {
        // The cursor of the block above has closed by now, which exclusive opening relies on.
        Table t = Table::open(dir / "p.db", OpenMode::Exclusive);
        // Text to a 16-bit integer: what is not a number, or too big, goes blank.
        t.changeFieldType("numer", {"Numer", FieldType::Int16});
        // Name, type and width change in one call. Values longer than the new width are cut, not
        // refused: 1000 becomes "100".
        t.changeFieldType("Kod", {"KodTxt", FieldType::Text, 3});
        EXPECT_EQ(t.fields()[3].name, "KodTxt");
        EXPECT_EQ(t.fields()[2].type, FieldType::Int16);
        EXPECT_EQ(column(t, "Numer"), (std::vector<std::string>{"11", "22", "", "44"}));
        EXPECT_EQ(column(t, "KodTxt"), (std::vector<std::string>{"100", "200", "300", "400"}));
        // The index on Kod follows the field to its new name.
        EXPECT_EQ(t.indexes()[2].fields, (std::vector<std::string>{"KodTxt"}));
        t.setIndex("numer");
        // The blank left by "abc" sorts ahead of the numbers.
        EXPECT_EQ(column(t, "Numer"), (std::vector<std::string>{"", "11", "22", "44"}));
        t.append();
        t.post();
        // Row 5 was deleted, yet its id is not given out again: the counter came through both type
        // changes, so the next id is 6 and not 5.
        EXPECT_EQ(t.field("Id_p").asInteger(), 6);
    }
    EXPECT_EQ(checkIntegrity(dir / "p.db"), "ok");
}

TEST(Structure, TurningAFieldIntoAutoIncrementRenewsTheCounter) {
    TableDef d;
    d.fields = {{"Id", FieldType::Int32}, {"v", FieldType::Text, 5}};
    d.indexes = {primaryIndex("id", "Id"), secondaryIndex("v", "v")};
    Table t = Table::createInMemory(d);
    for (int id : {7, 3, 12}) {
        t.append();
        t.field("Id").setInteger(id);
        t.field("v").setString("r" + std::to_string(id));
        t.post();
    }
    t.changeFieldType("Id", {"Id", FieldType::AutoInc});
    t.append();
    t.field("v").setString("new");
    t.post();
    // The counter starts from the largest id present, not from the row count: 12 + 1 = 13, where
    // three rows would have given 4.
    EXPECT_EQ(t.field("Id").asInteger(), 13);
    EXPECT_EQ(column(t, "v"), (std::vector<std::string>{"r3", "r7", "r12", "new"}));
    // And back: the values stay, plain integers now.
    t.changeFieldType("Id", {"Id", FieldType::Int32});
    t.append();
    t.field("v").setString("blank");
    t.post();
    // A plain integer is not filled in on post, and the primary index accepts the one blank key.
    EXPECT_TRUE(t.field("Id").isNull());
    EXPECT_EQ(t.recordCount(), 5);
    // Repeated values cannot become an autoincrement field; nothing changes.
    t.edit();
    // The blank row is still current, and 3 already belongs to "r3". After the refused post the
    // edit has to be cancelled before the structure can be changed.
    t.field("Id").setInteger(3);
    EXPECT_THROW(t.post(), DbError);  // the primary index refuses first
    t.cancel();
    t.dropIndex("id");
    // The cursor now stands on "r3", no longer on the blank row. The next step depends on it: on
    // the row that already has 7, writing 7 would make no duplicate.
    ASSERT_EQ(t.field("Id").asInteger(), 3);
    t.edit();
    t.field("Id").setInteger(7);  // now twice
    t.post();
    EXPECT_THROW(t.changeFieldType("Id", {"Id", FieldType::AutoInc}), DbError);
    EXPECT_EQ(t.fields()[0].type, FieldType::Int32);
    EXPECT_EQ(t.recordCount(), 5);
}

TEST(Structure, DeleteTableRemovesEveryFile) {
    TempDir dir;
    const std::string p = dir / "p.db";
    createTable(p, test::pointTableDef());
    {
        Table t = Table::open(p);
        t.append();
        t.post();
        // The write-ahead log exists beside the table while it is open, so deletion has more than
        // one file to deal with.
        EXPECT_TRUE(tableExists(p + "-wal"));
        try {
            deleteTable(p);
            ADD_FAILURE();
        } catch (const DbError& e) {
            EXPECT_EQ(e.kind(), DbError::Kind::Locked);
        }
    }
    // A rollback journal is planted by hand to show that deletion also clears side files the open
    // table did not leave.
    test::writeBytes(p + "-journal", "stale");
    deleteTable(p);
    for (const char* s : {"", "-wal", "-shm", "-journal"}) EXPECT_FALSE(std::filesystem::exists(p + s)) << s;
    deleteTable(p);  // already gone: no error
    // A file that is no table goes too.
    test::writeBytes(p, "not a table");
    deleteTable(p);
    EXPECT_FALSE(std::filesystem::exists(p));
}

}  // namespace
}  // namespace kavro::db
