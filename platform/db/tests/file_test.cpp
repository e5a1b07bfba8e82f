// Table files on disk: damaged and foreign files, the stock sqlite3 shell,
// locking between processes.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>

#include "platform/db/tests/testutil.h"

namespace kavro::db {
namespace {

using test::TempDir;

// Sorting is needed because a directory iterator gives its entries in no set order. Two snapshots
// of an unchanged folder then compare equal with ==. Names alone are listed, so a change of
// contents has to be checked separately.
std::vector<std::string> filesIn(const std::string& dir) {
    std::vector<std::string> out;
    for (const auto& e : std::filesystem::directory_iterator(dir)) out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
}

void fillPoints(const std::string& path, int n) {
    Table t = Table::open(path);
    // The rows are posted inside one transaction and count once commit() has run after the loop.
    // The transaction is declared after the table it refers to, so it is destroyed first. With n =
    // 50 the rows run from P0 with X 0.0 to P49 with X 24.5.
    Transaction tx(t);
    for (int i = 0; i < n; ++i) {
        t.append();
        t.field("Numer").setString("P" + std::to_string(i));
        t.field("X").setFloat(i * 0.5);
        t.post();
    }
    tx.commit();
}

TEST(Files, BadFilesGiveAClearErrorAndStayUnchanged) {
    TempDir dir;
    createTable(dir / "good.db", test::pointTableDef());
    fillPoints(dir / "good.db", 50);
    const std::string good = test::readBytes(dir / "good.db");
    // The damage below fills bytes 100 to 4095, so the file must reach beyond 4096 bytes for the
    // loop to stay in range and for later pages to remain as they were.
    ASSERT_GT(good.size(), 4096u);

    // Page 1 (the schema) overwritten past the file header.
    std::string damaged = good;
    // An SQLite file header takes the first 100 bytes and is kept, so the file still presents
    // itself as a database. The failure must come from reading the schema, not from a wrong
    // signature.
    for (std::size_t i = 100; i < 4096; ++i) damaged[i] = static_cast<char>(0x5a);
    test::writeBytes(dir / "damaged.db", damaged);
    test::writeBytes(dir / "text.db", "Numer;X;Y\n1;100.0;200.0\n");
    // SQLite itself takes a file of zero bytes for a new, empty database, so the refusal expected
    // below has to come from the layer.
    test::writeBytes(dir / "empty.db", "");
    {
        // This is a sound SQLite database that has none of the layer's own tables. It is expected
        // to count as Damaged, just like a broken file.
        sqlite3* db = nullptr;
        sqlite3_open((dir / "foreign.db").c_str(), &db);
        sqlite3_exec(db, "CREATE TABLE t (a); INSERT INTO t VALUES (1)", nullptr, nullptr, nullptr);
        sqlite3_close(db);
    }
    std::filesystem::create_directory(dir / "folder.db");

    struct Case {
        std::string file;
        DbError::Kind kind;
    };
    // A regular file that is no table gives Damaged. A folder, a missing file and a path through a
    // missing folder give NotFound.
    const Case cases[] = {
        {dir / "damaged.db", DbError::Kind::Damaged}, {dir / "text.db", DbError::Kind::Damaged},
        {dir / "empty.db", DbError::Kind::Damaged},   {dir / "foreign.db", DbError::Kind::Damaged},
        {dir / "folder.db", DbError::Kind::NotFound}, {dir / "missing.db", DbError::Kind::NotFound},
        {dir / "brak/p.db", DbError::Kind::NotFound},
    };
    const auto before = filesIn(dir.path());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // Read before the three opens, so that the one comparison after them also covers
        // checkIntegrity.
        const std::string bytes = test::readBytes(c.file);
        for (OpenMode mode : {OpenMode::Shared, OpenMode::ReadOnly, OpenMode::Exclusive}) {
            try {
                Table t = Table::open(c.file, mode);
                ADD_FAILURE() << "opened";
            } catch (const DbError& e) {
                EXPECT_EQ(e.kind(), c.kind) << e.what();
                // The text is the same for both kinds, so a caller that must tell them apart has
                // to look at kind().
                EXPECT_EQ(e.message(), "Nie można otworzyć tabeli: " + c.file);
            }
        }
        EXPECT_THROW(checkIntegrity(c.file), DbError);
        EXPECT_EQ(test::readBytes(c.file), bytes);
    }
    EXPECT_EQ(filesIn(dir.path()), before);  // no -wal, -shm or -journal left behind
}

TEST(Files, StockShellReadsATableFile) {
    if (access("/usr/bin/sqlite3", X_OK) != 0) GTEST_SKIP() << "no /usr/bin/sqlite3";
    TempDir dir;
    createTable(dir / "p.db", test::pointTableDef());
    {
        Table t = Table::open(dir / "p.db");
        // The name with Polish letters shows that text is stored as UTF-8 the shell can print. The
        // rows get the ids 1, 2 and 3 in this order, and the block closes the table before the
        // shell reads it.
        for (const char* n : {"Łąka", "b", "A"}) {
            t.append();
            t.field("Numer").setString(n);
            t.field("X").setFloat(1.25);
            t.field("Ozn").setBool(true);
            t.post();
        }
    }
    auto shell = [&](const std::string& sql) {
        // The statement stands in double quotes for the system shell, so the SQL passed here must
        // hold no double quotes, dollar signs or backquotes. Errors are merged into the output,
        // where they make the comparison fail visibly.
        const std::string cmd = "/usr/bin/sqlite3 -readonly -separator '|' '" + (dir / "p.db") + "' \"" + sql + "\" 2>&1";
        std::string out;
        FILE* p = ::popen(cmd.c_str(), "r");
        char buf[256];
        while (p && fgets(buf, sizeof buf, p)) out += buf;
        if (p) ::pclose(p);
        return out;
    };
    EXPECT_EQ(shell("SELECT Id_p, Ozn, Numer, X FROM data ORDER BY Id_p"), "1|1|Łąka|1.25\n2|1|b|1.25\n3|1|A|1.25\n");
    // Positions count from 0, so pos < 3 picks the first three fields. The size is 20 for the text
    // field and 0 for the other two.
    EXPECT_EQ(shell("SELECT name, type, size FROM kavro_fields WHERE pos < 3 ORDER BY pos"),
              "Id_p|autoinc|0\nOzn|bool|0\nNumer|text|20\n");
    EXPECT_EQ(shell("SELECT fields FROM kavro_indexes WHERE name = 'moj'"), "pomoc;sort;numer\n");
    // The shell lacks the collation, so it cannot check (or write) the
    // indexes; the layer's own check passes.
    EXPECT_EQ(checkIntegrity(dir / "p.db"), "ok");
}

// Forks a child that opens the table in `mode`, tells the parent through a
// pipe, and holds it until the parent writes to a second pipe.
class Holder {
public:
    Holder(const std::string& path, OpenMode mode) {
        if (::pipe(ready_) != 0 || ::pipe(release_) != 0) std::abort();
        // The child leaves through _exit on every path. It therefore does not return into the test
        // code, run the parent's exit handlers or flush a copy of its buffered output.
        pid_ = ::fork();
        if (pid_ == 0) {
            char c = 'x';
            try {
                Table t = Table::open(path, mode);
                // The byte is sent after the open has succeeded, so once the parent has read it
                // the child holds the table.
                if (write(ready_[1], &c, 1) != 1) _exit(2);
                // The child blocks here with the table open. When the byte arrives, the end of the
                // try block destroys the table before _exit(0).
                if (read(release_[0], &c, 1) != 1) _exit(2);
            } catch (...) {
                _exit(1);
            }
            _exit(0);
        }
        char c;
        ok_ = read(ready_[0], &c, 1) == 1;
    }
    ~Holder() { release(); }
    bool ok() const { return ok_; }
    void release() {
        // A second call does nothing because pid_ is set to -1 below. The test calls release()
        // itself and the destructor calls it again.
        if (pid_ <= 0) return;
        char c = 'x';
        if (write(release_[1], &c, 1) != 1) {
        }
        // Waiting for the child to end means its file locks are gone when release() returns. The
        // test opens the table straight afterwards and relies on this.
        int status = 0;
        ::waitpid(pid_, &status, 0);
        pid_ = -1;
        for (int fd : {ready_[0], ready_[1], release_[0], release_[1]}) ::close(fd);
    }

private:
    int ready_[2] = {-1, -1}, release_[2] = {-1, -1};
    pid_t pid_ = -1;
    bool ok_ = false;
};

TEST(Files, ExclusiveKeepsOtherProcessesAndCursorsOut) {
    TempDir dir;
    const std::string p = dir / "p.db";
    createTable(p, test::pointTableDef());
    OpenOptions quick;
    quick.busyTimeoutMs = 100;
    {
        Holder other(p, OpenMode::Exclusive);
        ASSERT_TRUE(other.ok());
        for (OpenMode mode : {OpenMode::Shared, OpenMode::ReadOnly, OpenMode::Exclusive}) {
            const auto start = std::chrono::steady_clock::now();
            try {
                Table t = Table::open(p, mode, quick);
                ADD_FAILURE() << "opened while another process holds it";
            } catch (const DbError& e) {
                EXPECT_EQ(e.kind(), DbError::Kind::Locked) << e.what();
            }
            // The caller's wait, not the default 2 s, also while the file is checked.
            EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(1900));
        }
        EXPECT_THROW(deleteTable(p), DbError);
        other.release();
        Table t = Table::open(p, OpenMode::Shared, quick);
    }
    {
        // Shared elsewhere: an exclusive open fails, a shared one works.
        Holder other(p, OpenMode::Shared);
        ASSERT_TRUE(other.ok());
        EXPECT_THROW(Table::open(p, OpenMode::Exclusive, quick), DbError);
        Table t = Table::open(p, OpenMode::Shared, quick);
        // Being able to open is not enough: the shared cursor must also be able to write while the
        // other process has the table open.
        t.append();
        t.post();
        EXPECT_THROW(deleteTable(p), DbError);
    }
    // In this process: an exclusive cursor is the only one.
    Table ex = Table::open(p, OpenMode::Exclusive);
    EXPECT_THROW(Table::open(p), DbError);
    EXPECT_THROW(ex.openAnother(), DbError);
    // The exclusive cursor must be closed before the shared one can open. The roles are then
    // reversed: an open shared cursor keeps an exclusive one out.
    ex.close();
    Table a = Table::open(p);
    EXPECT_THROW(Table::open(p, OpenMode::Exclusive), DbError);
}

}  // namespace
}  // namespace kavro::db
