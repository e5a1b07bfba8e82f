// Stored queries: their definitions as mdb-export reads MSysQueries, every
// kind of query but a plain one-table select refused by name and kind, and
// the select's WHERE, columns and ORDER BY over a small table.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "exchange/mdb/mdbquery.h"
#include "exchange/mdb/mdbreader.h"

namespace mdbquery_test_detail {

using namespace kavro::exchange::mdb;

std::string Data(const std::string& name) {
    return std::string(KAVRO_SOURCE_DIR) + "/exchange/mdb/tests/data/" + name;
}

// Keeps each definition row on one line, as the expected file has it: a carriage return is dropped
// and a line feed becomes a backslash followed by an n.
std::string Escaped(const std::string& s) {
    std::string out;
    for (char c : s) {
        if (c == '\r') continue;
        if (c == '\n') out += "\\n";
        else out += c;
    }
    return out;
}

// Checks that ReadQueryDefinition yields the rows listed in the text file, as tab-separated query
// name, attribute, flag, Name1, Name2 and expression. The order of queries in the database does
// not matter, because our lines are sorted before the comparison; the expected ones are not, so
// the file must already be in std::string order.
TEST(MdbQuery, DefinitionsAsMdbExportReadsMsysQueries) {
    std::vector<std::string> expected, ours;
    std::ifstream in(Data("queryTestV2000.definitions.txt"));
    for (std::string l; std::getline(in, l);)
        if (!l.empty()) expected.push_back(l);
    ASSERT_FALSE(expected.empty());
    std::string error;
    const auto objects = ListMdbObjects(Data("queryTestV2000.mdb"), error);
    ASSERT_TRUE(objects) << error;
    ASSERT_EQ(objects->Queries.size(), 9u);
    for (const std::string& q : objects->Queries) {
        const auto rows = detail::ReadQueryDefinition(Data("queryTestV2000.mdb"), q, error);
        ASSERT_TRUE(rows) << q << ": " << error;
        for (const MdbQueryRow& r : *rows)
            ours.push_back(q + "\t" + std::to_string(r.Attribute) + "\t" + (r.Flag ? std::to_string(*r.Flag) : "") +
                           "\t" + Escaped(r.Name1) + "\t" + Escaped(r.Name2) + "\t" + Escaped(r.Expression));
    }
    std::sort(ours.begin(), ours.end());
    EXPECT_EQ(ours, expected);
}

// Nine cases for the nine queries that the previous test counts. ReadMdbTable must fail and name
// the kind that MdbQueryKind finds; SelectQuery is refused in spite of being a select, which shows
// that the kind alone does not decide.
TEST(MdbQuery, EveryQueryOfTheFixtureIsRefusedByNameAndKind) {
    const struct {
        const char* name;
        const char* kind;
    } cases[] = {
        {"SelectQuery", "wybierające"},  // three tables joined
        {"UpdateQuery", "aktualizujące"},
        {"AppendQuery", "dołączające"},
        {"DeleteQuery", "usuwające"},
        {"MakeTableQuery", "tworzące tabelę"},
        {"CrosstabQuery", "krzyżowe"},
        {"UnionQuery", "składające"},
        {"PassthroughQuery", "przekazujące"},
        {"DataDefinitionQuery", "definiujące dane"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(ReadMdbTable(Data("queryTestV2000.mdb"), c.name, error)) << c.name;
        EXPECT_EQ(error, std::string("Zapytanie ") + c.name + " (" + c.kind +
                             ") nie jest prostym zapytaniem wybierającym z jednej tabeli");
    }
}

// The DeleteQuery's definition read from the file, made a select: one
// table, its three columns, its WHERE.
TEST(MdbQuery, TheDeleteQueryAsASelectOverTable1) {
    std::string error;
    auto rows = detail::ReadQueryDefinition(Data("queryTestV2000.mdb"), "DeleteQuery", error);
    ASSERT_TRUE(rows) << error;
    // As stored, the type row marks a delete, so nothing is parsed. Changing that row's flag to 1
    // is enough to have the same table, column and WHERE rows accepted as a select.
    EXPECT_FALSE(ParseSimpleSelect(*rows));
    for (MdbQueryRow& r : *rows)
        if (r.Attribute == 1) r.Flag = 1;
    const auto select = ParseSimpleSelect(*rows);
    ASSERT_TRUE(select);
    EXPECT_EQ(select->Table, "Table1");
    EXPECT_FALSE(select->AllColumns);
    ASSERT_EQ(select->Columns.size(), 3u);
    EXPECT_EQ(select->Columns[2].Name, "col3");
    EXPECT_EQ(select->Where, "(((Table1.col1)>\"blah\"))");

    // Table1 of the file is empty: its rows as they come.
    const auto empty = ReadMdbTable(Data("queryTestV2000.mdb"), "Table1", error);
    ASSERT_TRUE(empty) << error;
    auto none = RunSimpleSelect(*select, *empty, error);
    ASSERT_TRUE(none) << error;
    EXPECT_EQ(none->Fields.size(), 3u);
    EXPECT_TRUE(none->Rows.empty());

    // Rows are added to a copy of the empty table, so the fields stay those of the file. Against
    // col1 > "blah", the values blah and BLAH are equal, abc is smaller and the Null has no
    // answer, which leaves blaha and zeta.
    MdbTable t = *empty;
    for (const char* v : {"blah", "BLAH", "blaha", "abc", "zeta"}) t.Rows.push_back({v, std::string("x"), {}});
    t.Rows.push_back({{}, std::string("y"), {}});
    const auto kept = RunSimpleSelect(*select, t, error);
    ASSERT_TRUE(kept) << error;
    std::vector<std::string> col1;
    for (const auto& r : kept->Rows) col1.push_back(r[0].value_or("(null)"));
    // Texts compare without regard to case; Null is never greater.
    EXPECT_EQ(col1, (std::vector<std::string>{"blaha", "zeta"}));
}

// A copy of the fixture whose DeleteQuery is made a select (its type row's
// flag 5 set to 1): it opens like its table, Table1, with its columns.
std::string SelectCopy() {
    std::ifstream in(Data("queryTestV2000.mdb"), std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // ObjectId 0x8000000C, Attribute 1, Flag 5: the row's fixed columns.
    const std::string row("\x0c\x00\x00\x80\x01\x05\x00", 7);
    const std::size_t at = bytes.find(row);
    // The seven bytes must occur exactly once; on none or several an empty path is returned, which
    // the calling test asserts against, rather than changing the wrong place.
    if (at == std::string::npos || bytes.find(row, at + 1) != std::string::npos) return {};
    // Bytes 0 to 3 of the match are the object id, low byte first, byte 4 is the attribute and
    // bytes 5 and 6 the flag. Setting byte 5 turns 05 00 into 01 00, that is 5 into 1, and leaves
    // the file's length and offsets as they were.
    bytes[at + 5] = 1;
    const std::string out = std::string(KAVRO_TEST_BINARY_DIR) + "/mdbquery-select.mdb";
    std::ofstream(out, std::ios::binary) << bytes;
    return out;
}

// Takes the whole path through ReadMdbTable: one child returns the definition, a second reads
// Table1, and the select is then run on it. Rows are empty because Table1 has none. UpdateQuery is
// untouched in the copy and must still be refused.
TEST(MdbQuery, APlainSelectOpensLikeItsTable) {
    const std::string file = SelectCopy();
    ASSERT_FALSE(file.empty());
    std::string error;
    const auto t = ReadMdbTable(file, "DeleteQuery", error);
    ASSERT_TRUE(t) << error;
    ASSERT_EQ(t->Fields.size(), 3u);
    EXPECT_EQ(t->Fields[0].Name, "col1");
    EXPECT_EQ(t->Fields[2].Name, "col3");
    EXPECT_TRUE(t->Rows.empty());
    EXPECT_FALSE(ReadMdbTable(file, "UpdateQuery", error));
    EXPECT_EQ(error, "Zapytanie UpdateQuery (aktualizujące) nie jest prostym zapytaniem wybierającym z jednej tabeli");
}

// Dzialki: Nr, Obreb, Pow (number), Wlasciciel (text), Ok (logical).
MdbTable Dzialki() {
    MdbTable t;
    t.Fields = {{"Nr", MdbField::Kind::Number},
                {"Obreb", MdbField::Kind::Text},
                {"Pow", MdbField::Kind::Number},
                {"Wlasciciel", MdbField::Kind::Text},
                {"Ok", MdbField::Kind::Logical}};
    const auto row = [](const char* nr, const char* obr, const char* pow, const char* w, const char* ok) {
        const auto v = [](const char* s) { return s ? std::optional<std::string>(s) : std::nullopt; };
        return std::vector<std::optional<std::string>>{v(nr), v(obr), v(pow), v(w), v(ok)};
    };
    // The rows carry the cases the tests lean on: a Null in Pow (3), Wlasciciel (4) and Obreb (6),
    // equal Pow in 2 and 5, names in mixed case, and a literal asterisk in 6. Many expected
    // strings depend on them, so a changed value means going through those again.
    t.Rows = {row("1", "0001", "950", "Kowalski Jan", "T"),  row("2", "0002", "1200.5", "kowalska anna", "F"),
              row("3", "0001", nullptr, "Nowak", "T"),        row("4", "0003", "80", nullptr, "F"),
              row("5", "0002", "1200.5", "Łukasz Zięba", "T"), row("6", nullptr, "10", "A*B", "F")};
    return t;
}

// Joins one column in row order with spaces, an empty value as "-". With the default column Nr,
// the string tells both which rows came out and in what order; no rows give an empty string.
std::string Numbers(const MdbTable& t, std::size_t column = 0) {
    std::string out;
    for (const auto& r : t.Rows) out += (out.empty() ? "" : " ") + r[column].value_or("-");
    return out;
}

MdbSimpleSelect Select(const std::string& where, std::vector<MdbOrderKey> order = {}) {
    MdbSimpleSelect s;
    s.Table = "Dzialki";
    s.AllColumns = true;
    s.Where = where;
    s.Order = std::move(order);
    return s;
}

// Each case gives a WHERE and the Nr of the rows it must keep, in table order. A comparison with
// Null is neither true nor false, and Not does not change that: for Not Pow < 100, rows 4 (80) and
// 6 (10) fail, row 3 has no Pow, and 1, 2 and 5 remain. Likewise, Pow > 100 Or Pow <= 100 still
// leaves row 3 out.
TEST(MdbQuery, WhereExpressions) {
    const struct {
        const char* where;
        const char* rows;
    } cases[] = {
        {"", "1 2 3 4 5 6"},
        {"(((Dzialki.Pow)>1000))", "2 5"},
        {"[Dzialki].[Pow]>=950 And [Pow]<=1200.5", "1 2 5"},
        {"Pow = 1.2005e3", "2 5"},
        {"Pow < -1", ""},
        {"Not Pow < 100", "1 2 5"},  // Null stays out either way
        {"Pow > 100 Or Obreb = \"0003\"", "1 2 4 5"},
        {"Pow > 100 Or Pow <= 100", "1 2 4 5 6"},
        {"Obreb In (\"0001\",\"0003\")", "1 3 4"},
        {"Obreb Not In ('0001', '0003')", "2 5"},
        {"Nr In (2, 4, 9)", "2 4"},
        {"Obreb = 1", "1 3"},  // a text read as a number against a number
        {"Wlasciciel = \"NOWAK\"", "3"},
        {"Wlasciciel = \"ŁUKASZ ZIĘBA\"", "5"},  // Polish letters in either case
        {"Wlasciciel Like \"łuk*ZIĘ?A\"", "5"},
        {"Wlasciciel > \"Lz\"", "3 5"},  // Ł after L
        {"[WLASCICIEL] Is Null", "4"},
        {"Obreb Like \"000[!1]\"", "2 4 5"},
        {"Wlasciciel <> \"Nowak\"", "1 2 5 6"},
        {"Wlasciciel Is Null", "4"},
        {"((Dzialki.Wlasciciel) Is Not Null) And Obreb Is Null", "6"},
        {"Wlasciciel Like \"kowal*\"", "1 2"},
        {"Wlasciciel Like \"*a\"", "2 5"},
        {"Wlasciciel Like \"Kowalsk? *\"", "1 2"},
        {"Wlasciciel Like \"*[*]*\"", "6"},
        {"Wlasciciel Like \"[!K]*\"", "3 5 6"},
        {"Wlasciciel Not Like \"*o*\"", "5 6"},
        {"Wlasciciel Like \"Łukasz Zi?ba\"", "5"},
        {"Obreb Like \"000#\"", "1 2 3 4 5"},
        {"Obreb Like \"000[1-2]\"", "1 2 3 5"},
        {"Ok = True", "1 3 5"},
        {"Ok = False And Pow > 50", "2 4"},
        {"Ok", "1 3 5"},
        {"Not Ok", "2 4 6"},
        {"Ok = -1", "1 3 5"},
        {"\"\"\"\" = '\"'", "1 2 3 4 5 6"},  // quotes doubled inside a text
    };
    const MdbTable t = Dzialki();
    for (const auto& c : cases) {
        std::string error;
        const auto out = RunSimpleSelect(Select(c.where), t, error);
        ASSERT_TRUE(out) << c.where << ": " << error;
        EXPECT_EQ(Numbers(*out), c.rows) << c.where;
        EXPECT_EQ(out->Fields.size(), t.Fields.size());
    }
}

// Each expression must give both no result and a message. Evaluating one in part would return
// wrong rows without a sign, so syntax outside the supported forms is an error for the whole
// select.
TEST(MdbQuery, ExpressionsThisReaderDoesNotEvaluateAreErrors) {
    const MdbTable t = Dzialki();
    for (const char* where : {
             "Brak = 1",                                 // no such column: a parameter
             "Inna.Pow > 1",                             // another table
             "Len(Wlasciciel) > 3",                      // a function
             "Obreb=[Forms]![Dzialki]![Obreb]",          // a form's control
             "Pow + 1 > 3",                              // arithmetic
             "Wlasciciel = \"Nowak",                     // unclosed text
             "Pow > 1 And",                              // cut short
             "Pow Between 1 And 5",                      // not among the forms read
             "Wlasciciel > 5",                           // a name against a number
             "Wlasciciel",                               // a text as a condition
             "Wlasciciel Like \"[ab\"",                  // unclosed set
             "Pow > 1 Pow",                              // trailing
         }) {
        std::string error;
        EXPECT_FALSE(RunSimpleSelect(Select(where), t, error)) << where;
        EXPECT_FALSE(error.empty()) << where;
    }
    // Deep nesting is refused, not recursed into without end.
    std::string error;
    EXPECT_FALSE(RunSimpleSelect(Select(std::string(100000, '(') + "Ok" + std::string(100000, ')')), t, error));
    EXPECT_FALSE(RunSimpleSelect(Select(std::string(100000, '-') + "1"), t, error));
}

TEST(MdbQuery, ColumnsAliasesAndOrder) {
    const MdbTable t = Dzialki();
    std::string error;
    // The first sort key names the table itself while a column uses the alias D, and both forms
    // must resolve. Pow sorts the rows although it is not among the chosen columns, so ordering
    // has to work from the source rows.
    MdbSimpleSelect s = Select("Pow Is Not Null", {{"[Dzialki].[Pow]", true}, {"Nr", false}});
    s.AllColumns = false;
    s.Alias = "D";
    s.Columns = {{"D.Wlasciciel", "Kto"}, {"[Nr]", "Nr"}};
    auto out = RunSimpleSelect(s, t, error);
    ASSERT_TRUE(out) << error;
    ASSERT_EQ(out->Fields.size(), 2u);
    EXPECT_EQ(out->Fields[0].Name, "Kto");
    EXPECT_EQ(out->Fields[0].Type, MdbField::Kind::Text);
    EXPECT_EQ(out->Fields[1].Type, MdbField::Kind::Number);
    // Pow descending, numerically (1200.5 > 950 > 80 > 10); ties by Nr.
    EXPECT_EQ(Numbers(*out, 1), "2 5 1 4 6");
    EXPECT_EQ(out->Rows[3][0], std::nullopt);

    // Nulls first ascending, texts without regard to case, ties kept in
    // the table's order.
    out = RunSimpleSelect(Select("", {{"Wlasciciel", false}}), t, error);
    ASSERT_TRUE(out) << error;
    // Null comes first, then A*B; kowalska anna precedes Kowalski Jan because a sorts before i
    // once case is set aside.
    EXPECT_EQ(Numbers(*out), "4 6 2 1 3 5");
    out = RunSimpleSelect(Select("", {{"Obreb", true}}), t, error);
    ASSERT_TRUE(out) << error;
    // Descending puts the Null of row 6 last, but ties are not reversed: 2 stays before 5 and 1
    // before 3.
    EXPECT_EQ(Numbers(*out), "4 2 5 1 3 6");

    // s keeps its valid WHERE and order, so only the column can cause the two failures that
    // follow.
    s.Columns = {{"Pow * 2", "X"}};
    EXPECT_FALSE(RunSimpleSelect(s, t, error));
    s.Columns = {{"Brak", "Brak"}};
    EXPECT_FALSE(RunSimpleSelect(s, t, error));
}

MdbQueryRow R(int attribute, std::optional<int> flag, std::string name1 = {}, std::string name2 = {},
              std::string expression = {}) {
    return {attribute, flag, std::move(name1), std::move(name2), std::move(expression)};
}

TEST(MdbQuery, OnlyAPlainSelectOverOneTableIsTaken) {
    // A whole select as definition rows: attribute 5 names the table and its alias, 6 a column, 8
    // the WHERE and 11 a sort key, with D in Name1 for descending. The rows with 0 and 255 must
    // not stand in the way.
    const std::vector<MdbQueryRow> plain = {R(0, 0),
                                            R(1, 1),
                                            R(3, 0),
                                            R(5, {}, "Dzialki", "D"),
                                            R(6, 0, "Kto", {}, "D.Wlasciciel"),
                                            R(6, 0, {}, {}, "[Dzialki].[Nr]"),
                                            R(8, {}, {}, {}, "Ok"),
                                            R(11, {}, "D", {}, "Nr"),
                                            R(11, {}, {}, {}, "Obreb"),
                                            R(255, {})};
    auto s = ParseSimpleSelect(plain);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->Table, "Dzialki");
    EXPECT_EQ(s->Alias, "D");
    ASSERT_EQ(s->Columns.size(), 2u);
    EXPECT_EQ(s->Columns[0].Name, "Kto");
    // This column row has no Name1, so its name comes from the expression [Dzialki].[Nr].
    EXPECT_EQ(s->Columns[1].Name, "Nr");
    ASSERT_EQ(s->Order.size(), 2u);
    EXPECT_TRUE(s->Order[0].Descending);
    EXPECT_FALSE(s->Order[1].Descending);
    std::string error;
    const auto out = RunSimpleSelect(*s, Dzialki(), error);
    ASSERT_TRUE(out) << error;
    EXPECT_EQ(Numbers(*out, 1), "5 3 1");

    // "*" by its flag or as a column; a query kept without a type row.
    s = ParseSimpleSelect({R(3, 1), R(5, {}, "Dzialki")});
    ASSERT_TRUE(s);
    EXPECT_TRUE(s->AllColumns);
    // Here no row of attribute 1 or 3 is given, and the star stands in the column's expression
    // instead of a flag.
    s = ParseSimpleSelect({R(5, {}, "Dzialki"), R(6, 0, {}, {}, "[Dzialki].*")});
    ASSERT_TRUE(s);
    EXPECT_TRUE(s->AllColumns);

    // Each list holds something a plain select may not have, or lacks something it needs. If a
    // second table or a second WHERE were silently dropped, the query would give the wrong rows.
    // In an attribute 3 row, flags 0 and 1 are accepted above, while 2 and 0x10 are refused.
    const struct {
        const char* what;
        std::vector<MdbQueryRow> rows;
    } refused[] = {
        {"update", {R(1, 4), R(5, {}, "Dzialki"), R(6, 0, {}, {}, "Nr")}},
        {"two tables", {R(5, {}, "Dzialki"), R(5, {}, "Inne"), R(6, 0, {}, {}, "Nr")}},
        {"join", {R(5, {}, "Dzialki"), R(6, 0, {}, {}, "Nr"), R(7, 1, "Dzialki", "Dzialki", "a=b")}},
        {"group by", {R(5, {}, "Dzialki"), R(6, 0, {}, {}, "Nr"), R(9, 0, {}, {}, "Nr")}},
        {"having", {R(5, {}, "Dzialki"), R(6, 0, {}, {}, "Nr"), R(10, {}, {}, {}, "Nr>1")}},
        {"parameter", {R(2, 10, "Kto"), R(5, {}, "Dzialki"), R(6, 0, {}, {}, "Nr")}},
        {"remote", {R(4, {}, "C:\\inna.mdb"), R(5, {}, "Dzialki"), R(6, 0, {}, {}, "Nr")}},
        {"distinct", {R(3, 2), R(5, {}, "Dzialki"), R(6, 0, {}, {}, "Nr")}},
        {"top", {R(3, 0x10, "5"), R(5, {}, "Dzialki"), R(6, 0, {}, {}, "Nr")}},
        {"aggregate", {R(5, {}, "Dzialki"), R(6, 0, "MaxOfNr", {}, "Max(Dzialki.Nr)")}},
        {"literal", {R(5, {}, "Dzialki"), R(6, 0, {}, {}, "\"foo\"")}},
        {"no columns", {R(5, {}, "Dzialki")}},
        {"no table", {R(6, 0, {}, {}, "Nr")}},
        {"subquery", {R(5, {}, {}, "X", "Select Nr From Dzialki"), R(6, 0, {}, {}, "Nr")}},
        {"two wheres", {R(5, {}, "Dzialki"), R(6, 0, {}, {}, "Nr"), R(8, {}, {}, {}, "Ok"), R(8, {}, {}, {}, "Ok")}},
    };
    for (const auto& c : refused) EXPECT_FALSE(ParseSimpleSelect(c.rows)) << c.what;
    EXPECT_EQ(MdbQueryKind({R(1, 9)}), "składające");
    // Without an attribute 1 row the kind defaults to a select.
    EXPECT_EQ(MdbQueryKind({R(5, {}, "Dzialki")}), "wybierające");
}

}  // namespace mdbquery_test_detail
