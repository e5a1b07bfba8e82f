// Orders, ranges, finding and the current row of a cursor.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <random>
#include <unordered_map>

#include "platform/db/tests/testutil.h"
#include "platform/text/codepage.h"

namespace kavro::db {
namespace {

using test::column;
using test::TempDir;

// ------------------------------------------------------------ tuple ranges

// Rows (a, b, c) on the case-insensitive index "abc" = a;b;c, and a model of
// that order written independently of the layer: blanks first, b without
// regard to case, ties by row id.
struct ModelRow {
    // The Id the table gave the row, which the tests compare with rowId(). An empty optional
    // stands for a blank field.
    std::int64_t id;
    std::optional<int> a;
    std::optional<std::string> b;
    std::optional<double> c;
};

// Two blanks are equal and a blank comes before any value. Numbers are compared as doubles, which
// hold every Int32 exactly. The sign alone counts in the result.
int cmpModel(const Value& v, const Value& w) {
    if (v.isNull() || w.isNull()) return v.isNull() == w.isNull() ? 0 : (v.isNull() ? -1 : 1);
    if (v.kind() == Value::Kind::Text) return text::compareNoCase(v.bytes(), w.bytes());
    return v.asFloat() < w.asFloat() ? -1 : (v.asFloat() > w.asFloat() ? 1 : 0);
}

// The id goes last: it settles ties between equal (a, b, c), and back() gives the row's id again
// after sorting.
std::vector<Value> tupleOf(const ModelRow& r) {
    return {r.a ? Value(*r.a) : Value(), r.b ? Value(*r.b) : Value(), r.c ? Value(*r.c) : Value(),
            Value(static_cast<long long>(r.id))};
}

// Compares as many fields as the key has, so {2} equals every tuple with a = 2, and an empty key
// equals all tuples and sets no bound. A key may not be longer than the tuple.
int cmpPrefix(const std::vector<Value>& t, const Key& k) {
    for (std::size_t i = 0; i < k.size(); ++i) {
        const int c = cmpModel(t[i], k[i]);
        if (c) return c < 0 ? -1 : 1;
    }
    return 0;
}

// Holds the same rows twice, in the table t and in the plain list rows. Rows have to go in through
// add(), or the two no longer agree. forward() and backward() read the cursor; expected() answers
// from the list alone.
class RangeTest : public ::testing::Test {
protected:
    void SetUp() override {
        TableDef d;
        d.fields = {{"Id", FieldType::AutoInc}, {"a", FieldType::Int32}, {"b", FieldType::Text, 10},
                    {"c", FieldType::Float}};
        d.indexes = {primaryIndex("id", "Id"), secondaryIndex("abc", "a;b;c")};
        t = Table::createInMemory(d);
    }

    void add(std::optional<int> a, std::optional<std::string> b, std::optional<double> c) {
        t.append();
        if (a) t.field("a").setInteger(*a);
        if (b) t.field("b").setString(*b);
        if (c) t.field("c").setFloat(*c);
        t.post();
        // The Id is read back after the post, from the row the cursor then stands on.
        rows.push_back({t.field("Id").asInteger(), a, b, c});
    }

    // The rows' tuples (a, b, c, id) in the model's order, sorted once for
    // all the ranges asked of the same rows.
    const std::vector<std::vector<Value>>& sortedTuples() const {
        // A difference in size is what tells that the order is out of date; this is enough because
        // add() only appends to rows. A test that changed a row in place would need another sign.
        if (sorted.size() != rows.size()) {
            sorted.clear();
            for (const ModelRow& r : rows) sorted.push_back(tupleOf(r));
            // No two tuples are equal, since the ids differ, so the order is the same on each sort
            // although std::sort is not stable.
            std::sort(sorted.begin(), sorted.end(), [](const std::vector<Value>& tx, const std::vector<Value>& ty) {
                for (std::size_t i = 0; i < tx.size(); ++i) {
                    const int c = cmpModel(tx[i], ty[i]);
                    if (c) return c < 0;
                }
                return false;
            });
            sortedAt.clear();
            for (std::size_t i = 0; i < sorted.size(); ++i) sortedAt[sorted[i].back().asInteger()] = i;
        }
        return sorted;
    }

    const std::vector<Value>& tupleOfId(std::int64_t id) const { return sortedTuples()[sortedAt.at(id)]; }

    // Ids of the rows in [low, high] in the model's order.
    std::vector<std::int64_t> expected(const Key& low, const Key& high) const {
        std::vector<std::int64_t> ids;
        for (const std::vector<Value>& tup : sortedTuples()) {
            // Both ends belong to the range, and each is compared on its own number of fields: low
            // {1, "y", 0.5} with high {2} is allowed.
            if (cmpPrefix(tup, low) >= 0 && cmpPrefix(tup, high) <= 0) ids.push_back(tup.back().asInteger());
        }
        return ids;
    }

    std::vector<std::int64_t> forward() {
        std::vector<std::int64_t> ids;
        // next() on the last row sets eof and stays there, so the loop takes that row once. In an
        // empty range first() sets eof at once.
        for (t.first(); !t.eof(); t.next()) ids.push_back(t.rowId());
        return ids;
    }

    std::vector<std::int64_t> backward() {
        std::vector<std::int64_t> ids;
        for (t.last(); !t.bof(); t.prior()) ids.push_back(t.rowId());
        // Turned round so that the result can be compared with the same list as forward().
        std::reverse(ids.begin(), ids.end());
        return ids;
    }

    Table t;
    std::vector<ModelRow> rows;
    // A cache filled by the const methods, hence mutable.
    mutable std::vector<std::vector<Value>> sorted;
    mutable std::unordered_map<std::int64_t, std::size_t> sortedAt;
};

TEST_F(RangeTest, TupleBoundsKeepBoundaryRowsAndPutBlanksFirst) {
    // 4 values of a, 4 of b and 2 of c make 32 rows, 8 for each a; within one a the order is
    // blank, "x", "X2", "y", each with c blank and then 0.5.
    for (std::optional<int> a : {std::optional<int>(), std::optional<int>(1), std::optional<int>(2),
                                 std::optional<int>(3)}) {
        for (std::optional<std::string> b :
             {std::optional<std::string>(), std::optional<std::string>("x"), std::optional<std::string>("X2"),
              std::optional<std::string>("y")}) {
            add(a, b, std::nullopt);
            add(a, b, 0.5);
        }
    }
    t.setIndex("abc");
    const Value blank;
    struct Case {
        const char* what;
        Key low, high;
        std::size_t count;
    };
    // The counts are worked out by hand. For {1, "x", 0.5} .. {1, "y", blank} they are x with 0.5,
    // X2 with both values of c, and y with a blank c: 4. From {1, "y", 0.5} to {2} it is one row
    // of a = 1 and all 8 of a = 2.
    const Case cases[] = {
        {"one leading value", {2}, {2}, 8},
        // (1,"x") .. (2,"x"): a=1 from "x" up, a=2 up to "x" with its blanks;
        // (1, blank) and (2, "X2") stay out.
        {"two-field tuple", {1, "x"}, {2, "x"}, 6 + 4},
        {"case does not matter in bounds", {1, "X"}, {2, "X"}, 10},
        {"blank a", {blank}, {blank}, 8},
        {"blank bounds on the second field", {blank, blank}, {blank, "x"}, 4},
        {"from blank to a value", {blank}, {1}, 16},
        {"three fields", {1, "x", 0.5}, {1, "y", blank}, 4},
        {"longer low than high", {1, "y", 0.5}, {2}, 1 + 8},
        {"empty: low above high", {3}, {2}, 0},
        {"exact tuple", {3, "X2", 0.5}, {3, "x2", 0.5}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        t.setRange(c.low, c.high);
        const auto want = expected(c.low, c.high);
        // Checks the model against the hand count first, so that an error in the model can't pass
        // by agreeing with the cursor.
        EXPECT_EQ(want.size(), c.count);
        EXPECT_EQ(forward(), want);
        EXPECT_EQ(backward(), want);
        EXPECT_EQ(t.recordCount(), static_cast<std::int64_t>(want.size()));
        if (want.empty()) {
            t.first();
            EXPECT_TRUE(t.eof() && t.bof());
            EXPECT_FALSE(t.hasCurrent());
            EXPECT_EQ(t.recNo(), 0);
        }
    }
    t.cancelRange();
    EXPECT_EQ(t.recordCount(), 32);
}

TEST_F(RangeTest, MatchesTheModelOnRandomRowsRangesAndKeys) {
    std::mt19937 rng(12345);
    auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    // Some words differ in case alone ("ab" and "Ab", "ł" and "Ł") and must count as one key
    // value.
    const char* words[] = {"a", "A", "ab", "Ab", "b", "ł", "Ł", "ła", "z"};
    auto randA = [&]() -> std::optional<int> { return pick(4) ? std::optional<int>(pick(4) - 1) : std::nullopt; };
    auto randB = [&]() -> std::optional<std::string> {
        return pick(4) ? std::optional<std::string>(words[pick(9)]) : std::nullopt;
    };
    auto randC = [&]() -> std::optional<double> { return pick(3) ? std::optional<double>(pick(3) * 0.5) : std::nullopt; };
    // At most 5 values of a, 7 of b and 4 of c, blanks included, give 140 different keys, so 400
    // rows are sure to hold duplicates, ordered by row id.
    for (int i = 0; i < 400; ++i) add(randA(), randB(), randC());
    t.setIndex("abc");
    auto randKey = [&]() {
        Key k;
        // 0 to 3 fields; with 0 the key is empty and sets no bound. All three values are drawn
        // whatever n is, so each key uses the random numbers in the same way.
        const int n = pick(4);
        const auto a = randA();
        const auto b = randB();
        const auto c = randC();
        if (n > 0) k.push_back(a ? Value(*a) : Value());
        if (n > 1) k.push_back(b ? Value(*b) : Value());
        if (n > 2) k.push_back(c ? Value(*c) : Value());
        return k;
    };
    for (int round = 0; round < 150; ++round) {
        // low may come out above high; the range is then empty, in the model as in the cursor.
        const Key low = randKey(), high = randKey();
        SCOPED_TRACE("round " + std::to_string(round));
        t.setRange(low, high);
        const auto want = expected(low, high);
        ASSERT_EQ(forward(), want);
        ASSERT_EQ(backward(), want);
        ASSERT_EQ(t.recordCount(), static_cast<std::int64_t>(want.size()));
        if (!want.empty()) {
            // Record numbers start at 1, so row n is want[n - 1]. The number is checked both ways:
            // by jumping to it and by counting steps from the first row.
            const std::int64_t n = 1 + pick(static_cast<int>(want.size()));
            ASSERT_TRUE(t.moveToRecNo(n));
            ASSERT_EQ(t.rowId(), want[static_cast<std::size_t>(n - 1)]);
            t.first();
            for (int s = 1; s < n; ++s) t.next();
            ASSERT_EQ(t.recNo(), n);
        }
        // findKey: the first row in the range whose leading fields equal the
        // key; findNearest: the first at or after it.
        const Key key = randKey();
        const auto inRange = want;
        // One pass in the model's order: the first tuple equal to the key is the exact match, the
        // first equal or greater one the nearest. An empty key matches the first row of the range.
        std::optional<std::int64_t> exact, nearest;
        for (std::int64_t id : inRange) {
            const int c = cmpPrefix(tupleOfId(id), key);
            if (c == 0 && !exact) exact = id;
            if (c >= 0 && !nearest) nearest = id;
        }
        // Puts the cursor on a known row, because a findKey that finds nothing must leave it where
        // it was.
        t.first();
        const std::int64_t before = t.rowId();
        ASSERT_EQ(t.findKey(key), exact.has_value());
        ASSERT_EQ(t.rowId(), exact ? *exact : before);
        ASSERT_EQ(t.findNearest(key), nearest.has_value());
        if (nearest) {
            ASSERT_EQ(t.rowId(), *nearest);
        } else if (!inRange.empty()) {
            // Nothing at or after the key: the cursor goes to the last row of the range, and
            // findNearest returns false.
            ASSERT_EQ(t.rowId(), inRange.back());
        }
    }
}

// ---------------------------------------------- finding without regard to case

class PointsTest : public ::testing::Test {
protected:
    void SetUp() override {
        createTable(dir / "pkt.db", test::pointTableDef());
        t = Table::open(dir / "pkt.db");
    }
    std::int64_t addPoint(const std::string& numer, int pomoc = 0, int sort = 0) {
        t.append();
        t.field("Numer").setString(numer);
        t.field("pomoc").setInteger(pomoc);
        t.field("sort").setInteger(sort);
        t.post();
        return t.field("Id_p").asInteger();
    }
    TempDir dir;
    // Declared after dir, so it is destroyed first and the file is closed before its folder goes.
    Table t;
};

TEST_F(PointsTest, FindKeyIgnoresCaseOfPolishLetters) {
    // "łąka" is added before "ŁĄKA" and so has the lower row id, which decides which of the two
    // findKey gives.
    for (const char* n : {"łąka", "ŁĄKA", "Źródło", "ŻUK", "ćma", "b12"}) addPoint(n);
    t.setIndex("numer");
    struct Case {
        const char* key;
        const char* found;
    };
    for (const Case c : {Case{"łąka", "łąka"}, Case{"ŁąKa", "łąka"}, Case{"źRÓDŁO", "Źródło"}, Case{"żuk", "ŻUK"},
                         Case{"ĆMA", "ćma"}, Case{"B12", "b12"}}) {
        SCOPED_TRACE(c.key);
        // Back to the first row, so that a hit is not just the row left by the case before.
        t.first();
        ASSERT_TRUE(t.findKey({c.key}));
        EXPECT_EQ(t.field("Numer").asString(), c.found);
    }
    // Both spellings of łąka are one key value, in row-id order.
    ASSERT_TRUE(t.findKey({"ŁĄKA"}));
    EXPECT_EQ(t.field("Numer").asString(), "łąka");
    t.next();
    EXPECT_EQ(t.field("Numer").asString(), "ŁĄKA");
    // No match: the cursor stays.
    t.findKey({"ćma"});
    // "łąk" is the beginning of "łąka" but not equal to it: a key value is compared whole, not as
    // a prefix of the text.
    EXPECT_FALSE(t.findKey({"łąk"}));
    EXPECT_EQ(t.field("Numer").asString(), "ćma");
    // A key longer than the field is cut as stored text is.
    addPoint("123456789012345678901234");
    // The stored text and the key differ from the 21st character on, so they meet only because
    // both are cut to the field's length.
    EXPECT_TRUE(t.findKey({"12345678901234567890XYZ"}));
}

TEST_F(PointsTest, PartialKeysAndFindNearest) {
    addPoint("10", 0, 10);
    addPoint("2", 0, 2);
    addPoint("2a", 0, 2);
    addPoint("P5", 0, 0);
    const auto helper = addPoint("@1", 2147483647, 0);
    t.setIndex("moj");
    // "moj" orders by pomoc, then sort, then Numer: "10" comes after "2a" because of its sort of
    // 10, and "@1" last because of its pomoc.
    EXPECT_EQ(column(t, "Numer"), (std::vector<std::string>{"P5", "2", "2a", "10", "@1"}));
    ASSERT_TRUE(t.findKey({0, 2}));  // the leading two fields
    EXPECT_EQ(t.field("Numer").asString(), "2");
    ASSERT_TRUE(t.findKey({0, 2, "2A"}));
    EXPECT_EQ(t.field("Numer").asString(), "2a");
    ASSERT_TRUE(t.findKey({2147483647}));
    EXPECT_EQ(t.rowId(), helper);
    EXPECT_FALSE(t.findKey({0, 3}));

    ASSERT_TRUE(t.findNearest({0, 3}));  // at or after
    EXPECT_EQ(t.field("Numer").asString(), "10");
    ASSERT_TRUE(t.findNearest({0, 2, "2"}));
    EXPECT_EQ(t.field("Numer").asString(), "2");
    EXPECT_FALSE(t.findNearest({2147483647, 1}));  // beyond the last row: on the last row
    EXPECT_EQ(t.rowId(), helper);
    EXPECT_TRUE(t.eof());

    // Within a range, finding stays inside it.
    t.setRange({0, 2}, {0, 10});
    // "P5" has the key {0, 0} but lies before the range, so it is not found; findNearest gives the
    // first row of the range instead.
    EXPECT_FALSE(t.findKey({0, 0}));
    ASSERT_TRUE(t.findNearest({0, 0}));
    EXPECT_EQ(t.field("Numer").asString(), "2");
    EXPECT_THROW(t.findKey({0, 1, "x", 5}), DbError);  // more values than fields
}

// ------------------------------------------------------ autoincrement

TEST_F(PointsTest, AutoIncrementIsConsecutiveAndNeverReused) {
    std::vector<std::int64_t> ids;
    {
        Transaction tx(t);
        for (int i = 0; i < 100; ++i) ids.push_back(addPoint("p" + std::to_string(i)));
        tx.commit();
    }
    for (std::size_t i = 0; i < ids.size(); ++i) ASSERT_EQ(ids[i], ids[0] + static_cast<std::int64_t>(i));
    // Deleting the newest rows does not give their ids again.
    ASSERT_TRUE(t.findRowId(ids.back()));
    t.deleteRow();
    // ids[98] is the newest row left. After this delete the highest id in the table is ids[97],
    // yet the next one given is ids.back() + 1: it can't come from the rows.
    ASSERT_TRUE(t.findRowId(ids[98]));
    t.deleteRow();
    EXPECT_EQ(addPoint("n1"), ids.back() + 1);
    t.close();
    t = Table::open(dir / "pkt.db");
    t.setIndex("numer");
    ASSERT_TRUE(t.findKey({"n1"}));
    t.deleteRow();
    t.close();
    t = Table::open(dir / "pkt.db");
    // "n1", the newest row, was deleted and the file closed and opened again, so the last id given
    // must be kept in the file and not in the cursor.
    EXPECT_EQ(addPoint("n2"), ids.back() + 2);
    // A rolled-back burst leaves no rows; later ids still climb.
    {
        // No commit: the transaction is rolled back when tx goes out of scope.
        Transaction tx(t);
        addPoint("gone");
    }
    t.setIndex("numer");
    EXPECT_FALSE(t.findKey({"gone"}));
    // Greater, not equal to a fixed number: whether the rolled-back id is given again is left
    // open.
    EXPECT_GT(addPoint("n3"), ids.back() + 2);
}

// ------------------------------------------------------- the current row

TEST_F(PointsTest, SwitchingTheIndexKeepsTheCurrentRow) {
    // 7 and 30 have no common factor, so i * 7 % 30 gives each of 0 to 29 once, in mixed order.
    // Numer and sort hold the same number.
    for (int i = 0; i < 30; ++i) addPoint(std::to_string(i * 7 % 30), 0, i * 7 % 30);
    t.setIndex("numer");
    ASSERT_TRUE(t.findKey({"17"}));
    const auto id = t.rowId();
    for (const char* ix : {"moj", "", "kodii", "numer"}) {
        SCOPED_TRACE(ix);
        t.setIndex(ix);
        EXPECT_EQ(t.rowId(), id);
        EXPECT_EQ(t.field("Numer").asString(), "17");
    }
    t.setIndex("moj");
    EXPECT_EQ(t.recNo(), 18);  // sort 0..29: "17" is the 18th
    t.next();
    EXPECT_EQ(t.field("Numer").asString(), "18");
    // A range goes with a change of index; the row stays.
    t.setRange({0, 5}, {0, 9});
    t.setIndex("numer");
    EXPECT_FALSE(t.hasRange());
    EXPECT_EQ(t.field("Numer").asString(), "5");
    EXPECT_EQ(t.recordCount(), 30);
}

TEST_F(PointsTest, PostThatChangesTheKeyStaysOnTheRow) {
    for (int i = 1; i <= 5; ++i) addPoint("n" + std::to_string(i), 0, i);
    t.setIndex("moj");
    ASSERT_TRUE(t.findKey({0, 2}));
    const auto id = t.rowId();
    // The row n2 goes from sort 2 to sort 10, which makes the order n1, n3, n4, n5, n2.
    t.edit();
    t.field("sort").setInteger(10);
    t.field("Numer").setString("n10");
    t.post();
    EXPECT_EQ(t.rowId(), id);
    EXPECT_EQ(t.recNo(), 5);  // now the last in the order
    // Sets eof without leaving n2, so the prior() after it goes to n5 and not back to n2.
    t.next();
    EXPECT_TRUE(t.eof());
    t.prior();
    EXPECT_EQ(t.field("Numer").asString(), "n5");
    // An appended row is current at its place.
    addPoint("n0", 0, 0);
    EXPECT_EQ(t.recNo(), 1);
    EXPECT_EQ(t.field("Numer").asString(), "n0");
    // A post that takes the row out of the range moves on as a delete does.
    t.setRange({0, 1}, {0, 4});
    // The range holds n1, n3 and n4. With sort 100, n3 leaves it, the cursor takes the next row,
    // n4, and two rows remain.
    ASSERT_TRUE(t.findKey({0, 3}));
    t.edit();
    t.field("sort").setInteger(100);
    t.post();
    EXPECT_EQ(t.field("Numer").asString(), "n4");
    EXPECT_EQ(t.recordCount(), 2);
}

TEST_F(PointsTest, CursorsSeeEachOthersRowsAtOnce) {
    for (int i = 0; i < 10; ++i) addPoint("a" + std::to_string(i));
    Table u = Table::open(dir / "pkt.db");
    u.setIndex("numer");
    u.first();  // u has read rows ahead
    EXPECT_EQ(u.recordCount(), 10);

    t.setIndex("numer");
    // u stands on a0 with the rows after it perhaps already read; its next() must still give the
    // new row and not a1, so rows read ahead can't outlive a write by another cursor.
    addPoint("a00");  // between a0 and a1
    EXPECT_EQ(u.recordCount(), 11);
    u.next();
    EXPECT_EQ(u.field("Numer").asString(), "a00");
    ASSERT_TRUE(u.findKey({"A00"}));

    // An edit through t shows in u's current row; a delete moves u on.
    ASSERT_TRUE(t.findKey({"a00"}));
    t.edit();
    t.field("Kod").setInteger(44);
    t.post();
    EXPECT_EQ(u.field("Kod").asInteger(), 44);
    // u stands on the deleted row and must move to the one that followed it, a1.
    t.deleteRow();
    EXPECT_EQ(u.field("Numer").asString(), "a1");
    EXPECT_EQ(u.recordCount(), 10);

    // Rows written in a transaction are seen by the other cursor before the
    // commit (one connection), and go on rollback.
    {
        // Not committed, so the end of the block takes the row "tx" away from both cursors.
        Transaction tx(t);
        addPoint("tx");
        EXPECT_TRUE(u.findKey({"tx"}));
    }
    EXPECT_FALSE(u.findKey({"tx"}));
    EXPECT_EQ(u.recordCount(), 10);
}

// ----------------------------------------------------------- navigation

TEST(Cursor, BofEofAndRecordNumbersOverManyRows) {
    TableDef d;
    d.fields = {{"Id", FieldType::AutoInc}, {"v", FieldType::Int32}};
    d.indexes = {primaryIndex("id", "Id"), secondaryIndex("v", "v")};
    Table t = Table::createInMemory(d);
    t.first();
    EXPECT_TRUE(t.bof() && t.eof());
    EXPECT_TRUE(t.isEmpty());
    // Steps on an empty table do nothing: both flags stay set, and edit() has no row to work on
    // and throws.
    t.next();
    t.prior();
    EXPECT_TRUE(t.bof() && t.eof());
    EXPECT_THROW(t.edit(), DbError);
    {
        Transaction tx(t);
        for (int i = 0; i < 1000; ++i) {
            t.append();
            // 389 and 1000 have no common factor, so v takes each value from 0 to 999 once, in an
            // order unlike that of the row ids.
            t.field("v").setInteger((i * 389) % 1000);
            t.post();
        }
        tx.commit();
    }
    t.setIndex("v");
    t.first();
    EXPECT_TRUE(t.bof());
    EXPECT_FALSE(t.eof());
    int n = 0;
    for (; !t.eof(); t.next()) {
        ASSERT_EQ(t.field("v").asInteger(), n);
        ++n;
    }
    EXPECT_EQ(n, 1000);
    EXPECT_EQ(t.field("v").asInteger(), 999);  // eof stays on the last row
    EXPECT_EQ(t.recNo(), 1000);
    // The cursor still stands on the last row, so the loop starts with 999 and no last() is
    // needed. After row 0 is read, prior() sets bof, and n ends at -1.
    for (n = 999; !t.bof(); t.prior()) {
        ASSERT_EQ(t.field("v").asInteger(), n);
        --n;
    }
    EXPECT_EQ(n, -1);
    t.last();
    EXPECT_TRUE(t.eof());
    EXPECT_EQ(t.recNo(), 1000);
    ASSERT_TRUE(t.moveToRecNo(500));
    EXPECT_EQ(t.field("v").asInteger(), 499);
    // A number beyond the last row returns false and leaves the cursor where it was.
    EXPECT_FALSE(t.moveToRecNo(1001));
    EXPECT_EQ(t.field("v").asInteger(), 499);
    // From 499 to 500, back to 499, then to 498: turning round must neither skip a row nor give
    // one twice.
    t.next();
    t.prior();
    t.prior();
    EXPECT_EQ(t.field("v").asInteger(), 498);
    EXPECT_EQ(t.recNo(), 499);
}

TEST(Cursor, RunsOfStepsBothWaysWithinARangeMatchAPosition) {
    // Runs long enough to outgrow the read-ahead, turning at and between the
    // ends of the range [100, 299] of v.
    TableDef d;
    d.fields = {{"Id", FieldType::AutoInc}, {"v", FieldType::Int32}};
    d.indexes = {primaryIndex("id", "Id"), secondaryIndex("v", "v")};
    Table t = Table::createInMemory(d);
    {
        Transaction tx(t);
        for (int i = 0; i < 400; ++i) {
            t.append();
            // 157 and 400 have no common factor, so each v from 0 to 399 occurs once and the range
            // holds 200 rows.
            t.field("v").setInteger((i * 157) % 400);
            t.post();
        }
        tx.commit();
    }
    t.setIndex("v");
    t.setRange({Value(100)}, {Value(299)});
    t.first();
    int at = 100;
    // Positive runs step forward, negative ones back. From 100: 107, 104, 144, 103; then -5
    // reaches 100 after three steps and tries twice more to go past it. 260 and -600 run on
    // against the ends in the same way.
    const int runs[] = {7, -3, 40, -41, -5, 150, 30, -1, 1, -200, 260, -600};
    for (int run : runs) {
        SCOPED_TRACE("run " + std::to_string(run));
        for (int s = 0; s < std::abs(run); ++s) {
            if (run > 0) {
                t.next();
                // at still has its value from before the step: eof is due only when next() was
                // called on 299, not on arriving there. A step forward also clears bof.
                ASSERT_EQ(t.eof(), at == 299);
                ASSERT_FALSE(t.bof());
                if (at < 299) ++at;
            } else {
                t.prior();
                ASSERT_EQ(t.bof(), at == 100);
                ASSERT_FALSE(t.eof());
                if (at > 100) --at;
            }
            ASSERT_EQ(t.field("v").asInteger(), at);
        }
        // Record numbers count within the range: v = 100 is record 1 and v = 299 is record 200.
        EXPECT_EQ(t.recNo(), at - 99);
    }
}

TEST(Cursor, MovingPostsAPendingEditAndCancelsAnUnchangedOne) {
    TableDef d;
    d.fields = {{"Id", FieldType::AutoInc}, {"v", FieldType::Int32}};
    d.indexes = {primaryIndex("id", "Id")};
    Table t = Table::createInMemory(d);
    t.append();
    t.field("v").setInteger(1);
    t.next();  // posts
    EXPECT_EQ(t.state(), Table::State::Browse);
    EXPECT_EQ(t.recordCount(), 1);
    t.append();
    // Had the untouched row been posted, the count would now be 2.
    t.first();  // nothing set: cancelled
    EXPECT_EQ(t.recordCount(), 1);
    t.edit();
    t.field("v").setInteger(2);
    // Choosing an index ends an edit as a move does: the 2 set before it is posted.
    t.setIndex("");
    EXPECT_EQ(t.field("v").asInteger(), 2);
    t.edit();
    t.field("v").setInteger(3);
    // Drops the 3 and goes back to the stored 2; the cursor is then browsing, where setting a
    // field throws.
    t.cancel();
    EXPECT_EQ(t.field("v").asInteger(), 2);
    EXPECT_THROW(t.field("v").setInteger(4), DbError);  // not editing
}

}  // namespace
}  // namespace kavro::db
