// The spatial-transformation window carrying 1,000 measured points by the
// three-point transformation, with and without storing the reference and
// carried points into a work table with a map (target: under 1 s stored).
//
//   cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DKAVRO_BUILD_BENCH=ON
//   ninja -C build-release plane_bench && build-release/bench/plane_bench
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>

#include "bench/bench_scratch.h"
#include "compute/special/planeframe.h"
#include "core/edits/pointhooks.h"
#include "core/store/Tlisttabele.h"
#include "core/store/Ttabele.h"
#include "core/store/maptables.h"
#include "platform/ui/ui.h"

namespace {

using namespace kavro::special;

BenchScratch& scratch() {
    static BenchScratch s("plane_bench");
    return s;
}

// 1,000 points on a tilted hull in metres; the first three marked with
// their plane values.
void fill(Statki2Controller& c) {
    c.Unit = 3;
    const double ca = std::cos(0.6), sa = std::sin(0.6);
    for (int i = 0; i < PlaneRowCount; ++i) {
        const double w = (i % 40) * 2.5, h = (i / 40) * 1.5, g = 0.01 * std::sin(i * 0.7);
        SpatialPointRow& r = c.Rows[static_cast<std::size_t>(i)];
        r.Numer = std::to_string(i + 1);
        r.X = 500 + ca * w - sa * h;
        r.Y = 200 + sa * w + ca * h;
        r.Z = 30 + g + 0.05 * w;
        if (i == 0 || i == 39 || i == 960) {
            r.Wyb = true;
            r.Wwz = w;
            r.Hwz = h;
            r.Gwz = 0;
        }
    }
}

void run(benchmark::State& state, bool store) {
    kavro::ui::ScriptedUi ui;
    kavro::ui::ScopedInstall install(&ui);
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Statki2Controller c;
        c.Env.Options = scratch().options();
        c.Env.Options.WorkTableName = "T1";
        c.Env.MapHooks = kavro::edits::MapPointHooks();
        fill(c);
        std::unique_ptr<Tlisttabele> list;
        if (store) {
            const std::string folder = scratch().project("p" + std::to_string(round++));
            EnsureTableAndMap(folder, "T1", nullptr);
            list = std::make_unique<Tlisttabele>(folder, &c.Env.Options, false);
            c.AttachPointTables(list.get());
        }
        state.ResumeTiming();
        c.ComputeCommand();
        state.PauseTiming();
        if (!c.LastComputeOk() || !PlanePresent(c.Rows[PlaneRowCount - 1].W))
            state.SkipWithError("the last row was not carried");
        c.ReleasePointTables();
        list.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * PlaneRowCount);
}

void BM_Carry1000(benchmark::State& s) { run(s, false); }
void BM_Carry1000Stored(benchmark::State& s) { run(s, true); }
BENCHMARK(BM_Carry1000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Carry1000Stored)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
