// The effect windows on an A0 sheet scanned at 400 dpi in 24 bits
// (13,244 x 18,724 pixels): taking the reduced preview copy when a window
// opens, one preview refresh, and the contrast run on the whole raster with
// its undo step (and bare, in place).
#include <benchmark/benchmark.h>

#include <QImage>
#include <cstring>

#include "rastereditor/dialogs/pixeleffects.h"
#include "rastereditor/surface/rasterbox.h"

using namespace kavro::rdialogs;

namespace {

constexpr int kW = 13244, kH = 18724;
const QSize kPreviewBox(360, 260);

QImage Sheet() {
    QImage img(kW, kH, QImage::Format_BGR888);
    for (int y = 0; y < kH; ++y) {
        uchar* p = img.scanLine(y);
        for (int i = 0; i < kW * 3; ++i) p[i] = static_cast<uchar>((i * 7 + y * 13) & 0xFF);
    }
    return img;
}

const QImage& SharedSheet() {
    static const QImage sheet = Sheet();
    return sheet;
}

void BM_PreviewCopyAtOpening(benchmark::State& state) {
    const QImage& sheet = SharedSheet();
    for (auto _ : state) benchmark::DoNotOptimize(ReducedCopy(sheet, kPreviewBox));
}
BENCHMARK(BM_PreviewCopyAtOpening)->Unit(benchmark::kMillisecond);

// A track bar move: the reduced copy again, the four picture effects, shown
// in the preview box.
void BM_PreviewRefresh(benchmark::State& state) {
    const QImage reduced = ReducedCopy(SharedSheet(), kPreviewBox);
    kavro::rsurface::TSGDrawBox preview;
    preview.ClientWidth = kPreviewBox.width();
    preview.ClientHeight = kPreviewBox.height();
    MoreEffect e;
    e.kind = MoreEffect::Picture;
    e.contrast = 250;
    e.lighten = 70;
    e.saturate = 120;
    e.darken = 30;
    for (auto _ : state) {
        QImage picture = reduced.copy();
        RunMoreEffect(picture, e, PreviewScale(SharedSheet().size(), kPreviewBox));
        preview.SetBitmap(std::move(picture));
        preview.ZoomAll();
    }
}
BENCHMARK(BM_PreviewRefresh)->Unit(benchmark::kMillisecond);

// "Zatwierdź" with contrast: the raster's undo step and the effect.
void BM_ContrastApplied(benchmark::State& state) {
    kavro::rsurface::TSGDrawBox box;
    box.RasterUndo.SetCapacity(1);
    box.SetBitmap(SharedSheet().copy());
    for (auto _ : state) CommitEffect(box, [](QImage& t) { ContrastBitmap(t, 250); }, true);
    const double mpx = static_cast<double>(kW) * kH / 1e6;
    state.counters["Mpx"] = mpx;
    state.counters["s_per_100Mpx"] =
        benchmark::Counter(mpx / 100.0, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ContrastApplied)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ContrastInPlace(benchmark::State& state) {
    QImage sheet = SharedSheet().copy();
    for (auto _ : state) ContrastBitmap(sheet, 250);
    const double mpx = static_cast<double>(kW) * kH / 1e6;
    state.counters["s_per_100Mpx"] =
        benchmark::Counter(mpx / 100.0, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ContrastInPlace)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
