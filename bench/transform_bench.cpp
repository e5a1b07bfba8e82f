// The coordinate transformation window computing 10,000 rows: a Helmert fit
// on 50 adjustment points with the Hausbrandt correction, an affine fit, and
// system 1965 zone 5 to system 2000; each with and without storing the
// points into a work table with a map.
//
//   cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DKAVRO_BUILD_BENCH=ON
//   ninja -C build-release transform_bench && build-release/bench/transform_bench
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>

#include "bench/bench_scratch.h"
#include "compute/transform/transformcontroller.h"
#include "core/edits/pointhooks.h"
#include "core/store/Tlisttabele.h"
#include "core/store/Ttabele.h"
#include "core/store/maptables.h"
#include "platform/ui/ui.h"

namespace {

using namespace kavro::transform;

// Sets the rows filled, the last row checked and the items counted, so Task.transformed must hold
// at least this many entries.
constexpr int kRows = 10'000;

// Built on first use and then shared by all the benchmarks in the process.
BenchScratch& scratch() {
    static BenchScratch s("transform_bench");
    return s;
}

// Rows of 1965 zone 5 around (850 000, 240 000); the secondary side a
// slightly rotated, scaled and shifted copy with millimetre noise.
void fill(TransformController& c) {
    for (int i = 0; i < 50; ++i) {
        // The points form a grid of seven columns, 970 apart in x and 1130 apart in y: i = 10 is
        // column 3, row 1, giving x = 852910 and y = 241130.
        const double x = 850000 + 97.0 * (i % 7) * 10, y = 240000 + 113.0 * (i / 7) * 10;
        // The noise depends only on i, so each fill yields the same points and runs stay
        // comparable.
        const double n = 0.001 * std::sin(i * 1.7);
        c.Task.adjustment[static_cast<std::size_t>(i)].p = {"A" + std::to_string(i), x, y, kavro::transform::NoValue, ""};
        // Apart from n this is a pure similarity (rotation about 0.002 rad, scale about 1.0001),
        // so a Helmert fit leaves only millimetre residuals.
        c.Task.adjustment[static_cast<std::size_t>(i)].w = {"W" + std::to_string(i), 5500000 + 1.0001 * x - 0.002 * y + n,
                                                             6500000 + 0.002 * x + 1.0001 * y - n, kavro::transform::NoValue, ""};
    }
    for (int i = 0; i < kRows; ++i) {
        TransformRow& r = c.Task.transformed[static_cast<std::size_t>(i)];
        // A 100 by 100 grid with 7.5 spacing: the last row, i = 9999, lands at (850742.5,
        // 240742.5), within the extent of the adjustment points.
        r.p = {std::to_string(i + 1), 850000 + (i % 100) * 7.5, 240000 + (i / 100) * 7.5, 250.0, ""};
        r.w.number = "T" + std::to_string(i + 1);
    }
}

// Each iteration builds a fresh controller and, with store set, a project with its table, all with
// the clock paused; ComputeCommand is the step being measured.
void run(benchmark::State& state, TransformMode mode, bool store) {
    kavro::ui::ScriptedUi ui;
    // Holds a pointer to ui, so ui has to be declared first to outlive it.
    kavro::ui::ScopedInstall install(&ui);
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        TransformController c;
        c.Env.Options = scratch().options();
        c.Env.Options.WorkTableName = "T1";
        c.Env.MapHooks = kavro::edits::MapPointHooks();
        c.SilentCompute = true;
        c.Task.mode = mode;
        c.Task.primary = {1, -1, 4};
        c.Task.secondary = {3, -1, -1, 1};
        fill(c);
        std::unique_ptr<Tlisttabele> list;
        std::shared_ptr<Ttabele> table;
        if (store) {
            // The counter gives each iteration of this call its own project name: p0, then p1.
            const std::string folder = scratch().project("p" + std::to_string(round++));
            // The name must match WorkTableName above.
            EnsureTableAndMap(folder, "T1", nullptr);
            list = std::make_unique<Tlisttabele>(folder, &c.Env.Options, false);
            c.AttachPointTables(list.get());
        }
        state.ResumeTiming();
        c.ComputeCommand();
        state.PauseTiming();
        if (!kavro::transform::present(c.Task.transformed[kRows - 1].w.X)) state.SkipWithError("the last row was not computed");
        // The controller was given a raw pointer to the list, so it lets go before the list is
        // destroyed.
        c.ReleasePointTables();
        list.reset();
        state.ResumeTiming();
    }
    // Makes the reported rate rows per second rather than runs per second.
    state.SetItemsProcessed(state.iterations() * kRows);
}

void BM_Helmert(benchmark::State& s) { run(s, TransformMode::Helmert, false); }
void BM_HelmertStored(benchmark::State& s) { run(s, TransformMode::Helmert, true); }
void BM_Affine(benchmark::State& s) { run(s, TransformMode::Affine, false); }
void BM_AffineStored(benchmark::State& s) { run(s, TransformMode::Affine, true); }
void BM_BetweenSystems(benchmark::State& s) { run(s, TransformMode::BetweenSystems, false); }
void BM_BetweenSystemsStored(benchmark::State& s) { run(s, TransformMode::BetweenSystems, true); }
BENCHMARK(BM_Helmert)->Unit(benchmark::kMillisecond)->UseRealTime();
// The fixed count limits how often the costly untimed project setup repeats; wall time also counts
// waiting on files, which CPU time would miss.
BENCHMARK(BM_HelmertStored)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();
BENCHMARK(BM_Affine)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_AffineStored)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();
BENCHMARK(BM_BetweenSystems)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_BetweenSystemsStored)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
