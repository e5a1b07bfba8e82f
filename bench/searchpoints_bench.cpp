// The point search over the projects folder: 100 projects of one 50,000-
// point table each, a coordinate window holding 1 % of every table (target:
// under 10 s).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "bench/bench_scratch.h"
#include "core/store/pointtable.h"
#include "platform/db/table.h"
#include "project/tree/searchpoints.h"

namespace {

// Fills one project's point table, copies that project folder until there are 100, and times a
// coordinate search over them. The table and its transaction live in an inner block, so they are
// gone before the files are copied. The last pass's number of finds is checked against the number
// the grid must give, so a search that misses projects cannot pass as a fast one.
constexpr int kProjects = 100;
constexpr int kPoints = 50000;

void BM_SearchPoints100Projects(benchmark::State& state) {
    BenchScratch scratch("search-bench");
    const std::string first = scratch.project("p000");
    {
        kavro::db::createTable(first + "/pomiar.db", kavro::store::PointTableDef());
        kavro::db::Table t = kavro::db::Table::open(first + "/pomiar.db");
        // The indexes are looked up once, so that filling 50,000 rows needs no search by field
        // name.
        const int numer = t.fieldIndex("Numer"), x = t.fieldIndex("x"), y = t.fieldIndex("y"),
                  h = t.fieldIndex("h"), kod = t.fieldIndex("Kod"), pomoc = t.fieldIndex("pomoc"),
                  warstwa = t.fieldIndex("warstwa");
        kavro::db::Transaction tr(t);
        t.appendRows(kPoints, [&](int k) {
            t.field(numer).setString(std::to_string(k + 1));
            // A 250 x 200 grid of points 2 m apart.
            t.field(x).setFloat(5789000.0 + 2.0 * (k % 250));
            // The integer division gives the row and the remainder the column: k = 251 is column
            // 1, row 1, and the last point, 49,999, is column 249, row 199.
            t.field(y).setFloat(7503000.0 + 2.0 * (k / 250));
            t.field(h).setFloat(110.0 + (k % 37) * 0.1);
            t.field(kod).setInteger(k % 12);
            t.field(pomoc).setInteger(0);
            t.field(warstwa).setInteger(1);
        });
        tr.commit();
    }
    for (int p = 1; p < kProjects; ++p) {
        char name[8];
        std::snprintf(name, sizeof name, "p%03d", p);
        // The target folder may already hold files of the same name; without overwrite_existing
        // the copy would throw on them.
        std::filesystem::copy(first, scratch.project(name), std::filesystem::copy_options::recursive |
                                                                 std::filesystem::copy_options::overwrite_existing);
    }
    std::int64_t found = 0;
    for (auto _ : state) {
        kavro::project::TSearchPoints search(ProjectsDir, nullptr, false);
        // 25 columns of the grid's 250, 20 rows of its 200: 500 points a table.
        search.Criteria.XMin = 5789000.0 - 1;
        // The limits lie midway between grid lines: column 24 is at 48 m and column 25 at 50 m.
        // Rounding, or whether a limit itself counts as inside, cannot change the count.
        search.Criteria.XMax = 5789000.0 + 49;
        search.Criteria.YMin = 7503000.0 - 1;
        search.Criteria.YMax = 7503000.0 + 39;
        search.RunSearch(true);
        found = search.ResultCount();
    }
    if (found != 500 * kProjects) state.SkipWithError("wrong count of finds");
    state.counters["found"] = static_cast<double>(found);
}
BENCHMARK(BM_SearchPoints100Projects)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
