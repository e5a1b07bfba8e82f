// The store and the clipboard with the real map edits: objects follow their
// points, and the map stays consistent.
#include <gtest/gtest.h>

#include "core/edits/pointhooks.h"
#include "core/pointstore/TPolStr.h"
#include "core/pointstore/tests/pointstore_fixture.h"
#include "core/store/testsupport/mapconsistency.h"
#include "platform/db/query.h"

namespace pointstore_test {
namespace {

// Runs the store with the real map hooks on three points joined by one object, line_. After each
// test the whole map is checked for consistency, so a test that only looks at points also covers
// the tables behind them.
class MapStoreTest : public PointStoreFixture {
protected:
    void SetUp() override {
        PointStoreFixture::SetUp();
        // Set before the first point is stored, so that the points get their layers through the
        // real hooks too.
        store_.Hooks = kavro::edits::MapPointHooks();
        BeginPointStore(store_);
        store("1", 0, 0, 1, "BUD");
        store("2", 0, 10, 1, "BUD");
        store("3", 10, 10, 1, "BUD");
        EndPointStore(store_, &t());
        // A polyline through the three points.
        const auto all = rows();
        ASSERT_EQ(all.size(), 3u);
        for (int i = 0; i < 3; ++i)
            t().Vertices[static_cast<std::size_t>(i)] = {all[static_cast<std::size_t>(i)].id, all[i].x, all[i].y, 0};
        t().VertexCount = 3;
        double area = 0;
        // The id -1 asks for a new object; the returned id is kept so that objectExists can look
        // for it later.
        line_ = t().StoreObject(-1, only("1").warstwa, 257, 'o', false, area);
        ASSERT_GT(line_, 0);
    }
    void TearDown() override {
        // Runs before the base TearDown, while the table is still open. The faults are joined into
        // one string so that a failure prints them all.
        if (table_) {
            std::string all;
            for (const std::string& f : kavro::store::testing::MapConsistencyFaults(*table_)) all += f + "\n";
            EXPECT_EQ(all, "") << "the map is inconsistent after the test";
        }
        PointStoreFixture::TearDown();
    }

    // x, y of the vertex rows on point `id`.
    std::vector<std::pair<double, double>> verticesOf(std::int32_t id) {
        kavro::db::Query q(project());
        // A point may have several vertex rows, so a fixed order is needed to compare them.
        q.exec("SELECT X, Y FROM \"T1.map/l.db\" WHERE Id_p = ? ORDER BY Id", {kavro::db::Value(id)});
        std::vector<std::pair<double, double>> out;
        while (q.next()) out.emplace_back(q.asFloat(0), q.asFloat(1));
        return out;
    }
    bool objectExists() {
        kavro::db::Query q(project());
        q.exec("SELECT count(*) FROM \"T1.map/o.db\" WHERE Id_o = ?", {kavro::db::Value(line_)});
        // True for exactly one row, so a duplicated object counts as a failure just as a missing
        // one does.
        return q.next() && q.asInteger(0) == 1;
    }

    std::int32_t line_ = 0;
};

TEST_F(MapStoreTest, StoredCoordinatesMoveTheObjectAndAbsentOnesKeepIt) {
    const std::int32_t id2 = only("2").id;
    EXPECT_GT(only("2").warstwa, 0);  // the code's layer

    BeginPointStore(store_);
    dialogs_.queueStore(StoreButton::StoreNew);
    store("2", 1, 12, 1, "BUD");
    EndPointStore(store_, &t());
    // Point 2 moved from 0, 10 to 1, 12, and its vertex must have moved with it.
    EXPECT_EQ(verticesOf(id2), (std::vector<std::pair<double, double>>{{1, 12}}));

    // A new height without X, Y in every way it can be given.
    for (double absentXY : {NoValue, -NoValue, 5e20}) {
        BeginPointStore(store_);
        dialogs_.queueStore(StoreButton::StoreNew);
        // X and Y are absent, so 1, 12 must survive while H becomes 4. Later passes find H at 4
        // already and mainly show that the other forms of absence do not move the object either.
        store("2", absentXY, absentXY, 4, "BUD");
        EndPointStore(store_, &t());
        EXPECT_TRUE(objectExists()) << absentXY;
        EXPECT_EQ(verticesOf(id2), (std::vector<std::pair<double, double>>{{1, 12}})) << absentXY;
        EXPECT_DOUBLE_EQ(only("2").x, 1);
        EXPECT_DOUBLE_EQ(only("2").h, 4);
    }
}

// A point stored on a layer with a point data set gets its row there, and
// new coordinates reach that row.
TEST_F(MapStoreTest, PointDataSetRowFollowsTheStoredPoint) {
    // Describes layer 5 with the settings for a point data set; the row in Owik below then sends
    // code 30 to that layer.
    t().Opis.append();
    t().Opis.field("Nr").setInteger(5);
    t().Opis.field("Nazwa").setString("Hydranty");
    t().Opis.field("Zbior").setBool(true);
    t().Opis.field("Typ_z").setBool(true);
    t().Opis.field("Widoczna").setBool(true);
    t().Opis.post();
    t().Owik.append();
    t().CodeLayerFields.Kod->setInteger(30);  // HYD
    t().CodeLayerFields.Id_w->setInteger(5);
    t().Owik.post();
    kavro::db::TableDef def;
    def.fields = {{"id_o", kavro::db::FieldType::Int32}, {"numer", kavro::db::FieldType::Text, 20},
                  {"x", kavro::db::FieldType::Float}, {"y", kavro::db::FieldType::Float}};
    def.indexes = {kavro::db::primaryIndex("id_o", "id_o")};
    // The data set's file is named after the layer number, here 5.
    kavro::db::createTable(mapDir() + "/5.db", def);

    BeginPointStore(store_);
    store("40", 7, 8, 1, "HYD");
    // Queued early but used only by the second store of 41, since the first finds no such number
    // and asks nothing.
    dialogs_.queueStore(StoreButton::StoreNew);
    store("41", 1, 1, 1, "HYD");
    store("41", 2, 3, 1, "HYD");  // the same number again: asked, stored new
    EndPointStore(store_, &t());
    EXPECT_EQ(only("40").warstwa, 5);
    kavro::db::Query q(project());
    q.exec("SELECT numer, x, y FROM \"T1.map/5.db\" ORDER BY id_o");
    std::vector<std::string> got;
    while (q.next()) got.push_back(q.asString(0) + ":" + q.asString(1) + "," + q.asString(2));
    // Point 41 has a single row with its second coordinates: storing it again updates the row
    // instead of adding another.
    EXPECT_EQ(got, (std::vector<std::string>{"40:7,8", "41:2,3"}));
}

// A point that fails inside a batch leaves the batch's earlier points stored
// and nothing of itself: neither the map edits that ran before the failure
// nor the owik row that its code's lookup added.
TEST_F(MapStoreTest, FailedPointUndoesItsMapEditsAndKeepsTheBatchBeforeIt) {
    const std::int32_t id2 = only("2").id;
    const auto owikRows = [this] {
        kavro::db::Query q(project());
        q.exec("SELECT count(*) FROM \"T1.map/owik.db\" WHERE Kod = 30");  // HYD
        return q.next() ? q.asInteger(0) : -1;
    };
    ASSERT_EQ(owikRows(), 0);
    // A copy of the real hooks, which the failing hook calls and which is put back after each
    // case.
    const PointStoreHooks real = store_.Hooks;
    struct Case {
        const char* what;
        bool failLookup;  // else the assignment fails
        PointRecord record;
    } cases[] = {
        {"an edit fails after the move", false, {"2", 1, 12, 1, "HYD"}},
        {"a new point fails after its code's lookup", true, {"50", 5, 5, 1, "HYD"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BeginPointStore(store_);
        // Point 2 exists already, so without this the first case would open the store dialog
        // instead of reaching the edits.
        store_.OverwriteRepeatedPoints = true;
        store(std::string("4") + (c.failLookup ? "b" : "a"), 20, 20, 1, "BUD");
        store_.Hooks.SetPointCode = [&](Ttabele& t, std::int32_t id, std::int32_t code, bool onlyLookup) {
            // The real work is done before the throw, so there is something to undo: a code
            // assignment in the first case, the lookup's new owik row in the second.
            const std::int32_t layer = real.SetPointCode(t, id, code, onlyLookup);
            // With failLookup false, calls that only look up pass and the assignment throws; with
            // true, the lookup itself throws.
            if (onlyLookup == c.failLookup) throw kavro::db::DbError(kavro::db::DbError::Kind::Io, "dysk pełny");
            return layer;
        };
        EXPECT_THROW(StorePoint(store_, c.record, nullptr, &t()), kavro::db::DbError);
        // Restored before the batch ends, so that EndPointStore runs with working hooks.
        store_.Hooks = real;
        EndPointStore(store_, &t());

        only(std::string("4") + (c.failLookup ? "b" : "a"));
        // Three points from SetUp plus 4a make four in the first case; 4b makes five in the
        // second. The failed point 50 is not among them.
        EXPECT_EQ(rows().size(), 3u + (c.failLookup ? 2u : 1u));
        // The move to 1, 12 was made before the failure, so finding 0, 10 shows that it was taken
        // back.
        EXPECT_EQ(verticesOf(id2), (std::vector<std::pair<double, double>>{{0, 10}}));
        EXPECT_DOUBLE_EQ(only("2").x, 0);
        EXPECT_EQ(only("2").kod, 1);
        EXPECT_EQ(owikRows(), 0);
    }
}

TEST_F(MapStoreTest, PointWithACodeUnknownToTheDictionaryCanBeMoved) {
    const std::int32_t id2 = only("2").id;
    {
        kavro::db::Table p = kavro::db::Table::open(pointFile());
        ASSERT_TRUE(p.findKey({kavro::db::Value(id2)}));
        p.edit();
        // Written straight into the table, past the store, which is how the point gets a code the
        // dictionary lacks.
        p["Kod"].setInteger(999);
        p.post();
    }
    dialogs_.queueStore(StoreButton::StoreNew);
    // An empty code leaves the point's code alone, so 999 stays and only the position changes.
    store("2", 3, 13, 1, "");
    EXPECT_EQ(only("2").kod, 999);
    EXPECT_EQ(verticesOf(id2), (std::vector<std::pair<double, double>>{{3, 13}}));
}

TEST_F(MapStoreTest, TwinPointChooserNamesTheLayers) {
    // Storing without the check creates a second point 1, which gives FindPoint two candidates.
    dialogs_.queueStore(StoreButton::NoCheck);
    store("1", 50, 50, 1, "HYD");
    store_.AskForTwinPoints = 1;
    PointRecord r = rec("1");
    // This test queues no twin choice, so the scripted chooser reports a cancel after recording
    // its rows; FindPoint must return true all the same.
    ASSERT_TRUE(FindPoint(store_, r, nullptr, &t()));
    store_.AskForTwinPoints = 0;
    ASSERT_EQ(dialogs_.twinRows.size(), 1u);
    const auto& twins = dialogs_.twinRows[0];
    ASSERT_EQ(twins.size(), 2u);
    // Reads the layer name directly from the map tables, as an independent value to compare with
    // what the chooser was given.
    auto layerName = [this](std::int32_t id) {
        kavro::db::Query q(project());
        q.exec("SELECT o.Nazwa FROM \"T1.db\" p JOIN \"T1.map/opis.db\" o ON o.Nr = p.warstwa WHERE p.Id_p = ?",
               {kavro::db::Value(id)});
        return q.next() ? q.asString(0) : std::string("<none>");
    };
    EXPECT_EQ(twins[0].layer, layerName(twins[0].id));
    EXPECT_EQ(twins[1].layer, layerName(twins[1].id));
    EXPECT_EQ(twins[0].layer, "Warstwa_zerowa");  // codes without a layer of their own lie on layer 1
    EXPECT_EQ(twins[1].code, "HYD");
}

TEST_F(MapStoreTest, CutTakesTheObjectAlongAndPasteBringsThePointsBack) {
    {
        kavro::db::Table p = kavro::db::Table::open(pointFile());
        p.setIndex("numer");
        ASSERT_TRUE(p.findKey({kavro::db::Value("3")}));
        p.edit();
        // Marks point 3 for the cut. The block closes this table before the cut begins.
        p["Ozn"].setBool(true);
        p.post();
    }
    TPolStr clipboard(root_ + "/kody.q");
    CutMarkedPoints(t(), clipboard, store_.Hooks);
    ASSERT_EQ(clipboard.Count(), 1u);
    EXPECT_EQ(rows().size(), 2u);
    // The object goes as a whole, although its other two points remain.
    EXPECT_FALSE(objectExists());

    PastePoints(t(), clipboard, store_);
    const Row back = only("3");
    EXPECT_DOUBLE_EQ(back.x, 10);
    EXPECT_EQ(back.kod, 1);
    // Both points have code 1, so the pasted one must land on the same layer as point 1.
    EXPECT_EQ(back.warstwa, only("1").warstwa);
}

}  // namespace
}  // namespace pointstore_test
