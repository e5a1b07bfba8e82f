// The boundary-segment graph of a parcel grid of about 100,000 segments:
// crossing check of every segment, free ends and face tracing.
#include <benchmark/benchmark.h>

#include "cadastre/segmentgraph.h"

// Times building a graph from a slightly uneven n x n grid, then listing its free ends and tracing
// its faces. A segment is checked against those already in the graph and inserted only if it
// crosses none. The graph is new in each pass, so building it is timed too. For n = 224 the grid
// offers 2 * 224 * 223 = 99,904 segments, and a lower "segments" counter means some were refused.
static void BM_SegmentGraphFaces(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));  // points per row
    for (auto _ : state) {
        kavro::cadastre::SegmentGraph g;
        int id = 1;
        auto pid = [n](int i, int j) { return 1 + i * n + j; };
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j) {
                const double x = 5000 + i * 20.0 + (j % 3) * 0.7, y = 7000 + j * 20.0 + (i % 5) * 0.3;
                // Must stay the same formula as x and y above, so that segments meeting at a point
                // get exactly equal coordinates for it.
                auto at = [&](int a, int b) { return std::pair<double, double>{5000 + a * 20.0 + (b % 3) * 0.7, 7000 + b * 20.0 + (a % 5) * 0.3}; };
                if (i + 1 < n) {
                    const auto [x2, y2] = at(i + 1, j);
                    const auto pair = g.MakeHalfEdges(pid(i, j), x, y, pid(i + 1, j), x2, y2, id++);
                    if (!g.CrossingHalfEdge(pair.first)) g.Insert(pair);
                }
                if (j + 1 < n) {
                    const auto [x2, y2] = at(i, j + 1);
                    const auto pair = g.MakeHalfEdges(pid(i, j), x, y, pid(i, j + 1), x2, y2, id++);
                    if (!g.CrossingHalfEdge(pair.first)) g.Insert(pair);
                }
            }
        benchmark::DoNotOptimize(g.FreeEnds());
        const int faces = g.TraceFaces();
        benchmark::DoNotOptimize(faces);
        benchmark::DoNotOptimize(g.Faces());
        state.counters["segments"] = static_cast<double>(g.HalfEdgeCount() / 2);
    }
}
BENCHMARK(BM_SegmentGraphFaces)->Arg(224)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
