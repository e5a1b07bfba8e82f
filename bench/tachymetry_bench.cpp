// The tachymetry station: computing and storing a station of 1,000 pickets
// into a point table, and reading a 1,000-row station file.
//
//   cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DKAVRO_BUILD_BENCH=ON
//   ninja -C build-release tachymetry_bench && build-release/bench/tachymetry_bench
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "bench/bench_scratch.h"
#include "bench/bench_worktable.h"
#include "compute/tachymetry/stationcalc.h"
#include "compute/tachymetry/tachtask.h"
#include "core/pointstore/pointstore.h"
#include "core/store/Ttabele.h"

namespace {

using namespace kavro::tachy;

BenchScratch& scratch() {
    static BenchScratch s("tachymetry_bench");
    return s;
}

ObservationRow row(const std::string& n, double d, double hz, double v, double hc, bool ref) {
    ObservationRow r;
    r.Number = n;
    r.Distance = d;
    r.Direction = hz;
    r.Vertical = v;
    r.TargetHeight = hc;
    r.Reference = ref;
    return r;
}

// The observations agree with the points the calculation benchmark stores: from S (1000, 2000), A
// (1100, 2000) lies 100 m along the first coordinate and B (1000, 2100) 100 m along the second, so
// their directions differ by 100 grads. Changing a distance or direction here means changing those
// points too. Rows 3 to kMaxRows hold the pickets, which leaves kMaxRows - 2 of them.
Station station() {
    Station st;
    st.Data.Number = "S";
    st.Data.InstrumentHeight = 1.5;
    st.Distances = DistanceMode::Spatial;
    st.Rows[1] = row("A", 100, 0, 100, 1.5, true);
    st.Rows[2] = row("B", 100, 100, 100, 1.5, true);
    for (int k = 3; k <= kMaxRows; ++k)
        st.Rows[k] = row(std::to_string(1000 + k), 5 + (k % 200) * 0.7, (k * 0.37), 95 + (k % 10), 1.5, false);
    return st;
}

void BM_ComputeAndStoreStation(benchmark::State& state) {
    int run = 0;
    CalcOptions o;
    o.Geometry.AnglesInGrads = true;
    for (auto _ : state) {
        state.PauseTiming();
        // Each iteration gets a table name of its own, because the calculation stores its pickets
        // into the table and a later run would otherwise meet them.
        BenchWorkTable table(scratch(), "calc" + std::to_string(run++));
        Ttabele* t = table.get();
        PointStoreSession seed;
        BeginPointStore(seed);
        StorePoint(seed, PointRecord{"S", 1000, 2000, 100, ""}, nullptr, t);
        StorePoint(seed, PointRecord{"A", 1100, 2000, 101, ""}, nullptr, t);
        StorePoint(seed, PointRecord{"B", 1000, 2100, 99, ""}, nullptr, t);
        EndPointStore(seed, t);
        Station st = station();
        StationResults res;
        StationCalcHost host;
        host.WorkTable = t;
        // An empty function takes the misclosures, so writing them is no part of the measured
        // time.
        host.WriteMisclosures = [](const MisclosureFiles&, bool) {};
        state.ResumeTiming();

        const CalcReport r = ComputeStation(o, st, host, res);
        if (r.Outcome != CalcOutcome::Stored) state.SkipWithError("not stored");

        // The table is released while the clock stands; its destructor runs at the end of the
        // body, after timing has resumed.
        state.PauseTiming();
        table.Release();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ComputeAndStoreStation)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_ReadStationFile(benchmark::State& state) {
    const std::string path = scratch().root() + "/station.tch";
    WriteTchTask(path, station(), {3, 3});
    for (auto _ : state) {
        Station st;
        const ReadResult r = ReadTchTask(path, st);
        // The last data row must be kMaxRows, so a read that stops early fails the benchmark.
        if (!r.ok() || st.Rows.LastDataRow() != kMaxRows) state.SkipWithError("not read");
        benchmark::DoNotOptimize(st);
    }
}
BENCHMARK(BM_ReadStationFile)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
