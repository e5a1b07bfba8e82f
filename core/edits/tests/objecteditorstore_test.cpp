// The object editor's reads and writes: an object back under its own id on
// the same points, the kinds it keeps and refuses, the offset's helper
// points, and the old points of a renumbering that only go when unused.
#include "core/edits/elementstyles.h"
#include "core/edits/objecteditorstore.h"

#include <gtest/gtest.h>

#include "edits_fixture.h"

namespace edits_test {
namespace {

using namespace kavro::edits;

// Takes objects out with LoadEditorObject and puts them back with StoreEditorObject, then checks
// the point functions behind offsets and renumbering. The round trips store the vertices just as
// they were loaded, with their point ids, which lets an object return to the same points under its
// own id. Kinds, layers and marks are read straight from the tables, while chains and closure are
// checked by loading the object again.
class ObjectEditorStore : public EditsFixture {
protected:
    std::vector<EditorVertex> vertices(const EditorObject& o) { return o.Vertices; }
    std::string typOf(std::int32_t idO) { return fieldOf(mapFile("o"), idO, "Typ").asString(); }
    // Point ids of the object's chain in order.
    std::vector<std::int32_t> chainPoints(std::int32_t idO) {
        // The last argument is the largest number of vertices the load accepts; the rings here
        // stay far below it.
        const EditorObject o = LoadEditorObject(t(), idO, 5116);
        std::vector<std::int32_t> ids;
        for (const EditorVertex& v : o.Vertices) ids.push_back(v.Id_p);
        return ids;
    }
};

TEST_F(ObjectEditorStore, AClosedObjectGoesBackUnderItsIdOnItsPoints) {
    const std::int32_t idO = ring('z', {1, 2, 5, 4});
    const std::int64_t points = count(pointFile());
    const EditorObject o = LoadEditorObject(t(), idO, 5116);
    ASSERT_EQ(o.State, EditorObject::Status::Loaded);
    EXPECT_TRUE(o.Closed);
    EXPECT_EQ(o.Kind, 'z');
    ASSERT_EQ(o.Vertices.size(), 4u) << "no repeated first vertex";
    EXPECT_EQ(o.Vertices[2].Number, "5");
    addLayer(2, "Druga");
    sql("UPDATE \"T1.map/opis.db\" SET Edytowalna = 1 WHERE Nr = 2");
    EXPECT_EQ(StoreEditorObject(t(), idO, 2, 'z', true, o.Vertices), idO);
    EXPECT_EQ(count(pointFile()), points) << "no new points";
    EXPECT_EQ(typOf(idO), "z");
    EXPECT_EQ(fieldOf(mapFile("o"), idO, "Warstwa").asInteger(), 2) << "moved to the target layer";
    EXPECT_EQ(chainPoints(idO), (std::vector<std::int32_t>{1, 2, 5, 4}));
    // The old row was replaced, not joined by a second one.
    EXPECT_EQ(count(mapFile("o")), 1);
}

TEST_F(ObjectEditorStore, CurvesAndContoursKeepTheirKindOpenOrClosed) {
    struct Case {
        char letter;
        bool closed;
        const char* typ;
    };
    // 'b' ignores whether the shape is closed, a closed 'h' is stored as 'H', and 'o' and 'z'
    // follow the closed flag rather than the letter passed: a closed 'o' becomes 'z' and an open
    // 'z' becomes 'o'.
    for (const Case c : {Case{'b', false, "b"}, Case{'b', true, "b"}, Case{'h', false, "h"}, Case{'h', true, "H"},
                         Case{'o', true, "z"}, Case{'z', false, "o"}}) {
        SCOPED_TRACE(std::string(1, c.letter) + (c.closed ? " closed" : " open"));
        // The object starts as 'o' in each case, so the kind found afterwards comes from the store
        // call and not from the old row.
        const std::int32_t idO = ring('o', {1, 2, 5});
        const std::vector<EditorVertex> v = LoadEditorObject(t(), idO, 5116).Vertices;
        ASSERT_EQ(StoreEditorObject(t(), idO, 1, c.letter, c.closed, v), idO);
        EXPECT_EQ(typOf(idO), c.typ);
        const EditorObject back = LoadEditorObject(t(), idO, 5116);
        ASSERT_EQ(back.State, EditorObject::Status::Loaded);
        EXPECT_EQ(back.Closed, c.closed);
        EXPECT_EQ(back.Vertices.size(), 3u);
        // Stored once more, as the editor does on a second save.
        EXPECT_EQ(StoreEditorObject(t(), idO, 1, back.Kind, back.Closed, back.Vertices), idO);
        EXPECT_EQ(typOf(idO), c.typ);
    }
}

TEST_F(ObjectEditorStore, ShapesWithoutEditableVerticesAreRefused) {
    const std::int32_t circle = store('e', {at(5), free(15, 10)});
    EXPECT_EQ(LoadEditorObject(t(), circle, 5116).State, EditorObject::Status::Refused);
    EXPECT_EQ(LoadEditorObject(t(), 999, 5116).State, EditorObject::Status::Missing);
    const std::int32_t big = ring('z', {1, 2, 3, 6, 5});
    // Five vertices against a limit of 4.
    EXPECT_EQ(LoadEditorObject(t(), big, 4).State, EditorObject::Status::TooLarge);
    // The vertices are loaded with a limit of 10 and are valid, so it is the kind 'e' that gets
    // refused.
    EXPECT_THROW(StoreEditorObject(t(), big, 1, 'e', false, LoadEditorObject(t(), big, 10).Vertices), DbError);
}

TEST_F(ObjectEditorStore, HelperObjectStandsOnNewHelperPoints) {
    const std::vector<std::pair<double, double>> pts{{0, 1}, {10, 1}};
    const HelperObject h = StoreHelperObject(t(), 1, false, pts);
    ASSERT_EQ(h.Points.size(), 2u);
    for (std::int32_t id : h.Points) {
        // The number is built from the row's own id, so it can only be written once that id is
        // known: id 12 is numbered "@12".
        EXPECT_EQ(fieldOf(pointFile(), id, "Numer").asString(), "@" + std::to_string(id));
        EXPECT_EQ(fieldOf(pointFile(), id, "pomoc").asInteger(), HelperPointMark);
    }
    EXPECT_EQ(typOf(h.IdO), "o");
    const EditorObject back = LoadEditorObject(t(), h.IdO, 5116);
    ASSERT_EQ(back.Vertices.size(), 2u);
    EXPECT_DOUBLE_EQ(back.Vertices[1].X, 10);
    EXPECT_DOUBLE_EQ(back.Vertices[1].Y, 1);
}

TEST_F(ObjectEditorStore, OnlyUnusedOldPointsAreDeletedAndOtherMarksStay) {
    sql("UPDATE \"T1.db\" SET Ozn = 1 WHERE Id_p = 9");
    // Makes point 1 a vertex, while point 3 stays unused; that difference decides which of the two
    // may be deleted.
    ring('o', {1, 2});
    // A number that no point has is passed over without an error.
    const std::vector<std::int32_t> old = PointsNumbered(t(), {"1", "3", "nope"});
    EXPECT_EQ(old, (std::vector<std::int32_t>{1, 3}));
    MarkPoints(t(), old);
    // MarkPoints adds its marks without clearing those already there.
    EXPECT_TRUE(fieldOf(pointFile(), 9, "Ozn").asBool()) << "the user's own mark";
    EXPECT_TRUE(fieldOf(pointFile(), 3, "Ozn").asBool());
    // The answer lists the points really deleted, so point 1, which was asked for but is still in
    // use, is not in it.
    EXPECT_EQ(DeletePointsNotInUse(t(), old), (std::vector<std::int32_t>{3}));
    EXPECT_TRUE(hasPoint(1)) << "a vertex still uses it";
    EXPECT_FALSE(hasPoint(3));
}

TEST_F(ObjectEditorStore, EditableLayersInTableOrderWithTheirKinds) {
    addLayer(2, "Dzialki", "d");
    addLayer(3, "Budynki", "b");
    // Sets the switch on every layer at once, which turns it off for the fixture's layer 1; the
    // list must then hold just 2 and 3.
    sql("UPDATE \"T1.map/opis.db\" SET Edytowalna = (Nr >= 2)");
    const std::vector<EditableLayer> l = EditableLayers(t());
    ASSERT_EQ(l.size(), 2u);
    EXPECT_EQ(l[0].Nr, 2);
    EXPECT_EQ(l[0].Kind, 'd');
    EXPECT_EQ(l[1].Name, "Budynki");
}

}  // namespace
}  // namespace edits_test
