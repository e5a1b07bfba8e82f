// Syncs at opening, reading and closing a table: a close syncs what was
// committed through it and not yet durable, and nothing else.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/db/testsupport/faults.h"
#include "platform/db/tests/testutil.h"

namespace kavro::db {
namespace {

using test::TempDir;

TableDef closeSyncDef() {
    TableDef d;
    d.fields = {{"Id", FieldType::AutoInc}, {"v", FieldType::Int32}};
    d.indexes = {primaryIndex("Id", "Id")};
    return d;
}

void appendRow(Table& t, int v) {
    Transaction tx(t);
    t.append();
    t["v"].setInteger(v);
    t.post();
    tx.commit();
}

// Both tables get a row in one commit over the two files (it keeps the undo
// log's rows in each).
void appendToBoth(Table& a, Table& b, int v) {
    Transaction tx({&a, &b});
    for (Table* t : {&a, &b}) {
        t->append();
        (*t)["v"].setInteger(v);
        t->post();
    }
    tx.commit();
}

long readAll(Table& t) {
    long sum = 0;
    for (t.first(); !t.eof(); t.next()) sum += static_cast<long>(t["v"].asInteger());
    return sum;
}

// Two tables in a folder: rows committed one file at a time and over both,
// every file closed since. The file closed first kept the undo log's rows of
// the commits over both (the other file was not yet durable then).
struct Folder {
    TempDir dir;
    std::string a = dir / "a.db", b = dir / "b.db";
    explicit Folder(bool settle = true) {
        createTable(a, closeSyncDef());
        createTable(b, closeSyncDef());
        {
            Table ta = Table::open(a), tb = Table::open(b);
            appendRow(ta, 1);
            appendToBoth(ta, tb, 2);
            appendToBoth(ta, tb, 3);
        }
        // Its next opening finds them complete and durable: they go.
        if (settle) Table::open(b).close();
    }
};

TEST(CloseSync, OpeningReadingAndClosingWhatNothingWasWrittenThroughSyncsNothing) {
    faults::install();
    struct Case {
        const char* name;
        void (*run)(const Folder& f);
    };
    const Case cases[] = {
        {"a file never written", [](const Folder& f) {
             const std::string c = f.dir / "c.db";
             createTable(c, closeSyncDef());
             faults::resetCount();
             Table t = Table::open(c);
             EXPECT_EQ(readAll(t), 0);
         }},
        {"a file of commits over several files", [](const Folder& f) {
             Table t = Table::open(f.a);
             EXPECT_EQ(readAll(t), 6);
         }},
        {"both files of those commits, open together", [](const Folder& f) {
             Table ta = Table::open(f.a), tb = Table::open(f.b);
             EXPECT_EQ(readAll(ta) + readAll(tb), 11);
         }},
        {"a second cursor, closed while the first stays", [](const Folder& f) {
             Table t = Table::open(f.a);
             {
                 Table other = t.openAnother();
                 EXPECT_EQ(readAll(other), 6);
             }
             EXPECT_EQ(readAll(t), 6);
         }},
        {"read-only", [](const Folder& f) {
             Table t = Table::open(f.a, OpenMode::ReadOnly);
             EXPECT_EQ(readAll(t), 6);
         }},
        {"exclusive", [](const Folder& f) {
             Table t = Table::open(f.a, OpenMode::Exclusive);
             EXPECT_EQ(readAll(t), 6);
         }},
        {"a transaction rolled back", [](const Folder& f) {
             Table t = Table::open(f.a);
             Transaction tx(t);
             t.append();
             t["v"].setInteger(100);
             t.post();
             tx.rollback();
             EXPECT_EQ(readAll(t), 6);
         }},
        {"a second opening after a write that was made durable", [](const Folder& f) {
             {
                 Table t = Table::open(f.a);
                 appendRow(t, 10);
             }
             faults::resetCount();
             Table t = Table::open(f.a);
             EXPECT_EQ(readAll(t), 16);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Folder f;
        faults::resetCount();
        c.run(f);
        EXPECT_EQ(faults::syncs(), 0);
    }
}

// The undo log's rows that have become durable go at the next close of
// their file, a write of its own; then nothing is left to write.
TEST(CloseSync, TheUndoLogsDurableRowsGoOnceAtAClose) {
    faults::install();
    struct Case {
        const char* name;
        bool flushed;  // made durable by flushBuffers in this opening, or left by an earlier one
    };
    for (const Case& c : {Case{"left by an earlier opening", false}, Case{"flushed in this opening", true}}) {
        SCOPED_TRACE(c.name);
        Folder f(c.flushed);
        {
            Table ta = Table::open(f.a), tb = Table::open(f.b);
            if (c.flushed) {
                appendToBoth(ta, tb, 10);
                ta.flushBuffers();
                tb.flushBuffers();
            }
            faults::resetCount();
            EXPECT_EQ(readAll(ta) + readAll(tb), c.flushed ? 31 : 11);
        }
        // In each file with rows to go (b; a too when it flushed its own):
        // the new header of the WAL, then the WAL and the file.
        EXPECT_EQ(faults::syncs(), c.flushed ? 2 * 3 : 3);
        faults::resetCount();
        {
            Table ta = Table::open(f.a), tb = Table::open(f.b);
            (void)readAll(ta);
            (void)readAll(tb);
        }
        EXPECT_EQ(faults::syncs(), 0);
    }
}

TEST(CloseSync, AWriteIsSyncedAtTheClose) {
    faults::install();
    struct Case {
        const char* name;
        bool group;
    };
    for (const Case& c : {Case{"one file", false}, Case{"a commit over two files", true}}) {
        SCOPED_TRACE(c.name);
        Folder f;
        Table ta = Table::open(f.a), tb = Table::open(f.b);
        if (c.group)
            appendToBoth(ta, tb, 10);
        else
            appendRow(ta, 10);
        faults::resetCount();
        ta.close();
        // The WAL, then the table file with the WAL's pages in it.
        EXPECT_EQ(faults::syncs(), 2);
        faults::resetCount();
        tb.close();
        // The last file of a commit over several files also lets the undo
        // log's rows go: the WAL's new header, then the WAL and the file again.
        EXPECT_EQ(faults::syncs(), c.group ? 2 + 3 : 0);
        Table again = Table::open(f.a);
        EXPECT_EQ(readAll(again), 16);
    }
}

// A commit large enough to set off a checkpoint in each file has put its
// rows into both files (not only their WALs) before it returns: their
// checkpoints are held until both committed, then run side by side. A later
// commit of one file alone checkpoints as before.
TEST(CloseSync, ALargeCommitOverTwoFilesCheckpointsBoth) {
    TableDef def;
    def.fields = {{"Id", FieldType::AutoInc}, {"b", FieldType::Blob}};
    def.indexes = {primaryIndex("Id", "Id")};
    TempDir dir;
    const std::string a = dir / "a.db", b = dir / "b.db";
    createTable(a, def);
    createTable(b, def);
    const std::string bytes(3000, 'x');
    // Rows of more pages than the WAL takes before a checkpoint.
    const auto fill = [&](Table& t) { t.appendRows(1200, [&](int) { t["b"].setBlob(bytes); }); };
    // The rows in the file alone, read from a copy without its WAL.
    int copies = 0;
    const auto rowsInFile = [&](const std::string& path) {
        const std::string copy = dir / ("copy" + std::to_string(copies++) + ".db");
        std::filesystem::copy_file(path, copy);
        return Table::open(copy, OpenMode::ReadOnly).recordCount();
    };
    Table ta = Table::open(a), tb = Table::open(b);
    {
        Transaction tx({&ta, &tb});
        fill(ta);
        fill(tb);
        tx.commit();
    }
    EXPECT_EQ(rowsInFile(a), 1200);
    EXPECT_EQ(rowsInFile(b), 1200);
    {
        Transaction tx(ta);
        fill(ta);
        tx.commit();
    }
    EXPECT_EQ(rowsInFile(a), 2400);
    {
        Transaction tx({&ta, &tb});
        fill(tb);
        tx.commit();
    }
    EXPECT_EQ(rowsInFile(b), 2400);
}

}  // namespace
}  // namespace kavro::db
