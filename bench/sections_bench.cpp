// The cross-section computation and task files: 15 layers of 1,000 points
// computed (under 50 ms), and such a task saved and opened (under 1 s each).
#include <benchmark/benchmark.h>

#include <cmath>

#include "bench/bench_scratch.h"
#include "compute/sections/sectioncalc.h"
#include "compute/sections/sectiondata.h"

using namespace kavro::sections;

namespace {

// Builds a section task in memory and times computing it, writing it to a file and reading it
// back. Layers count from 1 but their points from 0, and the point number joins both: layer 3,
// index 7 gives 30007, unique while a layer has at most 10,000 points. The save and open
// benchmarks compute the task before timing, so the file is written from a computed task.
SectionTask bigTask() {
    SectionTask t;
    for (int L = 1; L <= LayerCount; ++L) {
        auto& pts = t.layer(L).points;
        pts.assign(1000, SectionPoint{});
        for (int i = 0; i < 1000; ++i) {
            SectionPoint& p = pts[static_cast<std::size_t>(i)];
            p.nr = std::to_string(L * 10000 + i);
            p.x = 5789000 + i * 1.5 + std::sin(i * 0.1);
            p.y = 4640000 + L * 0.5 + i * 0.75;
            p.h = 100 + std::cos(i * 0.05) + L * 0.1;
            p.o[0] = "opis";
        }
        // The count is a field apart from the vector's length, so filling the points does not set
        // it.
        t.layer(L).count = 1000;
    }
    return t;
}

void BM_ComputeSections(benchmark::State& state) {
    SectionTask t = bigTask();
    for (auto _ : state) {
        // The same task is used throughout, so from the second pass on the input is already
        // computed and ordered.
        ComputeSections(t);
        OrderTableRows(t);
        benchmark::DoNotOptimize(t.layer(15).points.back().dk);
    }
}
BENCHMARK(BM_ComputeSections)->Unit(benchmark::kMillisecond);

void BM_SaveSectionTask(benchmark::State& state) {
    BenchScratch scratch("kavro-sections-bench");
    SectionTask t = bigTask();
    ComputeSections(t);
    const std::string path = scratch.root() + "/projekty/duzy.prt";
    for (auto _ : state) benchmark::DoNotOptimize(WriteSectionTaskFile(path, t, 3));
}
BENCHMARK(BM_SaveSectionTask)->Unit(benchmark::kMillisecond);

void BM_OpenSectionTask(benchmark::State& state) {
    BenchScratch scratch("kavro-sections-bench");
    SectionTask t = bigTask();
    ComputeSections(t);
    const std::string path = scratch.root() + "/projekty/duzy.prt";
    if (!WriteSectionTaskFile(path, t, 3)) std::abort();
    for (auto _ : state) {
        // A fresh task for each pass, so nothing read before is left in it; making and destroying
        // it is part of the time.
        SectionTask r;
        benchmark::DoNotOptimize(ReadSectionTaskFile(path, r).ok);
    }
}
BENCHMARK(BM_OpenSectionTask)->Unit(benchmark::kMillisecond);

}  // namespace
BENCHMARK_MAIN();
