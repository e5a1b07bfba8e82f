// The layer-set file: a map's layers, data sets, codes, folders and extra
// point columns written by one table and applied to another; files that lack
// the marker or carry values that cannot be applied.
#include <gtest/gtest.h>

#include <map>
#include <tuple>

#include "core/store/layersetfile.h"
#include "core/store/rows.h"
#include "core/store/tablefiles.h"
#include "store_fixture.h"

namespace store_test {
namespace {

using kavro::store::forEachRow;
using kavro::store::IntegerOr;

// One row of opis with its folder given by name, since folder ids may differ between the two
// tables that are compared.
struct LayerRow {
    std::int32_t nr;
    std::string name;
    bool selectable, editable, visible;
    std::int32_t colour, lineType;
    bool dataSet, pointSet;
    std::string kind, numberField, areaField;
    std::int32_t order;
    std::string folder;
    // Equality goes through this tuple, so a member added to LayerRow but not here would be left
    // out of every comparison.
    auto tie() const {
        return std::tie(nr, name, selectable, editable, visible, colour, lineType, dataSet, pointSet, kind,
                        numberField, areaField, order, folder);
    }
    bool operator==(const LayerRow& o) const { return tie() == o.tie(); }
};

// Lets gtest print the rows when a comparison fails. It shows only some of the members, so two
// rows that differ in, say, areaField print alike.
std::ostream& operator<<(std::ostream& os, const LayerRow& l) {
    return os << l.nr << " " << l.name << " folder=" << l.folder << " order=" << l.order << " colour=" << l.colour;
}

// What of a table the file carries, read back for comparison.
struct MapState {
    std::vector<LayerRow> layers;                          // in Nr order
    std::map<std::int32_t, std::int32_t> codes;            // Kod -> Id_w
    std::vector<std::pair<std::string, std::string>> folders;  // name, parent name; idfolder order
    std::vector<std::tuple<std::string, FieldType, int>> pointColumns;  // after the fixed twelve
    bool operator==(const MapState&) const = default;
};

// Reads the layers, folders, codes and extra point columns of an open table through further
// read-only cursors and the point table's definition. Ids of folders are turned into names on the
// way, so that states of different tables can be compared.
MapState stateOf(Ttabele& t) {
    MapState s;
    std::map<std::int32_t, std::string> names;
    std::vector<std::pair<std::string, std::int32_t>> rows;
    {
        Table f = t.Folder.openAnother(kavro::db::OpenMode::ReadOnly);
        f.setIndex("");
        forEachRow(f, [&] {
            names[IntegerOr(f.field("IdFolder"))] = f.field("Nazwa").asString();
            rows.emplace_back(f.field("Nazwa").asString(), IntegerOr(f.field("IdNFolder")));
        });
    }
    // Parents are resolved in a second pass, when every name is known, because a child's row may
    // come before its parent's. An id without a folder, such as the 0 of a top folder, gives an
    // empty parent name.
    for (auto& [name, parent] : rows) s.folders.emplace_back(name, names.count(parent) ? names[parent] : "");
    Table o = t.Opis.openAnother(kavro::db::OpenMode::ReadOnly);
    o.setIndex("");
    forEachRow(o, [&] {
        const std::int32_t folder = IntegerOr(o.field("IdFolder"));
        // The values fill LayerRow by position, so their order must be that of its members.
        s.layers.push_back({IntegerOr(o.field("Nr")), o.field("Nazwa").asString(), o.field("Wybieralna").asBool(),
                            o.field("Edytowalna").asBool(), o.field("Widoczna").asBool(), IntegerOr(o.field("Kolor")),
                            IntegerOr(o.field("Typ_lini")), o.field("Zbior").asBool(), o.field("Typ_z").asBool(),
                            o.field("Typ_w").asString(), o.field("N_n").asString(), o.field("N_p").asString(),
                            IntegerOr(o.field("Kolej")), names.count(folder) ? names[folder] : ""});
    });
    Table w = t.Owik.openAnother(kavro::db::OpenMode::ReadOnly);
    // The map sorts by Kod, so the order in which owik returns its rows does not matter.
    forEachRow(w, [&] { s.codes[IntegerOr(w.field("Kod"))] = IntegerOr(w.field("Id_w")); });
    const kavro::db::TableDef def = t.Points.definition();
    // The first twelve columns are in every point table; a table with no more than those gives an
    // empty list.
    for (std::size_t i = 12; i < def.fields.size(); ++i)
        s.pointColumns.emplace_back(def.fields[i].name, def.fields[i].type, def.fields[i].size);
    return s;
}

// Builds a source map rich enough to fill each section of the file and a plain target to load it
// into, and keeps the files under the fixture's root folder.
class LayerSetFileTest : public StoreFixture {
protected:
    std::string file(const std::string& name = "zestaw.SZ") const { return root_ + "/" + name; }

    std::shared_ptr<Ttabele> open(const std::string& name) {
        makeTableWithMap(name);
        std::shared_ptr<Ttabele> t = list().AcquireTable(name);
        EXPECT_TRUE(t);
        return t;
    }

    // A map with two folders (B inside A), three layers (one with a data
    // set in folder B), three codes, a user point column and points of two
    // codes.
    std::shared_ptr<Ttabele> sourceTable() {
        makeTableWithMap("Zrodlo");
        // Opened once first, so that the opening's own columns come before the user's.
        list().ReleaseTable(list().AcquireTable("Zrodlo").get());
        {
            // An exclusive opening needs the file free, so the table was released just above and
            // is acquired again only after p has closed at the end of this block.
            Table p = Table::open(pointFile("Zrodlo"), kavro::db::OpenMode::Exclusive);
            p.addField({"opis1", FieldType::Text, 30});
            p.addField({"wysokosc2", FieldType::Float});
        }
        std::shared_ptr<Ttabele> t = list().AcquireTable("Zrodlo");
        EXPECT_TRUE(t);
        // Folders appended B first so that idfolder order differs from name order.
        auto addFolder = [&](const std::string& name, std::int32_t parent) {
            t->Folder.append();
            t->Folder.field("type").setString("1");
            t->Folder.field("Nazwa").setString(name);
            t->Folder.field("IdNFolder").setInteger(parent);
            t->Folder.post();
            // After the post the cursor still stands on the new row, whose generated IdFolder
            // serves as the parent of later folders.
            return IntegerOr(t->Folder.field("IdFolder"));
        };
        // The parent has to exist first, as its id goes into the child. The ids then run Zabudowa,
        // Budynki, the reverse of the alphabetical order, so a file written in name order would
        // show in the comparison.
        const std::int32_t z = addFolder("Zabudowa", 0);
        const std::int32_t b = addFolder("Budynki", z);
        // The map already has a layer of its own; without it the three layers added below are the
        // whole set that the file must carry.
        kavro::db::Query(mapDir("Zrodlo")).exec("DELETE FROM " + kavro::db::quoteTableName("opis.db"));
        auto addLayer = [&](std::int32_t nr, const std::string& name, bool set, std::int32_t folder, std::int32_t order) {
            t->Opis.append();
            t->LayerFields.Nr->setInteger(nr);
            t->LayerFields.Nazwa->setString(name);
            t->LayerFields.Wybieralna->setBool(nr != 7);
            t->LayerFields.Edytowalna->setBool(nr == 5);
            t->LayerFields.Widoczna->setBool(nr != 9);
            // Colours follow from the number, 1007, 5007 and 9007 for layers 1, 5 and 9, so a
            // mix-up between layers shows.
            t->LayerFields.Kolor->setInteger(nr * 1000 + 7);
            t->LayerFields.Typ_lini->setInteger(nr == 5 ? 3 : 257);
            t->LayerFields.Zbior->setBool(set);
            t->LayerFields.Typ_z->setBool(false);
            t->LayerFields.Typ_w->setString(nr == 5 ? "b" : "");
            t->LayerFields.N_n->setString(set ? "numer" : "");
            t->LayerFields.N_p->setString(set ? "pow" : "");
            t->LayerFields.Kolej->setInteger(order);
            t->Opis.field("IdFolder").setInteger(folder);
            t->Opis.post();
        };
        // Kolej runs 3, 1, 2 against the numbers 1, 5, 9, so the stored order cannot be mistaken
        // for the order of the numbers.
        addLayer(1, "Warstwa_zerowa", false, 0, 3);
        addLayer(5, "Budynki", true, b, 1);
        addLayer(9, "Ukryta", false, z, 2);
        // The data set of layer 5 is a table named after the layer's number. Its fields cover a
        // sized text, a float, a memo and a small integer besides the key Id_o.
        TableDef set;
        set.fields = {{"Id_o", FieldType::Int32}, {"numer", FieldType::Text, 20}, {"pow", FieldType::Float},
                      {"uwagi", FieldType::Memo}, {"pietra", FieldType::Int16}};
        set.indexes = {kavro::db::primaryIndex("ido", "Id_o")};
        kavro::db::createTable(mapFile("5", "Zrodlo"), set);
        kavro::db::Query(mapDir("Zrodlo")).exec("DELETE FROM " + kavro::db::quoteTableName("owik.db"));
        // Codes 1 and 2 share layer 5 and code 12 goes to layer 9; layer 1 gets none.
        for (auto [kod, war] : {std::pair{1, 5}, {2, 5}, {12, 9}}) {
            t->Owik.append();
            t->CodeLayerFields.Kod->setInteger(kod);
            t->CodeLayerFields.Id_w->setInteger(war);
            t->Owik.post();
        }
        return t;
    }

    // A fresh table with a map (layer Warstwa_zerowa, no codes), then points
    // of codes 1, 12, none and 20.
    std::shared_ptr<Ttabele> targetTable(const std::string& name = "Cel") {
        makeTableWithMap(name);
        std::shared_ptr<Ttabele> t = list().AcquireTable(name);
        EXPECT_TRUE(t);
        // The last value is the code, -1 standing for none. Codes 1 and 12 are also in the
        // source's owik, while 20 is in neither table's, which tests the fallback to layer 1.
        addPoints(pointFile(name), {{"1", 0, 0, 1}, {"2", 1, 1, 12}, {"3", 2, 2, -1}, {"4", 3, 3, 20}});
        return t;
    }

    void write(const std::string& text) { writeFile(file(), text); }

    // The texts of the messages shown since ui_ was last cleared, oldest first as shown() lists
    // them.
    std::vector<std::string> errors() const {
        std::vector<std::string> out;
        for (const auto& s : ui_.shown()) out.push_back(s.message.text);
        return out;
    }
};

// Saves the source, loads the file into a fresh table, compares both states and saves again. In
// the file layers count from 0 in Nr order, so layer 5 is number 1 and ldane1=5 counts its fields,
// Id_o included; nazwa1 is then the first field after Id_o.
TEST_F(LayerSetFileTest, RoundTripGivesAFreshTableTheSameLayersFoldersCodesAndColumns) {
    std::shared_ptr<Ttabele> src = sourceTable();
    kavro::store::SaveLayerSetFile(*src, file());
    const std::string text = readFile(file());
    // The data set's text field travels with its declared size.
    for (const char* line : {"tvo=ok", "lwar=3", "lowik=3", "ldane1=5", "nazwa1=numer", "typ1=ftstring", "roz1=20",
                             "typ3=ftmemo", "typ4=ftsmallint", "[foldery]", "ile=2"})
        EXPECT_NE(text.find(line), std::string::npos) << line;

    std::shared_ptr<Ttabele> dst = targetTable();
    ASSERT_TRUE(kavro::store::LoadLayerSetFile(*dst, file()));
    // front() is evaluated only when the check fails, and then the list is not empty.
    EXPECT_TRUE(errors().empty()) << errors().front();

    MapState want = stateOf(*src);
    MapState got = stateOf(*dst);
    EXPECT_EQ(got.layers, want.layers);
    EXPECT_EQ(got.folders, want.folders);
    EXPECT_EQ(got.pointColumns, want.pointColumns);
    // The file's codes, and code 20 of a point that owik lacked, put on layer 1.
    want.codes[20] = 1;
    EXPECT_EQ(got.codes, want.codes);

    // The comparison of states does not look into data sets, so the table made for layer 5 is
    // checked field by field here.
    const kavro::db::TableDef set = Table::open(mapFile("5", "Cel"), kavro::db::OpenMode::ReadOnly).definition();
    ASSERT_EQ(set.fields.size(), 5u);
    EXPECT_EQ(set.fields[1].name, "numer");
    EXPECT_EQ(set.fields[1].type, FieldType::Text);
    EXPECT_EQ(set.fields[1].size, 20);
    EXPECT_EQ(set.fields[2].type, FieldType::Float);
    EXPECT_EQ(set.fields[3].type, FieldType::Memo);
    EXPECT_EQ(set.fields[4].type, FieldType::Int16);
    // The field that N_n names gets an index of its own name in the new data set.
    EXPECT_TRUE(Table::open(mapFile("5", "Cel"), kavro::db::OpenMode::ReadOnly).hasIndex("numer"));
    // Layer 9 is not marked as a data set, so loading must not create a table for it.
    EXPECT_FALSE(kavro::db::tableExists(mapFile("9", "Cel")));

    // The points moved to the layers of their codes; no code: layer 1.
    EXPECT_EQ(column(pointFile("Cel"), "warstwa", ""), (std::vector<Value>{Value(5), Value(9), Value(1), Value(1)}));

    // Saving the loaded table gives the same file.
    kavro::store::SaveLayerSetFile(*dst, file("again.SZ"));
    std::string again = readFile(file("again.SZ"));
    // Codes are written in ascending order, 1, 2, 12, 20, so the added code 20 is entry 3. Taking
    // out its three lines and setting the count back to 3 must give the first file byte for byte.
    const std::string extra = "kod3=20\r\nwar3=1\r\nkodz3=SLP\r\n";
    ASSERT_NE(again.find(extra), std::string::npos);
    again.erase(again.find(extra), extra.size());
    again.replace(again.find("lowik=4"), 7, "lowik=3");
    EXPECT_EQ(again, text);
}

// Three loads into the same table, each building on what the one before left: columns only, then
// codes and folders, then layers with most keys left out.
TEST_F(LayerSetFileTest, LoadingAddsWithoutDeletingAndFollowsTheKeysDefaults) {
    std::shared_ptr<Ttabele> t = targetTable();
    const MapState before = stateOf(*t);
    ASSERT_EQ(before.layers.size(), 1u);  // Warstwa_zerowa, built from the codes

    // No marker: only the point column is added.
    write("[Warstwy]\nlwar=1\n[war0]\nnazwa=X\n[punkty]\nile=2\n[punkty1]\nnazwa=opis1\ntyp=ftstring\nroz=12\n"
          "[punkty2]\nnazwa=flaga\ntyp=ftboolean\nroz=1\n");
    // False here means that no layer set was applied, not that nothing changed: the columns of
    // [punkty] are added even without tvo=ok.
    EXPECT_FALSE(kavro::store::LoadLayerSetFile(*t, file()));
    MapState after = stateOf(*t);
    EXPECT_EQ(after.layers, before.layers);
    EXPECT_EQ(after.codes, before.codes);
    // A boolean point column is a text column.
    ASSERT_EQ(after.pointColumns.size(), before.pointColumns.size() + 2);
    // The two new columns stand at the end in the order of the file, which counts them from 1.
    EXPECT_EQ(after.pointColumns[after.pointColumns.size() - 2], std::make_tuple(std::string("opis1"), FieldType::Text, 12));
    EXPECT_EQ(after.pointColumns.back(), std::make_tuple(std::string("flaga"), FieldType::Text, 1));

    // lwar=0 keeps the layers; an unknown code text falls back to kod; an
    // existing code entry is kept; a parent listed after its child is not found.
    write("[Warstwy]\ntvo=ok\nlwar=0\nlowik=2\n[owik]\nkod0=33\nwar0=4\nkodz0=NIEMA\nkodz1=PGR\nwar1=7\n"
          "[foldery]\nile=3\n[folder]\nnazwa0=B\nnfolder0=A\nnazwa1=A\nnazwa2=C\nnfolder2=a\n");
    // Entry 0 has a text that the dictionary lacks, so its kod0=33 counts; entry 1 has only the
    // text PGR, which gives code 12.
    EXPECT_TRUE(kavro::store::LoadLayerSetFile(*t, file()));
    after = stateOf(*t);
    EXPECT_EQ(after.layers, before.layers);
    // The file's two codes; then the points' codes that owik lacked, on layer 1.
    EXPECT_EQ(after.codes, (std::map<std::int32_t, std::int32_t>{{1, 1}, {12, 7}, {20, 1}, {33, 4}}));
    // B asks for A before A has been read and ends up without a parent. C asks for "a" after A
    // exists and finds it, as case is ignored.
    EXPECT_EQ(after.folders, (std::vector<std::pair<std::string, std::string>>{{"B", ""}, {"A", ""}, {"C", "A"}}));

    // Keys left out take their defaults.
    write("[Warstwy]\ntvo=ok\nlwar=2\n[war1]\nnr=4\nnazwa=Cztery\nfolder=A\n");
    EXPECT_TRUE(kavro::store::LoadLayerSetFile(*t, file()));
    after = stateOf(*t);
    // A count above 0 replaces the layers, so the earlier one is gone. The absent section war0
    // still makes a layer, with number 0, name "0" and order 1; war1 takes order 2 from its place,
    // and its folder A comes from the previous load.
    const std::vector<LayerRow> want{{0, "0", true, false, true, 1, 255, false, false, "", "", "", 1, ""},
                                     {4, "Cztery", true, false, true, 1, 255, false, false, "", "", "", 2, "A"}};
    EXPECT_EQ(after.layers, want);
    EXPECT_TRUE(errors().empty());
}

// Each file is refused whole: a message naming the fault, nothing changed.
TEST_F(LayerSetFileTest, FaultyFilesAreRefusedWithAMessageAndChangeNothing) {
    // One table serves all the cases, so anything a refused file left behind would also fail the
    // cases after it.
    std::shared_ptr<Ttabele> t = targetTable();
    const std::string head = "[Warstwy]\ntvo=ok\n";
    // A correct layer placed ahead of a fault: if loading applied sections as it read them, this
    // layer would show up in the state.
    const std::string ok1 = "[war0]\nnr=3\nnazwa=Dobra\n";
    const std::string longName(300, 'x');
    // named is a piece of the message that identifies the fault. Several pieces hold the rejected
    // value itself, and "pole A " keeps its blank so that a longer field name cannot match. The
    // literal with \x01 is split because the b after it would be read as another hex digit.
    const struct {
        std::string text, named;
    } cases[] = {
        {head + "lwar=2000000000\n", "warstw"},
        {head + "lwar=-1\n", "warstw"},
        {head + "lowik=999999999\n", "kodów"},
        {head + "[foldery]\nile=99999999\n", "folderów"},
        {head + "lwar=2\n" + ok1 + "[war1]\nnr=3\n", "numer warstwy 3"},
        {head + "lwar=1\n[war0]\nnr=-4\n", "-4"},
        {head + "lwar=1\n[war0]\nnazwa=" + longName + "\n", "nazwa"},
        {head + "lwar=1\n[war0]\ntyp_lini=70000\n", "70000"},
        {head + "lwar=1\n[war0]\ntyp_w=xyz\n", "xyz"},
        {head + "lwar=1\nldane0=100000\n[war0]\nzbior=1\n", "pól zbioru"},
        {head + "lwar=1\nldane0=2\n[war0]\nzbior=1\n[dane0]\nnazwa1=opis\ntyp1=ftstring\nroz1=5000\n", "pola opis"},
        {head + "lwar=1\nldane0=2\n[war0]\nzbior=1\n[dane0]\nnazwa1=zle\"pole\ntyp1=ftinteger\n", "zle\"pole"},
        {head + "lwar=1\nldane0=3\n[war0]\nzbior=1\n[dane0]\nnazwa1=a\ntyp1=ftinteger\nnazwa2=A\ntyp2=ftfloat\n", "pole A "},
        {head + "lwar=1\nldane0=2\n[war0]\nzbior=1\n[dane0]\nnazwa1=id_o\ntyp1=ftinteger\n", "pole id_o"},
        {head + "lwar=1\nldane0=2\n[war0]\nzbior=1\nn_n=numer\n[dane0]\nnazwa1=inne\ntyp1=ftinteger\n", "numer"},
        {head + "lwar=1\n" + ok1 + "[foldery]\nile=1\n[folder]\nnazwa0=" + longName + "\n", "folderu"},
        {"[punkty]\nile=100000\n", "kolumn"},
        {"[punkty]\nile=1\n[punkty1]\nnazwa=a\x01" "b\ntyp=ftstring\nroz=5\n", "kolumny"},
        {"[punkty]\nile=1\n[punkty1]\nnazwa=dlugi\ntyp=ftstring\nroz=300\n", "dlugi"},
        {head + "lwar=1\n" + ok1 + "[punkty]\nile=1\n[punkty1]\nnazwa=zly.db\ntyp=ftinteger\n", "zly.db"},
    };
    const MapState before = stateOf(*t);
    for (const auto& c : cases) {
        // Drops the messages of the previous case, so that the count below is this file's alone.
        ui_.clear();
        write(c.text);
        EXPECT_FALSE(kavro::store::LoadLayerSetFile(*t, file())) << c.text;
        // A false result alone would prove little, as a file without the marker gives it too; the
        // single message shows the refusal. It is an ASSERT because errors()[0] is read next.
        ASSERT_EQ(errors().size(), 1u) << c.text;
        EXPECT_NE(errors()[0].find(c.named), std::string::npos) << errors()[0];
        EXPECT_EQ(stateOf(*t), before) << c.text;
        EXPECT_FALSE(kavro::db::tableExists(mapFile("3", "Cel"))) << c.text;
    }
}

TEST_F(LayerSetFileTest, FieldTypeNamesReadBackAsTheirTypes) {
    using kavro::store::FieldTypeName;
    using kavro::store::FieldTypeOfName;
    for (FieldType t : {FieldType::Int16, FieldType::Int32, FieldType::Float, FieldType::Bool, FieldType::Text,
                        FieldType::Memo, FieldType::Blob, FieldType::Date})
        EXPECT_EQ(FieldTypeOfName(FieldTypeName(t)), t) << FieldTypeName(t);
    // Types outside the list above have no name of their own, and the placeholder written for them
    // does not read back as a type.
    EXPECT_EQ(FieldTypeName(FieldType::AutoInc), "ftunknown");
    // Names must match exactly: another case or a trailing blank is enough to find no type.
    for (const char* none : {"ftunknown", "ftdatetime", "FTSTRING", "ftstring ", "", "ftautoinc"})
        EXPECT_FALSE(FieldTypeOfName(none)) << none;
    // Reading knows more names than writing uses, so several names lead to one type and such a
    // file, saved again, would carry the name of that type instead.
    EXPECT_EQ(FieldTypeOfName("ftword"), FieldType::Int32);
    EXPECT_EQ(FieldTypeOfName("ftcurrency"), FieldType::Float);
    EXPECT_EQ(FieldTypeOfName("ftgraphic"), FieldType::Blob);
}

}  // namespace
}  // namespace store_test
