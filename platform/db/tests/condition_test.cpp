// A user's condition on one table file, read only.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>

#include "platform/db/condition.h"
#include "platform/db/tests/testutil.h"

namespace kavro::db {
namespace {

using test::TempDir;

// Each test gets these two files anew: pkt1.db, which the conditions run on, and pkt2.db, a second
// table they must not reach. The expected ids below rest on the values set here, so a changed row
// means new expectations.
class ConditionTest : public ::testing::Test {
protected:
    void SetUp() override {
        TableDef d = test::pointTableDef();
        d.fields.push_back({"opis", FieldType::Text, 30});
        createTable(dir / "pkt1.db", d);
        createTable(dir / "pkt2.db", test::pointTableDef());
        Table t = Table::open(dir / "pkt1.db");
        const char* numbers[] = {"1", "2", "A3", "a4", "@5"};
        for (int i = 0; i < 5; ++i) {
            t.append();
            t.field("Numer").setString(numbers[i]);
            // X runs 100, 200 .. 500 for row ids 1 to 5, so "X > 250" gives 3, 4 and 5.
            t.field("X").setFloat(100.0 * (i + 1));
            t.field("pomoc").setInteger(i == 4 ? 2147483647 : 0);
            // Odd row ids (i = 0, 2, 4) get "Ślad", even ones "słup"; the upper(opis) case counts
            // on 1, 3 and 5.
            t.field("opis").setString(i % 2 ? "słup" : "Ślad");
            t.post();
        }
        Table u = Table::open(dir / "pkt2.db");
        u.append();
        u.field("Numer").setString("inny");
        u.post();
    }

    // What every refused or failed condition must leave: both files whole
    // and unchanged.
    void expectUnchanged() {
        EXPECT_EQ(checkIntegrity(dir / "pkt1.db"), "ok");
        EXPECT_EQ(checkIntegrity(dir / "pkt2.db"), "ok");
        Table t = Table::open(dir / "pkt1.db", OpenMode::ReadOnly);
        EXPECT_EQ(t.recordCount(), 5);
        // The fields of pointTableDef() and "opis"; a condition that altered the table would show
        // here or in the index count.
        EXPECT_EQ(t.fieldCount(), 14);
        EXPECT_EQ(t.indexNames().size(), 7u);
        EXPECT_EQ(test::column(t, "Numer"), (std::vector<std::string>{"1", "2", "A3", "a4", "@5"}));
        Table u = Table::open(dir / "pkt2.db", OpenMode::ReadOnly);
        EXPECT_EQ(u.recordCount(), 1);
        // x.db is the file the ATTACH condition names; SQLite would create it if that statement
        // ran.
        EXPECT_FALSE(std::filesystem::exists(dir / "x.db"));
    }

    TempDir dir;
};

TEST_F(ConditionTest, SelectsRowIdsOfTheRowsThatMeetTheCondition) {
    struct Case {
        const char* condition;
        std::vector<Value> params;
        std::vector<std::int64_t> ids;
    };
    // A blank condition selects every row. LIKE finds "A3" with "a%", and upper() must turn "ś"
    // into "Ś", which SQLite's built-in one, limited to ASCII, does not do. The closing "--"
    // comment must not swallow whatever statement text is put after the condition.
    const Case cases[] = {
        {"", {}, {1, 2, 3, 4, 5}},
        {"   \n ", {}, {1, 2, 3, 4, 5}},
        {"X > ?", {250.0}, {3, 4, 5}},
        {"Numer LIKE ? AND pomoc <> ?", {"a%", 2147483647}, {3, 4}},
        {"Numer = ? COLLATE kavro_nocase", {"a3"}, {3}},
        {"upper(opis) = ?", {"ŚLAD"}, {1, 3, 5}},
        {"\"X\" BETWEEN 200 AND 400 -- a closing comment", {}, {2, 3, 4}},
        {"Id_p IN (SELECT Id_p FROM data WHERE pomoc = 2147483647)", {}, {5}},
        {"X > 1e9", {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.condition);
        EXPECT_EQ(selectRowIds(dir / "pkt1.db", c.condition, c.params), c.ids);
    }
}

TEST_F(ConditionTest, HostileConditionsChangeNothingAndSayWhy) {
    const std::string other = std::filesystem::path(dir / "pkt2.db").string();
    struct Case {
        std::string condition;
        const char* message;
    };
    // The messages are compared whole, so a change of their wording has to be made here too. In
    // the cases, a semicolon gives oneStatement, reading the schema or the layer's own tables
    // gives refused, as does a recursive query, and text that names unknown things or does not
    // parse gives invalid.
    const char* refused = "Warunek może tylko odczytywać pola tej tabeli; nie został wykonany.";
    const char* oneStatement = "Warunek musi być jednym wyrażeniem (bez średnika); nie został wykonany.";
    const char* invalid = "Nieprawidłowy warunek wyboru.";
    const Case cases[] = {
        {"1); DROP TABLE data; --", oneStatement},
        {"1); DELETE FROM data; --", oneStatement},
        {"1); ATTACH '" + (dir / "x.db") + "' AS x; --", oneStatement},
        {"1); PRAGMA writable_schema = 1; --", oneStatement},
        {"1); UPDATE data SET Numer = 'x'; --", oneStatement},
        {"Id_p IN (SELECT Id_p FROM \"pkt2.db\")", invalid},
        {"Id_p IN (SELECT Id_p FROM '" + other + "')", invalid},
        {"Id_p IN (SELECT 1 FROM sqlite_master)", refused},
        {"Id_p IN (SELECT Id_p FROM kavro_fields)", refused},
        {"Id_p IN (SELECT cid FROM pragma_table_info('data'))", invalid},
        {"Id_p IN (WITH RECURSIVE c(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM c) SELECT n FROM c)", refused},
        {"load_extension('" + (dir / "x.so") + "') IS NULL", invalid},
        {"Id_p IN (DELETE FROM data RETURNING Id_p)", invalid},
        {"nosuchfield = 1", invalid},
        {"Id_p IN (SELECT rowid FROM temp.sqlite_master)", refused},
        {"Id_p IN (SELECT rowid FROM main.kavro_indexes)", refused},
        {"X >", invalid},
        {"1) UNION SELECT rowid FROM temp.sqlite_master --", invalid},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.condition);
        try {
            selectRowIds(dir / "pkt1.db", c.condition);
            // Reached when nothing was thrown. It doesn't end the test, so the files are still
            // checked after a condition that ran.
            ADD_FAILURE() << "the condition ran";
        } catch (const DbError& e) {
            EXPECT_EQ(e.kind(), DbError::Kind::Sql);
            EXPECT_EQ(e.message(), c.message);
        }
        // Checked after each condition and not once at the end, so that a change is reported under
        // the condition that made it.
        expectUnchanged();
    }
}

TEST_F(ConditionTest, ReadsAFileThatACursorOfTheProcessHoldsAndSeesItsPostedRows) {
    Table t = Table::open(dir / "pkt1.db");
    t.append();
    t.field("Numer").setString("6");
    t.field("X").setFloat(600);
    t.post();
    // The new row has id 6 and was posted with no transaction around it; the select must find it
    // while t is still open.
    EXPECT_EQ(selectRowIds(dir / "pkt1.db", "X >= ?", {600.0}), (std::vector<std::int64_t>{6}));
    // The cursor goes on working afterwards.
    t.edit();
    t.field("X").setFloat(1);
    t.post();
    // Row 6 held the one X of 600 or more; once it is posted as 1, a result kept from the first
    // select would be wrong.
    EXPECT_TRUE(selectRowIds(dir / "pkt1.db", "X >= ?", {600.0}).empty());
}

TEST_F(ConditionTest, AConditionThatNeedsTooMuchWorkIsStopped) {
    // Five rows joined with themselves eight times: 390625 combinations.
    const std::string heavy =
        "(SELECT count(*) FROM data a, data b, data c, data d, data e, data f, data g, data h) > 0";
    try {
        selectRowIds(dir / "pkt1.db", heavy, {}, ConditionLimits{100});
        ADD_FAILURE() << "the condition ran to its end";
    } catch (const DbError& e) {
        EXPECT_EQ(e.kind(), DbError::Kind::Sql);
        EXPECT_EQ(e.message(), "Warunek wymaga zbyt wielu obliczeń; został przerwany.");
    }
    // selectRows must keep to the same budget: its row limit of 10 can't end this work, as the
    // count is needed before a first row is known to match.
    EXPECT_THROW(selectRows(dir / "pkt1.db", heavy, {}, 10, ConditionLimits{100}), DbError);
    expectUnchanged();
    // The same budget is plenty for an ordinary condition.
    EXPECT_EQ(selectRowIds(dir / "pkt1.db", "X > ?", {250.0}, ConditionLimits{100}).size(), 3u);
}

TEST_F(ConditionTest, RowsComeWithTheirFieldsUpToTheLimit) {
    // X < 350 is met by rows 1, 2 and 3; the limit of 2 leaves row 3 out and sets truncated.
    const ConditionRows r = selectRows(dir / "pkt1.db", "X < ?", {350.0}, 2);
    // "rowid" comes first, then the 14 fields, so a field's column is its position in the table
    // plus one. ASSERT, since the lines below index into the columns.
    ASSERT_EQ(r.columns.size(), 15u);
    EXPECT_EQ(r.columns[0], "rowid");
    EXPECT_EQ(r.columns[3], "Numer");
    EXPECT_EQ(r.columns[14], "opis");
    ASSERT_EQ(r.rows.size(), 2u);
    EXPECT_TRUE(r.truncated);
    EXPECT_EQ(r.rows[1][0].asInteger(), 2);
    EXPECT_EQ(r.rows[1][3].asString(), "2");
    EXPECT_EQ(r.rows[1][14].asString(), "słup");
    // Three matches with a limit of 3: a result that just fills the limit is not truncated.
    EXPECT_FALSE(selectRows(dir / "pkt1.db", "X < ?", {350.0}, 3).truncated);
}

TEST_F(ConditionTest, RefusesFilesThatAreNoTablesOfTheProgram) {
    test::writeBytes(dir / "text.db", "not a table at all, just some bytes of text");
    // The condition is left blank, so the refusal can come from the file alone.
    EXPECT_THROW(selectRowIds(dir / "text.db", ""), DbError);
    EXPECT_THROW(selectRowIds(dir / "missing.db", ""), DbError);
    // A foreign SQLite file with a table "data".
    sqlite3* db = nullptr;
    // Made with SQLite directly: a valid database whose table has the expected name but none of
    // the layer's own tables. The name "data" must not be enough to accept it.
    ASSERT_EQ(sqlite3_open((dir / "foreign.db").c_str(), &db), SQLITE_OK);
    sqlite3_exec(db, "CREATE TABLE data (a); INSERT INTO data VALUES (1);", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    try {
        selectRowIds(dir / "foreign.db", "");
        ADD_FAILURE() << "a foreign file was read";
    } catch (const DbError& e) {
        EXPECT_EQ(e.kind(), DbError::Kind::Damaged);
    }
}

TEST(FieldNames, QuotingAndWhatTheLayerCanHold) {
    // An inner quote is doubled, so a"b becomes "a""b" and can't end the quoted name early.
    EXPECT_EQ(quoteFieldName("a\"b"), "\"a\"\"b\"");
    EXPECT_EQ(quoteFieldName("zł oty"), "\"zł oty\"");
    struct Case {
        std::string name;
        bool storable;
    };
    // 128 characters are accepted and 129 refused. The length 3 is given for "a\0b" because the
    // literal alone would end at the zero byte. SQLite uses rowid, _rowid_ and oid, in any case,
    // for the row id, and a field of that name would hide it.
    const Case cases[] = {
        {"opis", true},          {"zł oty", true},     {"a\"b", true},   {std::string(128, 'a'), true},
        {"", false},             {std::string(129, 'a'), false},         {"a\tb", false},
        {std::string("a\0b", 3), false},               {"ROWID", false}, {"_rowid_", false},
        {"Oid", false},
    };
    for (const Case& c : cases) EXPECT_EQ(isStorableFieldName(c.name), c.storable) << c.name;
}

}  // namespace
}  // namespace kavro::db
