// The structure editor's working list and its plans applied whole or not at
// all, the field chooser, the project's lists of maps, tables and sets, and
// the data window's settings and grid layout files.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "core/datasets/datasetfiles.h"
#include "core/datasets/datasetmarks.h"
#include "core/datasets/datasetstructure.h"
#include "core/edits/datasetedits.h"
#include "datasets_fixture.h"
#include "platform/ini/inifile.h"

namespace datasets_structure_test {
namespace {

using namespace kavro::datasets;
using datasets_test::DataSetFixture;
using kavro::db::FieldDef;
using kavro::db::FieldType;
using kavro::db::OpenMode;
using kavro::db::Table;
using kavro::db::Value;
using Strings = std::vector<std::string>;

// Each test starts from layer 7 with a real set file and an opis row that agrees with it. A
// StructureEditor is loaded from that file and changed in memory; Apply then writes both the file
// and the opis columns. The helpers below open the file anew at each call, so the expectations see
// what is stored and not what the editor still holds.
class StructureTest : public DataSetFixture {
protected:
    // Layer 7 with an object set of two listed fields: Ozn and Kod.
    void SetUp() override {
        // The base set-up must come first: it makes the map, the opis rows and the table_ behind
        // t().
        DataSetFixture::SetUp();
        insert(mapFile("opis"), {{"Nr", Value(7)}, {"Nazwa", Value("Siedem")}, {"Typ_w", Value("")}, {"Kolej", Value(7)}});
        kavro::db::TableDef def;
        def.fields = {{"Id_o", FieldType::Int32}, {"Ozn", FieldType::Bool}, {"Kod", FieldType::Text, 15}};
        def.indexes = {kavro::db::primaryIndex("Id_o", "Id_o"), kavro::db::secondaryIndex("numer", "Kod")};
        kavro::db::createTable(setFile(7), def);
        // One row with a value in Kod, so that a test can tell a column that was kept ("A") from
        // one that was dropped and made again (blank).
        insert(setFile(7), {{"Id_o", Value(1)}, {"Kod", Value("A")}});
        // The opis row must say the same as the file: Zbior for a set being there, N_n for the
        // number field that the index numer covers.
        Table opis = Table::open(mapFile("opis"));
        ASSERT_TRUE(opis.findKey({Value(7)}));
        opis.edit();
        opis["Zbior"].setBool(true);
        opis["N_n"].setString("Kod");
        opis.post();
    }
    // Only text fields carry their width, as in "Kod CHAR(15)"; the type of another field does not
    // show in this list.
    Strings fields(int nr) {
        Strings out;
        Table tb = Table::open(setFile(nr), OpenMode::ReadOnly);
        for (const FieldDef& f : tb.fields())
            out.push_back(f.name + (f.type == FieldType::Text ? " CHAR(" + std::to_string(f.size) + ")" : ""));
        return out;
    }
    // An index reads as its name, a colon and its fields run together, for example "numer:Kod".
    Strings indexes(int nr) {
        Strings out;
        for (const kavro::db::IndexDef& ix : Table::open(setFile(nr), OpenMode::ReadOnly).indexes()) {
            std::string d = ix.name + ":";
            for (const std::string& f : ix.fields) d += f;
            out.push_back(d);
        }
        return out;
    }
    // EXPECT is used because ASSERT cannot stand in a function that returns a value; a failed load
    // still hands back the editor.
    StructureEditor load(int nr = 7) {
        StructureEditor e;
        EXPECT_TRUE(e.Load(t(), nr));
        return e;
    }
};

TEST_F(StructureTest, AddingAFieldToLayerSeven) {
    StructureEditor e = load();
    // The file has three fields and the editor lists two: Id_o is not offered for editing.
    ASSERT_EQ(e.Entries().size(), 2u);
    EXPECT_EQ(e.Entries()[0].Name, "Ozn");
    EXPECT_EQ(e.Entries()[0].Type, OtherType);
    EXPECT_EQ(e.Entries()[1].Type, TextType);
    const int added = e.AddField();
    // With two entries listed, the new one is named Pole3. No type or width is set on it here, so
    // the CHAR(10) found in the file below is its default.
    EXPECT_EQ(e.Entries()[static_cast<std::size_t>(added)].Name, "Pole3");
    // Each clause starts with a blank, ready to follow a field name, and the width shows in the
    // text clause but not in the two BLOB ones.
    EXPECT_EQ(StructureClause(TextType, 10), " CHAR(10)");
    EXPECT_EQ(StructureClause(MemoType, 0), " BLOB (5,1) ");
    EXPECT_EQ(StructureClause(OleType, 0), " BLOB (0,2)");
    ASSERT_TRUE(e.Apply(t()));
    EXPECT_EQ(fields(7), (Strings{"Id_o", "Ozn", "Kod CHAR(15)", "Pole3 CHAR(10)"}));
    EXPECT_EQ(layer(7).N_n, "Kod");
    EXPECT_EQ(indexes(7), (Strings{"Id_o:Id_o", "numer:Kod"}));
    // The row that was there keeps its value through the change of structure.
    EXPECT_EQ(column(setFile(7), "Kod"), std::vector<Value>{Value("A")});
    expectConsistent();
}

TEST_F(StructureTest, TypedNamesAndRoles) {
    StructureEditor e = load();
    const int added = e.AddField();
    e.SetName(added, "Pow. ł (m2)");
    // The letter ł becomes l, and each dot, blank and bracket becomes an underscore: "Pow." and a
    // blank give "Pow__", the blank and bracket before m2 give "__".
    EXPECT_EQ(e.Entries()[static_cast<std::size_t>(added)].Name, "Pow__l__m2_");
    e.SetName(added, "abcdefghijklmnopqrstu");
    // The 21 typed letters are cut to the first 16.
    EXPECT_EQ(e.Entries()[static_cast<std::size_t>(added)].Name, "abcdefghijklmnop");
    // The role methods return the refusal text, or an empty string when the role is given. The new
    // field is text, so it is refused as area field; once it is real, the number role is refused
    // and the area role is accepted.
    EXPECT_EQ(e.MakeAreaField(added), "Pole powierzchni musi być typu rzeczywistego");
    e.SetType(added, RealType);
    EXPECT_EQ(e.MakeNumberField(added), "Pole numeru musi być typu tekstowego");
    EXPECT_EQ(e.MakeAreaField(added), "");
    EXPECT_EQ(e.AreaField(), "abcdefghijklmnop");
    // ozn cannot be removed; the field before a removed one is selected.
    int select = -1;
    EXPECT_FALSE(e.RemoveField(0, select));
    EXPECT_TRUE(e.RemoveField(1, select));
    EXPECT_EQ(select, 0);
    EXPECT_EQ(e.NumberField(), "");  // Kod had the role
    ASSERT_TRUE(e.Apply(t()));
    // Removing Kod moves the added field up to entry 1, but its role is stored by name, so N_p
    // below still finds it.
    EXPECT_EQ(fields(7), (Strings{"Id_o", "Ozn", "abcdefghijklmnop"}));
    EXPECT_EQ(layer(7).N_n, "");
    EXPECT_EQ(layer(7).N_p, "abcdefghijklmnop");
    // With no number field left, the index numer is gone too.
    EXPECT_EQ(indexes(7), Strings{"Id_o:Id_o"});
    expectConsistent();
}

TEST_F(StructureTest, DropsComeBeforeAddsAndTheNumberIndexFollows) {
    StructureEditor e = load();
    const int added = e.AddField();
    e.SetName(added, "Numer");
    e.SetWidth(added, 21);
    // The number role moves from Kod to Numer before Kod is removed, so the removal leaves the new
    // role alone.
    EXPECT_EQ(e.MakeNumberField(added), "");
    int select = 0;
    ASSERT_TRUE(e.RemoveField(1, select));  // Kod goes
    std::string error;
    // Making the plan changes neither file nor editor: the same editor is applied afterwards with
    // the full result.
    const StructureEditor::Plan plan = e.MakePlan(error);
    EXPECT_EQ(error, "");
    EXPECT_EQ(plan.Drop, Strings{"Kod"});
    ASSERT_EQ(plan.Add.size(), 1u);
    ASSERT_TRUE(e.Apply(t()));
    EXPECT_EQ(fields(7), (Strings{"Id_o", "Ozn", "Numer CHAR(21)"}));
    EXPECT_EQ(layer(7).N_n, "Numer");
    // The index keeps the name numer and now covers the new field.
    EXPECT_EQ(indexes(7), (Strings{"Id_o:Id_o", "numer:Numer"}));
    // A name taken again is added as a new field: Kod comes back blank.
    StructureEditor again = load();
    // Kod is missing from the reloaded list, so the name is free. The column comes back without
    // the old "A".
    again.SetName(again.AddField(), "Kod");
    ASSERT_TRUE(again.Apply(t()));
    EXPECT_EQ(column(setFile(7), "Kod"), std::vector<Value>{Value(kavro::db::Null{})});
    expectConsistent();
}

TEST_F(StructureTest, ARefusedPlanChangesNothing) {
    const Strings before = fields(7);
    struct Case {
        const char* name;
        int width;
    };
    // The cases in turn: the same name as the second added field, Ozn in another case, an empty
    // name, and a valid name with a width below and one above the allowed range.
    for (const Case c : {Case{"placeholder", 10}, Case{"OZN", 10}, Case{"", 10}, Case{"x", 0}, Case{"x", 300}}) {
        // Each case must produce exactly one message, so those of the case before are cleared.
        ui_.clear();
        StructureEditor e = load();
        int select = 0;
        ASSERT_TRUE(e.RemoveField(1, select));  // a drop that must not happen either
        const int bad = e.AddField();
        // A second, valid addition: it must not reach the file either when the other entry is
        // refused. Its name also makes the first case a duplicate.
        const int good = e.AddField();
        e.SetName(good, "placeholder");
        // Names that bypass the typing filter, as a stale list could hold them.
        const_cast<StructureEntry&>(e.Entries()[static_cast<std::size_t>(bad)]).Name = c.name;
        e.SetWidth(bad, c.width);
        EXPECT_FALSE(e.Apply(t())) << c.name;
        EXPECT_EQ(messages(), Strings{"Zła nazwa pola"}) << c.name;
        EXPECT_EQ(fields(7), before);
        EXPECT_EQ(layer(7).N_n, "Kod");
    }
    // A name with a double quote never reaches a statement.
    ui_.clear();
    StructureEditor e = load();
    const int added = e.AddField();
    const_cast<StructureEntry&>(e.Entries()[static_cast<std::size_t>(added)]).Name = "a\"b";
    EXPECT_FALSE(e.Apply(t()));
    EXPECT_EQ(fields(7), before);
    expectConsistent();
}

// The layer's columns and the change of the set's file are one edit: when
// the file change fails, the columns stay as they were.
TEST_F(StructureTest, TheLayerColumnsGoWithTheFileChange) {
    // Stands for the change of the set's file and fails the way storage would.
    const auto fail = [] { throw kavro::db::DbError(kavro::db::DbError::Kind::Io, "disk gone"); };
    // The values after the layer number are Zbior, Typ_z, N_n and N_p; nullopt leaves a column as
    // it is.
    EXPECT_THROW(kavro::edits::SetLayerDataSetFields(t(), {{7, false, std::nullopt, "Numer", "Pole"}}, fail),
                 kavro::db::DbError);
    EXPECT_EQ(layer(7), (datasets_test::LayerState{true, false, "Kod", ""}));
    bool ran = false;
    kavro::edits::SetLayerDataSetFields(t(), {{7, std::nullopt, true, "Numer", std::nullopt}}, [&] { ran = true; });
    EXPECT_TRUE(ran);
    // Only Typ_z and N_n were given, so Zbior stays true and N_p stays blank.
    EXPECT_EQ(layer(7), (datasets_test::LayerState{true, true, "Numer", ""}));
    // A layer that opis lacks refuses the whole edit.
    EXPECT_THROW(kavro::edits::SetLayerDataSetFields(t(), {{7, false, std::nullopt, "", ""}, {99, false, {}, {}, {}}}),
                 kavro::db::DbError);
    EXPECT_EQ(layer(7), (datasets_test::LayerState{true, true, "Numer", ""}));
    expectConsistent();
}

TEST_F(StructureTest, TheFieldChooser) {
    // Ozn is a Bool and Kod is text, so there is no real field to choose yet.
    EXPECT_TRUE(RealFieldsOf(t(), 7).empty());
    for (const char* bad : {"", "a\"b", "x.db"}) {
        ui_.clear();
        EXPECT_FALSE(AddRealField(t(), 7, bad));
        EXPECT_EQ(messages(), Strings{"Zła nazwa pola"});
    }
    ui_.clear();
    EXPECT_FALSE(AddRealField(t(), 7, "KOD"));  // taken
    EXPECT_EQ(messages(), Strings{"Zła nazwa pola"});
    // The set file is held open in Spare while the field is added; the call has to work despite
    // that and leave Spare open.
    t().Spare = Table::open(setFile(7));
    // A blank is accepted here, unlike in the editor's SetName, which turns it into an underscore.
    EXPECT_TRUE(AddRealField(t(), 7, "Pow ew"));
    EXPECT_TRUE(t().Spare.isOpen());
    t().Spare.close();
    EXPECT_EQ(RealFieldsOf(t(), 7), Strings{"Pow ew"});
    expectConsistent();
}

// --- Project lists ------------------------------------------------------------

TEST_F(StructureTest, ListsOfTheProject) {
    // idt is left out of the tables in either case, and so is the idt.map folder from the maps.
    // Where the file system ignores case the two idt names are one file, and the expected lists
    // stay the same.
    for (const char* extra : {"idt.db", "IDT.DB", "Bez.db"}) std::ofstream(project() + "/" + extra) << "x";
    std::filesystem::create_directories(project() + "/idt.map");
    Strings tables = ListPointTables(project());
    // Sorted, so that the test does not depend on the order in which the tables are listed.
    std::sort(tables.begin(), tables.end());
    EXPECT_EQ(tables, (Strings{"Bez", "T1"}));
    EXPECT_EQ(ListMaps(project()), Strings{"T1"});
    // Sets are listed by the layer's Nazwa and not by the file's number; FindDataSetLayer leads
    // back from that name to the layer, with -1 for an unknown one.
    EXPECT_EQ(ListDataSets(mapDir()), Strings{"Siedem"});
    EXPECT_EQ(FindDataSetLayer(mapDir(), "Siedem"), 7);
    EXPECT_EQ(FindDataSetLayer(mapDir(), "Nic"), -1);
}

TEST_F(StructureTest, DeletingTheShownSetFreesTheFrameFirst) {
    struct Frame : DataSetFrameView {
        Ttabele* table;
        bool freed = false;
        bool fileThere = false;
        std::string file;
        const Ttabele* Table() const override { return table; }
        std::int32_t LayerNumber() const override { return 7; }
        void Free() override {
            freed = true;
            fileThere = std::filesystem::exists(file);
        }
    } frame;
    frame.table = &t();
    frame.file = setFile(7);
    // DataSetFrame points at a local object here. DeleteDataSet sets it to null, and TearDown does
    // so again in case the test ends early.
    DataSetFrame = &frame;
    ASSERT_TRUE(DeleteDataSet(t(), "Siedem"));
    EXPECT_TRUE(frame.freed);
    EXPECT_TRUE(frame.fileThere);
    EXPECT_EQ(DataSetFrame, nullptr);
    EXPECT_FALSE(std::filesystem::exists(setFile(7)));
    EXPECT_EQ(layer(7), (datasets_test::LayerState{false, false, "", ""}));
    EXPECT_TRUE(ListDataSets(mapDir()).empty());
    expectConsistent();
}

// --- Settings files -----------------------------------------------------------

TEST_F(StructureTest, GropAndAccessKeys) {
    const std::string grd = GrdFile(project(), "T1");
    EXPECT_EQ(ReadGrop(grd), GropSettings{});
    // With the last value false the third is not written, so 150 is lost and reads back as 200;
    // with true it survives.
    WriteGrop(grd, {100, 200, 150, false});
    EXPECT_FALSE(TIniFile(grd).ValueExists("grop", "spliter"));
    EXPECT_EQ(ReadGrop(grd), (GropSettings{100, 200, 200, false}));
    WriteGrop(grd, {100, 200, 150, true});
    EXPECT_EQ(ReadGrop(grd), (GropSettings{100, 200, 150, true}));
    // Another window's section stays.
    TIniFile(grd).WriteInteger("sql", "porownywanie_stringow", 3);
    WriteGrop(grd, {1, 2, 3, false});
    EXPECT_EQ(TIniFile(grd).ReadInteger("sql", "porownywanie_stringow", 0), 3);

    // Without the file the link is incomplete and the panel has its default of 180.
    EXPECT_FALSE(ReadAccessLink(project(), "T1", 7).Complete());
    EXPECT_EQ(ReadAccessLink(project(), "T1", 7).Panel, 180);
    // The section name is t followed by the layer number. The unnamed stream closes at the end of
    // the statement, so the text is on disk before the read below.
    std::ofstream(project() + "/T1") << "[t7]\nplikaccess=a.mdb\ntabelaaccess=t\npoleaccess=p\npoledane=Kod\npanel13=90\n";
    const AccessLink link = ReadAccessLink(project(), "T1", 7);
    EXPECT_TRUE(link.Complete());
    EXPECT_EQ(link.Panel, 90);
    WriteAccessPanel(project(), "T1", 7, 120);
    EXPECT_EQ(ReadAccessLink(project(), "T1", 7).Panel, 120);
    EXPECT_EQ(ReadAccessLink(project(), "T1", 7).File, "a.mdb");
}

TEST(GridLayout, FileNameAndStream) {
    EXPECT_EQ(GridLayoutFile("/p", "T1", "12"), "/p/T1_12.g1");
    EXPECT_EQ(GridLayoutFile("/p", "T1", "12.db"), "/p/T1_12.g1");
    EXPECT_EQ(GridLayoutFile("/p", "T1", "12.DB"), "/p/T1_12.g1");
    // The second title holds a tab, which separates the cells of the layout, so it is written as a
    // blank. That column therefore does not come back equal and only its title is compared.
    const std::vector<GridColumn> columns = {{"Ozn", 30, "Zazn.", true}, {"STARY NUMER", 120, "Stary\tnumer", false}};
    const std::vector<GridColumn> back = ParseGridLayout(FormatGridLayout(columns));
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(back[0], columns[0]);
    EXPECT_EQ(back[1].Title, "Stary numer");
    // A line holds name, width, a 0 or 1 flag and title. One bad part discards the whole layout:
    // no or another header, a negative width, a flag of 2, an empty name, a missing cell or a
    // carriage return.
    for (const char* bad : {"", "x", "kavro-g1\nA\t-1\t0\tt\n", "kavro-g1\nA\t10\t2\tt\n", "other\nA\t10\t0\tt\n",
                            "kavro-g1\n\t10\t0\tt\n", "kavro-g1\nA\t10\n", "kavro-g1\r\nA\rB\t10\t0\tt\n"})
        EXPECT_TRUE(ParseGridLayout(bad).empty()) << bad;
    const std::string dir = std::string(KAVRO_TEST_BINARY_DIR) + "/g1";
    std::filesystem::create_directories(dir);
    const std::string file = dir + "/T1_12.g1";
    ASSERT_TRUE(WriteGridLayout(file, columns));
    EXPECT_EQ(ReadGridLayout(file).size(), 2u);
    // A damaged file and a missing one both read as no columns, without an exception.
    std::ofstream(file, std::ios::trunc) << "k";
    EXPECT_TRUE(ReadGridLayout(file).empty());
    EXPECT_TRUE(ReadGridLayout(dir + "/none.g1").empty());
}

}  // namespace
}  // namespace datasets_structure_test
