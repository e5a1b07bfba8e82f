// Storing a division: the new points, the neighbours' split segments, the two
// parts as objects valid for GEOS and the divided object gone; refusals leave
// the map as it was.
#include "core/edits/parceldivision.h"

#include <gtest/gtest.h>

#include "core/edits/geoshandle.h"
#include "edits_fixture.h"

namespace edits_test {
namespace {

using namespace kavro::edits;

class ParcelDivisionStore : public EditsFixture {
protected:
    void SetUp() override {
        EditsFixture::SetUp();
        addLayer(4, "dzialki", "d", true, false, "Numer");
        addDataSet(4, {{"Numer", kavro::db::FieldType::Text, 20}});
    }
    static DivisionPartVertex p(std::int32_t id) {
        const VertexEntry e = at(id);
        return {id, e.X, e.Y};
    }
    // The parcel 1-2-5-4 cut along X = 5: new points on the sides 2-5 and 4-1.
    ParcelDivisionRequest halves(std::int32_t idO) {
        ParcelDivisionRequest r;
        r.IdO = idO;
        r.NewPoints = {{"900", -1, 5, 10, 2, 5}, {"901", -1, 5, 0, 4, 1}};
        r.Part1 = {p(1), p(2), {0, 5, 10, 0}, {0, 5, 0, 1}};
        r.Part2 = {{0, 5, 10, 0}, p(5), p(4), {0, 5, 0, 1}};
        return r;
    }
    // The vertices of object idO as stored.
    std::vector<VertexEntry> outline(std::int32_t idO, char kind) {
        std::vector<VertexEntry> out;
        if (!t().LoadObject(idO, objectId(idO), kind)) return out;
        out.assign(t().Vertices.begin(), t().Vertices.begin() + t().VertexCount);
        t().VertexCount = 0;
        return out;
    }
    // GEOS's verdict and area of the stored outline.
    std::pair<bool, double> geosOf(std::int32_t idO, char kind) {
        detail::GeosHandle g;
        std::vector<PlanePoint> ring;
        for (const VertexEntry& v : outline(idO, kind)) ring.push_back({v.X, v.Y});
        auto poly = g.polygon(ring);
        if (!poly) return {false, 0};
        return {g.isValid(poly.get()), g.area(poly.get())};
    }
    std::int64_t objects() { return count(mapFile("o")); }
};

TEST_F(ParcelDivisionStore, TwoPartsReplaceTheParcelAndTheNeighbourRunsThroughTheNewPoint) {
    const std::int32_t divided = ring('d', {1, 2, 5, 4}, 4);
    const std::int32_t neighbour = ring('d', {2, 3, 6, 5}, 4);
    const ParcelDivisionResult r = StoreParcelDivision(t(), halves(divided));
    ASSERT_EQ(r.PointIds.size(), 2u);
    EXPECT_EQ(r.PointIds[0], idOf("900"));
    EXPECT_EQ(r.PointIds[1], idOf("901"));
    EXPECT_FALSE(hasObject(divided));
    EXPECT_FALSE(hasRow(dataSetFile(4), divided));
    for (std::int32_t part : {r.Part1, r.Part2}) {
        const auto [valid, area] = geosOf(part, 'd');
        EXPECT_TRUE(valid) << part;
        EXPECT_NEAR(area, 50, 1e-9) << part;
        EXPECT_TRUE(hasRow(dataSetFile(4), part));
        EXPECT_EQ(fieldOf(mapFile("o"), part, "Warstwa").asInteger(), 4);
    }
    // The neighbour's side 2-5 now runs through 900.
    std::vector<std::int32_t> ids;
    for (const VertexEntry& v : outline(neighbour, 'd')) ids.push_back(v.PointId);
    EXPECT_EQ(ids.size(), 5u);
    EXPECT_NE(std::find(ids.begin(), ids.end(), r.PointIds[0]), ids.end());
    EXPECT_TRUE(geosOf(neighbour, 'd').first);
    EXPECT_NEAR(geosOf(neighbour, 'd').second, 100, 1e-9);
    EXPECT_EQ(segmentKind(2, 5), "");
    EXPECT_EQ(segmentKind(2, r.PointIds[0]), "d");
}

TEST_F(ParcelDivisionStore, AClosedObjectIsDividedWithItsLineType) {
    const std::int32_t divided = ring('z', {1, 2, 5, 4});
    const ParcelDivisionResult r = StoreParcelDivision(t(), halves(divided));
    EXPECT_FALSE(hasObject(divided));
    EXPECT_EQ(r.Kind, 'z');
    for (std::int32_t part : {r.Part1, r.Part2}) {
        EXPECT_TRUE(geosOf(part, 'z').first);
        EXPECT_NEAR(geosOf(part, 'z').second, 50, 1e-9);
        EXPECT_EQ(fieldOf(mapFile("o"), part, "Typ_l").asInteger(), 257);
    }
}

TEST_F(ParcelDivisionStore, RefusalsWriteNothing) {
    const std::int32_t divided = ring('d', {1, 2, 5, 4}, 4);
    const std::int64_t before = objects(), points = count(pointFile());
    struct Case {
        const char* what;
        ParcelDivisionRequest r;
    };
    std::vector<Case> cases;
    cases.push_back({"a number the table has", halves(divided)});
    cases.back().r.NewPoints[1].Number = "5";
    cases.push_back({"a point without a number", halves(divided)});
    cases.back().r.NewPoints[0].Number = "";
    cases.push_back({"the same number twice", halves(divided)});
    cases.back().r.NewPoints[1].Number = "900";
    cases.push_back({"a part of two vertices", halves(divided)});
    cases.back().r.Part2 = {{0, 5, 10, 0}, {0, 5, 0, 1}};
    cases.push_back({"a vertex naming no new point", halves(divided)});
    cases.back().r.Part2[0].NewPoint = 2;
    cases.push_back({"a missing object", halves(divided + 50)});
    for (const Case& c : cases) {
        EXPECT_THROW(StoreParcelDivision(t(), c.r), kavro::db::DbError) << c.what;
        EXPECT_EQ(objects(), before) << c.what;
        EXPECT_EQ(count(pointFile()), points) << c.what;
        EXPECT_TRUE(hasObject(divided)) << c.what;
    }
}

}  // namespace
}  // namespace edits_test
