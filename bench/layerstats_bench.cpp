// Layer statistics of a map of 100,000 objects (10-vertex outlines and
// lines on 4 layers, 1,000,000 vertices) and 100,000 points: the counts the
// layers dialog's "Statystyka" shows, and the legend's "Właściwości" of the
// layer head (counts, lengths and areas of every layer). Target: under 2 s.
//
//   cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DKAVRO_BUILD_BENCH=ON
//   ninja -C build-release layerstats_bench && build-release/bench/layerstats_bench
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "bench/bench_map.h"
#include "bench/bench_scratch.h"
#include "core/layers/layerstatistics.h"
#include "map/legend/layerproperties.h"
#include "core/store/Tlisttabele.h"
#include "core/store/Ttabele.h"

namespace {

BenchScratch& scratch() {
    static BenchScratch s("layerstats_bench");
    return s;
}

const std::string& statsMap() {
    static const std::string folder = [] {
        const std::string f = scratch().project("statystyka");
        BenchMapShape shape;
        shape.objects = 100'000;
        MakeBenchMap(scratch(), f, shape);
        return f;
    }();
    return folder;
}

void BM_LayerStatistics(benchmark::State& state) {
    const std::string& folder = statsMap();
    Tlisttabele list(folder, &scratch().options(), scratch().characterCodes);
    std::shared_ptr<Ttabele> t = list.AcquireTable("pomiar");
    if (!t || !t->HasMapTables()) {
        state.SkipWithError("the table did not open");
        return;
    }
    std::int64_t objects = 0;
    for (auto _ : state) {
        const std::vector<kavro::layers::LayerCount> counts = kavro::layers::CountLayerContents(*t);
        objects = 0;
        for (const auto& c : counts) objects += c.Objects;
        benchmark::DoNotOptimize(objects);
    }
    if (objects != 100'000) state.SkipWithError("the counts do not add up");
    state.counters["objects"] = static_cast<double>(objects);
    list.ReleaseTable(t.get());
}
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
        kavro::legend::TLayerProperties p(*t, {2, "m2", 2});
        objects = 0;
        length = area = 0;
        for (const auto& s : p.Fill({1, 2, 3, 4})) {
            objects += s.Objects;
            length += s.Length;
            area += s.Area;
        }
        benchmark::DoNotOptimize(objects);
    }
    // Half the objects are 12 m lines, half rings of radius 4 m.
    if (objects != 100'000 || length < 50'000 * 11 || area < 50'000 * 40) state.SkipWithError("the sums do not add up");
    state.counters["objects"] = static_cast<double>(objects);
    state.counters["length"] = length;
    state.counters["area"] = area;
    list.ReleaseTable(t.get());
}
BENCHMARK(BM_LegendStatistics)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
