// The raster editor's vector drawing: 10,000 mixed elements drawn on a
// 1920 x 1080 bitmap, and their element file read and written.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

#include "platform/gdi/canvas.h"
#include "rastereditor/drawing/blocks.h"
#include "rastereditor/drawing/shapes.h"
#include "rastereditor/drawing/transformer.h"

using namespace kavro::rdraw;

namespace {

// Fills an element list with a repeating cycle of six shapes, then times drawing it, turning it
// into file bytes and reading those bytes back. The shapes depend on the index alone, so the three
// benchmarks work on equal lists, filled before the timed loop. For drawing, the world window has
// the same extent as the bitmap, so one world unit is one pixel.
void FillMixed(TSGElementList& list, int n) {
    for (int i = 0; i < n; ++i) {
        // The remainders scatter the shapes but keep their origins on the bitmap: i = 100 gives x
        // = 3700 % 1900 = 1800 and y = 5300 % 1060 = 0.
        const double x = (i * 37) % 1900, y = (i * 53) % 1060;
        switch (i % 6) {
            case 0: {
                auto l = std::make_unique<TSGPolyLine>(4, true);
                for (int k = 0; k < 4; ++k) l->Points.Add({x + k * 5, y + (k % 2) * 8});
                list.Add(std::move(l));
                break;
            }
            case 1: {
                auto p = std::make_unique<TSGPolygon>(5, true);
                for (TSGPoint q : {TSGPoint{x, y}, {x + 15, y}, {x + 10, y + 12}, {x, y + 8}}) p->Points.Add(q);
                // This case sees i = 1, 7, 13 and so on, which takes the style through 1 to 7 and
                // never to 0: i = 1 gives 2, i = 7 gives 1, i = 13 gives 7.
                p->Brush.Style = static_cast<std::uint8_t>(1 + i % 7);
                list.Add(std::move(p));
                break;
            }
            case 2: {
                auto r = std::make_unique<TSGRectangle>(TSGPoint{x, y}, TSGPoint{x + 20, y + 12});
                // i is even here, so every second rectangle is rounded: i = 8 is, 2 and 14 are
                // not.
                if (i % 4 == 0) r->SetRoundness(3);
                list.Add(std::move(r));
                break;
            }
            case 3: list.Add(std::make_unique<TSGEllipse>(TSGPoint{x, y}, TSGPoint{x + 18, y + 10})); break;
            case 4: list.Add(std::make_unique<TSGArc>(TSGPoint{x, y}, TSGPoint{x + 8, y - 6}, TSGPoint{x + 16, y})); break;
            default: list.Add(std::make_unique<TSGBlockInsert>(0, TSGPoint{x + 5, y + 5}, 0.3, 1.5, 1.5)); break;
        }
    }
}

void BM_DrawTenThousand(benchmark::State& state) {
    TSGElementList list;
    FillMixed(list, 10000);
    auto canvas = kavro::gdi::Canvas::bitmap(1920, 1080);
    TSGImageGraphicsTransformer t(false);
    t.SetDeviceRect(0, 0, 1920, 1080);
    t.SetWorldWindow(0, 1920, 0, 1080);
    const DrawTarget target{t, *canvas, nullptr, t.World()};
    for (auto _ : state) {
        list.Draw(target, false, nullptr, false);
        // Nothing reads the bitmap afterwards; this makes the compiler treat the drawn pixels as
        // used.
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_DrawTenThousand)->Unit(benchmark::kMillisecond);

void BM_WriteElementFile(benchmark::State& state) {
    TSGElementList list;
    FillMixed(list, 10000);
    for (auto _ : state) benchmark::DoNotOptimize(list.FileBytes());
    // FileBytes() runs once more after the loop, untimed, just to learn the size.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * list.FileBytes().size()));
}
BENCHMARK(BM_WriteElementFile)->Unit(benchmark::kMillisecond);

void BM_ReadElementFile(benchmark::State& state) {
    TSGElementList list;
    FillMixed(list, 10000);
    const std::string bytes = list.FileBytes();
    for (auto _ : state) {
        // A new list for each pass, so reading never meets the elements of the pass before;
        // creating and destroying it is timed too.
        TSGElementList back;
        back.ReadFileBytes(bytes);
        benchmark::DoNotOptimize(back.Count());
    }
}
BENCHMARK(BM_ReadElementFile)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
