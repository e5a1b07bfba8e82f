// Crane-rail charts: both charts of 300 sections built and drawn into their
// maps (target: under 1 s).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "bench/bench_scratch.h"
#include "bench/bench_worktable.h"
#include "compute/special/cranecalc.h"
#include "compute/special/cranechart.h"
#include "core/edits/plotdrawing.h"

using namespace kavro::crane;

namespace {

// Times only the building and drawing of the two charts: the section data, the computed results
// and the scales are prepared once before the loop. The sections follow sines and cosines of
// different periods, so the curves vary along the rail. Each pass draws into the same two work
// tables.
void BM_BothChartsOf300Sections(benchmark::State& state) {
    BenchScratch scratch("kavro-crane-bench");
    BenchWorkTable pion(scratch, "pion");
    BenchWorkTable poz(scratch, "poz");
    CraneTask t;
    t.sections.assign(300, CraneSectionRow{});
    for (int i = 0; i < 300; ++i) {
        CraneSectionRow& r = t.sections[static_cast<std::size_t>(i)];
        r.numer = std::to_string(i + 1);
        r.chainage = i * 0.5;
        r.a = 500 + 3 * std::sin(i * 0.1);
        r.R = 20000 + 2 * std::cos(i * 0.07);
        r.b = 480 + 2 * std::sin(i * 0.13);
        r.Hl = 1000 + 5 * std::sin(i * 0.05);
        r.Hp = 1002 + 4 * std::cos(i * 0.05);
    }
    CraneResults res;
    // The callback gives the same answer to whatever it is asked, so the computation needs no
    // user.
    if (!ComputeCrane(t, res, [](const std::string&) { return std::string("20000"); }).ok) std::abort();
    const CraneScales s = DefaultCraneScales(FindExtremes(res.rows));
    for (auto _ : state) {
        const kavro::edits::PlotDrawing h = BuildHeightChart(res, s, 1, "Arial CE");
        const kavro::edits::PlotDrawing p = BuildHorizontalChart(t, res, s, 1, "Arial CE");
        const int n = kavro::edits::ReplacePlotDrawing(*pion.get(), h).Points +
                      kavro::edits::ReplacePlotDrawing(*poz.get(), p).Points;
        // Both charts together must report 1200 points, four per section, on every pass, including
        // those that draw over an earlier drawing.
        if (n != 1200) std::abort();
    }
}
BENCHMARK(BM_BothChartsOf300Sections)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
