// The point store in bulk: a batch of 100,000 StorePoint calls into a table
// with a map (new points, then the same numbers again with other values and
// "store all"), and marking every point of a million-point table.
//
//   cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DKAVRO_BUILD_BENCH=ON
//   ninja -C build-release pointstore_bench && build-release/bench/pointstore_bench
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>

#include "bench/bench_scratch.h"
#include "core/codes/samplecodes.h"
#include "core/codes/tkodk.h"
#include "core/edits/pointhooks.h"
#include "core/pointstore/pointstore.h"
#include "core/store/Tlisttabele.h"
#include "core/store/Ttabele.h"
#include "core/store/maptables.h"
#include "core/store/pointtable.h"
#include "platform/db/table.h"
#include "settings/options.h"
#include "settings/paths.h"

namespace {

using kavro::db::Table;
using kavro::db::Transaction;

// The points of one storing pass. The storing loops, the record-count checks and the items
// reported all use it, so they change together.
constexpr int kBatch = 100'000;
constexpr int kMarkPoints = 1'000'000;

// With the sample K-1 code table as the main code dictionary.
class Scratch : public BenchScratch {
public:
    // The base class is built first, so ProgramDir and options() are ready here. The sample code
    // table has to be written before Load() reads it from the same folder.
    Scratch() : BenchScratch("pointstore_bench") {
        options().HDecimals = 2;
        WriteSampleK1CodeTable(ProgramDir + "/bin");
        codes_.Folder = ProgramDir + "/bin";
        codes_.TableName = "i_k1";
        codes_.Load();
        characterCodes = true;
    }
    tkodk* codes() { return &codes_; }

private:
    tkodk codes_;
};

// Built on the first call and kept until the program ends, so the benchmarks here share one
// scratch folder, one set of options and one loaded code dictionary.
Scratch& scratch() {
    static Scratch s;
    return s;
}

// Point i of a grid 1000 points wide with 1.5 between neighbours. For i = 2500 and shift 0 the
// number is "2501", X = 5,000,750, Y = 6,000,003, H = 100.75 and the code "BUD". Numbers never
// repeat within a batch, and the same i gives the same number whatever the shift.
PointRecord point(int i, double shift) {
    PointRecord r;
    r.number = std::to_string(i + 1);
    r.X = 5'000'000 + (i % 1000) * 1.5 + shift;
    r.Y = 6'000'000 + (i / 1000) * 1.5 + shift;
    r.H = 100 + (i % 97) * 0.01;
    r.code = (i % 3) ? "BUD" : "HYD";
    return r;
}

void BM_StorePointBatch(benchmark::State& state) {
    int run = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Making the project, the table and its map, and opening them, stays outside the timing:
        // only the storing between Begin and End is measured.
        const std::string folder = scratch().project("store" + std::to_string(run++));
        EnsureTableAndMap(folder, "T1", nullptr);
        auto list = std::make_unique<Tlisttabele>(folder, &scratch().options(), scratch().characterCodes,
                                                  scratch().codes());
        std::shared_ptr<Ttabele> t = list->AcquireTable("T1");
        PointStoreSession store;
        store.Hooks = kavro::edits::MapPointHooks();
        state.ResumeTiming();

        BeginPointStore(store);
        // The loop stops as soon as the session reports an abort. A batch cut short this way is
        // then caught by the record count below.
        for (int i = 0; i < kBatch && !store.StoreAborted; ++i) StorePoint(store, point(i, 0), nullptr, t.get());
        EndPointStore(store, t.get());

        state.PauseTiming();
        if (t->Points.recordCount() != kBatch) state.SkipWithError("not every point was stored");
        state.ResumeTiming();
        // The same numbers again with other values: every one is an existing
        // point, overwritten without asking.
        BeginPointStore(store);
        // Set after the first pass has ended and before the second stores anything, so the new
        // points go in without it and only the repeated numbers meet it.
        store.OverwriteRepeatedPoints = true;
        // A shift of 0.25 is well under the 1.5 spacing, so every point really changes its place
        // but lands on no other point: number "1" goes from X 5,000,000 to 5,000,000.25.
        for (int i = 0; i < kBatch && !store.StoreAborted; ++i) StorePoint(store, point(i, 0.25), nullptr, t.get());
        EndPointStore(store, t.get());

        state.PauseTiming();
        // The table was acquired from the list, so its handle is dropped before the list goes.
        // Both happen with the clock stopped.
        t.reset();
        list.reset();
        state.ResumeTiming();
    }
    // Two passes per iteration, so 200,000 stored points are counted for each.
    state.SetItemsProcessed(state.iterations() * 2 * kBatch);
}
// One iteration is a whole batch. Real time is used so that waiting for the disk counts too.
BENCHMARK(BM_StorePointBatch)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

// 100,000 new points only: the brief's batch. With argument 0 the map hooks
// are left out, which shows what the map edits add.
void BM_StorePointNewPoints(benchmark::State& state) {
    PointStoreSession store;
    // The session is made once, outside the loop, and its hooks stay as set here for every
    // iteration. With argument 0 they keep their default value.
    if (state.range(0) != 0) store.Hooks = kavro::edits::MapPointHooks();
    int run = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const std::string folder = scratch().project("new" + std::to_string(run++));
        EnsureTableAndMap(folder, "T1", nullptr);
        auto list = std::make_unique<Tlisttabele>(folder, &scratch().options(), scratch().characterCodes,
                                                  scratch().codes());
        std::shared_ptr<Ttabele> t = list->AcquireTable("T1");
        state.ResumeTiming();

        BeginPointStore(store);
        for (int i = 0; i < kBatch && !store.StoreAborted; ++i) StorePoint(store, point(i, 0), nullptr, t.get());
        EndPointStore(store, t.get());

        state.PauseTiming();
        if (t->Points.recordCount() != kBatch) state.SkipWithError("not every point was stored");
        t.reset();
        list.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kBatch);
}
BENCHMARK(BM_StorePointNewPoints)->ArgName("mapHooks")->Arg(1)->Arg(0)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

void BM_MarkAllPoints(benchmark::State& state) {
    const std::string folder = scratch().project("mark");
    CreatePointTable(folder, "M");
    {
        // The inner block closes the table and ends the transaction before MarkAllPoints gets the
        // same table by name and folder.
        Table p = Table::open(folder + "/M.db");
        // One transaction spans all million appends, so the filling isn't committed row by row.
        Transaction tx(p);
        for (int i = 0; i < kMarkPoints; ++i) {
            p.append();
            p["Numer"].setString(std::to_string(i + 1));
            p["x"].setFloat(i * 0.5);
            p["y"].setFloat(i * 0.25);
            p["Kod"].setInteger(1);
            p["Ozn"].setBool(false);
            // Every hundredth row carries the helper mark: i = 0, 100, 200 and so on, 10,000 rows
            // in all.
            p["pomoc"].setInteger(i % 100 == 0 ? kavro::store::HelperPointMark : 0);
            p["sort"].setInteger(i + 1);
            p.post();
        }
        tx.commit();
    }
    for (auto _ : state) {
        MarkAllPoints("M", folder);
        state.PauseTiming();
        // Undoes the marking off the clock, so the next iteration again has a whole table to mark
        // instead of one already marked.
        UnmarkAllPoints("M", folder);
        state.ResumeTiming();
    }
    // Counts all the rows of the table, those with the helper mark included.
    state.SetItemsProcessed(state.iterations() * kMarkPoints);
}
BENCHMARK(BM_MarkAllPoints)->Unit(benchmark::kSecond)->Iterations(3)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
