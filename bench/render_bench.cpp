// The renderer's pens against bare QPainter calls: 100,000 polylines of 10
// vertices in the seven width classes on a 1920 x 1080 image, solid, dashed
// and patterned, drawn side by side in one run.
//
//   cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DKAVRO_BUILD_BENCH=ON
//   ninja -C build-release render_bench && QT_QPA_PLATFORM=offscreen build-release/bench/render_bench
#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>
#include <QPen>
#include <QPolygon>

#include <algorithm>
#include <memory>
#include <random>
#include <vector>

#include "map/render/trysuj.h"
#include "map/symbols/linestyles.h"
#include "platform/gdi/canvas.h"

namespace {

// Makes one set of random polylines and draws it either segment by segment through Trysuj or as
// whole polylines through QPainter, so both timings cover the same geometry. The renderer's side
// converts the pixels to map coordinates before its loop, which leaves only the way back to pixels
// in the timing. Both sides clear the image in every iteration, choose the width class by the
// line's index modulo 7, and count polylines, not segments, as items.
constexpr int kLines = 100'000;
constexpr int kVertices = 10;
constexpr int kWidth = 1920, kHeight = 1080;

struct Lines {
    std::vector<kavro::gdi::Point> pixels;  // kLines x kVertices
    Lines() {
        // The fixed seed repeats the same lines from run to run, so timings can be compared;
        // another standard library may derive other numbers from it.
        std::mt19937 rng(7);
        std::uniform_int_distribution<int> px(0, kWidth - 1), py(0, kHeight - 1), step(-60, 60);
        pixels.reserve(kLines * kVertices);
        for (int i = 0; i < kLines; ++i) {
            int x = px(rng), y = py(rng);
            for (int j = 0; j < kVertices; ++j) {
                pixels.push_back({x, y});
                // Clamping keeps every vertex on the image, so no line leaves it: x = 1900 with a
                // step of 60 becomes 1919.
                x = std::clamp(x + step(rng), 0, kWidth - 1);
                y = std::clamp(y + step(rng), 0, kHeight - 1);
            }
        }
    }
};

const Lines& lines() {
    static const Lines l;
    return l;
}

LineStyleElement element(double x1, double y1, double x2, double y2) {
    LineStyleElement e;
    e.Kind = 'l';
    e.Value1 = x1, e.Value2 = y1, e.Value3 = x2, e.Value4 = y2;
    return e;
}

// Style 2: 4 mm dashes with 2 mm gaps; style 3: a line with a tick every 3 mm.
std::vector<LineStyleSet> styleSets() {
    LineStyleSet s;
    s.LastStyleNo = 3;
    // One list shared by the styles: element 0 is the dash, element 1 the 3 mm line piece, element
    // 2 the tick of 0.8 mm across it.
    s.Elements = {element(0, 0, 4, 0), element(0, 0, 3, 0), element(0, 0, 0, 0.8)};
    LineStyle dashed;
    dashed.MiddleLength = 6;
    // Each index marks where a section of the element list begins, and equal neighbours make a
    // section empty. Here the start and end are empty and the middle is element 0.
    dashed.FirstStart = 0, dashed.FirstMiddle = 0, dashed.FirstEnd = 1, dashed.AfterEnd = 1;
    LineStyle ticks;
    ticks.MiddleLength = 3;
    // The middle section is elements 1 and 2, the line piece and its tick.
    ticks.FirstStart = 1, ticks.FirstMiddle = 1, ticks.FirstEnd = 3, ticks.AfterEnd = 3;
    // The first entry is style 2 and the second style 3, hence LastStyleNo = 3. Style 1, used for
    // the solid run, has no entry.
    s.Styles = {dashed, ticks};
    // Comes last, when the elements and styles it works on are complete.
    BuildDashRuns(s);
    return {s};
}

void drawWithRenderer(benchmark::State& state, int style) {
    const Lines& l = lines();
    const auto sets = styleSets();
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    auto canvas = kavro::gdi::Canvas::forImage(&image);
    Trysuj r(canvas.get(), nullptr, 96, 96, 0, TrysujOptions{});
    r.SetLineStyleSets(sets);
    r.NominalScale = 500;
    r.SetScale(500);
    const kavro::gdi::Rect view{0, 0, kWidth - 1, kHeight - 1};
    // Map coordinates of the pixels, as the whole-map pass holds them.
    std::vector<MapPoint> map;
    map.reserve(l.pixels.size());
    // Reads the origin and the metres per pixel, so it must follow SetScale. The axes are swapped:
    // pixel (10, 20) gets X = OriginX - 20 * MetresPerPixelY and Y = OriginY + 10 *
    // MetresPerPixelX, X falling as the row number grows.
    for (auto p : l.pixels) map.push_back({r.OriginX - p.y * r.MetresPerPixelY, r.OriginY + p.x * r.MetresPerPixelX});
    for (auto _ : state) {
        image.fill(Qt::white);
        for (int i = 0; i < kLines; ++i) {
            // The low byte holds the style and the next one the width class: style 2 with i = 9
            // gives 2 | (2 << 8) = 0x0202.
            const auto code = static_cast<std::uint16_t>(style | ((i % 7) << 8));
            // Reset for each polyline and not for each segment, so the pattern can run on through
            // the nine segments of a line without carrying over into the next line.
            r.DashPhase = 0;
            const MapPoint* v = &map[static_cast<std::size_t>(i) * kVertices];
            for (int j = 0; j + 1 < kVertices; ++j)
                r.DrawSegment(0x0000FF, code, v[j].X, v[j].Y, v[j + 1].X, v[j + 1].Y, view);
        }
        benchmark::DoNotOptimize(image.constBits());
    }
    state.SetItemsProcessed(state.iterations() * kLines);
}

void drawWithQPainter(benchmark::State& state, bool dashed) {
    const Lines& l = lines();
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    // The pixel widths of the classes at 96 dpi.
    const int widths[7] = {1, 1, 1, 1, 2, 3, 4};
    for (auto _ : state) {
        image.fill(Qt::white);
        QPainter p(&image);
        for (int i = 0; i < kLines; ++i) {
            QPen pen(QColor(255, 0, 0), widths[i % 7]);
            // Qt measures dash patterns in pen widths, so the division keeps 15 and 7.5 pixels at
            // every width: a pen of 3 gets 5 and 2.5. At 96 dpi that is about 4 mm and 2 mm, as in
            // style 2.
            if (dashed) pen.setDashPattern({15.0 / widths[i % 7], 7.5 / widths[i % 7]});
            p.setPen(pen);
            const kavro::gdi::Point* v = &l.pixels[static_cast<std::size_t>(i) * kVertices];
            QPoint pts[kVertices];
            for (int j = 0; j < kVertices; ++j) pts[j] = QPoint(v[j].x, v[j].y);
            p.drawPolyline(pts, kVertices);
        }
        p.end();
        benchmark::DoNotOptimize(image.constBits());
    }
    state.SetItemsProcessed(state.iterations() * kLines);
}

void BM_QPainterSolid(benchmark::State& s) { drawWithQPainter(s, false); }
void BM_RendererSolid(benchmark::State& s) { drawWithRenderer(s, 1); }
void BM_QPainterDashed(benchmark::State& s) { drawWithQPainter(s, true); }
void BM_RendererDashed(benchmark::State& s) { drawWithRenderer(s, 2); }
void BM_RendererPatterned(benchmark::State& s) { drawWithRenderer(s, 3); }

}  // namespace

BENCHMARK(BM_QPainterSolid)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_RendererSolid)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_QPainterDashed)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_RendererDashed)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_RendererPatterned)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK_MAIN();
