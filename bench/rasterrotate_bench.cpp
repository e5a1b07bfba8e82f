// Turning an A0 sheet scanned at 400 dpi (13,244 x 18,724 pixels, 1 bit):
// the quarter turn through the raster box with its undo step, the bare
// quarter turn, and a free turn by the angle of a 1965 -> 2000 transformation
// (also of the sheet in 24 bits).
#include <benchmark/benchmark.h>

#include <QImage>
#include <cstring>

#include "rastereditor/surface/rasterbox.h"
#include "rastereditor/transform/rastertransform.h"
#include "rastereditor/transform/turns.h"

using namespace kavro::rastereditor;

namespace {

constexpr int kW = 13244, kH = 18724;

QImage Sheet(QImage::Format f = QImage::Format_Mono) {
    QImage img(kW, kH, f);
    if (f == QImage::Format_Mono) img.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)});
    for (int y = 0; y < kH; ++y) std::memset(img.scanLine(y), (y * 37) & 0xFF, static_cast<std::size_t>(img.bytesPerLine()));
    return img;
}

void BM_QuarterTurnCommand(benchmark::State& state) {
    kavro::rsurface::TSGDrawBox box;
    box.SetBitmap(Sheet());
    EditorGeoref none;
    for (auto _ : state) {
        const std::string r = RotateRaster(box, none, 90, qRgb(255, 255, 255));
        benchmark::DoNotOptimize(r);
    }
    state.counters["Mpx"] = static_cast<double>(kW) * kH / 1e6;
}
BENCHMARK(BM_QuarterTurnCommand)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_QuarterTurnBits(benchmark::State& state) {
    const QImage sheet = Sheet();
    for (auto _ : state) benchmark::DoNotOptimize(RotateBitmap90(sheet));
}
BENCHMARK(BM_QuarterTurnBits)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_FreeTurnOfATransformation(benchmark::State& state) {
    const QImage sheet = Sheet();
    for (auto _ : state) benchmark::DoNotOptimize(RotateBilinear(sheet, 0.737, qRgb(255, 255, 255)));
}
BENCHMARK(BM_FreeTurnOfATransformation)->Unit(benchmark::kMillisecond)->Iterations(1);

// The same sheet in 24 bits.
void BM_FreeTurnOfATransformation24(benchmark::State& state) {
    const QImage sheet = Sheet(QImage::Format_RGB888);
    for (auto _ : state) benchmark::DoNotOptimize(RotateBilinear(sheet, 0.737, qRgb(255, 255, 255)));
}
BENCHMARK(BM_FreeTurnOfATransformation24)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
