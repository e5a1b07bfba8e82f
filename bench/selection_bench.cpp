// The select tool's area selections: a rubber box over 4,000 elements
// (searched, highlighted and marked, through the window's mouse events, and
// the search alone), and marking the points inside a polygon on a table of
// 1,000,000 points; storing a drawn closed object of 1,000 vertices.
//
//   cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKAVRO_BUILD_BENCH=ON -DKAVRO_BUILD_TESTS=OFF
//   ninja -C build-bench selection_bench && build-bench/bench/selection_bench
//
// The maps are made once in a scratch folder under $TMPDIR and removed at
// the end.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "bench/bench_map.h"
#include "bench/bench_scratch.h"
#include "core/store/Tlisttabele.h"
#include "core/store/Ttabele.h"
#include "core/store/maptables.h"
#include "map/control/drawtool.h"
#include "map/control/mapcontroller.h"
#include "map/control/selecttool.h"
#include "platform/db/query.h"
#include "platform/db/table.h"
#include "settings/options.h"

namespace {

using kavro::db::Table;
using kavro::db::Transaction;
using kavro::mapwindow::MapController;
using kavro::mapwindow::MouseButton;

constexpr int kWidth = 1000, kHeight = 1000;
constexpr double kX0 = 5'780'000, kY0 = 7'420'000;

BenchScratch& scratch() {
    static BenchScratch s("selection_bench");
    return s;
}

void addLayers(const std::string& folder, const std::string& name) {
    Table opis = Table::open(folder + "/" + name + ".map/opis.db");
    for (int nr = 1; nr <= 2; ++nr) {
        opis.append();
        opis["Nr"].setInteger(nr);
        opis["Nazwa"].setString("W" + std::to_string(nr));
        opis["Widoczna"].setBool(true);
        opis["Wybieralna"].setBool(true);
        opis["Edytowalna"].setBool(nr == 1);
        opis["Kolor"].setInteger(0x0000C0);
        opis["Typ_lini"].setInteger(0x0101);
        opis["Kolej"].setInteger(nr);
        opis.post();
    }
}

// A 100 x 100 m map: 3,000 closed 6-vertex outlines of 2 m across, on a
// grid, and a point at each outline's centre: 6,000 elements, every one
// wholly inside a box over the whole map.
std::string makeBoxMap() {
    const std::string folder = scratch().project("box");
    EnsureTableAndMap(folder, "pomiar", nullptr);
    addLayers(folder, "pomiar");
    Tlisttabele list(folder, &scratch().options(), scratch().characterCodes);
    std::shared_ptr<Ttabele> t = list.AcquireTable("pomiar");
    {
        Table p = t->Points.openAnother();
        Transaction tx{&t->O, &t->L, &p};
        int number = 0;
        for (int i = 0; i < 3000; ++i) {
            const double x = kX0 + 2 + (i / 55) * 1.8, y = kY0 + 2 + (i % 55) * 1.8;
            for (int k = 0; k < 6; ++k)
                t->Vertices[static_cast<std::size_t>(k)] = {-1, x + 0.7 * std::cos(k * 1.0472),
                                                            y + 0.7 * std::sin(k * 1.0472), 0};
            t->VertexCount = 6;
            double area = 0;
            t->StoreObject(-1, 1 + i % 2, 0, 'z', false, area);
            AppendBenchPoint(p, ++number, x, y, 1 + i % 2);
        }
        tx.commit();
    }
    list.ReleaseTable(t.get());
    return folder;
}

// The box map, made once for every benchmark that uses it.
const std::string& boxMap() {
    static const std::string folder = makeBoxMap();
    return folder;
}

// 1,000,000 points spread over 1 x 1 km.
std::string makePointMap() {
    const std::string folder = scratch().project("points");
    EnsureTableAndMap(folder, "pomiar", nullptr);
    addLayers(folder, "pomiar");
    Tlisttabele list(folder, &scratch().options(), scratch().characterCodes);
    std::shared_ptr<Ttabele> t = list.AcquireTable("pomiar");
    {
        Table p = t->Points.openAnother();
        Transaction tx{&p};
        std::mt19937 rng(5);
        std::uniform_real_distribution<double> at(0, 1000);
        for (int i = 0; i < 1'000'000; ++i) {
            const double x = kX0 + at(rng);
            AppendBenchPoint(p, i + 1, x, kY0 + at(rng), 1 + i % 2);
        }
        tx.commit();
    }
    list.ReleaseTable(t.get());
    return folder;
}

const std::string& pointMap() {
    static const std::string folder = makePointMap();
    return folder;
}

struct Window {
    Tlisttabele list;
    std::unique_ptr<MapController> map;
    explicit Window(const std::string& folder) : list(folder, &scratch().options(), scratch().characterCodes) {
        kavro::mapwindow::MapWindowOptions o;
        o.PixelsPerInch = 96;
        o.Renderer = TrysujOptionsFrom(scratch().options(), scratch().characterCodes);
        map = MapController::Create(list, "pomiar", folder, o, {kWidth, kHeight, kWidth, kHeight, 0});
    }
};

// The search of a box over the whole map: 4,000 elements collected.
void BM_SelectInRectangle4000(benchmark::State& state) {
    const std::string& folder = boxMap();
    Window w(folder);
    if (!w.map) return state.SkipWithError("the map did not open");
    std::size_t found = 0;
    for (auto _ : state) {
        const auto s = w.map->Selecting().SelectInRectangle(kX0, kY0, kX0 + 100, kY0 + 100);
        found = s.Further.size() + (s.First.Kind != 0);
        benchmark::DoNotOptimize(found);
    }
    state.counters["elements"] = static_cast<double>(found);
}
BENCHMARK(BM_SelectInRectangle4000)->Unit(benchmark::kMillisecond)->UseRealTime();

// A rubber box dragged over the whole map and released: the old selection's
// marks off, 4,000 elements collected, the first highlighted and the rest
// marked on the view image.
void BM_BoxSelection4000(benchmark::State& state) {
    const std::string& folder = boxMap();
    Window w(folder);
    if (!w.map) return state.SkipWithError("the map did not open");
    w.map->FitWholeMap();
    w.map->SetTool(kavro::mapwindow::tool::Select);
    std::size_t marked = 0;
    for (auto _ : state) {
        w.map->MouseDown({MouseButton::Left, 0, 2, 2});
        w.map->MouseMove({MouseButton::Left, 0, kWidth - 2, kHeight - 2});
        w.map->MouseUp({MouseButton::Left, 0, kWidth - 2, kHeight - 2});
        marked = w.map->Selection().Marked().size();
    }
    state.counters["marked"] = static_cast<double>(marked);
}
BENCHMARK(BM_BoxSelection4000)->Unit(benchmark::kMillisecond)->UseRealTime();

// Marking by area: a triangle over about a third of 1,000,000 points, and
// the same triangle shrunk about its centre to the argument's percent of its
// size (about 28,000 and 3,000 points inside); Ozn is set back between the
// runs.
void BM_MarkPointsInPolygon1M(benchmark::State& state) {
    const std::string& folder = pointMap();
    Tlisttabele list(folder, &scratch().options(), scratch().characterCodes);
    std::shared_ptr<Ttabele> t = list.AcquireTable("pomiar");
    if (!t) return state.SkipWithError("the table did not open");
    std::vector<MapPoint> polygon{{kX0 + 100, kY0 + 100}, {kX0 + 900, kY0 + 150}, {kX0 + 500, kY0 + 900}};
    const double cx = (polygon[0].X + polygon[1].X + polygon[2].X) / 3;
    const double cy = (polygon[0].Y + polygon[1].Y + polygon[2].Y) / 3;
    const double scale = static_cast<double>(state.range(0)) / 100;
    for (MapPoint& p : polygon) p = {cx + (p.X - cx) * scale, cy + (p.Y - cy) * scale};
    kavro::db::Query reset(folder);
    std::size_t inside = 0;
    for (auto _ : state) {
        state.PauseTiming();
        reset.exec("UPDATE " + kavro::db::quoteTableName("pomiar.db") + " SET Ozn = 0");
        state.ResumeTiming();
        inside = kavro::mapwindow::MarkPointsInPolygon(*t, polygon);
    }
    state.counters["inside"] = static_cast<double>(inside);
    reset.exec("SELECT count(*) FROM " + kavro::db::quoteTableName("pomiar.db") + " WHERE Ozn = 1");
    if (!reset.next() || reset.asInteger(0) != static_cast<std::int64_t>(inside))
        state.SkipWithError("the points inside were not all marked");
    reset.close();
    list.ReleaseTable(t.get());
}
BENCHMARK(BM_MarkPointsInPolygon1M)->Arg(100)->Arg(30)->Arg(10)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// The comparator of the marking: one bare SQL UPDATE of the same file that
// sets Ozn on the same rows, the box and the layers tested as above and the
// triangle by the same crossings of the same ray, written out in SQL.
std::string crossingSql(const MapPoint& a, const MapPoint& b) {
    const auto num = [](double v) {
        char buf[64];
        std::snprintf(buf, sizeof buf, "%.17g", v);
        return std::string(buf);
    };
    const std::string ax = "(" + num(a.X) + " - X)", ay = "(" + num(a.Y) + " - Y)";
    const std::string bx = "(" + num(b.X) + " - X)", by = "(" + num(b.Y) + " - Y)";
    const std::string ua = "(" + ax + " - " + ay + ")", ub = "(" + bx + " - " + by + ")";
    const std::string p = "(" + ua + " * " + ub + ")";
    return "((" + bx + " * " + ay + " - " + ax + " * " + by + ") * (" + ub + " - " + ua + ") > 0 AND (" + p +
           " < 0 OR (" + p + " = 0 AND " + ua + " + " + ub + " > 0)))";
}

void BM_MarkPointsInPolygon1MBareUpdate(benchmark::State& state) {
    const std::string& folder = pointMap();
    std::vector<MapPoint> polygon{{kX0 + 100, kY0 + 100}, {kX0 + 900, kY0 + 150}, {kX0 + 500, kY0 + 900}};
    const double cx = (polygon[0].X + polygon[1].X + polygon[2].X) / 3;
    const double cy = (polygon[0].Y + polygon[1].Y + polygon[2].Y) / 3;
    const double scale = static_cast<double>(state.range(0)) / 100;
    for (MapPoint& p : polygon) p = {cx + (p.X - cx) * scale, cy + (p.Y - cy) * scale};
    double minX = polygon[0].X, maxX = minX, minY = polygon[0].Y, maxY = minY;
    for (const MapPoint& p : polygon) {
        minX = std::min(minX, p.X), maxX = std::max(maxX, p.X);
        minY = std::min(minY, p.Y), maxY = std::max(maxY, p.Y);
    }
    const std::string table = kavro::db::quoteTableName("pomiar.db");
    char box[256];
    std::snprintf(box, sizeof box, "X >= %.17g AND X <= %.17g AND Y >= %.17g AND Y <= %.17g", minX, maxX, minY, maxY);
    const std::string update = "UPDATE " + table + " SET Ozn = 1 WHERE Ozn IS NOT 1 AND " + box +
                               " AND Warstwa IN (1, 2) AND (" + crossingSql(polygon[2], polygon[0]) + " + " +
                               crossingSql(polygon[0], polygon[1]) + " + " + crossingSql(polygon[1], polygon[2]) +
                               ") % 2 = 1";
    kavro::db::Query q(folder);
    for (auto _ : state) {
        state.PauseTiming();
        q.exec("UPDATE " + table + " SET Ozn = 0");
        state.ResumeTiming();
        q.exec(update);
    }
    q.exec("SELECT count(*) FROM " + table + " WHERE Ozn = 1");
    state.counters["inside"] = q.next() ? static_cast<double>(q.asInteger(0)) : -1;
    q.close();
}
BENCHMARK(BM_MarkPointsInPolygon1MBareUpdate)->Arg(100)->Arg(30)->Arg(10)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// A closed object of 1,000 clicked vertices (each a new point) stored on
// the editable layer of the box map: points, chain, object row, flush and
// painting. The clicks are collected outside the timing.
//
// A click within the search tolerance of the first vertex closes the input,
// and 1,000 clicks around a figure that fits the view lie closer together
// than that (0.2 m apart at 0.6 m), so the first vertex stands out of the
// ring of the others. Each round draws beside the box map and beside the
// rounds before, so that no click snaps onto earlier content.
void BM_StoreDrawnObject1000(benchmark::State& state) {
    const std::string& folder = boxMap();
    Window w(folder);
    if (!w.map) return state.SkipWithError("the map did not open");
    MapController& c = *w.map;
    c.Settings().SnapFreeClicks = true;
    c.UpdateEditableLayerInfo();
    constexpr double r = 35, pixel = 0.1;  // the figure and the 100 m view about it
    static int round = 0;
    std::int32_t stored = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const double cx = kX0 + 50, cy = kY0 + 200 + 100 * round++;
        c.ShowAt(pixel, cx, cy);
        c.SetTool(kavro::mapwindow::tool::ClosedObject);
        c.Drawing().AddVertex('z', cx + 1.25 * r, cy);
        for (int i = 1; i < 1000; ++i) {
            const double a = i * 2 * 3.14159265358979 / 1000;
            c.Drawing().AddVertex('z', cx + r * std::cos(a), cy + r * std::sin(a));
        }
        if (c.VertexCount != 1000)
            return state.SkipWithError(("the clicks were not all taken: " + std::to_string(c.VertexCount)).c_str());
        for (int i = 0; i < 1000; ++i)
            if (c.Drawing().Vertex(i).Id_p != 0) return state.SkipWithError("a click snapped onto a point");
        state.ResumeTiming();
        c.Drawing().StoreDrawnObject('z', kavro::mapwindow::tool::ClosedObject);
        stored = c.Drawing().LastStoredObject;
        if (stored <= 0 || c.VertexCount != 0) return state.SkipWithError("nothing was stored");
    }
}
BENCHMARK(BM_StoreDrawnObject1000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

}  // namespace

BENCHMARK_MAIN();
