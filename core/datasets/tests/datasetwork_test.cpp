// The work on a layer's data set: selection by conditions (against the rows
// the sqlite3 shell returns for the same conditions written by hand), marks
// and the objects' o.ozn, deleting the objects of rows, renumbering, the
// structure editor's plans, the project lists and the settings files.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "core/datasets/datasetfiles.h"
#include "core/datasets/datasetmarks.h"
#include "core/datasets/datasetrenumber.h"
#include "core/datasets/datasetselection.h"
#include "core/datasets/datasetstructure.h"
#include "datasets_fixture.h"

namespace datasets_work_test {
namespace {

using namespace kavro::datasets;
using datasets_test::DataSetFixture;
using kavro::db::FieldDef;
using kavro::db::FieldType;
using kavro::db::OpenMode;
using kavro::db::Table;
using kavro::db::TableDef;
using kavro::db::Value;
using Ids = std::vector<std::int32_t>;

// The path starts from the source folder given at build time, so the data files are found whatever
// the working directory is.
std::string sourceFile(const std::string& name) {
    return std::string(KAVRO_SOURCE_DIR) + "/core/datasets/tests/" + name;
}

// A file that cannot be opened gives no rows, so callers check the number of rows before they use
// them.
std::vector<std::vector<std::string>> readTsv(const std::string& file) {
    std::ifstream in(file);
    std::vector<std::vector<std::string>> rows;
    for (std::string line; std::getline(in, line);) {
        std::vector<std::string> cells;
        std::stringstream s(line);
        for (std::string cell; std::getline(s, cell, '\t');) cells.push_back(cell);
        // getline yields no cell after a final tab, so the empty one is added by hand: "none" and
        // a tab gives two cells, "none" and "".
        if (!line.empty() && line.back() == '\t') cells.emplace_back();
        rows.push_back(cells);
    }
    return rows;
}

// The tests store objects, give their layer a set, run an operation and then read two places: Ozn
// in the set's rows and ozn in the map's o table. The two must agree for an object set, and o must
// stay untouched for a point set. The readers open the files anew, so they see stored data.
class DataSetWorkTest : public DataSetFixture {
protected:
    // Objects 1 to n (open lines) on `layer`.
    Ids storeLines(int layer, int n) {
        Ids ids;
        // All the lines run through points 1 and 2. Tests use the returned ids and not the loop
        // counter, as StoreObject decides the Id_o.
        for (int i = 0; i < n; ++i) ids.push_back(storeObject('o', layer, {1, 2}));
        return ids;
    }

    // A set of layer `nr` with the fields given after Id_o and Ozn.
    void makeSet(int nr, const std::vector<FieldDef>& fields, bool pointSet = false) {
        TableDef def;
        def.fields = {{"Id_o", FieldType::Int32}, {"Ozn", FieldType::Bool}};
        def.fields.insert(def.fields.end(), fields.begin(), fields.end());
        def.indexes = {kavro::db::primaryIndex("Id_o", "Id_o")};
        kavro::db::createTable(setFile(nr), def);
        // The set counts as present only once opis says so, and Typ_z tells whether its rows stand
        // for points or for objects.
        Table opis = Table::open(mapFile("opis"));
        ASSERT_TRUE(opis.findKey({Value(nr)}));
        opis.edit();
        opis["Zbior"].setBool(true);
        opis["Typ_z"].setBool(pointSet);
        opis.post();
    }

    void addRow(int nr, std::initializer_list<std::pair<const char*, Value>> values) { insert(setFile(nr), values); }

    // Id_o of the marked rows of a set, ascending.
    Ids markedRows(int nr) {
        Ids out;
        Table s = Table::open(setFile(nr), OpenMode::ReadOnly);
        // hasCurrent keeps the body from running on an empty set; the eof check right after next
        // ends the walk.
        for (s.first(); s.hasCurrent();) {
            if (s["Ozn"].asBool()) out.push_back(static_cast<std::int32_t>(s["Id_o"].asInteger()));
            s.next();
            if (s.eof()) break;
        }
        return out;
    }
    // Reads the objects of the whole map and not of one layer, so a mark that lands on another
    // layer's object shows up too.
    Ids markedObjects() {
        Ids out;
        Table o = Table::open(mapFile("o"), OpenMode::ReadOnly);
        for (o.first(); o.hasCurrent();) {
            if (o["ozn"].asBool()) out.push_back(static_cast<std::int32_t>(o["Id_o"].asInteger()));
            o.next();
            if (o.eof()) break;
        }
        return out;
    }
    std::vector<FieldDef> setFields(int nr) { return Table::open(setFile(nr), OpenMode::ReadOnly).fields(); }

    // Runs the whole path: the statement is built from the file's own fields, run in the map
    // folder, and its ids become marks. The result is read back from the file, so it also shows
    // whether marks of an earlier selection were cleared.
    Ids select(int nr, const std::vector<ConditionRow>& conditions, const std::string& area = "",
               const std::string& unit = "m2", int match = WholeText) {
        const SelectionQuery q =
            BuildSelection(setFields(nr), conditions, std::to_string(nr) + ".db", area, unit, match);
        EXPECT_EQ(q.Refusal, "");
        const Ids ids = RunSelection(t().MapFolder(), q);
        EXPECT_TRUE(ApplySelectionMarks(t(), nr, ids));
        return markedRows(nr);
    }
};

// --- Building the statement -------------------------------------------------

std::vector<FieldDef> parcelFields() {
    // The last field has a dot in its name, which SQL would read as table and column if the name
    // were not quoted.
    return {{"Id_o", FieldType::Int32}, {"Ozn", FieldType::Bool},    {"Kod", FieldType::Text, 15},
            {"Powierzchnia", FieldType::Float}, {"Ilosc", FieldType::Int32}, {"a.b", FieldType::Text, 5}};
}

// The field name fills two members of the row; the tests have no case where they differ.
ConditionRow cond(const std::string& field, int op, const std::string& value) { return {field, value, field, op}; }

TEST(SelectionStatement, NamesAreQuotedAndValuesBound) {
    struct Case {
        ConditionRow row;
        int match;
        std::string area, unit;
        std::string where;  // the statement after FROM
        std::vector<Value> params;
    };
    // Equal on text becomes LIKE, with % placed by the match mode; numbers keep their operator and
    // are bound as numbers. A value for the area field is converted from the unit to square
    // metres: 1.5 ha is 15000, and 2.555 a is 255.5, bound as 256. The area field is found
    // whatever its case. Where none is named the unit has no effect and 2.5 stays 2.5.
    const std::vector<Case> cases = {
        {cond("Kod", Equal, "er"), EndsWith, "", "m2", " WHERE \"Kod\" LIKE ?", {Value("%er")}},
        {cond("Kod", Greater, "A"), BeginsWith, "", "m2", " WHERE \"Kod\" > ?", {Value("A%")}},
        {cond("Kod", Equal, "x\"y"), Contains, "", "m2", " WHERE \"Kod\" LIKE ?", {Value("%x\"y%")}},
        {cond("Ilosc", Equal, "5"), WholeText, "", "m2", " WHERE \"Ilosc\" = ?", {Value(5)}},
        {cond("Ilosc", NotEqual, "2.5"), WholeText, "", "m2", " WHERE \"Ilosc\" <> ?", {Value(2.5)}},
        {cond("Powierzchnia", Greater, "1.5"), WholeText, "Powierzchnia", "ha", " WHERE \"Powierzchnia\" > ?",
         {Value(15000.0)}},
        {cond("Powierzchnia", Less, "2.555"), WholeText, "POWIERZCHNIA", " a", " WHERE \"Powierzchnia\" < ?",
         {Value(256.0)}},
        {cond("Powierzchnia", Less, "2.5"), WholeText, "", "ha", " WHERE \"Powierzchnia\" < ?", {Value(2.5)}},
        {cond("a.b", Equal, "q"), WholeText, "", "m2", " WHERE \"a.b\" LIKE ?", {Value("q")}},
        // not conditions: the blank operator, an empty value
        {cond("Kod", NoOperator, "x"), WholeText, "", "m2", "", {}},
        {cond("Kod", Equal, ""), WholeText, "", "m2", "", {}},
    };
    for (const Case& c : cases) {
        const SelectionQuery q = BuildSelection(parcelFields(), {c.row}, "7.db", c.area, c.unit, c.match);
        SCOPED_TRACE(c.row.FieldName + " " + c.row.Value);
        EXPECT_EQ(q.Refusal, "");
        // The fields are listed by name in file order, and the file name itself is the quoted
        // table name.
        EXPECT_EQ(q.Sql, "SELECT \"Id_o\", \"Ozn\", \"Kod\", \"Powierzchnia\", \"Ilosc\", \"a.b\" FROM \"7.db\"" + c.where);
        EXPECT_EQ(q.Params, c.params);
    }
    // Conditions are joined with AND in row order.
    const SelectionQuery both = BuildSelection(
        parcelFields(), {cond("Kod", Equal, "dz"), cond("Powierzchnia", Greater, "1.5")}, "7.db", "Powierzchnia", "ha", 0);
    EXPECT_TRUE(both.Sql.ends_with(" WHERE \"Kod\" LIKE ? AND \"Powierzchnia\" > ?")) << both.Sql;
    // The parameters must stand in the order of their question marks. Match mode 0 puts no %
    // around "dz".
    EXPECT_EQ(both.Params, (std::vector<Value>{Value("dz"), Value(15000.0)}));
    // Only Id_o: Id_o alone.
    EXPECT_EQ(BuildSelection({{"Id_o", FieldType::Int32}}, {}, "7.db", "", "m2", 0).Sql, "SELECT \"Id_o\" FROM \"7.db\"");
}

TEST(SelectionStatement, ValuesThatDoNotFitTheirFieldAreRefused) {
    // A comma is not taken as a decimal sign, not even for the float field; a word does not fit a
    // number, and the Bool field Ozn takes no condition with this text.
    for (const ConditionRow& r : {cond("Ilosc", Equal, "1,5"), cond("Ilosc", Equal, "abc"),
                                  cond("Powierzchnia", Greater, "1,5"), cond("Ozn", Equal, "tak")}) {
        EXPECT_NE(BuildSelection(parcelFields(), {r}, "7.db", "Powierzchnia", "ha", 0).Refusal, "") << r.Value;
    }
    // An area field that is not a float field.
    EXPECT_NE(BuildSelection(parcelFields(), {cond("Ilosc", Equal, "1")}, "7.db", "Ilosc", "ha", 0).Refusal, "");
    // A refused query run against a folder that does not exist raises DbError, so a caller cannot
    // mistake it for a selection without rows.
    EXPECT_THROW(RunSelection("/nonexistent", BuildSelection(parcelFields(), {cond("Ilosc", Equal, "x")}, "7.db", "", "m2", 0)),
                 kavro::db::DbError);
}

TEST(AreaDisplay, UnitsAndDecimals) {
    // Areas are held in square metres: 25000 divided by 100 is 250.0 a, divided by 10000 it is 2.5
    // ha. The unit " a" is written with a leading blank.
    EXPECT_EQ(FormatArea(25000, " a", 1), "250.0");
    EXPECT_EQ(FormatArea(25000, "ha", 1), "2.5");
    EXPECT_EQ(FormatArea(25000, "m2", 0), "25000");
    EXPECT_EQ(DecimalFormat(0), "0");
    EXPECT_EQ(DecimalFormat(3), "0.000");
    // The number of decimals is capped at five.
    EXPECT_EQ(DecimalFormat(9), "0.00000");
}

// --- Selection over a set -----------------------------------------------------

// The fixture rows of selection_fixture.txt, selected by the conditions that
// the reference script writes by hand: the marks equal its rows.
TEST_F(DataSetWorkTest, SelectionMarksTheRowsTheShellReturns) {
    // The first row holds the headings, hence one object fewer than there are rows and a loop that
    // starts at 1.
    const auto fixture = readTsv(sourceFile("selection_fixture.txt"));
    ASSERT_GE(fixture.size(), 2u);
    const Ids objects = storeLines(5, static_cast<int>(fixture.size()) - 1);
    makeSet(5, {{"Nazwa", FieldType::Text, 20}, {"STARY NUMER", FieldType::Text, 10}, {"Wartosc", FieldType::Float},
                {"Ilosc", FieldType::Int32}});
    for (std::size_t i = 1; i < fixture.size(); ++i) {
        const auto& r = fixture[i];
        ASSERT_EQ(r.size(), 5u);
        // The reference names rows by this number, and objects[i - 1] is the Id_o stored for row
        // i. A gap in the numbering would shift every comparison after it.
        ASSERT_EQ(std::stoi(r[0]), static_cast<int>(i));  // the fixture numbers its rows 1, 2, ...
        addRow(5, {{"Id_o", Value(objects[i - 1])}, {"Ozn", Value(false)}, {"Nazwa", Value(r[1])},
                   {"STARY NUMER", Value(r[2])}, {"Wartosc", Value(std::stod(r[3]))}, {"Ilosc", Value(std::stoi(r[4]))}});
    }
    // The keys are the case names used in the reference file. The conditions cover what is easily
    // broken in a statement: both kinds of quotes inside values, a blank in a field name and
    // negative numbers. The match mode belongs to the whole query and not to one condition.
    const std::map<std::string, std::pair<std::vector<ConditionRow>, int>> cases = {
        {"all", {{}, WholeText}},
        {"float_above_2_5", {{cond("Wartosc", Greater, "2.5")}, WholeText}},
        {"float_equal_2_5", {{cond("Wartosc", Equal, "2.5")}, WholeText}},
        {"text_with_double_quote", {{cond("Nazwa", Equal, "O\"Brien")}, WholeText}},
        {"text_ending_er", {{cond("Nazwa", Equal, "er")}, EndsWith}},
        {"blank_in_field_name", {{cond("STARY NUMER", Equal, "A-1")}, WholeText}},
        {"int_not_3_and_name_begins_k", {{cond("Nazwa", Equal, "K"), cond("Ilosc", NotEqual, "3")}, BeginsWith}},
        {"single_quote_contains", {{cond("Nazwa", Equal, "'A")}, Contains}},
        {"quoted_text_and_negative", {{cond("STARY NUMER", Equal, "C\"1"), cond("Wartosc", Greater, "-2")}, WholeText}},
        {"float_below_negative", {{cond("Wartosc", Less, "-1")}, WholeText}},
    };
    const auto reference = readTsv(sourceFile("selection_reference.txt"));
    // A case added to only one of the two sides fails here.
    ASSERT_EQ(reference.size(), cases.size());
    for (const auto& line : reference) {
        // A case that selects nothing still has two cells, as readTsv keeps the empty one after
        // the tab.
        ASSERT_EQ(line.size(), 2u);
        SCOPED_TRACE(line[0]);
        const auto c = cases.find(line[0]);
        ASSERT_NE(c, cases.end());
        Ids expected;
        std::stringstream s(line[1]);
        // Turns the row numbers of the reference into the Id_o values of the stored objects.
        for (std::int32_t id; s >> id;) expected.push_back(objects[static_cast<std::size_t>(id) - 1]);
        EXPECT_EQ(select(5, c->second.first, "", "m2", c->second.second), expected);
        // The same ids must be marked in o, and CountMarks must agree with both.
        EXPECT_EQ(markedObjects(), expected);
        EXPECT_EQ(CountMarks(t(), 5), static_cast<std::int64_t>(expected.size()));
    }
    expectConsistent();
}

TEST_F(DataSetWorkTest, ParcelCodeAndAreaInHectares) {
    // The objects are stored before the set is made, so CreateLayerDataSet gives each of them a
    // row for the loop below to fill.
    const Ids objects = storeLines(2, 4);
    ASSERT_TRUE(CreateLayerDataSet(t(), 2, 1));
    // The limit of 1.5 ha is 15000 m2. Row 0 lies exactly on it and is not greater, row 1 passes
    // by one metre, row 2 has another code, row 3 passes.
    const std::pair<const char*, double> rows[] = {{"dz", 15000}, {"dz", 15001}, {"dr", 20000}, {"dz", 30000}};
    {
        // The table lives in its own block, so it is closed before the selection opens the file
        // and writes marks.
        Table s = Table::open(setFile(2));
        int i = 0;
        for (s.first(); s.hasCurrent(); ++i) {
            s.edit();
            s["Kod"].setString(rows[i].first);
            s["Powierzchnia"].setFloat(rows[i].second);
            s.post();
            s.next();
            if (s.eof()) break;
        }
    }
    EXPECT_EQ(select(2, {cond("Kod", Equal, "dz"), cond("Powierzchnia", Greater, "1.5")}, "Powierzchnia", "ha"),
              (Ids{objects[1], objects[3]}));
    EXPECT_EQ(markedObjects(), (Ids{objects[1], objects[3]}));
    expectConsistent();
}

TEST(ComparisonMode, KeptInTheGrdFile) {
    const std::string dir = std::string(KAVRO_TEST_BINARY_DIR) + "/grd-mode";
    std::filesystem::create_directories(dir);
    const std::string grd = dir + "/T1.grd";
    // A file left by an earlier run would hide the default tested next.
    std::filesystem::remove(grd);
    EXPECT_EQ(ReadComparisonMode(grd), 0);
    WriteComparisonMode(grd, 2);
    EXPECT_EQ(ReadComparisonMode(grd), 2);
    // A stored number that is no known mode reads as 0. The stream replaces the file and closes at
    // the end of the statement.
    std::ofstream(grd) << "[sql]\nporownywanie_stringow=9\n";
    EXPECT_EQ(ReadComparisonMode(grd), 0);
}

// --- Marks ----------------------------------------------------------------------

TEST_F(DataSetWorkTest, InvertingMarksReachesTheObjects) {
    const Ids o = storeLines(5, 3);
    ASSERT_TRUE(CreateLayerDataSet(t(), 5, 1));
    // The last argument says whether the object is marked along with the row.
    ASSERT_TRUE(SetRowMark(t(), 5, o[1], true, true));
    EXPECT_EQ(CountMarks(t(), 5), 1);
    EXPECT_EQ(markedObjects(), Ids{o[1]});
    ASSERT_TRUE(InvertMarks(t(), 5));
    // Only o[1] was marked, so the inversion leaves o[0] and o[2], in the rows and in the objects
    // alike.
    EXPECT_EQ(markedRows(5), (Ids{o[0], o[2]}));
    EXPECT_EQ(markedObjects(), (Ids{o[0], o[2]}));
    EXPECT_EQ(CountMarks(t(), 5), 2);
    ASSERT_TRUE(SetAllMarks(t(), 5, true));
    EXPECT_EQ(markedObjects(), o);
    ASSERT_TRUE(SetAllMarks(t(), 5, false));
    EXPECT_EQ(markedObjects(), Ids{});
    EXPECT_EQ(CountMarks(t(), 5), 0);
    // A mark set on the row alone reaches the object when the marks are copied.
    ASSERT_TRUE(SetRowMark(t(), 5, o[2], true, false));
    EXPECT_EQ(markedObjects(), Ids{});
    ASSERT_TRUE(CopyMarksToObjects(t(), 5));
    EXPECT_EQ(markedObjects(), Ids{o[2]});
    expectConsistent();
}

TEST_F(DataSetWorkTest, MarkingAnEmptySetCountsNothing) {
    // The last argument 1 makes an object set. Layer 1 has a point but no object, so the set has
    // no rows.
    ASSERT_TRUE(CreateLayerDataSet(t(), 1, 1));
    ASSERT_TRUE(SetAllMarks(t(), 1, true));
    EXPECT_EQ(CountMarks(t(), 1), 0);
}

TEST_F(DataSetWorkTest, APointSetNeverTouchesTheObjects) {
    const Ids o = storeLines(1, 6);  // objects whose Id_o equal the points' Id_p
    // The last argument 0 makes a point set, whose Id_o column holds point numbers. They equal the
    // Id_o of the objects on layer 1, so a mark wrongly passed on would hit a real object.
    ASSERT_TRUE(CreateLayerDataSet(t(), 5, 0));
    EXPECT_FALSE(HasObjectCommands(t(), 5));
    EXPECT_TRUE(HasObjectCommands(t(), 1) == false);  // no set at all
    ASSERT_TRUE(SetAllMarks(t(), 5, true));
    // Helper point 7 also lies on layer 5 but has no row.
    EXPECT_EQ(markedRows(5), (Ids{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(markedObjects(), Ids{});
    ASSERT_TRUE(InvertMarks(t(), 5));
    ASSERT_TRUE(SetRowMark(t(), 5, 2, true, true));
    ASSERT_TRUE(ApplySelectionMarks(t(), 5, {1, 3}));
    EXPECT_EQ(markedObjects(), Ids{});
    // Deleting through a point set is refused: one call returns false, the other an empty list,
    // and both tables keep their rows.
    EXPECT_FALSE(DeleteRowObject(t(), 5, 2));
    EXPECT_TRUE(DeleteMarkedObjects(t(), 5).empty());
    EXPECT_EQ(column(mapFile("o"), "Id_o").size(), o.size());
    EXPECT_EQ(column(setFile(5), "Id_o").size(), 6u);
    expectConsistent();
}

TEST_F(DataSetWorkTest, AMissingMarkFieldIsAdded) {
    makeSet(5, {{"Kod", FieldType::Text, 5}});
    {
        Table s = Table::open(setFile(5));
        // The set is made in the usual way and then loses its mark field. The block closes the
        // handle before Spare opens the same file.
        s.dropField("Ozn");
    }
    t().Spare = Table::open(setFile(5));
    ASSERT_TRUE(EnsureMarkField(t(), 5));
    // Spare was opened before the field existed. After the call it must be open and know the new
    // field.
    EXPECT_TRUE(t().Spare.isOpen());
    EXPECT_TRUE(t().Spare.hasField("ozn"));
    // Calling again when the field is there succeeds as well.
    EXPECT_TRUE(EnsureMarkField(t(), 5));
}

TEST_F(DataSetWorkTest, DeletingObjectsOfRows) {
    const Ids o = storeLines(5, 3);
    ASSERT_TRUE(CreateLayerDataSet(t(), 5, 1));
    addRow(5, {{"Id_o", Value(999)}});  // a row whose object is gone
    // Without an object the single deletion reports false and leaves the row, so the set still has
    // its three rows and the added one.
    EXPECT_FALSE(DeleteRowObject(t(), 5, 999));
    EXPECT_EQ(column(setFile(5), "Id_o").size(), 4u);
    // The object and its row go together.
    EXPECT_TRUE(DeleteRowObject(t(), 5, o[0]));
    EXPECT_EQ(column(mapFile("o"), "Id_o"), (std::vector<Value>{Value(o[1]), Value(o[2])}));
    EXPECT_EQ(column(setFile(5), "Id_o"), (std::vector<Value>{Value(o[1]), Value(o[2]), Value(999)}));
    ASSERT_TRUE(SetRowMark(t(), 5, 999, true, true));
    ASSERT_TRUE(SetRowMark(t(), 5, o[2], true, true));
    // Unlike DeleteRowObject, this also removes the marked row whose object is gone. The returned
    // list has 999 first, although its row comes last in Id_o order.
    EXPECT_EQ(DeleteMarkedObjects(t(), 5), (Ids{999, o[2]}));
    EXPECT_EQ(column(mapFile("o"), "Id_o"), (std::vector<Value>{Value(o[1])}));
    EXPECT_EQ(column(setFile(5), "Id_o"), (std::vector<Value>{Value(o[1])}));
    expectConsistent();
}

// --- Renumbering ----------------------------------------------------------------

TEST_F(DataSetWorkTest, RenumberingFollowsTheShownOrder) {
    const Ids o = storeLines(5, 4);
    ASSERT_TRUE(CreateLayerDataSet(t(), 5, 1));
    // Row 2 stays unmarked, and by default only marked rows are renumbered.
    for (int i : {0, 1, 3}) ASSERT_TRUE(SetRowMark(t(), 5, o[static_cast<std::size_t>(i)], true, false));
    RenumberSettings s;
    s.Start = "10";
    s.Step = "5";
    s.Prefix = "A-";
    const Ids shown = {o[3], o[2], o[0], o[1]};  // the grid's order, not Id_o
    // In the shown order o[3] gets A-10, o[2] is passed over without using up a number, o[0] gets
    // A-15 and o[1] gets A-20. The column is read in Id_o order, hence 15, 20, blank, 10.
    const RenumberResult r = Renumber(t(), 5, "Nazwa_obiektu", shown, s);
    EXPECT_TRUE(r.Ok);
    EXPECT_EQ(r.Changed, 3);
    EXPECT_EQ(column(setFile(5), "Nazwa_obiektu"),
              (std::vector<Value>{Value("A-15"), Value("A-20"), Value(kavro::db::Null{}), Value("A-10")}));
    expectConsistent();
}

TEST_F(DataSetWorkTest, RenumberingCases) {
    makeSet(5, {{"Nr", FieldType::Text, 12}, {"Ile", FieldType::Int32}});
    // Rows 1 and 3 are marked, row 2 is not. The rows have no objects, since only the set's own
    // file matters here.
    for (int i = 1; i <= 3; ++i) addRow(5, {{"Id_o", Value(i)}, {"Nr", Value("v" + std::to_string(i))}, {"Ile", Value(i)}, {"Ozn", Value(i != 2)}});
    // Reads a column as text, so the integer and the text field can be compared in the same way.
    auto values = [&](const char* f) {
        std::vector<std::string> out;
        for (const Value& v : column(setFile(5), f)) out.push_back(v.asString());
        return out;
    };
    RenumberSettings s;
    s.OnlyMarked = false;
    s.Start = "7";
    // A step of 0 is valid and gives every row the start value.
    s.Step = "0";
    Renumber(t(), 5, "Ile", {1, 2, 3}, s);
    EXPECT_EQ(values("Ile"), (std::vector<std::string>{"7", "7", "7"}));
    // An empty step means no counting: the old value is kept between prefix and suffix, so v1
    // becomes Xv1Y, and Start is not used.
    s.Step = "";
    s.Prefix = "X";
    s.Suffix = "Y";
    Renumber(t(), 5, "Nr", {1, 2, 3}, s);
    EXPECT_EQ(values("Nr"), (std::vector<std::string>{"Xv1Y", "Xv2Y", "Xv3Y"}));
    s.Step = "-2";
    // Prefix X and suffix Y are still set in s, and the integer field keeps its values.
    EXPECT_EQ(Renumber(t(), 5, "Ile", {1, 2, 3}, s).Changed, 0);
    EXPECT_EQ(values("Ile"), (std::vector<std::string>{"7", "7", "7"}));
    // Characters off the end and off the start; only the marked rows.
    s.OnlyMarked = true;
    s.Characters = 3;
    s.FromStart = false;
    // Taking 3 characters off the end of Xv1Y leaves X. Row 2 is unmarked and stays whole, so two
    // rows changed.
    EXPECT_EQ(RemoveCharacters(t(), 5, "Nr", s).Changed, 2);
    EXPECT_EQ(values("Nr"), (std::vector<std::string>{"X", "Xv2Y", "X"}));
    s.OnlyMarked = false;
    s.Characters = 0;
    EXPECT_EQ(RemoveCharacters(t(), 5, "Nr", s).Changed, 0);
    s.Characters = 1;
    s.FromStart = true;
    // One character off the start: X becomes empty and Xv2Y becomes v2Y.
    RemoveCharacters(t(), 5, "Nr", s);
    EXPECT_EQ(values("Nr"), (std::vector<std::string>{"", "v2Y", ""}));
    // No marked row: nothing changes.
    ASSERT_TRUE(SetAllMarks(t(), 5, false));
    s.OnlyMarked = true;
    s.Step = "1";
    EXPECT_EQ(Renumber(t(), 5, "Nr", {1, 2, 3}, s).Changed, 0);
    // A value the field refuses stops the run: the rows before keep theirs.
    ASSERT_TRUE(SetAllMarks(t(), 5, true));
    s.OnlyMarked = false;
    s.Characters = 1;
    s.FromStart = false;
    {
        // Ile now holds 12, -5 and 7. The block closes the table before the run opens the file.
        Table tb = Table::open(setFile(5));
        for (auto [id, v] : {std::pair{1, 12}, std::pair{2, -5}}) {
            ASSERT_TRUE(tb.findKey({Value(id)}));
            tb.edit();
            tb["Ile"].setInteger(v);
            tb.post();
        }
    }
    const RenumberResult r = RemoveCharacters(t(), 5, "Ile", s);  // 12 -> 1, then -5 -> "-" fails
    EXPECT_FALSE(r.Ok);
    EXPECT_NE(r.Error, "");
    // Row 1 keeps its new value, as the run is not rolled back. Row 3 still has its 7 because the
    // run ended at row 2.
    EXPECT_EQ(values("Ile"), (std::vector<std::string>{"1", "-5", "7"}));
    // The mark field cannot be renumbered, and field names are matched whatever their case.
    EXPECT_FALSE(CanRenumber(t(), 5, "OZN"));
    EXPECT_TRUE(CanRenumber(t(), 5, "Ile"));
    EXPECT_TRUE(IsTextField(t(), 5, "nr"));
    EXPECT_FALSE(IsTextField(t(), 5, "Ile"));
}

TEST(RenumberSettingsFile, RoundTripAndDefaults) {
    const std::string dir = std::string(KAVRO_TEST_BINARY_DIR) + "/grd-renumber";
    std::filesystem::create_directories(dir);
    const std::string grd = dir + "/T1.grd";
    std::filesystem::remove(grd);
    // A missing file reads as the defaults.
    EXPECT_EQ(ReadRenumberSettings(grd), RenumberSettings{});
    RenumberSettings s{false, false, "1", "2", "P", "S", 4, false};
    WriteRenumberSettings(grd, s);
    EXPECT_EQ(ReadRenumberSettings(grd), s);
    // Going down from 1 leads to 20, while going up from 20 stays at 20.
    EXPECT_EQ(SpinDown(1), 20);
    EXPECT_EQ(SpinUp(20), 20);
    EXPECT_EQ(SpinUp(3), 4);
}

}  // namespace
}  // namespace datasets_work_test

namespace datasets_work_test {
namespace {

TEST_F(DataSetWorkTest, RowValuesDuplicatesAndTheSortIndex) {
    const Ids o = storeLines(2, 2);
    ASSERT_TRUE(CreateLayerDataSet(t(), 2, 1));
    std::string error;
    EXPECT_TRUE(SetRowValue(t(), 2, o[0], "Numer_dzialki", "12/3", error));
    // The number stands in one row so far, so it is no duplicate; it becomes one when the second
    // row takes it.
    EXPECT_EQ(DuplicateParcelNumber(t(), 2, o[0]), "");
    EXPECT_TRUE(SetRowValue(t(), 2, o[1], "numer_dzialki", "12/3", error));
    EXPECT_EQ(DuplicateParcelNumber(t(), 2, o[1]), "Działka o numerze 12/3 jest już w zbiorze danych.");
    EXPECT_TRUE(SetRowValue(t(), 2, o[1], "Powierzchnia", "25000", error));
    // An empty text clears the field to null and does not store a zero.
    EXPECT_TRUE(SetRowValue(t(), 2, o[0], "Powierzchnia", "", error));
    EXPECT_EQ(column(setFile(2), "Powierzchnia"), (std::vector<Value>{Value(kavro::db::Null{}), Value(25000.0)}));
    // A text that is no number is refused with an error, and the 25000 stored before stays.
    EXPECT_FALSE(SetRowValue(t(), 2, o[1], "Powierzchnia", "dużo", error));
    EXPECT_NE(error, "");
    EXPECT_EQ(column(setFile(2), "Powierzchnia")[1], Value(25000.0));
    // The sort index: the name index serves; another field gets one, once.
    EXPECT_EQ(EnsureSortIndex(t(), 2, "numer_dzialki"), "numer");
    EXPECT_EQ(EnsureSortIndex(t(), 2, "obreb"), "obreb");
    EXPECT_EQ(EnsureSortIndex(t(), 2, "OBREB"), "obreb");
    // A second index for obreb would make this four.
    EXPECT_EQ(Table::open(setFile(2), OpenMode::ReadOnly).indexNames().size(), 3u);
    expectConsistent();
}

TEST_F(DataSetWorkTest, MarkingTheRowsPoints) {
    // A line over three points; the marks must land on exactly these and not on the other points
    // of layer 5.
    const std::int32_t line = storeObject('o', 5, {1, 2, 5});
    ASSERT_TRUE(CreateLayerDataSet(t(), 5, 1));
    auto markedPoints = [&] {
        Ids out;
        Table p = Table::open(pointFile(), OpenMode::ReadOnly);
        for (p.first(); p.hasCurrent() && !p.eof(); p.next())
            if (p["Ozn"].asBool()) out.push_back(static_cast<std::int32_t>(p["Id_p"].asInteger()));
        return out;
    };
    // The row's object supplies the points through its vertices, and the result is the number of
    // points marked.
    EXPECT_EQ(MarkElementPoints(t(), 5, line), 3);
    EXPECT_EQ(markedPoints(), (Ids{1, 2, 5}));
    // An id without an object marks nothing and returns 0.
    EXPECT_EQ(MarkElementPoints(t(), 5, 9999), 0);
    ASSERT_TRUE(CreateLayerDataSet(t(), 1, 0));  // a point set: the row's point
    EXPECT_EQ(MarkElementPoints(t(), 1, 8), 1);
    // Marks add up: those of the first call are still there after the second.
    EXPECT_EQ(markedPoints(), (Ids{1, 2, 5, 8}));
    expectConsistent();
}

}  // namespace
}  // namespace datasets_work_test
