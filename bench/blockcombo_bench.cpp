// The symbol-block editor's block combo: 300 blocks of glyph-like polygons
// drawn as 161 x 28 combo items, the whole list once per iteration.
#include <benchmark/benchmark.h>

#include <QImage>
#include <cmath>
#include <memory>

#include "platform/gdi/canvas.h"
#include "rastereditor/blockeditor/blockeditor.h"
#include "rastereditor/drawing/shapes.h"
#include "rastereditor/drawing/transformer.h"

using namespace kavro::rdraw;

namespace {

void FillBlocks(TSGBlocks& blocks, int n) {
    blocks.Clear();
    TSGImageGraphicsTransformer t(false);
    for (int i = 0; i < n; ++i) {
        auto b = std::make_unique<TSGBlock>(&blocks);
        // Two contours of 60 points, as a character at 100 points gives.
        for (int c = 0; c < 2; ++c) {
            // The outer contour has radius 40 and the inner one 20, both around (50, 60).
            auto p = std::make_unique<TSGPolygon>(61, true);
            const double r = c == 0 ? 40 : 20;
            for (int k = 0; k < 60; ++k) {
                const double a = k * 2 * M_PI / 60;
                // The horizontal stretch cycles through seven widths: block 0 has factor 1.0,
                // block 6 has 1.6 (outer half-width 64), and block 7 starts again at 1.0.
                p->Points.Add(TSGPoint{50 + r * std::cos(a) * (1 + 0.1 * (i % 7)), 60 + r * std::sin(a)});
            }
            // Runs once all 60 points are in, and before the move below leaves p empty.
            p->UpdateFromPoints(&t);
            b->AddElement(std::move(p));
        }
        blocks.AddBlock(std::move(b));
    }
}

void BM_BlockCombo300(benchmark::State& state) {
    TSGBlocks blocks("Blocks", "");
    FillBlocks(blocks, 300);
    // One image serves all items, each painted over the last. It is declared before the canvas
    // that draws on it and so outlives it.
    QImage item(161, 28, QImage::Format_RGB32);
    auto canvas = kavro::gdi::Canvas::forImage(&item);
    for (auto _ : state) {
        // Block 7 alone is drawn with the flag set, so both branches of that argument are covered
        // in each pass.
        for (int i = 0; i < blocks.Count(); ++i)
            kavro::blockeditor::DrawBlockComboItem(*canvas, kavro::gdi::Rect{0, 0, 161, 28}, blocks, i, i == 7,
                                                   0xFFFFFF);
        benchmark::DoNotOptimize(item.constBits());
    }
}
BENCHMARK(BM_BlockCombo300)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
