// Local SQL stays within the tables of its folder; what the user reads of a
// table error is the Polish message, its technical cause goes to stderr.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "platform/db/tests/testutil.h"

namespace kavro::db {
namespace {

namespace stdfs = std::filesystem;
using test::TempDir;

// Every entry under `dir`, its path relative to `dir`, leaving out `skip`
// (a folder of `dir`) and what it holds.
std::set<std::string> treeOf(const std::string& dir, const std::string& skip = {}) {
    // A set gives the paths a fixed order whatever order the folder is read in, so two snapshots
    // can be compared directly.
    std::set<std::string> out;
    for (auto it = stdfs::recursive_directory_iterator(dir); it != stdfs::recursive_directory_iterator(); ++it) {
        const std::string rel = stdfs::relative(it->path(), dir).string();
        if (!skip.empty() && rel == skip) {
            // Only the folder itself has a path equal to skip, so leaving out its entry is not
            // enough. This call, made before the iterator moves on, keeps the walk from entering
            // it. With "projekt" skipped, "projekt/x.db" is not visited either.
            it.disable_recursion_pending();
            continue;
        }
        out.insert(rel);
    }
    return out;
}

// What a table file holds as SQLite sees it: its objects, every row of every
// table, and the settings kept in the file.
std::string dumpFile(const std::string& path) {
    sqlite3* db = nullptr;
    // The file is opened read-only and with SQLite directly, so the dump neither changes it nor
    // depends on the layer that is being tested.
    EXPECT_EQ(sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    std::string out;
    // Runs one statement and adds its cells to the dump, each followed by a bar, with a line break
    // after each row. If the statement cannot be prepared, the failure is recorded, the loop is
    // skipped because the handle is null, and finalizing null does nothing.
    auto run = [&](const std::string& sql) {
        sqlite3_stmt* s = nullptr;
        EXPECT_EQ(sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr), SQLITE_OK) << sql;
        while (s && sqlite3_step(s) == SQLITE_ROW) {
            for (int i = 0; i < sqlite3_column_count(s); ++i) {
                const unsigned char* t = sqlite3_column_text(s, i);
                out += t ? reinterpret_cast<const char*>(t) : "NULL";
                out += '|';
            }
            out += '\n';
        }
        sqlite3_finalize(s);
    };
    run("PRAGMA journal_mode");
    run("PRAGMA user_version");
    run("PRAGMA application_id");
    run("PRAGMA page_size");
    // The names are collected first and the tables read afterwards, when the statement on the
    // schema is finished. The layer's metadata tables are among them, so a changed field or index
    // definition also shows in the dump.
    std::vector<std::string> tables;
    {
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(db, "SELECT type, name, tbl_name, sql FROM sqlite_master ORDER BY name", -1, &s, nullptr);
        while (s && sqlite3_step(s) == SQLITE_ROW) {
            const auto* type = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
            const auto* name = reinterpret_cast<const char*>(sqlite3_column_text(s, 1));
            const auto* sql = reinterpret_cast<const char*>(sqlite3_column_text(s, 3));
            // The sql column is null for indexes that SQLite makes by itself, so it needs its own
            // test before it is added to the text.
            out += std::string(type) + " " + name + " " + (sql ? sql : "") + "\n";
            if (std::string(type) == "table") tables.push_back(name);
        }
        sqlite3_finalize(s);
    }
    // A fixed order by rowid makes the dumps comparable. Comparing dumps and not bytes allows a
    // file to be written to, as long as it ends with the same contents.
    for (const std::string& t : tables) run("SELECT * FROM \"" + t + "\" ORDER BY rowid");
    sqlite3_close_v2(db);
    return out;
}

class LocalSql : public ::testing::Test {
protected:
    void SetUp() override {
        // The project folder and the one beside it share a parent, so a statement that leaves the
        // project shows up in the listing of the parent.
        stdfs::create_directories(project);
        stdfs::create_directory(outside);
        createTable(project + "/x.db", test::pointTableDef());
        stdfs::create_directory(project + "/x.map");
        TableDef o;
        o.fields = {{"Id_o", FieldType::AutoInc}, {"Typ", FieldType::Text, 1}, {"Id", FieldType::Int32}};
        o.indexes = {primaryIndex("field", "Id_o")};
        createTable(project + "/x.map/o.db", o);
        Table t = Table::open(project + "/x.db");
        // The rows are p1 to p4 with X from 100.5 to 402.0, so p2 has 201.0. Kod is left unset and
        // reads as NULL, which the first test depends on when it puts the old value back.
        for (int i = 1; i <= 4; ++i) {
            t.append();
            t.field("Numer").setString("p" + std::to_string(i));
            t.field("X").setFloat(100.5 * i);
            t.field("pomoc").setInteger(0);
            t.post();
        }
        Table m = Table::open(project + "/x.map/o.db");
        // The table in the subfolder starts with a single row of type "z". Being the first row it
        // gets the id 1, which a later REPLACE uses to hit it.
        m.append();
        m.field("Typ").setString("z");
        m.field("Id").setInteger(1);
        m.post();
    }

    std::map<std::string, std::string> dumpTables() const {
        return {{"x.db", dumpFile(project + "/x.db")}, {"x.map/o.db", dumpFile(project + "/x.map/o.db")}};
    }

    // The root must be declared before the two paths, because members are initialized in the order
    // of declaration and both paths are built from it.
    TempDir root;
    const std::string project = root / "projekt";
    const std::string outside = root / "obok";
    // Paths in /tmp and in the working folder that statements name.
    const std::string tmpFile = "/tmp/kavro-localsql-" + std::to_string(::getpid()) + ".db";
    // These two names lie outside the temporary folder, so the process id keeps test runs at the
    // same time from meeting each other's files.
    const std::string relFile = "kavro-localsql-" + std::to_string(::getpid()) + ".db";
};

TEST_F(LocalSql, StatementsBeyondRowsOfTheFolderAreRefusedAndChangeNothing) {
    const std::string out = outside + "/";
    struct Case {
        std::string sql;
        std::vector<Value> params;
    };
    // The target paths lie beside the project, in /tmp or in the working folder, where the checks
    // at the end look for them. The same kind of statement comes with a literal path, a path put
    // together with ||, a subquery and a bound value, after comments and after a first harmless
    // statement. A refusal that depended on finding a path or a keyword at one place in the text
    // would miss some of them.
    const std::vector<Case> cases = {
        {"VACUUM", {}},
        {"VACUUM INTO '" + out + "v1.db'", {}},
        {"vacuum main into '" + tmpFile + "'", {}},
        {"VACUUM INTO '" + relFile + "'", {}},
        {"/* opis */ VACUUM INTO ?", {Value(out + "v2.db")}},
        {"-- opis\nVACUUM INTO '" + out + "' || 'v3.db'", {}},
        {"VACUUM \"x.db\" INTO '" + out + "v4.db'", {}},
        {"SELECT 1 FROM \"x.db\"; VACUUM INTO '" + out + "v5.db'", {}},
        {"PRAGMA journal_mode = DELETE", {}},
        {"PRAGMA main.journal_mode = OFF", {}},
        {"PRAGMA writable_schema = ON", {}},
        {"PRAGMA temp_store_directory = '" + outside + "'", {}},
        {"PRAGMA synchronous = OFF", {}},
        {"SELECT * FROM pragma_journal_mode", {}},
        {"SELECT count(*) FROM \"x.db\" WHERE (SELECT count(*) FROM pragma_database_list) > 0", {}},
        {"SELECT * FROM \"x.db\", pragma_table_info('data')", {}},
        {"ATTACH '" + out + "a1.db' AS a1", {}},
        {"ATTACH '" + out + "' || 'a2.db' AS a2", {}},
        {"ATTACH (SELECT '" + out + "a3.db') AS a3", {}},
        {"ATTACH ? AS a4", {Value(out + "a4.db")}},
        {"ATTACH 'file:" + out + "a5.db?mode=rwc' AS a5", {}},
        {"DETACH k1", {}},
        {"SELECT load_extension('" + out + "x.so')", {}},
        {"SELECT * FROM \"x.db\" WHERE load_extension(?) IS NULL", {Value(out + "x.so")}},
        {"SELECT readfile('/etc/passwd')", {}},
        {"SELECT writefile('" + out + "w1.txt', 'x')", {}},
        {"UPDATE \"x.db\" SET Numer = writefile('" + out + "w2.txt', Numer)", {}},
        {"INSERT INTO \"x.db\" (Numer) SELECT edit('a', 'vi')", {}},
        {"SELECT fts3_tokenizer('simple')", {}},
        {"UPDATE \"x.db\" SET Numer = zeroblob(1000000000)", {}},
        {"DELETE FROM k1.kavro_fields WHERE (SELECT count(*) FROM \"x.db\") >= 0", {}},
        {"UPDATE kavro_info SET value = 'x' WHERE (SELECT count(*) FROM \"x.db\") >= 0", {}},
        {"INSERT INTO \"x.db\" (Numer) SELECT name FROM sqlite_master", {}},
        {"SELECT * FROM \"x.db\", dbstat", {}},
        {"BEGIN", {}},
        {"COMMIT", {}},
        {"SAVEPOINT s", {}},
        {"ANALYZE", {}},
        {"REINDEX", {}},
        {"EXPLAIN DELETE FROM \"x.db\"", {}},
        {"CREATE TEMP TABLE t (a)", {}},
        {"CREATE VIEW v AS SELECT 1", {}},
        {"CREATE TRIGGER t AFTER INSERT ON \"x.db\" BEGIN SELECT 1; END", {}},
        {"DROP TABLE data", {}},
        {"", {}},
    };
    const std::string cwd = stdfs::current_path().string();
    // The project is left out here because SQLite may add or remove its own files there between
    // the snapshots. It has a separate listing that allows for this.
    const auto rootBefore = treeOf(root.path(), "projekt");
    const auto folderBefore = treeOf(project);
    const auto tablesBefore = dumpTables();
    // Run on the query's own connection, and with the point table open in
    // this process (statements on it alone run on the table's connection).
    for (const bool tableOpen : {false, true}) {
        SCOPED_TRACE(tableOpen ? "table open" : "no table open");
        // The optional keeps the table open for the whole second round and lets the first one run
        // without it. It is declared before the query, so the query is destroyed first.
        std::optional<Table> open;
        if (tableOpen) open.emplace(Table::open(project + "/x.db"));
        Query q(project);
        for (const Case& c : cases) {
            SCOPED_TRACE(c.sql);
            try {
                q.exec(c.sql, c.params);
                // Some errors can appear only when rows are fetched, so the result is read to its
                // end inside the try block before the statement counts as carried out.
                while (q.next()) {
                }
                ADD_FAILURE() << "carried out";
            } catch (const DbError& e) {
                EXPECT_EQ(e.kind(), DbError::Kind::Sql) << e.details();
                // Either message will do, since a statement may be turned down by the layer or
                // fail as an SQL error. What matters is the kind, and that the text is one of
                // these two.
                EXPECT_TRUE(e.message() == msg::sqlRefused() || e.message() == msg::sqlError()) << e.message();
                EXPECT_EQ(std::string(e.what()), e.message());
            }
        }
        // Nothing is left in a state that breaks the next statements.
        q.exec("UPDATE \"x.db\" SET Kod = ? WHERE Numer = ?", {7, "p2"});
        // One changed row shows that no refused statement left a transaction open or a setting
        // that blocks writing. The next update sets Kod from 7 back to NULL, its value from the
        // set-up, so that the dumps at the end can be equal.
        EXPECT_EQ(q.rowsAffected(), 1);
        q.exec("UPDATE \"x.db\" SET Kod = NULL WHERE Numer = ?", {"p2"});
        if (open) {
            // The open cursor may have shared its connection with the statements, so it must still
            // be able to read its 4 rows again.
            open->refresh();
            EXPECT_EQ(open->recordCount(), 4);
        }
    }
    EXPECT_EQ(treeOf(root.path(), "projekt"), rootBefore);
    // Only the files that SQLite keeps beside a table (-wal, -shm) may come and go.
    auto tableFiles = [](std::set<std::string> s) {
        // Names ending in -wal or -shm are dropped from both listings, so whether SQLite happens
        // to keep them at that moment does not matter. A new file with another ending is still
        // noticed.
        std::erase_if(s, [](const std::string& n) { return n.ends_with("-wal") || n.ends_with("-shm"); });
        return s;
    };
    EXPECT_EQ(tableFiles(treeOf(project)), tableFiles(folderBefore));
    EXPECT_FALSE(stdfs::exists(tmpFile));
    EXPECT_FALSE(stdfs::exists(cwd + "/" + relFile));
    // Cleaning up comes after the checks, so it cannot hide a file that was created. The error
    // code overload keeps a missing file, which is the expected state, from throwing.
    std::error_code ec;
    stdfs::remove(tmpFile, ec);
    stdfs::remove(cwd + "/" + relFile, ec);
    EXPECT_EQ(dumpTables(), tablesBefore);
}

TEST_F(LocalSql, WhatTheProgramsStatementsNeedStillRuns) {
    Query q(project);
    // The filter leaves the single row p2, whose pomoc of 0 differs from the first parameter. Its
    // X is 100.5 * 2 = 201.0, and the later checks go by column number: 9 is the substring "2", 16
    // the formatted "201.0" and 18 the integer 201. The other functions are listed to show that
    // they are permitted.
    q.exec("SELECT upper(Numer), count(*), max(X), min(X), sum(X), total(X), avg(X), abs(-X), round(X, 1), "
           "substr(Numer, 2), trim(' ' || Numer), length(Numer), coalesce(Kod, -1), ifnull(Kod, 0), typeof(X), "
           "instr(Numer, '2'), printf('%.1f', X), lower(Numer) LIKE 'p%', CAST(X AS INTEGER) "
           "FROM \"x.db\" WHERE pomoc <> ? AND Numer = ? GROUP BY Numer",
           {2147483647, "p2"});
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.asString(0), "P2");
    EXPECT_EQ(q.asInteger(1), 1);
    EXPECT_DOUBLE_EQ(q.asFloat(2), 201.0);
    EXPECT_EQ(q.asString(9), "2");
    EXPECT_EQ(q.asString(16), "201.0");
    EXPECT_EQ(q.asInteger(18), 201);
    // A recursive query uses a name that is no table file. It counts from 1 while n < 3, which
    // gives 1, 2 and 3.
    q.exec("WITH RECURSIVE c(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM c WHERE n < 3) "
           "SELECT group_concat(n) FROM c");
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.asString(0), "1,2,3");
    // This reads one table and writes another in a subfolder within one statement. The rows p1 and
    // p3 add two of type "o" to the existing "z".
    q.exec("INSERT INTO \"x.map/o.db\" (Typ, Id) SELECT 'o', Id_p FROM \"x.db\" WHERE Numer IN (?, ?)", {"p1", "p3"});
    EXPECT_EQ(q.rowsAffected(), 2);
    // The id 1 belongs to the "z" row, so REPLACE puts "d" in its place. After the two "o" rows
    // are deleted, "d" is the one row left, which the last check reads through a cursor.
    q.exec("REPLACE INTO \"x.map/o.db\" (Id_o, Typ, Id) VALUES (1, 'd', 9)");
    q.exec("DELETE FROM \"x.map/o.db\" WHERE Typ = ?", {"o"});
    EXPECT_EQ(q.rowsAffected(), 2);
    // A statement that names no table at all still has to run and give its rows.
    q.exec("VALUES (1), (2)");
    int rows = 0;
    while (q.next()) ++rows;
    EXPECT_EQ(rows, 2);
    Table m = Table::open(project + "/x.map/o.db");
    EXPECT_EQ(test::column(m, "Typ"), (std::vector<std::string>{"d"}));
}

// The Polish message is what the user reads, through message() or what()
// (the way a handler of any std::exception shows it); the English cause is
// written once to stderr.
TEST_F(LocalSql, TheUserReadsPolishAndTheDetailsGoToStderr) {
    // The link points to a sound table in the same folder, so the cause named in the error has to
    // be the link itself.
    stdfs::create_symlink(project + "/x.db", project + "/lnk.db");
    struct Case {
        const char* name;
        std::function<void()> run;
        std::string message;
        std::string detail;  // English, on stderr only
    };
    const std::vector<Case> cases = {
        {"refused statement", [&] { Query(project).exec("VACUUM INTO '" + outside + "/v.db'"); },
         msg::sqlRefused(), "not a statement that reads or writes rows"},
        {"refused function", [&] { Query(project).exec("SELECT load_extension('x') FROM \"x.db\""); },
         msg::sqlRefused(), "not authorized"},
        {"link in the folder", [&] { Query(project).exec("SELECT * FROM \"lnk.db\""); },
         msg::cannotOpen(project + "/lnk.db"), "the name is a symbolic link"},
        {"link opened as a table", [&] { Table::open(project + "/lnk.db"); }, msg::cannotOpen(project + "/lnk.db"),
         "the name is a symbolic link"},
        {"bad statement", [&] { Query(project).exec("SELECT nic FROM \"x.db\""); }, msg::sqlError(),
         "no such column: nic"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Captured anew for each case, so the count of the detail below concerns this error alone.
        testing::internal::CaptureStderr();
        std::string shown, again, copied;
        try {
            c.run();
            ADD_FAILURE() << "no error";
        } catch (const std::exception& e) {
            // The text is read twice through what(), once through message() and once from a copy.
            // None of this may change it or write the cause to stderr again, which the single
            // occurrence checked below confirms.
            shown = e.what();
            again = e.what();
            if (const auto* d = dynamic_cast<const DbError*>(&e)) {
                again += d->message();
                const DbError copy = *d;
                copied = copy.message();
            }
        }
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(shown, c.message);
        EXPECT_EQ(again, c.message + c.message);
        EXPECT_EQ(copied, c.message);
        EXPECT_EQ(shown.find(c.detail), std::string::npos);
        // A parenthesis would be a sign that the technical cause had been added to the message in
        // brackets.
        EXPECT_EQ(shown.find('('), std::string::npos) << shown;
        // Once, with the message it belongs to.
        const auto at = err.find(c.detail);
        EXPECT_NE(at, std::string::npos) << err;
        // The search goes on one character after the first hit, so a second copy of the detail
        // would be found.
        EXPECT_EQ(err.find(c.detail, at + 1), std::string::npos) << err;
        EXPECT_NE(err.find(c.message), std::string::npos) << err;
    }
    // An error without details writes nothing.
    testing::internal::CaptureStderr();
    // This error is built with a kind and a message but no cause, so there is nothing to log and
    // stderr must stay empty.
    const DbError plain(DbError::Kind::State, msg::notEditing());
    EXPECT_EQ(std::string(plain.what()), msg::notEditing());
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

}  // namespace
}  // namespace kavro::db
