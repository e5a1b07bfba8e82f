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

#include <cmath>
#include <memory>
#include <random>
#include <string>

#include "bench/bench_scratch.h"
#include "core/store/Tlisttabele.h"
#include "core/store/Ttabele.h"
#include "core/store/maptables.h"
#include "map/control/mapcontroller.h"
#include "platform/db/table.h"
#include "settings/options.h"

namespace {

using kavro::db::Table;
using kavro::db::Transaction;
using kavro::mapwindow::MapController;
using kavro::mapwindow::MouseButton;

constexpr int kObjects = 50'000, kPointsPerObject = 2, kVerticesPerObject = 10;
constexpr int kWidth = 1920, kHeight = 1080;
constexpr double kX0 = 5'780'000, kY0 = 7'420'000;

BenchScratch& scratch() {
    static BenchScratch s("mapwindow_bench");
    return s;
}

std::string makeMap() {
    const std::string folder = scratch().project("mapa");
    const double side = std::sqrt(kObjects / 25'000.0) * 1000;
    EnsureTableAndMap(folder, "pomiar", nullptr);
    {
        Table opis = Table::open(folder + "/pomiar.map/opis.db");
        const std::int32_t colours[4] = {0x0000C0, 0x008000, 0xC00000, 0x404040};
        for (int nr = 1; nr <= 4; ++nr) {
            opis.append();
            opis["Nr"].setInteger(nr);
            opis["Nazwa"].setString("W" + std::to_string(nr));
            opis["Widoczna"].setBool(true);
            opis["Wybieralna"].setBool(true);
            opis["Kolor"].setInteger(colours[nr - 1]);
            opis["Typ_lini"].setInteger(nr == 1 ? 0x0401 : 0x0101);
            opis["Kolej"].setInteger(nr);
            opis.post();
        }
    }
    Tlisttabele list(folder, &scratch().options(), scratch().characterCodes);
    std::shared_ptr<Ttabele> t = list.AcquireTable("pomiar");
    std::mt19937 rng(11);
    std::uniform_real_distribution<double> at(0, side), turn(0, 6.283185307179586);
    {
        Table p = t->Points.openAnother();
        Transaction tx{&t->O, &t->L, &p};
        int number = 0;
        for (int o = 0; o < kObjects; ++o) {
            const double x = kX0 + at(rng), y = kY0 + at(rng), a = turn(rng);
            const bool closed = o % 2 == 0;
            for (int k = 0; k < kVerticesPerObject; ++k) {
                const double u = closed ? 4 * std::cos(a + k * 0.6283) : -6 + 1.3 * k;
                const double v = closed ? 4 * std::sin(a + k * 0.6283) : (k % 2 ? 0.8 : -0.8);
                t->Vertices[static_cast<std::size_t>(k)] = {-1, x + u * std::cos(a) - v * std::sin(a),
                                                            y + u * std::sin(a) + v * std::cos(a), 0};
            }
            t->VertexCount = kVerticesPerObject;
            double area = 0;
            t->StoreObject(-1, 1 + o % 4, 0, closed ? 'z' : 'o', false, area);
            for (int k = 0; k < kPointsPerObject; ++k) {
                p.append();
                p["Numer"].setString(std::to_string(++number));
                p["x"].setFloat(x + 5 * k);
                p["y"].setFloat(y - 5 * k);
                p["h"].setFloat(kavro::store::NoValue);
                p["Kod"].setInteger(-1);
                p["pomoc"].setInteger(0);
                p["warstwa"].setInteger(2 + o % 3);
                p["sort"].setInteger(number);
                p.post();
            }
        }
        tx.commit();
    }
    list.ReleaseTable(t.get());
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
