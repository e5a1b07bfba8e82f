// Splitting a boundary segment at a point: every ring that used it runs
// through the point afterwards, its owner names the new chain, and nothing
// changes when the split cannot be made.
#include "core/edits/segmentsplit.h"

#include "core/edits/pointedits.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "edits_fixture.h"

namespace edits_test {
namespace {

using namespace kavro::edits;

class SegmentSplit : public EditsFixture {
protected:
    // The segment between two points, 0 when there is none.
    std::int32_t segmentBetween(std::int32_t p, std::int32_t q) {
        if (q < p) std::swap(p, q);
        return static_cast<std::int32_t>(
            sql("SELECT Id FROM \"T1.map/cz.db\" WHERE Id_p1 = ? AND Id_p2 = ?", {Value(p), Value(q)}));
    }
    // The ends of the segments of a ring object's chain, in chain order.
    std::vector<std::pair<std::int32_t, std::int32_t>> links(std::int32_t idO) {
        std::vector<std::pair<std::int32_t, std::int32_t>> out;
        Table dp = Table::open(mapFile("dp"), OpenMode::ReadOnly);
        Table cz = Table::open(mapFile("cz"), OpenMode::ReadOnly);
        std::int64_t at = objectId(idO);
        std::int64_t expect = at;
        while (at != 0 && dp.findKey({Value(at)})) {
            EXPECT_EQ(at, expect++) << "links are consecutive";
            EXPECT_TRUE(cz.findKey({Value(dp["Id_cz"].asInteger())}));
            out.emplace_back(static_cast<std::int32_t>(cz["Id_p1"].asInteger()),
                             static_cast<std::int32_t>(cz["Id_p2"].asInteger()));
            at = dp["Next"].asInteger();
            if (out.size() > 10000) break;
        }
        return out;
    }
    // The ring's corners in boundary order, or empty when its segments do
    // not follow each other round.
    static std::vector<std::int32_t> corners(const std::vector<std::pair<std::int32_t, std::int32_t>>& r) {
        std::vector<std::int32_t> out;
        if (r.size() < 3) return out;
        const auto shares = [](std::pair<std::int32_t, std::int32_t> s, std::int32_t p) {
            return s.first == p || s.second == p;
        };
        // The corner shared by the last and the first segment starts the walk.
        std::int32_t at = shares(r.back(), r[0].first) ? r[0].first : r[0].second;
        for (const auto& s : r) {
            if (!shares(s, at)) return {};
            out.push_back(at);
            at = s.first == at ? s.second : s.first;
        }
        if (at != out.front()) return {};
        return out;
    }
    std::int32_t addPoint(const std::string& numer, double x, double y) {
        addPoints(pointFile(), {{numer, x, y}});
        return idOf(numer);
    }
};

TEST_F(SegmentSplit, ASharedSegmentSplitsInBothRings) {
    // Parcel 1-2-5-4 and land use 2-3-6-5 share the side 2-5.
    const std::int32_t parcel = ring('d', {1, 2, 5, 4});
    const std::int32_t use = ring('u', {2, 3, 6, 5});
    const std::int32_t shared = segmentBetween(2, 5);
    ASSERT_GT(shared, 0);
    ASSERT_EQ(segmentKind(2, 5), "w");
    const std::int32_t p = addPoint("10", 5, 10);

    EXPECT_EQ(RebuildDesignedParcels(t(), shared, p), 2);

    EXPECT_EQ(segmentBetween(2, 5), 0);
    EXPECT_EQ(segmentKind(2, p), "w");
    EXPECT_EQ(segmentKind(5, p), "w");
    EXPECT_EQ(corners(links(parcel)).size(), 5u);
    EXPECT_EQ(corners(links(use)).size(), 5u);
    for (std::int32_t idO : {parcel, use}) {
        const std::vector<std::int32_t> c = corners(links(idO));
        EXPECT_NE(std::find(c.begin(), c.end(), p), c.end()) << "the ring runs through the new point";
    }
    EXPECT_EQ(sql("SELECT COUNT(*) FROM \"T1.map/dp.db\""), 10);
}

TEST_F(SegmentSplit, TheNewSegmentsFollowTheBoundaryWhereverTheOldOneStood) {
    // Every side of the ring in turn, the first link among them: the corners
    // run round without a break, the new point between the old ends.
    const std::vector<std::int32_t> square{1, 2, 3, 6, 9, 8, 7, 4};
    for (std::size_t k = 0; k < square.size(); ++k) {
        const std::int32_t from = square[k], to = square[(k + 1) % square.size()];
        SCOPED_TRACE(std::to_string(from) + "-" + std::to_string(to));
        const std::int32_t parcel = ring('d', {1, 2, 3, 6, 9, 8, 7, 4});
        const VertexEntry a = at(from), b = at(to);
        const std::int32_t p = addPoint("n" + std::to_string(k), (a.X + b.X) / 2, (a.Y + b.Y) / 2);
        ASSERT_EQ(RebuildDesignedParcels(t(), segmentBetween(from, to), p), 1);
        const std::vector<std::int32_t> c = corners(links(parcel));
        ASSERT_EQ(c.size(), 9u);
        const auto i = std::find(c.begin(), c.end(), p) - c.begin();
        const std::int32_t before = c[static_cast<std::size_t>((i + 8) % 9)], after = c[static_cast<std::size_t>((i + 1) % 9)];
        EXPECT_TRUE((before == from && after == to) || (before == to && after == from));
        DeleteObject(t(), parcel, true, false);
    }
}

TEST_F(SegmentSplit, NothingChangesWhenTheSplitCannotBeMade) {
    ring('d', {1, 2, 5, 4});
    const std::int32_t s = segmentBetween(1, 2);
    const std::int32_t p = addPoint("10", 0, 5);
    const std::int64_t segments = count(mapFile("cz")), links = count(mapFile("dp"));
    struct Case {
        const char* name;
        std::int32_t segment, point;
    };
    for (const Case& c : {Case{"no such segment", 9999, p}, Case{"no such point", s, 9999},
                          Case{"the point is the first end", s, 1}, Case{"the point is the second end", s, 2}}) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(RebuildDesignedParcels(t(), c.segment, c.point), 0);
        EXPECT_EQ(count(mapFile("cz")), segments);
        EXPECT_EQ(count(mapFile("dp")), links);
    }
    // Ends stored the wrong way round.
    sql("UPDATE \"T1.map/cz.db\" SET Id_p1 = 2, Id_p2 = 1 WHERE Id = ?", {Value(s)});
    EXPECT_EQ(RebuildDesignedParcels(t(), s, p), 0);
    EXPECT_EQ(count(mapFile("cz")), segments);
    sql("UPDATE \"T1.map/cz.db\" SET Id_p1 = 1, Id_p2 = 2 WHERE Id = ?", {Value(s)});
}

TEST_F(SegmentSplit, LongRingsAreKeptWhole) {
    // A ring of 2100 corners on a circle.
    const int n = 2100;
    std::vector<PointRow> rows;
    for (int k = 0; k < n; ++k) {
        const double a = 2 * M_PI * k / n;
        rows.push_back({"c" + std::to_string(k), 500 + 100 * std::cos(a), 500 + 100 * std::sin(a)});
    }
    addPoints(pointFile(), rows);
    std::vector<VertexEntry> e;
    for (int k = 0; k < n; ++k) e.push_back({idOf("c" + std::to_string(k)), rows[k].x, rows[k].y, 0});
    const std::int32_t parcel = store('d', e);
    ASSERT_EQ(links(parcel).size(), static_cast<std::size_t>(n));
    const std::int32_t last = idOf("c" + std::to_string(n - 1)), first = idOf("c0");
    const std::int32_t p = addPoint("mid", (rows[0].x + rows[n - 1].x) / 2, (rows[0].y + rows[n - 1].y) / 2);

    ASSERT_EQ(RebuildDesignedParcels(t(), segmentBetween(first, last), p), 1);
    const std::vector<std::int32_t> c = corners(links(parcel));
    EXPECT_EQ(c.size(), static_cast<std::size_t>(n + 1));
}

}  // namespace
}  // namespace edits_test
