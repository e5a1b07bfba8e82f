// The raster editing surface on an A0 sheet scanned at 400 dpi
// (13,244 x 18,724 pixels) at 1 and 24 bits per pixel.
#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>
#include <cstring>
#include <fstream>
#include <string>

#include "rastereditor/drawing/effects.h"
#include "rastereditor/surface/drawboxwidget.h"
#include "rastereditor/surface/tools.h"

using namespace kavro::rsurface;

namespace {

// Times repaints, pencil strokes, undo, effects and reduced copies on two sheet-sized rasters, one
// of 1 bit and one of 24 bits. Box makes each editing box on first use and hands the same one to
// later benchmarks, so the window, raster and undo limits left by one are what the next starts
// from. Functions that depend on the world window or on an empty undo list therefore set that up
// themselves. Strokes are undone in every pass, while effects stay in the raster.
constexpr int kW = 13244, kH = 18724;

QImage Sheet(bool mono) {
    QImage img(kW, kH, mono ? QImage::Format_Mono : QImage::Format_RGB888);
    if (mono) img.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)});
    // The new QImage has undefined contents, so whole rows are written, padding included. A row
    // repeats one byte: row 1 gets 37, row 7 gets 259 & 0xFF = 3. As 37 is odd, the values repeat
    // only after 256 rows.
    for (int y = 0; y < kH; ++y) std::memset(img.scanLine(y), (y * 37) & 0xFF, static_cast<std::size_t>(img.bytesPerLine()));
    return img;
}

// The box is made at the first call for its depth and never deleted, so the reference holds for
// the whole run and the costly sheet is filled once per depth.
TSGDrawBox& Box(bool mono) {
    static TSGDrawBox* boxes[2] = {nullptr, nullptr};
    TSGDrawBox*& b = boxes[mono ? 1 : 0];
    if (!b) {
        b = new TSGDrawBox;
        b->SetBitmap(Sheet(mono));
        b->ClientWidth = 1920;
        b->ClientHeight = 1080;
        // The device rectangle takes the last pixel's coordinates, one less than the client size.
        b->Transformer.SetDeviceRect(0, 0, 1919, 1079);
    }
    return *b;
}

void Repaint(benchmark::State& state, bool mono, bool whole) {
    TSGDrawBox& box = Box(mono);
    // The whole sheet goes into the window, against 1920 x 1080 raster pixels on as many screen
    // pixels in the other case.
    if (whole) box.Transformer.SetWorldWindow(0, kW, 0, kH);
    else box.Transformer.SetWorldWindow(5000, 5000 + 1920, 7000, 7000 + 1080);
    QImage screen(1920, 1080, QImage::Format_RGB32);
    {
        // The reduced copies are made once before; BM_ReducedCopies times that.
        QPainter p(&screen);
        PaintBox(box, p, screen.size(), 128, qRgb(255, 255, 255));
    }
    for (auto _ : state) {
        // Beginning and ending the painter belong to the timed repaint.
        QPainter p(&screen);
        PaintBox(box, p, screen.size(), 128, qRgb(255, 255, 255));
        p.end();
        benchmark::DoNotOptimize(screen.constBits());
    }
}
void BM_Repaint1to1_1bit(benchmark::State& s) { Repaint(s, true, false); }
void BM_Repaint1to1_24bit(benchmark::State& s) { Repaint(s, false, false); }
void BM_RepaintWhole_1bit(benchmark::State& s) { Repaint(s, true, true); }
void BM_RepaintWhole_24bit(benchmark::State& s) { Repaint(s, false, true); }
BENCHMARK(BM_Repaint1to1_1bit)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Repaint1to1_24bit)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RepaintWhole_1bit)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RepaintWhole_24bit)->Unit(benchmark::kMillisecond);

// A 1,000-point pencil stroke with its undo step, then its undo.
void Stroke(benchmark::State& state, bool mono, bool undo) {
    TSGDrawBox& box = Box(mono);
    box.Transformer.SetWorldWindow(5000, 5000 + 1920, 7000, 7000 + 1080);
    // A whole-raster step left on the list would make the stroke's begin do the extra work that
    // StrokeAfterWholeStep times.
    box.RasterUndo.Clear();
    for (auto _ : state) {
        box.StartAction(std::make_unique<TFreeHandAction>(&box), true);
        box.MouseDown(Button::Left, 0, 10, 10);
        // A saw-tooth path: x grows by 1 a move while y runs from 10 to 59 and falls back, so i =
        // 49 gives (59, 59) and i = 50 gives (60, 10).
        for (int i = 0; i < 1000; ++i) box.MouseMove(0, 10 + i, 10 + (i % 50));
        box.MouseUp(Button::Left, 0, 1010, 10);
        // Both branches undo the stroke, so the next pass meets the same raster and no steps pile
        // up. Both also pause and resume once, which keeps that overhead equal, and the two
        // results differ by the undo alone.
        if (undo) {
            state.PauseTiming();
            state.ResumeTiming();
            box.Undo();
        } else {
            state.PauseTiming();
            box.Undo();
            state.ResumeTiming();
        }
    }
}
void BM_PencilStroke_1bit(benchmark::State& s) { Stroke(s, true, false); }
void BM_PencilStroke_24bit(benchmark::State& s) { Stroke(s, false, false); }
void BM_PencilStrokeAndUndo_1bit(benchmark::State& s) { Stroke(s, true, true); }
void BM_PencilStrokeAndUndo_24bit(benchmark::State& s) { Stroke(s, false, true); }
BENCHMARK(BM_PencilStroke_1bit)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PencilStroke_24bit)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PencilStrokeAndUndo_1bit)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PencilStrokeAndUndo_24bit)->Unit(benchmark::kMillisecond);

// The first stroke after a whole-raster step that changed one tile: its
// begin keeps only that tile of the whole step (one pass over the raster).
void StrokeAfterWholeStep(benchmark::State& state, bool mono) {
    TSGDrawBox& box = Box(mono);
    box.Transformer.SetWorldWindow(5000, 5000 + 1920, 7000, 7000 + 1080);
    for (auto _ : state) {
        state.PauseTiming();
        // Clearing first leaves the whole-raster step as the only one when the stroke begins. The
        // pixel must be painted after the push, or there would be no change for that step to keep.
        box.RasterUndo.Clear();
        box.PushRasterUndo();
        box.PaintPixel(9000, 9000, qRgb(255, 0, 0));
        state.ResumeTiming();
        box.StartAction(std::make_unique<TFreeHandAction>(&box), true);
        box.MouseDown(Button::Left, 0, 10, 10);
        for (int i = 0; i < 1000; ++i) box.MouseMove(0, 10 + i, 10 + (i % 50));
        box.MouseUp(Button::Left, 0, 1010, 10);
        state.PauseTiming();
        // Two steps were made: the first undo takes back the stroke, the second the whole-raster
        // step with its pixel. With one undo the pixel would already be painted in the next pass,
        // and painting it again would change nothing.
        box.Undo();
        box.Undo();
        state.ResumeTiming();
    }
    box.RasterUndo.Clear();
}
void BM_PencilStrokeAfterWholeStep_1bit(benchmark::State& s) { StrokeAfterWholeStep(s, true); }
void BM_PencilStrokeAfterWholeStep_24bit(benchmark::State& s) { StrokeAfterWholeStep(s, false); }
// The count is fixed because the paused work is not counted: left to itself, the library would
// repeat the slow setup until the timed part alone filled its minimum time.
BENCHMARK(BM_PencilStrokeAfterWholeStep_1bit)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_PencilStrokeAfterWholeStep_24bit)->Unit(benchmark::kMillisecond)->Iterations(5);

// The reduced copies of the whole raster made again, as after an effect.
void ReducedCopies(benchmark::State& state, bool mono) {
    TSGDrawBox& box = Box(mono);
    int level = 0;
    for (auto _ : state) {
        state.PauseTiming();
        box.RasterChanged(box.Raster.rect());  // unknown change: everything again
        state.ResumeTiming();
        // Only this request is timed; the raster was reported as changed during the pause, so
        // copies from an earlier pass cannot answer it.
        benchmark::DoNotOptimize(box.ReducedRaster(8.0, level).constBits());
    }
}
void BM_ReducedCopies_1bit(benchmark::State& s) { ReducedCopies(s, true); }
void BM_ReducedCopies_24bit(benchmark::State& s) { ReducedCopies(s, false); }
BENCHMARK(BM_ReducedCopies_1bit)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ReducedCopies_24bit)->Unit(benchmark::kMillisecond)->Iterations(3);

// Brightness and grey scale with their undo step, per 248 Mpx, through the box.
void Effect(benchmark::State& state, bool grey, bool mono) {
    TSGDrawBox& box = Box(mono);
    box.RasterUndo.Clear();
    for (auto _ : state) {
        // The passes build on each other: three brightness passes add 10 each time, and a second
        // grey pass works on an image that is already grey.
        if (grey) box.ApplyPixelEffect([](QImage& img) { kavro::rdraw::GrayscaleBitmap(img); }, true);
        else box.ApplyPixelEffect([](QImage& img) { kavro::rdraw::ChangeBrightness(img, 10); }, true);
        benchmark::DoNotOptimize(box.Raster.constBits());
    }
    // The rate is units of 100 Mpx per second, and kInvert turns it into seconds per unit. One
    // pass is 247,980,656 pixels or about 2.48 units, so a pass of 1 s shows as about 0.40.
    state.counters["s_per_100Mpx"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * static_cast<double>(kW) * kH / 100e6,
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    box.RasterUndo.Clear();
}
void BM_Brightness_24bit(benchmark::State& s) { Effect(s, false, false); }
void BM_GreyScale_24bit(benchmark::State& s) { Effect(s, true, false); }
void BM_Brightness_1bit(benchmark::State& s) { Effect(s, false, true); }
void BM_GreyScale_1bit(benchmark::State& s) { Effect(s, true, true); }
BENCHMARK(BM_Brightness_24bit)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_GreyScale_24bit)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_Brightness_1bit)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_GreyScale_1bit)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

// Reads the file word by word, so the key must be the whole word with its colon, as in "VmRSS:",
// and the number is the word after it. Where the file cannot be opened the first read fails and
// the result is 0.
long StatusKb(const char* key) {
    std::ifstream f("/proc/self/status");
    std::string k;
    while (f >> k)
        if (k == key) {
            long v;
            f >> v;
            return v;
        }
    return 0;
}

// Ten whole-raster effect steps: the process stays under the undo budget plus twice the raster.
void BM_TenEffectSteps_24bit(benchmark::State& state) {
    TSGDrawBox& box = Box(false);
    box.RasterUndo.SetCapacity(10);
    // The widening comes before the product: a 24-bit row takes 39,732 bytes, the raster
    // 743,941,968, and three of them 2,231,825,904, more than a signed 32-bit number holds.
    box.SetUndoBudget(static_cast<std::int64_t>(box.Raster.sizeInBytes()) * 3);
    for (auto _ : state) {
        for (int i = 0; i < 10; ++i)
            box.ApplyPixelEffect([](QImage& img) { kavro::rdraw::ChangeBrightness(img, 1); }, true);
    }
    const double mb = 1024.0 * 1024.0;
    state.counters["rss_MB"] = StatusKb("VmRSS:") / 1024.0;
    // VmHWM is the peak since the process started, so benchmarks run earlier in the same process
    // count in it. Run this one alone through the benchmark filter for a figure of its own.
    state.counters["peak_rss_MB"] = StatusKb("VmHWM:") / 1024.0;
    state.counters["undo_MB"] = box.UndoBytes() / mb;
    // The budget of three rasters plus two more makes five, about 3,547 MB at 24 bits.
    state.counters["limit_MB"] = (box.RasterUndo.MemoryBudget + 2 * box.Raster.sizeInBytes()) / mb;
    state.counters["steps"] = box.RasterStepCount();
    box.RasterUndo.Clear();
}
// Benchmarks run in the order of registration. This one changes the capacity and budget of the
// shared 24-bit box and does not set them back, so one registered after it would run under those
// limits.
BENCHMARK(BM_TenEffectSteps_24bit)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
