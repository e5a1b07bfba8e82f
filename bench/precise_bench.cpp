// Precise levelling: a full line (699 rows, both runs, intermediate sights)
// computed and its heights stored into a point table, and its .nip task read.
//
//   cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DKAVRO_BUILD_BENCH=ON
//   ninja -C build-release precise_bench && build-release/bench/precise_bench
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "bench/bench_scratch.h"
#include "bench/bench_worktable.h"
#include "compute/traverses/precise/niptask.h"
#include "compute/traverses/precise/precise.h"
#include "core/pointstore/pointstore.h"
#include "core/store/Ttabele.h"

namespace {

using namespace kavro::precise;

BenchScratch& scratch() {
    static BenchScratch s("precise_bench");
    return s;
}

// Fills both scales of one sight from a single value in metres. The right scale is the left plus
// kScaleConstant, so the two always agree.
void reading(double& left, double& right, double metres) {
    left = metres * kUnitsPerMetre;
    right = left + kScaleConstant;
}

// Stations of back, fore and one intermediate row, numbered apart.
PreciseLine line() {
    PreciseLine l;
    l.Settings.CentimetreDivision = true;
    int station = 0;
    // Rows count from 1 and a station takes three, so the condition keeps the last row inside the
    // grid. With 699 rows, i runs 1, 4, ... 697 and gives 233 stations.
    for (int i = 1; i + 2 <= kGridRows; i += 3, ++station) {
        PreciseLevellingRow &b = l.Rows[i], &f = l.Rows[i + 1], &m = l.Rows[i + 2];
        // Each fore point is the next station's back point, which makes one connected line: RP1 to
        // T1, T1 to T2 and so on.
        b.Number = i == 1 ? "RP1" : "T" + std::to_string(station);
        f.Number = "T" + std::to_string(station + 1);
        m.Number = "S" + std::to_string(station);
        b.Distance = f.Distance = 25;
        // Both runs give the same height difference. At station 3 the first is 1.83 - 1.2 = 0.63
        // and the second 2.13 - 1.5 = 0.63.
        reading(b.LeftI, b.RightI, 1.8 + (station % 7) * 0.01);
        reading(b.LeftII, b.RightII, 2.1 + (station % 7) * 0.01);
        reading(f.LeftI, f.RightI, 1.2);
        reading(f.LeftII, f.RightII, 1.5);
        reading(m.IntermediateLeftI, m.IntermediateRightI, 0.9);
        reading(m.IntermediateLeftII, m.IntermediateRightII, 1.2);
    }
    return l;
}

void BM_ComputeAndStoreLine(benchmark::State& state) {
    int run = 0;
    for (auto _ : state) {
        state.PauseTiming();
        BenchWorkTable table(scratch(), "calc" + std::to_string(run++));
        Ttabele* t = table.get();
        PointStoreSession session;
        BeginPointStore(session);
        // The line starts at RP1, so its height of 100 is stored before the computation, where
        // host.Find can look it up.
        StorePoint(session, PointRecord{"RP1", 1e20, 1e20, 100, ""}, nullptr, t);
        EndPointStore(session, t);
        PreciseLine l = line();
        PreciseHost host;
        // The host's functions hold references to the session and the table pointer, so they are
        // valid only within this iteration.
        host.Find = [&](PointRecord& r) { return FindPoint(session, r, nullptr, t); };
        host.BeginStore = [&] { BeginPointStore(session); };
        host.Store = [&](const PointRecord& r, std::string& number) {
            if (session.StoreAborted) return false;
            StorePoint(session, r, nullptr, t);
            // Hands back the number the session recorded for the stored point, not the one asked
            // for.
            number = session.LastStoredNumber;
            return true;
        };
        host.EndStore = [&] { EndPointStore(session, t); };
        state.ResumeTiming();

        PreciseResults res;
        if (ComputePreciseLine(l, host, true, res) != PreciseOutcome::Computed) state.SkipWithError("not computed");

        state.PauseTiming();
        table.Release();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ComputeAndStoreLine)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_ReadNipTask(benchmark::State& state) {
    const std::string path = scratch().root() + "/line.nip";
    // Written once before the loop, so only the reading is timed.
    WriteNipTask(path, line(), {2, 3});
    for (auto _ : state) {
        PreciseLine l;
        ReadNipTask(path, l, {});
        // Stations fill rows in threes, so up to two rows at the end of the grid can stay empty.
        if (l.LastDataRow() < kGridRows - 2) state.SkipWithError("not read");
        benchmark::DoNotOptimize(l);
    }
}
BENCHMARK(BM_ReadNipTask)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
