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

// 100 x 100 cells of 50 units, a four-point zigzag in each; the cells of a
// hole above the middle (i 45 .. 55, j 44 .. 49) give theirs to the corner cell.
void Fill(rsurface::TSGBaseDrawBox& box) {
    box.Transformer.SetDeviceRect(0, 0, 1000, 1000);
    box.Transformer.SetWorldWindow(0, 5000, 0, 5000);
    for (int j = 0; j < 100; ++j)
        for (int i = 0; i < 100; ++i) {
            auto e = std::make_unique<rdraw::TSGPolyLine>(0, true);
            e->BeginUpdate();
            const bool hole = i >= 45 && i <= 55 && j >= 44 && j <= 49;
            const double x = hole ? 0 : i * 50.0, y = hole ? 0 : j * 50.0;
            for (int k = 0; k < 4; ++k) e->Points.Add(TSGPoint{x + 5 + 13 * k, y + 5 + (k % 2) * 35.0 + i % 7});
            e->EndUpdate();
            box.Elements.Add(std::move(e));
        }
}

void BM_FindSnapPoint(benchmark::State& state) {
    rsurface::TSGBaseDrawBox box;
    Fill(box);
    const auto mode = static_cast<raids::TSGOsnapSetting>(state.range(0));
    int k = 0, snapped = 0;
    for (auto _ : state) {
        // Over an element of the middle of the sheet, a little aside each time.
        const TSGPoint p{2518.0 + k % 5, 2540.0 + k % 3};
        ++k;
        const raids::SnapInput in{box.Elements, box.Transformer, nullptr, p, TSGPoint{2400, 2400}, 4, true};
        const raids::SnapResult r = raids::FindSnapPoint(in, 8, mode);
        snapped += r.snapped;
        benchmark::DoNotOptimize(r);
    }
    state.counters["snapped"] = benchmark::Counter(snapped, benchmark::Counter::kAvgIterations);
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
    int k = 0, tracking = 0;
    for (auto _ : state) {
        // Over the drawing, then in the hole beside the vertical through a tracked vertex.
        const TSGPoint p = k % 2 ? TSGPoint{2518.0 + k % 5, 2540.0} : TSGPoint{2507.0 + k % 3, 2350.0 - k % 50};
        ++k;
        benchmark::DoNotOptimize(box.FilterPoint(p, 0));
        raids::PaintDrawingAids(aids, *canvas);
        tracking += !aids.AccuSnap.TrackingLines.empty();
    }
    state.counters["tracked"] = aids.AccuSnap.TrackedPoints.Count();
    state.counters["tracking"] = benchmark::Counter(tracking, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_PointerMove)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
