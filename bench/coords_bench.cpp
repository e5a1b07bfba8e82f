// 1,000,000 points from system 2000 meridian 18° to system 1992: the
// converter's TransformPoint against PROJ's proj_trans_generic on the same
// points (EPSG:2177 to EPSG:2180), side by side in one run. Each run also
// checks that the two agree within 0.01 mm.
#include <benchmark/benchmark.h>
#include <proj.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "compute/coords/TPrzeliczenia.h"
#include "compute/coords/Ttransf_m_ukladami.h"
#include "compute/coords/nationalsystems.h"

namespace {

// Converts one grid of points with two libraries and compares the results. Each benchmark leaves
// its output in the file-level vectors and then calls compareResults, which does nothing until
// both outputs are there. In registration order the PROJ run comes second, so that one carries the
// difference; a run filtered to one benchmark compares nothing.
constexpr int PointCount = 1000000;

struct Points {
    std::vector<double> x, y;  // northing, easting of system 2000 meridian 18°
    Points() {
        auto zone6 = kavro::coords::CreateSystem(3, 1);
        x.reserve(PointCount);
        y.reserve(PointCount);
        // side * side must equal PointCount, as the benchmarks index the vectors up to PointCount.
        const int side = 1000;
        for (int i = 0; i < side; ++i)
            for (int j = 0; j < side; ++j) {
                // Dividing by side - 1 puts both edges in the grid: i = 0 gives 49° and i = 999
                // gives 55°.
                const double lat = 49.0 + 6.0 * i / (side - 1);
                const double lon = 16.5 + 3.0 * j / (side - 1);
                zone6->SetLatitude(lat * M_PI / 180);
                zone6->SetLongitude(lon * M_PI / 180);
                x.push_back(zone6->GetX());
                y.push_back(zone6->GetY());
            }
    }
};

const Points& points() {
    static const Points p;
    return p;
}

std::vector<double> kavroX, kavroY, projX, projY;

void compareResults(benchmark::State& state) {
    if (kavroX.size() != PointCount || projX.size() != PointCount) return;
    double worst = 0;
    for (int i = 0; i < PointCount; ++i)
        worst = std::max(worst, std::hypot(kavroX[i] - projX[i], kavroY[i] - projY[i]));
    state.counters["max_diff_mm"] = worst * 1000;
    // The distances are in metres, so 1e-5 is 0.01 mm.
    if (worst > 1e-5) state.SkipWithError("results differ from PROJ by more than 0.01 mm");
}

void BM_TransformPoint_2000z6_to_1992(benchmark::State& state) {
    const Points& p = points();
    Ttransf_m_ukladami c;
    // The source takes the same pair (3, 1) that Points used to make the coordinates; with another
    // pair they would be read in the wrong system.
    c.SetSystem(true, 3, 1);
    c.SetSystem(false, 2, -1);
    kavroX.assign(PointCount, 0);
    kavroY.assign(PointCount, 0);
    for (auto _ : state) {
        for (int i = 0; i < PointCount; ++i) {
            TPunkt3 r;
            c.TransformPoint({p.x[i], p.y[i], kavro::coords::NoValue}, r);
            kavroX[i] = r.X;
            kavroY[i] = r.Y;
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * PointCount);
    compareResults(state);
}

void BM_ProjTransGeneric_2177_to_2180(benchmark::State& state) {
    const Points& p = points();
    PJ_CONTEXT* ctx = proj_context_create();
    PJ* P = proj_create_crs_to_crs(ctx, "EPSG:2177", "EPSG:2180", nullptr);
    if (!P) {
        state.SkipWithError("PROJ cannot make the transformation");
        return;
    }
    const PJ_PROJ_INFO info = proj_pj_info(P);
    state.SetLabel(info.definition ? info.definition : "");
    std::vector<double> x(PointCount), y(PointCount);
    for (auto _ : state) {
        // proj_trans_generic overwrites its input, so the source points are put back before each
        // pass, outside the timing. Without this the second pass would convert points already
        // converted.
        state.PauseTiming();
        x = p.x;  // EPSG:2177 and EPSG:2180 both list northing first
        y = p.y;
        state.ResumeTiming();
        // The stride is one double because x and y are separate arrays; heights and times are
        // absent, hence null with count 0.
        proj_trans_generic(P, PJ_FWD, x.data(), sizeof(double), PointCount, y.data(), sizeof(double), PointCount,
                           nullptr, 0, 0, nullptr, 0, 0);
        benchmark::ClobberMemory();
    }
    projX = x;
    projY = y;
    state.SetItemsProcessed(state.iterations() * PointCount);
    proj_destroy(P);
    proj_context_destroy(ctx);
    compareResults(state);
}

}  // namespace

BENCHMARK(BM_TransformPoint_2000z6_to_1992)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_ProjTransGeneric_2177_to_2180)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK_MAIN();
