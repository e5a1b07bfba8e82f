// The snap search and a pointer move with AccuSnap and AccuDraw on, over a
// drawing of 10,000 polylines on a 5,000 x 5,000 raster seen whole.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

#include "platform/gdi/canvas.h"
#include "rastereditor/aids/drawingaids.h"
#include "rastereditor/drawing/shapes.h"

using namespace kavro;
using rdraw::TSGPoint;

namespace {

// 100 x 100 cells of 50 units, a four-point zigzag in each.
void Fill(rsurface::TSGBaseDrawBox& box) {
    box.Transformer.SetDeviceRect(0, 0, 1000, 1000);
    box.Transformer.SetWorldWindow(0, 5000, 0, 5000);
    for (int j = 0; j < 100; ++j)
        for (int i = 0; i < 100; ++i) {
            auto e = std::make_unique<rdraw::TSGPolyLine>(0, true);
            e->BeginUpdate();
            const double x = i * 50.0, y = j * 50.0;
            for (int k = 0; k < 4; ++k) e->Points.Add(TSGPoint{x + 5 + 13 * k, y + 5 + (k % 2) * 35.0 + i % 7});
            e->EndUpdate();
            box.Elements.Add(std::move(e));
        }
}

void BM_FindSnapPoint(benchmark::State& state) {
    rsurface::TSGBaseDrawBox box;
    Fill(box);
    const auto mode = static_cast<raids::TSGOsnapSetting>(state.range(0));
    int k = 0;
    for (auto _ : state) {
        // Over an element of the middle of the sheet, a little aside each time.
        const TSGPoint p{2500 + 5 + 13 + (k % 5), 2500 + 40 + (k % 3)};
        ++k;
        const raids::SnapInput in{box.Elements, box.Transformer, nullptr, p, TSGPoint{2400, 2400}, 4, true};
        benchmark::DoNotOptimize(raids::FindSnapPoint(in, 8, mode));
    }
}
BENCHMARK(BM_FindSnapPoint)->DenseRange(0, 10)->Unit(benchmark::kMillisecond);

// Snap, marker, compass and tracking for one move, and the aids' figures painted.
void BM_PointerMove(benchmark::State& state) {
    rsurface::TSGBaseDrawBox box;
    Fill(box);
    raids::TSGDrawingAids aids(box);
    raids::AttachDrawingAids(box, aids);
    aids.ToolStarted(true, true);
    aids.AccuSnap.SetOsnapSetting(raids::osEndPoint);
    aids.SegmentEntered(TSGPoint{2000, 2000}, TSGPoint{2300, 2200}, false);
    // Two tracked vertices: Shift over each.
    for (const TSGPoint v : {TSGPoint{2505, 2505}, TSGPoint{2555, 2505}})
        for (int i = 0; i < 2; ++i) aids.FilterPoint(TSGPoint{v.X + i * 0.5, v.Y}, rsurface::ssShift);
    auto canvas = gdi::Canvas::bitmap(1000, 1000);
    int k = 0;
    for (auto _ : state) {
        const TSGPoint p{2400.0 + (k % 200), 2505.0 + (k % 2) * 3};
        ++k;
        benchmark::DoNotOptimize(box.FilterPoint(p, 0));
        raids::PaintDrawingAids(aids, *canvas);
    }
    state.counters["tracked"] = aids.AccuSnap.TrackedPoints.Count();
}
BENCHMARK(BM_PointerMove)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
