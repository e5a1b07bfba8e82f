// What the map window stores through core/edits: a construction's points and
// line, the map's scale, the layer order, layer and folder rows, a code's
// layer.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/edits/constructionedits.h"
#include "core/edits/folderrows.h"
#include "core/edits/layerorder.h"
#include "core/edits/layerrows.h"
#include "core/edits/mapscale.h"
#include "core/edits/maptexts.h"
#include "edits_fixture.h"
#include "platform/db/testsupport/faults.h"

namespace edits_test {
namespace {

using namespace kavro::edits;
namespace faults = kavro::db::faults;

// Runs the map window's write functions on a fixture map and reads the resulting rows back field
// by field. Starting states are set through separate table handles or SQL rather than by the
// functions under test, so a fault in one does not hide in the other. The scale test works
// differently: it counts the write steps of one good change, then makes a change fail at each step
// in turn and reopens the table to see which scale was kept.
class MapWindowEdits : public EditsFixture {
protected:
    void SetUp() override {
        // Comes before the base set-up, so the table is opened with the fault hooks already in
        // place.
        faults::install();
        EditsFixture::SetUp();
        addLayer(2, "Linie");
        addLayer(3, "Dzialki", "d");
    }
    // A null field reads as off, so a false result does not tell null from a stored false.
    bool flag(std::int32_t layer, const char* field) {
        const Value v = fieldOf(mapFile("opis"), layer, field);
        return !v.isNull() && v.asBool();
    }
    // Null becomes -999, a value no test expects, so an unwritten field fails the comparison
    // instead of passing for 0.
    std::int64_t integer(std::int32_t layer, const char* field) {
        const Value v = fieldOf(mapFile("opis"), layer, field);
        return v.isNull() ? -999 : v.asInteger();
    }
    // The handle closes on return, before the function under test runs. A failed ASSERT leaves
    // only this helper, not the calling test.
    void setLayer(std::int32_t nr, const char* field, bool on) {
        Table opis = Table::open(mapFile("opis"));
        ASSERT_TRUE(opis.findKey({Value(nr)}));
        opis.edit();
        opis[field].setBool(on);
        opis.post();
    }
};

TEST_F(MapWindowEdits, AConstructionStoresItsPointsAndTheLineBetweenThem) {
    ConstructionStore c;
    // Id 0 with a number the table does not have asks for a new point; the tests below use a known
    // id or number instead.
    c.Start = ConstructionPoint{0, "K1", 30, 5};
    c.End = ConstructionPoint{0, "K2", 30, 15};
    c.Line = true;
    c.Layer = 2;
    c.LineType = 258;
    c.Colour = 12;
    const std::int64_t points = count(pointFile());
    const StoredConstruction r = StoreConstruction(t(), c);
    EXPECT_EQ(count(pointFile()), points + 2);
    EXPECT_EQ(r.StartId, idOf("K1"));
    EXPECT_EQ(r.EndId, idOf("K2"));
    ASSERT_GT(r.Line, 0);
    EXPECT_EQ(fieldOf(mapFile("o"), r.Line, "Typ").asString(), "o");
    EXPECT_EQ(fieldOf(mapFile("o"), r.Line, "Warstwa").asInteger(), 2);
    EXPECT_EQ(fieldOf(mapFile("o"), r.Line, "kolor").asInteger(), 12);
    // Both vertices refer to the new points by id, so the line hangs on the stored points rather
    // than on loose coordinates.
    EXPECT_EQ(sql("SELECT COUNT(*) FROM \"T1.map/l.db\" WHERE Id_p IN (?, ?)", {Value(r.StartId), Value(r.EndId)}), 2);
}

TEST_F(MapWindowEdits, AConstructionTakesThePointsTheMapHas) {
    // By id and by a number the table has: the line runs between the stored
    // coordinates, not the computed ones.
    ConstructionStore c;
    // The coordinates are wrong on purpose. Points 1 and 9 lie at opposite corners of the
    // fixture's grid, so a line between stored points spans 0 to 20, while the computed ones would
    // give 50 to 99.
    c.Start = ConstructionPoint{1, "", 99, 99};
    c.End = ConstructionPoint{0, "9", 50, 50};
    c.Line = true;
    c.Layer = 2;
    const std::int64_t points = count(pointFile());
    const StoredConstruction r = StoreConstruction(t(), c);
    EXPECT_EQ(count(pointFile()), points);
    EXPECT_EQ(r.StartId, 1);
    EXPECT_EQ(r.EndId, 9);
    ASSERT_GT(r.Line, 0);
    const MapExtent e = extentOf(r.Line);
    EXPECT_DOUBLE_EQ(e.MinX, 0);
    EXPECT_DOUBLE_EQ(e.MaxX, 20);
    EXPECT_DOUBLE_EQ(e.MaxY, 20);
    // No colour was set in c. Null or any other colour will do here, as long as it is not the 12
    // that the test above asks for explicitly.
    EXPECT_TRUE(fieldOf(mapFile("o"), r.Line, "kolor").isNull() ||
                fieldOf(mapFile("o"), r.Line, "kolor").asInteger() != 12);
}

TEST_F(MapWindowEdits, AConstructionWithoutItsLineStoresThePointsAlone) {
    ConstructionStore c;
    c.Start = ConstructionPoint{0, "K1", 30, 5};
    c.End = ConstructionPoint{0, "K2", 30, 15};
    c.Layer = 2;
    const std::int64_t objects = count(mapFile("o"));
    const StoredConstruction r = StoreConstruction(t(), c);
    EXPECT_GT(r.StartId, 0);
    EXPECT_GT(r.EndId, 0);
    EXPECT_EQ(r.Line, 0);
    EXPECT_EQ(count(mapFile("o")), objects);
}

TEST_F(MapWindowEdits, OneLayerIsEditableAfterwards) {
    // Two other layers start editable and the target starts hidden, so each side effect of the
    // call has something to change.
    setLayer(1, "Edytowalna", true);
    setLayer(3, "Edytowalna", true);
    setLayer(2, "Widoczna", false);
    ASSERT_TRUE(SetEditableLayer(t(), 2, true));
    EXPECT_FALSE(flag(1, "Edytowalna"));
    EXPECT_FALSE(flag(3, "Edytowalna"));
    EXPECT_TRUE(flag(2, "Edytowalna"));
    // An editable layer must also be seen and selected, so both switches are turned on with it.
    // Turning editing off again leaves the layer visible.
    EXPECT_TRUE(flag(2, "Widoczna"));
    EXPECT_TRUE(flag(2, "Wybieralna"));
    EXPECT_TRUE(flag(3, "Widoczna")) << "the others keep their other switches";

    ASSERT_TRUE(SetEditableLayer(t(), 2, false));
    EXPECT_FALSE(flag(2, "Edytowalna"));
    EXPECT_TRUE(flag(2, "Widoczna"));
}

TEST_F(MapWindowEdits, ALayerThatIsNotThereIsRefusedWithNothingWritten) {
    setLayer(1, "Edytowalna", true);
    EXPECT_FALSE(SetEditableLayer(t(), 7, true));
    // The search for the layer has to come before the others are cleared; otherwise an unknown
    // number would leave the map with no editable layer.
    EXPECT_TRUE(flag(1, "Edytowalna"));
    EXPECT_FALSE(ChangeLayerRow(t(), 7, {.Visible = false}));
    EXPECT_FALSE(ChangeFolderRow(t(), 7, {.Name = "x"}));
    EXPECT_FALSE(DeleteFolderRow(t(), 7));
}

TEST_F(MapWindowEdits, ALayerChangeWritesTheFieldsGivenAndNoOthers) {
    setLayer(2, "Wybieralna", true);
    ASSERT_TRUE(ChangeLayerRow(t(), 2, {.Visible = false, .Printable = false, .Colour = 5, .Folder = 4}));
    EXPECT_FALSE(flag(2, "Widoczna"));
    EXPECT_TRUE(flag(2, "Wybieralna"));
    // The column holds the opposite of Printable: false is stored as true.
    EXPECT_TRUE(flag(2, "print")) << "print marks a layer that is not printed";
    EXPECT_EQ(integer(2, "Kolor"), 5);
    EXPECT_EQ(integer(2, "IdFolder"), 4);
    // The second change names other fields, so the colour 5 from the first must still be there
    // afterwards.
    ASSERT_TRUE(ChangeLayerRow(t(), 2, {.LineType = 259, .Pattern = 3}));
    EXPECT_EQ(integer(2, "Typ_lini"), 259);
    EXPECT_EQ(integer(2, "wzor"), 3);
    EXPECT_EQ(integer(2, "Kolor"), 5);
}

TEST_F(MapWindowEdits, TheLayerOrderRunsFromOneWithoutGaps) {
    const struct {
        std::int32_t nr, kolej, expected;
    } rows[] = {{1, 40, 3}, {2, 7, 1}, {3, 12, 2}};
    for (const auto& r : rows) {
        Table opis = Table::open(mapFile("opis"));
        ASSERT_TRUE(opis.findKey({Value(r.nr)}));
        opis.edit();
        opis["Kolej"].setInteger(r.kolej);
        opis.post();
    }
    RenumberLayerOrder(t());
    for (const auto& r : rows) EXPECT_EQ(integer(r.nr, "Kolej"), r.expected) << "layer " << r.nr;
}

TEST_F(MapWindowEdits, ACodeKeepsTheLayerOwikHasForIt) {
    EXPECT_TRUE(AddCodeLayerRow(t(), 300, 2));
    // The first layer stored for a code wins: the call is refused, the row keeps layer 2 and no
    // second row appears.
    EXPECT_FALSE(AddCodeLayerRow(t(), 300, 3));
    EXPECT_EQ(sql("SELECT Id_w FROM \"T1.map/owik.db\" WHERE Kod = 300"), 2);
    EXPECT_EQ(sql("SELECT COUNT(*) FROM \"T1.map/owik.db\" WHERE Kod = 300"), 1);
}

TEST_F(MapWindowEdits, FolderRowsAreAddedChangedAndDeleted) {
    const std::int32_t a = AddFolderRow(t(), "Uzbrojenie", 0, 1);
    const std::int32_t b = AddFolderRow(t(), "Rastry", 0, 2);
    ASSERT_GT(a, 0);
    ASSERT_GT(b, a);
    const std::string folder = mapFile("folder");
    EXPECT_EQ(fieldOf(folder, b, "type").asString(), "2");
    // Only Parent is given, so the name must survive the change.
    ASSERT_TRUE(ChangeFolderRow(t(), b, {.Parent = a}));
    EXPECT_EQ(fieldOf(folder, b, "IdNFolder").asInteger(), a);
    EXPECT_EQ(fieldOf(folder, b, "Nazwa").asString(), "Rastry");
    ASSERT_TRUE(ChangeFolderRow(t(), a, {.Name = "Sieci"}));
    EXPECT_EQ(fieldOf(folder, a, "Nazwa").asString(), "Sieci");
    ASSERT_TRUE(DeleteFolderRow(t(), a));
    EXPECT_FALSE(hasRow(folder, a));
    // b has a as its parent by now, yet deleting a removes just that one row.
    EXPECT_TRUE(hasRow(folder, b));
}

// A disk that fills up at some step of a scale change leaves the old scale
// in memory and in the project's settings, beside the rows that the next
// opening finds (a text's box grows with the scale).
TEST_F(MapWindowEdits, AScaleChangeThatFailsLeavesTheScaleAsItWas) {
    t().MapScale = 500;
    const std::int32_t text = InsertText(t(), "a", "Arial", 5, 5, 2, 0, 2, 0, 0, false, "n");
    // A box's reach grows in step with the scale, so reach divided by scale is constant for one
    // text. If the boxes and the scale came from different states, say 500 and 1000, the result
    // would be off by a factor of two.
    const auto boxPerScale = [&] {
        return (fieldOf(mapFile("n"), text, "Max_x").asFloat() - fieldOf(mapFile("n"), text, "X").asFloat()) /
               t().MapScale;
    };
    const double k = boxPerScale();
    ASSERT_GT(k, 0);
    faults::disarm();
    faults::resetCount();
    // A run without faults, which tells how many steps there are to fail. It also leaves the scale
    // at 1000, where the loop starts.
    ChangeMapScale(t(), 1000);
    const long steps = faults::steps();
    ASSERT_EQ(t().MapScale, 1000);
    ASSERT_NEAR(boxPerScale(), k, 1e-12);
    // Each run from a fresh opening of the table.
    for (long n = 1; n <= steps; ++n) {
        SCOPED_TRACE("step " + std::to_string(n));
        const double before = t().MapScale;
        faults::arm(faults::Fault::DiskFull, n);
        bool failed = false;
        try {
            // The target alternates between 1000 and 2000, because a change to the current scale
            // writes nothing and would never reach the fault.
            ChangeMapScale(t(), before == 1000 ? 2000 : 1000);
        } catch (const kavro::db::DbError&) {
            failed = true;
        }
        // Disarmed before the checks and the reopening, so that their own file access cannot hit
        // the fault.
        faults::disarm();
        if (failed) EXPECT_EQ(t().MapScale, before);
        // The table is released before the list that handed it out, and both are made anew, so the
        // scale below comes from the stored settings and not from memory.
        table_.reset();
        list_.reset();
        table_ = list().AcquireTable("T1");
        ASSERT_TRUE(table_);
        // The exception decides which scale must be found: after a failure the old one, otherwise
        // the new one, even if a fault was armed.
        EXPECT_EQ(t().MapScale, failed ? before : (before == 1000 ? 2000 : 1000));
        EXPECT_NEAR(boxPerScale(), k, 1e-12);
    }
}

TEST_F(MapWindowEdits, TheSameScaleWritesNothing) {
    t().MapScale = 500;
    faults::resetCount();
    ChangeMapScale(t(), 500);
    EXPECT_EQ(faults::steps(), 0);
}

}  // namespace
}  // namespace edits_test
