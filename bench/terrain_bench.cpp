// Terrain models: a 500 x 500 grid from 20,000 points by the spline (target
// under 5 s), the triangle model of 20,000 points (target under 1 s).
#include <benchmark/benchmark.h>

#include <random>

#include "compute/terrain/gridmodel.h"
#include "compute/terrain/tin.h"

using namespace kavro::terrain;

namespace {

// The fixed seed gives the same points in each run on a given library, so timings can be compared.
// Points fall in a 500 by 500 square; heights rise by 5 across it with a wave of amplitude 1 on
// top, staying between 99 and 106.
std::vector<PointRecord> scattered(int n) {
    std::mt19937 g(7);
    std::uniform_real_distribution<double> u(0, 500);
    std::vector<PointRecord> out;
    for (int i = 0; i < n; ++i) {
        PointRecord p;
        p.number = std::to_string(i + 1);
        p.X = 5789000 + u(g);
        p.Y = 4640000 + u(g);
        p.H = 100 + 0.01 * (p.X - 5789000) + std::sin((p.Y - 4640000) / 30);
        out.push_back(p);
    }
    return out;
}

void BM_SplineGrid500(benchmark::State& state) {
    std::vector<TerrainPoint> pts;
    // The size is read before the element is added, so each point's last field is its own position
    // in the vector, from 0.
    for (const PointRecord& p : scattered(20000)) pts.push_back({p.X, p.Y, p.H, static_cast<int>(pts.size())});
    const Extent e = ExtentOf(pts);
    ModelSettings s;
    s.Spline = true;
    s.SplinePoints = static_cast<int>(state.range(0));
    for (auto _ : state) {
        const GridBuild b = BuildGrid(pts, {}, s, e, 500, 500);
        benchmark::DoNotOptimize(b.Model.Nodes.data());
    }
}
BENCHMARK(BM_SplineGrid500)->Arg(50)->Arg(20)->Unit(benchmark::kMillisecond);

void BM_Tin20000(benchmark::State& state) {
    const std::vector<PointRecord> pts = scattered(20000);
    for (auto _ : state) {
        // A new builder each time, so no iteration starts with the triangles of the one before.
        TinBuilder b;
        b.Build(pts, {}, {});
        benchmark::DoNotOptimize(b.Triangles.size());
    }
}
BENCHMARK(BM_Tin20000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
