// The layer's VFS gathers a transaction's WAL frames into one write: what a
// commit wrote is in the files when the commit returns, for a connection of
// SQLite's own VFS, for another process, and after a kill.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <string>
#include <utility>

#include "platform/db/tests/testutil.h"

namespace kavro::db {
namespace {

using test::TempDir;

TableDef def() {
    TableDef d;
    d.fields = {{"Id", FieldType::AutoInc}, {"n", FieldType::Int32}, {"m", FieldType::Memo}};
    d.indexes = {primaryIndex("id", "Id"), secondaryIndex("n", "n")};
    return d;
}

// Rows and the sum of n as a connection of the unix VFS reads them from the
// files (its own descriptors: nothing held back in this process reaches it).
std::pair<std::int64_t, std::int64_t> rawCount(const std::string& path) {
    sqlite3* db = nullptr;
    std::pair<std::int64_t, std::int64_t> out{-1, -1};
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, "unix") == SQLITE_OK) {
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT count(*), total(n) FROM data", -1, &s, nullptr) == SQLITE_OK &&
            sqlite3_step(s) == SQLITE_ROW)
            out = {sqlite3_column_int64(s, 0), static_cast<std::int64_t>(sqlite3_column_double(s, 1))};
        sqlite3_finalize(s);
    }
    sqlite3_close(db);
    return out;
}

// In a forked child, so that nothing of this process's is shared.
std::pair<std::int64_t, std::int64_t> countInChild(const std::string& path) {
    int fds[2];
    if (::pipe(fds) != 0) std::abort();
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        const auto c = rawCount(path);
        const std::int64_t v[2] = {c.first, c.second};
        _exit(::write(fds[1], v, sizeof v) == static_cast<ssize_t>(sizeof v) ? 0 : 1);
    }
    ::close(fds[1]);
    std::int64_t v[2] = {-2, -2};
    if (::read(fds[0], v, sizeof v) != static_cast<ssize_t>(sizeof v)) v[0] = v[1] = -3;
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    return {v[0], v[1]};
}

TEST(WalWrites, EveryCommitIsInTheFilesWhenItReturns) {
    TempDir dir;
    const std::string path = dir / "t.db";
    createTable(path, def());
    Table t = Table::open(path);
    std::int64_t rows = 0, sum = 0;
    const auto add = [&](int n, std::size_t memo) {
        t.append();
        t.field("n").setInteger(n);
        t.field("m").setString(std::string(memo, static_cast<char>('a' + n % 26)));
        t.post();
        ++rows;
        sum += n;
    };
    // Single-row commits, across several checkpoints (a checkpoint every
    // 1000 WAL pages) and restarts of the WAL.
    for (int i = 1; i <= 1500; ++i) {
        add(i, 10);
        if (i % 97 == 0 || i < 5) {
            ASSERT_EQ(rawCount(path), std::make_pair(rows, sum)) << "after commit " << i;
        }
    }
    EXPECT_EQ(countInChild(path), std::make_pair(rows, sum));
    // A transaction of about 2 MB of pages, more than is gathered at once;
    // nothing of it is seen before its commit.
    {
        Transaction tx(t);
        for (int i = 0; i < 500; ++i) add(i, 4000);
        EXPECT_EQ(rawCount(path), std::make_pair(rows - 500, sum - 500 * 499 / 2));
        tx.commit();
    }
    EXPECT_EQ(rawCount(path), std::make_pair(rows, sum));
    EXPECT_EQ(countInChild(path), std::make_pair(rows, sum));
    // A rolled-back transaction, then a commit.
    {
        Transaction tx(t);
        for (int i = 0; i < 100; ++i) {
            t.append();
            t.field("n").setInteger(1'000'000);
            t.field("m").setString(std::string(3000, 'z'));
            t.post();
        }
        tx.rollback();
    }
    add(7, 100);
    EXPECT_EQ(rawCount(path), std::make_pair(rows, sum));
    t.close();
    EXPECT_EQ(checkIntegrity(path), "ok");
    EXPECT_EQ(rawCount(path), std::make_pair(rows, sum));
}

// A child killed right after a commit returned keeps that commit, and a
// transaction it had not committed leaves nothing.
TEST(WalWrites, AKillAfterACommitKeepsItAndDropsTheOpenTransaction) {
    TempDir dir;
    const std::string path = dir / "t.db";
    createTable(path, def());
    const pid_t pid = ::fork();
    if (pid == 0) {
        try {
            Table t = Table::open(path);
            for (int i = 1; i <= 300; ++i) {
                t.append();
                t.field("n").setInteger(i);
                t.field("m").setString(std::string(500, 'q'));
                t.post();
            }
            auto* tx = new Transaction(t);  // never committed
            for (int i = 0; i < 400; ++i) {
                t.append();
                t.field("n").setInteger(1);
                t.field("m").setString(std::string(2000, 'r'));
                t.post();
            }
            (void)tx;
        } catch (...) {
            _exit(1);
        }
        ::kill(::getpid(), SIGKILL);
        _exit(2);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << status;
    EXPECT_EQ(rawCount(path), std::make_pair(std::int64_t{300}, std::int64_t{300 * 301 / 2}));
    Table t = Table::open(path);
    EXPECT_EQ(t.recordCount(), 300);
    t.close();
    EXPECT_EQ(checkIntegrity(path), "ok");
}

}  // namespace
}  // namespace kavro::db
