// Whole-column writes of a data set: fill, copy and the points' X, Y, H.
#include "core/edits/columnedits.h"

#include <gtest/gtest.h>

#include "edits_fixture.h"

namespace edits_test {
namespace {

using namespace kavro::edits;
using kavro::db::FieldType;

// These tests run column fills, column copies, point value copies and row imports against real
// table files and read the stored fields back. The fixture builds a four-row data set on layer 2,
// a two-field one on layer 4 and none on layer 3, so that refusals can be tested too. A test calls
// an edit function with t(), compares the count or report it returns, then looks rows up by id
// through at() or text(). Within a test the steps share the same rows, so a later expectation can
// depend on what an earlier call wrote. The import tests build on the same four rows.
class ColumnEdits : public EditsFixture {
protected:
    void SetUp() override {
        EditsFixture::SetUp();
        addLayer(2, "dzialki", "", true, false);
        addLayer(3, "bez zbioru", "", false, false);
        addLayer(4, "punkty", "", true, true);
        // No row gets a value for pole or maly, so both start null. A test can then tell a refused
        // write from a written one by isNull().
        addDataSet(2, {{"numer", FieldType::Text, 20},
                       {"opis", FieldType::Text, 40},
                       {"ozn", FieldType::Bool},
                       {"pole", FieldType::Float},
                       {"ile", FieldType::Int32},
                       {"maly", FieldType::Int16}});
        addDataSet(4, {{"numer", FieldType::Text, 20}, {"h", FieldType::Float}});
        Table set = Table::open(dataSetFile(2));
        // id numer opis ozn
        const struct {
            int id;
            const char* numer;
            const char* opis;
            bool ozn;
        } rows[] = {{1, "7", "A", true}, {2, "1,25", nullptr, false}, {3, "x", "B", true}, {4, "40000", nullptr, false}};
        // Rows 2 and 4 leave opis null, and rows 1 and 3 have ozn set. The numer texts are chosen
        // to convert differently: 7 fits every number type, "1,25" only Float, x none, and 40000
        // is too large for Int16.
        for (const auto& r : rows) {
            set.append();
            set.field("id_o").setInteger(r.id);
            set.field("numer").setString(r.numer);
            if (r.opis) set.field("opis").setString(r.opis);
            set.field("ozn").setBool(r.ozn);
            set.field("ile").setInteger(3);
            set.post();
        }
    }
    void addDataSetField(std::int32_t layer, const kavro::db::FieldDef& f) {
        Table set = Table::open(dataSetFile(layer));
        set.addField(f);
    }
    Value at(std::int32_t id, const char* field, std::int32_t layer = 2) { return fieldOf(dataSetFile(layer), id, field); }
    // Null becomes "<null>" so that a field never written can be told from one holding an empty
    // string. The import tests rely on this difference.
    std::string text(std::int32_t id, const char* field) { return at(id, field).isNull() ? "<null>" : at(id, field).asString(); }
};

// A number must take up the whole text, with a point as its decimal sign: "1.5x" and " 7" fail,
// and so does an empty text. Integers must also fit their type: 2147483648 is one above the Int32
// maximum, and 40000 is above 32767 for Int16. An empty text still suits a Text column.
TEST(FillValue, NumberColumnsTakeOnlyTheirNumbers) {
    const struct {
        FieldType type;
        const char* text;
        bool suits;
    } cases[] = {
        {FieldType::Float, "1.5", true},         {FieldType::Float, "1,5", false},
        {FieldType::Float, "", false},           {FieldType::Float, "1.5x", false},
        {FieldType::Float, "-2e3", true},        {FieldType::Int32, "7", true},
        {FieldType::Int32, "-2147483648", true}, {FieldType::Int32, "2147483648", false},
        {FieldType::Int32, "1.5", false},        {FieldType::Int32, " 7", false},
        {FieldType::Int16, "32767", true},       {FieldType::Int16, "40000", false},
        {FieldType::Text, "1,5", true},          {FieldType::Text, "", true},
        {FieldType::Date, "2024-01-31", true},
    };
    for (const auto& c : cases) EXPECT_EQ(FillValueSuits(c.type, c.text), c.suits) << c.text;
}

TEST_F(ColumnEdits, FillWritesTheChosenRows) {
    // Empty: only the blank opis rows.
    EXPECT_EQ(FillDataSetColumn(t(), 2, "opis", "pusty", FillRows::Empty), 2);
    EXPECT_EQ(text(1, "opis"), "A");
    EXPECT_EQ(text(2, "opis"), "pusty");
    EXPECT_EQ(text(3, "opis"), "B");
    EXPECT_EQ(text(4, "opis"), "pusty");
    // Marked: rows 1 and 3.
    EXPECT_EQ(FillDataSetColumn(t(), 2, "ile", "9", FillRows::Marked), 2);
    EXPECT_EQ(at(1, "ile").asInteger(), 9);
    EXPECT_EQ(at(2, "ile").asInteger(), 3);
    EXPECT_EQ(at(3, "ile").asInteger(), 9);
    // All.
    EXPECT_EQ(FillDataSetColumn(t(), 2, "pole", "1.5", FillRows::All), 4);
    for (int id = 1; id <= 4; ++id) EXPECT_DOUBLE_EQ(at(id, "pole").asFloat(), 1.5);
}

TEST_F(ColumnEdits, AFillValueThatDoesNotSuitWritesNothing) {
    // A value that does not suit gives nullopt, which differs from a count of 0 rows. The comma
    // refused here is accepted when a text column is copied into pole.
    EXPECT_EQ(FillDataSetColumn(t(), 2, "pole", "1,5", FillRows::All), std::nullopt);
    EXPECT_EQ(FillDataSetColumn(t(), 2, "maly", "40000", FillRows::All), std::nullopt);
    for (int id = 1; id <= 4; ++id) {
        EXPECT_TRUE(at(id, "pole").isNull());
        EXPECT_TRUE(at(id, "maly").isNull());
    }
}

TEST_F(ColumnEdits, FillingTheKeyWithOneValueIsRefusedWhole) {
    // The value 1 is a proper integer, so the refusal comes as DbError and not as nullopt. Row 1
    // already holds that id, and writing it to all four rows would repeat the key.
    EXPECT_THROW(FillDataSetColumn(t(), 2, "id_o", "1", FillRows::All), DbError);
    for (int id = 1; id <= 4; ++id) EXPECT_EQ(text(id, "numer").empty(), false) << id;
    EXPECT_EQ(count(dataSetFile(2)), 4);
}

TEST_F(ColumnEdits, MissingSetsAndFieldsAreErrors) {
    EXPECT_THROW(FillDataSetColumn(t(), 3, "opis", "a", FillRows::All), DbError);
    EXPECT_THROW(FillDataSetColumn(t(), 2, "nie_ma", "a", FillRows::All), DbError);
    EXPECT_THROW(CopyDataSetColumn(t(), 2, "numer", "nie_ma", false, ""), DbError);
    EXPECT_THROW(CopyPointValuesToDataSet(t(), 3, 'h'), DbError);
    EXPECT_THROW(CopyPointValuesToDataSet(t(), 2, 'h'), DbError);  // the set has no h
}

TEST_F(ColumnEdits, CopyReadsTheSourceAsTheTargetTakesIt) {
    // numer: 7, "1,25", x, 40000; opis: A, -, B, -; ile 3 everywhere.
    EXPECT_EQ(CopyDataSetColumn(t(), 2, "numer", "pole", false, ""), 3);
    EXPECT_DOUBLE_EQ(at(1, "pole").asFloat(), 7);
    EXPECT_DOUBLE_EQ(at(2, "pole").asFloat(), 1.25);
    EXPECT_TRUE(at(3, "pole").isNull());
    EXPECT_DOUBLE_EQ(at(4, "pole").asFloat(), 40000);

    // With true, a number is added to what the target holds: 3 + 7 = 10 and 3 + 40000 = 40003.
    // Rows that do not convert keep their 3 and are not counted.
    EXPECT_EQ(CopyDataSetColumn(t(), 2, "numer", "ile", true, ""), 2);
    EXPECT_EQ(at(1, "ile").asInteger(), 10);
    EXPECT_EQ(at(2, "ile").asInteger(), 3);  // 1,25 is no integer
    EXPECT_EQ(at(3, "ile").asInteger(), 3);
    EXPECT_EQ(at(4, "ile").asInteger(), 40003);

    EXPECT_EQ(CopyDataSetColumn(t(), 2, "numer", "maly", false, ""), 1);  // 40000 is out of range
    EXPECT_EQ(at(1, "maly").asInteger(), 7);
    EXPECT_TRUE(at(4, "maly").isNull());

    // For a text target, true appends after the separator. The separator is written even when the
    // target was null, so row 2 becomes "-1,25".
    EXPECT_EQ(CopyDataSetColumn(t(), 2, "numer", "opis", true, "-"), 4);
    EXPECT_EQ(text(1, "opis"), "A-7");
    EXPECT_EQ(text(2, "opis"), "-1,25");
    // With false the old text is replaced and the separator is ignored: row 3 goes from "B-x" to
    // "x", not "-x".
    EXPECT_EQ(CopyDataSetColumn(t(), 2, "numer", "opis", false, "-"), 4);
    EXPECT_EQ(text(3, "opis"), "x");
}

TEST_F(ColumnEdits, CopyIntoALogicalTargetLeavesIt) {
    // A logical target is no error: the call returns 0 and does not throw.
    EXPECT_EQ(CopyDataSetColumn(t(), 2, "numer", "ozn", false, ""), 0);
    EXPECT_TRUE(at(1, "ozn").asBool());
    EXPECT_FALSE(at(2, "ozn").asBool());
}

TEST_F(ColumnEdits, PointHeightsGoToTheRowsOfPointsThatHaveOne) {
    {
        Table p = Table::open(pointFile());
        ASSERT_TRUE(p.findKey({Value(2)}));
        p.edit();
        p.field("h").setFloat(12.5);
        p.post();
        ASSERT_TRUE(p.findKey({Value(3)}));
        p.edit();
        // Two ways of having no height are covered: the NoValue number here and a null field for
        // point 4. Neither may reach the data set.
        p.field("h").setFloat(kavro::store::NoValue);
        p.post();
        ASSERT_TRUE(p.findKey({Value(4)}));
        p.edit();
        p.field("h").clear();
        p.post();
    }
    Table set = Table::open(dataSetFile(4));
    // Each row starts with h 5, so a row that is passed over shows 5 and not null. No height is
    // found for id 99 either, which leaves point 2 as the one row written.
    for (int id : {2, 3, 4, 99}) {
        set.append();
        set.field("id_o").setInteger(id);
        set.field("h").setFloat(5);
        set.post();
    }
    set.close();
    EXPECT_EQ(CopyPointValuesToDataSet(t(), 4, 'h'), 1);
    EXPECT_DOUBLE_EQ(at(2, "h", 4).asFloat(), 12.5);
    for (int id : {3, 4, 99}) EXPECT_DOUBLE_EQ(at(id, "h", 4).asFloat(), 5) << id;
}

// A file of owners merged into the set by number.
class DataSetImportTest : public ColumnEdits {
protected:
    DataSetImport import(std::vector<std::vector<std::string>> rows) {
        DataSetImport in;
        in.Columns = {"NUMER", "opis", "STARY NUMER"};
        for (auto& r : rows) {
            std::string line;
            // The joined line is built before the values are moved into the row. The report gives
            // this line back for rows whose key is not found.
            for (const std::string& v : r) line += (line.empty() ? "" : "\t") + v;
            in.Rows.push_back({line, std::move(r)});
        }
        // The key column is found regardless of case, as the file's heading is NUMER. The key
        // values themselves are compared with case.
        in.FileKey = "numer";
        in.DataKey = "numer";
        return in;
    }
};

TEST_F(DataSetImportTest, MatchedRowsWriteTheirColumnsAndTheReportTellsTheRest) {
    addDataSetField(2, {"STARY NUMER", FieldType::Text, 250});
    // The set's numbers: 7, "1,25", x, 40000.
    const DataSetImportReport r =
        ImportDataSetRows(t(), 2, import({{"7", "", "s7"}, {"X", "big x", "sx"}, {"40000", "a", "s1"},
                                          {"40000", "b"}, {"99", "c", "s99"}}));
    EXPECT_EQ(r.RowsInFile, 5);
    // File rows are counted, not records: 7 and both rows of 40000 make 3, although only two
    // records change.
    EXPECT_EQ(r.RowsImported, 3);
    EXPECT_EQ(r.RecordsInSet, 4);
    EXPECT_TRUE(r.Error.empty());
    // x differs from X in case: its row is not found, its record not missing.
    EXPECT_EQ(r.NotFound, (std::vector<std::string>{"X\tbig x\tsx", "99\tc\ts99"}));
    EXPECT_EQ(r.Missing, std::vector<std::string>{"1,25"});
    EXPECT_EQ(text(1, "opis"), "") << "an empty value overwrites too";
    EXPECT_EQ(text(1, "STARY NUMER"), "s7");
    EXPECT_EQ(text(3, "opis"), "B");
    EXPECT_EQ(text(4, "opis"), "b") << "the later row of a key wins";
    EXPECT_EQ(text(4, "STARY NUMER"), "") << "a short row writes empty values";
    EXPECT_EQ(text(2, "opis"), "<null>");
    const std::vector<std::string> lines = DataSetImportReportLines(r);
    const std::vector<std::string> head(lines.begin(), lines.begin() + 6);
    EXPECT_EQ(head, (std::vector<std::string>{"Ilość wierszy w pliku : 5", "Ilość wierszy zaimportowana : 3",
                                              "Ilość wierszy bazie danych : 4",
                                              "Ilość obiektów w danych których nie ma w pliku : 1",
                                              "Wiersze nie odnalezione w bazie danych : ", std::string(40, '-')}));
    // The rows not found start right after the six heading lines.
    EXPECT_EQ(lines[6], "X\tbig x\tsx");
    EXPECT_EQ(lines.back(), "   ");
}

TEST_F(DataSetImportTest, AValueAFieldRefusesStopsTheImportThere) {
    DataSetImport in = import({{"7", "5"}, {"x", "nie liczba"}, {"40000", "6"}});
    // With two columns the second value goes to ile, an Int32 field that cannot take "nie liczba".
    in.Columns = {"NUMER", "ile"};
    // The import is not undone on failure: the error is reported in the result, and rows written
    // before it stay.
    const DataSetImportReport r = ImportDataSetRows(t(), 2, in);
    EXPECT_FALSE(r.Error.empty());
    EXPECT_EQ(at(1, "ile").asInteger(), 5) << "the row before it keeps its value";
    EXPECT_EQ(at(3, "ile").asInteger(), 3) << "the refused row is left";
    EXPECT_EQ(at(4, "ile").asInteger(), 3) << "and the rows after it";
}

TEST_F(DataSetImportTest, AllKeysFoundLeaveTheFirstSectionEmpty) {
    const DataSetImportReport r =
        ImportDataSetRows(t(), 2, import({{"7", "a"}, {"1,25", "b"}, {"x", "c"}, {"40000", "d"}}));
    EXPECT_EQ(r.RowsImported, r.RowsInFile);
    EXPECT_TRUE(r.NotFound.empty());
    EXPECT_TRUE(r.Missing.empty());
    // A layer without a data set throws even when there are no rows to import.
    EXPECT_THROW(ImportDataSetRows(t(), 3, import({})), DbError);
}

}  // namespace
}  // namespace edits_test
