// Parcels stored into and read from a map: the ring's segments, fronts and
// data-set row, helper points, the adjusted areas and the settlement.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>

#include "cadastre/areaadjust.h"
#include "cadastre/layerparcels.h"
#include "cadastre/settlement.h"
#include "core/edits/parcelring.h"
#include "core/edits/tests/edits_fixture.h"
#include "core/store/pointtable.h"

namespace {

using edits_test::EditsFixture;
using kavro::db::FieldType;
using kavro::db::Value;
using kavro::edits::ParcelRingRequest;
using kavro::edits::ParcelRingVertex;
using kavro::edits::StoreParcelRing;
using namespace kavro::cadastre;

class Parcels : public EditsFixture {
protected:
    // Layer 3 land use, layer 4 parcels with the number field "Numer".
    void SetUp() override {
        EditsFixture::SetUp();
        addLayer(3, "uzytki", "u", true, false, "Numer_uzytku");
        addLayer(4, "dzialki", "d", true, false, "Numer");
        addDataSet(3, {{"Numer_uzytku", FieldType::Text, 20}, {"Nazwa_obiektu", FieldType::Text, 30}});
        addDataSet(4, {{"Numer", FieldType::Text, 20}, {"Pole", FieldType::Float}, {"Pow_ew", FieldType::Float},
                       {"Opis", FieldType::Text, 20}});
        t().Opis.setIndex("");
        ASSERT_TRUE(t().Opis.findKey({Value(4)}));
        t().Opis.edit();
        t().Opis.field("N_p").setString("Pole");
        t().Opis.post();
    }

    static ParcelRingVertex v(std::int32_t id, double front = NoValue) {
        const VertexEntry e = at(id);
        return {id, e.X, e.Y, front};
    }
    ParcelRingRequest request(std::vector<ParcelRingVertex> ring, std::int32_t idO = -1) {
        ParcelRingRequest r;
        r.IdO = idO;
        r.Layer = 4;
        r.Kind = 'd';
        r.Ring = std::move(ring);
        r.NumberField = "Numer";
        r.Number = "12/3";
        r.AreaField = "Pole";
        r.RegisteredArea = 98;
        return r;
    }
    std::int32_t addPoint(const std::string& numer, double x, double y, bool helper = false) {
        store_test::StoreFixture::addPoints(pointFile(),
                                            {{numer, x, y, -1, helper ? kavro::store::HelperPointMark : 0, 1}});
        return idOf(numer);
    }
    std::int64_t objects() { return count(mapFile("o")); }
};

TEST_F(Parcels, ANewParcelGetsItsSegmentsFrontsAndDataSetRowAndAReplacementKeepsItsId) {
    const kavro::edits::ParcelRingResult first = StoreParcelRing(t(), request({v(1, 10.02), v(2), v(5, 10), v(4)}));
    EXPECT_FALSE(first.Replaced);
    EXPECT_DOUBLE_EQ(first.Area, 100);
    EXPECT_EQ(fieldOf(dataSetFile(4), first.IdO, "Numer").asString(), "12/3");
    EXPECT_DOUBLE_EQ(fieldOf(dataSetFile(4), first.IdO, "Pole").asFloat(), 100);
    EXPECT_DOUBLE_EQ(fieldOf(dataSetFile(4), first.IdO, "Pow_ew").asFloat(), 98);
    EXPECT_EQ(segmentKind(1, 2), "d");
    EXPECT_EQ(sql("SELECT CAST(cz_z * 100 AS INTEGER) FROM \"T1.map/cz.db\" WHERE Id_p1 = 1 AND Id_p2 = 2"), 1002);

    // The loaded ring: numbers, coordinates and the fronts of its sides.
    const std::vector<BoundaryRow> ring = LoadParcelRing(t(), first.IdO, 2);
    ASSERT_EQ(ring.size(), 4u);
    // The fronts by side, whichever point the ring starts from.
    std::map<std::pair<std::string, std::string>, double> fronts;
    for (std::size_t i = 0; i < ring.size(); ++i) {
        std::string a = ring[i].Number, b = ring[(i + 1) % ring.size()].Number;
        if (b < a) std::swap(a, b);
        fronts[{a, b}] = ring[i].MeasuredFront;
    }
    EXPECT_DOUBLE_EQ((fronts[{"1", "2"}]), 10.02);
    EXPECT_EQ((fronts[{"2", "5"}]), NoValue);
    EXPECT_DOUBLE_EQ((fronts[{"4", "5"}]), 10);
    EXPECT_EQ((fronts[{"1", "4"}]), NoValue);

    // Stored again over the object: the same Id_o, no further object, the
    // other fields of the row kept; no registered area stores null.
    kavro::db::Table set = kavro::db::Table::open(dataSetFile(4));
    ASSERT_TRUE(set.findKey({Value(first.IdO)}));
    set.edit();
    set.field("Opis").setString("kept");
    set.post();
    set = kavro::db::Table();
    const std::int64_t before = objects();
    ParcelRingRequest again = request({v(1), v(3), v(6), v(5), v(4)}, first.IdO);
    again.RegisteredArea = NoValue;
    const kavro::edits::ParcelRingResult second = StoreParcelRing(t(), again);
    EXPECT_TRUE(second.Replaced);
    EXPECT_EQ(second.IdO, first.IdO);
    EXPECT_EQ(objects(), before);
    EXPECT_DOUBLE_EQ(second.Area, 200);
    EXPECT_EQ(fieldOf(dataSetFile(4), first.IdO, "Opis").asString(), "kept");
    EXPECT_TRUE(fieldOf(dataSetFile(4), first.IdO, "Pow_ew").isNull());
    EXPECT_EQ(segmentKind(1, 2), "");  // the old side went with the old ring
}

TEST_F(Parcels, AnObjectNoLongerInTheMapIsStoredAsANewOneAndTooFewPointsAreRefused) {
    const kavro::edits::ParcelRingResult r = StoreParcelRing(t(), request({v(1), v(2), v(5)}, 999));
    EXPECT_FALSE(r.Replaced);
    EXPECT_NE(r.IdO, 999);
    const std::int64_t before = objects();
    EXPECT_THROW(StoreParcelRing(t(), request({v(1), v(2)})), kavro::db::DbError);
    EXPECT_EQ(objects(), before);
}

TEST_F(Parcels, HelperPointsOfTheOldRingStayWhileTheNewRingUsesThem) {
    const std::int32_t h = addPoint("@h", 20, 12, true);
    ParcelRingVertex hv{h, 20, 12, NoValue};
    const kavro::edits::ParcelRingResult r = StoreParcelRing(t(), request({v(1), v(3), v(9), hv, v(7)}));
    // The same ring again, through the helper point: it must survive.
    StoreParcelRing(t(), request({v(1), v(3), v(9), hv, v(7)}, r.IdO));
    EXPECT_TRUE(hasPoint(h));
    const std::vector<BoundaryRow> ring = LoadParcelRing(t(), r.IdO, 2);
    ASSERT_EQ(ring.size(), 5u);
    EXPECT_EQ(std::count_if(ring.begin(), ring.end(), [&](const BoundaryRow& b) { return b.PointId == h; }), 1);
    // A ring without it: the helper point goes, the grid points stay.
    StoreParcelRing(t(), request({v(1), v(3), v(9), v(7)}, r.IdO));
    EXPECT_FALSE(hasPoint(h));
    EXPECT_TRUE(hasPoint(8));
}

TEST_F(Parcels, TheLayerCheckAndTheLayersParcelsInNumberOrder) {
    EXPECT_EQ(CheckParcelLayer(FindLayerOfKind(t(), 'd'), 'd'), "");
    EXPECT_EQ(CheckParcelLayer(ParcelLayer{}, 'u'), "Brak warstwy użytków");
    ParcelLayer noNumber = FindLayerOfKind(t(), 'd');
    noNumber.NumberField.clear();
    EXPECT_EQ(CheckParcelLayer(noNumber, 'd'), "Nie wskazano w danych pola numeru");
    ParcelLayer noSet = FindLayerOfKind(t(), 'd');
    noSet.HasDataSet = false;
    EXPECT_EQ(CheckParcelLayer(noSet, 'd'), "Brak zbiorow danych");

    ParcelRingRequest a = request({v(1), v(2), v(5), v(4)});
    a.Number = "9a";
    ParcelRingRequest b = request({v(2), v(3), v(6), v(5)});
    b.Number = "10";
    StoreParcelRing(t(), a);
    StoreParcelRing(t(), b);
    insert(dataSetFile(4), {{"id_o", Value(500)}, {"Numer", Value("9")}});  // no object
    const std::vector<LayerParcel> ps = ReadLayerParcels(t(), FindLayerOfKind(t(), 'd'), 2);
    ASSERT_EQ(ps.size(), 3u);
    EXPECT_EQ(ps[0].Number, "10");
    EXPECT_EQ(ps[1].Number, "9");
    EXPECT_FALSE(ps[1].HasObject);
    EXPECT_EQ(ps[2].Number, "9a");
    EXPECT_DOUBLE_EQ(ShoelaceArea(ps[2].Ring).Area, 100);
    EXPECT_DOUBLE_EQ(ps[2].RegisteredArea, 98);
}

TEST_F(Parcels, AdjustedAreasAreStoredInANewFieldInSquareMetres) {
    StoreParcelRing(t(), request({v(1), v(2), v(5), v(4)}));
    StoreParcelRing(t(), request({v(2), v(3), v(6), v(5)}));
    const ParcelLayer layer = FindLayerOfKind(t(), 'd');
    AdjustmentSettings s;  // ha, 4 decimals
    std::vector<AreaAdjustmentRow> rows = BuildAdjustmentRows(ReadLayerParcels(t(), layer, 2), s, false, false);
    AdjustmentRequest req;
    req.TypedTarget = "0.0201";
    const AdjustmentOutcome o = AdjustAreas(rows, req, s);
    ASSERT_EQ(o.Error, "");
    ASSERT_TRUE(kavro::edits::StoreAdjustedAreas(t(), layer.Nr, AdjustedAreasToStore(rows, o, s)));
    const std::vector<LayerParcel> after = ReadLayerParcels(t(), layer, 2);
    ASSERT_EQ(after.size(), 2u);
    EXPECT_NEAR(after[0].AdjustedArea + after[1].AdjustedArea, 201, 1e-9);
    EXPECT_NEAR(after[0].AdjustedArea, 101, 1e-9);  // the first of the two equal ones
}

// The parcel and land uses of shares.txt, with shapely's intersection areas.
class Settlement : public Parcels {
protected:
    void SetUp() override {
        Parcels::SetUp();
        std::ifstream in(std::string(KAVRO_SOURCE_DIR) + "/cadastre/tests/data/shares.txt");
        ASSERT_TRUE(in);
        std::string line;
        bool parcel = true;
        int k = 0;
        while (std::getline(in, line)) {
            if (line.empty() || line[0] == '#') continue;
            std::istringstream s(line);
            std::string name;
            if (!parcel) s >> name;
            int n = 0;
            s >> n;
            std::vector<ParcelRingVertex> ring;
            for (int i = 0; i < n; ++i) {
                double x = 0, y = 0;
                s >> x >> y;
                ring.push_back({addPoint("s" + std::to_string(k++), x, y), x, y, NoValue});
            }
            double area = 0;
            s >> area;
            ParcelRingRequest r = request(ring);
            if (parcel) {
                parcel_ = StoreParcelRing(t(), r).IdO;
                parcelArea_ = area;
            } else {
                r.Layer = 3;
                r.Kind = 'u';
                r.NumberField = "Numer_uzytku";
                r.Number = std::to_string(k);
                r.AreaField.clear();
                const std::int32_t id = StoreParcelRing(t(), r).IdO;
                kavro::db::Table set = kavro::db::Table::open(dataSetFile(3));
                ASSERT_TRUE(set.findKey({Value(id)}));
                set.edit();
                set.field("Nazwa_obiektu").setString(name);
                set.post();
                shares_[name] += area;
            }
            parcel = false;
        }
    }
    SettlementSettings settings() {
        SettlementSettings s;
        s.AreaUnit = "m2";
        s.AreaDecimals = 2;
        return s;
    }
    std::int32_t parcel_ = 0;
    double parcelArea_ = 0;
    std::map<std::string, double> shares_;
};

TEST_F(Settlement, LandUseSharesEqualShapelysIntersections) {
    const SettlementResult res = BuildSettlement(t(), SettlementMode::Computed, settings());
    ASSERT_EQ(res.Message, "");
    ASSERT_EQ(res.Rows.size(), 1u);
    const LandUseSettlementRow& r = res.Rows[0];
    EXPECT_DOUBLE_EQ(r.ParcelArea, parcelArea_);
    double sum = 0;
    for (const auto& [name, area] : shares_) sum += area;
    EXPECT_NEAR(r.LandUseSum, sum, 1e-6);
    std::string name;
    double area = 0;
    for (int i = 0; LandUseLinePart(r.LandUseText, i, name, area); ++i) {
        ASSERT_TRUE(shares_.count(name)) << name;
        EXPECT_NEAR(area, shares_[name], 0.005) << name;
    }
    EXPECT_EQ(CountLandUseLines(r.LandUseText), 2);
    EXPECT_NEAR(r.Difference, parcelArea_ - sum, 1e-6);
}

TEST_F(Settlement, AdjustedAreasScaleTheLandUsesAndAParcelWithoutOneIsLeftUnscaled) {
    // No Pow_wyr field yet.
    EXPECT_EQ(BuildSettlement(t(), SettlementMode::Adjusted, settings()).Message, "Brak powierzchni wyrównanych");
    ASSERT_TRUE(kavro::edits::StoreAdjustedAreas(t(), 4, {{parcel_, NoValue}}));
    SettlementResult res = BuildSettlement(t(), SettlementMode::Adjusted, settings());
    ASSERT_EQ(res.Rows.size(), 1u);
    EXPECT_TRUE(res.Rows[0].NoAdjustedArea);
    EXPECT_EQ(res.Rows[0].ParcelArea, NoValue);
    const double computed = BuildSettlement(t(), SettlementMode::Computed, settings()).Rows[0].LandUseSum;
    EXPECT_NEAR(res.Rows[0].LandUseSum, computed, 1e-9);

    ASSERT_TRUE(kavro::edits::StoreAdjustedAreas(t(), 4, {{parcel_, parcelArea_ * 1.01}}));
    res = BuildSettlement(t(), SettlementMode::Adjusted, settings());
    ASSERT_EQ(res.Rows.size(), 1u);
    EXPECT_FALSE(res.Rows[0].NoAdjustedArea);
    EXPECT_NEAR(res.Rows[0].ParcelArea, parcelArea_ * 1.01, 0.005);
    EXPECT_NEAR(res.Rows[0].LandUseSum, computed * 1.01, 1e-6);
}

}  // namespace
