// Marking points by rows, numbers, masks, an area and field conditions.
#include <filesystem>

#include "core/pointtable/selection.h"
#include "core/pointtable/tests/pointtools_fixture.h"
#include "platform/db/condition.h"

namespace pointtools_test {
namespace {

using namespace kavro::pointtable;
using Strings = std::vector<std::string>;

// The cases share the points of openFive() and read the result back through marked(), whose
// expected lists stand in the text order of the numbers, not in grid order.
class SelectionTest : public PointToolsFixture {
protected:
    // Five rows; in the grid's order (by sort value, helpers last): A1, 01, 1, 2, @5.
    void openFive() {
        // The insertion order differs from the grid order on purpose of the cases: row 1 of the
        // grid is A1, the third point given here. "01" and "1" differ only as text, and @5 is a
        // helper point.
        open({{"2", 0, 0}, {"1", 10, 10}, {"A1", 20, 20}, {"@5", 5, 5, NoValue, HelperPointMark}, {"01", 30, 30}});
    }
};

// Rows are counted from 1 in grid order, so "1,2" means A1 and 01, whatever numbers the points
// carry.
TEST_F(SelectionTest, RowListMarksRowsOfTheGridOrder) {
    struct Case {
        const char* text;
        std::int64_t count;
        Strings marked;
    };
    // A range is cut to the rows that exist: "3-9" gives rows 3 to 5. An absent start means row 1,
    // so "-2" is rows 1 and 2, but "5-" marks nothing even though row 5 exists. Repeats count
    // once, and a reversed range, row 0, an overflowing number and empty text mark nothing.
    const Case cases[] = {
        {"3-9", 3, {"1", "2", "@5"}},
        {"7", 0, {}},
        {"1,2", 2, {"01", "A1"}},
        {"-2", 2, {"01", "A1"}},
        {"2,2,2-2", 1, {"01"}},
        {"4-2", 0, {}},
        {"0", 0, {}},
        {"5-", 0, {}},
        {"99999999999999999999999-1", 0, {}},
        {"", 0, {}},
    };
    openFive();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Marks stay in the table between cases, so each case begins without them; otherwise
        // marked() could also show the points of an earlier text.
        UnmarkAllPoints("T1", project());
        EXPECT_EQ(MarkRowList(t(), c.text), c.count);
        EXPECT_EQ(marked(), c.marked);
        // Marking must leave the table on its display index, since the grid's row order depends on
        // it.
        EXPECT_EQ(t().Points.indexName(), "moj");
    }
}

TEST_F(SelectionTest, NumberListLooksUpPlainDecimalNumbersAndTypedOnesWithoutCase) {
    struct Case {
        const char* text;
        std::int64_t count;
        Strings marked;
    };
    // A range takes only numbers written as plain decimals: "1-3" finds 1 and 2, but neither 01
    // nor A1. A single typed number is compared as text without case, so "a1" finds A1, "01" does
    // not stand for 1, and "@5" reaches a helper point. Ranges with a letter at either end or in
    // reverse order mark nothing.
    const Case cases[] = {
        {"1-3", 2, {"1", "2"}},
        {"a1", 1, {"A1"}},
        {"01, 2", 2, {"01", "2"}},
        // Wider than the table: one walk finds the same points.
        {"0-99999999999", 2, {"1", "2"}},
        {"x-3,3-x,2-1", 0, {}},
        {"@5", 1, {"@5"}},
    };
    openFive();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        UnmarkAllPoints("T1", project());
        EXPECT_EQ(MarkNumberList(t(), c.text), c.count);
        EXPECT_EQ(marked(), c.marked);
    }
}

TEST_F(SelectionTest, NumberMatchNeverMarksHelperPoints) {
    openFive();
    // The predicate accepts both "@5" and "2", so a count of 1 shows that the helper point is left
    // out in spite of its match.
    const std::int64_t n = MarkByNumberMatch(t(), [](std::string_view s) { return s.find('5') != s.npos || s == "2"; });
    EXPECT_EQ(n, 1);
    EXPECT_EQ(marked(), Strings{"2"});
    EXPECT_EQ(MarkedCountText(n), "Zaznaczono 1 punktów");
}

TEST(Polygon, InsideByTheDiagonalRay) {
    // The corners are listed in order around the outline, without repeating the first one at the
    // end.
    const std::vector<PolygonVertex> square{{"", 0, 0}, {"", 0, 10}, {"", 10, 10}, {"", 10, 0}};
    const std::vector<PolygonVertex> triangle{{"", 0, 0}, {"", 0, 10}, {"", 10, 0}};
    struct Case {
        const std::vector<PolygonVertex>* polygon;
        double x, y;
        bool inside;
    };
    // The ray from (-5, -5) meets the square at two corners, (0, 0) and (10, 10), and must still
    // count as outside. In the triangle the slanted side is x + y = 10: (1, 8) gives 9 and is
    // inside, (6, 6) gives 12 and is outside.
    const Case cases[] = {
        {&square, 5, 5, true},  // the ray passes through the corner (10, 10)
        {&square, 1, 9, true},   {&square, 9, 1, true},   {&square, 15, 5, false},
        {&square, -5, -5, false}, {&square, 5, 20, false}, {&triangle, 2, 2, true},
        {&triangle, 6, 6, false}, {&triangle, 1, 8, true},
    };
    for (const Case& c : cases) EXPECT_EQ(InsidePolygon(*c.polygon, c.x, c.y), c.inside) << c.x << "," << c.y;
    // Two vertices enclose no area, so even a point lying on the line between them is outside.
    EXPECT_FALSE(InsidePolygon({{"", 0, 0}, {"", 10, 10}}, 5, 5));
}

TEST_F(SelectionTest, AreaMarksEveryPointInsideHelpersTooButNoneWithoutCoordinates) {
    // Inside the 10 by 10 square lie a, @c and e. Point b is too far out, and d has no X, so it
    // cannot be placed at all.
    open({{"a", 5, 5}, {"b", 50, 50}, {"@c", 2, 3, NoValue, HelperPointMark}, {"d", NoValue, 5}, {"e", 9, 1}});
    // The empty and the half-given vertices are left out.
    const std::vector<PolygonVertex> vs{{"1", 0, 0}, {"", 0, 10}, {"x", NoValue, 3}, {"", 10, 10}, {"", 10, 0}, {}};
    EXPECT_EQ(MarkInsidePolygon(t(), vs), 3);
    EXPECT_EQ(marked(), (Strings{"@c", "a", "e"}));
    UnmarkAllPoints("T1", project());
    // Once the empty and the half-given vertex are dropped, two remain, which is too few for an
    // area, so nothing is marked.
    EXPECT_EQ(MarkInsidePolygon(t(), {{"", 0, 0}, {"", 0, 10}, {}, {"", 10, NoValue}}), 0);
    EXPECT_EQ(marked(), Strings{});
}

TEST(PolygonFile, RoundTripAndRefusalOfBrokenFiles) {
    // The numbers cover the lengths 2, 0 and 20, the last being the longest that the format keeps.
    const std::vector<PolygonVertex> vs{{"12", 1.5, -2.25}, {"", 1e20, 1e20}, {std::string(20, 'n'), 3, 4}};
    const std::string bytes = EncodePolygonFile(vs);
    // Eight bytes of header, then 17 bytes for each vertex plus the characters of its number: 8 +
    // 19 + 17 + 37 = 81.
    EXPECT_EQ(bytes.size(), 8u + (17 + 2) + 17 + (17 + 20));
    std::vector<PolygonVertex> back;
    ASSERT_TRUE(DecodePolygonFile(bytes, back));
    EXPECT_EQ(back, vs);
    // A number longer than 20 characters is kept to its first 20.
    ASSERT_TRUE(DecodePolygonFile(EncodePolygonFile({{std::string(25, 'z'), 1, 2}}), back));
    EXPECT_EQ(back[0].Number, std::string(20, 'z'));

    std::string hugeCount = bytes;
    // Bytes 4 to 7 hold the vertex count. A count far beyond the data that follows must be
    // refused.
    hugeCount[4] = hugeCount[5] = hugeCount[6] = hugeCount[7] = '\xff';
    std::string longNumber = EncodePolygonFile({{"", 1, 2}});
    // Byte 8 is the length of the first vertex's number; 21 is one more than the longest allowed.
    longNumber[8] = 21;
    std::string nan = EncodePolygonFile({{"", 1, 2}});
    // With an empty number the coordinates start at byte 9. Eight bytes of 0xFF make the first
    // double a NaN, which the decoder refuses.
    for (int i = 9; i < 17; ++i) nan[i] = '\xff';
    // Besides the three altered files: no data, a signature without a count, a wrong signature,
    // one byte too few and one byte too many. The length must therefore match the content exactly.
    const std::string broken[] = {
        "", "KWYB", "XWYB" + bytes.substr(4), bytes.substr(0, bytes.size() - 1), bytes + "x", hugeCount, longNumber,
        nan,
    };
    for (const std::string& b : broken) {
        // A refused file must leave the caller's list as it was, so the vertex put in beforehand
        // has to survive.
        std::vector<PolygonVertex> out{{"keep", 1, 1}};
        EXPECT_FALSE(DecodePolygonFile(b, out)) << b.size();
        EXPECT_EQ(out.size(), 1u);
    }
}

TEST_F(SelectionTest, PolygonFileIsReadAndWritten) {
    const std::string path = project() + "/T1.wyb";
    // A file that is absent reads as one empty vertex, not as an empty list; unreadable content
    // below gives the same result.
    EXPECT_EQ(ReadPolygonFile(path), std::vector<PolygonVertex>{PolygonVertex{}});
    const std::vector<PolygonVertex> vs{{"7", 1, 2}, {}};
    ASSERT_TRUE(WritePolygonFile(path, vs));
    EXPECT_EQ(ReadPolygonFile(path), vs);
    store_test::writeFile(path, "garbage");
    EXPECT_EQ(ReadPolygonFile(path), std::vector<PolygonVertex>{PolygonVertex{}});
    // Writing does not create folders on the way; it reports failure through its result.
    EXPECT_FALSE(WritePolygonFile(project() + "/no/such/folder/T1.wyb", vs));
}

// The table's standard fields plus one integer, one text and one date column. The quotes in the
// last name show whether names are escaped when they enter SQL.
std::vector<kavro::db::FieldDef> conditionFields() {
    using kavro::db::FieldType;
    std::vector<kavro::db::FieldDef> f = kavro::store::PointTableDef().fields;
    f.push_back({"kolor", FieldType::Int32});
    f.push_back({"opis", FieldType::Text, 30});
    f.push_back({"data \"z\"", FieldType::Date});
    return f;
}

TEST(Condition, InitialRowsAndWhetherMarkingDoesAnything) {
    const auto rows = InitialConditionRows(conditionFields());
    // Of the standard fields only Numer gets a row at first; the other three rows are the extra
    // columns.
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0].Field, "Numer");
    EXPECT_EQ(rows[1].Field, "kolor");
    EXPECT_EQ(rows[3].Field, "data \"z\"");
    for (const auto& r : rows) EXPECT_EQ(r.Operator, ConditionOperator::Equal);
    // A single row with a blank value selects nothing, whereas two rows left empty do count as a
    // selection, the one that marks every point.
    EXPECT_FALSE(ConditionRowsSelectAnything({{"Numer", ConditionOperator::Equal, " "}}));
    EXPECT_TRUE(ConditionRowsSelectAnything({{"Numer", ConditionOperator::Equal, ""}, {"opis", ConditionOperator::Equal, ""}}));
    EXPECT_TRUE(ConditionRowsSelectAnything({{"Numer", ConditionOperator::Equal, "5"}}));
}

TEST(Condition, BuiltWithQuotedNamesAndBoundValues) {
    using Op = ConditionOperator;
    struct Case {
        std::vector<ConditionRow> rows;
        TextMatch match;
        std::string sql;
        std::vector<Value> params;
    };
    // Text values are bound as patterns, and only Equal turns into LIKE; the other operators
    // compare with the pattern as it stands, % included. For numeric fields " 12,5 " is trimmed
    // and read as 12.5, while text that is no number goes into the SQL as a bracketed expression.
    // The line break before the bracket ends a trailing -- comment, which would otherwise swallow
    // it. Rows with no operator or no value are dropped.
    const Case cases[] = {
        {{{"Numer", Op::Equal, "12"}}, TextMatch::Exact, "\"Numer\" LIKE ?", {Value("12")}},
        {{{"numer", Op::Greater, "12"}}, TextMatch::Prefix, "\"Numer\" > ?", {Value("12%")}},
        {{{"opis", Op::Equal, "a\"b'"}}, TextMatch::Suffix, "\"opis\" LIKE ?", {Value("%a\"b'")}},
        {{{"opis", Op::NotEqual, "x"}}, TextMatch::Contains, "\"opis\" <> ?", {Value("%x%")}},
        {{{"x", Op::Less, " 12,5 "}, {"kolor", Op::Equal, "3"}},
         TextMatch::Exact,
         "\"x\" < ? AND \"kolor\" = ?",
         {Value(12.5), Value(3.0)}},
        {{{"x", Op::Greater, "y + 1"}}, TextMatch::Exact, "\"x\" > (y + 1\n)", {}},
        {{{"data \"z\"", Op::Equal, "2024-05-01"}}, TextMatch::Exact, "\"data \"\"z\"\"\" = ?", {Value("2024-05-01")}},
        {{{"Numer", Op::None, "1"}, {"opis", Op::Equal, ""}}, TextMatch::Exact, "", {}},
    };
    for (const Case& c : cases) {
        const BuiltCondition b = BuildCondition(conditionFields(), c.rows, c.match);
        EXPECT_EQ(b.Sql, c.sql);
        EXPECT_EQ(b.Params, c.params) << c.sql;
    }
    // A field the table does not have is refused while the condition is being built, before any
    // SQL runs.
    EXPECT_THROW(BuildCondition(conditionFields(), {{"nie ma", Op::Equal, "1"}}, TextMatch::Exact),
                 kavro::db::DbError);
}

TEST_F(SelectionTest, ConditionsMarkTheirPointsAndEmptyOnesMarkAll) {
    openFive();
    using Op = ConditionOperator;
    const auto fields = t().Points.fields();
    // The pattern is "a%", and LIKE ignores the case of ASCII letters, so it finds A1.
    EXPECT_EQ(MarkByCondition(t(), BuildCondition(fields, {{"Numer", Op::Equal, "a"}}, TextMatch::Prefix)), 1);
    EXPECT_EQ(marked(), Strings{"A1"});
    EXPECT_EQ(MarkByCondition(t(), BuildCondition(fields, {{"x", Op::Greater, "15"}}, TextMatch::Exact)), 2);
    EXPECT_EQ(marked(), (Strings{"01", "A1"}));
    // Rows without values build an empty condition, which means every point, the helper @5
    // included.
    EXPECT_EQ(MarkByCondition(t(), BuildCondition(fields, {{"Numer", Op::Equal, ""}, {"kolor", Op::Equal, ""}},
                                                  TextMatch::Exact)),
              5);
    EXPECT_EQ(marked().size(), 5u);
}

TEST_F(SelectionTest, HostileConditionsChangeNothing) {
    openFive();
    // A second table in the project gives the subquery on "T2.db" below a real file to name.
    std::filesystem::copy_file(pointFile(), project() + "/T2.db");
    // Files the conditions try to write, in a folder of the test's own
    // outside the project.
    const std::string outside = root_ + "/outside";
    std::filesystem::create_directories(outside);
    using Op = ConditionOperator;
    // None of these is a number, so for the numeric field x each goes into the SQL as an
    // expression. The last one recurses without an end condition: unless it is refused, the call
    // would never return.
    const std::string hostile[] = {
        "1); DROP TABLE data; --",
        "1); ATTACH '" + outside + "/x.db' AS x; --",
        "1); PRAGMA journal_mode = DELETE; --",
        "(SELECT 1 FROM pragma_table_list)",
        "Id_p IN (SELECT Id_p FROM \"T2.db\")",
        "1) OR (SELECT writefile('" + outside + "/kavro-x', 'x')",
        "(WITH RECURSIVE c(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM c) SELECT max(n) FROM c)",
    };
    const auto fields = t().Points.fields();
    for (const std::string& h : hostile) {
        SCOPED_TRACE(h);
        try {
            MarkByCondition(t(), BuildCondition(fields, {{"x", Op::Equal, h}}, TextMatch::Exact));
            // Reached only if no exception came; the failure is recorded and the checks below
            // still run.
            ADD_FAILURE() << "the condition ran";
        } catch (const kavro::db::DbError& e) {
            EXPECT_FALSE(e.message().empty());
            EXPECT_EQ(e.kind(), kavro::db::DbError::Kind::Sql);
        }
        // A text field's value is only ever a bound value.
        EXPECT_EQ(MarkByCondition(t(), BuildCondition(fields, {{"Numer", Op::Equal, h}}, TextMatch::Contains)), 0);
        EXPECT_EQ(marked(), Strings{});
        // The numbers come back in the order they were inserted, which shows that no row was lost,
        // added or changed.
        EXPECT_EQ(fieldOfAll("Numer"), (Strings{"2", "1", "A1", "@5", "01"}));
        EXPECT_EQ(kavro::db::checkIntegrity(pointFile()), "ok");
        EXPECT_EQ(kavro::db::checkIntegrity(project() + "/T2.db"), "ok");
        EXPECT_EQ(t().Points.recordCount(), 5);
    }
    EXPECT_TRUE(std::filesystem::is_empty(outside));
}

}  // namespace
}  // namespace pointtools_test
