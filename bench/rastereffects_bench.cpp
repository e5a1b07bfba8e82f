// Whole-raster effects on an A0 sheet-sized 1-bit raster (10,000 x 10,000 pixels).
#include <benchmark/benchmark.h>

#include <QImage>

#include <cstring>
#include <numbers>

#include "rastereditor/drawing/effects.h"

namespace {

// Times mirroring, flipping, inverting and turning a 1-bit sheet, each benchmark building its own
// copy before the timed loop. The first three hand the same image to the effect at every iteration
// without restoring it, while the turn reads a const sheet.
QImage sheet() {
    QImage img(10000, 10000, QImage::Format_Mono);
    img.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)});
    // Row y gets the low byte of y * 37: row 1 is 0x25, row 7 (259) is 0x03. bytesPerLine() is
    // 1252, the 1250 bytes of pixels padded to 32 bits, so the padding is filled too.
    for (int y = 0; y < img.height(); ++y) std::memset(img.scanLine(y), (y * 37) & 0xFF, static_cast<std::size_t>(img.bytesPerLine()));
    return img;
}

void BM_MirrorMono100Mpx(benchmark::State& state) {
    QImage img = sheet();
    for (auto _ : state) {
        kavro::rdraw::FlipBitmap(img, true);
        benchmark::DoNotOptimize(img.constBits());
    }
}
BENCHMARK(BM_MirrorMono100Mpx)->Unit(benchmark::kMillisecond);

void BM_FlipMono100Mpx(benchmark::State& state) {
    QImage img = sheet();
    for (auto _ : state) {
        kavro::rdraw::FlipBitmap(img, false);
        benchmark::DoNotOptimize(img.constBits());
    }
}
BENCHMARK(BM_FlipMono100Mpx)->Unit(benchmark::kMillisecond);

void BM_NegativeMono100Mpx(benchmark::State& state) {
    QImage img = sheet();
    for (auto _ : state) {
        kavro::rdraw::InvertBitmap(img);
        benchmark::DoNotOptimize(img.constBits());
    }
}
BENCHMARK(BM_NegativeMono100Mpx)->Unit(benchmark::kMillisecond);

void BM_RotateMono100MpxQuarterTurn(benchmark::State& state) {
    const QImage img = sheet();
    for (auto _ : state) {
        QImage out;
        QPoint p;
        // Turns about the sheet's centre; out is new in each pass, so no earlier result is reused.
        kavro::rdraw::RotateBitmap(img, out, QPoint(5000, 5000), std::numbers::pi / 2, p, 0xFFFFFF);
        benchmark::DoNotOptimize(out.constBits());
    }
}
BENCHMARK(BM_RotateMono100MpxQuarterTurn)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace

BENCHMARK_MAIN();
