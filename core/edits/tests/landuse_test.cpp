// Land-use shares within a parcel: the information lines and the summary.
#include "core/edits/landuse.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/edits/pointedits.h"
#include "core/edits/tests/edits_fixture.h"

namespace {

using edits_test::EditsFixture;
using kavro::edits::BuildBoundaryPolygon;
using kavro::edits::BuildObjectInfoList;
using kavro::edits::LandUseOptions;
using kavro::edits::LandUseSummary;
using kavro::edits::ObjectInfoLines;
using kavro::edits::RoundToStep;
using kavro::edits::SummariseLandUseInParcel;
using kavro::db::FieldType;
using kavro::db::Value;

// The count must not be negative: the cast to size_t would turn -1 into a huge length and the
// string constructor would throw. The expected texts use it to spell out column widths, so pad(10)
// before "100.00" and pad(13) before "100" both end a field of 16 characters.
std::string pad(int blanks) { return std::string(static_cast<std::size_t>(blanks), ' '); }

// Adds a land-use layer and a parcel layer to the base store, with helpers that build rings from
// grid vertices or from free points. GoogleTest constructs a new fixture for each test, so the
// layers and the point counter start afresh.
class LandUse : public EditsFixture {
protected:
    // Layer 3 land use (data set with number and name), layer 4 parcels.
    void SetUp() override {
        // The base set-up goes first because the layers and the data set are added to what it
        // prepares.
        EditsFixture::SetUp();
        addLayer(3, "uzytki", "u", true, false);
        addLayer(4, "dzialki", "d");
        addDataSet(3, {{"Numer_uzytku", FieldType::Text, 20}, {"Nazwa_obiektu", FieldType::Text, 30}});
    }

    // A point of its own at (x, y); its vertex entry.
    VertexEntry point(double x, double y) {
        // The counter gives each point a name of its own, so idOf finds the vertex just added and
        // not an earlier one.
        const std::string numer = "q" + std::to_string(extra_++);
        store_test::StoreFixture::addPoints(pointFile(), {{numer, x, y, -1, 0, 1}});
        return {idOf(numer), x, y, 0};
    }
    // Stores the ring first, because the data-set row refers to it by the id that store returns.
    // Number and name live only in that row, joined through id_o; a ring stored without this
    // helper has neither.
    std::int32_t landUse(std::vector<VertexEntry> ring, const std::string& number, const std::string& name,
                         std::int32_t layer = 3) {
        const std::int32_t id = store('u', ring, layer);
        insert(dataSetFile(3), {{"id_o", Value(id)}, {"Numer_uzytku", Value(number)}, {"Nazwa_obiektu", Value(name)}});
        return id;
    }
    // BuildBoundaryPolygon starts from a link and not from an object id, so the tests convert with
    // this.
    std::int32_t firstLink(std::int32_t idO) { return objectId(idO); }

    LandUseOptions options(int areaDecimals = 2, const std::string& unit = "m2") {
        LandUseOptions o;
        o.XYDecimals = 2;
        o.AreaDecimals = areaDecimals;
        o.AreaUnit = unit;
        return o;
    }

    int extra_ = 0;
};

// The factor is the number of steps per unit: 2.345 with 100 is 234.5 steps, which goes to 235 and
// back to 2.35. The 1e20 case gives 1e22 steps, more than a 64-bit integer holds, and must still
// come back unchanged.
TEST(RoundToStep, HalvesGoAwayFromZero) {
    struct Case {
        double value, factor, rounded;
    } cases[] = {{2.345, 100, 2.35}, {-2.345, 100, -2.35}, {2.5, 1, 3}, {-2.5, 1, -3}, {0.04, 10, 0},
                 {123.456, 1, 123}, {1e20, 100, 1e20}};
    for (const Case& c : cases) EXPECT_DOUBLE_EQ(RoundToStep(c.value, c.factor), c.rounded) << c.value;
}

TEST_F(LandUse, TheBoundaryFollowsItsSegmentsWhicheverWayTheyAreStored) {
    // Rings stored from different first points: their segments keep the
    // lower point first, so some are read backwards.
    const std::int32_t a = ring('d', {1, 3, 9, 7}, 4);
    // The same square walked the other way round and begun at another corner. The result must keep
    // this direction: it goes from (0, 0) to (20, 0), where the first ring goes to (0, 20).
    const std::int32_t b = ring('d', {3, 1, 7, 9}, 4);
    using P = kavro::edits::PlanePoint;
    // Plain pairs let EXPECT_EQ compare the whole list, so both the starting corner and the
    // direction count.
    const auto xy = [](const std::vector<P>& v) {
        std::vector<std::pair<double, double>> out;
        for (const P& p : v) out.emplace_back(p.X, p.Y);
        return out;
    };
    EXPECT_EQ(xy(BuildBoundaryPolygon(t(), firstLink(a), 2)),
              (std::vector<std::pair<double, double>>{{0, 0}, {0, 20}, {20, 20}, {20, 0}}));
    EXPECT_EQ(xy(BuildBoundaryPolygon(t(), firstLink(b), 2)),
              (std::vector<std::pair<double, double>>{{0, 0}, {20, 0}, {20, 20}, {0, 20}}));
    // Link 0 stands for no boundary and gives an empty polygon.
    EXPECT_TRUE(BuildBoundaryPolygon(t(), 0, 2).empty());
}

// A 20 x 20 m parcel; two 10 x 10 m land uses of one name along its lower
// half and a triangle (0,10) (0,30) (20,10) reaching out of it: 150 m2 of it
// lie inside (the integral of 30 - Y over Y from 10 to 20).
class ParcelWithLandUse : public LandUse {
protected:
    void SetUp() override {
        LandUse::SetUp();
        parcel_ = ring('d', {1, 3, 9, 7}, 4);
        u1_ = landUse({at(1), at(2), at(5), at(4)}, "1", "RIIIa");
        // Stored between the two squares on purpose to the result: the expected lines put it last,
        // so they cannot simply follow the order of storing.
        u2_ = landUse({at(2), point(0, 30), at(8)}, "2", "Ł");
        u3_ = landUse({at(4), at(5), at(8), at(7)}, "3", "RIIIa");
        // Its smallest X is 40 while the parcel ends at 20. It must leave no line at all, not one
        // with a zero area.
        landUse({point(40, 40), point(40, 50), point(50, 50)}, "4", "Bz");  // far away
    }
    std::int32_t parcel_ = 0, u1_ = 0, u2_ = 0, u3_ = 0;
};

TEST_F(ParcelWithLandUse, TheInformationListsEveryShareItsSumAndTheParcelArea) {
    const ObjectInfoLines info = BuildObjectInfoList(t(), parcel_, options());
    EXPECT_EQ(info.Refusal, "");
    // In the order of the boxes: u1 (up to X 10), u3 (X 20, Y 10), u2 (Y 30).
    EXPECT_EQ(info.Lines, (std::vector<std::string>{
                              pad(20) + "1 " + pad(10) + "100.00",
                              pad(20) + "3 " + pad(10) + "100.00",
                              pad(20) + "2 " + pad(10) + "150.00",
                              "        Suma użytków: 350.00",
                              "Powierzchnia działki: " + pad(10) + "400.00",
                          }));
}

// Shares of one name are merged before rounding: the two squares give RIIIa 200 m2. The 50 m2 of
// the parcel without land use are not spread over the shares. Names fill 12 columns counted in
// characters, so the two-byte "Ł" gets as many blanks as a one-byte letter would.
TEST_F(ParcelWithLandUse, TheSummaryAddsUpNamesAndCorrectsToTheRegisteredArea) {
    struct Case {
        const char* what;
        double registered;  // m2
        int decimals;
        // Unit codes are two characters long, so ares carry a leading blank.
        std::string unit;
        std::string text;
        // The corrected total before rounding, in the chosen unit. With 396 m2 registered it is
        // 198 + 148.5 = 346.5, although the printed shares add up to 347.
        double sum;
    } cases[] = {
        {"no correction", 400, 0, "m2", "RIIIa       " + pad(5) + "200\r\n" + "Ł           " + pad(5) + "150\r\n", 350},
        // 1 % less: 198 and 148.5, which rounds away from zero.
        {"registered 396 m2", 396, 0, "m2", "RIIIa       " + pad(5) + "198\r\n" + "Ł           " + pad(5) + "149\r\n",
         346.5},
        {"ares", 400, 1, " a", "RIIIa       " + pad(5) + "2.0\r\n" + "Ł           " + pad(5) + "1.5\r\n", 3.5},
        {"hectares", 400, 4, "ha", "RIIIa       " + pad(2) + "0.0200\r\n" + "Ł           " + pad(2) + "0.0150\r\n",
         0.035},
    };
    for (const Case& c : cases) {
        // The correction is the shortfall in parts per million of the computed 400 m2: 396
        // registered gives 10000, which takes 1 % off each share.
        const double ppm = (400 - c.registered) * 1e6 / 400;
        const LandUseSummary s = SummariseLandUseInParcel(t(), parcel_, ppm, options(c.decimals, c.unit));
        EXPECT_EQ(s.Refusal, "") << c.what;
        EXPECT_EQ(s.Text, c.text) << c.what;
        EXPECT_NEAR(s.Sum, c.sum, 1e-9) << c.what;
    }
}

// Three rings drop out here: one that never had a row, u3 whose row is deleted, and one on a
// second land-use layer. What remains is 100 + 150 = 250, and RIIIa falls from 200 to 100.
TEST_F(ParcelWithLandUse, LandUseWithoutItsDataSetRowOrOffTheLayerCountsForNothing) {
    const std::int32_t bare = store('u', {at(5), at(6), at(9), at(8)}, 3);  // no data-set row
    sql("DELETE FROM \"T1.map/3.db\" WHERE id_o = ?", {Value(u3_)});
    addLayer(5, "uzytki2", "u");
    store('u', {at(5), at(6), at(9), at(8)}, 5);  // not the first land-use layer
    // Makes sure the ring really was stored, so that its absence below comes from the missing row.
    ASSERT_GT(bare, 0);
    const ObjectInfoLines info = BuildObjectInfoList(t(), parcel_, options(0));
    EXPECT_EQ(info.Lines, (std::vector<std::string>{pad(20) + "1 " + pad(13) + "100", pad(20) + "2 " + pad(13) + "150",
                                                    "        Suma użytków: 250", "Powierzchnia działki: " + pad(13) + "400"}));
    const LandUseSummary s = SummariseLandUseInParcel(t(), parcel_, 0, options(0));
    EXPECT_EQ(s.Text, "RIIIa       " + pad(5) + "100\r\n" + "Ł           " + pad(5) + "150\r\n");
    EXPECT_DOUBLE_EQ(s.Sum, 250);
}

// The shares 0.333, 0.333 and 0.334 ha all round to 0.33, which adds up to 0.99 for a parcel of
// 1.00. The missing 0.01 goes to A: the rounded shares are equal, so the first name wins, although
// C is the largest before rounding.
TEST_F(LandUse, RoundedSharesAreMadeToAddUpToTheParcelOnTheLargestFirstInNameOrder) {
    // A 100 x 100 m parcel (1 ha) in strips of 33.3, 33.3 and 33.4 m.
    const VertexEntry c00 = point(0, 0), c01 = point(0, 100), c11 = point(100, 100), c10 = point(100, 0);
    const VertexEntry a0 = point(33.3, 0), a1 = point(33.3, 100), b0 = point(66.6, 0), b1 = point(66.6, 100);
    const std::int32_t parcel = store('d', {c00, c01, c11, c10}, 4);
    // Stored in reverse name order, so the sorted output cannot come from the order of storing.
    landUse({b0, b1, c11, c10}, "3", "C");  // 0.334 ha
    landUse({c00, c01, a1, a0}, "2", "B");  // 0.333 ha
    landUse({a0, a1, b1, b0}, "1", "A");    // 0.333 ha
    const LandUseSummary s = SummariseLandUseInParcel(t(), parcel, 0, options(2, "ha"));
    EXPECT_EQ(s.Text, "A           " + pad(4) + "0.34\r\nB           " + pad(4) + "0.33\r\nC           " + pad(4) +
                          "0.33\r\n");
    EXPECT_NEAR(s.Sum, 1.0, 1e-9);
    // A data set without names: the numbers name the shares.
    sql("ALTER TABLE \"T1.map/3.db\" DROP Nazwa_obiektu");
    EXPECT_EQ(SummariseLandUseInParcel(t(), parcel, 0, options(2, "ha")).Text,
              "1           " + pad(4) + "0.34\r\n2           " + pad(4) + "0.33\r\n3           " + pad(4) + "0.33\r\n");
}

TEST_F(LandUse, AnIrregularOverlayAgreesWithAnIndependentComputation) {
    // A parcel of five corners and a land use crossing three of its sides.
    const std::int32_t parcel = store('d', {point(5000.12, 3000.34), point(5012.77, 3041.05), point(5048.3, 3047.91),
                                            point(5061.02, 3013.4), point(5030.5, 2992.18)},
                                      4);
    landUse({point(4990, 3020.5), point(5040.4, 3060), point(5055.55, 3020.02), point(5020.2, 3005.75)}, "7", "Ps");
    // Worked out independently with another polygon library on these rings:
    // overlap 1397.2583 m2, parcel 2260.5682 m2.
    const ObjectInfoLines info = BuildObjectInfoList(t(), parcel, options(2));
    EXPECT_EQ(info.Lines, (std::vector<std::string>{pad(20) + "7 " + pad(9) + "1397.26", "        Suma użytków: 1397.26",
                                                    "Powierzchnia działki: " + pad(9) + "2260.57"}));
    const LandUseSummary s = SummariseLandUseInParcel(t(), parcel, 0, options(2));
    // The sum is checked with a tolerance because the reference value is itself given to only four
    // decimals.
    EXPECT_NEAR(s.Sum, 1397.2583, 0.005);
}

TEST_F(LandUse, AParcelWithoutLandUseLayerOrRowGivesZeroSums) {
    const std::int32_t parcel = ring('d', {1, 3, 9, 7}, 4);
    // With its type cleared, layer 3 no longer counts as land use. The parcel area must still be
    // reported.
    sql("UPDATE \"T1.map/opis.db\" SET Typ_w = '' WHERE Nr = 3");
    EXPECT_EQ(BuildObjectInfoList(t(), parcel, options()).Lines,
              (std::vector<std::string>{"        Suma użytków: 0.00", "Powierzchnia działki: " + pad(10) + "400.00"}));
    EXPECT_EQ(SummariseLandUseInParcel(t(), parcel, 0, options()).Text, "");
    // An id that belongs to no object is not refused: it gives the same lines with a parcel area
    // of zero.
    EXPECT_EQ(BuildObjectInfoList(t(), 9999, options()).Lines,
              (std::vector<std::string>{"        Suma użytków: 0.00", "Powierzchnia działki: " + pad(12) + "0.00"}));
}

// A bad ring on either side stops both functions, which must give the same refusal and no partial
// result. Vertices 1, 9, 3, 7 form a bow tie whose diagonals cross at (10, 10); 1, 2, 3 and 1, 5,
// 9 lie on straight lines and enclose nothing.
TEST_F(LandUse, RingsThatAreNoPolygonsAreRefused) {
    struct Case {
        const char* what;
        std::vector<std::int32_t> parcel, landUse;
        const char* refusal;
    } cases[] = {
        {"parcel crossing itself", {1, 9, 3, 7}, {1, 2, 5, 4}, "Granica działki"},
        {"parcel without area", {1, 2, 3}, {1, 2, 5, 4}, "Granica działki"},
        {"land use crossing itself", {1, 3, 9, 7}, {1, 5, 2, 4}, "Granica użytku"},
        {"land use without area", {1, 3, 9, 7}, {1, 5, 9}, "Granica użytku"},
    };
    for (const Case& c : cases) {
        std::vector<VertexEntry> p, u;
        for (std::int32_t i : c.parcel) p.push_back(at(i));
        for (std::int32_t i : c.landUse) u.push_back(at(i));
        const std::int32_t parcel = store('d', p, 4);
        const std::int32_t land = landUse(u, "9", "X");
        const ObjectInfoLines info = BuildObjectInfoList(t(), parcel, options());
        // rfind from position 0 is a prefix test: only the start of the message is fixed, naming
        // the ring at fault.
        EXPECT_EQ(info.Refusal.rfind(c.refusal, 0), 0u) << c.what << ": " << info.Refusal;
        EXPECT_TRUE(info.Lines.empty()) << c.what;
        const LandUseSummary s = SummariseLandUseInParcel(t(), parcel, 0, options());
        EXPECT_EQ(s.Refusal, info.Refusal) << c.what;
        EXPECT_EQ(s.Text, "") << c.what;
        // A caller may still read the sum after a refusal, so it must be a number.
        EXPECT_FALSE(std::isnan(s.Sum)) << c.what;
        // Rows and objects go before the next case; a bad land use left behind would otherwise
        // still overlap the next parcel and could cause its refusal.
        sql("DELETE FROM \"T1.map/3.db\"");
        for (std::int32_t id : {parcel, land}) kavro::edits::DeleteObject(t(), id, true, false);
    }
}

}  // namespace
