// Cross-section earthworks: the cut and fill volume report over 1,000 task
// files (under 10 s), and 15 layers of 1,000 points drawn into a table's
// map (under 5 s).
#include <benchmark/benchmark.h>

#include <cmath>

#include "bench/bench_scratch.h"
#include "bench/bench_worktable.h"
#include "compute/sections/sectiondrawing.h"
#include "compute/sections/sectionframe.h"
#include "compute/sections/sectionreports.h"
#include "core/edits/plotdrawing.h"
#include "platform/ui/ui.h"

using namespace kavro::sections;

namespace {

// A river section of 60 points under a design line, at chainage i × 10 m.
SectionTask roadTask(int i) {
    SectionTask t;
    t.coordinates = false;
    t.typOdl = 2;
    // i = 237 gives 23 here and 70 in the next line, so the section stands at 23 × 100 + 70 = 2370
    // m.
    t.info.Hekt2 = i / 10;
    t.info.Metr = (i % 10) * 10;
    auto& terrain = t.layer(1);
    // The loop fills 60 of the 61 entries and the last stays default, so the number of points is
    // in count, not in the vector's size.
    terrain.points.assign(61, SectionPoint{});
    for (int k = 0; k < 60; ++k) {
        SectionPoint& p = terrain.points[static_cast<std::size_t>(k)];
        p.nr = std::to_string(k + 1);
        p.dk = k * 0.5;
        // Heights swing between 98 and 102, across the design's 99.5 to 101, so a section has both
        // cut and fill. The i term shifts the wave a little from one section to the next.
        p.h = 100 + std::sin(k * 0.2 + i * 0.01) * 2;
    }
    terrain.count = 60;
    auto& design = t.layer(2);
    design.points.assign(4, SectionPoint{});
    const double hd[] = {101, 99.5, 99.5, 101};
    // Ends at 29.5, the distance of the terrain's last point (59 × 0.5), so both lines span the
    // same width.
    const double dd[] = {0, 8, 22, 29.5};
    for (int k = 0; k < 4; ++k) {
        design.points[static_cast<std::size_t>(k)].nr = "P" + std::to_string(k + 1);
        design.points[static_cast<std::size_t>(k)].dk = dd[k];
        design.points[static_cast<std::size_t>(k)].h = hd[k];
    }
    design.count = 4;
    return t;
}

void BM_VolumeReport1000Tasks(benchmark::State& state) {
    BenchScratch scratch("kavro-earthworks-bench");
    const std::string project = scratch.project("droga");
    for (int i = 0; i < 1000; ++i)
        if (!WriteSectionTaskFile(project + "/km" + std::to_string(i) + ".prt", roadTask(i), 3)) std::abort();
    // Must outlive install, which holds its address; locals are destroyed in reverse order, so ui
    // has to be declared first.
    kavro::ui::ScriptedUi ui;
    kavro::ui::ScopedInstall install(&ui);
    SectionFrame frame;
    frame.Env.ProjectsDir = scratch.root() + "/projekty";
    frame.Env.Options.ProjectFolder = "droga";
    VolumeRequest r;
    r.lower = 1;
    r.upper = 2;
    // Far beyond the last section at 9990 m, so the range leaves none out and the check below can
    // expect all 1000.
    r.to = 1e6;
    for (auto _ : state) {
        const VolumeOutcome o = VolumeReport(frame, r);
        if (!o.written || o.sections != 1000) std::abort();
    }
}
BENCHMARK(BM_VolumeReport1000Tasks)->Unit(benchmark::kMillisecond);

void BM_Draw15LayersOf1000Points(benchmark::State& state) {
    BenchScratch scratch("kavro-earthworks-bench");
    BenchWorkTable table(scratch, "rysunek");
    SectionTask t;
    t.coordinates = false;
    t.typOdl = 2;
    for (int L = 1; L <= LayerCount; ++L) {
        auto& l = t.layer(L);
        l.points.assign(1001, SectionPoint{});
        for (int i = 0; i < 1000; ++i) {
            SectionPoint& p = l.points[static_cast<std::size_t>(i)];
            p.nr = std::to_string(i + 1);
            p.dk = i * 0.5;
            // Layer L is the same wave raised by L × 0.1: layer 1 runs from 99.1 to 101.1.
            p.h = 100 + std::cos(i * 0.05) + L * 0.1;
        }
        l.pion = 0.01;
        l.poz = 0.002;
        l.rows[0].numer = 1;
        l.rows[1].numer = 2;
    }
    DrawingOptions o;
    for (auto _ : state) {
        DrawingMetrics m;
        kavro::edits::PlotDrawing d;
        // Each pass prepares a new copy, so it starts from the same task whatever the pass before
        // did. Copying the layers is part of the measured time.
        SectionTask copy = t;
        if (!PrepareSectionDrawing(copy, o, m) || !BuildSectionDrawing(copy, o, m, d)) std::abort();
        benchmark::DoNotOptimize(kavro::edits::ReplacePlotDrawing(*table.get(), d).Points);
    }
}
BENCHMARK(BM_Draw15LayersOf1000Points)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
