// The select-and-move tool on 1,000 selected lines of a 1,920 x 1,080 view:
// a drag of ten pointer steps (XOR feedback each step) and its release
// (the undo step and the move itself).
#include <benchmark/benchmark.h>

#include <memory>

#include "rastereditor/drawing/shapes.h"
#include "rastereditor/surface/rasterbox.h"
#include "rastereditor/vector/selecttool.h"

using namespace kavro;

namespace {

// A box holding 1000 selected zig-zag lines in 40 columns and 25 rows. View and world window have
// the same size, so one pixel is one world unit. The lines start between x 100 and 1660 and
// between y 100 and 820, which keeps them all inside the window.
struct Scene {
    Scene() {
        box.Transformer.SetDeviceRect(0, 0, 1920, 1080);
        box.Transformer.SetWorldWindow(0, 1920, 0, 1080);
        for (int i = 0; i < 1000; ++i) {
            auto e = std::make_unique<rdraw::TSGPolyLine>(0, true);
            const double x = 100 + (i % 40) * 40, y = 100 + (i / 40) * 30;
            for (int k = 0; k < 5; ++k) e->Points.AddXY(x + k * 6, y + (k % 2) * 10);
            e->PointsChanged(&box.Transformer);
            box.Elements.Add(std::move(e));
            box.Selection.Add(i);
        }
        auto d = std::make_unique<rvector::TSGDefaultAction>(&box);
        // The pointer is taken before ownership passes to the box; it does not own the tool.
        tool = d.get();
        box.SetDefaultAction(std::move(d));
    }
    rsurface::TSGDrawBox box;
    rvector::TSGDefaultAction* tool;
};

void BM_MoveSelectionOf1000(benchmark::State& state) {
    Scene s;
    // A press on element 0, which is selected: the whole selection moves.
    int x = 103, y = 105, dir = 1;
    for (auto _ : state) {
        s.box.MouseDown(rsurface::Button::Left, 0, x, y);
        for (int k = 1; k <= 10; ++k) s.box.MouseMove(0, x + dir * k, y + dir * k);
        // The next press starts where this drag ended, so it follows element 0. The direction then
        // flips: the first drag goes from (103, 105) to (113, 115), the second back again, and the
        // lines do not drift out of the view.
        x += dir * 10;
        y += dir * 10;
        s.box.MouseUp(rsurface::Button::Left, 0, x, y);
        dir = -dir;
        if (s.box.UndoPool.StepCount() > 500) s.box.UndoPool.Clear(true);
    }
    if (s.box.Selection.Count() != 1000 || s.box.UndoPool.StepCount() == 0) state.SkipWithError("nothing moved");
    benchmark::DoNotOptimize(s.box.Elements.Get(0)->Points[0]);
}
BENCHMARK(BM_MoveSelectionOf1000)->Unit(benchmark::kMillisecond);

// One drag stays open for the whole loop, so only the pointer moves are timed and the press and
// release fall outside. The offsets wrap at 50 and 30, which bounds the drag and repeats the path
// every 150 steps. The whole drag has to leave a single undo step.
void BM_MoveFeedbackStepOf1000(benchmark::State& state) {
    Scene s;
    s.box.MouseDown(rsurface::Button::Left, 0, 103, 105);
    int k = 0;
    for (auto _ : state) {
        ++k;
        s.box.MouseMove(0, 103 + (k % 50), 105 + (k % 30));
    }
    s.box.MouseUp(rsurface::Button::Left, 0, 103, 105);
    if (s.box.UndoPool.StepCount() != 1) state.SkipWithError("nothing moved");
}
BENCHMARK(BM_MoveFeedbackStepOf1000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
