// Layer overlay of two layers of 1,000 closed objects each (squares of 10 m
// on a 12 m pitch, the second layer shifted by 5 m), and 10,000 grid squares
// written on a layer. Targets: the overlay under 5 s, the squares under 10 s.
//
//   cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DKAVRO_BUILD_BENCH=ON
//   ninja -C build-release overlay_bench && build-release/bench/overlay_bench
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "bench/bench_map.h"
#include "bench/bench_scratch.h"
#include "core/edits/gridinsert.h"
#include "core/edits/layeroverlay.h"
#include "core/store/Tlisttabele.h"
#include "core/store/Ttabele.h"

namespace {

BenchScratch& overlayScratch() {
    static BenchScratch s("overlay_bench");
    return s;
}

// A map of four layers without objects; then `perLayer` squares on layers 1 and 2.
std::string overlayMap(const char* name, int perLayer) {
    const std::string f = overlayScratch().project(name);
    BenchMapShape shape;
    shape.objects = 0;
    MakeBenchMap(overlayScratch(), f, shape);
    if (perLayer == 0) return f;
    Tlisttabele list(f, &overlayScratch().options(), overlayScratch().characterCodes);
    std::shared_ptr<Ttabele> t = list.AcquireTable("pomiar");
    const int side = static_cast<int>(std::ceil(std::sqrt(perLayer)));
    for (int layer = 1; layer <= 2; ++layer)
        for (int k = 0; k < perLayer; ++k) {
            const double x = kBenchMapX0 + (k / side) * 12.0 + (layer - 1) * 5.0;
            const double y = kBenchMapY0 + (k % side) * 12.0 + (layer - 1) * 5.0;
            t->Vertices[0] = {-1, x, y, 0};
            t->Vertices[1] = {-1, x, y + 10, 0};
            t->Vertices[2] = {-1, x + 10, y + 10, 0};
            t->Vertices[3] = {-1, x + 10, y, 0};
            t->VertexCount = 4;
            double area = 0;
            t->StoreObject(-1, layer, 0, 'z', false, area);
        }
    t->FlushTables();
    list.ReleaseTable(t.get());
    return f;
}

void BM_LayerOverlay(benchmark::State& state) {
    const std::string folder = overlayMap("przeciecie", 1000);
    Tlisttabele list(folder, &overlayScratch().options(), overlayScratch().characterCodes);
    std::shared_ptr<Ttabele> t = list.AcquireTable("pomiar");
    if (!t || !t->HasMapTables()) {
        state.SkipWithError("the table did not open");
        return;
    }
    std::size_t pieces = 0;
    for (auto _ : state) {
        const kavro::edits::LayerOverlayResult r = kavro::edits::OverlayLayers(*t, 1, 2, 3);
        pieces = r.Ids.size();
        benchmark::DoNotOptimize(pieces);
    }
    // Each square of layer I meets four of layer II but at the edges of the block.
    if (pieces < 3000) state.SkipWithError("too few pieces");
    state.counters["pieces"] = static_cast<double>(pieces);
    list.ReleaseTable(t.get());
}
BENCHMARK(BM_LayerOverlay)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

void BM_GridSquares(benchmark::State& state) {
    const std::string folder = overlayMap("siatka", 0);
    Tlisttabele list(folder, &overlayScratch().options(), overlayScratch().characterCodes);
    std::shared_ptr<Ttabele> t = list.AcquireTable("pomiar");
    if (!t || !t->HasMapTables()) {
        state.SkipWithError("the table did not open");
        return;
    }
    std::vector<kavro::edits::GridObject> squares;
    for (int i = 0; i < 100; ++i)
        for (int j = 0; j < 100; ++j) {
            const double x = kBenchMapX0 + i * 50.0, y = kBenchMapY0 + j * 50.0;
            kavro::edits::GridObject g;
            g.Vertices = {{x, y}, {x, y + 50}, {x + 50, y + 50}, {x + 50, y}};
            squares.push_back(std::move(g));
        }
    std::size_t stored = 0;
    for (auto _ : state) {
        stored = kavro::edits::InsertGridObjects(*t, 4, squares, "Arial").Objects.size();
        benchmark::DoNotOptimize(stored);
    }
    if (stored != 10'000) state.SkipWithError("not every square was stored");
    state.counters["squares"] = static_cast<double>(stored);
    list.ReleaseTable(t.get());
}
BENCHMARK(BM_GridSquares)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
