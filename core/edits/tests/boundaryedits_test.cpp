// Shared boundaries of parcels and land use edited at a corner or inside a
// segment: every ring that uses a changed segment follows, its chain stays
// connected and consecutive, and the map check finds nothing (the fixture's
// TearDown).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/edits/boundaryedits.h"
#include "core/edits/pointedits.h"
#include "core/edits/tests/edits_fixture.h"
#include "core/store/testsupport/mapconsistency.h"
#include "core/store/Ttabele.h"

namespace {

using edits_test::EditsFixture;
using edits_test::Table;
using edits_test::Value;
using kavro::edits::MoveBoundaryCorner;
using kavro::edits::SplitBoundarySegment;

struct Seg {
    std::int32_t P1 = 0, P2 = 0;
};

class BoundaryEditsTest : public EditsFixture {
protected:
    // A point after the grid's nine, its Id_p.
    std::int32_t addPoint(const std::string& numer, double x, double y) {
        addPoints(pointFile(), {{numer, x, y, -1, 0, 1}});
        return idOf(numer);
    }
    Seg segment(std::int32_t id) {
        Table cz = Table::open(mapFile("cz"), edits_test::OpenMode::ReadOnly);
        if (!cz.findKey({Value(id)})) return {};
        return {static_cast<std::int32_t>(cz["Id_p1"].asInteger()), static_cast<std::int32_t>(cz["Id_p2"].asInteger())};
    }
    // The ring's segments in chain order, each "a-b" (lower id first); the
    // dp rows must be consecutive from the o row's Id and end with Next 0.
    std::vector<std::string> chain(std::int32_t idO) {
        std::vector<std::string> out;
        Table dp = Table::open(mapFile("dp"), edits_test::OpenMode::ReadOnly);
        std::int64_t at = objectId(idO);
        while (at != 0 && out.size() < 50) {
            if (!dp.findKey({Value(at)})) {
                ADD_FAILURE() << "dp row " << at << " missing";
                break;
            }
            const std::int64_t next = dp["Next"].asInteger();
            EXPECT_TRUE(next == 0 || next == at + 1) << "dp rows not consecutive at " << at;
            const Seg s = segment(static_cast<std::int32_t>(dp["Id_cz"].asInteger()));
            EXPECT_LT(s.P1, s.P2) << "segment ends out of order";
            out.push_back(std::to_string(s.P1) + "-" + std::to_string(s.P2));
            at = next;
        }
        return out;
    }
    // Each segment of the chain meets the one before it (the last the first).
    static bool connected(const std::vector<std::string>& c) {
        const auto ends = [](const std::string& s) {
            const auto dash = s.find('-');
            return std::pair{s.substr(0, dash), s.substr(dash + 1)};
        };
        for (std::size_t i = 0; i < c.size(); ++i) {
            const auto [a1, a2] = ends(c[i]);
            const auto [b1, b2] = ends(c[i == 0 ? c.size() - 1 : i - 1]);
            if (a1 != b1 && a1 != b2 && a2 != b1 && a2 != b2) return false;
        }
        return true;
    }
    static std::vector<std::string> sorted(std::vector<std::string> v) {
        std::sort(v.begin(), v.end());
        return v;
    }
    std::int64_t segmentsAt(std::int32_t point) {
        return sql("SELECT count(*) FROM \"T1.map/cz.db\" WHERE Id_p1 = ? OR Id_p2 = ?", {Value(point), Value(point)});
    }
};

// Two parcels and a land use meet at point 5; the corner moved to a new
// point takes all three rings along, with their extents, and the shared
// segment keeps "w". Point 5 stays in the point table, no segment uses it.
TEST_F(BoundaryEditsTest, MovedCornerTakesEveryRingAlong) {
    const std::int32_t a = ring('d', {1, 2, 5, 4});
    const std::int32_t b = ring('d', {2, 3, 6, 5});
    const std::int32_t u = ring('u', {4, 5, 8, 7});
    const std::int32_t p = addPoint("N", 12, 14);
    EXPECT_EQ(MoveBoundaryCorner(t(), 5, p), 4);  // 2-5, 4-5, 5-6, 5-8
    const std::string n = std::to_string(p);
    EXPECT_EQ(sorted(chain(a)), sorted({"1-2", "2-" + n, "4-" + n, "1-4"}));
    EXPECT_EQ(sorted(chain(b)), sorted({"2-3", "3-6", "6-" + n, "2-" + n}));
    EXPECT_EQ(sorted(chain(u)), sorted({"4-" + n, "8-" + n, "7-8", "4-7"}));
    EXPECT_EQ(segmentKind(4, p), "w");
    EXPECT_EQ(segmentKind(2, p), "d");
    EXPECT_EQ(segmentKind(8, p), "u");
    EXPECT_EQ(segmentsAt(5), 0);
    EXPECT_TRUE(hasPoint(5));
    EXPECT_EQ(sql("SELECT count(*) FROM \"T1.map/cz.db\" WHERE (Id_p1 = ? AND x1 = 12 AND y1 = 14) OR "
                  "(Id_p2 = ? AND x2 = 12 AND y2 = 14)",
                  {Value(p), Value(p)}),
              4);
    const MapExtent ea = extentOf(a), eu = extentOf(u);
    EXPECT_DOUBLE_EQ(ea.MaxX, 12);
    EXPECT_DOUBLE_EQ(ea.MaxY, 14);
    EXPECT_DOUBLE_EQ(eu.MaxY, 14);
    EXPECT_DOUBLE_EQ(extentOf(b).MaxY, 20);
}

// Moved onto a point the rings already reach, a segment duplicates another
// one and is merged into it; a parcel segment merged with a land-use one
// leaves "w". A segment whose other end is the target shrinks away.
TEST_F(BoundaryEditsTest, MergesDuplicatesAndDropsShrunkSegments) {
    struct Case {
        const char* name;
        std::vector<std::int32_t> parcel, landUse;
        std::int32_t from, to;
        std::vector<std::string> parcelAfter;
        std::vector<std::pair<std::string, std::pair<int, int>>> kinds;  // kind of a segment afterwards
        int segmentsLeft;
    } cases[] = {
        {"onto the land use's corner", {1, 2, 4}, {2, 5, 4}, 1, 5, {"2-5", "2-4", "4-5"},
         {{"w", {2, 5}}, {"w", {4, 5}}, {"w", {2, 4}}, {"", {1, 2}}}, 3},
        {"onto a neighbouring corner", {1, 2, 5, 4}, {}, 1, 2, {"2-5", "4-5", "2-4"},
         {{"d", {2, 4}}, {"", {1, 2}}, {"", {1, 4}}}, 3},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        sql("DELETE FROM \"T1.map/o.db\"");
        sql("DELETE FROM \"T1.map/dp.db\"");
        sql("DELETE FROM \"T1.map/cz.db\"");
        const auto ringOf = [&](char typ, const std::vector<std::int32_t>& pts) {
            std::vector<VertexEntry> e;
            for (std::int32_t p : pts) e.push_back(at(p));
            return store(typ, e);
        };
        const std::int32_t parcel = ringOf('d', k.parcel);
        if (!k.landUse.empty()) ringOf('u', k.landUse);
        MoveBoundaryCorner(t(), k.from, k.to);
        const std::vector<std::string> c = chain(parcel);
        EXPECT_EQ(sorted(c), sorted(k.parcelAfter));
        EXPECT_TRUE(connected(c));
        for (const auto& [kind, ends] : k.kinds)
            EXPECT_EQ(segmentKind(ends.first, ends.second), kind) << ends.first << "-" << ends.second;
        EXPECT_EQ(count(mapFile("cz")), k.segmentsLeft);
        EXPECT_EQ(segmentsAt(k.from), 0);
    }
}

// A new corner in the segment 4-5 that parcel a and land use u share, for
// each visible kind: the rings of that kind run through the point (their
// chains connected, the new halves in ring order), the other ring keeps
// the old segment of its own kind.
TEST_F(BoundaryEditsTest, SplitSegmentByVisibleKind) {
    struct Case {
        char kind;
        bool parcelSplit, landUseSplit;
        std::string oldKind, halvesKind;
    } cases[] = {
        {'d', true, false, "u", "d"},
        {'u', false, true, "d", "u"},
        {'w', true, true, "", "w"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(1, k.kind));
        sql("DELETE FROM \"T1.map/o.db\"");
        sql("DELETE FROM \"T1.map/dp.db\"");
        sql("DELETE FROM \"T1.map/cz.db\"");
        const std::int32_t a = ring('d', {1, 2, 5, 4});
        const std::int32_t u = ring('u', {4, 5, 8, 7});
        const std::int32_t p = addPoint(std::string("S") + k.kind, 10, 5);
        std::int32_t shared = 0;
        {
            Table cz = Table::open(mapFile("cz"), edits_test::OpenMode::ReadOnly);
            cz.setIndex("idp");
            ASSERT_TRUE(cz.findKey({Value(4), Value(5)}));
            shared = static_cast<std::int32_t>(cz.rowId());
        }
        ASSERT_TRUE(SplitBoundarySegment(t(), shared, p, k.kind));
        const std::string n = std::to_string(p);
        const std::vector<std::string> ca = chain(a), cu = chain(u);
        EXPECT_TRUE(connected(ca));
        EXPECT_TRUE(connected(cu));
        EXPECT_EQ(ca.size(), k.parcelSplit ? 5u : 4u);
        EXPECT_EQ(cu.size(), k.landUseSplit ? 5u : 4u);
        EXPECT_EQ(std::count(ca.begin(), ca.end(), "4-5"), k.parcelSplit ? 0 : 1);
        EXPECT_EQ(std::count(cu.begin(), cu.end(), "4-5"), k.landUseSplit ? 0 : 1);
        EXPECT_EQ(segmentKind(4, 5), k.oldKind);
        EXPECT_EQ(segmentKind(4, p), k.halvesKind);
        EXPECT_EQ(segmentKind(5, p), k.halvesKind);
    }
}

TEST_F(BoundaryEditsTest, SplitRefusals) {
    ring('d', {1, 2, 5, 4});
    const std::int64_t rows = count(mapFile("dp"));
    Table cz = Table::open(mapFile("cz"), edits_test::OpenMode::ReadOnly);
    cz.setIndex("idp");
    ASSERT_TRUE(cz.findKey({Value(4), Value(5)}));
    const auto id = static_cast<std::int32_t>(cz.rowId());
    cz.close();
    EXPECT_FALSE(SplitBoundarySegment(t(), id, 3, 0));      // nothing visible
    EXPECT_FALSE(SplitBoundarySegment(t(), id, 5, 'd'));    // its own end
    EXPECT_FALSE(SplitBoundarySegment(t(), 9999, 3, 'd'));  // no such segment
    EXPECT_EQ(count(mapFile("dp")), rows);
    EXPECT_EQ(segmentKind(4, 5), "d");
}

TEST_F(BoundaryEditsTest, VisibleBoundaryKinds) {
    addLayer(11, "A");
    addLayer(12, "Dz", "d");
    addLayer(13, "Dz2", "d");
    addLayer(14, "Uz", "u");
    struct Case {
        bool parcels, landUse, secondParcels;
        char kinds;
    } cases[] = {
        {true, true, true, 'w'}, {true, false, false, 'd'}, {false, true, true, 'u'}, {false, false, true, 0},
    };
    for (const Case& k : cases) {
        sql("UPDATE \"T1.map/opis.db\" SET Widoczna = ? WHERE Nr = 12", {Value(k.parcels)});
        sql("UPDATE \"T1.map/opis.db\" SET Widoczna = ? WHERE Nr = 13", {Value(k.secondParcels)});
        sql("UPDATE \"T1.map/opis.db\" SET Widoczna = ? WHERE Nr = 14", {Value(k.landUse)});
        EXPECT_EQ(kavro::edits::VisibleBoundaryKinds(t()), k.kinds) << k.parcels << k.landUse;
    }
}

}  // namespace

// A parcel (1 2 5 4) and a land use (2 3 6 5) share 2-5, kind "w"; the land
// use alone has 3-6. Deleting a segment from one boundary takes the rings of
// that kind that use it, the segment itself only when nothing of the other
// kind keeps it; the rings' other segments stay.
TEST_F(BoundaryEditsTest, SegmentDeletedFromOneOrBothBoundaries) {
    using kavro::edits::DeleteBoundarySegment;
    struct Case {
        std::int32_t p1, p2;
        char kind;
        bool parcelGoes, landUseGoes;
        const char* segmentAfter;  // kind of the segment afterwards, "" gone
    } cases[] = {
        {2, 5, 'd', true, false, "u"},
        {2, 5, 'u', false, true, "d"},
        {2, 5, 'w', true, true, ""},
        {2, 5, 'D', true, false, "u"},
        {3, 6, 'd', false, false, "u"},
        {3, 6, 'u', false, true, ""},
        {2, 5, 0, false, false, "w"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::to_string(k.p1) + "-" + std::to_string(k.p2) + " " + (k.kind ? std::string(1, k.kind) : "0"));
        const std::int32_t parcel = ring('d', {1, 2, 5, 4});
        const std::int32_t landUse = ring('u', {2, 3, 6, 5});
        ASSERT_EQ(segmentKind(2, 5), "w");
        const auto segmentId = static_cast<std::int32_t>(sql(
            "SELECT Id FROM \"T1.map/cz.db\" WHERE Id_p1 = ? AND Id_p2 = ?", {Value(k.p1), Value(k.p2)}));
        ASSERT_GT(segmentId, 0);
        const std::vector<std::int32_t> gone = DeleteBoundarySegment(t(), segmentId, k.kind);
        EXPECT_EQ(hasObject(parcel), !k.parcelGoes);
        EXPECT_EQ(hasObject(landUse), !k.landUseGoes);
        EXPECT_EQ(gone.size(), static_cast<std::size_t>(k.parcelGoes + k.landUseGoes));
        EXPECT_EQ(segmentKind(k.p1, k.p2), k.segmentAfter);
        // The other segments of a deleted ring stay where they were.
        EXPECT_EQ(segmentKind(1, 2), "d");
        EXPECT_EQ(segmentKind(5, 6), "u");
        const std::vector<std::string> faults = kavro::store::testing::MapConsistencyFaults(t());
        EXPECT_TRUE(faults.empty()) << (faults.empty() ? "" : faults.front());
        for (std::int32_t id : {parcel, landUse}) kavro::edits::DeleteObject(t(), id, true, false);
        Table& cz = t().CZ;
        cz.setIndex("");
        for (cz.first(); cz.hasCurrent() && !cz.eof(); cz.first()) cz.deleteRow();
    }
}
