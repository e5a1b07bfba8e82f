// The computation windows' fetch by number on a work table of 1,000,000
// points: the lookup a grid runs when the edit of a number cell ends
// (target: under 10 ms a point).
//
//   cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DKAVRO_BUILD_BENCH=ON
//   ninja -C build-release calcframe_bench && build-release/bench/calcframe_bench
#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <string>

#include "bench/bench_scratch.h"
#include "compute/basic/polarframe.h"
#include "core/edits/pointhooks.h"
#include "core/store/Tlisttabele.h"
#include "core/store/Ttabele.h"
#include "core/store/pointtable.h"
#include "platform/db/table.h"

namespace {

using kavro::db::Table;
using kavro::db::Transaction;

constexpr int kPoints = 1'000'000;

// Builds the table once and keeps a frame attached to it. Members are destroyed in reverse order:
// the frame first, then the list, and the scratch folder with the files last.
struct Fixture {
    BenchScratch scratch{"calcframe_bench"};
    std::string folder;
    std::unique_ptr<Tlisttabele> list;
    kavro::polar::PolarFrame frame;

    Fixture() {
        folder = scratch.project("Proj");
        CreatePointTable(folder, "T1");
        {
            Table p = Table::open(folder + "/T1.db");
            // One transaction spans all the rows, which avoids a commit per point. The enclosing
            // block ends the transaction and closes this table handle before the list is made.
            Transaction tx(p);
            for (int i = 0; i < kPoints; ++i) {
                p.append();
                p["Numer"].setString(std::to_string(i + 1));
                // Lays the points on a 1000 by 1000 grid with 1.5 spacing, so no two coincide: i =
                // 999 gives x = 5,001,498.5, and i = 1000 returns to x = 5,000,000 with y =
                // 6,000,001.5.
                p["x"].setFloat(5'000'000 + (i % 1000) * 1.5);
                p["y"].setFloat(6'000'000 + (i / 1000) * 1.5);
                p["Kod"].setInteger(-1);
                p["Ozn"].setBool(false);
                p["pomoc"].setInteger(0);
                p["sort"].setInteger(i + 1);
                p.post();
            }
            tx.commit();
        }
        list = std::make_unique<Tlisttabele>(folder, &scratch.options(), false);
        frame.Env.Options = scratch.options();
        frame.Env.Options.ProjectFolder = "Proj";
        frame.Env.Options.WorkTableName = "T1";
        frame.Env.ProjectsDir = ProjectsDir;
        frame.Env.MapHooks = kavro::edits::MapPointHooks();
        frame.AttachPointTables(list.get());
        // Stops the run if no work table was attached, since the timings would then not measure a
        // lookup in it.
        if (!frame.WorkTable()) std::abort();
    }
    // The tables are released here because the destructor body runs while the list is still alive.
    ~Fixture() { frame.ReleasePointTables(); }
};

Fixture& fixture() {
    // Built on the first call and shared by both benchmarks, so repeated calls of a benchmark
    // function do not load the million rows again.
    static Fixture f;
    return f;
}

void BM_FetchPointByNumber(benchmark::State& state) {
    Fixture& f = fixture();
    std::mt19937 random(7);
    // Both bounds are inclusive and match the stored numbers 1 to kPoints, so each draw must be
    // found.
    std::uniform_int_distribution<int> number(1, kPoints);
    for (auto _ : state) {
        PointRecord r;
        r.number = std::to_string(number(random));
        if (!f.frame.FetchPoint(r)) state.SkipWithError("a stored number was not found");
        benchmark::DoNotOptimize(r.X);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FetchPointByNumber)->Unit(benchmark::kMillisecond);

// A number the table lacks: the whole lookup, nothing found.
void BM_FetchMissingNumber(benchmark::State& state) {
    Fixture& f = fixture();
    for (auto _ : state) {
        PointRecord r;
        // Stored numbers consist of digits alone, so the leading X guarantees a miss whatever
        // follows it.
        r.number = "X" + std::to_string(state.iterations());
        if (f.frame.FetchPoint(r)) state.SkipWithError("an absent number was found");
    }
}
BENCHMARK(BM_FetchMissingNumber)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
