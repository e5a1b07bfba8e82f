// Sheet frames and grid objects stored on a layer: kinds, data-set rows,
// texts of new frames, and objects the layer already holds.
#include <gtest/gtest.h>

#include "core/edits/gridinsert.h"
#include "edits_fixture.h"

namespace edits_test {
namespace {

using namespace kavro::edits;

// Adds nothing to the fixture; it names the suite, and each test starts from a fresh grid map.
class GridInsert : public EditsFixture {};

// A square of side d with its lower corner at (x, y) and its label one unit inside the corner (x +
// d, y): gridSquare(0, 0, 100) puts it at (99, 1). Kind keeps its default, which is stored as "z".
GridObject gridSquare(double x, double y, double d, std::string label = "") {
    GridObject g;
    g.Vertices = {{x, y}, {x, y + d}, {x + d, y + d}, {x + d, y}};
    g.Label = std::move(label);
    g.LabelX = x + d - 1;
    g.LabelY = y + 1;
    g.LabelHeight = 2.5;
    return g;
}

TEST_F(GridInsert, FramesCrossesAndTextsAreStoredOnceAcrossRuns) {
    addLayer(5, "sekcje", "", true);
    addDataSet(5, {});
    GridObject cross;
    cross.Kind = 'w';
    // Two pairs of ends, (95,100) to (105,100) and (100,95) to (100,105), which meet at (100,100),
    // the corner both squares share.
    cross.Vertices = {{95, 100}, {105, 100}, {100, 95}, {100, 105}};
    const std::vector<GridObject> objects{gridSquare(0, 0, 100, "A.1"), gridSquare(100, 0, 100, "A.2"), cross};
    const GridInsertResult r = InsertGridObjects(t(), 5, objects, "Arial");
    ASSERT_EQ(r.Objects.size(), 3u);
    // The cross has no label, so three objects bring two texts.
    EXPECT_EQ(r.Texts.size(), 2u);
    EXPECT_EQ(r.Skipped, 0);
    EXPECT_EQ(fieldOf(mapFile("o"), r.Objects[0], "Typ").asString(), "z");
    EXPECT_EQ(fieldOf(mapFile("o"), r.Objects[2], "Typ").asString(), "w");
    for (std::int32_t id : r.Objects) EXPECT_TRUE(hasRow(dataSetFile(5), id)) << id;
    EXPECT_EQ(fieldOf(mapFile("n"), r.Texts[0], "Napis").asString(), "A.1");
    EXPECT_NEAR(fieldOf(mapFile("n"), r.Texts[0], "W").asFloat(), 2.5, 1e-9) << "the height is kept as chosen";

    // A second run adds nothing, neither objects nor texts.
    const std::int64_t objectsBefore = count(mapFile("o")), textsBefore = count(mapFile("n"));
    const GridInsertResult again = InsertGridObjects(t(), 5, objects, "Arial");
    EXPECT_TRUE(again.Objects.empty());
    EXPECT_TRUE(again.Texts.empty());
    // Skipped counts objects, not their texts: the two labels not written again do not add to the
    // 3.
    EXPECT_EQ(again.Skipped, 3);
    EXPECT_EQ(count(mapFile("o")), objectsBefore);
    EXPECT_EQ(count(mapFile("n")), textsBefore);

    // The same extent on another layer is another object.
    addLayer(6, "inna");
    // The same square was stored on layer 5 above, so the layer takes part in deciding what is
    // already there.
    EXPECT_EQ(InsertGridObjects(t(), 6, {gridSquare(0, 0, 100)}, "Arial").Objects.size(), 1u);
}

TEST_F(GridInsert, AMissingLayerIsRefusedBeforeWriting) {
    const std::int64_t before = count(mapFile("o"));
    EXPECT_THROW(InsertGridObjects(t(), 42, {gridSquare(0, 0, 10)}, "Arial"), kavro::db::DbError);
    // The count shows that the layer is checked before the object is stored, not after.
    EXPECT_EQ(count(mapFile("o")), before);
}

}  // namespace
}  // namespace edits_test
