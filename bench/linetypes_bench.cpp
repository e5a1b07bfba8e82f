// Raster line types and list-item previews: a 10,000-vertex polyline in a
// three-row line type on a 1920 x 1080 bitmap, and a combo of 300 blocks.
#include <benchmark/benchmark.h>

#include <QImage>
#include <cmath>
#include <memory>
#include <vector>

#include "platform/gdi/canvas.h"
#include "rastereditor/drawing/blocks.h"
#include "rastereditor/drawing/linetypes.h"
#include "rastereditor/drawing/previews.h"
#include "rastereditor/drawing/shapes.h"
#include "rastereditor/drawing/transformer.h"

using namespace kavro;
using namespace kavro::rdraw;

namespace {

// A railway: dashed rails above and below a solid centre line.
QImage Railway() {
    // The pattern is 12 pixels long. Rows 0 and 4 are black for 8 pixels and white for 4, row 2 is
    // black throughout, and rows 1 and 3 stay white.
    QImage img(12, 5, QImage::Format_RGB32);
    img.fill(qRgb(255, 255, 255));
    for (int x = 0; x < 12; ++x) {
        img.setPixel(x, 2, qRgb(0, 0, 0));
        if (x < 8) {
            img.setPixel(x, 0, qRgb(0, 0, 0));
            img.setPixel(x, 4, qRgb(0, 0, 0));
        }
    }
    return img;
}

void BM_RasterLine10000Vertices(benchmark::State& state) {
    TSGRasterLineType lt;
    lt.LoadFromBitmap(Railway());
    std::vector<gdi::Point> pts;
    for (int i = 0; i < 10000; ++i) {
        const double a = i * 0.01;
        // The points stay within 60 to 1860 across and 40 to 1040 down, inside the bitmap.
        // Neighbours are at most about 12 pixels apart, so a segment is seldom longer than one
        // repeat of the pattern.
        pts.push_back(gdi::Point{static_cast<int>(960 + 900 * std::sin(a * 1.3)),
                                 static_cast<int>(540 + 500 * std::sin(a * 0.7 + 1))});
    }
    TSGStylishGraphicsTransformer t(false);
    auto canvas = gdi::Canvas::bitmap(1920, 1080);
    for (auto _ : state) {
        // The benchmark argument, 0 or 1, switches the third parameter, so both settings are
        // timed.
        DrawRasterLine(lt, pts, state.range(0) != 0, 1, gdi::kBlack, t, *canvas);
        benchmark::DoNotOptimize(canvas->pixel(960, 540));
    }
}
BENCHMARK(BM_RasterLine10000Vertices)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_BlockCombo300(benchmark::State& state) {
    TSGBlocks blocks;
    // Count() grows by one with each AddBlock, so n runs from 0 to 299 and shifts the angles,
    // giving each block a different polygon.
    while (blocks.Count() < 300) {
        auto b = std::make_unique<TSGBlock>(&blocks);
        const int n = blocks.Count();
        auto poly = std::make_unique<TSGPolygon>(6, true);
        for (int k = 0; k < 6; ++k)
            poly->Points.Add(TSGPoint{10 * std::cos(k + n * 0.1), 10 * std::sin(k * 1.7 + n * 0.1)});
        b->AddElement(std::move(poly));
        b->AddElement(std::make_unique<TSGEllipse>(TSGPoint{-3, -3}, TSGPoint{3, 3}));
        // Called once both elements are in, and before the block is handed over: after the move b
        // is null.
        b->UpdateExtent();
        blocks.AddBlock(std::move(b));
    }
    // Each item has its own strip 40 pixels high: item 299 fills 11960 to 12000, the bottom of the
    // bitmap.
    auto canvas = gdi::Canvas::bitmap(200, 300 * 40);
    TSGStylishGraphicsTransformer t(false);
    const ListItemLook look{.drawEdge = true, .hexadecimal = true};
    for (auto _ : state) {
        for (int i = 0; i < blocks.Count(); ++i)
            DrawBlockListItem(blocks, t, *canvas, look, gdi::Rect{0, i * 40, 200, i * 40 + 40}, i);
        // Reading a pixel of the first item uses the drawn result.
        benchmark::DoNotOptimize(canvas->pixel(100, 20));
    }
}
BENCHMARK(BM_BlockCombo300)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
