// Adding a 3000 x 2000 photograph to a point: the colour count, the JPEG of
// quality 75, the 150-pixel thumbnail and the row of pkt/<table>.db. The
// whole add should stay under 0.5 s. The viewer "Podgląd" opening a
// 6000 x 4000 JPEG document fitted to its window: under 1 s; reading that
// document back from pkt/<table>.db: under 0.2 s.
//
//   cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DKAVRO_BUILD_BENCH=ON
//   ninja -C build-release documents_bench && build-release/bench/documents_bench
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPixmap>
#include <cstdlib>
#include <random>
#include <string>

#include "bench/bench_scratch.h"
#include "core/pointtable/pointdocuments.h"
#include "raster/window/Tview_dlg.h"
#include "raster/window/imageview.h"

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

// A 6000 x 4000 photograph stored as a point's document; its Id.
std::int32_t largeDocument() {
    static const std::int32_t id = [] {
        QImage img(6000, 4000, QImage::Format_RGB32);
        std::mt19937 rng(5);
        for (int y = 0; y < img.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
            for (int x = 0; x < img.width(); ++x) {
                // Noise in every channel, as in a camera's picture: some 4.5 MB of JPEG.
                const unsigned r = static_cast<unsigned>(rng());
                line[x] = qRgb((x * 200) / 6000 + static_cast<int>(r % 48),
                               (y * 200) / 4000 + static_cast<int>((r >> 8) % 48), 96 + static_cast<int>((r >> 16) % 64));
            }
        }
        return kavro::pointtable::AddPointDocument(scratch().project("large"), "T1", 0, 1, img);
    }();
    return id;
}

void BM_ReadLargeDocument(benchmark::State& state) {
    const std::int32_t id = largeDocument();
    const std::string folder = scratch().project("large");
    for (auto _ : state) {
        auto r = kavro::pointtable::ReadPointDocumentRecord(folder, "T1", id);
        if (!r || r->Big.empty()) state.SkipWithError("no document");
        if (r) state.counters["bytes"] = static_cast<double>(r->Big.size());
        benchmark::DoNotOptimize(r);
    }
}
BENCHMARK(BM_ReadLargeDocument)->Unit(benchmark::kMillisecond)->Iterations(10);

// From the viewer's creation to its first picture on the screen, fitted.
void BM_ViewerOpensLargeJpeg(benchmark::State& state) {
    const std::int32_t id = largeDocument();
    const std::string folder = scratch().project("large");
    for (auto _ : state) {
        Tview_dlg dlg(folder, "T1", id);
        dlg.show();
        QApplication::processEvents();
        const QPixmap shown = dlg.ImageEnView1->viewport()->grab();
        if (dlg.ImageEnView1->Image().width() != 6000) state.SkipWithError("no picture");
        benchmark::DoNotOptimize(shown);
        dlg.close();
    }
}
BENCHMARK(BM_ViewerOpensLargeJpeg)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char** argv) {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
