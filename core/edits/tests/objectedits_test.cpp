// Joining, closing and splitting objects: the geometry that comes out, the
// attributes it takes, and that the pieces go only when the result stands.
#include "core/edits/objectedits.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "edits_fixture.h"

namespace edits_test {
namespace {

using namespace kavro::edits;
using Status = JoinResult::Status;

struct Shape {
    std::string typ;
    std::vector<VertexEntry> v;  // l rows in chain order
    // Starts at a value no chain row can hold, so a missing object, a missing first row or a chain
    // that runs off the table's end can't pass for 0 (open) or for the first row's number
    // (closed).
    std::int32_t lastNext = -7;
};

// The helpers open the o and l tables themselves and read the rows back, so the checks look at
// what was stored and not at the entries still held by t().
class ObjectEdits : public EditsFixture {
protected:
    // Looks the object up in o, takes the number of its first vertex row from Id and follows the
    // chain in l. An empty typ in the result means that the object is gone; an empty v means that
    // its first row wasn't found.
    Shape shapeOf(std::int32_t idO) {
        Shape s;
        Table o = Table::open(mapFile("o"), OpenMode::ReadOnly);
        if (!o.findKey({Value(idO)})) return s;
        s.typ = o["Typ"].asString();
        const std::int64_t first = o["Id"].asInteger();
        Table l = Table::open(mapFile("l"), OpenMode::ReadOnly);
        if (!l.findKey({Value(first)})) return s;
        // No end condition here: the loop leaves through the break at the chain's end or at the
        // end of the table. With first = 12 and three vertices it reads rows 12, 13 and 14, whose
        // Next fields are 13, 14 and then 0 or 12.
        for (std::int64_t expect = first;; ++expect) {
            EXPECT_EQ(l.rowId(), expect) << "chain rows are consecutive";
            s.v.push_back({static_cast<std::int32_t>(l["Id_p"].asInteger()), l["X"].asFloat(), l["Y"].asFloat(), 0});
            const std::int64_t next = l["Next"].asInteger();
            // Two endings count: 0 ends an open chain, and the number of the first row closes a
            // ring. The value is kept in lastNext so that a test can tell them apart.
            if (next == 0 || next == first) {
                s.lastNext = static_cast<std::int32_t>(next);
                break;
            }
            // The link has to name the row right behind, because the walk steps with next() and
            // doesn't look the number up. A wrong link is reported, but reading goes on in table
            // order.
            EXPECT_EQ(next, expect + 1);
            l.next();
            if (l.eof()) break;
        }
        return s;
    }
    // Ids come back in table order. Several tests take the last one, or those past an earlier
    // count, as the newest, so they depend on new objects being added at the end. hasCurrent
    // covers an empty table.
    std::vector<std::int32_t> objectsOfType(const std::string& typ) {
        std::vector<std::int32_t> ids;
        Table o = Table::open(mapFile("o"), OpenMode::ReadOnly);
        for (o.first(); o.hasCurrent();) {
            if (o["Typ"].asString() == typ) ids.push_back(static_cast<std::int32_t>(o.rowId()));
            o.next();
            if (o.eof()) break;
        }
        return ids;
    }
    // The two ends of a line l from its box, in a canonical order.
    std::vector<std::pair<double, double>> lineEnds(std::int32_t idO) {
        const MapExtent e = extentOf(idO);
        std::vector<std::pair<double, double>> ends;
        // A box has two diagonals, and the Id field of a line l tells which one is meant: nonzero
        // for the one from low X, low Y to high X, high Y, and 0 for the other. A line from (1, 1)
        // to (2, 0) has the box 1..2 by 0..1 and Id 0, which gives back (1, 1) and (2, 0).
        if (objectId(idO) != 0)
            ends = {{e.MinX, e.MinY}, {e.MaxX, e.MaxY}};
        else
            ends = {{e.MinX, e.MaxY}, {e.MaxX, e.MinY}};
        std::sort(ends.begin(), ends.end());
        return ends;
    }
    // Drops the point numbers, so that a chain read back can be compared by geometry alone.
    static std::vector<std::pair<double, double>> xy(const std::vector<VertexEntry>& v) {
        std::vector<std::pair<double, double>> out;
        for (const VertexEntry& e : v) out.emplace_back(e.X, e.Y);
        return out;
    }
    // The ring as a sequence starting at its smallest vertex, in either direction.
    static std::vector<std::pair<double, double>> canonicalRing(std::vector<std::pair<double, double>> r) {
        // Rotating to the smallest vertex removes the choice of start. It needs that vertex to
        // occur once; with two equal smallest vertices the start would again depend on the input
        // order.
        const auto rot = [](std::vector<std::pair<double, double>> v) {
            std::rotate(v.begin(), std::min_element(v.begin(), v.end()), v.end());
            return v;
        };
        // Both directions are rotated and the smaller sequence wins. The ring A, B, C with A
        // smallest gives A, B, C one way and A, C, B the other, so either input ends in the same
        // result.
        std::vector<std::pair<double, double>> a = rot(r);
        std::reverse(r.begin(), r.end());
        std::vector<std::pair<double, double>> b = rot(r);
        return std::min(a, b);
    }
    // Stores one line and returns the last l of the table as its id, since the id isn't taken from
    // StoreObject.
    std::int32_t line(double x1, double y1, double x2, double y2, std::int32_t layer = 1) {
        // L takes VertexCount sides, the last one ending at the entry behind.
        t().Vertices[0] = free(x1, y1);
        t().Vertices[1] = free(x2, y2);
        t().VertexCount = 1;
        double area = 0;
        t().StoreObject(-1, layer, 257, 'L', false, area);
        return objectsOfType("l").back();
    }
    void setObject(std::int32_t idO, const std::string& field, std::int64_t v) {
        Table o = Table::open(mapFile("o"));
        // The row has to be found before edit(), which works on the current row. A failed ASSERT
        // leaves this helper only; the calling test runs on.
        ASSERT_TRUE(o.findKey({Value(idO)}));
        o.edit();
        o[field].setInteger(v);
        o.post();
    }
};

// A ring of n vertices has n sides and an open object n - 1, so the same four points give 4 lines
// as z and 3 as o, and two points give a single line.
TEST_F(ObjectEdits, SplittingGivesOneLinePerSideAndKeepsThePoints) {
    struct Case {
        char typ;
        std::vector<std::int32_t> points;
        int lines;
    };
    for (const Case& c : {Case{'z', {1, 3, 9, 7}, 4}, Case{'o', {1, 3, 9, 7}, 3}, Case{'o', {1, 5}, 1}}) {
        SCOPED_TRACE(std::string(1, c.typ) + std::to_string(c.points.size()));
        std::vector<VertexEntry> e;
        for (std::int32_t p : c.points) e.push_back(at(p));
        const std::int32_t idO = store(c.typ, e, 2);
        // Differs from the 257 that the line helper writes, so a side given a fixed line type
        // instead of the object's own would be noticed.
        setObject(idO, "Typ_l", 300);
        // Lines of the earlier cases stay in the map, so the new ones are those from this index
        // on. The second case starts four higher than the first.
        const std::size_t before = objectsOfType("l").size();

        ASSERT_EQ(SplitIntoSides(t(), idO), c.lines);

        EXPECT_FALSE(hasObject(idO));
        const std::vector<std::int32_t> lines = objectsOfType("l");
        ASSERT_EQ(lines.size(), before + static_cast<std::size_t>(c.lines));
        for (int k = 0; k < c.lines; ++k) {
            const std::int32_t l = lines[before + static_cast<std::size_t>(k)];
            const VertexEntry a = at(c.points[static_cast<std::size_t>(k)]);
            // The modulo matters for the ring alone: its side 3 runs from point 3 to 4 % 4 = 0,
            // back to the start. An open object stops at side 2, whose end is point 3.
            const VertexEntry b = at(c.points[static_cast<std::size_t>(k + 1) % c.points.size()]);
            std::vector<std::pair<double, double>> want{{a.X, a.Y}, {b.X, b.Y}};
            // lineEnds returns its ends sorted, so the wanted pair is sorted too and the direction
            // of a side plays no part.
            std::sort(want.begin(), want.end());
            EXPECT_EQ(lineEnds(l), want) << "side " << k;
            EXPECT_EQ(fieldOf(mapFile("o"), l, "Warstwa").asInteger(), 2);
            EXPECT_EQ(fieldOf(mapFile("o"), l, "Typ_l").asInteger(), 300);
        }
        // The points belong to the map and not to the object, so they have to outlive it.
        for (std::int32_t p : c.points) EXPECT_TRUE(hasPoint(p));
    }
    // An unknown id is answered with 0 sides, the same answer as for a type that can't be split.
    EXPECT_EQ(SplitIntoSides(t(), 9999), 0);
    const std::int32_t l = line(0, 0, 5, 5);
    EXPECT_EQ(SplitIntoSides(t(), l), 0) << "only o and z split";
    // A refused split must leave the object in place; returning 0 after deleting it would lose
    // data.
    EXPECT_TRUE(hasObject(l));
}

TEST_F(ObjectEdits, SplitPiecesJoinBackIntoTheOriginalGeometry) {
    for (char typ : {'z', 'o'}) {
        SCOPED_TRACE(std::string(1, typ));
        // Mixes three map points with a free vertex. 12.5 and 3.25 are exact in binary, so the
        // coordinates can be compared with == after the round trip.
        const std::vector<VertexEntry> e{at(1), at(3), at(9), free(12.5, 3.25)};
        const std::int32_t idO = store(typ, e);
        const std::vector<std::int32_t> before = objectsOfType("l");
        ASSERT_EQ(SplitIntoSides(t(), idO), typ == 'z' ? 4 : 3);
        std::vector<ElementRef> pieces;
        // The pieces are the lines that weren't there before the split, whatever else the map
        // holds.
        for (std::int32_t l : objectsOfType("l"))
            if (std::find(before.begin(), before.end(), l) == before.end()) pieces.push_back({'l', l});

        const JoinResult r = JoinObjects(t(), pieces, 1);
        ASSERT_EQ(r.State, Status::Joined);
        EXPECT_EQ(r.Kind, typ);
        const Shape s = shapeOf(r.IdO);
        EXPECT_EQ(s.typ, std::string(1, typ));
        ASSERT_EQ(s.v.size(), e.size());
        if (typ == 'z') {
            // In a closed object the last row points to the first one, whose number is the Id
            // field of the object's own row.
            EXPECT_EQ(s.lastNext, objectId(r.IdO));
            EXPECT_EQ(canonicalRing(xy(s.v)), canonicalRing(xy(e)));
        } else {
            EXPECT_EQ(s.lastNext, 0);
            std::vector<std::pair<double, double>> got = xy(s.v), want = xy(e);
            // An open chain may come back from either end. The two ends differ, so looking at the
            // first vertex is enough to know whether to turn it round.
            if (got.front() != want.front()) std::reverse(got.begin(), got.end());
            EXPECT_EQ(got, want);
        }
        for (const ElementRef& p : pieces) EXPECT_FALSE(hasObject(p.Id));
        // The free vertex lies within the range of the map points, so the box must span 0 to 20 on
        // both axes again, built up from lines whose own boxes are smaller.
        const MapExtent box = extentOf(r.IdO);
        EXPECT_EQ(box.MinX, 0);
        EXPECT_EQ(box.MaxX, 20);
        EXPECT_EQ(box.MinY, 0);
        EXPECT_EQ(box.MaxY, 20);
    }
}

TEST_F(ObjectEdits, SharedPointsAndNearEndsDecideTheResultKind) {
    struct Case {
        const char* name;
        std::vector<std::vector<VertexEntry>> opens;  // o pieces
        std::vector<std::array<double, 4>> lines;     // l pieces
        char kind;
        // Rows expected in l. A chain stores a shared vertex once: 2 + 3 - 1 = 4 for the first
        // case, and a ring loses both meeting points: 3 + 3 - 2 = 4. A multi-line has two rows for
        // each side, so two sides give 4 and three give 6.
        std::size_t rows;
    };
    // The cases fix the limits of joining. Ends 5e-6 apart count as one and ends 2e-5 apart don't,
    // so the tolerance lies between. Two pieces that both start at point 5 need one of them turned
    // round. Three lines at one end can't form a single chain, so they fall to w like pieces that
    // don't touch.
    const std::vector<Case> cases{
        {"two open objects sharing point 5", {{at(1), at(5)}, {at(5), at(9), at(6)}}, {}, 'o', 4},
        {"shared point met at both starts", {{at(5), at(1)}, {at(5), at(9)}}, {}, 'o', 3},
        {"pieces that form a ring", {{at(1), at(3), at(9)}, {at(9), at(7), at(1)}}, {}, 'z', 4},
        {"lines whose free ends lie 5e-6 apart", {}, {{{0, 0, 1, 1}}, {{1.000005, 1, 2, 0}}}, 'o', 3},
        {"lines whose free ends lie 2e-5 apart", {}, {{{0, 0, 1, 1}}, {{1.00002, 1, 2, 0}}}, 'w', 4},
        {"three lines meeting at one end", {}, {{{0, 0, 1, 1}}, {{1, 1, 2, 0}}, {{1, 1, 1, 3}}}, 'w', 6},
        {"pieces apart make a multi-line", {{at(1), at(5)}}, {{{40, 10, 30, 30}}}, 'w', 4},
    };
    std::int32_t branchId = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<ElementRef> pieces;
        for (const auto& o : c.opens) pieces.push_back({'o', store('o', o)});
        for (const auto& l : c.lines) pieces.push_back({'l', line(l[0], l[1], l[2], l[3])});
        const JoinResult r = JoinObjects(t(), pieces, 1);
        ASSERT_EQ(r.State, Status::Joined);
        EXPECT_EQ(r.Kind, c.kind);
        const Shape s = shapeOf(r.IdO);
        EXPECT_EQ(s.typ, std::string(1, c.kind));
        EXPECT_EQ(s.v.size(), c.rows);
        if (c.kind == 'o') {
            // A shared point appears once, as an inner vertex.
            std::vector<std::int32_t> ids;
            // Vertices without a positive point number are left out, since equal values there
            // wouldn't mean a repeated point.
            for (const VertexEntry& v : s.v)
                if (v.PointId > 0) ids.push_back(v.PointId);
            std::vector<std::int32_t> unique = ids;
            std::sort(unique.begin(), unique.end());
            unique.erase(std::unique(unique.begin(), unique.end()), unique.end());
            EXPECT_EQ(unique.size(), ids.size());
        }
        for (const ElementRef& p : pieces) EXPECT_FALSE(hasObject(p.Id));
        // One case alone has three lines, the branch; its id is kept because its sides are checked
        // after the loop.
        if (c.lines.size() == 3) branchId = r.IdO;
    }
    // The branch: each of its three sides once.
    const Shape branch = shapeOf(branchId);
    ASSERT_EQ(branch.v.size(), 6u);
    std::vector<std::vector<std::pair<double, double>>> sides;
    // Rows 0-1, 2-3 and 4-5 are the ends of one side each. Ends are sorted within a side and then
    // the sides among themselves, so neither direction nor order of storage matters.
    for (std::size_t k = 0; k < 6; k += 2) {
        std::vector<std::pair<double, double>> s{{branch.v[k].X, branch.v[k].Y}, {branch.v[k + 1].X, branch.v[k + 1].Y}};
        std::sort(s.begin(), s.end());
        sides.push_back(s);
    }
    std::sort(sides.begin(), sides.end());
    const std::vector<std::vector<std::pair<double, double>>> want{
        {{0, 0}, {1, 1}}, {{1, 1}, {1, 3}}, {{1, 1}, {2, 0}}};
    EXPECT_EQ(sides, want);
}

TEST_F(ObjectEdits, TheResultTakesCommonAttributesOrTheirResets) {
    // Layers 3 and 4 both take objects here and each gets its data set. The row check at the end
    // of the loop reads the one of layer 3.
    addLayer(3, "C", "", true, false);
    addDataSet(3, {});
    addLayer(4, "D", "", true, false);
    addDataSet(4, {});
    struct Case {
        const char* name;
        std::int32_t layer2, lineType2, colour2;
        // A value shared by both pieces is kept. Where they differ, the layer becomes the one
        // passed to JoinObjects, here 3, the line type becomes 0 and the colour -1. Each case
        // after the first changes one attribute, so a reset that spread to another would show.
        std::int32_t layer, lineType, colour;
    };
    for (const Case& c : {Case{"all alike", 2, 257, 5, 2, 257, 5}, Case{"layers differ", 4, 257, 5, 3, 257, 5},
                          Case{"line types differ", 2, 300, 5, 2, 0, 5}, Case{"colours differ", 2, 257, 9, 2, 257, -1}}) {
        SCOPED_TRACE(c.name);
        const std::int32_t a = store('o', {at(1), at(2)}, 2);
        const std::int32_t b = store('o', {at(2), at(3)}, c.layer2);
        setObject(a, "kolor", 5);
        setObject(b, "kolor", c.colour2);
        // Object a keeps the line type that store gave it, 257, which is why that number stands
        // for "alike" in the table above.
        setObject(b, "Typ_l", c.lineType2);
        const JoinResult r = JoinObjects(t(), {{'o', a}, {'o', b}}, 3);
        ASSERT_EQ(r.State, Status::Joined);
        EXPECT_EQ(r.Layer, c.layer);
        EXPECT_EQ(fieldOf(mapFile("o"), r.IdO, "Warstwa").asInteger(), c.layer);
        EXPECT_EQ(fieldOf(mapFile("o"), r.IdO, "Typ_l").asInteger(), c.lineType);
        EXPECT_EQ(fieldOf(mapFile("o"), r.IdO, "kolor").asInteger(), c.colour);
        // Checks both ways: the row must be in the data set when the result went to layer 3 and
        // must be absent when it stayed on layer 2.
        EXPECT_EQ(hasRow(dataSetFile(3), r.IdO), c.layer == 3) << "the object data set of the result's layer";
    }
}

// The question is asked once per piece with its layer, only when the walk
// stands and before anything is written; the pieces it keeps stay whole.
TEST_F(ObjectEdits, JoinAsksForEachPieceBeforeWriting) {
    // The three pieces form one chain through points 2 and 3. Their layers 2, 3, 2 differ from the
    // 1 passed to the join, so the question is seen to carry the layer of the piece itself.
    const std::int32_t a = store('o', {at(1), at(2)}, 2);
    const std::int32_t b = store('o', {at(2), at(3)}, 3);
    const std::int32_t c = store('o', {at(3), at(4)}, 2);
    const std::int64_t vertices = count(mapFile("l"));
    std::vector<std::pair<std::int32_t, std::int32_t>> asked;
    const JoinResult r = JoinObjects(t(), {{'o', a}, {'o', b}, {'o', c}}, 1,
                                     [&](const ElementRef& piece, std::int32_t layer) {
                                         EXPECT_EQ(count(mapFile("l")), vertices) << "nothing written yet";
                                         asked.emplace_back(piece.Id, layer);
                                         // Answering false keeps b out of the deletion but not out
                                         // of the join.
                                         return piece.Id != b;
                                     });
    ASSERT_EQ(r.State, Status::Joined);
    EXPECT_EQ((std::vector<std::pair<std::int32_t, std::int32_t>>{{a, 2}, {b, 3}, {c, 2}}), asked);
    ASSERT_EQ(r.Deleted.size(), 2u);
    EXPECT_EQ(r.Deleted[0].Id, a);
    EXPECT_EQ(r.Deleted[1].Id, c);
    EXPECT_FALSE(hasObject(a));
    EXPECT_FALSE(hasObject(c));
    EXPECT_EQ(shapeOf(b).v.size(), 2u) << "the kept piece keeps its chain";
    // Three pieces of two vertices sharing two points give 6 - 2 = 4, so b's side is part of the
    // result although b itself is still there.
    EXPECT_EQ(shapeOf(r.IdO).v.size(), 4u);

    // A walk that fails asks nothing.
    const std::int32_t d = store('o', {at(5), at(6)});
    // A closed object is no piece for joining, which leaves d alone and ends the call before the
    // callback is reached.
    const std::int32_t e = store('z', {at(7), at(8), at(9)});
    const JoinResult none = JoinObjects(t(), {{'o', d}, {'z', e}}, 1, [&](const ElementRef&, std::int32_t) {
        ADD_FAILURE() << "one piece: no question";
        return true;
    });
    EXPECT_EQ(none.State, Status::OnePiece);
}

TEST_F(ObjectEdits, TooFewPiecesWriteNothing) {
    const std::int32_t o = store('o', {at(1), at(2)});
    const std::int32_t z = store('z', {at(4), at(5), at(8)});
    const std::int64_t rows = count(mapFile("o")), vertices = count(mapFile("l"));
    // A closed object, a point and a kind n: none of them can be joined, so not even one piece is
    // left.
    JoinResult r = JoinObjects(t(), {{'z', z}, {'p', 1}, {'n', 4}}, 1);
    EXPECT_EQ(r.State, Status::NoPieces);
    // The same object given twice, once with an upper-case kind, counts as one piece and comes
    // back with the kind in lower case. Counting it twice would join an object to itself.
    r = JoinObjects(t(), {{'z', z}, {'O', o}, {'o', o}}, 1);
    EXPECT_EQ(r.State, Status::OnePiece);
    ASSERT_EQ(r.Pieces.size(), 1u);
    EXPECT_EQ(r.Pieces[0].Kind, 'o');
    // Both refusals above must leave the tables as they were, for objects as well as for vertices.
    EXPECT_EQ(count(mapFile("o")), rows);
    EXPECT_EQ(count(mapFile("l")), vertices);
}

TEST_F(ObjectEdits, LongChainsSurviveAJoinWhole) {
    // Two open objects of 3000 vertices each, end to end: 5999 vertices.
    std::vector<VertexEntry> a, b;
    for (int k = 0; k < 3000; ++k) a.push_back(free(k * 0.5, 100));
    // Starts where a ends: its last vertex is 2999 * 0.5 = 1499.5 at height 100, and k = 0 gives
    // the same pair here. The steps of 0.5 are exact, so the two ends agree to the last bit.
    for (int k = 0; k < 3000; ++k) b.push_back(free(1499.5 + k * 0.5, 100 + (k % 2)));
    const std::int32_t ia = store('o', a), ib = store('o', b);
    // The second half is passed first, so the order of the chain has to come from the ends and not
    // from the list.
    const JoinResult r = JoinObjects(t(), {{'o', ib}, {'o', ia}}, 1);
    ASSERT_EQ(r.State, Status::Joined);
    EXPECT_EQ(r.Kind, 'o');
    const Shape s = shapeOf(r.IdO);
    ASSERT_EQ(s.v.size(), 5999u);
    std::vector<std::pair<double, double>> want = xy(a), got = xy(s.v);
    // Begins at 1 because b's first vertex is a's last one, which the joined chain holds once.
    for (std::size_t k = 1; k < b.size(); ++k) want.emplace_back(b[k].X, b[k].Y);
    if (got.front() != want.front()) std::reverse(got.begin(), got.end());
    EXPECT_EQ(got, want);
    EXPECT_FALSE(hasObject(ia));
    EXPECT_FALSE(hasObject(ib));
}

// Closing adds no vertex: the three rows stay, the type becomes z and the last row's link changes
// from 0 to the first row.
TEST_F(ObjectEdits, ClosingAnOpenObjectPointsItsLastRowBack) {
    const std::int32_t o = store('o', {at(1), at(3), at(9)});
    ASSERT_TRUE(CloseOpenObject(t(), o));
    Shape s = shapeOf(o);
    EXPECT_EQ(s.typ, "z");
    EXPECT_EQ(s.v.size(), 3u);
    EXPECT_EQ(s.lastNext, objectId(o));

    // A chain that already points back: only the type changes.
    const std::int32_t z = store('z', {at(4), at(5), at(8)});
    // Makes an object whose type says open while its chain is already closed. The row is edited
    // here directly because setObject writes integers only. The table is closed again before the
    // call.
    Table ob = Table::open(mapFile("o"));
    ASSERT_TRUE(ob.findKey({Value(z)}));
    ob.edit();
    ob["Typ"].setString("o");
    ob.post();
    ob.close();
    const std::int64_t vertices = count(mapFile("l"));
    ASSERT_TRUE(CloseOpenObject(t(), z));
    s = shapeOf(z);
    EXPECT_EQ(s.typ, "z");
    EXPECT_EQ(s.lastNext, objectId(z));
    // An added closing row would show here, as a chain that already returns to its start needs
    // none.
    EXPECT_EQ(count(mapFile("l")), vertices);

    // False covers both an object that is closed already and an id that doesn't exist.
    EXPECT_FALSE(CloseOpenObject(t(), z)) << "already closed";
    EXPECT_FALSE(CloseOpenObject(t(), 9999));
}

}  // namespace
}  // namespace edits_test
