// The point-table window's grid over a table of 200,000 points: paging one
// screen further at the start, the middle and the end of the table (the
// page before was read, so the next page's start is known), and a cell edit
// posted and shown again.
//
//   cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DKAVRO_BUILD_BENCH=ON
//   ninja -C build-release pointtable_bench && build-release/bench/pointtable_bench
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "bench/bench_scratch.h"
#include "core/edits/pointhooks.h"
#include "core/pointtable/pointtablecontroller.h"
#include "core/store/Tlisttabele.h"
#include "core/store/Ttabele.h"
#include "core/store/pointtable.h"
#include "platform/db/table.h"

namespace {

using kavro::pointtable::PointTableController;

constexpr int kPoints = 200'000;
constexpr int kScreen = 40;  // rows of one screen

class Scratch : public BenchScratch {
public:
    Scratch() : BenchScratch("pointtable_bench") {
        const std::string project = this->project("P");
        CreatePointTable(project, "T");
        {
            kavro::db::Table t = kavro::db::Table::open(project + "/T.db");
            kavro::db::Transaction tx(t);
            for (int i = 1; i <= kPoints; ++i) {
                t.append();
                t["Numer"].setString(std::to_string(i));
                t["sort"].setInteger(i);
                t["x"].setFloat(5'000'000 + i * 0.5);
                t["y"].setFloat(6'000'000 + (i % 1000) * 1.5);
                t["h"].setFloat(100 + (i % 50));
                t["Kod"].setInteger(-1);
                t["pomoc"].setInteger(0);
                t["warstwa"].setInteger(1);
                t["Ozn"].setBool(false);
                t.post();
            }
            tx.commit();
        }
        list = std::make_unique<Tlisttabele>(project, &options(), false);
        table = list->AcquireTable("T");
        kavro::pointtable::PointTableOptions options;
        options.MapHooks = kavro::edits::MapPointHooks();
        controller = std::make_unique<PointTableController>(*table, options);
        controller->RefreshView();
    }
    std::unique_ptr<Tlisttabele> list;
    std::shared_ptr<Ttabele> table;
    std::unique_ptr<PointTableController> controller;
};

Scratch& scratch() {
    static Scratch s;
    return s;
}

// Shows the rows [first, first + kScreen) as the grid draws them.
void showScreen(PointTableController& c, std::int64_t first) {
    for (std::int64_t r = first; r < first + kScreen; ++r)
        for (int col = 1; col <= 6; ++col) benchmark::DoNotOptimize(c.CellText(r, col));
}

// state.range(0): depth in thousandths of the table.
void BM_PageOneScreenFurther(benchmark::State& state) {
    PointTableController& c = *scratch().controller;
    const std::int64_t rows = c.VisibleRows();
    const std::int64_t depth = std::min<std::int64_t>(rows * state.range(0) / 1000, rows - 4 * kScreen);
    std::int64_t at = depth;
    for (auto _ : state) {
        state.PauseTiming();
        // A fresh cache that knows the screen shown now (as after a refresh
        // that kept the view's place), and the screen itself read.
        c.RefreshView(c.RowPointId(at));
        showScreen(c, at);
        state.ResumeTiming();
        showScreen(c, at + kScreen);
    }
    state.counters["rows"] = static_cast<double>(rows);
}
BENCHMARK(BM_PageOneScreenFurther)->Arg(0)->Arg(500)->Arg(1000)->Unit(benchmark::kMillisecond);

void BM_CellEditPostedAndShown(benchmark::State& state) {
    PointTableController& c = *scratch().controller;
    const std::int64_t row = c.VisibleRows() / 2;
    showScreen(c, row);
    int n = 0;
    for (auto _ : state) {
        c.EndEdit(row, 5, std::to_string(100 + (++n % 7)) + ".25");
        showScreen(c, row);
    }
}
BENCHMARK(BM_CellEditPostedAndShown)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
