// Transforming a whole map of 1,000,000 vertices (100,000 objects of ten
// vertices, 20,000 points, 20,000 texts, 50,000 segments) in one
// transaction. Target: under 10 s.
//
//   cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DKAVRO_BUILD_BENCH=ON
//   ninja -C build-release maptransform_bench && build-release/bench/maptransform_bench
//
// Each run makes its map in a scratch folder under $TMPDIR (not timed).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include "bench/bench_scratch.h"
#include "compute/transform/maptransform.h"
#include "core/store/Tlisttabele.h"
#include "core/store/Ttabele.h"
#include "core/store/maptables.h"
#include "platform/db/table.h"
#include "platform/ui/ui.h"

namespace {

using kavro::db::Table;
using kavro::db::Transaction;

constexpr int kObjects = 100'000;
constexpr int kChain = 10;
constexpr int kPoints = 20'000;
constexpr int kTexts = 20'000;
constexpr int kSegments = 50'000;

BenchScratch& scratch() {
    static BenchScratch s("maptransform_bench");
    return s;
}

// The run counter gives every call a folder of its own: mapa0, then mapa1. EnsureTableAndMap has
// to come before the opens, which expect the files to be there.
std::string makeMap() {
    static int run = 0;
    const std::string folder = scratch().project("mapa" + std::to_string(run++));
    EnsureTableAndMap(folder, "t", nullptr);
    Table p = Table::open(folder + "/t.db");
    Table o = Table::open(folder + "/t.map/o.db");
    Table l = Table::open(folder + "/t.map/l.db");
    Table n = Table::open(folder + "/t.map/n.db");
    Table cz = Table::open(folder + "/t.map/cz.db");
    // One transaction spans all five tables. It is declared after them, so it is destroyed while
    // the tables it points to still exist.
    Transaction tx{&p, &o, &l, &n, &cz};
    for (int i = 1; i <= kPoints; ++i) {
        p.append();
        p["Numer"].setString(std::to_string(i));
        // Integer division lays the points out in rows of 150: point 151 gets x + 1 and y + 1, and
        // point 20,000 gets x + 133 and y + 50.
        p["x"].setFloat(5500000.0 + i / 150);
        p["y"].setFloat(7500000.0 + i % 150);
        p["h"].setFloat(100.0);
        p["Kod"].setInteger(-1);
        p["pomoc"].setInteger(0);
        p["sort"].setInteger(i);
        p.post();
    }
    // Counts the rows of l across all objects. No id is written to l itself, so the links hold
    // only if the table numbers its rows from 1 in the order of appending; any other row added to
    // l would shift them.
    std::int64_t vertexId = 1;
    for (int k = 0; k < kObjects; ++k) {
        // Objects stand 1,000 to a row, 3 apart both ways: object 1000 starts again at the first x
        // with y + 3. The block covers about 3,000 by 300.
        const double x0 = 5500000.0 + (k % 1000) * 3, y0 = 7500000.0 + (k / 1000) * 3;
        o.append();
        o["Typ"].setString("z");
        o["Warstwa"].setInteger(1);
        o["Id"].setInteger(vertexId);
        o["Min_x"].setFloat(x0);
        // The box is written by hand and must contain the chain below, whose x reaches x0 + 1.8 at
        // the tenth vertex and whose y alternates between y0 and y0 + 2.
        o["Max_x"].setFloat(x0 + 2);
        o["Min_y"].setFloat(y0);
        o["Max_y"].setFloat(y0 + 2);
        o.post();
        for (int v = 0; v < kChain; ++v, ++vertexId) {
            l.append();
            l["Id_p"].setInteger(0);
            l["x"].setFloat(x0 + v * 0.2);
            l["y"].setFloat(y0 + (v % 2) * 2);
            // Links a vertex to the one after it, and 0 ends the chain: the first object has
            // vertices 1 to 10, vertex 10 has Next 0, and the second object starts at 11.
            l["Next"].setInteger(v + 1 < kChain ? vertexId + 1 : 0);
            l.post();
        }
    }
    for (int k = 0; k < kTexts; ++k) {
        n.append();
        n["Warstwa"].setInteger(1);
        n["X"].setFloat(5500000.0 + k % 130);
        n["Y"].setFloat(7500000.0 + k % 150);
        n["Kat"].setInteger(k % 3600);
        n["Napis"].setString("T" + std::to_string(k));
        n.post();
    }
    for (int k = 0; k < kSegments; ++k) {
        cz.append();
        cz["x1"].setFloat(5500000.0 + k % 200);
        cz["y1"].setFloat(7500000.0 + k % 170);
        cz["x2"].setFloat(5500001.0 + k % 200);
        cz["y2"].setFloat(7500001.0 + k % 170);
        cz["Typ"].setString("w");
        cz.post();
    }
    tx.commit();
    return folder;
}

void BM_TransformMap(benchmark::State& state) {
    kavro::ui::ScriptedUi ui;
    // Declared after ui, so it is undone before the ui it points to is destroyed.
    kavro::ui::ScopedInstall install(&ui);
    kavro::transform::AffineParameters a;  // a small turn and shift about the map
    a.centred = true;
    // The centre is about the middle of the block of objects. It moves by 12.5 in X and -9.75 in
    // Y, and the coefficients turn by about 0.0012 rad with a scale near 0.9999.
    a.cXp = 5501500;
    a.cYp = 7500150;
    a.cXw = 5501512.5;
    a.cYw = 7500140.25;
    a.a2 = 0.9999;
    a.a3 = -0.0012;
    a.b2 = 0.0012;
    a.b3 = 0.9999;
    for (auto _ : state) {
        state.PauseTiming();
        const std::string folder = makeMap();
        auto list = std::make_unique<Tlisttabele>(folder, &scratch().options(), scratch().characterCodes);
        std::shared_ptr<Ttabele> t = list->AcquireTable("t");
        state.ResumeTiming();

        const kavro::transform::MapTransformResult r = kavro::transform::ApplyMapTransformation(*t, a, true);

        state.PauseTiming();
        // A failure is only recorded here; the release and removal below still run.
        if (r.status != kavro::transform::MapTransformStatus::Done || r.counts.vertices != kObjects * kChain)
            state.SkipWithError("the map was not transformed whole");
        // The table is given back through a pointer that is still valid, then the list goes, and
        // the folder is deleted last, when neither uses its files.
        list->ReleaseTable(t.get());
        t.reset();
        list.reset();
        std::error_code ec;
        // With an error code the call does not throw, and a folder that cannot be removed does not
        // fail the run.
        std::filesystem::remove_all(folder, ec);
        state.ResumeTiming();
    }
    // iterations() is 64-bit and stands first, so the whole product is computed in 64 bits.
    state.SetItemsProcessed(state.iterations() * kObjects * kChain);
}
// Fixed at one iteration, since each one needs a newly built map.
BENCHMARK(BM_TransformMap)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
