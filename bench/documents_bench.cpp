// Adding a 3000 x 2000 photograph to a point: the colour count, the JPEG of
// quality 75, the 150-pixel thumbnail and the row of pkt/<table>.db. The
// whole add should stay under 0.5 s.
//
//   cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DKAVRO_BUILD_BENCH=ON
//   ninja -C build-release documents_bench && build-release/bench/documents_bench
#include <benchmark/benchmark.h>

#include <QImage>
#include <random>
#include <string>

#include "bench/bench_scratch.h"
#include "core/pointtable/pointdocuments.h"

namespace {

BenchScratch& scratch() {
    static BenchScratch s("documents_bench");
    return s;
}

// Gradients with noise: every pixel its own colour, as in a photograph.
const QImage& photograph() {
    static const QImage p = [] {
        QImage img(3000, 2000, QImage::Format_RGB32);
        std::mt19937 rng(3);
        for (int y = 0; y < img.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
            for (int x = 0; x < img.width(); ++x)
                line[x] = qRgb((x * 255) / 3000, (y * 255) / 2000, static_cast<int>(rng() % 64) + 96);
        }
        return img;
    }();
    return p;
}

void BM_AddPhotograph(benchmark::State& state) {
    const std::string folder = scratch().project("docs");
    const QImage& picture = photograph();
    std::int32_t point = 1;
    for (auto _ : state) {
        const std::int32_t id = kavro::pointtable::AddPointDocument(folder, "T1", 0, point++, picture);
        benchmark::DoNotOptimize(id);
    }
}
BENCHMARK(BM_AddPhotograph)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_EncodePhotograph(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(kavro::pointtable::EncodeDocument(photograph()));
}
BENCHMARK(BM_EncodePhotograph)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
