/*
 * Runs the layer operations (building, resetting, adding, deleting, assigning codes and changing
 * the layer kind) on a real map folder and compares the tables with expected rows. The fixture
 * replaces the data set hooks with recorders, so the tests see which sets are asked for without
 * any being built. A test usually fills the code dictionary and points first, then opens the table
 * once and stores objects through it. Results are read back by separate handles and queries, as
 * lines of text. Refused operations are checked by comparing whole-map snapshots from before and
 * after.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "core/edits/layeredits.h"
#include "core/layers/layers.h"
#include "core/edits/layerhooks.h"
#include "core/store/testsupport/mapconsistency.h"
#include "core/store/tests/store_fixture.h"

namespace {

using kavro::db::OpenMode;
using kavro::db::Table;
using kavro::db::Value;
using kavro::ui::Button;
using store_test::PointRow;

// One row of opis cut down to what the tests compare. The kind is the text of Typ_w, empty for an
// ordinary layer. Equality and the stream operator below let the test library compare whole lists
// and print them on a mismatch.
struct LayerRow {
    std::int64_t nr;
    std::string name;
    std::string kind;
    bool operator==(const LayerRow&) const = default;
};

// Whether two corner sequences are the same ring (any start, either way).
bool sameRing(std::vector<std::string> a, const std::vector<std::string>& b) {
    // Each pass tries every starting corner, and a full round of rotations brings the list back to
    // its start before it is reversed. For a = 3 2 1 4 and b = 1 2 3 4 the first pass fails;
    // reversing gives 4 1 2 3, and one rotation then matches.
    if (a.size() != b.size()) return false;
    for (int pass = 0; pass < 2; ++pass) {
        for (std::size_t k = 0; k < a.size(); ++k) {
            if (a == b) return true;
            std::rotate(a.begin(), a.begin() + 1, a.end());
        }
        std::reverse(a.begin(), a.end());
    }
    return false;
}

std::ostream& operator<<(std::ostream& os, const LayerRow& r) {
    return os << "{" << r.nr << ", " << r.name << ", '" << r.kind << "'}";
}

// Keeps the open table, the coordinates of the points added so far and a record of the hook calls.
// The hooks capture this object, so they must be taken out of force before it is destroyed.
class LayersTest : public store_test::StoreFixture {
protected:
    void SetUp() override {
        StoreFixture::SetUp();
        savedDataSets_ = kavro::layers::DataSetHooksInForce();
        // Notes the request, then sets the two flags in the layer row that later operations read.
        // Typ_z is true for kind 0 only, so kind 2, which parcel layers ask for, leaves it false.
        // A layer without a row gives false, which callers take as a set that could not be made.
        kavro::layers::DataSetHooksInForce().CreateLayerDataSet = [this](Ttabele& t, std::int32_t nr, int kind) {
            dataSetCalls_.emplace_back(nr, kind);
            // What a data set leaves in the layer row.
            Table opis = t.Opis.openAnother();
            if (!opis.findKey({Value(nr)})) return false;
            opis.edit();
            opis["Zbior"].setBool(true);
            opis["Typ_z"].setBool(kind == 0);
            opis.post();
            return true;
        };
        kavro::layers::DataSetHooksInForce().FillPointDataSet = [this](Ttabele&, std::int32_t nr) {
            filled_.push_back(nr);
        };
    }
    // The table closes while the recording hooks are still in force, and the saved hooks come back
    // before the base fixture cleans up.
    void TearDown() override {
        table_.reset();
        kavro::layers::DataSetHooksInForce() = savedDataSets_;
        StoreFixture::TearDown();
    }

    // The third value differs for each code because it is derived from the id: 501 gives 1401.
    void addCode(std::int32_t id, const std::string& text) {
        codes_.Current = CodeRecord{id, text, 900 + id, 0, "kod " + text, -1};
        codes_.Post();
    }

    // Points numbered 1, 2 ... at the given places, codes and layers.
    void addPoint(double x, double y, std::int32_t kod = -1, std::int32_t warstwa = 1) {
        // The number comes from the count of points so far, and the coordinates are appended
        // afterwards. The third call therefore makes point "3" and keeps its place in coords_[2],
        // which is where store looks for it.
        const std::string numer = std::to_string(coords_.size() + 1);
        addPoints(pointFile(), {PointRow{numer, x, y, kod, 0, warstwa, false}});
        coords_.push_back({x, y});
    }

    // Opens the table on the first call and returns the same one afterwards. What a test needs to
    // be present at opening, such as points for the layers to be built from, must be added before
    // that first call.
    Ttabele& open() {
        if (!table_) table_ = std::make_unique<ScopedTable>(list(), "T1");
        return **table_;
    }

    // Takes point ids counted from 1 and looks up their places in coords_, so it relies on ids
    // matching the order in which the points were added. The corners pass through the table's
    // shared vertex buffer, and each call overwrites those of the one before. Returns the Id_o of
    // the new object.
    std::int32_t store(char typ, std::int32_t layer, const std::vector<std::int32_t>& pointIds) {
        Ttabele& t = open();
        t.VertexCount = static_cast<int>(pointIds.size());
        for (std::size_t i = 0; i < pointIds.size(); ++i) {
            const auto& c = coords_[static_cast<std::size_t>(pointIds[i] - 1)];
            t.Vertices[i] = {pointIds[i], c.first, c.second, 0};
        }
        double area = 0;
        return t.StoreObject(-1, layer, 0, typ, false, area);
    }

    std::vector<LayerRow> layers() {
        std::vector<LayerRow> out;
        Table t = Table::open(mapFile("opis"), OpenMode::ReadOnly);
        // An empty table ends the loop at once, as there is no current row. Otherwise the end is
        // tested right after next, so the last row is not read again if the cursor stays on it.
        for (t.first(); t.hasCurrent();) {
            out.push_back({t["Nr"].asInteger(), t["Nazwa"].asString(), t["Typ_w"].asString()});
            t.next();
            if (t.eof()) break;
        }
        return out;
    }

    // Yes/no fields come back as 1 or 0. The check on the key is an EXPECT because the fatal
    // ASSERT form cannot be used in a function that returns a value.
    std::int64_t layerField(std::int32_t nr, const char* field) {
        Table t = Table::open(mapFile("opis"), OpenMode::ReadOnly);
        EXPECT_TRUE(t.findKey({Value(nr)}));
        return t[field].asInteger();
    }

    // Rows of a query over the project folder, as text, one row a line.
    std::vector<std::string> rows(const std::string& sql) {
        kavro::db::Query q(project());
        q.exec(sql);
        std::vector<std::string> out;
        while (q.next()) {
            std::string line;
            for (int c = 0; c < q.columnCount(); ++c) line += (c ? " " : "") + q.asString(c);
            out.push_back(line);
        }
        return out;
    }
    // Each line is a point's number and its layer, so "1 4" is point 1 on layer 4. The sort by id
    // keeps the lines in the order in which the points were added.
    std::vector<std::string> pointLayers() { return rows("SELECT Numer, warstwa FROM \"T1.db\" ORDER BY Id_p"); }
    // A layer of 0 means that the code is known to the map but assigned to no layer.
    std::vector<std::string> codeLayers() { return rows("SELECT Kod, Id_w FROM \"T1.map/owik.db\" ORDER BY Kod"); }
    std::vector<std::string> objects() {
        return rows("SELECT Id_o, Typ, Warstwa FROM \"T1.map/o.db\" ORDER BY Id_o");
    }
    std::vector<std::string> segments() {
        return rows("SELECT Id_p1, Id_p2, Typ FROM \"T1.map/cz.db\" ORDER BY Id_p1, Id_p2");
    }
    // Everything the layer operations may change, for "nothing changed".
    std::vector<std::string> snapshot() {
        std::vector<std::string> all;
        // Every query has a fixed order, so two snapshots of unchanged tables are equal line by
        // line. The query text goes in ahead of its rows, which keeps the rows of one table apart
        // from those of the next.
        for (const char* sql :
             {"SELECT * FROM \"T1.db\" ORDER BY Id_p", "SELECT * FROM \"T1.map/opis.db\" ORDER BY Nr",
              "SELECT * FROM \"T1.map/owik.db\" ORDER BY Kod", "SELECT * FROM \"T1.map/o.db\" ORDER BY Id_o",
              "SELECT * FROM \"T1.map/l.db\" ORDER BY Id", "SELECT * FROM \"T1.map/dp.db\" ORDER BY Id",
              "SELECT * FROM \"T1.map/cz.db\" ORDER BY Id", "SELECT * FROM \"T1.map/n.db\" ORDER BY Id_n"}) {
            all.push_back(sql);
            for (std::string& r : rows(sql)) all.push_back(std::move(r));
        }
        return all;
    }

    std::vector<std::string> faults() { return kavro::store::testing::MapConsistencyFaults(open()); }

    // Gives an empty string when nothing was shown, so a test that looks for a text fails cleanly
    // instead of reading from an empty list.
    std::string lastMessage() const { return ui_.shown().empty() ? "" : ui_.shown().back().message.text; }

    std::vector<std::pair<double, double>> coords_;
    std::vector<std::pair<std::int32_t, int>> dataSetCalls_;
    std::vector<std::int32_t> filled_;
    std::unique_ptr<ScopedTable> table_;

private:
    kavro::layers::DataSetHooks savedDataSets_;
};

// ---------------------------------------------------------------------------
// Building, resetting and adding layers; codes

TEST_F(LayersTest, LayersBuiltFromCodesTakeTheCodeTextsMadeUnique) {
    // Codes 501 and 502 share the text "A", so the second layer needs a changed name and becomes
    // "#A". Layers are numbered in code order, not point order: 501 gets 2, 502 gets 3 and 503
    // gets 4. Point 1 with code 503 thus lands on layer 4, and point 3 without a code on the base
    // layer.
    addCode(501, "A");
    addCode(502, "A");
    addCode(503, "B");
    makeTableWithMap();
    addPoint(0, 0, 503, 0);
    addPoint(1, 0, 501, 0);
    addPoint(2, 0, -1, 0);
    addPoint(3, 0, 502, 0);
    addPoint(4, 0, 501, 0);
    open();  // an empty map builds its layers when opened

    EXPECT_EQ(layers(), (std::vector<LayerRow>{{1, "Warstwa_zerowa", ""}, {2, "A", ""}, {3, "#A", ""}, {4, "B", ""}}));
    EXPECT_EQ(pointLayers(), (std::vector<std::string>{"1 4", "2 2", "3 1", "4 3", "5 2"}));
    EXPECT_EQ(codeLayers(), (std::vector<std::string>{"501 2", "502 3", "503 4"}));
    // Of the layers built on opening, the base layer is editable, while one made from a code is
    // not.
    EXPECT_EQ(layerField(1, "Edytowalna"), 1);
    EXPECT_EQ(layerField(3, "Edytowalna"), 0);
    EXPECT_EQ(layerField(3, "Kolej"), 3);
}

TEST_F(LayersTest, ResetLeavesCodesOnNoLayerAndPointsWhereTheyWereUntilACodeIsAssigned) {
    addCode(501, "A");
    addCode(503, "B");
    makeTableWithMap();
    addPoint(0, 0, 501, 0);
    addPoint(1, 0, 503, 0);
    addPoint(2, 0, -1, 0);
    Ttabele& t = open();
    ASSERT_EQ(pointLayers(), (std::vector<std::string>{"1 2", "2 3", "3 1"}));

    // The reset drops the layer rows and sets the codes to layer 0 but does not touch the points,
    // so points 1 and 2 keep the numbers of layers that no longer exist.
    ASSERT_TRUE(ResetLayers(t));
    EXPECT_EQ(layers(), (std::vector<LayerRow>{{1, "Warstwa_zerowa", ""}}));
    EXPECT_EQ(layerField(1, "Edytowalna"), 0);
    EXPECT_EQ(codeLayers(), (std::vector<std::string>{"501 0", "503 0"}));
    EXPECT_EQ(pointLayers(), (std::vector<std::string>{"1 2", "2 3", "3 1"}));

    std::int32_t nr = 0;
    ASSERT_TRUE(AddLayer(t, "Nowa", 255, 513, nr));
    // Number 2 is free again after the reset. Point 1 still carries it and so lies on the new
    // layer, although its code 501 is assigned nowhere.
    EXPECT_EQ(nr, 2);
    EXPECT_EQ(layerField(2, "Kolej"), 2);
    EXPECT_EQ(layerField(2, "Typ_lini"), 513);
    EXPECT_EQ(layerField(2, "Kolor"), 255);
    EXPECT_EQ(layerField(2, "Edytowalna"), 0);
    EXPECT_EQ(layerField(2, "Widoczna"), 1);

    ASSERT_TRUE(AssignCodeToLayer(t, 503, "nowa"));  // names compare without regard to case
    EXPECT_EQ(pointLayers(), (std::vector<std::string>{"1 2", "2 2", "3 1"}));
    EXPECT_EQ(codeLayers(), (std::vector<std::string>{"501 0", "503 2"}));
    EXPECT_TRUE(filled_.empty());  // the layer has no point data set

    // Unassigning moves the code's points to layer 0 and keeps the code's row in owik with 0 in
    // it, whereas point 1, also on layer 2, stays because its code is another one.
    ASSERT_TRUE(UnassignCode(t, 503));
    EXPECT_EQ(pointLayers(), (std::vector<std::string>{"1 2", "2 0", "3 1"}));
    EXPECT_EQ(codeLayers(), (std::vector<std::string>{"501 0", "503 0"}));
}

TEST_F(LayersTest, AssigningACodeTopsUpThePointDataSetAndMapsACodeThatHadNoRow) {
    addCode(501, "A");
    addCode(504, "C");
    makeTableWithMap();
    addPoint(0, 0, 501, 0);
    Ttabele& t = open();
    // Codes are mapped when the map opens, so adding this point afterwards leaves 504 without a
    // row. The assignment has to insert one instead of changing one.
    addPoint(1, 0, 504, 1);  // a code that owik does not know yet
    std::int32_t nr = 0;
    ASSERT_TRUE(AddLayer(t, "Zbiór", 0, 257, nr));
    {
        // Zbior and Typ_z both true mark a layer with a point data set. They are set by hand
        // because the assignment reads them to decide whether to call the fill hook.
        Table opis = Table::open(mapFile("opis"));
        ASSERT_TRUE(opis.findKey({Value(nr)}));
        opis.edit();
        opis["Zbior"].setBool(true);
        opis["Typ_z"].setBool(true);
        opis.post();
    }
    ASSERT_TRUE(AssignCodeToLayer(t, 504, "Zbiór"));
    EXPECT_EQ(filled_, (std::vector<std::int32_t>{nr}));
    EXPECT_EQ(codeLayers(), (std::vector<std::string>{"501 2", "504 3"}));
    EXPECT_EQ(pointLayers(), (std::vector<std::string>{"1 2", "2 3"}));

    // Unassigning the code takes its points out of the layer's point set.
    kavro::db::TableDef set;
    // The recording hook builds no table, so the set is made here under the layer's number, with
    // the two columns the test needs.
    set.fields = {{"Id_o", kavro::db::FieldType::Int32}, {"Numer", kavro::db::FieldType::Text, 15}};
    set.indexes = {kavro::db::primaryIndex("Id_o", "Id_o")};
    kavro::db::createTable(mapFile(std::to_string(nr)), set);
    addPoint(2, 0, 501, 3);  // another code's point on the same layer
    // Point ids as the table gave them (opening may have used one).
    const std::vector<std::string> ids = rows("SELECT Id_p FROM \"T1.db\" ORDER BY Id_p");
    ASSERT_EQ(ids.size(), 3u);
    insert(mapFile(std::to_string(nr)), {{"Id_o", Value(std::stoi(ids[1]))}, {"Numer", Value("2")}});
    insert(mapFile(std::to_string(nr)), {{"Id_o", Value(std::stoi(ids[2]))}, {"Numer", Value("3")}});
    // Both points are on layer 3 and both have a row in the set. Only the row of the point with
    // code 504 may go; the one with code 501 keeps its row and its layer.
    ASSERT_TRUE(UnassignCode(t, 504));
    EXPECT_EQ(rows("SELECT Numer FROM \"T1.map/" + std::to_string(nr) + ".db\""), (std::vector<std::string>{"3"}));
    EXPECT_EQ(pointLayers(), (std::vector<std::string>{"1 2", "2 0", "3 3"}));
    EXPECT_EQ(codeLayers(), (std::vector<std::string>{"501 2", "504 0"}));
}

TEST_F(LayersTest, BadInputIsRefusedWithAMessageAndChangesNothing) {
    addCode(501, "A");
    makeTableWithMap();
    addPoint(0, 0, 501, 0);
    addPoint(1, 0, 777, 0);  // a code that the dictionary lacks
    Ttabele& t = open();
    const std::vector<std::string> before = snapshot();
    // A value no layer can have, so the check at the end shows that a refused AddLayer leaves its
    // output argument alone.
    std::int32_t nr = -5;

    struct Case {
        const char* what;
        std::function<bool()> run;
        const char* message;
    };
    const std::vector<Case> cases = {
        {"code not in the dictionary", [&] { return AssignCodeToLayer(t, 9999, "A"); }, "Kodu 9999 nie ma"},
        {"layer that does not exist", [&] { return AssignCodeToLayer(t, 501, "Brak"); }, "Nie ma warstwy"},
        {"unassign an unmapped code", [&] { return UnassignCode(t, 9999); }, "nie jest przypisany"},
        {"delete a missing layer", [&] { return DeleteLayer(t, "Brak"); }, "Nie ma warstwy"},
        {"delete the base layer", [&] { return DeleteLayer(t, "Warstwa_zerowa"); }, "Warsty zerowej nie można usunąć"},
        {"add a taken name", [&] { return AddLayer(t, "a", 0, 257, nr); }, "już istnieje"},
        {"add an empty name", [&] { return AddLayer(t, "", 0, 257, nr); }, "nie może być pusta"},
        {"parcels on a missing layer", [&] { return MakeParcelLayer(t, "Brak"); }, "Nie ma warstwy"},
        {"land use on a missing layer", [&] { return MakeLandUseLayer(t, "Brak"); }, "Nie ma warstwy"},
        {"buildings on a missing layer", [&] { return MakeBuildingLayer(t, "Brak"); }, "Nie ma warstwy"},
        {"ordinary on a missing layer", [&] { return MakeOrdinaryLayer(t, "Brak"); }, "Nie ma warstwy"},
    };
    for (const Case& c : cases) {
        // Clearing the shown messages first makes sure that the text found belongs to this case
        // and not to the one before.
        ui_.clear();
        EXPECT_FALSE(c.run()) << c.what;
        EXPECT_NE(lastMessage().find(c.message), std::string::npos) << c.what << ": " << lastMessage();
        EXPECT_EQ(snapshot(), before) << c.what;
    }
    EXPECT_EQ(nr, -5);
    // A layer that does not exist reports the same kind as an ordinary one, so the result cannot
    // be used to test whether a layer exists.
    EXPECT_EQ(GetLayerKind(t, 42), '\0');
}

TEST_F(LayersTest, AReadOnlyTableIsNotChanged) {
    // A point table of the old layout that the user chose not to convert
    // is open read-only.
    addCode(501, "A");
    kavro::db::TableDef def = kavro::store::PointTableDef();
    // The field has to go together with every index that names it, since an index cannot be
    // created on a column that is not there.
    std::erase_if(def.fields, [](const kavro::db::FieldDef& f) { return f.name == "wyb"; });
    std::erase_if(def.indexes, [](const kavro::db::IndexDef& i) {
        for (const std::string& f : i.fields)
            if (f == "wyb") return true;
        return false;
    });
    kavro::db::createTable(pointFile(), def);
    std::filesystem::create_directories(mapDir());
    ASSERT_TRUE(CreateMapTables(project(), "T1"));
    // The layers and the code mapping are written by hand, so that the operations below name
    // things that exist and would have work to do.
    insert(mapFile("opis"), {{"Nr", Value(1)}, {"Nazwa", Value("Warstwa_zerowa")}});
    insert(mapFile("opis"), {{"Nr", Value(2)}, {"Nazwa", Value("A")}});
    insert(mapFile("owik"), {{"Kod", Value(501)}, {"Id_w", Value(2)}});
    Ttabele& t = open();
    ASSERT_TRUE(t.Points.isReadOnly());
    const std::vector<std::string> before = snapshot();
    std::int32_t nr = 0;
    // Each call has valid arguments: layer "A" and code 501 exist and "Nowa" is free. A refusal
    // can therefore only come from the read-only state, and the message is checked to confirm it.
    for (const auto& run : std::vector<std::function<bool()>>{
             [&] { return AddLayer(t, "Nowa", 0, 257, nr); }, [&] { return DeleteLayer(t, "A"); },
             [&] { return AssignCodeToLayer(t, 501, "Warstwa_zerowa"); }, [&] { return UnassignCode(t, 501); },
             [&] { return ResetLayers(t); }, [&] { return MakeParcelLayer(t, "A"); },
             [&] { return MakeBuildingLayer(t, "A"); }}) {
        ui_.clear();
        EXPECT_FALSE(run());
        EXPECT_NE(lastMessage().find("tylko do odczytu"), std::string::npos) << lastMessage();
    }
    EXPECT_EQ(snapshot(), before);
}

// ---------------------------------------------------------------------------
// Deleting layers

TEST_F(LayersTest, DeletingALayerLeavesNothingOnItsNumber) {
    addCode(501, "A");
    addCode(503, "B");
    makeTableWithMap();
    addPoint(0, 0, 501, 0);
    addPoint(0, 10, 501, 0);
    addPoint(10, 10, 503, 0);
    addPoint(10, 0, -1, 0);
    Ttabele& t = open();  // layers 1, A = 2, B = 3
    // A point of code B put on layer 3 by hand is nothing owik knows of.
    ASSERT_TRUE(AssignCodeToLayer(t, 501, "B"));
    {
        Table p = Table::open(pointFile());
        // Row 4 is the point without a code. It reaches layer 3 by a direct edit, so the deletion
        // has to find points by their layer number and not through the code mapping.
        ASSERT_TRUE(p.findRowId(4));
        p.edit();
        p["warstwa"].setInteger(3);
        p.post();
    }
    store('z', 3, {1, 2, 3, 4});
    const std::int32_t kept = store('o', 3, {1, 3});
    {
        Table o = Table::open(mapFile("o"));  // one excluded from the layer queries
        ASSERT_TRUE(o.findKey({Value(kept)}));
        o.edit();
        o["wyb"].setBool(true);
        o.post();
    }
    insert(mapFile("n"), {{"Warstwa", Value(3)}, {"Napis", Value("opis")}, {"X", Value(1.0)}, {"Y", Value(1.0)}});
    // One raster on the layer to be deleted and one on another layer, to show that only the first
    // is moved to the base layer.
    t.RasterChain.push_back(std::make_unique<TLRaster>());
    t.RasterChain.back()->Layer = 3;
    t.RasterChain.push_back(std::make_unique<TLRaster>());
    t.RasterChain.back()->Layer = 2;

    ASSERT_TRUE(DeleteLayer(t, "B"));
    EXPECT_EQ(t.RasterChain[0]->Layer, 1);
    EXPECT_EQ(t.RasterChain[1]->Layer, 2);
    t.RasterChain.clear();
    EXPECT_EQ(layers(), (std::vector<LayerRow>{{1, "Warstwa_zerowa", ""}, {2, "A", ""}}));
    // Deleting a layer hands its codes and points to base layer 1, unlike unassigning a code,
    // which leaves them on 0.
    EXPECT_EQ(codeLayers(), (std::vector<std::string>{"501 1", "503 1"}));
    EXPECT_EQ(pointLayers(), (std::vector<std::string>{"1 1", "2 1", "3 1", "4 1"}));
    // The polygon is deleted with its layer, while the line flagged in wyb survives and moves to
    // the base layer. Nothing may keep the number 3, because the next new layer reuses it.
    EXPECT_EQ(objects(), (std::vector<std::string>{std::to_string(kept) + " o 1"}));
    EXPECT_TRUE(rows("SELECT Id_n FROM \"T1.map/n.db\"").empty());
    EXPECT_TRUE(faults().empty());

    // The next new layer takes the number 3 again and finds nothing on it.
    std::int32_t nr = 0;
    ASSERT_TRUE(AddLayer(t, "C", 0, 257, nr));
    EXPECT_EQ(nr, 3);
    EXPECT_TRUE(rows("SELECT Id_p FROM \"T1.db\" WHERE warstwa = 3").empty());
    EXPECT_TRUE(rows("SELECT Id_o FROM \"T1.map/o.db\" WHERE Warstwa = 3").empty());
}

// ---------------------------------------------------------------------------
// Layer kinds

class LayerKindsTest : public LayersTest {
protected:
    // Two squares side by side sharing the edge 2-3, and spare points:
    //   1 (0,0)  2 (0,10)  7 (0,20)
    //   4 (10,0) 3 (10,10) 8 (10,20)     5, 6, 9: loose points
    void SetUp() override {
        // The points are added before the table is first opened, so their ids run from 1 to 9 as
        // in the sketch above. The base layer is number 1, so the three added layers get 2, 3 and
        // 4, the numbers that the queries below spell out.
        LayersTest::SetUp();
        makeTableWithMap();
        for (auto [x, y] : std::vector<std::pair<double, double>>{
                 {0, 0}, {0, 10}, {10, 10}, {10, 0}, {20, 0}, {20, 10}, {0, 20}, {10, 20}, {20, 20}})
            addPoint(x, y);
        Ttabele& t = open();
        ASSERT_TRUE(AddLayer(t, "A", 0, 257, a_));
        ASSERT_TRUE(AddLayer(t, "B", 0, 257, b_));
        ASSERT_TRUE(AddLayer(t, "C", 0, 257, c_));
    }
    std::int32_t a_ = 0, b_ = 0, c_ = 0;
};

TEST_F(LayerKindsTest, KindLineTypesFollowTheMapScale) {
    using kavro::layers::KindLineType;
    // Types change in steps with the scale: 'b' gives 1025 at 500, 769 at both 1000 and 2000, and
    // 513 at 5000. An unknown kind such as 'x' falls back to 257, the type these tests give to
    // ordinary layers.
    const std::vector<std::tuple<char, double, int>> cases = {
        {'d', 500, 258}, {'d', 1000, 258}, {'d', 5000, 2},   {'u', 2000, 259}, {'u', 5000, 3},
        {'b', 500, 1025}, {'b', 1000, 769}, {'b', 2000, 769}, {'b', 5000, 513}, {'x', 5000, 257}};
    for (const auto& [kind, scale, lineType] : cases) EXPECT_EQ(KindLineType(kind, scale), lineType) << kind << scale;

    Ttabele& t = open();
    // The scale is read when the layer is converted, so it has to be set before each call. Layer A
    // keeps type 2 when the scale changes later.
    t.MapScale = 5000;
    ASSERT_TRUE(MakeParcelLayer(t, "A"));
    EXPECT_EQ(layerField(a_, "Typ_lini"), 2);
    t.MapScale = 500;
    ASSERT_TRUE(MakeBuildingLayer(t, "B"));
    EXPECT_EQ(layerField(b_, "Typ_lini"), 1025);
    EXPECT_EQ(layerField(b_, "Kolor"), 255);
    EXPECT_EQ(GetLayerKind(t, b_), 'b');
    ASSERT_TRUE(MakeBuildingLayer(t, "C"));  // takes the kind from B
    EXPECT_EQ(GetLayerKind(t, b_), '\0');
    EXPECT_EQ(GetLayerKind(t, c_), 'b');
    // Parcel layers ask for a set of kind 2 and building layers for kind 4. Layer B losing its
    // kind to C causes no further call.
    EXPECT_EQ(dataSetCalls_, (std::vector<std::pair<std::int32_t, int>>{{a_, 2}, {b_, 4}, {c_, 4}}));
}

TEST_F(LayerKindsTest, ParcelLayerMovesFromOneLayerToAnother) {
    Ttabele& t = open();
    store('z', a_, {1, 2, 3, 4});
    store('o', a_, {5, 6});
    ASSERT_TRUE(MakeParcelLayer(t, "A"));
    EXPECT_EQ(GetLayerKind(t, a_), 'd');
    EXPECT_EQ(rows("SELECT Typ, Warstwa FROM \"T1.map/o.db\""), (std::vector<std::string>{"d 2"}));
    // A segment is stored with the smaller point id first, whichever way the ring runs, so the
    // closing side 4-1 appears as "1 4". The free boundary 5-6 exists only here and has no row in
    // o.
    EXPECT_EQ(segments(), (std::vector<std::string>{"1 2 d", "1 4 d", "2 3 d", "3 4 d", "5 6 d"}));
    EXPECT_TRUE(faults().empty());

    // This ring uses the edge 2-3 of the parcel on layer A. When the kind moves to B, that segment
    // must survive as B's own while the rest of A's segments go.
    const std::int32_t ringB = store('z', b_, {2, 7, 8, 3});
    store('o', b_, {7, 9});
    const std::int32_t symbol = store('s', b_, {8, 9});
    ui_.clear();
    ui_.queueAnswer(Button::Yes);  // go on, deleting what cannot be a parcel
    ASSERT_TRUE(MakeParcelLayer(t, "B"));
    ASSERT_EQ(ui_.shown().size(), 1u);
    EXPECT_NE(ui_.shown()[0].message.text.find("nie mogą byc dzialkami"), std::string::npos);

    EXPECT_EQ(GetLayerKind(t, a_), '\0');
    EXPECT_EQ(GetLayerKind(t, b_), 'd');
    // A: the parcel is a polygon again and its free boundary a line.
    EXPECT_EQ(rows("SELECT Typ FROM \"T1.map/o.db\" WHERE Warstwa = 2 ORDER BY Typ"),
              (std::vector<std::string>{"o", "z"}));
    // An object's Id is the first of its rows in l, so the two rows from there on are the corners
    // of the line. This shows that the free boundary came back with its points in order.
    EXPECT_EQ(rows("SELECT l.Id_p FROM \"T1.map/o.db\" o JOIN \"T1.map/l.db\" l ON l.Id >= o.Id "
                   "WHERE o.Warstwa = 2 AND o.Typ = 'o' ORDER BY l.Id LIMIT 2"),
              (std::vector<std::string>{"5", "6"}));
    // B: its polygon a parcel (same object), its line a free boundary, the
    // symbol gone.
    EXPECT_EQ(rows("SELECT Id_o, Typ FROM \"T1.map/o.db\" WHERE Warstwa = 3"),
              (std::vector<std::string>{std::to_string(ringB) + " d"}));
    // The queued Yes allowed the symbol to be deleted, as a symbol can be neither a parcel nor a
    // boundary.
    EXPECT_TRUE(rows("SELECT Id_o FROM \"T1.map/o.db\" WHERE Id_o = " + std::to_string(symbol)).empty());
    EXPECT_EQ(segments(), (std::vector<std::string>{"2 3 d", "2 7 d", "3 8 d", "7 8 d", "7 9 d"}));
    EXPECT_TRUE(faults().empty());

    // Back to an ordinary layer: polygons and lines again.
    ASSERT_TRUE(MakeOrdinaryLayer(t, "B"));
    EXPECT_EQ(GetLayerKind(t, b_), '\0');
    EXPECT_EQ(rows("SELECT Typ FROM \"T1.map/o.db\" WHERE Warstwa = 3 ORDER BY Typ"),
              (std::vector<std::string>{"o", "z"}));
    EXPECT_TRUE(segments().empty());
    EXPECT_TRUE(faults().empty());
}

TEST_F(LayerKindsTest, ParcelQuestionComesWheneverAnObjectWouldBeDeleted) {
    Ttabele& t = open();
    // The war index puts the line first: the symbol behind it must still be
    // asked about.
    store('o', a_, {1, 2});
    store('s', a_, {5, 6});
    const std::vector<std::string> before = snapshot();
    ui_.queueAnswer(Button::No);
    EXPECT_FALSE(MakeParcelLayer(t, "A"));
    ASSERT_EQ(ui_.shown().size(), 1u);
    EXPECT_EQ(ui_.shown()[0].message.text,
              "Na warstwie są obiekty, które nie mogą byc dzialkami.Ta operacja spowoduje ich usunięcie. "
              "Czy kontynuować?");
    EXPECT_EQ(snapshot(), before);
    // The question is asked before any data set is requested, so a No leaves neither a change in
    // the tables nor a hook call.
    EXPECT_TRUE(dataSetCalls_.empty());

    // Closing the question without an answer is a no as well.
    EXPECT_FALSE(MakeParcelLayer(t, "A"));
    EXPECT_EQ(snapshot(), before);

    // Polygons and lines alone become parcels without a question.
    ui_.clear();
    // This layer has no symbol, so nothing would be lost and the list of shown messages must stay
    // empty.
    store('z', b_, {2, 7, 8, 3});
    store('o', b_, {7, 9});
    EXPECT_TRUE(MakeParcelLayer(t, "B"));
    EXPECT_TRUE(ui_.shown().empty());
    EXPECT_TRUE(faults().empty());
}

TEST_F(LayerKindsTest, PointDataSetIsReplacedOnlyWhenTheUserAgrees) {
    Ttabele& t = open();
    store('z', a_, {1, 2, 3, 4});
    {
        // Marks the layer as having a point set, which cannot serve parcels and would have to be
        // replaced by a set for objects.
        Table opis = Table::open(mapFile("opis"));
        ASSERT_TRUE(opis.findKey({Value(a_)}));
        opis.edit();
        opis["Zbior"].setBool(true);
        opis["Typ_z"].setBool(true);
        opis.post();
    }
    const std::vector<std::string> before = snapshot();
    ui_.queueAnswer(Button::No);
    EXPECT_FALSE(MakeParcelLayer(t, "A"));
    ASSERT_EQ(ui_.shown().size(), 1u);
    EXPECT_EQ(ui_.shown()[0].message.text,
              "Dla wybranej warstwy istnieje już zbiór danych dla symboli. Warstwa dzialek wymaga zbioru danych dla "
              "obiektów. Kontynuacja zniszczy dane symboli na tej warstwie. Czy kontynuowac ?");
    EXPECT_EQ(snapshot(), before);

    ui_.queueAnswer(Button::Yes);
    EXPECT_TRUE(MakeParcelLayer(t, "A"));
    // A single call in all: the attempt answered with No asked for nothing, and the one answered
    // with Yes asked for kind 2.
    EXPECT_EQ(dataSetCalls_, (std::vector<std::pair<std::int32_t, int>>{{a_, 2}}));
    EXPECT_EQ(layerField(a_, "Typ_z"), 0);
    EXPECT_EQ(GetLayerKind(t, a_), 'd');

    // A data set that cannot be made ends the change with nothing changed.
    kavro::layers::DataSetHooksInForce().CreateLayerDataSet = [](Ttabele&, std::int32_t, int) { return false; };
    store('z', b_, {2, 7, 8, 3});
    const std::vector<std::string> beforeB = snapshot();
    // With a Yes waiting, no question can be what stops the change, which leaves the false
    // returned by the hook as the cause.
    ui_.queueAnswer(Button::Yes);
    EXPECT_FALSE(MakeLandUseLayer(t, "B"));
    EXPECT_EQ(snapshot(), beforeB);
}

TEST_F(LayerKindsTest, LandUseOnAParcelBoundaryMakesItShared) {
    Ttabele& t = open();
    store('z', a_, {1, 2, 3, 4});
    ASSERT_TRUE(MakeParcelLayer(t, "A"));
    // The ring shares edge 2-3 with the parcel. The line in the next statement runs along edge 1-2
    // in the opposite direction, so the match must not depend on direction.
    store('z', c_, {2, 7, 8, 3});
    store('o', c_, {2, 1});  // along another parcel boundary
    ui_.clear();
    ui_.queueAnswer(Button::Yes);
    ASSERT_TRUE(MakeLandUseLayer(t, "C"));
    ASSERT_EQ(ui_.shown().size(), 1u);
    EXPECT_EQ(ui_.shown()[0].message.text,
              "Stworzenie warstwy użytków spowoduje utrate wszystkich obiektów nie zamkniętych.Czy kontynuować?");
    EXPECT_EQ(GetLayerKind(t, c_), 'u');
    EXPECT_EQ(layerField(c_, "Kolor"), 32768);
    // Segments that serve both a parcel and land use are stored once with type w, here 1-2 and
    // 2-3. Those used by one side alone keep d or u.
    EXPECT_EQ(segments(), (std::vector<std::string>{"1 2 w", "1 4 d", "2 3 w", "2 7 u", "3 4 d", "3 8 u", "7 8 u"}));
    EXPECT_TRUE(faults().empty());

    // Dropping the land use leaves the ring's shared boundary to the parcel;
    // the shared free one comes back as a line.
    ASSERT_TRUE(MakeOrdinaryLayer(t, "C"));
    EXPECT_EQ(segments(), (std::vector<std::string>{"1 2 w", "1 4 d", "2 3 d", "3 4 d"}));
    EXPECT_EQ(rows("SELECT Typ FROM \"T1.map/o.db\" WHERE Warstwa = 4 ORDER BY Typ"),
              (std::vector<std::string>{"o", "z"}));
    EXPECT_TRUE(faults().empty());
}

TEST_F(LayerKindsTest, ParcelLayerMadeABuildingLayerGetsItsPolygonsBack) {
    Ttabele& t = open();
    const std::int32_t ring = store('z', a_, {1, 2, 3, 4});
    ASSERT_TRUE(MakeParcelLayer(t, "A"));
    ASSERT_TRUE(MakeBuildingLayer(t, "A"));
    EXPECT_EQ(GetLayerKind(t, a_), 'b');
    EXPECT_EQ(rows("SELECT Id_o, Typ FROM \"T1.map/o.db\""), (std::vector<std::string>{std::to_string(ring) + " z"}));
    // Going through parcel form, the ring may come back from another corner or in the other
    // direction, so only the cyclic order is compared. The object's id, by contrast, has to be the
    // same as before.
    EXPECT_TRUE(sameRing(rows("SELECT l.Id_p FROM \"T1.map/l.db\" l ORDER BY l.Id"), {"1", "2", "3", "4"}));
    EXPECT_TRUE(segments().empty());
    EXPECT_EQ(layerField(a_, "Typ_lini"), 1025);
    EXPECT_TRUE(faults().empty());
    // The parcel set stays; no building set is asked for.
    EXPECT_EQ(dataSetCalls_, (std::vector<std::pair<std::int32_t, int>>{{a_, 2}}));
}

TEST_F(LayerKindsTest, DeletingTheParcelLayerLeavesTheLandUseWhole) {
    Ttabele& t = open();
    store('z', a_, {1, 2, 3, 4});
    store('o', a_, {5, 6});
    ASSERT_TRUE(MakeParcelLayer(t, "A"));
    store('z', c_, {2, 7, 8, 3});
    ui_.queueAnswer(Button::Yes);
    ASSERT_TRUE(MakeLandUseLayer(t, "C"));
    ASSERT_TRUE(DeleteLayer(t, "A"));
    // The remaining layers are not renumbered: B and C keep 3 and 4, so the objects and codes that
    // refer to them stay valid.
    EXPECT_EQ(layers(), (std::vector<LayerRow>{{1, "Warstwa_zerowa", ""}, {b_, "B", ""}, {c_, "C", "u"}}));
    EXPECT_EQ(rows("SELECT Typ, Warstwa FROM \"T1.map/o.db\""), (std::vector<std::string>{"u 4"}));
    // Edge 2-3 was shared and turns from w back to u. The parcel's other sides and its free
    // boundary 5-6 disappear, since nothing else uses them.
    EXPECT_EQ(segments(), (std::vector<std::string>{"2 3 u", "2 7 u", "3 8 u", "7 8 u"}));
    EXPECT_TRUE(faults().empty());
}

TEST_F(LayerKindsTest, LandUseLayerBecomesTheParcelLayerByRetypingOnly) {
    Ttabele& t = open();
    store('z', a_, {1, 2, 3, 4});
    store('z', a_, {2, 7, 8, 3});
    ui_.queueAnswer(Button::Yes);
    ASSERT_TRUE(MakeLandUseLayer(t, "A"));
    // The links and object ids are kept from before the change. Rebuilding the polygons and
    // converting them again would give new rows, so equality later shows that only the types were
    // rewritten.
    const std::vector<std::string> links = rows("SELECT * FROM \"T1.map/dp.db\" ORDER BY Id");
    const std::vector<std::string> ids = rows("SELECT Id_o, Id FROM \"T1.map/o.db\" ORDER BY Id_o");
    ui_.clear();
    ASSERT_TRUE(MakeParcelLayer(t, "A"));
    // Every object on a land-use layer can be a parcel, so nothing would be deleted and no
    // question is due.
    EXPECT_TRUE(ui_.shown().empty());
    EXPECT_EQ(GetLayerKind(t, a_), 'd');
    EXPECT_EQ(rows("SELECT DISTINCT Typ FROM \"T1.map/o.db\""), (std::vector<std::string>{"d"}));
    EXPECT_EQ(rows("SELECT DISTINCT Typ FROM \"T1.map/cz.db\""), (std::vector<std::string>{"d"}));
    EXPECT_EQ(rows("SELECT * FROM \"T1.map/dp.db\" ORDER BY Id"), links);
    EXPECT_EQ(rows("SELECT Id_o, Id FROM \"T1.map/o.db\" ORDER BY Id_o"), ids);
    EXPECT_EQ(dataSetCalls_.size(), 1u);  // the land-use set stays
    EXPECT_TRUE(faults().empty());
}

}  // namespace
