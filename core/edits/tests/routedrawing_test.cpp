// A route drawn into the map: open objects of line type 37 on layer 1, the
// vertices bound to the points of their numbers, long lines split into
// objects that share their end vertex.
#include "core/edits/routedrawing.h"

#include "core/edits/tests/edits_fixture.h"
#include "core/store/Ttabele.h"

namespace edits_test {

class RouteDrawingTest : public EditsFixture {};

// The three lines cover a mixed line, an empty one and a line of a single vertex. As the empty one
// is skipped, ids[1] belongs to the third line, not the second.
TEST_F(RouteDrawingTest, LinesBecomeOpenObjectsBoundToTheirPoints) {
    // Point "5" is at (10, 10), "k9" is no point of the table.
    const kavro::edits::RouteLine lines[] = {{{"5", 10, 10}, {"", 12, 14}, {"k9", 30, 30}}, {}, {{"1", 0, 0}}};
    const std::vector<std::int32_t> ids = kavro::edits::StoreRouteDrawing(t(), lines);
    ASSERT_EQ(ids.size(), 2u);  // the empty line gives no object
    for (std::int32_t id : ids) {
        EXPECT_EQ(fieldOf(mapFile("o"), id, "Typ").asString(), "o");
        EXPECT_EQ(fieldOf(mapFile("o"), id, "Warstwa").asInteger(), 1);
        EXPECT_EQ(fieldOf(mapFile("o"), id, "Typ_l").asInteger(), 37);
    }
    ASSERT_TRUE(t().LoadObject(ids[0], objectId(ids[0]), 'o'));
    ASSERT_EQ(t().VertexCount, 3);
    EXPECT_EQ(t().Vertices[0].PointId, 5);
    // A vertex without a number and one whose number is not in the table both get -1. They keep
    // their place in the line with their own coordinates.
    EXPECT_EQ(t().Vertices[1].PointId, -1);
    EXPECT_EQ(t().Vertices[2].PointId, -1);
    EXPECT_DOUBLE_EQ(t().Vertices[1].X, 12);
    EXPECT_DOUBLE_EQ(t().Vertices[1].Y, 14);
    ASSERT_TRUE(t().LoadObject(ids[1], objectId(ids[1]), 'o'));
    ASSERT_EQ(t().VertexCount, 1);
    EXPECT_EQ(t().Vertices[0].PointId, 1);
}

TEST_F(RouteDrawingTest, LongLinesSplitIntoObjectsSharingTheirEnds) {
    const int max = Ttabele::MaxVertices;
    struct Case {
        int vertices;
        std::vector<int> objects;  // vertices of each object
    };
    // Neighbouring objects share a vertex, so each object after the first adds at most max - 1 new
    // ones. With 2 * max vertices, two full objects cover 2 * max - 1, and the one left over is
    // stored with the shared vertex before it as an object of 2.
    const Case cases[] = {
        {max, {max}},
        {max + 1, {max, 2}},
        {2 * max - 1, {max, max}},
        {2 * max, {max, max, 2}},
    };
    for (const Case& c : cases) {
        kavro::edits::RouteLine line;
        // X equals the vertex's index, so a coordinate read back tells which vertex of the line it
        // was.
        for (int i = 0; i < c.vertices; ++i) line.push_back({"", 1.0 * i, 0.5 * i});
        const std::vector<std::int32_t> ids = kavro::edits::StoreRouteDrawing(t(), {&line, 1});
        ASSERT_EQ(ids.size(), c.objects.size()) << c.vertices;
        // Carries the X of the last vertex of one object to the check of the next one's first
        // vertex. After the loop it must be the line's last index, so no vertex is lost at the
        // end.
        double nextX = 0;
        for (std::size_t k = 0; k < ids.size(); ++k) {
            ASSERT_TRUE(t().LoadObject(ids[k], objectId(ids[k]), 'o'));
            EXPECT_EQ(t().VertexCount, c.objects[k]) << c.vertices << " object " << k;
            EXPECT_DOUBLE_EQ(t().Vertices[0].X, nextX) << c.vertices << " object " << k;
            nextX = t().Vertices[t().VertexCount - 1].X;
        }
        EXPECT_DOUBLE_EQ(nextX, c.vertices - 1.0);
    }
}

TEST_F(RouteDrawingTest, ATableWithoutLayerOneIsRefusedWholly) {
    {
        // The inner block closes this second handle on the layer table before the drawing is
        // stored.
        Table opis = t().Opis.openAnother(OpenMode::Shared);
        ASSERT_TRUE(opis.findKey({Value(1)}));
        opis.deleteRow();
    }
    const std::int64_t before = count(mapFile("o"));
    const kavro::edits::RouteLine lines[] = {{{"1", 0, 0}, {"2", 0, 10}}};
    EXPECT_THROW(kavro::edits::StoreRouteDrawing(t(), lines), DbError);
    EXPECT_EQ(count(mapFile("o")), before);
    checkConsistency_ = false;
}

}  // namespace edits_test
