// The whole-map pass on large maps: a zoomed-in view (a hundredth of the
// map's area) of a map of a million vertices and of one ten times smaller at
// the same density, the whole extent of the large map, and the whole extent
// of a map of 50,000 objects and 100,000 points (drawn again, and drawn for
// the first time after the table was opened), each on a 1920 x 1080 image at
// 96 dpi.
//
//   cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DKAVRO_BUILD_BENCH=ON
//   ninja -C build-release drawmap_bench && build-release/bench/drawmap_bench
//
// The maps are made once in a scratch folder under $TMPDIR and removed at
// the end. Each map has 4 layers of closed 10-vertex outlines and open
// 10-vertex lines (all vertices without points) and one or two points per
// object.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>

#include "bench/bench_map.h"
#include "bench/bench_scratch.h"
#include "core/store/Tlisttabele.h"
#include "core/store/Ttabele.h"
#include "core/store/maptables.h"
#include "core/store/pointtable.h"
#include "core/store/spatialindex.h"
#include "map/render/trysuj.h"
#include "platform/db/table.h"
#include "platform/gdi/canvas.h"
#include "settings/options.h"

namespace {

using kavro::db::Table;

constexpr int kWidth = 1920, kHeight = 1080, kDpi = 96;
constexpr double kPixelsPerMetre = kDpi / 0.0254;
constexpr double kX0 = kBenchMapX0, kY0 = kBenchMapY0;

BenchScratch& scratch() {
    static BenchScratch s("drawmap_bench");
    static const bool widths = (s.options().LineWidthFactors = {1, 1, 1, 1, 1, 1, 1}, true);
    (void)widths;
    return s;
}

struct BenchMap {
    std::string folder;
    double side = 0;  // metres
    int objects = 0;
};

// `objects` objects, layer 1 a boundary layer.
BenchMap makeMap(const std::string& name, int objects, int pointsPerObject = 1) {
    BenchMap m;
    m.folder = scratch().project(name);
    m.objects = objects;
    BenchMapShape shape;
    shape.objects = objects;
    shape.pointsPerObject = pointsPerObject;
    shape.firstLayerKind = "b";
    m.side = MakeBenchMap(scratch(), m.folder, shape);
    return m;
}

const BenchMap& largeMap() {
    static const BenchMap m = makeMap("duza", 100'000);  // 1,000,000 vertices
    return m;
}
const BenchMap& fullRedrawMap() {
    static const BenchMap m = makeMap("pelna", 50'000, 2);  // 50,000 objects, 100,000 points
    return m;
}
const BenchMap& smallMap() {
    static const BenchMap m = makeMap("mala", 10'000);  // 100,000 vertices
    return m;
}

// A change to one object (its colour) and one vertex row (moved and moved
// back), after which a drawing builds the object index again and reads its
// vertex rows from l.
void touchMap(Ttabele& t) {
    Table o = t.O.openAnother();
    o.first();
    o.edit();
    o["kolor"].setInteger(o["kolor"].asInteger() == 1 ? 2 : 1);
    o.post();
    Table l = t.L.openAnother();
    l.first();
    const double x = l["x"].asFloat();
    l.edit();
    l["x"].setFloat(x + 1);
    l.post();
    l.edit();
    l["x"].setFloat(x);
    l.post();
}

// Draws the map at `metresPerPixel` centred on the map's middle; with
// `afterEdit` every drawing follows a change of the map.
void drawMap(benchmark::State& state, const BenchMap& m, double metresPerPixel, bool afterEdit = false) {
    Tlisttabele list(m.folder, &scratch().options(), scratch().characterCodes);
    std::shared_ptr<Ttabele> t = list.AcquireTable("pomiar");
    if (!t || !t->HasMapTables()) {
        state.SkipWithError("the table did not open");
        return;
    }
    auto canvas = kavro::gdi::Canvas::bitmap(kWidth, kHeight, kavro::gdi::kWhite, kDpi);
    Trysuj r(canvas.get(), t.get(), kDpi, kDpi, 0, TrysujOptionsFrom(scratch().options(), scratch().characterCodes));
    r.NominalScale = 500;
    r.SetScale(metresPerPixel * kPixelsPerMetre);
    r.OriginX = kX0 + m.side / 2 + kHeight / 2.0 * r.MetresPerPixelY;
    r.OriginY = kY0 + m.side / 2 - kWidth / 2.0 * r.MetresPerPixelX;
    int elements = 0;
    r.OnProgress = [](void* n, Trysuj&, std::int32_t) { ++*static_cast<int*>(n); };
    r.OnProgressObject = &elements;
    r.DrawMap({0, 0, kWidth, kHeight});  // builds the map's indexes
    for (auto _ : state) {
        if (afterEdit) {
            state.PauseTiming();
            touchMap(*t);
            state.ResumeTiming();
        }
        elements = 0;
        r.DrawMap({0, 0, kWidth, kHeight});
    }
    state.counters["progress_reports"] = elements;
    list.ReleaseTable(t.get());
}

// A hundredth of the map's area on the image: the view of the large map and
// the same view (same scale, same density) of the small one.
double zoomedMetresPerPixel(const BenchMap& m) {
    return std::sqrt(m.side * m.side / 100 / (double(kWidth) * kHeight));
}

void BM_ZoomedViewLargeMap(benchmark::State& state) {
    drawMap(state, largeMap(), zoomedMetresPerPixel(largeMap()));
}
void BM_ZoomedViewSmallMap(benchmark::State& state) {
    drawMap(state, smallMap(), zoomedMetresPerPixel(largeMap()));
}
void BM_WholeExtentLargeMap(benchmark::State& state) {
    drawMap(state, largeMap(), largeMap().side / (kHeight - 20));
}
BENCHMARK(BM_ZoomedViewLargeMap)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ZoomedViewSmallMap)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_WholeExtentLargeMap)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// A full redraw: the whole extent of 50,000 objects and 100,000 points.
void BM_FullRedraw50kObjects100kPoints(benchmark::State& state) {
    drawMap(state, fullRedrawMap(), fullRedrawMap().side / (kHeight - 20));
}
BENCHMARK(BM_FullRedraw50kObjects100kPoints)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same, each time the first drawing after the table was opened: every
// row is read from the files.
void BM_FirstDrawing50kObjects100kPoints(benchmark::State& state) {
    const BenchMap& m = fullRedrawMap();
    auto canvas = kavro::gdi::Canvas::bitmap(kWidth, kHeight, kavro::gdi::kWhite, kDpi);
    for (auto _ : state) {
        state.PauseTiming();
        auto list = std::make_unique<Tlisttabele>(m.folder, &scratch().options(), scratch().characterCodes);
        std::shared_ptr<Ttabele> t = list->AcquireTable("pomiar");
        if (!t || !t->HasMapTables()) {
            state.SkipWithError("the table did not open");
            return;
        }
        Trysuj r(canvas.get(), t.get(), kDpi, kDpi, 0,
                 TrysujOptionsFrom(scratch().options(), scratch().characterCodes));
        r.NominalScale = 500;
        r.SetScale(m.side / (kHeight - 20) * kPixelsPerMetre);
        r.OriginX = kX0 + m.side / 2 + kHeight / 2.0 * r.MetresPerPixelY;
        r.OriginY = kY0 + m.side / 2 - kWidth / 2.0 * r.MetresPerPixelX;
        state.ResumeTiming();
        r.DrawMap({0, 0, kWidth, kHeight});
        state.PauseTiming();
        list->ReleaseTable(t.get());
        t.reset();
        list.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_FirstDrawing50kObjects100kPoints)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// The same zoomed view, each drawing right after a change of the map.
void BM_ZoomedViewLargeMapAfterEdit(benchmark::State& state) {
    drawMap(state, largeMap(), zoomedMetresPerPixel(largeMap()), true);
}
BENCHMARK(BM_ZoomedViewLargeMapAfterEdit)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
