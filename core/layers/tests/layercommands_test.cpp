// The layer commands and moving elements to another layer, with the layer
// data sets of core/datasets installed.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/datasets/datasethooks.h"
#include "core/datasets/layerdatasets.h"
#include "core/edits/layercommands.h"
#include "core/edits/layeredits.h"
#include "core/edits/layerhooks.h"
#include "core/store/testsupport/mapconsistency.h"
#include "core/store/tests/store_fixture.h"

namespace {

using kavro::layers::LayerCommand;
using kavro::layers::LayerMoveElement;
using kavro::layers::LayerMoveResult;
using kavro::ui::Button;
using store_test::PointRow;

// Works on a map table with six points that form two squares of side 10: points 1, 2, 3, 4 and
// points 4, 3, 6, 5, which share the edge between 3 and 4. Tests change the map through the table
// object or by SQL on its files, and most end with a check of the whole map's consistency.
class LayerCommandsTest : public store_test::StoreFixture {
protected:
    void SetUp() override {
        StoreFixture::SetUp();
        // The data set hooks are shared by the whole process, so the ones in force are kept before
        // others are installed and put back in TearDown; otherwise later tests would run with the
        // hooks of this one.
        saved_ = kavro::layers::DataSetHooksInForce();
        kavro::datasets::InstallDataSetHooks();
        makeTableWithMap();
        coords_ = {{0, 0}, {0, 10}, {10, 10}, {10, 0}, {20, 0}, {20, 10}};
        std::vector<PointRow> points;
        for (std::size_t i = 0; i < coords_.size(); ++i)
            points.push_back(PointRow{std::to_string(i + 1), coords_[i].first, coords_[i].second, -1, 0, 1});
        // The points are written before the table object opens, so it finds them in its file.
        addPoints(pointFile(), points);
        table_ = std::make_unique<ScopedTable>(list(), "T1");
    }
    void TearDown() override {
        // The table closes first, while the hooks it was opened with are still in force and before
        // the base fixture is torn down.
        table_.reset();
        kavro::layers::DataSetHooksInForce() = saved_;
        StoreFixture::TearDown();
    }
    // The first star reaches the ScopedTable in the pointer, the second the table object it holds.
    Ttabele& t() { return **table_; }

    // A failed AddLayer fails the test but does not end it; the number returned is then whatever
    // nr holds, 0 from the start.
    std::int32_t layer(const std::string& name) {
        std::int32_t nr = 0;
        EXPECT_TRUE(AddLayer(t(), name, 0, 257, nr));
        return nr;
    }
    std::int32_t store(char typ, std::int32_t layer, const std::vector<std::int32_t>& ids) {
        // StoreObject takes its outline from the table's vertex buffer, so the count and the
        // vertices must be filled right before the call.
        t().VertexCount = static_cast<int>(ids.size());
        for (std::size_t i = 0; i < ids.size(); ++i) {
            // Point ids start at 1 and the coordinates at 0: id 3 takes coords_[2], which is (10,
            // 10).
            const auto& c = coords_[static_cast<std::size_t>(ids[i] - 1)];
            t().Vertices[i] = {ids[i], c.first, c.second, 0};
        }
        double area = 0;
        return t().StoreObject(-1, layer, 0, typ, true, area);
    }
    std::int32_t text(std::int32_t layer, const std::string& napis) {
        kavro::db::Table& n = t().N;
        n.setIndex("");
        n.append();
        n["Warstwa"].setInteger(layer);
        n["X"].setFloat(5);
        n["Y"].setFloat(5);
        n["Napis"].setString(napis);
        n["Id_o"].setInteger(-1);
        n.post();
        // The number is read after the post, from the row the cursor still stands on.
        return static_cast<std::int32_t>(n["Id_n"].asInteger());
    }
    // Runs one statement on the files, past the table object's own cursors. A test that changes
    // opis this way and then runs a command calls refresh first.
    void exec(const std::string& sql) {
        kavro::db::Query q(project());
        q.exec(sql);
    }
    std::vector<std::string> rows(const std::string& sql) {
        kavro::db::Query q(project());
        q.exec(sql);
        std::vector<std::string> out;
        while (q.next()) {
            std::string line;
            // Columns are joined by one space, and an empty column keeps its space: object 2 with
            // a name and no code gives "2 Płot " with a blank at the end. Expected texts have to
            // contain it.
            for (int c = 0; c < q.columnCount(); ++c) line += (c ? " " : "") + q.asString(c);
            out.push_back(line);
        }
        return out;
    }
    // The data set file of a layer as a quoted table name, ready to be put into SQL: layer 4 gives
    // "T1.map/4.db" in double quotes.
    static std::string set(std::int32_t nr) { return "\"T1.map/" + std::to_string(nr) + ".db\""; }
    // One bracket for each layer: number, visible, selectable, editable. [4 1 0 0] is layer 4,
    // shown but neither selectable nor editable.
    std::string flags() {
        std::string out;
        for (const std::string& r : rows("SELECT Nr, Widoczna, Wybieralna, Edytowalna FROM \"T1.map/opis.db\" ORDER BY Nr"))
            out += "[" + r + "]";
        return out;
    }
    void expectConsistent() {
        // The faults are gathered into one text, so a failing test prints the whole set at once.
        std::string faults;
        for (const std::string& f : kavro::store::testing::MapConsistencyFaults(t())) faults += f + "\n";
        EXPECT_EQ(faults, "");
    }

    std::vector<std::pair<double, double>> coords_;
    std::unique_ptr<ScopedTable> table_;

private:
    kavro::layers::DataSetHooks saved_;
};

TEST_F(LayerCommandsTest, CommandsLeaveAtMostOneLayerEditable) {
    // The base layer is 1, so these four get the numbers 2 to 5, and the names follow them.
    for (int i = 2; i <= 5; ++i) layer("W" + std::to_string(i));
    struct Case {
        const char* what;
        LayerCommand command;
        std::int32_t highlighted;
        const char* before;  // SQL run first on opis
        std::string expected;
    };
    // Exclusive leaves the base layer selectable and takes that from the other layers except the
    // highlighted one, which also becomes editable. Selection mode makes visible layers
    // selectable, and a hidden layer without highlight ends as 0 0 0, even if it was editable
    // before. SetEditable on hidden layer 2 also shows it and makes it selectable. Hide clears the
    // visible flag alone. For layer 9, which does not exist, the editable flag is still taken from
    // layer 2 and nobody receives it.
    const std::vector<Case> cases = {
        {"exclusive on layer 5", LayerCommand::Exclusive, 5, "UPDATE \"T1.map/opis.db\" SET Edytowalna = 1 WHERE Nr = 3",
         "[1 1 1 0][2 1 0 0][3 1 0 0][4 1 0 0][5 1 1 1]"},
        {"selection mode without a highlight", LayerCommand::SelectionMode, 0,
         "UPDATE \"T1.map/opis.db\" SET Wybieralna = 0, Edytowalna = 0; "
         "UPDATE \"T1.map/opis.db\" SET Widoczna = 0 WHERE Nr = 4",
         "[1 1 1 0][2 1 1 0][3 1 1 0][4 0 0 0][5 1 1 0]"},
        {"selection mode on layer 4", LayerCommand::SelectionMode, 4,
         "UPDATE \"T1.map/opis.db\" SET Wybieralna = 0, Edytowalna = 0; "
         "UPDATE \"T1.map/opis.db\" SET Widoczna = 0, Edytowalna = 1 WHERE Nr = 2",
         "[1 1 1 0][2 0 0 0][3 1 1 0][4 1 1 1][5 1 1 0]"},
        {"editable takes the flag from the others", LayerCommand::SetEditable, 2,
         "UPDATE \"T1.map/opis.db\" SET Edytowalna = 1 WHERE Nr IN (3, 5); "
         "UPDATE \"T1.map/opis.db\" SET Widoczna = 0, Wybieralna = 0 WHERE Nr = 2",
         "[1 1 1 0][2 1 1 1][3 1 1 0][4 1 1 0][5 1 1 0]"},
        {"hide", LayerCommand::Hide, 3, "UPDATE \"T1.map/opis.db\" SET Edytowalna = 0",
         "[1 1 1 0][2 1 1 0][3 0 1 0][4 1 1 0][5 1 1 0]"},
        {"editable on a layer that does not exist", LayerCommand::SetEditable, 9,
         "UPDATE \"T1.map/opis.db\" SET Edytowalna = 1 WHERE Nr = 2",
         "[1 1 1 0][2 1 1 0][3 1 1 0][4 1 1 0][5 1 1 0]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from the same state, all layers visible and selectable and none
        // editable, so the order of the cases does not matter.
        exec("UPDATE \"T1.map/opis.db\" SET Widoczna = 1, Wybieralna = 1, Edytowalna = 0");
        std::string sql = c.before;
        // Splits the text at "; " and runs the statements one by one. After a separator the search
        // goes on two characters further; when none is found, the rest is run and at jumps to the
        // end, which stops the loop.
        for (std::size_t at = 0; at < sql.size();) {
            const std::size_t end = sql.find("; ", at);
            exec(sql.substr(at, end == std::string::npos ? std::string::npos : end - at));
            at = end == std::string::npos ? sql.size() : end + 2;
        }
        // The SQL changed opis behind the table's cursor, which must see the new flags before the
        // command runs.
        t().Opis.refresh();
        // The command stands first, so it runs in each case. Its answer has to be true only for a
        // highlighted layer that exists; for 0 and 9 either answer passes and the flags alone
        // decide.
        EXPECT_TRUE(kavro::layers::RunLayerCommand(t(), c.command, c.highlighted) || c.highlighted == 0 ||
                    c.highlighted == 9);
        EXPECT_EQ(flags(), c.expected);
    }
    expectConsistent();
}

TEST_F(LayerCommandsTest, MoveTargetsFollowTheKinds) {
    // The layers are made in the order written, so they follow the base layer as numbers 2 to 6.
    const std::int32_t a = layer("A"), b = layer("B"), hidden = layer("Ukryta"), parcels = layer("Dz"),
                       landUse = layer("Uz");
    store('z', parcels, {1, 2, 3, 4});
    ASSERT_TRUE(MakeParcelLayer(t(), "Dz"));
    ASSERT_TRUE(MakeLandUseLayer(t(), "Uz"));
    exec("UPDATE \"T1.map/opis.db\" SET Widoczna = 0 WHERE Nr = " + std::to_string(hidden));
    // The base layer's name is read from the table, so the expected lists hold whatever name it
    // was given.
    const std::vector<std::string> baseRow = rows("SELECT Nazwa FROM \"T1.map/opis.db\" WHERE Nr = 1");
    ASSERT_EQ(baseRow.size(), 1u);
    const std::string base = baseRow[0];
    struct Case {
        std::int32_t from;
        char kind;
        std::int32_t last;
        std::vector<std::string> names;
        int preselected;
    };
    // The layer an element is on and the hidden layer are never offered. A text may go to any
    // other layer, a closed object or a line only to ordinary ones, a parcel to land use and a
    // land use to parcels. The last number is the position in the list of the layer used last: for
    // the text it is B, at 1. It is -1 when that layer is not in the list, as with Uz for a closed
    // object, or when there is none.
    const std::vector<Case> cases = {
        {a, 'n', b, {base, "B", "Dz", "Uz"}, 1},
        {a, 'z', landUse, {base, "B"}, -1},
        {1, 'l', a, {"A", "B"}, 0},
        {parcels, 'd', landUse, {"Uz"}, 0},
        {landUse, 'u', 0, {"Dz"}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(1, c.kind) + " from " + std::to_string(c.from));
        const kavro::layers::MoveTargetList list = kavro::layers::MoveTargets(t(), c.from, c.kind, c.last);
        EXPECT_EQ(list.Names, c.names);
        // Names and Numbers are read by the same position, so they must be of equal length.
        EXPECT_EQ(list.Names.size(), list.Numbers.size());
        EXPECT_EQ(list.Preselected, c.preselected);
    }
}

TEST_F(LayerCommandsTest, ObjectCarriesItsDataSetValuesToTheTargetSet) {
    const std::int32_t a = layer("A"), b = layer("B");
    ASSERT_TRUE(CreateLayerDataSet(t(), a, kavro::datasets::ObjectSet));
    ASSERT_TRUE(CreateLayerDataSet(t(), b, kavro::datasets::ObjectSet));
    const std::int32_t house = store('z', a, {1, 2, 3, 4});
    const std::int32_t fence = store('o', a, {4, 5});
    exec("UPDATE " + set(a) + " SET Nazwa_obiektu = 'Dom', Kod = 'BUD' WHERE Id_o = " + std::to_string(house));
    exec("UPDATE " + set(a) + " SET Nazwa_obiektu = 'Płot' WHERE Id_o = " + std::to_string(fence));
    t().O.refresh();

    LayerMoveResult result;
    ASSERT_TRUE(kavro::layers::MoveElementsToLayer(t(), {{house, 'z'}, {fence, 'o'}}, b, &result));
    EXPECT_EQ(result.Moved, 2);
    // Last is the element moved last, here the fence, as it stands second in the request.
    EXPECT_EQ(result.Last, (LayerMoveElement{fence, 'o'}));
    EXPECT_EQ(result.LastLayer, b);
    EXPECT_TRUE(ui_.shown().empty());  // nothing lost, nothing asked
    // The two sets have the same columns, so name and code arrive unchanged. The fence has no
    // code, hence the blank at the end of its line.
    EXPECT_EQ(rows("SELECT Id_o, Nazwa_obiektu, Kod FROM " + set(b) + " ORDER BY Id_o"),
              (std::vector<std::string>{std::to_string(house) + " Dom BUD", std::to_string(fence) + " Płot "}));
    // The rows must leave the old set as well, or the objects would have data on two layers.
    EXPECT_TRUE(rows("SELECT Id_o FROM " + set(a)).empty());
    // A single distinct value shows that both objects sit on the target layer.
    EXPECT_EQ(rows("SELECT DISTINCT Warstwa FROM \"T1.map/o.db\""), (std::vector<std::string>{std::to_string(b)}));
    expectConsistent();
}

TEST_F(LayerCommandsTest, ValuesTheTargetCannotTakeAreAskedFor) {
    const std::int32_t a = layer("A"), plain = layer("Bez zbioru");
    ASSERT_TRUE(CreateLayerDataSet(t(), a, kavro::datasets::ObjectSet));
    const std::int32_t house = store('z', a, {1, 2, 3, 4});
    const std::int32_t empty = store('o', a, {4, 5});
    exec("UPDATE " + set(a) + " SET Nazwa_obiektu = 'Dom' WHERE Id_o = " + std::to_string(house));

    // An object whose row holds nothing moves without a question.
    ASSERT_TRUE(kavro::layers::MoveElementsToLayer(t(), {{empty, 'o'}}, plain));
    EXPECT_TRUE(ui_.shown().empty());
    EXPECT_EQ(rows("SELECT Id_o FROM " + set(a)), (std::vector<std::string>{std::to_string(house)}));

    // "No" keeps the object, its layer and its row.
    ui_.queueAnswer(Button::No);
    EXPECT_FALSE(kavro::layers::MoveElementsToLayer(t(), {{house, 'z'}}, plain));
    ASSERT_EQ(ui_.shown().size(), 1u);
    // The question has to name the field whose value would be lost.
    EXPECT_NE(ui_.shown()[0].message.text.find("Nazwa_obiektu"), std::string::npos);
    EXPECT_EQ(rows("SELECT Warstwa FROM \"T1.map/o.db\" WHERE Id_o = " + std::to_string(house)),
              (std::vector<std::string>{std::to_string(a)}));
    EXPECT_EQ(rows("SELECT Nazwa_obiektu FROM " + set(a)), (std::vector<std::string>{"Dom"}));

    ui_.queueAnswer(Button::Yes);
    // The same move as before, now accepted: the object changes its layer, and its row with the
    // name is dropped.
    EXPECT_TRUE(kavro::layers::MoveElementsToLayer(t(), {{house, 'z'}}, plain));
    EXPECT_EQ(rows("SELECT Warstwa FROM \"T1.map/o.db\" WHERE Id_o = " + std::to_string(house)),
              (std::vector<std::string>{std::to_string(plain)}));
    EXPECT_TRUE(rows("SELECT Id_o FROM " + set(a)).empty());
    expectConsistent();
}

TEST_F(LayerCommandsTest, ParcelMovedToLandUseChangesKindAndSharesItsBoundary) {
    const std::int32_t parcels = layer("Dz"), landUse = layer("Uz");
    const std::int32_t first = store('z', parcels, {1, 2, 3, 4});
    // Runs through points 4 and 3, so it shares that edge with the first parcel. The shared
    // segment is the hard part of the move, since afterwards it bounds a parcel and a land use at
    // once.
    const std::int32_t second = store('z', parcels, {4, 3, 6, 5});
    ASSERT_TRUE(MakeParcelLayer(t(), "Dz"));
    ASSERT_TRUE(MakeLandUseLayer(t(), "Uz"));
    exec("UPDATE " + set(parcels) + " SET Numer_dzialki = '12/3', Kod = 'R', Powierzchnia = 100 WHERE Id_o = " +
         std::to_string(first));
    // Drops messages from making the two layers, so that the count below covers the move alone.
    ui_.clear();

    ui_.queueAnswer(Button::Yes);  // Numer_dzialki has no place in the land-use set
    LayerMoveResult result;
    ASSERT_TRUE(kavro::layers::MoveElementsToLayer(t(), {{first, 'd'}}, landUse, &result));
    ASSERT_EQ(ui_.shown().size(), 1u);
    EXPECT_NE(ui_.shown()[0].message.text.find("Numer_dzialki"), std::string::npos);
    // The element was handed in as kind d and comes back as u: a caller that goes on with it needs
    // the new letter.
    EXPECT_EQ(result.Last, (LayerMoveElement{first, 'u'}));
    EXPECT_EQ(rows("SELECT Typ, Warstwa FROM \"T1.map/o.db\" WHERE Id_o = " + std::to_string(first)),
              (std::vector<std::string>{"u " + std::to_string(landUse)}));
    // The neighbour keeps its row in the parcel set; just the moved object's row left.
    EXPECT_EQ(rows("SELECT Id_o FROM " + set(parcels)), (std::vector<std::string>{std::to_string(second)}));
    // Code and area exist in both sets and are carried over; the parcel number is the value the
    // question was about.
    EXPECT_EQ(rows("SELECT Id_o, Kod, Powierzchnia FROM " + set(landUse)),
              (std::vector<std::string>{std::to_string(first) + " R 100"}));
    // No segment of the moved ring is left a parcel-only one.
    EXPECT_EQ(rows("SELECT COUNT(*) FROM \"T1.map/cz.db\" WHERE Typ = 'd' AND Id IN (SELECT Id_cz FROM "
                   "\"T1.map/dp.db\" WHERE Id >= (SELECT Id FROM \"T1.map/o.db\" WHERE Id_o = " +
                   std::to_string(first) + ") AND Id < (SELECT Id FROM \"T1.map/o.db\" WHERE Id_o = " +
                   std::to_string(second) + "))"),
              (std::vector<std::string>{"0"}));
    expectConsistent();
}

TEST_F(LayerCommandsTest, TextsMoveAndOtherPairingsAreLeft) {
    const std::int32_t a = layer("A"), b = layer("B"), parcels = layer("Dz");
    // The elements of a braced list are evaluated from left to right, so the texts are created in
    // this order, the third on the base layer.
    const std::vector<std::int32_t> texts = {text(a, "x"), text(a, "y"), text(1, "z")};
    const std::int32_t line = store('o', a, {1, 2});
    store('z', parcels, {1, 2, 3, 4});
    ASSERT_TRUE(MakeParcelLayer(t(), "Dz"));

    LayerMoveResult result;
    // Five elements go in and three move: the capital N counts as a text, text 99 does not exist
    // and kind p is not moved. The ones that cannot move do not stop the others.
    ASSERT_TRUE(kavro::layers::MoveElementsToLayer(
        t(), {{texts[0], 'n'}, {texts[1], 'N'}, {texts[2], 'n'}, {99, 'n'}, {7, 'p'}}, b, &result));
    EXPECT_EQ(result.Moved, 3);
    // Last is the last element that really moved, not the last one in the request.
    EXPECT_EQ(result.Last, (LayerMoveElement{texts[2], 'n'}));
    EXPECT_EQ(rows("SELECT DISTINCT Warstwa FROM \"T1.map/n.db\""), (std::vector<std::string>{std::to_string(b)}));

    // An ordinary line goes to no parcel layer; a target that is no layer moves nothing.
    EXPECT_FALSE(kavro::layers::MoveElementsToLayer(t(), {{line, 'o'}}, parcels));
    EXPECT_FALSE(kavro::layers::MoveElementsToLayer(t(), {{line, 'o'}}, 42));
    // The refused moves must leave the line where it was; an element that does not exist answers
    // with layer 0.
    EXPECT_EQ(kavro::layers::ElementLayer(t(), line, 'o'), a);
    EXPECT_EQ(kavro::layers::ElementLayer(t(), texts[0], 'n'), b);
    EXPECT_EQ(kavro::layers::ElementLayer(t(), 999, 'o'), 0);
    expectConsistent();
}

TEST_F(LayerCommandsTest, RenameRefusesTheNameOfAnotherLayer) {
    const std::int32_t a = layer("Ogrodzenia"), b = layer("Budynki");
    // This object lies on the second layer and shows at the end whether the deletion hit the right
    // one.
    store('o', b, {1, 2});
    struct Case {
        std::int32_t nr;
        std::string name;
        bool accepted;
    };
    // The cases build on each other: the names accepted in the last two stay and are checked
    // together after the loop.
    const std::vector<Case> cases = {
        {b, "ogrodzenia", false},  // another layer's name in other letters
        {b, "Ogrodzenia", false},
        {b, "", false},
        {a, "OGRODZENIA", true},   // its own name in other letters
        {b, "Domy", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ui_.clear();
        EXPECT_EQ(kavro::layers::RenameLayer(t(), c.nr, c.name), c.accepted);
        // An empty name is refused too, but no message is expected of it, so it is left out of
        // this check.
        if (!c.accepted && !c.name.empty()) {
            ASSERT_EQ(ui_.shown().size(), 1u);
            EXPECT_EQ(ui_.shown()[0].message.text, "Warstwa o podanej nazwie już istnieje");
        }
    }
    EXPECT_EQ(rows("SELECT Nr, Nazwa FROM \"T1.map/opis.db\" WHERE Nr > 1 ORDER BY Nr"),
              (std::vector<std::string>{std::to_string(a) + " OGRODZENIA", std::to_string(b) + " Domy"}));
    // Acting by name afterwards reaches the right layer.
    ASSERT_TRUE(DeleteLayer(t(), "OGRODZENIA"));
    EXPECT_EQ(rows("SELECT Warstwa FROM \"T1.map/o.db\""), (std::vector<std::string>{std::to_string(b)}));
    expectConsistent();
}

TEST_F(LayerCommandsTest, FlagClicksKeepTheFlagsInStep) {
    const std::int32_t a = layer("A"), b = layer("B");
    using kavro::layers::LayerFlag;
    struct Case {
        const char* what;
        const char* before;  // flags of A and B: visible, selectable, editable
        std::int32_t nr;
        LayerFlag flag;
        std::string after;
    };
    // The digits stand for visible, selectable and editable, first for A, then for B. An editable
    // layer must be selectable and a selectable one visible, so clearing a flag also clears those
    // after it, and setting one also sets those before it. Making A editable takes the flag from
    // B, which turns 111 into 110.
    const std::vector<Case> cases = {
        {"hiding clears the others", "111 110", a, LayerFlag::Visible, "000 110"},
        {"showing", "000 110", a, LayerFlag::Visible, "100 110"},
        {"unselecting stops editing", "111 110", a, LayerFlag::Selectable, "100 110"},
        {"selecting shows", "000 110", a, LayerFlag::Selectable, "110 110"},
        {"editing takes the flag from the others", "000 111", a, LayerFlag::Editable, "111 110"},
        {"editing off", "111 110", a, LayerFlag::Editable, "110 110"},
    };
    // Takes the three digits of one layer. In the case texts A's start at 0 and B's at 4, after
    // the blank.
    auto write = [&](std::int32_t nr, const std::string& f) {
        exec("UPDATE \"T1.map/opis.db\" SET Widoczna = " + f.substr(0, 1) + ", Wybieralna = " + f.substr(1, 1) +
             ", Edytowalna = " + f.substr(2, 1) + " WHERE Nr = " + std::to_string(nr));
    };
    auto read = [&](std::int32_t nr) {
        const std::optional<kavro::layers::LayerState> s = kavro::layers::ReadLayerState(t(), nr);
        // The state is used without a test for an empty result, so nr has to be a layer that
        // exists.
        return std::string(s->Visible ? "1" : "0") + (s->Selectable ? "1" : "0") + (s->Editable ? "1" : "0");
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string before = c.before;
        write(a, before.substr(0, 3));
        write(b, before.substr(4, 3));
        t().Opis.refresh();
        ASSERT_TRUE(kavro::layers::ToggleLayerFlag(t(), c.nr, c.flag));
        EXPECT_EQ(read(a) + " " + read(b), c.after);
    }

    // Hiding every layer makes them unselectable and leaves editing alone.
    write(1, "110");
    write(a, "111");
    write(b, "110");
    t().Opis.refresh();
    // A is visible, so the click hides all three layers. A goes from 111 to 001: unlike the click
    // on a single layer, this one does not clear the editable flag.
    ASSERT_TRUE(kavro::layers::ToggleFlagForAll(t(), a, LayerFlag::Visible));
    EXPECT_EQ(read(1) + " " + read(a) + " " + read(b), "000 001 000");
    // The second click shows the layers again but does not bring back the selectable flag that the
    // first one cleared, so A ends at 101 and not at 111.
    ASSERT_TRUE(kavro::layers::ToggleFlagForAll(t(), a, LayerFlag::Visible));
    EXPECT_EQ(read(1) + " " + read(a) + " " + read(b), "100 101 100");
    // At most one layer may be editable, so this flag cannot be switched for all of them.
    EXPECT_FALSE(kavro::layers::ToggleFlagForAll(t(), a, LayerFlag::Editable));
}

TEST_F(LayerCommandsTest, FillPositionsAndPatterns) {
    // Pattern 8 stands first in the list, at position 1, and patterns 1 to 7 follow one place
    // later, so 7 is at 8. Zero and negative numbers share position 0.
    const std::vector<std::pair<std::int32_t, int>> cases = {{0, 0}, {-3, 0}, {8, 1}, {1, 2}, {2, 3}, {7, 8}};
    for (auto [pattern, position] : cases) {
        EXPECT_EQ(kavro::layers::FillPositionOfPattern(pattern), position) << pattern;
        // The way back gives the same pattern except for a negative one: -3 goes to position 0,
        // which returns 0.
        EXPECT_EQ(kavro::layers::PatternOfFillPosition(position), pattern < 0 ? 0 : pattern) << position;
    }
    // Position 8 is the last one with a pattern; beyond it the answer is 0.
    EXPECT_EQ(kavro::layers::PatternOfFillPosition(9), 0);
}

TEST_F(LayerCommandsTest, CopyingALayerFollowsTheTargetsKind) {
    const std::int32_t parcels = layer("Dz"), plain = layer("Kopia"), other = layer("Inna");
    store('z', parcels, {1, 2, 3, 4});
    store('z', parcels, {4, 3, 6, 5});
    ASSERT_TRUE(MakeParcelLayer(t(), "Dz"));
    // The text lies at (5, 5) on the parcel layer; its copy is looked for at the same place
    // further down.
    const std::int32_t label = text(parcels, "12/3");
    store('z', other, {1, 2, 3, 4});
    store('o', other, {1, 5});
    ui_.clear();

    // Parcels to an ordinary layer: closed objects, and the texts.
    EXPECT_EQ(kavro::layers::CopyLayerContent(t(), parcels, plain, {}), 3);
    // The copies have type z, not d, because an ordinary layer holds no parcels.
    EXPECT_EQ(rows("SELECT Typ FROM \"T1.map/o.db\" WHERE Warstwa = " + std::to_string(plain)),
              (std::vector<std::string>{"z", "z"}));
    EXPECT_EQ(rows("SELECT Napis, Id_o, X, Y FROM \"T1.map/n.db\" WHERE Warstwa = " + std::to_string(plain)),
              (std::vector<std::string>{"12/3 -1 5 5"}));
    // The original text must still be on its own layer: this is a copy, not a move.
    EXPECT_EQ(rows("SELECT Warstwa FROM \"T1.map/n.db\" WHERE Id_n = " + std::to_string(label)),
              (std::vector<std::string>{std::to_string(parcels)}));
    // Into a parcel layer only closed objects go, as parcels.
    EXPECT_EQ(kavro::layers::CopyLayerContent(t(), other, parcels, {true, false, false}), 1);
    // The two parcels from the start and the new copy make 3, so copying to the ordinary layer
    // took none away.
    EXPECT_EQ(rows("SELECT COUNT(*) FROM \"T1.map/o.db\" WHERE Typ = 'd'"), (std::vector<std::string>{"3"}));
    // Onto itself or from no layer: nothing.
    EXPECT_EQ(kavro::layers::CopyLayerContent(t(), plain, plain, {}), -1);
    EXPECT_EQ(kavro::layers::CopyLayerContent(t(), 77, plain, {}), -1);
    expectConsistent();
}

}  // namespace
