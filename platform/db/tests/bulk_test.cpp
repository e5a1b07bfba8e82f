// Setting one field over many rows at once, and reading chosen fields of
// every row.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/db/tests/testutil.h"

namespace kavro::db {
namespace {

using test::TempDir;

// Every field of every row in row-id order, one line a row.
std::string dumpRows(const Table& shared) {
    Table t = shared.openAnother(OpenMode::ReadOnly);
    t.setIndex("");
    std::string out;
    for (t.first(); !t.eof(); t.next()) {
        out += std::to_string(t.rowId());
        for (int i = 0; i < t.fieldCount(); ++i) out += "|" + (t.field(i).isNull() ? "-" : t.field(i).asString());
        out += "\n";
    }
    return out;
}

// 1,200 points; Ozn true on every fifth, blank on every seventh, false else.
void fillPoints(Table& t) {
    t.appendRows(1200, [&](int k) {
        const int row = k + 1;
        t.field("Numer").setString(row % 11 == 0 ? "abc" : "P" + std::to_string(row));
        t.field("X").setFloat(row * 0.5);
        t.field("Kod").setInteger(row % 3);
        if (row % 5 == 0) t.field("Ozn").setBool(true);
        else if (row % 7 != 0) t.field("Ozn").setBool(false);
    });
}

// Rows of every index in its order, one list of row ids a line.
std::string indexOrders(const std::string& path) {
    Table t = Table::open(path, OpenMode::ReadOnly);
    std::string out;
    for (const IndexDef& ix : t.indexes()) {
        t.setIndex(ix.primary ? "" : ix.name);
        out += ix.name + ":";
        for (t.first(); !t.eof(); t.next()) out += " " + std::to_string(t.rowId());
        out += "\n";
    }
    return out;
}

// A load large enough to be sorted in runs: indexes dropped and made again
// inside a transaction hold what indexes kept row by row hold, the file
// passes its check, later savepoints of the transaction still roll back
// their part, and a rollback brings the indexes back.
TEST(Bulk, IndexesMadeAgainAfterALoadHoldWhatRowByRowIndexesHold) {
    TempDir dir;
    const std::string kept = dir / "kept.db", made = dir / "made.db";
    createTable(kept, test::pointTableDef());
    createTable(made, test::pointTableDef());
    constexpr int kRows = 60'000;
    const auto fill = [](Table& t) {
        return [&t](int k) {
            static const char* const names[] = {"Ąb", "ab", "AB", "źdźbło", "Zz", "P"};
            t.field("Numer").setString(std::string(names[k % 6]) + std::to_string((k * 7919) % 1000));
            t.field("X").setFloat(static_cast<double>((static_cast<std::int64_t>(k) * 104729) % 65536) / 7);
            t.field("Y").setFloat(static_cast<double>(k % 97));
            t.field("Kod").setInteger(k % 13);
            t.field("Warstwa").setInteger(k % 3);
            t.field("pomoc").setInteger(k % 2);
            t.field("sort").setInteger((k * 31) % 101);
            if (k % 4 == 0) t.field("wyb").setInteger(1);
            if (k % 5 != 0) t.field("Ozn").setBool(k % 2 == 0);
        };
    };
    {
        Table t = Table::open(kept);
        Transaction tx(t);
        t.appendRows(kRows, fill(t));
        tx.commit();
    }
    const std::string indexesBefore = indexOrders(made);
    {
        Table t = Table::open(made);
        Transaction tx(t);
        t.dropSecondaryIndexes();
        t.appendRows(kRows, fill(t));
        t.rebuildSecondaryIndexes();
    }
    EXPECT_EQ(indexOrders(made), indexesBefore);
    EXPECT_EQ(checkIntegrity(made), "ok");
    {
        Table t = Table::open(made);
        Transaction tx(t);
        t.dropSecondaryIndexes();
        t.appendRows(kRows, fill(t));
        t.rebuildSecondaryIndexes();
        {
            Transaction inner(t);
            t.appendRows(3, fill(t));
        }
        Transaction inner(t);
        t.appendRows(1, fill(t));
        inner.commit();
        tx.commit();
    }
    {
        Table t = Table::open(kept);
        t.appendRows(1, fill(t));
    }
    EXPECT_EQ(indexOrders(made), indexOrders(kept));
    EXPECT_EQ(checkIntegrity(made), "ok");
    Table t = Table::open(made, OpenMode::ReadOnly);
    EXPECT_EQ(t.recordCount(), kRows + 1);
}

// Row ids given out of order, twice, and some that no row has.
std::vector<std::int64_t> someRows() {
    std::vector<std::int64_t> ids;
    for (std::int64_t id = 1200; id >= 1; id -= 2) ids.push_back(id);
    for (std::int64_t id = 1; id <= 90; id += 9) ids.push_back(id);
    ids.insert(ids.end(), {5000, 0, -3, 600});
    return ids;
}

// The same rows written by edit() and post() one by one, on another table,
// and by setFieldForRows: the files hold the same rows and the count is of
// the rows whose value changed.
TEST(Bulk, SetFieldForRowsWritesWhatEditingEachRowWould) {
    struct Case {
        const char* field;
        Value value;
    };
    const Case cases[] = {
        {"Ozn", Value(true)},
        {"Ozn", Value()},                              // blank
        {"X", Value("2.5")},                           // text made a number
        {"Kod", Value(1)},                             // already 1 on every third row
        {"Numer", Value("ABC")},                       // not equal to "abc": case counts
        {"Numer", Value(std::string(30, 'z'))},        // cut to the width
    };
    TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " = " + c.value.asString());
        for (const char* name : {"each.db", "bulk.db"}) {
            deleteTable(dir / name);
            createTable(dir / name, test::pointTableDef());
        }
        Table each = Table::open(dir / "each.db"), bulk = Table::open(dir / "bulk.db");
        fillPoints(each);
        fillPoints(bulk);
        std::int64_t expected = 0;
        each.setIndex("");
        std::vector<std::int64_t> ids = someRows();
        std::sort(ids.begin(), ids.end());
        ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
        for (std::int64_t id : ids) {
            if (!each.findRowId(id)) continue;
            const Value before = each.field(c.field).value();
            each.edit();
            each.field(c.field).setValue(c.value);
            each.post();
            expected += each.field(c.field).value() == before ? 0 : 1;
        }
        EXPECT_EQ(bulk.setFieldForRows(bulk.fieldIndex(c.field), someRows(), c.value), expected);
        EXPECT_EQ(dumpRows(bulk), dumpRows(each));
        EXPECT_EQ(bulk.setFieldForRows(bulk.fieldIndex(c.field), someRows(), c.value), 0) << "written twice";
    }
}

// Cursors of the file see the new values at once: on their row, and in the
// order of an index on the field; the writing cursor posts its edit first
// and stays on its row; the values are in the file.
TEST(Bulk, SetFieldForRowsIsSeenByEveryCursor) {
    TempDir dir;
    createTable(dir / "p.db", test::pointTableDef());
    {
        Table t = Table::open(dir / "p.db");
        fillPoints(t);
        Table onRow = t.openAnother();
        ASSERT_TRUE(onRow.findRowId(14));
        EXPECT_TRUE(onRow.field("Ozn").isNull());
        Table marked = t.openAnother();
        marked.setIndex("oznn");
        marked.setRange({true}, {true});
        EXPECT_EQ(marked.recordCount(), 240);
        t.setIndex("");
        ASSERT_TRUE(t.findRowId(2));
        t.edit();
        t.field("Numer").setString("edited");
        EXPECT_EQ(t.setFieldForRows(t.fieldIndex("Ozn"), {14, 2, 3, 10}, Value(true)), 3);
        EXPECT_EQ(t.state(), Table::State::Browse);
        EXPECT_EQ(t.rowId(), 2);
        EXPECT_EQ(t.field("Numer").asString(), "edited");
        EXPECT_TRUE(t.field("Ozn").asBool());
        EXPECT_TRUE(onRow.field("Ozn").asBool());
        EXPECT_EQ(marked.recordCount(), 243);
        EXPECT_TRUE(marked.findKey({true, 3}));
    }
    Table again = Table::open(dir / "p.db", OpenMode::ReadOnly);
    again.setIndex("oznn");
    again.setRange({true}, {true});
    EXPECT_EQ(again.recordCount(), 243);
    ASSERT_TRUE(again.findRowId(2));
    EXPECT_EQ(again.field("Numer").asString(), "edited");
}

// A failure leaves every row as it was: a key violation in the second
// statement takes back the first one, inside a transaction only this call's
// part; a transaction rolled back takes back a call that succeeded; values
// that do not fit are refused before anything is written.
TEST(Bulk, SetFieldForRowsIsAllOrNothing) {
    TempDir dir;
    TableDef d;
    d.fields = {{"Nr", FieldType::Int32}, {"s16", FieldType::Int16}, {"need", FieldType::Int32, 0, true},
                {"Nazwa", FieldType::Text, 10}};
    d.indexes = {primaryIndex("nr", "Nr")};
    createTable(dir / "t.db", d);
    Table t = Table::open(dir / "t.db");
    t.appendRows(600, [&](int k) {
        t.field("Nr").setInteger(k + 1);
        t.field("need").setInteger(k);
    });
    // Only rows 1 and 600 stay: the first batch of row ids changes row 1
    // alone, the second one would give row 600 the same key.
    {
        Table del = t.openAnother();
        Transaction tx(del);
        for (std::int64_t id = 2; id < 600; ++id) {
            ASSERT_TRUE(del.findRowId(id));
            del.deleteRow();
        }
        tx.commit();
    }
    std::vector<std::int64_t> ids;
    for (std::int64_t id = 1; id <= 600; ++id) ids.push_back(id);
    const int nr = t.fieldIndex("Nr");
    const auto keyViolation = [&] {
        try {
            t.setFieldForRows(nr, ids, Value(7));
            ADD_FAILURE() << "no key violation";
        } catch (const DbError& e) {
            EXPECT_EQ(e.kind(), DbError::Kind::KeyViolation);
        }
    };
    const std::string before = dumpRows(t);
    keyViolation();
    EXPECT_EQ(dumpRows(t), before);
    {
        Transaction tx(t);
        ASSERT_TRUE(t.findRowId(600));
        t.edit();
        t.field("Nazwa").setString("w tx");
        t.post();
        const std::string inTx = dumpRows(t);
        keyViolation();
        EXPECT_EQ(dumpRows(t), inTx);
        EXPECT_EQ(t.setFieldForRows(t.fieldIndex("s16"), ids, Value(5)), 2);
        tx.commit();
    }
    const std::string committed = dumpRows(t);
    EXPECT_NE(committed.find("|5|0|-\n"), std::string::npos) << committed;
    EXPECT_NE(committed.find("|w tx\n"), std::string::npos) << committed;
    {
        Transaction tx(t);
        EXPECT_EQ(t.setFieldForRows(t.fieldIndex("s16"), ids, Value(6)), 2);
        EXPECT_NE(dumpRows(t), committed);
    }
    EXPECT_EQ(dumpRows(t), committed);
    struct Refusal {
        const char* field;
        Value value;
        DbError::Kind kind;
    };
    const Refusal refusals[] = {{"s16", Value(40000), DbError::Kind::Range},
                                {"s16", Value("x"), DbError::Kind::Conversion},
                                {"need", Value(), DbError::Kind::Required}};
    for (const Refusal& r : refusals) {
        SCOPED_TRACE(r.field);
        try {
            t.setFieldForRows(t.fieldIndex(r.field), ids, r.value);
            ADD_FAILURE() << "not refused";
        } catch (const DbError& e) {
            EXPECT_EQ(e.kind(), r.kind);
        }
        EXPECT_EQ(dumpRows(t), committed);
    }
    EXPECT_THROW(t.setFieldForRows(99, ids, Value(1)), DbError);
    t.close();
    Table ro = Table::open(dir / "t.db", OpenMode::ReadOnly);
    try {
        ro.setFieldForRows(nr, {1}, Value(3));
        ADD_FAILURE() << "written through a read-only cursor";
    } catch (const DbError& e) {
        EXPECT_EQ(e.kind(), DbError::Kind::ReadOnly);
    }
    EXPECT_EQ(dumpRows(ro), committed);
}

// Every row in row-id order, past the cursor's index and range, with the
// chosen fields (blanks as blanks), the rows of an open transaction
// included; the cursor stays where it was and `visit` may read through
// other cursors.
TEST(Bulk, ReadFieldsVisitsEveryRowInRowIdOrder) {
    TempDir dir;
    createTable(dir / "p.db", test::pointTableDef());
    Table t = Table::open(dir / "p.db");
    fillPoints(t);
    Transaction tx(t);
    Table w = t.openAnother();
    w.append();
    w.field("Numer").setString("new");
    w.post();
    const std::int64_t added = w.rowId();
    ASSERT_TRUE(w.findRowId(3));
    w.deleteRow();
    t.setIndex("numer");
    t.setRange({"P1"}, {"P2"});
    ASSERT_TRUE(t.findKey({"P15"}));
    const std::int64_t at = t.rowId();
    Table other = t.openAnother(OpenMode::ReadOnly);
    std::vector<std::int64_t> seen;
    std::string expected, got;
    t.readFields({t.fieldIndex("Numer"), t.fieldIndex("Ozn")}, [&](std::int64_t id, const std::vector<Value>& v) {
        seen.push_back(id);
        ASSERT_EQ(v.size(), 2u);
        ASSERT_TRUE(other.findRowId(id));
        expected += other.field("Numer").value().asString() +
                    (other.field("Ozn").isNull() ? "-" : other.field("Ozn").value().asString());
        got += v[0].asString() + (v[1].isNull() ? "-" : v[1].asString());
    });
    ASSERT_EQ(seen.size(), 1200u);
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
    EXPECT_EQ(std::count(seen.begin(), seen.end(), 3), 0);
    EXPECT_EQ(seen.back(), added);
    EXPECT_EQ(got, expected);
    EXPECT_NE(got.find("P14-"), std::string::npos);
    EXPECT_EQ(t.rowId(), at);
    EXPECT_TRUE(t.hasRange());
    EXPECT_THROW(t.readFields({42}, [](std::int64_t, const std::vector<Value>&) {}), DbError);
}

}  // namespace
}  // namespace kavro::db
