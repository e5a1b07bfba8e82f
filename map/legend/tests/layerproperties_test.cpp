// The legend's statistics of a small map checked against lengths and areas
// computed here from the vertices stored: each layer alone and several in one
// walk, dense and scattered layers, damaged chains, parcel and land-use layers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/edits/layeredits.h"
#include "core/store/Ttabele.h"
#include "core/store/tests/store_fixture.h"
#include "map/legend/layerproperties.h"
#include "platform/db/table.h"

namespace {

using kavro::db::Value;
using kavro::legend::LayerStatistics;
using kavro::legend::TLayerProperties;
using XY = std::pair<double, double>;

// Twice the signed area, taken about the first vertex so that the large
// coordinates cancel before they are multiplied.
double shoelace(const std::vector<XY>& r) {
    double s = 0;
    for (std::size_t i = 0; i < r.size(); ++i) {
        const XY& a = r[i];
        const XY& b = r[(i + 1) % r.size()];
        s += (a.first - r[0].first) * (b.second - r[0].second) - (b.first - r[0].first) * (a.second - r[0].second);
    }
    return std::fabs(s) / 2;
}

double polyline(const std::vector<XY>& p) {
    double s = 0;
    for (std::size_t i = 1; i < p.size(); ++i)
        s += std::hypot(p[i].first - p[i - 1].first, p[i].second - p[i - 1].second);
    return s;
}

double cm(double v) { return std::round(v * 100) / 100; }

class LayerPropertiesTest : public store_test::StoreFixture {
protected:
    void SetUp() override {
        StoreFixture::SetUp();
        makeTableWithMap();
        table_ = std::make_unique<ScopedTable>(list(), "T1");
    }
    void TearDown() override {
        table_.reset();
        StoreFixture::TearDown();
    }
    Ttabele& t() { return **table_; }

    std::int32_t layer(const std::string& name) {
        std::int32_t nr = 0;
        EXPECT_TRUE(AddLayer(t(), name, 0, 257, nr));
        return nr;
    }
    // Stores the object; returns its Id_o.
    std::int32_t store(char typ, std::int32_t layerNr, const std::vector<XY>& xy, std::int32_t firstPoint = -1) {
        t().VertexCount = static_cast<int>(xy.size());
        for (std::size_t i = 0; i < xy.size(); ++i)
            t().Vertices[i] = {firstPoint < 0 ? -1 : firstPoint + static_cast<std::int32_t>(i), xy[i].first,
                               xy[i].second, 0};
        double area = 0;
        return t().StoreObject(-1, layerNr, 0, typ, false, area);
    }
    // The o row's Id: the first l row of a chain.
    std::int64_t firstRow(std::int32_t idO) {
        kavro::db::Table o = kavro::db::Table::open(mapFile("o"), kavro::db::OpenMode::ReadOnly);
        EXPECT_TRUE(o.findKey({Value(idO)}));
        return o["Id"].asInteger();
    }
    void select(std::int32_t idO) {
        kavro::db::Table& o = t().O;
        o.setIndex("");
        ASSERT_TRUE(o.findKey({Value(idO)}));
        o.edit();
        o.field("wyb").setBool(true);
        o.post();
    }
    std::unique_ptr<ScopedTable> table_;
};

// Six decimals, square metres: the sums compared to a micrometre.
const kavro::legend::LayerStatisticsOptions kFine{6, "m2", 2};

struct Expected {
    std::int64_t Points = 0, Objects = 0, Texts = 0;
    double Length = 0, Area = 0;
};

void expectRecord(const LayerStatistics& s, const std::string& name, const Expected& e) {
    EXPECT_EQ(s.Name, name);
    EXPECT_EQ(s.Points, e.Points) << name;
    EXPECT_EQ(s.Objects, e.Objects) << name;
    EXPECT_EQ(s.Texts, e.Texts) << name;
    EXPECT_NEAR(s.Length, e.Length, 2e-6) << name;
    EXPECT_NEAR(s.Area, e.Area, 2e-6) << name;
}

TEST_F(LayerPropertiesTest, EachLayerSumsTheLengthsOfItsLinesAndTheAreasOfItsRings) {
    const std::int32_t roads = layer("Drogi"), houses = layer("Budynki"), poles = layer("Słupy"),
                       empty = layer("Pusta");
    std::map<std::int32_t, Expected> want;
    constexpr double x0 = 5'780'000, y0 = 7'420'000;
    // Star-shaped rings of 3 to 12 corners on whole centimetres, every other
    // one turning the other way; zigzag lines of 2 to 9 vertices.
    auto ring = [&](int i, double cx, double cy) {
        const int n = 3 + i % 10;
        std::vector<XY> r;
        for (int k = 0; k < n; ++k) {
            const double rad = 3 + (k * 7 + i) % 5, a = 6.283185307179586 * k / n;
            r.emplace_back(cm(cx + rad * std::cos(a)), cm(cy + rad * std::sin(a)));
        }
        if (i % 2) std::reverse(r.begin(), r.end());
        return r;
    };
    auto line = [&](int i, double sx, double sy) {
        std::vector<XY> p;
        for (int k = 0; k < 2 + i % 8; ++k)
            p.emplace_back(cm(sx + 1.37 * k), cm(sy + (k % 2 ? 0.83 : -0.41) * (1 + i % 3)));
        return p;
    };
    auto add = [&](char typ, std::int32_t nr, const std::vector<XY>& xy) {
        const std::int32_t id = store(typ, nr, xy);
        ++want[nr].Objects;
        (typ == 'o' ? want[nr].Length : want[nr].Area) += typ == 'o' ? polyline(xy) : shoelace(xy);
        return id;
    };
    // One pole first and one last, the two far apart in the l rows.
    add('z', poles, ring(0, x0 - 50, y0 - 50));
    for (int i = 0; i < 40; ++i) {
        const double x = x0 + 20 * (i % 7), y = y0 + 15 * (i / 7);
        add('z', i % 4 == 3 ? roads : houses, ring(i, x, y));
        add('o', i % 5 == 0 ? houses : roads, line(i, x + 5, y + 5));
    }
    add('o', poles, line(3, x0 - 80, y0 - 80));
    // A selected ring counts but adds no area; an arc counts and adds nothing.
    const std::vector<XY> selected = ring(5, x0 + 300, y0);
    select(store('z', houses, selected));
    ++want[houses].Objects;
    store('a', roads, {{x0, y0 + 400}, {x0 + 20, y0 + 400}, {x0 + 10, y0 + 410}});
    ++want[roads].Objects;
    addPoints(pointFile(), {{"1", x0, y0, -1, 0, roads},
                            {"2", x0 + 1, y0, -1, 0, roads},
                            {"3", x0 + 2, y0, -1, 1, houses},
                            {"4", x0 + 3, y0, -1, 0, 0}});
    want[roads].Points = 2;
    want[houses].Points = 1;
    insert(mapFile("n"), {{"Warstwa", Value(roads)}, {"Napis", Value("A1")}});
    insert(mapFile("n"), {{"Warstwa", Value(poles)}, {"Napis", Value("S")}});
    want[roads].Texts = 1;
    want[poles].Texts = 1;

    TLayerProperties p(t(), kFine);
    const std::vector<LayerStatistics>& all = p.Fill({houses, empty, roads, poles, houses});
    ASSERT_EQ(all.size(), 5u);
    expectRecord(all[0], "Budynki", want[houses]);
    expectRecord(all[1], "Pusta", {});
    expectRecord(all[2], "Drogi", want[roads]);
    expectRecord(all[3], "Słupy", want[poles]);
    EXPECT_EQ(all[4], all[0]);
    // Each layer alone gives its record of the walk over all of them.
    for (const std::int32_t nr : {houses, roads, poles, empty}) {
        TLayerProperties one(t(), kFine);
        const LayerStatistics s = one.Count(nr);
        EXPECT_EQ(s, (nr == houses ? all[0] : nr == empty ? all[1] : nr == roads ? all[2] : all[3])) << s.Name;
        EXPECT_EQ(one.ElementCount(nr), s.Points + s.Objects + s.Texts) << s.Name;
    }
    EXPECT_GT(want[roads].Length, 100);
    EXPECT_GT(want[houses].Area, 500);
}

TEST_F(LayerPropertiesTest, DamagedChainsAreMeasuredAsTheyLoad) {
    const std::int32_t nr = layer("Rowy");
    // The first line's last row runs on into the second line, whose rows it
    // then takes too; a ring whose first row is gone adds nothing.
    const std::vector<XY> a{{0, 0}, {3, 4}}, b{{10, 0}, {10, 2}, {13, 6}}, square{{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    const std::int32_t first = store('o', nr, a);
    store('o', nr, b);
    const std::int32_t lost = store('z', nr, square);
    store('z', nr, square);
    {
        kavro::db::Table l = kavro::db::Table::open(mapFile("l"));
        const std::int64_t id = firstRow(first);
        ASSERT_TRUE(l.findKey({Value(id + 1)}));
        ASSERT_EQ(l["Next"].asInteger(), 0);
        l.edit();
        l["Next"].setInteger(id + 2);
        l.post();
        ASSERT_TRUE(l.findKey({Value(firstRow(lost))}));
        l.deleteRow();
    }
    std::vector<XY> runOn = a;
    runOn.insert(runOn.end(), b.begin(), b.end());
    const Expected want{0, 4, 0, polyline(runOn) + polyline(b), shoelace(square)};
    TLayerProperties p(t(), kFine);
    expectRecord(p.Count(nr), "Rowy", want);
    expectRecord(p.Fill({nr}).at(0), "Rowy", want);
}

TEST_F(LayerPropertiesTest, ARingThatRunsOnIsMeasuredAsTheTableLoadsIt) {
    const std::int32_t nr = layer("Działki");
    ASSERT_TRUE(MakeParcelLayer(t(), "Działki"));
    auto ring = [&](const std::vector<std::pair<std::int32_t, XY>>& at) {
        t().VertexCount = static_cast<int>(at.size());
        for (std::size_t i = 0; i < at.size(); ++i)
            t().Vertices[i] = {at[i].first, at[i].second.first, at[i].second.second, 0};
        double area = 0;
        return t().StoreObject(-1, nr, 0, 'd', false, area);
    };
    const std::int32_t left = ring({{1, {0, 0}}, {2, {0, 10}}, {5, {10, 10}}, {4, {10, 0}}});
    const std::int32_t right = ring({{3, {0, 20}}, {6, {10, 20}}, {5, {10, 10}}, {2, {0, 10}}});
    ring({{7, {20, 0}}, {8, {20, 5}}, {9, {25, 0}}});
    // The left ring's last link runs on into the right ring's links.
    {
        kavro::db::Table dp = kavro::db::Table::open(mapFile("dp"));
        const std::int64_t last = firstRow(left) + 3;
        ASSERT_TRUE(dp.findKey({Value(last)}));
        ASSERT_EQ(dp["Next"].asInteger(), 0);
        dp.edit();
        dp["Next"].setInteger(last + 1);
        dp.post();
    }
    // What the table's own loading gives for each ring.
    double want = 0;
    for (const Value& idO : column(mapFile("o"), "Id_o")) {
        const std::int32_t id = static_cast<std::int32_t>(idO.asInteger());
        ASSERT_TRUE(t().LoadObject(id, static_cast<std::int32_t>(firstRow(id)), 'd'));
        if (id == left) {
            ASSERT_EQ(t().VertexCount, 8);
        } else if (id == right) {
            ASSERT_EQ(t().VertexCount, 4);
        }
        want += Ttabele::PolygonArea({t().Vertices.data(), static_cast<std::size_t>(t().VertexCount)}, 2);
    }
    ASSERT_NE(want, 100 + 100 + 12.5);
    TLayerProperties p(t(), kFine);
    expectRecord(p.Fill({nr}).at(0), "Działki", {0, 3, 0, 0, want});
}

TEST_F(LayerPropertiesTest, ParcelAndLandUseLayersAddTheFreeSegmentsOfTheWholeMap) {
    const std::int32_t parcels = layer("Działki"), use = layer("Użytki"), other = layer("Inne");
    ASSERT_TRUE(MakeParcelLayer(t(), "Działki"));
    ASSERT_TRUE(MakeLandUseLayer(t(), "Użytki"));
    // Points 1 to 600; the ring corners 1 to 6 are points, 5 moved off its
    // segments' ends to (11, 10); the free segments' ends 7 to 10 are points
    // elsewhere, which the segments do not follow.
    std::vector<store_test::PointRow> rows;
    for (int i = 1; i <= 600; ++i) rows.push_back({std::to_string(i), 1000.0 + i, 1000.0, -1, 0, other});
    const std::map<int, XY> corners{{1, {0, 0}},  {2, {0, 10}},  {3, {0, 20}},
                                    {4, {10, 0}}, {5, {11, 10}}, {6, {10, 20}}};
    for (const auto& [id, xy] : corners) {
        rows[static_cast<std::size_t>(id - 1)].x = xy.first;
        rows[static_cast<std::size_t>(id - 1)].y = xy.second;
    }
    addPoints(pointFile(), rows);
    std::map<int, std::int32_t> id;  // of the points by number
    for (const Value& v : column(pointFile(), "Id_p")) {
        kavro::db::Table p = kavro::db::Table::open(pointFile(), kavro::db::OpenMode::ReadOnly);
        ASSERT_TRUE(p.findKey({v}));
        id[std::stoi(p["Numer"].asString())] = static_cast<std::int32_t>(v.asInteger());
    }
    ASSERT_EQ(id.size(), 600u);
    // Two parcels sharing 2-5, a land use over 2-5-6 (stored with 5 at its
    // segment end (10, 10)), a free parcel segment 5 m long and a free
    // land-use one of 13 m.
    auto ring = [&](char typ, std::int32_t nr, const std::vector<std::pair<std::int32_t, XY>>& at) {
        t().VertexCount = static_cast<int>(at.size());
        for (std::size_t i = 0; i < at.size(); ++i)
            t().Vertices[i] = {at[i].first, at[i].second.first, at[i].second.second, 0};
        double area = 0;
        t().StoreObject(-1, nr, 0, typ, false, area);
    };
    ring('d', parcels, {{id[1], {0, 0}}, {id[2], {0, 10}}, {id[5], {10, 10}}, {id[4], {10, 0}}});
    ring('d', parcels, {{id[3], {0, 20}}, {id[6], {10, 20}}, {id[5], {10, 10}}, {id[2], {0, 10}}});
    ring('u', use, {{id[2], {0, 10}}, {id[5], {10, 10}}, {id[6], {10, 20}}});
    ring('x', other, {{id[7], {30, 0}}, {id[8], {33, 4}}});
    ring('y', other, {{id[9], {40, 0}}, {id[10], {45, 12}}});
    auto area = [&](std::initializer_list<int> numbers) {
        std::vector<XY> r;
        for (int n : numbers) r.push_back(corners.at(n));
        return shoelace(r);
    };
    const Expected wantParcels{0, 2 + 1, 0, 5, area({1, 2, 5, 4}) + area({3, 6, 5, 2})};
    const Expected wantUse{0, 1 + 1, 0, 13, area({2, 5, 6})};
    ASSERT_NE(wantParcels.Area, 200);
    TLayerProperties p(t(), kFine);
    const std::vector<LayerStatistics>& all = p.Fill({parcels, use, other});
    ASSERT_EQ(all.size(), 3u);
    expectRecord(all[0], "Działki", wantParcels);
    expectRecord(all[1], "Użytki", wantUse);
    expectRecord(all[2], "Inne", {600, 0, 0, 0, 0});
    EXPECT_EQ(p.ElementCount(parcels), 2);
    // One ring alone, in a point table many times its size, and two.
    TLayerProperties one(t(), kFine);
    EXPECT_EQ(one.Count(use), all[1]);
    EXPECT_EQ(one.Count(parcels), all[0]);
}

}  // namespace
