// Local SQL over the tables of a folder.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/db/query.h"
#include "platform/db/tests/testutil.h"

namespace kavro::db {
namespace {

using test::TempDir;

// Runs SQL through Query against real table files in a scratch folder and checks the outcome from
// the result rows, from thrown DbErrors and through Table cursors on the same files. gtest builds
// a new fixture for each test, so rows written by one test never reach the next. SetUp fills a
// point table with five rows and a subfolder table with three rows that refer to points 1 and 3,
// and many expected counts below rest on exactly those rows. A Query is given a folder, names in
// its statements are relative to it, and one Query serves several exec calls in turn.
class QueryTest : public ::testing::Test {
protected:
    void SetUp() override {
        createTable(dir / "pkt1.db", test::pointTableDef());
        std::filesystem::create_directory(dir / "pkt1.map");
        TableDef o;
        o.fields = {{"Id_o", FieldType::AutoInc}, {"Typ", FieldType::Text, 1}, {"Id", FieldType::Int32}};
        o.indexes = {primaryIndex("field", "Id_o"), secondaryIndex("idi", "Id")};
        createTable(dir / "pkt1.map/o.db", o);
        Table t = Table::open(dir / "pkt1.db");
        // Ids run from 1 to 5. Row 5 is the odd one: its largest 32-bit pomoc sets it apart in
        // WHERE clauses, and its "@5" does not match LIKE 'n%'.
        for (int i = 1; i <= 5; ++i) {
            t.append();
            t.field("Numer").setString(i == 5 ? "@5" : "n" + std::to_string(i));
            t.field("pomoc").setInteger(i == 5 ? 2147483647 : 0);
            t.field("Ozn").setBool(false);
            t.post();
        }
        Table m = Table::open(dir / "pkt1.map/o.db");
        // Id 3 comes twice on purpose: a join then counts 1 row for point 1 and 2 for point 3,
        // while an IN subquery still matches point 3 once.
        for (int i : {1, 3, 3}) {
            m.append();
            m.field("Typ").setString("z");
            m.field("Id").setInteger(i);
            m.post();
        }
    }
    TempDir dir;
};

TEST_F(QueryTest, SelectJoinsTablesOfTheFolderAndItsSubfolders) {
    Query q(dir.path());
    // The second table is written in another letter case than its file, so name lookup has to
    // ignore case. The inner join drops points 2 and 4, which have no rows in o.db, and pomoc = 0
    // excludes point 5.
    q.exec("SELECT p.Numer, count(o.Id_o) AS n FROM \"pkt1.db\" p JOIN \"PKT1.MAP/O.DB\" o ON o.Id = p.Id_p "
           "WHERE p.pomoc = ? GROUP BY p.Id_p ORDER BY p.Id_p",
           {0});
    EXPECT_EQ(q.columnCount(), 2);
    EXPECT_EQ(q.columnName(1), "n");
    std::vector<std::string> got;
    while (q.next()) got.push_back(q.asString(0) + "=" + q.value("N").asString());
    EXPECT_EQ(got, (std::vector<std::string>{"n1=1", "n3=2"}));
    EXPECT_FALSE(q.next());
    // upper() and the collation know the Polish letters.
    q.exec("SELECT upper(?), ? = ? COLLATE kavro_nocase", {"łąka", "ŁĄKA", "łąka"});
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.asString(0), "ŁĄKA");
    EXPECT_EQ(q.asInteger(1), 1);
}

TEST_F(QueryTest, WritesReportRowsAndOpenCursorsSeeThemAtOnce) {
    Table t = Table::open(dir / "pkt1.db");
    t.setIndex("oznn");
    // The index is on ozn;id_p and the range gives just the first key, so it covers the marked
    // rows whatever their id. This cursor stays open and is not refreshed by hand, so each later
    // count shows what the SQL changed.
    t.setRange({true}, {true});
    EXPECT_EQ(t.recordCount(), 0);
    Query q(dir.path());
    const std::string pkt = quoteTableName("pkt1.db");
    // The point-marking statements: all, then not the helper points.
    q.exec("UPDATE " + pkt + " SET Ozn = ?", {true});
    EXPECT_EQ(q.rowsAffected(), 5);
    q.exec("UPDATE " + pkt + " SET Ozn = ? WHERE pomoc = ?", {false, 2147483647});
    EXPECT_EQ(q.rowsAffected(), 1);
    // Five rows were marked and the one with the large pomoc was unmarked again: 5 - 1 = 4.
    EXPECT_EQ(t.recordCount(), 4);
    q.exec("INSERT INTO " + pkt + " (Numer, Ozn) VALUES (?, ?)", {"nowy", true});
    EXPECT_EQ(q.rowsAffected(), 1);
    EXPECT_EQ(t.recordCount(), 5);
    // A statement over two tables runs on the query's own connection; the
    // cursor still sees its changes.
    q.exec("DELETE FROM " + pkt + " WHERE Id_p IN (SELECT Id FROM \"pkt1.map/o.db\")");
    // The subquery yields 1, 3, 3, which deletes two points. Both were marked, so the range goes
    // from 5 to 3.
    EXPECT_EQ(q.rowsAffected(), 2);
    EXPECT_EQ(t.recordCount(), 3);
    // On a table open in the process the statement joins its transaction.
    {
        // No commit follows, so leaving the block rolls the DELETE back and the three rows return.
        // That works only if the statement ran inside this transaction.
        Transaction tx(t);
        q.exec("DELETE FROM " + pkt);
        EXPECT_EQ(t.recordCount(), 0);
    }
    EXPECT_EQ(t.recordCount(), 3);
    // Values that do not fit the field are refused, as through a cursor.
    EXPECT_THROW(q.exec("UPDATE " + pkt + " SET Numer = ?", {std::string(21, 'x')}), DbError);
    EXPECT_THROW(q.exec("UPDATE " + pkt + " SET Warstwa = ?", {"abc"}), DbError);
}

TEST_F(QueryTest, NamesThatLeaveTheFolderOrBreakTheStatementAreRefused) {
    std::filesystem::create_directory(dir / "inner");
    std::filesystem::copy_file(dir / "pkt1.db", dir / "inner/x.db");
    // The query is rooted in the inner folder while pkt1.db really exists one level up. A refusal
    // of "../pkt1.db" therefore comes from the name, and the Sql kind tells it apart from
    // NotFound.
    Query q(dir / "inner");
    for (const char* sql : {"SELECT * FROM \"/etc/x.db\"", "SELECT * FROM \"../pkt1.db\"",
                            "SELECT * FROM \"sub/../../pkt1.db\"", "SELECT * FROM \"a//x.db\""}) {
        SCOPED_TRACE(sql);
        try {
            q.exec(sql);
            ADD_FAILURE();
        } catch (const DbError& e) {
            EXPECT_EQ(e.kind(), DbError::Kind::Sql) << e.what();
        }
    }
    // Statements beyond reading and writing rows are refused.
    for (const char* sql : {"SELECT 1; DELETE FROM \"x.db\"", "ATTACH '/tmp/y.db' AS y",
                            "PRAGMA writable_schema = 1", "DELETE FROM kavro_fields",
                            "BEGIN", "INSERT INTO \"x.db\" (Numer) VALUES ('a'); DROP TABLE data"}) {
        SCOPED_TRACE(sql);
        EXPECT_THROW(q.exec(sql), DbError);
    }
    {
        Table t = Table::open(dir / "inner/x.db");
        // Two of the refused texts begin with a valid statement. Five rows and 13 fields show that
        // neither the INSERT in front of DROP TABLE nor the DELETE behind SELECT took effect.
        EXPECT_EQ(t.recordCount(), 5);
        EXPECT_EQ(t.fieldCount(), 13);
    }
    // A name given as a value stays a value.
    q.exec("SELECT count(*) FROM \"x.db\" WHERE Numer = ?", {"\"; DROP TABLE data; --"});
    // count(*) gives one row even when nothing matches, so next() succeeds and the zero is in the
    // value.
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.asInteger(0), 0);
    try {
        q.exec("SELECT * FROM \"brak.db\"");
        ADD_FAILURE();
    } catch (const DbError& e) {
        EXPECT_EQ(e.kind(), DbError::Kind::NotFound);
        EXPECT_EQ(e.message(), "Nie można otworzyć tabeli: " + (dir / "inner/brak.db"));
    }
    EXPECT_FALSE(std::filesystem::exists(dir / "inner/brak.db"));  // not made by ATTACH
    // Constructing a Query on a missing folder does not throw; exec does, even for a statement
    // that names no table.
    Query nowhere(dir / "brak");
    EXPECT_THROW(nowhere.exec("SELECT 1"), DbError);
}

TEST_F(QueryTest, QuotedNamesWithQuotesWork) {
    const std::string name = "we\"ird \"\" name.db";
    std::filesystem::copy_file(dir / "pkt1.db", dir / name);
    EXPECT_EQ(quoteTableName("a\"b.db"), "\"a\"\"b.db\"");
    Query q(dir.path());
    // "Numer" is quoted too but is a field, so quoting alone must not turn a name into a table.
    // Points n1 to n4 match, "@5" does not.
    q.exec("SELECT count(*) FROM " + quoteTableName(name) + " WHERE \"Numer\" LIKE ?", {"n%"});
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.asInteger(0), 4);
}

TEST_F(QueryTest, StructureStatementsGoThroughTheTableLayer) {
    Query q(dir / "pkt1.map");
    q.exec("CREATE TABLE \"n.db\"(Id_n AUTOINC,Warstwa INTEGER,X FLOAT,Y FLOAT,W FLOAT, D FLOAT,Kat INTEGER,"
           "Napis BLOB (5,1),Font CHAR(30),Max_x FLOAT,Max_y FLOAT,Min_x FLOAT,Min_y FLOAT,Id_o INTEGER, "
           "Typ_o CHAR(1), wyb BOOLEAN, PRIMARY KEY (Id_n));");
    q.exec("CREATE TABLE \"cz.db\" (Id AUTOINC,Typ CHAR, wyb BOOLEAN,PRIMARY KEY (Id))");
    q.exec("CREATE INDEX war ON \"n.db\" (wyb, Warstwa, Id_n)");
    q.exec("ALTER TABLE \"n.db\" ADD kolor integer ");
    // For BLOB the second number picks the type: (5,1) above becomes Memo and (0,4) becomes Blob.
    // One ALTER may add several fields, and the quoted "kiedy" is again a field.
    q.exec("ALTER TABLE \"n.db\" ADD napis2 BLOB(240,1), ADD zdjecie BLOB(0,4), ADD \"kiedy\" DATE");
    q.exec("ALTER TABLE \"n.db\" DROP napis2");
    {
        Table n = Table::open(dir / "pkt1.map/n.db");
        EXPECT_EQ(n.fields()[7].type, FieldType::Memo);
        EXPECT_EQ(n.fields()[8].type, FieldType::Text);
        EXPECT_EQ(n.fields()[8].size, 30);
        EXPECT_EQ(n.fields()[15].type, FieldType::Bool);
        EXPECT_EQ(n.field("kolor").type(), FieldType::Int32);
        EXPECT_EQ(n.field("zdjecie").type(), FieldType::Blob);
        EXPECT_EQ(n.field("kiedy").type(), FieldType::Date);
        EXPECT_FALSE(n.hasField("napis2"));
        // The key declared without a name in CREATE TABLE is listed as "primary", and DROP INDEX
        // below reaches it as PRIMARY.
        EXPECT_EQ(n.indexNames(), (std::vector<std::string>{"primary", "war"}));
        EXPECT_TRUE(n.indexes()[1].caseInsensitive);
        Table cz = Table::open(dir / "pkt1.map/cz.db");
        // CHAR without a width means one character.
        EXPECT_EQ(cz.fields()[1].size, 1);
        // Structure statements need the table closed in this process.
        EXPECT_THROW(q.exec("ALTER TABLE \"n.db\" ADD x INTEGER"), DbError);
        EXPECT_THROW(q.exec("DROP TABLE \"n.db\""), DbError);
    }
    q.exec("DROP INDEX \"n.db\".war");
    q.exec("DROP INDEX \"n.db\".PRIMARY");
    // The temporary Table closes at the end of this statement, which leaves the file free for DROP
    // TABLE.
    EXPECT_TRUE(Table::open(dir / "pkt1.map/n.db").indexNames().empty());
    q.exec("DROP TABLE \"n.db\"");
    EXPECT_FALSE(tableExists(dir / "pkt1.map/n.db"));
    EXPECT_THROW(q.exec("CREATE TABLE \"bad.db\" (a STRANGE)"), DbError);
    EXPECT_THROW(q.exec("CREATE TABLE \"../up.db\" (a INTEGER)"), DbError);
    EXPECT_FALSE(tableExists(dir / "up.db"));
}

}  // namespace
}  // namespace kavro::db
