// The tachymetry task browser: listing a folder of 500 station files with
// their station, date of measurement and picket range (target: under 2 s).
//
//   cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DKAVRO_BUILD_BENCH=ON
//   ninja -C build-release tachbrowser_bench && build-release/bench/tachbrowser_bench
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "bench/bench_scratch.h"
#include "compute/tachymetry/tachtask.h"
#include "compute/tachymetry/window/tachbrowser.h"

namespace {

using namespace kavro::tachy;

BenchScratch& scratch() {
    static BenchScratch s("tachbrowser_bench");
    return s;
}

// A station of `rows` observations: two reference rows, then pickets.
Station station(int n, int rows) {
    Station st;
    st.Data.Number = "ST" + std::to_string(n);
    st.Data.InstrumentHeight = 1.5;
    st.Data.Date = "2026-05-14";
    st.Data.Time = "10:30";
    st.Data.Remarks = "Pomiar sytuacyjny\nstanowisko " + std::to_string(n);
    for (int k = 1; k <= rows; ++k) {
        ObservationRow& r = st.Rows[k];
        r.Number = k <= 2 ? "R" + std::to_string(k) : std::to_string(1000 * n + k);
        r.Reference = k <= 2;
        r.Distance = 5 + (k % 200) * 0.7;
        r.Direction = k * 0.37;
        r.Vertical = 95 + (k % 10);
        r.TargetHeight = 1.5;
    }
    return st;
}

// 500 files of `rows` observations each in a folder of their own.
std::string folderOf(int rows) {
    const std::string folder = scratch().root() + "/stations" + std::to_string(rows);
    if (std::filesystem::exists(folder)) return folder;
    std::filesystem::create_directories(folder);
    for (int n = 1; n <= 500; ++n) WriteTchTask(folder + "/S" + std::to_string(n) + ".tch", station(n, rows), {3, 3});
    return folder;
}

void BM_ListStationFiles(benchmark::State& state) {
    const std::string folder = folderOf(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        const std::vector<StationFileInfo> files = ListStationFiles(folder, "*.tch");
        if (files.size() != 500 || files.front().Range.empty()) state.SkipWithError("not listed");
        benchmark::DoNotOptimize(files);
    }
}
BENCHMARK(BM_ListStationFiles)->Arg(50)->Arg(300)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
