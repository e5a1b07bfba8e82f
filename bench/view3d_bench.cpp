// The 3-D views: the triangulation of 100,000 points (duplicates removed on
// the way in) and a redraw of the software view on a thinned grid.
#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>
#include <cmath>
#include <random>

#include "compute/terrain/view3d/delaunay.h"
#include "compute/terrain/view3d/modelset.h"
#include "compute/terrain/view3d/softview.h"

using namespace kavro::terrain;
using namespace kavro::terrain::view3d;

static void BM_Delaunay100k(benchmark::State& state) {
    std::mt19937 g(7);
    std::uniform_real_distribution<double> u(0, 2000);
    std::vector<std::array<double, 3>> pts(100000);
    for (auto& p : pts) p = {5500000 + u(g), 6500000 + u(g), 100 + u(g) / 100};
    for (auto _ : state) {
        TDelaunay d;
        for (const auto& p : pts) d.AddPoint(p[0], p[1], p[2]);
        d.Run();
        benchmark::DoNotOptimize(d.Triangles().size());
    }
}
BENCHMARK(BM_Delaunay100k)->Unit(benchmark::kMillisecond);

static void BM_SoftViewRedraw(benchmark::State& state) {
    GridModel grid;
    grid.Header = {1.0, 400, 400, 5500400, 5500000, 6500400, 6500000, 0, 0, 0, 0, 0};
    grid.Nodes.resize(401 * 401);
    for (int i = 0; i <= 400; ++i)
        for (int j = 0; j <= 400; ++j) grid.Node(i, j).H = static_cast<float>(100 + 5 * std::sin(i * 0.05) * std::cos(j * 0.04));
    ModelFile f;
    f.Grid = grid;
    ModelSet set;
    set.AddModel(f, {});
    SoftView view(set);
    view.SetImageSize(1000, 700);
    for (int i = 0; i < 6; ++i) view.TiltUp();
    QImage im(1000, 700, QImage::Format_RGB32);
    for (auto _ : state) {
        QPainter p(&im);
        view.Redraw(p);
        view.TurnLeft();
    }
    state.counters["vertices"] = static_cast<double>(set.Vertices().size());
}
BENCHMARK(BM_SoftViewRedraw)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
