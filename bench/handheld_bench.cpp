// The handheld export of a map of 100,000 objects: closed squares of four
// points each on a grid of shared corners, on two layers (target 10 s).
//
//   cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DKAVRO_BUILD_BENCH=ON
//   ninja -C build-release handheld_bench && build-release/bench/handheld_bench
//
// The map is made once in a scratch folder under $TMPDIR (not timed).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "bench/bench_scratch.h"
#include "core/edits/importedits.h"
#include "core/store/Tlisttabele.h"
#include "core/store/Ttabele.h"
#include "core/store/maptables.h"
#include "exchange/handheld/handheld.h"
#include "platform/db/table.h"

namespace {

// Times one export of a generated map to the handheld format and checks that its object count is
// whole. The first call of map() builds the map in the scratch folder, and its static keeps the
// table open for BM_HandheldExport. Since map() calls scratch() while it builds, the scratch
// object outlives the map: statics are destroyed in reverse order of completion.
constexpr int kColumns = 400, kRows = 250;  // 100,000 squares

BenchScratch& scratch() {
    static BenchScratch s("handheld_bench");
    return s;
}

// Members are destroyed in reverse order, so the table reference goes before the list that handed
// it out.
struct Map {
    std::string folder;
    std::unique_ptr<Tlisttabele> list;
    std::shared_ptr<Ttabele> table;
};

Map& map() {
    static Map m = [] {
        Map m;
        m.folder = scratch().project("ptv");
        EnsureTableAndMap(m.folder, "t", nullptr);
        m.list = std::make_unique<Tlisttabele>(m.folder, &scratch().options(), scratch().characterCodes);
        m.table = m.list->AcquireTable("t");
        Ttabele& t = *m.table;
        {
            // This scope ends the separate handle on the layer table before the import batch
            // starts. The row added is layer 2, "Kwadraty".
            kavro::db::Table opis = t.Opis.openAnother();
            opis.append();
            opis.field("Nr").setInteger(2);
            opis.field("Nazwa").setString("Kwadraty");
            opis.field("Widoczna").setBool(true);
            opis.field("Kolej").setInteger(2);
            opis.field("Typ_lini").setInteger(257);
            opis.post();
        }
        kavro::edits::ImportBatch batch(t);
        std::vector<kavro::edits::ImportBatch::Spot> spots;
        // Corners are listed with j running fastest, 251 per column, which gives 401 * 251 =
        // 100,651 shared points.
        for (int i = 0; i <= kColumns; ++i)
            for (int j = 0; j <= kRows; ++j) spots.push_back({5'600'000 + i * 10.0, 7'500'000 + j * 10.0, 100});
        const std::vector<std::int32_t> ids = batch.AddHelperPoints(spots);
        // Turns grid indexes into the position in spots and ids, which run in parallel: at(2, 3)
        // is 2 * 251 + 3 = 505. Changing the loop order above would break this.
        auto at = [&](int i, int j) {
            const std::size_t k = static_cast<std::size_t>(i * (kRows + 1) + j);
            return VertexEntry{ids[k], spots[k].X, spots[k].Y, 0};
        };
        for (int i = 0; i < kColumns; ++i)
            for (int j = 0; j < kRows; ++j) {
                // The corners go round the square, and the first one is not repeated at the end.
                const VertexEntry v[4] = {at(i, j), at(i, j + 1), at(i + 1, j + 1), at(i + 1, j)};
                // Layers alternate like a chessboard: an odd i + j goes to layer 1, an even one to
                // layer 2, 50,000 squares each.
                batch.StoreObject('z', (i + j) % 2 ? 1 : 2, v);
            }
        batch.Commit();
        return m;
    }();
    return m;
}

void BM_HandheldExport(benchmark::State& state) {
    Ttabele& t = *map().table;
    kavro::exchange::handheld::ExportRequest req;
    // Both layers must be named, or the object count checked below falls short.
    req.Layers = {"Warstwa_zerowa", "Kwadraty"};
    req.Projection = "2000/21";
    for (auto _ : state) {
        const kavro::exchange::handheld::ExportResult r = kavro::exchange::handheld::HandheldFileBytes(t, req);
        if (!r.Done || r.Objects != kColumns * kRows) state.SkipWithError(("the map was not written whole: " + r.Error).c_str());
        state.counters["objects"] = static_cast<double>(r.Objects);
        state.counters["points"] = static_cast<double>(r.Points);
        state.counters["MB"] = static_cast<double>(r.Bytes.size()) / 1e6;
    }
}
// One pass measured by wall clock. The map is made before the loop starts, so its building is not
// in the time.
BENCHMARK(BM_HandheldExport)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
