// Layer statistics of a map of 100,000 objects (10-vertex outlines and
// lines on 4 layers) and 100,000 points: the counts the layers dialog's
// "Statystyka" shows. Target: under 2 s.
//
//   cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DKAVRO_BUILD_BENCH=ON
//   ninja -C build-release layerstats_bench && build-release/bench/layerstats_bench
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "bench/bench_map.h"
#include "bench/bench_scratch.h"
#include "core/layers/layerstatistics.h"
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

}  // namespace

BENCHMARK_MAIN();
