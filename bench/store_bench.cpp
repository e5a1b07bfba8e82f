// The data store on a large map: opening a point table of a million points
// with its map (10,000 objects, a million vertices), storing objects through
// the vertex buffer, and loading a long object.
//
//   cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DKAVRO_BUILD_BENCH=ON
//   ninja -C build-release store_bench && build-release/bench/store_bench
//
// The large project is made once in a scratch folder under $TMPDIR (it takes
// a while) and removed at the end.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <random>
#include <string>

#include "bench/bench_scratch.h"
#include "core/store/Tlisttabele.h"
#include "core/store/Ttabele.h"
#include "core/store/maptables.h"
#include "core/store/pointtable.h"
#include "platform/db/table.h"
#include "platform/db/undoswitch.h"
#include "settings/options.h"

namespace {

using kavro::db::Table;
using kavro::db::Transaction;

constexpr int kPoints = 1'000'000;
constexpr int kObjects = 10'000;
constexpr int kVerticesPerObject = 100;  // 1,000,000 vertices

BenchScratch& scratch() {
    static BenchScratch s("store_bench");
    return s;
}

// A point table with its map and one layer; the map tables are opened once
// so that the first opening's upgrades are done.
void makeTable(const std::string& folder, const std::string& name) {
    EnsureTableAndMap(folder, name, nullptr);
    Table opis = Table::open(folder + "/" + name + ".map/opis.db");
    opis.append();
    opis["Nr"].setInteger(1);
    opis["Nazwa"].setString("Warstwa_zerowa");
    opis["Widoczna"].setBool(true);
    opis["Kolej"].setInteger(1);
    opis.post();
}

// The large project: a million points, then 10,000 open objects of 100
// vertices each, every vertex on a point.
const std::string& largeProject() {
    static const std::string folder = [] {
        const std::string f = scratch().project("duzy");
        makeTable(f, "pomiar");
        {
            Table p = Table::open(f + "/pomiar.db");
            Transaction tx(p);
            std::mt19937 rng(7);
            std::uniform_real_distribution<double> d(0, 2000);
            for (int i = 1; i <= kPoints; ++i) {
                p.append();
                p["Numer"].setString(std::to_string(i));
                p["x"].setFloat(5'780'000 + d(rng));
                p["y"].setFloat(7'420'000 + d(rng));
                p["h"].setFloat(100 + d(rng) / 100);
                p["Kod"].setInteger(i % 20);
                p["pomoc"].setInteger(0);
                p["warstwa"].setInteger(1);
                p["sort"].setInteger(i);
                p.post();
            }
            tx.commit();
        }
        Tlisttabele list(f, &scratch().options(), scratch().characterCodes);
        std::shared_ptr<Ttabele> t = list.AcquireTable("pomiar");
        Transaction tx{&t->O, &t->L};
        int point = 1;
        for (int o = 0; o < kObjects; ++o) {
            for (int k = 0; k < kVerticesPerObject; ++k, ++point)
                t->Vertices[static_cast<std::size_t>(k)] = {point, 5'780'000.0 + k, 7'420'000.0 + o, 0};
            t->VertexCount = kVerticesPerObject;
            double area = 0;
            t->StoreObject(-1, 1, 257, 'o', false, area);
        }
        tx.commit();
        list.ReleaseTable(t.get());
        return f;
    }();
    return folder;
}

// Opening the point table with its map: what a map or table window does
// when it is the first to ask for the table.
void BM_OpenLargeTable(benchmark::State& state) {
    const std::string& folder = largeProject();
    Tlisttabele list(folder, &scratch().options(), scratch().characterCodes);
    for (auto _ : state) {
        std::shared_ptr<Ttabele> t = list.AcquireTable("pomiar");
        if (!t || !t->HasMapTables()) state.SkipWithError("the table did not open");
        benchmark::DoNotOptimize(t->Points.isOpen());
        list.ReleaseTable(t.get());
    }
}
BENCHMARK(BM_OpenLargeTable)->Unit(benchmark::kMillisecond)->Iterations(10);

// 100,000 objects of 10 vertices through StoreObject (KAVRO_STORE_BENCH_STORES
// in the environment gives another count). With `batch` they are
// stored within one transaction, as an import does; without it every store
// commits on its own, as the map tools do (StoreObject's own transaction
// over O and L, with the undo log that makes it all or nothing).
// With `each`, every store runs in a Transaction of its own over O and L,
// which StoreObject's joins; with `wide` that Transaction also spans CZ and
// DP, which the store does not write (as the map tools' edits span every
// file they may touch).
void storeObjects(benchmark::State& state, bool batch, bool each = false, bool wide = false) {
    static int run = 0;
    const std::string folder = scratch().project("zapis" + std::to_string(run++));
    makeTable(folder, "t");
    constexpr int kEach = 10;
    // KAVRO_STORE_BENCH_STORES runs fewer (for callgrind and strace).
    const char* stores = std::getenv("KAVRO_STORE_BENCH_STORES");
    const int kStored = stores && std::atoi(stores) > 0 ? std::atoi(stores) : 100'000;
    Tlisttabele list(folder, &scratch().options(), scratch().characterCodes);
    std::shared_ptr<Ttabele> t = list.AcquireTable("t");
    for (auto _ : state) {
        std::unique_ptr<Transaction> tx;
        if (batch) tx = std::make_unique<Transaction>(std::initializer_list<Table*>{&t->O, &t->L});
        for (int o = 0; o < kStored; ++o) {
            for (int k = 0; k < kEach; ++k)
                t->Vertices[static_cast<std::size_t>(k)] = {-1, 1000.0 + k, 2000.0 + o, 0};
            t->VertexCount = kEach;
            double area = 0;
            if (each && wide) {
                Transaction one{&t->O, &t->L, &t->CZ, &t->DP};
                benchmark::DoNotOptimize(t->StoreObject(-1, 1, 257, 'z', false, area));
                one.commit();
            } else if (each) {
                Transaction one{&t->O, &t->L};
                benchmark::DoNotOptimize(t->StoreObject(-1, 1, 257, 'z', false, area));
                one.commit();
            } else {
                benchmark::DoNotOptimize(t->StoreObject(-1, 1, 257, 'z', false, area));
            }
        }
        if (tx) tx->commit();
    }
    state.SetItemsProcessed(state.iterations() * kStored * kEach);
    state.counters["vertices/s"] =
        benchmark::Counter(static_cast<double>(kStored * kEach), benchmark::Counter::kIsIterationInvariantRate);
    list.ReleaseTable(t.get());
}
void BM_StoreObjectsBatch(benchmark::State& state) { storeObjects(state, true); }
void BM_StoreObjectsEachCommits(benchmark::State& state) { storeObjects(state, false); }
// Every store committing once over both files, with the undo log that makes
// that commit atomic and without it (the files committed one by one, as
// before the log): what the log costs, side by side in one run.
void BM_StoreObjectsEachCommitsOverBoth(benchmark::State& state) { storeObjects(state, false, true); }
void BM_StoreObjectsEachCommitsOverBothNoUndoLog(benchmark::State& state) {
    kavro::db::setUndoLogEnabled(false);
    storeObjects(state, false, true);
    kavro::db::setUndoLogEnabled(true);
}
// Every store in a Transaction over four files that writes two of them.
void BM_StoreObjectsEachCommitsOverFour(benchmark::State& state) { storeObjects(state, false, true, true); }
BENCHMARK(BM_StoreObjectsBatch)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_StoreObjectsEachCommits)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_StoreObjectsEachCommitsOverBoth)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_StoreObjectsEachCommitsOverBothNoUndoLog)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_StoreObjectsEachCommitsOverFour)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

// LoadObject of one 5,000-vertex object among the large map's rows.
void BM_LoadLongObject(benchmark::State& state) {
    const std::string& folder = largeProject();
    Tlisttabele list(folder, &scratch().options(), scratch().characterCodes);
    std::shared_ptr<Ttabele> t = list.AcquireTable("pomiar");
    constexpr int kLong = 5000;
    for (int k = 0; k < kLong; ++k) t->Vertices[static_cast<std::size_t>(k)] = {k + 1, 1.0 * k, 2.0 * k, 0};
    t->VertexCount = kLong;
    double area = 0;
    const std::int32_t idO = t->StoreObject(-1, 1, 257, 'z', false, area);
    t->O.setIndex("");
    t->O.findKey({kavro::db::Value(idO)});
    const std::int32_t first = static_cast<std::int32_t>(t->ObjectFields.Id->asInteger());
    for (auto _ : state) {
        t->LoadObject(idO, first, 'z');
        if (t->VertexCount != kLong) state.SkipWithError("the object did not load whole");
    }
    // The object goes again, so that the opening benchmark sees the same map.
    {
        Transaction tx{&t->O, &t->L};
        t->L.setIndex("");
        if (t->L.findKey({kavro::db::Value(first)}))
            for (int k = 0; k < kLong; ++k) t->L.deleteRow();
        t->O.setIndex("");
        if (t->O.findKey({kavro::db::Value(idO)})) t->O.deleteRow();
        tx.commit();
    }
    list.ReleaseTable(t.get());
}
BENCHMARK(BM_LoadLongObject)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
