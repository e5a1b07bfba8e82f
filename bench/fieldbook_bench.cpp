// The field-book builder: reading 500 tachymetry station files of a task
// folder and building and writing their book (target: under 2 s).
//
//   cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DKAVRO_BUILD_BENCH=ON
//   ninja -C build-release fieldbook_bench && build-release/bench/fieldbook_bench
#include <benchmark/benchmark.h>

#include <string>

#include "bench/bench_scratch.h"
#include "compute/tachymetry/tachtask.h"
#include "compute/traverses/fieldbooks/builder.h"

namespace {

using namespace kavro::tachy;

BenchScratch& scratch() {
    static BenchScratch s("fieldbook_bench");
    return s;
}

// 500 stations of four references (L, P, P, L) and 30 pickets each.
const std::string& folder() {
    static const std::string f = [] {
        const std::string dir = scratch().project("books");
        for (int s = 0; s < 500; ++s) {
            Station st;
            st.Data.Number = "S" + std::to_string(s);
            st.Data.InstrumentHeight = 1.5;
            st.Distances = DistanceMode::Spatial;
            const char* refs[] = {"L", "P", "P", "L"};
            for (int k = 1; k <= 34; ++k) {
                ObservationRow& r = st.Rows[k];
                r.Number = k <= 4 ? std::string(refs[k - 1]) + std::to_string(s) : std::to_string(1000 + k);
                r.Direction = k * 11.1;
                r.Distance = 50 + k;
                r.Vertical = 99 + k % 3;
                r.TargetHeight = 1.5;
                r.Reference = k <= 4;
            }
            WriteTchTask(dir + "/st" + std::to_string(s) + ".tch", st, {3, 3});
        }
        return dir;
    }();
    return f;
}

void BM_BuildBookFrom500Stations(benchmark::State& state) {
    const std::string dir = folder();
    kavro::fieldbook::DziFormat format;
    format.Angles.AnglesInGrads = true;
    for (auto _ : state) {
        const auto stations = kavro::fieldbook::ListTachStations(dir);
        const auto out = kavro::fieldbook::WriteBuiltFieldBook(dir + "/book.dzi", stations, format);
        if (stations.size() != 500 || kavro::fieldbook::CountedStations(out.Books) != 500) state.SkipWithError("wrong book");
        benchmark::DoNotOptimize(out);
    }
}
BENCHMARK(BM_BuildBookFrom500Stations)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
