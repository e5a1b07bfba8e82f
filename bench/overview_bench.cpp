// The magnifier and the overview on an A0 sheet scanned at 400 dpi
// (13,244 x 18,724 pixels, 24 bits): a magnifier update on a pointer move
// and an overview repaint after the main view's zoom changed.
#include <benchmark/benchmark.h>

#include <QImage>
#include <cstring>

#include "rastereditor/overview/aerialview.h"
#include "rastereditor/overview/blowup.h"

using namespace kavro;

namespace {

constexpr int kW = 13244, kH = 18724;

rsurface::TSGDrawBox& Main() {
    static rsurface::TSGDrawBox* box = nullptr;
    if (!box) {
        QImage img(kW, kH, QImage::Format_RGB888);
        for (int y = 0; y < kH; ++y)
            std::memset(img.scanLine(y), (y * 37) & 0xFF, static_cast<std::size_t>(img.bytesPerLine()));
        box = new rsurface::TSGDrawBox;
        box->ClientWidth = 1920;
        box->ClientHeight = 1080;
        box->SetBitmap(std::move(img));
        box->Transformer.SetDeviceRect(0, 0, 1919, 1079);
        box->Transformer.SetWorldWindow(5000, 5000 + 1920, 7000, 7000 + 1080);
    }
    return *box;
}

void BM_MagnifierPointerMove(benchmark::State& state) {
    rsurface::TSGDrawBox& box = Main();
    QImage buffer(300, 300, QImage::Format_RGB32);
    int x = 0;
    for (auto _ : state) {
        x = (x + 7) % 1900;
        const auto r = roverview::RenderBlowup(box, static_cast<int>(state.range(0)), x, 500, buffer);
        benchmark::DoNotOptimize(r.Inside);
        benchmark::DoNotOptimize(buffer.constBits());
    }
}
BENCHMARK(BM_MagnifierPointerMove)->Arg(1)->Arg(2)->Arg(10)->Unit(benchmark::kMillisecond);

// A repaint draws the back buffer again from the reduced copies (made once
// before, as the main view makes them) and the frame over it.
void BM_OverviewRepaint(benchmark::State& state) {
    rsurface::TSGDrawBox& box = Main();
    roverview::TSGAerialView view;
    view.SetClientSize(static_cast<int>(state.range(0)), static_cast<int>(state.range(0)));
    view.SetBaseDrawBox(&box);
    view.Repaint();
    double zoom = 0.9;
    for (auto _ : state) {
        box.Transformer.Zoom(zoom);
        zoom = 1 / zoom;
        view.Repaint();
        QImage shown = view.Compose();
        benchmark::DoNotOptimize(shown.constBits());
    }
}
BENCHMARK(BM_OverviewRepaint)->Arg(240)->Arg(600)->Unit(benchmark::kMillisecond);

// The zoom changed and only the frame moved: the picture composed again.
void BM_OverviewFrameRedraw(benchmark::State& state) {
    rsurface::TSGDrawBox& box = Main();
    roverview::TSGAerialView view;
    view.SetClientSize(600, 600);
    view.SetBaseDrawBox(&box);
    view.Repaint();
    double zoom = 0.9;
    for (auto _ : state) {
        box.Transformer.Zoom(zoom);
        zoom = 1 / zoom;
        QImage shown = view.Compose();
        benchmark::DoNotOptimize(shown.constBits());
    }
}
BENCHMARK(BM_OverviewFrameRedraw)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
