// Object geometry through the vertex buffer: how each letter is written into
// o, l, dp and cz and read back, helper points, shared segments, extents,
// areas, and the bound of the buffer.
#include <gtest/gtest.h>

#include <cmath>
#include <tuple>

#include "core/store/objectgeometry.h"
#include "store_fixture.h"

namespace store_test {
namespace {

using kavro::db::DbError;
using kavro::store::NoValue;

using Entry = std::tuple<std::int32_t, double, double>;  // PointId, X, Y

// Opens the file afresh on each call, so the count does not depend on the cursor, index or range
// of the table under test.
std::int64_t rows(const std::string& file) { return Table::open(file, kavro::db::OpenMode::ReadOnly).recordCount(); }

// One row of l as plain values, so that a whole chain can be compared with ==. The coordinates are
// compared exactly, which suits the tests that use it because they store values such as 0 and 10
// and expect them back unchanged.
struct LRow {
    std::int64_t id, next, idp;
    double x, y;
    bool operator==(const LRow&) const = default;
};

// Gives each test a map with six known points and an acquired table T1. Tests fill the buffer
// through fill(), store it, and then check either the files through handles of their own or the
// buffer after a load.
class GeometryTest : public StoreFixture {
protected:
    // Points 1 to 6 at the corners of two neighbouring squares:
    //   1 (0,0)   2 (0,10)   3 (0,20)
    //   4 (10,0)  5 (10,10)  6 (10,20)
    void SetUp() override {
        StoreFixture::SetUp();
        options_.XYDecimals = 2;
        makeTableWithMap();
        addPoints(pointFile(), {{"1", 0, 0}, {"2", 0, 10}, {"3", 0, 20}, {"4", 10, 0}, {"5", 10, 10}, {"6", 10, 20}});
        table_ = list().AcquireTable("T1");
        ASSERT_TRUE(table_);
    }
    void TearDown() override {
        // The reference is dropped before the base fixture tears down, so this class no longer
        // holds the table while that runs.
        table_.reset();
        StoreFixture::TearDown();
    }

    Ttabele& t() { return *table_; }

    // Overwrites only the first entries and sets VertexCount to their number. Entries behind them
    // keep what an earlier step left there, and there is no check against the size of the buffer.
    void fill(std::initializer_list<VertexEntry> entries) {
        int n = 0;
        for (const VertexEntry& e : entries) t().Vertices[static_cast<std::size_t>(n++)] = e;
        t().VertexCount = n;
    }
    // Copies the entries below VertexCount without their Z, which the tests check directly where
    // it matters. For a circle, which leaves VertexCount at 0, this is empty and Vertices[0] and
    // [1] have to be read instead.
    std::vector<Entry> buffer() {
        std::vector<Entry> out;
        for (int i = 0; i < t().VertexCount; ++i) {
            const VertexEntry& v = t().Vertices[static_cast<std::size_t>(i)];
            out.emplace_back(v.PointId, v.X, v.Y);
        }
        return out;
    }
    // Stores the buffer as a new object and returns its Id_o.
    std::int32_t store(char typ, std::int32_t layer = 1, std::int32_t lineType = 257) {
        // The area is thrown away here; tests that check it call StoreObject themselves. The first
        // argument -1 asks for a new o row, while an existing Id_o rewrites that row.
        double area = -1;
        return t().StoreObject(-1, layer, lineType, typ, false, area);
    }

    // Reads l in table order through a handle of its own, so an index into the result tells the
    // order of the rows. hasCurrent() covers the empty table and eof() ends the loop after the
    // last row.
    std::vector<LRow> lRows() {
        std::vector<LRow> out;
        Table l = Table::open(mapFile("l"), kavro::db::OpenMode::ReadOnly);
        for (l.first(); l.hasCurrent();) {
            out.push_back({l["Id"].asInteger(), l["Next"].asInteger(), l["Id_p"].asInteger(), l["x"].asFloat(),
                           l["y"].asFloat()});
            l.next();
            if (l.eof()) break;
        }
        return out;
    }

    // The o row of `idO` (ReadOnly cursor positioned on it).
    Table objectRow(std::int32_t idO) {
        Table o = Table::open(mapFile("o"), kavro::db::OpenMode::ReadOnly);
        // ASSERT_TRUE cannot be used in a function that returns a value, so a missing row is only
        // reported and the caller still gets the table.
        EXPECT_TRUE(o.findKey({Value(idO)})) << idO;
        return o;
    }

    // Appends an l chain of `n` rows (x = k, y = 2k) with consecutive Ids;
    // the last Next is 0 or, with `closed`, the first Id. Returns the first Id.
    std::int64_t writeChain(int n, bool closed) {
        Table l = Table::open(mapFile("l"));
        kavro::db::Transaction tx(l);
        // The Ids must be known in advance because each row names its successor. A trial row is
        // posted to learn the counter and then deleted; as deleted Ids are not reused, the chain
        // can start one above it.
        l.append();
        l["x"].setFloat(-1);
        l.post();
        const std::int64_t first = l.rowId() + 1;
        l.deleteRow();
        for (int k = 0; k < n; ++k) {
            l.append();
            l["Id"].setInteger(first + k);
            // No row refers to a point, so entries loaded from such a chain have PointId -1 and
            // take their coordinates from l.
            l["Id_p"].setInteger(-1);
            l["x"].setFloat(k);
            l["y"].setFloat(2.0 * k);
            // With n = 3 and first = 10 the Next values are 11, 12 and then 0, or 11, 12 and then
            // 10 when closed.
            l["Next"].setInteger(k + 1 < n ? first + k + 1 : closed ? first : 0);
            l.post();
        }
        tx.commit();
        return first;
    }

    // Taken from the list in SetUp and released in TearDown; the tests reach it through t().
    std::shared_ptr<Ttabele> table_;
};

TEST_F(GeometryTest, ClosedPolygonChainsBackToItsFirstRowAndLoadsEachVertexOnce) {
    fill({{1, 0, 0}, {2, 0, 10}, {5, 10, 10}, {4, 10, 0}});
    // The start value -1 is no possible area, so the check for 100 also proves that StoreObject
    // wrote the parameter.
    double area = -1;
    const std::int32_t idO = t().StoreObject(-1, 1, 513, 'z', false, area);
    EXPECT_DOUBLE_EQ(area, 100.0);

    const std::vector<LRow> l = lRows();
    ASSERT_EQ(l.size(), 4u);
    // The first Id is read back and the others are expected relative to it, so the test does not
    // depend on where the counter starts.
    const std::int64_t f = l[0].id;
    EXPECT_EQ(l, (std::vector<LRow>{{f, f + 1, 1, 0, 0}, {f + 1, f + 2, 2, 0, 10}, {f + 2, f + 3, 5, 10, 10},
                                    {f + 3, f, 4, 10, 0}}));
    if (haveSqliteShell()) {  // the file as another reader sees it
        // With f = 1 the expected text is "2,3,4,1": each row points to the next one and the last
        // back to the first.
        EXPECT_EQ(sqliteShell(mapFile("l"), "SELECT group_concat(Next, ',') FROM (SELECT Next FROM data ORDER BY Id)"),
                  std::to_string(f + 1) + "," + std::to_string(f + 2) + "," + std::to_string(f + 3) + "," +
                      std::to_string(f) + "\n");
    }

    Table o = objectRow(idO);
    EXPECT_EQ(o["Typ"].asString(), "z");
    // For a polygon o.Id holds the Id of the first l row, and this is the value that LoadObject
    // takes as its second argument below.
    EXPECT_EQ(o["Id"].asInteger(), f);
    EXPECT_EQ(o["Warstwa"].asInteger(), 1);
    EXPECT_EQ(o["Typ_l"].asInteger(), 513);
    EXPECT_EQ(o["kolor"].asInteger(), -1);
    // False and empty are different results here: a polygon gets an explicit False, while segments
    // stored through W leave t empty.
    EXPECT_FALSE(o["t"].isNull());
    EXPECT_FALSE(o["t"].asBool());
    EXPECT_EQ(o["Min_x"].asFloat(), 0);
    EXPECT_EQ(o["Max_x"].asFloat(), 10);
    EXPECT_EQ(o["Min_y"].asFloat(), 0);
    EXPECT_EQ(o["Max_y"].asFloat(), 10);

    // The count is cleared so that a load which did nothing could not pass on the entries left
    // from the store.
    t().VertexCount = 0;
    ASSERT_TRUE(t().LoadObject(idO, static_cast<std::int32_t>(f), 'z'));
    EXPECT_EQ(buffer(), (std::vector<Entry>{{1, 0, 0}, {2, 0, 10}, {5, 10, 10}, {4, 10, 0}}));

    // A second object's chain follows on, consecutive as well.
    fill({{3, 0, 20}, {6, 10, 20}, {5, 10, 10}});
    // The buffer holds three entries without a repeated first one. The closing link is made by the
    // letter, so the last of the three new rows points back to the first.
    store('H');
    const std::vector<LRow> all = lRows();
    ASSERT_EQ(all.size(), 7u);
    EXPECT_EQ(all[4].id, all[6].next) << "H is stored closed";
    EXPECT_EQ(all[5].id, all[4].id + 1);
    EXPECT_EQ(all[6].id, all[4].id + 2);
}

TEST_F(GeometryTest, ChainsStayConsecutiveAfterTheCounterMovedOn) {
    // Rows appended and deleted move the counter past the last Id.
    std::int64_t deleted = 0;
    {
        Table l = Table::open(mapFile("l"));
        for (int k = 0; k < 3; ++k) {
            l.append();
            l["x"].setFloat(0);
            l.post();
        }
        // The row with the highest Id is the one deleted, which leaves a gap between the last Id
        // in the file and the counter. If the rows got Ids 1 to 3, two remain and the new chain
        // gets 4, 5 and 6.
        l.last();
        deleted = l.rowId();
        l.deleteRow();
    }
    fill({{1, 0, 0}, {2, 0, 10}, {3, 0, 20}});
    store('o');
    const std::vector<LRow> l = lRows();
    ASSERT_EQ(l.size(), 5u);
    EXPECT_EQ(l[2].id, deleted + 1) << "a deleted Id is not reused";
    EXPECT_EQ(l[3].id, deleted + 2);
    EXPECT_EQ(l[4].id, deleted + 3);
    // Next has to hold the Ids the rows really got. Links worked out from the last Id still in the
    // file would be one too low here and point at the wrong rows.
    EXPECT_EQ(l[2].next, deleted + 2);
    EXPECT_EQ(l[4].next, 0);
}

// The same four entries go through each open letter. The second has no point and must come back as
// -1 with its own coordinates; the third has the largest y, so the box cannot be taken from the
// ends alone.
TEST_F(GeometryTest, OpenChainsOfEveryLetterRoundTrip) {
    for (const char typ : {'o', 'h', 'b', 'S', 's'}) {
        SCOPED_TRACE(typ);
        fill({{1, 0, 0}, {-1, 3.5, 4.25}, {6, 10, 20}, {2, 0, 10}});
        const std::int32_t idO = store(typ);
        Table o = objectRow(idO);
        EXPECT_EQ(o["Typ"].asString(), std::string(1, typ));
        const std::int32_t first = static_cast<std::int32_t>(o["Id"].asInteger());
        const std::vector<LRow> l = lRows();
        ASSERT_GE(l.size(), 4u);
        EXPECT_EQ(l.back().next, 0);
        // Objects pile up in l from letter to letter, so the newest chain is found by counting
        // four rows back from the end.
        EXPECT_EQ(l[l.size() - 4].id, first);
        EXPECT_EQ(o["Max_y"].asFloat(), 20);
        t().VertexCount = 0;
        ASSERT_TRUE(t().LoadObject(idO, first, typ));
        EXPECT_EQ(buffer(), (std::vector<Entry>{{1, 0, 0}, {-1, 3.5, 4.25}, {6, 10, 20}, {2, 0, 10}}));
    }
}

TEST_F(GeometryTest, OpenChainThatEndsOnItsFirstRowGetsTheClosingVertex) {
    // Four rows with x = 0 to 3 whose last Next is the first Id. There is no o row 1 here: for
    // these letters the load works from the first Id and the letter alone.
    const std::int64_t first = writeChain(4, true);
    ASSERT_TRUE(t().LoadObject(1, static_cast<std::int32_t>(first), 'o'));
    EXPECT_EQ(buffer(), (std::vector<Entry>{{-1, 0, 0}, {-1, 1, 2}, {-1, 2, 4}, {-1, 3, 6}, {-1, 0, 0}}));
    // The same rows read as a polygon give four entries, since a polygon's closing side is implied
    // and its first vertex is not repeated.
    ASSERT_TRUE(t().LoadObject(1, static_cast<std::int32_t>(first), 'z'));
    EXPECT_EQ(t().VertexCount, 4);
}

TEST_F(GeometryTest, MissingFirstRowIsFalseOnlyForClosedPolygons) {
    // A leftover count of 7 shows that the load empties the buffer even when it finds nothing.
    // Callers cannot tell an empty object from a missing one by the result for the letters in the
    // loop below; they have to look at VertexCount.
    t().VertexCount = 7;
    EXPECT_FALSE(t().LoadObject(1, 999, 'z'));
    EXPECT_EQ(t().VertexCount, 0);
    for (const char typ : {'o', 'a', 'w', 'd', 'u'}) {
        t().VertexCount = 7;
        EXPECT_TRUE(t().LoadObject(1, 999, typ)) << typ;
        EXPECT_EQ(t().VertexCount, 0) << typ;
    }
}

// A single segment has no l rows. Its o row keeps the box, and Id tells which diagonal is meant:
// -1 for the one from (Min_x, Min_y) to (Max_x, Max_y), 0 for the other. Direction and point Ids
// are lost.
TEST_F(GeometryTest, StraightSegmentIsADiagonalOfItsBox) {
    struct Case {
        // The ends as they are stored, then the value expected in o.Id, then the entries expected
        // from the load. From (10,20) to (0,5) both coordinates fall, so Id is -1 and the segment
        // comes back as (0,5), (10,20), with the smaller x first.
        VertexEntry a, b;
        std::int64_t id;
        std::vector<Entry> loaded;
    };
    const Case cases[] = {
        {{7, 10, 20}, {8, 0, 5}, -1, {{-1, 0, 5}, {-1, 10, 20}}},
        {{-1, 0, 5}, {-1, 10, 20}, -1, {{-1, 0, 5}, {-1, 10, 20}}},
        {{-1, 0, 20}, {-1, 10, 5}, 0, {{-1, 0, 20}, {-1, 10, 5}}},
        {{-1, 10, 5}, {-1, 0, 20}, 0, {{-1, 0, 20}, {-1, 10, 5}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.a.X << "," << c.a.Y << " -> " << c.b.X << "," << c.b.Y);
        fill({c.a, c.b});
        // Counted before each store and compared after it, so the check holds whatever l already
        // contains.
        const std::int64_t lBefore = rows(mapFile("l"));
        const std::int32_t idO = store('l');
        EXPECT_EQ(rows(mapFile("l")), lBefore) << "no l rows";
        Table o = objectRow(idO);
        EXPECT_EQ(o["Id"].asInteger(), c.id);
        EXPECT_EQ(o["Min_x"].asFloat(), 0);
        EXPECT_EQ(o["Max_x"].asFloat(), 10);
        EXPECT_EQ(o["Min_y"].asFloat(), 5);
        EXPECT_EQ(o["Max_y"].asFloat(), 20);
        t().VertexCount = 0;
        // The Id passed in is the diagonal flag and no row number; the coordinates come from the
        // box in the o row, so that row must exist.
        ASSERT_TRUE(t().LoadObject(idO, static_cast<std::int32_t>(c.id), 'l'));
        EXPECT_EQ(buffer(), c.loaded);
    }
}

// All pairs of a w object lie in one chain: the end of the first segment links to the start of the
// second, and only the position tells which rows belong together.
TEST_F(GeometryTest, SeparateSegmentsAreWrittenInPairs) {
    fill({{1, 0, 0}, {2, 0, 10}, {4, 10, 0}, {5, 10, 10}, {6, 10, 20}});
    const std::int32_t idO = store('w');
    const std::vector<LRow> l = lRows();
    ASSERT_EQ(l.size(), 4u) << "the fifth entry is dropped";
    EXPECT_EQ(l[3].next, 0);
    EXPECT_EQ(l[0].next, l[1].id);
    // The four stored entries reach y = 10 and only the dropped fifth has y = 20, so the box must
    // be built from whole pairs.
    EXPECT_EQ(objectRow(idO)["Max_y"].asFloat(), 10) << "the dropped entry is no part of the box";
    ASSERT_TRUE(t().LoadObject(idO, static_cast<std::int32_t>(l[0].id), 'w'));
    EXPECT_EQ(buffer(), (std::vector<Entry>{{1, 0, 0}, {2, 0, 10}, {4, 10, 0}, {5, 10, 10}}));

    // A chain of odd length written by someone else loads as whole pairs.
    const std::int64_t first = writeChain(3, false);
    ASSERT_TRUE(t().LoadObject(1, static_cast<std::int32_t>(first), 'w'));
    // Rows 0 and 1 make a pair and row 2 has no partner, so two entries are left.
    EXPECT_EQ(t().VertexCount, 2);
}

TEST_F(GeometryTest, SegmentInputsBecomeStraightObjects) {
    // W: pairs of entries; the Id follows the two comparisons.
    fill({{-1, 0, 0}, {-1, 10, 10}, {-1, 0, 10}, {-1, 10, 0}});
    // Each pair becomes an o row of its own, so there is no single Id_o to return and the result
    // is -1. The pair (0,0)-(10,10) gets Id -1 and (0,10)-(10,0) gets 0.
    EXPECT_EQ(store('W', 2, 300), -1);
    // L: a closed triangle passes VertexCount 3 and entry 3 = entry 0.
    fill({{1, 0, 0}, {2, 0, 10}, {5, 10, 10}, {1, 0, 0}});
    // fill() has set the count to 4 and it is lowered afterwards. L reads one entry beyond
    // VertexCount, so three segments come out: 0-1, 1-2 and 2-3.
    t().VertexCount = 3;
    EXPECT_EQ(store('L', 2, 301), -1);

    EXPECT_EQ(rows(mapFile("l")), 0);
    const std::vector<Value> typ = column(mapFile("o"), "Typ"), id = column(mapFile("o"), "Id");
    const std::vector<Value> typl = column(mapFile("o"), "Typ_l"), tf = column(mapFile("o"), "t");
    ASSERT_EQ(typ.size(), 5u);
    for (const Value& v : typ) EXPECT_EQ(v.asString(), "l");
    // The first two come from W, the last three from L. The upright side has equal x and the level
    // side equal y; both get 0, and only (10,10)-(0,0) counts as -1.
    EXPECT_EQ(id, (std::vector<Value>{Value(-1), Value(0), Value(0), Value(0), Value(-1)}));
    EXPECT_EQ(typl, (std::vector<Value>{Value(300), Value(300), Value(301), Value(301), Value(301)}));
    EXPECT_TRUE(tf[0].isNull()) << "W leaves t empty";
    EXPECT_EQ(tf[2], Value(false)) << "L sets t False";
    EXPECT_EQ(column(mapFile("o"), "Max_x")[4], Value(10.0));
    EXPECT_EQ(column(mapFile("o"), "Min_y")[4], Value(0.0));
}

TEST_F(GeometryTest, EveryCircleStoreAddsItsOwnHelperPoint) {
    // A circle does not use VertexCount: entry 0 is the centre and the X of entry 1 is the radius.
    t().Vertices[0] = {-1, 100, 200, 0};
    t().Vertices[1] = {-1, 5, 0, 0};
    t().VertexCount = 0;
    const std::int32_t first = store('e');
    const std::int32_t second = store('e');
    EXPECT_NE(first, second);

    Table p = Table::open(pointFile(), kavro::db::OpenMode::ReadOnly);
    std::vector<std::int32_t> centres;
    for (std::int32_t idO : {first, second}) {
        Table o = objectRow(idO);
        const std::int32_t idp = static_cast<std::int32_t>(o["Id"].asInteger());
        centres.push_back(idp);
        ASSERT_TRUE(p.findKey({Value(idp)}));
        // The name of a helper point is "@" followed by its own Id, so it can only be settled once
        // the row's Id is known.
        EXPECT_EQ(p["Numer"].asString(), "@" + std::to_string(idp));
        EXPECT_EQ(p["pomoc"].asInteger(), kavro::store::HelperPointMark);
        EXPECT_EQ(p["x"].asFloat(), 100);
        EXPECT_EQ(p["y"].asFloat(), 200);
        // The box is centre minus and plus radius: 100 - 5 = 95 and 100 + 5 = 105, and the same
        // around 200 for y.
        EXPECT_EQ(o["Min_x"].asFloat(), 95);
        EXPECT_EQ(o["Max_x"].asFloat(), 105);
        EXPECT_EQ(o["Min_y"].asFloat(), 195);
        EXPECT_EQ(o["Max_y"].asFloat(), 205);
    }
    EXPECT_NE(centres[0], centres[1]);
    // The six points from SetUp and one for each circle, although both centres have the same
    // coordinates.
    EXPECT_EQ(rows(pointFile()), 8);

    // Loading reads the centre from its point, as it is now.
    {
        Table w = Table::open(pointFile());
        // Only the point is moved; the o row keeps its box of 95 to 105. The load must then give
        // the new centre 101 with the radius 5 that the box still spans.
        ASSERT_TRUE(w.findKey({Value(centres[0])}));
        w.edit();
        w["x"].setFloat(101);
        w.post();
    }
    // The old radius is cleared, so the 5 checked below must come from the load.
    t().Vertices[1] = {};
    ASSERT_TRUE(t().LoadObject(first, centres[0], 'e'));
    EXPECT_EQ(t().VertexCount, 0);
    EXPECT_EQ(t().Vertices[0].PointId, centres[0]);
    EXPECT_EQ(t().Vertices[0].X, 101);
    EXPECT_EQ(t().Vertices[1].X, 5);
    // The load leaves the points table on index "moj".
    EXPECT_EQ(t().Points.indexName(), "moj");

    // Without its point (gone, or Id 0) the centre is the middle of the box.
    {
        Table w = Table::open(pointFile());
        ASSERT_TRUE(w.findKey({Value(centres[1])}));
        w.deleteRow();
    }
    ASSERT_TRUE(t().LoadObject(second, centres[1], 'e'));
    EXPECT_EQ(t().Vertices[0].PointId, -1);
    // The middle of the stored box is (95 + 105) / 2 = 100 and (195 + 205) / 2 = 200.
    EXPECT_EQ(t().Vertices[0].X, 100);
    EXPECT_EQ(t().Vertices[0].Y, 200);
    // A value the load would not produce by itself, used to see whether PointId is written at all.
    t().Vertices[0].PointId = 42;
    ASSERT_TRUE(t().LoadObject(second, 0, 'e'));
    EXPECT_EQ(t().Vertices[0].PointId, 42) << "Id 0 leaves PointId";
    EXPECT_EQ(t().Vertices[0].Y, 200);
}

TEST_F(GeometryTest, ArcBoxFollowsTheArc) {
    struct Case {
        VertexEntry p2;
        MapExtent box;
    };
    const Case cases[] = {
        {{-1, 10, 0}, {0, 10, -10, 10}},
        {{-1, -10, 0}, {-10, 0, -10, 10}},
        {{-1, 0, 0}, {0, 0, -10, 10}},  // collinear: the box of the points
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.p2.X);
        // The order is start, end, then a point the arc passes through. With the same ends, (10,0)
        // selects the right half of the circle and (-10,0) the left half.
        const MapExtent e = kavro::store::ArcExtents({-1, 0, 10}, {-1, 0, -10}, c.p2);
        // The circle is worked out from three points in floating point, hence the tolerance in
        // place of exact equality.
        EXPECT_NEAR(e.MinX, c.box.MinX, 1e-9);
        EXPECT_NEAR(e.MaxX, c.box.MaxX, 1e-9);
        EXPECT_NEAR(e.MinY, c.box.MinY, 1e-9);
        EXPECT_NEAR(e.MaxY, c.box.MaxY, 1e-9);
    }
    // A quarter arc from (10,0) to (0,10) through the point at 45 degrees
    // bulges beyond the box of its three points.
    const double d = 10 / std::sqrt(2.0);
    // All three points lie on the circle of radius 10 around (0,0), with d about 7.07. The arc
    // stays in the first quadrant, so its box is 0 to 10 both ways.
    fill({{-1, 10, 0}, {-1, 0, 10}, {-1, d, d}});
    const std::int32_t idO = store('a');
    Table o = objectRow(idO);
    EXPECT_NEAR(o["Max_x"].asFloat(), 10, 1e-9);
    EXPECT_NEAR(o["Max_y"].asFloat(), 10, 1e-9);
    EXPECT_NEAR(o["Min_x"].asFloat(), 0, 1e-9);
    EXPECT_NEAR(o["Min_y"].asFloat(), 0, 1e-9);
    // A three-quarter arc between the same ends, through (-10, 0).
    fill({{-1, 10, 0}, {-1, 0, 10}, {-1, -10, 0}});
    Table o2 = objectRow(store('a'));
    // The lowest point of this arc is (0,-10), which is none of the three entries. A Min_y of -10
    // can therefore only come from the circle itself.
    EXPECT_NEAR(o2["Min_y"].asFloat(), -10, 1e-9);
    EXPECT_NEAR(o2["Min_x"].asFloat(), -10, 1e-9);
    ASSERT_TRUE(t().LoadObject(0, static_cast<std::int32_t>(o2["Id"].asInteger()), 'a'));
    EXPECT_EQ(buffer(), (std::vector<Entry>{{-1, 10, 0}, {-1, 0, 10}, {-1, -10, 0}}));
}

// Rings and free segments are kept differently from chains: dp holds one link for each side of a
// ring and cz holds the segments the links refer to, so neighbours can use the same segment.
class ParcelTest : public GeometryTest {
protected:
    // The two point Ids and the kind of a segment: "d", "u", or "w" when it serves both.
    // Coordinates and the row's Id are left out of the comparison.
    struct Segment {
        std::int64_t p1, p2;
        std::string typ;
        bool operator==(const Segment&) const = default;
    };
    // Lists cz in table order, so positions show which store added a segment.
    std::vector<Segment> segments() {
        std::vector<Segment> out;
        Table cz = Table::open(mapFile("cz"), kavro::db::OpenMode::ReadOnly);
        for (cz.first(); cz.hasCurrent();) {
            out.push_back({cz["Id_p1"].asInteger(), cz["Id_p2"].asInteger(), cz["Typ"].asString()});
            cz.next();
            if (cz.eof()) break;
        }
        return out;
    }
};

TEST_F(ParcelTest, NeighbouringRingsShareTheirBoundary) {
    // Left square 1-2-5-4, right square 2-3-6-5: the boundary 2-5 is shared.
    fill({{1, 0, 0}, {2, 0, 10}, {5, 10, 10}, {4, 10, 0}});
    double area = 0;
    const std::int32_t left = t().StoreObject(-1, 1, 0, 'd', false, area);
    EXPECT_DOUBLE_EQ(area, 100);
    fill({{3, 0, 20}, {6, 10, 20}, {5, 10, 10}, {2, 0, 10}});
    // Three of the right ring's sides are new and one exists already: 4 + 3 = 7 segments, but 4 +
    // 4 = 8 links.
    const std::int32_t right = t().StoreObject(-1, 1, 0, 'd', false, area);
    EXPECT_EQ(segments(), (std::vector<Segment>{{1, 2, "d"}, {2, 5, "d"}, {4, 5, "d"}, {1, 4, "d"},
                                                {3, 6, "d"}, {5, 6, "d"}, {2, 3, "d"}}))
        << "seven segments, each with the smaller point first";
    EXPECT_EQ(rows(mapFile("dp")), 8);
    const std::vector<Value> next = column(mapFile("dp"), "Next"), idcz = column(mapFile("dp"), "Id_cz");
    // A ring's last link ends with 0, unlike the l chain of a closed polygon, which points back to
    // its start.
    EXPECT_EQ(next[3], Value(0));
    EXPECT_EQ(next[7], Value(0));
    // Link 1 is the left ring's second side, 2-5. Link 6 is the right ring's third side, 5-2, and
    // must find the same segment although it runs the other way.
    EXPECT_EQ(idcz[1], idcz[6]) << "the right ring links the left ring's 2-5";

    // Land use on the same boundary turns it into a segment of both kinds.
    fill({{2, 0, 10}, {5, 10, 10}, {6, 10, 20}});
    t().StoreObject(-1, 1, 0, 'u', false, area);
    // The triangle (0,10), (10,10), (10,20) has legs of 10, so its area is 10 * 10 / 2 = 50.
    EXPECT_EQ(area, 50);
    const std::vector<Segment> s = segments();
    // Sides 2-5 and 5-6 are found and only changed in kind; the closing side 6-2 is the one new
    // segment, written as 2, 6.
    ASSERT_EQ(s.size(), 8u);
    EXPECT_EQ(s[1], (Segment{2, 5, "w"}));
    EXPECT_EQ(s[5], (Segment{5, 6, "w"}));
    EXPECT_EQ(s[7], (Segment{2, 6, "u"}));

    // Loading walks the ring, one step of the gauge per link; the first
    // segment is written against the walk, so the corners come out rotated
    // by one.
    Table o = objectRow(left);
    EXPECT_EQ(o["Typ"].asString(), "d");
    const int progress = ui_.progressPosition();
    // Another index is chosen on purpose, so that the check for "moj" further down tests what the
    // load does.
    t().Points.setIndex("numer");
    ASSERT_TRUE(t().LoadObject(left, static_cast<std::int32_t>(o["Id"].asInteger()), 'd'));
    // The three rings loaded in this test each begin with the second point of their first segment:
    // 2 from {1,2}, 6 from {3,6} and 6 from {5,6}.
    EXPECT_EQ(buffer(), (std::vector<Entry>{{2, 0, 10}, {5, 10, 10}, {4, 10, 0}, {1, 0, 0}}));
    EXPECT_EQ(ui_.progressPosition(), progress + 4);
    EXPECT_EQ(t().Points.indexName(), "moj");
    Table o2 = objectRow(right);
    ASSERT_TRUE(t().LoadObject(right, static_cast<std::int32_t>(o2["Id"].asInteger()), 'd'));
    EXPECT_EQ(buffer(), (std::vector<Entry>{{6, 10, 20}, {5, 10, 10}, {2, 0, 10}, {3, 0, 20}}));
    // A ring whose first segment lies along the walk comes out as stored.
    fill({{6, 10, 20}, {5, 10, 10}, {2, 0, 10}});
    const std::int32_t third = t().StoreObject(-1, 1, 0, 'u', false, area);
    Table o3 = objectRow(third);
    ASSERT_TRUE(t().LoadObject(third, static_cast<std::int32_t>(o3["Id"].asInteger()), 'u'));
    EXPECT_EQ(buffer(), (std::vector<Entry>{{6, 10, 20}, {5, 10, 10}, {2, 0, 10}}));
}

TEST_F(ParcelTest, RingReadsCurrentPointsAndFallsBackToTheSegment) {
    fill({{1, 0, 0}, {2, 0, 10}, {5, 10, 10}, {-1, 10, 0}});
    t().Vertices[3].Z = 7;  // cz_z of the segment that ends there
    const std::int32_t idO = store('u');
    const std::vector<Value> czz = column(mapFile("cz"), "cz_z");
    // Index 2 is the third side, from point 5 to the entry without a point. A side takes its
    // height from the entry it leads to.
    EXPECT_EQ(czz[2], Value(7.0));
    {
        // One point is moved and one deleted after the store, so the load shows which corners
        // follow the point file: corner 5 comes back at x = 11.
        Table p = Table::open(pointFile());
        ASSERT_TRUE(p.findKey({Value(5)}));
        p.edit();
        p["x"].setFloat(11);
        p.post();
        ASSERT_TRUE(p.findKey({Value(1)}));
        p.deleteRow();
    }
    Table o = objectRow(idO);
    ASSERT_TRUE(t().LoadObject(idO, static_cast<std::int32_t>(o["Id"].asInteger()), 'u'));
    // The corner without a point and the one whose point is gone keep the
    // segment's coordinates.
    EXPECT_EQ(buffer(), (std::vector<Entry>{{2, 0, 10}, {5, 11, 10}, {-1, 10, 0}, {-1, 0, 0}}));
}

TEST_F(ParcelTest, FreeSegmentsAreSharedAndListed) {
    fill({{5, 10, 10}, {2, 0, 10}});
    // A free segment belongs to no object: it gets a cz row but no o row, hence the -1.
    EXPECT_EQ(store('x'), -1);
    EXPECT_EQ(segments(), (std::vector<Segment>{{5, 2, "d"}})) << "ends in the order given";
    EXPECT_EQ(column(mapFile("cz"), "cz_z")[0], Value(0.0));
    EXPECT_EQ(rows(mapFile("o")), 0);
    fill({{5, 10, 10}, {2, 0, 10}});
    // The ends are the same points 5 and 2, so the existing segment is reused and its kind goes
    // from "d" to "w" without a second row.
    store('y');
    EXPECT_EQ(segments(), (std::vector<Segment>{{5, 2, "w"}}));
    fill({{-1, 1, 1}, {-1, 2, 2}});
    store('y');
    fill({{-1, 3, 3}, {-1, 4, 4}});
    store('y');
    // One shared segment and two without points. The latter carry -1 at both ends, so a search by
    // point Ids would wrongly take the second for the first.
    EXPECT_EQ(segments().size(), 3u) << "ends without points are never looked up";

    // A ring's segments are not free.
    fill({{1, 0, 0}, {4, 10, 0}, {5, 10, 10}});
    // The ring adds the sides 1-4, 4-5 and 1-5, all of the kind asked for next. They must stay out
    // of the list because dp links refer to them.
    store('u');
    t().LoadFreeSegments('u');
    EXPECT_EQ(buffer(), (std::vector<Entry>{{5, 10, 10}, {2, 0, 10}, {-1, 1, 1}, {-1, 2, 2}, {-1, 3, 3}, {-1, 4, 4}}));
    t().LoadFreeSegments('d');
    // The "w" segment is listed for both kinds, the two "u" segments only for land use.
    EXPECT_EQ(buffer(), (std::vector<Entry>{{5, 10, 10}, {2, 0, 10}}));
}

TEST_F(GeometryTest, RewriteKeepsTheRowsOwnAttributes) {
    fill({{1, 0, 0}, {2, 0, 10}});
    const std::int32_t idO = store('o', 1, 300);
    fill({{4, 10, 0}, {5, 10, 10}, {6, 10, 20}});
    double area = -1;
    // Passing an Id_o rewrites that row and returns the same Id. Layer, letter, box and first l
    // row are replaced, whereas the line type 999 is ignored.
    EXPECT_EQ(t().StoreObject(idO, 3, 999, 'H', false, area), idO);
    EXPECT_EQ(area, 0) << "a contour's area";
    Table o = objectRow(idO);
    EXPECT_EQ(o["Typ"].asString(), "h");
    EXPECT_EQ(o["Warstwa"].asInteger(), 3);
    EXPECT_EQ(o["Typ_l"].asInteger(), 300) << "the line type stays";
    EXPECT_EQ(o["Max_y"].asFloat(), 20);
    // The first chain's two rows are still in l at positions 0 and 1, and the row now points to
    // the new chain behind them.
    EXPECT_EQ(o["Id"].asInteger(), lRows()[2].id);
    EXPECT_EQ(rows(mapFile("o")), 1);

    // A missing o row: refused before anything is written.
    const std::int64_t lBefore = rows(mapFile("l"));
    try {
        t().StoreObject(idO + 100, 1, 0, 'o', false, area);
        ADD_FAILURE() << "stored over a missing object";
    } catch (const DbError& e) {
        EXPECT_EQ(e.kind(), DbError::Kind::NotFound);
    }
    EXPECT_EQ(rows(mapFile("l")), lBefore);
}

TEST_F(GeometryTest, FailedStoreWritesNothing) {
    // The line type does not fit o.Typ_l: the chain already appended goes too.
    fill({{1, 0, 0}, {2, 0, 10}, {5, 10, 10}});
    double area = -1;
    EXPECT_THROW(t().StoreObject(-1, 1, 70000, 'z', false, area), DbError);
    // The area parameter is still at its start value, so a caller's variable is not touched by a
    // store that fails.
    EXPECT_EQ(area, -1);
    EXPECT_EQ(rows(mapFile("l")), 0);
    EXPECT_EQ(rows(mapFile("o")), 0);
    fill({{1, 0, 0}, {2, 0, 10}, {5, 10, 10}});
    EXPECT_THROW(t().StoreObject(-1, 1, 70000, 'd', false, area), DbError);
    EXPECT_EQ(rows(mapFile("cz")), 0);
    EXPECT_EQ(rows(mapFile("dp")), 0);

    // The half-filled o row is not posted by the next store.
    fill({{1, 0, 0}, {2, 0, 10}});
    const std::int32_t idO = store('o');
    // Exactly one o row, the one just stored: neither failed attempt left a row behind to be
    // posted later. The l count of 2 confirms the same for the chains.
    EXPECT_EQ(column(mapFile("o"), "Id_o"), (std::vector<Value>{Value(idO)}));
    EXPECT_EQ(rows(mapFile("l")), 2);
}

TEST_F(GeometryTest, StoreRefusesBuffersThatDoNotSuitTheLetter) {
    struct Case {
        char typ;
        int count;
    };
    const Case cases[] = {
        {'z', 0}, {'o', 0}, {'d', 0}, {'l', 1}, {'w', 1}, {'W', 1}, {'x', 1}, {'L', 0},
        {'a', 2}, {'a', 4}, {'z', Ttabele::MaxVertices + 1}, {'L', Ttabele::MaxVertices}, {'q', 3},
        {'o', -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.typ << " " << c.count);
        // Only the count is set and the entries stay as they are, so the refusal has to come from
        // the letter and the number. L is refused even at MaxVertices because it needs one entry
        // more, and an arc takes exactly three.
        t().VertexCount = c.count;
        double area = -1;
        try {
            t().StoreObject(-1, 1, 0, c.typ, false, area);
            ADD_FAILURE() << "stored";
        } catch (const DbError& e) {
            EXPECT_EQ(e.kind(), DbError::Kind::Range);
            EXPECT_NE(e.message().find("nie został zapisany"), std::string::npos) << e.message();
        }
    }
    for (const char* f : {"o", "l", "cz", "dp"}) EXPECT_EQ(rows(mapFile(f)), 0) << f;
    // Still the six points from SetUp, so no helper point was added on the way either.
    EXPECT_EQ(rows(pointFile()), 6);
}

// The buffer holds 5117 entries: longer objects are refused whole, never cut.
TEST_F(GeometryTest, LongObjectsLoadWholeOrAreRefused) {
    constexpr int kMax = Ttabele::MaxVertices;
    struct Case {
        char typ;
        int rows;
        bool closed;
        // The count expected after the load. A closed chain read as o needs one entry more than it
        // has rows, so 5116 rows just fit and 5117 do not; read as z, 5117 rows fit because
        // nothing is repeated.
        int loaded;  // -1: refused
    };
    const Case cases[] = {
        {'o', 3000, false, 3000},       // beyond the old 2048 rows
        {'o', kMax, false, kMax},
        {'o', kMax - 1, true, kMax},    // with its closing vertex
        {'o', kMax, true, -1},          // the closing vertex does not fit
        {'h', kMax + 1, false, -1},
        {'z', kMax, true, kMax},
        {'z', kMax + 1, true, -1},
        {'a', kMax + 1, false, -1},
        {'w', kMax + 1, false, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.typ << " " << c.rows << (c.closed ? " closed" : ""));
        // The chains of earlier cases stay in l, so each load must start at its own first Id and
        // stop by Next, not at the end of the table.
        const std::int64_t first = writeChain(c.rows, c.closed);
        // A leftover count, to show that a refused load leaves an empty buffer and not the old or
        // a partly read object.
        t().VertexCount = 5;
        if (c.loaded < 0) {
            try {
                // 77 is the object's number, which the message has to name; no such o row is
                // needed for these letters.
                t().LoadObject(77, static_cast<std::int32_t>(first), c.typ);
                ADD_FAILURE() << "loaded";
            } catch (const DbError& e) {
                EXPECT_EQ(e.kind(), DbError::Kind::Range);
                EXPECT_NE(e.message().find("77"), std::string::npos) << e.message();
            }
            EXPECT_EQ(t().VertexCount, 0);
            continue;
        }
        ASSERT_TRUE(t().LoadObject(77, static_cast<std::int32_t>(first), c.typ));
        ASSERT_EQ(t().VertexCount, c.loaded);
        // Row k was written with x = k, so the entry at rows - 1 must hold that number. In the
        // closed o case the repeated first vertex comes after it.
        EXPECT_EQ(t().Vertices[static_cast<std::size_t>(c.rows - 1)].X, c.rows - 1);
    }
}

TEST_F(GeometryTest, LongOpenObjectSurvivesLoadAndStoreBack) {
    const std::int64_t first = writeChain(3000, false);
    ASSERT_TRUE(t().LoadObject(1, static_cast<std::int32_t>(first), 'o'));
    const std::int32_t idO = store('o');
    // The new object has a chain of its own, so its first Id is read from the o row before loading
    // it back.
    const std::int64_t copy = objectRow(idO)["Id"].asInteger();
    t().VertexCount = 0;
    ASSERT_TRUE(t().LoadObject(idO, static_cast<std::int32_t>(copy), 'o'));
    ASSERT_EQ(t().VertexCount, 3000);
    EXPECT_EQ(t().Vertices[2999].X, 2999);
    EXPECT_EQ(t().Vertices[2999].Y, 5998);
    EXPECT_EQ(objectRow(idO)["Max_x"].asFloat(), 2999);
    // The first chain, now followed by the copy's rows, still ends on its own.
    ASSERT_TRUE(t().LoadObject(1, static_cast<std::int32_t>(first), 'o'));
    EXPECT_EQ(t().VertexCount, 3000);
}

TEST_F(GeometryTest, LongRingsAndFreeSegmentsAreRefused) {
    constexpr int kMax = Ttabele::MaxVertices;
    std::int64_t firstLink = 0;
    {
        Table dp = Table::open(mapFile("dp"));
        Table cz = Table::open(mapFile("cz"));
        // One transaction covers both tables, because the links and the segment they refer to are
        // written together.
        kavro::db::Transaction tx{&dp, &cz};
        cz.append();
        cz["Id_p1"].setInteger(-1);
        cz["Id_p2"].setInteger(-1);
        cz["Typ"].setString("u");
        cz.post();
        // The loop runs from 0 to kMax inclusive, so the ring has 5118 links, one more than the
        // buffer can take. All of them refer to the single segment above.
        for (int k = 0; k <= kMax; ++k) {
            dp.append();
            dp["Id_cz"].setInteger(cz.rowId());
            dp["Next"].setInteger(k < kMax ? 1 : 0);  // only the last ends the walk
            dp.post();
            if (k == 0) firstLink = dp.rowId();
        }
        // Free segments: 2559 pairs are more than the buffer holds.
        for (int k = 0; k < kMax / 2 + 1; ++k) {
            cz.append();
            cz["Typ"].setString("d");
            cz.post();
        }
        tx.commit();
    }
    EXPECT_THROW(t().LoadObject(5, static_cast<std::int32_t>(firstLink), 'd'), DbError);
    EXPECT_EQ(t().VertexCount, 0);
    EXPECT_THROW(t().LoadFreeSegments('d'), DbError);
    EXPECT_EQ(t().VertexCount, 0);
    {
        Table cz = Table::open(mapFile("cz"));
        // With one segment less, 2558 pairs fill 5116 entries. The last place stays unused because
        // a pair is never split.
        cz.last();
        cz.deleteRow();
    }
    t().LoadFreeSegments('d');
    EXPECT_EQ(t().VertexCount, 2 * (kMax / 2));
}

TEST_F(GeometryTest, LoadingLeavesTheObjectCursorAlone) {
    fill({{-1, 0, 0}, {-1, 10, 10}});
    const std::int32_t a = store('l', 1);
    t().Vertices[0] = {-1, 50, 50, 0};
    t().Vertices[1] = {-1, 2, 0, 0};
    t().VertexCount = 0;
    const std::int32_t circle = store('e', 2);
    fill({{-1, 0, 0}, {-1, 10, 10}});
    store('l', 2);

    // The cursor is put on an index, a range and a row, so that each of the three can be checked
    // after the loads. The range covers layer 2, which holds two of the three objects.
    t().O.setIndex("war");
    t().O.setRange({Value(kavro::db::Null{}), Value(2)}, {Value(kavro::db::Null{}), Value(2)});
    t().O.last();
    const std::int64_t current = t().O.rowId();
    // Both loads need the box from an o row, and this object lies in layer 1, outside the range.
    // It must be found without lifting the range or moving the cursor.
    ASSERT_TRUE(t().LoadObject(a, -1, 'l'));
    ASSERT_TRUE(t().LoadObject(circle, 0, 'e'));
    EXPECT_EQ(t().O.indexName(), "war");
    EXPECT_TRUE(t().O.hasRange());
    EXPECT_EQ(t().O.rowId(), current);
    EXPECT_EQ(t().O.recordCount(), 2);
}

TEST_F(GeometryTest, NewObjectsGetARowInTheirLayersObjectDataSet) {
    // Layer 7 with an object data set, layer 8 with a point data set.
    insert(mapFile("opis"), {{"Nr", Value(7)}, {"Nazwa", Value("Budynki")}, {"Zbior", Value(true)},
                             {"Typ_z", Value(false)}, {"Kolej", Value(7)}});
    insert(mapFile("opis"), {{"Nr", Value(8)}, {"Nazwa", Value("Symbole")}, {"Zbior", Value(true)},
                             {"Typ_z", Value(true)}, {"Kolej", Value(8)}});
    kavro::db::TableDef def;
    def.fields = {{"Id_o", FieldType::Int32, 0, true}, {"Ozn", FieldType::Bool}, {"Nazwa_obiektu", FieldType::Text, 15}};
    def.indexes = {kavro::db::primaryIndex("Id_o", "Id_o")};
    // The data set of a layer is the table named after its number, here 7 and 8.
    kavro::db::createTable(mapFile("7"), def);
    kavro::db::createTable(mapFile("8"), def);

    double area = 0;
    fill({{1, 0, 0}, {2, 0, 10}, {5, 10, 10}});
    // The only store of the four that adds a row: the flag is set, the layer has a data set, and
    // that set is for objects. Each of the others lacks one of these.
    const std::int32_t withRow = t().StoreObject(-1, 7, 0, 'z', true, area);
    fill({{1, 0, 0}, {2, 0, 10}, {5, 10, 10}});
    t().StoreObject(-1, 7, 0, 'z', false, area);
    fill({{1, 0, 0}, {2, 0, 10}, {5, 10, 10}});
    t().StoreObject(-1, 8, 0, 'z', true, area);
    fill({{1, 0, 0}, {2, 0, 10}, {5, 10, 10}});
    t().StoreObject(-1, 1, 0, 'z', true, area);  // no data set at all
    EXPECT_EQ(column(mapFile("7"), "Id_o"), (std::vector<Value>{Value(withRow)}));
    EXPECT_EQ(rows(mapFile("8")), 0);
    // The table used for the data set must be closed again once the stores are done.
    EXPECT_FALSE(t().Spare.isOpen());
}

TEST(PolygonAreaTest, AreaOfARing) {
    struct Case {
        // Coordinates are rounded to this many decimals before the area is formed, not the area
        // itself: 10.4 with 0 decimals counts as 10, which gives 100 and not 108.
        int decimals;
        std::vector<VertexEntry> ring;
        double area;
    };
    const std::vector<Case> cases = {
        {2, {{-1, 0, 0}, {-1, 0, 10}, {-1, 10, 10}, {-1, 10, 0}, {-1, 0, 0}}, 100},
        {2, {{-1, 0, 0}, {-1, 0, 10}, {-1, 10, 10}, {-1, 10, 0}}, 100},
        {2, {{-1, 10, 0}, {-1, 10, 10}, {-1, 0, 10}, {-1, 0, 0}}, 100},  // the other way round
        {0, {{-1, 0, 0}, {-1, 0, 10.4}, {-1, 10.4, 10.4}, {-1, 10.4, 0}}, 100},  // rounded first
        {1, {{-1, 0, 0}, {-1, 0, 10.44}, {-1, 10.44, 10.44}, {-1, 10.44, 0}}, 10.4 * 10.4},
        {2, {{-1, 0, 0}, {-1, 0, 10}}, 0},
        {2, {}, 0},
        {2, {{-1, 0, 0}, {-1, 0, 10}, {-1, NoValue, 10}, {-1, 10, 0}}, 50},  // a vertex without a value is passed over
        // Halves round to even on the exact binary value: 0.125 to 0.12,
        // 0.375 to 0.38, -0.125 to -0.12; 2.675 and 1.005 lie just below.
        {2, {{-1, 0, 0}, {-1, 0, 0.125}, {-1, 0.125, 0.125}, {-1, 0.125, 0}}, 0.12 * 0.12},
        {2, {{-1, 0, 0}, {-1, 0, 0.375}, {-1, 0.375, 0.375}, {-1, 0.375, 0}}, 0.38 * 0.38},
        {2, {{-1, -0.125, 0}, {-1, -0.125, 1}, {-1, 0.125, 1}, {-1, 0.125, 0}}, 0.24},
        {2, {{-1, 0, 0}, {-1, 0, 2.675}, {-1, 1.005, 2.675}, {-1, 1.005, 0}}, 2.67},
        {3, {{-1, 0, 0}, {-1, 0, 1.0625}, {-1, 1, 1.0625}, {-1, 1, 0}}, 1.062},
    };
    // The tolerance takes up floating-point noise only. It is far smaller than the gap between
    // rounding rules: 0.12 * 0.12 is 0.0144, while rounding 0.125 up to 0.13 would give 0.0169.
    for (const Case& c : cases)
        EXPECT_NEAR(Ttabele::PolygonArea(c.ring, c.decimals), c.area, 1e-9) << c.ring.size() << " vertices";
}

TEST_F(GeometryTest, ExpandedCurvePassesThroughItsVertices) {
    {
        Table p = Table::open(pointFile());
        // Only points 1 and 2 get a height, the two used by the line below.
        for (auto [id, h] : {std::pair{1, 100.0}, std::pair{2, 110.0}}) {
            ASSERT_TRUE(p.findKey({Value(id)}));
            p.edit();
            p["h"].setFloat(h);
            p.post();
        }
    }
    fill({{1, 0, 0}, {2, 0, 10}});
    t().ExpandVertices3D();
    ASSERT_EQ(t().VertexCount, 2);
    // Two vertices give a straight line, so nothing is put in between. The entries still change:
    // PointId becomes 0 and Z is filled from the h of the point that was there.
    EXPECT_EQ(buffer(), (std::vector<Entry>{{0, 0, 0}, {0, 0, 10}}));
    EXPECT_EQ(t().Vertices[0].Z, 100);
    EXPECT_EQ(t().Vertices[1].Z, 110);

    // A closed square becomes a closed round curve through its corners.
    fill({{-1, 0, 0}, {-1, 0, 10}, {-1, 10, 10}, {-1, 10, 0}, {-1, 0, 0}});
    t().ExpandVertices3D();
    const int n = t().VertexCount;
    ASSERT_GT(n, 8);
    EXPECT_EQ(t().Vertices[0].X, 0);
    EXPECT_EQ(t().Vertices[0].Y, 0);
    EXPECT_EQ(t().Vertices[static_cast<std::size_t>(n - 1)].X, 0);
    EXPECT_EQ(t().Vertices[static_cast<std::size_t>(n - 1)].Y, 0);
    bool outside = false;
    for (int i = 0; i < n; ++i) {
        const VertexEntry& v = t().Vertices[static_cast<std::size_t>(i)];
        EXPECT_EQ(v.PointId, 0);
        EXPECT_EQ(v.Z, NoValue) << "no heights without points";
        // The curve bulges out of the square between corners but stays near it.
        if (v.X < -0.1 || v.X > 10.1 || v.Y < -0.1 || v.Y > 10.1) outside = true;
        EXPECT_GT(v.X, -3);
        EXPECT_LT(v.X, 13);
    }
    EXPECT_TRUE(outside);

    // One vertex: nothing to expand.
    fill({{1, 5, 5}});
    t().ExpandVertices3D();
    // A single entry is left as it was, down to its PointId 1, whereas expanded entries have 0.
    EXPECT_EQ(buffer(), (std::vector<Entry>{{1, 5, 5}}));
}

}  // namespace
}  // namespace store_test
