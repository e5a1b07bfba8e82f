// The extra columns of a point table: listing, adding, dropping, renaming,
// retyping.
#include "core/pointtable/structure.h"
#include "core/pointtable/tests/pointtools_fixture.h"

namespace pointtools_test {
namespace {

using namespace kavro::pointtable;
using kavro::db::FieldDef;
using kavro::db::FieldType;
using Strings = std::vector<std::string>;

// Builds a table with the wanted extra columns, then lets each test edit the list from rows() and
// pass it to ApplyColumnRows(). The helpers open the file anew for each reading, so they see what
// was really stored.
class StructureTest : public PointToolsFixture {
protected:
    // Three points and the columns given; the table is left closed, as the
    // window leaves it while the editor runs.
    void make(const std::vector<FieldDef>& extra, const std::vector<std::vector<Value>>& values = {}) {
        open({{"1", 0, 0}, {"2", 0, 0}, {"@3", 0, 0, NoValue, HelperPointMark}});
        // Both objects of the fixture must be released first, as the exclusive opening below fails
        // while the table is open elsewhere.
        table_.reset();
        list_.reset();
        Table p = Table::open(pointFile(), OpenMode::Exclusive);
        for (const FieldDef& f : extra) p.addField(f);
        int row = 0;
        // Without an index the walk follows the order of insertion, so values[0] goes to point 1,
        // values[1] to 2 and values[2] to @3. With fewer value rows than points, the remaining
        // points stay blank.
        for (p.setIndex(""), p.first(); !p.eof() && row < static_cast<int>(values.size()); p.next(), ++row) {
            p.edit();
            for (std::size_t i = 0; i < extra.size(); ++i) p[extra[i].name].setValue(values[row][i]);
            p.post();
        }
    }
    // The table is open only for the length of this expression. It is therefore closed again by
    // the time ApplyColumnRows() runs with rows() among its arguments.
    std::vector<FieldDef> fields() { return Table::open(pointFile(), OpenMode::ReadOnly).fields(); }
    Strings names() {
        Strings out;
        for (const FieldDef& f : fields()) out.push_back(f.name);
        return out;
    }
    std::vector<ColumnRow> rows() { return ReadColumnRows(fields()); }
};

TEST_F(StructureTest, RowsOfTheExtraColumns) {
    make({});
    // A table without extra columns is shown as one empty row. Applying that row unchanged must
    // not create a column.
    EXPECT_EQ(rows(), std::vector<ColumnRow>{ColumnRow{}});
    const Strings before = names();
    EXPECT_TRUE(ApplyColumnRows(pointFile(), rows(), rows()).empty());
    EXPECT_EQ(names(), before);

    // Starts over with a fresh project, because make() creates the table from nothing.
    TearDown();
    SetUp();
    make({{"opis", FieldType::Text, 30}, {"ile", FieldType::Int32}, {"dl", FieldType::Float}, {"kiedy", FieldType::Date},
          {"Wyb2", FieldType::Bool}});
    // The last value is the field's position in the table: 14 standard fields take 0 to 13, so the
    // first extra column is at 14. Width is given for text only, and a Bool column is listed as
    // Text of width 0.
    const std::vector<ColumnRow> expected{{"opis", ColumnType::Text, 30, 14},  {"ile", ColumnType::Integer, 0, 15},
                                          {"dl", ColumnType::Float, 0, 16},    {"kiedy", ColumnType::Date, 0, 17},
                                          {"Wyb2", ColumnType::Text, 0, 18}};
    EXPECT_EQ(rows(), expected);
}

TEST(Structure, SystemNamesWhateverTheirCase) {
    // Case is ignored, but the whole name must match: "numer2" is free to use although "Numer" is
    // not.
    for (const char* n : {"Numer", "KAT", "id_p", "Warstwa", "sort", "x", "H"}) EXPECT_TRUE(IsSystemFieldName(n)) << n;
    for (const char* n : {"kolor", "numer2", "wyb", "opis", ""}) EXPECT_FALSE(IsSystemFieldName(n)) << n;
}

TEST_F(StructureTest, AddsColumnsAndRefusesNamesTheTableCannotHold) {
    make({{"opis", FieldType::Text, 30}});
    std::vector<ColumnRow> edited = rows();
    // New rows carry position -1, as no field of the table stands behind them yet.
    edited.push_back({"ile", ColumnType::Integer, 0, -1});
    edited.push_back({"zły opis", ColumnType::Text, 10, -1});
    edited.push_back({"rowid", ColumnType::Float, 0, -1});
    edited.push_back({"Numer", ColumnType::Float, 0, -1});
    // Differs from the existing "opis" only by case, which is enough for a clash.
    edited.push_back({"OPIS", ColumnType::Float, 0, -1});
    edited.push_back({"a\"b", ColumnType::Text, 0, -1});
    edited.push_back({std::string(129, 'n'), ColumnType::Text, 5, -1});
    edited.push_back({"kiedy", ColumnType::Date, 0, -1});
    edited.push_back({"", ColumnType::Text, 10, -1});
    const Strings refused = ApplyColumnRows(pointFile(), rows(), edited);
    // The row with an empty name is missing here: it is skipped without a message, whereas each
    // refused name is both returned and shown to the user.
    EXPECT_EQ(refused, (Strings{"zły opis", "rowid", "Numer", "OPIS", "a\"b", std::string(129, 'n')}));
    EXPECT_EQ(shownTexts().size(), refused.size());
    EXPECT_EQ(shownTexts()[0], "zły opis nie może być nazwą pola");
    const auto f = fields();
    // 14 standard fields, opis and the two accepted columns. A refused row does not stop those
    // after it, since kiedy comes later in the list than all of them.
    ASSERT_EQ(f.size(), 17u);
    EXPECT_EQ(f[15].name, "ile");
    EXPECT_EQ(f[15].type, FieldType::Int32);
    EXPECT_EQ(f[16].name, "kiedy");
    EXPECT_EQ(f[16].type, FieldType::Date);
}

TEST_F(StructureTest, RenamingMovesTheColumnToTheEndWithItsValues) {
    make({{"a", FieldType::Text, 10}, {"b", FieldType::Float}}, {{"x1", 1.5}, {"x2", 2.5}, {"x3", Value()}});
    std::vector<ColumnRow> edited = rows();
    // Only the name changes; the row still carries position 14, that of the old column.
    edited[0].Name = "nowa";
    ASSERT_TRUE(ApplyColumnRows(pointFile(), rows(), edited).empty());
    const Strings n = names();
    // Column a stood before b, and under its new name it stands after it. Code that remembers
    // field positions must read them again after a rename.
    EXPECT_EQ(Strings(n.end() - 2, n.end()), (Strings{"b", "nowa"}));
    EXPECT_EQ(fieldOfAll("nowa"), (Strings{"x1", "x2", "x3"}));
    EXPECT_EQ(fieldOfAll("b"), (Strings{"1.5", "2.5", "<blank>"}));
    EXPECT_EQ(fields().back().size, 10);
}

TEST_F(StructureTest, RetypingConvertsEachValue) {
    struct Case {
        FieldDef from;
        std::vector<Value> values;
        ColumnType to;
        Strings expected;
    };
    // Text that is not a whole number becomes 0 as an integer, so "7.5" gives 0, not 7. Halves
    // round away from zero (2.5 to 3, -2.5 to -3), and 1e12 is too large for 32 bits and turns
    // blank. Dates count days from 1899-12-30, which makes 2000-01-01 day 36526 and -1 the day
    // before the start. Blank dates and floats stay blank.
    const Case cases[] = {
        {{"t", FieldType::Text, 10}, {"12", "abc", "7.5"}, ColumnType::Integer, {"12", "0", "0"}},
        {{"t", FieldType::Text, 10}, {"12", "abc", "7.5"}, ColumnType::Float, {"12", "0", "7.5"}},
        {{"t", FieldType::Text, 10}, {"2024-02-29", "x", Value()}, ColumnType::Date, {"2024-02-29", "<blank>", "<blank>"}},
        {{"f", FieldType::Float}, {2.5, -2.5, 1e12}, ColumnType::Integer, {"3", "-3", "<blank>"}},
        {{"f", FieldType::Float}, {0.25, 45000.0, Value()}, ColumnType::Text, {"0.25", "45000", "<blank>"}},
        {{"d", FieldType::Date}, {"1899-12-30", "2000-01-01", Value()}, ColumnType::Float, {"0", "36526", "<blank>"}},
        {{"i", FieldType::Int32}, {36526, 0, -1}, ColumnType::Date, {"2000-01-01", "1899-12-30", "1899-12-29"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from.name + " to " + std::to_string(static_cast<int>(c.to)));
        TearDown();
        SetUp();
        // The second column is left alone, to show that converting its neighbour neither changes
        // its values nor mixes up the rows.
        make({c.from, {"zostaje", FieldType::Int32}},
             {{c.values[0], 1}, {c.values[1], 2}, {c.values[2], 3}});
        std::vector<ColumnRow> edited = rows();
        edited[0].Type = c.to;
        // Matters for the change to Text, which is refused with a width of 0.
        edited[0].Width = 12;
        ASSERT_TRUE(ApplyColumnRows(pointFile(), rows(), edited).empty());
        EXPECT_EQ(fieldOfAll(c.from.name), c.expected);
        EXPECT_EQ(fieldOfAll("zostaje"), (Strings{"1", "2", "3"}));
        EXPECT_EQ(ColumnDefinition(edited[0]).type, fields().back().type);
        // Like a renamed column, a retyped one ends up last, here behind zostaje.
        EXPECT_EQ(fields().back().name, c.from.name);
    }
}

TEST_F(StructureTest, ARefusedRetypeKeepsTheOldColumnAndItsValues) {
    make({{"t", FieldType::Float}}, {{1.5}, {2.5}, {Value()}});
    std::vector<ColumnRow> edited = rows();
    edited[0].Type = ColumnType::Text;
    // A text column needs a width, so this change is refused and the column's name is returned.
    edited[0].Width = 0;
    EXPECT_EQ(ApplyColumnRows(pointFile(), rows(), edited), Strings{"t"});
    EXPECT_EQ(fields().back().type, FieldType::Float);
    EXPECT_EQ(fieldOfAll("t"), (Strings{"1.5", "2.5", "<blank>"}));
    // Renamed and retyped at once: the new name with the new type.
    edited[0].Width = 5;
    edited[0].Name = "tekst";
    EXPECT_TRUE(ApplyColumnRows(pointFile(), rows(), edited).empty());
    EXPECT_EQ(fields().back().name, "tekst");
    EXPECT_EQ(fields().back().type, FieldType::Text);
    EXPECT_EQ(fieldOfAll("tekst"), (Strings{"1.5", "2.5", "<blank>"}));
}

TEST_F(StructureTest, DroppingTheSortColumnRebuildsTheDisplayIndexFirst) {
    make({{"opis", FieldType::Text, 10}, {"ile", FieldType::Int32}});
    {
        // Puts the table in the state it has when sorted by opis: the display index then contains
        // the column about to be dropped.
        Table p = Table::open(pointFile(), OpenMode::Exclusive);
        p.dropIndex("moj");
        p.addIndex(kavro::db::secondaryIndex("moj", "pomoc;opis"));
        p.setIndex("");
        p.first();
        p.edit();
        p["pomoc"].setInteger(7);  // a point hidden by the sort
        p.post();
    }
    std::vector<ColumnRow> edited = rows();
    // A column missing from the edited list is dropped from the table.
    edited.erase(edited.begin());
    ASSERT_TRUE(ApplyColumnRows(pointFile(), rows(), edited).empty());
    {
        Table p = Table::open(pointFile(), OpenMode::ReadOnly);
        EXPECT_FALSE(p.hasField("opis"));
        EXPECT_TRUE(p.hasField("ile"));
        bool found = false;
        for (const auto& ix : p.indexes()) {
            if (ix.name != "moj") continue;
            found = true;
            // The index cannot keep a field that is gone, so it returns to the order by sort value
            // and number.
            EXPECT_EQ(ix.fields, (Strings{"pomoc", "sort", "numer"}));
        }
        // Without this the loop would pass silently if the display index were missing altogether.
        EXPECT_TRUE(found);
    }
    // Rebuilding also brings back the hidden point, from 7 to 0, while the helper point keeps its
    // mark, the largest 32-bit integer.
    EXPECT_EQ(fieldOfAll("pomoc"), (Strings{"0", "0", "2147483647"}));
    // Every row deleted and the list empty: one empty row takes its place.
    EXPECT_EQ(ApplyColumnRows(pointFile(), rows(), {}), Strings{});
    EXPECT_EQ(rows(), std::vector<ColumnRow>{ColumnRow{}});
}

TEST_F(StructureTest, ATableHeldElsewhereIsRefusedWhole) {
    make({{"opis", FieldType::Text, 10}});
    // A second open handle is enough to deny the exclusive access that changing the structure
    // needs.
    Table held = Table::open(pointFile());
    std::vector<ColumnRow> edited = rows();
    edited.push_back({"nowa", ColumnType::Integer, 0, -1});
    EXPECT_THROW(ApplyColumnRows(pointFile(), rows(), edited), kavro::db::DbError);
    held.close();
    // The exception came before any change: opis is still the only extra column.
    EXPECT_EQ(rows().size(), 1u);
}

}  // namespace
}  // namespace pointtools_test
