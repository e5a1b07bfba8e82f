// Appending, editing, deleting, field types and transactions.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>
#include <limits>

#include "platform/db/tests/testutil.h"

namespace kavro::db {
namespace {

using test::TempDir;

// The one definition behind the type tests. "need" is the only required field, so a row can't be
// posted until it is set, and the primary key on "Id" lets a test find a row again by the number
// it was given. "t" is the only field here with a length, 5, counted in characters.
TableDef allTypes() {
    TableDef d;
    d.fields = {{"Id", FieldType::AutoInc}, {"s16", FieldType::Int16},  {"s32", FieldType::Int32},
                {"f", FieldType::Float},    {"ok", FieldType::Bool},    {"t", FieldType::Text, 5},
                {"m", FieldType::Memo},     {"b", FieldType::Blob},     {"d", FieldType::Date},
                {"need", FieldType::Int32, 0, true}};
    d.indexes = {primaryIndex("id", "Id")};
    return d;
}

// The first row holds a value in each field, the second leaves blank what may be blank. Both are
// written through one Table and read through another, so what is compared comes from the file and
// not from the cursor that set it.
TEST(Write, ValuesRoundTripThroughAFileWithTheirTypes) {
    TempDir dir;
    createTable(dir / "t.db", allTypes());
    // Declared outside the block because the table that assigns it is closed before the key is
    // looked up.
    std::int64_t id;
    {
        Table t = Table::open(dir / "t.db");
        t.append();
        // The lowest Int16 and, next, the highest Int32, so an end of each range is stored and
        // read back.
        t.field("s16").setInteger(-32768);
        t.field("s32").setInteger(2147483647);
        // As a double this sum is 0.30000000000000004 and not 0.3. The exact comparison and the
        // text check below both fail if a digit is lost on the way.
        t.field("f").setFloat(0.1 + 0.2);
        t.field("ok").setBool(false);
        t.field("t").setString("żółwie!");  // 7 characters: cut to 5
        t.field("m").setString(std::string(10000, 'x'));
        // The length has to be passed: the literal begins with a zero byte, and without the 4 the
        // string would end there and be empty.
        t.field("b").setBlob(std::string("\0\1\2\xff", 4));
        t.field("d").setDate({2024, 2, 29});
        t.field("need").setInteger(1);
        t.post();
        // Read after the post, when the row has its autoincrement value and the cursor still
        // stands on it.
        id = t.field("Id").asInteger();
        t.append();  // the blank row: every field but the required one blank
        t.field("need").setInteger(2);
        t.post();
    }
    Table t = Table::open(dir / "t.db", OpenMode::ReadOnly);
    ASSERT_TRUE(t.findKey({id}));
    EXPECT_EQ(t.field("s16").asInteger(), -32768);
    EXPECT_EQ(t.field("s32").asInteger(), 2147483647);
    EXPECT_EQ(t.field("f").asFloat(), 0.1 + 0.2);
    EXPECT_EQ(t.field("f").asString(), "0.30000000000000004");
    // A stored false must differ from a blank. asBool() gives false for both, so isNull() here and
    // the text "False" are what tell them apart.
    EXPECT_FALSE(t.field("ok").isNull());
    EXPECT_FALSE(t.field("ok").asBool());
    EXPECT_EQ(t.field("ok").asString(), "False");
    EXPECT_EQ(t.field("t").asString(), "żółwi");
    EXPECT_EQ(t.field("m").asString().size(), 10000u);
    EXPECT_EQ(t.field("b").asString(), std::string("\0\1\2\xff", 4));
    EXPECT_EQ(t.field("d").asDate(), (Date{2024, 2, 29}));
    EXPECT_EQ(t.field("d").asString(), "2024-02-29");
    // From the first row to the blank one, which was appended after it and follows it by "Id".
    t.next();
    for (const char* f : {"s16", "s32", "f", "ok", "t", "m", "b", "d"}) {
        SCOPED_TRACE(f);
        EXPECT_TRUE(t.field(f).isNull());
    }
    // A blank logical is neither true nor false.
    EXPECT_FALSE(t.field("ok").asBool());
    EXPECT_EQ(t.field("ok").asString(), "");
}

// A refused value must leave the row open for editing: the same appended row goes through all the
// refusals, then takes good values and is posted at the end.
TEST(Write, RefusesValuesThatDoNotFit) {
    Table t = Table::createInMemory(allTypes());
    t.append();
    struct Case {
        const char* field;
        Value value;
        DbError::Kind kind;
    };
    // Range is for a number that can be read but is too big or small: 32768 is one above the Int16
    // maximum of 32767, -32769 one below its minimum. Conversion is for what can't be read as the
    // type at all: "12a" has a letter after the digits, "1,5" a decimal comma, and 2023 had no 29
    // February.
    const Case cases[] = {
        {"s16", 32768, DbError::Kind::Range},
        {"s16", -32769, DbError::Kind::Range},
        {"s32", 2147483648LL, DbError::Kind::Range},
        {"s32", -1e12, DbError::Kind::Range},
        {"s32", "12a", DbError::Kind::Conversion},
        {"f", "1,5", DbError::Kind::Conversion},
        {"f", std::numeric_limits<double>::quiet_NaN(), DbError::Kind::Conversion},
        {"ok", "maybe", DbError::Kind::Conversion},
        {"d", "2023-02-29", DbError::Kind::Conversion},
        {"b", 5, DbError::Kind::Conversion},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        try {
            t.field(c.field).setValue(c.value);
            // ADD_FAILURE notes the failure and goes on, so one accepted value doesn't hide the
            // cases after it.
            ADD_FAILURE() << "accepted " << c.value.asString();
        } catch (const DbError& e) {
            EXPECT_EQ(e.kind(), c.kind);
            // The message has to name the field, whichever kind of error it is.
            EXPECT_NE(e.message().find(c.field), std::string::npos) << e.message();
        }
    }
    // Text that reads as a value of the field's type is taken.
    t.field("s16").setString(" 12 ");
    t.field("f").setString("-2.5e3");
    t.field("ok").setString("True");
    // The number becomes the text "123456" and is then cut to the field's 5 characters, giving
    // "12345".
    t.field("t").setInteger(123456);
    EXPECT_EQ(t.field("s16").asInteger(), 12);
    EXPECT_EQ(t.field("f").asFloat(), -2500.0);
    EXPECT_TRUE(t.field("ok").asBool());
    EXPECT_EQ(t.field("t").asString(), "12345");
    // A required field left blank fails the post, which can be mended.
    try {
        t.post();
        ADD_FAILURE() << "posted without the required field";
    } catch (const DbError& e) {
        EXPECT_EQ(e.kind(), DbError::Kind::Required);
        EXPECT_EQ(e.message(), "Pole need musi mieć wartość");
    }
    // The failed post keeps the row and its values in Append, so setting the one missing field is
    // enough to post it. The 0 set next counts as a value, not as a blank.
    EXPECT_EQ(t.state(), Table::State::Append);
    t.field("need").setInteger(0);
    t.post();
    EXPECT_EQ(t.recordCount(), 1);
}

// setInteger, setFloat and setString take what setValue takes of the same
// value, or refuse it alike: ranges at their ends, texts cut by characters
// (a field of 5 holds 5 two-byte letters), values of another type
// converted. Appended many at a time into a file, the rows read back the same.
TEST(Write, TypedSettersTakeWhatSetValueTakes) {
    // Tells which setter a case goes through, and so which one of integer, number and text is
    // read. The other two are fillers.
    enum class By { Integer, Float, String };
    struct Case {
        const char* field;
        By by;
        long long integer;
        double number;
        const char* text;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // No expected results are listed. What setValue does with a case is the reference, and the
    // typed setter must match it, whether that is a value or an error. The text in \x escapes is
    // six letters of two bytes: cutting by characters keeps five letters, 10 bytes, while cutting
    // by bytes would split the third letter.
    const Case cases[] = {
        {"s16", By::Integer, 32767, 0, ""},         {"s16", By::Integer, -32768, 0, ""},
        {"s16", By::Integer, 32768, 0, ""},         {"s16", By::Integer, -32769, 0, ""},
        {"s32", By::Integer, 2147483647LL, 0, ""},  {"s32", By::Integer, -2147483648LL, 0, ""},
        {"s32", By::Integer, 2147483648LL, 0, ""},  {"Id", By::Integer, 2147483648LL, 0, ""},
        {"f", By::Integer, 7, 0, ""},               {"ok", By::Integer, 2, 0, ""},
        {"t", By::Integer, 1234567, 0, ""},         {"f", By::Float, 0, -0.0, ""},
        {"f", By::Float, 0, 1e300, ""},             {"f", By::Float, 0, nan, ""},
        {"s32", By::Float, 0, 2.5, ""},             {"t", By::Float, 0, 0.125, ""},
        {"t", By::String, 0, 0, "abcde"},           {"t", By::String, 0, 0, "abcdef"},
        {"t", By::String, 0, 0, "\xc4\x85\xc4\x99\xc5\x9b\xc4\x87\xc5\xbc\xc5\xba"},
        {"t", By::String, 0, 0, ""},                {"m", By::String, 0, 0, "a longer memo text"},
        {"s16", By::String, 0, 0, " 12 "},          {"s16", By::String, 0, 0, "x"},
        {"f", By::String, 0, 0, "-2.5e3"},          {"ok", By::String, 0, 0, "True"},
        {"d", By::String, 0, 0, "2024-02-29"},      {"d", By::String, 0, 0, "2023-02-29"},
    };
    // Wraps the case's number or text in a Value of the same type the typed setter would get, so
    // that the two routes start from the same input.
    const auto valueOf = [](const Case& c) {
        return c.by == By::Integer ? Value(c.integer) : c.by == By::Float ? Value(c.number) : Value(c.text);
    };
    // Takes the Field by value. The change still reaches the table's row, as outcome() shows by
    // fetching the field afresh after the set.
    const auto typed = [](Field f, const Case& c) {
        if (c.by == By::Integer) f.setInteger(c.integer);
        else if (c.by == By::Float) f.setFloat(c.number);
        else f.setString(c.text);
    };
    // What a field holds after the setter, or the kind of error it threw.
    const auto outcome = [](Table& t, const Case& c, const std::function<void(Field)>& set) {
        try {
            set(t.field(c.field));
        } catch (const DbError& e) {
            return "error " + std::to_string(static_cast<int>(e.kind()));
        }
        // Fetched again from the table, to see what the row holds and not what the setter was
        // handed.
        const Field f = t.field(c.field);
        // The kind is part of the result, so that a 12 kept as a number and a 12 kept as text
        // don't pass for equal.
        return f.isNull() ? std::string("blank") : f.value().asString() + " kind " + std::to_string(static_cast<int>(f.value().kind()));
    };
    // Two tables, so that a value left by one route can't be taken for the result of the other.
    // Each stays on a single appended row for the whole loop.
    Table byValue = Table::createInMemory(allTypes()), byType = Table::createInMemory(allTypes());
    byValue.append();
    byType.append();
    std::vector<const Case*> taken;
    for (const Case& c : cases) {
        // Many cases share a field, so the index into the array is added to tell them apart in a
        // failure.
        SCOPED_TRACE(std::string(c.field) + " " + std::to_string(&c - cases));
        const std::string expected = outcome(byValue, c, [&](Field f) { f.setValue(valueOf(c)); });
        EXPECT_EQ(outcome(byType, c, [&](Field f) { typed(f, c); }), expected);
        // rfind with position 0 can match only at the start, so this asks whether the outcome
        // begins with "error". A blank outcome counts as taken and gets a row below.
        if (expected.rfind("error", 0) != 0) taken.push_back(&c);
    }
    // The rows were only a place to try values. "need" was never set in them, so they are dropped
    // and not posted.
    byValue.cancel();
    byType.cancel();
    // The cases taken, a row each, through appendRows into a file and row by
    // row through setValue.
    TempDir dir;
    createTable(dir / "typed.db", allTypes());
    createTable(dir / "value.db", allTypes());
    Table a = Table::open(dir / "typed.db"), b = Table::open(dir / "value.db");
    // The fill gets the row's index, from 0 to the count less one, and sets fields on the same
    // table that appendRows was called on. It must not post: appendRows does that.
    a.appendRows(static_cast<int>(taken.size()), [&](int k) {
        typed(a.field(taken[static_cast<std::size_t>(k)]->field), *taken[static_cast<std::size_t>(k)]);
        // Gives the required field a value and numbers the row as well, so rows written in another
        // order would show in the comparison.
        a.field("need").setInteger(k);
    });
    for (std::size_t k = 0; k < taken.size(); ++k) {
        b.append();
        b.field(taken[k]->field).setValue(valueOf(*taken[k]));
        b.field("need").setInteger(static_cast<long long>(k));
        b.post();
    }
    const auto rows = [](Table& t) {
        std::string out;
        t.setIndex("");
        for (t.first(); !t.eof(); t.next()) {
            // A blank is written as "-", so it can't be mistaken for a field whose text is empty.
            for (int i = 0; i < t.fieldCount(); ++i)
                out += (t.field(i).isNull() ? "-" : t.field(i).value().asString()) + "|";
            out += "\n";
        }
        return out;
    };
    // Compares all fields of all rows, "Id" among them, so both ways of writing must also hand out
    // the same autoincrement numbers.
    EXPECT_EQ(rows(a), rows(b));
    EXPECT_EQ(a.recordCount(), static_cast<std::int64_t>(taken.size()));
}

// A duplicate key is found at the post, not when the field is set. The row then stays in Append
// with its values, and changing the key alone, from 5 to 6, lets it through.
TEST(Write, PrimaryKeyViolationKeepsTheEdit) {
    TableDef d;
    d.fields = {{"Kod", FieldType::Int32}, {"Id_w", FieldType::Int32}};
    d.indexes = {primaryIndex("kod", "Kod"), secondaryIndex("id_wi", "Id_w")};
    Table t = Table::createInMemory(d);
    for (int k : {5, 3, 9}) {
        t.append();
        t.field("Kod").setInteger(k);
        t.field("Id_w").setInteger(k * 10);
        t.post();
    }
    // Posted as 5, 3, 9 and read as 3, 5, 9: with no index chosen, the rows come in primary key
    // order.
    EXPECT_EQ(test::column(t, "Kod"), (std::vector<std::string>{"3", "5", "9"}));
    t.append();
    t.field("Kod").setInteger(5);
    try {
        t.post();
        ADD_FAILURE();
    } catch (const DbError& e) {
        EXPECT_EQ(e.kind(), DbError::Kind::KeyViolation);
    }
    EXPECT_EQ(t.state(), Table::State::Append);
    t.field("Kod").setInteger(6);
    t.post();
    EXPECT_EQ(test::column(t, "Kod"), (std::vector<std::string>{"3", "5", "6", "9"}));
}

// appendRows writes what as many append() and post() would: the same rows,
// the same autoincrement values, the cursor on the last row, in a file and
// in memory, across statements of several rows.
TEST(Write, AppendRowsWritesWhatPostingEachRowWould) {
    TempDir dir;
    TableDef d;
    d.fields = {{"Id", FieldType::AutoInc}, {"n", FieldType::Int32}, {"s", FieldType::Text, 3},
                {"f", FieldType::Float}, {"need", FieldType::Int32, 0, true}};
    d.indexes = {primaryIndex("id", "Id"), secondaryIndex("n", "n")};
    const auto fillRow = [](Table& t, int k) {
        // Rows 1, 4, 7 and so on bring their own number: 1001, 1004, 1007. The rows between them
        // take theirs from the counter, so the test also covers how it goes on after a number was
        // given.
        if (k % 3 == 1) t.field("Id").setInteger(1000 + k);  // some rows give the value
        // Values repeat after seven rows, which puts duplicates into the secondary index "n".
        t.field("n").setInteger(k % 7);
        t.field("s").setString("abcd" + std::to_string(k));  // cut to 3
        // Quarters are exact in binary, so the texts compared later don't hang on rounding.
        t.field("f").setFloat(k / 4.0);
        t.field("need").setInteger(k);
    };
    const auto dumpOf = [](Table& t) {
        std::string out;
        t.setIndex("");
        for (t.first(); !t.eof(); t.next()) {
            for (const char* f : {"Id", "n", "s", "f", "need"}) out += t.field(f).asString() + " ";
            out += "\n";
        }
        return out;
    };
    // The counts lie around the 32 rows of one statement: 31 falls short of it, 32 fills it, 33
    // leaves one row for a second, and 100 makes three full statements and a rest of 4.
    for (int count : {1, 2, 31, 32, 33, 100}) {
        SCOPED_TRACE(count);
        for (const char* name : {"a.db", "b.db"}) {
            // The names are used again for each count, so the tables of the round before must go
            // first. In the first round there is nothing to delete, and that has to be accepted.
            deleteTable(dir / name);
            createTable(dir / name, d);
        }
        Table a = Table::open(dir / "a.db"), b = Table::open(dir / "b.db");
        Table m = Table::createInMemory(d);
        // Table a, filled row by row, is the reference for b in a file and m in memory.
        for (int k = 0; k < count; ++k) {
            a.append();
            fillRow(a, k);
            a.post();
        }
        b.appendRows(count, [&](int k) { fillRow(b, k); });
        m.appendRows(count, [&](int k) { fillRow(m, k); });
        EXPECT_EQ(b.state(), Table::State::Browse);
        // The cursor is checked before dumpOf(), which walks the tables and leaves their cursors
        // at the end.
        EXPECT_EQ(b.rowId(), a.rowId());
        // "need" holds the row's index, so the last of the rows holds count - 1.
        EXPECT_EQ(b.field("need").asInteger(), count - 1);
        EXPECT_EQ(m.rowId(), a.rowId());
        EXPECT_EQ(dumpOf(b), dumpOf(a));
        EXPECT_EQ(dumpOf(m), dumpOf(a));
        // The counter goes on from the same place.
        for (Table* t : {&a, &b}) {
            t->append();
            t->field("need").setInteger(0);
            t->post();
        }
        EXPECT_EQ(b.rowId(), a.rowId());
    }
}

TEST(Write, AppendRowsRefusesTheStatementOfABadRow) {
    TableDef d;
    d.fields = {{"Kod", FieldType::Int32, 0, true}, {"v", FieldType::Int32}};
    d.indexes = {primaryIndex("kod", "Kod")};
    Table t = Table::createInMemory(d);
    // Row 40 repeats a key: it is in the second statement of 32 rows, whose
    // rows are not written; the first statement's are.
    try {
        t.appendRows(50, [&](int k) { t.field("Kod").setInteger(k == 40 ? 3 : k); });
        ADD_FAILURE();
    } catch (const DbError& e) {
        EXPECT_EQ(e.kind(), DbError::Kind::KeyViolation);
    }
    // Unlike a failed post(), which stays in Append to be mended, a failed appendRows() leaves no
    // row open.
    EXPECT_EQ(t.state(), Table::State::Browse);
    // Rows 0 to 31 made up the first statement. Rows 32 to 39 were good, but went with row 40.
    EXPECT_EQ(t.recordCount(), 32);
    // A blank required field is refused before anything is written.
    try {
        t.appendRows(3, [&](int k) {
            // Rows 0 and 1 get the keys 100 and 101 and row 2 stays blank. None of the three is
            // written, so the count below is still 32.
            if (k != 2) t.field("Kod").setInteger(100 + k);
        });
        ADD_FAILURE();
    } catch (const DbError& e) {
        EXPECT_EQ(e.kind(), DbError::Kind::Required);
    }
    EXPECT_EQ(t.recordCount(), 32);
    // A fill that moves the cursor is refused.
    EXPECT_THROW(t.appendRows(2, [&](int k) {
        t.field("Kod").setInteger(200 + k);
        // Posting ends the row that appendRows is in the middle of filling, so the call has to
        // throw.
        t.post();
    }), DbError);
    // After three failed calls the table must still work as usual, which the plain append below
    // proves.
    EXPECT_EQ(t.state(), Table::State::Browse);
    t.append();
    t.field("Kod").setInteger(999);
    t.post();
    EXPECT_EQ(t.field("Kod").asInteger(), 999);
}

// After a delete the cursor is on the next row in the order of the current index. When the last
// row goes, it falls back to the new last row, and eof() is set although there is a current row.
TEST(Write, DeleteMovesToTheNextRowOrTheLast) {
    TableDef d;
    d.fields = {{"Id", FieldType::AutoInc}, {"v", FieldType::Int32}};
    d.indexes = {primaryIndex("id", "Id"), secondaryIndex("v", "v")};
    Table t = Table::createInMemory(d);
    for (int v : {4, 1, 3, 2, 5}) {
        t.append();
        t.field("v").setInteger(v);
        t.post();
    }
    t.setIndex("v");
    // By "v" the rows run 1, 2, 3, 4, 5, so deleting 3 leads to 4. Then last() goes to 5, and
    // deleting that falls back to 4 with eof() set.
    ASSERT_TRUE(t.findKey({3}));
    t.deleteRow();
    EXPECT_EQ(t.field("v").asInteger(), 4);
    t.last();
    t.deleteRow();
    EXPECT_EQ(t.field("v").asInteger(), 4);
    EXPECT_TRUE(t.eof());
    // The usual walk that deletes as it goes.
    for (t.first(); !t.eof();) {
        // No next() after a delete, since the delete has already moved on and a row would be
        // skipped. With 1, 2, 4 left: 1 is passed, deleting 2 leads to 4, and deleting 4 falls
        // back to 1 with eof() set. That ends the loop, and 1 isn't visited again.
        if (t.field("v").asInteger() % 2 == 0)
            t.deleteRow();
        else
            t.next();
    }
    EXPECT_EQ(test::column(t, "v"), (std::vector<std::string>{"1"}));
    t.first();
    t.deleteRow();
    // An empty table is at both ends at once and has no current row, so one more delete throws.
    EXPECT_TRUE(t.bof() && t.eof());
    EXPECT_FALSE(t.hasCurrent());
    EXPECT_THROW(t.deleteRow(), DbError);
}

TEST(Write, ReadOnlyRefusesEveryWrite) {
    TempDir dir;
    createTable(dir / "p.db", test::pointTableDef());
    {
        // In a block of its own, so that this writer is closed before the file's bytes are read
        // and the table is opened read-only.
        Table w = Table::open(dir / "p.db");
        w.append();
        w.field("Numer").setString("1");
        w.post();
    }
    const std::string before = test::readBytes(dir / "p.db");
    Table t = Table::open(dir / "p.db", OpenMode::ReadOnly);
    EXPECT_TRUE(t.isReadOnly());
    // Takes any callable, so that one check of kind and message serves changes of rows and changes
    // of the table's structure alike.
    auto refused = [](auto&& op) {
        try {
            op();
            ADD_FAILURE() << "a write went through";
        } catch (const DbError& e) {
            EXPECT_EQ(e.kind(), DbError::Kind::ReadOnly);
            EXPECT_EQ(e.message(), "Tabela jest otwarta tylko do odczytu");
        }
    };
    refused([&] { t.append(); });
    refused([&] { t.edit(); });
    refused([&] { t.deleteRow(); });
    refused([&] { t.addIndex(secondaryIndex("x", "x")); });
    refused([&] { t.addField({"nowe", FieldType::Int32}); });
    EXPECT_EQ(t.recordCount(), 1);
    // Reading goes on; a writing cursor beside it may write.
    Table w = t.openAnother(OpenMode::Shared);
    w.append();
    w.field("Numer").setString("2");
    w.post();
    // t was opened before the second row was written and sees it without being opened again.
    EXPECT_EQ(t.recordCount(), 2);
    EXPECT_NE(test::readBytes(dir / "p.db") + test::readBytes(dir / "p.db-wal"), before);
}

// A Transaction that goes out of scope without a commit rolls back, so the blocks in this test
// decide what is kept. An inner one undoes its own rows alone, and what it commits still depends
// on the outer one.
TEST(Write, NestedTransactionsJoinAndRollBackTheirOwnPart) {
    TempDir dir;
    createTable(dir / "p.db", test::pointTableDef());
    Table t = Table::open(dir / "p.db");
    auto add = [&](const char* n) {
        t.append();
        t.field("Numer").setString(n);
        t.post();
    };
    {
        Transaction outer(t);
        add("a");
        {
            Transaction inner(t);
            add("b");
            inner.commit();  // waits for the outer commit
        }
        {
            Transaction inner(t);
            add("c");
        }  // rolled back: only c goes
        // Cursors of the file share its connection and so its transaction.
        Table other = t.openAnother();
        // Counts "a" and "b" before the outer commit; "c" is already gone.
        EXPECT_EQ(other.recordCount(), 2);
        outer.commit();
    }
    t.setIndex("numer");
    EXPECT_EQ(test::column(t, "Numer"), (std::vector<std::string>{"a", "b"}));
    {
        Transaction outer(t);
        add("d");
        // Each turn commits what is pending and then adds a row: "d" is committed, then the first
        // "e", then the second. The third "e" is pending when the block ends, so "d", "e", "e"
        // remain.
        for (int i = 0; i < 3; ++i) {
            outer.commitAndContinue();
            add("e");
        }
    }  // the last chunk is rolled back
    EXPECT_EQ(test::column(t, "Numer"), (std::vector<std::string>{"a", "b", "d", "e", "e"}));
}

TEST(Write, FlushBuffersPutsCommittedRowsIntoTheTableFile) {
    TempDir dir;
    createTable(dir / "p.db", test::pointTableDef());
    Table t = Table::open(dir / "p.db");
    auto rowsInCopyOfFile = [&](const std::string& name) {
        // The .db file alone, as a copy without its -wal would have it.
        std::filesystem::copy_file(dir / "p.db", dir / name);
        return Table::open(dir / name).recordCount();
    };
    t.append();
    t.field("Numer").setString("1");
    t.post();
    EXPECT_EQ(rowsInCopyOfFile("before.db"), 0);  // committed, still in the WAL
    t.flushBuffers();
    EXPECT_EQ(rowsInCopyOfFile("after.db"), 1);
    {
        Transaction tx(t);
        t.append();
        // Posted with no field set: only the number of rows matters here.
        t.post();
        t.flushBuffers();  // nothing to write before the commit
        EXPECT_EQ(rowsInCopyOfFile("inside.db"), 1);
        tx.commit();
    }
    // With the transaction over, the same call now moves its row into the table file, and the copy
    // has both.
    t.flushBuffers();
    EXPECT_EQ(rowsInCopyOfFile("committed.db"), 2);
}

TEST(Write, MemoryTablesShareRowsBetweenTheirCursors) {
    Table a = Table::createInMemory(test::pointTableDef());
    Table b = a.openAnother();
    a.append();
    a.field("Numer").setString("m1");
    a.post();
    b.setIndex("numer");
    // b finds the row that a posted, and finds it under "M1" though it was stored as "m1": this
    // index compares without regard to case.
    EXPECT_TRUE(b.findKey({"M1"}));
    EXPECT_EQ(b.path(), "");
    Table c = Table::createInMemory(test::pointTableDef());
    EXPECT_EQ(c.recordCount(), 0);  // every memory table is its own
    EXPECT_THROW(a.openAnother(OpenMode::Exclusive), DbError);
}

}  // namespace
}  // namespace kavro::db
