// A Transaction over several table files commits all of them or none: after a
// kill at any step, a full disk at any step, or files that a power cut left
// at different commits.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/db/testsupport/faults.h"
#include "platform/db/tests/testutil.h"

namespace kavro::db {
namespace {

namespace fs = std::filesystem;
using test::TempDir;

// A point table beside its map folder: a table with an autoincrement key and
// one without (rows known only by SQLite's row id).
const std::vector<std::string> kFiles = {"t.db", "t.map/o.db", "t.map/opis.db"};

TableDef pointsDef() {
    TableDef d;
    d.fields = {{"Id_p", FieldType::AutoInc}, {"Numer", FieldType::Text, 20}, {"X", FieldType::Float}};
    d.indexes = {primaryIndex("id_p", "Id_p"), secondaryIndex("numer", "Numer")};
    return d;
}
TableDef objectsDef() {
    TableDef d;
    d.fields = {{"Id_o", FieldType::AutoInc}, {"Typ", FieldType::Text, 1}, {"Id", FieldType::Int32}};
    d.indexes = {primaryIndex("Id_o", "Id_o"), secondaryIndex("idi", "Id")};
    return d;
}
TableDef layersDef() {
    TableDef d;
    d.fields = {{"Nr", FieldType::Int32}, {"Nazwa", FieldType::Text, 250}, {"Blob", FieldType::Blob}};
    d.indexes = {primaryIndex("Nr", "Nr"), secondaryIndex("nazwai", "Nazwa")};
    return d;
}

void makeFixture(const std::string& dir) {
    fs::create_directories(dir + "/t.map");
    createTable(dir + "/t.db", pointsDef());
    createTable(dir + "/t.map/o.db", objectsDef());
    createTable(dir + "/t.map/opis.db", layersDef());
    Table p = Table::open(dir + "/t.db");
    Table o = Table::open(dir + "/t.map/o.db");
    Table l = Table::open(dir + "/t.map/opis.db");
    for (int i = 1; i <= 3; ++i) {
        p.append();
        p["Numer"].setString("P" + std::to_string(i));
        p["X"].setFloat(i * 1.5);
        p.post();
        o.append();
        o["Typ"].setString("z");
        o["Id"].setInteger(i);
        o.post();
        l.append();
        l["Nr"].setInteger(i);
        l["Nazwa"].setString("Warstwa " + std::to_string(i));
        l["Blob"].setBlob(std::string("\0\1\2", 3));
        l.post();
    }
}

// Every row of every file, with its row id.
std::string dump(const std::string& dir) {
    std::string out;
    for (const std::string& f : kFiles) {
        Table t = Table::open(dir + "/" + f);
        out += f + ":";
        for (t.first(); !t.eof(); t.next()) {
            out += " [" + std::to_string(t.rowId());
            for (int i = 0; i < t.fieldCount(); ++i) out += "|" + t.field(i).asString();
            out += "]";
        }
        out += "\n";
    }
    return out;
}

// The same without row ids and autoincrement keys, which a rolled-back or
// undone append may leave used.
std::string contents(const std::string& dir) {
    std::string out;
    for (const std::string& f : kFiles) {
        Table t = Table::open(dir + "/" + f);
        out += f + ":";
        for (t.first(); !t.eof(); t.next()) {
            out += " [";
            for (int i = 0; i < t.fieldCount(); ++i)
                if (t.fields()[static_cast<std::size_t>(i)].type != FieldType::AutoInc) out += t.field(i).asString() + "|";
            out += "]";
        }
        out += "\n";
    }
    return out;
}

void expectSound(const std::string& dir, long step) {
    for (const std::string& f : kFiles) EXPECT_EQ(checkIntegrity(dir + "/" + f), "ok") << f << ", step " << step;
}

// Appends, edits and deletes in all three files in one Transaction.
void groupEdit(const std::string& dir) {
    Table p = Table::open(dir + "/t.db");
    Table o = Table::open(dir + "/t.map/o.db");
    Table l = Table::open(dir + "/t.map/opis.db");
    Transaction tx{&p, &o, &l};
    p.append();
    p["Numer"].setString("NOWY");
    p.post();
    p.first();
    p.edit();
    p["X"].setFloat(-7.25);
    p.post();
    o.last();
    o.deleteRow();
    o.append();
    o["Typ"].setString("l");
    o["Id"].setInteger(40);
    o.post();
    l.first();
    l.deleteRow();
    l.findKey({Value(2)});
    l.edit();
    l["Nazwa"].setString("zmieniona");
    l.post();
    l.append();
    l["Nr"].setInteger(9);
    l.post();
    tx.commit();
}

// The same, with the map's files brought in by a scope that joins one open on
// the point table alone.
void nestedEdit(const std::string& dir) {
    Table p = Table::open(dir + "/t.db");
    Transaction outer(p);
    p.append();
    p["Numer"].setString("ZEWN");
    p.post();
    {
        Table o = Table::open(dir + "/t.map/o.db");
        Table l = Table::open(dir + "/t.map/opis.db");
        Transaction inner{&p, &o, &l};
        o.first();
        o.edit();
        o["Id"].setInteger(77);
        o.post();
        l.append();
        l["Nr"].setInteger(8);
        l.post();
        inner.commit();
    }
    p.last();
    p.deleteRow();
    p.first();
    p.deleteRow();
    outer.commit();
}

// Many chunks of a long job, each committed over both files.
void chunkedEdit(const std::string& dir) {
    Table p = Table::open(dir + "/t.db");
    Table o = Table::open(dir + "/t.map/o.db");
    Transaction tx{&p, &o};
    for (int i = 0; i < 3; ++i) {
        p.append();
        p["Numer"].setString("K" + std::to_string(i));
        p.post();
        o.append();
        o["Id"].setInteger(100 + i);
        o.post();
        tx.commitAndContinue();
    }
    tx.commit();
}

// One scope over all three files that writes two of them.
void twoOfThreeEdit(const std::string& dir) {
    Table p = Table::open(dir + "/t.db");
    Table o = Table::open(dir + "/t.map/o.db");
    Table l = Table::open(dir + "/t.map/opis.db");
    Transaction tx{&p, &o, &l};
    l.findKey({Value(2)});  // read, not written
    p.first();
    p.edit();
    p["Numer"].setString(l["Nazwa"].asString().substr(0, 20));
    p.post();
    o.first();
    o.deleteRow();
    tx.commit();
}

// Rows appended, then changed and deleted again in the same transaction,
// and older rows changed twice, in both files.
void touchedTwiceEdit(const std::string& dir) {
    Table p = Table::open(dir + "/t.db");
    Table o = Table::open(dir + "/t.map/o.db");
    Transaction tx{&p, &o};
    for (Table* t : {&p, &o}) {
        for (int i = 0; i < 3; ++i) {
            t->append();
            t->field(2).setInteger(50 + i);
            t->post();
        }
        t->setIndex("");
        for (const std::int64_t row : {std::int64_t{5}, std::int64_t{2}, std::int64_t{5}, std::int64_t{2}}) {
            ASSERT_TRUE(t->findRowId(row));
            t->edit();
            t->field(2).setInteger(t->field(2).asInteger() + 1);
            t->post();
        }
        ASSERT_TRUE(t->findRowId(4));
        t->deleteRow();
        ASSERT_TRUE(t->findRowId(1));
        t->deleteRow();
        t->append();
        t->field(2).setInteger(60);
        t->post();
    }
    tx.commit();
}

// One field of several point rows set at once, beside an edit of o.
void bulkFieldEdit(const std::string& dir) {
    Table p = Table::open(dir + "/t.db");
    Table o = Table::open(dir + "/t.map/o.db");
    Transaction tx{&p, &o};
    p.setFieldForRows(p.fieldIndex("X"), {3, 1, 7}, Value(-2.5));
    o.first();
    o.edit();
    o["Id"].setInteger(99);
    o.post();
    tx.commit();
}

struct EditCase {
    const char* name;
    std::function<void(const std::string&)> edit;
    bool chunked;  // states between chunks are allowed too
};

std::vector<EditCase> editCases() {
    return {{"OneScope", groupEdit, false},
            {"NestedScopes", nestedEdit, false},
            {"Chunks", chunkedEdit, true},
            {"TwoOfThreeFiles", twoOfThreeEdit, false},
            {"RowsTouchedTwice", touchedTwiceEdit, false},
            {"BulkFieldUpdate", bulkFieldEdit, false}};
}

// The states an edit may leave: before it, after it, and between its chunks.
std::vector<std::string> allowedStates(const std::string& fixture, const EditCase& c) {
    std::vector<std::string> states;
    TempDir before;
    faults::copyFolder(fixture, before.path());
    states.push_back(dump(before.path()));
    if (c.chunked) {
        for (int chunks = 1; chunks <= 3; ++chunks) {
            TempDir d;
            faults::copyFolder(fixture, d.path());
            Table p = Table::open(d / "t.db");
            Table o = Table::open(d / "t.map/o.db");
            for (int i = 0; i < chunks; ++i) {
                Transaction tx{&p, &o};
                p.append();
                p["Numer"].setString("K" + std::to_string(i));
                p.post();
                o.append();
                o["Id"].setInteger(100 + i);
                o.post();
                tx.commit();
            }
            p.close();
            o.close();
            states.push_back(dump(d.path()));
        }
    } else {
        TempDir after;
        faults::copyFolder(fixture, after.path());
        c.edit(after.path());
        states.push_back(dump(after.path()));
    }
    return states;
}

class AtomicTest : public ::testing::Test {
protected:
    void SetUp() override {
        faults::install();
        makeFixture(fixture_.path());
    }
    TempDir fixture_;
};

class AtomicSweep : public AtomicTest, public ::testing::WithParamInterface<int> {};

TEST_P(AtomicSweep, KillAtEveryStepLeavesEveryFileBeforeOrAfter) {
    {
        const EditCase c = editCases()[static_cast<std::size_t>(GetParam())];
        const std::vector<std::string> states = allowedStates(fixture_.path(), c);
        ASSERT_NE(states.front(), states.back());
        std::vector<int> seen(states.size());
        const faults::SweepResult r = faults::killSweep(
            fixture_.path(), c.edit, [&](const std::string& dir, const faults::Outcome& o) {
                const std::string now = dump(dir);
                const auto it = std::find(states.begin(), states.end(), now);
                EXPECT_NE(it, states.end()) << "step " << o.step << " left\n" << now;
                if (it != states.end()) ++seen[static_cast<std::size_t>(it - states.begin())];
                if (o.finished) {
                    EXPECT_EQ(now, states.back());
                }
                expectSound(dir, o.step);
            });
        EXPECT_TRUE(r.completed) << r.problem;
        EXPECT_GT(seen.front(), 0);
        EXPECT_GT(seen.back(), 0);
    }
}

TEST_P(AtomicSweep, FullDiskAtEveryStepIsReportedAndLeavesEveryFileBefore) {
    {
        const EditCase c = editCases()[static_cast<std::size_t>(GetParam())];
        const std::vector<std::string> states = allowedStates(fixture_.path(), c);
        int failed = 0;
        const faults::SweepResult r = faults::fullDiskSweep(
            fixture_.path(), c.edit, [&](const std::string& dir, const faults::Outcome& o) {
                const std::string now = dump(dir);
                if (o.finished) {
                    EXPECT_EQ(now, states.back()) << "step " << o.step;
                } else {
                    ++failed;
                    EXPECT_FALSE(o.error.empty()) << "step " << o.step;
                    // A failed chunk leaves the chunks before it.
                    if (c.chunked) {
                        EXPECT_NE(std::find(states.begin(), states.end(), now), states.end())
                            << "step " << o.step << " left\n" << now;
                    } else {
                        EXPECT_EQ(now, states.front()) << "step " << o.step;
                    }
                }
                expectSound(dir, o.step);
            });
        EXPECT_TRUE(r.completed) << r.problem;
        EXPECT_GT(failed, 0);
    }
}

// One scope over three files, nested scopes, a job in chunks, a scope over
// three files that writes two, rows changed more than once, and a field set
// over several rows in one statement.
INSTANTIATE_TEST_SUITE_P(Edits, AtomicSweep, ::testing::Values(0, 1, 2, 3, 4, 5),
                         [](const auto& info) { return std::string(editCases()[info.param].name); });

std::int64_t count(const std::string& path) {
    Table t = Table::open(path);
    return t.recordCount();
}

void appendTo(std::initializer_list<Table*> tables, int value) {
    Transaction tx(tables);
    for (Table* t : tables) {
        t->append();
        t->field(t->fields()[0].type == FieldType::AutoInc ? 2 : 0).setInteger(value);
        t->post();
    }
    tx.commit();
}

void copyWithWal(const std::string& from, const std::string& to) {
    fs::create_directories(fs::path(to).parent_path());
    fs::copy_file(from, to, fs::copy_options::overwrite_existing);
    if (fs::exists(from + "-wal")) fs::copy_file(from + "-wal", to + "-wal", fs::copy_options::overwrite_existing);
}

// A power cut keeps each file's WAL up to some commit: here t.db lost the
// group commit that o.db and opis.db kept, and opis.db went on to a later
// commit with o.db alone. Both are undone; the earlier one stays.
TEST_F(AtomicTest, FilesLeftAtDifferentCommitsComeBackToOneState) {
    TempDir cut;
    std::string expected;
    {
        Table p = Table::open(fixture_ / "t.db");
        Table o = Table::open(fixture_ / "t.map/o.db");
        Table l = Table::open(fixture_ / "t.map/opis.db");
        appendTo({&p, &o}, 50);  // commit k: kept everywhere
        copyWithWal(fixture_ / "t.db", cut / "t.db");
        {
            TempDir at;
            copyWithWal(fixture_ / "t.db", at / "t.db");
            copyWithWal(fixture_ / "t.map/o.db", at / "t.map/o.db");
            copyWithWal(fixture_ / "t.map/opis.db", at / "t.map/opis.db");
            expected = dump(at.path());
        }
        appendTo({&p, &o, &l}, 51);  // commit k+1: t.db loses it
        appendTo({&o, &l}, 52);      // k+2 builds on k+1 in o.db and opis.db
        copyWithWal(fixture_ / "t.map/o.db", cut / "t.map/o.db");
        copyWithWal(fixture_ / "t.map/opis.db", cut / "t.map/opis.db");
    }
    // Whichever file is opened first finds it.
    for (const std::string& first : kFiles) {
        SCOPED_TRACE(first);
        TempDir d;
        faults::copyFolder(cut.path(), d.path());
        EXPECT_GE(count(d / first), 3);
        EXPECT_EQ(dump(d.path()), expected);
        expectSound(d.path(), 0);
    }
}

// After a clean group commit the `files` entries of one file are made to
// point elsewhere; a copy of the other file, holding the tx, lies there. An
// entry that is not followed counts as a file that lacks the tx.
TEST_F(AtomicTest, FilesEntriesThatLeaveTheFolderAreNotFollowed) {
    struct Case {
        const char* name;
        std::string entry;  // in place of "../t.db"
    };
    const std::vector<Case> cases = {{"absolute", ""},
                                     {"two levels up", "../../../x.db"},
                                     {"symbolic link", "lnk.db"},
                                     {"dot parts", "./../t.db"},
                                     {"folder link", "sub/t.db"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir root;
        const std::string dir = root / "a/b/c";
        fs::create_directories(dir);
        faults::copyFolder(fixture_.path(), dir);
        std::string before;
        {
            Table p = Table::open(dir + "/t.db");
            Table o = Table::open(dir + "/t.map/o.db");
            before = std::to_string(o.recordCount());
            appendTo({&p, &o}, 60);
        }
        // The other file of the group, with the tx, outside the folder.
        fs::create_directories(root / "out");
        copyWithWal(dir + "/t.db", root / "out/t.db");
        copyWithWal(dir + "/t.db", root / "a/x.db");
        const std::string outside = test::readBytes(root / "out/t.db");
        std::string entry = c.entry.empty() ? root / "out/t.db" : c.entry;
        if (c.entry == "lnk.db") fs::create_symlink(root / "out/t.db", dir + "/t.map/lnk.db");
        if (c.entry == "sub/t.db") fs::create_directory_symlink(root / "out", dir + "/t.map/sub");
        fs::remove(dir + "/t.db");
        fs::remove(dir + "/t.db-wal");
        {
            sqlite3* db = nullptr;
            ASSERT_EQ(sqlite3_open(( dir + "/t.map/o.db").c_str(), &db), SQLITE_OK);
            sqlite3_stmt* s = nullptr;
            ASSERT_EQ(sqlite3_prepare_v2(db, "UPDATE kavro_undo SET files = replace(files, '../t.db', ?)", -1, &s,
                                         nullptr),
                      SQLITE_OK);
            sqlite3_bind_text(s, 1, entry.c_str(), -1, SQLITE_TRANSIENT);
            EXPECT_EQ(sqlite3_step(s), SQLITE_DONE);
            EXPECT_EQ(sqlite3_changes(db), 1);
            sqlite3_finalize(s);
            sqlite3_close(db);
        }
        EXPECT_EQ(std::to_string(count(dir + "/t.map/o.db")), before);
        EXPECT_EQ(test::readBytes(root / "out/t.db"), outside);
        EXPECT_FALSE(fs::exists(root / "out/t.db-shm"));
    }
}

std::int64_t undoRows(const std::string& path) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* s = nullptr;
    std::int64_t n = -1;
    if (sqlite3_prepare_v2(db, "SELECT count(*) FROM kavro_undo", -1, &s, nullptr) == SQLITE_OK &&
        sqlite3_step(s) == SQLITE_ROW)
        n = sqlite3_column_int64(s, 0);
    sqlite3_finalize(s);
    sqlite3_close(db);
    return n;
}

TEST_F(AtomicTest, OneFileWritesNoUndoLogAndManyGroupsArePruned) {
    {
        Table p = Table::open(fixture_ / "t.db");
        appendTo({&p}, 1);
    }
    EXPECT_EQ(undoRows(fixture_ / "t.db"), -1) << "a one-file transaction made the undo table";
    constexpr int kCommits = 10'000;
    std::int64_t most = 0;
    {
        Table p = Table::open(fixture_ / "t.db");
        Table o = Table::open(fixture_ / "t.map/o.db");
        for (int i = 0; i < kCommits; ++i) {
            appendTo({&p, &o}, i);
            if (i % 1000 == 999) most = std::max({most, undoRows(fixture_ / "t.db"), undoRows(fixture_ / "t.map/o.db")});
        }
        EXPECT_EQ(p.recordCount(), 3 + 1 + kCommits);
    }
    EXPECT_GT(most, 0);
    EXPECT_LT(most, kCommits / 4) << "the undo log grows with the commits";
    // The file closed first keeps the rows of its last commits (the other
    // file was not yet checkpointed); its next opening finds them complete
    // and durable, and they go.
    EXPECT_LT(undoRows(fixture_ / "t.map/o.db"), kCommits / 4);
    EXPECT_LE(undoRows(fixture_ / "t.db"), 1);
    EXPECT_EQ(count(fixture_ / "t.map/o.db"), 3 + kCommits);
    EXPECT_LE(undoRows(fixture_ / "t.map/o.db"), 1);
    EXPECT_EQ(count(fixture_ / "t.db"), 3 + 1 + kCommits);
}

// A full disk at any step of the first group commit over tables that stay
// open (the one that makes the undo table): the next group commit on them
// succeeds and keeps its undo rows, so that a file that then loses it (a
// power cut) takes it back from the others.
TEST_F(AtomicTest, OpenTablesCommitAndUndoAgainAfterAFullDisk) {
    const std::string before = contents(fixture_.path());
    std::string after;
    {
        TempDir d;
        faults::copyFolder(fixture_.path(), d.path());
        {
            Table p = Table::open(d / "t.db");
            Table o = Table::open(d / "t.map/o.db");
            Table l = Table::open(d / "t.map/opis.db");
            appendTo({&p, &o, &l}, 61);
        }
        after = contents(d.path());
    }
    ASSERT_NE(after, before);
    int failed = 0;
    for (long step = 1;; ++step) {
        SCOPED_TRACE(step);
        ASSERT_LT(step, 1000) << "the group commit never finished";
        TempDir d, cut;
        faults::copyFolder(fixture_.path(), d.path());
        bool finished = false;
        {
            Table p = Table::open(d / "t.db");
            Table o = Table::open(d / "t.map/o.db");
            Table l = Table::open(d / "t.map/opis.db");
            faults::arm(faults::Fault::DiskFull, step);
            try {
                appendTo({&p, &o, &l}, 60);
                finished = true;
            } catch (const DbError&) {
            }
            faults::disarm();
            if (finished) break;
            ++failed;
            copyWithWal(d / "t.db", cut / "t.db");
            ASSERT_NO_THROW(appendTo({&p, &o, &l}, 61));
            copyWithWal(d / "t.map/o.db", cut / "t.map/o.db");
            copyWithWal(d / "t.map/opis.db", cut / "t.map/opis.db");
            for (const std::string& f : kFiles) EXPECT_GE(undoRows(d / f), 1) << f;
        }
        EXPECT_EQ(contents(d.path()), after);
        EXPECT_EQ(contents(cut.path()), before);
        expectSound(d.path(), step);
        expectSound(cut.path(), step);
    }
    EXPECT_GT(failed, 0);
}

// A scope over all three files keeps the undo log in the files it wrote,
// and only when it wrote two or more; the files it only read are not written.
TEST_F(AtomicTest, UndoRowsOnlyInTheFilesAGroupWrote) {
    struct Case {
        const char* name;
        std::vector<bool> writes;  // t.db, o.db, opis.db
    };
    const std::vector<Case> cases = {{"none", {false, false, false}},
                                     {"one", {false, true, false}},
                                     {"two", {true, false, true}},
                                     {"all", {true, true, true}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir d;
        faults::copyFolder(fixture_.path(), d.path());
        std::vector<std::string> walBefore;
        for (const std::string& f : kFiles) walBefore.push_back(test::readBytes(d / (f + "-wal")));
        int written = 0;
        {
            Table p = Table::open(d / "t.db");
            Table o = Table::open(d / "t.map/o.db");
            Table l = Table::open(d / "t.map/opis.db");
            std::vector<Table*> tables = {&p, &o, &l};
            Transaction tx{&p, &o, &l};
            for (std::size_t i = 0; i < tables.size(); ++i) {
                tables[i]->first();
                if (!c.writes[i]) continue;
                tables[i]->deleteRow();
                ++written;
            }
            tx.commit();
            for (std::size_t i = 0; i < tables.size(); ++i)
                EXPECT_EQ(tables[i]->recordCount(), c.writes[i] ? 2 : 3) << kFiles[i];
            for (std::size_t i = 0; i < tables.size(); ++i) {
                const std::int64_t rows = undoRows(d / kFiles[i]);
                if (c.writes[i] && written >= 2) {
                    EXPECT_EQ(rows, 1) << kFiles[i];
                } else {
                    EXPECT_EQ(rows, -1) << kFiles[i] << " got an undo table";
                }
                if (!c.writes[i]) {
                    EXPECT_EQ(test::readBytes(d / (kFiles[i] + "-wal")), walBefore[i]) << kFiles[i] << " was written";
                }
            }
        }
    }
}

// A scope that joins an open one commits nothing by itself, the files it
// brought included; the outer rollback takes everything back.
TEST_F(AtomicTest, JoinedScopeCommitsWithTheOuterOne) {
    for (bool outerCommits : {true, false}) {
        SCOPED_TRACE(outerCommits ? "outer commits" : "outer rolls back");
        TempDir d;
        faults::copyFolder(fixture_.path(), d.path());
        Table p = Table::open(d / "t.db");
        Table o = Table::open(d / "t.map/o.db");
        {
            Transaction outer(p);
            {
                Transaction inner{&p, &o};
                o.append();
                o.post();
                inner.commit();
            }
            // Another connection sees nothing of it yet.
            sqlite3* db = nullptr;
            sqlite3_open_v2((d / "t.map/o.db").c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
            sqlite3_stmt* s = nullptr;
            sqlite3_prepare_v2(db, "SELECT count(*) FROM data", -1, &s, nullptr);
            ASSERT_EQ(sqlite3_step(s), SQLITE_ROW);
            EXPECT_EQ(sqlite3_column_int(s, 0), 3);
            sqlite3_finalize(s);
            sqlite3_close(db);
            if (outerCommits) outer.commit();
        }
        EXPECT_EQ(o.recordCount(), outerCommits ? 4 : 3);
    }
}

}  // namespace
}  // namespace kavro::db
