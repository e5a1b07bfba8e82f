// Network adjustment: a horizontal network of 500 points (1,200 parameters
// with 200 direction stations, about 4,000 observations) and one of 125
// points (300 parameters), adjusted with every mean error and ellipse.
//
//   cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DKAVRO_BUILD_BENCH=ON
//   ninja -C build-release adjust_bench && build-release/bench/adjust_bench
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <string>

#include "compute/adjust/adjustment.h"

namespace {

using namespace kavro::adjust;

// Points on a perturbed grid of `side` columns; every point measures
// distances to its right, lower and diagonal neighbours (three or four),
// two points of every five are stations with directions to their
// neighbours. The engine takes tables of any length: these hold more rows
// than the window's.
Twyrownania network(int points, int side) {
    Twyrownania w;
    w.Distances.resize(2400);
    w.Directions.resize(1700);
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> jitter(-30, 30);
    for (int i = 0; i < points; ++i) {
        TAdjPoint& p = w.Points[static_cast<std::size_t>(i)];
        p.Number = "P" + std::to_string(i + 1);
        p.X = 10000 + 200.0 * (i / side) + jitter(rng);
        p.Y = 20000 + 200.0 * (i % side) + jitter(rng);
        p.IsControl = i % 37 == 0 ? 1 : 0;
    }
    auto neighbours = [&](int i) {
        std::vector<int> n;
        const int r = i / side, c = i % side;
        for (auto [dr, dc] : {std::pair{0, 1}, {1, 0}, {1, 1}, {1, -1}, {0, -1}, {-1, 0}, {-1, -1}, {-1, 1}}) {
            const int rr = r + dr, cc = c + dc, j = rr * side + cc;
            if (rr >= 0 && cc >= 0 && cc < side && j < points) n.push_back(j);
        }
        return n;
    };
    int dist = 0, dir = 0;
    for (int i = 0; i < points; ++i) {
        const std::vector<int> n = neighbours(i);
        for (std::size_t k = 0; k < 4 && k < n.size(); ++k) {
            const int j = n[k];
            const TAdjPoint &a = w.Points[static_cast<std::size_t>(i)], &b = w.Points[static_cast<std::size_t>(j)];
            TAdjDistance& d = w.Distances[static_cast<std::size_t>(dist++)];
            d.FromPoint = a.Number;
            d.ToPoint = b.Number;
            d.Value = std::hypot(b.X - a.X, b.Y - a.Y) + 0.003;
            d.M = 0.005;
            if (dist == static_cast<int>(w.Distances.size())) break;
        }
        if (i % 5 < 2)
            for (int j : n) {
                if (dir == static_cast<int>(w.Directions.size())) break;
                const TAdjPoint &a = w.Points[static_cast<std::size_t>(i)], &b = w.Points[static_cast<std::size_t>(j)];
                TAdjDirection& d = w.Directions[static_cast<std::size_t>(dir++)];
                d.Station = a.Number;
                d.Target = b.Number;
                d.Value = std::fmod(static_cast<double>(Azimuth(b.X - a.X, b.Y - a.Y)) * 200 / M_PI + 400 - 12.345, 400);
                d.M = 0.001;
            }
    }
    // The rows not yet used take further distances between every other pair.
    for (int i = 0; dist < static_cast<int>(w.Distances.size()) && i + 2 < points; i += 2) {
        const TAdjPoint &a = w.Points[static_cast<std::size_t>(i)], &b = w.Points[static_cast<std::size_t>(i + 2)];
        TAdjDistance& d = w.Distances[static_cast<std::size_t>(dist++)];
        d.FromPoint = a.Number;
        d.ToPoint = b.Number;
        d.Value = std::hypot(b.X - a.X, b.Y - a.Y) - 0.002;
        d.M = 0.005;
    }
    w.CountRows();
    return w;
}

void run(benchmark::State& state, int points, int side, int parameters) {
    const Twyrownania base = network(points, side);
    for (auto _ : state) {
        Twyrownania w = base;
        w.AdjustHorizontal();
        if (w.Stop || w.ParameterCount != parameters) state.SkipWithError(w.LastMessage.c_str());
        benchmark::DoNotOptimize(w.Points[1].EllipseA);
    }
    state.counters["parameters"] = parameters;
    state.counters["observations"] = base.DistanceCount + base.DirectionCount;
}

void BM_Adjust1200(benchmark::State& state) { run(state, 500, 25, 1200); }
void BM_Adjust300(benchmark::State& state) { run(state, 125, 11, 300); }

BENCHMARK(BM_Adjust1200)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Adjust300)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
