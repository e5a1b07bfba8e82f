// The map window's view on a 1920 x 1080 image at 96 dpi: a full redraw of
// a map of 50,000 objects and 100,000 points, a pan by a quarter of the
// screen shown before the uncovered strip is drawn, and one step of a
// rubber rectangle.
//
//   cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DKAVRO_BUILD_BENCH=ON
//   ninja -C build-release mapwindow_bench && build-release/bench/mapwindow_bench
//
// The map is made once in a scratch folder under $TMPDIR and removed at the
// end: 4 layers of closed 10-vertex outlines and open 10-vertex lines, and
// two points per object.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "bench/bench_map.h"
#include "bench/bench_scratch.h"
#include "core/store/Tlisttabele.h"
#include "map/control/mapcontroller.h"
#include "settings/options.h"

namespace {

using kavro::mapwindow::MapController;
using kavro::mapwindow::MouseButton;

constexpr int kObjects = 50'000, kPointsPerObject = 2;
constexpr int kWidth = 1920, kHeight = 1080;

BenchScratch& scratch() {
    static BenchScratch s("mapwindow_bench");
    return s;
}

std::string makeMap() {
    const std::string folder = scratch().project("mapa");
    BenchMapShape shape;
    shape.objects = kObjects;
    shape.pointsPerObject = kPointsPerObject;
    shape.selectableLayers = true;
    MakeBenchMap(scratch(), folder, shape);
    return folder;
}

const std::string& mapFolder() {
    static const std::string f = makeMap();
    return f;
}

struct Window {
    Tlisttabele list;
    std::unique_ptr<MapController> map;
    Window() : list(mapFolder(), &scratch().options(), scratch().characterCodes) {
        kavro::mapwindow::MapWindowOptions o;
        o.PixelsPerInch = 96;
        o.Renderer = TrysujOptionsFrom(scratch().options(), scratch().characterCodes);
        map = MapController::Create(list, "pomiar", mapFolder(), o, {kWidth, kHeight, kWidth, kHeight, 0});
    }
};

// The whole map in the view.
void BM_FullRedraw(benchmark::State& state) {
    Window w;
    if (!w.map) return state.SkipWithError("the map did not open");
    w.map->FitWholeMap();
    for (auto _ : state) w.map->Redraw();
}
BENCHMARK(BM_FullRedraw)->Unit(benchmark::kMillisecond)->UseRealTime();

// One move of a pan by a quarter of the screen: the view image shifted, the
// strip it uncovers in the background colour.
void BM_PanQuarterScreen(benchmark::State& state) {
    Window w;
    if (!w.map) return state.SkipWithError("the map did not open");
    w.map->FitWholeMap();
    w.map->MouseDown({MouseButton::Middle, 0, kWidth / 2, kHeight / 2});
    bool right = true;
    for (auto _ : state) {
        w.map->MouseMove({MouseButton::Middle, 0, kWidth / 2 + (right ? kWidth / 4 : -kWidth / 4), kHeight / 2});
        right = !right;
    }
    w.map->MouseUp({MouseButton::Middle, 0, kWidth / 2, kHeight / 2});
}
BENCHMARK(BM_PanQuarterScreen)->Unit(benchmark::kMillisecond)->UseRealTime();

// One step of the zoom tool's rubber rectangle: the old one off, the new one on.
void BM_RubberBandStep(benchmark::State& state) {
    Window w;
    if (!w.map) return state.SkipWithError("the map did not open");
    w.map->FitWholeMap();
    w.map->SetTool(kavro::mapwindow::tool::ZoomIn);
    w.map->MouseDown({MouseButton::Left, 0, 100, 100});
    int step = 0;
    for (auto _ : state) {
        ++step;
        w.map->MouseMove({MouseButton::Left, 0, 1500 + step % 200, 900 - step % 150});
    }
    w.map->MouseUp({MouseButton::Left, 0, 110, 110});
}
BENCHMARK(BM_RubberBandStep)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
