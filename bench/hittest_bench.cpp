// Hit testing and snapping on a large map: 1,000,000 points and 100,000
// objects of 10 vertices (1,000,000 vertex rows) on 4 layers, at random
// positions (a click a second tool click would make), once the spatial
// indexes are built; and the first call, which builds them.
//
//   cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DKAVRO_BUILD_BENCH=ON
//   ninja -C build-release hittest_bench && build-release/bench/hittest_bench
//
// The map is made once in a scratch folder under $TMPDIR and removed at the end.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <random>
#include <string>

#include "bench/bench_scratch.h"
#include "core/store/Tlisttabele.h"
#include "core/store/Ttabele.h"
#include "core/store/maptables.h"
#include "core/store/pointtable.h"
#include "map/interact/hittest.h"
#include "map/interact/snapping.h"
#include "platform/db/table.h"

namespace {

using kavro::db::Table;
using kavro::db::Transaction;

// Times finding the element under a position and snapping a position, both at random places on one
// large map. The first call of map() fills the scratch folder in one transaction and keeps the
// table open, and both benchmarks then use that same table. Positions are drawn from the square
// the map covers, which starts at kX0, kY0 and has the side stored in BenchMap. Fixed seeds make
// the map and the positions repeatable with the same standard library.
constexpr int kObjects = 100'000, kPoints = 1'000'000, kVerticesPerObject = 10;
constexpr double kX0 = 5'780'000, kY0 = 7'420'000;

BenchScratch& scratch() {
    static BenchScratch s("hittest_bench");
    return s;
}

struct BenchMap {
    std::string folder;
    double side = 0;
    std::unique_ptr<Tlisttabele> list;
    std::shared_ptr<Ttabele> table;
};

BenchMap& map() {
    static BenchMap m = [] {
        BenchMap b;
        b.folder = scratch().project("duza");
        // The side keeps the density at 25,000 objects per 1000 by 1000 square: for 100,000
        // objects it is sqrt(4) * 1000 = 2000.
        b.side = std::sqrt(kObjects / 25'000.0) * 1000;
        EnsureTableAndMap(b.folder, "pomiar", nullptr);
        {
            // The scope closes this handle on the layer table before the list opens the map.
            Table opis = Table::open(b.folder + "/pomiar.map/opis.db");
            for (int nr = 1; nr <= 4; ++nr) {
                opis.append();
                opis["Nr"].setInteger(nr);
                opis["Nazwa"].setString("W" + std::to_string(nr));
                opis["Widoczna"].setBool(true);
                opis["Wybieralna"].setBool(true);
                opis["Kolor"].setInteger(0);
                opis["Typ_lini"].setInteger(1);
                opis["Kolej"].setInteger(nr);
                opis.post();
            }
        }
        b.list = std::make_unique<Tlisttabele>(b.folder, &scratch().options(), scratch().characterCodes);
        b.table = b.list->AcquireTable("pomiar");
        Ttabele& t = *b.table;
        std::mt19937 rng(5);
        std::uniform_real_distribution<double> at(0, b.side), turn(0, 6.283185307179586);
        Table p = t.Points.openAnother();
        // One transaction covers the object and vertex tables and the separate point handle, so
        // nothing is committed row by row. The commit at the end must come before the map is
        // returned.
        Transaction tx{&t.O, &t.L, &p};
        for (int o = 0; o < kObjects; ++o) {
            const double x = kX0 + at(rng), y = kY0 + at(rng), a = turn(rng);
            const bool closed = o % 2 == 0;
            for (int k = 0; k < kVerticesPerObject; ++k) {
                // Shape in local coordinates. A closed object is a 10-gon of radius 4, as 0.6283
                // is about a tenth of a full turn. An open one is a zigzag from -6 to -6 + 1.3 * 9
                // = 5.7, swinging 0.8 to either side.
                const double u = closed ? 4 * std::cos(a + k * 0.6283) : -6 + 1.3 * k;
                const double v = closed ? 4 * std::sin(a + k * 0.6283) : (k % 2 ? 0.8 : -0.8);
                // Turns the shape by a and moves it to x, y. The leading -1 stands where a vertex
                // tied to a table point would carry that point's id.
                t.Vertices[static_cast<std::size_t>(k)] = {-1, x + u * std::cos(a) - v * std::sin(a),
                                                           y + u * std::sin(a) + v * std::cos(a), 0};
            }
            // StoreObject gets no vertices as arguments: it works from the table's Vertices buffer
            // and this count, so both must be set before each call.
            t.VertexCount = kVerticesPerObject;
            double area = 0;
            // Since o % 4 also fixes whether o is even, closed objects land on layers 1 and 3 and
            // open ones on layers 2 and 4, 25,000 on each.
            t.StoreObject(-1, 1 + o % 4, 0, closed ? 'z' : 'o', false, area);
        }
        for (int i = 0; i < kPoints; ++i) {
            p.append();
            p["Numer"].setString(std::to_string(i + 1));
            p["x"].setFloat(kX0 + at(rng));
            p["y"].setFloat(kY0 + at(rng));
            // The points have no height, and their layers cycle through 1 to 4, 250,000 on each.
            p["h"].setFloat(kavro::store::NoValue);
            p["Kod"].setInteger(-1);
            p["pomoc"].setInteger(0);
            p["warstwa"].setInteger(1 + i % 4);
            p["sort"].setInteger(i + 1);
            p.post();
        }
        tx.commit();
        return b;
    }();
    return m;
}

kavro::interact::HitOptions options() {
    kavro::interact::HitOptions o;
    o.Tolerance = 0.3;  // 1.5 mm at 1:200 on the screen
    o.MapScale = 500;
    return o;
}

void BM_FindElementAt(benchmark::State& state) {
    BenchMap& m = map();
    const auto o = options();
    kavro::interact::FindElementAt(*m.table, kX0, kY0, {}, o);  // builds the indexes
    std::mt19937 rng(9);
    std::uniform_real_distribution<double> at(0, m.side);
    int hits = 0;
    for (auto _ : state) {
        const auto r = kavro::interact::FindElementAt(*m.table, kX0 + at(rng), kY0 + at(rng), {}, o);
        // A result with Id 0 counts as a miss.
        hits += r.Element.Id != 0;
        benchmark::DoNotOptimize(r);
    }
    // The counter is divided by the number of iterations, so 30 hits in 40 calls show as 0.75.
    state.counters["hit share"] = benchmark::Counter(hits, benchmark::Counter::kAvgIterations);
}

void BM_SnapPosition(benchmark::State& state) {
    BenchMap& m = map();
    kavro::interact::SnapSettings s;
    s.FreeClicks = s.ToLines = true;
    kavro::interact::SnapRequest q;
    // The same tolerance as in options().
    q.Tolerance = 0.3;
    std::mt19937 rng(10);
    std::uniform_real_distribution<double> at(0, m.side);
    for (auto _ : state) {
        q.X = kX0 + at(rng);
        q.Y = kY0 + at(rng);
        benchmark::DoNotOptimize(kavro::interact::SnapPositionEx(*m.table, s, q));
    }
}

}  // namespace

// At least two seconds of running averages the time over many random positions.
BENCHMARK(BM_FindElementAt)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_SnapPosition)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK_MAIN();
