// The 3-D views: the triangulation of 100,000 points (duplicates removed on
// the way in) and a redraw of the software view on a thinned grid.
#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>
#include <cmath>
#include <random>

#include "compute/route/roadmodel.h"
#include "compute/terrain/view3d/delaunay.h"
#include "compute/terrain/view3d/modelset.h"
#include "compute/terrain/view3d/softview.h"

using namespace kavro::terrain;
using namespace kavro::terrain::view3d;

static void BM_Delaunay100k(benchmark::State& state) {
    // The fixed seed gives the same points in every run, so timings can be compared. They are
    // generated before the loop and cover a 2000 by 2000 square with heights from 100 to 120.
    std::mt19937 g(7);
    std::uniform_real_distribution<double> u(0, 2000);
    std::vector<std::array<double, 3>> pts(100000);
    for (auto& p : pts) p = {5500000 + u(g), 6500000 + u(g), 100 + u(g) / 100};
    for (auto _ : state) {
        // A new triangulation per iteration puts the insertion of the points inside the measured
        // time too.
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
    // 400 intervals on each side need 401 nodes; both loops therefore run up to and including 400.
    // The header's coordinate ranges of 400 agree with that count and have to change with it.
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
        // Turning after each redraw makes the next one draw from another angle, so the time is
        // spread over many views instead of a single one.
        view.TurnLeft();
    }
    // Reports how many vertices the set holds, to be read against the 160,801 nodes of the grid.
    state.counters["vertices"] = static_cast<double>(set.Vertices().size());
}
BENCHMARK(BM_SoftViewRedraw)->Unit(benchmark::kMillisecond);

// The road model view of a route with 32,000 intermediate points (32,000
// sections) redrawn on a 1280 x 1024 image: faces sorted by depth and
// filled, in parallel and perspective projection, and the lines (target:
// under 200 ms a redraw).
namespace {

std::vector<kavro::route::RoutePoint> road32000() {
    std::vector<kavro::route::RoutePoint> points;
    for (int i = 0; i < kavro::route::IntermediateCapacity; ++i) {
        kavro::route::RoutePoint p;
        // Points follow each other every 0.5 along x, about 16 km in all. The line swings 200 to
        // either side and the height 5 up and down, so the road has both bends and slopes.
        const double t = i * 0.5;
        p.point = PointRecord{std::to_string(i + 1), 5'000'000 + t, 6'000'000 + 200 * std::sin(t / 400),
                              100 + 5 * std::sin(t / 150), ""};
        points.push_back(p);
    }
    return points;
}

// Shared body of the three road benchmarks. Model, view angle and image are set up before the loop
// and stay fixed, so every iteration draws the same picture and the variants differ only in the
// two flags.
void redrawRoad(benchmark::State& state, bool wire, bool perspective) {
    kavro::route::RoadView v(road32000());
    for (int i = 0; i < 6; ++i) v.TiltUp();
    v.TurnLeft();
    v.View().WireMode = wire;
    v.View().Perspective = perspective;
    v.View().SetImageSize(1280, 1024);
    QImage image(1280, 1024, QImage::Format_RGB32);
    for (auto _ : state) {
        QPainter p(&image);
        v.View().Redraw(p);
        // Painting is ended before the image's pixels are accessed.
        p.end();
        benchmark::DoNotOptimize(image.constBits());
    }
}

void BM_RoadFaces32000Sections(benchmark::State& state) { redrawRoad(state, false, false); }
BENCHMARK(BM_RoadFaces32000Sections)->Unit(benchmark::kMillisecond);
void BM_RoadFacesInPerspective32000Sections(benchmark::State& state) { redrawRoad(state, false, true); }
BENCHMARK(BM_RoadFacesInPerspective32000Sections)->Unit(benchmark::kMillisecond);
void BM_RoadLines32000Sections(benchmark::State& state) { redrawRoad(state, true, false); }
BENCHMARK(BM_RoadLines32000Sections)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
