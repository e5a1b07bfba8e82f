// Parcels rebuilt from their boundary segments on a map: values, data-set
// rows and texts carried to the new objects, only the replaced objects
// deleted, and questions that stop the run leaving the map as it was.
#include <gtest/gtest.h>

#include "cadastre/parcelsfromsegments.h"
#include "core/edits/tests/edits_fixture.h"

namespace {

using edits_test::EditsFixture;
using kavro::db::FieldType;
using kavro::db::OpenMode;
using kavro::db::Table;
using kavro::db::Value;
using namespace kavro::cadastre;

class SegmentRebuild : public EditsFixture {
protected:
    void SetUp() override {
        EditsFixture::SetUp();
        addLayer(4, "dzialki", "d", true, false, "Numer");
        addDataSet(4, {{"Numer", FieldType::Text, 20}});
    }
    void setObject(std::int32_t idO, const std::string& field, const Value& v) {
        Table o = Table::open(mapFile("o"));
        ASSERT_TRUE(o.findKey({Value(idO)}));
        o.edit();
        o[field].setValue(v);
        o.post();
    }
    void setNumber(std::int32_t idO, const std::string& number) {
        Table s = Table::open(dataSetFile(4));
        if (!s.findKey({Value(idO)})) {
            s.append();
            s["id_o"].setInteger(idO);
        } else {
            s.edit();
        }
        s["Numer"].setString(number);
        s.post();
    }
    std::int32_t addText(std::int32_t idO, const std::string& napis) {
        Table n = Table::open(mapFile("n"));
        n.append();
        n["Napis"].setString(napis);
        n["X"].setFloat(5);
        n["Y"].setFloat(5);
        n["Warstwa"].setInteger(4);
        n["Id_o"].setInteger(idO);
        n["typ_o"].setString("d");
        n.post();
        return static_cast<std::int32_t>(n.rowId());
    }
    std::vector<std::int32_t> parcels() {
        std::vector<std::int32_t> ids;
        Table o = Table::open(mapFile("o"), OpenMode::ReadOnly);
        for (o.first(); o.hasCurrent();) {
            if (o["Typ"].asString() == "d") ids.push_back(static_cast<std::int32_t>(o["Id_o"].asInteger()));
            o.next();
            if (o.eof()) break;
        }
        return ids;
    }
};

TEST_F(SegmentRebuild, AnUnchangedMapKeepsItsParcelsWithTheirValuesRowsAndTextsUnderNewIds) {
    const std::int32_t left = ring('d', {1, 2, 5, 4}, 4);
    const std::int32_t right = ring('d', {4, 5, 8, 7}, 4);
    const std::int32_t other = ring('z', {2, 3, 6, 5}, 4);  // another kind stays
    setObject(left, "wzor", Value(7));
    setObject(left, "wzor_kolor", Value(3));
    setNumber(left, "12/1");
    setNumber(right, "12/2");
    const std::int32_t label = addText(left, "12/1");
    const std::int64_t segments = count(mapFile("cz"));

    int crossings = 0, singles = 0;
    SegmentRunHooks hooks;
    hooks.AskAboutCrossing = [&](const HalfEdge&, const HalfEdge&) { ++crossings; return SegmentAnswer::Yes; };
    hooks.AskAboutSingleSegment = [&](const HalfEdge&) { ++singles; return SegmentAnswer::Yes; };
    const SegmentRunResult r = BuildObjectsFromSegments(t(), 'd', hooks);
    ASSERT_TRUE(r.Done) << r.Refusal;
    EXPECT_EQ(crossings, 0);
    EXPECT_EQ(singles, 0);
    EXPECT_EQ(r.Objects, 2);
    EXPECT_EQ(r.Groups, 1);
    EXPECT_EQ(r.Deleted, 2);
    EXPECT_EQ(count(mapFile("cz")), segments);
    const std::vector<std::int32_t> now = parcels();
    ASSERT_EQ(now.size(), 2u);
    EXPECT_FALSE(hasObject(left));
    EXPECT_FALSE(hasObject(right));
    EXPECT_TRUE(hasObject(other));
    std::map<std::string, std::int32_t> byNumber;
    for (std::int32_t id : now) byNumber[fieldOf(dataSetFile(4), id, "Numer").asString()] = id;
    ASSERT_EQ(byNumber.size(), 2u);
    const std::int32_t newLeft = byNumber.at("12/1");
    EXPECT_EQ(fieldOf(mapFile("o"), newLeft, "wzor").asInteger(), 7);
    EXPECT_EQ(fieldOf(mapFile("o"), newLeft, "wzor_kolor").asInteger(), 3);
    EXPECT_EQ(fieldOf(mapFile("o"), newLeft, "Warstwa").asInteger(), 4);
    EXPECT_EQ(fieldOf(mapFile("n"), label, "Id_o").asInteger(), newLeft);
    EXPECT_EQ(count(dataSetFile(4)), 2);
    // The new rings hold the same areas.
    for (std::int32_t id : now) {
        const MapExtent e = extentOf(id);
        EXPECT_DOUBLE_EQ((e.MaxX - e.MinX) * (e.MaxY - e.MinY), 100);
    }
    // Once more: the count stays.
    const SegmentRunResult again = BuildObjectsFromSegments(t(), 'd', hooks);
    ASSERT_TRUE(again.Done);
    EXPECT_EQ(parcels().size(), 2u);
    EXPECT_EQ(count(dataSetFile(4)), 2);
}

TEST_F(SegmentRebuild, NoAtTheFirstCrossingChangesNothing) {
    const std::int32_t left = ring('d', {1, 2, 5, 4}, 4);
    store('x', {at(1), at(5)}, 4);  // the diagonals of the square cross
    store('x', {at(2), at(4)}, 4);
    const std::int64_t objects = count(mapFile("o")), links = count(mapFile("dp"));
    SegmentRunHooks hooks;
    int crossings = 0;
    hooks.AskAboutCrossing = [&](const HalfEdge& a, const HalfEdge& b) {
        ++crossings;
        const SegmentZoom z = CrossingZoom(a, b);
        EXPECT_DOUBLE_EQ(z.X, 5);
        EXPECT_DOUBLE_EQ(z.Y, 5);
        EXPECT_DOUBLE_EQ(z.Width, 10);
        return SegmentAnswer::No;
    };
    EXPECT_FALSE(BuildObjectsFromSegments(t(), 'd', hooks).Done);
    EXPECT_EQ(crossings, 1);
    EXPECT_EQ(count(mapFile("o")), objects);
    EXPECT_EQ(count(mapFile("dp")), links);
    EXPECT_TRUE(hasObject(left));
}

TEST_F(SegmentRebuild, NoAtAFreeEndChangesNothingAndAMissingLayerIsRefused) {
    ring('d', {1, 2, 5, 4}, 4);
    store('x', {at(5), at(9)}, 4);
    const std::int64_t before = count(mapFile("o"));
    SegmentRunHooks noFree;
    int singles = 0;
    noFree.AskAboutSingleSegment = [&](const HalfEdge& h) {
        ++singles;
        EXPECT_EQ(h.Start->PointId, 9);
        return SegmentAnswer::No;
    };
    EXPECT_FALSE(BuildObjectsFromSegments(t(), 'd', noFree).Done);
    EXPECT_EQ(singles, 1);
    EXPECT_EQ(count(mapFile("o")), before);

    // Land uses without a land-use layer are refused.
    const SegmentRunResult r = BuildObjectsFromSegments(t(), 'u', noFree);
    EXPECT_FALSE(r.Done);
    EXPECT_EQ(r.Refusal, "Brak warstwy użytków");
}

TEST_F(SegmentRebuild, ADiagonalSplittingAParcelGivesTwoAndOnlyOneTakesTheOldRow) {
    const std::int32_t whole = ring('d', {1, 3, 9, 7}, 4);
    setNumber(whole, "7");
    store('x', {at(1), at(9)}, 4);
    const SegmentRunResult r = BuildObjectsFromSegments(t(), 'd', {});
    ASSERT_TRUE(r.Done) << r.Refusal;
    EXPECT_EQ(r.Objects, 2);
    int numbered = 0;
    for (std::int32_t id : parcels()) numbered += fieldOf(dataSetFile(4), id, "Numer").isNull() ? 0 : 1;
    EXPECT_EQ(numbered, 1);
    EXPECT_EQ(count(dataSetFile(4)), 2);
}

}  // namespace
