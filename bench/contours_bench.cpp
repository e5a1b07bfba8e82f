// Contour lines over a network of 100,352 triangles (a 225 x 225 grid of
// 1 m cells over two hills): cutting every triangle at every metre and
// chaining the segments into lines. The target is under 5 s for both.
// Chaining 1,000,000 segments of the same network cut every 2.5 cm: under
// 2 s.
//
//   cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DKAVRO_BUILD_BENCH=ON
//   ninja -C build-release contours_bench && build-release/bench/contours_bench
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "core/edits/contours.h"

namespace {

using kavro::edits::ContourSegment;
using kavro::edits::ContourTriangle;

constexpr int kSide = 225;

double height(double x, double y) {
    const double a = std::hypot(x - 60, y - 70), b = std::hypot(x - 160, y - 150);
    return 200 + 40 * std::exp(-a * a / 2500) + 25 * std::exp(-b * b / 1800) + 0.02 * x;
}

std::vector<ContourTriangle> network() {
    std::vector<ContourTriangle> t;
    t.reserve(2 * (kSide - 1) * (kSide - 1));
    for (int i = 0; i + 1 < kSide; ++i)
        for (int j = 0; j + 1 < kSide; ++j) {
            const double x0 = 5'000'000 + i, y0 = 6'500'000 + j;
            const auto h = [&](int di, int dj) { return height(i + di, j + dj); };
            ContourTriangle a, b;
            a.X = {x0, x0 + 1, x0 + 1};
            a.Y = {y0, y0, y0 + 1};
            a.H = {h(0, 0), h(1, 0), h(1, 1)};
            b.X = {x0, x0 + 1, x0};
            b.Y = {y0, y0 + 1, y0 + 1};
            b.H = {h(0, 0), h(1, 1), h(0, 1)};
            t.push_back(a);
            t.push_back(b);
        }
    return t;
}

void BM_CutAndChain(benchmark::State& state) {
    const std::vector<ContourTriangle> triangles = network();
    std::size_t lines = 0, segments = 0;
    for (auto _ : state) {
        auto cut = kavro::edits::CutTriangles(triangles, 1);
        segments = cut ? cut->size() : 0;
        const auto chained = kavro::edits::ChainContourSegments(std::move(*cut));
        lines = chained.size();
        benchmark::DoNotOptimize(lines);
    }
    state.counters["triangles"] = static_cast<double>(triangles.size());
    state.counters["segments"] = static_cast<double>(segments);
    state.counters["lines"] = static_cast<double>(lines);
}
BENCHMARK(BM_CutAndChain)->Unit(benchmark::kMillisecond);

void BM_Chain(benchmark::State& state) {
    const auto cut = kavro::edits::CutTriangles(network(), 1);
    for (auto _ : state) {
        std::vector<ContourSegment> copy = *cut;
        benchmark::DoNotOptimize(kavro::edits::ChainContourSegments(std::move(copy)).size());
    }
}
BENCHMARK(BM_Chain)->Unit(benchmark::kMillisecond);

void BM_Chain1M(benchmark::State& state) {
    auto cut = kavro::edits::CutTriangles(network(), 0.025);
    if (!cut || cut->size() < 1'000'000) {
        state.SkipWithError("the network gives fewer than 1,000,000 segments");
        return;
    }
    cut->resize(1'000'000);
    std::size_t lines = 0;
    for (auto _ : state) {
        std::vector<ContourSegment> copy = *cut;
        lines = kavro::edits::ChainContourSegments(std::move(copy)).size();
        benchmark::DoNotOptimize(lines);
    }
    state.counters["segments"] = static_cast<double>(cut->size());
    state.counters["lines"] = static_cast<double>(lines);
}
BENCHMARK(BM_Chain1M)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
