// Table files as outside input: files holding objects the layer does not
// make are refused and left as they are; the connections' settings; local
// SQL's table names, links and quoted column names.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <set>

#include "platform/db/collation.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "platform/db/tests/testutil.h"

namespace kavro::db {
namespace {

using test::TempDir;

const char* const kShell = "/usr/bin/sqlite3";

std::set<std::string> filesIn(const std::string& dir) {
    std::set<std::string> out;
    for (const auto& e : std::filesystem::directory_iterator(dir)) out.insert(e.path().filename().string());
    return out;
}

// Runs `sql` on `file` in the stock shell, with no start-up file and a
// scratch HOME; true when the shell reports no error.
bool shell(const TempDir& dir, const std::string& file, const std::string& sql) {
    const std::string script = dir / "script.sql";
    // The SQL goes to the shell through a file on standard input, so it may hold single and double
    // quotes without any escaping for the command line.
    test::writeBytes(script, sql);
    const std::string cmd = "HOME='" + dir.path() + "' " + kShell + " -batch -bail -init /dev/null '" + file +
                            "' < '" + script + "' > /dev/null 2>&1";
    // With -bail the shell stops at the first error and exits with a nonzero code, so a script
    // that ran in part also gives false.
    const int rc = std::system(cmd.c_str());
    // Removed again so that the script does not turn up in the folder listings that the tests
    // compare.
    std::filesystem::remove(script);
    return rc == 0;
}

TableDef smallDef() {
    TableDef d;
    // The cases below depend on this shape. Nazwa's size of 15 gives the text "<= 15)" and X gives
    // "\"X\" REAL", both of which are searched for in the stored schema. The five fields take
    // positions 0 to 4, so the generated column is registered at position 5.
    d.fields = {{"Id", FieldType::AutoInc}, {"Nazwa", FieldType::Text, 15}, {"Kod", FieldType::Int32},
                {"X", FieldType::Float}, {"Dzien", FieldType::Date}};
    d.indexes = {primaryIndex("id", "Id"), secondaryIndex("kod", "Kod"), secondaryIndex("nazwa", "Nazwa")};
    return d;
}

void fill(const std::string& path, int n) {
    Table t = Table::open(path);
    // Counting starts at 1, so row i holds the name "n" plus i and Kod equal to i, while X and
    // Dzien are not set. Tables filled with 3 and 2 rows share the names n1 and n2.
    for (int i = 1; i <= n; ++i) {
        t.append();
        t.field("Nazwa").setString("n" + std::to_string(i));
        t.field("Kod").setInteger(i);
        t.post();
    }
}

std::string foreign(const std::string& file) {
    return "Tabela zawiera obiekty, których program nie tworzy (wyzwalacze, widoki lub obce tabele), "
           "i nie zostanie otwarta: " + file;
}

// Every way the layer opens a table refuses the file, with the message
// `message` (empty: any DbError).
void expectRefused(const TempDir& dir, const std::string& name, const std::string& message) {
    // The folder must also hold a sound ok.db, because one of the statements below joins the
    // refused table with it.
    const std::string file = dir / name;
    for (OpenMode mode : {OpenMode::Shared, OpenMode::ReadOnly, OpenMode::Exclusive}) {
        try {
            Table t = Table::open(file, mode);
            ADD_FAILURE() << "opened in mode " << static_cast<int>(mode);
        } catch (const DbError& e) {
            // The kind is checked even when no message is given, so a lock or a missing file
            // cannot pass for a refusal.
            EXPECT_EQ(e.kind(), DbError::Kind::Damaged) << e.what();
            if (!message.empty()) {
                EXPECT_EQ(e.message(), message);
            }
        }
    }
    EXPECT_THROW(checkIntegrity(file), DbError);
    Query q(dir.path());
    // The three statements read the table alone, read it next to a good one, and write to it. The
    // second shows that a sound table in the same statement does not let the other one through.
    for (const std::string& sql : {"SELECT count(*) FROM " + quoteTableName(name),
                                   "SELECT count(*) FROM \"ok.db\" a, " + quoteTableName(name) + " b",
                                   "DELETE FROM " + quoteTableName(name)}) {
        SCOPED_TRACE(sql);
        try {
            q.exec(sql);
            ADD_FAILURE() << "ran";
        } catch (const DbError& e) {
            if (!message.empty()) {
                EXPECT_EQ(e.message(), message);
            }
        }
    }
}

class HostileFiles : public ::testing::Test {
protected:
    void SetUp() override {
        // A skip in SetUp also skips the test body, so the tests of this fixture can take for
        // granted that the shell exists.
        if (access(kShell, X_OK) != 0) GTEST_SKIP() << "no " << kShell;
        createTable(dir / "ok.db", smallDef());
        fill(dir / "ok.db", 2);
    }
    // t.db: a table of the layer, then changed by the shell with `sql`.
    void makeChanged(const std::string& sql) {
        // The cases of a test use the same file name, so the table of the previous case has to go
        // before a new one is created.
        std::filesystem::remove(dir / "t.db");
        createTable(dir / "t.db", smallDef());
        fill(dir / "t.db", 3);
        ASSERT_TRUE(shell(dir, dir / "t.db", sql)) << sql;
    }
    TempDir dir;
};

TEST_F(HostileFiles, ObjectsTheLayerDoesNotMakeAreRefusedAndTheFileStaysAsItWas) {
    struct Case {
        const char* what;
        const char* sql;
    };
    // The cases that turn on writable_schema edit the stored CREATE text with replace(), which
    // leaves the text alone when the pattern is not found. The patterns must therefore match what
    // createTable writes. If that wording changes, the file stays an ordinary table and the case
    // fails with "opened in mode". The generated column also gets a row in kavro_fields, so that
    // the field list agrees with the table and the column itself is the reason for the refusal.
    const Case cases[] = {
        {"trigger", "CREATE TRIGGER wipe AFTER INSERT ON data BEGIN DELETE FROM data; END;"},
        {"trigger on a metadata table", "CREATE TRIGGER t AFTER UPDATE ON kavro_info BEGIN SELECT 1; END;"},
        {"view", "CREATE VIEW v AS SELECT * FROM data;"},
        {"view over a metadata table", "CREATE VIEW kavro_widok AS SELECT * FROM kavro_fields;"},
        {"foreign table", "CREATE TABLE obca (a);"},
        {"virtual table", "CREATE VIRTUAL TABLE f USING fts5(a);"},
        {"generated column",
         "ALTER TABLE data ADD COLUMN g INTEGER GENERATED ALWAYS AS (abs(Kod)) VIRTUAL;"
         "INSERT INTO kavro_fields VALUES (5, 'g', 'int32', 0, 0);"},
        {"index on an expression", "DROP INDEX ix_kod; CREATE INDEX ix_kod ON data (abs(Kod));"},
        {"index the definitions do not name", "CREATE INDEX ix_inny ON data (X);"},
        {"index on a metadata table", "CREATE INDEX ix_kod2 ON kavro_fields (name);"},
        {"default calling a function",
         "PRAGMA writable_schema = ON;"
         "UPDATE sqlite_master SET sql = replace(sql, '\"X\" REAL', '\"X\" REAL DEFAULT (random())')"
         " WHERE name = 'data';"},
        {"check calling a function",
         "PRAGMA writable_schema = ON;"
         "UPDATE sqlite_master SET sql = replace(sql, '<= 15)', '<= 15 AND randomblob(9) IS NOT NULL)')"
         " WHERE name = 'data';"},
        {"metadata table with a default",
         "PRAGMA writable_schema = ON;"
         "UPDATE sqlite_master SET sql = replace(sql, 'value TEXT NOT NULL', 'value TEXT NOT NULL DEFAULT (random())')"
         " WHERE name = 'kavro_info';"},
        {"undo table that is virtual", "CREATE VIRTUAL TABLE kavro_undo USING rtree(id, a, b);"},
        {"undo table with a generated column",
         "CREATE TABLE kavro_undo (seq INTEGER PRIMARY KEY, g INTEGER AS (seq + 1));"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        makeChanged(c.sql);
        // Taken after the shell has made its change, so the comparison covers what the layer does
        // and not what the shell did.
        const std::string bytes = test::readBytes(dir / "t.db");
        const auto before = filesIn(dir.path());
        expectRefused(dir, "t.db", foreign(dir / "t.db"));
        // Comparing inside EXPECT_TRUE keeps a failure from printing the whole binary contents, as
        // EXPECT_EQ would.
        EXPECT_TRUE(test::readBytes(dir / "t.db") == bytes) << "the file changed";
        EXPECT_EQ(filesIn(dir.path()), before);  // no -wal, -shm or -journal
    }
}

TEST_F(HostileFiles, WhatTheLayerAndTheShellExtensionLeaveIsAccepted) {
    createTable(dir / "t.db", smallDef());
    fill(dir / "t.db", 3);
    {
        // These changes leave the file different from a freshly created one: columns added later,
        // a table rebuilt, indexes dropped and added. The check for foreign objects must still
        // accept it. The block closes the exclusive cursor before the shell needs the file.
        Table t = Table::open(dir / "t.db", OpenMode::Exclusive);
        t.addField({"Opis", FieldType::Memo});
        t.addField({"Ile", FieldType::Int16});
        t.dropField("X");  // rebuilt under another name and renamed
        t.addIndex(secondaryIndex("ile", "Ile;Nazwa"));
        t.dropIndex("kod");
        t.dropIndex("id");
        // The names n1 to n3 differ, so the new primary index can be built on Nazwa.
        t.addIndex(primaryIndex("nowy", "Nazwa"));
    }
    // ANALYZE makes SQLite add its own statistics table, and kavro_undo is created here as a plain
    // table. Both must be accepted, while the refused cases above have a kavro_undo that is
    // virtual or has a generated column.
    ASSERT_TRUE(shell(dir, dir / "t.db",
                      "ANALYZE kavro_fields;"  // the data indexes need the extension's collation
                      "CREATE TABLE IF NOT EXISTS kavro_undo (seq INTEGER PRIMARY KEY, tx INTEGER NOT NULL,"
                      " state INTEGER NOT NULL DEFAULT 0, files TEXT NOT NULL, undo BLOB);"));
    for (OpenMode mode : {OpenMode::Shared, OpenMode::ReadOnly, OpenMode::Exclusive}) {
        Table t = Table::open(dir / "t.db", mode);
        EXPECT_EQ(t.recordCount(), 3);
    }
    Query q(dir.path());
    // t.db holds n1 to n3 and ok.db holds n1 and n2, so the join gives 2 rows. It also shows that
    // the changed file can be used together with another table.
    q.exec("SELECT count(*) FROM \"t.db\" a JOIN \"ok.db\" b ON a.Nazwa = b.Nazwa");
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.asInteger(0), 2);
}

TEST_F(HostileFiles, AHotJournalIsNotRolledBackIntoARefusedFile) {
    // The file's committed state has a trigger; an interrupted transaction
    // that drops it left its pages in the file and the old ones in the journal.
    struct Case {
        const char* what;
        const char* before;
        bool refused;
    };
    const Case cases[] = {{"trigger restored by the journal", "CREATE TRIGGER t AFTER INSERT ON data BEGIN SELECT 1; END;", true},
                          {"clean file", "", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // DELETE mode makes SQLite keep a rollback journal in a separate "-journal" file, which
        // the test needs to copy. The trigger is committed in this step, before the transaction
        // that drops it begins.
        makeChanged(std::string("PRAGMA journal_mode = DELETE;") + c.before);
        const std::string crashed = dir / "crashed";
        // The loop runs twice with the same folder, so the copies of the first case must be gone
        // before the second.
        std::filesystem::remove_all(crashed);
        std::filesystem::create_directory(crashed);
        {
            sqlite3* db = nullptr;
            ASSERT_EQ(sqlite3_open_v2((dir / "t.db").c_str(), &db, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
            // The insert below has to update the index on Nazwa, which needs the layer's
            // collation. This plain SQLite handle does not know it until it is registered.
            registerCollation(db);
            // A cache of 2 pages is far too small for 2000 new rows, so SQLite must write changed
            // pages to the file before any commit. The old pages go to the journal first. The
            // trigger is dropped in the same transaction, so it is missing from the file but comes
            // back if the journal is played. IF EXISTS lets the case without a trigger use the
            // same script. The transaction is left open on purpose.
            ASSERT_EQ(sqlite3_exec(db,
                                   "PRAGMA cache_size = 2; BEGIN; DROP TRIGGER IF EXISTS t;"
                                   "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2000)"
                                   " INSERT INTO data (Nazwa, Kod) SELECT 'x', i FROM n;",
                                   nullptr, nullptr, nullptr),
                      SQLITE_OK)
                << sqlite3_errmsg(db);
            ASSERT_TRUE(std::filesystem::exists(dir / "t.db-journal"));
            // The copies must be made while the transaction is open, because closing the handle
            // rolls it back and takes the journal away. SQLite finds a journal by the database
            // name plus "-journal", so both copies keep matching names.
            std::filesystem::copy_file(dir / "t.db", crashed + "/t.db");
            std::filesystem::copy_file(dir / "t.db-journal", crashed + "/t.db-journal");
            sqlite3_close_v2(db);  // rolls back the original; the copy stays as a crash left it
        }
        const std::string file = crashed + "/t.db";
        const std::string bytes = test::readBytes(file), journal = test::readBytes(file + "-journal");
        // Playing the journal would rewrite the file and remove the journal. That is why both are
        // compared after the opens and the query, and a thrown error alone is not enough.
        if (c.refused) {
            for (OpenMode mode : {OpenMode::Shared, OpenMode::ReadOnly, OpenMode::Exclusive})
                EXPECT_THROW(Table::open(file, mode), DbError);
            Query q(crashed);
            EXPECT_THROW(q.exec("SELECT count(*) FROM \"t.db\""), DbError);
            EXPECT_TRUE(test::readBytes(file) == bytes) << "the file changed";
            EXPECT_TRUE(test::readBytes(file + "-journal") == journal) << "the journal changed";
        } else {
            // The counterpart without a trigger must be recovered in the normal way: 2000 rows
            // were in flight on top of 3, and 3 remain. Refusing every file that has a journal
            // would fail here.
            Table t = Table::open(file);
            EXPECT_EQ(t.recordCount(), 3);  // the interrupted rows rolled back
        }
    }
}

TEST(Connections, EveryConnectionRunsDefensivelyWithoutTrustedSchema) {
    TempDir dir;
    createTable(dir / "t.db", smallDef());
    // A connection to a file and one in memory are made by different functions, so the settings
    // are checked on both.
    std::vector<std::pair<std::string, std::shared_ptr<Connection>>> conns;
    conns.emplace_back("file", Connection::acquire(dir / "t.db", OpenMode::Shared, OpenOptions{}));
    conns.emplace_back("memory", Connection::createMemory(smallDef()));
    for (const auto& [what, c] : conns) {
        SCOPED_TRACE(what);
        struct Setting {
            int op;
            int want;
        };
        for (Setting s : {Setting{SQLITE_DBCONFIG_DEFENSIVE, 1}, Setting{SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0},
                          Setting{SQLITE_DBCONFIG_ENABLE_TRIGGER, 0}, Setting{SQLITE_DBCONFIG_ENABLE_VIEW, 0}}) {
            // Passing -1 asks SQLite for the current value without changing it. The variable
            // starts at -1, so a value that was not filled in matches neither 0 nor 1.
            int v = -1;
            ASSERT_EQ(sqlite3_db_config(c->db(), s.op, -1, &v), SQLITE_OK);
            EXPECT_EQ(v, s.want) << "setting " << s.op;
        }
        // Defensive: the schema cannot be written even outside the authorizer.
        EXPECT_NE(sqlite3_exec(c->db(), "PRAGMA writable_schema = ON; UPDATE sqlite_master SET sql = ''", nullptr,
                               nullptr, nullptr),
                  SQLITE_OK);
    }
    // The connections are dropped before the table is opened. The five fields of smallDef then
    // show that the attempted schema update left the file readable.
    conns.clear();
    Table t = Table::open(dir / "t.db");
    EXPECT_EQ(t.fieldCount(), 5);
}

class QueryNames : public ::testing::Test {
protected:
    void SetUp() override {
        TableDef d;
        // The column name "x.db" has the form of a table file name, so local SQL has to decide by
        // its position in the statement whether the quoted name is a column or a table.
        d.fields = {{"Id", FieldType::AutoInc}, {"x.db", FieldType::Int32}, {"Nazwa", FieldType::Text, 10}};
        d.indexes = {primaryIndex("id", "Id")};
        createTable(dir / "t.db", d);
        Table t = Table::open(dir / "t.db");
        for (int i = 1; i <= 3; ++i) {
            t.append();
            t.field("x.db").setInteger(i);
            // The value holds an apostrophe and a double quote, as in it's "1, so the statements
            // can test that quotes inside a string literal are not taken for names.
            t.field("Nazwa").setString("it's \"" + std::to_string(i));
            t.post();
        }
        // A file named like the column: reading it as a table would fail.
        test::writeBytes(dir / "x.db", "not a table");
    }
    std::string run(const std::string& sql) {
        Query q(dir.path());
        q.exec(sql);
        std::string out;
        while (q.next()) {
            // Columns are joined with commas and rows with semicolons, so the rows (1, 2) and (2,
            // 3) become "1,2;2,3". The semicolon is left out while the text is still empty.
            for (int i = 0; i < q.columnCount(); ++i) out += (i ? "," : (out.empty() ? "" : ";")) + q.asString(i);
        }
        // A statement without result columns gives "changed" and a count, while a query that finds
        // no rows gives an empty text. The two cannot be confused.
        if (q.columnCount() == 0) out = "changed " + std::to_string(q.rowsAffected());
        return out;
    }
    TempDir dir;
};

TEST_F(QueryNames, AQuotedNameInAColumnPositionIsAColumn) {
    struct Case {
        const char* sql;
        const char* rows;
    };
    // The cases run in this order on one table, and the later ones depend on the earlier changes.
    // The column starts as 1, 2, 3. The update makes it 11, 2, 3 and the insert adds 7. The delete
    // of values over 5 removes 11 and 7, hence "changed 2", and the last query finds "2,3". Moving
    // or removing a writing case changes the results after it.
    const Case cases[] = {
        {"SELECT \"x.db\" FROM \"t.db\" ORDER BY \"x.db\"", "1;2;3"},
        {"SELECT count(*) FROM \"t.db\" WHERE \"x.db\" = 1", "1"},
        {"SELECT \"x.db\" AS \"y.db\" FROM \"t.db\" WHERE \"x.db\" > 1 ORDER BY \"y.db\" DESC", "3;2"},
        {"SELECT \"t.db\".\"x.db\" FROM \"t.db\" WHERE \"t.db\".Id = 2", "2"},
        {"SELECT a.\"x.db\", b.\"x.db\" FROM \"t.db\" a JOIN \"t.db\" b ON b.\"x.db\" = a.\"x.db\" + 1, \"t.db\" c"
         " WHERE c.\"x.db\" = 1 ORDER BY 1",
         "1,2;2,3"},
        {"SELECT (SELECT max(\"x.db\") FROM \"t.db\") AS \"x.db\" FROM \"t.db\" WHERE \"x.db\" IN (SELECT \"x.db\""
         " FROM \"t.db\" WHERE \"x.db\" < 2)",
         "3"},
        {"SELECT /* \"x.db\" FROM \"x.db\" */ \"x.db\" FROM \"t.db\" -- FROM \"x.db\"\n WHERE Nazwa = 'it''s \"1'",
         "1"},
        {"SELECT \"x.db\" FROM \"t.db\" WHERE Nazwa <> ' FROM \"x.db\" ' AND \"x.db\" = 3", "3"},
        {"SELECT \"x.db\" FROM [t.db] WHERE 0", ""},  // a bracketed name is SQLite's: no such table
        {"UPDATE \"t.db\" SET \"x.db\" = \"x.db\" + 10 WHERE \"x.db\" = 1", "changed 1"},
        {"INSERT INTO \"t.db\" (\"x.db\", Nazwa) VALUES (7, '\"x.db\"')", "changed 1"},
        {"UPDATE OR IGNORE \"t.db\" SET Nazwa = \"x.db\" WHERE \"x.db\" = 7", "changed 1"},
        {"DELETE FROM \"t.db\" WHERE \"x.db\" IN (SELECT \"x.db\" FROM \"t.db\" WHERE \"x.db\" > 5)", "changed 2"},
        {"SELECT group_concat(\"x.db\") FROM (SELECT \"x.db\" FROM \"t.db\" ORDER BY 1)", "2,3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql);
        // This case is expected to fail, so it is taken out before the comparison and its empty
        // rows text is not used.
        if (std::string(c.sql).find("[t.db]") != std::string::npos) {
            EXPECT_THROW(run(c.sql), DbError);
            continue;
        }
        // The error is caught within the loop, so one failing statement is reported and the
        // remaining cases still run.
        try {
            EXPECT_EQ(run(c.sql), c.rows);
        } catch (const DbError& e) {
            ADD_FAILURE() << e.what();
        }
    }
    EXPECT_EQ(test::readBytes(dir / "x.db"), "not a table");
}

TEST_F(QueryNames, SymbolicLinksInsideTheFolderAreRefused) {
    // A second temporary folder plays the place that the query's folder must not reach. Its table
    // is a valid one, so the links alone can be the reason for the refusal.
    TempDir outside;
    createTable(outside / "obcy.db", smallDef());
    fill(outside / "obcy.db", 2);
    std::filesystem::create_directory(dir / "sub");
    std::filesystem::create_symlink(outside / "obcy.db", dir / "link.db");
    std::filesystem::create_symlink(outside.path(), dir / "dirlink");
    std::filesystem::create_symlink(dir / "t.db", dir / "sub/inner.db");  // even to a table inside
    const std::string bytes = test::readBytes(outside / "obcy.db");
    // The names cover a link to a file, the same link in capitals, a plain file reached through a
    // linked folder, and a link in a subfolder. In the third one the last part of the path is no
    // link, so looking at the file alone would not be enough.
    for (const char* name : {"link.db", "LINK.DB", "dirlink/obcy.db", "sub/inner.db"}) {
        SCOPED_TRACE(name);
        const std::string q = quoteTableName(name);
        // Schema statements are included beside those on rows, because they also name a table
        // whose file has to be opened. The last form has the table name in front of an index name.
        for (const std::string& sql : {"SELECT count(*) FROM " + q, "SELECT * FROM \"t.db\" JOIN " + q + " USING (Id)",
                                       "DELETE FROM " + q, "CREATE INDEX k ON " + q + " (Kod)",
                                       "ALTER TABLE " + q + " ADD Nowe INTEGER", "DROP INDEX " + q + ".kod"}) {
            SCOPED_TRACE(sql);
            try {
                run(sql);
                ADD_FAILURE() << "ran";
            } catch (const DbError& e) {
                // Only the start of the message is compared here, since the path after it differs
                // with the name used. The check on Table::open below compares the full text.
                EXPECT_NE(e.message().find("Nie można otworzyć tabeli: "), std::string::npos) << e.what();
            }
        }
    }
    // Table::open refuses a link with the same message.
    try {
        Table t = Table::open(dir / "link.db");
        ADD_FAILURE();
    } catch (const DbError& e) {
        EXPECT_EQ(e.message(), "Nie można otworzyć tabeli: " + (dir / "link.db"));
    }
    // The DELETE must not have reached the table behind the link, and the link must still be a
    // link, not a file written in its place.
    EXPECT_TRUE(test::readBytes(outside / "obcy.db") == bytes);
    EXPECT_TRUE(std::filesystem::is_symlink(dir / "link.db"));
}

}  // namespace
}  // namespace kavro::db
