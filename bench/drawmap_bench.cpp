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
#include <random>
#include <string>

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
using kavro::db::Transaction;

constexpr int kVerticesPerObject = 10;
constexpr int kWidth = 1920, kHeight = 1080, kDpi = 96;
constexpr double kPixelsPerMetre = kDpi / 0.0254;
constexpr double kX0 = 5'780'000, kY0 = 7'420'000;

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

// `objects` objects of 10 vertices spread evenly over a square whose side
// keeps 25,000 objects per square kilometre.
BenchMap makeMap(const std::string& name, int objects, int pointsPerObject = 1) {
    BenchMap m;
    m.folder = scratch().project(name);
    m.objects = objects;
    m.side = std::sqrt(objects / 25'000.0) * 1000;
    EnsureTableAndMap(m.folder, "pomiar", nullptr);
    {
        Table opis = Table::open(m.folder + "/pomiar.map/opis.db");
        const std::int32_t colours[4] = {0x0000C0, 0x008000, 0xC00000, 0x404040};
        for (int nr = 1; nr <= 4; ++nr) {
            opis.append();
            opis["Nr"].setInteger(nr);
            opis["Nazwa"].setString(std::string(1, 'W').append(std::to_string(nr)));
            opis["Widoczna"].setBool(true);
            opis["Kolor"].setInteger(colours[nr - 1]);
            opis["Typ_lini"].setInteger(nr == 1 ? 0x0401 : 0x0101);
            opis["Typ_w"].setString(nr == 1 ? "b" : "");
            opis["Kolej"].setInteger(nr);
            opis.post();
        }
    }
    Tlisttabele list(m.folder, &scratch().options(), scratch().characterCodes);
    std::shared_ptr<Ttabele> t = list.AcquireTable("pomiar");
    std::mt19937 rng(11);
    std::uniform_real_distribution<double> at(0, m.side), turn(0, 6.283185307179586);
    {
        Table p = t->Points.openAnother();
        Transaction tx{&t->O, &t->L, &p};
        for (int o = 0; o < objects; ++o) {
            const double x = kX0 + at(rng), y = kY0 + at(rng), a = turn(rng);
            const bool closed = o % 2 == 0;
            for (int k = 0; k < kVerticesPerObject; ++k) {
                // Closed: a ring of radius 4 m; open: a zigzag 12 m long.
                const double u = closed ? 4 * std::cos(a + k * 0.6283) : -6 + 1.3 * k;
                const double v = closed ? 4 * std::sin(a + k * 0.6283) : (k % 2 ? 0.8 : -0.8);
                t->Vertices[static_cast<std::size_t>(k)] = {-1, x + u * std::cos(a) - v * std::sin(a),
                                                            y + u * std::sin(a) + v * std::cos(a), 0};
            }
            t->VertexCount = kVerticesPerObject;
            double area = 0;
            t->StoreObject(-1, 1 + o % 4, 0, closed ? 'z' : 'o', false, area);
            for (int k = 0; k < pointsPerObject; ++k) {
                const int nr = o * pointsPerObject + k + 1;
                p.append();
                p["Numer"].setString(std::to_string(nr));
                p["x"].setFloat(x + 5 * k);
                p["y"].setFloat(y - 5 * k);
                p["h"].setFloat(kavro::store::NoValue);
                p["Kod"].setInteger(-1);
                p["pomoc"].setInteger(0);
                p["warstwa"].setInteger(2 + o % 3);
                p["sort"].setInteger(nr);
                p.post();
            }
        }
        tx.commit();
    }
    list.ReleaseTable(t.get());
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
