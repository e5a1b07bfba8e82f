// The levelling line: reading a 3,000-row .niw task, and computing a
// 3,000-row line with its points stored into a point table.
//
//   cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DKAVRO_BUILD_BENCH=ON
//   ninja -C build-release levelling_bench && build-release/bench/levelling_bench
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "bench/bench_scratch.h"
#include "bench/bench_worktable.h"
#include "compute/traverses/levelling/levelling.h"
#include "compute/traverses/levelling/niwtask.h"
#include "core/pointstore/pointstore.h"
#include "core/store/Ttabele.h"

namespace {

using namespace kavro::levelling;

BenchScratch& scratch() {
    static BenchScratch s("levelling_bench");
    return s;
}

// Stations of both measurements, every fore sight numbered.
Book line() {
    Book b = EmptyBook();
    b[0].Number = "RP1";
    for (int i = 0; i < kRows; ++i) {
        LevellingRow& r = b[static_cast<std::size_t>(i)];
        const bool back = i % 2 == 0;
        if (!back) r.Number = "P" + std::to_string(i + 1);
        r.Distance = 20 + (i % 17);
        r.ReadingI = back ? 1500 + (i % 300) : 1200 + (i % 250);
        r.ReadingII = r.ReadingI + 50.5;
    }
    return b;
}

void BM_ReadLevellingTask(benchmark::State& state) {
    const std::string path = scratch().root() + "/linia.niw";
    WriteNiwTask(path, line(), false, 1, {2, 3});
    for (auto _ : state) {
        Book b = EmptyBook();
        const NiwReadResult r = ReadNiwTask(path, b, false, false);
        if (r.RowsRead != kRows) state.SkipWithError("not read");
        benchmark::DoNotOptimize(b);
    }
}
BENCHMARK(BM_ReadLevellingTask)->Unit(benchmark::kMillisecond);

void BM_ComputeAndStoreLine(benchmark::State& state) {
    int run = 0;
    for (auto _ : state) {
        state.PauseTiming();
        BenchWorkTable table(scratch(), "calc" + std::to_string(run++));
        Ttabele* t = table.get();
        Book b = line();
        state.ResumeTiming();

        const LineResult r = ComputeLevellingLine(b, ToleranceBasis::Length, [](const std::string& n) {
            return n == "RP1" ? std::optional<double>(100.0) : std::nullopt;
        });
        PointStoreSession store;
        BeginPointStore(store);
        const int stored = StoreLevellingPoints(b, r.RowCount, [&](const LevellingRow& row) -> std::optional<std::string> {
            StorePoint(store, PointRecord{row.Number, NoValue, NoValue, row.H, row.Code}, nullptr, t);
            return store.LastStoredNumber;
        });
        EndPointStore(store, t);
        if (stored < kRows / 2 - 1) state.SkipWithError("not stored");

        state.PauseTiming();
        table.Release();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ComputeAndStoreLine)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
