// Layer statistics of a map of 100,000 objects on one layer (closed
// 10-vertex outlines and open 10-vertex lines, 1,000,000 vertices) and
// 100,000 points: the counts the layers dialog's "Statystyka" shows, and the
// legend's "Właściwości" of that layer (counts, lengths and areas); and the
// legend's statistics of a parcel layer of 100,000 squares on a grid of
// points, their rings of shared segments. Target: under 2 s each.
//
//   cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DKAVRO_BUILD_BENCH=ON
//   ninja -C build-release layerstats_bench && build-release/bench/layerstats_bench
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "bench/bench_map.h"
#include "bench/bench_scratch.h"
#include "core/layers/layerstatistics.h"
#include "map/legend/layerproperties.h"
#include "core/store/Tlisttabele.h"
#include "core/store/Ttabele.h"

namespace {

// Times the layer counts and the legend's statistics on two generated maps, and checks each result
// against figures worked out from how the map was built. statsMap() and parcelMap() each build
// their map on first use, commit it, release the table and return only the folder. Each benchmark
// then opens the map again through its own list before timing. A wrong sum marks the run as an
// error, so changing a shape or a count in a builder means changing the check as well.
BenchScratch& scratch() {
    static BenchScratch s("layerstats_bench");
    return s;
}

// Used both to build the map and to check the totals.
constexpr int kObjects = 100'000;

// The shared bench map's objects and points, all on layer 1 of four.
const std::string& statsMap() {
    static const std::string folder = [] {
        using kavro::db::Table;
        const std::string f = scratch().project("statystyka");
        EnsureTableAndMap(f, "pomiar", nullptr);
        {
            // Layers 2 to 4 get a description but no contents. The scope closes the handle before
            // the list opens the map.
            Table opis = Table::open(f + "/pomiar.map/opis.db");
            for (int nr = 1; nr <= 4; ++nr) {
                opis.append();
                opis["Nr"].setInteger(nr);
                opis["Nazwa"].setString("W" + std::to_string(nr));
                opis["Widoczna"].setBool(true);
                opis["Typ_lini"].setInteger(0x0101);
                opis["Kolej"].setInteger(nr);
                opis.post();
            }
        }
        Tlisttabele list(f, &scratch().options(), scratch().characterCodes);
        std::shared_ptr<Ttabele> t = list.AcquireTable("pomiar");
        // 25,000 objects per 1000 by 1000 square, so the side is 2000 here.
        const double side = std::sqrt(kObjects / 25'000.0) * 1000;
        std::mt19937 rng(11);
        std::uniform_real_distribution<double> at(0, side), turn(0, 6.283185307179586);
        Table p = t->Points.openAnother();
        // All objects, vertices and points go in under one transaction, committed before the table
        // is released.
        kavro::db::Transaction tx{&t->O, &t->L, &p};
        for (int o = 0; o < kObjects; ++o) {
            const double x = kBenchMapX0 + at(rng), y = kBenchMapY0 + at(rng), a = turn(rng);
            const bool closed = o % 2 == 0;
            for (int k = 0; k < kBenchMapVertices; ++k) {
                // Even objects are 10-gons of radius 4, odd ones zigzags of 10 vertices.
                // BM_LegendStatistics derives its expected length and area from these numbers.
                const double u = closed ? 4 * std::cos(a + k * 0.6283) : -6 + 1.3 * k;
                const double v = closed ? 4 * std::sin(a + k * 0.6283) : (k % 2 ? 0.8 : -0.8);
                // Turning and moving a shape changes neither its length nor its area, so the
                // random placing does not affect the expected sums.
                t->Vertices[static_cast<std::size_t>(k)] = {-1, x + u * std::cos(a) - v * std::sin(a),
                                                            y + u * std::sin(a) + v * std::cos(a), 0};
            }
            // StoreObject takes the vertices from the table's buffer, so the count has to be set
            // before the call.
            t->VertexCount = kBenchMapVertices;
            double area = 0;
            t->StoreObject(-1, 1, 0, closed ? 'z' : 'o', false, area);
            // Each object also gets one point at its centre, numbered from 1 and on the same
            // layer.
            AppendBenchPoint(p, o + 1, x, y, 1);
        }
        tx.commit();
        list.ReleaseTable(t.get());
        return f;
    }();
    return folder;
}

void BM_LayerStatistics(benchmark::State& state) {
    const std::string& folder = statsMap();
    Tlisttabele list(folder, &scratch().options(), scratch().characterCodes);
    std::shared_ptr<Ttabele> t = list.AcquireTable("pomiar");
    // Without the map tables there is nothing to count, so the run ends as an error before the
    // loop.
    if (!t || !t->HasMapTables()) {
        state.SkipWithError("the table did not open");
        return;
    }
    std::int64_t objects = 0;
    for (auto _ : state) {
        const std::vector<kavro::layers::LayerCount> counts = kavro::layers::CountLayerContents(*t);
        // Reset in each pass, so that after the loop it holds the sum of the last pass and can be
        // compared with kObjects.
        objects = 0;
        for (const auto& c : counts) objects += c.Objects;
        benchmark::DoNotOptimize(objects);
    }
    if (objects != kObjects) state.SkipWithError("the counts do not add up");
    state.counters["objects"] = static_cast<double>(objects);
    list.ReleaseTable(t.get());
}
// Three passes by wall clock, rather than a number the library picks from the running time.
BENCHMARK(BM_LayerStatistics)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void BM_LegendStatistics(benchmark::State& state) {
    const std::string& folder = statsMap();
    Tlisttabele list(folder, &scratch().options(), scratch().characterCodes);
    std::shared_ptr<Ttabele> t = list.AcquireTable("pomiar");
    if (!t || !t->HasMapTables()) {
        state.SkipWithError("the table did not open");
        return;
    }
    std::int64_t objects = 0;
    double length = 0, area = 0;
    for (auto _ : state) {
        // Built anew in each pass, so a pass cannot reuse anything held in the object by the one
        // before.
        kavro::legend::TLayerProperties p(*t, {2, "m2", 2});
        objects = 0;
        length = area = 0;
        for (const auto& s : p.Fill({1})) {
            objects += s.Objects;
            length += s.Length;
            area += s.Area;
        }
        benchmark::DoNotOptimize(objects);
    }
    // Half the objects are lines of 9 pieces 1.3 m along and 1.6 m across,
    // half regular 10-gons of radius 4 m.
    const double line = 9 * std::hypot(1.3, 1.6), ring = 5 * 16 * std::sin(0.6283);
    // The sums expected are 50,000 * 18.554, about 927,700 of length, and 50,000 * 47.02, about
    // 2,351,000 of area; each may be off by one part in 10,000. The check also requires that
    // outlines add nothing to the length: a 10-gon's perimeter of about 24.7 would more than
    // double it.
    if (objects != kObjects || std::abs(length / (kObjects / 2 * line) - 1) > 1e-4 ||
        std::abs(area / (kObjects / 2 * ring) - 1) > 1e-4)
        state.SkipWithError("the sums do not add up");
    state.counters["objects"] = static_cast<double>(objects);
    state.counters["length"] = length;
    state.counters["area"] = area;
    list.ReleaseTable(t.get());
}
BENCHMARK(BM_LegendStatistics)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

constexpr int kRows = 250, kColumns = 400;  // parcels of 20 m by 20 m
constexpr double kParcel = 20;

const std::string& parcelMap() {
    static const std::string folder = [] {
        using kavro::db::Table;
        const std::string f = scratch().project("dzialki");
        EnsureTableAndMap(f, "pomiar", nullptr);
        {
            Table opis = Table::open(f + "/pomiar.map/opis.db");
            opis.append();
            opis["Nr"].setInteger(1);
            opis["Nazwa"].setString("Działki");
            opis["Widoczna"].setBool(true);
            opis["Typ_w"].setString("d");
            opis["Typ_lini"].setInteger(0x0101);
            opis["Kolej"].setInteger(1);
            opis.post();
        }
        Tlisttabele list(f, &scratch().options(), scratch().characterCodes);
        std::shared_ptr<Ttabele> t = list.AcquireTable("pomiar");
        // Number of a grid point, counted along j with 401 points to a row: at(1, 0) is 401. The
        // grid has 251 * 401 = 100,651 points.
        const auto at = [](int i, int j) { return i * (kColumns + 1) + j; };
        std::vector<std::int32_t> ids;  // Id_p of the grid's points
        {
            Table p = t->Points.openAnother();
            kavro::db::Transaction tx{&p};
            for (int i = 0; i <= kRows; ++i)
                for (int j = 0; j <= kColumns; ++j) {
                    AppendBenchPoint(p, at(i, j) + 1, kBenchMapX0 + kParcel * i, kBenchMapY0 + kParcel * j, 0);
                    // The id is read while the handle still stands on the new row. Ids are added
                    // in the order of at(), so ids[at(i, j)] is the point at that corner.
                    ids.push_back(static_cast<std::int32_t>(p["Id_p"].asInteger()));
                }
            // The points are committed and their handle closed before the parcels that refer to
            // them are stored.
            tx.commit();
        }
        // Parcels, type 'd', are stored under a transaction on DP and CZ, where the lines and
        // outlines of statsMap() use L.
        kavro::db::Transaction tx{&t->O, &t->DP, &t->CZ};
        for (int i = 0; i < kRows; ++i)
            for (int j = 0; j < kColumns; ++j) {
                // Corners in order round the parcel. Neighbours share a side through the same
                // point ids: the side between (0, 1) and (1, 1) belongs to parcels (0, 0) and (0,
                // 1), which run along it in opposite directions.
                const int c[4][2] = {{i, j}, {i, j + 1}, {i + 1, j + 1}, {i + 1, j}};
                // The coordinates repeat the formula used for the points, so each vertex lies
                // exactly on the point whose id it carries.
                for (int k = 0; k < 4; ++k)
                    t->Vertices[static_cast<std::size_t>(k)] = {ids[static_cast<std::size_t>(at(c[k][0], c[k][1]))],
                                                                kBenchMapX0 + kParcel * c[k][0],
                                                                kBenchMapY0 + kParcel * c[k][1], 0};
                t->VertexCount = 4;
                double area = 0;
                t->StoreObject(-1, 1, 0, 'd', false, area);
            }
        tx.commit();
        list.ReleaseTable(t.get());
        return f;
    }();
    return folder;
}

void BM_LegendParcelStatistics(benchmark::State& state) {
    const std::string& folder = parcelMap();
    Tlisttabele list(folder, &scratch().options(), scratch().characterCodes);
    std::shared_ptr<Ttabele> t = list.AcquireTable("pomiar");
    if (!t || !t->HasMapTables()) {
        state.SkipWithError("the table did not open");
        return;
    }
    kavro::legend::LayerStatistics s;
    for (auto _ : state) {
        kavro::legend::TLayerProperties p(*t, {2, "m2", 2});
        // One layer is asked for, so its statistics are the first entry.
        s = p.Fill({1}).at(0);
        benchmark::DoNotOptimize(s);
    }
    // 100,000 parcels of 20 * 20 = 400 make 40,000,000. The comparison is exact, unlike the one
    // for the mixed layer, so any rounding in the area fails it. Parcels must add no length.
    if (s.Objects != kRows * kColumns || s.Area != kRows * kColumns * kParcel * kParcel || s.Length != 0)
        state.SkipWithError("the sums do not add up");
    state.counters["objects"] = static_cast<double>(s.Objects);
    state.counters["area"] = s.Area;
    list.ReleaseTable(t.get());
}
BENCHMARK(BM_LegendParcelStatistics)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
