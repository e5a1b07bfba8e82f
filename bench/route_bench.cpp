// The route computation: a 500-vertex route with transitions at every inner
// vertex and intermediate points every metre (the table's 32,000 rows), and
// 5,000 points beside it given their station and offset.
//
//   cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DKAVRO_BUILD_BENCH=ON
//   ninja -C build-release route_bench && build-release/bench/route_bench
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "compute/route/routeaxis.h"
#include "compute/route/routecompute.h"
#include "compute/route/routemodel.h"
#include "compute/route/routestore.h"
#include "bench/bench_scratch.h"
#include "bench/bench_worktable.h"
#include "core/edits/routedrawing.h"
#include "core/pointstore/pointstore.h"
#include "core/store/Ttabele.h"
#include "core/services/geometry/geometry.h"

namespace {

using namespace kavro::route;

// Builds routes in code and times computing one, locating points beside its axis, storing its
// points in a work table and storing its map lines. ComputeRoute fills the RouteData it is given
// with segments and intermediate points, so it must run before RouteAxis is built from the same
// data. The two storing benchmarks skip the computation and start from a ready list of points.
// They take a new table in each iteration, with the timer paused while it is made and released.
RouteData zigzag() {
    RouteData d;
    for (int i = 0; i < VertexCapacity; ++i) {
        RouteVertex& v = d.vertices[i];
        v.point.number = "W" + std::to_string(i + 1);
        // Each leg is sqrt(100² + 30²), about 104.4 m, so 499 legs make some 52 km, enough for
        // points every metre to fill the table.
        v.point.X = i * 100.0;
        v.point.Y = (i % 2) * 30.0;
        // The two end vertices have only one leg and so nothing to round; that leaves 498 inner
        // vertices with a curve.
        if (i > 0 && i + 1 < VertexCapacity) {
            v.r = 150;
            v.k1 = v.k2 = v.luk = 1;
        }
    }
    // The route starts at station 0, so the end station equals its length, which
    // BM_Locate5000Points relies on when it spreads its points.
    d.vertices[0].hekt = 0;
    d.vertices[0].metr = 0;
    d.options.OD_PROSTA = 1;
    return d;
}

kavro::geometry::GeometryOptions grads() {
    kavro::geometry::GeometryOptions o;
    o.AnglesInGrads = true;
    return o;
}

void BM_Route500Vertices(benchmark::State& state) {
    RouteData d = zigzag();
    for (auto _ : state) {
        const RouteResult r = ComputeRoute(d, grads());
        benchmark::DoNotOptimize(r.endStation);
    }
    // Every iteration reuses d, so these sizes hold only if each call replaces the segments of the
    // call before. Each inner vertex gives three segments, 1494 in all; any other result aborts
    // the run, so no timing of a wrong computation is reported.
    if (d.intermediate.size() != static_cast<std::size_t>(IntermediateCapacity) || d.segments.size() != 498u * 3) {
        std::fprintf(stderr, "route_bench: %zu intermediate points, %zu segments\n", d.intermediate.size(),
                     d.segments.size());
        std::abort();
    }
    state.counters["intermediate"] = static_cast<double>(d.intermediate.size());
}
BENCHMARK(BM_Route500Vertices)->Unit(benchmark::kMillisecond);

void BM_Locate5000Points(benchmark::State& state) {
    RouteData d = zigzag();
    // Nothing below reads the intermediate points, so the option set by zigzag() is cleared.
    d.options.OD_PROSTA = 0;
    const RouteResult r = ComputeRoute(d, grads());
    const RouteAxis axis(d);
    std::vector<AxisPoint> points;
    // Adding 0.5 puts each point in the middle of one of 5000 equal slices, so none falls on an
    // end of the axis. The offsets run from -3 to 3: k = 0 gives -3, k = 3 lies on the axis.
    for (int k = 0; k < 5000; ++k) points.push_back(axis.WithOffset(r.endStation * (k + 0.5) / 5000, (k % 7) - 3.0));
    for (auto _ : state) {
        double sum = 0;
        // Each search covers the whole axis, with no hint from the point before; summing the
        // stations keeps the results in use.
        for (const AxisPoint& p : points) sum += axis.Locate(p.X, p.Y, 0, axis.EndStation()).station;
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_Locate5000Points)->Unit(benchmark::kMillisecond);

// The route's points into a work table and its lines into the map: 32,000
// intermediate points (target: stored under 2 s, drawn under 1 s).
BenchScratch& scratch() {
    static BenchScratch s("route_bench");
    return s;
}

RouteData intermediate32000() {
    RouteData d;
    for (int i = 0; i < IntermediateCapacity; ++i) {
        RoutePoint p;
        // X grows by 1 and Y repeats every 50 points: i = 51 gives 5,000,051 and 6,000,000.1.
        p.point = PointRecord{"T" + std::to_string(i + 1), 5'000'000 + i * 1.0, 6'000'000 + (i % 50) * 0.1, 100, ""};
        p.kind = KindStraight;
        d.intermediate.push_back(p);
    }
    return d;
}

void BM_Store32000IntermediatePoints(benchmark::State& state) {
    int run = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // The counter gives every iteration's table its own name: store0, store1 and so on.
        BenchWorkTable table(scratch(), "store" + std::to_string(run++));
        Ttabele* t = table.get();
        RouteData d = intermediate32000();
        state.ResumeTiming();

        // Opening and closing the session are inside the timing, so whatever work EndPointStore
        // does at the end is counted.
        PointStoreSession store;
        BeginPointStore(store);
        const int stored = StoreRoutePoints(d, SelectionOfTag(StoreIntermediate + 1), [&](PointRecord p, std::string& n) {
            StorePoint(store, p, nullptr, t);
            // Hands the number the point was stored under back to StoreRoutePoints.
            n = store.LastStoredNumber;
            return true;
        });
        EndPointStore(store, t);
        if (stored != IntermediateCapacity) state.SkipWithError("not stored");

        state.PauseTiming();
        // Released by hand while the timer is paused; left to the end of the scope, it would come
        // after ResumeTiming and be timed.
        table.Release();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_Store32000IntermediatePoints)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_Draw32000IntermediatePointsIntoTheMap(benchmark::State& state) {
    int run = 0;
    const RouteData d = intermediate32000();
    for (auto _ : state) {
        state.PauseTiming();
        BenchWorkTable table(scratch(), "draw" + std::to_string(run++));
        Ttabele* t = table.get();
        state.ResumeTiming();

        // RouteMapLines(d) is evaluated here, so building the lines is timed together with storing
        // them.
        const std::vector<std::int32_t> ids = kavro::edits::StoreRouteDrawing(*t, RouteMapLines(d));
        if (ids.size() != 7) state.SkipWithError("not drawn");

        state.PauseTiming();
        table.Release();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_Draw32000IntermediatePointsIntoTheMap)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
