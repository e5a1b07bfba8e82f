// Object lists: their lines, the objects and data-set rows they give, and the
// refusals that leave the map as it was.
#include "core/datasets/objectlist.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "datasets_fixture.h"

namespace datasets_test {
namespace {

using kavro::datasets::ObjectListLayerChooser;
using kavro::datasets::ObjectListResult;
using kavro::datasets::ParseObjectListLine;

TEST(ObjectListLines, Parsing) {
    struct Case {
        std::string line;
        bool item;
        std::string code, number;
    };
    const std::vector<Case> cases = {
        {"EDZI;12/3;x", true, "EDZI", "12/3"},
        {"#EDZI;1", false, "", ""},
        {"", false, "", ""},
        {"brak srednika", false, "", ""},
        {"ABCDEFGH;5", true, "ABCDEF", "5"},              // the code has at most 6 bytes
        {"P;   17  ", true, "P", "17"},                   // the number is trimmed
        {"P;123456789012345", true, "P", "12345678901"},  // ... and has at most 11 bytes
        {"P;  1234567890123", true, "P", "123456789"},    // cut before it is trimmed
        {";7", true, "", "7"},
        {"P;", true, "P", ""},
        {std::string(98, 'x') + ";12", true, "xxxxxx", "1"},  // only 100 bytes of a line count
    };
    for (const Case& c : cases) {
        const auto l = ParseObjectListLine(c.line);
        EXPECT_EQ(l.Item, c.item) << c.line;
        EXPECT_EQ(l.Code, c.code) << c.line;
        EXPECT_EQ(l.Number, c.number) << c.line;
    }
}

class ObjectListTest : public DataSetFixture {
protected:
    void TearDown() override {
        ObjectListLayerChooser() = nullptr;
        DataSetFixture::TearDown();
    }

    std::string listFile(const std::string& text) {
        const std::string path = root_ + "/lista.txt";
        store_test::writeFile(path, text);
        return path;
    }

    struct ObjectRow {
        std::string typ;
        std::int64_t warstwa;
        bool operator==(const ObjectRow&) const = default;
        friend std::ostream& operator<<(std::ostream& os, const ObjectRow& r) {
            return os << r.typ << "@" << r.warstwa;
        }
    };
    std::vector<ObjectRow> objects() {
        std::vector<ObjectRow> out;
        Table o = Table::open(mapFile("o"), OpenMode::ReadOnly);
        for (o.first(); o.hasCurrent();) {
            out.push_back({o["Typ"].asString(), o["Warstwa"].asInteger()});
            o.next();
            if (o.eof()) break;
        }
        return out;
    }

    // Point ids of the vertices of object idO, in ring order from the lowest.
    std::vector<std::int32_t> ringIds(std::int32_t idO) {
        std::vector<std::int32_t> ids = vertexIds(idO);
        std::rotate(ids.begin(), std::min_element(ids.begin(), ids.end()), ids.end());
        return ids;
    }
    std::vector<std::int32_t> vertexIds(std::int32_t idO) {
        Table o = Table::open(mapFile("o"), OpenMode::ReadOnly);
        EXPECT_TRUE(o.findKey({Value(idO)}));
        EXPECT_TRUE(t().LoadObject(idO, static_cast<std::int32_t>(o["Id"].asInteger()), o["Typ"].asString()[0]));
        std::vector<std::int32_t> ids;
        for (int i = 0; i < t().VertexCount; ++i) ids.push_back(t().Vertices[static_cast<std::size_t>(i)].PointId);
        return ids;
    }

    // Everything the refusals must leave alone.
    struct MapState {
        std::size_t objects;
        std::vector<std::string> mapFiles;
        LayerState layer2, layer3, layer5;
        bool operator==(const MapState&) const = default;
    };
    MapState state() {
        MapState s{objects().size(), {}, layer(2), layer(3), layer(5)};
        for (const auto& e : std::filesystem::directory_iterator(mapDir()))
            s.mapFiles.push_back(e.path().filename().string());
        std::sort(s.mapFiles.begin(), s.mapFiles.end());
        return s;
    }
};

// Two parcels, each ring closed by repeating its first number, then an end line.
const char* const kParcels =
    "# działki obrębu 1\r\n"
    "EDZI;12/1;\r\n"
    "PG;1\r\n"
    "PG;2\r\n"
    "PG;5\r\n"
    "PG;4\r\n"
    "PG;1\r\n"
    "EDZI; 12/2 ;\r\n"
    "PG;2\r\n"
    "PG;3\r\n"
    "PG;6\r\n"
    "PG;5\r\n"
    "PG;2\r\n"
    "KONIEC;0\r\n";

TEST_F(ObjectListTest, ParcelsWithTheirNumbersAndAreas) {
    const ObjectListResult r = ImportObjectList(t(), listFile(kParcels), 'd');
    EXPECT_TRUE(r.Imported);
    EXPECT_EQ(r.Objects, 2);
    EXPECT_EQ(r.MissingVertices, 0);
    EXPECT_TRUE(messages().empty());
    EXPECT_EQ(objects(), (std::vector<ObjectRow>{{"d", 2}, {"d", 2}}));
    EXPECT_EQ(layer(2), (LayerState{true, false, "Numer_dzialki", "Powierzchnia"}));
    EXPECT_EQ(column(setFile(2), "Numer_dzialki"), (std::vector<Value>{Value("12/1"), Value("12/2")}));
    EXPECT_EQ(column(setFile(2), "Powierzchnia"), (std::vector<Value>{Value(100.0), Value(100.0)}));
    EXPECT_EQ(column(setFile(2), "Kod"), (std::vector<Value>{Value("EDZI"), Value("EDZI")}));
    const std::vector<Value> ids = column(setFile(2), "Id_o");
    ASSERT_EQ(ids.size(), 2u);
    EXPECT_EQ(ringIds(static_cast<std::int32_t>(ids[1].asInteger())), (std::vector<std::int32_t>{2, 3, 6, 5}));
    EXPECT_EQ(t().Points.indexName(), "moj");
    EXPECT_EQ(ui_.progressStarts(), 1);
    EXPECT_FALSE(ui_.progressVisible());
    expectConsistent();
}

// A vertex number that two points carry takes the one with the line's code;
// without such a point, the first of that number. Numbers compare byte for
// byte, so "a1" is not "A1".
TEST_F(ObjectListTest, ThePointWithTheLinesCodeWins) {
    const std::int32_t pgr = t().FindCodeId("PGR");
    ASSERT_NE(pgr, -1);
    addPoints(pointFile(), {{"A1", 0, 0, -1, 0, 5}, {"A1", 1, 1, pgr, 0, 5}, {"a1", 2, 2, -1, 0, 5},
                            {"B2", 0, 5, -1, 0, 5}, {"C3", 5, 5, -1, 0, 5}});
    const std::vector<Value> added = column(pointFile(), "Id_p");
    const auto id = [&](std::size_t fromEnd) { return static_cast<std::int32_t>(added[added.size() - fromEnd].asInteger()); };
    const std::int32_t codedA1 = id(4), a1 = id(3), b2 = id(2), c3 = id(1);
    const std::string text = "EKLU;U1\nPGR;A1\nXX;B2\nPGR;C3\nXX;a1\nPGR;A1\nEND;\n";
    const ObjectListResult r = ImportObjectList(t(), listFile(text), 'u');
    ASSERT_EQ(r.Objects, 1);
    const std::int32_t idO = static_cast<std::int32_t>(column(setFile(4), "Id_o")[0].asInteger());
    std::vector<std::int32_t> want = {codedA1, b2, c3, a1};
    std::rotate(want.begin(), std::min_element(want.begin(), want.end()), want.end());
    EXPECT_EQ(ringIds(idO), want);
    EXPECT_EQ(column(setFile(4), "Numer_uzytku")[0], Value("U1"));
    expectConsistent();
}

// Objects ended by the next header keep their own header's number; the last
// line ends the last object and adds no vertex; vertices of unknown numbers
// and lines before the first header are passed over.
TEST_F(ObjectListTest, ObjectsEndedByHeadersAndTheLastLine) {
    const std::string text =
        "PG;1\n"          // before any header
        "EKLU;A\nPG;1\nPG;2\nPG;99\nPG;5\n"
        "EKLU;B\nPG;4\nPG;5\nPG;6\n"
        "PG;3\n";         // the last line: not a vertex
    const ObjectListResult r = ImportObjectList(t(), listFile(text), 'u');
    EXPECT_EQ(r.Objects, 2);
    EXPECT_EQ(r.MissingVertices, 1);
    EXPECT_EQ(messages(),
              std::vector<std::string>{"Pominięto wierzchołki, których numerów nie ma w tabeli punktów: 1"});
    EXPECT_EQ(column(setFile(4), "Numer_uzytku"), (std::vector<Value>{Value("A"), Value("B")}));
    const std::vector<Value> ids = column(setFile(4), "Id_o");
    EXPECT_EQ(ringIds(static_cast<std::int32_t>(ids[0].asInteger())), (std::vector<std::int32_t>{1, 2, 5}));
    EXPECT_EQ(ringIds(static_cast<std::int32_t>(ids[1].asInteger())), (std::vector<std::int32_t>{4, 5, 6}));
    expectConsistent();
}

TEST_F(ObjectListTest, BuildingsByDictionaryGroup) {
    codes_.Current = CodeRecord{900, "BK", 900, 12, "Budynek kartoteki", -1};
    codes_.Post();
    const std::string text = "BK;B-7\nPG;1\nPG;2\nPG;5\nPG;1\n(null);B-8\nPG;4\nPG;5\nPG;6\nPG;4\nPGR;1\nPG;2\nPG;3\nPG;2\nEND\n";
    // PGR has group 8: its line is a vertex line, so the third ring is a
    // second building of header B-8.
    const ObjectListResult r = ImportObjectList(t(), listFile(text), 'b');
    EXPECT_EQ(r.Objects, 3);
    EXPECT_EQ(objects(), (std::vector<ObjectRow>{{"z", 3}, {"z", 3}, {"z", 3}}));
    EXPECT_EQ(column(setFile(3), "Numer_budynku"), (std::vector<Value>{Value("B-7"), Value("B-8"), Value("B-8")}));
    EXPECT_EQ(column(setFile(3), "Kod"), (std::vector<Value>{Value("BK"), Value("(null)"), Value("(null)")}));
    EXPECT_EQ(layer(3).N_p, "Stara");
    expectConsistent();
}

TEST_F(ObjectListTest, OtherObjectsGoToTheChosenLayer) {
    int asked = 0;
    ObjectListLayerChooser() = [&](Ttabele& table) {
        EXPECT_EQ(&table, &t());
        ++asked;
        return 1;
    };
    const std::string text = "EU\xBDY;Ogrod\nPG;1\nPG;2\nPG;5\nPG;1\nEND;\n";
    const ObjectListResult r = ImportObjectList(t(), listFile(text), 'i');
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(r.Objects, 1);
    EXPECT_EQ(objects(), (std::vector<ObjectRow>{{"z", 1}}));
    EXPECT_EQ(layer(1), (LayerState{true, false, "Nazwa_obiektu", ""}));
    EXPECT_EQ(column(setFile(1), "Nazwa_obiektu"), (std::vector<Value>{Value("Ogrod")}));
    EXPECT_EQ(column(setFile(1), "Kod"), (std::vector<Value>{Value("EUŻY")})) << "the code is read as code page 852";
    expectConsistent();
}

// A point data set on the layer: "No" imports the objects without rows and
// keeps the set; "Yes" replaces it with the kind's object set.
TEST_F(ObjectListTest, APointSetOnTheLayerIsReplacedOnlyWhenAsked) {
    ObjectListLayerChooser() = [](Ttabele&) { return 5; };
    ASSERT_TRUE(CreateLayerDataSet(t(), 5, 0));
    const std::string text = "EU\xBDY;Ogrod\nPG;1\nPG;2\nPG;5\nPG;1\nEND;\n";
    ui_.queueAnswer(kavro::ui::Button::No);
    EXPECT_EQ(ImportObjectList(t(), listFile(text), 'i').Objects, 1);
    ASSERT_EQ(ui_.shown().size(), 1u);
    EXPECT_EQ(ui_.shown()[0].message.buttons,
              (std::vector<kavro::ui::Button>{kavro::ui::Button::Yes, kavro::ui::Button::No}));
    EXPECT_EQ(layer(5), (LayerState{true, true, "Numer", ""}));
    EXPECT_EQ(column(setFile(5), "Id_o").size(), 6u);

    ui_.queueAnswer(kavro::ui::Button::Yes);
    EXPECT_EQ(ImportObjectList(t(), listFile(text), 'i').Objects, 1);
    EXPECT_EQ(layer(5), (LayerState{true, false, "Nazwa_obiektu", ""}));
    // The new set holds the object of the first import (filled) and of the second.
    EXPECT_EQ(column(setFile(5), "Nazwa_obiektu"), (std::vector<Value>{Value(), Value("Ogrod")}));
    expectConsistent();
}

// Refusals before anything is written: a message and the map as it was.
TEST_F(ObjectListTest, RefusalsChangeNothing) {
    std::filesystem::create_directories(root_ + "/katalog.txt");  // a folder in place of the file
    const std::string good = listFile(kParcels);
    struct Case {
        const char* what;
        std::string file;
        char kind;
        std::function<std::int32_t(Ttabele&)> chooser;
        std::string message;
        std::vector<kavro::ui::Button> buttons;
    };
    const std::vector<Case> cases = {
        {"missing file", root_ + "/brak.txt", 'd', nullptr,
         "Nie można otworzyć pliku " + root_ + "/brak.txt. Import przerwany", {kavro::ui::Button::Ok}},
        {"folder", root_ + "/katalog.txt", 'd', nullptr,
         "Nie można otworzyć pliku " + root_ + "/katalog.txt. Import przerwany", {kavro::ui::Button::Ok}},
        {"no layer picked", good, 'i', [](Ttabele&) { return -1; }, "Nie wybrano warstwy. Import przerwany",
         {kavro::ui::Button::Yes}},
        {"no chooser", good, 'i', nullptr, "Nie wybrano warstwy. Import przerwany", {kavro::ui::Button::Yes}},
        {"picked layer missing", good, 'i', [](Ttabele&) { return 42; }, "Warstwa 42 nie istnieje.",
         {kavro::ui::Button::Ok}},
        {"bad kind", good, 'q', nullptr, "Nieznany rodzaj listy obiektów: q. Import przerwany",
         {kavro::ui::Button::Ok}},
    };
    const MapState before = state();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ui_.clear();
        ObjectListLayerChooser() = c.chooser;
        EXPECT_FALSE(ImportObjectList(t(), c.file, c.kind).Imported);
        ASSERT_EQ(ui_.shown().size(), 1u);
        EXPECT_EQ(ui_.shown()[0].message.text, c.message);
        EXPECT_EQ(ui_.shown()[0].message.buttons, c.buttons);
        EXPECT_EQ(state(), before);
    }
}

TEST_F(ObjectListTest, NoLayerOfTheKind) {
    {
        Table opis = Table::open(mapFile("opis"));
        ASSERT_TRUE(opis.findKey({Value(4)}));
        opis.deleteRow();
    }
    EXPECT_FALSE(ImportObjectList(t(), listFile(kParcels), 'u').Imported);
    ASSERT_EQ(ui_.shown().size(), 1u);
    EXPECT_EQ(ui_.shown()[0].message.text, "Nie wybrano warstwy budynków");
    EXPECT_EQ(ui_.shown()[0].message.icon, kavro::ui::Icon::Information);
    EXPECT_TRUE(objects().empty());
}

// An engine error half-way keeps none of the objects: the layer's number
// field is an integer field here, so the first parcel's row is refused.
TEST_F(ObjectListTest, AnErrorHalfWayKeepsNothing) {
    ASSERT_TRUE(CreateLayerDataSet(t(), 2, 0));
    {
        Table set = Table::open(setFile(2));
        set.addField({"liczba", FieldType::Int32});
    }
    {
        Table opis = Table::open(mapFile("opis"));
        ASSERT_TRUE(opis.findKey({Value(2)}));
        opis.edit();
        opis["N_n"].setString("liczba");  // "12/1" is no integer
        opis.post();
    }
    const ObjectListResult r = ImportObjectList(t(), listFile(kParcels), 'd');
    EXPECT_FALSE(r.Imported);
    EXPECT_EQ(messages().size(), 1u);
    EXPECT_TRUE(objects().empty());
    EXPECT_TRUE(column(setFile(2), "Id_o").empty());
    Table cz = Table::open(mapFile("cz"), OpenMode::ReadOnly);
    EXPECT_EQ(cz.recordCount(), 0);
    expectConsistent();
}

}  // namespace
}  // namespace datasets_test
