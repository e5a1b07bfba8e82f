// A process killed at any moment leaves a sound table holding every row it
// had committed.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <random>

#include "platform/db/query.h"
#include "platform/db/tests/testutil.h"

namespace kavro::db {
namespace {

using test::TempDir;

// Runs `work` in a child process that reports progress numbers through a
// pipe; kills it with SIGKILL a random while after it reported `atLeast`, and
// returns the last number it reported.
template <class Work>
std::int64_t runAndKill(Work work, std::int64_t atLeast, std::mt19937& rng) {
    // The pipe has to exist before the fork so that both processes hold its ends; each then closes
    // the end it doesn't use.
    int fds[2];
    if (::pipe(fds) != 0) std::abort();
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        // A number is written in a single write of 8 bytes, which a pipe keeps whole, so the
        // parent never reads half of one even when the kill comes in between.
        auto report = [&](std::int64_t n) {
            if (::write(fds[1], &n, sizeof n) != static_cast<ssize_t>(sizeof n)) _exit(3);
        };
        try {
            work(report);
        } catch (const std::exception& e) {
            // An exception must not leave the child's branch: it would unwind into the test's own
            // code in a second process. The exit code 1 shows up in the parent's status.
            std::fprintf(stderr, "child: %s\n", e.what());
            _exit(1);
        }
        // _exit and not return: a return would go on with the caller's test in the child and
        // destroy its TempDir while the parent still needs the folder.
        _exit(0);
    }
    ::close(fds[1]);
    // Stays -1 if the child reports nothing. With the parent's write end closed, read returns 0
    // once the child is gone, and the loop ends instead of waiting forever.
    std::int64_t last = -1, n;
    while (last < atLeast && ::read(fds[0], &n, sizeof n) == static_cast<ssize_t>(sizeof n)) last = n;
    ::usleep(static_cast<useconds_t>(rng() % 20000));
    ::kill(pid, SIGKILL);
    // After the wait no more numbers can come, so those still in the pipe are read to the end.
    // Without that the result could lag behind the last report, and "rows <= reported + 1" would
    // fail for no reason.
    int status = 0;
    ::waitpid(pid, &status, 0);
    while (::read(fds[0], &n, sizeof n) == static_cast<ssize_t>(sizeof n)) last = n;
    ::close(fds[0]);
    // A child that ended on its own was not killed at work, so the round would prove nothing.
    EXPECT_TRUE(WIFSIGNALED(status)) << "the child ended by itself: " << status;
    return last;
}

std::int64_t countRows(const std::string& dir, const std::string& table, std::int64_t* maxX = nullptr) {
    // Lives for this call only and is gone before the next round forks; an SQLite connection must
    // not be carried over a fork.
    Query q(dir);
    q.exec("SELECT count(*), max(X) FROM " + quoteTableName(table));
    EXPECT_TRUE(q.next());
    // max(X) is null on an empty table; -1 keeps "maxX == rows - 1" true for 0 rows too.
    if (maxX) *maxX = q.value(1).isNull() ? -1 : q.value(1).asInteger();
    return q.asInteger(0);
}

TEST(Crash, KilledDuringAChunkedBulkAppend) {
    TempDir dir;
    const std::string p = dir / "p.db";
    createTable(p, test::pointTableDef());
    std::mt19937 rng(7);
    constexpr int chunk = 400;
    for (int round = 0; round < 4; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const std::int64_t start = countRows(dir.path(), "p.db");
        const std::int64_t reported = runAndKill(
            [&](auto report) {
                Table t = Table::open(p);
                Transaction tx(t);
                for (std::int64_t i = start;; ++i) {
                    t.append();
                    t.field("Numer").setString("P" + std::to_string(i));
                    t.field("X").setFloat(static_cast<double>(i));
                    t.post();
                    // start is a multiple of chunk, as the previous round checked, so the commits
                    // fall on whole chunks. The report comes after the commit: a reported number
                    // is a promise that the rows are there.
                    if ((i + 1) % chunk == 0) {
                        tx.commitAndContinue();
                        report(i + 1);
                    }
                }
            },
            start + 3 * chunk, rng);
        ASSERT_EQ(checkIntegrity(p), "ok");
        std::int64_t maxX = 0;
        const std::int64_t rows = countRows(dir.path(), "p.db", &maxX);
        EXPECT_GE(rows, reported);   // every committed chunk is there
        EXPECT_EQ(rows % chunk, 0);  // and no part of an uncommitted one
        // X holds the row's running number, so 1600 rows must end at 1599; a lost row with later
        // ones kept would break this.
        EXPECT_EQ(maxX, rows - 1);
    }
    // The table still works: indexes agree with the rows.
    Table t = Table::open(p);
    // Looked up as "p0" though stored as "P0", through the index and not by a scan.
    t.setIndex("numer");
    EXPECT_TRUE(t.findKey({"p0"}));
    EXPECT_EQ(t.recordCount(), countRows(dir.path(), "p.db"));
}

TEST(Crash, KilledBetweenSinglePosts) {
    TempDir dir;
    const std::string p = dir / "p.db";
    createTable(p, test::pointTableDef());
    std::mt19937 rng(11);
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const std::int64_t start = countRows(dir.path(), "p.db");
        const std::int64_t reported = runAndKill(
            [&](auto report) {
                Table t = Table::open(p);
                for (std::int64_t i = start;; ++i) {
                    t.append();
                    t.field("Numer").setString("P" + std::to_string(i));
                    t.field("X").setFloat(static_cast<double>(i));
                    t.post();  // committed when it returns
                    report(i + 1);
                }
            },
            start + 200, rng);
        ASSERT_EQ(checkIntegrity(p), "ok");
        std::int64_t maxX = 0;
        const std::int64_t rows = countRows(dir.path(), "p.db", &maxX);
        EXPECT_GE(rows, reported);
        // With 250 reported, the file holds 250 rows, or 251 if the kill fell between the post and
        // its report.
        EXPECT_LE(rows, reported + 1);  // at most the post under way when killed
        EXPECT_EQ(maxX, rows - 1);
    }
}

TEST(Crash, KilledDuringARestructure) {
    TempDir dir;
    const std::string p = dir / "p.db";
    createTable(p, test::pointTableDef());
    {
        Table t = Table::open(p);
        Transaction tx(t);
        for (int i = 0; i < 20000; ++i) {
            t.append();
            t.field("Kod").setInteger(i);
            t.post();
        }
        tx.commit();
    }
    std::mt19937 rng(3);
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        // Waits for one finished change (report 0); the kill then falls at a random point in the
        // changes that follow.
        runAndKill(
            [&](auto report) {
                Table t = Table::open(p, OpenMode::Exclusive);
                for (int n = 0;; ++n) {
                    // The direction is taken from the file, since a kill may have left Kod in
                    // either type.
                    const bool toFloat = t.fields()[3].type == FieldType::Int32;
                    t.changeFieldType("Kod", {"Kod", toFloat ? FieldType::Float : FieldType::Int32});
                    report(n);
                }
            },
            0, rng);
        ASSERT_EQ(checkIntegrity(p), "ok");
        Table t = Table::open(p);
        EXPECT_EQ(t.recordCount(), 20000);
        // The change under way is either there whole or not at all, so both types are right, but
        // the rows and the index must agree with whichever it is.
        const FieldType k = t.fields()[3].type;
        EXPECT_TRUE(k == FieldType::Int32 || k == FieldType::Float);
        t.setIndex("kodii");
        t.last();
        EXPECT_EQ(t.field("Kod").asInteger(), 19999);
    }
}

}  // namespace
}  // namespace kavro::db
